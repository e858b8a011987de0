// The computer players' answers to diplomatic messages and the reason codes of messages and answers; see mi.h.
#include "sources_base/computer/mi.h"

#include "sources_base/computer/mi_internal.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Reduces a relation record to a few shared facts, turns those into wording codes, and decides a
// computer receiver's yes or no to a message. EldontIgenNemUzenet settles the simple and special
// messages first, prices trades with DiplomaciaErtek, then passes on to a wish test or to the
// gift, demand and exchange helpers. Those weigh the values against the receiver's record, and a
// gift or a granted demand also moves favours in the records of both sides. The vv_ facts hold
// only the last pair derived, so they must be read straight after MegallapitViszonyValtozokat.
bool vv_Szovetsegesek, vv_Harcolnak, vv_SokatKemkedett, vv_RosszViszony, vv_Megbizhatatlan;
int32_t vv_Eroviszony;

void MegallapitViszonyValtozokat(int a, int b) {
    if (!mi_empire(a) || !mi_empire(b)) {
        vv_Szovetsegesek = vv_Harcolnak = vv_SokatKemkedett = vv_RosszViszony = vv_Megbizhatatlan = false;
        vv_Eroviszony = 1;
        return;
    }
    // The record is directed: swapping a and b reads another record and may give other facts.
    const ViszonyTipus& v = Viszony[a][b];
    vv_Szovetsegesek = v.vSzovetsegiAllapot == 5;
    vv_Harcolnak = v.vSzovetsegiAllapot == 1 || v.vSzovetsegiAllapot == 2;
    // Both bounds belong to the middle class: 4200 and 5800 give 1, 4199 gives 0 and 5801 gives 2.
    vv_Eroviszony = v.vEroviszony < 4200 ? 0 : v.vEroviszony > 5800 ? 2 : 1;
    vv_SokatKemkedett = v.vLebukottKemek > 600;
    vv_RosszViszony = v.vViszony < 3000;
    vv_Megbizhatatlan = v.vMegbizhatatlan > 1000;
}

int MiertValaszoltAztAmitValaszolt(int a, int b, int c, int kind, bool accepted) {
    if (c == 2) {
        MegallapitViszonyValtozokat(a, b);
        if (kind == DIP_SZERZODES || kind == DIP_BESZELGETES) {
            if (vv_Szovetsegesek || vv_Eroviszony == 1) return 1;
            return vv_Eroviszony == 2 ? 2 : 0;
        }
        if (vv_Szovetsegesek) return 0;
        // An ally gets 0, other relations 1 to 3 by power class, and fighting empires 4 to 6; a
        // clearly weaker sender at war gets 2 + 4 = 6.
        return vv_Eroviszony + (vv_Harcolnak ? 4 : 1);
    }
    // The arguments are swapped because b is the one answering, so b's view of a counts.
    MegallapitViszonyValtozokat(b, a);
    if (kind == DIP_BESZELGETES) return vv_Eroviszony == 0 ? 0 : vv_Eroviszony == 2 ? 2 : 1;
    if (accepted) return vv_Szovetsegesek ? 1 : vv_Eroviszony == 2 ? 0 : 2;
    // Several reasons may hold: after the first one found, a coin of stream 9 picks among the rest. The stream is put
    // back, so the wording never changes the game.
    const uint32_t megorzott = RandSeed[9];
    const bool szabalyok[5] = {vv_RosszViszony, vv_Eroviszony == 0, vv_Megbizhatatlan, vv_Harcolnak,
                               vv_SokatKemkedett};
    static const int kodok[5] = {4, 1, 0, 5, 3};
    // 2 is both the code for no particular reason and the mark that nothing was found yet, so no
    // entry of kodok may be 2.
    int kod = 2;
    for (int r = 0; r < 5; ++r) {
        // The coin is thrown before the rule is looked at, and a later hit replaces the earlier
        // one. With a bad relation and a war, kod starts as 4 and becomes 5 only if the throw at r
        // = 3 gives 2.
        if (kod != 2 && rndlog(9, 1, 2, __FILE__, __LINE__) != 2) continue;
        if (szabalyok[r]) kod = kodok[r];
    }
    RandSeed[9] = megorzott;
    return kod;
}

