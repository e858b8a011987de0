// Stand-in for the rest of the galaxy map (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/at_start.h"
#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/particles.h"


int32_t* StarmapTransferDarab[2] = {nullptr, nullptr};

int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
bool StarmapTransferValtozott, StarmapTransferValtozott2;
bool StarmapAktFlottaValtozott;

ParticleOwner StarmapParticles;
ParticleOwner StarmapWormHoleParticles;

int32_t StarmapTransferEgyesMode = 0;
bool StarmapVoltInit = false;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapTransferFlotta1 = StarmapTransferFlotta2 = 0;
    StarmapTransferValtozott = StarmapTransferValtozott2 = false;
    StarmapAktFlottaValtozott = false;
    StarmapParticles.ZapAll();
    StarmapWormHoleParticles.ZapAll();
    StarmapTransferEgyesMode = 0;
    StarmapVoltInit = false;
    StarmapProductSelectTerulet = StarmapProductSelectHely = 0;
}));
} // namespace

void StarmapRegroupStarGlows() { Placeholder_Record("StarmapRegroupStarGlows"); }

int32_t StarmapProductSelectTerulet = 0, StarmapProductSelectHely = 0;

void StarmapProductionInput() { Placeholder_Record("StarmapProductionInput"); }
void StarmapProductionClose() { Placeholder_Record("StarmapProductionClose"); }
void StarmapProductionToggle() { Placeholder_Record("StarmapProductionToggle"); }
void StarmapPlanetSettingsInput() { Placeholder_Record("StarmapPlanetSettingsInput"); }
void StarmapListInput() { Placeholder_Record("StarmapListInput"); }
void StarmapTransferAction() { Placeholder_Record("StarmapTransferAction"); }
void StarmapFleetTransferOpen() { Placeholder_Record("StarmapFleetTransferOpen"); }
void StarmapTanksInfoOpen() { Placeholder_Record("StarmapTanksInfoOpen"); }
void StarmapFleetListOpen() { Placeholder_Record("StarmapFleetListOpen"); }
void StarmapSplitRequest() { Placeholder_Record("StarmapSplitRequest"); }
