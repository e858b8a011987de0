// Material passes; see the header.
#include "kxlib/kx3d/material.h"

#include "kxlib/kx3d/kx3d.h"

KXRES_RESOURCE_IMPL(kx3d::material_t, resource_t)

namespace kx3d {

bool material_t::is_valid(uint32_t pass) const {
    // Ordinals past the 32 passes come from names registered after the table ran out.
    if (pass >= max_passes) return false;
    const pass_t& p = m_passes[pass];
    return p.stateblock && p.program && p.program->is_valid();
}

bool material_t::is_valid() const {
    for (uint32_t pass = 0; pass < max_passes; ++pass)
        if (is_valid(pass)) return true;
    return false;
}

bool material_t::set(uint32_t pass) {
    if (!is_valid(pass)) return false;
    set_shader_program(m_passes[pass].program);
    set_stateblock(m_passes[pass].stateblock);
    return true;
}

} // namespace kx3d
