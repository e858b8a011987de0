// Stand-in for the legacy 2D drawing layer until it lands: the calls of the sound debug overlay, the hot-zone
// overlay, the start-up and the scheduler. They draw nothing; the ones the runtime sequence depends on are
// recorded in the call log.
#pragma once

#include <cstdint>

// Draws text with the bitmap font at a logical position; length 0 means the text's own length.
void KiirStr(const char* text, int x, int y, int length, int font, int flags, int colour);
// Draws a number with the bitmap font; recorded with the value and the colour.
void KiirInt(int value, int x, int y, int length, int font, int flags, int colour);
// A one-pixel frame in a colour of the legacy colour table; recorded with its corner.
void Keret(int x, int y, int width, int height, int colour);
// Forgets the in-memory copy of the font picture; recorded with the slot.
void GetCharsetKepAddr(int slot);
// Describe the drawing surface and end drawing on it; recorded.
void LockSurface();
void UnlockSurface();
// The design frames' sub-tick animation; recorded.
void Frissit2_Grafika();

// The 2D clip rectangle, edges included.
struct VagoTipus {
    int32_t left, top, right, bottom;
};
extern VagoTipus Vago;
