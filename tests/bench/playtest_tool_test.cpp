// qtv_playtest run as a user runs it. On the game's folder of links that scripts/run.sh builds it plays the
// generated set's galaxy and writes nothing outside its own temporary folders; a folder that holds no set is
// refused with a line that says why, before any game is played.
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

struct tool_run_t {
    bool ended = false;
    int status = -1;
    std::string out, err;
};

// Runs the tool with the arguments, its temporary folders under tmp; a run past the deadline is a hang.
tool_run_t run_tool(const testsupport::TempDir& dir, const std::string& arguments, const std::string& tmp,
                    std::chrono::minutes deadline = std::chrono::minutes(4)) {
    const std::string command = "TMPDIR='" + tmp + "' exec '" QTV_PLAYTEST "' " + arguments + " >'" +
                                dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    tool_run_t run;
    testsupport::scoped_child_t child(
        testsupport::start_program("/bin/sh", {"-c", command}, dir.path(), dir.path(), dir.file("sh.log"), ""));
    // A game's start-up and two days (the default): only a hang takes this long.
    run.ended = testsupport::wait_for(child.pid, deadline, run.status);
    if (run.ended) child.pid = -1;
    run.out = testsupport::read_file(dir.file("out.txt"));
    run.err = testsupport::read_file(dir.file("err.txt"));
    return run;
}

// Runs the tool on the set for a game's first two days, its temporary folders under tmp.
tool_run_t run_playtest(const testsupport::TempDir& dir, const std::string& set, const std::string& tmp) {
    return run_tool(dir, "--set '" + set + "' --days 2 --jobs 1 --player idle campaign1:2", tmp);
}

// Every path under the folder, relative to it.
std::set<std::string> paths_under(const std::string& folder) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(entry.path().lexically_relative(folder).string());
    return paths;
}

TEST(PlaytestTool, PlaysTheGeneratedGalaxyFromAFolderOfLinksAndWritesOnlyUnderItsTemporaryFolder) {
    testsupport::TempDir dir;
    // The folder of links scripts/run.sh makes of the set: real folders, a link for each file.
    testsupport::link_tree(QTV_GENERATED_SET, dir.file("game"));
    // The temporary folder lies so deep that a link placed by its target's path instead of its own name, as the tool
    // once placed them, lands inside the test's folder, where the listing below sees it.
    fs::path tmp = dir.path();
    const fs::path base = dir.path();
    const int depth = int(std::distance(base.begin(), base.end()));
    for (int i = 0; i < depth + 3; ++i) tmp /= "t" + std::to_string(i);
    fs::create_directories(tmp);
    const std::set<std::string> before = paths_under(dir.path());

    const tool_run_t run = run_playtest(dir, dir.file("game"), tmp.string());
    ASSERT_TRUE(run.ended) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.out.find("did not start"), std::string::npos) << run.out;
    // The month's line lists the player's planets ("<empire>*:<count>"): an empty galaxy has none.
    EXPECT_NE(run.out.find("*:"), std::string::npos) << "the player owns no planet:\n" << run.out;

    std::set<std::string> after = paths_under(dir.path());
    for (const char* output : {"out.txt", "err.txt", "sh.log"}) after.erase(output);
    std::string written;
    for (const std::string& path : after)
        if (!before.count(path)) written += path + "\n";
    EXPECT_EQ(written, "") << "written outside the tool's temporary folders";
}

