#include "sources_base/colony/colony_multi.h"

#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

constexpr int HAZ = 2;     // a 3 x 3 building type
constexpr int AR = 301;    // its price in the tests

// The fixture world (empire 1 the local player with planet 1, empire 2 with planet 2, planet 3 free), money for
// the builds, and two units on planet 1's battlefield: slot 0 of empire 1, slot 1 of empire 2.
class ColonyCommands : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        Talalmanyok[EpuletekLeiro[HAZ].Talalmany].rGyartasAr = AR;
        std::strcpy(Talalmanyok[EpuletekLeiro[HAZ].Talalmany].rNev, "House");
        Stringek[(3 - 1) * STRING_GROUPS * STRING_ITEMS + (2 - 1) * STRING_ITEMS + (10 - 1)] = "No money for %s!";
        set_money(1, 1000);
        set_money(2, 1000);
        WF& field = Warfare[0];
        field.planet = 1;
        for (int side : {1, 2, 1}) {
            WF_Tank& t = *field.Tanks[size_t(field.NewUnitSlot())];
            t.side = t.origside = side;
            t.IncGroupSize();
            t.SetHP(10000, 0);
            t.gridx = 40 * side; // out of each other's blast
        }
        field.Used[2] = 0; // a free slot
    }
    static void set_money(int e, double amount) {
        Money[e] = amount;
        MoneyInit(true, e);
    }
    static void replay(std::initializer_list<Bytes> records) {
        replay_turn(records);
        MULTIGET_Colony();
    }
    static Bytes build(int e, int p, int type, int x, int y) {
        return record(MULTI_COLONY_EPIT, e, {i32(p), i32(type), i32(x), i32(y)});
    }
    static Bytes slot_command(int type, int e, int p, int s) { return record(type, e, {i32(p), i32(s)}); }
    static int untaken() {
        int n = 0;
        for (const MultiIndexTipus& entry : datarecv_list[datarecv_ido % 100]->index) n += entry.tipus != -1;
        return n;
    }
};

TEST_F(ColonyCommands, BuildingCommandsApplyBeforeTheOthersAndUnknownTypesAreSkipped) {
    // In turn order: disarm, an unknown type, arm. Arming (39) is applied first, so the disarm wins.
    replay({record(MULTI_COLONY_ONMEGSEMMISITO_KI, 1, {i32(1)}), record(305, 1, {i32(1)}),
            record(MULTI_COLONY_ONMEGSEMMISITO, 1, {i32(1)}), record(399, 2)});
    EXPECT_EQ(Warfare[0].selfdestruct, -1);
    EXPECT_EQ(untaken(), 0);
    replay({record(MULTI_COLONY_ONMEGSEMMISITO, 1, {i32(1)}), record(302, 1)});
    EXPECT_EQ(Warfare[0].selfdestruct, 399);
    // Only the owner arms or disarms its planet.
    replay({record(MULTI_COLONY_ONMEGSEMMISITO_KI, 2, {i32(1)})});
    EXPECT_EQ(Warfare[0].selfdestruct, 399);
}

TEST_F(ColonyCommands, TwoBuildsInOneTurnPayInTurnAndTheSecondIsRefusedWhenShort) {
    set_money(1, AR + 100);
    NemSzabadEpiteni = 2;
    AktKep = 3;
    AktPlanet = 1;
    replay({build(1, 1, HAZ, 100, 100), build(1, 1, HAZ, 100, 100)});
    EXPECT_EQ(NemSzabadEpiteni, 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 100);
    ASSERT_EQ(HanyEpulet[1], 1);
    const EpuletTipus& e = Epuletek[1][1];
    EXPECT_EQ(e.eTipus, HAZ);
    EXPECT_GT(e.eEpIdo, 0); // under construction
    EXPECT_EQ(std::make_pair(int(e.ex), int(e.ey)), std::make_pair(100, 100));
    EXPECT_STREQ(HibaUzenetSzoveg, "No money for House!");
    EXPECT_TRUE(ColonyRemoveBuilding);
    EXPECT_FALSE(ColonyBuildingPlace);
    // Another empire's refusal changes nothing here; its count of orders is not ours.
    HibaUzenetSzoveg[0] = '\0';
    ColonyRemoveBuilding = false;
    NemSzabadEpiteni = 1;
    set_money(2, 0);
    replay({build(2, 2, HAZ, 100, 100)});
    EXPECT_EQ(NemSzabadEpiteni, 1);
    EXPECT_STREQ(HibaUzenetSzoveg, "");
    EXPECT_FALSE(ColonyRemoveBuilding);
    EXPECT_EQ(HanyEpulet[2], 0);
}

