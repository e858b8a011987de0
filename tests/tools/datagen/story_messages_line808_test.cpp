// The generated wording and data of the storyline chapters 808 to 818, read back by the game's own readers: every
// message kind the chapters post opens with the answers its chapter tests, the keyed texts name the chapters' fleets
// and the income line takes its one number, and chapters 814 and 808 run over the generated data files.
#include "tests/support/generated_story_messages.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/storyline_808_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace testsupport;

class GeneratedLine808Messages : public GeneratedStoryMessageSet {};

TEST_F(GeneratedLine808Messages, EveryKindTheChaptersPostOpensWithTheAnswersTheyTest) {
    expect_story_message_kinds({
        {6601, {2, 3}}, {6800, {2, 3}}, {6602, {2, 3}}, {6802, {2, 3}}, {6701, {2, 3}}, {6702, {2, 3}},
        {6703, {2, 3}}, {8140, {2, 3, 4}},
        {8081, {}}, {8082, {}}, {8083, {}}, {8088, {}}, {8090, {}}, {8092, {}}, {6011, {}}, {6603, {}}, {6709, {}},
        {6711, {}}, {8131, {}}, {8141, {}}, {8142, {}}, {5920, {}}, {8151, {}}, {8152, {}}, {8153, {}}, {5614, {}},
        {5615, {}},
    });
}

TEST_F(GeneratedLine808Messages, TheKeyedTextsNameTheFleetsAndTheIncomeLineTakesItsNumber) {
    LoadStrTable(5, "s_story.txt", true);
    for (int id : {8091, 8092, 8093, 8094, 8170, 8185}) {
        const CString name = _s(5, id);
        EXPECT_GT(name.GetLength(), 0) << id;
        EXPECT_LE(name.GetLength(), 20) << id;
    }
    const std::optional<std::string> line = st_FormatChecked(_s(5, 8140), {12300});
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("12300"), std::string::npos) << *line;
}

// The storyline world over the generated story data and game-information templates, read as a new game reads them.
class GeneratedLine808Data : public testing::Test {
protected:
    void SetUp() override {
        build_storyline_808_world();
        load_generated_story_files(data);
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }
    static int slot_of(int planet, int type) {
        for (int s = 1; s <= HanyEpuletLefoglalva[planet]; ++s)
            if (Epuletek[planet][s].eTipus == type) return s;
        return 0;
    }
    // Units on the planet of its owner's designs made from the story design.
    static int story_tanks(int planet, int storyDesign) {
        int n = 0;
        for (int k = 1; k <= OsszHanyTank; ++k) {
            const TankTipus& t = Tankok[k];
            if (t.kTulaj == -planet && Tervek[Bolygok[planet].pTulaj][t.kTerv].tStorySzin == storyDesign) n += t.kDarab;
        }
        return n;
    }
    // A shown line holds the text (the names go through the article conversion).
    static bool shows(const std::string& text) {
        for (int k = 0; k < GameInfoMut; ++k)
            if (std::string(static_cast<const char*>(GameInfo[k].szoveg)).find(text) != std::string::npos) return true;
        return false;
    }
    LegacyDataDir data;
};

TEST_F(GeneratedLine808Data, Chapter814FindsItsMachineAndGarrisonAndEndsWhenTheMachineFalls) {
    st_bAddNewAzonosito(3, 8140);
    side_start(814);
    ASSERT_TRUE(line_running(814));
    const int machine = slot_of(3, 43);
    ASSERT_GT(machine, 0);
    EXPECT_EQ(Epuletek[3][machine].eEpIdo, 0);
    EXPECT_GT(story_tanks(3, 102), 0);
    EXPECT_TRUE(shows("Planet 3 and its machine"));
    // Thrown back with the machine standing: the chapter goes on; razed: it ends.
    line_ground_start(3);
    line_ground_end(3, 10);
    EXPECT_EQ(side_messages(8142), 1);
    EXPECT_TRUE(line_running(814));
    line_ground_start(3);
    EpuletDelete(3, machine);
    line_ground_end(3, 10);
    EXPECT_EQ(side_messages(8141), 1);
    EXPECT_FALSE(line_running(814));
    EXPECT_FALSE(shows("Planet 3 and its machine"));
}

TEST_F(GeneratedLine808Data, Chapter808RewardsASuccessWithThreeTanksOfItsDesign) {
    st_vSet(5208, 2);
    st_bAddNewAzonosito(2, 8080);
    const int targets[] = {EpuletNew(2, 14, true, 10, 10, 0), EpuletNew(2, 16, true, 20, 10, 0)};
    side_start(808);
    EXPECT_TRUE(shows("ask us to strike Planet 2"));
    EXPECT_GT(story_tanks(2, 102), 0);
    line_ground_start(2);
    for (int s : targets) EpuletDelete(2, s);
    EpuletNew(2, 10, true, 30, 10, 0);
    line_ground_end(2, 2);
    ASSERT_EQ(st_vGet(8530), 3);
    EXPECT_EQ(story_tanks(1, 802), 3);
}

} // namespace
