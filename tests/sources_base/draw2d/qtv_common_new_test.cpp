// The logical screen in the window: the layout for window sizes with and without the toolbar, the clip
// rectangle, the projection of a legacy frame and the pointer drawn last over the whole window.
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/qtv_toolbar.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/main.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::RecordedBatch;
using testsupport::run_as_legacy_thread;

// Sets a window size and the toolbar flag, lets qtv_resize derive the layout globals, and checks
// what depends on them: the clip rectangle from ModifyViewPort, the projection sent by
// qtv_render_first and the pointer drawn by qtv_render_mouse_pointer. The layout lives in globals,
// so a size must be laid out before anything that reads it runs. Drawing calls go through
// run_as_legacy_thread, which returns the recorded GL batches for comparison. The fixture resets
// the legacy state and the bridge before and after each test.
class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        QTV_TOOLBAR = false;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }
    // The flag and the two window sizes are inputs that qtv_resize takes from globals, so they
    // have to be set before the call.
    static void layout(int width, int height, bool toolbar) {
        QTV_TOOLBAR = toolbar;
        sdl_width = width;
        sdl_height = height;
        qtv_resize();
    }
};

TEST_F(ScreenLayout, WindowSizesGiveTheGameAreaTheImageTheMarginAndTheClipRectangle) {
    // For 1280 x 720 the 4:3 image is 720 * 4 / 3 = 960 wide and starts at (1280 - 960) / 2 = 160.
    // In logical units that is 160 * 480 / 720 = 106 after truncation, so clipping runs from -106
    // to 639 + 106 = 745. With the toolbar the area begins at 48, which leaves (160 - 48) * 480 /
    // 720 = 74.
    struct {
        int width, height;
        bool toolbar;
        int area[4];  // width, height, x, y
        int image[4]; // width, height, x, y
        int margin, clip_left, clip_right;
    } const cases[] = {
        {1024, 768, false, {1024, 768, 0, 0}, {1024, 768, 0, 0}, 0, 0, 639},
        {1280, 720, false, {1280, 720, 0, 0}, {960, 720, 160, 0}, 106, -106, 745},
        // Bars of 720 x 52 / 768 = 48 at each side.
        {1280, 720, true, {1184, 720, 48, 0}, {960, 720, 160, 0}, 74, -74, 713},
        // Narrower than 4:3: letterboxed.
        {600, 800, false, {600, 450, 0, 175}, {600, 450, 0, 175}, 0, 0, 639},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.toolbar ? " toolbar" : ""));
        layout(c.width, c.height, c.toolbar);
        EXPECT_EQ(std::vector<int>({QTV_WINDOW_WIDTH, QTV_WINDOW_HEIGHT, QTV_WINDOW_POSX, QTV_WINDOW_POSY}),
                  std::vector<int>(c.area, c.area + 4));
        EXPECT_EQ(std::vector<int>({QTV_VIRTUAL_WIDTH, QTV_VIRTUAL_HEIGHT, QTV_VIRTUAL_POSX, QTV_VIRTUAL_POSY}),
                  std::vector<int>(c.image, c.image + 4));
        EXPECT_EQ(std::vector<int>({QTV_WIDTH, QTV_HEIGHT, QTV_POSX, QTV_POSY}),
                  std::vector<int>({c.width, c.height, 0, 0}));
        EXPECT_EQ(qtv_side_margin(), c.margin);
        ModifyViewPort();
        // Both clip edges are inclusive, hence the + 1 in the width: -106 to 745 is 852 units.
        EXPECT_EQ(std::vector<int>({HatarX1, HatarX2, HatarY1, HatarY2, HatarXm, HatarYm}),
                  std::vector<int>({c.clip_left, c.clip_right, 0, 479, c.clip_right - c.clip_left + 1, 480}));
    }
    // One count for each of the four layouts since the reset.
    EXPECT_EQ(QTV_RESIZE_COUNT, 4);
}

