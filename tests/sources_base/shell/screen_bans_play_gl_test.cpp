// Screens shut to the player say why, played as a user plays them on the generated data set in this process: the
// program's own start-up and main loop, input only as platform events. A Kra'hen player (the third campaign, and The
// Ring of Seven) presses F6, F7 and F8 and lets go on the three screens' rows of the top bar's screen menu: the
// screen stays on the galaxy map and the message line says that his race holds no talks, sends no spies, does not
// trade, in those words. Before a campaign's first contact, F6 says there is no one to talk to yet.
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screen_bans_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using ScreenBans = testsupport::program_here_test_t;

bool notice_drawn(const std::vector<uint8_t>& rgba) {
    return testsupport::gl_share(rgba, 281, 5, 593, 16, [](int r, int g, int b) { return r + g + b > 300; }) > 0.005;
}

struct ban_t {
    int screen;
    SDL_Keycode key;
    const char* words;
};

// Each screen's key and its row of the screen menu: the galaxy map stays, and the message line reads the words.
void expect_refused(player_t& player, testsupport::LegacyHost& host, const std::vector<ban_t>& bans,
                    const std::string& where) {
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    for (const ban_t& b : bans) {
        for (const bool by_key : {true, false}) {
            const std::string how = where + ", screen " + std::to_string(b.screen) + (by_key ? " by key" : " by menu");
            HibaUzenetSzoveg[0] = 0;
            if (by_key)
                player.key(b.key);
            else
                EXPECT_TRUE(testsupport::choose_in_screen_menu(player, b.screen)) << how << ": its row";
            // The menu's button (the chrome's zone -24) says how its list is worked.
            EXPECT_EQ(std::string(MouseSzoveg[-24 + 30].szoveg), "Screens: hold the button, let go on one");
            player.frames(20);
            EXPECT_EQ(AktKep, SCREEN_GALAXY_MAP) << how;
            EXPECT_EQ(AktKepKell, 0) << how;
            EXPECT_EQ(std::string(HibaUzenetSzoveg), b.words) << how;
            std::vector<uint8_t> frame;
            EXPECT_TRUE(player.until([&] { return notice_drawn(frame = read_frame()); }, 40)) << how << ": drawn";
            save_screenshot(frame, "_ban_" + where + "_" + std::to_string(b.screen) + (by_key ? "_key" : "_menu"));
        }
    }
}

const std::vector<ban_t> krahen_bans = {
    {SCREEN_DIPLOMACY, SDLK_F6, "The Kra'hens hold no talks with other empires."},
    {SCREEN_ESPIONAGE, SDLK_F7, "The Kra'hens send no spies."},
    {SCREEN_TRADE, SDLK_F8, "The Kra'hens do not trade."},
};

TEST_F(ScreenBans, AKrahenCampaignSaysItsRaceHoldsNoTalksSendsNoSpiesAndDoesNotTrade) {
    restart("sound=0\ndebugmode=1\ncampaign=3\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    ASSERT_EQ(PlayerFaj[EN], 5) << "the third campaign's race";
    player->frames(20);
    expect_refused(*player, *host, krahen_bans, "krahen_campaign");
}

TEST_F(ScreenBans, TheRingOfSevenSaysTheKrahensHoldNoTalksSendNoSpiesAndDoNotTrade) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "ring");
    ASSERT_TRUE(started.empty()) << started;
    ASSERT_EQ(PlayerFaj[EN], 5) << "the scenario's race";
    player->frames(20);
    expect_refused(*player, *host, krahen_bans, "ring_of_seven");
}

TEST_F(ScreenBans, BeforeTheFirstContactDiplomacySaysThereIsNoOneToTalkTo) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_EQ(KigyujtPlayerek(), 0) << "no empire met yet";
    expect_refused(*player, *host, {{SCREEN_DIPLOMACY, SDLK_F6, "No empire is known yet: no one to talk to."}},
                   "before_contact");
}

} // namespace
} // namespace screen_bans_play_gl_test
