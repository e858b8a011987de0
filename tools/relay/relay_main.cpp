// qtv-relay: the relay server the game's network traffic travels through, on one thread with epoll.
//   qtv-relay [--bind ADDRESS] [--port N] [--ping-ms N] [--stall-ms N] [--unfinished-ms N] [--quiet-ms N]
//             [--clients N] [--clients-per-address N] [--clients-per-network N]
// Port 0 (the default) takes a free port; the port in use is printed as "qtv-relay: listening on port N". ADDRESS is
// an IPv4 or an IPv6 address ("::" takes both kinds). A client whose output its socket takes nothing of for the
// stall time (15 s by default), whose message stays unfinished for the unfinished time (30 s by default), or that
// says no word (an answer to a ping, a command of the game) for the quiet time (60 s, and at least three ping
// periods, by default) is dropped. The relay holds --clients connections at most (4096 by default, lowered to what
// the open-file limit allows), 32 from one address and 128 from one network by default.
#include "tools/relay/relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

// Writes what the socket takes of the client's output, a batch after another; false when the socket failed.
bool write_output(qtvrelay::relay_t& relay, int32_t id, int fd) {
    for (std::string_view out = relay.output(id); !out.empty(); out = relay.output(id)) {
        const ssize_t put = send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        relay.written(id, size_t(put));
        if (size_t(put) < out.size()) return true;
    }
    return true;
}

uint64_t now_ms() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// The address text of a peer: an IPv4 address written as IPv6 (a dual-stack listener's) as the IPv4 address, so
// that one machine counts as one address whichever way it came.
std::string peer_address(const sockaddr_storage& from) {
    char text[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
    } else if (from.ss_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(from).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&a)) inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
        else inet_ntop(AF_INET6, &a, text, sizeof text);
    }
    return text;
}

