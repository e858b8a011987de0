// Stand-in for the development asset repository's client; see the header.
#include "kxlib/placeholders/AssetLoader.h"

#include <cstring>

// Serves files from an in-memory map once Initialise has succeeded, which requires available to be
// set beforehand. A single slot holds the directory callback. Terminate ends the session and
// empties that slot, but leaves available and served as they were.
std::string AssetLoader::listDirName = ".list.dir";
bool AssetLoader::available = false;
std::map<std::string, std::string> AssetLoader::served;
int AssetCache::cachingMethod = 0;
int AssetCache::cacheCheckInterval = 0;

namespace {
bool Started = false;
AssetLoader::dirchange_t DirCallback = nullptr;
} // namespace

std::string AssetLoader::FindLocalServer(const std::string&, unsigned) { return ""; }

int AssetLoader::Initialise(const std::string&, bool) {
    Started = available;
    return Started ? 0 : 2021;
}

void AssetLoader::StartNotificationListening(const std::string&) {}

int AssetLoader::LoadFile(const std::string& name, unsigned char** data, unsigned* size, ALProfile*) {
    if (!data || !size) return 2007;
    auto it = served.find(name);
    // A missing name and a repository that is not started give the same code, and both outputs
    // stay untouched.
    if (!Started || it == served.end()) return 2002;
    *size = unsigned(it->second.size());
    *data = new unsigned char[it->second.size() + 1];
    std::memcpy(*data, it->second.data(), it->second.size());
    return 0;
}

unsigned AssetLoader::RegisterDirChangeCallback(const std::string&, dirchange_t callback, unsigned) {
    if (!Started) return 2021;
    // A second registration replaces the first and gets the same id, 1.
    DirCallback = callback;
    return 1;
}

int AssetLoader::UnregisterDirChangeCallback(unsigned id) {
    if (!Started || id != 1) return 2020;
    DirCallback = nullptr;
    return 0;
}

int AssetLoader::Terminate() {
    Started = false;
    DirCallback = nullptr;
    return 0;
}
