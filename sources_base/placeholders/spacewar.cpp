// Stand-in for the space battles (screen 11); see the header.
#include "sources_base/placeholders/spacewar.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

void SpaceWar_Belep() { Placeholder_Record("SpaceWar_Belep"); }
void SpaceWar_Kilep() { Placeholder_Record("SpaceWar_Kilep"); }
void SpaceWar_Main() { Placeholder_Record("SpaceWar_Main"); }
void SpaceWar_MouseInit() { Placeholder_Record("SpaceWar_MouseInit"); }
void SpaceWar_MouseInit2() { Placeholder_Record("SpaceWar_MouseInit2"); }
void FRISSIT_SpaceWar() { Placeholder_Record("FRISSIT_SpaceWar"); }
void FRISSIT_SpaceWar2() { Placeholder_Record("FRISSIT_SpaceWar2"); }
void SpaceWar_Autoscroll() { Placeholder_Record("SpaceWar_Autoscroll"); }
void InitSpaceWarSpeech() { Placeholder_Record("InitSpaceWarSpeech"); }

std::vector<SpwCMoveship> SpwC_moveshipLog;
int32_t acttick2;
int32_t beszedlasttick;

void SpwC::moveship(float x, float y, float z, int ship) {
    SpwC_moveshipLog.push_back({int(this - spw), x, y, z, ship});
    Placeholder_Record("SpwC::moveship", ship);
}
void SpwC::attack(int ship, int target) { Placeholder_Record("SpwC::attack", ship, target); }
void SpwC::kijelolesleszedurhajo(urhajotipus* ship) {
    Placeholder_Record("SpwC::kijelolesleszedurhajo", ship ? ship->index : -1);
}
void SpwC::kijelolesleszed(bool keep) {
    Placeholder_Record("SpwC::kijelolesleszed", keep);
    for (int i = 0; i < shipSlots(); ++i) urhajok[i].kijelolt = false;
    for (int i = 0; bolygoFegyverek && i < bolygoFegyverDarab; ++i) bolygoFegyverek[i].kijelolt = false;
    kijeloltDarab = kijeloltHajoDarab = kijeloltAgyuDarab = sajatKijelolt = 0;
    kijeloltHajo = -1;
    kijeloltFajta = 0;
}

void SpwC::initgombsugar() { Placeholder_Record("SpwC::initgombsugar", this - spw); }
void SpwC::SpaceWarBolygo() { Placeholder_Record("SpwC::SpaceWarBolygo", this - spw); }
void SpwC::SpaceWarLovedekek() { Placeholder_Record("SpwC::SpaceWarLovedekek", this - spw); }
void SpwC::SpaceWarSpecialpodfrissit() { Placeholder_Record("SpwC::SpaceWarSpecialpodfrissit", this - spw); }
void SpwC::SpaceVadaszok() { Placeholder_Record("SpwC::SpaceVadaszok", this - spw); }
void SpwC::SpaceWarHajok() { Placeholder_Record("SpwC::SpaceWarHajok", this - spw); }
void SpwC::urhajomeghalas() { Placeholder_Record("SpwC::urhajomeghalas", this - spw); }
void SpwC::vadaszmeghalas() { Placeholder_Record("SpwC::vadaszmeghalas", this - spw); }
void SpwC::Particlefrissites() { Placeholder_Record("SpwC::Particlefrissites", this - spw); }
void SpwC::frissit2() { Placeholder_Record("SpwC::frissit2", this - spw); }
void SpwC::nextwaypoint(int ship) { Placeholder_Record("SpwC::nextwaypoint", ship); }

bool spacewarbanvanbarkacs = false;

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { spacewarbanvanbarkacs = false; }), true);
} // namespace

bool spacewareditormode;
bool kelltereptargyarnyek;

namespace {
const bool console_registered = (Legacy_RegisterReset([] {
                                     SpwC_moveshipLog.clear();
                                     acttick2 = 0;
                                     beszedlasttick = 0;
                                     spacewareditormode = false;
                                     kelltereptargyarnyek = false;
                                 }),
                                 true);
} // namespace
