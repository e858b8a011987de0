// The storyline chapters 841 to 850 through the real story check: invention 6 at half its cost, the two planets
// after the first coloniser, empire 10's three fleets leaving planet 8044, the raider and the convoy, and the income
// deal: its monthly 12 percent, its renewal after 12 payments, the counter it shares with chapter 811, the ticker line
// from a keyed text, the spy offer and the madness of the player's units.
#include "sources_base/story/storyline_841.h"

#include "sources_base/espionage/spy.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/storyline_841_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Plays chapters through their whole course in a small built world and checks the messages,
// counters, variables, fleets and money they leave. A test starts a chapter with side_start and
// moves it on by days, by a counter made to run out, by an arrival or a battle, or by an answer to
// a story message. Each chapter from 842 on has a fixture derived from this one, which adds its
// own world or shortcuts. Since the state is global, a loop over cases must call SetUp before each
// case, and values such as money are read just before the step that changes them.
class Storyline841Test : public testing::Test {
protected:
    void SetUp() override {
        build_line841_world();
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }
    static bool running(int story) { return st_Story(story, 0); }
    // The ticker lines are numbered from 1, so the count is also the index of the newest line.
    static std::string last_ticker() { return UzenetekDb > 0 ? ScrollUzenetek[UzenetekDb].szoveg : ""; }
};

// --- 841: invention 6 at half its cost ---------------------------------------------------------------------------

TEST_F(Storyline841Test, Chapter841HalvesInvention6ForGoodUnlessItIsDevelopedAlready) {
    // State 5 means developed, state 3 is still open. In both cases message 8410 comes, but with
    // state 5 the chapter ends at once and must leave the costs alone.
    for (int state : {3, 5}) {
        SCOPED_TRACE(state);
        SetUp();
        TalalmanyTipus& t = Talalmanyok[6];
        t.rProjectAllapot[EN] = uint8_t(state);
        t.rKutatasIdo = 301.5f;
        t.rKutatasMoney = 1001;
        t.rKutatasAktIdo[EN] = 77;
        side_start(841);
        EXPECT_EQ(side_messages(8410), 1);
        const bool developed = state == 5;
        EXPECT_EQ(running(841), !developed);
        // Halving drops the fraction even in the float field: 301.5 gives 150, not 150.75.
        // Likewise 1001 gives 500, and the 77 already counted for the player gives 38.
        EXPECT_FLOAT_EQ(t.rKutatasIdo, developed ? 301.5f : 150.0f);
        EXPECT_EQ(t.rKutatasMoney, developed ? 1001 : 500);
        EXPECT_EQ(t.rKutatasAktIdo[EN], developed ? 77 : 38);
        EXPECT_EQ(st_szGet(8411), developed ? 0 : 280);
        EXPECT_EQ(st_vGet(8418), developed ? 0 : 6);
    }
}

TEST_F(Storyline841Test, Chapter841EndsOnTheDayAfterTheInventionIsDevelopedAndKeepsTheHalving) {
    Talalmanyok[6].rProjectAllapot[EN] = 3;
    Talalmanyok[6].rKutatasMoney = 800;
    side_start(841);
    side_days(3);
    EXPECT_TRUE(running(841));
    // The chapter has no event for a finished invention; it sees the new state in the next daily
    // check. The cost stays at 400, half of 800, after the chapter is over.
    Talalmanyok[6].rProjectAllapot[EN] = 5;
    side_day();
    EXPECT_EQ(side_messages(8412), 1);
    EXPECT_FALSE(running(841));
    EXPECT_EQ(Talalmanyok[6].rKutatasMoney, 400);
}

// --- 842: two new planets after the first coloniser --------------------------------------------------------------

class Storyline842Test : public Storyline841Test {
protected:
    static void coloniser() { fleet_with_ships(EN, 100, 100, {fixture::KOLONIZALO}); }
    // Raises the settlement event directly without giving the player a planet, so these tests
    // count events and not owned planets.
    static void settled() { Story_Special(10, EN, 0, 0); }
};

