// Landing zones and placement: the ring map, the square-ring search, free cells for units, setting units down and
// taking them back, the placement queries, and the zone's outline.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/ground_battle.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ground::AKNA;
using testsupport::ground::KEREKES;
using Cell = std::pair<int, int>;

class LandingZones_ : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field().planet = 1;
        zone().planet = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }
    static LandingZone& zone() { return LandingZones[0]; }
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // The ring value of cell (x, y) where the map stores it (one row down).
    static int ring(int x, int y) { return zone().zonemap[200 * (y - 1) + x]; }
    // A unit of the side landed and waiting in its transporter.
    static int waiting(int side, int design = KEREKES) {
        const int s = field().AddTank(design, 10000, side, -1, false, 100, 100);
        at(s).tankflags |= TF_WAITING | TF_UNPLACED;
        return s;
    }
    static int standing(int side, int x, int y, int design = KEREKES) {
        return field().AddTank(design, 10000, side, -1, false, x, y);
    }
    static Cell cell(int s) { return {at(s).gridx, at(s).gridy}; }
};

// --- The ring map ----------------------------------------------------------------------------------------------------

TEST_F(LandingZones_, RingsAroundAFourByFourBuildingCountDownToTheZone) {
    EpuletNew(1, 12, true, 100, 100, 0); // 4 x 4: cells 98..101 on both axes
    zone().Generate();
    ASSERT_EQ(zone().zonebuilt, 1);
    const struct {
        int x, y, value;
    } cases[] = {
        {98, 98, 12}, {101, 101, 12}, {100, 100, 12},  // the footprint
        {102, 100, 11}, {105, 100, 8}, {97, 97, 11},   // 12 minus the distance
        {112, 100, 1}, {87, 100, 1}, {100, 112, 1}, {100, 87, 1}, {112, 112, 1}, // eleven cells out
        {113, 100, 0}, {86, 100, 0}, {100, 113, 0}, {100, 86, 0}, {113, 113, 0}, // twelve cells out
    };
    for (const auto& c : cases) EXPECT_EQ(ring(c.x, c.y), c.value) << c.x << "," << c.y;
    int nonzero = 0;
    for (int i = 0; i < 200 * 200; ++i) nonzero += zone().zonemap[i] != 0;
    EXPECT_EQ(nonzero, 26 * 26);

    // The unit's own test reads the map where it was written.
    const int in = standing(1, 113, 100), out = standing(1, 112, 100), edge = standing(1, 50, 0);
    EXPECT_TRUE(at(in).CheckLandingZone());
    EXPECT_FALSE(at(out).CheckLandingZone());
    EXPECT_FALSE(at(edge).CheckLandingZone()) << "row 0 has no stored row: outside, never read before the map";
}

TEST_F(LandingZones_, WithoutBuildingsEverythingIsZoneAndRingsPastTheGridStayInTheMap) {
    zone().Generate();
    for (int i = 0; i < 200 * 200; ++i) ASSERT_EQ(zone().zonemap[i], 0) << i;
    // Rings of a corner building reach past the grid: only the map's own bytes are written.
    EpuletNew(1, 1, true, 2, 2, 0);
    EpuletNew(1, 1, true, 197, 198, 0);
    zone().Generate();
    EXPECT_EQ(ring(2, 2), 12);
    EXPECT_EQ(ring(197, 198), 12);
    EXPECT_EQ(zone().zonemap[0], 12);
    EXPECT_EQ(zone().zonemap[200 * 200 - 1], 12);
}

// --- Searches --------------------------------------------------------------------------------------------------------

std::set<Cell> place_free_cells;
bool place_test_blocked(int x, int y, int, int) { return !place_free_cells.count({x, y}); }

