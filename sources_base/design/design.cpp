// Design value, sale and refit, the design commands of the replayed turn and the naming of new designs; see the
// header.
#include "sources_base/design/design.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* NevDesign = "MULTIGET_Design";

// Design x of empire e when it is one of its table's slots; null otherwise (no edited design here).
TervTipus* terv_design(int e, int x) {
    // ErvenyesBirodalom is tested first because it guards the lookup in OsszHanyTerv.
    return ErvenyesBirodalom(e) && x >= 1 && x <= OsszHanyTerv[e] ? TervRekord(e, x) : nullptr;
}

// 0 means that the design has no successor, or that x isn't a design of e.
int utodja(int e, int x) {
    const TervTipus* t = terv_design(e, x);
    return t ? t->tUpgradeMire : 0;
}

// x is design d or an older version that d replaced.
bool csaladja(int e, int x, int d) { return x == d || (x > 0 && utodja(e, x) == d); }

int egysegAra(int e, int x) {
    const TervTipus* t = terv_design(e, x);
    return t ? t->tAr : 0;
}

// The empire that owns a ship's fleet or a stack's fleet or planet; 0 for none.
int flottaGazdaja(int f) {
    const FlottaTipus* fl = FlottaRekord(f);
    return fl && fl->fTulaj != SZABAD_FLOTTA ? fl->fTulaj : 0;
}
int stackGazdaja(int hely) {
    if (hely > 0) return flottaGazdaja(hely);
    return -hely <= 200 ? Bolygok[-hely].pTulaj : 0;
}

// Kept within 0 to 10 so that a damaged count can't lead past the base slots the loops read.
int bazisok(const BolygoTipus& b) { return std::clamp(int(b.pSpBaseHany), 0, 10); }

// Visits the design family's units of e in the place, in table order: ships, tank stacks, then (place 0) the
// planet bases; each with its own design and count.
template <typename F>
void csalad(int e, int hely, int d, F&& egyseg) {
    // csaladja looks a single step ahead. That is enough for older versions as well, because
    // letrehoz points them all at the newest one.
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == SZABAD_TERV || flottaGazdaja(hajo.hFlotta) != e || !csaladja(e, hajo.hTerv, d)) continue;
        if (hely == 0 || hajo.hFlotta == hely) egyseg(int(hajo.hTerv), 1);
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        const TankTipus& stack = Tankok[k];
        if (stack.kTerv == SZABAD_TERV || stackGazdaja(stack.kTulaj) != e || !csaladja(e, stack.kTerv, d)) continue;
        if (hely == 0 || stack.kTulaj == hely) egyseg(int(stack.kTerv), int(stack.kDarab));
    }
    // Bases count only for the whole empire; asking for one planet covers its tank stacks alone.
    if (hely != 0) return;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != e) continue;
        for (int i = 1; i <= bazisok(b); ++i)
            if (csaladja(e, b.pSpBase[i], d)) egyseg(int(b.pSpBase[i]), 1);
    }
}

// Totals too large for the result stop at the 32-bit limits instead of wrapping round.
int32_t int32be(int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }
// A NaN has no integer value to convert to, so it becomes 0 before the clamp.
int32_t int32be(float x) { return std::isnan(x) ? 0 : int32_t(std::clamp(double(x), -2147483648.0, 2147483647.0)); }

} // namespace

// --- Counting, prices, refits ------------------------------------------------------------------------------------

int HanyHajoVanATervbol(int e, int hely, int d) {
    int64_t n = 0;
    csalad(e, hely, d, [&](int, int darab) { n += darab; });
    return int32be(n);
}

int TervHajoinakAra(int e, int hely, int d) {
    // Each unit counts at the price of its own version: three at 100 and two at 150 make 600.
    int64_t ertek = 0;
    csalad(e, hely, d, [&](int x, int darab) { ertek += int64_t(darab) * egysegAra(e, x); });
    return int32be(ertek);
}

// Returns the number a price is divided by, or -1 when the design can't be sold. Callers must test
// for the negative value before dividing.
float GetTervEladasOszto(int e, int d) {
    const TervTipus* t = ErvenyesBirodalom(e) ? TervRekord(e, d) : nullptr;
    if (!t) return -1.0f;
    // A normal design brings half its price, a fighter a tenth.
    float oszto = 2.0f;
    if (t->tVadasz & 1) oszto = 2.0f * 5.0f;
    // Dividing by 0.5 pays double. This replaces the fighter's divisor as well.
    if (StoryAdat.DoubleSaleKind5 != 0 && t->tAlap == 5 && t->tEredetiTulaj == EN) oszto = 0.5f;
    const int32_t id = t->tStorySzin;
    const bool kivetel = id == 2300 || id == 2301 || id == 2310 || (id >= 2340 && id <= 2359);
    // Checked last, so it overrides the divisors above: story numbers 1701 to 2999 can't be sold,
    // apart from the exceptions listed.
    if (id > 1700 && id < 3000 && !kivetel) return -1.0f;
    return oszto;
}

