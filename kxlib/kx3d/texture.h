// The renderer's texture resource: one GL texture (2D, 2D array or cube map) with its size and GL format, an
// optional CPU copy of its levels for sampling on the CPU and the shader constants that travel with it.
// Loaded from PVR version 3 files or any image the image loader reads, built from memory, or wrapped around
// a GL name. Also the table of surface formats the library names its pixel layouts by. Main thread only.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kxres/resource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace kx3d {

// The library's pixel layouts; each maps to a (GL internal format, GL format, GL type) triple.
enum surface_format_e : uint32_t {
    surface_none = 0,
    surface_rgb565 = 1,
    surface_rgba5551 = 2,
    surface_rgba4444 = 3,
    surface_r8i = 4,
    surface_r8_snorm = 5,
    surface_rg8i = 6,
    surface_rg8_snorm = 7,
    surface_rgba8i = 8,
    surface_rgba8_snorm = 9,
    surface_r8ui = 10,
    surface_r8 = 11,
    surface_rg8ui = 12,
    surface_rg8 = 13,
    surface_rgba8ui = 14,
    surface_rgba8 = 15,
    surface_r16i = 16,
    surface_r16_snorm = 17,
    surface_rg16i = 18,
    surface_rg16_snorm = 19,
    surface_rgba16i = 20,
    surface_rgba16_snorm = 21,
    surface_r16ui = 22,
    surface_r16 = 23,
    surface_rg16ui = 24,
    surface_rg16 = 25,
    surface_rgba16ui = 26,
    surface_rgba16 = 27,
    surface_r16f = 28,
    surface_rg16f = 29,
    surface_rgba16f = 30,
    surface_r32f = 31,
    surface_rg32f = 32,
    surface_rgba32f = 33,
    surface_depth16 = 34,
    surface_depth24 = 35,
    surface_depth32f = 36,
    surface_depth_texture16 = 37,
    surface_depth_texture24 = 38,
    surface_depth_texture32f = 39,
    surface_shadow16 = 40,
    surface_shadow24 = 41,
    surface_shadow32f = 42,
    surface_rgb10a2 = 43,
    surface_format_count = 44,
};

struct gl_surface_format_t {
    uint32_t internal_format;
    uint32_t format;
    uint32_t type;
};
extern const gl_surface_format_t kx3d_to_gl_surface_format_modern[surface_format_count];
// GL 2: only the layouts such a device offers; the others are (0, 0, 0).
extern const gl_surface_format_t kx3d_to_gl_surface_format_legacy[surface_format_count];
// One of the two, chosen by texture_initialise from the GL version.
extern const gl_surface_format_t* kx3d_to_gl_surface_format;

// Depth renderbuffers of framebuffers, depth textures and depth-compare (shadow) textures.
bool is_surface_depth(uint32_t format);
bool is_surface_depth_texture(uint32_t format);
bool is_surface_depth_shadow(uint32_t format);
// Bytes per texel of the current table's entry; 0 for layouts it cannot size (10-10-10-2 among them).
uint32_t get_surface_format_bpp(uint32_t format);

// Filter modes of CPU-side sampling: the weights of the bilinear mix.
enum filter_t : uint32_t {
    filter_none = 0,
    filter_nearest = 1,
    filter_linear = 2,
    filter_smooth = 3,  // smoothstep of the fraction
    filter_quintic = 4, // supersmoothstep of the fraction
};

class texture_t : public resource_single_t {
    KXRES_RESOURCE()
  public:
    texture_t() = default;
    texture_t(const texture_t&) = delete;
    texture_t& operator=(const texture_t&) = delete;
    ~texture_t() override;

    bool is_valid() const override { return m_gl_name != 0; }
    // A name ending in ".pvr" reads the PVR container; any other goes through the image loader.
    void load_from(SDL_RWops* rw, meta_data_t* meta) override;

