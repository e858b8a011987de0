// The daily espionage pass: ranks, counter-intelligence, double agents, capture checks, mission completion with its
// effect on the target, recovery, applicants; and the captor's decision on a captured spy.
#include "sources_base/espionage/spy.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy_internal.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Failure reasons of a mission report.
constexpr int HALOTT_CEL = 997;  // the target empire is not alive
// A lost hunt has its own code because SpyIsmetelhetoBeszolas refuses to repeat a mission that
// ended with 997 or 999, while 998 leaves the repeat open.
constexpr int VESZTES = 998;     // the hunted spy won the struggle
constexpr int NINCS_MIBOL = 999; // nothing to act on

// The status each outcome leaves: 1 died, 2 captured, 3 wounded, 4 back.
constexpr int16_t KemKuldetesAtmenet[5] = {0, 0, 4, 2, 1};

// True for the empire played on this machine. It gates messages only: a rules draw or a change of
// state placed behind it would run on one peer and not on the others.
bool helyi_spy_pass(int e) {
    return e == EN;
}
// Debug override of the outcomes, 0 in multiplayer. In this pass 1 forces a mission to succeed, 2
// forces a capture and 3 forces an applicant.
int kemEredmeny() {
    return spy_detail::egyjatekos() ? DebugData[DEBUG_KEM] : 0;
}

void ticker(int sablon, const char* szoveg = "", bool fontos = false) { ScrollUzenetG1(sablon, szoveg, fontos, false); }

// Raises the caught-spies component of t's relation toward e (a target outside the table has none).
void lebukott(int t, int e, int mennyi) {
    // Both indices are checked before Viszony is touched, so callers may pass a mission's target
    // as it stands, even when the mission has none.
    if (t >= 0 && t <= 18 && spy_detail::birodalom(e))
        spy_detail::hozzaad16(Viszony[t][e].vLebukottKemek, mennyi);
}

// The result of a mission as the reports carry it.
struct Eredmeny {
    int cel1, cel2;
    // Index 0 stays unused so that the numbers match the report's parameters. p[5] doubles as the
    // failure reason, and hatas fills it in only while it is still 0.
    int p[6]; // p[1] to p[5]
};

// Outcome 4 and status 1 are fixed here because a spy whose mission has run its course is back and
// ready, whether or not it succeeded.
void kuldetesJelentes(int miTortent, int kem, bool siker, int m, int t, const Eredmeny& r) {
    Spy_Beszolas(miTortent, kem, 4, siker, 1, m, t, r.cel1, r.cel2, r.p[1], r.p[2], r.p[3], r.p[4], r.p[5]);
}

// --- Capture check ---------------------------------------------------------------------------------------------------

