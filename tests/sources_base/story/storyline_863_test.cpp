// The storyline chapters 863 to 868 through the real story check: the war on empire 5 with its fleet for sale, its
// targets and the victory that ends the campaign; the alliance with empire 5 and its demands; the watchers of the
// alliances and the 120-day pause of the surrender offer.
#include "sources_base/story/storyline_860.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/story_harness.h"
#include "tests/support/storyline_860_world.h"
#include "tests/support/video_probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// One set-up serves the chapters 863 to 868. The design made for empire 1 is there for the fleet
// that the player can buy in 863. As in the tests of 860 to 862, SetUp is called again between the
// cases of a loop.
class Storyline863Test : public testing::Test {
protected:
    void SetUp() override {
        build_line860_world();
        RandomInit(11);
        make_design(1, 3, 5, {{17, 2}});
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // Empire 5 holds exactly the planets given.
    static void empire5_holds(std::vector<int> planets) {
        // The planets held so far are released first, so that the list given is the whole holding.
        // The loop covers planets 1 to 8; planets added beyond that are not released. Ownership
        // goes through line860_own, which also keeps the empire's planet count right.
        for (int p = 1; p <= 8; ++p)
            if (Bolygok[p].pTulaj == 5) line860_own(p, 0);
        for (int p : planets) line860_own(p, 5);
    }
    static int fleets_of(int owner) {
        int n = 0;
        // Unused slots are left out, since the owner in a freed slot says nothing about a living
        // fleet.
        for (int f = 1; f <= OsszHanyFlotta; ++f) n += FlottaHasznalt(f) && Flottak[f].fTulaj == owner;
        return n;
    }
};

// --- 863 -------------------------------------------------------------------------------------------------------

TEST_F(Storyline863Test, TheWarBeginsAtEmpire1sPlanetNearestToEmpire5WithAYearsDeadline) {
    StoryGameInfo info({{8631, "Fleet until %s"}});
    // The date is set before the start because the line's text is made then. The 360 days of
    // counter 8630 lead from 3012. 4. 9 to 3013. 4. 9, so twelve months of 30 days make the year.
    Ev = 3012, Honap = 4, Nap = 9;
    side_start(863);
    // Empire 1's planet 7 at (340, 400) lies next to empire 5's planet 8.
    EXPECT_EQ(st_bSearch(8631, 1), 7);
    EXPECT_EQ(side_messages(8630), 1);
    EXPECT_EQ(st_szGet(8630), 360);
    EXPECT_EQ(st_vGet(8639), 1);
    ASSERT_TRUE(StoryGameInfo::shown(8631));
    EXPECT_EQ(StoryGameInfo::shown(8631)->text, "Fleet until 3013. 4. 9");
}

TEST_F(Storyline863Test, WithoutAVisiblePlanetOfEmpire5OrOfEmpire1TheWarEndsAtOnce) {
    for (int e : {5, 1}) {
        // The rebuild brings back the planets hidden in the first pass, so that each pass hides
        // one empire's planets alone.
        SetUp();
        for (int p = 1; p <= 8; ++p)
            if (Bolygok[p].pTulaj == e) Bolygok[p].pFelderites[EN] = -1;
        side_start(863);
        EXPECT_FALSE(running(863)) << e;
        EXPECT_EQ(side_messages(8630), 0) << e;
    }
}

TEST_F(Storyline863Test, ExactlyHalfAMillionBuysNoFleetAndOneMoreBuysIt) {
    // The price is 500000 and the player must own more than that: 500000 stays untouched and leads
    // to message 8632, while 500001 leaves 1 and leads to message 8631.
    for (double money : {500000.0, 500001.0}) {
        SCOPED_TRACE(money);
        SetUp();
        side_start(863);
        line860_money(EN, money);
        // The number is taken before the run-out, so the test does not depend on how many fleets
        // the world gives empire 1.
        const int fleets = fleets_of(1);
        side_counter_now(8630);
        const bool buys = money > 500000;
        EXPECT_EQ(side_messages(8631), buys ? 1 : 0);
        EXPECT_EQ(side_messages(8632), buys ? 0 : 1);
        EXPECT_NEAR(Money[EN], buys ? money - 500000 : money, 1e-6);
        EXPECT_EQ(fleets_of(1), fleets + (buys ? 1 : 0));
        EXPECT_EQ(st_fSearch(8631), 0) << "the bought fleet is an ordinary fleet of empire 1";
        EXPECT_EQ(st_szGet(buys ? 8631 : 8632), buys ? 80 : 40);
    }
}

// Whatever speed the game runs at when the deadline runs out, and wherever in its last tick, the message of the fleet
// not bought slows the game to its first speed, and counter 8632, started in that message's check, reads its 40
// days: the targets follow when the date has gone on 40 days of 50 units from the message's tick, that tick's one
// unit among them.
TEST_F(Storyline863Test, TheTargetsFollowFortyDaysAfterTheDeadlineWithoutAFleetAtEverySpeed) {
    for (int speed : {1, 2, 3}) {
        SetIdoSpeed(speed, true);
        // The factor is the number of time units in one tick at this speed. A remainder of 1 and a
        // remainder of the whole factor are the two ends of the counter's last tick.
        const int32_t factor = IdoSpeedSzorzo;
        for (int32_t remaining : {1, factor}) {
            SCOPED_TRACE(testing::Message() << "factor " << factor << ", " << remaining << " units left");
            SetUp();
            // Three planets are enough for a marked target, so message 8633 can come at all, and
            // exactly 500000 buys no fleet, which leads to counter 8632.
            empire5_holds({2, 3, 8});
            line860_money(EN, 500000);
            side_start(863);
            // The remainder is written straight into the counter, because side_counter_now would
            // not let the test choose the place within the tick.
            sSzamlalok[st_szSearch(8630)].ido = remaining;
            // The speed is set again after the rebuild, so that the last tick really runs at the
            // factor under test.
            SetIdoSpeed(speed, true);
            side_tick();
            ASSERT_EQ(side_messages(8632), 1);
            const int32_t posted = Ido;
            EXPECT_EQ(IdoSpeedSzorzo, 1) << "the message slowed the game";
            EXPECT_EQ(st_szGet(8632), 40);
            ASSERT_TRUE(side_ticks_until([] { return side_messages(8633) == 1; }, 3000));
            // 40 days of 50 units make 2000, less the one unit of the tick that posted the
            // message: 1999. The limit of 3000 ticks above leaves room for that at one unit a
            // tick.
            EXPECT_EQ(Ido - posted, 40 * 50 - 1);
        }
    }
}

TEST_F(Storyline863Test, ThreeToFivePlanetsGiveOneMarkedTargetNearestToThePlayer) {
    empire5_holds({2, 3, 8});
    side_start(863);
    side_counter_now(8630);
    // Without more than 500000 the run-out of 8630 starts counter 8632, so this is the one to run
    // out next. After a purchase it would be 8631.
    side_counter_now(8632);
    // The centre of the player's planets 4 to 6 is (220, 400): empire 5's planet 3 at (200, 300) is nearest.
    EXPECT_EQ(st_bSearch(8633, 1), 3);
    EXPECT_TRUE(Bolygok[3].pLazadasTiltva);
    EXPECT_EQ(side_param(8633, 1), "Planet 3");
    EXPECT_EQ(st_szGet(8633), 20);
    // Still empire 5's at the run-out: 20 days more; taken: the stage is done.
    side_counter_now(8633);
    EXPECT_EQ(st_szGet(8633), 20);
    EXPECT_EQ(side_messages(8635), 0);
    line860_own(3, EN);
    side_counter_now(8633);
    EXPECT_EQ(side_messages(8635), 1);
    EXPECT_EQ(st_szGet(8635), 20);
}

TEST_F(Storyline863Test, AGroundBattleWhileTheTargetCounterRunsReTestsTheTargetAtOnce) {
    empire5_holds({2, 3, 8});
    side_start(863);
    side_counter_now(8630);
    side_counter_now(8632);
    const int attackers = fleet_with_ships(EN, Bolygok[3].px, Bolygok[3].py, {fixture::HARCOS});
    // The last argument is the planet's owner after the battle. With empire 5 still holding planet
    // 3 the counter stays at 20 days; with the player as owner message 8635 comes at once, with no
    // run-out needed.
    line820_ground_end(attackers, 3, 5);
    EXPECT_EQ(side_messages(8635), 0);
    EXPECT_EQ(st_szGet(8633), 20);
    line820_ground_end(attackers, 3, EN);
    EXPECT_EQ(side_messages(8635), 1);
}

TEST_F(Storyline863Test, OneOrTwoPlanetsLeaveTheTargetUnboundAndTheStageDoneAtTheRunOut) {
    // 600000 buys the fleet, so here the way to the targets leads through counter 8631.
    line860_money(EN, 600000);
    empire5_holds({8});
    side_start(863);
    side_counter_now(8630);
    side_counter_now(8631);
    // Below three planets no planet gets identifier 8633 and no message names a target, yet
    // counter 8633 runs. With nothing left to test, its run-out completes the stage.
    EXPECT_EQ(st_bSearch(8633, 1), 0);
    EXPECT_EQ(side_messages(8633), 0);
    EXPECT_GT(st_szGet(8633), 0);
    side_counter_now(8633);
    EXPECT_EQ(side_messages(8635), 1);
}

TEST_F(Storyline863Test, SixPlanetsOrMoreGiveFourTargetsDoneOnlyWhenAllFell) {
    // Planets 9 to 12 of empire 5, 60 below the player's line of planets: the four nearest to the player.
    HanyBolygo = HanyBolygo2 = 12;
    for (int p = 9; p <= 12; ++p) {
        std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Planet %d", p);
        // The planets stand at x = 160, 220, 280 and 340. From the player's centre (220, 400) that
        // is about 85, 60, 85 and 134.
        Bolygok[p].px = float(160 + 60 * (p - 9));
        Bolygok[p].py = 460.0f;
        // Seen by all of 0 to 18, the player among them; a planet hidden from the player could not
        // become a target.
        for (int e = 0; e <= 18; ++e) Bolygok[p].pFelderites[e] = 1;
        line860_own(p, 5);
    }
    // Planets 2 and 8 with the four new ones make six, the lowest number that gives four targets.
    ASSERT_EQ(BirodalomHanyBolygo[5], 6);
    StoryGameInfo info({{8633, "Take %s"}});
    side_start(863);
    side_counter_now(8630);
    side_counter_now(8632);
    ASSERT_EQ(side_messages(8634), 1);
    std::vector<int> targets;
    std::string line = "Take ";
    for (int i = 0; i < 4; ++i) {
        // The four targets carry the identifiers 8632 to 8635, and their names fill message
        // parameters 2 to 5 in the same order. The single target of a smaller empire uses 8633
        // alone.
        const int t = st_bSearch(8632 + i, 1);
        ASSERT_GE(t, 9) << i;
        EXPECT_TRUE(Bolygok[t].pLazadasTiltva);
        EXPECT_EQ(side_param(8634, i + 2), std::string(Bolygok[t].pNev)) << i;
        line += std::string(i ? ", " : "") + Bolygok[t].pNev;
        targets.push_back(t);
    }
    ASSERT_TRUE(StoryGameInfo::shown(8633));
    EXPECT_EQ(StoryGameInfo::shown(8633)->text, line);
    for (int i = 0; i < 4; ++i) {
        // The counter runs out before each capture, so the passes test the stage with none, one,
        // two and three targets fallen. Each time it starts again at 20 days.
        side_counter_now(8634);
        EXPECT_EQ(side_messages(8635), 0) << i;
        EXPECT_EQ(st_szGet(8634), 20);
        line860_own(targets[i], EN);
    }
    side_counter_now(8634);
    EXPECT_EQ(side_messages(8635), 1);
    EXPECT_FALSE(StoryGameInfo::shown(8633));
    EXPECT_EQ(st_szGet(8635), 20);
}

TEST_F(Storyline863Test, TheFallOfEmpire5WinsTheCampaignAfterTwelveDaysWithTwoVideos) {
    side_start(863);
    side_day();
    EXPECT_EQ(side_messages(8636), 0);
    line860_empire_falls(5);
    side_day();
    EXPECT_EQ(side_messages(8636), 1);
    EXPECT_EQ(st_vGet(8639), 0);
    // Counted from message 8636, message 8637 comes on the tenth day, the eleventh passes quietly,
    // and the twelfth plays the videos and ends the campaign.
    side_days(9);
    EXPECT_EQ(side_messages(8637), 0);
    side_day();
    EXPECT_EQ(side_messages(8637), 1);
    side_day();
    EXPECT_TRUE(running(863));
    // The flag is raised just before the last day, so that finding it false afterwards shows that
    // the victory ended the game.
    GameStarted = true;
    CampaignType = 2;
    const std::vector<std::string> videos = videos_opened([] { side_day(); });
    EXPECT_EQ(videos, (std::vector<std::string>{"politikus_win.bik", "misc/end_campaign_win.bik"}));
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);
    EXPECT_FALSE(running(863));
    // Empire 5 stayed dead through all these days, yet its fall was reported once.
    EXPECT_EQ(side_messages(8636), 1);
}

