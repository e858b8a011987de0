// Colonies for the tests and benchmarks of the planet economy: finished or unfinished buildings put straight into a
// planet's list, whole colonies of a standard make-up, a world of many colonies, and a look at the next draws of a
// random stream without moving it.
#pragma once

#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_world.h"

#include <initializer_list>
#include <vector>

namespace testsupport {

// A building of the type on planet p: finished unless told otherwise, with damage in percent of its hit points.
// Answers its slot. The n-th building of a planet stands on the n-th cell of a 12-cell lattice from (20, 20) on,
// apart from the others as the site search would keep it.
inline int building(int p, int type, bool finished = true, int damagePercent = 0) {
    const int n = p >= 1 && p <= 200 ? HanyEpulet[p] : 0;
    return EpuletNew(p, type, finished, float(20 + 12 * (n % 14)), float(20 + 12 * (n / 14 % 14)), damagePercent);
}

// Finished buildings of the given types on planet p, in slot order.
inline void buildings(int p, std::initializer_list<int> types) {
    for (int t : types) building(p, t);
}

// The wish list of the autobuild programme as the start-up read it: its building groups in order.
inline std::vector<int> autobuild_wishes(int programme) {
    std::vector<int> list;
    for (int j = 1; j <= 50 && AutoBuildEgyebEpitendok[programme][j] > 0; ++j)
        list.push_back(AutoBuildEgyebEpitendok[programme][j]);
    return list;
}

// Removes every building of planet p.
inline void clear_buildings(int p) {
    for (int s = 1; s <= BuildingSlots(p); ++s) EpuletDelete(p, s);
}

// The make-up of a standard colony: a hub, two mezon plants, houses, food, a hospital, police, fire brigade, water,
// recreation, a lab of each kind, two factories, a spy centre, a gun and a fortress.
inline const std::vector<int>& standard_colony_types() {
    static const std::vector<int> types = {1, 55, 55, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 19, 21, 26, 28,
                                           32};
    return types;
}

// A world of `planets` colonies owned by `empires` empires in turn (empire 1 the human player), each a standard
// colony of its own population and tax level, with every building type invented; on day 12 of month 4 of 2327.
inline void build_colony_world(int planets, int empires) {
    build_legacy_world(planets, empires);
    for (int p = 1; p <= planets && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        b.pTulaj = uint8_t((p - 1) % empires + 1);
        b.pFaj = PlayerFaj[b.pTulaj];
        b.pFelszin = uint8_t(p % 8 + 1);
        b.pLakossag = 20000 + 1500 * (p % 17);
        b.pAdo = uint8_t(p % 8);
        b.pGazdagsag = 100;
        b.pAutoBuild = uint8_t(p % 10 + 1);
        b.pPrioritas = uint8_t(p % 3 + 1);
        for (int t : standard_colony_types()) building(p, t);
    }
    for (int e = 1; e <= empires && e <= 18; ++e) {
        for (int t = 1; t <= 55; ++t) Talalmanyok[EpuletekLeiro[t].Talalmany].rProjectAllapot[e] = 5;
        Money[e] = 1.0e6;
    }
    MoneyInit(true, 0);
    Honap = 4;
}

// The next n draws of stream s from low to high, leaving the stream where it was.
inline std::vector<int> peek_draws(int s, int n, int low, int high) {
    const uint32_t saved = RandSeed[s];
    std::vector<int> draws;
    for (int i = 0; i < n; ++i) draws.push_back(rndold(s, low, high));
    RandSeed[s] = saved;
    return draws;
}

// How many draws of stream s lead from state `from` to its present state (-1 when none of the first 100 does).
inline int draws_since(int s, uint32_t from) {
    const uint32_t now = RandSeed[s];
    RandSeed[s] = from;
    int n = 0;
    while (RandSeed[s] != now && n <= 100) {
        rndold(s, 0, 1);
        ++n;
    }
    RandSeed[s] = now;
    return n <= 100 ? n : -1;
}

} // namespace testsupport
