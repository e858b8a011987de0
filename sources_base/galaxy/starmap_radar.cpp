// Radar sight and discovery; see the header.
#include "sources_base/galaxy/starmap_radar.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_wormhole.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The radar technology that sees through cloaking.
constexpr float CLOAK_LATO_HATOTAV = 60.0f; // RadarHatotav[4]
// A cloaked fleet is seen within a fifth of the distance: a 25th of the squared reach.
constexpr float CLOAK_OSZTO = 25.0f;
// The story fleet that never raises the approach alert.
constexpr int NEM_RIASZTO_FLOTTA = 8072;
constexpr int UZENET_KOZELEDIK = 14;

bool helyiBirodalom() { return EN >= 1 && EN <= 18; }

// The empires whose players look at the map: alone the local empire; in a network game every human empire, so
// that what the map always shows is written alike on every peer, whichever empire the peer plays.
uint32_t nezok() {
    uint32_t m = 0;
    for (int e = 1; e <= 18; ++e)
        if (IsPlayersEmpire(e)) m |= 1u << e;
    return m;
}

float tav2_starmap_radar(float ax, float ay, float bx, float by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// A planet's radar level; a stored level past the range table gives no radar.
int radarSzint(const BolygoTipus& b) { return b.pRadarRange <= 7 ? b.pRadarRange : 0; }

// The empire whose radar a planet is: its owner, or in a game that is not networked the local empire for an
// unowned planet. -1 for an owner past the empires.
int megfigyelo(const BolygoTipus& b) {
    if (b.pTulaj == 0 && !MultiPlayerMode) return helyiBirodalom() ? EN : -1;
    return b.pTulaj <= 18 ? b.pTulaj : -1;
}

// What one radar planet sees, worked out once per pass.
struct RadarBolygo {
    int p;
    float x, y;
    int obs;           // the observer empire
    int szint;         // the radar level
    float hatar;       // the observer's squared reach
    bool cloakOszt;    // the observer's technology does not see through cloaking
    bool enIs;         // the local empire shares the sight as one more entry (single player, level 2 and up)
    float enHatar;     // the local empire's own squared reach for that entry
};

// A fleet that lends its radar.
struct RadarFlotta {
    int g;
    float x, y;
    float hatar;       // its squared reach
    int tulaj;
    bool cloakOszt;
};

struct Menet {
    // Sight lists L(i): bit k set for the empires that share empire i's planet radar.
    uint32_t lista[19] = {};
    int hossz[19] = {};
    std::vector<RadarBolygo> bolygok;
    std::vector<RadarFlotta> flottak;
    int kovetett = 0;
    uint32_t nezo = 0; // nezok(), which nothing in the passes changes
};

bool tud(uint32_t maszk, int e) { return (maszk >> e) & 1u; }

// Empire k meets the owner of what it has just seen. The story hears of every player's first meeting alike on
// every peer; only the local player's own contact list gains the empire, with its notice.
void megismer(int k, int tulaj) {
    if (k < 1 || k > 18 || tulaj < 1 || tulaj > 18 || (BirodalomIsmeri[k][tulaj] & 1)) return;
    if (IsPlayersEmpire(k)) Story_Special(11, k, tulaj, 0, 0, 0, 0, 0);
    if (k == EN) FelfedezBirodalom(tulaj, true);
    BirodalomIsmeri[k][tulaj] = 1;
}

// 1. Radar attenuation: a fleet keeps its reach within twice its empire's base range of its cover (own or allied
// radar planets, radar-enhancing fleets), loses it linearly up to three times that range, and has none beyond.
void csillapitas(const Menet& m) {
    // The radar planets by owner, and for each fleet owner the owners whose planets cover it: a fleet then looks at
    // its cover alone. The nearest cover is a minimum, the same in any order.
    struct Fedezo {
        float x, y;
    };
    std::vector<Fedezo> fedezok;
    int kezdet[20] = {};
    for (int t = 0; t <= 18; ++t) {
        kezdet[t] = int(fedezok.size());
        for (int q = 1; q <= BolygokSzama(); ++q) {
            const BolygoTipus& b = Bolygok[q];
            if (b.pTulaj == t && radarSzint(b) != 0) fedezok.push_back({b.px, b.py});
        }
    }
    kezdet[19] = int(fedezok.size());
    uint32_t fedezet[19] = {};
    for (int o = 0; o <= 18; ++o)
        for (int t = 0; t <= 18; ++t)
            if (t == o || Viszony[o][t].vSzovetsegiAllapot == 5) fedezet[o] |= 1u << t;

    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA) continue;
        const int o = fl.fTulaj <= 18 ? fl.fTulaj : 0;
        float legjobb = 1e20f;
        if (f != m.kovetett) {
            for (int t = 0; t <= 18; ++t) {
                if (!tud(fedezet[o], t)) continue;
                for (int i = kezdet[t]; i < kezdet[t + 1]; ++i) {
                    const Fedezo& b = fedezok[size_t(i)];
                    legjobb = std::min(legjobb, tav2_starmap_radar(fl.fx, fl.fy, b.x, b.y));
                }
            }
        } else {
            legjobb = 0.0f;
        }
        for (int i = 0; i < RadarnoveloFlottakSzama; ++i) {
            const int r = RadarnoveloFlottak[i];
            if (!FlottaHasznalt(r)) continue;
            const float dx = fl.fx - Flottak[r].fx, dy = fl.fy - Flottak[r].fy;
            legjobb = std::min(legjobb, dx * dx + 2.0f * dy * dy + 1.5f * RadarHatotav2[o][1]);
        }
        const float lim = RadarHatotav2Negyzet[o][1] * RadarHatotavSzorzoNegyzet[o];
        if (legjobb > 4.0f * lim) fl.fRadar = legjobb <= 9.0f * lim ? fl.fRadar * (3.0f - std::sqrt(legjobb / lim)) : 0.0f;
    }
}

