// The world of a legacy game: global tables of planets, fleets, ships, tanks, designs, buildings, inventions,
// spies, relations, money, time and the random-stream states, which every legacy module reads and writes
// directly, with the built-in templates a new game starts from and the few accessors of the records.
//
// Numbering: empires 1 to 18 (players 1 to 8, 9 the traders, 10 the pirates), entry 0 of a per-empire table
// belongs to no empire; planets 1 to 200, planet record 0 is the template of galaxy generation; inventions 1 to
// 192, record 0 is "none". Growable tables are used from index 1. Only the legacy thread touches these tables.
#pragma once

#include "sources_base/world/inter_records.h"

// --- Empires and players -----------------------------------------------------------------------------------------
extern int32_t EN;                             // the human player's empire
extern int32_t ENGRAFIKA;                      // a second copy of EN, kept in saved games
extern uint8_t PlayerKi[19];                   // 1 human player, 2 computer player
extern uint8_t PlayerFaj[19];                  // race of each empire (races 1 to 14)
extern char PlayerNev[19][11];                 // player names, up to 10 characters
extern uint8_t BirodalomEl[19];                // alive
extern uint8_t BirodalomIsmeri[19][19];        // [e][j]: e knows j
extern int32_t BirodalomMiotaIsmeri[19][19];   // [e][j]: since how long e has known j, in time units
extern float BirodalomEro[19];                 // strength of each empire
extern int32_t BirodalomHanyBolygo[19];        // planets each empire owns
extern float BirodalomUrEro[19];               // space strength of each empire (its fleets' ships)
extern int32_t BirodalomVisszaSzamlalas[19];   // days left to an empire that lost its last planet
extern uint8_t BirodalomMIzik[19];             // bit 0: the computer plays the empire when no human does
extern uint8_t BirodalomTamadhat[19];          // the computer players may attack the empire and be attacked by it
extern int32_t MiVeszelyAllapot[19];           // danger: 1 peace, 2 war, 3 stronger enemies, 4 and few planets, 5 none
extern int32_t Nehezseg;                       // difficulty 1 (easiest) to 4
extern int32_t CampaignType;                   // 1 to 3, 0 outside a campaign
extern int32_t ProgramPlayers;                 // number of player empires
extern int32_t ProgramPlayers2;                // empires that take part in the rules

// --- Money (doubles; rows are empires, columns the budget areas 0 to 5) ------------------------------------------
extern double Money[19];
extern double MoneyTeruletenkent[19][6];       // money held in each area
extern double MoneyHatar[19][6];               // limits; column 0 the lower limit of the whole budget
extern double MoneyTeruletCsuszka[19][6];      // sliders
extern double MoneyTeruletSzorzo[19][6];       // shares computed from the sliders

// --- Game time: 50 units a day, 30 days a month, 12 months a year ------------------------------------------------
extern int32_t Ev, Honap, Nap, OldNap;         // year, month, day, the day of the previous tick
extern int32_t Ido, Ido2;                      // game time in units, a second time counter

// --- Random streams ----------------------------------------------------------------------------------------------
extern uint32_t RandSeed[21];                  // states of the 21 streams of rndlog

// --- Planets and buildings -------------------------------------------------------------------------------------
extern BolygoTipus Bolygok[201];               // index = planet, 0 the template
extern int32_t HanyBolygo;                     // planets of the galaxy being built
extern int32_t HanyBolygo2;                    // planets in play
extern EpuletTipus* Epuletek[201];             // per planet a growable list of buildings
extern int32_t HanyEpulet[201];                // buildings standing
extern int32_t HanyEpuletLefoglalva[201];      // slots handed out (1 to this), free ones included
extern int32_t HanyEpuletBlokk[201];           // capacity of the list
extern const EpuletLeiroTipus EpuletekLeiro[56]; // the building types 0 to 55

// --- Fleets, ships, tanks ----------------------------------------------------------------------------------------
extern FlottaTipus* Flottak;                   // growable; 1 to OsszHanyFlotta, 0 means none
extern int32_t OsszHanyFlotta, MAXHANYFLOTTA;  // in use (free ones included), capacity
extern HajoTipus* Hajok;                       // growable; 1 to OsszHanyHajo
extern int32_t OsszHanyHajo, MAXHANYHAJO;
extern TankTipus Tankok[1001];                 // fixed; 1 to OsszHanyTank, at most 1000 used
extern int32_t OsszHanyTank;

