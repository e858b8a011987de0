// Waits for a condition that another thread or process makes true, with a generous limit that only a failing test
// reaches: a loaded machine may hold a thread back for seconds, so the limit catches a hang, never slowness.
#pragma once

#include "tests/support/time_scale.h"

#include <chrono>
#include <thread>

namespace testsupport {

template <typename Pred> bool wait_until(Pred pred, std::chrono::milliseconds limit = hang_limit(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace testsupport
