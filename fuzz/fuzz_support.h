// What the harnesses share: a quiet log, an empty working folder, inputs split into several files, and the
// asset layer started over in-memory files. Every harness leaves the process as it found it after each
// input, so that LeakSanitizer sees only what an input really leaked.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// The separator of the files of one input (a document and its includes, say); the seeds teach it.
inline const std::string file_separator = "\n----\n";

// The input cut at each separator, at most max_parts pieces (the last one keeps the rest).
inline std::vector<std::string> split(const uint8_t* data, size_t size, size_t max_parts) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < max_parts) {
        const size_t at = all.find(file_separator, start);
        if (at == std::string::npos) break;
        parts.push_back(all.substr(start, at - start));
        start = at + file_separator.size();
    }
    parts.push_back(all.substr(start));
    return parts;
}

inline std::string join(const std::vector<std::string>& parts) {
    std::string all;
    for (size_t i = 0; i < parts.size(); ++i) all += (i ? file_separator : "") + parts[i];
    return all;
}

// Once per process: SDL's log goes nowhere (a damaged input logs on every run; with FUZZ_VERBOSE set it
// stays on, for reading what a saved input does), and an empty folder of our own is made, removed with
// everything in it when the process ends.
inline const testsupport::TempDir& start_process() {
    static testsupport::TempDir* folder = [] {
        if (!SDL_getenv("FUZZ_VERBOSE"))
            SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        // The legacy modules' internal checks report and go on, as the program's own handler lets them.
        SDL_SetAssertionHandler([](const SDL_AssertData*, void*) { return SDL_ASSERTION_IGNORE; }, nullptr);
        static testsupport::TempDir dir;
        // The user data folder too is ours: HOME names a folder inside it.
        const std::string home = dir.file("home");
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        return &dir;
    }();
    return *folder;
}

// While one input runs, the working folder is our empty folder, so names in the input find no file of the
// machine's by accident; libFuzzer's own relative paths (inputs, corpus, artifacts) keep their meaning.
class session_t {
  public:
    session_t() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || chdir(start_process().path().c_str()) != 0) std::abort();
    }
    ~session_t() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
    }
    session_t(const session_t&) = delete;
    session_t& operator=(const session_t&) = delete;

  private:
    int previous_;
};

// The user data folder's home.
inline std::string home_folder() { return start_process().file("home"); }

// Writes the bytes to a file of the working folder, creating its folders.
inline void write_file(const std::string& relative, const uint8_t* data, size_t size) {
    start_process().write(relative, std::string(reinterpret_cast<const char*>(data), size));
}

// The asset layer started afresh with the given files in memory (name -> bytes); they go with it.
class asset_files_t {
  public:
    asset_files_t() {
        AssetHelper::Reset();
        AssetHelper::Initialise();
    }
    ~asset_files_t() { AssetHelper::Reset(); }
    asset_files_t(const asset_files_t&) = delete;
    asset_files_t& operator=(const asset_files_t&) = delete;

    void add(const std::string& name, const std::string& bytes) {
        files_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        AssetHelper::addonfiles[name] = files_.back().get();
    }

  private:
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

// Reads what the stream holds to its end and closes it; its size.
inline size_t drain(SDL_RWops* rw) {
    return AssetHelper::read_whole_file(rw, 0xFFFFFFFFu, true).size();
}

} // namespace fuzz
