// Stand-in for the legacy sound engine's speech and effect files until they land: the calls are recorded and
// nothing is played.
#pragma once

#include <string>
#include <vector>

// Plays a speech or effect file; the stand-in keeps the name in PlayWav_Log, records the call with the release
// flag and answers -1 (nothing playing).
int PlayWav(const char* name, int release);
extern std::vector<std::string> PlayWav_Log;
