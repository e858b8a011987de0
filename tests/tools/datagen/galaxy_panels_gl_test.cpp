// The galaxy map's model panels drawn on a real GL context from the generated set: the fleet contents panel, the
// transfer panel, the ground-unit panel and the production panel each put their frames and their models on the
// screen. Star field, planets and fleet icons are kept out, so every coloured pixel comes from a panel: the panel
// frames are blue-green, the models' plating and lamps bring red.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/control_bar.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw2d/grafika_effects.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/asset_folder.h"
#include "tests/support/galaxy_scene.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_gl.h"
#include "tests/support/temp_home.h"

#include "kxlib/kx3d/kx3d.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int target_size = 640; // a game area of 640 x 480 at rows 80 to 559: one logical pixel a pixel

class GalaxyPanelsGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        bind_target(target_size);
        Legacy_ResetAll();
        folder.emplace();
        testsupport::write_render_data(*folder);
        for (const datagen::file_t& f : datagen::mesh_files()) folder->write(f.path, f.bytes);
        for (const datagen::file_t& f : datagen::texture_files()) folder->write(f.path, f.bytes);
        testsupport::legacy_gl_start(target_size);

        // One known planet of the local empire, unlit by stars: the scene shows nothing but what the panels add.
        EN = 1;
        PlayerFaj[1] = 3;
        testsupport::galaxy_planets(1);
        Bolygok[1].pTulaj = 1;
        testsupport::panel_designs(1, 3);
        OptionsKellRadarRange = false;
        AktKep = 2;
        Init3DVariables();
        Init3dStarmap();
        for (PARTICLESTYPE& g : FStars) g.count = 0;
        for (PARTICLESTYPE& g : DiffStars) g.count = 0;
        HideObj(&PlanetId[0]);
        HideObj(&prod);
        HideObj(&KezeloId);
        StarmapZoom = 300;
        // The galaxy screen's view: one logical pixel a unit at the panels' depth of 600.
        zoom = 1;
        fov = 600;
        calculateclipplanes();
        InitFaderDesignStruktura(&fifo);
        FaderDesignFrissito(&fifo);
        // The own planet selected: the animation tick (run by loads that keep the game going) keeps the production
        // panel open only then.
        StarmapMode = 1;
        AktPlanet = 1;
    }
    void TearDown() override {
        if (folder) {
            testsupport::legacy_gl_stop();
            folder.reset();
        }
        gl_device_test::TearDown();
    }

    // Two frames of the scene inside the renderer's frame bracket, each on black (the first loads the models and
    // textures, which hands queued work over on its own); answers the pixels of the second.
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
        std::vector<uint8_t> pixels(size_t(target_size) * target_size * 4);
        glReadPixels(0, 0, target_size, target_size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Pixels in the logical rectangle that are not black, and those with red in them (the models: the panel
    // frames have none).
    struct counts_t {
        int lit = 0, red = 0;
    };
    static counts_t count(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1) {
        counts_t c;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint8_t* p = &pixels[size_t((target_size - 1 - (80 + y)) * target_size + x) * 4];
                c.lit += p[0] + p[1] + p[2] > 24;
                c.red += p[0] > 16;
            }
        return c;
    }

    testsupport::TempHome home;
    std::optional<testsupport::asset_folder_t> folder;
};

TEST_P(GalaxyPanelsGl, TheFleetContentsPanelDrawsItsFramesAndModels) {
    AktFleet = FlottaNew("Fleet", 1, 0, 0, 0, 0.0f);
    for (int d : {6, 8, 10, 12, 13})
        for (int n = 0; n < 2; ++n) HajoNew(AktFleet, d);
    StarmapFleetMode = true;
    const std::vector<uint8_t> pixels = frame();
    ASSERT_EQ(StarmapInfoHanyHely, 5);
    const counts_t grid = count(pixels, 30, 30, 299, 358);
    EXPECT_GT(grid.lit, 260 * 320 * 9 / 10) << "the grid panel's fill";
    // Each of the five models turns in its cell: red plating around the cell's centre.
    for (int k = 0; k < 5; ++k) {
        const int cx = 320 + (k % 2) * 129 - 229, cy = 250 + (k / 2) * 70 - 156;
        EXPECT_GT(count(pixels, cx - 30, cy - 25, cx + 30, cy + 25).red, 15) << "cell " << k;
    }
    EXPECT_GT(count(pixels, 420, 40, 520, 160).red, 30) << "the enlarged model";
    EXPECT_GT(count(pixels, 340, 190, 608, 358).lit, 260 * 160 * 9 / 10) << "the design data panel";
    // The short info panel of the selected planet takes the bottom left corner, the radar map the middle.
    EXPECT_GT(count(pixels, 5, 423, 166, 474).lit, 0) << "the short info panel";
    EXPECT_EQ(count(pixels, 180, 420, 265, 479).lit, 0) << "below the panels, between the short panel and the radar";
    EXPECT_EQ(count(pixels, 375, 420, 639, 479).lit, 0) << "below the panels, right of the radar";
}

