// Ground combat: firing, projectiles and air strikes, projectile flight and hits, the damage rules.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate_bounds.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_world.h"
#include "tests/support/ground_battle.h"
#include "tests/support/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using testsupport::peek_draws;
using testsupport::ground::KEREKES;
using testsupport::ground::LANCTALP;

// Fixture for the field of planet 1, which is Warfare[0]. Each test starts from a reset world at
// battle speed 1, so figures per step are unscaled, and the helpers below work on that one field
// alone.
class GroundCombat : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the world is built, because it would wipe whatever had been
        // set up earlier.
        Legacy_ResetAll();
        testsupport::build_ground_world();
        InitColonySpeech(); // shown battles speak
        IdoSpeedSzorzoBattle = 1;
        IdoPause = false;
        field().planet = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // A unit of one tank of the side on the cell, with the hit points.
    static int unit(int side, int x, int y, int hp = 10000, int design = KEREKES) {
        // The false argument gives every call a slot of its own. Tests that want several tanks in
        // one group call AddTank with true instead, and the new tank then joins the group on that
        // cell.
        return field().AddTank(design, hp, side, -1, false, x, y);
    }
    // Draws of stream 2 since the state (up to 1000).
    static int draws_since(uint32_t from) {
        // Counts by replay: the seed is rewound to the earlier state and stepped with single draws
        // until it equals the present one. A result of 1001 means that state was not met within
        // 1000 draws, so a wrong starting state cannot hang the test.
        const uint32_t now = RandSeed[2];
        RandSeed[2] = from;
        int n = 0;
        while (RandSeed[2] != now && n <= 1000) {
            rndold(2, 0, 1);
            ++n;
        }
        // The present state goes back in, so measuring does not shift the draws that the rest of
        // the test makes.
        RandSeed[2] = now;
        return n;
    }
    static int live(const std::vector<WF_Laser*>& t) {
        // A null entry is a free place, so the table's size can be larger than the number of shots
        // in flight.
        return int(std::count_if(t.begin(), t.end(), [](const WF_Laser* l) { return l; }));
    }
    static int live(const std::vector<WF_Rocket*>& t) {
        return int(std::count_if(t.begin(), t.end(), [](const WF_Rocket* r) { return r; }));
    }
    // Turns the unit so that a shot from the shooter hits its front (side scaling 1).
    static void face(int target, int shooter) {
        // The heading becomes the bearing from shooter to target, which is also the direction of
        // the shot. The angle between the two is then 0, so tests can expect exact hit points
        // without a side multiplier.
        at(target).heading = std::atan2(at(target).worldy - at(shooter).worldy, at(target).worldx - at(shooter).worldx);
    }
    static void show() {
        // The code under test treats the field as watched only with both values set. The scorch
        // decal, the shrapnel and the meeting of a shot with a model depend on it.
        AktKep = SCREEN_COLONY;
        AktPlanet = 1;
    }
};

// --- Firing --------------------------------------------------------------------------------------------------------

TEST_F(GroundCombat, TheWeaponTablesHoldTheBalanceFigures) {
    // Minimum and maximum damage, reload and range of kinds 0 to 13: mobile units, turrets, unseen resolution.
    const int32_t expected[3][14][4] = {
        {{1400, 1600, 60, 12}, {2800, 3200, 60, 14}, {600, 600, 30, 2}, {2400, 2400, 80, 10}, {400, 600, 30, 5},
         {1000, 1000, 40, 8}, {4800, 5200, 100, 12}, {2400, 2600, 30, 14}, {900, 1300, 30, 10}, {1000, 1000, 80, 10},
         {4000, 4000, -1, -1}, {6000, 6000, -1, -1}, {3000, 3000, 30, -1}, {500, 700, 30, -1}},
        {{1400, 1600, 60, 14}, {2800, 3200, 60, 1}, {500, 500, 30, 1}, {1000, 1000, 60, 1}, {400, 600, 30, 18},
         {1000, 1000, 40, 1}, {4800, 5200, 100, 23}, {2400, 2600, 30, 1}, {900, 1300, 30, 20}, {1000, 1000, 30, 1},
         {2500, 3000, -1, -1}, {3000, 3500, -1, -1}, {3000, 3500, 30, -1}, {500, 750, 30, -1}},
        {{500, 750, 1, 15}, {750, 1250, 1, 15}, {500, 500, 1, 2}, {1000, 1000, 1, 10}, {350, 600, 1, 10},
         {600, 600, 1, 10}, {1500, 1500, 1, 10}, {2250, 2250, 1, 10}, {750, 1250, 1, 10}, {1000, 1000, 1, 10},
         {2500, 3000, -1, -1}, {3000, 3500, -1, -1}, {3000, 3500, 1, -1}, {500, 750, 1, -1}}};
    // The order must match the first index of the expected figures: mobile units, then turrets,
    // then unseen resolution.
    const WF_WeaponRow* tables[3] = {WF_NonSimulateWeapons, WF_FortressWeapons, WF_Weapons};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 14; ++k) {
            const WF_WeaponRow& r = tables[t][k];
            // Whole rows are compared as vectors, so a failure prints all four figures of the kind
            // together.
            EXPECT_EQ((std::vector<int32_t>{r.mindamage, r.maxdamage, r.reload, r.range}),
                      (std::vector<int32_t>(expected[t][k], expected[t][k] + 4)))
                << "table " << t << " kind " << k;
        }
}

