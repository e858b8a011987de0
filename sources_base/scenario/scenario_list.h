// The scenario menu's list: the descriptions of the fixed set of scenarios read from their ".dsc" files, each with
// its highscore table, sorted by difficulty and title behind a skirmish entry.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>

enum : int {
    SCENARIO_LIST_ROOM = 1000, // entries the list has room for
    SCENARIO_DESC_LINES = 10,
    SCENARIO_HIGHSCORES = 10,
};

// One list entry; a new one holds the defaults of a description file that cannot be read.
struct ScenarioDescription {
    CString title;
    CString file;                       // the scenario file to load ("scenario\attack.scn")
    CString picture;                    // "..\scenario\" + the "pic" value
    CString desc[SCENARIO_DESC_LINES];  // description lines in file order
    int32_t difficulty = 0;             // first sort criterion; the menu names 1 to 4
    int32_t race = 1;                   // the player's race in the scenario
    CString key;                        // registry name: the description file's name without folder and extension
    int32_t highscore_time[SCENARIO_HIGHSCORES] = {}; // game-time units, 0 an empty place
    CString highscore_name[SCENARIO_HIGHSCORES];
    int32_t skirmish = 0;               // 1 only in the skirmish entry
};

// Room for SCENARIO_LIST_ROOM pointers while the list exists, each entry owned by the list.
extern ScenarioDescription** ScenarioList;
extern int32_t ScenarioListMut;
extern bool ScenarioListLoaded;

// Builds the list once (the fourteen description files, then the skirmish entry in front); answers its count.
int LoadScenarioList();
// Frees every entry and the list; nothing when no list exists.
void UnLoadScenarioList();
// Reads one description file into a new entry and inserts it in sort order; false when an entry of the same
// registry name is listed already (or the list cannot take it). The list must exist.
bool LoadScenarioDescription(const char* path);

// A decimal value as the description and highscore files write it: leading blanks and a sign allowed, read up to
// the first character that is not a digit; no digits give 0, a value beyond 32 bits the nearest that fits.
int32_t scenario_decimal(const char* text);
