// Stand-in for the story engine's planet searches and planet build-up until they land: what the new-game set-up
// asks of them, recorded in the call log.
#pragma once

// A planet of the kind asked: for a negative kind one of empire -kind's planets, for a kind above 0 the planet bound
// to that story planet id. The stand-in answers the lowest-numbered planet 1 to HanyBolygo2 owned by that empire
// (0 when none), for a story id its binding in the story planet table, else the entry of st_bSearch_Azonositok (0 when none); recorded with both arguments.
int st_bSearch(int kind, int mode);
#include <map>
extern std::map<int, int> st_bSearch_Azonositok;
// The planet nearest to (x, y). The stand-in answers the nearest planet 1 to HanyBolygo2 without an owner by the
// squared distance, the lowest number on a tie, 0 when none; recorded with x and y.
int st_bGetNearest(int x, int y, int z);
// Build a planet's civil and energy buildings up; recorded with the planet.
void GenerateCivilBuildings(int planet);
void GenerateEnergyBuildings(int planet);

// A finished building (construction time 0) of the empire, on the planet (0 any) and of the building invention (0
// any), picked uniformly with draws on the stream: answers the planet (0 when none) and writes planet and slot.
// The stand-in offers the candidates in planet and slot order to a weighted choice of weight 1 each; recorded with
// the empire and the planet.
int st_eSearch2spy(int stream, int empire, int planet, int buildingInvention, int* planetOut, int* slotOut);
