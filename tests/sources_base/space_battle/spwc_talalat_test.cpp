#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_world.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace {

using namespace testsupport;

using ShipDamage = combat_test;

// The record stands for the given fleet ships (a list the slot owns).
void stack_of(urhajotipus& h, std::initializer_list<int32_t> members) {
    std::free(h.hajok);
    h.hajok = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * members.size()));
    int n = 0;
    for (int32_t m : members) h.hajok[n++] = m;
    h.darab = n;
}

// One light-laser shot of a at b, taken from the pool.
lovedektipus* laser_shot(SpwC& s, int a, int b) {
    s.Loves(&s.urhajok[a], &s.urhajok[b], 0, 1);
    const auto shots = live_shots(s, 0);
    return shots.empty() ? nullptr : shots.back();
}

TEST_F(ShipDamage, TheShieldTakesWhatItHasLeftAndTheHullTheRest) {
    const struct {
        int shield, used, hit, usedAfter, hull;
    } cases[] = {
        {50, 30, 40, 50, 20},
        {0, 0, 40, 0, 40},
        {100, 0, 40, 40, 0},
        {50, 50, 7, 50, 7},
    };
    for (const auto& c : cases) {
        const int a = combat_ship(s, 1, {64, 64, 5, 0});
        ship(a).pajzs = c.shield;
        ship(a).pajzsFogyott = c.used;
        s.dechp(&ship(a), 0, c.hit, nullptr);
        EXPECT_EQ(ship(a).pajzsFogyott, c.usedAfter) << c.shield << " " << c.used << " " << c.hit;
        EXPECT_EQ(ship(a).serules, c.hull) << c.shield << " " << c.used << " " << c.hit;
    }
}

TEST_F(ShipDamage, ASingleShipSurvivesAtItsHitPointsAndDiesOnePointLater) {
    const int a = combat_ship(s, 2, {64, 64, 5, 0});
    ship(a).serules = ship(a).hp - 10;
    s.vegeVisszaszamlalo = 3;
    s.dechp(&ship(a), 0, 10, nullptr);
    EXPECT_TRUE(ship(a).hasznalt);
    s.dechp(&ship(a), 0, 1, nullptr);
    EXPECT_FALSE(ship(a).hasznalt);
    EXPECT_EQ(ship(a).halalIdo, 1); // the explosion sequence starts
    EXPECT_EQ(s.vegeVisszaszamlalo, s.vegeKeslelteto);
    for (int t = 0; t < 44; ++t) s.urhajomeghalas();
    EXPECT_EQ(ship(a).halalIdo, 45);
    s.urhajomeghalas();
    EXPECT_EQ(ship(a).halalIdo, 0); // over at 46
}

TEST_F(ShipDamage, AHitFromBehindDoesHalfTheHeadOnDamageAndAtLeastOne) {
    const struct {
        const char* name;
        float dir; // the shot's direction along the target's heading
        float factor;
        int damage;
    } cases[] = {
        {"head-on", -1.0f, 1.0f, 6},
        {"from behind", 1.0f, 1.0f, 3},
        {"a tiny hit", 1.0f, 0.1f, 1},
    };
    for (const auto& c : cases) {
        const int a = armed_ship(s, 1, {64, 64, 5, 0});
        const int b = combat_ship(s, 2, {66, 64, 5, 0});
        lovedektipus* p = laser_shot(s, a, b);
        ASSERT_NE(p, nullptr);
        const float* h = ship(b).iranyVektor;
        p->irany = {c.dir * h[0], c.dir * h[1], c.dir * h[2], 0};
        p->szorzo = c.factor;
        s.Talalat(p);
        EXPECT_EQ(ship(b).serules, c.damage) << c.name;
        EXPECT_EQ(p->lovo, nullptr) << c.name; // a laser shot ends on the hit
    }
}

TEST_F(ShipDamage, StunAndCaptureShots) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 9);
    const int b = combat_ship(s, 2, {66, 64, 5, 0});
    const int base = combat_ship(s, 2, {60, 64, 5, 0}, 8);
    const auto shot = [&](int w, int target) {
        s.Loves(&ship(a), &ship(target), w, 1);
        lovedektipus* p = live_shots(s, fegyverek[w].alak).back();
        p->kor = 100;
        s.Talalat(p);
        return p;
    };
    // A paralyser at a space base does nothing.
    lovedektipus* p = shot(9, base);
    EXPECT_EQ(ship(base).benultIdo, 0);
    EXPECT_EQ(p->lovo, nullptr);
    // It stuns a ship for what is left of its life, clears its order, and sticks.
    ship(b).parancs = 1;
    p = shot(9, b);
    EXPECT_EQ(ship(b).benultIdo, fegyverek[9].elettartam - 100);
    EXPECT_EQ(ship(b).parancs, 0);
    EXPECT_TRUE(p->projAttached);
    EXPECT_NE(p->lovo, nullptr);
    // A second one ends without prolonging the stun.
    ship(b).benultIdo = 5;
    p = shot(9, b);
    EXPECT_EQ(ship(b).benultIdo, 5);
    EXPECT_EQ(p->lovo, nullptr);
    // The ship-manipulator takes a ship over; at an already captured ship it still turns its order into a move.
    p = shot(10, b);
    EXPECT_EQ(ship(b).tulaj, 1);
    EXPECT_EQ(ship(b).atallitasIdo, fegyverek[10].elettartam - 100);
    ship(b).parancs = 3;
    p = shot(10, b);
    EXPECT_EQ(ship(b).parancs, 1);
    EXPECT_EQ(p->lovo, nullptr);
    // When the capture runs out the ship returns to its owner.
    ship(b).atallitasIdo = 1;
    s.Iranyitas();
    EXPECT_EQ(ship(b).tulaj, 2);
}

