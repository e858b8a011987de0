// Story objects: lookup, fleet creation and filling, single fleets; see the header.
#include "sources_base/story/story_fleets.h"

#include "sources_base/computer/mi.h"
#include "sources_base/messages/messages.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Finds, creates, fills and commands fleets for the story scripts. A lookup first turns a story
// id, or a negated index, into a position in Flottak, and StoryError often records whether it
// succeeded. New fleets come from FlottaNew and are then handed to AutoAddship. Two of the
// creation routines also leave their story id in last_addship until ships are added; if the next
// creation comes first, the waiting fleet is given one ship of design 3. Orders end in
// FlottaMozgat, which needs both the fleet and its target to have been found.
int32_t last_addship;
// Details of the latest st_fNewEx placement: base planet (or fleet, in mode 4), angle in degrees,
// distance and final coordinates. A mode that takes no branch leaves the earlier values standing.
int32_t last_fn_b, last_fn_q, last_fn_r, last_fn_x, last_fn_y;
// The fleet from which st_HajoKigyujt last took a ship or tank.
int32_t last_hajo_kigyujt_flotta;

namespace {

constexpr const char* ModulStoryFleets = "story_fleets.cpp";
constexpr double FOK_FLOTTA = 3.141592 / 180.0;

int rnd5(int low, int high) { return rndlog(5, low, high, __FILE__, __LINE__); }

// A fleet by story id, or by index -id; 0 finds nothing.
int flotta_id_vagy_index(int id) {
    if (id > 0) return st_fSearch(id);
    if (id < 0 && FlottaHasznalt(-id)) return -id;
    return 0;
}

// The fleet of a single-fleet operation, with StoryError set by whether it was found.
int talalt(int f) {
    StoryError = f ? 0 : 1;
    return f;
}

// Speeds up to 1 are scaled by 100 and larger ones kept: 0.5 becomes 50, 1 becomes 100, but 2
// stays 2.
float sebesseg(float speed) { return speed > 1 ? speed : speed * 100; }

} // namespace

// --- Lookup ---------------------------------------------------------------------------------------------------

int st_UnknownPlanetReq(int) { return 0; }

// A positive id goes through the planet binding. Zero or a negative id names empire -id and yields
// a random planet among those it owns that pass st_bLatjaAJatekos.
int st_bSearch(int id, int mode) {
    if (id > 0) return st_bBinding(id);
    const int birodalom = -id;
    if (id == 0 && mode != 1) st_UnknownPlanetReq(1);
    int n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == birodalom && st_bLatjaAJatekos(p)) ++n;
    // Only empire 0 with a mode other than 1 ends the story check by exception; every other search
    // without a match returns 0, so callers must test for it.
    if (n == 0 && id == 0 && mode != 1) throw CStoryWinException(StoryLastChecked);
    int k = rndlog(mode == 2 ? 2 : 5, 1, n, __FILE__, __LINE__);
    // The second pass must use the same condition as the count. With three matches and k = 2, the
    // first match lowers k to 1 and the second to 0, so the second is returned.
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == birodalom && st_bLatjaAJatekos(p) && --k == 0) return p;
    return 0;
}

// A negative id here means a random fleet of empire -id, whereas flotta_id_vagy_index reads it as
// a fleet index. Zero stands for the player's own empire, EN.
int st_fSearch(int id, int) {
    if (id == 0) id = -EN;
    if (id > 0) {
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (Flottak[f].fAzonosito == id && Flottak[f].fTulaj != SZABAD_FLOTTA) return f;
        return 0;
    }
    int n = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == -id) ++n;
    int k = rnd5(1, n);
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == -id && --k == 0) return f;
    return 0;
}

// Returns the index of the fleet, not of the ship. A design up to 40 is a slot number; a larger
// one is a tStorySzin value, resolved to the first matching slot from 40 upwards.
int st_hSearch(int empire, int design) {
    if (empire < 1 || empire > 18 || !Tervek[empire]) return 0;
    if (design > 40) {
        int talalt_terv = 0;
        for (int d = 40; d <= OsszHanyTerv[empire] && !talalt_terv; ++d)
            if (Tervek[empire][d].tStorySzin == design) talalt_terv = d;
        if (!talalt_terv) return 0;
        design = talalt_terv;
    }
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        if (Hajok[h].hTerv == design && FlottaHasznalt(f) && Flottak[f].fTulaj == empire) return f;
    }
    return 0;
}

