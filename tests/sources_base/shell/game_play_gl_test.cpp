// The game played as a user plays it, on the generated data set: the program's own start-up and main loop (the
// legacy game on its thread, handed over frame by frame as the game screen does), input only as platform events
// through the game screen's input entry (pointer moves, button presses and releases, keys, in window pixels), and
// the tables read back between frames. From the main menu the developer's quick start opens a campaign on the
// galaxy map; there the player orders a fleet to another planet, queues a ship, sets a colony's tax and starts a
// research from the menus the screens open, switches to the top speed and lets days pass: the fleet arrives, the
// ship is built, the tax holds and the research advances. The whole session draws on GL (Mesa under Xvfb), with the
// set's pictures loaded there; the last frame shows the galaxy map's top bar and info panel. A campaign started
// through the menus and a scenario chosen in its menu are played by the explorer of tests/support/playtest: an
// empire is met, and the raiders' space battle opens on the battle screen.
// Two such programs, each forked into a process of its own, meet through our relay in the lobby and start one game.
#include "kxlib/Game/game.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/stdh/clock.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/drawover.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_new/main.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/forked_sides.h"
#include "tests/support/game_player.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/missing_data.h"
#include "tests/support/playtest/playtest.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_process.h"
#include "tests/support/save_stream.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_data_folder.h"
#include "tests/support/world_hash.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace game_play_gl_test {
namespace {

using testsupport::click_zone_until;
using testsupport::client_enters_lobby;
using testsupport::host_enters_lobby;
using testsupport::other_side_limit;
using testsupport::explorer_play_t;
using testsupport::gl_share;
using testsupport::on_map;
using testsupport::open_scenario_panel;
using testsupport::open_single_player_ring;
using testsupport::player_t;
using testsupport::point_t;
using testsupport::program_here_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;







// The local empire's ships of the design.
int own_ships(int design) {
    int n = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        n += f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj == EN && Hajok[h].hTerv == design;
    }
    return n;
}





// A rectangle of a translucent panel of the multiplayer screens and the share of its pixels that must show the
// panel's blue tint.
struct panel_at_t {
    int x0, y0, x1, y1;
    double share;
    const char* what;
};

bool panel_tint(int r, int g, int b) { return b > r + 20 && b >= g && b > 30; }

// The menu's scene behind the multiplayer screens flies its ships and meteors on routes of its own random draws,
// under the screens' translucent panels: while a ship passes behind a button, the button shows in the ship's
// colours. The frame looked at is the first in which every panel shows its tint (ships pass within a few game
// seconds); a panel that is not drawn never shows, and only then is the limit reached.
std::vector<uint8_t> frame_with_panels(player_t& player, const std::vector<panel_at_t>& panels) {
    std::vector<uint8_t> frame = read_frame();
    const auto shown = [&] {
        for (const panel_at_t& p : panels)
            if (gl_share(frame, p.x0, p.y0, p.x1, p.y1, panel_tint) <= p.share) return false;
        return true;
    };
    for (int i = 0; i < 1000 && !shown(); ++i) {
        player.frames(1, testsupport::wait_frame_ms);
        frame = read_frame();
    }
    for (const panel_at_t& p : panels)
        EXPECT_GT(gl_share(frame, p.x0, p.y0, p.x1, p.y1, panel_tint), p.share) << p.what;
    return frame;
}


using GamePlay = testsupport::program_here_test_t;

TEST_F(GamePlay, OrdersGivenOnTheScreensTakeEffectAsDaysPass) {
    // The main menu, and the developer's quick start into a campaign on the galaxy map.
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_TRUE(GameStarted && KapcsolatEl && !MultiPlayerMode);
    int home = 0, fleet = 0;
    for (int p = 1; p <= HanyBolygo && !home; ++p)
        if (Bolygok[p].pTulaj == EN) home = p;
    for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyHajo > 0) fleet = f;
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    // The nearest planet the empire knows, other than one the fleet stands at, is the fleet's goal.
    int goal = 0;
    float goal_d = 1e30f;
    for (int p = 1; p <= HanyBolygo; ++p) {
        const float dx = Bolygok[p].px - Flottak[fleet].fx, dy = Bolygok[p].py - Flottak[fleet].fy;
        if (StarmapBolygoIsmert(Bolygok[p]) && dx * dx + dy * dy > 5 * 5 && dx * dx + dy * dy < goal_d)
            goal = p, goal_d = dx * dx + dy * dy;
    }
    ASSERT_GT(goal, 0);

    // The home planet: selected, its info panel opened by its name field, the tax menu held open and a rate
    // other than the present one chosen.
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == home); ++i) {
        const point_t h = on_map(Bolygok[home].px, Bolygok[home].py);
        ASSERT_TRUE(h.found()) << "the home planet is in view";
        player->click(h);
    }
    ASSERT_EQ(StarmapMode, 1);
    ASSERT_EQ(AktPlanet, home);
    player->click(zone_point(8));
    ASSERT_TRUE(host->frames_until([] { return StarmapPlanetInfoMod; }, 100));
    player->frames(30);
    const int tax = Bolygok[home].pAdo == 6 ? 5 : 6;
    player->press(zone_point(90));
    // The menu lists the rates 0 to 7 in rows of 13 pixels.
    EXPECT_TRUE(player->sweep(smSelectX, smSelectY, 120, 13, 1, 8, [&] { return smSelected == tax; }));
    player->release();
    EXPECT_EQ(Bolygok[home].pAdo, tax);
    player->click(zone_point(9));
    ASSERT_TRUE(host->frames_until([] { return !StarmapPlanetInfoMod; }, 100));
    player->frames(30);

    // Its production: the panel opened by its button, the first slot's design menu held open and a ship design
    // chosen.
    player->click(zone_point(11));
    ASSERT_TRUE(host->frames_until([] { return StarmapProductMode; }, 100));
    player->frames(20);
    const int before = Bolygok[home].pGyartas.pProdTerv[0][0];
    player->press(zone_point(42));
    // The menu lists "none" and the ship designs in columns of 126 pixels, rows of 13; the player takes a ship
    // that joins a fleet (not a space base, which stays at the planet, nor a fighter).
    EXPECT_TRUE(player->sweep(smSelectX, smSelectY, 126, 13, smSelectSz, smSelectMa, [&] {
        return smSelected > 0 && smSelected != before && !Tervek[EN][smSelected].tUrbazis &&
               !Tervek[EN][smSelected].tVadasz;
    }));
    const int design = smSelected;
    const int ships = own_ships(design);
    player->release();
    // A small ship may be finished within the frames of the release already.
    EXPECT_TRUE(Bolygok[home].pGyartas.pProdTerv[0][0] == design || own_ships(design) > ships)
        << "the design is queued in the first slot";
    player->click(zone_point(9));
    player->frames(30);

    // A research from the top bar's research menu.
    player->press({608, 10});
    // The menu lists the researchable inventions in columns of 102 pixels, rows of 16 below its head.
    EXPECT_TRUE(player->sweep(SelectX, SelectY + 14, 102, 16, SelectSz, SelectMa, [] {
        if (Selected < 1 || Selected > 192) return false;
        for (int k = 1; k <= 3; ++k)
            if (LaborSzint[EN][k] < Talalmanyok[Selected].rKutatasSzint[k]) return false;
        return true;
    }));
    const int invention = Selected;
    player->release();
    EXPECT_EQ(ResearchAktFejlesztett[EN], invention);
    const int32_t spent = invention >= 1 ? Talalmanyok[invention].rKutatasAktIdo[EN] : 0;

    // The fleet: clicked until it is the selection (units on one spot take turns), then a right click on the goal.
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet));
    ASSERT_EQ(StarmapMode, 2);
    player->click(on_map(Bolygok[goal].px, Bolygok[goal].py), SDL_BUTTON_RIGHT);
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 1) << "the order is replayed in the step it was given";
    EXPECT_EQ(Flottak[fleet].fCelTipus, 1);
    EXPECT_EQ(int(Flottak[fleet].fCelX), goal);

    // The top speed from the top bar's speed icons, and days pass; the computer empires play their turns.
    std::vector<std::pair<float, float>> computer_fleets;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        computer_fleets.emplace_back(Flottak[f].fx, Flottak[f].fy);
    player->click({61, 10});
    EXPECT_EQ(IdoSpeed, 3);
    const int32_t start = Ido;
    const auto arrived = [&] {
        const float dx = Bolygok[goal].px - Flottak[fleet].fx, dy = Bolygok[goal].py - Flottak[fleet].fy;
        return Flottak[fleet].fMozgasTipus == 0 && dx * dx + dy * dy < 30 * 30;
    };
    host->frames_until([&] { return arrived() && own_ships(design) > ships; }, 3000);
    EXPECT_GT(Ido - start, 50 * 5) << "days passed";
    EXPECT_TRUE(arrived()) << "the fleet reached the planet";
    EXPECT_GT(own_ships(design), ships) << "the queued ship was built";
    EXPECT_EQ(Bolygok[home].pAdo, tax) << "the tax holds";
    int moved = 0;
    for (int f = 1; f <= int(computer_fleets.size()); ++f) {
        const FlottaTipus& fl = Flottak[f];
        moved += fl.fTulaj != EN && fl.fTulaj >= 2 && fl.fTulaj <= 18 &&
                 (fl.fx != computer_fleets[size_t(f - 1)].first || fl.fy != computer_fleets[size_t(f - 1)].second);
    }
    EXPECT_GT(moved, 0) << "a computer empire's fleet moved";
    if (invention >= 1) {
        EXPECT_GT(Talalmanyok[invention].rKutatasAktIdo[EN] + (Talalmanyok[invention].rProjectAllapot[EN] == 5), spent)
            << "the research advanced";
    }

    // The galaxy map as the last frame drew it: the top bar over the map and the selection's short info panel,
    // and no GL error.
    player->frames(2);
    const std::vector<uint8_t> rgba = read_frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const double bar = gl_share(rgba, 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; });
    // The panel's dark blue brightens and dims with its glow; the planet's picture covers part of it.
    const double panel = gl_share(rgba, 20, 435, 150, 465, [](int r, int g, int b) {
        return r < 30 && g >= 15 && b > g + 10 && b < 140;
    });
    EXPECT_GE(bar, 0.8) << "the top bar";
    // The home planet's picture and the text lines cover part of the panel.
    EXPECT_GE(panel, 0.6) << "the short info panel";
}

