// The self-playing demo on the generated set, headless in the program's own main loop: on a machine whose user
// folder is empty it puts the set's world into its slot, loads it, tours the screens for five game minutes, and two
// runs from the same start end in the same world. The set's world is the same bytes whenever it is written.
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_hash.h"
#include "tools/datagen/datagen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

struct demo_run_t {
    uint64_t hash = 0;
    std::set<int> screens;
    int32_t game_ticks = 0;
    int days = 0;        // the most game days that ran on one load of the demo's world
    int planets = 0;     // the galaxy's planets at the end, and the player's
    int own_planets = 0;
    bool still_playing = false;
    std::string slot_file; // the demo's slot in the user folder after the run
};

std::string demo_set_world() {
    return testsupport::read_file((std::filesystem::path(QTV_GENERATED_SET) / "dataraw" / DEMO_WORLD_ASSET).string());
}

// Five game minutes: 6,000 game ticks of 50 ms.
demo_run_t run_demo_five_minutes() {
    Legacy_ResetAll();
    demo_run_t run;
    {
        testsupport::LegacyHost host(100000, "sound=0\n");
        host.recording = false;
        testsupport::link_tree(QTV_DATA_DIR, host.folder.dir.path());
        testsupport::link_tree(QTV_GENERATED_SET, host.folder.dir.path());
        SelfPlaying = true;
        EXPECT_EQ(host.init(), 1);
        const int32_t loaded_day = Ido;
        int32_t start = -1;
        for (int frame = 0; frame < 20000; ++frame) {
            if (!host.frame(100)) break;
            if (start < 0 && TutorialActive) start = Counter;
            if (TutorialActive || TutorialPaused) run.screens.insert(AktKep);
            run.days = std::max(run.days, int((Ido - loaded_day) / 50));
            if (start >= 0 && Counter - start >= 6000) break;
        }
        run.game_ticks = start >= 0 ? Counter - start : 0;
        run.still_playing = SelfPlaying && (TutorialActive || TutorialPaused);
        run.hash = testsupport::WorldHash();
        run.slot_file = testsupport::read_file(std::string(GetSavePath()).substr(8) + "save" +
                                               std::to_string(DEMO_WORLD_SLOT) + ".sav");
        run.planets = HanyBolygo;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) run.own_planets += Bolygok[p].pTulaj == EN;
        EXPECT_EQ(host.terminate(), 0);
    }
    Legacy_ResetAll();
    return run;
}

TEST(DemoPlay, FiveGameMinutesTourTheScreensAndTwoRunsAgree) {
    if (!std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    const std::string set_world = demo_set_world();
    ASSERT_FALSE(set_world.empty()) << "the set has the demo's world";
    const demo_run_t first = run_demo_five_minutes();
    EXPECT_TRUE(first.slot_file == set_world) << "the empty user folder got the set's world";
    EXPECT_GE(first.game_ticks, 6000);
    EXPECT_TRUE(first.still_playing);
    EXPECT_GT(first.days, 100) << "game time ran on the loaded world";
    EXPECT_GE(first.planets, 40) << "the demo plays in its saved world";
    EXPECT_GE(first.own_planets, 1);
    for (int screen : {SCREEN_GALAXY_MAP, SCREEN_RESEARCH, SCREEN_DESIGN, SCREEN_INFORMATION})
        EXPECT_TRUE(first.screens.count(screen)) << "the demo shows screen " << screen;
    const demo_run_t second = run_demo_five_minutes();
    EXPECT_EQ(second.game_ticks, first.game_ticks);
    EXPECT_EQ(second.hash, first.hash) << "the demo's world does not depend on the run";
}

// The game's own set-up and save, run again here in another process than the generator's, write the set's bytes.
TEST(DemoPlay, TheSetsWorldIsWrittenTheSameEveryTime) {
    if (!std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    const std::string set_world = demo_set_world();
    ASSERT_GT(set_world.size(), 80u);
    EXPECT_TRUE(datagen::demo_world_save() == set_world);
    EXPECT_TRUE(datagen::demo_world_save() == set_world);
}

} // namespace