// Takes the highest id in use by empire 9 plus one, so gaps are not refilled: with 10101 and 10104
// present the result is 10105.
int GetNewKereskedoAzonosito() {
    int legnagyobb = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (Flottak[f].fTulaj == 9 && Flottak[f].fAzonosito > 10100 && Flottak[f].fAzonosito < 11000)
            legnagyobb = std::max<int>(legnagyobb, Flottak[f].fAzonosito);
    return legnagyobb ? legnagyobb + 1 : 10101;
}

// The fleet itself stays; it merely can no longer be found by its story id.
void st_RemoveFlottaAzonosito(int id) {
    if (const int f = talalt(st_fSearch(id))) Flottak[f].fAzonosito = 0;
}

// --- Creation and filling -------------------------------------------------------------------------------------

void st_CheckAddShip() {
    if (last_addship == 0) return;
    st_fAddShip(last_addship, 3, 1);
    // Needed although st_fAddShip clears it too, because that method returns before clearing when
    // the fleet equals DisableAddShip.
    last_addship = 0;
}

void st_fAddShip(int fleet, int design, int count) {
    if (fleet == DisableAddShip) return;
    // Cleared before the lookup, so any attempt to add ships, even to another fleet or a missing
    // one, cancels the waiting default ship.
    last_addship = 0;
    const int f = talalt(flotta_id_vagy_index(fleet));
    if (!f) return;
    const TervTipus* t = TervRekord(Flottak[f].fTulaj, design);
    // The design indexes the owner's design table: one outside it adds nothing.
    if (!t || design < 1) {
        StoryError = 1;
        return;
    }
    // Designs of type 2 or with tVadasz set are stored as tank records instead of ships.
    if (t->tTipus == 2 || t->tVadasz) {
        TankNew(f, design, count);
        return;
    }
    AddShips(f, design, count);
}

// Does not clear last_addship, so a fleet given only tanks still receives the default ship at the
// next st_CheckAddShip.
void st_fAddTank(int fleet, int design, int count) {
    if (fleet == DisableAddShip) return;
    const int f = talalt(flotta_id_vagy_index(fleet));
    if (!f) return;
    if (!TervRekord(Flottak[f].fTulaj, design) || design < 1) {
        StoryError = 1;
        return;
    }
    TankNew(f, design, count);
}

int st_fNewPos(const char* name, int owner, int storyFleetId, int x, int y, float speed) {
    if (!(owner || storyFleetId == 1511)) LEGACY_REPORT("Tulaj || FlottaAzonosito==1511", ModulStoryFleets);
    const int f = FlottaNew(name ? name : "", owner, storyFleetId, float(x), float(y), sebesseg(speed));
    if (f) AutoAddship(f, storyFleetId);
    return f;
}

int st_fNewEx(const char* name, int owner, int storyFleetId, float speed, int mode, int param) {
    st_CheckAddShip();
    // An id of 0 leaves nothing waiting, so callers that pass 0 must fill the fleet themselves.
    last_addship = storyFleetId;
    double x = 0, y = 0;
    // Picks a whole distance and a whole degree around planet b, then cuts the point to whole
    // coordinates.
    auto korul = [&](int b, double dmin, double dmax, int szogmin, int szogmax) {
        const int r = rnd5(int(dmin), int(dmax));
        const int q = rnd5(szogmin, szogmax);
        x = int(Bolygok[b].px + r * std::cos(q * FOK_FLOTTA));
        y = int(Bolygok[b].py + r * std::sin(q * FOK_FLOTTA));
        last_fn_b = b;
        last_fn_q = q;
        last_fn_r = r;
    };
    // A negative mode is a planet index. With no param the distance is 20, giving a ring of 14 to
    // 30 around the planet.
    if (mode < 0) {
        const int b = std::min(-mode, 200);
        const int d = param ? param : 20;
        korul(b, d * 0.7, d * 1.5, 1, 360);
        last_fn_x = int(x), last_fn_y = int(y);
    } else if (mode == 1) {
        // The low 16 bits of param hold the distance, the high 16 bits a preferred planet. For
        // example 458792 is planet 7 with distance 40: a ring from 28 to 60 beyond that planet's
        // radar radius.
        const int d = (param & 0xFFFF) ? (param & 0xFFFF) : 20;
        const int adott = (param >> 16) & 0xFFFF;
        // Looks for a point outside radar range. The preferred planet gets the first 100 tries,
        // then random planets of the player follow; the 1000th point is accepted wherever it lies,
        // so the loop ends.
        for (int proba = 0; proba < 1000; ++proba) {
            const int b = (adott && adott <= 200 && proba < 100) ? adott : st_bSearch(-EN, 0);
            const BolygoTipus& bolygo = Bolygok[b];
            const float R = st_bRadar(bolygo);
            korul(b, R + d * 0.7, R + d * 1.5, 1, 360);
            if (proba == 999 || !st_IsInRR(int(x), int(y), 3)) break;
        }
        last_fn_x = int(x), last_fn_y = int(y);
    } else if (mode == 2) {
        // Starts exactly on a planet: the one given, or a random visible one of the owner.
        const int b = param ? std::clamp(param, 0, 200) : st_bSearch(-owner, 0);
        x = int(Bolygok[b].px), y = int(Bolygok[b].py);
        last_fn_b = b, last_fn_q = 0, last_fn_r = 0, last_fn_x = int(x), last_fn_y = int(y);
    } else if (mode == 3) {
        // Starts on a circle of radius 350 around the origin.
        const int q = rnd5(0, 359);
        x = int(350 * std::cos(q * FOK_FLOTTA)), y = int(350 * std::sin(q * FOK_FLOTTA));
        last_fn_b = 0, last_fn_q = q, last_fn_r = 350, last_fn_x = int(x), last_fn_y = int(y);
    } else if (mode == 4) {
        if (param == 0) LEGACY_REPORT("data!=0", ModulStoryFleets);
        // Without a fleet in use the placement is the galaxy centre, not fleet record 0.
        if (FlottaHasznalt(param)) x = int(Flottak[param].fx), y = int(Flottak[param].fy);
        last_fn_b = param, last_fn_q = 0, last_fn_r = 0, last_fn_x = int(x), last_fn_y = int(y);
    }
    return st_fNewPos(name, owner, storyFleetId, int(x), int(y), speed);
}

