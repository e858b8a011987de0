// The galaxy map's star field; see the header.
#include "sources_base/galaxy/star3d_field.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>

// Builds the galaxy's background once into the shared particle arrays and then lets the cloud
// layers drift. All positions, sizes and colours come from a private generator seeded with 1, so
// the picture depends on the exact sequence of draws: adding, dropping or reordering one changes
// everything generated after it. The clouds are filled before they are tinted, because tinting
// adds to the colours already there. A reset clears the flag, the drift counter and the generator
// state together.
bool voltmargeneralva = false;
int32_t GomolygasCounter = 0;

namespace {

uint32_t field_state = 1;

// The largest distance between two cloud points (849.06 units): a tint's weight falls from 1 to 0 over it.
const float CLOUD_SPAN = std::sqrt(720900.0f);

// A position relative to the galaxy's centre: h is the height off the disc, x and y lie in its
// plane. The height is stored as the first scene axis.
struct Point {
    float h, x, y;
};

// A point of the two spiral arms; own() is the draw a step inserts after the bar point, if any.
template <typename Own>
Point spiral_point(Own own) {
    // Chooses the bar along x (0) or along y (1). Both bar lengths are drawn below in either case
    // and the unused one is multiplied by zero, so the choice does not alter the number of draws.
    const int a = StarmapRandom(2);
    float h = float(StarmapRandom(30) - 15);
    const float c = a == 0 ? 1.0f : 0.0f;
    const float bx = float(StarmapRandom(600) - 300);
    const float x0 = c * bx + float(StarmapRandom(50) - 25);
    const float by = float(StarmapRandom(600) - 300);
    const float y0 = (1 - c) * by + float(StarmapRandom(50) - 25);
    // Called at this point and not by the caller afterwards, because its draw has a fixed place in
    // the sequence.
    own();
    const float R = std::sqrt(x0 * x0 + y0 * y0);
    const float d = R / 100;
    // Thins the disc outwards: the factor is 1.3 at the centre and about 0.59 at R = 300.
    h = h * (1 - R / std::sqrt(180000.0f) + 0.3f);
    // The angle grows with the distance, which bends the straight bars into arms. At R = 200, d is
    // 2 and the angle falls between 1.6 and about 2.4. For R below 1 the range is 0 and no number
    // is drawn.
    const float angle = d + (float(StarmapRandom(int(100 * d))) / 100 - d / 2) / 2.5f;
    return {h, std::cos(angle) * x0 - std::sin(angle) * y0, std::cos(angle) * y0 + std::sin(angle) * x0};
}

void place_star3d_field(PARTICLETYPE& q, float h, float x, float y) {
    q.pos[0] = h;
    q.pos[1] = x;
    q.pos[2] = y;
}

// Both colours are set together so that the saved one does not keep a value from before a tint.
void colour(PARTICLETYPE& q, uint32_t c) { q.color = q.savedcolor = c; }

uint32_t grey(int g) { return StarmapSzin(uint32_t(g), uint32_t(g), uint32_t(g)); }

void cloud_layer(PARTICLETYPE* layer, int sizes, int size_base) {
    for (int i = 0; i < STAR3D_CLOUD_PARTICLES; ++i) {
        int v = 0;
        const Point p = spiral_point([&] { v = StarmapRandom(50) + 50; });
        place_star3d_field(layer[i], p.h, p.x, p.y);
        layer[i].size = float(StarmapRandom(sizes) + size_base);
        // Blue ends up between 105 and 253, while green and red stay within 50 to 99, so the
        // clouds are bluish and no channel overflows. Each draw has its own statement because C++
        // leaves the evaluation order of arguments open.
        const uint32_t blue = uint32_t(StarmapRandom(100) + v + 55);
        const uint32_t green = uint32_t(StarmapRandom(50) + 50);
        const uint32_t red = uint32_t(StarmapRandom(50) + 50);
        colour(layer[i], 0xc8000000u | StarmapSzin(red, green, blue));
    }
}

void tint(PARTICLETYPE& q, float x, float y, float z, float power, int dr, int dg, int db) {
    const float dx = q.pos[0] - x, dy = q.pos[1] - y, dz = q.pos[2] - z;
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Beyond the cloud's span the base would be negative (an odd power would darken): the weight stays in 0..1.
    const float w = std::pow(std::clamp(1 - dist / CLOUD_SPAN, 0.0f, 1.0f), power);
    // Red is read from the lowest byte, then green and blue. The sum is clamped so that an
    // overflow cannot spill into the neighbouring channel.
    auto channel = [&](int shift, int add) {
        const int v = int(float((q.color >> shift) & 0xFF) + float(add) * w);
        return uint32_t(std::clamp(v, 0, 255));
    };
    // The result replaces the particle's colour, so tints from several calls add up.
    colour(q, 0xc8000000u | StarmapSzin(channel(0, dr), channel(8, dg), channel(16, db)));
}

QTV_AT_START(Legacy_RegisterReset([] {
    voltmargeneralva = false;
    GomolygasCounter = 0;
    field_state = 1;
}));

} // namespace

void StarmapRandomSeed(uint32_t seed) { field_state = seed; }

