// JSON values, the tolerant reader and the writer with its fixed object layout.
#include "kxlib/JSON/JSON.h"

#include <charconv>
#include <cmath>
#include <strings.h>

int JSON_level = 0;

KXRES_RESOURCE_IMPL(JSONValue, resource_base_t)

JSONValue::JSONValue(const char* text) : kind(JSONType_String), text(text ? text : "") {}
JSONValue::JSONValue(const std::string& text) : kind(JSONType_String), text(text) {}
JSONValue::JSONValue(bool value) : kind(JSONType_Bool), flag(value) {}
JSONValue::JSONValue(double value) : kind(JSONType_Number), number(value) {}
JSONValue::JSONValue(const JSONArray& values) : kind(JSONType_Array), array(values) {}
JSONValue::JSONValue(const JSONObject& values) : kind(JSONType_Object), object(values) {}

// ---------------------------------------------------------------------------------------------------------
// Reading

namespace {

int digit_value(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The word at the cursor in any case; strncasecmp stops at the terminator, so a short text never matches.
bool read_word(const char** cursor, const char* word, size_t length) {
    if (strncasecmp(*cursor, word, length) != 0) return false;
    *cursor += length;
    return true;
}

} // namespace

void JSONValue::SkipWhitespace(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    *cursor = p;
}

bool JSONValue::ExtractString(const char** cursor, std::string& out) {
    const char* p = *cursor;
    for (;;) {
        // Copy the run up to the next quote, escape or terminator at once.
        const char* run = p;
        while (*p && *p != '"' && *p != '\\')
            ++p;
        out.append(run, size_t(p - run));
        if (*p == '"') {
            *cursor = p + 1;
            return true;
        }
        if (!*p) return false;
        ++p; // the backslash
        switch (*p) {
        case '"':
            out += '"';
            break;
        case '/':
            out += '/';
            break;
        case '\\':
            out += '\\';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // Only the low byte of the code is kept (no UTF-8 encoding): stored texts rely on it.
            unsigned code = 0;
            for (int i = 1; i <= 4; ++i) {
                const int d = digit_value(p[i], 16); // a terminator is no digit, so p never runs past it
                if (d < 0) return false;
                code = code * 16 + unsigned(d);
            }
            out += char(code & 0xFF);
            p += 4;
            break;
        }
        default:
            return false;
        }
        ++p;
    }
}

double JSONValue::ParseInt(const char** cursor, int base) {
    const char* p = *cursor;
    double value = 0.0;
    for (int d; (d = digit_value(*p, base)) >= 0; ++p)
        value = value * base + d;
    *cursor = p;
    return value;
}

double JSONValue::ParseDecimal(const char** cursor) {
    const char* p = *cursor;
    double value = 0.0, f = 0.1;
    for (; is_digit(*p); ++p) {
        value += (*p - '0') * f;
        f *= 0.1;
    }
    *cursor = p;
    return value;
}

resptr<JSONValue> JSONValue::ParseNumber(const char** cursor) {
    const char* p = *cursor;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p == '0') ++p;
    int base = 10;
    if (*p == 'x' || *p == 'X')
        base = 16;
    else if (*p == 'b' || *p == 'B')
        base = 2;
    if (base != 10) ++p;
    double value = ParseInt(&p, base);

    if (*p == '.') {
        ++p;
        if (!is_digit(*p)) return {};
        value += ParseDecimal(&p);
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (!is_digit(*p)) return {};
        const double n = ParseInt(&p, 10);
        // One step at a time as the format does; a huge exponent would spin for ages, so stop once the value
        // is inf or 0, which further steps would not change.
        for (double i = 0; i < n && value != 0.0 && !std::isinf(value); ++i)
            value = down ? value / 10 : value * 10;
    }
    *cursor = p;
    resptr<JSONValue> r;
    r.create(negative ? -value : value);
    return r;
}

resptr<JSONValue> JSONValue::ParseArray(const char** cursor, int depth) {
    resptr<JSONValue> r;
    r.create(JSONArray());
    JSONArray& items = r->array;
    for (;;) {
        if (!**cursor) return {};
        SkipWhitespace(cursor);
        if (!**cursor) return {};
        if (items.empty() && **cursor == ']') {
            ++*cursor;
            return r;
        }
        resptr<JSONValue> item = Parse(cursor, depth + 1);
        if (!item) return {};
        items.push_back(std::move(item));
        SkipWhitespace(cursor);
        if (**cursor == ',') ++*cursor;
        SkipWhitespace(cursor);
        if (**cursor == ']') {
            ++*cursor;
            return r;
        }
    }
}

