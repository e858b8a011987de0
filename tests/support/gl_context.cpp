// The GL test context and fixture; see the header.
#include "tests/support/gl_context.h"

#include "kxlib/kx3d/kx3d.h"

#include <GL/glew.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace testsupport {

namespace {

// Sets an environment variable for as long as it lives.
class scoped_env_t {
  public:
    scoped_env_t(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~scoped_env_t() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The request the open display serves.
std::optional<gl_request_t> display_request;

bool on_x11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

bool serves_one_request() {
    const char* only = std::getenv("QTV_GL_REQUEST");
    return only && *only;
}

// Mesa's driver (a "*_dri.so" that GLX loads for the display) is unloaded when the display closes, and what only
// its globals held is then reported by the leak checker from a module it can no longer name. A process that serves
// one request keeps the driver loaded until it ends. One that serves both lets it go: Mesa reads its version
// override once per load of the driver, and the other request needs it read again.
void keep_gl_driver_loaded() {
    static bool kept = false;
    if (kept || !serves_one_request()) return;
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // Only what is loaded already; the handles are never closed.
    for (const std::string& driver : drivers)
        kept |= dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

void close_display() {
    // A test's own window (through the frame) may have loaded the driver.
    keep_gl_driver_loaded();
    while (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    display_request.reset();
}

// The driver's threads (llvmpipe's rasterisers, the shader cache's writer) live as long as its screen, that is as
// long as the display is open: left running at exit, they are stopped mid-flight by the leak checker's exit-time
// scan, which now and then dies of it ("Tracer caught signal 11") after every test passed. The display is closed on
// the way out, before that scan, which runs last; the driver stays loaded (keep_gl_driver_loaded), so what its
// globals hold is still reachable and named.
void close_display_at_exit() {
    static bool registered = false;
    if (registered || !serves_one_request()) return;
    registered = true;
    std::atexit([] {
        if (display_request) close_display();
    });
}

} // namespace

std::string gl_request_name(const testing::TestParamInfo<gl_request_t>& info) {
    return info.param == gl_request_t::gl30 ? "Gl30" : "Gl21";
}

void PrintTo(gl_request_t request, std::ostream* os) {
    *os << (request == gl_request_t::gl30 ? "3.0" : "2.1");
}

bool gl_request_runs_here(gl_request_t request) {
    const char* only = std::getenv("QTV_GL_REQUEST");
    if (!only || !*only) return true;
    return std::strcmp(only, request == gl_request_t::gl30 ? "gl30" : "gl21") == 0;
}

std::string open_gl_display(gl_request_t request) {
    // GLEW speaks GLX: without an X display there is nothing to try.
    // A process that serves one request never switches (see keep_gl_driver_loaded).
    if (!gl_request_runs_here(request)) return "this process serves the other GL request";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display (DISPLAY is not set)";
    if (display_request == request && SDL_WasInit(SDL_INIT_VIDEO)) return std::string();
    // The display stays open for the life of the test process: closing it unloads the GL driver, whose
    // allocations the leak checker would then report against a module it can no longer name. Only a request
    // of the other kind, in a process that serves both, closes it (every reference, also those a test's frame
    // left behind).
    close_display();
    // Opening the display fails now and then on a loaded X server, and SDL then comes up on its offscreen
    // driver, where GLEW finds no GLX; such an open is tried again.
    std::string error;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
        } else if (on_x11()) {
            display_request = request;
            close_display_at_exit();
            return std::string();
        } else {
            error = std::string("SDL came up on the video driver \"") + SDL_GetCurrentVideoDriver() +
                    "\" instead of X11";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Delay(Uint32(50 * attempt));
    }
    return "no display: " + error;
}

gl_context_t::gl_context_t(gl_request_t request, int width, int height) {
    // A set-up that fails once the display is open (the connection lost under load) is tried once more on the
    // display opened afresh.
    for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
        if (attempt > 0) close_display();
        error_ = open_gl_display(request);
        if (!error_.empty()) return;
        make(request, width, height);
    }
}

void gl_context_t::make(gl_request_t request, int width, int height) {
    std::optional<scoped_env_t> gl_version, glsl_version;
    if (request == gl_request_t::gl21) {
        gl_version.emplace("MESA_GL_VERSION_OVERRIDE", "2.1");
        glsl_version.emplace("MESA_GLSL_VERSION_OVERRIDE", "120");
    }
    window_ = SDL_CreateWindow("kx3d test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("no window: ") + SDL_GetError();
        close();
        return;
    }
    const int versions[2][2] = {{3, 0}, {2, 1}};
    for (const auto& v : versions) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v[1]);
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
    }
    if (!context_) {
        error_ = std::string("OpenGL context creation failed: ") + SDL_GetError();
        close();
        return;
    }
    keep_gl_driver_loaded();
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        error_ = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        close();
        return;
    }
    error_.clear();
    // GLEW's probing may leave an error behind; tests start from a clean queue.
    while (glGetError() != GL_NO_ERROR) {
    }
}

gl_context_t::~gl_context_t() {
    close();
}

void gl_context_t::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void gl_device_test::SetUp() {
    if (!gl_request_runs_here(GetParam())) GTEST_SKIP() << "this process serves the other GL request";
    context = std::make_unique<gl_context_t>(GetParam());
    if (!context->ok()) {
        if (std::getenv("QTV_REQUIRE_GL")) FAIL() << "a GL context is required here: " << context->error();
        GTEST_SKIP() << context->error()
                     << " (GL tests need a display: run ./scripts/test.sh, or start Xvfb :99 and run with "
                        "DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1)";
    }
    kx3d::initialise(context->window());
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(context->window(), &width, &height);
    kx3d::resize(uint32_t(width), uint32_t(height));
}

void gl_device_test::TearDown() {
    if (context && context->ok()) {
        if (target_framebuffer_) glDeleteFramebuffers(1, &target_framebuffer_);
        if (target_renderbuffer_) glDeleteRenderbuffers(1, &target_renderbuffer_);
        kx3d::terminate();
    }
    target_framebuffer_ = target_renderbuffer_ = 0;
    context.reset();
}

void gl_device_test::bind_target(int size) {
    glGenFramebuffers(1, &target_framebuffer_);
    glGenRenderbuffers(1, &target_renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, target_renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, target_framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_renderbuffer_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
}

std::string gl_device_test::pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    char text[32];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", p[0], p[1], p[2], p[3]);
    return text;
}

} // namespace testsupport
