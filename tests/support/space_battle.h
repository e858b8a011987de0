// A space battle built by hand for tests and benchmarks: a battle slot with its 120 ship slots allocated and
// ships placed by grid cell, owner and size (each ship its own model row with the obstacle half-sizes and an engine
// speed), in the battle box of a running battle. The slot's arrays are freed by the legacy reset.
#pragma once

#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/legacy_files.h"
#include "tests/support/world_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class space_battle {
public:
    explicit space_battle(SpwC& s) : slot(s) {
        slot.urhajok = new urhajotipus[120];
        slot.urhajoDarab = 0;
        slot.aktiv = true;
        for (int k = 0; k < 3; ++k) slot.cellSize[k] = 3.0f;
        const float bounds[6] = {-192, 192, -192, 192, -15, 15};
        for (int k = 0; k < 6; ++k) slot.bounds[k] = bounds[k];
    }

    // A ship of the owner in the cell (its leg ends there too), at world position p; half-sizes in cells.
    urhajotipus& ship(int owner, RACSPONTTYPE cell, int halfSize = 2, int halfSizeZ = 1, float speed = 1.0f) {
        urhajotipus& h = slot.urhajok[slot.urhajoDarab];
        h.index = slot.urhajoDarab++;
        h.hasznalt = true;
        h.tulaj = h.eredetiTulaj = owner;
        h.racsPos = h.celVegRacs = cell;
        tipusnevtipus& row = rows_.emplace_back();
        row.sebesseg = speed;
        row.felMeret = halfSize;
        row.felMeretZ = halfSizeZ;
        h.tipusnev = &row;
        return h;
    }
    // The fleet ships a record stands for, as a list the slot owns (the battle's freeing releases it); its count
    // is the caller's.
    void members(urhajotipus& h, std::initializer_list<int32_t> ships) {
        std::free(h.hajok);
        h.hajok = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (ships.size() ? ships.size() : 1)));
        std::copy(ships.begin(), ships.end(), h.hajok);
    }
    // A ship of the owner at a world position (its cell left at 0).
    urhajotipus& ship_at(int owner, float x, float y, float z, float speed = 1.0f) {
        urhajotipus& h = ship(owner, {}, 2, 1, speed);
        h.pos = {x, y, z, 0};
        return h;
    }

    SpwC& slot;

private:
    std::deque<tipusnevtipus> rows_;
};

// --- A running slot for the combat rules ------------------------------------------------------------------------

// Slot `slot` reset for a battle (128 x 128 x 10 grid, its pools) and running, every empire 1..18 at war with every
// other; units are put in by hand.
inline SpwC& combat_slot(int slot = 0) {
    SpwC& s = spw[slot];
    s.InitSpaceWar();
    s.aktiv = true;
    for (int a = 1; a < 19; ++a)
        for (int b = 1; b < 19; ++b) s.haboru[a][b] = a == b ? 0 : 1;
    return s;
}

// A unit of class cls without a design (10000 hit points) of the owner in the grid cell, facing the centre; answers
// its index.
inline int combat_ship(SpwC& s, int owner, RACSPONTTYPE cell, int cls = 0) {
    const int i = s.AddUjUrhajo(1, 0x8000 + cls, 0, 0, 0, -1, -1);
    urhajotipus& h = s.urhajok[i];
    h.tulaj = h.eredetiTulaj = owner;
    s.setshippos(0, &cell, i);
    return i;
}

// An armed unit: one mount of the weapon row with its reload run out.
inline int armed_ship(SpwC& s, int owner, RACSPONTTYPE cell, int weapon = 0, int barrels = 1, int cls = 0) {
    const int i = combat_ship(s, owner, cell, cls);
    s.fegyverhozzaad(&s.urhajok[i], weapon, barrels, 0);
    s.urhajok[i].fegyverek[0].toltes = -1;
    return i;
}

// The fixture world with slot 0 running for the combat rules.
class combat_test : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        combat_slot();
    }
    urhajotipus& ship(int i) { return s.urhajok[i]; }
    SpwC& s = spw[0];
};

