// The space battle's ship path finder; see the header.
#include "sources_base/space_battle/utkeres.h"

#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Finds a way for a ship through a grid of cells and answers with the farthest cell of that way it
// can head for in a straight line. Utkeres draws the other ships into the grid as walls, marks the
// goal cells and expands the cheapest open cell until a goal is met or none is left; the way is
// then walked back and shortened. All of it works on the shared globals here, so one search must
// end before another begins. A grid cell holds 0 for a goal, 1 for the start, the free or wall
// mark, or the cost at which it was reached.
uint16_t tomb[UTKERES_X][UTKERES_Y][UTKERES_Z];
// A binary heap with the smallest suly on top, counted from 1: the children of i are 2i and 2i +
// 1, and slot 0 stays unused.
NyitottTipus nyitott[1001];
int32_t hanynyitott;
int32_t CELX, CELY, CELZ;
// Ceilings for cost plus estimate and for the estimate alone; CheckNyitott drops cells above
// either, which keeps the search from spreading over the whole grid.
int32_t MaxSuly, MaxHeu;
bool vege, vege2;
// The answer cell and, in W, its score of 5 x estimate + 2 x cost, where lower is better.
int32_t UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ, UtkeresEredmenyW;
bool UtkeresUtolso, UtkeresUtolsoElotti;
bool UtkeresNemErhetTokeletesenCelba;
// The way counted from 1, running backwards: entry 1 is the found cell and later entries come
// nearer to the start.
uint16_t VisszaKeresesX[1001], VisszaKeresesY[1001], VisszaKeresesZ[1001];
int32_t VisszaKeresesUtHossz;

void Utkeres_Reset() {
    // Zero means a goal to the search, so this is not an empty grid; tombTorol has to fill in the
    // free mark before cells are drawn or searched.
    std::fill(&tomb[0][0][0], &tomb[0][0][0] + sizeof tomb / sizeof tomb[0][0][0], uint16_t(0));
    std::fill(std::begin(nyitott), std::end(nyitott), NyitottTipus{});
    hanynyitott = CELX = CELY = CELZ = MaxSuly = MaxHeu = 0;
    vege = vege2 = false;
    UtkeresEredmenyX = UtkeresEredmenyY = UtkeresEredmenyZ = UtkeresEredmenyW = 0;
    UtkeresUtolso = UtkeresUtolsoElotti = UtkeresNemErhetTokeletesenCelba = false;
    std::fill(std::begin(VisszaKeresesX), std::end(VisszaKeresesX), uint16_t(0));
    std::fill(std::begin(VisszaKeresesY), std::end(VisszaKeresesY), uint16_t(0));
    std::fill(std::begin(VisszaKeresesZ), std::end(VisszaKeresesZ), uint16_t(0));
    VisszaKeresesUtHossz = 0;
}

namespace {

QTV_AT_START(Legacy_RegisterReset(&Utkeres_Reset));

constexpr int MAX_NYITOTT = 1000;

bool racsban(int x, int y, int z) {
    return x >= 0 && x < UTKERES_X && y >= 0 && y < UTKERES_Y && z >= 0 && z < UTKERES_Z;
}

// The estimate towards the target: 7 per cell of the longer plane axis, 2 of the shorter, 2 per layer and 5 more
// for every layer beyond the plane distance.
int becsles(int x, int y, int z) {
    // For offsets 3, 1 and 2 this gives 21 + 2 + 4 = 27. A straight step costs only 5 but is
    // estimated at 7, so the search presses towards the target and the way found need not be the
    // cheapest.
    const int dx = std::abs(x - CELX), dy = std::abs(y - CELY), dz = std::abs(z - CELZ);
    const int hi = std::max(dx, dy), lo = std::min(dx, dy);
    return 7 * hi + 2 * lo + 2 * dz + 5 * std::max(dz - hi, 0);
}

int tavNegyzet(int x0, int y0, int z0, int x1, int y1, int z1) {
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0);
}

