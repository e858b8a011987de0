// Space battles met in play on the generated set, in process on Mesa as a player meets them: the scenario chosen in
// the menu (or the campaign of the quick start), the player's fleets sent on the galaxy map as its screen sends
// them, the battle screen that opens, input only as platform events through the game screen's input entry, the
// frame read back from GL. Intruders' raiders met by the explorer; Last Stand's invasion of the home met by the
// home fleet by the home, its battle's result, and the ground battle on the home when the invaders land.
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/game_player.h"
#include "tests/support/control_bar_play.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace battle_play_gl_test {
namespace {

using namespace testsupport;

class BattlePlay : public program_here_test_t {
  protected:
    // Intruders from the menu, played by the explorer until its fleet meets the raiders on the battle screen, and
    // the flight into the battle over: the camera the screen opens with.
    void open_the_intruders_battle() {
        ASSERT_EQ(start_scenario_from_menu(*player, *host, "intruders"), "") << "Intruders started from the scenario menu";
        explorer_play_t play(*player);
        ASSERT_TRUE(play.until(battle_screen_opened, 360)) << "the raiders met in a space battle";
        ASSERT_TRUE(host->frames_until([] { return AktSpaceWarp && AktSpaceWarp->latszik && !AktSpaceWarp->entryFlight; },
                                       2000))
            << "the flight into the battle ends";
        player->frames(10);
    }

    // The first battle of a campaign of the quick start, met by the explorer, with the flight into it over.
    void open_the_campaigns_first_battle() {
        ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\ncampaign=1\n"));
        ASSERT_EQ(quick_start_from_menu(*player, *host), "") << "the campaign started";
        explorer_play_t play(*player);
        ASSERT_TRUE(play.until(battle_screen_opened, 400)) << "a space battle in the campaign's first year";
        ASSERT_TRUE(host->frames_until([] { return AktSpaceWarp && AktSpaceWarp->latszik && !AktSpaceWarp->entryFlight; },
                                       2000))
            << "the flight into the battle ends";
        player->frames(10);
    }
};

// Where a ship of the shown battle stands on the logical screen, and the radius its marker is drawn with there.
struct on_screen_t {
    float x = 0, y = 0, marker = 0;
    bool in_front = false;
};

// A point of the battle (its world position) on the screen; marker: a radius there of the world size given.
on_screen_t on_screen(const SpwC& s, const PONTTYPE& pos, float size) {
    const PONTTYPE w = {pos.x * s.sceneScale + s.kozeppont.x, pos.y * s.sceneScale + s.kozeppont.y,
                        pos.z * s.sceneScale + s.kozeppont.z, 0};
    PONTTYPE p;
    RotateAndTransformPoint(&w, &p);
    on_screen_t out;
    out.x = p.x, out.y = p.y, out.in_front = p.z < 0;
    if (out.in_front) out.marker = TransformTav(size * s.sceneScale, p.z);
    return out;
}

on_screen_t on_screen(const SpwC& s, const urhajotipus& h) {
    return on_screen(s, h.pos, h.tipusnev ? h.tipusnev->meret * 1000.0f : 0.0f);
}

// The pixels of a ship's body about its place: lit beyond the grid's faint blue and the stars' specks, and not a
// height line (a thin line of the side's pure green or red).
int ship_pixels(const std::vector<uint8_t>& frame, const on_screen_t& at) {
    const int r = int(at.marker * 1.5f) + 2;
    int n = 0;
    for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
        for (int x = int(at.x) - r; x <= int(at.x) + r; ++x) {
            if (x < 0 || x >= 640 || y < 20 || y >= 480) continue;
            const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
            const int red = p[0], green = p[1], blue = p[2];
            const bool line = (green > 2 * red && green > 2 * blue) || (red > 2 * green + 20 && red > 2 * blue + 20);
            n += red + green + blue > 3 * 40 && !line;
        }
    return n;
}

// Under the screen's chrome: the top bar, the control bar with the radar, the small information panel and the
// column of buttons at the right edge.
bool under_chrome(const on_screen_t& at) {
    return at.y < 20 || (at.x >= 166 && at.x <= 474 && at.y >= 386) || (at.x <= 170 && at.y >= 420) || at.x >= 575;
}

int median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The ships of the shown battle in view at its camera, measured by the pixels of their bodies, the player's and
// the others' apart: at least three of each side (of the player's only where the others field no ships) in view,
// and the median of each side showing as a body of a ship, not a stroke or a speck of a few pixels. Measured by
// the median: a ship seen nose on or turned from the light shows less.
void expect_the_ships_show(const SpwC& s, const std::vector<uint8_t>& frame, const std::string& battle,
                           bool others_field_ships) {
    std::vector<int> own, others;
    std::string seen;
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        if (!h.hasznalt || h.tulaj == 0) continue;
        const on_screen_t at = on_screen(s, h);
        if (!at.in_front || at.x < 0 || at.x >= 640 || at.y >= 480 || under_chrome(at)) continue;
        const int area = ship_pixels(frame, at);
        (h.tulaj == s.jatekos ? own : others).push_back(area);
        seen += "\n  ship " + std::to_string(i) + " of empire " + std::to_string(h.tulaj) + " at " +
                std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ": " + std::to_string(area) + " pixels";
    }
    seen += "\n  camera distance " + std::to_string(s.kameraTav);
    EXPECT_GE(own.size(), 3u) << battle << ": the player's ships in view" << seen;
    EXPECT_GE(median(own), 20) << battle << ": the player's ships" << seen;
    if (!others_field_ships) return;
    EXPECT_GE(others.size(), 3u) << battle << ": the enemy's ships in view" << seen;
    EXPECT_GE(median(others), 20) << battle << ": the enemy's ships" << seen;
}

// The battle against the raiders at the camera it opens with: the ships of both sides show as bodies of ships, not
// strokes or specks of a few pixels (the player's once stood on a wing tip and showed some six pixels each). The
// ship straight over or under the battle's centre, in the middle of the player's row, heads for the centre, up or
// down, until the battle has run a while, and it shows as its neighbours do (drawn along that heading it was a
// stroke of four pixels).
TEST_F(BattlePlay, TheShipsOfBothSidesShowAsShipsAtTheOpeningCamera) {
    ASSERT_NO_FATAL_FAILURE(open_the_intruders_battle());
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_opening_camera");
    const SpwC& s = *AktSpaceWarp;
    expect_the_ships_show(s, frame, "Intruders", true);
    int centre = -1;
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        if (h.hasznalt && h.tulaj == s.jatekos && std::fabs(h.pos.y) < 1 && std::fabs(h.pos.z) < 1) centre = i;
    }
    ASSERT_GE(centre, 0) << "a ship of the player over the centre";
    const urhajotipus& h = s.urhajok[centre];
    EXPECT_GT(std::fabs(h.iranyVektor[0]), 0.9f) << "it heads for the centre, up or down";
    EXPECT_GE(ship_pixels(frame, on_screen(s, h)), 20) << "ship " << centre << " over the centre";
}

// The fighter craft of the shown battle in view at its camera, measured as the ships are: at least three in view,
// and the median showing as a craft, a body of pixels about its place, not a speck of two or three.
void expect_the_fighters_show(const SpwC& s, const std::vector<uint8_t>& frame, const std::string& battle) {
    std::vector<int> areas;
    std::string seen;
    for (int i = 0; s.vadaszok && i < s.vadaszDarab; ++i) {
        const vadasztipus& v = s.vadaszok[i];
        if (!v.hasznalt) continue;
        on_screen_t at = on_screen(s, v.pos, 0);
        if (!at.in_front || at.x < 0 || at.x >= 640 || at.y >= 480 || under_chrome(at)) continue;
        at.marker = 3; // the pixels within seven of its place
        areas.push_back(ship_pixels(frame, at));
        seen += "\n  fighter " + std::to_string(i) + " of empire " + std::to_string(v.tulaj) + " at " +
                std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ": " + std::to_string(areas.back()) +
                " pixels";
    }
    EXPECT_GE(areas.size(), 3u) << battle << ": fighters in view" << seen;
    EXPECT_GE(median(areas), 8) << battle << ": the fighters" << seen;
}

