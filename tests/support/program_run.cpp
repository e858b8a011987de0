/*
 * Runs programs as child processes for tests, reads an X display's screen as 0xRRGGBB pixels and
 * feeds it pointer and key input. Pixels come either from an xwd dump that decode_screen parses or
 * straight from libX11 in capture_pixels, and both paths cut the colours out with channel.
 * own_display_t starts a server whose display name the other functions accept, and its end()
 * relies on wait_for and end_for_good to reap the process. The X libraries are opened at run time,
 * so their functions are called through pointers that dlsym finds.
 */
#include "tests/support/program_run.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// The caller must make sure that offset + 3 lies inside the data. The casts to uint8_t keep bytes
// from 0x80 up from being sign-extended into the higher ones.
uint32_t be32(const std::string& data, size_t offset) {
    return uint32_t(uint8_t(data[offset])) << 24 | uint32_t(uint8_t(data[offset + 1])) << 16 |
           uint32_t(uint8_t(data[offset + 2])) << 8 | uint32_t(uint8_t(data[offset + 3]));
}

// Shifts mask and value down together until the mask's lowest set bit is bit 0: value 0x123456
// with mask 0xFF00 gives 0x34. A zero mask would never get there, hence the early return. The
// result is not scaled, so packing it into 0xRRGGBB suits masks of eight bits.
uint32_t channel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        value >>= 1;
    }
    return value & mask;
}

} // namespace

std::string capture_screen(const std::string& display) {
    const std::string command = "xwd -root -silent -display '" + display + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string data;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) data.append(buffer, n);
    // A dump cut short by a failing xwd is dropped whole, as its exit status is known only after
    // the pipe is read to its end.
    return pclose(pipe) == 0 ? data : std::string();
}

screen_pixels_t decode_screen(const std::string& dump) {
    screen_pixels_t screen;
    // The fixed part of an xwd header is 100 bytes, and the fields read below all lie within it.
    if (dump.size() < 100) return screen;
    const uint32_t header_size = be32(dump, 0), format = be32(dump, 8), width = be32(dump, 16),
                   height = be32(dump, 20), byte_order = be32(dump, 28), bits_per_pixel = be32(dump, 44),
                   bytes_per_line = be32(dump, 48), red_mask = be32(dump, 56), green_mask = be32(dump, 60),
                   blue_mask = be32(dump, 64), colours = be32(dump, 76);
    // Format 2 is ZPixmap, where each pixel's bytes lie together.
    if (format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32) || width == 0) return screen;
    // A 24-bit dump packs its pixels in three bytes; its lines may still be padded to four bytes a pixel.
    const size_t bytes_per_pixel = bits_per_pixel / 8;
    // The pixels follow the header, whose size includes the window name, and a colour table of 12
    // bytes an entry: a header of 108 bytes and 256 colours put them at 108 + 3072 = 3180.
    const size_t start = size_t(header_size) + size_t(colours) * 12;
    // These two conditions keep the reads of the loop below inside the dump; the sums are done in
    // size_t so that large header values do not wrap at 32 bits.
    if (start + size_t(bytes_per_line) * height > dump.size() || bytes_per_line < width * bytes_per_pixel)
        return screen;
    screen.width = width;
    screen.height = height;
    screen.pixels.reserve(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = start + size_t(y) * bytes_per_line + size_t(x) * bytes_per_pixel;
            uint32_t value = 0;
            for (size_t k = 0; k < bytes_per_pixel; ++k) {
                const uint32_t byte = uint8_t(dump[at + k]);
                // Byte order 0 means least significant first: 56 34 12 00 becomes 0x123456, as
                // does 00 12 34 56 in the other order.
                value |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes_per_pixel - 1 - k));
            }
            screen.pixels.push_back(channel(value, red_mask) << 16 | channel(value, green_mask) << 8 |
                                    channel(value, blue_mask));
        }
    return screen;
}

