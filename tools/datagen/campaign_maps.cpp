// The campaign maps: three for each campaign type ("scenario/<n>.scn" by the map's scenario number), each a world of
// the scenario writer whose free planets bind, one each, the story planet ids the campaign's stories need, those of
// the first year's stories where those stories look for them. A campaign loads only the planets, their buildings
// and the empire lines of its map.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/scenario_worlds.h"

#include <algorithm>
#include <cmath>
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
    // Six empires with homes, the player's among them; forty-four planets leave room for every story planet. The
    // homes stand 60 from the centre, as far from their neighbours: close enough that the empires' colonies come
    // within sight of each other in the first year and an explorer's fleet reaches a neighbour in a few months.
    std::vector<scenario_empire_t> empires;
    for (int e = 1; e <= 6; ++e) empires.push_back({e, 30000});
    scenario_world_t w{m.title, nullptr, 2, empires, 44, 0xca3000ull + uint64_t(m.number), {}, false};
    w.home_radius = 60;
    w.radius = 110;
    w.spacing = 20;
    return w;
}

float distance_between(const scenario_place_t& a, const scenario_place_t& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The free planets that take the story ids, by id. The raiders' planets of the first openings (11: the fortified
// planet of the raids, 61: the pirates' base) lie on the player's frontier, 40 to 70 from its home and as far from
// the other empires' homes as may be, where the raids reach the player within weeks and a planet's radar or a
// scout finds them; the player's further starting planet (10001, at the easiest difficulty) is the free planet
// nearest its home; the other ids take the remaining free planets in file order.
std::vector<int> story_planet_binding(const std::vector<scenario_place_t>& places, int player, const std::vector<int>& ids) {
    std::vector<int> binding(places.size(), 0);
    const scenario_place_t& home = places[size_t(player - 1)];
    auto free_planet = [&](size_t i) { return places[i].owner == 0 && binding[i] == 0; };
    auto frontier = [&]() {
        int best = -1;
        float widest = -1;
        for (size_t i = 0; i < places.size(); ++i) {
            const float d = distance_between(places[i], home);
            if (!free_planet(i) || d < 40 || d > 70) continue;
            float others = 1e9f;
            for (size_t e = 0; e < places.size(); ++e)
                if (places[e].home && e != size_t(player - 1)) others = std::min(others, distance_between(places[i], places[e]));
            if (others > widest) widest = others, best = int(i);
        }
        return best;
    };
    auto nearest_home = [&]() {
        int best = -1;
        float nearest = 1e9f;
        for (size_t i = 0; i < places.size(); ++i)
            if (free_planet(i) && distance_between(places[i], home) < nearest) nearest = distance_between(places[i], home), best = int(i);
        return best;
    };
    for (int id : ids) {
        const int chosen = id == 11 || id == 61 ? frontier() : id == 10001 ? nearest_home() : -1;
        if (chosen >= 0) binding[size_t(chosen)] = id;
    }
    size_t next = 0;
    for (int id : ids) {
        if (std::find(binding.begin(), binding.end(), id) != binding.end()) continue;
        while (next < places.size() && !free_planet(next)) ++next;
        if (next < places.size()) binding[next] = id;
    }
    return binding;
}

} // namespace

std::string campaign_map_file(int number) {
    for (const campaign_map_t& m : campaign_maps) {
        if (m.number != number) continue;
        const scenario_world_t w = campaign_world(m);
        const std::vector<scenario_place_t> places = scenario_galaxy(w);
        const std::vector<int> binding = story_planet_binding(places, 2 * m.type - 1, campaign_story_planets(m.type));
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
