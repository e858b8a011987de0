// Stand-in for the scenario list and the highscore tables until their issue lands: the calls the legacy runtime
// makes, recorded in the call log.
#pragma once

#include <cstdint>
#include <string>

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
