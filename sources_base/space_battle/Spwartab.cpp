// The space battle's built-in tables; see the header.
#include "sources_base/space_battle/Spwartab.h"

#include "sources_base/research/research_screen.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Holds the space battle's tables, fills them with their built-in contents and adjusts them for a
// battle. Spwartab_Reset rebuilds them and leaves the damage of weapon rows 0 to 24 at 0, so
// fegyverszamol has to run before those weapons can hurt anything. terv2tipus turns a design into
// a column of tipusnevek and, for a space base, also writes a model name there. The tables are
// shared globals, so such changes last until they are overwritten or reset.
fegyvertipus fegyverek[40];
tipusnevtipus tipusnevek[20][12];
hajtomutipus hajtomuvek[19][12];
felallaspont felallasok[5][40];
fegyvernevtipus fegyvernevek[10];
char felallasnevek[10][20];
alaktipus fegyveralakok[40];

// Rows 0 to 12 use inventions 17 to 29, rows 13 to 19 use 65 to 71 and rows 20 to 24 use 113 to
// 117; the remaining 15 entries are 0 by initialisation. fegyverszamol computes the same numbers
// itself instead of reading this table, so both must change together.
const int32_t fegyverTalalmany[40] = {17,  18,  19,  20,  21,  22,  23,  24, 25, 26, 27, 28, 29, 65,
                                      66,  67,  68,  69,  70,  71,  113, 114, 115, 116, 117};

