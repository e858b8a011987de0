// The story data files ("text/fleet.txt", "designs.txt", "building.txt", "values.txt"): the ships and garrisons of
// the story fleets and planets by difficulty and story strength, the stories' own designs with their name colours,
// the buildings of the story planets and the story values. Hand-written tables of our own, lines ended by CR LF.
#include "tools/datagen/datagen.h"

#include <string>

namespace datagen {

namespace {

std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* line : lines) s.append(line).append("\r\n");
    return s;
}

// Ships per difficulty 1 to 4 at the story levels given; the levels between are filled in by the game.
std::string fleet_file() {
    return crlf({
        "; Story fleets: object, design, then the counts for difficulties 1 to 4.",
        "level 1",
        "8021 DESTROYER 1 2 2 3",
        "8021 101 0 0 1 1",
        "8201 FIGHTER 2 3 4 5",
        "8201 DESTROYER 1 1 2 2",
        "1081 SZALLITO 1 1 1 1",
        "-8040 102 2 3 3 4",
        "-8041 102 2 2 3 4",
        "-8042 102 1 2 3 3",
        "-8160 102 3 4 5 6",
        "830/-8301 HOSHAJO(110) 1 1 2 2",
        "level 5",
        "8021 DESTROYER 3 4 5 6",
        "8021 101 1 1 2 2",
        "8201 FIGHTER 5 6 8 9",
        "8201 DESTROYER 2 3 4 5",
        "level 9",
        "8021 DESTROYER 6 7 9 10",
        "8201 FIGHTER 8 10 12 14",
        "D 101 \"Vigil Lancer\" II 0 HDestroyer 17/2 18/1 13/1",
        "D 102 \"Bastion Crawler\" NN 0 Tank2 145/1 17/1",
        "C101 120,200,255",
    });
}

std::string designs_file() {
    return crlf({
        "; Story designs: id, \"name\", II shown or NN hidden, race (0: the owner's), hull, invention/amount pods.",
        "103 \"Shardwing\" II 0 Fighter2 17/1",
        "104 \"Long Watch\" II 0 Cruiser 17/3 18/2 13/1",
        "105 \"Cinder Ark\" NN 11 Battleship 17/4 18/2 13/2",
        "; Trade designs take the automatic ids from 10000 on.",
        "\"Tally Skiff\" II 0 Destroyer 17/1",
        "\"Ledger Hauler\" II 0 Transport 13/1",
        "\"Brass Courier\" II 0 Corvette 17/1 18/1",
        "\"Market Tank\" II 0 Tank1 145/1",
        "C103 255,210,60",
        "C104 90,255,140",
        "C105 255,80,40",
    });
}

std::string building_file() {
    return crlf({
        "; Story planet buildings: planet (or condition story/planet), building type, damage in percent.",
        "8010 52 0",
        "8010 10 20",
        "8010 32 0",
        "8011 53 10",
        "8011 33 0",
        "830/8301 52 0",
        "830/8301 34 0",
        "830/8302 35 15",
    });
}

std::string values_file() {
    return crlf({
        "; Story values: id, value (scaled for the difficulty when read).",
        "8021 5",
        "8022 12",
        "8201 30",
        "8301 8",
    });
}

} // namespace

bool write_story_data(output_t& out) {
    return out.write("dataraw/text/fleet.txt", fleet_file()) && out.write("dataraw/text/designs.txt", designs_file()) &&
           out.write("dataraw/text/building.txt", building_file()) && out.write("dataraw/text/values.txt", values_file());
}

} // namespace datagen
