// The design screen: the list and its scroll bar, entry with and without the opening animation, the fade-in, the
// pop-ups of a new design, of a sale and of a change, the held count buttons, the slot panel's drop-down and the
// item ring's delay and choice, the version names, the commands sent, the keys, the button blink, and the hull
// markers with their lights.
#include "sources_base/design/design_screen.h"

#include "sources_base/design/design.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/string_table.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace design_screen_test {
namespace {

namespace fixture = testsupport::fixture;

// Base of every test here: a fresh fixture world, the design screen as the current one, and
// helpers that write the mouse globals directly and run one frame. The screen keeps its state in
// globals, so whatever a test relies on must be set by this setup or by the test itself.
class DesignScreen : public testsupport::world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // The bridge is reset after the world is built and, in TearDown, before the world goes, so
        // nothing recorded by one test reaches the next.
        qtv_bridge_reset();
        EN = 1;
        AktKep = SCREEN_DESIGN;
        // Tests read the sent commands from index 0 and check the exact count, so the log has to
        // start empty.
        Multi_SendLog.clear();
    }
    void TearDown() override {
        qtv_bridge_reset();
        world_test::TearDown();
    }

    // The screen open on the list, without a scene.
    static void open_list() {
        // These two flags are the state that entry without an animation ends in; setting them
        // directly avoids loading the 3D scene.
        desKINYITVA = true;
        desBECSUKAS = false;
        AktTervMutato = 1;
        // Builds DesignRendezo and AktHanyTerv from the design table. The selection is set to 1
        // beforehand, and the call lowers it to 0 when nothing is listed.
        Design_UjraRendez();
    }
    // One frame of the zone z acting with the mouse state given.
    static void act(int z, int x, int y, bool press, bool held, bool release) {
        Mouse_x = x;
        Mouse_y = y;
        // Press and release are true for one frame only, while held stays true in between. A full
        // gesture is therefore several calls: press with held, held alone while dragging, then
        // release alone.
        Mouse_Lenyom = Mouse_Lenyom_Bal = press;
        Mouse_Bal = Mouse_Gomb = held;
        Mouse_Felenged = release;
        // The zone is given by number instead of being found from the coordinates, so x and y
        // matter only for what happens inside the zone, such as which row is meant.
        AktIkon2 = z;
        Design_Main();
        // Leaves a value that none of these tests uses as a zone, so a later frame run without
        // this helper does not act on the last one again.
        AktIkon2 = -30;
    }
    // Designs d of empire 1 on the hulls given, in table order, replacing the fixture's.
    static void designs_on(const std::vector<int>& hulls) {
        // The count goes to 0 first, then designs are made from number 1 upwards. An empty hull
        // list therefore leaves the empire without designs.
        OsszHanyTerv[1] = 0;
        int d = 0;
        for (int h : hulls) testsupport::make_design(1, ++d, h);
    }
    // Runs the drawing on a legacy thread and returns the texts it drew with their positions, so
    // layout can be checked without comparing pixels.
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
};

TEST_F(DesignScreen, TheListSortsByHullKeepingTableOrderAndLeavesOutRetiredDesigns) {
    // Designs 1 to 4 get hulls 9, 5, 9, 7. With design 4 retired, the order by hull is 2 (hull 5),
    // then 1 and 3 (both hull 9, in table order).
    designs_on({9, 5, 9, 7});
    Tervek[1][4].tLathato = 0; // retired by a versioned change
    open_list();
    ASSERT_EQ(AktHanyTerv, 3);
    // The list is 1-based: entry 0 stays 0 and the designs start at entry 1. This lets a selection
    // of 0 stand for no design.
    EXPECT_EQ(std::vector<int32_t>(DesignRendezo, DesignRendezo + 4), (std::vector<int32_t>{0, 2, 1, 3}));
    // The reverse lookup, from design number to list position. Design 3 stands in third place; 0
    // is the answer for a design not in the list.
    EXPECT_EQ(TervRendezoKeres(3), 3);
    EXPECT_EQ(TervRendezoKeres(4), 0) << "not listed";
    // A freed slot is not listed either; an empty list selects nothing.
    for (int d = 1; d <= 4; ++d) Tervek[1][d].tTipus = -1;
    Design_UjraRendez();
    // The selection, the selected design and the count must all drop to 0 together, or the screen
    // would go on showing a design that was freed.
    EXPECT_EQ(AktHanyTerv, 0);
    EXPECT_EQ(AktTervMutato, 0);
    EXPECT_EQ(AktTerv, 0);
}

TEST_F(DesignScreen, TheScrollBarThumbAndItsDrag) {
    // The thumb is 234 pixels x 15 visible rows / number of designs, truncated: 16 designs give
    // 219.375, so 219, and 100 give 35.1, so 35. Fifteen designs fill the window and the thumb the
    // whole track.
    const struct {
        int designs, thumb;
    } cases[] = {{15, 234}, {16, 219}, {30, 117}, {100, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.designs);
        designs_on(std::vector<int>(size_t(c.designs), 5));
        open_list();
        EXPECT_EQ(DesignCsuszkaMeret(), c.thumb);
    }
    // 30 designs, a drag at y 150: thumb 119 on the drag's span, start ((150 - 34 - 59) x 15 + 60) / 120 = 7; the
    // selection is pulled into the window.
    designs_on(std::vector<int>(30, 5));
    open_list();
    act(10, 140, 150, true, true, false);
    // With a start of 7 the window shows list positions 8 to 22. The selection was 1, above the
    // window, so it moves to the nearest visible row, 8.
    EXPECT_EQ(DesignTervKezdet, 7);
    EXPECT_EQ(AktTervMutato, 8);
    EXPECT_EQ(AktTerv, DesignRendezo[8]);
    // The drag captures the mouse. The next frame has no press, only the button held, and must
    // still move the thumb.
    EXPECT_TRUE(Mouse_Megfogva);
    act(10, 140, 600, false, true, false);
    // 30 designs less the 15 visible rows make 15 the last possible start, however far below the
    // bar the mouse goes.
    EXPECT_EQ(DesignTervKezdet, 15) << "held at the end";
}

