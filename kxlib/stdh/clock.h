// The one clock of the program: milliseconds of the SDL tick counter and delays, replaceable by tests so
// time-driven code (retries, periodic threads, frame pacing, game ticks) runs without real sleeps.
#pragma once

#include <cstdint>

namespace kxclock {

class source_t {
public:
    virtual ~source_t() = default;
    virtual uint32_t ticks() = 0;
    virtual void delay(uint32_t ms) = 0;
};

// Milliseconds since SDL started (or the test source's time).
uint32_t ticks();
// Waits ms milliseconds (a test source may just advance its time).
void delay(uint32_t ms);
// Replaces the clock; null restores SDL's. The source must outlive its use.
void set_source(source_t* source);

} // namespace kxclock
