// Story geometry and choosers on a grid galaxy of known distances.
#include "sources_base/story/story_geometry.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Planets 1 to n on a row 100 units apart, all unowned and seen by the player; empires 1 to 4 alive, 1 the player's.
class StoryChoosers : public testing::Test {
protected:
    // The reset comes first so that nothing from an earlier test survives, and the fixture and the
    // row of planets are laid over it. State 3 is then set between empires 1 to 18, so a test that
    // wants a war has to set it itself.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(4);
        grid(10);
        for (int a = 1; a <= 18; ++a)
            for (int b = 1; b <= 18; ++b) Viszony[a][b].vSzovetsegiAllapot = 3;
        StoryLastChecked = 55;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Planet p stands at x = 100 * p, so two planets are 100 times the difference of their numbers
    // apart, which is where the distances expected below come from.
    static void grid(int n) {
        HanyBolygo = HanyBolygo2 = n;
        for (int p = 1; p <= n; ++p) {
            Bolygok[p].px = float(100 * p);
            Bolygok[p].py = 0;
            Bolygok[p].pTulaj = 0;
        }
    }
    // Planets given to the empire earlier keep their owner, while the count becomes the length of
    // this list. A test that shrinks an empire must therefore free the dropped planet by hand.
    static void own(int empire, std::initializer_list<int> planets) {
        for (int p : planets) Bolygok[p].pTulaj = uint8_t(empire);
        BirodalomHanyBolygo[empire] = int(planets.size());
    }
    // Turns the exception that ends a story into a result. The chooser's own answer is thrown
    // away, and an exception of another type passes through and fails the test.
    static bool ends_story(int (*f)()) {
        try {
            f();
        } catch (const CStoryWinException&) {
            return true;
        }
        return false;
    }
};

TEST_F(StoryChoosers, TheOneOtherLivingEmpireIsAlwaysChosenAndWithItExcludedTheStoryEnds) {
    BirodalomEl[3] = BirodalomEl[4] = 0;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(GetBarmilyenBirodalom(0, 0, 0), 2);
    // The excluded empire goes in a different argument of each chooser. With 2 excluded nobody is
    // left, and they throw rather than return 0.
    EXPECT_TRUE(ends_story([] { return GetBarmilyenBirodalom(2, 0, 0); }));
    EXPECT_TRUE(ends_story([] { return GetRndBirodalom(0, 2, 0); }));
}

TEST_F(StoryChoosers, ARandomEmpirePrefersTheOneThePlayerKnows) {
    BirodalomIsmeri[EN][3] = 1;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(GetRndBirodalom(0, 0, 0), 3);
    BirodalomIsmeri[EN][3] = 0;
    EXPECT_TRUE(ends_story([] { return GetIsmertBirodalom(0, 0, 0); }));
}

TEST_F(StoryChoosers, AKnownNonHostileEmpireIsChosenTenTimesInEleven) {
    BirodalomEl[4] = 0;
    BirodalomIsmeri[EN][2] = 1;
    int known = 0;
    const int rounds = 1100;
    // With empire 4 dead the choice is between 2, known, and 3, unknown. Ten in eleven of 1100
    // rounds is 1000, and the bounds leave about four standard deviations (9.5 each) on either
    // side for chance.
    for (int i = 0; i < rounds; ++i) known += st_GetNemEllensegesBirodalom(0, 0) == 2;
    EXPECT_GT(known, 960);
    EXPECT_LT(known, 1040);
    // At war with both: none.
    Viszony[EN][2].vSzovetsegiAllapot = Viszony[EN][3].vSzovetsegiAllapot = 1;
    EXPECT_EQ(st_GetNemEllensegesBirodalom(0, 0), 0);
    EXPECT_NE(st_GetEllensegesBirodalom(0), 0);
    EXPECT_EQ(st_GetEllensegesBirodalom(0) == 2 || st_GetEllensegesBirodalom(0) == 3, true);
}

TEST_F(StoryChoosers, TheStrongestEnemyIsTheFirstOfTheGreatest) {
    BirodalomEro[2] = 5, BirodalomEro[3] = 9, BirodalomEro[4] = 9;
    EXPECT_EQ(st_GetLegerosebbEllenseg(0, 0), 3);
    EXPECT_EQ(st_GetLegerosebbEllenseg(3, 0), 4);
    BirodalomIsmeri[EN][2] = BirodalomIsmeri[EN][4] = 1;
    EXPECT_EQ(st_GetIsmertLegerosebbEllenseg(0, 0), 4);
    EXPECT_EQ(st_GetMasodikLegerosebbEllenseg(0), 4); // the strongest (3) is unknown anyway
}

