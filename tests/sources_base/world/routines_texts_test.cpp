/*
 * Checks the text loaders and the log writer: keyed strings, info texts, game information
 * templates, the Hungarian article and the log channels. The loader tests write their input below
 * dataraw/text in a temporary folder, call the loader, then look at the global tables directly and
 * through the lookup functions. Those tables, the open log files and settings such as DebugData,
 * Lang and Ido are global, so the fixture resets the world code before and after each test.
 * Refused input shows in entry counts, captured checks and captured log lines. Log output is read
 * from disk only after the files have been closed.
 */
#include "sources_base/world/routines_texts.h"

#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/asset_folder.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;

// Built from pointer and stored length, not up to a terminating zero, so a CString whose length is
// wrong fails the comparison too.
std::string str(const CString& s) { return std::string(static_cast<const char*>(s), size_t(s.GetLength())); }

// Text files in a temporary working folder (where the log files go too); checks and log lines captured.
class LegacyTexts : public testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    // The fixture's members are destroyed only after TearDown, so this reset still runs with the
    // folder and both captures in place.
    void TearDown() override { Legacy_ResetAll(); }

    // Callers pass either crlf_lines for several lines or one bare line, which also covers a last
    // line without a line end.
    void write_text(const std::string& name, const std::string& bytes) { folder.write("dataraw/text/" + name, bytes); }
    std::string file(const std::string& name) { return testsupport::read_file(folder.dir.file(name)); }
    // Compares the whole text of the failed condition, so the strings given by the tests must
    // match the wording of the check character for character, blanks included.
    int checks_named(const std::string& condition) {
        int n = 0;
        for (const auto& r : checks.reports()) n += r.condition == condition;
        return n;
    }

    testsupport::asset_folder_t folder;
    testsupport::AssertionCapture checks;
    testsupport::LogCapture log;
};

// --- Keyed string files --------------------------------------------------------------------------------------------

TEST_F(LegacyTexts, KeyedStringLines) {
    // Blanks and marks before a number are skipped, and a bar or blanks separate it from the text.
    // Of the seven lines the comment and the empty one store nothing, which leaves five entries.
    write_text("s_story.txt", crlf_lines({"; a comment", "  !#17|Hello", "", "18 \"Quoted text\"", "*19   spaced  ",
                                          "20 \"", "21|caf\xE9"}));
    // The last argument is true for the file that starts the table and false for a file added
    // behind it.
    LoadStrTable(5, "s_story.txt", true);
    EXPECT_TRUE(checks.reports().empty());
    ASSERT_EQ(StrTabMut, 5);
    // A key is the group times 65536 plus the number: 5 * 65536 + 17 = 327697.
    EXPECT_EQ(StrTab[0].id, 327697);
    EXPECT_EQ(str(_s(5, 17)), "Hello");
    EXPECT_EQ(str(_s(5, 18)), "Quoted text");
    EXPECT_EQ(str(_s(5, 19)), "spaced  "); // blanks are not cut from the end
    EXPECT_EQ(str(_s(5, 20)), "\""); // a lone quote stays
    EXPECT_EQ(str(_s(5, 21)), "caf\xE9");
}

TEST_F(LegacyTexts, DigitsFollowedByALetterGiveNumberZero) {
    write_text("s_story.txt", "17Hello");
    LoadStrTable(5, "s_story.txt", true);
    // The number counts as 0, which trips this check once, but the line is stored all the same:
    // under the bare group key 327680, with the digits cut from its text.
    EXPECT_EQ(checks_named("id"), 1);
    ASSERT_EQ(StrTabMut, 1);
    EXPECT_EQ(StrTab[0].id, 5 * 65536);
    EXPECT_EQ(str(_s(5, 0)), "Hello");
}

TEST_F(LegacyTexts, LookupAcrossGroups) {
    write_text("s_story.txt", crlf_lines({"1 first", "7 seven"}));
    write_text("s_design.txt", crlf_lines({"3 ship", "900 last"}));
    LoadStrTable(5, "s_story.txt", true);
    LoadStrTable(59, "s_design.txt", false);
    EXPECT_EQ(str(_s(5, 1)), "first");
    EXPECT_EQ(str(_s(59, 900)), "last");
    EXPECT_EQ(str(_s(5, 4)), ""); // between two stored keys
    // Group 6 lies between the loaded groups 5 and 59, so its key falls inside the range of the
    // table and still has to be answered with an empty text.
    EXPECT_EQ(str(_s(6, 1)), "");
}

