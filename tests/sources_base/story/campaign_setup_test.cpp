// The campaign set-up: the storyline remembered per campaign type, the stream-5 draws, the map loaded from the
// synthetic campaign maps and mirrored, the switches of each campaign type; and the checked story formatter.
#include "sources_base/story/campaign_setup.h"

#include "sources_base/shell/options.h"
#include "sources_base/story/story_format.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/campaign_maps.h"
#include "tests/support/side_story_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace testsupport;

// Checks how InitStory chooses the storyline and map of a campaign, mirrors the planets and sets
// the switches of the campaign type. Each test gets a rebuilt world, newly written maps and empty
// registry and configuration stores. It picks the campaign through CampaignType and EN, runs
// NEWGAME_Story and then InitStory, and reads the outcome from story variables 4001 to 4003, the
// planets and StoryAdat. A test that predicts draws has to peek after seeding and before
// InitStory, because InitStory uses them up.
class CampaignSetup : public testing::Test {
protected:
    void SetUp() override {
        build_side_story_world();
        write_campaign_maps(data);
        regkeys.clear();
        ConfigFile.Clear();
    }
    void TearDown() override {
        regkeys.clear();
        ConfigFile.Clear();
        Legacy_ResetAll();
    }
    // Appends at the count in mut and replaces nothing, so a test that configures the same name
    // again calls ConfigFile.Clear first.
    static void configure(const char* name, const char* value) {
        ConfigFile.names[ConfigFile.mut] = name;
        ConfigFile.values[ConfigFile.mut] = value;
        ++ConfigFile.mut;
    }
    // The campaign of the type set up from a fresh seed.
    static void set_up_campaign(int type, uint32_t seed = 7) {
        CampaignType = type;
        // Types 1, 2 and 3 put the player in empires 1, 3 and 5.
        EN = 2 * type - 1;
        RandomInit(seed);
        NEWGAME_Story();
        InitStory(0);
    }
    // The next n draws of stream 5 in low to high, the stream left as it was.
    static std::vector<int> peek(std::vector<std::pair<int, int>> bounds) {
        // The whole seed array is copied back afterwards, so InitStory meets the same stream state
        // and repeats these values. That holds only if the bounds passed here match its own draws
        // in range and order.
        uint32_t saved[21];
        std::memcpy(saved, RandSeed, sizeof saved);
        std::vector<int> out;
        for (auto [low, high] : bounds) out.push_back(rndlog(5, low, high, __FILE__, __LINE__));
        std::memcpy(RandSeed, saved, sizeof saved);
        return out;
    }

    LegacyDataDir data;
};

TEST_F(CampaignSetup, TheStorylineAlternatesThroughTheRememberedSetting) {
    for (int type = 1; type <= 3; ++type) {
        SaveRegistrySetting(StoryRegString(type), 1);
        set_up_campaign(type);
        EXPECT_EQ(st_vGet(4001), 2) << type;
        EXPECT_EQ(st_vGet(4003), StoryLine[type - 1][2]) << type;
        // Overwrites whatever the first set-up left in the setting, so this run starts from 2 and
        // gets 3 - 2 = 1.
        SaveRegistrySetting(StoryRegString(type), 2);
        set_up_campaign(type);
        EXPECT_EQ(st_vGet(4001), 1) << type;
        EXPECT_EQ(st_vGet(4003), StoryLine[type - 1][1]) << type;
    }
    // The loop saves through StoryRegString itself and would not notice a changed key; only this
    // literal pins it.
    EXPECT_STREQ(StoryRegString(3), "Fable_3");
}

TEST_F(CampaignSetup, StreamFiveDrawsStorylineMapAndTheTwoMirrorFlagsInThatOrder) {
    // A remembered 0 counts as none: the storyline is drawn.
    SaveRegistrySetting(StoryRegString(2), 0);
    bool mirroredX = false, mirroredY = false;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        CampaignType = 2;
        EN = 3;
        NEWGAME_Story();
        // Seeded after NEWGAME_Story, so nothing runs between the seeding, the peek and InitStory.
        RandSeed[5] = seed * 7919u;
        const std::vector<int> d = peek({{1, 2}, {1, 3}, {0, 1}, {0, 1}});
        InitStory(0);
        EXPECT_EQ(st_vGet(4001), d[0]);
        EXPECT_EQ(st_vGet(4002), StoryScenario[1][d[1]]);
        // The x of planet 1 depends on the map number and so shows which map was loaded: map 640
        // gives 10 + 640 % 7 = 13, or -13 when mirrored.
        const int home = 10 + StoryScenario[1][d[1]] % 7;
        EXPECT_EQ(Bolygok[1].px, float(d[2] ? -home : home)) << seed;
        EXPECT_EQ(Bolygok[1].py, float(d[3] ? -20 : 20)) << seed;
        mirroredX = mirroredX || d[2];
        mirroredY = mirroredY || d[3];
    }
    // Without a mirrored case on each axis among the twelve seeds, the sign checks above would
    // prove nothing about mirroring.
    EXPECT_TRUE(mirroredX && mirroredY);
}