TEST_P(GalaxyPanelsGl, TheTransferPanelDrawsBothSides) {
    AktFleet = FlottaNew("Fleet", 1, 0, 0, 0, 0.0f);
    StarmapTransferDarab[0][6] = 2;
    StarmapTransferDarab[1][6] = 1;
    StarmapTransferDarab[1][21] = 3;
    StarmapTransferMode = true;
    StarmapTransferHanyHely = TransferPanelCount();
    const std::vector<uint8_t> pixels = frame();
    ASSERT_EQ(hanytransferobj, 2);
    EXPECT_GT(count(pixels, 30, 30, 299, 358).lit, 260 * 320 * 9 / 10) << "the left side's fill";
    EXPECT_GT(count(pixels, 340, 30, 608, 358).lit, 260 * 320 * 9 / 10) << "the right side's fill";
    EXPECT_GT(count(pixels, 61, 69, 121, 119).red, 15) << "the ship on the left";
    EXPECT_GT(count(pixels, 389, 69, 449, 119).red, 15) << "the ship on the right";
    EXPECT_GT(count(pixels, 518, 69, 578, 119).red, 15) << "the tank on the right";
}

TEST_P(GalaxyPanelsGl, TheGroundUnitPanelDrawsTheStacksOfThePlanet) {
    for (int c = 0; c < 5; ++c) TanksInfoMeshPointer[c] = StarmapLoadAlapModel(19 + c, 1);
    for (int d = 20; d <= 24; ++d) Tankok[++OsszHanyTank] = TankTipus{-1, int16_t(d), d - 18};
    StarmapTanksInfo = true;
    StarmapTanksInfoSetup();
    const std::vector<uint8_t> pixels = frame();
    StarmapTanksInfoSetup();
    EXPECT_EQ(StarmapTanksInfoHanyItemVan, 5);
    EXPECT_GT(count(pixels, 30, 30, 299, 358).lit, 260 * 320 * 9 / 10) << "the grid panel's fill";
    for (int k = 0; k < 5; ++k) {
        const int cx = 320 + (k % 2) * 129 - 229, cy = 250 + (k / 2) * 70 - 156;
        EXPECT_GT(count(pixels, cx - 30, cy - 25, cx + 30, cy + 25).red, 15) << "cell " << k;
    }
    EXPECT_GT(count(pixels, 420, 40, 520, 160).red, 30) << "the enlarged model";
}

TEST_P(GalaxyPanelsGl, TheProductionPanelSlidesInWithTheShipAndTankUnderConstruction) {
    BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    g.pProdTerv[0][0] = 6;
    g.pProdHatra[0] = 50;
    g.pProdTerv[1][0] = 20;
    StarmapPModeIn = true;
    StarmapPDir = 1;
    for (int f = 0; f < 13; ++f) ProductionPanelSlide();
    ASSERT_TRUE(StarmapProductMode);
    const std::vector<uint8_t> shown = frame();
    ASSERT_TRUE(PrVanShip);
    ASSERT_TRUE(PrVanTank);
    EXPECT_GT(count(shown, 190, 60, 450, 340).lit, 250 * 270 * 9 / 10) << "the panel";
    // Without the two models their places go dark.
    PrShipRemove = PrTankRemove = true;
    const std::vector<uint8_t> empty = frame();
    ASSERT_FALSE(PrVanShip);
    EXPECT_GT(count(shown, 60, 90, 175, 150).red, count(empty, 60, 90, 175, 150).red + 100) << "the ship";
    EXPECT_GT(count(shown, 480, 90, 565, 150).red, count(empty, 480, 90, 565, 150).red + 100) << "the tank";
}

