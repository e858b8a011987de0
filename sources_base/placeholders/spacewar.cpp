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

void SpwC::EndSpaceWar() { Placeholder_Record("SpwC::EndSpaceWar"); }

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

SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
int32_t SpWarHanyFlotta;
int32_t spKozeliBolygo;
uint8_t spFoldiharcElottiUrharc;
int SpaceWar_NewBattle_Answer = 0;

int SpaceWar_NewBattle() {
    Placeholder_Record("SpaceWar_NewBattle", SpWarHanyFlotta, spFlottak[1].flotta);
    return SpaceWar_NewBattle_Answer;
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             for (SpFlottaTipus& s : spFlottak) s = {};
                             SpWarHanyFlotta = 0;
                             spKozeliBolygo = 0;
                             spFoldiharcElottiUrharc = 0;
                             SpaceWar_NewBattle_Answer = 0;
                         }),
                         true);
} // namespace

bool spacewarbanvanbarkacs = false;

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { spacewarbanvanbarkacs = false; }), true);
} // namespace

bool spacewareditormode;
int32_t AktSpaceWar;
bool kelltereptargyarnyek;
bool asteroidak;
bool SpwC_felallas_Answer = true;
std::vector<std::string> SpwC_felallasLog;

bool SpwC::loadfelallas(const char* name) {
    SpwC_felallasLog.emplace_back(name ? name : "");
    Placeholder_Record("SpwC::loadfelallas", this - spw);
    return SpwC_felallas_Answer;
}
bool SpwC::savefelallas(const char* name) {
    SpwC_felallasLog.emplace_back(name ? name : "");
    Placeholder_Record("SpwC::savefelallas", this - spw);
    return SpwC_felallas_Answer;
}

namespace {
const bool console_registered = (Legacy_RegisterReset([] {
                                     SpwC_moveshipLog.clear();
                                     acttick2 = 0;
                                     beszedlasttick = 0;
                                     spacewareditormode = false;
                                     AktSpaceWar = 0;
                                     kelltereptargyarnyek = false;
                                     asteroidak = false;
                                     SpwC_felallas_Answer = true;
                                     SpwC_felallasLog.clear();
                                 }),
                                 true);
} // namespace
