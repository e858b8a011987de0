// A user data folder of a test's own: the data manager's folder points at a fresh temporary folder while it lives,
// and the folder is removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class UserDataFolder {
public:
    UserDataFolder();
    ~UserDataFolder();
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

    // The folder, without a trailing "/".
    const std::string& path() const { return path_; }
    // A file of the folder: its bytes (empty when missing), written whole, present.
    std::vector<uint8_t> read(const std::string& name) const;
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    bool exists(const std::string& name) const;
    // Writes a file into whichever user data folder is current.
    static void write_current(const std::string& name, const std::vector<uint8_t>& bytes);
    // Removes every file of the current user data folder.
    static void clear_current();

private:
    std::string path_;
    std::string previous_;
};

// The 72 header bytes of a slot file as the game writes them (version 106) or an older header (version below
// 101: no empire and campaign fields), for the slot list's tests.
std::vector<uint8_t> save_header(const char* magic, const std::string& title, uint32_t version, int32_t year,
                                 int32_t month, int32_t day, int32_t empire = 1, int32_t campaign = 0);

} // namespace testsupport