int CsokkentettTervAr(int e, int d) {
    const float oszto = GetTervEladasOszto(e, d);
    // Leaving here also covers a missing record, which makes the dereference below valid.
    if (oszto < 0.0f) return 0;
    return int32be(float(TervRekord(e, d)->tAr) / oszto);
}

int TervHajoinakCsokkentettAra(int e, int hely, int d) {
    const float oszto = GetTervEladasOszto(e, d);
    if (oszto < 0.0f) return 0;
    // The divisor of d applies to the whole family's value, older versions included.
    return int32be(float(TervHajoinakAra(e, hely, d)) / oszto);
}

int TervAtalakitasAra(int n, int ar, int ertek) {
    // Twice the rise in value: five units at 150 that were worth 600 cost 300. A cheaper design
    // costs nothing and pays nothing back.
    return int32be(std::max<int64_t>(2 * (int64_t(n) * ar - ertek), 0));
}

// Pulls units towards d: whatever has d as its successor becomes d. TervAzOsszesHajorolAtalalitja
// works the other way and pushes units of d to its successor.
void TervAzOsszesHajotAtalalitja(int e, int hely, int d) {
    if (!terv_design(e, d)) return;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == SZABAD_TERV || flottaGazdaja(hajo.hFlotta) != e || (hely != 0 && hajo.hFlotta != hely))
            continue;
        if (hajo.hTerv > 0 && utodja(e, hajo.hTerv) == d) hajo.hTerv = int16_t(d);
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        TankTipus& stack = Tankok[k];
        if (stack.kTerv == SZABAD_TERV || stackGazdaja(stack.kTulaj) != e || (hely != 0 && stack.kTulaj != hely))
            continue;
        if (stack.kTerv > 0 && utodja(e, stack.kTerv) == d) stack.kTerv = int16_t(d);
    }
    if (hely == 0)
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
            BolygoTipus& b = Bolygok[p];
            if (b.pTulaj != e) continue;
            for (int i = 1; i <= bazisok(b); ++i)
                if (b.pSpBase[i] > 0 && utodja(e, b.pSpBase[i]) == d) b.pSpBase[i] = int16_t(d);
        }
    // The ships now have other designs, so the fleets are recalculated once at the end.
    FlottakUjraSzamol();
}

void TervAzOsszesHajorolAtalalitja(int e, int hely, int d) {
    const int uj = utodja(e, d);
    // A successor outside the table (a damaged save) counts as none.
    if (uj == 0 || !terv_design(e, uj)) return;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == d && flottaGazdaja(hajo.hFlotta) == e && (hely == 0 || hajo.hFlotta == hely))
            hajo.hTerv = int16_t(uj);
    }
    for (int k = 1; k <= OsszHanyTank; ++k) {
        TankTipus& stack = Tankok[k];
        if (stack.kTerv != d || stackGazdaja(stack.kTulaj) != e || (hely != 0 && stack.kTulaj != hely)) continue;
        // With a planet as the place, a ground battle there is told of the change as well, before
        // the stack itself gets its new number.
        if (hely < 0)
            if (WF* wf = battlefield_of(-hely)) wf->UpgradeTanks(e, d, uj);
        stack.kTerv = int16_t(uj);
    }
    FlottakUjraSzamol();
}

// --- Commands ----------------------------------------------------------------------------------------------------

