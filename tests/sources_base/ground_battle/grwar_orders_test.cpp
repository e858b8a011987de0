// The ground battle's orders and selection: unit orders, selection, picking against the drawn centres, the
// selection queries, and the senders' command records replayed through the colony's commands.
#include "sources_base/ground_battle/grwar.h"

#include "sources_base/colony/colony_multi.h"
#include "sources_base/colony/colony_speech.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/ground_battle.h"
#include "tests/support/sent_commands.h"
#include "tests/support/turn_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::i32;
using testsupport::ground::AKNA;
using testsupport::ground::KEREKES;

// Fixture for one battle on planet 1, held in Warfare[0]. Units are named by the slot AddTank
// returns, and a test's outcome can depend on the order they are added in, because ties and
// first-selected queries go to the lower slot. The camera centre (320, 240) and fov 600 are fixed
// here so that the picking tests can work out screen positions by hand.
class GroundOrders : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_ground_world();
        field().planet = 1;
        xcenter = 320;
        ycenter = 240;
        fov = 600;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[0]; }
    // Dereferences the unit without a check, so the slot has to be one that exists.
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // A unit of the side on the cell, on the field.
    static int unit(int side, int x = 50, int y = 50, int design = KEREKES) {
        return field().AddTank(design, 10000, side, -1, false, x, y);
    }
    static std::pair<int, int> dest(int s) { return {at(s).destgridx, at(s).destgridy}; }
};

// --- Unit orders -----------------------------------------------------------------------------------------------------

TEST_F(GroundOrders, AMoveIsClampedIgnoredOffTheGridAndForUnitsThatCannotDrive) {
    const int s = unit(1, 50, 50);
    at(s).MoveG(5, 250);
    EXPECT_FALSE(at(s).tankflags & TF_GRIDMOVE) << "250 lies off the grid";
    at(s).target = 3;
    // Both are set beforehand to show that a plain move replaces an attack move and drops the
    // target.
    at(s).tankflags |= TF_TARGET | TF_ATTACKMOVE;
    // 199 is still on the grid, so this order is accepted and pulled in to the 10 to 190 range on
    // both axes, while 250 above was refused outright and changed nothing.
    at(s).MoveG(5, 199);
    EXPECT_EQ(dest(s), std::make_pair(10, 190));
    EXPECT_EQ(at(s).tankflags & (TF_GRIDMOVE | TF_TARGET | TF_ATTACKMOVE), TF_GRIDMOVE);
    EXPECT_EQ(at(s).target, WF_NONE);

    // The same destination keeps the path being driven; another one starts a new search.
    at(s).searchcount = 7;
    at(s).goalradius = 4;
    at(s).MoveG(10, 190);
    EXPECT_EQ(at(s).searchcount, 7);
    at(s).MoveG(11, 190);
    EXPECT_EQ(std::make_pair(at(s).searchcount, at(s).goalradius), std::make_pair(0, -1));

    // The last row sets no flag, so its refusal comes from the transporter state 0x8 alone.
    const struct {
        const char* what;
        uint32_t flags, transporter;
    } refused[] = {
        {"mine", TF_MINE, 0x1},
        {"turret", TF_TURRET, 0x1},
        {"waiting to retreat", TF_RETREATED, 0x1},
        {"in its transporter", TF_WAITING, 0x1},
        {"carried by its transporter", 0, 0x8},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const int u = unit(1, 60, 60);
        at(u).tankflags |= c.flags;
        at(u).transporter.state = c.transporter;
        // A refused order has to leave the old destination in place as well as the flag, so the
        // cell is remembered first.
        const auto before = dest(u);
        at(u).MoveG(80, 80);
        EXPECT_EQ(dest(u), before);
        EXPECT_FALSE(at(u).tankflags & TF_GRIDMOVE);
    }
}

