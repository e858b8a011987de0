// The built-in data of the world: building types, spy missions, invention strengths and the template designs
// and inventions a new game starts from. Their names come from the text tables at start-up.
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// clang-format off
const EpuletLeiroTipus EpuletekLeiro[56] = {
    //inv kind en  days    hp  energy workers out  further  counts off
    {  0, 0, 2, 100, 10000,  300, 1500, 75, {0,  0}, 0, 0},
    { 81, 0, 0, 500, 50000,    0,  500,  6, {0, 50}, 0, 0},
    { 82, 1, 1, 150, 10000,  100,  150, 70, {0, 50}, 0, 1},
    { 83, 1, 1, 200, 20000,  150,  150,120, {0, 50}, 0, 1},
    { 84, 1, 1, 200, 10000,  300,  300, 90, {0, 50}, 1, 0},
    { 85, 1, 1, 250, 10000,  450,  400,180, {0, 50}, 1, 0},
    { 86, 1, 2, 200, 10000,  200,  300, 80, {0, 50}, 0, 0},
    { 87, 1, 2, 250, 10000,  150,  400,150, {0, 50}, 1, 0},
    { 88, 0, 2, 200, 10000,  300,  250,  0, {0, 50}, 1, 0},
    { 89, 0, 2, 200, 10000,  100,  100,  0, {0, 50}, 0, 0},
    { 90, 0, 2, 180, 10000,   50,   50,  0, {0, 50}, 0, 0},
    { 91, 0, 2, 150,  5000,   50,  100,  0, {0, 50}, 0, 0},
    { 92, 0, 2, 200, 10000,  150,  350,  0, {0, 50}, 0, 0},
    { 93, 0, 2, 400, 30000,  450,  600,  0, {0, 50}, 0, 0},
    { 97, 0, 5, 500, 10000,  450, 2500,  0, {0, 50}, 0, 0},
    { 98, 0, 5, 500, 10000,  450, 2500,  0, {0, 50}, 0, 0},
    { 99, 0, 5, 500, 10000,  300, 2500,  0, {0, 50}, 0, 0},
    {192, 0, 5, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {192, 0, 5, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {100, 3, 5, 500, 10000,  300, 4000, 10, {0, 50}, 1, 0},
    {101, 3, 5, 600, 10000,  600, 5000, 20, {0, 50}, 1, 0},
    {102, 3, 5, 500, 10000,  250, 4000, 10, {0, 50}, 1, 0},
    {103, 3, 5, 600, 10000,  500, 5000, 20, {0, 50}, 1, 0},
    {192, 0, 5, 100, 10000,    0,    0, 10, {0, 50}, 1, 0},
    {192, 0, 5, 100, 10000,    0,    0, 20, {0, 50}, 1, 0},
    {104, 0, 5, 550, 10000,  400, 2000,  0, {0, 50}, 0, 0},
    {105, 0, 5, 500, 10000,  250,  100,  0, {0, 50}, 0, 0},
    {106, 0, 6, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {113, 0, 4, 300, 10000,  400, 1000,  0, {0, 50}, 0, 1},
    {114, 0, 4, 350, 20000,  500, 1500,  0, {0, 50}, 0, 1},
    {115, 0, 4, 420, 40000, 1000, 2000,  0, {0, 50}, 0, 1},
    {116, 0, 4, 500, 60000, 1200, 2500,  0, {0, 50}, 0, 1},
    {117, 0, 3, 300, 40000,    0, 1000,  0, {0, 50}, 0, 1},
    {118, 0, 3, 350, 60000,    0, 1500,  0, {0, 50}, 0, 1},
    {119, 0, 3, 420, 80000,    0, 2000,  0, {0, 50}, 0, 1},
    {120, 0, 3, 500,110000,    0, 2500,  0, {0, 50}, 0, 1},
    {121, 0, 4, 350, 10000,  350,  200,  0, {0, 50}, 0, 1},
    {122, 0, 4, 450, 20000,  750,  300,  0, {0, 50}, 0, 1},
    {123, 0, 4, 500, 30000, 1200,  400,  0, {0, 50}, 0, 1},
    {192, 0, 6, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {192, 0, 3, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {124, 0, 6, 300, 50000,  400,  100,  0, {0, 50}, 0, 1},
    {125, 0, 6, 350, 10000,  300,  200,  0, {0, 50}, 0, 1},
    {126, 0, 3, 150,  5000, 1000,   10,  0, {0, 50}, 0, 1},
    {192, 0, 2, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {192, 0, 2, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {192, 0, 2, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {192, 0, 2, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {129, 0, 6, 600, 10000,  100, 5000,  0, {0, 50}, 0, 0},
    {130, 0, 6, 600, 10000,  100, 3000,  0, {0, 50}, 0, 0},
    {131, 0, 6, 300, 10000,  700, 2000,  0, {0, 50}, 0, 0},
    {192, 0, 3, 100, 10000,    0,    0,  0, {0, 50}, 0, 0},
    {132, 2, 0, 150, 10000,    0,  300,  6, {0, 50}, 1, 0},
    {133, 2, 0, 150, 10000,    0,  400, 10, {0, 50}, 1, 0},
    {134, 2, 0, 220, 10000,    0,  500, 15, {0, 50}, 1, 0},
    {135, 2, 0, 220, 10000,    0,  600, 20, {0, 50}, 1, 0},
};

namespace {

// The row number is the mission number, and the block is copied as a whole into KemKuldetesek, so
// rows may not be reordered and the column order must follow the fields of KemKuldetesTipus. The
// story rows, 14 to 26, start with avail 0, as do rows 0 and 11. The game's working copy is
// writable; this one stays as the reference for a new game.
const KemKuldetesTipus KemKuldetesekAlap[27] = {
    // avail target target2   xp days  price rank from full base other story cont
    {0, 0, 0,     0,   0,     0, 1,  1,  1,   1, 1, 0, 0},
    {1, 5, 0,   500,  50,  2000, 1,  1,  1, 100, 0, 0, 0},
    {1, 0, 0,   500,  50,   500, 1,  1,  5, 100, 1, 0, 0},
    {1, 1, 0,   500,  50,   500, 1,  1,  5, 100, 1, 0, 0},
    {1, 0, 0,   500,  50,  1000, 1,  1, 10,  80, 1, 0, 0},
    {1, 0, 0,  1000, 100,  5000, 2,  1, 10,  50, 1, 0, 0},
    {1, 1, 2,  1000, 100,  1500, 3,  1, 20,  70, 1, 0, 0},
    {1, 3, 0,  1000, 100,  2000, 3,  1, 20,  70, 1, 0, 0},
    {1, 4, 0,  2000, 100,  5000, 4,  5, 20,  50, 1, 0, 0},
    {1, 1, 0,  2000, 150,  5000, 5,  5, 15,  30, 1, 0, 0},
    {1, 0, 0,  3000, 100,  5000, 6,  5, 20,  50, 1, 0, 0},
    {0, 0, 0,  4000, 150,  5000, 7,  5, 15,  30, 1, 0, 0},
    {1, 0, 0, 10000, 200, 20000, 8, 10, 30,  20, 1, 0, 0},
    {1, 0, 0,   500,  20,   500, 1,  1,  5, 100, 0, 0, 1},
    {0, 0, 0,  1000,  20, 10000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,   5,  2000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  65,   500, 1, 10, 20,  10, 0, 1, 1},
    {0, 0, 0,  1000,  20,  1000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  20,  1000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  20,  1000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  10,   500, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  20,  1000, 1, 10, 20,  10, 1, 1, 0},
    {0, 0, 0,  1000,  40,  1000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  20,  1500, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  15,  2000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  80,  1000, 1, 10, 20,  10, 0, 1, 0},
    {0, 0, 0,  1000,  20, 10000, 1, 10, 20,  10, 0, 1, 0},
};

// One entry of a sparse table: only inventions with a value are listed, and the others keep the
// zero that Inter_BuiltinTemplates puts in their record first. If a number were listed twice, the
// later entry would win.
struct ErtekPar {
    // Used directly as an index into Talalmanyok0 with no range check, so it has to be the number
    // of an existing record.
    uint8_t talalmany;
    // Wide enough for the hit points, which reach 1600 for invention 79. Tank capacities are
    // narrowed to uint8_t when they are stored, so values in TankAlap must stay at 255 or below;
    // the largest now is 20.
    int32_t ertek;
};

// Hit points of an invention's item.
const ErtekPar HPAlap[] = {
    {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 10}, {6, 15}, {7, 25}, {8, 40}, {9, 60}, {10, 100}, {11, 200},
    {12, 5}, {13, 5}, {14, 5}, {39, 10}, {40, 5}, {41, 10}, {55, 10}, {77, 200}, {78, 500}, {79, 1600},
    {80, 120}, {113, 30}, {114, 100}, {115, 300}, {116, 700}, {117, 40}, {118, 60}, {119, 80}, {120, 110},
    {121, 50}, {122, 100}, {123, 200}, {124, 50}, {145, 10}, {146, 20}, {147, 30}, {148, 50}, {149, 20},
};

// Tank capacity an invention's item gives.
const ErtekPar TankAlap[] = {
    {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 4}, {12, 2}, {30, 1}, {31, 2}, {80, 20},
};

// The hull of each template design 1 to 46 (game-balance data): one design per hull 1 to 23, further warship
// and tank variants, 28 the transport that carries the wormhole device, 41 and 42 the starting tanks, 43 to 45
// the starting warships, 46 a second colony ship.
const uint8_t Tervek0Alap[47] = {
    0,
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    5,  6,  7,  8,  12, 5,  6,  7,  8,  9,  10, 11, 19, 20, 21, 22, 23,
    19, 20, 5,  6,  7,  13,
};
// clang-format on

template <typename T, size_t N> constexpr size_t hossz_inter_tables(const T (&)[N]) {
    // N is deduced from the array type, so a loop bound follows its table when rows are added. It
    // takes real arrays only: a pointer does not compile, which rules out a silently wrong count.
    return N;
}

} // namespace

// Built-in strength of each invention's item, by invention.
const int32_t TalalmanyokrEro[193] = {
    0, 10, 15, 25, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 0..15
    0, 10, 15, 25, 40, 65, 20, 40, 80, 150, 200, 500, 700, 1200, 0, 0, // 16..31
    0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0,                 // 32..47
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // 48..63
    0, 20, 40, 60, 30, 60, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // 64..79
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // 80..95
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // 96..111
    0, 60, 200, 600, 1200, 3, 6, 10, 15, 6, 7, 8, 0, 0, 0, 0,          // 112..127
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // 128..143
    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 6, 3, 6, 0, 0,                    // 144..159
    0, 2, 3, 4, 5, 8, 3, 5, 3, 4, 1, 2, 3, 4, 0, 0,                    // 160..175
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // 176..191
    0,                                                                 // 192
};

namespace {

// clang-format off
const int32_t FajBolygoViszonyAlap[15][9] = {
    //  forest rocky desert volcanic grass Mars icy barren
    {0,   0,   0,   0,   0,   0,   0,   0,   0},
    {0, 150, 150, 100, 100, 150,  50, 100, 100},
    {0, 100, 100, 150, 100, 100, 150,  50,  50},
    {0, 100, 150,  50,  50, 100, 150, 150, 100},
    {0, 100, 100, 150, 100, 150,  50, 150,  50},
    {0,  50, 100, 150, 150,  50, 100, 100, 150},
    {0, 150, 150, 150, 150, 150, 150, 150, 150},
    {0,  50,  50, 100, 150, 100, 150, 100, 100},
    {0, 180, 130,  80, 130, 180, 130,  80, 180},
    {0, 100, 100, 100, 100, 100, 100, 100, 100},
    {0, 100, 100, 100, 100, 100, 100, 100, 100},
    {0,  75,  75,  75,  75,  75,  75,  75,  75},
    {0, 100, 100, 100, 100, 100, 100, 100, 100},
    {0, 100, 100, 100, 100, 100, 100, 100, 100},
    {0, 100, 100, 100, 100, 100, 100, 100, 100},
};
// clang-format on

// A built-in name into a zeroed name field, cut to leave its terminator.
void nevMasol(char (&mezo)[20], const char* nev) {
    // Copies at most 19 bytes and writes no terminator itself; the end of the string is whatever
    // zero is already in the field. "-Fighter" fills bytes 0 to 7 and relies on byte 8 being zero.
    // Writing a short name over a longer one would leave the tail of the old one, so call this
    // only on a cleared record. The name must not be null, since strlen reads it.
    std::memcpy(mezo, nev, std::min(std::strlen(nev), sizeof mezo - 1));
}

} // namespace

// The writable working copy of FajBolygoViszonyAlap, all zeros until Inter_BuiltinTemplates runs.
// The 15 rows match race numbers 0 to 14, and columns 1 to 8 are the planet types in the order of
// the table's heading. Row 0 and column 0 stay zero, so both indexes count from 1.
int32_t FajBolygoViszony[15][9];

namespace {

// The research tree of a new game. An invention not listed has no name, prerequisites, laboratories, price or
// points, and no race may have it. States: one digit per race 1 to 8, then one for races 9 to 14 (0 not
// available, 1 locked, 5 developed).
struct KutatasAlap {
    // Index of the record in Talalmanyok0 that the row fills. Rows may stand in any order because
    // prerequisites are stored as plain numbers and not looked up while loading, but each number
    // should appear once: the name copy needs a field that is still zero.
    int talalmany;
    // Up to 19 characters survive the copy into the record; anything longer is cut by nevMasol.
    const char* nev;
    // Numbers of the inventions needed first. An empty slot is 0, which points at record 0, the
    // one marked developed for everybody. 192 works the other way round: it has no row here, so
    // its states stay 0 (not available), and rows 12, 177, 179, 180 and 183 name it as their
    // prerequisite.
    uint8_t elofeltetel[3];
    // Array positions 0 to 2 hold kinds 1 to 3, so the loader shifts them by one. {0, 5, 0} for
    // invention 147 asks for level 5 in tanks and nothing in the other two kinds.
    uint8_t laborszint[3]; // kinds 1 to 3: ships and weapons, tanks, buildings
    // Research price. It is also the base of the production price, so changing it here changes
    // what the finished item costs to build.
    int32_t ar;
    // Research points, which gyartasiAdatok also turns into production time. A change here
    // therefore moves both the research and the factory time, except for buildings, whose rule
    // gives no time.
    int32_t pont;
    // Must hold eight digits, because the loader reads characters 0 to 7 without looking at the
    // length. Character 0 is race 1: in "11011101" the zeros at positions 2 and 6 keep the
    // invention from races 3 and 7.
    const char* allapot1_8;
    // A plain number and not a digit character, so it is stored as it is, the same for all six
    // races.
    uint8_t allapot9_14;
};

// clang-format off
const KutatasAlap KutatasiFa[] = {
    {  1, "-Fighter",          {  0,   0,   0}, { 1, 0,  0},  10000,  6000, "55555555", 5},
    {  2, "Advanced Fighter",  {  1,   0,   0}, { 3, 0,  0},  10000, 10000, "11111111", 1},
    {  3, "-Interceptor",      {  2,   7,   0}, { 6, 0,  0},  25000, 14000, "11111111", 1},
    {  4, "-Heavy Fighter",    {  3,   9,   0}, { 8, 0,  0},  40000, 18000, "11111111", 1},
    {  5, "-Destroyer",        {  0,   0,   0}, { 1, 0,  0},  10000,  5000, "55555555", 5},
    {  6, "-Heavy Destroyer",  {  5,   0,   0}, { 3, 0,  0},  20000, 15000, "11111111", 1},
    {  7, "-Corvette",         {  6,   0,   0}, { 5, 0,  0},  30000, 25000, "11111111", 1},
    {  8, "-Heavy Corvette",   {  7,   0,   0}, { 7, 0,  0},  50000, 35000, "11111111", 1},
    {  9, "-Cruiser",          {  8,   0,   0}, {10, 0,  0},  80000, 45000, "11111111", 1},
    { 10, "-Heavy Cruiser",    {  9,   0,   0}, {12, 0,  0}, 150000, 65000, "11111111", 1},
    { 11, "-Battleship",       { 10,   0,   0}, {16, 0,  0}, 300000, 80000, "11111111", 1},
    { 12, "-Transport",        {192,   0,   0}, { 1, 0,  0},   5000,  5000, "00000000", 0},
    { 13, "Colonizationship",  {  0,   0,   0}, { 1, 0,  0},  10000,  5000, "55555555", 5},
    { 14, "Terraformer ship",  { 13,   0,   0}, { 1, 0,  0},  10000, 20000, "55555555", 5},
    { 15, "-Satellite",        {  0,   0,   0}, { 1, 0,  0},   5000,  2000, "55555555", 5},
    { 16, "-Spy Satellite",    { 15,   0,   0}, { 7, 0,  0},   5000,  3000, "11111111", 1},
    { 17, "-Light laser",      {  0,   0,   0}, { 1, 0,  0},   5000,  3000, "55555555", 5},
    { 18, "-Quad laser",       { 17,   0,   0}, { 2, 0,  0},  10000,  7000, "11111111", 1},
    { 19, "-Pulse Laser",      { 18,   6,   0}, { 3, 0,  0},  15000, 10000, "11111111", 1},
    { 20, "-Beam Laser",       { 19,   8,   0}, { 7, 0,  0},  20000, 15000, "11111111", 1},
    { 21, "-Turbo laser",      { 20,  10,   0}, {12, 0,  0},  30000, 20000, "11011101", 1},
    { 22, "-Neutrongun",       {  7,   0,   0}, { 5, 0,  0},  10000,  6000, "11111111", 1},
    { 23, "-Impulse gun",      { 22,   8,   0}, { 8, 0,  0},  20000, 10000, "11111111", 1},
    { 24, "-Photon blaster",   { 23,   9,   0}, {10, 0,  0},  30000, 20000, "11111111", 1},
    { 25, "-Mezongun",         { 24,  10,   0}, {14, 0,  0},  40000, 25000, "11011111", 1},
    { 26, "-Paralyser",        {  7,   0,   0}, { 6, 0,  0},  10000, 10000, "10100110", 0},
    { 27, "Ship-manipulator",  {  9,   0,   0}, {10, 0,  0},  15000, 15000, "00100010", 0},
    { 28, "-Anti-matter ray",  { 37,   9,   0}, {11, 0,  0},  50000, 25000, "11001000", 0},
    { 29, "-Destructor Ray",   { 37,  10,   0}, {15, 0,  0},  80000, 30000, "00011001", 0},
    { 30, "-Cargo pod",        {  8,   0,   0}, { 7, 0,  0},  10000,  2000, "11111101", 1},
    { 31, "-Enh. cargo pod",   { 30,   9,   0}, {10, 0,  0},  15000,  3000, "11011101", 1},
    { 33, "-Radar array",      {  0,   0,   0}, { 1, 0,  0},   5000,  4000, "55555555", 5},
    { 34, "-Enhanced radar",   { 33,   0,   0}, { 2, 0,  0},  10000,  6000, "11111111", 1},
    { 35, "Deep space radar",  { 34,   7,   0}, { 5, 0,  0},  20000, 10000, "11111111", 1},
    { 36, "-Stealth radar",    { 35,   9,   0}, {10, 0,  0},  30000, 20000, "11111111", 1},
    { 37, "-Battle Computer",  {  8,   0,   0}, { 8, 0,  0},  10000, 15000, "11111111", 1},
    { 39, "-Computer jammer",  { 37,   8,   0}, { 8, 0,  0},  10000, 15000, "11111111", 1},
    { 40, "-ECM",              {  7,   0,   0}, { 5, 0,  0},  10000, 10000, "11111111", 1},
    { 41, "-Advanced ECM",     { 40,   9,   0}, { 8, 0,  0},  20000, 14000, "11111111", 1},
    { 42, "-Anti ECM",         { 40,   8,   0}, {11, 0,  0},  30000, 18000, "11011111", 1},
    { 49, "-Energy shield",    {  6,   0,   0}, { 3, 0,  0},   5000, 10000, "11111111", 1},
    { 50, "-Kinetic shield",   { 49,   7,   0}, { 5, 0,  0},  10000, 12000, "11111111", 1},
    { 51, "-Inertia shield",   { 50,   8,   0}, { 7, 0,  0},  15000, 16000, "11111111", 1},
    { 52, "-Magnetic shield",  { 51,   9,   0}, {10, 0,  0},  20000, 20000, "11111111", 1},
    { 53, "-Gravity shield",   { 52,  10,   0}, {12, 0,  0},  25000, 24000, "11110111", 1},
    { 54, "Deflector shield",  { 53,  11,   0}, {16, 0,  0},  30000, 30000, "11100111", 1},
    { 55, "-Combat cloaking",  {  7,   0,   0}, { 5, 0,  0},  20000, 10000, "10110111", 1},
    { 56, "-Fleet cloaking",   {  7,   0,   0}, { 5, 0,  0},  30000, 14000, "10110111", 1},
    { 57, "-Hyperdrive MK 1",  {  5,   0,   0}, { 1, 0,  0},   5000,  4000, "11111111", 1},
    { 58, "-Hyperdrive MK 2",  { 57,   6,   0}, { 3, 0,  0},  10000,  8000, "11111111", 1},
    { 59, "-Hyperdrive MK 3",  { 58,   7,   0}, { 5, 0,  0},  15000, 12000, "11111111", 1},
    { 60, "-Hyperdrive MK 4",  { 59,   8,   0}, { 7, 0,  0},  20000, 16000, "11111111", 1},
    { 61, "-Hyperdrive MK 5",  { 60,   9,   0}, {10, 0,  0},  30000, 20000, "11111111", 1},
    { 65, "-Torpedo",          {  6,   0,   0}, { 2, 0,  0},   5000,  4000, "11011101", 1},
    { 66, "-Adv. torpedo",     { 65,   7,   0}, { 6, 0,  0},  10000,  8000, "11011101", 1},
    { 67, "-Heavy torpedo",    { 66,   9,   0}, {10, 0,  0},  15000, 12000, "11011101", 1},
    { 68, "-Napalm bomb",      {  8,   0,   0}, { 8, 0,  0},  10000,  8000, "11111111", 1},
    { 69, "-Neutron bomb",     { 68,  10,   0}, {13, 0,  0},  20000, 12000, "11111111", 1},
    { 70, "-Virus bomb",       { 69,  11,   0}, {16, 0,  0},  10000, 10000, "00000000", 0},
    { 77, "-Space Base",       {  0,   0,   0}, { 3, 0,  0},  20000, 15000, "55555555", 5},
    { 78, "-Adv. Space Base",  { 77,   0,   0}, { 5, 0,  0},  30000, 20000, "11111111", 1},
    { 79, "Heavy Space Base",  { 78,   0,   0}, { 9, 0,  0},  80000, 30000, "11111111", 1},
    { 80, "-Mobile Base",      { 59,  77,   0}, { 7, 0,  0},  40000, 20000, "11111111", 1},
    { 81, "-Colony Hub",       {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 82, "-Small house",      {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 83, "-Large house",      { 82,   0,   0}, { 0, 0,  1},  20000,  6000, "11111111", 1},
    { 84, "-Food factory",     {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 85, "-Auto food fact.",  { 84,   0,   0}, { 0, 0,  3},  25000,  8000, "11111111", 1},
    { 86, "-Hospital",         {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 87, "-Police Station",   {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 88, "-Fire brigade",     {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    { 89, "--ater plant",      {  0,   0,   0}, { 0, 0,  1},  10000,  4000, "00000000", 0},
    { 90, "-Park",             {  0,   0,   0}, { 0, 0,  1},  10000,  4000, "55555555", 5},
    { 91, "-Bar",              {  0,   0,   0}, { 0, 0,  1},  15000,  6000, "11111111", 1},
    { 92, "Recreation cent.",  { 91,   0,   0}, { 0, 0,  2},  20000,  6000, "11111111", 1},
    { 93, "-Stadium",          {  0,   0,   0}, { 0, 0,  3},  25000,  6000, "11111111", 1},
    { 97, "-Ship research",    {  0,   0,   0}, { 0, 0,  1},  10000,  2000, "55555555", 5},
    { 98, "-Tank research",    {  0,   0,   0}, { 0, 0,  1},  10000,  2000, "55555555", 5},
    { 99, "-Bld research",     {  0,   0,   0}, { 0, 0,  1},  10000,  2000, "55555555", 5},
    {100, "-Spaceship fact.",  {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    {101, "-Adv. Ship fact.",  {  0,   0,   0}, { 0, 0,  6},  30000, 10000, "11111111", 1},
    {102, "-Tank factory",     {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    {103, "-Adv. tank fact.",  {  0,   0,   0}, { 0, 0,  5},  30000, 10000, "11111111", 1},
    {104, "Production impr.",  {101, 103,   0}, { 0, 0,  6},  30000, 14000, "11111111", 1},
    {105, "-Spy centre",       {  0,   0,   0}, { 0, 0,  1},  10000,  5000, "55550555", 5},
    {106, "-",                 {  0,   0,   0}, { 0, 0,  1},  10000,  2000, "00000000", 0},
    {113, "-Planetary Gun 1",  {  0,   0,   0}, { 0, 0,  2},  10000,  5000, "55555555", 5},
    {114, "-Planetary Gun 2",  {113,  22,   0}, { 0, 0,  4},  15000, 10000, "11111111", 1},
    {115, "-Planetary Gun 3",  {114,  23,   0}, { 0, 0,  8},  20000, 15000, "11111111", 1},
    {116, "-Planetary Gun 4",  {115,  24,   0}, { 0, 0, 10},  30000, 20000, "11011111", 1},
    {117, "-Rocket Fortress",  { 17,   0,   0}, { 0, 0,  1},  10000,  5000, "55555555", 5},
    {118, "Machine Gun Fort",  {117,  18,   0}, { 0, 0,  2},  15000, 10000, "11111111", 1},
    {119, "-Laser Fortress",   {118,  19,   0}, { 0, 0,  5},  20000, 15000, "11111111", 1},
    {120, "-Heavy Fortress",   {119,  20,   0}, { 0, 0,  8},  30000, 20000, "11111111", 1},
    {121, "-Planet Shield",    { 50,   0,   0}, { 0, 0,  2},  15000, 10000, "11111111", 1},
    {122, "Adv. Planet Shld",  {121,  51,   0}, { 0, 0,  4},  20000, 15000, "11111111", 1},
    {123, "Distortion Shld.",  {122,  52,   0}, { 0, 0,  6},  30000, 20000, "11111111", 1},
    {124, "--unker",           {  0,   0,   0}, { 0, 0,  2},  10000,  5000, "00000000", 0},
    {126, "-Self-destruct ",   { 69,   0,   0}, { 0, 0,  4},  20000, 10000, "11111111", 1},
    {129, "-Trade centre",     {  0,   0,   0}, { 0, 0,  3},  20000,  5000, "55550555", 5},
    {130, "-Bank",             {129,   0,   0}, { 0, 0,  5},  20000,  5000, "55550555", 5},
    {131, "-Trade port",       {  0,   0,   0}, { 0, 0,  1},  10000, 10000, "55550555", 5},
    {132, "-Fusion plant",     {  0,   0,   0}, { 0, 0,  1},  10000,  4000, "55555555", 5},
    {133, "-Solar plant",      {132,   0,   0}, { 0, 0,  2},  10000,  8000, "11111111", 1},
    {134, "-Magma plant",      {133,   0,   0}, { 0, 0,  4},  20000, 12000, "11111111", 1},
    {135, "-Mezon plant",      {134,   0,   0}, { 0, 0,  6},  30000, 16000, "11111111", 1},
    {145, "-Wheeled tank",     {  0,   0,   0}, { 0, 1,  0},  10000, 10000, "55555555", 5},
    {146, "-Tracked tank",     {145,   0,   0}, { 0, 2,  0},  30000, 14000, "11111111", 1},
    {147, "-Anti-grav tank",   {146,   7,   0}, { 0, 5,  0},  60000, 20000, "11111111", 1},
    {148, "-Mega tracked",     {147,   0,   0}, { 0, 8,  0}, 100000, 30000, "11111111", 1},
    {149, "-Mine-layer",       {146,   0,   0}, { 0, 4,  0},  20000, 10000, "11110111", 1},
    {150, "-Missile jammer",   {148,   0,   0}, { 0, 6,  0},  30000, 20000, "11111111", 1},
    {151, "-Radar jammer",     {146,   0,   0}, { 0, 4,  0},  10000, 10000, "11111111", 1},
    {152, "-Range extension",  {146,   0,   0}, { 0, 3,  0},  20000, 15000, "11111111", 1},
    {153, "-Suspensor",        { 59, 146,   0}, { 0, 4,  0},  20000, 15000, "11111111", 1},
    {154, "-Detonator",        { 68, 146,   0}, { 0, 2,  0},  10000,  5000, "11111111", 1},
    {155, "-Devastator",       {154,  69, 147}, { 0, 7,  0},  15000,  8000, "11111111", 1},
    {156, "-Air strike pod",   { 35, 147,   0}, { 0, 6,  0},  20000, 15000, "11111111", 1},
    {157, "Laser strike pod",  {  3, 147,   0}, { 0, 6,  0},  25000, 20000, "11111111", 1},
    {158, "-Repair pod",       {148,   0,   0}, { 0, 7,  0},  50000, 20000, "11010111", 1},
    {159, "--olo-projector",   {  0,   0,   0}, { 0, 6,  0},  10000, 15000, "00000000", 0},
    {160, "-Advanced radar",   { 34, 146,   0}, { 0, 3,  0},  10000, 10000, "11111111", 1},
    {161, "-Machine gun",      {145,   0,   0}, { 0, 1,  0},   5000,  4000, "55555555", 5},
    {162, "-Cannon turret",    {161, 145,   0}, { 0, 2,  0},  10000,  8000, "11111111", 1},
    {163, "-Laser turret",     {162, 146,   0}, { 0, 4,  0},  20000, 12000, "11111111", 1},
    {164, "-Heavy Turret",     {163, 147,   0}, { 0, 7,  0},  30000, 20000, "11111111", 1},
    {165, "-Ion turret",       {164, 148,   0}, { 0, 9,  0},  50000, 30000, "11111111", 1},
    {166, "-Rocket turret",    { 65, 146,   0}, { 0, 5,  0},  30000,  8000, "11001101", 1},
    {167, "-Rocket turret 2",  {166,  66, 147}, { 0, 7,  0},  50000, 16000, "11001101", 1},
    {168, "Paralyser turret",  {146,   0,   0}, { 0, 4,  0},  20000, 10000, "10100110", 0},
    {169, "Tank manipulator",  {147,   0,   0}, { 0, 8,  0},  30000, 20000, "00100010", 0},
    {170, "-Mine",             {149,   0,   0}, { 0, 4,  0},  50000, 16000, "55550555", 5},
    {171, "-Fusion mine",      {170, 149,   0}, { 0, 5,  0},  50000, 16000, "11110111", 1},
    {172, "Machine gun mine",  {171, 149,   0}, { 0, 6,  0},  50000, 16000, "11110111", 1},
    {173, "-Laser mine",       {172, 149,   0}, { 0, 7,  0},  50000, 16000, "01110111", 1},
    {177, "-Planetary X-Ray",  {192,   0,   0}, { 1, 1,  1},  10000,  5000, "00000000", 0},
    {178, "----ning machine",  {  0,   0,   0}, { 1, 1,  1},  10000,  5000, "00000000", 0},
    {179, "-Crystal decoder",  {192,   0,   0}, { 1, 1,  1},  10000,  5000, "00000000", 0},
    {180, "Crystal decoder2",  {192,   0,   0}, { 1, 1,  1},  10000,  5000, "00000000", 0},
    {181, "----eporter 1",     {  0,   0,   0}, { 1, 1,  1},      0,     0, "00000000", 0},
    {182, "----eporter 2",     {  0,   0,   0}, { 1, 1,  1},      0,     0, "00000000", 0},
    {183, "-Thermo-Cooler",    {192,   0,   0}, { 1, 1,  1},  10000,  5000, "00000000", 0},
    {184, "* Transporting *",  {  0,   0,   0}, { 0, 0,  0},      0,     0, "00000000", 0},
};
// clang-format on

// Production price and time by kind of item, from its research figures: price = research price / arOszto, time =
// research points * idoSzorzo / idoOszto work units. A starting home planet's ship line does 1,500 work units a day
// (its factory's capacity of 1,000 at 0.03 a tick, 50 ticks a day; the design screen shows days at that rate), and
// a starting empire has 80,000 and earns some 4,000 a month. So a squadron of five fighters comes in 3 days for
// 2,500, a destroyer of the starting designs in about two weeks for 4,500, a battleship in months for some 85,000,
// until the empire builds better factories. Satellites are bought at a price of their own, not produced; a
// building's construction takes the days of the building table, so buildings have a price only. Bounds below keep
// an item of these kinds that has no research figures from being free.
struct GyartasSzabaly {
    // Both ends belong to the range. The ranges do not overlap, and the numbers between them, such
    // as 15 and 16 or 71 to 76, have no rule at all, so their production price and time stay zero.
    int elso, utolso;
    // Used in an integer division, so it must not be zero, and any remainder of the price is
    // dropped.
    int arOszto;
    // A fraction kept as two integers: 3 and 4 mean three quarters of the research points. A
    // multiplier of 0 means that the kind has no production time, and then the divisor is not
    // used.
    int idoSzorzo, idoOszto;
};

// clang-format off
const GyartasSzabaly GyartasiSzabalyok[] = {
    //first last price  time
    {  1,   4,   4,    3, 4}, // fighters, a squadron of five a unit
    {  5,  14,   4,    2, 1}, // warships, transports, colony and terraformer ships
    { 17,  70,  10,    1, 1}, // ship equipment: weapons, pods, radars, counter-measures, shields, drives, bombs
    { 77,  80,   4,    2, 1}, // space bases
    { 81, 144,  10,    0, 1}, // buildings
    {145, 149,  10,    1, 4}, // tanks
    {150, 173,  10,    1, 4}, // tank equipment and mines
};
// clang-format on

// An item outside the research tree (a building only a story or a scenario gives) still costs something.
constexpr int32_t LEGKISEBB_AR = 250;
// Lower bound of the production time in work units, a third of a day at the starting rate of 1,500
// a day. No listed invention falls to it: the shortest, the machine gun 161, has 4000 * 1 / 4 =
// 1000. It applies to numbers inside a timed range that have no row in KutatasiFa, such as 32.
constexpr int32_t LEGKISEBB_IDO = 500;

// Derives the production figures of one record from the research figures already in it, so the
// research tree has to be loaded first. The invention number only selects the rule. With no
// matching rule the record is left untouched. Invention 148 falls under the tank rule: price
// 100000 / 10 = 10000, time 30000 * 1 / 4 = 7500.
void gyartasiAdatok(TalalmanyTipus& t, int talalmany) {
    for (const GyartasSzabaly& sz : GyartasiSzabalyok) {
        if (talalmany < sz.elso || talalmany > sz.utolso) continue;
        // For the fighter, invention 1, this is 10000 / 4 = 2500. A record without research
        // figures gives 0 / 10 = 0 and is raised to 250; that happens to invention 125, which has
        // a building type but no row in the research tree.
        t.rGyartasAr = std::max(t.rKutatasMoney / sz.arOszto, LEGKISEBB_AR);
        // The points are held as a float and go back to an integer first, then are multiplied
        // before they are divided. Working out 3 / 4 first in integers would give 0. The fighter
        // gets 6000 * 3 / 4 = 4500, three days at 1,500 a day. For buildings the multiplier is 0,
        // so the time keeps its zero and is not lifted to the lower bound.
        if (sz.idoSzorzo > 0) t.rGyartasIdo = std::max(int32_t(t.rKutatasIdo) * sz.idoSzorzo / sz.idoOszto, LEGKISEBB_IDO);
        // At most one rule can match, so the rest of the table need not be searched.
        return;
    }
}

} // namespace


// Fills the writable tables from the constant ones. The order matters: records are cleared first,
// then get their sparse values, limits and building links, then the research tree, and only then
// the production figures computed from it. Each call starts again from the built-in data, so a
// second call throws away whatever was changed in these tables since the first.
void Inter_BuiltinTemplates() {
    // The length is that of the destination, so the source must be just as large: a change in the
    // number of missions has to be made in both arrays. The raw copy also needs KemKuldetesTipus
    // to stay a plain structure without owned memory.
    std::memcpy(KemKuldetesek, KemKuldetesekAlap, sizeof KemKuldetesek);
    // Both arrays are 15 by 9 int32_t, so the layouts match and one copy does for all rows.
    std::memcpy(FajBolygoViszony, FajBolygoViszonyAlap, sizeof FajBolygoViszony);

    // The later steps set only some fields of some records and rely on this clearing for the rest:
    // zero hit points, no building type, state 0 for inventions outside the tree, and the zero
    // bytes that end the names. It must come before all of them.
    std::memset(static_cast<void*>(Talalmanyok0), 0, sizeof Talalmanyok0);
    // Values go straight to the invention's own record, for example 1600 to record 79. Inventions
    // not in the table stay at zero hit points.
    for (const ErtekPar& p : HPAlap) Talalmanyok0[p.talalmany].rHP = p.ertek;
    // The cast keeps only the low eight bits, so a capacity of 256 would be stored as 0.
    for (const ErtekPar& p : TankAlap) Talalmanyok0[p.talalmany].rMaxTank = uint8_t(p.ertek);
    // Runs up to and including 192, unlike the loops below that leave that number out. Each record
    // gets its values from its number alone, so inventions without a row in the tree, such as 38,
    // are covered too.
    for (int n = 1; n <= 192; ++n) {
        // The two groups that get the high limit: the lasers and guns 17 to 25, and the torpedoes
        // and bombs 65 to 69. The virus bomb, 70, is left out on purpose of the range and gets the
        // limit of one below.
        bool halmozhato = (n >= 17 && n <= 25) || (n >= 65 && n <= 69);
        // Equipment limited to a single piece. These ranges share no number with the group above,
        // so the order of the tests that follow makes no difference. The ranges skip 32, 43 to 48
        // and 62 to 64, which therefore end up with 0.
        bool egyes = (n >= 26 && n <= 31) || (n >= 33 && n <= 42) || (n >= 49 && n <= 61) || n == 70 ||
                     (n >= 150 && n <= 173);
        // Hulls, space bases, tanks and buildings belong to neither group and get 0. Laser 17 gets
        // 255, radar 33 gets 1 and cruiser 9 gets 0.
        Talalmanyok0[n].rMaxDarab = halmozhato ? 255 : egyes ? 1 : 0;
        // Set for the fighters 1 to 4 and for 13 to 16, the colony and terraformer ships and the
        // satellites. The warships 5 to 11 and the transport 12 get 0.
        Talalmanyok0[n].rHajotestFix = ((n >= 1 && n <= 4) || (n >= 13 && n <= 16)) ? 1 : 0;
    }
    // Invention 192 stands for "never" in the building table; it allows no building of its own.
    for (int tipus = 1; tipus < int(hossz_inter_tables(EpuletekLeiro)); ++tipus) {
        // EpuletekLeiro leads from building type to invention; this loop builds the way back, so
        // that both directions come from one table. Type 19 names invention 100, so record 100
        // gets building type 19. The loop starts at 1 because 0 in the record has to mean that the
        // invention gives no building.
        int talalmany = EpuletekLeiro[tipus].Talalmany;
        // The test also drops the many rows marked 192, which would otherwise overwrite one
        // another in that record. Apart from those, no invention appears twice in the building
        // table, so each link is unambiguous. The cast fits because the types end at 55.
        if (talalmany > 0 && talalmany < 192) Talalmanyok0[talalmany].rEpuletTipus = uint8_t(tipus);
    }
    // Only the listed inventions are visited. The others keep the zero states from the clearing,
    // which means not available to any race.
    for (const KutatasAlap& k : KutatasiFa) {
        // A reference, so the assignments below go into the global record and not into a copy.
        TalalmanyTipus& t = Talalmanyok0[k.talalmany];
        nevMasol(t.rNev, k.nev);
        // The record's arrays count from 1 while the table's count from 0, hence i + 1 on the
        // left. Entry 0 of both arrays stays zero. For invention 155, {154, 69, 147} lands in
        // rNeeded[1] to rNeeded[3].
        for (int i = 0; i < 3; ++i) {
            t.rNeeded[i + 1] = k.elofeltetel[i];
            // After the shift the index is the laboratory kind itself: 1 ships and weapons, 2
            // tanks, 3 buildings.
            t.rKutatasSzint[i + 1] = k.laborszint[i];
        }
        t.rKutatasMoney = k.ar;
        // The whole numbers used here, up to 80000, are exact in a float, so gyartasiAdatok gets
        // the same value back when it converts to an integer.
        t.rKutatasIdo = float(k.pont);
        // Subtracting '0' turns the digit character into its value, '5' into 5. Race 1 reads
        // character 0, hence faj - 1.
        for (int faj = 1; faj <= 8; ++faj) t.rProjectAllapot[faj] = uint8_t(k.allapot1_8[faj - 1] - '0');
        // Continues where the string ends, so together the two loops cover races 1 to 14. Index 0
        // is set by neither and stays 0.
        for (int faj = 9; faj <= 14; ++faj) t.rProjectAllapot[faj] = k.allapot9_14;
    }
    // Has to follow the tree loop: run earlier, it would find zero research figures everywhere and
    // give each item with a rule just the lower bounds. It stops at 191, so the "never" invention
    // gets no production figures.
    for (int n = 1; n < 192; ++n) gyartasiAdatok(Talalmanyok0[n], n);
    // Record 0, "none", counts as developed for every empire.
    nevMasol(Talalmanyok0[0].rNev, "NONE");
    // memset writes the value 5 into each byte, which gives state 5 only while a state is one byte
    // wide. It fills index 0 as well as all the races. This is what makes a 0 in a prerequisite
    // slot count as already met.
    std::memset(Talalmanyok0[0].rProjectAllapot, 5, sizeof Talalmanyok0[0].rProjectAllapot);

    // Only three fields are set below, so all other fields of a template, and any slots after the
    // last design, come out as zero from here.
    std::memset(static_cast<void*>(Tervek0), 0, sizeof Tervek0);
    // Design 0 is skipped and stays empty; the table has an entry for it only so that index and
    // design number agree. The last design is 46, and Tervek0 must have room for at least 47
    // entries.
    for (int d = 1; d < int(hossz_inter_tables(Tervek0Alap)); ++d) {
        // A hull number has its own counting and is not an invention number: the starting tank,
        // design 41, has hull 19, while invention 19 is a laser.
        int alap = Tervek0Alap[d];
        Tervek0[d].tAlap = alap;
        // Hulls 19 to 23 are the tanks and get type 2, the others type 1. Design 41 with hull 19
        // becomes type 2, and design 43 with hull 5 becomes type 1. A new tank hull outside this
        // range would be filed with the ships.
        Tervek0[d].tTipus = (alap >= 19 && alap <= 23) ? 2 : 1;
        // Set for each of the 46 designs, which also sets them apart from design 0, where the
        // clearing leaves 0.
        Tervek0[d].tLathato = 1;
    }
}