TEST(PlaytestTool, RefusesAFolderThatHoldsNoGeneratedSet) {
    testsupport::TempDir dir;
    dir.write("empty/readme.txt", "no set here");
    const struct {
        const char* what;
        std::string set, said;
    } cases[] = {
        {"a folder without the set", dir.file("empty"), "holds no generated data set"},
        {"no folder", dir.file("missing"), "is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tool_run_t run = run_playtest(dir, c.set, dir.path());
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << run.err;
        EXPECT_NE(run.err.find(c.set + " " + c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "no game is played";
    }
}

// The wins table plays every map and storyline of each campaign type and difficulty, each on the map it names, and
// counts the wins of each type and difficulty over its six games.
TEST(PlaytestTool, TheTablePlaysEveryMapAndStorylineOfEachTypeAndDifficulty) {
    testsupport::TempDir dir;
    // 54 start-ups, three at a time: only a hang takes this long.
    const tool_run_t run = run_tool(dir, "--set '" QTV_GENERATED_SET "' --table --days 1 --seed 7", dir.path(),
                                    std::chrono::minutes(12));
    ASSERT_TRUE(run.ended) << "the tool did not end";
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_NE(run.out.find("(seed 7)"), std::string::npos) << run.out;
    std::set<std::string> games;
    for (const char* type : {"1", "2", "3"})
        for (const char* difficulty : {"easy", "normal", "hard"})
            for (const char* map : {"1", "2", "3"})
                for (const char* storyline : {"1", "2"}) {
                    // The map column is the map the game loaded.
                    const std::string row = std::string("| ") + type + " | " + difficulty + " | " + map + " | " +
                                            storyline + " (";
                    EXPECT_NE(run.out.find(row), std::string::npos) << row << "\n" << run.out;
                    games.insert(row);
                }
    size_t rows = 0;
    for (size_t at = run.out.find("\n| "); at != std::string::npos; at = run.out.find("\n| ", at + 1)) ++rows;
    // The games' header and rows, then the wins table's header and its three rows.
    EXPECT_EQ(rows, 1 + games.size() + 1 + 3) << run.out;
    for (const char* type : {"1", "2", "3"})
        EXPECT_NE(run.out.find(std::string("| ") + type + " | 0 of 6 | 0 of 6 | 0 of 6 |"), std::string::npos)
            << "no game is won in a day\n" << run.out;
}

// The scenarios' table plays every scenario of the menu with each of its five players and names each by its title
// and its goal's words, as the menu's description says them.
TEST(PlaytestTool, TheScenariosTablePlaysEveryScenarioWithEachPlayer) {
    testsupport::TempDir dir;
    // 70 start-ups, three at a time: only a hang takes this long.
    const tool_run_t run =
        run_tool(dir, "--set '" QTV_GENERATED_SET "' --scenarios --days 1", dir.path(), std::chrono::minutes(12));
    ASSERT_TRUE(run.ended) << "the tool did not end";
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_NE(run.out.find("| scenario | goal | explorer | defender | conqueror | striker | trader |"), std::string::npos)
        << run.out;
    const struct {
        const char* row;
    } rows[] = {
        {"| The Ring of Seven (ring) | the Cheblon Clans must fall within 540 days |"},
        {"| Scylla Passage (scylla) | the Toluen Empire must fall within 720 days |"},
        {"| Silent Ledger (espion) | more than 125000 credits within 720 days |"},
        {"| Border Assault (attack) | capture Kethis Gate within 360 days |"},
    };
    for (const auto& r : rows) EXPECT_NE(run.out.find(r.row), std::string::npos) << r.row << "\n" << run.out;
    size_t lines = 0, playing = 0;
    for (size_t at = run.out.find("\n| "); at != std::string::npos; at = run.out.find("\n| ", at + 1)) ++lines;
    const std::string still = "| playing, day 1 ";
    for (size_t at = run.out.find(still); at != std::string::npos; at = run.out.find(still, at + 1)) ++playing;
    EXPECT_EQ(lines, 1u + 14u) << "the header and a row a scenario\n" << run.out;
    EXPECT_EQ(playing, 14u * 5u) << "every game still running after a day\n" << run.out;
    EXPECT_NE(run.out.find("Won by at least one player: 0 of 14"), std::string::npos) << run.out;
}

TEST(PlaytestTool, HelpPrintsTheUsageAndSucceedsAnUnknownOptionFails) {
    testsupport::TempDir dir;
    const struct {
        const char* arguments;
        int status;
        bool usage_on_out;
    } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"--no-such-option", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const tool_run_t run = run_tool(dir, c.arguments, dir.path());
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.status) << run.err;
        EXPECT_EQ(run.out.rfind("usage: ", 0) == 0, c.usage_on_out) << run.out;
        EXPECT_EQ(run.err.rfind("usage: ", 0) == 0, !c.usage_on_out) << run.err;
    }
}

} // namespace
