// The creation of a new galaxy; see the header.
#include "sources_base/galaxy/starmap_generate.h"

#include "sources_base/colony/colony_terrain.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/sound/sound.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"

#include <SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Builds a galaxy in place in the Bolygok table and turns planets in it into colonies.
// Generate_Stars drives the work, and its order matters: the template copy comes first because it
// overwrites whole records, and the names and homes are measured from the final coordinates and
// numbering. Every draw goes through one wrapper, so adding, dropping or moving a draw changes
// everything generated after it. Generate_StarData fills the two home tables as inverses of each
// other, then uses Generate_Planet to populate the homes, the same routine AddPlanet uses for a
// further colony.
int32_t BirodalomBolygo[9];
int32_t BolygoBirodalom[201];
// StarData_Init draws an index from 1 to 5, so the 0 in front is never picked there.
const int32_t TermelesSzazalekModosito[6] = {0, 50, 75, 100, 150, 200};

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    // Both tables are cleared together: each is the inverse of the other, and a leftover in one
    // would name a home the other denies.
    std::fill(std::begin(BirodalomBolygo), std::end(BirodalomBolygo), 0);
    std::fill(std::begin(BolygoBirodalom), std::end(BolygoBirodalom), 0);
}));
} // namespace

namespace {

constexpr int MAX_CSOPORT = 15;       // star groups
constexpr int MAX_TAG = 20;           // stars per group
// Two stars placed by Generate_StarCoords are at most 600 apart, a squared distance of 360000, and
// a sum over 20 members stays within 7200000, so both lie below this start. The weighted distances
// of the home search can pass it (360000 * 35 = 12600000) and then count as this value.
constexpr int NAGY_TAVOLSAG = 10000000; // the start of every search for a smallest distance

// The starting buildings of a home planet after the first one (type 1), in order.
constexpr int HazaiEpuletek[] = {2, 2, 4, 6, 19, 52, 52, 14, 10};

int rnd_starmap_generate(int low, int high) {
    // The file and line handed over are those of this wrapper, so every draw made here reports the
    // same place whichever function asked.
    return rndlog(1, low, high, __FILE__, __LINE__);
}

// Planets and stars beyond the planet table are never touched.
int bolygok_starmap_generate(int n) {
    // The bound matches the local arrays of 201 entries below, whose entry 0 is unused. A negative
    // count becomes 0 and the loops from 1 do not run.
    return std::clamp(n, 0, 200);
}

// The squared distance of two planets, computed in float and truncated, as every search here compares it.
int negyzet_tav(int a, int b) {
    const float dx = Bolygok[a].px - Bolygok[b].px, dy = Bolygok[a].py - Bolygok[b].py;
    return int(dx * dx + dy * dy);
}

} // namespace

// --- Coordinates ---------------------------------------------------------------------------------------------

bool StarDist(float x, float y, int n) {
    // With n = 0 nothing is compared and the answer is true, which is how the first star is
    // accepted. A distance of exactly 20 is accepted too.
    for (int i = 1; i <= bolygok_starmap_generate(n); ++i) {
        const float dx = Bolygok[i].px - x, dy = Bolygok[i].py - y;
        if (std::sqrt(dx * dx + dy * dy) < CSILLAG_TAVOLSAG) return false;
    }
    return true;
}

