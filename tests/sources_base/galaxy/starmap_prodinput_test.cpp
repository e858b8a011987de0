// The galaxy map's production panel and planet settings input as captured commands: the held quantity buttons,
// the repeat and into-fleet toggles, the design pop-up's columns and its space-base limit, the own-planet list, the
// panel's opening and closing, the planet settings and the space-base sale.
#include "sources_base/galaxy/starmap_prodinput.h"

#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_input.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/sent_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using testsupport::sent_commands;

// The tests drive the map screen the way a player does: at places the pointer, call runs one frame
// over a zone, and sent_commands reads back what went into Multi_SendLog. Nothing here applies the
// commands, so the planet's queue stays as SetUp or the test left it.
class GalaxyProduction : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        testsupport::galaxy_planets(45);
        // Designs 1 to 32 ships, 33 to 40 ground units, all to be chosen; 30 to 32 space bases.
        OsszHanyTerv[1] = 40;
        TervekReallocate();
        for (int d = 1; d <= 40; ++d) {
            TervTipus& t = Tervek[1][d];
            t = TervTipus{};
            std::snprintf(t.tNev, sizeof t.tNev, "D%d", d);
            t.tTipus = d <= 32 ? 1 : 2;
            t.tLathato = 1;
            t.tUrbazis = d >= 30 && d <= 32;
            t.tGyartasIdo = 100;
        }
        Bolygok[2].pTulaj = 1;
        AktPlanet = 2;
        StarmapMode = 1;
        StarmapProductMode = true;
        BolygoGyartasTipus& g = Bolygok[2].pGyartas;
        // Tags run 1 to 4 in the ship row and 11 to 14 in the ground row, so the tag in a sent
        // command tells which slot it came from: row 1, slot 1 gives 12.
        for (int r = 0; r < 2; ++r)
            for (int s = 0; s < 4; ++s) g.pProdCimke[r][s] = uint8_t(10 * r + s + 1);
        g.pProdTerv[0][0] = 6;
        g.pProdTerv[0][1] = 30;
        g.pProdTerv[1][0] = 35;
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Runs one frame. With press it is the frame in which the button goes down, without it a frame
    // of holding or dragging, and with held false the release. The press and release marks are
    // cleared afterwards because they belong to a single frame; a mark left set would count again
    // in the next one.
    static void call(int zone, bool press, bool held = true) {
        Mouse_Bal = held;
        Mouse_Gomb = held;
        Mouse_Jobb = false;
        Mouse_Lenyom = press;
        Mouse_Felenged = Mouse_Felenged_Bal = !held;
        AktIkon2 = zone;
        Starmap_Main();
        Mouse_Lenyom = Mouse_Felenged = Mouse_Felenged_Bal = false;
    }
    // Moves the pointer without running a frame, so the screen notices the new place at the next
    // call.
    static void at(int x, int y) {
        Mouse_x = x;
        Mouse_y = y;
    }
};

// The press sends 1 at once, frames 2 to 7 send nothing, and from frame 8 on a command goes out in
// each frame. Its amount grows by one every eight frames up to 5: frames 8 to 15 send 1, 16 to 23
// send 2, and 40 onwards send 5.
TEST_F(GalaxyProduction, HoldingTheMoreButtonRepeatsWithGrowingAmounts) {
    at(170, 150);
    call(34, true);
    for (int i = 2; i <= 48; ++i) call(34, false);
    std::vector<int> amounts;
    for (const auto& c : sent_commands()) {
        ASSERT_EQ(c.type, MULTI_PRODUCTION);
        // The values are the action (2 for more, 1 for fewer), planet, row, slot, tag and amount.
        // The amount is compared with itself here because the whole series is checked below.
        EXPECT_EQ(c.ints, (std::vector<int32_t>{2, 2, 0, 0, 1, c.ints[5]}));
        amounts.push_back(c.ints[5]);
    }
    std::vector<int> expected{1};
    for (int n = 8; n <= 48; ++n) expected.push_back(std::min((n - 8) / 8 + 1, 5));
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(NyomdProductionGombot, 1);
    EXPECT_TRUE(Mouse_Megfogva);
}

