// Landing zones and the placement of units, rules: each planet's ring map of distances to its buildings, the
// square-ring search for the nearest usable cell, the free cell for a unit, the player's setting down and taking back
// of units waiting in their transporters, and the transporters' state changes. The zone's outline is drawn by
// grwar_draw.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"

#include <algorithm>
#include <cstring>

namespace {

// Decides where units may stand and sets them down or takes them back. LandingZone::Generate fills
// a planet's ring map on first need, and GetNearestLandingZone hands that map to LocatePos through
// place_chosen_zone, because the test callback has no room for a context.
// LocateTankSuitablePosition runs the same search on the shared allocation grid, which it lays out
// again at each call. PlaceTank must pass both searches, PlaceAllTanks only the second, and both
// finish in place_set_down.
constexpr int PLACE_CELLS = 200 * 200;

// The zone whose ring map CheckLandingZonePos reads: the last one GetNearestLandingZone chose.
const LandingZone* place_chosen_zone = nullptr;

// After a reset no zone is chosen, and CheckLandingZonePos refuses every cell until
// GetNearestLandingZone runs again.
QTV_AT_START(Legacy_RegisterReset([] { place_chosen_zone = nullptr; }));

bool place_on_grid(int x, int y) { return x >= 0 && x < 200 && y >= 0 && y < 200; }

// Calls f(building record, its type) for every standing building of the planet whose position lies on the grid (a
// damaged record elsewhere is left out).
template <typename F>
void place_buildings(int planet, F f) {
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        // The range is tested before conversion to whole cells: -0.5 is refused here, though int
        // would turn it into 0.
        if (b && e.ex >= 0 && e.ex < 200 && e.ey >= 0 && e.ey < 200) f(e, *b);
    }
}

// Sets the unit down: it is on the field at once and its transporter descends to deliver it.
void place_set_down(WF_Tank& t) {
    t.tankflags &= ~TF_UNPLACED;
    t.transporter.ArriveTransporter();
    // A state of 0x21 becomes 0x22 on arrival and 0x1A here. Bit 0x1 is gone afterwards, so the
    // placing methods do not pick the unit again.
    t.transporter.state = (t.transporter.state | 0x18u) & ~0x20u;
    t.tankflags &= ~TF_WAITING;
}

} // namespace

// --- The ring map ----------------------------------------------------------------------------------------------------

void LandingZone::Generate() {
    // The map is allocated once; a later call clears and refills the same memory.
    if (!zonemap) zonemap = new uint8_t[PLACE_CELLS];
    std::memset(zonemap, 0, PLACE_CELLS);
    zonebuilt = 1;
    place_buildings(planet, [this](const EpuletTipus& e, const BuildingTipus& b) {
        const int bx = int(e.ex), by = int(e.ey);
        // Ring 1 reaches 11 cells beyond the footprint, and each further ring is 2 narrower, so
        // ring 12 is the footprint itself. A size of 3 runs from 25 down to 3.
        int A = b.sizeX + 22, B = b.sizeY + 22;
        for (int m = 1; m <= 12; ++m, A -= 2, B -= 2)
            for (int x = bx - A / 2; x <= bx + A / 2 + A % 2 - 1; ++x)
                for (int y = by - B / 2 - B % 2; y <= by + B / 2 - 1; ++y) {
                    // Rows are stored one down, so cell (10, 20) goes to 200 * 19 + 10 = 3810.
                    // Where buildings overlap, the higher ring stays.
                    const int i = 200 * (y - 1) + x;
                    if (i >= 0 && i < PLACE_CELLS && zonemap[i] < m) zonemap[i] = uint8_t(m);
                }
    });
}

bool WF_Tank::CheckLandingZone() const {
    if (planet < 1 || planet > 200) return false;
    LandingZone& zone = LandingZones[planet - 1];
    if (!zone.zonebuilt) zone.Generate();
    // The ring map's rows are stored one row down: on the grid's first row the index would fall before the map.
    const int i = 200 * (gridy - 1) + gridx;
    // Zero means that no building's ring covers the cell. The bounds are tested before the map is
    // read.
    return place_on_grid(gridx, gridy) && i >= 0 && zone.zonemap[i] == 0;
}

