// The scenarios' tables of the ten best finishing times, kept in the settings store under the scenario's registry
// name and guarded by a checksum; a table that is missing, incomplete or edited gives way to the default table of
// "fabscr.txt".
#pragma once

#include <cstdint>

struct ScenarioDescription;

// Fills the description's table from the store, or from the default file when the stored one is not accepted.
void LoadHighscores(const char* key, ScenarioDescription* description);
// Writes the table and its checksum into the store (the store's file is written by its next save).
void SaveHighscores(const char* key, const ScenarioDescription* description);
// Enters the time (game-time units) when it qualifies; the table is written back either way.
void AddHighscore(const char* key, const char* name, int32_t time);
// True when the time would enter the scenario's table.
bool ElertEHighscoret(const char* key, int32_t time);
// Mixes the bytes into the lanes by exclusive or, one byte a lane in turn from the position, which is left on the
// lane after the last one used.
void CountSmartCrc(int lanes, int& position, uint8_t* lane_values, const void* data, int length);
