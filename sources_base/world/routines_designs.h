// World operations on designs: the design slots of each empire's table in `Tervek`, cleared, copied and compared,
// their figures recomputed from hull and equipment, filled automatically, deleted with every unit built from them;
// the hull table; and the empires' radar ranges. A design index of 0 or below stands for the design being edited
// (`DesignTervTervezett`) unless an operation says otherwise. Legacy thread only.
#pragma once

#include "sources_base/world/inter_records.h"

#include <cstdint>

// One hull of `Alapok`: its kind, the role flags every design on it inherits (bit 0), its base invention and its
// slot layout.
struct AlapTipus {
    int16_t aTipus;                // 1 ship, 2 tank, 0 none
    uint8_t aKolonizalo, aTerraformalo, aVadasz, aUrbazis, aUrbazisMozgathato, aSatellite;
    int32_t aSzam;                 // the hull number, equal to its index
    int32_t aTalalmany;            // base invention; its name names the hull
    int32_t aHanyPod;              // slot count
    uint8_t aPodTipus[16];         // slot type of slots 1 to 15
};

// The hulls 0 to 24 (1 to 18 ships, 19 to 23 tanks, 24 an empty record). The built-in rows carry kind, base
// invention and the colony, terraformer and fighter roles; the slot layouts come with the design screen's data.
extern AlapTipus Alapok[25];
// Puts the built-in rows back (part of the world reset).
void Alapok_Reset();

// Radar range by radar level 0 to 5.
extern const float RadarHatotav[6];
// The square of each empire's range factor RadarHatotavSzorzo (inter.h); entry 0 copies the local player's.
extern float RadarHatotavSzorzoNegyzet[19];

// The record of design d of empire e (d of 0 or below: the edited design); null when e or d is outside the table.
TervTipus* TervRekord(int e, int d);

// Allocates the lowest free slot (or a new one), clears it, names it "" and sets its race of origin (the empire's
// race when race is 0 or below). tTipus is left as it was.
int TervNew(int e, int race);
// Sizes every empire's table (and, for the local player, the transfer view's arrays and the design screen's sort
// table) to its count + 10 when the allocation is 0, too small or more than 10 too large.
void TervekReallocate();
// Clears flags, successor, exchange fields, slots and the story id; keeps name, hull and race of origin.
void TervClear(int e, int d);
// Deletes every unit built from design d or a design derived from it (only the given fleet's when fleet is not 0);
// without a fleet also its planet guns and its production orders; with freeSlot the slot becomes free.
void TervDelete(int e, int d, int fleet, bool freeSlot);
// Copies design from over design to.
void TervCopy(int e, int from, int to);
// Copies a record into slot to.
void TervCopy2(int e, const TervTipus* record, int to);
// a <= 0 and b > 0: exchange offer -a into slot b; a > 0 and b <= 0: slot a into offer -b.
void TradeTervCopy(int e, int a, int b);
// Same kind, race of origin, hull, hull invention, slot count and slot contents; names and figures are ignored.
bool TervEqual2(int e, const TervTipus* a, const TervTipus* b);
bool TervEqual1(int e, int d, const TervTipus* record);
// Both above 0: the two slots; one of them 0 or below: the other slot against the edited design; else false.
bool TervEqual(int e, int a, int b);
// Empties the slots whose count is 0.
void TervClearEmpty(int e, int d);
// Recomputes the figures of design d (exchange offer d when fromExchange); the price only when withPrice.
void TervUjraSzamol(int e, int d, bool fromExchange, bool withPrice);
// Fills every slot with the best weighted developed invention that fits (variant 0 or 1).
void TervAutoDesign(int e, int d, int variant);
// Creates an automatic design for the hull whose base invention is inv; nothing when no hull has it.
void TervezAutomatikus(int e, int inv);
// Recomputes every empire's radar level, range and range factor; answers the local player's level.
int GetENRadarKifejlesztve();
