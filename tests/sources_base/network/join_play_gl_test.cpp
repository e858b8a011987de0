// Strangers against a running network game, with two real programs through our relay (tests/support/program_sides)
// and a stranger's relay clients as a script of the test (tests/support/relay_stranger). A storm of questions while
// the host is away never stops the game: no question holds a turn, each ends by itself, and every refused machine is
// told its own reason. After a host change a stranger who names himself like the player who left, or shows a key of
// his own making for that player's empire, is refused at once and stops nothing; the player's own program without
// his key is refused in words, and with it he is back in his own empire, nobody asked. A stranger who lists a game
// under the host's name and passes the host's challenge on to the returning player gets nothing from her program.
// The new host holds the old host's removals, hold-offs and pause.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_limits.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/network/wait_overlay.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_stranger.h"
#include "tests/support/scoped_thread.h"

#include "kxlib/stdh/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace join_play_gl_test {
namespace {

using testsupport::other_side_limit;
using testsupport::player_t;
using testsupport::side_link_t;

using JoinPlayTwoPrograms = testsupport::two_programs_here_test_t;

// The test's word to a side through a pipe it inherits: "storm" once the strangers' connections come.
int storm_pipe[2] = {-1, -1};

// A lobby seat that a client's program holds and whose player is Ready, 0 while none is.
int ready_client_seat() {
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && PlayerClientReady[s]) return s;
    return 0;
}

// Kate hosts, Lena is seated and Ready, Kate's Start begins the game on both.
void host_starts(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.tell_other(std::to_string(qtvserver::instance->myid));
    ASSERT_TRUE(player.until_within([] { return ready_client_seat() != 0; }, other_side_limit)) << "the friend's Ready";
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the host's game did not start"));
}

void client_starts(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string host_id = link.from_other();
    ASSERT_FALSE(host_id.empty()) << "no relay id from the host";
    ASSERT_TRUE(testsupport::client_enters_lobby(player, host_id));
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the client's game did not start"));
}

// --- A storm of questions while the host is away ------------------------------------------------------------------

// The host starts the game and is away: he answers nothing. A stranger's question comes and ends by itself, refused,
// while the game goes on beneath it; no hold of the game ever begins.
void host_away(player_t& player, const side_link_t& link) {
    host_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    link.report("game " + std::to_string(qtvserver::instance->myid));
    bool held = false;
    int asked_turn = -1;
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= MultiPlayer_JoinLock != 0;
            if (asked_turn < 0 && Multi_JoinQuestionOpen()) asked_turn = Multi_ido;
            return asked_turn >= 0;
        },
        other_side_limit))
        << "no question came";
    const uint32_t asked_at = MultiPlayer_JoinAskedAt;
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_question_while_away");
    // The question ends by itself, refused; the game ran on beneath it all the while.
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= MultiPlayer_JoinLock != 0;
            return !Multi_JoinQuestionOpen() && MultiPlayer_ClientJoinNo == 0;
        },
        std::chrono::seconds(Multi_Waits.join_question_ms / 1000) + other_side_limit))
        << "the question never ended";
    EXPECT_GE(int32_t(kxclock::ticks() - asked_at), int32_t(Multi_Waits.join_question_ms)) << "it ended by its time";
    const int question_turns = Multi_ido - asked_turn;
    // The storm goes on in the pause after it: still no hold.
    const int after = Multi_ido;
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= MultiPlayer_JoinLock != 0;
            return Multi_ido >= after + 40;
        },
        other_side_limit));
    link.tell_other("done");
    link.report("away held=" + std::to_string(held) + " turns=" + std::to_string(question_turns));
}

// The friend plays on: no join is ever announced to him, no wait opens, until the host is done.
void friend_plays_on(player_t& player, const side_link_t& link) {
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int from = Multi_ido;
    bool held = false, done = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= DrawOverMode == 2 || MultiPlayerJoinIdo > 0;
            done = done || link.from_other(std::chrono::milliseconds(0)) == "done";
            return done;
        },
        testsupport::side_report_limit))
        << "the host was never done";
    link.report("friend held=" + std::to_string(held) + " turns=" + std::to_string(Multi_ido - from));
}

