// The strategic tick, one fleet's step and the trader fleets; see the header.
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/story/multi_modes.h"

#include "sources_base/colony/building_ground.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_radar.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float StarmapPlanetKering = 0.0f;
int32_t RadarnoveloFlottak[RADARNOVELO_MAX];
int32_t RadarnoveloFlottakSzama = 0;

namespace {

// The empire that owns the trader fleets.
constexpr int KERESKEDO_BIRODALOM = 9;
// The story fleets whose radar covers every fleet near them.
constexpr int RADARNOVELO_AZONOSITOK[] = {1011, 1021, 1311};
// The hull whose ships count at a quarter of their speed, even at speed 0.
constexpr int LASSU_HAJOTEST = 80;
// Ticker lines.
constexpr int UZENET_CEL_ELVESZETT = 4;
// The building whose finished copy gives a colony its base radar.
constexpr int RADAR_EPULET = 1;
// Trader buildings: income at the docking planet, its bonus, and the exchange's trade port at a destination.
constexpr int KERESKEDO_JOVEDELEM = 48, KERESKEDO_BONUSZ = 49, KERESKEDO_KIKOTO = 50;
// Any planet is near enough for a trader's searches.
constexpr float KERESKEDO_KERESES = 1000000.0f;

// A target index held in a float, truncated toward zero; -1 for a value no index can have.
int celIndex(float v) { return v > -32768.0f && v < 32768.0f ? int(v) : -1; }

float hossz_starmap_tick(float dx, float dy) {
    return std::sqrt(dx * dx + dy * dy);
}

// --- The periodic pass ----------------------------------------------------------------------------------------

void alapRadar() {
    for (int p = 1; p <= BolygokSzama(); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pRadarRange >= 2) continue;
        bool van = false;
        if (b.pTulaj != 0 && b.pTulaj <= 18 && b.pFelderites[b.pTulaj] >= 0)
            for (int s = 1; s <= BuildingSlots(p) && !van; ++s)
                van = Epuletek[p][s].eTipus == RADAR_EPULET && Epuletek[p][s].eEpIdo == 0;
        b.pRadarRange = van ? 1 : 0;
    }
}

void flottaAlaphelyzet() {
    RadarnoveloFlottakSzama = 0;
    const int kovetett = Starmap_KovetettFlotta();
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj == SZABAD_FLOTTA) continue;
        fl.fSebesseg = 0.0f;
        fl.fRadar = 0.0f;
        fl.fFlags &= uint16_t(~(fCloaking | fCsataban));
        if (f == kovetett && !(fl.fAllapot & fHidden)) fl.fRadar = RadarHatotav[2] / 4.0f;
        if (fl.fTulaj <= 18) {
            if (!(fl.fFlags & fSpecKolonizalo)) OsszHanyKolonizalo[fl.fTulaj] += fl.fHanyKolonizalo;
            if (!(fl.fFlags & fSpecTerraformalo)) OsszHanyTerraformalo[fl.fTulaj] += fl.fHanyTerraformalo;
        }
        const bool novelo = std::find(std::begin(RADARNOVELO_AZONOSITOK), std::end(RADARNOVELO_AZONOSITOK),
                                      fl.fAzonosito) != std::end(RADARNOVELO_AZONOSITOK);
        if (novelo && RadarnoveloFlottakSzama < RADARNOVELO_MAX) RadarnoveloFlottak[RadarnoveloFlottakSzama++] = f;
    }
}

