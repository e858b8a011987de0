// The main menu come back to, played in process on the generated set with input as platform events offered through
// the application's dispatch to the program's screens (the game screen hands its share on to the legacy game, the
// online game list keeps its own while it is shown), as a user's input goes. After each way back to the top menu
// (the single-player menu's back ring, the credits left with Escape, a scenario lost at its end, a game left through
// the options screen's quit) the first press on a top-ring label opens what it names, at once or after the menu has
// stood 13 s: the load ring the saved games' screen, whose back button brings the menu again, where the
// single-player ring's first press opens its menu. On our relay, after Join's list was left by its Back the
// multiplayer menu's back ring takes the first press, and after a game clicked in that list turned out to have
// ended, the notice's OK does; both come while the list still fades out.
#include "sources_base/menus/mainscr.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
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
#include "sources_new/main.h"
#include "sources_new/mmscreen.h"
#include "kxlib/Game/entity_text.h"
#include "sources_new/qtv_lockstep.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace main_menu_return_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

// The top speed's icon in the top bar.
constexpr point_t top_speed{61, 10};
// The notice's OK.
constexpr point_t notice_ok{320, 235};
// The program's frame on a display of 60 frames a second.
constexpr auto program_frame = std::chrono::microseconds(1000000 / 60);

// Where the menu shows a ring's label now (the frame last drawn).
point_t label_of(int ring) {
    const PONTTYPE c = MainGetMeshCenter(&MainKorok[ring].szoveg);
    return {int(c.x), int(c.y)};
}

bool top_menu_at_rest() {
    return AktKep == SCREEN_MAIN_MENU && !Atlepes && Mode_Main && MainKorokTavolsag == 1 && MaxMainKorok == 6;
}

bool submenu_at_rest() { return MainKorokTavolsag == 1 && MaxMainKorok == 3; }

// What the test holds beside the program: the relay the Join list asks, and a relay client that hosted a game there.
struct world_t {
    testsupport::LegacyHost& host;
    testsupport::port_screens_t& port;
    testsupport::RelayProcess* relay = nullptr; // for Join's list
    std::optional<testsupport::RelayPeer> other_host;
    testsupport::program_here_t* here = nullptr; // whose lean frames a screen that keeps the window's picture stops
};

// Back from the single-player menu by its back ring.
void by_the_back_ring(player_t& player, world_t&) {
    ASSERT_TRUE(testsupport::open_single_player_ring(player));
    ASSERT_TRUE(player.until([] { return Mode_SinglePlayerSelected && submenu_at_rest(); }, 400));
    player.click(label_of(2));
}

// The credits ring, its video asked for, and Escape.
void from_the_credits(player_t& player, world_t&) {
    const testsupport::LogCapture log;
    player.click(label_of(0));
    ASSERT_EQ(log.count("video " + qtv_video_path("misc/credits.bik")), 1) << "the credits asked for";
    player.key(SDLK_ESCAPE);
}

// "Quick Strike" from the scenario menu, left to itself at the top speed until its time is out and it is lost; the
// messages screen that says why is read and left.
void after_a_scenarios_end(player_t& player, world_t& world) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(player, world.host, "quick"), "");
    const int32_t start = scenario_kezdesi_ido;
    // The messages screen keeps a picture of the window as it opens: every draw goes through until the menu.
    if (world.here) world.here->lean.reset();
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
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && KiirtaMar; }, 3000))
        << "why it is lost, on the messages screen; screen " << AktKep;
    player.key(SDLK_F2);
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) << AktKep;
    if (world.here) world.here->lean = std::make_unique<testsupport::lean_frames_t>(world.here->host);
}

// A scenario started and left by Escape, the options screen's quit and its question's yes.
void from_a_game_left(player_t& player, world_t& world) {
    ASSERT_EQ(testsupport::start_scenario_from_menu(player, world.host, "quick"), "");
    player.frames(5);
    player.key(SDLK_ESCAPE);
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    ASSERT_TRUE(testsupport::click_zone_until(player, 3, [] { return OptionsAreYouSureToQuitMode; }));
    player.click(zone_point(2));
}

// Join's list (no game open on the relay) shown over the multiplayer menu and left by its Back: the list fades out
// over the menu, the player's hand already on its way to the menu's back ring.
void from_the_join_list(player_t& player, world_t& world) {
    ASSERT_TRUE(testsupport::open_join_list(player, "Lena"));
    ASSERT_EQ(world.port.game_names(), std::vector<std::string>{"No game is open right now."});
    player.click(world.port.control("button_back"));
    ASSERT_TRUE(world.port.game_list().isLeaving()) << "the list fades out";
}

