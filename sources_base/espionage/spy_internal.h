// What the espionage rules share among their files (spy, spy_pass, spy_multi): the stream-4 draw and the guarded
// reads of tables whose indexes come from spy records, which saves and peers fill.
#pragma once

#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

namespace spy_detail {

// Every rule of espionage draws from stream 4.
inline int draw(int low, int high) { return rndlog(4, low, high, __FILE__, __LINE__); }

// Player empires own spy tables.
inline bool jatekos(int e) { return e >= 1 && e <= 8; }
inline bool birodalom(int e) { return e >= 1 && e <= 18; }
inline bool el(int e) { return birodalom(e) && BirodalomEl[e] != 0; }
inline bool ember(int e) { return birodalom(e) && PlayerKi[e] == 1; }
inline int faj(int e) { return birodalom(e) ? PlayerFaj[e] : 0; }
inline bool egyjatekos() { return !MultiPlayerMode; }
// A single-player game at difficulty 1 with e human: the spy's chances are eased.
inline bool konnyitett(int e) { return egyjatekos() && Nehezseg == 1 && ember(e); }

// Places 1 to this of a player's row are in use; a damaged count never reads past the row.
inline int helyek(int e) {
    if (!jatekos(e)) return 0;
    const int n = OsszHanyKem[e];
    return n < 0 ? 0 : n > 12 ? 12 : n;
}

// The mission row of a number; a number outside the table (a damaged record) reads as no mission.
inline const KemKuldetesTipus& kuldetes(int m) { return KemKuldetesek[m >= 0 && m <= 26 ? m : 0]; }

// Planets 1 to this are in play.
inline int bolygok() { return HanyBolygo < 0 ? 0 : HanyBolygo > 200 ? 200 : HanyBolygo; }
// The owner of a planet in play, 0 for a number outside.
inline int tulaj(int p) { return p >= 1 && p <= bolygok() ? Bolygok[p].pTulaj : 0; }

// A sum that stays within a 16-bit relation component.
inline void hozzaad16(int16_t& v, int d) {
    const int x = int(v) + d;
    v = int16_t(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
}

} // namespace spy_detail

// The success chance of the spy in place j of empire e on the mission before the screen's own adjustments: the
// formula the daily pass draws against.
int KemAlapEsely(int e, int j, int mission);
