// Captures the lines written through SDL's log while it lives, for tests that check log output.
#pragma once

#include <SDL_log.h>

#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // How many captured lines contain the text.
    int count(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    static void output(void* self, int category, SDL_LogPriority priority, const char* message);
    std::vector<std::string> lines_;
    SDL_LogOutputFunction previous_ = nullptr;
    void* previous_data_ = nullptr;
};

} // namespace testsupport
