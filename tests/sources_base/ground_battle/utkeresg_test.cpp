#include "sources_base/ground_battle/utkeresg.h"

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The height field the maps sample, as a function of the grid cell (terrain coordinates times 4).
std::function<float(int, int)> heights;
float sample(float x, float y, int) { return heights ? heights(int(x * 4), int(y * 4)) : 0.0f; }

class Utkeresg : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        PassabilityHeight = sample;
        heights = nullptr;
        Warfare[0].planet = 1;
    }
    void TearDown() override {
        heights = nullptr;
        Legacy_ResetAll();
    }

    static GrGrid& map(int i) { return *AtjarasMapok[0].maps[i]; }
    static void build() { AtjarasMapok[0].GenerateMap(0, false), AtjarasMapok[0].generated = 1; }

    // A mobile unit of side 1 at the cell.
    static WF_Tank& unit(int x, int y) {
        const int s = Warfare[0].NewUnitSlot();
        WF_Tank& t = *Warfare[0].Tanks[size_t(s)];
        t.side = t.origside = 1;
        t.gridx = t.nextgridx = t.destgridx = x;
        t.gridy = t.nextgridy = t.destgridy = y;
        const int at = t.FirstFree();
        t.hp[size_t(at)] = 100;
        return t;
    }
    // Blocks a rectangle of cells on every map.
    static void wall(int x0, int y0, int x1, int y1) {
        for (int i = 1; i <= 4; ++i)
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) map(i)[x][y] = GR_FAL;
    }
};

// --- Maps --------------------------------------------------------------------------------------------------------

TEST_F(Utkeresg, CentreSearchFindsTheCentreAtOnceAndAnswersTheMiddleWhenAbsent) {
    static GrGrid g;
    for (auto& row : g) std::fill(std::begin(row), std::end(row), uint16_t(7));
    MapKeres(g, 7);
    EXPECT_EQ(MapKeresEredmenyX, 99);
    EXPECT_EQ(MapKeresEredmenyY, 99);
    MapKeres(g, 8);
    EXPECT_EQ(MapKeresEredmenyX, 100);
    EXPECT_EQ(MapKeresEredmenyY, 100);
    // On one ring the line of the lower second index comes first, then the higher, then the side lines.
    g[101][98] = g[98][98 + 1] = 8;
    MapKeres(g, 8);
    EXPECT_EQ(MapKeresEredmenyX, 101);
    EXPECT_EQ(MapKeresEredmenyY, 98);
    g[101][98] = 7;
    MapKeres(g, 8);
    EXPECT_EQ(MapKeresEredmenyX, 98);
    EXPECT_EQ(MapKeresEredmenyY, 99);
    // The outermost ring is never searched.
    g[0][0] = g[199][100] = 9;
    MapKeres(g, 9);
    EXPECT_EQ(MapKeresEredmenyX, 100);
    EXPECT_EQ(MapKeresEredmenyY, 100);
    g[1][198] = 9;
    MapKeres(g, 9);
    EXPECT_EQ(MapKeresEredmenyX, 1);
    EXPECT_EQ(MapKeresEredmenyY, 198);
}

TEST_F(Utkeresg, BlockCheckCountsPassableCells) {
    static GrGrid g;
    for (auto& row : g) std::fill(std::begin(row), std::end(row), GR_SZABAD);
    const struct {
        int blocked;
        bool answer;
    } cases[] = {{0, false}, {5, false}, {6, true}, {16, true}};
    for (const auto& c : cases) {
        for (int i = 0; i < 16; ++i) g[40 + i % 4][60 + i / 4] = i < c.blocked ? GR_FAL : GR_SZABAD;
        EXPECT_EQ(Check4x4(g, 40, 60), c.answer) << c.blocked;
    }
    Set4x4(g, 40, 60, false);
    EXPECT_EQ(g[40][60], GR_FAL);
    EXPECT_EQ(g[43][63], GR_FAL);
    Set4x4(g, 198, 198, true); // cut at the grid's edge
    EXPECT_EQ(g[199][199], GR_FAL);
}