namespace {

// Rows 0..24 without their damage columns, which fegyverszamol computes at every battle start.
struct SorAdat {
    // The rows below and the fighter rows in fegyverekAlap fill these members by position, so
    // their order must not change without changing those rows too.
    int32_t tipus, ujratoltes, talalat;
    float szoras, kormanyzas, sebesseg, gyorsulas;
    int32_t elettartam, hatotav, alak;
    uint8_t celzott, jelzo, ragad;
};
constexpr SorAdat sorok[25] = {
    {1, 160, 80, 0.2f, 0.03f, 5, 1, 20, 50, 0, 1, 0, 0},       // Light laser
    {1, 160, 80, 0.2f, 0.03f, 5, 1, 20, 50, 1, 1, 0, 0},       // Quad laser
    {1, 160, 80, 0.2f, 0.03f, 5, 1, 20, 50, 2, 1, 0, 0},       // Pulse Laser
    {1, 150, 80, 0.2f, 0.03f, 5, 1, 20, 50, 3, 1, 0, 0},       // Beam Laser
    {1, 150, 80, 0.03f, 0.03f, 5, 1, 100, 50, 4, 1, 0, 0},     // Turbo laser
    {1, 150, 80, 0.03f, 0.03f, 3, 1, 100, 50, 5, 1, 0, 0},     // Neutrongun
    {1, 160, 80, 0.03f, 0.03f, 2, 1, 100, 50, 6, 1, 0, 0},     // Impulse gun
    {1, 170, 80, 0.03f, 0.03f, 2, 1, 100, 50, 7, 1, 0, 0},     // Photon blaster
    {1, 180, 50, 0.03f, 0.03f, 5, 1, 100, 50, 9, 1, 0, 0},     // Mezongun
    {1, 400, 100, 0.03f, 0.03f, 2, 0.03f, 400, 150, 11, 1, 1, 1}, // Paralyser
    {1, 400, 100, 0.03f, 0.03f, 5, 1, 400, 150, 12, 1, 1, 1},  // Ship-manipulator
    {1, 500, 100, 0.03f, 0.03f, 0.4f, 1, 300, 150, 8, 1, 0, 1}, // Anti-matter ray
    {1, 600, 0, 0.03f, 0.03f, 0.7f, 1, 50, 150, 21, 1, 0, 0},  // Destructor Ray
    {1, 400, 100, 0.03f, 0.02f, 0.7f, 1, 400, 20000, 13, 0, 0, 0}, // Torpedo
    {1, 400, 100, 0.03f, 0.02f, 0.7f, 1, 400, 20000, 14, 0, 0, 0}, // Adv. torpedo
    {1, 400, 100, 0.03f, 0.02f, 0.7f, 1, 400, 20000, 15, 0, 0, 0}, // Heavy torpedo
    {2, 400, 100, 0.03f, 0.02f, 3, 0.05f, 2000, 20000, 9, 1, 0, 0},  // Napalm bomb
    {2, 400, 100, 0.03f, 0.02f, 3, 0.05f, 2000, 20000, 17, 1, 0, 0}, // Neutron bomb
    {2, 400, 100, 0.03f, 0.02f, 3, 0.05f, 2000, 20000, 18, 1, 0, 0}, // Virus bomb
    {2, 400, 100, 0.03f, 0.02f, 3, 0.05f, 2000, 20000, 19, 1, 0, 0},
    {1, 250, 100, 0.003f, 0.08f, 5, 0.05f, 4000, 20000, 6, 1, 0, 0}, // Planetary Gun 1
    {1, 200, 100, 0.003f, 0.08f, 5, 0.05f, 4000, 20000, 5, 1, 0, 0}, // Planetary Gun 2
    {1, 150, 100, 0.003f, 0.08f, 5, 0.05f, 4000, 20000, 7, 1, 0, 0}, // Planetary Gun 3
    {1, 150, 100, 0.003f, 0.08f, 5, 0.05f, 4000, 20000, 9, 1, 0, 0}, // Planetary Gun 4
    {1, 1500, 90, 0.03f, 0.02f, 0.3f, 0.05f, 400, 20000, 20, 0, 0, 0}, // Rocket Fortress
};

void sor_spwartab(int r, const SorAdat& a, int sebzes, int sebzesBazis) {
    fegyvertipus& f = fegyverek[r];
    f = {};
    f.tipus = a.tipus;
    f.ujratoltes = a.ujratoltes;
    // Classes 0 to 7 take sebzes and the space bases, 8 to 11, take sebzesBazis: with 10 and 5, a
    // shot costs a cruiser 10 and a base 5.
    for (int c = 0; c < 12; ++c) f.sebzes[c] = c < 8 ? sebzes : sebzesBazis;
    f.talalat = a.talalat;
    f.szoras = a.szoras;
    f.kormanyzas = a.kormanyzas;
    f.sebesseg = a.sebesseg;
    f.gyorsulas = a.gyorsulas;
    f.elettartam = a.elettartam;
    f.hatotav = a.hatotav;
    f.alak = a.alak;
    f.celzott = a.celzott;
    f.jelzo = a.jelzo;
    f.ragad = a.ragad;
}

void fegyverekAlap() {
    for (int r = 0; r < 25; ++r)
        sor_spwartab(r, sorok[r], 0, 0);
    // The spare rows 25 to 29 and 36 to 39 copy row 24 but carry fixed damage, because
    // fegyverszamol stops at row 24. Fighter types 6 to 9 land on rows 36 to 39 through
    // vadaszFegyverSor.
    const SorAdat tartalek = sorok[24];
    for (int r = 25; r < 30; ++r)
        sor_spwartab(r, tartalek, 10, 5);
    for (int r = 36; r < 40; ++r)
        sor_spwartab(r, tartalek, 10, 5);
    // Fighter rows 30 + fighter type.
    const int32_t toltesek[6] = {80, 60, 50, 40, 100, 100};
    // Fighter types differ only in reload time: type 2 uses row 32 and fires every toltesek[2] =
    // 50 ticks. The damage is 1 against every class and is not rescaled.
    for (int r = 30; r < 36; ++r)
        sor_spwartab(r, {1, toltesek[r - 30], 90, 0.03f, 0.02f, 2, 0.05f, 50, 50, 30, 1, 0, 0}, 1, 1);
}

// Race number of each model family 1..18 (the digit in the ship model names).
constexpr int fajSzam[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 4, 1, 6, 1, 8, 8, 8, 8};
} // namespace

