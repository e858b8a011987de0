// The telemetry viewer: a listener thread collects the servers' announcements and ages them out; the screen
// prints them and connects to the one whose row is touched.
#include "kxlib/Game/telescreen.h"

#include "kxlib/Game/game.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/stdh/clock.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

// Collects announcements from a UDP socket on a listener thread and lets the main thread draw them
// and open a TCP connection to a chosen one. The listener owns the socket and packet while it
// runs; the server list is shared under the mutex, and the state flags are atomics. A touch only
// stores a position, which the next render turns into a server and hands to connect, whose
// blocking part runs on a second thread. Both threads use this object, so terminate joins them
// before it goes away.
uint16_t telescreen::announcePort = 9997;

namespace {
constexpr int announce_packet_size = 512;
}

telescreen::~telescreen() {
    // Destroying a thread object that is still joinable ends the process, so both are joined here.
    // The release below covers listen_pass called directly, without the thread.
    if (running.load() || listener.joinable() || connector.joinable()) terminate();
    release_socket();
}

void telescreen::initialise() {
    if (listener.joinable()) return; // already listening
    connected = 0;
    selection = int2{-1, -1};
    // Set before the thread starts, since its loop ends as soon as it reads anything but 1.
    running = 1;
    listener = std::thread([this] {
        packet = SDLNet_AllocPacket(announce_packet_size);
        while (packet && running.load() == 1)
            if (listen_pass()) kxclock::delay(age_pass_ms);
        release_socket();
        SDL_TLSCleanup(); // SDL's per-thread error text is only freed for its own threads
    });
}

void telescreen::release_socket() {
    if (udp) SDLNet_UDP_Close(udp);
    udp = nullptr;
    if (packet) SDLNet_FreePacket(packet);
    packet = nullptr;
}

bool telescreen::listen_pass() {
    if (!packet) packet = SDLNet_AllocPacket(announce_packet_size);
    if (!packet) return true;
    uint32_t now = kxclock::ticks();
    if (!udp) {
        udp = SDLNet_UDP_Open(announcePort);
        if (udp) now = 0;
    }
    if (udp) {
        const int got = SDLNet_UDP_Recv(udp, packet);
        if (got < 0) {
            SDLNet_UDP_Close(udp);
            udp = nullptr;
        } else if (got > 0) {
            receive(packet->data, packet->len, packet->address, kxclock::ticks());
            now = 0;
        }
    }
    // A now of 0, set after opening the socket or taking a datagram, leaves here so the next read
    // follows at once and queued datagrams drain without sleeping. The test also keeps the
    // subtraction from wrapping. At 5000 the limit is 4000: an entry stamped 4000 goes, one
    // stamped 4001 stays.
    if (now < silence_ms) return false;
    server_gc(now - silence_ms);
    return true;
}

void telescreen::receive(const uint8_t* data, int length, IPaddress from, uint32_t now) {
    if (!data || length < 4) return;
    int32_t announced;
    std::memcpy(&announced, data, 4);
    // The name ends with the datagram when the sender left out its terminator.
    const char* text = reinterpret_cast<const char*>(data + 4);
    const std::string name(text, strnlen(text, size_t(length - 4)));
    std::lock_guard lock(mutex);
    auto it = std::find_if(servers.begin(), servers.end(), [&](const server_t& s) { return s.name == name; });
    // Names are the key: a repeated announcement overwrites its entry in place, so the server
    // keeps its row.
    if (it == servers.end()) it = servers.insert(servers.end(), server_t{});
    *it = server_t{name, from, announced, now};
}

void telescreen::server_gc(uint32_t limit) {
    std::lock_guard lock(mutex);
    std::erase_if(servers, [limit](const server_t& s) { return s.time <= limit; });
}

void telescreen::connect(const std::string& newhost, int newport) {
    connected = 0;
    // The old connect attempt uses the socket, so it must finish before the disconnect; this waits
    // for as long as that attempt takes.
    if (connector.joinable()) connector.join();
    socket.disconnect();
    connectState = connect_none;
    records.clear();
    host = newhost;
    port = newport;
    if (port == 0) return;
    connected = 1;
    connectState = connect_pending;
    connector = std::thread([this, target = host, tcpport = uint16_t(port + 1)] {
        const bool ok = socket.connect(target, tcpport);
        if (!ok) SDL_Log("telescreen: cannot connect to %s:%u", target.c_str(), unsigned(tcpport));
        connectState = ok ? connect_open : connect_failed;
        SDL_TLSCleanup();
    });
}

void telescreen::update(uint32_t, uint32_t) {}

void telescreen::render() {
    const int height = int(game::m_logical_window_height);
    rows.assign(size_t(std::max(height, 0)), -1);
    if (port != 0) {
        kx2d::print(0, 0, "XX", 143);
        if (connectState.load() == connect_failed) {
            const std::string failed = "cannot connect to " + host + ":" + std::to_string(port + 1);
            kx2d::print(0, 16, failed.c_str(), 143);
        } else {
            kx2d::print(0, 16, "XX", 143);
        }
        return;
    }
    std::string chosen;
    int chosenport = 0;
    {
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < servers.size(); ++i) {
            const int top = int(32 * i);
            kx2d::print(0, top, servers[i].name.c_str(), 15);
            // Server 1 covers rows 32 to 47; rows 48 to 63 stay -1, so a touch in the gap picks
            // nothing.
            for (int y = top; y <= top + 15 && y < height; ++y) rows[size_t(y)] = int(i);
        }
        if (selection.x >= 1 && selection.x <= 511 && selection.y >= 0 && selection.y < height) {
            if (const int row = rows[size_t(selection.y)]; row >= 0) {
                const server_t* s = &servers[size_t(row)];
                const uint32_t ip = s->address.host; // network order: first octet in the lowest byte
                char text[32];
                std::snprintf(text, sizeof text, "%i.%i.%i.%i", int(ip & 255), int(ip >> 8 & 255),
                              int(ip >> 16 & 255), int(ip >> 24 & 255));
                chosen = text;
                chosenport = s->port;
            }
        }
        selection = int2{-1, -1};
    }
    // Called on copies and outside the lock, because connect can block in a join while the
    // listener needs the mutex.
    if (!chosen.empty()) connect(chosen, chosenport);
}

bool telescreen::touchEvent(const pointer_t& pointer) {
    if (pointer.type == pointer_down) selection = pointer.pos;
    return false;
}

void telescreen::terminate() {
    // Port 0 only drops the connection and joins the connector. The listener then notices running
    // at its next check, possibly after one sleep of age_pass_ms.
    connect("", 0);
    running = 0;
    if (listener.joinable()) listener.join();
}
