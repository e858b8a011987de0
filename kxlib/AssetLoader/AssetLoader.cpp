// The front end of the development asset repository client: repositories by name, routing by path, the
// blocking operations, folder listings, discovery of a server on the local network and its notifications.
#include "kxlib/AssetLoader/AssetLoader.h"

#include "kxlib/String/stringhelper.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <cstring>

// Keeps a table of named repositories and passes each call to the one named before the colon in
// its path. Initialise has to come before ConnectRepo, and Terminate stops the listener thread
// before it destroys the repositories that thread walks through. The blocking operations build an
// ALRequest, start it and mostly wait for it, taking care that a caller's buffer is not released
// with the request. A server is found by broadcasting an id and reading the replies; later
// notifications arrive on the same reply ports and make every repository renew its file database.
std::map<std::string, std::unique_ptr<RepoLoader>> AssetLoader::repos;
std::string AssetLoader::defaultRepo = "default";
// Exists only between Initialise and Terminate; ConnectRepo takes a null pointer as not started.
std::unique_ptr<std::mutex> AssetLoader::repolistmutex;
bool AssetLoader::netInitialised = false;
std::unique_ptr<std::thread> AssetLoader::BroadcastReceiveThread;
std::string AssetLoader::serverID;
// Polled by the listener between datagrams. It must be set before the thread is joined, or the
// join would not return.
std::atomic<bool> AssetLoader::exitRequest{false};
// The last revision announced, kept so that a repeated notification is ignored.
std::atomic<uint32_t> AssetLoader::lastReceivedRev{0};
// The name LoadDir appends to a folder to request its listing.
std::string AssetLoader::listDirName = ".list.dir";
bool AssetLoader::autoRenewLockTokens = true;
std::string AssetLoader::discoveryAddress = "255.255.255.255";
uint16_t AssetLoader::discoveryPort = 17293;
uint16_t AssetLoader::replyPorts[2] = {17294, 18294};

