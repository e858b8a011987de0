// Diplomatic messages, answers and their effects; see the header.
#include "sources_base/diplomacy/diplomac_messages.h"

#include "kxlib/stdh/log_file.h"
#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* NevDiplomacMessages = "MULTIGET_Diplomacy";
// An empire of this race takes no part in messages: ElkuldUzenetMI drops a message from or to it,
// and ElkuldHaduzenet registers its wars directly.
constexpr int FAJ_TILTOTT_DIPLOMAC_MESSAGES = 5;
constexpr int TICKER_UZENET = 10;
constexpr int HABORU_DIPLOMAC_MESSAGES = 1, TUZSZUNET_DIPLOMAC_MESSAGES = 2, BEKE = 3,
              MEGNEMTAMADASI_DIPLOMAC_MESSAGES = 4, SZOVETSEG_DIPLOMAC_MESSAGES = 5;
constexpr int FEJLESZTVE = 5; // rProjectAllapot of a developed invention
constexpr int TUTORIAL_BIRODALOM = 6;

// Treaty topics.
enum : int {
    // Topics 2, 4 and 6 take effect on sending, in VegrehajtAzonnalVegrehajtodoDolgokat; the
    // others wait for an accepting answer and take effect in megallapodas.
    T_TUZSZUNET = 0, T_BEKE = 1, T_HADUZENET = 2, T_MEGNEMTAMADASI = 3, T_MEGNEMTAMADASI_VEGE = 4,
    T_SZOVETSEG = 5, T_SZOVETSEG_VEGE = 6, T_KOZOS_HABORU = 7, T_KERESKEDELMI = 8,
};

bool tutorial() { return TutorialActive || TutorialPaused; }
// An index outside 0 to 18 gives race 0, which is not the excluded race, so callers can pass an
// unchecked empire.
int faj_diplomac_messages(int e) {
    return e >= 0 && e <= 18 ? PlayerFaj[e] : 0;
}
// The ranges are tested before the table is indexed, so a bad empire or invention number simply
// counts as not developed.
bool kifejlesztette_diplomac_messages(int e, int a) {
    return ErvenyesBirodalom(e) && a >= 1 && a <= 192 && Talalmanyok[a].rProjectAllapot[e] == FEJLESZTVE;
}
// Alive, not human and played by the computer.
bool gepi_diplomac_messages(int e) {
    return ErvenyesBirodalom(e) && (BirodalomEl[e] & 1) && PlayerKi[e] != 1 && (BirodalomMIzik[e] & 1);
}

// Drops the fraction toward zero and clamps before the cast, since a relation value is 16 bits
// wide: 33000.7 is stored as 32767.
void beallit(int16_t& v, double x) { v = int16_t(std::clamp(std::trunc(x), -32768.0, 32767.0)); }

// A chance in percent from a talk formula, held to 20..80.
int esely(double x) { return std::clamp(int(std::clamp(std::trunc(x), -1e6, 1e6)), 20, 80); }
// The draw runs from 1 to 100, so huzas() <= chance holds for exactly chance of the 100 values.
// With esely's bounds neither outcome of a talk is ever certain.
int huzas() { return rndlog(9, 1, 100, __FILE__, __LINE__); }

// The treaty state is held once per direction; both copies are written together so the two empires
// cannot disagree about it.
void szerzodes(int a, int b, int allapot) {
    Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = uint8_t(allapot);
}
// Only the lowest bit means trade here. The other bits of vTradeAgreement are kept, in both
// directions.
void kereskedelem(int a, int b, bool van) {
    for (ViszonyTipus* r : {&Viszony[a][b], &Viszony[b][a]}) {
        if (van) r->vTradeAgreement |= 1u;
        else r->vTradeAgreement &= uint8_t(~1u);
    }
}

// --- Items ---------------------------------------------------------------------------------------------------

// An item no peer's screen could have offered: a negative amount, or a planet, invention, family member or empire
// outside its table.
bool ervenyesTargy(int kind, int value) {
    // The meaning of value depends on kind: an amount, an empire, or an index into a table. The
    // planet count is clamped to 200 before use, so a wrong count cannot widen the range; with no
    // planets, no planet is valid.
    switch (kind) {
    case DIP_PENZ: return value >= 0;
    case DIP_TERKEP:
    case DIP_HADUZENET:
    case DIP_BEKE:
        return ErvenyesBirodalom(value);
    case DIP_BOLYGO: return value >= 1 && value <= std::clamp(HanyBolygo, 0, 200);
    case DIP_TALALMANY: return value >= 1 && value <= 192;
    case DIP_CSALADTAG: return value >= 1 && value <= 5;
    default: return false;
    }
}

// Data2 is checked only where it carries an empire, for the joint war and for talk topic 6.
// Elsewhere the senders fill it with -1, which has to pass.
bool ervenyesTartalom(int tipus, int d1, int d2, int d3, int d4) {
    switch (tipus) {
    case DIP_SZERZODES:
        return d1 >= 0 && d1 <= 8 && (d1 != T_KOZOS_HABORU || ErvenyesBirodalom(d2));
    case DIP_CSERE: return ervenyesTargy(d1, d2) && ervenyesTargy(d3, d4);
    case DIP_KOVETELES: case DIP_AJANDEK: return ervenyesTargy(d1, d2);
    case DIP_SPECIAL: return d1 >= 0 && d1 < SPECIAL_LEIRO_MAX;
    case DIP_BESZELGETES:
        return d1 >= 0 && d1 <= 9 && (d1 != 6 || ErvenyesBirodalom(d2));
    default: return false;
    }
}

