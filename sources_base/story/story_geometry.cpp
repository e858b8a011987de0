// Story geometry and choosers; see the header.
#include "sources_base/story/story_geometry.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Picks planets, fleets and empires for stories by distance, strength, visibility or chance, from
// the viewpoint of empire EN. The searches walk the world arrays and use 0 for nothing found; some
// choosers return that 0 while others end the story through vege, so a caller must know which kind
// it uses. Several planet choosers build on st_bDistFromBir. nearest_bir_planet keeps the planet
// behind the last successful nearest-empire answer, and the lists of three or four planets live in
// shared arrays that the next call of the same function overwrites.
int32_t nearest_bir_planet;

namespace {

constexpr const char* ModulStoryGeometry = "story_geometry.cpp";

bool geo_birodalom(int e) { return e >= 1 && e <= 18; }
// Leaves by exception, so nothing after a call runs and callers need no return value behind it.
[[noreturn]] void vege() { throw CStoryWinException(StoryLastChecked); }


// An exclusion of 0 matches nothing, because the candidates run from 1 to 8.
bool kizart(int e, int x1, int x2, int x3) { return e == x1 || e == x2 || e == x3; }

// Walks the empires 1 to 8 in a circle from start and returns the first living one that is neither
// excluded nor EN. Start 7 tries 7, 8, 1, 2 and so on; ten steps cover all eight and merely repeat
// the first two. With ismert set, EN must also know the empire. Returns 0 when none fits.
int ciklikus_birodalom(int start, int x1, int x2, int x3, bool ismert) {
    for (int i = 0; i < 10; ++i) {
        const int e = (start - 1 + i) % 8 + 1;
        if (kizart(e, x1, x2, x3) || e == EN || !EloBirodalom(e)) continue;
        if (ismert && !(EN >= 0 && EN <= 18 && BirodalomIsmeri[EN][e])) continue;
        return e;
    }
    return 0;
}

// The strict comparison leaves a tie with the lower empire number, and the test for no choice yet
// lets an empire of strength 0 win when it is alone. Returns 0 when nobody qualifies.
int legerosebb(int x1, int x2, bool ismert) {
    int valasztott = 0;
    for (int e = 1; e <= 8; ++e) {
        if (e == EN || e == x1 || e == x2 || !EloBirodalom(e)) continue;
        if (ismert && !BirodalomIsmeri[EN][e]) continue;
        if (!valasztott || BirodalomEro[e] > BirodalomEro[valasztott]) valasztott = e;
    }
    return valasztott;
}

// Keeps the places best by score; the place of a newcomer is the last empty one, else the first worst one.
template <int N, typename Better>
bool helyek(int (&hely)[N], int planet, int score, int (&pont)[N], Better jobb) {
    // Emptiness is judged by the planet index, not by the score. With scores 5, 3, 8, all places
    // taken and higher being better, the worst place is the second: a newcomer with 4 replaces it,
    // one with 3 is refused because a tie does not count as better.
    int h = -1;
    for (int i = N - 1; i >= 0 && h < 0; --i)
        if (hely[i] == 0) h = i;
    if (h < 0) {
        h = 0;
        for (int i = 1; i < N; ++i)
            if (jobb(pont[h], pont[i])) h = i;
        if (!jobb(score, pont[h])) return false;
    }
    hely[h] = planet;
    pont[h] = score;
    return true;
}

// Finds the owner, among empires 2, 4, 6, 7 and 8, of the planet closest to a random planet of EN.
// haboruKihagy leaves out empires at war with EN. vegeHaNincs decides what a failure does: end the
// story, or return 0 with nearest_bir_planet unchanged.
int Birodalom808(bool haboruKihagy, bool vegeHaNincs) {
    const int ref = st_bSearch(-EN, vegeHaNincs ? 0 : 1);
    if (!ref) {
        if (vegeHaNincs) vege();
        return 0;
    }
    const int rx = int(Bolygok[ref].px), ry = int(Bolygok[ref].py);
    int valasztott = 0;
    long long legjobb = 0;
    bool ismertValasztva = false;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const int t = Bolygok[p].pTulaj;
        if (!(t == 2 || t == 4 || t == 6 || t == 7 || t == 8) || t == EN) continue;
        if (haboruKihagy && st_HaborubanAllE(EN, t)) continue;
        const double dx = Bolygok[p].px - rx, dy = Bolygok[p].py - ry;
        const double d2 = dx * dx + dy * dy;
        const bool ismeri = BirodalomIsmeri[EN][t] != 0;
        // Once a planet of an empire known to EN has been taken, only planets of known empires can
        // replace it.
        if (ismertValasztva && !ismeri) continue;
        if (!valasztott || d2 < double(legjobb)) {
            valasztott = p;
            legjobb = (long long)d2;
            ismertValasztva = ismertValasztva || ismeri;
        }
    }
    if (!valasztott) {
        if (vegeHaNincs) vege();
        return 0;
    }
    nearest_bir_planet = valasztott;
    return Bolygok[valasztott].pTulaj;
}

