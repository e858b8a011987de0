// The resource text reader: a small descriptive text file held whole in memory, read line by line; paragraphs are
// found by a bracketed name, and the n-th number or the first quoted string of the current line is read.
#pragma once

#include <cstdint>

class ResourceTextReader {
public:
    ResourceTextReader() = default;
    ~ResourceTextReader();
    ResourceTextReader(const ResourceTextReader&) = delete;
    ResourceTextReader& operator=(const ResourceTextReader&) = delete;

    // Reads the whole data file (a missing file gives an empty text); always true.
    bool open(const char* name);
    bool close();
    // Every operation below answers false and changes nothing while no text is loaded.
    // To the next line; false on the last line.
    bool nextline();
    // To line n, from the start when n lies before the current line; false when the text ends first (the
    // reader then stays on its last line).
    bool seek(int n);
    bool getpos(int* out);
    // From the current line on, to the line after the first head "[name]".
    bool findpara(const char* name);
    // Whether the current line is a head for the name (the bracketed text is a prefix of the name).
    bool getparastr(const char* name);
    // The n-th number (0-based) of the current line, as the C library's atoi takes it.
    bool readint(int n, int* out);
    // The same integer, as a float.
    bool readfloat(int n, float* out);
    // The first quoted string of the current line into out (size bytes with the terminator), cut to fit and
    // always terminated; false when the line has none or its closing quote is missing.
    bool readstr(char* out, int size);
    template <int N> bool readstr(char (&out)[N]) { return readstr(out, N); }

    // '0' to '9', '.' and '-'.
    static bool R_IsNumber(char ch);

    // The longest number taken; the rest of a longer run is not converted.
    static constexpr int number_max = 39;

    bool opened = false;
    char* text = nullptr;  // the whole file, not terminated; owned
    int32_t position = 0;  // start of the current line
    int32_t size = 0;      // bytes of text
    int32_t line = 0;      // current line, 0 for the first

private:
    // A position at or past the end behaves as the end of the text.
    bool at_end(int32_t p) const { return p < 0 || p >= size; }
    // End of the text, a carriage return or ';' at p: the useful part of the line is over.
    bool line_over(int32_t p) const { return at_end(p) || text[p] == '\r' || text[p] == ';'; }
    bool number_at(int n, int* out);
};
