// The galaxy map's orders by pointer, played as a user plays them on the generated data set in this process (the
// program's own start-up and main loop, input only as platform events, the frame read back from GL). In "Last
// Stand" the enemy's battle group comes to stand over the player's home, left by its fleet, where the planet's and
// the group's names are written: a right click, or Ctrl with the right click, on the group's mark as the map draws
// it orders the player's fleet to attack it. In "Quick Strike" a right click on the enemy planet's body or name,
// wherever the map draws them, orders the attack on the planet. A planet drawn just above the bottom bar, where the
// radar map's hot zone once reached over the map, is selected by a click on it; a click on the radar map still
// centres the view.
#include "sources_base/draw2d/grafika.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/control_bar_play.h"
#include "tests/support/drawn_words.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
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

int own_fleet() {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyHajo > 0) return f;
    return 0;
}

// The pixel of the frame within the square of half-side r round a point, passing the test, that lies farthest from
// the map position; not found when none does.
point_t farthest_pixel(const std::vector<uint8_t>& rgba, point_t around, int r, float x, float y,
                       const std::function<bool(const uint8_t*)>& test) {
    point_t best;
    float farthest = -1;
    for (int sy = std::max(around.y - r, 0); sy <= std::min(around.y + r, 479); ++sy)
        for (int sx = std::max(around.x - r, 0); sx <= std::min(around.x + r, 639); ++sx) {
            if (!test(&rgba[(size_t(479 - sy) * 640 + size_t(sx)) * 4])) continue;
            const float d = Tavolsag(float(sx), float(sy), x, y);
            if (d > farthest) farthest = d, best = {sx, sy};
        }
    return best;
}

// The pixel of the mark drawn in the colour (the empire's yellow: the battle group is the Iberons', empire 4's; the
// selection's ring is a greener yellow with no blue) within 16 pixels of the fleet's point that lies farthest from
// it; not found when none is drawn.
point_t farthest_mark_pixel(const std::vector<uint8_t>& rgba, int fleet) {
    const point_t at = on_map(Flottak[fleet].fx, Flottak[fleet].fy);
    if (!at.found()) return {};
    return farthest_pixel(rgba, at, 16, Flottak[fleet].fx, Flottak[fleet].fy,
                          [](const uint8_t* p) { return p[0] > 200 && p[1] > 180 && p[1] < 240 && p[2] > 40 && p[2] < 110; });
}

// The fleet selected by clicks on its mark, shown as the selection.
void select_fleet(player_t& player, int fleet) {
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(player, fleet));
    ASSERT_EQ(StarmapMode, 2);
    player.frames(4);
}

// "Last Stand": the home fleet leaves its post by the home for the space beside it (a right click there), so that
// the enemy's group, which carries no troops, comes to stand over the home unmet (at its post the fleet meets it in
// a battle); then the days at the top speed (taken again after each warning) until it stands there. off: the point
// of the right click.
void group_stands_over_the_home_unmet(player_t& player, testsupport::LegacyHost& host, int enemy, int home, int fleet,
                                      point_t& off) {
    ASSERT_NO_FATAL_FAILURE(select_fleet(player, fleet));
    off = on_map(Bolygok[home].px + 40, Bolygok[home].py);
    ASSERT_TRUE(off.found()) << "space beside the home in view";
    player.click(off, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << "the home fleet sent off";
    const auto over_home = [&] {
        const float dx = Flottak[enemy].fx - Bolygok[home].px, dy = Flottak[enemy].fy - Bolygok[home].py;
        return dx * dx + dy * dy < 3 * 3;
    };
    ASSERT_TRUE(host.frames_until(
        [&] {
            if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && (IdoPause || IdoSpeed != 3)) player.click(top_speed);
            return over_home() || AktKep != SCREEN_GALAXY_MAP;
        },
        3000, testsupport::days_frame_ms));
    ASSERT_EQ(AktKep, SCREEN_GALAXY_MAP);
    ASSERT_TRUE(over_home());
}

TEST_F(StarmapPlay, ARightClickOnAnEnemyFleetOverTheHomeOrdersTheAttack) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "tactical");
    ASSERT_EQ(started, "") << "Last Stand started from the scenario menu";
    const int enemy = testsupport::playtest_story_fleet(3631), home = testsupport::playtest_home(), fleet = own_fleet();
    ASSERT_GT(enemy, 0) << "the battle group";
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    point_t off;
    ASSERT_NO_FATAL_FAILURE(group_stands_over_the_home_unmet(*player, *host, enemy, home, fleet, off));
    // The game stands still while the player gives the orders: the orders are replayed all the same.
    player->click(pause_icon);
    ASSERT_TRUE(IdoPause);
    select_fleet(*player, fleet);
    if (HasFatalFailure()) return;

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