TEST_F(GroundOrders, AnAttackMoveKeepsItsCellAndDropsTheWayPoints) {
    const int s = unit(1, 50, 50);
    at(s).waypoints.Add(60, 60);
    at(s).tankflags |= TF_GRIDMOVE | TF_TARGET;
    at(s).target = 4;
    // Unlike MoveG, an attack move is not pulled in from the border: 195 and 3 both lie outside 10
    // to 190 and are stored as given. It also takes the place of a plain move, so only one of the
    // two move flags stays set.
    at(s).AttackG(195, 3);
    EXPECT_EQ(dest(s), std::make_pair(195, 3));
    EXPECT_EQ(at(s).waypoints.count, 0);
    EXPECT_EQ(at(s).tankflags & (TF_GRIDMOVE | TF_ATTACKMOVE | TF_TARGET), TF_ATTACKMOVE | TF_TARGET);
    EXPECT_EQ(at(s).target, 4) << "the target stays";
    for (uint32_t flags : {TF_MINE, TF_TURRET, TF_RETREATED, TF_WAITING}) {
        const int u = unit(1, 60, 60);
        at(u).tankflags |= flags;
        const auto before = dest(u);
        at(u).AttackG(100, 100);
        EXPECT_EQ(dest(u), before) << flags;
        EXPECT_FALSE(at(u).tankflags & TF_ATTACKMOVE) << flags;
    }
}

TEST_F(GroundOrders, StopDropsEveryOrderExceptForAUnitWaitingToRetreat) {
    const int s = unit(1, 50, 50);
    at(s).MoveG(90, 90);
    at(s).tankflags |= TF_DRIVING | TF_TARGET | TF_ATTACKMOVE;
    at(s).searchcount = 3;
    // Stopping makes the unit's own cell its destination and resets the path search, so no old
    // goal is left to drive to.
    at(s).Stop();
    EXPECT_EQ(at(s).tankflags & (TF_GRIDMOVE | TF_ATTACKMOVE | TF_TARGET | TF_DRIVING), 0u);
    EXPECT_EQ(dest(s), std::make_pair(50, 50));
    EXPECT_EQ(std::make_pair(at(s).searchcount, at(s).goalradius), std::make_pair(0, -1));
    EXPECT_EQ(at(s).target, WF_NONE);

    // The move has to come before the flag, because MoveG refuses a unit that is waiting to
    // retreat. Stop then leaves the order standing.
    at(s).MoveG(90, 90);
    at(s).tankflags |= TF_RETREATED;
    at(s).Stop();
    EXPECT_TRUE(at(s).tankflags & TF_GRIDMOVE);
}

TEST_F(GroundOrders, ATargetIsIgnoredForItselfNoneAndRetreatingUnits) {
    const int s = unit(1), enemy = unit(2);
    const struct {
        const char* what;
        int target;
        uint32_t flags;
    } ignored[] = {
        {"its own slot", s, 0},
        {"no target", WF_NONE, 0},
        {"waiting to retreat", enemy, TF_RETREATED},
        {"driving off to retreat", enemy, TF_RETREATING},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.what);
        // Assigned rather than added, so that a retreat flag from one row does not reach the next.
        // The mark size of 50 is a stand-out value: an accepted target would set it to 300.
        at(s).tankflags = TF_CONSTRUCTED | c.flags;
        at(s).target = WF_NONE;
        at(s).markersize = 50;
        at(s).SetTarget(c.target);
        EXPECT_FALSE(at(s).tankflags & TF_TARGET);
        EXPECT_EQ(at(s).target, WF_NONE);
        EXPECT_EQ(at(s).markersize, 50.0f) << "the mark does not restart";
    }
    // A new target restarts the path and the mark; the same one again restarts nothing.
    at(s).tankflags = TF_CONSTRUCTED;
    at(s).searchcount = 5;
    at(s).SetTarget(enemy);
    EXPECT_EQ(at(s).GetTarget(), enemy);
    EXPECT_EQ(std::make_pair(at(s).searchcount, at(s).goalradius), std::make_pair(0, -1));
    EXPECT_EQ(at(s).markersize, 300.0f);
    EXPECT_EQ(std::make_pair(at(s).markerstep, at(s).markerfade), std::make_pair(-1, 0));
    // Values a restart would overwrite, so finding them unchanged shows that the repeated target
    // was recognised as the same one.
    at(s).markersize = 52;
    at(s).searchcount = 5;
    at(s).SetTarget(enemy);
    EXPECT_EQ(at(s).markersize, 52.0f);
    EXPECT_EQ(at(s).searchcount, 5);
    at(s).tankflags |= TF_ATTACKMOVE;
    // Dropping the target ends the attack move too.
    at(s).NoTarget();
    EXPECT_EQ(at(s).tankflags & (TF_TARGET | TF_ATTACKMOVE), 0u);
    EXPECT_EQ(at(s).GetTarget(), WF_NONE);
}

