// The planet economy pass of every colony: which buildings run for want of workers and energy and what they
// yield, the planets' problems, morale and revolt, population, GDP and tax, construction, satellites, espionage
// knowledge and abandoned colonies, with the per-empire totals other modules read; the fire brigades' repair and
// the damage from space. The autobuild step lives in colony_autobuild. Legacy thread only; the rules draw on
// stream 3 (revolts on stream 8) in a fixed order, so every peer computes the same world.
#pragma once

#include <cstdint>

struct EpuletTipus;

// --- Tables of the rules -----------------------------------------------------------------------------------------

// Problem rows 0 (the morale curve) to 19: a (the value at the reference ratio), exp (the steepness), max (the
// ceiling), ref (the reference ratio in percent), step (the speed of the stored value), weight (in morale). Row 4's
// step and weight are rewritten by every daily pass, for an infected or a healthy planet.
enum { PROBLEMA_A, PROBLEMA_EXP, PROBLEMA_MAX, PROBLEMA_REF, PROBLEMA_LEPES, PROBLEMA_SULY };
extern int32_t ProblemakLeiro[20][6];
// Per race 0 to 14 the fear of the self-destruct building.
extern const int32_t FajFelelemOnmegsemmisitotolSzint[15];
// Morale loss by the kind 0 to 5 of a kidnapped family member.
extern const int32_t CsaladtagMoralCsokkenesLeiro[6];

// --- Totals kept by the pass (world data: cleared at a new game, saved with it) -----------------------------------

extern int32_t HanyKemLehet[9];                    // spies an empire 1 to 8 may keep: 1 + active spy centres, at most 12
extern int32_t HanyKemLehetOsszesen[9];            // 1 + the empire's spy centres
extern int32_t HanyKemKozpontBolygonkent[9][201];  // spy centres per empire and planet, added up over every pass
extern int32_t HanyTradePortVan[9];                // trade ports of an empire 1 to 8
extern int32_t BolygoMennyiFoldiEro[201];          // ground strength of the planet's defence buildings
extern int32_t BolygoMennyiErodEro[201];           // strength of its active fortresses
extern int32_t BolygoMennyiIonGunEro[201];         // strength of its active planetary guns
extern int32_t BolygoMennyiTuzoltosag[201];        // fire-brigade capacity: 8 per active fire brigade, plus 1
extern int32_t BolygoMennyiIdejeLazad[201];        // the rebellion counter
extern int32_t BolygoNeededMoral[201];             // the morale the planet's problem targets would give
extern int32_t GlobalisMoralCSokkentoBarkacs, GlobalisMoralCSokkentoBarkacsSebesseg; // story reducer of all planets
extern int32_t FullGDP[19], FullTax[19];           // the last month's GDP and tax of each empire
extern int32_t TaxIncomeThisYear[19], TaxIncomeLastYear[19];
extern int32_t TradeIncomeThisYear[19], TradeIncomeLastYear[19]; // filled by the strategic tick

// --- The pass ----------------------------------------------------------------------------------------------------

// The economy of the colonies. daily: a new game day's pass, which moves problems, morale, population, money and
// construction on by one step and makes the pass's draws; otherwise only building states, energy, outputs and
// totals are recomputed. planet 0 walks every planet and rebuilds the per-empire totals; a planet number walks that
// planet only and leaves every per-empire total as it was.
void FRISSIT_Planet(bool daily, int planet);

// Every game step: the fire brigades of each owned planet repair its buildings, and a repaired planet or one with a
// ground battle is recounted.
void FRISSIT_Epuletek();
// The price of repairing the building in slot s of planet p at once (0 for no building).
int EpuletJavitasAr(int p, int s);
// A hit from space on a building standing under a planet gun: adds the damage and deletes the building when it
// reaches its hit points. The battlefield is not told.
void EpuletDamageSnow(EpuletTipus* e, int amount, int s);

// --- What the pass's steps share (scratch state of one call) ------------------------------------------------------

// One planet's buildings after the building operation step, per type 0 to 55: output, running buildings, idle ones
// (not running, finished or not) and those under construction.
struct PlanetTally {
    int32_t output[56];
    int32_t active[56];
    int32_t idle[56];
    int32_t building[56];
};

// One empire's autobuild proposal of a daily pass.
struct AutoBuildCandidate {
    int32_t type;
    int32_t score;
    int32_t planet;
};

// What the steps of one call of the pass share. A building finished during the pass starts a nested one-planet
// call, which has its own.
struct EconomyPass {
    bool daily, all, monthly;
    PlanetTally tally;               // of the planet being walked
    int32_t targets[20];             // its problem targets 1 to 19
    int32_t previousLabTotal[19][4]; // the totals before this pass's reset
    int32_t previousSpyTotal[9];
    int32_t previousTradePorts[9];
    AutoBuildCandidate candidates[19];
};

// The building operation step for planet p: building states, workers and energy, the planet's energy and worker
// figures and its building count, and the tallies.
void Colony_BuildingOperation(int p, PlanetTally& tally);
// The 19 problem targets of planet p from the pass's tallies, with the infection countdown of an infected planet
// (draws of stream 3: the infection, then problems 11 and 12).
void Colony_ProblemTargets(int p, EconomyPass& pass);
// The month's population change of planet p, on its morale after the problem step (draws of stream 3).
void Colony_Population(int p, const PlanetTally& tally);