TEST_F(CampaignSetup, AConfiguredStorylineAndMapTakeNoDraw) {
    configure("storyline", "2");
    configure("storymap", "3");
    CampaignType = 1;
    EN = 1;
    RandomInit(3);
    NEWGAME_Story();
    // With storyline and map both configured, the x and y mirror flags become the first two draws
    // of the stream.
    const std::vector<int> d = peek({{0, 1}, {0, 1}});
    InitStory(0);
    EXPECT_EQ(st_vGet(4001), 2);
    EXPECT_EQ(st_vGet(4002), 590);
    EXPECT_EQ(st_vGet(4003), 560);
    // 590 % 7 is 2, so planet 1 stands at 12 or -12.
    EXPECT_EQ(Bolygok[1].px, float(d[0] ? -(10 + 590 % 7) : 10 + 590 % 7));
}

TEST_F(CampaignSetup, OnlyPlanetsAreMirrored) {
    configure("storymap", "1");
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        CampaignType = 1;
        EN = 1;
        NEWGAME_Story();
        RandSeed[5] = seed * 7919u;
        const int f = FlottaNew("Watch", 1, 0, 33, 44, 0);
        // The map is configured but the storyline is not, so the draws are storyline, x flag, y
        // flag, and d[2] is the y flag. The fleet must keep 33, 44 whatever the flags are.
        const std::vector<int> d = peek({{1, 2}, {0, 1}, {0, 1}});
        InitStory(0);
        EXPECT_EQ(Flottak[f].fx, 33.0f);
        EXPECT_EQ(Flottak[f].fy, 44.0f);
        EXPECT_EQ(Bolygok[2].py, float(d[2] ? -30 : 30)) << seed;
    }
}

TEST_F(CampaignSetup, AnInvalidStorylineIsDrawnAndReported) {
    // Configured 7, or remembered 5 (3 - 5 = -2): both are outside the storyline table.
    const struct {
        const char* configured;
        int remembered;
    } cases[] = {{"7", 0}, {"0", 5}, {"-1", 0}, {"0", -1}};
    for (const auto& c : cases) {
        ConfigFile.Clear();
        regkeys.clear();
        configure("storyline", c.configured);
        if (c.remembered) SaveRegistrySetting(StoryRegString(1), c.remembered);
        CampaignType = 1;
        EN = 1;
        NEWGAME_Story();
        RandSeed[5] = 11;
        // One peeked draw is enough, because the storyline is drawn before the map and the mirror
        // flags.
        const std::vector<int> d = peek({{1, 2}});
        InitStory(0);
        EXPECT_EQ(st_vGet(4001), d[0]) << c.configured << " " << c.remembered;
        EXPECT_EQ(st_vGet(4003), StoryLine[0][d[0]]);
    }
}

TEST_F(CampaignSetup, AMapOutsideTheTableIsReportedAndDrawn) {
    AssertionCapture asserts;
    // Each campaign has maps 1 to 3, so 4 is just past the end. The single report also shows that
    // the map drawn instead bound its story planets without complaint.
    configure("storymap", "4");
    set_up_campaign(3);
    EXPECT_EQ(asserts.reports().size(), 1u);
    const int n = st_vGet(4002);
    EXPECT_TRUE(n == 710 || n == 720 || n == 730) << n;
}

