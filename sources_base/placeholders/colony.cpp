// Stand-in for the colony screen and the planet economy (screen 3); see the header.
#include "sources_base/placeholders/colony.h"

#include "sources_base/at_start.h"
#include "sources_base/colony_elements.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

void Colony_Belep() { Placeholder_Record("Colony_Belep"); }
void Colony_Kilep() { Placeholder_Record("Colony_Kilep"); }
void Colony_Main() { Placeholder_Record("Colony_Main"); }
void Colony_MouseInit() { Placeholder_Record("Colony_MouseInit"); }
void Colony_MouseInit2() { Placeholder_Record("Colony_MouseInit2"); }
void FRISSIT_Colony() { Placeholder_Record("FRISSIT_Colony"); }
void FRISSIT_Colony2() { Placeholder_Record("FRISSIT_Colony2"); }
void Frissit2_Colony() { Placeholder_Record("Frissit2_Colony"); }
void Colony_Autoscroll() { Placeholder_Record("Colony_Autoscroll"); }

void Build3dBuilding(int slot, EpuletTipus*) { Placeholder_Record("Build3dBuilding", slot); }
void Remove3dBuilding(int slot, int type, float, float) { Placeholder_Record("Remove3dBuilding", slot, type); }

int32_t AktEpulet;
bool ColonyBuildMode, ColonyRemoveBuilding;
bool ColonySelectEpuletMode, ColonySelectTax, ColonySelectAutoBuild, ColonySelectPriority;
int32_t BolygoUtolsoKozeliFlotta[201];

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    AktEpulet = 0;
    ColonyBuildMode = ColonyRemoveBuilding = false;
    ColonySelectEpuletMode = ColonySelectTax = false;
    ColonySelectAutoBuild = ColonySelectPriority = false;
    for (int p = 0; p <= 200; ++p)
        BolygoUtolsoKozeliFlotta[p] = 0;
}));
} // namespace

bool ColonyPlanetInfoMod = false;
int32_t ColonyInfoMod = 0;
void ColonyKisInfo(int x, int y) { Placeholder_Record("ColonyKisInfo", x, y); }
float ColonyCounter = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ColonyPlanetInfoMod = false;
    ColonyInfoMod = 0;
    ColonyCounter = 0;
}));
} // namespace

int32_t KiMelyikBolygonVan[19];
int32_t AktEpuletTipus = 0;
int32_t ColonyBuildingPlace = 0;
int32_t NemSzabadEpiteni = 0;
bool CanModifyAktEpulet = false;

void NEWGAME_Colony() { Placeholder_Record("NEWGAME_Colony"); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (int e = 0; e <= 18; ++e)
        KiMelyikBolygonVan[e] = 0;
    AktEpuletTipus = ColonyBuildingPlace = NemSzabadEpiteni = 0;
    CanModifyAktEpulet = false;
}));
} // namespace

uint8_t ColonyMasodikUpdate3d = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { ColonyMasodikUpdate3d = 0; }));
} // namespace

XVBStruct* mainxvb1 = nullptr;
XVBStruct* mainxvb2 = nullptr;
XVBStruct* mainxvb3 = nullptr;

bool colony_start_build_Answer = false;
bool colony_start_build_button__enable_callback(int) { return colony_start_build_Answer; }
void colony_start_build(bool, bool, int) { Placeholder_Record("colony_start_build"); }
void colony_group_callback(bool, bool long_press, int group) {
    Placeholder_Record("colony_group_callback", group, long_press);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { colony_start_build_Answer = false; }));
} // namespace

ElementList Villamok;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { Villamok.RemoveAll(); }));
} // namespace

Epulet3dTipus* Epulet3d = nullptr;
int32_t LastHanyEpuletLefoglalva = 0;
meshid terep;
XVBStruct* tereppointer = nullptr;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    Epulet3d = nullptr;
    LastHanyEpuletLefoglalva = 0;
    terep = meshid();
    tereppointer = nullptr;
}));
} // namespace
