// The storyline chapters 836 to 840 through the real story check: empire 1's waves against the player's strongest
// planet and the alliance against the player once it falls, the domination of the known galaxy counted over the
// planets the player can see, the roaming raider fleet, and the five colonies with the halved colony ships, the
// loss at the deadline and the rebellion.
#include "sources_base/story/storyline_830.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/storyline_830_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Drives the story check one day at a time and compares what it leaves behind: messages, counters,
// story variables, and the owners and targets of fleets and planets. A test starts a chapter with
// side_start, then lets days pass, makes a counter run out with side_counter_now, or raises an
// event such as a lost battle or a settlement. The searches st_fSearch and st_bSearch turn a story
// id into the fleet or planet bound to it. World and story state are global, so the fixture builds
// them before a test and resets them after it, and tests that loop over cases call SetUp again.
class Storyline836Test : public testing::Test {
protected:
    void SetUp() override {
        build_line830_world();
        // The fixed seed makes the random picks the same in each run, so a failure can be
        // repeated.
        RandomInit(7);
    }
    void TearDown() override { Legacy_ResetAll(); }
};

// --- 836 -----------------------------------------------------------------------------------------------------------

TEST_F(Storyline836Test, TheStrongestPlanetIsBoundAndAttackedByTheFirstWave) {
    // Planet 4 gives the choice a second candidate; the chapter must still bind planet 1 and send
    // the first wave there.
    line820_own(4, EN, 500);
    side_start(836);
    ASSERT_TRUE(line830_running(836));
    EXPECT_EQ(st_bSearch(8351, 1), 1);
    const int wave = st_fSearch(8360, 1);
    ASSERT_GT(wave, 0);
    EXPECT_EQ(Flottak[wave].fTulaj, 1);
    EXPECT_EQ(Flottak[wave].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[wave].fCelX), 1);
}

TEST_F(Storyline836Test, AfterTheLossTheWavesGoTheirWayAndThirtyDaysLaterEveryoneIsAlliedAgainstThePlayer) {
    side_start(836);
    const int wave = st_fSearch(8360, 1);
    // Losing planet 1 unbinds the wave from id 8360 but leaves the fleet itself in play. The
    // alliance then waits 30 days: 29 change nothing, the next one brings message 8362 and ends
    // the chapter.
    line820_ground_end(wave, 1, 1);
    EXPECT_EQ(side_messages(8361), 1);
    EXPECT_EQ(st_fSearch(8360, 1), 0) << "no longer a story fleet";
    EXPECT_TRUE(FlottaHasznalt(wave));
    side_days(29);
    EXPECT_TRUE(line830_running(836));
    side_day();
    EXPECT_EQ(side_messages(8362), 1);
    EXPECT_FALSE(line830_running(836));
    for (int e = 1; e <= 8; ++e) {
        if (e == EN) continue;
        EXPECT_TRUE(st_HaborubanAllE(EN, e)) << e;
    }
    // The war is against the player alone, so two members of the alliance must not be at war with
    // each other.
    EXPECT_FALSE(st_HaborubanAllE(1, 2));
}

TEST_F(Storyline836Test, HoldingOutThroughTheThreeWavesEndsTheChapter) {
    side_start(836);
    side_counter_now(8360);
    EXPECT_GT(st_fSearch(8361, 1), 0);
    EXPECT_EQ(st_szGet(8363), 399) << "400 days, one counted in the tick that started it";
    side_counter_now(8363);
    EXPECT_GT(st_fSearch(8362, 1), 0);
    EXPECT_EQ(st_szGet(8364), 999);
    // The third counter running out is the good ending: the chapter stops without message 8362,
    // which announces the alliance after a loss.
    side_counter_now(8364);
    EXPECT_FALSE(line830_running(836));
    EXPECT_EQ(side_messages(8362), 0);
}

TEST_F(Storyline836Test, EachDayAWaveWithTanksReturnsToThePlanetAndOneWithoutHuntsTheNearestFleet) {
    for (const bool tanks : {true, false}) {
        SCOPED_TRACE(tanks);
        SetUp();
        side_start(836);
        const int wave = st_fSearch(8360, 1);
        ASSERT_GT(wave, 0);
        const int hunted = fleet_with_ships(EN, Bolygok[3].px, Bolygok[3].py, {fixture::HARCOS});
        // Stopping the wave by hand makes sure that the movement checked below was ordered by the
        // daily check and is not left from the launch.
        FlottaMozgat(wave, 0, 0, 0, 0);
        Flottak[wave].fHanyTank = tanks ? 1 : 0;
        side_day();
        EXPECT_EQ(Flottak[wave].fMozgasTipus, 2);
        // fCelTipus tells how to read fCelX: 1 makes it a planet number, 2 a fleet number. The
        // same field can hold a map coordinate, hence the cast to int.
        EXPECT_EQ(Flottak[wave].fCelTipus, tanks ? 1 : 2);
        EXPECT_EQ(int(Flottak[wave].fCelX), tanks ? 1 : hunted);
    }
}

