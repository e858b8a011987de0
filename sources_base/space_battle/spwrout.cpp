// The space battle's vector and curve helpers; see the header.
#include "sources_base/space_battle/spwrout.h"

#include "sources_base/sound/sound.h"

#include <cmath>

// Small stateless helpers that ease animation values and do point arithmetic, writing results only
// through the pointers they are given. The two curves keep both value and slope continuous where
// their pieces meet, so an animation does not jerk there.
float gorbe(float t) {
    if (t > 1.0f) return 1.0f;
    if (t < 0.5f) return 2.0f * t * t;
    const float u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

float gorbe2(float t) { return t < 1.0f ? t * t : 2.0f * t - 1.0f; }

void spwnormalizevektor(const PONTTYPE* a, PONTTYPE* out) {
    const float s = a->x * a->x + a->y * a->y + a->z * a->z;
    // The sum is taken before out is written, so out may be a itself. For (3, 0, 4) s is 25 and
    // the result (0.6, 0, 0.8).
    if (s > 0.00001f) {
        const float d = std::sqrt(s);
        out->x = a->x / d;
        out->y = a->y / d;
        out->z = a->z / d;
    } else {
        *out = *a;
    }
}

void addvektor(const PONTTYPE* a, PONTTYPE* b) {
    b->x += a->x;
    b->y += a->y;
    b->z += a->z;
}

void subvektor(const PONTTYPE* a, PONTTYPE* b) {
    b->x -= a->x;
    b->y -= a->y;
    b->z -= a->z;
}

// subvectors takes the starting point first, hence the swapped arguments.
void subvektor2(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out) { subvectors(b, a, out); }

void mulvektor(PONTTYPE* p, float f) {
    p->x *= f;
    p->y *= f;
    p->z *= f;
}

void iranyvektor2(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out) { subvectors(a, b, out); }

float tavnegyzet(const PONTTYPE* a, const PONTTYPE* b) { return ponttavnegyzet(a, b); }

float tav(const PONTTYPE* a, const PONTTYPE* b) { return std::sqrt(tavnegyzet(a, b)); }

float tav2(const PONTTYPE* a, const PONTTYPE* b) {
    const float dx = b->x - a->x, dy = b->y - a->y;
    return std::sqrt(dx * dx + dy * dy);
}

int hangero(int volume) { return ConvertVolume(volume); }
