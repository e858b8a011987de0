// The multiplayer game modes, each a story: hold the planet, planet time, three bases, capture the flag and no
// goal. The host starts the chosen one with story record 101; mode 1003's alarm is bought with record 102. Legacy
// thread only, inside a story check.
#pragma once

constexpr int ST_MODE_HOLD = 1001, ST_MODE_TIME = 1002, ST_MODE_BASES = 1003, ST_MODE_FLAG = 1005,
              ST_MODE_NONE = 1006;

// The blocks of the modes in id order; run by every story check, the only script of a multiplayer game.
void st_Multi_include();

// What the modes keep for the local player alone, never in the shared tables: the alarm offer of three bases and
// the fleets its alarm shows him. A new game (and a load, which starts as one) forgets it.
void MultiModes_NewGame();
// The alarm of three bases shows this fleet to the local player: drawn and picked as if always visible.
bool MultiModes_AlarmShows(int fleet);
