/*
 * Checks the 200-line star log from adding an entry to drawing it. Info_AddStarLog appends to the
 * global StarLog array, whose newest line stands at the end, and updates the line and entry
 * counters and StarLogPointer; Info_PutStarLog reads the same globals to draw a window of lines.
 * The first fixture resets this shared state around each test, and the drawing fixture derived
 * from it adds a fake clock, a font texture and twelve entries. Drawn text is judged from the
 * queued draw calls.
 */
#include "sources_base/information/info_starlog.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StarLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        heading() = "Day %d log";
    }
    void TearDown() override {
        heading() = "";
        Legacy_ResetAll();
    }
    static CString& heading() {
        // The one-based numbers 9, 3 and 13 are flattened into one index, (8 * STRING_GROUPS + 2)
        // * STRING_ITEMS + 12. The reference lets a test replace the heading's format in place.
        return Stringek[(9 - 1) * STRING_GROUPS * STRING_ITEMS + (3 - 1) * STRING_ITEMS + (13 - 1)];
    }
    // Line i counted back from the newest (0 the newest).
    static std::string line(int back) { return StarLog[STARLOG_SOROK - 1 - back].szoveg; }
};

TEST_F(StarLogTest, AnEntryIsABlankLineAHeadingAndItsWrappedText) {
    struct Case {
        const char* text;
        std::vector<std::string> lines; // oldest first
    } const cases[] = {
        {"", {}},
        {"abcdefghijklmnopqrstuvwxyz0123456", {"abcdefghijklmnopqrstuvwxyz0123456"}}, // 33 characters
        {"abc def", {"abc def"}},
        // 40 characters with a blank at 30: 31 characters ending with the blank, then 9.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbb", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ", "bbbbbbbbb"}},
        // A word of 40 characters is cut at 33.
        {"#1#2", {"xxxxxxxxxxxxxxxxxxxxyyyyyyyyyyyyy", "yyyyyyy"}},
        {"price # and #3 and #", {"price # and #3 and #"}},
    };
    for (const Case& c : cases) {
        InitializeStarLog();
        Info_AddStarLog(c.text, 5, "xxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyy");
        const int n = int(c.lines.size());
        // The blank line and the heading count as lines too, so an empty text still fills two.
        EXPECT_EQ(StarlogHanysorfeltoltve, n + 2) << c.text;
        EXPECT_EQ(StarlogHanyszoveg, 1);
        EXPECT_EQ(line(n + 1), "") << c.text;
        EXPECT_EQ(line(n), "Day 0 log:") << c.text;
        // The heading has colour 1 whatever colour the entry asks for. With two lines of text it
        // sits at index 197, and the text at 198 and 199 carries the 5 passed in.
        EXPECT_EQ(StarLog[STARLOG_SOROK - 1 - n].szin, 1);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(line(n - 1 - i), c.lines[size_t(i)]) << c.text;
            EXPECT_EQ(StarLog[STARLOG_SOROK - n + i].szin, 5);
        }
    }
}

TEST_F(StarLogTest, ParametersAndTheHeadingAreNoFormats) {
    // Only the %d may be replaced, here by day 0. Handed to a printf-style function as it stands,
    // the heading's %s and %n would take arguments nobody passed.
    heading() = "%s%n %d";
    Info_AddStarLog("#1 met #2, #1 won", 2, "%s", "B");
    EXPECT_EQ(line(1), "%s%n 0:");
    EXPECT_EQ(line(0), "%s met B, %s won");
}

