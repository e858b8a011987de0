/*
 * Checks the legacy file layer from raw bytes up to the text tables, using files written to a
 * temporary folder. DatFile loads a whole file into memory and serves reads and seeks from there,
 * and SDL_RWFromDatFile offers the same data as an SDL stream. NewTextFile splits text into lines,
 * StringProcess parses a line into three numbers and a text, and StringRead stores the results in
 * the global table Stringek, which GetString reads. Failed checks and log lines are captured, so
 * tests can count them while the code under test carries on. The tables are global, so the fixture
 * resets the legacy state around each test.
 */
#include "sources_base/world/file.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"

#include <SDL_rwops.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;
using testsupport::text_entry;
using testsupport::text_table_file;

// Uses the stored length, so a zero byte inside a line, as in the text form of ReadLn below, takes
// part in the comparison.
std::string str(const CString& s) { return std::string(static_cast<const char*>(s), size_t(s.GetLength())); }

// Bytes 0, 1, 2, ... of a file of n bytes.
std::string counting_bytes(int n) {
    std::string bytes;
    // Each byte equals its own offset, so a byte that was read tells where it came from. This is
    // unambiguous up to 256 bytes.
    for (int i = 0; i < n; ++i) bytes += char(i);
    return bytes;
}

// Every legacy data file comes from a temporary folder; checks and log lines are captured.
class LegacyFiles : public testing::Test {
protected:
    // Runs before and after the test because Stringek, StrTab and StrTabMut are global and outlive
    // the fixture. Tests that expect an empty table depend on it.
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    std::vector<std::string> read_lines(const std::string& bytes) {
        // write_text puts the file in the text folder, dataraw/text, which is where Reset looks
        // for a name without a folder.
        data.write_text("lines.txt", bytes);
        NewTextFile file;
        file.Reset("lines.txt");
        std::vector<std::string> lines;
        while (!file.Eof()) lines.push_back(str(NewTextReadLn(&file)));
        return lines;
    }

    // Members are built before SetUp and destroyed after TearDown, so the folder and both captures
    // are in place during both resets.
    testsupport::LegacyDataDir data;
    testsupport::AssertionCapture checks;
    testsupport::LogCapture log;
};

