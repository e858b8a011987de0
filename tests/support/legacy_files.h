// Legacy data files for tests: an asset root over a temporary folder (every name the legacy side opens is
// looked up there), and writers of Latin-1 text files with CR LF line ends and of text-table files.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace testsupport {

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

// A text file of one "section group item text" line per entry.
inline std::string text_table_file(const std::vector<text_entry>& entries) {
    std::vector<std::string> lines;
    for (const text_entry& e : entries)
        lines.push_back(std::to_string(e.section) + " " + std::to_string(e.group) + " " + std::to_string(e.item) +
                        " " + e.text);
    return crlf_lines(lines);
}

class LegacyDataDir {
public:
    LegacyDataDir() {
        AssetHelper::Reset();
        AssetHelper::Initialise();
        AssetHelper::rules.emplace_back("", ":direct:" + dir.path() + "/", AssetHelper::rule_prepend);
    }
    ~LegacyDataDir() { AssetHelper::Reset(); }
    LegacyDataDir(const LegacyDataDir&) = delete;
    LegacyDataDir& operator=(const LegacyDataDir&) = delete;

    // A file under its name as the asset layer is asked for it ("dataraw/textures/ship.raw").
    void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }
    // A text file of the legacy text folder, as the text readers find a bare name.
    void write_text(const std::string& name, const std::string& bytes) const { write("dataraw/text/" + name, bytes); }

    TempDir dir;
};

} // namespace testsupport
