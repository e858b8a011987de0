// The log file: lines reach both the file and the earlier output, the files of five earlier runs are kept, and the
// file is rotated when it passes its bound, so the log on disk stays bounded however long the program runs.
#include "kxlib/stdh/log_file.h"

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL_log.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class LogFile : public testing::Test {
  protected:
    void TearDown() override { kxlog::close_file(); }
    testsupport::TempDir dir;
};

TEST_F(LogFile, LinesGoToTheFileAndToTheEarlierOutput) {
    testsupport::LogCapture earlier;
    ASSERT_TRUE(kxlog::open_file(dir.path(), "game.log"));
    EXPECT_EQ(kxlog::file_path(), dir.file("game.log"));
    SDL_Log("data file %s not found", "mfx/menu.ogg");
    EXPECT_EQ(earlier.count("data file mfx/menu.ogg not found"), 1);
    const std::string text = testsupport::read_file(dir.file("game.log"));
    EXPECT_NE(text.find("INFO: data file mfx/menu.ogg not found\n"), std::string::npos) << text;
    kxlog::close_file();
    SDL_Log("after the close");
    EXPECT_EQ(testsupport::read_file(dir.file("game.log")).find("after the close"), std::string::npos);
    EXPECT_EQ(earlier.count("after the close"), 1);
    EXPECT_TRUE(kxlog::file_path().empty());
}

// The logs of the five runs before stay, the newest as ".1"; the sixth goes.
TEST_F(LogFile, TheFiveEarlierRunsFilesAreKept) {
    dir.write("game.log", "run 6\n");
    for (int n = 1; n <= 5; ++n) dir.write("game.log." + std::to_string(n), "run " + std::to_string(6 - n) + "\n");
    ASSERT_TRUE(kxlog::open_file(dir.path(), "game.log"));
    EXPECT_EQ(testsupport::read_file(dir.file("game.log")), "");
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(testsupport::read_file(dir.file("game.log." + std::to_string(n))), "run " + std::to_string(7 - n) + "\n")
            << n;
    EXPECT_FALSE(std::filesystem::exists(dir.file("game.log.6")));
    kxlog::close_file();
    // With fewer earlier files each moves up one.
    testsupport::TempDir fresh;
    fresh.write("game.log", "last\n");
    ASSERT_TRUE(kxlog::open_file(fresh.path(), "game.log"));
    EXPECT_EQ(testsupport::read_file(fresh.file("game.log.1")), "last\n");
    EXPECT_FALSE(std::filesystem::exists(fresh.file("game.log.2")));
}

TEST_F(LogFile, AFileThatGrowsPastItsBoundIsRotated) {
    testsupport::LogCapture quiet;
    ASSERT_TRUE(kxlog::open_file(dir.path(), "game.log", 1000));
    for (int i = 0; i < 500; ++i) SDL_Log("line %03d of a log that repeats itself", i);
    const std::string current = testsupport::read_file(dir.file("game.log"));
    const std::string previous = testsupport::read_file(dir.file("game.log.1"));
    EXPECT_LE(current.size(), 1100u);
    EXPECT_GT(previous.size(), 1000u);
    EXPECT_LE(previous.size(), 1100u);
    // The newest line is in the current file.
    EXPECT_NE(current.find("line 499"), std::string::npos);
}

TEST_F(LogFile, AFolderThatCannotBeWrittenLeavesTheLogAsItWas) {
    EXPECT_FALSE(kxlog::open_file(dir.file("no/such/folder"), "game.log"));
    EXPECT_FALSE(kxlog::open_file("", "game.log"));
    EXPECT_TRUE(kxlog::file_path().empty());
}

} // namespace

namespace {

void log_a_bad_packet(int n) { KXLOG_REPEATED("bad packet %d", n); }

// A line of one kind that comes in a flood is written at the 1st, 2nd, 4th ... with its count so far; a reset
// starts the count again.
TEST(LogRepeated, ALineOfOneKindIsWrittenAtEachPowerOfTwoWithItsCount) {
    kxlog::reset_repeated();
    testsupport::LogCapture log;
    for (int i = 1; i <= 100; ++i) log_a_bad_packet(i);
    EXPECT_EQ(log.count("bad packet"), 7);
    EXPECT_EQ(log.count("such so far"), 6) << "the first without a count";
    EXPECT_EQ(log.count("bad packet 2 (2 such so far)"), 1);
    EXPECT_EQ(log.count("bad packet 64 (64 such so far)"), 1);
    kxlog::reset_repeated();
    log_a_bad_packet(101);
    EXPECT_EQ(log.count("bad packet 101"), 1);
    EXPECT_EQ(log.count("(101 such so far)"), 0);
}

// A line of a budgeted kind is written while the budget lasts, then one more each time a line has come back, the
// first after a gap saying how many were left out; lines come back no further than the burst, and a reset fills it.
TEST(LogBudgeted, LinesAreWrittenWhileTheBudgetLastsThenOneARefillWithTheCountLeftOut) {
    kxlog::budget_t budget(3, 1000);
    testsupport::LogCapture log;
    uint32_t now = 5000;
    for (int i = 1; i <= 10; ++i) kxlog::write_budgeted(budget, now, "refused %d", i);
    EXPECT_EQ(log.count("refused"), 3);
    EXPECT_EQ(log.count("refused 3"), 1);
    EXPECT_EQ(log.count("not written before"), 0);
    now += 999;
    kxlog::write_budgeted(budget, now, "refused %d", 11);
    EXPECT_EQ(log.count("refused 11"), 0) << "no line has come back yet";
    now += 1;
    kxlog::write_budgeted(budget, now, "refused %d", 12);
    EXPECT_EQ(log.count("refused 12 (8 like it not written before)"), 1);
    kxlog::write_budgeted(budget, now, "refused %d", 13);
    EXPECT_EQ(log.count("refused 13"), 0);
    // A long quiet brings back the burst, no more.
    now += 60000;
    for (int i = 14; i <= 20; ++i) kxlog::write_budgeted(budget, now, "refused %d", i);
    EXPECT_EQ(log.count("refused 14 (1 like it not written before)"), 1);
    EXPECT_EQ(log.count("refused 16"), 1);
    EXPECT_EQ(log.count("refused 17"), 0);
    // A clock that steps back brings nothing back; a reset fills the budget.
    kxlog::write_budgeted(budget, now - 5000, "refused %d", 21);
    EXPECT_EQ(log.count("refused 21"), 0);
    kxlog::reset_repeated();
    kxlog::write_budgeted(budget, now, "refused %d", 22);
    EXPECT_EQ(log.count("refused 22"), 1);
    EXPECT_EQ(log.count("refused 22 ("), 0) << "the count starts again";
}

} // namespace
