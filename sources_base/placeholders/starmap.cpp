// Stand-in for the galaxy map and the strategic turn (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/particles.h"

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

int32_t AktFleet;
int32_t StarmapMode;
bool StarmapPlanetInfoMod;
bool StarmapFleetMode, StarmapFleetUnload, StarmapFleetObjLoaded, StarmapFleetCalculated;
bool StarmapTransferMode, StarmapTransferUnload, StarmapTransferObjLoaded, StarmapTransferCalculated;
int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
bool StarmapTransferValtozott, StarmapTransferValtozott2;
bool StarmapAktFlottaValtozott;
bool StarmapProductMode, StarmapPModeIn;
int32_t StarmapPDir, StarmapPFrame;
bool PrVanTank, PrVanShip, PrTankRemove, PrShipRemove;
float LastRotate, LastPitch, TargetRotate, TargetPitch;

const BolygoGyartasTipus pGyartas0 = {};
ParticleOwner StarmapParticles;
ParticleOwner StarmapWormHoleParticles;

void StarmapKiZoomol() { Placeholder_Record("StarmapKiZoomol"); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             AktFleet = 0;
                             StarmapMode = 0;
                             StarmapPlanetInfoMod = false;
                             StarmapFleetMode = StarmapFleetUnload = StarmapFleetObjLoaded = StarmapFleetCalculated = false;
                             StarmapTransferMode = StarmapTransferUnload = false;
                             StarmapTransferObjLoaded = StarmapTransferCalculated = false;
                             StarmapTransferFlotta1 = StarmapTransferFlotta2 = 0;
                             StarmapTransferValtozott = StarmapTransferValtozott2 = false;
                             StarmapAktFlottaValtozott = false;
                             StarmapProductMode = StarmapPModeIn = false;
                             StarmapPDir = StarmapPFrame = 0;
                             PrVanTank = PrVanShip = PrTankRemove = PrShipRemove = false;
                             LastRotate = LastPitch = TargetRotate = TargetPitch = 0.0f;
                             StarmapParticles.ZapAll();
                             StarmapWormHoleParticles.ZapAll();
                         }),
                         true);
} // namespace

bool StarmapTanksInfo = false;
int32_t starmaphovaleptovabb = 0, starmaphovaleptovabb2 = 0;

namespace {
const bool pass_on_registered = (Legacy_RegisterReset([] {
                                     StarmapTanksInfo = false;
                                     starmaphovaleptovabb = starmaphovaleptovabb2 = 0;
                                 }),
                                 true);
} // namespace