// The giver g holds the item it is to hand to the taker t: an invention it has developed, the taker's family member
// it keeps hostage. The screens name no other; a peer's record naming one would hand out an invention nobody gave
// up or free a hostage a third empire keeps.
bool giver_holds(int g, int t, int kind, int v) {
    // Money, maps, planets, war and peace pass here untested. For planets the owner is compared
    // later, in atadhato, because ownership can change between offer and answer.
    switch (kind) {
    case DIP_TALALMANY: return kifejlesztette_diplomac_messages(g, v);
    case DIP_CSALADTAG:
        return t >= 1 && t <= 8 && CsaladtagElrabolvaKi[t] > 0 && CsaladtagElrabolvaKialtal[t] == g;
    default: return true;
    }
}

// A message's items that its sender can vouch for: what it gives, and the family member it asks back (the screen
// names only one the receiver keeps). An invention asked for rests on what the sender believes the receiver has;
// the receiver's answer is checked for it.
bool message_items_held(const DiplomaciaiUzenetTipus& m) {
    const int s = m.Kitol, r = m.Kinek;
    switch (m.Tipus) {
    case DIP_CSERE:
        // In an exchange the sender gives Data1 and Data2, and the receiver gives Data3 and Data4.
        // Hence giver and taker swap places for the second half.
        return giver_holds(s, r, m.Data1, m.Data2) &&
               (m.Data3 != DIP_CSALADTAG || giver_holds(r, s, m.Data3, m.Data4));
    case DIP_KOVETELES: return m.Data1 != DIP_CSALADTAG || giver_holds(r, s, m.Data1, m.Data2);
    case DIP_AJANDEK: return giver_holds(s, r, m.Data1, m.Data2);
    default: return true;
    }
}

// What an accepting answerer gives: the item of a demand, the second item of an exchange.
bool answer_items_held(const DiplomaciaiValaszTipus& v) {
    // A refusal hands nothing over, so it passes whatever items it repeats.
    if (!v.IgenVagyNem) return true;
    switch (v.Tipus) {
    // Here Kitol is the answerer, so it is the giver of the second half. In message_items_held the
    // same empire appears as Kinek.
    case DIP_CSERE: return giver_holds(v.Kitol, v.Kinek, v.Data3, v.Data4);
    case DIP_KOVETELES: return giver_holds(v.Kitol, v.Kinek, v.Data1, v.Data2);
    default: return true;
    }
}

// The item passes from the giver g to the taker t; a is the answering empire (peace is made with it). takerFirst
// orders the two money bookings.
void atad(int g, int t, int a, int kind, int v, bool takerFirst) {
    // The ranges are tested again because answers sent through ElkuldValaszMI come here without
    // passing ervenyesTartalom.
    if (!ErvenyesBirodalom(g) || !ErvenyesBirodalom(t) || !ervenyesTargy(kind, v)) return;
    switch (kind) {
    case DIP_PENZ:
        // The transfer goes ahead whatever either booking answers.
        if (takerFirst) MoneyHozzaadLog(t, 0, v, __FILE__, __LINE__);
        MoneyHozzaadLog(g, 0, -double(v), __FILE__, __LINE__);
        if (!takerFirst) MoneyHozzaadLog(t, 0, v, __FILE__, __LINE__);
        break;
    case DIP_TERKEP:
        for (int p = 1; p <= std::clamp(HanyBolygo, 0, 200); ++p) {
            BolygoTipus& b = Bolygok[p];
            // For a map, v is the empire whose planets are shown. Only planets the giver has
            // explored and the taker has not are raised to 1; a higher level the taker already has
            // stays as it is.
            if (b.pTulaj == v && b.pFelderites[g] > 0 && b.pFelderites[t] == 0) b.pFelderites[t] = 1;
        }
        break;
    case DIP_BOLYGO:
        // megallapodas tested the owner before either half of an exchange ran; this test holds at
        // the moment of the handover itself.
        if (Bolygok[v].pTulaj == g) BolygoElfoglal(v, t);
        break;
    case DIP_TALALMANY:
        TalalmanyKifejlesztve(t, v);
        // The mark is indexed giver first, then taker, and is written only when both numbers are
        // at most 8. The recalculation follows once the invention and the mark are in place.
        if (g <= 8 && t <= 8) Talalmanyok[v].rKemkedeshezIsmeri[g][t] = 1;
        Research_TalalmanyUjraSzamol();
        break;
    case DIP_CSALADTAG:
        // Clearing both entries ends the hostage state of t, so giver_holds then refuses the same
        // family member as an item.
        if (t <= 8) CsaladtagElrabolvaKi[t] = CsaladtagElrabolvaKialtal[t] = 0;
        break;
    // As an item, war means that the giver attacks v. Peace is made between v and the answering
    // empire a, whichever side gives the item: if empire 2 offers 3 peace with 5, then 5 makes
    // peace with 3.
    case DIP_HADUZENET: DiplomaciaMegtamadas(g, v, true, 0); break;
    case DIP_BEKE: BirodalomBeketKot(v, a); break;
    default: break;
    }
}

// A planet passes only from its owner: one taken from the giver since the offer (a bystander's conquest) is no
// longer the giver's to hand over.
bool atadhato(int g, int kind, int v) {
    // The range test comes first because v is used as an index into Bolygok right after it.
    return kind != DIP_BOLYGO || (ervenyesTargy(kind, v) && Bolygok[v].pTulaj == g);
}

