#include "sources_base/story/story_check.h"

#include "sources_base/story/multi_modes.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/story_world.h"

#include <gtest/gtest.h>

namespace {

using testsupport::install_block;
using testsupport::story_trace;

class StoryCheck : public testing::Test {
protected:
    void SetUp() override {
        testsupport::build_story_world();
        story_trace().clear();
    }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(StoryCheck, ARunningStoryCannotBeStartedAgainButAFinishedOneCan) {
    EXPECT_FALSE(StartStory(0, true));
    EXPECT_TRUE(StartStory(11, true));
    EXPECT_FALSE(StartStory(11, false));
    EXPECT_EQ(StartVodor.count, 0); // nothing queued
    WIN(11, true);
    EXPECT_TRUE(HistoryVodor.isElem(11));
    EXPECT_TRUE(StartStory(11, false));
    Story_Check(true);
    EXPECT_TRUE(st_Story(11, 0));
}

TEST_F(StoryCheck, QueuedStoriesBeginInQueueOrderEachInItsOwnCheck) {
    install_block(ST_FAMILY_BEGIN, testsupport::toy::listener);
    install_block(ST_FAMILY_BEGIN, testsupport::toy::counter);
    // Story 15's set-up queues story 31 and story 31 is queued once more: it begins once, after 15.
    install_block(ST_FAMILY_BEGIN, [] {
        if (st_StoryStart(15)) StartStory(31, false);
    });
    StartStory(15, false);
    StartStory(31, false);
    StartStory(31, false);
    const int before = ent_count;
    Story_Check(true);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:setup", "31:setup"}));
    EXPECT_EQ(StartVodor.count, 0);
    EXPECT_EQ(ent_count, before);
    // Both are running and their start flags are down.
    EXPECT_TRUE(st_Story(15, 0) && st_Story(31, 0));
    EXPECT_FALSE(st_StoryStart(15) || st_StoryStart(31));
}

TEST_F(StoryCheck, AStoryQueuedAndStartedAtOnceRunsItsSetUpOnce) {
    install_block(ST_FAMILY_BEGIN, testsupport::toy::counter);
    StartStory(31, false);
    // Started at once by the developer console before the check: the queued entry is skipped.
    StartStory(31, true);
    Story_Check(true);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"31:setup"}));
    EXPECT_EQ(sHanySzamlalo, 1);
}

TEST_F(StoryCheck, AStoryEndingInItsSetUpStillSignals) {
    install_block(ST_FAMILY_ELEM, testsupport::toy::throwing);
    install_block(ST_FAMILY_ELEM, testsupport::toy::listener);
    StartStory(15, true);
    StartStory(13, true);
    Story_Check(true);
    EXPECT_FALSE(st_Story(13, 0));
    EXPECT_TRUE(HistoryVodor.isElem(13)); // the handler ends it with its history
    // Story 15 sees the finish signal in a check of its own, with only event 12 raised.
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"13:setup", "15:setup", "15:event 12", "15:finish 13"}));
    EXPECT_EQ(VegzesVodor.count, 0);
    // Begun from the start queue, after the signals of its check were delivered: the next check delivers it.
    story_trace().clear();
    StartStory(13, false);
    Story_Check(true);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"13:setup"}));
    Story_Check(true);
    EXPECT_EQ(story_trace().back(), "15:finish 13");
}

TEST_F(StoryCheck, InMultiplayerOnlyTheMultiplayerModesAndTheInlineStoriesRun) {
    for (int f = ST_FAMILY_BEGIN; f < ST_FAMILY_COUNT; ++f)
        st_TestBlocks[f].push_back([] { testsupport::trace(0, "ran"); });
    const struct {
        bool multiplayer;
        size_t families;
    } cases[] = {{false, ST_FAMILY_COUNT}, {true, 1}};
    for (const auto& c : cases) {
        MultiPlayerMode = c.multiplayer;
        story_trace().clear();
        Story_Check(true);
        EXPECT_EQ(story_trace().size(), c.families) << c.multiplayer;
    }
    // The modes run in a multiplayer game: planet time sets up its budgets.
    MultiPlayerMode = true;
    st_bAddNewAzonosito(1, 10021);
    StartStory(ST_MODE_TIME, true);
    Story_Check(true);
    EXPECT_EQ(st_vGet(10042), 600);
    MultiPlayerMode = false;
}