// Results handed out by pointer: a caller that needs the planets beyond the next call of the same
// function must copy them.
int harom_best_prod[3], harom_nearest[3], negy_brutal[4];

} // namespace

// The range test on EN comes first because EN indexes pFelderites. A value of 0 still counts as
// seen; only negative values do not.
bool st_bLatjaAJatekos(int p) { return EN >= 0 && EN <= 18 && Bolygok[p].pFelderites[EN] >= 0; }

float st_bRadar(const BolygoTipus& b) {
    return RadarHatotav2[std::min<int>(b.pTulaj, 18)][std::min<int>(b.pRadarRange, 7)];
}

// Bit 1 of what tests the radars of EN's planets, bit 2 those of its fleets, and 3 tests both. The
// comparison is strict, so a point exactly at radar range is outside.
bool st_IsInRR(int x, int y, int what) {
    GetENRadar();
    if (what & 1) {
        for (int p = 1; p <= BolygokSzama(); ++p) {
            const BolygoTipus& b = Bolygok[p];
            if (b.pTulaj != EN || !st_bLatjaAJatekos(p)) continue;
            const double dx = b.px - x, dy = b.py - y, r = st_bRadar(b);
            if (dx * dx + dy * dy < r * r) return true;
        }
    }
    if (what & 2) {
        for (int f = 1; f <= OsszHanyFlotta; ++f) {
            const FlottaTipus& fl = Flottak[f];
            if (fl.fTulaj != EN) continue;
            const double dx = fl.fx - x, dy = fl.fy - y, r = fl.fRadar;
            if (dx * dx + dy * dy < r * r) return true;
        }
    }
    return false;
}

void st_GetBirodalomSulypont(float& x, float& y, int empire) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int p = 0; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == empire && st_bLatjaAJatekos(p)) {
            sx += Bolygok[p].px;
            sy += Bolygok[p].py;
            ++n;
        }
    // With no planet counted the point is 0, 0, which avoids a division by zero; callers cannot
    // tell this from a real centre there.
    x = n ? float(sx / n) : 0.0f;
    y = n ? float(sy / n) : 0.0f;
}

int st_fGetNearest(int x, int y, int owner) {
    int valasztott = 0;
    long long legjobb = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        // Owner 0 stands for any fleet not marked SZABAD_FLOTTA, so free slots never win.
        if (owner ? fl.fTulaj != owner : fl.fTulaj == SZABAD_FLOTTA) continue;
        const double dx = fl.fx - x, dy = fl.fy - y, d2 = dx * dx + dy * dy;
        if (!valasztott || d2 < double(legjobb)) valasztott = f, legjobb = (long long)d2;
    }
    return valasztott;
}

int st_bGetNearest(int x, int y, int owner) {
    int valasztott = 0;
    long long legjobb = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        // Here the wildcard is -1, because 0 is a real owner value: unowned planets.
        if (!st_bLatjaAJatekos(p) || (owner != -1 && b.pTulaj != owner)) continue;
        const double dx = b.px - x, dy = b.py - y, d2 = dx * dx + dy * dy;
        if (!valasztott || d2 < double(legjobb)) valasztott = p, legjobb = (long long)d2;
    }
    return valasztott;
}

int st_bDistFromBir(int planet, int empire) {
    if (empire == -1) empire = EN;
    // This large value doubles as the answer for an empire with no visible planet, so callers
    // compare distances without a separate test for none.
    int legjobb = 1000000;
    // Every planet counts, the last one too.
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == empire && st_bLatjaAJatekos(p)) legjobb = std::min(legjobb, st_bTav(planet, p));
    return legjobb;
}