// Speed, radar reach and cloaking from the ships: a fleet moves at its slowest counting ship.
void hajokSzamolasa() {
    for (int h = 1; h <= OsszHanyHajo; ++h) {
        const HajoTipus& hajo = Hajok[h];
        if (hajo.hTerv == SZABAD_TERV || hajo.hTerv < 1 || !FlottaHasznalt(hajo.hFlotta)) continue;
        FlottaTipus& fl = Flottak[hajo.hFlotta];
        const TervTipus* terv = TervRekord(fl.fTulaj, hajo.hTerv);
        if (!terv) continue;
        float s = terv->tSebesseg;
        if (!(s > 0.0f || terv->tAlapTalalmany == LASSU_HAJOTEST)) continue;
        if (terv->tAlapTalalmany == LASSU_HAJOTEST) s /= 4.0f;
        if (fl.fSebesseg <= 0.00001f) fl.fSebesseg = s;
        fl.fSebesseg = fl.fAbszolutSebesseg <= 0.0f ? std::min(s, fl.fSebesseg) : fl.fAbszolutSebesseg;
        if (fl.fAllapot & fHidden) {
            fl.fRadar = 0.0f;
        } else {
            const int szint = terv->tRadar <= 5 ? terv->tRadar : 0;
            const float szorzo = fl.fTulaj <= 18 ? RadarHatotavSzorzo[fl.fTulaj] : 1.0f;
            fl.fRadar = std::max(fl.fRadar, RadarHatotav[szint] / 2.0f * szorzo);
        }
        if (terv->tFleetCloaking) fl.fFlags |= fCloaking;
        if (DebugData[DEBUG_SPEED]) fl.fSebesseg *= 100.0f;
    }
}

void periodikusMenet() {
    for (int e = 1; e <= 18; ++e) OsszHanyKolonizalo[e] = OsszHanyTerraformalo[e] = 0;
    alapRadar();
    flottaAlaphelyzet();
    hajokSzamolasa();
    Starmap_RadarPasses();
}

// Fleets whose ships fight in a running space battle are in battle this tick.
void csataJelzesek() {
    for (const SpwC& slot : spw) {
        if (!slot.aktiv) continue;
        for (int i = 0; i < slot.shipSlots(); ++i) {
            const urhajotipus& rekord = slot.urhajok[i];
            if (!rekord.hasznalt || rekord.tulaj == 0 || !rekord.hajok) continue;
            for (int k = 0; k < rekord.darab; ++k) {
                const int h = rekord.hajok[k];
                if (h >= 1 && h <= OsszHanyHajo && Hajok[h].hTerv != SZABAD_TERV &&
                    FlottaHasznalt(Hajok[h].hFlotta))
                    Flottak[Hajok[h].hFlotta].fFlags |= fCsataban;
            }
        }
    }
}

// An emptied fleet: the local player's is deleted through the turn (unless the transfer panel shows it), a fleet
// of a player not at this keyboard at once.
void uresFlotta(int f) {
    const FlottaTipus& fl = Flottak[f];
    if (fl.fHanyHajo >= 1 || fl.fSpec()) return;
    const bool panelen = AktKep == SCREEN_GALAXY_MAP && StarmapTransferMode &&
                         (f == StarmapTransferFlotta1 || f == StarmapTransferFlotta2);
    if (fl.fTulaj == EN && !panelen) {
        int32_t index = f;
        Multi_Send(MULTI_URES_FLOTTA_TORLES, EN, 4, &index, 0);
    }
    if (!EmberiBirodalom(fl.fTulaj)) FlottaDelete(f);
}

// --- One fleet's step ---------------------------------------------------------------------------------------------

// The target point of a fleet's order: a point, beside a planet (planetOffset), or a fleet's position. False when
// the order names no planet or fleet in use.
bool celPont(const FlottaTipus& fl, float planetOffset, float& x, float& y) {
    const int t = celIndex(fl.fCelX);
    switch (fl.fCelTipus) {
    case 0: x = fl.fCelX, y = fl.fCelY; return true;
    case 1:
        if (!LetezoBolygo(t)) return false;
        x = Bolygok[t].px, y = Bolygok[t].py + planetOffset;
        return true;
    case 2:
        if (!FlottaHasznalt(t)) return false;
        x = Flottak[t].fx, y = Flottak[t].fy;
        return true;
    default: return false;
    }
}

