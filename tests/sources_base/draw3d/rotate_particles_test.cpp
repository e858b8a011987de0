// Particles of the scene tree: the update with its fading and death, point emitters, textured squares with their
// frames, and mesh particles walked with one record whose projected size grows.
#include "sources_base/draw3d/rotate_particles.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "sources_new/qtvscreen.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using testsupport::TlvDraw;

const matrix33 unturned = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::standard_view();
        fov = 600;
        zclip = -zbmc;
        for (int i = 0; i < 3; ++i) cmatrix[i][i] = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static PARTICLETYPE particle(float x, float y, float size, uint32_t colour = 0x00FFFFFF) {
        PARTICLETYPE p{};
        p.pos[0] = x;
        p.pos[1] = y;
        p.size = p.basesize = size;
        p.color = colour;
        p.intensity = 1;
        p.damping = 1;
        p.fadefactor = 1;
        return p;
    }
    static std::vector<TlvDraw> draw(PARTICLESTYPE& e, const PONTTYPE& origin, uint32_t properties = 0x6) {
        return testsupport::tlv_draws(testsupport::drawn([&] { Particle(&e, 1, &unturned, &origin, properties); }));
    }
};

// Intensity 1, factor 1, step 0.1: the particle dies at its tenth update and moves no more, but it still ages; the
// transparency follows the intensity.
TEST_F(Particles, AParticleFadesAndDiesAtItsTenthUpdate) {
    PARTICLETYPE p = particle(0, 0, 2, 0x00102030);
    p.vel[0] = 1;
    p.damping = 0.5f;
    p.fadestep = 0.1f;
    ParticleFrissit(&p, 1);
    EXPECT_EQ(p.pos[0], 1);
    EXPECT_EQ(p.vel[0], 0.5f);
    EXPECT_EQ(p.color, 0x19102030u) << "transparency (1 - 0.9) x 255, truncated";
    EXPECT_EQ(p.size, 2) << "no flicker";
    for (int update = 2; update <= 9; ++update) ParticleFrissit(&p, 1);
    EXPECT_NE(p.color, 0u) << "alive after 9";
    ParticleFrissit(&p, 1);
    EXPECT_EQ(p.color, 0u) << "dead at 10";
    EXPECT_EQ(p.intensity, 0);
    const float x = p.pos[0];
    ParticleFrissit(&p, 1);
    EXPECT_EQ(p.pos[0], x);
    EXPECT_NEAR(p.age, 11 * 0.7f, 1e-4);
    EXPECT_EQ(parttick, 11);
}

// A point emitter draws every particle in front of the near plane, dead ones too, as additive points whose colour
// turns opaque; the frame's vertex count grows by them.
TEST_F(Particles, PointEmittersDrawEveryParticleInFront) {
    std::vector<PARTICLETYPE> list = {particle(10, 0, 1), particle(0, 0, 1, 0), particle(0, 0, 1)};
    list[2].pos[2] = 1000; // behind the eye once placed
    PARTICLESTYPE e{list.data(), nullptr, nullptr, 0, 3, 0};
    osszhanyvertex = 0;
    const auto draws = draw(e, PONTTYPE{0, 0, -1000, 0});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, 0u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    EXPECT_NEAR(draws[0].vertices[0].x, 320 + 10 * fov / -(-1000 + zclipadd), 1e-3);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFFFEFEFEu);
    EXPECT_EQ(draws[0].vertices[1].diffuse, 0xFF000000u) << "the dead one, black";
    EXPECT_EQ(osszhanyvertex, 2);
    EXPECT_EQ(renderstate_SRCBLEND, 1u);
    EXPECT_FALSE(renderstate_ZWRITEENABLE);
}

