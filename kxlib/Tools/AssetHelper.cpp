// File access through the name rules and sources, change notifications, web resources and vector streams.
#include "kxlib/Tools/AssetHelper.h"

#include "kxlib/AssetLoader/AssetLoader.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetDecoder.h"
#include "kxlib/Tools/cipher_constants.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

std::vector<AssetHelper::rule_t> AssetHelper::rules;
std::map<std::string, std::vector<unsigned char>*> AssetHelper::addonfiles;
std::set<std::string> AssetHelper::reported_files;
std::map<std::string, AssetHelper::webresource_t> AssetHelper::webresources;
// Decided by initNetwork during Initialise; while it is set, OpenRawFile serves plain read names
// from the repository instead of the disk.
bool AssetHelper::networkload = false;
bool AssetHelper::networkinitialised = false;
std::string AssetHelper::listDirName;
std::map<std::string, std::map<std::string, std::string>> AssetHelper::networkfiles;
std::map<std::string, std::vector<AssetHelper::callbackitem>> AssetHelper::callbacks;
std::vector<std::string> AssetHelper::changedfiles;
// 0 means that no directory callback is registered, and Terminate then skips the unregistering.
int AssetHelper::ALCallbackID = 0;
// Guards changedfiles and webresources, which platform and loader threads touch as well as the
// thread that calls Refresh.
SDL_mutex* AssetHelper::filechangemutex = nullptr;
// Guards networkfiles and is created in repository mode alone.
SDL_mutex* AssetHelper::dirlistmutex = nullptr;
bool AssetHelper::initialised = false;
AssetHelper::stream_wrapper_t AssetHelper::decodinglayer = &AssetHelper::GetBufferedFile;

