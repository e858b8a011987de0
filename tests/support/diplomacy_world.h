// A small world for the diplomacy tests: the legacy fixture world of `empires` empires (1 the local human player,
// the others computer players) on eight planets, every relation record as a new game leaves it (components 5000,
// peace), every empire knowing every other; treaties and messages; and the peek at the next draw of a random stream.
#pragma once

#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/saved_records.h"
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

// Sets the treaty state of a and b both ways.
inline void treaty(int a, int b, int state) {
    Viszony[a][b].vSzovetsegiAllapot = Viszony[b][a].vSzovetsegiAllapot = uint8_t(state);
}

// A message of the kind with its items (Data5 -1).
inline DiplomaciaiUzenetTipus message(int from, int to, int kind, int d1, int d2 = -1, int d3 = -1, int d4 = -1) {
    DiplomaciaiUzenetTipus m{};
    m.Kitol = from;
    m.Kinek = to;
    m.Tipus = kind;
    m.Data1 = d1;
    m.Data2 = d2;
    m.Data3 = d3;
    m.Data4 = d4;
    m.Data5 = -1;
    return m;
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