// A campaign started from the main menu runs its master stories on the generated data: the generated campaign map
// binds the story planets of the campaign type, story 400 has queued the opening-story dealer 401, and at the top
// speed the first opening story is dealt 220 to 280 days into the game. The galaxy map stays drawn meanwhile.
TEST_F(GamePlay, ACampaignFromTheMenuDealsItsFirstOpeningStory) {
    const testsupport::LogCapture log;
    // The developer's quick start takes the configured campaign type.
    restart("sound=0\ndebugmode=1\ncampaign=1\n");

    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(5);
    ASSERT_EQ(CampaignType, 1);
    const int map = st_vGet(4002);
    EXPECT_TRUE(map == 680 || map == 560 || map == 590) << map;
    for (int id : {11, 61, 8040, 8041, 8042, 8091, 8092, 8093, 8094, 8150, 8151, 8152, 8160, 8200, 8560, 10001})
        EXPECT_GT(st_bBinding(id), 0) << "story planet " << id;
    EXPECT_TRUE(st_Story(400, 0));
    EXPECT_TRUE(st_Story(401, 0));
    EXPECT_EQ(StoryAdat.ProtectEmpire5, 1);
    int home = 0;
    for (int p = 1; p <= HanyBolygo && !home; ++p)
        if (Bolygok[p].pTulaj == EN) home = p;
    ASSERT_GT(home, 0) << "the player holds a planet of the map";

    player->click({61, 10});
    EXPECT_EQ(IdoSpeed, 3);
    const int32_t start = Ido;
    host->frames_until([] { return st_vGet(4012) != 0; }, 1000, testsupport::days_frame_ms);
    const int opening = st_vGet(4012);
    ASSERT_TRUE(opening == 1 || opening == 5 || opening == 6) << opening;
    EXPECT_GE(Ido - start, 50 * 219) << "days passed";
    EXPECT_LE(Ido - start, 50 * 281);
    EXPECT_TRUE(st_Story(opening, 0) || HistoryVodor.isElem(opening)) << "the opening story started";

    player->frames(2);
    const std::vector<uint8_t> rgba = read_frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    save_screenshot(rgba, "_campaign");
    const double bar = gl_share(rgba, 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; });
    EXPECT_GE(bar, 0.8) << "the galaxy map's top bar";
    // The campaign's start, its intro, welcome and opening story found everything they asked for in the set.
    EXPECT_EQ(testsupport::missing_data_report(log.lines()), "");
}





int empires_known() {
    int n = 0;
    for (int e = 1; e <= 18; ++e) n += e != EN && e != 9 && e != 10 && (BirodalomIsmeri[EN][e] & 1);
    return n;
}

using testsupport::battle_screen_opened;

// The battle screen that opened: its flight in from the galaxy map (saved as "_battle_entry"), then the battle
// field with the fleets' markers, waiting for the player to start it (saved as "_battle").
void watch_battle(player_t& player, testsupport::LegacyHost& host, const std::string& name) {
    player.frames(30);
    save_screenshot(read_frame(), "_" + name + "_battle_entry");
    EXPECT_TRUE(host.frames_until([] { return AktSpaceWarp && AktSpaceWarp->latszik && !AktSpaceWarp->entryFlight; }, 2000))
        << "the flight into the battle ends";
    player.frames(10);
    EXPECT_EQ(AktKep, SCREEN_SPACE_BATTLE);
    save_screenshot(read_frame(), "_" + name + "_battle");
}

// A campaign started as a player starts one: the single-player ring, its campaign ring, the first race's head
// clicked twice (lit, then picked) and the normal difficulty. Played by the explorer, its first months bring an
// empire met, listed on the diplomacy screen. (The first year's battle is the headless campaign play test's: the
// days to it on the screen would make a long entry.)
TEST_F(GamePlay, ACampaignStartedThroughTheMenusMeetsAnEmpireInItsFirstYear) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(60);
    ASSERT_TRUE(open_single_player_ring(*player)) << "the single-player ring";
    player->frames(60);
    ASSERT_TRUE(click_zone_until(*player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(click_zone_until(*player, 14, [] { return FajValasztasFajKivalasztva; })) << "the first race";
    EXPECT_EQ(FajValasztasSelectedRace, 0);
    // The difficulties stand on the rings once they have gathered; the third is the normal one.
    ASSERT_TRUE(player->until([] { return MainKorokTavolsag <= 1.333f; }, 400));
    ASSERT_TRUE(click_zone_until(*player, 19, [] { return FajValasztasStartGame; })) << "the normal difficulty";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000))
        << AktKep;
    ASSERT_EQ(CampaignType, 1);
    ASSERT_EQ(Nehezseg, 2);
    ASSERT_EQ(empires_known(), 0) << "no empire is known at the start";

    // The months pass ten ticks a frame: the frames drawn are the entry's time on a loaded machine.
    explorer_play_t play(*player);
    ASSERT_TRUE(play.until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && empires_known() > 0; }, 360,
                           testsupport::catch_up_frame_ms))
        << "an empire met in the first year";
    player->frames(2);
    save_screenshot(read_frame(), "_contact_map");
    // The diplomacy screen, opened by its key, where the empire met now stands once the heads have faded in (saved
    // as "_contact_diplomacy").
    player->key(SDLK_F6);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_DIPLOMACY && !Atlepes; }, 200)) << AktKep;
    EXPECT_TRUE(host->frames_until([] { return dipKINYITVA && fejetransp == 0.0f; }, 400)) << "the heads faded in";
    player->frames(2);
    save_screenshot(read_frame(), "_contact_diplomacy");
    player->key(SDLK_F2);
    EXPECT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200)) << AktKep;
}

