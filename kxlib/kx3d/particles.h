// Particle emitters: a render object that gives birth to camera-facing particles in a box of its own space,
// moves, grows and ages them frame by frame, and draws each as one quad whose four vertices carry the
// particle's centre and size (the material's shader spreads the corners). Main thread only; births draw from
// the library's shared random generator.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/renderobject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx3d {

class particle_t : public renderobject_t {
    KXRES_RESOURCE()
  public:
    // Position0 as four floats (size in w), color0 as normalised bytes, texcoord0 as four normalised u16,
    // texcoord1 as four normalised signed bytes.
    static constexpr uint64_t vertex_format = 0xE1DBB31Fu;
    // A long frame (or a tiny interval) would otherwise give birth without bound in one update.
    static constexpr uint32_t max_births_per_update = 1024;

    struct pstate_t {
        float3 position; // world
        float size = 0;
        float growth = 0; // factor per unit of time
        float3 velocity;  // world units per unit of time
        uint16_t variant = 0;
        uint16_t zero = 0;
        float age = 0;
        float lifetime = 0;
    };

    // One corner of a particle's quad.
    struct vertex_t {
        float position[4]; // centre and size
        uint32_t colour;
        uint16_t texcoord0[4]; // corner u, corner v, variant, age fraction
        int8_t texcoord1[4];   // corner x, corner y, 0, 0
    };
    static_assert(sizeof(vertex_t) == 32 && offsetof(vertex_t, colour) == 16 &&
                  offsetof(vertex_t, texcoord0) == 20 && offsetof(vertex_t, texcoord1) == 28);

    ~particle_t() override;

    // Back to the constructed values, with a new dynamic vertex buffer; parameters are set afterwards.
    void initialise();
    // Removes every particle; timer 0, tint white, not running.
    void reset();
    void start() { running = true; }
    // Births end; the living particles go on moving and ageing.
    void stop() { running = false; }
    // Births, motion, ageing and removal for one frame; world places the emitter.
    void update(float dt, const float4x4& world);
    // Draws every particle in the material's transparent pass, whatever the pass.
    void render(uint32_t pass) const override;

    float3 spawn_extent;
    float trail = 1;
    float spawn_interval = 1;
    float2 life_range{1, 1};
    float2 speed_range{1, 1};
    float2 size_range{1, 1};
    float2 growth_range{1, 1};
    color8u colour;
    float4 shader_data{1, 1, 1, 1};
    uint32_t variation = 0;
    color8u tint;
    float spawn_timer = 0;
    float3 last_position{kx_float_max, kx_float_max, kx_float_max}; // x of kx_float_max: none yet
    bool running = false;
    std::vector<pstate_t> particles; // in birth order
    resptr<vertexbuffer_t> vertices;
    resptr<texture_t> diffuse;
    resptr<texture_t> opacity;
    resptr<material_t> material;

  private:
    void give_birth(const float4x4& world, const float3& emitter_position);
};

} // namespace kx3d