// The pointer at an edge of the window moves the view (at the top edge the planets go down the screen, at the left
// edge to the right) for some frames, then rests until the view stands: a step, as a player nudges the view.
void nudge_view(player_t& player, point_t edge, int frames) {
    player.move(edge);
    player.frames(frames);
    player.move({320, 240});
    float x = 0, y = 0;
    for (int i = 0; i < 40 && !(x == StarmapXStart && y == StarmapYStart); ++i) {
        x = StarmapXStart, y = StarmapYStart;
        player.frames(1);
    }
}

// The known planet drawn nearest to the point, other than the one left out; 0 when none is drawn.
int known_planet_nearest(point_t target, point_t& at, int left_out = 0) {
    int best = 0;
    long nearest = 0;
    for (int p = 1; p <= HanyBolygo; ++p) {
        if (!StarmapBolygoIsmert(Bolygok[p]) || p == left_out) continue;
        const point_t s = on_map(Bolygok[p].px, Bolygok[p].py);
        const long d = long(s.x - target.x) * (s.x - target.x) + long(s.y - target.y) * (s.y - target.y);
        if (s.found() && (!best || d < nearest)) at = s, best = p, nearest = d;
    }
    return best;
}

// A place on the screen: the points within half_w and half_h pixels of its middle.
struct spot_t {
    point_t middle;
    int half_w, half_h;
    bool holds(point_t p) const { return std::abs(p.x - middle.x) <= half_w && std::abs(p.y - middle.y) <= half_h; }
};

// The known planet drawn nearest to the spot (the one left out excepted), brought into it by the pointer at the
// window's edges as a player nudges the view, sideways while it lies more across than up or down and outside the
// spot's width; where it is drawn in at. 0 when no known planet is drawn; at outside the spot when it never came.
int planet_brought_to(player_t& player, const spot_t& spot, point_t& at, int left_out = 0) {
    int planet = known_planet_nearest(spot.middle, at, left_out);
    for (int step = 0; step < 100 && planet && !spot.holds(at); ++step) {
        const int dx = spot.middle.x - at.x, dy = spot.middle.y - at.y;
        const bool across = std::abs(dx) * 4 > std::abs(dy) * 3 && std::abs(dx) > spot.half_w;
        const point_t edge = across ? point_t{dx > 0 ? 0 : 639, 240} : point_t{320, dy > 0 ? 0 : 479};
        nudge_view(player, edge, std::clamp((across ? std::abs(dx) : std::abs(dy)) / 25, 1, 4));
        planet = known_planet_nearest(spot.middle, at, left_out);
    }
    return planet;
}

// A campaign's galaxy map, the view nudged by the pointer at the window's edge until a planet stands just above the
// bottom bar's middle, where the radar map's hot zone reached 26 pixels over the map: a click on the planet selects
// it and leaves the view where it is (it centred the view on the empty space the radar map maps that point to).
// A click on the radar map's window centres the view there.
TEST_F(StarmapPlay, APlanetJustAboveTheBottomBarIsSelectedByAClickAndTheRadarMapStillCentresTheView) {
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->click(pause_icon);
    ASSERT_TRUE(IdoPause);
    // The spot: over the radar map's column, between the bar's drawn top (y 393) and the line 20 pixels above it.
    const spot_t spot{{320, 380}, 30, 7};
    point_t at;
    const int planet = planet_brought_to(*player, spot, at);
    ASSERT_GT(planet, 0) << "a known planet on the map";
    ASSERT_TRUE(spot.holds(at)) << "a planet just above the bottom bar: at (" << at.x << ", " << at.y << ")";
    save_screenshot(read_frame(), "_planet_above_bar");
    const float x = StarmapXStart, y = StarmapYStart;
    player->click(at);
    player->frames(10);
    EXPECT_EQ(StarmapMode, 1) << "a planet selected";
    EXPECT_EQ(AktPlanet, planet) << "the planet clicked at (" << at.x << ", " << at.y << ")";
    EXPECT_NEAR(StarmapXStart, x, 1) << "the view moved";
    EXPECT_NEAR(StarmapYStart, y, 1) << "the view moved";

    // The radar map's window: a click on its left part centres the view on what the map shows there.
    player->click({290, 420});
    player->frames(20);
    EXPECT_GT(std::fabs(StarmapXStart - x) + std::fabs(StarmapYStart - y), 20) << "the radar map did not centre the view";
}

