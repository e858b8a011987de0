// The colony screen on the generated data set drawn on a real GL (Mesa under Xvfb): a desert planet of the local
// player with a few buildings, entered as the main loop enters the screen, the scene's pictures loaded on the GL (as
// the screen's first frame does), one frame of the screen drawn on the recording executor and replayed on GL (the
// second replay read back). The frame is not blank, shows the sky, ground, roads and buildings in several colours,
// and leaves no GL error; the ground shows its desert picture whether or not it receives the buildings' shadows.
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_world.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tools/datagen/datagen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr int colony_gl_size = 320;

struct colony_gl_frame {
    std::vector<uint8_t> pixels; // RGBA rows from the bottom, colony_gl_size square
    bool ground_receives = false;
};

// One frame of the colony screen on the generated set; shadows as the options say.
void colony_gl_draw(bool shadows, colony_gl_frame& frame) {
    constexpr int size = colony_gl_size;
    Legacy_ResetAll();
    testsupport::asset_folder_t folder;
    {
        datagen::output_t out(folder.dir.path());
        ASSERT_TRUE(datagen::write_textures(out));
        ASSERT_TRUE(datagen::write_meshes(out));
        ASSERT_TRUE(datagen::write_design_screen(out));
        ASSERT_TRUE(datagen::write_research_screen(out));
        ASSERT_TRUE(datagen::write_colony_effects(out));
        ASSERT_TRUE(datagen::write_colony_screen(out));
    }
    testsupport::write_render_data(folder);
    testsupport::legacy_gl_start(size);
    Init3DVariables();
    zoom = 1; // as the drawing layer's start-up leaves it
    OptionsKellArnyek = shadows;

    // A desert planet of the local player with a hub and two houses, seen from the battlefield's own camera,
    // turned to look across the ground.
    EN = 1;
    HanyBolygo = HanyBolygo2 = 5;
    InitHatterekEsTerepek();
    ASSERT_GT(hanyterep, 3) << "the generated terrain description";
    Bolygok[5].pTulaj = 1;
    Bolygok[5].pFelszin = 3;
    Bolygok[5].pMap = uint8_t(LocateSpecificSurface(2));
    testsupport::buildings(5, {1, 2, 2});
    Warfare[4].viewcamera[2] = 300;
    Warfare[4].viewcamera[3] = -0.9f;
    AktKep = SCREEN_COLONY;
    AktPlanet = 5;
    Colony_Belep();
    EXPECT_EQ(VisiblePlanet, 5);
    EXPECT_NE(tereppointer, nullptr) << "the generated terrain loads";
    const BoxType* ground = scene_slot(&terep);
    frame.ground_receives = ground && (ground->properties & 0x800000) && lehetarnyek;

    testsupport::load_scene_pictures(mainparentxvb);
    qtv_recording_executor_t recorder;
    qtv_set_executor(&recorder);
    gl_set_defaults();
    qtv_render_first();
    GFX_Colony();
    qtv_flushcommands();
    qtv_set_executor(&qtv_gl_executor);
    while (glGetError() != GL_NO_ERROR) {
    }
    frame.pixels.assign(size_t(size) * size * 4, 0);
    for (int k = 0; k < 2; ++k) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        testsupport::replay_on_gl(recorder.batches);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    Colony_Kilep();
    testsupport::legacy_gl_stop();
}

} // namespace

TEST(ColonyViewOnGeneratedData, AFrameOfAPlanetsSurfaceIsNotBlankAndLeavesNoGlError) {
    constexpr int size = colony_gl_size;
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, size, size);
    if (!context.ok()) GTEST_SKIP() << context.error();
    kx3d::initialise(context.window());
    kx3d::resize(size, size);
    colony_gl_frame frame;
    colony_gl_draw(true, frame);

    // The game area (640 x 480 letterboxed into the square window: rows 40 to 279) is drawn nearly whole, in
    // many colours: sky, ground, roads, buildings and panels.
    int lit = 0, area = 0;
    std::set<uint32_t> colours;
    for (int y = size / 8 + 2; y < size * 7 / 8 - 2; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &frame.pixels[(size_t(y) * size + x) * 4];
            ++area;
            lit += p[0] + p[1] + p[2] > 24;
            colours.insert(uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4));
        }
    EXPECT_GT(lit, area * 9 / 10);
    EXPECT_GE(colours.size(), 12u);
    kx3d::terminate();
}

// The generated desert ground (sand, 200 170 110 with noise) lit and fogged stays sand coloured: red over green
// over blue. Drawn without its picture it would be the grey of its lighting.
TEST(ColonyViewOnGeneratedData, TheGroundShowsItsPictureWhetherOrNotItReceivesShadows) {
    constexpr int size = colony_gl_size;
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, size, size);
    if (!context.ok()) GTEST_SKIP() << context.error();
    kx3d::initialise(context.window());
    kx3d::resize(size, size);
    for (const bool shadows : {true, false}) {
        SCOPED_TRACE(shadows ? "receiving shadows" : "without shadows");
        colony_gl_frame frame;
        colony_gl_draw(shadows, frame);
        EXPECT_EQ(frame.ground_receives, shadows);
        int sand = 0, area = 0;
        for (int y = size / 8 + 2; y < size * 7 / 8 - 2; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = &frame.pixels[(size_t(y) * size + x) * 4];
                ++area;
                sand += p[0] > p[2] + 30 && p[1] > p[2] + 15 && p[0] >= p[1];
            }
        EXPECT_GT(sand, area / 4) << "the ground's sand";
    }
    kx3d::terminate();
}