// A decoding layer whose streams claim 16 bytes more than they hold.
SDL_RWops* overstating_layer(SDL_RWops* inner, const std::string&) {
    SDL_RWops* rw = SDL_AllocRW();
    // The wrapper owns the inner stream from here on: its close callback closes the inner stream
    // and then frees the wrapper. The callbacks capture nothing, since they must convert to plain
    // function pointers, and so they reach the inner stream through this field.
    rw->hidden.unknown.data1 = inner;
    // The only callback that distorts anything. Seek and read pass straight through, so a reader
    // that trusts the size runs out of bytes early.
    rw->size = [](SDL_RWops* s) -> Sint64 {
        return SDL_RWsize(static_cast<SDL_RWops*>(s->hidden.unknown.data1)) + 16;
    };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) {
        return SDL_RWseek(static_cast<SDL_RWops*>(s->hidden.unknown.data1), offset, whence);
    };
    rw->read = [](SDL_RWops* s, void* dest, size_t size, size_t count) {
        return SDL_RWread(static_cast<SDL_RWops*>(s->hidden.unknown.data1), dest, size, count);
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* s) {
        SDL_RWclose(static_cast<SDL_RWops*>(s->hidden.unknown.data1));
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Data files

TEST_F(LegacyFiles, DataFileNamesAreLowerCasedAndGetTheDataFolder) {
    // A name with a folder goes below dataraw, while a bare name such as Config.DAT stays at the
    // top. Backslashes become slashes and letters become lower case.
    const struct {
        const char* requested;
        const char* opened;
    } cases[] = {
        {"Textures\\Ship.RAW", "dataraw/textures/ship.raw"},
        {"Config.DAT", "config.dat"},
        {"Vector/StarMap/Sun.XV", "dataraw/vector/starmap/sun.xv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // The file holds its own path as content, so the buffer comparison below proves which file
        // was opened.
        data.write(c.opened, c.opened);
        DatFile file;
        EXPECT_EQ(file.dopen2(c.requested), 1);
        ASSERT_TRUE(file.disopen());
        EXPECT_EQ(std::string(file.get_buffer(), size_t(file.dfilelength())), c.opened);
    }
}

TEST_F(LegacyFiles, AMissingDataFileIsAnEmptyFile) {
    DatFile file;
    EXPECT_EQ(file.dopen2("textures\\none.raw"), 0);
    EXPECT_FALSE(file.disopen());
    // After a failed open the object still answers as a file of length 0, so callers can read
    // without checking first.
    file.dopen("textures\\none.raw");
    EXPECT_EQ(file.dfilelength(), 0);
    // The marker shows that a read from an empty file leaves the destination untouched.
    char byte = 'x';
    EXPECT_EQ(file.dread(&byte, 1), 0);
    EXPECT_EQ(byte, 'x');
}

TEST_F(LegacyFiles, TheBufferIsTerminatedAfterTheFile) {
    data.write("text.dat", "abc");
    DatFile file;
    file.dopen("text.dat");
    ASSERT_EQ(file.dfilelength(), 3);
    // The zero lies one past the reported length, so the buffer can be used as a C string without
    // the length counting it.
    EXPECT_EQ(file.get_buffer()[3], 0);
    EXPECT_EQ(file.dclose(), 1);
    EXPECT_FALSE(file.disopen());
    EXPECT_EQ(file.dfilelength(), 0);
}

TEST_F(LegacyFiles, AShortReadServesOnlyTheBytesThatArrived) {
    data.write("short.dat", "abcdef");
    // The file has 6 bytes and the layer claims 22, so loading it ends in a short read.
    AssetHelper::decodinglayer = &overstating_layer;
    DatFile file;
    // Answers 0 as for a missing file, yet the file is open and serves what arrived. A result of 0
    // therefore does not imply that disopen() is false.
    EXPECT_EQ(file.dopen2("short.dat"), 0);
    ASSERT_TRUE(file.disopen());
    // The length is the 6 bytes received, not the 22 claimed. With the claimed length, later reads
    // would hand out bytes that were never filled.
    EXPECT_EQ(file.dfilelength(), 6);
    EXPECT_EQ(file.get_buffer()[6], 0);
    char bytes[32] = {};
    EXPECT_EQ(file.dread(bytes, sizeof bytes), 6);
    EXPECT_EQ(std::string(bytes), "abcdef");
    EXPECT_EQ(log.count("read 6 of 22 bytes"), 1);
}

TEST_F(LegacyFiles, SeekFromTheEndThenReadGivesTheRest) {
    data.write("hundred.dat", counting_bytes(100));
    DatFile file;
    file.dopen("hundred.dat");
    // Origin 2 counts from the end: 100 - 4 = 96. Of the 10 bytes asked for below only 4 are left,
    // and the position stops at 100.
    EXPECT_EQ(file.dseek(-4, 2), 96);
    unsigned char bytes[10] = {};
    EXPECT_EQ(file.dread(bytes, 10), 4);
    EXPECT_EQ(bytes[0], 96);
    EXPECT_EQ(bytes[3], 99);
    EXPECT_EQ(file.position, 100);
    EXPECT_EQ(file.dread(bytes, 10), 0);
}

TEST_F(LegacyFiles, ReadsAfterASeekOutsideTheFileCopyNothing) {
    data.write("ten.dat", counting_bytes(10));
    DatFile file;
    file.dopen("ten.dat");
    char bytes[4] = {'x', 'x', 'x', 'x'};
    // Origin 0 is the start and 2 the end, so {-20, 2} gives 10 - 20 = -10 and {5, 2} gives 15.
    // The position is stored without clamping, and a read that finds it outside the file copies
    // nothing and does not move it.
    const struct {
        int offset, origin, position;
    } seeks[] = {{-3, 0, -3}, {-20, 2, -10}, {10, 0, 10}, {5, 2, 15}};
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.position);
        EXPECT_EQ(file.dseek(s.offset, s.origin), s.position);
        EXPECT_EQ(file.dread(bytes, 4), 0);
        EXPECT_EQ(file.position, s.position);
    }
    EXPECT_EQ(bytes[0], 'x');
    // Origin 1 counts from the current position, which the last row left at 15: 15 - 12 = 3. A
    // seek back inside makes reading work again.
    EXPECT_EQ(file.dseek(-12, 1), 3);
    EXPECT_EQ(file.dread(bytes, 2), 2);
    EXPECT_EQ(bytes[0], 3);
}

