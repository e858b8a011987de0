// The galaxy map's action icons played as a user sees them on the generated data set, in this process (the program's
// own start-up and main loop, input only as platform events, the frame read back from GL): the button held on the
// home planet opens the action ring, and on a fleet its ring; each icon the ring shows, and each round button of the
// bottom bar, is the pictogram of its action's cell in the generated icon sheet, drawn where the screen draws it. In
// "Quick Strike" and in a campaign.
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "tests/support/game_player.h"
#include "tests/support/generated_picture.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace starmap_icons_play_gl_test {
namespace {

using testsupport::on_map;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using IconsPlay = testsupport::program_here_test_t;

using sheet_t = testsupport::rgba_picture_t;

sheet_t icon_sheet() {
    return testsupport::generated_picture(std::string(QTV_GENERATED_SET) + "/dataraw/screen/star_ico_bmp.pvr");
}

// How far the frame's 49 x 49 at (x, y) is from the cell as the screen shows it (each pixel the mean of its 2 x 2
// in the doubled cell): the mean difference of the colour channels over the disc of radius 18 round the middle,
// where the button is opaque.
double cell_difference(const std::vector<uint8_t>& frame, const sheet_t& sheet, int cell, int x, int y) {
    double sum = 0;
    int n = 0;
    for (int v = 0; v < 49; ++v)
        for (int u = 0; u < 49; ++u) {
            if ((u - 24) * (u - 24) + (v - 24) * (v - 24) > 18 * 18) continue;
            const uint8_t* f = &frame[(size_t(479 - (y + v)) * 640 + size_t(x + u)) * 4];
            for (int c = 0; c < 3; ++c) {
                int cell_value = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        cell_value += sheet.at(98 * (cell - 1) + 2 * u + i, 2 * v + j)[c];
                sum += std::abs(f[c] - cell_value / 4.0);
            }
            ++n;
        }
    return sum / (3.0 * n);
}

// The cell of the 14 that the frame shows at (x, y): the nearest, with its difference and the next nearest one's.
struct match_t {
    int cell = 0;
    double best = 1e9, second = 1e9;
};
match_t nearest_cell(const std::vector<uint8_t>& frame, const sheet_t& sheet, int x, int y) {
    match_t m;
    for (int c = 1; c <= 14; ++c) {
        const double d = cell_difference(frame, sheet, c, x, y);
        if (d < m.best) {
            m.second = m.best;
            m.best = d;
            m.cell = c;
        } else if (d < m.second) {
            m.second = d;
        }
    }
    return m;
}

void expect_shows(const std::vector<uint8_t>& frame, const sheet_t& sheet, int cell, int x, int y, const char* what) {
    const match_t m = nearest_cell(frame, sheet, x, y);
    EXPECT_EQ(m.cell, cell) << what << " at (" << x << ", " << y << ")";
    EXPECT_LT(m.best, 24) << what << ": the cell as drawn";
    EXPECT_LT(m.best * 2, m.second) << what << ": told from every other cell";
}

// The button held on the map point until the ring is fully open, the frame read, the button let go off the icons.
std::vector<uint8_t> ring_held_on(testsupport::player_t& player, point_t at, const std::string& shot) {
    player.press(at);
    EXPECT_TRUE(player.until([] { return StarmapRopIkonMod && RopIkonFrame >= 50; }, 200)) << "the ring opens";
    player.frames(3);
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, shot);
    player.release();
    player.frames(4);
    return frame;
}