TEST_F(Storyline842Test, TheTimeLimitStartsWithTheFirstColoniserByDifficulty) {
    // If this design were no coloniser, the checks below that nothing has started would pass for
    // the wrong reason.
    ASSERT_TRUE(TervRekord(EN, fixture::KOLONIZALO)->tKolonizalo);
    // Indexed by difficulty from 1, so the first entry is only a filler. Difficulties 3 and 4
    // share the limit of 540 days.
    const int limits[5] = {0, 1080, 900, 540, 540};
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        SetUp();
        Nehezseg = d;
        side_start(842);
        // A warship is no coloniser, nor is another empire's coloniser.
        fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
        fleet_with_ships(2, 300, 100, {fixture::KOLONIZALO});
        side_days(2);
        EXPECT_FALSE(st_szIsEverStarted(8429));
        coloniser();
        side_day();
        EXPECT_EQ(side_messages(8420), 1);
        EXPECT_EQ(st_szGet(8429), limits[d]);
        // The coloniser's fleet is still there on the second day, and it must not bring the
        // message again.
        side_day();
        EXPECT_EQ(side_messages(8420), 1);
    }
}

TEST_F(Storyline842Test, OnlyPlanetsSettledAfterTheColoniserCountAndTheSecondEndsTheChapter) {
    side_start(842);
    settled();
    settled();
    EXPECT_TRUE(running(842));
    coloniser();
    // The coloniser is noticed in the daily check. Without this day the next settlement would be
    // ignored like the two before it.
    side_day();
    settled();
    EXPECT_EQ(st_vGet(8420), 1);
    EXPECT_TRUE(running(842));
    EXPECT_EQ(side_messages(8421), 0);
    // The second counted settlement ends the chapter inside the event, with no day passing.
    settled();
    EXPECT_EQ(side_messages(8421), 1);
    EXPECT_FALSE(running(842));
}

TEST_F(Storyline842Test, TheTimeLimitRunningOutEndsTheChapter) {
    side_start(842);
    coloniser();
    side_day();
    settled();
    // One settlement has been counted, which is not enough: the chapter ends with the time limit's
    // message and not with the one for success.
    side_counter_now(8429);
    EXPECT_EQ(side_messages(8429), 1);
    EXPECT_EQ(side_messages(8421), 0);
    EXPECT_FALSE(running(842));
}

// --- 843: empire 10's three fleets leaving planet 8044 -----------------------------------------------------------

class Storyline843Test : public Storyline841Test {
protected:
    void SetUp() override {
        Storyline841Test::SetUp();
        // The fleets are placed around the planet bound to id 8044, so planet 3 is bound to it
        // here in place of the story that would normally do so.
        st_bAddNewAzonosito(3, 8044);
    }
    static int player_fleet() { return fleet_with_ships(EN, 200, 300, {fixture::HARCOS}); }
};

TEST_F(Storyline843Test, EachFleetStartsNearThePlanetAndHeads300UnitsOutTheWayItWasPlaced) {
    side_start(843);
    EXPECT_TRUE(running(843));
    EXPECT_FALSE(st_fSearch(8431));
    // The fleets come one after another: the first with the start, the second when counter 8435
    // runs out, which also starts 8436, and the third when that one runs out.
    side_counter_now(8435);
    EXPECT_TRUE(st_szIsNowGoing(8436));
    side_counter_now(8436);
    for (int id : {8430, 8431, 8432}) {
        SCOPED_TRACE(id);
        const int f = st_fSearch(id);
        ASSERT_GT(f, 0);
        const FlottaTipus& fl = Flottak[f];
        EXPECT_EQ(fl.fTulaj, 10);
        const float px = Bolygok[3].px, py = Bolygok[3].py;
        const float r = std::hypot(fl.fx - px, fl.fy - py);
        EXPECT_GE(r, 2.5f);
        EXPECT_LE(r, 8.5f);
        EXPECT_EQ(fl.fMozgasTipus, 1);
        EXPECT_EQ(fl.fCelTipus, 0);
        EXPECT_NEAR(std::hypot(fl.fCelX - px, fl.fCelY - py), 300, 1);
        // The target lies on the ray from the planet through the fleet's place (placed on whole units).
        const float dot = (fl.fx - px) * (fl.fCelX - px) + (fl.fy - py) * (fl.fCelY - py);
        // The product divided by both lengths is the cosine of the angle between the two
        // directions. A few units from the planet, rounding to whole units turns the direction
        // noticeably, so up to about 32 degrees is allowed.
        EXPECT_GT(dot / (r * 300), 0.85f);
        int ships = 0;
        // A ship slot can be free and still hold an old fleet number, so slots with the free
        // design are left out of the count.
        for (int s = 1; s <= OsszHanyHajo; ++s) ships += Hajok[s].hFlotta == f && Hajok[s].hTerv != SZABAD_TERV;
        EXPECT_EQ(ships, 7);
    }
}

