/*
 * Checks how computer-controlled ground groups form up, move, pick targets and get split into
 * groups. A test places units on one shared battlefield, calls a group method with a side and a
 * group number, then reads the result back from the units' fields, such as destgridx, target,
 * aigroup and the timers. Units find each other by slot number, and slots are handed out from 0 in
 * order of creation, so the order of the unit calls matters. The grouping tests also depend on the
 * side's plan, and for plan 6 on the planet's owner, its buildings and random stream 13.
 */
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_world.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Planet 1's battlefield; side 2 is a computer player, side 1 a human one.
class GroupTactics : public testsupport::world_test {
protected:
    // The base set-up runs first because the player kinds below are written into the world it
    // prepares. Side 3 is a computer player as well, which lets one test run two plans side by
    // side.
    void SetUp() override {
        world_test::SetUp();
        PlayerKi[1] = 1;
        PlayerKi[2] = PlayerKi[3] = 2;
    }
    static WF& field() { return Warfare[0]; }
    // The destination starts equal to the position, so a changed destgridx or destgridy shows that
    // the tested method gave an order. Flags are added with OR to keep those the new slot already
    // carries. Only one hp entry is filled, so the hp argument is what this helper adds to the
    // unit's health.
    static WF_Tank& unit(int side, int x, int y, uint32_t weapons = 0, uint32_t flags = 0, int hp = 1000) {
        const int s = field().NewUnitSlot();
        WF_Tank& t = *field().Tanks[size_t(s)];
        t.side = t.origside = side;
        t.gridx = t.destgridx = x;
        t.gridy = t.destgridy = y;
        t.weaponkinds = weapons;
        t.tankflags |= flags;
        const int at = t.FirstFree();
        t.hp[size_t(at)] = hp;
        return t;
    }
};

// The larger component by size is brought to the length and the other shrinks with it: (3, -6) at
// length 2 is divided by 3 and gives (1, -2). Signs are kept. When both components are tiny, x is
// taken as 1, so (0.04, 0.05) becomes (1, 0.05) and then (2, 0.1), and a zero vector still yields
// a usable direction.
TEST_F(GroupTactics, NormalisedVectorScalesItsLargerComponent) {
    const struct {
        float x, y, length, ox, oy;
    } cases[] = {{3, -6, 2, 1, -2}, {0, 0, 2, 2, 0}, {0.04f, 0.05f, 2, 2, 0.1f}, {-4, 4, 3, -3, 3}, {10, 0, 2, 2, 0}};
    for (const auto& c : cases) {
        float ox = 0, oy = 0;
        VektorNormalizal(c.x, c.y, c.length, &ox, &oy);
        EXPECT_FLOAT_EQ(ox, c.ox) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(oy, c.oy) << c.x << "," << c.y;
    }
}

// The point is measured from b, and angle 0 points from b toward a. When a and b nearly coincide
// there is no usable direction, so a fixed one along x takes its place; distance 0 gives b itself.
TEST_F(GroupTactics, TurnedPointLiesAtTheDistanceFromTheReference) {
    const struct {
        float ax, ay, bx, by, angle, distance, ox, oy;
    } cases[] = {
        {20, 10, 10, 10, 0, 5, 15, 10},    // toward a
        {20, 10, 10, 10, 90, 5, 10, 15},   // turned left
        {20, 10, 10, 10, 180, 3, 7, 10},   // behind
        {10.01f, 10, 10, 10, 90, 4, 10, 14}, // too close: measured from (1, 0)
        {10, 10, 10, 10, 0, 0, 10, 10},
    };
    for (const auto& c : cases) {
        float ox = 0, oy = 0;
        PontMeghatarozas(c.ax, c.ay, c.bx, c.by, c.angle, c.distance, &ox, &oy);
        EXPECT_FLOAT_EQ(ox, c.ox) << c.angle;
        EXPECT_FLOAT_EQ(oy, c.oy) << c.angle;
    }
}

TEST_F(GroupTactics, AGroupLinesUpAlternatelyAroundTheCentre) {
    for (int i = 0; i < 5; ++i) unit(2, 20, 20).aigroup = 1;
    unit(2, 20, 20).aigroup = 2; // another group
    // Facing (100, 120) from (100, 100): the line vector is (2, 0).
    field().CsoportFelallit(2, 1, 100, 100, 100, 120, 0);
    // Places follow slot order with offsets 0, +1, -1, +2, -2 times the line vector, so the third
    // member stands at 100 - 2 = 98.
    const int expected[5] = {100, 102, 98, 104, 96};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(field().Unit(s)->destgridx, expected[s]) << s;
        EXPECT_EQ(field().Unit(s)->destgridy, 100) << s;
    }
    EXPECT_EQ(field().Unit(5)->destgridx, 20);
}

