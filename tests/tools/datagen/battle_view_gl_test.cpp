// A shown space battle on the generated data set drawn on a real GL (Mesa under Xvfb): the battle's scene inside
// the galaxy map's, its overlay and radar, run through the bridge's GL executor; the frame is not blank.
#include "kxlib/kx3d/kx3d.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/asset_folder.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/png_writer.h"
#include "tests/support/space_battle.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/datagen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int window = 320;

std::vector<uint8_t> pixels() {
    std::vector<uint8_t> p(size_t(window) * window * 4);
    glReadPixels(0, 0, window, window, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// The generated textures and meshes written into dir with the shipped render files linked beside them, the
// renderer started on the context at size x size and the legacy tables reset: both battle tests start so.
void start_on_generated_set(testsupport::gl_context_t& context, testsupport::TempDir& dir, int size) {
    {
        datagen::output_t out(dir.path());
        ASSERT_TRUE(datagen::write_textures(out));
        ASSERT_TRUE(datagen::write_meshes(out));
    }
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(QTV_DATA_DIR) + "/render", dir.file("render"), ec);
    kx3d::initialise(context.window());
    kx3d::resize(size, size);
    Legacy_ResetAll();
}

} // namespace

TEST(BattleViewOnGeneratedData, AFrameOfTheShownBattleIsNotBlank) {
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, window, window);
    if (!context.ok()) GTEST_SKIP() << context.error();
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(start_on_generated_set(context, dir, window));
    {
        testsupport::asset_folder_t folder(dir.path());
        testsupport::legacy_gl_start(window);

        // The galaxy scene, then a battle in open space between empires 1 and 2 shown from empire 1's side.
        EN = 1;
        testsupport::galaxy_planets(20);
        AktKep = SCREEN_SPACE_BATTLE;
        Init3DVariables();
        Init3dStarmap();
        zoom = 1; // as the drawing layer's start-up leaves it
        SpwC& s = testsupport::combat_slot();
        s.jatekos = 1;
        for (int i = 0; i < 12; ++i) {
            const int k = testsupport::combat_ship(s, 1 + i % 2, {44 + 4 * (i % 6), 54 + 20 * (i % 2), 5, 0}, i % 4);
            s.urhajok[k].nameColour = i % 2 ? 0x4080ff : 0xff8040; // the designs' name colours light the ships
        }
        s.initgfx();
        ASSERT_TRUE(s.latszik);
        // The entry flight has ended: the camera close over the battle.
        s.entryPending = false;
        s.kameraForgaspont = {};
        s.kameraSzog[0] = 0.5f;
        s.kameraSzog[1] = -0.8f;
        s.kameraTav = s.bezoomolasztav() * s.sceneScale;
        initkamera = true;
        spacewarelfade = 1;
        s.kamerabeallit();

        // A frame drawn on the recording executor and replayed on GL (twice, the second read back); with the
        // small information box (the overview, its slider fully on attack) when asked.
        const auto frame = [&s](bool infoBox) {
            qtv_recording_executor_t recorder;
            qtv_set_executor(&recorder);
            gl_set_defaults();
            qtv_render_first();
            s.screenfrissites();
            if (infoBox) s.kisinfokiir(50, 424, 0);
            qtv_flushcommands();
            qtv_set_executor(&qtv_gl_executor);
            std::vector<uint8_t> out;
            for (int k = 0; k < 2; ++k) {
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                testsupport::replay_on_gl(recorder.batches);
                out = pixels();
            }
            return out;
        };
        const std::vector<uint8_t> drawn = frame(false);
        // The scene below the top row of the chrome: the grid, the stars and the ship lines, green for the own
        // side and red for the enemy.
        int lit = 0, green = 0, red = 0;
        for (int y = 0; y < window * 4 / 5; ++y)
            for (int x = 0; x < window; ++x) {
                const uint8_t* p = &drawn[(size_t(y) * window + x) * 4];
                lit += p[0] + p[1] + p[2] > 24;
                green += p[1] > p[0] + 15 && p[1] > p[2] + 15;
                red += p[0] > p[1] + 15 && p[0] > p[2] + 15;
            }
        EXPECT_GT(lit, window * window / 20);
        EXPECT_GT(green, 20);
        EXPECT_GT(red, 20);

        // The slider of the small box: a red bar at the bottom left (logical 50..163 across, 466..468 down; the
        // 640 x 480 picture is letterboxed into the square window at half size).
        s.infoDarab = 0;
        s.infoUtolso = -1;
        gfxvadaszdefendattack = 100;
        const std::vector<uint8_t> boxed = frame(true);
        const auto bar_red = [](const std::vector<uint8_t>& p) {
            int n = 0;
            for (int y = window / 8; y < window / 8 + 12; ++y) // GL rows from the bottom
                for (int x = window * 50 / 640 + 1; x < window * 163 / 640 - 1; ++x) {
                    const uint8_t* q = &p[(size_t(y) * window + x) * 4];
                    n += q[0] > q[1] + 40 && q[0] > q[2] + 40;
                }
            return n;
        };
        EXPECT_GT(bar_red(boxed), bar_red(drawn) + window / 8);
        testsupport::legacy_gl_stop();
    }
    kx3d::terminate();
}

