// The colony screen played as a user plays it, in this process on the generated set: the program's start-up and main
// loop drawing on Mesa, input only as platform events through the game screen's input entry (tests/support's
// game_player), the tables read back between frames. Border Assault's landing on Kethis Gate: the units set down by
// clicks on the landing zone the screen opens over (a quick hand's left click inside the outline at several turns of
// the view), the outline a band of a few pixels, the waiting unit seen in the picture box, the units set down at
// the size of their shadows, the ground battle fought to its end and the planet taken. Buildings placed on the home
// colony: started where the footprint under the pointer is free, refused with a word where it is taken; a campaign's
// trade port shown green where it may stand and red where not, over the open ground too, started by a click there
// and placed again by a short click on the picture box. The landing's tanks seen in their transporters.
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_frame.h"
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_weather.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace colony_play_gl_test {
namespace {

using testsupport::on_map;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

// The clock's step of a frame while the ground battle runs: ten game ticks.
constexpr uint32_t battle_frame_ms = 500;

class ColonyPlay : public testsupport::program_test_t {
  protected:
    ColonyPlay() : program_test_t(QTV_GENERATED_SET) {}

    // The scenario of the menu's list with this title started from the scenario panel.
    void start_scenario(const char* title) {
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
        ASSERT_TRUE(testsupport::open_scenario_panel(*player));
        int entry = -1;
        for (int i = 0; i < ScenarioListMut; ++i)
            if (std::strcmp(static_cast<const char*>(ScenarioList[i]->title), title) == 0) entry = i;
        ASSERT_GE(entry, 0) << title << " in the list";
        player->click({500, 65 + 15 * entry + 7});
        ASSERT_TRUE(
            host->frames_until([&] { return SelectedScenarioOld == entry && ScenarioKepNyitottsag >= 100; }, 400));
        player->click(zone_point(21));
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200))
            << AktKep;
    }

    void land_on_kethis_gate(int& target);
    // Border Assault started and landed on Kethis Gate, every waiting unit set down by a right click.
    void set_every_unit_down_on_kethis_gate(int& target);
    void open_home_colony();
    void choose_building(int invention);
};

int planet_named(const char* name) {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (std::strncmp(Bolygok[p].pNev, name, sizeof Bolygok[p].pNev) == 0) return p;
    return 0;
}

int waiting_units(const WF& field) {
    int n = 0;
    for (int s = 0; s < field.TankNum(); ++s)
        if (const WF_Tank* t = field.Unit(s); t && t->side == EN && (t->tankflags & TF_WAITING)) ++n;
    return n;
}

void ColonyPlay::set_every_unit_down_on_kethis_gate(int& target) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    ASSERT_NO_FATAL_FAILURE(land_on_kethis_gate(target));
    const WF& field = Warfare[target - 1];
    ASSERT_GT(waiting_units(field), 0);
    player->click({360, 260}, SDL_BUTTON_RIGHT);
    ASSERT_EQ(waiting_units(field), 0);
}

// Border Assault from the scenario menu: the fleet that carries the tanks is picked on the galaxy map and sent
// against Kethis Gate by a right click on it; its space battle is run at the top speed, and the landing opens the
// colony screen over the landing zone with the units waiting in their transporters. The planet in target.
void ColonyPlay::land_on_kethis_gate(int& target) {
    target = planet_named("Kethis Gate");
    ASSERT_GT(target, 0);
    int fleet = 0;
    for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == EN && Flottak[f].fHanyTank > 0) fleet = f;
    ASSERT_GT(fleet, 0) << "a fleet of the player with tanks";
    player->frames(30);
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet, 6));
    const point_t gate = on_map(Bolygok[target].px, Bolygok[target].py);
    ASSERT_TRUE(gate.found()) << "Kethis Gate on the map";
    player->click(gate, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(host->frames_until([fleet] { return Flottak[fleet].fMozgasTipus == 2; }, 100)) << "attacking";

    // Days pass at the top speed; the space battle over the planet runs by itself, then the landing opens. The
    // playtest's step comes before each frame: after the one that opens the landing it would set the units down.
    for (int i = 0; i < 4000 && !(AktKep == SCREEN_COLONY && !Atlepes); ++i) {
        testsupport::playtest_keep_game_running();
        player->frames(1, testsupport::days_frame_ms);
    }
    // The landing opens paused; it runs on, as that step leaves a shown battle.
    if (IdoPause) SetIdoPause(false, false);
    ASSERT_EQ(AktKep, SCREEN_COLONY);
    ASSERT_EQ(AktPlanet, target);
}

// The landing's unit picture box: the pixels in the middle of the panel's window, where the turning model of the
// waiting unit stands, that are brighter than the window's dark glass and the shaded model leave them; an opaque
// window leaves none.
int lit_unit_pixels(const std::vector<uint8_t>& rgba) {
    const int x0 = 48, y0 = 56, x1 = 148, y1 = 120;
    const double share = testsupport::gl_share(
        rgba, x0, y0, x1, y1, [](int r, int g, int b) { return 299 * r + 587 * g + 114 * b > 80 * 1000; });
    return int(std::lround(share * (x1 - x0 + 1) * (y1 - y0 + 1)));
}

