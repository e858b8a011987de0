// A thread of a test that never outlives its scope: leaving it (a failed ASSERT's return included) first runs the
// unblock step, which makes the body return at once (shuts its socket down, opens its gate), then joins. A joinable
// std::thread destroyed that way would end the whole test program instead.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace testsupport {

class scoped_thread_t {
public:
    template <typename Body>
    explicit scoped_thread_t(Body body, std::function<void()> unblock = {})
        : unblock_(std::move(unblock)), thread_(std::move(body)) {}
    ~scoped_thread_t() {
        if (!thread_.joinable()) return;
        if (unblock_) unblock_();
        thread_.join();
    }
    scoped_thread_t(const scoped_thread_t&) = delete;
    scoped_thread_t& operator=(const scoped_thread_t&) = delete;

    // The test's own end of the thread: waits for the body to return by itself.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<void()> unblock_;
    std::thread thread_;
};

} // namespace testsupport
