// The relay server's rules; see the header.
#include "tools/relay/relay.h"

#include "kxlib/Tools/StringEncoder.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace qtvrelay {

namespace {

// The room a client's input or output buffer keeps between messages; more is given back.
constexpr size_t kept_room = 16u << 10;

} // namespace

std::map<std::string, std::string> fields(const std::string& text) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string field = text.substr(start, end - start);
        const size_t colon = field.find(':');
        if (colon != std::string::npos && colon > 0) out[field.substr(0, colon)] = field.substr(colon + 1);
        start = end + 1;
    }
    return out;
}

std::string network_of(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        const auto* b = reinterpret_cast<const uint8_t*>(&v4.s_addr);
        return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        const uint8_t* b = v6.s6_addr;
        static const uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::equal(mapped, mapped + 12, b))
            return std::to_string(b[12]) + "." + std::to_string(b[13]) + "." + std::to_string(b[14]);
        char text[48];
        std::snprintf(text, sizeof text, "%x:%x:%x:%x::/64", b[0] << 8 | b[1], b[2] << 8 | b[3], b[4] << 8 | b[5],
                      b[6] << 8 | b[7]);
        return text;
    }
    return address;
}

bool number(const std::map<std::string, std::string>& f, const char* key, int32_t& out) {
    auto it = f.find(key);
    if (it == f.end() || it->second.empty() || it->second.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

size_t relay_t::held() const {
    size_t gone = 0;
    for (int32_t id : dropped_) gone += clients_.count(id);
    return clients_.size() - gone;
}

relay_t::relay_t(const limits_t& limits) : limits_(limits) {
    address_key_ = StringEncoder::random_bytes(32);
    // Without the kernel's bytes the marks would be guessable from the addresses: a relay that cannot draw its key
    // marks no address (hosts then hold off by nothing but their own lists of ids).
    if (address_key_.size() != 32) {
        address_key_.clear();
        log("no-address-key", "the kernel gave no random bytes: connection requests carry no address mark");
    }
}

std::string relay_t::address_mark(const std::string& address) const {
    if (address.empty() || address_key_.empty()) return {};
    const std::string hash = StringEncoder::sha256_hash(address_key_ + address);
    static const char digits[] = "0123456789abcdef";
    std::string mark;
    for (size_t i = 0; i < 8 && i < hash.size(); ++i) {
        mark += digits[uint8_t(hash[i]) >> 4];
        mark += digits[uint8_t(hash[i]) & 15];
    }
    return mark;
}

size_t relay_t::held_from(const std::string& address) const {
    auto it = per_address_.find(address);
    size_t n = it == per_address_.end() ? 0 : it->second;
    for (int32_t id : dropped_) {
        auto c = clients_.find(id);
        if (c != clients_.end() && c->second.address == address) --n;
    }
    return n;
}

size_t relay_t::held_in(const std::string& network) const {
    auto it = per_network_.find(network);
    size_t n = it == per_network_.end() ? 0 : it->second;
    for (int32_t id : dropped_) {
        auto c = clients_.find(id);
        if (c != clients_.end() && c->second.network == network) --n;
    }
    return n;
}

bool relay_t::keeps_place(const client_t& c) const { return c.spoke && c.heard_ms >= previous_ping_ms_; }

std::map<std::string, size_t> relay_t::places_by_address() const {
    std::map<std::string, size_t> places = per_address_;
    for (int32_t id : dropped_) {
        auto c = clients_.find(id);
        if (c != clients_.end()) --places[c->second.address];
    }
    return places;
}

std::map<std::string, size_t> relay_t::places_by_network() const {
    std::map<std::string, size_t> places = per_network_;
    for (int32_t id : dropped_) {
        auto c = clients_.find(id);
        if (c != clients_.end()) --places[c->second.network];
    }
    return places;
}

bool relay_t::new_since_pings(const client_t& c) const { return c.connected_ms >= previous_ping_ms_; }

int32_t relay_t::quiet_client(const std::string* address, const std::string* network,
                              const std::string& newcomer_network) const {
    std::map<std::string, size_t> by_address = places_by_address(), by_network = places_by_network();
    const size_t newcomers = by_network[newcomer_network];
    int32_t pick = 0;
    size_t pick_network = 0, pick_address = 0;
    uint64_t pick_heard = 0;
    for (const auto& [id, c] : clients_) {
        if (dropped_.count(id) || (address && c.address != *address) || (network && c.network != *network) ||
            keeps_place(c))
            continue;
        const size_t in_network = by_network[c.network], in_address = by_address[c.address];
        // One that has had no ping to answer yet is no quiet one to a newcomer of a busier network.
        if (new_since_pings(c) && in_network < newcomers) continue;
        const bool better = pick == 0 || in_network > pick_network ||
                            (in_network == pick_network &&
                             (in_address > pick_address || (in_address == pick_address && c.heard_ms < pick_heard)));
        if (better) pick = id, pick_network = in_network, pick_address = in_address, pick_heard = c.heard_ms;
    }
    return pick;
}

void relay_t::make_room(int32_t pick) {
    std::map<std::string, size_t> by_address = places_by_address(), by_network = places_by_network();
    const client_t& c = clients_.at(pick);
    log("made-room", "client " + std::to_string(pick) + " from " + c.address + " (" +
                         std::to_string(by_address[c.address]) + " places, " + std::to_string(by_network[c.network]) +
                         " in its network) dropped for a newcomer: it said no word in the " +
                         std::to_string(now_ms_ - c.heard_ms) + " ms " + (c.spoke ? "since its last" : "since it came"));
    give_way(pick, "closing:quiet");
}

bool relay_t::take_place(const std::string* address, const std::string* network, const std::string& newcomer_address,
                         const std::string& newcomer_network, int share) {
    const int32_t quiet = quiet_client(address, network, newcomer_network);
    // A quiet one that has had no ping to answer yet gives way only where the sharing by network finds nobody.
    if (quiet != 0 && !new_since_pings(clients_.at(quiet))) {
        make_room(quiet);
        return true;
    }
    if (share != 0 && displace(newcomer_address, newcomer_network, share == 1)) return true;
    if (quiet == 0) return false;
    make_room(quiet);
    return true;
}

bool relay_t::displace(const std::string& address, const std::string& network, bool within_network) {
    std::map<std::string, size_t> by_address = places_by_address(), by_network = places_by_network();
    int32_t pick = 0;
    size_t pick_network = 0, pick_address = 0;
    uint64_t pick_heard = 0;
    for (const auto& [id, c] : clients_) {
        if (dropped_.count(id) || (within_network && c.network != network)) continue;
        const size_t in_network = within_network ? 0 : by_network[c.network], in_address = by_address[c.address];
        const bool better = pick == 0 || in_network > pick_network ||
                            (in_network == pick_network &&
                             (in_address > pick_address || (in_address == pick_address && c.heard_ms < pick_heard)));
        if (better) pick = id, pick_network = in_network, pick_address = in_address, pick_heard = c.heard_ms;
    }
    // Only where the newcomer's share is two places short of the largest: a swap of equals helps nobody.
    const size_t own = within_network ? by_address[address] : by_network[network];
    const size_t most = within_network ? pick_address : pick_network;
    if (pick == 0 || most < own + 2) return false;
    const client_t& c = clients_.at(pick);
    log("displaced", "client " + std::to_string(pick) + " from " + c.address + " (" + std::to_string(pick_address) +
                         " places, " + std::to_string(by_network[c.network]) + " in its network " + c.network +
                         ") gives way to a newcomer from " + (within_network ? address : network) + ", which holds " +
                         std::to_string(own) + (within_network ? " in that network" : "") + "; it said no word in the " +
                         std::to_string(now_ms_ - pick_heard) + " ms before");
    give_way(pick, "closing:network");
    return true;
}

void relay_t::give_way(int32_t client, const char* why) {
    const client_t& c = clients_.at(client);
    if (c.id_written && c.written_at == 0) {
        const std::string text = why;
        std::string framed;
        for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(text.size()) >> (8 * i)) & 0xff));
        farewells_[client] = framed + text;
    }
    drop(client);
}

