// Value types, scalar helpers, matrix products and inverses, boxes and the library's random generator.
#include "kxlib/Math/kxmath.h"

#include "tests/support/math_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

using testsupport::near;

namespace {

// Ordered comparisons with NaN are false, so passing it to a helper shows which result the helper
// gives when its test fails.
const float nan_value = std::numeric_limits<float>::quiet_NaN();

// Starts from the identity that a default matrix holds, so the result moves points and leaves the
// axes at unit length.
float4x4 translation(float x, float y, float z) {
    float4x4 m;
    m.set_translate(float3(x, y, z));
    return m;
}

using testsupport::rotation_about;

// std::isfinite rejects NaN as well as both infinities, so one bad element of either kind makes
// the whole matrix fail.
bool all_finite(const float4x4& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    return true;
}

} // namespace

TEST(MathDefaults, VectorsAreZeroQuatAndMatrixAreIdentity) {
    EXPECT_EQ(float2(), float2(0, 0));
    EXPECT_TRUE(near(float3(), float3(0, 0, 0), 0));
    EXPECT_TRUE(near(float4(), float4(0, 0, 0, 0), 0));
    EXPECT_TRUE(near(quat(), quat(0, 0, 0, 1), 0));
    EXPECT_TRUE(near(float4x4(), float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 0));
    EXPECT_TRUE(near(float4x4::identity, float4x4(), 0));
}

TEST(MathDefaults, BoxIsInvalidAndTransformIsIdentity) {
    aabb_t box;
    // The default box is inside out: min holds the largest float and max the most negative. That
    // start lets the first extend work without a special case.
    EXPECT_FALSE(box.is_valid());
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.z, -3.4028235e38f);

    const affine_transform_t t;
    EXPECT_TRUE(near(t.scale, float3(1, 1, 1), 0));
    EXPECT_TRUE(near(t.rotation, quat(0, 0, 0, 1), 0));
    EXPECT_TRUE(near(t.translation, float3(0, 0, 0), 0));
    EXPECT_TRUE(near(affine_transform_t::identity.scale, float3(1, 1, 1), 0));
    EXPECT_TRUE(near(compose(affine_transform_t::identity), float4x4(), 0));
}

TEST(MathDefaults, SharedBoxesHaveDocumentedLimits) {
    EXPECT_TRUE(near(aabb_t::invalid_aabb.min, float3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), 0));
    EXPECT_TRUE(near(aabb_t::invalid_aabb.max, float3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f), 0));
    // The limit is an eighth of the largest float, 3.4028235e38 / 8. With the full value on both
    // sides, max - min would overflow to infinity.
    EXPECT_FLOAT_EQ(aabb_t::infinite_aabb.min.y, -4.2535293e37f);
    EXPECT_FLOAT_EQ(aabb_t::infinite_aabb.max.z, 4.2535293e37f);
    EXPECT_TRUE(aabb_t::infinite_aabb.is_valid());
    // Size and centre stay finite.
    EXPECT_TRUE(std::isfinite((aabb_t::infinite_aabb.max - aabb_t::infinite_aabb.min).x));
    EXPECT_TRUE(near(aabb_t::infinite_aabb.get_center(), float3(0, 0, 0), 0));
}

TEST(MathLayout, MatrixArgumentsFillStorageRowByRow) {
    const float4x4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    float raw[16];
    // Copying the raw bytes checks the memory order apart from the accessors. Element [r][c] sits
    // at index 4 * r + c, so m[2][3] is float 11 and the translation is floats 12 to 14.
    std::memcpy(raw, &m, sizeof raw);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(raw[i], float(i));
    EXPECT_TRUE(near(m.translate(), float3(12, 13, 14), 0));
    EXPECT_TRUE(near(m.axis(1), float3(4, 5, 6), 0));
    EXPECT_EQ(m[2][3], 11.0f);

    // Pins the packing: a scale of three floats ends at byte 12, and a rotation of four more ends
    // at byte 28. Padding or a changed field order would break these numbers.
    EXPECT_EQ(offsetof(affine_transform_t, rotation), 12u);
    EXPECT_EQ(offsetof(affine_transform_t, translation), 28u);
    EXPECT_EQ(offsetof(aabb_t, max), 12u);
}

