/*
 * Checks how sectioned configuration files turn into settings, from single values up to files on
 * disk. A key is looked up as "section/key" in CFG_Entries, whose entry gives the type and the
 * variable to write. The tests enter at each level: the value conversions, CFG_SetVariable(),
 * CFG_Parse() on a text, and CFG_Load() on files. The results land in ControlConfig and other
 * globals, so state is reset around the tests. Two last tests cover the command line words, which
 * set some of the same globals.
 */
#include "sources_base/shell/qtvmain.h"

#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class SectionedConfig : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Takes a copy because CFG_Parse() wants a writable buffer, which a string literal is not.
    static void parse(std::string text) { CFG_Parse(text.data()); }
};

// The table has no stored length and ends at the CFG_END entry. The four names checked at fixed
// places catch a shifted or reordered table.
TEST_F(SectionedConfig, TheKeyTableHoldsSixtyFourKeysThenItsEnd) {
    std::set<std::string> names;
    int count = 0;
    for (const CFG_Entry* e = CFG_Entries; e->type != CFG_END; ++e, ++count) {
        ASSERT_NE(e->target, nullptr) << e->name;
        EXPECT_GE(e->type, CFG_INTEGER);
        EXPECT_LE(e->type, CFG_BOOLEAN);
        // A set drops repeats, so 64 names for 64 entries means that no key occurs twice.
        names.insert(e->name);
    }
    EXPECT_EQ(count, 64);
    EXPECT_EQ(names.size(), 64u);
    EXPECT_STREQ(CFG_Entries[0].name, "touch/gesture.enabled");
    EXPECT_STREQ(CFG_Entries[25].name, "starmap/zoom.exp_exponent");
    EXPECT_STREQ(CFG_Entries[42].name, "space_war/move_x.max_speed");
    EXPECT_STREQ(CFG_Entries[63].name, "hack/use_system_mouse");
}

// The edge cases of the sectioned files, each on a fresh set of defaults.
TEST_F(SectionedConfig, EdgeCasesOfTheFileFormat) {
    // Every row states all four settings, so it also shows what must stay at its default: false,
    // 4, 300 and 0.6.
    struct Case {
        const char* what;
        const char* text;
        bool gestures;
        int boundary;
        int held;
        float zoomMaxSpeed;
    };
    // A bad value and a bad line differ. A bad value affects its own key: "x" stores 0, while ".5"
    // leaves 0.6. A bad line ends the reading: in the row with "9lives" the 1 before it stays, and
    // the 5 after it is not read, leaving 300.
    const Case cases[] = {
        {"blanks around = and a value in capitals", "[touch]\ngesture.enabled = TRUE\n", true, 4, 300, 0.6f},
        {"sections compare with case", "[Touch]\ngesture.enabled=true\n", false, 4, 300, 0.6f},
        {"integer without digits", "[toolbar]\nboundary_extension=x\n", false, 0, 300, 0.6f},
        {"negative integer", "[toolbar]\nboundary_extension=-3\n", false, -3, 300, 0.6f},
        {"integer with trailing letters", "[toolbar]\nboundary_extension=7px\n", false, 7, 300, 0.6f},
        {"boolean of the wrong form", "[touch]\ngesture.enabled=yes\n", false, 4, 300, 0.6f},
        {"real with a bare point", "[starmap]\nzoom.max_speed=-2.\n", false, 4, 300, -2.0f},
        {"real without a leading digit", "[starmap]\nzoom.max_speed=.5\n", false, 4, 300, 0.6f},
        {"real then a comment", "[starmap]\nzoom.max_speed=1.25 ; faster\n", false, 4, 300, 1.25f},
        {"a line starting with a digit stops the file",
         "[toolbar]\nboundary_extension=1\n9lives=1\nrightbar.held_time_out=5\n", false, 1, 300, 0.6f},
        {"a value followed by more text stops the file",
         "[toolbar]\nboundary_extension=1 2\nrightbar.held_time_out=5\n", false, 1, 300, 0.6f},
        {"a section without its bracket stops the file",
         "[toolbar]\nboundary_extension=9\n[starmap\nzoom.max_speed=3\n", false, 9, 300, 0.6f},
        {"a key without = stops the file", "[toolbar]\nboundary_extension 5\nrightbar.held_time_out=5\n", false, 4,
         300, 0.6f},
        {"comments and empty lines set nothing",
         "# head\n\n  ; note\n[toolbar] # tools\nrightbar.held_time_out=5 # ms\n", false, 4, 5, 0.6f},
        {"keys outside the table are ignored", "[toolbar]\nwidth=3\nrightbar.held_time_out=6\n", false, 4, 6, 0.6f},
        {"a later section replaces the earlier", "[touch]\n[toolbar]\nrightbar.held_time_out=7", false, 4, 7, 0.6f},
        {"tabs are blanks", "\t[toolbar]\t\n\tboundary_extension\t=\t11\t\n", false, 11, 300, 0.6f},
    };
    for (const Case& c : cases) {
        // SetUp() ran once for the whole table, so each row needs its own reset or it would see
        // the values of the row before.
        Legacy_ResetAll();
        parse(c.text);
        EXPECT_EQ(ControlConfig.gesture_enabled, c.gestures) << c.what;
        EXPECT_EQ(ControlConfig.toolbar_boundary_extension, c.boundary) << c.what;
        EXPECT_EQ(ControlConfig.toolbar_rightbar_held_time_out, c.held) << c.what;
        EXPECT_FLOAT_EQ(ControlConfig.starmap.zoom_max_speed, c.zoomMaxSpeed) << c.what;
    }
}

