// A galaxy of computer empires for the computer players' determinism tests and benchmarks: the legacy test world
// of `planets` planets and 18 empires (the eight player slots and ten computer-only empires), every empire played by
// the computer (empire 1, the local one, too unless `human_local`), set up as a new game sets the computer players
// up, with the fixture's designs, four recruited spies per player empire, a building on every owned planet,
// diplomacy and spying enabled, every empire knowing every other, difficulty 3.
#pragma once

#include "sources_base/computer/mi.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_world.h"

namespace testsupport {

inline void build_computer_galaxy(int planets, bool human_local) {
    build_legacy_world(planets, 18);
    install_fixture_designs(18);
    for (int e = 1; e <= 18; ++e) {
        PlayerKi[e] = e == 1 && human_local ? 1 : 2;
        BirodalomMIzik[e] = 1;
        Money[e] = 100000.0;
    }
    MoneyInit(true, 0);
    for (int p = 1; p <= planets && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        b.pFelszin = uint8_t(p % 8 + 1);
        b.pGazdagsag = 60 + (p * 13) % 100;
        if (!b.pTulaj) continue;
        b.pFaj = PlayerFaj[b.pTulaj];
        b.pLakossag = 3000 + (p * 997) % 20000;
        b.pTermelesKapacitas0 = 20 + p % 50;
        b.pTermelesKapacitas1 = p % 3 == 0 ? 0 : 10;
        // A colony without buildings is abandoned by the economy.
        EpuletNew(p, 2, true, 0, 0, 0);
    }
    DiplomaciaEngedelyezve = SpyEngedelyezve = true;
    Nehezseg = 3;
    for (int a = 1; a <= 18; ++a)
        for (int b = 1; b <= 18; ++b) BirodalomIsmeri[a][b] = a != b;
    INIT_MI();
    for (int e = 1; e <= 8; ++e)
        for (int s = 0; s < 4; ++s) Spy_New(e);
}

} // namespace testsupport
