// Spies and their reports, mission prices and success chances; see the header.
#include "sources_base/espionage/spy.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/espionage/spy_internal.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_planets.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"

#include <algorithm>
#include <cstring>

// Keeps the spies' tables and the rules that read them. A recruit starts as a copy of his race's
// template and is then given a name, rank, experience and skills; a copied spy goes through the
// same search for a free place. Chances are worked out in two parts, success from the skill window
// of the mission row and escape from simulated duels with the target's guards. Reports go to the
// story engine first and then into a list of fixed length. Draws move shared streams on, so their
// number and order are part of the rules.
int32_t HanyKemVan[9];
KemBeszolasTipus KemBeszolasok[KEM_BESZOLAS_MAX + 1];
int32_t KemHanyBeszolas;
int32_t CsaladtagElrabolvaKi[9];
int32_t CsaladtagElrabolvaKialtal[9];

// Filled in place, so that the records' padding stays zero (the spy table is hashed and saved whole).
KemTipus KemTartalekok[15];

namespace {

// Entry 0 stays all zero. Each race starts at rank 1 with 1 in all four skills, except race 14,
// whose first skill starts at 3.
void tartalekokFeltolt() {
    std::memset(static_cast<void*>(KemTartalekok), 0, sizeof KemTartalekok);
    for (int r = 1; r <= 14; ++r) {
        KemTipus& k = KemTartalekok[r];
        k.sStatusz = 1;
        k.sKep = 1;
        for (int t = 1; t <= 4; ++t) k.sTudas[t] = 1;
        if (r == 14) k.sTudas[1] = 3;
        k.sRang = 1;
    }
}

} // namespace

// Rank r spans the thresholds r to r + 1, so rank 3 runs from 2000 to 3500. The last index is 20,
// so rank 20 has no upper bound to read.
const int32_t KemRangXPHatar[21] = {0,     500,   1000,  2000,  3500,  5000,  7000,  10000, 13500, 17000, 21000,
                                    25500, 30500, 36000, 42000, 48500, 55500, 63000, 71000, 80000, 90000};
