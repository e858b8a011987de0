// The ordered record list of a saved game and of the multiplayer join state: one list for both directions, every
// count recorded before the table it sizes.
#include "sources_base/save/loadsave.h"
#include "sources_base/network/lobby.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_end.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/saved_records.h"

#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Saved with the game; the lobby that sets them belongs to the multiplayer layer.
int32_t ProgramDifficulty = 0;
int32_t ProgramGalaxyShape = 0;
// The computer players' design counts, kept beside their design pointers.
MiTervHanyVanTabla MiTervHanyVan;

namespace {

constexpr char RECORDS_MODULE[] = "../sources_base/loadsave";
// Capacities a count read from a stream must fit.
constexpr int32_t TICKER_MAX = 10, SPY_MAX = 12, TANK_MAX = 1000, PLANET_MAX = 200, GAMEINFO_MAX = 99;
constexpr int32_t STORY_LIST_MAX = 1 << 16, DESIGN_MAX = 100000, BUILDING_MAX = 100000;
constexpr int32_t GAMEINFO_TEXT_MAX = 4096;

static_assert(sizeof(ScrollUzenetTipus) == 64 && sizeof(FlottaTipus) == 128 && sizeof(HajoTipus) == 6);
static_assert(sizeof(TankTipus) == 8 && sizeof(WaypointTipus) == 12 && sizeof(BolygoTipus) == 392);
static_assert(sizeof(TervTipus) == 132 && sizeof(EpuletTipus) == 32 && sizeof(KemTipus) == 76);
static_assert(sizeof(Wormhole) == 168 && sizeof(Viszony) == 13718 && sizeof(KemKuldetesek) == 864);
static_assert(sizeof(MiGyarthatoCuccok) == 7524 && sizeof(MiFelderitesRacs) == 8379 && sizeof(RandSeed) == 84);
static_assert(sizeof(HanyKemKozpontBolygonkent) == 7236 && sizeof(DiplomaciaMikorHivtaUtoljara) == 324);

// The walk of one direction: a load stops at the first record that fails or count that does not fit.
struct Walk {
    int dir;
    int v = SAVE_VERSION;
    bool ok = true;

    bool load() const { return dir == SAVE_LOAD; }

