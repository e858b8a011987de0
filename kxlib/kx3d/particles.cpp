// Particle emitters; see the header.
#include "kxlib/kx3d/particles.h"

#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/vertex_buffer.h"

#include <algorithm>
#include <cstring>

// Simulates one emitter's particles on the CPU and rebuilds their quads for each draw. Update
// gives birth while the timer is below 0, then moves and ages the list and removes the expired;
// render writes what is left as four vertices per particle. Initialise has to come first, since
// render draws nothing without a vertex buffer. Positions and velocities are in world space from
// birth on, so moving the emitter does not drag living particles along.
KXRES_RESOURCE_IMPL(kx3d::particle_t, kx3d::renderobject_t)

namespace kx3d {

namespace {

float lerp_range(const float2& range, float t) {
    return range.x * (1 - t) + range.y * t;
}

// The age as a fraction of the lifetime in 16 bits; a lifetime of 0 or NaN cannot make it overflow.
uint16_t age_fraction(float age, float lifetime) {
    // An age of 0.5 in a lifetime of 2 gives 16383; 0 over 0 is NaN, which fails the test below
    // and yields 0.
    const float f = age * 65535.0f / lifetime;
    return f >= 0 ? uint16_t(f <= 65535.0f ? f : 65535.0f) : 0;
}

struct corner_t {
    uint16_t u, v;
    int8_t x, y;
};
constexpr corner_t corners[4] = {
    {0, 0, -128, -128}, {65535, 0, 127, -128}, {65535, 65535, 127, 127}, {0, 65535, -128, 127}};

} // namespace

particle_t::~particle_t() = default;

void particle_t::initialise() {
    clear();
    vertices.create();
    vertices->initialise(0, vertex_format, false, nullptr);
    reset();
}

void particle_t::reset() {
    particles.clear();
    spawn_timer = 0;
    tint = color8u();
    running = false;
}

void particle_t::give_birth(const float4x4& world, const float3& emitter_position) {
    pstate_t& p = particles.emplace_back();
    const float rx = sfrand(-1, 1);
    const float ry = sfrand(-1, 1);
    const float rz = sfrand(-1, 1);
    float3 offset(spawn_extent.x * rx, spawn_extent.y * ry, spawn_extent.z * rz);
    // Replaces the z offset by a random part of the distance moved since the last update, so a
    // fast emitter leaves a trail instead of clumps: after moving 4 with trail 1, an rz of 0 gives
    // 2. The sentinel test skips this until a first position has been recorded.
    if (trail > 0 && last_position.x != kx_float_max)
        offset.z = length(last_position - emitter_position) * trail * (0.5f * rz + 0.5f);
    const float4 placed = mul(float4(offset, 1), world);
    p.position = float3(placed.x, placed.y, placed.z);
    p.size = lerp_range(size_range, sfrand(0, 1));
    p.growth = lerp_range(growth_range, sfrand(0, 1));
    p.velocity = world.axis(2) * lerp_range(speed_range, sfrand(0, 1));
    // Maps -1..1 to 1..65535, which fits 16 bits.
    p.variant = uint16_t(rx * 32767.0f + 32768.0f);
    p.age = 0;
    p.lifetime = lerp_range(life_range, sfrand(0, 1));
}

void particle_t::update(float dt, const float4x4& world) {
    const float3 emitter_position = world.translate();
    // An interval of 0 or less (or NaN) would never bring the timer back above 0: no births.
    if (running && spawn_interval > 0) {
        spawn_timer -= dt;
        uint32_t births = 0;
        // With an interval of 0.25, a timer of 0 and a dt of 0.6, the timer runs -0.6, -0.35,
        // -0.1, 0.15: three births, and the remainder carries over.
        while (spawn_timer < 0) {
            if (births == max_births_per_update) {
                // The debt beyond the cap is dropped rather than carried into the next frames.
                spawn_timer = 0;
                break;
            }
            give_birth(world, emitter_position);
            spawn_timer += spawn_interval;
            ++births;
        }
    }
    for (pstate_t& p : particles) {
        p.age += dt;
        if (p.age < p.lifetime) {
            p.position += p.velocity * dt;
            // A growth of 1 keeps the size; 2 with a dt of 0.1 multiplies it by 1.1.
            p.size *= (1 - dt) + p.growth * dt;
        }
    }
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const pstate_t& p) { return p.age >= p.lifetime; }),
                    particles.end());
    // Recorded even while stopped, so a restart does not trail from where emission last ended.
    last_position = emitter_position;
}

void particle_t::render(uint32_t) const {
    if (particles.empty() || !material || !vertices) return;
    if (!material->set(m_default_ordinal_transparent_pass)) return;
    const uint64_t bytes = uint64_t(particles.size()) * 4 * sizeof(vertex_t);
    unsigned char* out = vertices->lock(bytes);
    if (!out || vertices->m_data.size() < bytes) return;

    const uint32_t c = (colour * tint).c;
    vertex_t* v = reinterpret_cast<vertex_t*>(out);
    for (const pstate_t& p : particles) {
        const uint16_t fraction = age_fraction(p.age, p.lifetime);
        for (const corner_t& corner : corners) {
            vertex_t& q = *v++;
            q.position[0] = p.position.x;
            q.position[1] = p.position.y;
            q.position[2] = p.position.z;
            q.position[3] = p.size;
            q.colour = c;
            q.texcoord0[0] = corner.u;
            q.texcoord0[1] = corner.v;
            q.texcoord0[2] = p.variant;
            q.texcoord0[3] = fraction;
            q.texcoord1[0] = corner.x;
            q.texcoord1[1] = corner.y;
            q.texcoord1[2] = 0;
            q.texcoord1[3] = 0;
        }
    }
    vertices->unlock(false);
    set_vertexbuffer(vertices);
    set_texture(m_default_ordinal_diffuse_texture, diffuse);
    set_texture(m_default_ordinal_opacity_texture, opacity);
    set_constant_by_name(string_hash_t(std::string("kx3d_particle_data")), shader_data, 1);

    // The extra variation bits hold for this draw only; without the restore below they would leak
    // into later draws.
    const uint32_t previous = set_shader_variation(get_shader_variation() | variation);
    draw_quad(uint32_t(particles.size()));
    set_shader_variation(previous);
}

} // namespace kx3d