TEST_F(StoryCheck, DuringTheSignalDrainOnlyEvent12IsRaised) {
    install_block(ST_FAMILY_LINE, testsupport::toy::listener);
    StartStory(15, true);
    Story_Check(true);
    story_trace().clear();
    st_SendSignal(7, 2);
    Story_Special(99, 1);
    // The special event's own check, then the signal's nested one: a block testing event 14 there sees false.
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 14", "15:special 99", "15:event 12"}));
    for (uint8_t e : StoryEsemeny) EXPECT_EQ(e, 0);
}

TEST_F(StoryCheck, ANestedEventRunsAWholeCheckInsideTheOuterOne) {
    install_block(ST_FAMILY_BEGIN, testsupport::toy::nested_event);
    install_block(ST_FAMILY_RND, testsupport::toy::listener);
    StartStory(14, true);
    StartStory(15, true);
    Story_Check(true);
    story_trace().clear();
    Ido += 100;
    FRISSIT_Story();
    // The inner check runs every block and clears the flags: the outer check's later blocks see no day.
    EXPECT_EQ(story_trace(),
              (std::vector<std::string>{"14:day", "15:event 14", "15:event 16", "15:special 99"}));
    EXPECT_EQ(ent_count, 0);
}

TEST_F(StoryCheck, TheCheckLockKeepsEveryHookOut) {
    install_block(ST_FAMILY_BEGIN, testsupport::toy::listener);
    StartStory(15, true);
    Story_check_locked = 1;
    Story_MessageSelected(1201, 2);
    EXPECT_TRUE(story_trace().empty());
    EXPECT_EQ(StoryEsemeny[6], 1); // left for the enclosing check to clear
    EXPECT_EQ(Story_check_locked, 1);
    Story_check_locked = 0;
    Story_Check(true);
    EXPECT_EQ(StoryEsemeny[6], 0);
    EXPECT_EQ(Story_check_locked, 0);
    EXPECT_EQ(Story_SkipFirst, 0);
}

TEST_F(StoryCheck, GrantedInventionsReachTheStoriesAsCompletedResearch) {
    install_block(ST_FAMILY_BEGIN, testsupport::toy::listener);
    StartStory(15, true);
    Story_Check(true);
    story_trace().clear();
    TalalmanyVodor.Add(1, 20);
    TalalmanyVodor.Add(2, 21);
    Story_Check(true);
    EXPECT_EQ(story_trace(), (std::vector<std::string>{"15:event 14", "15:event 14"}));
    EXPECT_EQ(SpecialType, 13);
    EXPECT_EQ(SpecialData1, 2);
    EXPECT_EQ(SpecialData2, 21);
    EXPECT_EQ(TalalmanyVodor.count, 0);
}

TEST_F(StoryCheck, TheVirusOutbreakEndsOnTheFirstDayWithoutInfection) {
    StoryAdat.VirusActive = 1;
    BolygoInfoAdd(2, 101, false);
    Bolygok[3].pVirusIdo = 5;
    Ido += 100;
    FRISSIT_Story();
    EXPECT_EQ(StoryAdat.VirusActive, 1);
    Bolygok[3].pVirusIdo = 0;
    Story_Special(1); // not a day: the test waits
    EXPECT_EQ(StoryAdat.VirusActive, 1);
    Ido += 100;
    FRISSIT_Story();
    EXPECT_EQ(StoryAdat.VirusActive, 0);
    EXPECT_FALSE(BolygoInfoIs(2, 101));
}

} // namespace
