// A Normal campaign's first year on the generated set, played headless in the program's own main loop by the explorer
// of tests/support/playtest (it reads its messages, sends its fleets to the stars it does not know, settles the free
// planets it knows and meets a fleet that attacks it): the opening stories come, a story value's wait apart, an
// empire is met and the player fights a space battle on the battle screen. A new game starts every random stream
// from the same state, so the run is the same every time.
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/inter.h"
#include "tests/support/playtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

TEST(CampaignPlay, TheFirstYearOfANormalCampaignBringsItsOpeningsAContactAndABattle) {
    if (!std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::playtest_options_t o;
    o.campaign = 1;
    o.difficulty = 2;
    o.player = testsupport::playtest_player_t::explorer;
    o.days = 360;
    o.set = QTV_GENERATED_SET;
    // The waits of the opening dealer, as the game reads them at this difficulty.
    std::vector<int> waits;
    std::set<int> openings;
    o.script = [&](int day) {
        if (day != 0) return;
        for (int id = 1; id <= 6; ++id) waits.push_back(st_GetValue(id));
        for (int pool = 0; pool < 6; ++pool)
            for (int k = 1; k <= StoryEleje[pool][0]; ++k) openings.insert(StoryEleje[pool][k]);
    };
    const testsupport::playtest_result_t r = testsupport::play_headless(o);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(waits.size(), 6u);
    const std::string table = testsupport::playtest_table(r);

    std::vector<int> days;
    for (const testsupport::playtest_story_t& s : r.stories)
        if (openings.count(s.id)) days.push_back(s.day);
    ASSERT_EQ(days.size(), 4u) << "four openings in the first year\n" << table;
    EXPECT_GE(days[0], 220) << "the first after the dealer's first wait of 220 to 280 days";
    EXPECT_LE(days[0], 281);
    for (size_t k = 1; k < days.size(); ++k) {
        // Each wait is the value of the pool just dealt; type 1 deals pools 0, 1, 2 and 5.
        static const int pools[] = {0, 1, 2, 5};
        EXPECT_NEAR(days[k] - days[k - 1], waits[size_t(pools[k - 1])], 1) << "opening " << k + 1;
        EXPECT_GE(days[k] - days[k - 1], 20) << "the openings are a story value apart, not days";
    }
    EXPECT_GT(days.back() - days.front(), 30) << "not all inside a month";
    EXPECT_GE(r.first_contact, 0) << "an empire met\n" << table;
    EXPECT_LT(r.first_contact, 360);
    EXPECT_GE(r.first_shown_space_battle, 0) << "a space battle fought on the battle screen\n" << table;
    EXPECT_LT(r.first_shown_space_battle, 360);
    int messages = 0;
    for (const testsupport::playtest_month_t& m : r.months) messages += m.messages;
    EXPECT_GE(messages, 3) << "the openings' messages reach the player";
}

} // namespace