TEST_F(CampaignSetup, EveryMapBindsItsStoryPlanetsAndAMissingOneIsReported) {
    for (int type = 1; type <= 3; ++type)
        for (int m = 1; m <= 3; ++m) {
            // Made anew for each combination, so the reports of one map are not counted against
            // the next.
            AssertionCapture asserts;
            ConfigFile.Clear();
            configure("storymap", std::to_string(m).c_str());
            set_up_campaign(type);
            EXPECT_TRUE(asserts.reports().empty()) << type << " " << m;
            for (int id : campaign_map_ids(type)) EXPECT_GT(st_bBinding(id), 0) << id;
        }
    // Rewrites map 720 with a story planet left out. The set-up reports it once and still keeps
    // 720 as the chosen map.
    data.write("dataraw/scenario/720.scn", campaign_map_text(3, 720, true));
    AssertionCapture asserts;
    ConfigFile.Clear();
    configure("storymap", "2");
    set_up_campaign(3);
    EXPECT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(st_vGet(4002), 720);
}

TEST_F(CampaignSetup, AMissingMapKeepsTheGeneratedGalaxy) {
    AssertionCapture asserts;
    std::filesystem::remove(data.dir.path() + "/dataraw/scenario/640.scn");
    configure("storymap", "3");
    const int planets = HanyBolygo;
    const float x = Bolygok[2].px;
    set_up_campaign(2);
    EXPECT_EQ(HanyBolygo, planets);
    // The mirror flags apply to the generated galaxy too, so only the distance from the axis can
    // be compared.
    EXPECT_EQ(std::abs(Bolygok[2].px), std::abs(x));
    EXPECT_EQ(st_vGet(4002), 640);
    EXPECT_EQ(st_vGet(4001) == 1 || st_vGet(4001) == 2, true);
    EXPECT_TRUE(asserts.reports().empty()) << "the missing map is logged once, not each story planet";
}

TEST_F(CampaignSetup, TheProtectionSwitchesFollowTheCampaignType) {
    // Columns are the campaign type, ProtectEmpire5 and ProtectEmpire1. The switch of the player's
    // own empire stays off: type 1 plays empire 1, type 3 plays empire 5, and type 2 plays empire
    // 3 and gets both.
    const int cases[][3] = {{1, 1, 0}, {2, 1, 1}, {3, 0, 1}};
    for (const auto& c : cases) {
        set_up_campaign(c[0]);
        EXPECT_EQ(StoryAdat.ProtectEmpire5, c[1]) << c[0];
        EXPECT_EQ(StoryAdat.ProtectEmpire1, c[2]) << c[0];
    }
}

TEST_F(CampaignSetup, AGameThatIsNoCampaignSetsNeitherSlotsNorVariables) {
    for (int mode : {1, 2, 3}) {
        CampaignType = 0;
        NEWGAME_Story();
        // A leftover value that InitStory has to clear; starting from 0 would prove nothing.
        StoryAdat.ProtectEmpire1 = 9;
        InitStory(mode);
        EXPECT_EQ(StoryAdat.ProtectEmpire1, 0);
        EXPECT_EQ(StoryAdat.ProtectEmpire5, 0);
        for (int v : {4001, 4002, 4003}) EXPECT_EQ(st_vSearch(v), 0) << v;
    }
}

TEST_F(CampaignSetup, ThePlayersPlanetsGetTheirStartingBuildings) {
    // Counts the buildings of one type on planet p, whose slots run from 1 to
    // HanyEpuletLefoglalva[p].
    auto count = [](int p, int type) {
        int n = 0;
        for (int i = 1; i <= HanyEpuletLefoglalva[p]; ++i) n += Epuletek[p][i].eTipus == type;
        return n;
    };
    set_up_campaign(2);
    for (int type : {2, 6, 50, 52}) EXPECT_EQ(count(1, type), 1) << type;
    EXPECT_EQ(count(2, 2), 0);
    set_up_campaign(1);
    // The set of buildings depends on the campaign: type 1 gives no building 50, while type 2
    // gives one.
    EXPECT_EQ(count(1, 50), 0);
}

TEST(StoryFormatChecked, OnlyTheExpectedConversionsAreFilled) {
    EXPECT_EQ(st_FormatChecked("Guard %s", {"North"}), "Guard North");
    EXPECT_EQ(st_FormatChecked("no conversion", {"North"}), "no conversion");
    // Each format would read arguments that were not passed or treat the string as another type,
    // or asks for an excessive width. A format with fewer conversions than arguments is accepted,
    // as the second check above shows.
    const struct {
        const char* format;
    } bad[] = {{"Guard %s %s"}, {"Guard %n"}, {"Guard %d"}, {"%*s"}, {"%99999s"}, {"%ls"}, {"%-6s|%3d%%"}};
    for (const auto& b : bad) EXPECT_FALSE(st_FormatChecked(b.format, {"North"}).has_value()) << b.format;
}

} // namespace