void elkapasEllenorzes(int e, int j) {
    // Runs once per mission when the countdown crosses sIdoElkapasEllenorzes. First the
    // counter-intelligence agents must notice the spy, then a struggle between catcher and spy
    // picks one of four outcomes: death, capture, wound or escape.
    KemTipus& s = Kemek[e][j];
    const int m = s.sKuldetes, t = s.sCelFaj;
    const KemKuldetesTipus& k = spy_detail::kuldetes(m);
    // Story missions are settled by the story code alone. A true result kills the spy with outcome
    // 1; false lets the mission run on, with none of the draws below.
    if (k.StoryDonti) {
        if (StoryEredmenyKemElkapasa(e, j, m, t, s.sCel, s.sCel2)) {
            s.sStatusz = 0;
            if (helyi_spy_pass(e)) Spy_Beszolas(1, j, 1, false, 0, m, t, s.sCel, s.sCel2, 0, 0, 0, 0, 0);
        }
        return;
    }
    if (!k.ElkapasEllenorzes) return;

    // The spy secretly works for the target.
    const bool kettos = s.sKinekKettosKem != 0 && s.sKinekKettosKem == t;
    // Counts the living empires that already know this spy. Three or more turn a narrow struggle
    // from a wound into death.
    int n = 0;
    for (int b = 1; b <= 8; ++b)
        n += spy_detail::el(b) && s.sIsmerik[b] ? 1 : 0;

    // Every counter-intelligence agent of the target takes part; the last one picked is the catcher.
    bool jelolt[KEM_MAX + 1] = {};
    // l keeps the number of agents at the start. It sets both the number of rounds and the divisor
    // below, so it must not shrink as agents are picked.
    int l = 0;
    for (int a = 1; a <= spy_detail::helyek(t); ++a)
        if (Kemek[t][a].sStatusz == 3 && Kemek[t][a].sKuldetes == 13) jelolt[a] = true, ++l;
    // Each round picks one remaining agent with a fresh selector and removes him from the
    // candidates, so the skills of all picked agents add up while elkapo ends as the agent of the
    // last round.
    int elkapo = 0, osszeg = 0;
    for (int kor = 0; kor < l; ++kor) {
        RndClass valaszto(4);
        int valasztott = 0;
        for (int a = 1; a <= spy_detail::helyek(t); ++a)
            if (jelolt[a] && valaszto.Next(1)) valasztott = a;
        if (!valasztott) continue;
        elkapo = valasztott;
        jelolt[valasztott] = false;
        osszeg += Kemek[t][valasztott].sTudas[2] * 10;
    }
    // Dividing by l + 1 makes extra agents help with falling returns and keeps the division valid
    // with none. One agent of skill 6 gives 60 / 2 = 30, two give 120 / 3 = 40, so the roll's
    // upper bound grows from 300 to 400.
    osszeg /= l + 1;
    // The spy's hiding skill sets his range: skill 5 draws from 0 to 700. Both rolls are drawn
    // before any modifier, so the number of draws does not depend on the modifiers.
    int kemDobas = spy_detail::draw(0, s.sTudas[1] * 140);
    const int ugynokDobas = spy_detail::draw(0, osszeg * 10);
    // A spy the target has met before keeps only a third of his roll; the flag is set further down
    // when he is captured or wounded.
    if (spy_detail::jatekos(t) && s.sIsmerik[t]) kemDobas /= 3;
    if (spy_detail::faj(e) == 3) kemDobas = int(kemDobas * 1.5);
    if (spy_detail::konnyitett(e)) kemDobas = int(kemDobas * 1.5);
    // A tie goes to the spy. With no agents the agents' roll is drawn from 0 to 0, so nobody
    // catches him.
    if (ugynokDobas <= kemDobas) elkapo = 0;
    if (TutorialActive || TutorialPaused) elkapo = 0;

    const bool mindigElkap = kemEredmeny() == 2;
    // Unnoticed, the spy goes on with his mission. A spy who secretly works for the target falls
    // through even without a catcher, because he must come back below with the target informed.
    if (elkapo == 0 && !kettos && !mindigElkap) {
        s.sIdoElkapasEllenorzes = -1000;
        return;
    }

    // The struggle; with no catcher the target's reserve record stands for him (an empty one for an empire
    // without a spy table).
    static const KemTipus nincs{};
    const KemTipus& ellenfel = spy_detail::jatekos(t) ? Kemek[t][elkapo] : nincs;
    const int c = spy_detail::draw(0, ellenfel.sTudas[3] * 10);
    const int p = spy_detail::draw(0, s.sTudas[3] * 10);
    // The spy's share of the struggle in percent; the + 1 avoids dividing by zero when both rolls
    // are 0. Catcher 40 against spy 30 gives 3000 / 71 = 42, a capture; 30 against 30 gives 49, a
    // wound or death; 30 against 40 gives 56, an escape.
    const int arany = p * 100 / (c + p + 1);

    int kimenet, sors = 0;
    if (kettos) {
        kimenet = 4;
    } else if (arany < 45 || mindigElkap) {
        kimenet = 2;
        // Catching a spy reveals his empire to the target. The flag is set last, so both calls
        // before it still find the empire unknown.
        if (spy_detail::birodalom(t) && !BirodalomIsmeri[t][e]) {
            if (IsPlayersEmpire(t)) Story_Special(11, t, e, 0, 0, 0, 0, 0);
            if (helyi_spy_pass(t)) FelfedezBirodalom(e, true);
            BirodalomIsmeri[t][e] = 1;
        }
        // A human captor decides later from the report, so sors stays 0 and the spy waits as
        // captured. A computer captor draws the fate at once.
        if (spy_detail::ember(t)) {
            if (helyi_spy_pass(t)) Spy_Beszolas(3, elkapo, 0, false, 0, 0, e, j, 0, 0, 0, 0, 0, 0);
        } else {
            sors = spy_detail::draw(2, 4);
            if (sors == 2 || sors == 3) {
                // Fates 2 and 3 allow an escape try. With skill 0 the draw ends at 3 and cannot
                // pass; with skill 3 it runs from 1 to 6 and passes on 4, 5 and 6. A spy already
                // turned by somebody breaks away regardless. Breaking away means 5, back home, or
                // 6, dead.
                const int szokes = spy_detail::draw(1, s.sTudas[4] + 3);
                if (szokes > 3 || s.sKinekKettosKem != 0) sors = spy_detail::draw(1, 2) == 1 ? 5 : 6;
            }
        }
        lebukott(t, e, 2000);
    } else if (arany >= 52) {
        kimenet = 4;
        lebukott(t, e, 500);
    } else if (n >= 3) {
        // Reached with a share of 45 to 51, too close for a clear capture or a clear escape.
        kimenet = 1;
        if (helyi_spy_pass(t)) Spy_Beszolas(4, elkapo, 0, false, 0, 0, e, j, 0, 0, 0, 0, 0, 0);
        lebukott(t, e, 2000);
    } else {
        kimenet = 3;
        // The recovery time is a multiple of 50 because the daily pass takes 50 off, so the wound
        // lasts about 50 to 100 passes.
        s.sIdo = s.sIdoHatra = spy_detail::draw(50, 100) * 50;
        lebukott(t, e, 500);
    }

    // The new status must stand before the reports, which carry it, and before
    // DontottAKemSorsarol, which may overwrite it with the fate's own status.
    s.sStatusz = KemKuldetesAtmenet[kimenet];
    if (helyi_spy_pass(e))
        Spy_Beszolas(1, j, kimenet, false, s.sStatusz, m, t, s.sCel, s.sCel2, 0, 0, 0, 0, 0);
    if (helyi_spy_pass(t) && kettos)
        Spy_Beszolas(7, 0, kimenet, false, s.sStatusz, m, t, s.sCel, s.sCel2, 0, 0, 0, 0, 0);
    if ((kimenet == 2 || kimenet == 3) && spy_detail::jatekos(t)) s.sIsmerik[t] = 1;
    // The mission is cleared before the fate is applied, since fate 2 copies this record to the
    // captor.
    s.sKuldetes = 0;
    if (sors != 0) DontottAKemSorsarol(t, sors, e, j);
    // -1000 lies below any window the daily pass can test for a running mission, so the check
    // cannot fire again, even on an open-ended mission whose countdown stands still.
    s.sIdoElkapasEllenorzes = -1000;
}

