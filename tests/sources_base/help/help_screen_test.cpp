// The help screen: the way back, the opening animation, scrolling by slider and finger, subtopic placement, the
// zones, and the list and page as drawn.
#include "sources_base/help/help_screen.h"

#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/help/help_files.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/input_bridge.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;

// The tests play the part of the shell: enter() opens the screen, act() works a zone and finger()
// sends touches, all through the globals the screen reads. Two topics are on disk, a short page
// and one whose length a test can change.
class HelpScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        qtv_input_reset();
        // The order here is the order in which TearDown puts the values back by index.
        saved = {QTV_VIRTUAL_WIDTH, QTV_VIRTUAL_HEIGHT, QTV_VIRTUAL_POSX, QTV_VIRTUAL_POSY};
        // The coordinates in the tests hold for a 640 x 480 picture at the origin.
        QTV_VIRTUAL_WIDTH = 640;
        QTV_VIRTUAL_HEIGHT = 480;
        QTV_VIRTUAL_POSX = QTV_VIRTUAL_POSY = 0;
        // With the animation off, enter() gives an open screen at once; the animation test turns
        // it on for itself.
        KELLKINYITASDEFAULT = false;
        data.write("dataraw/help/helpmain.txt",
                   "<TOPIC Basics,basics.txt><SUBTOPIC Second><SUBTOPIC Third>\r\n<TOPIC Long,long.txt>\r\n");
        data.write("dataraw/help/basics.txt",
                   crlf_lines({"* <C6>Title", "+ Some text", "* <SUBTOPIC>Second", "* <SUBTOPIC>Third"}) + "\r\n");
        long_page(60);
    }
    void TearDown() override {
        QTV_VIRTUAL_WIDTH = saved[0];
        QTV_VIRTUAL_HEIGHT = saved[1];
        QTV_VIRTUAL_POSX = saved[2];
        QTV_VIRTUAL_POSY = saved[3];
        qtv_input_reset();
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // "long.txt" of n lines (n - 1 line ends), the subtopic mark on line n - 5.
    void long_page(int n) const {
        std::vector<std::string> lines;
        for (int l = 0; l < n - 1; ++l) lines.push_back(l == n - 5 ? "* <SUBTOPIC>mark" : "* line " + std::to_string(l));
        data.write("dataraw/help/long.txt", crlf_lines(lines) + "\r\n");
    }
    static void enter(int from) {
        // Help_Belep takes the way back from OldKep, so it has to be set before the call.
        // Afterwards it becomes the help screen itself, as it is once the change of screen is
        // over.
        OldKep = from;
        AktKep = SCREEN_HELP;
        Help_Belep();
        Help_MouseInit();
        OldKep = SCREEN_HELP;
    }
    static void act(int zone) {
        AktIkon2 = zone;
        Help_Main();
        // Takes the zone away again, so that a later step does not act on it a second time.
        AktIkon2 = -30;
    }
    static void finger(int type, int y) {
        qtv_finger.type = uint8_t(type);
        // x stays at 300, inside the page, so only the height of the finger differs between calls.
        qtv_finger.pos = {300, y};
        FRISSIT_Help2();
    }

    std::vector<int> saved;
    testsupport::LegacyDataDir data;
};

TEST_F(HelpScreen, BackReturnsAlongTheChainOfTheScreenBefore) {
    struct case_t {
        int from, messages_return, options_return, expected;
    };
    // Coming from the messages or options, the way back is the screen those were opened from, not
    // the messages or options themselves.
    const case_t cases[] = {{SCREEN_GALAXY_MAP, 0, 0, SCREEN_GALAXY_MAP},
                            {SCREEN_MESSAGES, SCREEN_COLONY, 0, SCREEN_COLONY},
                            {SCREEN_OPTIONS, 0, SCREEN_RESEARCH, SCREEN_RESEARCH}};
    for (const case_t& c : cases) {
        MessagesElottiScreen = c.messages_return;
        OptionsElottiKep = c.options_return;
        // Cleared so that the value checked below can only come from this round's back zone.
        AktKepKell = 0;
        enter(c.from);
        EXPECT_EQ(HelpElottiScreen, c.expected) << c.from;
        act(6);
        EXPECT_EQ(AktKepKell, c.expected) << c.from;
    }
    // Re-entered from itself, the way back stays.
    enter(SCREEN_HELP);
    // The value is left from the last case. Taking the help screen as its own way back would leave
    // no way out of it.
    EXPECT_EQ(HelpElottiScreen, SCREEN_RESEARCH);
}

