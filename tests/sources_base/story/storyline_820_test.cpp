// The storyline chapters 820, 821 and 824 through the real story check: the hidden base and its report, the envoys'
// tours and the hunting parties that grow with every lost envoy, the escort that joins the envoy's battle, and the
// partner's guarded planet with its missions, its self-destruct countdown, its outcomes and the gift fleets.
#include "sources_base/story/storyline_820.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/story_harness.h"
#include "tests/support/storyline_820_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace testsupport;

// Drives the story chapters through the real story check and then reads the result from the game's
// global tables. A test binds the planets a chapter needs, starts it, and moves it on by passing
// days, running a counter out, answering a message, or ending a battle. Because the state is
// global, a test that loops over cases calls SetUp by hand at the top of the loop, so one case
// leaves nothing behind for the next. The fixtures for 821 and 824 build on this one and add their
// own starting position and lookups.
class Storyline820Test : public testing::Test {
protected:
    void SetUp() override {
        build_line820_world();
        // The number is fixed so that random draws repeat from run to run. Where the chapter draws
        // a value, the tests still assert a range and not the value of this sequence.
        RandomInit(5);
    }
    // The tables outlive the test object, so they are cleared here for whichever test runs next.
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    // Ship records are numbered from 1 and the last one is included. The comparison adds 0 or 1
    // per record, and it looks at the design number without the owner, so pass a fleet whose ships
    // belong to one empire.
    static int ships(int fleet, int design) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) n += Hajok[h].hFlotta == fleet && Hajok[h].hTerv == design;
        return n;
    }
    // The base (planet 3) is bound and the story started; the player holds planets 1 and 4 unless told otherwise.
    static void start_820(bool twoPlanets = true) {
        // The binding has to come before the start: the chapter looks its base up while starting,
        // and an unbound number is reported, as the test of the unbound base shows.
        st_bAddNewAzonosito(3, 8200);
        if (twoPlanets) line820_own(4, EN);
        side_start(820);
    }
};

// --- 820 -------------------------------------------------------------------------------------------------------

TEST_F(Storyline820Test, TheBaseGoesToEmpire10AndWaitsInStepsOfTenDaysForASecondPlayerPlanet) {
    // Planet 4 is left out here, so the player has a single planet and the chapter must wait.
    start_820(false);
    EXPECT_EQ(Bolygok[3].pTulaj, 10);
    side_day();
    EXPECT_EQ(side_messages(8206), 0);
    // The day's check found one planet, so counter 8201 starts over at 10 and no report is posted.
    EXPECT_EQ(st_szGet(8201), 10);
    line820_own(4, EN);
    // The second planet is there at once, but the chapter looks again when the counter has run
    // out: nine days pass quietly and the tenth, 9 + 1, brings the report.
    side_days(9);
    EXPECT_EQ(side_messages(8206), 0);
    side_day();
    EXPECT_EQ(side_messages(8206), 1);
    EXPECT_TRUE(BolygoInfoIs(3, -8200));
    EXPECT_TRUE(running(821));
}

TEST_F(Storyline820Test, AnUnboundBaseIsReportedAndTheStoryGoesOn) {
    // The capture must exist before the start, because the failed lookup is reported during it.
    AssertionCapture checks;
    side_start(820);
    EXPECT_EQ(checks.reports().size(), 1u);
    EXPECT_TRUE(running(820));
    // A failed lookup must not hand planet 0 to empire 10 in place of the base.
    EXPECT_EQ(Bolygok[0].pTulaj, 0);
}

TEST_F(Storyline820Test, ReadingTheReportMovesTheBaseOutOfRadarRangeWithItsGuard) {
    start_820();
    side_counter_now(8201);
    // The base is put out of sight first, so a value of 0 or more afterwards can come from nothing
    // but the reading of the report.
    Bolygok[3].pFelderites[EN] = -1;
    Story_MessageMegnezes(8206);
    EXPECT_GE(Bolygok[3].pFelderites[EN], 0);
    EXPECT_TRUE(Bolygok[3].pKellSzolniFelfedezeskor);
    // The distance is checked to both of the player's planets, since a base far from one could
    // still lie close to the other.
    for (int p : {1, 4}) EXPECT_GT(dist(Bolygok[3].px, Bolygok[3].py, Bolygok[p].px, Bolygok[p].py), 40.0f) << p;
    // The same number is used in separate sets: 8201 is a counter above, a fleet here, and a
    // message and a variable in the tests of 821. The lookup function decides which one is meant.
    const int guard = st_fSearch(8201);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(Flottak[guard].fTulaj, 10);
    // The guard is placed at the planet's x cut to a whole number, so 12.7 would give 12.
    // Comparing with the uncut coordinate could fail.
    EXPECT_EQ(Flottak[guard].fx, float(int(Bolygok[3].px)));
    EXPECT_EQ(st_szGet(8209), 420);
}

