// The host rules his lobby, played with the real programs through our relay on the loopback address (the host and a
// friend each a program of its own, tests/support/program_sides) against strangers that are scripts of the test's:
// relay clients from another loopback address that speak the game's link as a program of this build does. Seven of
// them named from one address take three seats and are refused the others; the host removes them by his seats'
// remove buttons and by "/kick NAME" in the chat, they cannot come back, and a friend joins and plays. A second
// "Ana" beside the host Ana is refused with words and comes in under another name; a stranger's chat flood leaves
// his line in the box; the host's remove sends him out with words, and his coming back is refused with words.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_limits.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "tests/support/game_player.h"
#include "tests/support/greeting.h"
#include "tests/support/program_sides.h"
#include "tests/support/relay_process.h"
#include "tests/support/scoped_thread.h"

#include "kxlib/Tools/StringEncoder.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lobby_rule_play_gl_test {
namespace {

using testsupport::gl_share;
using testsupport::lobby_chat_has;
using testsupport::lobby_chat_lines;
using testsupport::lobby_remove_button;
using testsupport::lobby_seat_of;
using testsupport::other_side_limit;
using testsupport::player_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::side_link_t;

using LobbyRulePlay = testsupport::two_programs_here_test_t;

// The address the strangers' relay clients come from: another than the programs' (127.0.0.1).
constexpr const char* stranger_address = "127.0.0.2";

int chat_lines_starting(const std::string& text) {
    int n = 0;
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
        n += std::string(StartChatSzovegek[i]).rfind(text, 0) == 0;
    return n;
}

// The seats clients' programs hold.
int client_seats() {
    int n = 0;
    for (int s = 1; s <= LOBBY_SEATS; ++s) n += Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0;
    return n;
}

// Colour 6 of the bitmap font (red), the remove buttons' words, and colour 2 (white) under the pointer.
bool red(int r, int g, int b) { return r > 110 && g < 80 && r > b + 60; }

// Through the Join list under the name to the host's game, and seated in its lobby; true once the lobby shows
// its data, false with the failure's words and the screen shown when it never did.
bool joins_lobby_in_list(player_t& player, const std::string& name, const std::string& host,
                         const std::string& failure) {
    if (!testsupport::join_game_in_list(player, name, host)) return false;
    if (player.until_within([] { return AktKep == SCREEN_MULTIPLAYER_SETUP && StartFirstDataArrived != 0; },
                            other_side_limit))
        return true;
    ADD_FAILURE() << failure << ": screen " << AktKep;
    return false;
}

// A line typed into the lobby's chat entry and sent with Enter.
void say_in_lobby(player_t& player, const std::string& line) {
    player.type(line);
    player.key(SDLK_RETURN);
    player.frames(2);
}

// --- A stranger's script -------------------------------------------------------------------------------------------

std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

std::string item(int type, int16_t sender, const std::string& payload) {
    std::string out(8, '\0');
    le_put16(reinterpret_cast<uint8_t*>(&out[0]), int16_t(type));
    le_put32(reinterpret_cast<uint8_t*>(&out[2]), int32_t(payload.size()));
    le_put16(reinterpret_cast<uint8_t*>(&out[6]), sender);
    return out + payload;
}

// A relay client of the stranger's on the host's game port: it greets and names itself as a program of this build
// does, answers the relay's pings, and reads what the host sends it: the hello with its client id, then items, or a
// disconnect with its reason.
class stranger_t {
  public:
    stranger_t(int port, const std::string& host, const char* from = stranger_address) : peer_(port, from), host_(host) {}

    bool connected() const { return peer_.id() != 0; }
    int reason() const { return reason_; }
    int16_t id() const { return id_; }
    // The host's status record has come: the lobby seated this program.
    bool seated() const { return seated_; }
    // Ready, as a program's Ready button says it.
    bool ready() { return send_bytes(item(LOBBY_ITEM_READY, id_, std::string(4, '\0'))); }