// The width is halved in whole numbers before it is added to the fire range of 6: 5 / 2 = 2 gives
// 8, 3 / 2 = 1 gives 7 and 10 / 2 = 5 gives 11. Targets share one number range, in which a
// positive value is a unit slot and a negative one a building, hence the minus sign.
TEST_F(GroundOrders, ABuildingTargetWidensTheRangeByHalfItsWidth) {
    const int s = unit(2);
    at(s).firerange = 6;
    const struct {
        int type;
        float range;
    } cases[] = {{46, 8}, {12, 8}, {2, 7}, {1, 11}}; // widths 5, 4, 3, 10
    for (const auto& c : cases) {
        const int b = EpuletNew(1, c.type, true, 100, 100, 0);
        at(s).SetTarget(-b);
        EXPECT_EQ(at(s).targetrange, c.range) << c.type;
        // The next row builds on the same cell, so this building has to go first.
        EpuletDelete(1, b);
    }
    // A turret never takes its own building.
    const int own = EpuletNew(1, 28, true, 60, 60, 0);
    at(s).tankflags |= TF_TURRET;
    at(s).building = own;
    // The target left by the loop is cleared by hand; otherwise the check could not tell a refused
    // order from an old target.
    at(s).target = WF_NONE;
    at(s).tankflags &= ~TF_TARGET;
    at(s).SetTarget(-own);
    EXPECT_EQ(at(s).GetTarget(), WF_NONE);
}

// Targeting a unit whose side is the attacker's own but whose original side is another ends its
// paralysis at once. The manipulation time keeps running, so the unit stays taken over. A
// paralysed unit that was never taken over keeps its 40.
TEST_F(GroundOrders, AttackingAUnitTakenOverForThisSideReleasesItsParalysis) {
    const int s = unit(1), taken = unit(1), free = unit(2);
    at(taken).origside = 2; // a manipulator of side 1 took it
    at(taken).paralysedtime = 40;
    at(taken).manipulatedtime = 40;
    at(free).paralysedtime = 40;
    at(s).SetTarget(taken);
    EXPECT_EQ(at(taken).paralysedtime, 0);
    EXPECT_EQ(at(taken).manipulatedtime, 40);
    at(s).SetTarget(free);
    EXPECT_EQ(at(free).paralysedtime, 40) << "not taken over";
}

// --- Selection -------------------------------------------------------------------------------------------------------

TEST_F(GroundOrders, SelectingRestartsTheRingOnceAndNamesTheSide) {
    const int s = unit(2);
    // A ring already under way. The first selection restarts it at 300, and the second leaves it
    // alone because the unit is selected by then.
    at(s).selringsize = 41;
    at(s).SetSelection(true);
    EXPECT_TRUE(at(s).GetSelection());
    EXPECT_EQ(at(s).selringsize, 300.0f);
    EXPECT_EQ(std::make_pair(at(s).selringstep, at(s).selringfade), std::make_pair(-1, 0));
    // This holds the side of the unit, not its slot.
    EXPECT_EQ(LastSelectedTank, 2);
    at(s).selringsize = 41;
    at(s).SetSelection(true);
    EXPECT_EQ(at(s).selringsize, 41.0f) << "already selected";
    at(s).SetSelection(false);
    EXPECT_FALSE(at(s).GetSelection());

    // A unit off the field cannot be selected, and the attempt does not disturb the last selected
    // side either: it stays 2 although this unit belongs to side 1.
    const int gone = unit(1);
    at(gone).tankflags |= TF_OFFFIELD;
    at(gone).SetSelection(true);
    EXPECT_FALSE(at(gone).GetSelection());
    EXPECT_EQ(LastSelectedTank, 2);
}

