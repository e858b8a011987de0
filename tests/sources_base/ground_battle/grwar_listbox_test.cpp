/*
 * Checks a scrolling text list and its scroll bar by setting pointer positions and reading back
 * what is drawn. A box is set up, filled with lines and given a bar position; Refresh then lets
 * the pointer and the line count act on the bar, and Draw queues the visible lines and the
 * translucent bar, which the tests read back as texts and rectangles. The pointer and the
 * statistics list are global, so the fixture resets the program state before and after each test.
 */
#include "sources_base/ground_battle/grwar_listbox.h"

#include "sources_base/shell/mouse.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GrWarListBox : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // A box at (100, 50), 200 wide, with n lines "line 0" .. in colours 1, 2, 3, 1, ...
    static void fill(SzinesListBox& box, int n, int height = 80) {
        box.Setup(100, 50, 200, height);
        for (int i = 0; i < n; ++i) box.Add(("line " + std::to_string(i)).c_str(), i % 3 + 1);
    }

    // The translucent rectangles a draw queues (two triangles of flat vertices each), as x, y, w, h, alpha.
    struct rect_t {
        float x, y, w, h;
        uint32_t alpha;
    };
    // Keeps the four-vertex draws that are not text. Vertices 0 and 3 have to be opposite corners
    // for the size to come out: for the bar, 300 - 285 = 15 wide and 130 - 50 = 80 high. Alpha is
    // the top byte of the colour.
    static std::vector<rect_t> rects(const std::vector<testsupport::RecordedBatch>& batches) {
        std::vector<rect_t> out;
        for (const auto& d : testsupport::recorded_draws(batches))
            if (d.vertices.size() == 4 && !testsupport::is_text_draw(d.vertices))
                out.push_back({d.vertices[0].x, d.vertices[0].y, d.vertices[3].x - d.vertices[0].x,
                               d.vertices[3].y - d.vertices[0].y, d.vertices[0].diffuse >> 24});
        return out;
    }
};

} // namespace

// The expected rows are not a plain share of the hidden lines. They fit lines * barpos / 100 -
// visible / 2, held between 0 and lines - visible: 30 lines at 20 % give 6 - 5 = 1, at 80 % 24 - 5
// = 19, and at 100 % 25 is cut to 20.
TEST_F(GrWarListBox, TheBarPositionChoosesTheFirstLineShown) {
    struct row_t {
        int lines;
        float barpos;
        int first;
    } rows[] = {
        {30, 50, 10}, {30, 100, 20}, {30, 0, 0}, {30, 20, 1}, {30, 80, 19}, {11, 100, 1},
        {10, 100, 0}, {5, 70, 0}, {0, 100, 0},
    };
    for (const row_t& r : rows) {
        SzinesListBox box;
        fill(box, r.lines);
        box.bar.barpos = r.barpos;
        EXPECT_EQ(box.visible, 10);
        EXPECT_EQ(box.FirstShown(), r.first) << r.lines << " lines at " << r.barpos << "%";
    }
}

TEST_F(GrWarListBox, ItDrawsTheVisibleLinesInTheirColoursWithTheBarAndThumb) {
    SzinesListBox box;
    fill(box, 30);
    box.bar.barpos = 50;
    box.Refresh(); // the pointer is elsewhere: nothing is dragged
    // Whole-number division: 800 / 30 leaves a thumb of 26, the ten visible lines' share of the 80
    // pixel bar.
    EXPECT_EQ(box.bar.thumblength, 80 * 10 / 30);
    EXPECT_EQ(box.bar.barpos, 50);
    const auto batches = testsupport::drawn([&] { box.Draw(); });
    const auto texts = testsupport::drawn_texts(batches);
    ASSERT_EQ(texts.size(), 10u);
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(texts[size_t(row)].text, "line " + std::to_string(10 + row));
        EXPECT_EQ(texts[size_t(row)].x, 100);
        EXPECT_EQ(texts[size_t(row)].y, 50 + 8 * row);
        EXPECT_EQ(texts[size_t(row)].font, 2);
    }
    EXPECT_NE(texts[0].colour, texts[1].colour) << "each line keeps its own colour";
    EXPECT_EQ(texts[0].colour, texts[3].colour);

    // The bar along the right edge, then the thumb 26 high at 50 % of the travel, both half transparent.
    const auto r = rects(batches);
    ASSERT_EQ(r.size(), 2u);
    // The bar lies inside the box: 100 + 200 - 15 = 285.
    EXPECT_EQ(r[0].x, 285);
    EXPECT_EQ(r[0].y, 50);
    EXPECT_EQ(r[0].w, 15);
    EXPECT_EQ(r[0].h, 80);
    EXPECT_EQ(r[1].x, 285);
    // The thumb can travel 80 - 26 = 54 pixels, and half of that is 27.
    EXPECT_EQ(r[1].y, 50 + 27);
    EXPECT_EQ(r[1].h, 26);
    EXPECT_EQ(r[0].alpha, 128u);
    EXPECT_EQ(r[1].alpha, 128u);

    // Draw follows the new position without another Refresh.
    box.bar.barpos = 100;
    const auto last = testsupport::drawn_texts(testsupport::drawn([&] { box.Draw(); }));
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.front().text, "line 20");
    EXPECT_EQ(last.back().text, "line 29");
}

