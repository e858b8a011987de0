// The galaxy map's transfers, split and unit lists as captured commands: opening the ground-unit and fleet
// transfers and the split, the held transfer cell's amounts, the list order of the designs, the scroll bar, the
// close button, and the sell pop-ups of the fleet and ground-unit lists.
#include "sources_base/galaxy/starmap_transfer.h"
#include "tests/support/story_probe.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_input.h"
#include "sources_base/galaxy/starmap_layers.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using testsupport::sent_commands;

// Fixture for driving the map by zone number and button state instead of real input. The map code
// works on global state, so a test sets the globals it needs, runs frames through call(), and
// reads back either the globals or the commands captured in Multi_SendLog.
class GalaxyTransfers : public ::testing::Test {
protected:
    // The reset comes first because the steps after it fill globals. Both fleets belong to player
    // 1, the same number as EN, so the map treats them as the player's own.
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        ProgramPlayers = ProgramPlayers2 = 3;
        testsupport::galaxy_planets(4);
        // Designs 1 to 24: 2 to 5 fighters, 20 to 24 ground units, the rest ships.
        testsupport::panel_designs(1, 1);
        TervekReallocate();
        a = FlottaNew("A", 1, 0, 10, 10, 0.0f);
        b = FlottaNew("B", 1, 0, 12, 10, 0.0f);
        // Emptied last, so a test counts just the commands that its own steps send.
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Runs one frame of the map with the pointer on the given zone. press marks the frame in which
    // the button goes down, held a button that is down, and held = false the frame of its release.
    // A full click is therefore call(z, true) followed by call(z, false, true, false).
    static void call(int zone, bool press, bool left = true, bool held = true) {
        Mouse_Bal = held && left;
        Mouse_Jobb = held && !left;
        Mouse_Gomb = held;
        Mouse_Lenyom = press;
        Mouse_Felenged = !held;
        Mouse_Felenged_Bal = !held && left;
        AktIkon2 = zone;
        Starmap_Main();
        // Press and release are events of a single frame. Left set, they would still be there for
        // code that a test calls directly afterwards.
        Mouse_Lenyom = Mouse_Felenged = Mouse_Felenged_Bal = false;
    }
    // Sets the panel's globals directly instead of going through StarmapFleetTransferOpen, which
    // sends an order to both fleets and would add two commands to the log.
    void open_fleet_transfer() {
        StarmapTransferMode = true;
        StarmapTransferTankMode = false;
        StarmapTransferFlotta1 = a;
        StarmapTransferFlotta2 = b;
    }
    int a = 0, b = 0;
};

// The press sends one command at once, calls 2 to 7 send nothing, and from call 8 on a command
// goes out per call, its amount growing by one every eight calls.
TEST_F(GalaxyTransfers, AHeldCellMovesMoreTheLongerItIsHeld) {
    HajoNew(a, 7);
    open_fleet_transfer();
    call(67, true);
    // Counting starts at 2 so that i equals the call number, the press above being call 1.
    for (int i = 2; i <= 48; ++i) call(67, false);
    std::vector<int> amounts;
    for (const auto& c : sent_commands()) {
        ASSERT_EQ(c.type, MULTI_TRANSFER);
        // The values are source fleet, target fleet, design, 0 and amount. The amount is compared
        // with itself here, so this line checks the other four; the amounts are checked together
        // as a list below.
        EXPECT_EQ(c.ints, (std::vector<int32_t>{a, b, 7, 0, c.ints[4]}));
        amounts.push_back(c.ints[4]);
    }
    // Call 1, then calls 8 to 48.
    std::vector<int> expected{1};
    // Integer division makes the steps: calls 8 to 15 give 1, calls 16 to 23 give 2, and call 48
    // gives 40 / 8 + 1 = 6.
    for (int call_no = 8; call_no <= 48; ++call_no) expected.push_back((call_no - 8) / 8 + 1);
    EXPECT_EQ(amounts, expected);

    // The right half moves back; the right button moves everything; the release moves nothing.
    Multi_SendLog.clear();
    // Zone 68 is the right half of entry 1, so source and target swap. The right button sends
    // 1000000 as the amount, standing for everything, instead of a count that grows.
    call(68, true, false);
    call(68, false, false, false);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{b, a, 7, 0, 1000000}));
}