TEST_F(GroundOrders, SelectionQueries) {
    const int own = unit(1), waiting = unit(1), enemy = unit(2), other = unit(2);
    for (int s : {own, waiting, enemy, other}) at(s).SetSelection(true);
    // Set after selecting, so the unit stays selected but is no longer on the field. GetSelNum and
    // IsOwnTankSelected skip such a unit, whereas GetSelected still returns it.
    at(waiting).tankflags |= TF_UNPLACED;
    EXPECT_EQ(field().GetSelNum(), 3);
    EXPECT_EQ(field().IsOwnTankSelected(), 1);
    // The argument is the one slot that stays selected. GetSelected searches upwards from its
    // argument, so starting one past that slot finds nothing.
    field().DeSelectAll(enemy);
    EXPECT_EQ(field().GetSelected(0), enemy);
    EXPECT_EQ(field().GetSelected(enemy + 1), WF_NONE);
    EXPECT_EQ(field().GetSelNum(), 1);
    EXPECT_EQ(field().IsOwnTankSelected(), 0);
    at(waiting).SetSelection(true);
    EXPECT_EQ(field().IsOwnTankSelected(), 0) << "a unit not on the field does not count";
    EXPECT_EQ(field().GetSelected(0), waiting) << "the first selected slot, on the field or not";

    at(enemy).weaponkinds = 0x40 | 0x10;
    at(other).weaponkinds = 0x10;
    at(other).SetSelection(true);
    EXPECT_EQ(field().CheckWeaponSelected(2, 0x40), 1);
    EXPECT_EQ(field().CheckWeaponSelected(2, 0x80), 0);
    EXPECT_EQ(field().CheckWeaponSelected(1, 0x40), 0);
    // The result is a pair of bits over the side's selected mine layers: 1 when one is not laying,
    // 2 when one is laying. With one of each it is 3, and once the idle one is deselected only 2
    // is left.
    EXPECT_EQ(field().CheckSelectedMine(2), 1);
    at(other).layingmines = 1;
    EXPECT_EQ(field().CheckSelectedMine(2), 3);
    at(enemy).SetSelection(false);
    EXPECT_EQ(field().CheckSelectedMine(2), 2);
    EXPECT_EQ(field().CheckSelectedMine(1), 0);
}

// --- Picking ---------------------------------------------------------------------------------------------------------

class GroundPicking : public GroundOrders {
protected:
    void SetUp() override {
        GroundOrders::SetUp();
        // Has to follow the base set-up, which resets the program state; placing a model needs
        // this buffer.
        CreateMainXVB();
    }
    // A unit whose chassis model was last drawn with its centre at the screen point, at the camera depth.
    static int drawn_at(int side, float sx, float sy, float depth = -2100) {
        const int s = unit(side);
        place(at(s).chassismodel, sx, sy, depth);
        return s;
    }
    // Runs the projection backwards, so that a model's centre lands on a chosen screen point.
    // Depth is negative in front of the eye. For x = 300 at depth -2100 the centre is (300 - 320)
    // * 2100 / 600 = -70, and projecting it again gives 320 - 70 * 600 / 2100 = 300.
    static void place(meshid& model, float sx, float sy, float depth) {
        AddNullBox(mainxvb, &model);
        scene_slot(&model)->center = PONTTYPE{(sx - xcenter) * -depth / fov, (sy - ycenter) * -depth / fov, depth, 0};
    }
};

