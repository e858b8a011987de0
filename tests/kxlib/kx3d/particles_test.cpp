// Particle emitters on a recording GL: constructed values and initialise, the birth count of an update, the
// order of the random draws at birth, the trail, motion, growth, ageing and removal, stop and reset, the
// bounds on births, the vertices of a draw and what the draw binds, what draws nothing, and the file record.
#include "kxlib/kx3d/particles.h"

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "tests/support/gl_recorder.h"
#include "tests/support/kx3d_builders.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using kx3d::color8u;
using kx3d::particle_t;
using testsupport::gl_call;
using testsupport::gl_call_t;

namespace {

// Drives one emitter through start, update and render, and reads its public fields, its vertex
// bytes and the recorded GL calls after each step. A birth takes its place and direction from the
// matrix given to update and its other values from the shared random generator, so tests seed that
// generator again to replay the same draws. Births go to the end of the particle list, and render
// turns that list into quads. Birth and motion tests use the plain fixture; the drawing tests
// derive from it and put in one particle by hand, so that their bytes depend on no random draw.
const float4x4 identity;

// A pure translation: the axes stay those of the world, so an emitter placed with it sends its
// particles along world z.
float4x4 at(float x, float y, float z) {
    float4x4 m;
    m.set_translate(float3(x, y, z));
    return m;
}

class Particles : public testing::Test {
  protected:
    // The ranges are set after initialise because initialise puts its own values back, a life
    // range of (1, 1) among them.
    void SetUp() override {
        kx_set_rand_seed(1);
        emitter.create();
        emitter->initialise();
        // Long-lived, still particles unless a test says otherwise.
        emitter->life_range = float2(100, 100);
        // With speed 0 and growth 1 an update leaves a particle where and as large as it was born:
        // the size factor (1 - dt) + 1 x dt is 1.
        emitter->speed_range = float2(0, 0);
        emitter->growth_range = float2(1, 1);
    }
    // The generator and the cached device state outlive the fixture, so both are put back for the
    // next test.
    void TearDown() override {
        kx_set_rand_seed(1);
        kx3d::invalidate();
    }

