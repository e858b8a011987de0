/*
 * Tests how a fleet request becomes a battle in one of the ten slots of spw, and how the slots are
 * set up, freed and stepped. A test fills the request spFlottak through battle_start, and
 * SpaceWar_NewBattle then joins a running battle or opens a free slot, returning its index and
 * selecting it in AktSpaceWar and AktSpaceWarp. These globals and the random streams are shared,
 * so the order of calls within a test matters.
 */
#include "sources_base/spacewar.h"

#include "sources_base/inter.h"
#include "sources_base/legacy_codes.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/multipl.h"
#include "sources_base/placeholders/story.h"
#include "sources_base/qtvmain.h"
#include "sources_base/routines.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace testsupport;

// Empires 1 to 3 of the fixture world, each with a warship design 10 and a few fleets of two ships.
class BattleSlots : public world_test {
protected:
    void SetUp() override {
        // The base fixture goes first, because the designs are added to the world it sets up.
        world_test::SetUp();
        for (int e = 1; e <= 3; ++e) battle_design(e, 10, 5, 100, {{17, 1}});
    }
    int fleet(int owner) { return battle_fleet(owner, 10, 2); }
    // Returns the slot joined or opened, or -1 if there is none. The request stays in spFlottak,
    // counted from 1, so a test can see which entries were struck.
    int start(std::initializer_list<int> fleets) {
        battle_start(fleets);
        return SpaceWar_NewBattle();
    }
};

TEST_F(BattleSlots, NewFleetsTakeTheLowestFreeSlotAndJoinTheLowestBattleHoldingOneOfThem) {
    const int a = fleet(1), b = fleet(2), c = fleet(1), d = fleet(3);
    ASSERT_EQ(start({a, b}), 0);
    EXPECT_TRUE(spw[0].aktiv);
    EXPECT_EQ(spw[0].flottaDarab, 2);
    ASSERT_EQ(start({c, d}), 1);
    EXPECT_EQ(AktSpaceWar, 1);
    EXPECT_EQ(AktSpaceWarp, &spw[1]);

    // A request meeting b (slot 0) joins it; b is not added a second time.
    const int e = fleet(3);
    EXPECT_EQ(start({e, b}), 0);
    EXPECT_EQ(AktSpaceWarp, &spw[0]);
    // Entry 2 of the request is b, struck with -1 because slot 0 already holds it; only e is
    // added, at index 2 of the battle's own list, which counts from 0.
    EXPECT_EQ(spFlottak[2].flotta, -1);
    ASSERT_EQ(spw[0].flottaDarab, 3);
    EXPECT_EQ(spw[0].flottak[2].flotta, e);
    EXPECT_EQ(spw[1].flottaDarab, 2);

    // Fleets of both battles: the lower slot is joined, and only its fleets are struck from the request (d enters
    // slot 0 as well).
    const int f = fleet(2);
    // Only a is struck, so d and f raise slot 0 from 3 fleets to 5, while slot 1 still counts d
    // among its 2.
    EXPECT_EQ(start({d, a, f}), 0);
    EXPECT_EQ(spw[1].flottaDarab, 2);
    EXPECT_EQ(spw[0].flottaDarab, 5);
    EXPECT_EQ(spFlottak[2].flotta, -1);
}

TEST_F(BattleSlots, AFreedSlotIsTakenAgainAndElevenBattlesFindNoSlot) {
    for (int s = 0; s < 4; ++s) ASSERT_EQ(start({fleet(1), fleet(2)}), s);
    spw[1].EndSpaceWar();
    EXPECT_FALSE(spw[1].aktiv);
    EXPECT_EQ(spw[1].urhajok, nullptr);
    // Slots 2 and 3 are still running, so this shows that the gap is filled before slot 4 is
    // opened.
    EXPECT_EQ(start({fleet(1), fleet(2)}), 1);
    for (int s = 4; s < 10; ++s) ASSERT_EQ(start({fleet(1), fleet(2)}), s);

    // Neither fleet is in a battle yet, so the request cannot be met by joining one.
    const int g = fleet(1), h = fleet(3);
    battle_start({g, h});
    // Selects a slot other than 9, the last one started, so that a failed call changing the
    // selection would show.
    AktSpaceWar = 3;
    AktSpaceWarp = &spw[3];
    EXPECT_EQ(SpaceWar_NewBattle(), -1);
    EXPECT_EQ(AktSpaceWar, 3);
    EXPECT_EQ(spFlottak[1].flotta, g);
    for (const SpwC& s : spw) EXPECT_EQ(s.flottaDarab, 2);
}

TEST_F(BattleSlots, WarMatrixIsEveryoneAgainstEveryoneButStorySettingsInSinglePlayer) {
    Viszony[1][2].vSzovetsegiAllapot = 3; // peace does not matter in a battle
    StoryUrharcViszony[2] = 1;
    StoryUrharcBaratBirodalom = 5;
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    const SpwC& s = spw[0];
    for (int a = 0; a < 19; ++a)
        for (int b = 0; b < 19; ++b) {
            // Index 0 is at war with no one, and no index with itself.
            int want = (a == 0 || b == 0 || a == b) ? 0 : 1;
            // The two story settings clear the pairs 1-2 and 5-9, in both directions.
            if ((a == 1 && b == 2) || (a == 2 && b == 1) || (a == 5 && b == 9) || (a == 9 && b == 5)) want = 0;
            ASSERT_EQ(s.haboru[a][b], want) << a << ',' << b;
        }

    // The matrix is rebuilt from scratch when fleets join, and a network game ignores the story settings.
    MultiPlayerMode = true;
    // A rebuild writes 0 or 1 here, so a surviving 2 would reveal a matrix that was only patched.
    spw[0].haboru[3][4] = 2;
    // Naming a fleet already in slot 0 makes the request join that battle, which s still refers
    // to.
    start({fleet(3), spw[0].flottak[0].flotta});
    EXPECT_EQ(s.haboru[3][4], 1);
    EXPECT_EQ(s.haboru[1][2], 1);
    EXPECT_EQ(s.haboru[5][9], 1);
}

