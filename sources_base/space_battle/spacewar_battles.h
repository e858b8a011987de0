// The running space battles: the start list of a new battle, the choice of a slot for it (or the running battle it
// joins) with its war matrix, the addressed slot, the battle commands of the replayed turn and the game step of every
// slot. Rules: the screen (spacewar) shows the addressed slot. Legacy thread only.
#pragma once

#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter_records.h"

#include <cstdint>

// The start list of the next space battle, entries 1 to SpWarHanyFlotta (entry 0 unused); the battle command
// carries it whole (30 bytes).
struct SpFlottaTipus {
    int16_t flotta;   // fleet index, -1 an entry to skip
    int16_t oldal;    // side tag: 1 attacker, 2 defender
    int16_t harmadik; // not read by the battle set-up
};
INTER_PIN_RECORD(SpFlottaTipus, 6);
constexpr int SP_FLOTTAK_MAX = 4;
extern SpFlottaTipus spFlottak[SP_FLOTTAK_MAX + 1];
static_assert(sizeof spFlottak == 30, "the start list travels whole");
extern int32_t SpWarHanyFlotta;
// The planet fought over (0 open space) and, in bit 0, that a ground battle follows the space battle.
extern int32_t spKozeliBolygo;
extern uint8_t spFoldiharcElottiUrharc;

// The addressed slot: every operation on the shown battle goes through the pair.
extern int32_t AktSpaceWar;
extern SpwC* AktSpaceWarp;
// Force an asteroid field in new battles (console "asteroids").
extern bool asteroidak;

// Puts the fleets of the start list into the lowest running slot that holds one of them, else into the lowest free
// slot (reset first), and rebuilds its war matrix; answers the slot, -1 with all ten busy. The slot is addressed.
int SpaceWar_NewBattle();
void SpaceWar_Init();

// Applies the battle commands of the replayed turn (types 110 to 119, then 1100 to 1110) and ends a network battle
// once every human player has left it. Records that do not fit the running slot they name are dropped.
void MULTIGET_SpaceWar();

// Addresses slot n (AktSpaceWar, AktSpaceWarp).
void SpaceWar_Aktival(int n);
// Addresses every slot in index order for the step, then the slot addressed before.
void SpaceWar_MindenSlot(void (SpwC::*lepes)());

// The game step of every slot in index order, only while the battle screen is shown or in a network game; the
// addressed slot is the same afterwards.
void FRISSIT_SpaceWar();
