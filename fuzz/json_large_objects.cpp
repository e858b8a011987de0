// Objects of thousands of names made from the input, as numbered names and names of a few stems are: the first
// bytes say how many names, the base, width and digits of their numbers and how often a name comes again; the
// pieces after are the stems (the last one the digits, where it has enough). The written object must hold its
// members in a map's order, the last of a repeated name, whatever the sort of many names makes of them.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSON.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    if (size < 5) return 0;
    const size_t count = 8192 + size_t(data[0]) * 32;
    const unsigned base = 2 + data[1] % 15;
    const size_t width = data[2] % 9;
    const unsigned repeat = data[3];
    const unsigned step = 1 + data[4] % 7;
    std::vector<std::string> stems = fuzz::split(data + 5, size - 5, 9);
    std::string digits = "0123456789:;abcdef";
    if (stems.size() > 1 && stems.back().size() >= base) {
        digits = stems.back();
        stems.pop_back();
    }
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (repeat && i > 0 && i % repeat == repeat - 1) {
            names.push_back(names[(i * 7919) % names.size()]);
            continue;
        }
        std::string number;
        for (size_t v = i * step; v > 0 || number.empty(); v /= base) number.insert(number.begin(), digits[v % base]);
        if (number.size() < width) number.insert(0, width - number.size(), digits[0]);
        names.push_back(stems[i % stems.size()] + number);
    }
    std::string text = "{";
    std::map<std::string, size_t> model;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i ? "," : "") + JSONValue::StringifyString(names[i]) + ":" + std::to_string(i);
        model[names[i]] = i;
    }
    text += "}";
    const resptr<JSONValue> read = JSON::Parse(text.c_str());
    if (!read) std::abort();
    std::string expected = "{";
    bool first = true;
    for (const auto& [name, value] : model) {
        expected += (first ? "" : ",") + JSONValue::StringifyString(name) + ":" + std::to_string(value);
        first = false;
    }
    expected += "}";
    // Written twice (the second in the order the first kept), each the model's text once read and written.
    const std::string model_text = JSON::Stringify(JSON::Parse(expected.c_str()));
    if (JSON::Stringify(read) != model_text || JSON::Stringify(read) != model_text) std::abort();
    return 0;
}
