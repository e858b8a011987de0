// Landing zones and the placement of units: each planet's ring map of distances to its buildings and its outline on
// the colony view, the square-ring search for the nearest usable cell, the free cell for a unit, the player's
// setting down and taking back of units waiting in their transporters, and the transporters' state changes.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/world/at_start.h"
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/utkeresg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr int PLACE_CELLS = 200 * 200;

// The zone whose ring map CheckLandingZonePos reads: the last one GetNearestLandingZone chose.
const LandingZone* place_chosen_zone = nullptr;

QTV_AT_START(Legacy_RegisterReset([] { place_chosen_zone = nullptr; }));

bool place_on_grid(int x, int y) { return x >= 0 && x < 200 && y >= 0 && y < 200; }

// Calls f(building record, its type) for every standing building of the planet whose position lies on the grid (a
// damaged record elsewhere is left out).
template <typename F>
void place_buildings(int planet, F f) {
    for (int s = 1; s <= BuildingSlots(planet); ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        if (b && e.ex >= 0 && e.ex < 200 && e.ey >= 0 && e.ey < 200) f(e, *b);
    }
}

// The outline's tile (1 to 14) of a blocked cell by the mask of its blocked neighbours; 0 no tile.
int place_tile(int mask) {
    static const std::array<uint8_t, 256> tiles = [] {
        const std::initializer_list<int> masks[14] = {
            {124, 126, 252, 254},
            {112, 114, 115, 120, 122, 240, 242, 248},
            {241, 243, 249, 251},
            {193, 195, 201, 205, 225},
            {199, 207, 231, 239},
            {7, 15, 39, 47, 55, 135, 143, 167},
            {31, 63, 159, 191},
            {28, 30, 60, 156, 220},
            {127},
            {253},
            {247},
            {223},
            {119},
            {221},
        };
        std::array<uint8_t, 256> t{};
        for (int tile = 0; tile < 14; ++tile)
            for (int m : masks[tile]) t[size_t(m)] = uint8_t(tile + 1);
        return t;
    }();
    return tiles[size_t(mask & 0xff)];
}

// Sets the unit down: it is on the field at once and its transporter descends to deliver it.
void place_set_down(WF_Tank& t) {
    t.tankflags &= ~TF_UNPLACED;
    t.transporter.ArriveTransporter();
    t.transporter.state = (t.transporter.state | 0x18u) & ~0x20u;
    t.tankflags &= ~TF_WAITING;
}

} // namespace

// --- The ring map ----------------------------------------------------------------------------------------------------

