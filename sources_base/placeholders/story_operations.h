// Stand-in for the campaign set-up of a later issue: what the story engine and the game's modules call of it,
// recorded in the call log.
#pragma once

// --- Campaign set-up -----------------------------------------------------------------------------------------------
// Chooses the storyline and map of a campaign (mode 0), or sets up the other game modes; recorded with the mode.
// The stand-in does only the engine's part: the story lists emptied and StoryAdat zeroed (Story_ClearLists).
void InitStory(int mode);
