// The generated planet marks' texts, read by the game's own reader: every mark the rules test or the stories place
// has its text, and a story that reveals its planet puts the mark on it, so the rules that hang on the mark act.
#include "tools/datagen/datagen.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

class GeneratedPlanetMarks : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        datagen::output_t out(data.dir.path());
        ASSERT_TRUE(datagen::write_planet_marks(out));
        InfoString_Read();
    }
    void TearDown() override { Legacy_ResetAll(); }

    LegacyDataDir data;
};

struct PlanetMarkCase {
    int mark;
    bool blinks;
};
// The marks the rules test, and the ones the stories add whatever the file holds, with whether the planet blinks.
constexpr PlanetMarkCase PlanetMarkCases[] = {
    {100, true},    {101, false},   {200, false},   {204, false},   {1491, false},  {1531, false},
    {1551, false},  {1561, false},  {1611, false},  {1641, false},  {1910, false},  {2331, true},
    {3120, false},  {3130, false},  {8001, false},  {8002, false},  {-1291, true},  {-1331, true},
    {-1361, true},  {-1381, true},  {-1651, true},  {-3081, true},  {-3140, true},  {-8010, true},
    {-8060, true},  {-8080, true},  {-8200, true},  {-8241, true},  {-8340, true},  {-8540, true},
    {-8620, true},
};

TEST_F(GeneratedPlanetMarks, EveryMarkTheRulesTestHasItsText) {
    for (const PlanetMarkCase& c : PlanetMarkCases) {
        SCOPED_TRACE(c.mark);
        EXPECT_NE(InfoString_GetIndex(c.mark), 0);
        const std::string text = InfoString_Get(c.mark);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text, "- Error -");
        EXPECT_EQ(InfoString_GetVillogas(c.mark), c.blinks);
    }
}

// A story that reveals its planet marks it: the ground base of the storyline then cannot be fought in space, and
// the doomed world's population stands still.
TEST_F(GeneratedPlanetMarks, ARevealedStoryPlanetCarriesItsMark) {
    st_bAddNewAzonosito(3, 8080);
    ASSERT_TRUE(st_bShow(8080, -1));
    EXPECT_TRUE(BolygoInfoIs(3, -8080));
    EXPECT_FALSE(Story_SpBattleBejohet(3));

    st_bAddNewAzonosito(2, 8010);
    ASSERT_TRUE(st_bShow(8010, -1));
    EXPECT_TRUE(BolygoInfoIs(2, -8010));
}

} // namespace
