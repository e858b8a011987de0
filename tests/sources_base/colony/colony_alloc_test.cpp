#include "sources_base/colony/colony_alloc.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

uint8_t& cell(uint8_t* grid, int x, int y) { return grid[x + 200 * y]; }

// The bounding box of the cells holding the value, and how many there are.
struct Box {
    int x0 = 200, x1 = -1, y0 = 200, y1 = -1, count = 0;
};
Box box_of(const uint8_t* grid, uint8_t value) {
    Box b;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (grid[x + 200 * y] == value) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

bool empty(const uint8_t* grid) { return std::all_of(grid, grid + 40000, [](uint8_t c) { return c == 0; }); }

// The fixture world (planet 1 of the local empire 1, planet 2 of empire 2, planet 3 free) on a terrain of one
// descriptor whose default site is (60, 140).
class SiteSearch : public testsupport::world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        testsupport::descriptor_paragraph d;
        d.defaultX = 60;
        d.defaultY = 140;
        testsupport::load_terrain(folder, {}, {d}, {map});
    }
    void reload() { testsupport::load_terrain(folder, {}, {testsupport::descriptor_paragraph{}}, {map}); }

    testsupport::LegacyDataDir folder;
    testsupport::terrain_map map;
};

TEST_F(SiteSearch, FootprintsReachFurtherTowardsPlusXAndMinusYWhenOdd) {
    const struct {
        int w, h, x0, x1, y0, y1;
    } cases[] = {
        {5, 7, 98, 102, 96, 102},
        {4, 4, 98, 101, 98, 101},
        {3, 6, 99, 101, 97, 102},
        {1, 1, 100, 100, 99, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        std::fill(std::begin(MapAlloc), std::end(MapAlloc), uint8_t(0));
        Allocate(100, 100, c.w, c.h, true);
        const Box solid = box_of(MapAlloc, ALLOC_FOGLALT);
        EXPECT_EQ(solid.x0, c.x0);
        EXPECT_EQ(solid.x1, c.x1);
        EXPECT_EQ(solid.y0, c.y0);
        EXPECT_EQ(solid.y1, c.y1);
        EXPECT_EQ(solid.count, c.w * c.h);
        // The ring: the one-cell frame, corners included.
        const Box ring = box_of(MapAlloc, ALLOC_KERET);
        EXPECT_EQ(ring.x0, c.x0 - 1);
        EXPECT_EQ(ring.y1, c.y1 + 1);
        EXPECT_EQ(ring.count, 2 * (c.w + 2) + 2 * c.h);
        RemoveAllocation(100, 100, c.w, c.h, true);
        EXPECT_TRUE(empty(MapAlloc));
    }
}

TEST_F(SiteSearch, NeighboursMayShareTheColumnBetweenTheirRings) {
    Allocate(50, 50, 3, 3, true); // columns 49..51, ring on 48 and 52
    EXPECT_TRUE(CheckAllocation(53, 50, 3, 3)); // its ring would lie on the first footprint
    EXPECT_FALSE(CheckAllocation(54, 50, 3, 3)); // one free column between: the rings overlap there
    Allocate(54, 50, 3, 3, true);
    EXPECT_EQ(cell(MapAlloc, 52, 50), 2 * ALLOC_KERET);
    EXPECT_EQ(cell(MapAlloc, 52, 47), 2 * ALLOC_KERET); // the corners too
    // A footprint never stands on a ring: a 1 x 1 needs only its own cell free, rings included.
    EXPECT_TRUE(CheckAllocation(52, 51, 1, 1));
    EXPECT_FALSE(CheckAllocation(57, 51, 1, 1)); // next to the second ring, which a 1 x 1 does not test
    EXPECT_TRUE(CheckAllocation(56, 51, 1, 1));
    // Eight rings on a cell wrap the count.
    for (int i = 0; i < 8; ++i) Allocate(100, 100, 1, 1, true);
    EXPECT_EQ(cell(MapAlloc, 101, 99), 0);
}

TEST_F(SiteSearch, CentresNearTheEdgeAreBlockedAndMarksNeverLeaveTheGrid) {
    for (const auto& [x, y, blocked] : std::vector<std::tuple<int, int, bool>>{
             {14, 100, true}, {100, 185, true}, {15, 100, false}, {184, 184, false}, {-5, 100, true}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(CheckAllocation(x, y, 10, 10), blocked);
        EXPECT_EQ(DecodedCheckAllocation(x, y, 10, 10), blocked);
    }
    // A centre outside the grid marks nothing; a footprint at the very edge marks only its cells inside.
    Allocate(200, 5, 3, 3, true);
    Allocate(-1, 5, 3, 3, true);
    EXPECT_TRUE(empty(MapAlloc));
    Allocate(0, 199, 4, 4, true);
    EXPECT_EQ(box_of(MapAlloc, ALLOC_FOGLALT).count, 2 * 3); // columns 0..1 of -2..1, rows 197..199 of ..200
    EXPECT_FALSE(CheckKeretAllocation(MapAlloc, 0, 199, 3, 3));
    EXPECT_TRUE(CheckKeretAllocation(MapAlloc, 0, 150, 5, 5)); // its left border lies off the grid
}

TEST_F(SiteSearch, TheTerrainBlocksWholeBlocksAndTheLandingZoneItsCells) {
    map.block(5, 2);  // grid columns 20..23, rows 8..11
    map.block(49, 49);
    reload();
    LandingZone& zone = LandingZones[2];
    zone.Generate();
    zone.zonemap[7 + 200 * 9] = 3;
    Decode2LargeMap(0, DecodedAlloc, true, 3);
    const Box b = box_of(DecodedAlloc, 1);
    EXPECT_EQ(b.count, 16 + 16 + 1);
    EXPECT_EQ(cell(DecodedAlloc, 20, 8), 1);
    EXPECT_EQ(cell(DecodedAlloc, 23, 11), 1);
    EXPECT_EQ(cell(DecodedAlloc, 24, 11), 0);
    EXPECT_EQ(cell(DecodedAlloc, 199, 199), 1);
    EXPECT_EQ(cell(DecodedAlloc, 7, 9), 1);
    EXPECT_EQ(cell(DecodedAlloc, 8, 9), 0);
    Decode2LargeMap(0, DecodedAlloc, true, 3); // generated once: the zone keeps the mark
    EXPECT_EQ(cell(DecodedAlloc, 7, 9), 1);
    // Without the flag only the terrain counts; a descriptor that does not exist leaves the grid free.
    Decode2LargeMap(0, DecodedAlloc, false, 3);
    EXPECT_EQ(box_of(DecodedAlloc, 1).count, 32);
    Decode2LargeMap(7, DecodedAlloc, false, 3);
    EXPECT_TRUE(empty(DecodedAlloc));
}

TEST_F(SiteSearch, TheRingSearchTriesTheMiddleOfEachSideFirst) {
    static std::vector<std::pair<int, int>> tried;
    tried.clear();
    auto all_blocked = [](int x, int y, int, int) {
        tried.emplace_back(x, y);
        return true;
    };
    int x = -7, y = -7;
    EXPECT_FALSE(LocatePos(all_blocked, 9, 100, &x, &y, 1, 1));
    EXPECT_FALSE(LocatePos(all_blocked, 100, 190, &x, &y, 1, 1));
    EXPECT_TRUE(tried.empty());
    EXPECT_FALSE(LocatePos(all_blocked, 100, 100, &x, &y, 1, 1));
    EXPECT_EQ(x, -7); // untouched
    const std::vector<std::pair<int, int>> first = {
        {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}, // r 0
        {99, 100},  {99, 100},  {101, 100}, {101, 100}, {100, 99},  {100, 99},  {100, 101}, {100, 101}, // r 1, k 0
        {99, 99},   {99, 101},  {101, 99},  {101, 101}, {99, 99},   {101, 99},  {99, 101},  {101, 101}, // r 1, k 1
    };
    ASSERT_GT(tried.size(), first.size());
    EXPECT_EQ(std::vector(tried.begin(), tried.begin() + long(first.size())), first);
}

TEST_F(SiteSearch, WithoutBuildingsTheSearchStartsAtTheDescriptorsDefault) {
    int x = -1, y = -1;
    ASSERT_TRUE(LocateSuitableLocation(1, 2, &x, &y));
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 140);
    // A given start replaces it; a blocked start moves to the nearest free site.
    x = 100;
    y = 30;
    ASSERT_TRUE(LocateSuitableLocation(1, 2, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100, 30));
    x = 12;
    y = 30;
    ASSERT_TRUE(LocateSuitableLocation(1, 2, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(15, 30));
    // A start the ring search refuses finds nothing and leaves the point as it was.
    x = 9;
    y = 30;
    EXPECT_FALSE(LocateSuitableLocation(1, 2, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(9, 30));
    // No building type, no planet: nothing.
    x = y = -1;
    EXPECT_FALSE(LocateSuitableLocation(1, 56, &x, &y));
    EXPECT_FALSE(LocateSuitableLocation(0, 2, &x, &y));
}

TEST_F(SiteSearch, BuildingsAndUnitsBlockAndTheirMeanIsTheStart) {
    EpuletNew(1, 12, true, 80.7f, 100.2f, 0); // 4 x 4: columns 78..81, rows 98..101
    EpuletNew(1, 12, true, 101.9f, 100.9f, 0); // columns 99..102, rows 98..101
    // The mean of the truncated centres: (80 + 101) / 2, (100 + 100) / 2.
    int x = -1, y = -1;
    ASSERT_TRUE(LocateSuitableLocation(1, 17, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(90, 100));
    // A ground unit on that cell: the 1 x 1 mark lies one row lower, at (90, 99); the site moves off it.
    WF_Tank& unit = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())];
    unit.gridx = 90;
    unit.gridy = 100;
    x = y = -1;
    ASSERT_TRUE(LocateSuitableLocation(1, 17, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(89, 100)); // 1 x 1 at (89, 100) covers cell (89, 99)
    // A 3 x 3 beside the second building keeps one free column, which carries both rings.
    x = 104;
    y = 100;
    ASSERT_TRUE(LocateSuitableLocation(1, 2, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(105, 100));
}

TEST_F(SiteSearch, ThePlacementCursorAvoidsUnitsAndLeavesNoMarks) {
    AktPlanet = 1;
    AktEpuletTipus = 2; // 3 x 3
    WF& field = Warfare[0];
    for (int i = 0; i < 2; ++i) field.NewUnitSlot();
    field.Tanks[0]->gridx = 100;
    field.Tanks[0]->gridy = 101; // on the ring of a 3 x 3 at (100, 100)
    field.Tanks[1]->gridx = 40;
    field.Tanks[1]->gridy = 38; // a free slot: its cell, on the ring of a 3 x 3 at (40, 37), is not marked
    field.Used[1] = 0;
    const std::vector<uint8_t> before(std::begin(MapAlloc), std::end(MapAlloc));
    int x = 100, y = 100;
    ASSERT_TRUE(LocateActBuildingSuitableLocation(&x, &y));
    EXPECT_NE(std::make_pair(x, y), std::make_pair(100, 100));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(MapAlloc)));
    x = 40;
    y = 37;
    ASSERT_TRUE(LocateActBuildingSuitableLocation(&x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(40, 37));
    AktEpuletTipus = 0;
    EXPECT_FALSE(LocateActBuildingSuitableLocation(&x, &y));
}

// What the build grid draws red is what the placement refuses: over grids of scattered buildings, rings, terrain
// blocks and units, at sites near the edges and in the middle, for even and odd footprints and a single cell, a
// footprint stands exactly where no cell of its area keeps it off; and the cursor's own test counts the units and
// leaves no marks.
TEST_F(SiteSearch, TheCellsThatKeepABuildingOffAreExactlyWhatRefusesIt) {
    AktPlanet = 1;
    std::srand(7);
    const int sizes[][2] = {{1, 1}, {3, 3}, {4, 4}, {3, 4}, {8, 8}};
    for (int round = 0; round < 40; ++round) {
        std::fill(std::begin(MapAlloc), std::end(MapAlloc), uint8_t(0));
        for (int k = 0; k < 60; ++k) {
            const int x = std::rand() % 200, y = std::rand() % 200;
            switch (k % 4) {
            case 0: Allocate(x, y, 1 + std::rand() % 6, 1 + std::rand() % 6, true); break;
            case 1: Set4x4Block(&cell(MapAlloc, x / 4 * 4, std::min(y / 4 * 4, 196)), 1); break;
            case 2: cell(MapAlloc, x, y) = ALLOC_EGYSEG; break;
            default: cell(MapAlloc, x, y) = uint8_t(ALLOC_KERET * (1 + std::rand() % 2)); break;
            }
        }
        for (const auto& size : sizes)
            for (int probe = 0; probe < 60; ++probe) {
                const int w = size[0], h = size[1];
                const int x = probe < 10 ? 10 + std::rand() % 12 : probe < 20 ? 178 + std::rand() % 12 : std::rand() % 200;
                const int y = probe % 3 == 0 ? std::rand() % 200 : 12 + std::rand() % 176;
                bool kept_off = false;
                for (int cy = y - h / 2 - h % 2 - 1; cy <= y + h / 2; ++cy)
                    for (int cx = x - w / 2 - 1; cx <= x + w / 2 + w % 2; ++cx)
                        kept_off = kept_off || CellKeepsBuildingOff(cx, cy, x, y, w, h);
                ASSERT_EQ(kept_off, CheckAllocation(x, y, w, h)) << w << " x " << h << " at " << x << ", " << y;
            }
    }
    // The cursor's test: the units of the battlefield are solid, and nothing of them stays in the grid.
    std::fill(std::begin(MapAlloc), std::end(MapAlloc), uint8_t(0));
    WF& field = Warfare[0];
    field.NewUnitSlot();
    field.Tanks[0]->gridx = 100;
    field.Tanks[0]->gridy = 101;
    // Type 2 is 3 x 3.
    EXPECT_FALSE(BuildingFitsOnShownGrid(1, 2, 100, 100)) << "a unit on the ring";
    EXPECT_TRUE(BuildingFitsOnShownGrid(1, 2, 100, 110));
    EXPECT_FALSE(BuildingFitsOnShownGrid(1, 2, 14, 110)) << "off the ground for buildings";
    EXPECT_TRUE(empty(MapAlloc));
    EXPECT_FALSE(BuildingFitsOnShownGrid(1, 0, 100, 110));
}

TEST_F(SiteSearch, BuildingsFoundedWithoutASiteAreSpreadOverTheSurface) {
    std::vector<std::pair<int, int>> sites;
    for (int i = 0; i < 6; ++i) {
        const int s = EpuletNewSearchLocation(1, 3, true, 0, -1, -1); // 6 x 6
        ASSERT_NE(s, 0);
        sites.emplace_back(int(Epuletek[1][s].ex), int(Epuletek[1][s].ey));
    }
    // No two footprints or a footprint and a ring overlap: each pair keeps at least one free column or row.
    for (size_t i = 0; i < sites.size(); ++i)
        for (size_t j = i + 1; j < sites.size(); ++j) {
            const int dx = std::abs(sites[i].first - sites[j].first), dy = std::abs(sites[i].second - sites[j].second);
            EXPECT_TRUE(dx >= 7 || dy >= 7) << i << " " << j;
        }
}

} // namespace
