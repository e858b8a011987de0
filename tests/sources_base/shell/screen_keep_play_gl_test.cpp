// The picture a screen keeps of itself as it is left for the messages, help or options screen (and the galaxy map's
// for the screens it opens), played as a user plays it on the generated set, in this process: the program's own
// start-up and main loop, input only as platform events, the frame read back from GL. The picture kept is the screen
// the player saw, not the blank window after the frame's swap; the options screen shows it, darkened, around its
// panels.
#include "sources_base/information/info_screen.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "tests/support/game_player.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace screen_keep_play_gl_test {
namespace {

using testsupport::read_frame;
using testsupport::save_screenshot;

using KeptScreen = testsupport::program_here_test_t;

// A rectangle of the logical screen.
struct area_t {
    int x0, y0, x1, y1;
};

// The mean red, green and blue of a rectangle of a frame.
std::array<double, 3> mean(const std::vector<uint8_t>& rgba, area_t a) {
    std::array<double, 3> sum{};
    long n = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x, ++n) {
            const uint8_t* p = &rgba[(size_t(479 - y) * 640 + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
    for (double& s : sum) s /= double(n);
    return sum;
}

std::string text(const std::array<double, 3>& c) {
    return "(" + std::to_string(int(c[0])) + ", " + std::to_string(int(c[1])) + ", " + std::to_string(int(c[2])) + ")";
}

// Each channel of a within the tolerance of the same channel of b times the factor.
bool like(const std::array<double, 3>& a, const std::array<double, 3>& b, double factor, double tolerance) {
    for (int c = 0; c < 3; ++c)
        if (a[c] < b[c] * factor - tolerance || a[c] > b[c] * factor + tolerance) return false;
    return true;
}

// The screen opened from the galaxy map by its function key and shown whole.
void open_screen(testsupport::player_t& player, testsupport::LegacyHost& host, SDL_Keycode key, int screen) {
    player.key(key);
    ASSERT_TRUE(host.frames_until([screen] { return AktKep == screen && !Atlepes; }, 400)) << "screen " << AktKep;
    if (screen == SCREEN_INFORMATION) {
        ASSERT_TRUE(host.frames_until([] { return infoKINYITVA; }, 400));
    }
    // The screen's opening animation played out.
    player.frames(100);
}

// Screens left for the messages screen (M) or the options screen (O), each from the galaxy map of a campaign's
// start: the picture kept for the overlay (slot 53) holds the screen as the player saw it in a part of it where it
// shows itself (not blank, as the window after the frame's swap was); the options screen shows that picture at half
// its brightness beside its panels. The galaxy map also keeps its map without its panels (slot 52) for the screens
// it opens, whose opening shows it.
TEST_F(KeptScreen, TheOverlayScreensKeepTheScreenThePlayerLeft) {
    const struct {
        const char* name;
        SDL_Keycode key; // from the galaxy map; none for the map itself
        int screen;
        char overlay; // 'm' or 'o'
        area_t area;  // where the screen shows something of its own that stands still
        area_t free;  // the same, clear of the options screen's panels (none: x1 0)
    } cases[] = {
        {"galaxy map", SDLK_UNKNOWN, SCREEN_GALAXY_MAP, 'o', {175, 398, 465, 440}, {}}, // the bottom panel
        {"colony", SDLK_F3, SCREEN_COLONY, 'm', {300, 25, 620, 60}, {}},              // sea and land
        {"colony", SDLK_F3, SCREEN_COLONY, 'o', {300, 25, 620, 60}, {300, 25, 620, 60}},
        {"research", SDLK_F4, SCREEN_RESEARCH, 'o', {120, 355, 180, 470}, {300, 380, 355, 425}}, // its buttons
        {"design", SDLK_F5, SCREEN_DESIGN, 'm', {0, 255, 60, 395}, {}},
    };
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->frames(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " left for " + (c.overlay == 'm' ? "messages" : "options"));
        if (c.screen != SCREEN_GALAXY_MAP) {
            ASSERT_NO_FATAL_FAILURE(open_screen(*player, *host, c.key, c.screen));
        }
        const std::vector<uint8_t> seen = read_frame();
        save_screenshot(seen, std::string("_seen_") + c.name);
        const std::array<double, 3> shown = mean(seen, c.area);
        ASSERT_GT(shown[0] + shown[1] + shown[2], 60) << "the screen shows something there: " << text(shown);

        player->type(std::string(1, c.overlay));
        const int overlay = c.overlay == 'm' ? SCREEN_MESSAGES : SCREEN_OPTIONS;
        ASSERT_TRUE(host->frames_until([overlay] { return AktKep == overlay && !Atlepes; }, 400)) << AktKep;
        const std::vector<uint8_t> kept = testsupport::kept_picture(53);
        ASSERT_FALSE(kept.empty()) << "a picture kept";
        save_screenshot(kept, std::string("_kept_") + c.name);
        EXPECT_TRUE(like(mean(kept, c.area), shown, 1.0, 12))
            << "kept " << text(mean(kept, c.area)) << ", seen " << text(shown);
        if (c.screen == SCREEN_GALAXY_MAP) {
            // Stage 1, the map without its panels, for the screens the map opens: the glow of the player's worlds.
            const std::vector<uint8_t> map = testsupport::kept_picture(52);
            ASSERT_FALSE(map.empty());
            save_screenshot(map, "_kept_map_without_panels");
            const area_t glow{240, 160, 300, 230};
            const std::array<double, 3> lit = mean(seen, glow);
            ASSERT_GT(lit[1], 15) << text(lit);
            EXPECT_TRUE(like(mean(map, glow), lit, 1.0, 4)) << "kept " << text(mean(map, glow)) << ", seen " << text(lit);
        }
        if (overlay == SCREEN_OPTIONS) {
            ASSERT_TRUE(host->frames_until([] { return OptionsFelfadeles >= 100; }, 400)) << "faded in";
            player->frames(10);
            const std::vector<uint8_t> options = read_frame();
            save_screenshot(options, std::string("_options_over_") + c.name);
            // The picture at 127/255 of its brightness (the options screen's darkening).
            if (c.free.x1 > 0) {
                const std::array<double, 3> free = mean(seen, c.free);
                ASSERT_GT(free[0] + free[1] + free[2], 60) << "the screen shows something there: " << text(free);
                EXPECT_TRUE(like(mean(options, c.free), free, 127.0 / 255.0, 10))
                    << "behind the options " << text(mean(options, c.free)) << ", seen " << text(free);
            }
            // Back to the screen left, and on to the map.
            player->key(SDLK_ESCAPE);
            ASSERT_TRUE(host->frames_until([&c] { return AktKep == c.screen && !Atlepes; }, 400)) << AktKep;
            player->frames(20);
        }
        if (AktKep != SCREEN_GALAXY_MAP) player->key(SDLK_F2);
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400)) << AktKep;
        player->frames(20);
    }
}

} // namespace
} // namespace screen_keep_play_gl_test