TEST_F(ShipDamage, ARetreatingShipCannotBeHit) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {66, 64, 5, 0});
    ship(b).visszavonul = true;
    lovedektipus* p = laser_shot(s, a, b);
    s.Talalat(p);
    EXPECT_EQ(ship(b).serules, 0);
    EXPECT_EQ(p->lovo, nullptr);
}

TEST_F(ShipDamage, AStackLosesMembersAndItsBarrelsShrinkWithIt) {
    const int a = armed_ship(s, 2, {64, 64, 5, 0}, 0, 6);
    s.fegyverhozzaad(&ship(a), 1, 1, 0);
    stack_of(ship(a), {0, 0, 0});
    ship(a).hp = 450;
    s.dechp(&ship(a), 1, 240, nullptr); // 240 of 450 is more than 1.5 / 3: one member dies
    EXPECT_TRUE(ship(a).hasznalt);
    EXPECT_EQ(ship(a).darab, 2);
    EXPECT_EQ(ship(a).serules, 160);
    EXPECT_EQ(ship(a).fegyverek[0].darab, 4);
    EXPECT_EQ(ship(a).fegyverek[1].darab, 0);
    EXPECT_EQ(ship(a).hp, 450);
    s.dechp(&ship(a), 0, 500, nullptr); // beyond the stack's hit points: all die
    EXPECT_FALSE(ship(a).hasznalt);
    EXPECT_EQ(ship(a).darab, 0);
}

TEST_F(ShipDamage, ASpaceBaseLeavesThePlanetAndTheOthersFollowTheirEntries) {
    s.bolygo = 2;
    s.bolygoTulaj = 2;
    BolygoTipus& p = Bolygok[2];
    p.pSpBaseHany = 3;
    p.pSpBase[1] = 11, p.pSpBase[2] = 12, p.pSpBase[3] = 13;
    int base[3];
    for (int k = 0; k < 3; ++k) {
        base[k] = combat_ship(s, 2, {40 + 10 * k, 64, 5, 0}, 8);
        stack_of(ship(base[k]), {-(k + 1)});
    }
    s.felrobban(&ship(base[0]), 0, nullptr, true, true);
    EXPECT_EQ(p.pSpBaseHany, 2);
    EXPECT_EQ(p.pSpBase[1], 12);
    EXPECT_EQ(p.pSpBase[2], 13);
    EXPECT_EQ(ship(base[1]).hajok[0], -1);
    EXPECT_EQ(ship(base[2]).hajok[0], -2);
    // The third base removes its own entry, not one past the list.
    s.felrobban(&ship(base[2]), 0, nullptr, true, true);
    EXPECT_EQ(p.pSpBaseHany, 1);
    EXPECT_EQ(p.pSpBase[1], 12);
}

