// The root control screen: the keys of "general.json" as the library receives them, a missing or malformed
// document, the hot reload with the user properties stored only when missing, and the start of the game
// screen.
#include "sources_new/controlscreen.h"

#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Tools/AssetHelper.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/game_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/quiet_game.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Writes small "general.json" documents into a test asset folder and runs them through the
// screen's settings. The text goes from the folder into control.settings, and refreshSettings
// copies it on to the control's own fields, to the globals game::clearColor and
// textentity::defaultfontfile, and to the properties kept by DataManager. The globals outlive a
// test, so SetUp gives them recognisable values that a test can see replaced or kept. The hot
// reload test goes on from load to update, while the last test uses another fixture and registers
// a real control screen with the game.
class ControlScreen : public testing::Test {
  protected:
    void SetUp() override {
        // Terminate comes first so that Initialise starts afresh, without the properties an
        // earlier test stored. The fixture's members are constructed before SetUp runs, so the
        // temporary home already exists here.
        DataManager::Terminate();
        DataManager::Initialise();
        textentity::defaultfontfile = "before.ttf";
        game::clearColor = float4(0.5f, 0.5f, 0.5f, 0.5f);
    }
    void TearDown() override {
        DataManager::Terminate();
        textentity::defaultfontfile.clear();
    }

    // Loads "general.json" as initialise does (without starting the game screen) and applies it.
    void load(const std::string& text) {
        folder.write("general.json", text);
        // Refreshing replaces only the channels the document names, and a new control is white.
        // Without this reset a missing piece would read 255, or whatever the previous document in
        // a loop left behind.
        control.clearcolor.set(0, 0, 0, 0);
        control.settings.SetFileName("general.json");
        control.settings.Load();
        control.refreshSettings();
    }
    std::array<int, 4> bytes() const {
        return {control.clearcolor.channel(0), control.clearcolor.channel(1), control.clearcolor.channel(2),
                control.clearcolor.channel(3)};
    }

    // Members are destroyed in reverse order, so the control goes before the folder and the home
    // it was used with.
    testsupport::TempHome home;
    testsupport::asset_folder_t folder;
    controlscreen control;
};

} // namespace