TEST_F(LandingZones_, TheRingSearchTriesTheMiddleOfEachSideFirstInAFixedOrder) {
    const struct {
        const char* what;
        std::set<Cell> free;
        Cell found;
    } cases[] = {
        {"the centre", {{100, 100}, {99, 100}}, {100, 100}},
        {"left before right", {{101, 100}, {99, 100}}, {99, 100}},
        {"right before the lower row", {{100, 99}, {101, 100}}, {101, 100}},
        {"lower row before upper row", {{100, 101}, {100, 99}}, {100, 99}},
        {"the middle before a corner", {{99, 99}, {100, 101}}, {100, 101}},
        {"within a column the lower cell", {{99, 101}, {99, 99}}, {99, 99}},
        {"left column corner before right", {{101, 99}, {99, 101}}, {99, 101}},
        {"an inner ring first", {{102, 100}, {99, 99}}, {99, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place_free_cells = c.free;
        int x = -7, y = -7;
        ASSERT_TRUE(LocatePos(place_test_blocked, 100, 100, &x, &y, 1, 1));
        EXPECT_EQ(Cell(x, y), c.found);
    }
    place_free_cells = {{100, 100}};
    for (Cell start : {Cell{9, 100}, Cell{100, 9}, Cell{190, 100}, Cell{100, 190}}) {
        int x = -7, y = -7;
        EXPECT_FALSE(LocatePos(place_test_blocked, start.first, start.second, &x, &y, 1, 1));
        EXPECT_EQ(Cell(x, y), Cell(-7, -7)) << "the outputs stay unwritten";
    }
    place_free_cells.clear();
    int x = -7, y = -7;
    EXPECT_FALSE(LocatePos(place_test_blocked, 100, 100, &x, &y, 1, 1));
    EXPECT_EQ(Cell(x, y), Cell(-7, -7));
}

TEST_F(LandingZones_, AUnitsFreeCellKeepsOffBuildingsUnitsTheBorderAndWhenAskedTheRings) {
    int x = 0, y = 0;
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, 120, 120));
    EXPECT_EQ(Cell(x, y), Cell(120, 120)) << "nothing stands there";
    standing(2, 120, 120);
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, 120, 120));
    EXPECT_EQ(Cell(x, y), Cell(118, 120)) << "a unit blocks the cells around it";
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, 12, 100));
    EXPECT_EQ(Cell(x, y), Cell(15, 100)) << "cells below 15 are never free";

    // Without a point the search starts from the buildings' mean position, outside their footprints and rings.
    EpuletNew(1, 12, true, 60, 60, 0);
    EpuletNew(1, 12, true, 80, 60, 0);
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, -1, -1));
    EXPECT_EQ(Cell(x, y), Cell(70, 60));
    // With a point, landing inside the zone only: eleven rings around each building are blocked. The zone made by
    // the first search knew no buildings; it is kept until freed.
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, 70, 60));
    EXPECT_EQ(Cell(x, y), Cell(70, 60));
    zone().Free();
    ASSERT_TRUE(LocateTankSuitablePosition(1, &x, &y, 70, 60));
    EXPECT_EQ(Cell(x, y), Cell(70, 73)) << "the rings are read one row up: row 72 is the first free one";

    testsupport::block_all_terrain();
    EXPECT_FALSE(LocateTankSuitablePosition(1, &x, &y, -1, -1));
    EXPECT_FALSE(LocateTankSuitablePosition(0, &x, &y, -1, -1));
}

TEST_F(LandingZones_, TheNearestZoneCellAndAPlanetWithoutOne) {
    EpuletNew(1, 12, true, 100, 100, 0);
    const int s = standing(1, 100, 100);
    int x = 0, y = 0;
    ASSERT_TRUE(at(s).GetNearestLandingZone(&x, &y));
    // Rings cover x 87..112 and, read as stored, y 86..111: the row above is the nearest.
    EXPECT_EQ(Cell(x, y), Cell(100, 112));
    EXPECT_FALSE(CheckLandingZonePos(100, 112, 1, 1));
    EXPECT_TRUE(CheckLandingZonePos(100, 111, 1, 1));
    EXPECT_TRUE(CheckLandingZonePos(87, 100, 1, 1));
    EXPECT_FALSE(CheckLandingZonePos(86, 100, 1, 1));

    zone().Generate();
    std::memset(zone().zonemap, 5, 200 * 200);
    testsupport::AssertionCapture checks;
    x = y = 0;
    EXPECT_FALSE(at(s).GetNearestLandingZone(&x, &y));
    EXPECT_EQ(Cell(x, y), Cell(-1, -1));
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "talalthelyet");
}

// --- Placement -------------------------------------------------------------------------------------------------------