int st_fDistFromBir(int fleet, int empire) {
    if (empire == -1) empire = EN;
    // An unused fleet slot gets the same far value as an empire without planets, as its
    // coordinates mean nothing.
    if (!FlottaHasznalt(fleet)) return 1000000;
    int legjobb = 1000000;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == empire && st_bLatjaAJatekos(p))
            legjobb = std::min(legjobb, st_tav(int(Flottak[fleet].fx), int(Flottak[fleet].fy), int(Bolygok[p].px),
                                              int(Bolygok[p].py)));
    return legjobb;
}

int st_bGetNearestUnknown() {
    float cx, cy;
    st_GetBirodalomSulypont(cx, cy, EN);
    int valasztott = 0;
    double legjobb = 0;
    for (int id = 11001; id <= 11015; ++id) {
        // Mode 1 keeps a story id without a planet from ending the story; that id is just skipped.
        const int p = st_bSearch(id, 1);
        if (!p || st_bLatjaAJatekos(p)) continue;
        const double dx = Bolygok[p].px - cx, dy = Bolygok[p].py - cy, d2 = dx * dx + dy * dy;
        if (!valasztott || d2 < legjobb) valasztott = p, legjobb = d2;
    }
    if (!valasztott) vege();
    // The planet is revealed before it is returned, so a second call passes it over and gives the
    // next nearest hidden one, as long as it stays visible.
    st_bUnhide(-valasztott);
    return valasztott;
}

int st_GetUnknownPlanet() {
    for (int i = 0; i < 101; ++i) {
        const int p = st_bSearch(0, 0);
        if (p && Bolygok[p].pFelderites[EN] == 0) break;
    }
    return st_bGetNearestUnknown();
}

int st_GetNearUnknownPlanet() {
    RndClass valaszto(5);
    int valasztott = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        if (Bolygok[p].pTulaj != 0 || Bolygok[p].pFelderites[EN] != 0) continue;
        const int d = st_bDistFromBir(p, -1);
        // Closer planets pass a larger number to Next: 200 at distance 100, 1 at distance 299.
        // Later acceptances overwrite earlier ones, and from 300 on a planet is no candidate.
        if (d < 300 && valaszto.Next(300 - d)) valasztott = p;
    }
    if (!valasztott) vege();
    return valasztott;
}

int st_bNearOutRR(int d, bool onlyUnexplored) {
    RndClass valaszto(5);
    int valasztott = 0, best = 150;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != 0 || !st_bLatjaAJatekos(p)) continue;
        if (onlyUnexplored && b.pFelderites[EN] != 0) continue;
        if (st_IsInRR(int(b.px), int(b.py), 3)) continue;
        const int e = st_bDistFromBir(p, -1);
        if (!(e < best || e < d + 100)) continue;
        // While best is above d + 100, a planet that got this far is taken outright; afterwards
        // Next decides. With d 20, planets at 140 and then 110 are both taken, and one at 115 then
        // goes to Next with 95.
        if (best > d + 100 || valaszto.Next(std::abs(d - e))) valasztott = p, best = e;
    }
    if (!valasztott) vege();
    return valasztott;
}

int st_bGetFromDist(int minDist, int maxDist) {
    if (maxDist == 0) maxDist = 2 * minDist;
    // The range must be wider than 30. A maxDist of 0 becomes twice minDist, so st_bGetNear asks
    // for 50 to 100 and passes.
    if (!(minDist + 30 < maxDist)) LEGACY_REPORT("mindist+30<maxdist", ModulStoryGeometry);
    int valasztott = 0;
    if (st_bSearch(0, 1) == 0) {
        st_UnknownPlanetReq(1);
    } else {
        // best starts above the 1000000 that st_bDistFromBir gives for no planet, so even such a
        // draw can serve as the fallback.
        int best = 1001000, n = 1;
        for (int i = 0; i < 100; ++i) {
            const int f = st_bSearch(0, 0);
            const int g = st_bDistFromBir(f, -1);
            // Beyond the range, the closest draw is kept as a fallback. Once a draw inside the
            // range is chosen, best is below maxDist and this branch can no longer replace it.
            if (g > maxDist && g < best) {
                valasztott = f, best = g;
            } else if (g > minDist && g < maxDist) {
                // The nth draw inside the range replaces the choice when a number from 1 to n
                // comes up 1: the first surely, the second on one value of two. A planet drawn
                // twice counts twice.
                if (rndlog(5, 1, n, __FILE__, __LINE__) == 1) valasztott = f, best = g;
                ++n;
            }
        }
    }
    return valasztott ? valasztott : st_bSearch(0, 0);
}

