// Stand-in for the colony screen and the planet economy (screen 3); see the header.
#include "sources_base/placeholders/colony.h"

#include "sources_base/placeholders/call_log.h"

void Colony_Belep() { Placeholder_Record("Colony_Belep"); }
void Colony_Kilep() { Placeholder_Record("Colony_Kilep"); }
void Colony_Main() { Placeholder_Record("Colony_Main"); }
void Colony_MouseInit() { Placeholder_Record("Colony_MouseInit"); }
void Colony_MouseInit2() { Placeholder_Record("Colony_MouseInit2"); }
void FRISSIT_Epuletek() { Placeholder_Record("FRISSIT_Epuletek"); }
void FRISSIT_Colony() { Placeholder_Record("FRISSIT_Colony"); }
void FRISSIT_Colony2() { Placeholder_Record("FRISSIT_Colony2"); }
void Frissit2_Colony() { Placeholder_Record("Frissit2_Colony"); }
void Colony_Autoscroll() { Placeholder_Record("Colony_Autoscroll"); }
void INIT_AutoBuild() { Placeholder_Record("INIT_AutoBuild"); }
void InitColonySpeech() { Placeholder_Record("InitColonySpeech"); }
void InitHatterekEsTerepek() { Placeholder_Record("InitHatterekEsTerepek"); }

TerepTipus* Terepek = nullptr;
int32_t hanyterep = 0;
HatterTipus* Hatterek = nullptr;
int32_t hanyhatter = 0;

void FRISSIT_Planet(bool daily, int planet) { Placeholder_Record("FRISSIT_Planet", daily, planet); }
