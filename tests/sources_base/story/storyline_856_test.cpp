// The storyline chapters 856, 857 and 858 through the real story check: the strange planet that no coloniser keeps,
// the expedition's answers, landings and losses, the bought alliance and its price, and the final campaign against
// empire 5 from its target to the campaign's victory.
#include "sources_base/story/storyline_852.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/side_story_world.h"
#include "tests/support/storyline_852_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace {

using namespace testsupport;

// The tests follow an expedition from its payment to its landing: a fleet reaches planet 3, a
// message offers answers, the chosen answer arms a counter, and the landing with its losses comes
// when that counter runs out. Tests that depend on the draws set a seed of their own after SetUp,
// since SetUp sets it back to 5.
class Storyline856Test : public testing::Test {
protected:
    void SetUp() override {
        build_line852_world();
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // Only the first MaxTiltasok entries of the list are in force, so a test sets that number to 0
    // before it asks for a new list.
    static bool blocked(int part) { return std::count(Tiltolista, Tiltolista + MaxTiltasok, part) > 0; }

    // The strange planet is planet 3; the chapter runs, the player paid for the expedition when told so.
    static void start_856(bool paid = true) {
        // The chapter finds its planet by the identifier 8560, so the planet is marked before the
        // start.
        st_bAddNewAzonosito(3, 8560);
        side_start(856);
        if (paid) st_vSet(8560, 1);
    }
    // A fleet of the player with the ships and fighters reaches the strange planet.
    static int expedition(int ships, int fighters, int fighterDesign = fixture::VADASZ) {
        const int f = line852_expedition(1, ships, fighters, fighterDesign);
        // The fleet is given planet 3 as its target before the arrival is forced, because the
        // story reacts to the place it arrives at.
        FlottaMozgat(f, 1, 1, 3.0f, 0);
        side_arrive_fleet(f);
        return f;
    }
    // The fighter design of the hull in slot 7 of the player's designs.
    static int fighter_design(int hull) {
        // The design always goes into slot 7, so a second call replaces the first design instead
        // of adding another.
        make_design(EN, 7, hull);
        Tervek[EN][7].tVadasz = 1;
        return 7;
    }
};

// --- 856 ---------------------------------------------------------------------------------------------------------

TEST_F(Storyline856Test, ASettlerOfTheStrangePlanetLosesItAtOnce) {
    for (int settler : {EN, 2}) {
        SetUp();
        Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8560), "The settlers fled"}});
        start_856(false);
        // The text line is emptied so that anything found in it comes from this settlement. The
        // other empire loses the planet in the same way, but the player gets no text about it.
        Szovegek[7] = "";
        line820_own(3, settler);
        Story_Special(10, settler, 3);
        EXPECT_EQ(Bolygok[3].pTulaj, 0) << settler;
        EXPECT_EQ(std::string(static_cast<const char*>(Szovegek[7])), settler == EN ? "The settlers fled" : "");
    }
}

TEST_F(Storyline856Test, TheExpeditionIsPaidWhateverTheTreasuryHolds) {
    // With 10000 in the treasury, answer 2 leaves -40000 and answer 3 leaves -20000; a lack of
    // money does not stop the payment. Answer 4 costs nothing and leaves the expedition unpaid,
    // yet it also reveals the planet and arms counter 8569.
    for (const auto& [answer, price, paid] : {std::tuple{2, 50000, 1}, std::tuple{3, 30000, 1}, std::tuple{4, 0, 0}}) {
        SetUp();
        start_856(false);
        line852_treasury(10000);
        Story_MessageSelected(8562, answer);
        EXPECT_EQ(Money[EN], 10000 - price) << answer;
        EXPECT_EQ(st_vGet(8560), paid) << answer;
        EXPECT_EQ(st_szGet(8569), 1200) << answer;
        EXPECT_GE(Bolygok[3].pFelderites[EN], 0) << answer;
    }
}

