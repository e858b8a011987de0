// The screen chrome: the common zones and their switching, the screen menu and the quick research menu under the
// mouse, the commands they send, and what the chrome draws and queues.
#include "sources_base/shell/screens.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/research/research.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_textures.h"
#include "tests/support/legacy_host.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::string_entry;

// The tested code keeps its state in globals, so the fixture resets them on both sides of a test
// and then puts in the few values the tests assume. Tests drive the menus through pass(), which
// writes the mouse globals and runs the handler once, and then read the result back from other
// globals or from Multi_SendLog.
class Chrome : public ::testing::Test {
protected:
    // Some tests call this again by hand to start each case of a table afresh, so it has to stay
    // repeatable and must not rely on running once per test. The assignments come after
    // Legacy_ResetAll(), which would otherwise overwrite them.
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        QTV_TOOLBAR = false;
        EN = 1;
        AktKep = SCREEN_GALAXY_MAP;
        // EN indexes the project state, so it is set above first. With state and required levels
        // at 0, the quick research menu offers just what a test marks through researchable().
        for (TalalmanyTipus& t : Talalmanyok) {
            t.rProjectAllapot[EN] = 0;
            for (uint8_t& level : t.rKutatasSzint) level = 0;
        }
    }
    void TearDown() override {
        QTV_TOOLBAR = false;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    // One pass of the pop-up handling with the pointer at (x, y) over the zone slot: the left button pressed
    // (edge), held, or released (edge).
    enum button_t { PRESS, HOLD, RELEASE, RIGHT_PRESS };
    // PRESS and HOLD both have the left button down and differ in Mouse_Lenyom, the edge flag.
    // RELEASE has no button down and sets Mouse_Felenged alone. A menu is therefore driven as
    // PRESS, HOLD, RELEASE, with HOLD moving the hover before the release acts on it. Mouse_Gomb
    // is derived from the two button flags and has to follow them.
    static void pass(int slot, int x, int y, button_t b) {
        AktIkon = slot;
        Mouse_x = x;
        Mouse_y = y;
        Mouse_Bal = b == PRESS || b == HOLD;
        Mouse_Jobb = b == RIGHT_PRESS;
        Mouse_Gomb = Mouse_Bal || Mouse_Jobb;
        Mouse_Lenyom = b == PRESS || b == RIGHT_PRESS;
        Mouse_Felenged = b == RELEASE;
        MOUSE_SelectScreens();
    }
    // Inventions researchable by the local empire.
    static void researchable(std::initializer_list<int> inventions) {
        // State 3 is what makes an invention appear in the menu. It is written for the EN of the
        // moment, so a test that resets the globals has to set EN and mark its inventions again.
        for (int n : inventions) Talalmanyok[n].rProjectAllapot[EN] = 3;
    }
};

