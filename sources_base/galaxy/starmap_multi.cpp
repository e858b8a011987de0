// The galaxy's network commands and the desynchronisation check; see the header.
#include "sources_base/galaxy/starmap_multi.h"

#include "kxlib/stdh/log_file.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

const int32_t MuholdAr[3] = {0, 3000, 3000};

SynchStruct SavedSynch;
int32_t last_synch = INT32_MAX;
int32_t last_synch_spwar;
int32_t Desync;

namespace {

// The answers of the turn being replayed: whether one arrived, and the players whose answer matched.
bool valaszJott;
CString egyezok;

// --- Reading a record --------------------------------------------------------------------------------------------

// Takes the next record of the type; see Multi_GetExact.
bool rekord(int tipus, int& kuldo, std::initializer_list<MultiPontosMezo> mezok) {
    return Multi_GetExact("MULTIGET_Starmap", tipus, kuldo, mezok);
}

// Takes a text record into a buffer of MULTI_SZOVEG_MERET bytes: a longer text is cut, the NUL forced.
bool szoveg_rekord(int tipus, int& kuldo, char (&szoveg)[MULTI_SZOVEG_MERET]) {
    int hossz = 0;
    MultiMezo field{&hossz, MULTI_SZOVEG_MERET, szoveg};
    kuldo = 0;
    if (!Multi_GetFields(tipus, &kuldo, &field, 1)) return false;
    szoveg[std::clamp(hossz, 0, MULTI_SZOVEG_MERET - 1)] = '\0';
    return kuldo >= 1 && kuldo <= 18;
}

// --- Indices from a record ---------------------------------------------------------------------------------------

bool sajat_bolygo(int p, int e) {
    return LetezoBolygo(p) && Bolygok[p].pTulaj == e;
}
bool sajat_flotta_starmap_multi(int f, int e) {
    return FlottaHasznalt(f) && Flottak[f].fTulaj == e;
}
// A place: a fleet (above 0) or minus a planet, of the empire.
bool sajat_hely(int hely, int e) {
    return hely > 0 ? sajat_flotta_starmap_multi(hely, e) : hely < 0 && sajat_bolygo(-hely, e);
}
// The empire's design d in use, null when there is none.
TervTipus* terv_starmap_multi(int e, int d) {
    if (e < 1 || e > 18 || d < 1 || d > OsszHanyTerv[e] || d > OsszHanyTervLefoglalva[e] || !Tervek[e]) return nullptr;
    TervTipus* t = &Tervek[e][d];
    return t->tTipus >= 0 ? t : nullptr;
}

CString jatekos_nev(int e) { return CString(PlayerNev[e], int(strnlen(PlayerNev[e], sizeof PlayerNev[e]))); }

// A fleet-name text input that is open is cancelled: its text comes back from the backup.
void flottanev_bevitel_megszakit() {
    if (!IOMode || IOAzonosito / 10 != 2) return;
    if (IOString) std::strcpy(IOString, IOStringBackup);
    IOMode = false;
}

// --- The commands ------------------------------------------------------------------------------------------------

void osztas() {
    int S, f;
    if (!rekord(MULTI_SPLIT, S, {{&f, 4}}) || !sajat_flotta_starmap_multi(f, S)) return;
    if (S == EN) --StarmapTransferOnElkuldve;
    const FlottaTipus regi = Flottak[f]; // FlottaNew may move the table
    const int uj = FlottaNew(AlapFlottaNev, S, regi.fAzonosito, regi.fx, regi.fy, 0);
    FlottaMozgat(f, 0, 0, 0.0f, 0.0f);
    if (S != EN || uj <= 0) return;
    AktFleet = uj;
    StarmapVillogasMode = 0;
    StarmapTransferMode = true;
    StarmapTransferTankMode = false;
    StarmapTransferValtozott = true;
    StarmapTransferKezdet = 0;
    StarmapTransferFlotta1 = f;
    StarmapTransferFlotta2 = uj;
    StarmapTransferHanyHely = 0;
    StarmapTransferObjLoaded = StarmapTransferCalculated = false;
    flottanev_bevitel_megszakit();
}

// The fleet the order names is the sender's, or one a sender may command besides its own.
bool parancsolhat(int f, int S) {
    if (Flottak[f].fTulaj == S || Flottak[f].fAzonosito == 8072) return true;
    // The scenario editor commands any fleet; another peer cannot know this machine's editor switch.
    return DebugData[DEBUG_SCENEDIT] && !MultiPlayerMode;
}

void flotta_parancs() {
    int S, f, mozgas, celTipus;
    float x, y;
    if (!rekord(MULTI_FLEET_ORDER, S, {{&f, 4}, {&mozgas, 4}, {&celTipus, 4}, {&x, 4}, {&y, 4}})) return;
    if (!FlottaHasznalt(f) || !parancsolhat(f, S)) return;
    static constexpr int Mozgasok[] = {0, 1, 2, 13, 14};
    if (std::find(std::begin(Mozgasok), std::end(Mozgasok), mozgas) == std::end(Mozgasok)) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // A target planet or fleet is an index that the strategic tick reads.
    if (celTipus == 1 ? !LetezoBolygo(int(x)) : celTipus == 2 ? !FlottaHasznalt(int(x)) : celTipus != 0)
        return;
    FlottaMozgat(f, mozgas, celTipus, x, y);

    if ((TutorialActive || TutorialPaused) && Flottak[f].fTulaj == EN && mozgas != 0 && TutorialEvent == 21) {
        float bx = 1.0f, by = 1.0f;
        for (int p = std::min(HanyBolygo, 200); p >= 1; --p)
            if (Bolygok[p].pTulaj == EN) {
                bx = Bolygok[p].px;
                by = Bolygok[p].py;
                break;
            }
        const int szint = std::clamp(GetENRadarKifejlesztve(), 0, 5);
        if (std::hypot(x - bx, y - by) > RadarHatotav[szint]) TutorialCheckEvent(21);
    }
}

void kolonizal() {
    int S, p, fajta;
    if (!rekord(MULTI_COLONISE, S, {{&p, 4}, {&fajta, 4}})) return;
    if (S == EN) StarmapKolonizaloElkuldve = false;
    if (!LetezoBolygo(p) || fajta < 1 || fajta > 2) return;
    const int x = int(Bolygok[p].px), y = int(Bolygok[p].py);
    if (fajta == 1) {
        const int f = FindNearestKolonizalo(x, y, S);
        if (f > 0) DeleteKolonizalo(f, p);
    } else {
        const int f = FindNearestTerraformalo(x, y, S);
        if (f > 0) DeleteTerraformalo(f, p);
    }
}

void urbazis_elad() {
    int S, p, hely;
    if (!rekord(MULTI_SELL_SPACE_BASE, S, {{&p, 4}, {&hely, 4}}) || !sajat_bolygo(p, S)) return;
    BolygoTipus& b = Bolygok[p];
    if (hely < 1 || hely > std::min(b.pSpBaseHany, 10)) return;
    MoneyHozzaadLog(S, 0, CsokkentettTervAr(S, b.pSpBase[hely]), __FILE__, __LINE__);
    for (int k = hely; k < std::min(b.pSpBaseHany, 10); ++k) b.pSpBase[k] = b.pSpBase[k + 1];
    --b.pSpBaseHany;
}

void muhold() {
    int S, p, fajta;
    if (!rekord(MULTI_SATELLITE, S, {{&p, 4}, {&fajta, 4}})) return;
    if (S == EN) StarmapSatelliteElkuldve = false;
    if (!LetezoBolygo(p) || fajta < 1 || fajta > 2) return;
    const int ar = MuholdAr[fajta];
    if (MoneyMennyi(S, 0) >= ar) {
        MoneyHozzaadLog(S, 0, -ar, __FILE__, __LINE__);
        Bolygok[p].pMuholdak[S] = uint8_t(fajta);
    } else if (S == EN) {
        ScrollHibaUzenet(GetString(2, 4, 8));
    }
}

void bolygo_beallitas() {
    int S, p, beallitas, ertek;
    if (!rekord(MULTI_PLANET_SETTING, S, {{&p, 4}, {&beallitas, 4}, {&ertek, 4}}) || !sajat_bolygo(p, S)) return;
    BolygoTipus& b = Bolygok[p];
    // Copies one setting to every planet of S that S still sees, this one included.
    auto mindenhova = [&](uint8_t BolygoTipus::*mezo) {
        for (int q = 1; q <= std::min(HanyBolygo, 200); ++q)
            if (Bolygok[q].pTulaj == S && Bolygok[q].pFelderites[S] >= 0) Bolygok[q].*mezo = b.*mezo;
    };
    // The stored values index the name tables of tax, autobuild and priority: out-of-range values are refused.
    auto beallit = [&](uint8_t& mezo, int legfeljebb) {
        if (ertek >= 0 && ertek <= legfeljebb) mezo = uint8_t(ertek);
    };
    switch (beallitas) {
    case 1: if (b.pAdo > 0) --b.pAdo; break;
    case 2: if (b.pAdo < 7) ++b.pAdo; break;
    case 3: if (b.pPrioritas > 0) --b.pPrioritas; break;
    case 4: if (b.pPrioritas < 3) ++b.pPrioritas; break;
    case 5: mindenhova(&BolygoTipus::pAdo); break;
    case 6: mindenhova(&BolygoTipus::pAutoBuild); break;
    case 7: mindenhova(&BolygoTipus::pPrioritas); break;
    case 8: beallit(b.pAdo, 7); break;
    // The screens list programmes 0 to 8, and 0 to 6 to an empire of race 5; a computer player's 9 and 10 are its
    // own, never a player's.
    case 9: beallit(b.pAutoBuild, S >= 0 && S <= 18 && PlayerFaj[S] == 5 ? 6 : 8); break;
    case 10: beallit(b.pPrioritas, 3); break;
    default: break;
    }
}

// A design may stand in a row of S's production: 0, or a design of S in use of the row's type (0 ships, 1 ground
// units).
bool sorba_valo(int S, int sor, int d) {
    if (d == 0) return true;
    const TervTipus* t = terv_starmap_multi(S, d);
    return t && t->tTipus == (sor == 0 ? 1 : 2);
}

// A production record from a peer is checked field by field before it replaces the planet's.
bool ervenyes_gyartas(const BolygoGyartasTipus& g, int S) {
    for (int s = 0; s <= 1; ++s) {
        bool cimke[5] = {};
        for (int k = 0; k < 4; ++k) {
            const uint8_t c = g.pProdCimke[s][k];
            if (c < 1 || c > 4 || cimke[c]) return false;
            cimke[c] = true;
            if (!sorba_valo(S, s, g.pProdTerv[s][k])) return false;
            if (g.pProdTerv[s][k] && (g.pProdDarab[s][k] < 1 || g.pProdDarab[s][k] > 100)) return false;
            if (g.pProdIsmetel[s][k] > 1 || g.pProdFlottaba[s][k] > 1) return false;
        }
        if (g.pProdKesz[s] > 100) return false;
    }
    return g.pAtiranyitas == 0 || sajat_bolygo(g.pAtiranyitas, S);
}

void gyartas_rekord() {
    int S, p;
    BolygoGyartasTipus g;
    if (!rekord(MULTI_PRODUCTION_RECORD, S, {{&p, 4}, {&g, int(sizeof g)}}) || !sajat_bolygo(p, S)) return;
    if (!ervenyes_gyartas(g, S)) {
        SDL_Log("MULTIGET_Starmap: production record from empire %d for planet %d is not valid; dropped", S, p);
        return;
    }
    Bolygok[p].pGyartas = g;
}

void ures_flotta() {
    int S, f;
    if (!rekord(MULTI_URES_FLOTTA_TORLES, S, {{&f, 4}}) || !FlottaHasznalt(f)) return;
    // A player asks for its own emptied fleet only: another's may be a wormhole's end, which carries no ship, or a
    // fleet just split off that still waits for its ships.
    if (Flottak[f].fTulaj != S) {
        KXLOG_REPEATED("MULTIGET_Starmap: empire %d asks to delete fleet %d of empire %d; dropped", S, f,
                       int(Flottak[f].fTulaj));
        return;
    }
    if (Flottak[f].fHanyHajo <= 0) FlottaDelete(f);
}

// Ground units: designs of type 2.
bool foldi(int S, int d) {
    const TervTipus* t = terv_starmap_multi(S, d);
    return t && t->tTipus == 2;
}

int szabad_hely(int f) { return std::max(0, Flottak[f].fMaxTank - Flottak[f].fHanyTank); }

void atpakol() {
    int S, honnan, hova, d, hajo, mennyi;
    if (!rekord(MULTI_TRANSFER, S, {{&honnan, 4}, {&hova, 4}, {&d, 4}, {&hajo, 4}, {&mennyi, 4}})) return;
    if (!sajat_hely(honnan, S) || !sajat_hely(hova, S) || !terv_starmap_multi(S, d) || hajo < 0 ||
        hajo > OsszHanyHajo)
        return;

    // Ships live in fleets only.
    for (int i = 1; i <= OsszHanyHajo && mennyi > 0 && hova > 0; ++i) {
        const HajoTipus& h = Hajok[i];
        if (h.hFlotta == honnan && h.hTerv == d && (hajo == 0 || hajo == i)) {
            HajoAtpakol(i, hova);
            --mennyi;
        }
    }
    if (foldi(S, d) && hova > 0) mennyi = std::min(mennyi, szabad_hely(hova));
    for (int k = 1; k <= OsszHanyTank && mennyi > 0; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kTulaj != honnan || t.kTerv != d) continue;
        TankAtpakol(honnan, hova, d, std::min(mennyi, t.kDarab));
        break;
    }
    if (honnan <= 0) return;
    int tobblet = std::max(0, Flottak[honnan].fHanyTank - Flottak[honnan].fMaxTank);
    for (int k = 1; k <= OsszHanyTank && tobblet > 0; ++k) {
        const TankTipus& t = Tankok[k];
        if (t.kTerv == SZABAD_TERV || t.kTulaj != honnan || !foldi(S, t.kTerv)) continue;
        int n = std::min(t.kDarab, tobblet);
        if (hova > 0) n = std::min(n, szabad_hely(hova));
        TankAtpakol(honnan, hova, t.kTerv, n);
        tobblet -= n;
    }
}

