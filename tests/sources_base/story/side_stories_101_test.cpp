// The random side stories 101 to 124, driven through the real story check as the game drives them: started, days
// passing, the player's answers, arrivals and battles reported through the engine's hooks.
#include "sources_base/story/side_stories.h"

#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/side_story_world.h"
#include "tests/support/story_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace testsupport;

// Drives the random side stories through the story engine's public hooks and checks the global
// game tables they change: fleets, messages, money, relations and history. A test starts a story
// with side_start, lets days pass or reports an answer, an arrival or a battle, and then reads
// those tables. All of that state is global, so SetUp builds a new world and TearDown resets it. A
// test that walks through several cases calls the builder again itself, or one case would inherit
// the running stories and messages of the last.
class SideStories101 : public testing::Test {
protected:
    void SetUp() override { build_side_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running(int story) { return st_Story(story, 0); }
    static int fleet(int id) { return st_fSearch(id); }
    // Fleet number 0 stands for no fleet, which is what the search by id returns when nothing
    // carries that id, so it counts as no ships instead of reading entry 0.
    static int ships(int f) { return f ? Flottak[f].fHanyHajo : 0; }
    // Every empire at peace with the player but the given ones.
    static void at_war_only_with(std::initializer_list<int> enemies) {
        // Both directions of the relation table are written, because a one-sided change would
        // leave the two empires disagreeing about their state. Relations among the other empires
        // stay as the world builder made them.
        for (int e = 1; e <= 18; ++e) Viszony[EN][e].vSzovetsegiAllapot = Viszony[e][EN].vSzovetsegiAllapot = 3;
        for (int e : enemies) Viszony[EN][e].vSzovetsegiAllapot = Viszony[e][EN].vSzovetsegiAllapot = 1;
    }
};

TEST_F(SideStories101, ConvoysStayAwayFromEmpiresOfFifteenPlanetsWithoutAWord) {
    // The limit is tested on both sides: with 14 planets the convoy story runs, with 15 it does
    // not.
    const struct {
        int story, message, planets;
        bool runs;
    } cases[] = {{101, 1011, 14, true}, {101, 1011, 15, false}, {102, 1021, 14, true}, {102, 1021, 15, false}};
    for (const auto& c : cases) {
        build_side_story_world();
        BirodalomHanyBolygo[EN] = c.planets;
        side_start(c.story);
        EXPECT_EQ(running(c.story), c.runs) << c.story << " " << c.planets;
        EXPECT_EQ(side_messages(c.message), c.runs ? 1 : 0) << c.story;
        // The total is checked beside the story's own message, so that a refused start may not
        // send some other message either.
        EXPECT_EQ(UzenetekSzama, c.runs ? 1 : 0) << c.story;
        // A story kept away by the planet limit still gets its history entry, unlike stories 116
        // and 131, which leave none when their conditions are not met.
        EXPECT_EQ(HistoryVodor.isElem(c.story), !c.runs) << c.story;
    }
}

TEST_F(SideStories101, Story101TheTraderPaysTheEscortAtTheFarPlanet) {
    const double money = Money[EN];
    side_start(101);
    // A message parameter holds 19 characters, so the expected empire name is cut to the same
    // length before comparing.
    EXPECT_EQ(side_param(1011, 1), std::string(Birodalom_Nev[EN]).substr(0, 19));
    EXPECT_EQ(side_param(1011, 2), "Planet 1");
    Story_MessageSelected(1011, 2);
    // The trader comes on the 60th day after the offer is accepted; stopping at 59 first proves
    // that it does not come early.
    side_days(59);
    EXPECT_EQ(fleet(1011), 0);
    side_day();
    const int trader = fleet(1011);
    ASSERT_GT(trader, 0);
    EXPECT_EQ(Flottak[trader].fTulaj, 9);
    EXPECT_TRUE(Flottak[trader].fFlags & fBarat);
    EXPECT_EQ(int(Flottak[trader].fCelX), 1); // to the player's planet
    side_arrive(1011);
    EXPECT_EQ(side_messages(1019), 1);
    EXPECT_EQ(int(Flottak[trader].fCelX), st_bSearch(1012, 1));
    EXPECT_TRUE(Flottak[trader].fFlags & fMindigLathato);
    // The raid comes 15 days later, from the far planet, after the trader.
    side_days(15);
    const int raiders = fleet(1012);
    ASSERT_GT(raiders, 0);
    EXPECT_EQ(Flottak[raiders].fTulaj, 10);
    EXPECT_EQ(Flottak[raiders].fMozgasTipus, 2);
    // The field fCelX holds an index here, not a coordinate: with movement type 2 it is the number
    // of the fleet being chased, while for the trader above it was the number of a planet.
    EXPECT_EQ(int(Flottak[raiders].fCelX), trader);
    // The player's fleet beside the trader joins the battle on its side.
    const int escort = fleet_with_ships(EN, Flottak[trader].fx + 3, Flottak[trader].fy, {fixture::HARCOS});
    // This second fleet stands 10 away from the trader, against 3 for the escort, and must stay
    // out. The battle therefore has three fleets: raiders, trader and escort, the last in slot 3
    // as the list counts from 1.
    const int far = fleet_with_ships(EN, Flottak[trader].fx + 10, Flottak[trader].fy, {fixture::HARCOS});
    side_battle_start(raiders, trader);
    EXPECT_EQ(SpWarHanyFlotta, 3);
    EXPECT_EQ(spFlottak[3].flotta, escort);
    EXPECT_NE(spFlottak[3].flotta, far);
    EXPECT_EQ(StoryUrharcViszony[9], 1);
    EXPECT_EQ(StoryAdat.NoComputerRetreat, 1);
    // The raiders are beaten: the trader flies on and reaches the far planet with its ships.
    side_battle_end({trader, escort, raiders}, EN, {raiders});
    HajoNew(trader, 3);
    side_arrive(1011);
    EXPECT_EQ(side_messages(1012), 1);
    EXPECT_EQ(Money[EN], money + 10000);
    EXPECT_FALSE(running(101));
    EXPECT_TRUE(HistoryVodor.isElem(101));
    // Released: an ordinary trader with a trader id, flying to a planet of the player.
    EXPECT_EQ(Flottak[trader].fAzonosito, 10101);
    EXPECT_FALSE(Flottak[trader].fFlags & (fBarat | fMindigLathato | fVillogas));
    EXPECT_EQ(Flottak[trader].fMozgasTipus, 1);
}

TEST_F(SideStories101, Story101RefusedOrUnansweredEnds) {
    // Refusing with answer 3 and letting the offer run out must have the same result: the story is
    // over and VegzesVodor is left empty.
    for (bool expire : {false, true}) {
        build_side_story_world();
        side_start(101);
        if (expire)
            Story_MessageElevules(1011);
        else
            Story_MessageSelected(1011, 3);
        EXPECT_FALSE(running(101)) << expire;
        EXPECT_EQ(VegzesVodor.count, 0);
    }
}

// Tries seeds until both outcomes of the draw have been seen, 39 at the most. The final check on
// both flags keeps the test from passing when only one branch was ever reached.
TEST_F(SideStories101, Story102DrawsTheRaidOnceOnTheTradersArrival) {
    bool raided = false, spared = false;
    for (uint32_t seed = 1; seed < 40 && !(raided && spared); ++seed) {
        build_side_story_world();
        side_start(102);
        Story_MessageSelected(1021, 2);
        side_days(60);
        const int trader = fleet(1021);
        ASSERT_GT(trader, 0);
        RandSeed[5] = seed * 7919u;
        const uint32_t before = RandSeed[5];
        // Foretells the story's decision by making the same draw from stream 5: a number from 1 to
        // 100 below 60 means a raid, so 59 brings one and 60 does not. The state after this single
        // draw is kept and the seed put back, so the arrival draws the same number and must leave
        // the stream exactly there. A change to the story's range or limit has to be made here
        // too.
        const bool raid = rndlog(5, 1, 100, __FILE__, __LINE__) < 60;
        const uint32_t once = RandSeed[5];
        RandSeed[5] = before;
        side_arrive(1021);
        EXPECT_EQ(RandSeed[5], once); // exactly one draw
        EXPECT_EQ(side_messages(1029), 1);
        // The decision shows at once as a running counter 1021; the raiders themselves appear only
        // within the next four days.
        EXPECT_EQ(st_szIsNowGoing(1021), raid);
        side_days(4);
        const int raiders = fleet(1022);
        EXPECT_EQ(raiders != 0, raid);
        if (raid) {
            raided = true;
            EXPECT_EQ(ships(raiders), 20);
            EXPECT_EQ(int(Flottak[raiders].fCelX), trader);
        } else {
            spared = true;
            const double money = Money[EN];
            // Without a raid the second arrival completes the journey: the player is paid, the
            // trader's fleet is removed and the story ends.
            side_arrive(1021);
            EXPECT_EQ(side_messages(1022), 1);
            EXPECT_EQ(Money[EN], money + 10000);
            EXPECT_EQ(fleet(1021), 0);
            EXPECT_FALSE(running(102));
        }
    }
    EXPECT_TRUE(raided && spared);
}

TEST_F(SideStories101, Story102LostTraderCostsRelationsAndExpiryEndsOnce) {
    side_start(102);
    Story_MessageSelected(1021, 2);
    side_days(60);
    const int trader = fleet(1021);
    side_arrive(1021);
    // Restarting the raid counter with no days left brings the raiders on the next day whatever
    // the arrival drew, so this test does not depend on the seed.
    st_szStart(1021, 0);
    side_day();
    const int raiders = fleet(1022);
    ASSERT_GT(raiders, 0);
    side_battle_end({raiders, trader}, 10, {trader});
    EXPECT_EQ(side_messages(1026), 1);
    EXPECT_TRUE(Flottak[raiders].fAllapot & fEltunes);
    EXPECT_FALSE(running(102));
    // An expired offer ends the story by two reactions, with one finish signal.
    build_side_story_world();
    // Story 15 is given a listener that writes the signals it receives into the trace. The trace
    // is cleared after story 102 has started, so what is counted below comes from the expiry
    // alone.
    install_block(ST_FAMILY_BEGIN, toy::listener);
    StartStory(15, true);
    side_start(102);
    story_trace().clear();
    const int16_t before = Viszony[9][EN].vStoryViszony;
    Story_MessageElevules(1021);
    EXPECT_FALSE(running(102));
    EXPECT_EQ(std::count(story_trace().begin(), story_trace().end(), "15:finish 102"), 1);
    EXPECT_LT(Viszony[9][EN].vStoryViszony, before);
}

TEST_F(SideStories101, Story108ACatchFarFromThePlayerStopsBothUntilTheRaidersResume) {
    // The offsets are measured from the raiders and show that the reach is a circle, not a square.
    // A fleet at (7, 0) is 7 away and attacks; one at (5, 5) is nearer on each axis but about 7.07
    // away, and does not.
    const struct {
        float dx, dy;
        bool attacks;
    } cases[] = {{7, 0, true}, {5, 5, false}, {100, 0, false}};
    for (const auto& c : cases) {
        build_side_story_world();
        side_start(108);
        const int trader = fleet(1081), raiders = fleet(1082);
        ASSERT_GT(trader, 0);
        ASSERT_GT(raiders, 0);
        EXPECT_EQ(ships(trader), 3);
        EXPECT_EQ(ships(raiders), 10);
        EXPECT_TRUE(st_lIsTrue(1081));
        EXPECT_EQ(side_messages(1081), 1);
        const int player = fleet_with_ships(EN, Flottak[raiders].fx + c.dx, Flottak[raiders].fy + c.dy, {1});
        // The raiders' attack on the trader is a catch, not a battle.
        side_battle_start(raiders, trader);
        // The engine is told to block the battle, and the arrival check that follows carries out
        // the catch: switch 1081 goes false and both fleets stop. The check has to come after the
        // battle start, as it does here.
        EXPECT_EQ(Story_SpWarTiltas, 1);
        Story_FleetArrivedCheck();
        EXPECT_TRUE(st_lIsFalse(1081));
        EXPECT_EQ(Flottak[trader].fMozgasTipus, 0);
        EXPECT_EQ(Flottak[raiders].fMozgasTipus, 0);
        EXPECT_EQ(Flottak[player].fMozgasTipus == 2 && int(Flottak[player].fCelX) == raiders, c.attacks) << c.dx;
        // The raiders stand still for 34 days and take up the chase on the 35th. Before the catch
        // the order to move was renewed daily, so an unchanged movement type also proves that the
        // renewal has ceased.
        side_days(34);
        EXPECT_EQ(Flottak[raiders].fMozgasTipus, 0); // no daily renewal once caught
        side_day();
        EXPECT_EQ(Flottak[raiders].fMozgasTipus, 2);
        EXPECT_EQ(int(Flottak[raiders].fCelX), trader);
        EXPECT_TRUE(running(108));
    }
}

TEST_F(SideStories101, Story108RescueIsRewardedAndTheTraderReleased) {
    side_start(108);
    const int trader = fleet(1081), raiders = fleet(1082);
    const int player = fleet_with_ships(EN, Flottak[trader].fx, Flottak[trader].fy, {1});
    const double money = Money[EN];
    const uint32_t seed = RandSeed[5];
    // Works out the reward in advance with the draw the story will make, then rewinds the seed so
    // that the story gets the same number. A draw of 7 at level 2 gives 7 + 4 * 2 = 15, shown as
    // 15 in the message and paid as 15000.
    const int n = rndlog(5, 0, 10, __FILE__, __LINE__) + 4 * GetRndStoryLevel();
    RandSeed[5] = seed;
    side_battle_end({raiders, trader, player}, EN);
    EXPECT_EQ(side_messages(1082), 1);
    EXPECT_EQ(side_param(1082, 1), std::to_string(n));
    EXPECT_EQ(Money[EN], money + n * 1000.0);
    EXPECT_FALSE(running(108));
    EXPECT_GT(Flottak[trader].fAzonosito, 10100);
    EXPECT_FALSE(Flottak[trader].fFlags & fVillogas);
}

TEST_F(SideStories101, Story116WithoutAnEnemyButEmpire5EndsWithoutHistory) {
    // Empire 5 is the only enemy and does not qualify as the one offering peace, so the story ends
    // at its start. Leaving no history entry is part of the rule checked here.
    at_war_only_with({5});
    side_start(116);
    EXPECT_FALSE(running(116));
    EXPECT_FALSE(HistoryVodor.isElem(116));
    EXPECT_EQ(UzenetekSzama, 0);
    // A ceasefire keeps the offer away too.
    build_side_story_world();
    at_war_only_with({3});
    Viszony[EN][3].vSzovetsegiAllapot = 2;
    side_start(116);
    EXPECT_FALSE(running(116));
    EXPECT_FALSE(HistoryVodor.isElem(116));
    // An enemy offers peace; accepting makes the two neutral.
    build_side_story_world();
    at_war_only_with({3});
    side_start(116);
    ASSERT_TRUE(running(116));
    // Variable 1161 keeps the number of the empire that makes the offer; with a single enemy it
    // can only be 3.
    EXPECT_EQ(st_vGet(1161), 3);
    EXPECT_EQ(side_param(1161, 2), std::string(Birodalom_Nev[3]).substr(0, 19));
    Story_MessageSelected(1161, 2);
    EXPECT_FALSE(st_HaborubanAllE(EN, 3));
    EXPECT_FALSE(running(116));
    EXPECT_TRUE(HistoryVodor.isElem(116));
}

TEST_F(SideStories101, Story116And117WithdrawTheirOfferWhenTheWorldMovesOn) {
    at_war_only_with({3});
    side_start(116);
    // Peace is made behind the story's back. The next daily check must notice that the offer has
    // lost its point, take the message away and end the story.
    Viszony[EN][3].vSzovetsegiAllapot = 3;
    side_day();
    EXPECT_EQ(side_messages(1161), 0);
    EXPECT_FALSE(running(116));
    build_side_story_world();
    at_war_only_with({});
    // Story 117 picks its partner among empires the player knows, so contact is set up by hand.
    // The partner is drawn, which is why the test reads it from variable 1171 instead of expecting
    // a fixed number.
    for (int e = 2; e <= 8; ++e) BirodalomIsmeri[EN][e] = 1;
    side_start(117);
    const int r = st_vGet(1171);
    ASSERT_TRUE(running(117));
    Story_MessageSelected(1171, 2);
    // The agreement is bit 0 of vTradeAgreement and has to be set in both directions of the table.
    EXPECT_TRUE(Viszony[EN][r].vTradeAgreement & 1);
    EXPECT_TRUE(Viszony[r][EN].vTradeAgreement & 1);
    EXPECT_FALSE(running(117));
    // An empire the player does not know makes no offer.
    build_side_story_world();
    at_war_only_with({});
    side_start(117);
    EXPECT_FALSE(running(117));
    EXPECT_EQ(UzenetekSzama, 0);
}

TEST_F(SideStories101, Story118CountsVictoriesOverTradersAndCelebratesTheFifth) {
    side_start(118);
    const int player = fleet_with_ships(EN, 50, 50, {1});
    const int trader = FlottaNew("T", 9, 10150, 55, 50, 0);
    const int other = FlottaNew("O", 9, 0, 55, 50, 0);
    // A victory counts only if the player wins and the beaten fleet carries a trader id such as
    // 10150; id 0 does not count although the owner is the same. Over these six battles the
    // counter reads 1, 1, 1, 2, 3, 4. No fleet is listed as lost, so the same two can meet again
    // and again.
    const struct {
        int fleet, winner;
        bool counts;
    } battles[] = {{trader, EN, true}, {other, EN, false}, {trader, 9, false}, {trader, EN, true},
                   {trader, EN, true}, {trader, EN, true}};
    int counted = 0;
    for (const auto& b : battles) {
        side_battle_end({player, b.fleet}, b.winner);
        counted += b.counts;
        EXPECT_EQ(st_vGet(1181), counted);
        EXPECT_EQ(side_messages(1191), 0);
    }
    side_battle_end({player, trader}, EN);
    EXPECT_EQ(st_vGet(1181), 5);
    EXPECT_EQ(side_messages(1191), 1);
    // Later victories go back to the chance of loot; the story never ends.
    for (int k = 0; k < 12; ++k) side_battle_end({player, trader}, EN);
    EXPECT_EQ(side_messages(1191), 1);
    EXPECT_GT(side_messages(1181), 0);
    EXPECT_TRUE(running(118));
    // The trader that story 302 keeps is not counted.
    StartStory(302, true);
    // Variable 3021 of story 302 is set to this trader's id, which takes the trader out of the
    // count.
    st_vSet(3021, 10150);
    side_battle_end({player, trader}, EN);
    EXPECT_EQ(st_vGet(1181), 17);
}

TEST_F(SideStories101, Story124WithTheWholeRayInsideTheRadarEndsWithoutRaiders) {
    at_war_only_with({3});
    const int watcher = fleet_with_ships(EN, 100, 100, {1});
    // A radar this large covers every place where the raiders could be put. The war with empire 3
    // meets the story's other condition, so the radar alone is the reason for the early end, and
    // this end does enter the history.
    Flottak[watcher].fRadar = 100000;
    side_start(124);
    EXPECT_FALSE(running(124));
    EXPECT_TRUE(HistoryVodor.isElem(124));
    EXPECT_EQ(fleet(1241), 0);
    EXPECT_EQ(side_messages(1241), 0);
}

TEST_F(SideStories101, Story124RaidersHuntThePlayerOnceSeen) {
    at_war_only_with({});
    side_start(124);
    EXPECT_FALSE(running(124));
    EXPECT_FALSE(HistoryVodor.isElem(124)); // no enemy: drawn again later
    build_side_story_world();
    at_war_only_with({3});
    // Empire 3 needs a planet of its own, because the trader is sent to one when it is released
    // further down.
    Bolygok[3].pTulaj = 3;
    side_start(124);
    ASSERT_TRUE(running(124));
    const int trader = fleet(1242), raiders = fleet(1241);
    ASSERT_GT(raiders, 0);
    EXPECT_FALSE(st_IsInRR(int(Flottak[raiders].fx), int(Flottak[raiders].fy), 3));
    EXPECT_EQ(ships(raiders), 8);
    EXPECT_TRUE(Flottak[trader].fFlags & fKellSzolniFelfedezeskor);
    // The player's fleet is made only after the story has placed its raiders, so its radar has no
    // say in where they start.
    const int player = fleet_with_ships(EN, 100, 100, {1});
    Story_ArrivedToRadarRangeFleet(raiders);
    EXPECT_EQ(side_messages(1243), 1);
    EXPECT_EQ(side_param(1243, 1), std::string(Birodalom_Nev[3]).substr(0, 19));
    EXPECT_EQ(Flottak[raiders].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[raiders].fCelX), player);
    EXPECT_FALSE(Flottak[trader].fFlags & fKellSzolniFelfedezeskor); // not this one: the trader's flag goes
    EXPECT_GT(Flottak[trader].fAzonosito, 10100);                    // released towards empire 3
    EXPECT_EQ(Flottak[trader].fCelTipus, 1);
    EXPECT_EQ(Bolygok[int(Flottak[trader].fCelX)].pTulaj, 3);
    // The raiders gone, the next day ends the story.
    FlottaDelete(raiders);
    // The end is noticed by the daily check and not by the deletion itself, so a day has to pass.
    side_day();
    EXPECT_FALSE(running(124));
}