TEST_F(HelpScreen, TheOpeningAnimationRunsFiftySubTicksAfterTheFirstFrame) {
    KELLKINYITASDEFAULT = true;
    enter(SCREEN_GALAXY_MAP);
    EXPECT_FALSE(hlpKINYITVA);
    EXPECT_EQ(helpframe, 0);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
    FRISSIT_Help2();
    EXPECT_EQ(helpframe, 0) << "not before the first drawn frame";
    // Stands in for the first drawn frame, which the sub-ticks wait for.
    hlpELINDULT = true;
    // 49 sub-ticks must not be enough; the single call after the check is the fiftieth.
    for (int i = 0; i < 49; ++i) FRISSIT_Help2();
    EXPECT_FALSE(hlpKINYITVA);
    FRISSIT_Help2();
    EXPECT_TRUE(hlpKINYITVA) << "50 sub-ticks";
    EXPECT_EQ(helpframe, MAXFRAMES);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);

    // Without the animation it is open at once and leaving draws no frames of its own.
    KELLKINYITASDEFAULT = false;
    enter(SCREEN_GALAXY_MAP);
    EXPECT_TRUE(hlpKINYITVA);
    EXPECT_EQ(helpframe, MAXFRAMES);
    // The target screen is set before Help_Kilep, in the order of a real change of screen.
    AktKep = SCREEN_GALAXY_MAP;
    Help_Kilep();
    EXPECT_FALSE(hlpKINYITVA);
    EXPECT_EQ(helpframe, MAXFRAMES) << "no closing frames";
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

TEST_F(HelpScreen, TheTopicChosenLastIsShownOnTheNextVisit) {
    enter(SCREEN_GALAXY_MAP);
    EXPECT_EQ(TopicSel, 0);
    HelpValasztTopic(1);
    EXPECT_EQ(OldTopicSel, 1);
    EXPECT_EQ(HelpSorSzam, 60);
    enter(SCREEN_GALAXY_MAP);
    EXPECT_EQ(TopicSel, 1);
    EXPECT_EQ(SubTopicSel, -1);
    EXPECT_EQ(TopicActSorPtr, 0);
    EXPECT_STREQ(HelpFilesAct, "help/long.txt");
}

TEST_F(HelpScreen, AFingerDragScrollsTenUnitsALineWithinThePage) {
    struct case_t {
        int lines, moved, expected;
    };
    // Dragging upwards (y falls) moves the text up; 36 lines do not scroll, 37 scroll by one.
    const case_t cases[] = {{60, 25, 2}, {60, 9, 0}, {60, -25, 0}, {60, 500, 24}, {36, 25, 0}, {37, 25, 1}};
    for (const case_t& c : cases) {
        // The page must be written before the topic is chosen, because choosing it is what reads
        // the file.
        long_page(c.lines);
        enter(SCREEN_GALAXY_MAP);
        HelpValasztTopic(1);
        ASSERT_EQ(HelpSorSzam, c.lines);
        // Begins from a lifted finger, so the press that follows is a new one.
        finger(pointer_up, 200);
        finger(pointer_down, 200);
        EXPECT_EQ(qtv_help_scroll, 1);
        // A move of 500 puts y at -300, far off the screen, and the drag still has to follow it.
        finger(pointer_move, 200 - c.moved);
        EXPECT_EQ(TopicActSorPtr, c.expected) << c.lines << " lines, " << c.moved;
        finger(pointer_up, 200 - c.moved);
        EXPECT_EQ(qtv_help_scroll, 0);
        EXPECT_FALSE(HelpCsuszkaMode);
    }
    // A touch outside the page starts no drag.
    finger(pointer_up, 200);
    qtv_finger.type = pointer_down;
    // x = 20 is over the topic list, left of the page, which starts at 171.
    qtv_finger.pos = {20, 200};
    FRISSIT_Help2();
    EXPECT_EQ(qtv_help_scroll, 0);
}

TEST_F(HelpScreen, TheSliderPlacesTheWindowByThePointer) {
    struct case_t {
        int lines, y, expected;
    };
    // n = 100: b = 367 - 132 = 235; ((y - 66 - 66) x 64 + 117) / 235, held to 0 and 64.
    const case_t cases[] = {{100, 132, 0}, {100, 250, 32}, {100, 400, 64}, {100, 20, 0}, {36, 300, 0}};
    for (const case_t& c : cases) {
        long_page(c.lines);
        enter(SCREEN_GALAXY_MAP);
        HelpValasztTopic(1);
        Mouse_x = 615;
        Mouse_y = c.y;
        Mouse_Lenyom = true;
        act(4);
        Mouse_Lenyom = false;
        EXPECT_TRUE(HelpCsuszkaMode);
        EXPECT_TRUE(Mouse_Megfogva);
        EXPECT_EQ(TopicActSorPtr, c.expected) << c.lines << " " << c.y;
        // Lets go of the slider, so that the next case grabs it anew.
        Mouse_Megfogva = false;
    }
}

