// The event stories of the third campaign in st_BRnd_include, driven through the real story check: started, days
// passing, the player's answers and the galaxy map's special events.
#include "sources_base/story/events_third.h"

#include "sources_base/story/story_data.h"
#include "sources_base/story/story_end.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_wormhole.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace testsupport;

// Runs stories 230 to 239 of the third campaign from their start to their end. A test starts a
// story with side_start, replies through answer, lets days pass with side_day or side_days, and
// then reads messages, story variables, fleets, planets and designs. HistoryVodor tells a story
// that is finished for good from one that ended unrecorded. The fixture sets ownership, population
// and planet counts directly, so a test that needs other conditions changes those globals before
// it starts the story.
class EventsThird : public testing::Test {
protected:
    // Several tests call this again between cases with no TearDown in between, so it has to set
    // every value the tests depend on.
    void SetUp() override {
        build_side_story_world();
        CampaignType = 3;
        // Planets 4 to 8; the player owns 1 and 4 to 7, each with 2000 people.
        HanyBolygo = HanyBolygo2 = 8;
        for (int p = 4; p <= 8; ++p) {
            std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Planet %d", p);
            Bolygok[p].px = float(100 + 40 * p), Bolygok[p].py = 250.0f;
            for (int e = 0; e <= 18; ++e) Bolygok[p].pFelderites[e] = 1;
            // Planets 4 to 7 go to the player and planet 8 stays unowned, free for a test to hand
            // to another empire.
            Bolygok[p].pTulaj = p <= 7 ? uint8_t(EN) : 0;
        }
        for (int p : {1, 4, 5, 6, 7}) Bolygok[p].pLakossag = 2000;
        // Writing pTulaj directly does not update this counter, so it is set by hand to match
        // planets 1 and 4 to 7. Stories 234 and 235 need at least 5.
        BirodalomHanyBolygo[EN] = 5;
        // The reward designs of story 235: ships 2350 to 2357, tanks 901 to 903.
        for (int id = 2350; id <= 2357; ++id)
            ParseDesignData((std::to_string(id) + " \"Reward " + std::to_string(id) + "\" II 0 5 17/2").c_str());
        for (int id = 901; id <= 903; ++id)
            ParseDesignData((std::to_string(id) + " \"Tank " + std::to_string(id) + "\" II 0 19 17/1").c_str());
    }
    void TearDown() override { Legacy_ResetAll(); }
    static bool running(int story) { return st_Story(story, 0); }
    static void answer(int kind, int part) { Story_MessageSelected(kind, part); }
    // The player's design slot of the story design id, 0 when none.
    static int design(int storyDesignId) {
        for (int d = 1; d <= OsszHanyTerv[EN]; ++d)
            if (Tervek[EN][d].tTipus >= 0 && Tervek[EN][d].tStorySzin == storyDesignId) return d;
        return 0;
    }
    static int ships(int fleet, int storyDesignId) {
        const int d = design(storyDesignId);
        int n = 0;
        // The test of d in the loop condition makes a missing design count as 0 instead of
        // matching ships whose hTerv is 0.
        for (int h = 1; d && h <= OsszHanyHajo; ++h) n += Hajok[h].hFlotta == fleet && Hajok[h].hTerv == d;
        return n;
    }
    static int tanks(int fleet, int storyDesignId) {
        const int d = design(storyDesignId);
        int n = 0;
        for (int k = 1; d && k <= OsszHanyTank; ++k)
            if (Tankok[k].kTulaj == fleet && Tankok[k].kTerv == d) n += Tankok[k].kDarab;
        return n;
    }
    // Returns the highest used index that belongs to the player, which is the newest fleet as long
    // as no lower slot was reused.
    static int newest_player_fleet() {
        for (int f = OsszHanyFlotta; f >= 1; --f)
            if (FlottaHasznalt(f) && Flottak[f].fTulaj == EN) return f;
        return 0;
    }
};

