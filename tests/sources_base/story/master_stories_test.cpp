// The master stories of a campaign through the real story check: story 400's starts and side-story draws, story
// 401's openings, the nova bomb, the refit yard and the surrender offer.
#include "sources_base/story/master_stories.h"

#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace testsupport;

// Tests the stories that steer a campaign: which stories they queue, when their counters fire and
// what their special actions change. The set-up and counter helpers run a nested check, so the
// queue in StartVodor can be read before its stories start; the other tests run full checks or let
// days pass. Variables, counters, history and queue are global, so tests looping over campaign
// types rebuild the world and set CampaignType before starting a story.
class MasterStories : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        CampaignType = 1;
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The story set up in a nested check, so that what it queues stays queued.
    static std::vector<int32_t> queued_by_setup(int story) {
        StartStory(story, true);
        Story_Check(false);
        return StartVodor.Azonositok();
    }
    // The counter runs out in a nested check.
    static void counter_out(int id) {
        // The check learns which counter ended from these two globals, so both must be set before
        // it runs.
        SzamlaloMelyikVegzett = id;
        StoryEsemeny[5] = 1;
        Story_Check(false);
    }
    static bool has(const std::vector<int32_t>& ids, int id) { return std::count(ids.begin(), ids.end(), id) > 0; }
};

TEST_F(MasterStories, Story400StartsOpeningsAndHeroOffersOutsideCampaignTypeThree) {
    for (int type = 1; type <= 3; ++type) {
        SetUp();
        CampaignType = type;
        const std::vector<int32_t> q = queued_by_setup(400);
        EXPECT_EQ(has(q, 401), type != 3) << type;
        EXPECT_EQ(has(q, 242), type != 3) << type;
        EXPECT_EQ(has(q, 118), type != 3) << type;
        EXPECT_TRUE(has(q, 142) && has(q, 199));
        EXPECT_EQ(has(q, 865), type == 2);
        EXPECT_EQ(has(q, 837), type == 3);
        // Counter 4001 belongs to campaign type 3 alone and starts between 300 and 450 days. In
        // types 1 and 2 it must not exist.
        if (type == 3) {
            EXPECT_GE(st_szGet(4001), 300);
            EXPECT_LE(st_szGet(4001), 450);
        } else {
            EXPECT_EQ(st_szSearch(4001), 0);
        }
    }
}

TEST_F(MasterStories, TheHeroStoriesOfACampaignAreDistinct) {
    for (uint32_t seed = 1; seed <= 20; ++seed)
        for (int type = 1; type <= 3; ++type) {
            SetUp();
            RandSeed[5] = seed * 7919u;
            CampaignType = type;
            // A row holds the number of fixed stories, the number of heroes to choose, and then
            // the fixed ids. Whatever is queued outside the fixed ids counts as a hero, and since
            // a set drops duplicates, a hero chosen twice would leave it smaller than row[1].
            const int32_t* row = StoryHosok[type - 1];
            const std::vector<int32_t> q = queued_by_setup(400);
            std::set<int> heroes;
            for (int32_t id : q)
                if (std::find(row + 2, row + 2 + row[0], id) != row + 2 + row[0]) heroes.insert(id);
            EXPECT_EQ(int(heroes.size()), row[1]) << type << " " << seed;
        }
}

TEST_F(MasterStories, ARunningHeroStoryIsNotChosenAgain) {
    CampaignType = 1;
    // With these four already running, the choice has to fall on 182, and none of the four may be
    // queued again.
    for (int id : {176, 177, 179, 181}) StartStory(id, true);
    const std::vector<int32_t> q = queued_by_setup(400);
    EXPECT_TRUE(has(q, 182));
    for (int id : {176, 177, 179, 181}) EXPECT_FALSE(has(q, id));
}

