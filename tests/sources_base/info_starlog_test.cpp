/*
 * Checks how the star log builds its entries: parameters are put into the text, the text is
 * wrapped to lines of at most 33 characters, and the result follows a blank line and a heading.
 * The newest line sits in the last element of StarLog, so a longer log grows towards the front.
 * The tests share the global log, its counters and the heading text, which the fixture sets up and
 * clears around each test.
 */
#include "sources_base/info_starlog.h"

#include "sources_base/file.h"
#include "sources_base/legacy_reset.h"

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
        // The table is flat and its three numbers count from 1, so block 9, group 3, item 13
        // becomes 8 blocks, 2 groups and 12 items from the start.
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
        // Twenty x and twenty y make "#1#2" a word of 40: the cut at 33 takes 20 x and 13 y and
        // leaves 7 y.
        Info_AddStarLog(c.text, 5, "xxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyy");
        const int n = int(c.lines.size());
        EXPECT_EQ(StarlogHanysorfeltoltve, n + 2) << c.text;
        EXPECT_EQ(StarlogHanyszoveg, 1);
        EXPECT_EQ(line(n + 1), "") << c.text;
        EXPECT_EQ(line(n), "Day 0 log:") << c.text;
        EXPECT_EQ(StarLog[STARLOG_SOROK - 1 - n].szin, 1);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(line(n - 1 - i), c.lines[size_t(i)]) << c.text;
            EXPECT_EQ(StarLog[STARLOG_SOROK - n + i].szin, 5);
        }
    }
}

TEST_F(StarLogTest, ParametersAndTheHeadingAreNoFormats) {
    heading() = "%s%n %d";
    Info_AddStarLog("#1 met #2, #1 won", 2, "%s", "B");
    EXPECT_EQ(line(1), "%s%n 0:");
    EXPECT_EQ(line(0), "%s met B, %s won");
}

TEST_F(StarLogTest, AFullLogPushesOutItsOldestLinesAndTheViewJumpsToTheNewest) {
    // 70 entries of three lines make 210, so ten lines fall off while the entry count still
    // reaches 70.
    for (int i = 0; i < 70; ++i) Info_AddStarLog("one line", 3, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(StarlogHanyszoveg, 70);
    StarLogPointer = 20;
    Info_AddStarLog("last", 3, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(StarLogPointer, 0);
    EXPECT_EQ(line(0), "last");
    EXPECT_EQ(line(3), "one line");
}

TEST_F(StarLogTest, OfAnEntryLongerThanTheLogItsLastLinesAreKept) {
    std::string text;
    // A full log holds 198 text lines under the heading and the blank, so the oldest kept is 249 -
    // 197 = 52.
    for (int i = 0; i < 250; ++i) text += "line" + std::to_string(i) + std::string(29 - std::to_string(i).size(), '.') + " ";
    Info_AddStarLog(text.c_str(), 4, "", "");
    EXPECT_EQ(StarlogHanysorfeltoltve, 200);
    EXPECT_EQ(line(0).rfind("line249", 0), 0u);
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

} // namespace
