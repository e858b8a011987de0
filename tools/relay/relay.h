// The relay server's rules, apart from its sockets: every connected program gets a relay client id (sent first
// as a bare u32), then exchanges messages framed as a u32 length and that many bytes. The relay forwards data
// and connection requests between (client, port) pairs, answers connection requests with "ack:", tells everyone
// "disconnected:<id>" when a client goes, keeps the hosts' info texts for the game list and pings every client.
// Whatever a client sends is checked: a message over the size cap, or output piling up past its cap for a client
// that does not read, drops that client; a malformed command is ignored. A client closes only connections of its
// own (the relay keeps every connection it acknowledged), and a send without data is not forwarded: an empty
// delivery is what tells a socket that its connection ended.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qtvrelay {

// The largest message a client may announce (the relay client's own cap).
constexpr uint32_t max_message = 3u << 20;
// Output held for one client before it counts as gone.
constexpr size_t max_output = 16u << 20;
// Connections one client may hold open as their connecting end; a game needs a few.
constexpr size_t max_connections = 64;

class relay_t {
public:
    // A new client: its id, whose four bytes are already in its output.
    int32_t connect();
    // Bytes that arrived from a client.
    void receive(int32_t client, const uint8_t* bytes, size_t n);
    // A client's connection ended (or was dropped): the others hear of it.
    void disconnect(int32_t client);
    // Sends "ping:<n>" to every client.
    void ping();
    // Bytes waiting to go to a client; taken.
    std::string take_output(int32_t client);
    bool has_output(int32_t client) const;
    // The bytes waiting to go to a client, left in place (empty for an unknown client); the caller writes what it
    // can and reports it with written(), so that what the client has not read counts against its cap.
    const std::string& output(int32_t client) const;
    void written(int32_t client, size_t n);
    // Clients the relay gave up on (oversized message, unread output); the caller closes their sockets and then
    // calls disconnect.
    std::set<int32_t> take_dropped();
    size_t clients() const { return clients_.size(); }
    // Handles one whole message of a client.
    void handle(int32_t client, const std::string& message);

private:
    struct client_t {
        std::string input;  // bytes of a message not yet whole
        std::string output; // framed messages waiting
        std::map<std::string, std::string> info;
    };
    // One connection the relay acknowledged: (client, port) at each end, the connecting end first.
    struct connection_t {
        int32_t client, port, peer, peer_port;
        auto operator<=>(const connection_t&) const = default;
    };
    void send(int32_t client, const std::string& message);
    void drop(int32_t client);
    std::string game_list(const std::string& search) const;
    // Ends a connection between the client (at any port) and (peer, peer_port); false when it has none.
    bool end_connection(int32_t client, int32_t peer, int32_t peer_port);

    std::map<int32_t, client_t> clients_;
    std::set<connection_t> connections_;
    std::set<int32_t> dropped_;
    int32_t next_id_ = 1;
    uint32_t ping_count_ = 0;
};

// "k:v" pairs separated by commas; a field without a colon is skipped.
std::map<std::string, std::string> fields(const std::string& text);
// A decimal field of the map, or fallback when it is missing or no number in range.
bool number(const std::map<std::string, std::string>& f, const char* key, int32_t& out);

} // namespace qtvrelay