// Rows are 16 pixels high from SelectY = 20, and row r stands for screen r + 1. A release at y =
// 90 gives (90 - 20) / 16 = 4, so screen 5. At y = 40 it gives row 1, screen 2, which is the one
// already shown. The list has 11 rows, so y = 198 falls in row 11, just past the end, and requests
// nothing.
TEST_F(Chrome, TheScreenMenuRequestsTheEntryReleasedOverUnlessCurrentOrBanned) {
    struct case_t {
        const char* what;
        int y;           // of the release
        bool banned5;
        int request;
    } const cases[] = {
        {"F5-", 90, false, 5},
        {"the current screen's entry", 40, false, 0},
        {"a banned entry", 90, true, 0},
        {"below the list", 20 + 16 * 11 + 2, false, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh state: a request left in AktKepKell by the first case would make
        // the later ones, which expect 0, fail. The ban is written after the reset so that it
        // survives.
        SetUp();
        KepernyokLetiltva[5] = c.banned5;
        pass(6, 600, 10, PRESS);
        EXPECT_TRUE(ScreensSelectScreenMode);
        EXPECT_EQ(SelectX, 471);
        EXPECT_EQ(SelectY, 20);
        EXPECT_TRUE(Mouse_Megfogva);
        pass(6, 500, c.y, HOLD);
        pass(6, 500, c.y, RELEASE);
        // The menu closes on the release in all four cases, whether or not a screen was requested.
        EXPECT_FALSE(ScreensSelectScreenMode);
        EXPECT_EQ(AktKepKell, c.request);
    }
    // The hovered entry while held: row r of screen r + 1, the options last.
    SetUp();
    pass(6, 600, 10, PRESS);
    pass(6, 500, 20 + 16 * 10 + 5, HOLD);
    // Here y = 185 is row 10, the last one. It breaks the r + 1 rule: it selects 13, not 11.
    EXPECT_EQ(Selected, 13);
}

TEST_F(Chrome, ARightPressOnTheMenuButtonRequestsTheGalaxyMapUnlessShown) {
    AktKep = SCREEN_RESEARCH;
    pass(6, 625, 10, RIGHT_PRESS);
    EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
    EXPECT_FALSE(ScreensSelectScreenMode);
    // The request is cleared by hand, since the next check expects 0 and would otherwise see the
    // one made by the first press.
    AktKepKell = 0;
    AktKep = SCREEN_GALAXY_MAP;
    pass(6, 625, 10, RIGHT_PRESS);
    EXPECT_EQ(AktKepKell, 0);
    // With the toolbar the menu belongs to the toolbar.
    AktKep = SCREEN_RESEARCH;
    QTV_TOOLBAR = true;
    pass(6, 625, 10, RIGHT_PRESS);
    pass(6, 625, 10, PRESS);
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_FALSE(ScreensSelectScreenMode);
}

// The menu has three columns 102 pixels wide. Column 0 holds inventions 1 to 5 and column 2 holds
// 161 and 162, so the longest column, SelectMa, is 5 even though column 1 is empty.
TEST_F(Chrome, TheQuickResearchMenuOpensAtItsPlaceWithItsLongestColumn) {
    researchable({1, 2, 3, 4, 5, 161, 162});
    pass(8, 600, 10, PRESS);
    EXPECT_TRUE(ScreensSelectFastResearchMode);
    EXPECT_EQ(SelectMa, 5);
    EXPECT_EQ(SelectSz, 3);
    EXPECT_EQ(SelectX, 320);
    EXPECT_EQ(SelectY, 20);
    // Invention 162 is the second of column 2.
    pass(8, 320 + 204 + 10, 20 + 16 + 14 + 3, HOLD);
    // The pointer is at (534, 53). 534 - 320 = 214 lies in column 2, which starts at 204. Below
    // the heading of 16 pixels the rows are 14 high, so (53 - 36) / 14 = 1, the second row.
    EXPECT_EQ(Selected, 162);
    // The button up closes it.
    Mouse_Gomb = false;
    // The last pass was a HOLD, so Mouse_Felenged is still false. The menu has to close because no
    // button is down, without a release edge having been seen.
    AktIkon = 0;
    MOUSE_SelectScreens();
    EXPECT_FALSE(ScreensSelectFastResearchMode);

    Legacy_ResetAll();
    EN = 1;
    pass(8, 600, 10, PRESS);
    EXPECT_FALSE(ScreensSelectFastResearchMode); // nothing researchable: no menu
}

// Invention 7 needs level 2 in the third lab kind. The command goes out when LaborSzint reaches
// that level, or with DEBUG_SCENEDIT on whatever the labs are. The menu closes in either case, so
// a refused start shows itself only by the empty send log.
TEST_F(Chrome, AReleaseStartsTheHoveredResearchOnlyWhenTheLabsSufficeOrTheEditorIsOn) {
    struct case_t {
        const char* what;
        int lab;
        int scenedit;
        bool starts;
    } const cases[] = {{"labs suffice", 2, 0, true}, {"a lab level short", 1, 0, false}, {"scenedit", 1, 1, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        researchable({7});
        Talalmanyok[7].rKutatasSzint[2] = 2;
        LaborSzint[EN][2] = c.lab;
        DebugData[DEBUG_SCENEDIT] = c.scenedit;
        ResearchTalalmany = 7;
        // The log is emptied explicitly so that the size checked below counts this case's commands
        // alone.
        Multi_SendLog.clear();
        pass(8, 600, 10, PRESS);
        // The pointer is 10 pixels into column 0 and 4 pixels below the heading, which ends at 36,
        // so it hovers the first row, the only invention marked.
        pass(8, 330, 40, HOLD);
        EXPECT_EQ(Selected, 7);
        pass(8, 330, 40, RELEASE);
        EXPECT_FALSE(ScreensSelectFastResearchMode);
        ASSERT_EQ(Multi_SendLog.size(), c.starts ? 1u : 0u);
        if (!c.starts) continue;
        EXPECT_EQ(Multi_SendLog[0].type, 42);
        EXPECT_EQ(Multi_SendLog[0].empire, 1);
        // The invention number travels as four bytes, lowest first.
        EXPECT_EQ(Multi_SendLog[0].data, (std::vector<uint8_t>{7, 0, 0, 0}));
        EXPECT_EQ(ResearchTalalmany, 7); // the research screen shows it next
        EXPECT_EQ(Terulet_Akt[1], 7);
        EXPECT_EQ(ResMelyikGombot, 204); // the research screen shows it: its start button is pressed
    }
}

// Invention 3 is marked just to let the menu open, as an empty one does not. The command has to
// carry 40, the research that is running, and not an entry of the list.
TEST_F(Chrome, AReleaseOnTheCancelButtonCancelsTheRunningResearch) {
    researchable({3});
    ResearchAktFejlesztett[EN] = 40;
    pass(8, 600, 10, PRESS);
    // The button's place below holds for a menu of one row. With the five rows of the earlier
    // test, the same height would lie inside the list.
    ASSERT_EQ(SelectMa, 1);
    // The cancel button: x from 320 + 306 - 63, y from 20 + 16 + 16.
    pass(8, 263 + 300, 52, HOLD);
    // The pointer stands exactly on the button's top left corner, so the edge itself belongs to
    // the button. Selected is -1 there, which keeps it apart from the invention numbers.
    EXPECT_EQ(Selected, -1);
    pass(8, 263 + 300, 52, RELEASE);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 41);
    EXPECT_EQ(Multi_SendLog[0].data, (std::vector<uint8_t>{40, 0, 0, 0}));
}

// Mouse_Init() lays the zones out and Mouse_Init2() switches them for the current screen. The
// second has to run after each change of AktKep or of the options' load-only flag, and it must
// turn zones off as well as on: -24 and -22 are on for the research screen and off in battle.
TEST_F(Chrome, TheCommonZonesFollowTheLayoutAndAreSwitchedByTheScreenState) {
    string_entry(18, 1, 8, "New messages. ");
    string_entry(18, 1, 9, "Message line");
    Mouse_Init();
    // The common zones do not count in MouseSzovegSzam, which stays 0 although their slots are
    // filled.
    EXPECT_EQ(MouseSzovegSzam, 0);
    EXPECT_EQ(MouseSzoveg[6].x, 619);
    EXPECT_TRUE(MouseSzoveg[2].egyszer);
    EXPECT_FALSE(MouseSzoveg[7].egyszer);
    AktKep = SCREEN_RESEARCH;
    researchable({9});
    Mouse_Init2();
    for (int zone : {-28, -27, -26, -25, -24, -23, -22}) EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(zone)) << zone;
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(-29));
    EXPECT_STREQ(MouseSzoveg[7].szoveg, "Message line");
    // In a battle view the menus are off; in the options' load-only mode every zone.
    AktKep = SCREEN_SPACE_BATTLE;
    Mouse_Init2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(-24));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(-22));
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(-23));
    AktKep = SCREEN_OPTIONS;
    OptionsCsakLoadLehet = true;
    Mouse_Init2();
    for (int zone = -29; zone <= -21; ++zone) EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(zone)) << zone;
    // With the toolbar the positions move right and the menu buttons are not defined.
    Legacy_ResetAll();
    // The toolbar flag is set before Mouse_Init() because the layout is chosen there. The reset
    // above clears the slots of the first layout, so a width of 0 in slot 6 shows that the toolbar
    // layout left it undefined.
    QTV_TOOLBAR = true;
    Mouse_Init();
    EXPECT_EQ(MouseSzoveg[7].x, 310);
    EXPECT_EQ(MouseSzoveg[4].szelesseg, 29) << "the toolbar layout's icons are 29 wide";
    EXPECT_EQ(MouseSzoveg[6].szelesseg, 0);
}

