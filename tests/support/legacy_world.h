// A small legacy world built by tests and benchmarks until the new-game set-up exists: empires, planets, money
// and the date of a started single-player game. And stand-in game rules for the modules that do not exist yet:
// hooked onto their placeholder calls, they change the world only through the random streams, as the real
// modules must, so that determinism and timing can be measured on the scheduler as it stands.
#pragma once

#include "sources_base/inter.h"
#include "sources_base/placeholders/call_log.h"
#include "sources_base/placeholders/multipl.h"
#include "sources_base/routines.h"

#include <cstdio>
#include <cstring>

namespace testsupport {

// Fills the world tables of a started single-player game: empire 1 is the human player, empires 2 to `empires`
// are computer players; planet p belongs to empire ((p - 1) mod empires) + 1 for the first half, the rest are
// free. Call after Legacy_ResetAll (and after QTV_gameInit, which restarts the random streams).
inline void build_legacy_world(int planets, int empires) {
    EN = 1;
    ProgramPlayers = empires < 8 ? empires : 8;
    ProgramPlayers2 = empires;
    for (int e = 1; e <= empires && e <= 18; ++e) {
        BirodalomEl[e] = 1;
        PlayerKi[e] = e == 1 ? 1 : 2;
        PlayerFaj[e] = uint8_t(e % 4 + 1);
        std::snprintf(PlayerNev[e], sizeof PlayerNev[e], "Empire %d", e);
        Money[e] = 1000.0 * e;
    }
    MoneyInit(true, 0);
    HanyBolygo = HanyBolygo2 = planets;
    for (int p = 1; p <= planets && p <= 200; ++p) {
        BolygoTipus& b = Bolygok[p];
        std::snprintf(b.pNev, sizeof b.pNev, "Planet %d", p);
        b.px = float((p * 37) % 640);
        b.py = float((p * 53) % 480);
        b.pTulaj = p <= planets / 2 ? uint8_t((p - 1) % empires + 1) : 0;
        b.pLakossag = b.pTulaj ? 1000 + 10 * p : 0;
        b.pAdo = 3;
    }
    Ev = 2327;
    Honap = 3;
    Nap = 12;
    OldNap = 12;
    Ido = DatumToIdo(2327, 3, 12, 0);
    Ido2 = 0;
    GameStarted = true;
    SetIdoSpeed(1, false);
    SetIdoPause(false, false);
}

// Stand-in rules, run from the placeholder calls of the scheduler:
// - every strategic tick (FRISSIT_Starmap): each owned planet's population moves by a draw of stream 14;
// - every economy pass (FRISSIT_Planet daily): each owned planet books its tax as income of its owner (stream 3
//   decides the tax's spread), and each computer empire (FRISSIT_MI) spends a draw of stream 4 on research.
inline void standin_rules(const PlaceholderCall& call) {
    if (std::strcmp(call.name, "FRISSIT_Starmap") == 0) {
        for (int p = 1; p <= HanyBolygo2; ++p)
            if (Bolygok[p].pTulaj) Bolygok[p].pLakossag += rndold(14, -5, 6);
    } else if (std::strcmp(call.name, "FRISSIT_Planet") == 0 && call.a) {
        for (int p = 1; p <= HanyBolygo2; ++p) {
            BolygoTipus& b = Bolygok[p];
            if (!b.pTulaj) continue;
            b.pAktTax = b.pLakossag / 100 + rndold(3, 0, 9);
            MoneyHozzaadOld(b.pTulaj, 0, b.pAktTax);
        }
    } else if (std::strcmp(call.name, "FRISSIT_MI") == 0) {
        for (int e = 2; e <= ProgramPlayers2; ++e)
            if (BirodalomEl[e]) MoneyHozzaadOld(e, 3, -double(rndold(4, 1, 20)));
    }
}

inline void install_standin_rules() { Placeholder_Hook = &standin_rules; }

} // namespace testsupport