    // Greets the host and, once its hello names the client id, names the player; false when no hello came.
    bool greet_and_name(const std::string& name) {
        if (!peer_.send("cmd:connect,fp:105200,tc:" + host_ + ",tp:5200") ||
            !send_bytes(std::string(reinterpret_cast<const char*>(testsupport::greeting(false, false, 0).data()),
                                    testsupport::greeting(false, false, 0).size())))
            return false;
        const auto until = std::chrono::steady_clock::now() + other_side_limit;
        while (id_ < 0 && reason_ == 0 && std::chrono::steady_clock::now() < until) poll(20);
        if (id_ < 0) return false;
        std::string payload(LOBBY_NAME_SIZE, '\0');
        payload.replace(0, name.size(), name);
        return send_bytes(item(LOBBY_ITEM_NAME, id_, payload));
    }
    // What the stranger's program says on its link: bytes of items (the id its hello gave it in each).
    bool send_bytes(const std::string& bytes) {
        return peer_.send("cmd:send,fp:105200,tc:" + host_ + ",tp:5200|" + b64(bytes));
    }
    // The message sent times over in one write (a flood at the rate the loopback takes).
    bool send_repeated(const std::string& bytes, int times) {
        return peer_.send_repeated("cmd:send,fp:105200,tc:" + host_ + ",tp:5200|" + b64(bytes), times);
    }
    // Reads what comes within ms: pings answered, the host's bytes parsed.
    void poll(int ms) {
        std::string m;
        if (!peer_.receive(m, ms)) return;
        if (m.rfind("ping:", 0) == 0) {
            peer_.send("pong:" + m.substr(5));
            return;
        }
        const std::string head = "fc:" + host_ + ",fp:5200,tp:105200|";
        if (m.rfind(head, 0) != 0) return;
        stream_ += StringEncoder::base64_decode(m.substr(head.size()));
        parse();
    }

  private:
    void parse() {
        const auto u16 = [this](size_t at) { return int(uint8_t(stream_[at]) | uint8_t(stream_[at + 1]) << 8); };
        if (id_ < 0 && reason_ == 0) {
            if (stream_.size() >= 4 && u16(0) == 99) {
                reason_ = u16(2);
                return;
            }
            if (stream_.size() < 10 + size_t(MULTI_BUILD_DIGEST_SIZE)) return;
            id_ = int16_t(u16(8));
            stream_.erase(0, 10 + size_t(MULTI_BUILD_DIGEST_SIZE));
        }
        while (reason_ == 0 && stream_.size() >= 8) {
            if (u16(0) == 99) {
                reason_ = u16(2);
                return;
            }
            const uint32_t length = uint32_t(le_get32(reinterpret_cast<const uint8_t*>(stream_.data()) + 2));
            if (stream_.size() < 8 + size_t(length)) return;
            seated_ |= u16(0) == LOBBY_ITEM_STATUS;
            stream_.erase(0, 8 + size_t(length));
        }
    }

    testsupport::RelayPeer peer_;
    std::string host_, stream_;
    int16_t id_ = -1;
    int reason_ = 0;
    bool seated_ = false;
};

// The strangers' script on a thread of the test: what it is told to do, done between polls of every relay client.
class strangers_t {
  public:
    strangers_t(int port, std::string host) : port_(port), host_(std::move(host)) {}

    // n relay clients greet and name themselves NAME1 to NAMEn; each then reads and answers until its disconnect.
    // With first above 0 the k'th comes from an address of its own (k from first up), forty of a network.
    void come(const std::string& name, int n, int first = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 1; i <= n; ++i) {
            const int k = first + i - 2;
            const std::string from = first > 0 ? "127.0." + std::to_string(3 + k / 40) + "." + std::to_string(1 + k % 40)
                                               : std::string(stranger_address);
            auto s = std::make_unique<stranger_t>(port_, host_, from.c_str());
            named_ += s->connected() && s->greet_and_name(n == 1 ? name : name + std::to_string(i));
            all_.push_back(std::move(s));
        }
    }
    void poll() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : all_) s->poll(2);
    }
    // How many of them (from the first one counted) were told the reason; how many named themselves.
    // The reasons they were told (0 none yet), from the first one counted, as "reason:count" words.
    std::string reasons(size_t from = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::map<int, int> n;
        for (size_t i = from; i < all_.size(); ++i) ++n[all_[i]->reason()];
        std::string out;
        for (const auto& [reason, count] : n) out += " " + std::to_string(reason) + ":" + std::to_string(count);
        return out;
    }
    int told(int reason, size_t from = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (size_t i = from; i < all_.size(); ++i) n += all_[i]->reason() == reason;
        return n;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return all_.size();
    }
    int named() {
        std::lock_guard<std::mutex> lock(mutex_);
        return named_;
    }
    // How many of them (from the first one counted) the lobby has seated and not sent out.
    int seated(size_t from = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (size_t i = from; i < all_.size(); ++i) n += all_[i]->seated() && all_[i]->reason() == 0;
        return n;
    }
    // Those seated (from the first one counted) press Ready.
    void ready(size_t from = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = from; i < all_.size(); ++i)
            if (all_[i]->seated() && all_[i]->reason() == 0) all_[i]->ready();
    }
    // All of them leave (their programs end).
    void leave() {
        std::lock_guard<std::mutex> lock(mutex_);
        all_.clear();
    }
    // The first stranger floods the host's lobby with chat lines.
    bool flood(int lines) {
        std::lock_guard<std::mutex> lock(mutex_);
        return !all_.empty() &&
               all_[0]->send_repeated(item(LOBBY_ITEM_CHAT, all_[0]->id(), std::string("flood of lines\0", 15)), lines);
    }

  private:
    int port_;
    std::string host_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<stranger_t>> all_;
    int named_ = 0;
};

