// Our JSON reader and writer side by side with RapidJSON (Debian's rapidjson-dev) on every shape of document a
// user feeds them: the project's own (rows of a table, the main menu's screen file), nested words and notes, a
// dictionary of many names, rows that each have a name of their own, deep nesting and many small documents. For
// each shape: the parse, the write (beside RapidJSON's Writer) and the heap each holds for the parsed tree.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONBlocks.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// The shapes

// Rows of a table as the project writes them: numbers, texts, an array and words.
std::string rows_document(size_t document_size) {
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

// A word of 2 to 12 lower-case letters.
std::string random_word(std::mt19937& rng) {
    std::string w;
    for (size_t n = 2 + rng() % 11; n > 0; --n) w += char('a' + rng() % 26);
    return w;
}

// A text of words, now and then a quote, a slash or a line break to escape.
std::string random_sentence(std::mt19937& rng, size_t words) {
    std::string s;
    for (size_t i = 0; i < words; ++i) {
        if (i) s += rng() % 17 == 0 ? ", " : " ";
        s += random_word(rng);
        if (rng() % 29 == 0) s += rng() % 2 ? "\\\"" : "\\/";
    }
    if (rng() % 5 == 0) s += "\\n";
    return s + ".";
}

// A book of nested parts, each with its title, its words, its notes and the parts below it.
void words_and_notes_part(std::mt19937& rng, std::string& out, int depth) {
    out += "{\"title\": \"" + random_sentence(rng, 1 + rng() % 4) + "\", \"words\": [";
    for (size_t i = 0, n = 4 + rng() % 20; i < n; ++i) out += (i ? ", \"" : "\"") + random_word(rng) + "\"";
    out += "], \"notes\": [";
    for (size_t i = 0, n = rng() % 4; i < n; ++i)
        out += std::string(i ? ", " : "") + "{\"text\": \"" + random_sentence(rng, 3 + rng() % 30) +
               "\", \"by\": \"" + random_word(rng) + "\", \"line\": " + std::to_string(rng() % 5000) + "}";
    out += "], \"level\": " + std::to_string(depth);
    if (depth < 4) {
        out += ", \"parts\": [";
        for (size_t i = 0, n = 1 + rng() % 4; i < n; ++i) {
            if (i) out += ",\n";
            words_and_notes_part(rng, out, depth + 1);
        }
        out += "]";
    }
    out += "}";
}

std::string words_and_notes_document(size_t document_size) {
    std::mt19937 rng(77);
    std::string out = "{\"book\": \"words and notes\", \"chapters\": [";
    for (int i = 0; out.size() < document_size; ++i) {
        if (i) out += ",\n";
        words_and_notes_part(rng, out, 0);
    }
    return out + "]}";
}

// One object of n distinct names in no order, holding numbers and short texts.
std::string dictionary_document(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back(random_word(rng) + std::to_string(i));
    std::shuffle(names.begin(), names.end(), rng);
    std::string out = "{";
    for (size_t i = 0; i < n; ++i) {
        out += (i ? ",\"" : "\"") + names[i] + "\":";
        out += rng() % 2 ? std::to_string(rng() % 100000) : "\"" + random_word(rng) + "\"";
    }
    return out + "}";
}

// One object of 100,000 names in no order, each a stem and a number: numbered "item_000123" names, or names of a
// long stem ("settings.display.window.123"), alike in their first bytes.
std::string numbered_document(const std::string& stem, int width) {
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        const std::string number = std::to_string(i);
        names.push_back(stem + std::string(size_t(std::max(0, width - int(number.size()))), '0') + number);
    }
    std::mt19937 rng(3);
    std::shuffle(names.begin(), names.end(), rng);
    std::string out = "{";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    return out + "}";
}

// One object of 100,000 names in no order, each a word and a digit after one stem ("player.word3"), some
// repeated: names that share their first bytes and differ in many bits after them.
std::string stem_words_document() {
    std::mt19937 rng(11);
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) names.push_back("player." + random_word(rng) + std::to_string(i % 10));
    std::string out = "{";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    return out + "}";
}

// 100,000 rows, each with a name of its own and a text too long to be short.
std::string own_names_document() {
    std::string out = "[";
    for (int i = 0; i < 100000; ++i)
        out += (i ? ",{\"key" : "{\"key") + std::to_string(i) + "\": \"a text of row " + std::to_string(i) +
               ", longer than a short one\"}";
    return out + "]";
}

