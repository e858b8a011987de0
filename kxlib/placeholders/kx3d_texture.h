// Stand-in for the renderer's texture resource until it lands: the fields the GL device reads (GL name,
// target, constants), creation from memory and mipmap generation. No file loading, no surface formats.
#pragma once

#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <vector>

namespace kx3d {

class texture_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    texture_t() = default;
    texture_t(const texture_t&) = delete;
    texture_t& operator=(const texture_t&) = delete;
    ~texture_t() override;

    bool is_valid() const override { return m_gl_name != 0; }

    // A 2D texture from the given levels (a null level allocates without data).
    bool create_from_memory(uint32_t width, uint32_t height, uint32_t gl_format, uint32_t gl_type,
                            const std::vector<const void*>& levels, bool mipmaps, uint32_t wrap_s,
                            uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                            uint32_t internal_format, bool shadow, bool anisotropic);
    void generate_mipmap() const;

    uint32_t m_surface_format = 0;
    uint32_t m_gl_name = 0;
    uint32_t m_gl_target = 0;
    uint32_t m_gl_format = 0; // nonzero when the texture owns its GL name
    uint32_t m_gl_type = 0;
    uint16_t m_width = 0, m_height = 0, m_depth = 0, m_surface_count = 0, m_level_count = 0, m_alpha = 0;
    std::vector<constant_t> m_constants; // written by the device whenever the texture is bound to a sampler
};

// Called once by the device's initialise.
void texture_initialise();

} // namespace kx3d
