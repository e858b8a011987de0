// Writes the seed corpus of every harness, one folder per harness, for libFuzzer: make_seeds <folder>.
#include "fuzz/seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    for (const auto& [harness, seeds] : fuzz::make_corpus()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / harness;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
    return 0;
}