// Waits, polling the strangers, until done() or a limit only a hang reaches.
bool strangers_until(strangers_t& strangers, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + testsupport::side_report_limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        strangers.poll();
    }
    return true;
}

// --- Seven strangers from one address --------------------------------------------------------------------------------

// The host: hosts as Kate; three strangers are seated, the others refused (their address holds three seats). Each
// stranger's seat shows a remove button (red words under his name), her own none. She removes the first by its
// button, the second by "/kick NAME" typed in the chat, the third by its button again: each seat is freed and the
// chat says who was removed. Then her friend joins, Ready, Start, and the days pass for both.
void host_removes_strangers(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.report("lobby " + std::to_string(qtvserver::instance->myid));
    ASSERT_TRUE(player.until_within([] { return client_seats() == LOBBY_SEATS_PER_ADDRESS; }, other_side_limit))
        << "the strangers' seats: " << client_seats();
    player.frames(60);
    EXPECT_EQ(client_seats(), LOBBY_SEATS_PER_ADDRESS) << "one address took more seats";
    std::vector<int> seats;
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0) seats.push_back(s);
    player.move({320, 240});
    player.frames(3);
    const std::vector<uint8_t> lobby = read_frame();
    save_screenshot(lobby, "_remove_buttons");
    // The main menu's scene turns behind the lobby (a red ship may pass under an empty seat): the buttons are looked
    // for where they must be.
    for (int s : seats) {
        const StartRect b = Start_RemoveButton(s);
        EXPECT_TRUE(Start_SeatRemovable(s)) << s;
        EXPECT_GT(gl_share(lobby, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, red), 0.04) << "seat " << s << "'s button";
    }
    for (int s = 1; s <= LOBBY_SEATS; ++s) {
        if (std::find(seats.begin(), seats.end(), s) == seats.end()) {
            EXPECT_FALSE(Start_SeatRemovable(s)) << s;
        }
    }
    link.report("seated " + std::to_string(seats.size()));

    for (size_t i = 0; i < seats.size(); ++i) {
        const int s = seats[i];
        const std::string name = PlayerNev[s];
        if (i == 1) {
            say_in_lobby(player, "/kick " + name);
        } else {
            player.move(lobby_remove_button(s));
            player.frames(3);
            if (i == 0) save_screenshot(read_frame(), "_remove_button_under_pointer");
            player.click(lobby_remove_button(s));
        }
        ASSERT_TRUE(player.until_within([&] { return !Start_HumanSeat(s); }, other_side_limit))
            << name << " was not removed";
        EXPECT_TRUE(lobby_chat_has(name + " was removed from the game.")) << lobby_chat_lines();
    }
    EXPECT_EQ(chat_lines_starting("Kate: /kick"), 0) << "the command went out as chat";
    EXPECT_EQ(client_seats(), 0);
    player.frames(3);
    save_screenshot(read_frame(), "_strangers_removed");
    link.report("removed");

    // The friend.
    link.tell_other(std::to_string(qtvserver::instance->myid));
    int friend_seat = 0;
    ASSERT_TRUE(
        player.until_within([&] { return (friend_seat = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "the friend's seat never showed";
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[friend_seat] != 0; }, other_side_limit));
    EXPECT_EQ(client_seats(), 1) << "a stranger came back";
    testsupport::host_starts_and_plays_days(player, link);
}

