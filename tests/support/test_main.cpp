// The main of every test program. A program runs all its tests in one process, and the code under test logs a
// lot through SDL: each test's log lines are held back and printed only when the test fails, after its name,
// so that a failure's output stays short enough to read. QTV_TEST_LOG=all prints every line as it comes.
#include <SDL_log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char* priority_name(SDL_LogPriority priority) {
    switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE: return "VERBOSE";
    case SDL_LOG_PRIORITY_DEBUG: return "DEBUG";
    case SDL_LOG_PRIORITY_INFO: return "INFO";
    case SDL_LOG_PRIORITY_WARN: return "WARN";
    case SDL_LOG_PRIORITY_ERROR: return "ERROR";
    case SDL_LOG_PRIORITY_CRITICAL: return "CRITICAL";
    default: return "LOG";
    }
}

class held_log_t : public testing::EmptyTestEventListener {
  public:
    void install() {
        pid_ = getpid();
        SDL_LogGetOutputFunction(&direct_, &direct_data_);
        SDL_LogSetOutputFunction(&held_log_t::output, this);
    }

  private:
    void OnTestStart(const testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
        in_test_ = true;
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            in_test_ = false;
            lines.swap(lines_);
        }
        if (!info.result()->Failed() || lines.empty()) return;
        std::fflush(stdout);
        std::fprintf(stderr, "SDL log of %s.%s:\n", info.test_suite_name(), info.name());
        for (const std::string& line : lines)
            std::fprintf(stderr, "  %s\n", line.c_str());
        std::fflush(stderr);
    }

    static void output(void* self, int category, SDL_LogPriority priority, const char* message) {
        static_cast<held_log_t*>(self)->take(category, priority, message ? message : "");
    }
    void take(int category, SDL_LogPriority priority, const char* message) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A forked child (a death test) has no listener to print for it.
            if (in_test_ && getpid() == pid_) {
                std::string line = std::string(priority_name(priority)) + ": " + message;
                while (!line.empty() && line.back() == '\n')
                    line.pop_back();
                lines_.push_back(std::move(line));
                return;
            }
        }
        if (direct_) direct_(direct_data_, category, priority, message);
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool in_test_ = false;
    pid_t pid_ = 0;
    SDL_LogOutputFunction direct_ = nullptr;
    void* direct_data_ = nullptr;
};

// HOME in a temporary folder of the program's own: what the code under test keeps in the user data folder
// (settings, formations) never reaches the user's, and the user's files never reach a test.
std::string own_home() {
    char path[] = "/tmp/qtv-test-home-XXXXXX";
    if (!mkdtemp(path)) return {};
    setenv("HOME", path, 1);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // A death test's child process writes its log where the parent reads it.
    bool death_test_child = false;
    for (int i = 1; i < argc; ++i)
        death_test_child = death_test_child || std::strstr(argv[i], "internal_run_death_test") != nullptr;
    testing::InitGoogleTest(&argc, argv);
    const char* mode = std::getenv("QTV_TEST_LOG");
    if (!death_test_child && !(mode && std::strcmp(mode, "all") == 0)) {
        auto* held = new held_log_t;
        held->install();
        testing::UnitTest::GetInstance()->listeners().Append(held);
    }
    // A death test's child keeps its parent's.
    const std::string home = death_test_child ? std::string() : own_home();
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
    return result;
}