TEST_F(Storyline820Test, TheBaseIsReportedOnceByRadarOrAfter420Days) {
    for (bool radar : {true, false}) {
        SetUp();
        start_820();
        side_counter_now(8201);
        Story_MessageMegnezes(8206);
        // The second pass repeats the same event, and the message count of 1 below shows that it
        // changes nothing.
        for (int k = 0; k < 2; ++k) {
            if (radar)
                Story_ArrivedToRadarRangeBolygo(3);
            else
                side_counter_now(8209);
        }
        EXPECT_EQ(side_messages(8203), 1) << radar;
        EXPECT_EQ(side_param(8203, 1), "Planet 3") << radar;
        EXPECT_TRUE(BolygoInfoIs(3, -8200)) << radar;
        EXPECT_EQ(st_vGet(8209), 1);
    }
}

TEST_F(Storyline820Test, TakingTheBasePaysItsHoardAndEndsTheStory) {
    start_820();
    const int attackers = fleet_with_ships(EN, Bolygok[3].px, Bolygok[3].py, {fixture::HARCOS});
    // The money is read after the fleet has been made, so the difference below comes from the
    // battle's result alone.
    const double money = Money[EN];
    // The last argument is the winner. Empire 10 holding its base must neither pay nor end the
    // chapter, which is checked before the player wins with the same fleet.
    line820_ground_end(attackers, 3, 10);
    EXPECT_TRUE(running(820));
    EXPECT_EQ(Money[EN], money);
    line820_ground_end(attackers, 3, EN);
    EXPECT_EQ(side_messages(8205), 1);
    // Message parameters are texts, so the sum is compared as characters here and as a number on
    // the next line.
    EXPECT_EQ(side_param(8205, 1), "234000");
    EXPECT_EQ(Money[EN], money + 234000);
    EXPECT_FALSE(running(820));
}

// --- 821 -------------------------------------------------------------------------------------------------------

class Storyline821Test : public Storyline820Test {
protected:
    // The base (planet 3) of empire 10, the player on planets 1 and 4, story 821 running.
    static void start_821(bool twoPlanets = true) {
        // This sets up by hand what chapter 821 needs, the bound base in the hands of empire 10,
        // without starting 820, so the messages and counters of 820 stay out of these tests.
        st_bAddNewAzonosito(3, 8200);
        line820_own(3, 10);
        if (twoPlanets) line820_own(4, EN);
        side_start(821);
    }
    // Looks the fleet up afresh on each call, because a new envoy may have another fleet number.
    // The result is 0 when no envoy is on the map.
    static int envoy() { return st_fSearch(8207); }
    // Finds a party while it hunts. Once sent home it carries 8203 and is no longer found here, so
    // a test that follows it home must keep its fleet number.
    static int hunters() { return st_fSearch(8202); }
    // Runs out the counter for the next envoy and returns its fleet, or 0 when the player has too
    // few planets for a tour.
    static int envoy_comes() {
        side_counter_now(8219);
        return envoy();
    }
    // Ends a battle won by empire 10 with the envoy on the list of destroyed fleets. The parameter
    // hides the method of the same name, so the caller's fleet number is used and no search is
    // made.
    static void envoy_lost(int hunters) { side_battle_end({hunters, envoy()}, 10, {envoy()}); }
};

TEST_F(Storyline821Test, NoEnvoyComesOrToursWhileThePlayerHasOnePlanet) {
    start_821(false);
    side_counter_now(8219);
    EXPECT_EQ(envoy(), 0);
    // With one planet the counter starts again at 10 and no envoy is made, the same ten-day wait
    // as for the base's report.
    EXPECT_EQ(st_szGet(8219), 10);
    line820_own(4, EN);
    side_days(10);
    EXPECT_GT(envoy(), 0);    // With a single planet left the envoy gets no new tour stop on arrival.
    const int f = envoy();
    const int target = int(Flottak[f].fCelX);
    const int stop = st_vGet(8217);
    // Takes away the planet the envoy is not flying to. If the target is 4, planet 1 is lost, so
    // the envoy still arrives at a planet of the player and finds no second one to go on to.
    line820_own(target == 4 ? 1 : 4, 0);
    side_arrive(8207);
    EXPECT_EQ(int(Flottak[f].fCelX), target);
    EXPECT_EQ(st_vGet(8217), stop);
}

