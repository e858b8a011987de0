// The real GL table: one thin forwarder per entry point, so the table can be built before GLEW has loaded
// the pointers it forwards to.
#include "kxlib/kx3d/gl_dispatch.h"

namespace kx3d {

namespace {
#define KX3D_GL_FORWARD(ret, name, params, args)                                                             \
    ret real_##name params {                                                                                 \
        return gl##name args;                                                                                \
    }
KX3D_GL_FUNCTIONS(KX3D_GL_FORWARD)
#undef KX3D_GL_FORWARD
} // namespace

const gl_api_t gl_real_api = {
#define KX3D_GL_ENTRY(ret, name, params, args) &real_##name,
    KX3D_GL_FUNCTIONS(KX3D_GL_ENTRY)
#undef KX3D_GL_ENTRY
};

const gl_api_t* gl = &gl_real_api;

const gl_api_t* set_gl_api(const gl_api_t* api) {
    const gl_api_t* previous = gl;
    gl = api ? api : &gl_real_api;
    return previous;
}

bool is_sampler_type(GLenum type) {
    switch (type) {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

} // namespace kx3d
