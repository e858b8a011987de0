// The landing zone's outline on the generated data set drawn on a real GL (Mesa under Xvfb): the zone around one
// building, its tiles loaded from the set and drawn darkening over a white ground, leave the outline visible.
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/tlv_draws.h"
#include "tools/datagen/datagen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

TEST(LandingZoneOnGeneratedData, TheOutlineAroundABuildingIsDrawn) {
    constexpr int size = 320;
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, size, size);
    if (!context.ok()) GTEST_SKIP() << context.error();
    kx3d::initialise(context.window());
    kx3d::resize(size, size);
    Legacy_ResetAll();
    {
        testsupport::asset_folder_t folder;
        {
            datagen::output_t out(folder.dir.path());
            ASSERT_TRUE(datagen::write_textures(out));
        }
        testsupport::write_render_data(folder);
        testsupport::legacy_gl_start(size);

        testsupport::build_ground_world(); // level ground
        EpuletNew(1, 12, true, 100, 100, 0);
        LandingZone& zone = LandingZones[0];
        zone.planet = 1;
        std::snprintf(TextureDir, sizeof TextureDir, "textures/colony/");
        zone.LoadMesh();

        // The eye high above the building, looking down on the square of rings (26 cells, about 1100 units).
        testsupport::standard_view();
        float wx, wy;
        Grid2Real(100, 100, &wx, &wy);
        CameraRotate(PONTTYPE{-2600, wx, wy + 300, 0}, PONTTYPE{0, wx, wy, 0}, 0, kocka1, kocka2);
        // Drawn as the legacy thread draws (on the recording executor), replayed on GL over a white ground; the
        // second replay is read back, the tiles' pictures being in place by then.
        qtv_recording_executor_t recorder;
        qtv_set_executor(&recorder);
        gl_set_defaults();
        qtv_render_first();
        zone.Draw();
        qtv_flushcommands();
        qtv_set_executor(&qtv_gl_executor);
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        for (int k = 0; k < 2; ++k) {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            testsupport::replay_on_gl(recorder.batches);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }

        int around = 0; // the tiles of the building's square (the rest run along the map's usable edge)
        for (int i = 0; i < zone.squarecount; ++i)
            around += zone.squares[3 * i] > 20 && zone.squares[3 * i] < 180 && zone.squares[3 * i + 1] > 20 &&
                      zone.squares[3 * i + 1] < 180;
        ASSERT_EQ(around, 100);
        // The red tint of the bands takes red away from the white ground: cyan where the outline runs.
        int outline = 0, white = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            outline += pixels[i] + 60 < pixels[i + 1] && pixels[i + 1] > 200 && pixels[i + 2] > 200;
            white += pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240;
        }
        EXPECT_GT(outline, 200);
        EXPECT_GT(white, size * size / 2) << "inside and outside stay as they were";
        testsupport::legacy_gl_stop();
    }
    kx3d::terminate();
}
