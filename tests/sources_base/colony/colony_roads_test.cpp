/*
 * Checks how the colony's roads are laid from the cells marked in MapAlloc. A test marks cells,
 * calls RecreateRoadSystem and reads the result back from UtRendszer and hanyutdarab as a list of
 * piece lengths in laying order. That order is part of what is expected: row pieces come first,
 * then column pieces. The grid, the scene containers and the options are globals, so the fixture
 * resets them around each test.
 */
#include "sources_base/colony/colony_roads.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ColonyRoads : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::colony_road_pieces(folder);
        std::snprintf(VectorDir, sizeof VectorDir, "vector/colony/");
        CreateMainXVB();
        // The road pieces go into mainxvb4, so this container has to exist and hang in the main
        // scene before a test lays a road.
        mainxvb4 = CreateXVB();
        AddToScene(mainxvb4, mainxvb, 1, &mainmeshid4);
        std::memset(MapAlloc, 0, sizeof MapAlloc);
    }
    void TearDown() override {
        FreeMainXVB();
        Legacy_ResetAll();
    }

    static void ring(int x, int y, uint8_t value = ALLOC_KERET) { MapAlloc[x + ALLOC_MERET * y] = value; }
    static void ring_row(int y, int from, int to) {
        for (int x = from; x < to; ++x) ring(x, y);
    }

    // The lengths of the laid pieces, in laying order ("ut9.xvb" gives 9).
    static std::vector<int> lengths() {
        std::vector<int> out;
        for (int i = 0; i < hanyutdarab; ++i) {
            const std::string name = testsupport::colony_held_name(UtRendszer[i]);
            int n = 0;
            // A model name that does not fit the pattern becomes -1, which is in none of the
            // expected lists, so a wrong model fails the comparison instead of dropping out of it.
            out.push_back(std::sscanf(name.c_str(), "ut%d.xvb", &n) == 1 ? n : -1);
        }
        return out;
    }

    testsupport::asset_folder_t folder;
};

TEST_F(ColonyRoads, APieceLongerThanNineCellsIsSplitIntoNinesAndTheRest) {
    // The end of a range is exclusive: 10 to 33 is 23 cells, laid as 9 + 9 + 5. An empty or
    // reversed range lays nothing, and neither does one that ends at 201; it is not cut short to
    // fit.
    const struct {
        int from, to;
        std::vector<int> pieces;
    } cases[] = {
        {10, 33, {9, 9, 5}}, {0, 10, {9, 1}}, {5, 14, {9}}, {7, 8, {1}}, {7, 7, {}}, {9, 3, {}}, {190, 201, {}},
    };
    for (const auto& c : cases) {
        for (bool column : {false, true}) {
            // Without this the pieces of the previous case would still be in the list.
            FreeRoadSystem();
            AddUtDarab(40, c.from, c.to, column);
            EXPECT_EQ(lengths(), c.pieces) << c.from << ".." << c.to << (column ? " column" : " row");
        }
    }
}

TEST_F(ColonyRoads, ARowRunOfTwentyThreeGivesNineNineAndFiveAndARunOfThreeOnlyColumnPieces) {
    ring_row(50, 10, 33);
    RecreateRoadSystem();
    EXPECT_EQ(lengths(), (std::vector<int>{9, 9, 5}));

    std::memset(MapAlloc, 0, sizeof MapAlloc);
    ring_row(80, 20, 23);
    RecreateRoadSystem();
    // No row piece: each of the three cells is a vertical piece of its own.
    EXPECT_EQ(lengths(), (std::vector<int>{1, 1, 1}));
    for (int i = 0; i < hanyutdarab; ++i) {
        PONTTYPE p;
        GetObjPos(&UtRendszer[i], &p);
        float x, z;
        // Adding 0.5 gives the centre of the cell. The object holds its place in units of 1024,
        // with the two ground coordinates in p.y and p.z.
        Grid2Real(float(20 + i) + 0.5f, 80.5f, &x, &z);
        EXPECT_NEAR(p.y * 1024, x, 0.01f);
        EXPECT_NEAR(p.z * 1024, z, 0.01f);
    }
}

