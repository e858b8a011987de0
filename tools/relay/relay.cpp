// The relay server's rules; see the header.
#include "tools/relay/relay.h"

#include "kxlib/Tools/StringEncoder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace qtvrelay {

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

int32_t relay_t::connect() {
    const int32_t id = next_id_++;
    std::string head;
    for (int i = 0; i < 4; ++i) head.push_back(char((uint32_t(id) >> (8 * i)) & 0xff));
    client_t& c = clients_[id];
    c.writing = std::move(head);
    c.progress_ms = now_ms_;
    return id;
}

void relay_t::shed_message(int32_t client, client_t& c, int32_t from) {
    ++c.shed;
    // Once, then at each power of two: the log must not be what a flood fills.
    if ((c.shed & (c.shed - 1)) == 0)
        std::fprintf(stderr, "qtv-relay: client %d sends client %d more than its share; %llu messages shed\n",
                     int(from), int(client), static_cast<unsigned long long>(c.shed));
}

void relay_t::send(int32_t client, const std::string& message, int32_t from) {
    auto it = clients_.find(client);
    if (it == clients_.end() || dropped_.count(client)) return;
    client_t& c = it->second;
    const size_t cost = message.size() + 4 + message_keep;
    if (from != 0) {
        auto mine = c.waiting_bytes.find(from);
        if (mine != c.waiting_bytes.end() && mine->second > 0 && mine->second + cost > max_share) {
            shed_message(client, c, from);
            return;
        }
    }
    // A full output sheds the largest sender's last messages first: the flood goes, the others' traffic stays.
    while (c.queued + (c.writing.size() - c.written_at) + cost > max_output) {
        int32_t largest = 0;
        size_t most = 0;
        for (const auto& [sender, bytes] : c.waiting_bytes)
            if (sender != 0 && bytes > most) largest = sender, most = bytes;
        if (largest == 0 || (from != 0 && largest == from)) {
            if (from != 0) {
                shed_message(client, c, from);
                return;
            }
            std::fprintf(stderr, "qtv-relay: client %d reads nothing; dropped\n", int(client));
            drop(client);
            return;
        }
        std::deque<std::string>& q = c.waiting[largest];
        const size_t freed = q.back().size() + message_keep;
        q.pop_back();
        c.waiting_bytes[largest] -= freed;
        c.queued -= freed;
        shed_message(client, c, largest);
    }
    if (!has_output(client)) c.progress_ms = now_ms_;
    std::string framed;
    framed.reserve(message.size() + 4);
    for (int i = 0; i < 4; ++i) framed.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    framed += message;
    c.waiting[from].push_back(std::move(framed));
    c.waiting_bytes[from] += cost;
    c.queued += cost;
}

