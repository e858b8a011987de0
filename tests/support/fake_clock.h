// A manual clock for tests: time moves only when the test advances it or when code under test delays.
#pragma once

#include "kxlib/stdh/clock.h"

#include <atomic>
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
        std::this_thread::yield();
    }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t t) { now_ = t; }

private:
    std::atomic<uint32_t> now_;
};

} // namespace testsupport
