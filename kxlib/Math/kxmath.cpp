// Shared math constants, the general and orthogonal inverses, composition and the library's generator.
#include "kxlib/Math/kxmath.h"

aabb_t aabb_t::invalid_aabb;
aabb_t aabb_t::infinite_aabb(float3(-kx_float_max / 8, -kx_float_max / 8, -kx_float_max / 8),
                             float3(kx_float_max / 8, kx_float_max / 8, kx_float_max / 8));
affine_transform_t affine_transform_t::identity;
float4x4 float4x4::identity;

namespace {
// Shared by srand() and kx_set_rand_seed(), so drawing numbers anywhere in the process moves the
// sequence for all other users.
uint32_t rand_seed = 1;
}

// Writing seed = H * 65536 + L, the product is H * 16807 * 65536 + L * 16807. Seed 1 gives 16807,
// the next call 282475249.
unsigned srand() {
    // seed * 16807 mod (2^31 - 1) without division.
    uint32_t hi = (rand_seed >> 16) * 16807u;
    uint32_t lo = (rand_seed & 0xFFFFu) * 16807u;
    // The low 15 bits of hi land in bits 16 to 30. The sum stays below 2^32, so nothing wraps.
    lo += (hi & 0x7FFFu) << 16;
    // The rest of hi counts multiples of 2^31, and 2^31 leaves remainder 1 here, so it is added as
    // it is.
    lo += hi >> 15;
    // The sum is below twice the modulus, so one subtraction is enough.
    if (lo > 0x7FFFFFFFu) lo -= 0x7FFFFFFFu;
    rand_seed = lo;
    return lo;
}

// Uses the low 16 bits of one draw, so there are 65536 steps and 65535 maps to a factor of exactly
// 1. From seed 1, sfrand(-1, 1) gives about -0.487.
float sfrand(float low, float high) { return low + (float(srand() & 0xFFFFu) / 65535.0f) * (high - low); }

// The seed must not be 0: the step maps 0 to 0, and every later draw would be 0.
void kx_set_rand_seed(uint32_t seed) { rand_seed = seed; }

float4x4 invert(const float4x4& m) {
    const float a = m[0].x, b = m[0].y, c = m[0].z, d = m[0].w;
    const float e = m[1].x, f = m[1].y, g = m[1].z, h = m[1].w;
    const float i = m[2].x, j = m[2].y, k = m[2].z, l = m[2].w;
    const float mm = m[3].x, n = m[3].y, o = m[3].z, p = m[3].w;

    // The s values are 2x2 minors of rows 0 and 1, the c values those of rows 2 and 3. The
    // determinant pairs each s with the c from the two other columns.
    const float s0 = a * f - b * e, s1 = a * g - c * e, s2 = a * h - d * e;
    const float s3 = b * g - c * f, s4 = b * h - d * f, s5 = c * h - d * g;
    const float c5 = k * p - l * o, c4 = j * p - l * n, c3 = j * o - k * n;
    const float c2 = i * p - l * mm, c1 = i * o - k * mm, c0 = i * n - j * mm;

    // The determinant must not be zero, since its reciprocal scales every element.
    const float inv = 1.0f / (s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
    return float4x4(( f * c5 - g * c4 + h * c3) * inv, (-b * c5 + c * c4 - d * c3) * inv,
                    ( n * s5 - o * s4 + p * s3) * inv, (-j * s5 + k * s4 - l * s3) * inv,
                    (-e * c5 + g * c2 - h * c1) * inv, ( a * c5 - c * c2 + d * c1) * inv,
                    (-mm * s5 + o * s2 - p * s1) * inv, ( i * s5 - k * s2 + l * s1) * inv,
                    ( e * c4 - f * c2 + h * c0) * inv, (-a * c4 + b * c2 - d * c0) * inv,
                    ( mm * s4 - n * s2 + p * s0) * inv, (-i * s4 + j * s2 - l * s0) * inv,
                    (-e * c3 + f * c1 - g * c0) * inv, ( a * c3 - b * c1 + c * c0) * inv,
                    (-mm * s3 + n * s1 - o * s0) * inv, ( i * s3 - j * s1 + k * s0) * inv);
}

// Rows 0 to 2 of m must be perpendicular but may be scaled. Then the inverse is the transpose with
// each column divided by a squared length: axis (2, 0, 0) gives 2 / 4 = 0.5. m must not be *this,
// because its rows are still read after r is partly written.
void float4x4::invert_orthogonal(const float4x4& m) {
    const float l[3] = {length2(m.axis(0)), length2(m.axis(1)), length2(m.axis(2))};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i][j] = m[j][i] / l[j];
        r[i].w = 0;
    }
    // Needs the finished 3x3 part above: the inverse translation is the old one taken back through
    // the inverse axes and negated.
    const float3 t = -mul3x3(m.translate(), *this);
    r[3] = float4(t, 1);
}

// Row i is the rotated axis i times its scale, so a point is scaled, then rotated, then moved. The
// rotation must have unit length. A quarter turn about z has zz = wz = 1, so row 0 becomes (0, 1,
// 0): x turns into y.
float4x4 compose(const affine_transform_t& t) {
    const quat& q = t.rotation;
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2;
    const float yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return float4x4(float4(1 - (yy + zz), xy + wz, xz - wy, 0) * t.scale.x,
                    float4(xy - wz, 1 - (xx + zz), yz + wx, 0) * t.scale.y,
                    float4(xz + wy, yz - wx, 1 - (xx + yy), 0) * t.scale.z, float4(t.translation, 1));
}

void float4x4::compose(const float3& scale, const quat& rotation, const float3& translation) {
    *this = ::compose(affine_transform_t(scale, rotation, translation));
}