namespace {

bool mival_kifejlesztette(int e, int a) {
    return a >= 1 && a <= 192 && Talalmanyok[a].rProjectAllapot[e] == 5;
}
int mival_allapot(int a, int b) {
    return Viszony[a][b].vSzovetsegiAllapot;
}
int mival_bolygok(int e) {
    return BirodalomHanyBolygo[e];
}

// A gift: refused when it is a planet the computer may not take or an invention it has; otherwise the favours move.
bool mival_ajandek(const DiplomaciaiUzenetTipus& m, int r, int s, int64_t v) {
    if (m.Data1 == DIP_BOLYGO) {
        // The range test must come first, since the planet number from the message indexes
        // Bolygok.
        if (m.Data2 < 1 || m.Data2 > std::clamp(int(HanyBolygo), 0, 200) || !getMiAltalElfoglalhato(Bolygok[m.Data2]))
            return false;
    }
    if (m.Data1 == DIP_TALALMANY && mival_kifejlesztette(r, m.Data2)) return false;
    // A tenth of the value moves: a gift worth 50000 raises the receiver's balance by 5000 and
    // lowers the sender's by as much. Clamping before the cast keeps a huge value from wrapping.
    const int d = int(std::clamp<int64_t>(v / 10, -2000000000, 2000000000));
    add_saturated(Viszony[r][s].vSzivessegEgyenleg, d);
    add_saturated(Viszony[s][r].vSzivessegEgyenleg, -d);
    return true;
}

bool mival_koveteles(const DiplomaciaiUzenetTipus& m, int r, int s, int bonus, int64_t v) {
    ViszonyTipus& p = Viszony[r][s];
    const int allapot = p.vSzovetsegiAllapot;
    // w is the most the receiver will give up, in the same unit as v. With a balance of 6000, a
    // base relation of 5500, state 4 and no strength or distrust term it is 5000 + 5000 + 5000 =
    // 15000.
    int32_t w = (p.vSzivessegEgyenleg - 5000) * 5;
    if (p.vAlapDiplomViszony > 5000) w += 5000;
    if (allapot == 4 || allapot == 5) w += 5000;
    if (allapot == 5) w += 10000;
    if (allapot == 5 && m.Data1 == DIP_TALALMANY) w += 20000;
    if (mival_bolygok(r) <= 5 && m.Data1 == DIP_PENZ) w /= 2;
    // Perceived strength below 5000 counts as 5000, so it can only help the demand, while each
    // point of distrust costs 10.
    w += (std::max<int32_t>(p.vErzekeltEro, 5000) - 5000 - p.vMegbizhatatlan + bonus) * 10;
    // A balance from 4500 to 5500 needs a further ground: state 4 or more, a base relation above
    // 5000, or perceived strength of at least 6000.
    if (allapot <= 2 || p.vSzivessegEgyenleg < 4500 ||
        (p.vSzivessegEgyenleg <= 5500 && allapot < 4 && p.vAlapDiplomViszony <= 5000 && p.vErzekeltEro < 6000))
        w = 0;

    if (Nehezseg == 4 || p.vSzivessegEgyenleg < 4500) return false;
    switch (m.Data1) {
    case DIP_PENZ:
    case DIP_TALALMANY:
    case DIP_CSALADTAG: {
        if (w < v) return false;
        // Granting costs a flat 500 on top of the tenth: 20000 costs the sender 2500 favours. The
        // 2000 taken off perceived strength can cut the next allowance by up to 20000.
        const int d = int(std::clamp<int64_t>(v / 10 + 500, -2000000000, 2000000000));
        add_saturated(p.vSzivessegEgyenleg, -d);
        add_saturated(Viszony[s][r].vSzivessegEgyenleg, d);
        add_saturated(p.vErzekeltEro, -2000);
        return true;
    }
    case DIP_TERKEP: {
        const int t = m.Data2;
        if (t == r || !mi_empire(t)) return false;
        // A map ignores the allowance: it goes to a partner in state 4 or 5, or when the receiver
        // is itself in state 2 or lower with the empire shown.
        return allapot == 4 || allapot == 5 || mival_allapot(r, t) <= 2;
    }
    default: return false;
    }
}

// Weighs the offer v plus goodwill e against the price w. War and peace have no use for the passed
// value and replace it with one worked out from the power figures.
bool mival_csere(const DiplomaciaiUzenetTipus& m, int r, int s, int bonus, int64_t v, int64_t w) {
    const ViszonyTipus& p = Viszony[r][s];
    const int h = MI_HannyalHarcol(r);
    const int allapot = p.vSzovetsegiAllapot;
    int64_t e = 5000;
    if (p.vAlapDiplomViszony > 5500) e += 5000;
    if (p.vAlapDiplomViszony < 4500) e -= 10000;
    if (allapot == 1) e -= 30000;
    if (allapot == 2) e -= 20000;
    if (allapot == 4) e += 10000;
    if (allapot == 5) e += 20000 + (m.Data1 == DIP_TALALMANY ? 20000 : 0);
    if (p.vSzivessegEgyenleg < 4500) e -= 10000;
    if (m.Data1 == DIP_PENZ && m.Data3 == DIP_PENZ) {
        if (v > w) return true;
        // With v not above w, goodwill of at most 30000 and a bonus of 1000 cannot make up this
        // million, so the exchange is refused.
        e -= 1000000;
    }
    // Each war beyond the first adds 20000 to the worth of help or peace; three wars add 40000.
    const int64_t haboruk = h > 1 ? int64_t(h - 1) * 20000 : 0;

    switch (m.Data1) {
    case DIP_TERKEP:
        if (m.Data2 == r) return false;
        break;
    case DIP_HADUZENET: {
        const int t = m.Data2;
        // The offer counts only if the receiver is at war with t and the sender is not yet. The
        // empire test comes first because t indexes the relation table.
        if (!mi_empire(t) || mival_allapot(s, t) == 1 || p.vMegbizhatatlan > 1000 || mival_allapot(r, t) != 1)
            return false;
        v = (int64_t(Viszony[r][t].vEroviszony) - 4000) * 10000 + haboruk;
        if (mival_bolygok(s) > 10) v *= 2;
        break;
    }
    case DIP_BEKE:
        if (!SzeretneBeketKotni(s, r, 0) || p.vEroviszony < 6000 || allapot != 1 || p.vMegbizhatatlan > 1000)
            return false;
        v = (int64_t(p.vEroviszony) - 5000) * 10000 + haboruk;
        if (mival_bolygok(s) > 10) w *= 2;
        break;
    default: break;
    }

    switch (m.Data3) {
    case DIP_TERKEP:
        if (m.Data4 == r) return false;
        break;
    case DIP_HADUZENET: {
        const int t = m.Data4;
        if (!mi_empire(t) || p.vMegbizhatatlan > 1000 || h > 0 || Viszony[r][t].vEroviszony > 5500) return false;
        const int rt = mival_allapot(r, t);
        if (rt == 1 || rt == 4 || rt == 5) return false;
        // At a power figure of 5000 the price is 50020000, doubled when the sender has more than 5
        // planets.
        w = int64_t(Viszony[r][t].vEroviszony) * 10000 + 20000;
        if (mival_bolygok(s) > 5) w *= 2;
        break;
    }
    case DIP_BEKE:
        if (allapot != 1 || p.vMegbizhatatlan > 1000) return false;
        // The price of peace falls as the receiver gets weaker: 40000000 at a power figure of
        // 5000, 0 at 7000 and negative above that.
        w = (7000 - int64_t(p.vEroviszony)) * 20000;
        if (mival_bolygok(s) > 5) w *= 2;
        if (m.Data1 == DIP_BOLYGO) w *= mival_bolygok(s);
        break;
    default: break;
    }
    // The offer must be strictly better: with e at 5000 and no bonus, 30000 buys something priced
    // 34000 but not 35000.
    return v + e + bonus > w;
}

} // namespace

