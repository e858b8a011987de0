// The colony view's pointer in the ground battle: placing landed units, orders by right click with their keys,
// selection by click (fortress turrets, buildings) and by a dragged rectangle, and the build grid's taken cells.
#include "sources_base/colony/colony_orders.h"

#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_alloc.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/ground_battle.h"
#include "tests/support/sent_commands.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace {

using namespace testsupport;

class ColonyOrders : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        build_ground_world();
        AktPlanet = 2; // empire 2's; the local player is empire 1
        field().planet = 2;
        xcenter = 320;
        ycenter = 240;
        fov = 600;
        CreateMainXVB();
        AktBGridX = AktBGridY = 50;
        selectedepulet = -1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static WF& field() { return Warfare[1]; }
    static WF_Tank& at(int s) { return *field().Unit(s); }
    // A unit of the side whose model was drawn with its centre at the screen point.
    static int drawn_at(int side, float sx, float sy) {
        const int s = field().AddTank(ground::KEREKES, 10000, side, -1, false, 60, 60);
        constexpr float depth = -2100;
        AddNullBox(mainxvb, &at(s).chassismodel);
        scene_slot(&at(s).chassismodel)->center =
            PONTTYPE{(sx - xcenter) * -depth / fov, (sy - ycenter) * -depth / fov, depth, 0};
        return s;
    }
    static std::vector<int> selected() {
        std::vector<int> out;
        for (int s = 0; s < field().TankNum(); ++s)
            if (field().Unit(s) && at(s).GetSelection()) out.push_back(s);
        return out;
    }
    static void right_click() {
        Mouse_Jobb = Mouse_Gomb = Mouse_Lenyom = true;
        Mouse_Bal = false;
    }
    static void left_click() {
        Mouse_Bal = Mouse_Gomb = Mouse_Lenyom = true;
        Mouse_Jobb = false;
    }
    static std::vector<sent_command> sent() { return sent_commands(); }
};

TEST_F(ColonyOrders, ADragOfFifteenPixelsOrLessSelectsNothingByRectangle) {
    const int own = drawn_at(1, 305, 205);
    KeretesKijeloles = true;
    Mouse_Gomb = true;
    keretstartx = 300;
    keretstarty = 200;
    for (const auto& [x, y, picked] : {std::tuple{310, 205, false}, {305, 210, false}, {310, 206, true}}) {
        field().DeSelectAll(-1);
        AktEpulet = 3;
        actfadecount = 0;
        Mouse_x = x;
        Mouse_y = y;
        WarfareKeretesKijeloles();
        EXPECT_EQ(at(own).GetSelection(), picked) << x << "," << y;
        EXPECT_EQ(actfadecount > 0, picked) << "the outline";
        EXPECT_EQ(AktEpulet, picked ? 0 : 3);
    }
    // The click selection of a short drag: the unit under the pointer.
    field().DeSelectAll(-1);
    left_click();
    Mouse_x = 305;
    Mouse_y = 205;
    EXPECT_EQ(GetNearestBuilding(305, 205), 0);
    EXPECT_EQ(selected(), std::vector<int>{own});
}

TEST_F(ColonyOrders, ARectangleKeepsOnlyOwnUnitsUnlessItHoldsOneEnemy) {
    const int own = drawn_at(1, 100, 100);
    const int enemy = drawn_at(2, 120, 110);
    const int outside = drawn_at(1, 400, 400);
    KeretesKijeloles = Mouse_Gomb = true;
    keretstartx = keretstarty = 50;
    Mouse_x = Mouse_y = 150;
    WarfareKeretesKijeloles();
    EXPECT_EQ(selected(), std::vector<int>{own});
    (void)outside;
    // Only the enemy inside: it stays selected.
    field().DeSelectAll(-1);
    keretstartx = 115;
    keretstarty = 105;
    Mouse_x = Mouse_y = 130;
    WarfareKeretesKijeloles();
    EXPECT_EQ(selected(), std::vector<int>{enemy});
    // With Shift the units selected before the click stay selected.
    at(outside).sparebyte = 1;
    KeyShift = true;
    WarfareKeretesKijeloles();
    EXPECT_EQ(selected(), (std::vector<int>{enemy, outside}));
}