TEST_F(GroundCombat, AMachineGunBurstGrowsWithTheSquareOfTheLiveTanks) {
    int s = 0;
    // With true, the three tanks end up in one group, and the slot returned last is the slot of
    // that group.
    for (int i = 0; i < 3; ++i) s = field().AddTank(LANCTALP, 10000, 1, -1, true, 50, 50);
    ASSERT_EQ(at(s).mennyi, 3);
    const int e = unit(2, 53, 50, 100000);
    face(e, s);
    // Reads ahead the value that the burst is going to draw, so it has to stand directly before
    // the shot. The bounds 400 and 600 are the damage limits of kind 4 for mobile units.
    const int d = peek_draws(2, 1, 400, 600)[0];
    at(s).ShotWithSpecificWeapon(e, &field(), 4);
    // Three live tanks multiply the drawn damage by 3 x 3. With a draw of 500 the target would
    // lose 4500.
    EXPECT_EQ(at(e).hp[0], 100000 - d * 9);
    EXPECT_EQ(Vonalak.Count(), 18);
    // A holo unit goes through the motions without damage and without a damage draw.
    const int holo = field().AddTank(LANCTALP, 0x8000, 1, -1, false, 50, 52);
    const uint32_t before = RandSeed[2];
    at(holo).ShotWithSpecificWeapon(e, &field(), 4);
    EXPECT_EQ(at(e).hp[0], 100000 - d * 9);
    EXPECT_EQ(draws_since(before), 1); // only the damage rule's own draw
}

TEST_F(GroundCombat, ReachDependsOnTheKindAndTheRangeExtension) {
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension);
        // Clearing the field empties the rocket table too, so the second pass counts only its own
        // rockets.
        field().Free();
        const int s = unit(1, 50, 50);
        const int e = unit(2, 63, 50); // 13 cells: kind 0 reaches 12, kind 1 14
        at(s).weaponkinds = WF_WeaponBit[0] | WF_WeaponBit[1];
        if (extension) at(s).tankflags |= TF_POD152;
        for (int k : {0, 1}) at(s).ShotWithSpecificWeapon(e, &field(), k);
        // At 13 cells only kind 1 with its range of 14 fires normally. With the extension kind 0
        // gets past its 12 as well, which makes two rockets.
        ASSERT_EQ(live(field().rockets), extension ? 2 : 1);
        if (!extension) {
            // The damage tells the kinds apart: kind 0 deals at most 1600, kind 1 at least 2800.
            EXPECT_GE(field().rockets[0]->damage, 2800); // the kind-1 rocket
        }
    }
}

TEST_F(GroundCombat, ATurretReachesItsOwnRangeOnlyWhileItsBuildingWorks) {
    const int b = EpuletNew(1, 33, true, 50, 50, 0);
    ASSERT_GT(b, 0);
    Epuletek[1][b].buildingState |= eAktiv;
    float x, y;
    // Half a cell is added to aim at the middle of cell 50, so rounding cannot put the turret into
    // a neighbouring cell.
    Grid2Real(50.5f, 50.5f, &x, &y);
    const int turret = field().AddTurret(166, 10000, 1, b, x, y, 0); // the machine-gun turret
    ASSERT_EQ(at(turret).gridx, 50);
    const struct {
        int cells;
        uint8_t state;
        bool hits;
    } cases[] = {{18, eAktiv, true}, {19, eAktiv, false}, {10, 0, false}, {10, eAktiv | eKikapcsolva, false}};
    // Kind 4 has a range of 18 in the turret table, so 18 cells is the last distance that hits and
    // 19 the first that misses. The two cases at 10 cells are well in range and fail on the
    // building's state alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        // The assignment replaces the whole state, so no bit from an earlier case or from the
        // construction remains.
        Epuletek[1][b].buildingState = c.state;
        const int e = unit(2, 50, 50 + c.cells, 100000);
        at(turret).ShotWithSpecificWeapon(e, &field(), 4);
        EXPECT_EQ(at(e).hp[0] < 100000, c.hits);
        // The enemy is taken away after its hit points have been read, so each case has a single
        // target at its own distance.
        field().RemoveTankGroup(e);
    }
}

