// A benchmark's goal, written beside the benchmark it holds: registered into the context of Google Benchmark's
// JSON output, where scripts/bench.sh reads it (through bench_table) and prints it beside the measured figure.
// measure is "real_time" or "cpu_time" (the time per iteration, compared in unit: "ns", "us", "ms" or "s") or the
// name of a counter (compared as it is; unit only labels it). A benchmark may have several goals.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace benchsupport {

enum class bound { at_most, at_least };

inline bool register_goal(const char* run_name, const char* measure, bound kind, double value, const char* unit,
                          const char* figure) {
    // One context entry per goal; bench_table splits the value at the tabs.
    benchmark::AddCustomContext(std::string("goal\t") + run_name + "\t" + measure,
                                std::string(kind == bound::at_most ? "<=" : ">=") + "\t" + std::to_string(value) +
                                    "\t" + unit + "\t" + figure);
    return true;
}

// Google Benchmark 1.7 reads a benchmark's aggregates from its first repetition, which carries none when it was
// skipped with an error: a later repetition that ran then crashes the program. A benchmark whose first repetition
// may be skipped (a timing or a start that fails now and then) keeps one of these for its repetitions, asks begin()
// at the start of each and skips through skip(): after a skipped first repetition the later ones skip too.
class repetitions_t {
  public:
    // False, with the repetition skipped for the first one's reason, when the first repetition was skipped.
    bool begin(benchmark::State& state) {
        ++started_;
        if (first_error_.empty()) return true;
        state.SkipWithError(first_error_.c_str());
        return false;
    }
    void skip(benchmark::State& state, const std::string& why) {
        if (started_ == 1) first_error_ = why;
        state.SkipWithError(why.c_str());
    }

  private:
    int started_ = 0;
    std::string first_error_;
};

} // namespace benchsupport

#define QTV_GOAL_JOIN2(a, b) a##b
#define QTV_GOAL_JOIN(a, b) QTV_GOAL_JOIN2(a, b)
// QTV_BENCH_GOAL("BM_Name/arg", "real_time", at_most, 1.5, "ms", "what the figure is"), at file scope.
#define QTV_BENCH_GOAL(run_name, measure, kind, value, unit, figure)                                              \
    [[maybe_unused]] static const bool QTV_GOAL_JOIN(bench_goal_, __LINE__) =                                     \
        benchsupport::register_goal(run_name, measure, benchsupport::bound::kind, value, unit, figure)
