// Stand-in for the chat (screen 16); see the header.
#include "sources_base/placeholders/irc.h"

#include "sources_base/placeholders/call_log.h"

// The chat's functions leave their names in the call log and move none of the fade state. Other
// code sets that state, and the registered reset returns it to a chat that has not drawn and is
// not being left.
void Irc_Belep() { Placeholder_Record("Irc_Belep"); }
void Irc_Kilep() { Placeholder_Record("Irc_Kilep"); }
void Irc_Main() { Placeholder_Record("Irc_Main"); }
void Irc_MouseInit() { Placeholder_Record("Irc_MouseInit"); }
void Irc_MouseInit2() { Placeholder_Record("Irc_MouseInit2"); }
void FRISSIT_Irc() { Placeholder_Record("FRISSIT_Irc"); }

void Irc_KeyEnter() { Placeholder_Record("Irc_KeyEnter"); }

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

bool IrcElindult = false;
bool IrcKilepes = false;
float IrcKilepesValtozo = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    IrcElindult = IrcKilepes = false;
    IrcKilepesValtozo = 0;
}));
} // namespace
