// The new-game set-up; see the header. The order of the steps is part of the rules: the draws of stream 1 and the
// calls into the other modules must come in the same order on every peer.
#include "sources_base/menus/newgame.h"
#include "sources_base/save/loadsave.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_state.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_field.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/messages/messages.h"
#include "sources_base/research/research.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_geometry.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/texts_builtin.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The internal checks report this source name.
constexpr const char* ModulNewgame = "sources_base/qtvmain";

constexpr int TERVEK_UJ_JATEKBAN = 46; // designs every empire starts with
constexpr int TERVEK_KESZ = 40;        // designs completed before the starting technologies are known

// The names of the eight trader fleets of a new game.
const char* const KereskedoNevek[8] = {"Blackwing",  "Thornfly",   "Seveneyes", "Pergan",
                                       "Raptor",     "Silverwake", "Duskrunner", "Zenit"};

// The head start of the easy difficulty: building types of the first and of the further planet.
const int KonnyuEpuletek1[] = {14, 7, 52, 4, 6};
const int KonnyuEpuletek2[] = {21, 15, 16, 4, 6, 7, 3, 52, 52, 52, 10};

void PollSound() { Poll(true); }

bool ember_newgame(int e) {
    return e >= 0 && e <= 18 && PlayerKi[e] == 1;
}

// Planet counts that come from the lobby or a file, kept within the planet table.
int bolygoHatar(int n) { return std::clamp(n, 0, 200); }

// The lowest-numbered planet 1 to HanyBolygo owned by the empire, 0 when none.
int elsoBolygo(int e) {
    for (int p = 1; p <= bolygoHatar(HanyBolygo); ++p)
        if (Bolygok[p].pTulaj == e) return p;
    return 0;
}

// The state a race has of an invention in the templates; a race outside the table has none.
uint8_t sablonAllapot(int n, int faj) {
    return faj >= 0 && faj <= 18 ? Talalmanyok0[n].rProjectAllapot[faj] : 0;
}

// Completes and prices designs from..to of every empire.
void TervekKeszre(int from, int to) {
    for (int e = 1; e <= 18; ++e) {
        const int utolso = std::min(to, std::min(OsszHanyTerv[e], OsszHanyTervLefoglalva[e]));
        for (int d = from; d <= utolso && Tervek[e]; ++d) {
            TervAutoDesign(e, d, 0);
            TervUjraSzamol(e, d, false, true);
            PollSound();
        }
    }
}

// Copies the template designs from..to into every empire's table with the empire's race.
void TervekMasol(int from, int to) {
    for (int e = 1; e <= 18; ++e) {
        if (!Tervek[e] || OsszHanyTervLefoglalva[e] < to) {
            SDL_Log("InitNewGame: no room for the designs of empire %d", e);
            continue;
        }
        for (int d = from; d <= to; ++d) {
            Tervek[e][d] = Tervek0[d];
            Tervek[e][d].tEredetiTulaj = PlayerFaj[e];
        }
    }
}

// A starting population: the base plus a draw of -300 to 300, capped near 32000 unless the empire has developed
// invention 93.
int32_t KezdoLakossag(int e, int32_t lakossag) {
    if (lakossag > 32000 && Talalmanyok[93].rProjectAllapot[e] != 5)
        lakossag = 32000 + rndlog(1, 0, 600, __FILE__, __LINE__) - 300;
    return lakossag;
}