TEST_F(Storyline821Test, TheFriendlyEnvoyToursThePlayersPlanets) {
    start_821();
    const int f = envoy_comes();
    ASSERT_GT(f, 0);
    const FlottaTipus& e = Flottak[f];
    EXPECT_EQ(e.fTulaj, 9);
    EXPECT_EQ(ships(f, 8), 1);
    EXPECT_TRUE(e.fFlags & fBarat);
    EXPECT_TRUE(e.fFlags & fMindigLathato);
    // The start may be either planet, so it is recognised by the envoy's exact position: standing
    // on planet 1 means 1, otherwise 4. The first target must then be the other one.
    const int start = e.fx == Bolygok[1].px && e.fy == Bolygok[1].py ? 1 : 4;
    const int other = start == 1 ? 4 : 1;
    EXPECT_EQ(e.fMozgasTipus, 1);
    EXPECT_EQ(e.fCelTipus, 1);
    EXPECT_EQ(int(e.fCelX), other);
    // Variable 8217 repeats the planet the envoy is heading for and has to change together with
    // the fleet's target.
    EXPECT_EQ(st_vGet(8217), other);
    // Counter 8200, which sends the hunters, starts with the envoy. Its length varies, so the
    // limits are asserted.
    EXPECT_GE(st_szGet(8200), 149);
    EXPECT_LE(st_szGet(8200), 200);
    // With two planets the next stop can only be the one the envoy came from.
    side_arrive(8207);
    EXPECT_EQ(int(Flottak[f].fCelX), start);
    EXPECT_EQ(st_vGet(8217), start);
}

TEST_F(Storyline821Test, HuntingPartiesGrowByFourShipsForEveryLostEnvoyAndStopAtThree) {
    start_821();
    envoy_comes();
    side_counter_now(8200);
    int h = hunters();
    ASSERT_GT(h, 0);
    EXPECT_EQ(ships(h, 3), 3);
    EXPECT_EQ(ships(h, 2), 20);
    EXPECT_EQ(Flottak[h].fMozgasTipus, 2);
    // What fCelX holds depends on the kind of target: a planet's number on the envoy's tour, and
    // here the number of the hunted fleet.
    EXPECT_EQ(int(Flottak[h].fCelX), envoy());

    // One party destroys two envoys in a row. The second pass first has to call a new envoy, since
    // the first is gone.
    for (int lost = 1; lost <= 2; ++lost) {
        if (lost == 2) envoy_comes();
        const double money = Money[EN];
        envoy_lost(h);
        // The loss is random, a whole number of thousands from 22000 to 30000, so it is read back
        // from the message and compared with what the player paid.
        const int m = std::stoi(side_param(8201, 1));
        EXPECT_GE(m, 22000);
        EXPECT_LE(m, 30000);
        EXPECT_EQ(m % 1000, 0);
        EXPECT_EQ(Money[EN], money - m);
        EXPECT_EQ(st_szGet(8219), 90);
        // Variable 8211 counts the envoys lost since the last party was sent. It decides the size
        // of the next party and goes back to 0 when that one is made.
        EXPECT_EQ(st_vGet(8211), lost);
    }
    // Standing with no envoy left, the hunters turn home.
    Flottak[h].fMozgasTipus = 0;
    side_day();
    // The new number takes the old party out of the search for hunters, so the party found further
    // down must be a new one.
    EXPECT_EQ(Flottak[h].fAzonosito, 8203);
    EXPECT_EQ(int(Flottak[h].fCelX), 3);

    envoy_comes();
    side_counter_now(8200);
    h = hunters();
    ASSERT_GT(h, 0);
    // The first party had 3 ships of design 3, and two envoys have been lost since: 3 + 2 * 4 =
    // 11.
    EXPECT_EQ(ships(h, 3), 11);
    EXPECT_EQ(st_vGet(8211), 0);
    EXPECT_EQ(st_vGet(8201), 2);

    for (int party = 3; party <= 4; ++party) {
        // The old party is removed before the counter runs out, so hunters found afterwards were
        // sent in this pass. The third party comes, the fourth does not, and variable 8201 stays
        // at 3.
        FlottaDelete(hunters());
        st_szStart(8200, 1);
        side_day();
        EXPECT_EQ(hunters() != 0, party == 3) << party;
    }
    EXPECT_EQ(st_vGet(8201), 3);
}

TEST_F(Storyline821Test, APlayerFleetNineFromTheEnvoyJoinsItsBattleAndOneTenAwayDoesNot) {
    for (int distance : {9, 10}) {
        SetUp();
        start_821();
        const int e = envoy_comes();
        side_counter_now(8200);
        // The fleet is moved along x alone, so its distance from the envoy is exactly 9 or 10. It
        // must stand there before the battle starts, as that is when the chapter looks for an
        // escort.
        const int mine = fleet_with_ships(EN, Flottak[e].fx + float(distance), Flottak[e].fy, {fixture::HARCOS});
        side_battle_start(hunters(), e);
        const bool joins = distance == 9;
        // Two fleets are the hunters and the envoy. Fleets in the battle are counted from 1, so
        // the player's comes third.
        EXPECT_EQ(SpWarHanyFlotta, joins ? 3 : 2) << distance;
        if (joins) {
            EXPECT_EQ(spFlottak[3].flotta, mine);
        }
        EXPECT_EQ(StoryUrharcViszony[9], joins ? 1 : 0) << distance;
        // The battle's special settings belong to the player's part in it. With the fleet ten away
        // they must stay 0 and the battle runs by the ordinary rules.
        EXPECT_EQ(StoryAdat.NoPlayerRetreat, joins ? 1 : 0) << distance;
        EXPECT_EQ(StoryAdat.NoComputerRetreat, joins ? 1 : 0) << distance;
        EXPECT_EQ(StoryAdat.NoAttackRecord, joins ? 1 : 0) << distance;
    }
}