TEST_F(GroundCombat, TheTurretTurnsTheShortWayRoundAndFiresOnlyWhenAligned) {
    const int s = unit(1, 50, 50), e = unit(2, 60, 50);
    WF_Tank& t = at(s);
    // With the shooter at the origin and the target 100 units away at an angle of 0.1, the
    // expected bearing is known exactly.
    t.worldx = 0;
    t.worldy = 0;
    at(e).worldx = 100 * std::cos(0.1f);
    at(e).worldy = 100 * std::sin(0.1f);
    // A step turns the turret by a fifth of this speed, here 0.13.
    t.turnspeed = t.turretturnspeed = 0.65f;
    t.turretangle = 6.2f;
    // The weapon is already reloaded, so only the turret's alignment decides whether the rocket
    // goes.
    t.reload[0] = t.reloadtime[0];
    // From 6.2 the short way leads through the full circle: 6.2 is the same as -0.083, which
    // leaves 0.183 to the bearing of 0.1. That is too much to fire, so this call only turns the
    // turret, to about 0.047.
    t.ShotOne(e, &field());
    EXPECT_NEAR(t.aimangle, 0.1f, 1e-5);
    EXPECT_NEAR(t.turretangle, 6.2f - 2 * float(M_PI) + 0.65f / 5, 1e-5);
    EXPECT_TRUE(t.tankflags & TF_TURRETTURNING);
    EXPECT_EQ(live(field().rockets), 0);
    // Now 0.053 is left, which is inside the tolerance.
    t.ShotOne(e, &field()); // within 0.1 of the bearing: the due rocket goes, the turret stays
    EXPECT_EQ(live(field().rockets), 1);
    EXPECT_NEAR(t.turretangle, 6.2f - 2 * float(M_PI) + 0.65f / 5, 1e-5);
    // Slower than the remaining angle, the turret snaps onto the bearing.
    t.turretangle = 0.3f;
    // The step would be 1.5 / 5 = 0.3 while only 0.2 is left from 0.3 to 0.1. The turret has to
    // stop on the bearing instead of swinging past it.
    t.turretturnspeed = 1.5f;
    t.ShotOne(e, &field());
    EXPECT_FLOAT_EQ(t.turretangle, t.aimangle);
    EXPECT_FALSE(t.tankflags & TF_TURRETTURNING);
    // A target on the unit's own point keeps the last bearing.
    at(e).worldx = t.worldx;
    at(e).worldy = t.worldy;
    t.aimangle = 0.5f;
    t.ShotOne(e, &field());
    EXPECT_EQ(t.aimangle, 0.5f);
}

TEST_F(GroundCombat, AGunShotBetweenIdenticalPointsStandsStill) {
    const int s = unit(1, 50, 50), e = unit(2, 50, 50);
    // Points are built with the height first, then worldx and worldy. The velocity and position
    // arrays of the projectiles use the same order.
    const PONTTYPE start{at(s).worldz, at(s).worldx, at(s).worldy, 0};
    field().AddSimpleGun(&start, 300, e, 1000, 4, s);
    ASSERT_EQ(field().lasernum, 1);
    // The direction has length zero and cannot be normalised. A division by that length would give
    // NaN, which compares unequal to 0 and would fail here.
    for (float v : field().lasers[0]->vel) EXPECT_EQ(v, 0.0f);
}

TEST_F(GroundCombat, ALaserStrikeMakesTwentyCapitalShipBeams) {
    const int carrier = unit(2, 30, 30);
    at(carrier).weaponkinds |= WF_WeaponBit[12];
    // This field holds the number of strikes the carrier can still call; each one takes one off.
    at(carrier).minelayers = 2;
    // The first index is the side less one, the second the kind of strike, so this fills the laser
    // strike of side 2.
    field().strikecharge[1][1] = 300;
    const uint32_t before = RandSeed[2];
    field().ShotSpecWeapon(100, 100, 1, 2);
    // That makes 102 draws. The exact number matters because one draw more or less would shift
    // every later result taken from this stream.
    EXPECT_EQ(draws_since(before), 2 + 20 * 5); // scatter, then per beam 4 places and a speed
    EXPECT_EQ(field().strikecharge[1][1], 0);
    EXPECT_EQ(at(carrier).minelayers, 1);
    ASSERT_EQ(live(field().lasers), 20);
    for (const WF_Laser* l : field().lasers) {
        EXPECT_EQ(l->kind, 1);
        EXPECT_EQ(l->damage, 10);
        // The beams come from the strike and not from a unit, so no shooter is entered for them.
        EXPECT_EQ(l->shooter, WF_NONE);
    }
}

