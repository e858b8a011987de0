/*
 * Makes a uniquely named folder, writes files into it, reads files back as raw bytes and mirrors a
 * tree through symlinks. The constructor fixes the folder's path, and later writes and the final
 * removal start from it.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qtvtest-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the name is final only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code a failed removal doesn't throw, which inside a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p = file(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void link_tree(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    // Links inside from are followed: the game's folder of scripts/run.sh is made of them, and taken apart by their
    // targets (fs::relative) their names pointed outside to.
    const fs::path root = fs::path(from).lexically_normal();
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = entry.path().lexically_relative(root);
        if (name.empty() || *name.begin() == "..") continue;
        const fs::path target = fs::path(to) / name;
        // symlink_status looks at the link itself: a dangling link counts as present too, where
        // following it would report nothing and create_symlink would then fail.
        if (fs::exists(fs::symlink_status(target))) continue;
        fs::create_directories(target.parent_path());
        fs::create_symlink(fs::absolute(entry.path()), target);
    }
}

} // namespace testsupport