bool CheckLandingZonePos(int x, int y, int, int) {
    // True means refused, as LocatePos expects of its tests; this is the opposite sense to
    // CheckLandingZone.
    if (!place_chosen_zone || !place_chosen_zone->zonemap || !place_on_grid(x, y)) return true;
    return place_chosen_zone->zonemap[200 * y + x] != 0;
}

bool WF_Tank::GetNearestLandingZone(int* x, int* y) const {
    *x = *y = -1;
    if (planet < 1 || planet > 200) return false;
    LandingZone& zone = LandingZones[planet - 1];
    if (!zone.zonebuilt) zone.Generate();
    place_chosen_zone = &zone;
    // LocatePos leaves its outputs alone on failure and refuses a start cell outside 10 to 189.
    if (LocatePos(CheckLandingZonePos, gridx, gridy, x, y, 1, 1)) return true;
    LEGACY_REPORT("talalthelyet", "grwar");
    *x = *y = -1;
    return false;
}

// --- Searches --------------------------------------------------------------------------------------------------------

bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h) {
    if (x < 10 || y < 10 || x >= 190 || y >= 190) return false;
    const int hw = w / 2 + 1, hh = h / 2 + 1;
    // How far the search may go on each side. For x 50 and width 1, hw is 1, L is 49 and R is 149.
    const int L = x - hw, D = y - hh, R = 200 - hw - x, U = 200 - hh - y;
    const int rings = std::max({0, L, D, R, U});
    // The reach is checked before the test runs, so the callback sees no cell beyond the margins.
    // A test that returns true means the cell is taken.
    auto probe = [&](bool reach, int px, int py) {
        if (!reach || test(px, py, w, h)) return false;
        *outX = px;
        *outY = py;
        return true;
    };
    // Square rings around the start, the start cell itself being ring 0. Within a ring the probes
    // move from the axes to the corners: for r 2 and m 1 they are (±2, ±1) and (±1, ±2). This
    // order settles which of several free cells wins.
    for (int r = 0; r < rings; ++r)
        for (int m = 0; m <= r; ++m)
            if (probe(L >= r && D >= m, x - r, y - m) || probe(L >= r && U >= m, x - r, y + m) ||
                probe(R >= r && D >= m, x + r, y - m) || probe(R >= r && U >= m, x + r, y + m) ||
                probe(D >= r && L >= m, x - m, y - r) || probe(D >= r && R >= m, x + m, y - r) ||
                probe(U >= r && L >= m, x - m, y + r) || probe(U >= r && R >= m, x + m, y + r))
                return true;
    return false;
}

bool LocateTankSuitablePosition(int planet, int* x, int* y, int nearx, int neary) {
    if (planet < 1 || planet > 200) return false;
    const int terep = Bolygok[planet].pMap;
    // The grid is built in order: terrain, then buildings, then units. It is done again on each
    // call because units set down in between change what is free.
    Decode2LargeMap(terep, DecodedAlloc, nearx != -1, planet);
    int sumX = 0, sumY = 0, count = 0;
    place_buildings(planet, [&](const EpuletTipus& e, const BuildingTipus& b) {
        DecodedAllocate(int(e.ex), int(e.ey), b.sizeX, b.sizeY, true);
        // The sum is cut to a whole number at each step: positions 10.5 and 11.5 add up to 21, and
        // their average becomes 10.
        sumX = int(float(sumX) + e.ex);
        sumY = int(float(sumY) + e.ey);
        ++count;
    });
    const WF& field = Warfare[planet - 1];
    for (int s = 0; s < field.hanytank; ++s)
        if (field.TankUsed(s)) {
            const WF_Tank& t = *field.Tanks[size_t(s)];
            DecodedAllocate(t.gridx, t.gridy, 3, 3, false);
        }
    int cx = 100, cy = 100;
    // A nearx of -1 means no wish. The search then starts at the average building position,
    // failing that at the terrain's default, and failing that at (100, 100).
    if (nearx != -1) {
        cx = nearx;
        cy = neary;
    } else if (count) {
        cx = sumX / count;
        cy = sumY / count;
    } else if (terep >= 0 && terep < hanyterep) {
        cx = Terepek[terep].defaultX;
        cy = Terepek[terep].defaultY;
    }
    return LocatePos(DecodedCheckAllocation, cx, cy, x, y, 1, 1);
}

