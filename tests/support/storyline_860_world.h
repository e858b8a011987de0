// Fixtures of the storyline chapters 860 to 868: the eight-planet world of chapters 820 to 824 (reused with its
// planet owner, keyed texts and spy helpers) turned into the world of campaign type 2, where the player (empire 3)
// stands between empire 1 and empire 5, at peace with everybody.
#pragma once

#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/storyline_820_world.h"

namespace testsupport {

constexpr int LINE860_PLAYER = 3;

// The planet counts of every empire made from the planets' owners.
inline void line860_count_planets() {
    for (int e = 0; e <= 18; ++e) BirodalomHanyBolygo[e] = 0;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj) ++BirodalomHanyBolygo[Bolygok[p].pTulaj];
}

// The planet goes to the empire (0: free) with the population; the counts follow.
inline void line860_own(int planet, int empire, int population = 2000) {
    Bolygok[planet].pTulaj = uint8_t(empire);
    Bolygok[planet].pLakossag = empire ? population : 0;
    line860_count_planets();
}

// The empire's money, spread over its money areas as a new game spreads it.
inline void line860_money(int e, double amount) {
    Money[e] = amount;
    MoneyInit(true, e);
}

// Planets on the line y = 400 from x = 160 (planet 4) to 400 (planet 8), planet 1 at (100, 100), 2 at (300, 100),
// 3 at (200, 300). The player (empire 3) holds 4, 5 and 6; empire 1 holds 1 and 7; empire 5 holds 2 and 8; 3 is
// free; the besieged planet's mark -8620 has its text. The player is the human player, every other empire a
// computer player; every empire alive, known to the player and at peace with every other; empire 5 is named
// "Vesk Dominion".
inline void build_line860_world() {
    build_line820_world();
    EN = LINE860_PLAYER;
    PlayerKi[1] = 2;
    PlayerKi[EN] = 1;
    const int owners[9] = {0, 1, 5, 0, EN, EN, EN, 1, 5};
    for (int p = 1; p <= 8; ++p) {
        Bolygok[p].pTulaj = uint8_t(owners[p]);
        Bolygok[p].pLakossag = owners[p] ? 2000 : 0;
    }
    line860_count_planets();
    InfoString[InfoStringMut].id = int16_t(-8620);
    ++InfoStringMut;
    for (int a = 0; a <= 18; ++a)
        for (int b = 0; b <= 18; ++b) Viszony[a][b].vSzovetsegiAllapot = 3;
    for (int e = 1; e <= 10; ++e) BirodalomIsmeri[EN][e] = 1;
    Birodalom_Nev[1] = "Aurel Empire";
    Birodalom_Nev[5] = "Vesk Dominion";
    Birodalom_Nev[EN] = "Free Worlds";
}

// The empire dies as far as the stories see it: not alive, with no planet and no fleet.
inline void line860_empire_falls(int e) {
    BirodalomEl[e] = 0;
    for (int p = 1; p <= BolygokSzama(); ++p)
        if (Bolygok[p].pTulaj == e) Bolygok[p].pTulaj = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fTulaj == e) FlottaDelete(f);
    line860_count_planets();
}

} // namespace testsupport