// --- Mission effects ---------------------------------------------------------------------------------------------

bool bolygoInfo(int e, int t, Eredmeny& r) {
    // With no planet named, picks up to two unexplored planets of t and marks them explored for e.
    // A named planet is reported without any marking.
    int elso = 0, masodik = 0;
    if (r.cel1 == 0) {
        int k = 0;
        for (int p = 1; p <= spy_detail::bolygok(); ++p) {
            if (Bolygok[p].pTulaj != t || Bolygok[p].pFelderites[e] != 0) continue;
            // Keeps each candidate with chance 1 in k + 1, which leaves all of them equally likely
            // in one sweep. The first candidate is taken by both picks, so they may end on the
            // same planet.
            if (spy_detail::draw(0, k) == 0) elso = p;
            if (spy_detail::draw(0, k) == 0) masodik = p;
            ++k;
        }
        // The second planet is dropped when it repeats the first, and otherwise in two of three
        // cases.
        if (masodik == elso || spy_detail::draw(0, 2) != 0) masodik = 0;
        for (int p : {elso, masodik})
            if (p > 0) Bolygok[p].pFelderites[e] = 1;
        // Nothing new to learn: report on the highest-numbered planet of the target already explored.
        if (elso == 0 && masodik == 0) {
            for (int p = 1; p <= spy_detail::bolygok(); ++p)
                if (Bolygok[p].pTulaj == t && Bolygok[p].pFelderites[e] > 0) r.cel1 = p;
            if (r.cel1 == 0) return false;
        }
    }
    r.p[1] = r.cel1 > 0 ? r.cel1 : elso;
    r.p[2] = masodik;
    return true;
}

// Reveals up to three finished inventions (state 5) of t to e by setting rKemkedeshezIsmeri, the
// flag that later fills the screen's target lists. Returns false when there is nothing left that e
// does not know.
bool talalmanyInfo(int e, int t, Eredmeny& r) {
    if (!spy_detail::jatekos(e) || !spy_detail::jatekos(t)) return false;
    int valasztas[4] = {};
    int szamlalo = 0;
    for (int a = 1; a <= 192; ++a) {
        if (Talalmanyok[a].rProjectAllapot[t] != 5) continue;
        for (int i = 1; i <= 3; ++i) {
            // An empty place accepts without a draw; a filled one draws for a replacement before
            // the known flag is looked at. Reordering this condition would change the number of
            // draws and with it the shared random stream.
            const bool felajanlva = valasztas[i] == 0 || spy_detail::draw(0, szamlalo) == 0;
            if (felajanlva && !Talalmanyok[a].rKemkedeshezIsmeri[e][t]) {
                valasztas[i] = a;
                break;
            }
        }
        // Every finished invention counts, known ones included, so later ones have a smaller
        // chance of replacing an earlier choice.
        ++szamlalo;
    }
    if (valasztas[3] == valasztas[2] || valasztas[3] == valasztas[1]) valasztas[3] = 0;
    if (valasztas[2] == valasztas[1]) valasztas[2] = 0;
    bool volt = false;
    for (int i = 1; i <= 3; ++i) {
        r.p[i] = valasztas[i];
        if (valasztas[i] > 0) {
            Talalmanyok[valasztas[i]].rKemkedeshezIsmeri[e][t] = 1;
            volt = true;
        }
    }
    return volt;
}

