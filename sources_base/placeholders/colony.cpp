// Stand-in for the colony screen and the planet economy (screen 3); see the header.
#include "sources_base/placeholders/colony.h"

#include "sources_base/at_start.h"
#include "sources_base/colony_elements.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/sound.h"

void Colony_Main() { Placeholder_Record("Colony_Main"); }
void Colony_MouseInit() { Placeholder_Record("Colony_MouseInit"); }
void Colony_MouseInit2() { Placeholder_Record("Colony_MouseInit2"); }
void Colony_Autoscroll() { Placeholder_Record("Colony_Autoscroll"); }

Hang Colony_Villamok[9];

namespace {
QTV_AT_START(Legacy_RegisterReset([] { HangTablaUres(Colony_Villamok, 9); }));
} // namespace

void ColonyKisInfo(int x, int y) { Placeholder_Record("ColonyKisInfo", x, y); }

uint8_t ColonyMasodikUpdate3d = 0;

namespace {
QTV_AT_START(Legacy_RegisterReset([] { ColonyMasodikUpdate3d = 0; }));
} // namespace


bool colony_start_build_Answer = false;
bool colony_start_build_button__enable_callback(int) { return colony_start_build_Answer; }
void colony_start_build(bool, bool, int) { Placeholder_Record("colony_start_build"); }
void colony_group_callback(bool, bool long_press, int group) {
    Placeholder_Record("colony_group_callback", group, long_press);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { colony_start_build_Answer = false; }));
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

