/*
 * Pins down the conventions of the 2D vector: when a vector counts as null, the sign and range of
 * angles, and what each operator computes.
 */
#include "sources_base/world/vec2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

TEST(Vec2, NormalizeLeavesNearNullVectorsAlone) {
    vec2 tiny(0.0005f, 0.0f); // squared length 2.5e-7
    EXPECT_TRUE(tiny.IsNull());
    tiny.Normalize();
    EXPECT_FLOAT_EQ(tiny.x, 0.0005f);
    EXPECT_FLOAT_EQ(tiny.y, 0.0f);

    vec2 v(3.0f, 4.0f);
    EXPECT_FALSE(v.IsNull());
    EXPECT_FLOAT_EQ(v.GetLength(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(Vec2, Angles) {
    // Angles are signed: (-1, -1) gives -3 pi / 4, not 5 pi / 4.
    struct Case {
        vec2 from, to;
        float angle;
    } cases[] = {
        {{0, 0}, {0, 0}, 0.0f},            // null: 0
        {{0, 0}, {0, 2}, pi / 2},          // straight down the y axis
        {{1, 1}, {0, 1}, pi},              // from (1, 1) to (0, 1)
        {{0, 0}, {-1, -1}, -3 * pi / 4},
        {{0, 0}, {0.0005f, 0.0f}, 0.0f},   // too short to have a direction
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.from.GetAngle(c.to), c.angle, 1e-6f);
        // The angle from one point to another must equal that of their difference: (0, 1) - (1, 1)
        // = (-1, 0), which gives pi.
        EXPECT_NEAR((c.to - c.from).GetAngle(), c.angle, 1e-6f);
    }
}

TEST(Vec2, ProductsAndArithmetic) {
    const vec2 ex(1, 0), ey(0, 1);
    // The operator ^ is the signed cross product, so swapping the operands flips the sign.
    EXPECT_FLOAT_EQ(ex ^ ey, 1.0f);
    EXPECT_FLOAT_EQ(ey ^ ex, -1.0f);
    // The dot product: 2 * 4 + 3 * (-5) = -7.
    EXPECT_FLOAT_EQ(vec2(2, 3) * vec2(4, -5), -7.0f);

    vec2 v = vec2(1, 2) + vec2(3, 4) * 2.0f;
    EXPECT_FLOAT_EQ(v.x, 7.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f);
    // Leaves (6, 8). The chained divisions must both act on v itself, giving (1, 8/6).
    v -= vec2(1, 2);
    (v /= 2.0f) /= 3.0f;
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f / 6.0f);
    EXPECT_FLOAT_EQ(vec2(1, 1).GetDist2(vec2(4, 5)), 25.0f);
    EXPECT_FLOAT_EQ(vec2(1, 1).GetDist(vec2(4, 5)), 5.0f);

    v.Null();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(sqr(1.5f), 2.25f);
}

} // namespace
