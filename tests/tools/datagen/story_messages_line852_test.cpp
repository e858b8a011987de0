// The generated wording and data of the storyline chapters 852 to 858 read back by the game's own readers: every
// message kind the chapters post opens with the answers they test, the guard fleets have names, and over the
// generated files the final campaign's guard is filled from fleet data entry 8581 and the expedition's reward
// designs are found.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_852_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedLine852Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine852Messages, EveryKindOpensWithTheAnswersItsChapterTests) {
    expect_story_message_kinds({
        {6701, {2, 3}}, {6703, {2, 3}}, {8562, {2, 3, 4}}, {8564, {2, 3}}, {8567, {2, 3}},
        {6011, {}}, {6429, {}}, {6708, {}}, {6709, {}}, {8540, {}}, {8541, {}}, {8542, {}}, {8543, {}},
        {8545, {}}, {8559, {}}, {8560, {}}, {8561, {}}, {8565, {}}, {8566, {}}, {8568, {}}, {8569, {}},
        {8570, {}}, {8571, {}}, {8572, {}}, {8573, {}}, {8574, {}}, {8579, {}}, {8580, {}}, {8581, {}},
        {8582, {}}, {8589, {}},
    });
}

// Five answers do not fit one block of four: the fighters' three come first with a choice that opens the other two.
TEST_F(GeneratedLine852Messages, TheLandingDialogueOffersItsFiveAnswersInTwoBlocks) {
    UzenetekSzama = 0;
    NewMessage(8563, 0);
    UAktUzenet = 0;
    BetoltFajlok();
    ASSERT_EQ(KiertekelBlokk(KeresBlokk(0)), 1);
    ASSERT_EQ(KiertekelBlokk(KeresBlokk(Valasztasok[0].KovetkezoBlokk)), 4);
    const int first[4][2] = {{5, -1}, {6, -1}, {7, -1}, {99, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Valasztasok[i].Reszlet, first[i][0]) << i;
        EXPECT_EQ(Valasztasok[i].KovetkezoBlokk, first[i][1]) << i;
        EXPECT_GE(KeresReszlet(first[i][0], 0), 0) << i;
    }
    ASSERT_EQ(KiertekelBlokk(KeresBlokk(2)), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Valasztasok[i].Reszlet, 3 + i);
        EXPECT_EQ(Valasztasok[i].KovetkezoBlokk, -1);
        EXPECT_GE(KeresReszlet(3 + i, 0), 0);
    }
}

TEST_F(GeneratedLine852Messages, TheKeyedTextsAreThere) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8561, 8581}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id << " a fleet name";
    }
    for (int id : {8541, 8560}) EXPECT_GT(_s(5, id).GetLength(), 0) << id;
}

// The chapters' world over the generated story data, keyed texts and game-information lines.
class GeneratedLine852World : public testing::Test {
protected:
    void SetUp() override {
        build_line852_world();
        load_generated_story_files(data, true);
        RandomInit(5);
    }
    void TearDown() override { Legacy_ResetAll(); }
    LegacyDataDir data;
};

TEST_F(GeneratedLine852World, TheFinalCampaignsGuardIsFilledFromFleetEntry8581) {
    line820_own(5, 5, 4000);
    st_vSet(8589, 1);
    side_start(858);
    ASSERT_EQ(st_bSearch(8580, 1), 5);
    EXPECT_GE(SearchAzon(8581), 0) << "the target's line shows";
    const int guard = st_fSearch(8581);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(std::string(Flottak[guard].fNev), static_cast<const char*>(_s(5, 8581)));
    EXPECT_GT(Flottak[guard].fHanyHajo, 0);
}

TEST_F(GeneratedLine852World, TheExpeditionsGuardAndRewardDesignsAreInTheData) {
    line820_own(5, 5, 4000);
    st_bAddNewAzonosito(3, 8560);
    side_start(856);
    side_counter_now(8560);
    side_counter_now(8561);
    Story_MessageSelected(8562, 4);
    EXPECT_GE(SearchAzon(8561), 0) << "the strange planet's line shows";
    side_counter_now(8569);
    const int guard = st_fSearch(8561);
    ASSERT_GT(guard, 0);
    EXPECT_EQ(Flottak[guard].fTulaj, 5);
    EXPECT_GT(Flottak[guard].fHanyHajo, 0);
    for (int id : {8561, 8562}) {
        const int d = st_GetTerv(EN, id, 3);
        EXPECT_NE(d, 3) << id;
        EXPECT_EQ(Tervek[EN][d].tStorySzin, id);
    }
}

} // namespace
