// The battle AI of the computer sides, the enemy pickers and the unseen resolution of a ground battle.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony_speech.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_world.h"
#include "tests/support/ground_battle.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using testsupport::peek_draws;
using testsupport::ground::KEREKES;
using testsupport::ground::LANCTALP;

class GroundAI : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        InitColonySpeech();
        IdoSpeedSzorzoBattle = 1;
        IdoPause = false;
        for (int p = 1; p <= 2; ++p) Warfare[p - 1].planet = p;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Planet 1 belongs to the human empire 1, planet 2 to the computer empire 2.
    static WF& field(int planet = 1) { return Warfare[planet - 1]; }
    static WF_Tank& at(int s, int planet = 1) { return *field(planet).Unit(s); }
    static int unit(int side, int x, int y, int planet = 1, int hp = 10000, int design = KEREKES) {
        return field(planet).AddTank(design, hp, side, -1, false, x, y);
    }
    static WF_AIState& ai(int side, int planet = 1) { return field(planet).aistate[side]; }
};

// --- Tactic choice -------------------------------------------------------------------------------------------------

TEST_F(GroundAI, AttackersDrawTacticsOneThreeFourAndFiveWithTwoCountingAsThree) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed < 60 && seen.size() < 5; ++seed) {
        field().Free();
        unit(1, 100, 100);
        unit(2, 60, 100);
        RandSeed[13] = seed * 7919;
        const int draw = peek_draws(13, 1, 1, 5)[0];
        seen.insert(draw);
        ai(2).plan = 0;
        field().MI();
        EXPECT_EQ(ai(2).plan, draw == 2 ? 3 : draw) << draw;
        EXPECT_EQ(ai(2).stance, 1);
        EXPECT_EQ(ai(1).plan, 0); // the human side has none
    }
    EXPECT_EQ(seen.size(), 5u);
    // An attacker on a planet whose owner has no mobile unit takes tactic 3 and attacks on arrival.
    field().Free();
    unit(2, 60, 100);
    float x, y;
    Grid2Real(100.5f, 100.5f, &x, &y);
    field().AddTurret(166, 1000, 1, 0, x, y, 0);
    field().Unit(1)->tankflags2 = 0; // on the field
    ai(2).plan = 0;
    field().MI();
    EXPECT_EQ(ai(2).plan, 3);
    EXPECT_EQ(ai(2).stance, 3);
}

TEST_F(GroundAI, ADefenderKeepsItsDefenceTwiceInThreeAndWithoutDefenceBuildingsTakesTacticOne) {
    for (const bool building : {true, false}) {
        std::set<int> firsts;
        for (uint32_t seed = 1; seed < 40 && firsts.size() < 3; ++seed) {
            Legacy_ResetAll();
            testsupport::build_ground_world();
            field(2).planet = 2;
            if (building) EpuletNew(2, 32, true, 150, 150, 0);
            unit(2, 100, 100, 2);
            unit(3, 60, 100, 2);
            unit(3, 62, 100, 2);
            RandSeed[13] = seed * 104729;
            const std::vector<int> draws = peek_draws(13, 2, 1, 3);
            firsts.insert(draws[0]);
            field(2).MI();
            const int plan = ai(2, 2).plan;
            if (draws[0] == 1) EXPECT_TRUE(plan >= 1 && plan <= 5) << plan;
            else EXPECT_EQ(plan, building ? 6 : 1);
        }
        EXPECT_EQ(firsts.size(), 3u);
    }
    // With more mobile units than its enemies the defender always draws an attacking tactic.
    for (uint32_t seed = 1; seed < 20; ++seed) {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field(2).planet = 2;
        EpuletNew(2, 32, true, 150, 150, 0);
        unit(2, 100, 100, 2);
        unit(2, 102, 100, 2);
        unit(3, 60, 100, 2);
        RandSeed[13] = seed * 31;
        const int draw = peek_draws(13, 1, 1, 5)[0];
        field(2).MI();
        EXPECT_EQ(ai(2, 2).plan, draw);
    }
}

