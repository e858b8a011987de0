// The colony view's weather and environment: the weather flags of a planet, snow and rain with lightning, the
// lakes and their ripple, the fogged fog plane and terrain border, and the noon lighting with the sun.
#include "sources_base/colony/colony_weather.h"

#include "sources_base/colony/colony_buildings3d.h"
#include "sources_base/colony/colony_effects.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_scene.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/xvwrite.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/asset_folder.h"
#include "tests/support/colony_scene_models.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/colony_world.h"
#include "tests/support/tlv_draws.h"
#include "tests/support/xv_entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testsupport::xvb_desc;
using testsupport::xvb_entry;
using testsupport::xvo_desc;
using testsupport::xvo_entry;

constexpr float kWeatherPi = std::numbers::pi_v<float>;

class ColonyWeather : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        delete[] Epulet3d; // the screen's exit frees it
        Epulet3d = nullptr;
        Legacy_ResetAll();
    }

    // The sky, the fog plane (three vertices) and a terrain whose ground x reaches 1000, with a terrain object
    // (vertices at ground x 0, 970 and 1000) and a lake child "tavak1" (vertical scale 0.8, sub-surfaces 10 up)
    // holding two water surfaces of three vertices each.
    void write_models() {
        xvo_desc mesh;
        mesh.vertices = {{0, 0, 0}, {0, 1000, 0}, {0, 0, 1}};
        mesh.faces = {{0, 1, 2}};
        testsupport::write_colony_sky_and_fog(folder, mesh);
        xvo_desc ground = mesh;
        ground.vertices = {{0, 0, 0}, {0, 970, 0}, {0, 1000, 0}};
        xvo_desc water;
        water.vertices = {{0, 10, 0}, {0, 20, 0}, {0, 10, 1}};
        water.faces = {{0, 1, 2}};
        water.materials = {"wat"};
        xvb_desc terrain;
        terrain.children = {{"tt1"}, {"tavak1"}};
        terrain.children[1].base[8] = 0.8f;
        xvb_desc lakes;
        lakes.children = {{"w0"}, {"w1"}};
        for (auto& c : lakes.children) c.pos[2] = 10;
        testsupport::write_vector_archive(folder, "colony/terrainobj/", "terep",
                                          {{"terep.xvb", xvb_entry(terrain)},
                                           {"terep-tt1.xvo", xvo_entry(ground)},
                                           {"terep-tavak1.xvb", xvb_entry(lakes)},
                                           {"terep-w0.xvo", xvo_entry(water)},
                                           {"terep-w1.xvo", xvo_entry(water)},
                                           {"terep-wat.xvm", testsupport::xvm_entry("wat", "wat.bmp", "", 0)}});
    }

    // Planet 5 on terrain descriptor 0 of the given surface, with two backgrounds (fog 10, 20, 30 and 40, 50, 60).
    void planet(int surface) {
        testsupport::background_paragraph second;
        second.fog[0] = 40;
        second.fog[1] = 50;
        second.fog[2] = 60;
        folder.write("dataraw/colony/terepleiro.txt",
                     testsupport::terrain_text({testsupport::background_paragraph{}, second},
                                               {testsupport::descriptor_paragraph{surface - 1, {0}}}));
        InitHatterekEsTerepek();
        HanyBolygo = HanyBolygo2 = 5;
        Bolygok[5].pFelszin = uint8_t(surface);
        Bolygok[5].pMap = 0;
        AktPlanet = 5;
    }

    // The colony scene of planet 5 with the weather kind and the weather option.
    void scene(int surface, int weather, bool option = true) {
        write_models();
        planet(surface);
        Warfare[4].weather = weather;
        OptionsKellIdojaras = option;
        Init3dColony();
    }

    static XVOStruct* held_mesh(meshid h) {
        BoxType* slot = scene_slot(&h);
        return slot && XvIsMesh(slot->mesh) ? XvAsMesh(slot->mesh) : nullptr;
    }

    static uint32_t light_colour(const lightid& l) {
        BoxType* slot = scene_slot(&l.mesh);
        return slot && l.index < slot->lightcount ? slot->lights[l.index].color : 0xDEADu;
    }

    testsupport::asset_folder_t folder;
};