namespace {

// The local player's design list follows a change while the screen shows the list; a new design is selected.
void kepernyo(int e, int x, bool uj) {
    // Leaves the screen alone for other empires, on other screens, and while a design is being
    // edited or picked for deletion.
    if (e != EN || AktKep != SCREEN_DESIGN || DesignTervezesMod || DesigndSelectDeleteMode) return;
    // Sorted first, because the position looked up below is one in the sorted list.
    Design_UjraRendez();
    if (uj) {
        AktTerv = x;
        AktTervMutato = TervRendezoKeres(x);
    }
}

// Production of design d (or of an older version of the target) credits the work done at the old price; with
// keep the queues switch to the target.
void gyartosorok(int e, int d, int cel, float regiAr, float ujAr, bool megtart) {
    const int u = terv_design(e, d)->tGyartasIdo;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        if (Bolygok[p].pTulaj != e) continue;
        BolygoGyartasTipus& gy = Bolygok[p].pGyartas;
        for (int sor = 0; sor < 2; ++sor) {
            // The remaining time belongs to the first entry, so that entry alone decides whether
            // work is credited.
            const int elso = gy.pProdTerv[sor][0];
            if (elso == d || (elso > 0 && utodja(e, elso) == cel)) {
                // With a build time of 100, 40 left, and prices of 200 and 300, the 60 done shrink
                // to 40 and 60 remain.
                float hatra = float(u) - (float(u) - float(gy.pProdHatra[sor])) * regiAr / ujAr;
                // Both prices 0: nothing to credit.
                if (std::isnan(hatra)) hatra = float(gy.pProdHatra[sor]);
                // Much credit, or a new price of 0, would push the result below zero, so it is
                // held between 0 and the full build time.
                hatra = std::min(std::max(hatra, 0.0f), float(u));
                gy.pProdHatra[sor] = int32be(hatra);
            }
            // Without megtart the design was changed in place, so entries that hold d are already
            // right.
            if (!megtart) continue;
            for (int k = 0; k < 4; ++k) {
                const int x = gy.pProdTerv[sor][k];
                if (x == d || (x > 0 && utodja(e, x) == cel)) gy.pProdTerv[sor][k] = int16_t(cel);
            }
        }
    }
}

// A design record from a peer: its kind, hull, slots, inventions, race and successor must lie in the tables.
bool ervenyesRekord(int e, const TervTipus& r) {
    bool jo = r.tTipus >= 0 && r.tTipus <= 2 && r.tAlap >= 0 && r.tAlap <= 24 && r.tHanyPod >= 0 &&
              r.tHanyPod <= 12 && r.tAlapTalalmany >= 0 && r.tAlapTalalmany <= 192 && r.tEredetiTulaj >= 0 &&
              r.tEredetiTulaj <= 18 && r.tUpgradeMire >= 0 && r.tUpgradeMire <= OsszHanyTerv[e] && r.tAr >= 0 &&
              r.tGyartasIdo >= 0;
    // All 13 slots are tested, whatever tHanyPod says.
    for (int i = 0; i <= 12; ++i) jo = jo && r.tPodTalalmany[i] <= 192;
    return jo;
}

// Modes 1 and 2 add a design and mode 3 changes design d. With megtart the change becomes a new
// version beside the old one; without it d is overwritten and its units are refitted for money.
void letrehoz() {
    int e;
    int32_t mod = 0, d = 0;
    TervTipus r{};
    uint8_t megtart = 0;
    if (!Multi_GetExact(NevDesign, MULTI_DESIGN_TERV, e,
                        {{&mod, 4}, {&d, 4}, {&r, int(sizeof r)}, {&megtart, 1}}))
        return;
    // The name comes from a peer and might lack its end mark, which the string calls rely on.
    r.tNev[sizeof r.tNev - 1] = 0;
    // Mode 3 also needs d to be a design in use. This is settled before anything changes, so a
    // dropped command leaves no trace.
    if (mod < 1 || mod > 3 || (mod == 3 && !(terv_design(e, d) && terv_design(e, d)->tTipus >= 0)) ||
        !ervenyesRekord(e, r)) {
        SDL_Log(
            "%s: command 51 from empire %d (mode %d, design %d) names no design or a damaged record; dropped",
            NevDesign, e, int(mod), int(d));
        return;
    }
    if (mod != 3) {
        const int n = TervNew(e, 0);
        // TervNew may give no usable slot; the command then ends without effect.
        if (!terv_design(e, n)) return;
        TervCopy2(e, &r, n);
        kepernyo(e, n, true);
        return;
    }
    // Both prices are taken now, since TervCopy2 may overwrite d before gyartosorok needs the old
    // one.
    const float regiAr = float(terv_design(e, d)->tAr), ujAr = float(r.tAr);
    int cel;
    if (megtart & 1) {
        cel = TervNew(e, 0);
        if (!terv_design(e, cel)) return;
        TervCopy2(e, &r, cel);
        TervTipus& regi = *terv_design(e, d);
        // The old version keeps its slot, because existing units still refer to it; the flags and
        // the successor mark it as replaced.
        regi.tLathato = 0;
        regi.tNemLehetModositani = 1;
        regi.tEltuntetniHaNincs = 1;
        regi.tUpgradeMire = cel;
        // Designs that led to d now lead to cel. If A led to B and B is replaced by C, A leads
        // straight to C, which keeps csaladja's single step enough.
        for (int x = 1; x <= OsszHanyTerv[e]; ++x)
            if (TervTipus* t = terv_design(e, x); t->tTipus >= 0 && t->tUpgradeMire == d)
                t->tUpgradeMire = cel;
        kepernyo(e, cel, true);
    } else {
        // Has to be worked out before the copy, while d still carries the old price; afterwards
        // the units would appear to be worth the new one.
        const int ar = TervAtalakitasAra(HanyHajoVanATervbol(e, 0, d), r.tAr, TervHajoinakAra(e, 0, d));
        // A refit that costs nothing goes ahead even when the balance is below zero. Too little
        // money drops the command before anything has changed.
        if (!(MoneyMennyi(e, 0) >= ar || ar == 0)) return;
        MoneyHozzaadLog(e, 0, -double(ar), __FILE__, __LINE__);
        TervCopy2(e, &r, d);
        kepernyo(e, d, false);
        TervAzOsszesHajotAtalalitja(e, 0, d);
        // The number stays the same, but the record behind it is new, so the battles are told to
        // upgrade d to itself.
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
            if (WF* wf = battlefield_of(p)) wf->UpgradeTanks(e, d, d);
        cel = d;
    }
    gyartosorok(e, d, cel, regiAr, ujAr, megtart & 1);
}