void gyartas() {
    int S, muvelet, p, sor, hely_mezo, cimke, ertek;
    if (!rekord(MULTI_PRODUCTION, S, {{&muvelet, 4}, {&p, 4}, {&sor, 4}, {&hely_mezo, 4}, {&cimke, 4}, {&ertek, 4}}))
        return;
    if (!sajat_bolygo(p, S) || muvelet < 1 || muvelet > 5 || sor < 0 || sor > 1) return;
    BolygoGyartasTipus& g = Bolygok[p].pGyartas;
    int j = 0;
    while (j < 4 && g.pProdCimke[sor][j] != cimke) ++j;
    if (j == 4) return;
    auto urbazis = [&](int d) {
        const TervTipus* t = terv_starmap_multi(S, d);
        return t && t->tUrbazis;
    };
    // A quantity never leaves 1 to 100, so more steps than that change nothing and a huge count cannot stall.
    const int lepesek = std::clamp(ertek, 0, 100);

    switch (muvelet) {
    case 1: {
        for (int i = 0; i < lepesek && g.pProdDarab[sor][j] > 1; ++i) --g.pProdDarab[sor][j];
        // With an empty head the bound would wrap round to 255 units delivered.
        if (g.pProdKesz[sor] >= g.pProdDarab[sor][0]) g.pProdKesz[sor] = uint8_t(std::max(g.pProdDarab[sor][0] - 1, 0));
        break;
    }
    case 2:
        for (int i = 0; i < lepesek && g.pProdDarab[sor][j] < 100; ++i) ++g.pProdDarab[sor][j];
        break;
    case 3:
        if (!urbazis(g.pProdTerv[sor][j])) g.pProdIsmetel[sor][j] ^= 1;
        break;
    case 4: {
        if (!sorba_valo(S, sor, ertek)) return;
        if (p == AktPlanet) {
            if (sor == 0 && PrVanShip) PrShipRemove = true;
            if (sor == 1 && PrVanTank) PrTankRemove = true;
        }
        if (j == 0 && g.pProdTerv[sor][0] != 0) {
            if (const TervTipus* t = terv_starmap_multi(S, g.pProdTerv[sor][0])) {
                const float ido = float(std::max(t->tGyartasIdo, 1));
                const float visszajar = float(t->tAr) * (1.0f - float(g.pProdHatra[sor]) / ido);
                MoneyHozzaadLog(S, 1, visszajar, __FILE__, __LINE__);
            }
        }
        if (ertek == 0) {
            if (g.pProdTerv[sor][j] == 0) break;
            GyartasLeptet(g, sor, j);
        } else {
            while (j > 0 && g.pProdTerv[sor][j - 1] == 0) --j;
            g.pProdTerv[sor][j] = int16_t(ertek);
            g.pProdDarab[sor][j] = 1;
            g.pProdIsmetel[sor][j] = 0;
            g.pProdFlottaba[sor][j] = 0;
        }
        if (j == 0) {
            const TervTipus* fej = terv_starmap_multi(S, g.pProdTerv[sor][0]);
            g.pProdHatra[sor] = fej ? fej->tGyartasIdo : 0;
            g.pProdKesz[sor] = 0;
        }
        if (p == AktPlanet && StarmapProductMode && g.pProdTerv[sor][0] != 0) {
            if (sor == 0) {
                PrShipAdd = true;
                PrShipTrans = 0.0f;
            } else {
                PrTankAdd = true;
                PrTankTrans = 0.0f;
            }
        }
        break;
    }
    case 5:
        g.pProdFlottaba[sor][j] ^= 1;
        break;
    default:
        break;
    }

    if (S == EN && !urbazis(g.pProdTerv[sor][j]) && AktKep == SCREEN_GALAXY_MAP && !Atlepes && !Belep &&
        LetezoBolygo(AktPlanet))
        ProductionSlotLamp(sor * 4 + j, Bolygok[AktPlanet].pGyartas.pProdIsmetel[sor][j] != 0);
}