    // Declared first, thus destroyed last: the reference below binds to it, and the emitter gives
    // up its buffers while the recording GL still exists.
    testsupport::recorded_device_t device;
    testsupport::gl_recorder_t& gl = device.gl;
    resptr<particle_t> emitter;
};

// The tolerance is absolute and applies to each component by itself.
void expect_near(const float3& v, const float3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

// One emitter is only created, the other also initialised. The life, speed and growth ranges stay
// out of the loop because SetUp has changed them on the second.
TEST_F(Particles, AFreshEmitterHasItsDocumentedValuesAndInitialiseBringsThemBack) {
    resptr<particle_t> fresh;
    fresh.create();
    for (const particle_t* p :
         {static_cast<const particle_t*>(fresh), static_cast<const particle_t*>(emitter)}) {
        EXPECT_EQ(p->trail, 1.0f);
        EXPECT_EQ(p->spawn_interval, 1.0f);
        EXPECT_EQ(p->size_range, float2(1, 1));
        EXPECT_EQ(p->colour.c, 0xFFFFFFFFu);
        EXPECT_EQ(p->tint.c, 0xFFFFFFFFu);
        EXPECT_EQ(p->variation, 0u);
        EXPECT_EQ(p->spawn_timer, 0.0f);
        // The largest finite float in x marks that there is no last position yet, which the trail
        // has to know at the first update.
        EXPECT_EQ(p->last_position.x, 3.4028235e38f);
        EXPECT_FALSE(p->running);
        EXPECT_TRUE(p->particles.empty());
        EXPECT_EQ(p->pass_mask, 0xFFFFFFFFu);
    }
    // The vertex buffer comes with initialise, not with construction.
    EXPECT_FALSE(fresh->vertices);
    ASSERT_TRUE(emitter->vertices);
    EXPECT_TRUE(emitter->vertices->is_dynamic());
    EXPECT_EQ(emitter->vertices->m_slot_formats, 0xE1DBB31Fu);
    // One corner takes 32 bytes, so a particle's quad takes 128.
    EXPECT_EQ(emitter->vertices->m_stride, 32u);

    // Moves the emitter away from its starting values, with particles alive and a last position
    // stored, so that initialise has something to undo.
    emitter->spawn_interval = 0.5f;
    emitter->start();
    emitter->update(1, identity);
    emitter->initialise();
    EXPECT_EQ(emitter->spawn_interval, 1.0f);
    EXPECT_EQ(emitter->life_range, float2(1, 1));
    EXPECT_TRUE(emitter->particles.empty());
    EXPECT_EQ(emitter->last_position.x, 3.4028235e38f);
}

TEST_F(Particles, BirthsFollowTheTimerAndAreBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        bool running;
        float interval;
        float dt;
        size_t births;
        float timer;
    } cases[] = {
        {"four in 0.35", true, 0.1f, 0.35f, 4, 0.05f},
        {"one and a half interval left", true, 1, 0.5f, 1, 0.5f},
        {"exactly two", true, 0.5f, 1, 2, 0},
        {"stopped", false, 0.1f, 0.35f, 0, 0},
        {"interval 0", true, 0, 1, 0, 0},
        {"negative interval", true, -1, 1, 0, 0},
        {"NaN interval", true, nan, 1, 0, 0},
        {"a long frame is capped", true, 1e-6f, 1, particle_t::max_births_per_update, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected sizes and timers count from an empty list and a timer of 0, so nothing may
        // carry over from the case before.
        emitter->reset();
        emitter->spawn_interval = c.interval;
        emitter->running = c.running;
        emitter->update(c.dt, identity);
        // The size equals the births only because SetUp's life range of 100 lets none of the
        // newborn expire in the same update.
        EXPECT_EQ(emitter->particles.size(), c.births);
        EXPECT_NEAR(emitter->spawn_timer, c.timer, 1e-6f);
    }
}

// The test draws the numbers itself, seeds again and lets the emitter draw the same ones. The
// order is three from -1 to 1 for the place in the box, then size, growth, speed and life from 0
// to 1; swapping two of them in the emitter changes the values expected here.
TEST_F(Particles, ABirthDrawsItsRandomNumbersInTheDocumentedOrder) {
    emitter->spawn_extent = float3(1, 2, 3);
    emitter->size_range = float2(2, 4);
    emitter->growth_range = float2(0.5f, 1.5f);
    emitter->speed_range = float2(10, 20);
    emitter->life_range = float2(5, 7);
    emitter->trail = 0;
    // Scaled by 2 and turned a quarter about y (z becomes -x), then moved.
    const float4x4 world(0, 0, 2, 0, 0, 2, 0, 0, -2, 0, 0, 0, 10, 20, 30, 1);
    kx_set_rand_seed(77);
    // Seven numbers for the birth and an eighth that shows where the generator must stand
    // afterwards.
    float r[8] = {};
    // The comma operator fixes the order of the draws from left to right; arguments of a single
    // call would have no such order.
    r[0] = sfrand(-1, 1), r[1] = sfrand(-1, 1), r[2] = sfrand(-1, 1);
    for (int i = 3; i < 8; ++i)
        r[i] = sfrand(0, 1);

    kx_set_rand_seed(77);
    emitter->start();
    // Shorter than the spawn interval of 1, so the timer drops below 0 once and one particle is
    // born.
    const float dt = 0.25f;
    emitter->update(dt, world);
    ASSERT_EQ(emitter->particles.size(), 1u);
    const particle_t::pstate_t& p = emitter->particles[0];
    const float3 offset(r[0], 2 * r[1], 3 * r[2]);
    // Rows of the matrix applied by hand: the offset's x goes to world z, y stays y and z goes to
    // -x, each doubled, then (10, 20, 30) is added.
    const float3 born(10 - 2 * offset.z, 20 + 2 * offset.y, 30 + 2 * offset.x);
    const float speed = 10 * (1 - r[5]) + 20 * r[5];
    // The direction is the matrix's z row with its scale left in, so a speed of 10 moves the
    // particle 20 units per second here.
    const float3 velocity = float3(-2, 0, 0) * speed;
    const float size = 2 * (1 - r[3]) + 4 * r[3];
    const float growth = 0.5f * (1 - r[4]) + 1.5f * r[4];
    // The newborn ages and moves in the update that gives birth to it.
    expect_near(p.velocity, velocity, 1e-4f);
    expect_near(p.position, born + velocity * dt, 1e-4f);
    // Growth is a factor per second, blended in by dt: a growth of 1.5 over 0.25 gives 0.75 +
    // 0.375 = 1.125 times the size.
    EXPECT_NEAR(p.size, size * ((1 - dt) + growth * dt), 1e-5f);
    EXPECT_NEAR(p.growth, growth, 1e-6f);
    // The variant reuses the first position draw instead of taking its own. It maps -1 to 1, 0 to
    // 32768 and 1 to 65535, so 0 does not occur.
    EXPECT_EQ(p.variant, uint16_t(r[0] * 32767 + 32768));
    EXPECT_GE(p.variant, 1);
    EXPECT_EQ(p.age, dt);
    EXPECT_NEAR(p.lifetime, 5 * (1 - r[6]) + 7 * r[6], 1e-5f);
    // Exactly seven draws were taken.
    EXPECT_EQ(sfrand(0, 1), r[7]);
}

TEST_F(Particles, TheTrailSpreadsBirthsOverTheDistanceMovedSinceTheLastUpdate) {
    emitter->trail = 0.5f;
    emitter->spawn_interval = 1;
    emitter->start();
    // No previous position yet: the offset keeps the box's z, which is 0 here.
    emitter->update(1, at(0, 0, 10));
    ASSERT_EQ(emitter->particles.size(), 1u);
    expect_near(emitter->particles[0].position, float3(0, 0, 10));
    expect_near(emitter->last_position, float3(0, 0, 10));

    kx_set_rand_seed(5);
    // Throws away the x and y draws of the coming birth; the third one, z, sets the place along
    // the trail.
    sfrand(-1, 1), sfrand(-1, 1);
    const float rz = sfrand(-1, 1);
    kx_set_rand_seed(5);
    // From (0, 0, 10) to (3, 0, 14) is the square root of 9 + 16, which is 5. With a trail of 0.5
    // the birth lands 0 to 2.5 along the emitter's z axis.
    emitter->update(1, at(3, 0, 14));
    ASSERT_EQ(emitter->particles.size(), 2u);
    // Moved 5: z offset 5 x 0.5 x (0.5 rz + 0.5).
    expect_near(emitter->particles[1].position, float3(3, 0, 14 + 2.5f * (0.5f * rz + 0.5f)));
}

TEST_F(Particles, ParticlesMoveGrowAgeAndLeaveInOrder) {
    emitter->speed_range = float2(2, 2);
    emitter->growth_range = float2(2, 2);
    emitter->life_range = float2(1, 1);
    emitter->spawn_interval = 0.5f;
    emitter->start();
    emitter->update(0.5f, identity); // first born: age 0.5
    ASSERT_EQ(emitter->particles.size(), 1u);
    // Born at size 1 and grown at once: 0.5 + 2 x 0.5 = 1.5. Speed 2 over the same half second
    // gives z = 1.
    EXPECT_EQ(emitter->particles[0].size, 1.5f);
    expect_near(emitter->particles[0].position, float3(0, 0, 1));
    // Lets the older particle outlive the younger, so the removal below has to pick by age against
    // lifetime and not by place in the list.
    emitter->particles[0].lifetime = 3;

    emitter->update(0.5f, identity); // second born
    ASSERT_EQ(emitter->particles.size(), 2u);
    // Growth compounds: 1.5 x 1.5 = 2.25.
    EXPECT_EQ(emitter->particles[0].size, 2.25f);
    expect_near(emitter->particles[0].position, float3(0, 0, 2));

    emitter->stop();
    emitter->update(0.5f, identity); // the second reaches its lifetime of 1 and goes, unmoved
    ASSERT_EQ(emitter->particles.size(), 1u);
    // The lifetime of 3 tells which of the two is left.
    EXPECT_EQ(emitter->particles[0].lifetime, 3.0f);
    EXPECT_EQ(emitter->particles[0].age, 1.5f);
    // Had the stopped update still counted down, the timer would stand at -0.5 and the next start
    // would begin with a birth owed.
    EXPECT_EQ(emitter->spawn_timer, 0.0f); // no births while stopped

    emitter->tint = color8u(1, 2, 3, 4);
    emitter->reset();
    EXPECT_TRUE(emitter->particles.empty());
    EXPECT_EQ(emitter->tint.c, 0xFFFFFFFFu);
    EXPECT_FALSE(emitter->running);
}

// Adds a material that has the transparent pass alone, a diffuse texture and one particle whose
// values have exact float bytes.
class ParticleDrawing : public Particles {
  protected:
    void SetUp() override {
        Particles::SetUp();
        material.create();
        material->m_passes[kx3d::m_default_ordinal_transparent_pass].program = transparent;
        material->m_passes[kx3d::m_default_ordinal_transparent_pass].stateblock =
            testsupport::make_stateblock();
        emitter->material = material;
        diffuse.create();
        diffuse->create_from_memory(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {nullptr}, false, GL_CLAMP_TO_EDGE,
                                    GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR, 0, false, false);
        emitter->diffuse = diffuse;
        particle_t::pstate_t p;
        p.position = float3(1, 2, 3);
        p.size = 0.5f;
        p.variant = 1234;
        p.age = 0.25f;
        p.lifetime = 1;
        emitter->particles.push_back(p);
        // Drops the calls made while the texture and programs were set up, so the tests count only
        // what render does.
        gl.reset();
    }

    // Member initialisers run after the base class is built, so the recording GL is there when the
    // programs are made. Variation 0 is program 91 and variation 1 is 92.
    resptr<kx3d::shader_program_t> transparent = testsupport::make_program(
        {testsupport::make_variation(91, 0x1), testsupport::make_variation(92, 0x1)});
    resptr<kx3d::material_t> material;
    resptr<kx3d::texture_t> diffuse;
};

TEST_F(ParticleDrawing, EachParticleIsOneQuadOfFourCornersDrawnInTheTransparentPass) {
    // Colour times tint over 255, cut to whole numbers: 200 x 128 / 255 = 100 (0x64), 100 (0x64),
    // 50 (0x32) and 128 (0x80).
    emitter->colour = color8u(200, 100, 50, 255);
    emitter->tint = color8u(128, 255, 255, 128);
    emitter->shader_data = float4(1, 2, 3, 4);
    emitter->variation = 1;
    kx3d::set_shader_variation(0);
    // The opaque pass is asked for on purpose: the emitter still draws with the material's
    // transparent pass.
    emitter->render(kx3d::m_default_ordinal_opaque_pass);

    // Corner 0 of the one particle, laid by hand: centre and size, colour x tint, (u, v, variant, age
    // fraction), (x, y, 0, 0).
    const unsigned char corner0[32] = {
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x3F,
        0x64, 0x64, 0x32, 0x80, 0x00, 0x00, 0x00, 0x00, 0xD2, 0x04, 0xFF, 0x3F, 0x80, 0x80, 0x00, 0x00,
    };
    const std::vector<unsigned char>& bytes = emitter->vertices->m_data;
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(std::memcmp(bytes.data(), corner0, 32), 0);
    // The other corners differ from it only in their corner words.
    const unsigned char corners[4][8] = {
        {0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0, 0},
        {0xFF, 0xFF, 0x00, 0x00, 0x7F, 0x80, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0, 0},
        {0x00, 0x00, 0xFF, 0xFF, 0x80, 0x7F, 0, 0},
    };
    // Each 32-byte corner is compared in four pieces: 20 bytes of centre, size and colour, 4 of u
    // and v, 4 of variant and age fraction, and 4 for the corner's direction, where 0x80 is -128
    // and 0x7F is 127 as signed bytes.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(std::memcmp(bytes.data() + 32 * c, corner0, 20), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + 32 * c + 20, corners[c], 4), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + 32 * c + 24, corner0 + 24, 4), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + 32 * c + 28, corners[c] + 4, 4), 0);
    }

    // One upload, one draw through the shared quad indices, with the variation bit added for it only.
    EXPECT_EQ(gl.count("BufferData") + gl.count("BufferSubData"), 1u);
    std::vector<gl_call_t> draws;
    // Ends up as the last program bound before the checks, which is the one the single draw used.
    uint32_t program = 0;
    for (const gl_call_t& c : gl.calls()) {
        if (c.name == "UseProgram") program = uint32_t(c.args[0]);
        if (c.name == "DrawElements") draws.push_back(c);
    }
    EXPECT_EQ(draws, std::vector<gl_call_t>{gl_call("DrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0)});
    EXPECT_EQ(program, 92u);
    EXPECT_EQ(kx3d::get_shader_variation(), 0u);
    EXPECT_EQ(kx3d::ici.shader_program, transparent);
    EXPECT_EQ(kx3d::ici.vertexbuffer, emitter->vertices);
    EXPECT_EQ(kx3d::ic.textures[kx3d::m_default_ordinal_diffuse_texture], diffuse);
    // The emitter has no opacity texture, so the white one is bound in its place and no texture of
    // an earlier draw stays in the slot.
    EXPECT_EQ(kx3d::ic.textures[kx3d::m_default_ordinal_opacity_texture], kx3d::m_white_texture);
    const float4* data =
        kx3d::get_constant(kx3d::get_constant_ordinal(string_hash_t(std::string("kx3d_particle_data")), 1));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->x, 1.0f);
    EXPECT_EQ(data->w, 4.0f);
}

// The fraction is age over lifetime times 65535, cut down: 0.5 / 2 gives 16383.75, stored as
// 16383. 0 / 0 and a NaN lifetime give 0, 1 / 0 gives the top value and a negative age gives 0.
// Turning such floats into an integer without bounds would be undefined in C++.
TEST_F(ParticleDrawing, AnAgeFractionStaysInSixteenBitsWhateverTheLifetime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float age, lifetime;
        uint16_t fraction;
    } cases[] = {{0.5f, 2, 16383}, {0, 0, 0}, {1, 0, 65535}, {0.5f, nan, 0}, {-1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        emitter->particles[0].age = c.age;
        emitter->particles[0].lifetime = c.lifetime;
        emitter->render(0);
        uint16_t fraction;
        // Bytes 26 and 27 of the first corner: 16 for centre and size, 4 for colour, 4 for u and v
        // and 2 for the variant come before them.
        std::memcpy(&fraction, emitter->vertices->m_data.data() + 26, 2);
        EXPECT_EQ(fraction, c.fraction);
    }
}

TEST_F(ParticleDrawing, NothingIsDrawnWithoutMaterialTransparentPassVertexBufferOrParticles) {
    const struct {
        const char* name;
        void (*spoil)(particle_t&);
    } cases[] = {
        {"no material", [](particle_t& e) { e.material = nullptr; }},
        {"no transparent pass",
         [](particle_t& e) {
             resptr<kx3d::material_t> opaque_only;
             opaque_only.create();
             // The same working pass under ordinal 0, so what is missing is the transparent slot
             // and not a program or state.
             opaque_only->m_passes[0] = e.material->m_passes[kx3d::m_default_ordinal_transparent_pass];
             e.material = opaque_only;
         }},
        {"not initialised", [](particle_t& e) { e.vertices = nullptr; }},
        {"no particles", [](particle_t& e) { e.particles.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new, complete emitter for each case, so only the one thing spoilt can explain that
        // nothing is drawn.
        resptr<particle_t> e;
        e.create();
        e->initialise();
        e->material = material;
        e->particles = emitter->particles;
        c.spoil(*e);
        gl.reset();
        e->render(kx3d::m_default_ordinal_transparent_pass);
        // No GL call of any kind, so the emitter gives up before it uploads vertices or binds
        // state.
        EXPECT_EQ(gl.count(), 0u);
    }
}

TEST_F(Particles, TheFileRecordIsTheBoxAndLoadingStartsFromConstructedValues) {
    emitter->bbox = aabb_t(float3(-1, -2, -3), float3(1, 2, 3));
    emitter->spawn_interval = 0.25f;
    // Leaves live particles and a running emitter behind, to show that saving writes none of it
    // and loading clears it.
    emitter->start();
    emitter->update(1, identity);
    testsupport::byte_writer_t box;
    box.floats({-1, -2, -3, 1, 2, 3});
    EXPECT_EQ(testsupport::saved_bytes(*emitter), box.bytes);

    testsupport::load_bytes(*emitter, box.bytes, "fx/smoke.particle");
    EXPECT_TRUE(emitter->particles.empty());
    // Loading drops the buffer as well, so a loaded emitter has to be initialised before it can
    // draw.
    EXPECT_FALSE(emitter->vertices);
    EXPECT_FALSE(emitter->running);
    EXPECT_EQ(emitter->spawn_interval, 1.0f);
    EXPECT_EQ(emitter->bbox.max.z, 3.0f);
    EXPECT_EQ(emitter->bbox.min.y, -2.0f);
}

} // namespace