int StarmapRandom(int n) {
    // Returns without advancing the state, so an empty range does not shift the later draws.
    if (n <= 0) return 0;
    // A linear congruential step that relies on unsigned wrap-around. From state 1 it gives
    // 2745024, whose upper half is 41, so StarmapRandom(30) returns 11.
    field_state = field_state * 214013u + 2531011u;
    return int((field_state >> 16) & 0x7FFF) % n;
}

void GenerateStarParticles() {
    if (voltmargeneralva) return;
    voltmargeneralva = true;
    StarmapRandomSeed(1);

    // The ranges of the four star loops overlap and later ones overwrite earlier ones: 0 to 1499
    // stay spiral, 1500 to 1749 disc, 1750 to 1999 halo and 2000 to 2499 shell. The overwritten
    // stars still use up draws, so trimming a range would change the rest of the field.
    for (int i = 0; i < 1750; ++i) {
        int g = 0;
        const Point p = spiral_point([&] { g = StarmapRandom(100); });
        place_star3d_field(FarStar[i], p.h, p.x, p.y);
        colour(FarStar[i], grey(g));
    }
    for (int i = 1500; i < 2500; ++i) {
        const float r = float(StarmapRandom(600) - 300);
        const float angle = float(StarmapRandom(400)) / 400 * 2 * 3.14159265f;
        place_star3d_field(FarStar[i], 0, -std::sin(angle) * r, std::cos(angle) * r);
        colour(FarStar[i], grey(StarmapRandom(100)));
    }
    for (int i = 1750; i < 2500; ++i) {
        const float r = float(StarmapRandom(1800) - 900);
        const float angle = float(StarmapRandom(400)) / 400 * 2 * 3.14159265f;
        const float h = float(StarmapRandom(600) - 300);
        place_star3d_field(FarStar[i], h, -std::sin(angle) * r, std::cos(angle) * r);
        colour(FarStar[i], grey(StarmapRandom(100)));
    }
    for (int i = 2000; i < 2500; ++i) {
        float d[3];
        for (float& c : d) c = float(StarmapRandom(100) - 50);
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float dist = float(StarmapRandom(500) + 900);
        // A direction of (0, 0, 0) has no length to divide by; that star is put at the centre.
        const float k = len > 0 ? dist / len : 0;
        place_star3d_field(FarStar[i], d[0] * k, d[1] * k, d[2] * k);
        colour(FarStar[i], grey(StarmapRandom(100)));
    }

    cloud_layer(Clouds1, 6, 5);
    cloud_layer(Clouds2, 20, 12);

    // Moves the first five particles of the second layer onto new spiral points and tints the
    // clouds round each. The power of 25 keeps a tint local: a tenth of the span away its weight
    // is already down to about 0.07.
    for (int k = 0; k < 5; ++k) {
        const Point p = spiral_point([] {});
        place_star3d_field(Clouds2[k], p.h, p.x, p.y);
        const int dr = StarmapRandom(50);
        const int dg = StarmapRandom(50);
        const int db = StarmapRandom(50);
        AddColor(p.h, p.x, p.y, 25, dr, dg, db);
    }

    for (int c = 0; c < 30; ++c) {
        const float cx = float(StarmapRandom(900) - 450) * 1.5f;
        const float cy = float(StarmapRandom(900) - 450) * 1.5f;
        float cz = float(StarmapRandom(300)) * 1.5f;
        if (StarmapRandom(2) != 0) cz = -cz;
        const int r = StarmapRandom(100) + 50;
        const int g = StarmapRandom(100) + 50;
        const int b = StarmapRandom(100) + 50;
        for (int m = 0; m < 10; ++m) {
            // Cluster c owns the ten entries from 10 * c, so 30 clusters fill 300.
            PARTICLETYPE& q = KodPamacsok[10 * c + m];
            const float px = cx + float(StarmapRandom(100) - 50);
            const float py = cy + float(StarmapRandom(100) - 50);
            const float pz = cz + float(StarmapRandom(100) - 50);
            place_star3d_field(q, px, py, pz);
            q.size = float(StarmapRandom(25) + 25);
            const uint32_t blue = uint32_t(b + StarmapRandom(50));
            const uint32_t green = uint32_t(g + StarmapRandom(50));
            const uint32_t red = uint32_t(r + StarmapRandom(50));
            colour(q, 0xc8000000u | StarmapSzin(red, green, blue));
        }
    }
}

void AddColor(float x, float y, float z, float power, int dr, int dg, int db) {
    for (PARTICLETYPE& q : Clouds1) tint(q, x, y, z, power, dr, dg, db);
    for (PARTICLETYPE& q : Clouds2) tint(q, x, y, z, power, dr, dg, db);
}

void GalaxisGomolygas() {
    if (++GomolygasCounter % 5 != 0) return;
    const float C = float(GomolygasCounter);
    // The setting is held to the array size, since it is used as the loop's bound.
    const int n = std::clamp(HANYFELHOPARTICLE, 0, STAR3D_CLOUD_PARTICLES);
    for (int l = 0; l < n; ++l) {
        // The particle's index serves as phase and also stretches the period, so neighbours do not
        // drift in step. One step moves the first layer by at most 1/40 per axis and the second by
        // at most 1/9.
        const float L = float(l);
        PARTICLETYPE& a = Clouds1[l];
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
