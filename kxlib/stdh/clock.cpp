/*
 * Reads time and waits through the source last set, or through SDL when none is; release and
 * acquire let other threads see a new source fully built.
 */
#include "kxlib/stdh/clock.h"

#include <SDL_timer.h>

#include <atomic>

namespace kxclock {
namespace {
std::atomic<source_t*> current{nullptr};
}

uint32_t ticks() {
    source_t* s = current.load(std::memory_order_acquire);
    return s ? s->ticks() : SDL_GetTicks();
}

void delay(uint32_t ms) {
    source_t* s = current.load(std::memory_order_acquire);
    if (s)
        s->delay(ms);
    else
        SDL_Delay(ms);
}

void set_source(source_t* source) { current.store(source, std::memory_order_release); }

} // namespace kxclock