// --- 127 to 133 ----------------------------------------------------------------------------------------------------

TEST_F(SideStories101, Story127CallsItsSpiesBackAndRewardsALoneExperiencedOne) {
    // The result depends on how many spies are on the mission and on their rank. With none there
    // is no report; a lone spy of rank 1 ends with status 0; a lone one of rank 2 comes back with
    // the reward; two come back without it, even at rank 3.
    const struct {
        int spies, rank, message;
        int16_t status; // of the first spy afterwards
    } cases[] = {{0, 3, 0, 3}, {1, 1, 1273, 0}, {1, 2, 1272, 1}, {2, 3, 1274, 1}};
    for (const auto& c : cases) {
        build_side_story_world();
        // Invention 40 is developed before the story starts and 41 only afterwards, by the empire
        // the story chose. A successful spy must reveal 41 and leave 40 unknown, which the last
        // two checks of the loop tell apart.
        develop(4, 40);
        side_start(127);
        const int r = st_vGet(1271);
        ASSERT_GE(r, 2);
        develop(r, 41);
        // The spy mission becomes available when the message is looked at, so this call has to
        // come before the spies are put on it.
        Story_MessageMegnezes(1271);
        EXPECT_EQ(st_IsKemKuldetesEnabled(1271) != 0, true);
        // Spies on the story's mission (slot 2 of the story missions: mission 16); one elsewhere stays out.
        Kemek[EN][5].sStatusz = 3;
        Kemek[EN][5].sKuldetes = 3;
        for (int k = 1; k <= c.spies; ++k) {
            Kemek[EN][k] = {};
            Kemek[EN][k].sStatusz = 3;
            Kemek[EN][k].sKuldetes = 16;
            Kemek[EN][k].sRang = uint8_t(c.rank);
            Kemek[EN][k].sFaj = 2;
        }
        side_days(60);
        EXPECT_FALSE(running(127)) << c.spies << " " << c.rank;
        // The opening message is always there; a report adds one, and without spies the total
        // stays at 1.
        EXPECT_EQ(UzenetekSzama, c.message ? 2 : 1) << c.spies << " " << c.rank;
        if (c.message) {
            EXPECT_EQ(side_messages(c.message), 1);
        }
        if (c.spies) {
            EXPECT_EQ(Kemek[EN][1].sStatusz, c.status);
        }
        EXPECT_EQ(Kemek[EN][5].sStatusz, 3);
        EXPECT_EQ(st_IsKemKuldetesEnabled(1271), 0);
        const bool rewarded = c.message == 1272;
        EXPECT_EQ(Kemek[EN][1].sXP >= 800, rewarded);
        EXPECT_EQ(BirodalomIsmeri[EN][r] != 0, rewarded);
        EXPECT_EQ(Talalmanyok[41].rKemkedeshezIsmeri[EN][r] != 0, rewarded);
        EXPECT_EQ(Talalmanyok[40].rKemkedeshezIsmeri[EN][r], 0);
    }
}

