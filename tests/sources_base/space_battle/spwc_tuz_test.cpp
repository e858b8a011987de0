/*
 * Checks how ships fire: which target they choose, which mounts may shoot, how reloading runs and
 * how many random draws a shot takes. The tests place ships in the fixture's slot, run Iranyitas
 * or call a firing method directly, then inspect the live shots of a weapon's shape and the
 * mount's reload counter. A counter below 0 marks a ship's mount as ready, so tests write -1 to
 * let it fire again. Neighbouring grid cells lie 3 units apart, which the ranges rely on.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_world.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace testsupport;

using ShipFiring = combat_test;

TEST_F(ShipFiring, ReloadDrawsLieBetweenTwoThirdsAndOneLessAndAFullPoolDropsTheShot) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}); // light laser: reload 160, shape 0 with a pool of 50
    const int b = combat_ship(s, 2, {70, 64, 5, 0});
    int lo = 1000, hi = -1;
    for (int k = 0; k < 400; ++k) {
        ship(a).fegyverek[0].toltes = -1; // ready again
        s.DirectFire(a, b, 0);
        const int r = ship(a).fegyverek[0].toltesKezdet;
        EXPECT_EQ(ship(a).fegyverek[0].toltes, r);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // For a reload of 160 the draw runs from 2 * 160 / 3 = 106 in whole numbers to 160 - 1 = 159.
    // Those are 54 values, so 400 shots are plenty to meet both ends.
    EXPECT_EQ(lo, 106);
    EXPECT_EQ(hi, 159);
    // One of the 50 places stays free. The other 351 shots were dropped, yet the mount reloaded
    // for each of them.
    EXPECT_EQ(live_shots(s, 0).size(), 49u);
}

TEST_F(ShipFiring, FreeFireTakesTheNearestEnemyAndTheHigherIndexOnATie) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}); // range 50
    const int near1 = combat_ship(s, 2, {70, 64, 5, 0});
    // Both are 6 cells, or 18 units, away. The enemy 20 cells off is at 60 units and so out of
    // range.
    const int near2 = combat_ship(s, 3, {58, 64, 5, 0}); // as near, later
    combat_ship(s, 2, {64, 84, 5, 0});                  // beyond the range
    combat_ship(s, 1, {65, 64, 5, 0});                  // own
    s.Iranyitas();
    EXPECT_EQ(ship(a).mitamadja, near2);
    const auto shots = live_shots(s, 0);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->celpont, &ship(near2));
    EXPECT_EQ(shots[0]->loboTipus, 0);
    EXPECT_EQ(shots[0]->lovo, &ship(a));
    EXPECT_GE(ship(a).revealTimer, 40);
    EXPECT_LE(ship(a).revealTimer, 60);
    (void)near1;

    // Out of range nothing is fired at.
    ship(a).fegyverek[0].toltes = -1;
    ship(near1).hasznalt = ship(near2).hasznalt = false;
    s.Iranyitas();
    EXPECT_EQ(ship(a).mitamadja, -1);
    EXPECT_EQ(live_shots(s, 0).size(), 1u);
}

TEST_F(ShipFiring, AnAttackOrderFiresAtItsTargetAndEndsWhenTheTargetDies) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    combat_ship(s, 2, {60, 64, 5, 0}); // nearer, not the ordered one
    const int b = combat_ship(s, 2, {72, 64, 5, 0});
    // The order has to beat distance: b is 24 units away, the other enemy 12.
    s.attack(a, b);
    s.Iranyitas();
    EXPECT_EQ(ship(a).mitamadja, b);
    ASSERT_EQ(live_shots(s, 0).size(), 1u);
    EXPECT_EQ(live_shots(s, 0)[0]->celpont, &ship(b));
    ship(b).hasznalt = false;
    s.Iranyitas();
    EXPECT_EQ(ship(a).parancs, 0);
    EXPECT_EQ(ship(a).celpont, nullptr);
}

TEST_F(ShipFiring, WhichMountsMayFire) {
    // A set mask bit enables a weapon: -1 sets every bit, and ~1 clears bit 0, the laser's. The
    // columns reloads and fires are separate because a jammed paralyser spends its reload without
    // a shot.
    struct Case {
        const char* name;
        int weapon;
        int32_t mask;
        bool jammed;
        int shape;
        bool reloads, fires;
    } cases[] = {
        {"laser", 0, -1, false, 0, true, true},
        {"switched off", 0, ~1, false, 0, false, false},
        {"row 33 by bit 1", 33, 2, false, 30, true, true},
        {"row 33 without bit 1", 33, ~2, false, 30, false, false},
        {"jammed paralyser: the mount reloads, no shot", 9, -1, true, 11, true, false},
        {"jammed laser", 0, -1, true, 0, true, true},
        {"a planet weapon at a ship", 16, -1, false, 9, false, false},
    };
    for (const Case& c : cases) {
        // The shots are counted from zero in each case, so the world and the slot are rebuilt and
        // the ship indexes start afresh.
        Legacy_ResetAll();
        build_world_fixture();
        combat_slot();
        const int a = armed_ship(s, 1, {64, 64, 5, 0}, c.weapon);
        const int b = combat_ship(s, 2, {66, 64, 5, 0});
        ship(a).fegyverKapcsolo = c.mask;
        ship(a).jammed = c.jammed;
        s.Lov(&ship(a), &ship(b), 6.0f);
        EXPECT_EQ(live_shots(s, c.shape).size(), c.fires ? 1u : 0u) << c.name;
        EXPECT_EQ(ship(a).fegyverek[0].toltes >= 0, c.reloads) << c.name;
    }
}

TEST_F(ShipFiring, AParalysedShipKeepsItsReloadCounters) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    ship(a).fegyverek[0].toltes = 10;
    ship(a).benultIdo = 2;
    // initgombsugar also counts the reload down, while Iranyitas counts down the paralysis. Two
    // runs take benultIdo from 2 to 0, after which the reload goes from 10 to 9.
    s.initgombsugar();
    EXPECT_EQ(ship(a).fegyverek[0].toltes, 10);
    s.Iranyitas();
    s.Iranyitas();
    EXPECT_EQ(ship(a).benultIdo, 0);
    s.initgombsugar();
    EXPECT_EQ(ship(a).fegyverek[0].toltes, 9);
    EXPECT_FLOAT_EQ(ship(a).gombSugar, ship(a).tipusnev->meret * 1000.0f);
}

TEST_F(ShipFiring, WithoutAPlanetNoShipFiresAtPlanetGuns) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 16); // napalm bomb, a planet weapon
    ASSERT_EQ(s.bolygoTulaj, -1);
    s.Iranyitas();
    EXPECT_TRUE(live_shots(s, 9).empty());
    // The mount held its fire and is still ready, which the second half depends on.
    EXPECT_LT(ship(a).fegyverek[0].toltes, 0);

    // Over an enemy planet with a living gun it bombs the gun (a shot of kind 3, unguided).
    s.bolygoTulaj = 2;
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    s.Iranyitas();
    const auto shots = live_shots(s, 9);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->loboTipus, 3);
    EXPECT_EQ(shots[0]->celpont, &s.bolygoFegyverek[0]);
    EXPECT_TRUE(shots[0]->projUnguided);
}

TEST_F(ShipFiring, ShotsAtFightersAlwaysHit) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    s.AddUjVadasz(2, 0, 2, 0, 0, 4, 1);
    s.vadaszok[0].pos = ship(a).pos;
    s.vadaszok[0].pos.y += 10;
    // Twenty shots make a lucky run of hits unlikely and still fit in the pool of 50.
    for (int k = 0; k < 20; ++k) {
        ship(a).fegyverek[0].toltes = -1;
        s.Iranyitas();
    }
    const auto shots = live_shots(s, 0);
    ASSERT_FALSE(shots.empty());
    for (const lovedektipus* p : shots) {
        EXPECT_EQ(p->loboTipus, 4);
        EXPECT_TRUE(p->talal);
    }
}

TEST_F(ShipFiring, CloseRangeWeaponsAtZeroDistanceStayFinite) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 5); // neutron gun
    const int b = combat_ship(s, 2, {64, 64, 5, 0});
    ship(b).pos = ship(a).pos;
    s.Loves(&ship(a), &ship(b), 5, 1);
    const auto shots = live_shots(s, 5);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(std::isfinite(shots[0]->szorzo));
    // The distance is taken as at least 0.001, so the factor ends near 1000001; dividing by a
    // plain zero would give infinity.
    EXPECT_FLOAT_EQ(shots[0]->szorzo, 1.0f / (0.001f / 1000.0f) + 1.0f);
}

TEST_F(ShipFiring, TheDrawsOfAShotComeInTheirOrder) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {70, 64, 5, 0});
    // Aimed at a standing ship: reveal, three offsets, three spreads, the hit.
    RandSeed[6] = 777;
    s.Loves(&ship(a), &ship(b), 0, 1);
    EXPECT_EQ(draws_since(6, 777), 8);
    // A moving target adds the unguided draw.
    ship(b).sebessegNagysag = 0.1f;
    RandSeed[6] = 777;
    s.Loves(&ship(a), &ship(b), 0, 1);
    EXPECT_EQ(draws_since(6, 777), 9);
}

} // namespace
