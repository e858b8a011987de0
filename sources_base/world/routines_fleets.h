// World operations on fleets: creating, ordering, merging, searching and deleting fleets of `Flottak`, their
// way-point routes in the shared pool `Waypointek`, the coloniser and terraformer trips, and the recount of every
// fleet's totals. Legacy thread only; fleet and planet arguments are table indices.
#pragma once

#include "sources_base/world/inter_records.h"

#include <cstdint>

// --- Way-point pool ----------------------------------------------------------------------------------------------
// Entries 1 to OsszHanyWaypoint handed out, AllocWaypoint allocated (with new[]); null and both 0 until the first
// way point is requested. A route is the chain from a fleet's fWaypoint through next (0 ends it, -1 a free entry).
extern WaypointTipus* Waypointek;
extern int32_t OsszHanyWaypoint;
extern int32_t AllocWaypoint;

// --- Per-empire counts (entries 0 to 18) -------------------------------------------------------------------------
extern int32_t OsszHanySajatFlotta[19];  // fleets of each owner
extern int32_t OsszHanyKolonizalo[19];   // coloniser ships available for a trip
extern int32_t OsszHanyTerraformalo[19]; // terraformer ships available for a trip

// --- Fleets -------------------------------------------------------------------------------------------------------

// Creates a fleet and answers its index: the highest free record, else a new one. A name equal to the default
// fleet name becomes that name numbered past the owner's fleets; a speed above 1 is in hundredths for both
// speeds, otherwise the absolute speed is 0 and a speed of 0 counts as 6. 0 only when the table cannot grow.
int FlottaNew(const char* name, int owner, int identifier, float x, float y, float speed);
// Deletes a fleet with its ships and tanks; nothing for a free record or a wormhole end.
void FlottaDelete(int f);
// Orders a fleet: order 0 stand, 1 move, 2 attack; kind 0 a point, 1 a planet, 2 a fleet (its index in x).
// Orders 13 and 14 append a way point to a fleet moving to a point (14 also makes it a patrol) and otherwise
// count as 1. Frees the route.
void FlottaMozgat(int f, int order, int kind, float x, float y);
// The same, only for a fleet without a story identifier.
void FlottaMozgatHaNincsAzonosito(int f, int order, int kind, float x, float y);
// On arrival: on to the next way point, or stop.
void FlottaTovabbMozgat(int f);
// Merges fleet b into fleet a (both in 1 to OsszHanyFlotta and different, else nothing).
void FlottaOsszevon(int a, int b);
// Appends a way point; a standing fleet is sent to the point instead.
void FlottaAddWaypoint(int f, float x, float y);
// Takes the first way point off the route; a patrol puts it back at the end as the fleet's current position.
void FlottaRemoveNextWaypoint(int f);
// Frees the whole route and ends the patrol.
void FlottaRemoveAllWaypoint(int f);
// Hands out a free pool entry (next -1); the caller links it. Grows the pool by 510 when needed. 0 when the pool
// is at the most a 16-bit link can address.
int GetFreeWaypoint();
// Recounts every fleet's and planet's totals and the per-empire coloniser and terraformer counts from the ship and
// tank tables; units of fleets above OsszHanyFlotta are freed.
void FlottakUjraSzamol();
// True when the fleet's name differs from the default fleet name.
bool FlottaNevLatszik(int f);

// --- Colonisers and terraformers ----------------------------------------------------------------------------------

// Sends one coloniser of the fleet to the planet (the fleet itself when it has fewer than 2 units, else a new fleet
// "Colonization"); answers the fleet sent, 0 when the fleet has no coloniser.
int DeleteKolonizalo(int f, int planet);
// Sends one terraformer of the fleet to the planet in a new fleet "Terraformer".
void DeleteTerraformalo(int f, int planet);
// A coloniser or terraformer fleet of the empire is already moving to the planet.
bool IndultEKolonizalo(int empire, int planet);

// --- Searches (index order; the first of equal distances wins) ----------------------------------------------------

// Nearest fleet of the empire with a free coloniser (terraformer), by 2|dx| + |dy|; 0 when none.
int FindNearestKolonizalo(int x, int y, int empire);
int FindNearestTerraformalo(int x, int y, int empire);
// Nearest fleet or planet (of the owner unless 0) strictly under the limit by 2|dx| + |dy|, a planet replacing a
// fleet only when strictly nearer; kind (may be null) gets 2 fleet, 1 planet, 0 none.
int FindNearestUnit(int x, int y, int owner, int limit, int exclFleet, int exclPlanet, int* kind);
// The same over planets only (kind 1) or fleets only (kind 2), by |dx| + |dy|.
int FindNearestPlanet(int x, int y, int owner, int limit, int excluded, int* kind);
int FindNearestFleet(int x, int y, int owner, int limit, int excluded, int* kind);
// Nearest planet to a fleet by |dx| + |dy| strictly under the limit; 0 for a neutral fleet, or when skipMarked
// and the planet found has its search-exclusion bit.
int SearchFlottahozKozeliBolygo(int f, float limit, bool ownOnly, bool skipMarked);
// Nearest qualifying fleet to a planet (see the rules in the source); the preferred fleet wins when it qualifies
// within the limit; 0 when none.
int SearchBolygohozKozeliFlotta(int p, float limit, bool sameOwner, bool freeToGo, bool tankRoom, bool notInBattle,
                                int preferred);
// Finished buildings of a type on a planet, only working ones when asked.
int SearchBuilding(int planet, int type, bool activeOnly);

// Keeps every place read from a file (planets 0 to HanyBolygo, fleets 0 to OsszHanyFlotta with their target points,
// way points 0 to OsszHanyWaypoint) within +-MAP_PLACE_LIMIT, a place that is no number going to 0: the map's
// projection and arithmetic take any place the game itself makes, not a fleet at x = 2147483647.
constexpr float MAP_PLACE_LIMIT = 100000.0f;
void KeepPositionsOnTheMap();

// Inside the world operations: the fleet record when f is a record of the table (in use or free), else null.
FlottaTipus* FlottaRekord(int f);