// The mean colour of the pixels about each fighter craft of the shown battle in view that are lit (their bodies).
struct craft_colour_t {
    double red = 0, green = 0, blue = 0;
    int pixels = 0;
};
craft_colour_t craft_colour(const SpwC& s, const std::vector<uint8_t>& frame) {
    craft_colour_t c;
    for (int i = 0; s.vadaszok && i < s.vadaszDarab; ++i) {
        const vadasztipus& v = s.vadaszok[i];
        if (!v.hasznalt) continue;
        const on_screen_t at = on_screen(s, v.pos, 0);
        if (!at.in_front || at.x < 4 || at.x >= 636 || at.y < 24 || at.y >= 476 || under_chrome(at)) continue;
        for (int y = int(at.y) - 3; y <= int(at.y) + 3; ++y)
            for (int x = int(at.x) - 3; x <= int(at.x) + 3; ++x) {
                const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
                if (p[0] + p[1] + p[2] <= 3 * 40) continue;
                c.red += p[0], c.green += p[1], c.blue += p[2];
                ++c.pixels;
            }
    }
    if (c.pixels) c.red /= c.pixels, c.green /= c.pixels, c.blue /= c.pixels;
    return c;
}

// The first battle of a campaign at the camera it opens with: the player's ships show as ships, and the raiders it
// meets fly fighters, seen as craft (they were specks of two or three pixels, drawn at their make's size a few
// hundredths of a ship's, and stood where the battle's graphics were built however they flew), in the plating of
// their owner's ships.
TEST_F(BattlePlay, TheCampaignsFirstBattleShowsItsShipsAtTheOpeningCamera) {
    ASSERT_NO_FATAL_FAILURE(open_the_campaigns_first_battle());
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_campaign_opening_camera");
    expect_the_ships_show(*AktSpaceWarp, frame, "the campaign's first battle", false);
    expect_the_fighters_show(*AktSpaceWarp, frame, "the campaign's first battle");
    // The raiders' craft in their owner's plating, bluish grey as its ships' family wears it: the green of the one
    // model every empire's craft had was no colour of theirs.
    const craft_colour_t craft = craft_colour(*AktSpaceWarp, frame);
    ASSERT_GT(craft.pixels, 20) << "the raiders' craft in view";
    EXPECT_FALSE(craft.green > 1.1 * craft.red && craft.green > 1.1 * craft.blue)
        << "the craft drawn green: " << craft.red << ", " << craft.green << ", " << craft.blue;
    EXPECT_GE(craft.blue, craft.green) << "bluish: " << craft.red << ", " << craft.green << ", " << craft.blue;
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// The raiders' fleet of Intruders on the galaxy map, 0 once it is gone.
int raiders_fleet() { return playtest_story_fleet(3631); }

// A ship of the shown battle away from the screen's edges and chrome, of the player's side or another's; -1 none.
int ship_in_view(const SpwC& s, bool own) {
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        if (!h.hasznalt || h.tulaj == 0 || (h.tulaj == s.jatekos) != own) continue;
        const on_screen_t at = on_screen(s, h);
        if (at.in_front && at.x >= 20 && at.x < 560 && at.y >= 40 && at.y < 460 && !under_chrome(at)) return i;
    }
    return -1;
}

point_t where(const SpwC& s, int ship) {
    const on_screen_t at = on_screen(s, s.urhajok[ship]);
    return {int(at.x + 0.5f), int(at.y + 0.5f)};
}

struct rect_t {
    int x0, y0, x1, y1;
};

// Where the words beside button i of the column stand, as the buttons stand now.
rect_t button_words(const SpwC& s, int i) {
    const fegyverpaneltipus& b = s.fegyverPanelek[i];
    const int ring = int(b.buttonX - 20 + 320), top = int(b.buttonY - 20 + 250) + 15;
    return {ring - ButtonWordsWidth(SpwButtonWords(s, i)), top, ring - BUTTON_WORDS_GAP - 1, top + 9};
}

// The battle as the player plays it by pointer alone: it waits paused for the formation's start button, which
// starts it; the pause icon holds it while an own ship is picked with a left click and sent at a raider with a
// right click on it; the play icon runs it again, the ship takes the order, and the battle is fought until the end
// test settles it. Its result stays on the screen, who won and what each side brought and lost, until the player
// clicks; then the galaxy map returns without the side that lost.
// How the battle's plane lies on the screen about its centre: the screen images of two steps of the same length at
// a right angle in the plane (y and z of the battle), as the map's test of the galaxy map measures it: the slant (1
// seen from straight above), the scale and the first step's direction (y down: growing turns clockwise).
testsupport::camera_view_t plane_view(const SpwC& s) {
    const PONTTYPE centre = s.kameraForgaspont;
    const float d = 20;
    const on_screen_t c = on_screen(s, centre, 0), e = on_screen(s, PONTTYPE{centre.x, centre.y + d, centre.z, 0}, 0),
                      n = on_screen(s, PONTTYPE{centre.x, centre.y, centre.z + d, 0}, 0);
    if (!c.in_front || !e.in_front || !n.in_front) return {};
    return testsupport::camera_view(e.x - c.x, e.y - c.y, n.x - c.x, n.y - c.y, d);
}

// The battle screen shows the galaxy map's control bar: each of its six buttons, pressed by the pointer where the bar
// draws it, does on the battle what its pictogram shows, as on the map: the top view shows the battle's plane square,
// the side view at a slant, the pitch slants it one way by the left button and back by the right, the turns turn it
// the way their arrows go, the magnifier brings it near by the left button and far by the right; and the bar shows
// that button pressed in.
TEST_F(BattlePlay, TheControlBarsButtonsDoOnTheBattleWhatTheirPictogramsShow) {
    ASSERT_NO_FATAL_FAILURE(open_the_intruders_battle());
    SpwC& s = *AktSpaceWarp;
    const auto settle = [&] {
        player->frames(2);
        for (int i = 0; i < 300 && (s.viewMoving || s.viewReturning); ++i) player->frames(1);
        player->frames(30);
    };
    testsupport::expect_control_bar_moves_camera(
        *player, {[&s] { return plane_view(s); }, settle, "the battle's plane", "_battle", 8, 5});
}