// A left click on the cell at the screen's middle sets one unit down there, a right click the rest; the battle
// then runs to its end and the planet is the player's.
TEST_F(ColonyPlay, BorderAssaultsLandingIsPlacedByClicksAndTakesKethisGate) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(land_on_kethis_gate(target));
    WF& field = Warfare[target - 1];
    const int landed = waiting_units(field);
    ASSERT_GT(landed, 1) << "units wait in their transporters";
    player->frames(20);
    save_screenshot(read_frame(), "_landing");

    // The screen opens over a free cell of the landing zone.
    player->move({320, 240});
    player->frames(3);
    const int gx = AktBGridX, gy = AktBGridY;
    ASSERT_EQ(field.UsedPosition(gx, gy, EN), -1) << gx << ", " << gy;
    player->click({320, 240});
    EXPECT_EQ(waiting_units(field), landed - 1) << "one unit set down at " << gx << ", " << gy;
    EXPECT_GE(field.UsedPosition(gx, gy, EN), 0) << "the unit stands on the clicked cell";
    player->click({360, 260}, SDL_BUTTON_RIGHT);
    EXPECT_EQ(waiting_units(field), 0) << "the right click sets every waiting unit down";
    player->frames(40);
    save_screenshot(read_frame(), "_placed");

    // The battle is watched at few frames: each passes several game ticks.
    int frames = 0;
    for (; frames < 6000 && GetWarfareStatus(target) == 1 && AktKep == SCREEN_COLONY; ++frames) {
        player->frames(1, battle_frame_ms);
        if (IdoPause) testsupport::playtest_keep_game_running();
        if (frames == 20) save_screenshot(read_frame(), "_battle");
    }
    save_screenshot(read_frame(), "_battle_end");
    EXPECT_EQ(GetWarfareStatus(target), 0) << "the battle ended within " << frames << " frames";
    EXPECT_EQ(Bolygok[target].pTulaj, EN) << "Kethis Gate is the player's";
}

// While the landing's units wait, the picture box above the caption "Wheeled tank" shows the unit through the
// panel's window; the frames are read as the model turns until one shows its lit faces, with a limit only a box that
// never shows it reaches.
TEST_F(ColonyPlay, TheWaitingUnitIsSeenInThePictureBox) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(land_on_kethis_gate(target));
    ASSERT_GT(waiting_units(Warfare[target - 1]), 0) << "units wait in their transporters";
    int best = 0;
    std::vector<uint8_t> frame;
    for (int i = 0; i < 200 && best < 20; ++i) {
        player->frames(1);
        frame = read_frame();
        best = std::max(best, lit_unit_pixels(frame));
    }
    save_screenshot(frame, "_unit_box");
    EXPECT_GE(best, 20) << "lit pixels of the unit in the picture box";
}

// Where the view shows the middle of a ground cell (the camera and projection of the view's world pass), not found
// behind the eye.
point_t on_ground(int gx, int gy) {
    float wx = 0, wy = 0;
    Grid2Real(float(gx) + 0.5f, float(gy) + 0.5f, &wx, &wy);
    const PONTTYPE world{GetRHeight(float(gx) + 0.5f, float(gy) + 0.5f, AktPlanet - 1), wx, wy, 0};
    PONTTYPE camera, screen;
    RotatePoint(&world, &camera);
    if (camera.z >= 0) return {};
    const float kept_x = xcenter, kept_y = ycenter;
    xcenter = 320;
    ycenter = 240;
    TransformPoint(&camera, &screen);
    xcenter = kept_x;
    ycenter = kept_y;
    return {int(std::lround(screen.x)), int(std::lround(screen.y))};
}

// Blocked for a landing as the zone's outline draws it: near a building (the ring map as the outline reads it),
// taken on the colony's map, or beyond the map's usable edge.
bool outside_the_zone(const LandingZone& zone, int x, int y) {
    if (x < 15 || x > 184 || y < 15 || y > 184) return true;
    return zone.zonemap[200 * y + x] != 0 || MapAlloc[200 * y + x] != 0;
}

// A cell well inside the outline (no blocked cell and no unit within two cells) that the view shows in the open
// ground between its panels, the one shown nearest to the point; its place on the screen in at.
bool cell_inside_the_outline(const WF& field, point_t near, int& gx, int& gy, point_t& at) {
    const LandingZone& zone = LandingZones[AktPlanet - 1];
    if (!zone.zonemap) return false;
    long best = -1;
    for (int y = 17; y <= 182; ++y)
        for (int x = 17; x <= 182; ++x) {
            bool clear = true;
            for (int dy = -2; dy <= 2 && clear; ++dy)
                for (int dx = -2; dx <= 2 && clear; ++dx) clear = !outside_the_zone(zone, x + dx, y + dy);
            for (int s = 0; s < field.TankNum() && clear; ++s)
                if (const WF_Tank* t = field.Unit(s); t && !(t->tankflags & TF_WAITING))
                    clear = std::abs(t->gridx - x) > 2 || std::abs(t->gridy - y) > 2;
            if (!clear) continue;
            const point_t p = on_ground(x, y);
            if (!p.found() || p.x < 260 || p.x > 600 || p.y < 140 || p.y > 400) continue;
            const long d = long(p.x - near.x) * (p.x - near.x) + long(p.y - near.y) * (p.y - near.y);
            if (best >= 0 && d >= best) continue;
            best = d;
            gx = x;
            gy = y;
            at = p;
        }
    return best >= 0;
}

// A key held down until the condition holds (checked after each frame, a limit only a hang reaches), then let go.
bool hold_key_until(testsupport::player_t& player, SDL_Keycode code, const std::function<bool()>& done) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    QTV_MainCallBack(&e);
    bool held = false;
    for (int i = 0; i < 3000 && !held; ++i) {
        player.frames(1);
        held = done();
    }
    e.type = SDL_KEYUP;
    QTV_MainCallBack(&e);
    player.frames(2);
    return held;
}

