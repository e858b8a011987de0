#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONBlocks.h"

#include "tests/support/json_describe.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::describe;

std::string parsed(const char* text) {
    return describe(JSON::Parse(text));
}

resptr<JSONValue> make(const JSONValue& v) {
    resptr<JSONValue> r;
    r.create(v);
    return r;
}

// Long texts compared from the first byte where they differ: GoogleTest's difference of two texts of a
// megabyte takes gigabytes.
void expect_same_text(const std::string& actual, const std::string& expected) {
    const size_t differs = size_t(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual.substr(differs, 80), expected.substr(differs, 80)) << "from byte " << differs;
}

TEST(JSONRead, AcceptsTheTolerantContainerForms) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[1, 2 3,]", "[1,2,3]"},
        {"{\"a\":1 \"b\":2}", "{a:1,b:2}"},
        {"{\"a\":1,}", "{a:1}"},
        {"{\"a\":1,\"a\":2}", "{a:2}"},
        {"[TRUE, False, nULL]", "[true,false,null]"},
        {"{\"n\":null}", "{n:null}"},
        {"[null]", "[null]"},
        {"{}", "{}"},
        {"[ ]", "[]"},
        {" \t\r\n[{}, []] \n", "[{},[]]"},
        {"7", "7"},
        {"\"x\"", "\"x\""},
        {"true", "true"},
        // The key's first character is skipped unexamined.
        {"{'key\":1}", "{key:1}"},
        {"{\"b\":{\"c\":[1,{\"d\":\"e\"}]}}", "{b:{c:[1,{d:\"e\"}]}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(JSONRead, RejectsMalformedTextWithAnEmptyReference) {
    const char* cases[] = {
        "",        "   ",       "1.",          "1e",    "1e+",   "[1,,2]", "[,1]",  "[1 2",
        "{",       "{\"a\" 1}", "{\"a\":}",    "\"abc", "[1] x", "tru",    "truex", "[truex]",
        "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "}",     "+1",    "[1,]x",
    };
    for (const char* text : cases)
        EXPECT_EQ(parsed(text), "<empty>") << text;
    EXPECT_FALSE(JSON::Parse(nullptr));
}

TEST(JSONRead, ReadsNumbersInEveryBase) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"0x10", 16},
        {"-0b11", -3},
        {"1.5e2", 150},
        {"2e-1", 0.2},
        {"01.5", 1.5},
        {"0x1F", 31},
        {"0b101", 5},
        {"007", 7},
        {"1E+2", 100},
        {"-12.25", -12.25},
        {"0", 0},
        {"-x1f", -31},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        // A huge exponent gives the same result and finishes at once.
        {"1e2000000000", std::numeric_limits<double>::infinity()},
        {"5e-99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        const resptr<JSONValue> v = JSON::Parse(c.text);
        ASSERT_TRUE(v && v->IsNumber()) << c.text;
        EXPECT_EQ(v->AsNumber(), c.expected) << c.text;
    }
    const resptr<JSONValue> minus = JSON::Parse("-");
    ASSERT_TRUE(minus && minus->IsNumber());
    EXPECT_EQ(minus->AsNumber(), 0.0);
    EXPECT_TRUE(std::signbit(minus->AsNumber()));
}

// The reader's number steps as they stood before whole digits were gathered as integers: per digit
// value * 10 + d, the fraction as the sum of its digits times falling powers of 0.1, then one step per unit
// of exponent. The reader must give bit for bit the same doubles, which stored worlds were made with.
double stepwise_number(const char* p) {
    const bool negative = *p == '-';
    if (negative) ++p;
    double value = 0.0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    if (*p == '.') {
        ++p;
        double fraction = 0.0, f = 0.1;
        for (; *p >= '0' && *p <= '9'; ++p) {
            fraction += (*p - '0') * f;
            f *= 0.1;
        }
        value += fraction;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        double n = 0.0;
        for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
        for (double i = 0; i < n && value != 0.0 && !std::isinf(value); ++i)
            value = down ? value / 10 : value * 10;
    }
    return negative ? -value : value;
}

TEST(JSONRead, DecimalNumbersReadBitForBitAsTheStepwiseSum) {
    std::vector<std::string> numbers = {
        "0", "9", "-0", "007", "123456789012345", "999999999999999", "1000000000000000", "1234567890123456",
        "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740995",
        "18446744073709551615",
        "18446744073709551616", "99999999999999999999999999", "123456789012345678901234567890.5",
        "0.1", "0.3", "-0.123", "1234.25", "12345e-2", "1.7976931348623157e308", "2.2250738585072014e-308",
        "4.9e-324", "123456789012345.678e3", "1234567890123456.7", "0.000000000000000000001", "5e-1",
        "1e22", "1e23", "8.98846567431158e307", "00000000000000000000000001",
    };
    std::mt19937_64 rng(85);
    for (int i = 0; i < 20000; ++i) {
        // 1 to 30 whole digits, sometimes a fraction and an exponent.
        std::string text = i % 3 ? "" : "-";
        const int whole = 1 + int(rng() % 30);
        for (int d = 0; d < whole; ++d) text += char('0' + rng() % 10);
        if (rng() % 2) {
            text += '.';
            for (int d = 1 + int(rng() % 20); d > 0; --d) text += char('0' + rng() % 10);
        }
        if (rng() % 3 == 0) text += (rng() % 2 ? "e-" : "e") + std::to_string(rng() % 40);
        numbers.push_back(text);
    }
    for (const std::string& text : numbers) {
        const resptr<JSONValue> v = JSON::Parse(text.c_str());
        ASSERT_TRUE(v && v->IsNumber()) << text;
        const double expected = stepwise_number(text.c_str());
        ASSERT_EQ(std::memcmp(&v->AsNumber(), &expected, sizeof expected), 0)
            << text << ": " << std::hexfloat << v->AsNumber() << " != " << expected;
    }
}

// true, false and null in any case; a byte that is not the letter in either case ends the word, also the
// ones that setting bit 5 turns into punctuation.
TEST(JSONRead, WordsInAnyCaseAndNothingElse) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"TRUE", "true"},          {"tRuE", "true"},         {"fALSE", "false"},
        {"NuLl", "null"},          {"[Null,TrUe]", "[null,true]"},
        {"tru\x05", "<empty>"},    {"nu\x0cl", "<empty>"},   {"fals\xc5", "<empty>"},
        {"nul", "<empty>"},        {"t", "<empty>"},         {"truE1", "<empty>"},
        {"nulL,", "<empty>"},      {"\x54\x52\x55\x45", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(JSONRead, DecodesEscapes) {
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {R"("\"\/\\\b\f\n\r\t")", "\"/\\\b\f\n\r\t"},
        {R"("\u0041")", "A"},
        {R"("\u00e9")", "\xE9"},
        // Only the low byte of the code is kept; stored texts rely on it.
        {R"("\u20AC")", std::string(1, '\xAC')},
        {"\"line\nbreak\x01\"", "line\nbreak\x01"},
        {"\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const resptr<JSONValue> v = JSON::Parse(c.text);
        ASSERT_TRUE(v && v->IsString()) << c.text;
        EXPECT_EQ(v->AsString(), c.expected) << c.text;
    }
}

