// Loaded into a program with LD_PRELOAD by the start-up benchmark: the first SDL_GL_SwapWindow writes the
// monotonic clock (nanoseconds, 8 bytes) to the descriptor named by QTV_PROBE_FD, then every swap goes on
// to SDL's own.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using swap_t = void (*)(SDL_Window*);
    static const swap_t real = reinterpret_cast<swap_t>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool reported = false;
    if (real) real(window);
    if (!reported) {
        reported = true;
        if (const char* fd = std::getenv("QTV_PROBE_FD")) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
            if (write(std::atoi(fd), &ns, sizeof ns) != sizeof ns) _exit(125);
        }
    }
}