// Six relay clients of a stranger ask to join the running game one after another, again and again, while its host
// is away (the question's waits shortened to seconds). One question is put at a time and ends by itself; the game goes on beneath it on both programs (no turn
// is held), and each refusal names its own reason: another player's join under way (3), the question's end (8), the
// pause after it (19), the machine held off (20).
TEST_F(JoinPlayTwoPrograms, AQuestionStormWhileTheHostIsAwayNeverStopsTheGame) {
    // The question's end, the pause after it and the hold-off in seconds rather than minutes: the rules that use them
    // are the same, and each still comes in turn (the program keeps 60 s, 30 s and 5 minutes).
    struct short_question_t {
        short_question_t() {
            Multi_Waits.join_question_ms = 10000;
            Multi_Waits.join_pause_ms = 5000;
            Multi_Waits.join_hold_off_ms = 50000;
        }
        ~short_question_t() { Multi_Waits = multi_waits_t{}; }
    } waits;
    if (!start(host_away, friend_plays_on)) return;
    const std::string game = host_line();
    ASSERT_EQ(game.rfind("game ", 0), 0u) << "host: " << game;
    const int host = std::stoi(game.substr(5));
    const int port = relay_port();
    std::mutex mutex;
    std::map<int, int> reasons; // reason -> how many refusals said it
    std::atomic<bool> stop{false};
    std::string away;
    {
        // Each relay client of his in a thread of its own: greets, names itself, claims no key, says Ready; a seated
        // one waits for its question's end, every other is refused at once; then again.
        std::vector<std::unique_ptr<testsupport::scoped_thread_t>> storm;
        for (int i = 0; i < 6; ++i)
            storm.push_back(std::make_unique<testsupport::scoped_thread_t>(
                [&, i] {
                    testsupport::relay_stranger_t stranger(port, host);
                    while (!stop) {
                        if (!stranger.greet_and_ask("Zed" + std::to_string(i), 0, true, 10000)) continue;
                        // The end of a seated one's question may be on its way as the test stops.
                        int reason = 0;
                        for (int waited = 0; reason == 0 && waited < 90 && !(stop && waited > 10); ++waited)
                            reason = stranger.next_refusal(1000);
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            ++reasons[reason];
                        }
                        // Again a second later: six machines asking every second.
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                    }
                },
                [&] { stop = true; }));
        away = host_line();
        stop = true;
        for (auto& t : storm) t->join();
    }
    const std::string friend_line = client_line();
    release();
    EXPECT_EQ(testsupport::report_field(away, "held"), "0") << "a question held the host's game: " << away;
    EXPECT_GE(std::stoi("0" + testsupport::report_field(away, "turns")), 40)
        << "the game stood still beneath the question: " << away;
    EXPECT_EQ(testsupport::report_field(friend_line, "held"), "0") << "the friend's game waited: " << friend_line;
    std::lock_guard<std::mutex> lock(mutex);
    std::string told;
    for (const auto& [reason, n] : reasons) told += " " + std::to_string(reason) + ":" + std::to_string(n);
    EXPECT_GT(reasons[MULTI_REASON_JOIN_BUSY], 0) << told;
    EXPECT_GE(reasons[MULTI_REASON_JOINER_REMOVED], 1) << "the question, ended by itself:" << told;
    EXPECT_GT(reasons[MULTI_REASON_JOIN_PAUSED] + reasons[MULTI_REASON_JOIN_HELD_OFF], 0) << told;
    for (const auto& [reason, n] : reasons)
        EXPECT_TRUE(reason == 0 || reason == MULTI_REASON_JOIN_BUSY || reason == MULTI_REASON_JOINER_REMOVED ||
                    reason == MULTI_REASON_JOIN_PAUSED || reason == MULTI_REASON_JOIN_HELD_OFF)
            << "a refusal said reason " << reason << ":" << told;
    expect_clean_ends();
}

// --- A newcomer let in ------------------------------------------------------------------------------------------

// Kate hosts alone beside the computer's empires and starts. Lena's question comes with its buttons at once and holds
// nothing: the game goes on ten turns beneath it, and Kate's clicks meant for the map take none of its buttons. One
// click on LET HIM IN once it lit takes: the hold begins only then, Lena is fed in, and the game goes on with two
// humans; each step logged.
void host_lets_the_newcomer_in(player_t& player, const side_link_t& link) {
    const testsupport::LogCapture log;
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the host's game did not start alone"));
    // The host's pointer rests on the map where the question's LET HIM IN will lie.
    player.move({320, 165});
    link.tell_other("started");
    ASSERT_TRUE(player.until_within(
        [] { return DrawOverMode == 2 && Multi_JoinQuestionOpen() && DrawOver_ButtonsShown(kxclock::ticks()); },
        testsupport::side_report_limit))
        << "no join question with its buttons";
    const int seat = MultiPlayer_ClientJoinNo;
    const int asked_turn = Multi_ido;
    EXPECT_STREQ(Multi_JoinerName(), "Lena");
    bool held = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= MultiPlayer_JoinLock != 0 || MultiPlayerJoinIdo > 0;
            return Multi_ido >= asked_turn + 10 || !Multi_JoinQuestionOpen();
        },
        other_side_limit));
    ASSERT_TRUE(Multi_JoinQuestionOpen()) << "the question ended before ten turns passed beneath it";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_newcomer_question");
    // The host plays the map beneath the question: a click where the pointer rested as it opened (on LET HIM IN),
    // one with the button down as the pointer comes, quick ones passing over it. None lets anyone in.
    player.button(SDL_BUTTON_LEFT, true);
    player.frames(3);
    player.button(SDL_BUTTON_LEFT, false);
    player.frames(4);
    player.press({320, 165});
    player.frames(30);
    player.release();
    // A quick click moves the pointer and presses at once, and lets go.
    const auto quick_click = [&player](testsupport::point_t at) {
        player.move(at);
        player.button(SDL_BUTTON_LEFT, true);
        player.frames(3);
        player.button(SDL_BUTTON_LEFT, false);
        player.frames(1);
    };
    for (int i = 0; i < 5; ++i) {
        quick_click({320, 100 + 20 * i});
        quick_click({320, 300});
        quick_click({320, 165});
        quick_click({320, 300});
    }
    player.frames(3);
    const bool stray = log.count("NETWORK: the host lets Lena (relay client ") != 0 || !Multi_JoinQuestionOpen();
    EXPECT_FALSE(stray) << "a click meant for the map answered the question";
    // The pointer comes to LET HIM IN and rests until it lights: one click takes, and the hold begins with it.
    ASSERT_TRUE(testsupport::press_question_button(player, {320, 165})) << "LET HIM IN never lit";
    ASSERT_TRUE(player.until([&] { return log.count("NETWORK: the host lets Lena (relay client ") == 1; }, 30))
        << "the click on LET HIM IN did not take";
    EXPECT_EQ(DrawOverMode == 2 && Multi_JoinQuestionOpen(), false) << "the question stays open";
    ASSERT_TRUE(player.until_within(
        [&] { return PlayerKi[seat] == 1 && Start_HumanCount() == 2 && MultiPlayerJoinIdo == -1; },
        other_side_limit))
        << "the newcomer was not fed in";
    const int in = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= in + 5; }, other_side_limit))
        << "the game did not go on with him";
    // The turn the host's let in names: its release and every peer's join name the same.
    std::string turn;
    for (const std::string& line : log.lines())
        if (line.find("NETWORK: the host lets Lena (relay client ") != std::string::npos)
            turn = line.substr(line.rfind(' ') + 1);
    const std::string at = " for empire " + std::to_string(seat) + " at turn " + turn;
    link.report("host seat=" + std::to_string(seat) + " held=" + std::to_string(held) + " seated=" +
                std::to_string(log.count(") holds no key of this game: seated for empire " + std::to_string(seat))) +
                " asked=" + std::to_string(log.count("asks to join the running game for empire " + std::to_string(seat))) +
                " lets=" + std::to_string(log.count("NETWORK: the host lets Lena (relay client ")) + " released=" +
                std::to_string(log.count(") is let in" + at)) + " in=" +
                std::to_string(log.count("NETWORK: Lena is let in" + at)) + " turn=" + turn +
                " name=" + PlayerNev[seat] + " stray=" + std::to_string(stray));
}

