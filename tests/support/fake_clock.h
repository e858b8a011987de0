// A manual clock for tests: time moves only when the test advances it or when code under test delays.
#pragma once

#include "kxlib/stdh/clock.h"

#include <atomic>
#include <chrono>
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

// The real time, with a count of the delays of one watched thread of the code under test. A polling thread delays
// when it has looked and found nothing: two of its delays after the test handed it something mean it has taken it,
// which the test waits for instead of sleeping and hoping. Installed for its lifetime, which must outlast the
// threads that read it.
class WatchedWallClock : public kxclock::source_t {
public:
    WatchedWallClock() { kxclock::set_source(this); }
    ~WatchedWallClock() override { kxclock::set_source(nullptr); }
    WatchedWallClock(const WatchedWallClock&) = delete;
    WatchedWallClock& operator=(const WatchedWallClock&) = delete;

    uint32_t ticks() override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        return uint32_t(1000 + ms.count());
    }
    void delay(uint32_t ms) override {
        if (std::this_thread::get_id() == watched.load()) ++delays;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    std::atomic<std::thread::id> watched{};
    std::atomic<uint64_t> delays{0};

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace testsupport
