// The galaxy's network commands: the command records of the galaxy map and a few game-wide ones, applied when a
// turn is replayed on every machine alike, and the desynchronisation check that compares snapshots of the peers'
// worlds. Every sender is the empire its record names; what a peer could send that no player can ask for is
// refused the same way on every machine. Legacy thread only.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstddef>
#include <cstdint>

// The command records (i32 fields unless said otherwise).
enum : int {
    MULTI_MONEY = 1,              // amount; no player sends it: ignored
    MULTI_JOIN = 2,               // joining empire, network turn at which it enters
    MULTI_SPLIT = 20,             // fleet
    MULTI_FLEET_ORDER = 21,       // fleet, movement type, target type, f32 x, f32 y
    MULTI_COLONISE = 22,          // planet, kind (1 coloniser, 2 terraformer)
    MULTI_SELL_SPACE_BASE = 23,   // planet, space-base slot 1 to 10
    MULTI_SATELLITE = 24,         // planet, satellite kind 1 or 2
    MULTI_PLANET_SETTING = 25,    // planet, setting 1 to 10, value
    MULTI_PRODUCTION_RECORD = 26, // planet, the 64-byte production record
    MULTI_TRANSFER = 28,          // from place, to place, design, ship record (0 any), amount
    MULTI_PRODUCTION = 29,        // operation 1 to 5, planet, row, slot (unused), slot tag, value
    MULTI_CHAT = 1020,            // text with its NUL
    MULTI_ACTION = 1021,          // text with its NUL
    MULTI_REDIRECT = 1024,        // planet, target planet (0 none)
    MULTI_SYNCH_ANSWER = 1025,    // the 268-byte SynchStruct
    MULTI_SYNCH_REQUEST = 1026,   // no fields
    MULTI_NETWORK_SPEED = 1027,   // network turn interval in game ticks
    MULTI_PLAYER_LEFT = 1028,     // empire
    MULTI_CLEAR_LOG = 1029,       // no fields
    MULTI_GAME_SPEED = 1030,      // speed 1 to 3
    MULTI_PAUSE = 1031,           // byte: pause flag
    MULTI_PRODUCTION_FINISH = 1039, // planet
    MULTI_TAKE_OVER = 2000,       // no fields
};

// Chat and action texts arrive in buffers of this many bytes, the NUL included.
constexpr int MULTI_SZOVEG_MERET = 160;
// The price of a satellite by kind 1 and 2.
extern const int32_t MuholdAr[3];

// Takes the galaxy's commands of the replayed turn (1 to 9, then 20 to 29, then 1020 to 1039, then 2000, each range
// in turn order) and applies them; then reports the synchronisation answers and keeps the selected fleet valid.
void MULTIGET_Starmap();

// --- Desynchronisation check -----------------------------------------------------------------------------------

// A snapshot of a few sums of the world, sent whole as command 1025: its layout is a wire format.
struct SynchStruct {
    int32_t verzio;       // always 2
    int32_t ido;          // game time Ido at the snapshot
    uint32_t seeds[20];   // random streams 1 to 20
    int32_t bolygo[9];    // per player empire 1 to 8: population and mood of its planets
    int32_t flotta[9];    // units, ground units and strengths of its fleets
    float flottaHely[9];  // x + y of its fleets
    int32_t terv[9];      // checksum of its designs, 9999 for a dead empire
    float penz[9];        // its money

    // Fills the entries of this machine's world for empires 1 to ProgramPlayers; the others keep their values.
    void Save();
    // The record as text, for diagnostics.
    CString ToString1() const;
    CString ToString2() const;
    CString ToString3() const;
};
static_assert(sizeof(SynchStruct) == 268, "SynchStruct travels whole");
static_assert(offsetof(SynchStruct, ido) == 4 && offsetof(SynchStruct, seeds) == 8 &&
                  offsetof(SynchStruct, bolygo) == 88 && offsetof(SynchStruct, flotta) == 124 &&
                  offsetof(SynchStruct, flottaHely) == 160 && offsetof(SynchStruct, terv) == 196 &&
                  offsetof(SynchStruct, penz) == 232,
              "SynchStruct keeps its wire offsets");

// The answer matches this machine's snapshot: same version, time and seeds, and for every empire alive here the
// same sums, with positions and money less than 0.0001 apart.
bool operator==(const SynchStruct& answer, const SynchStruct& own);

extern SynchStruct SavedSynch;    // this machine's last snapshot
extern int32_t last_synch;        // game time of the last request (2147483647 until the first check)
extern int32_t last_synch_spwar;  // ticks of a network battle since the last request
extern int32_t Desync;            // the empire whose last answer differed, 0 none

// On every game tick that sends turn data: the host requests a snapshot every 3000 game-time units.
void MULTISEND_Starmap();
// On every game tick of a network battle: the host requests a snapshot every 81 calls.
void MULTISEND_SpWarSynch();
