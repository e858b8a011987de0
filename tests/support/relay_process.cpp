// The relay server as a child process and a bare peer; see the header.
#include "tests/support/relay_process.h"

#include "tests/support/program_run.h"
#include "tests/support/time_scale.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {

// Puts the number together low byte first, so the bytes 01 02 00 00 read as 513. Each char goes
// through uint8_t because a plain char may be signed, and 0x80 would then spread ones over the
// higher bytes. The string must hold at least four bytes; callers make sure of that first.
uint32_t le32_at(const std::string& bytes) {
    return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 | uint32_t(uint8_t(bytes[2])) << 16 |
           uint32_t(uint8_t(bytes[3])) << 24;
}

// Cut to whole milliseconds, so 0.9 ms left counts as 0, and negative once the moment has passed.
int milliseconds_left(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return int(left.count());
}

} // namespace

RelayProcess::RelayProcess(const std::string& program, int ping_ms, int stall_ms, int unfinished_ms, int quiet_ms,
                           const std::vector<std::string>& extra) {
    int out[2];
    if (pipe(out) != 0) return;
    const std::string ping = std::to_string(ping_ms), stall = std::to_string(stall_ms),
                      unfinished = std::to_string(unfinished_ms), quiet = std::to_string(quiet_ms);
    // Port 0 lets the system choose a free one, which is then learned from the announcement. The
    // list holds bare pointers, so the strings behind them have to live until execv has run in the
    // child.
    std::vector<const char*> args{program.c_str(), "--port", "0", "--ping-ms", ping.c_str()};
    if (stall_ms > 0) args.insert(args.end(), {"--stall-ms", stall.c_str()});
    if (unfinished_ms > 0) args.insert(args.end(), {"--unfinished-ms", unfinished.c_str()});
    if (quiet_ms > 0) args.insert(args.end(), {"--quiet-ms", quiet.c_str()});
    for (const std::string& a : extra) args.push_back(a.c_str());
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), const_cast<char* const*>(args.data()));
        // Reached only when execv failed. _exit leaves without running the test program's exit
        // handlers or flushing its copied output buffers a second time; the parent then sees the
        // pipe end and port_ stays 0.
        _exit(127);
    }
    // While the parent kept its own copy of the write end, read() would never report the end of
    // the pipe after a child that died early.
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // A loaded machine may take seconds to start a program; a relay that never announces is caught here.
    const auto until = std::chrono::steady_clock::now() + hang_limit(30);
    // The announcement may come in pieces, so they are collected until a line end shows that the
    // port number is complete.
    while (pid_ > 0 && line.find('\n') == std::string::npos && milliseconds_left(until) > 0) {
        if (poll(&p, 1, milliseconds_left(until)) <= 0) continue;
        char c[64];
        const ssize_t got = read(out[0], c, sizeof c);
        if (got <= 0) break;
        line.append(c, size_t(got));
    }
    close(out[0]);
    // "qtv-relay: listening on port 40123" gives 40123; any other text leaves port_ at 0, the sign
    // that the start failed.
    std::sscanf(line.c_str(), "qtv-relay: listening on port %d", &port_);
}

RelayProcess::~RelayProcess() {
    // pid_ is -1 when the pipe or the fork failed, and kill(-1, ...) would signal every process
    // this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // A relay that does not end on SIGTERM is ended for good: no test leaves one behind.
    if (!wait_for(pid_, process_end_limit, status)) end_for_good(pid_);
}

RelayPeer::RelayPeer(int port, const char* from, int receive_buffer) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect(), because the window scale of a TCP connection is agreed on while it is
    // being set up.
    if (fd_ >= 0 && receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (fd_ >= 0 && from) {
        // The port stays 0, so the system picks one and several peers can share an address. When
        // the bind fails, id_ stays 0 and the destructor still closes the socket.
        sockaddr_in own{};
        own.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &own.sin_addr) != 1 ||
            bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)
            return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    if (!fill(4, std::chrono::steady_clock::now() + hang_limit(30))) return;
    id_ = int32_t(le32_at(buffer_));
    // Tells an id of 0 that was really read from the 0 that id_ keeps after a failure.
    told_full_ = id_ == 0;
    // With the id gone the buffer starts at a frame, which the receive functions rely on.
    buffer_.erase(0, 4);
}