TEST_F(Storyline843Test, AFleetThatReachesItsPointEscapesAndTheChapterEndsOnlyAfter300Days) {
    side_start(843);
    // The first fleet gets away before the other two were sent. With no fleet bound at that
    // moment, the chapter must not take this for the end.
    side_arrive(8430);
    EXPECT_FALSE(st_fSearch(8430));
    EXPECT_TRUE(running(843));
    side_counter_now(8430);
    EXPECT_EQ(side_messages(8431), 1);
    EXPECT_FALSE(running(843));
}

TEST_F(Storyline843Test, TheChapterEndsWhenABattleLeavesNoneOfTheThreeFleets) {
    side_start(843);
    side_counter_now(8435);
    side_counter_now(8436);
    const int f0 = st_fSearch(8430), f1 = st_fSearch(8431), f2 = st_fSearch(8432);
    // Two of the three are destroyed in one battle, which leaves the third and keeps the chapter
    // going. Its loss in the second battle ends the chapter without the escape message 8431.
    side_battle_end({player_fleet(), f0, f1}, EN, {f0, f1});
    EXPECT_TRUE(running(843));
    side_battle_end({player_fleet(), f2}, EN, {f2});
    EXPECT_FALSE(running(843));
    EXPECT_EQ(side_messages(8431), 0);
}

TEST_F(Storyline843Test, AnUnboundPlanetIsReportedAndNoFleetIsMade) {
    st_bRemoveAzonosito(8044);
    // The capture has to exist before the chapter starts, so that it holds the report raised while
    // the first fleet is being placed.
    AssertionCapture checks;
    side_start(843);
    bool named = false;
    for (const auto& r : checks.reports()) named = named || r.file == "st_Elem_include";
    EXPECT_TRUE(named);
    EXPECT_FALSE(st_fSearch(8430));
    EXPECT_TRUE(running(843));
}

// --- 844: the raider of empire 10 and the convoy of empire 9 -----------------------------------------------------

class Storyline844Test : public Storyline841Test {
protected:
    void SetUp() override {
        // The base SetUp is replaced and not extended, since the world needs other arguments here;
        // that is why the seeding is repeated at the end.
        build_line841_world({2, 3});
        line820_own(3, 3);
        line820_own(7, 3);
        RandomInit(3);
    }
    // The two empires of the chapter are kept in story variables: the news names 8449 first and
    // 8448 second, and the convoy goes to a planet of 8448. Which of empires 2 and 3 takes which
    // part is left open by the tests.
    static int a() { return st_vGet(8449); }
    static int b() { return st_vGet(8448); }
    // The raider gone (arrived or beaten) and 90 days later the convoy.
    static int convoy_after_arrival() {
        side_start(844);
        side_arrive(8443);
        side_counter_now(8441);
        return st_fSearch(8441);
    }
};

TEST_F(Storyline844Test, TheRaiderCrossesThePlayersSpaceThroughTheCentreOfItsPlanets) {
    side_start(844);
    EXPECT_EQ(side_messages(8441), 1);
    const std::set<int> pair = {a(), b()};
    EXPECT_EQ(pair, (std::set<int>{2, 3}));
    const int f = st_fSearch(8443);
    ASSERT_GT(f, 0);
    const FlottaTipus& fl = Flottak[f];
    EXPECT_EQ(fl.fTulaj, 10);
    float cx = 0, cy = 0;
    st_GetBirodalomSulypont(cx, cy, EN);
    EXPECT_EQ(fl.fMozgasTipus, 1);
    // A way passes through the centre of the player's planets at its middle when start and target
    // average to it. With a centre at 200, a start at 50 needs a target at 350.
    EXPECT_NEAR((fl.fx + fl.fCelX) / 2, cx, 1);
    EXPECT_NEAR((fl.fy + fl.fCelY) / 2, cy, 1);
}

