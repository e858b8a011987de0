#include "sources_base/space_battle/spwc.h"

#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/utkeres.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/legacy_files.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace testsupport;

// The fixture world with a data folder for formation files; the attacker is empire 1, the defender empire 2.
class BattleSetup : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        data = std::make_unique<LegacyDataDir>();
    }
    void TearDown() override {
        world_test::TearDown();
        data.reset();
    }
    // Five ship slots of kind 0 far apart, as "felallas1".
    void five_slots() {
        std::vector<felallashely> slots;
        for (int k = 0; k < 5; ++k) slots.push_back(formation_slot(20 + 10 * k, 30, 5, 0));
        write_formation(*data, "felallas1", formation_file(slots));
    }
    SpwC& battle(std::initializer_list<int> fleets, int planet = 0) {
        battle_start(fleets, planet);
        const int s = SpaceWar_NewBattle();
        EXPECT_GE(s, 0);
        return spw[s < 0 ? 0 : s];
    }
    static std::vector<const urhajotipus*> ships_of(const SpwC& s, int owner) {
        std::vector<const urhajotipus*> out;
        for (int i = 0; i < s.shipSlots(); ++i)
            if (s.urhajok[i].hasznalt && s.urhajok[i].tulaj == owner) out.push_back(&s.urhajok[i]);
        return out;
    }
    std::unique_ptr<LegacyDataDir> data;
};

TEST_F(BattleSetup, TwelveShipsInFiveSlotsStackTheRestOnTheSmallestStacks) {
    five_slots();
    battle_design(1, 10, 5, 100, {{17, 2}, {49, 1}});
    const int f = battle_fleet(1, 10, 12);
    for (int i = 1; i <= OsszHanyHajo; ++i) Hajok[i].hCsata = 1;
    SpwC& s = battle({f});
    const auto ships = ships_of(s, 1);
    ASSERT_EQ(ships.size(), 5u);
    const int members[5] = {3, 3, 2, 2, 2};
    int total = 0;
    for (const urhajotipus* h : ships) total += h->darab;
    EXPECT_EQ(total, 12);
    // Stacks fill in turn, the first of the least filled first: 3, 3, 2, 2, 2 in placement order.
    for (size_t i = 0; i < ships.size(); ++i) {
        const urhajotipus& h = *ships[i];
        EXPECT_EQ(h.darab, members[i]) << i;
        EXPECT_EQ(h.hp, 1500 * h.darab);
        EXPECT_EQ(h.pajzs, 225 * h.darab);
        EXPECT_EQ(h.tapasztalat, h.darab);
        EXPECT_EQ(h.kezdoDarab, 1);
        ASSERT_EQ(h.fegyverDarab, 1);
        EXPECT_EQ(h.fegyverek[0].darab, 2 * h.darab);
        EXPECT_EQ(h.racsPos.x, 20 + 10 * int(i));
        EXPECT_EQ(h.racsPos.y, 30);
        EXPECT_EQ(h.tipus, 0);
        EXPECT_EQ(h.tipusnev, &tipusnevek[1][0]);
    }
    EXPECT_EQ(s.oldalak[1].belepoHajok[0].listSlot, ships[0]->index);
    EXPECT_EQ(s.valasztottFelallas, 0); // the local player's side was placed by "felallas1"
    EXPECT_TRUE(s.felallasValasztas);
}

TEST_F(BattleSetup, EquipmentBecomesShieldsBitsAndMounts) {
    battle_design(1, 10, 5, 100, {{49, 1}, {50, 1}, {37, 1}, {55, 1}});
    battle_design(1, 11, 5, 100, {{17, 2}, {18, 1}, {17, 3}, {65, 1}, {68, 2}});
    SpwC& s = battle({battle_fleet(1, 10, 1), battle_fleet(1, 11, 1)});
    const auto ships = ships_of(s, 1);
    ASSERT_EQ(ships.size(), 2u);
    const urhajotipus& pajzsos = *ships[0];
    EXPECT_EQ(pajzsos.pajzs, 675); // 0.45 x 1500
    EXPECT_EQ(pajzsos.felszereles, 1u | 2u | 32u | 1024u);
    EXPECT_EQ(pajzsos.fegyverDarab, 0);
    EXPECT_FLOAT_EQ(pajzsos.minLotav, 0);

    const urhajotipus& fegyveres = *ships[1];
    ASSERT_EQ(fegyveres.fegyverDarab, 4);
    const struct {
        int row, barrels, kind;
    } mounts[] = {{0, 5, 1}, {1, 1, 1}, {13, 1, 1}, {16, 2, 2}};
    for (int i = 0; i < 4; ++i) {
        const hajofegyvertipus& m = fegyveres.fegyverek[i];
        EXPECT_EQ(m.fegyver, mounts[i].row);
        EXPECT_EQ(m.darab, mounts[i].barrels);
        EXPECT_EQ(m.tipus, mounts[i].kind);
        EXPECT_EQ(m.sebzes[0], fegyverek[m.fegyver].sebzes[0]);
        EXPECT_GE(m.toltes, 2 * m.ujratoltes / 3);
        EXPECT_LT(m.toltes, m.ujratoltes);
        EXPECT_EQ(m.toltesKezdet, m.toltes);
    }
    // Ranges of the weapons that fire at ships only: 50 (lasers) and 20000 (torpedo); the bomb's does not count.
    EXPECT_FLOAT_EQ(fegyveres.minLotav, 50);
    EXPECT_FLOAT_EQ(fegyveres.maxLotav, 20000);
}

