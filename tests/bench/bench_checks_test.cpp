// CI's quick pass of the benchmarks: a program run with --qtv_checks runs only the runs of its goals CI holds and
// fails, with a line of words, on a goal past its margin, a goal without a figure and a goal on a time.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct pass_t {
    // The exit code, or -1 when the program did not exit normally; no case expects -1, so a crash
    // fails its case.
    int status;
    std::string output;
};

// Runs the probe through the shell and reads back what it printed once it has ended.
pass_t quick_pass(const std::string& environment) {
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    // The environment stays unquoted so that the shell splits "A=1 B=1" into two assignments for
    // env. The order of the redirections matters: stderr follows stdout into the file only because
    // it comes second.
    const std::string command =
        "env " + environment + " '" QTV_CHECK_PROBE "' --qtv_checks >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::read_file(out)};
}

struct check_case_t {
    const char* what;
    const char* environment;
    int status;
    // Substrings looked for anywhere in the output, in no order. One that ends in a newline also
    // pins the end of its line.
    std::vector<std::string> lines;
};

// The margin of 25 % puts the failing limit at 5.00 * 1.25 = 6.25, so 6 items still pass and 7
// fail. With 0.5 the at-most goal holds and the at-least goal, which has no margin, fails.
const check_case_t check_cases[] = {
    {"every goal held", "QTV_PROBE_ITEMS=5", 0,
     {"held: items a run (bench_check_probe BM_Items/3, items): 5.00, goal <= 5.00, failing above 6.25 (a margin of "
      "25.0 %)\n",
      "held: at least a batch a run (bench_check_probe BM_Items/3, batches): 5.00, goal >= 1.00\n",
      "bench_check_probe: 0 of the goals CI holds past their goal or without a figure\n"}},
    {"past the goal within the margin", "QTV_PROBE_ITEMS=6", 0, {"held: items a run (bench_check_probe BM_Items/3"}},
    {"past the goal and the margin", "QTV_PROBE_ITEMS=7", 1,
     {"PAST ITS GOAL: items a run (bench_check_probe BM_Items/3, items): 7.00, goal <= 5.00, failing above 6.25",
      "bench_check_probe: 1 of the goals CI holds past their goal or without a figure\n"}},
    {"below an at-least goal with no margin", "QTV_PROBE_ITEMS=0.5", 1,
     {"PAST ITS GOAL: at least a batch a run (bench_check_probe BM_Items/3, batches): 0.50, goal >= 1.00\n"}},
    {"a run that fails", "QTV_PROBE_ITEMS=5 QTV_PROBE_FAILING_CHECK=1", 1,
     {"NO FIGURE: a run that fails (bench_check_probe BM_Fails, items): goal >= 1.00; error: the probe "
      "fails here\n"}},
    {"a check on a time", "QTV_PROBE_ITEMS=5 QTV_PROBE_TIME_CHECK=1", 1,
     {"NOT A CHECK: a time held in CI (BM_NotChecked, cpu_time): a time, which the machine's load moves"}},
};

TEST(BenchChecks, AGoalPastItsMarginOrWithoutAFigureFailsThePassWithWords) {
    for (const check_case_t& c : check_cases) {
        SCOPED_TRACE(c.what);
        const pass_t pass = quick_pass(c.environment);
        EXPECT_EQ(pass.status, c.status) << pass.output;
        for (const std::string& line : c.lines) EXPECT_NE(pass.output.find(line), std::string::npos) << line << "\n" << pass.output;
    }
}

TEST(BenchChecks, ThePassRunsOnlyTheRunsOfTheGoalsItHolds) {
    const pass_t pass = quick_pass("QTV_PROBE_ITEMS=5");
    // Without this check an empty output would satisfy the two absence checks below.
    EXPECT_NE(pass.output.find("BM_Items/3"), std::string::npos) << pass.output;
    EXPECT_EQ(pass.output.find("BM_NotChecked"), std::string::npos) << pass.output;
    EXPECT_EQ(pass.output.find("BM_Fails"), std::string::npos) << pass.output;
}

} // namespace