TEST_F(LegacyTexts, OutOfOrderKeysAreReportedAndSkipped) {
    write_text("s_races.txt", crlf_lines({"5 five", "3 three", "5 again", "6 six"}));
    write_text("s_anims.txt", "1 earlier group");
    LoadStrTable(10, "s_races.txt", true);
    LoadStrTable(6, "s_anims.txt", false);
    // Keys must rise strictly, compared with the last entry stored. "3 three" is below 5, "5
    // again" is equal to it, and group 6 number 1 is below group 10 number 6: three reports. "6
    // six" follows the stored 5 and is accepted. The duplicate leaves the first text in place.
    EXPECT_EQ(checks_named("!StrTabMut || (StrTab[StrTabMut-1].id<id)"), 3);
    ASSERT_EQ(StrTabMut, 2);
    EXPECT_EQ(str(_s(10, 5)), "five");
    EXPECT_EQ(str(_s(10, 6)), "six");
    EXPECT_EQ(str(_s(10, 3)), "");
    EXPECT_EQ(str(_s(6, 1)), "");
}

TEST_F(LegacyTexts, TheTableStopsWhenFull) {
    std::vector<std::string> lines;
    // Five lines more than the table holds. Were reading to go on after the table is full, each of
    // them would add a report and the count of 4 below would not hold.
    for (int i = 1; i <= 1005; ++i) lines.push_back(std::to_string(i) + " t" + std::to_string(i));
    write_text("s_story.txt", crlf_lines(lines));
    write_text("s_design.txt", "1 later");
    LoadStrTable(5, "s_story.txt", true);
    LoadStrTable(59, "s_design.txt", false);
    EXPECT_EQ(StrTabMut, STRTAB_SIZE);
    // The check fires two entries early, and those two are still stored, so entry 1000 can be
    // looked up while 1001 cannot.
    EXPECT_EQ(checks_named("StrTabMut<1000-2"), 4); // at 998, 999, then full in each file
    EXPECT_EQ(str(_s(5, 1000)), "t1000");
    EXPECT_EQ(str(_s(5, 1001)), "");
    EXPECT_EQ(str(_s(59, 1)), "");
    EXPECT_EQ(log.count("is full"), 2);
}

TEST_F(LegacyTexts, AFileBeforeTheFirstOrANumberTooLargeStoresNothing) {
    write_text("s_anims.txt", "1 text");
    LoadStrTable(6, "s_anims.txt", false);
    EXPECT_EQ(checks_named("StrTabMut>=0"), 1);
    // -1 means that no file has started the table yet, as opposed to 0 for a started but empty
    // one.
    EXPECT_EQ(StrTabMut, -1);

    // Added to group 5, number 65536 would give 6 * 65536, the key of group 6 number 0. Had it
    // been stored, 65535 on the next line would have had the smaller key and been refused as out
    // of order.
    write_text("s_story.txt", crlf_lines({"65536 spills into the next group", "65535 last number"}));
    LoadStrTable(5, "s_story.txt", true);
    ASSERT_EQ(StrTabMut, 1);
    EXPECT_EQ(str(_s(5, 65535)), "last number");
    EXPECT_EQ(str(_s(6, 0)), "");
}

// --- Info texts ----------------------------------------------------------------------------------------------------

TEST_F(LegacyTexts, InfoTexts) {
    // A line is a number, a blank or tab, a two-letter mark, a blank and the text. II sets the
    // flag that InfoString_GetVillogas answers, NN leaves it unset. An unknown mark such as XX
    // ends the reading, so 1700 is not reached although its own line is well formed.
    write_text("infostr.txt", crlf_lines({"; marks", "1 NN first entry", "", "1531 II Blinking star", "-5\tNN minus",
                                          "1600 XX stops here", "1700 NN never read"}));
    InfoString_Read();
    ASSERT_EQ(InfoStringMut, 3);
    EXPECT_EQ(InfoString_Get(1531), std::string("Blinking star"));
    EXPECT_TRUE(InfoString_GetVillogas(1531));
    EXPECT_EQ(InfoString_Get(-5), std::string("minus"));
    EXPECT_FALSE(InfoString_GetVillogas(-5));
    EXPECT_EQ(InfoString_Get(1700), std::string("- Error -"));
    // Index 0 stands for absent: the file's first entry is never answered.
    EXPECT_EQ(InfoString_GetIndex(1), 0);
    EXPECT_EQ(InfoString_Get(1), std::string("- Error -"));
    EXPECT_EQ(InfoString[0].id, 1);

    write_text("infostr.txt", "9 NN reloaded");
    InfoString_Read(); // loaded already: nothing happens
    // Still the three entries of the first file: a fresh load would give 1, an appended one 4.
    EXPECT_EQ(InfoStringMut, 3);
}

