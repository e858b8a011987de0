// The computer players' lasting state and the foundation of their daily decisions: the set-up at a new game and
// for an empire whose network player left, the figures every daily step shares (centre, main fleet, acquaintance
// clock), the count of an empire's wars, the computer designs kept current per hull, and the choice of the next
// research. Legacy thread; every peer runs the same steps on the same world.
#pragma once

#include "sources_base/saved_records.h"

#include <cstdint>

// Per empire 0 to 18 (entry 0 unused); saved with the world.
extern int32_t MiFoBolygo[19];                          // main planet, 0 none
extern int32_t MiFoFlotta[19];                          // main fleet, 0 none
extern int32_t MiBirodalomKozeppontX[19], MiBirodalomKozeppontY[19]; // mean planet position, truncated
extern int32_t MiUtolsoSzarKolonizalas[19];             // the planet a coloniser last had to flee from
extern int32_t MiMennyiIdeigNemPakolhatFelTankot[19];   // days the main fleet loads no tanks
extern int32_t MiMennyiIdeigTartATankPakoloFazis[19];   // days left of the tank-loading phase
extern int32_t MiMennyiIdeigNemLehetTervUpgrade[19];    // days during which designs are not refitted
extern uint8_t VanUresBolygo[19];                       // bit 0: empty planets are worth colonising
extern int16_t MiTervMutato[19][25];                    // the normal computer design per hull 1 to 24, 0 none
extern int16_t MiTervMutatoSpec[19][25];                // the special computer design per hull 1 to 24, 0 none
extern uint8_t MiFelderitesRacs[19][21][21];            // the scouting grid, cells 1 to 20
extern MiGyarthatoCuccTipus MiGyarthatoCuccok[19][11];  // production categories 1 to 10

// A new game: every empire's computer state, every relation record reset to peace, the first relations, the
// planetless empires dead, the production categories cleared.
void INIT_MI();
// The computer takes over empire e (alive, not human): its state reset, no design refit for 720 days.
void INIT_MI_KIESETT(int e);
// The figures of every living empire that the daily steps share: centre, main fleet with its name, and the
// acquaintance clock.
void FRISSIT_MI_SZAMOLAS();
// Empires 1 to ProgramPlayers2 at war with e.
int MI_HannyalHarcol(int e);
// Keeps a computer empire's normal and special design per hull current with its inventions, creating them when
// the hull becomes available, and refits its other designs (unless the refit block runs). force designs colony
// and terraformer hulls even when no empty planet is worth colonising.
void FRISSIT_MI_DESIGN(int e, bool force);
// A computer empire that researches nothing chooses the researchable invention of the lowest non-zero priority
// for its race (races above 8 use race 1's).
void FRISSIT_MI_FEJLESZTES(int e);