TEST_F(DesignScreen, ClickingAndDraggingInTheListSelects) {
    designs_on(std::vector<int>(20, 5));
    open_list();
    // Rows are 15 pixels high, so an offset of 45 from Kord1Y is the top of row index 3, the
    // fourth row.
    act(9, 50, Kord1Y + 15 * 3, true, true, false); // the fourth row
    EXPECT_EQ(AktTervMutato, 4);
    act(9, 50, 600, false, true, false); // dragged below: the last visible row
    // The list holds 20 designs, but dragging past the bottom stops at row 15: a drag selects
    // within the visible window and does not scroll it.
    EXPECT_EQ(AktTervMutato, 15);
    act(9, 50, 0, false, true, false);
    EXPECT_EQ(AktTervMutato, 1);
}

TEST_F(DesignScreen, EntryFromHelpMessagesOrOptionsKeepsTheViewAndSkipsTheAnimation) {
    KELLKINYITASDEFAULT = true;
    // OldKep names the screen the player comes from. Codes 10, 1 and 13 skip the opening
    // animation, 2 plays it. The fourth case comes from 10 with kept false: no animation, yet the
    // hull view is not restored.
    const struct {
        int from;
        bool animated, kept;
    } cases[] = {{10, false, true}, {1, false, true}, {13, false, true}, {10, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " kept " << c.kept);
        // All three remembered screens get the same value, so the case does not depend on which of
        // them the entry reads for its OldKep.
        MessagesElottiScreen = HelpElottiScreen = OptionsElottiKep = c.kept ? SCREEN_DESIGN : SCREEN_GALAXY_MAP;
        OldAlap = 9;
        AktAlap = 2;
        OldKep = c.from;
        testsupport::run_as_legacy_thread([] { Design_Belep(); });
        EXPECT_EQ(desKELLKINYITAS, c.animated);
        EXPECT_EQ(desKINYITVA, !c.animated);
        EXPECT_EQ(IdoPauseMertAtlepesAlattVan, c.animated) << "game time waits for the opening";
        EXPECT_EQ(desframe, c.animated ? 0.0f : 60.0f);
        // OldAlap is 9 and AktAlap 2 before entry. A kept view takes the 9 back; otherwise -1
        // means that no hull is shown yet.
        EXPECT_EQ(AktAlap, c.kept ? 9 : -1) << "the hull shown before comes back";
        EXPECT_EQ(AddZoomDirDes, c.kept ? 0 : -1);
        // On entry row r of the fade table starts at -10 x r, so row 14 starts at -140, with or
        // without the animation.
        EXPECT_EQ(DesignSzinallitoDesignTablazat[14], -140);
        // The destination must be set before Design_Kilep runs, because the exit depends on it:
        // toward the options the screen closes at once, with no closing animation to wait for.
        AktKep = SCREEN_OPTIONS; // leaving toward options: at once
        testsupport::run_as_legacy_thread([] { Design_Kilep(); });
        EXPECT_FALSE(desKINYITVA);
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
        AktKep = SCREEN_DESIGN;
    }
}

TEST_F(DesignScreen, TheTextRowsFadeInOneAfterAnother) {
    KELLKINYITASDEFAULT = true;
    // The same starting values as on entry, written by hand so that the fade can be tested without
    // entering the screen.
    for (int r = 0; r < 15; ++r) DesignSzinallitoDesignTablazat[r] = -10 * r;
    int ticks = 0;
    while (DesignSzinallitoDesignTablazat[14] <= 0 && ticks < 1000) FRISSIT_Design2(), ++ticks;
    // Each sub-tick adds 1. Row 14 goes from -140 to 0 in 140 sub-ticks and turns positive on the
    // 141st. The limit of 1000 in the loop keeps a fade that never advances from hanging the test.
    EXPECT_EQ(ticks, 141) << "row 14 starts to show 1.4 s after entry";
    DesignSetKiirStrSzorzo(14);
    EXPECT_EQ(KiirStrSzinSzorzo, 1);
    DesignSetKiirStrSzorzo(0);
    // Row 0 began at 0 and has had 141 sub-ticks, so its brightness is capped at 100.
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
    DesignSetKiirStrSzorzo(20);
    // Row 20 lies beyond the 15 rows of the table; such a row is drawn at full brightness instead
    // of reading past the end.
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
    // Without the animations every row is at full brightness after one sub-tick.
    KELLKINYITASDEFAULT = false;
    for (int r = 0; r < 15; ++r) DesignSzinallitoDesignTablazat[r] = -10 * r;
    FRISSIT_Design2();
    for (int r = 0; r < 15; ++r) EXPECT_EQ(DesignSzinallitoDesignTablazat[r], 100) << r;
    // The opening runs 0.8 a sub-tick once started, the closing 1.2.
    KELLKINYITASDEFAULT = true;
    desKELLKINYITAS = desELINDULT = true;
    desKINYITVA = desBECSUKAS = false;
    desframe = 0;
    for (int i = 0; i < 75; ++i) FRISSIT_Design2();
    // 75 sub-ticks x 0.8 make 60, the fully open frame; below, 50 x 1.2 bring it back to 0. The
    // sums are floating point, hence the tolerance.
    EXPECT_NEAR(desframe, 60, 0.01);
    desBECSUKAS = true;
    for (int i = 0; i < 50; ++i) FRISSIT_Design2();
    EXPECT_NEAR(desframe, 0, 0.01);
}