void megallit(int f) { FlottaMozgat(f, 0, 0, 0.0f, 0.0f); }

// Check 1: a followed or attacked fleet that was freed stops the order; one out of sight becomes a point move to
// where it is now.
void elveszettCel(int f) {
    const FlottaTipus& fl = Flottak[f];
    const int t = celIndex(fl.fCelX);
    if (!FlottaHasznalt(t)) {
        megallit(f);
        return;
    }
    const FlottaTipus& cel = Flottak[t];
    const int o = fl.fTulaj;
    const bool latja = o <= 18 && (cel.fLathato[o] & 1);
    const bool nemLatszik = (!latja && !cel.fMindigLathato()) || (cel.fAllapot & fHidden);
    if (!nemLatszik) return;
    const float x = cel.fx, y = cel.fy;
    // The player's attack that became a move says so where he looks: the ticker's line waits behind an unread
    // message, and the fleet's order read "Moving to a point" with no word.
    const auto elveszett = [f] {
        ScrollUzenetG1(UZENET_CEL_ELVESZETT, "", false, false);
        std::string sor = static_cast<const char*>(GetString(2, 4, 30));
        const size_t at = sor.find("%s");
        if (at != std::string::npos)
            sor.replace(at, 2, std::string(Flottak[f].fNev, strnlen(Flottak[f].fNev, sizeof Flottak[f].fNev)));
        ScrollHibaUzenet(sor.c_str());
    };
    if (!MultiPlayerMode) {
        if (o <= 8 && !DEBUGX) {
            FlottaMozgat(f, 1, 0, x, y);
            if (o == EN) elveszett();
        }
    } else if (o == EN) {
        int32_t index = f, tipus = 1, celTipus = 0;
        float cx = x, cy = y;
        Multi_Send(MULTI_FLEET_ORDER, EN, 4, &index, 4, &tipus, 4, &celTipus, 4, &cx, 4, &cy, 0);
        elveszett();
    } else if (!EmberiBirodalom(o)) {
        FlottaMozgat(f, 1, 0, x, y);
    }
}

// Merging on arrival at a planet: the strongest standing own fleet within Manhattan distance 10 of where the fleet
// was takes it in (the first by index of equal strength).
void osszevonasBolygonal(int f, float px, float py) {
    const int o = Flottak[f].fTulaj;
    if (o == KERESKEDO_BIRODALOM || o == 10) return;
    int legjobb = 0;
    for (int g = 1; g <= OsszHanyFlotta; ++g) {
        const FlottaTipus& masik = Flottak[g];
        if (g == f || masik.fTulaj != o || masik.fMozgasTipus != 0) continue;
        if ((masik.fFlags & (fSpecKolonizalo | fSpecTerraformalo)) || (masik.fAllapot & fHidden)) continue;
        if (std::fabs(px - masik.fx) + std::fabs(py - masik.fy) >= 10.0f) continue;
        if (!legjobb || masik.fOsszEro > Flottak[legjobb].fOsszEro) legjobb = g;
    }
    if (legjobb) FlottaOsszevon(legjobb, f);
}

void fertozes(int f, int t) {
    FlottaTipus& fl = Flottak[f];
    const BolygoTipus& b = Bolygok[t];
    if (!(fl.fFlags & fSpecVirus) && b.pVirusIdo > 0) fl.fFlags |= fSpecVirus;
    if ((fl.fFlags & fSpecVirus) && (b.pTulaj == fl.fTulaj || (fl.fTulaj == KERESKEDO_BIRODALOM && b.pTulaj != 0)))
        if (!Virus_CheckTerjedes(t)) Flottak[f].fFlags &= uint16_t(~fSpecVirus);
}

// The surface type 1 to 8 the race lives on best (the lowest of equal ones).
int legjobbFelszin(int faj) {
    if (faj < 0 || faj > 14) faj = 0;
    int k = 1;
    for (int s = 2; s <= 8; ++s)
        if (FajBolygoViszony[faj][s] > FajBolygoViszony[faj][k]) k = s;
    return k;
}

