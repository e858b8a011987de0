// The fables of st_Fable_include, driven through the real story check: started, days passing, battles, arrivals
// and the player's answers.
#include "sources_base/story/fables.h"

#include "sources_base/story/story_end.h"
#include "sources_base/world/file.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Checks that the fable stories start, pay, ask again and end as they should, by driving them
// through the engine's story check and reading the shared world state. A test usually places
// fleets or planets, starts a story with side_start, then lets days pass or reports a battle, an
// arrival or an answer, and compares money, messages, fleet ids and flags, story variables and the
// history. The world is global, so a test that goes through several cases calls SetUp itself to
// rebuild it before the next one.
class Fables : public testing::Test {
protected:
    void SetUp() override { build_side_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }
    // False only says that the story is over, not that it was recorded. Tests that care about the
    // difference look in HistoryVodor as well.
    static bool running(int story) { return st_Story(story, 0); }
    // A trader convoy of empire 9 at (x, y) with the story fleet id (10000 to 11000).
    static int convoy(float x, float y, int id) {
        // The result is the fleet's index in Flottak, while the story id goes into fAzonosito.
        // Stories may replace that id, so tests keep the index to find the same convoy later.
        const int f = fleet_with_ships(9, x, y, {7});
        Flottak[f].fAzonosito = int16_t(id);
        return f;
    }
    static double money() { return Money[EN]; }
    // Planets 4 to n beside the fixture's three, unowned and explored by everyone.
    static void planets(int n) {
        // Both planet counts are raised together with the new entries. Planet 4 lands at (260,
        // 250) and planet 5 at (300, 250).
        HanyBolygo = HanyBolygo2 = n;
        for (int p = 4; p <= n; ++p) {
            std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Planet %d", p);
            Bolygok[p].px = float(100 + 40 * p), Bolygok[p].py = 250.0f;
            // A positive entry means explored. Fable 308's test later turns one entry negative to
            // hide a planet from the player alone.
            for (int e = 0; e <= 18; ++e) Bolygok[p].pFelderites[e] = 1;
        }
    }
    static void answer(int kind, int part) { Story_MessageSelected(kind, part); }
};

TEST_F(Fables, Fable302DrawnWhile304RunsEndsUnrecordedAndRunsLater) {
    convoy(150, 100, 10001);
    // 304 has to be running before 302 is started, since the clash between the two is the case
    // under test.
    StartStory(304, true);
    Story_Check(true);
    ASSERT_TRUE(running(304));
    side_start(302);
    EXPECT_FALSE(running(302));
    // Staying out of the history is what lets 302 be drawn a second time further down.
    EXPECT_FALSE(HistoryVodor.isElem(302));
    EXPECT_EQ(side_messages(3021), 0);

    // 304 took its convoy's id; drawn again once 304 is over, 302 runs with another convoy.
    WIN(304, false);
    const int c = convoy(160, 100, 10005);
    side_start(302);
    EXPECT_TRUE(running(302));
    EXPECT_EQ(side_messages(3021), 1);
    // Variable 3021 holds the convoy's story id, not its fleet index.
    EXPECT_EQ(st_vGet(3021), 10005);
    EXPECT_NE(Flottak[c].fFlags & fNeveLatszik, 0);
}

TEST_F(Fables, Fable302PaysWhenItsConvoyLosesToThePlayer) {
    const int c = convoy(150, 100, 10003);
    side_start(302);
    const int mine = fleet_with_ships(EN, 150, 100, {fixture::HARCOS});
    side_battle_end({mine, c}, EN);
    EXPECT_FALSE(st_fSearch(10003));
    EXPECT_EQ(side_messages(3022), 1);
    // Money is read after the battle and before the message is handled, so the 24000 can only come
    // from the call on message 3022. The story also has to be over by then.
    const double before = money();
    Story_MessageMegnezes(3022);
    EXPECT_EQ(money(), before + 24000);
    EXPECT_FALSE(running(302));
    EXPECT_TRUE(HistoryVodor.isElem(302));
}