TEST_F(Storyline863Test, TheTargetsMarksEndWithTheStory) {
    empire5_holds({2, 3, 8});
    side_start(863);
    side_counter_now(8630);
    side_counter_now(8632);
    ASSERT_TRUE(Bolygok[3].pLazadasTiltva);
    // The story is ended from outside, with its target still untaken, so the mark has to be
    // removed by the ending itself.
    WIN(863, true);
    EXPECT_FALSE(Bolygok[3].pLazadasTiltva);
}

// --- 864 -------------------------------------------------------------------------------------------------------

TEST_F(Storyline863Test, TheAllianceWithEmpire5AsksAgainAfter52DaysWhileThePlayerIsPoor) {
    side_start(864);
    EXPECT_EQ(Viszony[EN][5].vSzovetsegiAllapot, 5);
    EXPECT_EQ(side_messages(8640), 1);
    EXPECT_EQ(st_szGet(8640), 200);
    // Exactly 100000 still counts as poor: counter 8640 is set to 52 days and no demand comes.
    // With 100001 message 8641 is posted.
    line860_money(EN, 100000);
    side_counter_now(8640);
    EXPECT_EQ(side_messages(8641), 0);
    EXPECT_EQ(st_szGet(8640), 52);
    line860_money(EN, 100001);
    side_counter_now(8640);
    ASSERT_EQ(side_messages(8641), 1);
    EXPECT_EQ(side_param(8641, 1), "Vesk Dominion");
}

