// Writers of the message system's files for tests: kind lines of "uzenetek/uzenetek.txt" in their fixed columns,
// and a small set of kinds, a dialogue script with its text file and a clip list, written into a legacy data
// folder under the names the message system asks for.
#pragma once

#include "tests/support/legacy_files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A heading text cut or blank-filled to its 20 columns.
inline std::string heading_columns(const std::string& text) {
    std::string h = text.substr(0, 20);
    h.resize(20, ' ');
    return h;
}

// One kind line: the number in four digits and a blank, then the three flags ("II" yes, "  " no) and the three
// headings, each after one separator blank; heading 3 runs to the line's end.
inline std::string kind_line(int kind, bool dialogue, bool automatic, bool third, const std::string& h1 = "",
                             const std::string& h2 = "", const std::string& h3 = "") {
    char number[16];
    std::snprintf(number, sizeof number, "%04d ", kind);
    const auto flag = [](bool on) { return std::string(on ? "II" : "  "); };
    return number + flag(dialogue) + " " + flag(automatic) + " " + flag(third) + " " + heading_columns(h1) + " " +
           heading_columns(h2) + " " + h3;
}

// The kinds of the fixtures: 42 a dialogue, 7 an automatic plain message, 12 a plain message quoting slot 2.
inline std::vector<std::string> fixture_kind_lines() {
    return {
        "Kind Dlg Aut 3rd Heading",
        kind_line(42, true, false, true, "Envoy #1#", "Second line", "Third"),
        "",
        kind_line(7, false, true, false, "Automatic", "", ""),
        "; a comment line",
        kind_line(12, false, false, false, "Report from #2#", "Sector #3#", "Status"),
    };
}

// The script of kind 42: block 00 opens with part 01 and leads to block 01, which offers three answers (one
// ending the dialogue, one leading to block 02); block 02 offers two answers showing part 05.
inline std::vector<std::string> fixture_script_lines() {
    return {
        "00 opening",
        "- 01 01 (opening)",
        "",
        "01 first choice",
        "- 02 02 Tell me about #1#.",
        "",
        "- 03 -1 Goodbye.",
        "- 04 02 Ask #2#",
        "02 second choice",
        "- 05 03 Blocked road",
        "- -1 03 Say nothing",
        "- 05 -1 Blocked too",
        "03 never reached",
    };
}

// The texts of kind 42: part 01 spoken by the other party (an empty line inside), part 02 by the player, part 03
// twice.
inline std::vector<std::string> fixture_text_lines() {
    return {
        "01 0000 33 TE #4",
        "",
        "- Greetings from #1#, traveller.",
        "+",
        "+ We wait.",
        "02 0000 10 EN",
        "- Tell me more.",
        "03 0001 20 TE",
        "- Farewell",
        "05 0000 20 TE",
        "- Fifth",
        "03 0002 20 TE",
        "+ Again",
    };
}

// The clip list of race 1: kind 12 with its part lines, then kind 42.
inline std::vector<std::string> fixture_clip_lines() {
    return {
        "Clip list",
        "Kind 0012 envoy",
        "01 !hello",
        "02 !a!b#5",
        "; end",
        "Kind 0042",
        "01 !misc/race_02_loop !wait #25",
        "03 !bye",
        "",
    };
}

// Writes the fixture kinds, the script and texts of kind 42 and the clip list of race 1.
inline void write_message_fixtures(const LegacyDataDir& data) {
    data.write("dataraw/uzenetek/uzenetek.txt", crlf_lines(fixture_kind_lines()) + "\r\n");
    data.write("dataraw/uzenetek/msg0042.txt", crlf_lines(fixture_script_lines()) + "\r\n");
    data.write("dataraw/uzenetek/txt0042.txt", crlf_lines(fixture_text_lines()));
    data.write("dataraw/text/uzenetanim_1.txt", crlf_lines(fixture_clip_lines()));
}

} // namespace testsupport
