/*
 * Checks fighters, planet guns, ship equipment and the figures that infoszamol computes. Small
 * scenes are built in the fixture's slot, a battle step such as SpaceVadaszMozgat or
 * SpaceWarBolygo is run, and the records are read back. Two tests set up designs and fleets in the
 * world instead and let SpaceWar_NewBattle fill a slot, since they check that results of the
 * battle reach the world's own records.
 */
#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/colony_world.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

using Fighters = combat_test;

// A fighter record of the owner with n craft whose single craft falls to `attack` damage, at the point.
vadasztipus& squadron(SpwC& s, int owner, int n, int attack, float x, float y, float z) {
    s.AddUjVadasz(owner, 0, owner, 0, 0, n, 1);
    // Takes the last record as the new one, so AddUjVadasz has to append.
    vadasztipus& v = s.vadaszok[s.vadaszDarab - 1];
    v.fighterAttack = attack;
    v.pos = {x, y, z, 0};
    return v;
}

TEST_F(Fighters, TheStandingOrderSendsThemAtShipsOrAtFighters) {
    // vadaszMod 100 selects ships, kind 1, and 0 selects fighters, kind 2. Both sorts of enemy are
    // present, so the order decides.
    const struct {
        int mode, kind;
    } cases[] = {{100, 1}, {0, 2}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        build_world_fixture();
        combat_slot();
        vadasztipus& f = squadron(s, 1, 4, 10, 0, 0, 0);
        combat_ship(s, 2, {70, 64, 5, 0});
        squadron(s, 2, 4, 10, 0, 30, 0);
        s.resztvevobirodalmakujraszamol();
        s.oldalak[1].vadaszMod = c.mode;
        vadasztipus& mine = s.vadaszok[0];
        s.SpaceVadaszMozgat();
        EXPECT_EQ(mine.celpontTipus, c.kind) << c.mode;
        EXPECT_EQ(mine.allapot, 1) << c.mode;
        (void)f;
    }
}

TEST_F(Fighters, WithoutEnemiesARecordKeepsChoosingAndFliesOn) {
    vadasztipus& f = squadron(s, 1, 4, 10, 0, 0, 0);
    combat_ship(s, 3, {70, 64, 5, 0});
    // The matrix holds a pair twice, so peace has to be written in both directions.
    s.haboru[1][3] = s.haboru[3][1] = 2; // at peace
    s.resztvevobirodalmakujraszamol();
    f.cel[0] = 50, f.cel[1] = 0, f.cel[2] = 0;
    for (int t = 0; t < 20; ++t) s.SpaceVadaszMozgat();
    EXPECT_EQ(f.allapot, 0);
    EXPECT_EQ(f.celpontTipus, 0);
    EXPECT_GT(f.pos.x, 5.0f); // towards its last aim point
}

TEST_F(Fighters, CruiseSpeedsFollowTheIndexModuloFive) {
    for (int i = 0; i < 10; ++i) squadron(s, 1, 1, 10, 0, 0, 0);
    for (int t = 0; t < 10; ++t)
        for (int i = 0; i < 10; ++i) s.setvadaszspeed(&s.vadaszok[i], i);
    // Ten records run through the pattern twice: indexes 2 and 7 both cruise at 0.5 + 0.025 * 2 =
    // 0.55.
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(s.vadaszok[i].sebessegNagysag, 0.5f + 0.025f * float(i % 5)) << i;
    s.vadaszok[0].visszavonul = true;
    for (int t = 0; t < 40; ++t) s.setvadaszspeed(&s.vadaszok[0], 0);
    EXPECT_FLOAT_EQ(s.vadaszok[0].sebessegNagysag, 3.5f);
}

