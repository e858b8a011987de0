// Stand-in for the legacy 2D drawing layer until it lands: the bitmap-font text call of the sound debug overlay.
#pragma once

// Draws text with the bitmap font at a logical position; length 0 means the text's own length. The stand-in
// draws nothing.
void KiirStr(const char* text, int x, int y, int length, int font, int flags, int colour);
