/*
 * Carries bytes over TCP and UDP through SDL2_net and builds or takes apart messages in memory.
 * The buffer appends at its end and reads from a separate position, so a message can be filled
 * piece by piece, sent as one frame or datagram, and read from the start by the receiver. On TCP
 * the typed and sized calls end in the two raw loops, send and recv with a byte count, which close
 * the connection on failure. A failed read can look like a zero or an empty value, so callers tell
 * the two apart with connected().
 */
#include "kxlib/kxnet/kxnet.h"

#include <SDL_log.h>

#include <algorithm>
#include <climits>
#include <utility>

KXRES_RESOURCE_IMPL(kxnet::buffered_data_t, resource_base_t)

namespace kxnet {

// ---- buffer

void buffered_data_t::send(const void* src, uint32_t n) {
    // An empty send may come with a null pointer, as from send_cstring(nullptr), and must not
    // reach the pointer arithmetic below.
    if (n == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(src);
    m_data.insert(m_data.end(), p, p + n);
}

void buffered_data_t::send_binary(const std::vector<uint8_t>& bytes) {
    // The length goes first so that the reader knows how much to take: three bytes travel as 03 00
    // 00 00 and then the three, 7 bytes in all.
    send_pod<uint32_t>(uint32_t(bytes.size()));
    send(bytes.data(), uint32_t(bytes.size()));
}

void buffered_data_t::send_hash(const string_hash_t& hash) { send_pod<uint32_t>(unsigned(hash)); }

void buffered_data_t::send_string(const std::string& s) {
    send_pod<uint32_t>(uint32_t(s.size()));
    send(s.data(), uint32_t(s.size()));
}

void buffered_data_t::send_cstring(const char* s) {
    // A null pointer is written as an empty string, so the reader cannot tell the two apart. The
    // terminating zero is not sent.
    const uint32_t n = s ? uint32_t(std::strlen(s)) : 0;
    send_pod<uint32_t>(n);
    send(s, n);
}

bool buffered_data_t::recv(void* dst, uint32_t n) {
    // get_data() lets callers shrink the vector behind the read position; the min keeps the
    // subtraction from wrapping then. With 2 bytes left and n = 4, two are copied, the position
    // moves by 2 and the answer is false.
    const uint64_t left = m_data.size() - std::min<uint64_t>(m_read_position, m_data.size());
    const uint64_t count = std::min<uint64_t>(n, left);
    if (dst && count)
        std::memcpy(dst, m_data.data() + m_read_position, size_t(count));
    m_read_position += count;
    return count == n;
}

bool buffered_data_t::recv_length(uint32_t& n) {
    n = 0;
    if (!recv(&n, sizeof(n)))
        return false;
    // The bytes are already here, so the length is checked against them before anything is reserved.
    if (n > m_data.size() - std::min<uint64_t>(m_read_position, m_data.size())) {
        // Moving to the end makes later non-empty reads fail too, instead of taking string bytes
        // for the next value.
        m_read_position = m_data.size();
        return false;
    }
    return true;
}

std::vector<uint8_t> buffered_data_t::recv_binary() {
    uint32_t n;
    if (!recv_length(n))
        return {};
    std::vector<uint8_t> out(n);
    recv(out.data(), n);
    return out;
}

std::string buffered_data_t::recv_string() {
    uint32_t n;
    if (!recv_length(n))
        return {};
    std::string out(n, '\0');
    recv(out.data(), n);
    return out;
}

namespace tcp {

// ---- TCP client

socket_t::~socket_t() { disconnect(); }

// The source is left with null handles, so its destructor closes nothing that now belongs to this
// object.
socket_t::socket_t(socket_t&& o) noexcept
    : m_socket(std::exchange(o.m_socket, nullptr)), m_set(std::exchange(o.m_set, nullptr)),
      m_bytes_sent(std::exchange(o.m_bytes_sent, 0)), m_bytes_received(std::exchange(o.m_bytes_received, 0)),
      m_peer_closed(std::exchange(o.m_peer_closed, false)) {}

socket_t& socket_t::operator=(socket_t&& o) noexcept {
    // Without this test a self-assignment would close its own connection in disconnect().
    if (this != &o) {
        disconnect();
        m_socket = std::exchange(o.m_socket, nullptr);
        m_set = std::exchange(o.m_set, nullptr);
        m_bytes_sent = std::exchange(o.m_bytes_sent, 0);
        m_bytes_received = std::exchange(o.m_bytes_received, 0);
        m_peer_closed = std::exchange(o.m_peer_closed, false);
    }
    return *this;
}

bool socket_t::connect(const std::string& host, uint16_t port) {
    if (connected())
        return false;
    IPaddress address;
    if (SDLNet_ResolveHost(&address, host.c_str(), port) != 0)
        return false;
    return connect(address);
}

bool socket_t::connect(IPaddress address) {
    if (connected())
        return false;
    // SDL2_net opens a listening socket for these two hosts; a client must never turn into a server.
    if (address.host == INADDR_ANY || address.host == INADDR_NONE)
        return false;
    m_socket = SDLNet_TCP_Open(&address);
    m_peer_closed = false;
    return connected();
}

void socket_t::disconnect() {
    if (m_socket)
        SDLNet_TCP_Close(m_socket);
    if (m_set)
        SDLNet_FreeSocketSet(m_set);
    // Both handles are cleared so that a second call does nothing and connected() turns false.
    // m_peer_closed is left alone, because recv_some sets it just before it calls this.
    m_socket = nullptr;
    m_set = nullptr;
    m_bytes_sent = 0;
    m_bytes_received = 0;
}

bool socket_t::send(const void* data, uint32_t n) {
    if (!connected())
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < n;) {
        // SDL2_net takes the length as an int, so larger sends are split: 3221225472 bytes go as
        // 2147483647 and then 1073741825.
        const int part = int(std::min<uint32_t>(n - done, INT_MAX));
        // SDLNet_TCP_Send blocks until everything is sent, so a smaller result is an error. Part
        // of the message may be out already, and closing keeps later data from following a torn
        // one.
        if (SDLNet_TCP_Send(m_socket, p + done, part) < part) {
            disconnect();
            return false;
        }
        done += uint32_t(part);
    }
    m_bytes_sent += n;
    return true;
}

bool socket_t::recv(void* data, uint32_t n) {
    if (!connected())
        return false;
    uint8_t* p = static_cast<uint8_t*>(data);
    for (uint32_t done = 0; done < n;) {
        // One call may deliver fewer bytes than asked for, hence the loop. 0 is the peer's close
        // and a negative result an error; here both end the connection, even when some bytes have
        // been stored in data.
        const int got = SDLNet_TCP_Recv(m_socket, p + done, int(std::min<uint32_t>(n - done, INT_MAX)));
        if (got <= 0) {
            disconnect();
            return false;
        }
        done += uint32_t(got);
        m_bytes_received += uint32_t(got);
    }
    return true;
}

uint32_t socket_t::recv_some(void* data, uint32_t max) {
    if (!connected() || max == 0)
        return 0;
    const int got = SDLNet_TCP_Recv(m_socket, data, int(std::min<uint32_t>(max, INT_MAX)));
    // Noted before disconnect() runs, since afterwards a close and an error look the same to the
    // caller.
    m_peer_closed = got == 0;
    if (got <= 0) {
        disconnect();
        return 0;
    }
    m_bytes_received += uint32_t(got);
    return uint32_t(got);
}

bool socket_t::check(uint32_t ms) {
    if (!connected())
        return false;
    // The set is made at the first check and kept for the life of the connection; disconnect()
    // frees it, so a new connection gets its own.
    if (!m_set) {
        m_set = SDLNet_AllocSocketSet(1);
        if (!m_set || SDLNet_TCP_AddSocket(m_set, m_socket) < 0) {
            disconnect();
            return false;
        }
    }
    const int ready = SDLNet_CheckSockets(m_set, ms);
    if (ready < 0) {
        disconnect();
        return false;
    }
    return ready > 0 && SDLNet_SocketReady(m_socket);
}

bool socket_t::send_sized(const void* data, size_t n, uint32_t announced) {
    // If the length fails to go out, the connection is closed and the second send returns false at
    // once. An empty body sends only the length.
    const bool a = send_pod<uint32_t>(announced);
    const bool b = send(data, uint32_t(n));
    return a && b;
}

bool socket_t::send(const buffered_data_t* data) {
    if (!data || data->get_data().size() >= UINT32_MAX)
        return false; // no frame can say that length
    const std::vector<uint8_t>& bytes = data->get_data();
    // An empty buffer is announced as 1 and one of 3 bytes as 4, which leaves 0 free to signal a
    // stream out of step.
    return send_sized(bytes.data(), bytes.size(), uint32_t(bytes.size() + 1));
}

bool socket_t::recv_length(uint32_t& n, const char* what, uint32_t framing) {
    n = recv_pod<uint32_t>();
    // recv_pod gives 0 on failure, which is also a valid length, so the connection state decides.
    if (!connected())
        return false;
    // The min keeps an announced 0 from wrapping below zero. With framing 1, 16777217 means
    // 16777216 bytes and just passes; 16777218 is refused.
    const uint32_t bytes = n - std::min(n, framing);
    if (bytes > max_message_size) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "kxnet: peer announced a %s of %u bytes, over the limit of %u; disconnecting", what, bytes,
                    max_message_size);
        disconnect();
        return false;
    }
    return true;
}