TEST_F(Storyline844Test, TheConvoyLeaves90DaysAfterTheRaiderArrivedOrWasBeaten) {
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten);
        SetUp();
        side_start(844);
        const int raider = st_fSearch(8443);
        if (beaten) {
            const int player = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
            side_battle_start(player, raider);
            // No fleet is listed as destroyed: a lost battle is enough to release the raider from
            // id 8443 and to start the 90 days.
            side_battle_end({player, raider}, EN);
        } else {
            side_arrive(8443);
        }
        const int news = beaten ? 8443 : 8442;
        EXPECT_EQ(side_messages(news), 1);
        EXPECT_EQ(side_param(news, 1), std::string(Birodalom_Nev[a()]));
        EXPECT_EQ(side_param(news, 2), std::string(Birodalom_Nev[b()]));
        EXPECT_FALSE(st_fSearch(8443));
        EXPECT_EQ(st_szGet(8441), 90);
        side_counter_now(8441);
        // The number 8441 is used at once for a message, a counter, a fleet, a planet binding and
        // a variable. These are separate sets, so the search here finds the convoy and not one of
        // the others.
        const int convoy = st_fSearch(8441);
        ASSERT_GT(convoy, 0);
        EXPECT_EQ(Flottak[convoy].fTulaj, 9);
        EXPECT_EQ(Flottak[convoy].fCelTipus, 1);
        EXPECT_EQ(Bolygok[int(Flottak[convoy].fCelX)].pTulaj, b());
        EXPECT_EQ(st_vGet(8441), 1);
    }
}

TEST_F(Storyline844Test, DestroyingTheConvoyPaysAndItsBattleAllowsNoRetreat) {
    const int convoy = convoy_after_arrival();
    ASSERT_GT(convoy, 0);
    const int player = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    side_battle_start(player, convoy);
    // The flags are set when the battle starts and hold for both sides, so neither the convoy nor
    // the player can break it off.
    EXPECT_EQ(StoryAdat.NoComputerRetreat, 1);
    EXPECT_EQ(StoryAdat.NoPlayerRetreat, 1);
    const double money = Money[EN];
    side_battle_end({player, convoy}, EN, {convoy});
    EXPECT_EQ(side_messages(8444), 1);
    EXPECT_EQ(Money[EN] - money, 100000);
    EXPECT_FALSE(running(844));
}

TEST_F(Storyline844Test, TheConvoyEndsTheChapterWithoutRewardWhenItArrivesOrItsDestinationEmpireHasNoPlanet) {
    for (bool arrives : {true, false}) {
        SCOPED_TRACE(arrives);
        SetUp();
        const int convoy = convoy_after_arrival();
        ASSERT_GT(convoy, 0);
        const double money = Money[EN];
        if (arrives) {
            side_arrive(8441);
        } else {
            // Taking away each planet of the destination empire leaves the convoy nowhere to go,
            // which the next daily check answers by closing the chapter.
            for (int p = 1; p <= BolygokSzama(); ++p)
                if (Bolygok[p].pTulaj == b()) line820_own(p, 0);
            side_day();
        }
        EXPECT_FALSE(st_fSearch(8441));
        EXPECT_FALSE(running(844));
        EXPECT_EQ(Money[EN], money);
    }
}

TEST_F(Storyline844Test, AConvoyTurnedAwayIsSentBackToAPlanetOfItsDestinationEmpire) {
    const int convoy = convoy_after_arrival();
    ASSERT_GT(convoy, 0);
    // Its target planet changes hands, and the convoy is stopped.
    const int target = int(Flottak[convoy].fCelX);
    line820_own(target, EN);
    // The daily check has to find a convoy that stands still; it then picks another planet of the
    // same empire and binds id 8441 to it, so that the binding and the target agree.
    Flottak[convoy].fMozgasTipus = 0;
    side_day();
    EXPECT_EQ(Flottak[convoy].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[convoy].fCelTipus, 1);
    EXPECT_EQ(Bolygok[int(Flottak[convoy].fCelX)].pTulaj, b());
    EXPECT_EQ(st_bBinding(8441), int(Flottak[convoy].fCelX));
    EXPECT_TRUE(running(844));
}

// --- 850: the income deal ----------------------------------------------------------------------------------------

class Storyline850Test : public Storyline841Test {
protected:
    static void accept() {
        side_start(850);
        // Answer 2 accepts. Message 5311 is the offer made when variable 8001 is not 2; with 2 the
        // offer would be 5310.
        Story_MessageSelected(5311, 2);
    }
    // One month of the deal with the losses collected.
    static void month(int losses) {
        // The sum is overwritten and not added to, so a month is paid for exactly the losses given
        // here.
        StoryAdat.ProblemLossSum = losses;
        side_counter_now(8110);
    }
};