TEST_F(StoryChoosers, TheThreeMostProductivePlanetsFillTheirPlacesFromTheBack) {
    own(EN, {2, 5, 8});
    Bolygok[2].pTermelesKapacitas0 = 4; // score 5
    Bolygok[5].pTermelesKapacitas0 = 8; // 9
    Bolygok[8].pTermelesKapacitas1 = 6; // 7
    const int* best = st_bGet3BestProd();
    ASSERT_NE(best, nullptr);
    // The order is not by score: planets 8, 5, 2 score 7, 9, 5. The lowest planet number takes the
    // last place and the highest the first.
    EXPECT_EQ(std::vector<int>(best, best + 3), (std::vector<int>{8, 5, 2}));
    own(EN, {2, 5});
    Bolygok[8].pTulaj = 0;
    EXPECT_EQ(st_bGet3BestProd(), nullptr);
}

// Every planet counts, the last one too: a player whose third planet is the galaxy's last still has three.
TEST_F(StoryChoosers, TheLastPlanetCountsForTheChoosersAndDistances) {
    own(EN, {1, 2, 10});
    const int* best = st_bGet3BestProd();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best[0], 10);
    own(5, {9});
    // A scan that missed planet 10 would measure from planet 2 instead and answer 700.
    EXPECT_EQ(st_bDistFromBir(9, EN), 100); // to planet 10
    const int* nearest = st_bGet3Nearest(5);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest[0], 10); // the nearest to empire 5's planet
}

TEST_F(StoryChoosers, AHeavyDefenceBuildingOutweighsManyPlainOnes) {
    own(2, {3, 4});
    Bolygok[3].pFelderites[EN] = Bolygok[4].pFelderites[EN] = 1;
    for (int i = 0; i < 14; ++i) EpuletNew(3, 2, true, float(10 * i), 0, 0);
    EpuletNew(4, 35, true, 0, 0, 0);
    EXPECT_EQ(st_bGetLegerosebb(2), 4);
    Bolygok[4].pFelderites[EN] = 0; // not explored: not considered
    EXPECT_EQ(st_bGetLegerosebb(2), 3);
}

TEST_F(StoryChoosers, RadarRangeOfPlanetsAndFleets) {
    for (int k = 0; k < 8; ++k) RadarHatotav2[EN][k] = 50.0f;
    own(EN, {1});
    EXPECT_FALSE(st_IsInRR(100, 30, 0));
    // The last argument picks what may cover the point: 1 takes planets, 2 and 3 accept a fleet,
    // and 0 finds nothing even here, 30 from planet 1 with a range of 50.
    EXPECT_TRUE(st_IsInRR(100, 30, 1));
    EXPECT_FALSE(st_IsInRR(100, 50, 1)); // the edge is outside
    EXPECT_FALSE(st_IsInRR(100, 30, 2));
    const int f = FlottaNew("A", EN, 0, 500, 0, 0);
    Flottak[f].fRadar = 20;
    // The point is 10 from the fleet, inside its radar of 20, but 410 from planet 1, so only the
    // fleet can cover it.
    EXPECT_TRUE(st_IsInRR(510, 0, 2));
    EXPECT_TRUE(st_IsInRR(510, 0, 3));
}

TEST_F(StoryChoosers, NearestObjectsTakeTheFirstOfEquals) {
    EXPECT_EQ(st_bGetNearest(250, 0, -1), 2); // 2 and 3 equally near
    EXPECT_EQ(st_bGetNearest(250, 0, 4), 0);
    own(3, {6});
    // The empire is the return value; its planet is left in a global, which has to be read after
    // the call.
    EXPECT_EQ(st_GetNearestBir(0, 0), 3);
    EXPECT_EQ(nearest_bir_planet, 6);
}

TEST_F(StoryChoosers, APlanetAtADistanceFromThePlayer) {
    own(EN, {1});
    // Planet 2 lies 100 from the player's, the only one between 50 and 150.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(st_bGetFromDist(50, 150), 2);
}

TEST_F(StoryChoosers, UnexploredPlanetsNearThePlayerOrTheStoryEnds) {
    own(EN, {1});
    for (int p = 2; p <= 10; ++p) Bolygok[p].pFelderites[EN] = 1;
    EXPECT_TRUE(ends_story([] { return st_GetNearUnknownPlanet(); }));
    EXPECT_TRUE(ends_story([] { return st_bGetNearestUnknown(); }));
    Bolygok[3].pFelderites[EN] = 0; // 200 away
    Bolygok[5].pFelderites[EN] = 0; // 400 away: too far
    for (int i = 0; i < 10; ++i) EXPECT_EQ(st_GetNearUnknownPlanet(), 3);
    // A hidden story planet of the unknown set is unhidden and answered, the nearest one to the player's centre.
    st_bAddNewAzonosito(9, 11001);
    st_bAddNewAzonosito(7, 11002);
    Bolygok[9].pFelderites[EN] = Bolygok[7].pFelderites[EN] = -1;
    // Planets 3 and 5 are still unexplored and nearer, yet a hidden planet bound to a story id is
    // preferred. Planet 7 is 600 from the player's and planet 9 is 800.
    EXPECT_EQ(st_bGetNearestUnknown(), 7);
    EXPECT_EQ(Bolygok[7].pFelderites[EN], 0);
}

} // namespace