TEST_F(DesignScreen, TheHullPopUpStartsANewDesignOnTheHullReleasedOn) {
    // Developed hulls 2, 5, 9, 13 and 19, none fixed: five rows, the top at 366 - 65.
    for (int h = 1; h <= 24; ++h) {
        TalalmanyTipus& t = Talalmanyok[Alapok[h].aTalalmany];
        // Every hull is made unfixed and undeveloped first, so that the five developed next are
        // exactly the rows of the pop-up and its height is known.
        t.rHajotestFix = 0;
        t.rProjectAllapot[1] = 0;
    }
    for (int h : {2, 5, 9, 13, 19}) testsupport::develop(1, Alapok[h].aTalalmany);
    open_list();
    char expected_name[22];
    // The expected name comes from the same naming function the screen should use, so the test
    // checks that the hull's invention name goes into it, whatever the function appends.
    DesignElnevez(1, "Invention 5", expected_name);
    act(1, 30, 320, true, true, false);
    EXPECT_TRUE(DesigndSelectAlapMode);
    EXPECT_EQ(dSelectX, 42);
    // Rows are 13 pixels high and the pop-up ends at y 366, so five rows start at 366 - 5 x 13 =
    // 301. The y of the press plays no part in it.
    EXPECT_EQ(dSelectY, 301);
    // No row is marked by the press itself. The release that follows is at x 30, left of the
    // pop-up's edge at 42, and so chooses nothing.
    EXPECT_EQ(dSelected, -1);
    EXPECT_EQ(DesMelyikGombot, 0);
    // Released outside every row: closed, nothing started.
    act(1, 30, 320, false, false, true);
    EXPECT_FALSE(DesigndSelectAlapMode);
    EXPECT_EQ(DesignTervezesMod, 0);
    // Pressed, dragged onto the second row (hull 5), released.
    act(1, 30, 320, true, true, false);
    act(1, 50, 301 + 13 + 5, false, true, false);
    // dSelected holds the hull number, not the row: y 319 falls into the second row (314 to 326),
    // which is hull 5.
    EXPECT_EQ(dSelected, 5);
    act(1, 50, 301 + 13 + 5, false, false, true);
    EXPECT_EQ(DesignTervezesMod, 1);
    EXPECT_TRUE(CanModify);
    EXPECT_EQ(DesignTervTervezett.tAlap, 5);
    EXPECT_EQ(DesignTervTervezett.tEredetiTulaj, PlayerFaj[1]);
    EXPECT_STREQ(DesignTervTervezett.tNev, expected_name) << "named after the hull's invention";
    EXPECT_TRUE(IOMode);
    EXPECT_EQ(IOAzonosito, DESIGN_IO_AZONOSITO);
    // The pointers are compared, not the texts: the name input edits the design's own name in
    // place, with the cursor at its end.
    EXPECT_EQ(IOString, DesignTervTervezett.tNev);
    EXPECT_EQ(IOKurzor, int(std::strlen(expected_name)));
}

TEST_F(DesignScreen, HoldingTheIncreaseZoneRepeatsAfterSixFrames) {
    open_list();
    DesignTervezesMod = 1;
    CanModify = true;
    DesignTervTervezett = Tervek[1][fixture::SZALLITO];
    const int race = DesignTervTervezett.tEredetiTulaj;
    DesignTervTervezett.tAlap = 17; // a station: slot 1 takes up to 40 lasers
    DesignTervTervezett.tPodTalalmany[1] = 17;
    DesignTervTervezett.tPodDarab[1] = 1;
    // The slot must take more than the 15 reached below, or the cap would hide a repeat that runs
    // too fast.
    ASSERT_GE(GetMaxRarakhato(race, 17, 1), 20);
    DesignAktPod = 1;
    AddZoomDes = SubZoomDes = SubZoom2Des = 0;
    // The press acts at once, frames 2 to 7 wait, and from frame 8 each frame acts: 1 + 1 + 13 =
    // 15. Only the first call has the press flag; passing it every frame would look like a new
    // click each time.
    for (int frame = 1; frame <= 20; ++frame) act(31, 10, 10, frame == 1, true, false);
    EXPECT_EQ(DesignTervTervezett.tPodDarab[1], 15) << "frames 1 and 8 to 20";
    EXPECT_EQ(DesMelyikGombot, 2);
    act(31, 10, 10, false, false, true); // the release does not act
    EXPECT_EQ(DesignTervTervezett.tPodDarab[1], 15);
    // The decrease zone of the row stops at 0.
    for (int frame = 1; frame <= 30; ++frame) act(51 + 2 * 1, 10, 10, frame == 1, true, false);
    // Thirty held frames would take off more than the 15 present, so this shows that the count
    // stops at 0 instead of passing below it.
    EXPECT_EQ(DesignTervTervezett.tPodDarab[1], 0);
}

TEST_F(DesignScreen, TheSlotDropDownFillsTheSlotWithTheSlotMaximum) {
    open_list();
    AktTerv = fixture::HARCOS;
    ModifyPlan();
    ASSERT_EQ(DesignTervezesMod, 3);
    // A reference to the design being edited, so the checks below see the changes made by each
    // frame.
    const TervTipus& t = DesignTervTervezett;
    // Slot 3 of hull 5 takes the lasers 17 to 21, at most 3; 17 and 18 are developed.
    ASSERT_EQ(GetMaxRarakhato(t.tEredetiTulaj, 5, 3), 3);
    // Slot s has its row 15 x s pixels below podkezdy; the 5 more put the mouse inside the row of
    // slot 3.
    const int row = podkezdy + 15 * 3 + 5;
    act(84, podkezdx + 20, row, true, true, false);
    EXPECT_EQ(DesignAktPod, 3);
    EXPECT_TRUE(DesigndSelectPodMode2);
    // The drop-down's rows: item 0 (emptying) first, then 17 and 18.
    act(84, PodMode2x + 20, podkezdy + 15 * 3 + 2, false, true, false);
    EXPECT_EQ(dSelected, 0);
    act(84, PodMode2x + 20, podkezdy + 15 * 3 + 26 + 2, false, true, false);
    // The drop-down opens level with the slot's row and its rows are 13 pixels high: an offset of
    // 2 is row 0 (item 0), and 26 + 2 is row 2 (item 18). Again the item is stored, not the row.
    EXPECT_EQ(dSelected, 18);
    act(84, PodMode2x + 20, podkezdy + 15 * 3 + 26 + 2, false, false, true);
    EXPECT_EQ(t.tPodTalalmany[3], 18);
    EXPECT_EQ(t.tPodDarab[3], 3) << "a weapon gets the slot maximum";
    EXPECT_EQ(dSelected, -1);
}