std::string relay_t::take_farewell(int32_t client) {
    auto it = farewells_.find(client);
    if (it == farewells_.end()) return {};
    std::string out = std::move(it->second);
    farewells_.erase(it);
    return out;
}

int32_t relay_t::connect(const std::string& address) {
    const std::string network = network_of(address);
    // A newcomer over a limit takes the place of a connection that does not keep its own: from its own address or
    // network over that one's limit, from the network and the address holding the most over the limit of all. With
    // every place kept, the places are shared by network.
    if (held_from(address) >= limits_.clients_per_address && !take_place(&address, nullptr, address, network, 0)) {
        log("refused-address", "a connection from " + address + " refused: it holds " +
                                   std::to_string(held_from(address)) + " already");
        return 0;
    }
    if (held_in(network) >= limits_.clients_per_network && !take_place(nullptr, &network, address, network, 1)) {
        log("refused-network", "a connection from " + address + " refused: its network " + network + " holds " +
                                   std::to_string(held_in(network)) + " already");
        return 0;
    }
    if (held() >= limits_.clients && !take_place(nullptr, nullptr, address, network, 2)) {
        log("refused-all", "a connection from " + address + " refused: " + std::to_string(held()) +
                               " connections held, its network " + network + " " + std::to_string(held_in(network)));
        return 0;
    }
    ++per_address_[address];
    ++per_network_[network];
    const int32_t id = next_id_++;
    std::string head;
    for (int i = 0; i < 4; ++i) head.push_back(char((uint32_t(id) >> (8 * i)) & 0xff));
    client_t& c = clients_[id];
    c.address = address;
    c.network = network;
    c.writing = std::move(head);
    c.progress_ms = c.backlog_since = c.connected_ms = c.heard_ms = now_ms_;
    c.answered = ping_count_;
    count_output(c);
    new_output_.insert(id);
    return id;
}