TEST_F(BattleSlots, ResetGivesTheBattleGrid) {
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    const SpwC& s = spw[0];
    const float bounds[6] = {-192, 192, -192, 192, -15, 15};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(s.bounds[k], bounds[k]);
    // Each extent is the upper bound less the lower: 192 + 192 = 384, and 15 + 15 = 30.
    EXPECT_FLOAT_EQ(s.extent[0], 384);
    EXPECT_FLOAT_EQ(s.extent[2], 30);
    EXPECT_EQ(s.gridLineCount, 769);
    EXPECT_FLOAT_EQ(s.gridPlane, 18);
    EXPECT_EQ(SpWarAktXRange, 128);
    EXPECT_EQ(SpWarAktYRange, 128);
    EXPECT_EQ(SpWarAktZRange, 10);
    EXPECT_EQ(s.bolygoTulaj, -1);
    EXPECT_EQ(s.vegeVisszaszamlalo, 0);
    EXPECT_TRUE(s.entryPending);
    EXPECT_FLOAT_EQ(s.oldalak[0].belepoPont[2], 0); // placed sides get their fighter points again
    EXPECT_FLOAT_EQ(s.oldalak[1].irany[0], 3.14159265f / 2);
    EXPECT_EQ(s.oldalak[1].vadaszMod, 50);
    EXPECT_NE(s.gridLines, nullptr);
    EXPECT_NE(s.munkaPuffer, nullptr);
}

TEST_F(BattleSlots, TheAsteroidSwitchSkipsTheFieldDraw) {
    // Without the switch the first draw of stream 6 decides the field; with it the draw is not made.
    uint32_t seed[21];
    // Draws advance RandSeed, so the state is saved here and put back before each replay. The copy
    // must be as long as RandSeed, since whole arrays are copied both ways.
    std::copy(std::begin(RandSeed), std::end(RandSeed), seed);
    const int field = rndlog(6, 0, 1, __FILE__, __LINE__);
    // These draws must follow the field draw in this order to predict the counts; the braces
    // guarantee evaluation from left to right.
    const int counts[3] = {rndlog(6, 0, 2, __FILE__, __LINE__), rndlog(6, 0, 5, __FILE__, __LINE__),
                           rndlog(6, 0, 7, __FILE__, __LINE__)};
    std::copy(std::begin(seed), std::end(seed), RandSeed);
    ASSERT_TRUE(spw[2].InitSpaceWar());
    EXPECT_EQ(spw[2].aszteroidak, field == 1);
    EXPECT_EQ(spw[2].aszteroidaDarab[0], field == 1 ? counts[0] : 0);

    std::copy(std::begin(seed), std::end(seed), RandSeed);
    // With no field draw before them, the counts start at the stream's first number, so they are
    // predicted afresh from the saved state.
    const int forced[3] = {rndlog(6, 0, 2, __FILE__, __LINE__), rndlog(6, 0, 5, __FILE__, __LINE__),
                           rndlog(6, 0, 7, __FILE__, __LINE__)};
    std::copy(std::begin(seed), std::end(seed), RandSeed);
    asteroidak = true;
    ASSERT_TRUE(spw[3].InitSpaceWar());
    EXPECT_TRUE(spw[3].aszteroidak);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spw[3].aszteroidaDarab[k], forced[k]);
}

} // namespace

namespace {

TEST_F(BattleSlots, GameStepRunsEverySlotOnTheBattleScreenOrInANetworkGame) {
    ASSERT_EQ(start({fleet(1), fleet(2)}), 0);
    ASSERT_EQ(start({fleet(1), fleet(3)}), 1);
    // Slot 2 is never started and serves as the control: its counter must not move.
    const auto ticks = [] { return std::array{spw[0].lepesSzamlalo, spw[1].lepesSzamlalo, spw[2].lepesSzamlalo}; };
    const auto before = ticks();
    const struct {
        int screen;
        bool network;
        int step; // game steps each running slot takes
    } cases[] = {{SCREEN_SPACE_BATTLE, false, 1}, {SCREEN_GALAXY_MAP, false, 0}, {SCREEN_GALAXY_MAP, true, 1}};
    // Adds up over the cases, since the counters are not reset: one step, then none, then one
    // more, each worth IdoSpeedSzorzoBattle ticks.
    int expected = 0;
    for (const auto& c : cases) {
        AktKep = c.screen;
        MultiPlayerMode = c.network;
        FRISSIT_SpaceWar();
        expected += c.step * IdoSpeedSzorzoBattle;
        EXPECT_EQ(ticks(), (std::array{before[0] + expected, before[1] + expected, before[2]})) << c.screen;
        // Stepping must leave the selection on slot 1, the battle started last, even though slot 0
        // was stepped too.
        EXPECT_EQ(AktSpaceWar, 1); // the slot addressed before
        EXPECT_EQ(AktSpaceWarp, &spw[1]);
    }
}

} // namespace