TEST(JSONRead, NestingBeyondTheLimitFailsCleanly) {
    auto nested = [](int depth, char open, char close) {
        return std::string(size_t(depth), open) + std::string(size_t(depth), close);
    };
    EXPECT_TRUE(JSON::Parse(nested(JSON_max_depth, '[', ']').c_str()));
    EXPECT_FALSE(JSON::Parse(nested(JSON_max_depth + 1, '[', ']').c_str()));
    // Deep enough to overflow the stack of an unbounded reader.
    EXPECT_FALSE(JSON::Parse(nested(1000000, '[', ']').c_str()));
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    EXPECT_FALSE(JSON::Parse(objects.c_str()));
}

TEST(JSONWrite, WritesScalars) {
    const struct {
        JSONValue value;
        const char* expected;
    } cases[] = {
        {JSONValue(), "null"},
        {JSONValue(true), "true"},
        {JSONValue(false), "false"},
        {JSONValue(1.0), "1"},
        {JSONValue(0.5), "0.5"},
        {JSONValue(-3.0), "-3"},
        {JSONValue(0.1), "0.10000000000000000555"},
        {JSONValue(1e21), "1e+21"},
        {JSONValue(std::nan("")), "null"},
        {JSONValue(std::numeric_limits<double>::infinity()), "null"},
        {JSONValue(-std::numeric_limits<double>::infinity()), "null"},
        {JSONValue(std::string("\t\x01")), "\"\\t\\u0001\""},
        {JSONValue("a/b"), "\"a\\/b\""},
        {JSONValue("\x1F\b\f\n\r\"\\"), "\"\\u001F\\b\\f\\n\\r\\\"\\\\\""},
        {JSONValue("\xC3\xA9\xFF"), "\"\xC3\xA9\xFF\""},
        {JSONValue(JSONValue::JSONArray{make(JSONValue(1.0)), make(JSONValue("x")), make(JSONValue())}),
         "[1,\"x\",null]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.Stringify(), c.expected) << c.expected;
    EXPECT_EQ(JSON_level, 0);
}

// Every byte value at every place of texts up to 20 bytes long, among plain bytes and beside another byte
// that needs an escape, in a text and in a member's name: each is written as the escape rules say, one byte
// at a time (the writer reads texts eight bytes at a time).
TEST(JSONWrite, EveryByteEscapesAtEveryPlaceOfAText) {
    const auto escaped = [](const std::string& text) {
        std::string out = "\"";
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            static const std::map<unsigned char, const char*> named = {
                {'"', "\\\""}, {'\\', "\\\\"}, {'/', "\\/"}, {8, "\\b"},
                {12, "\\f"},   {10, "\\n"},    {13, "\\r"},  {9, "\\t"}};
            if (const auto it = named.find(c); it != named.end()) {
                out += it->second;
            } else if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
                out += code;
            } else {
                out += ch;
            }
        }
        return out + "\"";
    };
    for (size_t length = 1; length <= 20; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(length, 'a');
                for (size_t i = 0; i < length; ++i)
                    text[i] = char(i % 3 ? 'a' + i : 0x80 + i); // plain, high bytes too
                text[at] = char(byte);
                if (at + 3 < length) text[at + 3] = '\n';
                const std::string expected = escaped(text);
                ASSERT_EQ(JSONValue::StringifyString(text), expected) << length << " " << at << " " << byte;
                const JSONValue object(JSONValue::JSONObject{{text, make(JSONValue(1.0))}});
                ASSERT_EQ(object.Stringify(), "\n{\n  " + expected + ": 1\n}")
                    << length << " " << at << " " << byte;
            }
        }
    }
}

TEST(JSONWrite, LaysOutObjectsLineByLineInKeyOrder) {
    JSONValue::JSONObject inner{{"d", make(JSONValue(JSONValue::JSONObject()))}, {"c", make(JSONValue(2.0))}};
    JSONValue::JSONObject x{{"x", make(JSONValue(true))}};
    JSONValue::JSONObject root{
        {"e", make(JSONValue("s"))},
        {"b", make(JSONValue(inner))},
        {"a", make(JSONValue(JSONValue::JSONArray{make(JSONValue(1.0)), make(JSONValue(x))}))},
    };
    resptr<JSONValue> tree;
    tree.create(root);
    const std::string expected = "\n{\n"
                                 "  \"a\": [1,\n"
                                 "    {\n"
                                 "      \"x\": true\n"
                                 "    }],\n"
                                 "  \"b\": \n"
                                 "  {\n"
                                 "    \"c\": 2,\n"
                                 "    \"d\": \n"
                                 "    {\n"
                                 "\n"
                                 "    }\n"
                                 "  },\n"
                                 "\n"
                                 "  \"e\": \"s\"\n"
                                 "}";
    EXPECT_EQ(JSON::Stringify(tree), expected);
    EXPECT_EQ(JSON_level, 0);
    EXPECT_EQ(JSON::Stringify(resptr<JSONValue>()), "");
    EXPECT_EQ(JSONValue(JSONValue::JSONObject()).Stringify(), "\n{\n\n}");
}

TEST(JSONWrite, WrittenTextReadsBackToTheSameTree) {
    const char* text = "{\"name\":\"Ve\\u0067a\",\"pos\":[1.5,-2,1e-7],\"flags\":{\"on\":true,\"off\":null,"
                       "\"sub\":{\"list\":[[],{},\"\\/\\t\"]}}}";
    const resptr<JSONValue> first = JSON::Parse(text);
    ASSERT_TRUE(first);
    const resptr<JSONValue> second = JSON::Parse(JSON::Stringify(first).c_str());
    EXPECT_EQ(describe(second), describe(first));
}

// Every finite number reads as printf's %.20g writes it: the C library is the reference here.
TEST(JSONWrite, NumbersAreWrittenAsPercentPoint20g) {
    std::vector<double> numbers = {
        0.0, -0.0, 1, -1, 0.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 123.45, -0.123, 1234.25, -4321.5, 1e-3, 0.00099,
        1e-4, 1e-5, 9.999999999999999e-4, 1e15, 1e16, 1e17, 12345678901234567890.0, 99999999999999999999.0,
        1e20, 1e21, 1e22, 1e300, 4503599627370496.0, 9007199254740993.0, 18446744073709551615.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(), 0.30000000000000004,
        // Exact values whose 21st significant digit is a 5 and nothing follows: halves go to the even digit.
        1234567890.1234567165374755859375, 0.000976562500000000052041704279304, 2.5e-3, 1048576.0000000002328,
        // Whole numbers at each change in their count of digits.
        9, 10, 99, 100, 999, 1000, 9999, 10000, 99999, 100000, 999999, 1000000, 9999999, 10000000, 99999999,
        100000000, 999999999, 1000000000, 9999999999, 10000000000, -9, -10, -99999, -100000, -9999999999};
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 40000; ++i) {
        // Any bit pattern, decimal-looking fractions, dyadic fractions and integers.
        double bits_value;
        const uint64_t bits = rng();
        std::memcpy(&bits_value, &bits, sizeof bits_value);
        numbers.push_back(bits_value);
        numbers.push_back(std::round(unit(rng) * 1e6) / 1000.0 * (i % 2 ? -1 : 1));
        numbers.push_back(std::ldexp(double(rng() % 100000), -int(rng() % 40)));
        numbers.push_back(double(int64_t(rng() >> (rng() % 64))));
        numbers.push_back(unit(rng) * std::pow(10.0, double(int(rng() % 50) - 25)));
    }
    for (double v : numbers) {
        if (!std::isfinite(v)) continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.20g", v);
        ASSERT_EQ(JSONValue(v).Stringify(), expected) << std::hexfloat << v;
    }
}

