// The words a newcomer reads on the screens met at a game's start and end, played as a user plays them on the
// generated data set, in this process: the program's own start-up and main loop, input only as platform events, the
// frame read back from GL and the tables read between frames. The messages screen opened at a campaign's start, for
// each race, says that no message has come yet and how one is announced. The chat line takes its 52 characters and
// shows them all, with nothing pulsing over them.
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace words_play_gl_test {
namespace {

using testsupport::click_zone_until;
using testsupport::gl_share;
using testsupport::open_single_player_ring;
using testsupport::read_frame;
using testsupport::save_screenshot;

using WordsPlay = testsupport::program_here_test_t;

// A newcomer's start-up settings: no developer mode, so no developer's lines on the screens.
constexpr const char* newcomer = "sound=0\n";

// A campaign as a player starts one from the main menu: the single-player ring, its campaign ring, the race's head
// (0 to 2) clicked until it is chosen, the first difficulty; up to its galaxy map.
void start_campaign(testsupport::player_t& player, testsupport::LegacyHost& host, int head) {
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player.frames(60);
    ASSERT_TRUE(open_single_player_ring(player)) << "the single-player ring";
    player.frames(60);
    ASSERT_TRUE(click_zone_until(player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(click_zone_until(player, 14 + head, [head] { return LastKijelolt == head; })) << "head " << head;
    ASSERT_TRUE(click_zone_until(player, 14 + head, [] { return FajValasztasFajKivalasztva; })) << "head " << head;
    ASSERT_TRUE(player.until([] { return MainKorokTavolsag <= 1.333f; }, 400));
    ASSERT_TRUE(click_zone_until(player, 18, [] { return FajValasztasStartGame; })) << "a difficulty";
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000));
}

// The text colour 2 of the bitmap font (white) as the frame shows it.
bool white(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// Colour 34 (a light blue: red 0x7f, green 0xc8, blue 0xff).
bool light_blue(int r, int g, int b) { return r > 90 && r < 170 && g > 165 && g < 235 && b > 225; }

// The messages screen opened by M at a campaign's start, for each race: no message has come yet, and the list says
// so in its top row (a title and two lines under it, as a message's row) instead of leaving its panel empty.
TEST_F(WordsPlay, TheMessagesScreenAtACampaignsStartSaysNoMessageHasComeYet) {
    for (int head = 0; head < 3; ++head) {
        SCOPED_TRACE("head " + std::to_string(head));
        restart(newcomer);
        ASSERT_NO_FATAL_FAILURE(start_campaign(*player, *host, head));
        player->frames(10);
        ASSERT_EQ(UzenetekSzama, 0) << "a campaign's start queues no message";
        player->type("m");
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesKINYITVA; }, 400));
        player->frames(10);
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_messages_at_start_" + std::to_string(PlayerFaj[EN]));
        // The words of the table, and where the list draws them: the title in the top row, the two lines under it.
        EXPECT_STREQ(GetString(10, 2, 1), "No messages yet");
        EXPECT_STREQ(GetString(10, 2, 2), "A new one is announced");
        EXPECT_STREQ(GetString(10, 2, 3), "on the top bar.");
        const int y = 217;
        EXPECT_GT(gl_share(frame, 3, y, 3 + 15 * 8, y + 9, light_blue), 0.08) << "the title";
        EXPECT_GT(gl_share(frame, 3, y + 13, 3 + 22 * 6, y + 19, white), 0.08) << "the first line";
        EXPECT_GT(gl_share(frame, 3, y + 23, 3 + 15 * 6, y + 29, white), 0.08) << "the second line";
        player->key(SDLK_F2);
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400));
    }
}

// Colour 3 of the bitmap font (yellow), the chat line's.
bool yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 90; }
// Colour 6 (red), the top bar's pulsing hint of a message waiting.
bool red(int r, int g, int b) { return r > 110 && g < 60 && b < 60; }

// The chat line (Return opens it; in a game of one the developer mode allows it) typed by a player while a message
// waits, whose hint pulses on the top bar where the line is typed: the line keeps its 52 characters, every one of
// them drawn, and the hint waits while the line is open (it pulsed over the letters). Once the line is closed the
// hint is back.
TEST_F(WordsPlay, TheChatLineShowsAllItTakesWithNothingOverIt) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->click({61, 10});
    ASSERT_TRUE(host->frames_until([] { return VanUzenet() && AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 4000,
                                   testsupport::days_frame_ms))
        << "a message of the campaign's first year";
    player->click({10, 10});
    ASSERT_TRUE(IdoPause) << "paused";
    // The most of a colour a span of frames shows in the line's place: the hint's pulse (about 0.6 s) fits in it.
    const auto most = [&](const std::function<bool(int, int, int)>& colour, int x0, int x1) {
        double m = 0;
        for (int i = 0; i < 50; ++i) {
            player->frames(1);
            m = std::max(m, gl_share(read_frame(), x0, 6, x1, 13, colour));
        }
        return m;
    };
    EXPECT_GT(most(red, 268, 592), 0.05) << "the hint before the line opens";

    player->key(SDLK_RETURN);
    ASSERT_TRUE(IOMode && IOAzonosito == 1) << "the chat line is open";
    const std::string typed = "Ana, the fleet at Fennex waits for your word on the attack";
    ASSERT_GT(typed.size(), 52u);
    player->type(typed);
    player->frames(2);
    EXPECT_EQ(std::string(EnterChatText), typed.substr(0, 52)) << "the line takes 52 characters";
    save_screenshot(read_frame(), "_chat_full");
    EXPECT_EQ(most(red, 268, 592), 0) << "nothing pulses over the line";
    EXPECT_GT(most(yellow, 274, 274 + 6 * 8), 0.1) << "its first letters";
    EXPECT_GT(most(yellow, 274 + 6 * 44, 274 + 6 * 52 - 1), 0.1) << "its last letters";

    player->key(SDLK_ESCAPE);
    ASSERT_FALSE(IOMode);
    EXPECT_GT(most(red, 268, 592), 0.05) << "the hint after the line closed";
}

} // namespace
} // namespace words_play_gl_test
