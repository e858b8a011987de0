// Stand-in for the messages screen (screen 10) until its issue lands: its screen functions, recorded in the call
// log, and the screen state that the message logic sets when it opens a message or starts a new game.
#pragma once

#include <cstdint>

void Messages_Belep();
void Messages_Kilep();
void Messages_Main();
void Messages_MouseInit();
void Messages_MouseInit2();
void FRISSIT_Messages2();
// Mutes the typing sound (global sound 7); recorded.
void NemitKiirasHang();

// The text is fully shown.
extern bool KiirtaMar;
// Characters revealed, the first line shown, and the tick counts of the previous and the current frame.
extern int32_t ParbeszTyperPtr;
extern int32_t ParbeszKezdoSor;
extern uint32_t MsgOldTime, MsgActTime;
// The console's second unfolding phase is wanted (a message is shown), and the skip switch.
extern bool KELLKINYITAS2;
extern int32_t SkipAll;
// Replay position of a finished dialogue, and the replay switch.
extern int32_t PlayBackValtozo;
extern int32_t PlayBack;
// The chosen answer, -1 none.
extern int32_t AktValasz0to3;
// The snapshot pending, the screen's own switch, the sub-tick counter of the slower checks, the console open.
extern bool MessagesKellKepMentes;
extern bool MessagesMostKell;
extern int32_t MessagesGyorsito;
extern bool mesKINYITVA;

// --- What the options screen uses --------------------------------------------------------------------------------
// The screen the messages screen was opened from.
extern int32_t MessagesElottiScreen;