// --- Phases and rally point ----------------------------------------------------------------------------------------

TEST_F(GroundAI, TheRallyPointStepsTenSixThenThreeCellsAndHoldsNearTheEnemy) {
    unit(1, 100, 100);
    unit(2, 60, 100);
    WF_AIState& a = ai(2);
    a.plan = 1;
    a.stance = 1;
    a.phase = 1;
    a.ax = 60;
    a.ay = 100;
    a.timer = -1;
    std::vector<float> steps;
    float last = a.ax;
    for (int pass = 0; pass < 20 && a.phase == 1; ++pass) {
        field().MI();
        if (a.ax != last) steps.push_back(a.ax - last);
        last = a.ax;
    }
    EXPECT_EQ(steps, (std::vector<float>{10, 6, 3, 3, 3}));
    EXPECT_EQ(a.phase, 2); // within 15 cells: hold for 140
    EXPECT_EQ(a.timer, 140);
}

TEST_F(GroundAI, AHitOnGroupOneOrTwoSendsTheSideIntoTheAttack) {
    for (const int plan : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(plan);
        field().Free();
        unit(1, 150, 100);
        const int s = unit(2, 60, 100);
        at(s).aigroup = 1;
        at(s).hurttimer = 10000;
        WF_AIState& a = ai(2);
        a = WF_AIState{};
        a.plan = plan;
        a.stance = 1;
        a.phase = 1;
        a.ax = 60;
        a.ay = 100;
        a.bx = 60;
        a.by = 100;
        a.timer = -1;
        field().MI();
        EXPECT_EQ(a.phase, 3);
        EXPECT_EQ(at(s).GetTarget(), 0); // the attack orders follow at once
    }
}

// --- Air strikes ---------------------------------------------------------------------------------------------------

TEST_F(GroundAI, AStrikeNeedsAFullChargeAndACellThatScoresAboveZero) {
    const int carrier = unit(2, 20, 20);
    at(carrier).weaponkinds |= WF_WeaponBit[13];
    at(carrier).minelayers = 3;
    unit(1, 100, 100);
    ai(2).plan = 1; // chosen already
    ai(2).phase = 3;
    field().strikecharge[1][0] = 199;
    field().MI();
    EXPECT_EQ(field().fightersout, 0);
    // Its own unit stands on the only enemy's cell: every cell scores 0 or less.
    const int own = unit(2, 100, 100);
    field().strikecharge[1][0] = 200;
    field().MI();
    EXPECT_EQ(field().fightersout, 0);
    EXPECT_EQ(field().strikecharge[1][0], 200);
    field().RemoveTankGroup(own);
    field().MI();
    EXPECT_EQ(field().fightersout, 1);
    EXPECT_EQ(field().strikecharge[1][0], 0);
    EXPECT_EQ(at(carrier).minelayers, 2);
}

// --- Enemy pickers -------------------------------------------------------------------------------------------------

TEST_F(GroundAI, EnemyPickersPreferUnitsThatAreNeitherParalysedNorHidden) {
    const int a = unit(2, 50, 50), b = unit(2, 52, 50), c = unit(1, 54, 50);
    EXPECT_EQ(field().GetEnemy(1), a);
    EXPECT_EQ(field().GetSecondEnemy(1), b);
    EXPECT_EQ(field().GetThirdEnemy(1), WF_NONE);
    at(a).tankflags |= TF_POD150; // hidden from the first pick
    EXPECT_EQ(field().GetEnemy(1), b);
    at(b).tankflags |= TF_PARALYSED;
    EXPECT_EQ(field().GetEnemy(1), a);
    at(a).tankflags |= TF_PARALYSED;
    EXPECT_EQ(field().GetEnemy(1), a); // every enemy paralysed: the first one
    EXPECT_EQ(field().GetEnemy(2), c);
    EXPECT_EQ(field().GetSecondEnemy(2), WF_NONE);
    field().Free();
    unit(1, 50, 50);
    EXPECT_EQ(field().GetEnemy(1), WF_NONE);
    EXPECT_EQ(field().GetSecondEnemy(1), WF_NONE);
}

