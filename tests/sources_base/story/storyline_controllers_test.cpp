// The storyline controllers through the real story check: storyline 530's settlers and message 8039, the
// acquaintance check before chapter 861, and the console's skip number.
#include "sources_base/story/storyline_controllers.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace testsupport;

// Drives the storyline controllers by planting state in the game's globals and letting days pass.
// A typical test starts a story, sets one of its counters to 1, passes a day so that the counter
// runs out, and reads which messages, counters and chapters followed. SetUp builds a fresh world
// with a fixed random seed. Tests that loop over cases call it again for a new case when the story
// state or the random streams must not carry over.
class StorylineControllers : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        CampaignType = 2;
        // values.txt of the controllers' counters: 20 days each.
        for (int id : {5301, 5302, 5303, 5304, 5305, 5501, 5503, 5505, 5506, 5507, 5609})
            ParseValueData((std::to_string(id) + " 20").c_str());
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static void start(int story) {
        StartStory(story, true);
        Story_Check(true);
    }
    static bool running(int story) { return st_Story(story, 0); }
    // Begun: running, or already ended by its own first check (a chapter that finds nothing to do in this world).
    static bool begun(int story) { return running(story) || HistoryVodor.isElem(story); }
    // The next draw of stream 5 in 0 to 99, the stream left as it was.
    static int peek_percent() {
        // The peek is a real draw; the words saved here are put back afterwards, so the next
        // caller of stream 5 gets the number returned.
        uint32_t saved[21];
        std::memcpy(saved, RandSeed, sizeof saved);
        const int d = rndlog(5, 0, 99, __FILE__, __LINE__);
        std::memcpy(RandSeed, saved, sizeof saved);
        return d;
    }
    // A seed whose next stream-5 percent draw is at least (or below) 50.
    static void seed_for(bool high) {
        // Tries 7919, 15838 and so on until the peeked draw falls on the wanted side, with no
        // other way out of the loop. Only stream 5 is reseeded. Call it right before the step
        // whose draw matters, as another draw from the stream would use up the chosen number.
        for (uint32_t seed = 1;; ++seed) {
            RandSeed[5] = seed * 7919u;
            if ((peek_percent() >= 50) == high) return;
        }
    }
    // Storyline 530 waiting for the answer to message 8039.
    static void at_message_8039() {
        start(530);
        st_vSet(8001, 2);
        st_szStart(5303, 1);
        side_day();
        // A failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_EQ(side_messages(8039), 1);
    }
};

TEST_F(StorylineControllers, WithoutMarkedPlanetsMessage8039OffersNeitherAnswerFourNorFive) {
    at_message_8039();
    const struct {
        int mark;
        bool blocked;
    } cases[] = {{0, true}, {8001, false}, {8002, false}};
    for (const auto& c : cases) {
        // Both marks go first, so a case has its own mark at most; one marked planet of either
        // kind is enough to open both answers.
        BolygoInfoRemove(1, 8001);
        BolygoInfoRemove(1, 8002);
        if (c.mark) BolygoInfoAdd(1, c.mark, false);
        // Answers blocked in the previous case would otherwise still be counted below.
        MaxTiltasok = 0;
        Story_LetiltasCheck(8039, 0);
        const bool four = std::count(Tiltolista, Tiltolista + MaxTiltasok, 4) > 0;
        const bool five = std::count(Tiltolista, Tiltolista + MaxTiltasok, 5) > 0;
        EXPECT_EQ(four, c.blocked) << c.mark;
        EXPECT_EQ(five, c.blocked) << c.mark;
    }
}

TEST_F(StorylineControllers, AnswerFiveStartsCounter5304AtOnceOnADrawOf50AndWaits30DaysBelow) {
    for (bool high : {true, false}) {
        SetUp();
        at_message_8039();
        seed_for(high);
        Story_MessageSelected(8039, 5);
        EXPECT_EQ(st_szIsNowGoing(5304), high) << high;
        EXPECT_EQ(st_szIsNowGoing(5308), !high) << high;
        if (high) continue;
        // Counter 5308 is running during this wait: after 29 days chapter 817 has not begun, and
        // the thirtieth day brings message 8038, chapter 817 and counter 5304 together.
        side_days(29);
        EXPECT_FALSE(running(817));
        side_day();
        EXPECT_EQ(side_messages(8038), 1);
        EXPECT_TRUE(running(817));
        EXPECT_TRUE(st_szIsNowGoing(5304));
    }
}

