// The real program qtv on the display: started in a data folder that holds only "qtv.settings" and
// "general.json", it opens its window and draws frames in the clear colour of "general.json" (seen from
// outside with xwd), and SIGTERM, which SDL turns into a quit event, ends it cleanly. A display that goes away
// under it ends it too. Showing no video, it has not loaded FFmpeg's libraries.
#include "tests/support/gl_context.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::capture_screen;
using testsupport::count_pixels;
using testsupport::end_for_good;
using testsupport::wait_for;

// Starts qtv in the data folder on the display, its error output into the log file.
pid_t start_qtv(const testsupport::TempDir& data, const testsupport::TempDir& home, const std::string& log_file,
                const std::string& display) {
    return testsupport::start_program(QTV_PROGRAM, {}, data.path(), home.path(), log_file, display);
}

} // namespace

TEST(ProgramSmoke, StartsDrawsItsWindowAndEndsCleanlyOnSigterm) {
    // The program asks for 3.0 first: the test runs where that request is served.
    if (!testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30))
        GTEST_SKIP() << "this process serves the other GL request";
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("QTV_REQUIRE_GL")) FAIL() << "QTV_REQUIRE_GL is set but there is no DISPLAY";
        GTEST_SKIP() << "no display";
    }
    testsupport::TempDir data;
    testsupport::TempDir home;
    data.write("qtv.settings", "window=1\nlanguage=en\n");
    // A clear colour no other pixel of the screen has.
    data.write("general.json", R"({"clearcolor": "0,255,0,255", "menu_transition_time_ms": 250})");
    const std::string log_file = data.file("qtv.log");

    const pid_t pid = start_qtv(data, home, log_file, std::getenv("DISPLAY"));
    ASSERT_GE(pid, 0);

    // The window is drawn once the clear colour covers a good part of the screen.
    long drawn = 0;
    int status = 0;
    bool ended = false;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        drawn = count_pixels(capture_screen(std::getenv("DISPLAY")), 0, 255, 0);
        if (drawn >= 100 * 100) break;
        std::this_thread::sleep_for(250ms);
    }
    std::string maps;
    if (!ended) {
        // It shows no video: FFmpeg's libraries wait for the first one.
        maps = testsupport::read_file("/proc/" + std::to_string(pid) + "/maps");
        // A few more frames before the end.
        std::this_thread::sleep_for(500ms);
        kill(pid, SIGTERM);
        ended = wait_for(pid, testsupport::process_end_limit, status);
        if (!ended) end_for_good(pid);
    }
    const std::string log = testsupport::read_file(log_file);
    EXPECT_GE(drawn, 100 * 100) << "the window was not drawn in its clear colour\n" << log;
    EXPECT_NE(maps.find("libGL"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libavcodec"), std::string::npos) << maps;
    EXPECT_TRUE(ended) << "qtv did not end after SIGTERM\n" << log;
    ASSERT_TRUE(WIFEXITED(status)) << "qtv ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    // Its log closes with why it ended.
    EXPECT_NE(log.find("qtv ends: signal 15 (SIGTERM) asked it to quit"), std::string::npos) << log;
}

// Xlib ends the program with exit() when its display goes away: the worker pool, the legacy thread, the audio
// device and the decoder must not hold that exit up.
TEST(ProgramSmoke, EndsWhenItsDisplayGoesAway) {
    if (!testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30))
        GTEST_SKIP() << "this process serves the other GL request";
    testsupport::own_display_t server;
    ASSERT_FALSE(server.display.empty()) << "no X server of the test's own started";
    testsupport::TempDir data;
    testsupport::TempDir home;
    data.write("qtv.settings", "window=1\nlanguage=en\n");
    data.write("general.json", R"({"clearcolor": "0,255,0,255", "menu_transition_time_ms": 250})");
    const std::string log_file = data.file("qtv.log");
    const pid_t pid = start_qtv(data, home, log_file, server.display);
    ASSERT_GE(pid, 0);

    // The program draws its frames on the display, then loses it.
    int status = 0;
    bool ended = false;
    long drawn = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!ended && drawn < 100 * 100 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(250ms);
        ended = waitpid(pid, &status, WNOHANG) == pid;
        drawn = count_pixels(capture_screen(server.display), 0, 255, 0);
    }
    if (ended || drawn < 100 * 100) end_for_good(pid);
    ASSERT_FALSE(ended) << "qtv ended before its display went away\n" << testsupport::read_file(log_file);
    ASSERT_GE(drawn, 100 * 100) << "the window was not drawn\n" << testsupport::read_file(log_file);
    std::this_thread::sleep_for(500ms);
    server.end();

    ended = wait_for(pid, testsupport::process_end_limit, status);
    if (!ended) end_for_good(pid);
    const std::string log = testsupport::read_file(log_file);
    ASSERT_TRUE(ended) << "qtv hung after its display went away\n" << log;
    EXPECT_TRUE(WIFEXITED(status)) << "qtv ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << log;
    EXPECT_NE(log.find("qtv ends: exit() was called while the game ran"), std::string::npos) << log;
}
