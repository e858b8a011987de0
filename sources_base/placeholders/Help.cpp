// Stand-in for the help browser (screen 1); see the header.
#include "sources_base/placeholders/Help.h"

#include "sources_base/placeholders/call_log.h"

// Each help call only records its own name in the call log and leaves the two variables below
// untouched; here only the reset callbacks write them again.
void Help_Belep() { Placeholder_Record("Help_Belep"); }
void Help_Kilep() { Placeholder_Record("Help_Kilep"); }
void Help_Main() { Placeholder_Record("Help_Main"); }
void Help_MouseInit() { Placeholder_Record("Help_MouseInit"); }
void Help_MouseInit2() { Placeholder_Record("Help_MouseInit2"); }
void FRISSIT_Help2() { Placeholder_Record("FRISSIT_Help2"); }

#include "sources_base/legacy_reset.h"

bool hlpKINYITVA = false;

namespace {
// The comma operator yields true after the call, so initialising this constant is what runs the
// registration.
const bool newgame_registered = (Legacy_RegisterReset([] { hlpKINYITVA = false; }), true);
} // namespace

int32_t HelpElottiScreen = 0;

namespace {
const bool options_registered = (Legacy_RegisterReset([] { HelpElottiScreen = 0; }), true);
} // namespace