// The flags follow the battlefield's weather kind while the weather option is on; with it off every planet is
// clear, and the lens flare's SEMMI holds. The background and its fog colour come from the battlefield.
TEST_F(ColonyWeather, TheWeatherFlagsFollowTheKindAndTheOption) {
    struct row_t {
        int kind;
        bool option;
        int villam, drops, flakes;
        bool snowing, clear;
    };
    const row_t rows[] = {
        {0, true, 0, 0, 0, false, true},    {2, true, 1, 1000, 0, false, false},
        {1, true, 0, 0, 1000, true, false}, {2, false, 0, 0, 0, false, true},
        {1, false, 0, 0, 0, false, true},   {7, true, 0, 0, 0, false, true},
    };
    write_models();
    planet(3);
    Warfare[4].background = 1;
    for (const row_t& r : rows) {
        Warfare[4].weather = r.kind;
        OptionsKellIdojaras = r.option;
        InitWeather();
        EXPECT_EQ(KELLVILLAM, r.villam) << r.kind << r.option;
        EXPECT_EQ(HANYESOCSEPP, r.drops) << r.kind << r.option;
        EXPECT_EQ(HANYHOPEHELY, r.flakes) << r.kind << r.option;
        EXPECT_EQ(HOESES, r.snowing) << r.kind << r.option;
        EXPECT_EQ(SEMMI, r.clear) << r.kind << r.option;
        EXPECT_EQ(melyikhatter, 1);
        EXPECT_EQ(fogr * 10000 + fogg * 100 + fogb, 405060);
    }
    // No planet: clear weather, nothing read.
    AktPlanet = 0;
    InitWeather();
    EXPECT_TRUE(SEMMI);
    EXPECT_EQ(HANYESOCSEPP + HANYHOPEHELY + KELLVILLAM, 0);
}

// Snow hangs on its own null box that follows the camera focus; the flakes start inside the weather box, and the
// number shown follows sin(counter / 600): 500 at 0, and at the whole steps nearest -1 and +1 one flake and 999 (the
// sine stays just short of its ends there). A flake falling through the floor starts again at the top.
TEST_F(ColonyWeather, SnowFallsInABoxThatFollowsTheCameraAndItsAmountFollowsTheCounter) {
    presentation_random_seed(7);
    ColonyXStart = 300;
    ColonyYStart = 200;
    scene(3, 1);
    ASSERT_TRUE(HOESES);
    BoxType* box = scene_slot(&snowid);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<XVBStruct*>(snowid.xvbp), mainxvb1);
    EXPECT_EQ(box->particles, &Snow);
    EXPECT_EQ(box->particlecount, 1);
    EXPECT_EQ(Snow.particles, SnowP);
    EXPECT_EQ(Snow.count, 1000);
    EXPECT_EQ(Snow.blend, 100);
    EXPECT_NE(Snow.texture, nullptr);
    PONTTYPE at;
    GetObjPos(&snowid, &at);
    EXPECT_FLOAT_EQ(at.y * 1024, 300); // engine units
    EXPECT_FLOAT_EQ(at.z * 1024, -200);
    for (int i = 0; i < COLONY_WEATHER_DROPS; ++i) {
        ASSERT_TRUE(SnowP[i].pos[0] <= 0 && SnowP[i].pos[0] > -819.5f) << i;
        ASSERT_TRUE(SnowP[i].pos[1] >= -819.2f && SnowP[i].pos[1] < 819.2f) << i;
        ASSERT_EQ(SnowP[i].color, 0x80ffffffu);
        ASSERT_EQ(SnowS[i][0], 10);
        ASSERT_TRUE(SnowP[i].size >= 2 && SnowP[i].size < 6) << i;
    }

    const struct {
        int64_t counter;
        int shown;
    } amounts[] = {{2827, 1}, {0, 500}, {942, 999}}; // 600 x 3 pi / 2 and 600 x pi / 2, to whole steps
    for (const auto& a : amounts) {
        ColonyCounter = a.counter;
        UpdateSnow();
        EXPECT_EQ(HANYHOPEHELY, a.shown) << a.counter;
        EXPECT_EQ(Snow.count, a.shown) << a.counter;
    }

    SnowP[3].pos[0] = -5; // falls through the floor in this frame
    SnowP[4].pos[0] = -500;
    SnowS[4][1] = 2;
    const float y4 = SnowP[4].pos[1];
    ColonyXStart = -100;
    UpdateSnow();
    EXPECT_FLOAT_EQ(SnowP[3].pos[0], -819.2f);
    EXPECT_FLOAT_EQ(SnowP[4].pos[0], -490);
    EXPECT_FLOAT_EQ(SnowP[4].pos[1], y4 + 2);
    GetObjPos(&snowid, &at);
    EXPECT_FLOAT_EQ(at.y * 1024, -100);
}