// The flags belong to different screens while the galaxy map is current, so the closing must not
// depend on which screen is shown.
TEST_F(Chrome, DeleteMenusClosesThePopUpsOfEveryScreen) {
    ScreensSelectFastResearchMode = ScreensScrollHistoryMode = true;
    StarmapSelectDeleteMode = true;
    OptionsAreYouSureToQuitMode = true;
    DeleteMenus();
    EXPECT_FALSE(ScreensSelectFastResearchMode || ScreensScrollHistoryMode || StarmapSelectDeleteMode ||
                 OptionsAreYouSureToQuitMode);
}

// Adds what drawing needs: a clock the test controls, a fake font texture and a way to collect the
// texts drawn.
class ChromeDrawing : public Chrome {
protected:
    void SetUp() override {
        Chrome::SetUp();
        // All three times start at the fake clock's reading, so the first drawing sees no time
        // gone by.
        AktIdo = OldIdo = OldIdo2 = int32_t(clock.ticks());
        // The character set has to be registered before picture 84, the font, is loaded.
        textures.add("screen\\CHARSET.BMP", 256, 256);
        LoadKepToMemory(84);
    }
    // Drawing state and queue are reset before each run, so the result holds the texts of this
    // call alone and a test may call it several times.
    static std::vector<testsupport::drawn_text_t> texts(const std::function<void()>& fn) {
        gl_set_defaults();
        qtv_bridge_reset();
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    testsupport::FakeClock clock{100000};
    testsupport::FakeTextures textures;
};

TEST_F(ChromeDrawing, MoneyAndDateStandInTheTopRowFortyPixelsFurtherWithTheToolbar) {
    Ev = 2417;
    Honap = 3;
    Nap = 9;
    // The x values are lower bounds, not exact places: 171 without the toolbar and 211 with it.
    for (const bool toolbar : {false, true}) {
        SCOPED_TRACE(toolbar);
        QTV_TOOLBAR = toolbar;
        const auto t = texts([] { GFX_IdospeedPenzDatum(); });
        bool year = false;
        for (const auto& text : t)
            if (text.text.find("2417") != std::string::npos) {
                year = true;
                EXPECT_EQ(text.y, 4.0f);
                EXPECT_GE(text.x, toolbar ? 211.0f : 171.0f);
            }
        // The position checks sit inside the search for the year, so without this one they would
        // pass when no date is drawn.
        EXPECT_TRUE(year);
    }
    OptionsCsakLoadLehet = true;
    AktKep = SCREEN_OPTIONS;
    EXPECT_TRUE(texts([] { GFX_IdospeedPenzDatum(); }).empty());
}

// BirodalomHanyBolygo at 0 for a living empire brings up both lines, and the number in the second
// comes from BirodalomVisszaSzamlalas. Giving the empire two planets takes the notice away again.
TEST_F(ChromeDrawing, AnEmpireWithoutPlanetsSeesItsCountdownOnEveryScreenButTheOptions) {
    string_entry(18, 2, 3, "No planet left");
    string_entry(18, 2, 2, "%d days");
    BirodalomEl[EN] = 1;
    BirodalomHanyBolygo[EN] = 0;
    BirodalomVisszaSzamlalas[EN] = 12;
    // The ticker's error line is kept empty, so that it adds no text of its own.
    HibaUzenetSzoveg[0] = 0;
    const auto t = texts([] { GFX_AllandoCallBack2(); });
    std::vector<std::string> lines;
    for (const auto& text : t) lines.push_back(text.text);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "No planet left"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "12 days"), lines.end());
    BirodalomHanyBolygo[EN] = 2;
    for (const auto& text : texts([] { GFX_AllandoCallBack2(); })) EXPECT_NE(text.text, "No planet left");
    // Nor over the options screen's panels, where the rest of the top row stays.
    BirodalomHanyBolygo[EN] = 0;
    AktKep = SCREEN_OPTIONS;
    OptionsCsakLoadLehet = false;
    bool top_row = false;
    for (const auto& text : texts([] { GFX_AllandoCallBack2(); })) {
        EXPECT_NE(text.text, "No planet left");
        EXPECT_NE(text.text, "12 days");
        top_row = top_row || text.y == 4.0f;
    }
    // Without this check the loop would also pass if the options screen drew nothing at all.
    EXPECT_TRUE(top_row) << "the money and the date";
}

