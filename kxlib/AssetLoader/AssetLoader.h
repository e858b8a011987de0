// The development asset repository client: requests served by one loader thread per repository over TCP, a
// cache of fetched files with the repository's file database and folder-change callbacks, and the front end
// that routes paths to repositories, finds a server on the local network and hears its change notifications.
#pragma once

#include "kxlib/kxnet/kxnet.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ALProfile;
class RepoLoader;
namespace kxthread {
class semaphore_t;
}

// Request kinds, request states, response codes and results share one set of values.
enum ALCode : int32_t {
    AL_OK = 0,
    AL_STATE_ACTIVE = 1002,
    AL_STATE_CALLBACK = 1003,
    AL_STATE_WAKING = 1004,
    AL_STATE_NEW = 1005,
    AL_STATE_DROPPED = 1006,
    AL_ERR_INCOMPLETE = 2004,
    AL_ERR_ARGUMENT = 2007,
    AL_ERR_TERMINATING = 2008,
    AL_ERR_ACTIVE = 2010,
    AL_ERR_ADDRESS = 2011,
    AL_ERR_NOTHREADS = 2012,
    AL_ERR_NETINIT = 2013,
    AL_ERR_RESOLVE = 2014,
    AL_ERR_CONNECT = 2015,
    AL_ERR_ZEROBUFFER = 2017,
    AL_ERR_PATHLENGTH = 2018,
    AL_ERR_NOTCACHED = 2019,
    AL_ERR_NOCALLBACK = 2020,
    AL_ERR_NOREPO = 2021,
    AL_ERR_REPOEXISTS = 2022,
    AL_ERR_SHORTSEND = 2023,
    AL_CACHE_CURRENT = 3001,
    AL_KIND_NONE = 5000,
    AL_KIND_READ = 5001,
    AL_KIND_SEND = 5002,
    AL_KIND_SIZE = 5003,
    AL_KIND_NOP = 5004,
    AL_KIND_LOCK = 5005,
    AL_KIND_UNLOCK = 5006,
    AL_RESP_LASTCHUNK = 6000,
    AL_RESP_SIZE = 6002,
    AL_RESP_UNLOCKED = 6003,
    AL_RESP_LOCKED = 6004,
    AL_CACHE_NONE = 10000,
    AL_CACHE_NOPASSIVE = 10001,
    AL_CACHE_PASSIVE = 10002,
    AL_CACHE_OFFLINE = 10004,
};

// Wire integers are little-endian u32, converted byte by byte.
inline void INT_TO_LE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline uint32_t INT_FROM_LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The fixed parts of the frames: a request's header before its path, and a response's header after its length.
struct ALRequestFrame {
    uint8_t length[4], kind[4], offset[4], dataSize[4], lockToken[4], cachedRevision[4], sequence[4],
        pathLength[4];
};
static_assert(sizeof(ALRequestFrame) == 32 && offsetof(ALRequestFrame, sequence) == 24 &&
              offsetof(ALRequestFrame, pathLength) == 28);
struct ALResponseHeader {
    uint8_t code[4], partpos[4], partlength[4], totalSize[4], status[4], revision[4], dbRevision[4], unused1[4],
        metaLength[4], unused2[4];
};
static_assert(sizeof(ALResponseHeader) == 40 && offsetof(ALResponseHeader, status) == 16 &&
              offsetof(ALResponseHeader, metaLength) == 32);

// One request; the blocking operations keep it on their stack, requests with autoDelete destroy themselves.
class ALRequest {
public:
    using callback_t = ALCode (*)(ALRequest* request);

    ALRequest(const std::string& path, ALProfile* profile = nullptr, void* userData = nullptr,
              callback_t callback = nullptr);
    ~ALRequest();
    ALRequest(const ALRequest&) = delete;
    ALRequest& operator=(const ALRequest&) = delete;

    ALCode Start();
    ALCode StartSend();
    ALCode RequestSize();
    ALCode StartLock();
    ALCode StartUnlock();
    ALCode Wait();
    ALCode GetResult() const { return result; }
    bool isActive() const;
    // The caller takes over data and releases it with delete[].
    uint8_t* AcquireBuffer();
    void CleanUp();

    ALCode onStart(ALCode kind);
    void onFinish(ALCode code);
    void onTerminate();