TEST_F(SideStories101, Story128OffersAgainNinetyDaysAfterAnswerFour) {
    side_researchable();
    side_start(128);
    const int invention = st_vGet(1281);
    ASSERT_GE(invention, 30);
    side_days(2);
    ASSERT_EQ(side_messages(1281), 1);
    EXPECT_EQ(side_param(1281, 1), std::string(Bolygok[st_bSearch(1281, 1)].pNev));
    // The coordinates: the site's x and y 300 off, with two decimals.
    const double x = std::stod(side_param(1281, 2));
    EXPECT_GE(x, Bolygok[st_bSearch(1281, 1)].px + 300);
    EXPECT_LT(x, Bolygok[st_bSearch(1281, 1)].px + 301);
    Story_MessageSelected(1281, 4);
    side_days(89);
    EXPECT_EQ(side_messages(1281), 1);
    side_day();
    EXPECT_EQ(side_messages(1281), 2);
    // Developed meanwhile: no third offer, the story ends.
    Story_MessageSelected(1281, 4);
    // State 5 marks the invention as developed by the player. The renewed offer is checked against
    // it when the 90 days are over, so the story ends instead of asking a third time.
    Talalmanyok[invention].rProjectAllapot[EN] = 5;
    side_days(90);
    EXPECT_EQ(side_messages(1281), 2);
    EXPECT_FALSE(running(128));
}

