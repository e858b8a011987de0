// The real program qtv on the display: started in a data folder that holds only "qtv.settings" and
// "general.json", it opens its window and draws frames in the clear colour of "general.json" (seen from
// outside with xwd), and SIGTERM, which SDL turns into a quit event, ends it cleanly. A display that goes away
// under it ends it too. Showing no video, it has not loaded FFmpeg's libraries.
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

uint32_t be32(const std::string& data, size_t offset) {
    return uint32_t(uint8_t(data[offset])) << 24 | uint32_t(uint8_t(data[offset + 1])) << 16 |
           uint32_t(uint8_t(data[offset + 2])) << 8 | uint32_t(uint8_t(data[offset + 3]));
}

// The whole screen as xwd dumps it; empty when xwd failed.
std::string capture_screen(const std::string& display) {
    const std::string command = "xwd -root -silent -display '" + display + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        data.append(buffer, n);
    return pclose(pipe) == 0 ? data : std::string();
}

// Pixels of the dump that are exactly the colour (8-bit channels); -1 when the dump is not a true-colour
// ZPixmap.
long count_pixels(const std::string& dump, uint8_t red, uint8_t green, uint8_t blue) {
    if (dump.size() < 100) return -1;
    const uint32_t header_size = be32(dump, 0), format = be32(dump, 8), width = be32(dump, 16),
                   height = be32(dump, 20), byte_order = be32(dump, 28), bits_per_pixel = be32(dump, 44),
                   bytes_per_line = be32(dump, 48), red_mask = be32(dump, 56), green_mask = be32(dump, 60),
                   blue_mask = be32(dump, 64), colours = be32(dump, 76);
    if (format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32) || width == 0) return -1;
    // Xvfb's 24-bit screens are dumped with 24 bits a pixel but 4 bytes a pixel in each line.
    const size_t bytes_per_pixel = bytes_per_line >= width * 4 ? 4 : 3;
    const size_t pixels = size_t(header_size) + size_t(colours) * 12;
    if (pixels + size_t(bytes_per_line) * height > dump.size()) return -1;
    const auto channel = [](uint32_t value, uint32_t mask) {
        if (mask == 0) return 0u;
        while (!(mask & 1)) {
            mask >>= 1;
            value >>= 1;
        }
        return value & mask;
    };
    long count = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = pixels + size_t(y) * bytes_per_line + size_t(x) * bytes_per_pixel;
            uint32_t value = 0;
            for (size_t k = 0; k < bytes_per_pixel; ++k) {
                const uint32_t byte = uint8_t(dump[at + k]);
                value |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes_per_pixel - 1 - k));
            }
            if (channel(value, red_mask) == red && channel(value, green_mask) == green &&
                channel(value, blue_mask) == blue)
                ++count;
        }
    }
    return count;
}

// Waits for the child; true with its status when it ended within the time.
bool wait_for(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        if (got < 0) return false;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Starts qtv in the data folder on the display, its error output into the log file.
pid_t start_qtv(const testsupport::TempDir& data, const testsupport::TempDir& home, const std::string& log_file,
                const std::string& display) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(data.path().c_str()) != 0) _exit(120);
        setenv("HOME", home.path().c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen(log_file.c_str(), "w", stderr)) _exit(121);
        execl(QTV_PROGRAM, QTV_PROGRAM, static_cast<char*>(nullptr));
        _exit(122);
    }
    return pid;
}

// Ends a child that is still running, for good.
void end_for_good(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// An X server of the test's own, on a display number no other server holds; empty display when none started.
struct own_display_t {
    pid_t pid = -1;
    std::string display;

    own_display_t() {
        for (int n = 150; n < 200 && display.empty(); ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            const std::string name = ":" + std::to_string(n);
            pid = fork();
            if (pid < 0) return;
            if (pid == 0) {
                if (!freopen("/dev/null", "w", stderr)) _exit(121);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(122);
            }
            int status = 0;
            for (int i = 0; i < 100; ++i) {
                if (std::filesystem::exists(socket)) {
                    display = name;
                    break;
                }
                if (waitpid(pid, &status, WNOHANG) == pid) break; // another server took the number first
                std::this_thread::sleep_for(50ms);
            }
            if (display.empty()) end();
        }
    }
    ~own_display_t() { end(); }
    void end() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        if (!wait_for(pid, 10s, status)) end_for_good(pid);
        pid = -1;
    }
};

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
        ended = wait_for(pid, 30s, status);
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
}

// Xlib ends the program with exit() when its display goes away: the worker pool, the legacy thread, the audio
// device and the decoder must not hold that exit up.
TEST(ProgramSmoke, EndsWhenItsDisplayGoesAway) {
    if (!testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30))
        GTEST_SKIP() << "this process serves the other GL request";
    own_display_t server;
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

    ended = wait_for(pid, 30s, status);
    if (!ended) end_for_good(pid);
    const std::string log = testsupport::read_file(log_file);
    ASSERT_TRUE(ended) << "qtv hung after its display went away\n" << log;
    EXPECT_TRUE(WIFEXITED(status)) << "qtv ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << log;
}