TEST_F(Storyline856Test, TheGuardOfEmpire5AttacksThePlayersNearestFleetWithin40) {
    line820_own(5, 5);
    start_856(false);
    Story_MessageSelected(8562, 4);
    side_counter_now(8569);
    EXPECT_EQ(side_messages(8569), 1);
    const int guard = st_fSearch(8561);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(Flottak[guard].fTulaj, 5);
    // The guard is sent to a point near the strange planet, at most 10 away on each axis.
    EXPECT_LE(std::abs(Flottak[guard].fCelX - float(int(Bolygok[3].px))), 10.0f);
    EXPECT_LE(std::abs(Flottak[guard].fCelY - float(int(Bolygok[3].py))), 10.0f);
    side_arrive_fleet(guard);
    // From its arrival on the guard keeps watch, and only then does the daily check look for a
    // fleet to attack.
    EXPECT_EQ(st_vGet(8561), 1);
    const int far = line852_expedition(1, 1, 0);
    const int near = line852_expedition(1, 1, 0);
    // Both fleets lie within the reach of 40, at 35 and 20, so distance alone must decide. The
    // farther one was made first, so taking the first fleet in reach would not be enough.
    Flottak[far].fx = Bolygok[3].px + 35;
    Flottak[far].fy = Flottak[near].fy = Bolygok[3].py;
    Flottak[near].fx = Bolygok[3].px + 20;
    side_day();
    EXPECT_EQ(Flottak[guard].fMozgasTipus, 2);
    // For movement type 2 the target field holds the number of the pursued fleet and not a
    // coordinate.
    EXPECT_EQ(int(Flottak[guard].fCelX), near);
    FlottaDelete(guard);
    side_day();
    EXPECT_EQ(st_vGet(8561), 0);
}

TEST_F(Storyline856Test, TheFighterCountWithholdsAnswersFiveAndSix) {
    const struct {
        int fighters;
        bool five, six;
    } cases[] = {{4, true, true}, {5, false, true}, {19, false, true}, {20, false, false}};
    for (const auto& c : cases) {
        SetUp();
        start_856();
        const int f = expedition(2, c.fighters);
        ASSERT_EQ(side_messages(8563), 1) << c.fighters;
        EXPECT_EQ(Flottak[f].fAzonosito, 8562);
        EXPECT_TRUE(Flottak[f].fAllapot & fHidden);
        // The list is cleared so that only the answers withheld for this fleet are counted.
        MaxTiltasok = 0;
        Story_LetiltasCheck(8563, 0);
        EXPECT_EQ(blocked(5), c.five) << c.fighters;
        EXPECT_EQ(blocked(6), c.six) << c.fighters;
    }
}

TEST_F(Storyline856Test, AnUnpaidOrFighterlessFleetGetsItsOwnMessage) {
    start_856(false);
    expedition(2, 3);
    EXPECT_EQ(side_messages(8567), 1);
    // Answer 3 sends the fleet away and sets variable 8562 back to 0, which leaves room for the
    // second expedition below.
    Story_MessageSelected(8567, 3);
    EXPECT_EQ(st_vGet(8562), 0);
    EXPECT_EQ(st_fSearch(8562), 0) << "the fleet leaves the story";
    st_vSet(8560, 1);
    // This fleet is paid for but has no fighters, so it gets message 8564 in place of the usual
    // 8563.
    expedition(2, 0);
    EXPECT_EQ(side_messages(8564), 1);
}

TEST_F(Storyline856Test, CommitmentFiveRisksOnlyTheFirstFiveFighters) {
    for (int seed = 1; seed <= 6; ++seed) {
        SetUp();
        RandomInit(seed);
        start_856();
        // The single ship carries ten fighters, but the answer commits five of them. If three are
        // lost, seven must be left; the losses are read from the message and compared with the
        // fleet itself.
        const int f = expedition(1, 10, fighter_design(1));
        Story_MessageSelected(8563, 5);
        EXPECT_EQ(st_vGet(8563), 1);
        side_counter_now(8563);
        ASSERT_EQ(side_messages(8566), 1) << seed;
        const int lost = std::stoi(side_param(8566, 1));
        EXPECT_LE(lost, 5) << seed;
        EXPECT_EQ(line852_fighters(f), 10 - lost) << seed;
        // A landing with survivors ends the chapter, and the fleet returns to the player visible
        // and without its story identifier.
        EXPECT_FALSE(running(856));
        EXPECT_EQ(Flottak[f].fAzonosito, 0);
        EXPECT_FALSE(Flottak[f].fAllapot & fHidden);
    }
}

