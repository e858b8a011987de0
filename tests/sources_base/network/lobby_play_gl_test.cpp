// Two programs set up one network game from their menus and share its days, each played as a user plays it in a
// process of its own (tests/support/program_sides) through our relay on the loopback address: the host types its
// name into the entry the multiplayer ring opens and hosts; the client joins from the chat screen; the host's Start
// before the client is ready says why it waits; once the client pressed Ready, Start begins the game on both, and
// the dates of both run on together. And a stranger on the relay, a script of the test's own, against the two: his
// greetings fill no seat of the lobby and hold no running game, and his question to join stops no game and ends
// with the host's Refuse, after which he cannot ask again at once.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/wait_overlay.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/greeting.h"
#include "tests/support/log_capture.h"
#include "tests/support/game_player.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_process.h"
#include "tests/support/relay_stranger.h"
#include "tests/support/scoped_thread.h"
#include "tests/support/bounded_wait.h"

#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace lobby_play_gl_test {
namespace {

using testsupport::lobby_chat_has;
using testsupport::lobby_seat_of;
using testsupport::other_side_limit;
using testsupport::player_t;
using testsupport::side_link_t;

// The host: the name typed into the entry, the lobby hosted; with the client seated but not ready, Start says so in
// the chat and starts nothing; once the client is ready, Start begins the game.
void host_side(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    // The client asks for the game once it is hosted: a question before that gets no answer.
    link.tell_other(std::to_string(qtvserver::instance->myid));
    EXPECT_STREQ(PlayerNev[1], "Kate") << "the name typed";
    int client = 0;
    ASSERT_TRUE(player.until_within([&] { return (client = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "the client's seat never showed with its name";
    ASSERT_FALSE(PlayerClientReady[client]) << "the client waits for the host's word before Ready";

    // Start with the client not ready: no game, and the chat tells why, once a press.
    const int lines = StartHanyChatSzoveg;
    player.click(testsupport::zone_point(38));
    player.frames(3);
    EXPECT_FALSE(StartNowStarting);
    EXPECT_EQ(AktKep, SCREEN_MULTIPLAYER_SETUP);
    EXPECT_TRUE(lobby_chat_has("Start waits for Lena to press Ready.")) << "no word why Start waits";
    EXPECT_EQ(StartHanyChatSzoveg, lines + 1);
    testsupport::save_screenshot(testsupport::read_frame(), "_start_waits");
    link.tell_other("ready now");

    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client] != 0; }, other_side_limit))
        << "the client's Ready";
    testsupport::host_starts_and_plays_days(player, link);
}

// The client: joins, waits for the host's first Start, presses Ready; the game starts on the host's Start.
void client_side(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string host_id = link.from_other();
    ASSERT_FALSE(host_id.empty()) << "no relay id from the host";
    ASSERT_TRUE(testsupport::client_enters_lobby(player, host_id));
    EXPECT_STREQ(PlayerNev[1], "Kate");
    // The host tries Start meanwhile; this side's link holds while it waits.
    const std::string word = link.from_other();
    EXPECT_EQ(word, "ready now");
    EXPECT_FALSE(GameStarted) << "the host's first Start began the game";
    player.click(testsupport::zone_point(38));
    EXPECT_TRUE(YouAreReadyToJoin);
    ASSERT_TRUE(testsupport::until_galaxy_map(player, "the client's game did not start"));
    testsupport::play_days_as_client(player, link);
}

using LobbyPlayTwoPrograms = testsupport::two_programs_here_test_t;

TEST_F(LobbyPlayTwoPrograms, TheHostsStartWaitsForReadyWithAWordThenBothShareTheDays) {
    if (!start(host_side, client_side)) return;
    release_after_days_played();
}

// --- A relay held by empty messages -----------------------------------------------------------------------------

// The test's word to the sides, through a pipe they inherit: "full" once the relay holds all it takes. Each side
// closes its copy of the writing end, so that the test's closing it ends a side's wait.
int relay_full_pipe[2] = {-1, -1};

// The host: his program links to the relay and hosts "Kate" before the relay fills; his place outlasts the flood
// (his program answers every ping), the friend who came into the full relay is seated, presses Ready, and the game
// that Start begins runs its days.
void host_side_in_a_full_relay(player_t& player, const side_link_t& link) {
    close(relay_full_pipe[0]);
    close(relay_full_pipe[1]);
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    const int32_t me = qtvserver::instance->myid;
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.report("lobby " + std::to_string(me));
    int client = 0;
    ASSERT_TRUE(player.until_within([&] { return (client = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "the friend's seat never showed with his name";
    EXPECT_EQ(Start_HumanCount(), 2);
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client] != 0; }, other_side_limit))
        << "the friend's Ready";
    testsupport::host_starts_and_plays_days(player, link);
    EXPECT_EQ(qtvserver::instance->linkup.load(), 1) << "the host's relay link went";
    EXPECT_EQ(qtvserver::instance->myid, me) << "the host's relay link was made again";
}

// The friend: his program makes its relay link only once the relay is full; the online game list shows Kate's
// game, a click on it seats him in her lobby, Ready, and the game's days run on with hers.
void client_side_in_a_full_relay(player_t& player, const side_link_t& link) {
    close(relay_full_pipe[1]);
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string full = testsupport::pipe_read_line(relay_full_pipe[0], testsupport::side_report_limit);
    close(relay_full_pipe[0]);
    ASSERT_EQ(full, "full") << "the test did not fill the relay";
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player)) << "the full relay refused the friend";
    ASSERT_TRUE(testsupport::open_join_list(player, "Lena"));
    const testsupport::port_screens_t::entry_t entry = testsupport::find_game_in_list(player, "Kate");
    testsupport::port_screens_t& port = *testsupport::port_screens_t::current();
    ASSERT_TRUE(entry.at.found()) << "Kate's game is not in the list: " << ::testing::PrintToString(port.game_names());
    EXPECT_EQ(port.game_names(), std::vector<std::string>{"Kate"});
    testsupport::save_screenshot(testsupport::read_frame(), "_join_list_in_a_full_relay");
    player.click(entry.at);
    ASSERT_TRUE(player.until_within(
        [] {
            return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0 &&
                   MainMainAtlatszosaga == 0;
        },
        other_side_limit))
        << "no lobby of Kate's game: screen " << AktKep;
    EXPECT_STREQ(PlayerNev[1], "Kate");
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_lobby_in_a_full_relay");
    player.click(testsupport::zone_point(38));
    EXPECT_TRUE(YouAreReadyToJoin);
    ASSERT_TRUE(testsupport::until_galaxy_map(player, "the friend's game did not start"));
    testsupport::play_days_as_client(player, link);
}