// What an accepted answer of a to s's message carries out; false when an item is no longer its giver's, and then
// nothing of the agreement is.
bool megallapodas(const DiplomaciaiValaszTipus& v) {
    const int a = v.Kitol, s = v.Kinek;
    // Both halves of an exchange are tested before either is carried out. Testing each one only in
    // atad could hand over the first item and then leave out the second.
    const bool atadhatok = v.Tipus == DIP_CSERE     ? atadhato(s, v.Data1, v.Data2) && atadhato(a, v.Data3, v.Data4)
                           : v.Tipus == DIP_KOVETELES ? atadhato(a, v.Data1, v.Data2)
                           : v.Tipus == DIP_AJANDEK   ? atadhato(s, v.Data1, v.Data2)
                                                      : true;
    if (!atadhatok) {
        SDL_Log("%s: the agreement of %d and %d, kind %d, names a planet its giver no longer owns; nothing is carried "
                "out",
                NevDiplomacMessages, s, a, v.Tipus);
        return false;
    }
    switch (v.Tipus) {
    case DIP_SZERZODES:
        switch (v.Data1) {
        case T_TUZSZUNET:
            // In this and the next treaties the peace is made first and the state written after
            // it, so the state that remains is the agreed one, whatever the peace itself set.
            BirodalomBeketKot(s, a);
            szerzodes(s, a, TUZSZUNET_DIPLOMAC_MESSAGES);
            break;
        case T_BEKE: BirodalomBeketKot(s, a); break;
        case T_MEGNEMTAMADASI:
            BirodalomBeketKot(s, a);
            szerzodes(s, a, MEGNEMTAMADASI_DIPLOMAC_MESSAGES);
            break;
        case T_SZOVETSEG:
            BirodalomBeketKot(s, a);
            szerzodes(s, a, SZOVETSEG_DIPLOMAC_MESSAGES);
            break;
        case T_KOZOS_HABORU:
            if (ErvenyesBirodalom(v.Data2)) DiplomaciaMegtamadasHaduzenettelTogether(s, a, v.Data2);
            // The joint war returns at once, past the star log call. The topics that already acted
            // on sending fall to the default and change nothing more, yet they also count as
            // carried out.
            return true;
        case T_KERESKEDELMI: kereskedelem(s, a, true); break;
        default: return true;
        }
        DipCallStarLog(v.Tipus, v.Data1, s, a);
        break;
    case DIP_CSERE:
        // The takerFirst flags are chosen so that the answering empire's money is booked first in
        // both halves: a receives before s pays, then a pays before s receives. Demands and gifts
        // below keep the same order.
        atad(s, a, a, v.Data1, v.Data2, true);
        atad(a, s, a, v.Data3, v.Data4, false);
        break;
    case DIP_KOVETELES: atad(a, s, a, v.Data1, v.Data2, false); break;
    case DIP_AJANDEK: atad(s, a, a, v.Data1, v.Data2, true); break;
    default: break;
    }
    return true;
}

// --- Talk ----------------------------------------------------------------------------------------------------

int baratiBeszelgetes(ViszonyTipus& p, bool gyenge) {
    // Example: with vEroviszony at 5000, vBaratiBeszelgetes of 2000 gives (2000 - 1000) * 60 /
    // 2000 + 20 = 50 percent. A value of 0 gives -10, held to 20, and 3000 gives 80. Each 1000 of
    // vEroviszony above 5000 takes 15 points off.
    const int chance = esely((p.vBaratiBeszelgetes - (p.vEroviszony - 5000) / 2.0 - 1000) * 60 / 2000 + 20);
    int reakcio;
    if (huzas() <= chance) {
        // The chance is that of the talk failing. The loss is taken from the counter before the
        // counter drops: at 2000 the relation loses 1000 and the counter then becomes 1500.
        add_saturated(p.vAlapDiplomViszony, -(p.vBaratiBeszelgetes / 2));
        add_saturated(p.vBaratiBeszelgetes, -500);
        reakcio = 0;
    } else {
        add_saturated(p.vBaratiBeszelgetes, 1000);
        // The counter has already grown here, so starting from 0 the first two successful talks
        // bring 1000 each and the third, at 3000, brings nothing. Repeated friendliness wears out.
        if (p.vBaratiBeszelgetes <= 2000) add_saturated(p.vAlapDiplomViszony, 1000);
        add_saturated(p.vErzekeltEro, -1000);
        reakcio = gyenge ? 2 : 1;
    }
    // Friendly words while pressure is still counted raise vMegbizhatatlan whichever way the talk
    // went. nyomasgyakorlas does the same in the other direction.
    if (p.vNyomasgyakorlas > 0) add_saturated(p.vMegbizhatatlan, 500);
    return reakcio;
}

int nyomasgyakorlas(ViszonyTipus& p, ViszonyTipus& q, int topic, bool gyenge, bool eros) {
    // The rise counts in this call's own chance below. With vEroviszony at 5000, a counter rising
    // from 0 to 1000 gives 20 percent, and one reaching 3000 gives 80.
    add_saturated(p.vNyomasgyakorlas, 1000);
    p.vErzekeltEro = std::max<int16_t>(p.vErzekeltEro, 5000);
    // The starting reaction follows from strength alone: 0 when the receiver is much stronger, 2
    // when it is much weaker, 1 in between.
    int reakcio = eros ? 0 : gyenge ? 2 : 1;
    // Topic 3 shifts the reaction by q's vLebukottKemek, read from the sender's record of the
    // receiver. A weak receiver (2) with 50 there ends at 1; a strong one (0) with 1600 also ends
    // at 1. Each use then takes 500 off the value, down to 0 at the lowest.
    if (topic == 3) {
        if (q.vLebukottKemek < 100) --reakcio;
        else if (q.vLebukottKemek > 1500) ++reakcio;
        reakcio = std::clamp(reakcio, 0, 2);
        q.vLebukottKemek = int16_t(std::max(q.vLebukottKemek - 500, 0));
    }
    // Topic 4 weighs half as much again, but only in reactions 0 and 2: a loss of 2250 instead of
    // 1500, or a rise of 1500 instead of 1000.
    const double f = topic == 4 ? 1.5 : 1.0;
    if (reakcio == 1 || reakcio == 2) {
        // Reaction 0 skips this draw, being a rejection already. For 1 and 2 the chance turns the
        // pressure against the sender; 1500 of vEroviszony above 5000 lowers it by 30 points, a
        // steeper effect than in friendly talk.
        const int chance = esely((p.vNyomasgyakorlas - (p.vEroviszony - 5000) / 1.5 - 1000) * 60 / 2000 + 20);
        if (huzas() <= chance) {
            reakcio = 3;
            // Takes back the rise made at the start, unless that one was cut off at the limit, and
            // sets vErzekeltEro to exactly 5000, even when it stood higher. The relation loss of
            // 1000 follows in the default case below.
            add_saturated(p.vNyomasgyakorlas, -1000);
            p.vErzekeltEro = 5000;
        }
    }
    switch (reakcio) {
    case 0: beallit(p.vAlapDiplomViszony, float(p.vAlapDiplomViszony) + float(f * -1500)); break;
    case 1:
        add_saturated(p.vAlapDiplomViszony, -500);
        add_saturated(p.vErzekeltEro, 300);
        break;
    case 2: beallit(p.vErzekeltEro, float(p.vErzekeltEro) + float(f * 1000)); break;
    default: add_saturated(p.vAlapDiplomViszony, -1000); break;
    }
    if (p.vSzivessegEgyenleg < 4900) add_saturated(p.vMegbizhatatlan, 2000);
    if (p.vBaratiBeszelgetes > 0) add_saturated(p.vMegbizhatatlan, 500);
    // Topics 1 and 4 use up a credit: whatever vSzivessegEgyenleg holds above 5000 is lost, while
    // a lower value stays.
    if (topic == 1 || topic == 4) p.vSzivessegEgyenleg = std::min<int16_t>(p.vSzivessegEgyenleg, 5000);
    return reakcio;
}