// --- Unseen resolution ---------------------------------------------------------------------------------------------

TEST_F(GroundAI, WornDownAloneTheLowerSlotFallsInTheHundredthPass) {
    const int attacker = unit(3, 60, 60, 2, 1000), defender = unit(2, 70, 70, 2, 1000);
    for (int s : {attacker, defender}) at(s, 2).weaponkinds = 0;
    field(2).Simulate();
    EXPECT_EQ(timing, 100);
    EXPECT_EQ(field(2).Unit(attacker), nullptr);
    ASSERT_NE(field(2).Unit(defender), nullptr);
    EXPECT_EQ(field(2).simulating, 0);
}

TEST_F(GroundAI, AHoloUnitFallsInTheFirstPass) {
    const int holo = field(2).AddTank(KEREKES, 0x8000, 3, -1, false, 60, 60);
    const int defender = unit(2, 70, 70, 2, 1000);
    at(defender, 2).weaponkinds = 0;
    field(2).Simulate();
    EXPECT_EQ(timing, 1);
    EXPECT_EQ(field(2).Unit(holo), nullptr);
}

TEST_F(GroundAI, UnitsThatCannotHurtEachOtherStopAtThePassCap) {
    GrWarSimulatePassCap = 3000;
    const int attacker = unit(3, 60, 60, 2, 1000), defender = unit(2, 70, 70, 2, 1000);
    for (int s : {attacker, defender}) {
        at(s, 2).weaponkinds = 0;
        at(s, 2).regen = 20; // outruns the wear below half strength
    }
    field(2).Simulate();
    EXPECT_EQ(timing, 3000);
    EXPECT_EQ(field(2).Unit(attacker), nullptr); // the defence holds: the attackers leave the field
    EXPECT_NE(field(2).Unit(defender), nullptr);
    EXPECT_EQ(field(2).simulating, 0);
}

TEST_F(GroundAI, ResolvedHitsNameTheFiringUnit) {
    // The local player's unit in slot 0 must not lend its story bonus to the enemy in slot 1.
    StoryAdat.TankDamageBonus1 = 100;
    const int victim = unit(1, 60, 60, 2, 1000, LANCTALP);
    const int gunner = unit(3, 62, 60, 2, 100000, LANCTALP); // a machine gun
    at(victim, 2).weaponkinds = 0;
    // Pass 1 draws: the victim's wear, the gunner's wear, then the burst.
    const int burst = peek_draws(2, 3, 350, 600)[2];
    at(victim, 2).hp[0] = 10 + int(burst * 1.2) + 1; // survives the burst without a bonus, by one point
    field(2).Simulate();
    EXPECT_EQ(timing, 2); // it fell to the wear of pass 2, not to the burst of pass 1
    for (const WF_StatElement* e = field(2).battlestat.first; e; e = e->next) EXPECT_NE(e->player, 1);
    EXPECT_EQ(field(2).Unit(gunner), nullptr); // the winner's units left the field
}

TEST_F(GroundAI, TwoRunsOfAComputerBattleAreAlike) {
    const auto run = [](uint32_t seed) {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field(2).planet = 2;
        EpuletNew(2, 33, true, 120, 120, 0);
        for (int i = 0; i < 4; ++i) {
            unit(2, 100 + 3 * i, 110, 2, 20000, LANCTALP);
            unit(3, 60 + 3 * i, 70, 2, 10000, KEREKES);
        }
        RandSeed[13] = seed;
        Bolygok[2].pHarcbanAll = 1;
        for (int i = 0; i < 300; ++i) {
            field(2).MI();
            field(2).Refresh();
        }
        return testsupport::WorldHash();
    };
    const auto first = run(1);
    EXPECT_EQ(run(1), first);
    EXPECT_NE(run(99), first);
}

} // namespace
