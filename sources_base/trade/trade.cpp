// The design exchange; see the header.
#include "sources_base/trade/trade.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"

#include <SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps a market of ship design offers and the shipments bought from it. FRISSIT_Trade drives it:
// on a new day the shipments move closer and arrive, then lost destinations are settled, new
// offers appear and old ones may be withdrawn. Buying takes two steps: TradeVasarlasKuld only
// sends an order, and MULTIGET_Trade checks it and applies it to the tables when it is read back.
// The offer and shipment tables are shared by these paths and by Trade_Save, which replaces them
// on a load only after the whole block has been read and checked.
TervTipus TradeTervek[41];
// A high-water mark, not the number of live offers: slots below it with tTipus under 1 are free
// again. TradeUjSlot raises it; selling out or withdrawing an offer does not lower it, so the
// other slot indices stay valid.
int32_t TradeHanyTradeCuccVan;
// One row per empire, 1 to 18; row 0 stays empty, and a load rejects a nonzero count there. The
// live shipments sit packed at the front of each row.
TradeSzallitasTipus TradeSzallitas[19][TRADE_MAX_SZALLITAS];
int32_t TradeHanySzallitas[19];
// The month AktEtaDays was last drawn for; -1 matches no month, so the next update draws again.
int32_t OldEtaHonap = -1;
int32_t AktEtaDays = 20;
// The day napiSzallitas last ran for. It is saved, so loading a game does not count the same day
// twice.
int32_t TradeOldNap = -1;
bool TradeCheat;
TradeSzallitasTipus TradeSzallitasTemp;

