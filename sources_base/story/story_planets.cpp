// Story planets and buildings; see the header.
#include "sources_base/story/story_planets.h"
#include "sources_base/world/multipl_turns.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_texts.h"

#include <algorithm>
#include <cmath>

namespace {

// Resolves a story id or a negated planet index to a planet, then changes its visibility, info
// marks, flags or position, and picks finished buildings as targets. The operations on one planet
// go through one of two lookups, which also leave their outcome in StoryError; the building
// searches take plain planet indices and empire numbers and leave StoryError alone. Random picks
// made here draw from stream 5, except in st_eSearch2spy, whose caller names the stream, so an
// added or dropped draw shifts the later results of that stream.
constexpr double FOK_BOLYGO = 3.141592 / 180.0;

// A planet by story id or by index -id; 0 finds nothing. StoryError tells whether it was found.
int bolygo(int id) {
    int p = 0;
    // The sign decides how the id is read: 8010 is looked up as a story id, -37 means planet 37 if
    // it exists, and 0 leaves p at 0.
    if (id > 0) p = st_bSearch(id, 0);
    else if (id < 0 && LetezoBolygo(-id)) p = -id;
    StoryError = p ? 0 : 1;
    return p;
}

// A planet by story id only (0 and below choose at random).
int bolygo_id(int id) {
    // The id goes to the search unfiltered, so unlike in bolygo a negative value is not a planet
    // index here.
    const int p = st_bSearch(id, 0);
    StoryError = p ? 0 : 1;
    return LetezoBolygo(p) ? p : 0;
}

int slotok(int p) { return BuildingSlots(p); }
// The type range is tested along with the build time, so a caller may index EpuletekLeiro by the
// type once this returns true.
bool kesz(const EpuletTipus& e) { return e.eTipus >= 1 && e.eTipus <= 55 && e.eEpIdo == 0; }

} // namespace

bool st_bShow(int id, int owningStory) {
    const int p = bolygo(id);
    if (!p) return false;
    // Lifts a hidden planet from -1 to 0 for all 18 empires; -p makes the lookup read it as a
    // planet index.
    st_bUnhide(-p);
    const int t = Bolygok[p].pTulaj;
    // Revealed to the player, in a network game to every player alike: the exploration and contact tables are
    // shared, so what one peer writes for its own player every peer writes for that player.
    for (int e = 1; e <= 18; ++e) {
        if (!IsPlayersEmpire(e)) continue;
        // An unowned planet, or one the empire holds itself, gives no contact. FelfedezBirodalom
        // runs for the local player alone and before the flag is set.
        if (t >= 1 && t <= 18 && t != e && !BirodalomIsmeri[e][t]) {
            if (e == EN) FelfedezBirodalom(t, true);
            BirodalomIsmeri[e][t] = 1;
        }
        // Only a level of 0 or below is raised, so a planet explored to level 3 keeps it.
        if (Bolygok[p].pFelderites[e] <= 0) Bolygok[p].pFelderites[e] = 1;
    }
    if (id > 0 && InfoString_GetIndex(-id)) BolygoInfoAdd(p, -id, true);
    // With -1 the story number is the id without its last digit: 8010 gives 801.
    const int tulajdonos = owningStory == -1 ? id / 10 : owningStory;
    // The planet sits above the low 16 bits and the id in them: planet 3 with id 8010 gives
    // 204618. The mask keeps a negative id out of the planet's part.
    if (tulajdonos) st_Ozonviz(2, p * 65536 + (id & 0xFFFF), tulajdonos);
    StoryError = 0;
    return true;
}

void st_bHide(int id) {
    // The former levels are overwritten, so a later st_bUnhide brings the planet back at 0, not at
    // the level it had.
    if (const int p = bolygo(id))
        for (int e = 1; e <= 18; ++e) Bolygok[p].pFelderites[e] = -1;
}

void st_bUnhide(int id) {
    if (const int p = bolygo(id))
        for (int e = 1; e <= 18; ++e)
            if (Bolygok[p].pFelderites[e] < 0) Bolygok[p].pFelderites[e] = 0;
}

void st_bAddInfo(int id, int info, int owningStory) {
    const int p = bolygo(id);
    if (!p) return;
    BolygoInfoAdd(p, info, true);
    // Here -1 stands for the story last checked, not for a number taken from the id as in
    // st_bShow.
    const int tulajdonos = owningStory == -1 ? StoryLastChecked : owningStory;
    if (tulajdonos) st_Ozonviz(6, p * 65536 + (info & 0xFFFF), tulajdonos);
}

void st_bSetRadarMsg(int id, bool on) {
    if (const int p = bolygo_id(id)) Bolygok[p].pKellSzolniFelfedezeskor = on;
}

void st_bSetBarat(int id, bool on) {
    if (const int p = bolygo_id(id)) Bolygok[p].pBarat = on;
}

void st_bSetExtra(int id, bool on) {
    const int p = bolygo(id);
    if (!p) return;
    Bolygok[p].pLazadasTiltva = on;
    Bolygok[p].pMiFoglalasTiltva = on;
    st_Ozonviz(8, p, StoryLastChecked);
}

