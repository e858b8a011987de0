// Captures the internal checks reported through SDL's assertion handler while it lives; each is ignored and
// the code goes on.
#pragma once

#include <SDL_assert.h>

#include <string>
#include <vector>

namespace testsupport {

// Saves SDL's current handler and its data, then installs its own with this object as the user
// data; the destructor puts the saved pair back. Captures that nest must therefore end in reverse
// order of their making.
class AssertionCapture {
public:
    struct report {
        std::string condition;
        std::string function;
        std::string file;
        int line = 0;
    };

    AssertionCapture() {
        previous_ = SDL_GetAssertionHandler(&previous_data_);
        SDL_SetAssertionHandler(&handler, this);
    }
    ~AssertionCapture() { SDL_SetAssertionHandler(previous_, previous_data_); }
    // SDL holds this object's address, so a copy would restore the old handler a second time.
    AssertionCapture(const AssertionCapture&) = delete;
    AssertionCapture& operator=(const AssertionCapture&) = delete;

    const std::vector<report>& reports() const { return reports_; }
    void clear() { reports_.clear(); }

private:
    static SDL_AssertState handler(const SDL_AssertData* data, void* self) {
        // Copies the texts into strings of its own, with a null pointer becoming an empty string.
        static_cast<AssertionCapture*>(self)->reports_.push_back(
            {data->condition ? data->condition : "", data->function ? data->function : "",
             data->filename ? data->filename : "", data->linenum});
        return SDL_ASSERTION_IGNORE;
    }

    std::vector<report> reports_;
    SDL_AssertionHandler previous_ = nullptr;
    void* previous_data_ = nullptr;
};

} // namespace testsupport
