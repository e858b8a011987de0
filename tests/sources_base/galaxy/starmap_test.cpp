/*
 * Exercises a message log of eight lines whose texts, colours, time stamp and scroll offset live
 * in global variables. Lines go in through AddSzoveg, which shifts the log up when the bottom slot
 * is taken, and the tests read the result back with lines(). The save tests have Szovegek_LoadSave
 * write with argument 2 and read with argument 1, either replaying the bytes just written or
 * feeding it a stream built by hand from record() and record_int(). Because the state is global,
 * the fixture resets it before and after each test.
 */
#include "sources_base/galaxy/starmap.h"

#include "sources_base/save/loadsave.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/save_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class MessageLog : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Copies the log from index 0, the oldest line at the top, to index 7 at the bottom, so one
    // comparison covers texts, order and count.
    static std::vector<std::string> lines() {
        std::vector<std::string> all;
        for (const CString& line : Szovegek) all.emplace_back(static_cast<const char*>(line));
        return all;
    }
    // One record of the stand-in save stream: a u32 length and the bytes.
    static void record(std::vector<uint8_t>& out, const void* data, uint32_t n) {
        const auto* length = reinterpret_cast<const uint8_t*>(&n);
        out.insert(out.end(), length, length + 4);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + n);
    }
    // An int is a record of its own: four length bytes and then four value bytes, eight in the
    // stream.
    static void record_int(std::vector<uint8_t>& out, int32_t v) { record(out, &v, 4); }
};

TEST_F(MessageLog, TextsArriveAtTheBottomAndPushTheOlderLinesUp) {
    AktIdo = 5000;
    SzovegEltolas = 6;
    AddSzoveg("a", 2);
    // The bottom line was free: no shift, the scroll goes on.
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", "", "", "", "", "a"}));
    EXPECT_EQ(SzovegEltolas, 6);
    AktIdo = 5100;
    AddSzoveg("b", 7);
    // The bottom slot was taken this time, so "a" moves to index 6 together with its colour 2, and
    // the scroll offset starts again from 0.
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", "", "", "", "a", "b"}));
    EXPECT_EQ(SzovegSzin[6], 2);
    EXPECT_EQ(SzovegSzin[7], 7);
    EXPECT_EQ(SzovegEltolas, 0);
    EXPECT_EQ(UtolsoSzovegIdo, 5100);
}

TEST_F(MessageLog, AnEmptyTextShiftsAndTheNextTextTakesTheFreedBottomLine) {
    for (int i = 0; i < 8; ++i) AddSzoveg(CString(i), i + 1);
    AddSzoveg("", 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", ""}));
    EXPECT_EQ(SzovegSzin[0], 2);
    EXPECT_EQ(SzovegSzin[7], 3);
    // The bottom line holds the empty text, so "x" fills it without a shift and the offset of 4
    // survives.
    SzovegEltolas = 4;
    AddSzoveg("x", 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "x"}));
    EXPECT_EQ(SzovegEltolas, 4);
    // An empty log keeps shifting empty lines.
    Legacy_ResetAll();
    AddSzoveg("", 3);
    AddSzoveg("", 3);
    EXPECT_EQ(lines(), std::vector<std::string>(8, ""));
    // With no text to see, the colour proves the shift: the second append pushed the first one's 3
    // up to index 6.
    EXPECT_EQ(SzovegSzin[6], 3);
}

TEST_F(MessageLog, NineAppendsKeepTheLastEight) {
    for (int i = 1; i <= 9; ++i) AddSzoveg(CString(i), i);
    EXPECT_EQ(lines(), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SzovegSzin[i], i + 2);
}