// count arrays, or chains of one-member objects, depth deep each.
std::string deep_document(int count, int depth, bool objects) {
    std::string one;
    for (int i = 0; i < depth; ++i) one += objects ? "{\"a\":" : "[";
    one += "1";
    for (int i = 0; i < depth; ++i) one += objects ? "}" : "]";
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + one;
    return out + "]";
}

// 100,000 rows of a table of 5 to 7 members, in the order a program writes them, the optional ones left out
// where a row has none.
std::string rows_of_members_document() {
    static const char* names[] = {"id", "name", "x", "y", "kind", "active", "score"};
    std::mt19937 rng(57);
    std::string out = "[";
    for (int r = 0; r < 100000; ++r) {
        out += r ? ",\n{" : "{";
        // Of the last three, one or two are missing in most rows.
        const unsigned present = 0x0F | (rng() & 0x70);
        bool first = true;
        for (int m = 0; m < 7; ++m) {
            if (!(present >> m & 1)) continue;
            out += std::string(first ? "\"" : ", \"") + names[m] + "\": ";
            first = false;
            switch (m % 4) {
            case 0: out += std::to_string(r); break;
            case 1: out += "\"" + random_word(rng) + "\""; break;
            case 2: out += std::to_string(int(rng() % 2000) - 1000) + "." + std::to_string(rng() % 100); break;
            default: out += rng() % 2 ? "true" : "false";
            }
        }
        out += "}";
    }
    return out + "]";
}

// A small settings document of about a kilobyte.
std::string kilobyte_document(std::mt19937& rng) {
    std::string out = "{\"version\": " + std::to_string(rng() % 10) + ", \"name\": \"" + random_word(rng) + "\"";
    for (int i = 0; out.size() < 950; ++i) {
        out += ", \"" + random_word(rng) + std::to_string(i) + "\": ";
        switch (rng() % 4) {
        case 0: out += std::to_string(rng() % 1000); break;
        case 1: out += "\"" + random_sentence(rng, 1 + rng() % 5) + "\""; break;
        case 2: out += "[" + std::to_string(rng() % 100) + ", " + std::to_string(rng() % 100) + "]"; break;
        default:
            out += "{\"on\": " + std::string(rng() % 2 ? "true" : "false") + ", \"size\": " +
                   std::to_string(rng() % 64) + "}";
        }
    }
    return out + "}";
}

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct shape_t {
    const char* name;
    // The documents of one round: a round parses, writes or holds each of them once.
    std::vector<std::string> (*make)();
    // Rounds a repetition: some 50 to 100 ms of both sides' parse (CI's quick pass runs five), an even count.
    int rounds;
    // Rounds of the write, where ours takes much longer (objects written a member a line, indented by depth).
    int write_rounds = 0;
    // Rounds of the first write, each on trees parsed for it alone: more where one round is a few milliseconds
    // and its figure swings with where the trees fell in memory.
    int fresh_rounds = 4;
};

std::vector<std::string> repeated(std::string text, size_t n) { return std::vector<std::string>(n, text); }

const shape_t shapes[] = {
    {"rows_10MB", [] { return repeated(rows_document(size_t(10) << 20), 1); }, 2},
    {"rows_1MB", [] { return repeated(rows_document(size_t(1) << 20), 1); }, 20},
    {"main_menu_x1000", [] { return repeated(read_file(QTV_MAIN_MENU_SCREEN), 1000); }, 4},
    {"words_and_notes_10MB", [] { return repeated(words_and_notes_document(size_t(10) << 20), 1); }, 2},
    {"dictionary_100000", [] { return repeated(dictionary_document(100000, 5), 1); }, 8, 0, 16},
    {"numbered_names_100000", [] { return repeated(numbered_document("item_", 6), 1); }, 8, 0, 16},
    {"long_names_100000", [] { return repeated(numbered_document("settings.display.window.", 0), 1); }, 8, 0, 16},
    {"stem_words_100000", [] { return repeated(stem_words_document(), 1); }, 8, 0, 16},
    {"own_names_100000", [] { return repeated(own_names_document(), 1); }, 4},
    {"dictionary_1000_x100",
     [] {
         std::vector<std::string> docs;
         for (unsigned i = 0; i < 100; ++i) docs.push_back(dictionary_document(1000, 100 + i));
         return docs;
     },
     8},
    {"arrays_2000x500_deep", [] { return repeated(deep_document(2000, 500, false), 1); }, 4},
    {"objects_2000x500_deep", [] { return repeated(deep_document(2000, 500, true), 1); }, 4, 2},
    {"documents_1kB_x1000",
     [] {
         std::mt19937 rng(11);
         std::vector<std::string> docs;
         for (int i = 0; i < 1000; ++i) docs.push_back(kilobyte_document(rng));
         return docs;
     },
     20},
    {"rows_of_5_to_7_members", [] { return repeated(rows_of_members_document(), 1); }, 4},
};