TEST_F(EventsThird, Story235RewardFleetByPeopleLost) {
    const struct {
        int lost, reply;
        // Plain ships use design 2350 + tier and better ones 2351 + tier, so tier 6 reaches 2357,
        // the last design SetUp parses. Plain and better together equal the tank count. Reply 3
        // has base 3 and reply 4 has base 6. In the top tier the rows add loss / 140000 rounded
        // down: 290000 adds 2 to give 8, and 1000000000 adds 7142 to give 7148.
        int tier, plain, better, tankDesign, tankCount;
    } cases[] = {
        {20000, 3, 2, 3, 0, 902, 3},    // base 3, prev 15, cur 30: x 0, y 3
        {0, 3, 0, 3, 0, 901, 3},        // nothing lost: tier 0
        {7000, 4, 0, 0, 6, 901, 6},     // exactly 7000 is not above the first threshold; x reaches the base
        {150000, 3, 6, 4, 0, 903, 4},   // above 140000: tier 6, cur 280, base 3 + 1
        {290000, 4, 6, 0, 8, 903, 8},   // base 6 + 2, x clamped to the base
        // A loss beyond any count of 32 bits times its base: x is the base, as the arithmetic gives it.
        {1000000000, 4, 6, 0, 7148, 903, 7148},
    };
    for (const auto& c : cases) {
        SetUp();
        side_start(235);
        ASSERT_EQ(side_messages(2350), 1);
        answer(2350, c.reply);
        // Set after the reply, because the reply stores its own count of the people lost in this
        // variable.
        st_vSet(2351, c.lost);
        side_days(50);
        EXPECT_FALSE(running(235)) << c.lost;
        EXPECT_EQ(side_messages(2351), 1) << c.lost;
        const int f = newest_player_fleet();
        ASSERT_TRUE(f) << c.lost;
        EXPECT_EQ(ships(f, 2350 + c.tier), c.plain) << c.lost;
        EXPECT_EQ(ships(f, 2351 + c.tier), c.better) << c.lost;
        EXPECT_EQ(tanks(f, c.tankDesign), c.tankCount) << c.lost;
        // The fleet heads for the player's planet it arrived beside.
        EXPECT_EQ(Flottak[f].fCelTipus, 1) << c.lost;
        // With fCelTipus 1, fCelX holds a planet's index and not a coordinate.
        EXPECT_EQ(Bolygok[int(Flottak[f].fCelX)].pTulaj, EN) << c.lost;
    }
}

TEST_F(EventsThird, Story235TakesPeopleAndCountsTheLoss) {
    Bolygok[2].pLakossag = 1020;
    side_start(235);
    EXPECT_EQ(side_param(2350, 1), "8500"); // 10000 people times 0.85, 0.75, 0.65
    EXPECT_EQ(side_param(2350, 3), "6500");
    // Reply 3 leaves 0.75 of each planet: 2000 becomes 1500, and five planets losing 500 each make
    // the 2500 below.
    answer(2350, 3);
    for (int p : {1, 4, 5, 6, 7}) EXPECT_EQ(Bolygok[p].pLakossag, 1500);
    EXPECT_EQ(Bolygok[2].pLakossag, 1020); // not the player's
    EXPECT_EQ(st_vGet(2351), 2500);
    EXPECT_TRUE(running(235));
    // Reply 2 ends the story with no reward.
    SetUp();
    side_start(235);
    answer(2350, 2);
    EXPECT_FALSE(running(235));
    EXPECT_TRUE(HistoryVodor.isElem(235));
    // Longer than the 50 days after which the other replies bring their reward, so a late message
    // would show up.
    side_days(60);
    EXPECT_EQ(side_messages(2351), 0);
}

// Crowded planets lose more people together than 32 bits hold: the loss is kept at the largest the story variable
// holds.
TEST_F(EventsThird, Story235CountsAHugeLossWithoutWrapping) {
    // Reply 4 takes 35 percent, about 700 million from each of five planets. The total of 3.5
    // billion is above INT32_MAX, 2147483647.
    for (int p : {1, 4, 5, 6, 7}) Bolygok[p].pLakossag = 2000000000;
    side_start(235);
    answer(2350, 4);
    EXPECT_EQ(st_vGet(2351), INT32_MAX);
    // Repeats the float arithmetic on purpose: floats of this size are 128 apart, so a result
    // worked out in double could differ.
    EXPECT_EQ(Bolygok[1].pLakossag, int32_t(float(2000000000) * 0.65f));
}