// Lena's program finds Kate's running game in the list, is seated in its lobby without a key and says Ready; once
// let in she is in the game on her new empire, human, and its days run on.
void newcomer_is_let_in(player_t& player, const side_link_t& link) {
    const testsupport::LogCapture log;
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_EQ(link.from_other(), "started");
    ASSERT_TRUE(testsupport::join_game_in_list(player, "Lena", "Kate"));
    ASSERT_TRUE(player.until_within(
        [] { return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0; },
        other_side_limit))
        << "no lobby of the running game: screen " << AktKep;
    EXPECT_TRUE(StartRejoinMode) << "the lobby shows a game that runs";
    ASSERT_TRUE(player.until_within([] { return MainKorokTavolsag == 6 && MainMainAtlatszosaga == 0; },
                                    other_side_limit))
        << "the lobby did not come to rest";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_newcomer_lobby");
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the running game was not entered",
                                                   testsupport::side_report_limit));
    const int entered = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= entered + 5; }, other_side_limit))
        << "the game did not go on";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_newcomer_in");
    std::string turn;
    for (const std::string& line : log.lines())
        if (line.find("NETWORK: this program enters the running game for empire ") != std::string::npos)
            turn = line.substr(line.rfind(' ') + 1);
    link.report("newcomer en=" + std::to_string(EN) + " human=" + std::to_string(PlayerKi[EN]) + " entered=" +
                std::to_string(log.count("NETWORK: this program enters the running game for empire " +
                                         std::to_string(EN) + " at turn ")) +
                " turn=" + turn);
}

// A newcomer for an empire that had no human: the host's question holds nothing and takes no click meant for the map
// beneath it (one where the pointer rested as it opened, one held as the pointer came, quick ones over its buttons);
// a click on LET HIM IN once the pointer has come to it and it lit takes and begins the hold, and the newcomer plays in
// the running game.
TEST_F(JoinPlayTwoPrograms, ANewcomersQuestionHoldsNothingTakesNoClickMeantForTheMapAndLetHimInBringsHimIn) {
    if (!start(host_lets_the_newcomer_in, newcomer_is_let_in)) return;
    const std::string host = host_line();
    const std::string newcomer = client_line();
    release();
    const auto field = testsupport::report_field;
    ASSERT_EQ(host.rfind("host ", 0), 0u) << "host: " << host;
    ASSERT_EQ(newcomer.rfind("newcomer ", 0), 0u) << "newcomer: " << newcomer;
    EXPECT_EQ(field(host, "held"), "0") << "the question held the game: " << host;
    for (const char* key : {"seated", "asked", "lets", "released", "in"})
        EXPECT_EQ(field(host, key), "1") << key << " logged: " << host;
    EXPECT_EQ(field(host, "name"), "Lena") << host;
    EXPECT_EQ(field(host, "stray"), "0") << "a click meant for the map answered the question: " << host;
    EXPECT_EQ(field(newcomer, "en"), field(host, "seat")) << newcomer;
    EXPECT_EQ(field(newcomer, "human"), "1") << newcomer;
    EXPECT_EQ(field(newcomer, "entered"), "1") << newcomer;
    EXPECT_EQ(field(newcomer, "turn"), field(host, "turn")) << "the newcomer enters at the turn he was let in for";
    expect_clean_ends();
}

// --- A stranger under the name of the player who left --------------------------------------------------------------

// After her click on the running game's row, the player who left it: seated in its lobby on the empire she had
// (mine), the lobby at rest (its picture saved under the shot's name, when it has one), Ready, and back in the game
// for five turns; she reports "back en=EN was=MINE human=H".
void comes_back_into_her_empire(player_t& player, const side_link_t& link, int mine, const std::string& shot) {
    ASSERT_TRUE(player.until_within(
        [] { return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0; },
        other_side_limit))
        << "no lobby of the running game: screen " << AktKep;
    EXPECT_EQ(EN, mine) << "seated on her own empire";
    ASSERT_TRUE(player.until_within([] { return MainKorokTavolsag == 6 && MainMainAtlatszosaga == 0; },
                                    other_side_limit))
        << "the lobby did not come to rest";
    if (!shot.empty()) {
        player.frames(3);
        testsupport::save_screenshot(testsupport::read_frame(), shot);
    }
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the running game was not entered"));
    const int entered = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= entered + 5; }, other_side_limit));
    link.report("back en=" + std::to_string(EN) + " was=" + std::to_string(mine) + " human=" +
                std::to_string(PlayerKi[EN]));
}

