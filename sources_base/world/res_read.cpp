// The resource text reader; see the header.
#include "sources_base/world/res_read.h"

#include "sources_base/world/file.h"

#include <climits>
#include <cstring>

ResourceTextReader::~ResourceTextReader() { delete[] text; }

bool ResourceTextReader::open(const char* name) {
    delete[] text;
    text = nullptr;
    size = 0;
    DatFile file;
    file.dopen(name);
    if (file.disopen() && file.dfilelength() > 0) {
        size = file.dfilelength();
        text = new char[size_t(size)];
        std::memcpy(text, file.get_buffer(), size_t(size));
    }
    position = 0;
    line = 0;
    opened = true;
    return true;
}

bool ResourceTextReader::close() {
    if (!opened) return false;
    delete[] text;
    text = nullptr;
    size = 0;
    position = 0;
    line = 0;
    opened = false;
    return true;
}

bool ResourceTextReader::nextline() {
    if (!opened) return false;
    int32_t p = position;
    while (!at_end(p) && text[p] != '\r') ++p;
    if (at_end(p)) return false;
    // The byte after the carriage return is the line feed of the pair and is not looked at.
    position = p + 2;
    ++line;
    return true;
}

bool ResourceTextReader::seek(int n) {
    if (!opened) return false;
    if (n == line) return true;
    if (n < line) {
        position = 0;
        line = 0;
    }
    while (line != n)
        if (!nextline()) return false;
    return true;
}

bool ResourceTextReader::getpos(int* out) {
    if (!opened || !out) return false;
    *out = line;
    return true;
}

bool ResourceTextReader::findpara(const char* name) {
    if (!opened || !name) return false;
    for (;;) {
        if (getparastr(name)) return nextline();
        if (!nextline()) return false;
    }
}

bool ResourceTextReader::getparastr(const char* name) {
    if (!opened || !name) return false;
    int32_t p = position;
    while (!at_end(p) && text[p] != '[') {
        if (text[p] == '\r' || text[p] == ';') return false;
        ++p;
    }
    if (at_end(p)) return true;
    ++p;
    for (const char* n = name;; ++p, ++n) {
        if (at_end(p) || text[p] == ']' || text[p] == '\r') return true;
        // Bracketed text longer than the name does not match it (nor is the name read past its end).
        if (*n == 0 || text[p] != *n) return false;
    }
}

bool ResourceTextReader::R_IsNumber(char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-'; }

bool ResourceTextReader::number_at(int n, int* out) {
    if (!opened || !out) return false;
    int32_t p = position;
    while (!line_over(p) && !R_IsNumber(text[p])) ++p;
    if (line_over(p)) return false;
    for (int i = 0; i < n; ++i) {
        while (!line_over(p) && R_IsNumber(text[p])) ++p;
        if (line_over(p)) return false;
        while (!line_over(p) && !R_IsNumber(text[p])) ++p;
        if (line_over(p)) return false;
    }
    // A longer run is cut to the buffer of the number rather than copied past it.
    char number[number_max + 1];
    int length = 0;
    while (!at_end(p) && R_IsNumber(text[p]) && length < number_max) number[length++] = text[p++];
    number[length] = 0;

    // As atoi: an optional '-', then digits up to the first other character; a value beyond int is held at the
    // nearest limit rather than overflowing.
    const char* c = number;
    const bool negative = *c == '-';
    if (negative) ++c;
    long long value = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    *out = int(value);
    return true;
}

bool ResourceTextReader::readint(int n, int* out) { return number_at(n, out); }

bool ResourceTextReader::readfloat(int n, float* out) {
    if (!out) return false;
    int value = 0;
    if (!number_at(n, &value)) return false;
    *out = float(value);
    return true;
}

bool ResourceTextReader::readstr(char* out, int out_size) {
    if (!opened || !out || out_size <= 0) return false;
    int32_t p = position;
    while (!line_over(p) && text[p] != '"') ++p;
    if (line_over(p)) return false;
    ++p;
    int length = 0;
    while (!at_end(p) && text[p] != '"' && text[p] != '\r') {
        // A string longer than the caller's field is cut to fit it.
        if (length < out_size - 1) out[length++] = text[p];
        ++p;
    }
    out[length] = 0;
    return !at_end(p) && text[p] == '"';
}