void terraformalas(int f, int t) {
    const int o = Flottak[f].fTulaj;
    const int k = legjobbFelszin(BirodalomIndex(o) ? PlayerFaj[o] : 0);
    Bolygok[t].pFelszin = uint8_t(k);
    Bolygok[t].pMap = uint8_t(LocateSpecificSurface(k - 1));
    SetBuildingHeights(t);
    StarmapRegroupStarGlows();
    Story_Special(24, o, t, 0, 0, 0, 0, 0);
    FlottaDelete(f);
    if (AktKep != SCREEN_COLONY || AktPlanet != t) return;
    if (TutorialEvent != 28) {
        AktKepKell = SCREEN_COLONY;
    } else if (std::strncmp(Bolygok[t].pNev, Tutorial_MainBolygoNeve, sizeof Bolygok[t].pNev) != 0) {
        AktKepKell = SCREEN_COLONY;
        TutorialCheckEvent(28);
    }
}

// A wormhole jump: the fleet comes out at the other end of the wormhole whose end it reached, and both ends are
// discovered. False when fleet t is the end of no wormhole.
bool fereglyukUgras(int f, int t, float& x, float& y) {
    const int o = Flottak[f].fTulaj;
    for (int w = 1; w <= std::min<int>(OsszHanyWormhole, MAX_WORMHOLE); ++w) {
        WormholeTipus& lyuk = Wormhole[w];
        int masikVeg;
        if (lyuk.flotta1 == t) {
            masikVeg = lyuk.flotta2;
            x = lyuk.x2, y = lyuk.y2;
        } else if (lyuk.flotta2 == t) {
            masikVeg = lyuk.flotta1;
            x = lyuk.x1, y = lyuk.y1;
        } else {
            continue;
        }
        lyuk.felfedezve1 = lyuk.felfedezve2 = 1;
        if (FlottaHasznalt(masikVeg) && o <= 18) Flottak[masikVeg].fLathato[o] = 1;
        Flottak[f].fRadar = 0.0f;
        Story_Special(20, o, 1, f, w, 0, 0, 0);
        return true;
    }
    return false;
}

// --- Trader fleets ---------------------------------------------------------------------------------------------

// On arrival: income for the owner of the nearest planet, then the trader docks hidden where it stood.
void kereskedoDokkol(int f) {
    if (!(Flottak[f].fAllapot & fHidden)) {
        const int p = SearchFlottahozKozeliBolygo(f, KERESKEDO_KERESES, false, false);
        if (LetezoBolygo(p)) {
            const int a = SearchBuilding(p, KERESKEDO_JOVEDELEM, true);
            const int b = std::min(SearchBuilding(p, KERESKEDO_BONUSZ, true), 1);
            const int o = Bolygok[p].pTulaj;
            const int m = BirodalomIndex(o) && PlayerFaj[o] == 3 ? 2 : 1;
            const double jovedelem = double(a) * 10000.0 * (1.0 + 0.5 * b) * m;
            if (o <= 18) {
                MoneyHozzaadLog(o, 0, double(int64_t(jovedelem)), __FILE__, __LINE__);
                TradeIncomeThisYear[o] = int32_t(std::clamp<int64_t>(int64_t(TradeIncomeThisYear[o]) + int64_t(jovedelem),
                                                                     INT32_MIN, INT32_MAX));
            }
        }
    }
    Flottak[f].fAllapot |= fHidden;
    megallit(f);
}