TEST_F(GroundPicking, ThePickRadiusIsThirtyFiveUnitsAtTheDepthAtLeastTenPixels) {
    // Each row brackets the radius by a tenth of a pixel on either side, so a small change to the
    // formula or to the minimum shows.
    const struct {
        float depth, inside, outside; // pixels to the right of the centre
    } cases[] = {
        {-700, 29.9f, 30.1f},   // 35 x 600 / 700 = 30 pixels
        {-2100, 9.9f, 10.1f},   // exactly 10
        {-8400, 9.9f, 10.1f},   // 2.5 pixels, raised to 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const int s = drawn_at(1, 300, 200, c.depth);
        EXPECT_TRUE(at(s).MouseOver(300 + c.inside, 200));
        EXPECT_FALSE(at(s).MouseOver(300 + c.outside, 200));
        field().FreeLists();
    }
}

TEST_F(GroundPicking, HiddenUnitsUnarmedTurretsAndCentresBehindTheEyeAreNeverPicked) {
    const int hidden = drawn_at(1, 300, 200);
    at(hidden).tankflags |= TF_HIDDEN;
    EXPECT_FALSE(at(hidden).MouseOver(300, 200));
    float sx, sy;
    at(hidden).GetScreenPos(&sx, &sy);
    // The position (5000, 5000) stands for "not on the screen". Callers get no other sign from
    // GetScreenPos here, and a unit behind the eye reports the same.
    EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(5000.0f, 5000.0f));

    const int behind = drawn_at(1, 300, 200, 50);
    EXPECT_FALSE(at(behind).MouseOver(300, 200));
    at(behind).GetScreenPos(&sx, &sy);
    EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(5000.0f, 5000.0f));

    // A building turret is picked by its turret model, unless it is one of the unarmed kinds.
    for (int invention : {161, 164, 165}) {
        const int turret = unit(1);
        at(turret).tankflags |= TF_TURRET;
        at(turret).terv = invention;
        at(turret).turretshown = 1;
        place(at(turret).turretmodel, 100, 100, -2100);
        EXPECT_EQ(at(turret).MouseOver(100, 100), invention == 165) << invention;
    }
    const int shown = drawn_at(1, 400, 300);
    at(shown).GetScreenPos(&sx, &sy);
    EXPECT_NEAR(sx, 400, 1e-3);
    EXPECT_NEAR(sy, 300, 1e-3);
}

TEST_F(GroundPicking, TheNearestCandidateWinsAndATieGoesToTheLowerSlot) {
    // Added from left slot to right slot as a, b, c, but standing on the screen as c, a, b, so a
    // tie decided by position instead of slot would give another answer. At 303.5 the distances
    // are 3.5 to a and 2.5 to b.
    const int a = drawn_at(1, 300, 200), b = drawn_at(1, 306, 200), c = drawn_at(1, 294, 200);
    EXPECT_EQ(field().CheckTanks(303.5f, 200), b);
    EXPECT_EQ(field().CheckTanks(303, 200), a) << "a and b are 3 pixels away: the lower slot";
    EXPECT_EQ(field().CheckTanks(297, 200), a) << "a and c are 3 pixels away";
    EXPECT_EQ(field().CheckTanks(294, 200), c);
    EXPECT_EQ(field().CheckTanks(100, 100), -1);
    Mouse_x = 305;
    Mouse_y = 200;
    // MouseOver does not compare distances: the pointer is 5 pixels from a and 1 from b, both
    // inside the radius of 10, and the lower slot wins.
    EXPECT_EQ(field().MouseOver(), a) << "the first slot under the pointer";
    at(a).tankflags |= TF_UNPLACED;
    EXPECT_EQ(field().MouseOver(), b);
    // With a out of play, b and c are both 6 pixels away, so the lower slot decides again.
    EXPECT_EQ(field().CheckTanks(300, 200), b) << "a unit not on the field is no candidate";
}