// S talks to R against T: R sides with T or believes S.
int masokrolBeszeles(ViszonyTipus& p, ViszonyTipus& rt, ViszonyTipus& tr) {
    // p is R's view of S, rt is R's view of T and tr is T's view of R. A third of R's preference
    // for T over S is added, at most 2000 either way.
    const int d = std::clamp((rt.vViszony - p.vViszony) / 3, -2000, 2000);
    // Example with a counter of 0: equal relations give 50 percent, T ahead by 3000 gives 1000 *
    // 40 / 2000 + 50 = 70, and S ahead by 6000 gives 10, held to 20.
    const int chance = esely((p.vMasokrolBeszeles + d) * 40 / 2000.0 + 50);
    if (huzas() <= chance) {
        const int masokrol = p.vMasokrolBeszeles;
        // R sides with T. With the counter at 1000, S loses 2500 with R, T gains 1500 with R, and
        // R gains 500 with T.
        add_saturated(p.vAlapDiplomViszony, -(masokrol / 2 + 2000));
        add_saturated(rt.vAlapDiplomViszony, masokrol + 500);
        add_saturated(tr.vAlapDiplomViszony, 500);
        return 0;
    }
    // R believes S. The counter grows, so the next attempt to speak against anyone to R is
    // likelier to fail.
    add_saturated(p.vMasokrolBeszeles, 1000);
    add_saturated(rt.vAlapDiplomViszony, -2000);
    return 2;
}

} // namespace

// --- Effects -------------------------------------------------------------------------------------------------

void VegrehajtAzonnalVegrehajtodoDolgokat(const DiplomaciaiUzenetTipus& m) {
    const int s = m.Kitol, r = m.Kinek;
    // Nothing acts during the tutorial, so there even a declaration of war stays a message.
    if (m.Tipus != DIP_SZERZODES || tutorial() || !ErvenyesBirodalom(s) || !ErvenyesBirodalom(r)) return;
    switch (m.Data1) {
    case T_HADUZENET: DiplomaciaMegtamadas(s, r, true, 0); break;
    case T_MEGNEMTAMADASI_VEGE:
        add_saturated(Viszony[r][s].vMegbizhatatlan, 1000);
        // As in megallapodas, peace comes before the state, so the pair ends at BEKE. Ending the
        // pact also removes the trade agreement in both directions; ending an alliance below
        // leaves trade alone.
        BirodalomBeketKot(r, s);
        szerzodes(r, s, BEKE);
        kereskedelem(r, s, false);
        break;
    case T_SZOVETSEG_VEGE:
        BirodalomBeketKot(r, s);
        add_saturated(Viszony[s][r].vMegbizhatatlan, 2000);
        szerzodes(r, s, BEKE);
        break;
    default: break;
    }
}

int AjanlatHatastLekezel(const DiplomaciaiUzenetTipus& m) {
    const int s = m.Kitol, r = m.Kinek;
    if (!ErvenyesBirodalom(s) || !ErvenyesBirodalom(r)) return -1;
    // p is the receiver's record of the sender and takes most of the changes; q is the opposite
    // direction, needed only for pressure.
    ViszonyTipus& p = Viszony[r][s];
    ViszonyTipus& q = Viszony[s][r];
    const double eroR = BirodalomEro[r], eroS = BirodalomEro[s];
    // The thresholds leave a neutral band: against a sender of strength 1000 the receiver is weak
    // below 700 and strong above 1400.
    const bool gyenge = eroR < 0.7 * eroS, eros = eroR > 1.4 * eroS;
    if (m.Tipus == DIP_SZERZODES) {
        if (m.Data1 == T_HADUZENET) {
            // A favour balance below 5000 adds its shortfall. At 3000 with vAlapDiplomViszony at
            // 6000, vMegbizhatatlan rises by 2000, 1000 and 2000, in total 5000. The test against
            // 5000 must come before the drop of 3000, which would hide the good relation.
            if (p.vSzivessegEgyenleg < 5000) add_saturated(p.vMegbizhatatlan, 5000 - p.vSzivessegEgyenleg);
            if (p.vAlapDiplomViszony > 5000) add_saturated(p.vMegbizhatatlan, 1000);
            add_saturated(p.vMegbizhatatlan, 2000);
            add_saturated(p.vAlapDiplomViszony, -3000);
        } else if (m.Data1 == T_MEGNEMTAMADASI_VEGE || m.Data1 == T_SZOVETSEG_VEGE) {
            add_saturated(p.vAlapDiplomViszony, -3000);
            add_saturated(p.vMegbizhatatlan, 3000);
        }
        // Treaties have no talk reaction; -1 makes FeldolgozAjanlat ask
        // MiertValaszoltAztAmitValaszolt for the reason instead.
        return -1;
    }
    if (m.Tipus != DIP_BESZELGETES) return -1;
    // Topics 0, 2 and 9 count as friendly talk, 1, 3 and 4 as pressure, and 6 as talk about a
    // third empire named in Data2. Topic 8 changes the record without a reaction; 5 and 7 change
    // nothing here.
    switch (m.Data1) {
    case 0: case 2: case 9: return baratiBeszelgetes(p, gyenge);
    case 1: case 3: case 4: return nyomasgyakorlas(p, q, m.Data1, gyenge, eros);
    case 6:
        if (!ErvenyesBirodalom(m.Data2)) return -1;
        return masokrolBeszeles(p, Viszony[r][m.Data2], Viszony[m.Data2][r]);
    case 8:
        add_saturated(p.vUdvozlesek, 1000);
        add_saturated(p.vErzekeltEro, -500);
        return -1;
    default: return -1;
    }
}