// The landing's left click, as a quick hand gives it: the pointer rests on the picture box, moves onto a cell well
// inside the zone's outline and presses within the same frame. The unit the picture box shows is set down on that
// cell, at the opening camera and with the view turned a little right and left by the arrow keys, where the sky
// dome's faces met behind the eye once won the pick (cells far off the map). The click acted where the pointer had
// rested (the view picks while it draws, before the input it acts on is latched): no unit was set down there.
TEST_F(ColonyPlay, ALeftClickInsideTheOutlineSetsTheShownUnitDownThere) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(land_on_kethis_gate(target));
    WF& field = Warfare[target - 1];
    ASSERT_GT(waiting_units(field), 2) << "units wait in their transporters";
    player->frames(20);
    const float opening = ColonyRotate;
    const struct {
        const char* view;
        SDL_Keycode key; // the arrow key held, 0 none
        float turn;      // until the view stands this far (radians) from the opening camera's turn
    } views[] = {{"the opening camera", 0, 0}, {"turned right", SDLK_RIGHT, 0.15f}, {"turned left", SDLK_LEFT, -0.45f}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        if (v.key) {
            ASSERT_TRUE(hold_key_until(*player, v.key, [&] {
                return v.turn > 0 ? ColonyRotate - opening >= v.turn : ColonyRotate - opening <= v.turn;
            }));
            float last = ColonyRotate + 1;
            for (int i = 0; i < 600 && last != ColonyRotate; ++i) {
                last = ColonyRotate;
                player->frames(1);
            }
            ASSERT_EQ(last, ColonyRotate) << "the view came to rest";
        }
        int gx = 0, gy = 0;
        point_t at;
        ASSERT_TRUE(cell_inside_the_outline(field, {430, 270}, gx, gy, at)) << "a cell of the zone in view";
        const int shown = field.GetFirstUnPlacedTank(EN), waiting = waiting_units(field);
        ASSERT_GE(shown, 0);
        player->move({110, 100});
        player->frames(3);
        player->move(at);
        player->button(SDL_BUTTON_LEFT, true);
        player->frames(3);
        player->button(SDL_BUTTON_LEFT, false);
        player->frames(4);
        const char* shot = v.key == SDLK_LEFT ? "_landing_left" : v.key ? "_landing_right" : "_landing_click";
        save_screenshot(read_frame(), shot);
        EXPECT_EQ(waiting_units(field), waiting - 1) << "one unit set down by the click at " << at.x << ", " << at.y;
        const WF_Tank* unit = field.Unit(shown);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->tankflags & TF_WAITING) << "the unit the picture box showed";
        EXPECT_EQ(unit->gridx, gx) << "set down on the clicked cell";
        EXPECT_EQ(unit->gridy, gy) << "set down on the clicked cell";
    }
}

// The zone's outline at the camera a landing opens with: the frame with the outline against the same frame without
// it (the game's clock standing), the pixels the outline changes are bands a few pixels across, not a line of one.
// A pixel's band is the shorter of its runs of changed pixels across and down; the middle of them is taken.
TEST_F(ColonyPlay, TheLandingZonesOutlineIsABandAFewPixelsWide) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(land_on_kethis_gate(target));
    WF& field = Warfare[target - 1];
    ASSERT_GT(waiting_units(field), 0);
    player->frames(20);
    HANYESOCSEPP = 0;
    KELLVILLAM = 0;
    player->frames(2, 0);
    const std::vector<uint8_t> outlined = read_frame();
    save_screenshot(outlined, "_outline");
    // Without a waiting unit the outline is not drawn.
    std::vector<int> waiting;
    for (int s = 0; s < field.TankNum(); ++s)
        if (WF_Tank* t = field.Unit(s); t && (t->tankflags & TF_WAITING)) {
            waiting.push_back(s);
            t->tankflags &= ~TF_WAITING;
        }
    player->frames(2, 0);
    const std::vector<uint8_t> bare = read_frame();
    for (const int s : waiting) field.Unit(s)->tankflags |= TF_WAITING;
    player->frames(2, 0);

    // The open view right of the picture box and under the captions, the radar left out.
    const int x0 = 226, x1 = 639, y0 = 64, y1 = 436;
    const auto changed = [&](int x, int y) {
        if (x < x0 || x > x1 || y < y0 || y > y1 || (x > 488 && y > 343)) return false;
        const size_t i = (size_t(479 - y) * 640 + size_t(x)) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(outlined[i + c]) - int(bare[i + c]));
        return d > 30;
    };
    std::vector<int> bands;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!changed(x, y)) continue;
            int across = 1, down = 1;
            for (int k = x - 1; changed(k, y); --k) ++across;
            for (int k = x + 1; changed(k, y); ++k) ++across;
            for (int k = y - 1; changed(x, k); --k) ++down;
            for (int k = y + 1; changed(x, k); ++k) ++down;
            bands.push_back(std::min(across, down));
        }
    ASSERT_GT(bands.size(), 200u) << "the outline drawn in the view";
    std::nth_element(bands.begin(), bands.begin() + long(bands.size() / 2), bands.end());
    EXPECT_GE(bands[bands.size() / 2], 3) << "the outline's band, pixels across";
}

// The invention of a building by its name in the list.
int building_invention(const char* name) {
    for (int n = 81; n < 145; ++n)
        if (std::strncmp(Talalmanyok[n].rNev, name, sizeof Talalmanyok[n].rNev) == 0) return n;
    return 0;
}

// The share of the pixels within a box around a point that differ between two frames.
double changed_around(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, point_t p, int r) {
    int changed = 0, all = 0;
    for (int y = std::max(0, p.y - r); y <= std::min(479, p.y + r); ++y)
        for (int x = std::max(0, p.x - r); x <= std::min(639, p.x + r); ++x) {
            const size_t i = (size_t(479 - y) * 640 + size_t(x)) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(a[i + c]) - int(b[i + c]));
            changed += d > 30;
            ++all;
        }
    return all ? double(changed) / all : 0;
}

// The landing's units set down by a right click stand over the dark squares of their shadows at about their size:
// once the transporters climbed away, frames drawn without the game's clock moving (and without rain) tell apart
// what the units' objects cover (taken out of the scene) from what their shadows darken (switched off). Units built
// at a size of their own were specks on their shadows, a twentieth of them.
TEST_F(ColonyPlay, PlacedUnitsStandOverTheirShadowsAtTheirSize) {
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(set_every_unit_down_on_kethis_gate(target));
    WF& field = Warfare[target - 1];
    const auto set_down = [&] {
        for (int s = 0; s < field.TankNum(); ++s)
            if (const WF_Tank* t = field.Unit(s); t && t->side == EN && !(t->transporter.state & HORDOZO_AWAY))
                return false;
        return true;
    };
    ASSERT_TRUE(player->until(set_down, 600)) << "the transporters set the units down and climbed away";
    HANYESOCSEPP = 0;
    KELLVILLAM = 0;
    const auto still_frame = [&] {
        player->frames(2, 0);
        return read_frame();
    };
    const std::vector<uint8_t> seen = still_frame();
    save_screenshot(seen, "_set_down");
    OptionsKellArnyek = false;
    const std::vector<uint8_t> unshadowed = still_frame();
    for (int s = 0; s < field.TankNum(); ++s)
        if (WF_Tank* t = field.Unit(s))
            for (meshid* h : {&t->chassismodel, &t->turretmodel})
                if (scene_slot(h)) RemoveFromScene(h);
    const std::vector<uint8_t> bare = still_frame();
    OptionsKellArnyek = true;
    const std::vector<uint8_t> shadows = still_frame();
    const double units = changed_around(unshadowed, bare, {320, 240}, 320);
    const double shade = changed_around(bare, shadows, {320, 240}, 320);
    EXPECT_GT(shade, 0.001) << "the shadows are drawn";
    EXPECT_GE(units, 0.3 * shade) << "shares of the screen: the units " << units << ", their shadows " << shade;
}