void szoveg_sor(int tipus, const char* elvalaszto, int szin) {
    int S;
    char szoveg[MULTI_SZOVEG_MERET];
    if (szoveg_rekord(tipus, S, szoveg)) AddSzoveg(jatekos_nev(S) + elvalaszto + szoveg, szin);
}

void atiranyit() {
    int S, p, cel;
    if (!rekord(MULTI_REDIRECT, S, {{&p, 4}, {&cel, 4}}) || !sajat_bolygo(p, S)) return;
    if (cel != 0 && !sajat_bolygo(cel, S)) return;
    Bolygok[p].pGyartas.pAtiranyitas = uint8_t(cel);
}

void synch_keres() {
    int S;
    if (!rekord(MULTI_SYNCH_REQUEST, S, {})) return;
    SavedSynch.Save();
    Multi_Send(MULTI_SYNCH_ANSWER, EN, int(sizeof SavedSynch), &SavedSynch, 0);
}

// One line in the log for a bug report: the on-screen word alone is gone with the game.
void log_failed_check(int empire, const SynchStruct& answer) {
    SDL_Log("Desync: the world check of empire %d (%s) at time %d differs from this machine's at time %d (empire %d)",
            empire, static_cast<const char*>(jatekos_nev(empire)), int(answer.ido), int(SavedSynch.ido), int(EN));
}

