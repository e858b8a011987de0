#include "sources_base/space_battle/spwc.h"

#include "sources_base/world/legacy_reset.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace testsupport;

float angle(const float* a, const PONTTYPE& b) {
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    return std::acos(std::fmin(1.0f, (a[0] * b.x + a[1] * b.y + a[2] * b.z) / (la * lb)));
}

// A reset slot with a standing ship of empire 1 at the origin heading along +z, and a target ship of empire 2.
class ShipPose : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        ASSERT_TRUE(s.InitSpaceWar());
        s.aktiv = true;
        for (int i = 0; i < 2; ++i) {
            const int k = s.AddUjUrhajo(1, 0x8000, 0, 0, 0, -1, -1);
            s.urhajok[k].tulaj = i + 1;
        }
        h().pos = h().celVeg = {0, 0, 0, 0};
        h().iranyVektor[0] = h().iranyVektor[1] = 0;
        h().iranyVektor[2] = 1;
        target().pos = {0, 30, 0, 0};
        h().parancs = 3;
        h().celpontTipus = 1;
        h().celpont = &target();
    }
    void TearDown() override { Legacy_ResetAll(); }
    urhajotipus& h() { return s.urhajok[0]; }
    urhajotipus& target() { return s.urhajok[1]; }
    SpwC& s = spw[0];
};

TEST_F(ShipPose, AStandingShipTurnsToItsTargetInBoundedStepsWithoutOvershoot) {
    float before = angle(h().iranyVektor, target().pos);
    ASSERT_NEAR(before, 3.14159265f / 2, 1e-5f);
    for (int call = 0; call < 200; ++call) {
        s.seturhajopos(0);
        const float after = angle(h().iranyVektor, target().pos);
        EXPECT_LE(before - after, 0.1f + 1e-4f) << call;
        EXPECT_LE(after, before + 1e-5f) << call; // never turns past the target
        if (before > 0.011f) {
            EXPECT_NEAR(before - after, std::fmin(0.1f, before / 4), 1e-3f) << call;
        }
        before = after;
    }
    EXPECT_LT(before, 0.02f);
    const float l = std::sqrt(h().iranyVektor[0] * h().iranyVektor[0] + h().iranyVektor[1] * h().iranyVektor[1] +
                              h().iranyVektor[2] * h().iranyVektor[2]);
    EXPECT_NEAR(l, 1.0f, 1e-5f);
}

TEST_F(ShipPose, AMovingOrUnturnableShipKeepsItsHeading) {
    h().sebessegNagysag = 0.2f;
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    h().sebessegNagysag = 0;
    h().celVeg = {5, 0, 0, 0}; // not on its step point
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    h().celVeg = h().pos;
    tipusnevtipus fix = *h().tipusnev;
    fix.fordulas = 0;
    h().tipusnev = &fix;
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    h().tipusnev = &tipusnevek[1][0];
}

TEST_F(ShipPose, WithoutATargetTheHeadingSettlesIntoTheGridPlane) {
    h().parancs = 0;
    h().celpont = nullptr;
    h().mitamadja = -1;
    // In the plane already: no turn.
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    EXPECT_FLOAT_EQ(h().iranyVektor[0], 0.0f);
    // Tilted out of it: turns towards its projection on the plane.
    h().iranyVektor[0] = 0.6f;
    h().iranyVektor[2] = 0.8f;
    for (int i = 0; i < 100; ++i) s.seturhajopos(0);
    EXPECT_NEAR(h().iranyVektor[0], 0.0f, 0.02f);
    EXPECT_NEAR(h().iranyVektor[2], 1.0f, 0.01f);
}

TEST_F(ShipPose, CloakedOrDeadTargetsAreNotFollowed) {
    target().cloaked = true;
    h().mitamadja = 1; // the ship it fires at is the cloaked one too
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    // The nearest attacker is looked at instead when it can be seen.
    target().cloaked = false;
    target().hasznalt = false;
    h().lookAt = &target();
    s.seturhajopos(0);
    EXPECT_FLOAT_EQ(h().iranyVektor[2], 1.0f);
    target().hasznalt = true;
    h().parancs = 0;
    s.seturhajopos(0);
    EXPECT_LT(h().iranyVektor[2], 1.0f);
    EXPECT_GT(h().iranyVektor[1], 0.0f);
}

TEST_F(ShipPose, OrientationFollowsTheHeadingAndStaysARotation) {
    for (int i = 0; i < 50; ++i) s.seturhajopos(0);
    // Rows of a rotation stay unit length and at right angles.
    const float* m = h().matrix;
    for (int r = 0; r < 3; ++r) {
        const float l = m[3 * r] * m[3 * r] + m[3 * r + 1] * m[3 * r + 1] + m[3 * r + 2] * m[3 * r + 2];
        EXPECT_NEAR(l, 1.0f, 1e-3f) << r;
    }
    EXPECT_NEAR(m[0] * m[3] + m[1] * m[4] + m[2] * m[5], 0.0f, 1e-3f);
    // An asteroid (owner 0) keeps its matrix.
    target().tulaj = 0;
    float kept[9];
    std::copy(target().matrix, target().matrix + 9, kept);
    s.seturhajopos(1);
    for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(target().matrix[k], kept[k]);
}

} // namespace
