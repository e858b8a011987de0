// A repository's cache in the user data folder, its file database with the folder revisions derived from it,
// and the folder-change callbacks that fire when a folder's revision rises.
#include "kxlib/AssetLoader/AssetLoader.h"

#include "kxlib/JSON/JSON.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <cstdlib>

// Keeps local copies of a repository's files and decides from revisions when a copy may stand in
// for a download. The index maps each stored path to the revision of its copy, while the file
// database supplies the current revisions. checkCacheStatus must run before setCacheRevisions and
// writeToCache, which rely on the fields it fills in the request. A finished database fetch only
// raises a flag; the next updateCache parses it and swaps the revision maps under callbackMutex,
// after which folder callbacks are compared with the new folder revisions.
ALCode AssetCache::cachingMethod = AL_CACHE_NONE;
std::atomic<uint32_t> AssetCache::cacheCheckInterval{5000};
uint32_t AssetCache::cacheDBTimeOut = 10000;

namespace {

constexpr DataManager::StorageTypeType cache_storage = DataManager::STORAGE_INTERNAL;

// The index as a JSON object of whole numbers. Written here rather than by the JSON writer, whose depth
// counter is shared by the whole process while this runs on the loader thread.
std::string index_text(const std::map<std::string, uint32_t>& members) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [path, revision] : members) {
        if (!first) text += ",\n";
        first = false;
        text += "\t" + JSONValue::StringifyString(path) + ": " + std::to_string(revision);
    }
    return text + "\n}\n";
}

// A file database or index: its members with number values, truncated toward zero into u32.
bool read_number_members(const std::string& text, std::map<std::string, uint32_t>& out) {
    resptr<JSONValue> root = JSON::Parse(text.c_str());
    if (!root || !root->IsObject()) return false;
    // Cleared only once the text has proved to be an object, so a failed parse leaves the caller's
    // map as it was.
    out.clear();
    for (const auto& [path, value] : root->AsObject()) {
        if (!value || !value->IsNumber()) continue;
        const double number = value->AsNumber();
        // The range is tested before the cast because converting a double that does not fit is
        // undefined. 12.9 becomes 12; -3, NaN and 4294967296 become 0, which checkCacheStatus
        // treats as not cached.
        out[std::string(path)] = number > 0 && number < 4294967296.0 ? uint32_t(number) : 0;
    }
    return true;
}

} // namespace

AssetCache::AssetCache() : dbRequest(".filedb.json", nullptr, this, &AssetCache::dbFileReceived) {}

AssetCache::~AssetCache() = default;

std::string AssetCache::indexName() const { return loader->name + "_cachedb.json"; }

// Slashes are flattened so that one folder, made once in Initialise, holds everything:
// "ui/icons/a.png" in the repository "default" becomes "/default_cache/ui#icons#a.png".
std::string AssetCache::cachedFileName(const std::string& relative) const {
    std::string flat = relative;
    for (char& c : flat)
        if (c == '/') c = '#';
    return "/" + loader->name + "_cache/" + flat;
}

void AssetCache::Initialise(ALCode m, RepoLoader* owner) {
    std::unique_lock guard(updateMutex); // the loader thread already runs its cache step
    loader = owner;
    method = m;
    dbReceivedOnce = false;
    dirty = false;
    lastWrite = lastCheck = 0;
    dbArrived = false;
    renewRequested = false;
    {
        std::lock_guard lock(loader->callbackMutex);
        folderRevisions.clear();
        fileRevisions.clear();
    }
    indexMembers.clear();
    if (method != AL_CACHE_NONE) {
        loadIndex();
        DataManager::CreateDir(loader->name + "_cache", cache_storage);
    }
    dbRequest.CleanUp();
    dbRequest.path = loader->name + ":.filedb.json";
    // Makes checkCacheStatus refuse the passive shortcut, so the database is not judged current by
    // the revisions it delivered itself.
    dbRequest.noPassiveCache = true;
    dbRequest.noCacheFallback = false;
    // Released before the push and the wait, since updateCache below takes the same mutex.
    guard.unlock();
    loader->PushRequest(&dbRequest, AL_KIND_READ);
    // A passive cache compares copies with the database alone, so its revisions are put in place
    // before Initialise returns. If the fetch fails, the maps stay empty and checkCacheStatus lets
    // no copy pass as current.
    if (method == AL_CACHE_PASSIVE) {
        dbRequest.Wait();
        updateCache(false);
    }
}

