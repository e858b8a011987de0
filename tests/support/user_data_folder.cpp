// A temporary user data folder for tests; see the header.
#include "tests/support/user_data_folder.h"

#include "kxlib/Multiplatform/DataManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

UserDataFolder::UserDataFolder() {
    char pattern[] = "/tmp/qtv_userdata_XXXXXX";
    // mkdtemp fills in the six X characters in place and returns a pointer to pattern, so pattern
    // has to be a writable array and path_ must copy the text before the array goes out of scope.
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    previous_ = DataManager::dataDir;
    DataManager::dataDir = path_;
}

UserDataFolder::~UserDataFolder() {
    // Puts back the folder that was current at construction, so nested instances have to end in
    // reverse order.
    DataManager::dataDir = previous_;
    std::error_code ignored;
    // "/tmp" is the fallback when mkdtemp failed; it is shared with other programs and must not be
    // removed.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> UserDataFolder::read(const std::string& name) const {
    // A missing file leaves the stream unopened, so both iterators are at the end and the result
    // is empty.
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void UserDataFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void UserDataFolder::write_current(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Goes through DataManager::dataDir instead of a path_, so it needs no instance.
    std::ofstream out(DataManager::dataDir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void UserDataFolder::clear_current() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(DataManager::dataDir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

bool UserDataFolder::exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }

std::vector<uint8_t> save_header(const char* magic, const std::string& title, uint32_t version, int32_t year,
                                 int32_t month, int32_t day, int32_t empire, int32_t campaign) {
    // Two NUL-terminated texts: magic in bytes 0 to 8 (at most 8 characters), title in bytes 9 to
    // 39 (at most 30). The zero fill supplies the terminators.
    std::vector<uint8_t> b(9 + 31, 0);
    std::memcpy(b.data(), magic, std::min<size_t>(std::strlen(magic), 8));
    std::memcpy(b.data() + 9, title.data(), std::min<size_t>(title.size(), 30));
    const auto put = [&b](uint32_t v) {
        // Low byte first: 106 is stored as 6A 00 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put(version);
    put(uint32_t(year));
    put(uint32_t(month));
    put(uint32_t(day));
    put(0);
    put(0);
    // 40 text bytes and six numbers make 64 bytes; these two bring it to 72.
    if (version >= 101) {
        put(uint32_t(empire));
        put(uint32_t(campaign));
    }
    return b;
}

} // namespace testsupport