// "Intruders" chosen in the scenario menu and started: the raiders' fleet, coming at an outer colony, is in sight
// from the start, and the explorer's nearest fleet meets it in a space battle on the battle screen within its time.
TEST_F(GamePlay, TheIntrudersScenarioFromTheMenuShowsTheRaidersAndTheirBattle) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "intruders");
    ASSERT_EQ(started, "") << "Intruders started from the scenario menu";
    EXPECT_STREQ(scenario_registry_name, "intruders");

    const int fleet = testsupport::playtest_story_fleet(3631);
    ASSERT_GT(fleet, 0) << "the raiders' fleet";
    EXPECT_TRUE(host->frames_until([fleet] { return Flottak[fleet].fLathato[EN] & 1; }, 200)) << "in sight";
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 2) << "attacking";
    player->frames(30);
    save_screenshot(read_frame(), "_intruders_map");

    explorer_play_t play(*player);
    ASSERT_TRUE(play.until(battle_screen_opened, 360, testsupport::catch_up_frame_ms))
        << "the raiders met in a space battle";
    watch_battle(*player, *host, "intruders");
}

// The world a saved game brings back: all but the C generator (no save holds it: a load seeds it), the game speed and pause (a load sets speed 1), the battlefields'
// verdicts (worked out again after a load), tank records past the count and the trade-port counts (the next
// economy pass counts them again).
uint64_t saved_world() {
    return testsupport::WorldHashExcept({"CGenerator", "Warfare", "IdoSpeed", "IdoSpeedSzorzo", "IdoSpeedSzorzoBattle", "IdoPause",
                                         "Tankok", "HanyTradePortVan"});
}

// From the in-game menu the player saves, plays on, and loads the slot again: the saved world comes back. Then the
// program is started again with the slot's start-up argument and loads the same world.
TEST_F(GamePlay, TheMenuSavesAndLoadsAndAStartArgumentLoadsTheSlot) {
    testsupport::UserDataFolder saves;
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    player->click({61, 10});
    const int32_t day = Ido / 50;
    ASSERT_TRUE(host->frames_until([day] { return Ido / 50 >= day + 3; }, 2000)) << "days pass";

    // The menu: Escape opens it over the galaxy map, the save button opens the title entry, Return saves.
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    const std::vector<uint8_t> rgba = read_frame();
    // The slot list's panel on the right, dark blue, with its rows of dots; the top bar above the screen.
    const double panel = gl_share(rgba, 380, 140, 600, 420, [](int r, int, int b) { return b > r + 15 && b < 160; });
    const double rows = gl_share(rgba, 380, 140, 560, 390, [](int r, int g, int b) { return r + g + b > 180; });
    EXPECT_GE(panel, 0.7) << "the slot list's panel";
    EXPECT_GT(rows, 0.005) << "the slot rows";
    EXPECT_GE(gl_share(rgba, 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; }), 0.5)
        << "the top bar";
    if (const char* shot = std::getenv("QTV_SAVE_SCREENSHOT")) {
        std::vector<uint8_t> rows(rgba.size());
        for (int y = 0; y < 480; ++y)
            std::copy_n(&rgba[size_t(479 - y) * 640 * 4], 640 * 4, &rows[size_t(y) * 640 * 4]);
        const std::string png = testsupport::make_png(rows, 640, 480, 6);
        if (FILE* f = std::fopen(shot, "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    const int slot = SaveAktivSlot;
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    const std::string file = "save" + std::to_string(slot) + ".sav";
    ASSERT_TRUE(saves.exists(file));
    const uint64_t saved = saved_world();
    const auto saved_tables = testsupport::WorldHashByName();
    const int32_t savedTime = Ido;

    // Back to the map, more days, then the menu's load.
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    ASSERT_TRUE(host->frames_until([savedTime] { return Ido / 50 >= savedTime / 50 + 2; }, 2000));
    ASSERT_NE(saved_world(), saved);
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200));
    player->frames(10);
    player->click(zone_point(1));
    EXPECT_EQ(Ido, savedTime) << "the slot was loaded";
    EXPECT_EQ(saved_world(), saved) << "the saved world is back; tables that differ: "
                                    << testsupport::WorldHashDifference(saved_tables, testsupport::WorldHashByName());
    const uint64_t first_load =
        testsupport::WorldHashExcept({"CGenerator", "Warfare", "IdoSpeed", "IdoSpeedSzorzo", "IdoSpeedSzorzoBattle", "IdoPause",
                                      "Tankok", "HanyTradePortVan", "RndHanyadik", "RndOsszEsely", "BirodalomBolygo",
                                      "BolygoBirodalom", "Kemek", "HanyGepiJatekos", "ScrirmishPlanetNumber",
                                      "ScrirmishStartingMoney"});
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400)) << AktKep;

    // The program again, with the slot as its start-up argument.
    const std::vector<uint8_t> bytes = saves.read(file);
    player.reset();
    host.reset();
    Legacy_ResetAll();
    std::string argument = "LOAD" + std::to_string(slot);
    char program[] = "qtv";
    char* args[] = {program, argument.data()};
    argc_ = 2;
    argv_ = args;
    host = std::make_unique<testsupport::LegacyHost>(100000, "sound=0\ndebugmode=1\n");
    host->recording = false;
    host->gl_frames = true;
    host->window_width = 640;
    host->window_height = 480;
    testsupport::link_tree(QTV_DATA_DIR, host->folder.dir.path());
    testsupport::link_tree(std::string(QTV_GENERATED_SET), host->folder.dir.path());
    testsupport::UserDataFolder again;
    again.write(file, bytes);
    ASSERT_EQ(host->init(), 1);
    argc_ = 0;
    argv_ = nullptr;
    player = std::make_unique<player_t>(*host);
    EXPECT_EQ(Ido, savedTime);
    // A fresh program has not made the new game that the first one played: the set-up's own values that no saved
    // game carries stay as the start-up left them.
    EXPECT_EQ(testsupport::WorldHashExcept({"CGenerator", "Warfare", "IdoSpeed", "IdoSpeedSzorzo", "IdoSpeedSzorzoBattle", "IdoPause",
                                            "Tankok", "HanyTradePortVan", "RndHanyadik", "RndOsszEsely",
                                            "BirodalomBolygo", "BolygoBirodalom", "Kemek", "HanyGepiJatekos",
                                            "ScrirmishPlanetNumber", "ScrirmishStartingMoney"}),
              first_load)
        << "the start-up argument loaded the saved world";
}

// The ticker's line at rest in the top bar, red (an important line pulses in colour 6 over the bar's blue).
double ticker_red(const std::vector<uint8_t>& frame) {
    return gl_share(frame, 280, 6, 590, 14, [](int r, int g, int b) { return r > 120 && r > g + 60 && r > b + 40; });
}

// Frames until the line is on the ticker, resting centred; true when it came.
bool ticker_rests_with(player_t& player, const std::string& line) {
    return player.until([&] { return line == UzenetSzoveg && UzenetStart == UzenetHatar; }, 600);
}

// The frame, once one shows the resting line at the bright end of its pulse; empty when none did while it rested.
std::vector<uint8_t> ticker_frame_in_red(player_t& player, const std::string& line) {
    std::vector<uint8_t> frame;
    while (line == UzenetSzoveg && UzenetStart == UzenetHatar) {
        frame = read_frame();
        if (ticker_red(frame) > 0.03) return frame;
        player.frames(1);
    }
    return {};
}