TEST_F(Fighters, EveryHitDestroysAtLeastOneCraftAndAtMostAll) {
    const struct {
        int units, attack, barrels, lost;
    } cases[] = {
        {10, 1000, 1, 1}, // far below one craft's worth
        {10, 3, 1, 2},    // a laser's 6 against 3 a craft
        {10, 1, 5, 10},   // more than the record holds
    };
    // The loss is the damage divided by fighterAttack, kept between 1 and the craft present: 6 /
    // 1000 gives 0 and becomes 1, 6 / 3 gives 2, and five barrels give 30 / 1, cut to 10.
    for (const auto& c : cases) {
        const int a = armed_ship(s, 1, {64, 64, 5, 0}, 0, c.barrels);
        vadasztipus& f = squadron(s, 2, c.units, c.attack, 0, 3, 0);
        s.Loves2(1, &s.urhajok[a].pos, 4, &s.urhajok[a], &f, 0, c.barrels);
        // The hit of an earlier case freed its shot, so the last live one is the shot just fired.
        lovedektipus* p = live_shots(s, 0).back();
        EXPECT_TRUE(p->talal);
        s.VadaszTalalat(p);
        EXPECT_EQ(f.units, c.units - c.lost) << c.attack;
        EXPECT_EQ(f.hasznalt, c.lost < c.units) << c.attack;
        EXPECT_EQ(p->lovo, nullptr);
    }
}

TEST_F(Fighters, LostCraftLeaveTheirFleetAndAnEmptiedFleetGoes) {
    // Drops the fixture's slot: this battle has to come from world fleets, so that a loss can be
    // charged to a Tankok record.
    Legacy_ResetAll();
    build_world_fixture();
    battle_design(1, 10, 5, 10, {{17, 1}});
    battle_design(2, 11, 2, 5, {}, true, 2, 4);
    const int f1 = battle_fleet(1, 10, 1);
    const int f2 = FlottaNew("Carrier", 2, 0, 100, 100, 30);
    battle_fighters(f2, 11, 6);
    Flottak[f2].fHanyHajo = 6;
    battle_start({f1, f2});
    SpwC& b = spw[SpaceWar_NewBattle()];
    ASSERT_GT(b.vadaszDarab, 0);
    int craft = 0;
    // The six craft may be split over several records, so their units are summed.
    for (int i = 0; i < b.vadaszDarab; ++i) craft += b.vadaszok[i].units;
    EXPECT_EQ(craft, 6);
    vadasztipus& v = b.vadaszok[0];
    const int n = v.units;
    b.DecVadaszHp(&v, 1); // a bolt's touch still takes one craft
    EXPECT_EQ(v.units, n - 1);
    int left = 0;
    // Tankok is counted from 1 up to and including OsszHanyTank. The craft lost in battle must be
    // gone from the fleet too: 6 - 1 = 5.
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv == 11 && Tankok[k].kTulaj == f2) left += Tankok[k].kDarab;
    EXPECT_EQ(left, 5);
}

TEST_F(Fighters, AFighterFiresItsRowWhenItsTargetIsCloseAndAhead) {
    const int t = combat_ship(s, 2, {64, 64, 5, 0});
    vadasztipus& f = squadron(s, 1, 3, 10, 0, -20, 0);
    f.fighterType = 5;
    f.celpont = &ship(t);
    f.celpontTipus = 1;
    f.allapot = 1;
    // Points up the y axis, from the fighter at -20 toward its target; the reversed heading
    // further down must stop the fire.
    f.fighterHeading[0] = 0, f.fighterHeading[1] = 1, f.fighterHeading[2] = 0;
    f.fighterReload = 0;
    s.vadaszloves(&f);
    const auto shots = live_shots(s, fegyverek[35].alak);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->fegyver, 35);
    EXPECT_EQ(shots[0]->loboTipus, 1);
    EXPECT_EQ(shots[0]->param, 1);
    const int T = fegyverek[35].ujratoltes;
    EXPECT_GE(f.fighterReload, T);
    // The reload is T plus a draw below T / 3, so a T of 90 would give 90 to 119. Ships' mounts
    // draw below T instead.
    EXPECT_LE(f.fighterReload, T + T / 3 - 1);
    // Facing away it holds its fire.
    f.fighterReload = 0;
    f.fighterHeading[1] = -1;
    s.vadaszloves(&f);
    EXPECT_EQ(live_shots(s, fegyverek[35].alak).size(), 1u);
}

TEST_F(Fighters, ARetreatingRecordLeavesAtTheEdgeUnharmed) {
    vadasztipus& f = squadron(s, 1, 5, 10, 380, 0, 0);
    f.visszavonul = true;
    f.visszavonulValtozat = false;
    // At x = 380 the record is still in the battle and has its retreat time counted; at 390 it is
    // past the edge and its place is freed.
    s.vadaszmeghalas();
    EXPECT_EQ(f.visszavonulIdo, 1);
    EXPECT_TRUE(f.hasznalt);
    f.pos.x = 390;
    s.vadaszmeghalas();
    EXPECT_FALSE(f.hasznalt);
    EXPECT_EQ(f.units, 0);
}