// Squares show the frame of their age, the last one once the age passes the frame count; blend 99 draws them
// normally with depth writes.
TEST_F(Particles, TexturedSquaresShowTheFrameOfTheirAge) {
    textureDescriptor_* texture = loadtexture("particles_grid.bmp", 0);
    texture->loaded = 1;
    texture->framecount = 3;
    texture->framewidth = texture->frameheight = 0.25f;
    texture->frames = static_cast<float*>(std::malloc(6 * sizeof(float)));
    const float origins[6] = {0, 0, 0.25f, 0, 0.5f, 0};
    std::copy(origins, origins + 6, texture->frames);
    std::vector<PARTICLETYPE> list = {particle(0, 0, 10), particle(0, 0, 10), particle(0, 0, 0)};
    list[0].age = 1.5f;
    list[1].age = 7;
    PARTICLESTYPE e{list.data(), texture, nullptr, 0, 3, 99};
    const auto draws = draw(e, PONTTYPE{0, 0, -600, 0});
    ASSERT_EQ(draws.size(), 1u);
    const TlvDraw& d = draws[0];
    ASSERT_EQ(d.vertices.size(), 8u) << "a particle of size 0 is not drawn";
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 2, 3, 0, 2, 1, 4, 6, 7, 4, 6, 5}));
    EXPECT_FLOAT_EQ(d.vertices[0].tu1, 0.25f) << "frame 1";
    EXPECT_FLOAT_EQ(d.vertices[2].tu1, 0.5f);
    EXPECT_FLOAT_EQ(d.vertices[4].tu1, 0.5f) << "past the last frame: the last";
    EXPECT_FLOAT_EQ(d.vertices[6].tv1, 0.25f);
    const float s = fov / -(-600 + zclipadd);
    EXPECT_NEAR(d.vertices[2].x - d.vertices[0].x, 2 * 10 * s, 1e-3);
    EXPECT_TRUE(renderstate_ZWRITEENABLE);
    EXPECT_EQ(renderstate_SRCBLEND, uint32_t(GL_SRC_ALPHA));
}

// A mesh particle of a pixel is a point; larger ones are walked with one record, its projected size four times
// larger for each: with a detail chain (nextsize 1, level n of n + 1 faces) the first is drawn at level 3
// (12.6 M), the second at level 4 (50 M).
TEST_F(Particles, MeshParticlesShareOneRecord) {
    XVOStruct* chain = testsupport::detail_chain(6);
    std::vector<PARTICLETYPE> list = {particle(0, 0, 0.001f), particle(0, 0, 5), particle(0, 0, 5)};
    for (PARTICLETYPE& p : list) p.vel[2] = 1; // the turning axis
    PARTICLESTYPE e{list.data(), nullptr, reinterpret_cast<XVBStruct*>(chain), 1, 3, 0};
    osszhanyface = 0;
    const auto draws = draw(e, PONTTYPE{0, 0, -600, 0});
    EXPECT_EQ(osszhanyface, 4 + 5);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().mode, 0u) << "the small one, a point";
    EXPECT_EQ(draws.back().vertices.size(), 1u);
    FreeXVOx(chain);
}