TEST_F(MasterStories, SideStoriesInTheHistoryAreSkippedAndNegativeEntriesNeverDrawn) {
    queued_by_setup(400);
    std::set<int> negatives, positives;
    // Each pool is read from index 1 up to a terminating zero. Entries are sorted by sign and
    // stored by absolute value, so a negative entry that was drawn would show up as an id missing
    // from positives.
    for (int pool : {0, 1, 2})
        for (int k = 1; RndStoryk[pool][k]; ++k) (RndStoryk[pool][k] < 0 ? negatives : positives).insert(std::abs(RndStoryk[pool][k]));
    std::set<int> drawn;
    for (int k = 0; k < 300; ++k) {
        // The queue is emptied before each draw so that it holds only what this run of the counter
        // adds.
        StartVodor.Clear();
        counter_out(4003);
        for (int32_t id : StartVodor.Azonositok()) drawn.insert(id);
        EXPECT_GE(st_szGet(4003), 600);
        EXPECT_LE(st_szGet(4003), 900);
    }
    for (int id : drawn) EXPECT_TRUE(positives.count(id)) << id;
    EXPECT_GT(drawn.size(), 20u);
    // With every positive id in the history nothing is left to draw, and the queue must stay empty
    // in all 50 rounds.
    for (int id : positives) HistoryVodor.Add(id, 1);
    for (int k = 0; k < 50; ++k) {
        StartVodor.Clear();
        counter_out(4003);
        EXPECT_EQ(StartVodor.count, 0);
    }
}

TEST_F(MasterStories, TheStorylineStartsFromVariable4001AndIsRemembered) {
    const struct {
        int type, line, controller;
    } cases[] = {{1, 1, 680}, {1, 2, 560}, {2, 2, 530}, {3, 1, 710}};
    for (const auto& c : cases) {
        SetUp();
        CampaignType = c.type;
        queued_by_setup(400);
        // The variable is written after the set-up, so the value from the table decides which line
        // starts when counter 4002 ends.
        st_vSet(4001, c.line);
        StartVodor.Clear();
        counter_out(4002);
        EXPECT_TRUE(has(StartVodor.Azonositok(), c.controller)) << c.controller;
        int remembered = 0;
        EXPECT_TRUE(ReadRegistrySetting(StoryRegString(c.type), &remembered));
        EXPECT_EQ(remembered, c.line);
    }
}

TEST_F(MasterStories, CampaignTypesOneAndTwoDealFourOpeningsTheFirstAfter220To280Days) {
    for (int type : {1, 2}) {
        for (int id = 1; id <= 6; ++id) ParseValueData((std::to_string(id) + " 40").c_str());
        CampaignType = type;
        StartStory(401, true);
        Story_Check(true);
        // The opening dealt last is variable 4012; a real opening may end in the check that starts it.
        std::set<int> openings;
        int first = 0, last = 0;
        // The 1500 days only keep the loop from running forever; the story is expected to end by
        // itself before that.
        for (int day = 1; day <= 1500 && st_Story(401, 0); ++day) {
            side_day();
            const int dealt = st_vGet(4012);
            // An unchanged variable means nothing new was dealt that day. As last begins at 0, the
            // time before the first opening is skipped too.
            if (dealt == last) continue;
            openings.insert(dealt);
            if (!first) first = day;
            last = dealt;
        }
        EXPECT_EQ(openings.size(), 4u) << type;
        EXPECT_GE(first, 220);
        EXPECT_LE(first, 281);
        EXPECT_FALSE(st_Story(401, 0));
        EXPECT_TRUE(HistoryVodor.isElem(401));
        SetUp();
    }
}

