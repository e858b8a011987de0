// Requests to the development asset repository and the loader that serves them: one thread per repository,
// its queue, its TCP connection, the wire frames in both directions and the lock table.
#include "kxlib/AssetLoader/AssetLoader.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/ThreadSystem/kxthread.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Requests

std::mutex ALRequest::commonMutex;

ALRequest::ALRequest(const std::string& p, ALProfile* prof, void* user, callback_t cb)
    : path(p), profile(prof), userData(user), callback(cb) {}

// CleanUp waits for a request that is still in flight, so destroying one can block until it has
// finished or been dropped. It also locks commonMutex, so a request must not be destroyed while
// that mutex is held.
ALRequest::~ALRequest() { CleanUp(); }

ALCode ALRequest::Start() { return AssetLoader::RequestFile(this); }
ALCode ALRequest::StartSend() { return AssetLoader::RequestSend(this); }
ALCode ALRequest::RequestSize() { return AssetLoader::RequestSize(this); }
ALCode ALRequest::StartLock() { return AssetLoader::RequestLock(this); }
ALCode ALRequest::StartUnlock() { return AssetLoader::RequestUnlock(this); }

// AL_STATE_WAKING does not count as active: the result is settled by then and only the waiter's
// own tidying up remains.
bool ALRequest::isActive() const {
    const int s = state.load();
    return s == AL_STATE_ACTIVE || s == AL_STATE_CALLBACK;
}

// Claims the request for one run. A failed exchange reloads expected, so the test is repeated on
// the fresh state and two threads cannot both start the same request. A dropped request is refused
// too, until CleanUp makes it new again.
ALCode ALRequest::onStart(ALCode k) {
    int expected = state.load();
    do {
        if (expected != AL_STATE_NEW && expected != AL_OK) return AL_ERR_ACTIVE;
    } while (!state.compare_exchange_weak(expected, AL_STATE_ACTIVE));
    kind = k;
    return AL_OK;
}

// Runs twice for a request with a callback: the first pass stores the result, where the callback
// can read it, and hands the callback to the thread system. The second pass takes the callback's
// return value as the final result and gets past this test because the state is already
// AL_STATE_CALLBACK.
void ALRequest::onFinish(ALCode code) {
    result = code;
    if (callback && state.load() != AL_STATE_CALLBACK) {
        state = AL_STATE_CALLBACK;
        kxthread::push([this] { onFinish(callback(this)); });
        return;
    }
    bool destroy = false;
    {
        std::lock_guard lock(commonMutex);
        result = code;
        // With a waiter present the request is not deleted here, even with autoDelete, because
        // Wait still has to read the result and free the semaphore.
        if (waitSemaphore) {
            state = AL_STATE_WAKING;
            waitSemaphore->post();
        } else {
            state = AL_OK;
            destroy = autoDelete;
        }
    }
    // Deletion comes after the lock is released: the destructor locks commonMutex again, and that
    // mutex is not recursive. The decision sits in a local because another thread may destroy the
    // request once the state is AL_OK.
    if (destroy) delete this;
}

void ALRequest::onTerminate() {
    std::lock_guard lock(commonMutex);
    state = AL_STATE_DROPPED;
    // A waiter would otherwise sleep for ever on a request nobody serves any more.
    if (waitSemaphore) waitSemaphore->post();
}

// Returns the stored result at once unless the request is active. The semaphore is created under
// commonMutex, so onFinish either sees it and posts, or has already changed the state and no sleep
// is needed.
ALCode ALRequest::Wait() {
    std::unique_lock lock(commonMutex);
    const int s = state.load();
    if (s != AL_STATE_ACTIVE && s != AL_STATE_CALLBACK) return result;
    if (!waitSemaphore) waitSemaphore = new kxthread::semaphore_t(0);
    kxthread::semaphore_t* semaphore = waitSemaphore;
    lock.unlock();
    semaphore->wait();
    // Posting happens with commonMutex held, so getting the lock here means post() has returned
    // and the semaphore can be deleted.
    lock.lock();
    delete waitSemaphore;
    waitSemaphore = nullptr;
    // AL_STATE_DROPPED is kept so that the request cannot be started again before CleanUp.
    if (state.load() != AL_STATE_DROPPED) state = AL_OK;
    return result;
}

uint8_t* ALRequest::AcquireBuffer() {
    ownsData = false;
    return data;
}

