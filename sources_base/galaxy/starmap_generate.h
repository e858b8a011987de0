// The creation of a new galaxy for a multiplayer or skirmish game: star coordinates, named star groups, planet
// data and the inhabited home planets, and the operations that make a planet a colony of an empire. Every draw is
// made on random stream 1 in a fixed order, so that peers with equal streams build the same galaxy. Legacy thread
// only.
#pragma once

#include <cstdint>

// The home planet of each empire slot 1 to 8 (0 none), and per planet 1 to 200 the slot whose home it is (0 none).
extern int32_t BirodalomBolygo[9];
extern int32_t BolygoBirodalom[201];
// Production percentages, entries 1 to 5 (50, 75, 100, 150, 200); entry 3 is the standard richness.
extern const int32_t TermelesSzazalekModosito[6];

// Stars closer than this many map units are not placed.
constexpr float CSILLAG_TAVOLSAG = 20.0f;

// Builds the galaxy of HanyBolygo planets (HanyBolygo2 stars, made equal by the new-game set-up): the template
// record copied into every planet, then the coordinates, the names and the planet data.
void Generate_Stars();
// Places stars 1 to HanyBolygo2 at whole-number coordinates inside a cut square around 0,0, at least 20 apart,
// then numbers them along a nearest-neighbour chain from star 1.
void Generate_StarCoords();
// Splits stars 1 to HanyBolygo2 into named groups of at most 20 (the names of text group 29) and names each star
// "<group> <member>"; registers a random member of group h as story planet 499 + h and sets story variable 500 to
// the number of groups. A galaxy of fewer than 7 stars makes one group.
void Generate_StarNames();
// Draws every star's type, terrain and richness, chooses each empire slot's home planet far from the others and
// populates the home planets of the living empires with their starting buildings.
void Generate_StarData();
// Resets one planet for a new galaxy (type, terrain and richness drawn anew); keep leaves owner and exploration.
void StarData_Init(int planet, int keep);
// True when none of the planets 1 to n lies closer than 20 map units to (x, y).
bool StarDist(float x, float y, int n);

// Makes the planet an inhabited colony record of owner with a population of race, without buildings.
void Generate_Planet0(int planet, int owner, int race, bool home);
// Generate_Planet0, then the starting buildings (a home planet ten, any other one), each with a damage drawn in
// damageMin to damageMax percent and finished at once when complete; answers the last building's slot (0 none).
int Generate_Planet(int planet, int owner, int race, bool complete, bool home, int damageMin, int damageMax);
// Gives the empire a further starting planet of its race and answers it (0 when no free planet is found).
int AddPlanet(int empire);
