// The main menu after a game, as a player's program shows it (no developer mode), played in process on the
// generated set with input only as platform events: a scenario started from the menu, left through the options
// screen's quit, and the menu back. What the game drew is gone from it, and the version line the key v asks for
// shows for its second and then goes. The menu's rings take the label under the pointer when the button went down,
// in a slow frame too, and a press made while rings fly in acts on none of them. Every label of the menus, read a
// while before the click, holds still under the pointer and is the one the click takes; so does a head of the race
// choice.
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "kxlib/stdh/clock.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace main_menu_play_gl_test {
namespace {

using testsupport::gl_share;
using testsupport::player_t;
using testsupport::point_t;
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

// The rings of the main menu, clicked as a player clicks them while the rings turn.
using MainMenuRings = testsupport::program_here_test_t;

// A frame that took half a second, as on a loaded machine: the rings turn on by as much before the next one.
constexpr uint32_t slow_frame_ms = 500;

// Where the menu shows a ring's label now (the frame last drawn).
point_t label_of(int ring) {
    const PONTTYPE c = MainGetMeshCenter(&MainKorok[ring].szoveg);
    return {int(c.x), int(c.y)};
}

// The single-player ring clicked while the frames are slow: the press lands on its label as the frame on the screen
// shows it, near the edge the label turns away from, and the single-player menu opens, however far the label has
// turned when the next frame takes the press.
TEST_F(MainMenuRings, APressOnATurningLabelTakesItWhenTheFrameIsSlow) {
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1 && Mode_Main; }, 400));
    player->frames(10);
    // How far the label turns in a slow frame, and which way.
    const point_t before = label_of(4);
    player->frames(1, slow_frame_ms);
    const point_t shown = label_of(4);
    const int dx = shown.x - before.x, dy = shown.y - before.y;
    ASSERT_GE(std::max(std::abs(dx), std::abs(dy)), 4) << "the label turns";
    save_screenshot(read_frame(), "_rings_turning");
    // 36 pixels from its middle (the label takes the pointer within 40), on the side it turns away from.
    point_t press = shown;
    if (std::abs(dx) >= std::abs(dy))
        press.x -= dx > 0 ? 36 : -36;
    else
        press.y -= dy > 0 ? 36 : -36;
    player->move(press);
    player->button(SDL_BUTTON_LEFT, true);
    player->frames(1, slow_frame_ms);
    player->button(SDL_BUTTON_LEFT, false);
    player->frames(4);
    const point_t then = label_of(4);
    EXPECT_TRUE(Mode_SinglePlayerSelected) << "pressed at (" << press.x << ", " << press.y << ") on the label shown at ("
                                           << shown.x << ", " << shown.y << "), later at (" << then.x << ", "
                                           << then.y << ")";
}

// The tutorial ring clicked: the rings fly out and back with the chapters on them. A press on a chapter's label
// while its ring still flies in starts nothing when the rings come to rest in the next frame: the player chose
// nothing on rings that took no click. A click on a ring at rest still acts: its back ring returns to the top menu.
TEST_F(MainMenuRings, APressMadeBeforeTheChaptersCameToRestStartsNoChapter) {
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1 && Mode_Main; }, 400));
    player->frames(10);
    ASSERT_TRUE(testsupport::click_zone_until(*player, 12, [] { return Mode_Tutorial_Valasztas; })) << "the tutorial ring";
    // The chapters' rings fly in (0.1 a frame of 20 ms): the last frame before they stand.
    ASSERT_TRUE(host->frames_until(
        [] { return MainKorokTavolsagCel == 1 && MaxMainKorok == 6 && MainKorokTavolsag > 1 && MainKorokTavolsag < 1.15f; },
        400));
    save_screenshot(read_frame(), "_rings_flying_in");
    const point_t chapter = label_of(0);
    player->move(chapter);
    player->button(SDL_BUTTON_LEFT, true);
    player->frames(1, 50);
    ASSERT_EQ(MainKorokTavolsag, 1) << "the rings stand in the frame that takes the press";
    player->button(SDL_BUTTON_LEFT, false);
    player->frames(20);
    EXPECT_FALSE(Mode_Tutorial_Start) << "chapter " << TutorialStartMelyik << " started";
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_TRUE(Mode_Tutorial_Valasztas);
    save_screenshot(read_frame(), "_rings_chapters");

    // At rest, the back ring's label clicked.
    player->click(label_of(5));
    EXPECT_TRUE(player->until([] { return Mode_Main; }, 20)) << "the back ring at rest";
    EXPECT_FALSE(Mode_Tutorial_Start);
}