namespace {

constexpr const char* NevTrade = "MULTIGET_Trade";
// A planet with a working building of this type has a trade port.
constexpr int KERESKEDELMI_URKIKOTO = 50;
// The seller of story offers.
constexpr int STORY_ELADO = 9;
// Designs below this index are the standard ones an empire never sells.
constexpr int ELSO_ELADHATO_TERV = 41;
// Bounds the random searches, which would otherwise spin forever when no design fits.
constexpr int MAX_PROBA = 500;

// Puts back the same values the globals start with, so a new global here needs a line in this
// reset too.
QTV_AT_START(Legacy_RegisterReset([] {
    for (TervTipus& terv : TradeTervek)
        terv = {};
    TradeHanyTradeCuccVan = 0;
    std::memset(TradeSzallitas, 0, sizeof TradeSzallitas);
    std::memset(TradeHanySzallitas, 0, sizeof TradeHanySzallitas);
    OldEtaHonap = -1;
    AktEtaDays = 20;
    TradeOldNap = -1;
    TradeCheat = false;
    TradeSzallitasTemp = {};
}));

int draw_trade(int low, int high) {
    return rndlog(11, low, high, __FILE__, __LINE__);
}

bool kikotoje(int p) { return SearchBuilding(p, KERESKEDELMI_URKIKOTO, true) > 0; }

// A float price truncated toward zero into the 32-bit range.
int32_t csonkit_trade(float x) {
    // The negated test also catches NaN, which fails every comparison and ends as 0. The upper
    // float constant rounds to 2147483648, so anything below it fits the cast; 12.9 gives 12 and
    // -12.9 gives -12.
    if (!(x > -2147483648.0f)) return x < 0 ? INT32_MIN : 0;
    return x < 2147483647.0f ? int32_t(x) : INT32_MAX;
}

// The name field keeps at most 21 characters; a longer name is cut.
void nevbe(TervTipus& terv, const char* nev) {
    // Clearing the whole field first supplies the terminator and leaves no tail of the former
    // name.
    std::memset(terv.tNev, 0, sizeof terv.tNev);
    if (nev) std::memcpy(terv.tNev, nev, strnlen(nev, sizeof terv.tNev - 1));
}

const char* talalmanyNev(int a) { return a >= 1 && a <= 192 ? Talalmanyok[a].rNev : ""; }

// Live shipments of an empire: a count from a damaged save never reads past the table.
int szallitasok(int e) {
    const int n = TradeHanySzallitas[e];
    return n < 0 ? 0 : n > TRADE_MAX_SZALLITAS ? TRADE_MAX_SZALLITAS : n;
}

// Closes the gap so the row stays packed: with 3 shipments and i = 0, rows 1 and 2 move to 0 and
// 1, row 2 is blanked and the count becomes 2. The index i must name a live shipment.
void szallitasTorol(int e, int i) {
    int32_t& n = TradeHanySzallitas[e];
    n = szallitasok(e);
    for (int j = i; j + 1 < n; ++j) TradeSzallitas[e][j] = TradeSzallitas[e][j + 1];
    TradeSzallitas[e][n - 1] = {};
    --n;
}

// Delivers but does not remove. The finished entries keep HatraNap at 0 until
// megerkezettekTorlese, which has to run before the next day or they would be delivered again.
void napiSzallitas() {
    for (int e = 1; e <= 18; ++e)
        for (int i = 0; i < szallitasok(e); ++i) {
            TradeSzallitasTipus& sz = TradeSzallitas[e][i];
            if (sz.HatraNap > 0) --sz.HatraNap;
            if (sz.HatraNap <= 0) MegerkezikSzallitmany(e, sz);
        }
}

// The index advances only when nothing was deleted, because szallitasTorol moves the next shipment
// into the same place.
void megerkezettekTorlese() {
    for (int e = 1; e <= 18; ++e)
        for (int i = 0; i < szallitasok(e);) {
            if (TradeSzallitas[e][i].HatraNap <= 0)
                szallitasTorol(e, i);
            else
                ++i;
        }
}

bool celElveszett(int e, const TradeSzallitasTipus& sz) {
    return !LetezoBolygo(sz.Bolygo) || Bolygok[sz.Bolygo].pTulaj != e;
}

// Redirects a shipment whose planet is gone or has changed owner to another port of the empire, or
// refunds the price paid when it has none.
void elveszettCelok() {
    for (int e = 1; e <= 18; ++e) {
        bool volt = true;
        // Each pass settles one shipment and starts over, since a deletion shifts the row. It ends
        // because a redirect finds an owned planet: MelyikBolygojanVanMegKereskedelmiUrkikoto
        // accepts at least every planet VanBolygoja does.
        while (volt) {
            volt = false;
            for (int i = 0; i < szallitasok(e); ++i) {
                TradeSzallitasTipus& sz = TradeSzallitas[e][i];
                if (!celElveszett(e, sz)) continue;
                volt = true;
                if (VanBolygoja(e)) {
                    sz.Bolygo = MelyikBolygojanVanMegKereskedelmiUrkikoto(e);
                } else {
                    MoneyHozzaadLog(e, 0, sz.Ar, __FILE__, __LINE__);
                    szallitasTorol(e, i);
                }
                break;
            }
        }
    }
}

// Offers a random design of a random empire at a varied price. When no design of the drawn kind
// turns up, this chance passes without an offer.
void veletlenAjanlat() {
    const int elado = draw_trade(1, ProgramPlayers);
    const int fajta = draw_trade(1, 2);
    int darab = draw_trade(1, 3);
    bool vadasz = draw_trade(1, 3) == 1;
    bool kolonizalo = draw_trade(1, 10) == 1;
    bool terraformalo = draw_trade(1, 20) == 1;
    bool mozgathato = draw_trade(1, 30) == 1;
    // The roles are drawn independently and then reduced to at most one, in the order mozgathato,
    // terraformalo, kolonizalo, vadasz. Kind 2 has no role at all.
    if (fajta == 2) vadasz = kolonizalo = terraformalo = mozgathato = false;
    if (mozgathato) vadasz = kolonizalo = terraformalo = false;
    if (terraformalo) kolonizalo = vadasz = false;
    if (kolonizalo) vadasz = false;
    if (mozgathato) darab = 1;
    // Two draws out of three give the dear band, and a colonizing or terraforming design is in it
    // regardless. The draw stands first in the condition, so it is made in either case.
    const bool dragaSav = draw_trade(1, 3) != 1 || kolonizalo || terraformalo;
    const float szorzo = float(dragaSav ? draw_trade(110, 140) : draw_trade(70, 120)) / 100.0f;
    // Fighters are sold in fives, so 1 to 3 becomes 5, 10 or 15 units; TradeAr divides by the same
    // five.
    if (vadasz) darab *= 5;

    const bool szerep = vadasz || kolonizalo || terraformalo || mozgathato;
    const int hany = ErvenyesBirodalom(elado) ? OsszHanyTerv[elado] : 0;
    TervTipus* valasztott = nullptr;
    for (int probak = 0;;) {
        const int d = draw_trade(ELSO_ELADHATO_TERV, hany);
        if (++probak == MAX_PROBA) break;
        // The draw yields 41 for a seller with 40 designs or fewer: no design there.
        if (d > hany) continue;
        TervTipus* terv = TervRekord(elado, d);
        // Story designs carry a nonzero tStorySzin and are left to storyAjanlat.
        if (!terv || terv->tTipus != fajta || terv->tStorySzin != 0) continue;
        // With a role drawn, the design must have that role; without one, it must have none of the
        // four.
        const bool illik = szerep ? (vadasz && terv->tVadasz) || (kolonizalo && terv->tKolonizalo) ||
                                        (terraformalo && terv->tTerraformalo) ||
                                        (mozgathato && terv->tUrbazisMozgathato)
                                  : !terv->tVadasz && !terv->tKolonizalo && !terv->tTerraformalo &&
                                        !terv->tUrbazisMozgathato;
        if (illik) {
            valasztott = terv;
            break;
        }
    }
    if (!valasztott || valasztott->tTipus <= 0 || valasztott->tUrbazis) return;
    // From here on the work is on the copy in the slot, so the new name and price do not touch the
    // seller's design. A price of 1000 with a factor of 1.25 is offered at 1250.
    const int slot = TradeTervAjanlat(*valasztott, darab);
    if (slot < 0) return;
    TervTipus& uj = TradeTervek[slot];
    nevbe(uj, talalmanyNev(uj.tAlapTalalmany));
    uj.tAr = csonkit_trade(float(uj.tAr) * szorzo);
    st_CheckTradeTervAr(slot);
}

// The invention a human player must have for a story design of the hull to be offered; 0 none.
int szuksegesTalalmany(int alap) {
    switch (alap) {
    case 4: return 2;
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    case 11: return 10;
    case 20: return 145;
    case 21: return 146;
    case 22: return 147;
    case 23: return 146;
    default: return 0;
    }
}

// Project state 5 counts as developed. An invention number outside 1 to 192 counts as not
// developed, so a hull without one is simply unknown to the players.
bool kifejlesztette_trade(int a, int p) {
    return a >= 1 && a <= 192 && Talalmanyok[a].rProjectAllapot[p] == 5;
}

// Offers a story design of empire 9 that suits what the human players have developed.
void storyAjanlat() {
    // The timer is set before the search, to 6000 up to 10000, so a search that finds nothing also
    // waits a full period before the next.
    StoryAdat.TraderTimer = draw_trade(120, 200) * 50;
    int probak = 0;
    int azonosito = 0;
    bool ismert = false;
    bool szabad = true;
    do {
        int alap = 0;
        azonosito = st_GetRandomTradeTerv(&alap);
        if (azonosito == 0) return;
        ismert = false;
        szabad = true;
        const int kell = szuksegesTalalmany(alap);
        const int alapTalalmany = alap >= 1 && alap <= 24 ? Alapok[alap].aTalalmany : 0;
        for (int p = 1; p <= ProgramPlayers && p <= 18; ++p) {
            if (PlayerKi[p] != 1) continue;
            // One human player lacking the required invention is enough to reject the design,
            // while one player knowing its base invention is enough to make it known.
            if (kell && !kifejlesztette_trade(kell, p)) szabad = false;
            if (kifejlesztette_trade(alapTalalmany, p)) ismert = true;
        }
        // The first five tries insist on a design whose base invention no human has; later tries
        // accept a known one too.
        if (probak < 5 && ismert) szabad = false;
        ++probak;
    } while (probak < MAX_PROBA && !szabad);
    if (probak >= MAX_PROBA) return;

    TervTipus* terv = TervRekord(STORY_ELADO, st_GetTerv(STORY_ELADO, azonosito, 3));
    if (!terv) return;
    const int darab = terv->tAlapTalalmany < 5 ? 5 : 1;
    const float szorzo = float(ismert ? draw_trade(80, 120) : draw_trade(110, 140)) / 100.0f;
    const int slot = TradeTervAjanlat(*terv, darab);
    if (slot < 0) return;
    TervTipus& uj = TradeTervek[slot];
    if (ismert) {
        // A known design is named after its invention. An unknown one above invention 4 gets a
        // generated name in front of its own, and the rest keep the name they have.
        nevbe(uj, talalmanyNev(uj.tAlapTalalmany));
    } else if (uj.tAlapTalalmany > 4) {
        char nev[64] = {};
        DesignPoenosanElnevez(uj.tEredetiTulaj, uj.tAlap, nev, draw_trade(0, 1));
        char teljes[96];
        std::snprintf(teljes, sizeof teljes, "%s %s", nev, terv->tNev);
        nevbe(uj, teljes);
    }
    uj.tAr = csonkit_trade(float(uj.tAr) * szorzo);
    st_CheckTradeTervAr(slot);
}

void ujAjanlatok() {
    // Free places are the slots not yet handed out plus the dead ones below the mark: with 10 in
    // use, 2 of them dead, there are TRADE_SLOTOK - 8.
    int hely = TRADE_SLOTOK - TradeHanyTradeCuccVan;
    for (int i = 0; i < TradeHanyTradeCuccVan && i < TRADE_SLOTOK; ++i)
        if (TradeTervek[i].tTipus < 1) ++hely;
    // The timer runs on while the exchange is full, so a story offer that is due waits below zero
    // for a free slot.
    StoryAdat.TraderTimer -= IdoSpeedSzorzo;
    if (hely <= 0) return;
    // The chance grows with game speed to make up for fewer updates per game day; at speed 1 only
    // a draw of 0 passes. A random offer goes first, and a due story offer then waits for a later
    // update.
    if (draw_trade(0, 2000) < IdoSpeedSzorzo)
        veletlenAjanlat();
    else if (StoryAdat.TraderTimer < 0)
        storyAjanlat();
}

void visszavonas() {
    const int most = DatumToIdo(Ev, Honap, Nap, 0);
    // The age limit goes through the same date conversion as the ages, so both are in one unit.
    const int hatar = DatumToIdo(0, 7, 1, 0);
    for (int i = 0; i < TradeHanyTradeCuccVan && i < TRADE_SLOTOK; ++i) {
        const TervTipus& terv = TradeTervek[i];
        const int64_t eltelt =
            int64_t(most) - DatumToIdo(terv.tKamuBeadasiEv, terv.tKamuBeadasiHonap, terv.tKamuBeadasiNap, 0);
        // Past the limit an offer is not dropped at once: each day it has a chance that grows with
        // game speed. Younger offers use no draw.
        if (eltelt <= hatar || draw_trade(0, 500) >= IdoSpeedSzorzo) continue;
        TradeTervek[i].tTipus = -1;
        Trade_AjanlatMegszunt(i);
    }
}

// Applies one buy order of empire b; false when it is refused.
bool vasarlas(int b, const TradeSzallitasTipus& r) {
    if (TradeHanySzallitas[b] < 0 || TradeHanySzallitas[b] >= TRADE_MAX_SZALLITAS) return false;
    TervTipus& ajanlat = TradeTervek[r.Slot];
    // The receiver prices the order from its own list, which every peer holds alike.
    const int32_t ar = TradeAr(r.Slot, r.Darab);
    if (MoneyMennyi(b, 0) < ar) return false;
    if (ajanlat.tTipus < 1) return false;
    if (ajanlat.tKamuDarab < r.Darab) return false;
    if (Bolygok[r.Bolygo].pTulaj != b) return false;
    // The slot may have been sold out and offered anew between sending and replay.
    if (!TervEqual2(b, &ajanlat, &r.Terv)) return false;

    MoneyHozzaadLog(b, 0, -double(ar), __FILE__, __LINE__);
    TradeSzallitasTipus& uj = TradeSzallitas[b][TradeHanySzallitas[b]++];
    // The order supplies the planet, days and units; the price and the design are then overwritten
    // with this peer's own values.
    uj = r;
    uj.Ar = ar;
    uj.Terv = ajanlat;
    ajanlat.tKamuDarab -= r.Darab;
    // A sold out offer frees its slot for TradeUjSlot.
    if (ajanlat.tKamuDarab <= 0) ajanlat.tTipus = -1;
    if (b == EN) Trade_VasarlasFrissit(r.Slot);
    return true;
}

// A cheat switch of this peer bends the rules only in a game of its own: every peer of a multiplayer game must
// find the same ports, whatever one of them switched on before the game.
bool egyjatekosCsalas(bool csalas) { return csalas && !MultiPlayerMode; }

} // namespace