// --- Planet guns, equipment and the battle's figures ------------------------------------------------------------

using PlanetGuns = combat_test;

TEST_F(PlanetGuns, AGunFiresAtTheLowestEnemyAnywhereAndAShieldGeneratorNever) {
    s.bolygoTulaj = 1;
    s.bolygofegyverhozzaad(113, 1, 0, 1);
    s.bolygofegyverhozzaad(121, 1, 0, 2); // a shield generator
    combat_ship(s, 1, {64, 64, 5, 0});
    const int first = combat_ship(s, 2, {120, 120, 5, 0});
    const int second = combat_ship(s, 2, {10, 10, 5, 0});
    bolygofegyvertipus& gun = s.bolygoFegyverek[0];
    bolygofegyvertipus& shield = s.bolygoFegyverek[1];
    // Kept to show that the generator's mount was left alone, since firing would have started a
    // new reload.
    const int shieldCounter = shield.mount.toltes;
    gun.mount.toltes = 0;
    s.SpaceWarBolygo();
    auto shots = live_shots(s, fegyverek[20].alak);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->celpont, &ship(first));
    EXPECT_EQ(shots[0]->loboTipus, 2);
    const int T = fegyverek[20].ujratoltes;
    EXPECT_GE(gun.mount.toltes, T);
    EXPECT_LE(gun.mount.toltes, T + T / 3 - 1);
    EXPECT_EQ(shield.mount.toltes, shieldCounter);

    // Ordered at a ship it keeps to it until the ship dies.
    s.colonygunattacksship(0, second);
    gun.mount.toltes = 0;
    s.SpaceWarBolygo();
    shots = live_shots(s, fegyverek[20].alak);
    EXPECT_EQ(shots.back()->celpont, &ship(second));
    ship(second).hasznalt = false;
    gun.mount.toltes = 0;
    // The dead target is dropped and the next one chosen within the same call, so the gun loses no
    // shot.
    s.SpaceWarBolygo();
    EXPECT_EQ(gun.celpont, -1);
    EXPECT_EQ(live_shots(s, fegyverek[20].alak).back()->celpont, &ship(first));
}

TEST_F(PlanetGuns, JammersAndCloakingDevices) {
    const int a = combat_ship(s, 1, {64, 64, 5, 0});
    const int b = combat_ship(s, 2, {67, 64, 5, 0}); // 9 apart
    const int c = combat_ship(s, 2, {100, 64, 5, 0});
    // Bit 1024 is the cloaking device and bit 64 the jammer. Cells are 3 units wide, so c is 108
    // units from its enemy a, far outside the 20 that keep a ship visible.
    ship(a).felszereles = 1024;
    ship(b).felszereles = 1024 | 64;
    ship(c).felszereles = 1024;
    s.SpaceWarSpecialpodfrissit(); // the first call runs the step
    EXPECT_EQ(s.podVisszaszamlalo, 10);
    EXPECT_TRUE(ship(a).jammed); // b's jammer
    EXPECT_FALSE(ship(b).jammed);
    // Enemies closer than 20 both stay visible for 50 steps; the lone one hides.
    EXPECT_EQ(ship(a).revealTimer, 50);
    EXPECT_EQ(ship(b).revealTimer, 50);
    EXPECT_FALSE(ship(a).cloaked);
    EXPECT_TRUE(ship(c).cloaked);
    // A cloaked ship is no target: the gun's list skips it.
    int32_t list[120];
    EXPECT_EQ(s.ellensegkigyujtcs(1, list), 1);
    EXPECT_EQ(list[0], b);
    // Nine calls later nothing happens; the tenth runs the step again.
    for (int k = 0; k < 9; ++k) s.SpaceWarSpecialpodfrissit();
    EXPECT_TRUE(ship(c).cloaked);
    ship(c).revealTimer = 45; // it fired
    // The step lowers revealTimer from 45 to 44, and a ship whose timer is still running cannot
    // stay cloaked.
    s.SpaceWarSpecialpodfrissit();
    EXPECT_FALSE(ship(c).cloaked);
    EXPECT_EQ(ship(c).revealTimer, 44);
}