void synch_valasz() {
    int S;
    SynchStruct valasz;
    if (!rekord(MULTI_SYNCH_ANSWER, S, {{&valasz, int(sizeof valasz)}})) return;
    valaszJott = true;
    if (valasz.ido != SavedSynch.ido) {
        AddSzoveg(jatekos_nev(S) + " sent synch at " + CString(valasz.ido) + ", not at " + CString(SavedSynch.ido) +
                      "!",
                  6);
        log_failed_check(S, valasz);
        Desync = S;
    } else if (!(valasz == SavedSynch)) {
        AddSzoveg(jatekos_nev(S) + " sent invalid synch!", 2);
        log_failed_check(S, valasz);
        Desync = S;
    } else if (S != EN) {
        if (Desync == S) Desync = 0;
        if (!egyezok.IsEmpty()) egyezok += ", ";
        egyezok += jatekos_nev(S);
    }
}

void halozati_sebesseg() {
    int S, sebesseg;
    // The scheduler divides the game time by the interval: it must be a positive number of ticks, at most 6.
    if (rekord(MULTI_NETWORK_SPEED, S, {{&sebesseg, 4}}) && sebesseg >= 1 && sebesseg <= 6) Multiplayer_speed = sebesseg;
}

void kilepett() {
    int S, E;
    if (!rekord(MULTI_PLAYER_LEFT, S, {{&E, 4}}) || E < 1 || E > 8) return;
    // The new host's record of the old host's leaving replays at one turn on every peer, which the moment each peer
    // found its host gone is not (the clients run up to a few turns apart): the change is logged at it.
    if ((Multi_HostChangesToLog >> E & 1u) && S == ServerBirodalom) {
        SDL_Log("NETWORK: host change at turn %d: %.10s (empire %d) left, %.10s (empire %d) hosts now",
                int(datarecv_ido), PlayerNev[E], E, PlayerNev[S], S);
        Multi_HostChangesToLog &= ~(1u << E);
    }
    // Only a human player leaves, and once: a second record (the old host's and a new host's for the same empire)
    // would count the machines down again.
    if (PlayerKi[E] != 1) return;
    SDL_Log("NETWORK: %.10s (empire %d) has left the game; the computer plays the empire", PlayerNev[E], E);
    PlayerKi[E] = 2;
    --ProgramMachines;
    AddSzoveg(jatekos_nev(E) + GetString(2, 4, 9), 6);
    SDL_strlcpy(PlayerNev[E], "computer", sizeof PlayerNev[E]);
    INIT_MI_KIESETT(E);
}