bool st_bIsExtra(int id) {
    const int p = bolygo(id);
    return p && Bolygok[p].pMiFoglalasTiltva != 0;
}

bool st_bRakhatoNovabomb(int planet) {
    for (int i = 1; i <= std::min<int>(sHanyBolygo, ST_MAX_BOLYGO); ++i)
        if (sBolygok[i].ertek == planet) return false;
    return true;
}

// Tries random points around a random planet of the player until one fits; the planet's
// coordinates are written only then, so a failure leaves it where it was.
bool st_SetBolygoCoord(int planet, int distance) {
    if (!LetezoBolygo(planet)) return false;
    if (distance == 0) distance = 40;
    for (int proba = 1; proba <= 1000; ++proba) {
        const int b = st_bSearch(-EN, 0);
        if (!b) return false;
        if (proba == 1000) return false;
        const float R = st_bRadar(Bolygok[b]);
        // With a radar range of 100 and distance 40 the point lies 128 to 160 from the chosen
        // planet.
        const int r = rndlog(5, int(R + distance * 0.7), int(R + distance * 1.5), __FILE__, __LINE__);
        const int q = rndlog(5, 1, 360, __FILE__, __LINE__);
        const double x = Bolygok[b].px + r * std::cos(q * FOK_BOLYGO), y = Bolygok[b].py + r * std::sin(q * FOK_BOLYGO);
        bool jo = true;
        for (int p = 1; p <= BolygokSzama() && jo; ++p) {
            const double dx = Bolygok[p].px - x, dy = Bolygok[p].py - y;
            // 400 is 20 squared: a point closer than 20 to any planet is refused, the moved
            // planet's present place included.
            if (dx * dx + dy * dy < 400) jo = false;
        }
        // The distance was measured from one planet only, so the radar of the player's other
        // planets and fleets must be tested too.
        if (!jo || st_IsInRR(int(x), int(y), 3)) continue;
        Bolygok[planet].px = float(x);
        Bolygok[planet].py = float(y);
        return true;
    }
    return false;
}

int st_eSearch(int empire, int* planet, int* slot, int mode) {
    int valasztottBolygo = 0, n = 0, d = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != empire || EN < 0 || EN > 18 || Bolygok[p].pFelderites[EN] < 0) continue;
        for (int s = 1; s <= slotok(p); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (!kesz(e)) continue;
            // The first finished building is kept as a fallback, so mode 1 still answers with it
            // when the empire has no power plant.
            if (valasztottBolygo == 0) {
                valasztottBolygo = p;
                if (slot) *slot = s;
                d = e.eDamage;
            }
            const bool vesz = mode == 0 || (mode == 1 && e.eTipus >= 52 && e.eTipus <= 55);
            if (!vesz) continue;
            // A damaged building cannot displace an undamaged choice once a building of the wanted
            // type was counted (n above 0).
            if (e.eDamage != 0 && d == 0 && n != 0) continue;
            // The first undamaged building after damaged ones restarts the count, so damaged ones
            // drop out of the draw.
            if (e.eDamage == 0 && d != 0) n = 0, d = 0;
            // The k-th candidate replaces the choice with chance 1/k, which makes the candidates
            // equally likely; the first is taken without a draw.
            bool ez = n == 0;
            if (ez) n = 1;
            else ez = rndlog(5, 0, n++, __FILE__, __LINE__) == 0;
            if (ez) {
                valasztottBolygo = p;
                if (slot) *slot = s;
                d = e.eDamage;
            }
        }
    }
    // When nothing is found the slot is left unwritten, so the planet must be tested before the
    // slot is used.
    if (planet) *planet = valasztottBolygo;
    return valasztottBolygo;
}

int st_eSearch2spy(int stream, int empire, int planet, int invention, int* planetOut, int* slotOut) {
    if (planetOut) *planetOut = 0;
    if (slotOut) *slotOut = 0;
    int valasztott = 0, n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != empire || (planet != 0 && p != planet)) continue;
        for (int s = 1; s <= slotok(p); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (!kesz(e) || (invention != 0 && EpuletekLeiro[e.eTipus].Talalmany != invention)) continue;
            // The k-th match is drawn from 0 to k-1 and taken on 0, which gives every match an
            // equal chance. Damage and visibility play no part.
            if (rndlog(stream, 0, n++, __FILE__, __LINE__) == 0) {
                valasztott = p;
                if (planetOut) *planetOut = p;
                if (slotOut) *slotOut = s;
            }
        }
    }
    return valasztott;
}

int st_eSearch2(int empire, int planet, int invention, int* planetOut, int* slotOut) {
    return st_eSearch2spy(5, empire, planet, invention, planetOut, slotOut);
}

int st_eSearch3(int planet, int type) {
    int valasztott = 0, n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (planet != 0 && p != planet) continue;
        for (int s = 1; s <= slotok(p); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (!kesz(e) || (type != 0 && e.eTipus != type)) continue;
            // Only the slot is kept, so with planet 0 the answer does not tell which planet it
            // belongs to.
            if (rndlog(5, 0, n++, __FILE__, __LINE__) == 0) valasztott = s;
        }
    }
    return valasztott;
}
