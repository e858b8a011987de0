// Two programs in one network game; see the header.
#include "tests/support/program_sides.h"

#include "kxlib/stdh/clock.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/menus/irc_screen.h"
#include "sources_base/menus/start_drawing.h"
#include "sources_base/menus/start_screen.h"
#include "sources_base/network/irc_text.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/wait_overlay.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/mmscreen.h"
#include "kxlib/Game/entity_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

namespace testsupport {
namespace {

// The real time, as the program's own clock runs: the relay's answers take real time to come back, and a waiting
// connect must see that time pass rather than run out its wait in an instant.
class wall_clock_t : public kxclock::source_t {
  public:
    // The count starts at 100000 rather than 0 and then follows the steady clock, so 2.5 seconds
    // after construction it reads 102500. The cast to 32 bits makes it wrap after about 49 days.
    uint32_t ticks() override {
        return uint32_t(100000 + std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
    }
    void delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  private:
    // Taken when the clock is constructed. The steady clock never runs backwards, so the
    // difference in ticks() cannot be negative, even if the system time is set during a test.
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The program's frame on a display of 60 frames a second.
constexpr auto program_frame = std::chrono::microseconds(1000000 / 60);

// One side in a process of its own: the program started here on the real clock, the side played, the relay link
// served until the test releases the sides; the process's exit status, 1 when the side failed.
int run_side(side_play_t side, const side_link_t& link, int relay_port, const std::string& set_folder) {
    program_here_t here;
    // Tells a display without GL from the other reasons for not starting. It picks the report's
    // first word, which two_programs_test_t::start reads to choose between a skip and a failure.
    bool no_gl = false;
    const std::string why = here.start(no_gl, set_folder);
    if (!why.empty()) {
        link.report((no_gl ? "nogl " : "error ") + why);
        return 1;
    }
    // Sent before the play begins, since two_programs_test_t::start reads one such line from each
    // side before the test goes on to the sides' own reports.
    link.report("started");
    wall_clock_t clock;
    // The source is a local object of this function, so it has to be taken out again before the
    // return below.
    kxclock::set_source(&clock);
    program_uses_relay(relay_port);
    // The screens the program shows over the game run too, the online game list among them.
    std::optional<port_screens_t> port;
    port.emplace(here);
    // No more frames a second than the program's own (it paces them to the display's 60): on the real clock a
    // wait of so many frames lasts as long as the program's would, however little a lean frame takes.
    auto next_frame = std::chrono::steady_clock::now();
    here.player->between = [&next_frame] {
        qtvserver_update();
        // The next frame is due one period after the last, but never more than one period in the
        // past. With a frame due at 100 ms and the time already 600 ms, the choice is between
        // 116.7 and 583.3: it takes 583.3, sleeps not at all, and the lost half second is not made
        // up by a burst of frames.
        next_frame = std::max(next_frame + program_frame, std::chrono::steady_clock::now() - program_frame);
        std::this_thread::sleep_until(next_frame);
    };
    side(*here.player, link);
    // A failed ASSERT in the play only returns from the function it stands in, so control comes
    // back here either way and the recorded failures decide the exit status.
    const bool failed = ::testing::Test::HasFailure();
    // After its play the side keeps running frames, and with them qtvserver_update, so its program
    // stays in the game while the other side may still be playing.
    link.end_play(failed);
    while (!link.released()) here.player->frames(1);
    // The hook holds a reference to next_frame, a local of this function, so it is cleared before
    // that goes. The screens were built on the running program and therefore go before it stops.
    here.player->between = nullptr;
    port.reset();
    here.stop();
    kxclock::set_source(nullptr);
    return failed ? 1 : 0;
}

} // namespace

bool press_question_button(player_t& player, point_t at) {
    // From off it: a pointer that rested there as the question opened has not come to it.
    player.move({at.x, at.y > 240 ? at.y - 120 : at.y + 120});
    // The program must see the pointer away from the button first. The step is 120 up or down,
    // towards the middle: a button at y 300 is approached from 180, one at y 200 from 320.
    player.frames(2);
    player.move(at);
    if (!player.until_within([] { return DrawOverSelected != 0; }, other_side_limit)) return false;
    player.click(at);
    return true;
}

two_programs_t::two_programs_t(const std::string& relay_program, const std::string& set_folder, side_play_t host,
                               side_play_t client, const std::vector<std::string>& relay_arguments)
    : relay(relay_program, 10000, 0, 0, 0, relay_arguments) {
    const int port = relay.port();
    // Without a relay the sides stay empty, so started() is false and no process is forked. The
    // test reads the port first to tell this case from sides that did not start.
    if (port == 0) return;
    // Each side's function, port and folder are captured by value, so the callables do not depend
    // on this constructor's parameters.
    sides.emplace([host, port, set_folder](side_link_t& link) { return run_side(host, link, port, set_folder); },
                  [client, port, set_folder](side_link_t& link) { return run_side(client, link, port, set_folder); });
}

void two_programs_test_t::SetUp() {
    // The stamp file is looked for, not the folder: a folder without its stamp counts as not
    // written.
    if (!std::filesystem::exists(std::filesystem::path(set_folder_) / "datagen.stamp"))
        GTEST_SKIP() << "no generated set at " << set_folder_ << ": CTest's fixture generated_set writes it";
}

namespace {
// GTEST_SKIP returns from the function it stands in, without a value, so it cannot be used in
// start(), which returns a bool. It leaves only this helper, and start() must return false itself.
void skip_for(const std::string& why) { GTEST_SKIP() << why; }
} // namespace

bool two_programs_test_t::start(side_play_t host, side_play_t client) {
    run_.emplace(relay_program_, set_folder_, host, client, relay_arguments);
    if (run_->relay.port() == 0) {
        ADD_FAILURE() << "qtv-relay did not start";
        return false;
    }
    if (!run_->started()) {
        ADD_FAILURE() << "the sides' processes did not start";
        return false;
    }
    // Both words are read before either is judged, so the messages below can name both sides and
    // the next line read from each is a report of its play.
    const std::string host_word = host_line();
    const std::string client_word = client_line();
    // With QTV_REQUIRE_GL set this is false even for a "nogl" word, which then falls through to
    // the check for "started" and fails the test instead of skipping it.
    const auto no_gl = [](const std::string& word) {
        return word.rfind("nogl ", 0) == 0 && !std::getenv("QTV_REQUIRE_GL");
    };
    if (no_gl(host_word) || no_gl(client_word)) {
        // One side may have started though the other found no GL. It leaves its frame loop only
        // when released, so that comes before the skip.
        release();
        skip_for(host_word + "; " + client_word);
        return false;
    }
    if (host_word != "started" || client_word != "started") {
        ADD_FAILURE() << "a program did not start: host: " << host_word << "; client: " << client_word;
        return false;
    }
    return true;
}

void two_programs_test_t::expect_clean_ends() const {
    // run_side returns 1 when a check failed in the side's process, so a failure there also shows
    // here, as a status that is not clean.
    for (const auto& [name, end] :
         {std::pair{"host", run_->sides->host_end()}, std::pair{"client", run_->sides->client_end()}})
        EXPECT_TRUE(end.clean()) << name << ": ended " << end.ended << ", status " << end.status;
}

namespace {

// A side's report of the days it played, 0s where it is none.
struct days_played_t {
    int target = 0, reached = 0, seed = 0;
};

bool read_days(const std::string& line, days_played_t& days) {
    // All three numbers must be read: "days 818 818 4711" passes, while an "error ..." line or an
    // empty one does not match. A line cut short may leave the first fields filled, so the values
    // count only when this returns true.
    return std::sscanf(line.c_str(), "days %d %d %d", &days.target, &days.reached, &days.seed) == 3;
}

} // namespace

void two_programs_test_t::expect_days_played(const std::string& host_days,
                                             const std::string& client_days) const {
    days_played_t host, client;
    if (!read_days(host_days, host) || !read_days(client_days, client)) {
        ADD_FAILURE() << "no days played: host: " << host_days << "; client: " << client_days;
        return;
    }
    const std::string both = "host: " + host_days + "; client: " + client_days;
    EXPECT_EQ(host.seed, client.seed) << "one game: " << both;
    // Checking the host's seed alone is enough, as the line above already compares the two.
    EXPECT_NE(host.seed, 0) << both;
    EXPECT_EQ(host.target, client.target) << both;
    // Not an equality: the date is looked at from outside the game, and may already be past the
    // target when it is seen.
    EXPECT_GE(host.reached, host.target) << both;
    EXPECT_GE(client.reached, client.target) << both;
}

void two_programs_test_t::release_after_days_played() {
    // The order matters: the days are read while the sides still run, and the ends are checked
    // only after the release, since an unreleased side keeps drawing frames and does not end.
    const std::string host_days = host_line();
    const std::string client_days = client_line();
    release();
    expect_days_played(host_days, client_days);
    expect_clean_ends();
}

int day_number() {
    // Ev 2, Honap 3 and Nap 5 give 720 + 90 + 5 = 815. Going from Nap 30 to Nap 1 of the next
    // Honap adds exactly one, so the count has no gaps and can be compared with >=.
    return Ev * 360 + Honap * 30 + Nap;
}

bool until_galaxy_map(player_t& player, const std::string& failure, std::chrono::seconds limit) {
    // The screen's number alone is not enough, as it can be set while the change to it still runs;
    // Atlepes must be clear too.
    if (player.until_within([] { return GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, limit))
        return true;
    ADD_FAILURE() << failure << ": screen " << AktKep;
    return false;
}

bool start_into_galaxy_map(player_t& player, const std::string& failure, std::chrono::seconds limit) {
    // The same zone serves both sides: Start for the host, Ready for a client.
    player.click(zone_point(38));
    return until_galaxy_map(player, failure, limit);
}

namespace {

// The date runs on to the day, then the side reports it.
void report_days(player_t& player, const side_link_t& link, int target) {
    // On a timeout the ASSERT leaves this function before the report, so the test never gets a
    // "days" line from a side whose date stood still.
    ASSERT_TRUE(player.until_within([&] { return day_number() >= target; }, other_side_limit))
        << "the days stand still at " << day_number() << " short of " << target << ", turn " << Multi_ido;
    link.report("days " + std::to_string(target) + " " + std::to_string(day_number()) + " " +
                std::to_string(RandomSeedNumber));
}

} // namespace

void play_days_as_host(player_t& player, const side_link_t& link) {
    const int target = day_number() + days_to_play;
    // Told before the host waits for the day itself, so both sides run towards the same target at
    // once. From day 815 the target is 818.
    link.tell_other(std::to_string(target));
    report_days(player, link, target);
}

void play_days_as_client(player_t& player, const side_link_t& link) {
    const std::string target = link.from_other();
    // Checked before the conversion below, because std::stoi throws on an empty string.
    ASSERT_FALSE(target.empty()) << "no day from the host";
    report_days(player, link, std::stoi(target));
}

void host_starts_and_plays_days(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(start_into_galaxy_map(player, "the host's game did not start"));
    play_days_as_host(player, link);
}

void client_readies_and_plays_days(player_t& player, const side_link_t& link, const std::string& failure) {
    ASSERT_TRUE(start_into_galaxy_map(player, failure));
    play_days_as_client(player, link);
}

bool leave_for_main_menu(player_t& player) {
    ExitToMainScreen();
    AktKep = SCREEN_MAIN_MENU;
    // Set by hand along with the screen, so the wait below cannot succeed at once: it holds until
    // the program's own frames have cleared the flag and the rings are at rest.
    Atlepes = true;
    if (player.until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && MainKorokTavolsag == 1; }, 400))
        return true;
    ADD_FAILURE() << "no main menu at rest after the game: screen " << AktKep;
    return false;
}

std::string read_main_menu_notice(player_t& player, const std::string& shot) {
    if (!player.until_within([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes && YouAreDisconnectedVolt; },
                             other_side_limit)) {
        ADD_FAILURE() << "no notice: screen " << AktKep;
        return {};
    }
    player.frames(5);
    const std::vector<uint8_t> notice = read_frame();
    save_screenshot(notice, shot);
    // A pixel counts as text when its channels add up to more than 300: (101, 100, 100) does,
    // (100, 100, 100) does not. The line passes when over 2 percent of its strip is that bright.
    const auto text = [](int r, int g, int b) { return r + g + b > 300; };
    EXPECT_GT(gl_share(notice, 150, 194, 490, 208, text), 0.02) << "the reason's line";
    return "told " + std::to_string(YouAreDisconnectedReason) + " " +
           std::string(GetString(18, 4, YouAreDisconnectedReason));
}

bool close_main_menu_notice(player_t& player) {
    player.click({320, 235});
    if (player.until([] { return !YouAreDisconnectedVolt; }, 20)) return true;
    ADD_FAILURE() << "the notice's OK";
    return false;
}

std::string report_field(const std::string& line, const std::string& key) {
    // The space in front keeps a key from matching the tail of a longer one, and means that a pair
    // at the very start of the line is not found.
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 2;
    // In "result host seed=12 planets=40" the key "seed" is found at 11, so the value starts at 11
    // + 4 + 2 = 17 and ends before the space at 19. For the last pair no space follows, and substr
    // stops at the line's end.
    return line.substr(from, line.find(' ', from) - from);
}

bool program_uses_relay(int port) {
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = port;
    return port != 0;
}

bool relay_link_at_main_menu(player_t& player) {
    if (!player.until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400)) {
        ADD_FAILURE() << "no main menu at rest: screen " << AktKep;
        return false;
    }
    if (!qtvserver_init(false)) {
        ADD_FAILURE() << "no relay link";
        return false;
    }
    return true;
}

bool open_multiplayer_menu(player_t& player, const std::string& name) {
    player.frames(10);
    // The multiplayer ring's label, pressed while the pointer marks it (the rings orbit, so it is looked up
    // afresh for each try).
    for (int attempt = 0; attempt < 30 && !EnterNameMode; ++attempt) {
        const PONTTYPE centre = MainGetMeshCenter(&MainKorok[3].szoveg);
        player.move({int(centre.x), int(centre.y)});
        player.frames(1);
        // The ring has moved on or another is marked: no press is made, since it could open
        // something else, and the next try looks the label up again.
        if (AktKijelolt != 3) continue;
        player.button(SDL_BUTTON_LEFT, true);
        // The button stays down over two frames, so that the program sees the press before the
        // release.
        player.frames(2);
        player.button(SDL_BUTTON_LEFT, false);
        player.frames(3);
    }
    EXPECT_TRUE(player.until([] { return EnterNameMode; }, 100)) << "no name entry";
    // One backspace for each character the entry can hold clears a kept name of any length. An
    // empty name skips this and keeps what is there.
    if (!name.empty()) {
        // The entry opens with the name kept from before and the caret at its end.
        for (int i = 0; i < IOMaxLen; ++i) player.key(SDLK_BACKSPACE);
        player.type(name);
    }
    player.key(SDLK_RETURN);
    if (!player.until([] { return Mode_MultiPlayerSelected && !EnterNameMode && MainKorokTavolsag == 1; }, 400)) {
        ADD_FAILURE() << "no multiplayer submenu";
        return false;
    }
    return true;
}

bool host_enters_lobby(player_t& player, const std::string& name) {
    if (!open_multiplayer_menu(player, name)) return false;
    player.frames(5);
    // The host ring's zone follows its label: clicked afresh until the screen change begins.
    for (int attempt = 0; attempt < 10 && AktKep != SCREEN_MULTIPLAYER_SETUP; ++attempt) {
        player.click(zone_point(5));
        player.until([] { return AktKep == SCREEN_MULTIPLAYER_SETUP; }, 10);
    }
    // The loop ends as soon as the screen's number changes, or after ten tries, so the end of the
    // change is awaited separately, and the fade after it.
    if (!player.until([] { return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes; }, 400)) {
        ADD_FAILURE() << "no lobby: screen " << AktKep;
        return false;
    }
    EXPECT_TRUE(MultiPlayerMode && SuperVisor);
    if (!player.until([] { return MainMainAtlatszosaga == 0; }, 400)) {
        ADD_FAILURE() << "the lobby did not fade in: " << MainMainAtlatszosaga;
        return false;
    }
    return true;
}

bool open_join_list(player_t& player, const std::string& name) {
    port_screens_t* port = port_screens_t::current();
    if (!port) {
        ADD_FAILURE() << "the program's screens over the game do not run here";
        return false;
    }
    // A player who comes back from a game of the network stands in the multiplayer menu already.
    if (!Mode_MultiPlayerSelected && !open_multiplayer_menu(player, name)) return false;
    // Needed on both ways here: a player back from a network game skipped open_multiplayer_menu
    // and its wait for the rings.
    if (!player.until([] { return Mode_MultiPlayerSelected && MainKorokTavolsag == 1; }, 400)) {
        ADD_FAILURE() << "the multiplayer menu's rings did not come to rest";
        return false;
    }
    player.frames(5);
    const mmscreen& list = port->game_list();
    // The Join ring's zone follows its label: clicked afresh until the list opens.
    for (int attempt = 0; attempt < 10 && !list.isActive(); ++attempt) {
        player.click(zone_point(4));
        player.until([&] { return list.isActive(); }, 10);
    }
    if (!list.isActive()) {
        ADD_FAILURE() << "Join opened no game list";
        return false;
    }
    // An active list is not yet a filled one; this second wait covers the relay's answer, so it
    // has the longer limit.
    if (!player.until_within([port] { return port->game_list_shown(); }, other_side_limit)) {
        ADD_FAILURE() << "the game list never showed: query state " << qtv_gamequerystate << ", title \""
                      << (list.titletext ? list.titletext->text : std::string()) << "\"";
        return false;
    }
    return true;
}

port_screens_t::entry_t find_game_in_list(player_t& player, const std::string& host_name) {
    port_screens_t* port = port_screens_t::current();
    if (!port) return {};
    port_screens_t::entry_t at;
    player.until_within(
        [&] {
            // No refresh is pressed until the list shows again, so the player does not click into
            // a list that is still waiting.
            if (!port->game_list_shown()) return false;
            at = port->game_entry(host_name);
            if (at.at.found()) return true;
            // Not listed yet: the player asks again with the list's refresh button.
            player.click(port->control("button_refresh"));
            return false;
        },
        other_side_limit);
    // After a timeout this is the last lookup, whose place is not found, and join_game_in_list
    // tests just that.
    return at;
}

bool join_game_in_list(player_t& player, const std::string& name, const std::string& host_name) {
    if (!open_join_list(player, name)) return false;
    const port_screens_t::entry_t entry = find_game_in_list(player, host_name);
    if (!entry.at.found()) {
        // The current screens can be used without a check here, because open_join_list returned
        // true only after finding them.
        ADD_FAILURE() << host_name << "'s game is not in the list: "
                      << ::testing::PrintToString(port_screens_t::current()->game_names());
        return false;
    }
    player.click(entry.at);
    return true;
}

int lobby_seat_of(const std::string& name) {
    // Seats count from 1, which leaves 0 free to mean none. If two clients use one name, the lower
    // seat is returned.
    for (int s = 1; s <= LOBBY_SEATS; ++s)
        if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && name == PlayerNev[s]) return s;
    return 0;
}

