// Stand-in for the colony screen and the planet economy (screen 3); see the header.
#include "sources_base/placeholders/colony.h"

#include "sources_base/at_start.h"
#include "sources_base/colony_elements.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/sound.h"


Hang Colony_Villamok[9];

namespace {
QTV_AT_START(Legacy_RegisterReset([] { HangTablaUres(Colony_Villamok, 9); }));
} // namespace

uint8_t ColonyMasodikUpdate3d = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { ColonyMasodikUpdate3d = 0; }));
} // namespace


Hang Colony_Hangok[58];
meshid tempepulet;
lightid Tlight;

void PlaceVillam(int slot) { Placeholder_Record("PlaceVillam", slot); }
void AddBuildingSpecEffect(EpuletTipus*, int slot) { Placeholder_Record("AddBuildingSpecEffect", slot); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    HangTablaUres(Colony_Hangok, 58);
    tempepulet = meshid();
    Tlight = lightid();
}));
} // namespace

bool Epitheto = false, InvalidBuildingPosition = false;
int32_t AktBGridX = 0, AktBGridY = 0, AktBGridXSarga = 0, AktBGridYSarga = 0;
int32_t selectedepulet = -1, MelyikTankFolottVanACursor = -1;
bool VanSelectedTank = false, TankView = false;
int GetNearestBuilding_Answer = 0;
int GetNearestBuilding(float x, float y) {
    Placeholder_Record("GetNearestBuilding", int(x), int(y));
    return GetNearestBuilding_Answer;
}
int32_t keretstartx = 0, keretstarty = 0;
void RefreshAllEpuletParticle() { Placeholder_Record("RefreshAllEpuletParticle"); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Epitheto = InvalidBuildingPosition = false;
    AktBGridX = AktBGridY = AktBGridXSarga = AktBGridYSarga = 0;
    selectedepulet = MelyikTankFolottVanACursor = -1;
    VanSelectedTank = TankView = false;
    GetNearestBuilding_Answer = 0;
    keretstartx = keretstarty = 0;
}));
} // namespace