// The price of the given units, 0 for a slot out of range. A fighter's tAr covers five, so 10
// fighters at 300 cost 3000 / 5 = 600. The product is taken in 64 bits and clamped to the 32-bit
// range.
int32_t TradeAr(int slot, int units) {
    if (slot < 0 || slot > TRADE_SLOTOK) return 0;
    const TervTipus& terv = TradeTervek[slot];
    int64_t ar = int64_t(terv.tAr) * units;
    if (terv.tVadasz) ar /= 5;
    return ar > INT32_MAX ? INT32_MAX : ar < INT32_MIN ? INT32_MIN : int32_t(ar);
}

bool VanBolygoja(int e) {
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        if (Bolygok[p].pTulaj == e && (egyjatekosCsalas(DEBUGX) || kikotoje(p))) return true;
    return false;
}

// Returns the last match, so the port on the highest planet number wins; 0 means there is none.
int MelyikBolygojanVanMegKereskedelmiUrkikoto(int e) {
    int talalt = 0;
    for (int p = 1; p <= HanyBolygo && p <= 200; ++p)
        if (Bolygok[p].pTulaj == e && (egyjatekosCsalas(DEBUGX || TradeCheat) || kikotoje(p))) talalt = p;
    return talalt;
}

// Reuses the first dead slot before raising the mark; -1 means the exchange is full.
int TradeUjSlot() {
    for (int i = 0; i < TradeHanyTradeCuccVan && i < TRADE_SLOTOK; ++i)
        if (TradeTervek[i].tTipus <= 0) return i;
    if (TradeHanyTradeCuccVan < 0 || TradeHanyTradeCuccVan >= TRADE_SLOTOK) return -1;
    return TradeHanyTradeCuccVan++;
}

