// Framebuffers; see the header.
#include "kxlib/kx3d/framebuffer.h"

#include "kxlib/kx3d/gl_dispatch.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/shader_program.h"

#include <SDL.h>

// Builds a render target in one fixed sequence shared by the three full creation paths.
// start_creation empties the object and checks the GL version, bind_new_framebuffer makes the new
// object current and hands back the old binding, the attach helpers act on whatever is bound, and
// finish_creation checks completeness and puts the old binding back. The paths differ in where
// their textures come from: two allocate them, the third adopts existing ones after comparing
// sizes. Between the bind and finish_creation no path returns early, so the caller's binding is
// restored on success and on failure.
KXRES_RESOURCE_IMPL(kx3d::framebuffer_t, resource_single_t)

namespace kx3d {

namespace {

// The common start of every creation: its log line, an empty object, and the refusal on GL 2.
bool start_creation(framebuffer_t& f, const char* message) {
    SDL_Log("%s", message);
    // Clearing comes before the version test, so a refused call still drops what the object held.
    // A caller can't rely on the old target surviving a failed initialise.
    f.clear();
    if (m_gl_major <= 2) {
        SDL_Log("no framebuffers on gl2.x device\n");
        return false;
    }
    return true;
}

// Generates and binds the framebuffer object; returns the binding to restore.
uint32_t bind_new_framebuffer(framebuffer_t& f) {
    GLint previous = 0;
    // Creation can happen while another target is being drawn into, so the current binding is read
    // before the new one replaces it. The value must travel on to finish_creation.
    gl->GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->GenFramebuffers(1, &f.m_gl_name);
    gl->BindFramebuffer(GL_FRAMEBUFFER, f.m_gl_name);
    return uint32_t(previous);
}

// An unsized texture of the given surface format, as a render target wants it.
resptr<texture_t> make_target_texture(uint32_t width, uint32_t height, surface_format_e format, bool mipmaps,
                                      uint32_t wrap_s, uint32_t wrap_t, uint32_t min_filter,
                                      uint32_t mag_filter) {
    resptr<texture_t> t;
    t.create();
    // The null pixel pointer asks for storage without contents, since the first draw or clear into
    // the target supplies them.
    t->create_from_memory(width, height, format, {nullptr}, false, mipmaps, wrap_s, wrap_t, min_filter,
                          mag_filter, false);
    return t;
}

// Needs f's framebuffer bound, as GL attaches to the current binding and not to a name passed in.
// The last argument picks mip level 0. Three textures land on GL_COLOR_ATTACHMENT0, 1 and 2 in
// list order, so the order of m_colour_textures decides which shader output reaches which texture.
void attach_colour_textures(const framebuffer_t& f) {
    for (size_t i = 0; i < f.m_colour_textures.size(); ++i)
        gl->FramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D,
                                 f.m_colour_textures[i]->m_gl_name, 0);
}

void attach_depth_texture(const framebuffer_t& f) {
    gl->FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.m_depth_texture->m_gl_name,
                             0);
}

// Reads m_width and m_height from f, so both must be set before the call, and f's framebuffer must
// be bound.
void attach_depth_renderbuffer(framebuffer_t& f, uint32_t internal_format) {
    gl->GenRenderbuffers(1, &f.m_depth_renderbuffer);
    // A generated name becomes a real renderbuffer only once it is bound, and the storage call
    // works on the bound one, so this has to precede both calls below.
    gl->BindRenderbuffer(GL_RENDERBUFFER, f.m_depth_renderbuffer);
    gl->RenderbufferStorage(GL_RENDERBUFFER, internal_format, GLsizei(f.m_width), GLsizei(f.m_height));
    gl->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.m_depth_renderbuffer);
}

// Restores the previous binding either way; an incomplete target releases everything it made.
bool finish_creation(framebuffer_t& f, uint32_t previous) {
    if (gl->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        gl->BindFramebuffer(GL_FRAMEBUFFER, previous);
        SDL_Log("framebuffer init ends\n");
        return true;
    }
    gl_drain_errors();
    // The old binding returns before clear(), so the failed framebuffer is no longer current when
    // its objects are released.
    gl->BindFramebuffer(GL_FRAMEBUFFER, previous);
    SDL_Log("Framebuffer incomplete!\n");
    f.clear();
    return false;
}

} // namespace

