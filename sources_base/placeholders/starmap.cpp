// Stand-in for the rest of the galaxy map (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/draw3d/particles.h"

ParticleOwner StarmapParticles;
ParticleOwner StarmapWormHoleParticles;

int32_t StarmapTransferEgyesMode = 0;
bool StarmapVoltInit = false;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapParticles.ZapAll();
    StarmapWormHoleParticles.ZapAll();
    StarmapTransferEgyesMode = 0;
    StarmapVoltInit = false;
}));
} // namespace