void relay_t::log(const std::string& kind, const std::string& line) {
    const uint64_t n = ++logged_[kind];
    // The first, then at each power of two: the log must not be what a flood fills.
    if ((n & (n - 1)) != 0) return;
    if (n == 1) std::fprintf(stderr, "qtv-relay: %s\n", line.c_str());
    else
        std::fprintf(stderr, "qtv-relay: %s (%llu of this kind so far)\n", line.c_str(),
                     static_cast<unsigned long long>(n));
}

void relay_t::count_input(client_t& c) {
    const size_t now = c.input.size() - c.input_at;
    held_input_ = held_input_ - c.input_counted + now;
    c.input_counted = now;
}

void relay_t::count_output(client_t& c) {
    // The batch being written is held whole until the socket has taken all of it.
    const size_t now = c.queued + c.writing.size();
    held_output_ = held_output_ - c.output_counted + now;
    c.output_counted = now;
}

void relay_t::bound_input() {
    while (held_input_ > limits_.input_held) {
        int32_t oldest = 0;
        uint64_t since = 0;
        for (const auto& [id, c] : clients_)
            if (c.input_counted > 0 && !dropped_.count(id) && (oldest == 0 || c.input_since < since))
                oldest = id, since = c.input_since;
        if (oldest == 0) return;
        log("dropped-input", "client " + std::to_string(oldest) + " dropped: its unfinished message is the oldest of " +
                                 std::to_string(held_input_) + " bytes held");
        drop(oldest);
    }
}

bool relay_t::bound_output(int32_t receiver, size_t cost) {
    while (held_output_ + cost > limits_.output_held) {
        // The slowest reader goes: the one whose output has waited longest without being written away, and of
        // those behind since the same moment the one holding most.
        int32_t slowest = 0;
        uint64_t since = 0;
        size_t most = 0;
        for (const auto& [id, c] : clients_)
            if (c.output_counted > 0 && !dropped_.count(id) &&
                (slowest == 0 || c.backlog_since < since || (c.backlog_since == since && c.output_counted > most)))
                slowest = id, since = c.backlog_since, most = c.output_counted;
        if (slowest == 0) return true;
        log("dropped-output", "client " + std::to_string(slowest) + " dropped: it reads the slowest while its output of " +
                                  std::to_string(held_output_) + " bytes is held");
        drop(slowest);
        if (slowest == receiver) return false;
    }
    return true;
}

void relay_t::shed_message(int32_t client, client_t& c, int32_t from) {
    ++c.shed;
    // Once, then at each power of two: the log must not be what a flood fills.
    if ((c.shed & (c.shed - 1)) == 0)
        std::fprintf(stderr, "qtv-relay: client %d sends client %d more than its share; %llu messages shed\n",
                     int(from), int(client), static_cast<unsigned long long>(c.shed));
}