TEST_F(ColonyRoads, JunctionCellsAtARunsEndsAreLeftToTheColumns) {
    ring_row(50, 10, 20);
    for (int x : {10, 19}) {
        ring(x, 49);
        ring(x, 51);
    }
    RecreateRoadSystem();
    // The row piece over 11..18, then the two columns through the junctions, three cells each.
    EXPECT_EQ(lengths(), (std::vector<int>{8, 3, 3}));
}

TEST_F(ColonyRoads, ACellInFourRingsIsNeverMarkedSoAColumnPieceCrossesIt) {
    ring_row(60, 30, 35);
    // This cell lies inside the run 30..34. The row piece still passes over it and is 5 long, and
    // the column pass then lays a piece of 1 on the same cell.
    ring(32, 60, 128);
    RecreateRoadSystem();
    EXPECT_EQ(lengths(), (std::vector<int>{5, 1}));
}

TEST_F(ColonyRoads, PiecesStandOnTheGroundAlongTheirLineAndTheGridKeepsNoMarks) {
    ring_row(50, 10, 19); // one row piece of 9 over 10..18
    // A lone cell with a second flag set: it gives the piece of 1, and its extra bit must survive
    // the rebuild too.
    ring(100, 100, ALLOC_KERET | ALLOC_FOGLALT);
    std::vector<uint8_t> before(MapAlloc, MapAlloc + ALLOC_MERET * ALLOC_MERET);
    for (bool shadows : {false, true}) {
        OptionsKellArnyek = shadows;
        RecreateRoadSystem();
        ASSERT_EQ(lengths(), (std::vector<int>{9, 1}));
        EXPECT_EQ(std::vector<uint8_t>(MapAlloc, MapAlloc + ALLOC_MERET * ALLOC_MERET), before);
        PONTTYPE p;
        GetObjPos(&UtRendszer[0], &p);
        float x, z;
        Grid2Real(14.5f, 50.5f, &x, &z); // the middle of cells 10 .. 18
        // The height goes into p.x. It is sampled at cell coordinates divided by 4: 14.5 / 4 = 29
        // / 8 along the row, but 50 / 4 across it, without the half cell that the position has.
        EXPECT_NEAR(p.x * 1024, GetHeight(29.0f / 8, 50.0f / 4, AktPlanet - 1) - 2.5f, 0.01f);
        EXPECT_NEAR(p.y * 1024, x, 0.01f);
        EXPECT_NEAR(p.z * 1024, z, 0.01f);
        const int bits = PropertiesGet(&UtRendszer[0]);
        EXPECT_TRUE(bits & 0x2000);
        EXPECT_EQ(bool(bits & 0x800000), shadows);
    }
}

TEST_F(ColonyRoads, ARebuildReplacesThePiecesAndWithTheOptionOffKeepsThem) {
    ring_row(50, 10, 33);
    RecreateRoadSystem();
    ASSERT_EQ(hanyutdarab, 3);
    std::vector<meshid> old(UtRendszer, UtRendszer + hanyutdarab);
    RecreateRoadSystem();
    EXPECT_EQ(hanyutdarab, 3);
    int held = 0;
    // Counts the places that still hold a mesh, because a place in the container can be empty.
    for (int i = 0; i < mainxvb4->hanybox; ++i) held += mainxvb4->boxes[i].mesh ? 1 : 0;
    EXPECT_EQ(held, 3) << "the old pieces left the scene";

    OptionsKellUt = false;
    // With the grid cleared, a rebuild that did run would leave no pieces, so three remaining
    // pieces show that the old ones were not freed.
    std::memset(MapAlloc, 0, sizeof MapAlloc);
    old.assign(UtRendszer, UtRendszer + hanyutdarab);
    RecreateRoadSystem();
    ASSERT_EQ(hanyutdarab, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(UtRendszer[i].mb, old[size_t(i)].mb);
        EXPECT_EQ(testsupport::colony_held_name(UtRendszer[i]), "ut" + std::to_string(lengths()[size_t(i)]) + ".xvb");
    }
}

} // namespace
