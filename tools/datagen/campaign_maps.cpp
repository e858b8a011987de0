// The campaign maps: three for each campaign type ("scenario/<n>.scn" by the map's scenario number), each a world of
// the scenario writer whose free planets bind, one each, the story planet ids the campaign's stories need. A
// campaign loads only the planets, their buildings and the empire lines of its map.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/scenario_worlds.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

struct campaign_map_t {
    int type;   // campaign type 1 to 3: the player is empire 2 type - 1
    int number; // the scenario number
    const char* title;
};

const campaign_map_t campaign_maps[] = {
    {1, 680, "Veil of Kethis"}, {1, 560, "Amber Reach"},  {1, 590, "The Long Drift"},
    {2, 530, "Tessar Gate"},    {2, 550, "Ossar Expanse"}, {2, 640, "Quiet Rim"},
    {3, 710, "Cinder Fields"},  {3, 720, "Hollow Crown"},  {3, 730, "Far Lanterns"},
};

const std::vector<int>& campaign_story_planets(int type) {
    static const std::vector<int> ids[3] = {
        {11, 61, 8040, 8041, 8042, 8091, 8092, 8093, 8094, 8150, 8151, 8152, 8160, 8200, 8560, 10001},
        {11, 61, 8010, 8011, 8140, 8160, 10001, 8622},
        {8301, 8302, 8040, 8041, 8042, 8150, 8151, 8152, 8160, 8320, 8321, 8322, 8340, 10001, 8560},
    };
    return ids[type - 1];
}

scenario_world_t campaign_world(const campaign_map_t& m) {
    // Six empires with homes, the player's among them; forty planets leave room for every story planet.
    std::vector<scenario_empire_t> empires;
    for (int e = 1; e <= 6; ++e) empires.push_back({e, 30000});
    scenario_world_t w{m.title, nullptr, 2, empires, 44, 0xca3000ull + uint64_t(m.number), {}, false};
    return w;
}

} // namespace

std::string campaign_map_file(int number) {
    for (const campaign_map_t& m : campaign_maps) {
        if (m.number != number) continue;
        const scenario_world_t w = campaign_world(m);
        const std::vector<scenario_place_t> places = scenario_galaxy(w);
        // The free planets in file order take the story ids in list order.
        std::vector<int> binding(places.size(), 0);
        const std::vector<int>& ids = campaign_story_planets(m.type);
        size_t next = 0;
        for (size_t i = 0; i < places.size() && next < ids.size(); ++i)
            if (places[i].owner == 0) binding[i] = ids[next++];
        const std::string text = scenario_world_file(w);
        std::string out;
        int planet = -1;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            out += line;
            if (end < text.size()) out += "\r\n";
            if (line == "PLANET") ++planet;
            if (line.rfind(" pNev ", 0) == 0 && planet >= 0 && binding[size_t(planet)])
                out += " pAzon " + std::to_string(binding[size_t(planet)]) + "\r\n";
            at = end + 2;
        }
        return out;
    }
    return std::string();
}

std::vector<file_t> campaign_map_files() {
    std::vector<file_t> files;
    for (const campaign_map_t& m : campaign_maps)
        files.push_back({"dataraw/scenario/" + std::to_string(m.number) + ".scn", campaign_map_file(m.number)});
    return files;
}

bool write_campaign_maps(output_t& out) { return write_files(out, campaign_map_files()); }

} // namespace datagen
