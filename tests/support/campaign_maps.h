// Synthetic campaign maps: for each of the nine scenario numbers of the three campaign types a small map whose
// planets bind every story planet id that campaign type needs, with the player's home first.
#pragma once

#include "tests/support/legacy_files.h"

#include <string>
#include <vector>

namespace testsupport {

// The story planet ids each campaign type's maps bind.
inline const std::vector<int>& campaign_map_ids(int type) {
    static const std::vector<int> ids[3] = {
        {11, 61, 8040, 8041, 8042, 8091, 8092, 8093, 8094, 8150, 8151, 8152, 8160, 8200, 8560, 10001},
        {11, 61, 8010, 8011, 8140, 8160, 10001},
        {8301, 8302, 8040, 8041, 8042, 8150, 8151, 8152, 8160, 8320, 8321, 8322, 8340, 10001},
    };
    return ids[type - 1];
}

// The map: the player's home (empire 2 type - 1) at (10 + scenario % 7, 20), then one free planet a story id on a
// line, the last id left out when dropLast is set.
inline std::string campaign_map_text(int type, int scenario, bool dropLast = false) {
    std::vector<std::string> lines = {"TITLE Campaign " + std::to_string(scenario), ""};
    auto planet = [&](const std::string& name, int x, int y) {
        lines.push_back("PLANET");
        lines.push_back(" pNev " + name);
        lines.push_back(" px " + std::to_string(x) + ".00");
        lines.push_back(" py " + std::to_string(y) + ".00");
        // A planet has a surface: the galaxy map draws it by its kind.
        lines.push_back(" pFelszin " + std::to_string(1 + (x + y + 400) % 8));
        lines.push_back(" pMap 1");
    };
    planet("Home" + std::to_string(scenario), 10 + scenario % 7, 20);
    lines.push_back(" pTulaj " + std::to_string(2 * type - 1));
    lines.push_back(" pLakossag 20000");
    lines.push_back("");
    const std::vector<int>& ids = campaign_map_ids(type);
    for (size_t k = 0; k + (dropLast ? 1 : 0) < ids.size(); ++k) {
        planet("Story" + std::to_string(ids[k]), -100 + 13 * int(k), 30 + 7 * int(k));
        lines.push_back(" pAzon " + std::to_string(ids[k]));
        lines.push_back("");
    }
    return crlf_lines(lines);
}

// Every campaign map of the three types into the data folder, as "scenario/<n>.scn".
inline void write_campaign_maps(const LegacyDataDir& data) {
    static const int maps[3][3] = {{680, 560, 590}, {530, 550, 640}, {710, 720, 730}};
    for (int type = 1; type <= 3; ++type)
        for (int n : maps[type - 1])
            data.write("dataraw/scenario/" + std::to_string(n) + ".scn", campaign_map_text(type, n));
}

} // namespace testsupport