// Stamps the amount and today's date into the passed design itself before copying it, so the
// caller's record changes even when no slot is free. The date is what visszavonas later measures
// the age from.
int TradeTervAjanlat(TervTipus& terv, int darab) {
    terv.tKamuDarab = darab;
    terv.tKamuKills = 0;
    terv.tKamuBeadasiEv = Ev;
    terv.tKamuBeadasiHonap = Honap;
    terv.tKamuBeadasiNap = Nap;
    const int slot = TradeUjSlot();
    if (slot >= 0) TradeTervek[slot] = terv;
    return slot;
}

// Puts five units of design 3 of empire 1 on offer at half price. Buying a design with base
// invention 5 raises tutorial event 39 in TradeVasarlasKuld.
void DestoryerATradereTutorialhoz() {
    TervTipus* terv = TervRekord(1, 3);
    if (!terv) return;
    const int slot = TradeTervAjanlat(*terv, 5);
    if (slot < 0) return;
    TervTipus& uj = TradeTervek[slot];
    nevbe(uj, talalmanyNev(5));
    uj.tAr = csonkit_trade(float(uj.tAr) * 0.5f);
}

// Turns a shipment into built units at its planet. The design is matched against the empire's own
// from index 41 up, and copied into a new one only when no equal exists, so repeated purchases do
// not fill the design list.
void MegerkezikSzallitmany(int e, TradeSzallitasTipus szallitas) {
    const int p = szallitas.Bolygo;
    if (!ErvenyesBirodalom(e) || !LetezoBolygo(p) || szallitas.Darab < 1) return;
    // The copy keeps its race of origin: slot layouts, prices and models read a race from it.
    const TervTipus& masolat = szallitas.Terv;
    int d = 0;
    for (int i = ELSO_ELADHATO_TERV; i <= OsszHanyTerv[e]; ++i) {
        const TervTipus* terv = TervRekord(e, i);
        if (terv && terv->tTipus >= 0 && TervEqual1(e, i, &masolat)) d = i;
    }
    int32_t ar = 0;
    if (d) {
        ar = Tervek[e][d].tAr;
    } else {
        d = TervNew(e, 0);
        if (!d) {
            SDL_Log("MegerkezikSzallitmany: empire %d has no room for a design; shipment lost", e);
            return;
        }
        Tervek[e][d] = masolat;
        Tervek[e][d].tLathato = 0;
        Tervek[e][d].tEltuntetniHaNincs = 1;
        ar = masolat.tAr;
    }
    TervUjraSzamol(e, d, false, false);
    // A delivered design keeps one price: the recompute would add its items' prices on every delivery.
    TervTipus& terv = Tervek[e][d];
    terv.tAr = ar;
    // Looks for a fleet within 6.0 of the planet to hand to Legyart.
    const int flotta = SearchBolygohozKozeliFlotta(p, 6.0f, true, true, false, false, 0);
    Legyart(e, p, flotta, d, szallitas.Darab, 0, terv.tTipus == 1, terv.tTipus, terv.tVadasz, terv.tUrbazis,
            terv.tAlapTalalmany == 80, true);
    Story_Special(19, e, d, szallitas.Darab, p, 0, 0, 0);
}