TEST_F(Storyline821Test, ASurvivingEnvoySendsTheHuntersHomeAndIsReportedOnce) {
    start_821();
    const int e = envoy_comes();
    side_counter_now(8200);
    const int h = hunters();
    for (int k = 0; k < 2; ++k) {
        // The winner is 9, the envoy's owner, and no destroyed fleets are given, so both fleets
        // live on. The second pass repeats this with hunters already renumbered to 8203, and the
        // report must still be posted once.
        side_battle_end({h, e}, 9);
        EXPECT_EQ(Flottak[h].fAzonosito, 8203);
        EXPECT_EQ(int(Flottak[h].fCelX), 3);
        EXPECT_EQ(st_szGet(8200), 120);
    }
    EXPECT_EQ(side_messages(8202), 1);
    // Arriving at the base removes the party, so it does not stay on the map as an idle fleet.
    side_arrive_fleet(h);
    EXPECT_FALSE(FlottaHasznalt(h));
}

TEST_F(Storyline821Test, OnceTheBaseFallsTheHuntersLeaveAndTheNextArrivalEndsTheStory) {
    start_821();
    envoy_comes();
    side_counter_now(8200);
    const int h = hunters();
    line820_own(3, EN);
    side_day();
    // The end comes in two steps. The day's check makes the hunters disappear and sets variable
    // 8218, but the story runs on until the envoy arrives, which removes the envoy too.
    EXPECT_TRUE(Flottak[h].fAllapot & fEltunes);
    EXPECT_EQ(st_vGet(8218), 1);
    EXPECT_TRUE(running(821));
    side_arrive(8207);
    EXPECT_EQ(envoy(), 0);
    EXPECT_FALSE(running(821));
}

// --- 824 -------------------------------------------------------------------------------------------------------

class Storyline824Test : public Storyline820Test {
protected:
    void SetUp() override {
        // The base version rebuilds the world, so it has to run before the partner's planets are
        // added. Calling SetUp inside a loop runs both parts.
        Storyline820Test::SetUp();
        // Empire 2's design 1 is a tank, as the guard's tanks are.
        make_design(2, 1, 19, {{17, 1}});
        line820_own(4, EN, 5000);
        for (int p : {5, 6, 7}) line820_own(p, 2);
        st_bAddNewAzonosito(2, 8080);
        // Variable 5208 holds the number of the partner empire, and the chapter ends at once if it
        // does not lead to a living partner in sight.
        st_vSet(5208, 2);
        Birodalom_Nev[2] = "Tessar League";
    }
    // Planets 2 (story 808's), 5, 6 and 7 of the partner with these building counts; 6 is nearer than 7.
    static void buildings(int p2, int p5, int p6, int p7) {
        HanyEpulet[2] = p2;
        HanyEpulet[5] = p5;
        HanyEpulet[6] = p6;
        HanyEpulet[7] = p7;
    }
    static int start_824(int outcome808 = 0) {
        // The outcome must be set before the start, because the start picks the offer by it: 1
        // gives message 8241, 0 gives 8242.
        st_vSet(8082, outcome808);
        // Planets 6 and 7 have one building each and lie below the average. Planet 6 is the
        // nearer, so tests starting here get planet 6.
        buildings(8, 4, 1, 1);
        side_start(824);
        return st_bSearch(8241, 1);
    }
    static int building43(int p) {
        // A planet may have no building table, so the pointer is tested before the first slot is
        // read. Slots run from 1 to the reserved count inclusive, and 0 means that there is no
        // such building.
        for (int s = 1; Epuletek[p] && s <= HanyEpuletLefoglalva[p]; ++s)
            if (Epuletek[p][s].eTipus == 43) return s;
        return 0;
    }
    static int planet_tanks(int p) {
        int n = 0;
        // A planet's own tanks carry its number as a negative owner, so the guard of planet 6 has
        // owner -6. One record can stand for several tanks, which is why the amounts are added up.
        for (int k = 1; k <= OsszHanyTank; ++k)
            if (Tankok[k].kTulaj == -p) n += Tankok[k].kDarab;
        return n;
    }
    // Makes a new fleet on each call, so a test that both starts and ends a battle must keep the
    // number. Its place on the map does not matter, as the battle helpers are told the planet.
    static int attackers() { return fleet_with_ships(EN, 0, 0, {fixture::HARCOS}); }
    // Taken by the player: the outcome message waits for its answer.
    static int taken(int outcome808) {
        const int t = start_824(outcome808);
        line820_ground_end(attackers(), t, EN);
        return t;
    }
    static int gift_fleets() {
        int n = 0;
        // Gifts are recognised by their name, so a test must have put "Partner's gift" in as text
        // 8241 before the first one is sent, or the count stays 0.
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            n += Flottak[f].fTulaj == EN && std::string(Flottak[f].fNev) == "Partner's gift";
        return n;
    }
};