screen_pixels_t capture_pixels(const std::string& display) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // Only a library that does not load leads to xwd; a missing symbol or a display that does not
    // open gives an empty screen.
    if (!x11) return decode_screen(capture_screen(display));
    using open_t = Display* (*)(const char*);
    using close_t = int (*)(Display*);
    using root_t = Window (*)(Display*);
    using size_t_ = int (*)(Display*, int);
    using screen_t = int (*)(Display*);
    using get_t = XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    const auto open = reinterpret_cast<open_t>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<close_t>(dlsym(x11, "XCloseDisplay"));
    const auto root = reinterpret_cast<root_t>(dlsym(x11, "XDefaultRootWindow"));
    const auto default_screen = reinterpret_cast<screen_t>(dlsym(x11, "XDefaultScreen"));
    const auto width = reinterpret_cast<size_t_>(dlsym(x11, "XDisplayWidth"));
    const auto height = reinterpret_cast<size_t_>(dlsym(x11, "XDisplayHeight"));
    const auto get = reinterpret_cast<get_t>(dlsym(x11, "XGetImage"));
    screen_pixels_t screen;
    Display* connection = open && close && root && default_screen && width && height && get ? open(display.c_str())
                                                                                            : nullptr;
    if (connection) {
        const int number = default_screen(connection);
        XImage* image = get(connection, root(connection), 0, 0, unsigned(width(connection, number)),
                            unsigned(height(connection, number)), ~0ul, ZPixmap);
        if (image) {
            screen.width = uint32_t(image->width);
            screen.height = uint32_t(image->height);
            screen.pixels.reserve(size_t(screen.width) * screen.height);
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x) {
                    const unsigned long value = XGetPixel(image, x, y);
                    screen.pixels.push_back(channel(uint32_t(value), uint32_t(image->red_mask)) << 16 |
                                            channel(uint32_t(value), uint32_t(image->green_mask)) << 8 |
                                            channel(uint32_t(value), uint32_t(image->blue_mask)));
                }
            // XGetPixel and XDestroyImage are macros that call through pointers in the image into
            // libX11, so the image must be gone before the library is unloaded.
            XDestroyImage(image);
        }
        close(connection);
    }
    dlclose(x11);
    return screen;
}

long count_pixels(const std::string& dump, uint8_t red, uint8_t green, uint8_t blue) {
    const screen_pixels_t screen = decode_screen(dump);
    // Tells a dump that cannot be decoded from one in which the colour does not occur, which gives
    // 0.
    if (screen.width == 0) return -1;
    const uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    long count = 0;
    for (uint32_t pixel : screen.pixels) count += pixel == colour;
    return count;
}

pid_t start_program(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& home, const std::string& log_file, const std::string& display) {
    // The pointers borrow the strings' buffers, which the child has in its own copy of the memory
    // until execv replaces it.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // From here on a relative log file or program path is resolved against the folder. The
        // exit codes tell the failed step: 120 the folder, 121 the log, 122 the start itself.
        // _exit leaves out the exit handlers and stdio buffers copied from the parent.
        if (chdir(folder.c_str()) != 0) _exit(120);
        setenv("HOME", home.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen(log_file.c_str(), "w", stderr)) _exit(121);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    return pid;
}