// The limit of 80 is exclusive. With the planet at x = 100, a convoy at 179 is 79 away and is
// stopped, one at 180 is exactly 80 away and flies on, and one at 250 is 150 away.
TEST_F(Fables, Fable303IgnoresAConvoyEightyOrMoreAway) {
    // Planet 1 of the player stands at (100, 100).
    const struct {
        float x;
        bool stops;
    } cases[] = {{179, true}, {180, false}, {250, false}};
    for (const auto& c : cases) {
        SetUp();
        const int f = convoy(c.x, 100, 10007);
        // The convoy gets a real destination, planet 3, because the story has to remember it when
        // it stops the fleet.
        FlottaMozgat(f, 1, 1, 3.0f, 0);
        side_start(303);
        side_days(10);
        // Being stopped shows in the id: 10007 is replaced by 3031, while a convoy out of range
        // keeps its own.
        EXPECT_EQ(Flottak[f].fAzonosito, c.stops ? 3031 : 10007) << c.x;
        EXPECT_EQ(side_messages(3031), c.stops ? 1 : 0) << c.x;
        if (c.stops) {
            EXPECT_EQ(Flottak[f].fMozgasTipus, 0);
            // Variable 3032 keeps the number of the destination planet, from which the flight can
            // be resumed when the story ends.
            EXPECT_EQ(st_vGet(3032), 3);
        } else {
            // The search goes on every ten days.
            Flottak[f].fx = 150;
            side_days(10);
            EXPECT_EQ(Flottak[f].fAzonosito, 3031) << c.x;
        }
    }
}

// One stopped convoy is brought to both endings. A visit by a player's fleet pays 10000 with
// message 3033; 240 days without one pay nothing and give message 3032.
TEST_F(Fables, Fable303PaysForTheVisitNotForTheLapse) {
    for (bool visit : {true, false}) {
        SetUp();
        const int f = convoy(120, 100, 10008);
        FlottaMozgat(f, 1, 1, 3.0f, 0);
        side_start(303);
        side_days(10);
        const double before = money();
        if (visit) {
            const int mine = fleet_with_ships(EN, 120, 100, {fixture::HARCOS});
            // Target type 2 means a fleet, so the target value is the convoy's index and not a
            // coordinate.
            FlottaMozgat(mine, 2, 2, float(f), 0);
            // An arrival is reported in two steps: it is saved for the fleet first, and the check
            // that follows acts on what was saved.
            Story_FleetArrivedSave(mine);
            Story_FleetArrivedCheck();
        } else {
            side_days(240);
        }
        EXPECT_FALSE(running(303)) << visit;
        EXPECT_EQ(money(), before + (visit ? 10000 : 0)) << visit;
        EXPECT_EQ(side_messages(visit ? 3033 : 3032), 1) << visit;
        // The convoy gets its id back and flies on to the planet it was heading for.
        EXPECT_EQ(Flottak[f].fAzonosito, 10008);
        EXPECT_EQ(Flottak[f].fCelTipus, 1);
        EXPECT_EQ(int(Flottak[f].fCelX), 3);
        // The mask covers three flags at once, so the test fails if even one of them is left on
        // the released convoy.
        EXPECT_EQ(Flottak[f].fFlags & (fBarat | fNeveLatszik | fMindigLathato), 0);
    }
}

TEST_F(Fables, Fable305HireSetsTheScoutAndTheEndClearsIt) {
    // The farther convoy is created first, so taking the first fleet in the list would give the
    // wrong one. From the planet at (100, 100) they are 200 and 30 away.
    const int far = convoy(300, 100, 10010), near = convoy(130, 100, 10011);
    (void)far;
    side_start(305);
    EXPECT_EQ(st_vGet(3051), 10011);
    EXPECT_EQ(side_param(3051, 1), Flottak[near].fNev);
    const double before = money();
    answer(3051, 3);
    EXPECT_EQ(money(), before - 14000);
    // ScoutFleet holds the fleet index, whereas variable 3051 above holds the story id of the same
    // convoy.
    EXPECT_EQ(StoryAdat.ScoutFleet, near);
    EXPECT_NE(Flottak[near].fFlags & fNeveLatszik, 0);
    // Never hidden, the hire runs on in ten-day steps past its 1440 days.
    side_days(1440 + 25);
    EXPECT_TRUE(running(305));
    EXPECT_EQ(StoryAdat.ScoutFleet, near);
    // Ending the story by any way undoes the hire.
    answer(3051, 5);
    EXPECT_FALSE(running(305));
    EXPECT_EQ(StoryAdat.ScoutFleet, 0);
}