TEST_F(Storyline824Test, TheGuardedPlanetIsTheNearestBelowTheAverageElseTheHighestNumbered) {
    // In 8, 4, 1, 1 planets 6 and 7 are below the average and the nearer one wins. In 2, 2, 2, 2
    // none is below, so the highest number, 7, is taken. In the last two cases planets with 4
    // buildings must not count as below, which leaves the one planet with 1.
    const struct {
        int p2, p5, p6, p7, guarded;
    } cases[] = {{8, 4, 1, 1, 6}, {2, 2, 2, 2, 7}, {8, 4, 4, 1, 7}, {8, 1, 4, 4, 5}};
    for (const auto& c : cases) {
        SetUp();
        st_vSet(8082, 0);
        buildings(c.p2, c.p5, c.p6, c.p7);
        side_start(824);
        const int t = st_bSearch(8241, 1);
        EXPECT_EQ(t, c.guarded) << c.p2 << c.p5 << c.p6 << c.p7;
        EXPECT_GT(building43(t), 0);
        EXPECT_EQ(planet_tanks(t), 11);
        EXPECT_TRUE(BolygoInfoIs(t, -8241));
        // The protection list starts at 0, so the partner, empire 2, has entry 1.
        EXPECT_EQ(StoryAdat.Protection[1], 1);
    }
}

TEST_F(Storyline824Test, TheOfferNamesThePartnerAndThePlanetByTheOutcomeOfChapter808) {
    for (int outcome : {0, 1}) {
        SetUp();
        const int t = start_824(outcome);
        const int kind = outcome ? 8241 : 8242;
        EXPECT_EQ(side_messages(kind), 1) << outcome;
        EXPECT_EQ(side_messages(outcome ? 8242 : 8241), 0) << outcome;
        EXPECT_EQ(side_param(kind, 1), "Tessar League");
        EXPECT_EQ(side_param(kind, 2), Bolygok[t].pNev);
        EXPECT_EQ(queued_speaker(kind), 2);
    }
}

TEST_F(Storyline824Test, WithoutAPartnerToHelpTheStoryEnds) {
    // One reason fails per row: no partner, a dead partner, a partner whose planets are out of
    // sight, and a number that leads to no partner.
    const struct {
        int partner;
        bool alive, visible;
    } cases[] = {{0, true, true}, {2, false, true}, {2, true, false}, {40, true, true}};
    for (const auto& c : cases) {
        SetUp();
        st_vSet(5208, c.partner);
        BirodalomEl[2] = c.alive;
        if (!c.visible)
            for (int p : {2, 5, 6, 7}) Bolygok[p].pFelderites[EN] = -1;
        side_start(824);
        EXPECT_FALSE(running(824)) << c.partner << c.alive << c.visible;
        EXPECT_EQ(side_messages(8242), 0);
        EXPECT_EQ(st_bSearch(8241, 1), 0);
    }
}

TEST_F(Storyline824Test, TheThreeMissionsLeadTheGameInformationToTheAttack) {
    StoryGameInfo info({{8241, "Prepare %s"}, {8242, "Sabotage %s"}, {8243, "Take %s"}, {8244, "Share %s"}});
    const int t = start_824();
    const std::string name = Bolygok[t].pNev;
    // Answer 3 accepts the offer. That opens the first spy mission and starts the deadline of 720
    // days.
    Story_MessageSelected(8242, 3);
    EXPECT_EQ(st_IsKemKuldetesEnabled(8241), 1);
    EXPECT_EQ(st_szGet(8241), 720);
    // The entry is reached through a pointer on the next line, so the test must stop here if it is
    // missing.
    ASSERT_TRUE(StoryGameInfo::shown(8241));
    EXPECT_EQ(StoryGameInfo::shown(8241)->text, "Prepare " + name);

    line820_spy(100);
    EXPECT_TRUE(line820_mission(8241, false));
    EXPECT_EQ(side_messages(8245), 1);
    EXPECT_EQ(side_param(8245, 1), "Tessar League");
    EXPECT_EQ(side_param(8245, 2), name);
    EXPECT_EQ(side_param(8245, 3), "Vira");
    EXPECT_EQ(side_param(8245, 4), "8");
    EXPECT_EQ(queued_speaker(8245), 3);
    // Finishing the preparation closes that mission and opens the next two together. They can be
    // done in either order.
    EXPECT_EQ(st_IsKemKuldetesEnabled(8241), 0);
    EXPECT_EQ(st_IsKemKuldetesEnabled(8242), 1);
    EXPECT_EQ(st_IsKemKuldetesEnabled(8243), 1);
    EXPECT_FALSE(StoryGameInfo::shown(8241));
    EXPECT_EQ(StoryGameInfo::shown(8242)->text, "Sabotage " + name);
    // A disabled mission answers that it did not succeed.
    EXPECT_FALSE(line820_mission(8241, false));
    EXPECT_EQ(side_messages(8245), 1);
    // The sabotage alone keeps its line; with the charges slowed too the attack is next.
    EXPECT_TRUE(line820_mission(8243, false));
    EXPECT_EQ(side_messages(8247), 1);
    EXPECT_TRUE(StoryGameInfo::shown(8242));
    // The second argument asks about the spy being caught and not about success. This call must
    // leave the sabotage undone, so that the next one can carry it out.
    EXPECT_FALSE(line820_mission(8242, true)); // the skilled spy is not caught
    EXPECT_TRUE(line820_mission(8242, false));
    EXPECT_EQ(side_messages(8246), 1);
    EXPECT_FALSE(StoryGameInfo::shown(8242));
    EXPECT_EQ(StoryGameInfo::shown(8243)->text, "Take " + name);
}

