// Ground units' way on a planet: the per-chassis passability maps of the 200 x 200 surface grid (built on demand
// from the terrain's slopes and impassable blocks, released when idle), the landing zones, and the throttled grid
// path finder that answers the next cell a unit drives to. All search state is global: one search at a time, on
// the legacy thread.
#pragma once

#include <cstdint>

struct textureDescriptor_;
struct _D3DTLVERTEX;

// The height the passability maps sample (GetHeight; a test may give a field of its own).
extern float (*PassabilityHeight)(float hx, float hy, int planetIndex);

constexpr int GR_MERET = 200;
// Cell codes of the maps and of the search grid.
constexpr uint16_t GR_SZABAD = 65000, GR_FAL = 65001, GR_EGYSEG = 65002, GR_EPULET = 65003;

using GrGrid = uint16_t[GR_MERET][GR_MERET]; // indexed [x][y]

// Slope limits of maps 1 to 4 at entries 1 to 4.
extern const float TankMeredekseg[6];

// One planet's passability maps: 1 wheeled, 2 medium, 3 hovering, 4 heavy; 5 is map 1's grid.
struct PlanetAtjarasMap {
    int8_t (*slopes)[GR_MERET][8] = nullptr;
    GrGrid* maps[6] = {};
    int32_t idleframes = 0;
    uint8_t generated = 0;

    PlanetAtjarasMap() = default;
    PlanetAtjarasMap(const PlanetAtjarasMap&) = delete;
    PlanetAtjarasMap& operator=(const PlanetAtjarasMap&) = delete;
    ~PlanetAtjarasMap() { Free(); }

    void SetAccess(bool use, int planetindex);
    // Frees the maps on the 600th battle tick without a path search.
    void Refresh();
    void Free();
    void GenerateMap(int planetindex, bool unused);
};
// Planet n's maps at n - 1.
extern PlanetAtjarasMap AtjarasMapok[200];

// The landing zone of one planet: the cells at least twelve cells away from every building, where transporters set
// units down, and its outline on the colony view.
struct LandingZone {
    textureDescriptor_* zonetextures[14] = {}; // the outline's tiles
    _D3DTLVERTEX* zonevertices[14] = {};       // per tile, its triangles (vertical, x, y, 0.5, colour, -, u, v)
    int32_t zonevertexcount[14] = {};
    uint8_t outlinebuilt = 0;
    int32_t squarecount = 0;
    int32_t* squares = nullptr; // x, y, tile triples
    // 200 x 200 ring values: 0 transporters may land, else 12 minus the distance to the nearest building footprint.
    // Written (and read by the unit's own test) at x + 200 (y - 1); every other reader takes x + 200 y.
    uint8_t* zonemap = nullptr;
    uint8_t zonebuilt = 0;
    int32_t planet = -1;

    LandingZone() = default;
    LandingZone(const LandingZone&) = delete;
    LandingZone& operator=(const LandingZone&) = delete;
    ~LandingZone() { Free(); }

    void FreeKorvonal();
    void Free();
    // Builds zonemap from the buildings standing on the planet now.
    void Generate();
    // Builds the outline: a tile on every blocked cell (near a building or under the colony's allocation map) at
    // the edge of the zone, cells 4 to 191 only.
    void GenerateKorvonal();
    // Appends the two triangles of one outline cell to the tile's array.
    void GenerateOneSquareVertex(int tile, int x, int y);
    void LoadMesh();
    // Draws the outline, building it first when needed.
    void Draw();
};
// Planet n's zone at n - 1.
extern LandingZone LandingZones[200];

// The maps of the planet exist and count as used.
void BolygoAtjarasTerkepInit(int planet);

// Centre search: the first cell holding the value on square rings around the centre, into MapKeresEredmenyX/Y;
// (100, 100) when none does.
void MapKeres(const GrGrid& grid, uint16_t value);
extern int32_t MapKeresEredmenyX, MapKeresEredmenyY;
// Fills the region of cells equal to the start cell that gentle straight slopes reach; the count of cells filled.
int MapFloodFill(GrGrid& grid, const int8_t (*slopes)[GR_MERET][8], uint16_t newvalue, int x, int y, float limit);
void MapAtir(GrGrid& grid, uint16_t from, uint16_t to);
void Set4x4(GrGrid& grid, int x, int y, bool mark);
bool Check4x4(const GrGrid& grid, int x, int y);

// --- The path finder ---------------------------------------------------------------------------------------------

// An open cell: its estimate and its index x * GR_MERET + y (four bytes, so the heap's sifts move little).
struct grNyitottTipus {
    uint16_t f, cell;
};

extern GrGrid grTomb;
// A min-heap at 1 to grHanygrNyitott (1000 at most); one spare entry past it, which the sift reads as a missing right
// child's and ignores.
extern grNyitottTipus grNyitott[1002];
extern int32_t grHanygrNyitott;
extern int32_t grCELX, grCELY, grUtkeresBolygo;
extern int32_t grUtkeresEredmenyX, grUtkeresEredmenyY, grUtkeresEredmenyW;
extern int32_t grMaxSuly, grMaxHeu;
extern bool grKellVagas, grVege;
extern bool grUtkeresCelbaErt, grUtkeresUtolso, grUtkeresIdeiglenesenBlokkolva, grUtkeresNemErhetTokeletesenCelba;
extern int32_t grMikorTalaltUtoljara;
extern uint16_t grVisszaKeresesX[1001], grVisszaKeresesY[1001];
extern int32_t hanyutkeresesvolt;

// The next way point of the unit in slot of planet's battlefield, standing at (startx, starty), toward (destx,
// desty) within range cells.
void grUtkeres(int startx, int starty, int destx, int desty, int range, int slot, int planet);
void KifejtBestgrNyitott();
void CheckgrNyitott(int x, int y, uint16_t parentcost, uint16_t step);
bool grCheckLine(int x0, int y0, int x1, int y1);

// Profiling counters 1 to 100 (a debug aid).
extern int32_t Measures[101];
void MeasureInit();
// Draws counters 1 to 80 with their share of counter 1; halves them all once counter 1 passes 4000.
void MeasureKiir();
