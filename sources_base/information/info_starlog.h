// The star log: a journal of 200 lines of the information screen, each entry a blank line, a heading and its text
// wrapped at 33 characters. Part of the game: emptied by a new game, saved with it. Legacy thread only.
#pragma once

#include "sources_base/world/saved_records.h"

#include <cstdint>

constexpr int STARLOG_SOROK = 200;
// Characters a wrapped line holds before its closing blank.
constexpr int STARLOG_SZELESSEG = 33;

// Index 199 the newest line, 0 the oldest.
extern StarLogSor StarLog[STARLOG_SOROK];
// Lines filled so far (0 to 200), entries added since the last reset, and the view's distance from the newest lines.
extern int32_t StarlogHanysorfeltoltve, StarlogHanyszoveg, StarLogPointer;

// Empties every line and both counters; the view position stays.
void InitializeStarLog();
// Appends an entry: a blank line, the heading (text 9/3/13 and ":") and the text with every "#1" replaced by
// param1 and every "#2" by param2, wrapped into lines of colour. A word longer than 33 characters is cut at 33; of
// an entry longer than the log only its last lines are kept. The view jumps to the newest lines.
void Info_AddStarLog(const char* text, int colour, const char* param1, const char* param2);
// Draws the 16 lines the view shows at the information screen's right panel: at full length in star-log mode, typed
// out from the left and fading in while the screen's frame moves from 60 to 75.
void Info_PutStarLog();