// The relay (512 places) filled by a stranger: six hundred connections from twenty loopback addresses of as many
// networks (thirty each, under the limit of one address, more than the relay takes in all), each sending an empty message as it comes and every 20 s
// and coming again whenever the relay closes one. The host, in his lobby before the flood, keeps his place; his
// friend, whose program links only once the relay is full, finds the game in the list, joins it and plays its days
// with him.
TEST_F(LobbyPlayTwoPrograms, EmptyMessagesFromTwentyAddressesFillTheRelayAndAGameIsStillListedAndPlayed) {
    const testsupport::inherited_pipe_t pipe_end(relay_full_pipe);
    ASSERT_TRUE(pipe_end.opened());
    relay_arguments = {"--clients", "512"};
    if (!start(host_side_in_a_full_relay, client_side_in_a_full_relay)) return;
    close(relay_full_pipe[0]);
    relay_full_pipe[0] = -1;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    const int port = relay_port();
    std::atomic<bool> stop{false}, filled{false};
    std::atomic<int> refused{0};
    testsupport::scoped_thread_t flood(
        [&] {
            struct connection_t {
                std::string from;
                std::unique_ptr<testsupport::RelayPeer> peer;
                std::chrono::steady_clock::time_point said;
            };
            std::vector<connection_t> connections;
            for (int a = 2; a <= 21; ++a)
                for (int i = 0; i < 30; ++i)
                    connections.push_back({"127.0." + std::to_string(a) + ".1", nullptr, {}});
            while (!stop) {
                const auto now = std::chrono::steady_clock::now();
                for (connection_t& c : connections) {
                    if (stop) return;
                    // One the relay closed comes again at once.
                    if (c.peer && c.peer->ended(1)) c.peer.reset();
                    if (!c.peer) {
                        c.peer = std::make_unique<testsupport::RelayPeer>(port, c.from.c_str());
                        if (c.peer->id() == 0) ++refused;
                        c.said = now - std::chrono::seconds(20);
                    }
                    if (now - c.said >= std::chrono::seconds(20)) {
                        c.peer->send("");
                        c.said = now;
                    }
                }
                filled = true;
            }
        },
        [&] { stop = true; });
    ASSERT_TRUE(testsupport::wait_until([&] { return filled.load(); })) << "the flood did not come";
    testsupport::pipe_write_line(relay_full_pipe[1], "full");
    const std::string host_days = host_line();
    const std::string client_days = client_line();
    stop = true;
    flood.join();
    release();
    expect_days_played(host_days, client_days);
    expect_clean_ends();
    EXPECT_EQ(refused.load(), 0) << "the relay refused a newcomer while empty messages held its places";
}

