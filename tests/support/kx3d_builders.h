// Renderer objects made by hand for device tests: programs whose variations look as linking would leave
// them, and state blocks.
#pragma once

#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"

#include <GL/glew.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

// layout: the attribute semantic of each location, location 0 in the lowest nibble.
inline kx3d::shader_variation_t make_variation(uint32_t gl_program, uint32_t layout,
                                               std::vector<kx3d::shader_uniform_t> uniforms = {}) {
    kx3d::shader_variation_t v;
    v.program = gl_program;
    v.attribute_layout = layout;
    v.uniforms = std::move(uniforms);
    return v;
}

inline kx3d::shader_uniform_t make_uniform(uint32_t type, int32_t location, int32_t count, uint32_t ordinal) {
    kx3d::shader_uniform_t u;
    u.type = type;
    u.location = location;
    u.count = count;
    u.ordinal = ordinal;
    return u;
}

// variations.size() must be a power of two.
inline resptr<kx3d::shader_program_t> make_program(std::vector<kx3d::shader_variation_t> variations,
                                                   std::vector<kx3d::constant_t> constants = {}) {
    resptr<kx3d::shader_program_t> p;
    p.create();
    p->m_variation_mask = uint32_t(variations.size()) - 1;
    p->m_variations = std::move(variations);
    p->m_constants = std::move(constants);
    return p;
}

inline resptr<kx3d::stateblock_t> make_stateblock() {
    resptr<kx3d::stateblock_t> s;
    s.create();
    return s;
}

} // namespace testsupport