// A save from the in-game menu onto a full disk: the slot keeps the game saved before, and back on the galaxy map (as
// after every save from the menu) the player reads on the ticker that the save failed and why, as he reads it after
// an autosave onto the full disk while the days pass; the log names the cause and the file each time. Once the disk
// has room, the menu's save goes through.
TEST_F(GamePlay, ASaveOntoAFullDiskTellsThePlayerWhyAndTheSlotKeepsThePreviousSave) {
    testsupport::UserDataFolder saves;
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    const int slot = SaveAktivSlot;
    const std::string file = "save" + std::to_string(slot) + ".sav";
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    const std::vector<uint8_t> before = saves.read(file);
    ASSERT_FALSE(before.empty()) << "the first save";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200)) << AktKep;

    // The disk full: the same save again.
    player->frames(30);
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    SDL_RWops* (*const opener)(const char*) = SaveGame_OpenTemporary;
    SaveGame_OpenTemporary = testsupport::full_disk_file;
    testsupport::LogCapture log;
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200)) << AktKep;
    EXPECT_EQ(saves.read(file), before) << "the slot keeps the previous save, byte for byte";
    EXPECT_FALSE(saves.exists("safesave.sav"));
    EXPECT_EQ(log.count("LoadSave: slot " + std::to_string(slot) + " (" + saves.path() + "/" + file +
                        ") was not saved: could not write " + saves.path() +
                        "/safesave.sav: No space left on device; the previous save is kept"),
              1)
        << ::testing::PrintToString(log.lines());
    const std::string told = "Failed to save game! The disk is full.";
    ASSERT_TRUE(ticker_rests_with(*player, told)) << "the ticker reads \"" << UzenetSzoveg << "\"";
    const std::vector<uint8_t> after_menu = ticker_frame_in_red(*player, told);
    EXPECT_FALSE(after_menu.empty()) << "no frame showed the line in the top bar";
    if (!after_menu.empty()) save_screenshot(after_menu, "_save_failed");
    // The ticker's history keeps it, to be read again.
    EXPECT_EQ(std::string(ScrollUzenetekHistory[UzenetekDbHistory].szoveg), told);

    // An autosave onto the full disk while the days pass at the top speed: the first day of the first or the
    // seventh month.
    UzenetekDb = 0;
    UzenetSzoveg[0] = 0;
    log.clear();
    player->click({61, 10});
    ASSERT_EQ(IdoSpeed, 3);
    const auto autosave_told = [&] { return log.count("LoadSave: slot 24 (") == 1; };
    for (int frame = 0; frame < 2000 && !autosave_told(); ++frame) player->frames(1, testsupport::catch_up_frame_ms);
    ASSERT_TRUE(autosave_told()) << "no autosave within " << Ev << " " << Honap << " " << Nap << ": "
                                 << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("LoadSave: slot 24 (" + saves.path() + "/save24.sav) was not saved: could not write " +
                        saves.path() + "/safesave.sav: No space left on device; the previous save is kept"),
              1)
        << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(saves.exists("save24.sav"));
    ASSERT_TRUE(ticker_rests_with(*player, told)) << "the ticker reads \"" << UzenetSzoveg << "\"";
    const std::vector<uint8_t> map = ticker_frame_in_red(*player, told);
    EXPECT_FALSE(map.empty()) << "no frame showed the line in the top bar";
    if (!map.empty()) save_screenshot(map, "_autosave_failed");

    // Room on the disk again: the menu's save goes through.
    SaveGame_OpenTemporary = opener;
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200)) << AktKep;
    EXPECT_NE(saves.read(file), before) << "saved again: " << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("was not saved"), 1) << "only the autosave's: " << ::testing::PrintToString(log.lines());
}

// The scenario menu on the generated set, reached as a player reaches it: the single-player ring, then its scenario
// ring. The list holds the generated scenarios behind the skirmish entry; choosing one slides in its own picture
// and the race head of its race; the best-times button shows its table of default times from "fabscr.txt".
TEST_F(GamePlay, TheScenarioMenuListsTheGeneratedScenariosWithTheirPicturesAndBestTimes) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_TRUE(open_scenario_panel(*player));

    // The list: the skirmish entry, then a generated scenario for each fixed name by difficulty and title; no row
    // without a title.
    ASSERT_TRUE(ScenarioListLoaded);
    ASSERT_EQ(ScenarioListMut, 15);
    EXPECT_STREQ(ScenarioList[0]->title, "Skirmish");
    for (int i = 1; i < ScenarioListMut; ++i) {
        EXPECT_FALSE(ScenarioList[i]->title.IsEmpty()) << "entry " << i << " (" << static_cast<const char*>(ScenarioList[i]->key) << ")";
        EXPECT_GE(ScenarioList[i]->difficulty, ScenarioList[i - 1]->difficulty) << "entry " << i;
    }
    EXPECT_STREQ(ScenarioList[1]->title, "Border Assault");
    const std::vector<uint8_t> skirmish = read_frame();
    save_screenshot(skirmish, "_skirmish");
    // The list's panel with the titles' rows lit, the skirmish picture's blue sky at the left.
    EXPECT_GT(gl_share(skirmish, 441, 220, 600, 290, [](int r, int g, int b) { return r + g + b > 300; }), 0.02)
        << "the generated titles in the list";
    const auto reddish = [](int r, int, int b) { return r > b + 6; };
    const auto bluish = [](int r, int, int b) { return b > r + 6; };
    EXPECT_GT(gl_share(skirmish, 45, 85, 405, 120, bluish), 0.6) << "the skirmish picture";

    // "Border Assault": its picture (a dark red sky), its player race's head, and its description lines.
    player->click({500, 65 + 15 * 1 + 7});
    ASSERT_EQ(SelectedScenario, 1);
    ASSERT_TRUE(host->frames_until([] { return SelectedScenarioOld == 1 && ScenarioKepNyitottsag >= 100; }, 400));
    player->frames(5);
    EXPECT_STREQ(Kepek[62].file_name, "..\\scenario\\pic\\attack.bmp");
    const std::vector<uint8_t> attack = read_frame();
    save_screenshot(attack, "_attack");
    EXPECT_GT(gl_share(attack, 45, 85, 405, 120, reddish), 0.6) << "the scenario's own picture";
    const auto skin = [](int r, int g, int b) { return std::abs(r - 0xd8) < 40 && std::abs(g - 0xb0) < 40 && std::abs(b - 0x8c) < 40; };
    EXPECT_GT(gl_share(attack, 44, 342, 104, 402, skin), 0.1) << "the race head of race 1";

    // The best times: the table of the defaults in place of the description and the head.
    const ScenarioDescription& d = *ScenarioList[1];
    EXPECT_EQ(d.highscore_time[0], 40 * 50);
    EXPECT_STREQ(d.highscore_name[0], "Adm. Voss");
    EXPECT_EQ(d.highscore_time[3], 0);
    player->click(zone_point(39));
    ASSERT_TRUE(ScenarioHighScoreMode);
    player->frames(5);
    const std::vector<uint8_t> best = read_frame();
    save_screenshot(best, "_best_times");
    EXPECT_LT(gl_share(best, 44, 342, 104, 402, skin), 0.01) << "no race head over the table";
    // The names of the first entries in the selection colour, where the description had no text.
    const auto text = [](int r, int g, int b) { return r + g + b > 300; };
    EXPECT_GT(gl_share(best, 67, 371, 200, 410, text), 0.02) << "the table's rows";
    // The heading's letters where the description's first line stood.
    EXPECT_GT(gl_share(best, 45, 346, 400, 360, text), 0.05) << "the table's heading";

    // The start button: the game opens on the galaxy map of the scenario's own world.
    player->click(zone_point(21));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 1200)) << AktKep;
    EXPECT_STREQ(ScenarioLoadReport, "");
    ASSERT_EQ(HanyBolygo, 14) << "the planets of the file, none of a new game's";
    EXPECT_STREQ(Bolygok[2].pNev, "Kethis Gate");
    EXPECT_EQ(Bolygok[1].pTulaj, EN);
    EXPECT_EQ(Bolygok[2].pTulaj, 4) << "the Iberons' (an empire takes its race's number)";
    EXPECT_STREQ(scenario_registry_name, "attack");
    player->frames(30);
    // The home world is in view (the map starts on it), drawn with its name under it.
    const point_t home = on_map(Bolygok[1].px, Bolygok[1].py);
    ASSERT_TRUE(home.found()) << "the player's home in view";
    const std::vector<uint8_t> map = read_frame();
    save_screenshot(map, "_attack_map");
    EXPECT_GT(gl_share(map, home.x - 30, home.y - 10, home.x + 30, home.y + 30, text), 0.01)
        << "the home world and its label";
    // The empire holds its planets from the start: no notice that it lost its last one.
    EXPECT_EQ(BirodalomHanyBolygo[EN], 2);
    const auto notice = [](int r, int g, int b) { return r > 150 && g > 150 && b < 100; };
    EXPECT_LT(gl_share(map, 10, 28, 600, 62, notice), 0.002) << "no fall notice";
    // Game time runs.
    const int before = Ido;
    player->frames(60);
    EXPECT_GT(Ido, before) << "game time runs";

    // The scenario's goal runs: with Kethis Gate taken the next day wins the game; the messages screen says so, and
    // once it is left the main menu comes back.
    ASSERT_TRUE(st_Story(362, 0)) << "the goal begun";
    EXPECT_EQ(st_bSearch(3621, 1), 2);
    // The messages screen keeps a picture of the window as it opens: every draw goes through from here.
    here.lean.reset();
    BolygoElfoglal(2, EN);
    ASSERT_TRUE(host->frames_until([] { return !st_Story(362, 0); }, 3000)) << "won within a day";
    EXPECT_TRUE(HistoryVodor.isElem(362));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && KiirtaMar; }, 3000))
        << AktKep;
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3629) << "Kethis Gate is ours";
    player->key(SDLK_F2);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 1200)) << AktKep;
}