namespace {

// Passed as max to read_whole_file, it switches the limit off instead of acting as a limit of that
// many bytes.
constexpr unsigned whole_file = 0xFFFFFFFFu;

// A null mode and "r+" both count as reading, so such opens may be served from memory sources and
// still pass the decoding layer.
bool is_write_mode(const char* mode) { return mode && (mode[0] == 'w' || mode[0] == 'a'); }

// Whether a name rule applies to the name; found is where its pattern lies in the name (npos when nowhere).
bool rule_applies(const AssetHelper::rule_t& rule, const std::string& name, size_t& found) {
    // An empty pattern is found at 0 and so matches any name. With rule_at_start and rule_invert
    // together, found can be a real position: the pattern "data/" lies at 2 in "x/data/a", which
    // is not the start, so the inverted rule applies and a replacement would happen at 2.
    found = name.find(rule.pattern);
    const bool match = (rule.flags & AssetHelper::rule_at_start) ? found == 0 : found != std::string::npos;
    return (rule.flags & AssetHelper::rule_invert) ? !match : match;
}

// SDL mutexes are recursive; a null mutex (before Initialise) makes these no-ops.
class lock_t {
public:
    // The mutex pointer is copied here, so the unlock goes to the mutex that was locked even if
    // the static pointer changes in between.
    explicit lock_t(SDL_mutex* m) : m_(m) {
        if (m_) SDL_LockMutex(m_);
    }
    ~lock_t() {
        if (m_) SDL_UnlockMutex(m_);
    }
    lock_t(const lock_t&) = delete;
    lock_t& operator=(const lock_t&) = delete;

private:
    SDL_mutex* m_;
};

// A memory stream over a buffer the repository client allocated with new[]; closing frees both.
int RepositoryStream_Close(SDL_RWops* rw) {
    // SDL's own close for memory streams leaves the buffer alone, which is why OpenRawFile
    // installs this one. hidden.mem.base is still the pointer new[] returned, since reading and
    // seeking move a separate pointer.
    if (rw) {
        delete[] rw->hidden.mem.base;
        SDL_FreeRW(rw);
    }
    return 0;
}

// Completion callback of a download begun by LoadWebResource. It moves the entry from state 1 to 2
// and queues the URL, so that callbacks registered for it run in the next Refresh and can open the
// URL again to fetch the bytes.
void WebResourceDone(PlatformUtils::transferItem_t_* item) {
    // The queue deletes its items without closing their streams, and a broken transfer may not have.
    if (item->stream) {
        // The stream does not own its vector, so closing it frees the stream alone and the
        // downloaded bytes stay in the resource entry.
        SDL_RWclose(item->stream);
        item->stream = nullptr;
    }
    lock_t lock(AssetHelper::filechangemutex);
    auto it = AssetHelper::webresources.find(item->url);
    // The entry may have been released, or may belong to another transfer for the same URL, since
    // this one began; the id comparison keeps a late report from advancing it.
    if (it != AssetHelper::webresources.end() && it->second.download == item->id) {
        ++it->second.state;
        it->second.download = 0;
    }
    AssetHelper::changedfiles.push_back(item->url);
}

// Forgets every web resource. A download that still runs (on the desktop, every one) writes into its
// resource's vector: its stream is closed first, so that neither leaks and nothing is written after.
void release_webresources() {
    std::map<std::string, AssetHelper::webresource_t> gone;
    {
        // The table is emptied under the lock, but the transfers are closed outside it. The
        // vectors live on in the local map until the function returns, that is, until after the
        // loop has dealt with their writers.
        lock_t lock(AssetHelper::filechangemutex);
        gone.swap(AssetHelper::webresources);
    }
    for (auto& [url, res] : gone) {
        // Ids restart when the platform layer does: only the transfer this resource started is closed.
        const PlatformUtils::transferItem_t_* item =
            res.download ? PlatformUtils::downloads.getItemSafe(res.download) : nullptr;
        if (item && item->callback == &WebResourceDone && item->url == url)
            PlatformUtils::transferData(res.download, nullptr, -1, false);
    }
}

// State behind a vector stream, reached through hidden.unknown.data1. The limit is an absolute end
// position for writes, not a number of bytes per call, and 0 switches it off. owned decides
// whether closing deletes the vector.
struct rw_vector_t {
    uint64_t position;
    std::vector<unsigned char>* vector;
    uint64_t growth : 63;
    uint64_t owned : 1;
    uint64_t limit;
};

// Only regular files are served: a folder reads as a file of 2^63 - 1 bytes and a device or pipe without
// end, which the whole-file reader would allocate before reading. Opened without blocking (a pipe with no
// writer would wait for ever) and checked on the open descriptor, so nothing can be swapped in between.
FILE* open_regular_file(const std::string& path, const char* mode) {
    // The flags mirror fopen: 'r' needs an existing file, 'w' creates or empties it, 'a' creates
    // it and writes at the end, and '+' adds the other direction. A mode starting with another
    // letter opens nothing.
    const bool update = std::strchr(mode, '+') != nullptr;
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode[0]) {
    case 'r': flags |= update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return nullptr;
    }
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    // A folder can be opened read-only without an error, so a successful open proves nothing yet;
    // the type is checked here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SDL_Log("AssetHelper: %s is not a regular file; not opened", path.c_str());
        close(fd);
        return nullptr;
    }
    // O_NONBLOCK was needed for the open alone; it is cleared so that the FILE reads and writes in
    // the ordinary blocking way.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* fp = fdopen(fd, mode);
    // On success the FILE owns the descriptor and fclose closes it; on failure it still belongs to
    // this function.
    if (!fp) close(fd);
    return fp;
}