// 2. The sight lists, and what the radar planets and fleets of this pass are.
void elokeszit(Menet& m) {
    const int jatekosok = std::clamp(ProgramPlayers2, 0, 18);
    for (int i = 1; i <= jatekosok; ++i)
        for (int k = 1; k <= jatekosok; ++k)
            if (k == i || Viszony[i][k].vSzovetsegiAllapot == 5) {
                m.lista[i] |= 1u << k;
                ++m.hossz[i];
            }
    const bool en = !MultiPlayerMode && helyiBirodalom();
    for (int q = 1; q <= BolygokSzama(); ++q) {
        const BolygoTipus& b = Bolygok[q];
        const int szint = radarSzint(b);
        const int obs = megfigyelo(b);
        if (szint == 0 || obs < 0) continue;
        RadarBolygo r{q, b.px, b.py, obs, szint, RadarHatotav2Negyzet[obs][szint] * RadarHatotavSzorzoNegyzet[obs],
                      RadarHatotav2[obs][1] < CLOAK_LATO_HATOTAV, en && szint >= 2, 0.0f};
        if (r.enIs) r.enHatar = RadarHatotav2Negyzet[EN][szint] * RadarHatotavSzorzoNegyzet[EN];
        m.bolygok.push_back(r);
    }
    for (int g = 1; g <= OsszHanyFlotta; ++g) {
        const FlottaTipus& fl = Flottak[g];
        if (fl.fTulaj == SZABAD_FLOTTA || fl.fTulaj > 18 || (fl.fFlags & fSpecAtiranyitott) || fl.fRadar == 0.0f)
            continue;
        m.flottak.push_back({g, fl.fx, fl.fy, fl.fRadar * fl.fRadar, fl.fTulaj,
                             RadarHatotav2[fl.fTulaj][1] < CLOAK_LATO_HATOTAV});
    }
}

// Whether a hostile fleet that just came into sight attacks the local empire.
bool riaszt(const FlottaTipus& fl) {
    if (fl.fMozgasTipus != 2 || !(fl.fCelX > 0.0f) || fl.fTulaj == 0 || fl.fAzonosito == NEM_RIASZTO_FLOTTA) return false;
    const int t = fl.fCelX < 32768.0f ? int(fl.fCelX) : 0;
    if (fl.fCelTipus == 1) return t >= 1 && t <= BolygokSzama() && Bolygok[t].pTulaj == EN;
    if (fl.fCelTipus == 2) return FlottaHasznalt(t) && Flottak[t].fTulaj == EN;
    return false;
}

