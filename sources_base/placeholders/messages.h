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

// Messages queued for the messages screen.
extern int32_t UzenetekSzama;
// The messages module's new-game reset; recorded.
void NEWGAME_Messages();

// Queues an in-game message of a kind (0 days: no expiry); recorded with the kind and the days.
void NewMessage(int kind, int days);
// The messages screen's text speed override.
extern int32_t MessagesSebessegOverride;
// The developer's message-file check, and the sound-based check that does nothing; recorded.
void CheckUzenetanimok();
void CheckSoundAlapjan();
