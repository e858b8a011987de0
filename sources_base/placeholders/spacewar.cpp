// Stand-in for the space battles (screen 11); see the header.
#include "sources_base/placeholders/spacewar.h"

#include "sources_base/legacy_codes.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/qtvmain.h"
#include "sources_base/placeholders/call_log.h"

#include <cmath>


void SpwC::main() { Placeholder_Record("SpwC::main", this - spw); }
void SpwC::kisinfokiir(int a, int b, int) { Placeholder_Record("SpwC::kisinfokiir", a, b); }
void SpwC::nagyinfokiir(int a, int b) { Placeholder_Record("SpwC::nagyinfokiir", a, b); }
// The selection helpers and clicks of the battle screen: recorded.
bool SpwC::kijelolescenter(PONTTYPE* pivot, float* distance) {
    Placeholder_Record("SpwC::kijelolescenter", this - spw);
    if (pivot) *pivot = targetPivot;
    if (distance) *distance = targetDistance;
    return false;
}
void SpwC::infomodeonoff() { Placeholder_Record("SpwC::infomodeonoff", this - spw); }
void SpwC::nagyinfofader(float) {}
void SpwC::rescalescene(float size) { Placeholder_Record("SpwC::rescalescene", this - spw, int64_t(size)); }
void SpwC::csapat(int n) { Placeholder_Record("SpwC::csapat", this - spw, n); }
void SpwC::csapatkijelol(int n) { Placeholder_Record("SpwC::csapatkijelol", this - spw, n); }
void SpwC::JobbClick() { Placeholder_Record("SpwC::JobbClick", this - spw); }
void SpwC::BalClick() { Placeholder_Record("SpwC::BalClick", this - spw); }
void SpwC::SpaceWarMouseMove() {}
void SpwC::magassagbeallitas() {
    Placeholder_Record("SpwC::magassagbeallitas", this - spw);
    heightMode = true;
}
void SpwC::initeditor() { Placeholder_Record("SpwC::initeditor", this - spw); }
void SpwC::Starmapvisszaallit() {
    Placeholder_Record("SpwC::Starmapvisszaallit", this - spw);
    exitFlight = true;
    AktKep = SCREEN_SPACE_BATTLE;
    Atlepes = Belep = false;
}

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

namespace {
const bool toolbar_registered = (Legacy_RegisterReset([] { SpaceWarOwnShipsSelected_Answer = false; }), true);
} // namespace
