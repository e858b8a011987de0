// The relay server of our own (qtv-relay) as a child process on a free loopback port, and a bare peer that speaks
// its protocol from the test: the u32 id first, then messages framed as a u32 length and the bytes. Every wait has
// a limit that only a failing test reaches, however loaded the machine.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class RelayProcess {
public:
    // Starts the program and waits (up to 30 s) for the port it announces; port() is 0 when it did not start. The
    // child is ended and reaped with the object, whether it started or not. With stall_ms above 0, a client that
    // reads nothing for that long is dropped, with unfinished_ms above 0 one that leaves a message unfinished for
    // that long, with quiet_ms above 0 one that says nothing for that long (the relay's own limits otherwise); the
    // extra arguments go to the program as they are ("--clients", "512").
    explicit RelayProcess(const std::string& program, int ping_ms = 10000, int stall_ms = 0, int unfinished_ms = 0,
                          int quiet_ms = 0, const std::vector<std::string>& extra = {});
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class RelayPeer {
public:
    // Connects (from the loopback address given, 127.0.0.1 otherwise) and reads the relay client id (0 when either
    // failed, or the relay closed the connection first). A receive buffer above 0 is asked of the system for the
    // socket: a small one keeps what a peer that reads nothing is sent with the relay, not with the system.
    explicit RelayPeer(int port, const char* from = nullptr, int receive_buffer = 0);
    ~RelayPeer();
    RelayPeer(const RelayPeer&) = delete;
    RelayPeer& operator=(const RelayPeer&) = delete;
    int32_t id() const { return id_; }
    // The relay sent the id 0: it had no place for this connection (and closed it).
    bool told_full() const { return told_full_; }
    // The relay closed the connection (seen by a read).
    bool closed() const { return closed_; }
    // The socket, for a test that waits on many peers at once with poll().
    int fd() const { return fd_; }
    bool send(const std::string& message);
    // Bytes as they are, without a frame (what a hostile peer sends).
    bool send_bytes(const std::string& bytes);
    // The message `times` times over, framed, in one write (a flood at the rate loopback takes).
    bool send_repeated(const std::string& message, int times);
    // The next message, or false after ms milliseconds without one. A message cut by the time-out is kept for the
    // next call: a short look never loses the framing.
    bool receive(std::string& message, int ms = 30000);
    // The next message when a whole one has come by now (what the socket holds read without waiting); false else.
    bool receive_now(std::string& message);
    // The next message that begins with prefix, skipping others (pings); false on time-out.
    bool receive_starting(const std::string& prefix, std::string& message, int ms = 30000);
    // Reads past whatever comes until the relay closes the connection (true) or ms milliseconds pass (false).
    bool ended(int ms = 30000);

private:
    // Reads until the buffer holds n bytes; false when the time passed or the link closed first.
    bool fill(size_t n, std::chrono::steady_clock::time_point until);
    int fd_ = -1;
    int32_t id_ = 0;
    bool told_full_ = false;
    bool closed_ = false;
    std::string buffer_;
};

} // namespace testsupport