bool AjanlatFeltetelekOK() {
    // The selection is bounded by the size of the contact table as well as by MaxPlayerek, since
    // it indexes AktPlayerek next.
    if (PlayerSelected < 0 || PlayerSelected >= std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX))) return false;
    const DiplomaciaiUzenetTipus& m = AktPlayerek[PlayerSelected].FogadottAjanlat;
    // Only an invention that the local empire would have to give is tested: the item of a demand,
    // or the second item of an exchange. The sender may have asked for one that was never
    // developed here.
    if (m.Tipus == DIP_KOVETELES && m.Data1 == DIP_TALALMANY &&
        !kifejlesztette_diplomac_messages(m.Kinek, m.Data2))
        return false;
    if (m.Tipus == DIP_CSERE && m.Data3 == DIP_TALALMANY &&
        !kifejlesztette_diplomac_messages(m.Kinek, m.Data4))
        return false;
    return true;
}

void DipCallStarLog(int, int, int, int) {}

// --- Sending -------------------------------------------------------------------------------------------------

namespace {

DiplomaciaiUzenetTipus uzenet(int kitol, int kinek, bool fontos, int tipus, int d1, int d2, int d3, int d4, int d5,
                              int viszonyValtozo) {
    // Fields not set below stay zero. The time is the sender's current Ido, and Fontos is what
    // lets a message through in FeldolgozAjanlat when the contact's calls are not allowed.
    DiplomaciaiUzenetTipus m{};
    m.Fontos = fontos ? 1 : 0;
    m.KuldesIdo = Ido;
    m.Kitol = kitol;
    m.Kinek = kinek;
    m.Tipus = tipus;
    m.Data1 = d1;
    m.Data2 = d2;
    m.Data3 = d3;
    m.Data4 = d4;
    m.Data5 = d5;
    m.ViszonyValtozo = viszonyValtozo;
    return m;
}

DiplomaciaiValaszTipus valasz(int kitol, int kinek, bool viszont, bool igen, bool viszontra, int tipus, int d1,
                              int d2, int d3, int d4, int d5, int miert) {
    // Veletlen stays zero here; FeldolgozValasz fills it on each machine.
    DiplomaciaiValaszTipus v{};
    v.Kitol = kitol;
    v.Kinek = kinek;
    v.Tipus = tipus;
    v.KuldesIdo = Ido;
    v.Viszontvalasz = viszont ? 1 : 0;
    v.Viszontvalaszravalasz = viszontra ? 1 : 0;
    v.IgenVagyNem = igen ? 1 : 0;
    v.Data1 = d1;
    v.Data2 = d2;
    v.Data3 = d3;
    v.Data4 = d4;
    v.Data5 = d5;
    v.Miert = miert;
    return v;
}

const char* nev_diplomac_messages(int e) {
    return ErvenyesBirodalom(e) ? static_cast<const char*>(Birodalom_Nev[e]) : "";
}

} // namespace

void ElkuldUzenet(int kitol, int kinek, bool fontos, int tipus, int d1, int d2, int d3, int d4, int d5,
                  int viszonyValtozo) {
    // Sending changes no relation. The effects come when uzenetParancs reads the command back from
    // the turn and passes its checks.
    AktDipUzenet = uzenet(kitol, kinek, fontos, tipus, d1, d2, d3, d4, d5, viszonyValtozo);
    Multi_Send(MULTI_DIPLOMACY_UZENET, kitol, int(sizeof AktDipUzenet), &AktDipUzenet, 0);
}

void ElkuldUzenetMI(int kitol, int kinek, bool fontos, int tipus, int d1, int d2, int d3, int d4, int d5,
                    int viszonyValtozo) {
    if (!ErvenyesBirodalom(kitol) || !ErvenyesBirodalom(kinek) ||
        faj_diplomac_messages(kitol) == FAJ_TILTOTT_DIPLOMAC_MESSAGES ||
        faj_diplomac_messages(kinek) == FAJ_TILTOTT_DIPLOMAC_MESSAGES)
        return;
    AktDipUzenet = uzenet(kitol, kinek, fontos, tipus, d1, d2, d3, d4, d5, viszonyValtozo);
    // The copy keeps the message steady while it is processed by reference, even if something on
    // the way sends another one and overwrites AktDipUzenet.
    const DiplomaciaiUzenetTipus m = AktDipUzenet;
    FeldolgozAjanlat(kitol, m);
    // The ticker comes after processing, by which time FeldolgozAjanlat has made sure that the
    // local empire knows the sender whose name is shown.
    if (kinek == EN) ScrollUzenetG1(TICKER_UZENET, nev_diplomac_messages(kitol), false, false);
}