// The friend: joins once the strangers are gone, Ready; plays the days.
void friend_joins_and_plays(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    const std::string host_id = link.from_other();
    ASSERT_FALSE(host_id.empty()) << "no relay id from the host";
    ASSERT_TRUE(testsupport::client_enters_lobby(player, host_id));
    testsupport::client_readies_and_plays_days(player, link, "the friend's game did not start");
}

// Seven named strangers from one address against the host's lobby: three seated, four refused and told that their
// address holds enough seats; the host removes the three (told so), and all seven coming back under new relay clients
// are refused and told that the host removed them; then the friend joins and both play on.
TEST_F(LobbyRulePlay, SevenNamedStrangersFromOneAddressAreRemovedAndHeldOffAndAFriendThenJoinsAndPlays) {
    if (!start(host_removes_strangers, friend_joins_and_plays)) return;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    strangers_t strangers(relay_port(), lobby.substr(6));
    std::atomic<bool> stop{false};
    std::string seated, removed;
    {
        testsupport::scoped_thread_t polling(
            [&] {
                strangers.come("Stranger", 7);
                while (!stop) strangers.poll();
            },
            [&] { stop = true; });
        seated = host_line();
        ASSERT_EQ(seated, "seated 3") << "host: " << seated;
        removed = host_line();
        stop = true;
    }
    ASSERT_EQ(removed, "removed") << "host: " << removed;
    EXPECT_EQ(strangers.named(), 7) << "every stranger was greeted and named himself";
    ASSERT_TRUE(strangers_until(strangers, [&] { return strangers.told(MULTI_REASON_KICKED_BY_HOST) == 3; }))
        << "the removed were told: " << strangers.told(MULTI_REASON_KICKED_BY_HOST);
    EXPECT_TRUE(strangers_until(strangers, [&] { return strangers.told(LOBBY_REFUSE_ADDRESS_FULL) == 4; }))
        << "refused for their address: " << strangers.told(LOBBY_REFUSE_ADDRESS_FULL);
    // All seven again, under new relay clients from the same address.
    const size_t first_again = strangers.count();
    strangers.come("Again", 7);
    ASSERT_TRUE(strangers_until(strangers, [&] { return strangers.told(LOBBY_REFUSE_HELD_OFF, first_again) == 7; }))
        << "held off: " << strangers.told(LOBBY_REFUSE_HELD_OFF, first_again);
    release_after_days_played();
}

// --- A second Ana, a flood, a removal ----------------------------------------------------------------------------

