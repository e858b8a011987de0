// Stand-in for save games and the scenario list until its issue lands: the calls the legacy runtime makes, recorded
// in the call log, and the record stream of a saved game kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void UnLoadScenarioList();

// The scenario list: entry 0 the skirmish entry. The stand-in's descriptions carry what the main menu reads.
struct ScenarioDescription {
    std::string title;
    std::string file;        // the scenario file to load
    std::string picture;
    std::string desc[10];    // description lines
    int32_t difficulty = 0;  // 1 to 4
    int32_t race = 1;        // 1 to 8
    std::string key;         // the description file's name without folder and extension
    int32_t highscore_time[10] = {}; // game-time units, 0 an empty place
    std::string highscore_name[10];
    int32_t skirmish = 0;    // 1 for the skirmish entry
};
// Builds the list once and answers its count; the stand-in records the call and, when no test put entries in
// ScenarioList, lists the skirmish entry alone (freed again by UnLoadScenarioList).
int LoadScenarioList();
// Adds a time to the scenario's highscore table, and reads the table into a description; recorded.
void AddHighscore(const char* key, const char* name, int32_t time);
void LoadHighscores(const char* key, ScenarioDescription* description);
extern ScenarioDescription** ScenarioList;
extern int32_t ScenarioListMut;

// Mode 1 loads save slot n, mode 2 saves the running game into it under the title; recorded with slot and mode.
void LoadSave(int slot, const char* title, int mode);
// The title of the last LoadSave call (the call log keeps numbers only).
extern char LoadSave_LastTitle[64];

// One variable as one record of the save stream (a u32 length, then the bytes): mode 2 appends it, mode 1 reads
// the next record into it; an item of 0 bytes is neither written nor read. Reading answers false and leaves the
// variable alone when the stream is short or the record has another length. The stand-in's stream is LoadSave_Stream, read from LoadSave_ReadPosition.
bool LoadSaveVariable(void* data, int bytes, int mode);
extern std::vector<uint8_t> LoadSave_Stream;
extern size_t LoadSave_ReadPosition;

// --- What the options screen uses --------------------------------------------------------------------------------
// The header of save slot n: title (at most 30 characters, terminated), date, player empire and campaign type;
// false with an empty title when the slot is empty. The stand-in answers from LoadTitle_Slots.
bool LoadTitle(int slot, char* title, int32_t* year, int32_t* month, int32_t* day, int32_t* empire,
               int32_t* campaign);
struct LoadTitle_Slot {
    bool used;
    std::string title;
    int32_t year, month, day, empire, campaign;
};
extern LoadTitle_Slot LoadTitle_Slots[25];
