// Reading 10 MB and 1 MB JSON documents generated here (rows of objects with numbers, texts and arrays) and
// one of rows that each have a name and a long text of their own, and writing the 10 MB one, side by side
// with RapidJSON from Debian's rapidjson-dev; and the heap each holds for the parsed document.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/JSON/JSON.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>

namespace {

std::string make_document(size_t document_size) {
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
}

const std::string& document() {
    static const std::string text = make_document(size_t(10) << 20);
    return text;
}

const std::string& small_document() {
    static const std::string text = make_document(size_t(1) << 20);
    return text;
}

// 100,000 rows, each with a name of its own and a text too long to be short (the lists of what a document
// owns grow with them).
const std::string& distinct_document() {
    static const std::string text = [] {
        std::string out = "[";
        for (int i = 0; i < 100000; ++i)
            out += (i ? ",{\"key" : "{\"key") + std::to_string(i) + "\": \"a text of row " +
                   std::to_string(i) + ", longer than a short one\"}";
        return out + "]";
    }();
    return text;
}

// Large blocks come straight from the system (mmap): they count too.
size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void parse_side_by_side(benchmark::State& state, const std::string& text) {
    bool ok = true;
    const auto ours = [&] {
        resptr<JSONValue> root = JSON::Parse(text.c_str());
        ok = ok && root;
        benchmark::DoNotOptimize(root);
    };
    const auto peer = [&] {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ok = ok && !doc.HasParseError();
        benchmark::DoNotOptimize(doc);
    };
    // Untimed, each side a few times: the first parses of the process grow the heap (and raise the allocator's
    // thresholds) for the later ones, and a run of few iterations was mostly those (the ratio read 1.6 to 5 as the
    // number of iterations changed).
    for (int i = 0; i < 4; ++i) {
        ours();
        peer();
    }
    benchsupport::side_by_side(state, ours, peer);
    if (!ok) state.SkipWithError("the document did not parse");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * text.size()));
}

void BM_ParseDocument(benchmark::State& state) { parse_side_by_side(state, document()); }
void BM_ParseSmallDocument(benchmark::State& state) { parse_side_by_side(state, small_document()); }
void BM_ParseDistinctNamesAndTexts(benchmark::State& state) {
    parse_side_by_side(state, distinct_document());
}

void BM_WriteDocument(benchmark::State& state) {
    const std::string& text = document();
    const resptr<JSONValue> root = JSON::Parse(text.c_str());
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    benchsupport::side_by_side(
        state,
        [&] {
            std::string out = JSON::Stringify(root);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            doc.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        });
}

// Our objects are laid out a member a line: beside the peer's indenting writer for reference (no goal).
void BM_WriteDocumentPretty(benchmark::State& state) {
    const std::string& text = document();
    const resptr<JSONValue> root = JSON::Parse(text.c_str());
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    benchsupport::side_by_side(
        state,
        [&] {
            std::string out = JSON::Stringify(root);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
            doc.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        });
}

// Heap held while the parsed document lives, in bytes per byte of text: ours, the peer's, and their ratio.
void BM_DocumentHeap(benchmark::State& state) {
    const std::string& text = document();
    double ours = 0.0, peer = 0.0;
    for (auto _ : state) {
        malloc_trim(0);
        size_t before = heap_in_use();
        {
            resptr<JSONValue> root = JSON::Parse(text.c_str());
            ours = double(heap_in_use() - before) / double(text.size());
        }
        malloc_trim(0);
        before = heap_in_use();
        {
            rapidjson::Document doc;
            doc.Parse(text.c_str());
            peer = double(heap_in_use() - before) / double(text.size());
        }
    }
    state.counters["ours_per_byte"] = ours;
    state.counters["peer_per_byte"] = peer;
    state.counters["ratio"] = ours / peer;
}

} // namespace

// A fixed, even count: each side runs first as often as the other in every repetition, whatever the machine's load.
BENCHMARK(BM_ParseDocument)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSmallDocument)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDistinctNamesAndTexts)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocumentPretty)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentHeap)->Iterations(1)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_ParseDocument", "ratio", at_most, 1.3, "", "JSON parse, 10 MB / RapidJSON");
QTV_BENCH_GOAL("BM_ParseSmallDocument", "ratio", at_most, 1.3, "", "JSON parse, 1 MB / RapidJSON");
QTV_BENCH_GOAL("BM_WriteDocument", "ratio", at_most, 1.2, "", "JSON write, 10 MB / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_DocumentHeap", "ours_per_byte", at_most, 3, "bytes a byte", "heap held by a parsed JSON document");
QTV_BENCH_GOAL("BM_DocumentHeap", "ratio", at_most, 1.5, "", "heap held by a parsed JSON document / RapidJSON");
