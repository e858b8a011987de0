// Passability maps, landing zones and the ground units' path finder; see the header.
#include "sources_base/ground_battle/utkeresg.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Indexed by map number and compared with the slope bytes, which hold tenths and do not exceed 29.
// The 100 of map 3 therefore lets every slope pass.
const float TankMeredekseg[6] = {0.05f, 5.0f, 7.0f, 100.0f, 9.0f, 0.0f};

// One entry per planet, at the planet number minus 1.
PlanetAtjarasMap AtjarasMapok[200];
LandingZone LandingZones[200];
int32_t MapKeresEredmenyX = 100, MapKeresEredmenyY = 100;

// The working grid of one search. 0 marks a goal, GR_SZABAD a free cell not reached yet, smaller
// values the cost of reaching a cell from the start, which itself has 1; larger values are
// obstacles.
GrGrid grTomb;
// A binary heap counted from 1, so the children of i are 2i and 2i + 1. It holds at most 1000
// entries; the spare one behind them is read by the sift when the last entry has no sibling.
grNyitottTipus grNyitott[1002];
int32_t grHanygrNyitott = 0;
int32_t grCELX = 0, grCELY = 0, grUtkeresBolygo = 0;
int32_t grUtkeresEredmenyX = 0, grUtkeresEredmenyY = 0, grUtkeresEredmenyW = 0;
int32_t grMaxSuly = 0, grMaxHeu = 0;
bool grKellVagas = false, grVege = false;
bool grUtkeresCelbaErt = false, grUtkeresUtolso = false, grUtkeresIdeiglenesenBlokkolva = false,
     grUtkeresNemErhetTokeletesenCelba = false;
int32_t grMikorTalaltUtoljara = 0;
// The traced path, counted from 1, from the result back toward the start.
uint16_t grVisszaKeresesX[1001], grVisszaKeresesY[1001];
int32_t hanyutkeresesvolt = 0;
int32_t Measures[101];

float (*PassabilityHeight)(float, float, int) = GetHeight;