// Negative places are planets down to -200, positive ones are fleets and 0 is the whole empire.
bool ervenyesHely(int hely) { return hely >= -200 && hely <= OsszHanyFlotta; }

void elad() {
    int e;
    int32_t d = 0, mod = 0, hely = 0;
    if (!Multi_GetExact(NevDesign, MULTI_DESIGN_ELADAS, e, {{&d, 4}, {&mod, 4}, {&hely, 4}})) return;
    TervTipus* t = terv_design(e, d);
    if (!t || t->tTipus < 0 || !ervenyesHely(hely)) {
        SDL_Log("%s: command 52 from empire %d names design %d at place %d; dropped", NevDesign, e, int(d),
                int(hely));
        return;
    }
    // Count and money are taken before TervDelete, which is told to remove the units they are
    // based on.
    const int n = HanyHajoVanATervbol(e, hely, d);
    const int penz = TervHajoinakCsokkentettAra(e, hely, d);
    // Money is paid in mode 2 alone, and only if there are units; in the other modes the design is
    // deleted without payment.
    if (mod == 2 && n > 0) {
        MoneyHozzaadLog(e, 0, double(penz), __FILE__, __LINE__);
        // Designs that fall under the double sale of hull type 5 are not offered for trade and
        // raise no story event.
        if (!(t->tAlap == 5 && StoryAdat.DoubleSaleKind5 != 0)) {
            t->tEltuntetniHaNincs = 1;
            const int slot = TradeTervAjanlat(*t, n);
            if (slot >= 0) {
                // The offer asks 110 to 130 percent of the price: 1000 with a draw of 120 becomes
                // 1200. Multiplying in 64 bits keeps a high price from overflowing.
                TradeTervek[slot].tAr = int32be(int64_t(t->tAr) * rndlog(11, 110, 130, __FILE__, __LINE__) / 100);
                st_CheckTradeTervAr(slot);
            }
            Story_Special(23, e, d, n, 0, 0, 0, 0);
        }
    }
    TervDelete(e, d, hely, true);
}

void atalakit() {
    int e;
    int32_t d = 0, hely = 0;
    if (!Multi_GetExact(NevDesign, MULTI_DESIGN_ATALAKITAS, e, {{&d, 4}, {&hely, 4}})) return;
    const TervTipus* t = terv_design(e, d);
    if (!t || t->tTipus < 0 || !ervenyesHely(hely)) {
        SDL_Log("%s: command 53 from empire %d names design %d at place %d; dropped", NevDesign, e, int(d),
                int(hely));
        return;
    }
    // Without a successor its price counts as 0, so the cost is 0 and the refit below returns
    // without changing a unit.
    const int ar = TervAtalakitasAra(HanyHajoVanATervbol(e, hely, d), egysegAra(e, t->tUpgradeMire),
                                     TervHajoinakAra(e, hely, d));
    if (!(MoneyMennyi(e, 0) >= ar || ar == 0)) return;
    MoneyHozzaadLog(e, 0, -double(ar), __FILE__, __LINE__);
    TervAzOsszesHajorolAtalalitja(e, hely, d);
    StarmapAktFlottaValtozott = true;
}

} // namespace