// Several families share a race: family 11 gives 4 and family 13 gives 6. A family outside 0 to 18
// gives 0, the same answer as the asteroids.
int SpwModelRace(int family) { return family >= 0 && family <= 18 ? fajSzam[family] : 0; }

namespace {

// Both size tables are indexed by race number, not by family.
constexpr float cirkaloMeret[9] = {0, 0.003f, 0.0035f, 0.004f, 0.0045f, 0.005f, 0.004f, 0.0035f, 0.0045f};
constexpr float csatahajoMeret[9] = {0, 0.005f, 0.007f, 0.009f, 0.011f, 0.013f, 0.008f, 0.01f, 0.012f};

void sorMeret(tipusnevtipus& t, const char* nev, float meret, float sebesseg, float harmadik, float fordulas) {
    // Clears the footprint as well, so a caller that wants one must set it after this call.
    t = {};
    // Cuts the name to 15 characters and a terminator; "flagship7_0.xvb" fills the field exactly.
    std::snprintf(t.nev, sizeof t.nev, "%s", nev);
    t.meret = meret;
    t.sebesseg = sebesseg;
    t.harmadik = harmadik;
    // A row with speed 0 also gets no acceleration, so a unit that cannot move has neither.
    t.gyorsulas = sebesseg != 0.0f ? 0.02f : 0.0f;
    // The limit belongs to the larger group: a scale of 0.005 gives 0.01, while a cruiser of 0.003
    // gives 0.005.
    t.otodik = meret >= 0.005f ? 0.01f : 0.005f;
    t.fordulas = fordulas;
}

void tipusnevekAlap() {
    for (auto& csalad : tipusnevek)
        for (tipusnevtipus& t : csalad) t = {};
    // Family 0: asteroids (classes 0..2) and a stand-in model for the rest.
    const float kovek[3] = {0.03f, 0.01f, 0.005f};
    const int32_t at[3] = {11, 4, 2}, fel[3] = {5, 3, 1};
    for (int c = 0; c < 3; ++c) {
        sorMeret(tipusnevek[0][c], "meteor.xvb", kovek[c], 0.0f, 0.0f, 0.03f);
        tipusnevek[0][c].felMeret = at[c];
        tipusnevek[0][c].felMeretZ = fel[c];
    }
    // Classes 8 to 11 of family 0 keep the cleared row from the loop above.
    for (int c = 3; c < 8; ++c) sorMeret(tipusnevek[0][c], "flagship7_0.xvb", 0.005f, 0.0f, 0.0f, 0.0f);
    for (int f = 1; f <= 18; ++f) {
        const int r = fajSzam[f];
        char nev[16];
        const char* alapok[4] = {"romb", "freg", "cirk", "flag"};
        // The second size goes by family, the last two by race: family 11 wears race 4 but has a
        // frigate size of 0.0025, not 0.00225.
        const float meretek[4] = {0.002f, (f >= 2 && f <= 4) ? 0.00225f : 0.0025f, cirkaloMeret[r], csatahajoMeret[r]};
        for (int c = 0; c < 4; ++c) {
            // The number in the name is ten times the race: family 13 has race 6 and so gets
            // "romb60.xvb", "freg60.xvb" and so on.
            std::snprintf(nev, sizeof nev, "%s%d.xvb", alapok[c], 10 * r);
            sorMeret(tipusnevek[f][c], nev, meretek[c], 0.4f, 0.05f, 0.1f);
        }
        sorMeret(tipusnevek[f][4], "zault.xvb", 0.0025f, 0.4f, 0.05f, 0.1f);
        sorMeret(tipusnevek[f][5], "kolonizalo.xvb", 0.01f, 0.4f, 0.05f, 0.1f);
        sorMeret(tipusnevek[f][6], "terra2.xvb", 0.01f, 0.4f, 0.05f, 0.1f);
        // Class 7 is a copy of the cruiser row, so this has to follow the loop that fills class 2.
        tipusnevek[f][7] = tipusnevek[f][2];
        // Space bases: the model name is a stand-in until a base of the family names its invention's model.
        for (int c = 8; c < 12; ++c)
            sorMeret(tipusnevek[f][c], "ur_urbazis.xvb", 0.02f, c == 11 ? 0.3f : 0.0f, c == 11 ? 0.05f : 0.0f,
                     c == 11 ? 0.1f : 0.0f);
    }
    // Replaces the cruiser copy that the loop gave to class 7 of family 18, so it must come after
    // the loop.
    sorMeret(tipusnevek[18][7], "kocka.xvb", 0.003f, 0.4f, 0.05f, 0.1f);
}

void hajtomuvekAlap() {
    for (int f = 0; f < 19; ++f)
        for (int c = 0; c < 12; ++c) {
            hajtomutipus& h = hajtomuvek[f][c];
            h = {};
            // Families 0 and 18 and the space bases keep the cleared row, whose kod 0 means no
            // exhaust.
            if (f == 0 || f == 18 || c >= 8) continue;
            // The remainder keeps the layout within 1 to 4: family 3, class 2 gives 1 + 5 % 4 = 2.
            // Layout 5 goes only to classes 0 and 1 of family 8.
            h.kod = (f == 8 && c < 2) ? 5 : 1 + (f + c) % 4;
            for (int p = 0; p < 4; ++p) {
                // Bit 0 of p picks the sign of the second coordinate and bit 1 that of the third,
                // so the four points are the corners of a rectangle. The first coordinate moves
                // out with the class: class 2 gives -0.7.
                h.pontok[p][0] = -0.6f - 0.05f * float(c);
                h.pontok[p][1] = (p & 1) ? 0.15f : -0.15f;
                h.pontok[p][2] = (p & 2) ? 0.1f : -0.1f;
            }
            h.szin = (f == 1 || (f <= 17 && (c == 5 || c == 6))) ? 0x00FF2020u : 0x808080FFu;
            h.meret = 0.01f + 0.025f * float(c);
        }
}

// Formations 2 to 4 are only cleared here; their points have mask 0 and so allow no class.
void felallasokAlap() {
    for (auto& f : felallasok)
        for (felallaspont& p : f) p = {};
    // Formation 0: a wedge of 20 points for the small classes, 17 points further out for cruisers and battleships,
    // three space-base points behind.
    int n = 0;
    // Rows of 1, 2, 3, 4 and 5 points make 15. Row 2, for example, has x of -8, 0 and 8 at y = -8.
    // Mask 7 is bits 0 to 2, the classes 0 to 2.
    for (int sor = 0; sor < 5; ++sor)
        for (int k = 0; k <= sor; ++k)
            if (n < 15) felallasok[0][n++] = {(2 * k - sor) * 4, -sor * 4, 0, 7};
    for (int k = 0; k < 5; ++k) felallasok[0][n++] = {(2 * k - 4) * 4, -20, 0, 7};
    // Even points lie at y = -30 and odd ones at -35, with x from -40 to 40. Mask 12 allows
    // classes 2 and 3.
    for (int k = 0; k < 17; ++k) felallasok[0][n++] = {(k - 8) * 5, -30 - (k % 2) * 5, 0, 12};
    // Mask 3840 is bits 8 to 11, the space bases. The counts 15 + 5 + 17 + 3 fill the row's 40
    // points exactly, so one more point here would write past it.
    for (int k = 0; k < 3; ++k) felallasok[0][n++] = {(k - 1) * 12, 27, 0, 3840};
    // Formation 1: a diagonal line of 20 points, twice.
    for (int k = 0; k < 40; ++k) felallasok[1][k] = {(k % 20 - 10) * 3, (k % 20 - 10) * 3, 0, 15};
}

void alakokAlap() {
    const auto alak = [](int r, const char* nev, float meret, int32_t darab, uint32_t on, uint32_t off, int32_t atlatszo,
                         float p1, float p2, int32_t tipus) {
        alaktipus& a = fegyveralakok[r];
        a = {};
        std::snprintf(a.nev, sizeof a.nev, "%s", nev);
        a.meret = meret;
        a.darab = darab;
        a.propsOn = on;
        a.propsOff = off;
        a.atlatszosag = atlatszo;
        a.param1 = p1;
        a.param2 = p2;
        a.tipus = tipus;
    };
    // The defaults go in first, because row 30 is given its own shape at the end.
    for (int r = 22; r < 40; ++r) alak(r, "", 0.001f, 100, 0x20, 0xC, 0, 0, 0, 0);
    const float lovMeret[5] = {2, 2.2f, 2.5f, 2.8f, 3};
    for (int r = 0; r < 5; ++r) {
        char nev[16];
        std::snprintf(nev, sizeof nev, "lov%d.xvb", r + 1);
        alak(r, nev, lovMeret[r], 50, 0x20, 0xC, 0, 0, 0, 0);
    }
    alak(5, "ion01.xvb", 3, 20, 0x20, 0xC, 0, 0, 0, 4);
    alak(6, "mezon.xvb", 0.5f, 20, 0x20, 0xC, 0, 30, 1.2f, 5);
    alak(7, "torpedo.xvb", 5.8f, 20, 0x20, 0xC, 0, 0, 1.2f, 0);
    alak(8, "torpedo.xvb", 0.1f, 5, 0x20, 0xC, 0, 0, 0, 6);
    alak(9, "mezon.xvb", 0.5f, 20, 0x20, 0xC, 0, 30, 1.2f, 3);
    alak(10, "antimat.xvb", 0.5f, 5, 0x20, 0xC, 0, 30, 0.6f, 7);
    alak(11, "paral.xvb", 0.5f, 5, 0, 0xC, 200, 30, 1.2f, 0);
    alak(12, "manipul.xvb", 0.5f, 5, 0x60, 0xC, 200, 30, 1.2f, 0);
    for (int r = 13; r <= 16; ++r) alak(r, "raketa.xvb", 1.5f, 20, 0, 0, 0, 0, 0, 1);
    alak(17, "ion01.xvb", 3, 20, 0x20, 0xC, 0, 0, 0, 4);
    alak(18, "raketa.xvb", 1.5f, 20, 0, 0, 0, 0, 0, 0);
    alak(19, "raketa.xvb", 1.5f, 20, 0, 0, 0, 0, 0, 0);
    alak(20, "raketa.xvb", 1.5f, 20, 0, 0, 0, 0, 0, 1);
    alak(21, "lov1.xvb", 0.5f, 20, 0x20, 0xC, 0, 0, 0, 8);
    alak(30, "lov1.xvb", 1, 50, 0x20, 0xC, 0, 0, 0, 0);
}

// Each mask covers the weapon rows one button stands for: 0x1f is rows 0 to 4, 0xe000 is rows 13
// to 15. The captions are replaced by the game's texts whenever the battle screen is entered.
void nevekAlap() {
    static const fegyvernevtipus nevek[10] = {
        {"Lasers", 0x1f},  {"Guns", 0x1e0},       {"Paralyser", 0x200}, {"Ship-manipulator", 0x400},
        {"Anti-matter ray", 0x800}, {"Destructor Ray", 0x1000}, {"Torpedo", 0xe000}, {"Bomb", 0x30000},
        {"Virus bomb", 0x40000}, {"Retreat", 0x80000}};
    for (int i = 0; i < 10; ++i) fegyvernevek[i] = nevek[i];
    for (int i = 0; i < 9; ++i) std::snprintf(felallasnevek[i], sizeof felallasnevek[i], "formation %d", i + 1);
    std::snprintf(felallasnevek[9], sizeof felallasnevek[9], "Start battle");
}

// The tables are filled at the start as well as on a reset, since the globals hold only zeros
// until then.
QTV_AT_START(Spwartab_Reset(), Legacy_RegisterReset(&Spwartab_Reset));

} // namespace

