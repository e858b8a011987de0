// Two programs in one network game, each played as a user plays it (tests/support/game_player) in a process of its
// own forked from the test, on a relay server of our own on the loopback address: the host's side and the client's
// side talk to the test and to each other by lines (tests/support/forked_sides). And the way from the main menu
// into the lobby as host, which every such test takes.
#pragma once

#include "tests/support/forked_sides.h"
#include "tests/support/game_player.h"
#include "tests/support/relay_process.h"
#include "tests/support/time_scale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// How long a player waits for what the other side or the relay brings: a limit that only a player that will
// never see it reaches, however loaded the machine.
inline constexpr auto other_side_limit = hang_limit(60);

// One side's play: the program runs, the player plays it; a failed check fails the side.
using side_play_t = void (*)(player_t&, const side_link_t&);

// The relay (the program at relay_program) and two programs on it, started on the data set in set_folder, the
// host's side and the client's each played in a process of its own on the real clock. Each side reports "started"
// once its program runs; a side that could not start it reports "nogl WHY" or "error WHY" instead, and one that
// failed reports "error ..." after its own reports.
struct two_programs_t {
    RelayProcess relay;
    std::optional<forked_sides_t> sides;

    two_programs_t(const std::string& relay_program, const std::string& set_folder, side_play_t host,
                   side_play_t client, const std::vector<std::string>& relay_arguments = {});
    bool started() const { return sides && sides->started(); }
};

// A test of two programs on the relay (two_programs_t) on the generated set in set_folder, skipped when the set is
// not written (CTest's fixture generated_set writes it). start() runs them; the test then reads the sides' reports
// in the order it expects them, releases the sides and checks that both ended cleanly.
class two_programs_test_t : public ::testing::Test {
  protected:
    two_programs_test_t(std::string relay_program, std::string set_folder)
        : relay_program_(std::move(relay_program)), set_folder_(std::move(set_folder)) {}
    void SetUp() override;
    // Starts the relay and the two programs on it, the sides played as given, and reads each side's word that its
    // program runs. False when the test cannot go on, and the test returns: it failed (the relay or a program did
    // not start), or it is skipped (a side found no GL, where the tests may go without: QTV_REQUIRE_GL unset).
    bool start(side_play_t host, side_play_t client);
    // The relay's own arguments ("--clients", "400"), for a test that sets them before start().
    std::vector<std::string> relay_arguments;
    // The side's next report (forked_sides_t's host_line and client_line).
    std::string host_line() const { return run_->sides->host_line(); }
    std::string client_line() const { return run_->sides->client_line(); }
    // The test is done with the sides: they end (see forked_sides_t::release).
    void release() { run_->sides->release(); }
    // After release(), both sides ended by themselves, each with status 0 (checked with EXPECT).
    void expect_clean_ends() const;
    // The sides' reports of the days they played (play_days_as_host, play_days_as_client), as the test read
    // them: one game (the same seed on both, not 0) whose calendar ran on to the host's day on both (checked
    // with EXPECT; a report that is not of days fails the test).
    void expect_days_played(const std::string& host_days, const std::string& client_days) const;
    // The test's end when the sides' next reports are their days: both read, the sides released, the days
    // checked (expect_days_played) and both ends (expect_clean_ends).
    void release_after_days_played();
    int relay_port() const { return run_->relay.port(); }

  private:
    std::string relay_program_, set_folder_;
    std::optional<two_programs_t> run_;
};

#if defined(QTV_GENERATED_SET) && defined(QTV_RELAY_PROGRAM)
// The same with the test program's own relay and generated set (its QTV_RELAY_PROGRAM and QTV_GENERATED_SET).
class two_programs_here_test_t : public two_programs_test_t {
  protected:
    two_programs_here_test_t() : two_programs_test_t(QTV_RELAY_PROGRAM, QTV_GENERATED_SET) {}
};
#endif

// Answers the host's join question by its button as a player does: the pointer comes to the button and rests there
// until the button lights (it takes a press only then), then the click. False when it never lit.
bool press_question_button(player_t& player, point_t at);

// The date as a count of days, the same on every peer at the same turn.
int day_number();

// After the lobby's Start (the host's) or Ready (a client's): true once the game began and shows its galaxy
// map; false, with the failure's words and the screen shown, when that never came within the limit.
bool until_galaxy_map(player_t& player, const std::string& failure,
                      std::chrono::seconds limit = other_side_limit);

// The lobby's Start or Ready pressed by its button, then the galaxy map (until_galaxy_map).
bool start_into_galaxy_map(player_t& player, const std::string& failure,
                           std::chrono::seconds limit = other_side_limit);

// How many days the two sides play once their game runs.
inline constexpr int days_to_play = 3;

// The days both sides play from the galaxy map: the host tells the client the day days_to_play after its own,
// each side's date runs on to it, and the side reports "days TARGET REACHED SEED" (two_programs_test_t's
// expect_days_played reads the two reports).
void play_days_as_host(player_t& player, const side_link_t& link);
void play_days_as_client(player_t& player, const side_link_t& link);

// A side's end from its lobby on: Start (the host's) or Ready (the client's), the galaxy map, the days
// played.
void host_starts_and_plays_days(player_t& player, const side_link_t& link);
void client_readies_and_plays_days(player_t& player, const side_link_t& link,
                                   const std::string& failure = "the client's game did not start");

// The running game left for the main menu, as the game's exit leaves it; true once the main menu is at rest.
bool leave_for_main_menu(player_t& player);

// The main menu's notice after a refusal or a removal, as the player reads it once it shows: its picture
// saved under the name and its reason's line checked on the panel; what the side reports of it, "told REASON
// WORDS" ("" when no notice came).
std::string read_main_menu_notice(player_t& player, const std::string& shot);

// The notice's OK clicked; true once it closed.
bool close_main_menu_notice(player_t& player);

// The value of "key=value" among a report's words ("result host seed=12 planets=40"), "" when it has none.
std::string report_field(const std::string& line, const std::string& key);

// The program in this process pointed at the relay on the loopback address at the port; its link is made later (by
// a ring of the menu, or relay_link_at_main_menu). False when there is no relay (port 0).
bool program_uses_relay(int port);

// The main menu at rest, and the relay link made from it between frames, as a side (or a test of one program on the
// relay) begins: true when both. Made here, not by the host ring on the legacy thread: the connect's wait there for
// the client id reads the test's clock, which the frames drawn meanwhile move on, so a busy machine ran out of it.
bool relay_link_at_main_menu(player_t& player);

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

// Through the Join list (open_join_list, the name as there) to the game listed under the host's name, clicked
// as a player clicks it; false, with the games listed, when it never came.
bool join_game_in_list(player_t& player, const std::string& name, const std::string& host_name);

// The lobby's seat that a client's program holds under the name, 0 while none does.
int lobby_seat_of(const std::string& name);

// The middle of the remove button of a lobby's seat, where the host's pointer presses it.
point_t lobby_remove_button(int seat);

// The lobby's chat shows the line; all its lines, for a failure's words.
bool lobby_chat_has(const std::string& line);
std::string lobby_chat_lines();

// The main menu's chat-address entry opened as it stands, for a player to type into: no control of the menu opens it.
void open_chat_address_entry();

// From the main menu (the relay link made) to the lobby as the client of the host with that relay id through the
// chat screen, whose address entry no control of the menu opens; the join field takes the host's address,
// Information shows its player counts and Join enters its lobby; true once the host's first status has arrived and
// the lobby has faded in.
bool client_enters_lobby(player_t& player, const std::string& host_id);

} // namespace testsupport