// The two fleets hold one design each, and the panel lists both: design 7 is entry 1 with zones 67
// and 68, design 8 is entry 2 with zones 69 and 70.
TEST_F(GalaxyTransfers, AnotherCellRestartsTheCounterAndAnEmptyCellSendsNothing) {
    HajoNew(a, 7);
    HajoNew(b, 8);
    open_fleet_transfer();
    call(67, true);
    for (int i = 0; i < 5; ++i) call(67, false); // calls 2 to 6: waiting
    // This is the seventh call in a row with the button down. Had the counter run on from zone 67,
    // it would still be waiting and send nothing.
    call(69, false);                             // entry 2: its first call acts
    call(71, false);                             // entry 3 does not exist
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ints[2], 7);
    EXPECT_EQ(sent[1].ints[2], 8);
}

TEST_F(GalaxyTransfers, TheListShowsShipsThenFightersThenGroundUnits) {
    // Created out of order on purpose: the expected list goes by group and then by rising design
    // number, not by creation.
    for (int d : {3, 9, 6}) HajoNew(a, d);
    Flottak[a].fMaxTank = 10;
    ASSERT_TRUE(TankNew(a, 21, 1));
    ASSERT_TRUE(TankNew(a, 20, 2));
    open_fleet_transfer();
    StarmapTransferCount();
    std::vector<int> order;
    // Entries count from 1, and a design of 0 marks the end of the list.
    for (int e = 1; TransferPanelDesign(e) != 0; ++e) order.push_back(TransferPanelDesign(e));
    EXPECT_EQ(order, (std::vector<int>{6, 9, 3, 20, 21}));
    EXPECT_EQ(StarmapTransferDarab[0][20], 2) << "ground units count their number";
    // The mode is applied when an entry is looked up, so the same counts give the shorter list
    // without another StarmapTransferCount.
    StarmapTransferTankMode = true;
    order.clear();
    for (int e = 1; TransferPanelDesign(e) != 0; ++e) order.push_back(TransferPanelDesign(e));
    EXPECT_EQ(order, (std::vector<int>{20, 21}));
}

// The list has two entries to a row, so its first entry must stay even. Eight entries fit at once:
// 12 entries scroll by at most 12 - 8 = 4, and 8 entries do not scroll.
TEST_F(GalaxyTransfers, TheScrollBarKeepsWholeRows) {
    StarmapFleetMode = true;
    StarmapInfoHanyHely = 12;
    std::set<int> firsts;
    for (int y = 0; y < 480; ++y) {
        Mouse_y = y;
        // Pressed at y 0 and then held, which makes the loop one long drag down the screen.
        call(87, y == 0);
        firsts.insert(StarmapTransferKezdet);
    }
    EXPECT_EQ(firsts, (std::set<int>{0, 2, 4}));
    Mouse_y = 30;
    call(87, false);
    EXPECT_EQ(StarmapTransferKezdet, 0);
    Mouse_y = 359;
    call(87, false);
    EXPECT_EQ(StarmapTransferKezdet, 4);
    // The pointer stays at 359, so the return to 0 comes from the shorter list alone.
    StarmapInfoHanyHely = 8;
    call(87, false);
    EXPECT_EQ(StarmapTransferKezdet, 0);

    // The ground-unit list scrolls its own first entry.
    StarmapFleetMode = false;
    StarmapTanksInfo = true;
    // 13 - 8 = 5 would split a row, so the last position becomes 6.
    StarmapTanksInfoHanyItemVan = 13;
    call(87, false);
    EXPECT_EQ(StarmapTanksInfoFirst, 6) << "the last row, raised to even";
}

