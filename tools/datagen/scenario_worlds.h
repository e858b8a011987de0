// The worlds of the generated scenario files: one writer for the scenario menu's scenarios, the tutorial's chapters
// and the campaign maps. A world is drawn from its seed: the empires' homes on a circle, each with the free planet
// nearest it, the other planets spread between them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

struct scenario_empire_t {
    int race;
    int money;
};

struct scenario_world_t {
    const char* title;
    const char* target; // the name of the second empire's home world; null: a drawn name
    int difficulty;
    // The player's first; each takes its race's number in the game (two empires of one race would share it).
    std::vector<scenario_empire_t> empires;
    int planets;
    uint64_t seed;
    std::vector<std::string> goal; // "vSet", "szStart" and "story" lines; "{n}": the number of the n-th empire
    bool strike_fleet = true;      // the second empire's strike group ("fAzonosito 3631") beside the home fleets
    // The map: the homes' circle, the disc that holds the other planets and the least distance between two planets.
    // Planets see 30 around them (a computer empire's 45) and fleets cross about 27 a game month, so homes 90 from
    // the centre leave neighbours out of each other's sight for years.
    float home_radius = 90, radius = 120, spacing = 24;
    int holdings = 1;              // the free planets nearest its home that each empire holds besides it
    // The strike group's place and order: at 0.6 of the way from the centre to the second empire's home, waiting;
    // or starting at that fraction of the way from that home to the player's and attacking the player's home (or,
    // with outer set, the player's colony farthest from its home).
    enum class strike_order_t { waits, attacks_home, attacks_colony } strike_order = strike_order_t::waits;
    float strike_at = 0.6f;
    int strike_ships = 0;          // the group's warships of design 26; 0: one more than the difficulty
    int strike_tanks = 0;          // the group's tanks aboard (design 19), which land where it attacks
    const char* strike_name = "Strike Group"; // the group's name, as the map shows it and the goal names it
    std::vector<int> war = {};     // the empires (2 the world's second) at war with the player from the start
    bool target_known = false;     // the player knows the second empire's home (the goal's target) from the start
    float known_radius = 0;        // the player knows every planet this near its home from the start (surveyed)
    std::vector<std::string> lines = {}; // further lines after the fleets (the goal's variables come with the goal)
    // The player's home fleet beyond its three destroyers, heavy destroyer and six tanks: ships (design, count) and
    // tanks aboard, the force a goal that the player cannot build in its time asks for from the start.
    std::vector<std::pair<int, int>> player_ships = {};
    int player_tanks = 0;
    // Buildings the player's home holds besides those of every home (a tank factory, 21, where the goal takes
    // planets: without one no tank is ever built).
    std::vector<int> player_home_buildings = {};
    // Where the goal takes the second empire's worlds: the troops (tanks of design 19) that its planets nearest the
    // player's home hold (its home's four among them), so that the first landings the goal leads the player to meet
    // a defence no more than five times weaker than his troops (else the landing is settled at once, out of sight).
    int rival_garrison = 0;
    int rival_garrisoned = 99; // how many of its planets hold the garrison, the nearest the player's home first
    // The building programme the player's planets start with: 1 Civilian, 0 None (a money goal's words say which to
    // give them; a planet without one builds nothing, not even what its problems ask for).
    int player_programme = 1;
};

// One planet of a world: its place, owner (0 free, else the owner's place in the world's list of empires, 1 the
// player), whether it is an empire's home, and its name.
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