TEST_F(DesignScreen, AChangeAddsOneToTheVersionNumber) {
    // The number must directly follow a v or V that has a character before it, so "v9" and "Ship
    // 4" stay as they are. A changed name gets a small v, and version 0 is not counted up. The
    // last name already fills its 22 bytes including the end mark, so v100 is cut to v10.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"Cruiser v9", "Cruiser v10"}, {"Ship V3", "Ship v4"},   {"Ship V0", "Ship V0"},  {"v9", "v9"},
        {"Ship", "Ship"},              {"Ship 4", "Ship 4"},     {"Av1", "Av2"},          {"Longnamexxxxxxxxxxv99", "Longnamexxxxxxxxxxv10"},
    };
    for (const auto& c : cases) {
        char name[22] = {};
        std::snprintf(name, sizeof name, "%s", c.before);
        DesignVerzioNoveles(name, sizeof name);
        EXPECT_STREQ(name, c.after) << c.before;
    }
}

TEST_F(DesignScreen, AcceptingSendsTheDesignAndAnUnchangedDerivedDesignNothing) {
    open_list();
    AktTerv = fixture::HARCOS;
    RedesignPlan();
    ASSERT_EQ(DesignTervezesMod, 2);
    EXPECT_TRUE(IOMode) << "the name input starts on the copy";
    DesignTervezesOk(false);
    // A derived design identical to its origin would only add a duplicate, so accepting it ends
    // the edit without a command.
    EXPECT_TRUE(Multi_SendLog.empty()) << "equal to its origin";
    EXPECT_EQ(DesignTervezesMod, 0);
    EXPECT_FALSE(CanModify);

    RedesignPlan();
    DesignTervTervezett.tPodTalalmany[3] = 18;
    DesignTervTervezett.tPodDarab[3] = 1;
    DesignTervTervezett.tPodTalalmany[4] = 65;
    // A slot whose count is 0 but which still names an item is cleared on accepting; the sent
    // design must have item 0 there.
    DesignTervTervezett.tPodDarab[4] = 0; // emptied before sending
    DesignTervezesOk(true);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    const MultiSendRecord& r = Multi_SendLog[0];
    EXPECT_EQ(r.type, MULTI_DESIGN_TERV);
    EXPECT_EQ(r.empire, 1);
    // The message is the edit mode (4 bytes), the number of the original design (4), the whole
    // TervTipus (132) and one byte telling whether to keep the old version: 141 bytes. A change to
    // the size of TervTipus changes the message and fails here.
    ASSERT_EQ(r.data.size(), 4u + 4u + 132u + 1u);
    int32_t mode = 0, design = 0;
    std::memcpy(&mode, r.data.data(), 4);
    std::memcpy(&design, r.data.data() + 4, 4);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(design, fixture::HARCOS);
    TervTipus sent;
    std::memcpy(&sent, r.data.data() + 8, sizeof sent);
    EXPECT_EQ(sent.tPodTalalmany[3], 18);
    EXPECT_EQ(sent.tPodTalalmany[4], 0);
    EXPECT_EQ(r.data.back(), 1) << "keep";
}

TEST_F(DesignScreen, TheChangeConfirmationWeighsThePriceAgainstTheMoney) {
    open_list();
    AktTerv = fixture::HARCOS;
    // The total and the four separate amounts are all emptied, so the empire cannot pay from any
    // of them.
    Money[1] = 0;
    for (int k = 0; k <= 3; ++k) MoneyTeruletenkent[1][k] = 0;
    ModifyPlan();
    // Nothing built: the change costs 0 and either line accepts.
    act(5, 300, 300, true, true, false);
    EXPECT_TRUE(DesigndSelectRedesignOkMode);
    EXPECT_EQ(dSelectY, 266);
    act(5, dSelectX + 2, dSelectY + 2, false, true, false);
    EXPECT_EQ(dSelected, 1);
    act(5, dSelectX + 2, dSelectY + 2, false, false, true);
    EXPECT_FALSE(DesigndSelectRedesignOkMode);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].data.back(), 1) << "line 1 keeps the old version";
    // A station's pop-up has the price line only, 15 pixels lower.
    Multi_SendLog.clear();
    Tervek[1][fixture::HARCOS].tUrbazis = 1;
    ModifyPlan();
    act(5, 300, 300, true, true, false);
    EXPECT_EQ(dSelectY, 281);
    act(5, dSelectX + 2, dSelectY + 2, false, true, false);
    // The mark is 1 here as well, but with a single line it stands for paying the price, so the
    // last byte sent is 0. The meaning of a line number depends on the kind of design.
    EXPECT_EQ(dSelected, 1);
    act(5, dSelectX + 2, dSelectY + 2, false, false, true);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].data.back(), 0);
    // With units built the refit costs money the empire lacks: the price line does nothing.
    Multi_SendLog.clear();
    Tervek[1][fixture::HARCOS].tUrbazis = 0;
    // The price depends on the ships in service. Two ships of this design, together with the
    // changed slots below, make the refit cost more than 0.
    const int f = testsupport::fleet_with_ships(1, 10, 10, {fixture::HARCOS, fixture::HARCOS});
    ASSERT_GT(f, 0);
    ModifyPlan();
    DesignTervTervezett.tPodDarab[1] = 2;
    DesignTervTervezett.tPodTalalmany[3] = 18;
    DesignTervTervezett.tPodDarab[3] = 3;
    act(5, 300, 300, true, true, false);
    act(5, dSelectX + 2, dSelectY + 17, false, true, false);
    EXPECT_EQ(dSelected, 2);
    act(5, dSelectX + 2, dSelectY + 17, false, false, true);
    EXPECT_TRUE(Multi_SendLog.empty());
    // A refused line must leave the edit open with the player's changes; the pop-up closing must
    // not count as accepting or cancelling.
    EXPECT_EQ(DesignTervezesMod, 3) << "editing goes on";
}