int st_fNewInRange(const char* name, int owner, int storyFleetId, int storyPlanetId, int minDist, int maxDist,
                   float speed) {
    // Distance and angle are drawn before the planet lookup, which may draw too; changing the
    // order would change which draw feeds which value.
    const int r = rnd5(minDist, maxDist);
    const int q = rnd5(0, 359);
    const int b = st_bSearch(storyPlanetId, 0);
    if (!b) return 0;
    return st_fNewPos(name, owner, storyFleetId, int(Bolygok[b].px + r * std::cos(q * FOK_FLOTTA)),
                      int(Bolygok[b].py + r * std::sin(q * FOK_FLOTTA)), speed);
}

void st_fNew(const char* name, int owner, int storyFleetId, int startPlanetId, int retreatPlanetId, float speed) {
    st_CheckAddShip();
    last_addship = storyFleetId;
    const int start = st_bSearch(startPlanetId, 0);
    // Equal non-positive ids must share one result, since a second search could draw a different
    // planet. With -3 for both, the fleet retreats to the very planet it started from.
    const int vissza = (retreatPlanetId <= 0 && retreatPlanetId == startPlanetId) ? start : st_bSearch(retreatPlanetId, 0);
    // Set to failure first and cleared only at the end, so each early return reports an error.
    StoryError = 1;
    if (!start) return;
    const int f = FlottaNew(name ? name : "", owner, storyFleetId, Bolygok[start].px, Bolygok[start].py, sebesseg(speed));
    if (!f) return;
    AutoAddship(f, storyFleetId);
    Flottak[f].fHovaVonulVissza = int16_t(vissza);
    StoryError = 0;
}

void st_AddKolonizalo(int count) {
    for (int e = 1; e <= 8; ++e) {
        if (e == EN || !BirodalomEl[e]) continue;
        const int b = st_bSearch(-e, 1);
        if (!b) continue;
        // The fleet has no story id, so the ships are added through its negated index.
        const int f = st_fNewEx("", e, 0, 0, 2, b);
        const int design = MiTervMutato[e][13] > 0 ? MiTervMutato[e][13] : 4;
        st_fAddShip(-f, design, count);
    }
}

