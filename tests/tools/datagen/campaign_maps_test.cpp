// The generated campaign maps: the campaign set-up of each campaign type loads each of its three maps by its
// configured number, and every story planet the campaign's stories need is then bound, the player's empire holding
// its home.
#include "tools/datagen/assets3d.h"

#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/scenario_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(GeneratedCampaignMaps, EachMapLoadsAtACampaignStartAndBindsItsStoryPlanets) {
    static const int ids_needed[3] = {16, 7, 14};
    const std::vector<datagen::file_t> files = datagen::campaign_map_files();
    ASSERT_EQ(files.size(), 9u);
    for (int type = 1; type <= 3; ++type)
        for (int m = 1; m <= 3; ++m) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(m));
            testsupport::ScenarioFolder folder;
            for (const datagen::file_t& f : files) folder.data.write(f.path, f.bytes);
            folder.new_game();
            ConfigFile.Clear();
            ConfigFile.names[0] = "storymap";
            ConfigFile.values[0] = std::to_string(m).c_str();
            ConfigFile.mut = 1;
            CampaignType = type;
            EN = 2 * type - 1;
            NEWGAME_Story();
            InitStory(0);
            EXPECT_EQ(st_vGet(4002), StoryScenario[type - 1][m]);
            std::set<int> planets;
            for (int k = 1; k <= sHanyBolygo; ++k)
                if (sBolygok[k].id) planets.insert(sBolygok[k].ertek);
            EXPECT_EQ(int(planets.size()), ids_needed[type - 1]) << "one planet a story id";
            int home = 0;
            for (int p = 1; p <= HanyBolygo; ++p) home += Bolygok[p].pTulaj == EN;
            EXPECT_GE(home, 1);
            ConfigFile.Clear();
        }
}

} // namespace
