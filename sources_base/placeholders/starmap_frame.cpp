// Stand-in for the galaxy map's per-frame state; see the header.
#include "sources_base/placeholders/starmap_frame.h"

#include "sources_base/legacy_reset.h"

// Defines the galaxy map's per-frame values as zero-initialised globals and registers a reset that
// returns them to zero. No function here advances them, and the two star pulses leave no trace in
// the call log.
int32_t GombFazis;
float KezeloGombFrame;
int32_t MelyikGombot;
int32_t StarmapLastCommandTime;
bool TargetMozogj;
int32_t TargetFrame;
bool StarmapFleetModeVolt;
float BackupStarmapZoom;

void PulzaljKisCsillag() {}
void PulzaljNagyCsillag() {}

namespace {
// The comma expression runs the registration while this constant is initialised; its value, true,
// carries no result of the registration.
const bool registered = (Legacy_RegisterReset([] {
                             GombFazis = 0;
                             KezeloGombFrame = 0;
                             MelyikGombot = 0;
                             StarmapLastCommandTime = 0;
                             TargetMozogj = false;
                             TargetFrame = 0;
                             StarmapFleetModeVolt = false;
                             BackupStarmapZoom = 0;
                         }),
                         true);
} // namespace