TEST(MathLayout, AccessorsViewTheSameComponents) {
    float4 v(1, 2, 3, 4);
    // xyz() gives a writable view of the vector, not a copy, so the assignment changes the first
    // three components and w keeps its 4.
    v.xyz() = float3(5, 6, 7);
    EXPECT_TRUE(near(v, float4(5, 6, 7, 4), 0));
    v[3] = 9;
    EXPECT_EQ(v.w, 9.0f);
    const float3 p(1, 2, 3);
    EXPECT_EQ(p.xy(), float2(1, 2));
    EXPECT_EQ(p[2], 3.0f);

    float4x4 m;
    // Gives w a value other than the default 1, so that a set_translate that rewrote the whole row
    // would be noticed.
    m[3].w = 5;
    m.set_translate(float3(1, 2, 3));
    EXPECT_TRUE(near(m[3], float4(1, 2, 3, 5), 0)); // w of row 3 is left alone

    int2 i(3, 4);
    i.set(5, 6);
    EXPECT_EQ(i.x, 5);
    EXPECT_EQ(int2(7).y, 7);
}

TEST(MathRandom, SeedOneGivesPowersOf16807) {
    kx_set_rand_seed(1);
    // This srand() takes no argument and returns the next value, unlike the C function of that
    // name. From seed 1 the second draw is 16807 * 16807 = 282475249; the third power passes
    // 0x7FFFFFFF and is reduced by it.
    EXPECT_EQ(srand(), 16807u);
    EXPECT_EQ(srand(), 282475249u);
    EXPECT_EQ(srand(), 1622650073u);
}

TEST(MathRandom, MatchesModularRecurrenceFromAnySeed) {
    // The seeds run from 1 up to one below the modulus. 0x10000 has an empty low half and 0x7FFF
    // an empty high half. Zero is left out because the recurrence would stay at zero.
    const uint32_t seeds[] = {1, 2, 0x7FFFu, 0x10000u, 0x12345678u, 0x7FFFFFFEu};
    for (uint32_t seed : seeds) {
        kx_set_rand_seed(seed);
        uint64_t expected = seed;
        for (int step = 0; step < 1000; ++step) {
            // The product needs 64 bits: a value near 2^31 times 16807 is about 3.6e13, far beyond
            // 32 bits. Reducing at each step keeps the next product in range.
            expected = expected * 16807u % 0x7FFFFFFFu;
            ASSERT_EQ(srand(), expected) << "seed " << seed << " step " << step;
        }
    }
    // The generator's state outlives the test, so it is put back to a known seed for whatever
    // draws next.
    kx_set_rand_seed(1);
}

TEST(MathRandom, SfrandUsesLowSixteenBits) {
    kx_set_rand_seed(1);
    // The first draw, 16807, fits in sixteen bits, so the mask leaves it whole: 16807 / 65535 is
    // about 0.2565, which gives about 2.513.
    EXPECT_FLOAT_EQ(sfrand(2, 4), 2 + (16807.0f / 65535.0f) * 2);
    // 282475249 & 0xFFFF = 0x3AF1.
    EXPECT_FLOAT_EQ(sfrand(-1, 1), -1 + (float(0x3AF1) / 65535.0f) * 2);
    // Both ends are inclusive: low bits of 0 give the lower bound, and 0xFFFF / 65535 is exactly
    // 1, which gives the upper one.
    for (int i = 0; i < 1000; ++i) {
        const float v = sfrand(-3, 5);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
    }
    kx_set_rand_seed(1);
}

TEST(MathScalar, ClampTable) {
    struct clamp_case_t { float v, low, high, expected; };
    // The results match limiting v to high first and raising it to low second. With low 2 and high
    // 1, the value 5 drops to 1 and then rises to 2.
    const clamp_case_t cases[] = {
        {5, 0, 1, 1}, {-1, 0, 1, 0}, {0.5f, 0, 1, 0.5f},
        // low above high: always low.
        {5, 2, 1, 2}, {-5, 2, 1, 2}, {1.5f, 2, 1, 2}, {2, 2, 1, 2},
    };
    for (const clamp_case_t& c : cases) EXPECT_EQ(kxclamp(c.v, c.low, c.high), c.expected) << c.v;
    // NaN passes through a clamp. kxmin(v, high) followed by kxmax would not do the same, since
    // kxmin(NaN, 1) gives 1.
    EXPECT_TRUE(std::isnan(kxclamp(nan_value, 0.0f, 1.0f)));
    EXPECT_EQ(kxclamp(7, 0, 3), 3);
    EXPECT_EQ(kxclamp(5u, 6u, 9u), 6u);
}

