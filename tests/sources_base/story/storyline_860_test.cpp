// The storyline chapters 860, 861 and 862 through the real story check: the trade pact's planets, levels and twelve
// payments with their ticker line, the spy mission and the choice of side, and the siege of empire 5's planet with
// its guard, the relief fleet and the refused landings.
#include "sources_base/story/storyline_860.h"

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/story_harness.h"
#include "tests/support/storyline_860_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

// Every test starts from the world of build_line860_world and drives the story through side_start
// and side_counter_now instead of letting the days pass. Several tests call SetUp again inside a
// loop to rebuild the world for the next case, so SetUp has to work on a world that an earlier
// case has changed. TearDown runs once, at the end of the test.
class Storyline860Test : public testing::Test {
protected:
    void SetUp() override {
        build_line860_world();
        RandomInit(7);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // The pact offered: story 860 started and its first counter run out.
    static void offer_pact() {
        // The start comes first because it sets counter 8600 to 80 days. side_counter_now then
        // runs that counter out at once, which posts the offer, message 8601.
        side_start(860);
        side_counter_now(8600);
    }
    // The newest ticker line; "" when none.
    static std::string ticker() { return UzenetekDb > 0 ? ScrollUzenetek[UzenetekDb].szoveg : ""; }
};

// --- 860 -------------------------------------------------------------------------------------------------------

TEST_F(Storyline860Test, ThePactProtectsEmpire1AndMakesPeaceWithIt) {
    // The relation is set to 1 in both directions and the contact is cleared, so that the checks
    // show what the start changed and not what the world began with.
    Viszony[EN][1].vSzovetsegiAllapot = Viszony[1][EN].vSzovetsegiAllapot = 1;
    BirodalomIsmeri[EN][1] = 0;
    side_start(860);
    EXPECT_EQ(side_messages(8600), 1);
    EXPECT_EQ(st_szGet(8600), 80);
    EXPECT_TRUE(BirodalomIsmeri[EN][1]);
    EXPECT_FALSE(st_HaborubanAllE(EN, 1));
    EXPECT_TRUE(running(860));
}

TEST_F(Storyline860Test, WithEmpire1Or5DeadThePactNeverStarts) {
    for (int dead : {1, 5}) {
        // Without the rebuild empire 1 would still be dead in the second pass, and the pass for
        // empire 5 would prove nothing.
        SetUp();
        line860_empire_falls(dead);
        side_start(860);
        EXPECT_FALSE(running(860)) << dead;
        EXPECT_EQ(side_messages(8600), 0) << dead;
    }
}

TEST_F(Storyline860Test, TheOfferNamesThePlayersThreePlanetsNearestToEmpire1) {
    offer_pact();
    ASSERT_EQ(side_messages(8601), 1);
    // Empire 1 holds planet 7 at (340, 400): the player's 6, 5 and 4 are nearest in that order.
    for (int i = 0; i < 3; ++i) {
        // The planets carry the identifiers 8600, 8601 and 8602 from nearest to farthest, and
        // message parameters 1 to 3 name them in the same order: i = 1 is planet 5 in both.
        EXPECT_EQ(st_bSearch(8600 + i, 1), 6 - i) << i;
        EXPECT_EQ(side_param(8601, i + 1), "Planet " + std::to_string(6 - i)) << i;
    }
    EXPECT_EQ(side_param(8601, 4), std::string(PlayerNev[EN]));
    EXPECT_EQ(side_param(8601, 5), "Free Worlds");
}

TEST_F(Storyline860Test, APlayerWithTwoPlanetsGetsNoOffer) {
    side_start(860);
    // Giving planet 4 away leaves the player planets 5 and 6. It happens after the start, so it is
    // the run-out of counter 8600 that has to find too few planets and end the story.
    line860_own(4, 0);
    side_counter_now(8600);
    EXPECT_EQ(side_messages(8601), 0);
    EXPECT_FALSE(running(860));
}

TEST_F(Storyline860Test, EachLevelMarksThePlanetsStillHeldAndOffersTheProposal) {
    for (int level = 1; level <= 4; ++level) {
        SetUp();
        offer_pact();
        line860_own(5, 1); // lost before the answer
        // A sum left from before the pact. Accepting has to zero it, or it would be counted into
        // the first payment.
        StoryAdat.ProblemLossSum = 777;
        // Answers 6 to 9 choose levels 1 to 4, and the planets' mark is 200 plus the level: level
        // 3 is answer 8 and mark 203. Ownership is looked at when the answer comes, so planet 5,
        // named in the offer but lost since, stays unmarked.
        Story_MessageSelected(8601, 5 + level);
        EXPECT_TRUE(BolygoInfoIs(6, 200 + level)) << level;
        EXPECT_TRUE(BolygoInfoIs(4, 200 + level)) << level;
        EXPECT_FALSE(BolygoInfoIs(5, 200 + level)) << level;
        EXPECT_EQ(StoryAdat.ProblemLossSum, 0);
        EXPECT_EQ(st_szGet(8601), 30);
    }
}

TEST_F(Storyline860Test, RefusingOrLettingTheOfferExpireEndsThePactAfter300Days) {
    for (bool expire : {false, true}) {
        SetUp();
        // Answer 5 refuses. Refusal and expiry both hand the story to counter 8602, whose run-out
        // ends it.
        offer_pact();
        if (expire)
            Story_MessageElevules(8601);
        else
            Story_MessageSelected(8601, 5);
        EXPECT_EQ(st_szGet(8602), 300) << expire;
        side_counter_now(8602);
        EXPECT_FALSE(running(860)) << expire;
    }
}

TEST_F(Storyline860Test, APaymentOfS1000Pays120AndTheTickerShows100And120) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8601), "Goods %d paid %d"}});
    offer_pact();
    Story_MessageSelected(8601, 9);
    // A sum of 1000 is shown as a tenth, 100, and pays twelve percent, 120. The payment then
    // zeroes the sum, raises variable 8600 and sets counter 8601 to another 30 days.
    StoryAdat.ProblemLossSum = 1000;
    const double money = Money[EN];
    // Earlier ticker lines are dropped, so that what ticker() returns is the payment's own line.
    UzenetekDb = 0;
    side_counter_now(8601);
    EXPECT_EQ(Money[EN], money + 120);
    EXPECT_EQ(StoryAdat.ProblemLossSum, 0);
    EXPECT_EQ(ticker(), "Goods 100 paid 120");
    EXPECT_EQ(st_vGet(8600), 1);
    EXPECT_EQ(st_szGet(8601), 30);
}