TEST_F(DesignScreen, SellingSendsTheSaleOfTheSelectedDesign) {
    open_list();
    AktTerv = fixture::HARCOS;
    act(4, 100, 360, true, true, false);
    EXPECT_TRUE(DesigndSelectDeleteMode);
    EXPECT_EQ(dSelectX, 116);
    EXPECT_EQ(dSelectY, 352);
    act(4, 120, 355, false, true, false);
    EXPECT_EQ(dSelected, 1);
    act(4, 120, 355, false, false, true);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_DESIGN_ELADAS);
    // Three 32-bit little-endian numbers: 1, 2 and 0.
    EXPECT_EQ(Multi_SendLog[0].data, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(DesigndSelectDeleteMode);
}

// Special keys come in the first argument and letters in the second, and only a call with true as
// the third argument acts.
TEST_F(DesignScreen, KeysMoveTheSelectionAndStartOrCancelEditing) {
    designs_on(std::vector<int>(3, 5));
    open_list();
    DesignKeyboardHandler(KEY_UP, 0, true);
    EXPECT_EQ(AktTervMutato, 1) << "nothing above the first";
    DesignKeyboardHandler(KEY_DOWN, 0, true);
    DesignKeyboardHandler(KEY_DOWN, 0, false); // releases do nothing
    DesignKeyboardHandler(KEY_DOWN, 0, true);
    DesignKeyboardHandler(KEY_DOWN, 0, true);
    EXPECT_EQ(AktTervMutato, 3) << "nothing below the last";
    EXPECT_EQ(AktTerv, DesignRendezo[3]);
    // A fixed hull offers no derive.
    Talalmanyok[5].rHajotestFix = 1;
    DesignKeyboardHandler(0, 'r', true);
    EXPECT_EQ(DesignTervezesMod, 0);
    Talalmanyok[5].rHajotestFix = 0;
    DesignKeyboardHandler(0, 'r', true);
    EXPECT_EQ(DesignTervezesMod, 2);
    DesignKeyboardHandler(KEY_RETURN, 0, true);
    EXPECT_EQ(DesignTervezesMod, 2) << "not while editing";
    DesignKeyboardHandler(KEY_ESCAPE, 0, true);
    EXPECT_EQ(DesignTervezesMod, 0);
    // If the input stayed active after Escape, later typing would still go into the name of an
    // abandoned design.
    EXPECT_FALSE(IOMode) << "the name input ends with the edit";
    DesignKeyboardHandler(KEY_RETURN, 0, true);
    // The same key that did nothing during the edit now opens the selected design for changing,
    // mode 3.
    EXPECT_EQ(DesignTervezesMod, 3);
}

TEST_F(DesignScreen, TheZonesFollowTheMenu) {
    open_list();
    Design_MouseInit();
    // Design_MouseInit registers the zones; Design_MouseInit2 then switches them on or off from
    // the current state and has to run again after each change of state, as the test does.
    EXPECT_EQ(MouseSzovegSzam, 86);
    EXPECT_EQ(MouseHanyasIkonKep, 95);
    AktTerv = fixture::HARCOS;
    Design_MouseInit2();
    for (int z : {1, 2, 3, 4, 9, 10}) EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    for (int z : {5, 6, 7, 8, 31, 32}) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    Tervek[1][fixture::HARCOS].tNemLehetModositani = 1;
    Design_MouseInit2();
    for (int z : {2, 3, 4}) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    Tervek[1][fixture::HARCOS].tNemLehetModositani = 0;
    ModifyPlan();
    DesignAktPod = 3;
    DesignTervTervezett.tPodTalalmany[3] = 17;
    Design_MouseInit2();
    for (int z : {5, 6, 7, 8, 31, 32}) EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    // Viewing and editing use opposite sets of zones, so the list cannot be scrolled or another
    // design picked in the middle of an edit.
    for (int z : {1, 2, 3, 4, 9, 10}) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    SubZoomDes = 140; // the ring opens: every zone off
    Design_MouseInit2();
    for (int z : {5, 9, 31, 84}) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
}

TEST_F(DesignScreen, TheButtonBlinksZeroSevenTenThreeZero) {
    open_list();
    // 60 is the fully open frame, which this test and the ring test set by hand as no opening
    // runs.
    desframe = 60;
    DesMelyikGombot = 3;
    DesGombNew = true;
    // The first value is taken before any update. The five updates then give 7, 10, 3, 0 and 0;
    // the second 0 shows that the blink does not start over.
    std::vector<int> frames = {DesGombFrame};
    for (int i = 0; i < 5; ++i) {
        testsupport::run_as_legacy_thread([] { Design3DUpdate(); });
        frames.push_back(DesGombFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 7, 10, 3, 0, 0}));
}

TEST_F(DesignScreen, ARingOpensOnlyAfterThreeHundredMillisecondsOfHolding) {
    open_list();
    AktTerv = fixture::HARCOS;
    desframe = 60;
    ModifyPlan();
    DesignAktPod = 3;
    // Gathers the items slot 3 can take and must find some, or no ring could open and the first
    // half would pass for the wrong reason. RemoveHozzavaloTalalmanyok at the end drops them
    // again.
    ASSERT_TRUE(VannakTalalmanyok());
    // A short click: released after 20 sub-ticks.
    InitiateDelay = true;
    DelayVar = 0;
    for (int i = 0; i < 20; ++i) FRISSIT_Design2();
    Mouse_Felenged = true;
    testsupport::run_as_legacy_thread([] { Design3DUpdate(); });
    Mouse_Felenged = false;
    EXPECT_FALSE(InitiateDelay);
    // Another 20 sub-ticks would bring the total to 40, past the limit of 30. No ring opens
    // because the release ended the delay, not just because too little time had passed.
    for (int i = 0; i < 20; ++i) FRISSIT_Design2();
    testsupport::run_as_legacy_thread([] { Design3DUpdate(); });
    EXPECT_EQ(SubZoomDirDes, 0) << "no ring";
    EXPECT_EQ(SubZoomDes, 0);
    // Held for 30 sub-ticks: the ring opens by 140 a frame.
    InitiateDelay = true;
    DelayVar = 0;
    for (int i = 0; i < 30; ++i) FRISSIT_Design2();
    testsupport::run_as_legacy_thread([] { Design3DUpdate(); });
    EXPECT_EQ(SubZoomDirDes, 1);
    EXPECT_FALSE(InitiateDelay);
    // Opening takes effect in the same frame in which the delay runs out, with the first step of
    // 140 already made.
    EXPECT_EQ(SubZoomDes, 140);
    // Released with nothing marked: it closes.
    Mouse_Felenged = true;
    testsupport::run_as_legacy_thread([] { Design3DUpdate(); });
    Mouse_Felenged = false;
    EXPECT_EQ(SubZoomDirDes, -1);
    RemoveHozzavaloTalalmanyok();
}