// Handles the waiting commands one by one until Multi_GetNextTipus returns a negative number.
void MULTIGET_Design() {
    for (int tipus = Multi_GetNextTipus(51, 59); tipus >= 0; tipus = Multi_GetNextTipus(51, 59)) {
        switch (tipus) {
        case MULTI_DESIGN_TERV: letrehoz(); break;
        case MULTI_DESIGN_ELADAS: elad(); break;
        case MULTI_DESIGN_ATALAKITAS: atalakit(); break;
        default:
            Multi_Skip(NevDesign, tipus, "design"); // never sent
        }
    }
    // Sales and refits can change fleets, so the selection is put right once, after the last
    // command.
    Starmap_FixSelectedFleet();
}

// --- Names -------------------------------------------------------------------------------------------------------

namespace {

// The length of a name without its trailing digits, and their value (at most nine digits count).
size_t torzs(const char* nev, size_t hossz, int64_t* ertek) {
    // "Alpha12" gives length 5 and value 12; a name without trailing digits gives its full length
    // and 0.
    size_t vege = hossz;
    while (vege > 0 && nev[vege - 1] >= '0' && nev[vege - 1] <= '9') --vege;
    int64_t v = 0;
    // Stopping after nine digits keeps the value small enough that callers can add 1 to it.
    for (size_t i = vege; i < hossz && i < vege + 9; ++i) v = v * 10 + (nev[i] - '0');
    *ertek = v;
    return vege;
}

void masol_design(char* out, size_t meret, const char* szoveg) {
    // Clearing the whole field ends the text with a zero even when it is cut, and leaves no old
    // bytes behind it.
    std::memset(out, 0, meret);
    std::memcpy(out, szoveg, strnlen(szoveg, meret - 1));
}

} // namespace

// Proposes a name one higher than the largest number in use with the same stem: with "Alpha3" and
// "Alpha7" in the table, "Alpha3" becomes "Alpha8".
void DesignElnevez(int e, const char* alap, char* out) {
    constexpr size_t MERET = sizeof(TervTipus::tNev);
    if (!out) return;
    if (!alap) alap = "";
    const size_t hossz = strnlen(alap, MERET - 1);
    int64_t v = 0;
    const size_t t = torzs(alap, hossz, &v);
    int64_t kovetkezo = v + 1;
    // A base name that ends in a number is counted on even if no other design shares its stem.
    // "Alpha" stays as it is until another name begins with it.
    bool szamozott = v + 1 > 1;
    if (ErvenyesBirodalom(e))
        for (int x = 1; x <= OsszHanyTerv[e]; ++x) {
            const TervTipus& d = *TervRekord(e, x);
            // Only the beginning is compared, so "Alphabet" matches the stem "Alpha" too. It has
            // no trailing number, so it forces a number without raising it.
            if (d.tTipus < 0 || std::strncmp(d.tNev, alap, t) != 0) continue;
            int64_t w = 0;
            torzs(d.tNev, strnlen(d.tNev, MERET), &w);
            kovetkezo = std::max(kovetkezo, w + 1);
            szamozott = true;
        }
    // Larger than the name field, so that the stem and the number fit before masol_design cuts the
    // result to size.
    char nev[MERET + 16];
    if (szamozott)
        std::snprintf(nev, sizeof nev, "%.*s%lld", int(std::min<size_t>(t, 12)), alap, static_cast<long long>(kovetkezo));
    else
        std::snprintf(nev, sizeof nev, "%.*s", int(hossz), alap);
    masol_design(out, MERET, nev);
}

// Tries ever more general texts until one isn't empty, and writes 21 bytes to out, so the buffer
// must be at least that long.
void DesignPoenosanElnevez(int o, int h, char* out, int v) {
    constexpr size_t MERET = 21;
    if (!out) return;
    // The key puts o in the thousands, h in the tens and v in the last digit: 3, 12 and 2 ask for
    // text 3122.
    CString szoveg = _s(59, o * 1000 + h * 10 + v);
    // An empty variant falls back to the one before it, here 3121, and then to the text for the
    // hull alone, 120.
    if (szoveg.GetLength() <= 0 && v != 0) szoveg = _s(59, o * 1000 + h * 10 + v - 1);
    if (szoveg.GetLength() <= 0) szoveg = _s(59, h * 10);
    if (szoveg.GetLength() > 0) {
        masol_design(out, MERET, static_cast<const char*>(szoveg));
        return;
    }
    // The last resort is the name of the hull's invention. A hull outside 0 to 24 uses invention
    // 0, and an invention number outside the table gives an empty name.
    const int talalmany = h >= 0 && h <= 24 ? Alapok[h].aTalalmany : 0;
    masol_design(out, MERET, talalmany >= 0 && talalmany <= 192 ? Talalmanyok[talalmany].rNev : "");
}