// Kate's game, hosted by a relay client of her own, found in Join's list; she leaves it before the player clicks it
// in the list he opened, and refuses the connection as her program does when nothing listens any more. The player
// is back at the main menu reading that the game has ended as soon as the refusal has come back, a few frames after
// his click: the list he joined from fades out for 250 ms.
void from_a_game_that_ended(player_t& player, world_t& world) {
    testsupport::RelayPeer& kate = world.other_host.emplace(world.relay->port());
    ASSERT_NE(kate.id(), 0);
    ASSERT_TRUE(kate.send("cmd:info,nfr:5,nam:" + StringEncoder::base64_encode("Kate", false) + ",lng:0,plf:0"));
    ASSERT_TRUE(testsupport::open_join_list(player, "Lena"));
    const testsupport::port_screens_t::entry_t entry = testsupport::find_game_in_list(player, "Kate");
    ASSERT_TRUE(entry.at.found()) << ::testing::PrintToString(world.port.game_names());
    ASSERT_TRUE(kate.send("cmd:info,stat:0"));
    const std::function<void()> relay_read = player.between;
    player.between = [&kate, relay_read] {
        relay_read();
        std::string m;
        while (kate.receive(m, 2)) {
            int fc = 0, fp = 0;
            const size_t bar = m.find('|');
            if (bar == std::string::npos || m.compare(bar + 1, std::string::npos, "!connect!") != 0 ||
                std::sscanf(m.c_str(), "fc:%d,fp:%d", &fc, &fp) != 2)
                continue;
            ASSERT_TRUE(kate.send("cmd:disconnect,fc:" + std::to_string(fc) + ",fp:" + std::to_string(fp)));
        }
    };
    player.click(entry.at);
    const bool told = player.until_within(
        [] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && YouAreDisconnectedVolt; }, testsupport::other_side_limit);
    player.between = relay_read;
    ASSERT_TRUE(told) << "the player was not told: screen " << AktKep;
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_GAME_ENDED);
}

// --- The first press after coming back ---------------------------------------------------------------------------

// The load ring's label once it takes the pointer: the saved games' screen shows; its back button brings the menu,
// where the single-player ring's first press opens its menu, and Escape the top menu again.
void the_load_ring(player_t& player, const std::string& after, const std::string& shot) {
    const testsupport::LogCapture log;
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && testsupport::zone_on(7); }, 600));
    save_screenshot(read_frame(), "_menu_after_" + shot);
    player.click(zone_point(7));
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_OPTIONS && !Atlepes && OptionsCsakLoadLehet; }, 100))
        << "the load ring's first press after " << after;
    EXPECT_EQ(log.count("screen shown: 13 (options)"), 1) << after;
    // Faded in, the pointer resting on the slot list's right with its tooltip up.
    ASSERT_TRUE(player.until([] { return OptionsFelfadeles == 100; }, 200));
    player.move({600, 200});
    ASSERT_TRUE(player.until([] { return OldIkonKiir == 30 + 4; }, 40)) << "the slot list's tooltip";
    save_screenshot(read_frame(), "_load_screen_after_" + shot);

    ASSERT_TRUE(testsupport::click_zone_until(player, 3, [] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }));
    ASSERT_TRUE(player.until(top_menu_at_rest, 400));
    player.click(label_of(4));
    ASSERT_TRUE(player.until([] { return Mode_SinglePlayerSelected && submenu_at_rest(); }, 200))
        << "the single-player ring's first press after the load screen";
    player.key(SDLK_ESCAPE);
}

// The single-player ring's label pressed once the top menu has stood still for 13 s: its menu opens; Escape the top
// menu again, and the load ring as above.
void the_single_player_ring_later(player_t& player, const std::string& after, const std::string& shot) {
    ASSERT_TRUE(player.until(top_menu_at_rest, 600));
    player.frames(13000 / testsupport::wait_frame_ms, testsupport::wait_frame_ms);
    save_screenshot(read_frame(), "_menu_13s_after_" + shot);
    player.click(label_of(4));
    ASSERT_TRUE(player.until([] { return Mode_SinglePlayerSelected && submenu_at_rest(); }, 200))
        << "the single-player ring's first press 13 s after " << after;
    player.key(SDLK_ESCAPE);
    ASSERT_TRUE(player.until(top_menu_at_rest, 400));
    the_load_ring(player, after, "13s_" + shot);
}

