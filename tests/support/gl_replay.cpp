// The replaying GL; see the header.
#include "tests/support/gl_replay.h"

#include "kxlib/kx3d/kx3d.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace testsupport {

// The entries put in the table are captureless lambdas, which cannot hold an object, so they find
// the capturing replay through current. All three helpers dereference it unchecked, so they may
// run only between start and stop.
struct gl_replay_access {
    static gl_replay_t* current;
    static const kx3d::gl_api_t* target() { return current->target_; }
    static void keep(std::function<void()> call) { current->calls_.push_back(std::move(call)); }
    static void skip() { ++current->skipped_; }
};
gl_replay_t* gl_replay_access::current = nullptr;

namespace {

using access = gl_replay_access;

// Whether a call can be issued again as it was: not when it makes, deletes or asks about objects, nor when it
// carries pixels.
constexpr bool replayable(std::string_view name) {
    // Matching is by prefix: Gen rejects GenBuffers and would reject GenerateMipmap too, while
    // TexImage leaves a name like TexParameteri replayable.
    for (std::string_view prefix : {"Gen", "Get", "Create", "Check", "Delete", "Compile", "Link", "Attach",
                                    "ShaderSource", "BindAttribLocation", "TexImage", "TexSubImage",
                                    "CompressedTex", "CopyTex"})
        if (name.substr(0, prefix.size()) == prefix) return false;
    return true;
}

// Copies count values from p (none for null) so that the replay does not read the caller's memory.
template <class T> std::shared_ptr<std::vector<T>> copy_of(const T* p, size_t count) {
    auto copy = std::make_shared<std::vector<T>>();
    if (p) copy->assign(p, p + count);
    return copy;
}
// A null original stays null on replay, so a BufferData that only reserves storage does so again;
// original is tested, never read.
template <class T> const T* data_of(const std::shared_ptr<std::vector<T>>& v, const void* original) {
    return original ? v->data() : nullptr;
}

void build_tee_api(kx3d::gl_api_t& api) {
// Each kept closure holds the target table and the arguments by value, so replaying needs no
// current. Pointers are kept as bare addresses, which suits buffer offsets but not caller data.
#define KX3D_GL_TEE(ret, name, params, args)                                                                      \
    api.name = [] params -> ret {                                                                                 \
        const kx3d::gl_api_t* gl = access::target();                                                              \
        if constexpr (replayable(#name))                                                                          \
            access::keep([=] { (void)gl->name args; });                                                           \
        else                                                                                                      \
            access::skip();                                                                                       \
        return gl->name args;                                                                                     \
    };
    // Fills the whole table first; the assignments below then replace the generic entries, so they
    // must come after it.
    KX3D_GL_FUNCTIONS(KX3D_GL_TEE)
#undef KX3D_GL_TEE

    // The calls whose pointers lead to data keep a copy of it.
    api.BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
        const kx3d::gl_api_t* gl = access::target();
        auto bytes = copy_of(static_cast<const unsigned char*>(data), size_t(size));
        // The closure shares ownership of the bytes, so copying the std::function does not copy
        // the data.
        access::keep([=] { gl->BufferData(target, size, data_of(bytes, data), usage); });
        gl->BufferData(target, size, data, usage);
    };
    api.BufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        const kx3d::gl_api_t* gl = access::target();
        auto bytes = copy_of(static_cast<const unsigned char*>(data), size_t(size));
        access::keep([=] { gl->BufferSubData(target, offset, size, data_of(bytes, data)); });
        gl->BufferSubData(target, offset, size, data);
    };
    api.Uniform4fv = [](GLint location, GLsizei count, const GLfloat* v) {
        const kx3d::gl_api_t* gl = access::target();
        // Four floats per vector: a count of 2 copies 8.
        auto values = copy_of(v, size_t(count) * 4);
        access::keep([=] { gl->Uniform4fv(location, count, data_of(values, v)); });
        gl->Uniform4fv(location, count, v);
    };
    api.UniformMatrix4fv = [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
        const kx3d::gl_api_t* gl = access::target();
        // Sixteen floats per matrix: a count of 2 copies 32.
        auto values = copy_of(v, size_t(count) * 16);
        access::keep([=] { gl->UniformMatrix4fv(location, count, transpose, data_of(values, v)); });
        gl->UniformMatrix4fv(location, count, transpose, v);
    };
    api.VertexAttrib4fv = [](GLuint index, const GLfloat* v) {
        const kx3d::gl_api_t* gl = access::target();
        auto values = copy_of(v, 4);
        access::keep([=] { gl->VertexAttrib4fv(index, data_of(values, v)); });
        gl->VertexAttrib4fv(index, v);
    };
}

} // namespace

gl_replay_t::~gl_replay_t() {
    // The installed table is a member of this object, so it must be taken out before the object
    // goes.
    if (capturing_) stop();
}

void gl_replay_t::start() {
    if (capturing_) return;
    build_tee_api(api_);
    calls_.clear();
    skipped_ = 0;
    access::current = this;
    // Read before the tee is installed; afterwards the tee would forward to itself.
    target_ = kx3d::gl;
    kx3d::set_gl_api(&api_);
    capturing_ = true;
}

void gl_replay_t::stop() {
    if (!capturing_) return;
    // The kept calls and target_ stay, so replay works after stop.
    kx3d::set_gl_api(target_ == &kx3d::gl_real_api ? nullptr : target_);
    access::current = nullptr;
    capturing_ = false;
}

void gl_replay_t::replay() const {
    // The closures call the captured table directly, not through kx3d::gl, so a replay adds
    // nothing to the list. That table, and the GL objects the calls name, must still exist.
    for (const auto& call : calls_) call();
}

} // namespace testsupport
