// The multiplayer lobby's assets: the seats' race heads (lit for a played seat, dim for an empty one), the picture
// of a player without a picture of his own, and the races' six-line descriptions shown under the chat
// ("text/s_races.txt", keyed 10 x race + line).
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

// A head and shoulders outline on a dark plate: anyone who has not given a picture.
std::string default_picture() {
    canvas_t p(64, 64);
    p.gradient(0, 0, 64, 64, 0x1c2c48ffu, 0x04080cffu);
    p.frame(0, 0, 64, 64, 0x4a6a90ffu, 1);
    p.disc(32, 26, 12, 0x6a8ab0ffu);
    p.disc(32, 62, 24, 0x6a8ab0ffu);
    p.fill(1, 62, 62, 1, 0x04080cffu);
    return p.pvr();
}

// Six lines of at most 44 characters for races 1 to 8, in the order of the built-in race names.
const char* const race_lines[8][6] = {
    {"SOLARIAN", "Builders of the home worlds. Their colonies", "grow steadily and their industry never",
     "sleeps. Balanced in war and trade.", "", ""},
    {"ANTARI", "Scholars of the old light. Their research", "runs ahead of everyone else, but their",
     "fleets are few and costly.", "", ""},
    {"SHINARI", "Diplomats first and soldiers second, they", "win more wars at the table than in space.",
     "Every treaty is a weapon to them.", "", ""},
    {"IBERON", "Miners of heavy worlds. They thrive where", "others choke and their hulls are the",
     "strongest in the galaxy.", "", ""},
    {"KRA'HEN", "They respect only strength. Their fleets are", "cheap, many and always hungry for a fight.",
     "Nobody talks to the Kra'hens.", "", ""},
    {"GODAN", "A patient people of farmers. Their planets", "feed billions and their population grows",
     "faster than any other.", "", ""},
    {"CHEBLON", "Traders of every port. Their credits buy", "what their factories cannot make, and",
     "their spies hear every bargain.", "", ""},
    {"TOLUEN", "Masters of stealth. Their agents are", "everywhere and their ships strike from",
     "where nobody looks.", "", ""},
};

std::string race_descriptions() {
    std::string text = "; The lobby's race descriptions: key 10 x race + line, lines 0 to 5.\r\n";
    for (int race = 1; race <= 8; ++race)
        for (int line = 0; line < 6; ++line)
            text += std::to_string(10 * race + line) + "|" + race_lines[race - 1][line] + "\r\n";
    return text;
}

} // namespace

bool write_lobby_screens(output_t& out) {
    std::vector<file_t> files;
    for (int race = 1; race <= 8; ++race) {
        files.push_back({texture_path("textures/main/fejek/", std::to_string(race) + "a.bmp"), race_head_picture(race, false)});
        files.push_back({texture_path("textures/main/fejek2/", std::to_string(race) + ".bmp"), race_head_picture(race, true)});
    }
    files.push_back({texture_path("screen/", "defpic.bmp"), default_picture()});
    files.push_back({"dataraw/text/s_races.txt", race_descriptions()});
    return write_files(out, files);
}

} // namespace datagen