// Without snow no snow box is made; the sun's two emitters hang on nulla, one additive particle each; the clear
// sky's lens flare marks its sun point from the box before the fog plane.
TEST_F(ColonyWeather, AClearSkyHasNoSnowBoxAndTheSunHangsOnNulla) {
    scene(3, 0);
    EXPECT_EQ(scene_slot(&snowid), nullptr);
    ASSERT_NE(scene_slot(&LensFlarePutPixel), nullptr);
    EXPECT_EQ(scene_slot(&LensFlarePutPixel)->renderother, &LensFlarePutPixelFunction);
    // The set-up loads the battlefield's resources, the flare's eight textures among them.
    for (textureDescriptor_* t : Warfare[4].lensFlareTextures) EXPECT_NE(t, nullptr);
    BoxType* sun = scene_slot(&nulla);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->particles, Particles);
    EXPECT_EQ(sun->particlecount, 2);
    EXPECT_EQ(Particles[0].particles, HTest);
    EXPECT_EQ(Particles[1].particles, SunAura);
    for (const PARTICLESTYPE& e : Particles) {
        EXPECT_EQ(e.count, 1);
        EXPECT_EQ(e.blend, 100);
        EXPECT_EQ(e.meshflag, 0);
        EXPECT_NE(e.texture, nullptr);
    }
}

// Rain moves by its velocity and starts again at the top when it falls through the floor; the lightning flashes
// in about one frame of 400 and the flash light is black in every other frame.
TEST_F(ColonyWeather, RainFallsAndTheLightningFlashesForSingleFrames) {
    presentation_random_seed(11);
    scene(3, 2);
    ASSERT_EQ(HANYESOCSEPP, 1000);
    for (int i = 0; i < HANYESOCSEPP; ++i) {
        ASSERT_TRUE(Rain[i].position[0] <= 0 && Rain[i].position[0] > -819.5f) << i;
        ASSERT_EQ(Rain[i].velocity[0], 51);
        ASSERT_EQ(Rain[i].velocity[1], 17);
    }
    Rain[0].position[0] = -10;
    Rain[1].position[0] = -500;
    const float y1 = Rain[1].position[1];
    UpdateRain();
    EXPECT_FLOAT_EQ(Rain[0].position[0], -819.2f);
    EXPECT_EQ(Rain[0].velocity[0], 50);
    EXPECT_EQ(Rain[0].velocity[1], 17);
    EXPECT_FLOAT_EQ(Rain[1].position[0], -449);
    EXPECT_FLOAT_EQ(Rain[1].position[1], y1 + 17);

    const uint32_t flash = StarmapSzin(96, 96, 128);
    int flashes = 0;
    for (int frame = 0; frame < 8000; ++frame) {
        UpdateRain();
        const uint32_t c = light_colour(villamid);
        ASSERT_TRUE(c == 0 || c == flash) << c;
        flashes += c == flash;
    }
    EXPECT_GE(flashes, 8);
    EXPECT_LE(flashes, 35);

    KELLVILLAM = 0;
    SetLightColor(&villamid, flash);
    UpdateRain();
    EXPECT_EQ(light_colour(villamid), flash) << "no lightning: the light is left alone";
}

