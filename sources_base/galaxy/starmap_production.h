// Production of the planets: every strategic tick the head slot of each planet's two production lines (0 space
// units, 1 ground units) advances, is paid for out of the owner's production budget, delivers its units when done
// and the queue moves on. Legacy thread only.
#pragma once

#include "sources_base/world/inter_records.h"

// The production block of a new colony: empty queues tagged 1, 2, 3, 4 in both rows.
extern const BolygoGyartasTipus pGyartas0;

// The last fleet near each planet.
extern int32_t BolygoUtolsoKozeliFlotta[201];

// The most space bases a planet holds (pSpBase entries 1 to 10).
constexpr int MAX_URBAZIS = 10;

// The production stage of the strategic tick: resets every empire's production-area limit, then advances the
// lines of planets 1 to HanyBolygo in order. A line waits while its owner cannot pay the tick's cost, a ground
// battle runs on the planet, or its head is a space base and the planet holds MAX_URBAZIS already.
void Starmap_ProductionStage();

// Moves the slots after slot `from` of row s one place up the queue (design, quantity, repeat and fleet flags); the
// tags are exchanged as the shift goes, so slot from's tag ends in slot 3, whose design becomes 0.
void GyartasLeptet(BolygoGyartasTipus& g, int s, int from);

// Delivers count units of the owner's design at the planet: space bases to the planet's list, units into fleet
// (a new fleet at the planet when fleet is 0 or target is set; with a target the new fleet sets off there) or onto
// the planet. A type of -1 delivers nothing; fighters come five for one unless exactCount; hull80 is not used. A
// space base beyond MAX_URBAZIS is refused.
void Legyart(int owner, int planet, int fleet, int design, int count, int target, bool intoFleet, int type,
             bool fighter, bool spaceBase, bool hull80, bool exactCount);
