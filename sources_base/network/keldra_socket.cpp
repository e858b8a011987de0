// Sockets emulated over the relay link; see the header.
#include "sources_base/network/keldra_socket.h"

#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

bool SocketProcessAbortive = false;
void (*SocketHandleProc_Hook)() = nullptr;

int force_atoi(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p && !(*p >= '0' && *p <= '9') && *p != '-') ++p;
    if (!*p) return 0;
    const long long v = std::strtoll(p, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

namespace {
// The sockets alive, each with the serial it was made with (an address may be reused by a later socket).
std::unordered_map<const KeldraSocket*, uint64_t>& live_sockets() {
    static std::unordered_map<const KeldraSocket*, uint64_t> live;
    return live;
}
uint64_t last_serial = 0;
} // namespace

KeldraSocket::KeldraSocket() : serial_(++last_serial) { live_sockets()[this] = serial_; }

KeldraSocket::~KeldraSocket() {
    live_sockets().erase(this);
    if (qtvserver::instance) qtvserver::instance->unregistersocket(this);
    Close();
    if (owner) owner->OnDeleteSocket();
}

KeldraSocket* KeldraSocket::alive(const handle_t& handle) {
    const auto it = live_sockets().find(handle.socket);
    return it != live_sockets().end() && it->second == handle.serial ? handle.socket : nullptr;
}

void KeldraSocket::CloseAll(const std::vector<handle_t>& batch) {
    for (const handle_t& h : batch)
        if (KeldraSocket* s = alive(h)) s->OnClose(0);
}

int KeldraSocket::Create(int) {
    lasterror = 0;
    state = 1;
    return 1;
}

int KeldraSocket::Bind(int port) {
    localport = peerport = port;
    qtvserver::init(false);
    qtvserver::instance->registersocket(this);
    state = 2;
    return 1;
}

int KeldraSocket::Listen() {
    state = 3;
    return 1;
}

int KeldraSocket::Connect(const char* address, int port, int timeout) {
    lasterror = 0;
    if (state == 0) Create(1);
    state = 1;
    qtvserver::init(false);
    localport = port + 100000;
    peerport = port;
    peerclient = force_atoi(address);
    qtvserver::instance->registersocket(this);
    if (qtvserver::instance->connectto(localport, peerclient, peerport, timeout)) {
        state = 2;
        return 1;
    }
    if (qtvserver::instance) qtvserver::instance->unregistersocket(this);
    return 0;
}

int KeldraSocket::SendData(int length, const void* data) {
    if (state != 2) {
        if (!send_warned)
            SDL_Log("NETWORK: %d bytes sent on a socket that is not connected (state %d, port %d); dropped", length,
                    int(state), int(localport));
        send_warned = true;
        return 0;
    }
    qtvserver::init(false);
    qtvserver::instance->sendto(localport, peerclient, peerport, data, length);
    return 0;
}

void KeldraSocket::Close() {
    if (!isValid()) return;
    if (qtvserver::instance) {
        if (state == 2 && !superseded) qtvserver::instance->disconnectfrom(peerclient, peerport);
        qtvserver::instance->unregistersocket(this);
    }
    state = 4;
}

int KeldraSocket::GetPeerName(char* text, int capacity, int& port) const {
    if (text && capacity > 0) std::snprintf(text, size_t(capacity), "client_%d", int(peerclient));
    port = peerport;
    return 0;
}

void KeldraSocket::OnAccept(int fromclient, int fromport) {
    // The peer connected again from the port of a connection it has here (its first try gave up before the relay
    // answered): what it sends now belongs to the newer one, which would otherwise lose its record, and its end, to
    // the older one's close. The older one ends as if its peer had closed it, without a word to the relay.
    auto port = qtvserver::instance->sockets.find(localport);
    if (port != qtvserver::instance->sockets.end()) {
        auto rec = port->second.find(fromclient);
        KeldraSocket* older = rec == port->second.end() ? nullptr : rec->second.sock;
        if (older && older != this && older->state == 2 && older->peerport == fromport) {
            older->superseded = true;
            older->OnClose(0);
        }
    }
    KeldraSocket* s = new KeldraSocket;
    s->localport = localport;
    s->peerclient = fromclient;
    s->peerport = fromport;
    s->state = 2;
    qtvserver::instance->registersocket(s);
    NewConnectionAccepted(s);
}

void KeldraSocket::OnClose(int) {
    Close();
    state = 4;
    if (owner) owner->OnCloseSocket();
}

void KeldraSocket::OnReceive(int length, int fromclient, int, int toport) {
    if (length < 0) length = 0;
    std::vector<char> bytes(size_t(length) + 1, 0);
    const int got = qtvserver::instance ? qtvserver::instance->readbuffer(toport, fromclient, bytes.data(), length) : 0;
    if (got > 0) {
        bytes[size_t(got)] = 0;
        if (owner) owner->OnReceive(got, bytes.data());
    } else if (state == 2 && peerclient != 0 && peerclient == fromclient) {
        // Nothing to read is the peer's end of this connection; a bound or listening socket serves every client
        // and is closed by none of them.
        Aborted(0);
    }
}

void DatagramSocket::OnReceive(int length, int fromclient, int fromport, int toport) {
    lastclient = fromclient;
    lastport = fromport;
    KeldraSocket::OnReceive(length, fromclient, fromport, toport);
}

void DatagramSocket::SendTo(const void* data, int length, const char* address, int port) {
    qtvserver::init(false);
    qtvserver::instance->sendto(localport, force_atoi(address), port, data, length);
}

void DatagramSocket::SendToLast(const void* data, int length) {
    qtvserver::init(false);
    qtvserver::instance->sendto(localport, lastclient, lastport, data, length);
}

void DatagramSocket::SendBroadcast(const void* data, int length) {
    qtvserver::init(false);
    qtvserver::instance->sendto(localport, 0, peerport, data, length);
}

void SocketHandleProc() {
    SocketProcessAbortive = false;
    if (SocketHandleProc_Hook) SocketHandleProc_Hook();
}

void SocketCleanUp() {}

KeldraSocket* socket_instance = nullptr;

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    SocketProcessAbortive = false;
    SocketHandleProc_Hook = nullptr;
    socket_instance = nullptr;
}));
} // namespace