// How the map lies on the screen about the view's middle: the screen images of two map steps of the same
// length at a right angle from the map point under the screen's middle.
testsupport::camera_view_t map_view() {
    float cx = 0, cy = 0;
    get_pos(320, 200, &cx, &cy);
    float ex = 0, ey = 0;
    get_pos(380, 200, &ex, &ey);
    const float d = std::hypot(ex - cx, ey - cy);
    const point_t c = on_map(cx, cy), e = on_map(cx + d, cy), n = on_map(cx, cy + d);
    if (!c.found() || !e.found() || !n.found()) return {};
    return testsupport::camera_view(float(e.x - c.x), float(e.y - c.y), float(n.x - c.x), float(n.y - c.y),
                                    d);
}

// A campaign's galaxy map: a planet stood by the pointer at the window's edges just above the control bar's camera
// buttons, where their hot zones reached 16 pixels over the map, is selected by a click and the camera stays (the
// click turned the view to the top or turned or zoomed it). Then each of the six buttons, pressed by the pointer
// where the bar draws it, does what its pictogram shows, read from where the map's points stand on the screen: the
// top view shows the map square, the side view at a slant, the pitch slants it one way by the left button and back
// by the right, the turns turn it the way their arrows go, the magnifier brings it near by the left button and far
// by the right; and the bar shows that button pressed in.
TEST_F(StarmapPlay, APlanetJustAboveTheCameraButtonsIsSelectedAndEachButtonDoesWhatItsPictogramShows) {
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->click(pause_icon);
    ASSERT_TRUE(IdoPause);

    // The spot: over the left buttons, between the bar's drawn top (y 392) and the line 15 pixels above it, where
    // their zones reached (x 168 to 251 from y 377).
    const spot_t spot{{212, 384}, 34, 6};
    // Not the planet selected already: the click must select it.
    const int selected = StarmapMode == 1 ? AktPlanet : 0;
    point_t at;
    const int planet = planet_brought_to(*player, spot, at, selected);
    ASSERT_GT(planet, 0) << "a known planet on the map";
    ASSERT_TRUE(spot.holds(at)) << "a planet just above the camera buttons: at (" << at.x << ", " << at.y << ")";
    save_screenshot(read_frame(), "_planet_above_buttons");
    const float x = StarmapXStart, y = StarmapYStart, zoom = StarmapZoom, pitch = StarmapPitch, rotate = StarmapRotate;
    player->click(at);
    player->frames(10);
    EXPECT_EQ(StarmapMode, 1) << "a planet selected";
    EXPECT_EQ(AktPlanet, planet) << "the planet clicked at (" << at.x << ", " << at.y << ")";
    EXPECT_NEAR(StarmapXStart, x, 1) << "the view moved";
    EXPECT_NEAR(StarmapYStart, y, 1) << "the view moved";
    EXPECT_EQ(StarmapZoom, zoom) << "the view zoomed";
    EXPECT_EQ(StarmapPitch, pitch) << "the view pitched";
    EXPECT_EQ(StarmapRotate, rotate) << "the view turned";

    // After a press, the frames until the camera's glide has ended.
    const auto settle = [&] {
        player->frames(2);
        for (int i = 0; i < 200 && TargetMozogj; ++i) player->frames(1);
        player->frames(2);
    };
    testsupport::expect_control_bar_moves_camera(*player, {map_view, settle, "the map", "", 12, 12});
}

