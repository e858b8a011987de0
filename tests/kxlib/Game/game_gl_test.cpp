// The frame on a real window (labelled gl, run under a display): start-up with the window, GL context,
// renderer and audio device, the loading image covering or fitting the window, frames run by the loop and
// the shut-down. The window and its context stay open after the shut-down; the test closes them.
#include "kxlib/Game/game.h"

#include "kxlib/Game/screen.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kx3d/kx3d.h"
#include "tests/support/asset_folder.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/gl_context.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_home.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class GameWindow : public testing::Test {
  protected:
    void SetUp() override {
        // The frame asks for 3.0 first: these tests run where that request is served.
        if (!testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30))
            GTEST_SKIP() << "this process serves the other GL request";
        // The test process holds the display, so that it outlives the frame's window.
        const std::string display = testsupport::open_gl_display(testsupport::gl_request_t::gl30);
        if (!display.empty()) {
            if (std::getenv("QTV_REQUIRE_GL")) FAIL() << "a display is required here: " << display;
            GTEST_SKIP() << display << " (run ./scripts/test.sh, or start Xvfb :99 and set DISPLAY=:99)";
        }
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        game::reset();
        // Three texels, red, green and blue, as the loading image.
        const std::string png = testsupport::make_png({255, 0, 0, 0, 255, 0, 0, 0, 255}, 3, 1, 2);
        splash_.assign(png.begin(), png.end());
        AssetHelper::addonfiles["start.png"] = &splash_;
    }
    void TearDown() override {
        AssetHelper::addonfiles.erase("start.png");
        game::reset();
        if (game::sdlglcontext) SDL_GL_DeleteContext(game::sdlglcontext);
        if (game::sdlwindow) {
            SDL_DestroyWindow(game::sdlwindow);
            // The frame started the video subsystem for its window and leaves it started; the reference
            // it took goes with the window.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        game::sdlglcontext = nullptr;
        game::sdlwindow = nullptr;
        testsupport::close_audio_device();
    }

    // The colour of a window pixel, counted from the top left, in the frame being drawn.
    static uint32_t pixel(int x, int y) {
        unsigned char rgba[4] = {};
        glReadPixels(x, int(kx3d::m_window_height) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }

    // Channel by channel within a few steps: the texture is filtered.
    static bool near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d > 4 || d < -4) return false;
        }
        return true;
    }

    testsupport::TempHome home;
    testsupport::asset_folder_t folder{QTV_DATA_DIR};
    std::vector<unsigned char> splash_;
};

// Counts its frames and ends the loop in the third.
class counting_screen : public screen {
  public:
    counting_screen(int* updates, int* renders, bool* terminated)
        : updates_(updates), renders_(renders), terminated_(terminated) {}
    void update(uint32_t, uint32_t) override {
        if (++*updates_ == 3) game::exitloop();
    }
    void render() override { ++*renders_; }
    void terminate() override { *terminated_ = true; }

  private:
    int* updates_;
    int* renders_;
    bool* terminated_;
};

TEST_F(GameWindow, StartsRunsFramesAndShutsDown) {
    game::windowTitle = "frame test";
    ASSERT_TRUE(game::initialise(game::flag_windowed | game::flag_rgba8 | game::flag_depth, 0, 320, 200, -1, -1,
                                 nullptr, nullptr));
    ASSERT_NE(game::sdlwindow, nullptr);
    ASSERT_NE(game::sdlglcontext, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(game::sdlwindow), "frame test");
    EXPECT_EQ(kx3d::m_window_width, 320u);
    EXPECT_EQ(kx3d::m_window_height, 200u);
    EXPECT_EQ(game::m_logical_window_width, 320u);
    EXPECT_EQ(game::m_logical_window_height, 200u);
    EXPECT_EQ(game::audio_open, 1);
    EXPECT_EQ(SDL_GetWindowFlags(game::sdlwindow) & SDL_WINDOW_BORDERLESS, 0u);

    int updates = 0, renders = 0;
    bool terminated = false;
    game::registerScreen(new counting_screen(&updates, &renders, &terminated), "counter", 0);
    game::activateScreen(string_hash_t("counter"), 0);
    const uint32_t frames_before = game::framecounter;
    game::run();
    EXPECT_EQ(game::framecounter - frames_before, 3u);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(renders, 3);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(game::screens.empty());
}

TEST_F(GameWindow, LoadingImageCoversOrFitsTheWindow) {
    game::clearColor = float4(0, 0, 0, 1);
    ASSERT_TRUE(game::initialise(game::flag_windowed | game::flag_rgba8, 0, 320, 200, -1, -1, nullptr, nullptr));
    struct splash_case {
        bool fit;
        uint32_t centre, top;
    };
    // The image is wider than the window: covering shows its middle texel from top to bottom; fitting
    // leaves the cleared colour above and below it.
    const splash_case cases[] = {{false, 0x00FF00, 0x00FF00}, {true, 0x00FF00, 0x000000}};
    for (const splash_case& c : cases) {
        game::fitsplashimage = c.fit;
        game::renderBegin();
        game::renderImage("start.png");
        EXPECT_EQ(game::renderstate, 1); // drawn into the open frame
        EXPECT_PRED2(near, pixel(160, 100), c.centre) << c.fit;
        EXPECT_PRED2(near, pixel(160, 2), c.top) << c.fit;
        game::renderEnd();
    }
    // A missing image draws nothing and opens no frame.
    game::renderImage("missing.png");
    EXPECT_EQ(game::renderstate, 0);
    game::terminate();
}

} // namespace
