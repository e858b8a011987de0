// Stand-in for the space battles (screen 11); see the header.
#include "sources_base/placeholders/spacewar.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

void SpaceWar_Belep() { Placeholder_Record("SpaceWar_Belep"); }
void SpaceWar_Kilep() { Placeholder_Record("SpaceWar_Kilep"); }
void SpaceWar_Main() { Placeholder_Record("SpaceWar_Main"); }
void SpaceWar_MouseInit() { Placeholder_Record("SpaceWar_MouseInit"); }
void SpaceWar_MouseInit2() { Placeholder_Record("SpaceWar_MouseInit2"); }
void FRISSIT_SpaceWar2() { Placeholder_Record("FRISSIT_SpaceWar2"); }
void SpaceWar_Autoscroll() { Placeholder_Record("SpaceWar_Autoscroll"); }
void InitSpaceWarSpeech() { Placeholder_Record("InitSpaceWarSpeech"); }

int32_t acttick2;
int32_t beszedlasttick;

bool spacewarbanvanbarkacs = false;

namespace {
const bool newgame_registered = (Legacy_RegisterReset([] { spacewarbanvanbarkacs = false; }), true);
} // namespace

bool spacewareditormode;
bool kelltereptargyarnyek;

namespace {
const bool console_registered = (Legacy_RegisterReset([] {
                                     acttick2 = 0;
                                     beszedlasttick = 0;
                                     spacewareditormode = false;
                                     kelltereptargyarnyek = false;
                                 }),
                                 true);
} // namespace

bool SpaceWarOwnShipsSelected_Answer = false;
bool SpaceWarOwnShipsSelected() { return SpaceWarOwnShipsSelected_Answer; }
void spacewar_group_callback(bool, bool long_press, int group) {
    Placeholder_Record("spacewar_group_callback", group, long_press);
}

namespace {
const bool toolbar_registered = (Legacy_RegisterReset([] { SpaceWarOwnShipsSelected_Answer = false; }), true);
} // namespace
