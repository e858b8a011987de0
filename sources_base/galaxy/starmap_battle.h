// Battles of the strategic tick: what an attack that reaches its target starts (a space battle shown or resolved
// at once, a ground battle shown or resolved at once), and the unseen resolution of a space battle with its losses,
// report, story record and the push of the loser. Legacy thread only; the resolution draws on stream 7 in a fixed
// order, so every peer computes the same battle.
#pragma once

#include "sources_base/space_battle/spwc.h"

#include <cstdint>

// The last unseen space battle: its two fleets as told to the story (0 the attacker, 1 the defender), the winning
// empire, and in entries 1 and 2 the strength each side lost (read by the network game modes; not saved).
extern spwsflotta StoryFlottak[2];
extern int32_t SpWarKiNyert;
extern int32_t CTF_value[3];

// What one side of the last unseen space battle brought into it and lost, unit by unit as the battle listed them:
// its fleet's ships and fighter craft and, on the side of the planet's owner, the planet's space bases and guns;
// strength is the units' attack summed. The local player's news reads it; no rule does (not saved).
struct sp_battle_side_t {
    int owner = 0;
    int ships_in = 0, ships_lost = 0, bases_in = 0, bases_lost = 0, fighters_in = 0, fighters_lost = 0;
    int guns_in = 0, guns_lost = 0;
    int64_t strength_in = 0, strength_lost = 0;
};
extern sp_battle_side_t SpBattleSides[3]; // 1 the attacker's side, 2 the defender's

// The attack of fleet f reaching planet p: a ground battle at once when the planet has no defending fleet within
// 15, no space base and no gun or shield, else a space battle over the planet.
void Starmap_BolygoTamadas(int f, int p);
// An attacker fleet against a defender fleet (0 none) and/or a planet (0 none): the start list, the diplomatic
// consequence, then the battle shown on the battle screen or resolved at once.
void SpaceWarIndit(int attacker, int defender, int planet);
// The ground units of the fleet attack the planet, shown on the colony screen or resolved at once.
void GroundWarIndit(int fleet, int planet);

// Resolves a space battle unseen and answers the winning empire (0 when nothing is done: a negative fleet, or an
// attacker that is no fleet in use). The planet's space bases and guns fight for its owner: on the defender's side,
// or on the attacker's when the attacker owns it; a planet of a third empire stays out.
int SimulateSpBattle(int attacker, int defender, int planet);
// The side (1 the attacker's, 2 the defender's) on which the planet's bases and guns fight in a battle of these
// fleets over it: its owner's, the defender's when no defender fleet takes part; 0 for a third empire's or no planet.
int SpBattlePlanetSide(int attacker, int defender, int planet);
// Moves the fleet 6 units toward its empire's centre; answers the new y (0 for no fleet in use).
float FlottaArrebPakol(int fleet);
