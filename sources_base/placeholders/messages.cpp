// Stand-in for the messages screen and the in-game messages (screen 10); see the header.
#include "sources_base/placeholders/messages.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Logs the calls of the messages module without queueing, reading or showing a message. The
// message count, the pending choices and the answer of VanUzenet are plain globals that other code
// sets, and the registered resets return them to zero or false.
void Messages_Belep() { Placeholder_Record("Messages_Belep"); }
void Messages_Kilep() { Placeholder_Record("Messages_Kilep"); }
void Messages_Main() { Placeholder_Record("Messages_Main"); }
void Messages_MouseInit() { Placeholder_Record("Messages_MouseInit"); }
void Messages_MouseInit2() { Placeholder_Record("Messages_MouseInit2"); }
void FRISSIT_Messages() { Placeholder_Record("FRISSIT_Messages"); }
void FRISSIT_Messages2() { Placeholder_Record("FRISSIT_Messages2"); }
void ReadUzenetAnimLista() { Placeholder_Record("ReadUzenetAnimLista"); }

// ReadUzenetAnimLista only logs its call, so this stays null until other code assigns it.
char* UzenetAnimLista = nullptr;

bool VanUzenet_Answer = false;
// Returns the preset answer and does not look at UzenetekSzama, so a test sets the two separately.
bool VanUzenet() { return VanUzenet_Answer; }

namespace {
// The comma expression gives the constant its value; initialising it is what registers the reset.
const bool registered = (Legacy_RegisterReset([] { VanUzenet_Answer = false; }), true);
} // namespace

int32_t AktValasztasok = 0;
bool KiirtaMar = false;

namespace {
const bool dialogue_registered = (Legacy_RegisterReset([] {
                                      AktValasztasok = 0;
                                      KiirtaMar = false;
                                  }),
                                  true);
} // namespace

int32_t UzenetekSzama = 0;

void NEWGAME_Messages() { Placeholder_Record("NEWGAME_Messages"); }

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { UzenetekSzama = 0; }), true);
} // namespace

int32_t MessagesSebessegOverride;
// Leaves UzenetekSzama and VanUzenet_Answer as they were.
void NewMessage(int kind, int days) { Placeholder_Record("NewMessage", kind, days); }
void CheckUzenetanimok() { Placeholder_Record("CheckUzenetanimok"); }
void CheckSoundAlapjan() { Placeholder_Record("CheckSoundAlapjan"); }

namespace {
const bool console_registered = (Legacy_RegisterReset([] { MessagesSebessegOverride = 0; }), true);
} // namespace
