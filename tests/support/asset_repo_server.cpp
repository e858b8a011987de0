// The test repository server: one TCP connection at a time, each served until the client closes it.
#include "tests/support/asset_repo_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

namespace {

// Runs one thread for TCP requests and, once discovery is started, a second for UDP queries. The
// TCP thread accepts a connection, reads a frame, records it and answers from the tables the test
// fills, until the peer closes or a frame is bad. mutex_ guards those tables and the recorded
// frames and queries, while connMutex_ guards only the descriptor being served. Both threads poll
// in slices of 20 ms so that they notice stop_.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get_u32(const uint8_t* p) {
    // Assembles the bytes low first whatever the host's order: 10 27 00 00 gives 10000.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

uint16_t bound_port(int s) {
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    // A closed or failed socket also counts as readable, so the call that follows reports it; a
    // timeout gives 0 and a poll error -1, both false.
    return ::poll(&p, 1, ms) > 0;
}

// Exactly n bytes, waiting at most 30 s for each piece (a loaded machine may hold the client back that long);
// false when the peer closes or is silent.
bool recv_all(int fd, void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        if (!readable(fd, 30000)) return false;
        // TCP may deliver fewer bytes than asked for, so the loop goes on from where this piece
        // ended.
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool send_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

AssetRepoServer::AssetRepoServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port, which bound_port reads back after the bind.
    sockaddr_in a = loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, 8) != 0) return;
    port_ = bound_port(listener_);
    // Started last, since the thread uses listener_ and port_.
    thread_ = std::thread([this] { serve(); });
}

