/*
 * Runs battles in slot spw[0] tick by tick and checks when they end, what an end sets off and that
 * equal starts give equal results. The BattleLife tests place units by hand in a freshly reset
 * slot, while the determinism tests build fleets and go through SpaceWar_NewBattle.
 * SpaceWarFrissit is one tick, frissit runs IdoSpeedSzorzoBattle of them, and vegevizsgal decides
 * whether the battle is over and who won. The slot, the shown screen, the pause and the random
 * streams are globals, so a test that repeats a battle rebuilds the world first.
 */
#include "sources_base/space_battle/spwc.h"
#include "tests/support/story_probe.h"

#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/space_battle.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>


namespace {

using namespace testsupport;

// A reset slot in the fixture world; units are put in by hand.
class BattleLife : public world_test {
public:
    void SetUp() override {
        world_test::SetUp();
        ASSERT_TRUE(s.InitSpaceWar());
        // Set by hand because a tick on an inactive slot does nothing.
        s.aktiv = true;
        for (int a = 1; a < 19; ++a)
            for (int b = 1; b < 19; ++b) s.haboru[a][b] = a == b ? 0 : 1;
    }
    int ship(int owner, int x = 64) {
        // The unit is created alike for each owner and gets its empire afterwards. Both owner
        // fields are set because the end test depends on both.
        const int i = s.AddUjUrhajo(1, 0x8000, 0, 0, 0, -1, -1);
        s.urhajok[i].tulaj = s.urhajok[i].eredetiTulaj = owner;
        const RACSPONTTYPE p = {x, 64, 5, 0};
        s.setshippos(0, &p, i);
        return i;
    }
    void fighter(int owner) { s.AddUjVadasz(owner, 0, owner, 0, 0, 1, 1); }
    void gun(int owner) {
        s.bolygoTulaj = owner;
        s.bolygofegyverhozzaad(113, 1, 0, 1 + s.bolygoFegyverDarab);
    }
    SpwC& s = spw[0];
};

TEST_F(BattleLife, WhoCanStillFightDecidesTheEnd) {
    // Fighters alone cannot keep a battle against guns going, so it ends for the guns' empire,
    // while a ship keeps it open. Sides not at war end it too: of 6 and 4 the lower number, 4, is
    // named although 6 was placed first. Winner 0 stands both for a battle that goes on and for
    // one with nobody left.
    const struct {
        const char* name;
        void (*units)(BattleLife&);
        bool over;
        int winner;
    } cases[] = {
        {"ships against ships", [](BattleLife& t) { t.ship(3), t.ship(2); }, false, 0},
        {"fighters against guns", [](BattleLife& t) { t.fighter(3), t.gun(2); }, true, 2},
        {"ships against guns", [](BattleLife& t) { t.ship(3), t.gun(2); }, false, 0},
        {"fighters against ships", [](BattleLife& t) { t.fighter(5), t.ship(4); }, false, 0},
        {"fighters against fighters", [](BattleLife& t) { t.fighter(5), t.fighter(4); }, false, 0},
        {"not at war", [](BattleLife& t) { t.ship(6), t.ship(4), t.s.haboru[4][6] = t.s.haboru[6][4] = 2; }, true, 4},
        {"one empire", [](BattleLife& t) { t.ship(7), t.fighter(7), t.gun(7); }, true, 7},
        {"nobody", [](BattleLife&) {}, true, 0},
        {"asteroids only", [](BattleLife& t) { t.s.urhajok[t.ship(3)].tulaj = 0; }, true, 0},
        {"a captured ship counts for its empire",
         [](BattleLife& t) {
             // tulaj becomes 2 while eredetiTulaj stays 3, and the battle still goes on against
             // empire 2's own ship. The end test therefore counts a captured ship for
             // eredetiTulaj; counting tulaj would leave empire 2 alone and end the battle. Owner 0
             // is the exception: the asteroid case keeps eredetiTulaj 3 and is still not counted.
             const int i = t.ship(3);
             t.s.urhajok[i].tulaj = 2;
             t.ship(2);
         },
         false, 0},
    };
    for (const auto& c : cases) {
        // Units of one case would count in the next, so the world and the slot are rebuilt each
        // time. The reference s stays valid because spw is a global array.
        Legacy_ResetAll();
        build_world_fixture();
        SetUp();
        c.units(*this);
        EXPECT_EQ(s.vegevizsgal(), c.over) << c.name;
        EXPECT_EQ(s.gyoztes, c.winner) << c.name;
    }
}

TEST_F(BattleLife, TheEndTestRunsEveryHundredAndFirstTick) {
    ship(1);
    const int enemy = ship(2, 80);
    s.SpaceWarFrissit(); // tick 1: the first test, the battle goes on
    EXPECT_FALSE(s.battleOver);
    EXPECT_EQ(s.birodalomEgysegek[2], 1);
    // The end tests fall on ticks 1 and 102. The enemy goes right after the first, so ticks 2 to
    // 101 pass with one empire left and only tick 102 notices.
    s.urhajok[enemy].hasznalt = false;
    for (int t = 2; t <= 101; ++t) s.SpaceWarFrissit();
    EXPECT_FALSE(s.battleOver);
    s.SpaceWarFrissit(); // tick 102
    EXPECT_TRUE(s.battleOver);
    EXPECT_EQ(s.gyoztes, 1);
    EXPECT_EQ(s.lepesSzamlalo, 102);
}

TEST_F(BattleLife, APausedTickCountsAndTestsButNothingActs) {
    // A lone ship has no enemy, so the test on tick 1 ends the battle even while paused. The
    // computer side and the move order give the tick something to do if it ignored the pause.
    const int a = ship(1);
    s.oldalak[1].gepi = true;
    s.moveship(60, 0, 0, a);
    const PONTTYPE start = s.urhajok[a].pos;
    SetIdoPause(true, false);
    s.SpaceWarFrissit();
    EXPECT_EQ(s.lepesSzamlalo, 1);
    EXPECT_TRUE(s.battleOver);
    EXPECT_TRUE(s.elsoLepes);
    EXPECT_EQ(s.oldalak[1].miFazis, 0);
    EXPECT_EQ(s.urhajok[a].pos.y, start.y); // the ship step did not run
    EXPECT_EQ(s.podVisszaszamlalo, 10);     // the closing update's equipment step did
    SetIdoPause(false, false);
}

TEST_F(BattleLife, ABattleNobodyShowsWorksOutWhoCanRetreatOnItsTicks) {
    const int a = ship(1);
    ship(2, 100);
    ASSERT_FALSE(s.latszik);
    // retreat depends on visszavonulhat, which the tick works out without any drawing. The same
    // call is therefore refused here and obeyed one tick later.
    s.retreat(1); // before any tick nobody can
    EXPECT_FALSE(s.urhajok[a].visszavonul);
    s.SpaceWarFrissit();
    EXPECT_TRUE(s.oldalak[1].visszavonulhat);
    EXPECT_FALSE(s.elsoInfo); // the first run's experience bonus was given on the tick
    s.retreat(1);
    EXPECT_TRUE(s.urhajok[a].visszavonul);
}

TEST_F(BattleLife, AComputerSideFormsGroupsFirstAndLeadsThemElevenTicksLater) {
    ship(1);
    ship(1, 66);
    ship(2, 100);
    s.oldalak[1].gepi = true;
    s.SpaceWarFrissit();
    EXPECT_EQ(s.oldalak[1].miFazis, 1);
    EXPECT_GT(s.oldalak[1].csapatDarab, 0);
    EXPECT_TRUE(s.masodikLepes); // the formation buttons fade out at the first running tick
    EXPECT_FALSE(s.elsoLepes);
    const auto ordered = [this] {
        int n = 0;
        for (int i = 0; i < s.urhajoDarab; ++i) n += s.urhajok[i].parancs != 0;
        return n;
    };
    // Groups are formed on tick 1 and first led on tick 12, so after tick 11 no ship of either
    // side may carry an order yet.
    for (int t = 2; t <= 11; ++t) s.SpaceWarFrissit();
    EXPECT_EQ(ordered(), 0);
    s.SpaceWarFrissit();
    EXPECT_GT(ordered(), 0);
    // The developer switch keeps the computer out.
    Legacy_ResetAll();
    build_world_fixture();
    SetUp();
    ship(1);
    s.oldalak[1].gepi = true;
    // Set after the reset so that the reset cannot undo it. The same first tick took miFazis to 1
    // above.
    DebugData[DEBUG_AI_OFF] = 1;
    s.SpaceWarFrissit();
    EXPECT_EQ(s.oldalak[1].miFazis, 0);
}

TEST_F(BattleLife, TheGameStepRunsTheBattleSpeedTicks) {
    ship(1);
    ship(2, 90);
    IdoSpeedSzorzoBattle = 3;
    s.frissit();
    EXPECT_EQ(s.lepesSzamlalo, 3);
    s.aktiv = false;
    s.frissit();
    s.SpaceWarFrissit();
    EXPECT_EQ(s.lepesSzamlalo, 3);
}

TEST_F(BattleLife, EachShipKnowsItsNearestAttacker) {
    const int target = ship(1, 64);
    // Ships take slots in this order. A grid step is 3 units, so near at 70 is 18 from the target
    // at 64, while far at 90 is 78 away; lookAtDist holds the square, 324.
    const int far = ship(2, 90), near = ship(3, 70), other = ship(2, 10);
    s.urhajok[far].mitamadja = target;
    s.urhajok[near].mitamadja = target;
    s.urhajok[other].mitamadja = 99; // no such ship
    gun(1);
    gun(1);
    // celpontTipus 2 goes with a celpont that points to a planet gun, so the two are set together.
    // Both ships aim at gun 1, which leaves gun 0 without an attacker.
    s.urhajok[far].celpontTipus = 2;
    s.urhajok[far].celpont = &s.bolygoFegyverek[1];
    s.urhajok[near].celpontTipus = 2;
    s.urhajok[near].celpont = &s.bolygoFegyverek[1];
    // A stale pointer is planted to show that mitamadjabeallit replaces old results.
    s.urhajok[target].lookAt = &s.urhajok[other];
    s.mitamadjabeallit();
    EXPECT_EQ(s.urhajok[target].lookAt, &s.urhajok[near]);
    EXPECT_FLOAT_EQ(s.urhajok[target].lookAtDist, 18.0f * 18.0f);
    EXPECT_EQ(s.urhajok[near].lookAt, nullptr);
    EXPECT_EQ(s.bolygoFegyverek[1].gunAttacker, &s.urhajok[near]); // the last in slot order
    EXPECT_EQ(s.bolygoFegyverek[0].gunAttacker, nullptr);
}

TEST_F(BattleLife, ALostLastGunSendsTheShipsToThePlanetAndLandsTheTanks) {
    battle_design(1, 20, 5, 100);
    const int f = battle_fleet(1, 20, 1);
    Flottak[f].fHanyTank = 2;
    s.flottak[0] = {"Battle", 1, 3, f, 0, 0, 0};
    s.flottaDarab = 1;
    s.bolygo = 2;
    s.bolygoTulaj = 2;
    // Announces the ground battle, without which no end phase begins. No gun is placed, so the
    // test on the first tick already finds the planet undefended.
    s.foldiHarcElott = true;
    s.latszik = true;
    const int a = ship(1), b = ship(1, 70);
    s.urhajok[b].hasznalt = false;
    AktKep = SCREEN_SPACE_BATTLE;
    AktKepKell = 0;
    Atlepes = false;
    s.SpaceWarFrissit();
    EXPECT_TRUE(s.battleOver);
    EXPECT_EQ(s.vegeBejelentve, 1);
    EXPECT_EQ(s.gyoztes, 1);
    const urhajotipus& h = s.urhajok[a];
    EXPECT_EQ(h.parancs, 1);
    EXPECT_FLOAT_EQ(h.cel.x, 1200);
    EXPECT_FLOAT_EQ(h.celVeg.z, 1200);
    EXPECT_FLOAT_EQ(h.varakozas, -1);
    EXPECT_FALSE(s.urhajok[b].parancs == 1); // the dead stay
    EXPECT_TRUE(s.vegeKepernyo) << "the result waits for the player";
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(StoryProbe_Count(2), 1);
    EXPECT_TRUE(s.foldiHarcIndult);
    // Once begun the end phase tests every tick; the ground battle starts once.
    AktKepKell = 0;
    s.SpaceWarFrissit();
    EXPECT_EQ(StoryProbe_Count(2), 1);
    EXPECT_EQ(s.vegeVisszaszamlalo, 100);
    AktKep = 0;
}

// The end is a rule: a battle that no peer shows, and one whose view is in the middle of a flight, end on the same
// tick and start the ground battle that follows alike; only the shown one waits for its player to read the result.
TEST_F(BattleLife, ABattleEndsAndItsGroundBattleStartsWhateverIsShown) {
    struct View {
        const char* name;
        bool shown;
        float flight; // the view flight's progress
    };
    const View views[] = {{"nobody shows it", false, 0.0f}, {"shown, mid-flight", true, 0.5f}};
    uint64_t hashes[2] = {};
    for (int v = 0; v < 2; ++v) {
        const View& view = views[v];
        SCOPED_TRACE(view.name);
        // The framework sets up the first pass only; the second rebuilds world, slot and war
        // matrix by hand. The battle is ended first, which releases the slot's ships and buffers.
        if (v > 0) {
            s.EndSpaceWar();
            world_test::TearDown();
            world_test::SetUp();
            ASSERT_TRUE(s.InitSpaceWar());
            s.aktiv = true;
            for (int a = 1; a < 19; ++a)
                for (int b = 1; b < 19; ++b) s.haboru[a][b] = a == b ? 0 : 1;
        }
        battle_design(1, 20, 5, 100);
        const int f = battle_fleet(1, 20, 1);
        Flottak[f].fHanyTank = 2;
        s.flottak[0] = {"Battle", 1, 3, f, 0, 0, 0};
        s.flottaDarab = 1;
        s.bolygo = 2;
        s.bolygoTulaj = 2;
        s.foldiHarcElott = true;
        s.latszik = view.shown;
        nezetvisszaallitG = view.flight;
        AktKep = view.shown ? SCREEN_SPACE_BATTLE : SCREEN_GALAXY_MAP;
        AktKepKell = 0;
        Atlepes = false;
        const int a = ship(1);
        const int enemy = ship(2, 80);
        s.SpaceWarFrissit(); // the first test: the battle goes on
        s.urhajok[enemy].hasznalt = false;
        // The probe's count is taken as a starting point, so the check below sees just the starts
        // caused by this battle.
        const int groundStarts = StoryProbe_Count(2);
        // The last pass is tick 102, the second end test and the first one after the enemy's loss.
        for (int t = 2; t <= 102; ++t) s.SpaceWarFrissit();
        EXPECT_TRUE(s.battleOver);
        EXPECT_EQ(s.vegeBejelentve, 1) << "the end phase began";
        EXPECT_EQ(s.urhajok[a].parancs, 1) << "the ships fly to the planet";
        EXPECT_TRUE(s.foldiHarcIndult);
        EXPECT_EQ(StoryProbe_Count(2) - groundStarts, 1);
        EXPECT_EQ(s.vegeKepernyo, view.shown) << "the result waits for the player only where it is shown";
        EXPECT_EQ(AktKepKell, 0);
        // RandSeed is included so that a random draw made just for the display would show up as a
        // difference. latszik and vegeKepernyo differ between the two passes, so equal hashes also
        // require that such view fields stay out of the hash of spw.
        hashes[v] = WorldHash({"spw", "Flottak", "Warfare", "RandSeed"});
        nezetvisszaallitG = 0;
        AktKep = 0;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

// The lone ship ends the battle, but foldiHarcElott is not set. The end phase then stays off and
// the ship gets no order to fly to the planet.
TEST_F(BattleLife, WithoutAGroundBattleNoEndPhase) {
    s.bolygo = 2;
    s.bolygoTulaj = 2;
    s.latszik = true;
    ship(1);
    EXPECT_TRUE(s.vegevizsgal());
    EXPECT_EQ(s.vegeBejelentve, 0);
    EXPECT_EQ(s.urhajok[0].parancs, 0);
}

TEST_F(BattleLife, TheEndReportsTheWinnerAndFreesTheSlot) {
    s.flottak[0] = {"One", 1, 3, 5, 0, 10, 10};
    s.flottak[1] = {"Two", 2, 2, 6, 0, 10, 4};
    s.flottaDarab = 2;
    s.gyoztes = 2;
    // No end test ran, so gyoztes was set by hand. This call publishes it in SpWarKiNyert, passes
    // the two fleets to the story and frees the slot's buffers; the log must still hold the fleets
    // afterwards.
    s.SpaceWarVege();
    EXPECT_EQ(SpWarKiNyert, 2);
    ASSERT_EQ(Story_SpaceBattleFinishedLog.size(), 1u);
    ASSERT_EQ(Story_SpaceBattleFinishedLog[0].size(), 2u);
    EXPECT_EQ(Story_SpaceBattleFinishedLog[0][1].tulaj, 2);
    EXPECT_FALSE(s.aktiv);
    EXPECT_EQ(s.urhajok, nullptr);
    EXPECT_EQ(s.gridLines, nullptr);
    EXPECT_EQ(s.lovedekPoolok[0].lovedekek, nullptr);
    s.EndSpaceWar(); // a free slot ignores it
    EXPECT_FALSE(s.aktiv);
}

// The same fleets from the same streams give the same battle, tick for tick.
TEST(BattleDeterminism, SameSeedAndFleetsGiveTheSameShips) {
    const auto run = [] {
        // This test has no fixture, so each run resets the globals, builds the world and seeds the
        // streams itself. Leaving one out would let the first run leak into the second.
        Legacy_ResetAll();
        build_world_fixture();
        RandomInit(1234);
        battle_design(1, 10, 5, 100, {{17, 2}, {49, 1}});
        battle_design(2, 10, 9, 300, {{22, 1}, {65, 1}});
        battle_design(2, 11, 2, 5, {}, true, 2);
        const int a = battle_fleet(1, 10, 7), b = battle_fleet(2, 10, 4);
        battle_fighters(b, 11, 30);
        for (int e = 1; e <= 2; ++e) PlayerKi[e] = 2;
        battle_start({a, b});
        const int slot = SpaceWar_NewBattle();
        EXPECT_EQ(slot, 0);
        for (int t = 0; t < 40; ++t) spw[0].frissit();
        const uint64_t hash = testsupport::WorldHash({"spw"});
        Legacy_ResetAll();
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
}

// A battle without graphics fought to its end: the same winner, end tick and galaxy tables in two runs of one seed.
TEST(BattleDeterminism, AWholeBattleEndsAlikeInTwoRuns) {
    struct Outcome {
        int winner, endTick, ships, fleets;
        uint64_t galaxy;
    };
    const auto run = [] {
        Legacy_ResetAll();
        build_world_fixture();
        RandomInit(4321);
        battle_design(1, 10, 5, 6, {{17, 2}, {65, 1}});
        battle_design(2, 10, 9, 8, {{18, 1}, {49, 1}});
        battle_design(2, 11, 2, 5, {}, true, 2);
        const int a = battle_fleet(1, 10, 4), b = battle_fleet(2, 10, 3);
        battle_fighters(b, 11, 12);
        for (int e = 1; e <= 2; ++e) PlayerKi[e] = 2;
        Viszony[1][2].vSzovetsegiAllapot = Viszony[2][1].vSzovetsegiAllapot = 1;
        battle_start({a, b});
        EXPECT_EQ(SpaceWar_NewBattle(), 0);
        // The cap of 60000 ticks keeps a battle that never ends from hanging the test; endTick
        // then fails its check below.
        SpwC& s = spw[0];
        while (!s.battleOver && s.lepesSzamlalo < 60000) s.SpaceWarFrissit();
        // Winner and tick are read before SpaceWarVege frees the slot. The ships, fleets and
        // galaxy hash are taken after it, to include what the end of the battle does to those
        // tables.
        Outcome o{s.gyoztes, s.lepesSzamlalo, 0, 0, 0};
        s.SpaceWarVege();
        // Entries are numbered from 1, and a free one is marked by SZABAD_TERV in hTerv, so this
        // counts the ships still in the table.
        for (int i = 1; i <= OsszHanyHajo; ++i) o.ships += Hajok[i].hTerv != SZABAD_TERV;
        for (int f = 1; f <= OsszHanyFlotta; ++f) o.fleets += Flottak[f].fTulaj != SZABAD_FLOTTA;
        o.galaxy = WorldHash();
        Legacy_ResetAll();
        return o;
    };
    const Outcome first = run();
    EXPECT_NE(first.winner, 0);
    EXPECT_LT(first.endTick, 60000);
    // The fleets brought 4 + 3 = 7 ships.
    EXPECT_LT(first.ships, 7); // ships were lost, and left the galaxy's tables
    const Outcome second = run();
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_EQ(second.ships, first.ships);
    EXPECT_EQ(second.fleets, first.fleets);
    EXPECT_EQ(second.galaxy, first.galaxy);
}

} // namespace
