// Stand-in for the legacy 2D drawing layer until it lands: the calls of the sound debug overlay, the hot-zone
// overlay, the start-up and the scheduler. They draw nothing; the ones the runtime sequence depends on are
// recorded in the call log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Draws text with the bitmap font at a logical position; length 0 means the text's own length. The stand-in keeps
// each call in KiirStr_Log (below).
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

// The clip rectangle of the bitmap-font text, edges included.
extern int32_t HatarX1, HatarY1, HatarX2, HatarY2;
// Text brightness in percent (the pulse it often takes is the frame drawing's AktIdo300Szazalek).
extern int32_t KiirStrSzinSzorzo;
// Until the bitmap font lands every glyph is this wide.
constexpr int KIIRSTR_GLYPH_WIDTH = 6;
// Draws text with the bitmap font: field is the length in characters, flags 12 clip to the clip rectangle. The
// stand-in keeps each call in KiirStrAlap_Log with the characters that fall inside the clip rectangle when
// clipping is asked for (measured with the fixed glyph width).
void KiirStrAlap(const char* text, int x, int y, int field, int font, int flags, int colour);
struct KiirStrRecord {
    std::string text;    // as given, cut to the field
    std::string visible; // the characters drawn inside the clip rectangle
    int x, y, field, font, flags, colour, brightness;
};
extern std::vector<KiirStrRecord> KiirStrAlap_Log;
// KiirStr calls, text as given (visible holds the same).
extern std::vector<KiirStrRecord> KiirStr_Log;

// Precomputes the stored colours (an empty hook); recorded.
void KiszamolEloreLetaroltSzinek();
