// Text files of the legacy text tables: lines of "section group item text", joined with CR LF, the last line
// without a line end; the texts are single-byte (Latin-1) as the game reads them.
#pragma once

#include <string>
#include <vector>

namespace writers {

// Lines joined with CR LF, the last one without a line end.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// One line of a legacy text file: its three numbers and the text.
struct text_entry {
    int section;
    int group;
    int item;
    std::string text;
};

// A text file of one "section group item text" line per entry. The reader drops blanks at a line's ends, cuts a
// line at its last ';' (a comment) unless a double quote follows it, and takes the text between double quotes
// whole: a text that starts or ends with a blank (" has left the game.", appended to a name), holds a ';' or is
// itself quoted, is written between quotes.
inline std::string text_table_file(const std::vector<text_entry>& entries) {
    std::vector<std::string> lines;
    for (const text_entry& e : entries) {
        const bool quoted = !e.text.empty() && (e.text.front() == ' ' || e.text.back() == ' ' ||
                                                 e.text.find(';') != std::string::npos ||
                                                 (e.text.front() == '"' && e.text.back() == '"'));
        lines.push_back(std::to_string(e.section) + " " + std::to_string(e.group) + " " + std::to_string(e.item) +
                        " " + (quoted ? "\"" + e.text + "\"" : e.text));
    }
    return crlf_lines(lines);
}

} // namespace writers