void ElkuldValasz(int kitol, int kinek, bool viszont, bool igen, bool viszontra, int tipus, int d1, int d2, int d3,
                  int d4, int d5, int miert) {
    AktDipValasz = valasz(kitol, kinek, viszont, igen, viszontra, tipus, d1, d2, d3, d4, d5, miert);
    Multi_Send(MULTI_DIPLOMACY_VALASZ, kitol, int(sizeof AktDipValasz), &AktDipValasz, 0);
}

void ElkuldValaszMI(int kitol, int kinek, bool viszont, bool igen, bool viszontra, int tipus, int d1, int d2, int d3,
                    int d4, int d5, int miert) {
    AktDipValasz = valasz(kitol, kinek, viszont, igen, viszontra, tipus, d1, d2, d3, d4, d5, miert);
    // Goes straight to processing, so the tests of valaszParancs for a pending offer and for held
    // items do not apply to a computer's answer.
    FeldolgozValasz(kitol, AktDipValasz);
}

void ElkuldHaduzenet(int a, int b) {
    if (!ErvenyesBirodalom(a) || !ErvenyesBirodalom(b)) return;
    // ElkuldUzenetMI would silently drop a message of the excluded race and the war would be lost,
    // so it is registered here. Switched-off diplomacy takes the same way in a single player game;
    // in multiplayer that switch is ignored.
    if (faj_diplomac_messages(a) == FAJ_TILTOTT_DIPLOMAC_MESSAGES ||
        faj_diplomac_messages(b) == FAJ_TILTOTT_DIPLOMAC_MESSAGES ||
        (!DiplomaciaEngedelyezve && !MultiPlayerMode)) {
        DiplomaciaMegtamadas(a, b, true, 0);
        return;
    }
    const int miert = MiertValaszoltAztAmitValaszolt(a, b, 2, DIP_SZERZODES, true);
    ElkuldUzenetMI(a, b, true, DIP_SZERZODES, T_HADUZENET, -1, -1, -1, -1, miert);
}

void DiplomaciaTalkAbout(int a, int b, int topic, int empire) {
    const int miert = MiertValaszoltAztAmitValaszolt(a, b, 2, DIP_BESZELGETES, true);
    // The topic travels in Data1 and the empire in Data2, where only topic 6 reads it.
    ElkuldUzenetMI(a, b, true, DIP_BESZELGETES, topic, empire, -1, -1, -1, miert);
}

void DiplomaciaNegotiate(int a, int b, int topic) {
    const int miert = MiertValaszoltAztAmitValaszolt(a, b, 2, DIP_SZERZODES, true);
    // Data2 is -1 here, so this call cannot name the enemy that T_KOZOS_HABORU needs.
    ElkuldUzenetMI(a, b, true, DIP_SZERZODES, topic, -1, -1, -1, -1, miert);
}

namespace {
void engedelyez(int empire, bool szabad) {
    HivasEngTilt h{};
    h.Engedelyez = szabad ? 1 : 0;
    h.Birodalom = empire;
    Multi_Send(MULTI_DIPLOMACY_TILTAS, EN, int(sizeof h), &h, 0);
}
} // namespace

void ElkuldEngedelyezes(int empire) { engedelyez(empire, true); }
void ElkuldLetiltas(int empire) { engedelyez(empire, false); }

void CancelLastMessage(int empire) {
    // A four-byte copy is sent because celParancs accepts a field of exactly that size.
    int32_t e = empire;
    Multi_Send(MULTI_DIPLOMACY_VISSZAVON, EN, 4, &e, 0);
}

void AutoCancelMessage(int empire) {
    int32_t e = empire;
    Multi_Send(MULTI_DIPLOMACY_LEJART, EN, 4, &e, 0);
}

// --- Processing ----------------------------------------------------------------------------------------------

void FeldolgozAjanlat(int, const DiplomaciaiUzenetTipus& m) {
    const int s = m.Kitol, r = m.Kinek;
    if (!ErvenyesBirodalom(s) || !ErvenyesBirodalom(r)) return;
    // Only the machine of the receiving empire runs the discovery; the mutual acquaintance on the
    // next line is set on every peer.
    if (r == EN && !DiplomaciaIsmeremE(s)) FelfedezBirodalom(s, true);
    BirodalomIsmeri[s][r] = BirodalomIsmeri[r][s] = 1;
    add_saturated(Viszony[r][s].vDiplomTulSokszorZavartal, 1000);
    MegallapitViszonyValtozokat(s, r);
    VegrehajtAzonnalVegrehajtodoDolgokat(m);
    const int reakcio = AjanlatHatastLekezel(m);
    // There is one slot per ordered pair, so a newer message replaces an unanswered one. It must
    // be filled before the computer answers below, because processing that answer clears the mark
    // again.
    PendingOffer[s][r] = m;
    PendingOfferSet[s][r] = 1;
    if (s != EN && r == EN) {
        // A sender that is no contact (above 8, race 5) has no record to keep the offer in.
        const int i = KeresPlayer(s);
        // An offer held back by forbidden calls still stands in PendingOffer; it just does not
        // reach the contact's record.
        if (i >= 0 && (AktPlayerek[i].HivasEngedelyezve || m.Fontos)) {
            AktPlayerek[i].FogadottAjanlat = m;
            AktPlayerek[i].AjanlatVan = 1;
        }
    }
    // A human receiver answers later with command 63; the rest decides for the computer.
    if (PlayerKi[r] == 1) return;
    bool igen = EldontIgenNemUzenet(m);
    // The debug setting overrides the decision: 1 forces a refusal, any other non-zero value
    // forces acceptance, and 0 leaves it.
    if (DebugData[DEBUG_DIP] == 1) igen = false;
    else if (DebugData[DEBUG_DIP] != 0) igen = true;
    Lehetseges = igen;
    // For talk the reaction 0 to 3 is itself the reason sent back. Only -1 asks for a computed
    // one, and the tutorial fixes the reason for talk at 2.
    int miert = reakcio;
    if (miert < 0) miert = MiertValaszoltAztAmitValaszolt(s, r, 3, m.Tipus, igen);
    if (tutorial() && m.Tipus == DIP_BESZELGETES) miert = 2;
    // Sender and receiver swap and the items are repeated unchanged. The answer is processed
    // completely before this call returns.
    ElkuldValaszMI(r, s, false, igen, false, m.Tipus, m.Data1, m.Data2, m.Data3, m.Data4, m.Data5, miert);
}

