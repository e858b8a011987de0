// Stand-in for the story engine until it lands: the two things the world records ask of it.
#pragma once

#include <cstdint>

// While not 0 every fleet counts as always visible (saved with the game).
extern int32_t Story_Minden_Flotta_Latszik;
// The colour of a story design's name by its story design id; the stand-in knows no story colours and answers 0.
int st_GetTervSzin(int azonosito);
