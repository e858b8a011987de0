// The relay server's rules, apart from its sockets: every connected program gets a relay client id (sent first
// as a bare u32), then exchanges messages framed as a u32 length and that many bytes. The relay forwards data
// and connection requests between (client, port) pairs (a request reaches its target with the address the relay
// sees its sender at, "fa"), answers connection requests with "ack:", tells a client's going
// ("disconnected:<id>") to those who shared a connection with it, keeps the hosts' info texts for the game list and
// pings every client. A newcomer the relay has no place for is sent the id 0 before its connection is closed, so
// that its program can say the relay is full.
// Whatever a client sends is checked: a message over the size cap drops that client; a malformed command is
// ignored. A client closes only connections of its own (the relay keeps every connection it acknowledged), and a
// send without data is not forwarded: an empty delivery is what tells a socket that its connection ended.
// Each client's output is shared fairly among its senders: it is written a batch at a time, a message of each
// sender in turn, and a sender's messages beyond its share of the output are shed, so that one sender cannot fill
// another's queue; a message on a connection is never shed alone (its reader would read on past the gap): that
// connection ends instead, each end told "lost:<other client>,<other's port>,<own port>" and then the end itself, and
// the end of a connection is never shed. A client whose output the socket takes nothing of for the stall limit reads
// nothing and is dropped. What a client announces for the game list is bounded in fields and sizes, and the list sent fits the
// game client's cap, each address's hosts taking turns so that the announcers of one address cannot hide the
// others. A send to client 0 reaches only the sender's own game: the clients at the other end of a connection the
// target accepted (it sent data back on it).
// What the relay holds is bounded whatever its clients do: connections in all, from one address and from one
// network (an IPv4 /24 or an IPv6 /64: addresses are cheap, a network is not), a message left unfinished past a
// time limit drops its client, and the unfinished messages and the output of all clients together stay within
// budgets (over one, the client whose message began or whose backlog began longest ago goes).
// Only what a game program says is a word: an answer to a ping the client was sent, a command of the game (an
// announcement, a query, a connection request, data, an end of a connection), well formed; an empty message or
// junk is none. A client that says no word past the quiet limit is dropped (a game program speaks at once and
// answers every ping). A client keeps its place while it has said a word since the ping before the last, as a game
// program in a lobby or a game always has; over a connection limit a newcomer first takes the place of a client that
// does not, of the network and the address that hold the most places (its own over that address's or network's
// limit), the one quiet longest there; one that came since the ping before the last, and so has had no ping to
// answer, gives way only where the sharing by network finds no other place, and only to a newcomer whose network
// holds no more places than its own. With every place kept, the places are shared by network: a newcomer takes
// the place of the one quiet longest of the address holding the most in the network holding the most (its own
// network over that network's limit), pings answered or not, when that network holds at least two more places than
// the newcomer's; otherwise he is refused. A client that gives way is told so in a last message before its close. So connections held with empty messages or junk lock nobody out, and
// the owner of a few machines, or of many addresses of one network, gives up his own places first.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qtvrelay {

// The largest message a client may announce (the relay client's own cap).
constexpr uint32_t max_message = 3u << 20;
// Output held for one client, in bytes (with a little for each message's keeping).
constexpr size_t max_output = 16u << 20;
// The part of one client's output one sender may hold: a flood of it beyond is shed, and the sender's first
// message always fits (the largest message a game sends is the join state, well below it).
constexpr size_t max_share = 4u << 20;
// What the relay counts for keeping one message besides its bytes.
constexpr size_t message_keep = 48;
// Output written to a socket in one batch, the senders taking turns within it.
constexpr size_t write_batch = 64u << 10;
// Connections one client may hold open as their connecting end; a game needs a few.
constexpr size_t max_connections = 64;
// What one client may announce for the game list: fields, a key's and a value's characters, and the list's size
// in one answer (far within the game client's cap).
constexpr size_t max_info_fields = 16;
constexpr size_t max_info_key = 16;
constexpr size_t max_info_value = 64;
constexpr size_t max_game_list = 256u << 10;
// How long a client's output may wait with its socket taking nothing before the client counts as gone.
constexpr uint64_t default_stall_ms = 15000;
// How long a client may say nothing (six of the program's default ping periods).
constexpr uint64_t default_quiet_ms = 60000;
// Connections the relay holds at most by default: an idle one costs the relay about a kilobyte and nothing a poll
// (docs/benchmarks.md), so a relay on one core holds thousands and many games.
constexpr size_t default_clients = 4096;

// What the relay holds at most. The program's defaults keep it well under 200 MB with every connection hostile;
// the tests choose smaller ones.
struct limits_t {
    // Output waiting with the socket taking nothing of it.
    uint64_t stall_ms = default_stall_ms;
    // A message begun and not whole: even the largest crosses a slow line well within it.
    uint64_t unfinished_ms = 30000;
    // No word from a client, since it came or since its last: a game program sends its first at once and answers
    // every ping, so this is several ping periods.
    uint64_t quiet_ms = default_quiet_ms;
    // Connections in all (the program lowers it to what its file limit allows), from one address (a game of eight
    // behind one router, with room to spare) and from one network (a few such addresses).
    size_t clients = default_clients;
    size_t clients_per_address = 32;
    size_t clients_per_network = 128;
    // Bytes of unfinished messages of every client together, and output held for every client together.
    size_t input_held = 48u << 20;
    size_t output_held = 64u << 20;
};