TEST_F(DesignScreen, TheChosenItemGoesInWithTheSlotMaximumAndEmptyingClearsIt) {
    open_list();
    AktTerv = fixture::HARCOS;
    ModifyPlan();
    DesignAktPod = 3;
    // Entry 0 of the offered items is filled by hand; KivalasztottTalalmany is an index into that
    // list, not an item number.
    AktpodCuccai[0].talalmany = 17;
    KivalasztottTalalmany = 0;
    KiszamolErtek();
    EXPECT_EQ(DesignTervTervezett.tPodTalalmany[3], 17);
    // The count is 3, the most slot 3 of hull 5 takes for this race, and not the 1 a slot might be
    // expected to start with.
    EXPECT_EQ(DesignTervTervezett.tPodDarab[3], 3);
    DesignPodKiuritomod = false;
    PodKiurito();
    EXPECT_EQ(DesignTervTervezett.tPodTalalmany[3], 17) << "only from the emptying row";
    DesignPodKiuritomod = true;
    PodKiurito();
    EXPECT_EQ(DesignTervTervezett.tPodTalalmany[3], 0);
    EXPECT_EQ(DesignTervTervezett.tPodDarab[3], 0);
    // The offered models by name and folder.
    const struct {
        int invention;
        std::string name, folder;
    } cases[] = {{17, "fe_laser1.xvb", "vector/talalmanyok/"},
                 {161, "gepagyuv0.xvb", "vector/colony/"},
                 {170, "mine.xvb", "vector/talalmanyok/"},
                 {162, "konnyuv0.xvb", "vector/colony/"},
                 {32, "bugos!.xvb", "vector/main/"}};
    // The name and the folder are checked together: a right model name with the wrong folder would
    // not be found when loading.
    for (const auto& c : cases) {
        const DesModelNev m = DesignTalalmanyModelNeve(c.invention);
        EXPECT_EQ(std::string(m.name), c.name) << c.invention;
        EXPECT_EQ(std::string(m.vector_dir), c.folder) << c.invention;
    }
}

TEST_F(DesignScreen, HullModelsTakeTheRaceDigitAndTheirSizes) {
    const struct {
        int hull, race, en;
        std::string name, textures;
        float size;
    } cases[] = {
        {5, 3, 2, "romb3_2.xvb", "textures/spacewar/", 0.5f},
        {6, 2, 1, "romb2_2hvy.xvb", "textures/spacewar/", 0.275f},
        {9, 1, 1, "cirk1_2.xvb", "textures/spacewar/", 0.56f},
        {12, 4, 2, "zault.xvb", "textures/spacewar/", 0.5f},
        {16, 4, 2, "kurb1.xvb", "textures/design/urbazis/", 0.55f},
        {19, 4, 2, "ktankp.xvb", "textures/design/tankalapok/", 0.21f},
        {2, 4, 2, "vad2.xvb", "textures/talalmanyok/", 0.27f},
        {0, 1, 1, "", "textures/", 0},
        {40, 1, 1, "", "textures/", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hull);
        // EN differs from the hull's race in some cases, so the digit in the name has to come from
        // the race argument: race 3 gives romb3_2 while EN is 2. SetUp puts EN back for the next
        // test.
        EN = c.en;
        const DesAlapNev m = DesignAlapModelNeve(c.hull, c.race);
        // Hulls 12, 16, 19 and 2 have no race digit in their names. Numbers outside the table, 0
        // and 40, give an empty name and size 0 instead of an invalid read.
        EXPECT_EQ(std::string(m.name), c.name);
        EXPECT_EQ(std::string(m.texture_dir), c.textures);
        EXPECT_NEAR(m.size, c.size, 1e-5);
    }
}

// Adds a loaded hull model in a scene, built from cubes, so the slot markers and their lights can
// be examined without the game's data files.
class DesignScreenHull : public DesignScreen {
protected:
    void SetUp() override {
        DesignScreen::SetUp();
        // The root of the scene has to exist before the hull is loaded, and it is freed only after
        // InitAlapok has dropped the hulls.
        CreateMainXVB();
        // Hull 5 with markers for slots 1 to 6 (the hull has 4 usable slots).
        std::vector<std::pair<std::string, XVBStruct*>> kids = {{"HULL", testsupport::as_node(testsupport::cube_mesh())}};
        for (int i = 1; i <= 6; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "POD%02d", i);
            kids.push_back({name, testsupport::as_node(testsupport::cube_mesh(0.05f))});
        }
        std::snprintf(VectorDir, sizeof VectorDir, "vector/design/alapok/");
        // The name must be the one hull 5 asks for with race 2, which is why the player and the
        // design both get race 2 before LoadAlapVektor.
        testsupport::cache_model("romb2_2.xvb", testsupport::named_container(kids));
        std::snprintf(VectorDir, sizeof VectorDir, "vector/");
        open_list();
        AktTerv = fixture::HARCOS;
        PlayerFaj[1] = 2;
        Tervek[1][fixture::HARCOS].tEredetiTulaj = 2;
        testsupport::run_as_legacy_thread([] { LoadAlapVektor(5); });
        // Shown and wanted hull are equal, so no change of hull is pending.
        OldAlap = AktAlap = 5;
    }
    void TearDown() override {
        testsupport::run_as_legacy_thread([] { InitAlapok(); });
        FreeMainXVB();
        obj.ClearAll();
        DesignScreen::TearDown();
    }
    static meshid marker(int i) {
        char name[8];
        std::snprintf(name, sizeof name, "POD%02d", i);
        meshid m;
        // The marker is looked up by name and findbox turns the name into the child's index, so
        // the test does not depend on the order of the children.
        GetSubMeshid(&AlapLeirok[5].mesh, &m, findbox(name, &AlapLeirok[5].mesh));
        return m;
    }
    static uint32_t light(int i) {
        meshid m = marker(i);
        BoxType* slot = scene_slot(&m);
        // 0 means that the marker has no light. A hidden marker is not told apart by this, so the
        // test checks its hidden flag separately.
        return slot && slot->lightcount > 0 ? slot->lights[0].color : 0;
    }
};