// Zero names are skipped, so an object that never got as far as creating anything makes no GL
// calls here. The texture references are members and go after this body, when the framebuffer
// object that had them attached is already deleted.
framebuffer_t::~framebuffer_t() {
    if (m_depth_renderbuffer) gl->DeleteRenderbuffers(1, &m_depth_renderbuffer);
    if (m_gl_name) gl->DeleteFramebuffers(1, &m_gl_name);
}

bool framebuffer_t::initialise(uint32_t width, uint32_t height, surface_format_e colour_format,
                               surface_format_e depth_format, bool mipmaps, uint32_t wrap_s, uint32_t wrap_t,
                               uint32_t min_filter, uint32_t mag_filter, uint32_t colour_count, uint32_t) {
    if (!start_creation(*this, "framebuffer init starts\n")) return false;
    const uint32_t previous = bind_new_framebuffer(*this);
    // Stored ahead of the attachments because attach_depth_renderbuffer sizes its storage from
    // these fields.
    m_width = width;
    m_height = height;

    // A colour format with no colour textures would leave colour texture 0 to be read past the list: such a
    // target is depth-only, as with colour format 0.
    if (colour_format != surface_none && colour_count > 0) {
        for (uint32_t i = 0; i < colour_count; ++i)
            m_colour_textures.push_back(make_target_texture(width, height, colour_format, mipmaps, wrap_s,
                                                            wrap_t, min_filter, mag_filter));
        attach_colour_textures(*this);
        // A second reference to the first texture, not another texture; both refer to the same GL
        // object.
        m_colour_texture = m_colour_textures[0];
    } else {
        // A new framebuffer object draws to GL_COLOR_ATTACHMENT0 by default, and with nothing
        // attached there some GL versions report it incomplete. The setting belongs to the bound
        // framebuffer, so the caller's own target keeps its draw buffer.
        gl->DrawBuffer(GL_NONE);
    }

    // Depth that will be sampled later becomes a texture and takes the same wrap, filter and
    // mipmap arguments as the colour; depth needed just for testing becomes a renderbuffer. A
    // format that matches none of the tests leaves the target without depth.
    if (is_surface_depth_texture(depth_format) || is_surface_depth_shadow(depth_format)) {
        m_depth_texture =
            make_target_texture(width, height, depth_format, mipmaps, wrap_s, wrap_t, min_filter, mag_filter);
        attach_depth_texture(*this);
    } else if (is_surface_depth(depth_format)) {
        attach_depth_renderbuffer(*this, kx3d_to_gl_surface_format[depth_format].internal_format);
    }
    return finish_creation(*this, previous);
}

bool framebuffer_t::initialise(uint32_t width, uint32_t height, uint32_t colour_gl_format,
                               uint32_t colour_gl_type, uint32_t depth_gl_format, uint32_t depth_gl_type,
                               uint32_t, uint32_t wrap_s, uint32_t wrap_t, bool mipmaps, uint32_t min_filter,
                               uint32_t mag_filter, uint32_t colour_count) {
    if (!start_creation(*this, "framebuffer init starts\n")) return false;
    const uint32_t previous = bind_new_framebuffer(*this);
    m_width = width;
    m_height = height;

    // As above: no colour textures make a depth-only target.
    if (colour_gl_format != 0 && colour_count > 0) {
        for (uint32_t i = 0; i < colour_count; ++i) {
            // The reference into the vector is used only within this iteration, because the next
            // emplace_back may move the elements.
            resptr<texture_t>& t = m_colour_textures.emplace_back();
            t.create();
            t->create_from_memory(width, height, colour_gl_format, colour_gl_type, {nullptr}, mipmaps, wrap_s,
                                  wrap_t, min_filter, mag_filter, 0, false, false);
        }
        attach_colour_textures(*this);
        m_colour_texture = m_colour_textures[0];
    } else {
        gl->DrawBuffer(GL_NONE);
    }

    // Only the unsized GL_DEPTH_COMPONENT selects a texture. A sized format such as
    // GL_DEPTH_COMPONENT24 falls to the branch below, where it serves directly as the
    // renderbuffer's internal format and depth_gl_type plays no part.
    if (depth_gl_format == GL_DEPTH_COMPONENT) {
        m_depth_texture.create();
        // Unlike the surface format overload, the depth texture here ignores the caller's mipmap
        // and filter arguments: it has no mip chain and uses linear filtering both ways.
        m_depth_texture->create_from_memory(width, height, GL_DEPTH_COMPONENT, depth_gl_type, {nullptr},
                                            false, wrap_s, wrap_t, GL_LINEAR, GL_LINEAR, 0, false, false);
        attach_depth_texture(*this);
    } else if (depth_gl_format != 0) {
        attach_depth_renderbuffer(*this, depth_gl_format);
    }
    return finish_creation(*this, previous);
}