TEST_F(Storyline860Test, AnEmptyMonthPaysNothingYetCounts) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8601), "Goods %d paid %d"}});
    offer_pact();
    // Accepting zeroed the sum, so this payment has nothing to work from. Variable 8600 rises all
    // the same, so an empty month uses up one of the twelve payments.
    Story_MessageSelected(8601, 6);
    const double money = Money[EN];
    side_counter_now(8601);
    EXPECT_EQ(Money[EN], money);
    EXPECT_EQ(st_vGet(8600), 1);
}

TEST_F(Storyline860Test, TheTwelfthPaymentPostsItsMessageAndEndsThePactWithItsMarks) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8601), "Goods %d paid %d"}});
    offer_pact();
    Story_MessageSelected(8601, 8);
    // Each payment before the twelfth sets counter 8601 again, which is why it can be run out
    // eleven times in a row.
    for (int k = 1; k <= 11; ++k) side_counter_now(8601);
    EXPECT_EQ(st_vGet(8600), 11);
    EXPECT_EQ(side_messages(8604), 0);
    EXPECT_TRUE(running(860));
    // The eleven months before were empty, so message 8604 rests on this sum alone. A tenth of
    // 2505 is 250.5 and twelve percent is 300.6; the message shows 250 and 300, so the fractions
    // are dropped.
    StoryAdat.ProblemLossSum = 2505;
    side_counter_now(8601);
    ASSERT_EQ(side_messages(8604), 1);
    EXPECT_EQ(side_param(8604, 1), "250");
    EXPECT_EQ(side_param(8604, 2), "300");
    EXPECT_FALSE(running(860));
    for (int p : {4, 5, 6}) EXPECT_FALSE(BolygoInfoIs(p, 203)) << p;
}