// Object members stay in key order whatever order they come in; of repeated keys the reader keeps the last
// and the list form the first, as a map's insert does.
TEST(JSONValues, ObjectMembersKeepKeyOrderAndAMapsInterface) {
    const resptr<JSONValue> read = JSON::Parse("{\"pop\":1,\"id\":2,\"name\":3,\"id\":4,\"a\":5}");
    ASSERT_TRUE(read);
    EXPECT_EQ(describe(read), "{a:5,id:4,name:3,pop:1}");

    JSONValue::JSONObject members{{"b", make(JSONValue(1.0))}, {"a", make(JSONValue(2.0))},
                                  {"b", make(JSONValue(3.0))}};
    EXPECT_EQ(describe(make(JSONValue(members))), "{a:2,b:1}");
    members["c"] = make(JSONValue("x"));
    members["0"] = make(JSONValue(true));
    EXPECT_EQ(describe(make(JSONValue(members))), "{0:true,a:2,b:1,c:\"x\"}");
    EXPECT_EQ(members.count("c"), 1u);
    EXPECT_EQ(members.find("missing"), members.end());
    EXPECT_EQ(members.at("a")->AsNumber(), 2.0);
    EXPECT_THROW(members.at("missing"), std::out_of_range);
    EXPECT_FALSE(members.emplace("a", make(JSONValue(9.0))).second);
    EXPECT_EQ(members.erase("a"), 1u);
    EXPECT_EQ(members.erase("a"), 0u);
    EXPECT_EQ(members.size(), 3u);
    const std::map<std::string, resptr<JSONValue>> map{{"z", make(JSONValue())}, {"y", make(JSONValue(1.0))}};
    EXPECT_EQ(describe(make(JSONValue(JSONValue::JSONObject(map)))), "{y:1,z:null}");

    // A value asked as another kind answers empty.
    const resptr<JSONValue> text = make(JSONValue("t"));
    EXPECT_TRUE(text->AsArray().empty());
    EXPECT_TRUE(text->AsObject().empty());
    EXPECT_EQ(text->AsNumber(), 0.0);
    EXPECT_FALSE(text->AsBool());
    EXPECT_TRUE(make(JSONValue(2.0))->AsString().empty());
}

// Objects of a few members and of many (sorted another way past 32), short and long arrays and texts: each
// reads in key order, copies sharing its children and writes back to the same tree.
TEST(JSONValues, ContainersAndTextsOfEverySizeReadCopyAndWriteBack) {
    for (const int n : {3, 40, 300}) {
        SCOPED_TRACE(n);
        std::string text = "{";
        for (int i = n; i-- > 0;) text += "\"k" + std::to_string(1000 + i) + "\":" + std::to_string(i) + ",";
        text += "\"list\":[";
        for (int i = 0; i < 10 * n; ++i) text += std::to_string(i) + ",";
        text += "], \"text\":\"" + std::string(size_t(20 * n), 'x') + "\"}";
        const resptr<JSONValue> read = JSON::Parse(text.c_str());
        ASSERT_TRUE(read);
        const JSONValue::JSONObject& members = read->AsObject();
        ASSERT_EQ(members.size(), size_t(n) + 2);
        // Read in falling key order, kept in rising order.
        EXPECT_EQ(members.begin()->first, "k1000");
        EXPECT_EQ(members.find("k" + std::to_string(999 + n))->second->AsNumber(), double(n - 1));
        EXPECT_EQ(members.at("list")->AsArray().size(), size_t(10 * n));
        EXPECT_EQ(members.at("text")->AsString(), std::string(size_t(20 * n), 'x'));
        resptr<JSONValue> copy;
        copy.create(*read);
        copy->AsObject().at("list")->AsArray().push_back(make(JSONValue(1.0)));
        EXPECT_EQ(members.at("list")->AsArray().size(), size_t(10 * n) + 1); // children are shared
        EXPECT_EQ(describe(JSON::Parse(JSON::Stringify(copy).c_str())), describe(read));
    }
}

// Values share blocks with the values made before them on the same thread; a document read on a worker
// thread that has ended lives on, and goes, on another (the sanitizer runs check that nothing leaks).
TEST(JSONValues, ValuesOutliveTheThreadThatMadeThem) {
    std::string text = "[";
    for (int i = 0; i < 5000; ++i) text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"s\":\"x\"}";
    text += "]";
    resptr<JSONValue> made;
    std::thread([&] { made = JSON::Parse(text.c_str()); }).join();
    ASSERT_TRUE(made && made->IsArray());
    ASSERT_EQ(made->AsArray().size(), 5000u);
    EXPECT_EQ(made->AsArray()[4999]->AsObject().at("n")->AsNumber(), 4999.0);
    // Half dropped here, the rest on another thread while this one makes new values.
    resptr<JSONValue> kept = made->AsArray()[10];
    made->AsArray().resize(2500);
    std::thread dropper([&made] { made = nullptr; });
    const resptr<JSONValue> fresh = JSON::Parse(text.c_str());
    dropper.join();
    EXPECT_EQ(describe(kept), "{n:10,s:\"x\"}");
    EXPECT_EQ(fresh->AsArray().size(), 5000u);
}

