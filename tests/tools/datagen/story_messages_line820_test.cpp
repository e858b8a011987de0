// The generated wording and data of the storyline chapters 820, 821 and 824 read back by the game's own readers:
// every message kind the chapters post opens with the answers they test, the keyed texts name their fleets and fit
// the gift line's two names, and over the generated files the base guard is filled from the fleet data and the
// partner's gift fleet sails in its story designs with its line on the ticker.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_format.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_820_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedLine820Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine820Messages, EveryKindOpensWithTheAnswersItsChapterTests) {
    expect_story_message_kinds({
        {8241, {3, 4}}, {8242, {3, 4}}, {8251, {2, 4, 5}}, {8252, {2, 4, 5}},
        {8201, {}}, {8202, {}}, {8203, {}}, {8205, {}}, {8206, {}}, {8243, {}}, {8244, {}}, {8245, {}},
        {8246, {}}, {8247, {}}, {8248, {}}, {8249, {}}, {8250, {}}, {8253, {}}, {8254, {}},
    });
}

TEST_F(GeneratedLine820Messages, TheFleetsHaveNamesAndTheGiftLineTakesItsTwoNames) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8201, 8202, 8206, 8241}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    const auto line = st_FormatChecked(_s(5, 8242), {"Tessar League", "Vesta"});
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("Tessar League"), std::string::npos);
    EXPECT_NE(line->find("Vesta"), std::string::npos);
    EXPECT_LE(line->size(), size_t(SCROLL_SOR_HOSSZ));
    // The earlier groups' texts are still found among them.
    EXPECT_GT(_s(5, 1511).GetLength(), 0);
}

// The chapters' world over the generated story data, keyed texts and game-information lines.
class GeneratedLine820World : public testing::Test {
protected:
    void SetUp() override {
        build_line820_world();
        load_generated_story_files(data, true);
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }
    LegacyDataDir data;
};

TEST_F(GeneratedLine820World, TheBaseGuardIsFilledFromTheFleetData) {
    st_bAddNewAzonosito(3, 8200);
    line820_own(4, EN);
    side_start(820);
    side_counter_now(8201);
    Story_MessageMegnezes(8206);
    const int guard = st_fSearch(8201);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(std::string(Flottak[guard].fNev), static_cast<const char*>(_s(5, 8201)));
    EXPECT_GT(Flottak[guard].fHanyHajo, 0);
}

TEST_F(GeneratedLine820World, ThePartnersGiftFleetSailsInItsStoryDesignsWithItsLine) {
    make_design(2, 1, 19, {{17, 1}});
    line820_own(4, EN, 5000);
    for (int p : {5, 6}) line820_own(p, 2);
    st_bAddNewAzonosito(2, 8080);
    st_vSet(5208, 2);
    st_vSet(8082, 1);
    side_start(824);
    const int t = st_bSearch(8241, 1);
    ASSERT_GT(t, 0);
    Story_MessageSelected(8241, 3);
    EXPECT_GE(SearchAzon(8241), 0);
    EXPECT_EQ(GameInfoMut, 1) << "the job's line shows";
    const int f = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    Story_GroundBattleFinishedSave(f, t, true);
    line820_own(t, EN);
    Story_GroundBattleFinishedCheck();
    ASSERT_EQ(side_messages(8251), 1);
    Story_MessageSelected(8251, 5);
    UzenetekDb = 0;
    side_days(30);
    int gift = 0;
    for (int g = 1; g <= OsszHanyFlotta; ++g)
        if (FlottaHasznalt(g) && std::string(Flottak[g].fNev) == static_cast<const char*>(_s(5, 8241))) gift = g;
    ASSERT_GT(gift, 0);
    EXPECT_EQ(Flottak[gift].fTulaj, EN);
    for (const auto& [id, count] : {std::pair{8241, 2}, std::pair{8242, 2}, std::pair{8243, 1}}) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h)
            n += Hajok[h].hFlotta == gift && Tervek[EN][Hajok[h].hTerv].tStorySzin == id;
        EXPECT_EQ(n, count) << id;
    }
    ASSERT_EQ(UzenetekDb, 1);
    EXPECT_NE(std::string(ScrollUzenetek[1].szoveg).find("Planet 4"), std::string::npos) << ScrollUzenetek[1].szoveg;
}

} // namespace