// Where no executor reads the draws (a headless run keeping no batch) the emitters make none; a recording executor
// that keeps its batches gets them.
TEST_F(Particles, AHeadlessRunThatKeepsNoBatchGetsNoParticleDraws) {
    std::vector<PARTICLETYPE> list = {particle(10, 0, 1), particle(0, 0, 1)};
    PARTICLESTYPE e{list.data(), nullptr, nullptr, 0, 2, 0};
    const PONTTYPE origin{0, 0, -1000, 0};
    qtv_recording_executor_t recorder;
    struct case_t {
        const char* name;
        qtv_executor_t* executor;
        bool keep;
        bool drawn;
    } const cases[] = {
        {"headless", &qtv_headless_executor, false, false},
        {"recording, keeping nothing", &recorder, false, false},
        {"recording", &recorder, true, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.keep = c.keep;
        qtv_bridge_reset();
        qtv_set_executor(c.executor);
        osszhanyvertex = 0;
        Particle(&e, 1, &unturned, &origin, 0);
        EXPECT_EQ(!qtvscreen::commandqueue.empty(), c.drawn);
        EXPECT_EQ(osszhanyvertex, c.drawn ? 2 : 0);
        qtv_set_executor(nullptr);
    }
    qtv_bridge_reset();
}

// --- Particle lists ------------------------------------------------------------------------------------------------

// A list of particles 600 units in front of the camera, drawn with a two-frame texture.
class ParticleLists : public Particles {
protected:
    void SetUp() override {
        Particles::SetUp();
        cam = PONTTYPE{0, 0, 600, 0};
        texture = loadtexture("particle_list.bmp", 0);
        texture->loaded = 1;
        texture->framecount = 2;
        texture->framewidth = texture->frameheight = 0.5f;
        texture->frames = static_cast<float*>(std::malloc(4 * sizeof(float)));
        const float origins[4] = {0, 0, 0.5f, 0};
        std::copy(origins, origins + 4, texture->frames);
        list.texture = texture;
    }
    void TearDown() override {
        list.ZapAll();
        Particles::TearDown();
    }
    void add(float x, float size, int kind, int age, int fade = 0) {
        list.AddParentedParticle(0, x, 0, 0, 0, 0, 200, 100, 50, fade, size, kind, nullptr);
        list.particles[list.count - 1]->age = age;
    }
    std::vector<TlvDraw> draw() {
        return testsupport::tlv_draws(testsupport::drawn([&] { list.Draw(); }));
    }

    ParticleOwner list;
    textureDescriptor_* texture = nullptr;
};

TEST_F(ParticleLists, LiveParticlesAreSquaresOfTheirFrameInOneCall) {
    add(0, 4, 0, 1);
    add(10, 4, 4, 0);  // kind 4: never drawn
    add(20, 0, 0, 0);  // no size
    add(30, 2, 0, 9);  // past the last frame: the last
    add(40, 2, 0, -3); // before the first: the first
    const int before = osszhanyegyebface;
    const auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    const TlvDraw& d = draws[0];
    ASSERT_EQ(d.vertices.size(), 12u);
    EXPECT_EQ(osszhanyegyebface - before, 6);
    EXPECT_FLOAT_EQ(d.vertices[0].tu1, 0.5f);
    EXPECT_FLOAT_EQ(d.vertices[4].tu1, 0.5f);
    EXPECT_FLOAT_EQ(d.vertices[8].tu1, 0.0f);
    EXPECT_FLOAT_EQ(d.vertices[10].tu1, 0.5f);
    const float s = fov / -(-600 + zclipadd);
    EXPECT_NEAR(d.vertices[2].x - d.vertices[0].x, 2 * 4 * s, 1e-3);
    // A list's points are (vertical, x, y): x runs down the unturned view.
    EXPECT_NEAR(d.vertices[4].y - d.vertices[0].y, 30 * s + 2 * s, 1e-3) << "the second square lies 30 further";
}

TEST_F(ParticleLists, TheBlendModeSetsTheStatesAndTheColour) {
    add(0, 4, 0, 0, 55);
    struct Case {
        int mode;
        bool zwrite;
        uint32_t src, dst, colour;
    } const cases[] = {
        // Faded by the colour: each channel x (255 - 55) / 256.
        {0, false, GL_ONE, GL_ONE, 0xFF274E9Cu},
        {1, false, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, 0xFF274E9Cu},
        {2, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0xC83264C8u},
    };
    for (const Case& c : cases) {
        list.blendMode = c.mode;
        const auto draws = draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(renderstate_ZWRITEENABLE, c.zwrite) << c.mode;
        EXPECT_EQ(renderstate_SRCBLEND, c.src) << c.mode;
        EXPECT_EQ(renderstate_DESTBLEND, c.dst) << c.mode;
        EXPECT_EQ(draws[0].vertices[0].diffuse, c.colour) << c.mode;
    }
}

TEST_F(ParticleLists, WithoutAFrameGridTheWholeTextureShowsAndAnEmptyListDrawsNothing) {
    EXPECT_TRUE(draw().empty());
    texture->framecount = 0;
    add(0, 4, 0, 1);
    const auto draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].tu1, 1.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].tv1, 1.0f);
}

} // namespace