// A document read on one thread whose values go on three others at once: two take half of its rows each, copy
// each row's members (which counts their names) and let the rows go, value by value or whole, while the third
// drops what is left of the document. The arena goes with the last of them, whichever thread that is (the
// sanitizer runs check the counts: a race, a value read after its arena went, an arena that never goes).
TEST(JSONValues, ADocumentsValuesGoOnSeveralThreadsAtOnce) {
    std::string text = "{\"rows\":[";
    for (int i = 0; i < 4000; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"name\":\"row " + std::to_string(i) +
                " with a name too long to be short\",\"tags\":[" + std::to_string(i) +
                ",\"t\"],\"sub\":{\"k\":" + std::to_string(i) + "}}";
    text += "],\"other\":{\"a\":[1,2,3],\"b\":\"x\"}}";
    JSON::Parse(text.c_str()); // the thread's current blocks stay; reading once first takes them
    const size_t before = mallinfo2().uordblks;
    resptr<JSONValue> doc;
    std::thread([&] { doc = JSON::Parse(text.c_str()); }).join();
    ASSERT_TRUE(doc);
    // The rows leave the document, so that no value is held by two threads (the counts of references are not
    // atomic); their values stay in its arena.
    JSONValue::JSONArray rows;
    rows.swap(doc->AsObject().at("rows")->AsArray());
    ASSERT_EQ(rows.size(), 4000u);
    JSONValue::JSONArray halves[2];
    for (size_t i = 0; i < rows.size(); ++i) halves[i % 2].push_back(std::move(rows[i]));
    rows.clear();
    std::string seen[2];
    std::latch start(3);
    const auto take = [&](int half) {
        start.arrive_and_wait();
        JSONValue::JSONArray& mine = halves[half];
        for (size_t i = 0; i < mine.size(); ++i) {
            const JSONValue::JSONObject members = mine[i]->AsObject();
            if (i % 100 == 0) seen[half] += describe(make(JSONValue(members))) + ";";
            // Every other row goes whole, never handed out below its members; the rest value by value.
            if (i % 2) members.at("sub")->AsObject();
            mine[i] = nullptr;
        }
    };
    std::thread first(take, 0), second(take, 1);
    start.arrive_and_wait();
    doc = nullptr;
    first.join();
    second.join();
    for (int half = 0; half < 2; ++half) {
        std::string expected;
        for (int i = half; i < 4000; i += 200)
            expected += "{id:" + std::to_string(i) + ",name:\"row " + std::to_string(i) +
                        " with a name too long to be short\",sub:{k:" + std::to_string(i) + "},tags:[" +
                        std::to_string(i) + ",\"t\"]};";
        EXPECT_EQ(seen[half], expected) << half;
    }
    halves[0].clear();
    halves[1].clear();
    // A sanitizer's heap is not the C library's: its leak check tells instead.
    if (before != 0) {
        EXPECT_LT(mallinfo2().uordblks, before + (size_t(100) << 10));
    }
}

// Threads read one parsed tree at once through AsObject and AsArray, each in its own order, while another
// writes it: each compact object's members are made once, by whichever thread asks first, and every thread
// reads the tree it would read alone.
TEST(JSONValues, ThreadsReadOneParsedTreeAtOnce) {
    std::string text = "{\"rows\":[";
    for (int i = 0; i < 3000; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"name\":\"n" + std::to_string(i) +
                "\",\"pos\":[" + std::to_string(i) + ".5,-1],\"sub\":{\"a\":" + std::to_string(i) +
                ",\"b\":[{\"c\":" + std::to_string(i) + "}]}}";
    text += "],\"last\":true}";
    const resptr<JSONValue> doc = JSON::Parse(text.c_str());
    ASSERT_TRUE(doc);
    const std::string written = JSON::Stringify(doc); // writing hands nothing out: the objects stay compact
    constexpr int readers = 3;
    std::string seen[readers], rewritten;
    std::latch start(readers + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < readers; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            const JSONValue& root = *doc;
            const JSONValue::JSONArray& rows = root.AsObject().at("rows")->AsArray();
            for (size_t k = 0; k < rows.size(); ++k) {
                const size_t i = (k + size_t(t) * 1000) % rows.size(); // the threads start apart and meet
                const JSONValue::JSONObject& row = std::as_const(*rows[i]).AsObject();
                const JSONValue::JSONObject& sub = std::as_const(*row.at("sub")).AsObject();
                const JSONValue& c = *std::as_const(*sub.at("b")).AsArray()[0]->AsObject().at("c");
                if (row.at("id")->AsNumber() != double(i) || sub.at("a")->AsNumber() != double(i) ||
                    c.AsNumber() != double(i) || row.at("name")->AsString() != "n" + std::to_string(i))
                    seen[t] += "row " + std::to_string(i) + " reads " + describe(rows[i]) + "; ";
            }
            seen[t] += describe(doc).substr(0, 80);
        });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        rewritten = JSON::Stringify(doc);
    });
    for (std::thread& thread : threads) thread.join();
    const std::string expected = describe(doc).substr(0, 80);
    EXPECT_EQ(expected.substr(0, 40), "{last:true,rows:[{id:0,name:\"n0\",pos:[0.");
    for (int t = 0; t < readers; ++t) EXPECT_EQ(seen[t], expected) << t;
    EXPECT_EQ(rewritten, written);
    EXPECT_EQ(JSON::Stringify(doc), written);
}

// Rows of a table mostly repeat their keys in one order, which the reader sorts once; rows that break the
// pattern (another order, other keys, a repeated key, another count) still read as a map's inserts would
// leave them, the last of repeated keys kept.
TEST(JSONValues, RowsOfObjectsInChangingKeyOrdersEachReadSorted) {
    static const char* const pool[] = {"id", "name", "pos", "pop", "note", "owner",
                                       "a",  "b",    "",    "id2", "\xE9"};
    std::mt19937 rng(7);
    std::string text = "[";
    std::vector<std::map<std::string, int>> expected;
    std::vector<std::string> keys;
    for (int row = 0; row < 400; ++row) {
        // Runs of rows with one key list, then another; some lists repeat a key.
        if (row % 5 == 0 || keys.empty()) {
            keys.clear();
            const size_t n = 1 + rng() % 8;
            for (size_t k = 0; k < n; ++k) keys.push_back(pool[rng() % std::size(pool)]);
        } else if (row % 5 == 3) {
            std::shuffle(keys.begin(), keys.end(), rng);
        }
        std::map<std::string, int> members;
        text += row ? ",{" : "{";
        for (size_t k = 0; k < keys.size(); ++k) {
            const int value = int(rng() % 1000);
            text += (k ? ",\"" : "\"") + keys[k] + "\":" + std::to_string(value);
            members[keys[k]] = value;
        }
        text += "}";
        expected.push_back(members);
    }
    text += "]";
    const resptr<JSONValue> read = JSON::Parse(text.c_str());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->AsArray().size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
        const JSONValue::JSONObject& members = read->AsArray()[row]->AsObject();
        ASSERT_EQ(members.size(), expected[row].size()) << row;
        auto want = expected[row].begin();
        for (const auto& [key, value] : members) {
            EXPECT_EQ(key, want->first) << row;
            EXPECT_EQ(value->AsNumber(), double(want->second)) << row << " " << key;
            ++want;
        }
    }
}

// Lists of every size, carved or from the heap, grow, shrink and copy apart: a copied value's list is its
// own.
TEST(JSONValues, ListsGrowAndCopyApartAtEverySize) {
    for (const size_t n : {size_t(0), size_t(1), size_t(7), size_t(255), size_t(256), size_t(2000)}) {
        SCOPED_TRACE(n);
        JSONValue::JSONArray items;
        JSONValue::JSONObject members;
        for (size_t i = 0; i < n; ++i) {
            items.push_back(make(JSONValue(double(i))));
            members["k" + std::to_string(i)] = items.back();
        }
        const resptr<JSONValue> array = make(JSONValue(items));
        const resptr<JSONValue> object = make(JSONValue(std::move(members)));
        resptr<JSONValue> array_copy = make(*array), object_copy = make(*object);
        array_copy->AsArray().push_back(make(JSONValue("more")));
        object_copy->AsObject()["more"] = make(JSONValue(true));
        ASSERT_EQ(array->AsArray().size(), n);
        ASSERT_EQ(object->AsObject().size(), n);
        EXPECT_EQ(array_copy->AsArray().size(), n + 1);
        EXPECT_EQ(object_copy->AsObject().size(), n + 1);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(array->AsArray()[i]->AsNumber(), double(i));
            EXPECT_EQ(object->AsObject().at("k" + std::to_string(i))->AsNumber(), double(i));
        }
        array_copy->AsArray().resize(n / 2);
        array_copy->AsArray().shrink_to_fit();
        EXPECT_EQ(array->AsArray().size(), n);
        EXPECT_EQ(describe(JSON::Parse(JSON::Stringify(object).c_str())), describe(object));
    }
}

