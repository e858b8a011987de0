/*
 * Checks what happens when a story ends. Changes to the world are registered with st_Ozonviz as a
 * kind, a value and an owning story, and WIN walks that list, takes back the entries of its story
 * and frees their places. The tests follow the list as it grows, shrinks and fills up, then the
 * finish signal and history that WIN leaves for other stories. The list, the signals and the world
 * are global, so each test starts from a freshly built story world.
 */
#include "sources_base/story/story_end.h"

#include "sources_base/world/routines_buildings.h"
#include "tests/support/log_capture.h"
#include "tests/support/story_world.h"

#include <gtest/gtest.h>

namespace {

class StoryEnd : public testing::Test {
protected:
    void SetUp() override { testsupport::build_story_world(); }
    void TearDown() override { Legacy_ResetAll(); }
    // Packs a planet and a mark into one value: mark(2, 600) is 2 x 65536 + 600 = 131672. The mask
    // keeps a negative mark from spilling into the planet's half.
    static int mark(int planet, int m) { return planet * 65536 + (m & 0xffff); }
};

TEST_F(StoryEnd, UndoIsDoneInListOrderAndLeavesOtherStoriesEntries) {
    BolygoInfoAdd(2, 600, false);
    BolygoInfoAdd(2, 601, false);
    // Stories 11 and 12 each hold one of the two raises, so ending 11 must leave 1. The entries
    // for it carry 3, one more than the index 2 they lower.
    StoryAdat.Protection[2] = 2;
    st_Ozonviz(6, mark(2, 600), 11);
    st_Ozonviz(13, 3, 12); // story B, about the same planet's neighbour
    st_Ozonviz(6, mark(2, 601), 12);
    st_Ozonviz(13, 3, 11);
    KemKuldetesek[16].Engedelyezve = 1;
    st_Ozonviz(5, 1271, 11); // story mission 1271 is spy mission 16
    StartStory(11, true);
    WIN(11, true);
    EXPECT_FALSE(BolygoInfoIs(2, 600));
    EXPECT_TRUE(BolygoInfoIs(2, 601)); // story 12's mark stays
    EXPECT_EQ(StoryAdat.Protection[2], 1);
    EXPECT_EQ(KemKuldetesek[16].Engedelyezve, 0);
    for (int k = 0; k < st_vOzonvizMut; ++k) EXPECT_NE(st_vOzonviz[k].owner, 11);
    EXPECT_FALSE(st_Story(11, 0));
    EXPECT_EQ(VegzesVodor.GetDual(11), 1);
    // The second argument of WIN asks for history, which stores the game time of the ending.
    EXPECT_EQ(HistoryVodor.GetDual(11), Ido);
}

TEST_F(StoryEnd, TheListShrinksToItsLastLiveEntryAndReusesClearedOnes) {
    st_Ozonviz(14, 0, 11);
    st_Ozonviz(15, 0, 12);
    st_Ozonviz(9, 2, 11);
    EXPECT_EQ(st_vOzonvizMut, 3);
    WIN(11, false);
    EXPECT_EQ(st_vOzonvizMut, 2); // entry 0 cleared inside, entry 2 cut off
    EXPECT_EQ(st_vOzonviz[0].kind, 0);
    // The new entry goes into the cleared place 0 and not to the end, so the length stays 2.
    st_Ozonviz(9, 3, 13);
    EXPECT_EQ(st_vOzonvizMut, 2);
    EXPECT_EQ(st_vOzonviz[0].owner, 13);
}

TEST_F(StoryEnd, AFullListReusesClearedEntriesAndRefusesOnlyWhenEveryEntryLives) {
    // Each entry has its own value, because equal ones would be merged and the list would never
    // fill. Owners alternate between 100 and 101, so the last entry, number 299, belongs to 101
    // and keeps the length at 300 when story 100 ends.
    for (int k = 0; k < ST_OZONVIZ_MAX; ++k)
        ASSERT_TRUE(st_Ozonviz(9, k, 100 + k % 2));
    EXPECT_EQ(st_vOzonvizMut, 300);
    testsupport::LogCapture log;
    EXPECT_FALSE(st_Ozonviz(14, 0, 7));
    EXPECT_EQ(StoryError, 1);
    EXPECT_EQ(log.count("undo list full"), 1);
    WIN(100, false); // frees every other entry; the last one lives on
    EXPECT_EQ(st_vOzonvizMut, 300);
    EXPECT_TRUE(st_Ozonviz(13, 4, 7));
    EXPECT_EQ(st_vOzonviz[0].owner, 7);
    StoryAdat.Protection[3] = 1;
    WIN(7, false);
    EXPECT_EQ(StoryAdat.Protection[3], 0); // undone, not lost
}

// A change registered again by the same story is undone once: one entry, however often a chapter repeats it. Kinds
// whose undo counts (a protection, a queued message, a halving) keep an entry per registration.
TEST_F(StoryEnd, ARepeatedRegistrationOfTheSameChangeKeepsOneEntry) {
    // 400 registrations are more than the 300 places, so without merging the list would overflow
    // and refuse.
    for (int day = 0; day < 400; ++day) ASSERT_TRUE(st_Ozonviz(8, 3, 835));
    EXPECT_EQ(st_vOzonvizMut, 1);
    EXPECT_TRUE(st_Ozonviz(8, 3, 836)) << "another story's entry for the same planet";
    EXPECT_TRUE(st_Ozonviz(8, 4, 835)) << "another planet";
    EXPECT_EQ(st_vOzonvizMut, 3);
    StoryAdat.Protection[2] = 2;
    st_Ozonviz(13, 3, 12);
    st_Ozonviz(13, 3, 12);
    EXPECT_EQ(st_vOzonvizMut, 5);
    WIN(12, false);
    EXPECT_EQ(StoryAdat.Protection[2], 0) << "both raises taken back";
    Bolygok[3].pLazadasTiltva = Bolygok[3].pMiFoglalasTiltva = 1;
    // Clears both flags of planet 3 although story 836 still has an entry for it: these flags are
    // not counted. That entry in place 1 is then the last live one, hence a length of 2.
    WIN(835, false);
    EXPECT_EQ(Bolygok[3].pMiFoglalasTiltva, 0);
    EXPECT_EQ(st_vOzonvizMut, 2);
}

TEST_F(StoryEnd, EndingAFinishedStoryWithoutHistoryQueuesASecondSignal) {
    StartStory(11, true);
    WIN(11, true);
    const int32_t at = HistoryVodor.GetDual(11);
    // Time moves on so that a history entry written again would carry a different time from the
    // first.
    Ido += 500;
    EXPECT_TRUE(WIN(11, false));
    EXPECT_EQ(VegzesVodor.Azonositok(), (std::vector<int32_t>{11, 11}));
    EXPECT_EQ(HistoryVodor.Azonositok(), std::vector<int32_t>{11});
    EXPECT_EQ(HistoryVodor.GetDual(11), at);
}

TEST_F(StoryEnd, WinZeroEndsTheBlocksOwnStoryAndEveryStorySeesItsFinishOnce) {
    testsupport::story_trace().clear();
    testsupport::install_block(ST_FAMILY_BEGIN, testsupport::toy::counter);
    testsupport::install_block(ST_FAMILY_ELEM, testsupport::toy::listener);
    StartStory(15, true);
    StartStory(31, true);
    Story_Check(true);
    // The trace is emptied after the first check, so only what the ticks below produce is counted.
    testsupport::story_trace().clear();
    IdoSpeedSzorzo = 50;
    // One tick is not enough to show a finish reported twice; the later ticks give it the chance
    // to appear again.
    for (int tick = 0; tick < 3; ++tick) FRISSIT_Story();
    EXPECT_FALSE(st_Story(31, 0));
    EXPECT_EQ(st_vGet(312), 1);
    int finishes = 0;
    for (const std::string& line : testsupport::story_trace()) finishes += line == "15:finish 31";
    EXPECT_EQ(finishes, 1);
}

TEST_F(StoryEnd, UndoKindsTakeTheirChangeBack) {
    Bolygok[3].pRadarRange = 4;
    StoryAdat.ScoutFleet = 7;
    StoryAdat.LabShareEmpire = 2;
    BolygoInfoAdd(4, -8080, false);
    st_Ozonviz(9, 3, 20);
    st_Ozonviz(9, 999, 20); // no such planet: ignored
    st_Ozonviz(14, 0, 20);
    st_Ozonviz(15, 0, 20);
    // Kind 2 takes back the mark with its sign reversed: the entry holds 8080 and the mark removed
    // is -8080. Kind 6 removes the mark as written.
    st_Ozonviz(2, mark(4, 8080), 20);
    Bolygok[5].pLazadasTiltva = Bolygok[5].pMiFoglalasTiltva = 1;
    st_Ozonviz(8, 5, 20);
    // Value 2 means Protection[1], which is already 0; undoing must not turn it into -1.
    st_Ozonviz(13, 2, 20); // the count is 0: never below
    WIN(20, true);
    EXPECT_EQ(Bolygok[3].pRadarRange, 0);
    EXPECT_EQ(StoryAdat.ScoutFleet, 0);
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    EXPECT_FALSE(BolygoInfoIs(4, -8080));
    EXPECT_EQ(Bolygok[5].pLazadasTiltva, 0);
    EXPECT_EQ(Bolygok[5].pMiFoglalasTiltva, 0);
    EXPECT_EQ(StoryAdat.Protection[1], 0);
    EXPECT_EQ(st_vOzonvizMut, 0);
}

TEST_F(StoryEnd, DieKillsThePlayersEmpire) {
    DIE();
    EXPECT_FALSE(EloBirodalom(EN));
    EXPECT_TRUE(LOST());
}

} // namespace
