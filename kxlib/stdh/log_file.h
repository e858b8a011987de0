// The program's log as a file a player can send: every line of SDL's log goes to the earlier output (stderr)
// and to a file in a folder, which is rotated to "<name>.1" at start and whenever it grows past its bound, the
// earlier ones moving up to "<name>.5", so the log of a session with a problem survives a few restarts and the
// files together never hold more than six times the bound.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace kxlog {

constexpr size_t default_log_bytes = 1u << 20;
// Earlier files kept beside the current one, "<name>.1" (the newest) to "<name>.5".
constexpr int kept_log_files = 5;

// Starts writing the log to folder/name (the folder must exist); false, with the log left as it was, when the
// file cannot be opened. Calling it again moves the log to the new file.
bool open_file(const std::string& folder, const std::string& name, size_t max_bytes = default_log_bytes);
// Stops writing the file and gives SDL's log its earlier output back.
void close_file();
// The file being written; empty when none.
std::string file_path();

// One kind of log line that outside input can cause over and over (a peer's bad packets): the first is written,
// then only the 2nd, 4th, 8th ... with their count, so that a flood writes a few dozen lines, not millions that
// rotate every earlier file away. Each kind registers itself; reset_repeated starts every count again.
class repeated_t {
public:
    repeated_t();
    repeated_t(const repeated_t&) = delete;
    repeated_t& operator=(const repeated_t&) = delete;
    // Counts one line; true when this one is to be written.
    bool due();
    uint64_t count() const { return m_count.load(); }
    void reset() { m_count = 0; }

private:
    std::atomic<uint64_t> m_count{0};
};
// A kind of log line that people cause now and then and a stranger can cause over and over (a program refused as it
// asks to enter a game): every line is written while the kind has lines to spend, burst at most, one coming back
// every refill_ms; past that a line is only counted, and the next one written says how many were left out. Among
// friends each line is written; a flood writes a line every refill_ms. The caller gives the time (ms).
class budget_t {
public:
    budget_t(int burst, uint32_t refill_ms);
    ~budget_t();
    budget_t(const budget_t&) = delete;
    budget_t& operator=(const budget_t&) = delete;
    // Counts one line at now; true when it is to be written, with how many were left out since the last one written.
    bool due(uint32_t now, uint64_t& left_out);
    void reset();

private:
    std::mutex m_mutex;
    const int m_burst;
    const uint32_t m_refill_ms;
    int m_lines;
    uint32_t m_since = 0; // when the last line came back (or the first was counted)
    bool m_started = false;
    uint64_t m_left_out = 0;
};
// SDL_Log of a line of the budget's kind at now, when the budget allows it; with " (N like it not written before)"
// after lines left out.
void write_budgeted(budget_t& budget, uint32_t now, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
// Starts every repeated_t's count and every budget_t's lines again.
void reset_repeated();
// SDL_Log of a counted line: the text, and from the second on " (N such so far)".
void write_repeated(uint64_t count, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

} // namespace kxlog

// SDL_Log for a line of one kind (this place in the code) that may come in floods; see repeated_t.
#define KXLOG_REPEATED(...)                                                                                            \
    do {                                                                                                               \
        static kxlog::repeated_t kxlog_kind_;                                                                          \
        if (kxlog_kind_.due()) kxlog::write_repeated(kxlog_kind_.count(), __VA_ARGS__);                               \
    } while (0)
