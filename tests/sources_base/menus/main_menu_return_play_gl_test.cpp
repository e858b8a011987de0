// The main menu come back to, played in process on the generated set with input only as platform events: after each
// way back to the top menu (its submenu's back ring, the credits left with Escape, a scenario lost at its end, a game
// left through the options screen's quit) the first press on a top-ring label opens what the label names: the load
// ring the saved games' screen, whose back button brings the menu again, and then the single-player ring its menu.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace main_menu_return_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

using MainMenuReturn = testsupport::program_here_test_t;

// The top speed's icon in the top bar.
constexpr point_t top_speed{61, 10};

// Where the menu shows a ring's label now (the frame last drawn).
point_t label_of(int ring) {
    const PONTTYPE c = MainGetMeshCenter(&MainKorok[ring].szoveg);
    return {int(c.x), int(c.y)};
}

bool top_menu_at_rest() {
    return AktKep == SCREEN_MAIN_MENU && !Atlepes && Mode_Main && MainKorokTavolsag == 1 && MaxMainKorok == 6;
}

// Back from the single-player menu by its back ring.
void by_the_back_ring(player_t& player, testsupport::LegacyHost&) {
    ASSERT_TRUE(testsupport::open_single_player_ring(player));
    ASSERT_TRUE(player.until([] { return Mode_SinglePlayerSelected && MainKorokTavolsag == 1 && MaxMainKorok == 3; }, 400));
    player.click(label_of(2));
}

// The credits ring, its video asked for, and Escape.
void from_the_credits(player_t& player, testsupport::LegacyHost&) {
    const testsupport::LogCapture log;
    ASSERT_TRUE(player.until(top_menu_at_rest, 400));
    player.click(label_of(0));
    ASSERT_EQ(log.count("video " + qtv_video_path("misc/credits.bik")), 1) << "the credits asked for";
    player.key(SDLK_ESCAPE);
}

// "Quick Strike" from the scenario menu, left to itself at the top speed until its time is out and it is lost.
void after_a_scenarios_end(player_t& player, testsupport::LegacyHost& host) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(player, host, "quick"), "");
    const int32_t start = scenario_kezdesi_ido;
    player.click(top_speed);
    while (GameStarted && (Ido - start) / 50 < 200) {
        player.frames(1, testsupport::days_frame_ms);
        if (!GameStarted || Atlepes || AktKepKell != 0) continue;
        if (AktKep == SCREEN_SPACE_BATTLE && AktSpaceWarp && SpaceWarResultShown(*AktSpaceWarp)) {
            player.click({320, 240});
        } else if (AktKep == SCREEN_SPACE_BATTLE || AktKep == SCREEN_GALAXY_MAP ||
                   (AktKep == SCREEN_COLONY && GetWarfareStatus(AktPlanet) == 1)) {
            if (IdoPause || IdoSpeed != 3) player.click(top_speed);
        } else if (AktKep >= SCREEN_HELP && AktKep <= SCREEN_MESSAGES) {
            player.key(SDLK_F2);
        }
    }
    ASSERT_FALSE(GameStarted) << "the scenario ended";
}

// A scenario started and left by Escape, the options screen's quit and its question's yes.
void from_a_game_left(player_t& player, testsupport::LegacyHost& host) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(player, host, "quick"), "");
    player.frames(5);
    player.key(SDLK_ESCAPE);
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    ASSERT_TRUE(testsupport::click_zone_until(player, 3, [] { return OptionsAreYouSureToQuitMode; }));
    player.click(zone_point(2));
}

// The first press on the load ring's label once it takes the pointer: the saved games' screen shows.
void the_load_ring_opens_the_load_screen(player_t& player, const std::string& after, const std::string& shot) {
    const testsupport::LogCapture log;
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && testsupport::zone_on(7); }, 600));
    save_screenshot(read_frame(), "_menu_after_" + shot);
    player.click(zone_point(7));
    EXPECT_TRUE(player.until([] { return AktKep == SCREEN_OPTIONS && !Atlepes && OptionsCsakLoadLehet; }, 100))
        << "the load ring's first press after " << after;
    EXPECT_EQ(log.count("screen shown: 13 (options)"), 1) << after;
}

TEST_F(MainMenuReturn, AfterEachWayBackTheFirstPressOnATopRingLabelOpensWhatItNames) {
    struct way_back_t {
        const char *name, *shot;
        std::function<void(player_t&, testsupport::LegacyHost&)> go;
    } const ways[] = {
        {"the back ring", "back", by_the_back_ring},
        {"the credits left with Escape", "credits", from_the_credits},
        {"a scenario's end", "scenario_end", after_a_scenarios_end},
        {"a game left", "game_left", from_a_game_left},
    };
    for (const way_back_t& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(player->until(top_menu_at_rest, 600)) << "the top menu at rest";
        way.go(*player, *host);
        if (HasFatalFailure()) return;
        the_load_ring_opens_the_load_screen(*player, way.name, way.shot);
        if (HasFatalFailure() || AktKep != SCREEN_OPTIONS) return;
        // Faded in, the pointer resting on the slot list's right with its tooltip up.
        ASSERT_TRUE(player->until([] { return OptionsFelfadeles == 100; }, 200));
        player->move({600, 200});
        ASSERT_TRUE(player->until([] { return OldIkonKiir == 30 + 4; }, 40)) << "the slot list's tooltip";
        save_screenshot(read_frame(), std::string("_load_screen_after_") + way.shot);

        // Its back button brings the menu again, and the single-player ring's first press opens its menu.
        ASSERT_TRUE(testsupport::click_zone_until(*player, 3, [] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }));
        ASSERT_TRUE(player->until(top_menu_at_rest, 400));
        player->click(label_of(4));
        EXPECT_TRUE(player->until([] { return Mode_SinglePlayerSelected && MainKorokTavolsag == 1 && MaxMainKorok == 3; }, 200))
            << "the single-player ring's first press after the load screen";
        player->key(SDLK_ESCAPE);
    }
}

} // namespace
} // namespace main_menu_return_play_gl_test