TEST_F(ControlScreen, StartsWhiteUntilInitialised) {
    EXPECT_EQ(bytes(), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(control.menutransitiontime, 0);
}

TEST_F(ControlScreen, ClearColourTwoPiecesLeaveBlueAndAlphaZero) {
    load(R"({"clearcolor": "255,128"})");
    EXPECT_EQ(bytes(), (std::array<int, 4>{255, 128, 0, 0}));
    EXPECT_NEAR(game::clearColor.x, 1.0f, 1e-6f);
    // 128 / 255 is about 0.50196, hence the wider tolerance around the rounded 0.502.
    EXPECT_NEAR(game::clearColor.y, 0.502f, 1e-3f);
    EXPECT_EQ(game::clearColor.z, 0.0f);
    EXPECT_EQ(game::clearColor.w, 0.0f);
}

// Pieces fill the channels from red onwards: 300 keeps 300 - 256 = 44, -1 becomes 255, text that
// is no number gives 0, and a fifth piece is ignored. Because an empty piece is dropped, "10,,20"
// puts 20 into green, not blue.
TEST_F(ControlScreen, ClearColourPieces) {
    struct Case {
        const char* json;
        std::array<int, 4> bytes;
    };
    const Case cases[] = {
        {R"({"clearcolor": "300"})", {44, 0, 0, 0}}, // only the low 8 bits
        {R"({"clearcolor": " 1 , 2 ,3, 4 ,5"})", {1, 2, 3, 4}},
        {R"({"clearcolor": "10,,20"})", {10, 20, 0, 0}}, // empty pieces are dropped
        {R"({"clearcolor": "-1,abc"})", {255, 0, 0, 0}},
        {R"({"clearcolor": ""})", {0, 0, 0, 0}},
        {R"({"clearcolor": [1, 2, 3]})", {0, 0, 0, 0}}, // not a string: nothing changes
        {R"({"clearcolor": 255})", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        load(c.json);
        EXPECT_EQ(bytes(), c.bytes);
        EXPECT_NEAR(game::clearColor.x, float(c.bytes[0]) / 255.0f, 1e-6f);
        EXPECT_NEAR(game::clearColor.w, float(c.bytes[3]) / 255.0f, 1e-6f);
    }
}

TEST_F(ControlScreen, MenuTransitionTimeIsTruncatedTowardZero) {
    struct Case {
        const char* json;
        int32_t expected;
    };
    const Case cases[] = {
        {R"({"menu_transition_time_ms": "250.9"})", 250},
        {R"({"menu_transition_time_ms": 350.7})", 350},
        {R"({"menu_transition_time_ms": -12.9})", -12},
        {R"({"menu_transition_time_ms": "fast"})", 0},
        // A hostile number saturates instead of reaching an undefined conversion.
        {R"({"menu_transition_time_ms": 1e300})", std::numeric_limits<int32_t>::max()},
        {R"({"menu_transition_time_ms": "-1e300"})", std::numeric_limits<int32_t>::min()},
        // Other types and null leave the earlier value.
        {R"({"menu_transition_time_ms": true})", 77},
        {R"({"menu_transition_time_ms": null})", 77},
        {R"({"menu_transition_time_ms": [1]})", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The value 77 stands for "untouched". It is set again for each row because the control is
        // shared by the loop, and it tells a skipped value from "fast", which really writes 0.
        control.menutransitiontime = 77;
        load(c.json);
        EXPECT_EQ(control.menutransitiontime, c.expected);
    }
}

TEST_F(ControlScreen, DefaultFontFileIsSetOrClearedAtEveryRefresh) {
    load(R"({"defaultfontfile": "fonts/main.ttf"})");
    EXPECT_EQ(textentity::defaultfontfile, "fonts/main.ttf");
    // A valid document without the font key clears the name set by the load before it.
    load(R"({"clearcolor": "1,2,3,4"})");
    EXPECT_EQ(textentity::defaultfontfile, "");
    // A non-empty name is needed here, since the previous load already left it empty and the
    // number 12 would otherwise prove nothing.
    textentity::defaultfontfile = "x.ttf";
    load(R"({"defaultfontfile": 12})");
    EXPECT_EQ(textentity::defaultfontfile, "");
}

TEST_F(ControlScreen, MissingOrMalformedDocumentSetsOnlyTheClearColour) {
    for (const char* text : {"", "{\"clearcolor\": \"1,2", "[1, 2, 3]", "\"text\""}) {
        SCOPED_TRACE(text);
        textentity::defaultfontfile = "before.ttf";
        game::clearColor = float4(0.5f, 0.5f, 0.5f, 0.5f);
        // The four documents share one file name, so the record of reported files is emptied to
        // let the damage message appear once for each of them.
        AssetHelper::reported_files.clear(); // each document is a run of its own
        testsupport::LogCapture log;
        load(text);
        EXPECT_EQ(
            log.count(
                "data file general.json is damaged: holds no JSON object; the built-in settings are used"),
            1);
        // The zeros in the control come from load itself. The proof that the colour is still
        // passed on is game::clearColor, which moves from 0.5 to 0.
        EXPECT_EQ(bytes(), (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(game::clearColor.x, 0.0f);
        EXPECT_EQ(game::clearColor.w, 0.0f);
        EXPECT_EQ(control.menutransitiontime, 0);
        // Unlike a valid object without the key, a damaged document leaves the font name alone.
        EXPECT_EQ(textentity::defaultfontfile, "before.ttf");
    }
}

TEST_F(ControlScreen, UserPropertiesAreSeededWithDefaultsWhenMissing) {
    load("{}");
    // The fallback -1 would show that nothing was stored, so 2 and 1000 must have been written by
    // the refresh.
    EXPECT_EQ(DataManager::ReadInt("rateAppPlayedMinimumTimes", -1), 2);
    EXPECT_EQ(DataManager::ReadInt("rateAppPlayingTimeMinimum", -1), 1000);
}

TEST_F(ControlScreen, ChangedFileIsAppliedAgainButStoredPropertiesStay) {
    load(
        R"({"clearcolor": "10,20,30,40", "rateAppPlayedMinimumTimes": 5, "rateAppPlayingTimeMinimum": "600.5",
             "menu_transition_time_ms": 100})");
    EXPECT_EQ(DataManager::ReadInt("rateAppPlayedMinimumTimes", -1), 5);
    EXPECT_EQ(DataManager::ReadInt("rateAppPlayingTimeMinimum", -1), 600);

    control.update(0, 16); // unchanged: nothing happens
    EXPECT_EQ(bytes(), (std::array<int, 4>{10, 20, 30, 40}));

    folder.change("general.json", R"({"clearcolor": "50", "rateAppPlayedMinimumTimes": 9,
                                      "menu_transition_time_ms": 200, "defaultfontfile": "f.ttf"})");
    control.update(16, 16);
    // The new text has one piece, so only red changes. Green, blue and alpha keep 20, 30 and 40
    // from the first document, because a reload does not clear the colour as load does.
    EXPECT_EQ(bytes(), (std::array<int, 4>{50, 20, 30, 40}));
    EXPECT_NEAR(game::clearColor.x, 50.0f / 255.0f, 1e-6f);
    EXPECT_EQ(control.menutransitiontime, 200);
    EXPECT_EQ(textentity::defaultfontfile, "f.ttf");
    // Stored on the first refresh; a later value does not replace it.
    EXPECT_EQ(DataManager::ReadInt("rateAppPlayedMinimumTimes", -1), 5);
}

using ControlScreenStart = testsupport::quiet_game_test;

TEST_F(ControlScreenStart, RegisteringStartsAndActivatesTheGameScreen) {
    auto* control = new controlscreen;
    game::registerScreen(control, "control", 0);
    // Only the control screen is registered by hand. The "qtv" screen looked up next exists
    // because activating the control created it.
    game::activateScreen(string_hash_t("control"), 0);
    screen* qtv = game::getScreen(string_hash_t("qtv"));
    ASSERT_NE(qtv, nullptr);
    EXPECT_NE(dynamic_cast<qtvscreen*>(qtv), nullptr);
    EXPECT_TRUE(qtv->isActive());
    EXPECT_TRUE(control->isActive());
    ASSERT_FALSE(game::screens.empty());
    EXPECT_EQ(game::screens[0].count(string_hash_t("qtv")), 1u); // layer 0
    // One whole frame must leave the control active beside the game screen it started.
    game::run_frame(nullptr);
    EXPECT_TRUE(control->isActive());
}
