// The building allocation grids and the site search; see the header.
#include "sources_base/colony/colony_alloc.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cstring>

// A cell's byte can be tested for any mark (non-zero) or for a solid one (the low five bits).
// MapAlloc lasts between calls and is changed in place, while LocateSuitableLocation rebuilds
// DecodedAlloc on every call, so it can search a planet that is not shown without disturbing
// MapAlloc.
uint8_t MapAlloc[ALLOC_MERET * ALLOC_MERET];
uint8_t DecodedAlloc[ALLOC_MERET * ALLOC_MERET];

namespace {

bool racson_colony_alloc(int x, int y) {
    return x >= 0 && x < ALLOC_MERET && y >= 0 && y < ALLOC_MERET;
}

// The columns and rows of a w x h footprint around (x, y): an odd width reaches one cell further towards +x, an odd
// depth one cell further towards -y.
struct Teglalap {
    int x0, x1, y0, y1;
};
// A 3 x 3 footprint at (10, 10) gives columns 9 to 11 and rows 8 to 10; a 4 x 4 one gives 8 to 11
// both ways. Adding 2 to both sizes keeps their parity, so the border of the larger rectangle is
// exactly the ring of the smaller one.
Teglalap lab(int x, int y, int w, int h) {
    return {x - w / 2, x + w / 2 + w % 2 - 1, y - h / 2 - h % 2, y + h / 2 - 1};
}

// Calls f on every cell of the one-cell frame around the rectangle that lies inside the grid.
template <typename F>
void keret(const Teglalap& t, F f) {
    for (int y = t.y0 - 1; y <= t.y1 + 1; ++y)
        for (int x = t.x0 - 1; x <= t.x1 + 1; ++x) {
            const bool szelen = x == t.x0 - 1 || x == t.x1 + 1 || y == t.y0 - 1 || y == t.y1 + 1;
            if (szelen && racson_colony_alloc(x, y)) f(x + ALLOC_MERET * y);
        }
}
template <typename F>
void belul(const Teglalap& t, F f) {
    // Clamping the bounds keeps a footprint that hangs over the edge from writing outside the
    // array or into a neighbouring row.
    for (int y = std::max(t.y0, 0); y <= std::min(t.y1, ALLOC_MERET - 1); ++y)
        for (int x = std::max(t.x0, 0); x <= std::min(t.x1, ALLOC_MERET - 1); ++x) f(x + ALLOC_MERET * y);
}

void lefoglal(uint8_t* grid, int x, int y, int w, int h, bool gyuru) {
    if (!racson_colony_alloc(x, y)) return;
    const Teglalap t = lab(x, y, w, h);
    // The footprint is set, not added, so it replaces a ring count already in those cells. Rings
    // are added, so they can overlap: two give 64, and taking one away leaves 32.
    belul(t, [grid](int i) { grid[i] = ALLOC_FOGLALT; });
    if (gyuru) keret(t, [grid](int i) { grid[i] = uint8_t(grid[i] + ALLOC_KERET); });
}

bool foglalt_colony_alloc(const uint8_t* grid, int x, int y, int w, int h) {
    if (x < 15 || x > 184 || y < 15 || y > 184) return true;
    // Rings of neighbours may overlap, because the ring test looks at the solid bits only. The
    // footprint itself may not lie on a ring, because the loop below refuses every non-zero cell.
    if (CheckKeretAllocation(grid, x, y, w + 2, h + 2)) return true;
    const Teglalap t = lab(x, y, w, h);
    for (int sy = t.y0; sy <= t.y1; ++sy)
        for (int sx = t.x0; sx <= t.x1; ++sx)
            if (!racson_colony_alloc(sx, sy) || grid[sx + ALLOC_MERET * sy]) return true;
    return false;
}

// Calls f with the cell of every unit slot in use on the planet's battlefield.
template <typename F>
void egysegek(int planet, F f) {
    const WF* mezo_p = battlefield_of(planet);
    if (!mezo_p) return;
    const WF& mezo = *mezo_p;
    for (int u = 0; u < mezo.hanytank; ++u)
        if (const WF_Tank* t = mezo.Unit(u); t && racson_colony_alloc(t->gridx, t->gridy))
            f(t->gridx, t->gridy);
}

} // namespace