TEST_F(GrWarListBox, AShortListShowsNoBarAndStartsAtItsFirstLine) {
    SzinesListBox box;
    fill(box, 4);
    box.bar.barpos = 90;
    // The press falls where a bar would be, and the stale position of 90 has to return to 0 even
    // so.
    testsupport::press(290, 60);
    box.Refresh();
    EXPECT_EQ(box.bar.barpos, 0);
    EXPECT_EQ(box.bar.thumblength, 80);
    EXPECT_EQ(box.bar.dragging, 0) << "a list that fits cannot be dragged";
    const auto batches = testsupport::drawn([&] { box.Draw(); });
    EXPECT_TRUE(rects(batches).empty());
    const auto texts = testsupport::drawn_texts(batches);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "line 0");
}

// The position is the pointer's height, less half the thumb, over the travel of 54: y = 90 gives
// (90 - 50 - 13) / 54 = 50 %. Once grabbed, the bar ignores x and holds the result within 0 to
// 100. The steps share one box, so their order matters: the release at y = 63 would mean 0 % if it
// still moved the thumb.
TEST_F(GrWarListBox, DraggingTheThumbFollowsThePointerWithinTheBar) {
    SzinesListBox box;
    fill(box, 30); // bar (285, 50) 15 x 80, thumb 26
    struct step_t {
        const char* what;
        int action; // 0 press, 1 hold, 2 release
        int x, y;
        bool dragging;
        float barpos;
    } steps[] = {
        {"a press beside the bar does nothing", 0, 284, 60, false, 0},
        {"a press on the bar grabs the thumb's middle", 0, 285, 50 + 13 + 27, true, 50},
        {"held above the bar, outside it", 1, 200, 0, true, 0},
        {"held below the bar", 1, 200, 479, true, 100},
        {"back inside", 1, 290, 50 + 13 + 54, true, 100},
        {"the release ends the drag", 2, 290, 63, false, 100},
        {"held again without a press elsewhere", 1, 200, 63, false, 100},
    };
    for (const step_t& s : steps) {
        if (s.action == 0) testsupport::press(s.x, s.y);
        if (s.action == 1) testsupport::hold(s.x, s.y);
        if (s.action == 2) testsupport::release(s.x, s.y);
        box.Refresh();
        EXPECT_EQ(bool(box.bar.dragging), s.dragging) << s.what;
        EXPECT_FLOAT_EQ(box.bar.barpos, s.barpos) << s.what;
    }
}

TEST_F(GrWarListBox, TheBarTakesItsLeftAndTopEdgesButNotItsRightAndBottom) {
    ScrollBar bar;
    bar.Setup(10, 20, 15, 40);
    struct row_t {
        int x, y;
        bool over;
    } rows[] = {{10, 20, true}, {24, 59, true}, {25, 30, false}, {15, 60, false}, {9, 30, false}, {15, 19, false}};
    for (const row_t& r : rows) {
        Mouse_x = r.x;
        Mouse_y = r.y;
        EXPECT_EQ(bar.MouseOver(), r.over) << r.x << ", " << r.y;
    }
}

TEST_F(GrWarListBox, ABarWithoutTravelStaysAtTheTop) {
    ScrollBar bar;
    bar.Setup(0, 0, 15, 40);
    // A thumb as long as the bar leaves a travel of 40 - 40 = 0, so there is no range to divide
    // the pointer's offset by.
    bar.thumblength = 40;
    testsupport::press(5, 30);
    EXPECT_TRUE(bar.Refresh());
    EXPECT_EQ(bar.barpos, 0);
}

TEST_F(GrWarListBox, ZapEmptiesTheBoxAndMayRunAgain) {
    SzinesListBox box;
    // Zap has to work on a box that was never set up, and twice in a row.
    box.Zap();
    EXPECT_EQ(box.lines, 0);
    fill(box, 12);
    EXPECT_EQ(box.lines, 12);
    box.Zap();
    box.Zap();
    EXPECT_EQ(box.lines, 0);
    EXPECT_TRUE(box.texts.empty());
    EXPECT_TRUE(box.colours.empty());
    EXPECT_TRUE(testsupport::drawn_texts(testsupport::drawn([&] { box.Draw(); })).empty());
    // Add works again straight after Zap, without a new Setup.
    box.Add("again", 2);
    EXPECT_EQ(box.lines, 1);
}

TEST_F(GrWarListBox, TheResetEmptiesTheStatisticsList) {
    StatListBox.Setup(0, 0, 100, 40);
    StatListBox.Add("x", 1);
    StatListBox.bar.barpos = 40;
    // The visible count goes back to 0 as well, so the list needs a new Setup before it can show
    // lines.
    Legacy_ResetAll();
    EXPECT_EQ(StatListBox.lines, 0);
    EXPECT_EQ(StatListBox.bar.barpos, 0);
    EXPECT_EQ(StatListBox.visible, 0);
}
