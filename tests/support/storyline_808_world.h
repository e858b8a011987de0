// Fixtures of the storyline chapters 808 to 818: the side-story world grown to eight planets, the ground battles of
// a planet reported through the story hooks, buildings of a type put on a planet, and the running chapters' state.
#pragma once

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/side_story_world.h"

#include <vector>

namespace testsupport {

// The side-story world with planets 4 to 8 (free, seen by everybody) at (100 + 60 (p - 4), 400).
inline void build_storyline_808_world() {
    build_side_story_world();
    storyline_planet_row(4, 100, 60, 400);
    for (int p = 4; p <= 8; ++p) Bolygok[p].pTulaj = 0;
}

// A ground battle at the planet starts, as the ground battle reports it.
inline void line_ground_start(int planet) {
    Story_GroundBattleStarted(0, planet);
}
// The ground battle at the planet ends with the owner given then (the attacker won when it changed).
inline void line_ground_end(int planet, int ownerAfter) {
    const bool changed = Bolygok[planet].pTulaj != ownerAfter;
    Story_GroundBattleFinishedSave(0, planet, changed);
    Bolygok[planet].pTulaj = uint8_t(ownerAfter);
    Story_GroundBattleFinishedCheck();
}

// Finished buildings of the types on the planet; their slots in order.
inline std::vector<int> line_buildings(int planet, std::initializer_list<int> types) {
    std::vector<int> slots;
    float x = 10;
    for (int t : types) {
        slots.push_back(EpuletNew(planet, t, true, x, 10, 0));
        x += 6;
    }
    return slots;
}

// Units of the design standing on the planet.
inline int line_stack(int planet, int design) {
    int n = 0;
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTulaj == -planet && Tankok[k].kTerv == design) n += Tankok[k].kDarab;
    return n;
}

inline bool line_running(int story) {
    return st_Story(story, 0);
}

} // namespace testsupport