TEST_F(LandingZones_, PlacingSetsOneWaitingUnitDownOnAFreeZoneCell) {
    EpuletNew(1, 12, true, 100, 100, 0);
    const int a = waiting(1), b = waiting(1), enemy = waiting(2);
    EXPECT_EQ(field().CheckPlacing(1), 0);
    EXPECT_EQ(field().GetFirstUnPlacedTank(1), a);
    EXPECT_EQ(field().GetFirstUnPlacedTank(2), enemy);

    field().PlaceTank(12, 100, 1); // the allocation test refuses cells below 15
    field().PlaceTank(100, 105, 1); // inside the rings
    EXPECT_TRUE(at(a).tankflags & TF_WAITING);

    field().PlaceTank(60, 100, 1);
    EXPECT_EQ(cell(a), Cell(60, 100));
    EXPECT_EQ(at(a).tankflags & (TF_WAITING | TF_UNPLACED), 0u);
    EXPECT_EQ(at(a).transporter.state, 0x2u | 0x8u | 0x10u) << "descending, carrying, to deliver";

    field().PlaceTank(61, 101, 1); // next to a placed unit
    EXPECT_TRUE(at(b).tankflags & TF_WAITING);
    at(b).transporter.state = 0x4; // busy climbing
    field().PlaceTank(60, 110, 1);
    EXPECT_TRUE(at(b).tankflags & TF_WAITING);
    at(b).transporter.state = 0x1;
    field().PlaceTank(60, 110, 1);
    EXPECT_EQ(cell(b), Cell(60, 110));
    EXPECT_EQ(field().CheckPlacing(1), 1);
    EXPECT_EQ(field().GetFirstUnPlacedTank(1), -1);
    EXPECT_EQ(field().CheckPlacing(-1), 0) << "side 2 still waits";
    EXPECT_EQ(field().GetFirstUnPlacedTank(-1), enemy);
}

TEST_F(LandingZones_, PlacingAllSpreadsTheUnitsOneCellApart) {
    std::vector<int> units;
    for (int i = 0; i < 9; ++i) units.push_back(waiting(1));
    const int mine = field().AddMine(140, 140, 1, 100, 0);
    const int enemy = waiting(2);
    field().PlaceAllTanks(100, 100, 1, false);
    std::set<Cell> cells;
    for (int s : units) {
        EXPECT_FALSE(at(s).tankflags & (TF_WAITING | TF_UNPLACED)) << s;
        EXPECT_EQ(at(s).transporter.state, 0x1au) << s;
        for (Cell c : cells)
            EXPECT_GE(std::max(std::abs(c.first - at(s).gridx), std::abs(c.second - at(s).gridy)), 2) << s;
        cells.insert(cell(s));
    }
    EXPECT_TRUE(cells.count({100, 100}));
    EXPECT_EQ(cell(mine), Cell(140, 140));
    EXPECT_TRUE(at(enemy).tankflags & TF_WAITING);

    // All: placed units come again (once their transporters are back up); a clamped point below 15 is searched from.
    for (int s : units) at(s).transporter.state = 0x1;
    field().PlaceAllTanks(0, 0, 1, true);
    for (int s : units) {
        EXPECT_GE(at(s).gridx, 15);
        EXPECT_GE(at(s).gridy, 15);
        EXPECT_EQ(at(s).transporter.state, 0x1au);
    }
}

TEST_F(LandingZones_, PlacingAllFallsBackToTheBuildingsAndKeepsUnitsWithoutAnyCellWaiting) {
    EpuletNew(1, 12, true, 100, 100, 0);
    zone().Generate();
    std::memset(zone().zonemap, 3, 200 * 200); // no landing-zone cell at all
    const int s = waiting(1);
    field().PlaceAllTanks(150, 150, 1, false);
    EXPECT_FALSE(at(s).tankflags & TF_WAITING);
    EXPECT_LE(std::abs(at(s).gridx - 100) + std::abs(at(s).gridy - 100), 8) << "next to the building";

    const int t = waiting(1);
    testsupport::block_all_terrain();
    field().PlaceAllTanks(150, 150, 1, false);
    EXPECT_TRUE(at(t).tankflags & TF_WAITING);
    EXPECT_EQ(at(t).transporter.state, 0x1u);
}