TEST_F(GalaxyProduction, ThePointerChoosesFewerOrMoreAndSpaceBasesAreNotCounted) {
    at(140, 150);
    call(26, true);
    at(170, 150); // dragged over the more-button: the captured zone follows the pointer
    // Frame 8 is the first that repeats, so the drag yields exactly one further command, now for
    // more instead of fewer.
    for (int i = 2; i <= 8; ++i) call(26, false);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ints[0], 1);
    EXPECT_EQ(sent[1].ints[0], 2);
    // The ground-unit row divides at 479; slot 1 of the ship row holds a space base.
    Multi_SendLog.clear();
    at(470, 150);
    call(30, true);
    call(27, true);
    sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{1, 2, 1, 0, 11, 1}));
}

// The third and fourth values are row and slot, followed by the slot's tag. SetUp puts no design
// into slot 1 of the ground row, yet its toggle is sent all the same.
TEST_F(GalaxyProduction, TheTogglesSendTheSlotsTags) {
    call(15, true);
    call(23, true);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{3, 2, 0, 1, 2, 0}));
    EXPECT_EQ(sent[1].ints, (std::vector<int32_t>{5, 2, 1, 1, 12, 0}));
}

// The list has 33 entries because entry 0, the empty choice, comes before the 32 ship designs.
// They don't fit one column, and two columns need 17 rows. The press opens the pop-up, a held
// frame marks the entry under the pointer, and the release sends it and closes the pop-up.
TEST_F(GalaxyProduction, ThirtyThreeDesignsMakeTwoColumnsOfSeventeen) {
    at(100, 200);
    call(43, true);
    EXPECT_TRUE(StarmapProductSelectMode);
    EXPECT_EQ(smSelectSz, 2);
    EXPECT_EQ(smSelectMa, 17);
    EXPECT_EQ(smSelectX, 112);
    EXPECT_EQ(smSelectY, 186);
    EXPECT_EQ(StarmapProductSelectTerulet, 0);
    EXPECT_EQ(StarmapProductSelectHely, 1);
    // Entry 20 (design 20) stands in column 1, row 3.
    at(112 + 126 + 5, 186 + 13 * 3 + 2);
    call(43, false);
    EXPECT_EQ(smSelected, 20);
    call(43, false, false);
    EXPECT_FALSE(StarmapProductSelectMode);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{4, 2, 0, 1, 2, 20}));

    // Over no entry, or the design the slot holds: nothing.
    Multi_SendLog.clear();
    at(100, 200);
    call(42, true);
    // This point lies left of and above the pop-up's corner at 112, 186, so the release finds no
    // entry.
    at(5, 5);
    call(42, false);
    call(42, false, false);
    at(100, 200);
    call(42, true);
    at(112 + 5, 186 + 13 * 6 + 2); // entry 6: design 6, which slot 0 holds
    call(42, false);
    call(42, false, false);
    EXPECT_TRUE(Multi_SendLog.empty());
}

