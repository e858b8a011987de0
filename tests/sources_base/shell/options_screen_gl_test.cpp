// The options screen drawn on a real GL context (Mesa under Xvfb in the test script): once faded in, its texts,
// slot list and slider bars change the picture behind them where they lie, and nothing between its panels.
#include "sources_base/shell/options_screen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/pvr_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int target_size = 640; // a game area of 640 x 480 at rows 80 to 559: one logical pixel a pixel

class OptionsScreenGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bind_target(target_size);
        Legacy_ResetAll();
        // The shipped bridge material and programs, and the screen's panel pattern drawn here: plain white.
        folder.emplace();
        testsupport::write_render_data(*folder);
        testsupport::pvr_file_t pattern;
        pattern.pixel_format = testsupport::pvr_format_rgba8888;
        pattern.width = pattern.height = 16;
        pattern.data.assign(16 * 16 * 4, '\xFF');
        folder->write("dataraw/textures/design/screen/dt_bmp.pvr", testsupport::write_pvr(pattern));
        testsupport::legacy_gl_start(target_size);
    }
    void TearDown() override {
        if (folder) {
            testsupport::legacy_gl_stop();
            folder.reset();
        }
        gl_device_test::TearDown();
    }

    // The framebuffer pixel of a logical point (rows counted from the bottom, as GL reads them).
    static const uint8_t* at(const std::vector<uint8_t>& pixels, int x, int y) {
        const int px = x, py = 80 + y;
        return &pixels[size_t((target_size - 1 - py) * target_size + px) * 4];
    }
    static bool grey(const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }

    testsupport::TempHome home;
    std::optional<testsupport::asset_folder_t> folder;
};

TEST_P(OptionsScreenGl, AFadedInScreenIsNotBlank) {
    OldKep = 2;
    AktKep = 13;
    Options_Belep();
    Options_MouseInit();
    Options_MouseInit2();
    OptionsFelfadeles = 100;

    // The picture behind, cleared first: the screen's drawing hands batches over on its own (a texture load runs the
    // queue at once), as it does in the frame loop after the frame's clear.
    glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A legacy frame's start, then the screen's nodes in the order the scene walk reaches them.
    gl_set_defaults();
    qtv_render_first();
    OptionsGfx2D_1();
    PutDarkening1();
    OptionsGfx2D_2();
    PutDarkening2();
    OptionsGfx2D_3();
    PutDarkening3();
    qtvscreen::execute_commandqueue();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    std::vector<uint8_t> pixels(size_t(target_size) * target_size * 4);
    glReadPixels(0, 0, target_size, target_size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Anything in the logical rectangle that differs from the picture behind, and whether it is drawn additively
    // in red (the slider bars).
    auto changed_in = [&](int x0, int y0, int x1, int y1, bool red) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint8_t* p = at(pixels, x, y);
                n += red ? p[0] > p[1] + 8 : !grey(p);
            }
        return n;
    };
    EXPECT_GT(changed_in(0, 0, 639, 479, false), 5000) << "the screen is not blank";
    // The large panel on the right (362, 120, 263 x 322) tints what lies behind it wherever it is.
    EXPECT_EQ(changed_in(370, 130, 615, 430, false), 246 * 301) << "the panel's translucent fill";
    EXPECT_GT(changed_in(376, 127, 563, 139, false), 100) << "slot 1's row";
    EXPECT_GT(changed_in(30, 106, 160, 117, true), 100) << "the music bar";
    EXPECT_EQ(changed_in(300, 450, 355, 479, false), 0) << "below, between the panels";
}

INSTANTIATE_TEST_SUITE_P(Gl, OptionsScreenGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
