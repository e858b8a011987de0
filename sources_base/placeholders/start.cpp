// Stand-in for the multiplayer set-up (screen 14); see the header.
#include "sources_base/placeholders/start.h"

#include "sources_base/placeholders/call_log.h"

void Start_Belep() { Placeholder_Record("Start_Belep"); }
void Start_Kilep() { Placeholder_Record("Start_Kilep"); }
void Start_Main() { Placeholder_Record("Start_Main"); }
void Start_MouseInit() { Placeholder_Record("Start_MouseInit"); }
void Start_MouseInit2() { Placeholder_Record("Start_MouseInit2"); }
void FRISSIT_Start2() { Placeholder_Record("FRISSIT_Start2"); }

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

float MainMainAtlatszosaga = 1;
bool StartElindult = false;
bool MainKilepes = false;
float MainKilepesValtozo = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    MainMainAtlatszosaga = 1;
    StartElindult = MainKilepes = false;
    MainKilepesValtozo = 0;
}));
} // namespace
