#include "sources_base/space_battle/spwc.h"

#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Slot 0 with empire 1 (the computer's side) against empire 2; empire 3 is at peace with both.
class SpaceBattleTactics : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        battle = std::make_unique<space_battle>(s);
        s.haboru[1][3] = s.haboru[3][1] = s.haboru[2][3] = s.haboru[3][2] = 2;
        s.miBirodalom = 1;
        s.miHaboru = s.haboru[1];
    }
    void TearDown() override {
        battle.reset();
        Legacy_ResetAll();
    }
    // The (ship, target) attack orders the ships hold.
    std::vector<std::pair<int, int>> attacks() const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < s.urhajoDarab; ++i)
            if (s.urhajok[i].parancs == 3 && s.urhajok[i].celpontTipus == 1)
                out.emplace_back(i, static_cast<urhajotipus*>(s.urhajok[i].celpont)->index);
        return out;
    }
    // The ship holds a move order to the cell of the point, given since the last call.
    void expect_moved(int ship, float x, float y, float z) {
        urhajotipus& h = s.urhajok[ship];
        const PONTTYPE p = {x, y, z, 0};
        RACSPONTTYPE c;
        s.pos2racspos(&p, &c);
        EXPECT_EQ(h.parancs, 1) << ship;
        EXPECT_EQ(h.utolsoTervLepes, -1000) << ship;
        EXPECT_EQ(h.utpontok[0].x, c.x) << ship;
        EXPECT_EQ(h.utpontok[0].y, c.y) << ship;
        EXPECT_EQ(h.utpontok[0].z, c.z) << ship;
        h.utolsoTervLepes = 0;
    }
    std::vector<int> members(int empire, int group) const {
        const csapattipus& g = s.oldalak[empire].csapatok[group];
        return std::vector<int>(g.tagok, g.tagok + g.darab);
    }

    SpwC& s = spw[0];
    std::unique_ptr<space_battle> battle;
};

TEST_F(SpaceBattleTactics, OneShipFormsOneGroupThatStaysWhereItIs) {
    battle->ship_at(1, 3, 30, -40);
    s.SpaceWarMI(1);
    EXPECT_EQ(s.oldalak[1].miFazis, 1);
    ASSERT_EQ(s.oldalak[1].csapatDarab, 1);
    EXPECT_EQ(members(1, 0), std::vector<int>{0});
    EXPECT_EQ(s.urhajok[0].parancs, 0); // the first pass only forms the groups

    s.SpaceWarMI(1);
    expect_moved(0, 3, 30, -40);
    EXPECT_EQ(s.oldalak[1].csapatok[0].allapot, 1);
}