// A dropped document gives its blocks back to the heap, also when its values go one by one and when a value
// is overwritten by a part of itself.
TEST(JSONValues, ADroppedDocumentGivesItsBlocksBack) {
    std::string text = "[";
    for (int i = 0; i < 20000; ++i)
        text += (i ? ",{" : "{") + std::string("\"id\":") + std::to_string(i) + ",\"s\":\"" +
                std::string(size_t(i % 40), 'x') + "\",\"l\":[1,2,3]}";
    text += "]";
    // The thread's current blocks stay; reading once first takes them.
    JSON::Parse(text.c_str());
    const size_t before = mallinfo2().uordblks;
    if (before == 0) GTEST_SKIP() << "the heap is not the C library's (a sanitizer's): it tells nothing here";
    {
        const resptr<JSONValue> whole = JSON::Parse(text.c_str());
        ASSERT_TRUE(whole);
        EXPECT_GT(mallinfo2().uordblks, before + (size_t(2) << 20));
    }
    EXPECT_LT(mallinfo2().uordblks, before + (size_t(100) << 10));
    {
        resptr<JSONValue> piecemeal = JSON::Parse(text.c_str());
        JSONValue::JSONArray& rows = piecemeal->AsArray();
        while (!rows.empty()) rows.pop_back();
        const resptr<JSONValue> row = JSON::Parse(text.c_str());
        *row = *row->AsArray()[5];
        EXPECT_EQ(describe(row), "{id:5,l:[1,2,3],s:\"xxxxx\"}");
    }
    EXPECT_LT(mallinfo2().uordblks, before + (size_t(100) << 10));
}

TEST(JSONValues, AreResourcesOfTheirOwnType) {
    EXPECT_STREQ(JSONValue::m_factory.get_type_name(), "JSONValue");
    const resptr<resource_base_t> made = JSONValue::m_factory.create();
    const resptr<JSONValue> value = made.cast<JSONValue>();
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->IsNull());
    EXPECT_EQ(value->get_factory(), &JSONValue::m_factory);
    EXPECT_TRUE(value->is_valid());
}

TEST(JSONValues, ClearResetsToNullAndKeepsTheCount) {
    resptr<JSONValue> a = JSON::Parse("[1,2]");
    const resptr<JSONValue> b = a;
    ASSERT_EQ(a->get_ref_count(), 2);
    a->clear();
    EXPECT_TRUE(a->IsNull());
    EXPECT_TRUE(a->AsArray().empty());
    EXPECT_EQ(a->get_ref_count(), 2);
}

TEST(JSONValues, AssignmentSharesChildrenAndNotTheCount) {
    const resptr<JSONValue> source = JSON::Parse("{\"k\":[1]}");
    resptr<JSONValue> target;
    target.create("old");
    const resptr<JSONValue> extra = target;
    *target = *source;
    EXPECT_TRUE(target->IsObject());
    EXPECT_TRUE(target->AsString().empty());
    EXPECT_EQ(target->get_ref_count(), 2);
    EXPECT_EQ(static_cast<JSONValue*>(target->AsObject().at("k")),
              static_cast<JSONValue*>(source->AsObject().at("k")));
}

// A parsed document's values lie in its arena: what is kept, copied or moved out of it lives on after the
// document, and the arena goes when the last of its values does (the sanitizer runs check both: a value
// read after its arena went, or an arena that never goes).
TEST(JSONValues, WhatLeavesADocumentOutlivesIt) {
    const char* text = "{\"rows\":[{\"id\":1,\"name\":\"a text longer than a short one\",\"l\":[1,2]},"
                       "{\"id\":2,\"name\":\"b\",\"l\":[]}],\"\\u0041 name with an escape and some length\":true}";
    const struct {
        const char* what;
        std::function<std::function<std::string()>(const resptr<JSONValue>&)> take;
        const char* expected;
    } cases[] = {
        {"a row held",
         [](const resptr<JSONValue>& doc) {
             const resptr<JSONValue> row = doc->AsObject().at("rows")->AsArray()[0];
             return std::function<std::string()>([row] { return describe(row); });
         },
         "{id:1,l:[1,2],name:\"a text longer than a short one\"}"},
        {"a row's members copied",
         [](const resptr<JSONValue>& doc) {
             const JSONValue::JSONObject members = doc->AsObject().at("rows")->AsArray()[1]->AsObject();
             return std::function<std::string()>([members] { return describe(make(JSONValue(members))); });
         },
         "{id:2,l:[],name:\"b\"}"},
        {"the root copied",
         [](const resptr<JSONValue>& doc) {
             const resptr<JSONValue> copy = make(*doc);
             return std::function<std::string()>([copy] { return describe(copy->AsObject().at("rows")); });
         },
         "[{id:1,l:[1,2],name:\"a text longer than a short one\"},{id:2,l:[],name:\"b\"}]"},
        {"the rows moved out",
         [](const resptr<JSONValue>& doc) {
             const resptr<JSONValue> moved =
                 make(JSONValue(std::move(doc->AsObject().at("rows")->AsArray())));
             return std::function<std::string()>([moved] { return describe(moved); });
         },
         "[{id:1,l:[1,2],name:\"a text longer than a short one\"},{id:2,l:[],name:\"b\"}]"},
        {"the members moved out",
         [](const resptr<JSONValue>& doc) {
             const resptr<JSONValue> moved = make(JSONValue(std::move(doc->AsObject())));
             return std::function<std::string()>([moved] { return describe(moved->AsObject().begin()->second); });
         },
         "true"},
        {"a name kept through a member's copy",
         [](const resptr<JSONValue>& doc) {
             const JSONMember member = *doc->AsObject().begin();
             return std::function<std::string()>([member] { return member.first; });
         },
         "A name with an escape and some length"},
        {"a text held",
         [](const resptr<JSONValue>& doc) {
             const resptr<JSONValue> row = doc->AsObject().at("rows")->AsArray()[0];
             const resptr<JSONValue> name = row->AsObject().at("name");
             return std::function<std::string()>([name] { return name->AsString(); });
         },
         "a text longer than a short one"},
    };
    for (const auto& c : cases) {
        resptr<JSONValue> doc = JSON::Parse(text);
        ASSERT_TRUE(doc);
        const std::function<std::string()> read = c.take(doc);
        doc = nullptr;
        EXPECT_EQ(read(), c.expected) << c.what;
    }
}

// A value may sit in two trees at once, also in two documents: it lives while either holds it, and a change
// made through one shows in the other.
TEST(JSONValues, AValueSharedByTwoDocumentsLivesWhileEitherHoldsIt) {
    resptr<JSONValue> first = JSON::Parse("[{\"n\":1},{\"n\":2}]");
    resptr<JSONValue> second = JSON::Parse("{\"list\":[\"x\"]}");
    ASSERT_TRUE(first && second);
    const resptr<JSONValue> shared = first->AsArray()[1];
    second->AsObject().at("list")->AsArray().push_back(shared);
    second->AsObject()["also"] = shared;
    EXPECT_EQ(shared->get_ref_count(), 4);
    first = nullptr;
    shared->AsObject()["n"] = make(JSONValue(3.0));
    EXPECT_EQ(describe(second), "{also:{n:3},list:[\"x\",{n:3}]}");
    second->AsObject().erase("also");
    second->AsObject().at("list")->AsArray().erase(second->AsObject().at("list")->AsArray().begin());
    EXPECT_EQ(describe(second), "{list:[{n:3}]}");
    EXPECT_EQ(shared->get_ref_count(), 2);
    second = nullptr;
    EXPECT_EQ(describe(shared), "{n:3}");
    EXPECT_EQ(shared->get_ref_count(), 1);
}

