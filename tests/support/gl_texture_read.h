// A texture file loaded the way the renderer loads it and read back from GL as RGBA bytes, for the GL tests of
// generated pictures. Needs a started GL device (gl_device_test).
#pragma once

#include "kxlib/kx3d/texture.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct texture_pixels_t {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // empty when the file gave no texture
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + size_t(x)) * 4 + 3]; }
};

inline texture_pixels_t read_texture_file(const std::string& bytes, const std::string& name) {
    texture_pixels_t out;
    resptr<kx3d::texture_t> texture;
    texture.create();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    meta_data_t context(name);
    texture->load_from(rw, &context);
    SDL_RWclose(rw);
    if (!texture->is_valid()) return out;
    out.width = texture->m_width;
    out.height = texture->m_height;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0xCD);
    glBindTexture(GL_TEXTURE_2D, texture->m_gl_name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    kx3d::invalidate_textures();
    return out;
}

} // namespace testsupport