// A drop in front of the camera is drawn as a line 25 down and 8.5 across, fading in from its top; behind the
// camera nothing is drawn. A planet with the special 1910 has green rain.
TEST_F(ColonyWeather, RainIsDrawnAsLinesInFrontOfTheCameraGreenOnTheSpecialPlanet) {
    testsupport::standard_view();
    for (int i = 0; i < 3; ++i) cmatrix[i][i] = 1;
    forg = cam = PONTTYPE{0, 0, 0, 0};
    fov = 600;
    zclip = -zbmc;
    HanyBolygo = HanyBolygo2 = 5;
    AktPlanet = 5;
    ColonyXStart = 0;
    ColonyYStart = 1000;
    HANYESOCSEPP = 2;
    Rain[0] = RainDrop{{-100, 0, 0}, {0, 0, 0}};
    Rain[1] = RainDrop{{-100, 0, 2000}, {0, 0, 0}}; // behind the eye
    struct {
        bool special;
        uint32_t top, bottom;
    } const cases[] = {{false, 0x10c09696, 0x80c09696}, {true, 0x1064fa64, 0x8064fa64}};
    for (const auto& c : cases) {
        if (c.special) BolygoInfoAdd(5, 1910, false);
        const auto draws = testsupport::tlv_draws(testsupport::drawn(ShowRain));
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].vertices.size(), 2u);
        EXPECT_EQ(draws[0].vertices[0].diffuse, c.top);
        EXPECT_EQ(draws[0].vertices[1].diffuse, c.bottom);
        // The vertical runs along the camera's x here: 25 units at depth 1000 are 15 pixels, 8.5 across 5.1.
        EXPECT_NEAR(draws[0].vertices[1].x - draws[0].vertices[0].x, 15, 0.1f);
        EXPECT_NEAR(draws[0].vertices[1].y - draws[0].vertices[0].y, 5.1f, 0.1f);
    }
}

// On surfaces 1 and 5 the lakes mirror the sky through the water texture, flattened to a tenth, 0.28 opaque and
// unfogged; on the others they are 0.4 opaque, their container flattened to 0.5 and the surfaces lifted by the
// container's former scale over 0.5. Either way the two surfaces and their vertex lists are kept.
TEST_F(ColonyWeather, LakesAreReflectiveOnlyOnSurfacesOneAndFive) {
    float lifted[2] = {}, lake_scale = 0;
    for (const int surface : {1, 3}) {
        scene(surface, 0);
        ASSERT_NE(scene_slot(&water1), nullptr) << surface;
        ASSERT_NE(scene_slot(&water2), nullptr) << surface;
        EXPECT_EQ(water1.mb, 0);
        EXPECT_EQ(water2.mb, 1);
        EXPECT_EQ(ToFelszinVertex1, held_mesh(water1)->vertices);
        EXPECT_EQ(ToFelszinVertex2, held_mesh(water2)->vertices);
        EXPECT_EQ(hanytofelszinvertex1, 3);
        EXPECT_EQ(hanytofelszinvertex2, 3);
        for (meshid* h : {&water1, &water2}) {
            const BoxType* s = scene_slot(h);
            const int bits = PropertiesGet(h);
            const XVMStruct* material = held_mesh(*h)->materials ? held_mesh(*h)->materials[0] : nullptr;
            if (surface == 1) {
                EXPECT_EQ(bits & 0xc008, 0xc008);
                EXPECT_FALSE(bits & 0x2000);
                EXPECT_FLOAT_EQ(s->transparency, 0.28f);
                EXPECT_FLOAT_EQ(s->basematrix[2][2], 0.1f);
                EXPECT_FLOAT_EQ(s->matrix[2][2], 0.1f);
                ASSERT_NE(material, nullptr);
                EXPECT_NE(material->selftexture, nullptr);
            } else {
                EXPECT_FALSE(bits & 0x4000);
                EXPECT_FLOAT_EQ(s->transparency, 0.4f);
                EXPECT_FLOAT_EQ(s->basematrix[2][2], 0.2f);
            }
        }
        lifted[surface == 1 ? 0 : 1] = scene_slot(&water1)->pos[2];
        meshid lake;
        lake.xvbp = tereppointer;
        lake.mb = 1;
        if (surface == 1) lake_scale = scene_slot(&lake)->basematrix[2][2]; // as loaded
        else EXPECT_FLOAT_EQ(scene_slot(&lake)->basematrix[2][2], 0.5f);
        delete[] Epulet3d;
        Epulet3d = nullptr;
        Legacy_ResetAll();
    }
    EXPECT_NE(lifted[0], 0);
    EXPECT_GT(lake_scale, 0.5f);
    EXPECT_FLOAT_EQ(lifted[1], lifted[0] * lake_scale / 0.5f);
}