// The host Ana: her friend's program, named Ana too, is refused; named Bo he is seated. A stranger's flood of 2,000
// lines shows three of them and a note; Bo's line after it is in the box. She removes the stranger by "/kick" and Bo
// by his seat's button.
void host_ana(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Ana"));
    link.report("lobby " + std::to_string(qtvserver::instance->myid));
    link.tell_other("hosted");
    int bo = 0;
    ASSERT_TRUE(player.until_within([&] { return (bo = lobby_seat_of("Bo")) != 0; }, other_side_limit))
        << "Bo was not seated";
    EXPECT_EQ(client_seats(), 1) << "the second Ana was seated";
    link.report("bo");
    int zed = 0;
    ASSERT_TRUE(player.until_within([&] { return (zed = lobby_seat_of("Zed")) != 0; }, other_side_limit))
        << "the stranger was not seated";
    link.report("zed");
    ASSERT_TRUE(player.until_within(
        [] { return lobby_chat_has("Zed sends too many lines: some not shown."); }, other_side_limit))
        << "the flood's note:" << lobby_chat_lines();
    link.tell_other("flooded");
    ASSERT_TRUE(player.until_within([] { return lobby_chat_has("Bo: hello Ana"); }, other_side_limit))
        << "Bo's line after the flood:" << lobby_chat_lines();
    player.frames(30);
    EXPECT_TRUE(lobby_chat_has("Bo: hello Ana")) << lobby_chat_lines();
    // Three at once, one more for each second the flood took to arrive (the count itself is the unit test's, on its
    // own clock): far fewer than the box holds.
    EXPECT_GE(chat_lines_starting("Zed: flood of lines"), LOBBY_CHAT_BURST) << lobby_chat_lines();
    EXPECT_LT(chat_lines_starting("Zed: flood of lines"), LOBBY_CHAT_LINES / 2) << lobby_chat_lines();
    const std::vector<uint8_t> chat = read_frame();
    save_screenshot(chat, "_chat_after_flood");
    // Bo's line as drawn: its row in the box, in colour 3's letters.
    int row = -1;
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
        if (std::string(StartChatSzovegek[i]) == "Bo: hello Ana") row = 32 + 10 * (i - 1);
    ASSERT_GE(row, 0);
    const auto lit = [](int r, int g, int b) { return r + g + b > 360; };
    EXPECT_GT(gl_share(chat, 200, row, 200 + 6 * 13 - 1, row + 6, lit), 0.05) << "Bo's line in the box";

    say_in_lobby(player, "/kick Zed");
    ASSERT_TRUE(player.until_within([&] { return !Start_HumanSeat(zed); }, other_side_limit)) << "Zed stays";
    EXPECT_TRUE(lobby_chat_has("Zed was removed from the game.")) << lobby_chat_lines();
    link.report("kicked");
    player.click(lobby_remove_button(bo));
    ASSERT_TRUE(player.until_within([&] { return !Start_HumanSeat(bo); }, other_side_limit)) << "Bo stays";
    EXPECT_TRUE(lobby_chat_has("Bo was removed from the game.")) << lobby_chat_lines();
    link.tell_other("removed");
    // Bo tries again, the host's program answering meanwhile: he takes no seat.
    ASSERT_TRUE(player.until_within([&] { return link.other_spoke(); }, testsupport::side_report_limit));
    EXPECT_EQ(link.from_other(), "tried again");
    EXPECT_EQ(client_seats(), 0);
    link.report("done");
}

// The main menu's notice after a refusal or a removal: its reason's words on the panel; the side reports them and
// closes the notice with its OK.
void read_notice(player_t& player, const side_link_t& link, const std::string& shot) {
    const std::string told = testsupport::read_main_menu_notice(player, shot);
    ASSERT_FALSE(told.empty());
    link.report(told);
    ASSERT_TRUE(testsupport::close_main_menu_notice(player));
}

// The friend: joins as Ana, is told the name is taken; joins as Bo and is seated; after the flood he says hello, and
// the line is in his box too; removed by the host he is told so, and coming back is refused with words.
void friend_named_ana(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Ana");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_EQ(link.from_other(), "hosted");
    ASSERT_TRUE(testsupport::join_game_in_list(player, "Ana", "Ana"));
    read_notice(player, link, "_second_ana_refused");
    // Another name: the multiplayer menu's back ring, then its ring again, which asks the name.
    ASSERT_TRUE(player.until([] { return Mode_MultiPlayerSelected && MainKorokTavolsag == 1 && MaxMainKorok == 3; },
                             400));
    const PONTTYPE back = MainGetMeshCenter(&MainKorok[2].szoveg);
    player.click({int(back.x), int(back.y)});
    ASSERT_TRUE(player.until([] { return Mode_Main && MainKorokTavolsag == 1 && MaxMainKorok == 6; }, 400))
        << "not back at the menu's top";
    ASSERT_TRUE(joins_lobby_in_list(player, "Bo", "Ana", "Bo is not in the lobby"));
    EXPECT_STREQ(PlayerNev[EN], "Bo");
    ASSERT_EQ(link.from_other(), "flooded");
    say_in_lobby(player, "hello Ana");
    EXPECT_TRUE(lobby_chat_has("Bo: hello Ana")) << lobby_chat_lines();
    EXPECT_LT(chat_lines_starting("Zed: flood of lines"), LOBBY_CHAT_LINES / 2) << lobby_chat_lines();
    ASSERT_EQ(link.from_other(), "removed");
    read_notice(player, link, "_removed_by_host");
    ASSERT_TRUE(testsupport::join_game_in_list(player, "Bo", "Ana"));
    read_notice(player, link, "_held_off");
    link.tell_other("tried again");
}