void Generate_StarCoords() {
    const int n = bolygok_starmap_generate(HanyBolygo2);
    // The radius grows with the number of stars, which keeps room for the minimum distance. 40
    // stars give r = 160 and w = 160 * 260 / 300 = 138; the square of half-width w then loses its
    // corners to the circle of radius r.
    const int r = n <= 30 ? 100 : n <= 50 ? 160 : n <= 70 ? 230 : 300;
    const int w = r * 260 / 300;
    for (int i = 1; i <= n; ++i) {
        for (;;) {
            // The two draws stand in separate statements because the evaluation order of function
            // arguments is not fixed in C++, and x must come from the stream before y. A rejected
            // try has used up its two draws as well.
            const int x = rnd_starmap_generate(-w, w);
            const int y = rnd_starmap_generate(-w, w);
            Bolygok[i].px = float(x);
            Bolygok[i].py = float(y);
            // Only stars 1 to i - 1 are compared, since the records after i do not hold their new
            // coordinates yet.
            if (std::sqrt(double(x * x + y * y)) <= double(r) && StarDist(float(x), float(y), i - 1)) break;
        }
    }

    // Renumber along the nearest-neighbour chain from star 1.
    if (n < 1) return;
    // The coordinates are gathered here before any are written back; renumbering straight inside
    // Bolygok would overwrite stars still to be moved.
    float x[201], y[201];
    bool lancban[201] = {};
    int lanc[201];
    lanc[1] = 1;
    lancban[1] = true;
    // Here lanc[k] is the old number of the star that becomes star k. Each step takes the unused
    // star closest to the last one added, and on equal distances the lower old number wins because
    // the comparison is strict.
    for (int k = 2; k <= n; ++k) {
        int legjobb = NAGY_TAVOLSAG, kovetkezo = 0;
        for (int j = 1; j <= n; ++j) {
            if (lancban[j]) continue;
            const int d = negyzet_tav(lanc[k - 1], j);
            if (d < legjobb) {
                legjobb = d;
                kovetkezo = j;
            }
        }
        // Only stars farther apart than any galaxy allows would leave no candidate: take the first one left.
        for (int j = 1; kovetkezo == 0 && j <= n; ++j)
            if (!lancban[j]) kovetkezo = j;
        lanc[k] = kovetkezo;
        lancban[kovetkezo] = true;
    }
    for (int k = 1; k <= n; ++k) {
        x[k] = Bolygok[lanc[k]].px;
        y[k] = Bolygok[lanc[k]].py;
    }
    // Only the coordinates change places, not the rest of the record, so the renumbering has to
    // happen before names and planet data are filled in.
    for (int k = 1; k <= n; ++k) {
        Bolygok[k].px = std::trunc(x[k]);
        Bolygok[k].py = std::trunc(y[k]);
    }
}

// --- Names ---------------------------------------------------------------------------------------------------

