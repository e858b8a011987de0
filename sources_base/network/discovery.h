// Game discovery by datagrams on port 5202 of the relay: a host in the lobby answers "where" and "info", a player
// looking for games collects the hosts that answer, and the chat screen prints the hosts' player counts. One
// object owns the datagram socket and plays whichever role its mode selects.
#pragma once

#include "sources_base/network/keldra_socket.h"

#include <cstdint>

constexpr int MULTI_INFO_PORT = 5202;
constexpr int MULTI_INFO_NAMES = 100;

class MultiInfoSenderClass : public SocketOwner {
public:
    MultiInfoSenderClass() = default;
    ~MultiInfoSenderClass() override;
    MultiInfoSenderClass(const MultiInfoSenderClass&) = delete;
    MultiInfoSenderClass& operator=(const MultiInfoSenderClass&) = delete;

    // Broadcasts "where" unless "nobroadcast" is set or there is no socket.
    void SendQuery();
    void OnReceive(int length, void* bytes) override;
    void OnCloseSocket() override {}
    void OnDeleteSocket() override { socket = nullptr; }

    DatagramSocket* socket = nullptr;
    int32_t mode = 0; // 0 answer queries, 1 collect answers, 2 show player counts in the chat
    int32_t count = 0;
    char* names[MULTI_INFO_NAMES] = {};
    int32_t started[MULTI_INFO_NAMES] = {};
};

// Null while the info socket is closed.
extern MultiInfoSenderClass* MultiInfoSender;

void MultiOpenInfoSocket(int mode);
void MultiCloseInfoSocket(bool cleanup);
