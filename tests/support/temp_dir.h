// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Path of a file inside the folder ("a/b.txt" -> "<dir>/a/b.txt").
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes bytes to a file inside the folder, creating its sub-folders.
    void write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

std::string read_file(const std::string& path);

} // namespace testsupport
