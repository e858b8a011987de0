// The ground battle's marks on the generated data set drawn on a real GL (Mesa under Xvfb): a selected own
// tank's green square and its red target mark, recorded through the bridge and replayed; the frame is not
// blank.
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/gl_context.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tlv_draws.h" // standard_view
#include "tools/datagen/datagen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int ground_window = 320;

} // namespace

TEST(GroundBattleOnGeneratedData, TheMarksOfASelectedAttackerAreNotBlank) {
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, ground_window, ground_window);
    if (!context.ok()) GTEST_SKIP() << context.error();
    testsupport::TempDir dir;
    {
        datagen::output_t out(dir.path());
        ASSERT_TRUE(datagen::write_textures(out));
        ASSERT_TRUE(datagen::write_meshes(out));
    }
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(QTV_DATA_DIR) + "/render", dir.file("render"), ec);
    kx3d::initialise(context.window());
    kx3d::resize(ground_window, ground_window);
    Legacy_ResetAll();
    {
        testsupport::asset_folder_t folder(dir.path());
        testsupport::legacy_gl_start(ground_window);

        // A battlefield on screen with its resources, an own tank attacking an enemy tank some 600 ahead.
        testsupport::build_ground_world();
        CreateMainXVB();
        mainxvb4 = CreateXVB();
        atlatszodolgok = CreateXVB();
        AddToScene(mainxvb4, mainxvb, 1, &mainmeshid4);
        AddToScene(atlatszodolgok, mainxvb, 1, &atlatszodolgokid);
        GrWarSetModelFolders(3);
        EN = 1;
        AktKep = SCREEN_COLONY;
        AktPlanet = 1;
        WF& field = Warfare[0];
        field.planet = 1;
        field.LoadMesh();
        testsupport::standard_view();
        // Looking straight down from 600 above the ground: camera x, y are world x, y.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                cmatrix[r][c] = 0;
        cmatrix[0][1] = cmatrix[1][2] = 1;
        cmatrix[2][0] = -1;
        forg = PONTTYPE{0, 0, 0, 0};
        cam = PONTTYPE{0, 0, 600, 0};
        const int own = field.AddTank(testsupport::ground::KEREKES, 10000, 1, -1, false, 50, 50);
        const int enemy = field.AddTank(testsupport::ground::KEREKES, 10000, 2, -1, false, 60, 50);
        for (const auto& [s, x] : {std::pair{own, -60.0f}, std::pair{enemy, 60.0f}}) {
            WF_Tank& t = *field.Unit(s);
            t.tankflags = (t.tankflags & ~(TF_UNPLACED | TF_HIDDEN)) | TF_INSCENE;
            t.worldx = x;
            t.worldy = 0;
            t.worldz = 0;
        }
        WF_Tank& attacker = *field.Unit(own);
        attacker.tankflags |= TF_SELECTED;
        attacker.SetTarget(enemy);
        attacker.selringsize = 40;
        attacker.selringfade = 255;
        attacker.markersize = 50;
        attacker.markerfade = 255;

        // The pictures are loaded on the GL before the frame is recorded, as the colony view's first frame
        // does.
        for (textureDescriptor_* t : {field.friendTexture, field.enemyTexture, field.arrowTexture})
            t->get_d3dt();
        qtv_recording_executor_t recorder;
        qtv_set_executor(&recorder);
        gl_set_defaults();
        qtv_render_first();
        field.WriteStuff();
        qtv_flushcommands();
        qtv_set_executor(&qtv_gl_executor);
        std::vector<uint8_t> drawn(size_t(ground_window) * ground_window * 4);
        for (int k = 0; k < 2; ++k) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            testsupport::replay_on_gl(recorder.batches);
            glReadPixels(0, 0, ground_window, ground_window, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        }
        int green = 0, red = 0;
        for (size_t i = 0; i < drawn.size(); i += 4) {
            const uint8_t* p = &drawn[i];
            green += p[1] > p[0] + 40 && p[1] > p[2] + 40;
            red += p[0] > p[1] + 40 && p[0] > p[2] + 40;
        }
        EXPECT_GT(green, 20) << "the selection square";
        EXPECT_GT(red, 20) << "the target mark";

        mainxvb4 = atlatszodolgok = nullptr;
        testsupport::legacy_gl_stop();
    }
    kx3d::terminate();
}
