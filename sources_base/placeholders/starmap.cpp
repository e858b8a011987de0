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

void AddSzoveg(const char* text, int colour) {
    AddSzoveg_Log.push_back({text ? text : "", colour});
    Placeholder_Record("AddSzoveg", colour);
}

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
int32_t AktRopIkon2 = 0;
bool StarmapRopIkonMod = false;

namespace {
const bool pass_on_registered = (Legacy_RegisterReset([] {
                                     StarmapTanksInfo = false;
                                     starmaphovaleptovabb = starmaphovaleptovabb2 = 0;
                                     AktRopIkon2 = 0;
                                     StarmapRopIkonMod = false;
                                 }),
                                 true);
} // namespace

#include "sources_base/inter.h"

CString Szovegek[8];
int32_t SzovegSzin[8];
int32_t HangLejatszasKell = 0;
bool voltmargeneralva = false;
int32_t StarmapTransferEgyesMode = 0;
int32_t StarmapPlanetKering = 0;
bool StarmapVoltInit = false;
float StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate;
float TargetXStart, TargetYStart, TargetZoom;

void StarmapSetSideView() { Placeholder_Record("StarmapSetSideView"); }
void Generate_Stars() { Placeholder_Record("Generate_Stars"); }

void Generate_Planet(int planet, int empire, int race, bool, bool, int, int) {
    Placeholder_Record("Generate_Planet", planet, empire);
    if (planet < 1 || planet > 200) return;
    Bolygok[planet].pTulaj = uint8_t(empire);
    Bolygok[planet].pFaj = uint8_t(race);
}

int AddPlanet(int empire) {
    Placeholder_Record("AddPlanet", empire);
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        if (Bolygok[p].pTulaj == 0) {
            Generate_Planet(p, empire, empire >= 0 && empire <= 18 ? PlayerFaj[empire] : 0, true, false, 0, 0);
            return p;
        }
    return 0;
}

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] {
                                     for (CString& line : Szovegek) line = "";
                                     for (int32_t& colour : SzovegSzin) colour = 0;
                                     HangLejatszasKell = 0;
                                     voltmargeneralva = false;
                                     StarmapTransferEgyesMode = StarmapPlanetKering = 0;
                                     StarmapVoltInit = false;
                                     StarmapXStart = StarmapYStart = StarmapZoom = StarmapPitch = StarmapRotate = 0;
                                     TargetXStart = TargetYStart = TargetZoom = 0;
                                 }),
                                 true);
} // namespace

// --- What the console and the keyboard use --------------------------------------------------------------------

std::vector<AddSzovegRecord> AddSzoveg_Log;
void StarmapKozepreAllit(float x, float y) { Placeholder_Record("StarmapKozepreAllit", int64_t(x), int64_t(y)); }
void Generate_StarNames() { Placeholder_Record("Generate_StarNames"); }
void StarData_Init(int planet, int keep) { Placeholder_Record("StarData_Init", planet, keep); }
const int32_t TermelesSzazalekModosito[6] = {0, 50, 75, 100, 150, 200};

namespace {
const bool console_registered = (Legacy_RegisterReset([] { AddSzoveg_Log.clear(); }), true);
} // namespace