TEST_F(LobbyRulePlay, ASecondAnaIsRefusedAFloodLeavesAFriendsLineInTheBoxAndTheRemovedFriendIsToldWhy) {
    if (!start(host_ana, friend_named_ana)) return;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    EXPECT_EQ(client_line(), "told " + std::to_string(LOBBY_REFUSE_NAME_TAKEN) +
                                 " That name is taken in that game: choose another.");
    ASSERT_EQ(host_line(), "bo");
    strangers_t strangers(relay_port(), lobby.substr(6));
    std::atomic<bool> stop{false};
    std::string kicked;
    {
        testsupport::scoped_thread_t polling(
            [&] {
                strangers.come("Zed", 1);
                while (!stop) strangers.poll();
            },
            [&] { stop = true; });
        const std::string zed = host_line();
        ASSERT_EQ(zed, "zed") << "host: " << zed;
        ASSERT_TRUE(strangers.flood(2000));
        kicked = host_line();
        stop = true;
    }
    ASSERT_EQ(kicked, "kicked") << "host: " << kicked;
    ASSERT_TRUE(strangers_until(strangers, [&] { return strangers.told(MULTI_REASON_KICKED_BY_HOST) == 1; }));
    EXPECT_EQ(client_line(), "told " + std::to_string(MULTI_REASON_KICKED_BY_HOST) + " The host removed you from the game.");
    EXPECT_EQ(client_line(), "told " + std::to_string(LOBBY_REFUSE_HELD_OFF) + " The host of that game removed you earlier.");
    const std::string done = host_line();
    release();
    EXPECT_EQ(done, "done");
    expect_clean_ends();
}

// --- A friend who chats and presses no Ready --------------------------------------------------------------------------

// The lobby's waits in this test: a minute's worth of them in seconds (the program keeps five minutes and one).
struct short_lobby_waits_t {
    short_lobby_waits_t() {
        Multi_Waits.lobby_quiet_ms = 20000;
        Multi_Waits.lobby_quiet_warn_ms = 10000;
    }
    ~short_lobby_waits_t() { Multi_Waits = multi_waits_t{}; }
};

// The host Kate: Lena is seated and chats but chooses nothing and presses no Ready; the lobby tells her (and Kate) how
// long she has, then frees her seat; she comes back at once from the same address, is seated, presses Ready, and the
// game that Start begins runs its days.
void host_with_a_silent_friend(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.tell_other("hosted");
    ASSERT_TRUE(player.until_within([] { return lobby_seat_of("Lena") != 0; }, other_side_limit))
        << "no Lena";
    ASSERT_TRUE(player.until_within(
        [] { return chat_lines_starting("Lena is told to press Ready within ") == 1; }, other_side_limit))
        << "Lena was not told:" << lobby_chat_lines();
    EXPECT_NE(lobby_seat_of("Lena"), 0) << "freed before she was told";
    ASSERT_TRUE(player.until_within([] { return lobby_seat_of("Lena") == 0; }, other_side_limit))
        << "Lena's seat was not freed";
    EXPECT_TRUE(lobby_chat_has("Lena pressed no Ready: the seat is free.")) << lobby_chat_lines();
    link.report("freed");
    int lena = 0;
    ASSERT_TRUE(player.until_within([&] { return (lena = lobby_seat_of("Lena")) != 0; }, other_side_limit))
        << "Lena did not come back";
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[lena] != 0; }, other_side_limit));
    testsupport::host_starts_and_plays_days(player, link);
}

// Lena: joins, says a line every few seconds and nothing else; reads the lobby's warning in her chat box, then the
// main menu's words of her freed seat; joins again at once and presses Ready; plays the days.
void friend_who_only_chats(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_EQ(link.from_other(), "hosted");
    ASSERT_TRUE(joins_lobby_in_list(player, "Lena", "Kate", "Lena is not in the lobby"));
    std::string warning;
    int said = 0;
    ASSERT_TRUE(player.until_within(
        [&] {
            for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
                if (std::string(StartChatSzovegek[i]).rfind("Kate: Press Ready: your seat goes in ", 0) == 0)
                    warning = StartChatSzovegek[i];
            if (warning.empty() && ++said % 120 == 0) say_in_lobby(player, "still here");
            return !warning.empty();
        },
        other_side_limit))
        << "no warning in Lena's chat:" << lobby_chat_lines();
    player.frames(3);
    save_screenshot(read_frame(), "_seat_warning");
    link.report("warned " + warning);
    for (said = 0; AktKep == SCREEN_MULTIPLAYER_SETUP && said < 3; ++said) {
        say_in_lobby(player, "still here");
        player.frames(60);
    }
    read_notice(player, link, "_seat_freed");
    ASSERT_TRUE(player.until([] { return Mode_MultiPlayerSelected && MainKorokTavolsag == 1; }, 400));
    ASSERT_TRUE(joins_lobby_in_list(player, "Lena", "Kate", "Lena was not seated again"));
    testsupport::client_readies_and_plays_days(player, link, "Lena's game did not start");
}

