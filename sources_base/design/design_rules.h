// What an item costs to build and how long it takes for an empire, how productive a planet is, and the
// equipment-slot rules: the slot types with the items each accepts, the slot layouts of the hulls per race and the
// questions the design screen, the automatic designer and the design recomputation ask of them. Pure functions of
// the world tables; legacy thread only.
#pragma once

#include <cstdint>

struct TervTipus;

// --- Production price, time and planet capacity -----------------------------------------------------------------

// Production capacity factor per race 0 to 14.
extern const float FajSpeckoGyartasKapacitasSzorzo[15];

// Price of one unit of item (invention) a for empire e: races 4 and 7 pay three quarters for colony ships (13),
// race 5 about 70 percent for everything but colony and terraformer ships and buildings (81 to 144). 0 for an item
// outside 0 to 192.
int GetGyartasAr(int e, int a);
// The same by race: the race rules of race r.
int GetGyartasArFaj(int r, int a);
// Production time of one unit: race 4 builds colony ships in half the time. 0 for an item outside 0 to 192.
int GetGyartasIdo(int e, int a);
// Production capacity of planet p in percent: its production value times its owner's race factor (the local
// player's race for an unowned planet), plus the story marks' bonus in single player. 0 outside 1 to 200.
int GetBolygoGazdagsag(int p);

// --- Equipment slots ------------------------------------------------------------------------------------------------

// A slot type: its id, its display name (filled at every new game) and the items it accepts, 0-terminated.
struct PodTipus {
    int32_t azonosito;
    char nev[16];
    int32_t talalmanyok[16];
};
constexpr int POD_TIPUSOK = 55;
extern PodTipus PodTipusok[POD_TIPUSOK];

// One slot of a hull in a layout: its slot type id (0: the slot does not exist) and its maximum count.
struct PodHelyTipus {
    int32_t tipus;
    int32_t maxDarab;
};
// The slot layouts [layout - 1][hull 0 to 26][slot - 1]; layouts 1 to 8 are filled.
extern PodHelyTipus PodFajok[14][27][12];
// The layout each race 0 to 18 uses (0: none).
extern const int32_t HanyasFajPodTablazatatHasznalja[19];

// Index 0 to 54 of the slot type with this id, -1 when there is none.
int KeresPod(int id);
// The number of existing slots (type id above 0) of the hull in the race's layout; 0 for a race without a layout or
// a hull outside 0 to 26.
int GetMaxPodok(int race, int hull);
// The maximum count of slot 1 to 12 of the hull in the race's layout; 0 where there is no such slot.
int GetMaxRarakhato(int race, int hull, int slot);
// The name of the slot type of the design's slot (looked up with its race of origin and its hull); "" where the
// slot does not exist. The text is the table's own, valid until the next new game.
const char* GetPodName(const TervTipus& terv, int slot);
// Whether empire e may put item a into slot s of hull h in race r's layout, a having reached at least research state
// level for e (the developer switch DesignBarmiRarakhato lets the tank turrets 161 to 169 in anywhere).
bool TalalmanyRarakhato(int h, int a, int s, int level, int e, int r);
// Fills the slot type names from the text tables (section 19: group 1 item id up to id 50, group 2 item id - 50
// above), at most 14 characters each. Called by the design module's new-game reset.
void PodTipusNevekBetolt();