void FRISSIT_Trade() {
    if (Honap != OldEtaHonap) {
        // Gives 20 to 39 days, the same range MULTIGET_Trade accepts in an order; the two must
        // change together.
        AktEtaDays = 20 + c_rand() % 20;
        OldEtaHonap = Honap;
    }
    const bool ujNap = TradeOldNap != Nap;
    if (ujNap) {
        TradeOldNap = Nap;
        napiSzallitas();
    }
    // Has to follow napiSzallitas and precede elveszettCelok, so a shipment already delivered is
    // not redirected or refunded.
    megerkezettekTorlese();
    elveszettCelok();
    ujAjanlatok();
    if (ujNap) visszavonas();
}

void NEWGAME_Trade() {
    Trade_ScreenNewGame();
    // With -1 in both, the first update counts as a new month and a new day.
    OldEtaHonap = -1;
    TradeOldNap = -1;
    for (int e = 1; e <= 18; ++e) TradeHanySzallitas[e] = 0;
}

// Checks and sends an order without taking money or units; that happens in vasarlas. True
// therefore means sent, not bought, since the order can still be refused when it is read back.
bool TradeVasarlasKuld(int slot, int units, int planet, int days) {
    if (slot < 0 || slot >= TradeHanyTradeCuccVan || slot >= TRADE_SLOTOK || TradeTervek[slot].tTipus < 1 ||
        units < 1 || MoneyMennyi(EN, 0) < TradeAr(slot, units))
        return false;
    TradeSzallitasTemp = {};
    TradeSzallitasTemp.Bolygo = planet;
    TradeSzallitasTemp.HatraNap = days;
    TradeSzallitasTemp.Slot = slot;
    TradeSzallitasTemp.Darab = units;
    TradeSzallitasTemp.Ar = TradeAr(slot, units);
    // The design goes along so that the receiver can tell whether the slot still holds the same
    // offer.
    TradeSzallitasTemp.Terv = TradeTervek[slot];
    Multi_Send(MULTI_TRADE_VASARLAS, EN, int(sizeof TradeSzallitasTemp), &TradeSzallitasTemp, 0);
    if (TradeSzallitasTemp.Terv.tAlapTalalmany == 5) TutorialCheckEvent(39);
    return true;
}