// The ring's icons (each place with an action shows that action's cell round the press point) and the bottom bar's
// buttons (the ground-unit button cell 13 at x 171, the production button cell 9 at x 419) in the frame.
void expect_ring_and_bar(const std::vector<uint8_t>& frame, const sheet_t& sheet, const int (&actions)[5],
                         point_t origin, bool tanks_button, bool production_button) {
    int shown = 0;
    for (int p = 1; p <= 4; ++p) {
        const int a = actions[p];
        if (a <= 0 || a > 18) continue;
        ++shown;
        const std::string what = "ring place " + std::to_string(p) + ", action " + std::to_string(a);
        expect_shows(frame, sheet, Starmap_RopIkonKonvert[a], origin.x + Starmap_RopIkonX2[p],
                     origin.y + Starmap_RopIkonY2[p], what.c_str());
    }
    EXPECT_GE(shown, 2) << "the ring shows its actions";
    if (tanks_button) expect_shows(frame, sheet, 13, 171, 430, "the ground-unit button");
    if (production_button) expect_shows(frame, sheet, 9, 419, 430, "the production button");
}

// On the home planet: the ring of an own planet (production, redirect, the colony, the ground units) and the bottom
// bar's two buttons; on the fleet of the most ships: its ring (split, and the transfer to the planet it stands by).
void play_the_rings(testsupport::player_t& player, const std::string& where) {
    const sheet_t sheet = icon_sheet();
    ASSERT_GE(sheet.width, 14u * 98u) << "the generated icon sheet";
    player.frames(10);
    const int planet = testsupport::playtest_home();
    ASSERT_GT(planet, 0);
    const point_t home = on_map(Bolygok[planet].px, Bolygok[planet].py);
    ASSERT_TRUE(home.found()) << "the home planet in view";
    std::vector<uint8_t> frame = ring_held_on(player, home, "_" + where + "_planet_ring");
    ASSERT_EQ(StarmapMode, 1) << "the planet selected";
    ASSERT_EQ(AktPlanet, planet);
    int actions[5];
    std::memcpy(actions, StarmapRopIkonok, sizeof actions);
    EXPECT_EQ(actions[1], 2) << "production";
    EXPECT_EQ(actions[2], 4) << "the colony";
    EXPECT_EQ(actions[3], 3) << "redirect";
    EXPECT_EQ(actions[4], 9) << "the ground units";
    expect_ring_and_bar(frame, sheet, actions, {LastMouseX, LastMouseY}, StarmapTanksGomb, StarmapProductGomb);
    EXPECT_TRUE(StarmapProductGomb) << "the production button offered on an own planet";

    const int fleet = testsupport::playtest_largest_fleet();
    ASSERT_GT(fleet, 0);
    ASSERT_GT(Flottak[fleet].fHanyHajo, 1) << "a fleet that can split";
    // Pressed with the planet selected: a press on the selected fleet would step on to the next unit there.
    const point_t at = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
    ASSERT_TRUE(at.found());
    frame = ring_held_on(player, at, "_" + where + "_fleet_ring");
    ASSERT_EQ(StarmapMode, 2);
    ASSERT_EQ(AktFleet, fleet);
    std::memcpy(actions, StarmapRopIkonok, sizeof actions);
    EXPECT_EQ(actions[1], 13) << "split";
    expect_ring_and_bar(frame, sheet, actions, {LastMouseX, LastMouseY}, StarmapTanksGomb, false);
}

TEST_F(IconsPlay, TheActionRingAndTheBottomBarShowTheirActionsPictogramsInAScenario) {
    restart("sound=0\n");
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    play_the_rings(*player, "quick");
}

TEST_F(IconsPlay, TheActionRingAndTheBottomBarShowTheirActionsPictogramsInACampaign) {
    using testsupport::click_zone_until;
    restart("sound=0\n");
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(60);
    ASSERT_TRUE(testsupport::open_single_player_ring(*player));
    player->frames(60);
    ASSERT_TRUE(click_zone_until(*player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(click_zone_until(*player, 14, [] { return FajValasztasFajKivalasztva; })) << "the first head";
    ASSERT_TRUE(player->until([] { return MainKorokTavolsag <= 1.333f; }, 400));
    ASSERT_TRUE(click_zone_until(*player, 18, [] { return FajValasztasStartGame; })) << "a difficulty";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000));
    play_the_rings(*player, "campaign");
}

} // namespace
} // namespace starmap_icons_play_gl_test