// The landing's tanks as the camera sees them come down: the units set down by a right click ride their transporters
// to the ground, and while the transporters carry them near the ground the tanks are seen in them: the frame with the
// tanks' turrets against the same frame without them (the clock standing) differs over a good share of a box round a
// turret (0.17 for the best seen; 0.05 with a deck over the unit, which hid the tank, so that a dark box stood where
// a tank landed). One transporter's frame may stand before another's turret: the best seen counts.
TEST_F(ColonyPlay, ALandingsTanksAreSeenInTheirTransportersAsTheyComeDown) {
    int target = 0;
    ASSERT_NO_FATAL_FAILURE(set_every_unit_down_on_kethis_gate(target));
    WF& field = Warfare[target - 1];
    // The units ridden down by their transporters, low over the ground, their turrets still in the scene.
    const auto carried_low = [&] {
        std::vector<int> low;
        for (int s = 0; s < field.TankNum(); ++s)
            if (const WF_Tank* t = field.Unit(s); t && t->side == EN && (t->transporter.state & HORDOZO_CARRYING) &&
                                                  (t->transporter.state & HORDOZO_DESCENDING) &&
                                                  t->transporter.height > -400 && t->transporter.height < -60 &&
                                                  scene_slot(&t->turretmodel))
                low.push_back(s);
        return low;
    };
    HANYESOCSEPP = 0;
    KELLVILLAM = 0;
    // Each tank looked at once as it comes low (its turret then taken out of the scene: the frame's own update shows
    // a hidden object again), until one is seen or none comes down any more.
    double best = 0;
    std::string seen;
    for (int round = 0; round < 12 && best <= 0.12; ++round) {
        if (!player->until([&] { return !carried_low().empty(); }, 200)) break;
        HANYESOCSEPP = 0;
        player->frames(2, 0);
        const std::vector<int> low = carried_low();
        const std::vector<uint8_t> with = read_frame();
        if (round == 0) save_screenshot(with, "_coming_down");
        std::vector<point_t> turrets;
        for (const int s : low) {
            PONTTYPE centre{}, screen{};
            float radius = 0;
            GetObjCenter(&field.Unit(s)->turretmodel, &centre, &radius);
            TransformPoint(&centre, &screen);
            turrets.push_back(centre.z < 0 ? point_t{int(screen.x), int(screen.y)} : point_t{});
        }
        for (const int s : low) RemoveFromScene(&field.Unit(s)->turretmodel);
        player->frames(2, 0);
        const std::vector<uint8_t> without = read_frame();
        for (const point_t& at : turrets) {
            if (!at.found() || at.x < 40 || at.x > 600 || at.y < 40 || at.y > 440) continue;
            const double share = changed_around(with, without, at, 6);
            best = std::max(best, share);
            seen += " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + "): " + std::to_string(share);
        }
    }
    EXPECT_GT(best, 0.12) << "the tanks' turrets seen in their transporters:" << seen;
}

// Border Assault's home colony opened by F3 from the galaxy map.
void ColonyPlay::open_home_colony() {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Border Assault"));
    player->key(SDLK_F3);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
    ASSERT_EQ(Bolygok[AktPlanet].pTulaj, EN);
}

// The building list opened by a press on the picture box and the building chosen by moving over it and releasing:
// its placement starts.
void ColonyPlay::choose_building(int invention) {
    ASSERT_GT(invention, 0);
    player->press({98, 88});
    const bool chosen = player->sweep(110, 71 + 14, 120, 13, 4, 16, [&] { return colSelected == invention; });
    // A press let go within 300 ms is a click on the box, which places the type it shows.
    player->frames(20);
    player->release();
    ASSERT_TRUE(chosen) << Talalmanyok[invention].rNev << " in the list";
    ASSERT_TRUE(host->frames_until([] { return ColonyBuildMode; }, 50));
}

// On the home colony the building list is opened by a press on the picture box and the Hospital chosen by moving
// over it and releasing; the pointer is moved over the ground until the placement model stands on the cell under
// it (not snapped away) and the screen shows it buildable; a click there starts the building on that cell and its
// scaffold is drawn where the ground was.
TEST_F(ColonyPlay, ABuildingIsPlacedWhereThePointerShowsItFree) {
    ASSERT_NO_FATAL_FAILURE(open_home_colony());
    const int planet = AktPlanet, before = HanyEpuletLefoglalva[planet];
    player->move({320, 240});
    player->frames(10);
    const std::vector<uint8_t> ground = read_frame();

    ASSERT_NO_FATAL_FAILURE(choose_building(building_invention("Hospital")));
    const int type = AktEpuletTipus;
    bool here = false;
    point_t at;
    for (int y = 180; y <= 400 && !here; y += 30)
        for (int x = 180; x <= 480 && !here; x += 30) {
            at = {x, y};
            player->move(at);
            player->frames(2);
            here = Epitheto && !InvalidBuildingPosition && AktBGridXSarga == AktBGridX && AktBGridYSarga == AktBGridY;
        }
    ASSERT_TRUE(here) << "a free cell under the pointer for type " << type;
    save_screenshot(read_frame(), "_footprint");
    const int gx = AktBGridX, gy = AktBGridY;
    player->click(at);
    ASSERT_TRUE(host->frames_until([&] { return HanyEpuletLefoglalva[planet] > before; }, 200)) << "the build started";
    const EpuletTipus& b = Epuletek[planet][HanyEpuletLefoglalva[planet]];
    EXPECT_EQ(b.eTipus, type);
    EXPECT_EQ(int(b.ex), gx);
    EXPECT_EQ(int(b.ey), gy);
    EXPECT_GT(b.eEpIdo, 0) << "under construction";
    player->move({320, 240});
    player->frames(20);
    const std::vector<uint8_t> built = read_frame();
    save_screenshot(built, "_scaffold");
    EXPECT_GT(changed_around(ground, built, at, 12), 0.3) << "the scaffold stands where the pointer showed the cell free";
}

