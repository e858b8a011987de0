// Stand-in for the galaxy map and the strategic turn (screen 2); see the header.
#include "sources_base/placeholders/starmap.h"

#include "sources_base/inter_records.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/particles.h"

void Starmap_Belep() { Placeholder_Record("Starmap_Belep"); }
void Starmap_Kilep() { Placeholder_Record("Starmap_Kilep"); }
void Starmap_Main() { Placeholder_Record("Starmap_Main"); }
void Starmap_MouseInit() { Placeholder_Record("Starmap_MouseInit"); }
void Starmap_MouseInit2() { Placeholder_Record("Starmap_MouseInit2"); }
void FRISSIT_Starmap2() { Placeholder_Record("FRISSIT_Starmap2"); }
void FRISSIT_Starmap3() { Placeholder_Record("FRISSIT_Starmap3"); }
void Starmap_Autoscroll() { Placeholder_Record("Starmap_Autoscroll"); }
void StarmapKeyboardDoModifies() { Placeholder_Record("StarmapKeyboardDoModifies"); }
void StarmapInitSpeech() { Placeholder_Record("StarmapInitSpeech"); }

int32_t* StarmapTransferDarab[2] = {nullptr, nullptr};

int32_t AktFleet;
int32_t StarmapMode;
bool StarmapPlanetInfoMod;
int32_t StarmapTransferFlotta1, StarmapTransferFlotta2;
bool StarmapTransferValtozott, StarmapTransferValtozott2;
bool StarmapAktFlottaValtozott;
float LastRotate, LastPitch, TargetRotate, TargetPitch;

ParticleOwner StarmapParticles;
ParticleOwner StarmapWormHoleParticles;

void StarmapKiZoomol() { Placeholder_Record("StarmapKiZoomol"); }

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             AktFleet = 0;
                             StarmapMode = 0;
                             StarmapPlanetInfoMod = false;
                             StarmapTransferFlotta1 = StarmapTransferFlotta2 = 0;
                             StarmapTransferValtozott = StarmapTransferValtozott2 = false;
                             StarmapAktFlottaValtozott = false;
                             LastRotate = LastPitch = TargetRotate = TargetPitch = 0.0f;
                             StarmapParticles.ZapAll();
                             StarmapWormHoleParticles.ZapAll();
                         }),
                         true);
} // namespace

int32_t starmaphovaleptovabb = 0, starmaphovaleptovabb2 = 0;
int32_t AktRopIkon2 = 0;
bool StarmapRopIkonMod = false;

namespace {
const bool pass_on_registered = (Legacy_RegisterReset([] {
                                     starmaphovaleptovabb = starmaphovaleptovabb2 = 0;
                                     AktRopIkon2 = 0;
                                     StarmapRopIkonMod = false;
                                 }),
                                 true);
} // namespace

#include "sources_base/inter.h"

int32_t HangLejatszasKell = 0;
int32_t StarmapTransferEgyesMode = 0;
bool StarmapVoltInit = false;
float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
float TargetXStart, TargetYStart, TargetZoom;

void StarmapSetSideView() { Placeholder_Record("StarmapSetSideView"); }

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] {
                                     HangLejatszasKell = 0;
                                     StarmapTransferEgyesMode = 0;
                                     StarmapVoltInit = false;
                                     StarmapXStart = StarmapYStart = StarmapZoom = StarmapPitch = StarmapRotate = 0;
                                     TargetXStart = TargetYStart = TargetZoom = 0;
                                 }),
                                 true);
} // namespace

// --- What the console and the keyboard use --------------------------------------------------------------------

void StarmapKozepreAllit(float x, float y) { Placeholder_Record("StarmapKozepreAllit", int64_t(x), int64_t(y)); }

// --- What the galaxy network commands use ------------------------------------------------------------------------

int32_t StarmapTransferOnElkuldve;
bool StarmapKolonizaloElkuldve, StarmapSatelliteElkuldve;
int32_t StarmapVillogasMode;

namespace {
const bool commands_registered = (Legacy_RegisterReset([] {
                                      StarmapTransferOnElkuldve = 0;
                                      StarmapKolonizaloElkuldve = StarmapSatelliteElkuldve = false;
                                      StarmapVillogasMode = 0;
                                  }),
                                  true);
} // namespace

// --- What the strategic tick uses --------------------------------------------------------------------------------

void StarmapRegroupStarGlows() { Placeholder_Record("StarmapRegroupStarGlows"); }

bool StarmapSelectTax, StarmapSelectAutoBuild, StarmapSelectPriority, StarmapSelectRemoveSpaceBase;
bool StarmapSelectPlanet, StarmapSelectDeleteMode, SelectDestinationMode;

void StarmapGfx2D_1() { Placeholder_Record("StarmapGfx2D_1"); }
void StarmapGfx2D_2() { Placeholder_Record("StarmapGfx2D_2"); }
void StarmapGfx2D_3() { Placeholder_Record("StarmapGfx2D_3"); }
void StarmapGfx2D_4() { Placeholder_Record("StarmapGfx2D_4"); }

bool KellSelect = false;
bool KilepesElott3 = false;

namespace {
const bool scene_registered = (Legacy_RegisterReset([] {
                                   KellSelect = false;
                                   KilepesElott3 = false;
                               }), true);
} // namespace
