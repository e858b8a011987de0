/*
 * Swaps SDL's log output function for one that appends each message to a mutex-guarded list, and
 * puts the previous one back on destruction. Captures that overlap must therefore end in reverse
 * order of creation.
 */
#include "tests/support/log_capture.h"

namespace testsupport {

LogCapture::LogCapture() {
    SDL_LogGetOutputFunction(&previous_, &previous_data_);
    SDL_LogSetOutputFunction(&LogCapture::output, this);
}

LogCapture::~LogCapture() { SDL_LogSetOutputFunction(previous_, previous_data_); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

int LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // A line holding the text twice still adds 1, and an empty text matches every line.
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
}

void LogCapture::output(void* self, int, SDL_LogPriority, const char* message) {
    LogCapture* capture = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    capture->lines_.emplace_back(message ? message : "");
}

} // namespace testsupport
