// The galaxy map's planet names drawn on a real GL context from the generated set: each owned planet's name lies
// on the screen under its star's glow, bright against what is drawn under it. The star field, the glows and the
// planets are drawn as the map draws them; the panels are kept out.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_camera.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/temp_home.h"

#include "kxlib/kx3d/kx3d.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int names_target = 640; // a game area of 640 x 480 at rows 80 to 559: one logical pixel a pixel

class GalaxyNamesGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bind_target(names_target);
        Legacy_ResetAll();
        folder.emplace();
        testsupport::write_render_data(*folder);
        for (const datagen::file_t& f : datagen::mesh_files()) folder->write(f.path, f.bytes);
        for (const datagen::file_t& f : datagen::texture_files()) folder->write(f.path, f.bytes);
        // The folder is the working folder while it lives.
        datagen::output_t out(".");
        ASSERT_TRUE(datagen::write_bitmap_font(out));
        testsupport::legacy_gl_start(names_target);

        // Planets of the local empire, known and named, of every type, with their glows as large as the
        // generated galaxies draw them.
        EN = 1;
        PlayerFaj[1] = 3;
        testsupport::galaxy_planets(8);
        const char* names[8] = {"Cessil 8", "Orvane 2", "Tessa 5", "Quor 1", "Ilmar 3", "Vent 7", "Dolo 4", "Ash 6"};
        for (int p = 1; p <= 8; ++p) {
            BolygoTipus& b = Bolygok[p];
            std::snprintf(b.pNev, sizeof b.pNev, "%s", names[p - 1]);
            b.pTulaj = 1;
            b.pFelderites[1] = 1;
            b.csillagmeret = 14;
            b.szin = 0x00FFFFFFu;
        }
        OptionsKellRadarRange = false;
        AktKep = 2;
        Init3DVariables();
        Init3dStarmap();
        HideObj(&prod);
        HideObj(&KezeloId);
        // The camera of a new game: the side view framing the known planets.
        StarmapSetSideView();
        StarmapXStart = TargetXStart;
        StarmapYStart = TargetYStart;
        StarmapZoom = TargetZoom;
        StarmapPitch = TargetPitch;
        StarmapRotate = TargetRotate;
        zoom = 1;
        fov = 600;
        calculateclipplanes();
        InitFaderDesignStruktura(&fifo);
        FaderDesignFrissito(&fifo);
    }
    void TearDown() override {
        if (folder) {
            testsupport::legacy_gl_stop();
            folder.reset();
        }
        gl_device_test::TearDown();
    }

    // Two frames of the scene on black (the first loads the models and textures); the pixels of the second.
    std::vector<uint8_t> frame() {
        for (int k = 0; k < 2; ++k) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            kx3d::begin();
            gl_set_defaults();
            qtv_render_first();
            ShowStarmap();
            qtvscreen::execute_commandqueue();
            kx3d::end();
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        std::vector<uint8_t> pixels(size_t(names_target) * names_target * 4);
        glReadPixels(0, 0, names_target, names_target, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The luminance of the logical pixel (x, y), 0 to 255.
    static double luminance(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = &pixels[size_t((names_target - 1 - (80 + y)) * names_target + x) * 4];
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }

    testsupport::TempHome home;
    std::optional<testsupport::asset_folder_t> folder;
};

// Where the map writes a planet's name: centred under the star's point, font 1 (6 x 5 a glyph).
struct name_box_t {
    bool shown = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

name_box_t name_box(const BolygoTipus& b) {
    const PONTTYPE scene = StarmapScenePoint(0, b.px, b.py);
    PONTTYPE c, s;
    smRotatePoint(&scene, &c);
    if (!(c.z < 0)) return {};
    TransformPoint(&c, &s);
    const int n = int(strnlen(b.pNev, sizeof b.pNev));
    name_box_t box;
    box.x0 = int(s.x) - n * 6 / 2;
    box.x1 = box.x0 + n * 6 - 1;
    box.y0 = int(s.y) + int(std::sqrt(StarmapZoom / 5));
    box.y1 = box.y0 + 4;
    box.shown = box.x0 >= 0 && box.x1 < 640 && box.y0 >= 0 && box.y1 < 480;
    return box;
}

TEST_P(GalaxyNamesGl, EveryOwnedPlanetsNameIsOnTheScreenBrightAgainstWhatLiesUnderIt) {
    const float camera[] = {StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate};
    const std::vector<uint8_t> pixels = frame();
    // On the still clock the frames owe no step: the camera is where the new game's framing put it, and the name
    // boxes below are where that camera writes them, however long the first frame's loading took.
    const float after[] = {StarmapXStart, StarmapYStart, StarmapZoom, StarmapPitch, StarmapRotate};
    const char* const fields[] = {"x", "y", "zoom", "pitch", "rotate"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], camera[i]) << "the camera's " << fields[i];
    EXPECT_NEAR(camera[0], -180, 1);
    EXPECT_NEAR(camera[1], 135, 1);
    int on_screen = 0;
    for (int p = 1; p <= HanyBolygo; ++p) {
        const name_box_t box = name_box(Bolygok[p]);
        if (!box.shown) continue;
        ++on_screen;
        SCOPED_TRACE(std::string(Bolygok[p].pNev) + " at (" + std::to_string(box.x0) + ", " + std::to_string(box.y0) +
                     ")");
        // The glyphs' strokes are the brightest tenth of the name's box. What is drawn under the name shows in the
        // gaps between and inside the glyphs: the darkest third of each row of the box, taken at its brightest row.
        std::vector<double> l;
        double under = 0;
        for (int y = box.y0; y <= box.y1; ++y) {
            std::vector<double> row;
            for (int x = box.x0; x <= box.x1; ++x) row.push_back(luminance(pixels, x, y));
            l.insert(l.end(), row.begin(), row.end());
            std::sort(row.begin(), row.end());
            const size_t third = std::max<size_t>(row.size() / 3, 1);
            double gaps = 0;
            for (size_t i = 0; i < third; ++i) gaps += row[i] / double(third);
            under = std::max(under, gaps);
        }
        std::sort(l.begin(), l.end());
        const size_t tenth = std::max<size_t>(l.size() / 10, 1);
        double text = 0;
        for (size_t i = l.size() - tenth; i < l.size(); ++i) text += l[i] / double(tenth);
        EXPECT_GE(text, 160) << "the name is drawn bright";
        // A contrast ratio of at least 4.5 to 1, with the usual allowance for the screen's own glare.
        EXPECT_GE((text + 13) / (under + 13), 4.5) << "text " << text << ", under it " << under;
    }
    EXPECT_GE(on_screen, 4) << "the planets' names are on the screen";
}

INSTANTIATE_TEST_SUITE_P(Gl, GalaxyNamesGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
