// The user data service; see the header.
#include "kxlib/Multiplatform/DataManager.h"

#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/Tools/cipher_constants.h"
#include "kxlib/Tools/compression.h"

#include <SDL_log.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Keeps a user's files in one private folder and a text property store per profile on top of them.
// Every file call turns its name into a path through GetDataDir, which finds the folder once and
// caches it. Properties are read lazily from the active profile's file into a map, changed there,
// and reach the disk only through WriteProperties. Initialise must run before the profile list can
// be used, since it loads the list and picks the active profile. Switching profiles carries the
// login token from one store to the other, either at once or in Terminate.
std::string DataManager::CompanyID = "palevanegames";
std::string DataManager::AppID = "qtv";
// Cached by GetDataDir. While it is set, changes to CompanyID or AppID have no effect on the
// paths; Initialise and Terminate empty it.
std::string DataManager::dataDir;
std::string DataManager::internalDataDir;
std::string DataManager::picturesDir;
std::map<std::string, std::string> DataManager::properties;
// True once the active profile's file has been merged into the map, even if there was no file.
// Whoever changes activeProfileName has to clear the map and this flag, or the old store is kept
// under the new name.
bool DataManager::props_loaded = false;
bool DataManager::props_modified = false;
std::string DataManager::activeProfileName = "properties";
// The profile that Terminate leaves the login token in. It equals activeProfileName after
// Initialise; UseProfile without an immediate switch makes the two differ.
std::string DataManager::backupProfileName;
std::string DataManager::backupFbToken;
std::string DataManager::backupFbExpire;
// Owned here: created by Initialise, deleted by Terminate, and null outside that span, which is
// why the profile functions test it first.
JSONFile* DataManager::profiles = nullptr;