// In the multiplayer menu the first press on its back ring brings the top menu.
void the_multiplayer_back_ring(player_t& player, const std::string& after, const std::string& shot) {
    ASSERT_TRUE(Mode_MultiPlayerSelected && submenu_at_rest()) << after;
    save_screenshot(read_frame(), "_multiplayer_menu_after_" + shot);
    player.click(label_of(2));
    ASSERT_TRUE(player.until([] { return Mode_Main && !Mode_MultiPlayerSelected; }, 20))
        << "the multiplayer menu's back ring's first press after " << after;
}

// The notice read, its OK's first press closes it; the player stands in the multiplayer menu, whose back ring's
// first press brings the top menu.
void the_notice_ok(player_t& player, const std::string& after, const std::string& shot) {
    save_screenshot(read_frame(), "_notice_after_" + shot);
    player.click(notice_ok);
    ASSERT_TRUE(player.until([] { return !YouAreDisconnectedVolt; }, 20)) << "the notice's OK's first press after "
                                                                          << after;
    ASSERT_TRUE(player.until([] { return Mode_MultiPlayerSelected && submenu_at_rest(); }, 400));
    the_multiplayer_back_ring(player, after, shot);
}

using way_t = void (*)(player_t&, world_t&);
using first_press_t = void (*)(player_t&, const std::string&, const std::string&);
struct way_back_t {
    const char *name, *shot;
    way_t go;
    first_press_t first;
};

