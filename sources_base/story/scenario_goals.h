// The goals of single scenarios (stories 360 to 375): a scenario file starts them and supplies their objects; each
// tests its goal, most once a game day, and wins or loses the game. Legacy thread only, inside a story check.
#pragma once

// The sixteen goal blocks in id order; run by the story check of a single-player game.
void st_Scen_include();