TEST_F(GroundCombat, ASecondFighterStrikeSpendsItsChargeButLaunchesNothing) {
    const int carrier = unit(2, 30, 30);
    at(carrier).weaponkinds |= WF_WeaponBit[13];
    at(carrier).minelayers = 2;
    EXPECT_TRUE(field().CheckFighterAttack(2));
    field().ShotSpecWeapon(100, 100, 0, 2);
    ASSERT_EQ(field().fightersout, 1);
    WF_Fighter flying[5];
    // A copy of the fighters already in the air, to show later that the second call leaves them
    // untouched.
    std::memcpy(flying, field().fighters, sizeof flying);
    // The charge is filled again so that the second strike is not refused for lack of it. What is
    // tested is a call made while fighters are still out.
    field().strikecharge[1][0] = 200;
    field().ShotSpecWeapon(20, 20, 0, 2);
    EXPECT_EQ(field().strikecharge[1][0], 0);
    // Both strikes are gone, the second one too, although it launched nothing.
    EXPECT_EQ(at(carrier).minelayers, 0);
    EXPECT_EQ(std::memcmp(flying, field().fighters, sizeof flying), 0);
    EXPECT_FALSE(field().CheckFighterAttack(2)); // no strikes left
    // The planet's owner never calls a strike on its own planet.
    const int own = unit(1, 40, 40);
    at(own).weaponkinds |= WF_WeaponBit[13];
    at(own).minelayers = 1;
    EXPECT_FALSE(field().CheckFighterAttack(1));
}

TEST_F(GroundCombat, TheInfoLineNamesTheSelectedSpecialWeaponsInTurn) {
    const int s = unit(1, 50, 50);
    at(s).weaponkinds = WF_WeaponBit[0] | WF_WeaponBit[8] | WF_WeaponBit[2];
    at(s).tankflags |= TF_SELECTED;
    int inv = -1;
    // Two of the three kinds have a name to show, and each stays for 120 counts. Counts 0 to 119
    // give the first, 120 gives the second, and at 240 the turn comes back to the first.
    const std::vector<std::pair<int64_t, int>> steps = {{0, 166}, {119, 166}, {120, 163}, {240, 166}};
    for (const auto& [counter, expected] : steps) {
        ColonyCounter = counter;
        field().GiveOneTankWeaponName(&inv);
        EXPECT_EQ(inv, expected) << counter;
    }
    at(s).weaponkinds = WF_WeaponBit[2];
    field().GiveOneTankWeaponName(&inv);
    // The variable still held 166 from the last step, so the 0 shows that the call also writes its
    // result when there is nothing to name.
    EXPECT_EQ(inv, 0);
}

// --- Flight --------------------------------------------------------------------------------------------------------

TEST_F(GroundCombat, ARocketStaysBelowTwentyAndHitsWithinSixty) {
    const int s = unit(1, 50, 50), e = unit(2, 58, 50, 100000);
    face(e, s);
    const PONTTYPE start{at(s).worldz, at(s).worldx, at(s).worldy, 0};
    field().AddRocket(&start, 80, e, 2.0f, 1000, s, false);
    // Height counts downwards, so a negative first component is upward motion.
    EXPECT_NEAR(field().rockets[0]->vel[0], -4.0f, 0.2f); // it climbs first
    int steps = 0;
    // The rocket's place becomes null when it hits. The limit of 80 steps ends the loop if it
    // never does, and the check after the loop then fails.
    while (field().rockets[0] && steps < 80) {
        field().RefreshRockets();
        ++steps;
        if (const WF_Rocket* r = field().rockets[0]) {
            const float speed = std::sqrt(r->vel[0] * r->vel[0] + r->vel[1] * r->vel[1] + r->vel[2] * r->vel[2]);
            // The small excess over 20 leaves room for float rounding when the speed is cut back.
            EXPECT_LE(speed, 20.0001f);
            const float dz = r->pos[0] - at(e).worldz, dx = r->pos[1] - at(e).worldx, dy = r->pos[2] - at(e).worldy;
            // A rocket still in the table after a step must be at least 60 away, otherwise it
            // should already have hit in that step.
            EXPECT_GE(std::sqrt(dz * dz + dx * dx + dy * dy), 60.0f);
        }
    }
    EXPECT_LT(steps, 80);
    // The full 1000 arrives because the target was turned to take the shot on its front; from
    // another side the damage would be scaled.
    EXPECT_EQ(at(e).hp[0], 100000 - 1000);
}