TEST_F(Storyline863Test, APaidDemandMovesTheShareToEmpire5AndIsNotRepeated) {
    // Of 400000, answer 2 pays 300000 and keeps 100000, while answer 3 pays 160000 and keeps
    // 240000.
    const struct {
        int answer;
        double kept;
    } cases[] = {{2, 0.25}, {3, 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        side_start(864);
        line860_money(EN, 400000);
        line860_money(5, 1000);
        side_counter_now(8640);
        Story_MessageSelected(8641, c.answer);
        EXPECT_DOUBLE_EQ(Money[EN], 400000 * c.kept);
        // Empire 5, a computer player, gains the payment with its difficulty's income factor.
        EXPECT_DOUBLE_EQ(Money[5], 1000 + double(int(400000 * (1 - c.kept))) * NehezsegPenzSzorzo[Nehezseg]);
        // A stopped counter reads 0, so no further demand is on its way.
        EXPECT_EQ(st_szGet(8640), 0);
    }
}

TEST_F(Storyline863Test, ARefusedOrUnansweredDemandComesBackIn100Days) {
    side_start(864);
    line860_money(EN, 400000);
    side_counter_now(8640);
    Story_MessageSelected(8641, 4);
    EXPECT_EQ(st_szGet(8640), 100);
    EXPECT_EQ(Money[EN], 400000);
}

TEST_F(Storyline863Test, WarWithEmpire5BreaksTheAllianceAndStartsItsWatcher) {
    side_start(864);
    st_SetHaborusViszony(EN, 5);
    side_day();
    EXPECT_EQ(side_messages(8649), 1);
    EXPECT_EQ(st_vGet(8460), 1);
    EXPECT_FALSE(running(864));
    // The broken alliance leaves variable 8460 set and story 864 ended. One more story check is
    // run before the watcher 866 is looked for.
    Story_Check(true);
    EXPECT_TRUE(running(866));
}

TEST_F(Storyline863Test, TheFallOfEitherEmpireEndsTheAlliance) {
    for (int e : {1, 5}) {
        SCOPED_TRACE(e);
        SetUp();
        side_start(864);
        line860_empire_falls(e);
        side_day();
        EXPECT_FALSE(running(864));
        // The fall of empire 1 turns the ally into an enemy, while the fall of empire 5 leaves
        // variable 8661 set.
        if (e == 1) {
            EXPECT_EQ(side_messages(8645), 1);
            EXPECT_TRUE(st_HaborubanAllE(EN, 5));
        } else {
            EXPECT_EQ(side_messages(8646), 1);
            EXPECT_EQ(st_vGet(8661), 1);
        }
    }
}

// Ending the chapter does not skip the rest of its check: on a day when the player is at war with empire 5 and
// empire 1 has fallen, both reactions of that day post their messages. With both empires gone only the first of
// the last reaction's two branches runs.
TEST_F(Storyline863Test, AChapterThatEndsStillRunsTheRestOfItsReactions) {
    side_start(864);
    // The war and the fall are both in place before the day passes, so a single check has to
    // handle them together.
    st_SetHaborusViszony(EN, 5);
    line860_empire_falls(1);
    side_day();
    EXPECT_EQ(side_messages(8649), 1);
    EXPECT_EQ(side_messages(8645), 1);
    EXPECT_FALSE(running(864));

    SetUp();
    side_start(864);
    line860_empire_falls(1);
    line860_empire_falls(5);
    side_day();
    EXPECT_EQ(side_messages(8645), 1);
    EXPECT_EQ(side_messages(8646), 0) << "the other branch of the same reaction";
    EXPECT_FALSE(running(864));
}

// --- 865 to 868 ------------------------------------------------------------------------------------------------

TEST_F(Storyline863Test, TheWatcherWaitsForTheSiegeThenReportsTheEnemysFall) {
    side_start(865);
    line860_empire_falls(5);
    side_day();
    EXPECT_EQ(side_messages(8623), 0) << "variable 8651 is not set yet";
    // The fall is read as a state and not as an event, so one that came too early is still
    // reported on the first day after the variable is set.
    st_vSet(8651, 1);
    side_day();
    EXPECT_EQ(side_messages(8623), 1);
    EXPECT_FALSE(running(865));
}

TEST_F(Storyline863Test, TheFallOfEmpire1BlocksTheSurrenderOfferFor120Days) {
    st_vSet(8651, 1);
    side_start(865);
    line860_empire_falls(1);
    side_day();
    EXPECT_EQ(side_messages(8622), 1);
    EXPECT_EQ(StoryAdat.NoSurrenderOffer, 1);
    EXPECT_FALSE(running(865));
    // This further check lets story 867 start, which holds the pause.
    Story_Check(true);
    ASSERT_TRUE(running(867));
    // Every other empire dead, the player strong enough to be offered the surrender of empire 5, the last enemy.
    GameStarted = true;
    CampaignType = 2;
    for (int e = 1; e <= 10; ++e)
        if (e != EN && e != 5) BirodalomEl[e] = 0;
    BirodalomEro[EN] = 100.0f;
    BirodalomEro[5] = 10.0f;
    Viszony[EN][5].vSzovetsegiAllapot = 1;
    line860_own(2, 0);
    int days = 0;
    // The bound of 200 days keeps the loop from running on if the pause failed to end.
    while (running(867) && days < 200) {
        // The surrender is tried anew each day, with conditions that would allow it. Only the flag
        // NoSurrenderOffer holds story 405 back, which the test after the loop confirms.
        MegnyeresEllenoriz();
        side_day();
        ++days;
        if (running(867)) {
            EXPECT_EQ(StoryAdat.NoSurrenderOffer, 1) << days;
        }
        EXPECT_FALSE(running(405)) << days;
    }
    EXPECT_EQ(days, 120);
    EXPECT_EQ(StoryAdat.NoSurrenderOffer, 0);
    // Cleared first, so that the 5 found below must come from this offer.
    StoryAdat.SurrenderEmpire = 0;
    MegnyeresEllenoriz();
    side_day();
    EXPECT_TRUE(running(405));
    EXPECT_EQ(StoryAdat.SurrenderEmpire, 5);
}

TEST_F(Storyline863Test, AlreadyOfferedSurrenderLeavesNoMessageAndNoPause) {
    st_vSet(8651, 1);
    side_start(865);
    // An offer already made consists of the empire's number and the running story 405. Both have
    // to be in place before empire 1 falls, since the watcher looks at them on that day.
    StoryAdat.SurrenderEmpire = 5;
    StartStory(405, true);
    line860_empire_falls(1);
    side_day();
    EXPECT_EQ(side_messages(8622), 0);
    EXPECT_EQ(StoryAdat.NoSurrenderOffer, 0);
    EXPECT_FALSE(running(865));
    Story_Check(true);
    EXPECT_FALSE(running(867));
}

TEST_F(Storyline863Test, TheWatcherOfTheBrokenAllianceReportsBothFalls) {
    side_start(866);
    line860_empire_falls(5);
    side_day();
    EXPECT_EQ(side_messages(8646), 1);
    EXPECT_EQ(st_vGet(8661), 1);
    EXPECT_TRUE(running(866));
    // A second day with empire 5 dead shows that its fall is not reported again while the watcher
    // waits for empire 1.
    side_day();
    EXPECT_EQ(side_messages(8646), 1);
    line860_empire_falls(1);
    side_day();
    EXPECT_EQ(side_messages(8647), 1);
    EXPECT_FALSE(running(866));
}

TEST_F(Storyline863Test, TheWatcherOfTheBrokenAlliancePausesTheOfferWhenEmpire1Falls) {
    side_start(866);
    // With empire 1 falling first, empire 5 still lives and could surrender, so the watcher pauses
    // the offer and ends. In the test before, empire 5 was already gone and message 8647 came
    // instead.
    line860_empire_falls(1);
    side_day();
    EXPECT_EQ(side_messages(8622), 1);
    EXPECT_EQ(StoryAdat.NoSurrenderOffer, 1);
    EXPECT_FALSE(running(866));
}

TEST_F(Storyline863Test, Story868ClearsItsVariableAndRunsOn) {
    // The value 4 makes the clearing visible, since a fresh variable might read 0 anyway.
    st_vSet(8681, 4);
    side_start(868);
    side_days(3);
    EXPECT_EQ(st_vGet(8681), 0);
    EXPECT_TRUE(running(868));
}

} // namespace