// Moves ships and tanks whose tStorySzin divided by 10 equals family into one new fleet of empire;
// family 31 covers 310 to 319. Returns that fleet, or 0 if nothing matched.
int st_HajoKigyujt(int family, int empire) {
    int gyujto = 0;
    // The collecting fleet is made only at the first match and then moved to where that source
    // fleet stands, so its initial placement near planet 1 does not last.
    auto gyujto_kell = [&](int forras) {
        if (gyujto) return;
        gyujto = st_fNewEx("", empire, 0, 0, -1, 0);
        if (gyujto && FlottaHasznalt(forras)) Flottak[gyujto].fx = Flottak[forras].fx, Flottak[gyujto].fy = Flottak[forras].fy;
    };
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        // Skipping the empire's own fleets also keeps the loop from collecting again the ships it
        // has just created.
        if (Hajok[h].hTerv == SZABAD_TERV || !FlottaHasznalt(f) || Flottak[f].fTulaj == empire) continue;
        const TervTipus* t = TervRekord(Flottak[f].fTulaj, Hajok[h].hTerv);
        // The test for 0 matters for family 0, as 0 / 10 would otherwise match designs without a
        // tStorySzin.
        if (!t || Hajok[h].hTerv < 1 || t->tStorySzin / 10 != family || t->tStorySzin == 0) continue;
        last_hajo_kigyujt_flotta = f;
        const int azonosito = t->tStorySzin;
        gyujto_kell(f);
        if (!gyujto) return 0;
        HajoDelete(h);
        HajoNew(gyujto, st_GetTerv(empire, azonosito, 3));
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& tk = Tankok[k];
        const int f = tk.kTulaj;
        if (f <= 0 || !FlottaHasznalt(f) || Flottak[f].fTulaj == empire || tk.kDarab <= 0) continue;
        const TervTipus* t = TervRekord(Flottak[f].fTulaj, tk.kTerv);
        if (!t || tk.kTerv < 1 || t->tStorySzin == 0 || t->tStorySzin / 10 != family) continue;
        // Copied before TankDelete, because tk refers to the live record that the deletion may
        // change.
        const int azonosito = t->tStorySzin, darab = tk.kDarab, terv = tk.kTerv;
        gyujto_kell(f);
        if (!gyujto) return 0;
        TankDelete(f, terv, darab);
        TankNew(gyujto, st_GetTerv(empire, azonosito, 3), darab);
    }
    return gyujto;
}

// --- Single fleets --------------------------------------------------------------------------------------------

void st_fShow(int id) {
    const int f = talalt(id > 0 ? st_fSearch(id) : id < 0 ? st_fSearch(id) : 0);
    if (f) Flottak[f].fFlags |= fMindigLathato;
}

namespace {
void flotta_bit(int id, uint16_t bit, bool on) {
    const int f = talalt(flotta_id_vagy_index(id));
    if (!f) return;
    Flottak[f].fFlags = on ? uint16_t(Flottak[f].fFlags | bit) : uint16_t(Flottak[f].fFlags & ~bit);
}
} // namespace

void st_fHide(int id) { flotta_bit(id, fMindigLathato, false); }
// Works on fAllapot rather than fFlags. The bit also makes st_fEliminate leave a moving fleet on
// its course.
void st_fSetEltunes(int id) {
    if (const int f = talalt(flotta_id_vagy_index(id))) Flottak[f].fAllapot |= fEltunes;
}
void st_fSetVillogas(int id, bool on) { flotta_bit(id, fVillogas, on); }
void st_fSetRadarMsg(int id, bool on) { flotta_bit(id, fKellSzolniFelfedezeskor, on); }
void st_fSetBarat(int id, bool on) { flotta_bit(id, fBarat, on); }

// False means either moving or not found; StoryError tells the two apart.
bool st_FlottaAll(int id) {
    const int f = talalt(flotta_id_vagy_index(id));
    return f && Flottak[f].fMozgasTipus == 0;
}

namespace {
// Order 1 moves and 2 attacks. Kind says how x and y are read: 0 as a point, 1 with x as a planet
// index, 2 with x as a fleet index.
bool parancs(int f, int b, int order, int kind, float x, float y) {
    StoryError = (f && b) ? 0 : 1;
    if (StoryError) return false;
    FlottaMozgat(f, order, kind, x, y);
    return true;
}
} // namespace

bool st_fMoveToPlanet(int id, int planetId) {
    const int f = flotta_id_vagy_index(id);
    const int b = st_bSearch(planetId, 0);
    return parancs(f, b, 1, 1, float(b), 0);
}
// Targets the planet's coordinates as a plain point, not the planet itself.
bool st_fMoveToNearPlanet(int id, int planetId) {
    const int f = flotta_id_vagy_index(id);
    const int b = st_bSearch(planetId, 0);
    return parancs(f, b, 1, 0, b ? Bolygok[b].px : 0, b ? Bolygok[b].py : 0);
}
// Both ids go through st_fSearch, so a negative one means a random fleet of that empire, not an
// index as in st_fMoveToPlanet.
bool st_fFollowFleet(int id, int otherId) {
    const int f = st_fSearch(id), g = st_fSearch(otherId);
    return parancs(f, g, 1, 2, float(g), 0);
}
bool st_fAttackPlanet(int id, int planetId) {
    const int f = st_fSearch(id);
    const int b = st_bSearch(planetId, 0);
    return parancs(f, b, 2, 1, float(b), 0);
}
bool st_fAttackFleet(int id, int otherId) {
    const int f = st_fSearch(id), g = st_fSearch(otherId);
    return parancs(f, g, 2, 2, float(g), 0);
}

