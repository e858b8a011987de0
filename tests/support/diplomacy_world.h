// A small world for the diplomacy tests: the legacy fixture world of `empires` empires (1 the local human player,
// the others computer players) on eight planets, every relation record as a new game leaves it (components 5000,
// peace), every empire knowing every other, and the peek at the next draw of a random stream.
#pragma once

#include "sources_base/inter.h"
#include "sources_base/routines.h"
#include "tests/support/legacy_world.h"

namespace testsupport {

inline ViszonyTipus fresh_relation() {
    ViszonyTipus r{};
    r.vRegiHaboruk = r.vStoryViszony = r.vDiplomViszony = r.vAlapDiplomViszony = r.vErzekeltEro =
        r.vSzivessegEgyenleg = r.vEroviszony = r.vSzovetsegiRendszer = r.vViszony = 5000;
    r.vSzovetsegiAllapot = 3;
    return r;
}

inline void build_diplomacy_world(int empires) {
    build_world_fixture(empires);
    HanyBolygo = HanyBolygo2 = 8;
    for (int p = 4; p <= 8; ++p) {
        std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Planet %d", p);
        Bolygok[p].pTulaj = 0;
    }
    for (auto& row : Viszony)
        for (ViszonyTipus& r : row) r = fresh_relation();
    for (int a = 1; a <= empires; ++a)
        for (int b = 1; b <= empires; ++b) BirodalomIsmeri[a][b] = 1;
}

// The value the next rndold(s, low, high) will give, leaving the stream where it is.
inline int peek_draw(int s, int low, int high) {
    const uint32_t kept = RandSeed[s];
    const int v = rndold(s, low, high);
    RandSeed[s] = kept;
    return v;
}

// Moves stream s on until its next draw of 1 to 100 lies within low to high.
inline void seek_draw(int s, int low, int high) {
    for (int i = 0; i < 10000; ++i) {
        const int v = peek_draw(s, 1, 100);
        if (v >= low && v <= high) return;
        rndold(s, 1, 100);
    }
}

} // namespace testsupport