// The multiplayer lobby as host: from the main menu's multiplayer ring, the name taken as it stands, the host ring
// connects to our relay on the loopback address and the lobby builds up over the menu's scene with its panels,
// seats and chat; a chat line typed into it appears in the chat area.
TEST_F(GamePlay, TheHostEntersTheLobbyThroughTheRelayAndChats) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_TRUE(testsupport::program_uses_relay(relay.port())) << "qtv-relay did not start";
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    // The relay link is made between frames, and the host ring finds it up.
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(*player));
    ASSERT_TRUE(host_enters_lobby(*player));
    player->frames(5);
    EXPECT_STREQ(PlayerNev[1], "Kate");

    // A chat line typed into the open entry and sent with Enter.
    for (const char c : std::string("hello all")) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = c;
        QTV_MainCallBack(&e);
        player->frames(1);
    }
    player->key(SDLK_RETURN);
    player->frames(10);
    ASSERT_GE(StartHanyChatSzoveg, 1);
    EXPECT_STREQ(StartChatSzovegek[StartHanyChatSzoveg], "Kate: hello all");

    // The panels' blue tint over the scene: the chat box, the planet-count and speed buttons, the description.
    const std::vector<uint8_t> lobby = frame_with_panels(*player, {{190, 20, 475, 330, 0.5, "the chat box"},
                                                                   {122, 64, 188, 77, 0.5, "a planet-count button"},
                                                                   {477, 64, 550, 88, 0.5, "a speed-rule button"},
                                                                   {190, 372, 475, 455, 0.5, "the description box"}});
    save_screenshot(lobby, "_lobby");
    // The host's seat picture (the default picture) and its race heads on the other side.
    const auto picture = [](int r, int g, int b) { return r + g + b > 150; };
    EXPECT_GT(gl_share(lobby, 27, 30, 87, 90, picture), 0.1) << "seat 1's picture";
    EXPECT_GT(gl_share(lobby, 562, 30, 622, 90, picture), 0.1) << "seat 5's head";
    // Text in the chat's first row, where the typed line stands.
    const auto own_line = [](int r, int g, int b) { return r > 150 && r > g + 60 && r > b + 60; };
    EXPECT_GT(gl_share(lobby, 200, 32, 300, 40, own_line), 0.02) << "the own chat line, in its colour";

    // An option pressed takes effect; Back fades the lobby out and returns to the main menu, out of multiplayer.
    player->click(zone_point(7));
    EXPECT_EQ(HanyBolygo, 80);
    player->click(zone_point(37));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 400)) << AktKep;
    EXPECT_FALSE(MultiPlayerMode);
    EXPECT_FALSE(StartElindult);
    EXPECT_FLOAT_EQ(MainKilepesValtozo, 1.0f);
}

// The chat screen, entered from the main menu's chat-address entry as the menu confirms it: it builds up over the
// menu's scene with its panels, a host's address typed into the join field and asked for information brings "info"
// to that host (a bare relay peer of the test), whose answer is printed in the message area; a typed message line
// is shown and taken by Enter; Back returns to the main menu.
TEST_F(GamePlay, TheChatScreenAsksAHostForItsPlayersAndShowsTheAnswer) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_TRUE(testsupport::program_uses_relay(relay.port())) << "qtv-relay did not start";
    testsupport::RelayPeer other_host(relay.port());
    ASSERT_NE(other_host.id(), 0);
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(*player));
    const std::string me = std::to_string(qtvserver::instance->myid);
    player->frames(5);
    const auto type = [&](const std::string& text) {
        for (const char c : text) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = c;
            QTV_MainCallBack(&e);
            player->frames(1);
        }
    };

    // The chat-address entry opened; the address typed and confirmed with Enter.
    testsupport::open_chat_address_entry();
    type("chat.example");
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_CHAT && !Atlepes; }, 400)) << AktKep;
    EXPECT_TRUE(IrcEntered);
    ASSERT_TRUE(host->frames_until([] { return IrcMainAtlatszosaga == 0; }, 400)) << IrcMainAtlatszosaga;
    player->frames(3);

    // The other host's address into the join field, then Information.
    player->click(zone_point(5));
    ASSERT_EQ(IOAzonosito, IRC_IO_FIRST + IRC_FIELD_JOIN);
    type("client_" + std::to_string(other_host.id()));
    player->key(SDLK_RETURN);
    EXPECT_EQ(IOAzonosito, IRC_IO_FIRST + IRC_FIELD_MESSAGE) << "Enter gives the message line the entry back";
    player->click(zone_point(19));
    player->frames(5);
    std::string m;
    ASSERT_TRUE(other_host.receive_starting("fc:" + me + ",fp:5202,tp:5202|", m)) << "no info request";
    EXPECT_EQ(StringEncoder::base64_decode(m.substr(m.find('|') + 1)), std::string("info\0", 5));
    ASSERT_TRUE(other_host.send("cmd:send,fp:5202,tc:" + me + ",tp:5202|" +
                                StringEncoder::base64_encode(std::string("inforpl\0\x03\0\0\0\x02\0\0\0", 16), false)));
    // The relay client's messages are parsed by its screen update on the main thread between frames, as the
    // program's frame loop runs it; the host here draws the legacy frames only, so the test runs that update.
    ASSERT_TRUE(player->until_within(
        [] {
            qtvserver_update();
            return IrcHanyChatSzoveg >= 1;
        },
        other_side_limit))
        << "no answer shown";
    EXPECT_EQ(IrcChatSzovegek[1], "client_" + std::to_string(other_host.id()) + ": 2 human and 3 computer players");

    // A message line typed: on the screen while typed, taken by Enter.
    type("hello there");
    player->frames(3);
    // The panels, and the buttons and lists inside their edges.
    std::vector<panel_at_t> panels = {{190, 60, 475, 320, 0.5, "the message panel"},
                                      {188, 372, 476, 376, 0.5, "the input panel"}};
    const struct {
        int x, y, w, h;
        const char* what;
    } buttons[] = {
        {485, 278, 73, 27, "the information button"}, {485, 323, 73, 27, "the back button"},
        {105, 278, 73, 27, "the join button"},        {105, 323, 73, 27, "the host button"},
        {77, 95, 100, 157, "the game list"},          {485, 95, 85, 157, "the player list"},
    };
    for (const auto& b : buttons) panels.push_back({b.x + 2, b.y + 2, b.x + b.w - 3, b.y + b.h - 3, 0.4, b.what});
    const std::vector<uint8_t> chat = frame_with_panels(*player, panels);
    save_screenshot(chat, "_chat");
    const auto text = [](int r, int g, int b) { return r + g + b > 400; };
    EXPECT_GT(gl_share(chat, 199, 28, 440, 35, text), 0.03) << "the answer's line";
    EXPECT_GT(gl_share(chat, 200, 338, 266, 345, text), 0.05) << "the typed message line";
    player->key(SDLK_RETURN);
    EXPECT_STREQ(IOStringIrc, "");

    // Back: the main menu, in its multiplayer submenu, out of the chat.
    player->click(zone_point(1));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 400)) << AktKep;
    EXPECT_FALSE(IrcEntered);
    EXPECT_TRUE(Mode_MultiPlayerSelected);
    EXPECT_FLOAT_EQ(IrcKilepesValtozo, 1.0f);
}