TEST_F(Storyline850Test, TheOfferNamesThePartnerAndThePlayersThreePlanetsNearestToIt) {
    for (int outcome801 : {0, 2}) {
        SCOPED_TRACE(outcome801);
        SetUp();
        st_vSet(8001, outcome801);
        side_start(850);
        ASSERT_TRUE(running(850));
        EXPECT_EQ(st_vGet(8509), 2);
        EXPECT_TRUE(BirodalomIsmeri[EN][2]);
        const int kind = outcome801 == 2 ? 5310 : 5311;
        EXPECT_EQ(side_messages(kind), 1);
        EXPECT_EQ(side_messages(outcome801 == 2 ? 5311 : 5310), 0);
        EXPECT_EQ(queued_speaker(kind), 2);
        EXPECT_EQ(side_param(kind, 4), std::string(Birodalom_Nev[2]));
        // Planets 1, 6 and 5 are the nearest to empire 2's planet 2; planet 4 is farther.
        std::set<int> bound;
        // The order in which the planets are bound is not fixed by the test, only that the
        // parameters follow it; the set then shows that the right three were taken.
        for (int k = 0; k < 3; ++k) {
            const int p = st_bBinding(8500 + k);
            bound.insert(p);
            EXPECT_EQ(side_param(kind, k + 1), std::string(Bolygok[p].pNev)) << k;
        }
        EXPECT_EQ(bound, (std::set<int>{1, 5, 6}));
    }
}

TEST_F(Storyline850Test, WithoutAPartnerOrWithTwoPlanetsTheChapterEnds) {
    for (bool partner : {false, true}) {
        SCOPED_TRACE(partner);
        SetUp();
        // The first case has no living empire to make the offer. The second has one, but frees
        // planets 4 and 5, so the player is one planet short of the three the deal needs.
        if (!partner)
            BirodalomEl[2] = 0;
        else
            for (int p = 4; p <= 5; ++p) line820_own(p, 0);
        side_start(850);
        EXPECT_FALSE(running(850));
        EXPECT_EQ(side_messages(5311), 0);
    }
}

TEST_F(Storyline850Test, AcceptingMarksTheThreePlanetsAndEachMonthPays12PercentWithThe10PercentBaseShown) {
    // Puts the test's own text under the key of the ticker line; the object is kept in scope while
    // the months are played.
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8501), "Base %d, paid %d"}});
    accept();
    EXPECT_EQ(st_vGet(5310), 1);
    // Mark 200 goes on the three bound planets; planet 4 is the player's too but is outside the
    // deal.
    for (int id : {8500, 8501, 8502}) EXPECT_TRUE(BolygoInfoIs(st_bBinding(id), 200)) << id;
    EXPECT_FALSE(BolygoInfoIs(4, 200));
    EXPECT_EQ(st_szGet(8110), 30);
    const struct {
        // Both figures are cut to whole numbers, each from the losses themselves. Losses of 9 show
        // it: 10 percent is 0.9 and gives 0, while 12 percent is 1.08 and pays 1, which could not
        // come from a base of 0.
        int losses, base, paid;
    } cases[] = {{10000, 1000, 1200}, {10005, 1000, 1200}, {9, 0, 1}, {0, 0, 0}, {123456, 12345, 14814}};
    int months = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.losses);
        const double money = Money[EN];
        month(c.losses);
        EXPECT_EQ(Money[EN] - money, c.paid);
        // The sum is cleared after a payment, or the same losses would be paid again next month. A
        // month without losses still counts as a payment and still gets its line.
        EXPECT_EQ(StoryAdat.ProblemLossSum, 0);
        EXPECT_EQ(st_vGet(8110), ++months);
        EXPECT_EQ(last_ticker(), "Base " + std::to_string(c.base) + ", paid " + std::to_string(c.paid));
        EXPECT_EQ(st_szGet(8110), 30);
    }
}