class relay_t {
public:
    explicit relay_t(const limits_t& limits = {});
    // The time in ms the relay's next calls happen at (its time limits and its output's progress use it).
    void set_clock(uint64_t now_ms) { now_ms_ = now_ms; }
    // A new client from an address: its id, whose four bytes are already in its output; 0 when the relay holds
    // its connections in all, from that address or from its network already (the caller sends the refused one the
    // id 0 and closes the socket).
    int32_t connect(const std::string& address = "");
    // Bytes that arrived from a client.
    void receive(int32_t client, const uint8_t* bytes, size_t n);
    // A client's connection ended (or was dropped): those it shared a connection with hear of it.
    void disconnect(int32_t client);
    // Sends "ping:<n>" to every client; a client keeps its place while it has said a word since the ping before
    // this one.
    void ping();
    // Every byte waiting to go to a client, in the order it would be written; taken.
    std::string take_output(int32_t client);
    bool has_output(int32_t client) const;
    // The clients whose output has grown since this was last called (and may now wait for their sockets); taken.
    std::vector<int32_t> take_new_output();
    // The next bytes to write to a client, left in place (empty for an unknown client); the caller writes what it
    // can and reports it with written(), so that what the client has not read counts against its cap.
    std::string_view output(int32_t client);
    void written(int32_t client, size_t n);
    // Drops every client whose output has waited past the stall limit with nothing written, whose message has
    // stayed unfinished past its limit, or that has said nothing past the quiet limit.
    void check_stalls();
    // Clients the relay gave up on (oversized or unfinished message, unread output, a budget full, nothing said,
    // a newcomer's place); the caller closes their sockets and then calls disconnect.
    std::set<int32_t> take_dropped();
    // The last message for a client dropped for a newcomer, framed: "closing:quiet" (it kept no place) or
    // "closing:network" (the places were shared by network), so that its program can say why; empty for another
    // drop, or where its id or a message of it stands half written (a word then would break its framing). Once.
    std::string take_farewell(int32_t client);
    size_t clients() const { return clients_.size(); }
    // The bytes held for a client's output, and how many of its messages were shed (for the tests and the
    // benchmark).
    size_t output_held(int32_t client) const;
    uint64_t shed(int32_t client) const;
    // The bytes of unfinished messages and of output the relay holds for all its clients.
    size_t input_held() const { return held_input_; }
    size_t output_held() const { return held_output_; }
    // Handles one whole message of a client; true when it was a word (what a game program says).
    bool handle(int32_t client, const std::string& message);
    // What a connection request tells its target of the asker's address: sixteen hex digits, the same for every
    // connection from one address while this relay runs, from which the address cannot be told (a keyed hash
    // under a key of the relay's own). A host holds off an address by it without learning a stranger's address;
    // empty for no address.
    std::string address_mark(const std::string& address) const;

private:
    // One connection the relay acknowledged: (client, port) at each end, the connecting end first.
    struct connection_t {
        int32_t client, port, peer, peer_port;
        auto operator<=>(const connection_t&) const = default;
    };
    // A message waiting for its client, and the connection it travels on (none: a broadcast, the relay's own, data
    // no connection carries): such a message is never shed alone, since its reader would go on without it.
    struct queued_t {
        std::string framed;
        std::optional<connection_t> link;
    };
    struct client_t {
        std::string address;
        std::string network;
        std::string input; // bytes of messages not yet whole, from input_at on
        size_t input_at = 0;
        size_t input_counted = 0; // the unfinished bytes counted in held_input_
        uint64_t input_since = 0; // when the first bytes of the unfinished message came
        // Framed messages waiting, by sender (0 the relay's own), and their bytes as counted against the caps.
        std::map<int32_t, std::deque<queued_t>> waiting;
        std::map<int32_t, size_t> waiting_bytes;
        size_t queued = 0;
        std::string writing; // the batch being written, from written_at on
        size_t written_at = 0;
        size_t output_counted = 0; // the output counted in held_output_
        int32_t turn = 0; // the sender after whom the next batch starts
        uint64_t progress_ms = 0;
        uint64_t backlog_since = 0; // when its output last began to wait
        uint64_t shed = 0;
        std::map<std::string, std::string> info;
        uint64_t connected_ms = 0;
        uint64_t heard_ms = 0; // its last word, or when it came
        bool spoke = false;    // it said a word since it came
        bool id_written = false; // its id has gone out whole: a message may follow it
        uint32_t answered = 0; // the last ping it answered (those before it came count as answered)
        // Its connections at either end; how many of them it opened; the clients it shares an accepted
        // connection with, and how many.
        std::set<connection_t> links;
        size_t opened = 0;
        std::map<int32_t, size_t> peers;
    };
    // Queues a message from a sender (0: the relay) for a client; one on a connection (link) that cannot be kept ends
    // that connection instead of going missing. An end of a connection (kept) is never shed.
    void send(int32_t client, const std::string& message, int32_t from = 0,
              const std::optional<connection_t>& link = std::nullopt, bool kept = false);
    // Ends a connection one of whose messages the relay could not keep: each end is told ("lost:") and then hears
    // the end of the connection, as if the other had closed it; logged. Nothing when it ended already.
    void lose(const connection_t& link, const char* why);
    // The connection between a sender's port and a client's port, either end the connecting one; none when there is
    // none.
    std::optional<connection_t> connection_between(int32_t from, int32_t from_port, int32_t to, int32_t to_port) const;
    void drop(int32_t client);
    // The connections held (those given up on are as good as gone), in all or from an address.
    size_t held() const;
    size_t held_from(const std::string& address) const;
    size_t held_in(const std::string& network) const;
    // Whether a client keeps its place against a newcomer: it said a word since the ping before the last.
    bool keeps_place(const client_t& c) const;
    // The places held (those given up on are as good as gone), by address and by network.
    std::map<std::string, size_t> places_by_address() const;
    std::map<std::string, size_t> places_by_network() const;
    // Whether a client came since the ping before the last: it has not yet missed a ping it could answer.
    bool new_since_pings(const client_t& c) const;
    // For a newcomer from the network, a client that does not keep its place (of the address, or of the network, when
    // one is given): of the network, then the address, that holds the most places, the one quiet longest; 0 when
    // every client there keeps its place. One that came since the ping before the last (fresh) has had no ping to
    // answer yet: it is no candidate for a newcomer whose network holds more places than its own, so that a
    // stranger's next try does not take a friend's place before his program could say a word.
    int32_t quiet_client(const std::string* address, const std::string* network,
                         const std::string& newcomer_network) const;
    // Drops the quiet client for a newcomer, with its log line.
    void make_room(int32_t client);
    // Finds a newcomer's place: the quiet client's; where that one is fresh, first the sharing by network (share 1:
    // within the newcomer's network, 2: of all, 0: none), so that a friend's new place goes last. False: none.
    bool take_place(const std::string* address, const std::string* network, const std::string& newcomer_address,
                    const std::string& newcomer_network, int share);
    // Drops, for a newcomer from the address and its network, a client whether it keeps its place or not: within
    // the newcomer's network (its own over that network's limit) the one quiet longest of the address holding the
    // most, when that address holds two places more than the newcomer's; else, of all, the one quiet longest of that
    // address in the network holding the most, when that network holds two places more than the newcomer's. False
    // when the places are shared as evenly as that already.
    bool displace(const std::string& address, const std::string& network, bool within_network);
    // Drops the client for a newcomer, keeping its farewell where its output stands between messages.
    void give_way(int32_t client, const char* why);
    void fill_batch(client_t& c);
    void shed_message(int32_t client, client_t& c, int32_t from);
    std::string game_list(const std::string& search) const;
    // Ends a connection between the client (at any port) and (peer, peer_port); false when it has none.
    bool end_connection(int32_t client, int32_t peer, int32_t peer_port);
    void forget_connection(const connection_t& link);
    // Brings the budgets' totals up to date with one client's input or output.
    void count_input(client_t& c);
    void count_output(client_t& c);
    // Drops clients until the unfinished messages fit their budget, or until a message of cost bytes fits the
    // output's; false when the receiver itself went.
    void bound_input();
    bool bound_output(int32_t receiver, size_t cost);
    // One line of the relay's log; the lines of one kind are counted, and only the first and then every
    // power of two of them is written.
    void log(const std::string& kind, const std::string& line);

