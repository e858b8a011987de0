// Fixtures of the tests of the storyline chapters 801 to 807: the side-story world grown to eight planets with the
// doomed planet and its refuge bound, buildings placed finished, the spy-mission events of the story missions and
// a ground battle's end as the battle reports it.
#pragma once

#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/side_story_world.h"

#include <initializer_list>

namespace testsupport {

// The side-story world with planets 4 to 8 added: 4 and 5 the player's, 6 and 7 free, 8 empire 10's; planet 3 is
// free, planet 2 empire 2's. Planets lie on a line 50 apart from (100, 100) on, planet 8 far off at (600, 400).
inline void build_storyline_world() {
    build_side_story_world();
    storyline_planet_row(1, 100, 50, 100);
    Bolygok[8].px = 600.0f, Bolygok[8].py = 400.0f;
    const int owners[9] = {0, EN, 2, 0, EN, EN, 0, 0, 10};
    for (int p = 1; p <= 8; ++p) {
        Bolygok[p].pTulaj = uint8_t(owners[p]);
        Bolygok[p].pLakossag = owners[p] ? 5000 : 0;
    }
    BirodalomHanyBolygo[EN] = 3;
    BirodalomEl[10] = 1;
}

// Buildings of the types put finished on the planet; answers the slot of the last.
inline int storyline_buildings(int p, std::initializer_list<int> types) {
    int slot = 0;
    int n = HanyEpuletLefoglalva[p];
    for (int t : types) {
        slot = EpuletNew(p, t, true, float(20 + 12 * (n % 14)), float(20 + 12 * (n / 14 % 14)), 0);
        ++n;
    }
    return slot;
}

// The story spy mission (by story mission id) of the player's spy ends: caught or successful, as the espionage module
// reports it; answers what the stories made of it.
inline bool storyline_spy_result(int storyMission, bool success, int spy = 1) {
    const int mission = st_GetKuldetesID(storyMission);
    return success ? StoryEredmenyKemSikeres(EN, spy, mission, 2, 2, 0)
                   : StoryEredmenyKemElkapasa(EN, spy, mission, 2, 2, 0);
}

// A ground battle on the planet ends, the fleet attacking: the battle reports its end with the planet's owner of
// before, the planet then belongs to the owner the battle left, and the stories hear of it.
inline void storyline_ground_battle_end(int fleet, int planet, bool attackerWon, int ownerAfter) {
    Story_GroundBattleFinishedSave(fleet, planet, attackerWon);
    Bolygok[planet].pTulaj = uint8_t(ownerAfter);
    Story_GroundBattleFinishedCheck();
}

} // namespace testsupport