// The ticker's format is a data-file text: a text that asks for anything but its two numbers shows no line, and
// the payment is made all the same.
TEST_F(Storyline860Test, ATickerFormatThatDoesNotFitItsTwoNumbersShowsNoLine) {
    // Each format breaks the match with two whole numbers in its own way: %s would take a number
    // for a pointer, a third %d has no argument, %n writes to memory instead of printing, and %08d
    // carries a width and leaves the second number out.
    for (const char* format : {"Goods %s paid %d", "Goods %d paid %d %d", "Goods %n", "Goods %08d"}) {
        SCOPED_TRACE(format);
        SetUp();
        Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8601), format}});
        offer_pact();
        Story_MessageSelected(8601, 9);
        StoryAdat.ProblemLossSum = 1000;
        const double money = Money[EN];
        // Starting from zero, a count still at zero proves that no line was added, while the money
        // and variable 8600 show that the payment went through.
        UzenetekDb = 0;
        side_counter_now(8601);
        EXPECT_EQ(UzenetekDb, 0);
        EXPECT_EQ(Money[EN], money + 120);
        EXPECT_EQ(st_vGet(8600), 1);
    }
}

TEST_F(Storyline860Test, TakingUpTheProposalStopsThePaymentsAndEndsThePact) {
    offer_pact();
    Story_MessageSelected(8601, 7);
    // The proposal shares the number 8601 with the offer. Taking it up stops counter 8601, which
    // then reads 0, and removes the mark 202 that answer 7 had put on the planets.
    Story_Diplomacy_Special(8601, 1);
    EXPECT_FALSE(running(860));
    EXPECT_EQ(st_szGet(8601), 0);
    EXPECT_FALSE(BolygoInfoIs(6, 202));
}

TEST_F(Storyline860Test, APaymentAfterEmpire1DiedEndsThePact) {
    offer_pact();
    Story_MessageSelected(8601, 7);
    // Empire 1 falls after the pact was accepted, so the payment itself has to check that it still
    // lives. The sum of 1000 would otherwise have paid 120.
    line860_empire_falls(1);
    const double money = Money[EN];
    StoryAdat.ProblemLossSum = 1000;
    side_counter_now(8601);
    EXPECT_EQ(Money[EN], money);
    EXPECT_FALSE(running(860));
}

// --- 861 -------------------------------------------------------------------------------------------------------

class Storyline861Test : public Storyline860Test {
protected:
    void SetUp() override {
        Storyline860Test::SetUp();
        line820_spy(100);
        info.reset();
        info = std::make_unique<StoryGameInfo>(std::vector<std::pair<int, std::string>>{{8611, "Spy on them"}});
        side_start(861);
    }
    void TearDown() override {
        info.reset();
        Storyline860Test::TearDown();
    }
    std::unique_ptr<StoryGameInfo> info;
    // The choice offered: the papers sold, and counter 8611 runs out.
    static void offer_choice() {
        // The number 8611 is at once the spy mission, the message that brings the papers and the
        // counter that leads to the choice, message 8613. The three calls have to come in this
        // order, since each sets up the next.
        line820_mission(8611, false);
        Story_MessageSelected(8611, 4);
        side_counter_now(8611);
    }
};

TEST_F(Storyline861Test, TheMissionIsOfferedWithItsLine) {
    EXPECT_EQ(side_messages(8610), 1);
    EXPECT_TRUE(st_IsKemKuldetesEnabled(8611));
    EXPECT_TRUE(StoryGameInfo::shown(8611));
}