// A buffer supplied by the caller, or given away by AcquireBuffer, is only forgotten; one
// allocated by the loader is freed.
void ALRequest::releaseBuffer() {
    if (ownsData) delete[] data;
    ownsData = false;
    data = nullptr;
    dataSize = 0;
}

void ALRequest::CleanUp() {
    // The wait comes first because the loader thread may still be writing into the buffer. It must
    // also stay outside the lock below, since Wait takes the same mutex.
    Wait();
    std::lock_guard lock(commonMutex);
    releaseBuffer();
    result = AL_OK;
    state = AL_STATE_NEW;
}

// ---------------------------------------------------------------------------------------------------------
// Loader life cycle

RepoLoader::~RepoLoader() {
    if (loaderThread.joinable()) Terminate();
}

uint32_t RepoLoader::now_seconds() { return kxclock::ticks() / 1000; }

// Cuts at the first colon only: "repo:dir/a.txt" becomes "dir/a.txt", and a path without a colon
// comes back unchanged. The lock table is keyed by this form.
std::string RepoLoader::removePrefix(const std::string& path) {
    const size_t colon = path.find(':');
    return colon == std::string::npos ? path : path.substr(colon + 1);
}

ALCode RepoLoader::SetServer(const std::string& text) {
    if (text == server) return AL_OK;
    // Local mode stays on through each error return below and is switched off only once the
    // address has been resolved.
    localMode = true;
    if (text.empty()) {
        server.clear();
        return AL_OK;
    }
    server = text;
    if (const ALCode started = AssetLoader::InitNet(); started != AL_OK) return started;
    const std::vector<std::string> pieces = stringhelper::explode(":", text);
    if (pieces.size() != 2) return AL_ERR_ADDRESS;
    char* end = nullptr;
    const unsigned long port = std::strtoul(pieces[1].c_str(), &end, 10);
    // The whole piece must be a number, so "80a" is refused, and the upper bound keeps the cast to
    // 16 bits from wrapping 65536 round to 0.
    if (!end || *end != '\0' || port > 65535) return AL_ERR_ADDRESS;
    if (SDLNet_ResolveHost(&address, pieces[0].c_str(), uint16_t(port)) != 0) {
        SDL_Log("SDLNet_ResolveHost: %s\n", SDLNet_GetError());
        return AL_ERR_RESOLVE;
    }
    localMode = false;
    return AL_OK;
}

// Keeps an open connection and otherwise opens one on demand. Host 0 means that no address has
// been resolved, so the call then fails without trying the network.
ALCode RepoLoader::Connect() {
    if (address.host != 0 && !socket.connected()) socket.connect(address);
    return socket.connected() ? AL_OK : AL_ERR_CONNECT;
}

void RepoLoader::Disconnect() { socket.disconnect(); }

ALCode RepoLoader::Initialise(const std::string& repoName, const std::string& serverText, ALCode method) {
    // Terminate leaves stopRequested set, and PushRequest refuses work while it is, so it has to
    // be cleared before the object can be used again.
    stopRequested = false;
    sequence = 0;
    server.clear();
    localMode = true;
    address = IPaddress{};
    queue.clear();
    callbacks.clear();
    tokens.clear();
    callbackCounter = 0;
    lastRenew = 0;
    wakeCount = 0;
    initialised = false;
    if (kxthread::get_worker_count() == 0) {
        SDL_Log("RepoLoader::Initialise error: Thread system has not been initialised!");
        return AL_ERR_NOTHREADS;
    }
    name = repoName;
    if (method == AL_CACHE_OFFLINE) {
        // Offline requests take the remote path, where the cache is consulted before the
        // connection. The address is still zero, so whatever the cache does not settle ends with
        // AL_ERR_CONNECT.
        localMode = false;
    } else {
        ALCode code = SetServer(serverText);
        if (code == AL_OK) code = Connect();
        // This connection only proves that the server answers; the loader thread opens its own
        // when a request needs one.
        Disconnect();
        if (code != AL_OK) {
            Terminate();
            return code;
        }
    }
    loaderThread = std::thread([this] { LoaderThread(); });
    cache.Initialise(method, this);
    initialised = true;
    return AL_OK;
}

// The thread is stopped and joined before the queue is emptied, so no request can be served and
// dropped at once, and the cache is closed after its last use by that thread.
void RepoLoader::Terminate() {
    stopRequested = true;
    wake();
    if (loaderThread.joinable()) loaderThread.join();
    Disconnect();
    std::deque<ALRequest*> left;
    {
        std::lock_guard lock(queueMutex);
        left.swap(queue);
    }
    for (ALRequest* request : left) {
        request->onTerminate();
        // Nobody holds a request that deletes itself: it would stay behind as a leak.
        if (request->autoDelete) delete request;
    }
    if (initialised) cache.Terminate();
    initialised = false;
}