const int32_t KemSzintLepesSzetoszthato[15] = {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
const float KemFelvetelPenzSzorzoFajonkent[15] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const float KemKuldetesPenzSzorzoFajonkent[15] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const int32_t TrainingKuldetesAr[6] = {0, 1000, 2000, 5000, 10000, 20000};
const int32_t TrainingKuldetesIdo[6] = {0, 50, 75, 100, 150, 200};
const int32_t TrainingKuldetesXP[6] = {0, 500, 900, 2000, 3600, 6400};

const char* const KemNevek[37] = {
    "Falcon", "Shadow", "Viper",  "Ghost",  "Raven",   "Cobra",   "Jackal",  "Lynx",   "Mantis", "Nomad",
    "Onyx",   "Panther", "Quill", "Rook",   "Sable",   "Tiger",   "Umbra",   "Vector", "Wraith", "Zephyr",
    "Badger", "Cipher", "Dagger", "Echo",   "Ferret",  "Gecko",   "Hornet",  "Iris",   "Jester", "Kestrel",
    "Lotus",  "Magpie", "Needle", "Osprey", "Pilgrim", "Quartz",  "Scarab",
};

namespace {

// The templates are filled at start and again on every reset, together with clearing the counts,
// reports and kidnappings, so nothing carries over from one game to the next.
QTV_AT_START(tartalekokFeltolt(), Legacy_RegisterReset([] {
                 tartalekokFeltolt();
                 std::memset(HanyKemVan, 0, sizeof HanyKemVan);
                 std::memset(static_cast<void*>(KemBeszolasok), 0, sizeof KemBeszolasok);
                 KemHanyBeszolas = 0;
                 std::memset(CsaladtagElrabolvaKi, 0, sizeof CsaladtagElrabolvaKi);
                 std::memset(CsaladtagElrabolvaKialtal, 0, sizeof CsaladtagElrabolvaKialtal);
             }));

// Race factors of a table by the paying empire's race; a race outside 1 to 14 reads index 0.
float szorzo(const float (&tabla)[15], int e) {
    const int r = spy_detail::faj(e);
    return tabla[r >= 1 && r <= 14 ? r : 0];
}

// A float price truncated into the 32-bit range.
int32_t csonkit_spy(float x) {
    // The negated comparison also catches NaN, which then fails x < 0 and gives 0; converting such
    // a value, or one out of range, to an integer would be undefined.
    if (!(x > -2147483648.0f)) return x < 0 ? INT32_MIN : 0;
    return x < 2147483647.0f ? int32_t(x) : INT32_MAX;
}

// The first free place of empire e (a dead place is reused), growing the count while below 12; -1 when full.
int szabadHely(int e) {
    if (!spy_detail::jatekos(e)) return -1;
    for (int j = 1; j <= spy_detail::helyek(e); ++j)
        if (Kemek[e][j].sStatusz <= 0) return j;
    if (OsszHanyKem[e] >= KEM_MAX) return -1;
    // Counts on from the clamped value, so a negative count becomes 1 and not another negative
    // number.
    OsszHanyKem[e] = spy_detail::helyek(e) + 1;
    return OsszHanyKem[e];
}

// Only living spies hold their names; the name of a dead one can be given again.
bool nevFoglalt(int e, const char* nev) {
    for (int j = 1; j <= spy_detail::helyek(e); ++j)
        if (Kemek[e][j].sStatusz > 0 && std::strcmp(Kemek[e][j].sNev, nev) == 0) return true;
    return false;
}

int szamlal(int e, bool (*feltetel)(const KemTipus&)) {
    int n = 0;
    for (int j = 1; j <= spy_detail::helyek(e); ++j)
        n += feltetel(Kemek[e][j]) ? 1 : 0;
    return n;
}

} // namespace

int Spy_New(int e) {
    const int j = szabadHely(e);
    if (j < 0) return -1;
    // Races 5 and 9 to 12 are drawn again, which leaves 1 to 4, 6 to 8, 13 and 14. Each rejected
    // draw still moves stream 4 on.
    int r;
    do
        r = spy_detail::draw(1, 14);
    while (r == 5 || (r >= 9 && r <= 12));
    KemTipus& s = Kemek[e][j];
    std::memcpy(static_cast<void*>(&s), &KemTartalekok[r], sizeof s);
    int n;
    // The loop ends because at most 12 places can hold one of the 37 names. The recruit's own
    // place is searched too, but the template just copied into it has an empty name.
    do
        n = spy_detail::draw(0, 36);
    while (nevFoglalt(e, KemNevek[n]));
    std::memset(s.sNev, 0, sizeof s.sNev);
    std::strncpy(s.sNev, KemNevek[n], sizeof s.sNev - 1);
    s.sStatusz = 1;
    s.sFaj = uint8_t(r);

    // The best rank among hired spies, at least 2, sets the range. With a best of 5 the draw is 1
    // to 6. The recruit himself is in the loop but counts only with the template's rank 1, which
    // changes nothing.
    int m = 2;
    for (int k = 1; k <= spy_detail::helyek(e); ++k) {
        const KemTipus& o = Kemek[e][k];
        if (o.sStatusz > 0 && o.sUjonnanJelentkezett == 0) m = std::max<int>(m, o.sRang);
    }
    int rang = spy_detail::draw(1, m + 1);
    // One recruit in twenty gets two ranks more, and so does the first spy of an eased game. Both
    // can apply together, hence the cap at 20, the last index of the threshold table.
    if (spy_detail::draw(1, 20) == 1) rang += 2;
    if (OsszHanyKem[e] <= 1 && spy_detail::konnyitett(e)) rang += 2;
    rang = std::min(rang, 20);
    s.sRang = uint8_t(rang);
    // Experience is drawn inside the rank's own span so that the two agree; rank 20 takes exactly
    // 90000, since index 21 does not exist.
    s.sXP =
        rang >= 20 ? KemRangXPHatar[20] : spy_detail::draw(KemRangXPHatar[rang], KemRangXPHatar[rang + 1]);
    // A recruit of the empire's own race gets two points more in skill 4.
    if (spy_detail::faj(e) == r) s.sTudas[4] = uint8_t(s.sTudas[4] + 2);
    // Each rank above the first gives its points one by one to random skills: rank 4 makes (4 - 1)
    // * 3 = 9 draws. At rank 20 it is 57 points, so the skill bytes cannot overflow.
    for (int i = 0; i < (rang - 1) * KemSzintLepesSzetoszthato[r]; ++i) {
        const int t = spy_detail::draw(1, 4);
        s.sTudas[t] = uint8_t(s.sTudas[t] + 1);
    }
    return j;
}

int Spy_Copy(int to, int from, int fromSlot) {
    if (!spy_detail::jatekos(from) || fromSlot < 0 || fromSlot > KEM_MAX) return -1;
    // The place is found before anything is written, so a full table leaves the source spy as he
    // was.
    const int j = szabadHely(to);
    if (j < 0) return -1;
    std::memmove(static_cast<void*>(&Kemek[to][j]), &Kemek[from][fromSlot], sizeof Kemek[to][j]);
    // The source is cleared before the copy is made ready. If both are the same record, a dead
    // place reused within one empire, the spy must end up living, so this order matters.
    Kemek[from][fromSlot].sStatusz = 0;
    Kemek[to][j].sStatusz = 1;
    return j;
}

int32_t Spy_MennyiPenzbeKerul(int e, int j) {
    if (!spy_detail::jatekos(e) || j < 0 || j > KEM_MAX) return 0;
    const KemTipus& s = Kemek[e][j];
    // A spy of race 14 is free. Any other costs by rank: rank 4 with a factor of 1 gives 12000.
    if (s.sFaj == 14) return 0;
    return csonkit_spy(3000.0f * szorzo(KemFelvetelPenzSzorzoFajonkent, e) * float(s.sRang));
}

void Spy_Beszolas(int MiTortent, int Kem, int MitSzolBe, bool Sikeres, int Statusz, int Kuldetes, int CelBirodalom,
                  int Cel, int Cel2, int BeszolasParam1, int BeszolasParam2, int BeszolasParam3, int BeszolasParam4,
                  int BeszolasParam5) {
    const int32_t ertekek[14] = {MiTortent,      Kem,           MitSzolBe,      Sikeres ? 1 : 0, Statusz,
                                 Kuldetes,       CelBirodalom,  Cel,            Cel2,            BeszolasParam1,
                                 BeszolasParam2, BeszolasParam3, BeszolasParam4, BeszolasParam5};
    // The story engine gets the values at full width and before the list changes; the record below
    // narrows some of them to bytes.
    std::memcpy(StoryKemParameterek, ertekek, sizeof StoryKemParameterek);
    Story_KemEsemeny();

    // The count is clamped first because it indexes the list.
    KemHanyBeszolas = std::clamp<int32_t>(KemHanyBeszolas, 0, KEM_BESZOLAS_MAX);
    if (KemHanyBeszolas >= KEM_BESZOLAS_MAX) {
        // Entries 2 to 50 move down to 1 to 49, which drops the oldest. The count becomes 49, so
        // the increment below files the new report at 50.
        std::memmove(static_cast<void*>(&KemBeszolasok[1]), &KemBeszolasok[2],
                     sizeof KemBeszolasok[0] * (KEM_BESZOLAS_MAX - 1));
        KemHanyBeszolas = KEM_BESZOLAS_MAX - 1;
    }
    KemBeszolasTipus& b = KemBeszolasok[++KemHanyBeszolas];
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.MiTortent = uint8_t(MiTortent);
    b.Kem = Kem;
    b.MitSzolBe = uint8_t(MitSzolBe);
    b.Sikeres = Sikeres ? 1 : 0;
    b.Statusz = uint8_t(Statusz);
    b.Kuldetes = Kuldetes;
    b.CelBirodalom = CelBirodalom;
    b.Cel = Cel;
    b.Cel2 = Cel2;
    b.BeszolasParam1 = BeszolasParam1;
    b.BeszolasParam2 = BeszolasParam2;
    b.BeszolasParam3 = BeszolasParam3;
    b.BeszolasParam4 = BeszolasParam4;
    b.BeszolasParam5 = BeszolasParam5;

    if (MiTortent >= 1 && MiTortent <= 6 && MitSzolBe != 2) {
        // A failed report of kind 1 with MitSzolBe 4 uses template 100; otherwise kind 3, for
        // example, uses 103.
        const int sablonSzam = MiTortent == 1 && MitSzolBe == 4 && !Sikeres ? 100 : 100 + MiTortent;
        ScrollUzenetG1(sablonSzam, "", false, false);
    }
}

// --- Mission prices and chances -----------------------------------------------------------------------------------

int32_t SpyMissionPrice(int e, int mission, int level) {
    int32_t ar = spy_detail::kuldetes(mission).KuldetesAr;
    // Training is priced by its level and not by the mission row; a level outside 1 to 5 costs
    // nothing.
    if (mission == 1) ar = level >= 1 && level <= 5 ? TrainingKuldetesAr[level] : 0;
    return csonkit_spy(float(ar) * szorzo(KemKuldetesPenzSzorzoFajonkent, e));
}

int32_t SpyMissionDays(int mission, int level) {
    if (mission == 1) return level >= 1 && level <= 5 ? TrainingKuldetesIdo[level] : 0;
    return spy_detail::kuldetes(mission).KuldetesIdo;
}

// The formula shared by the screen's chance and the pass's draw: the skill window, the race and difficulty factor,
// and the caps.
int KemAlapEsely(int e, int j, int mission) {
    if (!spy_detail::jatekos(e) || j < 0 || j > KEM_MAX) return 0;
    const KemKuldetesTipus& k = spy_detail::kuldetes(mission);
    // Race 3 and an eased game each double the chance, so both together make it fourfold before
    // the caps.
    float f = spy_detail::faj(e) == 3 ? 2.0f : 1.0f;
    if (spy_detail::konnyitett(e)) f *= 2.0f;
    const int s = Kemek[e][j].sTudas[1];
    int esely;
    if (s < k.TudasMin) {
        esely = 0;
    } else if (s < k.TudasMax) {
        // Inside the window the chance climbs in equal steps. With TudasMin 3, TudasMax 7 and a
        // base of 50, skill 3 gives 1/5 of it, 10, and skill 6 gives 4/5, 40.
        const float q = std::min(1.0f, float(s - k.TudasMin + 1) / float(k.TudasMax - k.TudasMin + 1));
        esely = int(float(k.AlapEsely) * q * f);
    } else {
        esely = int(float(k.AlapEsely) * f);
    }
    // The factors can lift the chance at most 10 points above the base: 50 doubled to 100 comes
    // back to 60. Missions above 1 also stop at 90, so only training can reach 100.
    esely = std::min(esely, k.AlapEsely + 10);
    if (mission > 1) esely = std::min(esely, 90);
    return std::min(esely, 100);
}

int KemEselySzamolas2(int e, int j, int mission, int target) {
    int esely = KemAlapEsely(e, j, mission);
    // An open-ended mission has no single moment of success, so it shows 0.
    if (spy_detail::kuldetes(mission).NyitottVegu) return 0;
    // Mission 11 shows 0 without a target empire, when the target's family member is already held,
    // and against empire 5 in a single-player game.
    if (mission == 11 && (target == 0 || (spy_detail::jatekos(target) && CsaladtagElrabolvaKi[target] != 0) ||
                          (spy_detail::egyjatekos() && target == 5)))
        return 0;
    // The halving comes after the caps, so against race 5 in a single-player game the 90 becomes
    // 45.
    if (spy_detail::egyjatekos() && spy_detail::faj(target) == 5) esely /= 2;
    return esely;
}

int KemEselySzamolas1(int e, int j, int mission, int target, int trials, int stream) {
    const KemKuldetesTipus& k = spy_detail::kuldetes(mission);
    // A mission without a capture check, or a spy outside the tables, counts as certain to
    // survive.
    if (!k.ElkapasEllenorzes) return 100;
    if (!spy_detail::jatekos(e) || j < 0 || j > KEM_MAX) return 100;
    const KemTipus& s = Kemek[e][j];
    trials = std::max(trials, 1);
    int megmenekult = 0;
    for (int proba = 0; proba < trials; ++proba) {
        // The guards are the target's spies out on mission 13. They are marked afresh for each
        // trial, since the rounds below unmark those already used.
        bool jelolt[KEM_MAX + 1] = {};
        int n = 0;
        for (int a = 1; a <= spy_detail::helyek(target); ++a)
            if (Kemek[target][a].sStatusz == 3 && Kemek[target][a].sKuldetes == 13) jelolt[a] = true, ++n;
        bool elkapo = false;
        int osszeg = 0;
        // Each successful pick lowers n while the round number rises, so about half the guards
        // take part: with 4 guards and a pick in every round, n falls to 3 and then 2, and the
        // loop stops after round 2.
        for (int kor = 1; kor <= n; ++kor) {
            RndClass valaszto(stream);
            int valasztott = 0;
            // The last marked guard that the draw accepts is the one chosen. A round that accepts
            // nobody adds nothing, but it still raises the divisor of later rounds.
            for (int a = 1; a <= spy_detail::helyek(target); ++a)
                if (jelolt[a] && valaszto.Next(1)) valasztott = a;
            if (!valasztott) continue;
            --n;
            elkapo = true;
            jelolt[valasztott] = false;
            // Later guards count for less: a skill of 6 adds 60 in round 1, 30 in round 2 and 20
            // in round 3.
            osszeg += Kemek[target][valasztott].sTudas[2] * 10 / kor;
        }
        // Both rolls are made even when there are no guards, so the stream moves on by them in
        // every trial. A spy of skill 5 rolls up to 700; a single guard of skill 5 in round 1
        // gives a sum of 50 and rolls up to 500.
        int kemDobas = rndlog(stream, 0, s.sTudas[1] * 140, __FILE__, __LINE__);
        const int ugynokDobas = rndlog(stream, 0, osszeg * 10, __FILE__, __LINE__);
        // A spy the target already knows keeps a third of his roll. Race 3 and an eased game each
        // add half, together a factor of 2.25 apart from truncation.
        if (spy_detail::jatekos(target) && s.sIsmerik[target]) kemDobas /= 3;
        if (spy_detail::faj(e) == 3) kemDobas = int(kemDobas * 1.5);
        if (spy_detail::konnyitett(e)) kemDobas = int(kemDobas * 1.5);
        // A tie goes to the spy, and so does a trial in which no guard was picked.
        if (ugynokDobas <= kemDobas) elkapo = false;
        if (!elkapo) ++megmenekult;
    }
    // The answer for open-ended missions is given only after the trials, so their draws have been
    // made all the same.
    if (mission > 0 && k.NyitottVegu) return 0;
    return megmenekult * 100 / trials;
}

namespace {

bool kifejlesztve(int a, int e) {
    // Only project state 5 counts as developed. The range checks come first because both numbers
    // index the table.
    return a >= 1 && a <= 192 && spy_detail::birodalom(e) && Talalmanyok[a].rProjectAllapot[e] == 5;
}

// The ship's owner: the owner of its fleet (0 for a free entry or a fleet outside the table).
int hajoTulaj(int h) {
    const HajoTipus& hajo = Hajok[h];
    if (hajo.hTerv == SZABAD_TERV || hajo.hFlotta < 1 || hajo.hFlotta > OsszHanyFlotta) return 0;
    return Flottak[hajo.hFlotta].fTulaj;
}

bool vanHajoja(int t) {
    // The empire check keeps target 0 from matching, since hajoTulaj answers 0 for free entries.
    for (int h = 1; h <= OsszHanyHajo; ++h)
        if (spy_detail::birodalom(t) && hajoTulaj(h) == t) return true;
    return false;
}

bool epuletetTalal(int t, int cel, int cel2) {
    int p = 0, s = 0;
    // The search widens step by step: the named planet and building, then either one alone, then
    // neither. A hit at any step is enough, and the place found is not used.
    for (const auto& [bolygo, epulet] : {std::pair{cel, cel2}, {cel, 0}, {0, cel2}, {0, 0}})
        if (st_eSearch2spy(4, t, bolygo, epulet, &p, &s) > 0) return true;
    return false;
}

} // namespace

bool KemEselyLehetseges(int e, int, int mission, int target, int cel, int cel2) {
    const KemKuldetesTipus& k = spy_detail::kuldetes(mission);
    // A mission with a capture check needs a living target empire, and a named planet must still
    // belong to the target.
    if (k.ElkapasEllenorzes && !spy_detail::el(target)) return false;
    if (k.CelTipus == 1 && cel > 0 && spy_detail::tulaj(cel) != target) return false;
    switch (mission) {
    case 3:
        // A named planet is enough here; without one, the target must own a planet that e has not
        // explored yet.
        if (cel != 0) return true;
        for (int p = 1; p <= spy_detail::bolygok(); ++p)
            if (Bolygok[p].pTulaj == target && spy_detail::birodalom(e) && Bolygok[p].pFelderites[e] == 0)
                return true;
        return false;
    case 4:
        // Both empires must be players, as the knowledge table is read with both numbers.
        if (!spy_detail::jatekos(e) || !spy_detail::jatekos(target)) return false;
        for (int a = 1; a <= 192; ++a)
            if (kifejlesztve(a, target) && !Talalmanyok[a].rKemkedeshezIsmeri[e][target]) return true;
        return false;
    case 5: return MoneyMennyi(target, 0) >= 100;
    case 6: return epuletetTalal(target, cel, cel2);
    case 7: return vanHajoja(target);
    case 8:
        // The target must have the invention and e must still lack it, whether it is named or
        // searched for.
        if (cel != 0) return kifejlesztve(cel, target) && !kifejlesztve(cel, e);
        for (int a = 1; a <= 192; ++a)
            if (kifejlesztve(a, target) && !kifejlesztve(a, e)) return true;
        return false;
    case 9:
        if (cel != 0) return spy_detail::tulaj(cel) == target;
        for (int p = 1; p <= spy_detail::bolygok(); ++p)
            if (Bolygok[p].pTulaj == target) return true;
        return false;
    case 10:
        for (int a = 1; a <= spy_detail::helyek(target); ++a)
            if (Kemek[target][a].sStatusz == 1 || Kemek[target][a].sStatusz == 2) return true;
        return false;
    case 11:
        // The same bars as in KemEselySzamolas2, except for target 0; a change in one needs the
        // other.
        return !(spy_detail::jatekos(target) && CsaladtagElrabolvaKi[target] != 0) &&
               !(spy_detail::egyjatekos() && target == 5);
    default: return true;
    }
}

int KemEselyGetBest(int e, int, int mission, int target) {
    switch (mission) {
    case 1: {
        // The prices rise with the level, so the last one that fits wins: a FullGDP of 6000 gives
        // level 3, priced 5000. Level 1 is the answer even when it does not fit.
        int szint = 1;
        for (int l = 1; l <= 5; ++l)
            if (spy_detail::birodalom(e) && TrainingKuldetesAr[l] <= FullGDP[e]) szint = l;
        return szint;
    }
    case 6: {
        static const int epuletek[5] = {97, 98, 99, 102, 104};
        // This choice draws from stream 4, so asking for it changes later draws; it must be asked
        // alike on every peer.
        return epuletek[spy_detail::draw(0, 4)];
    }
    case 7: {
        int legjobb = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) {
            if (!spy_detail::birodalom(target) || hajoTulaj(h) != target) continue;
            if (const TervTipus* terv = TervRekord(target, Hajok[h].hTerv))
                legjobb = std::max<int>(legjobb, terv->tAlapTalalmany);
        }
        return legjobb;
    }
    case 8: {
        // Only races 1 to 8 use their own priority column; others read that of race 1.
        const int r = spy_detail::faj(e) >= 1 && spy_detail::faj(e) <= 8 ? spy_detail::faj(e) : 1;
        int legjobb = 0, prioritas = 0;
        for (int a = 1; a <= 192; ++a) {
            if (!kifejlesztve(a, target) || kifejlesztve(a, e)) continue;
            const int p = Talalmanyok[a].rMiPrioritas[r];
            // A lower priority number wins and 0 beats all others: with 4, 2 and 0 the last is
            // taken. Once a 0 is held nothing replaces it, and ties keep the lower invention
            // number.
            if (legjobb == 0 || (prioritas != 0 && (p == 0 || p < prioritas))) {
                legjobb = a;
                prioritas = p;
            }
        }
        return legjobb;
    }
    case 9: {
        // The most populous planet of the target; empty planets are passed over and a tie keeps
        // the lower number.
        int legjobb = 0;
        for (int p = 1; p <= spy_detail::bolygok(); ++p)
            if (Bolygok[p].pTulaj == target && spy_detail::birodalom(target) && Bolygok[p].pLakossag > 0 &&
                (legjobb == 0 || Bolygok[p].pLakossag > Bolygok[legjobb].pLakossag))
                legjobb = p;
        return legjobb;
    }
    default: return 0;
    }
}

void KemekMegszamol() {
    for (int e = 1; e <= 8; ++e) {
        // An empire skipped here keeps its former count.
        if (!spy_detail::el(e) || spy_detail::faj(e) == 5) continue;
        HanyKemVan[e] = szamlal(e, [](const KemTipus& s) { return s.sStatusz > 0 && s.sUjonnanJelentkezett == 0; });
    }
}