TEST_F(Storyline856Test, ALandingThatLosesEveryFighterLeavesTheStoryForTheNextFleet) {
    bool seen = false;
    // One fighter may survive or not, so seeds are tried until one loses it. The check after the
    // loop keeps the test from passing when no seed did.
    for (int seed = 1; seed <= 30 && !seen; ++seed) {
        SetUp();
        RandomInit(seed);
        start_856();
        const int f = expedition(1, 1, fighter_design(1));
        Story_MessageSelected(8563, 7);
        side_counter_now(8563);
        if (line852_fighters(f) > 0) continue;
        seen = true;
        EXPECT_EQ(side_messages(8559), 1);
        EXPECT_TRUE(running(856));
        EXPECT_EQ(st_vGet(8562), 0);
        expedition(1, 2);
        // The second message 8563 belongs to the new fleet; it can come only because variable 8562
        // was set back to 0.
        EXPECT_EQ(side_messages(8563), 2) << "another fleet may land";
    }
    EXPECT_TRUE(seen) << "a seed that loses the single fighter";
}

TEST_F(Storyline856Test, ShipLossesNeverExceedTheDrawnLimit) {
    for (int seed = 1; seed <= 5; ++seed) {
        SetUp();
        RandomInit(seed);
        start_856();
        const int f = expedition(30, 0);
        Story_MessageSelected(8564, 3);
        side_counter_now(8564);
        ASSERT_EQ(side_messages(8565), 1);
        const int lost = std::stoi(side_param(8565, 1));
        // Of thirty ships, one to ten are lost, so at least twenty remain. Unlike a landing with
        // surviving fighters, this one leaves the chapter running.
        EXPECT_GE(lost, 1) << seed;
        EXPECT_LE(lost, 10) << seed;
        EXPECT_EQ(line852_ships(f), 30 - lost) << seed;
        EXPECT_TRUE(running(856));
    }
}

TEST_F(Storyline856Test, AFighterHullOutsideTheTableIsReportedAndRisksNothing) {
    start_856();
    const int f = expedition(1, 6, fighter_design(9));
    Story_MessageSelected(8563, 7);
    // The capture has to exist before the landing is worked out, as the report for hull 9 comes at
    // that moment.
    AssertionCapture checks;
    side_counter_now(8563);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(line852_fighters(f), 6);
    EXPECT_EQ(side_param(8566, 1), "0");
}

TEST_F(Storyline856Test, AMissingExpeditionFleetEndsTheStoryWhenItShouldLand) {
    start_856();
    const int f = expedition(1, 6);
    Story_MessageSelected(8563, 5);
    // The fleet disappears between the answer and the landing. The chapter then ends quietly, with
    // neither the report of losses nor the message of a total loss.
    FlottaDelete(f);
    side_counter_now(8563);
    EXPECT_FALSE(running(856));
    EXPECT_EQ(side_messages(8566) + side_messages(8559), 0);
}

// --- 857 ---------------------------------------------------------------------------------------------------------

TEST_F(Storyline856Test, TheAllianceIsChargedInFullEvenWhenThePlayerHasLess) {
    side_start(857);
    EXPECT_EQ(st_vGet(8579), 7) << "the strongest known empire but 5 and the strongest (8)";
    EXPECT_EQ(st_vGet(8589), 1);
    EXPECT_EQ(side_param(8573, 1), "2000000");
    // The price was already fixed and named when the chapter started, so the treasury set here
    // cannot lower it. Paying leaves -1500000.
    line852_treasury(500000);
    Story_Diplomacy_Special(8571, 7);
    EXPECT_EQ(Money[EN], 500000.0 - 2000000.0);
    EXPECT_FALSE(running(857));
}

TEST_F(Storyline856Test, WithoutAnEmpireToCourtBoth857And858End) {
    // Only empires 1 and 5 are left. Variable 8589 then stays 0, and chapter 858 reads it as a
    // sign that there is nobody to lead against empire 5.
    for (int e = 2; e <= 8; ++e)
        if (e != 5) BirodalomEl[e] = 0;
    side_start(857);
    EXPECT_EQ(st_vGet(8589), 0);
    EXPECT_FALSE(running(857));
    side_start(858);
    EXPECT_FALSE(running(858));
}