TEST_F(LandingZones_, UsedPositionNamesTheOwnUnitOrAnothersOnTheCell) {
    const int own = standing(1, 50, 50);
    const int mine = field().AddMine(60, 60, 2, 100, 0);
    const int inTransporter = waiting(1);
    at(inTransporter).SetPosG(70, 70);
    const struct {
        int x, y, side, result;
    } cases[] = {{50, 50, 1, own},  {50, 50, 2, -2},  {60, 60, 1, -2},
                 {60, 60, 2, mine}, {70, 70, 1, -1}, {80, 80, 1, -1}};
    for (const auto& c : cases) EXPECT_EQ(field().UsedPosition(c.x, c.y, c.side), c.result) << c.x << " " << c.side;
}

TEST_F(LandingZones_, TakingAUnitBackSendsItsTransporter) {
    const struct {
        uint32_t before, after;
    } cases[] = {
        {0x1 | 0x8 | 0x10, 0x2 | 0x20},       // up: it comes down empty to collect
        {0x1 | 0x2 | 0x10, 0x4 | 0x8 | 0x20}, // on its way down: it turns back carrying the unit
        {0x2 | 0x8, 0x2 | 0x8},               // busy: nothing
    };
    for (const auto& c : cases) {
        const int s = standing(1, 50, 50);
        at(s).tankflags |= TF_UNPLACED;
        at(s).transporter.state = c.before;
        field().UnplaceTank(s);
        EXPECT_EQ(at(s).transporter.state, c.after) << c.before;
        EXPECT_EQ(bool(at(s).tankflags & TF_UNPLACED), c.before == c.after) << c.before;
        field().FreeLists();
    }
    field().UnplaceTank(5); // no such unit
}

// --- The outline -----------------------------------------------------------------------------------------------------

TEST_F(LandingZones_, TheOutlineTilesTheZonesEdgeAndNeverTheBorderCells) {
    EpuletNew(1, 12, true, 100, 100, 0);
    zone().GenerateKorvonal();
    ASSERT_EQ(zone().outlinebuilt, 1);
    // The rings cover x 87..112 and (read as stored) y 86..111: the frame of that square gets tiles (the rest run
    // along the usable edge of the map, cells 14 and 185).
    std::set<std::vector<int>> tiles;
    int total = 0, around = 0;
    for (int i = 0; i < zone().squarecount; ++i) {
        const int* sq = zone().squares + 3 * i;
        tiles.insert({sq[0], sq[1], sq[2]});
        around += sq[0] > 20 && sq[0] < 180 && sq[1] > 20 && sq[1] < 180;
    }
    EXPECT_EQ(around, 4 * 26 - 4);
    EXPECT_EQ(zone().squarecount, 4 * 26 - 4 + 4 * 172 - 4);
    for (int t = 0; t < 14; ++t) total += zone().zonevertexcount[t];
    EXPECT_EQ(total, 6 * zone().squarecount);
    EXPECT_TRUE(tiles.count({87, 86, 1})) << "a corner: mask 112";
    EXPECT_TRUE(tiles.count({87, 100, 2})) << "the left edge: mask 241";
    EXPECT_TRUE(tiles.count({112, 111, 5})) << "the opposite corner: mask 7";

    // Everything blocked near the border (buildings and the allocation map): no tile outside cells 4..191.
    zone().Free();
    EpuletNew(1, 1, true, 5, 5, 0);
    EpuletNew(1, 1, true, 195, 195, 0);
    for (int i = 0; i < 200; ++i) MapAlloc[i * 200 + 2] = MapAlloc[i * 200 + 193] = 1;
    zone().GenerateKorvonal();
    ASSERT_GT(zone().squarecount, 0);
    for (int i = 0; i < zone().squarecount; ++i) {
        const int x = zone().squares[3 * i], y = zone().squares[3 * i + 1];
        EXPECT_TRUE(x >= 4 && x <= 191 && y >= 4 && y <= 191) << x << "," << y;
    }
    zone().FreeKorvonal();
    EXPECT_EQ(zone().outlinebuilt, 0);
    EXPECT_NE(zone().zonemap, nullptr) << "the rings stay";
}

