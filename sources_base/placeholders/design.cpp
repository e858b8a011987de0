// Stand-in for the design screen (screen 5); see the header.
#include "sources_base/placeholders/design.h"
#include "sources_base/design_rules.h"

#include "sources_base/at_start.h"
#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"


// Records the design screen's calls in the call log and holds the screen's state as plain globals
// for other code to read and set. Nothing here draws or edits a design; apart from the recording,
// only NEWGAME_Design does real work, by filling the slot type names. The reset handlers
// registered at start return the state they list to its opening values.
void Design_Belep() { Placeholder_Record("Design_Belep"); }
void Design_Kilep() { Placeholder_Record("Design_Kilep"); }
void Design_Main() { Placeholder_Record("Design_Main"); }
void Design_MouseInit() { Placeholder_Record("Design_MouseInit"); }
void Design_MouseInit2() { Placeholder_Record("Design_MouseInit2"); }
void FRISSIT_Design() { Placeholder_Record("FRISSIT_Design"); }
void FRISSIT_Design2() { Placeholder_Record("FRISSIT_Design2"); }

int32_t* DesignRendezo = nullptr;

TervTipus DesignTervTervezett;
bool DesignTervezesMod;
bool DesigndSelectDeleteMode;
int32_t AktTerv;
int32_t AktTervMutato;
int32_t AktHanyTerv;

void Design_UjraRendez() { Placeholder_Record("Design_UjraRendez"); }
int TervRendezoKeres(int design) {
    Placeholder_Record("TervRendezoKeres", design);
    // Every design gets 0, the answer for one that is not listed, whatever AktHanyTerv says.
    return 0;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    // Replaces the whole record, so nothing of a design edited before the reset is left in it.
    DesignTervTervezett = {};
    DesignTervezesMod = false;
    DesigndSelectDeleteMode = false;
    AktTerv = AktTervMutato = AktHanyTerv = 0;
}));
} // namespace

void DesignKeyboardEscPressed() { Placeholder_Record("DesignKeyboardEscPressed"); }

int32_t DesignTervSorszam = 0;

void NEWGAME_Design() {
    Placeholder_Record("NEWGAME_Design");
    // Comes after the recording, so a hook acting on this call runs before the names are filled
    // in.
    PodTipusNevekBetolt(); // the slot type names are the real rule's
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { DesignTervSorszam = 0; }));
} // namespace

// --- What the console and the keyboard use ---------------------------------------------------------------------

bool DesignBarmiRarakhato;
void DesignENValtozott() { Placeholder_Record("DesignENValtozott"); }
void DesignEntertNyomott() { Placeholder_Record("DesignEntertNyomott"); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] { DesignBarmiRarakhato = false; }));
} // namespace

bool DesigndSelectPodMode, DesigndSelectPodMode2, DesigndSelectAlapMode, DesigndSelectRedesignOkMode;
