// The legacy game's common routines: the start-up settings "init/config", the random streams, and money, game
// time and speed. The world tables they work on are declared in inter.h.
#pragma once

#include "sources_base/world/cstr.h"

#include <cstdint>

// --- Start-up settings "init/config" ------------------------------------------------------------------------------

// A small name=value store in file order; a name may appear more than once and the first occurrence wins.
class ConfigFileClass {
public:
    ConfigFileClass();

    // Reads name=value lines of a plain file in the working folder (not an asset): the first "=" splits, both
    // sides kept as they are; lines without "=" are skipped; at most 30 entries. False when the file cannot be
    // opened.
    bool Read(const char* path);
    // The value of the first entry named name (case ignored); fallback when none, "" when fallback is null.
    // The text stays valid until the store changes.
    const char* GetParam(const char* name, const char* fallback) const;
    // Whether the value of name equals text, case ignored (an absent name has the empty value).
    bool IsParam(const char* name, const char* text) const;
    // Empties the store; for tests.
    void Clear();

    CString names[30];
    CString values[30];
    int32_t mut; // entries stored
};

extern ConfigFileClass ConfigFile;

// --- Random streams ----------------------------------------------------------------------------------------------
// Every random decision of the game rules draws from one of the 21 streams RandSeed (inter.h), or from the C library
// generator where a rule says so, so that peers in lock-step draw alike. Presentation (effects, music, voices)
// draws from a generator of this machine's own: what one peer shows must not move another's draws.

extern int32_t RndHanyadik;  // candidates offered to the global weighted choice
extern int32_t RndOsszEsely; // sum of their weights

// The C library's generator as our own code: the additive feedback sequence that rand() gives after srand(seed)
// in the GNU C library (seed 0 acts as 1), so peers built against different C libraries still draw alike.
struct CLibraryGenerator {
    explicit CLibraryGenerator(uint32_t seed = 1);
    void seed(uint32_t seed);
    int next();        // 0 .. 2^31 - 1, as rand()
    int random(int n); // next() % n, 0 when n < 1 (nothing drawn)
    uint32_t r[34];
    int32_t k = 0;
};

// The rules' C generator: RandomInit seeds it, every rule that the system draws from rand() draws here, and its
// state is lock-step state (a draw made on one peer only belongs on the presentation generator).
extern CLibraryGenerator CGenerator;

// Seeds the C generator and sets every stream to 0, whatever the seed.
void RandomInit(int seed);
// 0 to n - 1 from the C generator, 0 when n < 1; no stream moves. Seeded alike on every peer by RandomInit.
int random(int n);
// The C generator's raw value (rand()) and its seeding (srand()).
int c_rand();
void c_srand(uint32_t seed);
// 0 to n - 1 from the presentation generator, 0 when n < 1. Seeded from the clock at its first draw after a reset.
int presentation_random(int n);
// Seeds the presentation generator (tests).
void presentation_random_seed(uint32_t seed);
// Advances stream s and draws in low to high; low when high < low (the stream still advances). A stream outside
// 0 to 20 is an internal check failure: nothing advances and the answer is low.
int rndold(int s, int low, int high);
// The same draw; file and line name the caller and do not affect it.
int rndlog(int s, int low, int high, const char* file, int line);
// Starts the global weighted choice (one at a time: it is shared).
void RndInitValasztas();
// Offers one candidate of the given weight; the caller keeps the last one answered true. A weight of 0 is never
// picked.
bool RndValasztas(int s, int weight);

// A weighted chooser of its own on one stream.
class RndClass {
public:
    explicit RndClass(int blokk);
    bool Next(int weight);
    void SetBlokk(int blokk);

    int32_t hanyadik;  // candidates offered
    int32_t osszEsely; // sum of their weights
    int32_t blokk;     // the stream drawn from
};

// --- Money, game time and speed ----------------------------------------------------------------------------------
// Money tables (inter.h): per empire the budget areas 1 Production, 2 Auto build, 3 Research (together `Money`),
// 4 Spying and 5 Upgrade beside them; column 0 of MoneyHatar is the lower limit of the whole budget.

