// The scenario menu's text files, as the data generator and the tests write them: a scenario's description file
// (".dsc") and the default highscore tables ("fabscr.txt"), Latin-1 with CR LF line ends.
#pragma once

#include "tools/writers/text_table_writer.h"

#include <string>
#include <vector>

namespace writers {

struct scenario_description_t {
    std::string title;
    int difficulty = 0;
    int race = 1;
    std::string picture; // relative to the scenario folder ("pic\\attack.bmp")
    std::vector<std::string> desc;
};

inline std::string scenario_description_file(const scenario_description_t& d) {
    std::vector<std::string> lines = {"; " + d.title, "title " + d.title, "difficulty " + std::to_string(d.difficulty),
                                      "race " + std::to_string(d.race)};
    if (!d.picture.empty()) lines.push_back("pic " + d.picture);
    for (const std::string& line : d.desc) lines.push_back("desc " + line);
    return crlf_lines(lines) + "\r\n";
}

// One default entry: the scenario's registry name, a player name and the days taken.
struct default_highscore_t {
    std::string key, name;
    int days;
};

inline std::string default_highscores_file(const std::vector<default_highscore_t>& entries) {
    std::vector<std::string> lines;
    for (const default_highscore_t& e : entries) lines.push_back(e.key + "/" + e.name + ":" + std::to_string(e.days));
    return crlf_lines(lines) + "\r\n";
}

} // namespace writers