// Kate hosts and leaves; Lena hosts herself. Strangers of Kate's relay (her own script) name themselves Kate, or show
// a key of their own making for Kate's empire: each is refused at once, told why. Kate's program without her key is
// refused in words on her screen; with it she is back in her own empire.
void host_leaves_and_comes_back(player_t& player, const side_link_t& link) {
    host_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int mine = EN;
    const int start = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= start + 5; }, other_side_limit)) << "the game did not run";
    ASSERT_TRUE(testsupport::leave_for_main_menu(player));
    const std::string lena = link.from_other();
    ASSERT_FALSE(lena.empty()) << "Lena did not take over";

    testsupport::relay_stranger_t named(qtv_serverport, std::stoi(lena));
    ASSERT_TRUE(named.greet_and_ask("Kate"));
    const bool named_refused = named.told(MULTI_REASON_SEAT_KEY_MISSING);
    testsupport::relay_stranger_t forged(qtv_serverport, std::stoi(lena));
    ASSERT_TRUE(forged.greet_and_ask("Zed", mine));
    const bool forged_refused = forged.told(MULTI_REASON_SEAT_KEY_WRONG);
    link.report("strangers " + std::to_string(named_refused) + " " + std::to_string(forged_refused));

    // Her program without her key: refused, told so on the main menu.
    const std::string seats = SeatKeys_Folder();
    ASSERT_FALSE(seats.empty());
    const std::string aside = seats.substr(0, seats.size() - 1) + ".aside";
    std::filesystem::rename(seats, aside);
    ASSERT_TRUE(testsupport::join_game_in_list(player, "", "Lena"));
    const std::string told = testsupport::read_main_menu_notice(player, "_refused_without_key");
    ASSERT_FALSE(told.empty());
    link.report(told);
    ASSERT_TRUE(testsupport::close_main_menu_notice(player));

    // With her key she is seated on her own empire, Ready, and back in the game.
    std::filesystem::rename(aside, seats);
    ASSERT_TRUE(testsupport::join_game_in_list(player, "", "Lena"));
    comes_back_into_her_empire(player, link, mine, "_back_by_key_lobby");
}

// Lena hosts herself when Kate goes and tells her relay id; the strangers stop nothing and ask her nothing, and
// Kate's return asks her nothing either.
void new_host_is_asked_nothing(player_t& player, const side_link_t& link) {
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(player.until_within([] { return SuperVisor && ServerBirodalom == EN; }, other_side_limit))
        << "Lena never took over";
    link.tell_other(std::to_string(qtvserver::instance->myid));
    bool asked = false, stranger_seated = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            asked |= Multi_JoinQuestionOpen() || DrawOverMode == 2;
            stranger_seated |= MultiPlayer_ClientJoinNo != 0 && !Multi_JoinerReturning();
            return Start_HumanCount() == 2 && MultiPlayerJoinIdo == -1;
        },
        testsupport::side_report_limit))
        << "Kate never came back";
    const int turn = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= turn + 5; }, other_side_limit));
    link.report("host asked=" + std::to_string(asked) + " seated=" + std::to_string(stranger_seated));
}

TEST_F(JoinPlayTwoPrograms, AStrangerNamedLikeThePlayerWhoLeftIsRefusedAndThePlayerComesBackByHisKey) {
    if (!start(host_leaves_and_comes_back, new_host_is_asked_nothing)) return;
    const std::string strangers = host_line();
    const std::string told = host_line();
    const std::string back = host_line();
    const std::string new_host = client_line();
    release();
    EXPECT_EQ(strangers, "strangers 1 1") << "named like her (17), her empire's key made up (18)";
    EXPECT_EQ(told, "told " + std::to_string(MULTI_REASON_SEAT_KEY_MISSING) +
                        " Only that player's own game can take his place.");
    EXPECT_EQ(testsupport::report_field(back, "en"), testsupport::report_field(back, "was")) << back;
    EXPECT_EQ(testsupport::report_field(back, "human"), "1") << back;
    EXPECT_EQ(testsupport::report_field(new_host, "asked"), "0") << new_host;
    EXPECT_EQ(testsupport::report_field(new_host, "seated"), "0") << new_host;
    expect_clean_ends();
}

// --- A newcomer let in who does not take his empire ------------------------------------------------------------------

// The join's waits in this test: a newcomer let in has 8 s to take his empire (the program keeps 30).
struct short_take_t {
    short_take_t() { Multi_Waits.joiner_take_ms = 8000; }
    ~short_take_t() { Multi_Waits = multi_waits_t{}; }
};

// Kate plays with Lena. A stranger's program asks to join, Kate lets him in with a click on LET HIM IN, and his
// program sends nothing after: within the bound he is dropped, Kate's map says so, and the date goes on.
void host_lets_in_one_who_sends_nothing(player_t& player, const side_link_t& link) {
    const testsupport::LogCapture log;
    host_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    link.report("game " + std::to_string(qtvserver::instance->myid));
    ASSERT_TRUE(player.until_within([] { return DrawOverMode == 2 && Multi_JoinQuestionOpen(); }, other_side_limit))
        << "no question came";
    ASSERT_TRUE(testsupport::press_question_button(player, {320, 165})) << "LET HIM IN never lit";
    ASSERT_TRUE(player.until([&] { return log.count("NETWORK: the host lets Zed (relay client ") == 1; }, 30))
        << "the click on LET HIM IN did not take";
    const uint32_t let_in = kxclock::ticks();
    ASSERT_TRUE(player.until_within(
        [&] { return log.count("), let in for empire ") == 1 && MultiPlayer_ClientJoinNo == 0; },
        std::chrono::seconds(Multi_Waits.joiner_take_ms / 1000) + other_side_limit))
        << "the newcomer who sends nothing was never dropped";
    const int32_t took = int32_t(kxclock::ticks() - let_in);
    const int from = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= from + 20; }, other_side_limit))
        << "the date stands at turn " << Multi_ido;
    bool told = false;
    for (const CString& line : Szovegek) told |= std::string(line) == "Zed did not take his empire in time: the game goes on.";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_newcomer_dropped");
    link.tell_other("done");
    link.report("dropped ms=" + std::to_string(took) + " told=" + std::to_string(told) +
                " humans=" + std::to_string(Start_HumanCount()));
}