void Set4x4Block(uint8_t* cell, uint8_t value) {
    for (int r = 0; r < 4; ++r) std::memset(cell + ALLOC_MERET * r, value, 4);
}

void Decode2LargeMap(int descriptor, uint8_t* grid, bool landingZone, int planet) {
    std::memset(grid, 0, ALLOC_MERET * ALLOC_MERET);
    if (descriptor >= 0 && descriptor < hanyterep) {
        const TerepTipus& t = Terepek[descriptor];
        // Each block has two bits, four blocks to a byte, and either bit blocks it. Block c = 6 of
        // row r = 2 is read from byte 1 shifted by 4 and fills columns 24 to 27 of rows 8 to 11.
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 50; ++c)
                if (t.buildBlocking[r][c / 4] >> (2 * (c % 4)) & 3) Set4x4Block(grid + 4 * c + ALLOC_MERET * 4 * r, 1);
    }
    if (!landingZone || planet < 1 || planet > 200) return;
    LandingZone& zona = LandingZones[planet - 1];
    if (!zona.zonebuilt) zona.Generate();
    if (!zona.zonemap) return;
    for (int i = 0; i < ALLOC_MERET * ALLOC_MERET; ++i)
        if (zona.zonemap[i] > 0) grid[i] = 1;
}

void Allocate(int x, int y, int w, int h, bool ring) { lefoglal(MapAlloc, x, y, w, h, ring); }
void DecodedAllocate(int x, int y, int w, int h, bool ring) { lefoglal(DecodedAlloc, x, y, w, h, ring); }

// Position, size and ring flag must be those of the Allocate call being undone: a ring taken from
// a cell at 0 would wrap to 224.
void RemoveAllocation(int x, int y, int w, int h, bool ring) {
    if (!racson_colony_alloc(x, y)) return;
    const Teglalap t = lab(x, y, w, h);
    belul(t, [](int i) { MapAlloc[i] = 0; });
    if (ring) keret(t, [](int i) { MapAlloc[i] = uint8_t(MapAlloc[i] - ALLOC_KERET); });
}

bool CheckKeretAllocation(const uint8_t* grid, int x, int y, int W, int H) {
    // W x H includes the ring, so 3 x 3 stands for a single-cell footprint, which needs no clear
    // ring.
    if ((W == 3 && H == 3) || !racson_colony_alloc(x, y)) return false;
    const Teglalap t = lab(x, y, W, H);
    auto tomor = [grid](int cx, int cy) {
        return !racson_colony_alloc(cx, cy) || (grid[cx + ALLOC_MERET * cy] & ALLOC_TOMOR);
    };
    for (int cy = t.y0; cy <= t.y1; ++cy)
        if (tomor(t.x0, cy) || tomor(t.x1, cy)) return true;
    for (int cx = t.x0; cx <= t.x1; ++cx)
        if (tomor(cx, t.y0) || tomor(cx, t.y1)) return true;
    return false;
}

bool CheckAllocation(int x, int y, int w, int h) {
    return foglalt_colony_alloc(MapAlloc, x, y, w, h);
}