void relay_t::send(int32_t client, const std::string& message, int32_t from, const std::optional<connection_t>& link,
                   bool kept) {
    auto it = clients_.find(client);
    if (it == clients_.end() || dropped_.count(client)) return;
    client_t& c = it->second;
    const size_t cost = message.size() + 4 + message_keep;
    if (from != 0 && !kept) {
        auto mine = c.waiting_bytes.find(from);
        if (mine != c.waiting_bytes.end() && mine->second > 0 && mine->second + cost > max_share) {
            if (link) lose(*link, "over its sender's share of the reader's output");
            else shed_message(client, c, from);
            return;
        }
    }
    // A full output sheds the largest sender's last messages first: the flood goes, the others' traffic stays. The
    // connections that lose a message so end once this one is queued.
    std::vector<connection_t> losing;
    while (c.queued + (c.writing.size() - c.written_at) + cost > max_output) {
        int32_t largest = 0;
        size_t most = 0;
        for (const auto& [sender, bytes] : c.waiting_bytes)
            if (sender != 0 && bytes > most) largest = sender, most = bytes;
        if (!kept && (largest == 0 || (from != 0 && largest == from))) {
            if (from != 0) {
                if (link) losing.push_back(*link);
                else shed_message(client, c, from);
                for (const connection_t& lost : losing) lose(lost, "in a full output");
                return;
            }
            log("dropped-full", "client " + std::to_string(client) + " reads nothing; dropped");
            drop(client);
            return;
        }
        if (largest == 0) break;
        std::deque<queued_t>& q = c.waiting[largest];
        const size_t freed = q.back().framed.size() + message_keep;
        if (q.back().link) losing.push_back(*q.back().link);
        else shed_message(client, c, largest);
        q.pop_back();
        c.waiting_bytes[largest] -= freed;
        c.queued -= freed;
        count_output(c);
    }
    if (!bound_output(client, cost)) return;
    if (!has_output(client)) c.progress_ms = c.backlog_since = now_ms_;
    std::string framed;
    framed.reserve(message.size() + 4);
    for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    framed += message;
    c.waiting[from].push_back(queued_t{std::move(framed), link});
    c.waiting_bytes[from] += cost;
    c.queued += cost;
    count_output(c);
    new_output_.insert(client);
    for (const connection_t& lost : losing) lose(lost, "in a full output");
}

std::optional<relay_t::connection_t> relay_t::connection_between(int32_t from, int32_t from_port, int32_t to,
                                                                 int32_t to_port) const {
    for (const connection_t& link : {connection_t{from, from_port, to, to_port}, connection_t{to, to_port, from, from_port}})
        if (connections_.count(link)) return link;
    return std::nullopt;
}

void relay_t::lose(const connection_t& link, const char* why) {
    if (!connections_.count(link)) return;
    log("lost", "a message between client " + std::to_string(link.client) + " (port " + std::to_string(link.port) +
                    ") and client " + std::to_string(link.peer) + " (port " + std::to_string(link.peer_port) +
                    ") could not be kept (" + why + "); their connection is ended at both ends");
    forget_connection(link);
    // Each end hears why, then the end itself, ahead of what still waits for it on the connection: its reader
    // closes the socket rather than read on past a gap.
    const auto tell = [this](int32_t end, int32_t port, int32_t other, int32_t other_port) {
        send(end, "lost:" + std::to_string(other) + "," + std::to_string(other_port) + "," + std::to_string(port));
        send(end, "fc:" + std::to_string(other) + ",fp:0,tp:" + std::to_string(port) + "|");
    };
    tell(link.client, link.port, link.peer, link.peer_port);
    tell(link.peer, link.peer_port, link.client, link.port);
}

void relay_t::fill_batch(client_t& c) {
    c.writing.clear();
    c.written_at = 0;
    // The relay's own messages (acknowledgements, notices, pings) first, then each sender's in turn.
    const auto take = [&c](int32_t sender, std::deque<queued_t>& q) {
        const size_t freed = q.front().framed.size() + message_keep;
        c.writing += q.front().framed;
        q.pop_front();
        c.waiting_bytes[sender] -= freed;
        c.queued -= freed;
    };
    for (auto own = c.waiting.find(0); own != c.waiting.end() && !own->second.empty();) take(0, own->second);
    // Rounds of a message of each sender, starting after the last one served, until the batch is full.
    while (c.queued > 0 && c.writing.size() < write_batch) {
        bool any = false;
        for (auto [it, left] = std::pair{c.waiting.upper_bound(c.turn), c.waiting.size()}; left > 0; --left, ++it) {
            if (it == c.waiting.end()) it = c.waiting.begin();
            if (it->second.empty() || it->first == 0) continue;
            take(it->first, it->second);
            c.turn = it->first;
            any = true;
        }
        if (!any) break;
    }
    // Senders with nothing waiting are forgotten, so that the maps stay as small as the senders of the moment.
    for (auto it = c.waiting.begin(); it != c.waiting.end();) {
        if (it->second.empty()) {
            c.waiting_bytes.erase(it->first);
            it = c.waiting.erase(it);
        } else {
            ++it;
        }
    }
    count_output(c);
}