TEST_F(SideStories101, Story128TheFirstFleetAtTheSiteSearchesEvenUnpaid) {
    side_researchable();
    side_start(128);
    side_days(2);
    const int site = st_bSearch(1281, 1);
    side_player_visit(site);
    EXPECT_EQ(side_messages(1286), 1);
    side_player_visit(site);
    EXPECT_EQ(side_messages(1286), 1); // later arrivals do nothing
    side_days(20);
    // The outcome is drawn, so the sum demands exactly one of the two messages without foretelling
    // which. Only 1282 leads on to a second stage, which after 15 more days must again give
    // exactly one result.
    EXPECT_EQ(side_messages(1282) + side_messages(1283), 1);
    if (side_messages(1282)) {
        side_days(15);
        EXPECT_EQ(side_messages(1284) + side_messages(1285), 1);
    }
    EXPECT_FALSE(running(128));
}

TEST_F(SideStories101, Story132SellsTheCoordinatesAndReportsTheFreePlanetInRange) {
    st_bAddNewAzonosito(3, 11001);
    // A value of -1 hides the planet from the player. Together with the story id 11001 this gives
    // the story a planet whose coordinates it can sell.
    Bolygok[3].pFelderites[EN] = -1;
    side_start(132);
    ASSERT_TRUE(running(132));
    // The three figures share one parameter, cut to its 19 characters.
    EXPECT_EQ(side_param(1321, 2).size(), 19u);
    // Searching backwards from position 0 makes this a test of the beginning: a planet with x =
    // 120.5 must give a text that starts with "420.".
    EXPECT_EQ(side_param(1321, 2).rfind(std::to_string(int(Bolygok[3].px) + 300) + ".", 0), 0u);
    const double money = Money[EN];
    Story_MessageSelected(1321, 2);
    EXPECT_EQ(Money[EN], money - 1000);
    // Buying the coordinates sets the flag that asks for a report on discovery; the radar hook
    // called next then delivers message 1322 and ends the story.
    EXPECT_TRUE(Bolygok[3].pKellSzolniFelfedezeskor);
    Story_ArrivedToRadarRangeBolygo(3);
    EXPECT_EQ(side_messages(1322), 1);
    EXPECT_FALSE(running(132));
}

