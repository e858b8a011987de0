// qtv-relay: the relay server the game's network traffic travels through, on one thread with poll().
//   qtv-relay [--bind ADDRESS] [--port N] [--ping-ms N] [--stall-ms N] [--unfinished-ms N] [--quiet-ms N]
// Port 0 (the default) takes a free port; the port in use is printed as "qtv-relay: listening on port N". A client
// whose output its socket takes nothing of for the stall time (15 s by default), whose message stays unfinished
// for the unfinished time (30 s by default), or that says no word (an answer to a ping, a command of the game) for
// the quiet time (60 s, and at least three ping periods, by default) is dropped.
#include "tools/relay/relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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

// The relay's output for a client stays in the relay until the socket takes it, so that a client that stops
// reading fills its cap there and is dropped.
struct connection_t {
    int fd;
};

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

} // namespace

int main(int argc, char** argv) {
    std::string bind_address = "127.0.0.1";
    int port = 0;
    int ping_ms = 10000;
    qtvrelay::limits_t limits;
    int quiet_ms = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--bind" || a == "--port" || a == "--ping-ms" || a == "--stall-ms" || a == "--unfinished-ms" ||
             a == "--quiet-ms") &&
            i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--bind") bind_address = v;
            else if (a == "--port") port = std::atoi(v.c_str());
            else if (a == "--ping-ms") ping_ms = std::max(1, std::atoi(v.c_str()));
            else if (a == "--stall-ms") limits.stall_ms = uint64_t(std::max(1, std::atoi(v.c_str())));
            else if (a == "--quiet-ms") quiet_ms = std::max(1, std::atoi(v.c_str()));
            else limits.unfinished_ms = uint64_t(std::max(1, std::atoi(v.c_str())));
        } else {
            std::fprintf(stderr, "usage: qtv-relay [--bind ADDRESS] [--port N] [--ping-ms N] [--stall-ms N] "
                                 "[--unfinished-ms N] [--quiet-ms N]\n");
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
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < limits.clients + 64)
            limits.clients = files.rlim_cur > 80 ? size_t(files.rlim_cur - 64) : 16;
    }
    // Large buffers (a message on its way, a batch of output) come from and go back to the system whole, so that
    // what a client's messages took is given back once they are gone.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::perror("qtv-relay: socket");
        return 1;
    }
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, bind_address.c_str(), &addr.sin_addr) != 1) {
        std::fprintf(stderr, "qtv-relay: %s is no IPv4 address\n", bind_address.c_str());
        return 2;
    }
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(listener, 64) < 0) {
        std::perror("qtv-relay: bind");
        return 1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("qtv-relay: listening on port %d\n", int(ntohs(addr.sin_port)));
    std::fflush(stdout);

    qtvrelay::relay_t relay(limits);
    relay.set_clock(now_ms());
    std::map<int32_t, connection_t> conns;
    uint64_t next_ping = now_ms() + uint64_t(ping_ms);
    std::vector<pollfd> fds;
    std::vector<int32_t> ids;
    std::vector<uint8_t> buffer(65536);
    // A failed accept (no file left after all) leaves the listener ready: it rests a moment instead of spinning.
    uint64_t listen_again = 0;

    while (!stop_requested) {
        fds.clear();
        ids.clear();
        fds.push_back({listener, short(now_ms() >= listen_again ? POLLIN : 0), 0});
        ids.push_back(0);
        for (auto& [id, c] : conns) {
            fds.push_back({c.fd, short(POLLIN | (relay.has_output(id) ? POLLOUT : 0)), 0});
            ids.push_back(id);
        }
        const uint64_t now = now_ms();
        const int wait = now >= next_ping ? 0 : int(std::min<uint64_t>(next_ping - now, 1000));
        if (poll(fds.data(), fds.size(), wait) < 0) continue;
        relay.set_clock(now_ms());
        std::vector<int32_t> gone;
        for (size_t i = 1; i < fds.size(); ++i) {
            connection_t& c = conns[ids[i]];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = recv(c.fd, buffer.data(), buffer.size(), 0);
                if (got <= 0) {
                    gone.push_back(ids[i]);
                    continue;
                }
                relay.receive(ids[i], buffer.data(), size_t(got));
            }
            if ((fds[i].revents & POLLOUT) && !write_output(relay, ids[i], c.fd)) gone.push_back(ids[i]);
        }
        relay.check_stalls();
        const auto close_gone = [&] {
            for (int32_t id : relay.take_dropped()) gone.push_back(id);
            for (int32_t id : gone) {
                auto it = conns.find(id);
                if (it == conns.end()) continue;
                close(it->second.fd);
                conns.erase(it);
                relay.disconnect(id);
            }
            gone.clear();
        };
        close_gone();
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t from_len = sizeof from;
            const int fd = accept(listener, reinterpret_cast<sockaddr*>(&from), &from_len);
            if (fd >= 0) {
                char address[INET_ADDRSTRLEN] = "";
                inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
                const int32_t id = relay.connect(address);
                if (id == 0) {
                    close(fd);
                } else {
                    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    conns[id] = connection_t{fd};
                }
                // The connection whose place the newcomer took goes now, not after the next poll's wait.
                close_gone();
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                listen_again = now_ms() + 100;
            }
        }
        if (now_ms() >= next_ping) {
            relay.ping();
            next_ping = now_ms() + uint64_t(ping_ms);
        }
        // What this pass made goes out now, not after the next poll's wait; a failed socket is noticed by the
        // next poll.
        for (auto& [id, c] : conns) write_output(relay, id, c.fd);
    }
    for (auto& [id, c] : conns) close(c.fd);
    close(listener);
    return 0;
}