TEST_F(StorylineControllers, TheSettlersLeaveByTheirMarks) {
    at_message_8039();
    HanyBolygo = 5;
    for (int p : {3, 4, 5}) Bolygok[p].pTulaj = uint8_t(EN);
    const struct {
        int planet, mark, population, owner, left;
    } cases[] = {{3, 8002, 9499, 0, 0}, {4, 8002, 9500, 1, 300}, {5, 8001, 50000, 0, 50000}};
    // Under mark 8002 the limit lies between 9499 and 9500: the first planet is lost with nobody
    // left, the second stays the player's with 300.
    for (const auto& c : cases) {
        Bolygok[c.planet].pLakossag = c.population;
        BolygoInfoAdd(c.planet, c.mark, false);
    }
    Story_MessageSelected(8039, 4);
    for (const auto& c : cases) {
        EXPECT_EQ(Bolygok[c.planet].pTulaj, c.owner ? EN : 0) << c.planet;
        if (c.mark == 8002) {
            EXPECT_EQ(Bolygok[c.planet].pLakossag, c.left) << c.planet;
        }
        EXPECT_FALSE(BolygoInfoIs(c.planet, c.mark)) << c.planet;
    }
    EXPECT_FALSE(running(817));
}

TEST_F(StorylineControllers, TheAcquaintanceCheckRetriesEveryTenDays) {
    for (int story : {530, 550}) {
        SetUp();
        const int check = story == 530 ? 5310 : 5519;
        BirodalomEl[5] = BirodalomEl[1] = 1;
        BirodalomIsmeri[EN][5] = 0;
        start(story);
        st_szStart(check, 1);
        side_day();
        // The failed check does not end the controller but sets its own counter again, to 10, so
        // the meeting is noticed when that runs out.
        EXPECT_EQ(st_szGet(check), 10) << story;
        EXPECT_FALSE(running(861));
        BirodalomIsmeri[EN][5] = 1;
        BirodalomIsmeri[EN][1] = 1;
        side_days(10);
        EXPECT_TRUE(running(861)) << story;
    }
}

TEST_F(StorylineControllers, ADeadEmpireEndsTheControllerAtItsNextCheck) {
    BirodalomEl[5] = 1;
    start(530);
    st_szStart(5310, 1);
    // The empire dies after the start, while the counter still has its last day to run.
    BirodalomEl[5] = 0;
    side_day();
    EXPECT_FALSE(running(530));
    EXPECT_FALSE(running(861));
}

TEST_F(StorylineControllers, AConsoleSkipNumberSuppressesTheFirstChecks) {
    const struct {
        int story, chapter, counter;
    } cases[] = {{530, 801, 5301}, {550, 802, 5501}, {560, 802, 5609}};
    for (const auto& c : cases)
        for (int skip : {0, 3}) {
            SetUp();
            StartStory(c.story, true);
            // The number has to be in place between StartStory and the first Story_Check, which is
            // why start() is not used here. With 3 the controller keeps running, but neither its
            // chapter nor its counter begins.
            Story_SkipFirst = skip;
            Story_Check(true);
            EXPECT_EQ(begun(c.chapter), skip == 0) << c.story << " " << skip;
            EXPECT_EQ(st_szIsNowGoing(c.counter), skip == 0) << c.story << " " << skip;
            EXPECT_TRUE(running(c.story));
        }
    SetUp();
    StartStory(550, true);
    Story_SkipFirst = 8;
    Story_Check(true);
    EXPECT_FALSE(running(550));
}

TEST_F(StorylineControllers, NewsOfStory502NeedsEmpireOneKnownAndAlive) {
    const struct {
        int known, alive, posted;
    } cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        SetUp();
        start(502);
        BirodalomIsmeri[EN][1] = uint8_t(c.known);
        BirodalomEl[1] = uint8_t(c.alive);
        // Empire 1 is set up before this last day, because the news is decided when counter 5021
        // runs out.
        st_szStart(5021, 1);
        side_day();
        EXPECT_EQ(side_messages(8590), c.posted) << c.known << c.alive;
    }
}

} // namespace