void Generate_StarNames() {
    const int n = bolygok_starmap_generate(HanyBolygo2);
    CString nevek[MAX_CSOPORT + 1];
    for (int h = 1; h <= MAX_CSOPORT; ++h) nevek[h] = _s(29, h);

    // 30 stars make 4 groups, 100 make 11 and 200 make 15. The count drops at a boundary: 50 stars
    // make 7 groups, 51 make 5.
    int g = n <= 50 ? n / 7 : n <= 100 ? n / 9 : n <= 150 ? n / 11 : n / 13;
    g = std::min(g, MAX_CSOPORT);
    // Fewer than 7 stars would make no group and leave every star named "ERROR!!!": they form one group.
    if (g == 0 && n > 0) g = 1;

    int tagok[MAX_CSOPORT + 1][MAX_TAG + 1] = {};
    int hany[MAX_CSOPORT + 1] = {};
    bool besorolt[201] = {};
    // Neither room nor double membership is checked here, so callers must pass an unassigned star
    // and a group with fewer than MAX_TAG members. The first star put into a group is its seed and
    // stays at index 1.
    auto besorol = [&](int h, int t) {
        tagok[h][++hany[h]] = t;
        besorolt[t] = true;
    };

    // Seeds: the first at random, each further one the star farthest from the seeds so far.
    if (g >= 1) besorol(1, rnd_starmap_generate(1, n));
    for (int h = 2; h <= g; ++h) {
        int legjobb = 0, mag = 0;
        for (int t = 1; t <= n; ++t) {
            if (besorolt[t]) continue;
            int legkozelebb = NAGY_TAVOLSAG;
            // The smallest distance to a seed decides, not the sum: a star with squared distances
            // 400 and 9000 scores 400 and loses to one with 2500 and 2600.
            for (int o = 1; o < h; ++o) legkozelebb = std::min(legkozelebb, negyzet_tav(t, tagok[o][1]));
            if (legkozelebb > legjobb) {
                legjobb = legkozelebb;
                mag = t;
            }
        }
        // Stars on top of the seeds (a campaign map may stack them) score nothing: take the first one left.
        for (int t = 1; mag == 0 && t <= n; ++t)
            if (!besorolt[t]) mag = t;
        besorol(h, mag);
    }

    // The other stars one at a time: the pair of star and group with the best score joins.
    int osszeg[MAX_CSOPORT + 1][201];
    // The sums are rebuilt in every round because each joining star changes its group's sum and
    // size.
    for (int maradt = n - g; maradt > 0; --maradt) {
        for (int t = 1; t <= n; ++t) {
            if (besorolt[t]) continue;
            for (int h = 1; h <= g; ++h) {
                osszeg[h][t] = 0;
                for (int k = 1; k <= hany[h]; ++k) osszeg[h][t] += negyzet_tav(t, tagok[h][k]);
            }
        }
        int legjobb = 0, csillag = 0, csoport = 0;
        for (int t = 1; t <= n; ++t) {
            if (besorolt[t]) continue;
            for (int h = 1; h <= g; ++h) {
                if (hany[h] >= MAX_TAG) continue;
                // The smallest distance sum among the other groups. With a single group there is
                // no other, and the large start value stands in for it.
                int m = NAGY_TAVOLSAG;
                for (int o = 1; o <= g; ++o)
                    if (o != h) m = std::min(m, osszeg[o][t]);
                // The score is high when the star is near this group and far from the next best,
                // and falls as the group grows: m = 5000 and an own sum of 99 give 5000 for one
                // member, 2500 for two. The + 1 prevents a division by zero for stacked stars, and
                // the product stays within 1000000000, so it fits an int.
                const int pont = ((m / (osszeg[h][t] + 1)) * 100) / hany[h];
                if (pont > legjobb) {
                    legjobb = pont;
                    csillag = t;
                    csoport = h;
                }
            }
        }
        // No pair scored: the first star left joins the group with room whose members are nearest to it.
        if (csillag == 0) {
            for (int t = 1; csillag == 0 && t <= n; ++t)
                if (!besorolt[t]) csillag = t;
            // The sums of this star were computed at the top of the same round, so they are
            // current here.
            for (int h = 1; h <= g; ++h)
                if (hany[h] < MAX_TAG && (csoport == 0 || osszeg[h][csillag] < osszeg[csoport][csillag])) csoport = h;
        }
        if (csillag == 0 || csoport == 0) break;
        besorol(csoport, csillag);
    }

    for (int t = 1; t <= n; ++t) SDL_strlcpy(Bolygok[t].pNev, "ERROR!!!", 21);
    for (int h = 1; h <= g; ++h)
        for (int k = 1; k <= hany[h]; ++k) {
            // Written whole first and then cut to the record's room, so that the cut is the one intended.
            char name[40];
            // The buffer suffices: at most 20 characters of group name, a space and two digits, as
            // k never passes 20.
            std::snprintf(name, sizeof name, "%.20s %d", static_cast<const char*>(nevek[h]), k);
            SDL_strlcpy(Bolygok[tagok[h][k]].pNev, name, sizeof Bolygok[0].pNev);
        }

    for (int h = 1; h <= g; ++h) {
        // Every group holds at least its seed, so the range is never empty. Group 1 registers its
        // member as 500, group 15 as 514.
        const int k = rnd_starmap_generate(1, hany[h]);
        st_bAddNewAzonosito(tagok[h][k], 499 + h);
    }
    st_vSet(500, g);
}

// --- Planet data ---------------------------------------------------------------------------------------------

