// Small wrappers over SDL2_net: a TCP client socket with length-prefixed framing and byte counters, a TCP
// listener, a UDP socket, and a byte buffer written and read with the same wire forms. Integers travel in the
// machine's byte order (little-endian on the target); strings and byte vectors as a 32-bit length and the bytes.
#pragma once

#include "kxlib/kxres/resource.h"

#include <SDL_net.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace kxnet {

// The longest string, byte vector or framed buffer a peer may announce; a longer one would make us reserve
// memory on the peer's word alone, so the connection is closed instead.
constexpr uint32_t max_message_size = 16u * 1024u * 1024u;

// A byte buffer with a read position, written and read in the sockets' wire forms.
class buffered_data_t : public resource_base_t {
    KXRES_RESOURCE()
public:
    void send(const void* src, uint32_t n);
    template <typename T> void send_pod(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        send(&value, sizeof(T));
    }
    void send_binary(const std::vector<uint8_t>& bytes);
    void send_hash(const string_hash_t& hash);
    void send_string(const std::string& s);
    void send_cstring(const char* s);

    // Copies what is there of n bytes (nothing when dst is null) and says whether all n were there.
    bool recv(void* dst, uint32_t n);
    template <typename T> T recv_pod() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (!recv(&value, sizeof(T)))
            return T{};
        return value;
    }
    std::vector<uint8_t> recv_binary();
    std::string recv_string();
    void reset_recv_pointer() { m_read_position = 0; }

    std::vector<uint8_t>& get_data() { return m_data; }
    const std::vector<uint8_t>& get_data() const { return m_data; }
    uint64_t get_read_position() const { return m_read_position; }

private:
    // The announced length of a string or byte vector, or nothing when it is not followed by that many bytes.
    bool recv_length(uint32_t& n);

    std::vector<uint8_t> m_data;
    uint64_t m_read_position = 0;
};

namespace tcp {

class server_socket_t;

// A blocking TCP client connection. Every send or receive error closes it, so connected() turns false.
class socket_t {
public:
    socket_t() = default;
    ~socket_t();
    socket_t(socket_t&& o) noexcept;
    socket_t& operator=(socket_t&& o) noexcept;
    socket_t(const socket_t&) = delete;
    socket_t& operator=(const socket_t&) = delete;

    bool connected() const { return m_socket != nullptr; }
    bool connect(const std::string& host, uint16_t port);
    bool connect(IPaddress address);
    void disconnect();

    bool send(const void* data, uint32_t n);
    // Blocks until n bytes have arrived.
    bool recv(void* data, uint32_t n);
    // What has arrived, up to max bytes; call after check() answered true (it blocks on an empty socket). 0
    // when the peer closed or on an error, which disconnects.
    uint32_t recv_some(void* data, uint32_t max);
    // Whether the last recv_some found the peer's orderly close (false: an error, or no such read yet).
    bool peer_closed() const { return m_peer_closed; }
    // Waits up to ms milliseconds; true when data (or the peer's close) is waiting to be read.
    bool check(uint32_t ms);

    template <typename T> bool send_pod(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return send(&value, sizeof(T));
    }
    template <typename T> T recv_pod() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (!recv(&value, sizeof(T)))
            return T{};
        return value;
    }

    // Framed buffer: the value n + 1, then the n bytes.
    bool send(const buffered_data_t* data);
    bool recv(buffered_data_t* data);
    bool send_binary(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> recv_binary();
    bool send_hash(const string_hash_t& hash);
    bool send_string(const std::string& s);
    bool send_cstring(const char* s);
    std::string recv_string();

    uint64_t get_bytes_sent() const { return m_bytes_sent; }
    uint64_t get_bytes_received() const { return m_bytes_received; }

private:
    friend class server_socket_t;
    explicit socket_t(TCPsocket socket) : m_socket(socket) {}
    // Sends the length and the bytes; both go out even when the first part failed.
    bool send_sized(const void* data, size_t n, uint32_t announced);
    // Reads an announced length (framing: what it counts besides the bytes); one announcing more bytes than
    // the message limit disconnects.
    bool recv_length(uint32_t& n, const char* what, uint32_t framing = 0);

    TCPsocket m_socket = nullptr;
    SDLNet_SocketSet m_set = nullptr;
    uint64_t m_bytes_sent = 0;
    uint64_t m_bytes_received = 0;
    bool m_peer_closed = false;
};

// A listening socket on every local address.
class server_socket_t {
public:
    server_socket_t() = default;
    ~server_socket_t();
    server_socket_t(const server_socket_t&) = delete;
    server_socket_t& operator=(const server_socket_t&) = delete;

    bool open(uint16_t port);
    bool opened() const { return m_socket != nullptr; }
    // The next pending connection without waiting, or an unconnected socket.
    socket_t accept();

private:
    TCPsocket m_socket = nullptr;
};

} // namespace tcp

namespace udp {

class socket_t {
public:
    socket_t() = default;
    ~socket_t();
    socket_t(const socket_t&) = delete;
    socket_t& operator=(const socket_t&) = delete;

    // The packet's capacity is fixed here.
    bool open(uint16_t port, int packet_size);
    bool opened() const { return m_socket != nullptr; }
    // Without data an empty datagram is sent; data larger than the packet is refused.
    bool send(const buffered_data_t* data, IPaddress to);
    // The sender of the waiting datagram, or a zero address when none is waiting (it does not wait).
    IPaddress recv(buffered_data_t* data);

private:
    UDPsocket m_socket = nullptr;
    UDPpacket* m_packet = nullptr;
};

} // namespace udp

} // namespace kxnet