// Moves a random part of t's money to e. An empty-handed human target makes the theft fail, while
// a computer target still yields the extra sum below.
bool penzLopas(int e, int t) {
    const double van = MoneyMennyi(t, 0);
    // The balance is a double, so it is bounded before the cast: a debt becomes 0 and a huge sum
    // becomes INT_MAX.
    const int felso = van >= double(INT_MAX) ? INT_MAX : van <= 0.0 ? 0 : int(van);
    // Rounds down to whole hundreds: a draw of 1789 steals 1700, a draw of 99 steals nothing.
    int osszeg = spy_detail::draw(0, felso) / 100 * 100;
    if (osszeg <= 0 && spy_detail::ember(t)) return false;
    MoneyHozzaadLog(t, 0, -double(osszeg), __FILE__, __LINE__);
    // Added after the deduction, so this extra 2000 to 10000 goes to the thief without leaving the
    // computer empire's treasury.
    if (!spy_detail::ember(t)) osszeg += spy_detail::draw(2000, 10000);
    MoneyHozzaadLog(e, 0, double(osszeg), __FILE__, __LINE__);
    if (helyi_spy_pass(t)) ticker(135, "", true);
    return true;
}

bool epuletSzabotazs(int t, Eredmeny& r) {
    int bolygo = 0, slot = 0;
    bool talalt = false;
    // Searches from strict to loose and stops at the first hit: the named planet and second
    // target, the planet alone, the second target anywhere, then anything. A 0 leaves that
    // condition open.
    for (const auto& [p, a] : {std::pair{r.cel1, r.cel2}, {r.cel1, 0}, {0, r.cel2}, {0, 0}})
        if (st_eSearch2spy(4, t, p, a, &bolygo, &slot) > 0) {
            talalt = true;
            break;
        }
    // Both indices are checked before the building table is read; the slot must lie within the
    // reserved and the used part of the planet's row.
    if (!talalt || bolygo < 1 || bolygo > 200 || !Epuletek[bolygo] || slot < 1 ||
        slot > std::min(HanyEpuletLefoglalva[bolygo], HanyEpuletBlokk[bolygo]))
        return false;
    const int tipus = Epuletek[bolygo][slot].eTipus;
    r.p[1] = bolygo;
    r.p[2] = slot;
    r.p[3] = tipus;
    const int talalmany = tipus >= 0 && tipus <= 55 ? EpuletekLeiro[tipus].Talalmany : 0;
    // The names are taken before the building goes.
    const char* epuletNev = talalmany >= 1 && talalmany <= 192 ? Talalmanyok[talalmany].rNev : "";
    if (helyi_spy_pass(t)) ScrollUzenetG2(136, epuletNev, Bolygok[bolygo].pNev, true, false);
    EpuletDelete(bolygo, slot);
    return true;
}

// Picks a ship of t at random, limited to one base invention when alapTalalmany is above 0. Ships
// with a free design, without a valid fleet or with a story design are passed over; 0 means none
// fits.
int hajoValasztas(int t, int alapTalalmany) {
    RndClass valaszto(4);
    int valasztott = 0;
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == SZABAD_TERV || hajo.hFlotta < 1 || hajo.hFlotta > OsszHanyFlotta) continue;
        if (Flottak[hajo.hFlotta].fTulaj != t) continue;
        const TervTipus* terv = TervRekord(t, hajo.hTerv);
        if (!terv || terv->tStorySzin != 0) continue;
        if (alapTalalmany > 0 && terv->tAlapTalalmany != alapTalalmany) continue;
        if (valaszto.Next(1)) valasztott = h;
    }
    return valasztott;
}

bool hajoSzabotazs(int t, Eredmeny& r) {
    if (!spy_detail::birodalom(t)) return false;
    int h = hajoValasztas(t, r.cel1);
    // If no ship has the wanted base, any ship of the target will do.
    if (h == 0 && r.cel1 > 0) h = hajoValasztas(t, 0);
    if (h == 0) return false;
    const TervTipus* terv = TervRekord(t, Hajok[h].hTerv);
    r.p[1] = h;
    r.p[2] = terv ? terv->tAlapTalalmany : 0;
    const int a = r.p[2];
    if (helyi_spy_pass(t)) ticker(137, a >= 1 && a <= 192 ? Talalmanyok[a].rNev : "", true);
    // The ship goes last, because its base invention and name were read from its record for the
    // report and the ticker.
    HajoDelete(h);
    return true;
}

