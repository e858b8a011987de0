// Stand-in for the space battles (screen 11); see the header.
#include "sources_base/placeholders/spacewar.h"

#include "sources_base/legacy_codes.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/qtvmain.h"
#include "sources_base/placeholders/call_log.h"

#include <cmath>

void SpaceWar_MouseInit() { Placeholder_Record("SpaceWar_MouseInit"); }
void SpaceWar_MouseInit2() { Placeholder_Record("SpaceWar_MouseInit2"); }
void SpaceWar_Autoscroll() { Placeholder_Record("SpaceWar_Autoscroll"); }
void SpaceWar_Move(float dx, float dy) {
    Placeholder_Record("SpaceWar_Move", int64_t(std::lround(dx * 100)), int64_t(std::lround(dy * 100)));
}

void SpwC::main() { Placeholder_Record("SpwC::main", this - spw); }
void SpwC::screenfrissites() { Placeholder_Record("SpwC::screenfrissites", this - spw); }
void SpwC::kisinfokiir(int a, int b, int) { Placeholder_Record("SpwC::kisinfokiir", a, b); }
void SpwC::nagyinfokiir(int a, int b) { Placeholder_Record("SpwC::nagyinfokiir", a, b); }
void SpwC::initgfx() {
    Placeholder_Record("SpwC::initgfx", this - spw);
    latszik = true;
}
void SpwC::unloadgfx() {
    Placeholder_Record("SpwC::unloadgfx", this - spw);
    latszik = false;
}
void SpwC::initeditor() { Placeholder_Record("SpwC::initeditor", this - spw); }
void SpwC::Starmapvisszaallit() {
    Placeholder_Record("SpwC::Starmapvisszaallit", this - spw);
    exitFlight = true;
    AktKep = SCREEN_SPACE_BATTLE;
    Atlepes = Belep = false;
}
void SpwC::SpaceWarFrissit2() { Placeholder_Record("SpwC::SpaceWarFrissit2", this - spw); }

bool spacewareditormode;
bool kelltereptargyarnyek;

namespace {
const bool console_registered = (Legacy_RegisterReset([] {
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

float spacewarelfade = 0;

namespace {
const bool galaxy_registered = (Legacy_RegisterReset([] { spacewarelfade = 0; }), true);
} // namespace