void tombTorol() { std::fill(&tomb[0][0][0], &tomb[0][0][0] + sizeof tomb / sizeof tomb[0][0][0], UTKERES_SZABAD); }

void eredmeny(int x, int y, int z, int w) {
    UtkeresEredmenyX = x;
    UtkeresEredmenyY = y;
    UtkeresEredmenyZ = z;
    UtkeresEredmenyW = w;
}

// The box clipped to the grid: x and y to 0..127 from both sides, z's upper bound to 7 and its lower to 0..7.
struct Tegla {
    int x0, y0, z0, x1, y1, z1;
};
Tegla vag(int x0, int y0, int z0, int x1, int y1, int z1) {
    // Callers may pass boxes that reach over the edge. One that lies wholly beside or below the
    // grid comes out with a lower bound above its upper one, and the loops over it do nothing.
    return {std::max(x0, 0), std::max(y0, 0), std::min(std::max(z0, 0), UTKERES_Z - 1),
            std::min(x1, UTKERES_X - 1), std::min(y1, UTKERES_Y - 1), std::min(z1, UTKERES_Z - 1)};
}

int felMeret(const urhajotipus& h) { return h.tipusnev ? h.tipusnev->felMeret : 0; }
int felMeretZ(const urhajotipus& h) { return h.tipusnev ? h.tipusnev->felMeretZ : 0; }

// The 26 neighbours in the search's order, with their step costs: the layer below, the own layer, the layer above
// (each as the eight plane neighbours), then straight down and up.
struct Szomszed {
    int8_t dx, dy, dz;
    uint8_t koltseg;
};
// Each step costs at least 5, so a cell's cost is above that of the cell it was reached from; the
// back-trace depends on this to find its way down to 1.
constexpr Szomszed szomszedok[26] = {
    {-1, -1, -1, 8}, {0, -1, -1, 7}, {1, -1, -1, 8}, {-1, 0, -1, 7}, {1, 0, -1, 7}, {-1, 1, -1, 8}, {0, 1, -1, 7},
    {1, 1, -1, 8},   {-1, -1, 0, 6}, {0, -1, 0, 5},  {1, -1, 0, 6},  {-1, 0, 0, 5}, {1, 0, 0, 5},   {-1, 1, 0, 6},
    {0, 1, 0, 5},    {1, 1, 0, 6},   {-1, -1, 1, 8}, {0, -1, 1, 7},  {1, -1, 1, 8}, {-1, 0, 1, 7},  {1, 0, 1, 7},
    {-1, 1, 1, 8},   {0, 1, 1, 7},   {1, 1, 1, 8},   {0, 0, -1, 5},  {0, 0, 1, 5},
};
// The back-trace looks at its own layer first, then below, then above.
constexpr int8_t visszaRetegek[3] = {0, -1, 1};
constexpr int8_t sikSzomszedok[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Step 7 of the search: every free cell near enough to the target becomes a goal; answers false when the start
// itself lies in the region (the ship is as near as it gets). Widens the region until it holds a goal.
bool celTerulet(int r) {
    for (;;) {
        // The target counts as a goal already unless a ship's box covers it.
        int celok = tomb[CELX][CELY][CELZ] == 0 ? 1 : 0;
        for (int x = std::max(CELX - r, 0); x <= std::min(CELX + r, UTKERES_X - 1); ++x)
            for (int y = std::max(CELY - r, 0); y <= std::min(CELY + r, UTKERES_Y - 1); ++y)
                for (int z = std::max(CELZ - r, 0); z <= std::min(CELZ + r, UTKERES_Z - 1); ++z) {
                    // The limit is strict: with r = 1 only the target itself qualifies, with r = 2
                    // all its 26 neighbours do too.
                    if (tavNegyzet(x, y, z, CELX, CELY, CELZ) >= r * r) continue;
                    uint16_t& v = tomb[x][y][z];
                    // This also ends the widening when everything around the target is walled,
                    // since the growing region reaches the start at last.
                    if (v == 1) return false;
                    if (v == UTKERES_SZABAD) {
                        v = 0;
                        ++celok;
                    }
                }
        if (celok > 0) return true;
        UtkeresNemErhetTokeletesenCelba = true;
        ++r;
    }
}

// Step 10: from the found cell back along falling costs to the first cell after the start, recording the way.
void visszaKereses() {
    int x = UtkeresEredmenyX, y = UtkeresEredmenyY, z = UtkeresEredmenyZ;
    int lepesek = 0;
    VisszaKeresesUtHossz = 0;
    vege2 = false;
    while (!vege2) {
        // Past 1000 cells the walk goes on without recording, so the part nearest the start is
        // what is left out.
        if (VisszaKeresesUtHossz < 1000) {
            ++VisszaKeresesUtHossz;
            VisszaKeresesX[VisszaKeresesUtHossz] = uint16_t(x);
            VisszaKeresesY[VisszaKeresesUtHossz] = uint16_t(y);
            VisszaKeresesZ[VisszaKeresesUtHossz] = uint16_t(z);
        }
        // A goal holds 0, which nothing could undercut, so it begins from a high ceiling instead;
        // other goals are passed over because they carry no cost.
        int legjobb = tomb[x][y][z] == 0 ? 64000 : tomb[x][y][z];
        int bx = -1, by = -1, bz = -1;
        const auto nezd = [&](int nx, int ny, int nz) {
            if (!racsban(nx, ny, nz)) return;
            const int v = tomb[nx][ny][nz];
            // Being strict, the comparison keeps the first of equal neighbours, which favours
            // staying in the same layer.
            if (v != 0 && v < legjobb) {
                legjobb = v;
                bx = nx;
                by = ny;
                bz = nz;
            }
        };
        for (int8_t dz : visszaRetegek)
            for (const auto& d : sikSzomszedok) nezd(x + d[0], y + d[1], z + dz);
        nezd(x, y, z - 1);
        nezd(x, y, z + 1);
        if (bx >= 0) ++lepesek;
        // The walk stops beside the start, not on it. A found cell next to the start gives one
        // step; the start itself has no lower neighbour and gives none.
        if (bx < 0 || legjobb == 1) {
            vege2 = true;
            UtkeresUtolsoElotti = lepesek == 1;
            UtkeresUtolso = lepesek == 0;
        } else {
            x = bx;
            y = by;
            z = bz;
        }
    }
    UtkeresEredmenyX = x;
    UtkeresEredmenyY = y;
    UtkeresEredmenyZ = z;
}

} // namespace

