// The seam between the renderer and OpenGL: every GL entry point the renderer calls, as one table of function
// pointers. The device points it at the real GL (through GLEW); tests point it at a recorder to see exactly
// which calls a stretch of code issues.
#pragma once

#include <GL/glew.h>

// One line per entry point: return type, name without the gl prefix, parameter list, argument list.
#define KX3D_GL_FUNCTIONS(X)                                                                                 \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                      \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))  \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                    \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                     \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                  \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                 \
    X(void, BindVertexArray, (GLuint array), (array))                                                        \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                 \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                    \
      (target, size, data, usage))                                                                           \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),              \
      (target, offset, size, data))                                                                          \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                             \
    X(void, Clear, (GLbitfield mask), (mask))                                                                \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                          \
    X(void, ClearDepth, (GLdouble depth), (depth))                                                           \
    X(void, ClearStencil, (GLint s), (s))                                                                    \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, CompileShader, (GLuint shader), (shader))                                                        \
    X(void, CompressedTexImage2D,                                                                            \
      (GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border, GLsizei size,        \
       const void* data),                                                                                    \
      (target, level, internal, w, h, border, size, data))                                                   \
    X(void, CompressedTexImage3D,                                                                            \
      (GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLsizei d, GLint border,           \
       GLsizei size, const void* data),                                                                      \
      (target, level, internal, w, h, d, border, size, data))                                                \
    X(void, CopyTexSubImage2D,                                                                               \
      (GLenum target, GLint level, GLint xoff, GLint yoff, GLint x, GLint y, GLsizei w, GLsizei h),           \
      (target, level, xoff, yoff, x, y, w, h))                                                               \
    X(GLuint, CreateProgram, (), ())                                                                         \
    X(GLuint, CreateShader, (GLenum type), (type))                                                           \
    X(void, CullFace, (GLenum mode), (mode))                                                                 \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                 \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                  \
    X(void, DeleteProgram, (GLuint program), (program))                                                      \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))               \
    X(void, DeleteShader, (GLuint shader), (shader))                                                         \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                              \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                              \
    X(void, DepthFunc, (GLenum func), (func))                                                                \
    X(void, DepthMask, (GLboolean flag), (flag))                                                             \
    X(void, Disable, (GLenum cap), (cap))                                                                    \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                               \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
    X(void, DrawBuffer, (GLenum buf), (buf))                                                                 \
    X(void, DrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))                                         \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                    \
      (mode, count, type, indices))                                                                          \
    X(void, Enable, (GLenum cap), (cap))                                                                     \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbtarget, GLuint rb),         \
      (target, attachment, rbtarget, rb))                                                                    \
    X(void, FramebufferTexture2D,                                                                            \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint tex, GLint lv),                            \
      (target, attachment, textarget, tex, lv))                                                              \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                                         \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers))                          \
    X(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers), (n, renderbuffers))                       \
    X(void, GenTextures, (GLsizei n, GLuint * textures), (n, textures))                                      \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays), (n, arrays))                                      \
    X(void, GenerateMipmap, (GLenum target), (target))                                                       \
    X(void, GetActiveAttrib,                                                                                 \
      (GLuint program, GLuint index, GLsizei bufsize, GLsizei * length, GLint * size, GLenum * type,         \
       GLchar * name),                                                                                       \
      (program, index, bufsize, length, size, type, name))                                                   \
    X(void, GetActiveUniform,                                                                                \
      (GLuint program, GLuint index, GLsizei bufsize, GLsizei * length, GLint * size, GLenum * type,         \
       GLchar * name),                                                                                       \
      (program, index, bufsize, length, size, type, name))                                                   \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                       \
    X(GLenum, GetError, (), ())                                                                              \
    X(void, GetIntegerv, (GLenum pname, GLint * data), (pname, data))                                        \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufsize, GLsizei * length, GLchar * log),            \
      (program, bufsize, length, log))                                                                       \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * param), (program, pname, param))            \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufsize, GLsizei * length, GLchar * log),              \
      (shader, bufsize, length, log))                                                                        \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * param), (shader, pname, param))               \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                      \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                      \
    X(void, LinkProgram, (GLuint program), (program))                                                        \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                        \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                 \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h),                       \
      (target, format, w, h))                                                                                \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                 \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length),    \
      (shader, count, text, length))                                                                         \
    X(void, TexImage2D,                                                                                      \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,        \
       GLenum type, const void* pixels),                                                                     \
      (target, level, internal, w, h, border, format, type, pixels))                                         \
    X(void, TexImage3D,                                                                                      \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint border,            \
       GLenum format, GLenum type, const void* pixels),                                                      \
      (target, level, internal, w, h, d, border, format, type, pixels))                                      \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))             \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))               \
    X(void, TexSubImage2D,                                                                                   \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,       \
       const void* pixels),                                                                                  \
      (target, level, x, y, w, h, format, type, pixels))                                                     \
    X(void, Uniform1i, (GLint location, GLint v), (location, v))                                             \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),        \
      (location, count, transpose, v))                                                                       \
    X(void, UseProgram, (GLuint program), (program))                                                         \
    X(void, VertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))                                   \
    X(void, VertexAttribPointer,                                                                             \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),    \
      (index, size, type, normalized, stride, pointer))                                                      \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

namespace kx3d {

// Holds one function pointer for each line of the list above, so renderer code reaches GL through
// a table that can be swapped as a whole. The same list also generates the forwarders and the real
// table in gl_dispatch.cpp, which keeps the three in step: a new entry point needs one new line in
// the list. Calls read the gl pointer each time they are made, so a table installed with
// set_gl_api takes effect from the next call. Only the address is stored, so a replacement table
// must outlive its use.
struct gl_api_t {
// params arrives with its own parentheses and so serves directly as the parameter list: the Enable
// line becomes void(*Enable)(GLenum cap), and GetError, with an empty list, becomes
// GLenum(*GetError)(). args is unused here and matters to the forwarders, which pass it on to the
// GL function. Names go without the gl prefix because GLEW defines many of the prefixed names as
// macros, which would rewrite the member names. The pointers carry no APIENTRY, so functions put
// in a table use the default calling convention, and the forwarders bridge to GL's own.
#define KX3D_GL_MEMBER(ret, name, params, args) ret(*name) params;
    // Members stand in list order, and gl_real_api is initialised by position from the same list,
    // so the two orders agree by construction. A table filled by position by hand has no such
    // protection: BindBuffer, BindFramebuffer, BindRenderbuffer and BindTexture share one
    // signature, and swapping two of them would still compile. Members omitted from a braced
    // initialiser become null, and calling through one is undefined. A replacement that changes a
    // few entries can start as a copy of gl_real_api and overwrite those, which leaves the others
    // forwarding to GL.
    KX3D_GL_FUNCTIONS(KX3D_GL_MEMBER)
#undef KX3D_GL_MEMBER
};

// The real entry points; valid once a context is current and GLEW is initialised.
extern const gl_api_t gl_real_api;

// What the renderer calls: gl->Enable(GL_BLEND). Points at gl_real_api unless a test replaced it.
extern const gl_api_t* gl;

// Replaces the table (null restores the real one) and returns the previous one.
const gl_api_t* set_gl_api(const gl_api_t* api);

// The uniform type is a texture sampler (bound to a slot rather than set as values).
bool is_sampler_type(GLenum type);

} // namespace kx3d
