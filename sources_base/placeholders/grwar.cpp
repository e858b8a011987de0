// Stand-in for the later parts of the ground battle; see the header.
#include "sources_base/placeholders/grwar.h"

#include "sources_base/at_start.h"
#include "sources_base/colony3d.h"
#include "sources_base/inter.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/utkeresg.h"

#include <algorithm>
#include <cmath>

void GenerateSpecFXRandoms() { Placeholder_Record("GenerateSpecFXRandoms"); }

int32_t DrawHpStripe_Last[6];

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    std::fill(DrawHpStripe_Last, DrawHpStripe_Last + 6, 0);
}));
} // namespace


// --- The battlefield -----------------------------------------------------------------------------------------------

void WF_Statistics::DrawStatistics() { Placeholder_Record("WF_Statistics::DrawStatistics"); }

// --- A unit --------------------------------------------------------------------------------------------------------

void WF_Tank::LoadMesh() { Placeholder_Record("WF_Tank::LoadMesh", planet, slot); }


const char* TankToronyModelNev(int i) { return i == 0 ? "gepagyuv0.xvb" : nullptr; }

void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha) {
    const int32_t args[6] = {hp, maximum, x, y, width, alpha};
    std::copy(args, args + 6, DrawHpStripe_Last);
    Placeholder_Record("DrawHpStripe", hp, maximum);
}