TEST_F(SectionedConfig, AWrongBooleanLeavesAnEarlierValue) {
    parse("[touch]\ngesture.enabled=1\ngesture.enabled=yes\n");
    EXPECT_TRUE(ControlConfig.gesture_enabled);
    // There is no reset between the two texts, so this starts from true and shows that a word in
    // mixed case does change the value.
    parse("[touch]\ngesture.enabled=False\n");
    EXPECT_FALSE(ControlConfig.gesture_enabled);
}

// The answer and the stored value are separate: a conversion can return false and still have
// written the part it could read.
TEST_F(SectionedConfig, ValueConversionsAnswerWhetherTheWholeValueWasTaken) {
    int i = 55;
    EXPECT_TRUE(CFG_SetVariable_Integer(&i, "+12"));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(CFG_SetVariable_Integer(&i, "-"));
    EXPECT_EQ(i, 0);
    // The digits before the point are kept, so i is 3 although the value is refused.
    EXPECT_FALSE(CFG_SetVariable_Integer(&i, "3.5"));
    EXPECT_EQ(i, 3);

    float f = 9;
    EXPECT_TRUE(CFG_SetVariable_Float(&f, "-0.25"));
    EXPECT_FLOAT_EQ(f, -0.25f);
    EXPECT_TRUE(CFG_SetVariable_Float(&f, "1."));
    EXPECT_FLOAT_EQ(f, 1.0f);
    // Exponents are not understood: reading stops at the "e" with 2.5 stored. An empty text, by
    // contrast, stores nothing.
    EXPECT_FALSE(CFG_SetVariable_Float(&f, "2.5e3"));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FALSE(CFG_SetVariable_Float(&f, ""));
    EXPECT_FLOAT_EQ(f, 2.5f);

    bool b = false;
    EXPECT_TRUE(CFG_SetVariable_Boolean(&b, "TRUE", true));
    EXPECT_FALSE(b) << "an inverted boolean stores the opposite";
    EXPECT_FALSE(CFG_SetVariable_Boolean(&b, "on", false));
    EXPECT_FALSE(b);
}

// Too large an integer leaves 0, not a wrapped number. For a real, the whole part must fit an int
// as well, and a refused one leaves the variable as it was.
TEST_F(SectionedConfig, ANumberBeyondAnIntIsRefused) {
    int i = 5;
    EXPECT_FALSE(CFG_SetVariable_Integer(&i, "99999999999"));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(CFG_SetVariable_Integer(&i, "-2147483647"));
    EXPECT_EQ(i, -2147483647);
    float f = 4;
    EXPECT_FALSE(CFG_SetVariable_Float(&f, "12345678901.5"));
    EXPECT_FLOAT_EQ(f, 4.0f);
}

// The comparison is exact on purpose: summing in double, or using a library conversion, could
// differ in the last bit.
TEST_F(SectionedConfig, FractionsAreSummedInSinglePrecision) {
    float f = 0;
    ASSERT_TRUE(CFG_SetVariable_Float(&f, "0.3"));
    EXPECT_EQ(f, 0.0f + 3.0f * 0.1f);
    ASSERT_TRUE(CFG_SetVariable_Float(&f, "0.123"));
    float expected = 0;
    float factor = 0.1f;
    // Repeats the sum digit by digit: 1 * 0.1 + 2 * 0.01 + 3 * 0.001. The factor is itself
    // multiplied by 0.1f each time, so its rounding carries over as well.
    for (int digit : {1, 2, 3}) {
        expected += float(digit) * factor;
        factor *= 0.1f;
    }
    EXPECT_EQ(f, expected);
}

TEST_F(SectionedConfig, SetVariableFindsKeysWithCaseOnly) {
    EXPECT_TRUE(CFG_SetVariable("hack/disable_sound", "1"));
    EXPECT_TRUE(HACK_DisableSound);
    // The "0" would have switched the setting off had the key been found; the check below shows
    // that it was not.
    EXPECT_FALSE(CFG_SetVariable("HACK/disable_sound", "0"));
    EXPECT_TRUE(HACK_DisableSound);
    EXPECT_FALSE(CFG_SetVariable("hack/unknown", "1"));
    EXPECT_TRUE(CFG_SetVariable("finger_display/alpha_change_fade_out", "0.5"));
    EXPECT_FLOAT_EQ(qtv_finger_alpha_change_fade_out, 0.5f);
    EXPECT_TRUE(CFG_SetVariable("colony/zoom.exp_min", "-900"));
    EXPECT_FLOAT_EQ(ControlConfig.colony.zoom_exp_min, -900.0f);
    // Starmap, colony and space war have keys of the same name, so the section must pick the right
    // one: this value keeps its default.
    EXPECT_FLOAT_EQ(ControlConfig.space_war.zoom_exp_min, -1100.0f);
}

