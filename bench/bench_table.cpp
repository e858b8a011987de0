// Reads the JSON outputs of benchmark programs (run with repetitions) and prints one table of their figures beside
// the goals they register (bench_table_rows). Used by scripts/bench.sh.
#include "bench/bench_table_rows.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_table <benchmark JSON output>...\n");
        return 2;
    }
    std::vector<benchtable::row_t> rows;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::string program = path.substr(path.find_last_of('/') + 1);
        program = program.substr(0, program.find('.'));
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<benchtable::row_t> more = benchtable::rows_of(program, text.str());
        rows.insert(rows.end(), more.begin(), more.end());
    }
    std::fputs(benchtable::table(rows).c_str(), stdout);
    return 0;
}
