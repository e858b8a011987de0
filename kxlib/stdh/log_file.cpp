// The log file beside SDL's log output; see the header.
#include "kxlib/stdh/log_file.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace kxlog {
namespace {

// SDL's log is written from every thread (the audio device's, the workers', the legacy game's).
std::mutex log_mutex;
// The stream, path, bound and byte count change together under log_mutex; a null stream means that
// lines go to the earlier output only.
std::FILE* log_stream = nullptr;
std::string log_path;
size_t log_bound = default_log_bytes;
size_t log_written = 0;
SDL_LogOutputFunction earlier_output = nullptr;
void* earlier_data = nullptr;

// Indexed by SDL_LogPriority, whose real priorities start at 1 with VERBOSE, so slot 0 only keeps
// the others in step.
const char* const priority_names[SDL_NUM_LOG_PRIORITIES] = {"", "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL"};

// The earlier files move up one number ("<name>.1" becomes "<name>.2", ... the fifth goes), the file that was there
// becomes "<name>.1" and the new one starts empty: the logs of five earlier runs (or bounds) stay.
std::FILE* start_file(const std::string& path) {
    const auto numbered = [&path](int n) { return path + "." + std::to_string(n); };
    // From the oldest down: .4 replaces .5, then .3 becomes .4. Counting upwards would carry .1
    // over every other file. A missing number just makes its rename fail, which is harmless.
    for (int n = kept_log_files - 1; n >= 1; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    std::rename(path.c_str(), numbered(1).c_str());
    std::FILE* f = std::fopen(path.c_str(), "w");
    return f;
}

void write_line(void* data, int category, SDL_LogPriority priority, const char* message) {
    {
        std::lock_guard<std::mutex> lock(log_mutex);
        if (log_stream && message) {
            const std::time_t now = std::time(nullptr);
            std::tm parts{};
            localtime_r(&now, &parts);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
            const int p = int(priority);
            const int n = std::fprintf(log_stream, "%s %s: %s\n", stamp,
                                       p > 0 && p < SDL_NUM_LOG_PRIORITIES ? priority_names[p] : "", message);
            // Flushed line by line, so that what was logged just before a crash is already out of
            // the process's buffer.
            std::fflush(log_stream);
            if (n > 0) log_written += size_t(n);
            // Tested after the write, so a file can pass its bound by its last line. If the new
            // file cannot be opened, the stream is null and later lines skip this block.
            if (log_written > log_bound) {
                std::fclose(log_stream);
                log_stream = start_file(log_path);
                log_written = 0;
            }
        }
    }
    // Called after log_mutex is released, so a slow earlier output does not hold up file_path or
    // another thread's file write.
    if (earlier_output) earlier_output(data, category, priority, message);
}

std::mutex kinds_mutex;
// A static inside the function exists from the first registration on, whatever order the static
// objects of other source files are constructed in.
std::vector<repeated_t*>& kinds() {
    static std::vector<repeated_t*> list;
    return list;
}
std::vector<budget_t*>& budgets() {
    static std::vector<budget_t*> list;
    return list;
}

} // namespace

// The list keeps this pointer and nothing takes it off again, so a repeated_t must live as long as
// reset_repeated may be called; KXLOG_REPEATED makes its own static.
repeated_t::repeated_t() {
    std::lock_guard<std::mutex> lock(kinds_mutex);
    kinds().push_back(this);
}

bool repeated_t::due() {
    const uint64_t n = ++m_count;
    // Clearing the lowest set bit leaves 0 only for a power of two: 4 & 3 is 0, so the 4th is
    // written; 6 & 5 is 4, so the 6th is not.
    return (n & (n - 1)) == 0;
}

budget_t::budget_t(int burst, uint32_t refill_ms)
    : m_burst(burst < 1 ? 1 : burst), m_refill_ms(refill_ms < 1 ? 1 : refill_ms), m_lines(m_burst) {
    std::lock_guard<std::mutex> lock(kinds_mutex);
    budgets().push_back(this);
}

budget_t::~budget_t() {
    std::lock_guard<std::mutex> lock(kinds_mutex);
    std::vector<budget_t*>& list = budgets();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            break;
        }
}