int st_bGetNear() { return st_bGetFromDist(50, 0); }

int GetBarmilyenBirodalom(int x1, int x2, int x3) {
    const int start = rndlog(5, 1, 8, __FILE__, __LINE__);
    const int e = ciklikus_birodalom(start, x1, x2, x3, false);
    if (!e) vege();
    return e;
}

int GetRndBirodalom(int x1, int x2, int x3) {
    const int start = rndlog(5, 1, 8, __FILE__, __LINE__);
    int e = ciklikus_birodalom(start, x1, x2, x3, true);
    // Only when no known empire fits are unknown ones allowed, starting one place further on;
    // start 8 wraps to 1.
    if (!e) e = ciklikus_birodalom(start % 8 + 1, x1, x2, x3, false);
    if (!e) vege();
    return e;
}

int GetIsmertBirodalom(int x1, int x2, int x3) {
    const int e = GetRndBirodalom(x1, x2, x3);
    // GetRndBirodalom may have fallen back to an unknown empire, which is not acceptable here.
    if (!BirodalomIsmeri[EN][e]) vege();
    return e;
}

int st_GetLegerosebbEllenseg(int x1, int x2) { return legerosebb(x1, x2, false); }
int st_GetIsmertLegerosebbEllenseg(int x1, int x2) { return legerosebb(x1, x2, true); }
int st_GetMasodikLegerosebbEllenseg(int x1) {
    // The overall strongest is excluded whether known or not, then the strongest known one of the
    // rest is taken. With empire 3 at 90, 5 at 70 and 6 at 50, the answer is 5, or 6 if EN does
    // not know 5.
    return st_GetIsmertLegerosebbEllenseg(x1, st_GetLegerosebbEllenseg(0, 0));
}

int st_GetEllensegesBirodalom(int x1) {
    RndClass valaszto(5);
    int valasztott = 0;
    for (int e = 1; e <= 8; ++e)
        if (e != EN && e != x1 && EloBirodalom(e) && st_HaborubanAllE(EN, e) && valaszto.Next(1)) valasztott = e;
    return valasztott;
}

int st_GetNemEllensegesBirodalom(int x1, int x2) {
    RndClass valaszto(5);
    int valasztott = 0;
    for (int e = 1; e <= 8; ++e)
        if (e != EN && e != x1 && e != x2 && EloBirodalom(e) && !st_HaborubanAllE(EN, e) &&
            valaszto.Next(BirodalomIsmeri[EN][e] ? 10 : 1))
            valasztott = e;
    return valasztott;
}

int st_GetNearestBir(int x, int y) {
    int valasztott = 0;
    long long legjobb = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const int t = Bolygok[p].pTulaj;
        if (t < 1 || t > 8 || t == EN) continue;
        const double dx = Bolygok[p].px - x, dy = Bolygok[p].py - y, d2 = dx * dx + dy * dy;
        if (!valasztott || d2 < double(legjobb)) valasztott = p, legjobb = (long long)d2;
    }
    if (!valasztott) return 0;
    // Set only on success, so after a 0 it still names the planet of an earlier search.
    nearest_bir_planet = valasztott;
    return Bolygok[valasztott].pTulaj;
}

int st_GetNearestBirProfesszorhoz() { return Birodalom808(false, true); }
int st_GetBirodalom808hoz() { return Birodalom808(true, false); }
int st_GetBirodalom852hoz() { return st_GetBirodalom808hoz(); }

// Returns null unless EN has three visible planets to fill every place. The places are not sorted:
// they fill from the back, so planets 4, 9 and 12 alone give 12, 9, 4.
int* st_bGet3BestProd() {
    if (!geo_birodalom(EN) || BirodalomHanyBolygo[EN] < 3) return nullptr;
    int pont[3] = {};
    std::fill(std::begin(harom_best_prod), std::end(harom_best_prod), 0);
    for (int p = 1; p <= BolygokSzama(); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != EN || !st_bLatjaAJatekos(p)) continue;
        helyek(harom_best_prod, p, b.pTermelesKapacitas0 + b.pTermelesKapacitas1 + 1, pont,
               [](int a, int b2) { return a > b2; });
    }
    for (int h : harom_best_prod)
        if (!h) return nullptr;
    return harom_best_prod;
}

