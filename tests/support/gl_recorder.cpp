// The recording GL; see the header.
#include "tests/support/gl_recorder.h"

#include "kxlib/kx3d/kx3d.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace testsupport {

// Stands in for a GL driver: a table of entry points records each call by name with its arguments
// as numbers, and answers queries from fields a test can set. The entries are lambdas without
// captures, so they reach their recorder through this static pointer, and a call needs a living
// recorder. build_api first gives each listed function a plain recording entry, then replaces
// those that must fill outputs, read through pointers or keep state. Calls pass through add() into
// one list, which take() hands over and reset() empties. The device wrapper at the end starts the
// renderer on such a recorder and discards the start-up calls.
gl_recorder_t* gl_recorder_t::current = nullptr;

namespace {

// A pointer is recorded as its address, so a buffer offset passed as a pointer, say 16, reads back
// as 16 and null as 0. A double holds any 32-bit integer exactly, so names and enums can be
// compared with ==.
template <class T> double arg_value(T v) {
    if constexpr (std::is_pointer_v<T>)
        return double(reinterpret_cast<uintptr_t>(v));
    else
        return double(v);
}

// Records a call with its arguments as they are; the entries below that need more replace it.
template <class R> struct generic_call {
    const char* name;
    template <class... A> R operator()(A... a) const {
        gl_recorder_t::current->add(name, {arg_value(a)...});
        // The default result is zero or null, so an entry whose caller needs a real answer has to
        // be replaced in build_api.
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

// Appends n floats after the scalar arguments in head. A null v gives n zeros, so the number of
// recorded arguments does not depend on the pointer.
std::vector<double> floats(std::vector<double> head, const GLfloat* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        head.push_back(v ? v[i] : 0.0);
    return head;
}

// Buffers, textures, framebuffers, renderbuffers and vertex arrays draw from the same new_name()
// as shaders and programs. Only the number asked for is recorded; the names go back through out.
void gen_names(const char* name, GLsizei n, GLuint* out) {
    gl_recorder_t* r = gl_recorder_t::current;
    for (GLsizei i = 0; i < n; ++i)
        out[i] = r->new_name();
    r->add(name, {double(n)});
}

// GL's log length includes the terminating zero but is 0 when there is no log: "abc" gives 4, an
// empty log 0.
GLint log_length(const std::string& log) {
    return log.empty() ? 0 : GLint(log.size() + 1);
}

// Copies as GL does: at most size - 1 bytes and a terminating zero; length gets the bytes copied.
void copy_text(const std::string& text, GLsizei size, GLsizei* length, GLchar* out) {
    // The sign is tested before subtracting, as size_t(0) - 1 would wrap to a huge count. Ten
    // characters into a size of 5 give n = 4, with the zero at out[4].
    const size_t n = size > 0 ? std::min(text.size(), size_t(size) - 1) : 0;
    // With no room nothing is written, not even the zero, so out may then be null.
    if (size > 0) {
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    if (length) *length = GLsizei(n);
}

// Counts the terminating zero, as GL does: for "uv" and "color" the result is 6, so a buffer of
// that size takes each name uncut through copy_text. An empty list gives 0.
GLint max_name_length(const std::vector<gl_recorder_t::active_t>& list) {
    size_t n = 0;
    for (const gl_recorder_t::active_t& a : list)
        n = std::max(n, a.name.size() + 1);
    return GLint(n);
}

void report_active(const std::vector<gl_recorder_t::active_t>& list, GLuint index, GLsizei size,
                   GLsizei* length, GLint* count, GLenum* type, GLchar* name) {
    // An index past the end yields an empty name with zero count and type, so the outputs are set
    // on both paths. count and type must not be null; length may be.
    if (index >= list.size()) {
        copy_text("", size, length, name);
        *count = 0;
        *type = 0;
        return;
    }
    copy_text(list[index].name, size, length, name);
    *count = list[index].size;
    *type = list[index].type;
}

// Compares whole names, so a listed "lights[0]" is not found as "lights". An unknown or null name
// gives -1, GL's own answer for a name that is not active.
GLint location_of(const std::vector<gl_recorder_t::active_t>& list, const GLchar* name) {
    for (const gl_recorder_t::active_t& a : list)
        if (name && a.name == name) return a.location;
    return -1;
}

// Bytes per texel of the pixel formats the renderer uploads; 0 for others (their uploads are not kept).
size_t texel_bytes(GLenum format, GLenum type) {
    // A packed type holds the whole texel in one 16-bit value, so the format must not multiply it:
    // GL_RGB with 5_6_5 is 2 bytes, not 6.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
        type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    const size_t size = type == GL_UNSIGNED_BYTE || type == GL_BYTE                              ? 1
                        : type == GL_UNSIGNED_SHORT || type == GL_SHORT || type == GL_HALF_FLOAT ? 2
                        : type == GL_FLOAT || type == GL_UNSIGNED_INT || type == GL_INT          ? 4
                                                                                                 : 0;
    const size_t count = format == GL_RGBA || format == GL_RGBA_INTEGER                               ? 4
                         : format == GL_RGB                                                           ? 3
                         : format == GL_RG || format == GL_RG_INTEGER || format == GL_LUMINANCE_ALPHA ? 2
                         : format == GL_RED || format == GL_RED_INTEGER || format == GL_LUMINANCE ||
                                 format == GL_ALPHA || format == GL_DEPTH_COMPONENT
                             ? 1
                             : 0;
    // An unlisted type or format makes its factor 0 and with it the product. GL_RGBA with
    // GL_HALF_FLOAT gives 2 * 4 = 8.
    return size * count;
}

void keep_texture_upload(const void* data, size_t bytes) {
    // With keep_calls off neither the calls nor their pixels are stored.
    if (!gl_recorder_t::current->keep_calls) return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // A null pointer or a size of 0 still adds an empty entry, so while calls are kept there is
    // one entry per upload call, in call order. Both ends of the range become null together, which
    // makes an empty vector.
    gl_recorder_t::current->texture_uploads.emplace_back(p && bytes ? p : nullptr,
                                                         p && bytes ? p + bytes : nullptr);
}

// Records the count and then each name: deleting textures 7 and 9 gives the arguments 2, 7, 9.
void delete_names(const char* name, GLsizei n, const GLuint* names) {
    std::vector<double> args{double(n)};
    for (GLsizei i = 0; i < n; ++i)
        args.push_back(names[i]);
    gl_recorder_t::current->add(name, std::move(args));
}

void build_api(kx3d::gl_api_t& api) {
// params and args arrive with their own parentheses, so they serve directly as the lambda's
// parameter list and as the call's arguments. #name makes the recorded name the member's name,
// without a gl prefix.
#define KX3D_GL_RECORD(ret, name, params, args)                                                              \
    api.name = [] params -> ret { return generic_call<ret>{#name} args; };
    // This must stay ahead of the assignments below; run after them, it would put the plain
    // entries back over the special ones.
    KX3D_GL_FUNCTIONS(KX3D_GL_RECORD)
#undef KX3D_GL_RECORD

    api.GenBuffers = [](GLsizei n, GLuint* out) { gen_names("GenBuffers", n, out); };
    api.GenTextures = [](GLsizei n, GLuint* out) { gen_names("GenTextures", n, out); };
    api.GenFramebuffers = [](GLsizei n, GLuint* out) { gen_names("GenFramebuffers", n, out); };
    api.GenRenderbuffers = [](GLsizei n, GLuint* out) { gen_names("GenRenderbuffers", n, out); };
    api.GenVertexArrays = [](GLsizei n, GLuint* out) { gen_names("GenVertexArrays", n, out); };
    api.DeleteBuffers = [](GLsizei n, const GLuint* names) {
        // Drops the stored bytes along with the buffer. Erasing a name that never had data does
        // nothing.
        for (GLsizei i = 0; i < n; ++i)
            gl_recorder_t::current->buffer_data.erase(names[i]);
        delete_names("DeleteBuffers", n, names);
    };
    api.DeleteTextures = [](GLsizei n, const GLuint* names) { delete_names("DeleteTextures", n, names); };
    api.DeleteFramebuffers = [](GLsizei n, const GLuint* names) { delete_names("DeleteFramebuffers", n, names); };
    api.DeleteRenderbuffers = [](GLsizei n, const GLuint* names) {
        delete_names("DeleteRenderbuffers", n, names);
    };
    api.CheckFramebufferStatus = [](GLenum target) {
        gl_recorder_t::current->add("CheckFramebufferStatus", {double(target)});
        // The answer is whatever the test has set, so an incomplete framebuffer can be played
        // without building one.
        return gl_recorder_t::current->framebuffer_status;
    };
    api.DeleteVertexArrays = [](GLsizei n, const GLuint* names) {
        delete_names("DeleteVertexArrays", n, names);
    };
    api.CreateProgram = []() {
        const GLuint name = gl_recorder_t::current->new_name();
        gl_recorder_t::current->add("CreateProgram", {});
        return name;
    };
    api.ShaderSource = [](GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length) {
        std::string source;
        // Joins the pieces into one text. A null length array or a negative length means that
        // piece ends at its zero, as in GL. A later call for the same shader replaces its text.
        for (GLsizei i = 0; i < count; ++i)
            source +=
                length && length[i] >= 0 ? std::string(text[i], size_t(length[i])) : std::string(text[i]);
        gl_recorder_t::current->shader_sources[shader] = source;
        gl_recorder_t::current->add("ShaderSource", {double(shader), double(count)});
    };
    api.CreateShader = [](GLenum type) {
        gl_recorder_t* r = gl_recorder_t::current;
        const GLuint name = r->new_name();
        // Kept because the compile result is looked up by the shader's type.
        r->shader_types[name] = type;
        r->add("CreateShader", {double(type)});
        return name;
    };
    api.GetShaderiv = [](GLuint shader, GLenum pname, GLint* param) {
        gl_recorder_t* r = gl_recorder_t::current;
        *param = 0;
        if (pname == GL_COMPILE_STATUS) {
            // Results are set per shader type, not per name, so a test can make all shaders of one
            // type fail before any has been created. A type without an entry compiles.
            auto it = r->compile_status.find(r->shader_types[shader]);
            *param = it == r->compile_status.end() ? GL_TRUE : it->second;
        } else if (pname == GL_INFO_LOG_LENGTH) {
            *param = log_length(r->shader_info_log);
        }
        r->add("GetShaderiv", {double(shader), double(pname)});
    };
    api.GetShaderInfoLog = [](GLuint shader, GLsizei size, GLsizei* length, GLchar* log) {
        copy_text(gl_recorder_t::current->shader_info_log, size, length, log);
        gl_recorder_t::current->add("GetShaderInfoLog", {double(shader)});
    };
    // The program is recorded but does not affect the answer: all programs share one link status,
    // one log and one pair of active lists.
    api.GetProgramiv = [](GLuint program, GLenum pname, GLint* param) {
        gl_recorder_t* r = gl_recorder_t::current;
        switch (pname) {
        case GL_LINK_STATUS:
            *param = r->link_status;
            break;
        case GL_INFO_LOG_LENGTH:
            *param = log_length(r->program_info_log);
            break;
        case GL_ACTIVE_ATTRIBUTES:
            *param = GLint(r->active_attributes.size());
            break;
        case GL_ACTIVE_ATTRIBUTE_MAX_LENGTH:
            *param = max_name_length(r->active_attributes);
            break;
        case GL_ACTIVE_UNIFORMS:
            *param = GLint(r->active_uniforms.size());
            break;
        case GL_ACTIVE_UNIFORM_MAX_LENGTH:
            *param = max_name_length(r->active_uniforms);
            break;
        default:
            *param = 0;
        }
        r->add("GetProgramiv", {double(program), double(pname)});
    };
    api.GetProgramInfoLog = [](GLuint program, GLsizei size, GLsizei* length, GLchar* log) {
        copy_text(gl_recorder_t::current->program_info_log, size, length, log);
        gl_recorder_t::current->add("GetProgramInfoLog", {double(program)});
    };
    api.GetActiveAttrib = [](GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                             GLenum* type, GLchar* name) {
        report_active(gl_recorder_t::current->active_attributes, index, size, length, count, type, name);
        gl_recorder_t::current->add("GetActiveAttrib", {double(program), double(index)});
    };
    api.GetActiveUniform = [](GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                              GLenum* type, GLchar* name) {
        report_active(gl_recorder_t::current->active_uniforms, index, size, length, count, type, name);
        gl_recorder_t::current->add("GetActiveUniform", {double(program), double(index)});
    };
    api.GetAttribLocation = [](GLuint program, const GLchar* name) {
        gl_recorder_t::current->add("GetAttribLocation", {double(program)});
        return location_of(gl_recorder_t::current->active_attributes, name);
    };
    api.GetUniformLocation = [](GLuint program, const GLchar* name) {
        gl_recorder_t::current->add("GetUniformLocation", {double(program)});
        return location_of(gl_recorder_t::current->active_uniforms, name);
    };
    api.BindAttribLocation = [](GLuint program, GLuint index, const GLchar* name) {
        // The name is kept in a list of its own, since the recorded arguments can hold only
        // numbers.
        gl_recorder_t::current->attribute_bindings.push_back({program, index, name});
        gl_recorder_t::current->add("BindAttribLocation", {double(program), double(index)});
    };
    api.GetString = [](GLenum name) -> const GLubyte* {
        gl_recorder_t* r = gl_recorder_t::current;
        r->add("GetString", {double(name)});
        const std::string* text = name == GL_VERSION                    ? &r->version
                                  : name == GL_SHADING_LANGUAGE_VERSION ? &r->glsl_version
                                  : name == GL_VENDOR                   ? &r->vendor
                                  : name == GL_RENDERER                 ? &r->renderer
                                                                        : nullptr;
        // The pointer leads into the recorder's own string, so it is good only until that field
        // changes or the recorder is destroyed. Names other than the four above give null.
        return text ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
    };
    // Writes exactly one value whatever pname is, and 0 for anything but the framebuffer binding.
    api.GetIntegerv = [](GLenum pname, GLint* data) {
        gl_recorder_t* r = gl_recorder_t::current;
        *data = pname == GL_FRAMEBUFFER_BINDING ? r->framebuffer_binding : 0;
        r->add("GetIntegerv", {double(pname)});
    };
    api.BindBuffer = [](GLenum target, GLuint name) {
        // The binding is tracked because BufferData and BufferSubData get a target, not a name.
        gl_recorder_t::current->bind_buffer(target, name);
        gl_recorder_t::current->add("BindBuffer", {double(target), double(name)});
    };
    api.BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
        gl_recorder_t* r = gl_recorder_t::current;
        std::vector<unsigned char>& bytes = r->buffer_data[r->bound_buffer(target)];
        // Replaces the old contents, longer or shorter. Without data the bytes are zeros, where GL
        // leaves them undefined.
        bytes.assign(size_t(size), 0);
        if (data && size) std::memcpy(bytes.data(), data, size_t(size));
        // Records whether data was given, not its address, which would differ from run to run. The
        // texture uploads do the same.
        r->add("BufferData", {double(target), double(size), data ? 1.0 : 0.0, double(usage)});
    };
    api.BufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        gl_recorder_t* r = gl_recorder_t::current;
        std::vector<unsigned char>& bytes = r->buffer_data[r->bound_buffer(target)];
        // A write past the end grows the copy, where GL would refuse it: 8 bytes at offset 16 of a
        // 20-byte buffer make it 24 bytes long.
        if (bytes.size() < size_t(offset + size)) bytes.resize(size_t(offset + size));
        if (data && size) std::memcpy(bytes.data() + offset, data, size_t(size));
        r->add("BufferSubData", {double(target), double(offset), double(size)});
    };
    api.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                        GLenum format, GLenum type, const void* pixels) {
        // The size takes rows as tightly packed: 3 x 2 texels of GL_RGB bytes are 18 bytes, with
        // no padding for an unpack alignment.
        keep_texture_upload(pixels, size_t(w) * size_t(h) * texel_bytes(format, type));
        gl_recorder_t::current->add("TexImage2D",
                                    {double(target), double(level), double(internal), double(w), double(h),
                                     double(border), double(format), double(type), pixels ? 1.0 : 0.0});
    };
    api.TexImage3D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d,
                        GLint border, GLenum format, GLenum type, const void* pixels) {
        keep_texture_upload(pixels, size_t(w) * size_t(h) * size_t(d) * texel_bytes(format, type));
        gl_recorder_t::current->add("TexImage3D", {double(target), double(level), double(internal), double(w),
                                                   double(h), double(d), double(border), double(format),
                                                   double(type), pixels ? 1.0 : 0.0});
    };
    api.TexSubImage2D = [](GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                           GLenum type, const void* pixels) {
        keep_texture_upload(pixels, size_t(w) * size_t(h) * texel_bytes(format, type));
        gl_recorder_t::current->add("TexSubImage2D",
                                    {double(target), double(level), double(x), double(y), double(w),
                                     double(h), double(format), double(type), pixels ? 1.0 : 0.0});
    };
    api.CompressedTexImage2D = [](GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                  GLint border, GLsizei size, const void* data) {
        // Compressed data comes with its size in bytes, so no format needs to be known.
        keep_texture_upload(data, size_t(size));
        gl_recorder_t::current->add("CompressedTexImage2D",
                                    {double(target), double(level), double(internal), double(w), double(h),
                                     double(border), double(size), data ? 1.0 : 0.0});
    };
    api.CompressedTexImage3D = [](GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                  GLsizei d, GLint border, GLsizei size, const void* data) {
        keep_texture_upload(data, size_t(size));
        gl_recorder_t::current->add("CompressedTexImage3D",
                                    {double(target), double(level), double(internal), double(w), double(h),
                                     double(d), double(border), double(size), data ? 1.0 : 0.0});
    };
    api.VertexAttrib4fv = [](GLuint index, const GLfloat* v) {
        gl_recorder_t::current->add("VertexAttrib4fv", floats({double(index)}, v, 4));
    };
    api.Uniform4fv = [](GLint location, GLsizei count, const GLfloat* v) {
        // count is in vectors of four floats: location 3 with count 2 records 2 + 8 = 10
        // arguments.
        gl_recorder_t::current->add("Uniform4fv",
                                    floats({double(location), double(count)}, v, 4 * size_t(count)));
    };
    api.UniformMatrix4fv = [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
        // Three scalars come first, then 16 floats per matrix, so matrix i starts at argument 3 +
        // 16 * i. The floats stay in the order given, whatever transpose says.
        gl_recorder_t::current->add(
            "UniformMatrix4fv",
            floats({double(location), double(count), double(transpose)}, v, 16 * size_t(count)));
    };
    api.DrawBuffers = [](GLsizei n, const GLenum* bufs) {
        std::vector<double> args{double(n)};
        for (GLsizei i = 0; i < n; ++i)
            args.push_back(bufs[i]);
        gl_recorder_t::current->add("DrawBuffers", std::move(args));
    };
}

} // namespace

// Enums print as decimal numbers: binding buffer 3 to GL_ARRAY_BUFFER reads BindBuffer(34962, 3).
// With the stream's default precision, values of more than six digits are rounded in the text,
// though not in args.
std::ostream& operator<<(std::ostream& os, const gl_call_t& call) {
    os << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        os << (i ? ", " : "") << call.args[i];
    return os << ")";
}

// The table is filled and current set before the table is installed, so no entry can be reached
// without a recorder behind it.
gl_recorder_t::gl_recorder_t() {
    build_api(api_);
    current = this;
    previous_ = kx3d::set_gl_api(&api_);
}

gl_recorder_t::~gl_recorder_t() {
    // Puts back the table that was in use before. If that was this very table, null is passed
    // instead, as the table goes away with this object.
    kx3d::set_gl_api(previous_ == &api_ ? nullptr : previous_);
    // Cleared, not set back to an earlier recorder, so recorders must not be nested: the outer
    // one's entries would find null here once the inner one is gone.
    current = nullptr;
}

// Hands over the calls since the last take() or reset() and starts a new list. The kept texture
// uploads stay; reset() clears those too.
std::vector<gl_call_t> gl_recorder_t::take() {
    std::vector<gl_call_t> out;
    out.swap(calls_);
    count_ = 0;
    return out;
}

// Forgets calls and uploads but not the state they built: buffer contents, shader texts, bindings
// and the preset answers remain, so objects made earlier stay usable.
void gl_recorder_t::reset() {
    calls_.clear();
    texture_uploads.clear();
    count_ = 0;
}

// Looks through the kept calls only, so calls made while keep_calls was off are missing here
// although count_ includes them.
size_t gl_recorder_t::count(const std::string& name) const {
    size_t n = 0;
    for (const gl_call_t& c : calls_)
        n += c.name == name;
    return n;
}

void gl_recorder_t::add(const char* name, std::initializer_list<double> args) {
    // Counted even when the call is not kept, so the total can be read without the cost of storing
    // calls.
    ++count_;
    if (keep_calls) calls_.push_back({name, std::vector<double>(args)});
}

// For argument lists whose length is known only at run time; the vector is moved into the list,
// not copied.
void gl_recorder_t::add(const char* name, std::vector<double>&& args) {
    ++count_;
    if (keep_calls) calls_.push_back({name, std::move(args)});
}

GLuint gl_recorder_t::bound_buffer(GLenum target) const {
    // Any target but GL_ARRAY_BUFFER shares the element buffer's slot. bind_buffer makes the same
    // choice, and the two must agree, or data would land under the wrong name.
    return target == GL_ARRAY_BUFFER ? array_buffer_ : element_buffer_;
}

void gl_recorder_t::bind_buffer(GLenum target, GLuint name) {
    (target == GL_ARRAY_BUFFER ? array_buffer_ : element_buffer_) = name;
}

recorded_device_t::recorded_device_t(const char* version, const char* glsl_version) {
    // The version texts go in before initialise, so that whatever it asks through GetString gets
    // these values.
    gl.version = version;
    gl.glsl_version = glsl_version;
    kx3d::initialise(nullptr);
    // Drops the start-up calls, so a test sees only what it causes itself.
    gl.reset();
}

recorded_device_t::~recorded_device_t() {
    // Runs before the gl member is destroyed, so the calls made while shutting down still have a
    // recorder to go to.
    kx3d::terminate();
}

} // namespace testsupport