void play_the_ways(player_t& player, world_t& world, std::initializer_list<way_back_t> ways) {
    for (const way_back_t& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(player.until(top_menu_at_rest, 600)) << "the top menu at rest";
        way.go(player, world);
        if (::testing::Test::HasFatalFailure()) return;
        way.first(player, way.name, way.shot);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The test's clock, moved by the frames and by the waits of the program's own threads (the test's, the legacy
// game's), each such wait taking its real time too, so that the relay's answers come while the program waits for
// them; other threads (the relay client's) wait in real time without moving it. The real time itself would let a
// frame slowed by a busy machine or a sanitizer outlast the list's fade, and the test's clock alone, moved by every
// wait, moved seconds a frame.
class program_time_t : public kxclock::source_t {
  public:
    explicit program_time_t(testsupport::FakeClock& test_clock) : test_clock_(test_clock) {
        kxclock::set_source(this);
    }
    ~program_time_t() override { kxclock::set_source(&test_clock_); }
    program_time_t(const program_time_t&) = delete;
    program_time_t& operator=(const program_time_t&) = delete;
    uint32_t ticks() override { return test_clock_.ticks(); }
    void delay(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (std::this_thread::get_id() == test_thread_ || qtv_lockstep::on_legacy_thread()) test_clock_.advance(ms);
    }

  private:
    testsupport::FakeClock& test_clock_;
    const std::thread::id test_thread_ = std::this_thread::get_id();
};

// The relay client's thread waits on the test's clock, so it ends before that clock goes (the program would end it
// only after the test).
struct relay_client_ended_first_t {
    ~relay_client_ended_first_t() {
        if (qtvserver::instance) qtvserver::instance->terminate();
    }
};

class MainMenuReturn : public testsupport::program_here_test_t {
  protected:
    // The four ways back to the top menu without the relay, each followed by the first press.
    void after_the_four_ways_back(first_press_t first) {
        testsupport::port_screens_t port(here);
        world_t world{*host, port, nullptr, {}, &here};
        play_the_ways(*player, world,
                      {
                          {"the back ring", "back", by_the_back_ring, first},
                          {"the credits left with Escape", "credits", from_the_credits, first},
                          {"a scenario's end", "scenario_end", after_a_scenarios_end, first},
                          {"a game left", "game_left", from_a_game_left, first},
                      });
    }
};

TEST_F(MainMenuReturn, AfterEachWayBackTheFirstPressActs) {
    after_the_four_ways_back(the_load_ring);
}

TEST_F(MainMenuReturn, AfterEachWayBackTheFirstPressActsWhenTheMenuHasStood) {
    after_the_four_ways_back(the_single_player_ring_later);
}

// On our relay, at the program's 60 frames a second, as the program's frame loop runs them.
TEST_F(MainMenuReturn, AfterJoinsListTheFirstPressActs) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_TRUE(testsupport::program_uses_relay(relay.port())) << "qtv-relay did not start";
    testsupport::port_screens_t port(here);
    const program_time_t program_time(host->clock);
    const relay_client_ended_first_t relay_client_ended_first;
    // The relay client's answers are read between frames.
    auto next_frame = std::chrono::steady_clock::now();
    player->between = [&next_frame] {
        qtvserver_update();
        next_frame = std::max(next_frame + program_frame, std::chrono::steady_clock::now() - program_frame);
        std::this_thread::sleep_until(next_frame);
    };
    world_t world{*host, port, &relay, {}};
    play_the_ways(*player, world,
                  {
                      {"Join's list left by its Back", "join_list", from_the_join_list, the_multiplayer_back_ring},
                      {"a game that ended", "game_ended", from_a_game_that_ended, the_notice_ok},
                  });
    player->between = nullptr;
}

// A relay with no place left (its one place held by a relay client of the test's, in the program's own network, which
// answers every ping): Join's list says so in its message window ("The game server is full: try again later.", not
// that the server could not be reached), the message's OK takes the list away at its first press, and the
// multiplayer menu's back ring takes the next.
TEST_F(MainMenuReturn, AFullRelaySaysSoInJoinsListAndItsOkTakesTheFirstPress) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 1000, 0, 0, 0, {"--clients", "1"});
    ASSERT_TRUE(testsupport::program_uses_relay(relay.port())) << "qtv-relay did not start";
    testsupport::RelayPeer holder(relay.port());
    ASSERT_NE(holder.id(), 0);
    ASSERT_TRUE(holder.send("cmd:query,plf:12,str:"));
    testsupport::port_screens_t port(here);
    const program_time_t program_time(host->clock);
    const relay_client_ended_first_t relay_client_ended_first;
    auto next_frame = std::chrono::steady_clock::now();
    // The holder answers every ping between the program's frames, as a game program does.
    player->between = [&next_frame, &holder] {
        qtvserver_update();
        std::string m;
        while (holder.receive_now(m))
            if (m.rfind("ping:", 0) == 0) holder.send("pong:" + m.substr(5));
        next_frame = std::max(next_frame + program_frame, std::chrono::steady_clock::now() - program_frame);
        std::this_thread::sleep_until(next_frame);
    };
    ASSERT_TRUE(player->until(top_menu_at_rest, 600)) << "the top menu at rest";
    const testsupport::LogCapture log;
    ASSERT_TRUE(testsupport::open_multiplayer_menu(*player, "Lena"));
    ASSERT_TRUE(player->until([] { return Mode_MultiPlayerSelected && MainKorokTavolsag == 1; }, 400));
    player->frames(5);
    mmscreen& list = port.game_list();
    for (int attempt = 0; attempt < 10 && !list.isActive(); ++attempt) {
        player->click(zone_point(4));
        player->until([&] { return list.isActive(); }, 10);
    }
    ASSERT_TRUE(list.isActive()) << "Join opened no game list";
    ASSERT_TRUE(player->until_within(
        [&] { return list.messagewindow && list.messagewindow->opacity == 1 && list.msgtext; },
        testsupport::other_side_limit))
        << "no message in the list: title \"" << (list.titletext ? list.titletext->text : std::string()) << "\"";
    EXPECT_EQ(list.msgtext->text, "The game server is full: try again later.");
    EXPECT_EQ(list.titletext ? list.titletext->text : std::string(), "Error");
    EXPECT_EQ(log.count("NETWORK: the relay link is closed: the relay is full"), 1);
    EXPECT_FALSE(holder.closed()) << "the one who held the place keeps it";
    player->frames(3);
    save_screenshot(read_frame(), "_join_list_relay_full");
    player->click(port.control("msgbutton"));
    ASSERT_TRUE(player->until([&] { return list.isLeaving() || !list.isActive(); }, 20))
        << "the message's OK did not take the list away at its first press";
    ASSERT_TRUE(player->until([] { return Mode_MultiPlayerSelected && submenu_at_rest(); }, 400));
    the_multiplayer_back_ring(*player, "a full relay", "relay_full");
    player->between = nullptr;
}

} // namespace
} // namespace main_menu_return_play_gl_test