// Lena plays on through it all: her date goes on after the stranger is dropped.
void friend_plays_through(player_t& player, const side_link_t& link) {
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    bool done = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            done = done || link.from_other(std::chrono::milliseconds(0)) == "done";
            return done;
        },
        testsupport::side_report_limit));
    const int from = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= from + 10; }, other_side_limit));
    link.report("friend humans=" + std::to_string(Start_HumanCount()));
}

// A stranger's program asks to join, is let in by the host's click on LET HIM IN and then sends nothing (it loads no
// game state and plays no turn): the host drops it within the bound (shortened to 8 s here), tells it why (the host
// heard nothing from it in time), says so on his map, and the date goes on for both players.
TEST_F(JoinPlayTwoPrograms, ANewcomerLetInWhoSendsNothingIsDroppedWithinTheBoundAndTheDateGoesOn) {
    const short_take_t waits;
    if (!start(host_lets_in_one_who_sends_nothing, friend_plays_through)) return;
    const std::string game = host_line();
    ASSERT_EQ(game.rfind("game ", 0), 0u) << "host: " << game;
    testsupport::relay_stranger_t zed(relay_port(), std::stoi(game.substr(5)), "127.0.0.2");
    ASSERT_TRUE(zed.greet_and_ask("Zed", 0, true));
    // The end of his link, in the game's framing by then (the join state was sent him).
    int reason = 0;
    for (int waited = 0; reason == 0 && waited < 120; ++waited) reason = zed.next_refusal(1000);
    const bool told = reason == MULTI_REASON_NO_ANSWER;
    const std::string host = host_line();
    const std::string friend_line = client_line();
    release();
    EXPECT_TRUE(told) << "the stranger was told reason " << reason;
    const auto field = testsupport::report_field;
    ASSERT_EQ(host.rfind("dropped ", 0), 0u) << "host: " << host;
    // Counted from the host's line of the let-in, a few frames after it.
    EXPECT_GE(std::stoi("0" + field(host, "ms")), int(Multi_Waits.joiner_take_ms) - 1000) << host;
    EXPECT_LE(std::stoi("0" + field(host, "ms")), int(Multi_Waits.joiner_take_ms) + 15000) << "within the bound: " << host;
    EXPECT_EQ(field(host, "told"), "1") << "the host's map says so: " << host;
    EXPECT_EQ(field(host, "humans"), "2") << host;
    EXPECT_EQ(field(friend_line, "humans"), "2") << friend_line;
    expect_clean_ends();
}

// --- A friend back while strangers hold the links ------------------------------------------------------------------

// Kate hosts and plays on: Lena leaves and comes back by her key twice, strangers' connections that prove nothing
// coming in between; Kate's game goes on, and Lena is back in her empire each time, nobody asked.
void host_plays_on_while_lena_comes_and_goes(player_t& player, const side_link_t& link) {
    close(storm_pipe[0]);
    close(storm_pipe[1]);
    host_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    link.report("game " + std::to_string(qtvserver::instance->myid));
    bool asked = false;
    for (int back = 1; back <= 2; ++back) {
        ASSERT_TRUE(player.until_within(
            [&] {
                asked |= Multi_JoinQuestionOpen() || DrawOverMode == 2;
                return Start_HumanCount() == 1;
            },
            other_side_limit))
            << "Lena did not leave (" << back << ")";
        ASSERT_TRUE(player.until_within(
            [&] {
                asked |= Multi_JoinQuestionOpen() || DrawOverMode == 2;
                return Start_HumanCount() == 2 && MultiPlayerJoinIdo == -1;
            },
            testsupport::side_report_limit))
            << "Lena did not come back (" << back << ")";
    }
    const int turn = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= turn + 5; }, other_side_limit));
    link.report("host asked=" + std::to_string(asked));
}

// Lena: plays, leaves, tells the test, and once its strangers come (the test says so) joins Kate's game from the
// Join list: seated on her own empire by her key, Ready, back in the game; twice.
void lena_leaves_and_comes_back_through_strangers(player_t& player, const side_link_t& link) {
    // Only the test writes: its closing ends a wait here.
    close(storm_pipe[1]);
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int mine = EN;
    for (int back = 1; back <= 2; ++back) {
        const int start = Multi_ido;
        ASSERT_TRUE(player.until_within([&] { return Multi_ido >= start + 5; }, other_side_limit));
        ASSERT_TRUE(testsupport::leave_for_main_menu(player));
        link.report("left " + std::to_string(back));
        ASSERT_EQ(testsupport::pipe_read_line(storm_pipe[0], testsupport::side_report_limit), "storm")
            << "the strangers did not come";
        ASSERT_TRUE(testsupport::join_game_in_list(player, "Lena", "Kate"));
        ASSERT_TRUE(player.until_within(
            [] { return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0; },
            other_side_limit))
            << "no seat in Kate's game (" << back << "): screen " << AktKep << ", told " << YouAreDisconnectedReason;
        EXPECT_EQ(EN, mine) << "her own empire";
        ASSERT_TRUE(player.until_within([] { return MainKorokTavolsag == 6 && MainMainAtlatszosaga == 0; },
                                        other_side_limit));
        ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the running game was not entered (" +
                                                                   std::to_string(back) + ")"));
        link.report("back " + std::to_string(back) + " en=" + std::to_string(EN) + " human=" +
                    std::to_string(PlayerKi[EN]));
    }
}