// The first place is (100, 100), and the first unit is 1 and 2 cells away from it. Stopping means
// clearing the move flag and making its own cell the destination. It still uses up its place in
// the line: the second unit is sent to 102, not 100.
TEST_F(GroupTactics, AMemberCloseToItsPlaceWhoHasSearchedEnoughStops) {
    WF_Tank& near = unit(2, 101, 102);
    near.aigroup = 1;
    near.searchcount = 10;
    WF_Tank& fresh = unit(2, 100, 100);
    fresh.aigroup = 1;
    fresh.searchcount = 3;
    near.tankflags |= TF_GRIDMOVE; // on its way somewhere
    near.destgridx = 150;
    field().CsoportFelallit2(2, 1, 150, 100, 100, 100, 0, 0, 100, 120, 0);
    EXPECT_FALSE(near.tankflags & TF_GRIDMOVE) << "stopped";
    EXPECT_EQ(std::make_pair(near.destgridx, near.destgridy), std::make_pair(near.gridx, near.gridy));
    EXPECT_TRUE(fresh.tankflags & TF_GRIDMOVE);
    EXPECT_EQ(fresh.destgridx, 102);
}

TEST_F(GroupTactics, GroupsGoToTheirGoals) {
    const int b = EpuletNew(1, 33, true, 60, 70, 0);
    WF_Tank& toBuilding = unit(2, 10, 10);
    toBuilding.aigroup = 1;
    // The sign of aigoal tells the two kinds of goal apart: a negative value is a building index,
    // a positive one a unit slot.
    toBuilding.aigoal = -b;
    WF_Tank& target = unit(1, 140, 30);
    WF_Tank& toUnit = unit(2, 10, 10);
    toUnit.aigroup = 1;
    toUnit.aigoal = target.slot;
    field().CsoportMozgat2(2, 1);
    EXPECT_EQ(toBuilding.destgridx, 60);
    EXPECT_EQ(toBuilding.destgridy, 70);
    EXPECT_EQ(toUnit.destgridx, 140);
    EXPECT_EQ(toUnit.destgridy, 30);
}

TEST_F(GroupTactics, AttackNeedsAnEnemyUnitOrLetsEachChoose) {
    WF_Tank& a = unit(2, 50, 50);
    a.aigroup = 1;
    WF_Tank& friendly = unit(2, 60, 60);
    WF_Tank& enemy = unit(1, 70, 50);
    // A unit of the group's own side is refused and leaves the target untouched.
    field().CsoportTamad(2, 1, friendly.slot);
    EXPECT_EQ(a.target, WF_NONE);
    field().CsoportTamad(2, 1, enemy.slot);
    EXPECT_EQ(a.target, enemy.slot);
    a.target = WF_NONE;
    field().CsoportTamad(2, 1, WF_NONE);
    EXPECT_EQ(a.target, enemy.slot) << "its own choice";
}

// Each call takes the elapsed time off the hurt timers and uses up the stored attackers, so one
// attack is answered once. An attacker whose slot no longer holds a unit is forgotten without an
// answer.
TEST_F(GroupTactics, HurtAndShotAtAnswerFromTheTimersAndClearThem) {
    WF_Tank& a = unit(2, 50, 50);
    WF_Tank& b = unit(2, 52, 50, 0, TF_TURRET);
    WF_Tank& enemy = unit(1, 70, 50);
    WF_Tank& gone = unit(1, 80, 50);
    a.aigroup = b.aigroup = 1;
    a.hurttimer = 10000;
    a.lastattacker = enemy.slot;
    b.hurttimer = 10000;
    b.lastattacker = gone.slot;
    field().RemoveTankGroup(gone.slot);
    EXPECT_EQ(field().CsoportKilotte(2, 1, 100), enemy.slot);
    EXPECT_EQ(a.hurttimer, 9900);
    EXPECT_EQ(a.lastattacker, WF_NONE);
    EXPECT_EQ(b.lastattacker, WF_NONE);

    // Only slots 0 to 3 were filled here, so slot 9 holds no unit.
    b.hurttimer = 10000;
    b.lastattacker = 9;
    a.hurttimer = 0;
    EXPECT_EQ(field().CsoportKilotte(2, 1, 100), WF_NONE) << "the attacker was destroyed";

    a.hurttimer = 250;
    b.hurttimer = 9900;
    // The answer is the group's largest timer before the step is taken off: 9900 here, then 9800.
    // The step of 10000 exceeds what is left, and the next answer is 0, not a negative number.
    EXPECT_EQ(field().CsoportSerultE(2, 1, 100), 9900);
    EXPECT_EQ(a.hurttimer, 150);
    EXPECT_EQ(field().CsoportSerultE(2, 1, 10000), 9800);
    EXPECT_EQ(field().CsoportSerultE(2, 1, 10000), 0);
    EXPECT_TRUE(field().CsoportVanBenneTurret(2, 1));
    EXPECT_FALSE(field().CsoportVanBenneTurret(2, 2));
}

