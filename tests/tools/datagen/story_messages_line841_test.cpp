// The generated wording and data of the storyline chapters 841 to 850 read back by the game's own readers: every
// message kind the chapters post opens with the answers they test, the keyed texts name their fleets and the deal's
// ticker line takes its two numbers, and over the generated files the chapters' fleets are filled from the fleet data
// and their game-information lines show.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_841_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace testsupport;

class GeneratedLine841Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine841Messages, EveryKindTheChaptersPostOpensWithTheAnswersTheyTest) {
    expect_story_message_kinds({
        {5310, {2, 3}}, {5311, {2, 3}}, {5320, {2, 3}}, {8112, {2, 3}},
        {8410, {}}, {8412, {}}, {8420, {}}, {8421, {}}, {8429, {}}, {8431, {}}, {8441, {}}, {8442, {}}, {8443, {}},
        {8444, {}}, {5321, {}}, {5322, {}}, {5328, {}}, {5329, {}},
    });
}

TEST_F(GeneratedLine841Messages, TheFleetsHaveNamesAndTheDealsLineTakesItsTwoNumbers) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8340, 8341, 8342, 8441, 8443, 8502}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 19) << id;
    }
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8501), {1234567, 1481480});
    ASSERT_TRUE(line);
    EXPECT_LT(line->find("1234567"), line->find("1481480")) << *line;
    EXPECT_LE(line->size(), size_t(SCROLL_SOR_HOSSZ));
}

// The chapters' world over the generated story data, keyed texts and game-information lines.
class GeneratedLine841World : public testing::Test {
protected:
    void SetUp() override {
        build_line841_world();
        load_generated_story_files(data, true);
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }
    static bool shows(const std::string& text) {
        for (int k = 0; k < GameInfoMut; ++k)
            if (std::string(static_cast<const char*>(GameInfo[k].szoveg)).find(text) != std::string::npos) return true;
        return false;
    }
    LegacyDataDir data;
};

TEST_F(GeneratedLine841World, Chapter843sFleetsAreNamedAndFilledFromTheFleetData) {
    st_bAddNewAzonosito(3, 8044);
    side_start(843);
    EXPECT_TRUE(shows("Stop empire 10's fleets"));
    side_counter_now(8435);
    for (int k = 0; k < 2; ++k) {
        const int f = st_fSearch(8430 + k);
        ASSERT_GT(f, 0) << k;
        EXPECT_EQ(std::string(Flottak[f].fNev), static_cast<const char*>(_s(5, 8340 + k)));
        EXPECT_GT(Flottak[f].fHanyHajo, 0);
    }
    side_counter_now(8430);
    EXPECT_FALSE(st_Story(843, 0));
    EXPECT_FALSE(shows("Stop empire 10's fleets"));
}

TEST_F(GeneratedLine841World, Chapter841ShowsTheCheapInventionByName) {
    std::snprintf(Talalmanyok[6].rNev, sizeof Talalmanyok[6].rNev, "Ion Drive");
    Talalmanyok[6].rProjectAllapot[EN] = 3;
    side_start(841);
    EXPECT_TRUE(shows("Ion Drive"));
}

TEST_F(GeneratedLine841World, Chapter850ShowsItsMonthlyLineFromTheGeneratedText) {
    side_start(850);
    ASSERT_EQ(side_messages(5311), 1);
    Story_MessageSelected(5311, 2);
    StoryAdat.ProblemLossSum = 25000;
    UzenetekDb = 0;
    side_counter_now(8110);
    ASSERT_EQ(UzenetekDb, 1);
    const std::string line = ScrollUzenetek[1].szoveg;
    EXPECT_NE(line.find("2500"), std::string::npos) << line;
    EXPECT_NE(line.find("3000"), std::string::npos) << line;
}

// The controllers start the chapters over the generated files: 720 starts 841 and 844 on its counters, 530 starts
// 850 while empires 5 and 1 live.
TEST_F(GeneratedLine841World, TheControllersStartTheChaptersOnTheirCounters) {
    Talalmanyok[6].rProjectAllapot[EN] = 3;
    side_start(720);
    side_counter_now(7201);
    EXPECT_TRUE(st_Story(841, 0));
    EXPECT_EQ(side_messages(8410), 1);
    st_szStart(7204, 1);
    side_day();
    ASSERT_TRUE(st_Story(844, 0));
    const int raider = st_fSearch(8443);
    ASSERT_GT(raider, 0);
    EXPECT_EQ(std::string(Flottak[raider].fNev), static_cast<const char*>(_s(5, 8443)));
    EXPECT_GT(Flottak[raider].fHanyHajo, 0);

    // The controller's opening chapters are skipped, as the console's story start with "/1" skips them.
    Story_SkipFirst = 1;
    side_start(530);
    st_szStart(5304, 1);
    side_day();
    EXPECT_TRUE(st_Story(850, 0));
    EXPECT_EQ(side_messages(5311), 1);
    EXPECT_EQ(side_param(5311, 4), std::string(Birodalom_Nev[2]));
}

} // namespace