// --- A relay held by connections that answer every ping -----------------------------------------------------------

// The log line of a relay link the relay closed: a place given, then taken by a stranger's next try.
constexpr const char* relay_closed = "the relay link is closed: closed by the relay";

// The host: his program links to the relay only once it is full, hosts "Kate", seats the friend and starts; the game
// runs its days; the relay never took his place back.
void host_side_in_a_relay_held_by_pings(player_t& player, const side_link_t& link) {
    const testsupport::LogCapture log;
    close(relay_full_pipe[1]);
    const std::string full = testsupport::pipe_read_line(relay_full_pipe[0], testsupport::side_report_limit);
    close(relay_full_pipe[0]);
    ASSERT_EQ(full, "full") << "the test did not fill the relay";
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player)) << "the full relay refused the host";
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.tell_other("hosted");
    int client = 0;
    ASSERT_TRUE(player.until_within([&] { return (client = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "the friend's seat never showed with his name";
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client] != 0; }, other_side_limit))
        << "the friend's Ready";
    testsupport::host_starts_and_plays_days(player, link);
    link.report("relay closed " + std::to_string(log.count(relay_closed)));
}

// The friend: links once Kate hosts in the full relay, finds her game in the list, joins it, Ready, plays its days.
void client_side_in_a_relay_held_by_pings(player_t& player, const side_link_t& link) {
    const testsupport::LogCapture log;
    close(relay_full_pipe[0]);
    close(relay_full_pipe[1]);
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    ASSERT_EQ(link.from_other(), "hosted");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player)) << "the full relay refused the friend";
    ASSERT_TRUE(testsupport::join_game_in_list(player, "Lena", "Kate"));
    ASSERT_TRUE(player.until_within(
        [] {
            return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes && StartFirstDataArrived != 0 &&
                   MainMainAtlatszosaga == 0;
        },
        other_side_limit))
        << "no lobby of Kate's game: screen " << AktKep;
    testsupport::client_readies_and_plays_days(player, link, "the friend's game did not start");
    link.report("relay closed " + std::to_string(log.count(relay_closed)));
}