// --- Placement -------------------------------------------------------------------------------------------------------

int WF::GetFirstUnPlacedTank(int side) const {
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && (t->tankflags & TF_WAITING) && (side == -1 || t->side == side)) return s;
    return -1;
}

int WF::CheckPlacing(int side) const { return GetFirstUnPlacedTank(side) == -1 ? 1 : 0; }

int WF::UsedPosition(int x, int y, int side) const {
    // Gives the slot of an own unit, -2 for another side's unit and -1 for a free cell. Units
    // still waiting are passed over.
    for (int s = 0; s < hanytank; ++s)
        if (const WF_Tank* t = Unit(s); t && !(t->tankflags & TF_WAITING) && t->gridx == x && t->gridy == y)
            return t->side == side ? s : -2;
    return -1;
}

void WF::PlaceTank(int x, int y, int side) {
    WF_Tank* t = nullptr;
    for (int s = 0; s < hanytank && !t; ++s)
        if (WF_Tank* c = Unit(s); c && c->side == side && (c->tankflags & TF_WAITING) && (c->transporter.state & 0x1))
            t = c;
    if (!t) return;
    int fx, fy;
    // Only the exact cell asked for will do; a free neighbour found by the search is a refusal.
    if (!LocateTankSuitablePosition(planet, &fx, &fy, x, y) || fx != x || fy != y) return;
    // GetNearestLandingZone searches from the unit's own cell, so the position must be set first.
    t->SetPosG(x, y);
    int zx, zy;
    if (!t->GetNearestLandingZone(&zx, &zy) || zx != x || zy != y) return;
    place_set_down(*t);
}

void WF::PlaceAllTanks(int x, int y, int side, bool all) {
    // Keeps the start inside the range LocatePos accepts.
    x = std::clamp(x, 11, 189);
    y = std::clamp(y, 11, 189);
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
        // With all set, units that are not waiting are moved too, provided their transporter still
        // has bit 0x1.
        if (!t || t->side != side || !MozgoEgyseg(*t) || !(t->transporter.state & 0x1) ||
            !(all || (t->tankflags & TF_WAITING)))
            continue;
        int fx, fy;
        // With no cell at all the unit keeps waiting in its transporter.
        if (!LocateTankSuitablePosition(planet, &fx, &fy, x, y) &&
            !LocateTankSuitablePosition(planet, &fx, &fy, -1, -1))
            continue;
        t->SetPosG(fx, fy);
        place_set_down(*t);
    }
}

void WF::UnplaceTank(int slot) {
    WF_Tank* t = Unit(slot);
    if (!t || !(t->transporter.state & 0x1)) return;
    // From state 0x1 this branch ends at 0x22; from 0x3 the other ends at 0x2C, with the final
    // 0x20 included.
    if (!(t->transporter.state & 0x2)) {
        t->transporter.ArriveTransporter();
        t->transporter.state &= ~0x18u;
    } else {
        t->transporter.DepartTransporter();
        t->transporter.state = (t->transporter.state | 0x8u) & ~0x10u;
    }
    t->tankflags &= ~TF_UNPLACED;
    t->transporter.state |= 0x20u;
}

// Of the three low bits, arrival leaves just 0x2 and departure just 0x4; the higher bits stay as
// they were.
void WF_Hordozo::ArriveTransporter() { state = (state & ~0x5u) | 0x2u; }
void WF_Hordozo::DepartTransporter() { state = (state & ~0x3u) | 0x4u; }