TEST_F(Storyline824Test, APlayerFleetWithinTenBeforeTheSabotageFreesThePlanet) {
    // The first two rows differ in whether the planet was prepared, which picks the message. In
    // the third the fleet is just too far away, and in the last the sabotage is done, so the fleet
    // may come near.
    const struct {
        int distance, found, sabotaged, message; // message 0: nothing happens
    } cases[] = {{9, 0, 0, 8248}, {9, 1, 0, 8249}, {10, 0, 0, 0}, {9, 1, 1, 0}};
    for (const auto& c : cases) {
        SetUp();
        const int t = start_824();
        st_vSet(8241, c.found);
        st_vSet(8242, c.sabotaged);
        fleet_with_ships(EN, float(int(Bolygok[t].px) + c.distance), Bolygok[t].py, {fixture::HARCOS});
        side_day();
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.found << " " << c.sabotaged);
        EXPECT_EQ(Bolygok[t].pTulaj, c.message ? 0 : 2);
        EXPECT_EQ(running(824), c.message == 0);
        if (c.message) {
            EXPECT_EQ(side_messages(c.message), 1);
            EXPECT_EQ(side_param(c.message, 1), "Tessar League");
            EXPECT_EQ(side_param(c.message, 2), Bolygok[t].pNev);
        }
    }
}

TEST_F(Storyline824Test, ThePlayersAttackStartsTheCountdownAndRemovingBuilding43StopsIt) {
    // The second row has the charges slowed, which lengthens the countdown from 200 to 3000.
    const struct {
        int charges, countdown;
    } cases[] = {{0, 200}, {1, 3000}};
    for (const auto& c : cases) {
        SetUp();
        const int t = start_824();
        st_vSet(8243, c.charges);
        // Battlefields are stored from 0 while planets are numbered from 1, so planet 6 has entry
        // 5.
        WF& field = Warfare[t - 1];
        line820_ground_start(fleet_with_ships(3, 0, 0, {fixture::HARCOS}), t);
        // -1 means that no countdown is running. It has to stay so until the player attacks.
        EXPECT_EQ(field.selfdestruct, -1) << "another empire's attack";
        line820_ground_start(attackers(), t);
        EXPECT_EQ(field.selfdestruct, c.countdown);
        EXPECT_EQ(StoryAdat.NoAttackRecord, 1);
        EpuletDelete(t, building43(t));
        EXPECT_EQ(field.selfdestruct, -1);
    }
}

TEST_F(Storyline824Test, ALostAttackLeavesThePlanetOwnerlessAndStopsTheCountdown) {
    const int t = start_824();
    const int f = attackers();
    line820_ground_start(f, t);
    // The defender wins, yet the planet does not stay with empire 2: a lost attack leaves it with
    // owner 0.
    line820_ground_end(f, t, 2);
    EXPECT_EQ(Bolygok[t].pTulaj, 0);
    EXPECT_EQ(side_messages(8250), 1);
    EXPECT_EQ(side_param(8250, 1), "Tessar League");
    EXPECT_EQ(Warfare[t - 1].selfdestruct, -1);
    EXPECT_FALSE(BolygoInfoIs(t, -8241));
    EXPECT_EQ(st_vGet(8244), 1);
}