// Parsed values changed in place: lists that grow, shrink and lose members, values cleared and overwritten
// with another kind, and repeated names whose earlier values were containers.
TEST(JSONValues, ParsedValuesChangeInPlaceAndGoClean) {
    resptr<JSONValue> doc = JSON::Parse("{\"a\":[1,[2,3],{\"b\":\"c\"}],\"d\":{\"e\":[4]},\"f\":\"g\","
                                        "\"r\":{\"x\":[1],\"x\":{\"y\":[2]},\"x\":5}}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(describe(doc), "{a:[1,[2,3],{b:\"c\"}],d:{e:[4]},f:\"g\",r:{x:5}}");
    JSONValue::JSONObject& members = doc->AsObject();
    JSONValue::JSONArray& a = members.at("a")->AsArray();
    a.push_back(make(JSONValue("h")));
    a.erase(a.begin());
    *a[0] = JSONValue("was a list");
    a[1]->clear();
    members.at("f")->AsString() = "a text long enough to leave the short form behind";
    *members.at("d") = *members.at("d")->AsObject().at("e");
    members.erase("r");
    members["z"] = JSON::Parse("[true]");
    EXPECT_EQ(describe(doc), "{a:[\"was a list\",null,\"h\"],d:[4],f:\"a text long enough to leave the short form "
                             "behind\",z:[true]}");
    EXPECT_EQ(describe(JSON::Parse(JSON::Stringify(doc).c_str())), describe(doc));
    // Rows repeating a name, the earlier value a container each time.
    std::string rows = "[";
    for (int i = 0; i < 100; ++i) rows += std::string(i ? "," : "") + "{\"k\":[1,{\"m\":[2]}],\"j\":1,\"k\":2}";
    rows += "]";
    const resptr<JSONValue> read = JSON::Parse(rows.c_str());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->AsArray().size(), 100u);
    EXPECT_EQ(describe(read->AsArray()[99]), "{j:1,k:2}");
}

// A document given back whole, touched or not, and its arena's heap with it.
TEST(JSONValues, ADocumentsArenaGoesWithItsLastValue) {
    std::string text = "[";
    for (int i = 0; i < 20000; ++i)
        text += (i ? ",{" : "{") + std::string("\"id\":") + std::to_string(i) + ",\"s\":\"" +
                std::string(size_t(i % 40), 'x') + "\",\"l\":[1,{\"z\":null}]}";
    text += "]";
    JSON::Parse(text.c_str());
    const size_t before = mallinfo2().uordblks;
    if (before == 0) GTEST_SKIP() << "the heap is not the C library's (a sanitizer's): it tells nothing here";
    {
        // One row held past its document: the arena stays whole until it goes too.
        resptr<JSONValue> row;
        {
            const resptr<JSONValue> whole = JSON::Parse(text.c_str());
            row = whole->AsArray()[123];
        }
        EXPECT_GT(mallinfo2().uordblks, before + (size_t(1) << 20));
        EXPECT_EQ(describe(row), "{id:123,l:[1,{z:null}],s:\"" + std::string(3, 'x') + "\"}");
    }
    EXPECT_LT(mallinfo2().uordblks, before + (size_t(100) << 10));
}

// Objects read as written and written back whether their names are among the document's first 65,536 or not.
TEST(JSONValues, ObjectsOfADocumentWithManyNamesReadAndWriteBack) {
    std::string text = "{\"rows\":[";
    for (int i = 0; i < 70000; ++i) text += (i ? ",{\"k" : "{\"k") + std::to_string(i) + "\":" + std::to_string(i) + "}";
    text += "],\"last\":{\"k69999\":{\"k1\":true},\"a\":[]}}";
    const resptr<JSONValue> read = JSON::Parse(text.c_str());
    ASSERT_TRUE(read);
    const std::string written = JSON::Stringify(read);
    EXPECT_NE(written.find("\n  \"last\": \n  {\n    \"a\": [],\n    \"k69999\": \n    {\n      \"k1\": true\n    }\n  }"),
              std::string::npos);
    EXPECT_EQ(describe(read->AsObject().at("last")), "{a:[],k69999:{k1:true}}");
    EXPECT_EQ(read->AsObject().at("rows")->AsArray()[68000]->AsObject().at("k68000")->AsNumber(), 68000.0);
    expect_same_text(JSON::Stringify(JSON::Parse(written.c_str())), written);
    // Every row under its own name, where the writer reads the names and where the members made from them do:
    // a name's index cut short would name a row after another name, in both texts alike.
    std::string expected =
        "\n{\n  \"last\": \n  {\n    \"a\": [],\n    \"k69999\": \n    {\n      \"k1\": true\n    }\n  },\n\n"
        "  \"rows\": [";
    for (int i = 0; i < 70000; ++i)
        expected += (i ? ",\n    {\n      \"k" : "\n    {\n      \"k") + std::to_string(i) +
                    "\": " + std::to_string(i) + "\n    }";
    expected += "]\n}";
    expect_same_text(written, expected);
    const JSONValue::JSONArray& rows = read->AsObject().at("rows")->AsArray();
    ASSERT_EQ(rows.size(), 70000u);
    for (int i = 0; i < 70000; ++i) {
        const JSONValue::JSONObject& row = rows[size_t(i)]->AsObject();
        ASSERT_EQ(row.size(), 1u) << i;
        ASSERT_EQ(row.begin()->first, "k" + std::to_string(i)) << i;
        ASSERT_EQ(row.begin()->second->AsNumber(), double(i)) << i;
    }
}

} // namespace

namespace {

// A name for member i of a generated object: lengths 0 to 24 around the 15 bytes kept in place, names alike in
// their first eight bytes or more, bytes to escape (a quote, a slash, control bytes, a zero byte) and high bytes;
// about one in eight repeats an earlier name.
std::string generated_name(std::mt19937& rng, const std::vector<std::string>& earlier) {
    if (!earlier.empty() && rng() % 8 == 0) return earlier[rng() % earlier.size()];
    static const std::string stems[] = {"", "a", "id", "position_", "position_of_the_", "\xC3\xA9t\xC3\xA9",
                                        "x\"y", "a/b", "\t", std::string("\0z", 2)};
    std::string name = stems[rng() % std::size(stems)];
    if (rng() % 5 == 0) name += std::string(1, '\0');
    for (size_t n = rng() % 10; n > 0; --n) name += char(rng() % 3 ? 'a' + rng() % 26 : rng() % 256);
    return name;
}

// A value of a generated object: numbers, words, texts of every length up to 40, and small containers.
std::string generated_value(std::mt19937& rng) {
    switch (rng() % 6) {
    case 0: return std::to_string(int(rng() % 20000) - 10000);
    case 1: return std::to_string(rng() % 1000) + ".125";
    case 2: return JSONValue::StringifyString(std::string(rng() % 41, char('a' + rng() % 26)) + "\n\x01");
    case 3: return rng() % 2 ? "true" : "null";
    case 4: return "[1,\"x\",{\"b\":2,\"a\":[]}]";
    default: return "{\"z\":1,\"y\":{\"q\":\"r\"},\"x\":[]}";
    }
}

} // namespace

// Objects of every size, their members in no order and some names repeated, are written in key order with the
// last of a repeated name, as a map that each member replaced in reading order would be: read and written as
// they are (twice: a large object keeps its order once found), and again after every one was handed out, whose
// members go in the same order. The sizes take each way of ordering (rows alike, small, many, very many names).
TEST(JSONValues, ObjectsOfEverySizeWriteAndHandOutInKeyOrderWithTheLastOfARepeatedName) {
    std::mt19937 rng(153);
    for (const size_t n : {0, 1, 2, 7, 31, 32, 33, 64, 127, 128, 129, 600, 3000, 20000}) {
        SCOPED_TRACE(n);
        std::vector<std::string> names;
        std::string text = "{\"rows\":[{";
        std::map<std::string, resptr<JSONValue>> map;
        for (size_t i = 0; i < n; ++i) {
            names.push_back(generated_name(rng, names));
            const std::string value = generated_value(rng);
            text += (i ? "," : "") + JSONValue::StringifyString(names.back()) + ":" + value;
            map[names.back()] = JSON::Parse(value.c_str());
        }
        text += "}]}";
        // The text the writer writes of the same tree made by hand.
        const JSONValue::JSONObject model(map);
        resptr<JSONValue> expected_tree;
        expected_tree.create(
            JSONValue::JSONObject{{"rows", make(JSONValue(JSONValue::JSONArray{make(JSONValue(model))}))}});
        const std::string expected = JSON::Stringify(expected_tree);
        const resptr<JSONValue> read = JSON::Parse(text.c_str());
        ASSERT_TRUE(read);
        expect_same_text(JSON::Stringify(read), expected);
        expect_same_text(JSON::Stringify(read), expected);
        const JSONValue::JSONObject& members = read->AsObject().at("rows")->AsArray()[0]->AsObject();
        ASSERT_EQ(members.size(), model.size());
        EXPECT_TRUE(std::equal(members.begin(), members.end(), model.begin(), model.end(),
                               [](const JSONMember& a, const JSONMember& b) {
                                   return a.first == b.first && describe(a.second) == describe(b.second);
                               }));
        expect_same_text(JSON::Stringify(read), expected);
    }
}

// Large objects whose names are alike in their first bytes, in every way the sort of a large object meets them:
// alike in five bytes (runs sorted again by the bytes after), alike in more than 64 bytes, differing only in
// zero bytes at their ends, one name repeated thousands of times, a few alike in six bytes among many, and very
// many names; and objects of many names sorted past what they all share by the bits that differ there: digits,
// numbers of every length, repeated names, numbers alike in their lowest bits, digits mixed with the signs after
// nine, words after one stem (sorted by their bytes past it) with or without a few names that lack it, a few
// that leave a longer stem past its eighth byte (among long names, and among short and long mixed), long names that
// go on past short ones with low bytes, names alike for eight bytes more, a few that share less than the first
// names (the guess taken back), high and zero bytes. Each is written in key order with the last of a repeated name,
// as the map of its members is, and hands out its members in that order.
TEST(JSONValues, LargeObjectsOfNamesAlikeInTheirFirstBytesWriteInKeyOrder) {
    const auto numbered = [](const std::string& stem, size_t i, int width) {
        std::string digits = std::to_string(i);
        return stem + std::string(size_t(std::max(0, width - int(digits.size()))), '0') + digits;
    };
    // fewest to fewest + spread - 1 letters.
    const auto letters = [](std::mt19937& rng, size_t fewest, size_t spread) {
        std::string word;
        for (size_t n = fewest + rng() % spread; n > 0; --n) word += char('a' + rng() % 26);
        return word;
    };
    struct family_t {
        const char* what;
        std::function<std::vector<std::string>(std::mt19937&)> names;
    } const families[] = {
        {"numbered items",
         [&](std::mt19937&) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 5000; ++i) names.push_back(numbered("item_", i, 5));
             return names;
         }},
        {"a long stem",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 3000; ++i) {
                 std::string name(70, 'p');
                 name += letters(rng, 1, 3);
                 names.push_back(name);
             }
             return names;
         }},
        {"zero bytes at the end",
         [](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t k = 0; k < 200; ++k) names.push_back("a" + std::string(k, '\0'));
             for (size_t k = 0; k < 300; ++k) names.push_back("ab" + std::string(rng() % 3, '\0'));
             return names;
         }},
        {"one name repeated",
         [&](std::mt19937&) {
             std::vector<std::string> names(3000, "same");
             for (size_t i = 0; i < 100; ++i) names.push_back(numbered("other", i, 0));
             return names;
         }},
        {"a few alike in six bytes",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 5000; ++i) {
                 std::string name;
                 name += letters(rng, 1, 9);
                 names.push_back(name);
             }
             for (size_t i = 0; i < 40; ++i) names.push_back(numbered("zzzzzz", i, 0));
             return names;
         }},
        // Many alike in their first bytes: sorted past what they share, by the bits that differ there.
        {"many numbered items",
         [&](std::mt19937&) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 20000; ++i) names.push_back(numbered("item_", i, 6));
             return names;
         }},
        {"many of one stem, numbers of every length",
         [&](std::mt19937&) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 12000; ++i) names.push_back(numbered("settings.display.window.", i, 0));
             return names;
         }},
        {"many numbered, some repeated",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 10000; ++i) names.push_back(numbered("n", i, 5));
             for (size_t i = 0; i < 500; ++i) names.push_back(numbered("n", rng() % 10000, 5));
             return names;
         }},
        {"many numbers, most alike in their lowest bits",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 7800; ++i) names.push_back(numbered("q", i / 20 * 256 + i % 20, 5));
             for (size_t i = 0; i < 4200; ++i) names.push_back(numbered("q", 256 * (rng() % 390) + 20 + rng() % 236, 5));
             return names;
         }},
        {"many of digits and the signs after nine",
         [&](std::mt19937&) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 20000; ++i) names.push_back(numbered(i % 2 ? "x0" : "x:", i / 2, 4));
             return names;
         }},
        {"many words after one stem, a few names without it",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 12000; ++i) {
                 std::string name = "player.";
                 name += letters(rng, 2, 11);
                 names.push_back(name + std::to_string(rng() % 10));
             }
             for (const char* other : {"player", "playe", "plbyer.a", "o"}) names.push_back(other);
             return names;
         }},
        {"many words after one stem",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 12000; ++i) {
                 std::string name = "player.";
                 name += letters(rng, 1, 12);
                 names.push_back(name + std::to_string(rng() % 10));
             }
             return names;
         }},
        {"many words after a stem of thirteen bytes, a few long names that leave it past its eighth",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 12000; ++i) names.push_back("player.stats." + letters(rng, 2, 10) + "7");
             for (const char* other : {"player.stbts.abcdefgh", "player.stats_abcdefgh", "player.statr.zzzzzzzz"})
                 names.push_back(other);
             return names;
         }},
        {"many words after a stem of nine bytes, short and long mixed, a few that leave it at its ninth",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 12000; ++i) names.push_back("player.s." + letters(rng, 1, 10) + "7");
             for (const char* other : {"player.s_abcdefgh", "player.sa", "player.s/zzzzzzzzzz"}) names.push_back(other);
             return names;
         }},
        {"many numbered after an eight-byte stem, long ones going on past short ones with low bytes",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 9000; ++i) names.push_back(numbered("players.", rng() % 10000000, 0));
             for (size_t i = 0; i < 300; ++i) {
                 const std::string longest_short = numbered("players.", 1000000 + rng() % 9000000, 0);
                 names.push_back(longest_short);
                 names.push_back(longest_short + char(1 + rng() % 14));
             }
             return names;
         }},
        {"many alike for eight bytes past what all share",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t g = 0; g < 60; ++g)
                 for (size_t i = 0; i < 200; ++i) {
                     std::string name = numbered("group", g, 3) + "/and/a/long/middle/";
                     name += letters(rng, 1, 12);
                     names.push_back(name);
                 }
             return names;
         }},
        {"many alike in their first bytes but a few",
         [&](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 10000; ++i) names.push_back(numbered("item_1", i, 4));
             for (size_t i = 0; i < 12; ++i) names.push_back(numbered("item_2", rng() % 1000, 0));
             return names;
         }},
        {"many of high bytes after one stem, zero bytes among them",
         [](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 10000; ++i) {
                 std::string name = "\xF0\x9F";
                 for (size_t n = 1 + rng() % 3; n > 0; --n) name += char(rng() % 3 ? 0x80 + rng() % 128 : rng() % 2);
                 names.push_back(name);
             }
             return names;
         }},
        {"very many, high bytes",
         [](std::mt19937& rng) {
             std::vector<std::string> names;
             for (size_t i = 0; i < 30000; ++i) {
                 std::string name;
                 for (size_t n = rng() % 7; n > 0; --n) name += char(rng() % 4 ? 0x80 + rng() % 128 : rng() % 128);
                 names.push_back(name);
             }
             return names;
         }},
    };
    std::mt19937 rng(1530);
    for (const family_t& family : families) {
        SCOPED_TRACE(family.what);
        std::vector<std::string> names = family.names(rng);
        std::shuffle(names.begin(), names.end(), rng);
        std::string text = "{";
        std::map<std::string, resptr<JSONValue>> map;
        for (size_t i = 0; i < names.size(); ++i) {
            text += (i ? "," : "") + JSONValue::StringifyString(names[i]) + ":" + std::to_string(i);
            map[names[i]] = make(JSONValue(double(i)));
        }
        text += "}";
        resptr<JSONValue> expected_tree;
        expected_tree.create(JSONValue::JSONObject(map));
        const std::string expected = JSON::Stringify(expected_tree);
        const resptr<JSONValue> read = JSON::Parse(text.c_str());
        ASSERT_TRUE(read);
        expect_same_text(JSON::Stringify(read), expected);
        expect_same_text(JSON::Stringify(read), expected);
        const JSONValue::JSONObject& members = read->AsObject();
        ASSERT_EQ(members.size(), map.size());
        EXPECT_TRUE(std::equal(members.begin(), members.end(), map.begin(), map.end(),
                               [](const JSONMember& a, const std::pair<const std::string, resptr<JSONValue>>& b) {
                                   return a.first == b.first && a.second->AsNumber() == b.second->AsNumber();
                               }));
    }
}