// The relay (400 places) filled by a stranger's machines: forty addresses of ten loopback networks, ten connections
// each, every one saying a word as it comes and answering every ping, and coming again whenever the relay closes one.
// The host and his friend link only once the relay is full: each is given a place (one of the stranger's gives way),
// Kate hosts, Lena finds her game in the list, joins it and they play its days; none of the stranger's new tries
// takes a place back from them.
TEST_F(LobbyPlayTwoPrograms, FortyAddressesOfTenNetworksAnsweringEveryPingFillTheRelayAndFriendsStillHostJoinAndPlay) {
    const testsupport::inherited_pipe_t pipe_end(relay_full_pipe);
    ASSERT_TRUE(pipe_end.opened());
    relay_arguments = {"--clients", "400", "--ping-ms", "2000"};
    if (!start(host_side_in_a_relay_held_by_pings, client_side_in_a_relay_held_by_pings)) return;
    close(relay_full_pipe[0]);
    relay_full_pipe[0] = -1;
    const int port = relay_port();
    std::atomic<bool> stop{false}, filled{false};
    std::atomic<int> refused{0}, given_way{0};
    testsupport::scoped_thread_t stranger(
        [&] {
            struct connection_t {
                std::string from;
                std::unique_ptr<testsupport::RelayPeer> peer;
            };
            std::vector<connection_t> connections;
            for (int network = 10; network < 20; ++network)
                for (int address = 1; address <= 4; ++address)
                    for (int i = 0; i < 10; ++i)
                        connections.push_back({"127.0." + std::to_string(network) + "." + std::to_string(address), {}});
            std::string m;
            auto tried = std::chrono::steady_clock::now();
            while (!stop) {
                // One the relay closed (or refused) comes again, a try a second.
                const bool again = std::chrono::steady_clock::now() - tried >= std::chrono::seconds(1);
                if (again) tried = std::chrono::steady_clock::now();
                std::vector<pollfd> fds;
                for (connection_t& c : connections) {
                    if (stop) return;
                    if (c.peer && c.peer->closed()) {
                        if (c.peer->id() != 0) ++given_way;
                        c.peer.reset();
                    }
                    if (!c.peer && (again || !filled)) {
                        c.peer = std::make_unique<testsupport::RelayPeer>(port, c.from.c_str());
                        if (c.peer->id() == 0) {
                            if (filled) ++refused;
                            c.peer.reset();
                        } else {
                            c.peer->send("cmd:query,plf:12,str:");
                        }
                    }
                    fds.push_back({c.peer ? c.peer->fd() : -1, POLLIN, 0});
                }
                filled = true;
                if (poll(fds.data(), fds.size(), 50) <= 0) continue;
                for (size_t i = 0; i < connections.size(); ++i)
                    if (fds[i].revents && connections[i].peer)
                        while (connections[i].peer->receive_now(m))
                            if (m.rfind("ping:", 0) == 0) connections[i].peer->send("pong:" + m.substr(5));
                // A read that found the close marks it: the next round counts it.
            }
        },
        [&] { stop = true; });
    ASSERT_TRUE(testsupport::wait_until([&] { return filled.load(); })) << "the stranger did not come";
    {
        // The relay holds all it takes now: one more of the stranger's is refused.
        testsupport::RelayPeer more(port, "127.0.10.9");
        EXPECT_EQ(more.id(), 0) << "the relay was not full";
    }
    testsupport::pipe_write_line(relay_full_pipe[1], "full");
    const std::string host_days = host_line();
    const std::string client_days = client_line();
    const std::string host_closed = host_line(), client_closed = client_line();
    stop = true;
    stranger.join();
    release();
    expect_days_played(host_days, client_days);
    expect_clean_ends();
    EXPECT_GE(given_way.load(), 2) << "the stranger's places taken by the two programs";
    EXPECT_GT(refused.load(), 0) << "the stranger tried again";
    // A place just given is kept while its program has had no ping to answer: the stranger's next try does not take
    // it however long the program takes to say its first word (on a busy machine it took the host's 150 ms after).
    EXPECT_EQ(host_closed, "relay closed 0");
    EXPECT_EQ(client_closed, "relay closed 0");
}

// --- A stranger on the relay ------------------------------------------------------------------------------------

// The links of the host that greeted and have said no name.
int greeted_strangers() {
    int n = 0;
    for (const MultiPlayer* link : MultiPendingLinks) n += link && link->stage == MultiLinkStage::waiting_name;
    return n;
}

