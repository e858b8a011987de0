// Running the real program qtv in tests: the screen as xwd dumps it, decoded to pixels, and waiting for or ending
// a child process.
#pragma once

#include "tests/support/time_scale.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The whole screen of the display as xwd dumps it; empty when xwd failed.
std::string capture_screen(const std::string& display);

// A true-colour screen dump as 0xRRGGBB pixels, row by row from the top; empty when the dump is not a
// true-colour ZPixmap of 24 or 32 bits a pixel.
struct screen_pixels_t {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
screen_pixels_t decode_screen(const std::string& dump);

// The whole screen of the display as pixels, taken in this process through libX11 (loaded at run time): a capture
// takes milliseconds where starting xwd takes seconds on a busy machine, long enough to miss a card that shows for
// a few. Through xwd when libX11 cannot be loaded; no pixels when neither works.
screen_pixels_t capture_pixels(const std::string& display);

// Pixels of the dump that are exactly the colour; -1 when the dump cannot be decoded.
long count_pixels(const std::string& dump, uint8_t red, uint8_t green, uint8_t blue);

// Starts the program in the folder on the display with a home folder of the test's own, software GL and SDL's
// dummy audio, its error output into the log file; the child's pid (-1 when fork failed).
pid_t start_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& home, const std::string& log_file, const std::string& display);

// How long a process may take to end once asked, at any load: only a hang reaches it. The end includes the
// kernel's tear-down of the address space, which on a machine loaded to ten times its cores took 28 s for a game
// process of 500 MB.
inline constexpr std::chrono::seconds process_end_limit = hang_limit(120);

// Waits for the child; true with its status when it ended within the time (false for no child: pid <= 0).
bool wait_for(pid_t pid, std::chrono::milliseconds limit, int& status);

// Ends a child that is still running, for good, and reaps it; nothing for pid <= 0.
void end_for_good(pid_t pid);

// A child process that never outlives the test's scope (a failed ASSERT's return included): ended for good and
// reaped with the object. pid is what fork() answered: 0 in the child itself, which leaves by _exit and never
// runs this destructor.
struct scoped_child_t {
    pid_t pid = -1;

    explicit scoped_child_t(pid_t child) : pid(child) {}
    ~scoped_child_t() {
        if (pid > 0) end_for_good(pid);
    }
    scoped_child_t(const scoped_child_t&) = delete;
    scoped_child_t& operator=(const scoped_child_t&) = delete;
};

// An X server of the test's own (Xvfb, 1280 x 1024 x 24) on a display number it picks free, so that the
// programs of tests that CTest runs side by side neither cover each other's windows nor take each other's input.
// The display is empty when no server started; end() stops the server early.
struct own_display_t {
    pid_t pid = -1;
    std::string display;

    own_display_t();
    ~own_display_t();
    own_display_t(const own_display_t&) = delete;
    own_display_t& operator=(const own_display_t&) = delete;
    void end();
};

// Input as a player gives it, through the display's XTest extension (libX11 and libXtst are loaded at run time):
// the pointer to (x, y) on the screen, then a press and release of each key, named as X names key symbols
// ("Return"). False when the libraries, the extension or the display are not there.
bool send_x_input(const std::string& display, int x, int y, const std::vector<std::string>& keys);

} // namespace testsupport