bool EldontIgenNemUzenet(const DiplomaciaiUzenetTipus& m) {
    const int r = m.Kinek, s = m.Kitol;
    if (!mi_empire(r) || !mi_empire(s)) return false;
    // During the tutorial the answer is yes before any favours move.
    if (TutorialActive || TutorialPaused) return true;
    // These numbers are accepted without a look at the relation; 0, 1, 3, 5, 7 and 8 are decided
    // in the switch below and the rest are refused.
    if (m.Tipus == DIP_SZERZODES && (m.Data1 == 2 || m.Data1 == 4 || m.Data1 == 6)) return true;
    if (m.Tipus == DIP_BESZELGETES && ((m.Data1 >= 0 && m.Data1 <= 4) || m.Data1 == 6 || m.Data1 == 8 || m.Data1 == 9))
        return true;
    if (m.Tipus == DIP_SPECIAL) {
        // The story handler runs for its effect alone, as the answer stays no. The index is held
        // within both the filled count and the array size.
        if (m.Data1 >= 0 && m.Data1 < std::min(int(SpecialLeiroMut), int(SPECIAL_LEIRO_MAX)))
            Story_Diplomacy_Special(SpecialLeiro[m.Data1].Azon, r);
        return false;
    }
    if (m.Tipus == DIP_KOVETELES && m.Data1 == DIP_TALALMANY && !mival_kifejlesztette(r, m.Data2)) return false;
    if (m.Tipus == DIP_CSERE && m.Data3 == DIP_TALALMANY && !mival_kifejlesztette(r, m.Data4)) return false;

    // The bonus weighs differently by path: a demand multiplies it by 10, an exchange adds it as
    // it is.
    const int bonus = PlayerFaj[s] == 7 ? 1000 : 0;
    const int allapot = mival_allapot(r, s);
    int64_t v = 0, w = 0;
    // The test depends on the numeric order of the message types; types outside the range keep v
    // and w at 0.
    if (m.Tipus >= DIP_CSERE && m.Tipus <= DIP_AJANDEK) {
        v = DiplomaciaErtek(s, m.Data1, m.Data2, m.Tipus == DIP_KOVETELES, m.Tipus == DIP_CSERE, allapot);
        if (m.Tipus == DIP_CSERE) {
            w = DiplomaciaErtek(r, m.Data3, m.Data4, true, true, allapot);
            if (m.Data1 == DIP_TERKEP && m.Data3 != DIP_TERKEP) return false;
        }
    }

    switch (m.Tipus) {
    case DIP_SZERZODES:
        switch (m.Data1) {
        case 0: return SzeretneTuzSzunetet(r, s, bonus);
        case 1: return SzeretneBeketKotni(r, s, bonus);
        case 3: return SzeretneNonAgressionPackot(r, s, bonus);
        case 5: return SzeretneSzovetseget(r, s, bonus);
        case 8: return SzeretneTradeAggreementet(r, s, bonus);
        // The receiver agrees only while it has no war of its own and the empire named is the one
        // it would pick itself.
        case 7: return MI_HannyalHarcol(r) == 0 && m.Data2 == MI_KitAkarTamadni(r);
        default: return false;
        }
    case DIP_AJANDEK: return mival_ajandek(m, r, s, v);
    case DIP_KOVETELES: return mival_koveteles(m, r, s, bonus, v);
    case DIP_CSERE: return mival_csere(m, r, s, bonus, v, w);
    default: return false;
    }
}

bool EldontIgenNemValasz(const DiplomaciaiValaszTipus&) {
    // Each call uses up one generator value, so asking twice about the same answer can give two
    // results.
    return c_rand() % 2 == 1;
}
