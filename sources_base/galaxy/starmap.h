// The galaxy map's rules that run without its screen: the on-screen message log that any legacy code appends to,
// saved with the game. The galaxy creation, the galaxy's network commands with the desynchronisation check, and
// production are in starmap_generate, starmap_multi and starmap_production. Legacy thread only.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>

// --- On-screen message log --------------------------------------------------------------------------------------
// Eight coloured lines under the game information of the galaxy map; 0 the oldest (top), 7 the newest (bottom),
// an empty text an empty line. The galaxy map's panel layer ages and draws it.
extern CString Szovegek[8];
extern int32_t SzovegSzin[8];     // colour index of the bitmap font per line (callers use 1 to 8, 3 for fillers)
extern int32_t UtolsoSzovegIdo;   // AktIdo at the last append or scroll step
extern int32_t SzovegEltolas;     // pixels scrolled up since the last whole-line shift, 0 to 9

// Appends a line: an empty text, or a text arriving while line 7 is taken, first shifts the log up by one line
// (line 0 is lost) and restarts the scroll; a text arriving while line 7 is empty takes it without a shift.
void AddSzoveg(const CString& text, int colour);

// The longest line a saved game may carry; a longer stored length is a damaged file.
constexpr int SZOVEG_MAX_MENTETT = 1024;
// Moves the log through the save stream (direction 2 writes, 1 reads): per line its length (4 bytes), its
// characters without a terminator and its colour (4 bytes), then UtolsoSzovegIdo and SzovegEltolas. A read that
// comes up short or meets a length outside 0 to SZOVEG_MAX_MENTETT logs one line, leaves the log as it was and
// answers false.
bool Szovegek_LoadSave(int direction);