TEST_F(LegacyTexts, MalformedInfoLinesEndReading) {
    // In turn: no blank between number and mark, nothing after the mark, no number, another
    // character where the blank belongs, and a lower-case letter in the mark.
    const char* bad[] = {"1531II text", "1531 II", "text only", "1531 II_", "1531 Ii text"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        // Needed for every line, because InfoString_Read does nothing once the texts are loaded.
        Legacy_ResetAll();
        write_text("infostr.txt", crlf_lines({"1 NN first", "2 NN second", line, "3 NN after"}));
        InfoString_Read();
        // The two entries before the bad line are kept, and "3 NN after" is lost although it is
        // well formed.
        EXPECT_EQ(InfoStringMut, 2);
    }
}

TEST_F(LegacyTexts, AMarkNumberOutside16BitsSkipsOnlyItsLine) {
    // Unlike a malformed line, a number out of range does not end the reading. The lower limit is
    // tested on both sides: -32769 is skipped and -32768 stored.
    write_text("infostr.txt",
               crlf_lines({"1 NN first", "99999 NN too wide", "2 II second", "-32769 NN too low", "-32768 NN lowest"}));
    InfoString_Read();
    ASSERT_EQ(InfoStringMut, 3);
    EXPECT_EQ(InfoString_Get(2), std::string("second"));
    EXPECT_TRUE(InfoString_GetVillogas(2));
    EXPECT_EQ(InfoString_Get(-32768), std::string("lowest"));
    // Cut to 16 bits, 99999 becomes 99999 - 131072 = -31073, which is within the range a stored
    // number may have.
    EXPECT_EQ(InfoString_Get(int16_t(99999)), std::string("- Error -")); // not stored under its truncated number
    EXPECT_EQ(log.count("mark number out of range"), 2);
}

TEST_F(LegacyTexts, InfoTextsStopAtTheTableSize) {
    std::vector<std::string> lines;
    // One line more than the table takes: entry 1000 is the last one stored, and 1001 is answered
    // as absent.
    for (int i = 1; i <= 1001; ++i) lines.push_back(std::to_string(i) + " NN mark " + std::to_string(i));
    write_text("infostr.txt", crlf_lines(lines));
    InfoString_Read();
    EXPECT_EQ(InfoStringMut, INFOSTRING_MAX);
    EXPECT_EQ(InfoString_Get(1000), std::string("mark 1000"));
    EXPECT_EQ(InfoString_Get(1001), std::string("- Error -"));
}

// --- Game information ----------------------------------------------------------------------------------------------

TEST_F(LegacyTexts, GameInformationEntries) {
    // The line without a blank has no number and text to split. It is skipped without taking an
    // index, so template 20 lands at index 1, and reading goes on to 30.
    write_text("gameinfo.txt", crlf_lines({"10 Colony %s founded by %s", "noblank", "20 Plain text", "30 %d%n%s%% x"}));
    LoadGameInfo();
    ASSERT_EQ(GameInfoListMut, 3);
    EXPECT_EQ(SearchAzon(20), 1);
    // Absence is -1 here because 0 is a valid index, that of the first template.
    EXPECT_EQ(SearchAzon(99), -1);
    ClearGameInfo();

    AddGameInfo(10, "Alpha", "Beta", nullptr, 0);
    // Neither the texts nor the 4 of this second call reach the entry, which keeps Alpha and Beta.
    AddGameInfo(10, "Gamma", "Delta", nullptr, 4); // one entry per template
    AddGameInfo(20, nullptr, nullptr, nullptr, 5);
    // The %s takes A and the %% becomes a single percent sign.
    AddGameInfo(30, "A", nullptr, nullptr, 1);
    // No template has this number, so nothing is added and the count stays at 3.
    AddGameInfo(99, "unknown", nullptr, nullptr, 1);
    ASSERT_EQ(GameInfoMut, 3);
    EXPECT_EQ(str(GameInfo[0].szoveg), "Colony Alpha founded by Beta");
    EXPECT_EQ(GameInfo[0].szam, 1);
    EXPECT_EQ(str(GameInfo[1].szoveg), "Plain text");
    EXPECT_EQ(GameInfo[1].szam, 5);
    // Conversions other than %s in a template from the file stay as they are.
    EXPECT_EQ(str(GameInfo[2].szoveg), "%d%nA% x");

    RemoveGameInfo(10);
    ASSERT_EQ(GameInfoMut, 2);
    // The index points into the template list, not into GameInfo. Removing the first entry moves
    // the other two down to places 0 and 1, but they go on naming templates 1 and 2, the numbers
    // 20 and 30.
    EXPECT_EQ(GameInfo[0].index, 1);
    EXPECT_EQ(GameInfo[1].index, 2);
    RemoveGameInfo(10); // none left: nothing
    EXPECT_EQ(GameInfoMut, 2);
}