// Whether the cell lies on the footprint of a standing building of the planet (an odd width reaches one cell further
// to +x, an odd depth one cell further to -y).
bool on_a_building(int planet, int gx, int gy) {
    for (int s = 1; s <= HanyEpuletLefoglalva[planet]; ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        if (!b) continue;
        const int x0 = int(e.ex) - b->sizeX / 2, y0 = int(e.ey) - b->sizeY / 2 - b->sizeY % 2;
        if (gx >= x0 && gx < x0 + b->sizeX && gy >= y0 && gy < y0 + b->sizeY) return true;
    }
    return false;
}

// With the Hospital being placed, the pointer over a standing building: the placement model stands on the footprint
// under the pointer, lit red (it was snapped to a free site a few widths off), and a click there sends no order and
// says why in the message line. Then a quick hand: the pointer rests on the building, moves to free ground and
// presses in the same frame; the building starts on the cell under the pointer at the press (it started where the
// pointer had been a frame before, on the site snapped beside the standing building).
TEST_F(ColonyPlay, ABuildingIsRefusedWhereItsFootprintIsTakenAndStartsWhereTheFootprintStands) {
    ASSERT_NO_FATAL_FAILURE(open_home_colony());
    const int planet = AktPlanet, before = HanyEpuletLefoglalva[planet];
    const int hospital = building_invention("Hospital");
    ASSERT_NO_FATAL_FAILURE(choose_building(hospital));
    const int type = AktEpuletTipus;

    // A point where the pointer is over a standing building, and one where the footprint under it is free.
    point_t taken, free;
    for (int y = 180; y <= 420 && !(taken.found() && free.found()); y += 30)
        for (int x = 180; x <= 480 && !(taken.found() && free.found()); x += 30) {
            player->move({x, y});
            player->frames(2);
            if (InvalidBuildingPosition) continue;
            const bool covers = on_a_building(planet, AktBGridX, AktBGridY);
            if (covers && !taken.found()) taken = {x, y};
            if (!covers && !free.found() && Epitheto) free = {x, y};
        }
    ASSERT_TRUE(taken.found()) << "a building under the pointer";
    ASSERT_TRUE(free.found()) << "free ground under the pointer";

    player->move(taken);
    player->frames(3);
    EXPECT_EQ(AktBGridXSarga, AktBGridX) << "the placement model stands where the pointer is";
    EXPECT_EQ(AktBGridYSarga, AktBGridY) << "the placement model stands where the pointer is";
    EXPECT_FALSE(Epitheto) << "the footprint shown taken";
    save_screenshot(read_frame(), "_footprint_taken");
    player->click(taken);
    player->frames(20);
    EXPECT_EQ(HanyEpuletLefoglalva[planet], before) << "nothing started on the taken footprint";
    EXPECT_EQ(NemSzabadEpiteni, 0) << "no build command sent";
    const char* const named = Talalmanyok[hospital].rNev;
    const std::string name(named, strnlen(named, sizeof Talalmanyok[hospital].rNev));
    EXPECT_EQ(std::string(HibaUzenetSzoveg), name + " cannot be built there.");
    EXPECT_TRUE(ColonyBuildMode) << "the placement goes on";
    // The line blinks; in its shown phase its letters stand out of the top bar.
    ASSERT_TRUE(player->until([] { return HibaUzenetSzoveg[0] && HibaUzenetHolTart / 20 % 2 == 1; }, 40));
    const std::vector<uint8_t> said = read_frame();
    save_screenshot(said, "_refused");
    // The line's field of 52 letters, the words centred in it in red.
    EXPECT_GT(testsupport::gl_share(said, 281, 6, 281 + 6 * 52, 14,
                                    [](int r, int g, int b) { return r > 150 && r > g + 60 && r > b + 60; }),
              0.02)
        << "the message line drawn";

    // Where the free point's footprint lies, seen with the pointer at rest there.
    player->move(free);
    player->frames(3);
    const int gx = AktBGridX, gy = AktBGridY;
    ASSERT_TRUE(Epitheto);
    player->move(taken);
    player->frames(3);
    player->move(free);
    player->button(SDL_BUTTON_LEFT, true);
    player->frames(3);
    player->button(SDL_BUTTON_LEFT, false);
    ASSERT_TRUE(host->frames_until([&] { return HanyEpuletLefoglalva[planet] > before; }, 200)) << "the build started";
    const EpuletTipus& b = Epuletek[planet][HanyEpuletLefoglalva[planet]];
    EXPECT_EQ(b.eTipus, type);
    EXPECT_EQ(int(b.ex), gx) << "started on the cell under the pointer at the press";
    EXPECT_EQ(int(b.ey), gy) << "started on the cell under the pointer at the press";
}

// The pixels of a box round a point in the grid's bright green, and in its red or the placement model's red light,
// that the frame has and the frame of the bare ground had not there.
struct grid_colours_t {
    int green = 0, red = 0;
};
grid_colours_t grid_colours(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& ground, point_t p, int r) {
    const auto green = [](const uint8_t* c) { return c[1] >= 170 && c[0] <= 120 && c[2] <= 130; };
    const auto red = [](const uint8_t* c) { return c[0] >= 120 && c[0] > c[1] + 50 && c[0] > c[2] + 50; };
    grid_colours_t out;
    for (int y = std::max(0, p.y - r); y <= std::min(479, p.y + r); ++y)
        for (int x = std::max(0, p.x - r); x <= std::min(639, p.x + r); ++x) {
            const size_t i = (size_t(479 - y) * 640 + size_t(x)) * 4;
            out.green += green(&frame[i]) && !green(&ground[i]);
            out.red += red(&frame[i]) && !red(&ground[i]);
        }
    return out;
}

