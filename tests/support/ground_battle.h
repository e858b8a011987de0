// Ground battles for tests and benchmarks: a synthetic terrain descriptor (a height-map function in place of the
// generated maps) that every planet uses, and a small world of empires with tank designs of every chassis.
#pragma once

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/routines_designs.h"
#include "tests/support/legacy_world.h"

#include <cstdlib>
#include <functional>

namespace testsupport {

// One terrain descriptor whose height at height-map point (hx, hy) is height(hx, hy); every planet uses it.
inline void install_terrain(const std::function<float(int hx, int hy)>& height) {
    FreeHatterekEsTerepek();
    Terepek = static_cast<TerepTipus*>(std::calloc(1, sizeof(TerepTipus)));
    hanyterep = 1;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) Terepek[0].heightMap[y][x] = float2fix(height ? height(x, y) : 0.0f);
    for (int p = 1; p <= 200; ++p) Bolygok[p].pMap = 0;
}

// Marks every 4 x 4 block of the installed terrain blocked for buildings and units (no free cell for a unit).
inline void block_all_terrain() {
    for (auto& row : Terepek[0].buildBlocking)
        for (uint8_t& b : row) b = 0xff;
}

// The tank designs of the ground-battle world, by slot (after the fixture world's six).
namespace ground {
constexpr int KEREKES = 7;  // wheeled (hull 19), one rocket turret (166)
constexpr int LANCTALP = 8; // tracked (hull 20), one machine gun (161)
constexpr int AKNA = 9;     // mine layer (hull 23), one mine type (170)
} // namespace ground

// The fixture world (empire 1 human, 2 and 3 computer players; planet 1 of empire 1, 2 of empire 2) on a level
// terrain, with the designs of `ground`.
inline void build_ground_world() {
    build_world_fixture(3);
    for (int e = 1; e <= 3; ++e) {
        make_design(e, ground::KEREKES, 19, {{166, 1}});
        make_design(e, ground::LANCTALP, 20, {{161, 1}});
        make_design(e, ground::AKNA, 23, {{170, 1}});
    }
    install_terrain(nullptr);
}

// Makes the planet's ground battle undecided (a unit of empires 1 and 2 on the field), or decided with nobody left.
inline void set_ground_battle(int planet, bool undecided) {
    WF& field = Warfare[planet - 1];
    field.Free();
    field.winner = field.winnerset = 0;
    field.endcountdown = -1;
    if (!undecided) return;
    for (int side : {1, 2}) {
        WF_Tank& t = *field.Tanks[size_t(field.NewUnitSlot())];
        t.side = t.origside = side;
    }
}

} // namespace testsupport