TEST_F(DesignScreenHull, MarkersGlowRedOrGreenAndSurplusOnesHide) {
    ASSERT_TRUE(AlapLeirok[5].loaded);
    ASSERT_EQ(GetMaxPodok(2, 5), 4);
    // Viewing: only the current slot and the slots without developed items are lit, red.
    // Slot 1 takes 57 to 59, none developed: red at strength 20; slot 3 takes the developed lasers: unlit.
    DesignAktPod = 0;
    SzinezPodok(2, 5);
    // Red is the lowest byte, then green and blue. Strength 20 makes the main colour 51, which is
    // 20 percent of 255; green below has the 51 in the second byte.
    EXPECT_EQ(light(1), uint32_t(51 | 6 << 8 | 6 << 16));
    EXPECT_EQ(light(3), 0u);
    meshid m5 = marker(5);
    EXPECT_TRUE(scene_slot(&m5)->hidden) << "beyond the usable slots";
    // Editing: slot 3 green at strength 20, slot 1 red.
    CanModify = true;
    // Colours are worked out only when SzinezPodok is called, so it must run again after CanModify
    // changes.
    SzinezPodok(2, 5);
    EXPECT_EQ(light(3), uint32_t(6 | 51 << 8 | 6 << 16));
    EXPECT_EQ(light(1), uint32_t(51 | 6 << 8 | 6 << 16));
}

} // namespace
} // namespace design_screen_test

namespace design_screen_test {
namespace {

// A frame model of the screen's shape: children 0 to 7, child 6 holding the six buttons, each with its face (a
// mesh with a material of its own) as child 0.
class DesignScreenFrame : public DesignScreen {
protected:
    void SetUp() override {
        DesignScreen::SetUp();
        std::vector<std::pair<std::string, XVBStruct*>> buttons;
        for (int b = 0; b < 6; ++b) {
            XVOStruct* face = testsupport::cube_mesh(0.1f);
            std::snprintf(materials[b].name, sizeof materials[b].name, "face%d", b);
            // The fixture's material (not owned) takes the place of the one the cube was made with, which the cube
            // still frees.
            face->materials[0] = &materials[b];
            // Each button is a container and its face is child 0, the path that material()
            // follows.
            buttons.push_back({"BUTTON", testsupport::named_container({{"FACE", testsupport::as_node(face)}})});
        }
        std::vector<std::pair<std::string, XVBStruct*>> children;
        for (int c = 0; c < 8; ++c)
            children.push_back({"PART", c == 6 ? testsupport::named_container(buttons)
                                               : testsupport::as_node(testsupport::cube_mesh(0.5f))});
        std::snprintf(VectorDir, sizeof VectorDir, "vector/design/screen/");
        testsupport::cache_model("desbck.xvb", testsupport::named_container(children));
        std::snprintf(VectorDir, sizeof VectorDir, "vector/");
        open_list();
        AktTerv = fixture::HARCOS;
    }
    void TearDown() override {
        // The screen's boxes are removed before the scene root is freed. The faces also point to
        // materials inside this fixture, so everything using them has to go before the fixture
        // does.
        testsupport::run_as_legacy_thread([] { desRemoveNullBoxes(); });
        FreeMainXVB();
        obj.ClearAll();
        DesignScreen::TearDown();
    }
    // The material button b shows.
    static XVMStruct* material(int b) {
        meshid group, button, face;
        XVMStruct* m = nullptr;
        // Follows child 6, then button b, then child 0. If a step fails the result is null, which
        // makes the comparison in the test fail instead of reading an invalid id.
        if (GetSubMeshid(&DesMainMesh, &group, 6) && GetSubMeshid(&group, &button, b) &&
            GetSubMeshid(&button, &face, 0))
            GetMaterialp(&face, &m);
        return m;
    }
    XVMStruct materials[6] = {};
};

TEST_F(DesignScreenFrame, TheButtonsWearTheirMenusFacesOnCopiesOfTheirMaterial) {
    CreateMainXVB();
    std::snprintf(VectorDir, sizeof VectorDir, "vector/design/screen/");
    XVBStruct* frame = LoadBox("desbck.xvb", true);
    std::snprintf(VectorDir, sizeof VectorDir, "vector/");
    ASSERT_NE(frame, nullptr);
    AddToScene(frame, mainxvb, 1.1f, &DesMainMesh);
    // Puts the copies in dGombok on the buttons and keeps pointers to the model's materials in
    // Gombokp for the way back.
    desGombAnyagMentes();
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(material(b), &dGombok[b]) << b;
        EXPECT_EQ(Gombokp[b], &materials[b]) << b;
    }
    // Both panel textures have to be loaded before Design_MouseInit2, which gives each button one
    // of them according to its zone: MainText1 for enabled, MainText3 for disabled.
    MainText1 = loadtexture("des_panel1.bmp", 0);
    MainText3 = loadtexture("des_panel3.bmp", 0);
    Design_MouseInit();
    Design_MouseInit2();
    EXPECT_EQ(dGombok[0].texture, MainText1) << "new design: enabled";
    EXPECT_EQ(dGombok[3].texture, MainText1) << "derive: enabled";
    EXPECT_EQ(dGombok[1].texture, MainText3) << "decrease: no zone";
    // The loaded model can be used again from the cache. Writing the texture into its own material
    // would change every later use, hence the copies.
    EXPECT_EQ(materials[0].texture, nullptr) << "the model's own material is left alone";
    Tervek[1][fixture::HARCOS].tNemLehetModositani = 1;
    Design_MouseInit2();
    EXPECT_EQ(dGombok[3].texture, MainText3) << "derive: not for an unchangeable design";
    EXPECT_EQ(dGombok[0].texture, MainText1);
    // Saved again without leaving: the kept materials are still the model's own.
    desGombAnyagMentes();
    // A second save finds the copies on the buttons. If it stored those as the originals, the
    // restore below would leave the model on dGombok for good.
    for (int b = 0; b < 6; ++b) EXPECT_EQ(Gombokp[b], &materials[b]) << b;
    desGombAnyagVissza();
    for (int b = 0; b < 6; ++b) EXPECT_EQ(material(b), &materials[b]) << b;
    RemoveFromScene(&DesMainMesh);
}

} // namespace
} // namespace design_screen_test

