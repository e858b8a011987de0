// Stand-in for the options screen (screen 13); see the header.
#include "sources_base/placeholders/options.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/legacy_reset.h"

void Options_Belep() { Placeholder_Record("Options_Belep"); }
void Options_Kilep() { Placeholder_Record("Options_Kilep"); }
void Options_Main() { Placeholder_Record("Options_Main"); }
void Options_MouseInit() { Placeholder_Record("Options_MouseInit"); }
void Options_MouseInit2() { Placeholder_Record("Options_MouseInit2"); }
void Frissit2_Options() { Placeholder_Record("Frissit2_Options"); }

bool OptionsCsakLoadLehet = false;

namespace {
const bool registered = (Legacy_RegisterReset([] {
        OptionsCsakLoadLehet = false;
    }), true);
} // namespace

int32_t OptionsElottiKep = 0;

namespace {
const bool return_registered = (Legacy_RegisterReset([] { OptionsElottiKep = 0; }), true);
} // namespace