// The ticker line's text comes from a data file: only a text whose conversions fit the two numbers is shown; the
// money comes whatever the text.
TEST_F(Storyline850Test, TheTickerLineShowsOnlyWhenTheKeyedTextFitsItsTwoNumbers) {
    const struct {
        const char* text;
        // The numbers are passed in the order base, paid, so a text with one conversion shows the
        // base of 100 even if it says "paid". A string or %n conversion, a third number or a field
        // width rejects the text, while %% is plain text and takes no number.
        const char* shown; // null: no line
    } cases[] = {{"%d of %d", "100 of 120"}, {"paid %d", "paid 100"}, {"%s paid %d", nullptr},
                 {"%n%d", nullptr},         {"%d %d %d", nullptr},   {"%08d %d", nullptr}, {"100%% of %d", "100% of 100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8501), c.text}});
        accept();
        // Accepting may have queued lines of its own, so the month's line is counted from here.
        const int queued = UzenetekDb;
        const double money = Money[EN];
        month(1000);
        EXPECT_EQ(Money[EN] - money, 120);
        EXPECT_EQ(UzenetekDb, queued + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(last_ticker(), c.shown);
        }
    }
}

TEST_F(Storyline850Test, AfterTwelvePaymentsTheDealAsksToRenewAndAnswerTwoCountsAgainFromZero) {
    accept();
    // The losses differ from month to month, so the question after the twelfth payment shows
    // whether it reports the last month, 500 and 600 for losses of 5000, or a total.
    for (int m = 1; m <= 11; ++m) month(1000 * m);
    EXPECT_EQ(side_messages(8112), 0);
    month(5000);
    EXPECT_EQ(st_vGet(8110), 12);
    EXPECT_EQ(st_vGet(8508), 1);
    ASSERT_EQ(side_messages(8112), 1);
    EXPECT_EQ(side_param(8112, 3), "500");
    EXPECT_EQ(side_param(8112, 4), "600");
    // While the question is open the month counter stands still. Answer 2 starts it again with the
    // count of payments at 0, so the next question comes after another twelve.
    EXPECT_FALSE(st_szIsNowGoing(8110));
    Story_MessageSelected(8112, 2);
    EXPECT_EQ(st_vGet(8110), 0);
    EXPECT_EQ(st_szGet(8110), 30);
    EXPECT_TRUE(running(850));
    for (int m = 1; m <= 12; ++m) month(100);
    EXPECT_EQ(side_messages(8112), 2);
    Story_MessageSelected(8112, 3);
    EXPECT_FALSE(running(850));
}

TEST_F(Storyline850Test, TheRenewalsExpiryAndTheEightyFourthMonthEndTheDeal) {
    for (bool expiry : {true, false}) {
        SCOPED_TRACE(expiry);
        SetUp();
        accept();
        if (expiry) {
            // Setting the count to 11 makes the next month the twelfth, without playing the
            // earlier ones. An unanswered question then ends the deal just as a refusal does.
            st_vSet(8110, 11);
            month(100);
            Story_MessageElevules(8112);
        } else {
            // One payment after 83 is the eighty-fourth, which ends the deal with no answer given.
            st_vSet(8110, 83);
            month(100);
        }
        EXPECT_FALSE(running(850));
    }
}

TEST_F(Storyline850Test, TheDealGoesOnAfterItsStateWasSavedAndLoaded) {
    accept();
    // Eleven payments are made before saving, so a single month after loading must bring the
    // question. It would not come if the count were lost.
    for (int m = 1; m <= 11; ++m) month(100);
    const std::vector<uint8_t> saved = Story_SaveBytes();
    // A fresh world, as a loaded game is before its story state comes in.
    build_line841_world();
    ASSERT_TRUE(Story_LoadBytes(saved.data(), saved.size()));
    EXPECT_TRUE(running(850));
    // The sum is compared because the order of the bindings does not matter; the deal must keep
    // planets 1, 5 and 6.
    EXPECT_EQ(st_bBinding(8500) + st_bBinding(8501) + st_bBinding(8502), 1 + 5 + 6);
    month(1000);
    ASSERT_EQ(side_messages(8112), 1);
    EXPECT_EQ(side_param(8112, 3), "100");
    EXPECT_EQ(side_param(8112, 4), "120");
}

// Chapter 811 counts its thirty days on the same counter: one run-out drives both, and either's start restarts it.
TEST_F(Storyline850Test, TheMonthCounterIsSharedWithChapter811) {
    accept();
    side_days(10);
    EXPECT_EQ(st_szGet(8110), 20);
    // Ten days of the deal's month are already gone, and the start of 811 sets the counter back to
    // 30. The deal's payment therefore comes 40 days after its acceptance.
    side_start(811);
    EXPECT_EQ(st_szGet(8110), 30);
    StoryAdat.ProblemLossSum = 1000;
    const double money = Money[EN];
    side_days(29);
    EXPECT_TRUE(running(811));
    EXPECT_EQ(st_vGet(8110), 0);
    side_day();
    EXPECT_FALSE(running(811));
    EXPECT_EQ(st_vGet(8110), 1);
    EXPECT_EQ(Money[EN] - money, 120);
    // Chapter 811 has ended, but the deal goes on and has started the shared counter again for its
    // next month.
    EXPECT_EQ(st_szGet(8110), 30);
    EXPECT_TRUE(running(850));
}

TEST_F(Storyline850Test, ARefusalOfTheFirstOfferEndsTheChapterAndOfTheSecondArmsTheMadness) {
    const struct {
        int outcome801;
        // Letting an offer expire must do the same as answer 3, so each offer is tried both ways.
        // Only a refusal of 5311 keeps the chapter running, with counter 5311 set to 300 days.
        bool expiry, running;
    } cases[] = {{2, false, false}, {2, true, false}, {0, false, true}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outcome801 << " " << c.expiry);
        SetUp();
        st_vSet(8001, c.outcome801);
        side_start(850);
        const int kind = c.outcome801 == 2 ? 5310 : 5311;
        if (c.expiry)
            Story_MessageElevules(kind);
        else
            Story_MessageSelected(kind, 3);
        EXPECT_EQ(st_vGet(5310), 0);
        EXPECT_EQ(running(850), c.running);
        EXPECT_EQ(st_szGet(5311), c.running ? 300 : 0);
    }
}

