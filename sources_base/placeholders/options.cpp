// Stand-in for the options screen (screen 13); see the header.
#include "sources_base/placeholders/options.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

// Each function only logs its own name, so no call changes the flags defined between them. Those
// flags are plain globals for other code to set and read, and three separately registered resets
// return them to false or 0.
void Options_Belep() { Placeholder_Record("Options_Belep"); }
void Options_Kilep() { Placeholder_Record("Options_Kilep"); }
void Options_Main() { Placeholder_Record("Options_Main"); }
void Options_MouseInit() { Placeholder_Record("Options_MouseInit"); }
void Options_MouseInit2() { Placeholder_Record("Options_MouseInit2"); }
void Frissit2_Options() { Placeholder_Record("Frissit2_Options"); }

bool OptionsCsakLoadLehet = false;

namespace {
// The constant exists for its initialiser: the registration runs first, then the comma operator
// discards its result and yields true.
const bool registered = (Legacy_RegisterReset([] {
        OptionsCsakLoadLehet = false;
    }), true);
} // namespace

int32_t OptionsElottiKep = 0;
bool OptionsAreYouSureToQuitMode = false;

namespace {
const bool return_registered = (Legacy_RegisterReset([] {
    OptionsElottiKep = 0;
    OptionsAreYouSureToQuitMode = false;
}), true);
} // namespace

// Has no initialiser, but static storage starts as false, the same value the reset gives it.
bool OptionsHarcFolyik;
void Options_EnterPressed() { Placeholder_Record("Options_EnterPressed"); }
void Options_EscPressed() { Placeholder_Record("Options_EscPressed"); }

namespace {
const bool console_registered = (Legacy_RegisterReset([] { OptionsHarcFolyik = false; }), true);
} // namespace