// "Last Stand": the home fleet ordered by a right click to attack the battle group over the home; the group then
// leaves the player's sight (it is taken far beyond every planet and fleet of his). The order turns into a move to
// where the group was last seen, and the top bar says so, naming the fleet, lit to its end; before, the ticker's
// line waited behind the unread message's hint and the order read "Moving to a point" with no word.
TEST_F(StarmapPlay, AnAttackOnAFleetThatLeftSightTurnsIntoAMoveAndTheTopBarSaysSo) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "tactical"), "");
    const int enemy = testsupport::playtest_story_fleet(3631), home = testsupport::playtest_home(), fleet = own_fleet();
    ASSERT_GT(enemy, 0);
    ASSERT_GT(fleet, 0);
    point_t off;
    ASSERT_NO_FATAL_FAILURE(group_stands_over_the_home_unmet(*player, *host, enemy, home, fleet, off));
    player->click(pause_icon);
    ASSERT_NO_FATAL_FAILURE(select_fleet(*player, fleet));
    player->click(off, SDL_BUTTON_RIGHT);
    const point_t mark = farthest_mark_pixel(read_frame(), enemy);
    ASSERT_TRUE(mark.found());
    player->click(mark, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 2) << static_cast<const char*>(StarmapLastCommandString);
    ASSERT_EQ(Flottak[fleet].fCelTipus, 2);

    // The group gone far out of sight.
    Flottak[enemy].fx = Bolygok[home].px + 2000;
    Flottak[enemy].fy = Bolygok[home].py + 2000;
    Flottak[enemy].fMozgasTipus = 0;
    NewMessage(1, 0); // a message waits unread, as in a game under way
    HibaUzenetSzoveg[0] = 0;
    testsupport::drawn_words_t drawn;
    player->click(top_speed);
    ASSERT_TRUE(player->until([&] { return Flottak[fleet].fCelTipus != 2; }, 400)) << "the order changed";
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 1) << "a move";
    EXPECT_EQ(Flottak[fleet].fCelTipus, 0) << "to a point";
    const std::string name(Flottak[fleet].fNev, strnlen(Flottak[fleet].fNev, sizeof Flottak[fleet].fNev));
    const std::string said = name + " lost sight of its target";
    ASSERT_EQ(std::string(HibaUzenetSzoveg), said);
    player->click(pause_icon);
    ASSERT_TRUE(player->until([&] { return HibaUzenetHolTart >= 100; }, 400));
    player->frames(1);
    EXPECT_NE(drawn.within(260, 0, 640, 18).find(said), std::string::npos) << drawn.lines();
    save_screenshot(read_frame(), "_attack_lost_sight");
}

// Where the pointer reaches a planet's star's point by the pick's own measure: within half the pick radius.
bool within_the_stars_reach(point_t p, int planet) {
    const float z = StarmapZoom / 20;
    return Tavolsag(float(p.x), float(p.y), Bolygok[planet].px, Bolygok[planet].py) < std::max(z * z, 225.0f) / 4;
}