namespace {

// Four characters without a terminating zero, so sizeof magic is exactly the length of the mark in
// the file.
constexpr char magic[4] = {'e', 'K', 'C', 'p'};
// Limits the message about the absent home folder to one, because GetDataDir runs again for every
// file call as long as it has nothing to cache.
bool nohome_logged = false;

std::string home_folder() {
    const char* home = std::getenv("HOME");
    // A HOME that is set but empty counts as unset; otherwise the data folder would start at "/".
    if (home && *home) return home;
    // Without HOME (a service or a stripped environment) the password database still knows the folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings live in buffer, so the folder has to be copied into the returned string
    // before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

// Owner-only: the folder holds the login token. One left open to others by an earlier version is tightened.
void make_private_dir(const std::string& path) {
    // Creates one level only and does not report failure: the parent must exist already, and a
    // folder that could not be made shows up later as file calls that fail.
    if (mkdir(path.c_str(), 0700) == 0) return;
    struct stat st {};
    // Only a real folder owned by the effective user is changed. A mode of 0755 has bits under 077
    // set and becomes 0700; a folder already at 0700 is left as it is.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077))
        chmod(path.c_str(), st.st_mode & 0700);
}

// The full path of a name in the data folder; empty when there is no folder, so nothing lands in "/".
std::string full_path(const std::string& name) {
    const std::string dir = DataManager::GetDataDir(DataManager::STORAGE_INTERNAL);
    return dir.empty() ? std::string() : dir + "/" + name;
}

// Profile names become file names in the data folder: one that could leave it, or that would collide with
// the list's own member, is refused.
bool valid_profile_name(const std::string& name) {
    // The explicit length 3 keeps the zero byte in the set of refused characters; built from the
    // bare literal, the set would stop after the backslash.
    return !name.empty() && name != "activeProfileName" &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A line of the property text ends at CR LF and a key at the first ':'.
bool valid_property(const std::string& key, const std::string& value) {
    // A value may hold ':' because the reader splits at the first one: "a:b:c" reads back as key
    // "a" with value "b:c". A ':' in a key would move that split.
    if (key.find(':') != std::string::npos || key.find("\r\n") != std::string::npos) {
        SDL_Log("DataManager: a property key holding ':' or a line break is refused");
        return false;
    }
    if (value.find("\r\n") != std::string::npos) {
        SDL_Log("DataManager: the value of property %s holds a line break; refused", key.c_str());
        return false;
    }
    return true;
}

// Wraps a text as a JSON string, the form in which the profile list holds both its entries and the
// active name.
resptr<JSONValue> text_value(const std::string& text) {
    resptr<JSONValue> v;
    v.create(text);
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Folder and files

std::string DataManager::GetDataDir(StorageTypeType) {
    if (!dataDir.empty()) return dataDir;
    const std::string home = home_folder();
    if (home.empty()) {
        if (!nohome_logged)
            SDL_Log("DataManager: no home folder (HOME unset, no password entry); no user data");
        nohome_logged = true;
        return {};
    }
    // The two levels are made separately because mkdir does not create parents.
    const std::string company = home + "/." + CompanyID;
    make_private_dir(company);
    make_private_dir(company + "/" + AppID);
    dataDir = company + "/" + AppID;
    return dataDir;
}

int DataManager::StoreFile(const std::string& name, const void* data, unsigned size, StorageTypeType type) {
    const std::string path = full_path(name);
    // No folder gives 0, the same answer as a failed open. Storing zero bytes also returns 0,
    // though it does create or empty the file.
    if (path.empty()) return 0;
    SDL_Log("file name: %s\n", path.c_str());
    // O_TRUNC drops the old contents as soon as the file opens, so a write that fails later does
    // not leave the previous version behind.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    // The mode of open only applies to new files; one written by an earlier version may be wider.
    fchmod(fd, 0600);
    FILE* fp = fdopen(fd, "wb");
    if (!fp) {
        // Without a stream nobody else owns the descriptor; once fdopen succeeds, fclose closes it
        // as well.
        close(fd);
        return 0;
    }
    SDL_Log("FILE OK!\n");
    size_t written = data && size ? std::fwrite(data, 1, size, fp) : 0;
    // Bytes still buffered are only on disk when the close succeeds.
    if (std::fclose(fp) != 0) {
        SDL_Log("DataManager: %s could not be written completely", name.c_str());
        written = 0;
    }
    if (type == STORAGE_PICTURES) PlatformUtils::scan_gallery(path.c_str());
    // The count is a size_t, so it is capped to stay positive in the int result.
    return int(std::min<size_t>(written, INT_MAX));
}

// Takes the size by seeking to the end, then reads from the start in one go. For a file of 500
// bytes, a maxSize of 100 reads 100 and a maxSize of 0 reads 500, so a caller bringing its own
// buffer with maxSize 0 must have room for the whole file. An absent or empty file gives 0 and
// leaves *buffer untouched.
int DataManager::ReadFile(const std::string& name, void** buffer, unsigned maxSize, StorageTypeType,
                          void* (*allocate)(int)) {
    if (!buffer) return 0;
    const std::string path = full_path(name);
    if (path.empty()) return 0;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return 0;
    off_t size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0) size = ftello(fp);
    if (size <= 0 || fseeko(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return 0;
    }
    uint64_t want = uint64_t(size);
    if (maxSize != 0 && maxSize < want) want = maxSize;
    // Both the allocator's argument and the result are int. The test comes after the maxSize cut,
    // so a huge file can still be read in part.
    if (want > uint64_t(INT_MAX)) {
        SDL_Log("DataManager: %s is too large to read (%llu bytes)", name.c_str(), (unsigned long long)want);
        std::fclose(fp);
        return 0;
    }
    if (!*buffer) *buffer = allocate ? allocate(int(want)) : std::malloc(size_t(want));
    if (!*buffer) {
        std::fclose(fp);
        return 0;
    }
    // A short read returns the smaller count. The buffer stays with the caller even then, so it
    // has to be freed whatever the result.
    const size_t got = std::fread(*buffer, 1, size_t(want), fp);
    std::fclose(fp);
    return int(got);
}

// An absent, unreadable or empty file gives 0; sizes beyond the range of unsigned are reported as
// UINT_MAX.
unsigned DataManager::GetFileSize(const std::string& name, StorageTypeType) {
    const std::string path = full_path(name);
    if (path.empty()) return 0;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return 0;
    off_t size = -1;
    if (fseeko(fp, 0, SEEK_END) == 0) size = ftello(fp);
    std::fclose(fp);
    return size <= 0 ? 0u : unsigned(std::min<uint64_t>(uint64_t(size), UINT_MAX));
}

void DataManager::RemoveFile(const std::string& name, StorageTypeType) {
    const std::string path = full_path(name);
    if (!path.empty()) unlink(path.c_str());
}

// Tests by opening for reading, so a file the process may not read counts as absent.
bool DataManager::IsFileExists(const std::string& name, StorageTypeType) {
    const std::string path = full_path(name);
    if (path.empty()) return false;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    std::fclose(fp);
    return true;
}

void DataManager::CreateDir(const std::string& path, StorageTypeType) {
    const std::string dir = GetDataDir(STORAGE_INTERNAL);
    if (dir.empty()) return;
    // The search starts at 1 so that a leading '/' does not produce an empty first level. For
    // "a/b/c" the loop makes "a" and "a/b", and the call after it makes "a/b/c".
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        make_private_dir(dir + "/" + path.substr(0, slash));
    make_private_dir(dir + "/" + path);
}

// ---------------------------------------------------------------------------------------------------------
// Encoding

void* DataManager::EncodeBuffer(const void* data, unsigned& size) {
    const compression::packed_t packed = compression::compress(data, size, false);
    // Empty input may pack to nothing and is still valid: it is stored as a length of 0. An empty
    // block for any other size is a failure.
    if (size != 0 && packed.first.empty()) {
        SDL_Log("DataManager: %u bytes could not be packed", size);
        size = 0;
        return nullptr;
    }
    // The unpacked length goes first, low byte first whatever the machine's byte order: 300 is
    // 0x12C and is stored as 2C 01 00 00. DecodeBuffer needs it to size the output.
    std::string plain(4 + packed.first.size(), '\0');
    for (int i = 0; i < 4; ++i)
        plain[size_t(i)] = char(size >> (8 * i));
    if (!packed.first.empty()) std::memcpy(&plain[4], packed.first.data(), packed.first.size());
    // The length is scrambled along with the block; only the mark in front stays readable, so that
    // DecodeBuffer can recognise the form.
    const std::string scrambled = StringEncoder::raw_encdec(plain, cipher_constants::cryptKey(), true);

    const size_t total = sizeof magic + scrambled.size();
    auto* out = static_cast<unsigned char*>(std::malloc(total));
    if (!out) {
        size = 0;
        return nullptr;
    }
    std::memcpy(out, magic, sizeof magic);
    std::memcpy(out + sizeof magic, scrambled.data(), scrambled.size());
    size = unsigned(total);
    return out;
}

void DataManager::DecodeBuffer(std::string& text) {
    // Eight bytes are the smallest stored form: four of mark and four of length. Anything shorter,
    // or without the mark, is taken as plain text, which lets one reader serve encoded and plain
    // files.
    if (text.size() < 8 || text.compare(0, sizeof magic, magic, sizeof magic) != 0) return;
    const std::string plain =
        StringEncoder::raw_encdec(text.substr(sizeof magic), cipher_constants::cryptKey(), false);
    uint32_t length = 0;
    // Reverses the byte order used by EncodeBuffer. The cast through uint8_t matters: a plain char
    // of 0x80 or more could be negative and would set the higher bits too.
    for (int i = 0; i < 4; ++i)
        length |= uint32_t(uint8_t(plain[size_t(i)])) << (8 * i);
    if (length == 0) {
        text.clear();
        return;
    }
    // The length comes from the file: a damaged or hostile one must not decide how much is allocated.
    if (length > max_properties_size) {
        SDL_Log("DataManager: encoded data claims %u bytes, more than %u; read as empty", length,
                max_properties_size);
        text.clear();
        return;
    }
    if (plain.size() == 4) {
        SDL_Log("DataManager: encoded data without its packed block; read as empty");
        text.clear();
        return;
    }
    // The LZ4 helpers log the reason when the block is damaged.
    const compression::bytes_t unpacked = compression::decompress(plain.data() + 4, plain.size() - 4, length);
    text.assign(unpacked.begin(), unpacked.end());
    text.assign(unpacked.begin(), unpacked.end());
}

int DataManager::StoreStringToFile(const std::string& name, const std::string& text, bool encode,
                                   StorageTypeType type) {
    // Unencoded text returns its own length, while the encoded path returns the length of the
    // stored form, so the result can only be compared with text.size() when encode is false.
    if (!encode) return StoreFile(name, text.data(), unsigned(text.size()), type);
    unsigned size = unsigned(text.size());
    void* encoded = EncodeBuffer(text.data(), size);
    if (!encoded) return 0;
    const int written = StoreFile(name, encoded, size, STORAGE_INTERNAL);
    std::free(encoded);
    return written;
}

std::string DataManager::ReadStringFromFile(const std::string& name, StorageTypeType type) {
    void* buffer = nullptr;
    const int got = ReadFile(name, &buffer, 0, type, nullptr);
    std::string text;
    if (got > 0) text.assign(static_cast<const char*>(buffer), size_t(got));
    // Runs whatever the read returned: the buffer is null if nothing was allocated and must be
    // released if the read came back with 0 bytes.
    std::free(buffer);
    DecodeBuffer(text);
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// Properties

void DataManager::LoadProperties() {
    if (props_loaded) return;
    const std::string text = ReadStringFromFile(activeProfileName + ".txt", STORAGE_INTERNAL);
    // Lines without a ':' are skipped, as is the empty piece after the last CR LF. If a key occurs
    // twice the later line wins.
    for (const std::string& line : stringhelper::explode("\r\n", text)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos) properties[line.substr(0, colon)] = line.substr(colon + 1);
    }
    props_loaded = true;
}

bool DataManager::WriteProperties() {
    if (!props_modified) return true;
    size_t length = 0;
    // The 3 counts the ':' and the CR LF. Key "volume" with value "5" takes 6 + 1 + 3 = 10 bytes.
    for (const auto& [key, value] : properties)
        length += key.size() + value.size() + 3;
    // The reader would refuse a larger file, and the store would be lost at the next start.
    if (length > max_properties_size) {
        SDL_Log("DataManager: the properties of %s exceed %u bytes; not written", activeProfileName.c_str(),
                max_properties_size);
        return false;
    }
    std::string text;
    text.reserve(length);
    for (const auto& [key, value] : properties) {
        text += key;
        text += ':';
        text += value;
        text += "\r\n";
    }
    unsigned size = unsigned(text.size());
    void* encoded = EncodeBuffer(text.data(), size);
    if (!encoded) return false;
    const int written = StoreFile(activeProfileName + ".txt", encoded, size, STORAGE_INTERNAL);
    std::free(encoded);
    // A short write counts as failure too. The modified flag then stays set, so the next call
    // tries again.
    if (written != int(size)) {
        SDL_Log("DataManager: the properties of %s could not be written", activeProfileName.c_str());
        return false;
    }
    props_modified = false;
    return true;
}

bool DataManager::StoreString(const std::string& key, const std::string& value) {
    // Loading comes first: if it ran after the change, the value in the file would overwrite the
    // new one.
    LoadProperties();
    if (!valid_property(key, value)) return false;
    properties[key] = value;
    props_modified = true;
    return true;
}

std::string DataManager::ReadString(const std::string& key, const std::string& def) {
    LoadProperties();
    auto it = properties.find(key);
    if (it != properties.end()) return it->second;
    // If the default is itself refused as a value, nothing is stored but the caller still gets it.
    StoreString(key, def);
    return def;
}

bool DataManager::StoreInt(const std::string& key, int value) {
    return StoreString(key, stringhelper::format("%d", value));
}

int DataManager::ReadInt(const std::string& key, int def) {
    LoadProperties();
    auto it = properties.find(key);
    if (it == properties.end()) {
        StoreInt(key, def);
        return def;
    }
    // The default covers an absent key only. Text that does not start with a number reads as 0,
    // and "12abc" as 12.
    return std::atoi(it->second.c_str());
}

bool DataManager::StoreFloat(const std::string& key, float value) {
    // Six digits after the point: 1234.5678 is stored as "1.234568e+03" and reads back as
    // 1234.568, so a float may return slightly changed.
    return StoreString(key, stringhelper::format("%e", double(value)));
}

float DataManager::ReadFloat(const std::string& key, float def) {
    LoadProperties();
    auto it = properties.find(key);
    if (it == properties.end()) {
        StoreFloat(key, def);
        return def;
    }
    return float(std::atof(it->second.c_str()));
}

std::string DataManager::GetUUID() {
    LoadProperties();
    auto it = properties.find("UUID");
    // An empty identifier is treated like an absent one. Writing at once keeps the new one even if
    // the program ends without Terminate.
    if (it == properties.end() || it->second.empty()) {
        StoreString("UUID", PlatformUtils::GenerateUUID());
        WriteProperties();
    }
    return properties["UUID"];
}

// ---------------------------------------------------------------------------------------------------------
// Profiles

std::string DataManager::GetActiveProfileName() {
    return activeProfileName;
}

bool DataManager::ProfileExists(const std::string& name) {
    // Get is only reached when the root is an object. An entry holding an empty string, as
    // UseProfile writes it, still counts as existing; a JSON null does not.
    JSONValue::JSONObject* list =
        profiles && profiles->GetV() && profiles->GetV()->IsObject() ? profiles->Get() : nullptr;
    if (!list) return false;
    auto it = list->find(name);
    return it != list->end() && it->second && !it->second->IsNull();
}

bool DataManager::UseProfile(const std::string& name, bool switchNow) {
    if (!valid_profile_name(name)) {
        SDL_Log("DataManager: \"%s\" cannot name a profile", name.c_str());
        return false;
    }
    // The list is written for both kinds of switch, so the next Initialise starts with this name.
    if (profiles && profiles->GetV() && profiles->GetV()->IsObject()) {
        JSONValue::JSONObject& list = *profiles->Get();
        list[name] = text_value("");
        list["activeProfileName"] = text_value(name);
        profiles->Write(0);
    }
    // Taken from the profile that is still active, before its store is blanked or replaced below.
    backupFbToken = ReadString("FBAccessToken", "");
    backupFbExpire = ReadString("FBAccessExpires", "");
    if (!switchNow) {
        // The current profile stays in use with its token. Terminate sees the two names differ and
        // moves the token then.
        backupProfileName = name;
        return true;
    }
    // The token is to live in one profile only, so it is blanked in the old file before the name
    // changes; WriteProperties builds its path from activeProfileName.
    StoreString("FBAccessToken", "");
    StoreString("FBAccessExpires", "");
    WriteProperties();
    activeProfileName = name;
    // The new profile keeps its own properties: read them before the token joins them, or the previous
    // profile's store would overwrite the new profile's file.
    properties.clear();
    props_loaded = props_modified = false;
    LoadProperties();
    StoreString("FBAccessToken", backupFbToken);
    StoreString("FBAccessExpires", backupFbExpire);
    WriteProperties();
    // Empty backups tell Terminate that no move is pending.
    backupFbToken.clear();
    backupFbExpire.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void DataManager::Initialise() {
    if (profiles) {
        profiles->UnregisterCallback();
        delete profiles;
    }
    profiles = new JSONFile();
    dataDir.clear();
    internalDataDir.clear();
    picturesDir.clear();
    properties.clear();
    props_loaded = props_modified = false;
    nohome_logged = false;

    PlatformUtils::SetWorkingDir();

    // The ids are set before GetDataDir below, which builds the path from them and then caches it.
    CompanyID = "palevanegames";
    AppID = "qtv";
    backupFbToken.clear();
    backupFbExpire.clear();
    activeProfileName = "properties";

    const std::string dir = GetDataDir(STORAGE_INTERNAL);
    if (!dir.empty()) {
        profiles->Load(":direct:" + dir + "/profiles.json");
        const resptr<JSONValue> root = profiles->GetV();
        // An absent, damaged or empty list is replaced by "{}" and loaded again, so that there is
        // an object to put the first entries in.
        if (!root || !root->IsObject() || root->AsObject().empty()) {
            StoreFile("profiles.json", "{}", 2, STORAGE_INTERNAL);
            profiles->Load();
            if (profiles->GetV() && profiles->GetV()->IsObject()) {
                JSONValue::JSONObject& list = *profiles->Get();
                list[activeProfileName] = text_value("");
                list["activeProfileName"] = text_value(activeProfileName);
                profiles->Write(0);
            }
        } else {
            auto it = root->AsObject().find("activeProfileName");
            if (it != root->AsObject().end() && it->second && it->second->IsString()) {
                // The name comes from a file and becomes a file name, so it passes the same test
                // as in UseProfile; a refused one leaves "properties" active.
                if (valid_profile_name(it->second->AsString()))
                    activeProfileName = it->second->AsString();
                else
                    SDL_Log("DataManager: profiles.json names an unusable profile; using \"%s\"",
                            activeProfileName.c_str());
            }
        }
    }
    backupProfileName = activeProfileName;
}

void DataManager::Terminate() {
    // Without a complete token there is nothing to move: the new profile's name is already in the
    // list and takes effect at the next start.
    if (backupProfileName != activeProfileName && !backupFbToken.empty() && !backupFbExpire.empty()) {
        StoreString("FBAccessToken", "");
        StoreString("FBAccessExpires", "");
        WriteProperties();
        // Follows the same steps as an immediate switch: write the old store, clear the map,
        // rename, load, then add the token. Setting the name earlier would write the old store to
        // the new profile's file.
        properties.clear();
        props_loaded = props_modified = false;
        activeProfileName = backupProfileName;
        LoadProperties();
        StoreString("FBAccessToken", backupFbToken);
        StoreString("FBAccessExpires", backupFbExpire);
    }
    // Covers both cases: the new profile's store after a move, or else the active profile's
    // pending changes. It has to run before the names and the map are cleared.
    WriteProperties();

    // The folder ids stay: a file call after shut-down still names the right folder.
    dataDir.clear();
    internalDataDir.clear();
    picturesDir.clear();
    properties.clear();
    props_loaded = props_modified = false;
    backupFbToken.clear();
    backupFbExpire.clear();
    activeProfileName.clear();
    backupProfileName.clear();
    nohome_logged = false;
    if (profiles) {
        profiles->Clean();
        profiles->UnregisterCallback();
        delete profiles;
        profiles = nullptr;
    }
}
