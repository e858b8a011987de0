// The table that scripts/bench.sh prints (through bench_table): from the JSON output of a benchmark program run
// with repetitions, one row for each goal it registers (bench/goal.h) with the median measured, the ratio to the
// goal and, where the benchmark pairs us with a peer, its "ratio" counter; one row for each run without a goal.
#pragma once

#include <string>
#include <vector>

namespace benchtable {

struct row_t {
    std::string figure, goal, measured, to_goal, met, peer, note;
};

// The rows of one program's output, given as the text Google Benchmark wrote (--benchmark_out_format=json). Every
// goal of the program's context has a row: one whose run left no figure says so, its "met" column "?".
std::vector<row_t> rows_of(const std::string& program, const std::string& json_text);

// The rows as a Markdown table, closed by the count of goals not met.
std::string table(const std::vector<row_t>& rows);

} // namespace benchtable