void ido_sebesseg() {
    int S, sebesseg;
    if (rekord(MULTI_GAME_SPEED, S, {{&sebesseg, 4}}) && sebesseg >= 1 && sebesseg <= 3) SetIdoSpeed(sebesseg, true);
}

void szunet() {
    int S;
    uint8_t szunet = 0;
    if (rekord(MULTI_PAUSE, S, {{&szunet, 1}})) SetIdoPause(szunet != 0, true);
}

void gyartas_kesz() {
    int S, p;
    if (!rekord(MULTI_PRODUCTION_FINISH, S, {{&p, 4}}) || !sajat_bolygo(p, S)) return;
    BolygoGyartasTipus& g = Bolygok[p].pGyartas;
    for (int sor = 0; sor <= 1; ++sor)
        if (g.pProdTerv[sor][0] != 0) g.pProdHatra[sor] = -1;
}

void atvetel() {
    int S;
    if (!rekord(MULTI_TAKE_OVER, S, {})) return;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj != S) continue;
        b.pAutoBuild = 1;
        b.pPrioritas = 2;
        b.pAdo = 3;
    }
    for (int d = 40; d <= std::min(OsszHanyTerv[S], OsszHanyTervLefoglalva[S]) && Tervek[S]; ++d) {
        TervTipus& t = Tervek[S][d];
        if (t.tAlapTalalmany >= 0 && t.tAlapTalalmany <= 192)
            SDL_strlcpy(t.tNev, Talalmanyok[t.tAlapTalalmany].rNev, sizeof t.tNev);
    }
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        FlottaTipus& flotta = Flottak[f];
        if (flotta.fTulaj == S && !(flotta.fFlags & (fSpecKolonizalo | fSpecTerraformalo))) flotta.fNev[0] = '\0';
    }
}

