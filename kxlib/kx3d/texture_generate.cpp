// Textures and meshes the library makes itself: white noise from the library's random generator, the packed
// noise that holds each texel's bilinear quad, the tiling plasma summed from octaves of it, and a cube.
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/kx3d/vertex_buffer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kx3d {
namespace {

// Sides are stored in 16 bits.
constexpr uint32_t max_log2_size = 15;

std::vector<unsigned char> make_noise(uint32_t size) {
    std::vector<unsigned char> noise(size_t(size) * size);
    for (unsigned char& n : noise)
        n = static_cast<unsigned char>(srand() & 0xFF);
    return noise;
}

// The minifying filter follows the mipmaps flag because GL treats a texture with a mipmap filter
// but no mip chain as incomplete. With mipmaps, one texel from each of the two closest levels is
// blended, so texels within a level are not averaged.
resptr<texture_t> noise_texture(uint32_t size, const std::vector<unsigned char>& noise, bool keep_cpu_copy,
                                bool mipmaps) {
    resptr<texture_t> t;
    t.create();
    t->create_from_memory(size, size, surface_r8, {noise.data()}, keep_cpu_copy, mipmaps, GL_REPEAT, GL_REPEAT,
                          mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST, GL_NEAREST, false);
    return t;
}

// Must run before 1 is shifted by log2_size: 15 gives a side of 32768, which fits in 16 bits,
// while 16 would give 65536.
bool size_ok(uint32_t log2_size) {
    if (log2_size <= max_log2_size) return true;
    SDL_Log("generated texture: size 2^%u is too large\n", unsigned(log2_size));
    return false;
}

} // namespace

resptr<texture_t> create_noise(uint32_t log2_size, bool keep_cpu_copy, bool mipmaps) {
    if (!size_ok(log2_size)) return resptr<texture_t>();
    const uint32_t size = 1u << log2_size;
    return noise_texture(size, make_noise(size), keep_cpu_copy, mipmaps);
}

// The packed texture and the optional plain one come from the same bytes, so texel (x, y) of the
// plain one equals byte 0 of texel (x, y) here. A refused size leaves *plain as it was.
resptr<texture_t> create_noise_optim(uint32_t log2_size, bool keep_cpu_copy, bool mipmaps, resptr<texture_t>* plain) {
    if (!size_ok(log2_size)) return resptr<texture_t>();
    const uint32_t size = 1u << log2_size;
    const std::vector<unsigned char> noise = make_noise(size);
    resptr<texture_t> t;
    t.create();
    t->create_from_memory(size, size, surface_rgba8, {nullptr}, keep_cpu_copy, mipmaps, GL_REPEAT, GL_REPEAT,
                          mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST, GL_NEAREST, false);
    upload_optim(t, noise);
    if (plain) *plain = noise_texture(size, noise, keep_cpu_copy, mipmaps);
    return t;
}

template <>
void upload_optim<unsigned char>(resptr<texture_t>& texture, const std::vector<unsigned char>& noise) {
    if (!texture) return;
    const uint32_t w = texture->m_width, h = texture->m_height;
    // The neighbours wrap by masking, which needs power-of-two sides, and every texel must have its byte.
    if (!w || !h || !ispow2(w) || !ispow2(h) || noise.size() < size_t(w) * h) return;
    const auto n = [&](uint32_t x, uint32_t y) { return noise[size_t(y) * w + x]; };
    std::vector<unsigned char> packed(size_t(w) * h * 4);
    unsigned char* p = packed.data();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x, p += 4) {
            // On a side of 4, x = 3 gives 4 & 3 = 0, so the last column borrows from the first and
            // the noise tiles. sample_optim relies on the byte order below: 0 and 1 are the upper
            // row, 3 and 2 the lower.
            const uint32_t x1 = (x + 1) & (w - 1), y1 = (y + 1) & (h - 1);
            p[0] = n(x, y);
            p[1] = n(x1, y);
            p[2] = n(x1, y1);
            p[3] = n(x, y1);
        }
    texture->update_from_memory(w, h, packed.data(), 0, 0);
}

resptr<texture_t> create_plasma(uint32_t log2_size, uint32_t log2_noise_size, bool keep_cpu_copy, bool mipmaps) {
    if (!size_ok(log2_size)) return resptr<texture_t>();
    // sample_optim reads the CPU copy, so it is kept here whatever the caller chose for the
    // result. This call also checks log2_noise_size.
    resptr<texture_t> noise = create_noise_optim(log2_noise_size, true, false, nullptr);
    if (!noise) return resptr<texture_t>();
    const uint32_t size = 1u << log2_size;
    // Octaves double in frequency until one noise texel falls on one output texel: 256 over noise
    // of 32 gives 8 - 5 + 1 = 4 octaves, repeating the noise 1, 2, 4 and 8 times. Noise larger
    // than the output gives no octaves and a flat 127.
    const int octaves = int(log2_size) - int(log2_noise_size) + 1;
    std::vector<unsigned char> texels(size_t(size) * size);
    unsigned char* out = texels.data();
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            float2 uv((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            float sum = 0, amplitude = 0.5f;
            for (int octave = 0; octave < octaves; ++octave) {
                const float v = noise->sample_optim(uv, 0, filter_smooth, filter_nearest, nullptr);
                // The amplitudes 1/2, 1/4 and so on add up to less than 1, so the byte written
                // below cannot wrap: four octaves reach 0.9375 either way, which gives 7 to 247.
                sum += (2 * v - 1) * amplitude;
                uv *= 2;
                amplitude *= 0.5f;
            }
            *out++ = static_cast<unsigned char>(int(sum * 127.5f + 127.5f));
        }
    resptr<texture_t> t;
    t.create();
    t->create_from_memory(size, size, surface_r8, {texels.data()}, keep_cpu_copy, mipmaps, GL_REPEAT, GL_REPEAT,
                          mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR, false);
    return t;
}

std::pair<resptr<vertexbuffer_t>, resptr<indexbuffer_t>> create_cube(float h) {
    const float corners[8][3] = {{-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h},
                                 {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}};
    // Two triangles per face, counterclockwise seen from outside for a positive h. The faces share
    // corners, so reordering the corners means rewriting this list.
    static const uint16_t indices[36] = {0, 1, 2, 2, 3, 0, 3, 2, 6, 6, 7, 3, 7, 6, 5, 5, 4, 7,
                                         4, 0, 3, 3, 7, 4, 0, 5, 1, 5, 0, 4, 1, 5, 6, 6, 2, 1};
    resptr<vertexbuffer_t> vertices;
    vertices.create();
    vertices->initialise(8, 0x1E, true, corners);
    resptr<indexbuffer_t> index_buffer;
    index_buffer.create();
    index_buffer->initialise(36, 0, true, false, indices);
    return {vertices, index_buffer};
}

} // namespace kx3d