TEST_F(ColonyCommands, TheNewBuildingIsSelectedOnlyWhereTheScreenAllowsIt) {
    const struct {
        int screen, planet;
        bool canModify, entering;
        int selected;
    } cases[] = {
        {3, 1, true, false, 1},  // shown, allowed: the new slot
        {3, 1, false, false, 7}, // the player picked something since
        {3, 1, true, true, 7},   // entering
        {2, 1, true, false, 7},  // another screen
        {3, 2, true, false, 7},  // another planet shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.planet << " " << c.canModify << " " << c.entering);
        AktKep = c.screen;
        AktPlanet = c.planet;
        CanModifyAktEpulet = c.canModify;
        Belep = c.entering;
        AktEpulet = 7;
        replay({build(1, 1, HAZ, 60, 60)});
        EXPECT_EQ(AktEpulet, c.selected);
        EpuletDelete(1, 1);
    }
}

TEST_F(ColonyCommands, ABuildWithoutASiteGivesThePriceBack) {
    LegacyDataDir folder;
    terrain_map blocked;
    std::memset(blocked.buildBlocking, 0xff, sizeof blocked.buildBlocking);
    load_terrain(folder, {}, {descriptor_paragraph{}}, {blocked});
    replay({build(1, 1, HAZ, 100, 100)});
    EXPECT_EQ(HanyEpulet[1], 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000);
}

TEST_F(ColonyCommands, TheScenarioEditSwitchBuildsForFree) {
    set_money(1, 0);
    DebugData[DEBUG_SCENEDIT] = 1;
    replay({build(1, 1, HAZ, 100, 100), build(1, 1, HAZ, 100, 100)});
    EXPECT_EQ(HanyEpulet[1], 2);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 0);
    EXPECT_STREQ(HibaUzenetSzoveg, "");
}

TEST_F(ColonyCommands, DemolishRefundsHalfThePriceOnlyToTheOwnerOfAStandingBuilding) {
    const int s = EpuletNew(1, HAZ, true, 60, 60, 0);
    EpuletNew(2, HAZ, true, 60, 60, 0);
    replay({slot_command(MULTI_COLONY_LEBONT, 2, 1, s),  // not the sender's planet
            slot_command(MULTI_COLONY_LEBONT, 1, 2, 1),  // nor this
            slot_command(MULTI_COLONY_LEBONT, 1, 1, 2)}); // no such slot
    EXPECT_EQ(HanyEpulet[1], 1);
    EXPECT_EQ(HanyEpulet[2], 1);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000);
    EXPECT_DOUBLE_EQ(MoneyMennyi(2, 0), 1000);
    replay({slot_command(MULTI_COLONY_LEBONT, 1, 1, s)});
    EXPECT_EQ(HanyEpulet[1], 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000 + AR / 2);
    // The slot is empty now: a second demolish refunds nothing.
    replay({slot_command(MULTI_COLONY_LEBONT, 1, 1, s)});
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000 + AR / 2);
}

TEST_F(ColonyCommands, RepairPaysForTheDamage) {
    const int hp = EpuletekLeiro[HAZ].HP;
    const int s = EpuletNew(1, HAZ, true, 60, 60, 50); // half its hit points lost: half the price
    replay({slot_command(MULTI_COLONY_JAVIT, 1, 1, s)});
    EXPECT_EQ(Epuletek[1][s].eDamage, 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000 - AR / 2);
    // Undamaged: it costs 0 and still makes the six calls.
    replay({slot_command(MULTI_COLONY_JAVIT, 1, 1, s)});
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000 - AR / 2);
    // Short of money: nothing changes, and the local player is told.
    Epuletek[1][s].eDamage = hp;
    set_money(1, 10);
    replay({slot_command(MULTI_COLONY_JAVIT, 1, 1, s)});
    EXPECT_EQ(Epuletek[1][s].eDamage, hp);
    EXPECT_STREQ(HibaUzenetSzoveg, "No money for House!");
}