// The units stand 8 cells apart. A reach of 6.9 + 2 = 8.9 covers that, while 6.9 + 1 = 7.9 does
// not. With the last argument true, the group's mobile unit no longer counts.
TEST_F(GroupTactics, EnemyReachUsesItsFireRangeAndTheMargin) {
    WF_Tank& a = unit(2, 50, 50);
    a.aigroup = 1;
    WF_Tank& enemy = unit(1, 58, 50);
    enemy.firerange = 6.9f;
    EXPECT_TRUE(field().CsoportTudjaELoniAzEllenseg(2, 1, enemy.slot, 2, false));
    EXPECT_FALSE(field().CsoportTudjaELoniAzEllenseg(2, 1, enemy.slot, 1, false));
    EXPECT_FALSE(field().CsoportTudjaELoniAzEllenseg(2, 1, enemy.slot, 2, true)) << "turrets only";
    EXPECT_FALSE(field().CsoportTudjaELoniAzEllenseg(2, 1, WF_NONE, 2, false));
}

// The lowest score wins, and the score is health / 500 plus distance, so a weak unit farther off
// can beat a strong one nearby.
TEST_F(GroupTactics, TargetChoiceWeighsHealthDistanceAndRange) {
    WF_Tank& a = unit(2, 50, 50);
    EXPECT_EQ(a.GetMITarget(field()), WF_NONE) << "no enemy";
    WF_Tank& strong = unit(1, 60, 50, 0, 0, 20000); // 40 + 10
    WF_Tank& weak = unit(1, 70, 50, 0, 0, 1000);    // 2 + 20
    EXPECT_EQ(a.GetMITarget(field()), weak.slot);
    a.target = strong.slot; // the current target counts half: 25
    EXPECT_EQ(a.GetMITarget(field()), weak.slot);
    a.searchcount = 499; // and a thousandth after an unbounded search
    EXPECT_EQ(a.GetMITarget(field()), strong.slot);
    // Both values are reset so that only the range bonus can change the choice. A distance of
    // exactly 10 counts as within a range of 10.
    a.target = WF_NONE;
    a.searchcount = 0;
    a.firerange = 10; // within range a third: 50 / 3 against 22
    EXPECT_EQ(a.GetMITarget(field()), strong.slot);
}

TEST_F(GroupTactics, AnUnseenMineCountsOnlyWithARadar) {
    WF_Tank& a = unit(2, 50, 50);
    WF_Tank& mine = unit(1, 51, 50, 0, TF_MINE);
    mine.visible = 0;
    EXPECT_EQ(a.GetMITarget(field()), WF_NONE);
    // The radar entry is that of the searching side, not of the mine's owner.
    field().radarturret[2] = 1;
    EXPECT_EQ(a.GetMITarget(field()), mine.slot);
    field().radarturret[2] = 0;
    mine.visible = 1;
    EXPECT_EQ(a.GetMITarget(field()), mine.slot);
}

// The turret is 2 cells away and the other unit more than 100, so only the building's state can
// turn the choice. The building must have eAktiv set and eKikapcsolva clear for its turret to be
// preferred.
TEST_F(GroupTactics, AnInactiveTurretIsAlmostNeverChosen) {
    const int b = EpuletNew(1, 33, true, 60, 70, 0);
    WF_Tank& a = unit(2, 50, 50);
    WF_Tank& turret = unit(1, 52, 50, 0, TF_TURRET);
    turret.building = b;
    WF_Tank& far = unit(1, 150, 150);
    Epuletek[1][b].buildingState = eAktiv;
    EXPECT_EQ(a.GetMITarget(field()), turret.slot);
    Epuletek[1][b].buildingState = eAktiv | eKikapcsolva;
    EXPECT_EQ(a.GetMITarget(field()), far.slot);
    Epuletek[1][b].buildingState = 0;
    EXPECT_EQ(a.GetMITarget(field()), far.slot);
}