TEST_F(ShipDamage, TheLastShipOfAFleetTakesTheFleetOutOfTheGalaxy) {
    Legacy_ResetAll();
    build_world_fixture();
    battle_design(1, 10, 5, 10, {{17, 1}});
    battle_design(2, 10, 5, 10, {{17, 1}}, false, 5, 70);
    const int f1 = battle_fleet(1, 10, 1), f2 = battle_fleet(2, 10, 1);
    battle_start({f1, f2});
    SpwC& b = spw[SpaceWar_NewBattle()];
    int rec = -1;
    for (int i = 0; i < b.shipSlots(); ++i)
        if (b.urhajok[i].hasznalt && b.urhajok[i].tulaj == 2) rec = i;
    ASSERT_GE(rec, 0);
    const int hajo = b.urhajok[rec].hajok[0];
    b.dechp(&b.urhajok[rec], 0, 100000, nullptr);
    EXPECT_EQ(Hajok[hajo].hTerv, SZABAD_TERV);
    EXPECT_EQ(Flottak[f2].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(b.oldalak[2].veszteseg, 70);
    for (int i = 0; i < b.flottaDarab; ++i) EXPECT_EQ(b.flottak[i].allapot, b.flottak[i].flotta == f2 ? 1 : 3);
    EXPECT_NE(Flottak[f1].fTulaj, SZABAD_FLOTTA);
}

TEST_F(ShipDamage, AHitOnAPlanetGunDamagesItsBuildingUntilTheGunFalls) {
    int tipus = 0;
    for (int t = 1; t <= 55 && !tipus; ++t)
        if (EpuletekLeiro[t].Talalmany == 113) tipus = t;
    ASSERT_NE(tipus, 0);
    const int slot = building(2, tipus);
    s.bolygo = 2;
    s.bolygoTulaj = 2;
    s.bolygofegyverhozzaad(113, 1, 0, slot);
    bolygofegyvertipus& g = s.bolygoFegyverek[0];
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 16);
    const auto bomb = [&] {
        const PONTTYPE from = ship(a).pos;
        s.Loves2(1, &from, 3, &ship(a), &g, 16, 1);
        lovedektipus* p = live_shots(s, 9).back();
        s.FoldTalalat(p);
        return p;
    };
    const int hp = EpuletekLeiro[tipus].HP;
    lovedektipus* p = bomb();
    EXPECT_EQ(p->lovo, nullptr);
    const int x = fegyverek[16].sebzes[5];
    const int dealt = int(double(x) * (20.0 / 3.0) * 2.0);
    if (dealt >= hp) {
        EXPECT_EQ(g.building, 0);
    } else {
        EXPECT_EQ(Epuletek[2][slot].eDamage, dealt);
        while (g.building != 0) bomb();
    }
    EXPECT_EQ(g.mount.fegyver, -1);
    // A shot at the fallen gun flies on.
    p = bomb();
    EXPECT_NE(p->lovo, nullptr);
}

// --- Projectiles -------------------------------------------------------------------------------------------------

using Projectiles = combat_test;

TEST_F(Projectiles, AMissedShotFliesItsLifeAndDamagesNothing) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {66, 64, 5, 0});
    s.initgombsugar();
    lovedektipus* p = laser_shot(s, a, b);
    p->talal = false;
    for (int t = 0; t < fegyverek[0].elettartam; ++t) s.SpaceWarLovedekek();
    EXPECT_NE(p->lovo, nullptr);
    s.SpaceWarLovedekek();
    EXPECT_EQ(p->lovo, nullptr);
    EXPECT_EQ(ship(b).serules, 0);
}

TEST_F(Projectiles, AShotThatDrewAHitReachesItsTarget) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {74, 64, 5, 0});
    s.initgombsugar();
    lovedektipus* p = laser_shot(s, a, b);
    p->talal = true;
    for (int t = 0; t < 20 && p->lovo; ++t) s.SpaceWarLovedekek();
    EXPECT_EQ(p->lovo, nullptr);
    EXPECT_GT(ship(b).serules, 0);
}

TEST_F(Projectiles, AShotAtAPlanetGunLivesTenTimesItsRowsLife) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0});
    s.bolygoTulaj = 2;
    s.bolygofegyverhozzaad(113, 1, 0, 0); // no building: the gun is gone and the shot flies on
    const PONTTYPE from = ship(a).pos;
    s.Loves2(1, &from, 3, &ship(a), &s.bolygoFegyverek[0], 0, 1);
    lovedektipus* p = live_shots(s, 0).back();
    for (int t = 0; t < 10 * fegyverek[0].elettartam; ++t) s.SpaceWarLovedekek();
    EXPECT_NE(p->lovo, nullptr);
    s.SpaceWarLovedekek();
    EXPECT_EQ(p->lovo, nullptr);
}

TEST_F(Projectiles, AntiMissileEquipmentDivertsTorpedoes) {
    const struct {
        const char* name;
        uint32_t target, shooter;
        int draws;
        bool diverted;
    } cases[] = {
        {"plain ECM against an anti-ECM shooter", 128, 512, 0, false},
        {"plain ECM", 128, 0, 1, true},
        {"advanced ECM against an anti-ECM shooter", 256, 512, 1, true},
        {"both kinds", 384, 0, 2, true},
        {"no equipment", 0, 0, 0, false},
    };
    // A stream state whose next draw in 0..100 is 0: every test that is made diverts.
    uint32_t lucky = 1;
    for (;; ++lucky) {
        RandSeed[6] = lucky;
        if (peek_draws(6, 1, 0, 100)[0] == 0) break;
    }
    for (const auto& c : cases) {
        Legacy_ResetAll();
        build_world_fixture();
        combat_slot();
        const int a = armed_ship(s, 1, {64, 64, 5, 0}, 13);
        const int b = combat_ship(s, 2, {64, 110, 5, 0});
        ship(a).felszereles = c.shooter;
        ship(b).felszereles = c.target;
        s.Loves(&ship(a), &ship(b), 13, 1);
        lovedektipus* p = live_shots(s, 13).back();
        p->talal = true;
        RandSeed[6] = lucky;
        s.SpaceWarLovedekek();
        EXPECT_EQ(draws_since(6, lucky), c.draws) << c.name;
        EXPECT_EQ(p->projDecoyed, c.diverted) << c.name;
        EXPECT_EQ(p->talal, !c.diverted) << c.name;
    }
}