// On the colony screen a planetless empire lands its troops: the two lines stand clear of what the landing needs
// and of the panels (the picture box, the landing's captions, the information box, the planet panel, the radar),
// written whole within the screen (at their own place, in their large font, they lay over the box and the captions).
TEST_F(ChromeDrawing, OnTheColonyScreenTheCountdownStandsClearOfThePictureBoxTheCaptionsAndThePanels) {
    string_entry(18, 2, 3, "Your empire has lost its last planet!");
    string_entry(18, 2, 2, "No planet left: your empire falls in %d days");
    BirodalomEl[EN] = 1;
    BirodalomHanyBolygo[EN] = 0;
    BirodalomVisszaSzamlalas[EN] = 100;
    HibaUzenetSzoveg[0] = 0;
    AktKep = SCREEN_COLONY;
    struct box_t {
        const char* what;
        int x0, y0, x1, y1;
    } const kept[] = {{"the picture box", 0, 18, 222, 171},     {"the landing's captions", 220, 28, 640, 80},
                      {"the information box", 5, 403, 167, 475}, {"the planet panel", 319, 33, 621, 359},
                      {"the radar", 491, 348, 640, 480}};
    int lines = 0;
    for (const auto& text : texts([] { GFX_AllandoCallBack2(); })) {
        // Both strings contain "planet", which picks them out from the money, the date and the
        // other texts.
        if (text.text.find("planet") == std::string::npos) continue;
        ++lines;
        const int x0 = int(text.x), y0 = int(text.y);
        // The text is measured from its own font's cell size, so the check still holds if the
        // lines are moved to another font.
        const int x1 = x0 + int(text.text.size()) * CharXMeret[text.font], y1 = y0 + CharYMeret[text.font];
        EXPECT_GE(x0, 0) << text.text;
        EXPECT_LE(x1, 640) << text.text;
        // The text's right and bottom edges are exclusive, while those of the boxes are inclusive.
        // Against the picture box, which ends at x = 222, a text starting at 222 overlaps and one
        // starting at 223 is clear.
        for (const box_t& b : kept)
            EXPECT_TRUE(x1 <= b.x0 || x0 > b.x1 || y1 <= b.y0 || y0 > b.y1)
                << text.text << " (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") over " << b.what;
    }
    // Exactly two texts may match. None would leave the loop with nothing to check, and more would
    // mean a line was drawn in pieces.
    EXPECT_EQ(lines, 2);
}