TEST_F(Fables, Fable305HireEndsWhenTheConvoyIsHidden) {
    const int c = convoy(130, 100, 10012);
    side_start(305);
    answer(3051, 3);
    // Reaching day 1440 is not enough to end the hire. It ends at the next ten-day step, day 1450,
    // because the convoy is hidden by then.
    side_days(1440);
    EXPECT_TRUE(running(305));
    Flottak[c].fAllapot |= fHidden;
    side_days(10);
    EXPECT_FALSE(running(305));
    EXPECT_EQ(StoryAdat.ScoutFleet, 0);
    EXPECT_EQ(side_messages(3052), 1);
    EXPECT_EQ(Flottak[c].fFlags & fNeveLatszik, 0);
}

TEST_F(Fables, Fable305EndsWhenTheHiredConvoyChangesHands) {
    const int c = convoy(130, 100, 10013);
    side_start(305);
    answer(3051, 3);
    Flottak[c].fTulaj = 10;
    // A change of owner is noticed on the next day, without waiting for the hire's term to run
    // out.
    side_day();
    EXPECT_FALSE(running(305));
    EXPECT_EQ(StoryAdat.ScoutFleet, 0);
}

TEST_F(Fables, Fable307PicksEachEligibleWormholeForSomeSeed) {
    std::set<int> picked;
    // The loop stops as soon as the three wormholes have each been picked. Forty seeds are the
    // limit, after which the size check below fails.
    for (int seed = 1; seed <= 40 && picked.size() < 3; ++seed) {
        SetUp();
        for (int w = 0; w < 3; ++w) AddWormhole(10 + 50 * w, 10, 20 + 50 * w, 400);
        // A known wormhole is not for sale.
        const int known = AddWormhole(400, 400, 450, 450);
        Wormhole[known].felfedezve1 = Wormhole[known].felfedezve2 = 1;
        // The seed is set after SetUp and before the start, because the wormhole is drawn in the
        // story's first check.
        RandSeed[5] = uint32_t(seed);
        side_start(307);
        ASSERT_TRUE(running(307));
        const int w = st_vGet(3071);
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 3);
        picked.insert(w);
    }
    EXPECT_EQ(picked.size(), 3u);
}

TEST_F(Fables, Fable307BuyShowsBothEndsAndNoneEligibleEndsAtOnce) {
    const int w = AddWormhole(10, 10, 500, 400);
    Wormhole[w].felfedezve1 = 1; // one end known: still for sale
    side_start(307);
    ASSERT_EQ(st_vGet(3071), w);
    EXPECT_EQ(side_messages(3071), 1);
    const double before = money();
    answer(3071, 4);
    EXPECT_EQ(money(), before - 12000);
    EXPECT_TRUE(Wormhole[w].felfedezve1 && Wormhole[w].felfedezve2);
    // Each end of a wormhole has a fleet of its own, and the purchase must make both permanently
    // visible.
    EXPECT_NE(Flottak[Wormhole[w].flotta1].fFlags & fMindigLathato, 0);
    EXPECT_NE(Flottak[Wormhole[w].flotta2].fFlags & fMindigLathato, 0);
    EXPECT_FALSE(running(307));

    // The rebuilt world has no wormhole to sell, so the story ends in its first check and posts no
    // offer.
    SetUp();
    side_start(307);
    EXPECT_FALSE(running(307));
    EXPECT_EQ(side_messages(3071), 0);
}

