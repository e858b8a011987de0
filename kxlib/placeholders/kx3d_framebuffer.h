// Stand-in for the renderer's off-screen render target until it lands: the fields the device's framebuffer
// switch reads (GL name, size, colour textures) and mipmap generation. Creation is not here yet.
#pragma once

#include "kxlib/kx3d/texture.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class framebuffer_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    bool is_valid() const override { return m_gl_name != 0; }
    void generate_mipmap() const;

    uint32_t m_width = 0, m_height = 0;
    uint32_t m_gl_name = 0;
    uint32_t m_depth_renderbuffer = 0;
    std::vector<resptr<texture_t>> m_colour_textures;
    resptr<texture_t> m_colour_texture;
    resptr<texture_t> m_depth_texture;
};

} // namespace kx3d