// "Quick Strike": the home fleet with its troops selected, a right click on Ardent Reach where the player sees it,
// away from its star's point (the one spot that took the attack): the last letter of its name at the opening camera,
// and with the camera brought over it from the radar map and closed in, the middle and the far side of its body on
// its orbit and the last letter of its name. Each orders the attack on the planet, in the order's words, and the
// fleet sent off at the top speed arrives and lands its troops on the planet.
TEST_F(StarmapPlay, ARightClickOnAnEnemyPlanetsBodyOrNameAttacksItAndTheTroopsLand) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    player->click(pause_icon);
    ASSERT_TRUE(IdoPause);
    int target = 0;
    for (int p = 1; p <= HanyBolygo; ++p)
        if (std::string(Bolygok[p].pNev) == "Ardent Reach") target = p;
    ASSERT_GT(target, 0);
    ASSERT_NE(Bolygok[target].pTulaj, 0);
    ASSERT_NE(Bolygok[target].pTulaj, EN);
    int fleet = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == EN && (fleet == 0 || Flottak[f].fHanyTank > Flottak[fleet].fHanyTank)) fleet = f;
    ASSERT_GT(fleet, 0);
    ASSERT_GT(Flottak[fleet].fHanyTank, 0) << "the fleet carries troops";
    select_fleet(*player, fleet);
    if (HasFatalFailure()) return;

    const float px = Bolygok[target].px, py = Bolygok[target].py;
    const uint32_t name_colour = DDColor[Bolygok[target].pTulaj + 15];
    const auto name_pixel = [name_colour](const uint8_t* q) {
        const int c[3] = {int(name_colour & 0xff), int(name_colour >> 8 & 0xff), int(name_colour >> 16 & 0xff)};
        for (int k = 0; k < 3; ++k)
            if (std::abs(q[k] - c[k]) > 40) return false;
        return true;
    };
    // The name's letter farthest from the star, in the band of the name under it.
    const auto last_letter = [&](const std::vector<uint8_t>& frame) {
        const point_t star = on_map(px, py);
        return star.found() ? farthest_pixel(frame, {star.x, star.y + 12}, 60, px, py, name_pixel) : point_t{};
    };
    // The body as drawn: brighter than the black behind it.
    const auto body_pixel = [](const uint8_t* q) { return q[0] + q[1] + q[2] > 3 * 16; };
    const auto body_middle = [&](const std::vector<uint8_t>&) {
        float ox, oy;
        StarmapPlanetOrbitOffset(target, ox, oy);
        return on_map(px + ox, py + oy);
    };
    const auto body_far_side = [&](const std::vector<uint8_t>& frame) {
        float ox, oy;
        StarmapPlanetOrbitOffset(target, ox, oy);
        const point_t middle = on_map(px + ox, py + oy);
        if (!middle.found()) return point_t{};
        const point_t rim = farthest_pixel(frame, middle, 30, px, py, [&](const uint8_t* q) { return body_pixel(q); });
        // Two pixels in from the rim, toward the middle.
        const float dx = float(middle.x - rim.x), dy = float(middle.y - rim.y), d = std::hypot(dx, dy);
        return d < 3 ? middle : point_t{rim.x + int(std::lround(2 * dx / d)), rim.y + int(std::lround(2 * dy / d))};
    };
    const std::string attack_words = std::string(GetString(2, 4, 11)) + Bolygok[target].pNev;

    struct case_t {
        const char* name;
        bool close_up;
        std::function<point_t(const std::vector<uint8_t>&)> where;
        bool on_body;
    } const cases[] = {
        {"the name's last letter at the opening camera", false, last_letter, false},
        {"the body's middle, closed in", true, body_middle, true},
        {"the body's far side, closed in", true, body_far_side, true},
        {"the name's last letter, closed in", true, last_letter, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.close_up && StarmapZoom < 550) {
            // The radar map's point of the planet brings the camera over it; keypad + closes in.
            const point_t radar{int(std::lround(274 + 92 * (0.5f - px / 600))),
                                int(std::lround(388 + 65 * (0.5f + py / 600)))};
            player->click(radar);
            ASSERT_TRUE(player->until([&] { return on_map(px, py).found() && !TargetMozogj; }, 100));
            for (int i = 0; i < 100 && StarmapZoom < 550; ++i) player->hold(SDLK_KP_PLUS, 2);
            ASSERT_GE(StarmapZoom, 550);
            ASSERT_LT(StarmapZoom, 590) << "the names still shown";
            ASSERT_EQ(AktFleet, fleet) << "the fleet still selected";
        }
        // A plain move into empty space first, so that each case gives its own order.
        const point_t star = on_map(px, py);
        ASSERT_TRUE(star.found()) << "Ardent Reach is in view";
        player->click({std::max(star.x - 150, 20), std::max(star.y - 80, 40)}, SDL_BUTTON_RIGHT);
        ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1);
        ASSERT_EQ(Flottak[fleet].fCelTipus, 0);

        const std::vector<uint8_t> frame = read_frame();
        const point_t at = c.where(frame);
        ASSERT_TRUE(at.found());
        if (c.on_body) {
            EXPECT_TRUE(body_pixel(&frame[(size_t(479 - at.y) * 640 + size_t(at.x)) * 4])) << "the body drawn there";
        }
        ASSERT_FALSE(within_the_stars_reach(at, target))
            << "(" << at.x << ", " << at.y << ") away from the star's point";
        player->click(at, SDL_BUTTON_RIGHT);
        save_screenshot(read_frame(), std::string("_planet_attack_") + (c.close_up ? "close_" : "open_") +
                                          (c.on_body ? "body" : "name"));
        EXPECT_EQ(Flottak[fleet].fMozgasTipus, 2) << "at (" << at.x << ", " << at.y << "): "
                                                  << static_cast<const char*>(StarmapLastCommandString);
        EXPECT_EQ(Flottak[fleet].fCelTipus, 1);
        EXPECT_EQ(int(Flottak[fleet].fCelX), target);
        EXPECT_EQ(std::string(StarmapLastCommandString), attack_words);
    }

    // The attack carried out: the fleet sent off at the top speed arrives and its troops land on Ardent Reach (the
    // planet taken, or its ground battle begun), before any space battle (a fleet sent to a point beside the planet
    // met the planet's defenders there instead).
    const auto landed = [&] { return Bolygok[target].pTulaj == EN || GetWarfareStatus(target) != 0; };
    player->click(top_speed);
    ASSERT_TRUE(host->frames_until(
        [&] {
            if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && (IdoPause || IdoSpeed != 3)) player->click(top_speed);
            return landed() || testsupport::player_in_battle();
        },
        3000, testsupport::days_frame_ms));
    save_screenshot(read_frame(), "_planet_attack_carried_out");
    EXPECT_TRUE(landed()) << "a space battle came first; the fleet's order " << Flottak[fleet].fMozgasTipus << " "
                          << Flottak[fleet].fCelTipus;
}

} // namespace
} // namespace starmap_play_gl_test