    std::string path;
    ALProfile* profile = nullptr;
    void* userData = nullptr;
    callback_t callback = nullptr;
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    uint32_t offset = 0;
    uint32_t totalSize = 0;
    uint32_t lockToken = 0;
    uint32_t lockLifetime = 0;
    bool autoDelete = false;
    ALCode kind = AL_KIND_NONE;
    ALCode result = AL_OK;
    std::atomic<int> state{AL_STATE_NEW};
    bool ownsData = false;
    bool noPassiveCache = false;
    bool noCacheFallback = false;
    uint32_t revision = 0;
    uint32_t cachedRevision = 0;
    bool cacheable = true;
    RepoLoader* loader = nullptr;
    kxthread::semaphore_t* waitSemaphore = nullptr;

    // Lives for the whole process, so several repositories can share it.
    static std::mutex commonMutex;
    // The largest file a server may announce: a bigger total would have us allocate on its word alone.
    static constexpr uint64_t maxFileSize = 256u << 20;

private:
    void releaseBuffer();
};

// The repository's copies of fetched files, its file database and the folder revisions derived from it.
class AssetCache {
public:
    AssetCache();
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    void Initialise(ALCode method, RepoLoader* loader);
    void Terminate();
    bool checkCacheStatus(ALRequest* request);
    void setCacheRevisions(ALRequest* request, uint32_t fileRevision, uint32_t databaseRevision);
    void writeToCache(ALRequest* request);
    ALCode loadFromCache(ALRequest* request);
    bool updateCache(bool hasCallbacks);
    void renewDB() { renewRequested = true; }
    uint32_t GetDBRevision() const { return dbRequest.revision; }
    static ALCode dbFileReceived(ALRequest* request);

    ALCode method = AL_CACHE_NONE;
    uint32_t lastWrite = 0;
    uint32_t lastCheck = 0;
    // The index: relative path to the revision of its cached copy.
    std::map<std::string, uint32_t> indexMembers;
    // Guarded by the loader's callbackMutex: read by other threads while the loader thread rewrites them.
    std::map<std::string, uint32_t> folderRevisions;
    std::map<std::string, uint32_t> fileRevisions;
    std::atomic<bool> dbArrived{false};
    std::atomic<bool> renewRequested{false};
    ALRequest dbRequest;
    std::atomic<bool> dbReceivedOnce{false};
    bool dirty = false;
    RepoLoader* loader = nullptr;

    static ALCode cachingMethod;
    static std::atomic<uint32_t> cacheCheckInterval; // set by the main thread while loader threads read it
    static uint32_t cacheDBTimeOut;

private:
    std::string indexName() const;
    std::string cachedFileName(const std::string& relative) const;
    void loadIndex();
    void writeIndex();
    void applyDatabase();

    // The connecting thread's first cache step may meet the loader thread's.
    std::mutex updateMutex;
};

// One connected repository: its loader thread, queue, connection, lock table and folder callbacks.
class RepoLoader {
public:
    using dirchange_t = void (*)(const std::string& folder, unsigned revision, unsigned userValue);
    struct locktoken {
        uint32_t token = 0;
        uint32_t lifetime = 0;
        uint32_t acquired = 0;
        bool renewing = false;
    };
    struct callbackitem {
        dirchange_t function = nullptr;
        std::string folder;
        uint32_t userValue = 0;
        uint32_t revision = 0;
    };

    RepoLoader() = default;
    ~RepoLoader();
    RepoLoader(const RepoLoader&) = delete;
    RepoLoader& operator=(const RepoLoader&) = delete;

    ALCode Initialise(const std::string& name, const std::string& server, ALCode method);
    void Terminate();
    ALCode SetServer(const std::string& server);
    ALCode Connect();
    void Disconnect();
    ALCode PushRequest(ALRequest* request, ALCode kind);
    bool IsFileLocked(const std::string& path);
    void UnlockAll();
    static std::string removePrefix(const std::string& path);
    static bool AL_readData(kxnet::tcp::socket_t& socket, void* buffer, uint32_t n);

    uint32_t RegisterDirChangeCallback(const std::string& pattern, dirchange_t function, uint32_t userValue);
    ALCode UnregisterDirChangeCallback(uint32_t id);
    uint32_t GetDirRevision(const std::string& folder);
    void updateCache();

    // Lock ages are whole seconds of the program's clock.
    static uint32_t now_seconds();
    static constexpr uint32_t minrenewtime = 20;