void RepoLoader::wake() {
    std::lock_guard lock(wakeMutex);
    // Posts do not pile up: one wake serves everything queued so far.
    if (wakeCount == 0) ++wakeCount;
    wakeCondition.notify_one();
}

bool RepoLoader::waitWake(uint32_t ms) {
    std::unique_lock lock(wakeMutex);
    // The predicate catches a wake posted before the wait began and ignores spurious ones.
    const bool woken = wakeCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return wakeCount > 0; });
    if (woken) --wakeCount;
    return woken;
}

// ---------------------------------------------------------------------------------------------------------
// Queue

ALCode RepoLoader::PushRequest(ALRequest* request, ALCode kind) {
    if (stopRequested) return AL_ERR_TERMINATING;
    if (!request) return AL_ERR_ARGUMENT;
    // The order is tokenMutex, then queueMutex. The token mutex is recursive because renewTokens
    // and UnlockAll call this method while holding it.
    std::lock_guard tokenLock(tokenMutex);
    if (request->lockToken == 0 && (kind == AL_KIND_SEND || kind == AL_KIND_UNLOCK)) {
        auto it = tokens.find(removePrefix(request->path));
        request->lockToken = it == tokens.end() ? 0 : it->second.token;
    }
    ALCode started;
    {
        std::lock_guard lock(queueMutex);
        request->loader = this;
        started = request->onStart(kind);
        if (started == AL_OK) queue.push_back(request);
    }
    wake();
    return started;
}

void RepoLoader::LoaderThread() {
    while (!stopRequested) {
        // The 10 ms limit lets lock renewal and cache checks run even when no request arrives.
        waitWake(10);
        renewTokens();
        updateCache();
        while (!stopRequested) {
            ALRequest* request = nullptr;
            {
                std::lock_guard lock(queueMutex);
                if (queue.empty()) break;
                request = queue.front();
                queue.pop_front();
            }
            serve(request);
            updateCache();
        }
        // The connection is shared by all requests of one burst and closed once the queue is
        // empty.
        Disconnect();
    }
    SDL_TLSCleanup(); // SDL's per-thread error text is only freed for its own threads
}

void RepoLoader::serve(ALRequest* request) {
    const std::string relative = removePrefix(request->path);
    ALCode result = AL_OK;
    switch (request->kind) {
    case AL_KIND_READ:
    case AL_KIND_SIZE:
        result = localMode ? ReadLocalFile(request) : ReadRemoteFile(request);
        // AL_CACHE_CURRENT means that nothing was fetched because the cached copy will do. With
        // noCacheFallback the caller receives that code itself instead of the contents.
        if (result == AL_CACHE_CURRENT && !request->noCacheFallback) result = cache.loadFromCache(request);
        break;
    case AL_KIND_SEND:
        result = localMode ? AL_OK : WriteRemoteFile(request);
        break;
    case AL_KIND_LOCK:
        if (!localMode) {
            result = ReadRemoteFile(request);
            // The table is locked only after the network exchange, so IsFileLocked does not wait
            // for the server. A successful lock or renewal replaces the entry with a new start
            // time and renewing cleared; a failed one removes it.
            std::lock_guard lock(tokenMutex);
            if (result == AL_OK)
                tokens[relative] = locktoken{request->lockToken, request->lockLifetime, now_seconds(), false};
            else
                tokens.erase(relative);
        }
        break;
    case AL_KIND_UNLOCK:
        if (!localMode) {
            result = ReadRemoteFile(request);
            std::lock_guard lock(tokenMutex);
            tokens.erase(relative);
        }
        break;
    default:
        break;
    }
    // This must come last, since the request may delete itself inside.
    request->onFinish(result);
}

// ---------------------------------------------------------------------------------------------------------
// Wire

bool RepoLoader::AL_readData(kxnet::tcp::socket_t& s, void* buffer, uint32_t n) {
    return n == 0 || s.recv(buffer, n);
}

ALCode RepoLoader::ReadLocalFile(ALRequest*) {
    // Without a server this loader has no source of files; saying so beats an empty success.
    return AL_ERR_CONNECT;
}