// The type code is checked before the cast, because other kinds of stream keep different data in
// the same union. The RWVector functions treat the null result as an empty or failing stream.
rw_vector_t* vector_state(SDL_RWops* rw) {
    return rw && rw->type == AssetHelper::vector_stream_type ? static_cast<rw_vector_t*>(rw->hidden.unknown.data1)
                                                             : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void AssetHelper::Initialise() {
    // The platform's expansion files are packages; the desktop has none.
    for (int index : {1, 0}) {
        // Index 1 is registered before index 0 and packages are searched in registration order, so
        // a member present in both comes from index 1. The ":direct:" prefix makes OpenRawFile go
        // straight to the path, without looking for the package inside other sources.
        const std::string expansion = PlatformUtils::GetExpansionFileName(index);
        if (!expansion.empty()) registerPackageFile(":direct:" + expansion);
    }
    networkload = false;
    // Initialise may run again without Terminate. The old mutexes are destroyed and both pointers
    // set to null, so lock_t does nothing until the new ones exist.
    if (dirlistmutex) SDL_DestroyMutex(dirlistmutex);
    if (filechangemutex) SDL_DestroyMutex(filechangemutex);
    dirlistmutex = filechangemutex = nullptr;
    callbacks.clear();
    changedfiles.clear();
    networkinitialised = false;

    // Must come before the test of networkload below, because this call sets it.
    initNetwork();

    filechangemutex = SDL_CreateMutex();
    if (networkload) {
        dirlistmutex = SDL_CreateMutex();
        // The id is kept so that Terminate can take the callback back. The mutex is created first
        // because the callback locks it as soon as a folder changes.
        ALCallbackID = int(AssetLoader::RegisterDirChangeCallback("*", &AssetHelper::AssetLoaderCallback, 0));
        // Replaces the interval that initNetwork sets when a server was found, so this value
        // applies with and without a server.
        AssetCache::cacheCheckInterval = 5000;
    }
    release_webresources();
    initialised = true;
}

// Undoes Initialise. The directory callback is unregistered before the mutex it locks is
// destroyed. Add-on entries, cached listings, callbacks and queued changes stay; Initialise clears
// the last two, Reset all four.
void AssetHelper::Terminate() {
    if (networkload) {
        if (ALCallbackID != 0) AssetLoader::UnregisterDirChangeCallback(unsigned(ALCallbackID));
        ALCallbackID = 0;
        if (dirlistmutex) SDL_DestroyMutex(dirlistmutex);
        dirlistmutex = nullptr;
    }
    if (filechangemutex) SDL_DestroyMutex(filechangemutex);
    filechangemutex = nullptr;
    AssetLoader::Terminate();
    release_webresources();
    packages.clear();
    rules.clear();
    initialised = false;
}

// Terminate has to run first because it reads networkload and ALCallbackID, which are cleared
// further down.
void AssetHelper::Reset() {
    Terminate();
    // Terminate destroys this mutex just when networkload is set; this covers the case where it is
    // not.
    if (dirlistmutex) SDL_DestroyMutex(dirlistmutex);
    dirlistmutex = nullptr;
    addonfiles.clear();
    reported_files.clear();
    networkload = networkinitialised = false;
    listDirName.clear();
    networkfiles.clear();
    callbacks.clear();
    changedfiles.clear();
    ALCallbackID = 0;
    decodinglayer = &AssetHelper::GetBufferedFile;
    filekey_base64 = cipher_constants::default_filekey_base64;
    // Zero marks the key as not yet derived, so it is computed again from the restored text when
    // next needed.
    filekey = 0;
}

// Turns queued names into callback calls. The lock is held while the callbacks run: being
// recursive, it lets them queue names or open web resources on this thread, while other threads
// wait to queue theirs. A name queued twice is delivered twice.
void AssetHelper::Refresh() {
    // The queue is filled from other threads, so even the emptiness test takes the lock.
    lock_t lock(filechangemutex);
    if (changedfiles.empty()) return;
    // Callbacks may queue or register more: deliver a snapshot; names queued meanwhile wait for the next frame.
    std::vector<std::string> names;
    names.swap(changedfiles);
    for (const std::string& name : names) {
        // Names are queued as they come and normalised here, in the same way as
        // RegisterFileMonitoringCallback normalises its keys; without this the lookup would miss
        // names that differ in case or slashes.
        const std::string normalised = stringhelper::fixup(name);
        auto it = callbacks.find(normalised);
        if (it == callbacks.end()) continue;
        // The list is copied because a callback may register or unregister entries for this very
        // name, which would invalidate the iteration.
        const std::vector<callbackitem> items = it->second;
        for (const callbackitem& item : items) item.fn(normalised, item.user);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Opening

SDL_RWops* AssetHelper::OpenFile(const std::string& name, const char* mode, unsigned start) {
    // Rules are tried in order and the first that applies normally decides the result;
    // rule_fallthrough alone lets the search go on, and then with the name as given, not as
    // rewritten.
    for (size_t i = start; i < rules.size(); ++i) {
        const rule_t& rule = rules[i];
        size_t found;
        if (!rule_applies(rule, name, found)) continue;
        if (rule.flags & rule_deny) return nullptr;

        std::string rewritten = name;
        // The steps run in a fixed order, and the pattern is matched against the name as given.
        // With pattern "Data", replacement "res" and the flags replace, lowercase and slashes,
        // "Data\A.TXT" becomes "res\A.TXT", "res\a.txt" and then "res/a.txt". An inverted rule
        // whose pattern is nowhere in the name skips this step but still does the others.
        if ((rule.flags & rule_replace) && found != std::string::npos)
            rewritten.replace(found, rule.pattern.size(), rule.replacement);
        if (rule.flags & rule_prepend) rewritten = rule.replacement + rewritten;
        if (rule.flags & rule_lowercase) rewritten = stringhelper::to_lower(rewritten);
        if (rule.flags & rule_slashes) std::replace(rewritten.begin(), rewritten.end(), '\\', '/');
        if (rule.flags & rule_resolve) rewritten = stringhelper::resolve_relative_path(rewritten);

        if (rule.flags & rule_recurse) {
            // Continues after the rule this open began with, not after rule i.
            SDL_RWops* rw = OpenFile(rewritten, mode, start + 1);
            if (!rw && (rule.flags & rule_fallthrough)) return OpenFile(name, mode, start + 1);
            return rw;
        }
        if (SDL_RWops* rw = OpenFileInner(rewritten, mode)) return rw;
        if (!(rule.flags & rule_fallthrough)) return nullptr;
    }
    // Reached when no rule applied or when each one that did fell through; the name is opened as
    // given.
    return OpenFileInner(name, mode);
}

SDL_RWops* AssetHelper::OpenFileInner(const std::string& name, const char* mode) {
    // Tested before the mode, so web names ignore it. Their streams bypass both the sources and
    // the decoding layer.
    if (name.compare(0, 7, "http://") == 0) return LoadWebResource(name);
    SDL_RWops* rw = OpenRawFile(name, mode);
    // Streams for writing are returned bare, since the decoding streams are read-only.
    if (!rw || is_write_mode(mode)) return rw;
    return getPatched(name, decodinglayer(rw, name));
}

SDL_RWops* AssetHelper::OpenRawFile(const std::string& name, const char* mode) {
    const bool write = is_write_mode(mode);
    const bool direct = name.compare(0, 8, ":direct:") == 0;
    const bool internal = name.compare(0, 10, ":internal:") == 0;
    const char* open_mode = mode ? mode : "rb";

    if (!write && !direct && !internal) {
        auto it = addonfiles.find(name);
        // Served in place: the stream does not own the vector, so closing it leaves the add-on
        // file for the next open. Whoever added the vector must keep it alive while such a stream
        // is open.
        if (it != addonfiles.end() && it->second) return RWFromVector(it->second, 4096, 0, false);
        if (SDL_RWops* member = assetdecoder::open_package_member(name)) return member;

        if (networkload) {
            // In network mode no other source is tried for such a name.
            const std::string lowered = stringhelper::to_lower(name);
            if (!isNetworkFileExists(lowered)) return nullptr;
            unsigned char* data = nullptr;
            unsigned size = 0;
            const int result = AssetLoader::LoadFile(lowered, &data, &size, nullptr);
            // SDL_RWFromMem takes a signed int and refuses a size of 0, so both ends are checked
            // here; an empty repository file therefore counts as not opened. The buffer is
            // released on each failing path, since no stream owns it yet.
            if (result != 0 || size == 0 || !data || size > unsigned(std::numeric_limits<int>::max())) {
                delete[] data;
                return nullptr;
            }
            SDL_RWops* rw = SDL_RWFromMem(data, int(size));
            if (!rw) {
                delete[] data;
                return nullptr;
            }
            rw->close = &RepositoryStream_Close;
            return rw;
        }
    }

    std::string path = name;
    // The prefix is 8 characters long, so ":direct:/tmp/a.bin" opens "/tmp/a.bin"; ":internal:"
    // below is 10. Both prefixes work for writing too.
    if (direct) path = name.substr(8);
    if (internal) path = DataManager::GetDataDir(DataManager::STORAGE_INTERNAL) + "/" + name.substr(10);
    FILE* fp = open_regular_file(path, open_mode);
    if (!fp) return nullptr;
    // SDL_TRUE hands the FILE to the stream, which closes it; if no stream could be made, it is
    // closed here.
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw) std::fclose(fp);
    return rw;
}

SDL_RWops* AssetHelper::getPatched(const std::string&, SDL_RWops* stream) { return stream; }

// Never waits. The first call starts the download and, like calls made while it runs, returns a
// placeholder of one zero byte. The first call after completion gets the bytes and removes the
// entry, so a later call downloads again.
SDL_RWops* AssetHelper::LoadWebResource(const std::string& url) {
    std::vector<unsigned char>* done = nullptr;
    bool start = false;
    std::vector<unsigned char>* target = nullptr;
    {
        // The completion report may come from a platform thread.
        lock_t lock(filechangemutex);
        webresource_t& res = webresources[url];
        if (res.state == 2) {
            // Ownership passes from the entry to the returned stream, which deletes the vector
            // when closed; release must come before the erase, which would otherwise free the
            // bytes.
            done = res.data ? res.data.release() : new std::vector<unsigned char>;
            webresources.erase(url);
        } else if (res.state == 0) {
            res.state = 1;
            res.data = std::make_unique<std::vector<unsigned char>>();
            target = res.data.get();
            start = true;
        }
    }
    if (done) return RWFromVector(done, 4096, 0, true);
    if (start) {
        // The entry keeps owning the vector, so the bytes survive when the transfer's stream is
        // closed. The download is started without the lock held.
        SDL_RWops* stream = RWFromVector(target, 4096, 0, false);
        const int id = PlatformUtils::DownloadData(stream, url, &WebResourceDone, nullptr);
        lock_t lock(filechangemutex);
        auto it = webresources.find(url);
        // The entry may have been released or replaced while the lock was free; comparing the
        // vector's address shows whether it is still the one this call started.
        if (it != webresources.end() && it->second.data.get() == target) it->second.download = id;
    }
    return RWFromVector(new std::vector<unsigned char>(1, 0), 4096, 0, true);
}

SDL_RWops* AssetHelper::OpenStream(const char* name, bool preload) {
    const std::string file = name ? name : "";
    if (!preload) return OpenFile(file, "rb", 0);
    // The source is read to its end and closed at once. A file that cannot be opened gives an
    // empty stream here, while the path without preload returns null.
    auto* data = new std::vector<unsigned char>(read_whole_file(OpenFile(file, "rb", 0), whole_file, true));
    return RWFromVector(data, 4096, 0, true);
}

void AssetHelper::CloseStream(SDL_RWops* stream) {
    if (stream) SDL_RWclose(stream);
}

// Applies the same matching as OpenFile but opens nothing. With the working folder "/app" and one
// matching prepend rule for "data/", the result is "/app/data/" and then "/app/".
std::vector<std::string> AssetHelper::SearchFolders(const std::string& name) {
    char buffer[4096];
    const char* cwd = getcwd(buffer, sizeof buffer);
    const std::string here = std::string(cwd ? cwd : ".") + "/";
    std::vector<std::string> folders;
    for (const rule_t& rule : rules) {
        size_t found;
        if ((rule.flags & rule_prepend) && !rule.replacement.empty() && rule_applies(rule, name, found))
            folders.push_back(here + rule.replacement);
    }
    folders.push_back(here);
    return folders;
}

bool AssetHelper::ReportFileProblem(const std::string& name, const char* problem, const char* consequence) {
    // A standard mutex rather than one of the SDL ones, because problems can be reported before
    // Initialise has created those.
    static std::mutex reported_mutex;
    // The same file can be reported once for each different problem. The consequence is not part
    // of the key, so a second caller with another consequence stays quiet.
    std::string key = name + '\n' + (problem ? problem : "");
    {
        std::lock_guard<std::mutex> lock(reported_mutex);
        if (!reported_files.insert(std::move(key)).second) return false;
    }
    const std::string then = consequence && *consequence ? std::string("; ") + consequence : std::string();
    if (problem) {
        SDL_Log("data file %s is damaged: %s%s", name.c_str(), problem, then.c_str());
        return true;
    }
    const std::string folders = stringhelper::join(", ", SearchFolders(name));
    SDL_Log("data file %s not found; looked in %s%s", name.c_str(), folders.c_str(), then.c_str());
    return true;
}

bool AssetHelper::FileExists(const std::string& name) {
    SDL_RWops* rw = OpenFile(name, "rb", 0);
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Reading helpers

std::vector<unsigned char> AssetHelper::read_whole_file(SDL_RWops* stream, unsigned max, bool close) {
    std::vector<unsigned char> out;
    if (!stream) return out;
    const Sint64 position = SDL_RWtell(stream);
    const Sint64 size = SDL_RWsize(stream);
    if (position >= 0 && size > position) {
        uint64_t n = uint64_t(size - position);
        if (max != whole_file) n = std::min<uint64_t>(n, max);
        out.resize(size_t(n));
        // A read may deliver less than the size promised, so the vector is cut to what arrived.
        out.resize(SDL_RWread(stream, out.data(), 1, out.size()));
    }
    if (close) SDL_RWclose(stream);
    return out;
}

std::vector<unsigned char> AssetHelper::read_whole_file(const char* name, unsigned max) {
    return read_whole_file(OpenFile(name ? name : "", "rb", 0), max, true);
}

std::string AssetHelper::read_file_to_string(SDL_RWops* stream) {
    const std::vector<unsigned char> bytes = read_whole_file(stream, whole_file, true);
    return std::string(bytes.begin(), bytes.end());
}

std::string AssetHelper::read_file_to_string(const char* name) {
    return read_file_to_string(OpenFile(name ? name : "", "rb", 0));
}

unsigned AssetHelper::GetFileSize(SDL_RWops* stream) {
    if (!stream) return 0;
    const Sint64 position = SDL_RWtell(stream);
    // An offset of 0 gives the end both in SDL's streams, which add the offset to the size, and in
    // this library's own, which subtract it. The old position is then restored.
    const Sint64 size = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, position, RW_SEEK_SET);
    return size < 0 ? 0 : unsigned(size);
}

// ---------------------------------------------------------------------------------------------------------
// Vector streams

SDL_RWops* AssetHelper::RWFromVector(std::vector<unsigned char>* data, unsigned growth, unsigned limit, bool owned) {
    if (!data) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = vector_stream_type;
    rw->size = &RWVector_FileSize;
    rw->seek = &RWVector_FileSeek;
    rw->read = &RWVector_FileRead;
    rw->write = &RWVector_FileWrite;
    rw->close = &RWVector_FileClose;
    auto* state = new rw_vector_t{};
    state->position = 0;
    state->vector = data;
    state->growth = growth;
    state->owned = owned ? 1 : 0;
    state->limit = limit;
    rw->hidden.unknown.data1 = state;
    return rw;
}

int64_t AssetHelper::RWVector_FileSize(SDL_RWops* rw) {
    rw_vector_t* s = vector_state(rw);
    return s && s->vector ? int64_t(s->vector->size()) : 0;
}

// Targets outside 0 to size fail with -1 and leave the position as it was. In a vector of 10
// bytes, RW_SEEK_END with offset 3 goes to 7, while -3 would mean 13 and fails.
int64_t AssetHelper::RWVector_FileSeek(SDL_RWops* rw, int64_t offset, int whence) {
    rw_vector_t* s = vector_state(rw);
    if (!s || !s->vector) return -1;
    const int64_t size = int64_t(s->vector->size());
    int64_t target;
    switch (whence) {
    case RW_SEEK_SET: target = offset; break;
    case RW_SEEK_CUR: target = int64_t(s->position) + offset; break;
    case RW_SEEK_END: target = size - offset; break;
    default: return -1;
    }
    if (target < 0 || target > size) return -1;
    s->position = uint64_t(target);
    return target;
}

// A null vector answers 0 rather than -1: the count is unsigned, and -1 would read as a huge transfer.
size_t AssetHelper::RWVector_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count) {
    rw_vector_t* s = vector_state(rw);
    if (!s || !s->vector || size == 0) return 0;
    // The owner of a vector that the stream does not own may shrink it below the position; the
    // test keeps the unsigned subtraction from wrapping.
    const uint64_t available = s->vector->size() > s->position ? s->vector->size() - s->position : 0;
    // When size times count would overflow, the request is taken as the largest value and then cut
    // to what is available.
    const uint64_t asked = count > std::numeric_limits<uint64_t>::max() / size ? std::numeric_limits<uint64_t>::max()
                                                                                : uint64_t(size) * count;
    const uint64_t bytes = std::min(asked, available);
    // Moves whole elements. With 10 bytes left, size 4 and count 3, 12 bytes are asked for, two
    // elements fit, 8 bytes are copied and the last 2 stay unread.
    const uint64_t n = bytes / size;
    if (n == 0) return 0;
    std::memcpy(dst, s->vector->data() + s->position, size_t(n * size));
    s->position += n * size;
    return size_t(n);
}

size_t AssetHelper::RWVector_FileWrite(SDL_RWops* rw, const void* src, size_t size, size_t count) {
    rw_vector_t* s = vector_state(rw);
    if (!s || !s->vector || size == 0) return 0;
    uint64_t bytes = count > std::numeric_limits<uint64_t>::max() / size ? std::numeric_limits<uint64_t>::max()
                                                                          : uint64_t(size) * count;
    // With limit 10, position 6, size 4 and count 2, the 8 bytes asked for are cut to 4 and one
    // element is written. At or past the limit nothing is.
    if (s->limit) bytes = std::min(bytes, s->limit > s->position ? s->limit - s->position : 0);
    const uint64_t n = bytes / size;
    if (n == 0) return 0;
    const uint64_t end = s->position + n * size;
    if (end > s->vector->size()) {
        uint64_t reserve = end;
        // Rounds the capacity up to a multiple of growth, so that many small writes do not
        // reallocate each time: end 5000 with growth 4096 reserves 8192, or 6000 when that is the
        // limit. The size itself becomes just end.
        if (s->growth) reserve = (end + s->growth - 1) / s->growth * s->growth;
        if (s->limit) reserve = std::min<uint64_t>(reserve, std::max<uint64_t>(s->limit, end));
        s->vector->reserve(size_t(reserve));
        s->vector->resize(size_t(end));
    }
    // The data pointer is taken after the resize, which may have moved the bytes.
    std::memcpy(s->vector->data() + s->position, src, size_t(n * size));
    s->position = end;
    return size_t(n);
}

int AssetHelper::RWVector_FileClose(SDL_RWops* rw) {
    if (!rw) return 0;
    if (rw_vector_t* s = vector_state(rw)) {
        if (s->owned) delete s->vector;
        delete s;
    }
    SDL_FreeRW(rw);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Development repository mode

void AssetHelper::initNetwork() {
    if (!listDirName.empty()) AssetLoader::listDirName = listDirName;
    networkload = false;
    // Repository mode is switched on by the presence of this file, opened through SDL directly
    // because the rules and sources of this class are not to be involved while the mode is being
    // settled.
    if (SDL_RWops* marker = SDL_RWFromFile("networkloader", "rb")) {
        SDL_RWclose(marker);
        const std::string id = stringhelper::trim(PlatformUtils::GetDeviceName()) + "-" +
                               stringhelper::trim(PlatformUtils::GetDeviceID());
        std::string server;
        for (int attempt = 0; attempt < 5 && server.empty(); ++attempt)
            server = AssetLoader::FindLocalServer(id, 500);
        if (server.empty()) {
            PlatformUtils::MessageWindow("AssetLoader", "Connection failed. Serving files from cache.", "OK",
                                         "Terminate", "", nullptr);
            if (PlatformUtils::GetMessageButtonClicked() == 2) std::exit(0);
            AssetCache::cachingMethod = AL_CACHE_OFFLINE;
            // Without a server the mode can still be on, serving from the cache; it stays off if
            // the loader fails to start.
            networkload = AssetLoader::Initialise(std::string()) == 0;
        } else {
            // The answer has two parts: for "a::b", the loader is started with "b" and then
            // listens for notifications from "a". An answer without "::" leaves the mode off.
            const std::vector<std::string> pieces = stringhelper::explode("::", server);
            if (pieces.size() > 1) {
                AssetCache::cachingMethod = AL_CACHE_PASSIVE;
                AssetCache::cacheCheckInterval = 100000000;
                if (AssetLoader::Initialise(pieces[1]) == 0) {
                    AssetLoader::StartNotificationListening(pieces[0]);
                    networkload = true;
                }
            }
        }
    }
    networkinitialised = true;
}

bool AssetHelper::isNetworkFileExists(const std::string& name) {
    const std::string folder = stringhelper::get_path(name);
    const std::string file = stringhelper::get_filename(name);
    // The listing file is itself reported as present, whether or not the listing names it.
    if (!listDirName.empty() && file == listDirName) return true;

    SDL_LockMutex(dirlistmutex);
    if (networkfiles.find(folder) == networkfiles.end()) {
        // The listing is fetched without holding the lock.
        SDL_UnlockMutex(dirlistmutex);
        std::map<std::string, std::string> listing;
        readDirList(listing, folder);
        SDL_LockMutex(dirlistmutex);
        // Stored even when fetching failed and the listing is empty, so later questions about this
        // folder do not ask the repository each time; AssetLoaderCallback replaces it when the
        // folder changes.
        networkfiles[folder] = std::move(listing);
    }
    // Looked up afresh, since other threads may have changed the map while the lock was free.
    const auto& files = networkfiles[folder];
    const bool present = files.find(file) != files.end();
    SDL_UnlockMutex(dirlistmutex);
    return present;
}

void AssetHelper::readDirList(std::map<std::string, std::string>& list, const std::string& folder) {
    const std::string listing = folder.empty() ? AssetLoader::listDirName : folder + "/" + AssetLoader::listDirName;
    unsigned char* data = nullptr;
    unsigned size = 0;
    const int result = AssetLoader::LoadFile(listing, &data, &size, nullptr);
    if (result != 0 || !data || size == 0) {
        delete[] data;
        return;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    delete[] data;
    for (const std::string& line : stringhelper::explode("\n", text)) {
        // Entries starting with 'd' are left out, so such names never count as existing files. An
        // empty line is harmless: index 0 then yields the terminating zero, and the length test
        // skips it.
        if (line[0] == 'd' || line.size() <= 2) continue;
        // The first two characters are cut off, then the first field is the name and the last its
        // stamp: "f:a.png:77:123" stores "123" under "a.png", ignoring the field between.
        const std::vector<std::string> fields = stringhelper::explode(":", line.substr(2));
        if (fields.size() >= 2) list[fields.front()] = fields.back();
    }
}

// Compares a folder's new listing with the stored one and queues new files and those whose stamp
// differs; files that vanished are not queued. For a folder not listed before, each file counts as
// new.
void AssetHelper::AssetLoaderCallback(const std::string& folder, unsigned, unsigned) {
    std::map<std::string, std::string> listing;
    readDirList(listing, folder);
    std::vector<std::string> changed;
    {
        lock_t lock(dirlistmutex);
        std::map<std::string, std::string>& stored = networkfiles[folder];
        for (const auto& [file, stamp] : listing) {
            auto it = stored.find(file);
            if (it == stored.end() || it->second != stamp) changed.push_back(file);
        }
        stored = std::move(listing);
    }
    if (changed.empty()) return;
    // Taken after dirlistmutex has been released, so the two locks are never nested here. The
    // callbacks themselves run later, in Refresh.
    lock_t lock(filechangemutex);
    for (const std::string& file : changed) changedfiles.push_back(folder.empty() ? file : folder + "/" + file);
}

// ---------------------------------------------------------------------------------------------------------
// File-change notifications

void AssetHelper::RegisterFileMonitoringCallback(const std::string& name, filecallback_t fn, void* user) {
    // Registrations before Initialise are ignored; Initialise would clear them anyway. The table
    // has no lock of its own here, so register on the thread that calls Refresh. Registering the
    // same pair twice makes it run twice per change.
    if (!initialised || name.empty()) return;
    const std::string normalised = stringhelper::fixup(name);
    if (normalised.empty()) return;
    callbacks[normalised].push_back({fn, user});
}

void AssetHelper::UnregisterFileMonitoringCallback(const std::string& name, filecallback_t fn, void* user) {
    if (!initialised || callbacks.empty()) return;
    auto it = callbacks.find(name);
    if (it == callbacks.end()) return;
    std::vector<callbackitem>& items = it->second;
    // Runs backwards so that erasing an item does not shift those still to be visited; repeated
    // registrations of the pair all go.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i].fn == fn && items[i].user == user) items.erase(items.begin() + std::ptrdiff_t(i));
}

// Removes the function under all names, whatever its user pointer. Names left without items stay
// in the table with an empty list, which Refresh passes over.
void AssetHelper::UnregisterFileMonitoringCallback(filecallback_t fn) {
    if (!initialised || callbacks.empty()) return;
    for (auto& [name, items] : callbacks)
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].fn == fn) items.erase(items.begin() + std::ptrdiff_t(i));
}

// Use this form when one function serves several objects: it removes the registrations of the
// given user pointer and leaves the others.
void AssetHelper::UnregisterFileMonitoringCallback(filecallback_t fn, void* user) {
    if (!initialised || callbacks.empty()) return;
    for (auto& [name, items] : callbacks)
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].fn == fn && items[i].user == user) items.erase(items.begin() + std::ptrdiff_t(i));
}