// The text gets shorter but the string object keeps its old size, so the result is compared as a C
// string up to its terminator.
TEST_F(SectionedConfig, CarriageReturnsAreRemovedInPlace) {
    std::string text = "a\r\nb\r\r\n";
    CFG_Ignore_Windows_LineEndings(text.data());
    EXPECT_STREQ(text.c_str(), "a\nb\n");
}

class SectionedConfigFiles : public SectionedConfig {
protected:
    testsupport::LegacyDataDir data;
};

// The local file is applied second: it turns 2 into 6, and keys it does not name keep the common
// file's value, such as 250. The common file has Windows line ends, which must not end up in the
// values.
TEST_F(SectionedConfigFiles, TheLocalFileOverridesTheCommonOne) {
    data.write("qtv_common.cfg", "[toolbar]\r\nboundary_extension=2\r\nrightbar.held_time_out=250\r\n"
                                 "[hack]\r\nuse_system_mouse=true\r\n");
    data.write("qtv_local.cfg", "[toolbar]\nboundary_extension=6\n");
    CFG_Load();
    EXPECT_EQ(ControlConfig.toolbar_boundary_extension, 6);
    EXPECT_EQ(ControlConfig.toolbar_rightbar_held_time_out, 250);
    EXPECT_TRUE(UseSystemMouse);
}

// The line starting with a digit ends the common file: the 20 before it counts, the 9 after it
// does not, so the default 4 remains. The stop does not carry over to the next file.
TEST_F(SectionedConfigFiles, AMalformedCommonFileStillLetsTheLocalOneLoad) {
    data.write("qtv_common.cfg", "[finger_display]\nkeep_ticks=20\n1=broken\nframe_change_ticks=9\n");
    data.write("qtv_local.cfg", "[hack]\nnear_max_scenario=1\n");
    CFG_Load();
    EXPECT_EQ(qtv_finger_display_keep_ticks, 20);
    EXPECT_EQ(qtv_finger_display_frame_change_ticks, 4);
    EXPECT_TRUE(HACK_NearMaxScenario);
}

// Covers an empty local file, an absent common file and an absent file asked for by name; none of
// them may change a setting.
TEST_F(SectionedConfigFiles, MissingAndEmptyFilesLeaveTheDefaults) {
    data.write("qtv_local.cfg", "");
    CFG_Load();
    CFG_Load("nothing_here.cfg");
    EXPECT_FALSE(ControlConfig.gesture_enabled);
    EXPECT_EQ(ControlConfig.gesture_start_time_out, 200);
    EXPECT_TRUE(ControlConfig.optimize_motion_events);
    EXPECT_FLOAT_EQ(ControlConfig.starmap.rotation_acceleration, 1.5707964f);
    EXPECT_FLOAT_EQ(ControlConfig.starmap.zoom_exp_default, 291.0f);
    EXPECT_FLOAT_EQ(ControlConfig.colony.zoom_exp_default, -1100.0f);
    EXPECT_FALSE(HACK_DisableSound);
}

// The backslash and the capitals of the requested name must lead to the file stored as
// "cfg/extra.cfg".
TEST_F(SectionedConfigFiles, NamesGoThroughTheAssetNameRules) {
    data.write("cfg/extra.cfg", "[touch]\ngesture.interpolation=1\n");
    CFG_Load("CFG\\Extra.CFG");
    EXPECT_TRUE(ControlConfig.gesture_interpolation);
}

// Words without a meaning, such as "qtv", are passed over, and so is a double blank. "/gestures"
// comes last for a reason: if it matched by its beginning, it would switch gestures on again after
// "/nogesture".
TEST(CommandLineSwitches, TheUnusedParserKnowsItsSixWords) {
    Legacy_ResetAll();
    ParseCmdLine("qtv /gesture  /interpolate /system_mouse");
    EXPECT_TRUE(ControlConfig.gesture_enabled);
    EXPECT_TRUE(ControlConfig.gesture_interpolation);
    EXPECT_TRUE(UseSystemMouse);
    ParseCmdLine("/nogesture /nointerpolate /nosystem_mouse /gestures");
    EXPECT_FALSE(ControlConfig.gesture_enabled);
    EXPECT_FALSE(ControlConfig.gesture_interpolation);
    EXPECT_FALSE(UseSystemMouse);
    Legacy_ResetAll();
}

// The word is given by its start and end, not by a terminator. "/gesture" has 8 characters, so the
// end at 8 matches, while 7 cuts the word short and 10 takes in "_x".
TEST(CommandLineSwitches, WordsMatchExactly) {
    const char* line = "/gesture_x";
    EXPECT_TRUE(is_parameter(line, line + 8, "/gesture"));
    EXPECT_FALSE(is_parameter(line, line + 10, "/gesture"));
    EXPECT_FALSE(is_parameter(line, line + 7, "/gesture"));
    char demo[] = "demomode";
    EXPECT_FALSE(Commandline(demo));
}

} // namespace