TEST_F(Utkeresg, MapsAreFreedOnTheSixHundredthIdleTick) {
    BolygoAtjarasTerkepInit(1);
    ASSERT_EQ(AtjarasMapok[0].generated, 1);
    for (int i = 1; i < 600; ++i) AtjarasMapok[0].Refresh();
    EXPECT_EQ(AtjarasMapok[0].generated, 1);
    BolygoAtjarasTerkepInit(1); // a search: idle from 0 again
    for (int i = 1; i < 600; ++i) AtjarasMapok[0].Refresh();
    ASSERT_EQ(AtjarasMapok[0].generated, 1);
    AtjarasMapok[0].Refresh();
    EXPECT_EQ(AtjarasMapok[0].generated, 0);
    EXPECT_EQ(AtjarasMapok[0].maps[1], nullptr);
    EXPECT_EQ(AtjarasMapok[0].maps[5], nullptr);
}

TEST_F(Utkeresg, ACellNeedsTwoGentleSlopesThatDoNotFaceEachOther) {
    // Cell (100, 100) slopes gently only west and east, cell (50, 50) only west and north.
    heights = [](int x, int y) {
        if (x == 100 && (y == 99 || y == 101)) return 1000.0f;
        if ((x == 51 && y == 50) || (x == 50 && y == 51)) return 1000.0f;
        return 0.0f;
    };
    build();
    for (int i : {1, 2, 4}) {
        EXPECT_EQ(map(i)[100][100], GR_FAL) << i;
        EXPECT_EQ(map(i)[50][50], GR_SZABAD) << i;
        EXPECT_EQ(map(i)[51][50], GR_FAL) << i;
    }
    EXPECT_EQ(map(3)[100][100], GR_SZABAD);
    EXPECT_EQ(AtjarasMapok[0].maps[5], AtjarasMapok[0].maps[1]);
    EXPECT_EQ(AtjarasMapok[0].slopes, nullptr);
}

TEST_F(Utkeresg, HoverMapOpensEveryInnerCellButBlockedTerrain) {
    heights = [](int x, int y) { return float((x * 37 + y * 91) % 7) * 300.0f; }; // steep everywhere
    Terepek = static_cast<TerepTipus*>(std::calloc(1, sizeof(TerepTipus)));
    hanyterep = 1;
    Bolygok[1].pMap = 0;
    Terepek[0].unitBlocking[5][2] = 0x0c; // block column 9 (cells x 36..39), row 5 (cells y 20..23)
    build();
    int open = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y) {
            const bool rim = x == 0 || y == 0 || x == 199 || y == 199;
            const bool block = x >= 36 && x < 40 && y >= 20 && y < 24;
            ASSERT_EQ(map(3)[x][y], rim || block ? GR_FAL : GR_SZABAD) << x << "," << y;
            open += map(1)[x][y] == GR_SZABAD;
        }
    EXPECT_EQ(open, 0) << "no wheeled region on a steep planet";
}

TEST_F(Utkeresg, TheCentreRegionNeedsSevenThousandCells) {
    // A walled rectangle of 70 x 100 cells around the centre; one raised cell inside leaves 6999.
    for (const bool raised : {false, true}) {
        Legacy_ResetAll();
        PassabilityHeight = sample;
        heights = [raised](int x, int y) {
            const bool ring = ((x == 64 || x == 135) && y >= 49 && y <= 150) ||
                              ((y == 49 || y == 150) && x >= 64 && x <= 135);
            return ring || (raised && x == 120 && y == 120) ? 1000.0f : 0.0f;
        };
        build();
        EXPECT_EQ(map(1)[99][99], raised ? GR_FAL : GR_SZABAD) << raised;
        EXPECT_EQ(map(1)[10][10], raised ? GR_SZABAD : GR_FAL) << raised;
        EXPECT_EQ(map(2)[10][10], map(1)[10][10]) << "the other maps start where map 1 found its region";
    }
}

