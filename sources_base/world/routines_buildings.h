// Buildings, capture, revolt and planet marks: each planet's building list (placement, damage, removal,
// re-placement), the hand-over of a planet to a new owner, the revolt, the five special marks of a planet and the
// epidemic that spreads between the local player's planets. Legacy thread only.
#pragma once

// Builds a building of type t on planet p at (x, y) with pct percent damage; answers its slot (0 when p or t is
// no planet or building type, or the list cannot grow).
int EpuletNew(int p, int t, bool atOnce, float x, float y, int pct);
// Builds at a place found near (x, y); 0 when no place is found.
int EpuletNewSearchLocation(int p, int t, bool atOnce, int pct, int x, int y);
void EpuletDelete(int p, int s);
// Slots 1 to this are valid records of planet p's list (0 for no planet or no list).
int BuildingSlots(int p);
// Adds damage (never below 0); the battlefield is told unless quiet.
void EpuletDamage(int p, int s, int amount, bool quiet, int source);
// Re-places every building of every owned planet, finished and undamaged.
void EpuleteketJoHelyreTesz();

// Hands planet p to empire e (0 leaves it without owner).
void BolygoElfoglal(int p, int e);
// The revolt of planet p: 4 when none happens; otherwise 1 (to the instigator), 2 (independent: empire 10) or 3
// (to a neighbouring empire).
int BolygoFellazad(int p, int instigator, bool forced);

// The planet's special marks, slots 1 to 5 (0 an empty slot).
bool BolygoInfoIs(int p, int m);
bool BolygoInfoIsAny(int p);
// The first mark within lo to hi, 0 when none.
int BolygoInfoRange(int p, int lo, int hi);
// Adds a mark into the first empty slot (nothing when it is present, unless twice; nothing when all are taken).
void BolygoInfoAdd(int p, int m, bool twice);
// Empties the first slot holding the mark; the last argument has no effect.
void BolygoInfoRemove(int p, int m, bool unused = false);

// The epidemic: infect and cure a planet, and the spread test (true when the planet became infected).
void Virus_CheckAdd(int p);
void Virus_CheckRemove(int p);
bool Virus_CheckTerjedes(int p);
