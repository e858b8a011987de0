/*
 * Pins the easing, vector, distance and volume helpers of the space battle to values worked out by
 * hand. The vector helpers write their result through a pointer, so the outputs start with a
 * distinctive fourth word that shows whether a call kept or replaced it.
 */
#include "sources_base/space_battle/spwrout.h"

#include <gtest/gtest.h>

namespace {

void expect_point(const PONTTYPE& p, float x, float y, float z, uint32_t w) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
    EXPECT_EQ(p.w, w);
}

// The gorbe values fit 2t² up to 0.5 and 1 - 2(1 - t)² up to 1; those of gorbe2 fit t² up to 1 and
// 2t - 1 beyond, so 3 gives 5.
TEST(SpaceBattleHelpers, EasingCurves) {
    struct Case {
        float t, gorbe;
    } cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}, {2.0f, 1.0f},
        {-1.0f, 2.0f}, // not clamped from below
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(gorbe(c.t), c.gorbe) << c.t;

    struct Case2 {
        float t, gorbe2;
    } cases2[] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}, {3.0f, 5.0f}};
    for (const Case2& c : cases2) EXPECT_FLOAT_EQ(gorbe2(c.t), c.gorbe2) << c.t;

    // Continuous where the pieces meet.
    EXPECT_NEAR(gorbe(0.5f - 1e-4f), gorbe(0.5f), 1e-3f);
    EXPECT_NEAR(gorbe2(1.0f - 1e-4f), gorbe2(1.0f), 1e-3f);
}

TEST(SpaceBattleHelpers, NormalisingScalesOrCopiesShortVectors) {
    const PONTTYPE a = {3, 0, 4, 7};
    PONTTYPE out = {9, 9, 9, 42};
    // The length of (3, 0, 4) is 5, hence 0.6 and 0.8.
    spwnormalizevektor(&a, &out);
    expect_point(out, 0.6f, 0.0f, 0.8f, 42); // the fourth word of out is kept

    // Squared length 0.000003 is under the threshold: all four words copied, nothing scaled.
    const PONTTYPE tiny = {0.001f, 0.001f, 0.001f, 5};
    spwnormalizevektor(&tiny, &out);
    expect_point(out, 0.001f, 0.001f, 0.001f, 5);

    // A zero vector takes the copying path too, so nothing is divided by its length.
    const PONTTYPE zero = {0, 0, 0, 0};
    spwnormalizevektor(&zero, &out);
    expect_point(out, 0, 0, 0, 0);
}

TEST(SpaceBattleHelpers, ArithmeticKeepsTheFourthWord) {
    const PONTTYPE a = {1, 2, 3, 11};
    PONTTYPE b = {10, 20, 30, 22};
    addvektor(&a, &b);
    expect_point(b, 11, 22, 33, 22);
    // Undoes the addition in place; the calls below rely on b being (10, 20, 30) again.
    subvektor(&a, &b);
    expect_point(b, 10, 20, 30, 22);
    PONTTYPE out = {0, 0, 0, 33};
    subvektor2(&a, &b, &out); // a - b
    expect_point(out, -9, -18, -27, 33);
    iranyvektor2(&a, &b, &out); // from a to b
    expect_point(out, 9, 18, 27, 33);
    mulvektor(&out, 2.0f);
    expect_point(out, 18, 36, 54, 33);
}

TEST(SpaceBattleHelpers, Distances) {
    const PONTTYPE a = {1, 1, 1, 0};
    const PONTTYPE b = {4, 5, 13, 0};
    // The offsets are 3, 4 and 12: 9 + 16 + 144 = 169, whose root is 13; without z, 25 gives 5.
    EXPECT_FLOAT_EQ(tav(&a, &b), 13.0f);
    EXPECT_FLOAT_EQ(tavnegyzet(&a, &b), 169.0f);
    EXPECT_FLOAT_EQ(tav2(&a, &b), 5.0f); // z ignored
}

TEST(SpaceBattleHelpers, VolumeOfAPercentage) {
    EXPECT_EQ(hangero(100), 128);
    EXPECT_EQ(hangero(50), 64);
    EXPECT_EQ(hangero(33), 42); // 42.24 truncated
    EXPECT_EQ(hangero(0), 0);
}

} // namespace
