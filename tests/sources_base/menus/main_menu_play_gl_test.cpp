// The main menu after a game, as a player's program shows it (no developer mode), played in process on the
// generated set with input only as platform events: a scenario started from the menu, left through the options
// screen's quit, and the menu back. What the game drew is gone from it, and the version line the key v asks for
// shows for its second and then goes.
#include "sources_base/menus/mainscr.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/game_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace main_menu_play_gl_test {
namespace {

using testsupport::gl_share;
using testsupport::player_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

bool generated_set_here() { return std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"); }

// The version line's yellow letters at its place, (10, 470) in the bottom left corner.
double version_line_share(const std::vector<uint8_t>& frame) {
    return gl_share(frame, 8, 466, 140, 478, [](int r, int g, int b) { return r > 200 && g > 200 && b < 80; });
}

// The share of the rectangle where two frames show the same pixel.
double same_share(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int x1, int y1) {
    long same = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t at = (size_t(479 - y) * 640 + size_t(x)) * 4;
            same += a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2];
            ++all;
        }
    return double(same) / double(all);
}

TEST(MainMenuPlay, AfterAGameTheMenuShowsNothingOfItAndTheVersionLineOnlyForItsSecond) {
    if (!generated_set_here())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::program_here_t here;
    bool no_gl = false;
    // A player's settings: no developer mode, which shows the version line all the time.
    const std::string why = here.start(no_gl, QTV_GENERATED_SET, "sound=0\n");
    if (no_gl && !std::getenv("QTV_REQUIRE_GL")) GTEST_SKIP() << why;
    ASSERT_EQ(why, "");
    player_t& player = *here.player;
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400));

    // A game: the scenario panel's first entry started, its galaxy map shown.
    ASSERT_TRUE(testsupport::open_scenario_panel(player));
    player.click(zone_point(21));
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200)) << AktKep;
    player.frames(5);
    const std::vector<uint8_t> map = read_frame();
    save_screenshot(map, "_map");

    // Its end: Escape opens the options, whose quit asks once more and goes to the menu.
    player.key(SDLK_ESCAPE);
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    ASSERT_TRUE(testsupport::click_zone_until(player, 3, [] { return OptionsAreYouSureToQuitMode; }));
    ASSERT_TRUE(testsupport::click_zone_until(player, 2, [] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }));
    ASSERT_TRUE(player.until([] { return MainKorokTavolsag == 1; }, 400));
    player.frames(5);
    const std::vector<uint8_t> menu = read_frame();
    save_screenshot(menu, "_menu_after");
    EXPECT_LT(same_share(map, menu, 80, 2, 590, 16), 0.5) << "the game's top bar stays on the menu";
    EXPECT_LT(version_line_share(menu), 0.01) << "a version line nobody asked for";

    // The key v: the line for a second, then gone.
    player.type("v");
    player.frames(2);
    const std::vector<uint8_t> asked = read_frame();
    save_screenshot(asked, "_menu_v");
    EXPECT_GT(version_line_share(asked), 0.05) << "no version line on the key v";
    ASSERT_TRUE(player.until([] { return kxclock::ticks() - VerzioKiirasIdo > 1000; }, 400));
    player.frames(2);
    const std::vector<uint8_t> later = read_frame();
    save_screenshot(later, "_menu_v_later");
    EXPECT_LT(version_line_share(later), 0.01) << "the version line stays on the menu";
    here.stop();
}

} // namespace
} // namespace main_menu_play_gl_test