// Adds what story 129 needs to the common world: something to research and a hidden story planet.
// The test calls SetUp again for each case, so this preparation is repeated too.
class SideStory129 : public SideStories101 {
protected:
    void SetUp() override {
        SideStories101::SetUp();
        side_researchable();
        // Planet 3, hidden from the player, is story planet 11001.
        st_bAddNewAzonosito(3, 11001);
        Bolygok[3].pFelderites[EN] = -1;
    }
};

TEST_F(SideStory129, ASearchEndingMoreThan400DaysAfterThePaymentFails) {
    const struct {
        bool pay;
        int wait; // days from the offer to the fleet's arrival
        int message;
    } cases[] = {{true, 381, 1293}, {true, 379, 1292}, {false, 5, 1292}};
    for (const auto& c : cases) {
        SetUp();
        side_start(129);
        ASSERT_TRUE(running(129));
        EXPECT_EQ(st_bSearch(1291, 1), 3);
        const double money = Money[EN];
        if (c.pay) Story_MessageSelected(1291, 2);
        EXPECT_EQ(Money[EN], money - (c.pay ? 3000 : 0));
        side_days(c.wait);
        side_player_visit(3);
        EXPECT_EQ(side_messages(1296), 1) << c.wait;
        side_days(20);
        EXPECT_EQ(side_messages(c.message), 1) << c.wait;
        if (c.message == 1292) {
            side_days(15);
            EXPECT_EQ(side_messages(1295), 1);
            EXPECT_EQ(Talalmanyok[1].rProjectAllapot[EN] == 5 || !side_param(1295, 1).empty(), true);
        }
        EXPECT_FALSE(running(129));
    }
}