int* st_bGet3Nearest(int empire) {
    if (!geo_birodalom(EN) || BirodalomHanyBolygo[EN] < 3) return nullptr;
    int pont[3] = {};
    std::fill(std::begin(harom_nearest), std::end(harom_nearest), 0);
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == EN && st_bLatjaAJatekos(p))
            helyek(harom_nearest, p, st_bDistFromBir(p, empire), pont, [](int a, int b) { return a < b; });
    for (int h : harom_nearest)
        if (!h) return nullptr;
    return harom_nearest;
}

int* st_bGet4Brutal() {
    if (!geo_birodalom(EN) || BirodalomHanyBolygo[EN] < 3) return nullptr;
    int pont[4] = {};
    std::fill(std::begin(negy_brutal), std::end(negy_brutal), 0);
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == 5 && st_bLatjaAJatekos(p))
            helyek(negy_brutal, p, st_bDistFromBir(p, EN), pont, [](int a, int b) { return a < b; });
    for (int h : negy_brutal)
        if (!h) return nullptr;
    return negy_brutal;
}

int st_bGetLegerosebb(int empire) {
    if (empire <= 0) empire = EN;
    int valasztott = 0, legjobb = 0;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        // Unlike st_bLatjaAJatekos this needs a value above 0, so a planet that is seen but
        // unexplored is passed over.
        if (Bolygok[p].pTulaj != empire || !geo_birodalom(EN) || Bolygok[p].pFelderites[EN] <= 0 || !Epuletek[p]) continue;
        int pont = 0;
        for (int s = 1; s <= BuildingSlots(p); ++s) {
            const EpuletTipus& e = Epuletek[p][s];
            if (e.eTipus < 1 || e.eTipus > 55 || e.eEpIdo != 0) continue;
            pont += 1;
            // Types 32 to 35 add 5, 8, 11 and 14 to the one point each counted building gives, so
            // one of type 35 is worth 15. A planet with no points is never chosen.
            if (e.eTipus >= 32 && e.eTipus <= 35) pont += e.eTipus * 3 - 91;
        }
        if (pont > legjobb) valasztott = p, legjobb = pont;
    }
    return valasztott;
}

void st_fMarkNearPlanet(int planetId, int storyFleetId) {
    const int p = st_bSearch(planetId, 0);
    if (!p) return;
    const BolygoTipus& b = Bolygok[p];
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& fl = Flottak[f];
        // The position must equal the planet's exactly, and a fleet that already has a story id
        // keeps it. Several fleets can receive the same id.
        if (fl.fTulaj == b.pTulaj && fl.fMozgasTipus == 0 && fl.fAzonosito == 0 && fl.fx == b.px && fl.fy == b.py)
            fl.fAzonosito = int16_t(storyFleetId);
    }
}

void OsszevonasCheck(int storyFleetId) {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fAzonosito != storyFleetId || Flottak[f].fMozgasTipus != 0) continue;
        for (int g = f + 1; g <= OsszHanyFlotta; ++g) {
            const FlottaTipus &a = Flottak[f], &b = Flottak[g];
            if (!FlottaHasznalt(g) || b.fTulaj != a.fTulaj || b.fMozgasTipus != 0) continue;
            const double dx = a.fx - b.fx, dy = a.fy - b.fy;
            // Compares the squared distance: offsets 3 and 0 give 9 and merge, 3 and 1 give 10 and
            // do not.
            if (dx * dx + dy * dy >= 10) continue;
            FlottaOsszevon(g, f);
            // Stops at one merge for each f, so the references a and b are not used after the
            // merge has changed the fleets.
            break;
        }
    }
}

namespace {
// Registers a reset that clears the remembered planets, so no index from before it is mistaken for
// a result.
QTV_AT_START(Legacy_RegisterReset([] {
    nearest_bir_planet = 0;
    std::fill(std::begin(harom_best_prod), std::end(harom_best_prod), 0);
    std::fill(std::begin(harom_nearest), std::end(harom_nearest), 0);
    std::fill(std::begin(negy_brutal), std::end(negy_brutal), 0);
}));
} // namespace