TEST_F(MasterStories, TheNovaBombSparesAPlanetThatLostItsOwner) {
    for (bool keepOwner : {true, false}) {
        SetUp();
        StartStory(402, true);
        Story_Check(true);
        EXPECT_EQ(StoryAdat.NovaBombReady, 1);
        // The special action takes its target from AktPlanet, so the planet has to be selected
        // first.
        AktPlanet = 2;
        Story_Special(18);
        EXPECT_EQ(StoryAdat.NovaBombReady, 0);
        EXPECT_EQ(st_bBinding(4021), 2);
        side_days(10);
        if (!keepOwner) Bolygok[2].pTulaj = 0;
        side_days(60);
        EXPECT_FALSE(st_Story(402, 0));
        EXPECT_EQ(Bolygok[2].pTulaj, 0);
        // The owner is 0 in both cases and cannot tell them apart. The negative explored value
        // shows that the bomb struck, which happens only if the planet kept its owner.
        EXPECT_EQ(Bolygok[2].pFelderites[EN] < 0, keepOwner) << keepOwner;
    }
}

TEST_F(MasterStories, TheRefitYardKeepsItsUnusedCredit) {
    make_design(EN, 5, 5, {{17, 2}});
    make_design(EN, 6, 5, {{17, 2}});
    TervRekord(EN, 5)->tUpgradeMire = 6;
    TervRekord(EN, 5)->tAr = 1000;
    TervRekord(EN, 6)->tAr = 1500;
    const int f = fleet_with_ships(EN, 0, 0, {5});
    Ido = 100 * 50;
    StartStory(404, true);
    Story_Check(true);
    const int yard = st_fSearch(4041);
    ASSERT_GT(yard, 0);
    // The variable stores the day from which credit has built up, so 70 on day 100 gives 30 days,
    // or 40 a day. The refit costs 1500 - 1000 = 500, which uses 12.5 days, rounded up to 13. That
    // leaves 17, so the variable moves to 83.
    st_vSet(4041, 100 - 30); // 30 days of credit: 1200
    FlottaMozgat(yard, 1, 2, float(f), 0);
    Story_FleetArrivedSave(yard);
    Story_FleetArrivedCheck();
    EXPECT_EQ(st_vGet(4041), 100 - 17);
    int refitted = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) refitted += Hajok[h].hFlotta == f && Hajok[h].hTerv == 6;
    EXPECT_EQ(refitted, 1);
}

TEST_F(MasterStories, TheSurrenderOfferIsPostedOnce) {
    StoryAdat.SurrenderEmpire = 2;
    StartStory(405, false);
    Story_Check(true);
    // A second start is refused, so another check cannot post the offer again.
    EXPECT_FALSE(StartStory(405, false));
    Story_Check(true);
    EXPECT_EQ(side_messages(9200), 1);
    EXPECT_EQ(side_param(9200, 1), std::string(Birodalom_Nev[2]));
}

TEST_F(MasterStories, NoSurrenderEmpireEndsStory405WithoutAnOffer) {
    StartStory(405, true);
    Story_Check(true);
    EXPECT_EQ(side_messages(9200), 0);
    EXPECT_FALSE(st_Story(405, 0));
}

TEST_F(MasterStories, DeveloperStoriesActAtOnceAndTheToolsWithoutAnEndKeepRunning) {
    const double money = Money[EN];
    StartStory(906, true);
    Story_Check(true);
    EXPECT_DOUBLE_EQ(Money[EN], money - 100000);
    EXPECT_FALSE(st_Story(906, 0));
    int fleets = 0;
    // Slots up to OsszHanyFlotta can be unused, so fleets are counted by FlottaHasznalt and not by
    // the highest index.
    for (int f = 1; f <= OsszHanyFlotta; ++f) fleets += FlottaHasznalt(f);
    StartStory(918, true);
    Story_Check(true);
    int after = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) after += FlottaHasznalt(f);
    EXPECT_EQ(after, fleets + 17);
    EXPECT_TRUE(st_Story(918, 0));
    // Story 918 is still running, so this check reaches it again and must not add another 17
    // fleets.
    Story_Check(true);
    int again = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) again += FlottaHasznalt(f);
    EXPECT_EQ(again, after) << "the fleets come in the set-up only";
}

} // namespace
