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

int LocateTankSuitablePosition_Refusals = 0;
int CheckLandingZone_Below = 0;
int32_t DrawHpStripe_Last[6];

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    LocateTankSuitablePosition_Refusals = 0;
    CheckLandingZone_Below = 0;
    std::fill(DrawHpStripe_Last, DrawHpStripe_Last + 6, 0);
}));
} // namespace

void EpuletFelepult(int slot, int planet) { Placeholder_Record("EpuletFelepult", slot, planet); }

bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h) {
    Placeholder_Record("LocatePos", x, y);
    if (x < 10 || y < 10 || x >= 190 || y >= 190) return false;
    const int hw = w / 2 + 1, hh = h / 2 + 1;
    const int L = x - hw, D = y - hh, R = 200 - hw - x, U = 200 - hh - y;
    const int rings = std::max({0, L, D, R, U});
    auto probe = [&](bool reach, int px, int py) {
        if (!reach || test(px, py, w, h)) return false;
        *outX = px;
        *outY = py;
        return true;
    };
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k <= r; ++k)
            if (probe(L >= r && D >= k, x - r, y - k) || probe(L >= r && U >= k, x - r, y + k) ||
                probe(R >= r && D >= k, x + r, y - k) || probe(R >= r && U >= k, x + r, y + k) ||
                probe(D >= r && L >= k, x - k, y - r) || probe(D >= r && R >= k, x + k, y - r) ||
                probe(U >= r && L >= k, x - k, y + r) || probe(U >= r && R >= k, x + k, y + r))
                return true;
    return false;
}

bool LocateTankSuitablePosition(int planet, int* x, int* y, int nearx, int neary) {
    Placeholder_Record("LocateTankSuitablePosition", planet, nearx);
    if (LocateTankSuitablePosition_Refusals > 0) {
        --LocateTankSuitablePosition_Refusals;
        return false;
    }
    *x = nearx == -1 ? 100 : nearx;
    *y = nearx == -1 ? 100 : neary;
    return true;
}

// --- The battlefield -----------------------------------------------------------------------------------------------


int WF::GetSelected(int from) const {
    for (int s = std::max(from, 0); s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_SELECTED)) return s;
    return WF_NONE;
}




void WF_Statistics::DrawStatistics() { Placeholder_Record("WF_Statistics::DrawStatistics"); }

// --- A unit --------------------------------------------------------------------------------------------------------

void WF_Tank::LoadMesh() { Placeholder_Record("WF_Tank::LoadMesh", planet, slot); }
bool WF_Tank::CheckLandingZone() const { return gridx < CheckLandingZone_Below; }

void WF_Hordozo::ArriveTransporter() { state = (state & ~0x5u) | 0x2u; }
void WF_Hordozo::DepartTransporter() { state = (state & ~0x3u) | 0x4u; }

void WF_Tank::Stop() {
    Placeholder_Record("WF_Tank::Stop", slot);
    if (tankflags & TF_RETREATED) return;
    searchcount = 0;
    goalradius = -1;
    target = WF_NONE;
    tankflags &= ~(TF_GRIDMOVE | TF_ATTACKMOVE | TF_TARGET | TF_DRIVING);
    destgridx = gridx;
    destgridy = gridy;
}

void WF_Tank::MoveG(int x, int y) {
    Placeholder_Record("WF_Tank::MoveG", x, y);
    if (tankflags & (TF_MINE | TF_TURRET | TF_RETREATED | TF_WAITING)) return;
    if (x < 0 || x > 199 || y < 0 || y > 199 || (transporter.state & 0x8)) return;
    x = std::clamp(x, 10, 190);
    y = std::clamp(y, 10, 190);
    if (x != destgridx || y != destgridy) {
        searchcount = 0;
        goalradius = -1;
    }
    destgridx = x;
    destgridy = y;
    target = WF_NONE;
    tankflags |= TF_GRIDMOVE;
    tankflags &= ~(TF_ATTACKMOVE | TF_TARGET);
}

void WF_Tank::AttackG(int x, int y) {
    Placeholder_Record("WF_Tank::AttackG", x, y);
    if (tankflags & (TF_MINE | TF_TURRET | TF_RETREATED | TF_WAITING)) return;
    waypoints.Empty();
    if (x != destgridx || y != destgridy) {
        searchcount = 0;
        goalradius = -1;
    }
    destgridx = x;
    destgridy = y;
    tankflags |= TF_ATTACKMOVE;
    tankflags &= ~TF_GRIDMOVE;
}

void WF_Tank::SetTarget(int t) {
    Placeholder_Record("WF_Tank::SetTarget", slot, t);
    if (t == slot || t == WF_NONE || (tankflags & (TF_RETREATED | TF_RETREATING))) return;
    if ((tankflags & TF_TURRET) && t == -building) return;
    if (t != target) {
        searchcount = 0;
        goalradius = -1;
        markersize = 300.0f;
        markerstep = -1;
        markerfade = 0;
    }
    target = t;
    tankflags |= TF_TARGET;
    if (t < 0 && planet >= 1 && planet <= 200 && Epuletek[planet] && -t <= HanyEpuletLefoglalva[planet]) {
        const BuildingTipus* b = BuildingOfType(Epuletek[planet][-t].eTipus);
        targetrange = firerange + float((b ? b->sizeX : 0) / 2);
    }
}

void WF_Tank::NoTarget() { tankflags &= ~(TF_TARGET | TF_ATTACKMOVE); }


// --- The landing zone's map ----------------------------------------------------------------------------------

void LandingZone::Generate() {
    Placeholder_Record("LandingZone::Generate", planet);
    if (!zonemap) zonemap = new uint8_t[200 * 200]();
    zonebuilt = 1;
}

// --- What the touch toolbar uses ---------------------------------------------------------------------------------

bool WF_IsOwnTankSelected_Answer = false;
bool WF_IsOwnTankSelected(int) { return WF_IsOwnTankSelected_Answer; }

namespace {
QTV_AT_START(Legacy_RegisterReset([] { WF_IsOwnTankSelected_Answer = false; }));
} // namespace

const char* TankToronyModelNev(int i) { return i == 0 ? "gepagyuv0.xvb" : nullptr; }

void DrawHpStripe(int hp, int maximum, int x, int y, int width, int alpha) {
    const int32_t args[6] = {hp, maximum, x, y, width, alpha};
    std::copy(args, args + 6, DrawHpStripe_Last);
    Placeholder_Record("DrawHpStripe", hp, maximum);
}