TEST_F(GroundCombat, ABeamHitsWithinFortyOfItsAim) {
    const int s = unit(1, 50, 50), e = unit(2, 58, 50, 100000);
    face(e, s);
    // The beam starts 15 above the shooter's point, since smaller values are higher.
    const PONTTYPE start{at(s).worldz - 15, at(s).worldx, at(s).worldy, 0};
    field().AddLaser(&start, 300, e, 1000, s);
    int steps = 0;
    while (field().lasers[0] && steps < 300) {
        field().RefreshLasers();
        ++steps;
        if (const WF_Laser* l = field().lasers[0]) {
            // The distance is taken to the aim stored in the beam and not to the unit, because
            // that is the point at which the beam goes off.
            const float d0 = l->targetpos[0] - l->pos[0], d1 = l->targetpos[1] - l->pos[1];
            const float d2 = l->targetpos[2] - l->pos[2];
            EXPECT_GE(std::sqrt(d0 * d0 + d1 * d1 + d2 * d2), 40.0f);
        }
    }
    EXPECT_LT(steps, 300);
    EXPECT_EQ(at(e).hp[0], 100000 - 1000);
}

TEST_F(GroundCombat, AStealthPodDrawsForEveryRocketButSwervesOnlyDeflectableOnes) {
    const int s = unit(1, 50, 50), e = unit(2, 55, 50, 100000);
    at(e).tankflags |= TF_POD150;
    float climb[2];
    for (const bool deflectable : {false, true}) {
        const PONTTYPE start{at(s).worldz, at(s).worldx, at(s).worldy, 0};
        field().AddRocket(&start, 80, e, 2.0f, 1000, s, deflectable);
        const uint32_t before = RandSeed[2];
        field().RefreshRockets();
        // The draw is made even where its value is not used, so the stream moves on equally for
        // both kinds of rocket.
        EXPECT_EQ(draws_since(before), 1) << deflectable;
        climb[deflectable] = field().rockets[0]->vel[0];
        delete field().rockets[0];
        // Freeing the place lets the next rocket take slot 0 again. If the first one stayed, the
        // next refresh would move both and make two draws.
        field().rockets[0] = nullptr;
    }
    // Upward is negative: the deflectable rocket climbs by up to 4.95 more.
    EXPECT_LT(climb[1], climb[0]);
    EXPECT_GE(climb[1], climb[0] - 4.95f);
}

TEST_F(GroundCombat, AManipulatorRayTakesOverOnlyWithAnOddPower) {
    for (const int power : {302, 305}) {
        SCOPED_TRACE(power);
        field().Free();
        const int s = unit(1, 50, 50), e = unit(3, 52, 50, 100000);
        const PONTTYPE start{at(s).worldz, at(s).worldx, at(s).worldy, 0};
        // The ray goes into the same table as the laser beams and is flown by RefreshLasers.
        field().AddManipulator(&start, 300, e, power, s);
        const uint32_t before = RandSeed[2];
        for (int i = 0; i < 300 && field().lasers[0]; ++i) field().RefreshLasers();
        // Makes sure that the ray has ended, and not merely the 300 steps, before its effect is
        // checked.
        ASSERT_EQ(field().lasers[0], nullptr);
        if (power % 2 == 0) {
            // An even power stops before the chance is rolled: no draw, no damage and no change of
            // side.
            EXPECT_EQ(draws_since(before), 0);
            EXPECT_EQ(at(e).hp[0], 100000);
            EXPECT_EQ(at(e).side, 3);
        } else {
            // 40 x 3 / 1 tank: the take-over is certain; side (5 - 1) / 2.
            EXPECT_EQ(at(e).hp[0], 100000 - 2000);
            // The new side comes from the power and not from the shooter, which stands on side 1.
            EXPECT_EQ(at(e).side, 2);
            EXPECT_TRUE(at(e).tankflags & TF_MANIPULATED);
            EXPECT_EQ(at(e).manipulatedtime, 200);
        }
    }
}

TEST_F(GroundCombat, FightersFireWithinTenSubStepsAndNeverAfterTheDive) {
    field().AddFighters(0, 0, 0, 0);
    int first = -1, last = -1, steps = 0;
    while (field().fightersout && steps < 400) {
        // RefreshLasers is not called in this test, so shots stay in the table and a higher count
        // after the step means that a fighter has fired.
        const int before = live(field().lasers);
        field().RefreshFighters();
        if (live(field().lasers) > before) {
            if (first < 0) first = steps;
            last = steps;
        }
        ++steps;
    }
    // The value stays -1 if no fighter fires at all, and the next check alone would let that pass.
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 10);
    EXPECT_LT(last, 95);
    EXPECT_EQ(steps, 200); // over once a fighter passes phase 199
    for (const WF_Laser* l : field().lasers)
        if (l) {
            EXPECT_EQ(l->kind, 2);
        }
}

