// Off-screen render targets: one GL framebuffer object with colour textures and a depth texture or depth
// renderbuffer, made from the library's surface formats, from GL formats or over existing textures. Drawn
// into through the device's framebuffer switch and stack. GL 3 or later; main thread only.
#pragma once

#include "kxlib/kx3d/texture.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class framebuffer_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    framebuffer_t() = default;
    framebuffer_t(const framebuffer_t&) = delete;
    framebuffer_t& operator=(const framebuffer_t&) = delete;
    // Deletes the depth renderbuffer and the framebuffer object; the textures go with their last reference.
    ~framebuffer_t() override;

    bool is_valid() const override { return m_gl_name != 0; }

    // Attachments from surface formats: colour_count colour textures unless colour_format is 0 (a depth-only
    // target), then a depth texture (depth and shadow texture formats), a depth renderbuffer (depth buffer
    // formats) or no depth. The last argument is not used.
    bool initialise(uint32_t width, uint32_t height, surface_format_e colour_format,
                    surface_format_e depth_format, bool mipmaps, uint32_t wrap_s, uint32_t wrap_t,
                    uint32_t min_filter, uint32_t mag_filter, uint32_t colour_count, uint32_t);
    // Attachments from GL formats and types: a depth texture for GL_DEPTH_COMPONENT, else a renderbuffer of
    // that internal format unless it is 0. The seventh argument is not used.
    bool initialise(uint32_t width, uint32_t height, uint32_t colour_gl_format, uint32_t colour_gl_type,
                    uint32_t depth_gl_format, uint32_t depth_gl_type, uint32_t, uint32_t wrap_s,
                    uint32_t wrap_t, bool mipmaps, uint32_t min_filter, uint32_t mag_filter,
                    uint32_t colour_count);
    // Over existing textures, which must all have the size of the first.
    bool initialise_from_textures(const std::vector<resptr<texture_t>>& colour_textures,
                                  const resptr<texture_t>& depth_texture);
    bool initialise(const resptr<texture_t>& colour_texture, const resptr<texture_t>& depth_texture);

    // Builds the mip chains of the colour textures and the depth texture that asked for generated ones.
    void generate_mipmap() const;

    uint32_t m_width = 0, m_height = 0;
    uint32_t m_gl_name = 0;
    uint32_t m_depth_renderbuffer = 0;
    std::vector<resptr<texture_t>> m_colour_textures; // attachment i at GL_COLOR_ATTACHMENT0 + i
    resptr<texture_t> m_colour_texture;               // colour texture 0, empty without colour
    resptr<texture_t> m_depth_texture;                // empty unless the depth is a texture
};

} // namespace kx3d
