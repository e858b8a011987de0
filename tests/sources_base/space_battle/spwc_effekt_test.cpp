/*
 * Checks how a battle slot's emitters fill the scene's particle sets and debris records, and how
 * the tick step then ages the particles. An emitter writes from the index in effectNext onwards
 * and moves that index on, so the tests read both the records and the index. Where it matters
 * which records were touched, the set is first stamped with a marker colour and then searched for
 * records that lost it.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class BattleEffects : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // A fixed seed makes the random spread of the bursts repeat from run to run.
        presentation_random_seed(7);
        combat_slot();
        // Particles are stored in scene units: with this scale the point's x of 10 becomes 0.004.
        s.sceneScale = 0.0004f;
    }
    void TearDown() override { Legacy_ResetAll(); }
    // Marks every record of a set so that a write shows.
    void mark(int set) {
        PARTICLESTYPE& e = s.scene->effectSets[set];
        for (int i = 0; i < e.count; ++i) e.particles[i].savedcolor = 0x123456;
    }
    // Means something only after mark() on the same set, since it just tests whether the marker is
    // gone.
    bool written(int set, int i) const { return s.scene->effectSets[set].particles[i].savedcolor != 0x123456; }
    // The slot is a global that outlives the fixture, hence the reset both before and after a
    // test.
    SpwC& s = spw[0];
    PONTTYPE p = {10, 20, 30, 0};
};

TEST_F(BattleEffects, TheBattleResetGivesEachSetItsCapacityAndTheFreeingTakesThem) {
    const int want[5] = {100, 100, 100, 1000, 300};
    for (int k = 0; k < 5; ++k) {
        ASSERT_NE(s.scene->effectSets[k].particles, nullptr);
        EXPECT_EQ(s.scene->effectSets[k].count, want[k]);
        // Reading the last record shows that the initialisation reached the full capacity.
        EXPECT_EQ(s.scene->effectSets[k].particles[want[k] - 1].intensity, 1.0f);
        EXPECT_EQ(s.effectNext[k], 0);
    }
    s.EndSpaceWar();
    for (const PARTICLESTYPE& set : s.scene->effectSets) EXPECT_EQ(set.particles, nullptr);
}

// A set is a ring: a burst after 250 particles in a set of 300 reuses record 0 with its 51st particle.
TEST_F(BattleEffects, ABurstWrapsRoundTheSetsRing) {
    s.particlerobbanas2(250, 1.0f, &p);
    EXPECT_EQ(s.effectNext[4], 250);
    mark(4);
    s.particlerobbanas2(101, 1.0f, &p);
    // Of the 101 particles 50 fill records 250 to 299 and 51 go on into 0 to 50, so record 51 is
    // the next one and still marked.
    for (int i = 250; i < 300; ++i) EXPECT_TRUE(written(4, i)) << i;
    EXPECT_TRUE(written(4, 0)) << "the 51st particle";
    EXPECT_FALSE(written(4, 51));
    EXPECT_EQ(s.effectNext[4], 51);
    // Every particle starts at the point in scene units, alive and at frame 0.
    const PARTICLETYPE& q = s.scene->effectSets[4].particles[0];
    EXPECT_FLOAT_EQ(q.pos[0], 10 * 0.0004f);
    EXPECT_EQ(q.intensity, 1.0f);
    EXPECT_EQ(q.age, 0.0f);
    EXPECT_EQ(q.color, 0xffffffu);
}

TEST_F(BattleEffects, TheTrailBurstIsOneFlameAndFourSmokePuffs) {
    mark(3);
    s.particlerobbanas(5, 0.04f, 0.3f, 1.0f, &p);
    EXPECT_EQ(s.effectNext[3], 5);
    EXPECT_FALSE(written(3, 5));
    const PARTICLETYPE* q = s.scene->effectSets[3].particles;
    // Red is the lowest byte; the mask leaves the two upper bytes unchecked.
    EXPECT_EQ(q[0].color & 0xffff, 0x50c0u) << "a flame: red c0, green 50";
    EXPECT_FLOAT_EQ(q[0].damping, 0.88f);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(q[i].color, 0x344040u) << i;
        EXPECT_FLOAT_EQ(q[i].damping, 0.94f);
        EXPECT_FLOAT_EQ(q[i].flickeramount, 0.2f);
    }
}

TEST_F(BattleEffects, FlashesAndDebrisNeedTheShownBattleTheOtherEmittersDoNot) {
    ASSERT_FALSE(s.latszik);
    mark(0);
    s.ujparticlerobbanas(0, 1.0f, &p);
    EXPECT_FALSE(written(0, 0));
    s.robbanasdarabok(&p, 0.001f, 1.0f);
    for (const darabtipus& d : s.darabok) EXPECT_EQ(d.ido, 0);
    s.particlerobbanas5(1, 1.0f, &p);
    s.particlerobbanas6(1, 1.0f, &p, 255);
    // With c = 255 red is 8160 / 256 = 31 (1f) and the others 4080 / 256 = 15 (0f).
    EXPECT_EQ(s.effectNext[3], 2);
    // The glow: red 32 c / 256, green and blue 16 c / 256, transparent until the first step.
    EXPECT_EQ(s.scene->effectSets[3].particles[1].color, 0xff0f0f1fu);

    s.latszik = true;
    s.ujparticlerobbanas(0, 1.0f, &p);
    EXPECT_TRUE(written(0, 0));
    EXPECT_FLOAT_EQ(s.scene->effectSets[0].particles[0].size, 44 * 1.3f * 0.0004f);
}

TEST_F(BattleEffects, ADebrisRequestWhileAllFortyFlyIsDropped) {
    s.latszik = true;
    for (int i = 0; i < 40; ++i) s.robbanasdarabok(&p, 0.01f, 2.0f);
    for (const darabtipus& d : s.darabok) {
        EXPECT_EQ(d.ido, 1);
        for (float v : d.sebesseg) {
            // The last argument, 2, scales the speed, so each component's size lies from 0.25 to
            // below 1.25, with either sign.
            EXPECT_GE(std::abs(v), 50 / 400.0f * 2);
            EXPECT_LT(std::abs(v), 250 / 400.0f * 2);
        }
    }
    // 123 is far outside that range, so a reused record would show.
    s.darabok[39].sebesseg[0] = 123;
    s.robbanasdarabok(&p, 0.01f, 2.0f);
    EXPECT_EQ(s.darabok[39].sebesseg[0], 123);
}

TEST_F(BattleEffects, TheTickStepMovesAndFadesEveryEffectParticleTillItDies) {
    s.particlerobbanas2(1, 1.0f, &p);
    const PARTICLETYPE& q = s.scene->effectSets[4].particles[0];
    // q refers to the live record, so the starting values are copied before the step changes them.
    const float x = q.pos[0], v = q.vel[0];
    s.Particlefrissites();
    EXPECT_FLOAT_EQ(q.pos[0], x + v);
    EXPECT_LT(q.intensity, 1.0f);
    // Colour 0 marks a dead particle; the limit of 500 makes one that never dies fail the test
    // instead of hanging it.
    for (int i = 0; i < 500 && q.color; ++i) s.Particlefrissites();
    EXPECT_EQ(q.color, 0u);
}

} // namespace
