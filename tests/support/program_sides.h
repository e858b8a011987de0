// Two programs in one network game, each played as a user plays it (tests/support/game_player) in a process of its
// own forked from the test, on a relay server of our own on the loopback address: the host's side and the client's
// side talk to the test and to each other by lines (tests/support/forked_sides). And the way from the main menu
// into the lobby as host, which every such test takes.
#pragma once

#include "tests/support/forked_sides.h"
#include "tests/support/game_player.h"
#include "tests/support/relay_process.h"

#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

// How long a player waits for what the other side or the relay brings: a limit that only a player that will
// never see it reaches, however loaded the machine.
inline constexpr auto other_side_limit = std::chrono::seconds(60);

// One side's play: the program runs, the player plays it; a failed check fails the side.
using side_play_t = void (*)(player_t&, const side_link_t&);

// The relay (the program at relay_program) and two programs on it, started on the data set in set_folder, the
// host's side and the client's each played in a process of its own on the real clock. A side that could not play
// reports "nogl WHY" or "error WHY"; one that failed reports "error ..." after its own reports.
struct two_programs_t {
    RelayProcess relay;
    std::optional<forked_sides_t> sides;

    two_programs_t(const std::string& relay_program, const std::string& set_folder, side_play_t host,
                   side_play_t client);
    bool started() const { return sides && sides->started(); }
};

// A side's report that it found no GL, where the tests may go without (QTV_REQUIRE_GL unset).
bool no_gl_here(const std::string& line);

// Both sides ended by themselves, each with status 0 (checked with EXPECT).
void expect_clean_ends(const forked_sides_t& sides);

// From the main menu the multiplayer ring opens the name entry; the name typed into it (the name shown kept when
// empty), Enter takes it; true once the rings have moved to the multiplayer submenu.
bool open_multiplayer_menu(player_t& player, const std::string& name = "");

// From the main menu (the relay link made), through the multiplayer submenu, whose host ring opens the lobby as host;
// true once the lobby has faded in.
bool host_enters_lobby(player_t& player, const std::string& name = "");

// From the main menu, through the multiplayer submenu (where a player back from a network game stands already), whose
// Join ring opens the online game list (the side's port_screens_t runs it); true once the list shows what the relay
// answered.
bool open_join_list(player_t& player, const std::string& name = "");

// In the shown game list, the entry of the game listed under the host's name, as the player looks for it: the list's
// refresh button pressed while it is not there yet. Where it is drawn, not found when it never came.
port_screens_t::entry_t find_game_in_list(player_t& player, const std::string& host_name);

// The main menu's chat-address entry opened as it stands, for a player to type into: no control of the menu opens it.
void open_chat_address_entry();

// From the main menu (the relay link made) to the lobby as the client of the host with that relay id through the
// chat screen, whose address entry no control of the menu opens; the join field takes the host's address,
// Information shows its player counts and Join enters its lobby; true once the host's first status has arrived and
// the lobby has faded in.
bool client_enters_lobby(player_t& player, const std::string& host_id);

} // namespace testsupport
