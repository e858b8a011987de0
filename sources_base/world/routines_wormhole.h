// Wormholes: up to five pairs of joined points of the galaxy, created by story scripts. Each end is a special
// fleet (never deleted, may be empty) and is shown on the galaxy map by effect elements that keep a coloured
// particle at the end and, once the end is discovered, emit a swirl.
#pragma once

#include "sources_base/colony/colony_elements.h"
#include "sources_base/world/inter_records.h"

#include <cstdint>

// One wormhole of `Wormhole`, saved in this form.
struct WormholeTipus {
    float x1, y1;         // the first end
    uint8_t felfedezve1;  // discovered (set by the galaxy map)
    int16_t flotta1;      // the first end's fleet
    float x2, y2;
    uint8_t felfedezve2;
    int16_t flotta2;
    uint8_t r, g, b;      // colour
};
INTER_PIN_RECORD(WormholeTipus, 28);
INTER_PIN_FIELD(WormholeTipus, x1, 0);
INTER_PIN_FIELD(WormholeTipus, y1, 4);
INTER_PIN_FIELD(WormholeTipus, felfedezve1, 8);
INTER_PIN_FIELD(WormholeTipus, flotta1, 10);
INTER_PIN_FIELD(WormholeTipus, x2, 12);
INTER_PIN_FIELD(WormholeTipus, y2, 16);
INTER_PIN_FIELD(WormholeTipus, felfedezve2, 20);
INTER_PIN_FIELD(WormholeTipus, flotta2, 22);
INTER_PIN_FIELD(WormholeTipus, r, 24);
INTER_PIN_FIELD(WormholeTipus, g, 25);
INTER_PIN_FIELD(WormholeTipus, b, 26);

enum : int { MAX_WORMHOLE = 5 };

extern WormholeTipus Wormhole[MAX_WORMHOLE + 1]; // 1 to 5; entry 0 is no wormhole
extern int32_t OsszHanyWormhole;                 // wormholes created
extern const int32_t WormholeSzin[MAX_WORMHOLE + 1][3]; // base colour per wormhole number

// The effect element of one end.
class WormHole : public Element {
public:
    // Stores its fields and puts the end's particle into the galaxy map's wormhole layer.
    WormHole(float a, float x, float y, int r, int g, int b, int szam, int veg);
    // Once the end is discovered (or in developer mode) emits two swirl particles; never finished.
    bool Refresh() override;
    void Update() override {}

    float a, x, y;
    int32_t r, g, b;
    int32_t szam; // the wormhole
    int32_t veg;  // the end: 1 or 2
};
// The elements of every wormhole end.
extern ElementList WormHoles;

// Creates a wormhole between (x1, y1) and (x2, y2); its number, or 0 when five exist.
int AddWormhole(int x1, int y1, int x2, int y2);
// The elements of every wormhole 1 to OsszHanyWormhole made again from the table (a loaded game).
void RebuildWormholeElements();
