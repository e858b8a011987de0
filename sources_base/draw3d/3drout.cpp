// The software triangle rasteriser and the colour adder of the legacy engine; see the header.
#include "sources_base/draw3d/3drout.h"

#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <utility>

uint16_t* fptarget = nullptr;
float* fpztarget = nullptr;
int fpxsize = 0, fpysize = 0;
uint16_t fff = 0;

namespace {

// Deeper than this the pieces are far below a pixel; it also bounds the recursion on damaged coordinates.
constexpr int fillpolyr_depth_limit = 24;

void fillpolyr_at(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* c, int depth) {
    const float band = hossz2(a->x, a->y, c->x, c->y) + hossz2(b->x, b->y, c->x, c->y) - hossz2(a->x, a->y, b->x, b->y);
    if (!(std::fabs(band) >= 0.4f) || depth >= fillpolyr_depth_limit) return;
    PONTTYPE m{(a->x + b->x + c->x) / 3, (a->y + b->y + c->y) / 3, (a->z + b->z + c->z) / 3, 0};
    ppix(&m, false);
    fillpolyr_at(a, b, &m, depth + 1);
    fillpolyr_at(b, c, &m, depth + 1);
    fillpolyr_at(c, a, &m, depth + 1);
}

} // namespace

void addcolor(uint32_t* colour, const SZINTYPE* add) {
    uint32_t result = *colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((*colour >> shift) & 0xFF) + ((*add >> shift) & 0xFF);
        result |= (sum > 254 ? 255u : sum) << shift;
    }
    *colour = result;
}

void semmi() {}

bool ppix(const PONTTYPE* p, bool test) {
    // Pixels off the buffers would be written outside them.
    if (!fptarget || !fpztarget || !(p->x >= 0) || !(p->y >= 0) || p->x >= float(fpxsize) || p->y >= float(fpysize))
        return false;
    const int index = int(float(int(p->y) * fpxsize) + p->x);
    if (test) return fpztarget[index] > p->z;
    if (fpztarget[index] <= p->z) {
        fpztarget[index] = p->z;
        fptarget[index] = fff;
    }
    return false;
}

bool fillpoly(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* c, uint16_t* colours, float* depths, int width,
              int height, bool test) {
    fff = 0xFFFF;
    fpxsize = width;
    fpysize = height;
    fptarget = colours;
    fpztarget = depths;
    const PONTTYPE* v[3] = {a, b, c};
    // Coordinates beyond this are damaged: they would not even convert to pixel numbers.
    for (const PONTTYPE* p : v)
        if (!(std::fabs(p->x) < 16777216.0f && std::fabs(p->y) < 16777216.0f)) return false;
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);

    float y = v[0]->y;
    // One half: scanlines between the edges p-q and v0-v2.
    auto half = [&](const PONTTYPE* p, const PONTTYPE* q) {
        const int lines = int(q->y) - int(p->y);
        for (int line = 0; line < lines; ++line, y += 1.0f) {
            const float fa = (y - p->y) / (q->y - p->y), fb = (y - v[0]->y) / (v[2]->y - v[0]->y);
            float xa = p->x + (q->x - p->x) * fa, za = p->z + (q->z - p->z) * fa;
            float xb = v[0]->x + (v[2]->x - v[0]->x) * fb, zb = v[0]->z + (v[2]->z - v[0]->z) * fb;
            if (xa > xb) {
                std::swap(xa, xb);
                std::swap(za, zb);
            }
            const int first = int(std::ceil(xa + 0.0001f)), last = int(std::floor(xb));
            const int m = last - first + 1;
            // Only the pixels on the buffer are visited; the depth still runs over the whole span.
            const int from = std::max(0, -first), to = std::min(m, width - first);
            for (int j = from; j < to; ++j) {
                const PONTTYPE pixel{float(first + j), y, za + (zb - za) * float(j) / float(m), 0};
                if (ppix(&pixel, test) && test) return true;
            }
        }
        return false;
    };
    if (v[1]->y - v[0]->y != 0 && half(v[0], v[1])) return true;
    if (v[2]->y - v[1]->y != 0 && half(v[1], v[2])) return true;
    return false;
}

void fillpolyr(const PONTTYPE* a, const PONTTYPE* b, const PONTTYPE* c) { fillpolyr_at(a, b, c, 0); }

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    fptarget = nullptr;
    fpztarget = nullptr;
    fpxsize = fpysize = 0;
    fff = 0;
}));
} // namespace