const std::vector<std::string>& documents_of(const shape_t& shape) {
    static std::vector<std::unique_ptr<std::vector<std::string>>> made(std::size(shapes));
    auto& slot = made[size_t(&shape - shapes)];
    if (!slot) slot = std::make_unique<std::vector<std::string>>(shape.make());
    return *slot;
}

size_t bytes_of(const std::vector<std::string>& docs) {
    size_t n = 0;
    for (const std::string& d : docs) n += d.size();
    return n;
}

// ---------------------------------------------------------------------------------------------------------
// The figures

void parse(benchmark::State& state, const shape_t* shape) {
    const std::vector<std::string>& docs = documents_of(*shape);
    bool ok = true;
    const auto ours = [&] {
        for (const std::string& text : docs) {
            resptr<JSONValue> root = JSON::Parse(text.c_str());
            ok = ok && root;
            benchmark::DoNotOptimize(root);
        }
    };
    const auto peer = [&] {
        for (const std::string& text : docs) {
            rapidjson::Document doc;
            doc.Parse(text.c_str());
            ok = ok && !doc.HasParseError();
            benchmark::DoNotOptimize(doc);
        }
    };
    // Untimed, each side a few times before the shape's first repetition: the first parses of the process grow the
    // heap (and raise the allocator's thresholds) for the later ones, and a run of few iterations was mostly those
    // (the ratio read 1.6 to 5 as the number of iterations changed).
    static const shape_t* warmed = nullptr;
    for (int i = 0; warmed != shape && i < 2; ++i) {
        ours();
        peer();
    }
    warmed = shape;
    benchsupport::side_by_side(state, ours, peer);
    if (!ok) state.SkipWithError("a document did not parse");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes_of(docs)));
}

// What a reader of the tree takes from it: every value, every member's name, numbers and texts.
size_t walk(const JSONValue& v) {
    if (v.IsArray()) {
        size_t n = 1;
        for (const resptr<JSONValue>& item : v.AsArray()) n += walk(*item);
        return n;
    }
    if (v.IsObject()) {
        size_t n = 1;
        for (const JSONMember& member : v.AsObject()) n += member.first.size() + walk(*member.second);
        return n;
    }
    return 1 + v.AsString().size() + size_t(v.AsNumber());
}

size_t walk(const rapidjson::Value& v) {
    if (v.IsArray()) {
        size_t n = 1;
        for (const rapidjson::Value& item : v.GetArray()) n += walk(item);
        return n;
    }
    if (v.IsObject()) {
        size_t n = 1;
        for (const auto& member : v.GetObject()) n += member.name.GetStringLength() + walk(member.value);
        return n;
    }
    return 1 + (v.IsString() ? v.GetStringLength() : 0) + (v.IsNumber() ? size_t(v.GetDouble()) : 0);
}

// A parse and a walk of every value, as the program reads its documents (no goal: the figure says what a reader
// of the tree pays in all, values made of the compact form included).
void parse_and_walk(benchmark::State& state, const shape_t* shape) {
    const std::vector<std::string>& docs = documents_of(*shape);
    size_t ours_seen = 0, peer_seen = 0;
    benchsupport::side_by_side(
        state,
        [&] {
            for (const std::string& text : docs) ours_seen += walk(*JSON::Parse(text.c_str()));
        },
        [&] {
            for (const std::string& text : docs) {
                rapidjson::Document doc;
                doc.Parse(text.c_str());
                peer_seen += walk(doc);
            }
        });
    benchmark::DoNotOptimize(ours_seen + peer_seen);
}

// Both sides' trees of one shape, kept for the repetitions of its writes.
struct trees_t {
    const shape_t* shape = nullptr;
    std::vector<resptr<JSONValue>> ours;
    std::vector<std::unique_ptr<rapidjson::Document>> peer;
};