// --- Two programs in one game ------------------------------------------------------------------------------------

using GamePlayTwoPrograms = testsupport::two_programs_here_test_t;

// What a side reports once it shows the galaxy map: the game's seed and the make-up of the world it built from it.
std::string game_line(const char* side) {
    char line[200];
    std::snprintf(line, sizeof line, "result %s seed=%d planets=%d en=%d humans=%d first=%.1f,%.1f", side,
                  int(RandomSeedNumber), int(HanyBolygo), int(EN), Start_HumanCount(), double(Bolygok[1].px),
                  double(Bolygok[1].py));
    return line;
}

// The galaxy map as the side's last frame drew it: its top bar and the selection's short info panel.
void expect_galaxy_map(const char* side) {
    const std::vector<uint8_t> map = read_frame();
    save_screenshot(map, std::string("_") + side + "_map");
    EXPECT_GE(gl_share(map, 80, 2, 590, 16, [](int r, int g, int b) { return b > r + 20 && g > r; }), 0.8)
        << side << ": the top bar";
    // The home planet's picture and the text lines cover part of the panel.
    EXPECT_GE(gl_share(map, 20, 435, 150, 465,
                       [](int r, int g, int b) { return r < 30 && g >= 15 && b > g + 10 && b < 140; }),
              0.6)
        << side << ": the short info panel";
}

// The host's side: through the main menu into the lobby; the client's seat and chat line arrive; Start.
void host_side(player_t& player, const testsupport::side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    link.tell_other(std::to_string(qtvserver::instance->myid));
    ASSERT_TRUE(host_enters_lobby(player));
    const auto client_seat = [] {
        for (int s = 1; s <= LOBBY_SEATS; ++s)
            if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0) return s;
        return 0;
    };
    // The seat is taken on the client's arrival; its name follows.
    ASSERT_TRUE(player.until_within(
        [&] { return client_seat() != 0 && std::strcmp(PlayerNev[client_seat()], "Lena") == 0; },
        other_side_limit))
        << "the client's seat never showed with its name";
    EXPECT_EQ(Start_HumanCount(), 2);
    ASSERT_TRUE(
        player.until_within([] { return testsupport::lobby_chat_has("Lena: hello Kate"); }, other_side_limit))
        << "the client's chat line";
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client_seat()] != 0; }, other_side_limit))
        << "the client's Ready";
    player.frames(3);
    save_screenshot(read_frame(), "_host_lobby");
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the host's game did not start"));
    player.frames(10);
    expect_galaxy_map("host");
    link.report(game_line("host"));
}

// The client's side: the chat screen finds the host by its address (its player counts shown), joins it, chats and
// presses Ready; the game starts on the host's Start.
void client_side(player_t& player, const testsupport::side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string host_id = link.from_other();
    ASSERT_FALSE(host_id.empty()) << "no relay id from the host";
    ASSERT_TRUE(client_enters_lobby(player, host_id));
    EXPECT_STREQ(PlayerNev[1], "Kate");
    player.type("hello Kate");
    player.key(SDLK_RETURN);
    // Ready.
    player.click(zone_point(38));
    EXPECT_TRUE(YouAreReadyToJoin);
    ASSERT_TRUE(testsupport::until_galaxy_map(player, "the client's game did not start"));
    player.frames(10);
    expect_galaxy_map("client");
    link.report(game_line("client"));
}

// Two programs, each in a process of its own with its own home and game folder, find each other through the relay
// on the loopback address: one hosts from the main menu, the other finds it from the chat screen and joins; the
// client's seat and chat line show on the host, the host presses Start, and both show the galaxy map of one game.
TEST_F(GamePlayTwoPrograms, TheyMeetInTheLobbyChatAndStartOneGame) {
    if (!start(host_side, client_side)) return;
    const std::string host_line = this->host_line();
    const std::string client_line = this->client_line();
    release();
    ASSERT_EQ(host_line.rfind("result host ", 0), 0u) << "host: " << host_line;
    ASSERT_EQ(client_line.rfind("result client ", 0), 0u) << "client: " << client_line;
    expect_clean_ends();
    // One game: the seed the host drew and the world each side built from it, the sides on seats of their own.
    const auto field = testsupport::report_field;
    EXPECT_NE(field(host_line, "seed"), "0");
    for (const char* key : {"seed", "planets", "humans", "first"}) {
        EXPECT_FALSE(field(host_line, key).empty()) << key << "\n" << host_line;
        EXPECT_EQ(field(host_line, key), field(client_line, key)) << key << "\n" << host_line << "\n" << client_line;
    }
    EXPECT_EQ(field(host_line, "humans"), "2");
    EXPECT_NE(field(host_line, "en"), field(client_line, "en"));
}


// --- A game that ended -------------------------------------------------------------------------------------------

// The host's side: Kate hosts a game; once the other player has it in his list she leaves its lobby by Back, before
// anybody joined, and stays on the relay at the main menu.
void host_side_ending(player_t& player, const testsupport::side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(host_enters_lobby(player));
    ASSERT_EQ(link.from_other(), "listed") << "the other player never had the game in his list";
    player.click(zone_point(37));
    ASSERT_TRUE(player.until_within([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && !MultiPlayerMode; },
                                    other_side_limit))
        << "the host did not leave her lobby: screen " << AktKep;
    link.tell_other("left");
    link.report("left");
}