// Prepares the state story 131 asks for: invention 57 developed and invention 60 being researched
// by the player. The laboratories are left to the tests, since their number decides whether the
// story runs.
class SideStory131 : public SideStories101 {
protected:
    void SetUp() override {
        SideStories101::SetUp();
        develop(EN, 57);
        Talalmanyok[60].rProjectAllapot[EN] = 4;
        ResearchAktFejlesztett[EN] = 60;
    }
    // Makes the planet the player's and puts building type 14 on it; the story needs two such
    // planets.
    static void laboratory(int planet) {
        Bolygok[planet].pTulaj = uint8_t(EN);
        EpuletNew(planet, 14, true, 0, 0, 0);
    }
};

TEST_F(SideStory131, OneSuitablePlanetOrNoResearchEndsWithoutHistory) {
    const struct {
        int laboratories;
        bool researching, developed57, runs;
    } cases[] = {{1, true, true, false}, {2, false, true, false}, {2, true, false, false}, {2, true, true, true}};
    for (const auto& c : cases) {
        SetUp();
        // Planet 3 belongs to the player in every case, so the first one fails for want of a
        // second laboratory and not of a second planet. The loop below puts laboratory 2 on planet
        // 3, passing over planet 2.
        Bolygok[3].pTulaj = uint8_t(EN);
        for (int p = 1; p <= c.laboratories; ++p) laboratory(p == 2 ? 3 : p);
        if (!c.researching) ResearchAktFejlesztett[EN] = 0;
        if (!c.developed57) Talalmanyok[57].rProjectAllapot[EN] = 3;
        side_start(131);
        EXPECT_EQ(running(131), c.runs) << c.laboratories;
        // Holds for the running case as well, because the history entry is made only when a story
        // ends.
        EXPECT_FALSE(HistoryVodor.isElem(131));
        EXPECT_EQ(UzenetekSzama, c.runs ? 1 : 0);
    }
}