TEST_F(Fables, Fable308AgainstARivalWithTwoVisiblePlanetsBindsTwo) {
    planets(5);
    side_start(308);
    const int rival = st_vGet(3081);
    // The rival is drawn at random, so the test asserts the permitted range and continues with
    // whichever empire came out.
    ASSERT_TRUE(rival != EN && rival != 1 && rival != 3 && rival != 5 && rival >= 2 && rival <= 8) << rival;
    // Planets the rival already holds are freed first. Planets 3, 4 and 5 are then its only ones,
    // and with 5 hidden exactly two can receive a post.
    for (int p = 1; p <= 5; ++p)
        if (Bolygok[p].pTulaj == rival) Bolygok[p].pTulaj = 0;
    Bolygok[3].pTulaj = uint8_t(rival);
    Bolygok[4].pTulaj = uint8_t(rival);
    Bolygok[5].pTulaj = uint8_t(rival);
    Bolygok[5].pFelderites[EN] = -1; // hidden from the player
    answer(3081, 2);
    // The two bindings may come in either order, so their sum is compared: 3 + 4 = 7. The loop
    // below confirms the planets one by one.
    EXPECT_EQ(st_bSearch(3081, 1) + st_bSearch(3082, 1), 3 + 4);
    // The third binding stays empty because only two planets qualify.
    EXPECT_EQ(st_bSearch(3083, 1), 0);
    for (int p : {3, 4}) {
        EXPECT_EQ(Bolygok[p].pRadarRange, 4);
        EXPECT_TRUE(BolygoInfoIs(p, -3081));
    }
    EXPECT_EQ(Bolygok[5].pRadarRange, 0);
    // A post on a planet the rival lost goes the next day; the others at the end of the 90 days.
    Bolygok[4].pTulaj = uint8_t(EN);
    side_day();
    EXPECT_EQ(Bolygok[4].pRadarRange, 0);
    EXPECT_FALSE(BolygoInfoIs(4, -3081));
    EXPECT_EQ(Bolygok[3].pRadarRange, 4);
    // Together with the single day above this makes the full 90 days.
    side_days(89);
    EXPECT_EQ(Bolygok[3].pRadarRange, 0);
    EXPECT_FALSE(BolygoInfoIs(3, -3081));
    EXPECT_FALSE(running(308));
}

TEST_F(Fables, Fable311WithThreePlanetsEndsUnrecordedAndClaimsTheMerchant) {
    // The count is set directly. Three planets are too few for the story, and the next test shows
    // that four are enough.
    BirodalomHanyBolygo[EN] = 3;
    side_start(311);
    EXPECT_FALSE(running(311));
    EXPECT_FALSE(HistoryVodor.isElem(311));
    // Variable 3099 marks the merchant as taken even though 311 itself did not run, and this is
    // what stops 309 and 310 as well.
    EXPECT_EQ(st_vGet(3099), 1);
    EXPECT_EQ(st_fSearch(4041), 0);
    // From then on 309, 310 and 311 end at their first check.
    for (int story : {309, 310, 311}) {
        side_start(story);
        EXPECT_FALSE(running(story)) << story;
    }
    EXPECT_EQ(side_messages(3091) + side_messages(3092) + side_messages(3094), 0);
}