    // The GL name (0 when no GL texture was made). max_bytes bounds the image data read (all bits set: to
    // the end); header_only all bits set stops after the header and metadata.
    uint32_t load_pvr(SDL_RWops* rw, uint32_t max_bytes, uint32_t header_only);
    // The body of a 'CNST' metadata entry; available bounds what its count may claim.
    void load_constants(SDL_RWops* rw, uint64_t available = UINT64_MAX);
    bool load_from_rw(SDL_RWops* rw, const char* name, bool reduce16, bool mipmaps, uint32_t wrap_s,
                      uint32_t wrap_t);
    bool load_from_file(const char* name, bool reduce16, bool mipmaps, uint32_t wrap_s, uint32_t wrap_t);

    // A 2D texture from the given levels (a null level allocates without data).
    bool create_from_memory(uint32_t width, uint32_t height, uint32_t gl_format, uint32_t gl_type,
                            const std::vector<const void*>& levels, bool mipmaps, uint32_t wrap_s,
                            uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter, uint32_t internal_format,
                            bool shadow, bool anisotropic);
    // The same by surface format, optionally keeping a CPU copy (power-of-two sides only).
    bool create_from_memory(uint32_t width, uint32_t height, surface_format_e format,
                            const std::vector<const void*>& levels, bool keep_cpu_copy, bool mipmaps,
                            uint32_t wrap_s, uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                            bool anisotropic);
    // Wraps an existing GL 2D texture, which this texture never deletes.
    bool create_from_opengl(uint32_t width, uint32_t height, uint32_t gl_name, bool mipmaps, uint32_t wrap_s,
                            uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter, bool shadow,
                            bool anisotropic);
    bool create_from_surface(SDL_Surface* surface, bool reduce16, bool mipmaps, uint32_t wrap_s, uint32_t wrap_t);

    bool set_parameters(uint32_t wrap_s, uint32_t wrap_t, uint32_t wrap_r, uint32_t min_filter,
                        uint32_t mag_filter, float anisotropy);
    void generate_mipmap() const;
    // Replaces a rectangle of level 0 (and of the CPU copy).
    bool update_from_memory(uint32_t width, uint32_t height, const void* pixels, uint32_t x, uint32_t y);
    // Replaces all of level 0 from rows row_pitch bytes apart (0: tightly packed).
    bool update_from_memory(const void* pixels, size_t row_pitch);

    // A surface as GL pixel data in a new buffer (freed with delete[]); any out pointer may be null.
    static bool convert_to_gl_format(SDL_Surface* surface, bool reduce16, unsigned char** pixels,
                                     uint32_t* gl_format, uint32_t* gl_type, uint32_t* bytes_per_texel);

    // CPU-side sampling of the CPU copy (zero without one).
    float4 sample(const float2& uv, float lod, filter_t filter, filter_t second_filter, float2* weights) const;
    // For textures whose texels hold a pre-gathered quad (see upload_optim).
    float sample_optim(const float2& uv, float lod, filter_t filter, filter_t second_filter,
                       float2* gradient) const;
    uint32_t gather_optim(const float2& uv, float lod, filter_t filter, filter_t second_filter,
                          float2* weights) const;

    uint32_t m_surface_format = 0;
    uint32_t m_gl_name = 0;
    uint32_t m_gl_target = 0;
    uint32_t m_gl_format = 0; // nonzero when the texture owns its GL name
    uint32_t m_gl_type = 0;
    uint16_t m_width = 0, m_height = 0;
    uint16_t m_depth = 0, m_surface_count = 0;
    uint16_t m_level_count = 0; // 0: the GL generates the chain
    uint16_t m_alpha = 0;
    std::vector<std::vector<unsigned char>> m_cpu_copy; // one tightly packed entry per supplied level
    std::vector<constant_t> m_constants;                // written by the device whenever the texture is bound
};

// Called once by the device's initialise: picks the surface format table.
void texture_initialise();
// On GL 2 a request for mipmaps is dropped and a mipmapped minification filter falls back to its first half.
void fix_legacy_mipmap(bool& mipmaps, uint32_t& min_filter);

} // namespace kx3d