// Whether a building's footprint or ring reaches into the area (footprint and ring) of a w x h site at the cell.
bool near_a_building(int planet, int gx, int gy, int w, int h) {
    for (int s = 1; s <= HanyEpuletLefoglalva[planet]; ++s) {
        const EpuletTipus& e = Epuletek[planet][s];
        const BuildingTipus* b = BuildingOfType(e.eTipus);
        if (!b) continue;
        const int bx0 = int(e.ex) - b->sizeX / 2 - 1, by0 = int(e.ey) - b->sizeY / 2 - b->sizeY % 2 - 1;
        const int ax0 = gx - w / 2 - 1, ay0 = gy - h / 2 - h % 2 - 1;
        if (ax0 <= bx0 + b->sizeX + 1 && bx0 <= ax0 + w + 1 && ay0 <= by0 + b->sizeY + 1 && by0 <= ay0 + h + 1)
            return true;
    }
    return false;
}

// A campaign's home colony (the quick start of a campaign), the trade port chosen from the building list and moved
// over the view: wherever the pointer is over the ground, the footprint is drawn under it, green where the port may
// stand and red where it may not, the ground away from the buildings included (there the grid was not drawn at all,
// or drawn in a grey lost on the ground, and a click said "Trade port cannot be built there."). A click where it
// shows green starts the port on that cell. A short click on the picture box, which then shows the port, places
// another: its placement starts, and a second short click leaves it running (it ended it); a click on green ground
// starts the second.
TEST_F(ColonyPlay, ACampaignsTradePortShowsGreenWhereItStandsAndRedWhereNotAndClicksOnTheGroundAndTheBoxPlaceIt) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->key(SDLK_F3);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
    const int planet = AktPlanet, before = HanyEpuletLefoglalva[planet];
    ASSERT_EQ(Bolygok[planet].pTulaj, EN);
    player->frames(20);
    HANYESOCSEPP = 0;
    KELLVILLAM = 0;
    player->move({320, 240});
    player->frames(2, 0);
    const std::vector<uint8_t> ground = read_frame();

    constexpr int trade_port = 131;
    ASSERT_NO_FATAL_FAILURE(choose_building(trade_port));
    const int type = AktEpuletTipus;
    const BuildingTipus* port = BuildingOfType(type);
    ASSERT_NE(port, nullptr);
    // The open view: clear of the picture box, the top bar, the info boxes, the buttons and the radar.
    const auto in_view = [](int x, int y) {
        return !(x < 230 && y < 180) && !(x < 180 && y > 395) && !(x > 490 && y > 345) && !(y > 440 && x < 300);
    };
    int free_open = 0, refused = 0, shown_wrong = 0;
    point_t green_spot;
    std::string wrong;
    for (int y = 60; y <= 440; y += 40)
        for (int x = 40; x <= 600; x += 40) {
            if (!in_view(x, y)) continue;
            player->move({x, y});
            player->frames(2);
            player->frames(1, 0);
            if (InvalidBuildingPosition) continue; // no ground under the pointer
            const std::vector<uint8_t> shown = read_frame();
            const grid_colours_t c = grid_colours(shown, ground, {x, y}, 80);
            const bool stands = Epitheto;
            const bool right = stands ? c.green > 40 && c.red == 0 : c.red > 5;
            if (!right) {
                save_screenshot(shown, "_wrong_" + std::to_string(x) + "_" + std::to_string(y));
                ++shown_wrong;
                wrong += " (" + std::to_string(x) + ", " + std::to_string(y) + (stands ? " free" : " taken") +
                         ": green " + std::to_string(c.green) + ", red " + std::to_string(c.red) + ")";
            }
            if (stands && !near_a_building(planet, AktBGridXSarga, AktBGridYSarga, port->sizeX, port->sizeY)) {
                ++free_open;
                if (!green_spot.found() && right) green_spot = {x, y};
            }
            refused += !stands;
        }
    EXPECT_EQ(shown_wrong, 0) << "the footprint drawn against what the placement says:" << wrong;
    EXPECT_GT(refused, 0) << "a spot where the port may not stand";
    ASSERT_GT(free_open, 0) << "open ground where the port may stand";
    ASSERT_TRUE(green_spot.found());

    player->move(green_spot);
    player->frames(3);
    save_screenshot(read_frame(), "_trade_port_green");
    const int gx = AktBGridXSarga, gy = AktBGridYSarga;
    player->click(green_spot);
    ASSERT_TRUE(host->frames_until([&] { return HanyEpuletLefoglalva[planet] > before; }, 200)) << "the build started";
    const EpuletTipus& built = Epuletek[planet][HanyEpuletLefoglalva[planet]];
    EXPECT_EQ(built.eTipus, type);
    EXPECT_EQ(int(built.ex), gx) << "on the cell the pointer showed green";
    EXPECT_EQ(int(built.ey), gy) << "on the cell the pointer showed green";
    EXPECT_FALSE(ColonyBuildMode);

    // The box shows the port just started; a short click places another, a second leaves the placement running.
    player->frames(10);
    ASSERT_EQ(AktEpuletTipus, type) << "the picture box shows the port";
    player->click({98, 88});
    ASSERT_TRUE(player->until([] { return ColonyBuildMode; }, 20)) << "a short click on the box places the port";
    EXPECT_EQ(AktEpuletTipus, type);
    player->click({98, 88});
    player->frames(5);
    EXPECT_TRUE(ColonyBuildMode) << "a second short click on the box ended the placement";
    EXPECT_EQ(AktEpuletTipus, type);
    const int count = HanyEpuletLefoglalva[planet];
    bool placed = false;
    for (int y = 60; y <= 440 && !placed; y += 40)
        for (int x = 40; x <= 600 && !placed; x += 40) {
            if (!in_view(x, y)) continue;
            player->move({x, y});
            player->frames(2);
            if (InvalidBuildingPosition || !Epitheto) continue;
            player->click({x, y});
            placed = host->frames_until([&] { return HanyEpuletLefoglalva[planet] > count; }, 200);
        }
    EXPECT_TRUE(placed) << "the second port started where it showed green";
    if (placed) {
        EXPECT_EQ(Epuletek[planet][HanyEpuletLefoglalva[planet]].eTipus, type);
    }
}