// The other player's side: Lena opens Join and finds Kate's game in the list; after Kate has left it she clicks it,
// as one clicks a list a few seconds old. She is not left in a lobby nobody serves: she is back at the main menu
// with its notice, which reads that the game has ended. Its OK closes the notice, and Join, opened again, no longer
// lists the game.
void client_side_too_late(player_t& player, const testsupport::side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400));
    ASSERT_TRUE(testsupport::open_join_list(player));
    testsupport::port_screens_t& port = *testsupport::port_screens_t::current();
    ASSERT_TRUE(testsupport::find_game_in_list(player, "Kate").at.found())
        << "Kate's game is not in Join's list: " << ::testing::PrintToString(port.game_names());
    save_screenshot(read_frame(), "_join_list");
    link.tell_other("listed");
    ASSERT_EQ(link.from_other(), "left") << "the host never left";
    // The list as it was shown: it asks the relay again only every half minute.
    const testsupport::port_screens_t::entry_t entry = port.game_entry("Kate");
    ASSERT_TRUE(entry.at.found() && port.game_list_shown())
        << "the list was asked again before the click: " << ::testing::PrintToString(port.game_names());
    player.click(entry.at);
    ASSERT_TRUE(player.until_within([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && YouAreDisconnectedVolt; },
                                    other_side_limit))
        << "the player was not told: screen " << AktKep << ", lobby seats seen " << StartFirstDataArrived;
    EXPECT_FALSE(MultiPlayerMode);
    player.frames(5);
    const std::vector<uint8_t> notice = read_frame();
    save_screenshot(notice, "_game_ended");
    // The notice's title and its reason, written on its panel.
    const auto text = [](int r, int g, int b) { return r + g + b > 300; };
    EXPECT_GT(gl_share(notice, 150, 194, 490, 208, text), 0.02) << "the reason's line";
    EXPECT_GT(gl_share(notice, 280, 222, 360, 246, text), 0.02) << "the OK";
    link.report("told " + std::to_string(YouAreDisconnectedReason) + " " +
                std::string(GetString(18, 4, YouAreDisconnectedReason)));
    // The first click on the OK closes the notice, though the list the game was joined from may still be fading out.
    player.click({320, 235});
    ASSERT_TRUE(player.until([] { return !YouAreDisconnectedVolt; }, 20)) << "the notice's OK";
    // Back in the multiplayer menu: Join again.
    ASSERT_TRUE(testsupport::open_join_list(player));
    save_screenshot(read_frame(), "_join_list_again");
    link.report("listed " + ::testing::PrintToString(port.game_names()));
}

// Two programs through the relay: a game is listed, its host leaves it, and the other player clicks it in the list he
// opened before. He is told within seconds that the game has ended instead of waiting in a lobby nobody serves, and
// the list no longer shows it.
TEST_F(GamePlayTwoPrograms, AGameThatEndedIsNotJoinedThePlayerIsToldSo) {
    if (!start(host_side_ending, client_side_too_late)) return;
    const std::string host_line = this->host_line();
    const std::string told = client_line();
    const std::string listed = client_line();
    release();
    EXPECT_EQ(host_line, "left");
    EXPECT_EQ(told, "told " + std::to_string(MULTI_REASON_GAME_ENDED) + " This game has ended.");
    EXPECT_EQ(listed, "listed { \"No game is open right now.\" }");
    expect_clean_ends();
}


// --- The waiting overlay ----------------------------------------------------------------------------------------

// The host's side of the wait: the game started as above; the client stops answering, so the host's turn waits for
// its data and the waiting overlay opens over the galaxy map with the client's box; once the kick is offered, the
// host kicks him, the overlay closes and the game goes on with the client's empire played by the computer. The
// client tells the last turn it gave data for: on a loaded machine that data may still be on its way when the host
// first waits, and an overlay opened then closes again by itself, so the wait watched is the one for a later turn.
void host_side_waiting(player_t& player, const testsupport::side_link_t& link) {
    host_side(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    int client = 0;
    for (int e = 1; e <= ProgramPlayers && e <= 8; ++e)
        if (e != EN && PlayerKi[e] == 1) client = e;
    ASSERT_NE(client, 0);
    const std::string last_data = link.from_other();
    ASSERT_FALSE(last_data.empty()) << "the client did not tell its last turn";
    const int last_turn = std::atoi(last_data.c_str());
    ASSERT_TRUE(player.until_within([last_turn] { return DrawOverMode == 1 && Multi_ido > last_turn; },
                                    other_side_limit))
        << "no waiting overlay for a turn the client gave no data for: turn " << Multi_ido << ", its last "
        << last_turn;
    EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP);
    const int stuck = Multi_ido;
    ASSERT_TRUE(player.until_within([] { return DrawOver_ButtonsShown(kxclock::ticks()); }, other_side_limit))
        << "no buttons";
    player.move({100, 300});
    player.frames(3);
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_host_waiting");
    // The panels darken and tint what lies under them: the overlay, its exit bar, the client's box (the first, at
    // 50, 60) and his kick box under it; no second box.
    const auto under_panel = [](int r, int g, int b) { return r < 90 && g < 110 && b < 140; };
    EXPECT_GT(gl_share(frame, 45, 55, 595, 315, under_panel), 0.6) << "the overlay";
    EXPECT_GT(gl_share(frame, 45, 335, 595, 355, under_panel), 0.6) << "the exit bar";
    const auto text = [](int r, int g, int b) { return r + g + b > 300; };
    EXPECT_GT(gl_share(frame, 52, 66, 168, 126, text), 0.02) << "the client's box: its label and names";
    // The kick's text in the plain colour, dimmer than the names.
    const auto plain_text = [](int r, int g, int b) { return r + g + b > 200; };
    EXPECT_GT(gl_share(frame, 52, 144, 168, 166, plain_text), 0.01) << "the kick button's text";
    EXPECT_LT(gl_share(frame, 192, 144, 308, 166, plain_text), 0.002) << "no second kick";
    EXPECT_LT(gl_share(frame, 192, 66, 308, 126, text), 0.005) << "no second box";
    EXPECT_GT(gl_share(frame, 200, 336, 440, 354, text), 0.02) << "the exit button's text";
    EXPECT_EQ(DrawOverMode, 1);

    player.click({110, 155});
    EXPECT_EQ(DrawOverMode, 0) << "the kick closes the overlay";
    ASSERT_TRUE(
        player.until_within([&] { return Multi_ido > stuck + 2 && PlayerKi[client] == 2; }, other_side_limit))
        << "the game did not go on without the client: turn " << Multi_ido << " of " << stuck;
    EXPECT_EQ(DrawOverMode, 0);
    link.tell_other("go");
    link.report("kicked empire=" + std::to_string(client));
}

// The client's side of the wait: the game started, it stops answering (no frame runs, its relay link stays up) until
// the host has kicked it; then it reads the host's disconnect and goes to the main menu with the kick's reason.
void client_side_stalled(player_t& player, const testsupport::side_link_t& link) {
    client_side(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    // The own data handed over last, at turn last_ok, is that of the turn four later; no frame runs from here on.
    link.tell_other(std::to_string(last_ok + 4));
    ASSERT_EQ(link.from_other(), "go") << "the host never kicked";
    ASSERT_TRUE(
        player.until_within([] { return AktKep == SCREEN_MAIN_MENU && !GameStarted; }, other_side_limit))
        << "the kicked client stayed in the game: screen " << AktKep;
    EXPECT_EQ(YouAreDisconnected, 1);
    link.report("reason=" + std::to_string(YouAreDisconnectedReason));
}

// Two programs in one game through the relay; the client stops answering. The host shows the waiting overlay with
// the client's box and, after four seconds, the kick; the kick removes the client, who is told why.
TEST_F(GamePlayTwoPrograms, TheHostWaitsForAStalledClientAndKicksHim) {
    if (!start(host_side_waiting, client_side_stalled)) return;
    const std::string host_game = this->host_line();
    const std::string client_game = this->client_line();
    const std::string host_line = this->host_line();
    const std::string client_line = this->client_line();
    release();
    ASSERT_EQ(host_game.rfind("result host ", 0), 0u) << "host: " << host_game;
    ASSERT_EQ(client_game.rfind("result client ", 0), 0u) << "client: " << client_game;
    EXPECT_EQ(host_line.rfind("kicked empire=", 0), 0u) << "host: " << host_line;
    EXPECT_EQ(client_line, "reason=" + std::to_string(MULTI_REASON_KICKED_BY_HOST));
    expect_clean_ends();
}


// --- The host leaving ---------------------------------------------------------------------------------------------

// The host's side: the game started, a few turns played, the host leaves the game for the main menu (as the
// overlay's exit does) and stays on the relay.
void host_plays_and_leaves(player_t& player, const testsupport::side_link_t& link) {
    host_side(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int start = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= start + 3; }, other_side_limit))
        << "the game did not run";
    ASSERT_TRUE(testsupport::leave_for_main_menu(player));
}

