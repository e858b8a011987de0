// Fixtures of the story engine's tests: a 5-planet world, toy story blocks installed into the stand-in script
// functions, and a log of what each story check saw.
#pragma once

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_world.h"

#include <string>
#include <vector>

namespace testsupport {

// A started single-player game of 5 planets and 3 empires (planets 1 and 2 owned, 3 to 5 free).
inline void build_story_world() {
    Legacy_ResetAll();
    build_legacy_world(5, 3);
}

// One line per block run: "<story>:<what>", in the order the blocks ran.
inline std::vector<std::string>& story_trace() {
    static std::vector<std::string> trace;
    return trace;
}
inline void trace(int story, const char* what) {
    story_trace().push_back(std::to_string(story) + ":" + what);
}

// Toy blocks, each following the block protocol of its story.
namespace toy {
// Story 31 (an id no real story uses): its set-up starts counter 311 for 2 days; when it runs out, variable 312
// counts it and the story ends.
inline void counter() {
    StoryBlock(31, [](bool setUp) {
        if (setUp) {
            trace(31, "setup");
            st_szStart(311, 2);
        }
        if (st_Counter(311)) {
            st_vInc(312);
            WIN(0, true);
        }
    });
}
// Story 12: answer 2 to message 1201 sets variable 121 to the answer and ends the story without history.
inline void message_answer() {
    StoryBlock(12, [](bool) {
        if (st_Message(1201, 2)) {
            st_vSet(121, MessageSelectedReszlet);
            WIN(0, false);
        }
    });
}
// Story 13: misses an object in its set-up.
inline void throwing() {
    StoryBlock(13, [](bool setUp) {
        trace(13, setUp ? "setup" : "check");
        if (setUp) throw CStoryWinException(13);
    });
}
// Story 14: on its first day it raises special event 99, a nested top-level check inside its own (which still
// sees the day).
inline void nested_event() {
    StoryBlock(14, [](bool) {
        if (st_Daily() && st_lIsFalse(141)) {
            st_lSetToTrue(141);
            trace(14, "day");
            Story_Special(99, 14);
        }
    });
}
// Story 15: notes every event it sees.
inline void listener() {
    StoryBlock(15, [](bool setUp) {
        if (setUp) trace(15, "setup");
        for (int e = 0; e < 17; ++e)
            if (StoryEsemeny[e]) trace(15, ("event " + std::to_string(e)).c_str());
        if (st_Special(99, 0, 0, 0)) trace(15, "special 99");
        if (st_StoryFinish(0)) trace(15, ("finish " + std::to_string(StorySignalMelyik)).c_str());
    });
}
} // namespace toy

inline void install_block(StoryScriptFamily family, void (*block)()) {
    st_TestBlocks[family].push_back(block);
}

} // namespace testsupport