    bool rec(void* p, int n) {
        if (!ok) return false;
        if (!LoadSaveVariable(p, n, dir) && load()) ok = false;
        return ok;
    }
    template <typename T>
    bool var(T& x) {
        return rec(&x, int(sizeof x));
    }
    // A one-byte flag: read as a byte, so that no value but 0 and 1 reaches a bool.
    bool flag(bool& b) {
        uint8_t x = b ? 1 : 0;
        if (!rec(&x, 1)) return false;
        if (load()) b = x != 0;
        return true;
    }
    bool flag4(bool& b) {
        int32_t x = b ? 1 : 0;
        if (!rec(&x, 4)) return false;
        if (load()) b = x != 0;
        return true;
    }
    bool fail(const char* what, int64_t value) {
        if (ok && load()) SDL_Log("LoadSave: %s %lld does not fit its table; the saved game is damaged", what,
                                  static_cast<long long>(value));
        ok = false;
        return false;
    }
    bool hook(bool answer, const char* what) {
        if (!ok) return false;
        if (!answer && load()) {
            SDL_Log("LoadSave: the saved %s are damaged", what);
            ok = false;
        }
        if (SaveStreamDamaged && load()) ok = false;
        return ok;
    }
    // A count record: read, then checked against the table's capacity.
    bool count(int32_t& c, int32_t max, const char* what) {
        if (!var(c)) return false;
        if (load() && (c < 0 || c > max)) return fail(what, c);
        return true;
    }
    // Bytes the stream still holds, so that a count read can never size an allocation beyond the file.
    int64_t left() const {
        if (UseZ) return decompress_length - decomp_mut;
        if (!SaveFileHandle) return 0;
        return SDL_RWsize(SaveFileHandle) - SDL_RWtell(SaveFileHandle);
    }
    bool fits(int64_t rows, int64_t rowSize, const char* what, int32_t c) {
        if (load() && rows * rowSize > left()) return fail(what, c);
        return true;
    }
    bool text(CString& s) {
        int32_t n = s.GetLength();
        if (!var(n)) return false;
        if (load()) {
            if (n < 0 || n > GAMEINFO_TEXT_MAX) return fail("a text length", n);
            if (n == 0) {
                s = "";
                return true;
            }
            char* b = s.GetBuffer(n);
            const bool read = rec(b, n);
            s.ReleaseBuffer(read ? n : 0);
            return read;
        }
        return rec(const_cast<char*>(static_cast<const char*>(s)), n);
    }
};

void story_list(Walk& w, StoryVodorClass& l) {
    int32_t n = l.count;
    if (!w.count(n, STORY_LIST_MAX, "a story list count") || !w.fits(n, 8, "a story list count", n)) return;
    if (!w.load()) {
        for (int32_t k = 0; k < n; ++k) {
            w.var(l.ids[k]);
            w.var(l.values[k]);
        }
        return;
    }
    l.Clear();
    for (int32_t k = 0; k < n && w.ok; ++k) {
        int32_t id = 0, value = 0;
        if (w.var(id) && w.var(value)) l.Add(id, value);
    }
}

template <typename Row>
void counted_table(Walk& w, int32_t& c, Row* rows, int32_t max, const char* what) {
    if (w.count(c, max, what)) w.rec(rows, (c + 1) * int(sizeof(Row)));
}

void story_records(Walk& w) {
    // 37: the running stories as one total and the pairs of every list in turn; a load files each pair under the
    // list its id's low 8 bits name.
    int32_t total = 0;
    for (const StoryVodorClass& l : StoryVodor)
        total += l.count;
    if (!w.count(total, STORY_LIST_MAX, "the running story count") || !w.fits(total, 8, "the running story count", total))
        return;
    if (!w.load()) {
        for (StoryVodorClass& l : StoryVodor)
            for (int32_t k = 0; k < l.count; ++k) {
                w.var(l.ids[k]);
                w.var(l.values[k]);
            }
        std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
    } else {
        for (StoryVodorClass& l : StoryVodor)
            l.Clear();
        // Not in the stream: what the game before left in them would act in the loaded one.
        VegzesVodor.Clear();
        TalalmanyVodor.Clear();
        for (int32_t k = 0; k < total && w.ok; ++k) {
            int32_t id = 0, value = 0;
            if (w.var(id) && w.var(value)) StoryVodor[id & 255].Add(id, value);
        }
    }
    story_list(w, HistoryVodor);
    if (w.v >= 93) story_list(w, StartVodor);
    if (w.v >= 104) story_list(w, OlvasasVodor);
    if (w.count(st_vOzonvizMut, ST_OZONVIZ_MAX, "the story undo count"))
        w.rec(st_vOzonviz, st_vOzonvizMut * int(sizeof(StoryOzonvizTipus)));
    w.var(StoryInterregnumIdo);
    w.var(StoryAdat);
    w.var(CampaignType);
    w.var(Story_Minden_Flotta_Latszik);
    counted_table(w, sHanyBolygo, sBolygok, ST_MAX_BOLYGO, "the story planet count");
    counted_table(w, sHanySzamlalo, sSzamlalok, ST_MAX_SZAMLALO, "the story counter count");
    counted_table(w, sHanyLogikai, sLogikaiak, ST_MAX_LOGIKAI, "the story switch count");
    counted_table(w, sHanyValtozo, sValtozok, ST_MAX_VALTOZO, "the story value count");
    w.var(StoryTerroristaCselValoszinusege);
}

// 107: the diplomatic offers waiting for an answer, which every peer checks an answer against: their count, then
// each as its offerer, its receiver and the 52-byte message. A load takes them as they were; an older stream has
// none, and the diplomacy records' load has made them what it could.
void pending_offers(Walk& w) {
    int32_t n = 0;
    for (int a = 0; a < 19; ++a)
        for (int b = 0; b < 19; ++b) n += PendingOfferSet[a][b] != 0;
    if (!w.count(n, 19 * 19, "the pending offer count") || !w.fits(n, 8 + 52, "the pending offer count", n)) return;
    if (w.load()) PendingOffersClear();
    if (!w.load()) {
        for (int32_t a = 0; a < 19; ++a)
            for (int32_t b = 0; b < 19; ++b) {
                if (!PendingOfferSet[a][b]) continue;
                w.var(a);
                w.var(b);
                w.var(PendingOffer[a][b]);
            }
        return;
    }
    for (int32_t k = 0; k < n && w.ok; ++k) {
        int32_t a = 0, b = 0;
        DiplomaciaiUzenetTipus m{};
        if (!w.var(a) || !w.var(b) || !w.var(m)) return;
        if (a < 1 || a > 18 || b < 1 || b > 18 || a == b) return void(w.fail("a pending offer's empire", a * 100 + b));
        PendingOffer[a][b] = m;
        PendingOfferSet[a][b] = 1;
    }
}

void ticker_and_messages(Walk& w) {
    w.hook(LoadSaveMessages(w.dir, w.v), "messages");
    w.count(UzenetekDb, TICKER_MAX, "the ticker line count");
    w.count(UzenetekDbHistory, TICKER_MAX, "the ticker history count");
    if (!w.ok) return;
    w.rec(ScrollUzenetek, (UzenetekDb + 1) * int(sizeof(ScrollUzenetTipus)));
    w.rec(ScrollUzenetekHistory, (UzenetekDbHistory + 1) * int(sizeof(ScrollUzenetTipus)));
    // A ticker text from a file is cut within its field.
    if (w.load())
        for (ScrollUzenetTipus* t : {ScrollUzenetek, ScrollUzenetekHistory})
            for (int i = 0; i <= TICKER_MAX; ++i) t[i].szoveg[sizeof t[i].szoveg - 1] = 0;
}

void game_info(Walk& w) {
    int32_t n = GameInfoMut;
    if (!w.var(n)) return;
    if (n >= GameInfoAlloc) LEGACY_REPORT("GameInfoMut<GameInfoAlloc", RECORDS_MODULE);
    if (w.load() && (n < 0 || n > GAMEINFO_MAX || n >= GameInfoAlloc)) {
        w.fail("the game information count", n);
        return;
    }
    if (w.load()) {
        if (!GameInfo) ClearGameInfo();
        GameInfoMut = n;
    }
    for (int i = 0; i < n && w.ok; ++i) {
        w.text(GameInfo[i].szoveg);
        w.var(GameInfo[i].index);
        w.var(GameInfo[i].szam);
    }
}

void spies(Walk& w) {
    counted_table(w, KemHanyBeszolas, KemBeszolasok, KEM_BESZOLAS_MAX, "the spy report count");
    if (!w.var(OsszHanyKem)) return;
    for (int e = 1; e <= 8; ++e)
        if (w.load() && (OsszHanyKem[e] < 0 || OsszHanyKem[e] > SPY_MAX)) w.fail("a spy count", OsszHanyKem[e]);
    for (int e = 1; e <= 8 && w.ok; ++e)
        w.rec(Kemek[e], (OsszHanyKem[e] + 1) * int(sizeof(KemTipus)));
    w.var(HanyKemLehet);
    w.var(HanyKemVan);
    w.var(HanyKemLehetOsszesen);
    w.var(HanyKemKozpontBolygonkent);
    w.var(CsaladtagElrabolvaKi);
    w.var(CsaladtagElrabolvaKialtal);
    w.var(KemKuldetesek);
}

// A growable world table: the count, the table resized to count + 100, then rows 0 to count.
template <typename Row>
void growable(Walk& w, int32_t& c, Row*& table, int32_t& capacity, const char* what) {
    if (!w.var(c)) return;
    if (w.load() && (c < 0 || !w.fits(int64_t(c) + 1, int64_t(sizeof(Row)), what, c))) {
        w.fail(what, c);
        return;
    }
    OldReallocate(&table, int(sizeof(Row)), &capacity, c + 100);
    if (capacity < c + 100) {
        w.fail(what, c);
        return;
    }
    w.rec(table, (c + 1) * int(sizeof(Row)));
}

void fleets_and_units(Walk& w) {
    growable(w, OsszHanyFlotta, Flottak, MAXHANYFLOTTA, "the fleet count");
    w.var(OsszHanySajatFlotta);
    growable(w, OsszHanyHajo, Hajok, MAXHANYHAJO, "the ship count");
    counted_table(w, OsszHanyTank, Tankok, TANK_MAX, "the tank count");
    w.var(OsszHanyKolonizalo);
    w.var(OsszHanyTerraformalo);
    w.count(OsszHanyWormhole, MAX_WORMHOLE, "the wormhole count");
    w.var(Wormhole);
    if (w.load() && w.ok) RebuildWormholeElements();
    if (!w.var(OsszHanyWaypoint)) return;
    if (w.load() && (OsszHanyWaypoint < 0 || !w.fits(int64_t(OsszHanyWaypoint) + 1, 12, "", 0))) {
        w.fail("the way-point count", OsszHanyWaypoint);
        return;
    }
    if (OsszHanyWaypoint == 0) return;
    if (w.load()) {
        delete[] Waypointek;
        AllocWaypoint = OsszHanyWaypoint + 100;
        Waypointek = new WaypointTipus[size_t(AllocWaypoint) + 1]();
    }
    w.rec(Waypointek, (OsszHanyWaypoint + 1) * int(sizeof(WaypointTipus)));
}

void planets(Walk& w) {
    w.count(HanyBolygo, PLANET_MAX, "the planet count");
    w.var(HanyBolygo2);
    if (!w.ok) return;
    w.rec(Bolygok, (HanyBolygo + 1) * int(sizeof(BolygoTipus)));
    w.var(BolygoUtolsoKozeliFlotta);
    w.var(BolygoMennyiIdejeLazad);
    w.var(BolygoMennyiFoldiEro);
    w.var(BolygoMennyiErodEro);
    if (w.v >= 89) w.var(BolygoMennyiIonGunEro);
    w.var(BolygoMennyiTuzoltosag);
    if (w.v >= 94) w.var(BolygoNeededMoral);
    w.var(AktPlanet);
    w.var(AktFleet);
    if (w.load() && AktFleet > OsszHanyFlotta) {
        int first = 1;
        for (int f = OsszHanyFlotta; f >= 1; --f)
            if (Flottak[f].fTulaj == EN) first = f;
        AktFleet = first;
    }
    w.var(StarmapMode);
    w.var(StarmapXStart);
    w.var(StarmapYStart);
    w.var(StarmapRotate);
    w.var(StarmapPitch);
    w.var(StarmapZoom);
    w.var(StarmapPlanetKering);
    const auto inside = [](float x) { return std::isfinite(x) && x >= -100000.0f && x <= 100000.0f; };
    if (w.load() && (!inside(StarmapXStart) || !inside(StarmapYStart))) StarmapXStart = StarmapYStart = 0.0f;
}

void inventions(Walk& w) {
    for (int i = 1; i <= 192 && w.ok; ++i) {
        TalalmanyTipus& t = Talalmanyok[i];
        w.var(t.rProjectAllapot);
        w.var(t.rKutatasAktIdo);
        w.var(t.rNeededNullazva);
        w.var(t.rNeeded);
        w.var(t.rKutatasSzint);
        w.var(t.rKutatasMoney);
        w.var(t.rKutatasIdo);
        w.var(t.rKemkedeshezIsmeri);
    }
    w.var(KutatasSurgos);
    w.var(ResearchAktFejlesztett);
    w.var(ResearchTerulet);
    w.var(ResearchMezo);
    w.var(ResearchTalalmany);
    w.var(LaborSzint);
    w.var(LaborSzintOsszes);
}

void designs(Walk& w) {
    w.var(DesignTervSorszam);
    w.var(AktTervMutato);
    if (!w.var(OsszHanyTerv)) return;
    int64_t rows = 0;
    for (int e = 0; e <= 18 && w.load(); ++e) {
        if (OsszHanyTerv[e] < 0 || OsszHanyTerv[e] > DESIGN_MAX) return void(w.fail("a design count", OsszHanyTerv[e]));
        rows += e > 0 ? OsszHanyTerv[e] + 1 : 0;
    }
    if (!w.fits(rows, int64_t(sizeof(TervTipus)), "the design counts", 0)) return;
    TervekReallocate();
    for (int e = 1; e <= 18 && w.ok; ++e) {
        if (w.load() && OsszHanyTervLefoglalva[e] < OsszHanyTerv[e]) return void(w.fail("a design count", OsszHanyTerv[e]));
        w.rec(Tervek[e], (OsszHanyTerv[e] + 1) * int(sizeof(TervTipus)));
    }
}

void buildings(Walk& w) {
    w.var(AktEpuletTipus);
    w.var(HanyEpulet);
    w.var(HanyEpuletLefoglalva);
    int32_t blokk[201];
    std::memcpy(blokk, HanyEpuletBlokk, sizeof blokk);
    if (!w.var(blokk)) return;
    int64_t rows = 0;
    for (int p = 1; p <= 200 && w.load(); ++p) {
        if (blokk[p] < 0 || blokk[p] > BUILDING_MAX || HanyEpuletLefoglalva[p] < 0 ||
            HanyEpuletLefoglalva[p] > blokk[p] || HanyEpulet[p] < 0 || HanyEpulet[p] > HanyEpuletLefoglalva[p])
            return void(w.fail("a building count", blokk[p]));
        rows += blokk[p] + 1;
    }
    if (!w.fits(rows, int64_t(sizeof(EpuletTipus)), "the building counts", 0)) return;
    for (int p = 1; p <= 200 && w.ok; ++p) {
        if (w.load()) {
            OldReallocate(&Epuletek[p], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[p], blokk[p]);
            if (HanyEpuletBlokk[p] != blokk[p]) return void(w.fail("a building count", blokk[p]));
        }
        if (Epuletek[p]) w.rec(Epuletek[p], (HanyEpuletBlokk[p] + 1) * int(sizeof(EpuletTipus)));
    }
}

void ground_battles(Walk& w) {
    for (int p = 1; p <= 200 && w.ok; ++p) {
        if (w.load()) Warfare[p - 1].Free();
        w.hook(Warfare[p - 1].LoadSave(w.dir, w.v), "ground battles");
    }
}

void computer_players(Walk& w) {
    w.var(Viszony);
    if (w.v >= 88) w.var(DiplomaciaMikorHivtaUtoljara);
    w.var(MiTervMutato);
    w.var(MiTervMutatoSpec);
    w.var(MiTervHanyVan);
    w.var(MiFoBolygo);
    w.var(MiFoFlotta);
    w.var(MiFelderitesRacs);
    w.rec(VanUresBolygo, 1);
    w.var(VanUresBolygo);
    w.var(MiUtolsoSzarKolonizalas);
    w.var(MiMennyiIdeigNemPakolhatFelTankot);
    w.var(MiMennyiIdeigTartATankPakoloFazis);
    if (w.v >= 103) w.var(MiMennyiIdeigNemLehetTervUpgrade);
    if (w.v >= 97) {
        w.var(MiGyarthatoCuccok);
        w.var(MiBirodalomKozeppontX);
        w.var(MiBirodalomKozeppontY);
    }
}

} // namespace

