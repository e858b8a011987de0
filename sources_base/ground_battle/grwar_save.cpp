// A battlefield and its units through the saved-game stream: one routine per record serves both directions, item by
// item, with the items that depend on the stream's version; reading checks every count and index it takes in.
// See grwar.h.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/routines_buildings.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

[[maybe_unused]] constexpr int SAVE = 2;
constexpr int LOAD = 1;
// Counts and sizes a stream may name; larger ones are damage.
constexpr int MAX_COUNT = 100000;

template <typename T>
bool item(T& v, int mode) {
    return LoadSaveVariable(&v, int(sizeof v), mode);
}

// An item that carries nothing: zero is written, whatever is read is dropped.
bool reserved(int mode) {
    int32_t zero = 0;
    return LoadSaveVariable(&zero, 4, mode);
}

// A record saved whole, its leading scene handle written as zeros and never taken from the stream.
template <typename T>
bool whole(T& record, int mode) {
    T copy = record;
    copy.model = meshid{};
    std::memset(static_cast<void*>(&copy.model), 0, sizeof copy.model);
    if (!LoadSaveVariable(&copy, int(sizeof copy), mode)) return false;
    if (mode == LOAD) {
        record = copy;
        record.model = meshid{};
    }
    return true;
}

// The weapon kind of each bit of weaponkinds, from the lowest; -1 for the mine types.
const int bit_kind[14] = {0, 8, 3, 12, 2, 13, 10, 11, 4, 5, 6, 7, 9, 1};

// A per-kind float array: one item copied into all 14 entries (v < 81), 14 items (v < 85), or one item per kind the
// unit carries, in the order of its bits.
bool per_kind(float (&values)[14], uint32_t kinds, int mode, int version) {
    if (version < 81) {
        float v = values[0];
        if (!item(v, mode)) return false;
        if (mode == LOAD) std::fill(std::begin(values), std::end(values), v);
        return true;
    }
    if (version < 85) {
        for (float& v : values)
            if (!item(v, mode)) return false;
        return true;
    }
    for (int b = 0; b < 14; ++b)
        if ((kinds & (1u << b)) && !item(values[bit_kind[b]], mode)) return false;
    return true;
}

// A projectile table: its presence block, then each record present. Reading allocates the records; on a failure
// the entries not read are left empty.
template <typename T, typename F>
bool records(std::vector<T*>& table, int n, int mode, F&& each) {
    if (!loadsave_ptr(table, n, mode)) {
        if (mode == LOAD) table.clear();
        return false;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) continue;
        if (mode == LOAD) table[i] = new T;
        if (!each(*table[i])) {
            if (mode == LOAD) std::fill(table.begin() + std::ptrdiff_t(i) + 1, table.end(), nullptr);
            return false;
        }
    }
    return true;
}

// A unit stands, drives and lays mines on the 200 x 200 cells of the battlefield; a cell beyond them overflows the
// distances and indices the battle step takes from it.
bool saved_cell_on_grid(int32_t x, int32_t y) { return x >= 0 && x < 200 && y >= 0 && y < 200; }

// A unit's world point lies over a cell of the grid.
bool saved_point_on_grid(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    float gx, gy;
    Real2GridF(x, y, &gx, &gy);
    return gx >= 0 && gx < 200 && gy >= 0 && gy < 200;
}

// Projectiles, fighters and heights may leave the map, but not by more than a few of its widths: a cell taken from
// a point farther out does not fit an int.
bool saved_value_near_map(float v) { return std::isfinite(v) && std::fabs(v) <= 4 * TEREPXSIZE; }

template <size_t N>
bool saved_values_near_map(const float (&values)[N]) {
    return std::all_of(std::begin(values), std::end(values), saved_value_near_map);
}

bool fail(const char* what, int planet) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "grwar: battlefield %d of the saved game: %s out of range", planet,
                 what);
    return false;
}

} // namespace