void relay_t::fill_batch(client_t& c) {
    c.writing.clear();
    c.written_at = 0;
    // The relay's own messages (acknowledgements, notices, pings) first, then each sender's in turn.
    const auto take = [&c](int32_t sender, std::deque<std::string>& q) {
        const size_t freed = q.front().size() + message_keep;
        c.writing += q.front();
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
}

void relay_t::drop(int32_t client) {
    dropped_.insert(client);
    auto it = clients_.find(client);
    if (it != clients_.end()) {
        client_t& c = it->second;
        c.waiting.clear();
        c.waiting_bytes.clear();
        c.queued = 0;
        c.writing.clear();
        c.written_at = 0;
        c.input.clear();
        c.input_at = 0;
    }
}

void relay_t::receive(int32_t client, const uint8_t* bytes, size_t n) {
    auto it = clients_.find(client);
    if (it == clients_.end() || dropped_.count(client)) return;
    it->second.input.append(reinterpret_cast<const char*>(bytes), n);
    for (;;) {
        // Handling may send to this client and so touch the map; look it up again each time.
        it = clients_.find(client);
        if (it == clients_.end() || dropped_.count(client)) return;
        std::string& in = it->second.input;
        size_t& at = it->second.input_at;
        if (in.size() - at < 4) break;
        const uint32_t length = uint32_t(uint8_t(in[at])) | uint32_t(uint8_t(in[at + 1])) << 8 |
                                uint32_t(uint8_t(in[at + 2])) << 16 | uint32_t(uint8_t(in[at + 3])) << 24;
        if (length > max_message) {
            std::fprintf(stderr, "qtv-relay: client %d announced %u bytes; dropped\n", int(client), length);
            drop(client);
            return;
        }
        if (in.size() - at < 4 + size_t(length)) break;
        const std::string message = in.substr(at + 4, length);
        at += 4 + size_t(length);
        handle(client, message);
    }
    // What was handled is cut off once a delivery, not once a message.
    it = clients_.find(client);
    if (it == clients_.end()) return;
    it->second.input.erase(0, it->second.input_at);
    it->second.input_at = 0;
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

void relay_t::handle(int32_t client, const std::string& message) {
    if (message.rfind("pong:", 0) == 0) return;
    if (message.rfind("cmd:info,", 0) == 0) {
        std::map<std::string, std::string> f = fields(message.substr(9));
        std::map<std::string, std::string>& info = clients_[client].info;
        // A game left clears what its host announced.
        if (f.count("stat") && f["stat"] == "0") info.clear();
        // Only short fields of plain characters are kept, and only so many, in the order announced: the list goes
        // to every asker.
        for (size_t start = 9; start < message.size();) {
            size_t end = message.find(',', start);
            if (end == std::string::npos) end = message.size();
            const size_t colon = message.find(':', start);
            if (colon != std::string::npos && colon > start && colon < end) {
                const std::string key = message.substr(start, colon - start);
                const std::string value = message.substr(colon + 1, end - colon - 1);
                if (key != "id" && info_text_ok(key, max_info_key, false)) {
                    if (value.empty()) info.erase(key);
                    else if (info_text_ok(value, max_info_value, true) &&
                             (info.count(key) || info.size() < max_info_fields))
                        info[key] = value;
                }
            }
            start = end + 1;
        }
        return;
    }
    if (message.rfind("cmd:query,", 0) == 0) {
        const size_t str = message.find(",str:");
        send(client, "gamelist:" + game_list(str == std::string::npos ? std::string() : message.substr(str + 5)));
        return;
    }
    const size_t bar = message.find('|');
    const std::map<std::string, std::string> f = fields(message.substr(0, bar == std::string::npos ? message.size() : bar));
    int32_t fp = 0, tc = 0, tp = 0, fc = 0;
    if (message.rfind("cmd:connect,", 0) == 0 && bar == std::string::npos) {
        const auto opened = std::count_if(connections_.begin(), connections_.end(),
                                          [client](const connection_t& c) { return c.client == client; });
        if (!number(f, "fp", fp) || !number(f, "tc", tc) || !number(f, "tp", tp) || tc == client ||
            !clients_.count(tc) || dropped_.count(tc) || size_t(opened) >= max_connections) {
            send(client, "ack:refused");
            return;
        }
        send(tc, "fc:" + std::to_string(client) + ",fp:" + std::to_string(fp) + ",tp:" + std::to_string(tp) +
                     "|!connect!",
             client);
        send(client, "ack:ok");
        connections_.insert({client, fp, tc, tp});
        return;
    }
    if (message.rfind("cmd:send,", 0) == 0 && bar != std::string::npos) {
        if (!number(f, "fp", fp) || !number(f, "tc", tc) || !number(f, "tp", tp)) return;
        const std::string body = message.substr(bar + 1);
        // Only base64 is forwarded: nothing a client sends may look like another command to its peer. Nor a send
        // without data, which would reach the receiver as the end of a connection.
        if (body.empty() || body == "!connect!" || !std::all_of(body.begin(), body.end(), [](char ch) {
                return std::isalnum(uint8_t(ch)) || ch == '+' || ch == '/' || ch == '=' || ch == '-' || ch == '_';
            }))
            return;
        const std::string head = "fc:" + std::to_string(client) + ",fp:" + std::to_string(fp) + ",tp:" + std::to_string(tp) + "|";
        if (tc == 0) {
            // A broadcast stays within the sender's own game (the clients it shares a connection with) and the
            // hosts whose games wait in their lobbies to be found; the players of other running games never hear it.
            std::set<int32_t> peers;
            for (const connection_t& c : connections_) {
                if (c.client == client) peers.insert(c.peer);
                if (c.peer == client) peers.insert(c.client);
            }
            for (const auto& [id, c] : clients_) {
                const auto stat = c.info.find("stat");
                if (c.info.count("nfr") && (stat == c.info.end() || stat->second != "1")) peers.insert(id);
            }
            peers.erase(client);
            for (int32_t c : peers) send(c, head + body, client);
        } else if (tc != client) {
            send(tc, head + body, client);
        }
        return;
    }
    if (message.rfind("cmd:disconnect,", 0) == 0 && bar == std::string::npos) {
        // The peer's socket at its port hears an empty delivery: its connection ended. Only for a connection of
        // the sender's own: a stranger's word would close another client's socket, a listening one among them.
        if (!number(f, "fc", fc) || !number(f, "fp", fp) || fc == 0 || fc == client) return;
        if (!end_connection(client, fc, fp)) return;
        send(fc, "fc:" + std::to_string(client) + ",fp:0,tp:" + std::to_string(fp) + "|", client);
        return;
    }
}

std::string relay_t::game_list(const std::string& search) const {
    std::string out;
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
        std::string entry = "id:" + std::to_string(c.first);
        for (const auto& kv : c.second.info) entry += "," + kv.first + ":" + kv.second;
        // The list fits what a game client takes; hosts past it are left out of this answer.
        if (out.size() + entry.size() + 1 > max_game_list) break;
        if (!out.empty()) out += "|";
        out += entry;
    }
    return out;
}

bool relay_t::end_connection(int32_t client, int32_t peer, int32_t peer_port) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        const bool connecting = it->client == client && it->peer == peer && it->peer_port == peer_port;
        const bool accepting = it->peer == client && it->client == peer && it->port == peer_port;
        if (!connecting && !accepting) continue;
        connections_.erase(it);
        return true;
    }
    return false;
}

void relay_t::disconnect(int32_t client) {
    if (!clients_.erase(client)) return;
    dropped_.erase(client);
    std::erase_if(connections_, [client](const connection_t& c) { return c.client == client || c.peer == client; });
    const std::string notice = "disconnected:" + std::to_string(client);
    std::vector<int32_t> all;
    for (const auto& c : clients_) all.push_back(c.first);
    for (int32_t c : all) send(c, notice);
}

void relay_t::ping() {
    ++ping_count_;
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
        c.writing.clear();
        c.written_at = 0;
    }
    c.progress_ms = now_ms_;
}

bool relay_t::has_output(int32_t client) const {
    auto it = clients_.find(client);
    return it != clients_.end() && (it->second.queued > 0 || it->second.written_at < it->second.writing.size());
}

void relay_t::check_stalls() {
    std::vector<int32_t> stalled;
    for (const auto& [id, c] : clients_)
        if (!dropped_.count(id) && has_output(id) && now_ms_ - c.progress_ms > stall_ms_) stalled.push_back(id);
    for (int32_t id : stalled) {
        std::fprintf(stderr, "qtv-relay: client %d read nothing for %llu ms; dropped\n", int(id),
                     static_cast<unsigned long long>(stall_ms_));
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