void InitKezdoFlottak(int type) {
    for (int e = 1; e <= 8; ++e) {
        if (!BirodalomEl[e]) continue;
        int h = st_bSearch(-e, 2);
        // An answer outside the planet table would be read past it: the fleet starts at the galaxy's centre.
        if (h < 0 || h > 200) h = 0;
        const char* nev = ember_newgame(e) ? "Conqueror" : static_cast<const char*>(AlapFlottaNev);
        const int f = FlottaNew(nev, e, 0, Bolygok[h].px, Bolygok[h].py - 15.0f, 0.0f);
        if (f > 0) {
            AktFleet = f;
            HajoNew(f, 43);
            HajoNew(f, 43);
            if (!(e == 5 && type == NEWGAME_MULTIPLAYER)) HajoNew(f, 43);
            if (type != NEWGAME_MULTIPLAYER && ember_newgame(e)) {
                if (Nehezseg == 1) {
                    HajoNew(f, 43);
                    HajoNew(f, 44);
                    HajoNew(f, 45);
                } else if (Nehezseg == 2) {
                    HajoNew(f, 43);
                    HajoNew(f, 44);
                }
            }
            TankNew(f, 42, 8);
            TankNew(f, 41, 2);
        }
        if (e == EN) AktPlanet = h;
    }
    for (int i = 1; i <= 8; ++i) {
        const int x = rndlog(1, -250, 250, __FILE__, __LINE__);
        const int y = rndlog(1, -250, 250, __FILE__, __LINE__);
        const int f = FlottaNew(KereskedoNevek[i - 1], 9, 10000 + i, float(x), float(y), 5.0f);
        if (f <= 0) continue;
        Flottak[f].fFlags &= uint16_t(~fNeveLatszik);
        HajoNew(f, 8);
    }
}

void InitKonnyuKezdes() {
    if (EN < 1 || EN > 18) return;
    const int p1 = elsoBolygo(EN);
    const int p2 = AddPlanet(EN);
    if (p1 < 1 || p1 > 200 || p2 < 1 || p2 > 200) return;
    Bolygok[p1].pGazdagsag = 150;
    Bolygok[p2].pGazdagsag = 125;
    for (int t : KonnyuEpuletek1) EpuletNewSearchLocation(p1, t, true, 0, -1, -1);
    for (int t : KonnyuEpuletek2) EpuletNewSearchLocation(p2, t, true, 0, -1, -1);
    Bolygok[p1].pLakossag = 15916;
    Bolygok[p2].pLakossag = 15140;
}

} // namespace

bool ProgramNowStarting = false;
bool DiplomaciaEngedelyezve = true;
bool SpyEngedelyezve = true;
bool TradeEngedelyezve = true;

int32_t HanyGepiJatekos = 0;
int32_t ScrirmishPopulation = 0;
int32_t ScrirmishTechicalLevel = 0;
int32_t ScrirmishPlanetNumber = 0;
int32_t ScrirmishStartingMoney = 0;

const float RadarHatotav2Init[8] = {0.0f, 0.0f, 0.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f};

// clang-format off
const uint8_t ScirmishTalalmanyFejlesztes[193] = {
    0, 0, 1, 2, 3, 0, 1, 1, 1, 2, 2, 3, 0, 0, 0, 0, // 0..15
    1, 0, 1, 1, 2, 3, 1, 2, 2, 3, 2, 3, 3, 3, 1, 2, // 16..31
    0, 0, 1, 2, 3, 2, 0, 2, 2, 3, 3, 0, 0, 0, 0, 0, // 32..47
    0, 1, 1, 2, 2, 3, 3, 2, 3, 1, 1, 2, 2, 3, 0, 0, // 48..63
    0, 1, 2, 3, 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 1, 2, // 64..79
    1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 2, 2, 0, 0, // 80..95
    0, 0, 0, 0, 0, 2, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, // 96..111
    0, 0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 0, 0, 3, 0, // 112..127
    0, 1, 2, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, // 128..143
    0, 0, 1, 2, 3, 2, 3, 1, 3, 2, 1, 2, 2, 3, 2, 0, // 144..159
    1, 0, 1, 2, 2, 3, 2, 3, 2, 3, 0, 2, 3, 3, 0, 0, // 160..175
    0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 176..191
    0,                                              // 192
};
// clang-format on

