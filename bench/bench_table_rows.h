// The table that scripts/bench.sh prints (through bench_table): from the JSON output of a benchmark program run
// with repetitions, one row for each goal it registers (bench/goal.h) with the median measured, the ratio to the
// goal and, where the benchmark pairs us with a peer, its "ratio" counter; one row for each run without a goal.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace benchtable {

struct row_t {
    std::string figure, goal, measured, to_goal, met, peer, note;
    // A goal's numbers: what it asks and what was measured (NaN: no figure), and for a goal CI holds its margin
    // (below 0: a goal only reported).
    bool at_most = true;
    double goal_value = 0.0, measured_value = NAN, margin = -1.0;
};

// The rows of one program's output, given as the text Google Benchmark wrote (--benchmark_out_format=json). Every
// goal of the program's context has a row: one whose run left no figure says so, its "met" column "?".
std::vector<row_t> rows_of(const std::string& program, const std::string& json_text);

// The rows as a Markdown table, closed by the count of goals not met.
std::string table(const std::vector<row_t>& rows);

// The verdict on the goals CI holds among the rows: a line of words for each, into out, and the count of those
// past their goal by more than their margin or without a figure.
int check_verdict(const std::vector<row_t>& rows, std::string& out);

} // namespace benchtable
