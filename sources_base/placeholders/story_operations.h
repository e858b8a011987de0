// Stand-in for the campaign set-up and the story videos of later issues: what the story engine and the game's
// modules call of them, recorded in the call log.
#pragma once

#include "sources_base/world/cstr.h"

#include <string>
#include <vector>

// --- Campaign set-up -----------------------------------------------------------------------------------------------
// Chooses the storyline and map of a campaign (mode 0), or sets up the other game modes; recorded with the mode.
// The stand-in does only the engine's part: the story lists emptied and StoryAdat zeroed (Story_ClearLists).
void InitStory(int mode);

// --- Story videos ------------------------------------------------------------------------------------------------
// Plays a full-screen video with the game clock paused; recorded, the names kept in st_ShowAnimLog.
void st_ShowAnim(const char* name);
extern std::vector<std::string> st_ShowAnimLog;
