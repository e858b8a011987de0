// The main of every benchmark program: Google Benchmark's own, and with --qtv_checks as its only argument the quick
// pass CI runs: the runs of the goals registered with QTV_BENCH_CHECK (bench/goal.h) alone, a few repetitions each,
// then a line of words for each such goal; the exit status fails when one is past its goal by more than its margin
// or has no figure.
#include "bench/bench_table_rows.h"
#include "bench/goal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string regex_quoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

int run_checks(const char* program_path) {
    std::string program = program_path;
    program = program.substr(program.find_last_of('/') + 1);
    const std::vector<std::string>& runs = benchsupport::checked_runs();
    if (runs.empty()) {
        std::printf("%s registers no goal for CI (QTV_BENCH_CHECK): nothing to check\n", program.c_str());
        return 1;
    }
    // A run's name as registered, with or without the suffixes the library adds for its settings.
    std::string filter;
    for (const std::string& run : std::set<std::string>(runs.begin(), runs.end()))
        filter += (filter.empty() ? "" : "|") + regex_quoted(run);
    filter = "^(" + filter + ")(/|$)";
    const char* tmp = std::getenv("TMPDIR");
    std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + program + "-checks-XXXXXX";
    const int fd = mkstemp(out.data());
    if (fd < 0) {
        std::printf("%s: no file for the checks' output in %s\n", program.c_str(), out.c_str());
        return 1;
    }
    close(fd);
    // Five repetitions (a ratio is read as their median) of a tenth of a second each keep the pass quick.
    std::vector<std::string> args = {program_path,
                                     "--benchmark_filter=" + filter,
                                     "--benchmark_repetitions=5",
                                     "--benchmark_min_time=0.1",
                                     "--benchmark_report_aggregates_only=true",
                                     "--benchmark_out=" + out,
                                     "--benchmark_out_format=json"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = int(argv.size());
    argv.push_back(nullptr);
    benchmark::Initialize(&argc, argv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    unlink(out.c_str());
    const std::vector<benchtable::row_t> rows = benchtable::rows_of(program, text.str());
    std::string verdict;
    int failed = benchtable::check_verdict(rows, verdict);
    size_t found = 0;
    for (const benchtable::row_t& r : rows) found += r.margin >= 0;
    if (found != runs.size()) {
        verdict += "NO FIGURES: the output holds " + std::to_string(found) + " of the " + std::to_string(runs.size()) +
                   " goals CI holds\n";
        ++failed;
    }
    for (const std::string& wrong : benchsupport::checks_of_times()) {
        verdict += "NOT A CHECK: " + wrong + ": a time, which the machine's load moves; CI holds counts and ratios\n";
        ++failed;
    }
    std::printf("\n%s%s: %d of the goals CI holds past their goal or without a figure\n", verdict.c_str(),
                program.c_str(), failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--qtv_checks") return run_checks(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
