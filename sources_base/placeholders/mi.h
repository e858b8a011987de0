// Stand-in for the daily turn of the computer empires until its issue lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

void FRISSIT_MI();

// Sets up the computer players of a new game; recorded.
void INIT_MI();

// Keeps a computer empire's designs current; recorded with the empire and the flag.
void FRISSIT_MI_DESIGN(int empire, bool all);
// A computer empire chooses its next research; recorded with the empire.
void FRISSIT_MI_FEJLESZTES(int empire);
// Hands a living empire whose player left to the computer players; recorded with the empire.
void INIT_MI_KIESETT(int empire);

#include <cstdint>
// The centre of each empire's territory (its planets' mean position, truncated), kept by the computer players.
extern int32_t MiBirodalomKozeppontX[19], MiBirodalomKozeppontY[19];
