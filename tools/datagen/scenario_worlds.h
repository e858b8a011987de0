// The worlds of the generated scenario files: one writer for the scenario menu's scenarios and the tutorial's
// chapters. A world is drawn from its seed: the empires' homes on a circle, each with the free planet nearest it,
// the other planets spread between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct scenario_empire_t {
    int race;
    int money;
};

struct scenario_world_t {
    const char* title;
    const char* target; // the name of empire 2's home world; null: a drawn name
    int difficulty;
    std::vector<scenario_empire_t> empires; // empire 1 is the player's
    int planets;
    uint64_t seed;
    std::vector<std::string> goal; // "vSet", "szStart" and "story" lines
    bool strike_fleet = true;      // empire 2's strike group ("fAzonosito 3631") beside the home fleets
};

// One planet of a world: its place, owner (0 free), whether it is an empire's home, and its name.
struct scenario_place_t {
    float x, y;
    int owner = 0;
    bool home = false;
    std::string name;
};

std::vector<scenario_place_t> scenario_galaxy(const scenario_world_t& w);
// The scenario file (".scn", CR LF lines) of the world: settings, planets with their buildings, fleets and goal.
std::string scenario_world_file(const scenario_world_t& w);

} // namespace datagen