TEST_F(Utkeresg, FloodFillStaysInTheGridAndCountsItsCells) {
    static GrGrid g;
    static int8_t slopes[GR_MERET][GR_MERET][8];
    for (auto& row : g) std::fill(std::begin(row), std::end(row), uint16_t(1));
    EXPECT_EQ(MapFloodFill(g, slopes, GR_SZABAD, 0, 0, 5.0f), 200 * 200);
    EXPECT_EQ(g[199][199], GR_SZABAD);
    EXPECT_EQ(MapFloodFill(g, slopes, GR_SZABAD, 200, 0, 5.0f), 0);
    // A value one above the old one takes another frontier mark.
    for (auto& row : g) std::fill(std::begin(row), std::end(row), uint16_t(1));
    g[5][5] = 9;
    EXPECT_EQ(MapFloodFill(g, slopes, 2, 0, 0, 5.0f), 200 * 200 - 1);
    EXPECT_EQ(g[5][5], 9);
}

TEST_F(Utkeresg, LandingZoneFreesItsMapAndOutline) {
    LandingZone& z = LandingZones[0];
    EXPECT_EQ(z.planet, -1);
    z.Generate();
    ASSERT_NE(z.zonemap, nullptr);
    z.outlinebuilt = 1;
    z.squares = new int32_t[3];
    z.squarecount = 1;
    z.zonevertices[2] = new _D3DTLVERTEX[3];
    z.zonevertexcount[2] = 3;
    z.FreeKorvonal();
    EXPECT_EQ(z.squares, nullptr);
    EXPECT_EQ(z.zonevertexcount[2], 0);
    EXPECT_NE(z.zonemap, nullptr) << "the outline goes, the zone stays";
    z.Free();
    EXPECT_EQ(z.zonemap, nullptr);
    EXPECT_EQ(z.zonebuilt, 0);
}

// --- Path finding ------------------------------------------------------------------------------------------------

TEST_F(Utkeresg, AUnitWithinRangeArrivesWithoutASearch) {
    WF_Tank& t = unit(100, 100);
    grUtkeres(100, 100, 102, 101, 3, t.slot, 1);
    EXPECT_TRUE(grUtkeresCelbaErt);
    EXPECT_EQ(grUtkeresEredmenyX, 100);
    EXPECT_EQ(t.searchcount, 1);
    grUtkeres(100, 100, 100, 100, 1, t.slot, 1);
    EXPECT_TRUE(grUtkeresCelbaErt);
}