TEST_F(SideStory131, TheBlockingRequirementTakesAFreeSlotOrLeavesTheThirdAsItWas) {
    const struct {
        uint8_t need[4];
        int slot;
    } cases[] = {{{0, 0, 0, 0}, 1}, {{0, 7, 0, 0}, 2}, {{0, 7, 8, 0}, 3}, {{0, 7, 8, 9}, 3}};
    for (const auto& c : cases) {
        SetUp();
        laboratory(1);
        laboratory(3);
        std::memcpy(Talalmanyok[60].rNeeded, c.need, 4);
        side_start(131);
        ASSERT_TRUE(running(131));
        EXPECT_EQ(Talalmanyok[60].rNeeded[c.slot], 184);
        EXPECT_EQ(Talalmanyok[60].rProjectAllapot[EN], 2);
        EXPECT_EQ(ResearchAktFejlesztett[EN], 0);
        // The transport arrives: the requirements are as they were and the research goes on.
        side_days(5);
        const int transport = fleet(1311);
        ASSERT_GT(transport, 0);
        EXPECT_GT(fleet(1312), 0);
        EXPECT_EQ(side_messages(1314), 1);
        side_arrive(1311);
        EXPECT_EQ(side_messages(1312), 1);
        // All four bytes are compared, so a borrowed slot must be empty again and a replaced third
        // requirement, the 9 of the last case, must be back.
        EXPECT_EQ(std::memcmp(Talalmanyok[60].rNeeded, c.need, 4), 0) << c.slot;
        EXPECT_EQ(Talalmanyok[60].rProjectAllapot[EN], 4);
        EXPECT_EQ(ResearchAktFejlesztett[EN], 60);
        EXPECT_EQ(Flottak[transport].fAzonosito, 0);
        EXPECT_FALSE(running(131));
        EXPECT_TRUE(HistoryVodor.isElem(131));
    }
}

