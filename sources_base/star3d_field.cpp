// The galaxy map's star field; see the header.
#include "sources_base/star3d_field.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/star3d.h"

#include <algorithm>
#include <cmath>

// Builds the galaxy map's background once and then keeps its clouds drifting.
// GenerateStarParticles fills the far stars, two cloud layers and the nebula puffs from a private
// generator with a fixed seed, so the field comes out the same each time and depends on the exact
// order of the draws. AddColor tints both cloud layers around a point, and GalaxisGomolygas later
// moves and resizes the cloud particles in place. A legacy reset clears the flag that stops a
// second build.
bool voltmargeneralva = false;
int32_t GomolygasCounter = 0;

namespace {

uint32_t field_state = 1;

// The largest distance between two cloud points (849.06 units): a tint's weight falls from 1 to 0 over it.
const float CLOUD_SPAN = std::sqrt(720900.0f);

struct Point {
    float h, x, y;
};

// A point of the two spiral arms; own() is the draw a step inserts after the bar point, if any.
template <typename Own>
Point spiral_point(Own own) {
    // Picks the axis of the bar: with a = 0 the point spreads up to 300 units along x and 25 along
    // y, otherwise the reverse. Both long draws are made either way, which keeps the sequence of
    // random numbers independent of the choice.
    const int a = StarFieldRandom(2);
    float h = float(StarFieldRandom(30) - 15);
    const float c = a == 0 ? 1.0f : 0.0f;
    const float bx = float(StarFieldRandom(600) - 300);
    const float x0 = c * bx + float(StarFieldRandom(50) - 25);
    const float by = float(StarFieldRandom(600) - 300);
    const float y0 = (1 - c) * by + float(StarFieldRandom(50) - 25);
    own();
    const float R = std::sqrt(x0 * x0 + y0 * y0);
    const float d = R / 100;
    // Thins the disc outwards: the factor is 1.3 at the centre and about 0.59 at R = 300, since
    // the root is 424.26.
    h = h * (1 - R / std::sqrt(180000.0f) + 0.3f);
    // The turn grows with the distance, which winds the straight bar into arms. At R = 300 the
    // base turn is 3 radians and the draw of 0 to 299 shifts it by about 0.6 either way. Below R =
    // 1 the bound is 0, so no random number is used up.
    const float angle = d + (float(StarFieldRandom(int(100 * d))) / 100 - d / 2) / 2.5f;
    return {h, std::cos(angle) * x0 - std::sin(angle) * y0, std::cos(angle) * y0 + std::sin(angle) * x0};
}

void place(PARTICLETYPE& q, float h, float x, float y) {
    q.pos[0] = h;
    q.pos[1] = x;
    q.pos[2] = y;
}

void colour(PARTICLETYPE& q, uint32_t c) { q.color = q.savedcolor = c; }

uint32_t grey(int g) { return StarmapSzin(uint32_t(g), uint32_t(g), uint32_t(g)); }

void cloud_layer(PARTICLETYPE* layer, int sizes, int size_base) {
    for (int i = 0; i < STAR3D_CLOUD_PARTICLES; ++i) {
        int v = 0;
        const Point p = spiral_point([&] { v = StarFieldRandom(50) + 50; });
        place(layer[i], p.h, p.x, p.y);
        layer[i].size = float(StarFieldRandom(sizes) + size_base);
        // The largest sum is 99 + 99 + 55 = 253, so blue stays within its byte without a clamp.
        const uint32_t blue = uint32_t(StarFieldRandom(100) + v + 55);
        const uint32_t green = uint32_t(StarFieldRandom(50) + 50);
        const uint32_t red = uint32_t(StarFieldRandom(50) + 50);
        colour(layer[i], 0xc8000000u | StarmapSzin(red, green, blue));
    }
}

// A high power keeps the tint local: with power 25, a particle a tenth of the span away gets
// 0.9^25, about 7 percent of the added colour, while one at the point itself gets all of it.
void tint(PARTICLETYPE& q, float x, float y, float z, float power, int dr, int dg, int db) {
    const float dx = q.pos[0] - x, dy = q.pos[1] - y, dz = q.pos[2] - z;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Beyond the cloud's span the base would be negative (an odd power would darken): the weight stays in 0..1.
    const float w = std::pow(std::clamp(1 - dist / CLOUD_SPAN, 0.0f, 1.0f), power);
    auto channel = [&](int shift, int add) {
        // Clamped because repeated tints add up and a channel beyond 255 would spill into its
        // neighbour.
        const int v = int(float((q.color >> shift) & 0xFF) + float(add) * w);
        return uint32_t(std::clamp(v, 0, 255));
    };
    colour(q, 0xc8000000u | StarmapSzin(channel(0, dr), channel(8, dg), channel(16, db)));
}

const bool registered = (Legacy_RegisterReset([] {
                             voltmargeneralva = false;
                             GomolygasCounter = 0;
                             field_state = 1;
                         }),
                         true);

} // namespace

void StarFieldSeed(uint32_t seed) { field_state = seed; }

// A linear congruential step with wrapping 32-bit arithmetic, of which bits 16 to 30 are used.
// From seed 1 the state becomes 2745024 and the draw 41, so n = 100 gives 41 and n = 2 gives 1. A
// bound of 0 or less returns 0 and leaves the state alone.
int StarFieldRandom(int n) {
    if (n <= 0) return 0;
    field_state = field_state * 214013u + 2531011u;
    return int((field_state >> 16) & 0x7FFF) % n;
}

