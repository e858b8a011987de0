// The GL test context that every GL test stands on (tests/support/gl_context): a process that serves one request
// makes no display or context for the other, since Mesa reads its version override once per load of its driver,
// and it keeps the driver loaded when the display closes, so that the leak checker can still name the driver's
// allocations.
#include "tests/support/gl_context.h"

#include "tests/support/bounded_wait.h"
#include "tests/support/exit_check.h"

#include <GL/glew.h>
#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::gl_request_t;

// The request this process serves; false when it serves both (QTV_GL_REQUEST unset).
bool served_request(gl_request_t& served) {
    const char* only = std::getenv("QTV_GL_REQUEST");
    if (!only || !*only) return false;
    served = testsupport::gl_request_runs_here(gl_request_t::gl30) ? gl_request_t::gl30 : gl_request_t::gl21;
    return true;
}

std::vector<std::string> loaded_gl_drivers() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    return drivers;
}

TEST(GlTestContext, AProcessThatServesOneRequestMakesNothingForTheOther) {
    gl_request_t served;
    if (!served_request(served)) GTEST_SKIP() << "this process serves both requests";
    const gl_request_t other = served == gl_request_t::gl30 ? gl_request_t::gl21 : gl_request_t::gl30;
    testsupport::gl_context_t context(other);
    EXPECT_FALSE(context.ok());
    EXPECT_EQ(context.error(), "this process serves the other GL request");
    EXPECT_EQ(testsupport::open_gl_display(other), "this process serves the other GL request");
}

TEST(GlTestContext, AProcessThatServesOneRequestKeepsTheDriverWhenTheDisplayCloses) {
    gl_request_t served;
    if (!served_request(served)) GTEST_SKIP() << "this process serves both requests";
    {
        testsupport::gl_context_t context(served);
        if (!context.ok()) {
            if (std::getenv("QTV_REQUIRE_GL")) FAIL() << "a GL context is required here: " << context.error();
            GTEST_SKIP() << context.error();
        }
    }
    const std::vector<std::string> drivers = loaded_gl_drivers();
    if (drivers.empty()) GTEST_SKIP() << "the GL library loads no DRI driver";
    // Closed as a test's frame or a failed set-up closes it; the next context opens it again.
    while (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(loaded_gl_drivers(), drivers);
}

} // namespace

// The threads of this process: its own entries in the process's task list.
int gl_test_threads() {
    int n = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) n += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return n;
}

// The threads of the process before it made a GL context.
int threads_before_gl = 0;

// In a process of its own (the test program started again): a context made and used, then the way out. An exit
// handler registered first runs last, where the leak checker's exit-time scan runs: by then the display has closed
// and the driver's threads (llvmpipe's rasterisers, the shader cache's writer) have ended; left running, they now
// and then made that scan die ("Tracer caught signal 11") after every test had passed.
TEST(GlTestContext, TheDriversThreadsHaveEndedWhenTheExitTimeLeakScanRuns) {
    gl_request_t served;
    if (!served_request(served)) GTEST_SKIP() << "this process serves both requests";
    EXPECT_EXIT_WITHIN(
        60,
        {
            // A thread started and ended first: the thread sanitizer's runtime starts one of its own with the first,
            // which lives to the end and is not the driver's. A joined thread leaves the task list a moment later.
            pid_t ended = 0;
            std::thread([&ended] { ended = gettid(); }).join();
            const std::string ended_task = "/proc/self/task/" + std::to_string(ended);
            if (!testsupport::wait_until([&] { return access(ended_task.c_str(), F_OK) != 0; })) std::_Exit(6);
            threads_before_gl = gl_test_threads();
            std::atexit([] { std::_Exit(gl_test_threads() == threads_before_gl ? 0 : 3); });
            {
                testsupport::gl_context_t context(served);
                if (!context.ok()) std::_Exit(std::getenv("QTV_REQUIRE_GL") ? 4 : 0);
                glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glFinish();
                // No driver thread to end: the check would show nothing.
                if (gl_test_threads() <= threads_before_gl) std::_Exit(5);
            }
            std::exit(0);
        },
        0);
}
