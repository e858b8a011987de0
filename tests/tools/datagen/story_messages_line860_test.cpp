// The generated wording and data of the storyline chapters 860 to 868 read back by the game's own readers: every
// message kind the chapters post opens with the answers they test, the keyed texts name their fleets and the pact's
// ticker line takes its two numbers, and over the generated files the pact pays with its line on the ticker, the
// siege fleet sails in empire 5's story design and is refitted when the planet is relieved, and the bought fleet is
// filled from the fleet data.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_860_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedLine860Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine860Messages, EveryKindOpensWithTheAnswersItsChapterTests) {
    expect_story_message_kinds({
        {8601, {5, 6, 7, 8, 9}}, {8611, {2, 3, 4, 5}}, {8613, {2, 3}}, {8641, {2, 3, 4}}, {8644, {2, 3}},
        {8600, {}}, {8604, {}}, {8610, {}}, {8612, {}}, {8620, {}}, {8621, {}}, {8622, {}}, {8623, {}},
        {8624, {}}, {8630, {}}, {8631, {}}, {8632, {}}, {8633, {}}, {8634, {}}, {8635, {}}, {8636, {}},
        {8637, {}}, {8640, {}}, {8645, {}}, {8646, {}}, {8647, {}}, {8649, {}},
    });
}

TEST_F(GeneratedLine860Messages, TheFleetsHaveNamesAndThePactLineTakesItsTwoNumbers) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8621, 8623, 8638}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    const auto line = st_FormatChecked(_s(5, 8601), {100, 120});
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("100"), std::string::npos);
    EXPECT_NE(line->find("120"), std::string::npos);
    EXPECT_LE(line->size(), size_t(SCROLL_SOR_HOSSZ));
}

// The chapters' world over the generated story data, keyed texts and game-information lines.
class GeneratedLine860World : public testing::Test {
protected:
    void SetUp() override {
        build_line860_world();
        // Empire 5's design table runs past the 40 designs of a new game, beyond which story designs are looked up.
        make_design(5, 40, 5, {{17, 2}});
        load_generated_story_files(data, true);
        RandomInit(9);
    }
    void TearDown() override { Legacy_ResetAll(); }
    LegacyDataDir data;
};

TEST_F(GeneratedLine860World, ThePactPaysWithItsLineOnTheTicker) {
    side_start(860);
    side_counter_now(8600);
    Story_MessageSelected(8601, 9);
    StoryAdat.ProblemLossSum = 1000;
    UzenetekDb = 0;
    side_counter_now(8601);
    ASSERT_EQ(UzenetekDb, 1);
    const std::string line = ScrollUzenetek[1].szoveg;
    EXPECT_NE(line.find("100"), std::string::npos) << line;
    EXPECT_NE(line.find("120"), std::string::npos) << line;
}

TEST_F(GeneratedLine860World, TheSiegeFleetSailsInItsStoryDesignAndIsRefittedWhenThePlanetIsFreed) {
    side_start(862);
    const int f = st_fSearch(8621);
    ASSERT_GT(f, 0);
    EXPECT_EQ(std::string(Flottak[f].fNev), static_cast<const char*>(_s(5, 8621)));
    const auto ships_of = [f](int storyDesign) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h)
            n += Hajok[h].hFlotta == f && Tervek[5][Hajok[h].hTerv].tStorySzin == storyDesign;
        return n;
    };
    const int siege = ships_of(8621);
    EXPECT_GT(siege, 0);
    EXPECT_EQ(ships_of(8622), 0);
    FlottaDelete(f);
    side_day();
    const int relief = st_fSearch(8623);
    ASSERT_GT(relief, 0);
    EXPECT_EQ(std::string(Flottak[relief].fNev), static_cast<const char*>(_s(5, 8623)));
    EXPECT_GT(Flottak[relief].fHanyHajo, 0);
}

TEST_F(GeneratedLine860World, TheRefitTurnsEverySiegeShipIntoTheSecondDesign) {
    side_start(862);
    const int f = st_fSearch(8621);
    ASSERT_GT(f, 0);
    const int before = Flottak[f].fHanyHajo;
    const int p = st_bSearch(8620, 1);
    ASSERT_GT(p, 0);
    Flottak[f].fx = Bolygok[p].px + 150;
    side_day();
    ASSERT_GT(st_fSearch(8623), 0);
    side_arrive(8623);
    EXPECT_EQ(Bolygok[p].pTulaj, 1);
    const int g = st_fSearch(8621);
    ASSERT_GT(g, 0);
    int refitted = 0, old = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        if (Hajok[h].hFlotta != g) continue;
        refitted += Tervek[5][Hajok[h].hTerv].tStorySzin == 8622;
        old += Tervek[5][Hajok[h].hTerv].tStorySzin == 8621;
    }
    EXPECT_EQ(refitted, before);
    EXPECT_EQ(old, 0);
}

TEST_F(GeneratedLine860World, TheBoughtFleetIsFilledFromTheFleetData) {
    side_start(863);
    line860_money(EN, 600000);
    side_counter_now(8630);
    int bought = 0;
    for (int g = 1; g <= OsszHanyFlotta; ++g)
        if (FlottaHasznalt(g) && std::string(Flottak[g].fNev) == static_cast<const char*>(_s(5, 8638))) bought = g;
    ASSERT_GT(bought, 0);
    EXPECT_EQ(Flottak[bought].fTulaj, 1);
    EXPECT_EQ(Flottak[bought].fAzonosito, 0);
    EXPECT_GT(Flottak[bought].fHanyHajo, 1);
}

} // namespace