// 3. Which empires see each fleet.
void flottaLatas(const Menet& m) {
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA) continue;
        if (fl.fSebesseg <= 0.0f) fl.fSebesseg = 0.06f;
        uint8_t regi[19];
        std::memcpy(regi, fl.fLathato, sizeof regi);
        for (int k = 1; k <= std::clamp(ProgramPlayers2, 0, 18); ++k) fl.fLathato[k] = 0;
        if (fl.fTulaj <= 18) fl.fLathato[fl.fTulaj] = 1;

        const bool cloak = (fl.fFlags & fCloaking) != 0;
        uint32_t latjak = 0;
        for (const RadarBolygo& r : m.bolygok) {
            const float d = tav2_starmap_radar(r.x, r.y, fl.fx, fl.fy);
            if (d >= (cloak && r.cloakOszt ? r.hatar / CLOAK_OSZTO : r.hatar)) continue;
            latjak |= m.lista[r.obs];
            if (r.enIs && d < r.enHatar) latjak |= 1u << EN;
        }
        for (const RadarFlotta& r : m.flottak) {
            const float d = tav2_starmap_radar(r.x, r.y, fl.fx, fl.fy);
            if (d >= (cloak && r.cloakOszt ? r.hatar / CLOAK_OSZTO : r.hatar)) continue;
            latjak |= 1u << r.tulaj;
            if (r.g == m.kovetett) latjak |= m.nezo;
        }
        if (f == m.kovetett && !(fl.fAllapot & fHidden)) latjak |= m.nezo;
        for (int e = 1; e <= 18; ++e)
            if (tud(latjak, e)) fl.fLathato[e] = 1;
        const uint32_t nezo = m.nezo;
        for (int w = 1; w <= std::min<int>(OsszHanyWormhole, MAX_WORMHOLE); ++w)
            for (int e = 1; e <= 18; ++e) {
                if (!tud(nezo, e)) continue;
                if (Wormhole[w].felfedezve1 && FlottaHasznalt(Wormhole[w].flotta1))
                    Flottak[Wormhole[w].flotta1].fLathato[e] = 1;
                if (Wormhole[w].felfedezve2 && FlottaHasznalt(Wormhole[w].flotta2))
                    Flottak[Wormhole[w].flotta2].fLathato[e] = 1;
            }

        if (helyiBirodalom() && (fl.fLathato[EN] & 1) && !(regi[EN] & 1) && riaszt(fl)) {
            ScrollUzenetG1(UZENET_KOZELEDIK, "", false, false);
            SetIdoLelassit(SPEED_DROP_FLEET_APPROACHES);
        }
        for (int k = 1; k <= std::clamp(ProgramPlayers, 0, 18); ++k) {
            if (!(Flottak[f].fLathato[k] & 1)) continue;
            if ((regi[k] & 1) && !(Flottak[f].fFlags & fKellSzolniFelfedezeskor)) continue;
            if ((Flottak[f].fFlags & fKellSzolniFelfedezeskor) && tud(nezo, k)) {
                Flottak[f].fFlags &= uint16_t(~fKellSzolniFelfedezeskor);
                Story_ArrivedToRadarRangeFleet(f);
            }
            // A wormhole end belongs to no empire: nobody is met through it.
            megismer(k, Flottak[f].fTulaj);
        }
    }
}

// Empire e explores planet p: the first time, or for the local empire when the story waits for it.
void felfedez(uint32_t nezo, int e, int p) {
    BolygoTipus& b = Bolygok[p];
    const bool szolni = tud(nezo, e) && (b.pKellSzolniFelfedezeskor & 1);
    if (b.pFelderites[e] != 0 && !szolni) return;
    b.pFelderites[e] = 1;
    if (szolni) {
        b.pKellSzolniFelfedezeskor &= uint8_t(~1u);
        Story_ArrivedToRadarRangeBolygo(p);
    }
    if (e > 0 && b.pTulaj != 0) megismer(e, b.pTulaj);
}