const trees_t& trees_of(const shape_t* shape) {
    static trees_t trees;
    if (trees.shape != shape) {
        trees = {};
        for (const std::string& text : documents_of(*shape)) {
            trees.ours.push_back(JSON::Parse(text.c_str()));
            trees.peer.push_back(std::make_unique<rapidjson::Document>());
            trees.peer.back()->Parse(text.c_str());
        }
        trees.shape = shape;
    }
    return trees;
}

template <class PeerWriter>
void write(benchmark::State& state, const shape_t* shape) {
    const std::vector<resptr<JSONValue>>& ours_trees = trees_of(shape).ours;
    const std::vector<std::unique_ptr<rapidjson::Document>>& peer_trees = trees_of(shape).peer;
    size_t ours_bytes = 0, peer_bytes = 0;
    benchsupport::side_by_side(
        state,
        [&] {
            ours_bytes = 0;
            for (const resptr<JSONValue>& tree : ours_trees) {
                std::string out = JSON::Stringify(tree);
                ours_bytes += out.size();
                benchmark::DoNotOptimize(out.data());
            }
        },
        [&] {
            peer_bytes = 0;
            for (const auto& tree : peer_trees) {
                rapidjson::StringBuffer buffer;
                PeerWriter writer(buffer);
                tree->Accept(writer);
                peer_bytes += buffer.GetSize();
                benchmark::DoNotOptimize(buffer.GetString());
            }
        });
    // The format writes objects a member a line: its texts are longer than the peer's. The time a byte, each side.
    state.counters["bytes_ratio"] = peer_bytes ? double(ours_bytes) / double(peer_bytes) : 0.0;
    state.counters["ours_ns_a_byte"] = ours_bytes ? state.counters["ours_ms"] * 1e6 / double(ours_bytes) : 0.0;
    state.counters["peer_ns_a_byte"] = peer_bytes ? state.counters["peer_ms"] * 1e6 / double(peer_bytes) : 0.0;
}

// RapidJSON's indenting writer as near to our layout as its options go: two blanks a level (its objects open on
// the line of their name, and no blank line follows an object).
struct pretty_writer_t : rapidjson::PrettyWriter<rapidjson::StringBuffer> {
    explicit pretty_writer_t(rapidjson::StringBuffer& buffer) : PrettyWriter(buffer) { SetIndent(' ', 2); }
};

// The first write of each tree, as after a parse: every iteration writes trees parsed for it alone (an object of
// many members keeps the order of its names once it is written, which later writes of the same tree take).
void write_fresh(benchmark::State& state, const shape_t* shape) {
    const std::vector<std::string>& docs = documents_of(*shape);
    const auto rounds = size_t(state.max_iterations);
    std::vector<std::vector<resptr<JSONValue>>> ours_trees(rounds);
    std::vector<std::vector<std::unique_ptr<rapidjson::Document>>> peer_trees(rounds);
    for (size_t r = 0; r < rounds; ++r)
        for (const std::string& text : docs) {
            ours_trees[r].push_back(JSON::Parse(text.c_str()));
            peer_trees[r].push_back(std::make_unique<rapidjson::Document>());
            peer_trees[r].back()->Parse(text.c_str());
        }
    size_t ours_round = 0, peer_round = 0;
    benchsupport::side_by_side(
        state,
        [&] {
            for (const resptr<JSONValue>& tree : ours_trees[ours_round++]) {
                std::string out = JSON::Stringify(tree);
                benchmark::DoNotOptimize(out.data());
            }
        },
        [&] {
            for (const auto& tree : peer_trees[peer_round++]) {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                tree->Accept(writer);
                benchmark::DoNotOptimize(buffer.GetString());
            }
        });
}

// Large blocks come straight from the system (mmap): they count too.
size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Heap held while the parsed trees of a round live, in bytes per byte of text: ours, the peer's, and their ratio.
void heap(benchmark::State& state, const shape_t* shape) {
    const std::vector<std::string>& docs = documents_of(*shape);
    double ours = 0.0, peer = 0.0;
    for (auto _ : state) {
        // The blocks the library keeps between documents would be taken again unseen.
        json_blocks::release_kept();
        malloc_trim(0);
        size_t before = heap_in_use();
        {
            std::vector<resptr<JSONValue>> trees;
            trees.reserve(docs.size());
            const size_t list = heap_in_use() - before;
            for (const std::string& text : docs) trees.push_back(JSON::Parse(text.c_str()));
            ours = double(heap_in_use() - before - list) / double(bytes_of(docs));
        }
        malloc_trim(0);
        before = heap_in_use();
        {
            std::vector<rapidjson::Document> trees(docs.size());
            const size_t list = heap_in_use() - before;
            for (size_t i = 0; i < docs.size(); ++i) trees[i].Parse(docs[i].c_str());
            peer = double(heap_in_use() - before - list) / double(bytes_of(docs));
        }
    }
    state.counters["ours_per_byte"] = ours;
    state.counters["peer_per_byte"] = peer;
    state.counters["ratio"] = ours / peer;
}

