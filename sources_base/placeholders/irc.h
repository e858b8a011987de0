// Stand-in for the chat (screen 16) until its issue lands: the calls the legacy runtime makes, recorded in the call
// log.
#pragma once

void Irc_Belep();
void Irc_Kilep();
void Irc_Main();
void Irc_MouseInit();
void Irc_MouseInit2();
void FRISSIT_Irc();

// Return on the chat screen; recorded.
void Irc_KeyEnter();

// --- The chat's fades, which the main menu's tick moves ----------------------------------------------------------
extern bool IrcElindult;       // the chat has drawn
extern bool IrcKilepes;        // the chat is being left
extern float IrcKilepesValtozo; // its leave fade, 0..1