TEST_F(GroundPicking, AnotherSidesUnitIsPickedOnlyWhereThePlayerFights) {
    const int enemy = drawn_at(2, 300, 200);
    EXPECT_EQ(field().CheckTanks(300, 200), -1);
    // This entry is all that changes between the two queries, so it alone makes the other side's
    // unit pickable.
    field().present[1] = 1;
    EXPECT_EQ(field().CheckTanks(300, 200), enemy);
}

TEST_F(GroundPicking, MoreThanAHundredCandidatesFindTheNearestWithoutAReport) {
    testsupport::AssertionCapture checks;
    for (int i = 0; i < 120; ++i) drawn_at(1, 300 + float(i % 3), 200);
    // Added last, so a search that gave up after a hundred units would never reach it. The query
    // point is its exact centre.
    const int nearest = drawn_at(1, 310, 205);
    EXPECT_EQ(field().CheckTanks(310, 205), nearest);
    EXPECT_TRUE(checks.reports().empty());
}

// --- Sending ---------------------------------------------------------------------------------------------------------

class GroundOrderCommands : public GroundOrders {
protected:
    void SetUp() override {
        GroundOrders::SetUp();
        // Cleared after the base set-up, so the log holds only what the test itself orders.
        Multi_SendLog.clear();
    }
    static std::vector<Bytes> wire() {
        std::vector<Bytes> out;
        for (const MultiSendRecord& r : Multi_SendLog) out.push_back(testsupport::wire_record(r));
        return out;
    }
    // The kept commands as the next turn, replayed on this machine.
    static void replay_sent() {
        std::vector<Bytes> records = wire();
        MultiGameFullData& turn = testsupport::replay_turn({});
        for (const Bytes& r : records) testsupport::append(turn.data, r);
        Multi_SendLog.clear();
        MULTIGET_Colony();
    }
};

TEST_F(GroundOrderCommands, EachSenderWritesItsRecordByteForByte) {
    // Takes the lower slot and carries matching weapons but is not selected, so it must not appear
    // in any record.
    const int skipped = unit(1);
    const int s = unit(1);
    at(s).SetSelection(true);
    at(s).weaponkinds = 0x10 | 0x40 | 0x80;
    at(skipped).weaponkinds = 0x10 | 0x40;
    // The sender does not test the cell: 250 goes out although MoveG ignores it on arrival.
    field().MoveSelectedG(5, 250);
    field().AddWayPointSelectedGrid(30, 40);
    field().AttackWithSelected(-3);
    field().StopSelected();
    field().DetonateSelected(1, 1);
    field().SwitchSelectedMineLayers(1, true);
    field().SwitchSelectedMineLayers(1, false);
    using testsupport::record;
    // The switch travels as a single byte, while the other fields here are written as integers.
    const Bytes on{1}, off{0};
    const std::vector<Bytes> expected = {
        record(34, 1, {i32(1), i32(s), i32(5), i32(250)}), // sent as given: the move clamps on arrival
        record(35, 1, {i32(1), i32(s), i32(30), i32(40)}),
        record(36, 1, {i32(1), i32(s), i32(-3)}),
        record(37, 1, {i32(1), i32(s)}),
        record(301, 1, {i32(1), i32(s), i32(1)}),
        record(308, 1, {i32(1), i32(s), on}),
        record(308, 1, {i32(1), i32(s), off}),
    };
    EXPECT_EQ(wire(), expected);
}