// A planet taking part in a transfer is written as its negated number, so planet 2 appears as -2
// on the second side, where a fleet would have a positive number.
TEST_F(GalaxyTransfers, ActionOneOpensTheGroundTransferBesideTheNearestOwnPlanetAndClosesIt) {
    Bolygok[2].pTulaj = 1;
    Bolygok[2].px = 15;
    Bolygok[2].py = 12;
    StarmapMode = 2;
    AktFleet = a;
    StarmapTransferAction();
    EXPECT_TRUE(StarmapTransferMode);
    EXPECT_TRUE(StarmapTransferTankMode);
    EXPECT_EQ(StarmapTransferFlotta1, a);
    EXPECT_EQ(StarmapTransferFlotta2, -2);
    EXPECT_TRUE(StarmapZoomMode);
    EXPECT_FLOAT_EQ(StarmapOffPlanetInfoKellKiZoom, 1);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_FLEET_ORDER);
    EXPECT_EQ(sent[0].ints[0], a);
    EXPECT_EQ(sent[0].ints[1], 0) << "stopped";

    // The same action works as a toggle: with the transfer open it closes it.
    StarmapTransferAction();
    EXPECT_FALSE(StarmapTransferMode);
    EXPECT_FALSE(StarmapZoomMode) << "zoomed back";
}

TEST_F(GalaxyTransfers, ActionOneFromTheCloseUpLeavesItAndMakesItsCameraTheWayBack) {
    Bolygok[2].pTulaj = 1;
    StarmapMode = 1;
    AktPlanet = 2;
    StarmapPlanetInfoMod = true;
    // The camera from before the close-up. It has to end up in LastZoom, otherwise closing the
    // transfer would lead back to the close-up's view.
    BackupStarmapZoom = 250;
    StarmapProductMode = true;
    StarmapTransferAction();
    EXPECT_FALSE(StarmapPlanetInfoMod);
    EXPECT_FLOAT_EQ(LastZoom, 250);
    EXPECT_FALSE(StarmapProductMode);
    EXPECT_TRUE(StarmapPModeIn) << "the production panel slides out";
    EXPECT_EQ(StarmapTransferFlotta2, -2);
}

// The nearby own fleet becomes the first side and the selected fleet the second, while the
// commands go out in the opposite order, selected fleet first.
TEST_F(GalaxyTransfers, TheFleetTransferAndTheSplitSendTheirCommands) {
    StarmapMode = 2;
    AktFleet = b;
    StarmapAktFleethezKozeliSajatFlotta = a;
    StarmapFleetTransferOpen();
    EXPECT_TRUE(StarmapTransferMode);
    EXPECT_FALSE(StarmapTransferTankMode);
    EXPECT_EQ(StarmapTransferFlotta1, a);
    EXPECT_EQ(StarmapTransferFlotta2, b);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ints[0], b);
    EXPECT_EQ(sent[1].ints[0], a);

    Multi_SendLog.clear();
    StarmapSplitRequest();
    // StarmapTransferOnElkuldve is already 1 from the first request, and that holds this one back.
    StarmapSplitRequest();
    sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u) << "one split in flight";
    EXPECT_EQ(sent[0].type, MULTI_SPLIT);
    EXPECT_EQ(sent[0].ints, std::vector<int32_t>{b});
    EXPECT_EQ(StarmapTransferOnElkuldve, 1);
    // Cleared by hand so that the tutorial flag alone can stop the next request; the log then
    // stays at the one earlier command.
    StarmapTransferOnElkuldve = 0;
    TutorialSplitDisabled = true;
    StarmapSplitRequest();
    EXPECT_EQ(Multi_SendLog.size(), 1u) << "the tutorial bars it";
}

TEST_F(GalaxyTransfers, ZoneNineClosesTheListOrTheTransferAndZoomsBack) {
    StarmapMode = 2;
    AktFleet = a;
    StarmapFleetListOpen();
    // Switched on by hand, here and again for the transfer, so that both ways of closing have a
    // zoom to undo.
    StarmapZoomMode = true;
    call(9, true);
    EXPECT_FALSE(StarmapFleetMode);
    EXPECT_TRUE(StarmapFleetUnload);
    EXPECT_FALSE(StarmapZoomMode);
    open_fleet_transfer();
    StarmapZoomMode = true;
    call(9, true);
    EXPECT_FALSE(StarmapTransferMode);
    EXPECT_FALSE(StarmapZoomMode);
}