// Every shape's parse, write and heap; a fixed, even count of iterations: each side runs first as often as the
// other in every repetition, whatever the machine's load. The documents are made when a benchmark of their shape
// first runs. Their goals follow.
const bool registered = [] {
    for (const shape_t& shape : shapes) {
        const std::string name = shape.name;
        benchmark::RegisterBenchmark(("BM_Parse/" + name).c_str(), parse, &shape)
            ->UseManualTime()
            ->Iterations(shape.rounds)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Write/" + name).c_str(), write<rapidjson::Writer<rapidjson::StringBuffer>>,
                                     &shape)
            ->UseManualTime()
            ->Iterations(shape.write_rounds ? shape.write_rounds : shape.rounds)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_WriteFresh/" + name).c_str(), write_fresh, &shape)
            ->UseManualTime()
            ->Iterations(shape.fresh_rounds)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ParseAndWalk/" + name).c_str(), parse_and_walk, &shape)
            ->UseManualTime()
            ->Iterations(shape.rounds)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_TreeHeap/" + name).c_str(), heap, &shape)->Iterations(1);
    }
    // Our objects are laid out a member a line, indented by depth: beside the peer's indenting writer for reference
    // (no goal), on the project's rows and on the deep objects.
    for (const shape_t& shape : shapes) {
        const std::string name = shape.name;
        if (name != "rows_10MB" && name != "objects_2000x500_deep") continue;
        benchmark::RegisterBenchmark(("BM_WritePretty/" + name).c_str(), write<pretty_writer_t>, &shape)
            ->UseManualTime()
            ->Iterations(shape.write_rounds ? shape.write_rounds : 10)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

// CI holds the parses and the trees' heap of every shape, the writes but for the deep objects, and the first writes
// of the dictionaries: ratios of CPU times measured beside the peer in turns, and of the heap each holds (no load
// moves it); past the goal by 30 % a time ratio fails, the heap's by 10 %. The project's own documents have the
// closer goal.
QTV_BENCH_CHECK("BM_Parse/rows_10MB", "ratio", at_most, 1.1, 0.3, "", "JSON parse, rows_10MB / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/rows_1MB", "ratio", at_most, 1.1, 0.3, "", "JSON parse, rows_1MB / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/main_menu_x1000", "ratio", at_most, 1.1, 0.3, "",
                "JSON parse, main_menu_x1000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/words_and_notes_10MB", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, words_and_notes_10MB / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/dictionary_100000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, dictionary_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/numbered_names_100000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, numbered_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/long_names_100000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, long_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/stem_words_100000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, stem_words_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/own_names_100000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, own_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/dictionary_1000_x100", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, dictionary_1000_x100 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/arrays_2000x500_deep", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, arrays_2000x500_deep / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/objects_2000x500_deep", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, objects_2000x500_deep / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/documents_1kB_x1000", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, documents_1kB_x1000 / RapidJSON");
QTV_BENCH_CHECK("BM_Parse/rows_of_5_to_7_members", "ratio", at_most, 1.3, 0.3, "",
                "JSON parse, rows_of_5_to_7_members / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/rows_10MB", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, rows_10MB / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/rows_1MB", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, rows_1MB / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/main_menu_x1000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, main_menu_x1000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/words_and_notes_10MB", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, words_and_notes_10MB / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/dictionary_100000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, dictionary_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/numbered_names_100000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, numbered_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/long_names_100000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, long_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/stem_words_100000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, stem_words_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/own_names_100000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, own_names_100000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/dictionary_1000_x100", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, dictionary_1000_x100 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/arrays_2000x500_deep", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, arrays_2000x500_deep / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/objects_2000x500_deep", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, objects_2000x500_deep / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/documents_1kB_x1000", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, documents_1kB_x1000 / RapidJSON");
QTV_BENCH_CHECK("BM_TreeHeap/rows_of_5_to_7_members", "ratio", at_most, 1.5, 0.1, "",
                "JSON tree's heap, rows_of_5_to_7_members / RapidJSON");
QTV_BENCH_CHECK("BM_Write/rows_10MB", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, rows_10MB / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/rows_1MB", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, rows_1MB / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/main_menu_x1000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, main_menu_x1000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/words_and_notes_10MB", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, words_and_notes_10MB / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/dictionary_100000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, dictionary_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/numbered_names_100000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, numbered_names_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/long_names_100000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, long_names_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/stem_words_100000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, stem_words_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/own_names_100000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, own_names_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/dictionary_1000_x100", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, dictionary_1000_x100 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/arrays_2000x500_deep", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, arrays_2000x500_deep / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/documents_1kB_x1000", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, documents_1kB_x1000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_Write/rows_of_5_to_7_members", "ratio", at_most, 1.2, 0.3, "",
                "JSON write, rows_of_5_to_7_members / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_TreeHeap/rows_10MB", "ours_per_byte", at_most, 3, 0.1, "bytes a byte",
                "heap held by a parsed JSON document");
// The first write of a dictionary read in no order sorts its names (kept after), which the peer does not: 1.01-1.14
// and 0.88-0.98 with three quick passes at once on two cores of a busy machine, where the sort of before read
// 1.49-1.56 and 1.24-1.32. The margins fail that.
QTV_BENCH_CHECK("BM_WriteFresh/dictionary_100000", "ratio", at_most, 1.2, 0.15, "",
                "JSON first write, dictionary_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_WriteFresh/dictionary_1000_x100", "ratio", at_most, 1.2, 0, "",
                "JSON first write, dictionary_1000_x100 / RapidJSON's Writer");
// Names alike in their first bytes are sorted by the bits that differ past them: 1.02-1.17 (numbered) and
// 1.08-1.14 (one stem) on an idle machine, where sorting them by their first bytes read 1.63-1.80 and 1.45-1.51.
QTV_BENCH_CHECK("BM_WriteFresh/numbered_names_100000", "ratio", at_most, 1.2, 0.25, "",
                "JSON first write, numbered_names_100000 / RapidJSON's Writer");
QTV_BENCH_CHECK("BM_WriteFresh/long_names_100000", "ratio", at_most, 1.2, 0.15, "",
                "JSON first write, long_names_100000 / RapidJSON's Writer");
// Words after one stem: sorted by their bytes past it, 1.32 to 1.43 (unmet; 1.49 to 1.64 sorted from their first).
QTV_BENCH_GOAL("BM_WriteFresh/stem_words_100000", "ratio", at_most, 1.2, "",
               "JSON first write, stem_words_100000 / RapidJSON's Writer");
// Objects 500 deep are written a member a line, each indented by its depth: 250 times the peer's bytes, which no
// writer writes at the peer's pace (unmet).
QTV_BENCH_GOAL("BM_Write/objects_2000x500_deep", "ratio", at_most, 1.2, "",
               "JSON write, objects_2000x500_deep / RapidJSON's Writer");
// The first write of a fresh tree: an object of many names read in no order is sorted then (its order kept after).
QTV_BENCH_GOAL("BM_WriteFresh/rows_10MB", "ratio", at_most, 1.2, "",
               "JSON first write, rows_10MB / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/rows_1MB", "ratio", at_most, 1.2, "",
               "JSON first write, rows_1MB / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/main_menu_x1000", "ratio", at_most, 1.2, "",
               "JSON first write, main_menu_x1000 / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/words_and_notes_10MB", "ratio", at_most, 1.2, "",
               "JSON first write, words_and_notes_10MB / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/own_names_100000", "ratio", at_most, 1.2, "",
               "JSON first write, own_names_100000 / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/arrays_2000x500_deep", "ratio", at_most, 1.2, "",
               "JSON first write, arrays_2000x500_deep / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/objects_2000x500_deep", "ratio", at_most, 1.2, "",
               "JSON first write, objects_2000x500_deep / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/documents_1kB_x1000", "ratio", at_most, 1.2, "",
               "JSON first write, documents_1kB_x1000 / RapidJSON's Writer");
QTV_BENCH_GOAL("BM_WriteFresh/rows_of_5_to_7_members", "ratio", at_most, 1.2, "",
               "JSON first write, rows_of_5_to_7_members / RapidJSON's Writer");