bool talalmanyLopas(int e, int t, int d, Eredmeny& r) {
    auto kifejlesztve = [](int a, int b) {
        return spy_detail::birodalom(b) && Talalmanyok[a].rProjectAllapot[b] == 5;
    };
    // With nothing named, picks among inventions that t has finished and e has not. The choice is
    // written to r.cel1, so the report names what was really stolen.
    if (r.cel1 == 0) {
        RndClass valaszto(4);
        for (int a = 1; a <= 192; ++a)
            if (spy_detail::birodalom(e) && Talalmanyok[a].rProjectAllapot[e] < 5 && kifejlesztve(a, t) &&
                valaszto.Next(1))
                r.cel1 = a;
    }
    if (r.cel1 < 1 || r.cel1 > 192 || !kifejlesztve(r.cel1, t)) return false;
    if (helyi_spy_pass(e)) {
        if (r.cel1 == 18) TutorialCheckEvent(9);
        if (r.cel1 == 6) TutorialCheckEvent(10);
    }
    TalalmanyKifejlesztve(e, r.cel1);
    // The empire this spy secretly serves receives the invention as well.
    if (d > 0) TalalmanyKifejlesztve(d, r.cel1);
    return true;
}

// The planets of t that a spy may stir up: those that may rebel and may be taken by computer players, every one of
// them in a multiplayer game.
bool lazithato(int p, int t) {
    BolygoTipus& b = Bolygok[p];
    return b.pTulaj == t && (MultiPlayerMode || (getFellazadhat(b) && getMiAltalElfoglalhato(b)));
}

bool lazitas(int e, int t, Eredmeny& r) {
    // A named planet narrows the search to itself and has no fallback: if it can no longer be
    // stirred up, the mission fails.
    RndClass valaszto(4);
    int valasztott = 0;
    for (int p = 1; p <= spy_detail::bolygok(); ++p) {
        if (r.cel1 > 0 && p != r.cel1) continue;
        if (lazithato(p, t) && valaszto.Next(1)) valasztott = p;
    }
    if (valasztott == 0 || !spy_detail::birodalom(t)) return false;
    r.p[1] = valasztott;
    r.p[2] = BolygoFellazad(valasztott, e, true);
    if (helyi_spy_pass(t)) ticker(139, Bolygok[valasztott].pNev, true);
    return true;
}

bool kemVadaszat(int e, int j, int t, Eredmeny& r) {
    // Victims are ready or wounded spies at home. Those on a mission, captured ones and applicants
    // still waiting for an answer are passed over.
    RndClass valaszto(4);
    int aldozat = 0;
    for (int a = 1; a <= spy_detail::helyek(t); ++a) {
        const KemTipus& k = Kemek[t][a];
        if ((k.sStatusz == 1 || k.sStatusz == 2) && k.sUjonnanJelentkezett == 0 && valaszto.Next(1)) aldozat = a;
    }
    if (aldozat == 0) return false;
    KemTipus& v = Kemek[t][aldozat];
    const int aldozatDobas = spy_detail::draw(0, v.sTudas[3] * 4);
    const int vadaszDobas = spy_detail::draw(0, Kemek[e][j].sTudas[3] * 4);
    // A tie saves the victim. VESZTES is set here so that hatas does not replace it with
    // NINCS_MIBOL.
    if (vadaszDobas <= aldozatDobas) {
        r.p[5] = VESZTES;
        return false;
    }
    v.sStatusz = 0;
    r.p[1] = v.sRang;
    if (helyi_spy_pass(t)) {
        Spy_Beszolas(6, aldozat, 0, false, 0, 0, e, j, 0, 0, 0, 0, 0, 0);
        ticker(140, "", true);
    }
    return true;
}

bool emberrablas(int e, int t, Eredmeny& r) {
    // Only one family member per empire can be held at a time, and in single player empire 5 is
    // exempt.
    if (!spy_detail::jatekos(t) || CsaladtagElrabolvaKi[t] != 0 || (spy_detail::egyjatekos() && t == 5))
        return false;
    const int tag = spy_detail::draw(1, 5);
    CsaladtagElrabolvaKi[t] = tag;
    CsaladtagElrabolvaKialtal[t] = e;
    r.p[1] = tag;
    if (helyi_spy_pass(t)) ticker(141, KemCsaladtag_Nev[tag], true);
    return true;
}