TEST_F(LegacyFiles, AnUnknownSeekOriginIsReportedAndKeepsThePosition) {
    data.write("ten.dat", counting_bytes(10));
    DatFile file;
    file.dopen("ten.dat");
    file.dseek(4, 0);
    // Origin 3 is none of the three known ones. The failed check is recorded, and the position
    // stays at 4.
    EXPECT_EQ(file.dseek(1, 3), 4);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "0");
    EXPECT_EQ(checks.reports()[0].function, "dseek");
}

TEST_F(LegacyFiles, TheDataFileStreamReadsWholeObjects) {
    data.write("stream.dat", counting_bytes(20));
    SDL_RWops* stream = SDL_RWFromDatFile("stream.dat");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->type, 1000u);
    EXPECT_EQ(SDL_RWsize(stream), 20);
    EXPECT_EQ(SDL_RWseek(stream, 10, RW_SEEK_SET), 10);
    unsigned char bytes[12] = {};
    // Ten bytes remain and an object has 4, so two whole objects are reported. The two bytes left
    // over are copied and consumed as well: bytes[9] is set and the stream stands at 20.
    EXPECT_EQ(SDL_RWread(stream, bytes, 4, 3), 2u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[9], 19);
    EXPECT_EQ(SDL_RWtell(stream), 20);
    EXPECT_EQ(SDL_RWseek(stream, -5, RW_SEEK_END), 15);
    // The stream is read-only, so a write reports 0 objects.
    EXPECT_EQ(SDL_RWwrite(stream, bytes, 1, 4), 0u);
    // Objects of size 0 must answer 0 without a division by that size.
    EXPECT_EQ(SDL_RWread(stream, bytes, 0, 4), 0u);
    EXPECT_EQ(SDL_RWclose(stream), 0);

    // A missing file gives no stream at all, unlike DatFile, which then acts as an empty file.
    EXPECT_EQ(SDL_RWFromDatFile("missing.dat"), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Text files

TEST_F(LegacyFiles, LinesEndWithCarriageReturnOrCarriageReturnLineFeed) {
    // A carriage return ends the line and takes one directly following line feed with it. After B
    // the first \r ends "B" and the next \r\n ends an empty line.
    EXPECT_EQ(read_lines("A\r\nB\r\r\nC"), (std::vector<std::string>{"A", "B", "", "C"}));
    // A line feed on its own is an ordinary character, so the whole text is one line.
    EXPECT_EQ(read_lines("A\nB\nC\n"), (std::vector<std::string>{"A\nB\nC\n"}));
    // A line end at the end of the file does not open another, empty line.
    EXPECT_EQ(read_lines("A\r\n"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(read_lines(""), (std::vector<std::string>{}));
}

TEST_F(LegacyFiles, TheBufferFormSkipsZeroBytesTheTextFormKeepsThem) {
    // The explicit length of 6 is needed because the literal would otherwise end at its embedded
    // zero.
    data.write_text("zero.txt", std::string("a\0b\r\nc", 6));
    NewTextFile file;
    file.Reset("zero.txt");
    char line[16];
    // The line is passed as an array, so ReadLn knows its size; see the next test, where 5 bytes
    // hold at most 4 characters.
    EXPECT_TRUE(file.ReadLn(line));
    EXPECT_EQ(std::string(line), "ab");
    EXPECT_EQ(std::string(line), "ab");
    // Goes back to the start so that the other form reads the same line.
    NewTextSeek(&file, 0);
    EXPECT_EQ(str(NewTextReadLn(&file)), std::string("a\0b", 3));
    EXPECT_EQ(str(NewTextReadLn(&file)), "c");
    EXPECT_TRUE(file.Eof());
}

TEST_F(LegacyFiles, ALineLongerThanTheBufferIsCutAndReported) {
    data.write_text("long.txt", crlf_lines({"0123456789", "next"}));
    NewTextFile file;
    file.Reset("long.txt");
    char line[5];
    // Four characters and the terminator fill the buffer. The rest, "456789", is skipped up to the
    // line end, so the next read starts at "next" and not in the middle of this line.
    EXPECT_FALSE(file.ReadLn(line));
    EXPECT_EQ(std::string(line), "0123");
    EXPECT_EQ(log.count("longer than 4 bytes"), 1);
    // Exactly four characters still fit, so this line counts as complete.
    EXPECT_TRUE(file.ReadLn(line));
    EXPECT_EQ(std::string(line), "next");
    EXPECT_TRUE(file.Eof());
}

TEST_F(LegacyFiles, TextFileNamesWithoutAFolderAreLookedForInTheTextFolder) {
    data.write("dataraw/text/bare.txt", "bare");
    data.write("dataraw/help/page.txt", "page");
    NewTextFile file;
    file.Reset("Bare.TXT");
    EXPECT_EQ(str(NewTextReadLn(&file)), "bare");
    // A name with a folder goes below dataraw, not below the text folder. The same object is reset
    // again without a close in between.
    file.Reset("Help\\Page.txt");
    EXPECT_EQ(str(NewTextReadLn(&file)), "page");
    // A failed Reset drops the previous text, so no lines of the old file can be read by mistake.
    file.Reset("missing.txt");
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.size, 0);
}

TEST_F(LegacyFiles, RawTextReadsAndSeeksStayInsideTheText) {
    data.write_text("raw.txt", "abcdef");
    NewTextFile file;
    file.Reset("raw.txt");
    char bytes[16] = {};
    EXPECT_EQ(NewTextRead(&file, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes), "abcd");
    // NewTextRead answers the position after the read, not the number of bytes: only 2 bytes are
    // copied here, from 4 to 6. The first call returned 4 for both reasons, as it began at 0.
    EXPECT_EQ(NewTextRead(&file, bytes, 100), 6);
    EXPECT_EQ(std::string(bytes, 2), "ef");
    // A negative count reads nothing and leaves the position at 6.
    EXPECT_EQ(NewTextRead(&file, bytes, -3), 6);
    // Unlike dseek, text seeks clamp: -5 becomes 0, and 50 becomes the length, 6.
    NewTextSeek(&file, -5);
    EXPECT_EQ(NewTextFilePos(&file), 0);
    NewTextSeek(&file, 50);
    EXPECT_EQ(NewTextFilePos(&file), 6);
    EXPECT_TRUE(NewTextEof(&file));
    NewTextClose(&file);
    EXPECT_TRUE(NewTextEof(&file));
    EXPECT_EQ(str(NewTextReadLn(&file)), "");
}

// ---------------------------------------------------------------------------------------------------------
// Text tables

TEST_F(LegacyFiles, LinesParseIntoNumbersAndText) {
    // Plain text ends at a semicolon and loses blanks and high bytes at its ends. Quotes and the
    // bar protect both, a doubled quote stays doubled, and a lone quote is text. Marker characters
    // before the first number are skipped. Comment and blank lines give three zeros and no report.
    const struct {
        const char* line;
        int id1, id2, id3;
        const char* text;
    } cases[] = {
        {"5 2 7 \"one; two\"", 5, 2, 7, "one; two"},
        {"5 2 7 plain text   ; a remark", 5, 2, 7, "plain text"},
        {"5 2 7|  two blanks", 5, 2, 7, "  two blanks"},
        {"5 2 7 \"\"", 5, 2, 7, ""},
        {"5 2 7 \"", 5, 2, 7, "\""},
        {"* 5 2 7 marked", 5, 2, 7, "marked"},
        {"!#! \t5 2 7 marked", 5, 2, 7, "marked"},
        {"  5\t2   7   spaced", 5, 2, 7, "spaced"},
        {"5 2 7", 5, 2, 7, ""},
        {"5 2 7 ends high\xE9\xFF", 5, 2, 7, "ends high"},
        {"5 2 7 \xE9starts high", 5, 2, 7, "starts high"},
        {"5 2 7 \"\xE9quoted\xE9\"", 5, 2, 7, "\xE9quoted\xE9"},
        {"5 2 7|\xE9" "after a bar", 5, 2, 7, "\xE9" "after a bar"},
        {"17 1 51 \"say \"\"hi\"\"\"", 17, 1, 51, "say \"\"hi\"\""},
        {"; a comment", 0, 0, 0, ""},
        {"  ; 5 2 7 \"a comment\"", 0, 0, 0, ""},
        {"", 0, 0, 0, ""},
        {"   \t", 0, 0, 0, ""},
        {"*", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // StringProcess takes a writable buffer, so each line is parsed from its own copy.
        std::string buffer = c.line;
        // Starting at -1 shows that the parse itself sets the zeros expected for comments and
        // blank lines.
        int id1 = -1, id2 = -1, id3 = -1;
        const CString text = StringProcess(buffer.data(), id1, id2, id3);
        EXPECT_EQ(id1, c.id1);
        EXPECT_EQ(id2, c.id2);
        EXPECT_EQ(id3, c.id3);
        EXPECT_EQ(str(text), c.text);
    }
    EXPECT_TRUE(checks.reports().empty());
}

TEST_F(LegacyFiles, AMissingNumberIsReportedAndTheParseGoesOn) {
    char line[] = "5 2 x";
    int id1, id2, id3;
    // The third number reads as 0, and the character that stopped it is not lost but becomes the
    // text.
    EXPECT_EQ(str(StringProcess(line, id1, id2, id3)), "x");
    EXPECT_EQ(id1, 5);
    EXPECT_EQ(id2, 2);
    EXPECT_EQ(id3, 0);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].condition, "id3");
    EXPECT_EQ(checks.reports()[0].function, "StringProcess");
    EXPECT_EQ(checks.reports()[0].file, "sources_base/file");
}

TEST_F(LegacyFiles, TextFilesFillTheTable) {
    data.write_text("txt05.txt", crlf_lines({"5 2 7 \"semi;colon\"", "5 2 8|  indented", "1 1 1 first",
                                             "19 11 52 last", "; comment", "* 5 2 9 marker line", ""}));
    StringRead("txt05.txt");
    EXPECT_EQ(str(GetString(5, 2, 7)), "semi;colon");
    EXPECT_EQ(str(GetString(5, 2, 8)), "  indented");
    EXPECT_EQ(str(GetString(5, 2, 9)), "marker line");
    EXPECT_EQ(str(GetString(1, 1, 1)), "first");
    EXPECT_EQ(str(GetString(19, 11, 52)), "last");
    EXPECT_EQ(str(Stringek[0]), "first");
    // The index is (id1 - 1) * 572 + (id2 - 1) * 52 + (id3 - 1), where 572 is 11 groups of 52
    // items. For 19, 11, 52 this gives 10296 + 520 + 51 = 10867, the last element.
    EXPECT_EQ(str(Stringek[STRING_COUNT - 1]), "last");
    EXPECT_EQ(str(GetString(5, 2, 10)), "");
    // The copy shares the table's block.
    EXPECT_EQ(GetString(5, 2, 7).GetData(), Stringek[(5 - 1) * 572 + (2 - 1) * 52 + 6].GetData());
}

TEST_F(LegacyFiles, LaterLinesReplaceEarlierOnesAcrossFiles) {
    data.write_text("txt01.txt", text_table_file({{3, 1, 1, "old"}, {3, 1, 2, "kept"}, {3, 1, 1, "newer"}}));
    data.write_text("txt02.txt", text_table_file({{3, 1, 1, "newest"}}));
    // The second pass reads both files into a table that is already filled. The last line read
    // still wins, so the outcome is the same.
    for (int pass = 0; pass < 2; ++pass) {
        StringRead("txt01.txt");
        StringRead("txt02.txt");
        EXPECT_EQ(str(GetString(3, 1, 1)), "newest");
        EXPECT_EQ(str(GetString(3, 1, 2)), "kept");
    }
}

TEST_F(LegacyFiles, NumbersOutsideTheTableSkipTheLine) {
    data.write_text("txt07.txt", text_table_file({{20, 1, 1, "section 20"},
                                                  {5, 12, 1, "group 12"},
                                                  {5, 1, 53, "item 53"},
                                                  {5, 0, 1, "group 0"},
                                                  {19, 11, 53, "past the end"},
                                                  {7, 1, 1, "inside"}}));
    StringRead("txt07.txt");
    // A skipped line does not end the reading; this one comes last in the file.
    EXPECT_EQ(str(GetString(7, 1, 1)), "inside");
    // Where the skipped lines would have landed.
    EXPECT_EQ(str(GetString(6, 1, 1)), "");
    // Without a check on each number, 5, 1, 53 would give index 2288 + 52 = 2340, which belongs to
    // 5, 2, 1.
    EXPECT_EQ(str(GetString(5, 2, 1)), "");
    EXPECT_EQ(str(GetString(4, 11, 52)), "");
    EXPECT_EQ(log.count("lies outside the text table"), 5);
    ASSERT_EQ(checks.reports().size(), 1u);
    // Five lines are logged but only one check fails: group 0 looks like a missing number to the
    // parser, while the numbers that are too large parse normally.
    EXPECT_EQ(checks.reports()[0].condition, "id2");
}

TEST_F(LegacyFiles, GetStringOutsideTheTableAnswersTheEmptyText) {
    // Fills the first item, so an answer clamped to the start of the table would not pass as
    // empty.
    Stringek[0] = "first";
    // The valid ranges are 1 to 19, 1 to 11 and 1 to 52, and each is broken at both ends. Checking
    // the final index would not be enough: 1, 12, 1 gives 572, which is inside the table.
    const int outside[][3] = {{0, 1, 1}, {20, 1, 1}, {1, 0, 1}, {1, 12, 1}, {1, 1, 0}, {1, 1, 53}, {-1, -1, -1}};
    for (const auto& n : outside) {
        EXPECT_EQ(GetString(n[0], n[1], n[2]).GetData(), afxDataNil);
    }
    // One report per call, even for the last row, where all three numbers are wrong.
    EXPECT_EQ(checks.reports().size(), std::size(outside));
    EXPECT_EQ(checks.reports()[0].file, "sources_base/file");
}

TEST_F(LegacyFiles, ALineBeyondTheLimitIsCutAndTheNextLineStillRead) {
    // Leaves six characters for the numbers and separators in front of the text, so the first line
    // exactly reaches the limit and the second exceeds it by two.
    const std::string longest(STRING_LINE_MAX - 6, 'x');
    data.write_text("txt09.txt", text_table_file({{9, 1, 1, longest},
                                                  {9, 1, 2, longest + "yz"},
                                                  {9, 1, 3, "after"}}));
    StringRead("txt09.txt");
    EXPECT_EQ(str(GetString(9, 1, 1)), longest);
    // Only the "yz" beyond the limit is lost. The start of the line is still parsed and stored.
    EXPECT_EQ(str(GetString(9, 1, 2)), longest);
    EXPECT_EQ(str(GetString(9, 1, 3)), "after");
    EXPECT_EQ(log.count("longer than 296 bytes"), 1);
}

TEST_F(LegacyFiles, ATextFileWithoutTextsIsReportedInOneLineAMissingOneIsNot) {
    // An empty file and one with only comments are separate cases with the same report, since
    // neither stores a text.
    data.write_text("txt04.txt", "");
    data.write_text("txt06.txt", crlf_lines({"; only a comment", ""}));
    data.write_text("txt08.txt", text_table_file({{8, 1, 1, "one"}}));
    for (const char* name : {"txt04.txt", "txt06.txt", "txt08.txt", "txt10.txt"}) StringRead(name);
    EXPECT_EQ(
        log.count("data file dataraw/text/txt04.txt is damaged: it holds no texts; its texts stay empty"), 1);
    EXPECT_EQ(
        log.count("data file dataraw/text/txt06.txt is damaged: it holds no texts; its texts stay empty"), 1);
    EXPECT_EQ(log.count("txt08.txt"), 0);
    // Text files are optional, so a missing one is passed over silently.
    EXPECT_EQ(log.count("txt10.txt"), 0);
}

TEST_F(LegacyFiles, WithoutTextFilesTheTableStaysEmpty) {
    StringReadAll();
    for (const CString& s : Stringek) ASSERT_TRUE(s.IsEmpty());
}

TEST_F(LegacyFiles, KeyedStringsAreFoundByGroupAndNumber) {
    // The lookup must also work before any entry has been filled in.
    EXPECT_EQ(str(_s(5, 1)), "");
    // A key is group * 65536 + number, so 5 and 1 give 327681.
    const int keys[] = {5 * 65536 + 1, 5 * 65536 + 17, 6 * 65536 + 2, 59 * 65536 + 40};
    // Holds the number of entries in use, and is raised only after the entry's id and text are
    // set.
    StrTabMut = 0;
    for (int key : keys) {
        StrTab[StrTabMut].id = key;
        // The text is the key in decimal, so a result shows which entry was found.
        StrTab[StrTabMut].text = CString(key);
        ++StrTabMut;
    }
    EXPECT_EQ(str(_s(5, 1)), std::to_string(keys[0]));
    EXPECT_EQ(str(_s(5, 17)), std::to_string(keys[1]));
    EXPECT_EQ(str(_s(59, 40)), std::to_string(keys[3]));
    EXPECT_EQ(_s(5, 17).GetData(), StrTab[1].text.GetData());
    // The misses lie between two keys, below the first, above the last and, with group -1, at a
    // negative key. Each must give the empty text, not a neighbouring entry.
    EXPECT_EQ(str(_s(5, 2)), "");
    EXPECT_EQ(str(_s(5, 0)), "");
    EXPECT_EQ(str(_s(60, 1)), "");
    EXPECT_EQ(str(_s(-1, 1)), "");
}
