// Stand-in for the research screen (screen 4); see the header.
#include "sources_base/placeholders/research.h"

#include "sources_base/inter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <cstring>

void Research_Belep() { Placeholder_Record("Research_Belep"); }
void Research_Kilep() { Placeholder_Record("Research_Kilep"); }
void Research_Main() { Placeholder_Record("Research_Main"); }
void Research_MouseInit() { Placeholder_Record("Research_MouseInit"); }
void Research_MouseInit2() { Placeholder_Record("Research_MouseInit2"); }
void FRISSIT_Research2() { Placeholder_Record("FRISSIT_Research2"); }

uint8_t Talalmanyok2[193][9];

void LoadTalalmanyInfok() { Placeholder_Record("LoadTalalmanyInfok"); }
void SetDoubleTexture() { Placeholder_Record("SetDoubleTexture"); }
void DoubleGombFelenged() { Placeholder_Record("DoubleGombFelenged"); }

namespace {
const bool registered = (Legacy_RegisterReset([] { std::memset(Talalmanyok2, 0, sizeof Talalmanyok2); }), true);
} // namespace

const char* const TTeruletek[192] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 1..10
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 11..20
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 21..30
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 31..40
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 41..50
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 51..60
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 61..70
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ur_kurbazis.xvb", "ur_urbazis.xvb", "ur_nehezur.xvb",
    "ur_murbazis.xvb", // 71..80
};

void ResearchAtvaltTalalmanyra(int invention) { Placeholder_Record("ResearchAtvaltTalalmanyra", invention); }
