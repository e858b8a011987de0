// Captures the lines written through SDL's log while it lives, for tests that check log output. Threads of the code
// under test (a network thread, the worker pool) may log while the test reads.
#pragma once

#include <SDL_log.h>

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // How many captured lines contain the text.
    int count(const std::string& text) const;
    void clear();

private:
    static void output(void* self, int category, SDL_LogPriority priority, const char* message);
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    SDL_LogOutputFunction previous_ = nullptr;
    void* previous_data_ = nullptr;
};

} // namespace testsupport
