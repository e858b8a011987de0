// The ground battle's lifecycle, the battle step with its verdict and mines, and each unit's own step.
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/ground_battle.h"
#include "tests/support/playtest/playtest.h"
#include "tests/support/sent_commands.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using testsupport::ground::AKNA;
using testsupport::ground::KEREKES;
using testsupport::ground::LANCTALP;

// The steps after which a settled battle is reported: in single player after the countdown, in a network battle at
// once.
struct report_case_t {
    bool multiplayer;
    int steps;
};
constexpr report_case_t report_cases[] = {{false, 81}, {true, 1}};

class GroundBattle : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        InitColonySpeech(); // shown battles speak
        IdoSpeedSzorzoBattle = 1;
        IdoPause = false;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field(int planet = 1) { return Warfare[planet - 1]; }
    static WF_Tank& at(int s, int planet = 1) { return *field(planet).Unit(s); }
    // A unit of the side standing on the cell.
    static int unit(int side, int x, int y, int design = KEREKES, int planet = 1) {
        return field(planet).AddTank(design, 10000, side, -planet, false, x, y);
    }
    // The battles are fought in a network game, or not.
    static void network_battle(bool multiplayer) {
        MultiPlayerMode = multiplayer;
        __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = multiplayer;
    }
    // A fleet of the owner at the planet carrying the tanks.
    static int fleet(int owner, int planet, int design, int tanks) {
        const int f = FlottaNew("Landing", owner, 0, Bolygok[planet].px, Bolygok[planet].py, 30.0f);
        Flottak[f].fMaxTank = 100;
        TankNew(f, design, tanks);
        return f;
    }
};

// --- Lifecycle ---------------------------------------------------------------------------------------------------

TEST_F(GroundBattle, AnUnseenLandingPutsEveryTankOnTheMiddleCellWithoutASearch) {
    const int f = FlottaNew("Landing", 2, 0, 100, 100, 30.0f);
    Flottak[f].fMaxTank = 10;
    TankNew(f, KEREKES, 1);
    TankNew(f, LANCTALP, 1);
    AddTanksToPlanet(f, 1, true);
    ASSERT_EQ(field().hanytank, 2);
    for (int s = 0; s < 2; ++s) EXPECT_EQ(std::make_pair(at(s).gridx, at(s).gridy), std::make_pair(100, 100));
    EXPECT_EQ(field().attackerfleet, f);
    EXPECT_EQ(Flottak[f].fHanyTank, 0);
    EXPECT_EQ(at(0).origin[0], f);
}

TEST_F(GroundBattle, AComputerSideStandsAtOnceAHumanSideWaitsInItsTransporters) {
    const int human = fleet(1, 2, KEREKES, 1), computer = fleet(3, 2, LANCTALP, 1);
    AddTanksToPlanet(human, 2, false);
    AddTanksToPlanet(computer, 2, false);
    const WF_Tank& h = at(0, 2);
    const WF_Tank& c = at(1, 2);
    EXPECT_EQ(h.tankflags & (TF_UNPLACED | TF_WAITING), TF_UNPLACED | TF_WAITING);
    EXPECT_FALSE(field(2).TankUsed(0));
    EXPECT_EQ(c.tankflags & (TF_UNPLACED | TF_WAITING), TF_WAITING);
    EXPECT_TRUE(field(2).TankUsed(1));
    EXPECT_EQ(c.transporter.state & 0x3a, 0x1au); // landed, set down and delivering
    EXPECT_EQ(std::make_pair(c.gridx, c.gridy), std::make_pair(120, 120));
    // In multiplayer the human side's units stand on the field at once too.
    MultiPlayerMode = true;
    AddTanksToPlanet(fleet(1, 3, LANCTALP, 1), 3, false);
    EXPECT_TRUE(field(3).TankUsed(0));
}