// The host: the strangers' greetings wait among the links, seating nobody; the friend is seated by his name and the
// game starts on Start. In the running game the greetings go on and ask nothing while 40 turns pass; then a
// stranger names himself and says Ready: the question comes with its buttons at once and says when it ends by itself,
// the game goes on ten turns beneath it, and the host refuses it with one click; his asking again at once raises
// nothing while 40 more turns pass.
void host_side_against_a_stranger(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    const std::string me = std::to_string(qtvserver::instance->myid);
    link.report("lobby " + me);
    int most = 0;
    ASSERT_TRUE(player.until_within([&] { return (most = std::max(most, greeted_strangers())) >= 7; }, other_side_limit))
        << "the seven strangers' greetings did not come: " << most;
    EXPECT_EQ(Start_HumanCount(), 1) << "a greeting took a seat";
    link.tell_other(me);
    int client = 0;
    ASSERT_TRUE(player.until_within([&] { return (client = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "the friend's seat never showed with his name";
    EXPECT_EQ(Start_HumanCount(), 2) << "a stranger took a seat";
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_lobby_against_strangers");
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client] != 0; }, other_side_limit))
        << "the friend's Ready";
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the host's game did not start"));

    const int from = Multi_ido;
    int seen = 0;
    bool asked = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            seen = std::max(seen, greeted_strangers());
            asked |= DrawOverMode == 2 || MultiPlayer_ClientJoinNo != 0;
            return Multi_ido >= from + 40 && seen > 0;
        },
        other_side_limit))
        << "the running game stood still at turn " << Multi_ido << " of " << from << ", greetings seen " << seen;
    EXPECT_FALSE(asked) << "a greeting raised the join question";
    link.report("quiet");

    ASSERT_TRUE(player.until_within(
        [] { return DrawOverMode == 2 && Multi_JoinQuestionOpen() && DrawOver_ButtonsShown(kxclock::ticks()); },
        other_side_limit))
        << "no join question with its buttons";
    const int asked_turn = Multi_ido;
    const uint32_t asked_at = MultiPlayer_JoinAskedAt;
    EXPECT_EQ(MultiPlayer_JoinLock, 0) << "the question holds no turn";
    EXPECT_STREQ(Multi_JoinerName(), "Zed");
    player.frames(3);
    testsupport::save_screenshot(testsupport::read_frame(), "_host_join_question");
    // The game goes on beneath the question.
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= asked_turn + 10 || !Multi_JoinQuestionOpen(); },
                                    other_side_limit));
    ASSERT_TRUE(Multi_JoinQuestionOpen()) << "the question ended before ten turns passed beneath it";
    const int left = DrawOver_JoinSecondsLeft(kxclock::ticks(), true);
    // The pointer comes to Refuse and rests until it lights: one click takes.
    ASSERT_TRUE(testsupport::press_question_button(player, {320, 205})) << "Refuse never lit";
    ASSERT_TRUE(player.until([] { return MultiPlayer_ClientJoinNo == 0 && DrawOverMode == 0; }, 30))
        << "the click on Refuse did not take";
    EXPECT_LT(int32_t(kxclock::ticks() - asked_at), int32_t(MULTI_JOIN_QUESTION_MS)) << "ended by the click";
    link.report("refused " + std::to_string(left));
    link.tell_other("refused");
    const int after = Multi_ido;
    asked = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            asked |= MultiPlayer_ClientJoinNo != 0;
            return Multi_ido >= after + 40;
        },
        other_side_limit))
        << "the game did not go on after the Refuse: turn " << Multi_ido << " of " << after;
    EXPECT_FALSE(asked) << "the refused stranger was seated again at once";
    link.report("done");
}