void AssetCache::loadIndex() {
    void* buffer = nullptr;
    const int read = DataManager::ReadFile(indexName(), &buffer, 0, cache_storage);
    if (read > 0 && buffer) {
        const std::string text(static_cast<const char*>(buffer), size_t(read));
        if (!read_number_members(text, indexMembers))
            SDL_Log("AssetCache: the index %s is damaged; starting an empty one", indexName().c_str());
    }
    // ReadFile is given no allocator here, so its buffer goes back through free, unlike the new[]
    // buffer of loadFromCache.
    std::free(buffer);
}

void AssetCache::writeIndex() {
    const std::string text = index_text(indexMembers);
    DataManager::StoreFile(indexName(), text.data(), unsigned(text.size()), cache_storage);
}

void AssetCache::Terminate() {
    // The database request may still have its completion running on the worker pool.
    dbRequest.Wait();
    // Written without waiting for cacheDBTimeOut; otherwise copies stored since the last write
    // would be unknown at the next start.
    if (dirty && method != AL_CACHE_NONE) writeIndex();
    dirty = false;
}

// True means the cached copy can be used without asking for the file's revision. Offline mode
// answers before touching the request, so its revision fields keep their values.
bool AssetCache::checkCacheStatus(ALRequest* request) {
    if (cachingMethod == AL_CACHE_OFFLINE) return true;
    request->revision = 0;
    request->cachedRevision = 0;
    // Only a whole file read into a buffer of the loader's own can be cached: a caller's buffer or
    // an offset may cover just part of it.
    request->cacheable = !request->data && request->dataSize == 0 && request->offset == 0 && method != AL_CACHE_NONE;
    if (!request->cacheable) return false;
    const std::string relative = RepoLoader::removePrefix(request->path);
    auto it = indexMembers.find(relative);
    request->cachedRevision = it == indexMembers.end() ? 0 : it->second;
    if (request->cachedRevision == 0 || method == AL_CACHE_NOPASSIVE || request->noPassiveCache) return false;
    std::lock_guard lock(loader->callbackMutex);
    auto file = fileRevisions.find(relative);
    // The revisions must be equal. A copy at 7 passes while the database says 7, and fails once it
    // says 8 or no longer lists the file.
    return file != fileRevisions.end() && file->second == request->cachedRevision;
}

void AssetCache::setCacheRevisions(ALRequest* request, uint32_t fileRevision, uint32_t databaseRevision) {
    request->revision = fileRevision;
    // From here on cacheable means worth storing: a copy at 5 is replaced by a file at 7, but a
    // copy already at 7 is not written again.
    request->cacheable = request->cacheable && request->cachedRevision < fileRevision;
    if (databaseRevision != dbRequest.revision) renewDB();
    // This answer has just brought the database revision, so the next periodic check can wait a
    // full interval.
    lastCheck = kxclock::ticks();
}

void AssetCache::writeToCache(ALRequest* request) {
    if (!request->cacheable || method == AL_CACHE_NONE) return;
    const std::string relative = RepoLoader::removePrefix(request->path);
    // A result of 0 bytes is ambiguous for an empty file, so in that case the file's existence
    // decides whether the store worked.
    const int written = DataManager::StoreFile(cachedFileName(relative), request->data, request->dataSize,
                                               cache_storage);
    // Only a copy that is really there is recorded: the index must not promise bytes the folder lacks.
    if (written != int(request->dataSize) || (written == 0 && request->dataSize == 0 &&
                                               !DataManager::IsFileExists(cachedFileName(relative), cache_storage))) {
        SDL_Log("AssetCache: could not store %s in the cache", relative.c_str());
        return;
    }
    indexMembers[relative] = request->revision;
    dirty = true;
}