// --- Designs -----------------------------------------------------------------------------------------------------
extern TervTipus* Tervek[19];                  // per empire a growable table, slots 1 to OsszHanyTerv
extern int32_t OsszHanyTerv[19];               // designs in use (46 at a new game)
extern int32_t OsszHanyTervLefoglalva[19];     // capacity of the table
extern TervTipus Tervek0[201];                 // built-in template designs; 0 to 46 carry names

// --- Inventions and research ------------------------------------------------------------------------------------
extern TalalmanyTipus Talalmanyok[193];        // index = invention
extern TalalmanyTipus Talalmanyok0[193];       // the built-in templates, copied at every new game
extern const int32_t TalalmanyokrEro[193];     // built-in strength of each invention's item
extern int32_t TalalmanyEroHP[193];            // isqrt(strength x rHP), computed at a new game
extern int32_t LaborSzint[19][4];              // laboratory levels 1 to 3 (entry 0 holds none)
extern int32_t LaborSzintOsszes[19][4];
extern uint8_t KutatasSurgos[19];              // urgent research
extern int32_t ResearchAktFejlesztett[19];     // invention being researched
extern float RadarHatotav2[19][8];             // per empire and radar kind: range
extern float RadarHatotav2Negyzet[19][8];      // and squared range
extern float RadarHatotavSzorzo[19];           // range multiplier
extern int32_t FajBolygoViszony[15][9];        // [race][surface 1 to 8]: how well the race lives there, percent

// --- Spies and relations -----------------------------------------------------------------------------------------
extern KemTipus Kemek[9][13];                  // players 0 to 8, slots 1 to 12 hold spies
extern KemTipus Kemek0[13];                    // the template block (all zero)
extern int32_t OsszHanyKem[9];                 // spies per player
extern KemKuldetesTipus KemKuldetesek[27];     // the spy missions, 0 no mission
extern ViszonyTipus Viszony[19][19];           // [e][j]: how e stands towards j

// --- Operations --------------------------------------------------------------------------------------------------

// The planet may rebel: its owner is 8 or less (0 included) and pLazadasTiltva is clear.
bool getFellazadhat(BolygoTipus& bolygo);
// Computer players may conquer the planet: owner 8 or less (0 included) and pMiFoglalasTiltva clear.
bool getMiAltalElfoglalhato(BolygoTipus& bolygo);
// The colour of a design's name: the story's colour for its story id, 0 without one.
int getDDSzin(TervTipus& terv);

// The growth routine of the legacy tables: resizes *table to recordSize x (n + 2) bytes keeping the contents,
// zero-fills records that are new, and stores n as the capacity. A null table gets a new block. A negative n, a
// bad record size or a block too large to allocate leaves table and capacity unchanged and logs one line.
void OldReallocate(void** table, int recordSize, int* capacity, int n);
template <typename T>
inline void OldReallocate(T** table, int recordSize, int* capacity, int n) {
    void* block = *table;
    OldReallocate(&block, recordSize, capacity, n);
    *table = static_cast<T*>(block);
}

// Returns every world table to its state at program start, with the growable tables emptied at their
// new-game capacities (fleets and ships 100, designs 10, building lists 0) and the built-in templates
// restored. Registered with Legacy_RegisterReset.
void Inter_Reset();

// Index checks that many modules make on the tables above.
inline bool ErvenyesBirodalom(int e) {
    return e >= 1 && e <= 18;
}
inline bool BirodalomIndex(int e) {
    return e >= 0 && e <= 18;
}
inline bool JatekosBirodalom(int e) {
    return e >= 1 && e <= 8;
}
inline bool EmberiBirodalom(int e) {
    return e >= 1 && e <= 18 && PlayerKi[e] == 1;
}
inline bool EmberJatszik(int e) {
    return PlayerKi[e] == 1;
}
inline bool EloBirodalom(int e) {
    return BirodalomEl[e] & 1;
}
inline int BolygokSzama() {
    return HanyBolygo < 0 ? 0 : HanyBolygo > 200 ? 200 : HanyBolygo;
}
inline bool LetezoBolygo(int p) {
    return p >= 1 && p <= BolygokSzama();
}
inline bool FlottaHasznalt(int f) {
    return f >= 1 && f <= OsszHanyFlotta && Flottak[f].fTulaj != SZABAD_FLOTTA;
}