resptr<JSONValue> JSONValue::ParseObject(const char** cursor, int depth) {
    resptr<JSONValue> r;
    r.create(JSONObject());
    JSONObject& members = r->object;
    bool any = false;
    for (;;) {
        if (!**cursor) return {};
        SkipWhitespace(cursor);
        if (!**cursor) return {};
        if (!any && **cursor == '}') {
            ++*cursor;
            return r;
        }
        ++*cursor; // the key's opening quote, whatever it is
        std::string key;
        if (!ExtractString(cursor, key)) return {};
        SkipWhitespace(cursor);
        if (**cursor != ':') return {};
        ++*cursor;
        SkipWhitespace(cursor);
        resptr<JSONValue> value = Parse(cursor, depth + 1);
        if (!value) return {};
        members[key] = std::move(value);
        any = true;
        SkipWhitespace(cursor);
        if (**cursor == ',') ++*cursor;
        SkipWhitespace(cursor);
        if (**cursor == '}') {
            ++*cursor;
            return r;
        }
    }
}

resptr<JSONValue> JSONValue::Parse(const char** cursor, int depth) {
    const char c = **cursor;
    resptr<JSONValue> r;
    switch (c) {
    case '"': {
        ++*cursor;
        std::string s;
        if (ExtractString(cursor, s)) r.create(std::move(s));
        break;
    }
    case 't':
    case 'T':
        if (read_word(cursor, "true", 4)) r.create(true);
        break;
    case 'f':
    case 'F':
        if (read_word(cursor, "false", 5)) r.create(false);
        break;
    case 'n':
    case 'N':
        if (read_word(cursor, "null", 4)) r.create();
        break;
    case '{':
    case '[':
        // Each level costs a few stack frames: deeper input fails instead of overflowing the stack.
        if (depth >= JSON_max_depth) break;
        ++*cursor;
        r = c == '{' ? ParseObject(cursor, depth) : ParseArray(cursor, depth);
        break;
    default:
        if (c == '-' || is_digit(c)) r = ParseNumber(cursor);
    }
    return r;
}

resptr<JSONValue> JSON::Parse(const char* text) {
    if (!text) return {};
    const char* p = text;
    JSONValue::SkipWhitespace(&p);
    if (!*p) return {};
    resptr<JSONValue> r = JSONValue::Parse(&p);
    if (!r) return {};
    JSONValue::SkipWhitespace(&p);
    if (*p) return {};
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

void JSONValue::AppendString(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/') continue;
        out.append(text, run, i - run);
        run = i + 1;
        out += '\\';
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 8:
            out += 'b';
            break;
        case 12:
            out += 'f';
            break;
        case 10:
            out += 'n';
            break;
        case 13:
            out += 'r';
            break;
        case 9:
            out += 't';
            break;
        default:
            out += "u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(text, run, std::string::npos);
    out += '"';
}

std::string JSONValue::StringifyString(const std::string& text) {
    std::string out;
    AppendString(out, text);
    return out;
}

void JSONValue::AppendTo(std::string& out) const {
    ++JSON_level;
    switch (kind) {
    case JSONType_String:
        AppendString(out, text);
        break;
    case JSONType_Bool:
        out += flag ? "true" : "false";
        break;
    case JSONType_Number:
        if (std::isnan(number) || std::isinf(number)) {
            out += "null";
        } else {
            // As %.20g writes it in the C locale, whatever locale the process has.
            char buffer[64];
            const auto result =
                std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 20);
            out.append(buffer, result.ptr);
        }
        break;
    case JSONType_Array:
        out += '[';
        for (size_t i = 0; i < array.size(); ++i) {
            if (i) out += ',';
            if (array[i])
                array[i]->AppendTo(out);
            else
                out += "null";
        }
        out += ']';
        break;
    case JSONType_Object: {
        const std::string indent(size_t(2 * (JSON_level - 1)), ' ');
        out += '\n';
        out += indent;
        out += "{\n";
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin()) {
                out += ",\n";
                const resptr<JSONValue>& previous = std::prev(it)->second;
                if (previous && previous->IsObject()) out += '\n';
            }
            out.append(size_t(2 * JSON_level), ' ');
            AppendString(out, it->first);
            out += ": ";
            if (it->second)
                it->second->AppendTo(out);
            else
                out += "null";
        }
        out += '\n';
        out += indent;
        out += '}';
        break;
    }
    default:
        out += "null";
    }
    --JSON_level;
}

std::string JSONValue::Stringify() const {
    std::string out;
    AppendTo(out);
    return out;
}

std::string JSON::Stringify(const resptr<JSONValue>& value) {
    return value ? value->Stringify() : std::string();
}