TEST_F(LegacyTexts, GameInformationTemplatesStopAt100) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 105; ++i) lines.push_back(std::to_string(i) + " template");
    write_text("gameinfo.txt", crlf_lines(lines));
    LoadGameInfo();
    EXPECT_EQ(GameInfoListMut, GAMEINFO_LIST_MAX);
    EXPECT_EQ(SearchAzon(101), -1);
    // Logged once for the file, not once for each of the five lines that do not fit.
    EXPECT_EQ(log.count("more than 100 templates"), 1);
    // Numbers 101 to 105 have no template, so these 105 calls leave 100 entries.
    for (int i = 1; i <= 105; ++i) AddGameInfo(i, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(GameInfoMut, 100);
}

TEST_F(LegacyTexts, GameInformationTakesTheArticleInHungarian) {
    write_text("gameinfo.txt", "1 a\x95 %s");
    LoadGameInfo();
    ClearGameInfo();
    // With this language the marker in the template is resolved, and only after %s is filled in:
    // the choice between a and az depends on the first letter of the inserted word.
    Lang = 4;
    AddGameInfo(1, "alma", nullptr, nullptr, 0);
    EXPECT_EQ(str(GameInfo[0].szoveg), "az alma");
    // There is one entry per template, so without this removal the next call would leave "az alma"
    // in place.
    RemoveGameInfo(1);
    Lang = 1;
    AddGameInfo(1, "alma", nullptr, nullptr, 0);
    EXPECT_EQ(str(GameInfo[0].szoveg), "a\x95 alma");
}

TEST(HungarianArticle, Conversions) {
    // The marker is a\x95 or A\xB0. Before a vowel it becomes az or AZ, otherwise only the marker
    // byte goes. In "a\x95 ~1alma" the code ~1 is passed over and the a decides. The literals
    // "a\x95" "e" and "a\x95" "b" are split because a hex escape takes in all hex digits that
    // follow, and e and b are such digits.
    struct Case {
        const char* text;
        const char* converted;
    } cases[] = {
        {"a\x95 alma", "az alma"},
        {"a\x95 k\xF6rte", "a k\xF6rte"},
        {"a\x95 ~1alma", "az ~1alma"},      // a colour code is skipped
        {"a\x95 ~1k\xF6rte", "a ~1k\xF6rte"},
        {"a\x95 \xE9g", "az \xE9g"},         // an accented vowel
        {"A\xB0 Ember", "AZ Ember"},
        {"A\xB0 Bolyg\xF3", "A Bolyg\xF3"},
        {"a\x95" "e", "aze"},               // a single final letter is kept
        {"a\x95" "b", "ab"},
        {"a\x95", "a"},                     // nothing follows
        {"a\x95 ~", "a ~"},
        {"A\xB0 a\x95 ok", "AZ az ok"},     // lower-case markers first, then upper-case
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.converted);
        EXPECT_EQ(str(Magyar_a2az_konverter(c.text)), c.converted);
    }
    EXPECT_EQ(str(Magyar_a2az_konverter(nullptr)), "");
}

// --- Log channels --------------------------------------------------------------------------------------------------

TEST_F(LegacyTexts, LogChannelNames) {
    // Indexed by channel. Channels 2 to 7 have a file of their own, while 0, 1 and 8 go to the
    // syslog, as a negative number does.
    const char* names[] = {"syslog.!", "syslog.!", "prglog.!", "multilog.!", "irclog.!",
                           "permsys.!", "story.!", "storyerr.!", "syslog.!"};
    for (int ch = 0; ch <= 8; ++ch) EXPECT_STREQ(GetFileLogName(ch), names[ch]) << ch;
    EXPECT_STREQ(GetFileLogName(-3), "syslog.!");
}