TEST_F(Storyline850Test, OnceArmedABattleOnAPlayersPlanetDrivesSomeOfThePlayersUnitsMad) {
    st_vSet(8001, 0);
    side_start(850);
    Story_MessageSelected(5311, 3);
    // Planet 4 is the player's and holds eight units of the player and four of empire 2; planet 2
    // belongs to empire 2 but holds eight of the player's. Together they show that both the
    // planet's owner and the unit's owner matter.
    line841_units(4, {EN, EN, EN, EN, EN, EN, EN, EN, 2, 2, 2, 2});
    line841_units(2, {EN, EN, EN, EN, EN, EN, EN, EN});
    // Not armed yet: nobody goes mad.
    line820_ground_start(0, 4);
    EXPECT_EQ(line841_mad(4).player, 0);
    side_counter_now(5311);
    EXPECT_EQ(st_vGet(8055), 1);
    // Empire 2's planet: nobody goes mad.
    line820_ground_start(0, 2);
    EXPECT_EQ(line841_mad(2).player, 0);
    line820_ground_start(0, 4);
    const Line841Madness mad = line841_mad(4);
    // Some but not all of the eight must go mad; the exact number is left open. Variable 8056
    // records that it has happened, and the spy's mission reads it later.
    EXPECT_GT(mad.player, 0);
    EXPECT_LT(mad.player, 8);
    EXPECT_EQ(mad.others, 0);
    EXPECT_EQ(st_vGet(8056), 1);
    EXPECT_EQ(st_szGet(8507), 2);
    side_days(1);
    // A further battle must not set the counter back to 2, or frequent battles could put off
    // message 5328 for ever. It stays at 1 and runs out the next day.
    line820_ground_start(0, 4);
    EXPECT_EQ(st_szGet(8507), 1);
    side_day();
    EXPECT_EQ(side_messages(5328), 1);
    EXPECT_EQ(st_szGet(5314), 400);
    const double money = Money[EN];
    // The last counter takes 2000 from the player, clears 8055, so that battles no longer cause
    // madness, and ends the chapter.
    side_counter_now(5314);
    EXPECT_EQ(side_messages(5329), 1);
    EXPECT_EQ(Money[EN] - money, -2000);
    EXPECT_EQ(st_vGet(8055), 0);
    EXPECT_FALSE(running(850));
}

class Storyline850Spy : public Storyline850Test {
protected:
    static void spy(int slot, int status, int race, int rank, const char* name) {
        KemTipus& k = Kemek[EN][slot];
        std::memset(&k, 0, sizeof k);
        k.sStatusz = int16_t(status);
        k.sFaj = uint8_t(race);
        k.sRang = uint8_t(rank);
        std::snprintf(k.sNev, sizeof k.sNev, "%s", name);
        for (uint8_t& s : k.sTudas) s = 100;
        // The count is only raised, so slots can be filled in any order and the highest one used
        // stays inside it.
        if (OsszHanyKem[EN] < slot) OsszHanyKem[EN] = slot;
    }
    static void offer() {
        accept();
        // Starts the offer's counter itself and then makes it run out, so that the tests don't
        // depend on when the deal would start it.
        st_szStart(5313, 13);
        side_counter_now(5313);
    }
    static std::vector<MultiSendRecord> sent_missions() {
        std::vector<MultiSendRecord> r;
        for (const MultiSendRecord& m : Multi_SendLog)
            if (m.type == MULTI_SPY_KULDETES) r.push_back(m);
        return r;
    }
};