void GenerateStarParticles() {
    if (voltmargeneralva) return;
    voltmargeneralva = true;
    StarFieldSeed(1);

    // The four star passes overlap and later ones overwrite earlier ones: 0 to 1499 stay spiral
    // stars, 1500 to 1749 a flat disc, 1750 to 1999 a thick disc and 2000 to 2499 a distant shell.
    // The overwritten stars still use up draws, so trimming a loop would change everything
    // generated after it.
    for (int i = 0; i < 1750; ++i) {
        int g = 0;
        const Point p = spiral_point([&] { g = StarFieldRandom(100); });
        place(FarStar[i], p.h, p.x, p.y);
        colour(FarStar[i], grey(g));
    }
    for (int i = 1500; i < 2500; ++i) {
        const float r = float(StarFieldRandom(600) - 300);
        const float angle = float(StarFieldRandom(400)) / 400 * 2 * 3.14159265f;
        place(FarStar[i], 0, -std::sin(angle) * r, std::cos(angle) * r);
        colour(FarStar[i], grey(StarFieldRandom(100)));
    }
    for (int i = 1750; i < 2500; ++i) {
        const float r = float(StarFieldRandom(1800) - 900);
        const float angle = float(StarFieldRandom(400)) / 400 * 2 * 3.14159265f;
        const float h = float(StarFieldRandom(600) - 300);
        place(FarStar[i], h, -std::sin(angle) * r, std::cos(angle) * r);
        colour(FarStar[i], grey(StarFieldRandom(100)));
    }
    for (int i = 2000; i < 2500; ++i) {
        float d[3];
        for (float& c : d) c = float(StarFieldRandom(100) - 50);
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float dist = float(StarFieldRandom(500) + 900);
        // Scales the random direction to a distance of 900 to 1399 units; a zero vector goes to
        // the centre instead of being divided by zero.
        const float k = len > 0 ? dist / len : 0;
        place(FarStar[i], d[0] * k, d[1] * k, d[2] * k);
        colour(FarStar[i], grey(StarFieldRandom(100)));
    }

    // The layers must be filled before AddColor runs below, because it alters the colours they
    // already have.
    cloud_layer(Clouds1, 6, 5);
    cloud_layer(Clouds2, 20, 12);

    for (int k = 0; k < 5; ++k) {
        const Point p = spiral_point([] {});
        place(Clouds2[k], p.h, p.x, p.y);
        // Drawn in separate statements because C++ does not fix the order in which arguments are
        // evaluated, and a swapped order would give other colours.
        const int dr = StarFieldRandom(50);
        const int dg = StarFieldRandom(50);
        const int db = StarFieldRandom(50);
        AddColor(p.h, p.x, p.y, 25, dr, dg, db);
    }

    // Thirty puffs of ten neighbouring entries each: the particles scatter up to 50 units per axis
    // around a shared centre and vary a shared base colour by up to 49 per channel.
    for (int c = 0; c < 30; ++c) {
        const float cx = float(StarFieldRandom(900) - 450) * 1.5f;
        const float cy = float(StarFieldRandom(900) - 450) * 1.5f;
        float cz = float(StarFieldRandom(300)) * 1.5f;
        if (StarFieldRandom(2) != 0) cz = -cz;
        const int r = StarFieldRandom(100) + 50;
        const int g = StarFieldRandom(100) + 50;
        const int b = StarFieldRandom(100) + 50;
        for (int m = 0; m < 10; ++m) {
            PARTICLETYPE& q = KodPamacsok[10 * c + m];
            const float px = cx + float(StarFieldRandom(100) - 50);
            const float py = cy + float(StarFieldRandom(100) - 50);
            const float pz = cz + float(StarFieldRandom(100) - 50);
            place(q, px, py, pz);
            q.size = float(StarFieldRandom(25) + 25);
            const uint32_t blue = uint32_t(b + StarFieldRandom(50));
            const uint32_t green = uint32_t(g + StarFieldRandom(50));
            const uint32_t red = uint32_t(r + StarFieldRandom(50));
            colour(q, 0xc8000000u | StarmapSzin(red, green, blue));
        }
    }
}

void AddColor(float x, float y, float z, float power, int dr, int dg, int db) {
    for (PARTICLETYPE& q : Clouds1) tint(q, x, y, z, power, dr, dg, db);
    for (PARTICLETYPE& q : Clouds2) tint(q, x, y, z, power, dr, dg, db);
}

void GalaxisGomolygas() {
    // The counter advances on each call but the clouds move only on every fifth.
    if (++GomolygasCounter % 5 != 0) return;
    const float C = float(GomolygasCounter);
    const int n = std::clamp(HANYFELHOPARTICLE, 0, STAR3D_CLOUD_PARTICLES);
    for (int l = 0; l < n; ++l) {
        const float L = float(l);
        PARTICLETYPE& a = Clouds1[l];
        // Steps are added to the position, not computed from a rest place, and their sign swings
        // with the counter, so a particle sways instead of drifting off. For particle 0 this axis
        // swings about 319 / (5 x 40) = 1.6 units each way; l shifts phase and period so that
        // neighbours do not move in step.
        a.pos[0] += std::cos(C / (319 + L) + L) / 40;
        a.pos[1] += std::sin(C / (210 + L) + L) / 40;
        a.pos[2] += std::sin(C / (250 + L) + L) / 40;
        a.size += std::cos(C / (400 + L) + L) / 70;
        PARTICLETYPE& b = Clouds2[l];
        b.pos[0] += std::sin(C / (279 + L) + L) / 9;
        b.pos[1] += std::cos(C / (210 + L) + L) / 9;
        b.pos[2] += std::sin(C / (150 + L) + L) / 9;
        b.size += std::sin(C / (220 + L) + L) / 20;
    }
}