void merenylet(int e, int t) {
    for (int k = 1;; ++k) {
        // The limit is drawn anew each round. Rounds 1 and 2 run in any case, the third with
        // chance 2 in 3, the fourth after that with 1 in 3, and a fifth cannot start.
        if (k > spy_detail::draw(2, 4)) break;
        RndClass valaszto(4);
        int valasztott = 0;
        for (int p = 1; p <= spy_detail::bolygok(); ++p) {
            // Tested again in each round, since an earlier uprising may have changed a planet's
            // owner.
            if (!lazithato(p, t)) continue;
            // A mood of -100 or below (a damaged planet) weighs as much as -99.
            const int suly = 100000 / std::max(Bolygok[p].pHangulat + 100, 1);
            if (valaszto.Next(suly)) valasztott = p;
        }
        if (valasztott > 0 && spy_detail::birodalom(t)) BolygoFellazad(valasztott, e, true);
    }
    if (helyi_spy_pass(t)) ticker(142, "", true);
}

// Acts on the target; false when there was nothing to act on (the reason in p5).
bool hatas(int e, int j, int m, int t, int d, Eredmeny& r) {
    // Missions without a case of their own, such as training (1), succeed here without touching
    // the target.
    bool ok = true;
    switch (m) {
    case 2: {
        int64_t lakossag = 0;
        for (int p = 1; p <= spy_detail::bolygok(); ++p)
            if (spy_detail::birodalom(t) && Bolygok[p].pTulaj == t) {
                ++r.p[1];
                lakossag += Bolygok[p].pLakossag;
            }
        // The population is summed in 64 bits and limited before it goes into the report's int.
        r.p[2] = int(std::clamp<int64_t>(lakossag, INT32_MIN, INT32_MAX));
        for (int h = 1; h <= OsszHanyHajo; ++h) {
            const HajoTipus& hajo = Hajok[h];
            if (spy_detail::birodalom(t) && hajo.hTerv != SZABAD_TERV && hajo.hFlotta >= 1 &&
                hajo.hFlotta <= OsszHanyFlotta && Flottak[hajo.hFlotta].fTulaj == t)
                ++r.p[3];
        }
        for (int a = 1; a <= 192; ++a)
            r.p[4] += spy_detail::birodalom(t) && Talalmanyok[a].rProjectAllapot[t] == 5 ? 1 : 0;
        break;
    }
    case 3:
        ok = spy_detail::birodalom(e) && bolygoInfo(e, t, r);
        break;
    case 4: ok = talalmanyInfo(e, t, r); break;
    case 5: ok = penzLopas(e, t); break;
    case 6: ok = epuletSzabotazs(t, r); break;
    case 7: ok = hajoSzabotazs(t, r); break;
    case 8: ok = talalmanyLopas(e, t, d, r); break;
    case 9: ok = lazitas(e, t, r); break;
    case 10: ok = kemVadaszat(e, j, t, r); break;
    case 11: ok = emberrablas(e, t, r); break;
    case 12: merenylet(e, t); break;
    default: break;
    }
    if (!ok && r.p[5] == 0) r.p[5] = NINCS_MIBOL;
    return ok;
}

void tapasztalat(KemTipus& s, int m, int cel1, bool siker) {
    // Success earns between half and all of the mission's value, so 1000 gives 500 to 1000;
    // failure earns 200 to 400 whatever the mission. Training takes its value from the level in
    // cel1, and a level outside 1 to 5 is worth 0.
    int v = spy_detail::kuldetes(m).KuldetesXP;
    if (m == 1) v = cel1 >= 1 && cel1 <= 5 ? TrainingKuldetesXP[cel1] : 0;
    const int plusz = siker ? spy_detail::draw(v / 2, v) : spy_detail::draw(200, 400);
    s.sXP = int32_t(std::min<int64_t>(int64_t(s.sXP) + plusz, INT32_MAX));
}