// A sale is one gesture: the press opens the pop-up, moving with the button held picks a row, and
// the release carries out the picked row and closes it.
TEST_F(GalaxyTransfers, TheFleetListSellsAndRefitsOrTellsTheStory) {
    DesignTorlesValasztasNev[0] = "Sell ";
    DesignTorlesValasztasNev[1] = "Refit ";
    Tervek[1][6].tAr = 100;
    Tervek[1][6].tUpgradeMire = 7;
    HajoNew(a, 6);
    StarmapMode = 2;
    AktFleet = a;
    StarmapFleetListOpen();
    // The list row is filled by hand, and StarmapInfoHanyHely must agree with it for zone 67 to
    // hit entry 1.
    FlottaInf.assign(1, FlottaInfTipus{6, 1, {}});
    StarmapInfoHanyHely = 1;
    Mouse_x = 100;
    Mouse_y = 100;
    call(67, true);
    EXPECT_TRUE(StarmapSelectDeleteMode);
    // The pop-up opens 14 right of and 6 above the pointer: 100 + 14 = 114 and 100 - 6 = 94.
    EXPECT_EQ(smSelectX, 114);
    EXPECT_EQ(smSelectY, 94);
    EXPECT_EQ(smSelectMa, 2) << "the design has an upgrade";
    Mouse_x = 120;
    Mouse_y = 96;
    call(67, false);
    EXPECT_EQ(smSelected, 1);
    call(67, false, true, false);
    EXPECT_FALSE(StarmapSelectDeleteMode);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_DESIGN_ELADAS);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{6, 2, a}));

    // Row 2 refits.
    Multi_SendLog.clear();
    // Back to the first press position, so the pop-up opens with its top at 94 again and 94 + 13
    // falls on the second row.
    Mouse_x = 100;
    Mouse_y = 100;
    call(67, true);
    Mouse_x = 120;
    Mouse_y = 94 + 13;
    call(67, false);
    call(67, false, true, false);
    sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_DESIGN_ATALAKITAS);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{6, a}));

    // A design that cannot be sold raises story event 25 instead.
    Multi_SendLog.clear();
    Story_SpecialLog.clear();
    // This value makes the design unsellable. The gesture is the same as in the first sale, but it
    // logs the event with the fleet and the design and sends no command.
    Tervek[1][6].tStorySzin = 2000;
    Mouse_x = 100;
    Mouse_y = 100;
    call(67, true);
    Mouse_x = 120;
    Mouse_y = 96;
    call(67, false);
    call(67, false, true, false);
    EXPECT_TRUE(Multi_SendLog.empty());
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 25);
    EXPECT_EQ(Story_SpecialLog[0].v[1], a);
    EXPECT_EQ(Story_SpecialLog[0].v[2], 6);
}

// Same gesture as in the fleet list, with the planet passed as -3 both to TankNew and in the
// command.
TEST_F(GalaxyTransfers, TheGroundUnitListSellsFromAnOwnPlanetOnly) {
    DesignTorlesValasztasNev[0] = "Sell ";
    Bolygok[3].pTulaj = 1;
    StarmapMode = 1;
    AktPlanet = 3;
    ASSERT_TRUE(TankNew(-3, 20, 4));
    StarmapTanksInfoOpen();
    EXPECT_TRUE(StarmapTanksInfo);
    EXPECT_EQ(TanksInfoMainAlap, -1);
    StarmapTanksInfoHanyItemVan = 1;
    Mouse_x = 100;
    Mouse_y = 100;
    call(67, true);
    EXPECT_TRUE(StarmapSelectTankDeleteMode);
    Mouse_x = 120;
    Mouse_y = 96;
    call(67, false);
    call(67, false, true, false);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{20, 2, -3}));

    Multi_SendLog.clear();
    // The list is still open and its entry unchanged, so the new owner is what keeps the sale from
    // going out.
    Bolygok[3].pTulaj = 2;
    call(67, true);
    call(67, false, true, false);
    EXPECT_FALSE(StarmapSelectTankDeleteMode);
    EXPECT_TRUE(Multi_SendLog.empty());
}

} // namespace