// Lena leaves Kate's running game and comes back by her key while a stranger opens fifteen connections a second that
// greet, name themselves and leave the host's challenge unanswered: first all from one address, then from ten. Each
// time she is given a link (one that proved nothing gives way), seated on her own empire and back in it, nobody
// asked. By the links alone (sixteen) she would be refused.
TEST_F(JoinPlayTwoPrograms, AFriendComesBackIntoHisEmpireWhileFifteenUnprovedConnectionsASecondArrive) {
    const testsupport::inherited_pipe_t pipe_end(storm_pipe);
    ASSERT_TRUE(pipe_end.opened());
    if (!start(host_plays_on_while_lena_comes_and_goes, lena_leaves_and_comes_back_through_strangers)) return;
    close(storm_pipe[0]);
    storm_pipe[0] = -1;
    const std::string game = host_line();
    ASSERT_EQ(game.rfind("game ", 0), 0u) << "host: " << game;
    const int host = std::stoi(game.substr(5));
    const int port = relay_port();
    std::atomic<bool> stop{false};
    std::atomic<int> addresses{1}, opened{0};
    testsupport::scoped_thread_t storm(
        [&] {
            // Fifteen a second, each kept until thirty newer ones came (the relay keeps 32 of an address).
            std::deque<std::unique_ptr<testsupport::relay_stranger_t>> open;
            auto next = std::chrono::steady_clock::now();
            for (int k = 0; !stop; ++k) {
                const int n = addresses.load();
                const std::string from = n == 1 ? "127.0.0.2" : "127.0.0." + std::to_string(10 + k % n);
                auto stranger = std::make_unique<testsupport::relay_stranger_t>(port, host, from.c_str());
                if (!stranger->greet(2000).empty() && stranger->name_only("Zed" + std::to_string(k % 100))) ++opened;
                open.push_back(std::move(stranger));
                if (open.size() > 30) open.pop_front();
                next += std::chrono::milliseconds(1000 / 15);
                std::this_thread::sleep_until(next);
            }
        },
        [&] { stop = true; });
    std::string lines;
    for (int back = 1; back <= 2; ++back) {
        const std::string left = client_line();
        ASSERT_EQ(left, "left " + std::to_string(back)) << "client: " << left;
        if (back == 2) addresses = 10;
        // The strangers take the links first.
        const int before = opened.load();
        ASSERT_TRUE(testsupport::wait_until([&] { return opened.load() >= before + 30; })) << "the storm did not come";
        testsupport::pipe_write_line(storm_pipe[1], "storm");
        lines += "\n" + client_line();
    }
    const std::string host_done = host_line();
    stop = true;
    storm.join();
    release();
    EXPECT_NE(lines.find("back 1 en="), std::string::npos) << lines;
    EXPECT_NE(lines.find("back 2 en="), std::string::npos) << lines;
    for (const char* back : {"back 1 ", "back 2 "}) {
        const size_t at = lines.find(back);
        if (at == std::string::npos) continue;
        const std::string line = lines.substr(at, lines.find('\n', at) - at);
        EXPECT_EQ(testsupport::report_field(line, "human"), "1") << line;
    }
    EXPECT_EQ(testsupport::report_field(host_done, "asked"), "0") << host_done;
    expect_clean_ends();
}

// --- A stranger who passes the host's challenge on -----------------------------------------------------------------

// Kate hosts; Lena leaves the running game. A stranger (a script of Kate's relay on a thread of its own) greets Kate
// as Lena, takes her challenge, lists a game of his own under Kate's name with her game's id, and passes her
// challenge to the program that comes to his game. Kate's game never seats him, and takes Lena back by her key.
void host_meets_a_stranger(player_t& player, const side_link_t& link) {
    testsupport::LogCapture log;
    host_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int lena = ServerBirodalom == 1 ? 2 : 1;
    ASSERT_TRUE(player.until_within([&] { return link.other_spoke(); }, other_side_limit)) << "Lena did not leave";
    ASSERT_EQ(link.from_other(), "gone");
    ASSERT_TRUE(player.until_within([&] { return PlayerKi[lena] != 1; }, other_side_limit))
        << "Lena's empire stayed a player's";
    const int kate = int(qtvserver::instance->myid);
    const std::string game = SeatKeys_ListedId();
    ASSERT_FALSE(game.empty());
    std::atomic<bool> listed{false}, done{false};
    std::atomic<int> stranger_id{0};
    std::string came_back; // what the program that came to the stranger's game did
    testsupport::scoped_thread_t stranger([&] {
        testsupport::relay_stranger_t s(qtv_serverport, kate);
        stranger_id = s.id();
        if (s.greet().empty() || !s.name_only("Lena")) {
            done = true;
            return;
        }
        const std::string challenge = s.challenge();
        if (challenge.empty() || !s.list_game("Kate", game)) {
            done = true;
            return;
        }
        listed = true;
        came_back = s.host_a_program(challenge, 30000);
        done = true;
    });
    ASSERT_TRUE(player.until_within([&] { return listed.load() || done.load(); }, other_side_limit));
    ASSERT_TRUE(listed) << "the stranger had no challenge of Kate's to pass on";
    link.tell_other(std::to_string(kate) + " " + std::to_string(stranger_id.load()));
    ASSERT_TRUE(player.until_within([&] { return done.load(); }, testsupport::side_report_limit));
    stranger.join();
    // Lena back in her own empire, on her own link.
    ASSERT_TRUE(player.until_within(
        [&] { return PlayerKi[lena] == 1 && PlayerHanyasKliens[lena] > 0 && MultiPlayerJoinIdo == -1; },
        testsupport::side_report_limit))
        << "Lena never came back";
    const std::string sid = std::to_string(stranger_id.load());
    int seated = 0, back = 0;
    for (const std::string& line : log.lines()) {
        seated += line.find("relay client " + sid + " ") != std::string::npos && line.find("seated") != std::string::npos;
        back += line.find("takes his empire " + std::to_string(lena) + " back") != std::string::npos;
    }
    link.report("host stranger=" + sid + " came=" + (came_back.empty() ? "-" : came_back) +
                " seated=" + std::to_string(seated) + " back=" + std::to_string(back));
}