// Takes a record no one applies, so that the replay goes past it.
void eldob(int tipus) { Multi_GetFields(tipus, nullptr, nullptr, 0); }

void alkalmaz_starmap_multi(int tipus) {
    switch (tipus) {
    case MULTI_JOIN: {
        // A computer player's seat, taken over at a turn still to come: the host names the turn eleven ahead of
        // its own, which is replayed four later.
        int S, E, kor;
        if (rekord(MULTI_JOIN, S, {{&E, 4}, {&kor, 4}}) && E >= 1 && E <= 8 && E <= ProgramPlayers &&
            PlayerKi[E] != 1 && kor > datarecv_ido && kor <= datarecv_ido + 2 * MULTI_TURN_WINDOW)
            Multi_PrepareJoin(E, kor);
        break;
    }
    case MULTI_SPLIT: osztas(); break;
    case MULTI_FLEET_ORDER: flotta_parancs(); break;
    case MULTI_COLONISE: kolonizal(); break;
    case MULTI_SELL_SPACE_BASE: urbazis_elad(); break;
    case MULTI_SATELLITE: muhold(); break;
    case MULTI_PLANET_SETTING: bolygo_beallitas(); break;
    case MULTI_PRODUCTION_RECORD: gyartas_rekord(); break;
    case MULTI_URES_FLOTTA_TORLES: ures_flotta(); break;
    case MULTI_TRANSFER: atpakol(); break;
    case MULTI_PRODUCTION: gyartas(); break;
    case MULTI_CHAT: szoveg_sor(MULTI_CHAT, ": ", 3); break;
    case MULTI_ACTION: szoveg_sor(MULTI_ACTION, " ", 7); break;
    case MULTI_REDIRECT: atiranyit(); break;
    case MULTI_SYNCH_ANSWER: synch_valasz(); break;
    case MULTI_SYNCH_REQUEST: synch_keres(); break;
    case MULTI_NETWORK_SPEED: halozati_sebesseg(); break;
    case MULTI_PLAYER_LEFT: kilepett(); break;
    case MULTI_CLEAR_LOG:
        eldob(MULTI_CLEAR_LOG);
        ClearLogfiles();
        break;
    case MULTI_GAME_SPEED: ido_sebesseg(); break;
    case MULTI_PAUSE: szunet(); break;
    case MULTI_PRODUCTION_FINISH: gyartas_kesz(); break;
    case MULTI_TAKE_OVER: atvetel(); break;
    // Command 1 books money that no player can ask for; 3 to 9, 1022, 1023 and 1032 to 1038 are never sent.
    default: eldob(tipus); break;
    }
}

} // namespace