TEST_F(Fables, Fable311SendsPiratesAtTheMerchantAndTheRescueOffersIt) {
    BirodalomHanyBolygo[EN] = 4;
    side_start(311);
    ASSERT_TRUE(running(311));
    const int merchant = st_fSearch(4041), pirates = st_fSearch(3111);
    ASSERT_TRUE(merchant && pirates);
    EXPECT_EQ(Flottak[merchant].fTulaj, 9);
    EXPECT_EQ(Flottak[pirates].fTulaj, 10);
    EXPECT_NE(Flottak[merchant].fFlags & (fMindigLathato | fVillogas | fBarat), 0);
    EXPECT_EQ(Flottak[pirates].fMozgasTipus, 2);
    // With movement type 2 the target is a fleet, so fCelX holds the merchant's index.
    EXPECT_EQ(int(Flottak[pirates].fCelX), merchant);
    // The pirates start beyond the merchant, as far from it as the planet is.
    const float px = Bolygok[1].px, py = Bolygok[1].py;
    EXPECT_NEAR(dist(Flottak[pirates].fx, Flottak[pirates].fy, px, py),
                2 * dist(Flottak[merchant].fx, Flottak[merchant].fy, px, py), 3.0f);
    // The player's fleet beside the merchant joins the battle on the traders' side.
    const int mine = fleet_with_ships(EN, Flottak[merchant].fx + 3, Flottak[merchant].fy, {fixture::HARCOS});
    side_battle_start(pirates, merchant);
    EXPECT_EQ(StoryUrharcViszony[9], 1);
    EXPECT_EQ(StoryAdat.NoAttackRecord, 1);
    // The last list names the fleets destroyed in the battle. Here it is the pirates, so the
    // merchant survives to make its offer.
    side_battle_end({pirates, merchant, mine}, EN, {pirates});
    EXPECT_EQ(side_messages(3095), 1);
    EXPECT_EQ(st_vGet(3112), 1);
    const double before = money();
    answer(3095, 3);
    EXPECT_EQ(money(), before + 13500);
    EXPECT_FALSE(running(311));
    EXPECT_TRUE(HistoryVodor.isElem(311));
}

TEST_F(Fables, Fable316WithoutARadarPlanetEndsAtOnce) {
    Bolygok[1].pRadarRange = 0;
    side_start(316);
    EXPECT_FALSE(running(316));
    // Unlike 302 when it is blocked, this story is recorded although it ended at once.
    EXPECT_TRUE(HistoryVodor.isElem(316));
    EXPECT_EQ(side_messages(3160), 0);
}

// The radar is lowered twice: from 3 to 2 at the start and from 2 to 1 at the end. The change is
// due on day 360, so day 359 still shows 2.
TEST_F(Fables, Fable316TakesTheRadarForAYear) {
    Bolygok[1].pRadarRange = 3;
    side_start(316);
    ASSERT_TRUE(running(316));
    EXPECT_EQ(Bolygok[1].pRadarRange, 2);
    EXPECT_EQ(side_param(3160, 1), "Planet 1");
    side_days(359);
    EXPECT_EQ(Bolygok[1].pRadarRange, 2);
    side_day();
    EXPECT_EQ(Bolygok[1].pRadarRange, 1);
    EXPECT_EQ(side_messages(3161), 1);
    EXPECT_FALSE(running(316));
}

TEST_F(Fables, Fable301TheFirstConvoyOfTheBattleIsAvengedAndTheAvengerLeavesWithoutTargets) {
    // Both convoys of the battle are listed; the first is the attacked one, so the second, far enough from the
    // player's planet, can be the avenger (the nearer of the two candidates).
    const int a = convoy(110, 100, 10020), b = convoy(300, 300, 10021), far = convoy(400, 400, 10022);
    const int mine = fleet_with_ships(EN, 110, 100, {fixture::HARCOS});
    // The attacked convoy gets a name of its own so that the message parameter below can be told
    // apart from the other fleets' names.
    std::snprintf(Flottak[a].fNev, sizeof Flottak[a].fNev, "Attacked");
    side_start(301);
    // The battle's list carries the names the fleets had.
    std::vector<spwsflotta> list;
    for (int f : {mine, a, b}) {
        spwsflotta e = {};
        std::snprintf(e.nev, sizeof e.nev, "%s", Flottak[f].fNev);
        e.tulaj = Flottak[f].fTulaj;
        e.flotta = f;
        // The story id travels in flottaErtek, so the story can recognise convoys from the list.
        e.flottaErtek = Flottak[f].fAzonosito;
        e.allapot = 3;
        list.push_back(e);
    }
    // The winner is passed in a global and not as an argument, so it must be set before the battle
    // is reported.
    SpWarKiNyert = EN;
    Story_SpaceBattleFinished(list.data(), int(list.size()), true);
    EXPECT_EQ(st_vGet(3011), 1);
    EXPECT_EQ(Flottak[b].fAzonosito, 3011);
    EXPECT_EQ(Flottak[far].fAzonosito, 10022);
    EXPECT_EQ(side_param(3011, 2), "Attacked");
    EXPECT_EQ(Flottak[b].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[b].fCelX), mine);
    // A second battle changes nothing: the avenger is chosen once.
    side_battle_end({mine, far}, EN);
    EXPECT_EQ(Flottak[far].fAzonosito, 10022);
    // With no fleet of the player left the avenger goes away for good.
    FlottaDelete(mine);
    side_days(10);
    EXPECT_FALSE(running(301));
    EXPECT_NE(Flottak[b].fAllapot & fEltunes, 0);
}