    limits_t limits_;
    std::map<int32_t, client_t> clients_;
    std::map<std::string, size_t> per_address_;
    std::map<std::string, size_t> per_network_;
    std::set<int32_t> new_output_;
    // The key of address_mark, drawn from the kernel's generator when the relay starts.
    std::string address_key_;
    // Every connection, and whether its target accepted it.
    std::map<connection_t, bool> connections_;
    std::set<int32_t> dropped_;
    std::map<std::string, uint64_t> logged_;
    size_t held_input_ = 0, held_output_ = 0;
    int32_t next_id_ = 1;
    uint32_t ping_count_ = 0;
    std::map<int32_t, std::string> farewells_;
    uint64_t last_ping_ms_ = 0, previous_ping_ms_ = 0;
    uint64_t now_ms_ = 0;
};

// The network an address belongs to, by which the relay bounds connections: an IPv4 address's /24 ("10.1.2"), an
// IPv6 address's /64 (its first four groups, "2001:db8:0:1::/64"); an IPv4 address written as IPv6 (::ffff:...) is
// the IPv4 address. A text that is no address is its own network.
std::string network_of(const std::string& address);
// "k:v" pairs separated by commas; a field without a colon is skipped.
std::map<std::string, std::string> fields(const std::string& text);
// A decimal field of the map, or fallback when it is missing or no number in range.
bool number(const std::map<std::string, std::string>& f, const char* key, int32_t& out);

} // namespace qtvrelay