TEST_F(ChromeDrawing, TheCountdownTextOfTheDataFileIsFilledNeverUsedAsAFormat) {
    // Conversions the text has no value for stay as written: as a format they would read or write through
    // arguments that are not there.
    const struct {
        // The first %d takes the value 12 and a width is honoured, so %3d gives a blank and 12. %%
        // becomes one percent sign. A second %d, %s and %n have no value and come out as written.
        const char* text;
        const char* shown;
    } cases[] = {
        {"%d days", "12 days"},
        {"%d days, %d left", "12 days, %d left"},
        {"100%% in %3d days", "100% in  12 days"},
        {"%s: %n%d days", "%s: %n12 days"},
    };
    BirodalomEl[EN] = 1;
    BirodalomHanyBolygo[EN] = 0;
    BirodalomVisszaSzamlalas[EN] = 12;
    HibaUzenetSzoveg[0] = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        string_entry(18, 2, 2, c.text);
        std::vector<std::string> lines;
        for (const auto& text : texts([] { GFX_AllandoCallBack2(); })) lines.push_back(text.text);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.shown), lines.end());
    }
}

// A panel is made of 17 fade records. The menu's are in pass 2, while the tutorial frame and the
// tooltip are in pass 3. The count is set back to 0 before each further call, so that the expected
// totals cover that call alone.
TEST_F(ChromeDrawing, TheMenusGetTheirPanelsInPassTwoAndTheTooltipInPassThree) {
    ScreensSelectScreenMode = true;
    SelectX = 400;
    SelectY = 20;
    GFX_DateMoneyScrollFade();
    ASSERT_EQ(actfadecount, 17);
    EXPECT_EQ(fade[0].pass, 2);
    EXPECT_EQ(fade[0].x, 398.0f); // (x - 6) + 4
    EXPECT_EQ(FaderHanyadikMenet, 1);
    // A running tutorial's window frame comes last, in pass 3.
    actfadecount = 0;
    TutorialActive = true;
    GFX_DateMoneyScrollFade();
    // Cleared at once, because the tooltip part below expects 17 records and a tutorial frame
    // would add another 17.
    TutorialActive = false;
    ASSERT_EQ(actfadecount, 34);
    // The frame's left edge is found as the smallest x of its records, so their order within the
    // panel does not matter.
    float left = 1e9f;
    for (int i = 17; i < 34; ++i) {
        EXPECT_EQ(fade[i].pass, 3);
        left = std::min(left, fade[i].x);
    }
    EXPECT_EQ(left, 393.0f);
    actfadecount = 0;
    ScreensSelectScreenMode = false;
    std::strcpy(MouseSzoveg[40].szoveg, "tip");
    AktIkonKiir = 40;
    GFX_DateMoneyScrollFade();
    ASSERT_EQ(actfadecount, 17);
    EXPECT_EQ(fade[0].pass, 3);
    // Three characters of 6 pixels plus 10 of margin, less 2, make 26.
    EXPECT_EQ(fade[2].width, float(6 * 3 + 10 - 2)); // the panel's middle record
}

} // namespace