TEST_F(Utkeresg, OpenGroundGivesTheGoalAsTheWayPoint) {
    const struct {
        int sx, sy, dx, dy;
    } cases[] = {{100, 100, 150, 100}, {100, 100, 130, 120}, {60, 140, 40, 120}, {20, 20, 25, 60}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        PassabilityHeight = sample;
        Warfare[0].planet = 1;
        WF_Tank& t = unit(c.sx, c.sy);
        t.tankflags |= TF_GRIDMOVE;
        grUtkeres(c.sx, c.sy, c.dx, c.dy, 1, t.slot, 1);
        EXPECT_FALSE(grUtkeresCelbaErt);
        EXPECT_EQ(grUtkeresEredmenyX, c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(grUtkeresEredmenyY, c.dy) << c.dx << "," << c.dy;
        EXPECT_EQ(t.searchcount, 0) << "progress: the unit keeps searching";
    }
}

TEST_F(Utkeresg, AWallIsPassedAroundItsEnd) {
    WF_Tank& t = unit(100, 100);
    BolygoAtjarasTerkepInit(1);
    wall(110, 95, 111, 105);
    grUtkeres(100, 100, 130, 100, 1, t.slot, 1);
    const int x = grUtkeresEredmenyX, y = grUtkeresEredmenyY;
    EXPECT_TRUE(y < 95 || y > 105) << x << "," << y;
    EXPECT_GT(x, 100);
    // The way point is in plain sight of the start.
    std::memcpy(grTomb, &map(1), sizeof grTomb);
    EXPECT_TRUE(grCheckLine(100, 100, x, y));
}

TEST_F(Utkeresg, AnUnreachableGoalGivesTheBestScoredCell) {
    WF_Tank& t = unit(100, 100);
    BolygoAtjarasTerkepInit(1);
    wall(147, 97, 153, 97);
    wall(147, 103, 153, 103);
    wall(147, 97, 147, 103);
    wall(153, 97, 153, 103);
    grUtkeres(100, 100, 150, 100, 1, t.slot, 1);
    // Just outside the box on the straight line: 5 x 28 + 2 x 231 = 602, the lowest score.
    EXPECT_EQ(grUtkeresEredmenyX, 146);
    EXPECT_EQ(grUtkeresEredmenyY, 100);
    EXPECT_FALSE(grUtkeresCelbaErt);
}

TEST_F(Utkeresg, AGoalInsideBlockedGroundWidensToTheNearestRing) {
    WF_Tank& t = unit(100, 100);
    BolygoAtjarasTerkepInit(1);
    wall(146, 96, 154, 104);
    grUtkeres(100, 100, 150, 100, 1, t.slot, 1);
    EXPECT_TRUE(grUtkeresNemErhetTokeletesenCelba);
    EXPECT_EQ(t.goalradius, 6);
    EXPECT_EQ(grUtkeresEredmenyX, 145);
    EXPECT_EQ(grUtkeresEredmenyY, 100);
}

TEST_F(Utkeresg, ThrottleSearchesNineTimesThenSpacesOut) {
    WF_Tank& t = unit(100, 100);
    BolygoAtjarasTerkepInit(1);
    wall(99, 99, 101, 101); // shut in: no search makes progress
    std::vector<int> searched;
    for (int call = 1; call <= 90; ++call) {
        const int before = hanyutkeresesvolt;
        grUtkeres(100, 100, 150, 100, 1, t.slot, 1);
        if (hanyutkeresesvolt != before) searched.push_back(call);
        EXPECT_EQ(grUtkeresEredmenyX, 100) << call;
    }
    // Counts 1 to 9, then 470 on; searches at 480, 500, 501, 520 and 540.
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 40, 41, 60, 80};
    EXPECT_EQ(searched, expected);
}

TEST_F(Utkeresg, AnUnboundedSearchThatMovesSearchesUnboundedAgain) {
    WF_Tank& t = unit(100, 100);
    t.searchcount = 499;
    grUtkeres(100, 100, 150, 100, 1, t.slot, 1);
    EXPECT_FALSE(grKellVagas);
    EXPECT_EQ(grUtkeresEredmenyX, 150);
    EXPECT_EQ(t.searchcount, 499);
}

// Many searches over rugged ground: a walled basin with a gap, scattered blocks and other units, bounded and unbounded,
// near and far goals. Every answer (way point, flags, the unit's counters) folds into one digest, recorded from the
// searches as they were before the open list's sifts moved entries instead of swapping them; a change to the order in
// which the search takes its cells changes the digest.
TEST_F(Utkeresg, ManySearchesOnRuggedGroundGiveTheirRecordedAnswers) {
    heights = [](int x, int y) {
        const int dx = x - 100, dy = y - 100;
        const int r2 = dx * dx + dy * dy;
        const bool gap = dx < 0 && std::abs(dy) < 3;
        return r2 >= 40 * 40 && r2 < 42 * 42 && !gap ? 1000.0f : 0.0f;
    };
    build();
    std::srand(85);
    for (int i = 0; i < 40; ++i) {
        const int x = 10 + std::rand() % 175, y = 10 + std::rand() % 175;
        wall(x, y, x + std::rand() % 6, y + std::rand() % 6);
    }
    std::vector<WF_Tank*> units;
    for (int i = 0; i < 12; ++i) {
        WF_Tank& u = unit(20 + std::rand() % 160, 20 + std::rand() % 160);
        u.tankflags |= TF_GRIDMOVE;
        u.destgridx = 20 + std::rand() % 160;
        u.destgridy = 20 + std::rand() % 160;
        units.push_back(&u);
    }
    uint64_t digest = 1469598103934665603ull;
    const auto fold = [&](int64_t v) { digest = (digest ^ uint64_t(v)) * 1099511628211ull; };
    for (int call = 0; call < 240; ++call) {
        WF_Tank& t = *units[size_t(call % 12)];
        t.searchcount = call % 5 == 0 ? 499 : call % 7;
        t.goalradius = call % 3 == 0 ? -1 : call % 4;
        const int sx = call % 2 ? t.gridx : 90 + std::rand() % 21;
        const int sy = call % 2 ? t.gridy : 90 + std::rand() % 21;
        const int dx = std::rand() % 200, dy = std::rand() % 200;
        grUtkeres(sx, sy, dx, dy, 1 + call % 3, t.slot, 1);
        for (int64_t v : {int64_t(grUtkeresEredmenyX), int64_t(grUtkeresEredmenyY), int64_t(grUtkeresCelbaErt),
                          int64_t(grUtkeresUtolso), int64_t(grUtkeresIdeiglenesenBlokkolva),
                          int64_t(grUtkeresNemErhetTokeletesenCelba), int64_t(t.searchcount), int64_t(t.goalradius)})
            fold(v);
        if (call % 2) {
            t.nextgridx = grUtkeresEredmenyX;
            t.nextgridy = grUtkeresEredmenyY;
        }
    }
    EXPECT_EQ(digest, 0xcf4f6126ec6e5d3full) << std::hex << digest;
}