namespace {

// The open list's position of each cell by its index, 0 when the cell is not in it: a cell is in the list at most
// once, so this answers what a scan of the list would, without the scan.
uint16_t helye[GR_MERET * GR_MERET];

bool racson_utkeresg(int x, int y) {
    return x >= 0 && x < GR_MERET && y >= 0 && y < GR_MERET;
}
// Leaves out the outermost ring, which has no slopes and remains wall in the generated maps.
bool belso(int x, int y) { return x >= 1 && x <= 198 && y >= 1 && y <= 198; }
bool foglalt_utkeresg(uint16_t v) {
    return v >= GR_FAL && v <= GR_EPULET;
}

// The eight neighbours in the order of the slope bytes and of the search.
constexpr int SZOMSZED[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
// The straight ones among them, and which of those face each other.
constexpr int EGYENES[4] = {1, 3, 4, 6};

// The count of the open list and the position table must be cleared together: grUtkeres wipes only
// the positions of cells still listed, so a leftover one would pass for a live entry.
void reset_all() {
    PassabilityHeight = GetHeight;
    for (PlanetAtjarasMap& m : AtjarasMapok) m.Free();
    for (int i = 0; i < 200; ++i) {
        LandingZones[i].Free();
        LandingZones[i].planet = -1;
    }
    MapKeresEredmenyX = MapKeresEredmenyY = 100;
    grHanygrNyitott = 0;
    std::memset(helye, 0, sizeof helye);
    grCELX = grCELY = grUtkeresBolygo = 0;
    grUtkeresEredmenyX = grUtkeresEredmenyY = grUtkeresEredmenyW = 0;
    grMaxSuly = grMaxHeu = 0;
    grKellVagas = grVege = false;
    grUtkeresCelbaErt = grUtkeresUtolso = grUtkeresIdeiglenesenBlokkolva = grUtkeresNemErhetTokeletesenCelba = false;
    grMikorTalaltUtoljara = 0;
    hanyutkeresesvolt = 0;
    std::memset(Measures, 0, sizeof Measures);
}
QTV_AT_START(Legacy_RegisterReset(reset_all));

// kifejt takes this index apart again by division and remainder, so both have to keep x as the
// major part.
int cella(int x, int y) { return x * GR_MERET + y; }

// Entries are placed through here so that helye always names the slot a cell has in the heap. A
// write that bypassed it would make a later update hit another cell's entry.
void tesz(int i, grNyitottTipus e) {
    grNyitott[i] = e;
    helye[e.cell] = uint16_t(i);
}

// The heap's sifts move the entries they pass over and put the sifted one down once at its place: the same heap as
// swapping it along, level by level, at half the writes.
void fel_utkeresg(int i, const grNyitottTipus e) {
    // Rises only past parents that are strictly greater, so a new entry stays below those with the
    // same estimate.
    while (i > 1) {
        const grNyitottTipus szulo = grNyitott[i / 2];
        if (!(szulo.f > e.f)) break;
        tesz(i, szulo);
        i /= 2;
    }
    tesz(i, e);
}

// Goes down to the lesser child (the left one of equals) while it is less than the sifted entry; n entries.
void le_utkeresg(int i, const grNyitottTipus e, int n) {
    // Two levels a step while all four grandchildren are in the list: their estimates are read together with the
    // children's, so the choice between the children no longer holds up the next level's reads. The same choices as
    // one level at a time.
    while (4 * i + 3 <= n) {
        const int c = 2 * i, u = 2 * c;
        const uint16_t bal = grNyitott[c].f, jobb = grNyitott[c + 1].f;
        const uint16_t u0 = grNyitott[u].f, u1 = grNyitott[u + 1].f, u2 = grNyitott[u + 2].f, u3 = grNyitott[u + 3].f;
        const int jobbra = int(jobb < bal);
        // Chosen by a mask: a branch here would guess wrong half the time.
        const uint16_t maszk = uint16_t(-jobbra);
        // With the right child the lesser, maszk is all ones and the expressions yield u2 and u3;
        // with the left one it is 0 and they yield u0 and u1.
        const uint16_t ubal = uint16_t(u0 ^ ((u0 ^ u2) & maszk)), ujobb = uint16_t(u1 ^ ((u1 ^ u3) & maszk));
        const int ujobbra = int(ujobb < ubal);
        // Leaving here does not place the entry yet. The loop below finds no lesser child either
        // and puts it at i.
        if (!(std::min(bal, jobb) < e.f)) break;
        const int gyerek = c + jobbra;
        tesz(i, grNyitott[gyerek]);
        // The lesser child has moved up, but none of its own children is less than the sifted
        // entry, so the entry takes the child's old place.
        if (!(std::min(ubal, ujobb) < e.f)) {
            tesz(gyerek, e);
            return;
        }
        i = 2 * gyerek + ujobbra;
        tesz(gyerek, grNyitott[i]);
    }
    for (;;) {
        int c = 2 * i;
        if (c > n) break;
        // Picked without a branch: which child is less is a coin toss the processor cannot learn.
        c += int(c < n) & int(grNyitott[c + 1].f < grNyitott[c].f);
        const grNyitottTipus gyerek = grNyitott[c];
        if (!(gyerek.f < e.f)) break;
        tesz(i, gyerek);
        i = c;
    }
    tesz(i, e);
}

// The estimate is larger than the real cost with steps of 5 and 6: ten straight cells give 70
// against 50, ten diagonal ones 90 against 60. The search is drawn quickly to the goal, and the
// path found need not be the cheapest.
int heuristika(int x, int y, int celx, int cely) {
    const int dx = std::abs(x - celx), dy = std::abs(y - cely);
    return 7 * std::max(dx, dy) + 2 * std::min(dx, dy);
}

int heuristika(int x, int y) { return heuristika(x, y, grCELX, grCELY); }

} // namespace

// --- Maps --------------------------------------------------------------------------------------------------------

void MapKeres(const GrGrid& grid, uint16_t value) {
    // Walks square rings outward from the four middle cells to the last ring inside the rim, so
    // the first match is among the nearest to the centre. Without a match the result is (100,
    // 100), and the caller has to look at that cell's value to tell the cases apart.
    for (int l = 0; l <= 98; ++l) {
        const int lo = 99 - l, hi = 100 + l;
        auto talal = [&](int x, int y) {
            if (grid[x][y] != value) return false;
            MapKeresEredmenyX = x;
            MapKeresEredmenyY = y;
            return true;
        };
        for (int x = lo; x <= hi; ++x)
            if (talal(x, lo)) return;
        for (int x = lo; x <= hi; ++x)
            if (talal(x, hi)) return;
        for (int y = lo; y <= hi; ++y)
            if (talal(lo, y)) return;
        for (int y = lo; y <= hi; ++y)
            if (talal(hi, y)) return;
    }
    MapKeresEredmenyX = MapKeresEredmenyY = 100;
}

int MapFloodFill(GrGrid& grid, const int8_t (*slopes)[GR_MERET][8], uint16_t newvalue, int x, int y, float limit) {
    if (!racson_utkeresg(x, y)) return 0;
    const uint16_t old = grid[x][y];
    // A temporary value for cells reached but not yet spread from. It has to differ from both old
    // and newvalue: filling 1 with 2 uses 3, other fills use the old value plus 1. The grid must
    // not contain it beforehand.
    const uint16_t hatar = uint16_t(newvalue == uint16_t(old + 1) ? old + 2 : old + 1);
    if (newvalue == old) return 0;
    grid[x][y] = hatar;
    int db = 0;
    // Passes the fill on to the four straight neighbours that still hold the old value and whose
    // slope is within the limit, then settles the cell and counts it. Diagonal contact does not
    // connect regions.
    auto lep = [&](int cx, int cy) {
        if (grid[cx][cy] != hatar) return false;
        for (int k : EGYENES) {
            const int nx = cx + SZOMSZED[k][0], ny = cy + SZOMSZED[k][1];
            // Cells of the outer ring carry no slopes; the fill never leaves the grid.
            if (!racson_utkeresg(nx, ny) || grid[nx][ny] != old) continue;
            if (std::fabs(float(slopes[cx][cy][k])) <= limit) grid[nx][ny] = hatar;
        }
        grid[cx][cy] = newvalue;
        ++db;
        return true;
    };
    // Sweeps in both directions until a whole round changes nothing, which takes the place of a
    // queue. The fill runs far within one sweep when it spreads along the scan order, and the
    // reverse sweep serves the other direction.
    for (bool valtozott = true; valtozott;) {
        valtozott = false;
        for (int cx = 0; cx < GR_MERET; ++cx)
            for (int cy = 0; cy < GR_MERET; ++cy) valtozott |= lep(cx, cy);
        for (int cx = GR_MERET - 1; cx >= 0; --cx)
            for (int cy = GR_MERET - 1; cy >= 0; --cy) valtozott |= lep(cx, cy);
    }
    return db;
}

void MapAtir(GrGrid& grid, uint16_t from, uint16_t to) {
    for (auto& sor : grid)
        for (uint16_t& c : sor)
            if (c == from) c = to;
}

void Set4x4(GrGrid& grid, int x, int y, bool mark) {
    if (!mark) return;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (racson_utkeresg(x + i, y + j)) grid[x + i][y + j] = GR_FAL;
}

// True when at most 10 of the 16 cells are free. Cells off the grid count as not free, so blocks
// at the edge reach this sooner.
bool Check4x4(const GrGrid& grid, int x, int y) {
    int szabad = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (racson_utkeresg(x + i, y + j) && grid[x + i][y + j] == GR_SZABAD) ++szabad;
    return szabad <= 10;
}

// planetindex counts from 0. The maps are built on the first use, and each later use merely sets
// the idle count back, which keeps Refresh from dropping them.
void PlanetAtjarasMap::SetAccess(bool use, int planetindex) {
    if (!use) {
        Free();
        return;
    }
    if (!generated) {
        GenerateMap(planetindex, false);
        generated = 1;
    }
    idleframes = 0;
}

void PlanetAtjarasMap::Refresh() {
    // After 600 calls without a use the maps are freed; the next search builds them again.
    if (generated && ++idleframes >= 600) Free();
}

void PlanetAtjarasMap::Free() {
    if (!generated && !slopes && !maps[1]) return;
    delete[] slopes;
    slopes = nullptr;
    for (int i = 1; i <= 4; ++i) {
        delete[] maps[i];
        maps[i] = nullptr;
    }
    // Map 5 is only a second name for map 1 and must not be deleted itself.
    maps[5] = nullptr;
    generated = 0;
    idleframes = 0;
}

// Builds the passability maps from the height field: slopes first, then for each map the drivable
// cells, the connected region to be used, and last the blocks of the terrain. Any earlier maps are
// released beforehand.
void PlanetAtjarasMap::GenerateMap(int planetindex, bool) {
    Free();
    slopes = new int8_t[GR_MERET][GR_MERET][8]();
    for (int i = 1; i <= 4; ++i) maps[i] = reinterpret_cast<GrGrid*>(new uint16_t[GR_MERET * GR_MERET]);

    // Being static, the table takes no stack space, but all calls share it, so two maps must not
    // be generated at the same time.
    static float magas[GR_MERET][GR_MERET];
    // Heights are taken at the middle of the cells, four cells to one unit of the height field.
    for (int x = 0; x < GR_MERET; ++x)
        for (int y = 0; y < GR_MERET; ++y) magas[x][y] = PassabilityHeight((x + 0.5f) / 4, (y + 0.5f) / 4, planetindex);
    for (int x = 1; x <= 198; ++x)
        for (int y = 1; y <= 198; ++y)
            for (int k = 0; k < 8; ++k) {
                // Slopes are kept in tenths, cut toward zero: a height difference of 10 gives
                // 0.488 and is stored as 4. The clamp to 2.9 keeps the result within 29 and so
                // inside a signed byte.
                const float d = (magas[x + SZOMSZED[k][0]][y + SZOMSZED[k][1]] - magas[x][y]) * 0.0488f;
                slopes[x][y][k] = int8_t(std::clamp(d, -2.9f, 2.9f) * 10);
            }

    // The terrain's impassable blocks: a planet without a descriptor has none.
    const int p = planetindex + 1;
    const TerepTipus* terep = nullptr;
    if (p >= 1 && p <= 200 && Terepek && Bolygok[p].pMap < hanyterep) terep = &Terepek[Bolygok[p].pMap];

    // Where map 1's search ended: the other maps fill from there.
    int kezdx = 100, kezdy = 100;
    // During the work 1 means drivable but not reached, 20 a region set aside, and GR_SZABAD the
    // chosen region. At the end everything outside that region becomes wall.
    for (int i = 1; i <= 4; ++i) {
        GrGrid& g = *maps[i];
        const float limit = TankMeredekseg[i];
        for (auto& sor : g) std::fill(std::begin(sor), std::end(sor), GR_FAL);
        for (int x = 1; x <= 198; ++x)
            for (int y = 1; y <= 198; ++y) {
                if (i == 3) {
                    g[x][y] = 1;
                    continue;
                }
                bool enyhe[8] = {};
                int db = 0;
                for (int k : EGYENES) db += enyhe[k] = std::abs(slopes[x][y][k]) <= limit;
                // A cell with just two gentle sides that face each other is a mere one-way ledge
                // and counts as blocked; two sides meeting at a corner are enough.
                if (db == 2 && ((enyhe[3] && enyhe[4]) || (enyhe[1] && enyhe[6]))) db = 0;
                if (db >= 2) g[x][y] = 1;
            }
        if (i == 1) {
            // The centre-most region of 7000 cells; where none is that large, the largest one found.
            int legjobb = -1, legjobbx = 0, legjobby = 0;
            for (;;) {
                // The region tried before is set aside as 20, so the search for a 1 finds the next
                // untried one. The loop ends when none is left or one has 7000 cells.
                MapAtir(g, GR_SZABAD, 20);
                MapKeres(g, 1);
                if (g[MapKeresEredmenyX][MapKeresEredmenyY] != 1) break;
                const int db = MapFloodFill(g, slopes, GR_SZABAD, MapKeresEredmenyX, MapKeresEredmenyY, limit);
                if (db > legjobb) {
                    legjobb = db;
                    legjobbx = MapKeresEredmenyX;
                    legjobby = MapKeresEredmenyY;
                }
                if (db >= 7000) break;
            }
            if (legjobb >= 0) {
                kezdx = legjobbx;
                kezdy = legjobby;
                if (legjobb < 7000) {
                    SDL_Log("planet %d: no driving region of 7000 cells; the largest (%d) is used", p, legjobb);
                    // By now the regions tried hold 20, the start cell included, so this fill
                    // spreads over the 20s and marks the largest one again.
                    MapAtir(g, GR_SZABAD, 20);
                    MapFloodFill(g, slopes, GR_SZABAD, kezdx, kezdy, limit);
                }
            }
        } else {
            MapAtir(g, GR_SZABAD, 20);
            // A start cell this chassis cannot stand on would flood the blocked cells instead.
            if (g[kezdx][kezdy] == 1) MapFloodFill(g, slopes, GR_SZABAD, kezdx, kezdy, limit);
        }
        // Must wait until the fills are done, since they need the 1s and 20s. What turns to wall
        // here is ground that cannot be reached from the chosen region.
        MapAtir(g, 1, GR_FAL);
        MapAtir(g, 20, GR_FAL);
        // The blocks come last so that they do not take part in the region search. Each has two
        // bits, four to a byte: column 6 is in byte 1 at shift 4. Any value but 0 walls off 4 x 4
        // cells.
        if (terep)
            for (int r = 0; r < 50; ++r)
                for (int c = 0; c < 50; ++c)
                    Set4x4(g, 4 * c, 4 * r, (terep->unitBlocking[r][c / 4] >> (2 * (c % 4)) & 3) != 0);
    }
    maps[5] = maps[1];
    delete[] slopes;
    slopes = nullptr;
}

void BolygoAtjarasTerkepInit(int planet) {
    if (planet >= 1 && planet <= 200) AtjarasMapok[planet - 1].SetAccess(true, planet - 1);
}

// The flag is the only test: without outlinebuilt the arrays are not touched, so it has to be set
// whenever they are allocated.
void LandingZone::FreeKorvonal() {
    if (!outlinebuilt) return;
    delete[] squares;
    squares = nullptr;
    squarecount = 0;
    for (int i = 0; i < 14; ++i) {
        delete[] zonevertices[i];
        zonevertices[i] = nullptr;
        zonevertexcount[i] = 0;
    }
    outlinebuilt = 0;
}

void LandingZone::Free() {
    if (zonemap) {
        delete[] zonemap;
        zonemap = nullptr;
    }
    zonebuilt = 0;
    FreeKorvonal();
}

// --- The path finder ---------------------------------------------------------------------------------------------

namespace {

// The search's running figures, kept in locals while it runs and written back to the globals when it stops: the
// globals would otherwise be stored and read again at every neighbour.
struct kereses_t {
    int celx, cely, maxsuly, maxheu;
    int eredmenyx, eredmenyy, eredmenyw;
    int hany; // the open list's count
    bool vege, vagas, nem_erheto;
};

// The values follow the order of the struct's fields, so a field added or moved there must be
// matched here.
kereses_t kereses_betolt() {
    return {grCELX, grCELY, grMaxSuly, grMaxHeu, grUtkeresEredmenyX, grUtkeresEredmenyY, grUtkeresEredmenyW,
            grHanygrNyitott, grVege, grKellVagas, grUtkeresNemErhetTokeletesenCelba};
}

// The goal, the cost limit, the pruning switch and the reachability mark are missing here because
// the search does not change them.
void kereses_kiir(const kereses_t& k) {
    grMaxHeu = k.maxheu;
    grUtkeresEredmenyX = k.eredmenyx;
    grUtkeresEredmenyY = k.eredmenyy;
    grUtkeresEredmenyW = k.eredmenyw;
    grHanygrNyitott = k.hany;
    grVege = k.vege;
}

// One neighbour of the expanded cell; CheckgrNyitott's work. The estimate is worked out only for a cell that can use
// it. Unchecked, the cell is known to be an inner one (the neighbours of a cell two or more from the rim).
template <bool checked>
[[gnu::always_inline]] inline void vizsgal(kereses_t& k, int x, int y, uint16_t parentcost, uint16_t step) {
    // Offers the cell at x, y to the search, reached from a cell of cost parentcost by a step of
    // the given cost. It may end the search, improve the fallback result, or enter the cell in the
    // open list.
    if (checked && (x <= 0 || y <= 0 || x > 198 || y > 198)) return;
    const uint16_t old = grTomb[x][y];
    const uint16_t g = uint16_t(parentcost + step);
    if (old == 0) {
        const int pont = 5 * heuristika(x, y, k.celx, k.cely) + 2 * g;
        // If the goal is exactly reachable, the first goal cell met is taken whatever its score.
        // If the goal area had to be widened, a goal cell must beat the best result so far, though
        // the search ends in either case.
        if (pont < k.eredmenyw || (!k.vege && !k.nem_erheto)) {
            k.eredmenyx = x;
            k.eredmenyy = y;
            k.eredmenyw = pont;
        }
        k.vege = true;
        return;
    }
    // A free cell holds GR_SZABAD, which is above the costs in use, so one comparison covers both
    // new cells and visited ones that are now reached more cheaply. Obstacles lie above it and are
    // turned away.
    if (k.vege || g >= old || old > GR_SZABAD) return;
    const int h = heuristika(x, y, k.celx, k.cely);
    const uint16_t f = uint16_t(g + h);
    if (k.vagas && (f > k.maxsuly || h > k.maxheu)) return;
    // The nearer the search has come, the less it may stray: at an estimate of 100 the limit falls
    // to 235, and it does not go below 140.
    k.maxheu = std::max(std::min(k.maxheu, 2 * h + 35), 140);
    // Keeps the most promising cell seen, which becomes the result when no goal cell can be
    // reached.
    if (5 * h + 2 * g < k.eredmenyw) {
        k.eredmenyx = x;
        k.eredmenyy = y;
        k.eredmenyw = 5 * h + 2 * g;
    }
    const int c = cella(x, y);
    if (old < GR_SZABAD && helye[c]) {
        grNyitott[helye[c]].f = f;
        grTomb[x][y] = g;
        return;
    }
    // A full list gives up its last entry to make room. Its position must be cleared as well, or
    // that cell would still seem to be listed.
    if (k.hany >= 1000) helye[grNyitott[k.hany--].cell] = 0;
    fel_utkeresg(++k.hany, {f, uint16_t(c)});
    grTomb[x][y] = g;
}

// The eight neighbours in the order of SZOMSZED, with the cost of a straight (5) and a diagonal (6) step.
template <bool checked>
inline void szomszedok(kereses_t& k, int x, int y, uint16_t cost) {
    vizsgal<checked>(k, x - 1, y - 1, cost, 6);
    vizsgal<checked>(k, x, y - 1, cost, 5);
    vizsgal<checked>(k, x + 1, y - 1, cost, 6);
    vizsgal<checked>(k, x - 1, y, cost, 5);
    vizsgal<checked>(k, x + 1, y, cost, 5);
    vizsgal<checked>(k, x - 1, y + 1, cost, 6);
    vizsgal<checked>(k, x, y + 1, cost, 5);
    vizsgal<checked>(k, x + 1, y + 1, cost, 6);
}

// Takes the entry with the least estimate from the top, fills the gap with the last one and offers
// the eight neighbours. An empty list ends the search, leaving the best cell seen so far as the
// result.
void kifejt(kereses_t& k) {
    if (k.hany < 1) {
        k.vege = true;
        return;
    }
    const int c = grNyitott[1].cell, x = c / GR_MERET, y = c % GR_MERET;
    const uint16_t cost = grTomb[x][y];
    // Cleared so that the cell can enter the list again if a cheaper way to it turns up.
    helye[c] = 0;
    const grNyitottTipus utolso = grNyitott[k.hany--];
    if (k.hany >= 1) le_utkeresg(1, utolso, k.hany);
    // From 2 to 197 the neighbours lie within 1 to 198, so the rim test can be left out.
    if (x >= 2 && y >= 2 && x <= 197 && y <= 197)
        szomszedok<false>(k, x, y, cost);
    else
        szomszedok<true>(k, x, y, cost);
}

} // namespace

void KifejtBestgrNyitott() {
    kereses_t k = kereses_betolt();
    kifejt(k);
    kereses_kiir(k);
}

void CheckgrNyitott(int x, int y, uint16_t parentcost, uint16_t step) {
    kereses_t k = kereses_betolt();
    vizsgal<true>(k, x, y, parentcost, step);
    kereses_kiir(k);
}

bool grCheckLine(int x0, int y0, int x1, int y1) {
    // Walks the longer axis one cell at a time and rounds the other: from (0, 0) to (4, 2) it
    // tests (1, 0), (2, 1), (3, 1), (4, 2). The start is not tested. The added 0.01 avoids a
    // division by zero when both ends are the same cell; the loop then does not run and the line
    // counts as free.
    const int dx = x1 - x0, dy = y1 - y0;
    const float n = float(std::max(std::abs(dx), std::abs(dy))) + 0.01f;
    for (float t = 1 / n; t <= 1.001f; t += 1 / n) {
        const int cx = int(float(x0) + float(dx) * t + 0.5f), cy = int(float(y0) + float(dy) * t + 0.5f);
        if (!racson_utkeresg(cx, cy) || foglalt_utkeresg(grTomb[cx][cy])) return false;
    }
    return true;
}

namespace {

// A unit's goal: its destination cell while it drives to one, its target's cell while it has a target.
bool egyseg_celja(const WF& mezo, const WF_Tank& t, int p, int* gx, int* gy) {
    bool van = false;
    if (t.tankflags & TF_GRIDMOVE) {
        *gx = t.destgridx;
        *gy = t.destgridy;
        van = true;
    }
    // Tested second, so a target replaces the driving destination as the goal. Without either the
    // outputs stay as the caller set them.
    if (t.tankflags & TF_TARGET) {
        if (t.target >= 0) {
            if (const WF_Tank* c = mezo.Unit(t.target)) {
                *gx = c->gridx;
                *gy = c->gridy;
                van = true;
            }
        } else if (-t.target <= BuildingSlots(p)) {
            const EpuletTipus& e = Epuletek[p][-t.target];
            *gx = int(e.ex);
            *gy = int(e.ey);
            van = true;
        }
    }
    return van;
}

// Marks a cell, or its whole 3 x 3 neighbourhood, as taken by another unit (never the start, never the rim).
void megjelol(int x, int y, bool kornyek, int sx, int sy) {
    for (int i = kornyek ? -1 : 0; i <= (kornyek ? 1 : 0); ++i)
        for (int j = kornyek ? -1 : 0; j <= (kornyek ? 1 : 0); ++j) {
            const int cx = x + i, cy = y + j;
            if (belso(cx, cy) && !(cx == sx && cy == sy)) grTomb[cx][cy] = GR_EGYSEG;
        }
}

// One step from (x, y) toward (tx, ty), rounded to the nearest cell.
void egy_lepes(int x, int y, int tx, int ty, int* ox, int* oy) {
    // Moves one cell along the longer axis: from (10, 10) toward (14, 12) the step is to (11, 10).
    // A cell that is its own goal is returned unchanged.
    const int dx = tx - x, dy = ty - y;
    const float n = float(std::max(std::abs(dx), std::abs(dy))) + 0.01f;
    *ox = int(std::floor(float(x) + float(dx) / n + 0.5f));
    *oy = int(std::floor(float(y) + float(dy) / n + 0.5f));
}

} // namespace

// Answers through the grUtkeres globals: the next cell to drive straight to, whether the goal is
// reached, and whether there is nothing further to do. The result starts out as the start cell, so
// each early return tells the unit to stay. Besides the grid it changes the unit's searchcount and
// goalradius, which carry over to its next search.
void grUtkeres(int startx, int starty, int destx, int desty, int range, int slot, int planet) {
    grUtkeresCelbaErt = grUtkeresUtolso = false;
    grUtkeresEredmenyX = startx;
    grUtkeresEredmenyY = starty;
    grUtkeresEredmenyW = 50000;
    WF* mezo = battlefield_of(planet);
    WF_Tank* t = mezo ? mezo->Unit(slot) : nullptr;
    // A unit or a start off the grid has no way to search: it stays.
    if (!t || !racson_utkeresg(startx, starty)) {
        grUtkeresUtolso = true;
        return;
    }
    // Must come before the maps are read below, as it builds them if they were freed for lack of
    // use.
    BolygoAtjarasTerkepInit(planet);
    grUtkeresBolygo = planet;
    grCELX = std::clamp(destx, 0, GR_MERET - 1);
    grCELY = std::clamp(desty, 0, GR_MERET - 1);
    range = std::max(range, 1);

    // The map follows from the chassis of the unit's design: tAlap 19 to 23 select maps 1 to 5.
    // Hovering units use map 3, and anything outside the range falls back to map 1.
    int terkep = 1;
    if (t->origside >= 1 && t->origside <= 18 && Tervek[t->origside] && t->terv >= 1 &&
        t->terv <= OsszHanyTerv[t->origside])
        terkep = Tervek[t->origside][t->terv].tAlap - 18;
    if (t->tankflags & TF_HOVER) terkep = 3;
    if (terkep < 1 || terkep > 5) terkep = 1;

    // Searches are rationed for units that get nowhere. The counts 1 to 9 search at every call, 10
    // jumps to 470, and from there only multiples of 20 and the counts 500 and 501 search, so the
    // next ones are 480, 500, 501 and 520. Count 500 searches without pruning.
    if (++t->searchcount == 10) t->searchcount = 470;
    const int sc = t->searchcount;
    if (sc > 10 && sc % 20 != 0 && sc != 500 && sc != 501) {
        grUtkeresUtolso = true;
        return;
    }
    ++hanyutkeresesvolt;
    grMikorTalaltUtoljara = sc;
    const int ddx = grCELX - startx, ddy = grCELY - starty;
    // The limit itself is outside: with range 3 an offset of (2, 2) has arrived, as 8 is less than
    // 9, but (3, 0) has not. Range 1 accepts the goal cell alone.
    if (ddx * ddx + ddy * ddy < range * range || (ddx == 0 && ddy == 0)) {
        grUtkeresCelbaErt = true;
        return;
    }

    // The previous search may have ended with entries still listed; clearing just their positions
    // spares wiping the whole table.
    for (int i = 1; i <= std::min(grHanygrNyitott, 1000); ++i) helye[grNyitott[i].cell] = 0;
    grHanygrNyitott = 1;
    tesz(1, {50000, uint16_t(cella(startx, starty))});
    grVege = false;
    grKellVagas = sc != 500;
    const int d = heuristika(startx, starty);
    // The limits for the pruned search grow with the distance. A goal 20 cells straight ahead has
    // an estimate of 140, which allows a total of 490 and an estimate of 315.
    grMaxSuly = std::max(3 * d + 70, 280);
    grMaxHeu = std::max(2 * d + 35, 140);
    // The score of the start itself, so a cell must look better than staying put to become the
    // fallback result.
    grUtkeresEredmenyW = 5 * d + 2;

    const PlanetAtjarasMap& terkepek = AtjarasMapok[planet - 1];
    std::memcpy(grTomb, terkepek.maps[terkep], sizeof grTomb);

    int sajatx = 0, sajaty = 0;
    const bool sajat_cel = egyseg_celja(*mezo, *t, planet, &sajatx, &sajaty);
    for (int s = 0; s < mezo->hanytank; ++s) {
        const WF_Tank* m = mezo->Unit(s);
        if (s == slot || !m || !mezo->TankUsed(s) || !MozgoEgyseg(*m)) continue;
        int mx = 0, my = 0;
        const bool cel = egyseg_celja(*mezo, *m, planet, &mx, &my);
        const bool ugyanaz = cel == sajat_cel && (!cel || (mx == sajatx && my == sajaty));
        // Units with the same goal that still find their way are not treated as obstacles, so that
        // a group can move together. The others block the surroundings of both their present and
        // their next cell.
        if (ugyanaz && m->searchcount <= 5) continue;
        megjelol(m->gridx, m->gridy, true, startx, starty);
        megjelol(m->nextgridx, m->nextgridy, true, startx, starty);
    }

    for (int e = 1; e <= BuildingSlots(planet); ++e) {
        const EpuletTipus& ep = Epuletek[planet][e];
        const BuildingTipus* b = BuildingOfType(ep.eTipus);
        if (!b) continue;
        const int w = b->sizeX, h = b->sizeY, ex = int(ep.ex), ey = int(ep.ey);
        // The footprint of odd sizes is not the same on both axes: at 10 a width of 3 covers x 9
        // to 11, while a height of 3 covers y 8 to 10. Buildings are entered after the units and
        // overwrite their marks.
        for (int x = ex - w / 2; x <= ex + w / 2 + w % 2 - 1; ++x)
            for (int y = ey - h / 2 - h % 2; y <= ey + h / 2 - 1; ++y)
                if (racson_utkeresg(x, y)) grTomb[x][y] = GR_EPULET;
    }

    if (grTomb[grCELX][grCELY] == GR_SZABAD) grTomb[grCELX][grCELY] = 0;
    // Set after the obstacles, so the start is open even where something covers it. The cost of 1
    // is the end mark for the trace back.
    grTomb[startx][starty] = 1;
    grUtkeresIdeiglenesenBlokkolva = grUtkeresNemErhetTokeletesenCelba = false;

    int r = range;
    // A radius of 0 or more comes from an earlier search and spares widening the area again from
    // the beginning.
    if (t->goalradius >= 0) {
        r = t->goalradius;
        if (r > range) grUtkeresNemErhetTokeletesenCelba = true;
    }
    int masik = -1; // the first radius at which another unit stood in the goal area
    // Widens the goal area by one cell at a time until it contains a free cell. Every free cell
    // inside the disc becomes a goal.
    for (;;) {
        const bool elobb_masik = masik >= 0;
        bool cel_lett = grTomb[grCELX][grCELY] == 0;
        for (int x = std::max(1, grCELX - r); x <= std::min(197, grCELX + r); ++x)
            for (int y = std::max(1, grCELY - r); y <= std::min(197, grCELY + r); ++y) {
                const int dx = x - grCELX, dy = y - grCELY;
                if (dx * dx + dy * dy >= r * r) continue;
                uint16_t& c = grTomb[x][y];
                if (c == 1) {
                    // The start already lies in the goal area. This counts as arrival unless the
                    // area had to be widened because of other units, which may still move away;
                    // after more than 500 counts it is accepted even so.
                    grUtkeresCelbaErt = !(r != range && elobb_masik) || t->searchcount > 500;
                    grUtkeresUtolso = true;
                    // Remembers the first radius at which a unit stood in the way, not the wider
                    // one reached, so the next search tries again closer to the goal.
                    t->goalradius = masik >= 0 ? masik : r;
                    grUtkeresEredmenyX = startx;
                    grUtkeresEredmenyY = starty;
                    return;
                }
                if (c == GR_SZABAD) {
                    c = 0;
                    cel_lett = true;
                } else if (c == GR_EGYSEG) {
                    if (masik < 0) masik = r;
                    grUtkeresIdeiglenesenBlokkolva = true;
                }
            }
        if (cel_lett) break;
        ++r;
        grUtkeresNemErhetTokeletesenCelba = true;
        // A disc past every corner of the grid holds no cell it has not seen: nothing can become a goal.
        if (r > 2 * GR_MERET) {
            grUtkeresUtolso = true;
            return;
        }
    }
    t->goalradius = masik >= 0 ? masik : r;

    // The globals were prepared above; the search works on a local copy, which must be written
    // back before the results are read.
    kereses_t k = kereses_betolt();
    while (!k.vege) kifejt(k);
    kereses_kiir(k);

    const int eredeti = t->searchcount;
    if (grUtkeresEredmenyX == startx && grUtkeresEredmenyY == starty) {
        if (grUtkeresIdeiglenesenBlokkolva) {
            // With other units in the goal area the unit keeps trying: the count goes back to 11
            // and a new round of sparse searches begins.
            if (eredeti > 500) t->searchcount = 11;
            if (eredeti > 700) {
                grUtkeresCelbaErt = true;
                grUtkeresUtolso = true;
            }
        } else {
            // No unit is in the way, so waiting would not help. Past 500 the goal is reported as
            // reached, on which drive drops the order.
            grUtkeresCelbaErt = eredeti > 500;
            grUtkeresUtolso = true;
        }
    } else if (eredeti == 500) {
        // Going back to 499 makes the next call count 500 again, so the unit goes on with unpruned
        // searches while they find a way.
        t->searchcount = 499;
    }

    // Trace back toward the start.
    int n = 0, lepesek = 0;
    // Follows the lowest neighbouring cost from the result until the start is next to it. The cost
    // falls with each step, so the trace cannot run in circles. Beyond 1000 cells it goes on
    // without recording.
    for (int cx = grUtkeresEredmenyX, cy = grUtkeresEredmenyY;;) {
        if (n < 1000) {
            ++n;
            grVisszaKeresesX[n] = uint16_t(cx);
            grVisszaKeresesY[n] = uint16_t(cy);
        }
        // A goal cell holds 0 and no cost, so it is given a high value here; otherwise no
        // neighbour would be lower and the trace would end at once.
        const uint16_t v = grTomb[cx][cy] == 0 ? 64000 : grTomb[cx][cy];
        int bx = -1, by = -1;
        uint16_t bv = v;
        for (const auto& o : SZOMSZED) {
            const int nx = cx + o[0], ny = cy + o[1];
            if (!racson_utkeresg(nx, ny)) continue;
            const uint16_t nv = grTomb[nx][ny];
            if (nv != 0 && nv < bv) {
                bv = nv;
                bx = nx;
                by = ny;
            }
        }
        if (bx < 0 || bv == 1) break;
        cx = bx;
        cy = by;
        ++lepesek;
    }
    grUtkeresUtolso = lepesek == 0;

    // The farthest traced cell that the start sees in a straight line.
    for (int i = 1; i <= n; ++i)
        if (grCheckLine(startx, starty, grVisszaKeresesX[i], grVisszaKeresesY[i])) {
            // The trace is recorded from the far end, so the first cell in sight is the farthest
            // one, and the unit can drive straight to it instead of from cell to cell.
            grUtkeresEredmenyX = grVisszaKeresesX[i];
            grUtkeresEredmenyY = grVisszaKeresesY[i];
            break;
        }

    int lx = startx, ly = starty;
    egy_lepes(startx, starty, grUtkeresEredmenyX, grUtkeresEredmenyY, &lx, &ly);

    // Now the others' next steps are marked, including those of units passed over earlier for
    // having the same goal. Near units in a higher slot block only the one cell, and none at all
    // if that is this unit's own start; lower slots block the surroundings too. Thus the lower
    // slot has the right of way.
    for (int s = 0; s < mezo->hanytank; ++s) {
        const WF_Tank* m = mezo->Unit(s);
        if (s == slot || !m || !mezo->TankUsed(s) || !MozgoEgyseg(*m)) continue;
        int cx = 0, cy = 0;
        egy_lepes(m->gridx, m->gridy, m->nextgridx, m->nextgridy, &cx, &cy);
        if ((cx == startx && cy == starty && s >= slot) || !belso(cx, cy)) continue;
        grTomb[cx][cy] = GR_EGYSEG;
        if (std::abs(cx - startx) > 1 || std::abs(cy - starty) > 1 || s < slot)
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    if (belso(cx + i, cy + j)) grTomb[cx + i][cy + j] = GR_EGYSEG;
    }

    if ((lx != startx || ly != starty) && racson_utkeresg(lx, ly) && foglalt_utkeresg(grTomb[lx][ly])) {
        static constexpr int SORREND[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
        int bx = -1, by = -1;
        float legjobb = 0;
        // Picks the neighbour closest to the result whether or not it is occupied. Only this one
        // is then tested, so if it is taken the unit waits and does not try the next best.
        for (const auto& o : SORREND) {
            const int nx = startx + o[0], ny = starty + o[1];
            if ((nx == lx && ny == ly) || !racson_utkeresg(nx, ny)) continue;
            const float ddx2 = float(nx - grUtkeresEredmenyX), ddy2 = float(ny - grUtkeresEredmenyY);
            const float tav = std::sqrt(ddx2 * ddx2 + ddy2 * ddy2);
            if (bx < 0 || tav < legjobb) {
                legjobb = tav;
                bx = nx;
                by = ny;
            }
        }
        if (bx >= 0 && !foglalt_utkeresg(grTomb[bx][by])) {
            grUtkeresEredmenyX = bx;
            grUtkeresEredmenyY = by;
        } else {
            grUtkeresEredmenyX = startx;
            grUtkeresEredmenyY = starty;
            grUtkeresUtolso = true;
        }
    }

    if (grUtkeresEredmenyX == startx && grUtkeresEredmenyY == starty) grUtkeresUtolso = true;
    // A pruned search that found a way clears the count, so the unit may search at every call
    // again. After an unpruned one the count stays at 499.
    if (grKellVagas && !grUtkeresUtolso) t->searchcount = 0;
}

// --- Profiling counters ------------------------------------------------------------------------------------------

void MeasureInit() { std::fill(Measures + 1, Measures + 101, 0); }

void MeasureKiir() {
    // Entry 1 is the whole to which the others are given as percentages; a zero is replaced by 1
    // to avoid the division by zero.
    const int egesz = Measures[1] == 0 ? 1 : Measures[1];
    for (int i = 1; i <= 80; ++i) {
        // Four columns of 20 rows: entry 21 starts the second column at x 50, y 0.
        const int x = (i - 1) / 20 * 50, y = (i - 1) % 20 * 20;
        KiirInt(i, x, y, 0, 0, 0, 0);
        const int arany = int(std::lround(100.0 * Measures[i] / egesz));
        if (arany > 0) KiirInt(arany, x + 20, y, 0, 0, 0, 0);
    }
    // Halving all entries together keeps their ratios while older measurements gradually lose
    // weight.
    if (Measures[1] > 4000)
        for (int i = 1; i <= 100; ++i) Measures[i] /= 2;
}