// Lena's side: she plays, leaves, finds two games under Kate's name in Join (both hers by their id), picks the
// stranger's and is refused in words without answering, then comes back into her empire by Kate's own row.
void friend_refuses_the_strangers_challenge(player_t& player, const side_link_t& link) {
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    const int mine = EN;
    const int start = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= start + 5; }, other_side_limit)) << "the game did not run";
    testsupport::LogCapture log;
    ASSERT_TRUE(testsupport::leave_for_main_menu(player));
    link.tell_other("gone");
    const std::string ids = link.from_other();
    ASSERT_FALSE(ids.empty()) << "no word of the stranger's game";
    const std::string kate = ids.substr(0, ids.find(' ')), stranger = ids.substr(ids.find(' ') + 1);
    ASSERT_TRUE(testsupport::open_join_list(player));
    const auto strangers_row = testsupport::find_game_in_list(player, "Kate  #" + stranger);
    ASSERT_TRUE(strangers_row.at.found()) << "the stranger's row";
    const auto kates_row = testsupport::find_game_in_list(player, "Kate  #" + kate);
    ASSERT_TRUE(kates_row.at.found()) << "Kate's row";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_two_rows_under_one_name");
    player.click(strangers_row.at);
    const std::string told = testsupport::read_main_menu_notice(player, "_not_the_game_you_played");
    ASSERT_FALSE(told.empty());
    int answered = 0;
    for (const std::string& line : log.lines())
        answered += line.find("holds the key of empire") != std::string::npos && line.find("shows it") != std::string::npos;
    link.report(told + "|answered=" + std::to_string(answered));
    ASSERT_TRUE(testsupport::close_main_menu_notice(player));
    // Her own row: seated on her own empire, Ready, and back in the game.
    ASSERT_TRUE(testsupport::join_game_in_list(player, "", "Kate  #" + kate));
    comes_back_into_her_empire(player, link, mine, "");
}

// A stranger who relays the real host's challenge through a game he lists under the host's name gets nothing: the
// returning friend's program, offered that challenge on the stranger's link, refuses it in words and answers
// nothing; the real host never seats the stranger; and the friend then comes back into his own empire from Join by
// his own row.
TEST_F(JoinPlayTwoPrograms, AStrangerWhoPassesTheHostsChallengeOnGetsNothingAndTheFriendComesBackByHisOwnRow) {
    if (!start(host_meets_a_stranger, friend_refuses_the_strangers_challenge)) return;
    const std::string told = client_line();
    const std::string back = client_line();
    const std::string host = host_line();
    release();
    EXPECT_EQ(told, "told " + std::to_string(MULTI_REASON_NOT_YOUR_GAME) + " That game is not the one you played.|" +
                        "answered=0");
    EXPECT_EQ(testsupport::report_field(back, "en"), testsupport::report_field(back, "was")) << back;
    EXPECT_EQ(testsupport::report_field(back, "human"), "1") << back;
    EXPECT_EQ(testsupport::report_field(host, "came"), "-") << "the friend's program sent no claim: " << host;
    EXPECT_EQ(testsupport::report_field(host, "seated"), "0") << host;
    EXPECT_EQ(testsupport::report_field(host, "back"), "1") << host;
    expect_clean_ends();
}

// --- The host's rule after a host change ----------------------------------------------------------------------------

// The pause after a question in this test: longer than the host change takes on a busy machine (the program keeps
// 30 s, doubling), within the hold-off.
struct long_pause_t {
    long_pause_t() { Multi_Waits.join_pause_ms = 240000; }
    ~long_pause_t() { Multi_Waits = multi_waits_t{}; }
};

// Kate hosts: she removes the stranger Zed from her lobby by his seat's remove button, starts the game with Lena,
// refuses the stranger Yan's question in the game by a click on Refuse, and leaves: Lena hosts on.
void host_removes_refuses_and_leaves(player_t& player, const side_link_t& link) {
    close(storm_pipe[0]);
    close(storm_pipe[1]);
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Kate");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.tell_other(std::to_string(qtvserver::instance->myid));
    link.report("lobby " + std::to_string(qtvserver::instance->myid));
    int zed = 0;
    ASSERT_TRUE(player.until_within([&] { return (zed = testsupport::lobby_seat_of("Zed")) != 0; }, other_side_limit))
        << "Zed was never seated";
    player.move(testsupport::lobby_remove_button(zed));
    player.frames(2);
    player.click(testsupport::lobby_remove_button(zed));
    ASSERT_TRUE(player.until_within([&] { return !Start_HumanSeat(zed); }, other_side_limit)) << "Zed was not removed";
    link.report("removed");
    ASSERT_TRUE(player.until_within([] { return ready_client_seat() != 0; }, other_side_limit)) << "Lena's Ready";
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the host's game did not start"));
    ASSERT_TRUE(player.until_within([] { return Multi_ido >= MULTI_FIRST_AWAITED_TURN + 5; }, other_side_limit))
        << "the game did not run";
    link.report("game");
    ASSERT_TRUE(player.until_within(
        [] { return DrawOverMode == 2 && Multi_JoinQuestionOpen() && DrawOver_ButtonsShown(kxclock::ticks()); },
        other_side_limit))
        << "Yan's question never came";
    ASSERT_TRUE(testsupport::press_question_button(player, {320, 205})) << "Refuse never lit";
    ASSERT_TRUE(player.until([] { return MultiPlayer_ClientJoinNo == 0 && DrawOverMode == 0; }, 30))
        << "the click on Refuse did not take";
    const int removals = Start_RemovalCount(), held = Multi_JoinRuleHeld(kxclock::ticks());
    // Let the rule reach Lena, then leave.
    const int refused_at = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= refused_at + 3; }, other_side_limit));
    ASSERT_TRUE(testsupport::leave_for_main_menu(player));
    link.report("left removals=" + std::to_string(removals) + " held=" + std::to_string(held));
}

