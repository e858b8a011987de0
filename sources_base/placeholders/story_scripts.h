// Stand-in for the story scripts of later issues: the script functions of the opening, side, fable and storyline
// chapter stories that the story check runs. Each runs the toy blocks a test installed for it; the program installs
// none. The stories built so far run before the toy blocks of their family: the side stories (story/side_stories.h)
// in st_Rnd_include, the opening stories (story/opening_stories.h) in st_Begin_include, the heroes and events of the
// third campaign (story/heroes_third.h, story/events_third.h) in st_BRnd_include, the fables (story/fables.h) in
// st_Fable_include, the storyline controllers (story/storyline_controllers.h) in st_Line_include and the storyline
// chapters (story/storyline_801.h, storyline_808.h, storyline_820.h, storyline_830.h, storyline_841.h,
// storyline_852.h, storyline_860.h) in st_Elem_include.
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
// The toy blocks of each family, run in order; emptied by the reset.
extern std::vector<void (*)()> st_StandInBlocks[ST_FAMILY_COUNT];
// Run first in st_StandIn_include whatever the reset did: the tests' record of the events the stories saw. Null in
// the program.
extern void (*st_StandInProbe)();

void st_Begin_include();
void st_Rnd_include();
void st_BRnd_include();
void st_Fable_include();
void st_Line_include();
void st_Elem_include();
// Run in every check between the multiplayer modes and the master stories: the probe, then ST_FAMILY_EVERY.
void st_StandIn_include();