void MULTIGET_Starmap() {
    valaszJott = false;
    egyezok = "";
    static constexpr std::pair<int, int> Tartomanyok[] = {{1, 9}, {20, 29}, {1020, 1039}, {2000, 2000}};
    for (const auto& [also, felso] : Tartomanyok)
        for (int tipus = Multi_GetNextTipus(also, felso); tipus != -1; tipus = Multi_GetNextTipus(also, felso))
            alkalmaz_starmap_multi(tipus);

    if (valaszJott && DEBUGX && !egyezok.IsEmpty()) AddSzoveg(egyezok + " sent synch", 8);
    Starmap_FixSelectedFleet();
}

// --- Desynchronisation check -----------------------------------------------------------------------------------

namespace {
int jatekosok() { return std::clamp(ProgramPlayers, 0, 8); }

// Sums wrap round like the 32-bit sums of every peer, without overflowing a signed integer.
void hozzaad_starmap_multi(int32_t& osszeg, int64_t ertek) {
    osszeg = int32_t(uint32_t(osszeg) + uint32_t(ertek));
}
} // namespace

void SynchStruct::Save() {
    const int E = jatekosok();
    verzio = 2;
    ido = Ido;
    std::copy(RandSeed + 1, RandSeed + 21, seeds);
    for (int e = 1; e <= E; ++e) {
        bolygo[e] = flotta[e] = 0;
        flottaHely[e] = 0.0f;
        penz[e] = float(MoneyMennyi(e, 0));
    }
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) {
        const BolygoTipus& b = Bolygok[p];
        if (b.pTulaj >= 1 && b.pTulaj <= E)
            hozzaad_starmap_multi(bolygo[b.pTulaj], int64_t(b.pLakossag) + b.pHangulat);
    }
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const FlottaTipus& fl = Flottak[f];
        if (fl.fTulaj < 1 || fl.fTulaj > E) continue;
        hozzaad_starmap_multi(flotta[fl.fTulaj],
                              int64_t(fl.fHanyHajo) + fl.fHanyTank + fl.fOsszEro + fl.fOsszTankEro);
        flottaHely[fl.fTulaj] += fl.fx + fl.fy;
    }
    for (int e = 1; e <= E; ++e) {
        if (!BirodalomEl[e]) {
            terv[e] = 9999;
            continue;
        }
        int32_t ossz = 1111;
        for (int d = 1; d <= std::min(OsszHanyTerv[e], OsszHanyTervLefoglalva[e]) && Tervek[e]; ++d) {
            const TervTipus& t = Tervek[e][d];
            if (t.tTipus < 0) continue;
            ossz ^= t.tTipus ^ t.tUpgradeMire ^ t.tEredetiTulaj ^ t.tAlap ^ t.tAlapTalalmany ^ t.tHanyPod;
            for (int c = 1; c <= std::min(t.tHanyPod, 12); ++c) ossz ^= t.tPodTalalmany[c] ^ t.tPodDarab[c];
        }
        terv[e] = ossz;
    }
}

