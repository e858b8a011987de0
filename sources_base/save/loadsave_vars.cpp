// The ordered record list of a saved game and of the multiplayer join state: one list for both directions, every
// count recorded before the table it sizes.
#include "sources_base/network/lobby.h"
#include "sources_base/save/loadsave.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_end.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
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

// A scenario's head and the lobby set these for their own game; a reset leaves the values a fresh program has.
QTV_AT_START(Legacy_RegisterReset([] { ProgramDifficulty = ProgramGalaxyShape = 0; }));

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
    // The length of the next record of a packed stream being loaded; -1 when there is none or no length to read.
    int64_t next_length() const {
        if (!load() || !UseZ || decomp_mut < 0 || decomp_mut + 4 > decompress_length) return -1;
        uint32_t n = 0;
        std::memcpy(&n, decompress_buffer.data() + decomp_mut, 4);
        return n;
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

template <typename Row>
void counted_table(Walk& w, int32_t& c, Row* rows, int32_t max, const char* what) {
    if (w.count(c, max, what)) w.rec(rows, (c + 1) * int(sizeof(Row)));
}

// Records 37 to 51, the story engine's state, moved as the engine saves and restores it (Story_SaveBytes and
// Story_LoadBytes): its bytes go record by record, each count ahead of what it sizes. A load gathers the records and
// hands them to the engine, which takes them whole or not at all.
class StoryRecords {
public:
    explicit StoryRecords(Walk& w) : w_(w) {
        if (!w_.load()) bytes_ = Story_SaveBytes();
    }

    void walk() {
        // 37: the running stories, one total and the pairs of every list in turn.
        pairs(count(STORY_LIST_MAX, 16, "the running story count"));
        list(true, "a story list count");                    // 38 the history
        list(w_.v >= 93, "the start queue count");           // 39
        list(w_.v >= 104, "the read message count");         // 40
        const int32_t undo = count(ST_OZONVIZ_MAX, int64_t(sizeof(StoryOzonvizTipus)), "the story undo count"); // 41
        if (undo >= 0) rec(size_t(undo) * sizeof(StoryOzonvizTipus));                                          // 42
        rec(4);                                              // 43 StoryInterregnumIdo
        rec(sizeof StoryAdat);                               // 44
        rec(4);                                              // 45 CampaignType
        rec(4);                                              // 46 Story_Minden_Flotta_Latszik
        for (const auto& [max, what] : {std::pair{int32_t(ST_MAX_BOLYGO), "the story planet count"},
                                        std::pair{int32_t(ST_MAX_SZAMLALO), "the story counter count"},
                                        std::pair{int32_t(ST_MAX_LOGIKAI), "the story switch count"},
                                        std::pair{int32_t(ST_MAX_VALTOZO), "the story value count"}}) {
            const int32_t n = count(max, 8, what); // 47 to 50: a table is its count, then entries 0 to count
            if (n >= 0) rec(size_t(n + 1) * 8);
        }
        rec(4); // 51 StoryTerroristaCselValoszinusege
        if (!w_.ok) return;
        if (!w_.load()) {
            // Saving clears the event flags, as a loaded game has them cleared.
            std::memset(StoryEsemeny, 0, sizeof StoryEsemeny);
            return;
        }
        if (!Story_LoadBytes(bytes_.data(), bytes_.size())) w_.fail("the story state", int64_t(bytes_.size()));
    }

private:
    // Saving: the next n bytes of the engine's block go out as one record. Loading: a record of n bytes is added to
    // the block.
    bool rec(size_t n) {
        if (!w_.ok) return false;
        if (w_.load()) bytes_.resize(at_ + n);
        if (at_ + n > bytes_.size()) return w_.fail("the story state", int64_t(at_ + n));
        if (!w_.rec(bytes_.data() + at_, int(n))) return false;
        at_ += n;
        return true;
    }
    int32_t i32_at(size_t at) const {
        int32_t v = 0;
        std::memcpy(&v, bytes_.data() + at, 4);
        return v;
    }
    // A count record, checked against its table and against the stream bytes left (at least `item` a counted
    // item); -1 when the walk stops.
    int32_t count(int32_t max, int64_t item, const char* what) {
        if (!rec(4)) return -1;
        const int32_t n = i32_at(at_ - 4);
        if (w_.load() && (n < 0 || n > max)) {
            w_.fail(what, n);
            return -1;
        }
        return w_.fits(n, item, what, n) ? n : -1;
    }
    // Pairs of id and value, each a record of 4 bytes: 16 bytes of the stream with their lengths.
    void pairs(int32_t n) {
        for (int32_t k = 0; k < n && w_.ok; ++k)
            if (rec(4)) rec(4);
    }
    // A story list; one that an older stream's version leaves out is skipped when saving and empty when loading.
    void list(bool present, const char* what) {
        if (present) return pairs(count(STORY_LIST_MAX, 16, what));
        if (w_.load()) {
            bytes_.resize(at_ + 4, 0);
            at_ += 4;
        } else if (at_ + 4 <= bytes_.size()) {
            at_ += 4 + 8 * size_t(std::max(i32_at(at_), 0));
        }
    }

    Walk& w_;
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

void story_records(Walk& w) { StoryRecords(w).walk(); }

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
    // 108: the next economy pass decides on the trade ports the last one counted; an older stream has none, so
    // that what the game played before the load counted is not taken over.
    if (w.v >= 108) w.var(HanyTradePortVan);
    else if (w.load()) std::fill(std::begin(HanyTradePortVan), std::end(HanyTradePortVan), 0);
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

// After the last record, in both directions.
void after_records(const Walk& w) {
    DebugData[DEBUG_STORYLINE] = st_vGet(4003);
    DebugData[DEBUG_STORYMAP] = st_vGet(4002);
    HanyBolygo2 = HanyBolygo;
    if (w.load() && StarmapZoom > 580.0f) StarmapZoom = 580.0f;
    if (w.load()) KeepPositionsOnTheMap();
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
    // would otherwise take from the game played before it (a join state before 107 carried them below). The game
    // wrote stream 107 for a while before the months joined it: such a saved game goes on with the diplomacy
    // records, whose first is no month's four bytes, and reading months there would refuse it as damaged.
    const bool written_before_the_months = w.v == 107 && w.next_length() >= 0 && w.next_length() != 4;
    if (w.v >= 107 && !written_before_the_months) {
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
        // The snapshot of a synchronisation request replayed before the join: the answers to it may replay after,
        // and the newcomer compares them with this as every other peer does.
        if (w.v >= 108) w.var(SavedSynch);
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

    after_records(w);
    return w.ok && !(w.load() && SaveStreamDamaged);
}