TEST_F(ColonyCommands, SwitchAndRepairMarkToggleOnlyTheOwnersBuildings) {
    const int s = EpuletNew(1, HAZ, true, 60, 60, 0);
    const uint8_t before = Epuletek[1][s].buildingState;
    replay({slot_command(MULTI_COLONY_KAPCSOLO, 1, 1, s), slot_command(MULTI_COLONY_JAVITAS_JEL, 1, 1, s),
            slot_command(MULTI_COLONY_KAPCSOLO, 2, 1, s), slot_command(MULTI_COLONY_JAVITAS_JEL, 2, 1, s)});
    EXPECT_EQ(Epuletek[1][s].buildingState, before ^ eKikapcsolva ^ eRepair);
    replay({slot_command(MULTI_COLONY_KAPCSOLO, 1, 1, s)});
    EXPECT_EQ(Epuletek[1][s].buildingState, before ^ eRepair);
}

TEST_F(ColonyCommands, UnitOrdersReachOnlyTheSendersUnitsInUse) {
    WF_Tank& own = *Warfare[0].Tanks[0];
    WF_Tank& foreign = *Warfare[0].Tanks[1];
    own.waypoints.Add(1, 1);
    replay({record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(0), i32(50), i32(60)}),
            record(MULTI_COLONY_UTPONT, 1, {i32(1), i32(0), i32(30), i32(40)}),
            record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(1), i32(50), i32(60)}),  // empire 2's unit
            record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(2), i32(50), i32(60)}),  // a free slot
            record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(0), i32(200), i32(60)})}); // off the grid
    // The move empties the list; the waypoint after it in turn order is added to the empty list.
    EXPECT_EQ(std::make_pair(own.destgridx, own.destgridy), std::make_pair(50, 60));
    EXPECT_EQ(own.waypoints.cells, (std::vector<int32_t>{30, 40}));
    EXPECT_EQ(foreign.tankflags & TF_GRIDMOVE, 0u);
    EXPECT_TRUE(own.tankflags & TF_GRIDMOVE);
    // A unit in a state that refuses moves keeps its orders; waypoints still reach it.
    own.tankflags |= TF_RETREATING;
    replay({record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(0), i32(70), i32(70)}),
            record(MULTI_COLONY_UTPONT, 1, {i32(1), i32(0), i32(71), i32(71)})});
    EXPECT_EQ(own.destgridx, 50);
    EXPECT_EQ(own.waypoints.count, 2);

    const struct {
        int target;
        int expected;
    } attacks[] = {{2, 10000}, {7, 10000}, {-50, 10000}, {1, 1}, {-1, -1}}; // free slot, no slot, no building
    EpuletNew(1, HAZ, true, 60, 60, 0);
    own.tankflags &= ~TF_RETREATING; // a retreating unit takes no target
    for (size_t i = 0; i < std::size(attacks); ++i) {
        SCOPED_TRACE(attacks[i].target);
        own.target = 10000;
        replay({record(MULTI_COLONY_TAMAD, 1, {i32(1), i32(0), i32(attacks[i].target)})});
        EXPECT_EQ(own.target, attacks[i].expected);
    }
    own.MoveG(70, 70);
    replay({slot_command(MULTI_COLONY_ALLJ, 2, 1, 0)}); // not empire 2's unit
    EXPECT_TRUE(own.tankflags & TF_GRIDMOVE);
    replay({slot_command(MULTI_COLONY_ALLJ, 1, 1, 0)});
    EXPECT_FALSE(own.tankflags & TF_GRIDMOVE);
    EXPECT_EQ(std::make_pair(own.destgridx, own.destgridy), std::make_pair(own.gridx, own.gridy));
    replay({record(MULTI_COLONY_AKNA, 1, {i32(1), i32(0), Bytes{5}}),
            record(MULTI_COLONY_AKNA, 2, {i32(1), i32(1), i32(1)})}); // a 4-byte switch is dropped
    EXPECT_EQ(own.layingmines, 1);
    EXPECT_EQ(foreign.layingmines, 0);
    // A charge goes off only from a unit that carries it (0x40 the first, 0x80 the second).
    own.weaponkinds |= 0xc0;
    foreign.weaponkinds |= 0x40;
    replay({record(MULTI_COLONY_ROBBANT, 1, {i32(1), i32(0), i32(2)}), // no such charge
            record(MULTI_COLONY_ROBBANT, 2, {i32(1), i32(1), i32(1)})}); // not carried
    EXPECT_NE(Warfare[0].Unit(0), nullptr);
    EXPECT_NE(Warfare[0].Unit(1), nullptr);
    foreign.weaponkinds |= 0x80;
    replay({record(MULTI_COLONY_ROBBANT, 2, {i32(1), i32(1), i32(1)})});
    EXPECT_EQ(Warfare[0].Unit(1), nullptr); // the charge went off
}