namespace {

// The state a load replaces, read whole before anything is taken.
struct TradeKep {
    int32_t hanyCucc = 0;
    TervTipus tervek[TRADE_SLOTOK] = {};
    int32_t hanySzallitas[19] = {};
    TradeSzallitasTipus szallitas[19][TRADE_MAX_SZALLITAS] = {};
    int32_t oldNap = 0;
};

// Reads in the order Trade_Save writes: offer count, offers, the 19 shipment counts, the rows of
// empires 1 to 18, the last day. Each count is checked before it serves as a length, and the first
// error stops the reading.
bool betolt(TradeKep& k) {
    const char* hiba = nullptr;
    int ertek = 0;
    if (!LoadSaveVariable(&k.hanyCucc, 4, 1)) {
        hiba = "the offer count is missing";
    } else if (k.hanyCucc < 0 || k.hanyCucc > TRADE_SLOTOK) {
        hiba = "offer count", ertek = k.hanyCucc;
    } else if (!LoadSaveVariable(k.tervek, k.hanyCucc * int(sizeof(TervTipus)), 1) ||
               !LoadSaveVariable(k.hanySzallitas, int(sizeof k.hanySzallitas), 1)) {
        hiba = "the offers or the shipment counts are missing";
    }
    for (int e = 0; e <= 18 && !hiba; ++e) {
        const int n = k.hanySzallitas[e];
        // Row 0 is not stored in the save, so a count there could have no shipments behind it.
        if (n < 0 || n > TRADE_MAX_SZALLITAS || (e == 0 && n != 0)) {
            hiba = "shipment count", ertek = n;
        } else if (e > 0 && !LoadSaveVariable(k.szallitas[e], n * int(sizeof(TradeSzallitasTipus)), 1)) {
            hiba = "the shipments are missing";
        }
        for (int i = 0; i < n && !hiba; ++i) {
            const TradeSzallitasTipus& sz = k.szallitas[e][i];
            if (sz.Bolygo < 1 || sz.Bolygo > 200) hiba = "shipment destination", ertek = sz.Bolygo;
            else if (sz.Darab < 1) hiba = "shipment units", ertek = sz.Darab;
            else if (sz.HatraNap < 0 || sz.HatraNap > 39) hiba = "shipment days", ertek = sz.HatraNap;
        }
    }
    if (!hiba && !LoadSaveVariable(&k.oldNap, 4, 1)) hiba = "the day last handled is missing";
    else if (!hiba && (k.oldNap < -1 || k.oldNap > 30)) hiba = "day last handled", ertek = k.oldNap;
    if (!hiba) return true;
    // A message starting with "the " is complete in itself; any other is a field name and is
    // logged with its value. New messages must follow this.
    if (std::strncmp(hiba, "the ", 4) == 0)
        SDL_Log("Trade_Save: %s; the exchange is not loaded", hiba);
    else
        SDL_Log("Trade_Save: %s %d is out of range; the exchange is not loaded", hiba, ertek);
    return false;
}

} // namespace

