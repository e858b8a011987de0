// The opening stories 10 to 24, driven through the real story check: started, days passing, colonies founded,
// buildings sabotaged, battles reported through the engine's hooks.
#include "sources_base/story/opening_stories.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/world/file.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Each test puts the world tables into a known state, begins one story by its number with
// side_start, then drives it through side_day, battle ends, arrivals or direct hook calls. The
// outcome is read from the same global tables the game uses: money, messages, story variables,
// counters and fleets. Since those tables outlive a loop pass, tests with several cases rebuild
// the world for each case, and set the difficulty and other inputs again after that rebuild,
// before the start.
class OpeningStories10 : public testing::Test {
protected:
    void SetUp() override { build_side_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // Gives an index into Flottak, not the story id itself; the tests take 0 as no such fleet.
    static int fleet(int id) { return st_fSearch(id); }
    // Story 10 with the player's new colony on planet 3.
    static void story10_colony() {
        side_start(10);
        ASSERT_TRUE(running(10));
        // The owner is written before the hook is called, so the story finds the planet already in
        // the player's hands. A failed ASSERT in here leaves only this helper, and the calling
        // test would run on.
        Bolygok[3].pTulaj = uint8_t(EN);
        Story_Special(10, EN, 3);
        ASSERT_EQ(st_bSearch(101, 1), 3);
    }
};

// One inhabitant short of 5000 on the counter's last day: the failure message 104 comes, nothing
// is paid and the story ends. The message parameter gives the target in thousands, hence "5".
TEST_F(OpeningStories10, Story10TheColonyMustGrowBeforeTheTimeRunsOut) {
    Nehezseg = 1;
    story10_colony();
    EXPECT_EQ(side_param(101, 2), "5");
    Bolygok[3].pLakossag = 4999;
    st_szStart(101, 1);
    const double money = Money[EN];
    side_day();
    EXPECT_EQ(side_messages(104), 1);
    EXPECT_EQ(side_messages(102), 0);
    EXPECT_EQ(Money[EN], money);
    EXPECT_FALSE(running(10));
}

TEST_F(OpeningStories10, Story10PaysFiveThousandForEveryFullNinetyDaysLeft) {
    const struct {
        // The day is taken off before the reward is worked out: 181 becomes 180, two full periods,
        // so 20000 + 2 * 5000 = 30000. 180 becomes 179, one period, 25000. 90 becomes 89, none,
        // and just the 20000 remain.
        int daysBefore; // the counter's days before the day on which the target is reached
        int reward;
    } cases[] = {{181, 30000}, {180, 25000}, {91, 25000}, {90, 20000}};
    for (const auto& c : cases) {
        build_side_story_world();
        Nehezseg = 1;
        story10_colony();
        st_szStart(101, c.daysBefore);
        Bolygok[3].pLakossag = 5000;
        const double money = Money[EN];
        side_day();
        EXPECT_EQ(Money[EN], money + c.reward) << c.daysBefore;
        EXPECT_EQ(side_param(102, 1), std::to_string(c.reward / 1000)) << c.daysBefore;
        EXPECT_FALSE(running(10));
    }
}

// Three planets are already too many, so the story is over within its own start.
TEST_F(OpeningStories10, Story10WaitsOnlyForPlayersWithFewPlanets) {
    BirodalomHanyBolygo[EN] = 3;
    side_start(10);
    EXPECT_FALSE(running(10));
    EXPECT_EQ(side_messages(111), 0);
}

TEST_F(OpeningStories10, Story19SabotageNeverDestroysTheBuilding) {
    const int slot = EpuletNew(1, 20, true, 10, 10, 0);
    ASSERT_GT(slot, 0);
    const int hp = EpuletekLeiro[20].HP;
    ASSERT_GT(hp, 2);
    // Damage counts upwards towards HP, so hp - 2 leaves two points. The sabotage may take it to
    // hp - 1 at most, which keeps the building standing with one point.
    Epuletek[1][slot].eDamage = hp - 2;
    side_start(19);
    EXPECT_EQ(Epuletek[1][slot].eDamage, hp - 1);
    EXPECT_EQ(st_bSearch(191, 1), 1);
    EXPECT_TRUE(running(19));
    EXPECT_TRUE(st_szIsNowGoing(196));
}

TEST_F(OpeningStories10, Story19ShowsTheSabotageLineOnlyWhenTheKeyedTextFitsItsTwoNames) {
    const struct {
        // The text is used as a format for exactly two strings. A third %s would read an argument
        // that was not passed, %d has the wrong type, and %n would write through a pointer
        // although the count of conversions is right.
        const char* text;
        bool shown;
    } cases[] = {{"%s hit on %s", true}, {"%s %s %s", false}, {"%d on %s", false}, {"%n%s", false}};
    for (const auto& c : cases) {
        build_side_story_world();
        // The first entry and the table's length are kept aside and put back at the end of the
        // pass, so the test's text does not stay in the shared table.
        const StrTabStruct first = StrTab[0];
        const int loaded = StrTabMut;
        StrTab[0].id = 5 * 65536 + 191;
        StrTab[0].text = c.text;
        StrTabMut = 1;
        EpuletNew(1, 20, true, 10, 10, 0);
        const int queued = UzenetekDb;
        side_start(19);
        EXPECT_EQ(UzenetekDb, queued + (c.shown ? 1 : 0)) << c.text;
        if (c.shown) {
            const std::string expected =
                std::string(Talalmanyok[EpuletekLeiro[20].Talalmany].rNev) + " hit on " + Bolygok[1].pNev;
            // The queue is read at the index equal to its count, which is where the newest line
            // stands.
            EXPECT_EQ(std::string(ScrollUzenetek[UzenetekDb].szoveg), expected);
        }
        StrTab[0] = first;
        StrTabMut = loaded;
    }
}

TEST_F(OpeningStories10, Story12TipsTheLowestLaboratoryLevelWhereNoneCountsAsTwenty) {
    const struct {
        // Level 0 is compared as 20: against 19 the other research wins, against 21 it loses, and
        // at 20 the tie goes to the lower number, 30. In the last case both levels are real and 3
        // beats 5.
        int level30, level31, tip;
    } cases[] = {{0, 19, 31}, {0, 20, 30}, {0, 21, 30}, {5, 3, 31}};
    for (const auto& c : cases) {
        build_side_story_world();
        ResearchAktFejlesztett[EN] = 0;
        // All states are cleared first, so just 30 and 31 are in state 3 when the story chooses.
        for (int n = 1; n <= 192; ++n) Talalmanyok[n].rProjectAllapot[EN] = 0;
        for (int n : {30, 31}) {
            Talalmanyok[n].rProjectAllapot[EN] = 3;
            for (int k = 1; k <= 3; ++k) Talalmanyok[n].rNeeded[k] = 0, Talalmanyok[n].rKutatasSzint[k] = 0;
            Talalmanyok[n].rKutatasMoney = 900;
            Talalmanyok[n].rKutatasIdo = 300;
            Talalmanyok[n].rKutatasAktIdo[EN] = 30;
        }
        Talalmanyok[30].rKutatasSzint[1] = uint8_t(c.level30);
        Talalmanyok[31].rKutatasSzint[1] = uint8_t(c.level31);
        side_start(12);
        EXPECT_EQ(st_vGet(121), c.tip) << c.level30 << " " << c.level31;
        EXPECT_EQ(side_messages(121), 1);
        // The tip cuts price, total time and the player's remaining figure to a third: 900 to 300,
        // 300 to 100, 30 to 10. The index 61 - tip further down names the other of the pair, as 30
        // + 31 = 61.
        EXPECT_EQ(Talalmanyok[c.tip].rKutatasMoney, 300);
        EXPECT_EQ(Talalmanyok[c.tip].rKutatasIdo, 100);
        EXPECT_EQ(Talalmanyok[c.tip].rKutatasAktIdo[EN], 10);
        EXPECT_EQ(Talalmanyok[61 - c.tip].rKutatasMoney, 900); // the other one keeps its price
    }
}

TEST_F(OpeningStories10, Story20ReportsOneEmptyListThenGivesUp) {
    // With a single known and living empire the story's choice is fixed, so variable 201 must hold
    // 2.
    for (int e = 1; e <= 18; ++e) BirodalomIsmeri[EN][e] = 0;
    BirodalomIsmeri[EN][2] = 1;
    BirodalomEl[2] = 1;
    side_start(20);
    ASSERT_TRUE(running(20));
    EXPECT_EQ(st_vGet(201), 2);
    side_days(20);
    EXPECT_EQ(side_messages(202), 1);
    for (int n : {30, 31, 32}) Talalmanyok[n].rProjectAllapot[EN] = 5; // nothing on the list is new
    // The same report is delivered twice. The first list without news brings message 206 and
    // leaves the story waiting; the second brings 207 and closes it.
    Spy_Beszolas(1, 1, 4, true, 1, 4, 2, 0, 0, 30, 31, 32, 0, 0);
    EXPECT_EQ(side_messages(206), 1);
    EXPECT_TRUE(running(20));
    Spy_Beszolas(1, 1, 4, true, 1, 4, 2, 0, 0, 30, 31, 32, 0, 0);
    EXPECT_EQ(side_messages(207), 1);
    EXPECT_FALSE(running(20));
}

// No building is placed here, so the story has nothing to hit and does not stay open.
TEST_F(OpeningStories10, Story19WithoutABuildingEnds) {
    side_start(19);
    EXPECT_FALSE(running(19));
}

TEST_F(OpeningStories10, Story23PaysMoreWhenTheFugitiveFallsBeforeThePursuerComes) {
    for (bool pursued : {false, true}) {
        build_side_story_world();
        side_start(23);
        ASSERT_TRUE(running(23));
        ASSERT_GT(fleet(231), 0);
        EXPECT_EQ(Flottak[fleet(231)].fTulaj, 9);
        if (pursued) {
            // Shortening the counter to one day brings the pursuer, fleet 232, on the next day,
            // and variable 231 records that it has come. That lowers the reward from 25000 to
            // 14000 and changes the message from 234 to 233.
            st_szStart(231, 1);
            side_day();
            ASSERT_GT(fleet(232), 0);
            EXPECT_EQ(st_vGet(231), 1);
        }
        const int fugitive = fleet(231);
        const int player = fleet_with_ships(EN, Flottak[fugitive].fx, Flottak[fugitive].fy, {fixture::HARCOS});
        const double money = Money[EN];
        // The arguments are the fleets in the battle, the winner and the fleets wiped out.
        side_battle_end({fugitive, player}, EN, {fugitive});
        EXPECT_EQ(Money[EN], money + (pursued ? 14000 : 25000)) << pursued;
        EXPECT_EQ(side_messages(pursued ? 233 : 234), 1);
        EXPECT_FALSE(running(23));
    }
}

TEST_F(OpeningStories10, Story24HoldsANearTraderAndOnlyThePlayersFleetFreesIt) {
    const int trader = fleet_with_ships(9, 130, 100, {7});
    // A fleet carries one identifier at a time, so the story has to keep 10101 in variable 241
    // while the trader bears 241, and the destination planet 2 in variable 242. Both are given
    // back when it is freed.
    Flottak[trader].fAzonosito = 10101;
    FlottaMozgat(trader, 1, 1, 2.0f, 0);
    side_start(24);
    side_days(10);
    ASSERT_EQ(Flottak[trader].fAzonosito, 241);
    EXPECT_EQ(st_vGet(241), 10101);
    EXPECT_EQ(st_vGet(242), 2);
    EXPECT_EQ(Flottak[trader].fMozgasTipus, 0);
    // A computer empire's fleet reaching the trader changes nothing.
    const int other = fleet_with_ships(2, 130, 100, {fixture::HARCOS});
    // With target type 2 the coordinate argument carries a fleet index; the trader's own order
    // above uses type 1 and a planet index.
    FlottaMozgat(other, 1, 2, float(trader), 0);
    side_arrive_fleet(other);
    EXPECT_TRUE(running(24));
    const int player = fleet_with_ships(EN, 130, 100, {fixture::HARCOS});
    FlottaMozgat(player, 1, 2, float(trader), 0);
    const double money = Money[EN];
    side_arrive_fleet(player);
    EXPECT_FALSE(running(24));
    EXPECT_EQ(Money[EN], money + 4000);
    EXPECT_EQ(Flottak[trader].fAzonosito, 10101);
    EXPECT_EQ(int(Flottak[trader].fCelX), 2);
}

} // namespace