bool operator==(const SynchStruct& answer, const SynchStruct& own) {
    if (answer.verzio != own.verzio || answer.ido != own.ido) return false;
    if (!std::equal(std::begin(answer.seeds), std::end(answer.seeds), std::begin(own.seeds))) return false;
    auto kozel = [](float a, float b) { return std::fabs(double(a - b)) < 0.0001; };
    for (int e = 1; e <= jatekosok(); ++e) {
        if (!BirodalomEl[e]) continue;
        if (answer.bolygo[e] != own.bolygo[e] || answer.flotta[e] != own.flotta[e] || answer.terv[e] != own.terv[e])
            return false;
        if (!kozel(answer.flottaHely[e], own.flottaHely[e]) || !kozel(answer.penz[e], own.penz[e])) return false;
    }
    return true;
}

CString SynchStruct::ToString1() const {
    char sor[64];
    std::snprintf(sor, sizeof sor, "ver %d, ido %d, rand:", int(verzio), int(ido));
    CString s = sor;
    for (int k = 1; k <= 20; ++k) {
        std::snprintf(sor, sizeof sor, "%d:%u ", k, unsigned(seeds[k - 1]));
        s += sor;
    }
    return s;
}

CString SynchStruct::ToString2() const {
    char sor[64];
    CString s;
    auto egeszek = [&](const char* cim, const int32_t* ertekek) {
        s += cim;
        for (int e = 1; e <= jatekosok(); ++e) {
            std::snprintf(sor, sizeof sor, "%d:%d ", e, int(ertekek[e]));
            s += sor;
        }
    };
    egeszek("bolygo:", bolygo);
    egeszek("flotta:", flotta);
    egeszek("terv:", terv);
    s += "penz:";
    for (int e = 1; e <= jatekosok(); ++e) {
        const int egesz = int(penz[e]), szazad = int(penz[e] * 100) % 100;
        std::snprintf(sor, sizeof sor, "%d:%d.%d ", e, egesz, szazad);
        s += sor;
    }
    return s;
}

CString SynchStruct::ToString3() const {
    char sor[64];
    CString s = "flotta hely:";
    for (int e = 1; e <= jatekosok(); ++e) {
        std::snprintf(sor, sizeof sor, "%f ", double(flottaHely[e]));
        s += sor;
    }
    return s;
}

void MULTISEND_Starmap() {
    if (!GameStarted) return;
    // A loaded game may have gone back in time.
    if (Ido < last_synch) last_synch = Ido;
    if (int64_t(Ido) > int64_t(last_synch) + 3000) {
        last_synch_spwar = 0;
        last_synch = Ido;
        if (SuperVisor && MultiPlayerMode) Multi_Send(MULTI_SYNCH_REQUEST, EN, 0);
    }
}

void MULTISEND_SpWarSynch() {
    if (!GameStarted || !SuperVisor || !MultiPlayerMode) return;
    if (++last_synch_spwar > 80) {
        last_synch_spwar = 0;
        last_synch = Ido;
        Multi_Send(MULTI_SYNCH_REQUEST, EN, 0);
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    SavedSynch = {};
    last_synch = INT32_MAX;
    last_synch_spwar = 0;
    Desync = 0;
    valaszJott = false;
    egyezok = "";
}));
} // namespace
