#include "kxlib/JSON/JSON.h"

#include "tests/support/json_describe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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
        1234567890.1234567165374755859375, 0.000976562500000000052041704279304, 2.5e-3, 1048576.0000000002328};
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

} // namespace