TEST_F(Storyline824Test, TheSharedLaboratoriesAndAtMostFourGiftFleetsFollowTheAnswer) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8241), "Partner's gift"},
                             {Line820KeyedTexts::key(5, 8242), "A gift of the %s waits at %s"}});
    const int t = taken(1);
    ASSERT_EQ(side_messages(8251), 1);
    // Answer 4 returns the planet to the partner. In exchange the laboratories are shared for 1800
    // days, and the first gift is due in 30.
    Story_MessageSelected(8251, 4);
    EXPECT_EQ(Bolygok[t].pTulaj, 2);
    EXPECT_EQ(StoryAdat.LabShareEmpire, 2);
    EXPECT_EQ(st_szGet(8243), 1800);
    EXPECT_EQ(st_szGet(8244), 30);
    // Empties the ticker so that the count below covers the gift's line and nothing posted
    // earlier.
    UzenetekDb = 0;
    side_days(30);
    EXPECT_EQ(gift_fleets(), 1);
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_EQ(std::string(ScrollUzenetek[1].szoveg), "A gift of the Tessar League waits at Planet 4");
    // Gifts follow 360 days apart, on days 30, 390, 750 and 1110, so three more have come by now.
    // Day 1470 would be the fifth and brings none.
    side_days(3 * 360);
    EXPECT_EQ(gift_fleets(), 4);
    side_days(360);
    EXPECT_EQ(gift_fleets(), 4);
    EXPECT_FALSE(st_szIsNowGoing(8244));
    EXPECT_TRUE(running(824));
    // 30 + 4 * 360 = 1470 days have passed. The remaining 330 bring the total to 1800, the end of
    // the share.
    side_days(1800 - 30 - 4 * 360);
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    EXPECT_EQ(side_messages(8254), 1);
    EXPECT_FALSE(running(824));
}

TEST_F(Storyline824Test, TheGiftsStopForGoodTheFirstTimeThePartnerIsAtWar) {
    Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8241), "Partner's gift"}});
    taken(1);
    Story_MessageSelected(8251, 5);
    side_days(30);
    EXPECT_EQ(gift_fleets(), 1);
    st_SetHaborusViszony(EN, 2);
    // The second gift falls due during the war. It is not sent and its counter stops, which is why
    // the 720 peaceful days further down bring nothing.
    side_days(360);
    EXPECT_EQ(gift_fleets(), 1);
    st_SetSemlegesViszony(EN, 2);
    side_days(720);
    EXPECT_EQ(gift_fleets(), 1);
    EXPECT_FALSE(st_szIsNowGoing(8244));
}

// The ticker line's format is a data-file text: one that does not fit the two names shows nothing.
TEST_F(Storyline824Test, AGiftLineWhoseFormatDoesNotFitItsTwoNamesIsNotShown) {
    // The line is given two names as strings. A format that asks for a third, for a number, for a
    // write through %n or for one name alone does not match and must be dropped.
    const struct {
        const char* format;
        bool shown;
    } cases[] = {{"%s gives at %s", true}, {"%s %s %s", false}, {"%n%s", false}, {"%d at %s", false}, {"%-99s", false}};
    for (const auto& c : cases) {
        SetUp();
        Line820KeyedTexts texts({{Line820KeyedTexts::key(5, 8242), c.format}});
        taken(1);
        Story_MessageSelected(8251, 5);
        UzenetekDb = 0;
        side_days(30);
        EXPECT_EQ(UzenetekDb, c.shown ? 1 : 0) << c.format;
    }
}

TEST_F(Storyline824Test, TheWonPlanetOfAFailedChapter808BringsInAThirdEmpire) {
    // Language 4 names the partner by its race, while language 1 uses the empire's name.
    const struct {
        int lang;
        const char* line;
    } cases[] = {{4, "Ossar"}, {1, "Tessar League"}};
    const int lang = Lang;
    for (const auto& c : cases) {
        SetUp();
        StoryGameInfo info({{8244, "Share %s"}});
        // The race name is copied before it is overwritten and put back at the end of the pass, as
        // the language is after the loop.
        const CString race = Faj_Nev[PlayerFaj[2]];
        Faj_Nev[PlayerFaj[2]] = "Ossar";
        Lang = c.lang;
        const int t = taken(0);
        ASSERT_EQ(side_messages(8252), 1);
        // Variable 8246 holds the third empire the chapter picked. The choice is read back and not
        // assumed, apart from the rule that it is not the partner.
        const int r = st_vGet(8246);
        EXPECT_NE(r, 2);
        EXPECT_EQ(side_param(8252, 3), std::string(Birodalom_Nev[r]));
        Story_MessageSelected(8252, 4);
        EXPECT_EQ(Bolygok[t].pTulaj, 2);
        EXPECT_EQ(StoryAdat.LabShareEmpire, 2);
        // After a failed chapter 808 the share lasts 1080 days, against 1800 after a successful
        // one.
        EXPECT_EQ(st_szGet(8243), 1080);
        ASSERT_TRUE(StoryGameInfo::shown(8244));
        EXPECT_EQ(StoryGameInfo::shown(8244)->text, std::string("Share ") + c.line) << c.lang;
        Faj_Nev[PlayerFaj[2]] = race;
    }
    Lang = lang;
}