TEST_F(ScreenLayout, AWindowOfNoSizeLaysOutWithoutDividingByZero) {
    // The sizes cover both zero, zero height alone and zero width alone, since either can end up
    // as a divisor in the aspect ratio. The margin falls back to 0 and the projection scale must
    // stay finite.
    for (const auto& size : {std::pair{0, 0}, std::pair{800, 0}, std::pair{0, 600}}) {
        layout(size.first, size.second, true);
        EXPECT_EQ(qtv_side_margin(), 0);
        ModifyViewPort();
        EXPECT_EQ(HatarX1, 0);
        const auto batches = run_as_legacy_thread([] { qtv_render_first(); });
        ASSERT_EQ(batches.size(), 1u);
        for (const testsupport::RecordedCommand& c : batches[0])
            if (c.name == "glScalef") {
                EXPECT_TRUE(std::isfinite(c.f(0)));
            }
    }
}

TEST_F(ScreenLayout, TheFrameProjectionMapsTheLogicalScreenOntoTheGameArea) {
    layout(1280, 720, true);
    const auto batches = run_as_legacy_thread([] { qtv_render_first(); });
    ASSERT_EQ(batches.size(), 1u);
    const RecordedBatch& b = batches[0];
    std::vector<std::string> names;
    for (const testsupport::RecordedCommand& c : b) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glMatrixMode", "glLoadIdentity", "glScalef", "glTranslatef",
                                               "glMatrixMode", "glLoadIdentity", "glViewport"}));
    EXPECT_EQ(b[0].p[0], 5889u);
    // One logical unit as wide as it is high: 4:3 over the game area's 1184:720, over 320.
    EXPECT_FLOAT_EQ(b[2].f(0), (1.3333334f / (1184.0f / 720.0f)) / 320.0f);
    // 240 is half the logical height of 480; the minus sign makes y grow downwards.
    EXPECT_FLOAT_EQ(b[2].f(1), -1.0f / 240.0f);
    EXPECT_EQ(b[2].f(2), 1.0f);
    // The translation puts the logical centre (320, 240) at the origin before scaling. Logical x 0
    // then lands at -320 * 0.8108 / 320 = -0.8108, which is 480 pixels left of the area's centre
    // at 640: pixel 160, where the 4:3 image starts.
    EXPECT_EQ(std::vector<float>({b[3].f(0), b[3].f(1), b[3].f(2)}), std::vector<float>({-320, -240, 0}));
    EXPECT_EQ(b[4].p[0], 5888u);
    EXPECT_EQ(std::vector<uint64_t>(b[6].p, b[6].p + 4), std::vector<uint64_t>({48, 0, 1184, 720}));
}

TEST_F(ScreenLayout, InitialisingLaysOutSendsTheDefaultStateAndStartsTheToolbarOnlyWhenItIsOn) {
    // The toolbar case comes last on purpose: the checks after the loop need an initialised
    // toolbar.
    for (const bool toolbar : {false, true}) {
        QTV_TOOLBAR = toolbar;
        sdl_width = 800;
        sdl_height = 600;
        const auto batches = run_as_legacy_thread([] { qtv_initialise(); });
        EXPECT_EQ(QTV_WIDTH, 800);
        // The toolbar's six bar pictures and the finger mark picture each hand over.
        ASSERT_EQ(batches.size(), toolbar ? 7u : 1u);
        EXPECT_EQ(batches[0].front().name, "glDisable"); // gl_set_defaults: fog off first
        EXPECT_EQ(qtv_toolbar_initialised, toolbar);
        // For a height of 600 the bar is 600 * 52 / 768 = 40 pixels wide in integer arithmetic;
        // without the toolbar it takes no width.
        EXPECT_EQ(QTV_TOOLBAR_WIDTH, toolbar ? 600 * 52 / 768 : 0);
    }
    qtv_finger_cursors[0].keep = 3;
    qtv_update();
    EXPECT_EQ(qtv_finger_cursors[0].keep, 2); // the marks moved on
    const auto drawn = run_as_legacy_thread([] { qtv_render_last(); });
    ASSERT_FALSE(drawn.empty()); // the bars
    run_as_legacy_thread([] { qtv_terminate(); });
    EXPECT_FALSE(qtv_toolbar_initialised);
}

// --- The pointer drawn last ---------------------------------------------------------------------------------------

class Pointer : public ScreenLayout {
protected:
    // The picture's width and height differ, so texture coordinates divided by the wrong side
    // would show up in the vertex comparison.
    void SetUp() override {
        ScreenLayout::SetUp();
        layout(1280, 720, true);
        Kepek[91].texture = 7;
        Kepek[91].width = 200;
        Kepek[91].height = 800;
    }
    // The pointer drawing; its draw hands the batch over at once.
    static RecordedBatch draw() {
        const std::vector<RecordedBatch> batches = run_as_legacy_thread([] { qtv_render_mouse_pointer(); });
        return batches.empty() ? RecordedBatch() : batches.front();
    }
};