bool WF_Tank::LoadSave(int mode, int version, int planetnum) {
    const bool load = mode == LOAD;
    if (load) alivevalid = 0;
    if (version >= 85 && !item(tankflags, mode)) return false;
    const bool keep = version <= 84 || !(tankflags & TF_TURRET);
    if (version >= 76) {
        if (!item(speedfactor, mode)) return false;
        if (keep && !item(turnfirst, mode)) return false;
    } else if (load) {
        speedfactor = 0;
        turnfirst = 0;
    }
    if (!item(destgridx, mode) || !item(destgridy, mode) || !item(target, mode) || !reserved(mode) ||
        !item(selectflash, mode) || !item(fullhp, mode) || !item(terv, mode))
        return false;
    if (version < 85 && !item(tankflags, mode)) return false;
    // Turrets of version 84 still carry every item (as `keep` says; the full items end with 85 too).
    const bool full = !(tankflags & TF_TURRET) || version < 85;
    if (!item(mennyi, mode) || !item(side, mode) || !item(origside, mode)) return false;
    if (load && (mennyi < 1 || mennyi >= MAX_COUNT)) return fail("group size", planetnum);
    if (full && !reserved(mode)) return false;
    if (version >= 87) {
        if (full && (!item(maxspeedfactor, mode) || !item(accel, mode) || !item(decel, mode) ||
                     !item(steptimer, mode)))
            return false;
    } else if (load) {
        maxspeedfactor = 2.5f;
        accel = 0.15f;
        decel = 0.3f;
        steptimer = 0;
    }
    if (!item(gridx, mode) || !item(gridy, mode)) return false;
    if (full && (!item(nextgridx, mode) || !item(nextgridy, mode) || !item(searchcount, mode) || !item(regen, mode)))
        return false;
    if (!item(weaponkinds, mode)) return false;
    if (full && (!item(holoowner, mode) || !item(holounit, mode) || !item(paralysedtime, mode) ||
                 !item(manipulatedtime, mode)))
        return false;
    if (!item(destx, mode) || !item(desty, mode)) return false;
    if (full && !item(wantheading, mode)) return false;
    if (!item(aimangle, mode)) return false;
    if (full && (!item(speed, mode) || !item(dirx, mode) || !item(diry, mode))) return false;
    if (!item(firerange, mode)) return false;
    if (version >= 102) {
        if (!item(weaponmulti, mode)) return false;
    } else if (load) {
        weaponmulti = 1;
    }
    if (version >= 95) {
        if (full && !item(minelayers, mode)) return false;
    } else if (load) {
        minelayers = 0;
    }
    if (version >= 86) {
        if (full && !item(minesleft, mode)) return false;
    } else if (load) {
        minesleft = 3;
    }
    if (!per_kind(reload, weaponkinds, mode, version)) return false;
    if (full && !item(turnspeed, mode)) return false;
    if (!item(turretturnspeed, mode)) return false;
    if (full && !item(heading, mode)) return false;
    if (!item(turretangle, mode) || !item(further, mode) || !item(elevation, mode) || !item(worldx, mode) ||
        !item(worldy, mode) || !item(worldz, mode))
        return false;
    if (!per_kind(reloadtime, weaponkinds, mode, version)) return false;
    if (!item(bodymatrix, mode) || !item(slot, mode) || !item(aigroup, mode)) return false;
    if (load) {
        hp.assign(size_t(mennyi), 0);
        origin.assign(size_t(mennyi), -1);
    }
    if (!LoadSaveVariable(hp.data(), 4 * mennyi, mode) || !LoadSaveVariable(origin.data(), 4 * mennyi, mode) ||
        !item(tankflags2, mode))
        return false;
    if (full && !item(pinned, mode)) return false;
    if (!item(sparebyte, mode) || !item(selgroups, mode)) return false;
    if (full && !reserved(mode)) return false;
    if (!item(aigoal, mode)) return false;
    if (full && (!item(layingmines, mode) || !item(lastminex, mode) || !item(lastminey, mode))) return false;
    if (!item(hurttimer, mode) || !item(lastattacker, mode) || !item(building, mode)) return false;
    if (full && !whole(transporter, mode)) return false;
    if (!item(turretshown, mode) || !item(melyikalap, mode)) return false;
    if (load) AfterLoad(planetnum);
    return true;
}

