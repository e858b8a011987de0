// Stand-in for the lobby's drawing; see the header.
#include "sources_base/placeholders/start.h"

#include "sources_base/placeholders/call_log.h"

// Logs the lobby's drawing hook and holds the lobby's fade values. Drawing does not set
// StartElindult here. After a reset the lobby fade is 1, not 0.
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