// The outline bounds the cells a unit can be set down on: on a planet without buildings every cell of 15..184 the
// terrain leaves free takes a unit and none beyond, and the outline runs on the blocked cells along that edge.
TEST_F(LandingZones_, TheOutlineRunsAlongTheMapsUsableEdge) {
    zone().GenerateKorvonal();
    std::set<Cell> outline;
    for (int i = 0; i < zone().squarecount; ++i) outline.insert({zone().squares[3 * i], zone().squares[3 * i + 1]});
    EXPECT_EQ(outline.size(), size_t(4 * 172 - 4));
    const struct {
        int x, y;
        bool takes, outlined;
    } cases[] = {
        {15, 100, true, false}, {184, 100, true, false}, {100, 15, true, false}, {100, 184, true, false},
        {14, 100, false, true}, {185, 100, false, true}, {100, 14, false, true}, {100, 185, false, true},
        {14, 14, false, true},  {185, 185, false, true}, {13, 100, false, false}, {100, 100, true, false},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        const bool found = LocateTankSuitablePosition(1, &x, &y, c.x, c.y);
        EXPECT_EQ(found && x == c.x && y == c.y, c.takes) << c.x << "," << c.y;
        EXPECT_EQ(outline.count({c.x, c.y}) == 1, c.outlined) << c.x << "," << c.y;
    }
}

TEST_F(LandingZones_, AnOutlineCellIsTwoTrianglesThreeUnitsAboveTheGround) {
    testsupport::install_terrain([](int hx, int hy) { return float(10 * hx + hy); });
    zone().GenerateOneSquareVertex(4, 40, 60);
    ASSERT_EQ(zone().zonevertexcount[4], 6);
    float cx, cy;
    Grid2Real(40.5f, 60.5f, &cx, &cy);
    const struct {
        float hx, hy, dx, dy, u, v;
    } corner[4] = {
        {41 / 4.0f, 60 / 4.0f, -20.89f, -20.89f, 0.015f, 0.015f},
        {40 / 4.0f, 60 / 4.0f, 20.89f, -20.89f, 0.985f, 0.015f},
        {40 / 4.0f, 61 / 4.0f, 20.89f, 20.89f, 0.985f, 0.985f},
        {41 / 4.0f, 61 / 4.0f, -20.89f, 20.89f, 0.015f, 0.985f},
    };
    const int order[6] = {0, 1, 3, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const _D3DTLVERTEX& v = zone().zonevertices[4][i];
        const auto& c = corner[order[i]];
        EXPECT_FLOAT_EQ(v.x, GetHeight(c.hx, c.hy, 0) - 3);
        EXPECT_FLOAT_EQ(v.y, cx + c.dx);
        EXPECT_FLOAT_EQ(v.z, cy + c.dy);
        EXPECT_EQ(v.rhw, 0.5f);
        EXPECT_EQ(v.diffuse, 0x800000FFu);
        EXPECT_EQ(std::make_pair(v.tu1, v.tv1), std::make_pair(c.u, c.v));
    }
    // Cells keep being appended to their tile's array.
    for (int i = 0; i < 40; ++i) zone().GenerateOneSquareVertex(4, 41 + i, 60);
    ASSERT_EQ(zone().zonevertexcount[4], 6 * 41);
    EXPECT_FLOAT_EQ(zone().zonevertices[4][0].y, cx - 20.89f);
    EXPECT_EQ(zone().zonevertices[4][6 * 41 - 1].tu1, 0.015f);
    zone().outlinebuilt = 1; // so that the arrays are released
}

TEST_F(LandingZones_, TheOutlineLoadsItsTilesAndIsDrawnTriangleByTriangle) {
    zone().LoadMesh();
    for (int i = 0; i < 14; ++i) {
        ASSERT_NE(zone().zonetextures[i], nullptr);
        EXPECT_EQ(zone().zonetextures[i]->path, std::string(TextureDir) + "landz" + std::to_string(i + 1) + ".bmp");
        zone().zonetextures[i] = nullptr; // the test has no pictures to bind
    }
    EpuletNew(1, 12, true, 100, 100, 0);
    testsupport::standard_view();
    CameraRotate(PONTTYPE{-20000, 0, 3000, 0}, PONTTYPE{0, 0, 0, 0}, 0, kocka1, kocka2);
    const auto draws = testsupport::tlv_draws(testsupport::drawn([] { zone().Draw(); }));
    EXPECT_EQ(zone().outlinebuilt, 1) << "built on demand";
    EXPECT_EQ(int(draws.size()), 2 * zone().squarecount);
}

} // namespace
