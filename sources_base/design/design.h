// What an empire's designs are worth and how their units change hands: the counting and valuing of a design
// family's units, the sale divisor and prices, the refits between versions; the design commands of the replayed
// turn (create or change, sell or scrap, refit); and the two rules that name new designs. Legacy thread; every peer
// applies the same commands to the same world.
//
// A design family: the units of design D and of every design whose tUpgradeMire is D. A place: 0 everywhere (ships,
// tank stacks and planet bases), a fleet (1 or more: its ships and tank stacks), minus a planet (its tank stacks).
#pragma once

struct TervTipus;

enum : int {
    MULTI_DESIGN_TERV = 51,       // mode, design, the 132-byte design record, keep flag (1 byte)
    MULTI_DESIGN_ELADAS = 52,     // design, mode (2 sells), place
    MULTI_DESIGN_ATALAKITAS = 53, // design, place: refit to its successor
};

// Units of the design family of empire e in the place: 1 per ship and planet base, the count of each tank stack.
int HanyHajoVanATervbol(int e, int place, int design);
// Their value: each unit at the price of its own design.
int TervHajoinakAra(int e, int place, int design);
// The sale divisor: 2, 10 for a fighter, 0.5 for the local player's hull-5 design while the story buys them back;
// -1 for a story design that cannot be sold.
float GetTervEladasOszto(int e, int design);
// The sale price of one unit, and of the family's units in the place (0 when the design cannot be sold).
int CsokkentettTervAr(int e, int design);
int TervHajoinakCsokkentettAra(int e, int place, int design);
// What refitting n units worth value to a design of the price costs: 2 x (n x price - value), never below 0.
int TervAtalakitasAra(int n, int price, int value);
// Units of older versions in the place become the design; the fleet totals are recomputed.
void TervAzOsszesHajotAtalalitja(int e, int place, int design);
// Units of the design in the place become its successor (nothing without one); planet bases stay.
void TervAzOsszesHajorolAtalalitja(int e, int place, int design);

// Applies every design record (types 51 to 59) of the replayed turn in turn order, then keeps the galaxy map's
// selected fleet one the local player may see. A record from no empire, with a field of another size or naming a
// design, place or record field outside the tables is dropped with one log line.
void MULTIGET_Design();

// A name for a new design of empire e derived from base into out (22 bytes): base unchanged when neither it nor a
// design of its stem carries a number, else the stem (at most 12 characters) and one above the highest number in
// use.
void DesignElnevez(int e, const char* base, char* out);
// A name from the keyed texts (group 59) for a new design of the owner on the hull into out (21 bytes), variant 0
// or 1; the hull invention's name when there is none.
void DesignPoenosanElnevez(int owner, int hull, char* out, int variant);
