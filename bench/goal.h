// A benchmark's goal, written beside the benchmark it holds: registered into the context of Google Benchmark's
// JSON output, where scripts/bench.sh reads it (through bench_table) and prints it beside the measured figure.
// measure is "real_time" or "cpu_time" (the time per iteration, compared in unit: "ns", "us", "ms" or "s") or the
// name of a counter (compared as it is; unit only labels it). A benchmark may have several goals.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchsupport {

enum class bound { at_most, at_least };

// margin < 0: a goal only reported; 0 or more: a goal CI holds (below).
inline bool register_goal(const char* run_name, const char* measure, bound kind, double value, const char* unit,
                          const char* figure, double margin = -1) {
    // One context entry per goal; bench_table splits the value at the tabs.
    std::string text = std::string(kind == bound::at_most ? "<=" : ">=") + "\t" + std::to_string(value) + "\t" + unit +
                       "\t" + figure;
    if (margin >= 0) text += "\t" + std::to_string(margin);
    benchmark::AddCustomContext(std::string("goal\t") + run_name + "\t" + measure, text);
    return true;
}

// The runs of the goals CI holds, for the program's own main to run them alone (bench/bench_main.cpp).
inline std::vector<std::string>& checked_runs() {
    static std::vector<std::string> runs;
    return runs;
}

// The checks registered on a time (a run's real or CPU time, or one run's over another's), which CI refuses.
inline std::vector<std::string>& checks_of_times() {
    static std::vector<std::string> checks;
    return checks;
}

inline bool register_check(const char* run_name, const char* measure, bound kind, double value, double margin,
                           const char* unit, const char* figure) {
    const std::string m = measure;
    if (m == "real_time" || m == "cpu_time" || m.find(" over ") != std::string::npos)
        checks_of_times().push_back(std::string(figure) + " (" + run_name + ", " + m + ")");
    checked_runs().push_back(run_name);
    return register_goal(run_name, measure, kind, value, unit, figure, margin);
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
// A goal CI holds: QTV_BENCH_CHECK("BM_Name/arg", "tests_per_name", at_most, 40, 0.25, "", "what it is"), at file
// scope. Its measure is a counter whose figure the machine's load does not move: a count (tests, allocations, GL
// calls, bytes) or a ratio of CPU times measured beside a baseline in the same process (side_by_side's "ratio");
// never a time. It fails past the goal by the margin (0.25: a quarter beyond it), which must hold on a busy machine.
// The program's --qtv_checks runs these runs alone, quickly, and fails with words (bench/bench_main.cpp); the
// program joins CI through qtv_bench_checks in bench/CMakeLists.txt.
#define QTV_BENCH_CHECK(run_name, measure, kind, value, margin, unit, figure)                                     \
    [[maybe_unused]] static const bool QTV_GOAL_JOIN(bench_check_, __LINE__) =                                    \
        benchsupport::register_check(run_name, measure, benchsupport::bound::kind, value, margin, unit, figure)