TEST_F(BattleSetup, APlanetGivesItsGunsShieldsAndAtMostEightSpaceBases) {
    battle_design(2, 12, 78, 500);
    Bolygok[2].pTulaj = 2;
    Bolygok[2].pSpBaseHany = 10;
    for (int k = 1; k <= 10; ++k) Bolygok[2].pSpBase[k] = 12;
    const auto tipus = [](int talalmany) {
        for (int t = 1; t <= 55; ++t)
            if (EpuletekLeiro[t].Talalmany == talalmany) return t;
        return 0;
    };
    const int agyu = EpuletNew(2, tipus(113), true, 10, 10, 0);
    const int pajzs = EpuletNew(2, tipus(121), true, 20, 20, 0);
    const int kikapcsolt = EpuletNew(2, tipus(114), true, 30, 30, 0);
    const int epul = EpuletNew(2, tipus(115), false, 40, 40, 0);
    for (int slot : {agyu, pajzs, epul}) Epuletek[2][slot].buildingState |= eAktiv;
    (void)kikapcsolt; // not active: no gun

    battle_design(1, 10, 5, 100, {{17, 1}});
    SpwC& s = battle({battle_fleet(1, 10, 1)}, 2);
    EXPECT_EQ(s.bolygo, 2);
    EXPECT_EQ(s.bolygoTulaj, 2);
    ASSERT_EQ(s.bolygoFegyverDarab, 2);
    const bolygofegyvertipus& g = s.bolygoFegyverek[0];
    EXPECT_EQ(g.mount.fegyver, 20);
    EXPECT_EQ(g.building, agyu);
    EXPECT_FLOAT_EQ(g.gunScale, 1.0f);
    EXPECT_EQ(g.reveal, 1); // not the local player's planet
    EXPECT_LT(g.mount.toltes, g.mount.ujratoltes);
    const bolygofegyvertipus& p = s.bolygoFegyverek[1];
    EXPECT_EQ(p.mount.fegyver, -1);
    EXPECT_FLOAT_EQ(p.gunScale, 1.3f);
    EXPECT_EQ(p.gunIndex, 1);
    EXPECT_EQ(p.celpont, -1);
    // Guns stand on the planet's sphere (radius 1024 around the planet's centre).
    const float dx = g.pos[0] - 1200, dy = g.pos[1] - 200, dz = g.pos[2] - 1200;
    EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1024.0f * 1024.0f, 10.0f);

    const auto bases = ships_of(s, 2);
    ASSERT_EQ(bases.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(bases[size_t(k)]->tipus, 9);
        ASSERT_EQ(bases[size_t(k)]->darab, 1);
        EXPECT_EQ(bases[size_t(k)]->hajok[0], -(k + 1));
        EXPECT_EQ(bases[size_t(k)]->tapasztalat, -1);
    }
    EXPECT_EQ(s.oldalak[2].belepoHajoDarab, 8);
    // Participants by first appearance: the attacker's ships, then the planet owner's with ships and guns.
    ASSERT_EQ(s.resztvevoDarab, 2);
    EXPECT_EQ(s.resztvevok[0], 1);
    EXPECT_EQ(s.resztvevok[1], 2);
    EXPECT_EQ(s.participantFlags[1], 1 | 4);
    EXPECT_EQ(s.ellensegescsoport(1), 2);
    EXPECT_EQ(s.ellensegescsoport(3), 2); // the last hostile participant with ships
}