bool LoadSaveVariables(int direction, int version) {
    Walk w{direction, version};
    w.var(version);
    if (w.load()) w.v = version;
    w.var(Ev);
    w.var(Honap);
    w.var(Nap);
    w.var(Ido);
    if (w.v >= 105) w.var(IdoMultiPlayerBattle);
    w.var(OldNap);
    w.var(Nehezseg);
    w.var(Ido2);
    if (w.v >= 92) {
        w.var(scenario_kezdesi_ido);
        w.rec(scenario_registry_name, 30);
        if (w.load()) scenario_registry_name[29] = 0;
    }
    // 107: the months the charts and the design exchange last saw and the delivery time drawn then, which a load
    // would otherwise take from the game played before it (a join state before 107 carried them below).
    if (w.v >= 107) {
        w.var(InfoOldHonap);
        w.var(OldEtaHonap);
        w.var(AktEtaDays);
    }
    if (Multiplayer_save) {
        w.var(Multi_ido);
        w.var(Multiplayer_speed);
        // The rulers' data: a join state before 107 repeated it ahead of the diplomacy records, which carry it too.
        if (w.v <= 106)
            for (int32_t* t : {BirodalmiMacskak, BirodalmiPapagajok, BirodalmiEvfordulok, BirodalmiGyengesegek,
                               HanyevesAzUralkodo})
                w.rec(t, int(sizeof BirodalmiMacskak));
        // The weighted choice's counters run on from turn to turn; a saved game restarts them, a joined one may not.
        w.var(RndHanyadik);
        w.var(RndOsszEsely);
        // The ground battles' tick count times the fields' collapse.
        w.var(gvalue);
        if (w.v <= 106) {
            w.var(InfoOldHonap);
            w.var(OldEtaHonap);
            w.var(AktEtaDays);
        }
    }
    w.hook(Diplomacy_Save(direction, w.v), "diplomacy records");
    if (w.v >= 107) pending_offers(w);
    w.flag(DiplomaciaEngedelyezve);
    w.flag(TradeEngedelyezve);
    w.flag(SpyEngedelyezve);
    w.hook(Info_Save(direction), "information records");
    if (w.v >= 98)
        w.var(BattlesWon);
    else
        std::fill(std::begin(BattlesWon), std::end(BattlesWon), 0);
    w.hook(Research_Save(direction, w.v), "research records");
    ticker_and_messages(w);
    story_records(w);
    w.hook(Szovegek_LoadSave(direction), "message log");
    game_info(w);

    int32_t empire = direction == SAVE_SAVE && Multiplayer_save ? Multiplayer_save_player : EN;
    w.var(empire);
    if (w.load()) {
        if (empire < 1 || empire > 18) w.fail("the player empire", empire);
        EN = ENGRAFIKA = empire;
    }
    w.var(Money);
    w.var(MoneyTeruletenkent);
    w.var(MoneyHatar);
    w.var(MoneyTeruletCsuszka);
    w.var(MoneyTeruletSzorzo);
    for (int32_t* p : {&ProgramMode, &ProgramDifficulty, &ProgramSebesseg, &ProgramPlayers, &ProgramPlayers2,
                       &ProgramMachines, &ProgramGalaxyShape})
        w.var(*p);
    if (w.v >= 106) {
        w.var(MultiplayerBattleStatusz);
        w.flag4(OnlyServerCanModifyTime);
    }
    w.var(PlayerKi);
    w.var(PlayerFaj);
    w.var(PlayerNev);
    w.var(BirodalomEro);
    w.var(BirodalomUrEro);
    w.var(BirodalomHanyBolygo);
    w.var(BirodalomEl);
    w.var(BirodalomVisszaSzamlalas);
    w.var(BirodalomIsmeri);
    w.var(BirodalomMiotaIsmeri);
    w.var(MiVeszelyAllapot);
    w.var(GlobalisMoralCSokkentoBarkacs);
    w.var(GlobalisMoralCSokkentoBarkacsSebesseg);
    w.var(RandSeed);
    w.var(FullGDP);
    w.var(FullTax);
    w.var(TradeIncomeLastYear);
    w.var(TradeIncomeThisYear);
    w.var(TaxIncomeLastYear);
    w.var(TaxIncomeThisYear);
    spies(w);
    fleets_and_units(w);
    planets(w);
    inventions(w);
    designs(w);
    w.hook(Trade_Save(direction), "exchange records");
    buildings(w);
    ground_battles(w);
    w.var(ColonyXStart);
    w.var(ColonyYStart);
    w.var(ColonyRotate);
    w.var(ColonyPitch);
    w.var(ColonyZoom);
    computer_players(w);

    HanyBolygo2 = HanyBolygo;
    if (w.load() && StarmapZoom > 580.0f) StarmapZoom = 580.0f;
    return w.ok && !(w.load() && SaveStreamDamaged);
}