TEST_F(StarLogTest, AFullLogPushesOutItsOldestLinesAndTheViewJumpsToTheNewest) {
    // 70 entries of three lines make 210, so the ten oldest lines drop out, while the entry
    // counter still reaches 70.
    for (int i = 0; i < 70; ++i) Info_AddStarLog("one line", 3, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(StarlogHanyszoveg, 70);
    StarLogPointer = 20;
    Info_AddStarLog("last", 3, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(StarLogPointer, 0);
    EXPECT_EQ(line(0), "last");
    // Counting back, 0 is the new text, 1 its heading and 2 its blank line, so 3 is the text of
    // the entry before.
    EXPECT_EQ(line(3), "one line");
}

TEST_F(StarLogTest, OfAnEntryLongerThanTheLogItsLastLinesAreKept) {
    std::string text;
    // Each word is 4 + 29 = 33 characters and a blank follows it, so it fills one line and the
    // text wraps to 250 lines.
    for (int i = 0; i < 250; ++i) text += "line" + std::to_string(i) + std::string(29 - std::to_string(i).size(), '.') + " ";
    Info_AddStarLog(text.c_str(), 4, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(line(0).rfind("line249", 0), 0u);
    // The heading and the blank line keep their places, which leaves 198 lines for the text: 249 -
    // 197 = 52 is the first one kept. rfind from position 0 tests for a prefix.
    EXPECT_EQ(line(197).rfind("line52", 0), 0u);
    EXPECT_EQ(line(198), "Day 0 log:");
    EXPECT_EQ(line(199), "");
}

TEST_F(StarLogTest, ANewGameEmptiesTheLogButKeepsTheView) {
    Info_AddStarLog("text", 3, "", "");
    StarLogPointer = 4;
    InitializeStarLog();
    EXPECT_EQ(StarlogHanysorfeltoltve, 0);
    EXPECT_EQ(StarlogHanyszoveg, 0);
    EXPECT_EQ(StarLogPointer, 4);
    for (const StarLogSor& sor : StarLog) EXPECT_EQ(sor.szin, 0);
}

// --- Drawing -----------------------------------------------------------------------------------------------------

class StarLogDrawing : public StarLogTest {
protected:
    void SetUp() override {
        StarLogTest::SetUp();
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        textures.add("screen\\CHARSET.BMP", 256, 256);
        // The font's bitmap has to be registered with the fake textures before this load asks for
        // it.
        LoadKepToMemory(84);
        qtv_bridge_reset();
        infoFelfadeles = 80;
        Info_StarLogMode = true;
        for (int i = 0; i < 12; ++i) Info_AddStarLog(("entry " + std::to_string(i)).c_str(), 3, "", "");
    }
    void TearDown() override {
        qtv_bridge_reset();
        StarLogTest::TearDown();
    }
    // Draws once from an empty queue, so the texts returned belong to this call alone. The colour
    // multiplier must stand at 80 afterwards, even after a draw at half brightness, or later text
    // would come out dimmed.
    static std::vector<testsupport::drawn_text_t> drawn() {
        gl_set_defaults();
        qtv_bridge_reset();
        const auto texts = testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { Info_PutStarLog(); }));
        EXPECT_EQ(KiirStrSzinSzorzo, 80);
        return texts;
    }

    testsupport::FakeClock clock{100000};
    testsupport::FakeTextures textures;
};

TEST_F(StarLogDrawing, TheViewShowsSixteenLinesFromTheNewestBackAndSkipsClearedOnes) {
    // 12 entries of three lines, the newest last: ... "Day 0 log:", "entry 11" at the bottom, blanks draw nothing.
    auto texts = drawn();
    ASSERT_EQ(texts.size(), 11u); // 16 lines less the five blank ones
    EXPECT_EQ(texts.back().text, "entry 11");
    EXPECT_EQ(texts.back().x, 410.0f);
    // The bottom row is at 275 + 165 = 440. Scrolling changes the line shown there, not the row's
    // place.
    EXPECT_EQ(texts.back().y, float(275 + 11 * 15));
    EXPECT_EQ(texts[texts.size() - 2].text, "Day 0 log:");
    StarLogPointer = 3; // three lines back: the previous entry at the bottom
    texts = drawn();
    EXPECT_EQ(texts.back().text, "entry 10");
    EXPECT_EQ(texts.back().y, float(275 + 11 * 15));
    // A view position from a saved game outside the log draws what lies inside.
    StarLogPointer = 190;
    EXPECT_TRUE(drawn().empty());
    StarLogPointer = -100;
    EXPECT_TRUE(drawn().empty());
}

TEST_F(StarLogDrawing, LinesTypeThemselvesOutWhileTheFrameMovesToTheStarLog) {
    // Taken before the frame is set, as the reference for the halved brightness below.
    const uint32_t full = drawn().back().colour;
    infoKINYITVA = true;
    infoframe = 67.5f; // halfway: 16 characters at half the panel brightness
    InitializeStarLog();
    Info_AddStarLog("abcdefghijklmnopqrstuvwxyz", 3, "", "");
    const auto texts = drawn();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "abcdefghijklmnop");
    EXPECT_LT(texts.back().colour & 0xFF, full & 0xFF);
    EXPECT_NEAR(double(texts.back().colour & 0xFF), double(full & 0xFF) / 2, 1.0);
    infoframe = 60; // no character yet
    EXPECT_TRUE(drawn().empty());
}

TEST_F(StarLogDrawing, OnlyTheStarLogModeShowsTheLog) {
    struct Case {
        bool open, starlog;
        float frame;
    } const none[] = {{true, true, 50}, {true, false, 45}, {false, false, 45}};
    // The log holds twelve entries here, so an empty result comes from the panel's state. Frame 50
    // lies before 60, where the typing test still sees no character.
    for (const Case& c : none) {
        infoKINYITVA = c.open, Info_StarLogMode = c.starlog, infoframe = c.frame;
        EXPECT_TRUE(drawn().empty()) << c.open << c.starlog << c.frame;
    }
}

} // namespace