TEST_F(ColonyOrders, RightClicksOrderAttacksMovesAndWayPointsByTheirKeys) {
    const int own = drawn_at(1, 300, 200);
    const int other = drawn_at(1, 500, 300);
    at(other).SetSelection(true);
    TankSelected = true;
    const struct {
        const char* what;
        float x, y;
        bool ctrl, shift, alt, invalid;
        int building; // selectedepulet + 1
        int command;  // 0 none
        int argument; // target, or the cell's x
    } cases[] = {
        {"Ctrl on an own unit attacks it", 300, 200, true, false, false, false, 0, 36, own},
        {"an own unit without Ctrl: a move", 300, 200, false, false, false, false, 0, 34, 50},
        {"Shift on the ground: a way point", 100, 100, false, true, false, false, 0, 35, 50},
        {"the ground: a move", 100, 100, false, false, false, false, 0, 34, 50},
        {"an unusable cell: no move", 100, 100, false, false, false, true, 0, 0, 0},
        {"a building of another's planet is attacked", 100, 100, false, false, false, false, 4, 36, -4},
        {"with Alt the building's cell is moved to", 100, 100, false, false, true, false, 4, 34, 50},
    };
    for (const auto& c : cases) {
        Multi_SendLog.clear();
        right_click();
        KeyCtrl = c.ctrl;
        KeyShift = c.shift;
        KeyAlt = c.alt;
        InvalidBuildingPosition = c.invalid;
        selectedepulet = c.building - 1;
        EXPECT_EQ(GetNearestBuilding(c.x, c.y), 0) << c.what;
        const auto commands = sent();
        if (c.command == 0) {
            EXPECT_TRUE(commands.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(commands.empty()) << c.what;
        EXPECT_EQ(commands[0].type, c.command) << c.what;
        EXPECT_EQ(commands[0].ints[2], c.argument) << c.what;
    }
    // Held, not pressed this frame: nothing.
    Multi_SendLog.clear();
    right_click();
    Mouse_Lenyom = false;
    KeyCtrl = KeyShift = KeyAlt = false;
    GetNearestBuilding(100, 100);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ColonyOrders, LeftClicksSelectFortressTurretsOrReturnTheBuilding) {
    const int fort = EpuletNew(2, 32, true, 80, 80, 0);
    const int house = EpuletNew(2, 2, true, 40, 40, 0);
    // The fortress's turrets joined the battlefield with it; a unit of its owner stands beside them.
    field().AddTank(ground::KEREKES, 100, 2, -1, false, 90, 90);
    std::vector<int> turrets;
    for (int s = 0; s < field().TankNum(); ++s)
        if (field().Unit(s) && (at(s).tankflags & TF_TURRET) && at(s).building == fort) turrets.push_back(s);
    ASSERT_FALSE(turrets.empty());
    left_click();
    selectedepulet = fort - 1;
    EXPECT_EQ(GetNearestBuilding(10, 10), 0);
    EXPECT_EQ(selected(), turrets);
    // Another building: it is the answer; the selection goes, and with it the shown building.
    AktEpulet = fort;
    selectedepulet = house - 1;
    EXPECT_EQ(GetNearestBuilding(10, 10), house);
    EXPECT_TRUE(selected().empty());
    // Nothing under the pointer.
    selectedepulet = -1;
    EXPECT_EQ(GetNearestBuilding(10, 10), 0);
}

TEST_F(ColonyOrders, PlacingLandedUnitsTakesTheClickExceptOnAnotherPlayersUnit) {
    const int waiting = field().AddTank(ground::KEREKES, 100, 1, -1, false, 0, 0, TF_WAITING | TF_UNPLACED);
    ASSERT_FALSE(field().CheckPlacing(1));
    const int stranger = field().AddTank(ground::KEREKES, 100, 3, -1, false, 50, 50);
    left_click();
    selectedepulet = 6; // building 7 under the pointer
    EXPECT_EQ(GetNearestBuilding(10, 10), 7) << "another player's unit on the cell: the click goes on";
    EXPECT_FALSE(Mouse_FelengedesMajdMegvar);
    (void)stranger;
    (void)waiting;
    // A right click places them all and waits for the release.
    right_click();
    EXPECT_EQ(GetNearestBuilding(10, 10), 0);
    EXPECT_TRUE(Mouse_FelengedesMajdMegvar);
}

// The build grid's line vertices in the colour whose red, green and blue bytes the mask picks as its strong one (0xFF
// red, 0xFF00 green): that channel well above the other two.
int grid_lines(uint32_t channel) {
    int n = 0;
    for (const TlvDraw& d : tlv_draws(drawn(ShowGrid)))
        for (const _D3DTLVERTEX& v : d.vertices) {
            const int r = int(v.diffuse & 0xFF), g = int(v.diffuse >> 8 & 0xFF), b = int(v.diffuse >> 16 & 0xFF);
            n += channel == 0xFF ? r > 150 && g < 90 && b < 90 : g > 150 && r < 90 && b < 120;
        }
    return n;
}

TEST_F(ColonyOrders, AUnitsCellShowsRedInTheBuildGrid) {
    AktEpuletTipus = 2;
    AktBGridX = AktBGridXSarga = 50;
    AktBGridY = AktBGridYSarga = 50;
    const auto red_lines = [] { return grid_lines(0xFF); };
    EXPECT_EQ(red_lines(), 0);
    field().AddTank(ground::KEREKES, 100, 2, -1, false, 50, 50);
    EXPECT_GT(red_lines(), 0);
    EXPECT_EQ(MapAlloc[50 * ALLOC_MERET + 50], 0) << "the units' marks are taken away again";
    InvalidBuildingPosition = true;
    EXPECT_TRUE(tlv_draws(drawn(ShowGrid)).empty());
}

// The grid is red where the building is refused and green where it may stand: a neighbour's ring on the grid's own
// ring (two buildings may stand one free column apart) leaves it green and the footprint free; that ring on a
// footprint cell, or a neighbour's footprint on the ring, turns it red and the footprint taken; so does a site whose
// centre lies outside the ground buildings may take (15 to 184), where every cell is red though nothing marks them.
TEST_F(ColonyOrders, TheBuildGridIsRedWhereTheBuildingIsRefused) {
    AktEpuletTipus = 2;
    const BuildingTipus* type = BuildingOfType(2);
    ASSERT_NE(type, nullptr);
    const int w = type->sizeX;
    const auto red_lines = [] { return grid_lines(0xFF); };
    const int right_ring = 50 + w / 2 + w % 2; // the column right of the footprint at cell 50
    const struct {
        const char* what;
        int column;
        uint8_t mark;
        int centre;
        bool refused;
    } cases[] = {
        {"nothing", 0, 0, 50, false},
        {"a neighbour's ring on the ring", right_ring, ALLOC_KERET, 50, false},
        {"a neighbour's ring on the footprint", right_ring - 1, ALLOC_KERET, 50, true},
        {"a neighbour's footprint on the ring", right_ring, 1, 50, true},
        {"the centre outside the ground for buildings", 0, 0, 14, true},
        {"the centre at the ground's last column", 0, 0, 184, false},
    };
    for (const auto& c : cases) {
        std::memset(MapAlloc, 0, sizeof MapAlloc);
        if (c.mark)
            for (int y = 40; y <= 60; ++y) MapAlloc[y * ALLOC_MERET + c.column] = c.mark;
        AktBGridX = AktBGridXSarga = c.centre;
        AktBGridY = AktBGridYSarga = 50;
        EXPECT_EQ(CheckAllocation(c.centre, 50, type->sizeX, type->sizeY), c.refused) << c.what;
        EXPECT_EQ(red_lines() > 0, c.refused) << c.what;
        EXPECT_EQ(grid_lines(0xFF00) > 0, !c.refused || c.mark) << c.what << ": green where the cell is free";
    }
}

} // namespace