// --- Damage --------------------------------------------------------------------------------------------------------

TEST_F(GroundCombat, TheSideHitFollowsTheAngleToTheHeading) {
    // The limits belong to the outer class: 44 degrees is still the front (0), 45 is the flank
    // (1), and 135 is the rear (2). The sign of the angle makes no difference.
    const struct {
        double degrees;
        int side;
    } cases[] = {{0, 0}, {44, 0}, {45, 1}, {90, 1}, {134, 1}, {135, 2}, {180, 2}, {-45, 1}, {-135, 2}};
    for (const auto& c : cases) {
        // The heading passed below is 0, so the angle of this direction is the whole difference
        // between the two.
        const double a = c.degrees * M_PI / 180;
        EXPECT_EQ(GetDamageSide(0, float(std::cos(a)), float(std::sin(a))), c.side) << c.degrees;
    }
    const int s = unit(1, 50, 50);
    int damage = 1000;
    SetRealDamage(s, &damage, 0, -1, 0, 1); // from behind
    EXPECT_EQ(damage, 2000);
    at(s).tankflags |= TF_MINE;
    // SetRealDamage writes its result through the pointer, so the figure has to be set again
    // before the second call.
    damage = 1000;
    SetRealDamage(s, &damage, 0, -1, 0, 1);
    // A mine has no front or rear, so the same hit from behind is not doubled.
    EXPECT_EQ(damage, 1000);
}

TEST_F(GroundCombat, DamageTakesTanksOneAfterTheOther) {
    const int s = unit(1, 50, 50, 100);
    field().AddTank(KEREKES, 100, 1, -1, true, 50, 50);
    field().AddTank(KEREKES, 100, 1, -1, true, 50, 50);
    ASSERT_EQ(at(s).mennyi, 3);
    EXPECT_FALSE(at(s).Damage(250, WF_NONE));
    // The 250 points use up two tanks of 100 and take 50 from the third. Destroyed tanks leave the
    // list, so a single entry remains.
    EXPECT_EQ(at(s).hp, (std::vector<int32_t>{50}));
    EXPECT_EQ(at(s).hurttimer, 10000);
    at(s).hp[0] = 0;
    // The return value tells whether the whole group is destroyed.
    EXPECT_TRUE(at(s).Damage(1, WF_NONE)); // nothing alive: destroyed at once
}

// A unit destroyed where the player watches leaves the field's scorch decal on the ground (an untextured decal was
// drawn as a black square).
TEST_F(GroundCombat, AUnitDestroyedOnTheShownFieldLeavesTheFieldsScorchDecal) {
    show();
    textureDescriptor_ scorch{};
    field().scorchTexture = &scorch;
    const int s = unit(1, 50, 50, 100);
    ASSERT_TRUE(at(s).Damage(1000, WF_NONE));
    ASSERT_EQ(Villamok.Count(), 1);
    // The list holds effects through a base type. The cast gives null for any other effect, which
    // the next check catches.
    const auto* decal = dynamic_cast<const Koszfolt*>(Villamok.Get(0));
    ASSERT_NE(decal, nullptr);
    // Only the address is compared, so the descriptor does not need a loaded picture.
    EXPECT_EQ(decal->texture, &scorch);
}

TEST_F(GroundCombat, TheStoryBonusRaisesOnlyTheLocalPlayersDamageInSinglePlayer) {
    StoryAdat.TankDamageBonus1 = 20;
    for (const bool multi : {false, true}) {
        MultiPlayerMode = multi;
        field().Free();
        const int s = unit(EN, 50, 50), e = unit(2, 52, 50, 100000);
        field().Damage(e, 1000, s);
        // A bonus of 20 is a percentage: 1000 becomes 1200 in single player and stays 1000 in a
        // network game.
        EXPECT_EQ(at(e).hp[0], 100000 - (multi ? 1000 : 1200)) << multi;
        field().Damage(s, 1000, e); // the enemy gets no bonus
        EXPECT_EQ(at(s).hp[0], 10000 - 1000);
    }
}