// A standing trader of the traders' empire chooses its next planet: near, friendly, trading and with a trade port
// weighs more; one more than 900 units away weighs less than nothing.
void kereskedoIndul(int f) {
    const FlottaTipus& fl = Flottak[f];
    if (fl.fMozgasTipus != 0 || !KereskedoFlotta(fl) || fl.fTulaj != KERESKEDO_BIRODALOM) return;
    if ((fl.fAllapot & fHidden) && rndlog(14, 0, 100, __FILE__, __LINE__) != 0) return;
    const int p0 = SearchFlottahozKozeliBolygo(f, KERESKEDO_KERESES, false, false);
    Flottak[f].fAllapot &= uint8_t(~fHidden);
    RndInitValasztas();
    int valasztott = 0;
    const float x = Flottak[f].fx, y = Flottak[f].fy;
    for (int q = 1; q <= BolygokSzama(); ++q) {
        const int b = Bolygok[q].pTulaj;
        if (b < 1 || b > 8 || q == p0) continue;
        const int a = LetezoBolygo(p0) && Bolygok[p0].pTulaj != 0 ? Bolygok[p0].pTulaj : b;
        int s = 1, r = 1;
        if (a <= 8) {
            s = Viszony[a][b].vSzovetsegiAllapot;
            r = 1 + (Viszony[a][b].vTradeAgreement & 1);
        }
        // Far beyond the galaxy the weight would overflow: such a planet is never chosen anyway.
        const float tav = std::min(hossz_starmap_tick(Bolygok[q].px - x, Bolygok[q].py - y), 1000000.0f);
        const int d = int(tav);
        const int n = SearchBuilding(q, KERESKEDO_KIKOTO, true) > 0 ? 3 : 1;
        if (RndValasztas(14, (900 - d) * 3 * s * r * n)) valasztott = q;
    }
    if (valasztott) FlottaMozgat(f, 1, 1, float(valasztott), 0.0f);
}

// --- Movement and arrival ----------------------------------------------------------------------------------------

struct Erkezes {
    int f, t;
    int16_t mozgas, cel; // the order that arrived
    float px, py;        // where the fleet stood before this step
    float x, y;          // where it ends the step
    bool csata;          // a battle was started
};

void erkezes(Erkezes& e) {
    const int f = e.f, t = e.t;
    Story_FleetArrivedSave(f);
    const uint16_t flags = Flottak[f].fFlags;
    const int o = Flottak[f].fTulaj;
    const bool bolygora = e.mozgas == 1 && e.cel == 1 && LetezoBolygo(t);
    if (flags & fSpecKolonizalo) {
        if (bolygora && Bolygok[t].pTulaj == 0) {
            BolygoElfoglal(t, o);
            Generate_Planet(t, o, BirodalomIndex(o) ? PlayerFaj[o] : 0, false, false, 0, 0);
            Story_Special(10, o, t, 0, 0, 0, 0, 0);
            FlottaDelete(f);
        }
        return;
    }
    if (flags & fSpecTerraformalo) {
        if (bolygora && Bolygok[t].pTulaj == 0) terraformalas(f, t);
        return;
    }
    if (Flottak[f].fAllapot & fEltunes) {
        Story_Special(16, Flottak[f].fAzonosito, f, 0, 0, 0, 0, 0);
        FlottaDelete(f);
        return;
    }
    if (bolygora) {
        fertozes(f, t);
        osszevonasBolygonal(f, e.px, e.py);
    }
    const bool celFlotta = e.cel == 2 && FlottaHasznalt(t);
    const bool fereglyuk = celFlotta && (Flottak[t].fFlags & fWormhole);
    if (FlottaHasznalt(f) && celFlotta && fereglyuk && (e.mozgas == 1 || e.mozgas == 2))
        fereglyukUgras(f, t, e.x, e.y);
    if (FlottaHasznalt(f) && e.mozgas == 2 && celFlotta) {
        if (Flottak[t].fFlags & fMeteor) {
            Story_Special(18, t, 2, f, 0, 0, 0, 0);
        } else if (!fereglyuk) {
            SpaceWarIndit(f, t, 0);
            e.csata = true;
        }
    }
    if (FlottaHasznalt(f) && e.mozgas == 2 && e.cel == 1 && LetezoBolygo(t)) {
        if (Flottak[f].fFlags & fMeteor) {
            Story_Special(18, f, 1, t, 0, 0, 0, 0);
        } else {
            Starmap_BolygoTamadas(f, t);
            e.csata = true;
        }
    }
    if (FlottaHasznalt(f) && e.mozgas == 1 && celFlotta &&
        !(Flottak[t].fFlags & (fSpecKolonizalo | fSpecTerraformalo))) {
        if (Flottak[t].fTulaj == Flottak[f].fTulaj) FlottaOsszevon(t, f);
        Story_FleetArrivedSave(f);
    }
    if (!FlottaHasznalt(f)) return;
    if (KereskedoFlotta(Flottak[f])) {
        e.x = e.px, e.y = e.py;
        kereskedoDokkol(f);
    } else if (!(e.mozgas == 1 && celFlotta && !fereglyuk)) {
        FlottaTovabbMozgat(f);
    }
}