void relay_t::drop(int32_t client) {
    dropped_.insert(client);
    auto it = clients_.find(client);
    if (it != clients_.end()) {
        client_t& c = it->second;
        c.waiting.clear();
        c.waiting_bytes.clear();
        c.queued = 0;
        std::string().swap(c.writing);
        c.written_at = 0;
        std::string().swap(c.input);
        c.input_at = 0;
        count_input(c);
        count_output(c);
    }
}

void relay_t::receive(int32_t client, const uint8_t* bytes, size_t n) {
    auto it = clients_.find(client);
    if (it == clients_.end() || dropped_.count(client)) return;
    // The time limit counts from the first bytes of a message.
    if (it->second.input.size() == it->second.input_at) it->second.input_since = now_ms_;
    it->second.input.append(reinterpret_cast<const char*>(bytes), n);
    count_input(it->second);
    for (;;) {
        // Handling may send to this client and so touch the map; look it up again each time.
        it = clients_.find(client);
        if (it == clients_.end() || dropped_.count(client)) break;
        std::string& in = it->second.input;
        size_t& at = it->second.input_at;
        if (in.size() - at < 4) break;
        const uint32_t length = uint32_t(uint8_t(in[at])) | uint32_t(uint8_t(in[at + 1])) << 8 |
                                uint32_t(uint8_t(in[at + 2])) << 16 | uint32_t(uint8_t(in[at + 3])) << 24;
        if (length > max_message) {
            log("dropped-oversized", "client " + std::to_string(client) + " announced " + std::to_string(length) +
                                         " bytes; dropped");
            drop(client);
            break;
        }
        if (in.size() - at < 4 + size_t(length)) break;
        const std::string message = in.substr(at + 4, length);
        at += 4 + size_t(length);
        it->second.input_since = now_ms_;
        count_input(it->second);
        if (handle(client, message) && (it = clients_.find(client)) != clients_.end()) {
            it->second.heard_ms = now_ms_;
            it->second.spoke = true;
        }
    }
    // What was handled is cut off once a delivery, not once a message; a buffer that held a large message gives
    // its room back.
    it = clients_.find(client);
    if (it != clients_.end()) {
        std::string& in = it->second.input;
        in.erase(0, it->second.input_at);
        it->second.input_at = 0;
        if (in.capacity() > 2 * in.size() + kept_room) in.shrink_to_fit();
    }
    bound_input();
}

namespace {

// A key or value a client may announce: short, and of characters that cannot reach the list as its separators.
bool info_text_ok(const std::string& text, size_t longest, bool value) {
    if (text.empty() || text.size() > longest) return false;
    return std::all_of(text.begin(), text.end(), [value](char ch) {
        const uint8_t c = uint8_t(ch);
        return std::islower(c) || std::isdigit(c) ||
               (value && (std::isupper(c) || ch == '+' || ch == '/' || ch == '=' || ch == '-' || ch == '_'));
    });
}

} // namespace

