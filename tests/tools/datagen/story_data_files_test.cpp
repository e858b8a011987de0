// The generated story data files read by the new-game reset as the program reads them: no line is reported, and
// the tables hold what the stories ask of them.
#include "tools/datagen/datagen.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneratedStoryData, TheFilesLoadWithoutAReportAndFillEveryTable) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    datagen::output_t out(data.dir.path());
    ASSERT_TRUE(datagen::write_story_data(out));
    for (int difficulty = 1; difficulty <= 4; ++difficulty) {
        SCOPED_TRACE(difficulty);
        Nehezseg = difficulty;
        testsupport::AssertionCapture checks;
        NEWGAME_Story();
        for (const auto& r : checks.reports()) ADD_FAILURE() << r.condition;
        EXPECT_GT(StoryFlottaDataMut, 0);
        EXPECT_GT(StoryDesignDataMut, 0);
        EXPECT_GT(StoryDesignColorDataMut, 0);
        EXPECT_GT(StoryBuildingDataMut, 0);
        EXPECT_GT(StoryValueDataMut, 0);
        // Trade designs for the exchange, and every fleet record complete at every level.
        EXPECT_GT(StoryDesignElsoTerv, ST_ELSO_AUTO_TERV);
        for (int i = 0; i < StoryFlottaDataMut; ++i)
            for (const auto& row : StoryFlottaData[i].db)
                for (int16_t n : row) EXPECT_GE(n, 0) << i;
        EXPECT_NE(st_GetTervSzin(101), 0);
    }
    Legacy_ResetAll();
}

} // namespace
