// A real GL context for the tests labelled gl: a hidden SDL window with a context made the way the frame loop
// makes it (3.0 first, 2.1 when that is refused) and GLEW loaded, plus a fixture that starts the GL device on
// it. Without a display the fixture skips, unless QTV_REQUIRE_GL is set (the test script sets it, so under
// the script these tests always run).
//
// The X display is opened once per process and stays open; a failed open is tried again. Mesa reads its
// version override once per load of its driver, so a process that serves both requests reopens the display (and
// the driver is loaded again) when the request changes; CTest avoids that by running each GL program once per
// request, the environment variable QTV_GL_REQUEST ("gl30" or "gl21") naming the one a process serves. The tests
// of the other request skip: neither the display nor a context is made for it. Such a process keeps the driver
// loaded until it ends, so that the leak checker can name it, and closes the display on its way out, so that the
// driver's threads have ended before the leak checker's exit-time scan.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

enum class gl_request_t { gl30, gl21 };

// The platform lines a desktop GL 3.0 device puts before each shader text.
inline const std::string glsl130_lines = "#version 130\r\n#define KX3D_DESKTOP 1\r\n#define KX3D_NATIVEGL 1\r\n";

// For test names: "Gl30", "Gl21".
std::string gl_request_name(const testing::TestParamInfo<gl_request_t>& info);
void PrintTo(gl_request_t request, std::ostream* os);

// False when QTV_GL_REQUEST names the other request.
bool gl_request_runs_here(gl_request_t request);

// Opens the process's display for the request, or keeps it open when it already serves it. Returns an empty
// text, or why there is no display. Tests that make their own window (through the frame) call it first, so
// that the display outlives their window.
std::string open_gl_display(gl_request_t request);

class gl_context_t {
  public:
    // gl21 has Mesa refuse the 3.0 request (MESA_GL_VERSION_OVERRIDE=2.1 while the context is made), so the
    // 2.1 fallback is what runs, as on a driver that offers only 2.1.
    explicit gl_context_t(gl_request_t request, int width = 64, int height = 64);
    ~gl_context_t();
    gl_context_t(const gl_context_t&) = delete;
    gl_context_t& operator=(const gl_context_t&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

  private:
    void make(gl_request_t request, int width, int height);
    void close();
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

// A context of the parameter's kind with the GL device started on it and sized to the window.
class gl_device_test : public testing::TestWithParam<gl_request_t> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A size x size RGBA8 target bound as the framebuffer, which the device's frame then takes for the
    // window's; deleted in the tear-down.
    void bind_target(int size = 64);
    // The bound framebuffer's pixel at (x, y), counted from the bottom left, as "RR GG BB AA" in hex.
    static std::string pixel(int x, int y);

    std::unique_ptr<gl_context_t> context;

  private:
    unsigned target_framebuffer_ = 0, target_renderbuffer_ = 0;
};

} // namespace testsupport
