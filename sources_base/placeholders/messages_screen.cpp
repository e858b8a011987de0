// Stand-in for the messages screen (screen 10); see the header.
#include "sources_base/placeholders/messages_screen.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/sound.h"

// Logs the screen's calls and holds the state that the message logic writes when it opens a
// message. The screen functions neither read nor change that state; only NemitKiirasHang has an
// effect beyond the log, as it also mutes a sound. The registered resets restore the starting
// values.
void Messages_Belep() { Placeholder_Record("Messages_Belep"); }
void Messages_Kilep() { Placeholder_Record("Messages_Kilep"); }
void Messages_Main() { Placeholder_Record("Messages_Main"); }
void Messages_MouseInit() { Placeholder_Record("Messages_MouseInit"); }
void Messages_MouseInit2() { Placeholder_Record("Messages_MouseInit2"); }
void FRISSIT_Messages2() { Placeholder_Record("FRISSIT_Messages2"); }
void NemitKiirasHang() {
    Placeholder_Record("NemitKiirasHang");
    MuteSoundGlobal(7);
}

bool KiirtaMar = false;
int32_t ParbeszTyperPtr;
int32_t ParbeszKezdoSor;
uint32_t MsgOldTime, MsgActTime;
bool KELLKINYITAS2;
int32_t SkipAll;
int32_t PlayBackValtozo;
int32_t PlayBack;
// Starts at -1 because 0 would already stand for a chosen answer.
int32_t AktValasz0to3 = -1;
bool MessagesKellKepMentes;
bool MessagesMostKell;
int32_t MessagesGyorsito;
bool mesKINYITVA;

namespace {
// Must repeat the starting values above, including the -1 of AktValasz0to3, or a reset would
// differ from a fresh start.
QTV_AT_START(Legacy_RegisterReset([] {
    KiirtaMar = false;
    ParbeszTyperPtr = ParbeszKezdoSor = 0;
    MsgOldTime = MsgActTime = 0;
    KELLKINYITAS2 = false;
    SkipAll = 0;
    PlayBackValtozo = PlayBack = 0;
    AktValasz0to3 = -1;
    MessagesKellKepMentes = MessagesMostKell = false;
    MessagesGyorsito = 0;
    mesKINYITVA = false;
}));
} // namespace

int32_t MessagesElottiScreen = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { MessagesElottiScreen = 0; }));
} // namespace