void FeldolgozValasz(int, DiplomaciaiValaszTipus v) {
    const int a = v.Kitol, s = v.Kinek;
    if (!ErvenyesBirodalom(a) || !ErvenyesBirodalom(s)) return;
    // The pick only chooses among text variants, so it comes from this machine's own generator.
    v.Veletlen = presentation_random(10000);
    // A counter-offer takes its own path and carries out no agreement. It leaves PendingOfferSet
    // as it is.
    if (v.Viszontvalasz) {
        if (gepi_diplomac_messages(s)) {
            bool igen = EldontIgenNemValasz(v);
            // s is the giver of the first item, so it cannot agree to hand over an invention it
            // has not developed, whatever the decision was.
            if (v.Tipus == DIP_CSERE && v.Data1 == DIP_TALALMANY &&
                !kifejlesztette_diplomac_messages(s, v.Data2))
                igen = false;
            if (v.Tipus == DIP_CSERE) {
                const int miert = MiertValaszoltAztAmitValaszolt(a, s, 3, v.Tipus, igen);
                // The reply is marked as a reply to a counter-offer but not as a counter-offer
                // itself. FeldolgozValasz therefore treats it as a final answer, and the exchange
                // cannot go round in circles.
                ElkuldValaszMI(s, a, false, igen, true, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4, v.Data5, miert);
            }
        } else if (s == EN) {
            const int i = KeresPlayer(a);
            if (i >= 0) {
                AktPlayerek[i].FogadottViszontvalasz = v;
                AktPlayerek[i].ViszontvalaszVan = 1;
                AktPlayerek[i].UzenetElkuldve = 0;
                DipVoltMarSzovegBeolvasva = false;
            }
        }
        return;
    }
    // Cleared on a refusal as well as on acceptance, so a second answer to the same offer finds
    // nothing in fuggoAjanlatra.
    PendingOfferSet[s][a] = 0;
    if (s == EN) {
        const int i = KeresPlayer(a);
        if (i >= 0) {
            AktPlayerek[i].FogadottValasz = v;
            AktPlayerek[i].ValaszVan = 1;
            AktPlayerek[i].ValaszraVar = 0;
            AktPlayerek[i].UzenetElkuldve = 0;
            DipVoltMarSzovegBeolvasva = false;
        }
    }
    if (a == TUTORIAL_BIRODALOM) {
        // The tutorial events come before the return below and do not look at the yes or no: any
        // answer of this empire to the right exchange or talk counts.
        if (v.Tipus == DIP_CSERE && v.Data1 == DIP_TALALMANY && v.Data2 == 18 && v.Data3 == DIP_TALALMANY &&
            v.Data4 == 15)
            TutorialCheckEvent(42);
        if (v.Tipus == DIP_BESZELGETES && v.Data1 == 2) TutorialCheckEvent(13);
    }
    // In the tutorial an accepted agreement is shown but not carried out.
    if (tutorial() || !v.IgenVagyNem) return;
    // The story hears only of agreements that were carried out, not of those stopped by a planet
    // that changed hands.
    if (megallapodas(v)) Story_Special(12, v.Tipus, s, a, v.Data1, v.Data2, v.Data3, v.Data4);
}

// --- Commands of the replayed turn ---------------------------------------------------------------------------