// --- 837 -----------------------------------------------------------------------------------------------------------

TEST_F(Storyline836Test, DominationCountsOwnedPlanetsThePlayerCanSeeAndExactlyTwoThirdsIsNotEnough) {
    // The share is the player's planets over the owned planets the player can see, and it must be
    // above two thirds. Two of three fails and three of four passes; with planet 7 seen as well it
    // is three of five, which fails.
    const struct {
        const char* what;
        std::vector<int> own, enemy, hidden;
        bool dominates;
    } cases[] = {
        {"exactly two thirds", {1, 4}, {2}, {}, false},
        {"three of four", {1, 4, 5}, {2}, {}, true},
        {"a hidden enemy planet does not count", {1, 4, 5}, {2, 7}, {7}, true},
        {"the same planet seen", {1, 4, 5}, {2, 7}, {}, false},
        {"free planets do not count", {1}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Planet 2 is made free first, so that the last case, which lists no enemy, is not spoiled
        // by an owner from the built world.
        line820_own(2, 0);
        for (int p : c.own) line820_own(p, EN);
        for (int p : c.enemy) line820_own(p, 1);
        for (int p : c.hidden) Bolygok[p].pFelderites[EN] = -1;
        side_start(837);
        // The test of the share comes on the fifth day, so after four days the chapter must still
        // run whatever the planets are.
        side_days(4);
        EXPECT_TRUE(line830_running(837));
        side_day();
        EXPECT_EQ(line830_running(837), !c.dominates);
        EXPECT_EQ(side_messages(8370), c.dominates ? 1 : 0);
        const int f = st_fSearch(8370, 1);
        if (!c.dominates) {
            EXPECT_EQ(st_szGet(8370), 5) << "tested again in 5 days";
            EXPECT_EQ(f, 0);
            continue;
        }
        ASSERT_GT(f, 0);
        EXPECT_EQ(Flottak[f].fTulaj, EN);
        EXPECT_EQ(Flottak[f].fCelTipus, 1);
        const int planet = int(Flottak[f].fCelX);
        EXPECT_EQ(Bolygok[planet].pTulaj, EN);
        // The message must name the planet the new fleet is really heading for, so the expected
        // name is read through the fleet's target.
        EXPECT_EQ(side_param(8370, 1), std::string(Bolygok[planet].pNev));
    }
}

// --- 839 -----------------------------------------------------------------------------------------------------------

TEST_F(Storyline836Test, TheRaiderFleetDestroyedPaysItsHoard) {
    make_design(10, 2, 5, {{17, 1}});
    make_design(10, 3, 5, {{17, 2}});
    side_start(839);
    ASSERT_TRUE(line830_running(839));
    const int raider = st_fSearch(8390, 1);
    ASSERT_GT(raider, 0);
    EXPECT_EQ(Flottak[raider].fTulaj, 10);
    for (int id : {8391, 8392, 8393}) {
        const int p = st_bSearch(id, 1);
        ASSERT_GT(p, 0) << id;
        EXPECT_EQ(Bolygok[p].pTulaj, 0);
    }
    const double money = Money[EN];
    const int f = fleet_with_ships(EN, Flottak[raider].fx, Flottak[raider].fy, {fixture::HARCOS});
    // The arguments are the fleets in the battle, the winner, and the fleets destroyed. The raider
    // has to be in the last list for the hoard to be paid.
    side_battle_end({raider, f}, EN, {raider});
    ASSERT_EQ(side_messages(8391), 1);
    const int reward = std::stoi(side_param(8391, 1));
    EXPECT_GE(reward, 25000);
    EXPECT_LE(reward, 32000);
    EXPECT_EQ(reward % 1000, 0);
    EXPECT_GE(Money[EN], money + reward) << "the battle's own spoils come on top";
    EXPECT_FALSE(line830_running(839));
}

TEST_F(Storyline836Test, SettlingARoamingPlanetMovesTheRoamAndResendsTheWaitingFleetAtOnce) {
    side_start(839);
    const int first = st_bSearch(8391, 1);
    ASSERT_GT(first, 0);
    // Starts the waiting counter by hand, so that the settlement has a wait to cut short.
    st_szStart(8392, 30);
    // No day passes after this call, so the rebinding and the new order come from the settlement
    // event itself. The settled planet now has an owner and can't stay among the three, which must
    // be free.
    line830_settle(first, EN);
    EXPECT_FALSE(st_szIsNowGoing(8392)) << "the wait is over";
    std::vector<int> roam;
    for (int id : {8391, 8392, 8393}) {
        const int p = st_bSearch(id, 1);
        ASSERT_GT(p, 0) << id;
        EXPECT_EQ(Bolygok[p].pTulaj, 0) << id;
        roam.push_back(p);
    }
    const int raider = st_fSearch(8390, 1);
    ASSERT_GT(raider, 0);
    EXPECT_EQ(Flottak[raider].fCelTipus, 1);
    EXPECT_NE(std::find(roam.begin(), roam.end(), int(Flottak[raider].fCelX)), roam.end());
    EXPECT_EQ(st_szGet(8398), 5);
}

// --- 840 -----------------------------------------------------------------------------------------------------------

class Storyline840Colonies : public Storyline836Test {
protected:
    void SetUp() override {
        Storyline836Test::SetUp();
        for (int t : {40, 41}) {
            make_design(EN, t, 13);
            Tervek[EN][t].tKolonizalo = 1;
            Tervek[EN][t].tGyartasIdo = 60;
        }
        Tervek[EN][40].tAr = 1000;
        Tervek[EN][41].tAr = 1001;
        // Planet 1 is already building design 40 with 30 left, so the halving and its reversal
        // must reach work in progress too: 30 becomes 15 and then 30 again.
        Bolygok[1].pGyartas.pProdTerv[0][0] = 40;
        Bolygok[1].pGyartas.pProdHatra[0] = 30;
    }
};

TEST_F(Storyline840Colonies, TheFifthColonyEndsTheChapterADayLaterAndRevertsTheHalving) {
    side_start(840);
    EXPECT_EQ(side_messages(8400), 1);
    side_days(30);
    ASSERT_EQ(side_messages(8402), 1);
    EXPECT_EQ(Tervek[EN][40].tAr, 500);
    EXPECT_EQ(Tervek[EN][40].tGyartasIdo, 30);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 15);
    for (int p = 3; p <= 6; ++p) line830_settle(p, EN);
    EXPECT_EQ(st_vGet(8400), 4);
    // The fifth settlement only sets 8401; the chapter closes in the next daily check. A sixth on
    // the same day must therefore leave the count at 5.
    line830_settle(7, EN);
    EXPECT_EQ(st_vGet(8401), 1);
    EXPECT_TRUE(line830_running(840));
    line830_settle(8, EN);
    EXPECT_EQ(st_vGet(8400), 5) << "counting is over";
    side_day();
    EXPECT_FALSE(line830_running(840));
    EXPECT_EQ(Tervek[EN][40].tAr, 1000);
    EXPECT_EQ(Tervek[EN][40].tGyartasIdo, 60);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 30);
    // The halving divides as integers and the doubling does not put the odd unit back: the rule as it stands.
    EXPECT_EQ(Tervek[EN][41].tAr, 1000);
}