bool framebuffer_t::initialise_from_textures(const std::vector<resptr<texture_t>>& colour_textures,
                                             const resptr<texture_t>& depth_texture) {
    // The arguments may be this framebuffer's own references, which clear() drops.
    const std::vector<resptr<texture_t>> colours = colour_textures;
    const resptr<texture_t> depth = depth_texture;
    // From here to the bind below, each refusal returns without having generated or bound a
    // framebuffer, so there is no binding to restore. The new textures are stored in the members
    // only after the checks have passed.
    if (!start_creation(*this, "framebuffer init (from textures) starts\n")) return false;

    // A missing colour texture has no size to give the target.
    for (const resptr<texture_t>& t : colours) {
        if (!t) {
            SDL_Log("error: invalid textures\n");
            return false;
        }
    }
    uint32_t width = 0, height = 0;
    if (!colours.empty()) {
        width = colours[0]->m_width;
        height = colours[0]->m_height;
        // The depth texture is optional, but when given it must match too: a 256 x 256 colour
        // texture with a 128 x 128 depth texture is refused.
        bool same = !depth || (depth->m_width == width && depth->m_height == height);
        for (const resptr<texture_t>& t : colours)
            same = same && t->m_width == width && t->m_height == height;
        if (!same) {
            SDL_Log("error: framebuffer size mismatch\n");
            return false;
        }
    } else if (depth) {
        width = depth->m_width;
        height = depth->m_height;
    }
    // Also catches a call with neither colour nor depth, where both sizes are still 0.
    if (width == 0 || height == 0) {
        SDL_Log("error: invalid textures\n");
        return false;
    }

    m_width = width;
    m_height = height;
    if (!colours.empty()) m_colour_texture = colours[0];
    m_depth_texture = depth;
    m_colour_textures = colours;

    const uint32_t previous = bind_new_framebuffer(*this);
    // m_colour_texture is set exactly when the colour list is not empty, as null entries were
    // refused above, so the loop in attach_colour_textures can dereference each entry.
    if (m_colour_texture)
        attach_colour_textures(*this);
    else
        gl->DrawBuffer(GL_NONE);
    if (m_depth_texture) attach_depth_texture(*this);
    return finish_creation(*this, previous);
}

bool framebuffer_t::initialise(const resptr<texture_t>& colour_texture,
                               const resptr<texture_t>& depth_texture) {
    // The list built here has one entry even when colour_texture is empty, and that empty entry is
    // refused as an invalid texture. A depth-only target over an existing texture therefore goes
    // through initialise_from_textures with an empty list.
    return initialise_from_textures({colour_texture}, depth_texture);
}

// Drawing writes only the attached level 0, so call this after rendering and before sampling the
// smaller levels, which otherwise keep their earlier contents. It is const because the
// framebuffer's own fields stay as they are; the change happens in the textures it refers to.
void framebuffer_t::generate_mipmap() const {
    for (const resptr<texture_t>& t : m_colour_textures)
        if (t) t->generate_mipmap();
    if (m_depth_texture) m_depth_texture->generate_mipmap();
}

} // namespace kx3d
