// Shader warming; see the header.
#include "kxlib/kx3d/shader_warming.h"

#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/vertex_buffer.h"
#include "kxlib/kxres/kxres.h"

#include <cstring>

namespace kx3d {

// Builds a worklist of draws and works it off in slices. Starting takes down one entry for each
// variation that a valid pass has at that moment and prepares the triangle. Each later call takes
// entries from the back, makes material and variation current and draws, which also builds a
// variation still waiting for its first request. The list doubles as the state: empty means idle,
// and stopping empties it and drops the references to the buffer and textures.
std::vector<shader_warmer_variation_t> shader_warmer_variations;
uint32_t shader_warmer_max_variations = 0xFFFFFFFFu;
resptr<vertexbuffer_t> shader_warmer_vb;
resptr<texture_t> shader_warmer_helper_texture;
resptr<texture_t> shader_warmer_dummy_texture;

namespace {

// A triangle and the same triangle wound the other way, so culling never hides both.
constexpr float warming_triangle[6][3] = {
    {-0.1f, -0.1f, 0.5f}, {0.1f, -0.1f, 0.5f}, {-0.1f, 0.1f, 0.5f},
    {-0.1f, -0.1f, 0.5f}, {-0.1f, 0.1f, 0.5f}, {0.1f, -0.1f, 0.5f},
};

} // namespace

void start_warming_shaders(bool, texture_t* helper_texture, uint32_t max_per_call) {
    stop_warming_shaders();
    for (const resptr<material_t>& material : kxres::get_resource_list<material_t>()) {
        for (uint32_t p = 0; p < material_t::max_passes; ++p) {
            if (!material->is_valid(p)) continue;
            // The program pointer is followed without a check, so the is_valid() test above has to
            // come first. Reading the size builds nothing; waiting variations are counted too.
            const size_t count = material->m_passes[p].program->m_variations.size();
            for (uint32_t v = 0; v < count; ++v)
                shader_warmer_variations.push_back({material, p, v});
        }
    }
    if (shader_warmer_variations.empty()) return;

    shader_warmer_max_variations = max_per_call;
    shader_warmer_helper_texture = helper_texture;
    shader_warmer_dummy_texture.create();
    shader_warmer_vb.create();
    shader_warmer_vb->initialise(6, 0x1E, false, nullptr);
    if (unsigned char* out = shader_warmer_vb->lock(sizeof warming_triangle)) {
        // The copy is 6 * 3 floats, 72 bytes, and is skipped when the buffer holds less. The
        // unlock runs either way, to pair with the successful lock.
        if (shader_warmer_vb->m_data.size() >= sizeof warming_triangle)
            std::memcpy(out, warming_triangle, sizeof warming_triangle);
        shader_warmer_vb->unlock(false);
    }
}

bool continue_warming_shaders() {
    if (shader_warmer_variations.empty()) return false;
    const uint32_t saved_variation = get_shader_variation();
    const float4x4 identity;
    set_transform_matrices(&identity, nullptr, &identity, nullptr);
    set_vertexbuffer(shader_warmer_vb);
    set_indexbuffer(nullptr);

    // With a budget of 4 and 10 entries, three calls draw 4, 4 and 2, and the third returns false.
    // A budget of 0 draws nothing and leaves the list as it is.
    for (uint32_t budget = shader_warmer_max_variations; budget != 0 && !shader_warmer_variations.empty();
         --budget) {
        const shader_warmer_variation_t entry = shader_warmer_variations.back();
        entry.material->set(entry.pass);
        set_shader_variation(entry.variation);
        shader_program_t* program = entry.material->m_passes[entry.pass].program;
        // The pass may have lost its program since the start; then the draw uses the last one requested.
        // Asking for the variation builds it when it waits for its first use.
        if (const shader_variation_t* variation = program ? program->variation(entry.variation) : nullptr) {
            for (const shader_uniform_t& u : variation->uniforms) {
                if (u.type == GL_SAMPLER_2D)
                    set_texture(u.ordinal, shader_warmer_helper_texture);
                else if (u.type == GL_SAMPLER_CUBE)
                    set_texture(u.ordinal, shader_warmer_dummy_texture);
            }
        }
        draw_primitives(GL_TRIANGLES, 6);
        shader_warmer_variations.pop_back();
    }

    set_shader_variation(saved_variation);
    if (!shader_warmer_variations.empty()) return true;
    stop_warming_shaders();
    return false;
}

void stop_warming_shaders() {
    shader_warmer_max_variations = 0xFFFFFFFFu;
    // Swapping with a temporary frees the list's memory, which clear() would keep, and releases
    // the material references.
    std::vector<shader_warmer_variation_t>().swap(shader_warmer_variations);
    shader_warmer_vb = nullptr;
    shader_warmer_helper_texture = nullptr;
    shader_warmer_dummy_texture = nullptr;
}

} // namespace kx3d
