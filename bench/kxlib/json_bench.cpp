// Reading and writing a 5 MB JSON document generated here: rows of objects with numbers, texts and arrays.
#include "kxlib/JSON/JSON.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr size_t document_size = 5 << 20;

const std::string& document() {
    static const std::string text = [] {
        static const char* names[] = {"Vega", "Altair", "Deneb", "Rigel", "Sirius", "Capella"};
        std::mt19937 rng(2024);
        std::string out = "{\"planets\": [";
        for (int i = 0; out.size() < document_size; ++i) {
            if (i) out += ",\n";
            out += "{\"id\": " + std::to_string(i) + ", \"name\": \"" + names[rng() % 6] + " " +
                   std::to_string(rng() % 1000) + "\", \"pos\": [" +
                   std::to_string(int(rng() % 20000) - 10000) + ".25, " + std::to_string(rng() % 5000) +
                   ".5, -0." + std::to_string(rng() % 1000) +
                   "], \"colonised\": " + (rng() % 2 ? "true" : "false") +
                   ", \"owner\": null, \"pop\": " + std::to_string(rng() % 100000) +
                   "e-2, \"note\": \"line\\n\\u0041\\/x\"}";
        }
        out += "]}";
        return out;
    }();
    return text;
}

void BM_ParseDocument(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        resptr<JSONValue> root = JSON::Parse(text.c_str());
        if (!root) state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_WriteDocument(benchmark::State& state) {
    const resptr<JSONValue> root = JSON::Parse(document().c_str());
    const size_t written = JSON::Stringify(root).size();
    for (auto _ : state) {
        std::string text = JSON::Stringify(root);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}

} // namespace

BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);