// The order in which the search takes its cells shows in what it leaves behind: the cost of every cell it reached, and
// the open list, entry by entry (equal estimates leave their order to the heap's sifts). Searches over the basin, among
// posts and around a long wall, bounded and unbounded, some ending with hundreds of cells open; recorded from the open
// list as it was before it held cells by their index.
TEST_F(Utkeresg, SearchesLeaveTheRecordedCostsAndOpenList) {
    heights = [](int x, int y) {
        const int dx = x - 100, dy = y - 100;
        const int r2 = dx * dx + dy * dy;
        const bool gap = dx < 0 && std::abs(dy) < 3;
        return r2 >= 40 * 40 && r2 < 42 * 42 && !gap ? 1000.0f : 0.0f;
    };
    build();
    // Posts on a lattice outside the basin: many equal estimates.
    for (int x = 6; x < 194; x += 4)
        for (int y = 6; y < 194; y += 4)
            if ((x - 100) * (x - 100) + (y - 100) * (y - 100) > 46 * 46) wall(x, y, x, y + (x / 4 % 3 == 0));
    // A goal shut in by a box: an unbounded search reaches every cell it can before it gives up.
    wall(20, 20, 28, 20);
    wall(20, 28, 28, 28);
    wall(20, 20, 20, 28);
    wall(28, 20, 28, 28);
    // A long wall near the east rim, open at its south end only.
    wall(190, 1, 190, 190);
    const struct {
        int sx, sy, dx, dy, searchcount;
    } cases[] = {{100, 100, 180, 100, 499}, {100, 100, 180, 100, 0}, {100, 100, 24, 24, 499},
                 {190, 10, 10, 190, 499},   {12, 100, 188, 100, 0},  {100, 30, 100, 170, 499},
                 {170, 100, 196, 100, 499}, {176, 20, 196, 20, 499}, {170, 180, 196, 100, 0}};
    uint64_t digest = 1469598103934665603ull;
    const auto fold = [&](int64_t v) { digest = (digest ^ uint64_t(v)) * 1099511628211ull; };
    std::vector<int> lengths;
    WF_Tank& t = unit(0, 0);
    for (const auto& c : cases) {
        t.gridx = t.nextgridx = c.sx;
        t.gridy = t.nextgridy = c.sy;
        t.searchcount = c.searchcount;
        t.goalradius = -1;
        grUtkeres(c.sx, c.sy, c.dx, c.dy, 1, t.slot, 1);
        fold(grUtkeresEredmenyX);
        fold(grUtkeresEredmenyY);
        for (const auto& row : grTomb)
            for (uint16_t v : row) fold(v);
        fold(grHanygrNyitott);
        lengths.push_back(grHanygrNyitott);
        for (int i = 1; i <= grHanygrNyitott; ++i) {
            fold(grNyitott[i].cell / GR_MERET);
            fold(grNyitott[i].cell % GR_MERET);
            fold(grNyitott[i].f);
        }
    }
    EXPECT_EQ(lengths, std::vector<int>({342, 0, 0, 657, 0, 451, 442, 686, 0}));
    EXPECT_EQ(digest, 0x5c943143b6dfb674ull) << std::hex << digest;
}