TEST_F(Pointer, TheRememberedCellIsDrawnOverTheWholeWindowAtOnceAndForgotten) {
    // The arguments are the cell's corner in the picture (60, 40), its place on the logical screen
    // (100, 50) and its size 20 x 20. Nothing is drawn yet; the cell waits in ddbrush_last.
    DDBrushToScreen3d_last(&Kepek[91], 60, 40, 100, 50, 20, 20);
    gl_set_defaults();
    qtv_bridge_reset(); // the defaults' commands belong to an earlier batch; the cache keeps them
    const RecordedBatch b = draw();
    EXPECT_EQ(ddbrush_last.picture, nullptr);

    std::vector<std::string> names;
    for (const testsupport::RecordedCommand& c : b) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"glViewport", "glMatrixMode", "glLoadIdentity", "glScalef",
                                               "glTranslatef", "glMatrixMode", "glLoadIdentity", "glDepthMask",
                                               "glDisable", "glBindTexture", "glVertexPointer", "glDrawElements"}));
    // The viewport is the whole window and not the game area, so the pointer can also appear over
    // the toolbar bars.
    EXPECT_EQ(std::vector<uint64_t>(b[0].p, b[0].p + 4), std::vector<uint64_t>({0, 0, 1280, 720}));
    // The game area's share of the window, 4:3 over its aspect.
    EXPECT_FLOAT_EQ(b[3].f(0), 1184.0f / 1280.0f * (1.3333334f / (1184.0f / 720.0f)) / 320.0f);
    EXPECT_FLOAT_EQ(b[3].f(1), -1.0f / 240.0f);
    EXPECT_EQ(b[9].p[1], 7u);

    const std::vector<_D3DTLVERTEX> v = testsupport::recorded_vertices(b[10]);
    // Cell corner and size are divided by the picture's size: u = 0.3, v = 0.05, and the cell
    // spans 0.1 by 0.025.
    const float u = 60.0f / 200, vv = 40.0f / 800, du = 20.0f / 200, dv = 20.0f / 800;
    const _D3DTLVERTEX golden[4] = {
        {100, 50, 0.5f, 1.0f, 0xFFFFFFFF, 0, u, vv, 0, 0},
        {120, 50, 0.5f, 1.0f, 0xFFFFFFFF, 0, u + du, vv, 0, 0},
        {100, 70, 0.5f, 1.0f, 0xFFFFFFFF, 0, u, vv + dv, 0, 0},
        {120, 70, 0.5f, 1.0f, 0xFFFFFFFF, 0, u + du, vv + dv, 0, 0},
    };
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(std::memcmp(v.data(), golden, sizeof golden), 0);
    ASSERT_EQ(b[11].data.size(), 12u);
    // Two triangles share the edge between corners 1 and 2; six 16-bit indices make the 12 bytes
    // checked above.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    EXPECT_EQ(std::memcmp(b[11].data.data(), indices, 12), 0);
}

TEST_F(Pointer, AFrameThatRemembersNoPointerDrawsNone) {
    EXPECT_TRUE(draw().empty());
    // Drawing clears the remembered picture, so the pointer has to be remembered again for every
    // frame that should show it.
    DDBrushToScreen3d_last(&Kepek[91], 0, 0, 1, 1, 20, 20);
    EXPECT_FALSE(draw().empty());
    EXPECT_TRUE(draw().empty()); // consumed once
}

TEST_F(Pointer, AMissingPointerPictureDrawsWhiteWithoutDividingByItsSize) {
    // An empty entry has width and height 0. The quad is still drawn, with texture coordinates 0
    // in place of a division by zero.
    Kepek[91] = {};
    DDBrushToScreen3d_last(&Kepek[91], 60, 40, 100, 50, 20, 20);
    const RecordedBatch b = draw();
    ASSERT_FALSE(b.empty());
    // The last command is the draw, so the one before it is the vertex upload.
    for (const _D3DTLVERTEX& corner : testsupport::recorded_vertices(b[b.size() - 2])) {
        EXPECT_EQ(corner.tu1, 0.0f);
        EXPECT_EQ(corner.tv1, 0.0f);
    }
}

} // namespace