TEST_F(Storyline850Spy, TheOfferPicksAReadySpyAndAnswerTwoSendsItOnTheMission) {
    // The first spy has the higher rank and the earlier slot but status 3; status 1 is what makes
    // the second one ready. The offer is spoken by race 3, the race of the chosen spy, and 8502
    // keeps its slot number.
    spy(1, 3, 4, 5, "Busy");
    spy(2, 1, 3, 0, "Vira");
    offer();
    ASSERT_EQ(side_messages(5320), 1);
    EXPECT_EQ(queued_speaker(5320), 3);
    EXPECT_EQ(side_param(5320, 1), std::string(Birodalom_Nev[2]));
    EXPECT_EQ(side_param(5320, 2), "Vira");
    EXPECT_EQ(st_vGet(8502), 2);
    EXPECT_TRUE(st_IsKemKuldetesEnabled(8501));
    // Clearing the log leaves only what the answer itself sends.
    Multi_SendLog.clear();
    Story_MessageSelected(5320, 2);
    const std::vector<MultiSendRecord> sent = sent_missions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].empire, EN);
    ASSERT_EQ(sent[0].lengths, (std::vector<int>{4, 4, 4, 4, 4, 4}));
    int32_t fields[6];
    // The message is six separate fields of four bytes. They are copied out of the byte buffer
    // before being compared, with the spy's slot first and the mission's id second.
    std::memcpy(fields, sent[0].data.data(), sizeof fields);
    const int32_t expected[6] = {2, st_GetKuldetesID(8501), 0, 0, 0, 10};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fields[k], expected[k]) << k;
}

// With no ready spy the name comes from the keyed text and 8502 stays 0. Accepting the offer must
// then send nothing, as there is no slot to send.
TEST_F(Storyline850Spy, WithoutAReadySpyTheOfferNamesTheKeyedAgentAndSendsNobody) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8502), "our agent"}});
    spy(1, 3, 4, 5, "Busy");
    offer();
    EXPECT_EQ(queued_speaker(5320), 1);
    EXPECT_EQ(side_param(5320, 2), "our agent");
    EXPECT_EQ(st_vGet(8502), 0);
    Multi_SendLog.clear();
    Story_MessageSelected(5320, 2);
    EXPECT_TRUE(sent_missions().empty());
}

TEST_F(Storyline850Spy, TheMissionsSuccessEndsTheDealOrReportsTheMadnessAndIsNeverCaught) {
    for (bool mad : {false, true}) {
        SCOPED_TRACE(mad);
        SetUp();
        spy(1, 1, 3, 0, "Vira");
        offer();
        st_vSet(8056, mad ? 1 : 0);
        // The second argument asks whether the spy is caught when true and whether it succeeds
        // when false. Being caught is asked first, because success disables the mission.
        EXPECT_FALSE(line820_mission(8501, true));
        EXPECT_TRUE(line820_mission(8501, false));
        EXPECT_EQ(side_messages(5321), mad ? 0 : 1);
        EXPECT_EQ(side_messages(5322), mad ? 1 : 0);
        const int kind = mad ? 5322 : 5321;
        EXPECT_EQ(queued_speaker(kind), 3);
        EXPECT_EQ(side_param(kind, 1), std::string(Birodalom_Nev[2]));
        EXPECT_EQ(side_param(kind, 2), "Vira");
        // If no unit has gone mad yet, success stops the monthly payments and starts counter 5314
        // with 140 days. After the madness it only brings the report 5322, and the payments go on.
        EXPECT_EQ(st_szIsNowGoing(8110), mad);
        EXPECT_EQ(st_szGet(5314), mad ? 0 : 140);
        EXPECT_FALSE(st_IsKemKuldetesEnabled(8501));
        // A disabled mission does not succeed.
        EXPECT_FALSE(line820_mission(8501, false));
    }
}

} // namespace
