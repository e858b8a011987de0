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
#include <vector>

namespace {

// Each of the nine type and map pairs starts from a fresh scenario folder and a new game, so no
// bindings carry over from the pair before. The configuration, campaign type and empire are set
// before NEWGAME_Story and InitStory run, and the story bindings are read only after both.
TEST(GeneratedCampaignMaps, EachMapLoadsAtACampaignStartAndBindsItsStoryPlanets) {
    static const std::vector<int> ids_needed[3] = {
        {11, 61, 8040, 8041, 8042, 8091, 8092, 8093, 8094, 8150, 8151, 8152, 8160, 8200, 8560, 10001},
        {11, 61, 8010, 8011, 8140, 8160, 10001, 8622},
        {8301, 8302, 8040, 8041, 8042, 8150, 8151, 8152, 8160, 8320, 8321, 8322, 8340, 10001, 8560},
    };
    const std::vector<datagen::file_t> files = datagen::campaign_map_files();
    ASSERT_EQ(files.size(), 9u);
    for (int type = 1; type <= 3; ++type)
        for (int m = 1; m <= 3; ++m) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(m));
            testsupport::ScenarioFolder folder;
            // All nine files are written for every pair, so the number in the configuration has to
            // pick the right one.
            for (const datagen::file_t& f : files) folder.data.write(f.path, f.bytes);
            folder.new_game();
            ConfigFile.Clear();
            ConfigFile.names[0] = "storymap";
            ConfigFile.values[0] = std::to_string(m).c_str();
            ConfigFile.mut = 1;
            CampaignType = type;
            // Types 1, 2 and 3 play as empires 1, 3 and 5; the home count below compares planet
            // owners with this number.
            EN = 2 * type - 1;
            NEWGAME_Story();
            InitStory(0);
            // Rows count from 0 and maps from 1: type 2 with map 3 expects StoryScenario[1][3].
            EXPECT_EQ(st_vGet(4002), StoryScenario[type - 1][m]);
            std::set<int> planets;
            for (int id : ids_needed[type - 1]) {
                EXPECT_GT(st_bBinding(id), 0) << "story planet " << id;
                planets.insert(st_bBinding(id));
            }
            // The set drops repeats, so two ids bound to the same planet leave it smaller than the
            // list.
            EXPECT_EQ(planets.size(), ids_needed[type - 1].size()) << "one planet a story id";
            int home = 0;
            for (int p = 1; p <= HanyBolygo; ++p) home += Bolygok[p].pTulaj == EN;
            EXPECT_GE(home, 1);
            ConfigFile.Clear();
        }
}

} // namespace
