// A GL that records: installed under the renderer's GL seam, it notes every call with its arguments, hands
// out object names, answers the version queries, compiles and links as a test tells it and keeps the contents
// of buffers, so tests can check exactly which calls renderer code issues without a window. Also used by the
// GL device benchmark.
#pragma once

#include "kxlib/kx3d/gl_dispatch.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// One call: the entry point's name without the gl prefix and its arguments as numbers. Pointer arguments are
// their address (offsets into buffers read as such); float arrays are expanded (VertexAttrib4fv, Uniform4fv,
// UniformMatrix4fv), data pointers of buffers and textures read 1 when set and 0 when null.
struct gl_call_t {
    std::string name;
    std::vector<double> args;
    bool operator==(const gl_call_t&) const = default;
};
std::ostream& operator<<(std::ostream& os, const gl_call_t& call);

// An expected call: gl_call("CullFace", GL_BACK).
template <class... A> gl_call_t gl_call(const char* name, A... args) {
    return {name, {double(args)...}};
}

class gl_recorder_t {
  public:
    // Installs itself as the renderer's GL until it goes; one recorder at a time.
    gl_recorder_t();
    ~gl_recorder_t();
    gl_recorder_t(const gl_recorder_t&) = delete;
    gl_recorder_t& operator=(const gl_recorder_t&) = delete;

    // The calls since the last take or reset, which start a new list.
    std::vector<gl_call_t> take();
    void reset();
    const std::vector<gl_call_t>& calls() const { return calls_; }
    // Every call since the last take or reset, also with keep_calls off.
    size_t count() const { return count_; }
    size_t count(const std::string& name) const;

    // Off: calls are only counted (for benchmarks).
    bool keep_calls = true;

    // What the emulated GL answers.
    std::string version = "3.0 Mesa (recorder)";
    std::string glsl_version = "1.30";
    std::string vendor = "kx3d";
    std::string renderer = "gl recorder";
    int framebuffer_binding = 0;
    // What CheckFramebufferStatus answers.
    GLenum framebuffer_status = GL_FRAMEBUFFER_COMPLETE;

    // Contents of every buffer, by GL name, as BufferData and BufferSubData left them.
    std::map<GLuint, std::vector<unsigned char>> buffer_data;
    // The bytes of every texture upload since the last reset, in call order (kept only with keep_calls):
    // compressed ones as sized by the call, others sized by format and type (empty for a null pointer or a
    // format the recorder cannot size).
    std::vector<std::vector<unsigned char>> texture_uploads;
    // The source handed to each shader, and each shader's type.
    std::map<GLuint, std::string> shader_sources;
    std::map<GLuint, GLenum> shader_types;

    // What compiling and linking answer. A shader compiles unless its type maps to GL_FALSE here; the info
    // logs are reported with their length (0 when empty). Every link gives link_status.
    std::map<GLenum, GLint> compile_status;
    std::string shader_info_log;
    GLint link_status = GL_TRUE;
    std::string program_info_log;

    // What every linked program reports as active; locations are also what GetAttribLocation and
    // GetUniformLocation answer for these names (-1 for others).
    struct active_t {
        std::string name;
        GLint size = 1;
        GLenum type = 0;
        GLint location = 0;
    };
    std::vector<active_t> active_attributes;
    std::vector<active_t> active_uniforms;
    // Every BindAttribLocation: program, location, name.
    struct attribute_binding_t {
        GLuint program;
        GLuint location;
        std::string name;
        bool operator==(const attribute_binding_t&) const = default;
    };
    std::vector<attribute_binding_t> attribute_bindings;

    void add(const char* name, std::initializer_list<double> args);
    void add(const char* name, std::vector<double>&& args);
    GLuint new_name() { return next_name_++; }
    GLuint bound_buffer(GLenum target) const;
    void bind_buffer(GLenum target, GLuint name);

    static gl_recorder_t* current;

  private:
    kx3d::gl_api_t api_{};
    const kx3d::gl_api_t* previous_ = nullptr;
    std::vector<gl_call_t> calls_;
    size_t count_ = 0;
    GLuint next_name_ = 1;
    GLuint array_buffer_ = 0;
    GLuint element_buffer_ = 0;
};

// The GL device started on a recorder, without a window; terminated when it goes. The version texts are
// what the recorder reports to the device's start-up.
class recorded_device_t {
  public:
    explicit recorded_device_t(const char* version = "3.0 Mesa (recorder)",
                               const char* glsl_version = "1.30");
    ~recorded_device_t();
    recorded_device_t(const recorded_device_t&) = delete;
    recorded_device_t& operator=(const recorded_device_t&) = delete;

    gl_recorder_t gl;
};

} // namespace testsupport