// With burst 3 and refill 1000, lines at 0, 100 and 200 ms spend the budget and one at 300 is only
// counted. At 1000 one line has come back, so that one is written with left_out 1.
bool budget_t::due(uint32_t now, uint64_t& left_out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started) {
        m_started = true;
        m_since = now;
    }
    // Signed: a clock that steps back a little brings nothing back.
    const int32_t passed = int32_t(now - m_since);
    if (passed > 0 && m_lines < m_burst) {
        const uint32_t back = uint32_t(passed) / m_refill_ms;
        m_lines = int(std::min<uint32_t>(uint32_t(m_burst), uint32_t(m_lines) + back));
        // Moves on by whole refills only, keeping the remainder: after 2500 ms at 1000 each, two
        // lines are back and 500 ms count towards the third.
        m_since += back * m_refill_ms;
    }
    // A full budget saves up no time; the wait for the next line starts when one is spent.
    if (m_lines >= m_burst) m_since = now;
    if (m_lines == 0) {
        ++m_left_out;
        return false;
    }
    --m_lines;
    left_out = m_left_out;
    m_left_out = 0;
    return true;
}

void budget_t::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines = m_burst;
    m_started = false;
    m_left_out = 0;
}

void write_budgeted(budget_t& budget, uint32_t now, const char* format, ...) {
    uint64_t left_out = 0;
    if (!budget.due(now, left_out)) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (left_out > 0) SDL_Log("%s (%llu like it not written before)", text, static_cast<unsigned long long>(left_out));
    else SDL_Log("%s", text);
}

// Locks kinds_mutex, then each budget's own mutex. due takes only its own, so the two cannot block
// each other; keep that order.
void reset_repeated() {
    std::lock_guard<std::mutex> lock(kinds_mutex);
    for (repeated_t* kind : kinds()) kind->reset();
    for (budget_t* budget : budgets()) budget->reset();
}

void write_repeated(uint64_t count, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (count > 1) SDL_Log("%s (%llu such so far)", text, static_cast<unsigned long long>(count));
    else SDL_Log("%s", text);
}

bool open_file(const std::string& folder, const std::string& name, size_t max_bytes) {
    if (folder.empty() || name.empty()) return false;
    const std::string path = folder + "/" + name;
    {
        std::lock_guard<std::mutex> lock(log_mutex);
        std::FILE* f = start_file(path);
        if (!f) return false;
        // The old stream is closed only once the new one is open, so a failed open leaves the
        // current file being written.
        if (log_stream) std::fclose(log_stream);
        log_stream = f;
        log_path = path;
        log_bound = max_bytes;
        log_written = 0;
    }
    SDL_LogOutputFunction current = nullptr;
    void* current_data = nullptr;
    SDL_LogGetOutputFunction(&current, &current_data);
    // On a second call write_line is already installed; saving it as the earlier output would make
    // it call itself without end.
    if (current != &write_line) {
        earlier_output = current;
        earlier_data = current_data;
        SDL_LogSetOutputFunction(&write_line, earlier_data);
    }
    return true;
}

void close_file() {
    SDL_LogOutputFunction current = nullptr;
    void* current_data = nullptr;
    SDL_LogGetOutputFunction(&current, &current_data);
    // Restores the output only if write_line is still the one installed; a function set later by
    // other code stays in place.
    if (current == &write_line) SDL_LogSetOutputFunction(earlier_output, earlier_data);
    std::lock_guard<std::mutex> lock(log_mutex);
    if (log_stream) std::fclose(log_stream);
    log_stream = nullptr;
    log_path.clear();
    log_written = 0;
    earlier_output = nullptr;
    earlier_data = nullptr;
}

std::string file_path() {
    std::lock_guard<std::mutex> lock(log_mutex);
    return log_path;
}

} // namespace kxlog