TEST_F(Storyline856Test, TheCourtedEmpireIsAskedEveryThreeDaysUntilAllied) {
    side_start(857);
    line852_treasury(0);
    side_counter_now(8570);
    EXPECT_EQ(side_messages(8570), 1);
    EXPECT_EQ(st_szGet(8571), 100);
    side_counter_now(8571);
    // The first wait is 100 days and each later one 3. The alliance made below is noticed when
    // this counter next runs out.
    EXPECT_EQ(st_szGet(8571), 3);
    st_SetSzovetsegesViszony(EN, 7);
    side_counter_now(8571);
    EXPECT_EQ(side_messages(8574), 1);
    EXPECT_FALSE(running(857));
}

// --- 858 ---------------------------------------------------------------------------------------------------------

class Storyline858Test : public Storyline856Test {
protected:
    // Empire 5 holds planets 5 (5000 inhabitants), 6 and 7 (3000 each); story 857 found an empire.
    static void start_858() {
        line820_own(5, 5, 5000);
        line820_own(6, 5, 3000);
        line820_own(7, 5, 3000);
        st_vSet(8589, 1);
        side_start(858);
    }
};

TEST_F(Storyline858Test, TheTargetIsEmpire5sLeastPopulatedVisiblePlanet) {
    start_858();
    // Planets 6 and 7 tie with 3000 inhabitants, and planet 6 is taken.
    EXPECT_EQ(st_bSearch(8580, 1), 6);
    const int second = st_bSearch(8581, 1);
    EXPECT_TRUE(second == 5 || second == 7) << second;
    EXPECT_EQ(side_param(8580, 1), "Planet 6");
    const int guard = st_fSearch(8581);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(Flottak[guard].fTulaj, 5);
    EXPECT_EQ(Flottak[guard].fx, Bolygok[6].px);
}

TEST_F(Storyline858Test, ANewlyHiddenPlanetIsNoTarget) {
    // The value -1 hides the planet from the player. It must be set before the start, and the
    // choice then falls on planet 7, whose 3000 inhabitants are fewer than the 5000 of planet 5.
    Bolygok[6].pFelderites[EN] = -1;
    start_858();
    EXPECT_EQ(st_bSearch(8580, 1), 7);
}

TEST_F(Storyline858Test, TakingTheTargetRalliesTheOthersAndEmpire5sFallWinsTheCampaign) {
    start_858();
    const int f = fleet_with_ships(EN, Bolygok[6].px, Bolygok[6].py, {fixture::HARCOS});
    line820_ground_end(f, 6, EN);
    EXPECT_EQ(st_vGet(8582), 1);
    EXPECT_EQ(side_messages(8581), 1);
    // Variables 8591 to 8598 mark the empires that can be asked to join, one for each; the player
    // and the enemy stay at 0. Dealing with empire 3 clears 8593.
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(st_vGet(8590 + e), e == EN || e == 5 ? 0 : 1) << e;
    Story_Diplomacy_Special(8581, 3);
    EXPECT_EQ(st_vGet(8593), 0);
    EXPECT_FALSE(st_HaborubanAllE(EN, 3));
    side_counter_now(8580);
    EXPECT_EQ(st_vGet(8588), 1);
    EXPECT_EQ(side_messages(8582), 1);
    GameStarted = true;
    CampaignType = 1;
    // The requested screen is cleared so that a later request can be told apart from an old one.
    AktKepKell = 0;
    BirodalomEl[5] = 0;
    side_day();
    EXPECT_EQ(side_messages(8589), 1);
    // Victory takes two daily checks: the first sends the message and sets variable 4059, and the
    // second asks for the main menu and ends the chapter.
    EXPECT_EQ(st_vGet(4059), 1);
    EXPECT_EQ(AktKepKell, 0);
    side_day();
    EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU) << "the campaign is won";
    EXPECT_FALSE(running(858));
    GameStarted = false;
}

} // namespace
