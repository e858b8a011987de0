// The chat screen (screen 16): its five text fields and their focus, the Enter key, its hot zones and what they
// give (the rules of network/irc), and its drawing over the main menu's scene: the panels cut in block by block,
// the message area, the fields, the lists and the buttons, faded out again when it is left.
#pragma once

#include "sources_base/network/irc.h"

#include <cstdint>

constexpr int IRC_IO_FIRST = 161; // text-entry identifier of field 0; the others follow

struct IrcIOLeiroTipus {
    char* buffer;
    int32_t x, y;       // where the text stands
    int32_t max_length;
    int32_t width;      // display width in characters
    int32_t zone;       // the zone whose hovering lights it
};
extern const IrcIOLeiroTipus IrcIOLeiro[IRC_FIELDS];
extern int32_t Irc_io; // the field with the focus

// --- The chat's fades, which the main menu's tick moves ----------------------------------------------------------
extern bool IrcElindult;        // the chat has drawn
extern bool IrcKilepes;         // the chat is being left
extern float IrcKilepesValtozo; // its leave fade, 0..1
// The six drawing blocks' visibility this frame, 0 hidden .. 1 shown.
extern float IrcBlokk1, IrcBlokk2, IrcBlokk10, IrcBlokk11, IrcBlokk12, IrcBlokk13;

// A block's visibility at the appear value t (1 on entry, falling to 0): blocks 1, 2, 10, 11, 12 and 13.
float Irc_BlockVisibility(int block, float t);

void Irc_Belep();
void Irc_Kilep();
void Irc_Main();
void Irc_MouseInit();
void Irc_MouseInit2();
void FRISSIT_Irc();
void Irc_KeyEnter();
void Irc_ChangeFocus(int index);
void Irc_CancelIO();

void GFX_Irc();
void IrcGfx2D_1();
void IrcGfx2D_2();
