// Waits for a condition that another thread makes true, with a generous limit that only a failing test reaches.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

template <typename Pred> bool wait_until(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace testsupport