TEST_F(GroundBattle, ANewTankOfThePlanetJoinsItsDefendersAndLeavesWithTheirCount) {
    AddOwnTankToPlanet(KEREKES, 1);
    AddOwnTankToPlanet(KEREKES, 1);
    ASSERT_EQ(field().hanytank, 1);
    EXPECT_EQ(at(0).mennyi, 2);
    EXPECT_EQ(at(0).origin, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(at(0).side, 1);
    RemoveTankFromPlanet(KEREKES, 1, 1);
    EXPECT_EQ(at(0).mennyi, 1);
}

TEST_F(GroundBattle, OnlyTheBattleOnViewAdvancesButEverySelfDestructCounts) {
    for (int p : {1, 2}) {
        unit(1, 50, 50, KEREKES, p);
        unit(2, 150, 150, KEREKES, p);
        field(p).strikecharge[0][0] = 0;
        field(p).selfdestruct = 2;
    }
    AktKep = SCREEN_COLONY;
    AktPlanet = 1;
    FRISSIT_Grwar();
    EXPECT_EQ(field(1).strikecharge[0][0], 1);
    EXPECT_EQ(field(2).strikecharge[0][0], 0);
    EXPECT_EQ(field(2).selfdestruct, 1);
    FRISSIT_Grwar();
    EXPECT_EQ(field(2).selfdestruct, -1);
    for (int p : {1, 2}) EXPECT_EQ(field(p).RealTankNum(), 0) << p; // both colonies blew themselves up
    // On another screen nothing advances.
    AktKep = SCREEN_GALAXY_MAP;
    FRISSIT_Grwar();
    EXPECT_EQ(field(1).strikecharge[0][0], 2);
    // In a network game the network battle advances wherever the player looks.
    network_battle(true);
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 2;
    FRISSIT_Grwar();
    EXPECT_EQ(field(2).strikecharge[0][0], 1);
    EXPECT_EQ(field(1).strikecharge[0][0], 2);
}

TEST_F(GroundBattle, TrimmingCutsTheTablesAfterTheirLastEntries) {
    field().Collapse();
    EXPECT_EQ(field().hanytank, 0);
    for (int i = 0; i < 4; ++i) unit(1, 50 + i, 50);
    field().RemoveTankGroup(3);
    field().RemoveTankGroup(1);
    field().rockets = {new WF_Rocket, nullptr, nullptr};
    field().rocketnum = 3;
    field().lasers = {nullptr};
    field().lasernum = 1;
    field().paralyzers = {nullptr, nullptr};
    field().paralyzernum = 2;
    field().Collapse();
    EXPECT_EQ(field().hanytank, 3);
    EXPECT_EQ(field().rocketnum, 1);
    EXPECT_EQ(field().lasernum, 0);
    EXPECT_EQ(field().paralyzernum, 2);
}

TEST_F(GroundBattle, AWonAttackSendsTheSurvivorsBackAndTakesThePlanet) {
    // Empire 3 lands on empire 2's planet 2 and is the only side left.
    const int f = fleet(3, 2, KEREKES, 2);
    AddTanksToPlanet(f, 2, false);
    ASSERT_EQ(Flottak[f].fHanyTank, 0);
    Bolygok[2].pHarcbanAll = 1;
    Flottak[f].fFlags |= fCsataban;
    const int wonBefore = BattlesWon[2];
    GroundWarFinished(2, 3, false);
    EXPECT_EQ(Flottak[f].fHanyTank, 2);
    EXPECT_EQ(Flottak[f].fFlags & fCsataban, 0);
    EXPECT_EQ(field(2).RealTankNum(), 0);
    EXPECT_EQ(Bolygok[2].pHarcbanAll, 0);
    EXPECT_EQ(BattlesWon[2], wonBefore + 1);
    ASSERT_FALSE(Story_GroundBattleFinishedLog.empty());
    EXPECT_TRUE(Story_GroundBattleFinishedLog.back());
    // A planet without buildings is left to nobody.
    EXPECT_EQ(Bolygok[2].pTulaj, HanyEpulet[2] ? 3 : 0);
}

TEST_F(GroundBattle, NobodyLeftCountsAsTheOwnersWin) {
    const int owner = Bolygok[1].pTulaj;
    EpuletNew(1, 2, true, 60, 60, 0);
    const int won = BattlesWon[owner - 1];
    GroundWarFinished(1, -10, false);
    EXPECT_EQ(Bolygok[1].pTulaj, owner);
    EXPECT_EQ(BattlesWon[owner - 1], won);
    ASSERT_FALSE(Story_GroundBattleFinishedLog.empty());
    EXPECT_FALSE(Story_GroundBattleFinishedLog.back());
}

TEST_F(GroundBattle, AShownBattleOpensTheColonyScreenPausedAndReturnsAfterwards) {
    unit(1, 50, 50);
    unit(2, 150, 150);
    AktKep = SCREEN_GALAXY_MAP;
    AktPlanet = 7;
    StartGrWar(1);
    EXPECT_EQ(field().finished, 0);
    EXPECT_EQ(AktKepKell, SCREEN_COLONY);
    EXPECT_EQ(AktPlanetKell, 1);
    EXPECT_TRUE(IdoPause);
    EXPECT_EQ(field().strikecharge[4][0], 140);
    EXPECT_EQ(field().strikecharge[4][1], 240);
    EXPECT_EQ(GrWarOldKep, SCREEN_GALAXY_MAP);
    AktKep = SCREEN_COLONY;
    AktPlanet = 1;
    GroundWarFinished(1, 1, false);
    EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
    EXPECT_EQ(AktPlanetKell, 7);
    EXPECT_FALSE(IdoPause);
    EXPECT_EQ(GrWarOldKep, 0);
}

// --- The verdict and the step -------------------------------------------------------------------------------------

TEST_F(GroundBattle, TheVerdictCountsWaitingUnitsAndSkipsMinesAndWaitingTurrets) {
    const struct {
        const char* name;
        uint32_t flags, flags2;
        bool mine;
        int expected;
    } cases[] = {
        {"in its transporter", TF_UNPLACED | TF_WAITING, 0, false, 1},
        {"a hologram", TF_HOLOGRAM, 0, false, 1},
        {"gone", TF_UNPLACED | TF_OFFFIELD, 0, false, 2},
        {"a turret waiting for its building", TF_TURRET, TF2_OUT, false, 2},
        {"a mine", 0, 0, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field().Free();
        field().winnerset = 0;
        field().winner = 0;
        unit(2, 150, 150);
        const int s = c.mine ? field().AddMine(40, 40, 1, 3000, 0x4000) : unit(1, 50, 50);
        at(s).tankflags |= c.flags;
        at(s).tankflags2 |= c.flags2;
        EXPECT_EQ(field().GetStatus(), c.expected == 1 ? -1 : 2);
    }
    field().Free();
    field().winnerset = 0;
    field().AddMine(40, 40, 1, 3000, 0x4000);
    const int t = unit(2, 60, 60);
    at(t).tankflags2 |= TF2_OUT;
    EXPECT_EQ(field().GetStatus(), -10);
}

TEST_F(GroundBattle, AWatchedBattleIsReportedOnThe81stStepMultiplayerAtOnce) {
    for (const report_case_t& c : report_cases) {
        SCOPED_TRACE(c.multiplayer);
        network_battle(c.multiplayer);
        Bolygok[2].pTulaj = 2;
        field(2).Free();
        field(2).winner = 0;
        field(2).winnerset = 0;
        const int mine = unit(1, 50, 50, KEREKES, 2);
        unit(2, 150, 150, KEREKES, 2);
        EXPECT_EQ(field(2).GetStatus(), -1); // undecided: the cache holds -1
        field(2).RemoveTankGroup(mine);
        int steps = 0;
        while (Bolygok[2].pTulaj == 2 && Story_GroundBattleFinishedLog.size() < (c.multiplayer ? 2u : 1u) &&
               steps < 200) {
            field(2).Refresh();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(field(2).finished, 1);
        // The owner held the field; the stories see a planet left without buildings as the attacker's win.
        EXPECT_TRUE(Story_GroundBattleFinishedLog.back());
    }
}

TEST_F(GroundBattle, UnitsArrivingDuringTheCountdownReopenTheBattle) {
    Bolygok[2].pTulaj = 2;
    const int mine = unit(1, 50, 50, KEREKES, 2);
    unit(2, 150, 150, KEREKES, 2);
    field(2).GetStatus();
    field(2).RemoveTankGroup(mine);
    field(2).Refresh();
    ASSERT_EQ(field(2).endcountdown, 79);
    unit(3, 60, 60, KEREKES, 2); // a landing during the countdown
    for (int i = 0; i < 80; ++i) field(2).Refresh();
    EXPECT_TRUE(Story_GroundBattleFinishedLog.empty());
    EXPECT_EQ(field(2).endcountdown, -1);
    EXPECT_EQ(field(2).GetStatus(), -1);
    EXPECT_EQ(field(2).finished, 0);
}

TEST_F(GroundBattle, TheStoryPlanetStaysUndecidedWhileItsGuardBuildingStands) {
    StoryAdat.StoryBattlePlanet = 1;
    EpuletNew(1, 15, true, 60, 60, 0);
    const int defender = unit(1, 40, 40);
    unit(3, 50, 50);
    ASSERT_EQ(field().GetStatus(), -1); // undecided
    field().RemoveTankGroup(defender);  // only the attacker is left
    EXPECT_EQ(field().GetStatus(), -1);
    EXPECT_EQ(field().endcountdown, -1);
    StoryAdat.StoryBattlePlanet = 0;
    EXPECT_EQ(field().GetStatus(), -1); // now the countdown runs
    EXPECT_EQ(field().endcountdown, 80);
}

// The guard's fall is reported like any settled outcome, even when the first count already found the attacker alone
// (its units landed on a field without defenders).
TEST_F(GroundBattle, TheStoryPlanetsBattleIsReportedOnceItsLastGuardFalls) {
    for (const report_case_t& c : report_cases) {
        SCOPED_TRACE(c.multiplayer);
        Legacy_ResetAll();
        testsupport::build_ground_world();
        network_battle(c.multiplayer);
        StoryAdat.StoryBattlePlanet = 2;
        const int guard = EpuletNew(2, 15, true, 60, 60, 0);
        const int attacker = unit(EN, 70, 70, KEREKES, 2);
        ASSERT_EQ(field(2).GetStatus(), -1); // held back while the guard stands
        field(2).Refresh();
        EXPECT_EQ(GetWarfareStatus(2), 1);
        ASSERT_TRUE(field(2).Damage(-guard, 1000000, attacker));
        int steps = 0;
        while (Story_GroundBattleFinishedLog.empty() && steps < 1000) {
            field(2).Refresh();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(field(2).finished, 1);
        ASSERT_FALSE(Story_GroundBattleFinishedLog.empty());
        EXPECT_TRUE(Story_GroundBattleFinishedLog.back()); // the attacker's win
    }
}

// The playtest's player on a shown battle of the story planet whose defenders are all gone: it strikes the target
// building with the orders the colony screen sends, and the battle ends on its win instead of holding the date.
TEST_F(GroundBattle, ThePlaytestPlayerStrikesTheStoryTargetsAndTheBattleEndsOnItsWin) {
    StoryAdat.StoryBattlePlanet = 2;
    const int guard = EpuletNew(2, 15, true, 60, 60, 0);
    ASSERT_GT(guard, 0);
    const int defender = unit(2, 40, 40, KEREKES, 2);
    for (int x : {70, 74}) unit(EN, x, 70, KEREKES, 2);
    ASSERT_EQ(field(2).GetStatus(), -1);
    field(2).RemoveTankGroup(defender);
    AktKep = SCREEN_COLONY;
    AktPlanet = 2;
    // The player's orders reach the field as a turn's records, as in a running game.
    const auto deliver = [] {
        testsupport::replay_turn({});
        for (const MultiSendRecord& r : Multi_SendLog) {
            const std::vector<uint8_t> bytes = testsupport::wire_record(r);
            datarecv_list[datarecv_ido % 100]->data.insert(datarecv_list[datarecv_ido % 100]->data.end(),
                                                            bytes.begin(), bytes.end());
        }
        Multi_SendLog.clear();
        MULTIGET_Colony();
    };
    ASSERT_EQ(GetWarfareStatus(2), 1); // the field is the player's, but the target holds the battle open
    int steps = 0;
    for (; steps < 100000 && Story_GroundBattleFinishedLog.empty(); ++steps) {
        testsupport::playtest_keep_game_running();
        deliver();
        field(2).Refresh();
    }
    ASSERT_EQ(field(2).finished, 1) << "the battle held after " << steps << " steps";
    EXPECT_EQ(SearchBuilding(2, 15, false), 0); // the target fell
    ASSERT_FALSE(Story_GroundBattleFinishedLog.empty());
    EXPECT_TRUE(Story_GroundBattleFinishedLog.back()); // the attacker's win
}

TEST_F(GroundBattle, StrikeChargesFillUpToTheirCeilings) {
    for (auto& charge : field().strikecharge) charge[0] = charge[1] = 0;
    IdoSpeedSzorzoBattle = 4;
    for (int i = 0; i < 49; ++i) field().Refresh();
    EXPECT_EQ(field().strikecharge[0][0], 196);
    field().Refresh();
    EXPECT_EQ(field().strikecharge[0][0], 200);
    for (int i = 0; i < 30; ++i) field().Refresh();
    EXPECT_EQ(field().strikecharge[17][0], 200);
    EXPECT_EQ(field().strikecharge[17][1], 300);
}

TEST_F(GroundBattle, OneMinePerCellAndTheStocksRefillAtTheStart) {
    EXPECT_GE(field().AddMine(30, 30, 1, 10000, 0x100), 0);
    EXPECT_EQ(field().AddMine(30, 30, 2, 3000, 0x4000), -1);
    const int m = field().AddMine(31, 30, 1, 20000, 0x2);
    EXPECT_EQ(at(m).firerange, 10.0f);
    EXPECT_EQ(at(m).visible, 0);
    const int layer = field().AddTank(AKNA, 20000, 1, -1, true, 60, 60);
    field().AddTank(AKNA, 20000, 1, -1, true, 60, 60);
    at(layer).minesleft = 0;
    field().InitMineSystem();
    EXPECT_EQ(field().RealTankNum(), 1);
    EXPECT_EQ(field().hanytank - 1, 2); // the mines' slots are free
    EXPECT_EQ(at(layer).minesleft, 6);
}

TEST_F(GroundBattle, GuardFireNeedsNoOrderAndKeepsItsEnemyInRange) {
    const int gunner = unit(1, 50, 50);     // rocket turret: range 12
    const int enemy = unit(2, 58, 50);
    at(enemy).firerange = 0;                 // it does not fire back
    at(gunner).MoveG(50, 50);                // a move order without a path yet
    field().Refresh();
    EXPECT_EQ(at(gunner).followed, WF_NONE);
    at(gunner).Stop();
    at(gunner).moved = 1;
    field().Refresh();
    EXPECT_EQ(at(gunner).followed, enemy);
    // It turns its turret and fires once its rocket is reloaded.
    for (int i = 0; i < 80 && !field().rocketnum; ++i) field().Refresh();
    EXPECT_EQ(field().rocketnum, 1);
    EXPECT_EQ(field().rockets[0]->target, enemy);
    at(enemy).SetPosG(90, 50); // out of range: let go
    field().Refresh();
    EXPECT_EQ(at(gunner).followed, WF_NONE);
}

// --- A unit's step -----------------------------------------------------------------------------------------------

TEST_F(GroundBattle, AParalysedUnitDoesNothingUntilItWakes) {
    const int s = unit(1, 50, 50);
    WF_Tank& t = at(s);
    t.reload[0] = 3;
    t.tankflags |= TF_PARALYSED;
    t.paralysedtime = 2;
    t.MoveG(80, 80);
    const float x = t.worldx;
    t.Refresh(&field());
    EXPECT_EQ(t.reload[0], 3.0f);
    EXPECT_EQ(t.worldx, x);
    t.Refresh(&field());
    EXPECT_FALSE(t.tankflags & TF_PARALYSED);
    EXPECT_EQ(t.reload[0], 4.0f);
}

TEST_F(GroundBattle, AUnitFiresOnlyWhenItsTurretPointsAtTheTarget) {
    const struct {
        float off;
        bool fires;
    } cases[] = {{0.15f, false}, {-0.15f, false}, {0.05f, true}, {-0.05f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off);
        field().Free();
        const int s = unit(1, 50, 50), e = unit(2, 55, 50);
        WF_Tank& t = at(s);
        t.SetRotSpeed(0, 0); // the turret stays where it is
        t.SetTarget(e);
        t.aimangle = 0;
        t.Refresh(&field()); // aims: the target lies along -x in world terms
        const float aim = t.aimangle;
        t.turretangle = aim + c.off;
        t.reload[0] = t.reloadtime[0] + 2;
        t.Refresh(&field());
        EXPECT_EQ(field().rocketnum, c.fires ? 1 : 0);
        if (c.fires) {
            EXPECT_GE(t.reload[0], 0.0f); // restarted at its overshoot (cut back to the reload first) plus 0 .. 4
            EXPECT_LE(t.reload[0], 4.0f);
        }
    }
}

TEST_F(GroundBattle, ATargetBeyondRangeIsApproached) {
    const int s = unit(1, 50, 50), e = unit(2, 65, 50); // 15 cells, range 12
    WF_Tank& t = at(s);
    t.SetTarget(e);
    t.turretangle = 0;
    for (int i = 0; i < 60 && !(t.tankflags & TF_ATTACKMOVE); ++i) t.Refresh(&field()); // turns, then closes in
    EXPECT_TRUE(t.tankflags & TF_ATTACKMOVE);
    EXPECT_EQ(std::make_pair(t.destgridx, t.destgridy), std::make_pair(65, 50));
}

TEST_F(GroundBattle, AtSpeedTwoTheTurretTurnsTwiceAsFar) {
    float turned[2];
    for (int speed : {1, 2}) {
        field().Free();
        IdoSpeedSzorzoBattle = speed;
        const int s = unit(1, 50, 50), e = unit(2, 50, 60);
        WF_Tank& t = at(s);
        t.SetTarget(e);
        t.turretangle = 0;
        t.Refresh(&field());
        turned[speed - 1] = t.turretangle;
    }
    EXPECT_NEAR(turned[1], 2 * turned[0], 1e-5);
    EXPECT_GT(turned[0], 0.0f);
}

TEST_F(GroundBattle, RegenerationBringsWeakTanksUpToHalf) {
    const int s = field().AddTank(KEREKES, 10000, 1, -1, true, 50, 50);
    field().AddTank(KEREKES, 10000, 1, -1, true, 50, 50);
    WF_Tank& t = at(s);
    t.regen = 20;
    t.hp = {3000, 7000};
    for (int i = 0; i < 150; ++i) t.Refresh(&field());
    EXPECT_EQ(t.hp, (std::vector<int32_t>{5000, 7000}));
    t.tankflags |= TF_MANIPULATED;
    t.manipulatedtime = 1000;
    t.hp[0] = 100;
    t.Refresh(&field());
    EXPECT_EQ(t.hp[0], 100);
}

TEST_F(GroundBattle, AProximityMineGoesOffForTheFirstEnemyWithinReach) {
    const int m = field().AddMine(50, 50, 1, 3000, 0x4000);
    const int friendUnit = unit(1, 50, 50);
    const int enemy = unit(2, 60, 60);
    at(friendUnit).worldx = at(m).worldx + 10;
    at(m).Refresh(&field());
    ASSERT_NE(field().Unit(m), nullptr); // its own side does not set it off
    at(enemy).worldx = at(m).worldx + 59.3f;
    at(enemy).worldy = at(m).worldy;
    at(m).Refresh(&field());
    ASSERT_NE(field().Unit(m), nullptr);
    at(enemy).worldx = at(m).worldx + 59.1f;
    at(m).Refresh(&field());
    EXPECT_EQ(field().Unit(m), nullptr);
    // Its blast reaches every unit within 100: 500 x (100 - 59.1) and 500 x (100 - 10) destroy both.
    EXPECT_EQ(field().Unit(enemy), nullptr);
    EXPECT_EQ(field().Unit(friendUnit), nullptr);
}

TEST_F(GroundBattle, AMineLayerLaysOneMinePerRequestAndCell) {
    const int s = field().AddTank(AKNA, 20000, 1, -1, true, 50, 50);
    WF_Tank& t = at(s);
    ASSERT_TRUE(t.weaponkinds & 0x10);
    t.weaponkinds |= 0x8000; // a second mine type: still one mine per cell
    t.layingmines = 1;
    t.Refresh(&field());
    EXPECT_EQ(field().hanytank, 2);
    EXPECT_EQ(at(1).weaponkinds, 0x4000u);
    EXPECT_EQ(t.minesleft, 2);
    t.layingmines = 1;
    t.Refresh(&field()); // the same cell: dropped
    EXPECT_EQ(t.minesleft, 2);
    EXPECT_EQ(t.layingmines, 0);
}

TEST_F(GroundBattle, WayPointsAreDrivenInOrder) {
    const int s = unit(1, 50, 50);
    WF_Tank& t = at(s);
    t.waypoints.Add(54, 50);
    t.waypoints.Add(54, 54);
    std::vector<std::pair<int, int>> orders;
    for (int i = 0; i < 2000 && orders.size() < 2; ++i) {
        const bool before = t.tankflags & TF_GRIDMOVE;
        field().Refresh();
        if (!before && (t.tankflags & TF_GRIDMOVE)) orders.emplace_back(t.destgridx, t.destgridy);
    }
    EXPECT_EQ(orders, (std::vector<std::pair<int, int>>{{54, 50}, {54, 54}}));
    for (int i = 0; i < 2000 && (t.tankflags & TF_GRIDMOVE); ++i) field().Refresh();
    EXPECT_EQ(std::make_pair(t.gridx, t.gridy), std::make_pair(54, 54));
    field().Refresh(); // the exhausted list is freed
    EXPECT_EQ(t.waypoints.count, 0);
}

TEST_F(GroundBattle, ARetreatingUnitLeavesAtTheLandingZone) {
    // A 4 x 4 building at (110, 100): its rings reach x 97, farther cells are landing zone.
    LandingZones[0].planet = 1;
    EpuletNew(1, 12, true, 110, 100, 0);
    Bolygok[1].pHarcbanAll = 1;
    const int s = unit(2, 50, 50), other = unit(2, 100, 100);
    field().retreat[1] = 1;
    MultiPlayerMode = true;
    field().Refresh();
    EXPECT_TRUE(at(s).tankflags & TF_OFFFIELD);
    EXPECT_FALSE(field().TankUsed(s));
    EXPECT_TRUE(at(other).tankflags & TF_RETREATING); // ordered to the nearest landing-zone cell
    EXPECT_EQ(std::make_pair(at(other).destgridx, at(other).destgridy), std::make_pair(96, 100));
    // Alone, a unit at the landing zone waits for its transporter.
    MultiPlayerMode = false;
    const int third = unit(2, 40, 40);
    field().Refresh();
    EXPECT_FALSE(at(third).tankflags & TF_OFFFIELD);
    EXPECT_TRUE(at(third).transporter.state & 0x40);
    // Called off: the retreating unit stops.
    field().retreat[1] = 0;
    field().Refresh();
    EXPECT_FALSE(at(other).tankflags & (TF_RETREATING | TF_GRIDMOVE));
}

TEST_F(GroundBattle, ADamagedUnitSmokesOnViewAndASelectedOneBreathes) {
    const int s = unit(1, 50, 50);
    WF_Tank& t = at(s);
    t.Refresh2(&field());
    EXPECT_EQ(field().scene->smoke.count, 0);
    t.hp[0] = t.fullhp / 2 - 1;
    t.Refresh2(&field()); // not on view
    EXPECT_EQ(field().scene->smoke.count, 0);
    AktKep = SCREEN_COLONY;
    AktPlanet = 1;
    t.Refresh2(&field());
    ASSERT_EQ(field().scene->smoke.count, 2);
    EXPECT_EQ(field().scene->smoke.particles[0]->kind, 3);
    // A new selection ring shrinks from 300 until it rests, then breathes around its rest size.
    t.tankflags |= TF_SELECTED;
    t.ForceSelectionAnim();
    float size = t.selringsize;
    for (int i = 0; i < 40 && t.selringstep == -1; ++i) {
        t.Refresh2(&field());
        EXPECT_LT(t.selringsize, size);
        size = t.selringsize;
    }
    EXPECT_EQ(t.selringstep, 0);
    t.Refresh2(&field());
    EXPECT_NEAR(t.selringsize, 40.0f, 3.0f);
}

TEST_F(GroundBattle, TwoRunsOfABattleAreAlike) {
    const auto run = [] {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        for (int i = 0; i < 5; ++i) {
            Warfare[0].AddTank(KEREKES, 10000, 1, -1, false, 40 + 3 * i, 60);
            Warfare[0].AddTank(LANCTALP, 20000, 2, -1, false, 60 + 3 * i, 70);
        }
        for (int s = 0; s < 10; ++s) Warfare[0].Tanks[size_t(s)]->SetTarget(s % 2 ? s - 1 : s + 1);
        for (int i = 0; i < 200; ++i) Warfare[0].Refresh();
        return testsupport::WorldHash();
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
}

// A peer that watches the battle shows smoke, sparks and explosions and plays sounds that another peer does not;
// none of it may draw from the rules' generator, or the peers part; nor may the watcher's shrapnel take places in
// the projectile table, whose order the shots follow.
TEST_F(GroundBattle, WatchingABattleDrawsNothingFromTheRulesGenerator) {
    struct Outcome {
        int next_draw;
        std::vector<float> tanks; // per slot in use: place and hit points
        std::vector<int> shots;   // the laser table by place: kind, -1 free
    };
    const auto run = [](bool watched) {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        InitColonySpeech();
        RandomInit(7);
        for (int i = 0; i < 5; ++i) {
            Warfare[0].AddTank(KEREKES, 2000, 1, -1, false, 40 + 3 * i, 60);
            Warfare[0].AddTank(LANCTALP, 2000, 2, -1, false, 45 + 3 * i, 62);
        }
        for (int s = 0; s < 10; ++s) Warfare[0].Tanks[size_t(s)]->SetTarget(s % 2 ? s - 1 : s + 1);
        AktKep = watched ? SCREEN_COLONY : SCREEN_GALAXY_MAP;
        AktPlanet = 1;
        for (int i = 0; i < 400; ++i) Warfare[0].Refresh();
        Outcome o{random(1 << 30), {}, {}};
        for (const WF_Laser* l : Warfare[0].lasers) o.shots.push_back(l ? l->kind : -1);
        for (int s = 0; s < Warfare[0].hanytank; ++s)
            if (const WF_Tank* t = Warfare[0].Unit(s))
                o.tanks.insert(o.tanks.end(), {float(s), t->worldx, t->worldy, float(t->hp[0])});
        return o;
    };
    const Outcome unwatched = run(false);
    const Outcome watched = run(true);
    ASSERT_LT(unwatched.tanks.size(), 10 * 4u); // units fell, so the watcher saw explosions
    EXPECT_EQ(watched.tanks, unwatched.tanks);
    EXPECT_EQ(watched.next_draw, unwatched.next_draw);
    EXPECT_EQ(watched.shots, unwatched.shots);
}

} // namespace