TEST_F(Utkeresg, UnitsWithTheSameGoalLetEachOtherThroughForFiveSearches) {
    const struct {
        bool sameGoal;
        int otherCount;
        bool blocks;
    } cases[] = {{true, 0, false}, {true, 5, false}, {true, 6, true}, {false, 0, true}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        PassabilityHeight = sample;
        Warfare[0].planet = 1;
        WF_Tank& a = unit(100, 100);
        WF_Tank& b = unit(110, 110);
        b.nextgridy = 130;
        a.tankflags |= TF_GRIDMOVE;
        b.tankflags |= TF_GRIDMOVE;
        a.destgridx = b.destgridx = 150;
        a.destgridy = b.destgridy = 100;
        if (!c.sameGoal) b.destgridy = 120;
        b.searchcount = c.otherCount;
        grUtkeres(100, 100, 150, 100, 1, a.slot, 1);
        // Beside the other unit's next cell, which only the search's obstacles cover.
        EXPECT_EQ(grTomb[110][131] == GR_EGYSEG, c.blocks) << c.sameGoal << " " << c.otherCount;
    }
}

TEST_F(Utkeresg, AStepTakenByAnotherUnitTurnsToTheNearestFreeNeighbour) {
    WF_Tank& a = unit(100, 100);
    WF_Tank& b = unit(101, 100); // stands on a's first step, in a later slot
    (void)b;
    grUtkeres(100, 100, 150, 100, 1, a.slot, 1);
    EXPECT_EQ(grUtkeresEredmenyX, 101);
    EXPECT_EQ(grUtkeresEredmenyY, 99);
    EXPECT_FALSE(grUtkeresUtolso);
}

TEST_F(Utkeresg, LineCheckSeesBlockedCellsBetweenTwoCells) {
    for (auto& row : grTomb) std::fill(std::begin(row), std::end(row), GR_SZABAD);
    EXPECT_TRUE(grCheckLine(10, 10, 20, 15));
    grTomb[12][11] = GR_EPULET;
    EXPECT_FALSE(grCheckLine(10, 10, 20, 15));
    EXPECT_TRUE(grCheckLine(10, 10, 10, 10));
    grTomb[10][10] = GR_FAL;
    EXPECT_TRUE(grCheckLine(10, 10, 12, 10)) << "the start itself is not sampled";
    EXPECT_FALSE(grCheckLine(198, 198, 205, 198));
}

TEST_F(Utkeresg, AMissingUnitStays) {
    grUtkeres(100, 100, 150, 100, 1, 3, 1);
    EXPECT_TRUE(grUtkeresUtolso);
    EXPECT_EQ(grUtkeresEredmenyX, 100);
    grUtkeres(100, 100, 150, 100, 1, 0, 201);
    EXPECT_TRUE(grUtkeresUtolso);
}

TEST_F(Utkeresg, ProfilingCountersClearAndHalve) {
    for (int i = 0; i <= 100; ++i) Measures[i] = 5000;
    MeasureInit();
    EXPECT_EQ(Measures[0], 5000);
    EXPECT_EQ(Measures[1], 0);
    EXPECT_EQ(Measures[100], 0);
    Measures[1] = 4001;
    Measures[7] = 10;
    MeasureKiir();
    EXPECT_EQ(Measures[1], 2000);
    EXPECT_EQ(Measures[7], 5);
    MeasureKiir();
    EXPECT_EQ(Measures[1], 2000);
}

} // namespace
