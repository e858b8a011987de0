// The space battle's built-in tables: weapons, projectile shapes, ship model rows, engine exhausts, the relative
// formations and the button captions. The weapon damage columns, the model rows' footprints and the space-base
// model names change at run time; the legacy reset puts every table back to its built-in contents.
#pragma once

#include <cstdint>

// A cell of the battle grid: indices on grid axes 0, 1, 2 (world y, z, x) and a word that only formations use (the
// slot kind, in files the ship class).
struct RACSPONTTYPE {
    int32_t x, y, z, w;
};
static_assert(sizeof(RACSPONTTYPE) == 16);

// One ship model row (model family x ship class): its model, scale (x 1024 the radius in battle units), top speed
// (0: the unit cannot move), the further movement values and the footprint in cells, rewritten when ships are added
// (the path finder's obstacle half-sizes).
struct tipusnevtipus {
    char nev[16];
    float meret;
    float sebesseg;
    float harmadik;  // 0.05 for ship classes, 0 for space bases but class 11
    float gyorsulas;
    float otodik;
    float fordulas;  // largest yaw change per tick; 0: the unit never turns
    int32_t felMeret;  // cells across (grid axes 0 and 1)
    int32_t felMeretZ; // cells up (grid axis 2)
};

// One row of the weapon table: 22 four-byte columns and three flags.
struct fegyvertipus {
    int32_t tipus;      // 1 fires at ships, 2 only at planet guns
    int32_t ujratoltes; // ticks between shots
    int32_t sebzes[12]; // damage of one barrel's shot by target class
    int32_t talalat;    // hit chance in percent
    float szoras, kormanyzas, sebesseg, gyorsulas;
    int32_t elettartam, hatotav, alak;
    uint8_t celzott, jelzo, ragad;
};
static_assert(sizeof(fegyvertipus) == 92);

// A weapon mount of a ship or planet gun: the row's columns copied with the barrels and the reload countdown.
struct hajofegyvertipus {
    int32_t fegyver = 0; // row of fegyverek, -1 a shield generator
    int32_t tipus = 0;
    int32_t darab = 0;   // barrels
    int32_t toltes = 0;  // countdown to the next shot
    int32_t toltesKezdet = 0;
    int32_t ujratoltes = 0;
    int32_t sebzes[12] = {};
    int32_t talalat = 0;
    float szoras = 0, kormanyzas = 0, sebesseg = 0, gyorsulas = 0;
    int32_t elettartam = 0, hatotav = 0, alak = 0;
    uint8_t celzott = 0, jelzo = 0, ragad = 0;
    int32_t hajoIndex = 0; // ship-table index of the member that brought it
};

// Engine exhaust of a model row: nozzle layout 0..5 (0 none), four nozzle points in model units, colour, size.
struct hajtomutipus {
    int32_t kod;
    float pontok[4][3];
    uint32_t szin;
    float meret;
};

// A point of a relative formation: offsets in cells from the group centre and the mask of ship classes allowed.
struct felallaspont {
    int32_t x, y, z, maszk;
};

struct fegyvernevtipus {
    char nev[32];
    int32_t maszk; // bit w: weapon row w
};

extern fegyvertipus fegyverek[40];
// Which invention's strength scales each row (0: not scaled).
extern const int32_t fegyverTalalmany[40];
extern tipusnevtipus tipusnevek[20][12];
extern hajtomutipus hajtomuvek[19][12];
extern felallaspont felallasok[5][40];
extern fegyvernevtipus fegyvernevek[10];
extern char felallasnevek[10][20];

// Every table back to its built-in contents (the space-base names and footprints too); part of the legacy reset.
void Spwartab_Reset();
// Rescales the damage columns of rows 0..24 from the inventions' strengths.
void fegyverszamol();
// Ship class 0..11 of a design of the owner; a space base writes its invention's model name into its row.
int terv2tipus(int owner, int design);
// Formation slot kind of a class: 0..3 themselves, 4..7 give 3, 8.. give 11.
int tipus2felallashely(int tipus);
// The weapon row of a fighter type: 30 + type, kept within the fighter rows 30..39 (a fighter hull beyond them would
// read past the table).
int vadaszFegyverSor(int fighterType);
// The race whose models and plating a model family's ships wear (1 to 8; 0 for family 0, the asteroids).
int SpwModelRace(int family);
// The colours fighter craft are drawn in: one per race's plating.
constexpr int SPW_FIGHTER_COLOURS = 8;
