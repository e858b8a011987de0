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

// Links every file under from into the same place under to, unless to has that file already (a folder of the
// program's data: data/ and the generated set). Links inside from, to files or folders, count as what they name;
// nothing is written outside to.
void link_tree(const std::string& from, const std::string& to);

} // namespace testsupport