void host_side_leaving(player_t& player, const testsupport::side_link_t& link) {
    host_plays_and_leaves(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    link.report("left");
}

// The client's side: left alone when the host goes, it hosts itself, the host's empire goes to the computer and
// the game goes on.
void client_side_left_alone(player_t& player, const testsupport::side_link_t& link) {
    client_side(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    // The host may be gone before this side gets here, so the host's empire is found as the other human's: after
    // the change no empire but this one is human.
    ASSERT_TRUE(player.until_within([] { return SuperVisor; }, other_side_limit))
        << "the client never took over";
    EXPECT_EQ(ServerBirodalom, EN);
    for (int e = 1; e <= ProgramPlayers; ++e)
        EXPECT_TRUE(e == EN || PlayerKi[e] != 1) << "empire " << e << " is still human";
    EXPECT_EQ(std::string(Szovegek[7]), "Kate (server) left the game, now you are the only one in.");
    const int turn = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= turn + 5; }, other_side_limit))
        << "the game did not go on: turn " << Multi_ido << " of " << turn;
    EXPECT_TRUE(GameStarted);
    EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP);
    link.report("alone");
}

// Two programs in one game through the relay; the host leaves mid-game. The client, the last player, hosts itself
// and plays on.
TEST_F(GamePlayTwoPrograms, WhenTheHostLeavesTheLastPlayerHostsHimselfAndPlaysOn) {
    if (!start(host_side_leaving, client_side_left_alone)) return;
    const std::string host_game = this->host_line();
    const std::string client_game = this->client_line();
    const std::string host_line = this->host_line();
    const std::string client_line = this->client_line();
    release();
    ASSERT_EQ(host_game.rfind("result host ", 0), 0u) << "host: " << host_game;
    ASSERT_EQ(client_game.rfind("result client ", 0), 0u) << "client: " << client_game;
    EXPECT_EQ(host_line, "left");
    EXPECT_EQ(client_line, "alone");
    expect_clean_ends();
}


// --- Back in after a host change ----------------------------------------------------------------------------------

// The host's side: the game started, a few turns played, the host leaves for the main menu. Then he looks for the
// game as a player does: Multiplayer, his name and Enter, Join; the online game list opens, and he presses its
// refresh button until the game is there under the new host's name (not under his own: he left it). He clicks it:
// the lobby of the running game seats him by the key his program kept for his seat, Ready, and he is back in his own
// empire on the galaxy map of the same game, nobody asked.
void host_side_coming_back(player_t& player, const testsupport::side_link_t& link) {
    host_plays_and_leaves(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::open_join_list(player));
    const testsupport::port_screens_t::entry_t entry = testsupport::find_game_in_list(player, "Lena");
    testsupport::port_screens_t& port = *testsupport::port_screens_t::current();
    ASSERT_TRUE(entry.at.found()) << "the game is not in Join's list under Lena's name: "
                                  << ::testing::PrintToString(port.game_names());
    const std::vector<std::string> names = port.game_names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Kate"), 0) << "the game he left is not listed as his";
    const std::vector<uint8_t> list = read_frame();
    save_screenshot(list, "_join_list");
    // The name is written on its entry: dark strokes on the entry's grey ground (four letters in the name's column,
    // the upper line of a row that is his game's); under it, in green, the row says the game is his.
    EXPECT_GT(gl_share(list, entry.x0, entry.y0, entry.x1, entry.y1,
                       [](int r, int g, int b) { return std::max({r, g, b}) < 60; }),
              0.005)
        << "Lena on her entry";
    EXPECT_EQ(entry.mark, "Your game: you can take your empire back");
    EXPECT_GT(gl_share(list, entry.mark_x0, entry.mark_y0, entry.mark_x1, entry.mark_y1,
                       [](int r, int g, int b) { return g > r + 40 && g > b + 40; }),
              0.01)
        << "the green line of his own game";
    EXPECT_GT(gl_share(list, entry.x0, entry.y0, entry.x1, entry.y1,
                       [](int r, int g, int b) { return std::min({r, g, b}) > 80 && std::max({r, g, b}) < 150; }),
              0.3)
        << "the entry's ground";
    link.report("listed");
    player.click(entry.at);
    ASSERT_TRUE(player.until_within(
        [] {
            return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0 &&
                   MainMainAtlatszosaga == 0;
        },
        other_side_limit))
        << "no lobby of the running game: screen " << AktKep;
    ASSERT_TRUE(player.until_within([] { return MainKorokTavolsag == 6; }, other_side_limit))
        << "the menu's rings stay in the lobby: at " << MainKorokTavolsag << ", bound for " << MainKorokTavolsagCel;
    EXPECT_TRUE(StartRejoinMode) << "the lobby shows a game that runs";
    EXPECT_FALSE(SuperVisor);
    player.frames(3);
    save_screenshot(read_frame(), "_rejoin_lobby");
    // Ready.
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the running game was not entered"));
    const int entered = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= entered + 5; }, other_side_limit))
        << "the game did not go on: turn " << Multi_ido << " of " << entered;
    EXPECT_EQ(PlayerKi[EN], 1);
    EXPECT_NE(ServerBirodalom, EN) << "a client of the new host";
    player.frames(10);
    expect_galaxy_map("rejoined");
    link.report(game_line("rejoined"));
}

// The client's side: left alone when the host goes, it hosts itself; the player who left comes back by his key,
// without a question to the new host: two human players again, and the game goes on.
void client_side_letting_him_back(player_t& player, const testsupport::side_link_t& link) {
    client_side_left_alone(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    // He comes back by his seat's key: nobody is asked, and the game waits only while he is fed in.
    bool asked = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            asked |= DrawOverMode == 2 && Multi_JoinQuestionOpen();
            return Start_HumanCount() == 2 && MultiPlayerJoinIdo == -1;
        },
        other_side_limit))
        << "the player was not let back in";
    EXPECT_FALSE(asked) << "the new host was asked about a player who holds his key";
    const int turn = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= turn + 5; }, other_side_limit))
        << "the game did not go on: turn " << Multi_ido << " of " << turn;
    EXPECT_EQ(ServerBirodalom, EN);
    link.report(game_line("newhost"));
}

// Two programs in one game through the relay; the host leaves mid-game and the client hosts itself. The relay lists
// the game again under the new host's name: the player who left finds it in Join and comes back into it.
TEST_F(GamePlayTwoPrograms, ThePlayerWhoLeftFindsTheGameInJoinUnderTheNewHostsNameAndComesBack) {
    if (!start(host_side_coming_back, client_side_letting_him_back)) return;
    const std::string host_game = host_line();
    const std::string client_game = client_line();
    const std::string listed = host_line();
    const std::string alone = client_line();
    const std::string rejoined = host_line();
    const std::string new_host = client_line();
    release();
    ASSERT_EQ(host_game.rfind("result host ", 0), 0u) << "host: " << host_game;
    ASSERT_EQ(client_game.rfind("result client ", 0), 0u) << "client: " << client_game;
    EXPECT_EQ(alone, "alone");
    EXPECT_EQ(listed, "listed");
    ASSERT_EQ(rejoined.rfind("result rejoined ", 0), 0u) << "host: " << rejoined;
    ASSERT_EQ(new_host.rfind("result newhost ", 0), 0u) << "client: " << new_host;
    expect_clean_ends();
    const auto field = testsupport::report_field;
    // One game: the world the player who left came back into is the new host's, two humans in it again.
    for (const char* key : {"planets", "humans", "first"})
        EXPECT_EQ(field(rejoined, key), field(new_host, key)) << key << "\n" << rejoined << "\n" << new_host;
    EXPECT_EQ(field(new_host, "humans"), "2");
    EXPECT_NE(field(rejoined, "en"), field(new_host, "en"));
    EXPECT_EQ(field(rejoined, "en"), field(host_game, "en")) << "he is back in his own empire";
}

} // namespace
} // namespace game_play_gl_test
