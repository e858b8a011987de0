// An in-process TCP peer on 127.0.0.1 built on plain POSIX sockets, so socket wrappers are tested against
// bytes written by hand; nothing leaves the machine. Every wait has a generous limit reached only on failure. It
// may serve from a thread of the test's own (scoped_thread_t): shutdown() from the test's thread makes a wait of
// that thread return at once.
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
    bool accept(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        close_connection();
        if (!wait_readable(listener_, limit))
            return false;
        conn_ = ::accept(listener_, nullptr, nullptr);
        // A shutdown between the wait and the accept has not reached the new connection.
        if (down_ && conn_ >= 0)
            ::shutdown(conn_, SHUT_RDWR);
        return conn_ >= 0 && !down_;
    }

    // Takes the next connection whose client sends the tag first, closing the ones before it that close or send
    // other bytes first: a connect interrupted by a signal fails on the client's side while its connection may still
    // reach the backlog, and a client that tries again would otherwise be served the stale one and wait for ever.
    bool accept_tagged(const std::vector<uint8_t>& tag, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (accept(left_until(until))) {
            if (recv(tag.size(), left_until(until)) == tag)
                return true;
        }
        close_connection();
        return false;
    }

    bool send(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(conn_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Exactly n bytes, or fewer when the connection closes or the limit passes.
    std::vector<uint8_t> recv(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::vector<uint8_t> out;
        uint8_t buf[4096];
        while (out.size() < n && wait_readable(conn_, limit)) {
            const ssize_t got = ::recv(conn_, buf, std::min(sizeof(buf), n - out.size()), 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }

    void close_connection() {
        const int conn = conn_.exchange(-1);
        if (conn >= 0)
            ::close(conn);
    }

    // Ends the waits of whichever thread serves: a waiting accept or recv returns, a send fails. The sockets stay
    // open until the peer goes, so that no other thread's descriptor can take their numbers meanwhile.
    void shutdown() {
        down_ = true;
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR);
        const int conn = conn_.load();
        if (conn >= 0)
            ::shutdown(conn, SHUT_RDWR);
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
    // A signal (a fuzzer's timer) ends a poll early: it waits again for what is left of the limit.
    static bool wait_readable(int fd, std::chrono::milliseconds limit) {
        if (fd < 0)
            return false;
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const int n = ::poll(&p, 1, int(left_until(until).count()));
            if (n >= 0 || errno != EINTR)
                return n > 0;
        }
    }
    static std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point until) {
        const auto left = until - std::chrono::steady_clock::now();
        return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
    }

    int listener_ = -1;
    std::atomic<int> conn_{-1};
    std::atomic<bool> down_{false};
    uint16_t port_ = 0;
};

} // namespace testsupport
