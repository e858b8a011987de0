// CPU-side sampling of a texture's CPU copy and the lookup of textures by name.
#include "kxlib/kx3d/texture_lookup.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/kxres/kxres.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx3d {

texture_sampling_params_t::texture_sampling_params_t(uint32_t width, uint32_t height, size_t level_count,
                                                     const float2& uv, float lod, filter_t filter, filter_t) {
    // Levels past the copy or below 0 clamp to the copy, and no shift reaches 32 bits.
    const float last = level_count ? float(level_count - 1) : 0.0f;
    // A lod of 2.7 reads level 2; there is no blending between levels. A NaN lod fails the
    // comparison below and reads level 0.
    const float wanted = std::floor(lod);
    level = wanted > 0 ? uint32_t(std::min(wanted, std::min(last, 31.0f))) : 0;
    level_width = std::max(width >> level, 1u);
    level_height = std::max(height >> level, 1u);
    // Texel centres lie at (i + 0.5) / width, so taking off half a texel puts them on whole
    // numbers. With a width of 4, uv.x = 0.5 becomes 0.375 and then 1.5: corner 1, fraction 0.5,
    // halfway between texels 1 and 2. uv.x = 0 becomes -0.125, wraps to 0.875 and gives 3.5, which
    // blends texel 3 with texel 0.
    float2 p = uv - float2(0.5f / float(level_width), 0.5f / float(level_height));
    p = p - float2(std::floor(p.x), std::floor(p.y));
    p = p * float2(float(level_width), float(level_height));
    corner = float2(std::floor(p.x), std::floor(p.y));
    // A uv that is not a number leaves no texel to name: take the first rather than convert NaN to int.
    x = std::isfinite(corner.x) ? int32_t(corner.x) : 0;
    y = std::isfinite(corner.y) ? int32_t(corner.y) : 0;
    fraction = p - corner;
    // fraction stays the raw position whatever the filter, since the gradient in sample_optim
    // needs it. Zero weights make the later blend return the corner texel alone.
    switch (filter) {
    case filter_linear: weights = fraction; break;
    case filter_smooth: weights = smoothstep(fraction); break;
    case filter_quintic: weights = supersmoothstep(fraction); break;
    default: weights = float2(0, 0); break;
    }
}

// The masks wrap correctly only for power-of-two sides. level has to be the one params was built
// for, and T has to match its texel layout.
template <class T>
texture_quad_address_t<T> get_texture_quad(const texture_sampling_params_t& params,
                                           const std::vector<unsigned char>& level) {
    texture_quad_address_t<T> quad;
    const size_t w = params.level_width, h = params.level_height;
    if (level.size() < w * h * sizeof(T)) return quad;
    // Rounding can put the corner exactly on the far edge: wrap it as well as its neighbours.
    const size_t x0 = size_t(params.x) & (w - 1), y0 = size_t(params.y) & (h - 1);
    const size_t x1 = (x0 + 1) & (w - 1), y1 = (y0 + 1) & (h - 1);
    const T* texels = reinterpret_cast<const T*>(level.data());
    // This points into the level's own storage, so it is valid only while that vector is neither
    // resized nor destroyed. The neighbours are copies and have no such limit.
    quad.texel = texels + y0 * w + x0;
    std::memcpy(&quad.right, texels + y0 * w + x1, sizeof(T));
    std::memcpy(&quad.below, texels + y1 * w + x0, sizeof(T));
    std::memcpy(&quad.below_right, texels + y1 * w + x1, sizeof(T));
    return quad;
}

// The template body is visible only in this file, so a further texel type needs a line here and a
// matching extern declaration in the header, or its users will not link.
template texture_quad_address_t<unsigned char>
get_texture_quad<unsigned char>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
template texture_quad_address_t<color8u>
get_texture_quad<color8u>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
template texture_quad_address_t<float>
get_texture_quad<float>(const texture_sampling_params_t&, const std::vector<unsigned char>&);
template texture_quad_address_t<float4>
get_texture_quad<float4>(const texture_sampling_params_t&, const std::vector<unsigned char>&);

namespace {

// These overloads widen a texel without scaling it: bytes stay in 0 to 255 and the caller divides
// once after blending. One-channel texels are repeated in all four components.
float4 as_float4(unsigned char v) {
    const float f = float(v);
    return float4(f, f, f, f);
}
float4 as_float4(const color8u& c) {
    return float4(float(c.channel(0)), float(c.channel(1)), float(c.channel(2)), float(c.channel(3)));
}
float4 as_float4(float v) {
    return float4(v, v, v, v);
}
float4 as_float4(const float4& v) {
    return v;
}

// Returns false and leaves value untouched when the level is too short. The texel is copied out
// with memcpy because the byte vector is not typed as T.
template <class T>
bool bilinear(const texture_sampling_params_t& params, const std::vector<unsigned char>& level, float4& value) {
    const texture_quad_address_t<T> quad = get_texture_quad<T>(params, level);
    if (!quad.texel) return false;
    T texel;
    std::memcpy(&texel, quad.texel, sizeof(T));
    const float4 row0 = lerp(as_float4(texel), as_float4(quad.right), params.weights.x);
    const float4 row1 = lerp(as_float4(quad.below), as_float4(quad.below_right), params.weights.x);
    value = lerp(row0, row1, params.weights.y);
    return true;
}

float mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}

} // namespace

