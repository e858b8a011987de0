// The frame's start-up and shut-down without a window: the loop configuration file, the orientation hint,
// the choice of the window size, the GL attributes, the loading image's size, the audio device on SDL's dummy
// driver, and a start-up that cannot get a window.
#include "kxlib/Game/game.h"

#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "tests/support/asset_folder.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/exit_check.h"
#include "tests/support/game_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_home.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using GameStartUp = testsupport::game_test;
using testsupport::recording_screen;
using strings = std::vector<std::string>;

// Each case reads a fresh loop.json with no flags given. Words are split at |, trimmed of blanks,
// tabs and newlines, and matched by case: DEPTH (0x2) and PORTRAIT (0x40) give 0x42, while FOO,
// depth, WINDOWED and 0x200000 add nothing. Numbers lose their fraction, so 100.9 becomes 100;
// text is read as a number, so "5000" counts and "x" gives 0. 1e30 stops at the int32_t maximum.
// true, null, an array, or a file that isn't a valid object leave the defaults.
TEST_F(GameStartUp, ConfigurationFileAddsFlagWordsAndSetsTheSmoothing) {
    testsupport::asset_folder_t folder;
    struct config_case {
        const char* text;
        uint32_t flags;
        uint32_t mindelta, maxdelta, factor;
        int32_t custom_ms;
    };
    const config_case cases[] = {
        {R"({"flags": "DEPTH|PORTRAIT|FOO"})", 0x42, 1066, 25600, 5, 0},
        {R"({"flags": " LANDSCAPE_LEFT |\t| LANDSCAPE_RIGHT\n|PORTRAIT_UPSIDE_DOWN|IGNORE_MOUSE|IGNORE_TOUCH"})",
         0x180B0, 1066, 25600, 5, 0},
        {R"({"flags": "depth|WINDOWED|0x200000"})", 0, 1066, 25600, 5, 0},
        {R"({"flags": 2})", 0, 1066, 25600, 5, 0},
        {R"({"smooth_mindelta": 100.9, "smooth_maxdelta": "5000", "smooth_factor": "x", "custom_ms": "20.7"})", 0,
         100, 5000, 0, 20},
        {R"({"custom_ms": true, "smooth_factor": null, "smooth_maxdelta": [1]})", 0, 1066, 25600, 5, 0},
        {R"({"custom_ms": -12.5})", 0, 1066, 25600, 5, 0},
        {R"({"custom_ms": 1e30})", 0, 1066, 25600, 5, 2147483647},
        {R"([1, 2, 3])", 0, 1066, 25600, 5, 0},
        {R"({"flags": )", 0, 1066, 25600, 5, 0},
    };
    for (const config_case& c : cases) {
        // The settings are globals, so each case starts from a reset; otherwise the 100, 5000, 0
        // and 20 of the fifth case could carry over into the sixth, which expects the defaults.
        game::reset();
        folder.write("loop.json", c.text);
        game::configFileName = "loop.json";
        EXPECT_EQ(game::readConfig(0), c.flags) << c.text;
        EXPECT_EQ(game::smooth_mindelta, c.mindelta) << c.text;
        EXPECT_EQ(game::smooth_maxdelta, c.maxdelta) << c.text;
        EXPECT_EQ(game::smooth_factor, c.factor) << c.text;
        EXPECT_EQ(game::custom_ms, c.custom_ms) << c.text;
    }
    // Given flags stay; the file's words are added.
    folder.write("loop.json", R"({"flags": "DEPTH"})");
    EXPECT_EQ(game::readConfig(0x1001u), 0x1003u);
}