// Threads hand out the large objects of one parsed document, each in its own order, while another writes it: the
// order of each object's names is found by whichever comes first and kept once, and every thread reads and
// writes the tree it would alone.
TEST(JSONValues, ThreadsHandOutAndWriteTheLargeObjectsOfOneDocumentAtOnce) {
    std::mt19937 rng(7);
    std::string text = "[";
    constexpr int objects = 40, members = 300;
    for (int o = 0; o < objects; ++o) {
        text += o ? ",{" : "{";
        for (int m = 0; m < members; ++m)
            text += (m ? ",\"" : "\"") + std::to_string(rng() % 100000) + "_" + std::to_string(m) + "\":" +
                    std::to_string(m);
        text += "}";
    }
    text += "]";
    const std::string expected = JSON::Stringify(JSON::Parse(text.c_str()));
    const resptr<JSONValue> doc = JSON::Parse(text.c_str());
    ASSERT_TRUE(doc);
    constexpr int readers = 3;
    std::string seen[readers], written;
    std::latch start(readers + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < readers; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            const JSONValue::JSONArray& rows = std::as_const(*doc).AsArray();
            for (int k = 0; k < objects; ++k) {
                const JSONValue& row = *rows[size_t((k + 13 * t) % objects)];
                const JSONValue::JSONObject& row_members = std::as_const(row).AsObject();
                if (row_members.size() != size_t(members) ||
                    !std::is_sorted(row_members.begin(), row_members.end(),
                                    [](const JSONMember& a, const JSONMember& b) { return a.first < b.first; }))
                    seen[t] += "row " + std::to_string(k) + " out of order; ";
            }
            seen[t] += describe(doc).substr(0, 40);
        });
    threads.emplace_back([&] {
        start.arrive_and_wait();
        written = JSON::Stringify(doc);
    });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < readers; ++t) EXPECT_EQ(seen[t], describe(doc).substr(0, 40)) << t;
    expect_same_text(written, expected);
    expect_same_text(JSON::Stringify(doc), expected);
}

