/*
 * Renders a JSON tree as text by recursion: scalars return at once, while arrays and objects join
 * the texts of their members with commas.
 */
#include "tests/support/json_describe.h"

#include <cstdio>

namespace testsupport {

std::string describe(const JSONValue* v) {
    // Must come first, since the type tests below dereference v.
    if (!v) return "<empty>";
    if (v->IsNull()) return "null";
    if (v->IsBool()) return v->AsBool() ? "true" : "false";
    if (v->IsString()) return "\"" + v->AsString() + "\"";
    if (v->IsNumber()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", v->AsNumber());
        return buffer;
    }
    std::string out;
    if (v->IsArray()) {
        out = "[";
        for (size_t i = 0; i < v->AsArray().size(); ++i)
            out += (i ? "," : "") + describe(v->AsArray()[i]);
        return out + "]";
    }
    out = "{";
    // The opening brace makes the size 1, so only later members get a comma.
    for (const auto& [key, member] : v->AsObject())
        out += (out.size() > 1 ? "," : "") + key + ":" + describe(member);
    return out + "}";
}

} // namespace testsupport