bool socket_t::recv(buffered_data_t* data) {
    if (!data)
        return false;
    uint32_t value;
    if (!recv_length(value, "buffer", 1))
        return false;
    if (value == 0) {
        // The framing never sends 0: the stream is out of step and nothing after it can be trusted.
        disconnect();
        return false;
    }
    data->reset_recv_pointer();
    // The old contents are replaced, not appended to. If the read then fails, the buffer keeps the
    // new size with incomplete contents.
    data->get_data().resize(value - 1);
    return recv(data->get_data().data(), value - 1);
}

bool socket_t::send_binary(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > UINT32_MAX)
        return false;
    return send_sized(bytes.data(), bytes.size(), uint32_t(bytes.size()));
}

std::vector<uint8_t> socket_t::recv_binary() {
    uint32_t n;
    if (!recv_length(n, "byte vector"))
        return {};
    std::vector<uint8_t> out(n);
    // A partly received vector is dropped, not returned.
    if (!recv(out.data(), n))
        return {};
    return out;
}

bool socket_t::send_hash(const string_hash_t& hash) { return send_pod<uint32_t>(unsigned(hash)); }

bool socket_t::send_string(const std::string& s) {
    if (s.size() > UINT32_MAX)
        return false;
    return send_sized(s.data(), s.size(), uint32_t(s.size()));
}

