// Stand-in for the story engine until it lands: what the world records, the scheduler and the shut-down ask of it.
#pragma once

#include <cstdint>

// While not 0 every fleet counts as always visible (saved with the game).
extern int32_t Story_Minden_Flotta_Latszik;
// The colour of a story design's name by its story design id; the stand-in knows no story colours and answers 0.
int st_GetTervSzin(int azonosito);

// The story engine's game tick; recorded.
void FRISSIT_Story();

// A story bucket: a count and two arrays.
class StoryVodorClass {
public:
    // Empties the bucket (count 0, both arrays freed); recorded.
    void Clear();
};
extern StoryVodorClass StoryVodor[256];
extern StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;
