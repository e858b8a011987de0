// The story engine's state: the story lists, the four tables the scripts keep their data in, the error flag, the
// block of story switches the rest of the game reads, and the smaller story globals. Legacy thread only, no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A list of (id, value) pairs in insertion order; an id may occur more than once and every lookup takes the first.
class StoryVodorClass {
public:
    StoryVodorClass() = default;
    ~StoryVodorClass();
    StoryVodorClass(const StoryVodorClass&) = delete;
    StoryVodorClass& operator=(const StoryVodorClass&) = delete;

    // Appends the pair.
    void Add(int32_t id, int32_t value);
    // Removes the first entry whose id is key or -key; nothing when none matches.
    void Remove(int32_t key);
    // Removes entry 0; nothing on an empty list.
    void RemoveFirst();
    bool isElem(int32_t id) const;
    // The value of the first entry with the id; 0 when none.
    int32_t GetDual(int32_t id) const;
    bool isStart(int32_t id) const { return GetDual(id) != 0; }
    void Clear();
    // The entries as "(id:value), (id:value)...", stopping once the text reaches 400 characters, in one static buffer
    // that the next call (of any list) overwrites.
    const char* Dump() const;
    // The ids in list order.
    std::vector<int32_t> Azonositok() const;

    int32_t* ids = nullptr;
    int32_t* values = nullptr;
    int32_t count = 0;
};

// The running stories (bucket id AND 255; value: the start flag), the finished stories with their end time, the
// message kinds read, the signal queue, the start queue and the invention queue (empire, invention).
extern StoryVodorClass StoryVodor[256];
extern StoryVodorClass HistoryVodor, OlvasasVodor, VegzesVodor, StartVodor, TalalmanyVodor;

// One entry of a story table: the id and its value (a counter's value is its remaining time, -1 stopped; a planet
// binding's value is the planet index).
struct StoryParTipus {
    int32_t id;
    int32_t ertek;
};
static_assert(sizeof(StoryParTipus) == 8, "story table entries are saved whole");
// The counters are read by the console and the galaxy map's story layer under these field names.
struct sSzamlaloTipus {
    int32_t id;
    int32_t ido;
};
static_assert(sizeof(sSzamlaloTipus) == 8, "story table entries are saved whole");

constexpr int ST_MAX_VALTOZO = 500;
constexpr int ST_MAX_LOGIKAI = 150;
constexpr int ST_MAX_SZAMLALO = 300;
constexpr int ST_MAX_BOLYGO = 300;
// Entry 0 is never used; entries 1 to the count are.
extern StoryParTipus sValtozok[ST_MAX_VALTOZO + 1];
extern StoryParTipus sLogikaiak[ST_MAX_LOGIKAI + 1];
extern sSzamlaloTipus sSzamlalok[ST_MAX_SZAMLALO + 1];
extern StoryParTipus sBolygok[ST_MAX_BOLYGO + 1];
extern int32_t sHanyValtozo, sHanyLogikai, sHanySzamlalo, sHanyBolygo, sHanyDuma;

// 1 when the last table operation missed its id or found its table full, 0 when it succeeded.
extern int32_t StoryError;

