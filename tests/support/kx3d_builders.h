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

inline string_hash_t name(const std::string& s) { return string_hash_t(s); }

// What one variation of a hand-made program holds. Variations own their GL objects and cannot be copied, so
// the builders describe them first and make them inside the program.
struct variation_desc_t {
    uint32_t gl_program = 0;
    uint32_t layout = 0;
    std::vector<kx3d::shader_uniform_t> uniforms;
};

// layout: the attribute semantic of each location, location 0 in the lowest nibble.
inline variation_desc_t make_variation(uint32_t gl_program, uint32_t layout,
                                       std::vector<kx3d::shader_uniform_t> uniforms = {}) {
    return {gl_program, layout, std::move(uniforms)};
}

inline kx3d::shader_uniform_t make_uniform(uint32_t type, int32_t location, int32_t count, uint32_t ordinal) {
    kx3d::shader_uniform_t u;
    u.type = type;
    u.location = location;
    u.count = count;
    u.ordinal = ordinal;
    return u;
}

// variations.size() must be a power of two. The program deletes its GL program names when it goes, so it
// must go while the GL it was made on is still there.
inline resptr<kx3d::shader_program_t> make_program(std::vector<variation_desc_t> variations,
                                                   std::vector<kx3d::constant_t> constants = {}) {
    resptr<kx3d::shader_program_t> p;
    p.create();
    p->m_variation_mask = uint32_t(variations.size()) - 1;
    for (variation_desc_t& d : variations) {
        kx3d::shader_variation_t& v = p->m_variations.emplace_back();
        v.program = d.gl_program;
        v.attribute_layout = d.layout;
        v.uniforms = std::move(d.uniforms);
    }
    p->m_constants = std::move(constants);
    return p;
}

inline resptr<kx3d::stateblock_t> make_stateblock() {
    resptr<kx3d::stateblock_t> s;
    s.create();
    return s;
}

} // namespace testsupport
