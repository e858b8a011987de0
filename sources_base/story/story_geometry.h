// Story geometry and choosers: the player's radar range, nearest objects, distances between planets, fleets and
// empires, and the choosers of planets and empires the stories play with. A chooser that finds nothing answers 0
// (or null), or, where a story cannot go on without it, ends the story being checked. Draws on stream 5.
#pragma once

#include <cstdint>

struct BolygoTipus;

// The planet the last of st_GetNearestBir, st_GetNearestBirProfesszorhoz and st_GetBirodalom808hoz chose.
extern int32_t nearest_bir_planet;

// The player sees the planet.
bool st_bLatjaAJatekos(int planet);
// The radar range of the planet's owner at the planet's radar level.
float st_bRadar(const BolygoTipus& planet);
// The point lies in the player's radar range: what bit 1 by planets, bit 2 by fleets.
bool st_IsInRR(int x, int y, int what);
// The mean position of the empire's planets the player sees; (0, 0) when none.
void st_GetBirodalomSulypont(float& x, float& y, int empire);
// The nearest fleet of the owner (0: any) and the nearest planet the player sees of the owner (-1: any); 0 when none.
int st_fGetNearest(int x, int y, int owner);
int st_bGetNearest(int x, int y, int owner);
// Distance to the nearest planet the player sees of the empire (-1: the player); 1000000 when none.
int st_bDistFromBir(int planet, int empire);
int st_fDistFromBir(int fleet, int empire);

// Unexplored planets (the story ends when there is none).
int st_bGetNearestUnknown();
int st_GetUnknownPlanet();
int st_GetNearUnknownPlanet();
int st_bNearOutRR(int distance, bool onlyUnexplored);
// A random unowned planet at a distance strictly between minDist and maxDist (0: 2 x minDist) from the player.
int st_bGetFromDist(int minDist, int maxDist);
int st_bGetNear();

// Empires: x1 to x3 are excluded (0 excludes nothing).
int GetBarmilyenBirodalom(int x1, int x2, int x3);
int GetRndBirodalom(int x1, int x2, int x3);
int GetIsmertBirodalom(int x1, int x2, int x3);
int st_GetLegerosebbEllenseg(int x1, int x2);
int st_GetIsmertLegerosebbEllenseg(int x1, int x2);
int st_GetMasodikLegerosebbEllenseg(int x1);
int st_GetEllensegesBirodalom(int x1);
int st_GetNemEllensegesBirodalom(int x1, int x2);
int st_GetNearestBir(int x, int y);
int st_GetNearestBirProfesszorhoz();
int st_GetBirodalom808hoz();
int st_GetBirodalom852hoz();

// Planets of the player: result arrays kept until the next call of the same chooser; null when not all places fill.
int* st_bGet3BestProd();
int* st_bGet3Nearest(int empire);
int* st_bGet4Brutal();
// The empire's (0 or below: the player's) most defended explored planet; 0 when none.
int st_bGetLegerosebb(int empire);
void st_fMarkNearPlanet(int planetId, int storyFleetId);
void OsszevonasCheck(int storyFleetId);