// The block of story switches and modifiers, saved whole (296 bytes). Switches: 0 off, anything else on.
struct StoryAdatTipus {
    int32_t BermudaShown;         // 0: draw the triangle on the galaxy map (its lowest byte is tested)
    int32_t BermudaColour;        // 1: the corners use the single-channel colour
    float BermudaX[3];            // 2 to 4
    float BermudaY[3];            // 5 to 7
    int32_t HalvedPlanet;         // 8: the planet whose loss to marks 200 to 204 is halved
    int32_t LabShareEmpire;       // 9: its laboratories also count for the player (single player)
    int32_t ScoutFleet;           // 10: the fleet index that scouts for the player
    int32_t ProblemLossSum;       // 11: running sum of the losses to marks 200 to 204
    int32_t VirusActive;          // 12: a virus outbreak is going on
    int32_t Slot13;               // 13: not used
    int32_t RadarBonus;           // 14: the player's radar counts one level higher (single player)
    int32_t Story801Design1;      // 15
    int32_t StoryBattlePlanet;    // 16: the planet of a story ground battle
    int32_t NovaBombReady;        // 17: the map offers special planet action 18
    int32_t FullFleetRadar;       // 18: fleet radars keep their full range far from home
    int32_t ShowAllPlanetNames;   // 19
    int32_t RadarBasePlanet;      // 20: counts as a radar base of every empire's fleets
    int32_t GroundStartQuiet;     // 21: the ground-battle start hook does nothing
    int32_t Story814Flag1;        // 22
    int32_t Story814Flag2;        // 23
    int32_t CheapMarket;          // 24: count of active cheap-market effects
    int32_t Story801Design2;      // 25
    int32_t Slot26;               // 26: not used
    int32_t ResearchBonus;        // 27: percent added to the player's research speed (single player)
    int32_t TankDamageBonus1;     // 28: percent added to the player's ground damage (single player)
    int32_t TankDamageBonus2;     // 29
    int32_t ShipHitBonus;         // 30: the player's ships miss less (single player)
    int32_t BattleHitBonus;       // 31: the same for the current battle only
    int32_t ShipDamageBonus;      // 32: percent added to the player's ship damage (single player)
    int32_t BattleDamageBonus;    // 33: the same for the current battle only
    int32_t NoAttackRecord;       // 34: the next battle started is not recorded as an attack
    int32_t Slot35;               // 35: not used
    int32_t Slot36;               // 36: not used
    int32_t NoComputerRetreat;    // 37: computer sides do not consider retreating (single player)
    int32_t NoPlayerRetreat;      // 38: the player's side cannot retreat
    int32_t BaseLabLevel[3];      // 39 to 41: the player's base laboratory levels (single player)
    int32_t Slot42;               // 42: not used
    int32_t DoubleSaleKind5;      // 43: the player's own hull-5 designs sell at divisor 0.5 and leave no trace
    int32_t RelationsFrozen;      // 44: computer empires propose nothing and declare no wars
    int32_t NoColonyTicker;       // 45: the colony screen shows keyed text 5/8541 instead of the ticker
    int32_t ProtectEmpire1;       // 46: computer empires spare empire 1's planets (single player)
    int32_t ProtectEmpire5;       // 47: the same for empire 5
    int32_t Slot48;               // 48: not used
    int32_t TraderTimer;          // 49: game time until the trade module's next event
    int32_t NoSurrenderOffer;     // 50: the victory check does not start story 405
    int32_t SurrenderEmpire;      // 51: the empire whose surrender story 405 announces
    int32_t Slot52;               // 52: not used
    int32_t Protection[8];        // 53 to 60: empire e (at e - 1) does not choose the player as a war target
    int32_t GroundBattleOldOwner; // 61: owner of the planet at the start of the last ground battle
    int32_t Slot62[12];           // 62 to 73: not used
};
static_assert(sizeof(StoryAdatTipus) == 296, "StoryAdat is saved whole");
static_assert(offsetof(StoryAdatTipus, BermudaX) == 2 * 4 && offsetof(StoryAdatTipus, BermudaY) == 5 * 4);
static_assert(offsetof(StoryAdatTipus, VirusActive) == 12 * 4 && offsetof(StoryAdatTipus, RadarBonus) == 14 * 4);
static_assert(offsetof(StoryAdatTipus, StoryBattlePlanet) == 16 * 4 &&
              offsetof(StoryAdatTipus, NovaBombReady) == 17 * 4);
static_assert(offsetof(StoryAdatTipus, CheapMarket) == 24 * 4 && offsetof(StoryAdatTipus, ResearchBonus) == 27 * 4);
static_assert(offsetof(StoryAdatTipus, ShipHitBonus) == 30 * 4 && offsetof(StoryAdatTipus, NoAttackRecord) == 34 * 4);
static_assert(offsetof(StoryAdatTipus, NoComputerRetreat) == 37 * 4 &&
              offsetof(StoryAdatTipus, BaseLabLevel) == 39 * 4);
static_assert(offsetof(StoryAdatTipus, DoubleSaleKind5) == 43 * 4 &&
              offsetof(StoryAdatTipus, NoColonyTicker) == 45 * 4);
static_assert(offsetof(StoryAdatTipus, TraderTimer) == 49 * 4 && offsetof(StoryAdatTipus, SurrenderEmpire) == 51 * 4);
static_assert(offsetof(StoryAdatTipus, Protection) == 53 * 4 &&
              offsetof(StoryAdatTipus, GroundBattleOldOwner) == 61 * 4);
extern StoryAdatTipus StoryAdat;

// --- Table operations (each sets StoryError) ---------------------------------------------------------------------

// Entry index of the id, 0 when absent.
int st_vSearch(int id);
int st_lSearch(int id);
int st_szSearch(int id);
// Entry index of the id; when absent a new entry at count + 1 (0 when the table is full). Variables and counters
// leave the new entry's id to the caller; logicals store it.
int st_vSearchCreate(int id);
int st_szSearchCreate(int id);
int st_lSearchCreate(int id);

