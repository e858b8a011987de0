// An in-process TCP peer on 127.0.0.1 built on plain POSIX sockets, so socket wrappers are tested against
// bytes written by hand; nothing leaves the machine. Every wait has a generous limit reached only on failure.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace testsupport {

class LoopbackPeer {
public:
    LoopbackPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, 8) != 0)
            return;
        port_ = bound_port(listener_);
    }
    ~LoopbackPeer() {
        close_connection();
        if (listener_ >= 0)
            ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return port_; }

    // Takes the next connection (closing the current one).
    bool accept(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        close_connection();
        if (!wait_readable(listener_, limit))
            return false;
        conn_ = ::accept(listener_, nullptr, nullptr);
        return conn_ >= 0;
    }

    bool send(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(conn_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Exactly n bytes, or fewer when the connection closes or the limit passes.
    std::vector<uint8_t> recv(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::vector<uint8_t> out;
        uint8_t buf[4096];
        while (out.size() < n && wait_readable(conn_, limit)) {
            const ssize_t got = ::recv(conn_, buf, std::min(sizeof(buf), n - out.size()), 0);
            if (got <= 0)
                break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }

    void close_connection() {
        if (conn_ >= 0)
            ::close(conn_);
        conn_ = -1;
    }

    // A TCP port on which nothing listens on 127.0.0.1 at this moment.
    static uint16_t free_port(int type = SOCK_STREAM) {
        const int s = ::socket(AF_INET, type, 0);
        sockaddr_in a = loopback(0);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        const uint16_t port = bound_port(s);
        ::close(s);
        return port;
    }

private:
    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static uint16_t bound_port(int s) {
        sockaddr_in a{};
        socklen_t len = sizeof(a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    static bool wait_readable(int fd, std::chrono::milliseconds limit) {
        pollfd p{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&p, 1, int(limit.count())) > 0;
    }

    int listener_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
};

} // namespace testsupport