point_t lobby_remove_button(int seat) {
    const StartRect b = Start_RemoveButton(seat);
    return {b.x + b.w / 2, b.y + b.h / 2};
}

bool lobby_chat_has(const std::string& line) {
    // Lines are kept from index 1, and the count is capped at LOBBY_CHAT_LINES so that the loop
    // cannot read past the last of them. The whole line must match, not a part of it.
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
        if (line == StartChatSzovegek[i]) return true;
    return false;
}

std::string lobby_chat_lines() {
    std::string all;
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
        all += "\n  " + std::string(StartChatSzovegek[i]);
    return all;
}

void open_chat_address_entry() {
    EnterIRCAddressMode = true;
    IOMode = true;
    // Says which field the typing belongs to; client_enters_lobby checks the same variable to see
    // that its click reached the join field.
    IOAzonosito = MAINSCR_IO_IRC;
    IOString = MainScrIrcAddress;
    IOMaxLen = 40;
    IOKurzor = 0;
}

bool client_enters_lobby(player_t& player, const std::string& host_id) {
    // A host id of "7" gives "client_7", which is both typed into the join field and expected at
    // the head of the host's answer.
    const std::string address = "client_" + host_id;
    if (!relay_link_at_main_menu(player)) return false;
    open_chat_address_entry();
    player.type("chat.example");
    player.key(SDLK_RETURN);
    if (!player.until([] { return AktKep == SCREEN_CHAT && !Atlepes; }, 400) ||
        !player.until([] { return IrcMainAtlatszosaga == 0; }, 400)) {
        ADD_FAILURE() << "no chat screen: screen " << AktKep;
        return false;
    }
    player.frames(3);
    // The host's address into the join field; Information asks it, and its answer is the discovery's line.
    player.click(zone_point(5));
    EXPECT_EQ(IOAzonosito, IRC_IO_FIRST + IRC_FIELD_JOIN);
    player.type(address);
    player.key(SDLK_RETURN);
    player.click(zone_point(19));
    // Waits for the first chat line, which the check below then reads at index 1.
    if (!player.until_within([] { return IrcHanyChatSzoveg >= 1; }, other_side_limit)) {
        ADD_FAILURE() << "the host did not answer";
        return false;
    }
    EXPECT_EQ(IrcChatSzovegek[1].rfind(address + ": 1 human and ", 0), 0u) << IrcChatSzovegek[1];
    // Join: the lobby, seated by the host.
    player.click(zone_point(18));
    if (!player.until_within([] { return AktKep == SCREEN_MULTIPLAYER_SETUP && !Atlepes; }, other_side_limit)) {
        ADD_FAILURE() << "no lobby: screen " << AktKep;
        return false;
    }
    EXPECT_FALSE(SuperVisor);
    // The lobby screen can show before the host has sent anything, so its first data is awaited as
    // well as the fade.
    if (!player.until_within([] { return StartFirstDataArrived != 0 && MainMainAtlatszosaga == 0; },
                             other_side_limit)) {
        ADD_FAILURE() << "no seat from the host";
        return false;
    }
    return true;
}

} // namespace testsupport