TEST_F(PlanetGuns, ASideIsContestedBelowAThirdOfAnEnemysStrength) {
    const struct {
        int strong, weak;
        bool strongContested;
    } cases[] = {{300, 100, false}, {299, 100, true}, {100, 100, true}};
    // A side is contested when its strength is below three times the enemy's: 299 against 100 is,
    // 300 is not. The weaker or equal side is contested in all three cases.
    for (const auto& c : cases) {
        Legacy_ResetAll();
        build_world_fixture();
        battle_design(1, 10, 5, 10, {}, false, 5, c.strong);
        battle_design(2, 10, 5, 10, {}, false, 5, c.weak);
        const int f1 = battle_fleet(1, 10, 1), f2 = battle_fleet(2, 10, 1);
        Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 1;
        battle_start({f1, f2});
        SpwC& b = spw[SpaceWar_NewBattle()];
        // The order of the two ships in the slot is not assumed; the owner tells whose index into
        // Hajok it is.
        const int s1 = b.urhajok[0].tulaj == 1 ? b.urhajok[0].hajok[0] : b.urhajok[1].hajok[0];
        const int s2 = b.urhajok[0].tulaj == 2 ? b.urhajok[0].hajok[0] : b.urhajok[1].hajok[0];
        Hajok[s1].hCsata = 7;
        Hajok[s2].hCsata = 255;
        b.infoszamol();
        EXPECT_EQ(b.oldalak[1].ero, c.strong);
        EXPECT_EQ(b.oldalak[2].ero, c.weak);
        EXPECT_EQ(b.oldalak[1].tulerobenVolt, c.strongContested) << c.strong;
        EXPECT_TRUE(b.oldalak[2].tulerobenVolt) << c.strong;
        EXPECT_EQ(Hajok[s1].hCsata, c.strongContested ? 8 : 7) << c.strong;
        EXPECT_EQ(Hajok[s2].hCsata, 255) << c.strong; // the byte stops at its top
        // Only the first run after the set-up gives the bonus.
        b.infoszamol();
        EXPECT_EQ(Hajok[s1].hCsata, c.strongContested ? 8 : 7) << c.strong;
        EXPECT_TRUE(b.oldalak[1].visszavonulhat);
    }
}

TEST_F(PlanetGuns, TheWeaponButtonsShowTheSelectionsReadiness) {
    s.jatekos = 1;
    const int a = armed_ship(s, 1, {64, 64, 5, 0}, 0, 2); // lasers: button 0
    s.fegyverhozzaad(&ship(a), 13, 1, 0);               // a torpedo
    hajofegyvertipus& laser = ship(a).fegyverek[0];
    laser.toltesKezdet = 150;
    laser.toltes = 150; // just fired
    // Clears bit 13 alone, so the torpedo's button must read 6 while the laser's reads 7.
    ship(a).fegyverKapcsolo = ~(1 << 13);
    s.infoszamol(); // nothing selected: the buttons keep their state
    EXPECT_EQ(s.weaponCategoryState[0], 0);
    s.kijelol(a);
    s.infoszamol();
    EXPECT_EQ(s.groupWeapons[0], 2);
    // Readiness is 0 for a mount that has just fired, with toltes equal to toltesKezdet, and 170
    // for a ready one.
    EXPECT_EQ(s.groupReady[0], 0);
    EXPECT_EQ(s.weaponCategoryState[0], 7);
    laser.toltes = -1;
    s.infoszamol();
    EXPECT_EQ(s.groupReady[0], 170);
    EXPECT_EQ(s.infoKijeloltHajok, 1);
    EXPECT_EQ(s.infoHp, ship(a).hp);
    int torpedo = -1;
    for (int g = 0; g < 10; ++g)
        if ((fegyvernevek[g].maszk >> 13) & 1) torpedo = g;
    // The button was searched by its mask, so its position in fegyvernevek is free to change.
    // ASSERT keeps a failed search from indexing with -1.
    ASSERT_GE(torpedo, 0);
    EXPECT_EQ(s.weaponCategoryState[torpedo], 6); // switched off
}

} // namespace