TEST_F(Fables, Fable304PaysWhenItsConvoyFallsToThePlayerAndStaysAwayFrom305) {
    const int c = convoy(150, 100, 10030);
    // 305 is running first, so 304 must end unrecorded, the same way 302 gives way to 304.
    StartStory(305, true);
    Story_Check(true);
    ASSERT_TRUE(running(305));
    side_start(304);
    EXPECT_FALSE(running(304));
    EXPECT_FALSE(HistoryVodor.isElem(304));
    WIN(305, false);
    // Campaign type 3 has its own message kinds, which is why 4041 and 4042 are expected here.
    CampaignType = 3;
    side_start(304);
    EXPECT_EQ(Flottak[c].fAzonosito, 3041);
    EXPECT_EQ(side_messages(4041), 1);
    const int mine = fleet_with_ships(EN, 150, 100, {fixture::HARCOS});
    const double before = money();
    side_battle_end({mine, c}, EN, {c});
    EXPECT_EQ(money(), before + 36000);
    EXPECT_EQ(side_messages(4042), 1);
    EXPECT_FALSE(running(304));
}

TEST_F(Fables, Fable309ExpiredOfferStaysRunningAndLaterAsksAgain) {
    side_start(309);
    EXPECT_EQ(st_vGet(3099), 1);
    EXPECT_EQ(side_messages(3091), 1);
    // The expiry alone must not end the story. The answer that follows asks for a later offer, and
    // 90 days on the count of 3091 messages reaches 2.
    Story_MessageElevules(3091);
    EXPECT_TRUE(running(309));
    answer(3091, 3);
    side_days(90);
    EXPECT_EQ(side_messages(3091), 2);
    const double before = money();
    answer(3091, 2);
    EXPECT_EQ(money(), before - 20000);
    EXPECT_FALSE(running(309));
    EXPECT_TRUE(running(404)); // the merchant's story
}

TEST_F(Fables, Fable310TheAgentServesAndTheMerchantGoesWithHim) {
    side_start(310);
    EXPECT_EQ(side_messages(3092), 1);
    answer(3092, 2);
    ASSERT_GE(OsszHanyKem[EN], 1);
    // Agents are numbered from 1, so 0 can stand for not found. The new agent is recognised by the
    // built-in name text.
    int slot = 0;
    for (int k = 1; k <= OsszHanyKem[EN]; ++k)
        if (std::string(Kemek[EN][k].sNev) == std::string(static_cast<const char*>(_s(5, 3092)))) slot = k;
    ASSERT_TRUE(slot);
    const KemTipus& s = Kemek[EN][slot];
    EXPECT_EQ(s.sStatusz, 1);
    EXPECT_EQ(s.sRang, 1);
    EXPECT_GE(s.sXP, 500);
    EXPECT_LE(s.sXP, 1000);
    EXPECT_TRUE(running(404));
    side_days(179);
    EXPECT_TRUE(running(310));
    // The service ends after 180 days: the agent is released, the merchant leaves with him.
    side_days(2);
    EXPECT_EQ(Kemek[EN][slot].sStatusz, 0);
    EXPECT_FALSE(running(310));
    EXPECT_FALSE(running(404));
}