// Polls every 50 ms. True means the child is reaped, so its pid must not be used again. False
// covers both a timeout and a failing waitpid, and with a limit of zero the child is not even
// looked at.
bool wait_for(pid_t pid, std::chrono::milliseconds limit, int& status) {
    if (pid <= 0) return false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        if (got < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void end_for_good(pid_t pid) {
    // kill(-1) would reach every process there is: only a child of ours is ended.
    if (pid <= 0) return;
    int status = 0;
    // Non-zero means that the child was reaped just now or is not ours to wait for. At 0 it is
    // still unreaped, so its number cannot have passed to another process when the kill follows.
    if (waitpid(pid, &status, WNOHANG) != 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

own_display_t::own_display_t() {
    // Xvfb picks a free number itself and writes it once it takes connections: servers that tests start side by side
    // never race for one.
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (!freopen("/dev/null", "w", stderr)) _exit(121);
        // The write end stays open across exec, and the server gets its number as text.
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(122);
    }
    // With the parent's copy closed, a server that dies closes the last write end and the read
    // below ends at once instead of waiting for the timeout.
    close(ready[1]);
    std::string number;
    if (pid > 0) {
        // A loaded machine can take seconds to start a server.
        pollfd wait{ready[0], POLLIN, 0};
        // The 20 seconds apply to each byte, not to the whole number. "99" and a newline give the
        // display ":99".
        char c;
        while (poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    }
    close(ready[0]);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
        display = ":" + number;
    else
        end();
}

own_display_t::~own_display_t() { end(); }

// SIGTERM first lets the server remove its lock file and socket; SIGKILL follows if it has not
// ended after 10 seconds. Setting pid to -1 makes a second call, such as the destructor's, do
// nothing. The display string keeps its text.
void own_display_t::end() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!wait_for(pid, std::chrono::seconds(10), status)) end_for_good(pid);
    pid = -1;
}

bool send_x_input(const std::string& display, int x, int y, const std::vector<std::string>& keys) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtest = x11 ? dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    // The returns go through here once the libraries are tried, so whichever was loaded is
    // unloaded, libXtst before the libX11 it depends on.
    const auto done = [&](bool result) {
        if (xtest) dlclose(xtest);
        if (x11) dlclose(x11);
        return result;
    };
    if (!xtest) return done(false);
    using open_t = void* (*)(const char*);
    using close_t = int (*)(void*);
    using flush_t = int (*)(void*);
    using keysym_t = unsigned long (*)(const char*);
    using keycode_t = unsigned char (*)(void*, unsigned long);
    using motion_t = int (*)(void*, int, int, int, unsigned long);
    using key_t = int (*)(void*, unsigned int, int, unsigned long);
    const auto open = reinterpret_cast<open_t>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<close_t>(dlsym(x11, "XCloseDisplay"));
    const auto flush = reinterpret_cast<flush_t>(dlsym(x11, "XFlush"));
    const auto keysym = reinterpret_cast<keysym_t>(dlsym(x11, "XStringToKeysym"));
    const auto keycode = reinterpret_cast<keycode_t>(dlsym(x11, "XKeysymToKeycode"));
    const auto motion = reinterpret_cast<motion_t>(dlsym(xtest, "XTestFakeMotionEvent"));
    const auto key = reinterpret_cast<key_t>(dlsym(xtest, "XTestFakeKeyEvent"));
    if (!open || !close || !flush || !keysym || !keycode || !motion || !key) return done(false);
    void* connection = open(display.c_str());
    if (!connection) return done(false);
    // Screen -1 means the one the pointer is on already.
    bool sent = motion(connection, -1, x, y, 0) != 0;
    // Xlib buffers requests, so without a flush the pauses below would pass before the server saw
    // the event.
    flush(connection);
    for (const std::string& name : keys) {
        const unsigned char code = keycode(connection, keysym(name.c_str()));
        // An unknown name or a symbol missing from the keyboard map has code 0; the remaining keys
        // are still sent, but the result is false.
        if (code == 0) {
            sent = false;
            continue;
        }
        // A key held for a few frames, as a finger holds it: the game polls its events once a frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The call stands left of && so that an earlier failure does not skip it; the release
        // below does the same, or a key could stay down.
        sent = key(connection, code, 1, 0) != 0 && sent;
        flush(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sent = key(connection, code, 0, 0) != 0 && sent;
        flush(connection);
    }
    // Must come before done, which unloads the code that close points to.
    close(connection);
    return done(sent);
}

} // namespace testsupport