// A fleet that joins a battle over a planet brings its own ships and nothing of the planet's: the guns and the
// space bases stand from the battle's start (each fleet that joined once put up another set of them, counted in
// again as ships the defender brought).
TEST_F(BattleSetup, AFleetJoiningABattleOverAPlanetBringsNoSecondSetOfItsGunsAndBases) {
    battle_design(2, 12, 78, 500);
    Bolygok[2].pTulaj = 2;
    Bolygok[2].pSpBaseHany = 2;
    Bolygok[2].pSpBase[1] = Bolygok[2].pSpBase[2] = 12;
    int gun_type = 0;
    for (int t = 1; t <= 55 && !gun_type; ++t)
        if (EpuletekLeiro[t].Talalmany == 113) gun_type = t;
    const int gun = EpuletNew(2, gun_type, true, 10, 10, 0);
    Epuletek[2][gun].buildingState |= eAktiv;
    battle_design(1, 10, 5, 100);
    battle_design(2, 10, 5, 100);
    const int defenders = battle_fleet(2, 10, 3);
    SpwC& s = battle({battle_fleet(1, 10, 4), defenders}, 2);
    ASSERT_EQ(s.bolygoFegyverDarab, 1);
    const auto members = [&](int owner) {
        int n = 0;
        for (const urhajotipus* h : ships_of(s, owner)) n += h->darab;
        return n;
    };
    ASSERT_EQ(members(2), 5) << "three ships and two bases";
    SpwC& again = battle({battle_fleet(1, 10, 2), defenders}, 2);
    ASSERT_EQ(&again, &s) << "the fleet joins the battle its enemy fights";
    EXPECT_EQ(s.bolygoFegyverDarab, 1) << "the planet's guns";
    EXPECT_EQ(members(2), 5) << "the defender's ships and bases";
    EXPECT_EQ(members(1), 6) << "the attacker's first fleet and the one that joined";
    EXPECT_EQ(s.oldalak[2].shipsIn, 3) << "the defender's ships brought in";
    EXPECT_EQ(s.oldalak[2].basesIn, 2) << "its bases, once";
    EXPECT_EQ(s.oldalak[2].gunsIn, 1) << "its gun, once";
    EXPECT_EQ(s.oldalak[1].shipsIn, 6);
    EXPECT_EQ(s.oldalak[1].basesIn + s.oldalak[1].gunsIn, 0);
}

TEST_F(BattleSetup, TwoHundredFightersBecomeSixtyRecords) {
    battle_design(1, 10, 5, 100);
    battle_design(1, 11, 2, 5, {}, true, 2, 7);
    battle_design(2, 10, 5, 100);
    const int f = battle_fleet(1, 10, 1);
    battle_fighters(f, 11, 200);
    SpwC& s = battle({f, battle_fleet(2, 10, 1)});
    ASSERT_EQ(s.vadaszDarab, 60);
    EXPECT_EQ(s.fighterTotal, 60);
    EXPECT_EQ(s.oldalak[1].belepoVadaszDarab, 200);
    int craft = 0;
    for (int i = 0; i < 60; ++i) {
        const vadasztipus& v = s.vadaszok[i];
        EXPECT_EQ(v.units, i < 20 ? 4 : 3) << i;
        EXPECT_EQ(v.fighterType, 1);
        EXPECT_EQ(v.particleGroup, 1);
        EXPECT_EQ(v.particleIndex, i);
        EXPECT_EQ(v.fighterAttack, 7);
        EXPECT_EQ(v.fighterFleet, f);
        // Around the side's start point (0, -50, 0) of the first of two sides, by -7..11 on each axis.
        EXPECT_GE(v.pos.y, -57.0f);
        EXPECT_LE(v.pos.y, -39.0f);
        EXPECT_GE(v.pos.x, -7.0f);
        EXPECT_LE(v.pos.x, 11.0f);
        craft += v.units;
    }
    EXPECT_EQ(craft, 200);
    EXPECT_FLOAT_EQ(s.oldalak[1].belepoPont[1], -50.0f);
    EXPECT_FLOAT_EQ(s.oldalak[2].belepoPont[1], 50.0f);
}

TEST_F(BattleSetup, FewFightersGetARecordEachAndTheirParticleGroupIsClamped) {
    battle_design(1, 10, 5, 100);
    battle_design(1, 11, 1, 5, {}, true, 1);
    battle_design(1, 12, 4, 5, {}, true, 9);
    const int f = battle_fleet(1, 10, 1);
    battle_fighters(f, 11, 1);
    battle_fighters(f, 12, 2);
    battle_fighters(f, 11, 2); // same fleet and design: one batch of 3
    SpwC& s = battle({f});
    // Five craft in all: no scaling, a record per craft; the batches in the order of their first stack.
    ASSERT_EQ(s.vadaszDarab, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.vadaszok[i].units, 1);
        EXPECT_EQ(s.vadaszok[i].fighterDesign, i < 3 ? 11 : 12);
        EXPECT_EQ(s.vadaszok[i].particleGroup, i < 3 ? 0 : 3); // the particle group is clamped
    }
    EXPECT_EQ(s.vadaszok[4].fighterType, 8); // hull 9 - 1, kept as it is
    EXPECT_EQ(s.vadaszok[4].particleIndex, 1);
}

