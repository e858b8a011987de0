// The benchmark table: every goal a benchmark program registers reaches the table, with its figure, whichever
// suffixes the library adds to its run's name; one whose run failed or did not run shows unmet. The probe program
// is run as scripts/bench.sh runs a benchmark.
#include "bench/bench_table_rows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The probe's JSON output with the given options; empty when it did not run.
std::string probe_output(const std::string& options) {
    testsupport::TempDir dir;
    const std::string out = dir.file("probe.json");
    const std::string command = std::string("'" QTV_GOAL_PROBE "' --benchmark_filter=-BM_FilteredOut ") + options +
                                " --benchmark_min_time=0.001 --benchmark_out='" + out +
                                "' --benchmark_out_format=json >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return testsupport::read_file(out);
}

const benchtable::row_t* row_of(const std::vector<benchtable::row_t>& rows, const std::string& figure) {
    for (const benchtable::row_t& row : rows)
        if (row.figure.rfind(figure + " (", 0) == 0) return &row;
    return nullptr;
}

struct goal_case_t {
    const char* figure;
    const char* measured; // nullptr: a time, whatever it is
    const char* met;
    const char* note;
};

const goal_case_t goal_cases[] = {
    {"plain run", "7.00 items", "yes", ""},
    {"run of argument 3", "3.00", "yes", ""},
    {"run of argument 40", "40.0", "NO", ""},
    {"one iteration on the wall clock, goal named with the suffixes", "2.00 %", "yes", ""},
    {"one iteration on the wall clock, goal named without them", nullptr, "yes", ""},
    {"items a second", nullptr, "yes", ""},
    {"ours / peer, manual time", "1.25", "yes", ""},
    {"ours over a peer's run", nullptr, "yes", ""},
    {"a run that fails", "?", "?", "error: the probe fails here"},
    {"a run whose first repetition fails", "?", "?", "error: the probe's first repetition fails here"},
    {"a run that did not run", "?", "?", "no run BM_FilteredOut in the output"},
};

class BenchTable : public testing::TestWithParam<const char*> {};

TEST_P(BenchTable, EveryRegisteredGoalHasItsRow) {
    const std::string output = probe_output(GetParam());
    ASSERT_FALSE(output.empty()) << "the probe did not run";
    const std::vector<benchtable::row_t> rows = benchtable::rows_of("bench_goal_probe", output);
    for (const goal_case_t& c : goal_cases) {
        SCOPED_TRACE(c.figure);
        const benchtable::row_t* row = row_of(rows, c.figure);
        ASSERT_NE(row, nullptr) << benchtable::table(rows);
        if (c.measured) {
            EXPECT_EQ(row->measured, c.measured);
        } else {
            EXPECT_NE(row->measured, "?");
        }
        EXPECT_EQ(row->met, c.met);
        EXPECT_EQ(row->note, c.note);
    }
    size_t goal_rows = 0;
    for (const benchtable::row_t& row : rows) goal_rows += !row.goal.empty();
    EXPECT_EQ(goal_rows, std::size(goal_cases)) << benchtable::table(rows);
    // The peer's run has no goal of its own: a row of its time.
    bool peer_row = false;
    for (const benchtable::row_t& row : rows)
        peer_row |= row.figure == "bench_goal_probe BM_Theirs" && row.goal.empty() && !row.measured.empty();
    EXPECT_TRUE(peer_row) << benchtable::table(rows);
    const std::string table = benchtable::table(rows);
    EXPECT_NE(table.find("\n1 goal not met, 3 without a figure\n"), std::string::npos) << table;
}

// As scripts/bench.sh runs a benchmark (the medians of repetitions), and once without repetitions.
INSTANTIATE_TEST_SUITE_P(Runs, BenchTable,
                         testing::Values("--benchmark_repetitions=3 --benchmark_report_aggregates_only=true", ""));

TEST(BenchTableOutput, AProgramWithoutReadableOutputHasOneRowSayingSo) {
    const std::vector<benchtable::row_t> rows = benchtable::rows_of("bench_broken", "{\"context\": {");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].figure, "bench_broken");
    EXPECT_EQ(rows[0].note, "no readable output");
}

} // namespace
