// Stand-in for the rest of the galaxy map (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/at_start.h"
#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/particles.h"

void FRISSIT_Starmap2() { Placeholder_Record("FRISSIT_Starmap2"); }
void FRISSIT_Starmap3() { Placeholder_Record("FRISSIT_Starmap3"); }
void Starmap_Autoscroll() { Placeholder_Record("Starmap_Autoscroll"); }
void StarmapKeyboardDoModifies() { Placeholder_Record("StarmapKeyboardDoModifies"); }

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
}));
} // namespace

void StarmapSetSideView() { Placeholder_Record("StarmapSetSideView"); }

void StarmapKozepreAllit(float x, float y) { Placeholder_Record("StarmapKozepreAllit", int64_t(x), int64_t(y)); }

void StarmapRegroupStarGlows() { Placeholder_Record("StarmapRegroupStarGlows"); }

void StarmapGfx2D_1() { Placeholder_Record("StarmapGfx2D_1"); }
void StarmapGfx2D_2() { Placeholder_Record("StarmapGfx2D_2"); }
void StarmapGfx2D_3() { Placeholder_Record("StarmapGfx2D_3"); }
void StarmapGfx2D_4() { Placeholder_Record("StarmapGfx2D_4"); }

void StarmapCameraInput() { Placeholder_Record("StarmapCameraInput"); }
void StarmapPlanetInfoBe() { Placeholder_Record("StarmapPlanetInfoBe"); }
void StarmapPlanetInfoKi() { Placeholder_Record("StarmapPlanetInfoKi"); }
void StarmapBeZoomol(float x, float y, float) { Placeholder_Record("StarmapBeZoomol", int64_t(x), int64_t(y)); }
void StarmapProductionInput() { Placeholder_Record("StarmapProductionInput"); }
void StarmapProductionClose() { Placeholder_Record("StarmapProductionClose"); }
void StarmapProductionToggle() { Placeholder_Record("StarmapProductionToggle"); }
void StarmapProductPlanetChange() { Placeholder_Record("StarmapProductPlanetChange"); }
void StarmapPlanetSettingsInput() { Placeholder_Record("StarmapPlanetSettingsInput"); }
void StarmapListInput() { Placeholder_Record("StarmapListInput"); }
void StarmapTransferAction() { Placeholder_Record("StarmapTransferAction"); }
void StarmapFleetTransferOpen() { Placeholder_Record("StarmapFleetTransferOpen"); }
void StarmapTanksInfoOpen() { Placeholder_Record("StarmapTanksInfoOpen"); }
void StarmapFleetListOpen() { Placeholder_Record("StarmapFleetListOpen"); }
void StarmapSplitRequest() { Placeholder_Record("StarmapSplitRequest"); }