// A friend who waits in the lobby chatting (the lobby's waits shortened: 20 s, told 10 s before) is told in his chat
// and the host's how long he has, then freed and told why on his main menu; he joins again at once from the same
// address, is seated, and plays.
TEST_F(LobbyRulePlay, AFriendWhoOnlyChatsIsToldThenFreedAndJoinsAgainAtOnceFromTheSameAddress) {
    const short_lobby_waits_t waits;
    if (!start(host_with_a_silent_friend, friend_who_only_chats)) return;
    const std::string warned = client_line();
    EXPECT_EQ(warned.rfind("warned Kate: Press Ready: your seat goes in ", 0), 0u) << warned;
    EXPECT_EQ(client_line(), "told " + std::to_string(MULTI_REASON_SEAT_FREED) +
                                 " Your seat was freed: you did not press Ready.");
    EXPECT_EQ(host_line(), "freed");
    release_after_days_played();
}

// --- A household behind one router -----------------------------------------------------------------------------------

// The host Kate: six friends behind one router are seated as those before them press Ready, and her friend Lena from
// elsewhere fills the game's eighth seat; the six leave, and Kate and Lena play.
void host_of_a_household(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.report("lobby " + std::to_string(qtvserver::instance->myid));
    const auto ready_clients = [] {
        int n = 0;
        for (int s = 1; s <= LOBBY_SEATS; ++s) n += Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && PlayerClientReady[s];
        return n;
    };
    ASSERT_TRUE(player.until_within([&] { return client_seats() == 6 && ready_clients() == 6; }, other_side_limit))
        << "the household's seats: " << client_seats() << ", Ready " << ready_clients();
    link.tell_other("hosted");
    ASSERT_TRUE(player.until_within([] { return lobby_seat_of("Lena") != 0; }, other_side_limit))
        << "no Lena";
    EXPECT_EQ(Start_HumanCount(), LOBBY_SEATS) << "the game is full";
    player.frames(3);
    save_screenshot(read_frame(), "_household_fills_the_lobby");
    link.report("full " + std::to_string(Start_HumanCount()));
    ASSERT_TRUE(player.until_within([] { return client_seats() == 1; }, other_side_limit)) << "the household stays";
    const int lena = lobby_seat_of("Lena");
    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[lena] != 0; }, other_side_limit));
    testsupport::host_starts_and_plays_days(player, link);
}

// Lena: joins Kate's game once the household is seated, takes its last seat, presses Ready, plays.
void friend_after_a_household(player_t& player, const side_link_t& link) {
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Lena");
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_EQ(link.from_other(), "hosted");
    ASSERT_TRUE(joins_lobby_in_list(player, "Lena", "Kate", "Lena is not in the lobby"));
    testsupport::client_readies_and_plays_days(player, link, "Lena's game did not start");
}

// Six friends behind one router (programs of the test's speaking the game's link from one loopback address): three
// are seated, a fourth is refused while they wait and told why; once they press Ready the fourth, fifth and sixth are
// seated and press Ready too, and a friend from elsewhere fills the game; they leave and the two play.
TEST_F(LobbyRulePlay, AHouseholdOfSixBehindOneAddressIsSeatedAsItsPlayersPressReadyAndFillsTheGame) {
    if (!start(host_of_a_household, friend_after_a_household)) return;
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    strangers_t household(relay_port(), lobby.substr(6));
    std::atomic<bool> stop{false};
    std::string full;
    int refused = 0;
    {
        testsupport::scoped_thread_t polling(
            [&] {
                household.come("Home", 3);
                if (!strangers_until(household, [&] { return household.seated() == 3 || stop; })) return;
                household.come("Fourth", 1);
                if (!strangers_until(household, [&] { return household.told(LOBBY_REFUSE_ADDRESS_FULL) == 1 || stop; }))
                    return;
                refused = household.told(LOBBY_REFUSE_ADDRESS_FULL);
                household.ready();
                // The three Ready now: the others come in turn, each seated before the next.
                for (int k = 4; k <= 6 && !stop; ++k) {
                    const size_t at = household.count();
                    household.come("Home" + std::to_string(k), 1);
                    if (!strangers_until(household, [&] { return household.seated(at) == 1 || stop; })) return;
                    household.ready(at);
                }
                while (!stop) household.poll();
            },
            [&] { stop = true; });
        full = host_line();
        stop = true;
    }
    household.leave();
    EXPECT_EQ(refused, 1) << "the fourth, while three waited";
    EXPECT_EQ(full, "full 8") << "host: " << full;
    release_after_days_played();
}

