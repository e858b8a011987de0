// Loaded into a program with LD_PRELOAD by the start-up benchmark: the first SDL_GL_SwapWindow writes the
// monotonic clock and the CPU time the process has used so far (all its threads; nanoseconds, 8 bytes each)
// to the descriptor named by QTV_PROBE_FD, then every swap goes on to SDL's own.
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
            timespec now, used;
            clock_gettime(CLOCK_MONOTONIC, &now);
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            const int64_t ns[2] = {int64_t(now.tv_sec) * 1000000000 + now.tv_nsec,
                                   int64_t(used.tv_sec) * 1000000000 + used.tv_nsec};
            if (write(std::atoi(fd), ns, sizeof ns) != sizeof ns) _exit(125);
        }
    }
}
