// Textures the library finds or makes itself: CPU-side sampling records of a texture's CPU copy, generated
// textures (white noise, packed noise for one-fetch bilinear lookups, a tiling plasma, a cube mesh) and the
// lookup of textures by name with fallback extensions.
#pragma once

#include "kxlib/Math/kxmath.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kxres/resource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kx3d {

// The lookup record of one CPU-side sample.
struct texture_sampling_params_t {
    uint32_t level = 0;
    uint32_t level_width = 0;
    uint32_t level_height = 0;
    int32_t x = 0;
    int32_t y = 0;
    float2 corner;
    float2 fraction;
    float2 weights; // (0, 0) unless the filter sets them

    texture_sampling_params_t(uint32_t width, uint32_t height, size_t level_count, const float2& uv, float lod,
                              filter_t filter, filter_t second_filter);
};

// The texel at (x, y) of a level and copies of its right, lower and lower-right neighbours (wrapped).
template <class T>
struct texture_quad_address_t {
    const T* texel = nullptr;
    T right{};
    T below{};
    T below_right{};
};

// Null texel when the level holds fewer bytes than its size needs.
template <class T>
texture_quad_address_t<T> get_texture_quad(const texture_sampling_params_t& params,
                                           const std::vector<unsigned char>& level);
extern template texture_quad_address_t<unsigned char>
get_texture_quad<unsigned char>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
extern template texture_quad_address_t<color8u>
get_texture_quad<color8u>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
extern template texture_quad_address_t<float>
get_texture_quad<float>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
extern template texture_quad_address_t<float4>
get_texture_quad<float4>(const texture_sampling_params_t&, const std::vector<unsigned char>&);

// Generated textures: new, unregistered resources owned by the returned references.
resptr<texture_t> create_noise(uint32_t log2_size, bool keep_cpu_copy, bool mipmaps);
resptr<texture_t> create_noise_optim(uint32_t log2_size, bool keep_cpu_copy, bool mipmaps, resptr<texture_t>* plain);
// Stores in each texel the bytes of itself and its right, lower-right and lower neighbours.
template <class T>
void upload_optim(resptr<texture_t>& texture, const std::vector<T>& noise);
template <>
void upload_optim<unsigned char>(resptr<texture_t>& texture, const std::vector<unsigned char>& noise);
resptr<texture_t> create_plasma(uint32_t log2_size, uint32_t log2_noise_size, bool keep_cpu_copy, bool mipmaps);
// A cube of 8 corners (positions only) and 36 indices.
std::pair<resptr<vertexbuffer_t>, resptr<indexbuffer_t>> create_cube(float half_size);

// The named texture, else the same name with ".pvr", ".png" and ".jpg" in that order; possibly empty.
resptr<texture_t> try_texture(const std::string& name, uint32_t flags);
// A texture loaded from the file without the registry; empty when the file does not open.
resptr<texture_t> load_texture_uncached(const std::string& name);

} // namespace kx3d