int apart(point_t a, point_t b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// The rings of the level stand at rest, the count of the level shown.
bool at_rest(int rings) { return MainKorokTavolsag == 1 && MainKorokTavolsagCel == 1 && MaxMainKorok == rings; }

// A label picked as a player picks it: the pointer put on it as the menu shows it, four seconds to read it, a
// click. Over the rest the label stays under the pointer, marked; the click takes it.
void pick_after_reading(player_t& player, const char* name, int ring, const std::function<bool()>& taken) {
    SCOPED_TRACE(name);
    const point_t at = label_of(ring);
    player.move(at);
    player.frames(80, testsupport::wait_frame_ms);
    const point_t later = label_of(ring);
    EXPECT_LE(apart(at, later), 8) << "the label stood at (" << at.x << ", " << at.y << ") under the pointer, then at ("
                                   << later.x << ", " << later.y << ")";
    EXPECT_EQ(AktKijelolt, ring) << "the label marked under the pointer";
    save_screenshot(read_frame(), std::string("_rings_read_") + name);
    player.button(SDL_BUTTON_LEFT, true);
    const bool on_press = player.until(taken, 3);
    // The exit ends the program on the press.
    if (qtv_running) player.button(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(on_press || player.until(taken, 100)) << "the click took the label";
}

// Each label of the main menu and the submenus it opens, picked once by pointer after a rest on it: the tutorial's
// chapters and their way back, the single-player menu and its way back, the multiplayer menu after the player's name
// and its way back, the credits, the load screen and back, and the exit. With the pointer off the labels the rings
// turn on.
TEST_F(MainMenuRings, EveryLabelReadBeforeItsClickHoldsStillUnderThePointerAndIsTheOneTaken) {
    testsupport::LogCapture log;
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_MAIN_MENU && at_rest(6) && Mode_Main; }, 400));
    player->move({320, 240});
    player->frames(10);
    const point_t before = label_of(4);
    player->frames(40, testsupport::wait_frame_ms);
    EXPECT_GT(apart(before, label_of(4)), 20) << "the rings turn while the pointer is off their labels";

    const auto main_again = [] { return Mode_Main && at_rest(6); };
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "tutorial", 5, [] { return Mode_Tutorial_Valasztas; }));
    ASSERT_TRUE(player->until([] { return Mode_Tutorial_Valasztas && at_rest(6); }, 400));
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "tutorial_back", 5, main_again));
    EXPECT_FALSE(Mode_Tutorial_Start);
    ASSERT_TRUE(player->until(main_again, 400));

    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "single_player", 4, [] { return Mode_SinglePlayerSelected; }));
    ASSERT_TRUE(player->until([] { return Mode_SinglePlayerSelected && at_rest(3); }, 400));
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "single_player_back", 2, main_again));
    ASSERT_TRUE(player->until(main_again, 400));

    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "multiplayer", 3, [] { return EnterNameMode; }));
    player->type("Kate");
    player->key(SDLK_RETURN);
    ASSERT_TRUE(player->until([] { return !EnterNameMode && Mode_MultiPlayerSelected && at_rest(3); }, 400))
        << "name entry " << EnterNameMode << " (\"" << MultiplayerNev << "\"), multiplayer " << Mode_MultiPlayerSelected
        << ", rings at " << MainKorokTavolsag << " of " << MaxMainKorok;
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "multiplayer_back", 2, main_again));
    ASSERT_TRUE(player->until(main_again, 400));

    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "credits", 0, [&log] {
        return log.count("(misc/credits.bik):") > 0;
    }));
    ASSERT_TRUE(player->until(main_again, 400));

    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "load_game", 2, [] {
        return AktKep == SCREEN_OPTIONS && OptionsCsakLoadLehet && !Atlepes;
    }));
    ASSERT_TRUE(testsupport::click_zone_until(*player, 3, [] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }));
    ASSERT_TRUE(player->until(main_again, 400));

    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "exit", 1, [] { return !qtv_running; }));
}

// The middle of a race head's zone (14 to 16) as the race choice last placed it.
point_t head_of(int k) {
    const MouseSzovegTipus& z = MouseSzoveg[14 + k + 30];
    return {z.x + z.szelesseg / 2, z.y + z.magassag / 2};
}

// The race choice of a campaign, opened by pointer: a head pointed at and read for eight seconds holds still under
// the pointer (the heads turned on, another came under it), is the one lit, and the click picks its race.
TEST_F(MainMenuRings, ARaceHeadReadBeforeItsClickHoldsStillAndItsRaceIsTaken) {
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_MAIN_MENU && at_rest(6) && Mode_Main; }, 400));
    player->frames(10);
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "single_player", 4, [] { return Mode_SinglePlayerSelected; }));
    ASSERT_TRUE(player->until([] { return Mode_SinglePlayerSelected && at_rest(3); }, 400));
    ASSERT_NO_FATAL_FAILURE(pick_after_reading(*player, "campaign", 0, [] { return Mode_Fajvalasztas; }));
    ASSERT_TRUE(player->until([] { return FajVKINYITVA && FajVSzetnyilas == 100 && testsupport::zone_on(15); }, 2000));
    const int k = 1;
    const point_t at = head_of(k);
    player->move(at);
    player->frames(160, testsupport::wait_frame_ms);
    const point_t later = head_of(k);
    EXPECT_LE(apart(at, later), 8) << "the head stood at (" << at.x << ", " << at.y << ") under the pointer, then at ("
                                   << later.x << ", " << later.y << ")";
    EXPECT_EQ(LastKijelolt, k) << "the head lit under the pointer";
    save_screenshot(read_frame(), "_race_head_read");
    player->click(at);
    EXPECT_TRUE(player->until([] { return FajValasztasFajKivalasztva; }, 100)) << "a race picked";
    EXPECT_EQ(FajValasztasSelectedRace, k) << "the race of the head pointed at";
}

} // namespace
} // namespace main_menu_play_gl_test
