// The script functions the story check runs, one per family of stories, each calling its stories' blocks in id
// order: the opening stories (story/opening_stories.h) in st_Begin_include, the side stories (story/side_stories.h)
// in st_Rnd_include, the heroes and events of the third campaign (story/heroes_third.h, story/events_third.h) in
// st_BRnd_include, the fables (story/fables.h) in st_Fable_include, the storyline controllers
// (story/storyline_controllers.h) in st_Line_include and the storyline chapters (story/storyline_801.h,
// storyline_808.h, storyline_820.h, storyline_830.h, storyline_841.h, storyline_852.h, storyline_860.h) in
// st_Elem_include. After its stories each family runs the blocks a test installed for it; the program installs none.
#pragma once

#include <vector>

enum StoryScriptFamily : int {
    ST_FAMILY_BEGIN,
    ST_FAMILY_RND,
    ST_FAMILY_BRND,
    ST_FAMILY_FABLE,
    ST_FAMILY_LINE,
    ST_FAMILY_ELEM,
    // Blocks run in every check, in a multiplayer game too: after the multiplayer modes, before the master stories.
    ST_FAMILY_EVERY,
    ST_FAMILY_COUNT
};
// The blocks a test installed for each family, run in order after its stories; emptied by the reset.
extern std::vector<void (*)()> st_TestBlocks[ST_FAMILY_COUNT];
// Run first in st_Test_include whatever the reset did: the tests' record of the events the stories saw. Null in
// the program.
extern void (*st_TestProbe)();

void st_Begin_include();
void st_Rnd_include();
void st_BRnd_include();
void st_Fable_include();
void st_Line_include();
void st_Elem_include();
// Run in every check between the multiplayer modes and the master stories: the probe, then ST_FAMILY_EVERY.
void st_Test_include();
