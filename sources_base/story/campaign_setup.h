// The campaign set-up: the selection tables of the three campaign types (storylines, maps, opening stories, side
// story pools, hero stories, hero ships), the choice of storyline and map at a new game, and the story set-up of
// every game mode. Legacy thread only.
#pragma once

#include <cstdint>

// Storyline controllers: count, then the controller story of storyline 1 and 2 (a row per campaign type).
extern const int32_t StoryLine[3][10];
// Campaign maps: count, then the scenario numbers ("scenario/%d.scn").
extern const int32_t StoryScenario[3][10];
// Opening story pools: count, then the story ids (a story listed twice is drawn with double weight).
extern const int32_t StoryEleje[6][10];
// The opening pool of each opening stage 0 to 3, for campaign types 1 and 2 (type 3 has no openings).
extern const int32_t StoryElejeSeq[2][4];
// Random side story pools: count (computed by RndStoryCounts), then story ids ending with 0; a negative id stays in
// the pool but is never drawn.
extern int32_t RndStoryk[5][35];
// The side story pools of each campaign type: count, then pool numbers.
extern const int32_t RndStoryValasztas[3][5];
// Hero stories: candidates, how many to start, then the candidate story ids.
extern const int32_t StoryHosok[3][10];
// The hero ships `RndHosok` are the side stories' table (story/side_stories.h).

// The pools' counts, computed the first time they are needed (the static data holds -1).
void RndStoryCounts();
// "Fable_%d" with the campaign type: the settings key of the storyline last started in that type, in one static
// buffer that the next call overwrites.
const char* StoryRegString(int type);
// Empties the story lists and StoryAdat; for mode 0 (a campaign of CampaignType) chooses the storyline and the map,
// loads and mirrors the map, records the choice in variables 4001 to 4003, builds the player's starting buildings,
// names the stars and sets the protection switches of the campaign type.
void InitStory(int mode);