namespace {

// Only players send diplomacy commands, and only for themselves.
bool jatekos_diplomac_messages(int sender, int type) {
    if (sender <= 8) return true;
    SDL_Log("%s: command %d from empire %d, which is no player; dropped", NevDiplomacMessages, type, sender);
    return false;
}

void tiltas() {
    int sender = 0;
    HivasEngTilt h{};
    if (!Multi_GetExact(NevDiplomacMessages, MULTI_DIPLOMACY_TILTAS, sender, {{&h, int(sizeof h)}})) return;
    // Only the target's machine keeps the setting; the sender's own machine and those of
    // bystanders ignore the command.
    if (!jatekos_diplomac_messages(sender, MULTI_DIPLOMACY_TILTAS) || sender == EN || h.Birodalom != EN)
        return;
    const int i = KeresPlayer(sender);
    if (i < 0) return;
    AktPlayerek[i].HivasTiltva = h.Engedelyez ? 0 : 1;
    // If the contact who now forbids calls is the one selected while menu 44 is in use, the menu
    // choices go back to -1.
    if (!h.Engedelyez && i == PlayerSelected && Menuk[44].Kijelolt != 0)
        Almenuksel = Almenuksel0 = ActFomenu = ActFomenuSzam = -1;
}

void uzenetParancs() {
    int sender = 0;
    DiplomaciaiUzenetTipus m{};
    if (!Multi_GetExact(NevDiplomacMessages, MULTI_DIPLOMACY_UZENET, sender, {{&m, int(sizeof m)}})) return;
    if (!jatekos_diplomac_messages(sender, MULTI_DIPLOMACY_UZENET)) return;
    // The empire inside the message must be the one that sent the command, so no player can speak
    // for another or to himself.
    if (m.Kitol != sender || !ErvenyesBirodalom(m.Kinek) || m.Kinek == sender ||
        !ervenyesTartalom(m.Tipus, m.Data1, m.Data2, m.Data3, m.Data4)) {
        SDL_Log("%s: message of empire %d from %d to %d, kind %d (%d, %d, %d, %d) is not valid; dropped",
                NevDiplomacMessages, sender, m.Kitol, m.Kinek, m.Tipus, m.Data1, m.Data2, m.Data3, m.Data4);
        return;
    }
    // Comes after the range checks, so the log tells a malformed message from a well-formed one
    // that offers something its giver lacks.
    if (!message_items_held(m)) {
        KXLOG_REPEATED("%s: message of empire %d to %d, kind %d (%d, %d, %d, %d), names an item its giver does not "
                       "hold; dropped",
                       NevDiplomacMessages, sender, m.Kinek, m.Tipus, m.Data1, m.Data2, m.Data3, m.Data4);
        return;
    }
    FeldolgozAjanlat(sender, m);
    if (m.Kinek == EN) ScrollUzenetG1(TICKER_UZENET, nev_diplomac_messages(sender), false, false);
}

// The answer is to the offer its receiver's last message made to its sender, still pending. No screen composes a
// counter-offer, so none is ever pending and neither an answer that is one nor a reply to one matches.
bool fuggoAjanlatra(const DiplomaciaiValaszTipus& v) {
    // The offer is filed under its own sender first, which is the receiver of the answer; the
    // indexes are therefore Kinek, then Kitol.
    if (v.Viszontvalasz || v.Viszontvalaszravalasz || !PendingOfferSet[v.Kinek][v.Kitol]) return false;
    const DiplomaciaiUzenetTipus& m = PendingOffer[v.Kinek][v.Kitol];
    // The answer repeats the whole offer and must match it field by field, since megallapodas
    // works from the answer. Accepting an offer of 500 with a record saying 5000 does not match.
    return m.Tipus == v.Tipus && m.Data1 == v.Data1 && m.Data2 == v.Data2 && m.Data3 == v.Data3 &&
           m.Data4 == v.Data4 && m.Data5 == v.Data5;
}

void valaszParancs() {
    int sender = 0;
    DiplomaciaiValaszTipus v{};
    if (!Multi_GetExact(NevDiplomacMessages, MULTI_DIPLOMACY_VALASZ, sender, {{&v, int(sizeof v)}})) return;
    if (!jatekos_diplomac_messages(sender, MULTI_DIPLOMACY_VALASZ)) return;
    if (v.Kitol != sender || !ErvenyesBirodalom(v.Kinek) || v.Kinek == sender ||
        !ervenyesTartalom(v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4)) {
        SDL_Log("%s: answer of empire %d from %d to %d, kind %d (%d, %d, %d, %d) is not valid; dropped",
                NevDiplomacMessages, sender, v.Kitol, v.Kinek, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4);
        return;
    }
    if (!fuggoAjanlatra(v)) {
        SDL_Log("%s: answer of empire %d to %d, kind %d (%d, %d, %d, %d), matches no offer pending; dropped",
                NevDiplomacMessages, sender, v.Kinek, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4);
        return;
    }
    // Matching the offer is not enough, because a message may ask for an invention the receiver
    // lacks. An answer dropped here leaves the offer pending, as only processing clears it.
    if (!answer_items_held(v)) {
        KXLOG_REPEATED("%s: answer of empire %d to %d, kind %d (%d, %d, %d, %d), gives an item it does not hold; "
                       "dropped",
                       NevDiplomacMessages, sender, v.Kinek, v.Tipus, v.Data1, v.Data2, v.Data3, v.Data4);
        return;
    }
    FeldolgozValasz(sender, v);
}

// Commands 64 and 65: one empire as the field.
void celParancs(int type) {
    int sender = 0;
    int32_t cel = 0;
    if (!Multi_GetExact(NevDiplomacMessages, type, sender, {{&cel, 4}})) return;
    if (!jatekos_diplomac_messages(sender, type)) return;
    // Every peer forgets the offer: the withdrawn one (sender to target), the lapsed one (target to sender).
    if (ErvenyesBirodalom(sender) && ErvenyesBirodalom(cel)) {
        // The sender of a withdrawal made the offer himself, while the sender of a lapse is the
        // one who received it; hence the reversed indexes.
        if (type == MULTI_DIPLOMACY_VISSZAVON)
            PendingOfferSet[sender][cel] = 0;
        else
            PendingOfferSet[cel][sender] = 0;
    }
    // The mark above is cleared on each peer, but only the target's machine has the offer waiting
    // in a contact record.
    if (type == MULTI_DIPLOMACY_VISSZAVON) {
        if (sender == EN || cel != EN) return;
        const int i = KeresPlayer(sender);
        if (i >= 0) AktPlayerek[i].AjanlatVan = 0;
        return;
    }
    if (cel != EN) return;
    const int i = KeresPlayer(sender);
    if (i < 0) return;
    // For a lapse, the target is the empire that made the offer; its contact record stops waiting
    // for an answer.
    AktPlayerek[i].ValaszraVar = 0;
    AktPlayerek[i].UzenetElkuldve = 0;
}

} // namespace

// The order of the types matters. Messages come before answers, so an answer in the same batch
// finds its offer pending; withdrawals and lapses come last, so they also clear offers stored in
// this pass. Each handler has to take its command off the queue, even one it drops, or its loop
// would not end.
void MULTIGET_Diplomacy() {
    while (Multi_GetNextTipus(MULTI_DIPLOMACY_TILTAS, MULTI_DIPLOMACY_TILTAS) >= 0) tiltas();
    while (Multi_GetNextTipus(MULTI_DIPLOMACY_UZENET, MULTI_DIPLOMACY_UZENET) >= 0) uzenetParancs();
    while (Multi_GetNextTipus(MULTI_DIPLOMACY_VALASZ, MULTI_DIPLOMACY_VALASZ) >= 0) valaszParancs();
    for (int type : {MULTI_DIPLOMACY_VISSZAVON, MULTI_DIPLOMACY_LEJART})
        while (Multi_GetNextTipus(type, type) >= 0) celParancs(type);
}
