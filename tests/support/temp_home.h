// A temporary home folder for one test: HOME names a fresh TempDir while the object lives, and the previous
// HOME (or its absence) comes back afterwards. Services that cache their folder must be reset by the test.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>

namespace testsupport {

class TempHome {
  public:
    TempHome() {
        const char* old = std::getenv("HOME");
        had_home_ = old != nullptr;
        if (old) old_home_ = old;
        setenv("HOME", dir.path().c_str(), 1);
    }
    ~TempHome() {
        if (had_home_)
            setenv("HOME", old_home_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    TempDir dir;

  private:
    bool had_home_ = false;
    std::string old_home_;
};

} // namespace testsupport