    std::string server;
    bool localMode = true;
    std::atomic<bool> stopRequested{false};
    std::atomic<uint32_t> sequence{0};
    kxnet::tcp::socket_t socket;
    IPaddress address{};
    AssetCache cache;
    std::string name;
    std::thread loaderThread;
    std::mutex queueMutex;
    std::recursive_mutex tokenMutex;
    std::deque<ALRequest*> queue;
    std::map<uint32_t, callbackitem> callbacks;
    std::map<std::string, locktoken> tokens;
    uint32_t callbackCounter = 0;
    std::mutex callbackMutex;
    std::atomic<uint32_t> lastRenew{0};
    bool initialised = false;

private:
    friend class AssetCache;
    void LoaderThread();
    void serve(ALRequest* request);
    ALCode CheckRequest() { return Connect(); }
    ALCode SendRequest(ALRequest* request);
    ALCode ReceiveResponse(ALResponseHeader& header);
    ALCode ReadRemoteFile(ALRequest* request);
    ALCode WriteRemoteFile(ALRequest* request);
    ALCode ReadLocalFile(ALRequest* request);
    ALCode AllocBuffer(ALRequest* request, uint32_t total);
    void renewTokens();
    void CheckCallbacks();
    void CheckCallback(callbackitem& entry);
    void CheckDir(const callbackitem& entry, const std::string& folder, uint32_t revision);
    void wake();
    bool waitWake(uint32_t ms);

    // The wake semaphore: a count that the loader thread waits on.
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    uint32_t wakeCount = 0;
};

// The front end: repositories by name, routing, blocking operations, listings, discovery and notifications.
class AssetLoader {
public:
    using dirchange_t = RepoLoader::dirchange_t;

    static ALCode Initialise();
    static ALCode Initialise(const std::string& server);
    static ALCode ConnectRepo(const std::string& name, const std::string& server, ALCode method);
    static ALCode Terminate();
    static ALCode InitNet();
    static void DeinitNet();

    static RepoLoader* GetRepo(const std::string& path);
    static std::string GetCleanFilename(const std::string& path);
    static ALCode SetDefaultRepo(const std::string& name);
    static ALCode PushRequest(ALRequest* request, ALCode kind);
    static ALCode RequestFile(ALRequest* request);
    static ALCode RequestSend(ALRequest* request);
    static ALCode RequestSize(ALRequest* request);
    static ALCode RequestLock(ALRequest* request);
    static ALCode RequestUnlock(ALRequest* request);

    // 0 with *data from new[] (the caller releases it with delete[]) and *size.
    static ALCode LoadFile(const std::string& path, uint8_t** data, uint32_t* size, ALProfile* profile);
    static ALCode SendFile(const std::string& path, const uint8_t* data, uint32_t size, ALProfile* profile);
    static ALCode LockFile(const std::string& path, ALProfile* profile);
    static ALCode UnlockFile(const std::string& path, ALProfile* profile);
    static bool IsFileLocked(const std::string& path);
    static ALCode UnlockAll(ALProfile* profile);

    // An id, or 2021 when no repository serves the pattern.
    static uint32_t RegisterDirChangeCallback(const std::string& pattern, dirchange_t function, uint32_t userValue);
    static ALCode UnregisterDirChangeCallback(uint32_t id);
    static uint32_t GetDirRevision(const std::string& folder);

    static bool LoadDir(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& files,
                        bool fullNames);
    static std::string FindLocalServer(const std::string& id, uint32_t timeout);
    static void StartNotificationListening(const std::string& serverid);

    static std::map<std::string, std::unique_ptr<RepoLoader>> repos;
    static std::string defaultRepo;
    static std::unique_ptr<std::mutex> repolistmutex;
    static bool netInitialised;
    static std::unique_ptr<std::thread> BroadcastReceiveThread;
    static std::string serverID;
    static std::atomic<bool> exitRequest;
    static std::atomic<uint32_t> lastReceivedRev;
    static std::string listDirName;
    static bool autoRenewLockTokens;

    // Where discovery queries go and where replies and notifications arrive; tests move them to loopback.
    static std::string discoveryAddress;
    static uint16_t discoveryPort;
    static uint16_t replyPorts[2];

private:
    static void BroadcastReceiveFunction();
};