// The flags come back unchanged for an empty name as for an absent file. Were loop.json read, its
// DEPTH would turn 0x5 into 0x7 and custom_ms would be 20.
TEST_F(GameStartUp, WithoutAConfigurationFileNothingIsRead) {
    testsupport::asset_folder_t folder;
    folder.write("loop.json", R"({"flags": "DEPTH", "custom_ms": 20})");
    game::configFileName.clear();
    EXPECT_EQ(game::readConfig(0x5u), 0x5u);
    game::configFileName = "missing.json";
    EXPECT_EQ(game::readConfig(0x5u), 0x5u);
    EXPECT_EQ(game::custom_ms, 0);
}

// Each allowed orientation adds its word and a space, so a hint that isn't empty ends in a space.
// The order of the words is fixed, 0xF0 sets all four bits, and flag_windowed adds no word.
TEST(GameStartUpPieces, OrientationHintListsTheAllowedOrientations) {
    struct hint_case {
        uint32_t flags;
        const char* hint;
    };
    const hint_case cases[] = {
        {0, ""},
        {game::flag_portrait, "Portrait "},
        {0xF0, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown "},
        {game::flag_landscape_right | game::flag_portrait_upside_down | game::flag_windowed,
         "LandscapeRight PortraitUpsideDown "},
    };
    for (const hint_case& c : cases) EXPECT_EQ(game::orientationHint(c.flags), c.hint) << c.flags;
}

// The modes are searched when the flags allow landscape or portrait but not both; otherwise the
// desktop size is returned and nothing is listed. For flag_landscape_left, 1920 x 1080 is taken
// first, its duplicate doesn't beat it, 1080 x 1920 has the wrong shape, and 2560 x 1440 is larger
// on both sides and wins. With no mode of the right shape the desktop size comes back with a
// warning.
TEST(GameStartUpPieces, WindowSizeFromTheDisplayModesOfOneOrientation) {
    const std::vector<int2> modes = {int2(1920, 1080), int2(1920, 1080), int2(1080, 1920), int2(2560, 1440),
                                     int2(2560, 1000), int2(800, 600)};
    const int2 desktop(1600, 900);
    struct size_case {
        uint32_t flags;
        std::vector<int2> modes;
        int2 size;
        bool listed;
        bool warned;
    };
    const size_case cases[] = {
        {0, modes, desktop, false, false},
        {game::flag_landscape_left | game::flag_portrait, modes, desktop, false, false},
        // Each mode must beat the choice in both sides: 2560 x 1000 does not beat 1920 x 1080.
        {game::flag_landscape_left, modes, int2(2560, 1440), true, false},
        {game::flag_portrait_upside_down, modes, int2(1080, 1920), true, false},
        {game::flag_landscape_right, {int2(600, 800), int2(1080, 1920)}, desktop, true, true},
        {game::flag_portrait, {}, desktop, true, true},
    };
    for (const size_case& c : cases) {
        testsupport::LogCapture logs;
        const int2 size = game::chooseWindowSize(c.modes, desktop, c.flags);
        EXPECT_EQ(size.x, c.size.x) << c.flags;
        EXPECT_EQ(size.y, c.size.y) << c.flags;
        EXPECT_EQ(logs.count("num_display_modes (before pruning)"), c.listed ? 1 : 0) << c.flags;
        EXPECT_EQ(logs.count("Warning, couldn't find valid videomode, falling back to desktop size!"),
                  c.warned ? 1 : 0)
            << c.flags;
    }
    testsupport::LogCapture logs;
    game::chooseWindowSize(modes, desktop, game::flag_landscape_left);
    // The 6 is counted before duplicates go; the listing then has 5 entries, with 1920 x 1080
    // once. The portrait mode is among them although landscape was asked for.
    EXPECT_EQ(logs.count("num_display_modes (before pruning): 6"), 1);
    EXPECT_EQ(logs.count("display mode: 1920 x 1080"), 1);
    EXPECT_EQ(logs.count("display mode: "), 5);
}

// The depth size depends on both flags: flag_depth alone asks for 16 bits, together with
// flag_rgba8 for 24. Without flag_rgba8 there is no alpha.
TEST(GameStartUpPieces, GlAttributesFollowTheColourAndDepthFlags) {
    struct attribute_case {
        uint32_t flags;
        int red, green, blue, alpha, depth;
    };
    const attribute_case cases[] = {
        {0, 5, 6, 5, 0, 0},
        {game::flag_rgba8, 8, 8, 8, 8, 0},
        {game::flag_depth, 5, 6, 5, 0, 16},
        {game::flag_depth | game::flag_rgba8, 8, 8, 8, 8, 24},
    };
    for (const attribute_case& c : cases) {
        const game::gl_attributes_t a = game::glAttributes(c.flags);
        EXPECT_EQ(a.red, c.red) << c.flags;
        EXPECT_EQ(a.green, c.green) << c.flags;
        EXPECT_EQ(a.blue, c.blue) << c.flags;
        EXPECT_EQ(a.alpha, c.alpha) << c.flags;
        EXPECT_EQ(a.depth, c.depth) << c.flags;
    }
}

// Both ways keep the image's proportions: fit scales by the smaller of 800 / width and 600 /
// height, covering by the larger. For 1000 x 300 these are 0.8 and 2, hence 800 x 240 or 2000 x
// 600. For 400 x 300 both are 2, so the flag makes no difference.
TEST(GameStartUpPieces, LoadingImageCoversOrFitsTheWindow) {
    struct splash_case {
        float image_width, image_height;
        bool fit;
        float width, height;
    };
    const splash_case cases[] = {
        {400, 300, false, 800, 600},  // same shape: exactly the window
        {400, 300, true, 800, 600},
        {1000, 300, false, 2000, 600}, // wider: cut at the sides
        {1000, 300, true, 800, 240},   // wider: bands above and below
        {300, 600, false, 800, 1600},  // taller: cut above and below
        {300, 600, true, 300, 600},    // taller: bands at the sides
    };
    for (const splash_case& c : cases) {
        const float2 size = game::splashSize(800, 600, c.image_width, c.image_height, c.fit);
        EXPECT_FLOAT_EQ(size.x, c.width) << c.image_width << "x" << c.image_height << " " << c.fit;
        EXPECT_FLOAT_EQ(size.y, c.height) << c.image_width << "x" << c.image_height << " " << c.fit;
    }
}

// SDL's dummy audio driver for the life of a test; the device and the subsystem are closed afterwards.
class GameAudio : public testsupport::game_test {
  protected:
    void SetUp() override {
        game_test::SetUp();
        // SDL reads the driver's name when its audio subsystem starts, so this must be set before
        // a test calls initSound.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The device goes first because its thread uses the mixer's and the sounds' data; the base
    // fixture's state goes last.
    void TearDown() override {
        testsupport::close_audio_device();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        kxsnd::terminate();
        game_test::TearDown();
    }
};

TEST_F(GameAudio, DeviceOpensAndTheMusicCategoryIsSetUp) {
    game::initSound();
    EXPECT_EQ(game::audio_open, 1);
    EXPECT_NE(kxmixer::audio_device(), 0u);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(kxmixer::Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(format, AUDIO_S16LSB);
    const kxsnd::category_t& music = kxsnd::categories[string_hash_t("kxlibmusic")];
    EXPECT_EQ(music.maximum, 1u);
    EXPECT_EQ(music.priority, 100u);
}

// initSound takes the flag from the global kxgameflags, so it has to be set before the call. The
// category is set up with or without a device.
TEST_F(GameAudio, NoAudioFlagSetsUpTheCategoryButKeepsTheDeviceClosed) {
    game::kxgameflags = game::flag_no_audio;
    game::initSound();
    EXPECT_EQ(game::audio_open, 0);
    EXPECT_EQ(kxmixer::audio_device(), 0u);
    EXPECT_EQ(kxsnd::categories[string_hash_t("kxlibmusic")].maximum, 1u);
}

TEST_F(GameAudio, PausingTheApplicationPausesTheMixersDevice) {
    game::initSound();
    const SDL_AudioDeviceID device = kxmixer::audio_device();
    ASSERT_NE(device, 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
    game::setactive(false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED);
    game::setactive(true);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
}

// The audio thread mixes the mixer's channel table and the sounds' samples: the shut-down, and any other way out of
// the process, stops it while a sound plays, before those go away.
TEST_F(GameAudio, ShutDownAndExitStopTheAudioThreadWhileASoundPlays) {
    // 4096 bytes are 1024 stereo frames of 16 bits, about 23 ms at 44100 Hz. Static storage keeps
    // them alive past the end of the test body.
    static std::vector<Uint8> samples(4096, 0x10);
    const auto start_playing = [] {
        game::initSound();
        kxmixer::Mix_Chunk* chunk = kxmixer::Mix_QuickLoad_RAW(samples.data(), Uint32(samples.size()));
        // Any free channel, endless looping and no time limit, so the sound is still playing when
        // the shut-down comes. Null means that either the chunk or the channel failed.
        return chunk && kxmixer::Mix_PlayChannelTimed(-1, chunk, -1, -1) >= 0 ? chunk : nullptr;
    };
    kxmixer::Mix_Chunk* chunk = start_playing();
    ASSERT_NE(chunk, nullptr) << SDL_GetError();
    // Taken before the shut-down, so that SDL can be asked about this very device afterwards; it
    // reports a closed id as stopped.
    const SDL_AudioDeviceID device = kxmixer::audio_device();
    ASSERT_NE(device, 0u);
    game::terminate();
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
    EXPECT_EQ(kxmixer::Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(game::audio_open, 0);
    kxmixer::Mix_FreeChunk(chunk);

    // The second way out: std::exit runs the exit handlers and static destructors while the sound
    // loops. Code 4 is reached just when playing started, so a failed start, a crash or a hang
    // fails the check.
    EXPECT_EXIT_WITHIN(20,
                       {
                           // Held where the leak check finds it: the process ends while it plays.
                           static kxmixer::Mix_Chunk* const playing = start_playing();
                           if (playing) std::exit(4);
                       },
                       4);
}

// initialise merges the file's DEPTH and PORTRAIT with the given flag_windowed, fails at the
// window, shuts down and returns false. The merged flags outlive that shut-down. The screen was
// not active, so it gets terminate without deactivate.
TEST_F(GameStartUp, StartUpWithoutAWindowFailsAfterShuttingDownOnce) {
    testsupport::TempHome home;
    testsupport::asset_folder_t folder;
    folder.write("loop.json", R"({"flags": "DEPTH|PORTRAIT"})");
    game::configFileName = "loop.json";
    // SDL's dummy video driver has no OpenGL, so the window cannot be made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto* s = new recording_screen("early", &log);
    game::registerScreen(s, "early", 2);
    log.clear();

    testsupport::LogCapture logs;
    static int begins = 0;
    const bool started = game::initialise(game::flag_windowed, 0, 320, 200, -1, -1, [] { ++begins; }, nullptr);
    // Video is closed as well as the variable cleared, so that a later start of video chooses its
    // driver anew instead of finding the dummy one running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");

    EXPECT_FALSE(started);
    EXPECT_EQ(logs.count("Couldn't set 320x200 video mode: "), 1);
    EXPECT_EQ(logs.count("FATAL: Video initialization failed"), 1);
    EXPECT_EQ(game::kxgameflags, game::flag_windowed | game::flag_depth | game::flag_portrait);
    // The shut-down ran once: the registry is empty and the screen went the normal way.
    EXPECT_EQ(log, (strings{"early:terminate"}));
    EXPECT_TRUE(game::screens.empty());
    EXPECT_EQ(game::sdlwindow, nullptr);
    EXPECT_EQ(begins, 0);
}

} // namespace
