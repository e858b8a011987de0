// The turn engine's links as lists; see the header.
#include "tests/support/link_tap.h"

#include "sources_base/network/multi_link.h"

#include <algorithm>

std::vector<int> MultiLink_Clients;
bool MultiLink_Server = false;
std::vector<MultiLinkPacket> MultiLink_Sent;

namespace {
bool tap_connected(int client) {
    return std::find(MultiLink_Clients.begin(), MultiLink_Clients.end(), client) != MultiLink_Clients.end();
}
bool tap_server_up() { return MultiLink_Server; }
bool tap_send_to_client(int client, const std::vector<uint8_t>& packet) {
    // A refused send leaves no entry, so the list holds only packets that had a link.
    if (!tap_connected(client)) return false;
    MultiLink_Sent.push_back({client, packet});
    return true;
}
bool tap_send_to_server(const std::vector<uint8_t>& packet) {
    if (!MultiLink_Server) return false;
    MultiLink_Sent.push_back({-1, packet});
    return true;
}
// Positional initialisation: the order must match the members of MultiLinkTap. Static storage
// keeps the installed pointer valid for the whole run.
constexpr MultiLinkTap link_tap_lists{tap_connected, tap_server_up, tap_send_to_client, tap_send_to_server};
} // namespace

void LinkTap_Install() { MultiLink_Tap = &link_tap_lists; }

// The tap itself stays installed; with the lists empty, every send is refused until a test adds a
// client or raises the server.
void LinkTap_Clear() {
    MultiLink_Clients.clear();
    MultiLink_Server = false;
    MultiLink_Sent.clear();
}