TEST_F(Projectiles, TheLightningGunBurnsTheWholeStackAndChainsToShipsNearIt) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 12);
    const int b = combat_ship(s, 2, {74, 64, 5, 0}); // 30 away: the chain reaches 7.5 around the target
    const int near = combat_ship(s, 2, {76, 64, 5, 0});
    const int far = combat_ship(s, 2, {84, 64, 5, 0});
    stack_of(ship(b), {0, 0, 0});
    s.Loves(&ship(a), &ship(b), 12, 1);
    lovedektipus* p = live_shots(s, 21).back();
    EXPECT_NE(p->villamok[6], nullptr);
    s.SpaceWarLovedekek();
    const int perMember = fegyverek[12].sebzes[0];
    EXPECT_EQ(ship(b).serules, 3 * perMember);
    EXPECT_NE(ship(near).villam, nullptr);
    EXPECT_EQ(ship(near).villamAdat, p);
    EXPECT_EQ(ship(far).villam, nullptr);
    // The ship step burns the chained ship with half the gun's damage.
    s.Mozgatas();
    EXPECT_EQ(ship(near).serules, perMember / 2);
    // Out of the chain's reach the bolt is gone.
    ship(near).pos.y += 30;
    s.SpaceWarLovedekek();
    EXPECT_EQ(ship(near).villam, nullptr);
    // The shot ends with its life; a bolt left hanging on its source goes with it on the next ship step.
    ship(near).pos.y -= 30;
    s.SpaceWarLovedekek();
    ASSERT_NE(ship(near).villam, nullptr);
    p->kor = fegyverek[12].elettartam;
    s.SpaceWarLovedekek();
    EXPECT_EQ(p->lovo, nullptr);
    s.Mozgatas();
    EXPECT_EQ(ship(near).villam, nullptr);
}

// The ray sticks to its target and burns every ship within a third of its size around it each tick, in world
// units and whether the battle is shown or not; the size starts at the shape's and grows toward 80 while the ray
// holds.
TEST_F(Projectiles, TheAntiMatterRayBurnsEveryShipNearItsTarget) {
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 11);
    const int b = combat_ship(s, 2, {100, 64, 5, 0});
    const int near = combat_ship(s, 2, {100, 64, 5, 0});
    const int later = combat_ship(s, 2, {100, 64, 5, 0});
    const int far = combat_ship(s, 2, {100, 64, 5, 0});
    const int own = combat_ship(s, 1, {100, 64, 5, 0});
    ASSERT_FALSE(s.latszik);
    s.Loves(&ship(a), &ship(b), 11, 1);
    lovedektipus* p = live_shots(s, fegyverek[11].alak).back();
    const float start = fegyveralakok[fegyverek[11].alak].meret;
    ASSERT_GT(start, 0.0f);
    ASSERT_LT(start, 80.0f);
    // Stuck on its target.
    p->projAttached = true;
    p->projAttachTick = s.lepesSzamlalo;
    p->sebessegNagysag = 0;
    const PONTTYPE at = ship(b).pos;
    const float reach = start / 3, grown = (80 + start) / 2 / 3;
    ship(near).pos = {at.x, at.y + reach * 0.9f, at.z, 0};
    ship(own).pos = {at.x, at.y, at.z - reach * 0.5f, 0};
    ship(later).pos = {at.x, at.y - (reach + grown) / 2, at.z, 0};
    ship(far).pos = {at.x, at.y + grown * 1.1f, at.z, 0};
    s.SpaceWarLovedekek();
    const int hit = int(float(fegyverek[11].sebzes[0] * p->param) * p->szorzo);
    ASSERT_GT(hit, 0);
    EXPECT_EQ(ship(b).serules, hit);
    EXPECT_EQ(ship(near).serules, hit);
    EXPECT_EQ(ship(own).serules, hit);
    EXPECT_EQ(ship(later).serules, 0);
    EXPECT_EQ(ship(far).serules, 0);
    // Twenty ticks on the ray has grown halfway to 80.
    p->kor = 0;
    p->projAttachTick = s.lepesSzamlalo - 20;
    s.SpaceWarLovedekek();
    EXPECT_EQ(ship(near).serules, 2 * hit);
    EXPECT_EQ(ship(later).serules, hit);
    EXPECT_EQ(ship(far).serules, 0);
}

} // namespace