// The friend: joins through the strangers' greetings, Ready; in the game the stranger's question never stops his
// game: no join is announced to him and no wait opens, while his date goes on until the host has refused it.
void client_side_against_a_stranger(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string host_id = link.from_other();
    ASSERT_FALSE(host_id.empty()) << "no relay id from the host";
    ASSERT_TRUE(testsupport::client_enters_lobby(player, host_id));
    ASSERT_TRUE(testsupport::start_into_galaxy_map(player, "the client's game did not start"));
    const int from = Multi_ido;
    bool held = false, refused = false;
    ASSERT_TRUE(player.until_within(
        [&] {
            held |= DrawOverMode == 2 || MultiPlayerJoinIdo > 0;
            refused = refused || link.from_other(std::chrono::milliseconds(0)) == "refused";
            return refused;
        },
        testsupport::side_report_limit))
        << "the host's refusal never came";
    EXPECT_FALSE(held) << "the stranger's question stopped the friend's game";
    const int after = Multi_ido;
    ASSERT_TRUE(player.until_within([&] { return Multi_ido >= after + 20; }, other_side_limit))
        << "the game did not go on: turn " << Multi_ido << " of " << after;
    link.report("played on " + std::to_string(Multi_ido - from));
}

std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

// The host and the friend through the relay with a stranger on it: seven relay clients of his greet the host's game
// port again and again and say no name, in the lobby and in the running game; then one names himself and asks to
// join, which stops nobody's game, is refused by the host's first click, and asking again at once is refused and
// told why, as is another machine of his.
TEST_F(LobbyPlayTwoPrograms, AStrangersGreetingsTakeNoSeatHoldNoGameAndHisRefusedQuestionIsNotAskedAgainAtOnce) {
    if (!start(host_side_against_a_stranger, client_side_against_a_stranger)) return;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    const std::string host = lobby.substr(6);
    const int port = relay_port();
    std::atomic<bool> stop{false};
    {
        testsupport::scoped_thread_t strangers(
            [&] {
                std::vector<std::unique_ptr<testsupport::RelayPeer>> peers;
                for (int i = 0; i < 7; ++i) peers.push_back(std::make_unique<testsupport::RelayPeer>(port));
                while (!stop) {
                    for (auto& p : peers) {
                        p->send("cmd:connect,fp:105200,tc:" + host + ",tp:5200");
                        p->send("cmd:send,fp:105200,tc:" + host + ",tp:5200|" +
                                b64(testsupport::greeting(false, false, 0)));
                    }
                    // What the host answers is read and dropped; a new greeting well within its time for a name.
                    const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                    std::string m;
                    while (!stop && std::chrono::steady_clock::now() < next)
                        for (auto& p : peers) p->receive(m, 5);
                }
            },
            [&] { stop = true; });
        const std::string quiet = host_line();
        stop = true;
        strangers.join();
        ASSERT_EQ(quiet, "quiet") << "host: " << quiet;
    }
    // One stranger names himself under the id the host's hello gave him, holds no key, and says Ready.
    testsupport::relay_stranger_t asker(port, std::stoi(host));
    ASSERT_NE(asker.id(), 0);
    ASSERT_TRUE(asker.greet_and_ask("Zed")) << "no hello with an id";
    const std::string refused = host_line();
    ASSERT_EQ(refused.rfind("refused ", 0), 0u) << "host: " << refused;
    const int host_left = std::stoi(refused.substr(8));
    EXPECT_GT(host_left, 0) << "the prompt's seconds";
    EXPECT_LE(host_left, 60);
    // He was told reason 8 on his link; at once again, he is told that he was refused a moment ago, and another
    // machine that the host was asked a moment ago.
    EXPECT_TRUE(asker.told(MULTI_REASON_JOINER_REMOVED)) << "the refused stranger was not told reason 8";
    ASSERT_TRUE(asker.greet_and_ask("Zed"));
    EXPECT_TRUE(asker.told(MULTI_REASON_JOIN_HELD_OFF)) << "asking again at once";
    testsupport::relay_stranger_t other(port, std::stoi(host));
    ASSERT_TRUE(other.greet_and_ask("Ann"));
    EXPECT_TRUE(other.told(MULTI_REASON_JOIN_PAUSED)) << "another machine in the pause";
    const std::string done = host_line();
    const std::string client = client_line();
    release();
    EXPECT_EQ(done, "done");
    ASSERT_EQ(client.rfind("played on ", 0), 0u) << "client: " << client;
    EXPECT_GE(std::stoi(client.substr(10)), 30) << "the friend's turns while the question stood and after";
    expect_clean_ends();
}

} // namespace
} // namespace lobby_play_gl_test