RelayPeer::~RelayPeer() {
    if (fd_ >= 0) close(fd_);
}

// May read more than n bytes; the surplus belongs to the next frames and stays in the buffer.
// Nothing is taken out on failure either, so a later call goes on where this one stopped.
bool RelayPeer::fill(size_t n, std::chrono::steady_clock::time_point until) {
    while (buffer_.size() < n) {
        // Taken once, so that the value tested is the value poll() gets: a negative one would mean
        // waiting without end.
        const int left = milliseconds_left(until);
        if (left <= 0 || fd_ < 0) return false;
        pollfd pf{fd_, POLLIN, 0};
        if (poll(&pf, 1, left) <= 0) continue;
        char bytes[16384];
        const ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(bytes, size_t(got));
    }
    return true;
}

bool RelayPeer::send(const std::string& message) {
    std::string framed;
    // The length goes out low byte first, as le32_at reads it: a message of 300 bytes starts with
    // 2c 01 00 00.
    for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    framed += message;
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program. True means that the system took the entire frame in this one call.
    return ::send(fd_, framed.data(), framed.size(), MSG_NOSIGNAL) == ssize_t(framed.size());
}

bool RelayPeer::send_bytes(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

bool RelayPeer::send_repeated(const std::string& message, int times) {
    std::string framed;
    for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    framed += message;
    std::string all;
    // A negative count turned into size_t would ask for an enormous buffer, hence the lower bound
    // of 0.
    all.reserve(framed.size() * size_t(std::max(times, 0)));
    for (int i = 0; i < times; ++i) all += framed;
    return ::send(fd_, all.data(), all.size(), MSG_NOSIGNAL) == ssize_t(all.size());
}

bool RelayPeer::receive(std::string& message, int ms) {
    // One deadline covers the length and the body together, so a slow body gets no fresh time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!fill(4, until)) return false;
    const uint32_t length = le32_at(buffer_);
    // A length above 16 MiB is refused before anything waits for the body. It stays in the buffer,
    // so later calls fail on it too.
    if (length > (16u << 20)) return false;
    if (!fill(4 + size_t(length), until)) return false;
    message = buffer_.substr(4, length);
    buffer_.erase(0, 4 + size_t(length));
    return true;
}

bool RelayPeer::receive_now(std::string& message) {
    // Evaluated anew after each read: four bytes make the length readable, and only then can the
    // full frame size be compared.
    const auto whole = [this] { return buffer_.size() >= 4 && buffer_.size() >= 4 + size_t(le32_at(buffer_)); };
    // closed_ ends the reading only; frames that arrived before the close are still handed out,
    // one per call.
    while (!whole() && fd_ >= 0 && !closed_) {
        pollfd pf{fd_, POLLIN, 0};
        if (poll(&pf, 1, 0) <= 0) break;
        char bytes[16384];
        const ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) {
            closed_ = true;
            break;
        }
        buffer_.append(bytes, size_t(got));
    }
    if (!whole() || le32_at(buffer_) > (16u << 20)) return false;
    const uint32_t length = le32_at(buffer_);
    message = buffer_.substr(4, length);
    buffer_.erase(0, 4 + size_t(length));
    return true;
}

bool RelayPeer::receive_starting(const std::string& prefix, std::string& message, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Each message gets only what is left of the total time, so a stream of pings cannot prolong
    // the wait. Skipped messages are gone for later calls, and on failure the caller's string may
    // hold the last one skipped.
    for (int left = ms; left > 0; left = milliseconds_left(until)) {
        if (!receive(message, left)) return false;
        if (message.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

bool RelayPeer::ended(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // What has come is read whole before the time is looked at: the relay's last word comes just before its close.
    for (int left = ms; fd_ >= 0; left = std::max(0, milliseconds_left(until))) {
        pollfd pf{fd_, POLLIN, 0};
        // Once the time is up, left is 0 and poll() only looks: bytes already there are still
        // read, and the loop ends when nothing is waiting. What is read here is thrown away, not
        // added to buffer_.
        if (poll(&pf, 1, left) <= 0) {
            if (left <= 0) break;
            continue;
        }
        char bytes[16384];
        const ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) {
            closed_ = true;
            return true;
        }
    }
    return false;
}

} // namespace testsupport