// --- Seventy strangers removed ----------------------------------------------------------------------------------------

// The host Kate removes strangers seven at a time by their seats' remove buttons, seventy in all, each from an address
// of his own; the test tells her when each seven have come.
void host_removes_seventy(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(testsupport::relay_link_at_main_menu(player));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    link.report("lobby " + std::to_string(qtvserver::instance->myid));
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(player.until_within([] { return client_seats() == 7; }, other_side_limit))
            << "round " << round << ": the strangers' seats: " << client_seats();
        for (int s = 1; s <= LOBBY_SEATS; ++s) {
            if (!Start_HumanSeat(s) || PlayerHanyasKliens[s] <= 0) continue;
            player.move(lobby_remove_button(s));
            player.frames(2);
            player.click(lobby_remove_button(s));
            ASSERT_TRUE(player.until_within([&] { return !Start_HumanSeat(s); }, other_side_limit))
                << "round " << round << ": seat " << s << " was not removed";
        }
        link.report("removed " + std::to_string(7 * (round + 1)));
    }
    // Her program serves on while they all come back (the side's program runs until the test releases it).
}

// The friend's program does nothing: this test is the host's.
void friend_waits(player_t& player, const side_link_t& link) {
    (void)player;
    link.report("waits");
}

// Seventy strangers, each from an address of his own, come seven at a time into the host's lobby and are removed by
// her remove buttons; all seventy coming back under new relay clients are refused and told that the host removed
// them, the first as the last: the lobby keeps every removal for the game's life.
TEST_F(LobbyRulePlay, SeventyRemovedStrangersStayOut) {
    if (!start(host_removes_seventy, friend_waits)) return;
    EXPECT_EQ(client_line(), "waits");
    const std::string lobby = host_line();
    ASSERT_EQ(lobby.rfind("lobby ", 0), 0u) << "host: " << lobby;
    strangers_t strangers(relay_port(), lobby.substr(6));
    std::atomic<bool> stop{false};
    std::atomic<int> removed{0};
    std::vector<std::string> rounds;
    {
        // Each seven come once the host has removed the seven before.
        testsupport::scoped_thread_t polling(
            [&] {
                for (int round = 0; round < 10 && !stop; ++round) {
                    strangers.come("S" + std::to_string(round) + "_", 7, 1 + 7 * round);
                    if (!strangers_until(strangers, [&] { return removed.load() == 7 * (round + 1) || stop; })) return;
                }
                while (!stop) strangers.poll();
            },
            [&] { stop = true; });
        for (int round = 0; round < 10; ++round) {
            rounds.push_back(host_line());
            if (rounds.back() != "removed " + std::to_string(7 * (round + 1))) break;
            removed = 7 * (round + 1);
        }
        stop = true;
    }
    ASSERT_EQ(rounds.size(), 10u) << "host: " << rounds.back();
    ASSERT_EQ(rounds.back(), "removed 70");
    EXPECT_TRUE(strangers_until(strangers, [&] { return strangers.told(MULTI_REASON_KICKED_BY_HOST) == 70; }))
        << "told they were removed:" << strangers.reasons();
    const size_t first_again = strangers.count();
    strangers.come("Again", 70, 1);
    EXPECT_TRUE(strangers_until(strangers, [&] { return strangers.told(LOBBY_REFUSE_HELD_OFF, first_again) == 70; }))
        << "held off: " << strangers.told(LOBBY_REFUSE_HELD_OFF, first_again) << " of 70;" << strangers.reasons(first_again);
    EXPECT_EQ(strangers.seated(first_again), 0) << "a removed stranger was seated again";
    release();
    expect_clean_ends();
}

} // namespace
} // namespace lobby_rule_play_gl_test
