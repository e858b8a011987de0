// Stand-in for the story scripts of later issues: the script functions of the opening, side, fable, scenario,
// storyline chapter and multiplayer stories that the story check runs. Each runs the toy blocks a test installed for
// it; the program installs none. The side stories built so far (story/side_stories.h) run in st_Rnd_include and the
// storyline controllers (story/storyline_controllers.h) in st_Line_include, before the toy blocks.
#pragma once

#include <vector>

enum StoryScriptFamily : int {
    ST_FAMILY_BEGIN,
    ST_FAMILY_RND,
    ST_FAMILY_BRND,
    ST_FAMILY_FABLE,
    ST_FAMILY_SCEN,
    ST_FAMILY_LINE,
    ST_FAMILY_ELEM,
    ST_FAMILY_MULTI,
    ST_FAMILY_COUNT
};
// The toy blocks of each family, run in order; emptied by the reset.
extern std::vector<void (*)()> st_StandInBlocks[ST_FAMILY_COUNT];
// Run first in every check's multiplayer family (which runs in every game, just before the master stories)
// whatever the reset did: the tests' record of the events the stories saw. Null in the program.
extern void (*st_StandInProbe)();

void st_Begin_include();
void st_Rnd_include();
void st_BRnd_include();
void st_Fable_include();
void st_Scen_include();
void st_Line_include();
void st_Elem_include();
void st_Multi_include();