TEST_F(BattleSetup, AsteroidsStandInsideTheGridWithoutTouching) {
    battle_design(1, 10, 5, 100);
    asteroidak = true;
    int placed = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        RandomInit(seed);
        SpwC& s = battle({battle_fleet(1, 10, 1)});
        ASSERT_TRUE(s.aszteroidak);
        for (int i = 0; i < s.shipSlots(); ++i) {
            const urhajotipus& h = s.urhajok[i];
            if (!h.hasznalt || h.tulaj != 0) continue;
            ++placed;
            EXPECT_GE(h.terv, 0x8000);
            EXPECT_LE(h.racsPos.x, 127);
            EXPECT_LE(h.racsPos.y, 127);
            EXPECT_LE(h.racsPos.z, 9); // the draws reach 10
            EXPECT_EQ(h.hp, 10000);
        }
        s.EndSpaceWar();
    }
    EXPECT_GT(placed, 10);
}

TEST_F(BattleSetup, AnAsteroidWithoutRoomIsDroppedAfterItsTries) {
    SpwC& s = spw[0];
    ASSERT_TRUE(s.InitSpaceWar());
    asteroidak = true;
    s.aszteroidak = true;
    s.aszteroidaDarab[0] = 2;
    s.aszteroidaDarab[1] = s.aszteroidaDarab[2] = 0;
    // A wall whose footprint covers the whole grid.
    const int wall = s.AddUjUrhajo(0, 0x8002, 0, 0, 0, -1, -1);
    tipusnevtipus big = tipusnevek[0][2];
    big.felMeret = big.felMeretZ = 300;
    s.urhajok[wall].tipusnev = &big;
    battle_start({});
    s.AddFleet();
    EXPECT_EQ(s.urhajoDarab, 2);
    EXPECT_TRUE(s.urhajok[wall].hasznalt);
    EXPECT_FALSE(s.urhajok[1].hasznalt);
    s.urhajok[wall].tipusnev = nullptr;
}

TEST_F(BattleSetup, SlotsRunOutAtOneHundredNineteen) {
    SpwC& s = spw[0];
    ASSERT_TRUE(s.InitSpaceWar());
    for (int i = 0; i < 119; ++i) ASSERT_EQ(s.AddUjUrhajo(0, 0x8000, 0, 0, 0, -1, -1), i);
    EXPECT_EQ(s.AddUjUrhajo(0, 0x8000, 0, 0, 0, -1, -1), -1);
    s.urhajok[7].hasznalt = false;
    EXPECT_EQ(s.AddUjUrhajo(0, 0x8001, 0, 0, 0, -1, -1), 7);
    EXPECT_EQ(s.urhajok[7].tipus, 1);
    EXPECT_EQ(s.AddUjUrhajo(0, 0x8000, 5, 0, 0, -1, -1), -1); // no design 0x8000 needed, but 119 in use
    EXPECT_EQ(s.AddUjUrhajo(1, 999, 1, 1, 0, -1, -1), -1);    // no such design
}

TEST_F(BattleSetup, ProjectilePoolsBelongToTheirSlot) {
    ASSERT_TRUE(spw[0].InitSpaceWar());
    ASSERT_TRUE(spw[1].InitSpaceWar());
    EXPECT_EQ(spw[0].lovedekPoolok[0].darab, 50);
    EXPECT_EQ(spw[0].lovedekPoolok[22].lovedekek, nullptr); // a row without a shape
    spw[0].lovedekPoolok[5].lovedekek[3].lovo = &spw[0].urhajok[0];
    // Ending one battle leaves the other's projectiles alone.
    spw[1].aktiv = true;
    spw[1].EndSpaceWar();
    EXPECT_EQ(spw[1].lovedekPoolok[5].lovedekek, nullptr);
    ASSERT_NE(spw[0].lovedekPoolok[5].lovedekek, nullptr);
    EXPECT_EQ(spw[0].lovedekPoolok[5].lovedekek[3].lovo, &spw[0].urhajok[0]);
}

} // namespace