TEST_F(HelpScreen, ASubtopicNearThePageEndKeepsAWindowOfTextBelowIt) {
    enter(SCREEN_GALAXY_MAP);
    HelpValasztTopic(1);
    HelpValasztSubTopic(0);
    EXPECT_EQ(FindSubTopic(0), 55);
    // Together these two checks fix the exact line: it is the last one that still has
    // HELP_SUBTOPIC_MARAD pixels from itself to the page end.
    EXPECT_GE(GetRemainingPixels(SubTopicPos), HELP_SUBTOPIC_MARAD);
    EXPECT_LT(GetRemainingPixels(SubTopicPos + 1), HELP_SUBTOPIC_MARAD);
    EXPECT_LT(SubTopicPos, 55);

    // Early marks stay where they are; a missing mark leaves the page alone.
    HelpValasztTopic(0);
    HelpValasztSubTopic(1);
    EXPECT_EQ(SubTopicPos, 0) << "the short page keeps line 0";
    HelpValasztSubTopic(5);
    // The same -1 that FindSubTopic gives for a mark that is not there.
    EXPECT_EQ(SubTopicPos, -1);
}

TEST_F(HelpScreen, ZonesOfTheScreen) {
    enter(SCREEN_GALAXY_MAP);
    EXPECT_EQ(MouseSzovegSzam, 6);
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(1));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(2));
    for (int z = 3; z <= 6; ++z) EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
    const MouseSzovegTipus& page = MouseSzoveg[35];
    EXPECT_EQ(page.x, 171);
    // 171 + 426 = 597, so the zone holds the x of 300 that finger() uses.
    EXPECT_EQ(page.szelesseg, 426);
    EXPECT_TRUE(page.egyszer);
    EXPECT_FALSE(MouseSzoveg[34].egyszer);
}

TEST_F(HelpScreen, TheOpenScreenDrawsItsListAndPageAndAClickChoosesATopic) {
    enter(SCREEN_GALAXY_MAP);
    auto texts = testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { HelpGfx2D_2(); }));
    // The first text of that wording at or right of x0 (a blank draws no cell: the names' leading blanks shift them
    // by one cell of font 2).
    auto find = [&](const std::string& s, float x0 = 0) -> const testsupport::drawn_text_t* {
        for (const auto& t : texts)
            if (t.text == s && t.x >= x0) return &t;
        return nullptr;
    };
    // The names are drawn from x 30, or 38 for subtopics, but their leading blank leaves the first
    // cell empty.
    const int blank = CharXMeret[2];
    ASSERT_NE(find("Basics"), nullptr);
    EXPECT_EQ(find("Basics")->x, 30 + blank);
    EXPECT_EQ(find("Basics")->y, 60);
    ASSERT_NE(find("Second"), nullptr);
    EXPECT_EQ(find("Second")->x, 38 + blank);
    // Rows are 15 apart, topics and subtopics alike: Basics 60, Second 75, Third 90, Long 105.
    EXPECT_EQ(find("Second")->y, 75);
    ASSERT_NE(find("Long"), nullptr);
    EXPECT_EQ(find("Long")->y, 105);
    ASSERT_NE(find("Title"), nullptr);
    EXPECT_EQ(find("Title")->x, 178) << "a command takes no column";
    EXPECT_EQ(find("Title")->y, 55);
    ASSERT_NE(find("Some text"), nullptr);
    // The second line is lower by the height of font 1 and 3 more, the same rule as in the line
    // table.
    EXPECT_EQ(find("Some text")->y, 55 + 3 + CharYMeret[1]);
    ASSERT_NE(find("Second", 178), nullptr) << "the text after a subtopic mark";
    // "Second" is also in the list, further left; starting the search at 178 finds the one on the
    // page.
    EXPECT_EQ(find("Second", 178)->x, 178);
    // Four lines and the empty one after the last line end, counted from 0.
    EXPECT_EQ(TopicLastSorOnScreen, 4);

    // A right click does not choose; a left click on "Long" at y 105 does.
    Mouse_x = 40;
    Mouse_y = 106;
    Mouse_Lenyom = Mouse_Lenyom_Jobb = true;
    // Clicks on the list are handled while it is drawn, so one more drawing call is what tries the
    // click.
    testsupport::run_as_legacy_thread([] { HelpGfx2D_2(); });
    EXPECT_EQ(TopicSel, 0);
    // The pointer stays where it was; only the button differs between the two tries.
    Mouse_Lenyom_Jobb = false;
    Mouse_Lenyom_Bal = true;
    testsupport::run_as_legacy_thread([] { HelpGfx2D_2(); });
    Mouse_Lenyom = Mouse_Lenyom_Bal = false;
    EXPECT_EQ(TopicSel, 1);
    EXPECT_EQ(OldTopicSel, 1);
    EXPECT_STREQ(HelpFilesAct, "help/long.txt");
}

} // namespace
