// The galaxy map's orders by pointer, played as a user plays them on the generated data set in this process (the
// program's own start-up and main loop, input only as platform events, the frame read back from GL). In "Last
// Stand" the enemy's battle group comes to stand over the player's home, where the planet's and the group's names
// are written: a right click, or Ctrl with the right click, on the group's mark as the map draws it orders the
// player's fleet to attack it.
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace starmap_play_gl_test {
namespace {

using testsupport::on_map;
using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using StarmapPlay = testsupport::program_here_test_t;

// The icons of the top bar.
constexpr point_t pause_icon{7, 10}, top_speed{61, 10};

int scenario_fleet(int id) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj != 255 && Flottak[f].fAzonosito == id) return f;
    return 0;
}

int own_planet() {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

int own_fleet() {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyHajo > 0) return f;
    return 0;
}

// The pixel of the mark drawn in the colour (the empire's red: the battle group is empire 2's) within 16 pixels of
// the fleet's point that lies farthest from it; not found when none is drawn.
point_t farthest_mark_pixel(const std::vector<uint8_t>& rgba, int fleet) {
    const point_t at = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
    if (!at.found()) return {};
    point_t best;
    float farthest = -1;
    for (int y = std::max(at.y - 16, 0); y <= std::min(at.y + 16, 479); ++y)
        for (int x = std::max(at.x - 16, 0); x <= std::min(at.x + 16, 639); ++x) {
            const uint8_t* p = &rgba[(size_t(479 - y) * 640 + size_t(x)) * 4];
            if (!(p[0] > 180 && p[1] < 110 && p[2] < 110)) continue;
            const float d = Tavolsag(float(x), float(y), Flottak[fleet].fx, Flottak[fleet].fy);
            if (d > farthest) farthest = d, best = {x, y};
        }
    return best;
}

TEST_F(StarmapPlay, ARightClickOnAnEnemyFleetOverTheHomeOrdersTheAttack) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "tactical");
    ASSERT_EQ(started, "") << "Last Stand started from the scenario menu";
    const int enemy = scenario_fleet(3631), home = own_planet(), fleet = own_fleet();
    ASSERT_GT(enemy, 0) << "the battle group";
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);

    // The days at the top speed (taken again after each warning) until the group stands over the home.
    const auto over_home = [&] {
        const float dx = Flottak[enemy].fx - Bolygok[home].px, dy = Flottak[enemy].fy - Bolygok[home].py;
        return dx * dx + dy * dy < 3 * 3;
    };
    ASSERT_TRUE(host->frames_until(
        [&] {
            if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && (IdoPause || IdoSpeed != 3)) player->click(top_speed);
            return over_home() || AktKep != SCREEN_GALAXY_MAP;
        },
        3000, testsupport::days_frame_ms));
    ASSERT_EQ(AktKep, SCREEN_GALAXY_MAP);
    ASSERT_TRUE(over_home());
    // The game stands still while the player gives the orders: the orders are replayed all the same.
    player->click(pause_icon);
    ASSERT_TRUE(IdoPause);
    for (int i = 0; i < 4 && !(StarmapMode == 2 && AktFleet == fleet); ++i) {
        const point_t f = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
        ASSERT_TRUE(f.found()) << "the player's fleet is in view";
        player->click(f);
    }
    ASSERT_EQ(StarmapMode, 2);
    ASSERT_EQ(AktFleet, fleet);
    player->frames(4);

    struct order_case_t {
        const char* name;
        bool ctrl;
    } const cases[] = {{"right click", false}, {"Ctrl + right click", true}};
    for (const order_case_t& c : cases) {
        // A plain move into the empty space beside the home first, so that each case gives its own order.
        const point_t beside = on_map(Bolygok[home].px + 40, Bolygok[home].py);
        ASSERT_TRUE(beside.found()) << c.name;
        player->click(beside, SDL_BUTTON_RIGHT);
        ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << c.name;

        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_enemy_over_home");
        const point_t mark = farthest_mark_pixel(frame, enemy);
        ASSERT_TRUE(mark.found()) << c.name << ": the battle group's mark is drawn over the home";
        SDL_Event ctrl{};
        ctrl.key.keysym.sym = SDLK_LCTRL;
        if (c.ctrl) {
            ctrl.type = SDL_KEYDOWN;
            QTV_MainCallBack(&ctrl);
        }
        player->click(mark, SDL_BUTTON_RIGHT);
        if (c.ctrl) {
            ctrl.type = SDL_KEYUP;
            QTV_MainCallBack(&ctrl);
        }
        save_screenshot(read_frame(), std::string("_attack_ordered_") + (c.ctrl ? "ctrl" : "plain"));
        EXPECT_EQ(Flottak[fleet].fMozgasTipus, 2) << c.name << " at (" << mark.x << ", " << mark.y << "): "
                                                  << static_cast<const char*>(StarmapLastCommandString);
        EXPECT_EQ(Flottak[fleet].fCelTipus, 2) << c.name;
        EXPECT_EQ(int(Flottak[fleet].fCelX), enemy) << c.name;
        EXPECT_EQ(std::string(StarmapLastCommandString).rfind(std::string(GetString(2, 4, 11)), 0), 0u)
            << c.name << ": " << static_cast<const char*>(StarmapLastCommandString);
        player->frames(2);
    }
}

} // namespace
} // namespace starmap_play_gl_test
