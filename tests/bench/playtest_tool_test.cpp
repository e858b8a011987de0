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
#include <vector>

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

// The cells of a Markdown table's row, trimmed ("| a | b |" gives a and b).
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    size_t at = row.find('|');
    while (at != std::string::npos) {
        const size_t next = row.find('|', at + 1);
        if (next == std::string::npos) break;
        std::string cell = row.substr(at + 1, next - at - 1);
        while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
        while (!cell.empty() && cell.back() == ' ') cell.pop_back();
        out.push_back(cell);
        at = next;
    }
    return out;
}

// A table of a text: the rows after the header line (its rule line skipped) up to the first line that is no row;
// and the first checkpoint line after it, empty when none follows.
struct text_table_t {
    std::vector<std::vector<std::string>> rows;
    std::string checkpoint;
};

text_table_t table_after(const std::string& text, const std::string& header) {
    text_table_t t;
    size_t at = text.find(header + "\n");
    if (at == std::string::npos) return t;
    at = text.find('\n', text.find('\n', at) + 1); // past the header and the rule
    while (at != std::string::npos && text.compare(at + 1, 2, "| ") == 0) {
        const size_t end = text.find('\n', at + 1);
        t.rows.push_back(cells(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1)));
        at = end;
    }
    const std::string mark = "Checkpoint of these games on day ";
    if (const size_t c = text.find(mark, at == std::string::npos ? text.size() : at); c != std::string::npos)
        t.checkpoint = text.substr(c, text.find('\n', c) - c);
    return t;
}

bool starts(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// docs/data-and-balance.md shows the tool's two tables at seed 0, each with the checkpoint line of its run: one hash
// of every game's world on its 60th day, which a run of 60 days gives as a whole run does. The tables are read
// against such a run: its checkpoint is the docs' (a change that moves any game's first 60 days, its rules, its
// data or its player, makes them differ until the tables are made again), the rows are the same games with the same
// first columns (the scenarios' titles and goals as their descriptions say them), and a game over by then ended as
// the docs say. The docs' counts of wins are those of their rows.
TEST(PlaytestTool, TheBalanceDocsTablesAreTheOnesTheGamesPlay) {
    const std::string doc = testsupport::read_file(QTV_SOURCE_DIR "/docs/data-and-balance.md");
    ASSERT_FALSE(doc.empty());
    const std::string again = "\nmake them again with ./build/bench/qtv_playtest --scenarios and --table (seed 0) "
                              "and put their tables and checkpoint lines in docs/data-and-balance.md";
    const std::string scenario_header = "| scenario | goal | explorer | defender | conqueror | striker | trader |";
    const std::string campaign_header = "| type | difficulty | map | storyline (controller) | result | day | home |";
    const text_table_t doc_scenarios = table_after(doc, scenario_header);
    const text_table_t doc_campaigns = table_after(doc, campaign_header);
    ASSERT_EQ(doc_scenarios.rows.size(), 14u) << "the docs' scenarios table";
    ASSERT_EQ(doc_campaigns.rows.size(), 54u) << "the docs' campaigns table";

    testsupport::TempDir dir;
    const tool_run_t scenarios = run_tool(dir, "--set '" QTV_GENERATED_SET "' --scenarios --days 60", dir.path(),
                                          std::chrono::minutes(12));
    ASSERT_TRUE(scenarios.ended && WIFEXITED(scenarios.status) && WEXITSTATUS(scenarios.status) == 0) << scenarios.err;
    const tool_run_t campaigns = run_tool(dir, "--set '" QTV_GENERATED_SET "' --table --days 60", dir.path(),
                                          std::chrono::minutes(12));
    ASSERT_TRUE(campaigns.ended && WIFEXITED(campaigns.status) && WEXITSTATUS(campaigns.status) == 0) << campaigns.err;
    const text_table_t played_scenarios = table_after(scenarios.out, scenario_header);
    const text_table_t played_campaigns = table_after(campaigns.out, campaign_header);
    ASSERT_EQ(played_scenarios.rows.size(), 14u) << scenarios.out;
    ASSERT_EQ(played_campaigns.rows.size(), 54u) << campaigns.out;

    EXPECT_EQ(doc_scenarios.checkpoint, played_scenarios.checkpoint) << "the scenarios' games moved:" << again;
    EXPECT_EQ(doc_campaigns.checkpoint, played_campaigns.checkpoint) << "the campaigns' games moved:" << again;
    // Rows, their first columns and the games over by the 60th day.
    for (size_t r = 0; r < 14; ++r) {
        const std::vector<std::string>& d = doc_scenarios.rows[r];
        const std::vector<std::string>& p = played_scenarios.rows[r];
        ASSERT_EQ(d.size(), 7u) << "row " << r;
        ASSERT_EQ(p.size(), 7u);
        EXPECT_EQ(d[0], p[0]) << again;
        EXPECT_EQ(d[1], p[1]) << d[0] << "'s goal:" << again;
        for (size_t c = 2; c < 7; ++c)
            if (!starts(p[c], "playing")) {
                EXPECT_EQ(d[c], p[c]) << d[0] << ", column " << c << again;
            }
    }
    for (size_t r = 0; r < 54; ++r) {
        const std::vector<std::string>& d = doc_campaigns.rows[r];
        const std::vector<std::string>& p = played_campaigns.rows[r];
        ASSERT_EQ(d.size(), 7u) << "row " << r;
        ASSERT_EQ(p.size(), 7u);
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(d[c], p[c]) << "row " << r << again;
        EXPECT_EQ(d[3].substr(0, 1), p[3].substr(0, 1)) << "row " << r << "'s storyline" << again;
        if (p[4] != "playing") {
            EXPECT_EQ(d, p) << "row " << r << again;
        }
    }

    // The docs' counts: scenarios won by at least one player, and the campaigns' wins of each type and difficulty.
    int won = 0;
    for (const auto& row : doc_scenarios.rows) {
        bool any = false;
        for (size_t c = 2; c < row.size(); ++c) any = any || starts(row[c], "won");
        won += any;
    }
    EXPECT_NE(doc.find("Won by at least one player: " + std::to_string(won) + " of 14"), std::string::npos)
        << won << " of the docs' scenarios are won by a player";
    const text_table_t wins = table_after(doc, "| type | easy | normal | hard |");
    ASSERT_EQ(wins.rows.size(), 3u) << "the docs' wins table";
    for (const auto& row : wins.rows) {
        ASSERT_EQ(row.size(), 4u);
        const char* const difficulties[] = {"easy", "normal", "hard"};
        for (size_t k = 0; k < 3; ++k) {
            int games = 0, wins_counted = 0;
            for (const auto& game : doc_campaigns.rows)
                if (game[0] == row[0] && game[1] == difficulties[k]) ++games, wins_counted += starts(game[4], "won");
            EXPECT_EQ(row[k + 1], std::to_string(wins_counted) + " of " + std::to_string(games))
                << "type " << row[0] << ", " << difficulties[k];
        }
    }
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