bool Trade_Save(int mode) {
    if (mode != 1) {
        // The count is written as it stands, but the offers that follow are limited to the table
        // size.
        bool ok = LoadSaveVariable(&TradeHanyTradeCuccVan, 4, mode);
        const int n = TradeHanyTradeCuccVan < 0 ? 0 : TradeHanyTradeCuccVan > TRADE_SLOTOK ? TRADE_SLOTOK
                                                                                            : TradeHanyTradeCuccVan;
        // The call stands before "&& ok", so the later blocks are still handled after a failure.
        ok = LoadSaveVariable(TradeTervek, n * int(sizeof(TervTipus)), mode) && ok;
        ok = LoadSaveVariable(TradeHanySzallitas, int(sizeof TradeHanySzallitas), mode) && ok;
        for (int e = 1; e <= 18; ++e)
            ok = LoadSaveVariable(TradeSzallitas[e], szallitasok(e) * int(sizeof(TradeSzallitasTipus)), mode) && ok;
        return LoadSaveVariable(&TradeOldNap, 4, mode) && ok;
    }
    // Static storage keeps this large copy off the stack, but it also survives between loads and
    // has to be cleared each time.
    static TradeKep k;
    k = {};
    if (!betolt(k)) return false;
    TradeHanyTradeCuccVan = k.hanyCucc;
    // Slots past the loaded count are blanked, so no offer of the previous game stays behind.
    for (int i = 0; i < 41; ++i) TradeTervek[i] = i < k.hanyCucc ? k.tervek[i] : TervTipus{};
    std::memcpy(TradeHanySzallitas, k.hanySzallitas, sizeof TradeHanySzallitas);
    std::memcpy(TradeSzallitas, k.szallitas, sizeof TradeSzallitas);
    TradeOldNap = k.oldNap;
    return true;
}

void MULTIGET_Trade() {
    // Drains the waiting buy orders; a rejected one is skipped and the next is still handled.
    while (Multi_GetNextTipus(MULTI_TRADE_VASARLAS, MULTI_TRADE_VASARLAS) >= 0) {
        int b = 0;
        TradeSzallitasTipus r{};
        if (!Multi_GetExact(NevTrade, MULTI_TRADE_VASARLAS, b, {{&r, int(sizeof r)}})) continue;
        // Only human players buy; everything an order names is checked before it is used.
        if (b > 8) {
            SDL_Log("%s: buy order from empire %d, which is no player; dropped", NevTrade, b);
            continue;
        }
        // These bounds protect the table accesses in vasarlas. The upper limit on units is tested
        // there, against what the offer still has.
        if (r.Slot < 0 || r.Slot >= TradeHanyTradeCuccVan || r.Slot >= TRADE_SLOTOK ||
            !LetezoBolygo(r.Bolygo) || r.Darab < 1 || r.HatraNap < 20 || r.HatraNap > 39) {
            SDL_Log("%s: buy order from empire %d names slot %d, planet %d, %d units, %d days; dropped",
                    NevTrade, b, int(r.Slot), int(r.Bolygo), int(r.Darab), int(r.HatraNap));
            continue;
        }
        vasarlas(b, r);
    }
}