// Lena plays; when Kate goes she hosts on, holding Kate's rule: she tells the test, serves the strangers who come
// (the test says when they are done) and is asked nothing.
void lena_hosts_on_with_kates_rule(player_t& player, const side_link_t& link) {
    close(storm_pipe[1]);
    const testsupport::LogCapture log;
    client_starts(player, link);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(player.until_within([] { return SuperVisor && ServerBirodalom == EN; }, testsupport::side_report_limit))
        << "Lena never took over";
    link.report("host " + std::to_string(qtvserver::instance->myid));
    bool asked = false, done = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            asked |= Multi_JoinQuestionOpen() || DrawOverMode == 2 || MultiPlayer_ClientJoinNo != 0;
            done = done || testsupport::pipe_read_line(storm_pipe[0], std::chrono::milliseconds(0)) == "done";
            return done;
        },
        testsupport::side_report_limit))
        << "the strangers never were done";
    const int taken = log.count("NETWORK: the host's rule taken over at the host change: 1 addresses removed, 1 "
                                "machines held off, pause after questions ");
    const int turn = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= turn + 5; }, other_side_limit)) << "her game stood";
    link.report("newhost asked=" + std::to_string(asked) + " taken=" + std::to_string(taken) +
                " humans=" + std::to_string(Start_HumanCount()));
}

// Kate removes the stranger Zed from her lobby, starts the game with Lena, refuses the stranger Yan's question in it
// and leaves: Lena hosts on. Zed's program, from his address under a new relay client, is refused at once, told that
// the host removed him; Yan's machine asking again is refused as held off, and another machine in the pause after
// his question is refused as the pause: the host change gave none of them a fresh start, and Lena is asked nothing.
TEST_F(JoinPlayTwoPrograms, AStrangerRemovedBeforeAHostChangeIsStillHeldOffAfterIt) {
    const long_pause_t waits;
    const testsupport::inherited_pipe_t pipe_end(storm_pipe);
    ASSERT_TRUE(pipe_end.opened());
    if (!start(host_removes_refuses_and_leaves, lena_hosts_on_with_kates_rule)) return;
    close(storm_pipe[0]);
    storm_pipe[0] = -1;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    const int kate = std::stoi(lobby.substr(6));
    testsupport::relay_stranger_t zed(relay_port(), kate, "127.0.0.7");
    ASSERT_FALSE(zed.greet().empty()) << "no hello for Zed";
    ASSERT_TRUE(zed.name_only("Zed"));
    EXPECT_EQ(host_line(), "removed");
    const bool zed_removed = zed.told(MULTI_REASON_KICKED_BY_HOST);
    ASSERT_EQ(host_line(), "game");
    testsupport::relay_stranger_t yan(relay_port(), kate, "127.0.0.8");
    ASSERT_TRUE(yan.greet_and_ask("Yan"));
    const bool yan_refused = yan.told(MULTI_REASON_JOINER_REMOVED);
    const std::string left = host_line();
    const std::string new_host = client_line();
    ASSERT_EQ(new_host.rfind("host ", 0), 0u) << "Lena: " << new_host;
    const int lena = std::stoi(new_host.substr(5));
    // Zed's program again, from his address under a new relay client.
    // Each refusal comes at once (-1: no hello came, 0: no refusal within 20 s).
    testsupport::relay_stranger_t zed_again(relay_port(), lena, "127.0.0.7");
    const int zed_told = zed_again.greet_and_ask("Zed") ? zed_again.next_refusal(20000) : -1;
    // Yan's machine asks the new host.
    yan.against(lena);
    const int yan_told = yan.greet_and_ask("Yan") ? yan.next_refusal(20000) : -1;
    // A machine never seen, in the pause after Yan's question.
    testsupport::relay_stranger_t xu(relay_port(), lena, "127.0.0.9");
    const int xu_told = xu.greet_and_ask("Xu") ? xu.next_refusal(20000) : -1;
    ASSERT_EQ(write(storm_pipe[1], "done\n", 5), 5);
    close(storm_pipe[1]);
    storm_pipe[1] = -1;
    const std::string lena_line = client_line();
    release();
    EXPECT_TRUE(zed_removed) << "Zed was not told he was removed";
    EXPECT_TRUE(yan_refused) << "Yan was not told he was refused";
    EXPECT_EQ(left, "left removals=1 held=1");
    EXPECT_EQ(zed_told, LOBBY_REFUSE_HELD_OFF) << "Zed after the host change";
    EXPECT_EQ(yan_told, MULTI_REASON_JOIN_HELD_OFF) << "Yan after the host change";
    EXPECT_EQ(xu_told, MULTI_REASON_JOIN_PAUSED) << "a stranger in the pause after the host change";
    const auto field = testsupport::report_field;
    EXPECT_EQ(field(lena_line, "asked"), "0") << lena_line;
    EXPECT_EQ(field(lena_line, "taken"), "1") << "the new host's log line: " << lena_line;
    EXPECT_EQ(field(lena_line, "humans"), "1") << lena_line;
    expect_clean_ends();
}

} // namespace
} // namespace join_play_gl_test