void befejezes(int e, int j) {
    KemTipus& s = Kemek[e][j];
    const int m = s.sKuldetes, t = s.sCelFaj;
    const KemKuldetesTipus& k = spy_detail::kuldetes(m);
    // A working copy of the targets: the effects may fill in cel1 while the spy's own record keeps
    // his original order.
    Eredmeny r{s.sCel, s.sCel2, {}};

    if (k.StoryDonti) {
        const bool siker = StoryEredmenyKemSikeres(e, j, m, t, r.cel1, r.cel2);
        tapasztalat(s, m, r.cel1, siker);
        s.sStatusz = 1;
        if (helyi_spy_pass(e)) Spy_Beszolas(1, j, 4, siker, 1, m, t, r.cel1, r.cel2, 0, 0, 0, 0, 0);
        // A ready spy carries no mission, whoever decided its end.
        s.sKuldetes = 0;
        lebukott(t, e, 500);
        return;
    }

    const int d = s.sKinekKettosKem;
    // The chance is drawn first and the lines below only override it, so the later ones win: the
    // tutorial forces success, yet a dead target, a planet that changed hands or a target of race
    // 5 still ends in failure.
    bool siker = spy_detail::draw(1, 100) <= KemAlapEsely(e, j, m);
    if (spy_detail::egyjatekos() && DEBUGX && helyi_spy_pass(e)) siker = true;
    if (TutorialActive || TutorialPaused) siker = true;
    if (k.ElkapasEllenorzes && !spy_detail::el(t)) siker = false;
    if (k.CelTipus == 1 && r.cel1 > 0 && spy_detail::tulaj(r.cel1) != t) siker = false;
    if (kemEredmeny() == 1) siker = true;
    if (spy_detail::faj(t) == 5) siker = false;
    if (k.ElkapasEllenorzes && !spy_detail::el(t)) {
        siker = false;
        r.p[5] = HALOTT_CEL;
    }
    // Only a success acts on the target, and hatas can still turn it into a failure when there is
    // nothing to act on.
    if (siker) siker = hatas(e, j, m, t, d, r);
    tapasztalat(s, m, r.cel1, siker);
    s.sStatusz = 1;
    if (helyi_spy_pass(e)) kuldetesJelentes(1, j, siker, m, t, r);
    // The empire the spy secretly serves gets the same result as report 7, with slot 0 in place of
    // his own.
    if (d > 0 && helyi_spy_pass(d)) kuldetesJelentes(7, 0, siker, m, t, r);
    s.sKuldetes = 0;
    lebukott(t, e, 500);
}

// --- Applicants ----------------------------------------------------------------------------------------------------