TEST_F(EventsThird, Stories234And235StayAwayFromSmallEmpiresAndExcludeEachOther) {
    const struct {
        int story, planets, finishedOther;
        // With 4 planets the story is neither offered nor recorded, so it may come again. With 5
        // planets but the other story finished, it is not offered yet goes into the history, which
        // closes it for good.
        bool offered, recorded;
    } cases[] = {
        {234, 4, 0, false, false},
        {235, 4, 0, false, false},
        {234, 5, 0, true, false},
        {234, 5, 235, false, true},
        {235, 5, 234, false, true},
    };
    for (const auto& c : cases) {
        SetUp();
        BirodalomHanyBolygo[EN] = c.planets;
        if (c.finishedOther) HistoryVodor.Add(c.finishedOther, 1);
        side_start(c.story);
        EXPECT_EQ(side_messages(c.story * 10), c.offered ? 1 : 0) << c.story << " " << c.planets;
        EXPECT_EQ(running(c.story), c.offered) << c.story;
        EXPECT_EQ(HistoryVodor.isElem(c.story), c.recorded) << c.story;
    }
}

TEST_F(EventsThird, Story234ReplyTwoDropsPopulationsWithoutReward) {
    side_start(234);
    answer(2340, 2);
    // Reply 2 leaves nine tenths, 2000 to 1800, and the 60 days after it must bring neither
    // closing message.
    for (int p : {1, 4, 5, 6, 7}) EXPECT_EQ(Bolygok[p].pLakossag, 1800);
    EXPECT_FALSE(running(234));
    side_days(60);
    EXPECT_EQ(side_messages(2341) + side_messages(2342), 0);
}

TEST_F(EventsThird, Story237ShowsEveryFleetForTwoHundredDays) {
    side_start(237);
    EXPECT_EQ(Story_Minden_Flotta_Latszik, 1);
    // Day 199 is still inside the period; the next single day is the 200th, which switches the
    // flag off and sends message 2371.
    side_days(199);
    EXPECT_EQ(Story_Minden_Flotta_Latszik, 1);
    side_day();
    EXPECT_EQ(Story_Minden_Flotta_Latszik, 0);
    EXPECT_EQ(side_messages(2371), 1);
    EXPECT_FALSE(running(237));
}

TEST_F(EventsThird, Story238RadarBoostWhenAccepted) {
    side_start(238);
    answer(2380, 2);
    EXPECT_EQ(StoryAdat.RadarBonus, 1);
    side_days(720);
    EXPECT_EQ(StoryAdat.RadarBonus, 0);
    EXPECT_EQ(side_messages(2381), 1);
    EXPECT_FALSE(running(238));
}

TEST_F(EventsThird, Story232RevealsOnlyUnownedPlanetsOfASmallEmpire) {
    // SetUp marks planets 4 to 8 as explored, so the marks are cleared first to make any reveal
    // visible.
    for (int p = 1; p <= 8; ++p) Bolygok[p].pFelderites[EN] = 0;
    for (int seed = 1; seed <= 5; ++seed) {
        RandomInit(seed);
        side_start(232);
        // Planet 2 is empire 2's; planet 8, the last, is never considered.
        EXPECT_EQ(Bolygok[2].pFelderites[EN], 0);
        EXPECT_EQ(Bolygok[8].pFelderites[EN], 0);
        for (int p : {1, 4, 5, 6, 7}) EXPECT_EQ(Bolygok[p].pFelderites[EN], 0);
        // Forgets the story so that it can start again with the next seed.
        HistoryVodor.Clear();
    }
}

TEST_F(EventsThird, Story239WithoutAKnownWormholeEndsUnrecorded) {
    side_start(239);
    EXPECT_FALSE(running(239));
    EXPECT_FALSE(HistoryVodor.isElem(239));
}

TEST_F(EventsThird, Story239SpecialBeforeTheOfferWasTakenStillOpensAWormhole) {
    const int w = AddWormhole(500, 10, 600, 10);
    // Both ends have to be discovered for the wormhole to count as known; without one the story
    // ends at once, as in the test before.
    Wormhole[w].felfedezve1 = Wormhole[w].felfedezve2 = 1;
    side_start(239);
    ASSERT_TRUE(running(239));
    const int f = fleet_with_ships(EN, 50, 60, {fixture::HARCOS});
    // Sent while message 2390 is still unanswered. The new wormhole opens where this fleet stands,
    // at 50, 60.
    Story_Special(17, f);
    EXPECT_FALSE(running(239));
    EXPECT_TRUE(HistoryVodor.isElem(239));
    EXPECT_EQ(side_messages(2392), 1);
    ASSERT_EQ(OsszHanyWormhole, 2);
    const WormholeTipus& h = Wormhole[2];
    EXPECT_EQ(int(h.x1), 50);
    EXPECT_EQ(int(h.y1), 60);
    // The far end lies 18 to 29 from the planet bound to message 2390, so the distance is measured
    // from there.
    const int p = st_bSearch(2390, 1);
    const double r = std::hypot(h.x2 - Bolygok[p].px, h.y2 - Bolygok[p].py);
    EXPECT_GE(r, 18.0);
    EXPECT_LE(r, 29.0);
    EXPECT_TRUE(h.felfedezve1 && h.felfedezve2);
    EXPECT_NE(Flottak[h.flotta1].fFlags & fMindigLathato, 0);
}

