// Stand-in framebuffer; see the header.
#include "kxlib/placeholders/kx3d_framebuffer.h"

KXRES_RESOURCE_IMPL(kx3d::framebuffer_t, resource_single_t)

namespace kx3d {

void framebuffer_t::generate_mipmap() const {
    for (const resptr<texture_t>& t : m_colour_textures)
        if (t) t->generate_mipmap();
    if (m_depth_texture) m_depth_texture->generate_mipmap();
}

} // namespace kx3d