void Spwartab_Reset() {
    fegyverekAlap();
    tipusnevekAlap();
    hajtomuvekAlap();
    felallasokAlap();
    nevekAlap();
    alakokAlap();
}

void fegyverszamol() {
    const auto ir = [](int r, int64_t ertek) {
        for (int32_t& s : fegyverek[r].sebzes) s = int32_t(ertek);
    };
    for (int r = 0; r < 16; ++r) {
        const int64_t ero = TalalmanyokrEro[17 + r];
        // Damage grows with the reload time, so slow weapons hit harder per shot: strength 20 with
        // 160 ticks gives 3200 / 250 = 12, the fraction being dropped. Rows 11 and 12 divide by
        // 3500 instead: strength 20 with 500 ticks gives 2.
        ir(r, ero * fegyverek[r].ujratoltes / (r == 11 || r == 12 ? 3500 : 250));
    }
    // Rows 13 to 15 are written a second time here, now from inventions 65 to 67, so this loop
    // must follow the first one for its values to stand.
    for (int r = 13; r < 20; ++r) {
        const int talalmany = 65 + (r - 13);
        // Rows 16 to 19 count their strength 25 times: strength 10 with 400 ticks gives 400 there
        // but only 16 in row 13.
        const int64_t a = TalalmanyokrEro[talalmany] * (talalmany >= 68 ? 25 : 1);
        ir(r, a * fegyverek[r].ujratoltes / 250);
    }
    for (int r = 20; r < 25; ++r) ir(r, int64_t(TalalmanyokrEro[113 + (r - 20)]) * fegyverek[r].ujratoltes / 250);
}

