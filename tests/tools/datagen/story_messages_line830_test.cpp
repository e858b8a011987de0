// The generated wording and data of the storyline chapters 830 to 840 read back by the game's own readers: every
// message kind the chapters post opens as a plain message (those of a game lost at once), the keyed texts name their
// fleets, and over the generated files the waves of chapters 834 and 836 and the guards of chapter 832 sail filled
// from the fleet data.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_830_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedLine830Messages : public GeneratedStoryMessageSet {};

// The three that tell the player the game is lost (832's deadline, 834's outpost, 840's fall) are shown at once.
TEST_F(GeneratedLine830Messages, EveryKindTheChaptersPostIsAPlainMessage) {
    std::vector<StoryMessageKind> kinds;
    for (int k : {8300, 8301, 8302, 8303, 8306, 8307, 8308, 8309, 8310, 8311, 8312, 8313, 8314, 8315, 8320, 8321,
                  8340, 8341, 8342, 8350, 8352, 8353, 8360, 8361, 8362, 8370, 8390, 8391, 8400, 8402, 8403, 8404,
                  8405, 8408, 8409})
        kinds.push_back({k, {}, k == 8321 || k == 8341 || k == 8409});
    expect_story_message_kinds(kinds);
}

TEST_F(GeneratedLine830Messages, TheFleetsAndTheTickerLinesHaveTheirTexts) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8320, 8321, 8322, 8340, 8341, 8342, 8343, 8344, 8360, 8361, 8362, 8370, 8390, 8401}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    for (int id : {8371, 8560}) EXPECT_GT(_s(5, id).GetLength(), 0) << id;
}

// The chapters' world over the generated story data, keyed texts and game-information lines.
class GeneratedLine830World : public testing::Test {
protected:
    void SetUp() override {
        build_line830_world();
        load_generated_story_files(data, true);
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }
    // The fleet with the story id carries ships and the name of its keyed text.
    static void expect_filled(int id) {
        const int f = st_fSearch(id, 1);
        ASSERT_GT(f, 0) << id;
        EXPECT_GT(Flottak[f].fHanyHajo, 0) << id;
        EXPECT_EQ(std::string(Flottak[f].fNev), static_cast<const char*>(_s(5, id))) << id;
    }
    LegacyDataDir data;
};

TEST_F(GeneratedLine830World, TheFiveWavesOfChapter834AreFilledFromTheFleetData) {
    st_bAddNewAzonosito(6, 8340);
    side_start(834);
    Story_MessageMegnezes(8340);
    EXPECT_GE(SearchAzon(8341), 0) << "the chapter's line shows";
    for (int id = 8340; id <= 8344; ++id) {
        side_counter_now(id);
        expect_filled(id);
    }
    EXPECT_EQ(st_vGet(8349), 1);
}

TEST_F(GeneratedLine830World, TheThreeStrikesOfChapter836AreFilledFromTheFleetData) {
    side_start(836);
    expect_filled(8360);
    side_counter_now(8360);
    expect_filled(8361);
    side_counter_now(8363);
    expect_filled(8362);
    EXPECT_GE(SearchAzon(8361), 0);
}

TEST_F(GeneratedLine830World, EmpireThirteensGuardsAndTheSecondSupernovaPlanetAreManned) {
    for (int i = 0; i < 3; ++i) st_bAddNewAzonosito(6 + i, 8320 + i);
    side_start(832);
    for (int id : {8320, 8321, 8322}) expect_filled(id);
    Story_MessageMegnezes(8320);
    EXPECT_GE(SearchAzon(8321), 0);
}

TEST_F(GeneratedLine830World, TheFleetOfHonourAndTheLoyalSettlersAreFilledFromTheFleetData) {
    for (int p = 3; p <= 5; ++p) line820_own(p, EN);
    side_start(837);
    side_counter_now(8370);
    expect_filled(8370);
    ASSERT_EQ(side_messages(8370), 1);
    // The settlers of chapter 840 carry no story id: found by their name.
    line820_own(6, EN, 500);
    line820_own(7, EN, 600);
    side_start(840);
    side_counter_now(8400);
    ASSERT_EQ(Bolygok[6].pTulaj, 17);
    ASSERT_EQ(Bolygok[7].pTulaj, 17);
    EXPECT_GE(SearchAzon(8403), 0);
    // At difficulty 2 each rebel planet holds two tanks of the rebels' first story design.
    int tanks = 0;
    for (int k = 1; k <= OsszHanyTank; ++k) {
        if (Tankok[k].kTulaj != -6 || Tankok[k].kDarab == 0) continue;
        EXPECT_EQ(Tervek[17][Tankok[k].kTerv].tStorySzin, 8401);
        tanks += Tankok[k].kDarab;
    }
    EXPECT_EQ(tanks, 2);
    for (int p : {6, 7}) line820_own(p, EN);
    side_day();
    ASSERT_EQ(side_messages(8405), 1);
    int settlers = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && std::string(Flottak[f].fNev) == static_cast<const char*>(_s(5, 8401))) settlers = f;
    ASSERT_GT(settlers, 0);
    EXPECT_EQ(Flottak[settlers].fTulaj, EN);
    EXPECT_GT(Flottak[settlers].fHanyHajo, 0);
}

TEST_F(GeneratedLine830World, TheRebelPlanetsHoldTheTanksOfTheDifficulty) {
    const struct {
        int difficulty, walkers, striders;
    } cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        SetUp();
        Nehezseg = c.difficulty;
        for (int p = 3; p <= 5; ++p) line820_own(p, EN, 3000);
        line820_own(6, EN, 500);
        side_start(840);
        side_counter_now(8400);
        ASSERT_EQ(Bolygok[6].pTulaj, 17);
        int walkers = 0, striders = 0;
        for (int k = 1; k <= OsszHanyTank; ++k) {
            if (Tankok[k].kTulaj != -6 || Tankok[k].kDarab == 0) continue;
            const int id = Tervek[17][Tankok[k].kTerv].tStorySzin;
            EXPECT_TRUE(id == 8401 || id == 8402) << id;
            (id == 8401 ? walkers : striders) += Tankok[k].kDarab;
        }
        EXPECT_EQ(walkers, c.walkers);
        EXPECT_EQ(striders, c.striders);
    }
}

} // namespace