void StarData_Init(int planet, int keep) {
    // A number outside the table returns before any draw and leaves the random stream as it was.
    if (planet < 1 || planet > 200) return;
    BolygoTipus& b = Bolygok[planet];
    b.pFelszin = uint8_t(rnd_starmap_generate(1, 8));
    b.pMap = uint8_t(rnd_starmap_generate(1, 6));
    b.pGazdagsag = TermelesSzazalekModosito[rnd_starmap_generate(1, 5)];
    b.pTermelesKapacitas0 = b.pTermelesKapacitas1 = 0;
    b.pGyartas = pGyartas0;
    b.pHarcbanAll = 0;
    b.pVirusIdo = 0;
    b.pVillogas = b.pKellSzolniFelfedezeskor = b.pBarat = 0;
    // These lists count from 1, so entry 0 is left alone here and in the fills below.
    std::fill(std::begin(b.pMuholdak) + 1, std::end(b.pMuholdak), uint8_t(0));
    b.pSpBaseHany = 0;
    std::fill(std::begin(b.pSpecials) + 1, std::end(b.pSpecials), int16_t(0));
    b.pLazadasTiltva = b.pMiFoglalasTiltva = 0;
    if (keep == 0) {
        b.pTulaj = 0;
        std::fill(std::begin(b.pFelderites) + 1, std::end(b.pFelderites), int16_t(0));
    }
}

void Generate_StarData() {
    // Types and terrain are drawn for every star, but homes are chosen only among the first
    // HanyBolygo.
    const int csillagok = bolygok_starmap_generate(HanyBolygo2), n = bolygok_starmap_generate(HanyBolygo);
    const int jatekosok = std::clamp(ProgramPlayers, 0, 8);
    for (int p = 1; p <= csillagok; ++p) StarData_Init(p, 0);

    std::fill(std::begin(BolygoBirodalom), std::end(BolygoBirodalom), 0);
    std::fill(std::begin(BirodalomBolygo), std::end(BirodalomBolygo), 0);
    // An empty galaxy has no planet to draw: the draw would answer planet 1 of a galaxy without one.
    if (n < 1) return;
    // Both tables are written together. A planet number of 0 records that the slot has no home and
    // leaves the inverse table alone.
    auto otthon = [](int l, int p) {
        BirodalomBolygo[l] = p;
        if (p) BolygoBirodalom[p] = l;
    };
    otthon(1, rnd_starmap_generate(1, n));
    for (int l = 2; l <= jatekosok; ++l) {
        int legjobb = 0, valasztott = 0;
        for (int m = 1; m <= n; ++m) {
            if (BolygoBirodalom[m]) continue;
            int legkozelebb = NAGY_TAVOLSAG;
            for (int j = 1; j < l; ++j) {
                const int h = BirodalomBolygo[j];
                const float dx = Bolygok[m].px - Bolygok[h].px, dy = Bolygok[m].py - Bolygok[h].py;
                // The random weight loosens the farthest-point rule: at distance 100 the result
                // lies between 100000 and 350000, so such a planet can beat one at distance 150,
                // which starts at 225000. The draw is made before h is tested, so a slot without a
                // home uses the stream all the same.
                const int sulyozott = int((dx * dx + dy * dy) * float(rnd_starmap_generate(10, 35)));
                // A slot left without a home (more empires than planets) weighs nothing.
                if (h) legkozelebb = std::min(legkozelebb, sulyozott);
            }
            if (legkozelebb > legjobb) {
                legjobb = legkozelebb;
                valasztott = m;
            }
        }
        otthon(l, valasztott);
    }

    // Homes were reserved for every slot above, but only those of living empires are adapted and
    // settled.
    for (int l = 1; l <= jatekosok; ++l) {
        const int h = BirodalomBolygo[l];
        if (!BirodalomEl[l] || !h) continue;
        const int32_t* kedvelt = FajBolygoViszony[std::min<int>(PlayerFaj[l], 14)];
        const int32_t legjobb = *std::max_element(kedvelt + 1, kedvelt + 9);
        int tipus = 1;
        RndInitValasztas();
        // Several surface types can share the best value; RndValasztas is asked only for those,
        // and the last one it accepts stays.
        for (int t = 1; t <= 8; ++t)
            if (kedvelt[t] == legjobb && RndValasztas(1, 1)) tipus = t;
        Bolygok[h].pFelszin = uint8_t(tipus);
        Bolygok[h].pGazdagsag = 100;
        Bolygok[h].pMap = uint8_t(rnd_starmap_generate(1, 6));
    }

    // Both calls run once the home surfaces are final and before any building is placed.
    SetPlanetSurfaces();
    InitGrWar();

    for (int l = 1; l <= jatekosok; ++l)
        if (BirodalomEl[l] && BirodalomBolygo[l]) Generate_Planet(BirodalomBolygo[l], l, PlayerFaj[l], true, true, 0, 0);
}

