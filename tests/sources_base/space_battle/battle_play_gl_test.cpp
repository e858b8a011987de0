// Space battles met in play on the generated set, in process on Mesa as a player meets them: the scenario chosen in
// the menu, the explorer's fleet sent at the raiders on the galaxy map, the battle screen that opens, input only as
// platform events through the game screen's input entry, the frame read back from GL.
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
};

// Where a ship of the shown battle stands on the logical screen, and the radius its marker is drawn with there.
struct on_screen_t {
    float x = 0, y = 0, marker = 0;
    bool in_front = false;
};

on_screen_t on_screen(const SpwC& s, const urhajotipus& h) {
    const PONTTYPE w = {h.pos.x * s.sceneScale + s.kozeppont.x, h.pos.y * s.sceneScale + s.kozeppont.y,
                        h.pos.z * s.sceneScale + s.kozeppont.z, 0};
    PONTTYPE p;
    RotateAndTransformPoint(&w, &p);
    on_screen_t out;
    out.x = p.x, out.y = p.y, out.in_front = p.z < 0;
    if (out.in_front && h.tipusnev) out.marker = TransformTav(h.tipusnev->meret * 1000.0f * s.sceneScale, p.z);
    return out;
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

// The battle against the raiders at the camera it opens with: the ships of both sides show as bodies of ships, not
// strokes of a few pixels (the player's ships once stood on a wing tip and showed some six pixels each). Measured by
// the median of each side: a ship seen nose on or turned from the light shows less.
TEST_F(BattlePlay, TheShipsOfBothSidesShowAsShipsAtTheOpeningCamera) {
    ASSERT_NO_FATAL_FAILURE(open_the_intruders_battle());
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_opening_camera");
    SpwC& s = *AktSpaceWarp;
    std::vector<int> own, enemy;
    std::string seen;
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        if (!h.hasznalt || h.tulaj == 0) continue;
        const on_screen_t at = on_screen(s, h);
        if (!at.in_front || at.x < 0 || at.x >= 640 || at.y >= 480 || under_chrome(at)) continue;
        const int area = ship_pixels(frame, at);
        (h.tulaj == s.jatekos ? own : enemy).push_back(area);
        seen += "\n  ship " + std::to_string(i) + " of empire " + std::to_string(h.tulaj) + " at " +
                std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ": " + std::to_string(area) + " pixels";
    }
    const auto median = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    ASSERT_GE(own.size(), 3u) << "the player's ships in view" << seen;
    ASSERT_GE(enemy.size(), 3u) << "the raiders' ships in view" << seen;
    EXPECT_GE(median(own), 20) << "the player's ships" << seen;
    EXPECT_GE(median(enemy), 20) << "the raiders' ships" << seen;
    // The ship straight over or under the battle's centre, in the middle of the player's row, lies level as its
    // neighbours do (it once headed straight up, a stroke of four pixels).
    int centre = -1;
    for (int i = 0; i < s.shipSlots(); ++i) {
        const urhajotipus& h = s.urhajok[i];
        if (h.hasznalt && h.tulaj == s.jatekos && std::fabs(h.pos.y) < 1 && std::fabs(h.pos.z) < 1) centre = i;
    }
    ASSERT_GE(centre, 0) << "a ship of the player over the centre" << seen;
    const on_screen_t at = on_screen(s, s.urhajok[centre]);
    EXPECT_GE(ship_pixels(frame, at), 20) << "ship " << centre << " over the centre" << seen;
}

} // namespace
} // namespace battle_play_gl_test

namespace battle_play_gl_test {
namespace {

// The raiders' fleet of Intruders on the galaxy map, 0 once it is gone.
int raiders_fleet() {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fAzonosito == 3631) return f;
    return 0;
}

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

// The battle as the player plays it by pointer alone: it waits paused for the formation's start button, which
// starts it; the pause icon holds it while an own ship is picked with a left click and sent at a raider with a
// right click on it; the play icon runs it again, the ship takes the order, and the battle is fought until the end
// test settles it. Its result stays on the screen, who won and what each side brought and lost, until the player
// clicks; then the galaxy map returns without the side that lost.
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
    player->click(at);
    ASSERT_TRUE(player->until([&] { return !IdoPause && !s.felallasValasztas; }, 200))
        << "the start button runs the battle and the formation buttons go: paused " << IdoPause;

    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the battle";
    const int mine = ship_in_view(s, true), raider = ship_in_view(s, false);
    ASSERT_GE(mine, 0) << "an own ship in view";
    ASSERT_GE(raider, 0) << "a raider in view";
    player->click(where(s, mine));
    ASSERT_TRUE(s.urhajok[mine].kijelolt) << "ship " << mine << " picked at " << where(s, mine).x << ", "
                                          << where(s, mine).y;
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