int terv2tipus(int owner, int design) {
    // The owner is checked before Tervek and OsszHanyTerv are indexed, and designs count from 1. A
    // refused design is logged and answers 0, which is also a valid class.
    if (owner < 1 || owner > 18 || !Tervek[owner] || design < 1 || design > OsszHanyTerv[owner]) {
        SDL_Log("terv2tipus: no design %d of empire %d", design, owner);
        return 0;
    }
    const TervTipus& terv = Tervek[owner][design];
    int a = terv.tAlapTalalmany;
    if (a >= 77 && a <= 80) {
        // Inventions 77 to 80 become the base classes 8 to 11. The row is chosen by the design's
        // original owner, not by the owner argument, and is shared: the latest base converted
        // names the model for its whole family and class.
        const int tipus = a - 69;
        const int faj = terv.tEredetiTulaj;
        // The invention's model name is copied bounded: the row keeps 15 characters and its terminator.
        if (faj >= 0 && faj < 20 && TTeruletek[a - 1])
            std::snprintf(tipusnevek[faj][tipus].nev, sizeof tipusnevek[faj][tipus].nev, "%s", TTeruletek[a - 1]);
        return tipus;
    }
    // Inventions 5 to 11 go in pairs: 5 and 6 give 0, 7 and 8 give 1, 9 and 10 give 2, and 11
    // gives 3. The tests for 12 to 14 must precede the division, which would turn them into 3, 4
    // and 4. Everything above 17 is treated as 17 and gives 6.
    if (a > 17) a = 17;
    if (a == 12) return 4;
    if (a == 13) return 5;
    if (a == 14) return 6;
    return (a - 5) / 2;
}

int tipus2felallashely(int tipus) {
    if (tipus >= 8) return 11;
    if (tipus >= 4) return 3;
    return tipus;
}

// Type 12 is held at row 39 and a negative type at row 30.
int vadaszFegyverSor(int fighterType) { return 30 + std::clamp(fighterType, 0, 9); }