TEST_F(BattlePlay, TheBattleStartedAndOrderedByPointerIsFoughtToItsEnd) {
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(open_the_intruders_battle());
    SpwC& s = *AktSpaceWarp;
    const int fleet = raiders_fleet();
    ASSERT_GT(fleet, 0) << "the raiders' fleet";
    ASSERT_TRUE(IdoPause) << "the battle opens paused";
    const int start_zone = s.hajoInfoPanel.zoneBase + 9;
    // The buttons slide in from the right edge; the player clicks the start button where it comes to rest.
    ASSERT_TRUE(host->frames_until([&] { return zone_on(start_zone) && s.fegyverPanelek[9].appear == 50; }, 400))
        << "the formation's start button offered";
    // What the player is shown: the column of formation buttons at the right edge, the start button under its zone,
    // and the caption that tells what they are for.
    const std::vector<uint8_t> offer = read_frame();
    save_screenshot(offer, "_formation_offered");
    const auto lit = [](int r, int g, int b) { return r + g + b > 3 * 90; };
    const point_t at = zone_point(start_zone);
    EXPECT_GT(gl_share(offer, at.x - 20, at.y - 20, at.x + 20, at.y + 20, lit), 0.05)
        << "the start button drawn at " << at.x << ", " << at.y;
    EXPECT_GT(gl_share(offer, 200, 28, 520, 44, lit), 0.02) << "the formation caption";
    // Each button's words beside its ring (the text table's names of the formations), the chosen formation's in
    // yellow; a click on a formation's words chooses it.
    const auto words = [&](int i) { return button_words(s, i); };
    const auto yellow = [](int r, int g, int b) { return r > 120 && g > 120 && b < r / 2; };
    const auto word_pixels = [&](const std::vector<uint8_t>& frame, int i, const std::function<bool(int, int, int)>& f) {
        const auto r = words(i);
        return gl_share(frame, r.x0, r.y0, r.x1, r.y1, f);
    };
    for (int i = 0; i < 10; ++i)
        EXPECT_GT(word_pixels(offer, i, lit), 0.08) << "the words \"" << felallasnevek[i] << "\" beside button " << i;
    EXPECT_EQ(s.valasztottFelallas, 0) << "the first formation offered chosen";
    EXPECT_GT(word_pixels(offer, 0, yellow), 0.05) << "the chosen formation's words lit";
    EXPECT_EQ(word_pixels(offer, 2, yellow), 0.0) << "another's not";
    player->click({words(2).x0 + 4, words(2).y0 + 4});
    EXPECT_EQ(s.valasztottFelallas, 2) << "a click on \"" << felallasnevek[2] << "\" chooses its formation";
    player->frames(2);
    const std::vector<uint8_t> chosen = read_frame();
    save_screenshot(chosen, "_formation_chosen");
    EXPECT_GT(word_pixels(chosen, 2, yellow), 0.05) << "the words of the formation chosen now lit";
    EXPECT_EQ(word_pixels(chosen, 0, yellow), 0.0) << "the first's no more";
    // Keypad + and - zoom while the battle waits paused: held a while, the view comes well closer, then goes back.
    const float distance = s.kameraTav;
    player->hold(SDLK_KP_PLUS, 25);
    EXPECT_LT(s.kameraTav, 0.75f * distance) << "keypad + held, paused";
    const float closer = s.kameraTav;
    player->hold(SDLK_KP_MINUS, 25);
    EXPECT_GT(s.kameraTav, 1.3f * closer) << "keypad - held, paused";
    player->click(at);
    ASSERT_TRUE(player->until([&] { return !IdoPause && !s.felallasValasztas; }, 200))
        << "the start button runs the battle and the formation buttons go: paused " << IdoPause;
    // And while it runs.
    const float running = s.kameraTav;
    player->hold(SDLK_KP_MINUS, 20);
    EXPECT_GT(s.kameraTav, 1.2f * running) << "keypad - held, running";
    const float farther = s.kameraTav;
    player->hold(SDLK_KP_PLUS, 20);
    EXPECT_LT(s.kameraTav, 0.85f * farther) << "keypad + held, running";

    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the battle";
    const int mine = ship_in_view(s, true), raider = ship_in_view(s, false);
    ASSERT_GE(mine, 0) << "an own ship in view";
    ASSERT_GE(raider, 0) << "a raider in view";
    player->click(where(s, mine));
    ASSERT_TRUE(s.urhajok[mine].kijelolt) << "ship " << mine << " picked at " << where(s, mine).x << ", "
                                          << where(s, mine).y;
    // The panel tells of the ship picked while the battle is paused at once (it told of the fleet selected before
    // until the battle ran on), and the button of its weapons comes in with its words.
    EXPECT_EQ(s.infoDarab, 1) << "the panel's selection";
    EXPECT_EQ(s.infoUtolso, mine) << "the panel's ship";
    int group = -1;
    for (int g = 0; g < 9 && group < 0; ++g)
        if (s.groupWeapons[g] != 0) group = g;
    ASSERT_GE(group, 0) << "the ship's weapons have a button";
    const int weapon_zone = s.hajoInfoPanel.zoneBase + group;
    ASSERT_TRUE(player->until([&] { return zone_on(weapon_zone) && s.fegyverPanelek[group].appear == 50; }, 200))
        << "its weapon button offered";
    const std::string fire = SpwButtonWords(s, group);
    EXPECT_EQ(fire, std::string(fegyvernevek[group].nev)) << "its words name the weapons";
    const rect_t fire_at = button_words(s, group);
    const std::vector<uint8_t> offered = read_frame();
    save_screenshot(offered, "_weapon_button");
    // Its tooltip, which says what a click does, stands under the words where it is read: at the pointer it came up
    // under the ring.
    const fegyverpaneltipus& ring = s.fegyverPanelek[group];
    const int ring_left = int(ring.buttonX - 20 + 320);
    player->move({ring_left + 20, int(ring.buttonY - 20 + 250) + 20});
    ASSERT_TRUE(player->until([&] { return AktIkonKiir == weapon_zone + 30; }, 100)) << "the tooltip comes up";
    player->frames(2);
    const std::string tip = MouseSzoveg[weapon_zone + 30].szoveg;
    EXPECT_EQ(tip, std::string(static_cast<const char*>(GetString(11, 2, 12)))) << "it says what a click does";
    const int tip_x0 = Mouse_Kiiras_x + 21, tip_x1 = tip_x0 + 6 * int(tip.size()), tip_y = Mouse_Kiiras_y + 2;
    EXPECT_LE(Mouse_Kiiras_x + 6 * int(tip.size()) + 25, ring_left) << "its box left of the ring";
    EXPECT_GE(Mouse_Kiiras_x + 15, 0) << "and on the screen";
    EXPECT_GE(tip_y, fire_at.y1) << "under the words";
    const std::vector<uint8_t> tooltip = read_frame();
    save_screenshot(tooltip, "_weapon_tooltip");
    EXPECT_GT(gl_share(tooltip, tip_x0, tip_y, tip_x1, tip_y + 7, lit), 0.08) << "\"" << tip << "\" drawn there";
    EXPECT_GT(gl_share(offered, fire_at.x0, fire_at.y0, fire_at.x1, fire_at.y1, lit), 0.08)
        << "the words \"" << fire << "\" beside the button";
    // A click on the words holds the weapons' fire: the words say so, in red, beside the ring's red cross.
    player->click({fire_at.x0 + 4, fire_at.y0 + 4});
    ASSERT_TRUE(player->until([&] { return s.weaponCategoryState[group] == 6; }, 20)) << "the weapons hold their fire";
    const std::string hold = SpwButtonWords(s, group);
    EXPECT_EQ(hold, fire + ": " + static_cast<const char*>(GetString(11, 1, 43))) << "the words say the fire is held";
    player->frames(2);
    const std::vector<uint8_t> held = read_frame();
    save_screenshot(held, "_weapon_button_held");
    const rect_t hold_at = button_words(s, group);
    const auto red = [](int r, int g, int b) { return r > 120 && g < r / 2 && b < r / 2; };
    EXPECT_GT(gl_share(held, hold_at.x0, hold_at.y0, hold_at.x1, hold_at.y1, red), 0.05) << "\"" << hold << "\" in red";
    player->click({hold_at.x0 + 4, hold_at.y0 + 4});
    ASSERT_TRUE(player->until([&] { return s.weaponCategoryState[group] == 7; }, 20)) << "a click opens fire again";
    player->move(where(s, raider));
    player->frames(3);
    player->click(where(s, raider), SDL_BUTTON_RIGHT);
    player->click({43, 10});
    ASSERT_FALSE(IdoPause) << "the play icon runs the battle again";
    EXPECT_TRUE(player->until(
        [&] { return !s.aktiv || (s.urhajok[mine].parancs == 3 && s.urhajok[mine].celpont == &s.urhajok[raider]); }, 100))
        << "ship " << mine << " attacks raider " << raider << ": order " << s.urhajok[mine].parancs;

    // Several ticks a frame, few frames drawn; only a hang reaches the limit.
    bool over = false;
    for (int i = 0; i < 20000 && !over && AktKep == SCREEN_SPACE_BATTLE; ++i) {
        player->frames(1, days_frame_ms);
        over = s.battleOver;
    }
    ASSERT_TRUE(over) << "the battle ends on the battle screen (screen " << AktKep << ")";
    // The result is read at leisure: however long the player looks, the battle screen stays with it.
    player->frames(60, days_frame_ms);
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "the battle screen stays until the player goes on";
    ASSERT_TRUE(SpaceWarResultShown(s)) << "the result shown";
    const std::vector<uint8_t> result = read_frame();
    save_screenshot(result, "_result");
    const spacewar_result_t r = SpaceWarResult(s);
    const std::string title = std::string(static_cast<const char*>(GetString(11, 1, r.title)));
    EXPECT_EQ(r.title, s.gyoztes == s.jatekos ? 30 : 31) << "won or lost, as the end test decided: winner " << s.gyoztes;
    EXPECT_EQ(log.count("space battle result: " + title + "; winner " + std::to_string(s.gyoztes) + ";"), 1)
        << "the result logged once with its title";
    EXPECT_GT(r.sides[0].ships_in, 0) << "the player's ships counted in";
    EXPECT_GT(r.sides[1].ships_in, 0) << "the raiders' ships counted in";
    EXPECT_GT(r.sides[0].ships_lost + r.sides[1].ships_lost, 0) << "ships lost on a side";
    // The panel's lines drawn where the result stands: its title, the table, the line that asks for a click.
    EXPECT_GT(gl_share(result, 270, 150, 370, 166, lit), 0.05) << "the title \"" << title << "\"";
    EXPECT_GT(gl_share(result, 184, 212, 300, 280, lit), 0.03) << "the table's captions";
    // The figures in the sides' colours, the player's green and the enemies' red.
    const auto coloured = [](int red, int green, int blue) { return std::max({red, green, blue}) > 80; };
    EXPECT_GT(gl_share(result, 312, 196, 456, 280, coloured), 0.02) << "the table's figures";
    EXPECT_GT(gl_share(result, 220, 300, 420, 310, lit), 0.05) << "the line that asks for a click";

    player->click({320, 240});
    bool back = false;
    for (int i = 0; i < 2000 && !back; ++i) {
        player->frames(1, days_frame_ms);
        back = AktKep == SCREEN_GALAXY_MAP && !Atlepes;
    }
    ASSERT_TRUE(back) << "the galaxy map returns after the click";
    save_screenshot(read_frame(), "_after_battle");
    bool player_fleet = false;
    for (int f = 1; f <= OsszHanyFlotta; ++f) player_fleet = player_fleet || (FlottaHasznalt(f) && Flottak[f].fTulaj == EN);
    EXPECT_TRUE(raiders_fleet() == 0 || !player_fleet) << "the raiders' fleet or the player's is gone";
    EXPECT_EQ(raiders_fleet() == 0, SpWarKiNyert == EN) << "the winner " << SpWarKiNyert;
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// A fleet of another empire that carries troops and is ordered against the planet or against the fleet.
bool comes_for(const FlottaTipus& f, int planet, int fleet) {
    if (f.fTulaj == EN || f.fHanyTank <= 0 || f.fMozgasTipus != 2) return false;
    return (f.fCelTipus == 1 && int(f.fCelX) == planet) || (f.fCelTipus == 2 && int(f.fCelX) == fleet);
}

// The units of the planet's ground battle of one side (the player's or the others'), on the field and set down.
std::vector<const WF_Tank*> units_of(const WF& field, bool own) {
    std::vector<const WF_Tank*> out;
    for (int k = 0; k < field.TankNum(); ++k)
        if (const WF_Tank* t = field.Unit(k);
            t && (t->side == EN) == own && !(t->tankflags & (TF_UNPLACED | TF_WAITING | TF_MINE | TF_HOLOGRAM)))
            out.push_back(t);
    return out;
}

// Where a unit shows on the colony screen, clear of its top bar, radar and information panel; not found when it
// shows elsewhere or not at all.
point_t unit_in_view(const WF_Tank& t) {
    float x = 0, y = 0;
    t.GetScreenPos(&x, &y);
    const bool chrome = y < 24 || (x >= 486 && y >= 344) || (x <= 170 && y >= 418);
    if (x < 4 || x > 636 || y > 476 || chrome) return {};
    return {int(x + 0.5f), int(y + 0.5f)};
}

// What the player's side brings into the shown battle: the ships of its fleets there and, over its own planet, the
// planet's space bases (the battle places eight at most).
int ships_brought(const SpwC& s) {
    int n = 0;
    for (int k = 0; k < s.flottaDarab; ++k)
        for (int i = 1; s.flottak[k].tulaj == EN && i <= OsszHanyHajo; ++i)
            n += Hajok[i].hFlotta == s.flottak[k].flotta && Hajok[i].hTerv != SZABAD_TERV;
    if (s.bolygo >= 1 && s.bolygo <= HanyBolygo && Bolygok[s.bolygo].pTulaj == EN)
        n += std::min<int>(Bolygok[s.bolygo].pSpBaseHany, 8);
    return n;
}

// A scenario whose enemy comes for the player's home, played from the menu at the top speed until the battle by the
// home opens by itself, paused on the formation buttons, with its ships seen at the opening camera; chosen
// formations, started by its button and fought to its end on its result, which counts what each side brought in.
class HomeBattle : public BattlePlay {
  protected:
    // Waits of the view's flights and slides step the clock a tenth of a second a frame: they run on the clock.
    bool until(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n; ++i) {
            player->frames(1, 100);
            if (done()) return true;
        }
        return false;
    }
    int day() const { return (Ido - start_) / 50; }

    // The messages screen opened by its key, the message of the slot in its list's window: y, the top of its row,
    // and list, the frame (its picture saved under the shot's name). The screen keeps pictures of the window as it
    // opens: every draw of those frames goes through.
    void open_messages_on(int slot, const std::string& shot, int& y, std::vector<uint8_t>& list) {
        here.lean.reset();
        player->type("m");
        ASSERT_TRUE(until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesKINYITVA; }, 400))
            << "the messages screen";
        player->frames(10);
        const int row = 3 - (slot - AktUzenetPointer);
        ASSERT_TRUE(row >= 0 && row <= 3) << "the message's row in the list's window";
        y = 217 + 45 * row;
        list = read_frame();
        save_screenshot(list, shot);
    }

    // Played until a battle opens; coming: a fleet with troops was seen sent against the home or the home fleet.
    // Its frames are saved under the stem shot.
    void meet_the_battle_by_the_home(const std::string& key, const std::string& name, const std::string& shot,
                                     bool& coming) {
        ASSERT_EQ(start_scenario_from_menu(*player, *host, key), "") << name << " started from the scenario menu";
        home = playtest_home();
        ASSERT_GT(home, 0);
        const std::vector<int> fleets = playtest_player_fleets();
        ASSERT_EQ(fleets.size(), 1u) << "the home fleet";
        fleet = fleets[0];
        start_ = Ido;
        coming = false;
        // Only a hang reaches the limit: a scenario lasts 360 days, some 2600 frames. The months until then pass
        // ten game ticks a frame, the most a frame catches up: the entry's time is its frames.
        for (int i = 0; i < 20000 && GameStarted && !(AktKep == SCREEN_SPACE_BATTLE && !Atlepes); ++i) {
            player->frames(1, catch_up_frame_ms);
            if (Atlepes) continue;
            // A raid on a colony shows its ground battle first: the player places his units and goes on.
            if (AktKep == SCREEN_COLONY) playtest_keep_game_running();
            if (AktKep != SCREEN_GALAXY_MAP) continue;
            playtest_keep_game_running();
            for (int f = 1; f <= OsszHanyFlotta; ++f)
                coming = coming || (FlottaHasznalt(f) && comes_for(Flottak[f], home, fleet));
        }
        ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "a battle opened (day " << day() << ")";
        SpwC& s = *AktSpaceWarp;
        ASSERT_EQ(s.bolygo, home) << "the battle is fought by the home";
        ASSERT_TRUE(IdoPause) << "the battle opens paused";
        ASSERT_TRUE(s.felallasValasztas) << "on the formation buttons";
        ASSERT_TRUE(until([&] { return s.latszik && !s.entryFlight && !s.entryPending; }, 200))
            << "the flight into the battle ends";
        player->frames(10);
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_" + shot + "_opening_camera");
        expect_the_ships_show(s, frame, name, true);
    }

    // The formations chosen in turn by a click on their words, then the start button: the battle runs.
    void choose_formations_and_start(const std::vector<int>& formations) {
        SpwC& s = *AktSpaceWarp;
        const int start_zone = s.hajoInfoPanel.zoneBase + 9;
        ASSERT_TRUE(until([&] { return zone_on(start_zone) && s.fegyverPanelek[9].appear == 50; }, 100))
            << "the formation's start button offered";
        for (const int f : formations) {
            const rect_t w = button_words(s, f);
            player->click({w.x0 + 4, w.y0 + 4});
            ASSERT_EQ(s.valasztottFelallas, f) << "a click on \"" << felallasnevek[f] << "\" chooses its formation";
            player->frames(2);
            ASSERT_EQ(s.betoltottFelallas, f) << "and places the fleet in it";
        }
        player->click(zone_point(start_zone));
        ASSERT_TRUE(until([&] { return !IdoPause && !s.felallasValasztas; }, 100)) << "the battle runs";
    }

    // Fought to its end: the result stays on the screen however long the player looks, nothing else asked for; its
    // title drawn, won or lost as the end test decided, logged once, and the ships the player reads brought in by
    // his side are those it brought (each formation chosen once counted the fleet again).
    void fight_to_the_result(const LogCapture& log, const std::string& shot, int brought) {
        SpwC& s = *AktSpaceWarp;
        // Nine ticks a frame, few frames drawn; only a hang reaches the limit.
        for (int i = 0; i < 10000 && !s.battleOver && AktKep == SCREEN_SPACE_BATTLE; ++i) player->frames(1, 450);
        ASSERT_TRUE(s.battleOver) << "the battle ends on the battle screen (screen " << AktKep << ")";
        player->frames(60, days_frame_ms);
        ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "the battle screen stays until the player goes on";
        ASSERT_TRUE(SpaceWarResultShown(s)) << "the result shown";
        EXPECT_EQ(AktKepKell, 0);
        const std::vector<uint8_t> result = read_frame();
        save_screenshot(result, "_" + shot + "_result");
        const spacewar_result_t r = SpaceWarResult(s);
        EXPECT_EQ(r.title, s.gyoztes == s.jatekos ? 30 : 31) << "won or lost, as the end test decided: winner " << s.gyoztes;
        EXPECT_EQ(log.count("space battle result: "), 1) << "the result logged once";
        EXPECT_EQ(r.sides[0].ships_in, brought) << "the player reads \"Ships " << r.sides[0].ships_in << "\"";
        EXPECT_EQ(log.count("; ships " + std::to_string(brought) + " in,"), 1) << "the ships logged as read";
        EXPECT_GT(r.sides[1].ships_in, 0) << "the invaders' ships counted in";
        const auto lit = [](int red, int green, int blue) { return red + green + blue > 3 * 90; };
        EXPECT_GT(gl_share(result, 270, 150, 370, 166, lit), 0.05) << "the result's title";
        EXPECT_GT(gl_share(result, 184, 212, 300, 280, lit), 0.03) << "the table's captions";
    }

    int home = 0, fleet = 0;

  private:
    int32_t start_ = 0;
};