void TeglaRajzol(int x0, int y0, int z0, int x1, int y1, int z1) {
    const Tegla t = vag(x0, y0, z0, x1, y1, z1);
    for (int x = t.x0; x <= t.x1; ++x)
        for (int y = t.y0; y <= t.y1; ++y)
            for (int z = t.z0; z <= t.z1; ++z) tomb[x][y][z] = UTKERES_FAL;
}

// Draws nothing: answers 1 when no cell of the clipped box is a wall, which includes an empty box,
// and 0 otherwise.
int TeglaRajzol2(int x0, int y0, int z0, int x1, int y1, int z1) {
    const Tegla t = vag(x0, y0, z0, x1, y1, z1);
    for (int x = t.x0; x <= t.x1; ++x)
        for (int y = t.y0; y <= t.y1; ++y)
            for (int z = t.z0; z <= t.z1; ++z)
                if (tomb[x][y][z] == UTKERES_FAL) return 0;
    return 1;
}

bool CheckLine(int x0, int y0, int z0, int x1, int y1, int z1) {
    const int n = std::max({std::abs(x1 - x0), std::abs(y1 - y0), std::abs(z1 - z0)});
    // One sample more than the longest axis has steps, leaving out the starting cell. From x = 0
    // to 3 the step is 0.25 and the cells tested are 1, 2, 2 and 3.
    const float lepes = 1.0f / float(n + 1);
    // The small excess over 1 lets the end point be tested although the repeated additions round.
    for (float t = lepes; t <= 1.001f; t += lepes) {
        // Rounding a point just past the end cannot leave the grid: the samples are kept inside it.
        const int x = std::clamp(int(float(x0) + float(x1 - x0) * t + 0.5f), 0, UTKERES_X - 1);
        const int y = std::clamp(int(float(y0) + float(y1 - y0) * t + 0.5f), 0, UTKERES_Y - 1);
        const int z = std::clamp(int(float(z0) + float(z1 - z0) * t + 0.5f), 0, UTKERES_Z - 1);
        if (tomb[x][y][z] == UTKERES_FAL) return false;
    }
    return true;
}