bool relay_t::handle(int32_t client, const std::string& message) {
    if (!clients_.count(client)) return false;
    if (message.rfind("pong:", 0) == 0) {
        // The answer to a ping this client was sent, once: what a game program must keep sending.
        client_t& c = clients_[client];
        const std::string n = message.substr(5);
        const auto digit = [](char ch) { return std::isdigit(uint8_t(ch)) != 0; };
        if (n.empty() || n.size() > 10 || !std::all_of(n.begin(), n.end(), digit)) return false;
        const unsigned long long answered = std::strtoull(n.c_str(), nullptr, 10);
        if (answered <= c.answered || answered > ping_count_) return false;
        c.answered = uint32_t(answered);
        return true;
    }
    if (message.rfind("cmd:info,", 0) == 0) {
        std::map<std::string, std::string> f = fields(message.substr(9));
        std::map<std::string, std::string>& info = clients_[client].info;
        // A game left clears what its host announced.
        if (f.count("stat") && f["stat"] == "0") info.clear();
        // Only short fields of plain characters are kept, and only so many, in the order announced: the list goes
        // to every asker. An announcement with no field of a key that could be kept is no word.
        bool word = false;
        for (size_t start = 9; start < message.size();) {
            size_t end = message.find(',', start);
            if (end == std::string::npos) end = message.size();
            const size_t colon = message.find(':', start);
            if (colon != std::string::npos && colon > start && colon < end) {
                const std::string key = message.substr(start, colon - start);
                const std::string value = message.substr(colon + 1, end - colon - 1);
                if (key != "id" && info_text_ok(key, max_info_key, false)) {
                    word = true;
                    if (value.empty()) info.erase(key);
                    else if (info_text_ok(value, max_info_value, true) &&
                             (info.count(key) || info.size() < max_info_fields))
                        info[key] = value;
                }
            }
            start = end + 1;
        }
        return word;
    }
    if (message.rfind("cmd:query,", 0) == 0) {
        const size_t str = message.find(",str:");
        send(client, "gamelist:" + game_list(str == std::string::npos ? std::string() : message.substr(str + 5)));
        return true;
    }
    const size_t bar = message.find('|');
    const std::map<std::string, std::string> f = fields(message.substr(0, bar == std::string::npos ? message.size() : bar));
    int32_t fp = 0, tc = 0, tp = 0, fc = 0;
    if (message.rfind("cmd:connect,", 0) == 0 && bar == std::string::npos) {
        // A request to a client that has gone is still what a game program says.
        const bool numbers = number(f, "fp", fp) && number(f, "tc", tc) && number(f, "tp", tp);
        if (!numbers || tc == client || !clients_.count(tc) || dropped_.count(tc) ||
            clients_[client].opened >= max_connections) {
            send(client, "ack:refused");
            return numbers && tc != client;
        }
        // The target hears the mark of the address the relay sees the asker at: a host holds off an address, not
        // an id that a new connection renews, and learns no stranger's address.
        const std::string mark = address_mark(clients_[client].address);
        send(tc, "fc:" + std::to_string(client) + ",fp:" + std::to_string(fp) + ",tp:" + std::to_string(tp) +
                     (mark.empty() ? "" : ",fa:" + mark) + "|!connect!",
             client);
        send(client, "ack:ok");
        const connection_t link{client, fp, tc, tp};
        if (connections_.emplace(link, false).second) {
            clients_[client].links.insert(link);
            clients_[client].opened++;
            clients_[tc].links.insert(link);
        }
        return true;
    }
    if (message.rfind("cmd:send,", 0) == 0 && bar != std::string::npos) {
        if (!number(f, "fp", fp) || !number(f, "tc", tc) || !number(f, "tp", tp)) return false;
        const std::string body = message.substr(bar + 1);
        // Only base64 is forwarded: nothing a client sends may look like another command to its peer. Nor a send
        // without data, which would reach the receiver as the end of a connection.
        if (body.empty() || body == "!connect!" || !std::all_of(body.begin(), body.end(), [](char ch) {
                return std::isalnum(uint8_t(ch)) || ch == '+' || ch == '/' || ch == '=' || ch == '-' || ch == '_';
            }))
            return false;
        const std::string head = "fc:" + std::to_string(client) + ",fp:" + std::to_string(fp) + ",tp:" + std::to_string(tp) + "|";
        if (tc == 0) {
            // A broadcast stays within the sender's own game: the clients it shares a connection with that its
            // target accepted. A host waiting in its lobby, or a client that was only named in a connect, never
            // hears a stranger's.
            std::vector<int32_t> peers;
            for (const auto& [peer, count] : clients_[client].peers) peers.push_back(peer);
            for (int32_t c : peers) send(c, head + body, client);
        } else if (tc != client) {
            // Data from the target of a connection back along it is what accepts the connection.
            auto link = connections_.find(connection_t{tc, tp, client, fp});
            if (link != connections_.end() && !link->second) {
                link->second = true;
                clients_[tc].peers[client]++;
                clients_[client].peers[tc]++;
            }
            send(tc, head + body, client, connection_between(client, fp, tc, tp));
        }
        return true;
    }
    if (message.rfind("cmd:disconnect,", 0) == 0 && bar == std::string::npos) {
        // The peer's socket at its port hears an empty delivery: its connection ended. Only for a connection of
        // the sender's own: a stranger's word would close another client's socket, a listening one among them. A
        // game program also ends a connection the relay forgot already (its peer left first): a word all the same.
        if (!number(f, "fc", fc) || !number(f, "fp", fp) || fc == 0 || fc == client) return false;
        // The end goes after what the sender sent before it, and is never shed: a peer left believing in the
        // connection would wait on it for good.
        if (end_connection(client, fc, fp))
            send(fc, "fc:" + std::to_string(client) + ",fp:0,tp:" + std::to_string(fp) + "|", client, std::nullopt,
                 true);
        return true;
    }
    return false;
}

