// Wormholes; see the header.
#include "sources_base/world/routines_wormhole.h"

#include "sources_base/draw3d/particles.h"
#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"

#include <algorithm>
#include <cmath>

// Keeps the table of wormholes and the map elements that draw their ends. Adding one fills the
// next table entry, creates a flagged fleet at each end and makes four elements, which read the
// discovery flags back from the table by wormhole number on every refresh. The elements can be
// rebuilt from the table alone, so the table and its count must be in place before a rebuild.
WormholeTipus Wormhole[MAX_WORMHOLE + 1];
int32_t OsszHanyWormhole;
const int32_t WormholeSzin[MAX_WORMHOLE + 1][3] = {
    {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255},
};
ElementList WormHoles;

namespace {

// Halves the distance to 255, so 0 becomes 128 and 255 stays 255.
int vilagosit(int c) { return 255 - (255 - c) / 2; }

// The swirl leaves the end's circle turned by 135 degrees from the radial direction.
constexpr float SZOG = 2.356194496154785f;

// The map's two elements at each end of a wormhole, in its colour and the colour turned round.
void add_wormhole_elements(const WormholeTipus& w, int r, int g, int b, int n) {
    WormHoles.Add(new WormHole(0.0f, w.x1, w.y1, r, g, b, n, 1));
    WormHoles.Add(new WormHole(0.0f, w.x2, w.y2, r, g, b, n, 2));
    WormHoles.Add(new WormHole(0.0f, w.x1, w.y1, b, g, r, n, 1));
    WormHoles.Add(new WormHole(0.0f, w.x2, w.y2, b, g, r, n, 2));
}

} // namespace

WormHole::WormHole(float a_, float x_, float y_, int r_, int g_, int b_, int szam_, int veg_)
    : a(a_), x(x_), y(y_), r(r_), g(g_), b(b_), szam(szam_), veg(veg_) {
    // The colour passed in is already lightened once and is lightened again here: a channel of 128
    // becomes 192.
    StarmapWormHoleParticles.AddParentedParticle(a + 2.5f, x, y, 0.0f, 0.0f, 0.0f, vilagosit(r), vilagosit(g),
                                                 vilagosit(b), 64, 1.0f, -2, this);
}

bool WormHole::Refresh() {
    // The range check must come first, as szam indexes the table.
    const bool felfedezve = szam >= 1 && szam <= MAX_WORMHOLE &&
                            (veg == 1 ? Wormhole[szam].felfedezve1 : Wormhole[szam].felfedezve2) != 0;
    if (!felfedezve && !DEBUGX) return false;
    for (int i = 0; i < 2; ++i) {
        int dx = 0, dy = 0;
        // Both draws at the centre give no direction (a division by zero): draw again, and after a few tries
        // leave this particle out.
        for (int proba = 0; proba < 8 && dx == 0 && dy == 0; ++proba) {
            dx = presentation_random(100) - 50;
            dy = presentation_random(100) - 50;
        }
        if (dx == 0 && dy == 0) continue;
        // Scales the offset to length 5 whatever was drawn: (30, 40) gives d = 50, k = 0.1 and an
        // offset of (3, 4). The speed is a thirtieth of that offset, then turned by SZOG.
        const float d = std::sqrt(float(dx * dx + dy * dy));
        const float k = 5.0f / d;
        const float u = k * float(dx) / 30.0f, v = k * float(dy) / 30.0f;
        const float c = std::cos(SZOG), s = std::sin(SZOG);
        // The second particle keeps the red but has only 70% of the green and blue.
        const int zold = i == 0 ? g : int(0.7f * float(g));
        const int kek = i == 0 ? b : int(0.7f * float(b));
        StarmapParticles.AddParentedParticle(a - 2.5f, x + k * float(dx), y + k * float(dy), 0.0f, u * c - v * s,
                                             v * c + u * s, r, zold, kek, 250, 1.3f, -1, this);
    }
    return false;
}

int AddWormhole(int x1, int y1, int x2, int y2) {
    // Numbers start at 1, so 0 is free to mean that none was made.
    if (OsszHanyWormhole >= MAX_WORMHOLE) return 0;
    const int n = ++OsszHanyWormhole;
    WormholeTipus& w = Wormhole[n];
    w = {};
    w.x1 = float(x1);
    w.y1 = float(y1);
    w.x2 = float(x2);
    w.y2 = float(y2);
    const int f1 = FlottaNew("- Wormhole -", 0, 0, float(x1), float(y1), 0.0f);
    Flottak[f1].fFlags |= fWormhole | fBarat;
    w.flotta1 = int16_t(f1);
    const int f2 = FlottaNew("- Wormhole -", 0, 0, float(x2), float(y2), 0.0f);
    Flottak[f2].fFlags |= fWormhole | fBarat;
    w.flotta2 = int16_t(f2);
    // The lightened colour is what the table stores, so a rebuild passes it on without lightening
    // it again.
    const int r = vilagosit(WormholeSzin[n][0]), g = vilagosit(WormholeSzin[n][1]), b = vilagosit(WormholeSzin[n][2]);
    w.r = uint8_t(r);
    w.g = uint8_t(g);
    w.b = uint8_t(b);
    add_wormhole_elements(w, r, g, b, n);
    return n;
}

void RebuildWormholeElements() {
    // Without clearing first, a rebuild would add a second set of elements beside the old ones.
    WormHoles.RemoveAll();
    StarmapWormHoleParticles.ZapAll();
    // The clamp keeps the loop inside the table whatever count was loaded.
    const int n = std::clamp<int>(OsszHanyWormhole, 0, MAX_WORMHOLE);
    for (int i = 1; i <= n; ++i) {
        const WormholeTipus& w = Wormhole[i];
        add_wormhole_elements(w, w.r, w.g, w.b, i);
    }
}

namespace {
// Table, count and elements are reset together, so no element is left referring to a cleared
// entry.
QTV_AT_START(Legacy_RegisterReset([] {
    for (WormholeTipus& w : Wormhole)
        w = {};
    OsszHanyWormhole = 0;
    WormHoles.RemoveAll();
}));
} // namespace