void Generate_Stars() {
    for (int p = 1; p <= bolygok_starmap_generate(HanyBolygo); ++p)
        Bolygok[p] = Bolygok[0];
    Poll(true);
    Generate_StarCoords();
    Poll(true);
    Generate_StarNames();
    Poll(true);
    Generate_StarData();
    Poll(true);
}

// --- Colonies ------------------------------------------------------------------------------------------------

void Generate_Planet0(int planet, int owner, int race, bool home) {
    if (planet < 1 || planet > 200 || owner < 0 || owner > 18) return;
    BolygoTipus& b = Bolygok[planet];
    b.pTulaj = uint8_t(owner);
    b.pFaj = uint8_t(race);
    // A home starts with 10900 to 11100 inhabitants, another colony with 2900 to 3100. Either way
    // exactly one draw is made.
    b.pLakossag = home ? rnd_starmap_generate(8900, 9100) + 2000 : rnd_starmap_generate(2900, 3100);
    b.pLakossagUtolsoValtozas = 0;
    b.pAktGDP = b.pOldGDP = b.pAktTax = b.pOldTax = 0;
    b.pHangulat = 500;
    b.pAdo = 3;
    b.pHanyTank = b.pTankEro = 0;
    b.pTechLevel = b.pEconomyType = 0;
    b.pAutoBuildOsszegyultPrioritas = 0;
    b.pAutoBuild = 1;
    b.pPrioritas = 2;
    b.pTermelesKapacitas0 = b.pTermelesKapacitas1 = 0;
    b.pGyartas = pGyartas0;
    // Only the owner's own exploration entry is raised; what other empires know of the planet
    // stays.
    b.pFelderites[owner] = 1000;
}

int Generate_Planet(int planet, int owner, int race, bool complete, bool home, int damageMin, int damageMax) {
    if (planet < 1 || planet > 200 || owner < 0 || owner > 18) return 0;
    Generate_Planet0(planet, owner, race, home);
    // Each building takes one damage draw, even when damageMin equals damageMax. The slot is
    // overwritten by every further building, so the answer speaks for the last one only.
    int slot =
        EpuletNewSearchLocation(planet, 1, complete, rnd_starmap_generate(damageMin, damageMax), -1, -1);
    if (home)
        for (int tipus : HazaiEpuletek)
            slot = EpuletNewSearchLocation(planet, tipus, complete,
                                           rnd_starmap_generate(damageMin, damageMax), -1, -1);
    return slot;
}

int AddPlanet(int empire) {
    if (empire < 0 || empire > 18) return 0;
    auto szabad = [](int p) { return p >= 1 && p <= 200 && Bolygok[p].pTulaj == 0; };
    int p = 0;
    // The local empire tries three story planets first, in this order, and takes the first that
    // exists and has no owner.
    if (empire == EN)
        for (int id : {10001, 10002, 10003}) {
            const int story = st_bSearch(id, 0);
            if (szabad(story)) {
                p = story;
                break;
            }
        }
    if (!p) {
        // The empire's reference planet is looked up under its negated number, -3 for empire 3.
        // Without one, the coordinates of record 0 serve as the starting point.
        const int h = st_bSearch(-empire, 0);
        const BolygoTipus& haza = Bolygok[h >= 1 && h <= 200 ? h : 0];
        p = st_bGetNearest(int(haza.px), int(haza.py), 0);
    }
    // The search result is tested again, so an answer of 0 or a planet already owned ends here
    // without touching a record.
    if (!szabad(p)) return 0;
    Generate_Planet(p, empire, PlayerFaj[empire], true, false, 0, 0);
    return p;
}