// Last Stand as the player meets it: the enemy's Battle Group attacks the home, and the home fleet at its post by the
// home meets it (it once stood 15 off, no guard of the home, and the group sat over the home with no battle). The
// game runs at the top speed, and the battle by the home opens by itself, paused on the formation buttons, its ships
// seen at the opening camera. A formation chosen and the battle started by its button, it ends on its result: who
// won and what each side brought and lost, on the screen until the player clicks. The home fleet lost, the enemy's
// main fleet, troops aboard, comes for the home itself, where a transport of the yards meets them: a battle over the
// home on whose last tick the troops land, its result on the screen until the player goes on, and then the colony
// screen of the home over its ground battle (it once opened over the buildings, the battle out of sight, a still view
// with no units), where the battle is fought: the player's units all picked by A and sent by a right click against a
// unit of the invaders.
TEST_F(HomeBattle, LastStandsBattleOverTheHomeEndsOnItsResultAndItsGroundBattleIsFought) {
    LogCapture log;
    bool coming = false;
    ASSERT_NO_FATAL_FAILURE(meet_the_battle_by_the_home("tactical", "Last Stand", "last_stand", coming));
    SpwC& s = *AktSpaceWarp;
    bool group = false, own = false;
    for (int k = 0; k < s.flottaDarab; ++k) {
        group = group || Flottak[s.flottak[k].flotta].fAzonosito == 3631;
        own = own || s.flottak[k].flotta == fleet;
    }
    ASSERT_TRUE(group) << "the Battle Group fights (day " << day() << ")";
    ASSERT_TRUE(own) << "the home fleet fights";
    const int brought = ships_brought(s);
    ASSERT_NO_FATAL_FAILURE(choose_formations_and_start({3}));
    ASSERT_NO_FATAL_FAILURE(fight_to_the_result(log, "last_stand", brought));
    ASSERT_NE(s.gyoztes, s.jatekos) << "the Battle Group beat the home fleet";

    // The yards' answer: a transport ordered at the home (the order the production menu gives), and every battle
    // fought on the screen however hopeless (the console's switch; the transport alone would be swept aside unseen).
    // Going on, the view flies out over the galaxy map; the invaders, their hunt over, come for the home itself, and
    // the transport, no fleet worth their hunt, stands in their way over the home: a battle before a landing.
    int transport = 0;
    for (int d = OsszHanyTerv[EN]; d >= 1; --d)
        if (Tervek[EN][d].tTipus == 1 && Tervek[EN][d].tAlap == 12) transport = d;
    ASSERT_GT(transport, 0) << "a transport design";
    playtest_build_ship(home, transport, 1);
    player->click({320, 240});
    ASSERT_TRUE(until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400))
        << "the galaxy map returns (screen " << AktKep << ")";
    ASSERT_NO_FATAL_FAILURE(console_line(*player, "doverrun"));
    ASSERT_NE(DebugData[DEBUG_OVERRUN], 0);
    for (int i = 0; i < 20000 && GameStarted && AktKep != SCREEN_SPACE_BATTLE && !(AktKep == SCREEN_COLONY && !Atlepes);
         ++i) {
        player->frames(1, catch_up_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
    }
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "a battle over the home before the landing (day " << day() << ")";
    SpwC& last = *AktSpaceWarp;
    ASSERT_EQ(last.bolygo, home) << "the battle is fought over the home";
    bool invaders = false;
    for (int k = 0; k < last.flottaDarab; ++k)
        invaders = invaders || (last.flottak[k].tulaj != EN && Flottak[last.flottak[k].flotta].fHanyTank > 0);
    ASSERT_TRUE(invaders) << "the invaders carry troops";
    ASSERT_EQ(GetWarfareStatus(home), 0) << "nothing landed yet";

    // Started and fought to its end: the troops land on its last tick, and the result stays on the screen until the
    // player goes on (the landing asked for the colony screen on that tick, and the result was never shown); going
    // on opens the colony screen of the home over its ground battle.
    ASSERT_TRUE(until([&] { return last.latszik && !last.entryFlight && !last.entryPending; }, 200))
        << "the flight into the battle ends";
    if (last.felallasValasztas) {
        ASSERT_NO_FATAL_FAILURE(choose_formations_and_start({}));
    }
    if (IdoPause) player->click({43, 10});
    ASSERT_FALSE(IdoPause) << "the battle runs";
    for (int i = 0; i < 10000 && !last.battleOver && AktKep == SCREEN_SPACE_BATTLE; ++i) player->frames(1, 450);
    ASSERT_TRUE(last.battleOver) << "the battle ends on the battle screen (screen " << AktKep << ")";
    player->frames(60, days_frame_ms);
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "the battle screen stays until the player goes on";
    ASSERT_TRUE(SpaceWarResultShown(last)) << "the result shown";
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(log.count("space battle result: "), 2) << "the result logged once";
    ASSERT_NE(last.gyoztes, last.jatekos) << "the invaders beat the transport";
    EXPECT_EQ(GetWarfareStatus(home), 1) << "the troops landed on the battle's last tick";
    save_screenshot(read_frame(), "_last_stand_result_before_the_landing");
    player->click({320, 240});
    ASSERT_TRUE(until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 400))
        << "going on opens the colony screen (screen " << AktKep << ")";
    ASSERT_EQ(AktPlanet, home);
    ASSERT_EQ(GetWarfareStatus(home), 1) << "its ground battle undecided";
    const WF& field = Warfare[home - 1];
    player->frames(20);
    save_screenshot(read_frame(), "_last_stand_ground_battle_opens");
    // It opens paused, as a ground battle does; the play icon runs it, and the invaders' transporters set them down.
    player->click({43, 10});
    ASSERT_FALSE(IdoPause) << "the play icon runs the ground battle";
    const auto set_down = [&] {
        for (int k = 0; k < field.TankNum(); ++k)
            if (const WF_Tank* t = field.Unit(k); t && t->side != EN && (t->tankflags & TF_WAITING)) return false;
        return true;
    };
    ASSERT_TRUE(until(set_down, 300)) << "the invaders set down";
    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the ground battle";
    const std::vector<uint8_t> battle = read_frame();
    save_screenshot(battle, "_last_stand_ground_battle");
    std::string seen;
    int own_seen = 0, invaders_seen = 0;
    const WF_Tank* target = nullptr;
    point_t target_at;
    for (const bool side : {true, false})
        for (const WF_Tank* t : units_of(field, side)) {
            float x = 0, y = 0;
            t->GetScreenPos(&x, &y);
            seen += "\n  unit of empire " + std::to_string(t->side) + " at " + std::to_string(int(x)) + ", " +
                    std::to_string(int(y));
            const point_t at = unit_in_view(*t);
            if (!at.found()) continue;
            ++(side ? own_seen : invaders_seen);
            if (!side && !target) target = t, target_at = at;
        }
    ASSERT_GE(own_seen, 1) << "the player's units in view" << seen;
    ASSERT_GE(invaders_seen, 1) << "the invaders in view" << seen;
    // The fight: A picks every unit of the player, a right click on an invader sends them against it.
    player->key(SDLK_a);
    player->type("a");
    for (const WF_Tank* t : units_of(field, true)) EXPECT_TRUE(t->GetSelection()) << "A picks the player's units";
    player->move(target_at);
    player->frames(3);
    player->click(target_at, SDL_BUTTON_RIGHT);
    player->click({43, 10});
    const int target_slot = int(target->slot);
    EXPECT_TRUE(player->until(
        [&] {
            for (const WF_Tank* t : units_of(field, true))
                if (t->target == target_slot) return true;
            return false;
        },
        40))
        << "the player's units attack the invader at " << target_at.x << ", " << target_at.y << seen;
}