// The ships as the battle asks for them: each model stands as large as the rules' size of its class (the radius its
// marker is drawn with), so that the camera that frames a battle of fleets in formation shows the ships, lit, and
// not specks. Play's view: the entry flight ended (the scene at its full scale), the camera at the distance that
// frames every ship; frigates and corvettes, as the first fleets have, lit only by the scene's lights.
TEST(BattleViewOnGeneratedData, TheShipsStandAsLargeAsTheirMarkersAndLit) {
    constexpr int size = 640; // the logical picture at its own size
    testsupport::gl_context_t context(testsupport::gl_request_t::gl30, size, size);
    if (!context.ok()) GTEST_SKIP() << context.error();
    testsupport::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(start_on_generated_set(context, dir, size));
    {
        testsupport::asset_folder_t folder(dir.path());
        testsupport::legacy_gl_start(size);
        EN = 1;
        testsupport::galaxy_planets(20);
        AktKep = SCREEN_SPACE_BATTLE;
        Init3DVariables();
        Init3dStarmap();
        zoom = 1;
        SpwC& s = testsupport::combat_slot();
        s.jatekos = 1;
        // Two lines of four, 24 apart as formations place them, across most of the grid.
        std::vector<int> ships;
        for (int i = 0; i < 8; ++i)
            ships.push_back(testsupport::combat_ship(s, 1 + i / 4, {40 + 16 * (i % 4), 52 + 24 * (i / 4), 5, 0}, i % 2));
        s.initgfx();
        ASSERT_TRUE(s.latszik);
        s.entryPending = false;
        s.rescalescene(2500); // as the entry flight ends
        s.kameraForgaspont = {};
        s.kameraSzog[0] = 0.5f;
        s.kameraSzog[1] = -0.8f;
        s.kameraTav = s.bezoomolasztav() * s.sceneScale;
        initkamera = true;
        spacewarelfade = 1;
        s.kamerabeallit();

        testsupport::load_scene_pictures(mainxvb);
        qtv_recording_executor_t recorder;
        qtv_set_executor(&recorder);
        gl_set_defaults();
        qtv_render_first();
        s.screenfrissites();
        qtv_flushcommands();
        qtv_set_executor(&qtv_gl_executor);
        std::vector<uint8_t> drawn(size_t(size) * size * 4);
        for (int k = 0; k < 2; ++k) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            testsupport::replay_on_gl(recorder.batches);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        }
        // The 640 x 480 picture is letterboxed into the square window: logical y 0 is GL row size - 80 - 1.
        const auto lit = [&](int x, int y) {
            if (x < 0 || x >= size || y < 0 || y >= 480) return false;
            const uint8_t* p = &drawn[(size_t(size - 80 - 1 - y) * size + size_t(x)) * 4];
            // Neither the black of space nor the grid's faint blue nor a height line (the scene's ambient light alone
            // gives a hull turned from its parallel light about a tenth of white).
            return p[0] + p[1] + p[2] > 3 * 22;
        };
        for (int i : ships) {
            urhajotipus& h = s.urhajok[i];
            const PONTTYPE w = {h.pos.x * s.sceneScale + s.kozeppont.x, h.pos.y * s.sceneScale + s.kozeppont.y,
                                h.pos.z * s.sceneScale + s.kozeppont.z, 0};
            PONTTYPE p;
            RotateAndTransformPoint(&w, &p);
            ASSERT_LT(p.z, 0) << "ship " << i << " in front of the camera";
            // The radius the ship's marker is drawn with.
            const float marker = TransformTav(h.tipusnev->meret * 1000.0f * s.sceneScale, p.z);
            ASSERT_GT(marker, 3) << "ship " << i;
            const int r = int(marker * 1.5f) + 2; // the ship turns about its place
            int x0 = size, x1 = -1, y0 = size, y1 = -1, n = 0;
            for (int y = int(p.y) - r; y <= int(p.y) + r; ++y)
                for (int x = int(p.x) - r; x <= int(p.x) + r; ++x)
                    if (lit(x, y)) {
                        ++n;
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            // Lit across nearly the marker's radius at least: the model spans two radii nose to tail, foreshortened
            // by the view (a model of half that size showed a few pixels).
            EXPECT_GE(float(std::max(x1 - x0, y1 - y0) + 1), 0.9f * marker)
                << "ship " << i << " (" << h.tipusnev->nev << ") at " << p.x << ", " << p.y << ": " << n
                << " lit pixels in " << x0 << ".." << x1 << " x " << y0 << ".." << y1 << ", marker radius " << marker;
        }
        if (const char* shot = std::getenv("QTV_SAVE_SCREENSHOT")) {
            std::vector<uint8_t> rows(size_t(size) * 480 * 4);
            for (int y = 0; y < 480; ++y)
                std::copy_n(&drawn[size_t(size - 80 - 1 - y) * size * 4], size * 4, &rows[size_t(y) * size * 4]);
            const std::string png = testsupport::make_png(rows, size, 480, 6);
            if (FILE* f = std::fopen(shot, "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
        testsupport::legacy_gl_stop();
    }
    kx3d::terminate();
}