void AssetHelper::filechangecallback(std::vector<std::string>& names, void*) {
    lock_t lock(filechangemutex);
    changedfiles.insert(changedfiles.end(), names.begin(), names.end());
}

// ---------------------------------------------------------------------------------------------------------
// Little-endian helpers

int SDL_ReadAsLE16(SDL_RWops* rw, void* dst, unsigned bytes) {
    return rw && SDL_RWread(rw, dst, bytes, 1) == 1 ? 1 : 0;
}
int SDL_ReadAsLE32(SDL_RWops* rw, void* dst, unsigned bytes) {
    return rw && SDL_RWread(rw, dst, bytes, 1) == 1 ? 1 : 0;
}
int SDL_WriteAsLE16(SDL_RWops* rw, const void* src, unsigned bytes) {
    return rw && SDL_RWwrite(rw, src, bytes, 1) == 1 ? 1 : 0;
}
int SDL_WriteAsLE32(SDL_RWops* rw, const void* src, unsigned bytes) {
    return rw && SDL_RWwrite(rw, src, bytes, 1) == 1 ? 1 : 0;
}

// A stored 0.0 and a failed read look the same to the caller.
float SDL_ReadLEFL(SDL_RWops* rw) {
    float value = 0.0f;
    if (!rw || SDL_RWread(rw, &value, 4, 1) != 1) return 0.0f;
    return value;
}

int SDL_WriteLEFL(SDL_RWops* rw, float value) { return rw && SDL_RWwrite(rw, &value, 4, 1) == 1 ? 1 : 0; }