// Standing and queued bases count together. With 7 standing and 1 queued the limit of eight is
// reached, so design 31 is refused, while the ship design 7 and the empty entry 0 still go out.
// With 6 standing the sum is 7 and design 31 passes.
TEST_F(GalaxyProduction, EightSpaceBasesRefuseAnotherOne) {
    Bolygok[2].pSpBaseHany = 7; // and one queued in slot 1
    const struct {
        int design;
        bool sent;
    } cases[] = {{31, false}, {7, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        Multi_SendLog.clear();
        at(100, 200);
        call(42, true); // slot 0, holding design 6
        // Entry k of 33 in 17 rows: column k / 17, row k % 17.
        const int k = c.design;
        at(smSelectX + 126 * (k / 17) + 5, smSelectY + 13 * (k % 17) + 2);
        call(42, false);
        // Makes sure the pointer really hit the entry; otherwise a missed row would look like a
        // refusal.
        ASSERT_EQ(smSelected, c.design);
        call(42, false, false);
        EXPECT_EQ(Multi_SendLog.size(), c.sent ? 1u : 0u);
    }
    Bolygok[2].pSpBaseHany = 6;
    Multi_SendLog.clear();
    at(100, 200);
    call(42, true);
    at(smSelectX + 126 + 5, smSelectY + 13 * 14 + 2); // design 31
    call(42, false);
    call(42, false, false);
    EXPECT_EQ(Multi_SendLog.size(), 1u) << "seven: one more fits";
}

// Forty planets exceed one column of 32, so they are spread over two columns of 20. The label
// shows how much of the head unit is done: 95 of 100 left gives 5%, followed by the design's name.
TEST_F(GalaxyProduction, TheOwnPlanetListHasColumnsOfAtMostThirtyTwo) {
    for (int p = 1; p <= 40; ++p) Bolygok[p].pTulaj = 1;
    Bolygok[2].pGyartas.pProdHatra[0] = 95;
    EXPECT_EQ(StarmapProductionLabel(2), " 5%-D6");
    EXPECT_EQ(StarmapProductionLabel(3), "");
    at(100, 100);
    call(50, true);
    EXPECT_TRUE(StarmapSelectPlanet);
    EXPECT_EQ(smSelectSz, 2);
    EXPECT_EQ(smSelectMa, 20);
    EXPECT_EQ(smSelectChr, 3 + 6) << "the longest name and label";
    // A column is six pixels per character plus six, here 6 * 9 + 6 = 60. Column 1, row 4 is then
    // entry 20 + 4 = 24 counted from zero, which is planet 25.
    const int e = 6 * smSelectChr + 6;
    at(smSelectX + e + 3, smSelectY + 13 * 4 + 1); // column 1, row 4: planet 25
    call(50, false);
    EXPECT_EQ(smSelected, 25);
    call(50, false, false);
    EXPECT_EQ(AktPlanet, 25);
    EXPECT_FALSE(StarmapSelectPlanet);
    EXPECT_FALSE(StarmapZoomMode) << "no way back remains";
    EXPECT_TRUE(TargetMozogj);
}

// With planets 2 and 7 as the owned ones, a step from either lands on the other, passing over the
// planets between them and wrapping at the ends of the list.
TEST_F(GalaxyProduction, PreviousAndNextStepThroughOwnPlanets) {
    Bolygok[7].pTulaj = 1;
    call(13, true);
    EXPECT_EQ(AktPlanet, 7);
    EXPECT_FLOAT_EQ(TargetXStart, Bolygok[7].px);
    call(13, true);
    EXPECT_EQ(AktPlanet, 2) << "wrapped";
    call(12, true);
    EXPECT_EQ(AktPlanet, 7);
}

TEST_F(GalaxyProduction, ThePanelOpensAndClosesWithItsSlide) {
    StarmapProductMode = false;
    StarmapProductionToggle();
    EXPECT_TRUE(StarmapPModeIn);
    EXPECT_EQ(StarmapPDir, 1);
    EXPECT_EQ(StarmapPFrame, 0);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
    // The panel is still sliding in at this second toggle, so the slide turns round and runs back
    // from frame 17 without the panel ever having counted as open.
    StarmapProductionToggle();
    EXPECT_EQ(StarmapPDir, 0);
    EXPECT_EQ(StarmapPFrame, 17);
    EXPECT_FALSE(StarmapProductMode);

    TutorialProductionDisabled = true;
    StarmapPModeIn = false;
    StarmapProductionToggle();
    EXPECT_FALSE(StarmapPModeIn) << "barred by the tutorial";
    TutorialProductionDisabled = false;

    StarmapProductMode = true;
    // A ship model is on show, so closing the panel must also ask for its removal.
    PrVanShip = true;
    call(9, true);
    EXPECT_FALSE(StarmapProductMode);
    EXPECT_TRUE(PrShipRemove);
}

// The transparency is the share of the head unit still to be built: 1 - 25 / 100 = 0.75 is what
// has been finished, so a new unit starts at 0. A production time of zero gives 1.
TEST_F(GalaxyProduction, ThePlanetChangeAsksForTheNewPlanetsModels) {
    Bolygok[2].pGyartas.pProdHatra[0] = 25;
    PrVanTank = true;
    StarmapProductPlanetChange();
    EXPECT_TRUE(PrShipAdd);
    EXPECT_TRUE(PrTankAdd);
    EXPECT_TRUE(PrTankRemove);
    EXPECT_FLOAT_EQ(PrShipTrans, 0.75f);
    Tervek[1][6].tGyartasIdo = 0;
    StarmapProductPlanetChange();
    EXPECT_FLOAT_EQ(PrShipTrans, 1) << "no division by zero";
}

TEST_F(GalaxyProduction, PlanetSettingsSendTheirCommands) {
    const struct {
        int zone, setting;
    } clicks[] = {{92, 1}, {93, 2}, {98, 3}, {99, 4}, {91, 5}, {95, 6}, {97, 7}};
    // These settings go out on the press itself, with no pop-up and no release, and carry the
    // value 0.
    for (const auto& c : clicks) call(c.zone, true);
    auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(sent[i].type, MULTI_PLANET_SETTING);
        EXPECT_EQ(sent[i].ints, (std::vector<int32_t>{2, clicks[i].setting, 0}));
    }

    // Here the press opens a pop-up and the release sends the row. The priority values start at 1,
    // so its top row gives 1; a row past the end gives -1 and sends nothing. The number of
    // building rows depends on the player's race.
    const struct {
        int zone, race, row_at, setting, value;
    } popups[] = {
        {90, 1, 3, 8, 3},   // tax rows 0 to 7
        {94, 1, 8, 9, 8},   // automatic building rows 0 to 8
        {94, 5, 8, 9, -1},  // race 5: rows 0 to 6
        {96, 1, 0, 10, 1},  // priority rows 1 to 3 from the top
        {96, 1, 3, 10, -1}, // below the last
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(testing::Message() << p.zone << " row " << p.row_at);
        PlayerFaj[1] = uint8_t(p.race);
        Multi_SendLog.clear();
        at(200, 200);
        call(p.zone, true);
        EXPECT_EQ(smSelectX, 212);
        EXPECT_EQ(smSelectY, 180);
        // Rows are 13 pixels high, so row 8 is probed at 180 + 104 + 1 = 285.
        at(220, 180 + 13 * p.row_at + 1);
        call(p.zone, false);
        EXPECT_EQ(smSelected, p.value);
        call(p.zone, false, false);
        sent = sent_commands();
        if (p.value < 0) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{2, p.setting, p.value}));
    }
    // Checked after a release below the last row, so the pop-up closes even when nothing was
    // chosen.
    EXPECT_FALSE(StarmapSelectTax || StarmapSelectAutoBuild || StarmapSelectPriority);
}

TEST_F(GalaxyProduction, ASpaceBaseIsSoldFromItsRow) {
    RemoveSpaceBase_Nev[1] = "Sell %s for %d %n";
    Bolygok[2].pSpBaseHany = 2;
    // The second base is the one given a design, and the sale below names planet 2 and base 2.
    Bolygok[2].pSpBase[2] = 31;
    at(100, 100);
    call(102, true);
    EXPECT_TRUE(StarmapSelectRemoveSpaceBase);
    EXPECT_EQ(smSelectX, 88);
    EXPECT_EQ(smSelectY, 116);
    at(90, 120);
    call(102, false);
    EXPECT_EQ(smSelected, 1);
    call(102, false, false);
    const auto sent = sent_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MULTI_SELL_SPACE_BASE);
    EXPECT_EQ(sent[0].ints, (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(StarmapSelectRemoveSpaceBase);
}

} // namespace
