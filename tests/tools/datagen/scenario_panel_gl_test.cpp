// The scenario panel drawn on a real GL context from the generated set: the skirmish entry's picture slides in on
// the left and the race head stands in its box, both from the generated pictures.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/temp_home.h"

#include "kxlib/kx3d/kx3d.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr int panel_target_size = 640; // a game area of 640 x 480 at rows 80 to 559: one logical pixel a pixel

// The menu's brush 3: the scenario picture of slot 62, 380 x 238.
BrushTipus panel_brushes_gl[4] = {{}, {}, {}, {0, 0, 0, 0, 380, 238, 0, 0, 1, 62, 0, 0, 0, 0}};

class ScenarioPanelGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bind_target(panel_target_size);
        Legacy_ResetAll();
        folder.emplace();
        testsupport::write_render_data(*folder);
        for (const datagen::file_t& f : datagen::game_start_files()) folder->write(f.path, f.bytes);
        testsupport::legacy_gl_start(panel_target_size);
        AktKep = 15;
        AktBrushok = panel_brushes_gl;
    }
    void TearDown() override {
        if (folder) {
            testsupport::legacy_gl_stop();
            folder.reset();
        }
        gl_device_test::TearDown();
    }

    // Two frames of the panel's pictures on black (the first loads them); the pixels of the second.
    std::vector<uint8_t> frame() {
        for (int k = 0; k < 2; ++k) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            kx3d::begin();
            gl_set_defaults();
            qtv_render_first();
            ScenarioPanelGfx2D_1();
            ScenarioPanelGfx2D_2();
            qtvscreen::execute_commandqueue();
            kx3d::end();
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        std::vector<uint8_t> pixels(size_t(panel_target_size) * panel_target_size * 4);
        glReadPixels(0, 0, panel_target_size, panel_target_size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static int lit(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint8_t* p = &pixels[size_t((panel_target_size - 1 - (80 + y)) * panel_target_size + x) * 4];
                n += p[0] + p[1] + p[2] > 24;
            }
        return n;
    }

    testsupport::TempHome home;
    std::optional<testsupport::asset_folder_t> folder;
};

TEST_P(ScenarioPanelGl, TheSkirmishPictureAndRaceHeadShow) {
    LoadScenarioList();
    ScenarioGombraRanyomtak("");
    ScenarioValasztasNyitottsag = 100;
    ScenarioKepNyitottsag = 100;
    SelectedScirmishRace = 3;
    const std::vector<uint8_t> open = frame();
    EXPECT_GT(lit(open, 40, 85, 410, 310), 300 * 200 / 2) << "the picture";
    EXPECT_GT(lit(open, 44, 342, 104, 402), 60 * 60 / 3) << "the race head";
    // Closed, the picture has slid out to the left and the head shrunk away.
    ScenarioKepNyitottsag = 0;
    const std::vector<uint8_t> closed = frame();
    EXPECT_LT(lit(closed, 40, 85, 410, 310), lit(open, 40, 85, 410, 310) / 10);
    EXPECT_EQ(lit(closed, 44, 342, 104, 402), 0);
    UnLoadScenarioList();
}

INSTANTIATE_TEST_SUITE_P(Gl, ScenarioPanelGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