std::string relay_t::game_list(const std::string& search) const {
    // The hosts listed, by address, each address's in the order they came (their ids), the addresses in the
    // order of their first host.
    std::map<std::string, std::vector<int32_t>> by_address;
    std::vector<const std::string*> addresses;
    for (const auto& c : clients_) {
        if (!c.second.info.count("nfr") || dropped_.count(c.first)) continue;
        if (!search.empty()) {
            auto nam = c.second.info.find("nam");
            const std::string name = nam == c.second.info.end() ? "" : StringEncoder::base64_decode(nam->second);
            auto lower = [](std::string s) {
                for (char& ch : s) ch = char(std::tolower(uint8_t(ch)));
                return s;
            };
            if (lower(name).find(lower(search)) == std::string::npos) continue;
        }
        std::vector<int32_t>& hosts = by_address[c.second.address];
        if (hosts.empty()) addresses.push_back(&c.second.address);
        hosts.push_back(c.first);
    }
    // The addresses take turns, a host of each a round: when the list is cut at the game client's cap, the many
    // announcers of one address have taken no more than the share of any other.
    std::string out;
    for (size_t round = 0;; ++round) {
        bool any = false;
        for (const std::string* address : addresses) {
            const std::vector<int32_t>& hosts = by_address[*address];
            if (round >= hosts.size()) continue;
            any = true;
            std::string entry = "id:" + std::to_string(hosts[round]);
            for (const auto& kv : clients_.at(hosts[round]).info) entry += "," + kv.first + ":" + kv.second;
            // The list fits what a game client takes; hosts past it are left out of this answer.
            if (out.size() + entry.size() + 1 > max_game_list) return out;
            if (!out.empty()) out += "|";
            out += entry;
        }
        if (!any) return out;
    }
}

void relay_t::forget_connection(const connection_t& link) {
    auto it = connections_.find(link);
    if (it == connections_.end()) return;
    const auto unpeer = [this](int32_t one, int32_t other) {
        auto c = clients_.find(one);
        if (c == clients_.end()) return;
        auto p = c->second.peers.find(other);
        if (p != c->second.peers.end() && --p->second == 0) c->second.peers.erase(p);
    };
    if (it->second) {
        unpeer(link.client, link.peer);
        unpeer(link.peer, link.client);
    }
    auto connecting = clients_.find(link.client);
    if (connecting != clients_.end()) {
        connecting->second.links.erase(link);
        connecting->second.opened--;
    }
    auto target = clients_.find(link.peer);
    if (target != clients_.end()) target->second.links.erase(link);
    connections_.erase(it);
}

bool relay_t::end_connection(int32_t client, int32_t peer, int32_t peer_port) {
    auto c = clients_.find(client);
    if (c == clients_.end()) return false;
    for (const connection_t& it : c->second.links) {
        const bool connecting = it.client == client && it.peer == peer && it.peer_port == peer_port;
        const bool accepting = it.peer == client && it.client == peer && it.port == peer_port;
        if (!connecting && !accepting) continue;
        forget_connection(connection_t(it));
        return true;
    }
    return false;
}