TEST_F(ColonyCommands, RetreatStrikeAndViewCommands) {
    LandingZones[0].Generate();
    replay({record(MULTI_COLONY_VISSZAVONUL, 2, {i32(1)})});
    EXPECT_EQ(Warfare[0].retreat[1], 1);
    EXPECT_EQ(LandingZones[0].zonebuilt, 0);
    EXPECT_EQ(LandingZones[0].zonemap, nullptr);
    replay({record(MULTI_COLONY_VISSZAVONUL, 2, {i32(1)})});
    EXPECT_EQ(Warfare[0].retreat[1], 0);

    // Empire 2's unit carries a laser strike pod with one strike: the strike makes its 20 beams.
    WF_Tank& carrier = *Warfare[0].Tanks[1];
    carrier.weaponkinds |= WF_WeaponBit[12];
    carrier.minelayers = 1;
    Warfare[0].strikecharge[1][1] = 299; // not full yet
    replay({record(MULTI_COLONY_LEGICSAPAS, 2, {i32(1), i32(80), i32(90), i32(1)})});
    EXPECT_EQ(Warfare[0].lasernum, 0);
    EXPECT_EQ(Warfare[0].strikecharge[1][1], 299);
    Warfare[0].strikecharge[1][1] = 300;
    replay({record(MULTI_COLONY_LEGICSAPAS, 2, {i32(1), i32(80), i32(90), i32(1)}),
            record(MULTI_COLONY_LEGICSAPAS, 2, {i32(1), i32(80), i32(90), i32(2)})}); // no such kind
    EXPECT_EQ(Warfare[0].strikecharge[1][1], 0);
    EXPECT_EQ(carrier.minelayers, 0);
    EXPECT_EQ(Warfare[0].lasernum, 20);

    for (const auto& [planet, expected] : std::vector<std::pair<int, int>>{{3, 3}, {-1, -1}, {0, -1}, {500, -1}}) {
        replay({record(MULTI_COLONY_NEZI, 18, {i32(planet)})});
        EXPECT_EQ(KiMelyikBolygonVan[17], expected) << planet;
    }
}

TEST_F(ColonyCommands, DamagedRecordsAreDroppedWithOneLogLine) {
    const int s = EpuletNew(1, HAZ, true, 60, 60, 0);
    const Bytes bad[] = {
        record(MULTI_COLONY_LEBONT, 0, {i32(1), i32(s)}),                // no empire
        record(MULTI_COLONY_LEBONT, 19, {i32(1), i32(s)}),               // no empire
        record(MULTI_COLONY_LEBONT, 1, {i32(1), i16(s)}),                // a short field
        record(MULTI_COLONY_LEBONT, 1, {i32(1)}),                        // a missing field
        record(MULTI_COLONY_LEBONT, 1, {i32(201), i32(s)}),              // no planet
        record(MULTI_COLONY_LEBONT, 1, {i32(1), i32(-3)}),               // no slot
        record(MULTI_COLONY_EPIT, 1, {i32(1), i32(56), i32(60), i32(60)}), // no building type
        record(MULTI_COLONY_EPIT, 1, {i32(1), i32(HAZ), i32(60), i32(-9)}), // off the grid
        record(MULTI_COLONY_MOZOG, 1, {i32(1), i32(16), i32(50), i32(50)}), // no unit slot
    };
    for (const Bytes& r : bad) {
        replay({r});
        EXPECT_EQ(untaken(), 0);
    }
    EXPECT_EQ(HanyEpulet[1], 1);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), 1000);
    EXPECT_FALSE(Warfare[0].Tanks[0]->tankflags & TF_GRIDMOVE);
    LogCapture log;
    replay({record(MULTI_COLONY_LEBONT, 1, {i32(1), i16(s)})});
    EXPECT_EQ(log.count("MULTIGET_Colony: command 32 from empire 1 has 2 bytes in field 2, not 4; dropped"), 1);
}

} // namespace