TEST_F(SpaceBattleTactics, FiveShipsFormGroupsOfThreeAndTwoFromTheEdgeOfTheFleet) {
    // Along y: the ship at 100 is the farthest from the average (40) and starts the first group.
    const float ys[5] = {0, 10, 20, 70, 100};
    for (float y : ys) battle->ship_at(1, 0, y, 0);
    battle->ship_at(2, 0, 50, 50); // another empire's ship joins no group of empire 1
    s.MIcsapatokraoszt2(1, 2);
    ASSERT_EQ(s.oldalak[1].csapatDarab, 2);
    EXPECT_EQ(members(1, 0), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(members(1, 1), (std::vector<int>{1, 0}));
}

TEST_F(SpaceBattleTactics, TwoGroupsSpreadApartInsideTheBox) {
    // Two pairs 176 apart along y: each group moves 10 away from their common centre (y 89), clamped two cells
    // inside the battle box (y up to 186, height x up to 9).
    battle->ship_at(1, 12, 0, 0);
    battle->ship_at(1, 12, 2, 0);
    battle->ship_at(1, 12, 176, 0);
    battle->ship_at(1, 12, 178, 0);
    s.oldalak[1].miFazis = 1;
    s.MIcsapatokraoszt2(1, 2);
    ASSERT_EQ(s.oldalak[1].csapatDarab, 2);
    EXPECT_EQ(members(1, 0), (std::vector<int>{0, 1}));
    s.urhajok[1].parancs = 1; // busy ships are left alone
    s.MIellensegmegtamad();
    expect_moved(0, 9, -9, 0);
    expect_moved(2, 9, 186, 0);
    expect_moved(3, 9, 186, 0);
    EXPECT_EQ(s.urhajok[1].utolsoTervLepes, 0);
    // Sent once: the next pass attacks instead of moving again.
    s.MIellensegmegtamad();
    for (int i : {0, 2, 3}) EXPECT_EQ(s.urhajok[i].utolsoTervLepes, 0) << i;
}

TEST_F(SpaceBattleTactics, TargetsTieOnWholeUnitsAndTheLowerSlotWins) {
    urhajotipus& a = battle->ship_at(1, 0, 0, 0);
    battle->ship_at(2, 0, 5.9f, 0); // slot 1
    battle->ship_at(2, 0, 0, 5.2f); // slot 2: 5.2 and 5.9 both count as 5
    battle->ship_at(2, 0, 0, -5.0f).pod = true; // pods are no enemies
    battle->ship_at(3, 0, 1, 0);                // at peace
    battle->ship_at(0, 0, 0, 1);                // no owner
    EXPECT_EQ(s.MIlegtamadhatobbellenseg(0), 1);

    int32_t list[120];
    EXPECT_EQ(s.ellensegkigyujt(list), 2);
    const int32_t reversed[2] = {2, 1};
    EXPECT_EQ(s.legtamadhatobb(0, reversed, 2), 0); // first of equals in the list
    EXPECT_EQ(s.legtamadhatobb(0, list, 0), -1);

    // Beyond every distance the shortest range makes all equal: the first in slot order.
    battle->ship_at(2, 0, 3, 0); // slot 6, the nearest
    EXPECT_EQ(s.MIlegtamadhatobbellenseg(0), 6);
    a.minLotav = 50;
    EXPECT_EQ(s.MIlegtamadhatobbellenseg(0), 1);
}

TEST_F(SpaceBattleTactics, SentGroupsAttackAndWithoutEnemiesStayIdle) {
    battle->ship_at(1, 0, 0, 0).minLotav = 10;
    battle->ship_at(1, 0, 1, 0).minLotav = 10;
    s.oldalak[1].miFazis = 1;
    s.MIcsapatokraoszt2(1, 2);
    for (int g = 0; g < 2; ++g) s.oldalak[1].csapatok[g].allapot = 1;
    s.MIellensegmegtamad();
    EXPECT_TRUE(attacks().empty());

    battle->ship_at(2, 0, 40, 0);
    s.MIellensegmegtamad();
    EXPECT_EQ(attacks(), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
}

TEST_F(SpaceBattleTactics, RetreatTest) {
    struct Case {
        const char* name;
        int ships;
        int ero, veszteseg, enemy;
        bool retreats;
    } cases[] = {
        {"losing badly", 3, 100, 200, 201, true},
        {"two ships never", 2, 100, 200, 1000, false},
        {"nothing lost never", 3, 0, 0, 1000, false},
        {"lost not enough", 3, 100, 166, 1000, false},
        {"enemy not twice as strong", 3, 100, 200, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (int i = 0; i < c.ships; ++i) battle->ship_at(1, 0, float(i), 0);
        s.oldalak[1].ero = c.ero;
        s.oldalak[1].veszteseg = c.veszteseg;
        s.oldalak[1].visszavonulhat = true;
        s.oldalak[2].ero = c.enemy;
        s.oldalak[3].ero = 5000; // at peace: not counted
        s.MIvisszavonulasvizsgalat();
        EXPECT_EQ(s.urhajok[0].visszavonul, c.retreats);
        // Weapons all on whenever the test ran.
        EXPECT_EQ(s.urhajok[0].fegyverKapcsolo, c.ships >= 3 ? -1 : 0);
    }
}

TEST_F(SpaceBattleTactics, RetreatTestSkips) {
    const auto run = [&] {
        for (int i = 0; i < s.urhajoDarab; ++i) s.urhajok[i].fegyverKapcsolo = 0;
        s.MIvisszavonulasvizsgalat();
        return s.urhajok[0].fegyverKapcsolo == -1;
    };
    for (int i = 0; i < 3; ++i) battle->ship_at(1, 0, float(i), 0);
    s.jatekos = 2;
    StoryAdat.NoComputerRetreat = 1;
    EXPECT_FALSE(run());
    MultiPlayerMode = true; // the story switch holds in single player only
    EXPECT_TRUE(run());
    MultiPlayerMode = false;
    s.jatekos = 1; // the local player's own empire is not banned
    EXPECT_TRUE(run());
    TutorialPaused = true;
    EXPECT_FALSE(run());
}

TEST_F(SpaceBattleTactics, EqualBattlesFightAlike) {
    const auto run = [&](uint32_t seed) {
        TearDown();
        SetUp();
        for (int i = 0; i < 5; ++i) battle->ship_at(1, float(i), float(10 * i), 0);
        for (int i = 0; i < 3; ++i) battle->ship_at(2, 0, float(-50 - 10 * i), 20);
        s.oldalak[1] = {};
        s.oldalak[1].veszteseg = 500;
        s.oldalak[1].ero = 100;
        s.oldalak[1].visszavonulhat = true;
        s.oldalak[2].ero = 300;
        RandSeed[6] = seed;
        const uint64_t before = testsupport::WorldHash({"spw"});
        for (int pass = 0; pass < 2; ++pass)
            for (int e : {1, 2}) s.SpaceWarMI(e);
        EXPECT_NE(testsupport::WorldHash({"spw"}), before);
        EXPECT_TRUE(s.urhajok[0].visszavonul);
        return testsupport::WorldHash({"spw"});
    };
    EXPECT_EQ(run(99), run(99));
}

} // namespace