void relay_t::disconnect(int32_t client) {
    farewells_.erase(client);
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    // Those who shared a connection with it, whichever end opened it and whether it was accepted: nobody else has a
    // socket that the going ends, and a notice to every client would cost the relay a message to each for each.
    std::set<int32_t> mates;
    for (const connection_t& link : it->second.links) mates.insert(link.client == client ? link.peer : link.client);
    for (const auto& [peer, count] : it->second.peers) mates.insert(peer);
    const std::vector<connection_t> links(it->second.links.begin(), it->second.links.end());
    for (const connection_t& link : links) forget_connection(link);
    it = clients_.find(client);
    held_input_ -= it->second.input_counted;
    held_output_ -= it->second.output_counted;
    auto address = per_address_.find(it->second.address);
    if (address != per_address_.end() && --address->second == 0) per_address_.erase(address);
    auto network = per_network_.find(it->second.network);
    if (network != per_network_.end() && --network->second == 0) per_network_.erase(network);
    clients_.erase(it);
    dropped_.erase(client);
    new_output_.erase(client);
    const std::string notice = "disconnected:" + std::to_string(client);
    for (int32_t c : mates)
        if (c != client) send(c, notice);
}

void relay_t::ping() {
    ++ping_count_;
    previous_ping_ms_ = last_ping_ms_;
    last_ping_ms_ = now_ms_;
    std::vector<int32_t> all;
    for (const auto& c : clients_) all.push_back(c.first);
    for (int32_t c : all) send(c, "ping:" + std::to_string(ping_count_));
}

std::string relay_t::take_output(int32_t client) {
    std::string out;
    for (std::string_view next = output(client); !next.empty(); next = output(client)) {
        out += next;
        written(client, next.size());
    }
    return out;
}

std::string_view relay_t::output(int32_t client) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return {};
    client_t& c = it->second;
    if (c.written_at == c.writing.size() && c.queued > 0) fill_batch(c);
    return std::string_view(c.writing).substr(c.written_at);
}

void relay_t::written(int32_t client, size_t n) {
    auto it = clients_.find(client);
    if (it == clients_.end() || n == 0) return;
    client_t& c = it->second;
    c.written_at = std::min(c.writing.size(), c.written_at + n);
    if (c.written_at == c.writing.size()) {
        c.id_written = true;
        // A batch that held more than a few messages gives its room back once written: a client that has read
        // its output holds next to nothing.
        if (c.writing.capacity() > kept_room) std::string().swap(c.writing);
        c.writing.clear();
        c.written_at = 0;
    }
    c.progress_ms = now_ms_;
    count_output(c);
}

std::vector<int32_t> relay_t::take_new_output() {
    std::vector<int32_t> out(new_output_.begin(), new_output_.end());
    new_output_.clear();
    return out;
}

bool relay_t::has_output(int32_t client) const {
    auto it = clients_.find(client);
    return it != clients_.end() && (it->second.queued > 0 || it->second.written_at < it->second.writing.size());
}

void relay_t::check_stalls() {
    std::vector<int32_t> stalled, unfinished, quiet;
    for (const auto& [id, c] : clients_) {
        if (dropped_.count(id)) continue;
        if (has_output(id) && now_ms_ - c.progress_ms > limits_.stall_ms) stalled.push_back(id);
        else if (c.input_counted > 0 && now_ms_ - c.input_since > limits_.unfinished_ms) unfinished.push_back(id);
        else if (c.input_counted == 0 && now_ms_ - c.heard_ms > limits_.quiet_ms) quiet.push_back(id);
    }
    for (int32_t id : quiet) {
        const client_t& c = clients_.at(id);
        log("dropped-quiet", "client " + std::to_string(id) + " from " + c.address + " said nothing for " +
                                 std::to_string(limits_.quiet_ms) + " ms " +
                                 (c.spoke ? "since its last message" : "since it came") + "; dropped");
        drop(id);
    }
    for (int32_t id : stalled) {
        log("dropped-stalled", "client " + std::to_string(id) + " read nothing for " +
                                   std::to_string(limits_.stall_ms) + " ms; dropped");
        drop(id);
    }
    for (int32_t id : unfinished) {
        log("dropped-unfinished", "client " + std::to_string(id) + " left a message unfinished for " +
                                      std::to_string(limits_.unfinished_ms) + " ms; dropped");
        drop(id);
    }
}

size_t relay_t::output_held(int32_t client) const {
    auto it = clients_.find(client);
    return it == clients_.end() ? 0 : it->second.queued + it->second.writing.size() - it->second.written_at;
}

uint64_t relay_t::shed(int32_t client) const {
    auto it = clients_.find(client);
    return it == clients_.end() ? 0 : it->second.shed;
}

std::set<int32_t> relay_t::take_dropped() {
    std::set<int32_t> out;
    out.swap(dropped_);
    return out;
}

} // namespace qtvrelay
