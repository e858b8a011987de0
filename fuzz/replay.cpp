// The harnesses without libFuzzer, in the plain build: each one is fed its seeds and its saved crash inputs
// once, so the tests' build keeps them building and the inputs of every mended fault passing.
//   fuzz_corpus CRASHES [NAME...]   CRASHES holds a folder of saved inputs per harness; NAME picks harnesses
// Each harness's entry is compiled under its own name (fuzz_input_NAME); the build lists them in
// fuzz_harnesses.inc.
#include "fuzz/seeds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define FUZZ_HARNESS(name) extern "C" int fuzz_input_##name(const uint8_t* data, size_t size);
#include "fuzz_harnesses.inc"
#undef FUZZ_HARNESS

namespace {

struct harness_t {
    const char* name;
    int (*input)(const uint8_t*, size_t);
};

constexpr harness_t harnesses[] = {
#define FUZZ_HARNESS(name) {#name, fuzz_input_##name},
#include "fuzz_harnesses.inc"
#undef FUZZ_HARNESS
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input in a buffer of its own size, as libFuzzer hands it over, so a sanitized build sees a read past it.
void replay(const harness_t& harness, const std::string& label, const std::string& bytes) {
    std::printf("%s: %s\n", harness.name, label.c_str());
    std::fflush(stdout);
    const std::vector<uint8_t> input(bytes.begin(), bytes.end());
    harness.input(input.empty() ? nullptr : input.data(), input.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_corpus CRASHES [NAME...]\n");
        return 2;
    }
    const std::filesystem::path crashes = argv[1];
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const auto& entry : std::filesystem::directory_iterator(crashes)) {
        const std::string name = entry.path().filename().string();
        if (std::none_of(std::begin(harnesses), std::end(harnesses), [&](const harness_t& h) { return name == h.name; })) {
            std::fprintf(stderr, "fuzz_corpus: %s names no harness\n", entry.path().c_str());
            return 1;
        }
    }
    const std::map<std::string, fuzz::seeds_t> corpus = fuzz::make_corpus();
    int replayed = 0;
    for (const harness_t& harness : harnesses) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), harness.name) == wanted.end()) continue;
        const auto seeds = corpus.find(harness.name);
        if (seeds == corpus.end() || seeds->second.empty()) {
            std::fprintf(stderr, "fuzz_corpus: harness %s has no seeds\n", harness.name);
            return 1;
        }
        for (const auto& [name, bytes] : seeds->second) replay(harness, "seed " + name, bytes);
        std::vector<std::filesystem::path> saved;
        if (std::filesystem::is_directory(crashes / harness.name))
            for (const auto& entry : std::filesystem::directory_iterator(crashes / harness.name))
                saved.push_back(entry.path());
        std::sort(saved.begin(), saved.end());
        for (const auto& path : saved) replay(harness, "crash " + path.filename().string(), read_file(path));
        ++replayed;
    }
    if (replayed == 0 || (!wanted.empty() && replayed != int(wanted.size()))) {
        std::fprintf(stderr, "fuzz_corpus: no such harness among the names given\n");
        return 1;
    }
    std::printf("fuzz_corpus: %d harnesses passed their seeds and saved crash inputs\n", replayed);
    return 0;
}