bool socket_t::send_cstring(const char* s) {
    const size_t n = s ? std::strlen(s) : 0;
    if (n > UINT32_MAX)
        return false;
    return send_sized(s, n, uint32_t(n));
}

std::string socket_t::recv_string() {
    uint32_t n;
    if (!recv_length(n, "string"))
        return {};
    std::string out(n, '\0');
    if (!recv(out.data(), n))
        return {};
    return out;
}

// ---- TCP listener

server_socket_t::~server_socket_t() {
    if (m_socket)
        SDLNet_TCP_Close(m_socket);
}

bool server_socket_t::open(uint16_t port) {
    if (opened())
        return false;
    IPaddress address;
    // A null host resolves to INADDR_ANY, which makes SDLNet_TCP_Open listen instead of
    // connecting.
    if (SDLNet_ResolveHost(&address, nullptr, port) != 0)
        return false;
    m_socket = SDLNet_TCP_Open(&address);
    return opened();
}

socket_t server_socket_t::accept() {
    if (!m_socket)
        return socket_t();
    // With nobody waiting SDL returns null, which becomes an unconnected socket_t. An accepted
    // socket is owned by the result and does not depend on the listener.
    return socket_t(SDLNet_TCP_Accept(m_socket));
}

} // namespace tcp

namespace udp {

socket_t::~socket_t() {
    if (m_socket)
        SDLNet_UDP_Close(m_socket);
    if (m_packet)
        SDLNet_FreePacket(m_packet);
}

bool socket_t::open(uint16_t port, int packet_size) {
    if (opened())
        return false;
    // Reports whether the socket and its packet exist, so a port that cannot be opened is not taken for success.
    m_socket = SDLNet_UDP_Open(port);
    if (!m_socket)
        return false;
    m_packet = packet_size > 0 ? SDLNet_AllocPacket(packet_size) : nullptr;
    // The socket is given up when the packet cannot be made, so both exist or neither does. send
    // and recv rely on this and test m_socket alone.
    if (!m_packet) {
        SDLNet_UDP_Close(m_socket);
        m_socket = nullptr;
        return false;
    }
    return true;
}

bool socket_t::send(const buffered_data_t* data, IPaddress to) {
    if (!m_socket)
        return false;
    m_packet->len = 0;
    if (data) {
        const std::vector<uint8_t>& bytes = data->get_data();
        if (bytes.size() > size_t(m_packet->maxlen))
            return false;
        if (!bytes.empty())
            std::memcpy(m_packet->data, bytes.data(), bytes.size());
        m_packet->len = int(bytes.size());
    }
    m_packet->address = to;
    // Channel -1 sends to the address stored in the packet. The result counts the destinations
    // reached, so 1 is success.
    return SDLNet_UDP_Send(m_socket, -1, m_packet) == 1;
}

IPaddress socket_t::recv(buffered_data_t* data) {
    IPaddress none{0, 0};
    // The same packet serves sending and receiving, so its contents are copied out before the next
    // call. An error gives the same zero address as an empty queue.
    if (!m_socket || SDLNet_UDP_Recv(m_socket, m_packet) != 1)
        return none;
    if (data) {
        data->reset_recv_pointer();
        data->get_data().assign(m_packet->data, m_packet->data + m_packet->len);
    }
    return m_packet->address;
}

} // namespace udp

} // namespace kxnet