ALCode RepoLoader::SendRequest(ALRequest* request) {
    const std::string relative = removePrefix(request->path);
    std::vector<uint8_t> frame(sizeof(ALRequestFrame) + relative.size());
    ALRequestFrame& f = *reinterpret_cast<ALRequestFrame*>(frame.data());
    // The length counts the 32-byte header, itself included, plus the path: a 7-character path
    // gives 39. File contents to be sent are not part of it.
    INT_TO_LE(f.length, uint32_t(32 + relative.size()));
    INT_TO_LE(f.kind, uint32_t(request->kind));
    INT_TO_LE(f.offset, request->offset);
    INT_TO_LE(f.dataSize, request->dataSize);
    INT_TO_LE(f.lockToken, request->lockToken);
    INT_TO_LE(f.cachedRevision, request->cachedRevision);
    INT_TO_LE(f.sequence, sequence.fetch_add(1));
    INT_TO_LE(f.pathLength, uint32_t(relative.size()));
    std::memcpy(frame.data() + sizeof(ALRequestFrame), relative.data(), relative.size());
    return socket.send(frame.data(), uint32_t(frame.size())) ? AL_OK : AL_ERR_SHORTSEND;
}

ALCode RepoLoader::ReceiveResponse(ALResponseHeader& header) {
    uint8_t length[4];
    if (!AL_readData(socket, length, 4) || !AL_readData(socket, &header, sizeof header)) return AL_ERR_INCOMPLETE;
    // The server's own status becomes the return value, so its errors travel unchanged into the
    // request's result.
    return ALCode(INT_FROM_LE(header.status));
}

ALCode RepoLoader::AllocBuffer(ALRequest* request, uint32_t total) {
    if (request->data) {
        // A caller's buffer is never enlarged: 100 bytes with a total of 40 gives a dataSize of
        // 40, while a total of 500 leaves it at 100.
        request->dataSize = std::min(request->dataSize, total);
        return AL_OK;
    }
    // The size is the server's word: bounded before anything is allocated for it.
    if (uint64_t(total) > ALRequest::maxFileSize) return AL_ERR_INCOMPLETE;
    // The extra byte holds a terminating zero that dataSize does not count, so text can be used as
    // a string and an empty file still gets a buffer.
    request->data = new uint8_t[uint64_t(total) + 1];
    request->data[total] = 0;
    request->ownsData = true;
    request->dataSize = total;
    return AL_OK;
}

// Serves reads as well as size, lock and unlock requests; the response code decides which it was.
// Those last three finish on one response, while file data keeps looping until AL_RESP_LASTCHUNK.
ALCode RepoLoader::ReadRemoteFile(ALRequest* request) {
    if (removePrefix(request->path).size() > 512) return AL_ERR_PATHLENGTH;
    if (cache.checkCacheStatus(request)) return AL_CACHE_CURRENT;
    if (const ALCode c = CheckRequest(); c != AL_OK) return c;
    if (const ALCode c = SendRequest(request); c != AL_OK) return c;
    bool first = true;
    std::vector<uint8_t> meta;
    for (;;) {
        ALResponseHeader header;
        if (const ALCode status = ReceiveResponse(header); status != AL_OK) return status;
        const uint32_t m = INT_FROM_LE(header.metaLength);
        // The metadata is skipped in pieces, so a huge announced length costs no memory.
        for (uint32_t left = m; left > 0;) {
            // For example, 10000 bytes are read as 4096, 4096 and 1808.
            const uint32_t piece = std::min<uint32_t>(left, 4096);
            meta.resize(piece);
            if (!AL_readData(socket, meta.data(), piece)) return AL_ERR_INCOMPLETE;
            left -= piece;
        }
        const uint32_t code = INT_FROM_LE(header.code);
        if (code == AL_RESP_SIZE) {
            request->totalSize = INT_FROM_LE(header.totalSize);
            return AL_OK;
        }
        if (code == AL_RESP_UNLOCKED) return AL_OK;
        if (code == AL_RESP_LOCKED) {
            // A lock response carries its token and lifetime in the two fields that give position
            // and length for a data chunk.
            request->lockToken = INT_FROM_LE(header.partpos);
            request->lockLifetime = INT_FROM_LE(header.partlength);
            return AL_OK;
        }
        if (first) {
            first = false;
            if (AllocBuffer(request, INT_FROM_LE(header.totalSize)) != AL_OK) {
                SDL_Log("RepoLoader: %s announced %u bytes, more than a file may hold", request->path.c_str(),
                        INT_FROM_LE(header.totalSize));
                Disconnect();
                return AL_ERR_INCOMPLETE;
            }
        }
        // Positions count from the start of the file, while the buffer starts at the request's
        // offset. With offset 100 and dataSize 50, a chunk at 120 may hold up to 30 bytes. The
        // 64-bit type keeps the sum of two 32-bit values from wrapping past the check.
        const uint64_t partpos = INT_FROM_LE(header.partpos);
        const uint64_t partlength = INT_FROM_LE(header.partlength);
        // A chunk outside the buffer would be written past it: the server is out of step, so drop it.
        if (partpos < request->offset || partpos - request->offset + partlength > request->dataSize) {
            SDL_Log("RepoLoader: chunk %llu+%llu of %s lies outside its %u-byte buffer",
                    static_cast<unsigned long long>(partpos), static_cast<unsigned long long>(partlength),
                    request->path.c_str(), request->dataSize);
            Disconnect();
            return AL_ERR_INCOMPLETE;
        }
        if (!AL_readData(socket, request->data + (partpos - request->offset), uint32_t(partlength)))
            return AL_ERR_INCOMPLETE;
        cache.setCacheRevisions(request, INT_FROM_LE(header.revision), INT_FROM_LE(header.dbRevision));
        if (code == AL_RESP_LASTCHUNK) {
            // Only a file whose last chunk has arrived is handed to the cache, after its revisions
            // have been set.
            cache.writeToCache(request);
            return AL_OK;
        }
    }
}