TEST_F(GroundCombat, TurretsShareTheirBuildingsDamageAndRepair) {
    const int b = EpuletNew(1, 32, true, 60, 60, 0);
    ASSERT_GT(b, 0);
    field().RemoveBuildingTurrets(b); // three turrets of 1000 in place of its own
    int turrets[3];
    for (int& t : turrets) t = field().AddTurret(166, 1000, 1, b, 0, 0, 0);
    // 100 does not divide evenly by three turrets: the first two take 33 each and the last takes
    // the remaining 34, so nothing is lost to rounding.
    field().DamageBuilding(1, b, 100, WF_NONE);
    EXPECT_EQ(at(turrets[0]).hp[0], 1000 - 33);
    EXPECT_EQ(at(turrets[1]).hp[0], 1000 - 33);
    EXPECT_EQ(at(turrets[2]).hp[0], 1000 - 34);
    // The building's damage is its full strength less what its turrets still have: 967 + 967 + 966
    // = 2900.
    EXPECT_EQ(Epuletek[1][b].eDamage, EpuletekLeiro[32].HP - 2900);
    // Negative damage is a repair and is shared out in the same way, which brings each turret back
    // to 1000.
    field().DamageBuilding(1, b, -100, WF_NONE);
    for (int t : turrets) EXPECT_EQ(at(t).hp[0], 1000);
    EXPECT_EQ(Epuletek[1][b].eDamage, EpuletekLeiro[32].HP - 3000);
    // The last turret to fall takes the building with it.
    field().DamageBuilding(1, b, 3000, WF_NONE);
    EXPECT_EQ(Epuletek[1][b].eTipus, 0);
    for (int t : turrets) EXPECT_EQ(field().Unit(t), nullptr);
}

TEST_F(GroundCombat, AMinesBlastFallsOffWithDistance) {
    const int mine = field().AddMine(50, 50, 1, 3000, 0x4000);
    const int near = unit(2, 60, 60, 100000), far = unit(2, 70, 70, 100000);
    // The blast is measured in world units and not in cells, so the distance is set directly on
    // the world position.
    at(near).worldx = at(mine).worldx + 36;
    at(near).worldy = at(mine).worldy;
    at(far).worldx = at(mine).worldx + 100;
    at(far).worldy = at(mine).worldy;
    // Taking a mine off the field is what sets it off; there is no separate call for the
    // explosion.
    field().RemoveTankGroup(mine);
    EXPECT_EQ(field().Unit(mine), nullptr);
    // 500 points for each unit short of 100: 500 x (100 - 36) = 32000. At exactly 100 nothing is
    // left of the blast.
    EXPECT_EQ(at(near).hp[0], 100000 - 32000);
    EXPECT_EQ(at(far).hp[0], 100000);
}

TEST_F(GroundCombat, ADetonationReachesSixCells) {
    const int bomb = unit(1, 50, 50);
    const struct {
        int cells, lost;
    } cases[] = {{0, 80000}, {3, 40000}, {6, 0}, {7, 0}};
    // The loss falls in a straight line from 80000 at the centre to 0 at six cells, so at three
    // cells it is 80000 x 3 / 6 = 40000.
    int victims[4];
    // 200000 hit points are more than the largest loss, so every victim survives and can be read
    // afterwards.
    for (int i = 0; i < 4; ++i) victims[i] = unit(2, 50 + cases[i].cells, 50, 200000, LANCTALP);
    at(bomb).Detonate(0, &field(), bomb);
    EXPECT_EQ(field().Unit(bomb), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(victims[i]).hp[0], 200000 - cases[i].lost) << cases[i].cells;
}

TEST_F(GroundCombat, SelfDestructionMakesNoShrapnel) {
    show();
    // -1 means that no self-destruction is running and gives the ordinary loss for comparison; 0
    // is the moment at which the colony blows up.
    for (const int timer : {-1, 0}) {
        SCOPED_TRACE(timer);
        field().Free();
        const int s = unit(1, 50, 50);
        field().selfdestruct = timer;
        if (timer == 0) {
            SelfDestruct(1);
        } else if (field().Damage(s, 1000000, WF_NONE)) {
            // Damage reports that the unit has fallen, and the test then takes the group off the
            // field itself.
            field().RemoveTankGroup(s);
        }
        EXPECT_EQ(field().Unit(s), nullptr);
        // An ordinary loss on the shown field throws 16 pieces, which have a table of their own.
        EXPECT_EQ(live(field().repeszek), timer == 0 ? 0 : 16);
        EXPECT_EQ(live(field().lasers), 0); // the pieces take no places among the shots
    }
}

// --- Where a shot meets its target -------------------------------------------------------------------------------