TEST_F(Storyline861Test, ASuccessfulMissionBringsThePapersThatPayAndThenTheChoice) {
    ASSERT_TRUE(line820_mission(8611, false));
    EXPECT_FALSE(st_IsKemKuldetesEnabled(8611));
    EXPECT_FALSE(StoryGameInfo::shown(8611));
    ASSERT_EQ(side_messages(8611), 1);
    const double money = Money[EN];
    Story_MessageSelected(8611, 2);
    EXPECT_EQ(Money[EN], money + 200000);
    EXPECT_EQ(st_szGet(8611), 100);
    side_counter_now(8611);
    ASSERT_EQ(side_messages(8613), 1);
    EXPECT_EQ(side_param(8613, 1), "Vesk Dominion");
}

TEST_F(Storyline861Test, KeptPapersOrSilenceBringTheClashesFirst) {
    // Both ways of keeping the papers wait 100 days for message 8612, silence only 10. Counter
    // 8611 then adds its 100 days, so the choice comes after 200 or 110 days, against 100 when the
    // papers are sold.
    const struct {
        int answer; // 0: the message expires
        int days;
    } cases[] = {{3, 100}, {5, 100}, {0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        line820_mission(8611, false);
        if (c.answer)
            Story_MessageSelected(8611, c.answer);
        else
            Story_MessageElevules(8611);
        EXPECT_EQ(st_szGet(8612), c.days);
        side_counter_now(8612);
        EXPECT_EQ(side_messages(8612), 1);
        EXPECT_EQ(st_szGet(8611), 100);
    }
}

TEST_F(Storyline861Test, SidingWithEmpire1MeansWarWithEmpire5) {
    Viszony[EN][1].vSzovetsegiAllapot = Viszony[1][EN].vSzovetsegiAllapot = 1;
    offer_choice();
    Story_MessageSelected(8613, 2);
    EXPECT_EQ(st_vGet(8611), 1);
    EXPECT_FALSE(st_HaborubanAllE(EN, 1));
    EXPECT_TRUE(st_HaborubanAllE(EN, 5));
    EXPECT_FALSE(running(861));
}

TEST_F(Storyline861Test, LettingTheChoiceExpireSidesWithEmpire5) {
    offer_choice();
    // The value 7 is put in first so that the 0 read afterwards must have been written by the
    // expiry. Variable 8611 holds the side taken: 1 for empire 1, 0 for empire 5.
    st_vSet(8611, 7);
    Story_MessageElevules(8613);
    EXPECT_EQ(st_vGet(8611), 0);
    EXPECT_TRUE(st_HaborubanAllE(EN, 1));
    EXPECT_FALSE(st_HaborubanAllE(EN, 5));
    EXPECT_FALSE(running(861));
}

TEST_F(Storyline861Test, AnAllyStaysAnAllyWhenChosen) {
    // Relation 5 is the alliance. Siding with empire 5 otherwise ends a war with it, and that step
    // must not lower an alliance to mere peace.
    Viszony[EN][5].vSzovetsegiAllapot = Viszony[5][EN].vSzovetsegiAllapot = 5;
    offer_choice();
    Story_MessageSelected(8613, 3);
    EXPECT_EQ(Viszony[EN][5].vSzovetsegiAllapot, 5);
}

TEST_F(Storyline861Test, TheChoiceIsNotOfferedOnceAnEmpireDied) {
    // SetUp has already started the story, so the fall has to be noticed when counter 8611 runs
    // out. The story then ends without message 8613.
    line860_empire_falls(5);
    offer_choice();
    EXPECT_EQ(side_messages(8613), 0);
    EXPECT_FALSE(running(861));
}

// --- 862 -------------------------------------------------------------------------------------------------------

class Storyline862Test : public Storyline860Test {
protected:
    void SetUp() override {
        Storyline860Test::SetUp();
        // The designs have to exist before the start, because starting 862 already puts the siege
        // fleet of 50 ships into space.
        make_design(5, 3, 5, {{17, 2}});
        make_design(1, 3, 5, {{17, 2}});
        make_design(1, 1, 19, {{17, 1}});
        // Planet 8 is empire 5's least populated.
        Bolygok[2].pLakossag = 5000;
        Bolygok[8].pLakossag = 800;
        side_start(862);
    }
    // The two fleets are found by their identifiers, and 0 means there is none. A test that
    // follows a fleet past the loss of its identifier has to keep the index from before.
    static int siege() { return st_fSearch(8621); }
    static int relief() { return st_fSearch(8623); }
};

TEST_F(Storyline862Test, TheSiegeFallsOnEmpire5sLeastPopulatedPlanet) {
    EXPECT_EQ(st_bSearch(8620, 1), 8);
    EXPECT_TRUE(BolygoInfoIs(8, -8620));
    // Variable 8651 tells story 865 that the siege has begun; until it is set, that watcher
    // reports no fall.
    EXPECT_EQ(st_vGet(8651), 1);
    EXPECT_TRUE(st_HaborubanAllE(1, 5));
    EXPECT_EQ(Viszony[EN][1].vSzovetsegiAllapot, 5);
    ASSERT_EQ(side_messages(8620), 1);
    EXPECT_EQ(side_param(8620, 1), "Planet 8");
    const int f = siege();
    ASSERT_GT(f, 0);
    EXPECT_EQ(Flottak[f].fTulaj, 5);
    const float d = dist(Flottak[f].fx, Flottak[f].fy, Bolygok[8].px, Bolygok[8].py);
    EXPECT_GE(d, 13.0f);
    EXPECT_LE(d, 31.0f);
    EXPECT_EQ(Flottak[f].fHanyHajo, 50);
}

TEST_F(Storyline862Test, APlayerFleetWithin40IsAttackedAndOneFartherIsNot) {
    const int f = siege();
    // The two distances lie just inside and just outside the limit of 40.
    for (float away : {39.0f, 41.0f}) {
        const int mine = fleet_with_ships(EN, Flottak[f].fx + away, Flottak[f].fy, {fixture::HARCOS});
        side_day();
        // For an attack on a fleet, fCelX holds the target's index rather than a coordinate, hence
        // the cast to int.
        const bool attacked = Flottak[f].fMozgasTipus == 2 && int(Flottak[f].fCelX) == mine;
        EXPECT_EQ(attacked, away < 40) << away;
        // Left in place, the fleet at 39 would still be within range while the one at 41 is
        // tested.
        FlottaDelete(mine);
    }
}

TEST_F(Storyline862Test, ASiegeFleetLuredAwayCallsTheReliefOnceAndItFreesThePlanet) {
    const int f = siege();
    // At 101 from the planet the siege fleet counts as gone from it, although it still exists.
    Flottak[f].fx = Bolygok[8].px + 101;
    Flottak[f].fy = Bolygok[8].py;
    side_day();
    const int r = relief();
    ASSERT_GT(r, 0);
    EXPECT_EQ(Flottak[r].fTulaj, 1);
    EXPECT_EQ(st_vGet(8621), 2);
    // 50 beyond the planet, away from the siege fleet.
    EXPECT_EQ(int(Flottak[r].fx), int(Bolygok[8].px) - 50);
    EXPECT_TRUE(Flottak[r].fFlags & fBarat);
    EXPECT_EQ(int(Flottak[r].fCelX), 8);
    side_day();
    int reliefs = 0;
    // The fleets are counted by identifier because relief() returns a single index and would hide
    // a second fleet. The siege fleet is still away on this second day, so nothing but the stage
    // in variable 8621 tells that the relief was sent.
    for (int k = 1; k <= OsszHanyFlotta; ++k) reliefs += FlottaHasznalt(k) && Flottak[k].fAzonosito == 8623;
    EXPECT_EQ(reliefs, 1);

    side_arrive(8623);
    EXPECT_EQ(relief(), 0);
    EXPECT_EQ(Bolygok[8].pTulaj, 1);
    EXPECT_FALSE(BolygoInfoIs(8, -8620));
    EXPECT_EQ(st_vGet(8621), 3);
    EXPECT_EQ(side_messages(8621), 1);
    EXPECT_FLOAT_EQ(Flottak[f].fAbszolutSebesseg, 0.09f);
    // The siege fleet now hunts the player's nearest fleet, and its end ends the story.
    const int mine = fleet_with_ships(EN, 500, 500, {fixture::HARCOS});
    side_day();
    EXPECT_EQ(int(Flottak[f].fCelX), mine);
    FlottaDelete(f);
    side_day();
    EXPECT_FALSE(running(862));
}

TEST_F(Storyline862Test, ADestroyedSiegeFleetCallsTheReliefFromTheOriginAndDropsItsLine) {
    StoryGameInfo info({{8621, "Siege of %s"}});
    Story_MessageMegnezes(8620);
    EXPECT_EQ(st_vGet(8628), 1);
    ASSERT_TRUE(StoryGameInfo::shown(8621));
    EXPECT_EQ(StoryGameInfo::shown(8621)->text, "Siege of Planet 8");
    FlottaDelete(siege());
    side_day();
    EXPECT_EQ(st_vGet(8628), 0);
    EXPECT_FALSE(StoryGameInfo::shown(8621));
    const int r = relief();
    ASSERT_GT(r, 0);
    float x = 0, y = 0;
    // A deleted siege fleet has no position to start from, so (0, 0) takes its place in the
    // calculation, again with 50 as the distance. The fleet's coordinates are whole numbers, which
    // is why x and y are cut below.
    make_point_in_dist(&x, &y, Bolygok[8].px, Bolygok[8].py, 0, 0, -50);
    EXPECT_EQ(Flottak[r].fx, float(int(x)));
    EXPECT_EQ(Flottak[r].fy, float(int(y)));
}

TEST_F(Storyline862Test, EveryLandingOnTheBesiegedPlanetCostsTheFleetAndIsReportedOnce) {
    for (int k = 0; k < 2; ++k) {
        const int invader = fleet_with_ships(EN, Bolygok[8].px, Bolygok[8].py, {fixture::HARCOS});
        Story_GroundBattleStarted(invader, 8);
        // The freed slot may already serve another owner, so the check asks for a fleet in use
        // that is still the player's.
        EXPECT_FALSE(FlottaHasznalt(invader) && Flottak[invader].fTulaj == EN) << k;
    }
    EXPECT_EQ(side_messages(8624), 1);
    EXPECT_EQ(st_vGet(8622), 1);
}

// The landing itself is refused by the marked planet: the fleet is gone and the message names planet 8622 in its
// first parameter, where its text takes it.
TEST_F(Storyline862Test, AnInvasionOfTheMarkedPlanetIsRefusedAndNamesPlanet8622) {
    st_bAddNewAzonosito(3, 8622);
    const int invader = fleet_with_ships(EN, Bolygok[8].px, Bolygok[8].py, {fixture::HARCOS});
    Flottak[invader].fHanyTank = 1;
    // Unlike the test before, which calls the story's reaction directly, this goes through the
    // start of the landing itself. Planet 8 must still be empire 5's afterwards.
    GroundWarIndit(invader, 8);
    EXPECT_EQ(Flottak[invader].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Bolygok[8].pTulaj, 5);
    ASSERT_EQ(side_messages(8624), 1);
    EXPECT_EQ(side_param(8624, 1), "Planet 3");
}

TEST_F(Storyline862Test, WithoutAVisiblePlanetOfEmpire5TheSiegeNeverStarts) {
    // SetUp has already started the siege, so the world is built anew. Planets 2 and 8 are all
    // that empire 5 holds, and -1 hides them from the player.
    Legacy_ResetAll();
    build_line860_world();
    for (int p : {2, 8}) Bolygok[p].pFelderites[EN] = -1;
    side_start(862);
    EXPECT_FALSE(running(862));
    EXPECT_EQ(side_messages(8620), 0);
}

TEST_F(Storyline862Test, Empire1WithoutPlanetsOrFleetsEndsTheSiegeAndFreesTheFleet) {
    // The index is taken now because the fleet loses its identifier when the siege ends, and
    // siege() could not find it any more.
    const int f = siege();
    for (int p : {1, 7}) line860_own(p, 0);
    side_day();
    EXPECT_EQ(st_vGet(8621), 1);
    EXPECT_EQ(Flottak[f].fAzonosito, 0);
    EXPECT_FALSE(running(862));
}

} // namespace
