// Fixtures of the storyline chapters 830 to 840 (campaign type 3): the world of chapters 820 to 824 with the player
// as empire 5, empire 1 (the enemy of the chapters) holding planet 2, and empires 13, 16 and 17 of the chapters alive
// with the fixture's designs; the player's invention events, settled planets and the running chapters' state.
#pragma once

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_world.h"
#include "tests/support/side_story_world.h"
#include "tests/support/storyline_820_world.h"

namespace testsupport {

constexpr int Line830Player = 5;

// build_line820_world with EN 5 on planet 1 (with a finished building: the player's strongest planet), empire 1 on
// planet 2 and empires 13, 16 and 17 alive.
inline void build_line830_world() {
    build_line820_world();
    line820_own(1, 0);
    line820_own(2, 0);
    EN = ENGRAFIKA = Line830Player;
    line820_own(1, Line830Player, 20000);
    line820_own(2, 1, 8000);
    EpuletNew(1, 10, true, 10, 10, 0);
    for (int e : {13, 16, 17}) {
        BirodalomEl[e] = 1;
        PlayerFaj[e] = uint8_t(e - 10);
        for (int n : fixture::KIFEJLESZTETT) develop(e, n);
        make_design(e, fixture::HARCOS, 5, {{17, 2}});
        make_design(e, fixture::KOLONIZALO, 13);
        make_design(e, fixture::TERRAFORMALO, 14);
        make_design(e, fixture::TANK, 19, {{17, 1}});
    }
}

// The empire settles the planet with a colony ship, as the colonisation reports it.
inline void line830_settle(int planet, int empire) {
    line820_own(planet, empire);
    Story_Special(10, empire, planet);
}

// The empire developed the invention, as the research reports it.
inline void line830_invented(int invention, int empire) {
    Story_Special(13, empire, invention);
}

inline bool line830_running(int story) {
    return st_Story(story, 0);
}

} // namespace testsupport