ALCode AssetCache::loadFromCache(ALRequest* request) {
    // A request that already has a buffer or a size is left alone, so a caller's memory or a
    // started transfer is not replaced.
    if (request->data || request->dataSize != 0 || request->totalSize != 0) return AL_ERR_NOTCACHED;
    const std::string relative = RepoLoader::removePrefix(request->path);
    void* buffer = nullptr;
    // The extra byte makes room for the closing zero, which dataSize does not count. An empty file
    // counts as not cached.
    const int read = DataManager::ReadFile(cachedFileName(relative), &buffer, 0, cache_storage,
                                           [](int size) -> void* { return new uint8_t[size_t(size) + 1]; });
    if (read <= 0 || !buffer) {
        delete[] static_cast<uint8_t*>(buffer);
        return AL_ERR_NOTCACHED;
    }
    request->data = static_cast<uint8_t*>(buffer);
    request->data[read] = 0; // as the loader's own buffers
    request->ownsData = true;
    request->dataSize = uint32_t(read);
    return AL_OK;
}

// Leaves the parsing to updateCache, which holds updateMutex. A copy that is merely current counts
// as an arrival the first time, because no revisions have been derived from it yet; later the maps
// already hold its contents.
ALCode AssetCache::dbFileReceived(ALRequest* request) {
    auto* self = static_cast<AssetCache*>(request->userData);
    if (request->result == AL_OK || (request->result == AL_CACHE_CURRENT && !self->dbReceivedOnce))
        self->dbArrived = true;
    self->dbReceivedOnce = true;
    request->noCacheFallback = true;
    return AL_OK;
}

void AssetCache::applyDatabase() {
    std::string text;
    if (dbRequest.data && dbRequest.dataSize > 0) {
        const char* bytes = reinterpret_cast<const char*>(dbRequest.data);
        text = JSONFile::decompress(bytes, int(std::min<uint32_t>(dbRequest.dataSize, 0x7fffffff)));
        // An empty result from decompress is taken to mean plain text, so both forms of the
        // database are accepted.
        if (text.empty()) text.assign(bytes, dbRequest.dataSize);
    }
    std::map<std::string, uint32_t> files;
    if (text.empty() || !read_number_members(text, files)) {
        if (!text.empty()) SDL_Log("AssetCache: the file database of %s is not a JSON object", loader->name.c_str());
        return;
    }
    std::map<std::string, uint32_t> folders;
    for (const auto& [path, revision] : files) {
        // A folder's revision is the highest among its files: with "ui/a.png" at 3 and "ui/b.png"
        // at 7, the folder gets 7. A new entry starts at 0.
        uint32_t& folder = folders[stringhelper::get_path(path)];
        folder = std::max(folder, revision);
    }
    // The maps are built beforehand and only swapped under the lock. The old contents are freed
    // after it is released, as the lock is destroyed first.
    std::lock_guard lock(loader->callbackMutex);
    fileRevisions.swap(files);
    folderRevisions.swap(folders);
}

bool AssetCache::updateCache(bool hasCallbacks) {
    std::lock_guard guard(updateMutex);
    const uint32_t now = kxclock::ticks();
    bool applied = false;
    if (dbArrived.exchange(false)) {
        if (dbRequest.data) applyDatabase();
        // The revision is carried across CleanUp because setCacheRevisions compares later answers
        // with it.
        const uint32_t revision = dbRequest.revision;
        dbRequest.CleanUp();
        dbRequest.revision = revision;
        dbRequest.state = AL_OK;
        applied = true;
    }
    // Without passive caching the timer runs only while folder callbacks exist. A requested
    // renewal skips the interval.
    if (((method == AL_CACHE_PASSIVE || hasCallbacks) && now - lastCheck > cacheCheckInterval) ||
        renewRequested.exchange(false)) {
        lastCheck = now;
        // Any other state means the request is not free to be queued again.
        if (dbRequest.state.load() == AL_OK) {
            // A fetch that failed part-way leaves its buffer: the next one allocates afresh.
            if (dbRequest.ownsData) {
                std::lock_guard lock(ALRequest::commonMutex);
                delete[] dbRequest.data;
                dbRequest.data = nullptr;
                dbRequest.dataSize = 0;
                dbRequest.ownsData = false;
            }
            loader->PushRequest(&dbRequest, AL_KIND_READ);
        }
    }
    // Batches the index: many files stored within cacheDBTimeOut cost one write.
    if (dirty && method != AL_CACHE_NONE && now - lastWrite > cacheDBTimeOut) {
        writeIndex();
        lastWrite = now;
        dirty = false;
    }
    return applied;
}