TEST(MathScalar, MinAndMaxReturnSecondOnTiesAndNaN) {
    // The two zeros compare equal, so EXPECT_EQ could not tell which argument came back; the sign
    // bit can. The argument order therefore matters to callers that may pass NaN or signed zeros.
    EXPECT_TRUE(std::signbit(kxmin(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(kxmin(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(kxmax(0.0f, -0.0f)));
    EXPECT_EQ(kxmin(nan_value, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(kxmin(1.0f, nan_value)));
    EXPECT_EQ(kxmax(nan_value, 1.0f), 1.0f);
    EXPECT_EQ(kxmin(3, 2), 2);
    EXPECT_EQ(kxmax(3ul, 2ul), 3ul);
    EXPECT_TRUE(near(kxmin(float3(1, 5, 3), float3(2, 4, 3)), float3(1, 4, 3), 0));
    EXPECT_TRUE(near(kxmax(float3(1, 5, 3), float3(2, 4, 3)), float3(2, 5, 3), 0));
}

TEST(MathScalar, SelectSignAndKxnx) {
    struct sign_case_t { float x, sign, nx; };
    // sign behaves like a single x >= 0 test: both zeros give 1, and NaN fails it and gives -1.
    // kxnx gives 0 for whatever is neither above nor below zero, NaN included.
    const sign_case_t cases[] = {
        {2, 1, 1}, {-2, -1, -1}, {0.0f, 1, 0}, {-0.0f, 1, 0}, {nan_value, -1, 0},
    };
    for (const sign_case_t& c : cases) {
        EXPECT_EQ(sign(c.x), c.sign) << c.x;
        EXPECT_EQ(kxnx(c.x), c.nx) << c.x;
    }
    // The second argument is chosen when the first is at least zero, otherwise the third. NaN
    // fails the comparison and so takes the third.
    EXPECT_EQ(kxselect(0.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(kxselect(-1.0f, 1.0f, 2.0f), 2.0f);
    EXPECT_EQ(kxselect(nan_value, 1.0f, 2.0f), 2.0f);
    EXPECT_TRUE(near(kxselect(float3(1, -1, 0), float3(1, 1, 1), float3(2, 2, 2)), float3(1, 2, 1), 0));
}

TEST(MathScalar, StepsAndLerpKeepTheirDocumentedForm) {
    EXPECT_EQ(smoothstep(0.5f), 0.5f);
    EXPECT_EQ(smoothstep(1.0f), 1.0f);
    // The cubic 3t^2 - 2t^3 gives 12 - 16 = -4 at t = 2. Callers must bring t into 0 to 1
    // themselves.
    EXPECT_EQ(smoothstep(2.0f), -4.0f); // not clamped
    EXPECT_EQ(supersmoothstep(1.0f), 1.0f);
    EXPECT_EQ(supersmoothstep(0.5f), 0.5f);
    EXPECT_EQ(smoothstep(float2(0, 1)), float2(0, 1));
    EXPECT_EQ(supersmoothstep(float2(1, 0)), float2(1, 0));
    // a*(1-t) + b*t gives b exactly at t = 1, where a + (b-a)*t would lose it.
    EXPECT_EQ(lerp(1.0f, 1e-8f, 1.0f), 1e-8f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_TRUE(near(lerp(float3(0, 2, 4), float3(2, 2, 0), 0.5f), float3(1, 2, 2), 0));
    EXPECT_TRUE(near(lerp(float4(0, 0, 0, 4), float4(4, 0, 0, 0), 0.25f), float4(1, 0, 0, 3), 0));
}

TEST(MathScalar, PowersOfTwo) {
    // Zero passes as a power of two, so a caller that cannot accept zero has to test for it
    // separately.
    EXPECT_TRUE(ispow2(0u));
    EXPECT_TRUE(ispow2(1u));
    EXPECT_TRUE(ispow2(64u));
    EXPECT_TRUE(ispow2(0x80000000u));
    EXPECT_FALSE(ispow2(3u));
    EXPECT_FALSE(ispow2(96u));
    for (unsigned bit = 0; bit < 32; ++bit) EXPECT_EQ(log2ofpow2(1u << bit), bit);
}

TEST(MathVector, ArithmeticAndProducts) {
    EXPECT_EQ(float2(1, 2) + float2(3, 4), float2(4, 6));
    EXPECT_EQ(float2(1, 2) * float2(3, 4), float2(3, 8));
    EXPECT_EQ(2.0f * float2(1, 2), float2(2, 4));
    EXPECT_EQ(float2(2, 4) / 2, float2(1, 2));
    // Equality follows float comparison, so a vector holding NaN is not equal even to itself.
    EXPECT_FALSE(float2(nan_value, 0) == float2(nan_value, 0));
    EXPECT_EQ(float2(1.5f), float2(1.5f, 1.5f));
    EXPECT_FLOAT_EQ(length(float2(3, 4)), 5);

    EXPECT_TRUE(near(cross(float3(1, 0, 0), float3(0, 1, 0)), float3(0, 0, 1), 0));
    EXPECT_TRUE(near(cross(float3(1, 2, 3), float3(4, 5, 6)), float3(-3, 6, -3), 0));
    EXPECT_EQ(dot(float3(1, 2, 3), float3(4, 5, 6)), 32.0f);
    EXPECT_EQ(dot(float4(1, 2, 3, 4), float4(1, 1, 1, 1)), 10.0f);
    EXPECT_EQ(dot(quat(1, 2, 3, 4), quat(1, 0, 0, 1)), 5.0f);
    EXPECT_TRUE(near(scale(float3(1, 2, 3), float3(2, 3, 4)), float3(2, 6, 12), 0));
    EXPECT_TRUE(near(-float3(1, -2, 3), float3(-1, 2, -3), 0));
    EXPECT_TRUE(near(float3(float2(1, 2), 3), float3(1, 2, 3), 0));
    EXPECT_TRUE(float3(1, 2, 3) <= float3(1, 2, 3));
    // One larger component is enough to fail here: z is 4 against 3 while x and y are equal.
    EXPECT_FALSE(float3(1, 2, 4) <= float3(1, 2, 3));

    float4 v(2, 4, 6, 8);
    v /= 2;
    EXPECT_TRUE(near(v, float4(1, 2, 3, 4), 0));
}

TEST(MathVector, NormalizeAndPlaneDistance) {
    EXPECT_TRUE(near(normalize(float3(0, 3, 4)), float3(0, 0.6f, 0.8f)));
    // A zero vector has length 0, and the division 0 / 0 makes each component NaN. Callers must
    // rule out zero length before they normalize.
    const float3 zero = normalize(float3(0, 0, 0));
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));

    // The plane y = 2 with its normal up: positive above.
    const float4 plane(0, 1, 0, -2);
    // The distance is the dot product with the normal plus the plane's w: 1 * 3 - 2 = 1. It is a
    // true distance only for a unit normal.
    EXPECT_EQ(plane_distance(plane, float3(5, 3, 1)), 1.0f);
    EXPECT_EQ(plane_distance(plane, float3(0, 0, 0)), -2.0f);

    quat q(0, 0, 3, 4);
    EXPECT_TRUE(near(q.normalize(), quat(0, 0, 0.6f, 0.8f)));
    EXPECT_TRUE(near(quat().set(1, 2, 3, 4), quat(1, 2, 3, 4), 0));
}

TEST(MathMatrix, MulAppliesFirstArgumentFirst) {
    float4x4 scale2;
    scale2.scale(2, 2, 2);
    const float4x4 a = translation(1, 0, 0);
    // Translate, then scale: the origin goes to (1,0,0) and then to (2,0,0).
    EXPECT_TRUE(near(mul4x3(float3(0, 0, 0), mul(a, scale2)), float3(2, 0, 0), 0));
    // In the other order, scaling leaves the origin where it is and the translation then moves it
    // by one unit.
    EXPECT_TRUE(near(mul4x3(float3(0, 0, 0), mul(scale2, a)), float3(1, 0, 0), 0));

    const float4x4 b = compose(affine_transform_t(float3(1, 2, 3), rotation_about(float3(1, 1, 0), 0.7f),
                                                  float3(4, -5, 6)));
    const float3 p(0.5f, -2, 3);
    // Multiplying the matrices first rounds differently from moving the point twice, so this
    // comparison needs a tolerance.
    EXPECT_TRUE(near(mul4x3(p, mul(a, b)), mul4x3(mul4x3(p, a), b), 1e-4f));
    EXPECT_TRUE(near(float4(p, 1) * b, mul(float4(p, 1), b), 0));
    EXPECT_TRUE(near(mul3x3(float3(1, 0, 0), a), float3(1, 0, 0), 0)); // directions ignore translation
}

TEST(MathMatrix, MemberMulMayWriteIntoAnOperand) {
    const float4x4 a = compose(affine_transform_t(float3(2, 1, 1), rotation_about(float3(0, 0, 1), 0.3f),
                                                  float3(1, 2, 3)));
    const float4x4 b = compose(affine_transform_t(float3(1, 1, 3), rotation_about(float3(1, 0, 0), 1.1f),
                                                  float3(-1, 0, 2)));
    // The reference product goes into separate storage. Rotations about different axes and unequal
    // scales make the order matter, so swapped operands would show up too.
    const float4x4 expected = mul(a, b);

    float4x4 m = a;
    // The target is the left operand here and the right one below. Storing elements before the
    // product is complete would spoil values still to be read, and differently in each position.
    m.mul(m, b);
    EXPECT_TRUE(near(m, expected, 0));
    m = b;
    m.mul(a, m);
    EXPECT_TRUE(near(m, expected, 0));
}

TEST(MathMatrix, InvertUndoesComposedTransform) {
    EXPECT_TRUE(near(invert(float4x4()), float4x4(), 0));

    const float4x4 t = compose(affine_transform_t(float3(2, 0.5f, 3), rotation_about(float3(1, 2, 3), 0.9f),
                                                  float3(10, -4, 7)));
    EXPECT_TRUE(near(mul(invert(t), t), float4x4(), 1e-5f));
    EXPECT_TRUE(near(mul(t, invert(t)), float4x4(), 1e-5f));

    // A projective matrix too.
    const float4x4 p(1, 2, 0, 0.5f, 0, 1, 3, 0, 4, 0, 1, 1, 0, 2, 0, 1);
    // The last column is (0.5, 0, 1, 1) instead of (0, 0, 0, 1), so a shortcut for affine matrices
    // would fail and the full 4x4 inverse is needed.
    EXPECT_TRUE(near(mul(p, invert(p)), float4x4(), 1e-5f));
}

TEST(MathMatrix, InvertOfSingularMatrixIsNotFinite) {
    float4x4 flat;
    flat.scale(1, 1, 0);
    // A zero z scale makes the determinant 0. Nothing reports this to the caller, who has to look
    // for infinities or NaN in the result.
    EXPECT_FALSE(all_finite(invert(flat)));
    EXPECT_FALSE(all_finite(invert(float4x4(float4(), float4(), float4(), float4()))));
}

TEST(MathMatrix, InvertOrthogonalMatchesGeneralInverse) {
    float4x4 m = compose(affine_transform_t(float3(1, 1, 1), rotation_about(float3(0, 1, 1), 1.2f),
                                            float3(3, -2, 5)));
    float4x4 inv;
    // The axes must be at right angles but need not have unit length. The inverse of such a matrix
    // has the transposed axes, each divided by its squared length.
    inv.invert_orthogonal(m);
    EXPECT_TRUE(near(inv, invert(m), 1e-5f));

    // Each axis with its own length.
    m = compose(affine_transform_t(float3(2, 3, 0.5f), rotation_about(float3(1, 0, 1), 0.4f), float3(1, 2, 3)));
    inv.invert_orthogonal(m);
    EXPECT_TRUE(near(inv, invert(m), 1e-5f));
    EXPECT_TRUE(near(mul(m, inv), float4x4(), 1e-5f));
}

TEST(MathMatrix, InvertOrthogonalHalvesDoubledAxes) {
    float4x4 m;
    m.scale(2, 2, 2);
    float4x4 inv;
    // Each axis has length 2, so its term becomes 2 / 4 = 0.5. A plain transpose would leave it at
    // 2.
    inv.invert_orthogonal(m);
    EXPECT_TRUE(near(inv, float4x4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1), 0));
}

TEST(MathMatrix, ScaleWorksInModelSpace) {
    float4x4 m = translation(5, 6, 7);
    m.scale(2, 3, 4);
    // Scale comes before the existing translation: x is 1 * 2 + 5 = 7. Scaling after it would give
    // (1 + 5) * 2 = 12.
    EXPECT_TRUE(near(mul4x3(float3(1, 1, 1), m), float3(7, 9, 11), 0));
    EXPECT_TRUE(near(m.get_scale(), float3(2, 3, 4), 0));
    EXPECT_TRUE(near(m[3], float4(5, 6, 7, 1), 0));
}

TEST(MathMatrix, ComposeRotationAboutZTurnsXTowardPlusY) {
    const float4x4 m = compose(affine_transform_t(float3(1, 1, 1), rotation_about(float3(0, 0, 1), 0.5f),
                                                  float3(0, 0, 0)));
    const float3 x = mul3x3(float3(1, 0, 0), m);
    EXPECT_TRUE(near(x, float3(std::cos(0.5f), std::sin(0.5f), 0)));

    float4x4 member;
    member.compose(float3(2, 3, 4), rotation_about(float3(0, 0, 1), 1.5707964f), float3(7, 8, 9));
    // Scale is applied before rotation, so each length stays with its model axis: x, scaled by 2,
    // turns onto +y, and y, scaled by 3, turns onto -x.
    EXPECT_TRUE(near(member.axis(0), float3(0, 2, 0)));
    EXPECT_TRUE(near(member.axis(1), float3(-3, 0, 0)));
    EXPECT_TRUE(near(member.axis(2), float3(0, 0, 4)));
    EXPECT_TRUE(near(member[3], float4(7, 8, 9, 1), 0));
}

TEST(MathMatrix, ComposeDoesNotNormaliseTheQuaternion) {
    // (1, 0, 0, 1) is a quarter turn about x of length sqrt 2: its terms come out doubled.
    const float4x4 m = compose(affine_transform_t(float3(1, 1, 1), quat(1, 0, 0, 1), float3(0, 0, 0)));
    // The diagonal term is 1 - 2 * 1 * 1 = -1 and the other is 2 * 1 * 1 = 2, where a unit
    // quaternion gives 0 and 1. Callers must pass unit quaternions.
    EXPECT_TRUE(near(m[1], float4(0, -1, 2, 0), 0));
    EXPECT_TRUE(near(m[2], float4(0, -2, -1, 0), 0));
}

TEST(MathBox, ExtendRules) {
    aabb_t box;
    // Taking the minimum and maximum against the inverted limits yields the point itself, so one
    // point makes a valid box of zero size.
    box.extend(float3(1, 2, 3));
    EXPECT_TRUE(box.is_valid());
    EXPECT_TRUE(near(box.min, float3(1, 2, 3), 0));
    EXPECT_TRUE(near(box.max, float3(1, 2, 3), 0));

    box.extend(float3(-1, 5, 3));
    EXPECT_TRUE(near(box.min, float3(-1, 2, 3), 0));
    EXPECT_TRUE(near(box.max, float3(1, 5, 3), 0));
    EXPECT_TRUE(near(box.get_center(), float3(0, 3.5f, 3), 0));
    // The extent is half the size: in y it is (5 - 2) / 2 = 1.5.
    EXPECT_TRUE(near(box.get_extent(), float3(1, 1.5f, 0), 0));

    const aabb_t before = box;
    // An invalid box adds nothing, because its min is never smaller and its max never larger than
    // a finite corner. Empty boxes can thus be merged without a check.
    box.extend(aabb_t::invalid_aabb);
    EXPECT_TRUE(near(box.min, before.min, 0));
    EXPECT_TRUE(near(box.max, before.max, 0));

    aabb_t other(float3(0, 0, -4), float3(2, 2, 2));
    box.extend(other);
    EXPECT_TRUE(near(box.min, float3(-1, 0, -4), 0));
    EXPECT_TRUE(near(box.max, float3(2, 5, 3), 0));

    box.invalidate();
    EXPECT_FALSE(box.is_valid());
    // A NaN corner must make the box invalid, so validity has to rest on min <= max holding; a
    // test for min > max would let NaN pass.
    EXPECT_FALSE(aabb_t(float3(0, nan_value, 0), float3(1, 1, 1)).is_valid());
}