// The aimed point unless the battlefield is on screen and the target has a model; then the first point of the model
// on the line, which starts twenty times as far behind the shooter.
class ShotModels : public GroundCombat {
protected:
    void SetUp() override {
        GroundCombat::SetUp();
        Init3DVariables();
        CreateMainXVB();
        show();
        // A pending screen change or the first frame of a screen would make the field count as not
        // shown, so both are cleared.
        Atlepes = Belep = false;
    }
    // The scene's root does not own what a test adds to it.
    void TearDown() override {
        // The reset runs first, while the meshes that the scene's nodes refer to still exist; only
        // then are they freed.
        GroundCombat::TearDown();
        for (XVOStruct* mesh : meshes) FreeXVOx(mesh);
    }
    // A cube of half size 0.05 at the root's origin: 51.2 units each way in the world.
    meshid cube() {
        XVOStruct* mesh = testsupport::cube_mesh(0.05f);
        // Every mesh is remembered here so that TearDown can free it.
        meshes.push_back(mesh);
        CalcCullPoints(mesh);
        matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        meshid m;
        m.mb = AddToXVB(&base, mainparentxvb, mesh);
        m.xvbp = mainparentxvb;
        // This is the full edge of the cube, twice the half size of 0.05.
        mainparentxvb->boxes[m.mb].worldsize = 0.1f;
        return m;
    }
    std::vector<XVOStruct*> meshes;
    static PONTTYPE meet(int target, const PONTTYPE& from, const PONTTYPE& to) {
        // The values 1, 2, 3 differ from every expected result, so a call that leaves the point
        // unwritten is noticed.
        PONTTYPE out{1, 2, 3, 0};
        field().GetIntersectionPoint(target, &from, &to, &out);
        return out;
    }
};

TEST_F(ShotModels, TheLineMeetsTheModelOnlyWhileTheBattlefieldIsShown) {
    const int target = unit(1, 10, 10);
    at(target).chassismodel = cube();
    const PONTTYPE from{0, -1000, 0, 0}, to{0, 0, 0, 0};
    PONTTYPE p = meet(target, from, to);
    EXPECT_NEAR(p.y, -51.2f, 0.01f) << "the cube's near face";
    EXPECT_EQ(p.x, 0.0f);
    // A shooter standing inside the model: the lengthened line still meets its face.
    p = meet(target, PONTTYPE{0, -10, 0, 0}, to);
    EXPECT_NEAR(p.y, -51.2f, 0.01f);
    EXPECT_EQ(mainparentxvb->boxes[at(target).chassismodel.mb].properties & 0x100000, 0u) << "the mark is taken off";

    struct Case {
        const char* why;
        std::function<void()> make;
    } const aimed[] = {
        {"another screen", [] { AktKep = SCREEN_GALAXY_MAP; }},
        {"another planet", [] { AktPlanet = 2; }},
        {"a screen change pending", [] { Atlepes = true; }},
        {"the screen's first frame", [] { Belep = true; }},
        {"a turret's model is its turret", [=] { at(target).tankflags |= TF_TURRET; }},
    };
    for (const Case& c : aimed) {
        // Each case spoils a single condition, so everything is put back to the state in which the
        // model would be met.
        show();
        Atlepes = Belep = false;
        at(target).tankflags &= ~uint32_t(TF_TURRET);
        c.make();
        p = meet(target, from, to);
        // The target point is at 0, so 0 here means that the aimed point came back and not the
        // face at -51.2.
        EXPECT_EQ(p.y, 0.0f) << c.why;
    }
    // No unit in the slot, no building object: the aimed point.
    show();
    Atlepes = Belep = false;
    // Unit slots are numbers from 0 up, while negative targets stand for buildings.
    EXPECT_EQ(meet(target + 1, from, to).y, 0.0f);
    EXPECT_EQ(meet(-1, from, to).y, 0.0f);
}

TEST_F(ShotModels, ABuildingIsMetThroughItsObject) {
    Epulet3d = new Epulet3dTipus[2](); // the legacy reset frees it, as the screen's exit would
    // A building target is the negated building number and its object is at that number less one,
    // so -2 leads to entry 1. Entry 0 was zeroed on allocation and has no model.
    Epulet3d[1].buildingMesh = cube();
    // Gives the number of objects in the array. Target -3 would need entry 2, so this bound is
    // what keeps the lookup from reading past the end.
    LastHanyEpuletLefoglalva = 2;
    const PONTTYPE from{0, 0, 1000, 0}, to{0, 0, 0, 0};
    EXPECT_NEAR(meet(-2, from, to).z, 51.2f, 0.01f);
    EXPECT_EQ(meet(-1, from, to).z, 0.0f) << "building 1 has no model";
    EXPECT_EQ(meet(-3, from, to).z, 0.0f) << "beyond the array";
}

} // namespace
