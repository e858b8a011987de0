// Stand-in for the galaxy map and the strategic turn (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/placeholders/call_log.h"

void Starmap_Belep() { Placeholder_Record("Starmap_Belep"); }
void Starmap_Kilep() { Placeholder_Record("Starmap_Kilep"); }
void Starmap_Main() { Placeholder_Record("Starmap_Main"); }
void Starmap_MouseInit() { Placeholder_Record("Starmap_MouseInit"); }
void Starmap_MouseInit2() { Placeholder_Record("Starmap_MouseInit2"); }
void FRISSIT_Starmap() { Placeholder_Record("FRISSIT_Starmap"); }
void FRISSIT_Starmap2() { Placeholder_Record("FRISSIT_Starmap2"); }
void FRISSIT_Starmap3() { Placeholder_Record("FRISSIT_Starmap3"); }
void Starmap_Autoscroll() { Placeholder_Record("Starmap_Autoscroll"); }
void StarmapKeyboardDoModifies() { Placeholder_Record("StarmapKeyboardDoModifies"); }
void MULTISEND_Starmap() { Placeholder_Record("MULTISEND_Starmap"); }
void MULTISEND_SpWarSynch() { Placeholder_Record("MULTISEND_SpWarSynch"); }
void StarmapInitSpeech() { Placeholder_Record("StarmapInitSpeech"); }

int32_t* StarmapTransferDarab[2] = {nullptr, nullptr};

void AddSzoveg(const char*, int colour) { Placeholder_Record("AddSzoveg", colour); }
