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
    client_t& c = clients_[id];
    for (int i = 0; i < 4; ++i) c.output.push_back(char((uint32_t(id) >> (8 * i)) & 0xff));
    return id;
}

void relay_t::send(int32_t client, const std::string& message) {
    auto it = clients_.find(client);
    if (it == clients_.end() || dropped_.count(client)) return;
    std::string& out = it->second.output;
    if (out.size() + message.size() + 4 > max_output) {
        std::fprintf(stderr, "qtv-relay: client %d reads nothing; dropped\n", int(client));
        drop(client);
        return;
    }
    for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(message.size()) >> (8 * i)) & 0xff));
    out += message;
}

void relay_t::drop(int32_t client) {
    dropped_.insert(client);
    auto it = clients_.find(client);
    if (it != clients_.end()) {
        it->second.output.clear();
        it->second.input.clear();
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
        if (in.size() < 4) return;
        const uint32_t length = uint32_t(uint8_t(in[0])) | uint32_t(uint8_t(in[1])) << 8 |
                                uint32_t(uint8_t(in[2])) << 16 | uint32_t(uint8_t(in[3])) << 24;
        if (length > max_message) {
            std::fprintf(stderr, "qtv-relay: client %d announced %u bytes; dropped\n", int(client), length);
            drop(client);
            return;
        }
        if (in.size() < 4 + size_t(length)) return;
        const std::string message = in.substr(4, length);
        in.erase(0, 4 + size_t(length));
        handle(client, message);
    }
}

void relay_t::handle(int32_t client, const std::string& message) {
    if (message.rfind("pong:", 0) == 0) return;
    if (message.rfind("cmd:info,", 0) == 0) {
        std::map<std::string, std::string> f = fields(message.substr(9));
        std::map<std::string, std::string>& info = clients_[client].info;
        // A game left clears what its host announced.
        if (f.count("stat") && f["stat"] == "0") info.clear();
        for (auto& kv : f)
            if (kv.first != "id") info[kv.first] = kv.second;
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
                     "|!connect!");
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
            std::vector<int32_t> all;
            for (const auto& c : clients_)
                if (c.first != client) all.push_back(c.first);
            for (int32_t c : all) send(c, head + body);
        } else if (tc != client) {
            send(tc, head + body);
        }
        return;
    }
    if (message.rfind("cmd:disconnect,", 0) == 0 && bar == std::string::npos) {
        // The peer's socket at its port hears an empty delivery: its connection ended. Only for a connection of
        // the sender's own: a stranger's word would close another client's socket, a listening one among them.
        if (!number(f, "fc", fc) || !number(f, "fp", fp) || fc == 0 || fc == client) return;
        if (!end_connection(client, fc, fp)) return;
        send(fc, "fc:" + std::to_string(client) + ",fp:0,tp:" + std::to_string(fp) + "|");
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
        if (!out.empty()) out += "|";
        out += "id:" + std::to_string(c.first);
        for (const auto& kv : c.second.info) out += "," + kv.first + ":" + kv.second;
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
    auto it = clients_.find(client);
    if (it == clients_.end()) return {};
    std::string out;
    out.swap(it->second.output);
    return out;
}

const std::string& relay_t::output(int32_t client) const {
    static const std::string none;
    auto it = clients_.find(client);
    return it == clients_.end() ? none : it->second.output;
}

void relay_t::written(int32_t client, size_t n) {
    auto it = clients_.find(client);
    if (it != clients_.end()) it->second.output.erase(0, std::min(n, it->second.output.size()));
}

bool relay_t::has_output(int32_t client) const {
    auto it = clients_.find(client);
    return it != clients_.end() && !it->second.output.empty();
}

std::set<int32_t> relay_t::take_dropped() {
    std::set<int32_t> out;
    out.swap(dropped_);
    return out;
}

} // namespace qtvrelay