void st_vSet(int id, int value);
int st_vGet(int id);
void st_vInc(int id);
void st_vDec(int id);
void st_vAdd(int id, int n);
void st_vSub(int id, int n);
bool st_vIsEqual(int id, int n);
bool st_vGreater(int id, int n); // value >= n
bool st_vSmaller(int id, int n); // value <= n

void st_lSetToTrue(int id);
void st_lSetToFalse(int id);
bool st_lGet(int id);
bool st_lIsTrue(int id);
bool st_lIsFalse(int id);

void st_szStart(int id, int days);
void st_szStop(int id);
// Days left, rounded up; 0 for a stopped counter.
int st_szGet(int id);
bool st_szIsNowGoing(int id);
bool st_szIsEverStarted(int id);
// Whether counter entry k was last started at the current date `Ido`: in this tick after its date step, or since
// the last tick when the date did not move. Not saved: a date step makes every mark stale.
bool story_counter_started_now(int k);

// Binds the story planet id to the planet (rebinding overwrites); nothing for planet 0.
void st_bAddNewAzonosito(int planet, int id);
// Clears the id's entry to (0, 0) in place; nothing for a negative or absent id.
void st_bRemoveAzonosito(int id);
// The binding's planet index of a story planet id, 0 when unbound (the plain table lookup under st_bSearch).
int st_bBinding(int id);

// --- Other story globals ---------------------------------------------------------------------------------------

extern uint8_t StoryEsemeny[17];
extern int32_t StoryLastChecked;
extern int32_t Story_check_locked;
extern int32_t ent_count;
extern int32_t Story_SkipFirst;

// Event data (the hooks store them, the predicates read them).
extern int32_t ErkezettFlotta, ErkezettFlottaNumber, FleetArrivedCel, FleetArrivedCelTipus,
    FleetArrivedCelFlottaAzonosito;
extern int32_t SzamlaloMelyikVegzett, StorySignalMelyik, StorySignalTipus;
extern int32_t StoryDiplomaciaMelyik, StoryDiplomaciaBirodalom, StoryDiplomaciaValasz;
extern int32_t MessageSelectedBlokk, MessageSelectedReszlet;
extern int32_t ArrivedToRadarBolygo, ArrivedToRadarFleet;
extern int32_t KemkedesAzonosito, KemkedesTipus, KemkedesCelFaj, KemkedesCel, KemkedesCel2, KemkedesTulaj,
    KemkedesValasz, KemkedesAktKem;
extern int32_t SpecialType, SpecialData1, SpecialData2, SpecialData3, SpecialData4, SpecialData5, SpecialData6,
    SpecialData7;
extern int32_t GrWarFlotta, GrWarFlottaAzon, GrWarFlottaTulaj, GrWarBolygo, GrWarBolygoRegiTulaj;
extern uint8_t SpWarYouWasInBattle, GrWarAttackerWin, GrWarDefenderWin;
struct spwsflotta;
// The fleet list of the space battle that ended last: a copy the engine owns, so that an unseen battle checked at
// the end of the tick still reads its own list.
extern spwsflotta* SpwFlottak;
extern int32_t SpwFlottaNum;

// Battle switches.
extern int32_t Story_SpWarTiltas, Story_SpWarSimulateTiltas, Story_GrWarSimulateTiltas, Story_GrWarTiltas;
extern int32_t StoryUrharcViszony[19];
extern int32_t StoryUrharcVisszavonulhate[19];
extern int32_t StoryUrharcProfesszorBarkacs;
// While not 0 every fleet counts as always visible (saved with the game).
extern int32_t Story_Minden_Flotta_Latszik;
// A planet whose ground battle step is skipped for one tick (the driver clears it every tick).
extern int32_t Story_UtalokBarkacsolniDeNeLegyenGrwarFrissitesEzenABolygon;
extern int32_t StoryInterregnumIdo, StoryTerroristaCselValoszinusege;
// The 14 values of the last spy report, filed by Spy_Beszolas.
extern int32_t StoryKemParameterek[14];

// --- New game and saved games ------------------------------------------------------------------------------------

// The new-game reset of the tables, the undo list and StoryAdat, then the story data files.
void NEWGAME_Story();
// Clears the event flags; StoryInterregnumIdo 0, StoryTerroristaCselValoszinusege 30.
void Story_Generate();
// Empties the running set, the history, the signal and start queues and the read list, and zeroes StoryAdat (the
// part of the campaign set-up that belongs to the engine).
void Story_ClearLists();

// The saved story state in the save game's order, as little-endian bytes.
std::vector<uint8_t> Story_SaveBytes();
// Restores what Story_SaveBytes wrote; every list is emptied first and the event flags cleared. A damaged or
// truncated block leaves the story state as a new game has it and answers false.
bool Story_LoadBytes(const uint8_t* data, size_t size);
