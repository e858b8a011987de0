// The relay server's rules, apart from its sockets: every connected program gets a relay client id (sent first
// as a bare u32), then exchanges messages framed as a u32 length and that many bytes. The relay forwards data
// and connection requests between (client, port) pairs, answers connection requests with "ack:", tells everyone
// "disconnected:<id>" when a client goes, keeps the hosts' info texts for the game list and pings every client.
// Whatever a client sends is checked: a message over the size cap, or output piling up past its cap for a client
// that does not read, drops that client; a malformed command is ignored.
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
    void send(int32_t client, const std::string& message);
    void drop(int32_t client);
    std::string game_list(const std::string& search) const;

    std::map<int32_t, client_t> clients_;
    std::set<int32_t> dropped_;
    int32_t next_id_ = 1;
    uint32_t ping_count_ = 0;
};

// "k:v" pairs separated by commas; a field without a colon is skipped.
std::map<std::string, std::string> fields(const std::string& text);
// A decimal field of the map, or fallback when it is missing or no number in range.
bool number(const std::map<std::string, std::string>& f, const char* key, int32_t& out);

} // namespace qtvrelay