// The longest straight run of thin green in the open view: the votes of the best line through the green pixels that
// stand alone in their 9 x 9 neighbourhood (fewer than 30 green there: a stroke a few pixels wide, not a tree's
// body), a line being its direction (each degree) and its distance from the corner (in 8-pixel bins, so that a line
// over the ground's hills still counts as one); where it is.
struct green_line_t {
    int votes = 0;
    int degrees = 0, distance = 0;
};
green_line_t longest_thin_green_line(const std::vector<uint8_t>& frame, const std::function<bool(int, int)>& in_view) {
    const auto green = [&](int x, int y) {
        if (x < 0 || x >= 640 || y < 0 || y >= 480) return false;
        const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
        return p[1] > p[0] + 25 && p[1] > p[2] + 15;
    };
    constexpr int bin = 8, bins = 2 * 800 / bin;
    std::vector<int> votes(size_t(180) * bins, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (!in_view(x, y) || !green(x, y)) continue;
            int around = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) around += green(x + dx, y + dy);
            if (around >= 30) continue;
            for (int d = 0; d < 180; ++d) {
                const double a = d * 3.14159265358979 / 180;
                const int rho = int(std::floor((x * std::cos(a) + y * std::sin(a)) / bin)) + bins / 2;
                if (rho >= 0 && rho < bins) ++votes[size_t(d) * bins + size_t(rho)];
            }
        }
    green_line_t best;
    for (int d = 0; d < 180; ++d)
        for (int r = 0; r < bins; ++r)
            if (votes[size_t(d) * bins + size_t(r)] > best.votes)
                best = {votes[size_t(d) * bins + size_t(r)], d, bin * (r - bins / 2)};
    return best;
}

// A campaign's home colony (a Solarian's and a Kra'hen's, the quick start of the first and third campaigns) at the
// camera the screen opens with and turned right and left by the arrow keys: no long thin green line crosses the
// view. One did, from the lower left to the top: a tree of the terrain, built hanging from the ground into it, whose
// cone the view drew as a streak over the ground (the others showed as green blots); the trees stand up now.
TEST_F(ColonyPlay, ACampaignHomesViewIsCrossedByNoLongGreenLine) {
    const auto in_view = [](int x, int y) {
        return y >= 20 && !(x < 230 && y < 180) && !(x < 180 && y > 395) && !(x > 490 && y > 345) && !(y > 440 && x < 300);
    };
    for (const int campaign : {1, 3}) {
        SCOPED_TRACE("campaign " + std::to_string(campaign));
        restart("sound=0\ndebugmode=1\ncampaign=" + std::to_string(campaign) + "\n");
        ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
        player->key(SDLK_F3);
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
        ASSERT_EQ(Bolygok[AktPlanet].pTulaj, EN) << "the home";
        player->frames(20);
        HANYESOCSEPP = 0;
        KELLVILLAM = 0;
        player->move({320, 240});
        struct turn_t {
            const char* name;
            SDL_Keycode key;
            int frames;
        } const turns[] = {{"opening camera", 0, 0}, {"turned right", SDLK_RIGHT, 20}, {"turned left", SDLK_LEFT, 40}};
        for (const turn_t& t : turns) {
            if (t.key) player->hold(t.key, t.frames);
            player->frames(10);
            player->frames(2, 0);
            const std::vector<uint8_t> frame = read_frame();
            save_screenshot(frame, "_home_view_" + std::to_string(campaign) + "_" + std::to_string(t.frames));
            const green_line_t line = longest_thin_green_line(frame, in_view);
            EXPECT_LT(line.votes, 60) << t.name << ": a thin green line of " << line.votes << " pixels at "
                                       << line.degrees << " degrees, " << line.distance << " from the corner";
        }
    }
}

} // namespace
} // namespace colony_play_gl_test

namespace colony_play_gl_test {
namespace {

// The countdown's yellow (colour 3 of the font's table), unlike the captions' white and the view's ground.
bool countdown_yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 120; }

// The rectangle that holds every pixel an object changes: drawn alike in the frames with it (a frame's own
// changes, the sky's turn, the rain, left out) and otherwise without it (x0 > x1 when none).
struct changed_t {
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
};
changed_t changed(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without,
                  const std::vector<uint8_t>& with_again) {
    const auto near = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24;
    };
    changed_t out;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = (size_t(479 - y) * 640 + size_t(x)) * 4;
            if (!near(&with[i], &with_again[i]) || near(&with[i], &without[i])) continue;
            out.x0 = std::min(out.x0, x), out.y0 = std::min(out.y0, y);
            out.x1 = std::max(out.x1, x), out.y1 = std::max(out.y1, y);
        }
    return out;
}

