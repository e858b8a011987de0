/*
 * Checks what a battle prepares for display by reading the resulting data, with no rendering. Hit
 * rings and ship lines live in the battle slot, while the star field is held in global particle
 * data that outlasts a call. A ring is stamped with the slot's step counter when created and aged
 * against the tick passed to the update. The star field has to be built before its pulse can
 * recolour it.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testsupport;

// The slot is a reference into the global array, so the reset on both sides of a test keeps rings,
// ships and wars from reaching the next one.
class BattleDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        combat_slot();
        // The ship line test repeats this factor in its expected end points, so the two must
        // change together.
        s.sceneScale = 0.0004f;
        s.bolygoTulaj = 3; // a planet takes part: the rings exist
    }
    void TearDown() override { Legacy_ResetAll(); }
    SpwC& s = spw[0];
};

TEST_F(BattleDrawing, ARingShowsThirtyTicksAndIsFreedOnTheThirtyFirst) {
    s.lepesSzamlalo = 100;
    const PONTTYPE hit = {1, 2, 3, 0}, centre = {0, 0, 0, 0};
    s.karikakirak(&hit, &centre);
    EXPECT_EQ(s.karikak[0].startTick, 100);
    // Tick 130 is age 30 and still keeps the ring; tick 131 is age 31 and returns startTick to 0,
    // which marks a free ring.
    for (int age = 0; age <= 30; ++age) {
        s.karikafrissit(100 + age);
        ASSERT_EQ(s.karikak[0].startTick, 100) << age;
    }
    s.karikafrissit(131);
    EXPECT_EQ(s.karikak[0].startTick, 0);
}

TEST_F(BattleDrawing, WithEveryRingInUseAPlanetHitShowsNone) {
    const PONTTYPE hit = {1, 2, 3, 0}, centre = {0, 0, 0, 0};
    s.lepesSzamlalo = 5;
    for (int i = 0; i < 20; ++i) s.karikakirak(&hit, &centre);
    for (const karikatipus& k : s.karikak) EXPECT_EQ(k.startTick, 5);
    // Moving the tick from 5 to 6 makes an overwritten ring visible: it would read 6.
    s.lepesSzamlalo = 6;
    s.karikakirak(&hit, &centre);
    for (const karikatipus& k : s.karikak) EXPECT_EQ(k.startTick, 5);
}

// Built twice, with draws on both generators between: the same field, and neither generator moved.
TEST_F(BattleDrawing, TheStarFieldIsTheSameInEveryBattleAndDrawsOnNoGameGenerator) {
    c_srand(5);
    presentation_random_seed(9);
    spwcsillagmezo();
    const PARTICLETYPE first = particlep[17];
    // These are the first draws after seeds 5 and 9 only if the build took none, which the third
    // build below confirms.
    const int c = c_rand(), p = presentation_random(1000);
    c_srand(5);
    presentation_random_seed(9);
    c_rand();
    presentation_random(1000);
    spwcsillagmezo();
    EXPECT_EQ(std::memcmp(&first, &particlep[17], sizeof first), 0);
    c_srand(5);
    presentation_random_seed(9);
    spwcsillagmezo();
    EXPECT_EQ(c_rand(), c);
    EXPECT_EQ(presentation_random(1000), p);
    EXPECT_EQ(particles.count, SPW_STARS);
    for (const PARTICLETYPE& q : particlep) {
        EXPECT_NEAR(std::sqrt(q.pos[0] * q.pos[0] + q.pos[1] * q.pos[1] + q.pos[2] * q.pos[2]), 700, 0.01);
        EXPECT_GE(q.basesize, 1.0f);
        EXPECT_LT(q.basesize, 6.0f);
        EXPECT_LE(q.color & 0xff, 127u);
    }
}

TEST_F(BattleDrawing, WithTheGalaxyMapFullyInViewEveryStarIsTransparent) {
    spwcsillagmezo();
    // The top byte of the colour runs opposite to usual alpha: 255 is fully transparent.
    starmaperosseg = 1;
    pulzaljspacewarcsillag();
    for (const PARTICLETYPE& q : particlep) ASSERT_EQ(q.color >> 24, 255u);
    starmaperosseg = 0;
    pulzaljspacewarcsillag();
    for (const PARTICLETYPE& q : particlep) {
        ASSERT_EQ(q.color & 0xffffff, 0x646464u);
        ASSERT_LT(q.color >> 24, 255u);
        ASSERT_EQ(q.savedcolor, q.color);
    }
}

// The lines tie each ship to the side of the grid in the colour of its relation to the player; a cloaked enemy
// has none, nor an asteroid.
TEST_F(BattleDrawing, ShipLinesTakeTheRelationsColourAndLeaveCloakedEnemiesOut) {
    s.jatekos = 1;
    s.haboru[1][3] = s.haboru[3][1] = 2;
    const int own = combat_ship(s, 1, {60, 60, 5, 0});
    combat_ship(s, 2, {70, 60, 5, 0});
    combat_ship(s, 3, {80, 60, 5, 0});
    const int cloaked = combat_ship(s, 2, {90, 60, 5, 0});
    s.urhajok[cloaked].cloaked = true;
    const int rock = combat_ship(s, 0, {90, 70, 5, 0});
    (void)rock;
    s.urhajok[own].visszavonul = true;
    s.urhajok[own].sebessegNagysag = 1.0f;
    s.SpaceWarhajovonalkirajzol();
    // Five ships less the cloaked one and the asteroid leave three lines, appended after the
    // grid's own in the order the ships were added.
    ASSERT_EQ(s.hajoVonalDarab, s.gridLineCount + 3);
    const spwvonal* v = s.gridLines + s.gridLineCount;
    EXPECT_EQ(v[0].c1, 255u << 24 | 0x00c000u) << "own, retreating: 200 + 57, at most 255";
    EXPECT_EQ(v[1].c1, 200u << 24 | 0x0000e0u);
    EXPECT_EQ(v[2].c1, 200u << 24 | 0x00c0e0u);
    EXPECT_FLOAT_EQ(v[0].x1, s.gridPlane * 0.0004f + s.kozeppont.x);
    EXPECT_FLOAT_EQ(v[0].x2, s.urhajok[own].pos.x * 0.0004f + s.kozeppont.x);
    EXPECT_FLOAT_EQ(v[0].y1, v[0].y2);
}

} // namespace
