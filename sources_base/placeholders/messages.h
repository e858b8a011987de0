// Stand-in for the messages screen and the in-game messages (screen 10) until its issue lands: the calls the legacy
// runtime makes, recorded in the call log.
#pragma once

#include <cstdint>

void Messages_Belep();
void Messages_Kilep();
void Messages_Main();
void Messages_MouseInit();
void Messages_MouseInit2();
void FRISSIT_Messages();
void FRISSIT_Messages2();
void ReadUzenetAnimLista();

// The message clips of the local player; freed at shut-down.
extern char* UzenetAnimLista;

// True when a queued in-game message has not been seen yet: the stand-in answers VanUzenet_Answer.
bool VanUzenet();
extern bool VanUzenet_Answer;

// Choices pending on the messages screen, and whether its text has been written out.
extern int32_t AktValasztasok;
extern bool KiirtaMar;