void CheckNyitott(uint16_t x, uint16_t y, uint16_t z, uint16_t parentCost, uint16_t stepCost) {
    // A neighbour at -1 arrives here as 65535 and is turned away by the upper bound.
    if (!racsban(x, y, z)) return;
    const uint16_t v = tomb[x][y][z];
    const uint16_t g = uint16_t(parentCost + stepCost);
    if (v == 0) {
        const int s = 5 * becsles(x, y, z) + 2 * g;
        // The first goal met is taken whatever its score, unless the region had to be widened;
        // then it must beat the best cell seen so far. Later goals among the same neighbours
        // replace it only with a lower score.
        if (s < UtkeresEredmenyW || (!vege && !UtkeresNemErhetTokeletesenCelba)) eredmeny(x, y, z, s);
        vege = true;
    }
    if (vege || g >= v || v == UTKERES_FAL) return;
    const int e = becsles(x, y, z);
    const uint16_t q = uint16_t(g + e);
    if (q > MaxSuly || e > MaxHeu) return;
    // The ceiling tightens as the search gets nearer, but not below 140: an estimate of 60 lowers
    // it to 155, one of 40 would give 115 and leaves 140.
    MaxHeu = std::max(std::min(MaxHeu, 2 * e + 35), 140);
    // Remembers the most promising cell, which becomes the answer if the open cells run out before
    // a goal is met.
    if (5 * e + 2 * g < UtkeresEredmenyW) eredmeny(x, y, z, 5 * e + 2 * g);

    int hely = 0;
    // Only a cell that already has a cost can be waiting in the heap. One that was expanded before
    // is not found there and is queued again with its lower cost.
    if (v != UTKERES_SZABAD)
        for (int i = 1; i <= hanynyitott; ++i)
            if (nyitott[i].x == x && nyitott[i].y == y && nyitott[i].z == z) {
                hely = i;
                break;
            }
    if (hely == 0) {
        // When the heap is full, the entry in the last slot gives way to the new one.
        if (hanynyitott >= MAX_NYITOTT) hanynyitott = MAX_NYITOTT - 1;
        hely = ++hanynyitott;
        // Moves heavier parents down to make room, for instance from slot 5 to 2 to 1; the entry
        // itself is written once, below.
        while (hely > 1 && q < nyitott[hely / 2].suly) {
            nyitott[hely] = nyitott[hely / 2];
            hely /= 2;
        }
    }
    nyitott[hely] = {x, y, z, q};
    tomb[x][y][z] = g;
}

void KifejtBestNyitott() {
    // With nothing left to expand the search ends without a goal, and the best cell remembered by
    // CheckNyitott stands.
    if (hanynyitott <= 0) vege = true;
    if (vege) return;
    const NyitottTipus legjobb = nyitott[1];
    const uint16_t g = tomb[legjobb.x][legjobb.y][legjobb.z];
    // The last entry is taken off the end and sinks from the root, the lighter child moving up
    // each time, until neither child is lighter than it.
    const NyitottTipus utolso = nyitott[hanynyitott--];
    int i = 1;
    for (;;) {
        int c = 0;
        if (2 * i <= hanynyitott && nyitott[2 * i].suly < utolso.suly) c = 2 * i;
        if (2 * i + 1 <= hanynyitott && nyitott[2 * i + 1].suly < (c ? nyitott[c].suly : utolso.suly)) c = 2 * i + 1;
        if (c == 0) break;
        nyitott[i] = nyitott[c];
        i = c;
    }
    if (hanynyitott > 0) nyitott[i] = utolso;

    for (const Szomszed& d : szomszedok)
        CheckNyitott(uint16_t(legjobb.x + d.dx), uint16_t(legjobb.y + d.dy), uint16_t(legjobb.z + d.dz), g, d.koltseg);
}