bool WF::LoadSave(int mode, int version) {
    const bool load = mode == LOAD;
    const auto failed = [this, load] {
        if (load) Free();
        return false;
    };
    if (load) {
        Free();
        winnerset = 0;
    }
    if (version >= 83) {
        // A saved battlefield recomputes its verdict on its next query.
        int32_t valid = 0;
        if (!item(winner, mode) || !item(valid, mode)) return failed();
    }
    if (!item(groupmaxsize, mode)) return failed();
    if (load && (groupmaxsize < 0 || groupmaxsize >= MAX_COUNT)) return fail("groupmaxsize", planet), failed();
    if (version >= 100) {
        if (!item(endcountdown, mode)) return failed();
    } else if (load) {
        endcountdown = -1;
    }
    if (!item(hanytank, mode) || !item(rocketnum, mode) || !item(paralyzernum, mode) || !item(lasernum, mode))
        return failed();
    if (load) {
        for (const int32_t n : {hanytank, rocketnum, paralyzernum, lasernum})
            if (n < 0 || n >= MAX_COUNT) return fail("a count", planet), failed();
        // The tables are not filled yet: a failure from here on frees what was read.
        rockets.clear();
        lasers.clear();
        paralyzers.clear();
        Tanks.assign(size_t(hanytank), nullptr);
        Used.assign(size_t(hanytank), 0);
    }
    if (!item(finished, mode)) return failed();
    // The five fighters are one item, their handles zero.
    WF_Fighter flying[5];
    std::copy(std::begin(fighters), std::end(fighters), flying);
    for (WF_Fighter& f : flying) std::memset(static_cast<void*>(&f.model), 0, sizeof f.model);
    if (!LoadSaveVariable(flying, int(sizeof flying), mode)) return failed();
    if (load)
        for (int i = 0; i < 5; ++i) {
            fighters[i] = flying[i];
            fighters[i].model = meshid{};
        }
    if (!item(fightersout, mode) || !item(centreview, mode) || !item(planet, mode)) return failed();
    if (load && (planet < 0 || planet > 200)) return fail("planet", planet), failed();
    if (load)
        for (const WF_Fighter& f : fighters)
            if (!saved_values_near_map(f.dir) ||
                !saved_values_near_map({f.height, f.x, f.y, f.climb, f.vx, f.vy, f.groundheight}))
                return fail("a fighter's position or course", planet), failed();
    for (float& c : viewcamera)
        if (!item(c, mode)) return failed();
    if (!item(selfdestruct, mode) || !item(attackerfleet, mode) || !item(aistate, mode) ||
        !item(strikecharge, mode) || !item(simulating, mode) || !item(notwatching, mode) || !item(retreat, mode))
        return failed();

    if (!records(rockets, rocketnum, mode, [&](WF_Rocket& r) {
            bool ok = item(r.vel[0], mode) && item(r.vel[1], mode) && item(r.vel[2], mode) && item(r.pos[0], mode) &&
                      item(r.pos[1], mode) && item(r.pos[2], mode) && item(r.life, mode) && item(r.target, mode) &&
                      item(r.speed, mode) && item(r.damage, mode) && item(r.shooter, mode);
            if (version >= 87) ok = ok && item(r.flag, mode);
            else if (load) r.flag = 1;
            if (ok && load && !(saved_values_near_map(r.pos) && saved_values_near_map(r.vel)))
                return fail("a rocket's position or velocity", planet);
            return ok;
        }))
        return failed();
    // Beams and paralyser shots fly from their position to their target point.
    const auto shot = [this, mode, load](auto& p) {
        if (!whole(p, mode)) return false;
        if (load && !(saved_values_near_map(p.pos) && saved_values_near_map(p.vel) &&
                      saved_values_near_map(p.targetpos)))
            return fail("a shot's position, velocity or target point", planet);
        return true;
    };
    if (!records(paralyzers, paralyzernum, mode, shot) || !records(lasers, lasernum, mode, shot)) return failed();
    // Streams written before shrapnel had a table of its own may hold pieces among the shots: they go over there.
    if (load)
        for (WF_Laser*& l : lasers)
            if (l && l->kind == 7) {
                repeszek.push_back(l);
                l = nullptr;
            }

    if (!LoadSaveVariable(Used.data(), hanytank, mode)) return failed();
    // The presence block of the units repeats Used; reading takes Used.
    std::vector<WF_Tank*> presence = Tanks;
    if (!loadsave_ptr(presence, hanytank, mode)) return failed();
    for (int s = 0; s < hanytank; ++s) {
        if (!(Used[size_t(s)] & 1)) continue;
        if (load) Tanks[size_t(s)] = new WF_Tank;
        WF_Tank& t = *Tanks[size_t(s)];
        if (!t.LoadSave(mode, version, planet)) return failed();
        if (!load) continue;
        const int buildings = BuildingSlots(planet);
        const auto unit_or = [this](int v, int none) { return v == none || (v >= 0 && v < hanytank); };
        const bool valid = t.side >= 0 && t.side <= 18 && t.origside >= 0 && t.origside <= 18 &&
                           t.melyikalap >= -1 && t.melyikalap <= 4 && t.slot == s &&
                           (unit_or(t.target, WF_NONE) || (t.target < 0 && -t.target <= buildings)) &&
                           unit_or(t.holounit, -1) && unit_or(t.holoowner, -1) && t.building >= 0 &&
                           t.building <= buildings;
        if (!valid) return fail("a unit's side, chassis, slot, target, holo link or building", planet), failed();
        const bool placed = saved_cell_on_grid(t.gridx, t.gridy) && saved_cell_on_grid(t.nextgridx, t.nextgridy) &&
                            saved_cell_on_grid(t.destgridx, t.destgridy) &&
                            saved_cell_on_grid(t.lastminex, t.lastminey) && saved_point_on_grid(t.worldx, t.worldy) &&
                            saved_point_on_grid(t.destx, t.desty) && saved_value_near_map(t.worldz);
        if (!placed) return fail("a unit's cell or world point", planet), failed();
        // The reach against a building target is not saved.
        if ((t.tankflags & TF_TARGET) && t.target < 0) {
            const BuildingTipus* type = BuildingOfType(Epuletek[planet][-t.target].eTipus);
            t.targetrange = t.firerange + float((type ? type->sizeX : 0) / 2);
        }
    }
    if (version >= 79 && (!item(weather, mode) || !item(background, mode))) return failed();
    return true;
}