TEST_F(LegacyTexts, UniLogQuietRules) {
    // A line is written when logging is not off, its level is 0 or not above loglevel, and either
    // singlelog is set or the game is multiplayer. The first case passes all three conditions, and
    // the others vary the settings from there.
    struct Case {
        bool log_off;
        int level, loglevel, singlelog;
        bool multiplayer;
        bool written;
    } cases[] = {
        {false, 0, 3, 1, false, true},
        {true, 0, 3, 1, false, false},   // logging switched off
        {false, 4, 3, 1, false, false},  // above the configured level
        {false, 3, 3, 1, false, true},
        {false, 0, -1, 1, false, true},  // level 0 is never above it
        {false, 0, 3, 0, false, false},  // single player without "singlelog"
        {false, 0, 3, 0, true, true},    // multiplayer logs regardless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.log_off << " " << c.level << " " << c.loglevel << " " << c.singlelog
                                        << " " << c.multiplayer);
        Legacy_ResetAll();
        // Removed so that a line written by an earlier case cannot pass for output of this one.
        std::remove(folder.dir.file("prglog.!").c_str());
        DebugData[DEBUG_LOG_OFF] = c.log_off;
        DebugData[DEBUG_LOGLEVEL] = c.loglevel;
        DebugData[DEBUG_SINGLELOG] = c.singlelog;
        MultiPlayerMode = c.multiplayer;
        UniLog(c.level, 2, "value %d", 42);
        FlushLogfiles();
        EXPECT_EQ(file("prglog.!"), c.written ? "value 42\n" : "");
    }
    // The last case leaves it true.
    MultiPlayerMode = false;
}

TEST_F(LegacyTexts, ChannelsShareSlotsAndFlushClosesAll) {
    DebugData[DEBUG_SINGLELOG] = 1;
    DebugData[DEBUG_LOGLEVEL] = 3;
    UniLog(0, 1, "one");
    UniLog(0, 9, "nine");
    UniLog(0, 7, "seven");
    // Channels 1 and 9 have no file of their own and share slot 0, so their lines stand in one
    // file in the order of the calls. Channel 7 opens slot 7.
    EXPECT_NE(LogFiles[0], nullptr);
    EXPECT_NE(LogFiles[7], nullptr);
    FlushLogfiles();
    for (FILE* f : LogFiles) EXPECT_EQ(f, nullptr);
    EXPECT_EQ(file("syslog.!"), "one\nnine\n");
    EXPECT_EQ(file("storyerr.!"), "seven\n");

    UniLog(0, 3, "appended");
    UniLog(0, 3, "again");
    FlushLogfiles();
    EXPECT_EQ(file("multilog.!"), "appended\nagain\n");
}

TEST_F(LegacyTexts, AbortRequestsAreWrittenEvenWhenQuiet) {
    DebugData[DEBUG_LOG_OFF] = 1;
    // LOG_ABORT is added to the channel number and split off again: the line goes to channel 6,
    // the story file, with a prefix. It gets there although logging is off and level 5 is given,
    // and it is reported to the console log as well.
    UniLog(5, 6 + LOG_ABORT, "story %s broke", "400");
    FlushLogfiles();
    EXPECT_EQ(file("story.!"), "Aborting: story 400 broke\n");
    EXPECT_EQ(log.count("Aborting: story 400 broke"), 1);
}

TEST_F(LegacyTexts, FilesCloseWhenTheGameTimeMovesAway) {
    DebugData[DEBUG_SINGLELOG] = 1;
    Ido = 0;
    UniLog(0, 2, "first");
    ASSERT_NE(LogFiles[2], nullptr);
    DebugData[DEBUG_SINGLELOG] = 0; // quiet from here on
    UniLog(0, 2, "quiet");
    EXPECT_NE(LogFiles[2], nullptr);
    // The same quiet call left the file open while Ido stood still. The close therefore comes from
    // the time having moved, and it happens even though the call writes nothing. It also brings
    // the first line to disk without FlushLogfiles.
    Ido = 2500;
    UniLog(0, 2, "quiet");
    EXPECT_EQ(LogFiles[2], nullptr);
    EXPECT_EQ(file("prglog.!"), "first\n");
}

TEST_F(LegacyTexts, ClearingTheDumpFilesOnlyWhileLogging) {
    const char* dumps[] = {"senddump.!", "truedump.!", "recvdump.!", "hexdump.!"};
    for (const char* name : dumps) folder.write(name, "old");
    // Logging off has to protect the old contents. The second half makes the same call with
    // logging on, to show that the setting alone makes the difference.
    DebugData[DEBUG_LOG_OFF] = 1;
    ClearLogfiles();
    for (const char* name : dumps) EXPECT_EQ(file(name), "old");
    DebugData[DEBUG_LOG_OFF] = 0;
    ClearLogfiles();
    for (const char* name : dumps) EXPECT_EQ(file(name), "");
}

} // namespace