void jelentkezo() {
    // A damaged state without players draws as if there were one.
    const int jatekosok = std::max(ProgramPlayers, 1);
    // The chance per pass grows with the number of players: one player gives 50 in 12501, four
    // give 50 in 3126. One player is then drawn, so each one's own rate stays about the same. The
    // draw comes before the debug test and happens either way.
    const bool jon = spy_detail::draw(0, 12500 / jatekosok) < 50 || kemEredmeny() == 3;
    if (!jon || TutorialUjKemekLetiltva) return;
    const int b = spy_detail::draw(1, jatekosok);
    if (!spy_detail::jatekos(b) || !spy_detail::el(b) || spy_detail::faj(b) == 5) return;
    // An applicant still waiting for an answer blocks the next one.
    for (int a = 1; a <= spy_detail::helyek(b); ++a)
        if (Kemek[b][a].sStatusz > 0 && Kemek[b][a].sUjonnanJelentkezett != 0) return;
    // A filled reserve record 0 is used up first; otherwise a new spy is made.
    const int j = Kemek[b][0].sStatusz != 0 ? Spy_Copy(b, b, 0) : Spy_New(b);
    // A computer empire keeps the spy at once. Only a human gets the applicant flag and a report
    // to answer.
    if (j <= 0 || !spy_detail::ember(b)) return;
    Kemek[b][j].sUjonnanJelentkezett = 1;
    if (helyi_spy_pass(b)) Spy_Beszolas(2, j, 0, false, 0, 0, b, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

// Applies the captor's decision: 1 sends the spy back, 2 copies him to the captor, 3 sends him
// back as the captor's double agent, 4 and 6 kill him, 5 brings him home. Any other value changes
// nothing.
void DontottAKemSorsarol(int captor, int fate, int owner, int slot) {
    if (!spy_detail::jatekos(owner) || slot < 1 || slot > KEM_MAX) return;
    KemTipus& s = Kemek[owner][slot];
    int jelentes = 0, sablon = 0;
    // When the copy to the captor's row fails, the spy dies instead, as with fate 6.
    if (fate == 2 && Spy_Copy(captor, owner, slot) < 0) fate = 6;
    switch (fate) {
    case 1: s.sStatusz = 1, jelentes = 15, sablon = 101; break;
    case 2: jelentes = 16, sablon = 113; break;
    case 3:
        s.sStatusz = 1;
        s.sKinekKettosKem = uint8_t(captor);
        // The same report and ticker text as fate 5, so the owner cannot tell a turned spy from
        // one who got away.
        jelentes = 18, sablon = 101;
        break;
    case 4:
    case 6: s.sStatusz = 0, jelentes = 17, sablon = 106; break;
    case 5: s.sStatusz = 1, jelentes = 18, sablon = 101; break;
    default: return;
    }
    if (helyi_spy_pass(owner)) {
        Spy_Beszolas(jelentes, slot, 0, false, 0, 0, captor, 0, 0, 0, 0, 0, 0, 0);
        ticker(sablon);
    }
}

// One pass over the spies of each living empire, then applicants, then the report check and the
// recount. Inside a spy's turn the order matters: promotion, unmasking, capture check, countdown,
// completion, with sStatusz read afresh between the steps.
void FRISSIT_Spy() {
    // Clears bit 0 among others on each pass; the screen lists and repeats a mission only while
    // that bit is set, so mission 11 stays out of reach there.
    KemKuldetesek[11].Engedelyezve &= ~int32_t(0xff);
    for (int e = 1; e <= 8; ++e) {
        if (!spy_detail::el(e) || spy_detail::faj(e) == 5) continue;
        for (int j = 1; j <= spy_detail::helyek(e); ++j) {
            KemTipus& s = Kemek[e][j];
            if (s.sStatusz <= 0) continue;

            // A loop, because one mission can bring enough experience for several ranks. The test
            // for 20 comes first and keeps the threshold index at 20 or below.
            while (s.sRang < 20 && s.sXP >= KemRangXPHatar[s.sRang + 1]) {
                ++s.sRang;
                s.sSzetoszthato += KemSzintLepesSzetoszthato[s.sFaj >= 1 && s.sFaj <= 14 ? s.sFaj : 0];
                if (helyi_spy_pass(e)) Spy_Beszolas(12, j, 0, false, 0, 0, 0, s.sRang, 0, 0, 0, 0, 0, 0);
            }

            if (Nap == 1 && s.sStatusz == 3 && s.sKuldetes == 13) {
                // Counter-intelligence agents learn when Nap is 1: 3 percent of their experience
                // plus 1, limited by a draw. With 1000 the gain is 31; with 5000 the 151 exceeds
                // the draw and a second draw of 50 to 100 is used.
                const double g = s.sXP * 0.03 + 1.0;
                const int r = spy_detail::draw(50, 100);
                const double plusz = g < r ? g : double(spy_detail::draw(50, 100));
                s.sXP = int32_t(std::min(double(s.sXP) + plusz, double(INT32_MAX)));
            }

            // A double agent at home, ready or on counter-intelligence duty, can be unmasked by
            // his own empire's other counter-intelligence agents.
            if ((s.sStatusz == 1 || (s.sStatusz == 3 && s.sKuldetes == 13)) && s.sKinekKettosKem != 0) {
                const int gazda = s.sKinekKettosKem;
                for (int k = 1; k <= spy_detail::helyek(e); ++k) {
                    const KemTipus& ugynok = Kemek[e][k];
                    if (k == j || ugynok.sStatusz != 3 || ugynok.sKuldetes != 13) continue;
                    // A better agent lowers v and raises the risk. At equal skills v is 10 and the
                    // chance 50 in 50001; an agent 10 or more points ahead gives v = 0, where the
                    // draw is 0 and the spy is caught at once.
                    const int v = std::clamp(s.sTudas[1] + 10 - ugynok.sTudas[2], 0, 20);
                    if (spy_detail::draw(0, v * 100 * 50) >= 50) continue;
                    s.sStatusz = 0;
                    if (helyi_spy_pass(e)) Spy_Beszolas(19, j, 1, false, 0, 0, gazda, 0, 0, 0, 0, 0, 0, 0);
                }
            }

            if (s.sStatusz != 2 && s.sStatusz != 3) continue;
            // True in the pass whose step of 50 crosses the check time: with 150 left and a check
            // time of 120, 100 < 120 < 150 holds. It must run before the countdown, which would
            // move the window.
            if (s.sStatusz == 3 && int64_t(s.sIdoHatra) - 50 < s.sIdoElkapasEllenorzes &&
                s.sIdoElkapasEllenorzes < s.sIdoHatra)
                elkapasEllenorzes(e, j);
            if (!spy_detail::kuldetes(s.sKuldetes).NyitottVegu)
                s.sIdoHatra = int32_t(std::max<int64_t>(int64_t(s.sIdoHatra) - 50, INT32_MIN));
            if (s.sIdoHatra < 1 && s.sStatusz == 2) {
                s.sStatusz = 1;
                if (helyi_spy_pass(e)) ticker(130);
            }
            // The status is read again because the capture check may have ended the mission; a
            // captured or dead spy must not complete it.
            if (s.sIdoHatra < 1 && s.sStatusz == 3) befejezes(e, j);
        }
    }
    jelentkezo();
    // Runs after all spies and the applicant, so reports queued in this pass can open at once; the
    // recount comes last because deaths, copies and recruits have changed the rows.
    SpyEsemenyEllenoriz();
    KemekMegszamol();
}
