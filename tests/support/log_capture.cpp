#include "tests/support/log_capture.h"

namespace testsupport {

LogCapture::LogCapture() {
    SDL_LogGetOutputFunction(&previous_, &previous_data_);
    SDL_LogSetOutputFunction(&LogCapture::output, this);
}

LogCapture::~LogCapture() { SDL_LogSetOutputFunction(previous_, previous_data_); }

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
    return n;
}

void LogCapture::output(void* self, int, SDL_LogPriority, const char* message) {
    static_cast<LogCapture*>(self)->lines_.emplace_back(message ? message : "");
}

} // namespace testsupport