// Swarm Tide as the player meets it: the hive fleet drifts in on the home, and the home fleet of twelve meets it by
// the home. Two formations chosen in turn before the battle is started, its result counts the twelve once (it read
// 36: each formation placed the fleet anew and counted it in again).
TEST_F(HomeBattle, SwarmTidesBattleByTheHomeCountsTheFleetOnceAfterTwoFormationsAreChosen) {
    LogCapture log;
    bool coming = false;
    ASSERT_NO_FATAL_FAILURE(meet_the_battle_by_the_home("swarm", "Swarm Tide", "swarm_tide", coming));
    SpwC& s = *AktSpaceWarp;
    const int brought = ships_brought(s);
    ASSERT_EQ(brought, 12) << "the home fleet's twelve ships";
    ASSERT_NO_FATAL_FAILURE(choose_formations_and_start({2, 5}));
    ASSERT_NO_FATAL_FAILURE(fight_to_the_result(log, "swarm_tide", brought));
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// Last Stand's invaders land on the home: the colony screen of the home opens paused over the ground battle, and
// its caption says who lands on which planet, as long as the player looks at the still screen (it ran down its nine
// seconds while the game stood paused, and the screen showed the player's own calm units without a word), and on
// while the battle runs until the invaders are down; then it fades.
TEST_F(HomeBattle, LastStandsGroundBattleOnTheHomeSaysWhoLandsUntilTheInvadersAreDown) {
    bool coming = false;
    ASSERT_NO_FATAL_FAILURE(meet_the_battle_by_the_home("tactical", "Last Stand", "last_stand", coming));
    ASSERT_NO_FATAL_FAILURE(choose_formations_and_start({3}));
    SpwC& s = *AktSpaceWarp;
    for (int i = 0; i < 10000 && !s.battleOver && AktKep == SCREEN_SPACE_BATTLE; ++i) player->frames(1, 450);
    ASSERT_TRUE(s.battleOver);
    ASSERT_TRUE(until([] { return SpaceWarResultShown(*AktSpaceWarp); }, 200));
    player->click({320, 240});
    ASSERT_TRUE(until([] { return AktKep != SCREEN_SPACE_BATTLE && !Atlepes; }, 400)) << "the battle screen left";
    for (int i = 0; i < 20000 && GameStarted && !(AktKep == SCREEN_COLONY && !Atlepes); ++i) {
        player->frames(1, catch_up_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
    }
    ASSERT_EQ(AktKep, SCREEN_COLONY) << "the colony screen opens (day " << day() << ")";
    ASSERT_EQ(AktPlanet, home);
    ASSERT_EQ(GetWarfareStatus(home), 1) << "its ground battle undecided";
    ASSERT_TRUE(IdoPause) << "it opens paused";
    const WF& field = Warfare[home - 1];
    const int f = field.attackerfleet;
    ASSERT_TRUE(f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != EN) << "the invaders' fleet";
    const std::string who = "The " + std::string(Birodalom_Nev[Flottak[f].fTulaj]) + " attacks " +
                            std::string(Bolygok[home].pNev, strnlen(Bolygok[home].pNev, sizeof Bolygok[home].pNev)) +
                            "!";
    const auto written = [](const std::vector<uint8_t>& frame) {
        return gl_share(frame, 226, 30, 480, 37, [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; });
    };
    const auto invaders_waiting = [&] {
        for (int k = 0; k < field.TankNum(); ++k)
            if (const WF_Tank* t = field.Unit(k); t && t->side != EN && (t->tankflags & TF_WAITING)) return true;
        return false;
    };
    ASSERT_TRUE(invaders_waiting()) << "the invaders still aboard their transporters";

    // The player looks at the still screen, longer than the caption's own nine seconds: the words stay.
    player->frames(2);
    save_screenshot(read_frame(), "_last_stand_who_lands");
    EXPECT_EQ(ColonyAttackCaptionShown(), who) << "at the opening";
    for (int second = 1; second <= 12; ++second) {
        player->frames(10, 100);
        ASSERT_TRUE(IdoPause);
        EXPECT_EQ(ColonyAttackCaptionShown(), who) << "after " << second << " s of the still screen";
    }
    const std::vector<uint8_t> still = read_frame();
    save_screenshot(still, "_last_stand_who_lands_still");
    EXPECT_GT(written(still), 0.05) << "\"" << who << "\" written over the view";

    // The play icon runs the battle; the words stay while the invaders come down, then fade.
    player->click({43, 10});
    ASSERT_FALSE(IdoPause);
    ASSERT_TRUE(until(
        [&] {
            EXPECT_EQ(ColonyAttackCaptionShown(), who) << "while the invaders come down";
            return !invaders_waiting();
        },
        300))
        << "the invaders set down";
    EXPECT_TRUE(until([] { return ColonyAttackCaptionShown().empty(); }, 300)) << "the caption fades";
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// A lit pixel of the screen's texts.
bool lit_text(int r, int g, int b) { return r + g + b > 3 * 90; }

// Last Stand with a planetary gun built at the home by its yards and the home fleet sent off into empty space by
// pointer, every battle fought on the screen (the console's switch: the gun alone would be swept aside unseen): the
// invaders come for the home, and the battle over it is fought by its gun alone. It opens paused, as every battle
// does, and says so: no ship of the player's, the planet's guns fire by themselves, and how it runs (it opened with
// no word and nothing to command). The fastest speed icon runs it at four ticks a step; fought to its end, the
// result counts the gun that fought (it read "Defeat" over "Ships 0" and nothing else).
TEST_F(HomeBattle, ABattleOverTheHomeFoughtByItsGunAloneSaysSoRunsFasterAndItsResultCountsTheGun) {
    LogCapture log;
    ASSERT_EQ(start_scenario_from_menu(*player, *host, "tactical"), "") << "Last Stand started from the scenario menu";
    home = playtest_home();
    ASSERT_GT(home, 0);
    const std::vector<int> fleets = playtest_player_fleets();
    ASSERT_EQ(fleets.size(), 1u) << "the home fleet";
    fleet = fleets[0];
    playtest_build_building(home, 28);
    ASSERT_NO_FATAL_FAILURE(select_fleet_by_clicks(*player, fleet));
    const point_t away = on_map(Bolygok[home].px + 40, Bolygok[home].py);
    ASSERT_TRUE(away.found()) << "empty space beside the home in view";
    player->click(away, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << "the home fleet sent off";
    ASSERT_NO_FATAL_FAILURE(console_line(*player, "doverrun"));
    ASSERT_NE(DebugData[DEBUG_OVERRUN], 0);
    for (int i = 0; i < 20000 && GameStarted && !(AktKep == SCREEN_SPACE_BATTLE && !Atlepes); ++i) {
        player->frames(1, catch_up_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
    }
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "a battle opened (day " << day() << ")";
    SpwC& s = *AktSpaceWarp;
    ASSERT_EQ(s.bolygo, home) << "the battle is fought over the home";
    ASSERT_TRUE(IdoPause) << "the battle opens paused";
    ASSERT_TRUE(until([&] { return s.latszik && !s.entryFlight && !s.entryPending; }, 200))
        << "the flight into the battle ends";
    player->frames(10);
    for (int i = 0; i < s.shipSlots(); ++i)
        ASSERT_FALSE(s.urhajok[i].hasznalt && s.urhajok[i].tulaj == EN) << "a ship of the player's in the battle";
    // What the player reads at the start: the two lines of the caption under the top bar.
    ASSERT_EQ(SpwNothingToCommand(s), 50);
    const std::string first = static_cast<const char*>(GetString(11, 1, 50)),
                      second = static_cast<const char*>(GetString(11, 1, 52));
    EXPECT_EQ(first, "No ships of yours here: the planet's guns fire by themselves");
    EXPECT_EQ(second, "Play runs it, the faster speeds run it sooner");
    const std::vector<uint8_t> opening = read_frame();
    save_screenshot(opening, "_gun_alone_opening_camera");
    // The captions stand right-aligned in their field of 70 cells of 6 from x 200, a line of 10 each.
    const auto caption = [&](const std::string& words, int y) {
        return gl_share(opening, 620 - 6 * int(words.size()), y, 619, y + 7, lit_text);
    };
    EXPECT_GT(caption(first, 30), 0.05) << "\"" << first << "\"";
    EXPECT_GT(caption(second, 40), 0.05) << "\"" << second << "\"";

    // The fastest speed icon of the top bar (the common zone of the third speed) runs the battle, four ticks a step.
    player->click(zone_point(-25));
    EXPECT_FALSE(IdoPause) << "the speed icon runs the battle";
    EXPECT_EQ(IdoSpeedSzorzoBattle, 4) << "at four ticks a game step";
    for (int i = 0; i < 10000 && !s.battleOver && AktKep == SCREEN_SPACE_BATTLE; ++i) player->frames(1, 450);
    ASSERT_TRUE(s.battleOver) << "the battle ends on the battle screen (screen " << AktKep << ")";
    ASSERT_TRUE(until([&] { return SpaceWarResultShown(s); }, 200)) << "the result shown";
    player->frames(10);
    EXPECT_EQ(SpwNothingToCommand(s), 0) << "the caption goes with the battle's end";
    const spacewar_result_t r = SpaceWarResult(s);
    EXPECT_EQ(r.sides[0].ships_in, 0);
    EXPECT_EQ(r.sides[0].guns_in, 1) << "the gun that fought";
    EXPECT_EQ(r.sides[0].strength_in, TalalmanyokrEro[EpuletekLeiro[28].Talalmany]) << "its strength";
    EXPECT_EQ(r.title, s.gyoztes == EN ? 30 : 31);
    EXPECT_EQ(log.count("; guns 1 in, " + std::to_string(r.sides[0].guns_lost) + " lost;"), 1) << "logged as read";
    const std::vector<uint8_t> result = read_frame();
    save_screenshot(result, "_gun_alone_result");
    // The rows as the table stands: the ships', then the guns' pair and the strength's.
    const spacewar_result_layout_t l = SpaceWarResultLayout(r);
    int y = l.first_row_y;
    for (int row = 0; row < 6; ++row) y += r.shown[row] ? l.ROW_STEP : 0;
    ASSERT_TRUE(r.shown[6] && r.shown[7]) << "the guns' rows";
    const std::string guns = static_cast<const char*>(GetString(11, 1, 47));
    EXPECT_EQ(guns, "Planet guns");
    EXPECT_GT(gl_share(result, l.x + 14, y, l.x + 14 + 8 * int(guns.size()), y + 8, lit_text), 0.05)
        << "\"" << guns << "\" drawn at y " << y;
    const auto coloured = [](int red, int green, int blue) { return std::max({red, green, blue}) > 80; };
    // The player's column: its figures right-aligned in a field of six cells of 8 from first_column_x.
    EXPECT_GT(gl_share(result, l.first_column_x + 32, y, l.first_column_x + 47, y + 8, coloured), 0.02) << "its figure";
}

std::string planet_name(int p) { return std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)); }

// Scylla Passage from the menu, played at the top speed by a player who gives no orders: the hive overruns one of
// his planets out of his sight. The ticker says it was overrun (it read "The attack on ... was crushed" as the
// planet fell), and the message that stays names it: the messages screen lists it from "Planetary defence", "<planet>
// lost", and a click on its row types what happened, why it was settled at once, who holds the planet now and how
// to fight such landings.
TEST_F(HomeBattle, ScyllaPassagesPlanetOverrunOutOfSightIsToldOnTheTickerAndInTheMessages) {
    ASSERT_EQ(start_scenario_from_menu(*player, *host, "scylla"), "") << "Scylla Passage started from the scenario menu";
    std::vector<int> owners(size_t(HanyBolygo) + 1);
    for (int p = 1; p <= HanyBolygo; ++p) owners[size_t(p)] = Bolygok[p].pTulaj;
    int lost = 0;
    for (int i = 0; i < 20000 && GameStarted && lost == 0; ++i) {
        player->frames(1, catch_up_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
        for (int p = 1; p <= HanyBolygo && lost == 0; ++p)
            if (owners[size_t(p)] == EN && Bolygok[p].pTulaj != EN) lost = p;
    }
    ASSERT_GT(lost, 0) << "a planet of the player's lost";
    const std::string name = planet_name(lost), taker = std::string(Birodalom_Nev[Bolygok[lost].pTulaj]);
    ASSERT_TRUE(until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the game";
    std::vector<std::string> ticker;
    for (int i = 1; i <= std::min(int(UzenetekDbHistory), 10); ++i)
        ticker.emplace_back(ScrollUzenetekHistory[i].szoveg, strnlen(ScrollUzenetekHistory[i].szoveg, 56));
    EXPECT_NE(std::find(ticker.begin(), ticker.end(), name + " was overrun by the enemy"), ticker.end())
        << "the ticker's line of " << name;
    save_screenshot(read_frame(), "_scylla_planet_lost");

    int slot = -1;
    for (int i = 0; i < UzenetekSzama; ++i)
        if (Uzenetek[i].Fajta == BATTLE_NEWS_PLANET_LOST && std::string(Uzenetek[i].Param[1]) == name) slot = i;
    ASSERT_GE(slot, 0) << "a message of " << name << " queued";
    int y = 0;
    std::vector<uint8_t> list;
    ASSERT_NO_FATAL_FAILURE(open_messages_on(slot, "_scylla_messages", y, list));
    // The row: its sender's line, the date, then the subject in font 2 (cells of 6).
    EXPECT_GT(gl_share(list, 3, y, 3 + 8 * 17, y + 9, lit_text), 0.05) << "\"Planetary defence\"";
    EXPECT_GT(gl_share(list, 3, y + 23, 3 + 6 * int(name.size() + 5), y + 30, lit_text), 0.05)
        << "\"" << name << " lost\"";
    player->click({60, y + 10});
    ASSERT_TRUE(until([] { return KiirtaMar && ParbeszLength > 0; }, 400)) << "its text typed out";
    const std::string text = testsupport::messages_typed_text();
    EXPECT_NE(text.find("The " + taker + " landed on " + name + " with troops far stronger than its defence: the battle "
                        "was settled at once, and the planet is theirs now."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("To fight such landings yourself, switch off Skip lopsided ground battles on the options screen."),
              std::string::npos)
        << text;
    player->frames(4);
    save_screenshot(read_frame(), "_scylla_message_read");
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// A foreign fleet ordered to attack the fleet; 0 none.
int hunter_of(int fleet) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj != EN && Flottak[f].fMozgasTipus == 2 && Flottak[f].fCelTipus == 2 &&
            int(Flottak[f].fCelX) == fleet)
            return f;
    return 0;
}

// A campaign of the quick start, the home fleet at its post: the raiders send a fleet of fighter craft against it,
// and the player, seeing them come, sends the fleet off into space by pointer. They catch it on its way: the battle
// opens, is won, its result gone on from, and the galaxy map returns with the fleet awaiting orders where it
// fought, as the rules have it (a shown battle stops the fleets it takes; it once ended their orders without a
// word). A message says so: the messages screen lists it from fleet command, and a click on its row types whose
// fleet met whom and that it waits for new orders.
TEST_F(HomeBattle, ACampaignFleetMetOnItsWayIsToldTheBattleEndedItsOrders) {
    ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\ncampaign=1\n"));
    ASSERT_EQ(quick_start_from_menu(*player, *host), "") << "the campaign started";
    const std::vector<int> fleets = playtest_player_fleets();
    ASSERT_GE(fleets.size(), 1u);
    fleet = fleets[0];
    for (int i = 0; i < 20000 && GameStarted && hunter_of(fleet) == 0 && AktKep != SCREEN_SPACE_BATTLE; ++i) {
        player->frames(1, days_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
    }
    const int hunter = hunter_of(fleet);
    ASSERT_GT(hunter, 0) << "a foreign fleet sent against the home fleet (screen " << AktKep << ")";
    const std::string them = static_cast<const char*>(Birodalom_Nev[Flottak[hunter].fTulaj]);
    ASSERT_TRUE(until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the game";
    ASSERT_NO_FATAL_FAILURE(select_fleet_by_clicks(*player, fleet));
    const point_t away = on_map(Flottak[fleet].fx + 60, Flottak[fleet].fy);
    ASSERT_TRUE(away.found()) << "space beside the fleet in view";
    player->click(away, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 1) << "the fleet sent off";
    player->click(zone_point(-25));
    ASSERT_FALSE(IdoPause) << "the game runs at the top speed";
    for (int i = 0; i < 20000 && GameStarted && !(AktKep == SCREEN_SPACE_BATTLE && !Atlepes); ++i) {
        player->frames(1, days_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
    }
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "the battle opened";
    SpwC& s = *AktSpaceWarp;
    bool own = false, theirs = false;
    for (int k = 0; k < s.flottaDarab; ++k) {
        own = own || s.flottak[k].flotta == fleet;
        theirs = theirs || s.flottak[k].flotta == hunter;
    }
    ASSERT_TRUE(own && theirs) << "the home fleet and its hunter meet";
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 0) << "the battle stops the fleet";
    ASSERT_TRUE(until([&] { return s.latszik && !s.entryFlight && !s.entryPending; }, 200))
        << "the flight into the battle ends";
    player->frames(10);
    save_screenshot(read_frame(), "_met_on_its_way_opening_camera");

    // Started and fought to its end, its result gone on from.
    if (s.felallasValasztas) {
        ASSERT_NO_FATAL_FAILURE(choose_formations_and_start({}));
    }
    if (IdoPause) player->click(zone_point(-25));
    ASSERT_FALSE(IdoPause) << "the battle runs";
    for (int i = 0; i < 10000 && !s.battleOver && AktKep == SCREEN_SPACE_BATTLE; ++i) player->frames(1, 450);
    ASSERT_TRUE(s.battleOver) << "the battle ends on the battle screen (screen " << AktKep << ")";
    ASSERT_TRUE(until([&] { return SpaceWarResultShown(s); }, 200)) << "the result shown";
    ASSERT_EQ(s.gyoztes, EN) << "the home fleet beat the raiders";
    save_screenshot(read_frame(), "_met_on_its_way_result");
    player->click({320, 240});
    ASSERT_TRUE(until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400))
        << "the galaxy map returns (screen " << AktKep << ")";
    if (!IdoPause) player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "held to read";
    ASSERT_TRUE(FlottaHasznalt(fleet));
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 0) << "awaiting orders where it fought";
    save_screenshot(read_frame(), "_met_on_its_way_after");

    const std::string name = BattleNewsFleet(fleet);
    int slot = -1;
    for (int i = 0; i < UzenetekSzama; ++i)
        if (Uzenetek[i].Fajta == BATTLE_NEWS_ORDERS_ENDED_AWAY) slot = i;
    ASSERT_GE(slot, 0) << "the message of the orders ended";
    EXPECT_EQ(std::string(Uzenetek[slot].Param[1]), name);
    EXPECT_EQ(std::string(Uzenetek[slot].Param[2]), them);
    int y = 0;
    std::vector<uint8_t> list;
    ASSERT_NO_FATAL_FAILURE(open_messages_on(slot, "_met_on_its_way_messages", y, list));
    EXPECT_GT(gl_share(list, 3, y + 23, 3 + 6 * 12, y + 30, lit_text), 0.05) << "\"Orders ended\"";
    player->click({60, y + 10});
    ASSERT_TRUE(until([] { return KiirtaMar && ParbeszLength > 0; }, 400)) << "its text typed out";
    const std::string text = testsupport::messages_typed_text();
    EXPECT_NE(text.find(name + " met the " + them +
                        " on its way, and the battle ended its orders. It waits for new orders where it fought."),
              std::string::npos)
        << text;
    player->frames(4);
    save_screenshot(read_frame(), "_met_on_its_way_message_read");
}

} // namespace
} // namespace battle_play_gl_test