// 4. Planet exploration, first by the planets' radar, then by the fleets'.
void bolygoFelderites(const Menet& m) {
    const uint32_t nezo = m.nezo;
    for (int p = 1; p <= BolygokSzama(); ++p) {
        BolygoTipus& b = Bolygok[p];
        for (const RadarBolygo& r : m.bolygok) {
            const bool erdekes = b.pFelderites[r.obs] == 0 || (tud(nezo, r.obs) && (b.pKellSzolniFelfedezeskor & 1)) ||
                                 m.hossz[r.obs] > 1 || r.szint >= 2;
            if (!erdekes) continue;
            const float d = tav2_starmap_radar(r.x, r.y, b.px, b.py);
            if (d >= r.hatar) continue;
            for (int e = 1; e <= 18; ++e)
                if (tud(m.lista[r.obs], e)) felfedez(nezo, e, p);
            if (r.enIs && d < r.enHatar) felfedez(nezo, EN, p);
        }
        for (const RadarFlotta& r : m.flottak) {
            const int w = r.tulaj;
            const bool kovetett = r.g == m.kovetett;
            const bool szolni = tud(nezo, w) && (b.pKellSzolniFelfedezeskor & 1);
            if (!(b.pFelderites[w] == 0 || szolni || kovetett)) continue;
            if (tav2_starmap_radar(r.x, r.y, b.px, b.py) >= r.hatar) continue;
            b.pFelderites[w] = 1;
            if ((TutorialActive || TutorialPaused) && TutorialEvent == 1) {
                const CString nev = GetString(2, 4, 6);
                std::memset(b.pNev, 0, sizeof b.pNev);
                std::strncpy(b.pNev, static_cast<const char*>(nev), sizeof b.pNev - 1);
                TutorialCheckEvent(1);
            }
            if (szolni) {
                b.pKellSzolniFelfedezeskor &= uint8_t(~1u);
                Story_ArrivedToRadarRangeBolygo(p);
            }
            if (w > 0 && b.pTulaj != 0) megismer(w, b.pTulaj);
            if (kovetett)
                for (int e = 1; e <= 18; ++e) {
                    if (!tud(nezo, e)) continue;
                    b.pFelderites[e] = 1;
                    if (b.pTulaj != 0) megismer(e, b.pTulaj);
                }
        }
    }
}

// 5. Wormhole ends: an end becomes known, and its fleet always visible, once any player empire sees its fleet. Done
// here on every peer alike, not by the galaxy map's drawing, which knows only the local empire's sight.
void fereglyukFelfedezes() {
    const int jatekosok = std::clamp(ProgramPlayers, 0, 18);
    auto latott = [&](int f) {
        if (!FlottaHasznalt(f)) return false;
        for (int k = 1; k <= jatekosok; ++k)
            if (Flottak[f].fLathato[k] & 1) return true;
        return false;
    };
    for (int w = 1; w <= std::min<int>(OsszHanyWormhole, MAX_WORMHOLE); ++w) {
        WormholeTipus& lyuk = Wormhole[w];
        for (const auto& [ismert, flotta] : {std::pair{&lyuk.felfedezve1, lyuk.flotta1}, {&lyuk.felfedezve2, lyuk.flotta2}}) {
            if (*ismert || flotta <= 0 || !latott(flotta)) continue;
            *ismert = 1;
            Flottak[flotta].fFlags |= ::fMindigLathato;
        }
    }
}

} // namespace

int Starmap_KovetettFlotta() {
    const int f = StoryAdat.ScoutFleet;
    return FlottaHasznalt(f) ? f : 0;
}

void Starmap_RadarPasses() {
    Menet m;
    m.kovetett = Starmap_KovetettFlotta();
    m.nezo = nezok();
    csillapitas(m);
    elokeszit(m);
    flottaLatas(m);
    bolygoFelderites(m);
    fereglyukFelfedezes();
}