void InitAdvancedTalalmanyok(int type) {
    if (type == NEWGAME_CAMPAIGN) {
        for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e) {
            if (ember_newgame(e)) continue;
            if (Nehezseg >= 3) {
                TalalmanyKifejlesztve(e, 6);
                TalalmanyKifejlesztve(e, 18);
                TalalmanyKifejlesztve(e, 22);
            }
            if (Nehezseg >= 2) TalalmanyKifejlesztve(e, 153);
            if (Nehezseg == 4) {
                TalalmanyKifejlesztve(e, 146);
                TalalmanyKifejlesztve(e, 162);
            }
        }
    }
    if (type == NEWGAME_SKIRMISH) {
        for (int e = 1; e <= 8; ++e) {
            if (!BirodalomEl[e]) continue;
            const int szint = ScrirmishTechicalLevel + (!ember_newgame(e) && Nehezseg == 4 ? 1 : 0);
            for (int n = 1; n <= 192; ++n) {
                const uint8_t allapot = Talalmanyok[n].rProjectAllapot[e];
                if (allapot > 0 && allapot != 5 && ScirmishTalalmanyFejlesztes[n] <= szint)
                    TalalmanyKifejlesztve(e, n);
            }
        }
        Research_TalalmanyUjraSzamol();
    }
    for (int n = 1; n <= 192; ++n) {
        TalalmanyTipus& t = Talalmanyok[n];
        for (int m = 1; m <= 8; ++m) {
            if (t.rProjectAllapot[m] != 5) continue;
            for (int b = 1; b <= 8; ++b) {
                if (t.rProjectAllapot[b] != 5) continue;
                t.rKemkedeshezIsmeri[m][b] = 1;
                t.rKemkedeshezIsmeri[b][m] = 1;
            }
        }
    }
}

void InitScirmishBolygok() {
    int hany = 1;
    int32_t alap1 = 12000, alap2 = 8500;
    switch (ScrirmishPopulation) {
    case 1:
        hany = 1 + (HanyBolygo > 30 ? 1 : 0) + (HanyBolygo > 60 ? 1 : 0);
        break;
    case 2:
        hany = HanyBolygo / 15;
        alap1 = 24000;
        alap2 = 21000;
        break;
    case 3:
        // A computer-player count of -3 would divide by zero: such a galaxy gives one planet each.
        hany = HanyGepiJatekos + 3 > 0 ? HanyBolygo / (HanyGepiJatekos + 3) : 1;
        alap1 = 51000;
        alap2 = 21000;
        break;
    default:
        break;
    }
    static const int32_t TovabbiAlap[3] = {15000, 23000, 18000};

    for (int e = 1; e <= 8; ++e) {
        if (!BirodalomEl[e]) continue;
        const int pl = st_bSearch(-e, 2);
        LEGACY_CHECK(pl, ModulNewgame);
        // Without a home planet the steps below would populate planet 0, the galaxy's template record.
        if (pl < 1 || pl > 200) continue;
        BolygoTipus& h = Bolygok[pl];
        h.pLakossag = KezdoLakossag(e, alap1 + rndlog(1, 0, 600, __FILE__, __LINE__) - 300);
        GenerateCivilBuildings(pl);
        GenerateEnergyBuildings(pl);
        for (int j = 1; j <= hany - 1; ++j) {
            const int p = st_bGetNearest(int(h.px), int(h.py), 0);
            // No free planet left: the empire keeps what it has.
            if (p < 1 || p > 200) break;
            Generate_Planet(p, e, PlayerFaj[e], true, false, 0, 0);
            int32_t lakossag;
            if (hany < 3)
                lakossag = alap2 + rndlog(1, 0, 600, __FILE__, __LINE__) - 300;
            else
                lakossag = TovabbiAlap[j % 3] * rndlog(1, 80, 120, __FILE__, __LINE__) / 100;
            Bolygok[p].pLakossag = KezdoLakossag(e, lakossag);
            GenerateCivilBuildings(p);
            GenerateEnergyBuildings(p);
        }
    }
}

void NewGameWarfareViews() {
    for (int i = 0; i < bolygoHatar(HanyBolygo2); ++i) {
        static const float Nezet[5] = {-517.5548706f, 499.8431091f, -1100.0f, -0.785398185f, 0.0f};
        std::copy(std::begin(Nezet), std::end(Nezet), Warfare[i].viewcamera);
        Warfare[i].endcountdown = -1;
    }
}