float4 texture_t::sample(const float2& uv, float lod, filter_t filter, filter_t second_filter, float2* weights) const {
    if (m_cpu_copy.empty()) return float4(0, 0, 0, 0);
    const texture_sampling_params_t params(m_width, m_height, m_cpu_copy.size(), uv, lod, filter, second_filter);
    // Written before the format is looked at, so the caller gets weights even when the result is
    // the zero of an unsupported format.
    if (weights) *weights = params.weights;
    const std::vector<unsigned char>& level = m_cpu_copy[params.level];
    float4 value(0, 0, 0, 0);
    switch (m_surface_format) {
    case surface_r8:
        if (!bilinear<unsigned char>(params, level, value)) return float4(0, 0, 0, 0);
        return value * (1.0f / 255.0f);
    case surface_rgba8:
        if (!bilinear<color8u>(params, level, value)) return float4(0, 0, 0, 0);
        return value * (1.0f / 255.0f);
    case surface_r32f:
        if (!bilinear<float>(params, level, value)) return float4(0, 0, 0, 0);
        return value;
    case surface_rgba32f:
        if (!bilinear<float4>(params, level, value)) return float4(0, 0, 0, 0);
        return value;
    default: return float4(0, 0, 0, 0);
    }
}

// Bilinear lookup in a texture packed by upload_optim: the one texel at the corner already holds
// all four values, so the neighbours that get_texture_quad copies are not used. The early returns
// leave *gradient unwritten.
float texture_t::sample_optim(const float2& uv, float lod, filter_t filter, filter_t second_filter,
                              float2* gradient) const {
    if (m_cpu_copy.empty()) return 0;
    const uint32_t format = m_surface_format;
    if (format != surface_rgba8i && format != surface_rgba8ui && format != surface_rgba8) return 0;
    const texture_sampling_params_t params(m_width, m_height, m_cpu_copy.size(), uv, lod, filter, second_filter);
    const std::vector<unsigned char>& level = m_cpu_copy[params.level];
    const texture_quad_address_t<color8u> quad = get_texture_quad<color8u>(params, level);
    if (!quad.texel) return 0;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(quad.texel);
    float c[4];
    // The signed format gives -128 to 127 and the unsigned integer one 0 to 255; only
    // surface_rgba8 is scaled to 0 to 1 below.
    for (int i = 0; i < 4; ++i)
        c[i] = format == surface_rgba8i ? float(static_cast<signed char>(t[i])) : float(t[i]);
    const float wx = params.weights.x, wy = params.weights.y;
    float value = mix(mix(c[0], c[1], wx), mix(c[3], c[2], wx), wy);
    if (format == surface_rgba8) value /= 255.0f;
    if (gradient) {
        // k is the cross term of the bilinear form, so (c1 - c0) + k * wy is the slope along wx.
        // The factor 6f(1 - f) is the derivative of 3f² - 2f³, which ties the gradient to
        // filter_smooth. It is per texel, not per unit of uv: bytes 0, 255, 255, 0 at fraction 0.5
        // give 255 * 0.25 * 6 / 255 = 1.5 along x.
        const float k = c[0] - c[1] - c[3] + c[2];
        const float fx = params.fraction.x, fy = params.fraction.y;
        const float scale = format == surface_rgba8 ? 6.0f / 255.0f : 6.0f;
        *gradient = float2((c[1] - c[0]) + k * wy, (c[3] - c[0]) + k * wx) *
                    float2(fx * (1 - fx), fy * (1 - fy)) * scale;
    }
    return value;
}

// Returns the packed quad unblended, for callers that do the mixing with *weights. A result of 0
// can mean a failed lookup or four zero bytes.
uint32_t texture_t::gather_optim(const float2& uv, float lod, filter_t filter, filter_t second_filter,
                                 float2* weights) const {
    if (m_cpu_copy.empty()) return 0;
    const texture_sampling_params_t params(m_width, m_height, m_cpu_copy.size(), uv, lod,
                                           weights ? filter : filter_nearest, second_filter);
    if (weights) *weights = params.weights;
    if (m_surface_format != surface_rgba8ui && m_surface_format != surface_rgba8) return 0;
    const texture_quad_address_t<color8u> quad = get_texture_quad<color8u>(params, m_cpu_copy[params.level]);
    if (!quad.texel) return 0;
    // The bytes keep their memory order, so on a little-endian machine the texel's own value is
    // the lowest byte and the lower neighbour's the highest.
    uint32_t word;
    std::memcpy(&word, quad.texel, 4);
    return word;
}

resptr<texture_t> try_texture(const std::string& name, uint32_t flags) {
    resptr<texture_t> t = kxres::get_resource<texture_t>(string_hash_t(name), flags);
    if (t) return t;
    const std::string base = stringhelper::remove_extension(name);
    // The first hit wins, so this order decides which file is used when several share the base
    // name.
    for (const char* extension : {".pvr", ".png", ".jpg"}) {
        t = kxres::get_resource<texture_t>(string_hash_t(base + extension), flags);
        if (t) return t;
    }
    return t;
}

resptr<texture_t> load_texture_uncached(const std::string& name) {
    resptr<texture_t> t;
    SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
    if (!rw) return t;
    // Created only once the file is open, which keeps the result empty otherwise. The stream is
    // opened and closed in this function, and context outlives the load.
    t.create();
    meta_data_t context(name);
    t->load_from(rw, &context);
    SDL_RWclose(rw);
    return t;
}

} // namespace kx3d
