// qtv_datagen: writes the game's generated data set into a folder (a folder of the build).
//   qtv_datagen <folder> [step ...]
// Without step names every step runs; the stamp file "datagen.stamp" is written last, only after every step
// succeeded, so that its age tells whether the set is whole and current.
#include "tools/datagen/datagen.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <output folder> [step ...]\nsteps:", argv[0]);
        for (const datagen::step_t& step : datagen::steps()) std::fprintf(stderr, " %s", step.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        bool known = false;
        for (const datagen::step_t& step : datagen::steps()) known = known || std::strcmp(step.name, argv[i]) == 0;
        if (!known) {
            std::fprintf(stderr, "qtv_datagen: no step named %s\n", argv[i]);
            return 2;
        }
    }
    datagen::output_t out(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    for (const datagen::step_t& step : datagen::steps()) {
        bool chosen = argc == 2;
        for (int i = 2; i < argc; ++i) chosen = chosen || std::strcmp(step.name, argv[i]) == 0;
        if (!chosen) continue;
        const auto step_start = std::chrono::steady_clock::now();
        if (!step.run(out)) {
            std::fprintf(stderr, "qtv_datagen: step %s failed\n", step.name);
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - step_start).count();
        std::printf("qtv_datagen: %-12s %7.0f ms\n", step.name, ms);
    }
    if (argc == 2 && !out.write("datagen.stamp", "")) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("qtv_datagen: %u files, %llu bytes in %s, %.1f s\n", out.files(), (unsigned long long)out.bytes(),
                out.folder().c_str(), s);
    return EXIT_SUCCESS;
}