TEST_F(Storyline824Test, KeepingThePlanetWonForAThirdEmpireMeansWarWithBoth) {
    const int t = taken(0);
    const int r = st_vGet(8246);
    // Answer 2 keeps the planet. The story then ends at once, with no share to run out.
    Story_MessageSelected(8252, 2);
    EXPECT_TRUE(st_HaborubanAllE(EN, 2));
    EXPECT_TRUE(st_HaborubanAllE(EN, r));
    EXPECT_EQ(Bolygok[t].pTulaj, EN);
    EXPECT_FALSE(running(824));
}

TEST_F(Storyline824Test, TheLaboratoryShareEndsTheStoryOnceThePartnerIsAtWar) {
    taken(1);
    Story_MessageSelected(8251, 4);
    ASSERT_EQ(StoryAdat.LabShareEmpire, 2);
    // A day in peace must leave the story running, which shows that the war declared next is what
    // ends it.
    side_day();
    EXPECT_TRUE(running(824));
    st_SetHaborusViszony(EN, 2);
    side_day();
    EXPECT_FALSE(running(824));
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0) << "the share is undone with the story";
    EXPECT_EQ(StoryAdat.Protection[1], 0) << "and so is the partner's protection";
}

// Empire 1 as the partner (the player is empire 3 here): in Hungarian its race name takes an "i".
TEST_F(Storyline824Test, InHungarianThePartnerEmpireOneIsNamedByItsRaceWithAnI) {
    const int lang = Lang;
    StoryGameInfo info({{8244, "Share %s"}});
    // SetUp built the partner as empire 2. The player's number is changed first, because the
    // helpers below use it, and then the planets, the binding, variable 5208 and the tank design
    // are moved over to empire 1.
    EN = 3;
    line820_own(4, 3, 5000);
    for (int p : {5, 6, 7}) line820_own(p, 1);
    // Number 8080 must leave planet 2 before planet 1 gets it, or the lookup could still find the
    // old planet.
    st_bRemoveAzonosito(8080);
    st_bAddNewAzonosito(1, 8080);
    st_vSet(5208, 1);
    make_design(1, 1, 19, {{17, 1}});
    const CString race = Faj_Nev[PlayerFaj[1]];
    Faj_Nev[PlayerFaj[1]] = "Ossar";
    Lang = 4;
    st_vSet(8082, 0);
    // Planet 1 takes the place planet 2 had in the other tests, with the same 8 buildings, so
    // planet 6 is chosen again.
    HanyEpulet[1] = 8;
    buildings(8, 4, 1, 1);
    side_start(824);
    const int t = st_bSearch(8241, 1);
    ASSERT_EQ(t, 6);
    line820_ground_end(attackers(), t, EN);
    ASSERT_EQ(side_messages(8252), 1);
    Story_MessageSelected(8252, 4);
    ASSERT_TRUE(StoryGameInfo::shown(8244));
    EXPECT_EQ(StoryGameInfo::shown(8244)->text, "Share Ossari");
    EXPECT_EQ(Bolygok[t].pTulaj, 1);
    Faj_Nev[PlayerFaj[1]] = race;
    Lang = lang;
}

TEST_F(Storyline824Test, AnUnansweredOrRefusedOfferAndAMissedDeadlineEndTheStory) {
    // After a successful chapter 808 neither silence nor refusal leads to war. After a failed one
    // both do, and so does accepting and then missing the deadline. The expire field is not looked
    // at when deadline is set.
    const struct {
        int outcome808;
        bool expire, deadline;
        int message; // posted at the end, 0 none
        bool war;
    } cases[] = {{1, true, false, 8243, false}, {1, false, false, 0, false}, {0, true, false, 8244, true},
                 {0, false, false, 0, true},    {0, false, true, 8253, true}};
    for (const auto& c : cases) {
        SetUp();
        start_824(c.outcome808);
        const int offer = c.outcome808 ? 8241 : 8242;
        SCOPED_TRACE(testing::Message() << offer << " " << c.expire << " " << c.deadline);
        if (c.deadline) {
            Story_MessageSelected(offer, 3);
            // The deadline is 720 days: the story is alive after 719 and ends on the next.
            side_days(719);
            EXPECT_TRUE(running(824));
            side_day();
        } else if (c.expire) {
            Story_MessageElevules(offer);
        } else {
            Story_MessageSelected(offer, 4);
        }
        EXPECT_FALSE(running(824));
        // Checks the three closing messages together, so that the expected one is posted once and
        // the other two are absent.
        for (int kind : {8243, 8244, 8253}) EXPECT_EQ(side_messages(kind), kind == c.message ? 1 : 0) << kind;
        if (c.message) {
            EXPECT_EQ(side_param(c.message, 1), "Tessar League");
        }
        EXPECT_EQ(st_HaborubanAllE(EN, 2), c.war);
        EXPECT_EQ(StoryAdat.Protection[1], 0);
    }
}

} // namespace