bool parse_count(const std::string& v, size_t& out) {
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || *end || n < 1 || n > 1000000) return false;
    out = size_t(n);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string bind_address = "127.0.0.1";
    int port = 0;
    int ping_ms = 10000;
    qtvrelay::limits_t limits;
    int quiet_ms = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool known = a == "--bind" || a == "--port" || a == "--ping-ms" || a == "--stall-ms" ||
                           a == "--unfinished-ms" || a == "--quiet-ms" || a == "--clients" ||
                           a == "--clients-per-address" || a == "--clients-per-network";
        bool ok = known && i + 1 < argc;
        if (ok) {
            const std::string v = argv[++i];
            if (a == "--bind") bind_address = v;
            else if (a == "--port") port = std::atoi(v.c_str());
            else if (a == "--ping-ms") ping_ms = std::max(1, std::atoi(v.c_str()));
            else if (a == "--stall-ms") limits.stall_ms = uint64_t(std::max(1, std::atoi(v.c_str())));
            else if (a == "--quiet-ms") quiet_ms = std::max(1, std::atoi(v.c_str()));
            else if (a == "--unfinished-ms") limits.unfinished_ms = uint64_t(std::max(1, std::atoi(v.c_str())));
            else if (a == "--clients") ok = parse_count(v, limits.clients);
            else if (a == "--clients-per-address") ok = parse_count(v, limits.clients_per_address);
            else ok = parse_count(v, limits.clients_per_network);
        }
        if (!ok) {
            std::fprintf(stderr, "usage: qtv-relay [--bind ADDRESS] [--port N] [--ping-ms N] [--stall-ms N] "
                                 "[--unfinished-ms N] [--quiet-ms N] [--clients N] [--clients-per-address N] "
                                 "[--clients-per-network N]\n");
            return 2;
        }
    }
    // A program that only answers pings says something once a ping period: the quiet limit spans several.
    limits.quiet_ms = quiet_ms > 0 ? uint64_t(quiet_ms) : std::max(qtvrelay::default_quiet_ms, 3 * uint64_t(ping_ms));
    // Every connection is a file: the relay holds no more than its limit of open files leaves room for, so that
    // accepting never fails for want of one.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max && files.rlim_cur < limits.clients + 64) {
            files.rlim_cur = std::min<rlim_t>(files.rlim_max, limits.clients + 64);
            setrlimit(RLIMIT_NOFILE, &files);
            getrlimit(RLIMIT_NOFILE, &files);
        }
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < limits.clients + 64) {
            limits.clients = files.rlim_cur > 80 ? size_t(files.rlim_cur - 64) : 16;
            std::fprintf(stderr, "qtv-relay: the open-file limit lets it hold %zu connections\n", limits.clients);
        }
    }
    // Large buffers (a message on its way, a batch of output) come from and go back to the system whole, so that
    // what a client's messages took is given back once they are gone.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);

    sockaddr_storage addr{};
    socklen_t addr_len = 0;
    if (inet_pton(AF_INET, bind_address.c_str(), &reinterpret_cast<sockaddr_in&>(addr).sin_addr) == 1) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(addr);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(uint16_t(port));
        addr_len = sizeof v4;
    } else if (inet_pton(AF_INET6, bind_address.c_str(), &reinterpret_cast<sockaddr_in6&>(addr).sin6_addr) == 1) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(addr);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(uint16_t(port));
        addr_len = sizeof v6;
    } else {
        std::fprintf(stderr, "qtv-relay: %s is no IPv4 or IPv6 address\n", bind_address.c_str());
        return 2;
    }
    const int listener = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        std::perror("qtv-relay: socket");
        return 1;
    }
    const int one = 1, zero = 0;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // "::" takes IPv4 clients as well.
    if (addr.ss_family == AF_INET6) setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), addr_len) < 0 || listen(listener, 512) < 0) {
        std::perror("qtv-relay: bind");
        return 1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const int bound_port = addr.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in&>(addr).sin_port)
                                                     : ntohs(reinterpret_cast<sockaddr_in6&>(addr).sin6_port);
    std::printf("qtv-relay: listening on port %d\n", bound_port);
    std::fflush(stdout);

    const int poller = epoll_create1(EPOLL_CLOEXEC);
    if (poller < 0) {
        std::perror("qtv-relay: epoll");
        return 1;
    }
    // The listener's events carry id 0, a connection's its relay client id.
    epoll_event listening{};
    listening.events = EPOLLIN;
    listening.data.u64 = 0;
    epoll_ctl(poller, EPOLL_CTL_ADD, listener, &listening);

    qtvrelay::relay_t relay(limits);
    relay.set_clock(now_ms());
    // A connection's socket and whether it waits for the socket to take more of its output.
    struct connection_t {
        int fd;
        bool writing = false;
    };
    std::map<int32_t, connection_t> conns;
    const auto watch = [&](int32_t id, connection_t& c, bool writing) {
        if (c.writing == writing) return;
        c.writing = writing;
        epoll_event e{};
        e.events = uint32_t(EPOLLIN) | (writing ? uint32_t(EPOLLOUT) : 0u);
        e.data.u64 = uint64_t(uint32_t(id));
        epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &e);
    };
    uint64_t next_ping = now_ms() + uint64_t(ping_ms);
    // The time limits are looked at a few times a second: each is seconds long.
    constexpr uint64_t check_period_ms = 100;
    uint64_t next_check = now_ms() + check_period_ms;
    std::vector<epoll_event> events(1024);
    std::vector<uint8_t> buffer(65536);
    // A failed accept (no file left after all) leaves the listener ready: it rests a moment instead of spinning.
    uint64_t listen_again = 0;
    bool listening_now = true;
    std::vector<int32_t> gone;
    const auto close_gone = [&] {
        for (int32_t id : relay.take_dropped()) gone.push_back(id);
        for (int32_t id : gone) {
            auto it = conns.find(id);
            if (it == conns.end()) continue;
            epoll_ctl(poller, EPOLL_CTL_DEL, it->second.fd, nullptr);
            // One whose place a newcomer took hears why, where its socket has room: a few bytes, never waited for.
            const std::string farewell = relay.take_farewell(id);
            if (!farewell.empty()) (void)!send(it->second.fd, farewell.data(), farewell.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(it->second.fd);
            conns.erase(it);
            relay.disconnect(id);
        }
        gone.clear();
    };

    while (!stop_requested) {
        const uint64_t now = now_ms();
        if (!listening_now && now >= listen_again) {
            epoll_ctl(poller, EPOLL_CTL_ADD, listener, &listening);
            listening_now = true;
        }
        const uint64_t next = std::min({next_ping, next_check, listening_now ? UINT64_MAX : listen_again});
        const int wait = now >= next ? 0 : int(std::min<uint64_t>(next - now, 1000));
        const int n = epoll_wait(poller, events.data(), int(events.size()), wait);
        relay.set_clock(now_ms());
        bool accepting = false;
        for (int i = 0; i < n; ++i) {
            const int32_t id = int32_t(uint32_t(events[size_t(i)].data.u64));
            if (id == 0) {
                accepting = true;
                continue;
            }
            auto it = conns.find(id);
            if (it == conns.end()) continue;
            const uint32_t what = events[size_t(i)].events;
            if (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                const ssize_t got = recv(it->second.fd, buffer.data(), buffer.size(), 0);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    gone.push_back(id);
                    continue;
                }
                if (got > 0) relay.receive(id, buffer.data(), size_t(got));
            }
            if (what & EPOLLOUT) {
                if (!write_output(relay, id, it->second.fd)) gone.push_back(id);
                else watch(id, it->second, relay.has_output(id));
            }
        }
        relay.set_clock(now_ms());
        if (now_ms() >= next_check) {
            relay.check_stalls();
            next_check = now_ms() + check_period_ms;
        }
        close_gone();
        // A burst of newcomers is taken a batch a pass, so that the connections already here are served between.
        for (int taken = 0; accepting && taken < 64; ++taken) {
            sockaddr_storage from{};
            socklen_t from_len = sizeof from;
            const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&from), &from_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                    epoll_ctl(poller, EPOLL_CTL_DEL, listener, nullptr);
                    listening_now = false;
                    listen_again = now_ms() + 100;
                }
                break;
            }
            const int32_t id = relay.connect(peer_address(from));
            if (id == 0) {
                // No place: the id 0 tells the newcomer's program that the relay is full, rather than unreachable.
                const char none[4] = {0, 0, 0, 0};
                (void)!send(fd, none, sizeof none, MSG_NOSIGNAL | MSG_DONTWAIT);
                close(fd);
            } else {
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                conns[id] = connection_t{fd};
                epoll_event e{};
                e.events = EPOLLIN;
                e.data.u64 = uint64_t(uint32_t(id));
                epoll_ctl(poller, EPOLL_CTL_ADD, fd, &e);
            }
            // The connection whose place the newcomer took goes now, not after the next wait.
            close_gone();
        }
        if (now_ms() >= next_ping) {
            relay.ping();
            next_ping = now_ms() + uint64_t(ping_ms);
        }
        // What this pass made goes out now, not after the next wait; what the socket does not take yet waits for it.
        for (int32_t id : relay.take_new_output()) {
            auto it = conns.find(id);
            if (it == conns.end()) continue;
            if (!write_output(relay, id, it->second.fd)) gone.push_back(id);
            else watch(id, it->second, relay.has_output(id));
        }
        close_gone();
    }
    for (auto& [id, c] : conns) close(c.fd);
    close(listener);
    close(poller);
    return 0;
}