// ---------------------------------------------------------------------------------------------------------
// Folder-change callbacks

void RepoLoader::updateCache() {
    bool hasCallbacks;
    {
        // The lock ends with this block, since applyDatabase and CheckCallbacks take callbackMutex
        // themselves.
        std::lock_guard lock(callbackMutex);
        hasCallbacks = !callbacks.empty();
    }
    if (cache.updateCache(hasCallbacks)) CheckCallbacks();
}

uint32_t RepoLoader::RegisterDirChangeCallback(const std::string& pattern, dirchange_t function, uint32_t userValue) {
    std::lock_guard lock(callbackMutex);
    const uint32_t id = ++callbackCounter;
    callbackitem& entry = callbacks[id];
    entry = callbackitem{function, stringhelper::trimSlash(stringhelper::fixup(pattern)), userValue, 0};
    // Records the present revision as the baseline. CheckDir ignores a baseline of 0, so
    // registering does not itself fire the callback.
    CheckCallback(entry);
    return id;
}

ALCode RepoLoader::UnregisterDirChangeCallback(uint32_t id) {
    std::lock_guard lock(callbackMutex);
    // Calls already pushed to the worker pool carry their own copy of the entry and may still run
    // after this.
    return callbacks.erase(id) ? AL_OK : AL_ERR_NOCALLBACK;
}

uint32_t RepoLoader::GetDirRevision(const std::string& folder) {
    std::lock_guard lock(callbackMutex);
    auto it = cache.folderRevisions.find(folder);
    return it == cache.folderRevisions.end() ? 0 : it->second;
}

void RepoLoader::CheckCallbacks() {
    std::lock_guard lock(callbackMutex);
    for (auto& [id, entry] : callbacks) CheckCallback(entry);
}

// Under callbackMutex.
void RepoLoader::CheckCallback(callbackitem& entry) {
    const std::string& pattern = entry.folder;
    if (pattern.empty()) return;
    const char last = pattern.back();
    if (last == '*' || last == '?') {
        const std::string prefix = stringhelper::trimSlash(pattern.substr(0, pattern.size() - 1));
        uint32_t highest = 0;
        for (const auto& [folder, revision] : cache.folderRevisions) {
            if (!stringhelper::has_prefix(folder, prefix)) continue;
            // With the prefix "ui" the search starts at index 3: "ui/icons" has no further slash
            // and stays, "ui/icons/small" has one and is skipped.
            if (last == '?' && folder.size() > prefix.size() + 1 &&
                folder.find('/', prefix.size() + 1) != std::string::npos)
                continue;
            CheckDir(entry, folder, revision);
            highest = std::max(highest, revision);
        }
        // Stored after the loop so that each folder is compared with the old value: from 5,
        // folders at 6 and 7 both fire, whatever their order.
        entry.revision = highest;
        return;
    }
    auto it = cache.folderRevisions.find(pattern);
    if (it == cache.folderRevisions.end()) return;
    CheckDir(entry, it->first, it->second);
    entry.revision = it->second;
}

void RepoLoader::CheckDir(const callbackitem& entry, const std::string& folder, uint32_t revision) {
    if (entry.revision == 0 || entry.revision >= revision || !entry.function) return;
    // Everything is captured by value because the call runs later on another thread, outside
    // callbackMutex, when the entry may be gone.
    kxthread::push([entry, folder, revision] { entry.function(folder, revision, entry.userValue); });
}
