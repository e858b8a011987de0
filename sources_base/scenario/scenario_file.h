// Scenario files: the text files that set up a game (settings, spies, inventions, designs, story values, planets
// with their buildings, fleets and relations), read over a freshly set-up game and written from the running one.
#pragma once

#include "sources_base/world/cstr.h"

// Reads the named file into the world tables. Mode 0 loads the whole file; any other mode loads a campaign map
// (planets, buildings, the empire lines and the story values only). False when a line was bad: the text is then
// in LoadErrorString and what the earlier lines set stays set.
bool LoadScenario(const char* name, int mode);
// Writes the running game as a scenario file; nothing is written when the file cannot be created.
void SaveScenario(const char* name, const char* title);

// The text of the last load error; a load that succeeds leaves it as it was.
extern CString LoadErrorString;

// The value readers: the next value from the front of the line (after blanks and commas), stored with the line
// shortened past it; the default and false when the line holds no number there.
bool GetParam(CString& line, int& value, int fallback);
bool GetParamB(CString& line, unsigned char& value, unsigned char fallback);
bool GetParamShort(CString& line, short& value, short fallback);
bool GetParamF(CString& line, float& value, float fallback);
int GetInstantParam(CString& line);
float GetInstantParamF(CString& line);

// The value with two decimals, as the writer puts every real.
CString ftoa(float value);