// The order matters: stop_ is set before the connection is cut, and the sockets are closed only
// after both threads that poll them have ended.
AssetRepoServer::~AssetRepoServer() {
    stop_ = true;
    {
        // A frame half read waits no longer for the rest.
        std::lock_guard lock(connMutex_);
        if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    if (udpThread_.joinable()) udpThread_.join();
    if (listener_ >= 0) ::close(listener_);
    if (udp_ >= 0) ::close(udp_);
}

std::vector<uint8_t> AssetRepoServer::header(uint32_t code, uint32_t partpos, uint32_t partlength, uint32_t total,
                                             uint32_t status, uint32_t revision, uint32_t dbrevision, uint32_t meta,
                                             uint32_t extra) {
    std::vector<uint8_t> out;
    // The length leaves out its own four bytes: ten words make 40, so a part with 2 bytes of meta
    // and 4096 of data says 4138. The caller must append exactly meta + extra bytes afterwards.
    put_u32(out, 40 + meta + extra);
    for (uint32_t v : {code, partpos, partlength, total, status, revision, dbrevision, 0u, meta, 0u}) put_u32(out, v);
    return out;
}

void AssetRepoServer::put(const std::string& path, const std::string& bytes, uint32_t revision) {
    std::lock_guard lock(mutex_);
    files_[path] = {bytes, revision};
}

void AssetRepoServer::publish_database(uint32_t revision) {
    std::lock_guard lock(mutex_);
    std::string text = "{";
    for (const auto& [path, file] : files_) {
        // The database does not list itself, so publishing again replaces the old text without
        // taking it in. With a.png at revision 3 the text is {"a.png":3}.
        if (path == ".filedb.json") continue;
        if (text.size() > 1) text += ",";
        text += "\"" + path + "\":" + std::to_string(file.second);
    }
    files_[".filedb.json"] = {text + "}", revision};
}

std::string AssetRepoServer::file(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    return it == files_.end() ? std::string("<none>") : it->second.first;
}

void AssetRepoServer::set_status(const std::string& path, uint32_t status) {
    std::lock_guard lock(mutex_);
    status_[path] = status;
}

void AssetRepoServer::set_raw_reply(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    raw_[path] = bytes;
}

void AssetRepoServer::clear_raw_reply(const std::string& path) {
    std::lock_guard lock(mutex_);
    raw_.erase(path);
}

// Returns a copy made under the lock, so the test can read it while the server thread records
// more.
std::vector<AssetRepoServer::frame_t> AssetRepoServer::frames() {
    std::lock_guard lock(mutex_);
    return frames_;
}

size_t AssetRepoServer::frame_count() {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

void AssetRepoServer::clear_frames() {
    std::lock_guard lock(mutex_);
    frames_.clear();
}

std::vector<std::string> AssetRepoServer::queries() {
    std::lock_guard lock(mutex_);
    return queries_;
}

void AssetRepoServer::serve() {
    while (!stop_) {
        if (!readable(listener_, 20)) continue;
        const int conn = ::accept(listener_, nullptr, nullptr);
        if (conn < 0) continue;
        {
            std::lock_guard lock(connMutex_);
            conn_ = conn;
            // The stop may have come before the connection was published.
            if (stop_) ::shutdown(conn, SHUT_RDWR);
        }
        ++connections_;
        while (!stop_) {
            if (!readable(conn, 20)) continue;
            if (!serve_frame(conn)) break;
        }
        // The descriptor is withdrawn and closed under one lock, so the destructor cannot shut
        // down a number that has since been given to another socket.
        std::lock_guard lock(connMutex_);
        conn_ = -1;
        ::close(conn);
    }
}

bool AssetRepoServer::serve_frame(int conn) {
    uint8_t head[32];
    if (!recv_all(conn, head, sizeof head)) return false;
    frame_t f{get_u32(head + 4), get_u32(head + 8), get_u32(head + 12), get_u32(head + 16),
              get_u32(head + 20), get_u32(head + 24), {}};
    const uint32_t n = get_u32(head + 28);
    // Unlike in a reply, the length of a request counts its own four bytes: a path of 5 bytes
    // gives 37. A mismatch or a path over 4096 bytes ends the connection.
    if (n > 4096 || get_u32(head) != 32 + n) return false;
    f.path.resize(n);
    if (n && !recv_all(conn, f.path.data(), n)) return false;

    std::unique_lock lock(mutex_);
    // Recorded before the reply is chosen, so requests answered with a set status or raw bytes are
    // recorded too.
    frames_.push_back(f);
    if (auto raw = raw_.find(f.path); raw != raw_.end()) {
        // Copied before unlocking, as the test may replace or clear the entry while the bytes are
        // being sent.
        const std::vector<uint8_t> bytes = raw->second;
        lock.unlock();
        send_all(conn, bytes);
        return false;
    }
    const uint32_t dbrev = files_.count(".filedb.json") ? files_[".filedb.json"].second : 0;
    if (auto s = status_.find(f.path); s != status_.end())
        return send_all(conn, header(0, 0, 0, 0, s->second, 0, dbrev, 0, 0));
    const std::string meta = "{}";
    const uint32_t m = uint32_t(meta.size());
    std::vector<uint8_t> out;
    switch (f.kind) {
    case 5002: {
        // The client gets a go-ahead before its data is read, and the lock is released so that a
        // slow upload does not block the test's own calls.
        lock.unlock();
        if (!send_all(conn, header(0, 0, 0, 0, 0, 0, dbrev, 0, 0))) return false;
        std::string bytes(f.dataSize, '\0');
        if (f.dataSize && !recv_all(conn, bytes.data(), f.dataSize)) return false;
        lock.lock();
        auto& file = files_[f.path];
        // A new path starts from revision 0 and so becomes 1; an existing one goes up by one.
        file = {bytes, file.second + 1};
        return true;
    }
    case 5005:
        // The token travels in the partpos field and the lifetime in partlength. A request without
        // a token gets the next new one, from 100 up; one that brings a token gets it back plus
        // one.
        out = header(6004, f.lockToken ? f.lockToken + 1 : nextToken_++, lifetime_, 0, 0, 0, dbrev, m, 0);
        break;
    case 5006:
        out = header(6003, 0, 0, 0, refuseUnlock_ ? 4003u : 0u, 0, dbrev, m, 0);
        if (refuseUnlock_) return send_all(conn, out);
        break;
    default: {
        auto it = files_.find(f.path);
        if (it == files_.end()) return send_all(conn, header(0, 0, 0, 0, 2002, 0, dbrev, 0, 0));
        const std::string& bytes = it->second.first;
        const uint32_t revision = it->second.second;
        const uint32_t total = uint32_t(bytes.size());
        if (f.kind == 5003) {
            out = header(6002, 0, 0, total, 0, revision, dbrev, m, 0);
            break;
        }
        // A cached revision of 0 never matches, so such a client is sent the file; an equal one
        // gets status 3001 and no data.
        if (f.cachedRevision != 0 && f.cachedRevision == revision)
            return send_all(conn, header(0, 0, 0, 0, 3001, revision, dbrev, 0, 0));
        // At least 1, since a chunk size of 0 would keep the loop from advancing.
        const uint32_t chunk = std::max<uint32_t>(chunk_, 1);
        uint32_t pos = 0;
        // With 10000 bytes and chunks of 4096 the parts start at 0, 4096 and 8192, the last
        // holding 1808 bytes under code 6000. An empty file still gets one part, of length 0,
        // because the test comes at the end.
        do {
            const uint32_t len = std::min(chunk, total - pos);
            const bool last = pos + len == total;
            std::vector<uint8_t> part = header(last ? 6000 : 6001, pos, len, total, 0, revision, dbrev, m, len);
            part.insert(part.end(), meta.begin(), meta.end());
            part.insert(part.end(), bytes.begin() + pos, bytes.begin() + pos + len);
            out.insert(out.end(), part.begin(), part.end());
            pos += len;
        } while (pos < total);
        return send_all(conn, out);
    }
    }
    out.insert(out.end(), meta.begin(), meta.end());
    return send_all(conn, out);
}

uint16_t AssetRepoServer::start_discovery(const std::string& serverId, uint16_t reply_port,
                                          const std::string& answerId) {
    // Set before the thread starts, which then reads them without a lock.
    serverId_ = serverId;
    answerId_ = answerId;
    replyPort_ = reply_port;
    udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(0);
    if (::bind(udp_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return 0;
    udpThread_ = std::thread([this] { answer_discovery(); });
    return bound_port(udp_);
}

void AssetRepoServer::answer_discovery() {
    while (!stop_) {
        if (!readable(udp_, 20)) continue;
        char buffer[2048];
        sockaddr_in from{};
        socklen_t len = sizeof(from);
        const ssize_t got = ::recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got <= 0) continue;
        const std::string query(buffer, size_t(got));
        {
            std::lock_guard lock(mutex_);
            queries_.push_back(query);
        }
        // Without a fixed answer id the query itself is echoed, up to its first zero byte.
        const std::string id = answerId_.empty() ? std::string(query.c_str()) : answerId_;
        const std::string reply = id + "::ip::" + serverId_ + "::127.0.0.1::" + std::to_string(port_);
        // The reply goes to the sender's host but to the configured port, not the one the query
        // came from.
        from.sin_port = htons(replyPort_);
        ::sendto(udp_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    }
}

void AssetRepoServer::notify(uint16_t port, const std::string& text) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = loopback(port);
    ::sendto(s, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    ::close(s);
}

} // namespace testsupport
