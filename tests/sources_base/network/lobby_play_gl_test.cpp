// Two programs set up one network game from their menus and share its days, each played as a user plays it in a
// process of its own (tests/support/program_sides) through our relay on the loopback address: the host types its
// name into the entry the multiplayer ring opens and hosts; the client joins from the chat screen; the host's Start
// before the client is ready says why it waits; once the client pressed Ready, Start begins the game on both, and
// the dates of both run on together.
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/forked_sides.h"
#include "tests/support/game_player.h"
#include "tests/support/program_sides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace lobby_play_gl_test {
namespace {

using testsupport::other_side_limit;
using testsupport::player_t;
using testsupport::side_link_t;

// The date as a count of days, the same on every peer at the same turn.
int day_number() { return Ev * 360 + Honap * 30 + Nap; }

// The lobby's chat shows the line.
bool chat_has(const std::string& text) {
    for (int i = 1; i <= std::min<int>(StartHanyChatSzoveg, LOBBY_CHAT_LINES); ++i)
        if (text == StartChatSzovegek[i]) return true;
    return false;
}

// How many days the sides see pass.
constexpr int days_to_pass = 3;

// A side in the game: the date runs on to the day the host set (days_to_pass after the day its game began on), then
// the side reports "days TARGET REACHED SEED".
void report_days(player_t& player, const side_link_t& link, int target) {
    ASSERT_TRUE(player.until_within([&] { return day_number() >= target; }, other_side_limit))
        << "the days stand still at " << day_number() << " short of " << target << ", turn " << Multi_ido;
    link.report("days " + std::to_string(target) + " " + std::to_string(day_number()) + " " +
                std::to_string(RandomSeedNumber));
}

// The host: the name typed into the entry, the lobby hosted; with the client seated but not ready, Start says so in
// the chat and starts nothing; once the client is ready, Start begins the game.
void host_side(player_t& player, const side_link_t& link) {
    ASSERT_TRUE(player.until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400));
    ASSERT_TRUE(qtvserver_init(false));
    ASSERT_TRUE(testsupport::host_enters_lobby(player, "Kate"));
    // The client asks for the game once it is hosted: a question before that gets no answer.
    link.tell_other(std::to_string(qtvserver::instance->myid));
    EXPECT_STREQ(PlayerNev[1], "Kate") << "the name typed";
    int client = 0;
    ASSERT_TRUE(player.until_within(
        [&] {
            for (int s = 1; s <= LOBBY_SEATS; ++s)
                if (Start_HumanSeat(s) && PlayerHanyasKliens[s] > 0 && std::strcmp(PlayerNev[s], "Lena") == 0)
                    client = s;
            return client != 0;
        },
        other_side_limit))
        << "the client's seat never showed with its name";
    ASSERT_FALSE(PlayerClientReady[client]) << "the client waits for the host's word before Ready";

    // Start with the client not ready: no game, and the chat tells why, once a press.
    const int lines = StartHanyChatSzoveg;
    player.click(testsupport::zone_point(38));
    player.frames(3);
    EXPECT_FALSE(StartNowStarting);
    EXPECT_EQ(AktKep, SCREEN_MULTIPLAYER_SETUP);
    EXPECT_TRUE(chat_has("Start waits for Lena to press Ready.")) << "no word why Start waits";
    EXPECT_EQ(StartHanyChatSzoveg, lines + 1);
    testsupport::save_screenshot(testsupport::read_frame(), "_start_waits");
    link.tell_other("ready now");

    ASSERT_TRUE(player.until_within([&] { return PlayerClientReady[client] != 0; }, other_side_limit))
        << "the client's Ready";
    player.click(testsupport::zone_point(38));
    ASSERT_TRUE(player.until_within([] { return GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes; },
                                    other_side_limit))
        << "the host's game did not start: screen " << AktKep;
    const int target = day_number() + days_to_pass;
    link.tell_other(std::to_string(target));
    report_days(player, link, target);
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
    ASSERT_TRUE(player.until_within([] { return GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes; },
                                    other_side_limit))
        << "the client's game did not start: screen " << AktKep;
    const std::string target = link.from_other();
    ASSERT_FALSE(target.empty()) << "no day from the host";
    report_days(player, link, std::stoi(target));
}

bool generated_set_here() { return std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp"); }

TEST(LobbyPlayTwoPrograms, TheHostsStartWaitsForReadyWithAWordThenBothShareTheDays) {
    if (!generated_set_here())
        GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it";
    testsupport::two_programs_t run(QTV_RELAY_PROGRAM, QTV_GENERATED_SET, host_side, client_side);
    ASSERT_NE(run.relay.port(), 0) << "qtv-relay did not start";
    ASSERT_TRUE(run.started());
    const std::string host_line = run.sides->host_line();
    const std::string client_line = run.sides->client_line();
    run.sides->release();
    if (testsupport::no_gl_here(host_line) || testsupport::no_gl_here(client_line))
        GTEST_SKIP() << host_line << "; " << client_line;
    int host_target = 0, host_day = 0, host_seed = 0, client_target = 0, client_day = 0, client_seed = 0;
    ASSERT_EQ(std::sscanf(host_line.c_str(), "days %d %d %d", &host_target, &host_day, &host_seed), 3)
        << "host: " << host_line;
    ASSERT_EQ(std::sscanf(client_line.c_str(), "days %d %d %d", &client_target, &client_day, &client_seed), 3)
        << "client: " << client_line;
    testsupport::expect_clean_ends(*run.sides);
    // One game, whose calendar ran on to the same day on both.
    EXPECT_EQ(host_seed, client_seed);
    EXPECT_NE(host_seed, 0);
    EXPECT_EQ(host_target, client_target);
    EXPECT_GE(host_day, host_target);
    EXPECT_GE(client_day, client_target);
}

} // namespace
} // namespace lobby_play_gl_test