// An id of 0 deletes a random fleet of the player, so it must not be passed to mean no fleet.
bool st_fDelete(int id) {
    const int f = talalt(id == 0 ? st_fSearch(0) : flotta_id_vagy_index(id));
    if (f) FlottaDelete(f);
    return f != 0;
}

// Marks the fleet with fEltunes and sends it towards the edge of a square reaching 300 from the
// origin. Here too, 0 picks a random fleet of the player.
bool st_fEliminate(int id) {
    const int f = talalt(id == 0 ? st_fSearch(0) : flotta_id_vagy_index(id));
    if (!f) return false;
    FlottaTipus& fl = Flottak[f];
    // A fleet already leaving keeps its target; one that is marked but standing still gets a new
    // one.
    if ((fl.fAllapot & fEltunes) && fl.fMozgasTipus != 0) return true;
    fl.fAllapot |= fEltunes;
    const int a = rnd5(0, 1), b = rnd5(-300, 300), c = rnd5(0, 1);
    int dx = (2 * a - 1) * 300, dy = b;
    if (c == 1) std::swap(dx, dy);
    int sx = 0, sy = 0, n = 0;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == EN && st_bLatjaAJatekos(p)) {
            sx = int(sx + Bolygok[p].px);
            sy = int(sy + Bolygok[p].py);
            ++n;
        }
    const int ox = n ? sx / n : 0, oy = n ? sy / n : 0;
    // Only the size of the draws survives; the signs come from the fleet's place relative to the
    // average of the player's visible planets, less 50. With dx = 300 and dy = -120, a fleet above
    // both limits goes to (300, 120).
    const float cx = fl.fx > ox - 50 ? float(std::abs(dx)) : -float(std::abs(dx));
    const float cy = fl.fy > oy - 50 ? float(std::abs(dy)) : -float(std::abs(dy));
    FlottaMozgat(f, 1, 0, cx, cy);
    return true;
}

// Adds up tEro for the player's ships only; tank records are not counted.
int st_GetOsszFlottaEro() {
    int osszeg = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const int f = Hajok[h].hFlotta;
        if (Hajok[h].hTerv == SZABAD_TERV || !FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        if (const TervTipus* t = TervRekord(EN, Hajok[h].hTerv); t && Hajok[h].hTerv >= 1) osszeg += t->tEro;
    }
    return osszeg;
}

// --- Battles --------------------------------------------------------------------------------------------------

int st_SpWarPart_slow(int storyFleetId) {
    // Without this event the answer is 0 even for id 0, which otherwise matches any battle.
    if (!StoryEsemeny[3]) return 0;
    if (storyFleetId == 0) return 1;
    for (int i = 0; i < SpwFlottaNum && SpwFlottak; ++i) {
        const int f = SpwFlottak[i].flotta;
        // Positions are returned from 1, so that 0 can mean the fleet takes no part.
        if (f >= 1 && f <= OsszHanyFlotta && Flottak[f].fAzonosito == storyFleetId) return i + 1;
    }
    return 0;
}

int st_HajoReszvetel(int) { return 0; }

void st_RemoveMessage(int kind) { KiszedUzenet(kind); }

void Grwar8020hoz(int fleet) {
    FlottaDelete(fleet);
    // The fleet is deleted on every call, but story variable 8622 lets the message out only once.
    if (st_vGet(8622) != 0) return;
    st_vSet(8622, 1);
    NewMessage(8624, 0);
    const int p = st_bSearch(8622, 0);
    SetParamStr(1, LetezoBolygo(p) ? Bolygok[p].pNev : "");
}

namespace {
// Without clearing last_addship, a waiting default ship would outlast the reset and be tried on a
// story id from before it.
QTV_AT_START(Legacy_RegisterReset([] {
    last_addship = 0;
    last_fn_b = last_fn_q = last_fn_r = last_fn_x = last_fn_y = 0;
    last_hajo_kigyujt_flotta = 0;
}));
} // namespace