TEST_F(SideStory131, ALostTransportLosesTheResearchDone) {
    laboratory(1);
    laboratory(3);
    // Some progress is needed here, or the reset to 0 checked at the end would prove nothing.
    // Losing the transport restores the requirements just as its arrival does, but leaves the
    // project in state 3 with its time gone instead of resuming it in state 4.
    Talalmanyok[60].rKutatasAktIdo[EN] = 500;
    uint8_t need[4];
    std::memcpy(need, Talalmanyok[60].rNeeded, 4);
    side_start(131);
    side_days(5);
    const int transport = fleet(1311), raiders = fleet(1312);
    side_battle_end({raiders, transport}, 10, {transport});
    EXPECT_EQ(side_messages(1313), 1);
    EXPECT_EQ(std::memcmp(Talalmanyok[60].rNeeded, need, 4), 0);
    EXPECT_EQ(Talalmanyok[60].rProjectAllapot[EN], 3);
    EXPECT_EQ(Talalmanyok[60].rKutatasAktIdo[EN], 0);
    EXPECT_FALSE(running(131));
}

TEST_F(SideStories101, Story133TheFirstRivalTakesTheEmptyPlanetAndTheSecondTurnsBack) {
    st_bAddNewAzonosito(3, 11001);
    Bolygok[3].pFelderites[EN] = -1;
    side_start(133);
    ASSERT_TRUE(running(133));
    const int a = st_vGet(1331), b = st_vGet(1332);
    ASSERT_NE(a, b);
    // Both rivals need a home planet.
    Bolygok[2].pTulaj = uint8_t(a);
    Story_MessageSelected(1331, 2);
    EXPECT_EQ(side_messages(1331), 1);
    // Writing the two counters directly brings the first rival's fleet on the next day, without
    // waiting out the times the story had set.
    sSzamlalok[st_szSearch(1331)].ido = 50;
    sSzamlalok[st_szSearch(1332)].ido = -1;
    side_day();
    const int first = fleet(1332);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Flottak[first].fTulaj, a);
    EXPECT_GT(Flottak[first].fHanyTank, 0);
    // The arrival hands the planet to the rival and uses up the fleet. The story is not over yet;
    // the check of the following day finds the planet taken and ends it.
    side_arrive(1332);
    EXPECT_EQ(Bolygok[3].pTulaj, a);
    EXPECT_EQ(fleet(1332), 0);
    // The next day sees the planet taken and the story ends.
    side_day();
    EXPECT_FALSE(running(133));
}

// Two runs of the same game with the side stories active end in the same world.
uint64_t side101_run() {
    build_side_story_world();
    // The war, the story planet, the research and the 8 planets, fewer than the 15 that keep
    // convoys away, are there so that many of the stories started below find their conditions met
    // and really change the world.
    Viszony[EN][3].vSzovetsegiAllapot = 1;
    st_bAddNewAzonosito(3, 11001);
    side_researchable();
    Talalmanyok[40].rProjectAllapot[EN] = 4;
    BirodalomHanyBolygo[EN] = 8;
    for (int s : {101, 102, 108, 116, 117, 118, 124, 127, 128, 133, 138, 144, 145, 146, 149, 151, 152, 155, 161,
                  163, 164, 170})
        side_start(s);
    for (int k : {1011, 1021, 1161, 1171, 1331, 1701}) Story_MessageSelected(k, 2);
    for (int d = 0; d < 90; ++d) {
        side_day();
        // Arrivals are reported on days 0, 9, 18 and so on up to 81, ten times in all, at the same
        // points in both runs.
        for (int id : {1011, 1021, 1081, 1082, 1242})
            if (d % 9 == 0) side_arrive(id);
        if (d == 30) Story_MessageSelected(1281, 2);
        if (d == 40) Story_MessageSelected(1451, 3);
    }
    return WorldHash();
}

TEST_F(SideStories101, TwoRunsWithTheSideStoriesEndInTheSameWorld) {
    // The second run starts in the same process from a rebuilt world, so equal hashes also show
    // that nothing left over from the first run, a random seed for instance, affects the second.
    const uint64_t first = side101_run();
    EXPECT_EQ(side101_run(), first);
}

} // namespace