namespace design_screen_test {
namespace {

// The texts a layer draws, by their beginning.
const testsupport::drawn_text_t* drawn(const std::vector<testsupport::drawn_text_t>& texts, const std::string& text) {
    // Matches the beginning only and returns the first hit in drawing order. The pointer leads
    // into the vector passed in, so that vector must outlive it.
    for (const auto& t : texts)
        if (t.text.compare(0, text.size(), text) == 0) return &t;
    return nullptr;
}

TEST_F(DesignScreen, TheFirstLayerDrawsTheListTheDataAndTheSlotRows) {
    designs_on({5, 5, 5});
    std::strcpy(Tervek[1][2].tNev, "Second");
    open_list();
    AktTerv = 2;
    AktTervMutato = 2;
    // Starting from -1 shows that the drawing itself chooses the hull: AktAlap must be 5
    // afterwards, the hull of the selected design.
    AktAlap = OldAlap = -1;
    Tervek[1][2].tPodTalalmany[3] = 17;
    Tervek[1][2].tPodDarab[3] = 3;
    const auto texts = texts_of([] { DesignGfx2D_1(); });
    const auto* first = drawn(texts, "Design 1");
    const auto* second = drawn(texts, "Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->x, first->x);
    EXPECT_GT(second->y, first->y) << "one row below";
    // Three designs exist and the second was renamed, so exactly two texts begin with "Design ".
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text.rfind("Design ", 0) == 0; }),
              2) << "only the rows that exist";
    EXPECT_TRUE(drawn(texts, "Invention 17")) << "the slot row's item";
    EXPECT_EQ(AktAlap, 5) << "the hull the view is to show";
    // The count's place: two digits 3 pixels further left than one (at the same scale as the rows' step of 15).
    const float row_step = second->y - first->y;
    const auto count_x = [&](int n) {
        Tervek[1][2].tPodTalalmany[3] = 17;
        Tervek[1][2].tPodDarab[3] = uint8_t(n);
        Tervek[1][2].tAlap = 17; // slot 3 of a station takes 20
        const auto t = texts_of([] { DesignGfx2D_1(); });
        const auto* c = drawn(t, std::to_string(n));
        // The same digits may also be drawn elsewhere. Only a text more than 20 row steps (300
        // pixels) right of the list counts as the slot's number, and the last such text wins.
        for (const auto& d : t)
            if (d.text == std::to_string(n) && d.x > first->x + row_step * 20) c = &d;
        return c ? c->x : -1.0f;
    };
    const float one = count_x(7), two = count_x(12);
    ASSERT_GT(one, 0);
    // The 3 pixels are converted to drawn units: with a row step of 30, for example, the
    // difference would be 6.
    EXPECT_NEAR(one - two, 3 * row_step / 15, 0.01);
    // While closing nothing is drawn.
    desBECSUKAS = true;
    EXPECT_TRUE(texts_of([] { DesignGfx2D_1(); }).empty());
    EXPECT_TRUE(texts_of([] { DesignGfx2D_2(); }).empty());
}

// The value drawn on a label's row to its right, nearest to it.
const testsupport::drawn_text_t* value_after(const std::vector<testsupport::drawn_text_t>& texts,
                                             const testsupport::drawn_text_t& label) {
    // Label and value share exactly the same y, so plain equality finds the row; among the texts
    // right of the label the smallest x is the value belonging to it.
    const testsupport::drawn_text_t* best = nullptr;
    for (const auto& t : texts)
        if (t.y == label.y && t.x > label.x && (!best || t.x < best->x)) best = &t;
    return best;
}

TEST_F(DesignScreen, AStartingWarshipShowsThePriceAndDaysOfTheGamesOwnTable) {
    // The invention table as a new game copies it, not the fixture's figures.
    std::memcpy(static_cast<void*>(Talalmanyok), Talalmanyok0, sizeof Talalmanyok);
    // Only the bare words are set here; the colon in "Price:" and "Time:" searched for below is
    // added by the drawing.
    testsupport::string_entry(5, 2, 6, "Time");
    testsupport::string_entry(5, 2, 7, "Price");
    designs_on({});
    testsupport::make_design(1, 1, 5, {{33, 1}, {17, 3}}); // a destroyer with a radar and three light lasers
    open_list();
    AktTerv = AktTervMutato = 1;
    AktAlap = OldAlap = -1;
    const auto texts = texts_of([] { DesignGfx2D_1(); });
    const auto* price_label = drawn(texts, "Price:");
    const auto* time_label = drawn(texts, "Time:");
    ASSERT_TRUE(price_label && time_label);
    const auto* price = value_after(texts, *price_label);
    const auto* days = value_after(texts, *time_label);
    ASSERT_TRUE(price && days);
    // A price of 0 on both sides would satisfy the comparison that follows, so it is ruled out
    // first.
    EXPECT_GT(Tervek[1][1].tAr, 0);
    EXPECT_EQ(price->text, std::to_string(Tervek[1][1].tAr));
    // Days at a starting home planet's production: a warship of the first generation takes a few weeks.
    EXPECT_GE(std::stoi(days->text), 7);
    // The days are checked as a range because they follow from the production of the fixture's
    // planet. std::stoi reads the leading digits only, so a unit after the number does no harm.
    EXPECT_LE(std::stoi(days->text), 28);
}

} // namespace
} // namespace design_screen_test