// "Quick Strike" as a player meets it without a planet left: the home taken from him (the developer's console, which
// also has every landing fought on the screen), the screen counts down the days until his empire falls, and his
// troops are his way back: the fleet is sent against Ardent Reach by a right click, and the colony screen opens over
// the landing. The countdown is on the screen, but over neither what the landing needs,
// the picture box of the unit to set down and the captions of who lands and how, nor the information box, and the
// planet's globe in the box stands beside its words (the countdown lay over the box and the captions, and the globe
// over the box's words).
TEST_F(ColonyPlay, AQuickStrikeLandingWithoutAPlanetLeftKeepsItsCaptionsPictureBoxAndInformationBoxClear) {
    ASSERT_NO_FATAL_FAILURE(start_scenario("Quick Strike"));
    const int home = testsupport::playtest_home(), target = planet_named("Ardent Reach");
    ASSERT_GT(home, 0);
    ASSERT_GT(target, 0);
    int fleet = 0;
    for (int f : testsupport::playtest_player_fleets())
        if (fleet == 0 || Flottak[f].fHanyTank > Flottak[fleet].fHanyTank) fleet = f;
    ASSERT_GT(fleet, 0);
    ASSERT_GT(Flottak[fleet].fHanyTank, 0) << "the fleet carries troops";
    player->frames(30);
    for (int i = 0; i < 6 && !(StarmapMode == 1 && AktPlanet == home); ++i) {
        const point_t at = on_map(Bolygok[home].px, Bolygok[home].py);
        ASSERT_TRUE(at.found()) << "the home on the map";
        player->click(at);
    }

    // The landing fought on the screen however weak the garrison (the console's switch; a garrison five times weaker
    // is overrun unseen), the home is taken, and the days at the top speed run until the day's count finds the
    // empire without planets.
    constexpr point_t top_speed{61, 10}, pause{7, 10};
    const auto days_until = [&](const std::function<bool()>& done) {
        return host->frames_until(
            [&] {
                // Not once a screen is asked for: the landing pauses the game as it opens the colony screen.
                if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && AktKepKell == 0 && (IdoPause || IdoSpeed != 3))
                    player->click(top_speed);
                return done() || AktKep != SCREEN_GALAXY_MAP;
            },
            3000, testsupport::days_frame_ms);
    };
    ASSERT_NO_FATAL_FAILURE(testsupport::console_line(*player, "dgroverrun"));
    ASSERT_NE(DebugData[DEBUG_GROVERRUN], 0);
    ASSERT_EQ(AktPlanet, home);
    ASSERT_NO_FATAL_FAILURE(testsupport::console_line(*player, "ddelp"));
    ASSERT_NE(Bolygok[home].pTulaj, EN) << "the home is lost";
    ASSERT_TRUE(days_until([] { return BirodalomHanyBolygo[EN] == 0; }));
    ASSERT_EQ(AktKep, SCREEN_GALAXY_MAP);
    ASSERT_TRUE(BirodalomEl[EN]) << "the empire counts down its days";
    player->click(pause);
    ASSERT_TRUE(IdoPause);

    // The fleet picked on the map and sent against Ardent Reach; the days run until the troops land.
    ASSERT_TRUE(host->frames_until(
        [&] {
            return on_map(Flottak[fleet].fx, Flottak[fleet].fy).found() &&
                   on_map(Bolygok[target].px, Bolygok[target].py).found();
        },
        200))
        << "the fleet and Ardent Reach in view";
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet, 6));
    const point_t reach = on_map(Bolygok[target].px, Bolygok[target].py);
    ASSERT_TRUE(reach.found()) << "Ardent Reach on the map";
    player->click(reach, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 2) << "attacking";
    ASSERT_TRUE(host->frames_until(
        [&] {
            if (AktKep == SCREEN_GALAXY_MAP && !Atlepes && AktKepKell == 0 && (IdoPause || IdoSpeed != 3))
                player->click(top_speed);
            return (AktKep == SCREEN_COLONY && !Atlepes) || AktKep == SCREEN_SPACE_BATTLE || !GameStarted;
        },
        3000, testsupport::days_frame_ms));
    ASSERT_EQ(AktKep, SCREEN_COLONY) << "the landing opens";
    ASSERT_EQ(AktPlanet, target);
    WF& field = Warfare[target - 1];
    ASSERT_GT(waiting_units(field), 0) << "units wait in their transporters";
    ASSERT_EQ(BirodalomHanyBolygo[EN], 0) << "still without a planet";
    EXPECT_TRUE(IdoPause) << "the landing opens paused";

    // The opening camera: the captions of who lands and how, the countdown, all readable, none over another.
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_quick_strike_landing");
    const std::string landing = "Our troops land on Ardent Reach of the " + std::string(Birodalom_Nev[Bolygok[target].pTulaj]);
    EXPECT_EQ(ColonyAttackCaptionShown(), landing);
    const auto white = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    EXPECT_GT(testsupport::gl_share(frame, 226, 30, 480, 37, white), 0.05) << "\"" << landing << "\" written";
    EXPECT_GT(testsupport::gl_share(frame, 226, 50, 480, 57, white), 0.05) << "how to set the units down written";
    EXPECT_GT(testsupport::gl_share(frame, 8, 366, 300, 392, countdown_yellow), 0.05) << "the countdown written";
    struct kept_t {
        const char* what;
        int x0, y0, x1, y1;
    } const kept[] = {{"the picture box", 0, 18, 222, 171}, {"the captions", 226, 28, 639, 60}};
    for (const kept_t& k : kept)
        EXPECT_EQ(testsupport::gl_share(frame, k.x0, k.y0, k.x1, k.y1, countdown_yellow), 0.0) << "the countdown over " << k.what;
    EXPECT_GE(lit_unit_pixels(frame), 20) << "the unit to set down seen in the picture box";

    // The globe of the planet in the information box: the pixels it changes, taken away and shown again, stand
    // left of the box's words and within the box. Measured with the view at rest: the camera glides over the
    // landing zone as the screen opens.
    ASSERT_TRUE(KisInfoMeshPointer) << "the information box shows the planet";
    player->move({320, 240});
    ASSERT_TRUE(player->until([] { return !ColMozogj; }, 200)) << "the camera at rest";
    const std::vector<uint8_t> with = read_frame();
    HideObj(&KisInfoMeshId);
    const std::vector<uint8_t> without = read_frame();
    UnhideObj(&KisInfoMeshId);
    const changed_t globe = changed(with, without, read_frame());
    ASSERT_LE(globe.x0, globe.x1) << "the globe drawn";
    EXPECT_GE(globe.x0, 5) << "within the box";
    EXPECT_GE(globe.y0, 423) << "within the box";
    EXPECT_LT(globe.x1, 50) << "left of the box's words";
    EXPECT_LE(globe.y1, 475) << "within the box";
}

} // namespace
} // namespace colony_play_gl_test
