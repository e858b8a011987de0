#include "sources_base/space_battle/utkeres.h"

#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using namespace testsupport;

// The moving ship is slot 0 (owner 1, half-size 1: it blocks nothing of its own); obstacles follow.
class ShipPathFinder : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        battle = std::make_unique<space_battle>(spw[0]);
        mover = &battle->ship(1, {}, 1, 1);
    }
    void TearDown() override {
        battle.reset();
        Legacy_ResetAll();
    }

    void search(RACSPONTTYPE from, RACSPONTTYPE to, int radius = 1) {
        mover->racsPos = from;
        Utkeres(from.x, from.y, from.z, to.x, to.y, to.z, radius, 0, spw[0].urhajok, spw[0].urhajoDarab);
    }
    static RACSPONTTYPE result() { return {UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ, 0}; }
    static std::tuple<int, int, int> at() { return {UtkeresEredmenyX, UtkeresEredmenyY, UtkeresEredmenyZ}; }
    static int dist2(RACSPONTTYPE a, RACSPONTTYPE b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    }
    // A wall of ships across the whole grid at x = 45..83 (every y and every layer).
    void wall() {
        for (int y : {19, 58, 97, 127}) battle->ship(2, {64, y, 4, 0}, 20, 8);
    }

    std::unique_ptr<space_battle> battle;
    urhajotipus* mover = nullptr;
};

TEST_F(ShipPathFinder, TargetWithinTheRadiusNeedsNoSearch) {
    tomb[0][0][0] = 1234; // a search would rebuild the grid
    search({10, 10, 4, 0}, {11, 11, 4, 0}, 2);
    EXPECT_TRUE(UtkeresUtolso);
    EXPECT_FALSE(UtkeresUtolsoElotti);
    EXPECT_EQ(at(), std::make_tuple(10, 10, 4));
    EXPECT_EQ(tomb[0][0][0], 1234);
}

TEST_F(ShipPathFinder, FreeStraightLineAnswersTheGoalItself) {
    search({10, 10, 4, 0}, {40, 10, 4, 0});
    EXPECT_EQ(at(), std::make_tuple(40, 10, 4));
    EXPECT_FALSE(UtkeresUtolso);
    EXPECT_FALSE(UtkeresNemErhetTokeletesenCelba);

    // One step away: the next-to-last leg.
    search({10, 10, 4, 0}, {11, 10, 4, 0}, 1);
    EXPECT_EQ(at(), std::make_tuple(11, 10, 4));
    EXPECT_TRUE(UtkeresUtolsoElotti);
    EXPECT_FALSE(UtkeresUtolso);
}

TEST_F(ShipPathFinder, ObstacleInBetweenAnswersTheFarthestVisibleCellOfTheWay) {
    battle->ship(2, {25, 10, 4, 0}, 4, 8); // blocks x 22..28, y 7..13, every layer
    search({10, 10, 4, 0}, {40, 10, 4, 0});
    const RACSPONTTYPE r = result();
    EXPECT_NE(tomb[r.x][r.y][r.z], UTKERES_FAL);
    EXPECT_TRUE(CheckLine(10, 10, 4, r.x, r.y, r.z));
    EXPECT_LT(dist2(r, {40, 10, 4, 0}), dist2({10, 10, 4, 0}, {40, 10, 4, 0}));
    // It is a cell of the back-traced way, and no cell nearer the found end is visible from the start.
    int slot = 0;
    for (int i = 1; i <= VisszaKeresesUtHossz; ++i)
        if (VisszaKeresesX[i] == r.x && VisszaKeresesY[i] == r.y && VisszaKeresesZ[i] == r.z) slot = i;
    ASSERT_GT(slot, 1);
    for (int i = 1; i < slot; ++i)
        EXPECT_FALSE(CheckLine(10, 10, 4, VisszaKeresesX[i], VisszaKeresesY[i], VisszaKeresesZ[i])) << i;
}

TEST_F(ShipPathFinder, TargetInsideABoxWidensTheGoalToAFreeCell) {
    battle->ship(2, {40, 40, 4, 0}, 4, 2); // box x, y 37..43, z 3..5
    search({10, 40, 4, 0}, {40, 40, 4, 0});
    EXPECT_TRUE(UtkeresNemErhetTokeletesenCelba);
    const RACSPONTTYPE r = result();
    EXPECT_NE(tomb[r.x][r.y][r.z], UTKERES_FAL);
    EXPECT_LT(dist2(r, {40, 40, 4, 0}), dist2({10, 40, 4, 0}, {40, 40, 4, 0}));
}

TEST_F(ShipPathFinder, FullyBlockedWayAnswersTheBestCellOrTheStart) {
    wall();
    search({20, 64, 4, 0}, {110, 64, 4, 0});
    const RACSPONTTYPE r = result();
    EXPECT_LT(r.x, 45); // short of the wall, but nearer than the start
    EXPECT_LT(dist2(r, {110, 64, 4, 0}), dist2({20, 64, 4, 0}, {110, 64, 4, 0}));
    EXPECT_FALSE(UtkeresUtolso);

    // From right against the wall no cell is nearer: the start, as the last leg.
    search({44, 64, 4, 0}, {110, 64, 4, 0});
    EXPECT_EQ(at(), std::make_tuple(44, 64, 4));
    EXPECT_TRUE(UtkeresUtolso);
    EXPECT_FALSE(UtkeresUtolsoElotti);
}