TEST_F(Storyline840Colonies, FewerThanThreePlanetsAtTheDeadlineLoseTheGame) {
    Nehezseg = 4;
    line820_own(4, EN);
    line820_own(5, EN);
    // Planet 5 stays the player's but is hidden from the player, and so it must not help to reach
    // the three planets needed at the deadline.
    Bolygok[5].pFelderites[EN] = -1;
    side_start(840);
    EXPECT_EQ(st_szGet(8400), 720);
    side_counter_now(8400);
    EXPECT_EQ(side_messages(8409), 1);
    // Story 406 starts in the deadline's check, after its message slowed the game: its one-day counter loses only
    // the slowed factor in that tick, and the game is lost the next day.
    EXPECT_TRUE(line830_running(406));
    EXPECT_TRUE(BirodalomEl[EN]);
    EXPECT_EQ(side_messages(8403), 0);
    EXPECT_EQ(Bolygok[4].pTulaj, EN) << "no rebellion";
    side_day();
    EXPECT_FALSE(BirodalomEl[EN]) << "the defeat";
}

TEST_F(Storyline840Colonies, AtTheDeadlineTheTwoSmallestPlanetsRebelAndTheirFallBringsTheSettlers) {
    Nehezseg = 1;
    // The third argument ranks the planets: 5 and 6 with 1000 are below 4 with 3000, so they are
    // the two that go over to empire 17.
    line820_own(4, EN, 3000);
    line820_own(5, EN, 1000);
    line820_own(6, EN, 1000);
    side_start(840);
    EXPECT_EQ(st_szGet(8400), 4 * 360);
    // The halving has to be in force before the deadline, or its end at the rebellion would not
    // show in the price.
    side_days(30);
    ASSERT_EQ(Tervek[EN][40].tAr, 500);
    side_counter_now(8400);
    EXPECT_EQ(side_messages(8403), 1);
    EXPECT_EQ(Bolygok[5].pTulaj, 17);
    EXPECT_EQ(Bolygok[6].pTulaj, 17);
    EXPECT_EQ(Bolygok[4].pTulaj, EN);
    EXPECT_EQ(st_vGet(8409), 1);
    EXPECT_EQ(Tervek[EN][40].tAr, 1000) << "the halving ends with the rebellion";
    // Taking both planets back is noticed by the next daily check, which moves 8409 from 1 to 2;
    // the settlers' message follows 20 days later.
    for (int p : {5, 6}) line820_own(p, EN);
    side_day();
    EXPECT_EQ(st_vGet(8409), 2);
    EXPECT_EQ(side_messages(8405), 1);
    side_days(20);
    EXPECT_EQ(side_messages(8408), 1);
    EXPECT_FALSE(line830_running(840));
    EXPECT_EQ(Tervek[EN][40].tAr, 1000) << "not doubled twice";
}

} // namespace
