// Stand-in for the design screen (screen 5) until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

#include "sources_base/design.h"

#include <cstdint>

void Design_Belep();
void Design_Kilep();
void Design_Main();
void Design_MouseInit();
void Design_MouseInit2();
void FRISSIT_Design();
void FRISSIT_Design2();

// The design screen's sort table; freed at shut-down.
extern int32_t* DesignRendezo;

struct TervTipus;
// The design being edited on the design screen.
extern TervTipus DesignTervTervezett;
// The design screen's state that deleting a design adjusts.
extern bool DesignTervezesMod;        // the screen is in its design mode
extern bool DesigndSelectDeleteMode;  // the screen is choosing a design to delete
extern int32_t AktTerv;               // the current design
extern int32_t AktTervMutato;         // its place in DesignRendezo
extern int32_t AktHanyTerv;           // designs listed
// Rebuilds the sorted list; recorded.
void Design_UjraRendez();
// The list position 1 to AktHanyTerv of a design, 0 when it is not listed: the stand-in answers 0; recorded with
// the design.
int TervRendezoKeres(int design);

// Escape while a design is being edited; recorded.
void DesignKeyboardEscPressed();

// The design screen's list position of the designs shown.
extern int32_t DesignTervSorszam;
// The design module's new-game reset; recorded. It fills the slot type names (PodTipusNevekBetolt).
void NEWGAME_Design();

// --- What the console and the keyboard use ---------------------------------------------------------------------

// Tells the design screen that the local player changed; recorded.
void DesignENValtozott();
// Return in the design screen's text entry; recorded.
void DesignEntertNyomott();
// Any equipment may go on tanks (a developer switch).
extern bool DesignBarmiRarakhato;

// The design screen's other pop-ups, closed by DeleteMenus.
extern bool DesigndSelectPodMode, DesigndSelectPodMode2, DesigndSelectAlapMode, DesigndSelectRedesignOkMode;
