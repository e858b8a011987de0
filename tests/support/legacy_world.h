// A small legacy world built by tests and benchmarks without the new-game set-up: empires, planets, money
// and the date of a started single-player game; the fixture world of the world operations (a hull table, a few
// developed inventions and standard designs per empire, fleets with ships).
#pragma once

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <initializer_list>
#include <utility>

#include <cstdio>
#include <cstring>

namespace testsupport {

// Fills the world tables of a started single-player game: empire 1 is the human player, empires 2 to `empires`
// are computer players; planet p belongs to empire ((p - 1) mod empires) + 1 for the first half, the rest are
// free. Call after Legacy_ResetAll (and after QTV_gameInit, which restarts the random streams).
inline void build_legacy_world(int planets, int empires) {
    EN = 1;
    ProgramPlayers = empires < 8 ? empires : 8;
    ProgramPlayers2 = empires;
    for (int e = 1; e <= empires && e <= 18; ++e) {
        BirodalomEl[e] = 1;
        PlayerKi[e] = e == 1 ? 1 : 2;
        PlayerFaj[e] = uint8_t(e % 4 + 1);
        std::snprintf(PlayerNev[e], sizeof PlayerNev[e], "Empire %d", e);
        Money[e] = 1000.0 * e;
        BirodalomVisszaSzamlalas[e] = 100;
    }
    MoneyInit(true, 0);
    HanyBolygo = HanyBolygo2 = planets;
    for (int p = 1; p <= planets && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        std::snprintf(b.pNev, sizeof b.pNev, "Planet %d", p);
        b.px = float((p * 37) % 640);
        b.py = float((p * 53) % 480);
        b.pTulaj = p <= planets / 2 ? uint8_t((p - 1) % empires + 1) : 0;
        b.pLakossag = b.pTulaj ? 1000 + 10 * p : 0;
        b.pAdo = 3;
    }
    Ev = 2327;
    Honap = 3;
    Nap = 12;
    OldNap = 12;
    Ido = DatumToIdo(2327, 3, 12, 0);
    Ido2 = 0;
    GameStarted = true;
    SetIdoSpeed(1, false);
    SetIdoPause(false, false);
}

// --- The fixture world of the world operations ------------------------------------------------------------------

// The standard designs every empire of the fixture world has, by slot.
namespace fixture {
constexpr int HARCOS = 1;       // warship: hull 5 (invention 5), two lasers (17) in slot 1; tank capacity 1
constexpr int KOLONIZALO = 2;   // colony ship: hull 13
constexpr int TERRAFORMALO = 3; // terraformer: hull 14
constexpr int TANK = 4;         // tank: hull 19 (invention 145) with one laser: strength 10, 10 hit points
constexpr int VADASZ = 5;       // fighter: hull 2
constexpr int SZALLITO = 6;     // carrier: hull 5 with nothing fitted; tank capacity 1
constexpr int TERVEK = 6;       // designs per empire
// The inventions every empire has developed.
constexpr int KIFEJLESZTETT[] = {2, 5, 13, 14, 145, 17, 18};
} // namespace fixture

// Hull table rows the fixture uses: the built-in rows with slot counts (ship hull 5: 4 slots, the others 1, the
// tank hull 19: 2).
inline void install_hull_table() {
    Alapok_Reset();
    for (int h = 1; h <= 23; ++h) Alapok[h].aHanyPod = 1;
    Alapok[5].aHanyPod = 4;
    Alapok[19].aHanyPod = 2;
}

// The inventions from their built-in templates, named "Invention n", with production time 10 + n and price
// 100 + n.
inline void install_inventions() {
    std::memcpy(static_cast<void*>(Talalmanyok), Talalmanyok0, sizeof Talalmanyok);
    for (int n = 1; n <= 192; ++n) {
        std::snprintf(Talalmanyok[n].rNev, sizeof Talalmanyok[n].rNev, "Invention %d", n);
        Talalmanyok[n].rGyartasIdo = 10 + n;
        Talalmanyok[n].rGyartasAr = 100 + n;
    }
}

// Marks invention n as developed by empire e.
inline void develop(int e, int n) { Talalmanyok[n].rProjectAllapot[e] = 5; }

// Puts a design of the hull with the given (invention, count) slots into slot d of empire e, growing the table
// when d is beyond its count, and computes its figures. Answers d.
inline int make_design(int e, int d, int hull, std::initializer_list<std::pair<int, int>> slots = {}) {
    if (OsszHanyTerv[e] < d) {
        OsszHanyTerv[e] = d;
        TervekReallocate();
    }
    TervTipus& terv = Tervek[e][d];
    terv = {};
    std::snprintf(terv.tNev, sizeof terv.tNev, "Design %d", d);
    terv.tLathato = 1;
    terv.tEredetiTulaj = PlayerFaj[e];
    terv.tAlap = hull;
    int i = 1;
    for (const auto& [talalmany, darab] : slots) {
        terv.tPodTalalmany[i] = uint8_t(talalmany);
        terv.tPodDarab[i] = uint8_t(darab);
        ++i;
    }
    TervUjraSzamol(e, d, false, true);
    return d;
}

// The hull table, the inventions with the fixture's developed ones, and the standard designs 1 to fixture::TERVEK
// for empires 1 to `empires`.
inline void install_fixture_designs(int empires) {
    install_hull_table();
    install_inventions();
    for (int e = 1; e <= empires; ++e) {
        for (int n : fixture::KIFEJLESZTETT) develop(e, n);
        make_design(e, fixture::HARCOS, 5, {{17, 2}});
        make_design(e, fixture::KOLONIZALO, 13);
        make_design(e, fixture::TERRAFORMALO, 14);
        make_design(e, fixture::TANK, 19, {{17, 1}});
        make_design(e, fixture::VADASZ, 2);
        make_design(e, fixture::SZALLITO, 5);
    }
}

// The fixture world: build_legacy_world(3, empires) (empire 1 human, the others computer players) with planet 1
// owned by empire 1, planet 2 by empire 2 and planet 3 free; the battlefields bound to their planets; the hull table,
// the inventions with the fixture's developed ones, and the standard designs 1 to fixture::TERVEK for every empire.
inline void build_world_fixture(int empires = 3) {
    build_legacy_world(3, empires);
    Bolygok[1].pTulaj = 1;
    Bolygok[2].pTulaj = 2;
    Bolygok[3].pTulaj = 0;
    Bolygok[1].px = 100.0f, Bolygok[1].py = 100.0f;
    Bolygok[2].px = 300.0f, Bolygok[2].py = 100.0f;
    Bolygok[3].px = 200.0f, Bolygok[3].py = 300.0f;
    // Each battlefield serves its planet, as a new game binds them.
    for (int i = 0; i < 200; ++i) Warfare[i].planet = i + 1;
    install_fixture_designs(empires);
}

// A new fleet of the owner at (x, y) with ships of the given designs (one ship per entry).
inline int fleet_with_ships(int owner, float x, float y, std::initializer_list<int> designs) {
    int f = FlottaNew("Test", owner, 0, x, y, 30.0f);
    for (int d : designs) HajoNew(f, d);
    return f;
}

// --- The templates and the galaxy of a new game ------------------------------------------------------------------

// Synthetic templates for the new-game set-up: invention n has for race r the state {0, 1, 2, 3, 5}[(7n + r) mod 5]
// (0 not available ... 5 developed), and the template designs 0 to 46 are named "Template d".
inline void install_newgame_templates() {
    static const uint8_t allapotok[5] = {0, 1, 2, 3, 5};
    for (int n = 1; n <= 192; ++n)
        for (int r = 0; r <= 18; ++r) Talalmanyok0[n].rProjectAllapot[r] = allapotok[(7 * n + r) % 5];
    for (int d = 0; d <= 46; ++d) std::snprintf(Tervek0[d].tNev, sizeof Tervek0[d].tNev, "Template %d", d);
}

// A galaxy reduced to what the skirmish planet set-up reads: planets 1 to HanyBolygo named and placed on a grid of 20 columns 40 units apart around the centre, without owner, and one home planet of its race
// for each living empire 1 to 8, spread evenly over the planet numbers.
inline void build_standin_galaxy() {
    const int planets = HanyBolygo < 200 ? HanyBolygo : 200;
    for (int p = 1; p <= planets; ++p) {
        BolygoTipus& b = Bolygok[p];
        b = {};
        std::snprintf(b.pNev, sizeof b.pNev, "Star %d", p);
        b.px = float(((p - 1) % 20) * 40 - 380);
        b.py = float(((p - 1) / 20) * 40 - 180);
    }
    const int step = planets / 8 > 0 ? planets / 8 : 1;
    for (int e = 1; e <= 8; ++e) {
        const int home = 1 + (e - 1) * step;
        if (!BirodalomEl[e] || home > planets) continue;
        Bolygok[home].pTulaj = uint8_t(e);
        Bolygok[home].pFaj = PlayerFaj[e];
    }
}

} // namespace testsupport