TEST_F(GroupTactics, DissolvingClearsGroupsAndTimers) {
    WF_Tank& a = unit(2, 50, 50);
    a.aigroup = 3;
    a.hurttimer = 77;
    a.lastattacker = 4;
    field().CsoportbaRendezestKitorol();
    EXPECT_EQ(a.aigroup, 0);
    EXPECT_EQ(a.hurttimer, 0);
    EXPECT_EQ(a.lastattacker, WF_NONE);
}

// Plan 1 groups by weapon class, and a unit of class 6 stays in group 0 even if it also has a
// class 1 weapon. Plan 4 ignores weapons and deals units out to groups 1 to 4 in turn. Human units
// and holograms get no group.
TEST_F(GroupTactics, GroupingFollowsEachSidesPlan) {
    field().aistate[2].plan = 1;
    field().aistate[3].plan = 4;
    WF_Tank& gun = unit(2, 50, 50, 0x2000);       // class 1
    WF_Tank& laser = unit(2, 50, 50, 0x100);      // class 2
    WF_Tank& layer = unit(2, 50, 50, 0x10 | 0x1); // class 6 before class 1
    WF_Tank& human = unit(1, 50, 50, 0x1);
    WF_Tank& holo = unit(2, 50, 50, 0x1, TF_HOLOGRAM);
    int spread[5];
    for (int& s : spread) s = unit(3, 50, 50).slot;
    field().CsoportbaRendez();
    EXPECT_EQ(gun.aigroup, 1);
    EXPECT_EQ(laser.aigroup, 2);
    EXPECT_EQ(layer.aigroup, 0);
    EXPECT_EQ(human.aigroup, 0);
    EXPECT_EQ(holo.aigroup, 0);
    const int groups[5] = {1, 2, 3, 4, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(field().Unit(spread[i])->aigroup, groups[i]) << i;
}

TEST_F(GroupTactics, PlanTwoSendsTheFirstUnitAheadAndBalancesTheRest) {
    field().aistate[2].plan = 2;
    int s[5];
    for (int& slot : s) slot = unit(2, 50, 50).slot;
    field().CsoportbaRendez();
    // The first unit alone forms group 3; the other four alternate from group 2, which leaves two
    // in each.
    const int groups[5] = {3, 2, 1, 2, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(field().Unit(s[i])->aigroup, groups[i]) << i;
}

TEST_F(GroupTactics, WithoutDefenceBuildingsTheOwnerLeavesPlanSix) {
    Bolygok[1].pTulaj = 2;
    field().aistate[2].plan = 6;
    // The stream's state is kept to count the draws made. Dropping the draw would shift each later
    // result taken from stream 13.
    const uint32_t before = RandSeed[13];
    field().CsoportbaRendez();
    EXPECT_EQ(field().aistate[2].plan, 1);
    EXPECT_EQ(testsupport::draws_since(13, before), 1) << "the focus draw is made all the same";
}

TEST_F(GroupTactics, PlanSixGuardsTheDefenceBuildings) {
    Bolygok[1].pTulaj = 2;
    field().aistate[2].plan = 6;
    const int b1 = EpuletNew(1, 33, true, 60, 70, 0);
    const int b2 = EpuletNew(1, 35, true, 90, 70, 0);
    EpuletNew(1, 34, false, 120, 70, 0); // under construction: no group
    WF_Tank& turret = unit(2, 60, 70, 0, TF_TURRET);
    turret.building = b2;
    int s[3];
    for (int& slot : s) slot = unit(2, 50, 50).slot;
    // Find a stream state whose draw is 0 (no focus) and one whose draw is 1.
    for (const int focus : {0, 1}) {
        // Groups are cleared so that the second round does not start from the first round's
        // result.
        for (int i = 0; i < 3; ++i) field().Unit(s[i])->aigroup = 0;
        turret.aigroup = 0;
        while (testsupport::peek_draws(13, 1, 0, 1)[0] != focus) rndlog(13, 0, 1, __FILE__, __LINE__);
        // The loop above discards draws until the next one equals focus, so the draw made inside
        // this call is known.
        field().CsoportbaRendez();
        // Rows are indexed by the draw. With 0 the units are shared between the two finished
        // buildings; with 1 all of them go to the second. The turret belongs to its own building's
        // group either way.
        const int groups[2][3] = {{1, 2, 1}, {2, 2, 2}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(field().Unit(s[i])->aigroup, groups[focus][i]) << focus << " " << i;
            EXPECT_EQ(field().Unit(s[i])->aigoal, groups[focus][i] == 1 ? -b1 : -b2) << focus << " " << i;
        }
        EXPECT_EQ(turret.aigroup, 2);
        EXPECT_EQ(turret.aigoal, -b2);
    }
}

} // namespace