void LandingZone::Generate() {
    if (!zonemap) zonemap = new uint8_t[PLACE_CELLS];
    std::memset(zonemap, 0, PLACE_CELLS);
    zonebuilt = 1;
    place_buildings(planet, [this](const EpuletTipus& e, const BuildingTipus& b) {
        const int bx = int(e.ex), by = int(e.ey);
        int A = b.sizeX + 22, B = b.sizeY + 22;
        for (int m = 1; m <= 12; ++m, A -= 2, B -= 2)
            for (int x = bx - A / 2; x <= bx + A / 2 + A % 2 - 1; ++x)
                for (int y = by - B / 2 - B % 2; y <= by + B / 2 - 1; ++y) {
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
    return place_on_grid(gridx, gridy) && i >= 0 && zone.zonemap[i] == 0;
}

bool CheckLandingZonePos(int x, int y, int, int) {
    if (!place_chosen_zone || !place_chosen_zone->zonemap || !place_on_grid(x, y)) return true;
    return place_chosen_zone->zonemap[200 * y + x] != 0;
}

bool WF_Tank::GetNearestLandingZone(int* x, int* y) const {
    *x = *y = -1;
    if (planet < 1 || planet > 200) return false;
    LandingZone& zone = LandingZones[planet - 1];
    if (!zone.zonebuilt) zone.Generate();
    place_chosen_zone = &zone;
    if (LocatePos(CheckLandingZonePos, gridx, gridy, x, y, 1, 1)) return true;
    LEGACY_REPORT("talalthelyet", "grwar");
    *x = *y = -1;
    return false;
}

// --- Searches --------------------------------------------------------------------------------------------------------

bool LocatePos(bool (*test)(int, int, int, int), int x, int y, int* outX, int* outY, int w, int h) {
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
    Decode2LargeMap(terep, DecodedAlloc, nearx != -1, planet);
    int sumX = 0, sumY = 0, count = 0;
    place_buildings(planet, [&](const EpuletTipus& e, const BuildingTipus& b) {
        DecodedAllocate(int(e.ex), int(e.ey), b.sizeX, b.sizeY, true);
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
    if (!LocateTankSuitablePosition(planet, &fx, &fy, x, y) || fx != x || fy != y) return;
    t->SetPosG(x, y);
    int zx, zy;
    if (!t->GetNearestLandingZone(&zx, &zy) || zx != x || zy != y) return;
    place_set_down(*t);
}

void WF::PlaceAllTanks(int x, int y, int side, bool all) {
    x = std::clamp(x, 11, 189);
    y = std::clamp(y, 11, 189);
    for (int s = 0; s < hanytank; ++s) {
        WF_Tank* t = Unit(s);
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

void WF_Hordozo::ArriveTransporter() { state = (state & ~0x5u) | 0x2u; }
void WF_Hordozo::DepartTransporter() { state = (state & ~0x3u) | 0x4u; }

// --- The outline -----------------------------------------------------------------------------------------------------

void LandingZone::GenerateKorvonal() {
    if (!zonebuilt) Generate();
    FreeKorvonal();
    const auto blocked = [this](int x, int y) {
        const int i = 200 * y + x;
        return zonemap[i] != 0 || MapAlloc[i] != 0;
    };
    std::vector<int32_t> cells;
    for (int x = 4; x <= 191; ++x)
        for (int y = 4; y <= 191; ++y) {
            if (!blocked(x, y)) continue;
            const int mask = blocked(x, y - 1) * 1 + blocked(x - 1, y - 1) * 2 + blocked(x - 1, y) * 4 +
                             blocked(x - 1, y + 1) * 8 + blocked(x, y + 1) * 16 + blocked(x + 1, y + 1) * 32 +
                             blocked(x + 1, y) * 64 + blocked(x + 1, y - 1) * 128;
            const int tile = place_tile(mask);
            if (!tile) continue;
            cells.insert(cells.end(), {x, y, tile - 1});
            GenerateOneSquareVertex(tile - 1, x, y);
        }
    squarecount = int32_t(cells.size() / 3);
    squares = new int32_t[cells.size() + 1];
    std::copy(cells.begin(), cells.end(), squares);
    outlinebuilt = 1;
}

void LandingZone::GenerateOneSquareVertex(int tile, int x, int y) {
    if (tile < 0 || tile >= 14) return;
    // The array's size is the count rounded up to a power of two, so that appending cell by cell stays linear.
    const size_t n = size_t(std::max(zonevertexcount[tile], 0)), grown = n + 6;
    if (n == 0 || std::bit_ceil(grown) != std::bit_ceil(n)) {
        auto* bigger = new _D3DTLVERTEX[std::bit_ceil(grown)];
        if (n) std::copy(zonevertices[tile], zonevertices[tile] + n, bigger);
        delete[] zonevertices[tile];
        zonevertices[tile] = bigger;
    }
    float cx, cy;
    Grid2Real(float(x) + 0.5f, float(y) + 0.5f, &cx, &cy);
    constexpr float half = 20.89f;
    struct Corner {
        double hx, hy;
        float dx, dy, u, v;
    };
    const Corner corners[4] = {
        {(x + 1) / 4.0, y / 4.0, -half, -half, 0.015f, 0.015f},           // A
        {x / 4.0, y / 4.0, half, -half, 0.985f, 0.015f},                   // B
        {x / 4.0, (y + 1) / 4.0, half, half, 0.985f, 0.985f},              // C
        {(x + 1) / 4.0, (y + 1) / 4.0, -half, half, 0.015f, 0.985f},       // D
    };
    const auto vertex = [&](const Corner& c) {
        _D3DTLVERTEX v{};
        v.x = GetHeight(float(c.hx), float(c.hy), planet - 1) - 3.0f;
        v.y = cx + c.dx;
        v.z = cy + c.dy;
        v.rhw = 0.5f;
        v.diffuse = 0x800000FFu;
        v.tu1 = c.u;
        v.tv1 = c.v;
        return v;
    };
    const int order[6] = {0, 1, 3, 2, 1, 3}; // (A, B, D) and (C, B, D)
    for (int i = 0; i < 6; ++i) zonevertices[tile][n + size_t(i)] = vertex(corners[order[i]]);
    zonevertexcount[tile] = int32_t(grown);
}

void LandingZone::LoadMesh() {
    for (int i = 0; i < 14; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "landz%d.bmp", i + 1);
        zonetextures[i] = loadtexture(name, 1);
    }
}

void LandingZone::Draw() {
    if (!outlinebuilt) GenerateKorvonal();
    for (int t = 0; t < 14; ++t) {
        setactivetexture(zonetextures[t]);
        for (int i = 0; i + 3 <= zonevertexcount[t]; i += 3) polygons3d(zonevertices[t] + i, 3, 2);
    }
}
