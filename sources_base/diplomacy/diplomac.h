// The daily relation model between empires: every empire's power, the death of empires without planets,
// the ageing and derivation of the components of each directed relation, the relation value with the treaty
// offsets and caps, what pact partners learn of each other's inventions, and each empire's danger state.
// Legacy thread; every peer runs it identically on the same world.
#pragma once

#include <cstdint>

// The day the computer diplomacy last called on an empire, by caller and callee 0 to 8; saved with the world.
extern int32_t DiplomaciaMikorHivtaUtoljara[9][9];

// The treaty-state offsets of the relation value, by vSzovetsegiAllapot 0 to 5.
extern const int ViszonySzovetsegiEltolas[6];

// One day of relations for the empire slots 1 to ProgramPlayers2: power, deaths, both passes over every ordered
// pair of living empires, and the danger states.
void FRISSIT_Viszony();
