// Shader warming: draws one tiny triangle with every variation of every valid pass of every loaded material,
// a bounded number of draws per call, so the driver finishes compiling programs before they are first needed
// in play. Main thread only.
#pragma once

#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class material_t;
class texture_t;
class vertexbuffer_t;

// One pending draw.
struct shader_warmer_variation_t {
    resptr<material_t> material;
    uint32_t pass = 0;
    uint32_t variation = 0;
};

// Pending draws, taken from the back.
extern std::vector<shader_warmer_variation_t> shader_warmer_variations;
// Draws per call; all bits set while idle.
extern uint32_t shader_warmer_max_variations;
extern resptr<vertexbuffer_t> shader_warmer_vb;
// Bound to 2D samplers.
extern resptr<texture_t> shader_warmer_helper_texture;
// Never given content, so the device binds its white texture in its place; bound to cube samplers.
extern resptr<texture_t> shader_warmer_dummy_texture;

// Lists every (material, pass, variation); the first argument is not used. A start while warming starts over.
void start_warming_shaders(bool, texture_t* helper_texture, uint32_t max_per_call);
// Draws up to the budget of pending variations; true while some remain. Restores only the variation bits.
bool continue_warming_shaders();
void stop_warming_shaders();

} // namespace kx3d
