// The relay server as a child process and a bare peer; see the header.
#include "tests/support/relay_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace testsupport {

RelayProcess::RelayProcess(const std::string& program, int ping_ms) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string ping = std::to_string(ping_ms);
        execl(program.c_str(), program.c_str(), "--port", "0", "--ping-ms", ping.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        if (poll(&p, 1, 100) <= 0) continue;
        char c[64];
        const ssize_t got = read(out[0], c, sizeof c);
        if (got <= 0) break;
        line.append(c, size_t(got));
    }
    close(out[0]);
    std::sscanf(line.c_str(), "qtv-relay: listening on port %d", &port_);
}

RelayProcess::~RelayProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

RelayPeer::RelayPeer(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    uint8_t id[4];
    if (read_exact(id, 4, 5000)) id_ = int32_t(uint32_t(id[0]) | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16 | uint32_t(id[3]) << 24);
}

RelayPeer::~RelayPeer() {
    if (fd_ >= 0) close(fd_);
}

bool RelayPeer::read_exact(void* out, size_t n, int ms) {
    uint8_t* p = static_cast<uint8_t*>(out);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    size_t done = 0;
    while (done < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd pf{fd_, POLLIN, 0};
        if (poll(&pf, 1, int(left.count())) <= 0) continue;
        const ssize_t got = recv(fd_, p + done, n - done, 0);
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

bool RelayPeer::send(const std::string& message) {
    std::string framed;
    for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    framed += message;
    return ::send(fd_, framed.data(), framed.size(), MSG_NOSIGNAL) == ssize_t(framed.size());
}

bool RelayPeer::receive(std::string& message, int ms) {
    uint8_t n[4];
    if (!read_exact(n, 4, ms)) return false;
    const uint32_t length = uint32_t(n[0]) | uint32_t(n[1]) << 8 | uint32_t(n[2]) << 16 | uint32_t(n[3]) << 24;
    if (length > (16u << 20)) return false;
    message.assign(length, '\0');
    return read_exact(message.data(), length, ms);
}

bool RelayPeer::receive_starting(const std::string& prefix, std::string& message, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (!receive(message, left > 0 ? left : 1)) return false;
        if (message.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

} // namespace testsupport