// The live projectiles of the slot's pool of a shape.
inline std::vector<lovedektipus*> live_shots(SpwC& s, int shape) {
    std::vector<lovedektipus*> out;
    lovedekpool& pool = s.lovedekPoolok[shape];
    for (int j = 0; pool.lovedekek && j < pool.darab; ++j)
        if (pool.lovedekek[j].lovo) out.push_back(&pool.lovedekek[j]);
    return out;
}

// --- A world for the battle set-up ----------------------------------------------------------------------------

// Design d of empire e written directly: hull invention, hull points per ship, (invention, count) slots; the model
// family is the empire. A fighter design (tVadasz) takes its hull as fighter type (tAlap). Answers d.
inline int battle_design(int e, int d, int hullInvention, int hp, std::initializer_list<std::pair<int, int>> slots = {},
                         bool fighter = false, int hull = 5, int strength = 10) {
    if (OsszHanyTerv[e] < d) {
        OsszHanyTerv[e] = d;
        TervekReallocate();
    }
    TervTipus& t = Tervek[e][d];
    t = {};
    std::snprintf(t.tNev, sizeof t.tNev, "Battle %d", d);
    t.tTipus = 1;
    t.tHP = hp;
    t.tEro = strength;
    t.tVadasz = fighter ? 1 : 0;
    t.tAlap = hull;
    t.tAlapTalalmany = hullInvention;
    t.tEredetiTulaj = int16_t(e);
    int i = 1;
    for (const auto& [talalmany, darab] : slots) {
        t.tPodTalalmany[i] = uint8_t(talalmany);
        t.tPodDarab[i] = uint8_t(darab);
        ++i;
    }
    t.tHanyPod = i - 1;
    return d;
}

// A fleet of the owner with n ships of one design.
inline int battle_fleet(int owner, int design, int n, float x = 100.0f, float y = 100.0f) {
    const int f = FlottaNew("Battle", owner, 0, x, y, 30.0f);
    for (int i = 0; i < n; ++i) HajoNew(f, design);
    return f;
}

// n fighter craft of a design carried by a fleet (one stack of Tankok).
inline void battle_fighters(int fleet, int design, int n) {
    const int k = ++OsszHanyTank;
    Tankok[k] = {int16_t(fleet), int16_t(design), n};
}

// The start list: the fleets as entries 1.., the planet fought over and the ground-battle bit.
inline void battle_start(std::initializer_list<int> fleets, int planet = 0, bool beforeGround = false) {
    int r = 0;
    for (int f : fleets) spFlottak[++r] = {int16_t(f), int16_t(r == 1 ? 1 : 2), 0};
    SpWarHanyFlotta = r;
    spKozeliBolygo = planet;
    spFoldiharcElottiUrharc = beforeGround ? 1 : 0;
}

// A formation slot: grid point, kind, way points (the first the slot's own point when none are given).
inline felallashely formation_slot(int x, int y, int z, int kind, std::vector<RACSPONTTYPE> waypoints = {}) {
    felallashely h = {};
    h.pont = {x, y, z, kind};
    if (waypoints.empty()) waypoints.push_back({x, y, z, 0});
    h.waypointCount = int32_t(waypoints.size());
    for (size_t i = 0; i < waypoints.size() && i < 4; ++i) h.slotWaypoints[i] = waypoints[i];
    return h;
}

// The bytes of a formation file: the count (the number of slots unless one is given), then 84 bytes a slot
// (written field by field, little-endian).
inline std::string formation_file(const std::vector<felallashely>& slots, int32_t count = -1) {
    std::string b;
    const auto i32 = [&b](int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(char((uint32_t(v) >> (8 * k)) & 0xff));
    };
    const auto pont = [&](const RACSPONTTYPE& p) {
        i32(p.x);
        i32(p.y);
        i32(p.z);
        i32(p.w);
    };
    i32(count < 0 ? int32_t(slots.size()) : count);
    for (const felallashely& h : slots) {
        pont(h.pont);
        i32(h.waypointCount);
        for (const RACSPONTTYPE& w : h.slotWaypoints) pont(w);
    }
    return b;
}

// A formation file as the battle reads it ("SPACEWAR/<name>.bin" through the asset layer).
inline void write_formation(const LegacyDataDir& data, const std::string& name, const std::string& bytes) {
    data.write("dataraw/spacewar/" + name + ".bin", bytes);
}

} // namespace testsupport