TEST_F(MessageLog, TheSaveStreamCarriesLinesColoursAndScrollInOrder) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    AddSzoveg("ab", 3);
    // Set after AddSzoveg, which stamps the time itself and would overwrite the 777.
    UtolsoSzovegIdo = 777;
    SzovegEltolas = 5;
    testsupport::save_stream_write();
    ASSERT_TRUE(Szovegek_LoadSave(2));

    // Seven empty lines (a length and a colour each; an empty text writes no record), then "ab".
    std::vector<uint8_t> expected;
    for (int i = 0; i < 7; ++i) {
        record_int(expected, 0);
        record_int(expected, 0);
    }
    record_int(expected, 2);
    record(expected, "ab", 2);
    record_int(expected, 3);
    record_int(expected, 777);
    record_int(expected, 5);
    EXPECT_EQ(testsupport::save_stream_bytes(), expected);

    // Each value is changed before the load, so the checks below can only pass with what came out
    // of the stream.
    Szovegek[7] = "changed";
    SzovegSzin[7] = 1;
    UtolsoSzovegIdo = SzovegEltolas = 0;
    testsupport::save_stream_read(testsupport::save_stream_bytes());
    ASSERT_TRUE(Szovegek_LoadSave(1));
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", "", "", "", "", "ab"}));
    EXPECT_EQ(SzovegSzin[7], 3);
    EXPECT_EQ(UtolsoSzovegIdo, 777);
    EXPECT_EQ(SzovegEltolas, 5);
}

TEST_F(MessageLog, ALoadedScrollOffsetIsKeptWithinItsTenSteps) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    const struct {
        int32_t stored, loaded;
        int logged;
    } cases[] = {{0, 0, 0}, {9, 9, 0}, {-3, 0, 1}, {10, 9, 1}, {INT32_MIN, 0, 1}, {INT32_MAX, 9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Legacy_ResetAll();
        AddSzoveg("kept", 6);
        SzovegEltolas = c.stored;
        testsupport::save_stream_write();
        ASSERT_TRUE(Szovegek_LoadSave(2));
        // 4 is not among the expected results, so a load that left the offset alone would fail in
        // each case.
        SzovegEltolas = 4;
        // Created after the write, so that it counts the load's messages only: one for a clamped
        // offset, none for a value from 0 to 9.
        testsupport::LogCapture log;
        testsupport::save_stream_read(testsupport::save_stream_bytes());
        ASSERT_TRUE(Szovegek_LoadSave(1));
        EXPECT_EQ(SzovegEltolas, c.loaded);
        EXPECT_EQ(log.count("Szovegek_LoadSave"), c.logged);
        EXPECT_EQ(lines().back(), "kept");
    }
}

TEST_F(MessageLog, ADamagedSaveFailsTheLoadAndLeavesTheLog) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    struct Case {
        const char* what;
        int32_t length;    // stored length of line 0
        int text;          // text bytes actually stored
        bool rest;         // the other records follow
    } cases[] = {
        {"length beyond 1 KiB", 1025, 1025, true},
        {"negative length", -4, 0, true},
        {"text cut short", 10, 4, false},
        {"stream ends after the first line", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        AddSzoveg("kept", 6);
        std::vector<uint8_t> stream;
        record_int(stream, c.length);
        const std::string text(size_t(c.text), 'x');
        if (c.text) record(stream, text.data(), uint32_t(c.text));
        record_int(stream, 1);
        if (c.rest) {
            for (int i = 1; i < 8; ++i) {
                record_int(stream, 0);
                record_int(stream, 0);
            }
            record_int(stream, 0);
            record_int(stream, 0);
        }
        testsupport::save_stream_read(stream);
        EXPECT_FALSE(Szovegek_LoadSave(1));
        EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", "", "", "", "", "kept"}));
        EXPECT_EQ(SzovegSzin[7], 6);
    }
    // The longest line a save may carry loads.
    Legacy_ResetAll();
    // Written straight into slot 0 at exactly the limit, the accepted counterpart of the refused
    // 1025 bytes above.
    Szovegek[0] = CString('y', SZOVEG_MAX_MENTETT);
    testsupport::save_stream_write();
    ASSERT_TRUE(Szovegek_LoadSave(2));
    Szovegek[0] = "";
    testsupport::save_stream_read(testsupport::save_stream_bytes());
    ASSERT_TRUE(Szovegek_LoadSave(1));
    EXPECT_EQ(Szovegek[0].GetLength(), SZOVEG_MAX_MENTETT);
}

} // namespace