// Moves a fleet toward its target; a fleet that follows a moving fleet aims ahead of it. Answers whether a battle
// was started on arrival.
bool mozgas(int f) {
    const FlottaTipus& fl = Flottak[f];
    const float px = fl.fx, py = fl.fy;
    float v = float(double(fl.fSebesseg) * 0.3);
    float tx, ty;
    if (!celPont(fl, 2.0f, tx, ty)) {
        // The checks before the move stop an order that names no planet or fleet; a kind of target no order has
        // stops here.
        megallit(f);
        return false;
    }
    const bool flottaCel = fl.fCelTipus == 2;
    float ax = tx, ay = ty;
    if (flottaCel) {
        v += 0.003f;
        const FlottaTipus& g = Flottak[celIndex(fl.fCelX)];
        float gx, gy;
        if (g.fMozgasTipus != 0 && g.fSebesseg > 0.0f && celPont(g, 0.0f, gx, gy)) {
            const float d1 = hossz_starmap_tick(tx - px, ty - py), d2 = hossz_starmap_tick(gx - tx, gy - ty);
            const float gv = g.fSebesseg * 0.3f;
            const float tau = std::min(d2 / gv, d1 / v * 0.5f);
            if (d2 > 0.0001f) {
                ax = tx + gv * tau * (gx - tx) / d2;
                ay = ty + gv * tau * (gy - ty) / d2;
            }
        }
    }
    const float dReal = hossz_starmap_tick(tx - px, ty - py);
    float dAim = hossz_starmap_tick(ax - px, ay - py);
    if (dAim == 0.0f) {
        dAim = dReal;
        ax = tx, ay = ty;
    }
    const float lepes = v * float(IdoSpeedSzorzo);
    if (dReal <= lepes || (flottaCel && dReal <= 1.0f)) {
        Erkezes e{f, celIndex(fl.fCelX), fl.fMozgasTipus, fl.fCelTipus, px, py, tx, ty, false};
        erkezes(e);
        if (FlottaHasznalt(f)) Flottak[f].fx = e.x, Flottak[f].fy = e.y;
        return e.csata;
    }
    Flottak[f].fx = px + lepes * (ax - px) / dAim;
    Flottak[f].fy = py + lepes * (ay - py) / dAim;
    return false;
}

} // namespace

bool KereskedoFlotta(const FlottaTipus& flotta) { return flotta.fAzonosito >= 10000 && flotta.fAzonosito <= 10999; }

