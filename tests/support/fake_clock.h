// A manual clock for tests: time moves only when the test advances it or when code under test delays.
#pragma once

#include "kxlib/stdh/clock.h"

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

class FakeClock : public kxclock::source_t {
public:
    explicit FakeClock(uint32_t start = 1000) : now_(start) { kxclock::set_source(this); }
    ~FakeClock() override { kxclock::set_source(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    uint32_t ticks() override { return now_.load(); }
    // A delay advances the time at once; yielding lets other threads see it.
    void delay(uint32_t ms) override {
        now_ += ms;
        if (on_delay) on_delay();
        std::this_thread::yield();
    }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t t) { now_ = t; }

private:
    std::atomic<uint32_t> now_;

public:
    // Run after each delay of the code under test: what the other side does while that code waits (a peer's
    // answer delivered, a link dropped). Set and read on the waiting thread only.
    std::function<void()> on_delay;
};

} // namespace testsupport