// The control bar under the radar map, drawn alone: each of its six buttons, found in the frame as the pixels that
// change when that button alone is taken out, lies exactly over the hit map's key of its zone (the key's pixels all
// on the button, the button's reaching at most a pixel past the key: the block's side in the perspective), shows a
// face of its own (five identical knobs stood where the keys lay half over the map above the bar), and goes in
// when the screens press it.
TEST_P(GalaxyPanelsGl, EachControlBarButtonLiesExactlyOverItsHitMapKeyWithAFaceOfItsOwn) {
    {
        datagen::output_t out(folder->dir.path());
        ASSERT_TRUE(datagen::write_hit_maps(out));
    }
    const uint8_t* keys = GetMouseKepAddr(31);
    ASSERT_NE(keys, nullptr);
    StarmapMode = 0;
    const std::vector<uint8_t> no_bar = frame();
    UnhideObj(&KezeloId);
    const std::vector<uint8_t> whole = frame();
    const auto pixel = [](const std::vector<uint8_t>& f, int x, int y) {
        return &f[size_t((target_size - 1 - (80 + y)) * target_size + x) * 4];
    };
    struct box_t {
        int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
        void take(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
    };
    box_t bar;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t *p = pixel(whole, x, y), *q = pixel(no_bar, x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6) bar.take(x, y);
        }
    std::vector<std::vector<uint8_t>> faces;
    for (const datagen::control_bar::button_t& b : datagen::control_bar::buttons) {
        SCOPED_TRACE("button " + std::to_string(int(b.action)));
        meshid sub;
        ASSERT_TRUE(GetSubMeshid(&KezeloId, &sub, int(b.action)));
        HideObj(&sub);
        const std::vector<uint8_t> without = frame();
        UnhideObj(&sub);
        box_t drawn, key;
        int key_pixels = 0, key_off_button = 0;
        std::vector<uint8_t> face;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t *p = pixel(whole, x, y), *q = pixel(without, x, y);
                const bool on_button = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6;
                if (on_button) drawn.take(x, y);
                if (keys[y * 640 + x] == b.key) {
                    key.take(x, y);
                    ++key_pixels;
                    key_off_button += !on_button;
                    face.insert(face.end(), p, p + 3);
                }
            }
        ASSERT_GT(key_pixels, 20 * 20) << "the key's pixels";
        EXPECT_EQ(key_off_button, 0) << "key pixels off the drawn button";
        EXPECT_GE(key.x0, drawn.x0);
        EXPECT_GE(key.y0, drawn.y0);
        EXPECT_LE(key.x1, drawn.x1);
        EXPECT_LE(key.y1, drawn.y1);
        EXPECT_LE(key.x0 - drawn.x0 + drawn.x1 - key.x1, 2) << "the button drawn at " << drawn.x0 << ".." << drawn.x1
                                                            << ", its key at " << key.x0 << ".." << key.x1;
        EXPECT_LE(key.y0 - drawn.y0 + drawn.y1 - key.y1, 2) << "the button drawn at " << drawn.y0 << ".." << drawn.y1
                                                            << ", its key at " << key.y0 << ".." << key.y1;
        // On the bar, clear of the radar map's window and of the ground-unit and production buttons below it.
        EXPECT_GE(key.y0, bar.y0) << "the bar's top";
        EXPECT_TRUE(key.x1 < 271 || key.x0 >= 369) << "over the radar map";
        EXPECT_LT(key.y1, 432) << "over the round buttons under it";
        for (const std::vector<uint8_t>& other : faces) {
            size_t differ = 0;
            for (size_t i = 0; i + 2 < std::min(face.size(), other.size()); i += 3)
                differ += std::abs(face[i] - other[i]) + std::abs(face[i + 1] - other[i + 1]) + std::abs(face[i + 2] - other[i + 2]) > 60;
            EXPECT_GT(differ, face.size() / 3 / 20) << "its face looks like another's";
        }
        faces.push_back(face);
        // Pressed as the screens press it, it goes in: its face shows smaller, a pixel or more off at its edges.
        GombFazis = 0;
        MelyikGombot = int(b.action);
        KezeloGombFrame = 10;
        const std::vector<uint8_t> pressed = frame();
        KezeloGombFrame = 0;
        frame();
        int moved = 0;
        for (int y = key.y0; y <= key.y1; ++y)
            for (int x = key.x0; x <= key.x1; ++x) {
                const uint8_t *p = pixel(whole, x, y), *q = pixel(pressed, x, y);
                moved += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
            }
        EXPECT_GT(moved, key_pixels / 20) << "pressed, the button did not go in";
    }
    UnLoadKep(31);
}

INSTANTIATE_TEST_SUITE_P(Gl, GalaxyPanelsGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);

} // namespace
