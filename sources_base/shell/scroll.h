// The scrolling message line: a one-line ticker at the top of the game screens. Lines are queued (important ones
// jump the queue), glide in from the right, rest centred and leave to the left; the last ten are kept in a
// history; an error line replaces the ticker for three seconds or more, blinking at first. Legacy thread only.
#pragma once

#include "sources_base/world/inter_records.h"

#include <cstdint>

// One line of the queue and the history, saved in this form.
struct ScrollUzenetTipus {
    char szoveg[56]; // terminated, at most 53 characters
    int32_t szam;    // the template number; selects the spoken version
    uint8_t fontos;  // important: 0 or 1
    uint8_t padding[3];
};
INTER_PIN_RECORD(ScrollUzenetTipus, 64);
INTER_PIN_FIELD(ScrollUzenetTipus, szoveg, 0);
INTER_PIN_FIELD(ScrollUzenetTipus, szam, 56);
INTER_PIN_FIELD(ScrollUzenetTipus, fontos, 60);

enum : int {
    SCROLL_SOR_HOSSZ = 53,  // characters of a line and of the ticker window
    SCROLL_SORBAN_MAX = 10, // lines in the queue and in the history
    SCROLL_SZOVEG_MERET = 200,
};

extern ScrollUzenetTipus ScrollUzenetek[11];        // the queue: 1 to UzenetekDb, 1 is next
extern int32_t UzenetekDb;
extern ScrollUzenetTipus ScrollUzenetekHistory[11]; // the history: 1 to UzenetekDbHistory, oldest first
extern int32_t UzenetekDbHistory;
extern char UzenetSzoveg[SCROLL_SZOVEG_MERET];      // the line on the ticker; empty when none
extern bool UzenetFontos;                           // it is important
extern float UzenetStart;    // scroll position of the current line, in characters
extern float UzenetHatar;    // its centred position
extern float UzenetSebesseg; // characters per sub-tick, or the pause left in sub-ticks while centred
extern char HibaUzenetSzoveg[SCROLL_SZOVEG_MERET];  // the error line; empty when none
extern int32_t HibaUzenetHolTart;                   // sub-ticks since the error line was set

// Queues a ready line (nothing while a tutorial runs or is paused).
void ScrollUzenet(const char* text, int number, bool important, bool interrupt);
// Queues template number of "uzenet.txt" with its first "%1" replaced by p1 (and then its first "%2" by p2).
// A missing file or template shows nothing.
void ScrollUzenetG1(int number, const char* p1, bool important, bool interrupt);
void ScrollUzenetG2(int number, const char* p1, const char* p2, bool important, bool interrupt);
// Removes every queued line whose text contains pattern; answers 1.
int UzenetTorol(const char* pattern);
// Shows an error line with global sound 6: 3 s, and 0.1 s more a character beyond 20; it blinks for its first
// second and then stays lit.
void ScrollHibaUzenet(const char* text);
// Keeps the error line shown until ScrollHibaUzenetVege (or the next error line): a notice the player has to read.
void ScrollHibaUzenetTart();
// Takes a kept error line away.
void ScrollHibaUzenetVege();

// One 10 ms step of the ticker.
void FRISSIT_Scroll2();
// Draws the ticker or the error line, and the history list.
void GFX_Scroll();
void GFX_ScrollHistory();