ALCode RepoLoader::WriteRemoteFile(ALRequest* request) {
    if (removePrefix(request->path).size() > 512) return AL_ERR_PATHLENGTH;
    if (const ALCode c = CheckRequest(); c != AL_OK) return c;
    if (const ALCode c = SendRequest(request); c != AL_OK) return c;
    ALResponseHeader header;
    // The contents follow only after the server has accepted the header, so a refused send costs
    // no transfer.
    if (const ALCode status = ReceiveResponse(header); status != AL_OK) return status;
    if (request->data && request->dataSize > 0 && !socket.send(request->data, request->dataSize))
        return AL_ERR_SHORTSEND;
    return AL_OK;
}

// ---------------------------------------------------------------------------------------------------------
// Locks

void RepoLoader::renewTokens() {
    const uint32_t ticks = kxclock::ticks();
    // Runs at most once per 1000 ticks; the unsigned difference stays right when the tick counter
    // wraps.
    if (lastRenew != 0 && ticks - lastRenew < 1000) return;
    lastRenew = ticks;
    const uint32_t now = now_seconds();
    std::lock_guard lock(tokenMutex);
    for (auto it = tokens.begin(); it != tokens.end();)
        it = now - it->second.acquired > it->second.lifetime ? tokens.erase(it) : std::next(it);
    if (!AssetLoader::autoRenewLockTokens) return;
    for (auto& [relative, entry] : tokens) {
        const uint32_t elapsed = now - entry.acquired;
        // Both limits must be passed: a lifetime of 60 renews from second 31, and one of 30 from
        // second 21, as half of it is below minrenewtime. The renewing flag stops the next pass
        // from queuing the same lock again.
        if (entry.token == 0 || entry.renewing || elapsed <= minrenewtime || elapsed <= entry.lifetime >> 1) continue;
        entry.renewing = true;
        auto* renewal = new ALRequest(relative);
        renewal->autoDelete = true;
        renewal->lockToken = entry.token;
        if (PushRequest(renewal, AL_KIND_LOCK) != AL_OK) delete renewal;
    }
}

bool RepoLoader::IsFileLocked(const std::string& path) {
    std::lock_guard lock(tokenMutex);
    auto it = tokens.find(removePrefix(path));
    // Answers from the local table without asking the server. An entry exactly at its lifetime
    // already counts as unlocked, though renewTokens removes it only afterwards.
    return it != tokens.end() && it->second.token != 0 && now_seconds() - it->second.acquired < it->second.lifetime;
}

// Only queues the unlocks: PushRequest fills in each token from the table, and an entry stays
// there until the loader thread has served its request or the lock expires.
void RepoLoader::UnlockAll() {
    std::lock_guard lock(tokenMutex);
    std::vector<std::string> held;
    for (const auto& [relative, entry] : tokens) held.push_back(relative);
    for (const std::string& relative : held) {
        auto* unlock = new ALRequest(relative);
        unlock->autoDelete = true;
        if (PushRequest(unlock, AL_KIND_UNLOCK) != AL_OK) delete unlock;
    }
}