extern int32_t IdoSpeed;             // 1 to 3
extern int32_t IdoSpeedSzorzo;       // time units per game tick on the strategic screens
extern int32_t IdoSpeedSzorzoBattle; // multiplier in battles
extern bool IdoPause;
extern int32_t nemlehetidotallitani; // nonzero: the player may not change the speed
extern int32_t ProgramSebesseg;      // the lobby's speed: 1 to 3 fixed, 4 every player may change it
extern const double NehezsegPenzSzorzo[5]; // income factor of computer empires by difficulty 0 to 4
extern const float NehezsegGyartasSzorzo[5]; // production factor of computer empires by difficulty 0 to 4

// Shares of the budget areas from the sliders, for empires 1 to 18.
void MoneyTeruletSzorzoCalculate();
// With reset the sliders of e (every empire 1 to 18 when e is 0) become 40/40/20/10/10 and the lower limit 0;
// then the money of each such empire is spread over the areas by share and the area limits become 0.
void MoneyInit(bool reset, int e);
// The money area k of empire e can spend (its own and the others' spare money, within the lower limit); `Money`
// for k below 1.
double MoneyMennyi(int e, int k);
// The money held in area k.
double MoneyMennyi2(int e, int k);
// Adds x to area k only (not to `Money`); answers its new money.
double MoneyHozzaad2(int e, int k, double x);
// Books an income (x > 0) or a cost (x <= 0) on area k (0 spreads it by share); false when the cost was not
// booked in full. A cost on area 0 above the money of areas 1 to 3 IS booked: they go negative and the answer is
// false; callers must not read false as "nothing changed".
bool MoneyHozzaadLog(int e, int k, double x, const char* file, int line);
bool MoneyHozzaadOld(int e, int k, double x);

// Game time: 50 units a day, 30 days a month, 12 months a year.
int DatumToIdo(int ev, int honap, int nap, int egyseg);
int Ido2Ev(int ido);
int Ido2Honap(int ido);
int Ido2Nap(int ido);

// Speed 1 to 3 by the single-player and lobby rules; fromCommand: replayed from a received turn command.
void SetIdoSpeed(int speed, bool fromCommand);
void SetIdoPause(bool pause, bool fromCommand);
// Speed 1, as a player request; reason: why a rule slows the game (SPEED_DROP_...), kept for the view when the
// speed did drop.
void SetIdoLelassit(int reason);
enum : int32_t {
    SPEED_DROP_BATTLE_OVER = 0,
    SPEED_DROP_FLEET_APPROACHES = 1,
    SPEED_DROP_NEW_MESSAGE = 2,
    SPEED_DROP_RESEARCH_DONE = 3,
};
// The slowdowns by SetIdoLelassit that took the game from a higher speed to speed 1, and the reason of the last one:
// what the view tells the player. Not part of the world (no rule reads them, no save holds them).
extern int32_t SpeedDropCount;
extern int32_t SpeedDropReason;
// True when the day changed since the last call; on day 1 of months 1 and 7 it autosaves into slot 24.
bool IdoNapValtozott();

// Gives the heap's free pages back to the system: called when the main menu shows, after the start-up or a game,
// where the player waits anyway, so that a session of many games does not keep what each one freed. Never on a load
// or a new game's reset: the tables the game grows again would fault every page back in.
void ReleaseFreeMemory();
// Has the allocator hold what the game frees until ReleaseFreeMemory gives it back: a load frees megabytes of tables
// and buffers and grows them again at once, which the allocator would otherwise give back and fault in again, page
// by page, at every load. Called at the game's start.
void HoldFreeMemoryUntilReleased();

// x rounded to the nearest integer (ties to even) for 0 <= x < 8388608; outside that range the answer is the low
// 23 bits of the sum's pattern, as in the 3D engine's callers.
int float2int(float x);
