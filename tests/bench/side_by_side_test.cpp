// Ours and a peer side by side: which side runs first, through the benchmark library's own runs (no times are
// read). Each repetition starts with the side that did not start the one before, and within a repetition the
// sides take turns, so that neither always pays a cold start, also in repetitions of one iteration.
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs nothing to any output.
class silent_reporter_t : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}
};

// The side that ran first in each iteration ('o' ours, 'p' the peer), one text a repetition.
std::vector<std::string> first_sides(int iterations, int repetitions) {
    std::vector<std::string> reps;
    benchmark::RegisterBenchmark("side_by_side_order", [&](benchmark::State& state) {
        std::string order;
        benchsupport::side_by_side(state, [&] { order += 'o'; }, [&] { order += 'p'; });
        std::string firsts;
        for (size_t i = 0; i + 1 < order.size(); i += 2) firsts += order[i];
        reps.push_back(firsts);
    })->Iterations(iterations)->Repetitions(repetitions);
    silent_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    return reps;
}

struct order_case_t {
    int iterations, repetitions;
};

class SideBySide : public testing::TestWithParam<order_case_t> {};

TEST_P(SideBySide, EachRepetitionStartsWithTheOtherSideAndTheSidesTakeTurns) {
    const order_case_t c = GetParam();
    const std::vector<std::string> reps = first_sides(c.iterations, c.repetitions);
    ASSERT_EQ(reps.size(), size_t(c.repetitions));
    int ours_first = 0;
    for (size_t r = 0; r < reps.size(); ++r) {
        SCOPED_TRACE("repetition " + std::to_string(r));
        ASSERT_EQ(reps[r].size(), size_t(c.iterations));
        for (size_t i = 1; i < reps[r].size(); ++i) EXPECT_NE(reps[r][i], reps[r][i - 1]) << reps[r];
        if (r > 0) {
            EXPECT_NE(reps[r][0], reps[r - 1][0]) << reps[r - 1] << " then " << reps[r];
        }
        for (char side : reps[r]) ours_first += side == 'o';
    }
    // Even counts of repetitions: each side first equally often.
    EXPECT_EQ(ours_first * 2, c.iterations * c.repetitions);
}

INSTANTIATE_TEST_SUITE_P(Runs, SideBySide, testing::Values(order_case_t{1, 4}, order_case_t{2, 2}, order_case_t{3, 4}),
                         [](const testing::TestParamInfo<order_case_t>& info) {
                             return std::to_string(info.param.iterations) + "Iterations" +
                                    std::to_string(info.param.repetitions) + "Repetitions";
                         });

} // namespace