bool Starmap_FlottaLepes(int f) {
    if (!FlottaHasznalt(f)) return false;
    if (Flottak[f].fMozgasTipus > 0 && Flottak[f].fCelTipus == 2) elveszettCel(f);

    FlottaTipus& fl = Flottak[f];
    const int o = fl.fTulaj;
    const int t = celIndex(fl.fCelX);
    // A planet order that names no planet of the galaxy would read past the planet table: it stops.
    if (fl.fMozgasTipus > 0 && fl.fCelTipus == 1 && !LetezoBolygo(t)) megallit(f);
    if (fl.fMozgasTipus == 2 && fl.fCelTipus == 1 && Bolygok[t].pTulaj == o) megallit(f);
    if (fl.fMozgasTipus == 1 && fl.fCelTipus == 1 && (fl.fFlags & (fSpecKolonizalo | fSpecTerraformalo)) &&
        Bolygok[t].pTulaj != 0) {
        // The player's colony ship that gives up its planet says why: it stopped where it was without a word.
        if (o == EN && (fl.fFlags & fSpecKolonizalo) && Bolygok[t].pTulaj != EN) {
            std::string message = static_cast<const char*>(GetString(2, 4, 25));
            const size_t at = message.find("%s");
            if (at != std::string::npos) message.replace(at, 2, Bolygok[t].pNev);
            ScrollHibaUzenet(message.c_str());
        }
        megallit(f);
    }
    if (o >= 1 && o <= 8 && !BirodalomEl[o]) {
        FlottaDelete(f);
        return false;
    }

    bool csata = false;
    if (fl.fMozgasTipus > 0 && fl.fSebesseg > 0.0f) {
        if (fl.fFlags & fCsataban) {
            megallit(f);
        } else {
            csata = mozgas(f);
            Story_SpaceBattleFinishedCheck();
            Story_FleetArrivedCheck();
            Story_GroundBattleFinishedCheck();
        }
    }
    if (FlottaHasznalt(f)) kereskedoIndul(f);
    return csata;
}

void Starmap_FixSelectedFleet() {
    if (StarmapMode != 2) return;
    const int f = AktFleet;
    if (f >= 1 && f <= OsszHanyFlotta && (Flottak[f].fFlags & fWormhole)) return;
    auto latja = [](const FlottaTipus& fl) { return BirodalomIndex(EN) && fl.fLathato[EN]; };
    if (FlottaHasznalt(f) &&
        ((latja(Flottak[f]) && !(Flottak[f].fAllapot & fHidden)) || DEBUGX || Flottak[f].fMindigLathato() ||
         MultiModes_AlarmShows(f)))
        return;
    auto elso = [](auto megfelel) {
        for (int g = 1; g <= OsszHanyFlotta; ++g)
            if (FlottaHasznalt(g) && megfelel(Flottak[g])) return g;
        return 0;
    };
    int uj = elso([](const FlottaTipus& fl) { return fl.fTulaj == EN && !(fl.fAllapot & fHidden); });
    if (!uj) uj = elso([](const FlottaTipus& fl) { return fl.fTulaj == EN; });
    if (!uj)
        uj = elso([&](const FlottaTipus& fl) {
            return latja(fl) || fl.fMindigLathato() || MultiModes_AlarmShows(int(&fl - Flottak));
        });
    if (uj)
        AktFleet = uj;
    else
        StarmapMode = 1;
    if (IOMode && IOAzonosito / 10 == 2) {
        if (IOString) std::strcpy(IOString, IOStringBackup);
        IOMode = false;
    }
}

void FRISSIT_Starmap() {
    GetENRadarKifejlesztve();
    if (Ido2 % 10 == 1) periodikusMenet();
    csataJelzesek();
    GroundWarSetBattleStatus();

    // A battle started by one fleet holds every later fleet of the tick where it stands.
    bool csata = false;
    for (int f = 1; f <= OsszHanyFlotta && !csata; ++f) {
        if (!FlottaHasznalt(f)) continue;
        csata = Starmap_FlottaLepes(f);
        if (FlottaHasznalt(f)) uresFlotta(f);
    }

    Starmap_ProductionStage();
    Starmap_FixSelectedFleet();
    StarmapPlanetKering += float(IdoSpeedSzorzo) / 1500.0f;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    StarmapPlanetKering = 0.0f;
    RadarnoveloFlottakSzama = 0;
    std::fill(std::begin(RadarnoveloFlottak), std::end(RadarnoveloFlottak), 0);
}));
} // namespace
