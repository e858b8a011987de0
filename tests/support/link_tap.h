// The links of the turn engine replaced by lists a test reads and fills (MultiLink_Tap): the client ids that have
// a link, whether the link to the host is up, and every packet sent (client id, -1 for the host).
#pragma once

#include <cstdint>
#include <vector>

extern std::vector<int> MultiLink_Clients;
extern bool MultiLink_Server;
struct MultiLinkPacket {
    int client;
    std::vector<uint8_t> bytes;
};
extern std::vector<MultiLinkPacket> MultiLink_Sent;

// Points the engine's links at the lists above (a reset points them back at the sockets).
void LinkTap_Install();
// Empties the lists.
void LinkTap_Clear();