TEST_F(GroundOrderCommands, OnlyThePlayersSelectedUnitsOnTheFieldAreOrdered) {
    // Each unit but the first fails for one reason: madness, not being on the field, not being
    // selected, or belonging to another side.
    const int own = unit(1), mad = unit(1), waiting = unit(1), idle = unit(1), enemy = unit(2);
    for (int s : {own, mad, waiting, enemy}) at(s).SetSelection(true);
    at(mad).tankflags |= TF_MADNESS;
    at(waiting).tankflags |= TF_UNPLACED;
    (void)idle;
    field().MoveSelectedG(70, 70);
    field().AttackWithSelected(enemy);
    field().StopSelected();
    field().AddWayPointSelectedGrid(80, 80);
    std::vector<std::pair<int, int>> sent;
    // The second integer of each record is the unit's slot.
    for (const auto& c : testsupport::sent_commands()) sent.emplace_back(c.type, c.ints[1]);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{34, own}, {36, own}, {37, own}, {35, own}}));

    // With only another side's unit selected nothing is sent, not even a way point in that side's name.
    Multi_SendLog.clear();
    field().DeSelectAll(enemy);
    field().MoveSelectedG(70, 70);
    field().AddWayPointSelectedGrid(80, 80);
    field().AttackWithSelected(own);
    field().StopSelected();
    EXPECT_TRUE(Multi_SendLog.empty());
}

TEST_F(GroundOrderCommands, ChargesAndMineLayersGoByTheEmpireAndTheWeaponBit) {
    // The last unit carries every weapon bit but is not selected, so it would show up in each list
    // if the selection were not checked.
    const int first = unit(2), second = unit(2), layer = unit(2, 60, 60, AKNA), unselected = unit(2);
    for (int s : {first, second, layer}) at(s).SetSelection(true);
    at(first).weaponkinds = 0x40;
    at(second).weaponkinds = 0x80;
    at(layer).weaponkinds = 0x10;
    at(unselected).weaponkinds = 0x10 | 0x40 | 0x80;
    // Charge 0 goes by weapon bit 0x40 and charge 1 by 0x80. Charge 2 matches no unit, and empire
    // 1 has none selected, so both rows send nothing.
    const struct {
        int empire, charge;
        std::vector<int> slots;
    } detonations[] = {{2, 0, {first}}, {2, 1, {second}}, {2, 2, {}}, {1, 0, {}}};
    for (const auto& c : detonations) {
        Multi_SendLog.clear();
        field().DetonateSelected(c.empire, c.charge);
        std::vector<int> slots;
        for (const auto& r : testsupport::sent_commands()) {
            EXPECT_EQ(r.type, 301);
            EXPECT_EQ(r.ints[2], c.charge);
            slots.push_back(r.ints[1]);
        }
        EXPECT_EQ(slots, c.slots) << c.empire << " " << c.charge;
    }
    Multi_SendLog.clear();
    field().SwitchSelectedMineLayers(2, true);
    field().SwitchSelectedMineLayers(1, true);
    // Only the call for empire 2 finds a selected layer, so the two calls leave one record.
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].empire, 2);
}

TEST_F(GroundOrderCommands, SentOrdersReachTheUnitsWhenTheTurnIsReplayed) {
    const int tank = unit(1, 50, 50), layer = unit(1, 70, 70, AKNA), enemy = unit(2, 90, 90);
    for (int s : {tank, layer}) at(s).SetSelection(true);
    at(layer).weaponkinds |= 0x10;
    // A leftover way point, there to show that the replayed move clears the list.
    at(tank).waypoints.Add(1, 1);
    field().MoveSelectedG(5, 199);
    replay_sent();
    EXPECT_EQ(dest(tank), std::make_pair(10, 190));
    EXPECT_TRUE(at(tank).tankflags & TF_GRIDMOVE);
    EXPECT_EQ(at(tank).waypoints.count, 0);
    EXPECT_EQ(dest(layer), std::make_pair(10, 190)) << "a mine layer drives as well";

    field().AddWayPointSelectedGrid(30, 40);
    replay_sent();
    // Cells are stored flat as x, y pairs, so one way point makes two entries.
    EXPECT_EQ(at(tank).waypoints.cells, (std::vector<int32_t>{30, 40}));

    field().AttackWithSelected(enemy);
    replay_sent();
    EXPECT_EQ(at(tank).GetTarget(), enemy);
    EXPECT_EQ(at(tank).waypoints.count, 0);

    field().StopSelected();
    replay_sent();
    EXPECT_EQ(at(tank).GetTarget(), WF_NONE);
    // Replaying delivers orders without driving the tank, so it still stands on its starting cell
    // and Stop makes that its destination.
    EXPECT_EQ(dest(tank), std::make_pair(50, 50));

    field().SwitchSelectedMineLayers(1, true);
    replay_sent();
    EXPECT_EQ(at(layer).layingmines, 1);
    field().SwitchSelectedMineLayers(1, false);
    replay_sent();
    EXPECT_EQ(at(layer).layingmines, 0);
}

