// The random side stories of st_Rnd_include: one block a story, run in id order on every story check of a
// single-player game, and the steps several of them share (the end without history, the trader release, the escort
// that joins a trader's battle). Legacy thread only, inside a story check.
#pragma once

#include <cstdint>

// The blocks of stories 101 to 133, 134 to 151 and 152 to 170, each run in id order; later groups follow under their first id.
void st_Rnd_101();
void st_Rnd_134();
void st_Rnd_152();
void st_Rnd_171();
void st_Rnd_188();

// Ends the story when it still runs: a second end in the same check would queue its finish signal twice.
void side_end(int story, bool history = true);
// The story's trader fleet, when it still exists, becomes an ordinary trader fleet flying to the planet (index; 0:
// a random planet of the player).
void side_trader_release(int traderId, int planet = 0);
// Every fleet of the player within 10 units of the story's trader joins the battle starting, on the trader's side;
// the story ends when the trader is gone.
void side_escort_join(int traderId);
// Parameter k of the message posted last: an empire's name, a story planet's name.
void side_param_empire(int k, int empire);
void side_param_planet(int k, int storyPlanetId);
// The player's own planet count, as the stories that stay away from large empires read it.
int side_player_planets();
// The planet the story planet id is bound to; the story ends when there is none.
int side_planet(int storyPlanetId);
// A draw on the stories' random stream 5.
int side_rnd(int low, int high);
// The story planet has an owner.
bool side_has_owner(int storyPlanetId);
// A fleet of the player arrived at the story planet in this check.
bool side_player_fleet_at(int storyPlanetId);
// An invention's name; "" for no invention.
const char* side_invention_name(int invention);
// The fleet (index) takes the name, cut to the 20 characters a fleet name holds.
void side_fleet_name(int fleet, const char* name);
// The story design id of the design whose sale the player attempted (special event 25); 0 for none.
int side_sale_attempt();
// The player has developed the invention.
bool side_developed(int invention);
// The total strength of the player's ships divided by 3, as the hero offers test it.
int side_strength();

// A hero ship of story 242: its id (story design, variable and fee counter), progress level, damage bonus, a figure
// the offer only shows, hit bonus (percents), price in thousands and the strength it waits for.
struct SideHero {
    int32_t id, level, damage, shown, hit, price, threshold;
};
constexpr int SIDE_HERO_COUNT = 9;
extern const SideHero RndHosok[SIDE_HERO_COUNT];
