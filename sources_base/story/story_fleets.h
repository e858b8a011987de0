// Story objects: the lookup of story planets and fleets by story id (or a random one of an empire), the creation of
// story fleets with their placements and filling, and the operations on a single fleet. Every operation that misses
// its object sets StoryError and changes nothing. Legacy thread only, inside a story check.
#pragma once

#include <cstdint>

// The story fleet id of the last new story fleet that has had no ships from its script yet; 0 none.
extern int32_t last_addship;
// Where the last st_fNewEx placed its fleet: the planet or fleet used, the angle in degrees, the distance, the point.
extern int32_t last_fn_b, last_fn_q, last_fn_r, last_fn_x, last_fn_y;
extern int32_t last_hajo_kigyujt_flotta;

// --- Lookup ---------------------------------------------------------------------------------------------------
// id above 0: the planet bound to the story planet id, 0 when none. Otherwise a random planet of empire -id (0:
// unowned) that the player has not lost sight of; mode 0 ends the story being checked when id is 0 and there is none,
// mode 1 never does, mode 2 draws on stream 2 instead of 5.
int st_bSearch(int id, int mode);
// id above 0: the first fleet in use with the story fleet id; 0 and below: a random fleet of empire -id (0: the
// player's).
int st_fSearch(int id, int ignored = 0);
// A fleet of the empire holding a ship of the design (above 40: a story design id); 0 when none.
int st_hSearch(int empire, int design);
// A trader fleet id one above the highest in use (10101 to 10999); 10101 when none.
int GetNewKereskedoAzonosito();
void st_RemoveFlottaAzonosito(int id);
int st_UnknownPlanetReq(int n);

// --- Creation and filling -------------------------------------------------------------------------------------
int st_fNewEx(const char* name, int owner, int storyFleetId, float speed, int mode, int param);
int st_fNewPos(const char* name, int owner, int storyFleetId, int x, int y, float speed);
int st_fNewInRange(const char* name, int owner, int storyFleetId, int storyPlanetId, int minDist, int maxDist,
                   float speed);
void st_fNew(const char* name, int owner, int storyFleetId, int startPlanetId, int retreatPlanetId, float speed);
// A new story fleet that got no ship from the data file nor from its script gets one ship of design 3.
void st_CheckAddShip();
// fleet: a story fleet id, or the fleet index -fleet. Nothing for the story fleet the data file filled.
void st_fAddShip(int fleet, int design, int count);
void st_fAddTank(int fleet, int design, int count);
void st_AddKolonizalo(int count);
// Gathers the ships and tanks of a story design family held by other empires into one new fleet of the empire, each
// remade from the empire's own design of that story design; the fleet, 0 when nothing matched.
int st_HajoKigyujt(int family, int empire);

// --- Single fleets --------------------------------------------------------------------------------------------
void st_fShow(int id);
void st_fHide(int id);
void st_fSetEltunes(int id);
void st_fSetVillogas(int id, bool on);
void st_fSetRadarMsg(int id, bool on);
void st_fSetBarat(int id, bool on);
bool st_FlottaAll(int id);
bool st_fMoveToPlanet(int id, int planetId);
bool st_fMoveToNearPlanet(int id, int planetId);
bool st_fFollowFleet(int id, int otherId);
bool st_fAttackPlanet(int id, int planetId);
bool st_fAttackFleet(int id, int otherId);
bool st_fDelete(int id);
bool st_fEliminate(int id);
int st_GetOsszFlottaEro();

// --- Battles --------------------------------------------------------------------------------------------------
// The place (from 1) of the story fleet among the last space battle's fleets while its event is on; 0 otherwise.
int st_SpWarPart_slow(int storyFleetId);
int st_HajoReszvetel(int ship);
// Withdraws the player's message of the kind.
void st_RemoveMessage(int kind);
// Instead of a ground battle on the planet marked -8620: the attacking fleet is deleted, and the first time the
// player hears of it (message 8624 naming story planet 8622).
void Grwar8020hoz(int fleet);