TEST_F(EventsThird, Story230StrikesOnceEveryThreeDaysButNotAtAVirusPlanet) {
    side_start(230);
    const int target = st_vGet(2302);
    ASSERT_TRUE(target >= 2 && target <= 8) << target;
    answer(2300, 2);
    // Variable 2301 holds the slot of the usable prototype, story design 2300, while story design
    // 2301 is its spent form. The shared number does not mean they are the same design.
    const int a = st_vGet(2301), b = design(2301);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(design(2300), a);
    EXPECT_EQ(Tervek[EN][a].tLathato, 1);
    EXPECT_EQ(Tervek[EN][b].tLathato, 0); // the spent design is not offered
    Bolygok[8].pTulaj = uint8_t(target);
    Bolygok[8].pLakossag = 1000;
    // A running virus timer keeps the planet from being struck: the three days below leave its
    // 1000 people untouched and send no message.
    Bolygok[8].pVirusIdo = 5;
    const int f = fleet_with_ships(EN, Bolygok[8].px + 5, Bolygok[8].py, {a, a, a, a});
    FlottaMozgat(f, 1, 1, 8.0f, 0);
    side_days(3);
    EXPECT_EQ(Bolygok[8].pLakossag, 1000);
    EXPECT_EQ(side_messages(2302), 0);
    Bolygok[8].pVirusIdo = 0;
    // The strikes come three days apart, and each turns one ship from design 2300 into design
    // 2301.
    for (int strike = 1; strike <= 3; ++strike) {
        side_days(3);
        EXPECT_EQ(st_vGet(2309), strike);
        EXPECT_EQ(side_messages(2302), strike);
        EXPECT_EQ(ships(f, 2301), strike); // one ship spent a strike
    }
    // Each strike halves the population: 1000, 500, 250, 125.
    EXPECT_EQ(Bolygok[8].pLakossag, 125);
    EXPECT_TRUE(running(230));
    // One day after the third strike the programme closes: the last prototype is spent and the design goes.
    side_day();
    EXPECT_FALSE(running(230));
    EXPECT_EQ(side_messages(2301), 1);
    EXPECT_EQ(design(2300), 0);
    EXPECT_EQ(ships(f, 2301), 4);
    // Story 2301 removes the spent design once no ship of it is left.
    side_days(10);
    // The fleet still holds four spent ships, so ten days are not enough to remove the design;
    // that happens only after the fleet is deleted.
    EXPECT_TRUE(running(2301));
    FlottaDelete(f);
    side_days(10);
    EXPECT_FALSE(running(2301));
    EXPECT_EQ(design(2301), 0);
}

TEST_F(EventsThird, Story230WithoutAStrikeClosesWith2304) {
    side_start(230);
    answer(2300, 2);
    // Three years of 360 days without a strike. The story then closes with message 2304 instead of
    // 2301.
    side_days(1080);
    EXPECT_FALSE(running(230));
    EXPECT_EQ(side_messages(2304), 1);
    EXPECT_EQ(side_messages(2301), 0);
}

// Narrows the world so that story 231 has a single possible target, empire 2, whose planet 2 gets
// bound to message 2310. The base SetUp has to run first, because it rebuilds the world and would
// overwrite these settings.
class EventsThird231 : public EventsThird {
protected:
    void SetUp() override {
        EventsThird::SetUp();
        // Empire 2 is the only one left beside the player, and the player knows it.
        for (int e = 3; e <= 10; ++e) BirodalomEl[e] = 0;
        BirodalomIsmeri[EN][2] = 1;
    }
};

TEST_F(EventsThird231, AnUnknownEmpireEndsWithoutHistory) {
    BirodalomIsmeri[EN][2] = 0;
    side_start(231);
    EXPECT_FALSE(running(231));
    EXPECT_FALSE(HistoryVodor.isElem(231));
}