void Utkeres(int sx, int sy, int sz, int tx, int ty, int tz, int radius, int ship, urhajotipus* ships,
             int shipCount) {
    sx = std::clamp(sx, 0, UTKERES_X - 1);
    sy = std::clamp(sy, 0, UTKERES_Y - 1);
    sz = std::clamp(sz, 0, UTKERES_Z - 1);
    tx = std::clamp(tx, 0, UTKERES_X - 1);
    ty = std::clamp(ty, 0, UTKERES_Y - 1);
    tz = std::clamp(tz, 0, UTKERES_Z - 1);
    int r = std::max(radius, 1);
    CELX = tx;
    CELY = ty;
    CELZ = tz;
    eredmeny(sx, sy, sz, 500000);
    // The answer flags are this call's alone.
    UtkeresUtolso = UtkeresUtolsoElotti = false;

    // Near enough already: the answer stays at the start and the grid is not touched.
    if (tavNegyzet(sx, sy, sz, tx, ty, tz) < r * r) {
        UtkeresUtolso = true;
        return;
    }

    tombTorol();
    tomb[tx][ty][tz] = 0;
    hanynyitott = 1;
    // The weight does not matter, as the start is the only entry and is taken first.
    nyitott[1] = {uint16_t(sx), uint16_t(sy), uint16_t(sz), 50000};
    tomb[sx][sy][sz] = 1;

    const int h0 = becsles(sx, sy, sz);
    // With an estimate of 27 from the start the ceilings are 124 and 140, and the score to beat is
    // 137, that of the start at its cost of 1.
    MaxSuly = std::max(2 * h0 + 70, 112);
    MaxHeu = std::max(2 * h0 + 35, 140);
    UtkeresEredmenyW = 5 * h0 + 2;

    const int darab = ships ? std::clamp(shipCount, 0, 120) : 0;
    const bool sajatVan = ship >= 0 && ship < darab;
    const int a = sajatVan ? felMeret(ships[ship]) : 0, b = sajatVan ? felMeretZ(ships[ship]) : 0;
    const int sajatTulaj = sajatVan ? ships[ship].tulaj : -1;
    for (int m = 0; m < darab; ++m) {
        const urhajotipus& h = ships[m];
        // Another owner's pod is no obstacle; one of the same owner is.
        if (m == ship || !h.hasznalt || (h.pod && h.tulaj != sajatTulaj)) continue;
        const int A = felMeret(h), G = felMeretZ(h);
        const RACSPONTTYPE& c = A > 1 ? h.racsPos : h.celVegRacs;
        // Boxes are widened by the moving ship's own half size, so the search can treat that ship
        // as a single cell. Half sizes 3 and 2 give 3 cells to each side of the centre; 1 and 1
        // give the centre alone.
        const int ex = A + a - 2, ez = G + b - 2;
        int lo[3] = {c.x - ex, c.y - ex, c.z - ez};
        int hi[3] = {c.x + ex, c.y + ex, c.z + ez};
        const int start[3] = {sx, sy, sz};
        if (sx >= lo[0] && sx <= hi[0] && sy >= lo[1] && sy <= hi[1] && sz >= lo[2] && sz <= hi[2]) {
            // A ship that starts inside another's box would be walled in: open the box on the side of the
            // largest offset.
            const int d[3] = {c.x - sx, c.y - sy, c.z - sz};
            int F;
            if (std::abs(d[0]) > std::abs(d[1]) && std::abs(d[0]) > std::abs(d[2]))
                F = std::abs(d[0]);
            else
                F = std::abs(d[1]) > std::abs(d[2]) ? std::abs(d[1]) : std::abs(d[2]);
            for (int k = 0; k < 3; ++k) {
                // With the centre at x = 10, the start at 8 and 3 cells to each side, the box
                // 7..13 shrinks to 9..13. If the start is the centre itself, F is 0 and every axis
                // is emptied, so nothing is drawn.
                if (d[k] == F) lo[k] = start[k] + 1;
                if (d[k] == -F) hi[k] = start[k] - 1;
            }
        }
        TeglaRajzol(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    }

    if (tomb[tx][ty][tz] == UTKERES_SZABAD) tomb[tx][ty][tz] = 0;
    // A box may have covered the start; celTerulet and visszaKereses recognise it by this 1.
    tomb[sx][sy][sz] = 1;
    UtkeresNemErhetTokeletesenCelba = false;

    if (!celTerulet(r)) {
        UtkeresUtolso = true;
        return;
    }

    vege = false;
    while (!vege) KifejtBestNyitott();

    // A way that ends no nearer to the target than the start is not worth flying, so the ship
    // stays where it is.
    if (tavNegyzet(UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ, tx, ty, tz) >=
        tavNegyzet(sx, sy, sz, tx, ty, tz)) {
        UtkeresEredmenyX = sx;
        UtkeresEredmenyY = sy;
        UtkeresEredmenyZ = sz;
        UtkeresUtolsoElotti = false;
        UtkeresUtolso = true;
    }

    visszaKereses();

    // Entry 1 is the far end, so the first clear line gives the longest straight flight. If none
    // is clear, the cell left by visszaKereses remains.
    for (int i = 1; i <= VisszaKeresesUtHossz; ++i)
        if (CheckLine(sx, sy, sz, VisszaKeresesX[i], VisszaKeresesY[i], VisszaKeresesZ[i])) {
            UtkeresEredmenyX = VisszaKeresesX[i];
            UtkeresEredmenyY = VisszaKeresesY[i];
            UtkeresEredmenyZ = VisszaKeresesZ[i];
            break;
        }

    if (UtkeresEredmenyX == sx && UtkeresEredmenyY == sy && UtkeresEredmenyZ == sz) UtkeresUtolso = true;
}

// Tells whether the ship has room where it is: 1 if so, and also for an index out of range or an
// unused ship, 0 if another ship's box reaches into its own. It redraws the shared grid, so the
// costs of an earlier search are lost.
int utkereselfer(int ship, urhajotipus* ships, int shipCount) {
    tombTorol();
    const int darab = ships ? std::clamp(shipCount, 0, 120) : 0;
    if (ship < 0 || ship >= darab) return 1;
    const urhajotipus& sajat = ships[ship];
    const int a = felMeret(sajat) - 1, b = felMeretZ(sajat) - 1;
    for (int m = 0; m < darab; ++m) {
        const urhajotipus& h = ships[m];
        if (m == ship || !h.hasznalt) continue;
        // Half sizes 2 for the ship and 1 for the other, with the ship at x = 10: another at 13
        // walls 12..14 and meets the tested 8..12, while one at 14 walls 13..15 and does not.
        const int ex = felMeret(h) + a - 1, ez = felMeretZ(h) + b - 1;
        TeglaRajzol(h.racsPos.x - ex, h.racsPos.y - ex, h.racsPos.z - ez, h.racsPos.x + ex, h.racsPos.y + ex,
                    h.racsPos.z + ez);
    }
    if (!sajat.hasznalt) return 1;
    const RACSPONTTYPE& p = sajat.racsPos;
    return TeglaRajzol2(p.x - 2 * a, p.y - 2 * a, p.z - 2 * b, p.x + 2 * a, p.y + 2 * a, p.z + 2 * b);
}