void NewGameLockedInventions() {
    for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e) {
        Talalmanyok[89].rProjectAllapot[e] = 0;
        Talalmanyok[124].rProjectAllapot[e] = 0;
        Talalmanyok[159].rProjectAllapot[e] = 0;
    }
    Talalmanyok[147].rNeeded[2] = 7;
    for (int e = 1; e <= std::min(ProgramPlayers, 8); ++e)
        for (int b = 1; b <= std::min(ProgramPlayers, 8); ++b)
            for (int n : {159, 124, 89}) Talalmanyok[n].rKemkedeshezIsmeri[e][b] = 0;
}

void InitNewGame(int seed, int type, int campaign, int difficulty) {
    // The reset before a saved game is read is no game yet: only the load that fills it makes it one.
    SaveGameFromPlay = type != NEWGAME_LOAD_RESET;
    // 1. The running scenario and the screen locks.
    delete MainScenarioDescriptor;
    MainScenarioDescriptor = nullptr;
    scenario_registry_name[0] = '\0';
    scenario_kezdesi_ido = 0;
    NemSzabadEpiteni = 0;
    std::fill(std::begin(KepernyokLetiltva), std::end(KepernyokLetiltva), false);
    // A reason for the defeat or the victory of an earlier game is none of this one's.
    DefeatReasonKind = 0;
    DefeatVideosWaiting = false;
    VictoryReasonKind = 0;
    VictoryVideosWaiting = false;

    // 2. A campaign without a campaign type takes the configured one, and without that it is a skirmish.
    if (type == NEWGAME_CAMPAIGN && campaign == 0) {
        campaign = std::atoi(ConfigFile.GetParam("campaign", "0"));
        if (campaign == 0) {
            type = NEWGAME_SKIRMISH;
            HanyGepiJatekos = 7;
            ScrirmishPopulation = 0;
            ScrirmishTechicalLevel = 0;
            ScrirmishPlanetNumber = 80;
            ScrirmishStartingMoney = 50000;
        }
    }
    // 3, 4. Campaign type and difficulty.
    CampaignType = type == NEWGAME_CAMPAIGN ? (campaign >= 1 && campaign <= 3 ? campaign : 1) : 0;
    if (difficulty == 0) difficulty = std::atoi(ConfigFile.GetParam("Difficulty", "2"));
    if (difficulty > 0) Nehezseg = difficulty;
    if (Nehezseg < 1 || Nehezseg > 4) Nehezseg = 2;

    // 5, 6. Battle flags cleared; the star log and the information charts emptied.
    Desync = 0;
    scenario_nevbevitelkell = 0;
    scenario_score = 0;
    std::fill(std::begin(BattlesWon), std::end(BattlesWon), 0);
    VoltHarc = false;
    InitializeStarLog();
    InitializeInfoCharts();

    // 7. The campaign's empire.
    if (type == NEWGAME_CAMPAIGN) {
        EN = 2 * CampaignType - 1;
        PlayerKi[1] = 2;
        PlayerKi[EN] = 1;
        HangLejatszasKell = CampaignType;
    }

    // 8, 9. The random streams seeded; the on-screen message log emptied.
    RandomInit(seed);
    for (int i = 0; i < 8; ++i) {
        Szovegek[i] = "";
        SzovegSzin[i] = 0;
    }

    // 10. Every ground-battle field and landing zone is bound to its planet again.
    for (int i = 0; i < 200; ++i) {
        WF& mezo = Warfare[i];
        mezo.Free();
        mezo.planet = mezo.scene->sparks.planet = mezo.scene->smoke.planet = i + 1;
        mezo.endcountdown = -1;
        mezo.weather = 0;
        LandingZones[i].planet = i + 1;
    }

    // 11. Per-planet and per-empire totals.
    for (int p = 1; p <= 200; ++p) {
        BolygoMennyiErodEro[p] = BolygoMennyiFoldiEro[p] = BolygoMennyiIonGunEro[p] = 0;
        BolygoMennyiTuzoltosag[p] = BolygoNeededMoral[p] = 0;
        HanyEpulet[p] = 0;
    }
    for (int e = 1; e <= 18; ++e) FullGDP[e] = FullTax[e] = 0;

    // 12. The growable tables at their new-game capacities.
    PollSound();
    OldReallocate(&Flottak, int(sizeof(FlottaTipus)), &MAXHANYFLOTTA, 100);
    OldReallocate(&Hajok, int(sizeof(HajoTipus)), &MAXHANYHAJO, 100);
    for (int p = 1; p <= 200; ++p) {
        OldReallocate(&Epuletek[p], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[p], 0);
        HanyEpuletLefoglalva[p] = 0;
    }
    // The heap is not given back here: a load would fault every page of the tables it grows back in again. The main
    // menu gives it back when a game is left (MainScr_Belep).

    // 13. The story engine's new-game reset.
    NEWGAME_Story();
    PollSound();

    // 14. Money, the living empires and what each knows.
    for (int e = 1; e <= 18; ++e) {
        Money[e] = 50000;
        if (ember_newgame(e) && Nehezseg == 2) Money[e] = 80000;
        if (ember_newgame(e) && Nehezseg == 1) Money[e] = 125000;
        if (type == NEWGAME_SKIRMISH) Money[e] = ScrirmishStartingMoney;

        if (type == NEWGAME_MULTIPLAYER) {
            if (ember_newgame(e)) BirodalomEl[e] = 1;
        } else {
            BirodalomEl[e] = e <= ProgramPlayers2 ? 1 : 0;
            if (type == NEWGAME_SKIRMISH && !ember_newgame(e) && e > 8) BirodalomEl[e] = 0;
        }

        static const int32_t Miota[5] = {0, 1800, 1800, 300, 0};
        for (int j = 0; j <= 18; ++j) {
            BirodalomIsmeri[e][j] = 0;
            BirodalomMiotaIsmeri[e][j] = !ember_newgame(j) && Nehezseg == 4 ? 600 : Miota[Nehezseg];
        }
        BirodalomIsmeri[e][e] = 1;
        BirodalomIsmeri[e][10] = 1;

        TradeIncomeLastYear[e] = TradeIncomeThisYear[e] = 0;
        TaxIncomeLastYear[e] = TaxIncomeThisYear[e] = 0;
    }

    // 15. A skirmish keeps one human and HanyGepiJatekos computer empires among empires 1 to 8.
    if (type == NEWGAME_SKIRMISH) {
        LEGACY_CHECK(HanyGepiJatekos<=8-1, ModulNewgame);
        LEGACY_CHECK(HanyGepiJatekos>0, ModulNewgame);
        for (int i = 0; i < 7 - HanyGepiJatekos; ++i) {
            // Without a living computer player left the draw below would never end.
            bool vanGepi = false;
            for (int e = 1; e <= 8; ++e)
                vanGepi = vanGepi || (BirodalomEl[e] && !ember_newgame(e));
            if (!vanGepi) break;
            for (;;) {
                const int e = rndlog(1, 1, 8, __FILE__, __LINE__);
                if (BirodalomEl[e] && !ember_newgame(e)) {
                    BirodalomEl[e] = 0;
                    break;
                }
            }
        }
    }

    // 16. The galaxy.
    if (type == NEWGAME_SKIRMISH || type == NEWGAME_MULTIPLAYER) {
        if (type == NEWGAME_SKIRMISH) HanyBolygo = ScrirmishPlanetNumber;
        HanyBolygo = bolygoHatar(HanyBolygo);
        HanyBolygo2 = HanyBolygo;
        Generate_Stars();
        if (BirodalomEl[3]) {
            for (int p = 1; p <= bolygoHatar(HanyBolygo); ++p) {
                if (Bolygok[p].pTulaj != 3) continue;
                EpuletNewSearchLocation(p, 48, true, 0, -1, -1);
                EpuletNewSearchLocation(p, 50, true, 0, -1, -1);
                EpuletNewSearchLocation(p, 52, true, 0, -1, -1);
            }
        }
    } else {
        HanyBolygo = HanyBolygo2 = 0;
    }

    // 17. Traders and pirates alive; diplomacy, trade and espionage allowed; the money set up.
    BirodalomEl[9] = BirodalomEl[10] = 1;
    DiplomaciaEngedelyezve = TradeEngedelyezve = SpyEngedelyezve = true;
    MoneyInit(true, 0);

    // 18. Date and time.
    Ev = 2327;
    Honap = 3;
    Nap = 12;
    OldNap = 12;
    Ido = DatumToIdo(2327, 3, 12, 0);
    Ido2 = 0;
    IdoMultiPlayerBattle = 0;
    Counter = 0;
    TutorialCounter = 0;
    Multiplayer_speed = 1;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;

    // 19. Spies: players of race 5 start without one.
    for (int e = 1; e <= 8; ++e) {
        OsszHanyKem[e] = HanyKemLehet[e] = HanyKemLehetOsszesen[e] = HanyKemVan[e] = 0;
        // The economy's trade-port count is rebuilt by its first pass, which reads the previous one first.
        HanyTradePortVan[e] = 0;
        for (int p = 1; p <= 200; ++p) HanyKemKozpontBolygonkent[e][p] = 0;
        for (int s = 0; s <= 12; ++s) {
            KemTipus& kem = Kemek[e][s];
            kem.sStatusz = 0;
            kem.sUjonnanJelentkezett = 0;
            kem.sKinekKettosKem = 0;
            kem.sKuldetes = 0;
            kem.sSzetoszthato = 0;
        }
        if (PlayerFaj[e] != 5) {
            std::memcpy(static_cast<void*>(Kemek[e]), Kemek0, sizeof Kemek[e]);
            Spy_New(e);
        }
    }
    // 20. The story missions wait for their stories (the first byte of the flag word).
    for (int k = 14; k <= 26; ++k) KemKuldetesek[k].Engedelyezve &= ~int32_t(0xff);

    // 21. Empty unit tables and the design tables at their new-game size.
    OsszHanyWaypoint = 0;
    OsszHanyFlotta = 0;
    OsszHanyHajo = 0;
    OsszHanyTank = 0;
    for (int e = 1; e <= 18; ++e) {
        OsszHanyTervLefoglalva[e] = 0;
        OsszHanyTerv[e] = TERVEK_UJ_JATEKBAN;
    }
    PollSound();
    TervekReallocate();
    PollSound();

    // 22, 23. The inventions from their templates, each empire with its race's states.
    std::memcpy(static_cast<void*>(Talalmanyok), Talalmanyok0, sizeof Talalmanyok);
    for (int n = 1; n <= 192; ++n)
        for (int e = 1; e <= std::min(ProgramPlayers2, 18); ++e)
            Talalmanyok[n].rProjectAllapot[e] = sablonAllapot(n, PlayerFaj[e]);
    for (int n = 1; n <= 192; ++n) {
        const float szorzat = float(TalalmanyokrEro[n]) * float(Talalmanyok[n].rHP);
        // A negative product has no root; a huge one does not fit the table.
        const double gyok = szorzat > 0.0f ? std::sqrt(double(szorzat)) : 0.0;
        TalalmanyEroHP[n] = gyok < 2147483647.0 ? int32_t(gyok) : INT32_MAX;
    }

    // 24 to 26. Designs, the starting technologies, and the designs that need them.
    TervekMasol(0, TERVEK_KESZ);
    TervekKeszre(1, TERVEK_KESZ);
    TervekMasol(TERVEK_KESZ + 1, TERVEK_UJ_JATEKBAN);
    InitAdvancedTalalmanyok(type);
    if (type == NEWGAME_SKIRMISH) InitScirmishBolygok();
    TervekKeszre(TERVEK_KESZ + 1, TERVEK_UJ_JATEKBAN);

    // 27. Exchange offers, the empires' colonisers, terraformers and fleets, laboratory levels.
    TradeHanyTradeCuccVan = 0;
    for (int e = 0; e <= 18; ++e) {
        OsszHanyKolonizalo[e] = OsszHanyTerraformalo[e] = OsszHanySajatFlotta[e] = 0;
        KiMelyikBolygonVan[e] = -1;
        for (int k = 1; k <= 3; ++k) LaborSzint[e][k] = LaborSzintOsszes[e][k] = 0;
    }

    // 28. Planet state and the planet models, drawn in this order.
    for (int p = 1; p <= bolygoHatar(HanyBolygo2); ++p) {
        BolygoTipus& b = Bolygok[p];
        for (int e = 0; e <= 18; ++e) {
            b.pFelderites[e] = 0;
            b.pMuholdak[e] = 0;
        }
        b.pSpBaseHany = 0;
        for (int k = 1; k <= 19; ++k) b.pProblemak[k] = 0;
        b.pMoralCSokkentoBarkacs = 0;
        b.pMoralCSokkentoBarkacsSebesseg = 0;
        const uint32_t r = uint32_t(rndlog(1, 128, 255, __FILE__, __LINE__));
        const uint32_t g = uint32_t(rndlog(1, 128, 255, __FILE__, __LINE__));
        const uint32_t k = uint32_t(rndlog(1, 128, 255, __FILE__, __LINE__));
        b.szin = (r << 16) | (g << 8) | k;
        b.bolygomeret = uint8_t(rndlog(1, 0, 99, __FILE__, __LINE__));
        b.csillagmeret = uint8_t(rndlog(1, 5, 9, __FILE__, __LINE__));
        b.SpinSpeed = uint8_t(rndlog(1, 8, 15, __FILE__, __LINE__));
        b.Yaw = uint8_t(rndlog(1, 0, 99, __FILE__, __LINE__));
        b.Dist = uint8_t(rndlog(1, 20, 99, __FILE__, __LINE__));
        b.Speed = uint8_t(rndlog(1, 50, 99, __FILE__, __LINE__));
        BolygoUtolsoKozeliFlotta[p] = 0;
        BolygoMennyiIdejeLazad[p] = 0;
    }

    // 29 to 32. Morale effects, the galaxy map's view, radar ranges and the screens' cursors.
    GlobalisMoralCSokkentoBarkacs = GlobalisMoralCSokkentoBarkacsSebesseg = 0;
    for (int e = 0; e <= 18; ++e) ResearchAktFejlesztett[e] = 0;
    StarmapMode = 1;
    StarmapTransferEgyesMode = 0;
    AktFleet = 1;
    AktPlanet = 1;
    for (int p = bolygoHatar(HanyBolygo); p >= 1; --p)
        if (Bolygok[p].pTulaj == EN) {
            AktPlanet = p;
            break;
        }
    StarmapPlanetKering = 0.0f;
    OsszHanyWormhole = 0;
    WormHoles.RemoveAll();
    StarmapWormHoleParticles.ZapAll();
    for (int e = 0; e <= 18; ++e) {
        for (int k = 0; k < 8; ++k) {
            RadarHatotav2[e][k] = RadarHatotav2Init[k];
            RadarHatotav2Negyzet[e][k] = RadarHatotav2Init[k] * RadarHatotav2Init[k];
        }
        RadarHatotavSzorzo[e] = 1.0f;
    }
    AktEpulet = 0;
    AktEpuletTipus = 1;
    ResearchTerulet = 1;
    ResearchMezo = 5;
    ResearchTalalmany = (ResearchTerulet - 1) * 16 + ResearchMezo;
    for (int e = 0; e <= 18; ++e) KutatasSurgos[e] = 0;
    AktTervMutato = 1;
    AktTerv = 3;
    DesignTervSorszam = 1;

    // 33 to 35. The modules' own resets.
    NEWGAME_Design();
    PollSound();
    NEWGAME_Colony();
    PollSound();
    AktKem = 1;
    KemHanyBeszolas = 0;
    for (int e = 1; e <= 8; ++e) CsaladtagElrabolvaKi[e] = 0;
    NEWGAME_Messages();
    PollSound();
    NEWGAME_Diplomacy();
    PollSound();
    NEWGAME_Research();
    PollSound();
    Research_TalalmanyUjraSzamol();
    PollSound();
    NEWGAME_Trade();
    PollSound();
    UzenetekDb = 0;
    UzenetekDbHistory = 0;
    UzenetekSzama = 0;
    UzenetSzoveg[0] = '\0';
    HibaUzenetSzoveg[0] = '\0';
    InfoString_Read();
    PollSound();
    Story_Generate();
    PollSound();
    InitStory(type);
    PollSound();
    LoadGameInfo();
    PollSound();
    ClearGameInfo();
    PollSound();

    // 36. Starting fleets and the traders.
    if (type == NEWGAME_CAMPAIGN || type == NEWGAME_MULTIPLAYER || type == NEWGAME_SKIRMISH) InitKezdoFlottak(type);

    // 37 to 39. Computer players, the campaign's start story, every space battle ended.
    INIT_MI();
    PollSound();
    voltmargeneralva = false;
    ColonyBuildingPlace = 0;
    if (type == NEWGAME_CAMPAIGN) StartStory(DebugData[DEBUG_START_STORY] ? DebugData[DEBUG_START_STORY] : 400, false);
    for (SpwC& csata : spw) csata.EndSpaceWar();
    spacewarbanvanbarkacs = false;
    infoKINYITVA = false;
    hlpKINYITVA = false;
    spyKINYITVA = false;

    // 40, 41. The easy head start and the campaign's neighbours.
    if (type != NEWGAME_SCENARIO && type != NEWGAME_MULTIPLAYER && Nehezseg == 1) InitKonnyuKezdes();
    if (type == NEWGAME_CAMPAIGN) {
        static const int Szomszedok[3][2] = {{3, 5}, {1, 5}, {1, 3}};
        for (int e : Szomszedok[CampaignType - 1]) AddPlanet(e);
    }

    // 42, 43. The galaxy map's camera and the ground-battle fields' cameras.
    StarmapSetSideView();
    StarmapJumpToTarget();
    NewGameWarfareViews();

    // 44. Owned planets build by themselves.
    for (int p = 1; p <= bolygoHatar(HanyBolygo2); ++p) {
        BolygoTipus& b = Bolygok[p];
        if (b.pTulaj == 0) continue;
        b.pAutoBuild = 1;
        b.pPrioritas = 2;
        b.pAdo = 3;
    }

    // 45, 46. Inventions nobody starts with, and the easy head start's invention.
    NewGameLockedInventions();
    if (type != NEWGAME_MULTIPLAYER && Nehezseg == 1 && EN >= 1 && EN <= 18) Talalmanyok[83].rProjectAllapot[EN] = 5;

    // 47. The exchange's first story design comes in 160 to 240 days.
    PollSound();
    StoryAdat.TraderTimer = rndlog(1, 160, 240, __FILE__, __LINE__) * 50;

    // 48 to 50. Screen locks cleared, time running at speed 1, one human player, the first relations.
    std::fill(std::begin(KepernyokLetiltva), std::end(KepernyokLetiltva), false);
    nemlehetidotallitani = 0;
    SetIdoSpeed(1, true);
    SetIdoPause(false, true);
    if (type != NEWGAME_MULTIPLAYER && type != NEWGAME_LOAD_RESET) {
        int NumberOfPlayers = 0;
        for (int e = 1; e <= 8; ++e)
            NumberOfPlayers += ember_newgame(e) ? 1 : 0;
        LEGACY_CHECK(NumberOfPlayers==1, ModulNewgame);
    }
    FRISSIT_Viszony();
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    ProgramNowStarting = false;
    DiplomaciaEngedelyezve = SpyEngedelyezve = TradeEngedelyezve = true;
    HanyGepiJatekos = ScrirmishPopulation = ScrirmishTechicalLevel = 0;
    ScrirmishPlanetNumber = ScrirmishStartingMoney = 0;
}));
} // namespace