// The ripple draws the same phases from stream 12 restarted at 0 in every frame and leaves the stream as it was;
// lake 2 takes the cosine of twice the phase. Surface 4 ripples at half the speed; a terrain named "v???6" does
// not ripple at all.
TEST_F(ColonyWeather, TheLakesRippleWithFixedPhasesAndLeaveStream12Alone) {
    scene(3, 0);
    const std::vector<int> phases = [] {
        const uint32_t saved = RandSeed[12];
        RandSeed[12] = 0;
        std::vector<int> p = testsupport::peek_draws(12, 6, 0, 10000);
        RandSeed[12] = saved;
        return p;
    }();
    const auto expect_ripple = [&](float counter_over_b) {
        for (int v = 0; v < 3; ++v) {
            EXPECT_NEAR(ToFelszinVertex1[v].z, std::sin(phases[v] + counter_over_b) / 36, 1e-5) << v;
            EXPECT_NEAR(ToFelszinVertex2[v].z, std::cos(2.0 * phases[3 + v] + counter_over_b) / 36, 1e-5) << v;
        }
    };
    RandSeed[12] = 123456;
    ColonyCounter = 90;
    ColonyPitch = -0.5f;
    UpdateWater();
    EXPECT_EQ(RandSeed[12], 123456u);
    expect_ripple(90.0f / 60);
    EXPECT_NEAR(scene_slot(&water1)->transparency, (-0.5 / (kWeatherPi / 2) + 1) / 1.5, 1e-5);
    UpdateWater();
    expect_ripple(90.0f / 60);

    Bolygok[5].pFelszin = 4;
    ColonyCounter = 180;
    UpdateWater();
    expect_ripple(90.0f / 60);
    EXPECT_EQ(RandSeed[12], 123456u);

    std::snprintf(Terepek[0].terrainMesh, sizeof Terepek[0].terrainMesh, "vxyz6.xvb");
    const float before = ToFelszinVertex1[0].z;
    ColonyCounter = 1234;
    UpdateWater();
    EXPECT_EQ(ToFelszinVertex1[0].z, before);
}

// The fog plane is fully fogged; the terrain's border is half fogged beyond 0.95 of the ground's extent and fully
// beyond 0.99, its inside untouched.
TEST_F(ColonyWeather, TheFogPlaneIsFullyFoggedAndTheTerrainBorderFades) {
    scene(3, 0);
    const XVBStruct* plane = mainxvb1->boxes[2].mesh;
    ASSERT_TRUE(plane && !XvIsMesh(plane));
    const XVOStruct* fogmesh = XvAsMesh(plane->boxes[0].mesh);
    for (int v = 0; v < fogmesh->hanypont; ++v) EXPECT_EQ(fogmesh->vertices[v].fog, 0) << v;

    const XVOStruct* ground = XvAsMesh(tereppointer->boxes[0].mesh);
    ASSERT_EQ(ground->hanypont, 3);
    EXPECT_EQ(ground->vertices[0].fog, 255);
    EXPECT_NEAR(ground->vertices[1].fog, 127, 1);
    EXPECT_EQ(ground->vertices[2].fog, 0);
}

// Noon: ambient 30, sky 50, the sun light 200 from (2, 2, -2), the background's fog colour; the sun and its aura
// high in the sky in the colour of R 191 and G 220.
TEST_F(ColonyWeather, TheEnvironmentIsLitAtNoon) {
    scene(3, 0);
    fogr = 1;
    fogg = 2;
    fogb = 3;
    SetEnvironment();
    EXPECT_EQ(light_colour(light1), StarmapSzin(30, 30, 30));
    EXPECT_EQ(light_colour(light3), StarmapSzin(50, 50, 50));
    EXPECT_EQ(light_colour(light2), StarmapSzin(200, 200, 200));
    EXPECT_EQ(fogszin & 0xFFFFFF, 0x030201u);
    const double v = std::sin(5.0 / 16 * std::numbers::pi), c = std::cos(5.0 / 16 * std::numbers::pi);
    const uint32_t colour = 191u * 65536 + 220u * 256 + 255;
    for (const auto& [p, size] : {std::pair{HTest[0], 1000.0f}, std::pair{SunAura[0], 2000.0f}}) {
        EXPECT_NEAR(p.pos[0], -4500 * v, 1e-2);
        EXPECT_NEAR(p.pos[1], -4500 * v, 1e-2);
        EXPECT_NEAR(p.pos[2], -4500 * c, 1e-2);
        EXPECT_EQ(p.color, colour);
        EXPECT_EQ(p.size, size);
    }
}

} // namespace