TEST_F(ShipPathFinder, StartInsideABoxIsOpenedOnTheSideOfTheLargestOffset) {
    battle->ship(2, {20, 10, 4, 0}, 3, 2); // box x 18..22, y 8..12, z 3..5; the start lies on its x - 2 face
    search({18, 10, 4, 0}, {5, 10, 4, 0});
    EXPECT_EQ(tomb[19][10][4], UTKERES_FAL); // the box now starts at x 19
    EXPECT_NE(tomb[18][9][4], UTKERES_FAL);
    EXPECT_FALSE(UtkeresUtolso);
    EXPECT_EQ(at(), std::make_tuple(5, 10, 4));

    // Offsets (0, +2, +2): both faces at the largest offset move past the start.
    battle->slot.urhajok[1].racsPos = {20, 12, 6, 0};
    battle->slot.urhajok[1].tipusnev->felMeretZ = 3; // box x 18..22, y 10..14, z 4..8
    search({20, 10, 4, 0}, {20, 30, 4, 0});
    EXPECT_EQ(tomb[20][11][5], UTKERES_FAL);
    EXPECT_NE(tomb[20][11][4], UTKERES_FAL);
    EXPECT_NE(tomb[20][10][5], UTKERES_FAL);

    // A start at the box's centre opens it whole.
    battle->slot.urhajok[1].racsPos = {20, 10, 4, 0};
    search({20, 10, 4, 0}, {20, 30, 4, 0});
    EXPECT_NE(tomb[21][11][5], UTKERES_FAL);
}

TEST_F(ShipPathFinder, OnlyOwnPodsAreObstacles) {
    urhajotipus& pod = battle->ship(2, {25, 10, 4, 0}, 3, 2);
    pod.pod = true;
    search({10, 10, 4, 0}, {40, 10, 4, 0});
    EXPECT_NE(tomb[25][10][4], UTKERES_FAL);
    EXPECT_EQ(at(), std::make_tuple(40, 10, 4));

    pod.tulaj = 1;
    search({10, 10, 4, 0}, {40, 10, 4, 0});
    EXPECT_EQ(tomb[25][10][4], UTKERES_FAL);
}

TEST_F(ShipPathFinder, SmallShipsBlockWhereTheirLegEnds) {
    urhajotipus& small = battle->ship(2, {25, 10, 4, 0}, 1, 2);
    small.celVegRacs = {25, 30, 4, 0};
    search({10, 10, 4, 0}, {40, 10, 4, 0});
    EXPECT_NE(tomb[25][10][4], UTKERES_FAL);
    EXPECT_EQ(tomb[25][30][4], UTKERES_FAL);
}

TEST_F(ShipPathFinder, BorderCellsStayInsideTheGrid) {
    battle->ship(2, {127, 127, 7, 0}, 6, 4);
    battle->ship(2, {0, 127, 0, 0}, 6, 4);
    search({0, 0, 0, 0}, {127, 127, 7, 0}, 3);
    const RACSPONTTYPE r = result();
    EXPECT_TRUE(r.x >= 0 && r.x < 128 && r.y >= 0 && r.y < 128 && r.z >= 0 && r.z < 8);
    EXPECT_LT(dist2(r, {127, 127, 7, 0}), dist2({0, 0, 0, 0}, {127, 127, 7, 0}));

    // Cells given outside the grid are clamped into it.
    search({-5, 200, 12, 0}, {60, 60, 3, 0});
    EXPECT_FALSE(UtkeresUtolso);

    // Boxes beyond the grid: wholly beyond x draws nothing; wholly above z touches the top layer.
    Utkeres_Reset();
    TeglaRajzol(130, 0, 0, 140, 5, 5);
    TeglaRajzol(0, 0, 9, 0, 0, 12);
    EXPECT_EQ(tomb[127][0][0], 0);
    EXPECT_EQ(tomb[0][0][7], UTKERES_FAL);
    EXPECT_EQ(TeglaRajzol2(-10, -10, -10, 0, 0, 7), 0);
    EXPECT_EQ(TeglaRajzol2(1, 1, 0, 200, 200, 6), 1);
    EXPECT_TRUE(CheckLine(127, 127, 6, 0, 0, 0));
}

TEST_F(ShipPathFinder, FreePlaceTest) {
    urhajotipus& other = battle->ship(2, {30, 30, 4, 0}, 3, 2);
    mover->racsPos = {50, 50, 4, 0};
    EXPECT_EQ(utkereselfer(0, spw[0].urhajok, spw[0].urhajoDarab), 1);
    mover->racsPos = {32, 31, 4, 0};
    EXPECT_EQ(utkereselfer(0, spw[0].urhajok, spw[0].urhajoDarab), 0);
    mover->hasznalt = false;
    EXPECT_EQ(utkereselfer(0, spw[0].urhajok, spw[0].urhajoDarab), 1);
    (void)other;
}

TEST_F(ShipPathFinder, AFullOpenListGivesUpItsLastEntry) {
    mover->hasznalt = false;
    utkereselfer(0, spw[0].urhajok, spw[0].urhajoDarab); // every cell free
    CELX = 120, CELY = 120, CELZ = 0;
    MaxSuly = MaxHeu = 60000;
    UtkeresEredmenyW = 0;
    vege = false;
    hanynyitott = 1000;
    for (int i = 1; i <= 1000; ++i) nyitott[i] = {uint16_t(i % 128), uint16_t(i / 128), 1, 60000};
    CheckNyitott(5, 100, 7, 1, 5);
    EXPECT_EQ(hanynyitott, 1000);
    EXPECT_EQ(nyitott[1].x, 5); // the new, cheapest cell rose to the root
    EXPECT_EQ(nyitott[1].z, 7);
    EXPECT_EQ(tomb[5][100][7], 6);
    // Cells outside the grid are never offered.
    CheckNyitott(5, 100, 8, 1, 5);
    CheckNyitott(128, 0, 0, 1, 5);
    EXPECT_EQ(hanynyitott, 1000);
}

} // namespace
