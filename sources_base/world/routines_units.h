// World operations on units: ships of `Hajok` and tank stacks of `Tankok`, added to, removed from and moved between
// fleets and planets, with the totals of their fleet or planet kept up to date and the planet's battlefield told.
// A stack's owner is a fleet (above 0) or minus a planet (0 or below). Legacy thread only.
#pragma once

class WF;

// Galaxy-map command that deletes the local player's emptied fleet when it is replayed (4 bytes: the fleet).
constexpr int MULTI_URES_FLOTTA_TORLES = 27;

// Adds one ship of the design to the fleet (nothing for a fleet of 0 or below).
void HajoNew(int fleet, int design);
// Adds count ships as count calls of HajoNew would, in one pass over the ship table.
void AddShips(int fleet, int design, int count);
// Removes a ship; tanks over the fleet's capacity leave with it, and an emptied fleet is deleted (a computer
// player's) or its deletion is sent as command 27 (the local player's).
void HajoDelete(int ship);
// Moves a ship to another fleet; tanks over capacity and an emptied fleet stay.
void HajoAtpakol(int ship, int target);
// Adds (s = +1) or takes (s = -1) one ship of the design to or from the fleet's totals.
void HajoFlottahozHozzaszamol(int fleet, int design, int s);

// The battlefield of a planet (the new game binds field i to planet i + 1); null for a planet outside 1 to 200.
WF* battlefield_of(int planet);

// Adds n units; on a planet also places them on its battlefield. False when the owner may not hold the design, or
// when the stack table is full: then nothing is placed anywhere.
bool TankNew(int owner, int design, int n);
// Removes up to n units; on a planet also from its battlefield.
void TankDelete(int owner, int design, int n);
// Moves n units between fleets or planets. Nothing moves when the target may not hold the design or has no room
// in the stack table.
void TankAtpakol(int from, int to, int design, int n);
// A fleet holds any unit; a planet only tanks (designs whose tTipus is above 1).
bool TankIsOk(int owner, int design, int n);
// The table-only forms the ground battle calls when it has placed or removed the units itself.
void TankNewGrWar(int owner, int design, int n);
void TankDeleteGrWar(int owner, int design, int n);
// Adds n (may be negative) units of the design to the owner's totals.
void TankFlottahozHozzaszamol(int owner, int design, int n);