// The speaker is the slot modulo 3, plus 1. A move is spoken by the last unit sent that is no
// turret, an attack by the first selected unit, and both need a press in the same frame; a
// detonation speaks without one. Nine speakers are registered so that a wrong choice shows up as a
// wrong number instead of silence.
TEST_F(GroundOrderCommands, OrdersSpeakOnAPressWhileTheBattleIsOnView) {
    // One line per speaker and event, so that a cooling set shows who spoke.
    ColonySpeaker.Clear();
    for (int speaker = 1; speaker <= 9; ++speaker)
        for (int event : {BESZED_MOVE, BESZED_ATTACK, BESZED_SELF_DESTRUCT})
            ColonySpeaker.Add("line.wav", speaker, event);
    // Lists the speakers whose line for the event is cooling down. Cooldowns stay for the rest of
    // the test, so each silent case is checked before the same event is spoken.
    const auto spoke = [](int event) {
        std::vector<int> who;
        for (int speaker = 1; speaker <= 9; ++speaker)
            if (ColonySpeaker.GetSpeaker(speaker)->GetSpeeches(event)->Cooldown) who.push_back(speaker);
        return who;
    };
    // The battle's planet has to be the one on view.
    AktKep = SCREEN_COLONY;
    AktPlanet = 1;
    const int turret = unit(1), a = unit(1), b = unit(1), c = unit(1);
    at(turret).tankflags |= TF_TURRET;
    for (int s : {turret, a, b, c}) at(s).SetSelection(true);
    // The expected speakers are worked out from these slots, so the test stops here if they
    // differ.
    ASSERT_EQ(std::vector<int>({turret, a, b, c}), std::vector<int>({0, 1, 2, 3}));

    Mouse_Lenyom = false;
    field().MoveSelectedG(70, 70);
    field().AttackWithSelected(WF_NONE);
    EXPECT_TRUE(spoke(BESZED_MOVE).empty()) << "no press this frame";
    EXPECT_TRUE(spoke(BESZED_ATTACK).empty());

    Mouse_Lenyom = true;
    field().MoveSelectedG(70, 70); // the last non-turret slot sent is 3: speaker 3 mod 3 + 1
    EXPECT_EQ(spoke(BESZED_MOVE), std::vector<int>{1});
    field().AttackWithSelected(WF_NONE); // the first selected is the turret: silent
    EXPECT_TRUE(spoke(BESZED_ATTACK).empty());
    at(turret).SetSelection(false);
    field().AttackWithSelected(WF_NONE); // slot 1: speaker 2
    EXPECT_EQ(spoke(BESZED_ATTACK), std::vector<int>{2});

    Mouse_Lenyom = false;
    // Slot 2 gets the weapon for charge 0 only, so charge 2 finds no unit to send for.
    at(b).weaponkinds = 0x40;
    field().DetonateSelected(1, 2);
    EXPECT_TRUE(spoke(BESZED_SELF_DESTRUCT).empty()) << "no such charge: nothing sent, nothing said";
    field().DetonateSelected(1, 0); // slot 2, press or not: speaker 3
    EXPECT_EQ(spoke(BESZED_SELF_DESTRUCT), std::vector<int>{3});
}

} // namespace