// Documents read one after another, and values made one by one, take their blocks from those the library kept of
// the ones before, not from the heap: giving them back each time made the heap's top shrink and grow again every
// few documents. What is kept stays bounded after a large document, and goes back when asked.
TEST(JSONValues, DocumentsReadOneAfterAnotherTakeTheBlocksOfTheOnesBefore) {
    std::string text = "[";
    for (int i = 0; i < 2000; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"name\":\"a name too long to be short\"}";
    text += "]";
    const auto read_and_drop = [&] {
        const resptr<JSONValue> doc = JSON::Parse(text.c_str());
        ASSERT_TRUE(doc);
        resptr<JSONValue> loose;
        loose.create(*doc->AsArray()[7]);
        EXPECT_EQ(describe(loose), "{id:7,name:\"a name too long to be short\"}");
    };
    read_and_drop();
    const uint64_t taken = json_blocks::taken_from_heap();
    for (int i = 0; i < 50; ++i) read_and_drop();
    EXPECT_EQ(json_blocks::taken_from_heap(), taken);
    std::string large = "[";
    for (int i = 0; i < 200000; ++i) large += std::to_string(i) + ",";
    large += "0]";
    ASSERT_TRUE(JSON::Parse(large.c_str()));
    EXPECT_GT(json_blocks::kept_bytes(), 0u);
    EXPECT_LE(json_blocks::kept_bytes(), size_t(1) << 20);
    json_blocks::release_kept();
    EXPECT_EQ(json_blocks::kept_bytes(), 0u);
}
