// Stand-in texture; see the header.
#include "kxlib/placeholders/kx3d_texture.h"

#include "kxlib/kx3d/gl_dispatch.h"

KXRES_RESOURCE_IMPL(kx3d::texture_t, resource_single_t)

namespace kx3d {

void texture_initialise() {}

// A nonzero m_gl_format marks a GL name this object owns; a name held with format 0 is left alone,
// since deleting it would free someone else's texture.
texture_t::~texture_t() {
    if (m_gl_format && m_gl_name) gl->DeleteTextures(1, &m_gl_name);
}

bool texture_t::create_from_memory(uint32_t width, uint32_t height, uint32_t gl_format, uint32_t gl_type,
                                   const std::vector<const void*>& levels, bool mipmaps, uint32_t wrap_s,
                                   uint32_t wrap_t, uint32_t min_filter, uint32_t mag_filter,
                                   uint32_t internal_format, bool shadow, bool) {
    clear();
    m_gl_format = gl_format;
    m_gl_type = gl_type;
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    // Level count 0 means that GL is to build the chain: generate_mipmap goes on only with 0. One
    // level given with mipmaps stores 0; without, it stores 1 and the call below returns at once.
    m_level_count = mipmaps ? 0 : uint16_t(levels.size());
    m_gl_target = GL_TEXTURE_2D;
    gl->GenTextures(1, &m_gl_name);
    if (!m_gl_name) return false;
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, m_gl_name);
    if (shadow) {
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
    }
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(min_filter));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mag_filter));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap_s));
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap_t));
    uint32_t w = width, h = height;
    // Each level is half the one before, rounded down but at least 1, as GL requires of a complete
    // chain: 8x2 is followed by 4x1, 2x1 and 1x1.
    for (size_t level = 0; level < levels.size(); ++level) {
        gl->TexImage2D(GL_TEXTURE_2D, GLint(level), GLint(internal_format ? internal_format : gl_format),
                       GLsizei(w), GLsizei(h), 0, gl_format, gl_type, levels[level]);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    generate_mipmap();
    invalidate_textures();
    return true;
}

void texture_t::generate_mipmap() const {
    // Depth and surface count may be 0 or 1 here, both meaning a plain 2D texture. The version
    // test comes before the call because GenerateMipmap is core only from GL 3.0.
    if (!m_gl_name || m_depth > 1 || m_surface_count > 1 || m_level_count != 0 || m_gl_major < 3) return;
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, m_gl_name);
    gl->GenerateMipmap(GL_TEXTURE_2D);
    invalidate_textures();
}

} // namespace kx3d