bool CellKeepsBuildingOff(int cx, int cy, int x, int y, int w, int h) {
    if (x < 15 || x > 184 || y < 15 || y > 184) return true;
    const Teglalap t = lab(x, y, w, h);
    if (cx >= t.x0 && cx <= t.x1 && cy >= t.y0 && cy <= t.y1)
        return !racson_colony_alloc(cx, cy) || MapAlloc[cx + ALLOC_MERET * cy] != 0;
    const bool ring = cx >= t.x0 - 1 && cx <= t.x1 + 1 && cy >= t.y0 - 1 && cy <= t.y1 + 1;
    // A single cell skips the ring here too, matching the 3 x 3 exception of CheckKeretAllocation;
    // the two must change together.
    if (!ring || (w == 1 && h == 1)) return false;
    return !racson_colony_alloc(cx, cy) || (MapAlloc[cx + ALLOC_MERET * cy] & ALLOC_TOMOR) != 0;
}
bool DecodedCheckAllocation(int x, int y, int w, int h) {
    return foglalt_colony_alloc(DecodedAlloc, x, y, w, h);
}

bool LocateSuitableLocation(int planet, int type, int* x, int* y) {
    const BuildingTipus* tipus = BuildingOfType(type);
    if (planet < 1 || planet > 200 || !tipus) return false;
    const int terep = Bolygok[planet].pMap;
    // This wipes the grid, so it has to come before the buildings and units are marked.
    Decode2LargeMap(terep, DecodedAlloc, false, planet);
    int sumX = 0, sumY = 0, db = 0;
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        // A stored position off the grid (a damaged record) neither blocks nor moves the start.
        if (!b || !(e.ex >= 0 && e.ex < ALLOC_MERET && e.ey >= 0 && e.ey < ALLOC_MERET)) continue;
        DecodedAllocate(int(e.ex), int(e.ey), b->sizeX, b->sizeY, true);
        sumX = int(float(sumX) + e.ex);
        sumY = int(float(sumY) + e.ey);
        ++db;
    }
    egysegek(planet, [](int gx, int gy) { DecodedAllocate(gx, gy, 1, 1, false); });
    int kx = db ? sumX / db : 100, ky = db ? sumY / db : 100;
    if (!db && terep < hanyterep) {
        kx = Terepek[terep].defaultX;
        ky = Terepek[terep].defaultY;
    }
    // Only *x decides whether the caller's start is used; with a negative *x the value of *y is
    // not read.
    if (*x >= 0) {
        kx = *x;
        ky = *y;
    }
    return LocatePos(DecodedCheckAllocation, kx, ky, x, y, tipus->sizeX, tipus->sizeY);
}

bool BuildingFitsOnShownGrid(int planet, int type, int x, int y) {
    const BuildingTipus* tipus = BuildingOfType(type);
    if (!tipus) return false;
    // The marks are added and later subtracted, not set and cleared, so the cells get back what
    // they held before. Both passes must meet the same units at the same places, and MapAlloc must
    // already hold this planet's grid.
    egysegek(planet, [](int gx, int gy) { MapAlloc[gx + ALLOC_MERET * gy] += ALLOC_EGYSEG; });
    const bool szabad = !CheckAllocation(x, y, tipus->sizeX, tipus->sizeY);
    egysegek(planet, [](int gx, int gy) { MapAlloc[gx + ALLOC_MERET * gy] -= ALLOC_EGYSEG; });
    return szabad;
}

bool LocateActBuildingSuitableLocation(int* x, int* y) {
    const BuildingTipus* tipus = BuildingOfType(AktEpuletTipus);
    if (!tipus) return false;
    egysegek(AktPlanet, [](int gx, int gy) { MapAlloc[gx + ALLOC_MERET * gy] += ALLOC_EGYSEG; });
    // The start is passed by value, so the result can go through the same pointers. A return
    // placed between the two passes would leave the unit marks in MapAlloc.
    const bool talalt = LocatePos(CheckAllocation, *x, *y, x, y, tipus->sizeX, tipus->sizeY);
    egysegek(AktPlanet, [](int gx, int gy) { MapAlloc[gx + ALLOC_MERET * gy] -= ALLOC_EGYSEG; });
    return talalt;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    std::memset(MapAlloc, 0, sizeof MapAlloc);
    std::memset(DecodedAlloc, 0, sizeof DecodedAlloc);
}));
} // namespace
