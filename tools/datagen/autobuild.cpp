// The ten autobuild programmes ("text/autobld1.txt" to "text/autobld10.txt"): for each, a title, the problem
// threshold, the weight of the wish list against the problems, and the wish list of building groups, in the order a
// planet on that programme builds them. Every planet fixes its worst problems and its shortage of power first (the
// game's own rule); the wish lists say what it builds besides. Lines end with CR LF.
#include "tools/datagen/datagen.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

struct programme_t {
    const char* title;
    // A problem is worth a building once it reaches this many problem points (times 1.5 at the low priority, times
    // 0.66 at the high one).
    int threshold;
    // A wish scores weight x 1000; a problem at its threshold scores 10000, at twice its threshold 20000.
    int weight;
    std::vector<const char*> wishes;
};

// The programmes by number, as the planet settings and the computer players choose them: 1 civilian, 2 production,
// 3 technological, 4 military, 5 ship production, 6 tank production, 7 spy centres, 8 trade, 9 military 2 (guns
// and shields against fleets), 10 military 3 (fortresses and bunkers against landings). A power plant ahead of the
// factories and laboratories keeps their energy from running short while they are built.
const programme_t programmes[10] = {
    {"Civilian", 8, 10,
     {"POWER_PLANTS", "TRADE_CENTRE", "POWER_PLANTS", "BANK", "TRADE_PORT", "BUILDING_CENTRE", "POWER_PLANTS",
      "TRADE_CENTRE", "BANK"}},
    {"Production", 12, 25,
     {"SPACESHIP_FACTORY", "POWER_PLANTS", "TANKS_FACTORY", "FACTORY_MULTIPLIER", "POWER_PLANTS", "SPACESHIP_FACTORY",
      "TANKS_FACTORY", "POWER_PLANTS", "SPACESHIP_FACTORY", "FACTORY_MULTIPLIER", "GUN"}},
    {"Technological", 12, 25,
     {"SPACESHIP_CENTRE", "POWER_PLANTS", "SPACESHIP_CENTRE", "TANK_CENTRE", "POWER_PLANTS", "BUILDING_CENTRE",
      "SPACESHIP_CENTRE", "POWER_PLANTS", "TANK_CENTRE", "SPACESHIP_CENTRE", "BUILDING_CENTRE"}},
    {"Military", 15, 30,
     {"GUN", "FORTRESS", "SHIELD", "POWER_PLANTS", "GUN", "FORTRESS", "BUNKER", "HANGAR", "GUN", "SHIELD",
      "FORTRESS"}},
    {"Ship production", 12, 25,
     {"SPACESHIP_FACTORY", "POWER_PLANTS", "SPACESHIP_FACTORY", "FACTORY_MULTIPLIER", "POWER_PLANTS",
      "SPACESHIP_FACTORY", "SPACESHIP_CENTRE", "POWER_PLANTS", "SPACESHIP_FACTORY", "HANGAR"}},
    {"Tank production", 12, 25,
     {"TANKS_FACTORY", "POWER_PLANTS", "TANKS_FACTORY", "FACTORY_MULTIPLIER", "POWER_PLANTS", "TANK_CENTRE",
      "TANKS_FACTORY", "BUNKER"}},
    {"Spy centres", 12, 20,
     {"SPY_CENTRE", "POWER_PLANTS", "SPY_CENTRE", "BUILDING_CENTRE", "SPY_CENTRE"}},
    {"Trade", 10, 20,
     {"TRADE_CENTRE", "POWER_PLANTS", "BANK", "TRADE_PORT", "TRADE_CENTRE", "POWER_PLANTS", "BANK", "TRADE_CENTRE",
      "BANK"}},
    {"Military 2", 15, 30,
     {"GUN", "SHIELD", "POWER_PLANTS", "GUN", "FORTRESS", "HANGAR", "GUN", "SHIELD", "POWER_PLANTS", "GUN",
      "BUNKER"}},
    {"Military 3", 15, 30,
     {"FORTRESS", "BUNKER", "POWER_PLANTS", "FORTRESS", "SHIELD", "GUN", "FORTRESS", "BUNKER", "POWER_PLANTS",
      "FORTRESS", "HANGAR"}},
};

std::string programme_file(const programme_t& p) {
    std::string s = "Autobuild programme: title, problem threshold, wish-list weight, then the wish list.\r\n";
    s += ":" + std::string(p.title) + "\r\n";
    s += ":" + std::to_string(p.threshold) + "\r\n";
    s += ":" + std::to_string(p.weight) + "\r\n";
    for (const char* wish : p.wishes) s += ":" + std::string(wish) + "\r\n";
    s += ":END\r\n";
    return s;
}

} // namespace

std::string autobuild_file_name(int programme) {
    // Programmes 1 to 9 take the name "autobld2.txt" with its digit replaced; programme 10 its own name.
    return "dataraw/text/autobld" + std::to_string(programme) + ".txt";
}

bool write_autobuild(output_t& out) {
    for (int i = 1; i <= 10; ++i)
        if (!out.write(autobuild_file_name(i), programme_file(programmes[i - 1]))) return false;
    return true;
}

} // namespace datagen