TEST_F(EventsThird231, ThePrototypeBreaksThePlanet) {
    side_start(231);
    ASSERT_EQ(st_bSearch(2310, 1), 2);
    EXPECT_EQ(side_param(2310, 1), "Planet 2");
    answer(2310, 3);
    // Variable 2310 holds the slot of the prototype design, which fleet_with_ships needs to build
    // the ship.
    const int c = st_vGet(2310);
    ASSERT_EQ(design(2310), c);
    // Placed right beside the target planet, so the prototype works on the next day and the fleet
    // is used up with it.
    const int f = fleet_with_ships(EN, 305, 100, {c});
    side_day();
    EXPECT_FALSE(running(231));
    EXPECT_EQ(side_messages(2312), 1);
    EXPECT_FALSE(FlottaHasznalt(f));
    EXPECT_EQ(design(2310), 0);
    // Story 2311 carries out the destruction: within three days it has ended, the planet has no
    // owner and its exploration mark is negative, unlike the 1 that SetUp writes for an explored
    // planet.
    side_days(3);
    EXPECT_FALSE(running(2311));
    EXPECT_EQ(Bolygok[2].pTulaj, 0);
    EXPECT_LT(Bolygok[2].pFelderites[EN], 0);
}

TEST_F(EventsThird231, AConqueredTargetEndsTheStoryAndTakesThePrototypes) {
    side_start(231);
    answer(2310, 3);
    const int c = st_vGet(2310);
    // Far enough from planet 2 that a day passes without effect, so the end of the story below
    // comes from the change of owner alone.
    const int f = fleet_with_ships(EN, 100, 100, {c});
    side_day();
    EXPECT_TRUE(running(231));
    Bolygok[2].pTulaj = uint8_t(EN);
    side_day();
    EXPECT_FALSE(running(231));
    EXPECT_EQ(design(2310), 0);
    EXPECT_FALSE(FlottaHasznalt(f));
    EXPECT_EQ(side_messages(2312), 0);
}

TEST_F(EventsThird, Story236DisablesPartFourOnceThePlanetChangedHands) {
    // Only the counter is raised, with no planets added; the planet bound by the story is still
    // one the player really owns.
    BirodalomHanyBolygo[EN] = 10;
    side_start(236);
    ASSERT_TRUE(running(236));
    const int p = st_bSearch(2360, 1);
    ASSERT_EQ(Bolygok[p].pTulaj, EN);
    // Empties the list, so the count shows only what this check adds: nothing while the player
    // owns the planet, and part 4 once empire 2 does.
    MaxTiltasok = 0;
    Story_LetiltasCheck(2360, 1);
    EXPECT_EQ(MaxTiltasok, 0);
    Bolygok[p].pTulaj = 2;
    Story_LetiltasCheck(2360, 1);
    ASSERT_EQ(MaxTiltasok, 1);
    EXPECT_EQ(Tiltolista[0], 4);
}

TEST_F(EventsThird, Story233DrivesTheThreeBestPlanetsForThreeYears) {
    // Indexed by planet number; entries 0, 2 and 3 are not used. The three largest are 50, 40 and
    // 30 on planets 1, 5 and 6, leaving out 4 and 7.
    const int capacity[] = {0, 50, 0, 0, 10, 40, 30, 20};
    for (int p : {1, 4, 5, 6, 7}) Bolygok[p].pTermelesKapacitas0 = capacity[p];
    side_start(233);
    ASSERT_EQ(side_messages(2330), 1);
    // Compared as a set, so the order in which the three planets are bound does not matter.
    const std::set<int> bound = {st_bSearch(2330, 1), st_bSearch(2331, 1), st_bSearch(2332, 1)};
    EXPECT_EQ(bound, (std::set<int>{1, 5, 6}));
    answer(2330, 2);
    for (int p : {1, 5, 6}) EXPECT_TRUE(BolygoInfoIs(p, 2331)) << p;
    for (int p : {4, 7}) EXPECT_FALSE(BolygoInfoIs(p, 2331)) << p;
    side_days(1080);
    EXPECT_FALSE(running(233));
    EXPECT_EQ(side_messages(2331), 1);
    for (int p : {1, 5, 6}) EXPECT_FALSE(BolygoInfoIs(p, 2331)) << p;
    // Two planets or fewer: no offer, and the story may come again.
    SetUp();
    // Only the counter drops to two, which is enough to hold the offer back even though the player
    // still owns five planets here.
    BirodalomHanyBolygo[EN] = 2;
    side_start(233);
    EXPECT_FALSE(running(233));
    EXPECT_FALSE(HistoryVodor.isElem(233));
}

} // namespace