TEST_F(Fables, Fable312BuyMarksThePlanetAndLaterAsksAgain) {
    side_start(312);
    EXPECT_EQ(side_param(3120, 1), "Planet 1");
    answer(3120, 3);
    // The answer given above postpones the offer, which returns after 70 days under message kind
    // 3121.
    side_days(70);
    EXPECT_EQ(side_messages(3121), 1);
    const double before = money();
    answer(3121, 2);
    EXPECT_EQ(money(), before - 2000);
    EXPECT_TRUE(BolygoInfoIs(1, 3120));
    EXPECT_FALSE(running(312));
}

TEST_F(Fables, Fable313MarksARichDepositAtOnce) {
    for (int campaign : {1, 3}) {
        SetUp();
        CampaignType = campaign;
        side_start(313);
        EXPECT_TRUE(BolygoInfoIs(1, 3130));
        EXPECT_EQ(side_messages(campaign == 3 ? 4130 : 3130), 1);
        EXPECT_FALSE(running(313));
        EXPECT_TRUE(HistoryVodor.isElem(313));
    }
}

TEST_F(Fables, Fable314TellsTheEndOnlyWhileThePlayerHoldsThePlanet) {
    for (bool held : {true, false}) {
        SetUp();
        side_start(314);
        EXPECT_EQ(st_bSearch(3140, 1), 1);
        // The story still ends on time when the planet is lost; only the closing message is
        // withheld.
        if (!held) Bolygok[1].pTulaj = 2;
        side_days(30);
        EXPECT_FALSE(running(314));
        EXPECT_EQ(side_messages(3141), held ? 1 : 0);
    }
}

TEST_F(Fables, Fable315SlowsResearchOnlyWithALaboratoryAndAResearch) {
    side_start(315);
    side_days(20);
    EXPECT_EQ(StoryAdat.ResearchBonus, 0);
    // The first 20 days pass with neither condition met and the bonus stays 0. Once both are set,
    // the check on day 30 applies -30, and 150 days later it is taken back.
    LaborSzint[EN][2] = 1;
    ResearchAktFejlesztett[EN] = 40;
    side_days(10);
    EXPECT_EQ(StoryAdat.ResearchBonus, -30);
    EXPECT_EQ(side_messages(3150), 1);
    side_days(150);
    EXPECT_EQ(StoryAdat.ResearchBonus, 0);
    EXPECT_EQ(side_messages(3151), 1);
    EXPECT_FALSE(running(315));
}

TEST_F(Fables, Fable312WithoutAPlanetOfThePlayerEndsBeforeItOffers) {
    Bolygok[1].pTulaj = 0;
    side_start(312);
    EXPECT_FALSE(running(312));
    EXPECT_EQ(side_messages(3120), 0);
}

TEST_F(Fables, ConvoyLossesWithoutThePlayerEndTheBountyAndTheHireOffer) {
    // 302: the convoy falls in a battle the player took no part in: no bounty.
    const int c = convoy(150, 100, 10040), raider = fleet_with_ships(10, 150, 100, {7});
    side_start(302);
    // Empire 10 wins and the player has no fleet in the list, so the loss ends the story without
    // the bounty message.
    side_battle_end({raider, c}, 10, {c});
    EXPECT_FALSE(running(302));
    EXPECT_EQ(side_messages(3022), 0);
    // 305: the convoy offered for hire is lost before the answer: the unseen offer is withdrawn.
    SetUp();
    const int hire = convoy(150, 100, 10041), raider2 = fleet_with_ships(10, 150, 100, {7});
    side_start(305);
    ASSERT_EQ(side_messages(3051), 1);
    side_battle_end({raider2, hire}, 10, {hire});
    EXPECT_FALSE(running(305));
    EXPECT_TRUE(HistoryVodor.isElem(305));
    EXPECT_EQ(side_messages(3051), 0);
}

} // namespace