namespace {

constexpr int repo_packet_size = 512;

// A datagram's text: its bytes up to the first zero byte or its end.
std::string datagram_text(const UDPpacket* packet) {
    const char* bytes = reinterpret_cast<const char*>(packet->data);
    // The length bounds the search because a datagram need not contain a zero byte; a negative
    // length is read as empty.
    const size_t length = size_t(std::max(packet->len, 0));
    return std::string(bytes, strnlen(bytes, length));
}

// The two reply ports, opened as far as they can be.
int open_reply_sockets(UDPsocket sockets[2]) {
    // A port that cannot be opened leaves a null socket, which the other helpers skip. One open
    // port is enough to receive, and 0 means nothing can be heard.
    int opened = 0;
    for (int i = 0; i < 2; ++i) {
        sockets[i] = SDLNet_UDP_Open(AssetLoader::replyPorts[i]);
        if (sockets[i]) ++opened;
    }
    return opened;
}

// The notification listener's two reply sockets, opened before its thread starts and closed by it.
UDPsocket notification_sockets[2] = {nullptr, nullptr};

// The next datagram of either socket, the first one first.
bool take_datagram(UDPsocket sockets[2], UDPpacket* packet) {
    // Does not block: no datagram and a receive error both count as nothing, and the callers sleep
    // briefly before asking again.
    for (int i = 0; i < 2; ++i)
        if (sockets[i] && SDLNet_UDP_Recv(sockets[i], packet) > 0) return true;
    return false;
}

void close_sockets(UDPsocket sockets[2]) {
    for (int i = 0; i < 2; ++i) {
        if (sockets[i]) SDLNet_UDP_Close(sockets[i]);
        // Cleared so that a second call does nothing and a later listener starts from empty slots.
        sockets[i] = nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Start and stop

ALCode AssetLoader::Initialise() {
    // Started again without Terminate: a running listener is stopped rather than abandoned.
    if (BroadcastReceiveThread && BroadcastReceiveThread->joinable()) {
        exitRequest = true;
        BroadcastReceiveThread->join();
    }
    // Lowered again only after the join; a listener started later would otherwise leave its loop
    // at once.
    exitRequest = false;
    serverID.clear();
    BroadcastReceiveThread.reset();
    netInitialised = false;
    defaultRepo = "default";
    repos.clear();
    repolistmutex = std::make_unique<std::mutex>();
    lastReceivedRev = 0;
    return AL_OK;
}

ALCode AssetLoader::Initialise(const std::string& server) {
    Initialise();
    return ConnectRepo(defaultRepo, server, AssetCache::cachingMethod);
}

ALCode AssetLoader::ConnectRepo(const std::string& name, const std::string& server, ALCode method) {
    if (!repolistmutex) return AL_ERR_NOREPO;
    // A name in use is refused rather than replaced, so pointers handed out by GetRepo stay valid.
    if (repos.count(name)) return AL_ERR_REPOEXISTS;
    auto loader = std::make_unique<RepoLoader>();
    // The repository enters the table only once it has started; one that fails is destroyed on
    // return. With passive caching this call also waits for the file database.
    if (const ALCode code = loader->Initialise(name, server, method); code != AL_OK) return code;
    std::lock_guard lock(*repolistmutex);
    repos[name] = std::move(loader);
    return AL_OK;
}

ALCode AssetLoader::Terminate() {
    exitRequest = true;
    // Joined before the repositories go, because the listener calls renewDB on each of them.
    if (BroadcastReceiveThread && BroadcastReceiveThread->joinable()) BroadcastReceiveThread->join();
    BroadcastReceiveThread.reset();
    for (auto& [name, loader] : repos) loader->Terminate();
    repos.clear();
    repolistmutex.reset();
    DeinitNet();
    return AL_OK;
}

ALCode AssetLoader::InitNet() {
    // The flag pairs one SDLNet_Init with one SDLNet_Quit however often this is called.
    if (netInitialised) return AL_OK;
    if (SDLNet_Init() != 0) {
        SDL_Log("SDLNet_Init: %s\n", SDLNet_GetError());
        return AL_ERR_NETINIT;
    }
    netInitialised = true;
    return AL_OK;
}

void AssetLoader::DeinitNet() {
    if (netInitialised) SDLNet_Quit();
    netInitialised = false;
}

// ---------------------------------------------------------------------------------------------------------
// Routing

RepoLoader* AssetLoader::GetRepo(const std::string& path) {
    // "tools:ui/a.png" goes to the repository "tools" and "ui/a.png" to the default one. An
    // unknown name gives null, which callers turn into an error or false.
    const size_t colon = path.find(':');
    auto it = repos.find(colon == std::string::npos ? defaultRepo : path.substr(0, colon));
    return it == repos.end() ? nullptr : it->second.get();
}

std::string AssetLoader::GetCleanFilename(const std::string& path) { return RepoLoader::removePrefix(path); }

ALCode AssetLoader::SetDefaultRepo(const std::string& name) {
    defaultRepo = name;
    return AL_OK;
}

ALCode AssetLoader::PushRequest(ALRequest* request, ALCode kind) {
    if (!request) return AL_ERR_ARGUMENT;
    RepoLoader* loader = GetRepo(request->path);
    return loader ? loader->PushRequest(request, kind) : AL_ERR_NOREPO;
}

ALCode AssetLoader::RequestFile(ALRequest* request) {
    // A buffer without a size gives no limit for the read. A null buffer is allowed and leaves the
    // allocation to the loader.
    if (request && request->data && request->dataSize == 0) return AL_ERR_ZEROBUFFER;
    return PushRequest(request, AL_KIND_READ);
}
ALCode AssetLoader::RequestSend(ALRequest* request) { return PushRequest(request, AL_KIND_SEND); }
ALCode AssetLoader::RequestSize(ALRequest* request) { return PushRequest(request, AL_KIND_SIZE); }
ALCode AssetLoader::RequestLock(ALRequest* request) { return PushRequest(request, AL_KIND_LOCK); }
ALCode AssetLoader::RequestUnlock(ALRequest* request) { return PushRequest(request, AL_KIND_UNLOCK); }

// ---------------------------------------------------------------------------------------------------------
// Blocking operations

ALCode AssetLoader::LoadFile(const std::string& path, uint8_t** data, uint32_t* size, ALProfile* profile) {
    if (!data || !size) return AL_ERR_ARGUMENT;
    ALRequest request(path, profile);
    request.data = *data;
    request.dataSize = *size;
    if (const ALCode started = request.Start(); started != AL_OK) {
        // Detached before the request is destroyed, so that it cannot release the caller's buffer.
        request.data = nullptr;
        request.dataSize = 0;
        return started;
    }
    const ALCode result = request.Wait();
    if (result == AL_OK) {
        *data = request.AcquireBuffer();
        *size = request.dataSize;
    }
    // A caller's buffer stays the caller's: the request must not release it.
    if (!request.ownsData) request.data = nullptr;
    return result;
}

ALCode AssetLoader::SendFile(const std::string& path, const uint8_t* data, uint32_t size, ALProfile* profile) {
    if (!data || size == 0) return AL_ERR_ARGUMENT;
    ALRequest request(path, profile);
    // A request uses one pointer for both directions, hence the cast. It is cleared again below,
    // before the destructor could release memory that belongs to the caller.
    request.data = const_cast<uint8_t*>(data);
    request.dataSize = size;
    ALCode result = request.StartSend();
    if (result == AL_OK) result = request.Wait();
    request.data = nullptr;
    request.dataSize = 0;
    return result;
}

ALCode AssetLoader::LockFile(const std::string& path, ALProfile* profile) {
    ALRequest request(path, profile);
    const ALCode started = request.StartLock();
    return started != AL_OK ? started : request.Wait();
}

ALCode AssetLoader::UnlockFile(const std::string& path, ALProfile* profile) {
    // Nobody waits for an unlock, so the request must outlive this call and deletes itself when
    // done. Only one that failed to start is deleted here, and the caller gets AL_OK either way.
    auto* request = new ALRequest(path, profile);
    request->autoDelete = true;
    if (request->StartUnlock() != AL_OK) delete request;
    return AL_OK;
}

bool AssetLoader::IsFileLocked(const std::string& path) {
    RepoLoader* loader = GetRepo(path);
    return loader && loader->IsFileLocked(path);
}

ALCode AssetLoader::UnlockAll(ALProfile*) {
    for (auto& [name, loader] : repos) loader->UnlockAll();
    return AL_OK;
}

// ---------------------------------------------------------------------------------------------------------
// Folder changes

uint32_t AssetLoader::RegisterDirChangeCallback(const std::string& pattern, dirchange_t function, uint32_t userValue) {
    RepoLoader* loader = GetRepo(pattern);
    return loader ? loader->RegisterDirChangeCallback(GetCleanFilename(pattern), function, userValue)
                  : uint32_t(AL_ERR_NOREPO);
}

ALCode AssetLoader::UnregisterDirChangeCallback(uint32_t id) {
    // The id does not tell its repository, so each is asked in turn until one answers with
    // something other than AL_ERR_NOCALLBACK.
    for (auto& [name, loader] : repos)
        if (const ALCode code = loader->UnregisterDirChangeCallback(id); code != AL_ERR_NOCALLBACK) return code;
    return AL_ERR_NOCALLBACK;
}

uint32_t AssetLoader::GetDirRevision(const std::string& folder) {
    RepoLoader* loader = GetRepo(folder);
    return loader ? loader->GetDirRevision(GetCleanFilename(folder)) : uint32_t(AL_ERR_NOREPO);
}

// ---------------------------------------------------------------------------------------------------------
// Listings

bool AssetLoader::LoadDir(const std::string& folder, std::vector<std::string>& folders,
                          std::vector<std::string>& files, bool fullNames) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // The names are simply joined, so the folder has to end with its slash, or be empty for the
    // root.
    if (LoadFile(folder + listDirName, &data, &length, nullptr) != AL_OK) return false;
    const char* text = reinterpret_cast<const char*>(data);
    const std::string prefix = fullNames ? folder : std::string();
    // One entry per line, folders in angle brackets. For the folder "ui/" with full names,
    // "<icons>" adds "ui/icons" to the folders and "a.png" adds "ui/a.png" to the files. Both
    // lists are appended to, not cleared.
    for (uint32_t p = 0; p < length;) {
        const void* found = std::memchr(text + p, '\n', length - p);
        const uint32_t e = found ? uint32_t(static_cast<const char*>(found) - text) : length - 1;
        const std::string entry(text + p, e - p);
        p = e + 1;
        if (entry.empty()) continue;
        if (entry.size() >= 2 && entry.front() == '<' && entry.back() == '>')
            folders.push_back(prefix + entry.substr(1, entry.size() - 2));
        else
            files.push_back(prefix + entry);
    }
    delete[] data;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Discovery and notifications

std::string AssetLoader::FindLocalServer(const std::string& id, uint32_t timeout) {
    std::string result;
    // Has its own SDLNet_Init and SDLNet_Quit, as SDL_net counts them; it works whether or not
    // InitNet has run.
    if (SDLNet_Init() != 0) return result;
    // Port 0 lets the system pick a free one; the answers come to the reply ports, not to this
    // socket.
    UDPsocket query = SDLNet_UDP_Open(0);
    IPaddress broadcast{};
    UDPpacket* packet = SDLNet_AllocPacket(repo_packet_size);
    UDPsocket replies[2] = {nullptr, nullptr};
    if (query && packet &&
        SDLNet_ResolveHost(&broadcast, discoveryAddress.c_str(), discoveryPort) == 0) {
        // One byte is kept back for the closing zero, which is sent too: a longer id is cut to 511
        // bytes.
        const size_t length = std::min<size_t>(id.size(), repo_packet_size - 1);
        std::memcpy(packet->data, id.data(), length);
        packet->data[length] = 0;
        packet->len = int(length + 1);
        packet->address = broadcast;
        // The reply sockets listen before the query goes: a server quicker than us would answer into nothing.
        if (open_reply_sockets(replies) > 0) {
            // Channel -1 sends to the address stored in the packet.
            SDLNet_UDP_Send(query, -1, packet);
            const uint32_t start = kxclock::ticks();
            while (result.empty() && kxclock::ticks() - start < timeout) {
                if (!take_datagram(replies, packet)) {
                    kxclock::delay(1);
                    continue;
                }
                const std::vector<std::string> items = stringhelper::explode("::", datagram_text(packet));
                // For the id "dev", the reply "dev::ip::x::y::80" gives "x::y:80". Replies with
                // another id or too few parts are dropped and the wait goes on until the timeout,
                // which returns an empty string.
                if (items.size() >= 5 && items[0] == id && items[1] == "ip") {
                    result = items[2] + "::" + items[3] + ":" + items[4];
                    SDL_Log("AssetLoader: Connected to %s", result.c_str());
                }
            }
            if (result.empty()) SDL_Log("AssetLoader: Timeout Waiting for Server Response");
        }
    }
    close_sockets(replies);
    if (packet) SDLNet_FreePacket(packet);
    if (query) SDLNet_UDP_Close(query);
    SDLNet_Quit();
    return result;
}

void AssetLoader::StartNotificationListening(const std::string& serverid) {
    if (BroadcastReceiveThread) return;
    // Set before the thread starts, since the listener reads it without a lock.
    serverID = serverid;
    // Bound here rather than in the listener: a notification sent right after this call would otherwise be lost.
    open_reply_sockets(notification_sockets);
    BroadcastReceiveThread = std::make_unique<std::thread>(&AssetLoader::BroadcastReceiveFunction);
}

void AssetLoader::BroadcastReceiveFunction() {
    UDPsocket* sockets = notification_sockets;
    UDPpacket* packet = SDLNet_AllocPacket(repo_packet_size);
    if (!packet) {
        close_sockets(sockets);
        SDL_TLSCleanup();
        return;
    }
    // With neither port open the thread goes straight to its clean-up and ends.
    if (sockets[0] || sockets[1]) {
        while (!exitRequest) {
            if (!take_datagram(sockets, packet)) {
                kxclock::delay(3);
                continue;
            }
            const std::vector<std::string> items = stringhelper::explode("::", datagram_text(packet));
            if (items.size() < 3 || items[0] != serverID || items[1] != "toprev") continue;
            const uint32_t revision = uint32_t(std::strtoul(items[2].c_str(), nullptr, 10));
            // Exchanging stores and compares in one step, so the same notice received on both
            // ports renews once. Any different number counts, even a lower one; as the start value
            // is 0, a first notice of 0 is ignored.
            if (revision == lastReceivedRev.exchange(revision)) continue;
            // The notice names no repository, so all are told. The new fetch is pushed by each
            // one's updateCache, not by this thread.
            for (auto& [name, loader] : repos) loader->cache.renewDB();
        }
    }
    close_sockets(sockets);
    SDLNet_FreePacket(packet);
    SDL_TLSCleanup(); // SDL's per-thread error text is only freed for its own threads
}
