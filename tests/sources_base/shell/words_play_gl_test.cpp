// The words a newcomer reads on the screens met at a game's start and end, played as a user plays them on the
// generated data set, in this process: the program's own start-up and main loop, input only as platform events, the
// frame read back from GL and the tables read between frames. The messages screen opened at a campaign's start, for
// each race, says that no message has come yet and how one is announced.
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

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

} // namespace
} // namespace words_play_gl_test
