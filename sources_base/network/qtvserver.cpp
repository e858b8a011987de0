// The relay-server client; see the header.
#include "sources_base/network/qtvserver.h"

#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_limits.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_lockstep.h"

#include "kxlib/Game/game.h"
#include "kxlib/Game/screen.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"

#include <SDL_log.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

qtvserver* qtvserver::instance = nullptr;

std::vector<std::map<std::string, std::string>> qtv_servergames;
int32_t qtv_gamequerystate = 0;
uint32_t qtv_lastquerytime = 0;
std::string last_game_query;
uint32_t qtv_timepassed = 0;
uint32_t qtv_timepassed_max = 0;
std::function<void()> qtvserver_disconnectcallback;

namespace {

// "key:value" pairs separated by commas; a field without a non-empty value is skipped, and of a field with more
// colons only the text up to the second is the value.
std::map<std::string, std::string> split_fields(const std::string& text) {
    std::map<std::string, std::string> fields;
    for (const std::string& field : stringhelper::explode(",", text)) {
        const std::vector<std::string> kv = stringhelper::explode(":", field);
        if (kv.size() < 2 || kv[0].empty() || kv[1].empty()) continue;
        fields[kv[0]] = kv[1];
    }
    return fields;
}

// The integer at the first digit or minus sign, 0 when there is none.
int leading_int(const std::string& text) { return force_atoi(text.c_str()); }

std::string_view trimmed(std::string_view text) {
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && ws(text.front())) text.remove_prefix(1);
    while (!text.empty() && ws(text.back())) text.remove_suffix(1);
    return text;
}

// The numbers of fc, fp and tp in a data message's head, read as split_fields and leading_int read them (pieces
// trimmed, empty ones dropped, the last of a key wins, a missing key 0) but without building a map: every message
// of a flood comes through here, and a scan is all it costs.
void head_numbers(std::string_view head, int& fc, int& fp, int& tp) {
    fc = fp = tp = 0;
    for (size_t at = 0; at <= head.size();) {
        size_t end = head.find(',', at);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view field = head.substr(at, end - at);
        at = end + 1;
        std::string_view piece[2];
        int pieces = 0;
        for (size_t p = 0; p <= field.size() && pieces < 2;) {
            size_t colon = field.find(':', p);
            if (colon == std::string_view::npos) colon = field.size();
            const std::string_view part = trimmed(field.substr(p, colon - p));
            if (!part.empty()) piece[pieces++] = part;
            p = colon + 1;
        }
        if (pieces < 2) continue;
        int* target = piece[0] == "fc" ? &fc : piece[0] == "fp" ? &fp : piece[0] == "tp" ? &tp : nullptr;
        if (!target) continue;
        char digits[32];
        const size_t n = std::min(piece[1].size(), sizeof digits - 1);
        std::memcpy(digits, piece[1].data(), n);
        digits[n] = 0;
        *target = force_atoi(digits);
    }
}

// The mark of the asker's address in a connection request's head ("fa"): sixteen hex digits, the relay's keyed hash
// of the address it sees (the address itself is never told); anything else is no mark.
std::string head_address(std::string_view head) {
    for (size_t at = 0; at <= head.size();) {
        size_t end = head.find(',', at);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view field = trimmed(head.substr(at, end - at));
        at = end + 1;
        if (field.substr(0, 3) != "fa:") continue;
        const std::string_view mark = trimmed(field.substr(3));
        const bool hex = std::all_of(mark.begin(), mark.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
        return mark.size() == 16 && hex ? std::string(mark) : std::string();
    }
    return {};
}

void put_u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

// The screen through which the frame loop updates the relay client; the screen registry owns it, and it the client.
class relay_refresh_screen : public screen {
public:
    explicit relay_refresh_screen(qtvserver* client) : client(client) {}
    ~relay_refresh_screen() override { delete client; }
    void update(uint32_t time, uint32_t delta) override { client->update(time, delta); }
    void terminate() override { client->terminate(); }

private:
    qtvserver* client;
};

} // namespace

qtvserver* qtvserver::create() {
    if (!instance) {
        instance = new qtvserver;
        game::registerScreen(new relay_refresh_screen(instance), "serverrefresh", 0);
        game::activateScreen(string_hash_t("serverrefresh"), 0);
    }
    return instance;
}

bool qtvserver::init(bool reconnect) {
    if (!instance) {
        create()->connect();
    } else if (reconnect && !instance->linkup.load()) {
        instance->connect();
    }
    return instance->linkup.load() != 0;
}

qtvserver::~qtvserver() {
    netthread.stop();
    // Sockets still filed here are their users'; they must not reach a dead client.
    sockets.clear();
    if (instance == this) instance = nullptr;
}

void qtvserver::terminate() { netthread.stop(); }

void qtvserver::connect() {
    // On the legacy thread the main thread keeps drawing frames (the connecting notice) while this one blocks.
    const bool idle = qtv_lockstep::on_legacy_thread();
    if (idle) qtv_start_idle_loop();
    netthread.stop();
    lost_why = nullptr;
    linkup = 0;
    refused_full = false;
    place_given = nullptr;
    if (link.connect(qtv_serveraddress, uint16_t(qtv_serverport))) {
        qtv_timepassed = 0;
        qtv_timepassed_max = 0;
        SDL_Log("NETWORK: OPENING SOCKET\n");
        // The relay sends the client id first, four bytes without a length; the id 0 says it has no place for this
        // program. A link without an id is no link: the caller hears so at once, not after a network tick.
        uint8_t id[4] = {};
        uint32_t got = 0;
        const uint32_t start = kxclock::ticks();
        while (got < 4 && link.connected() && kxclock::ticks() - start < RELAY_RECEIVE_TIMEOUT_MS)
            if (link.check(50)) got += link.recv_some(id + got, 4 - got);
        const char* why = got < 4 ? (link.connected() ? "a time-out (no client id from the relay)"
                                                      : "closed before the relay sent an id")
                          : le_get32(id) == 0 ? "the relay is full (it has no place for this program)"
                                              : nullptr;
        if (why) {
            refused_full = got == 4;
            SDL_Log("NETWORK: CLOSING SOCKET\n");
            SDL_Log("NETWORK: the relay link is closed: %s", why);
            link.disconnect();
        } else {
            myid = le_get32(id);
            linkup = 1;
            partial.clear();
            partial_at = 0;
            netthread.start([] {}, [this](std::chrono::nanoseconds) { return nettick(); }, [this] { netstop(); },
                            std::chrono::milliseconds(net_period_ms));
        }
    }
    if (idle) qtv_stop_idle_loop();
}

void qtvserver::netstop() {
    SDL_Log("NETWORK: CLOSING SOCKET\n");
    const char* why = lost_why.exchange(nullptr);
    SDL_Log("NETWORK: the relay link is closed: %s", why ? why : "this program ended it");
    linkup = 0;
    link.disconnect();
}

bool qtvserver::nettick() {
    std::vector<std::string> batch;
    int64_t batch_bytes = 0;
    for (bool busy = true; busy && link.connected();) {
        busy = false;
        // While the parser is a full cap behind, the relay keeps what comes: a flood waits there, not here. A message
        // left incomplete meanwhile waits for this side, not for the relay: its time starts again.
        const bool room = inqueue_bytes.load() + batch_bytes < inqueue_cap;
        if (!room) partial_since = kxclock::ticks();
        if (room && link.check(0)) {
            char bytes[65536];
            const uint32_t got = link.recv_some(bytes, sizeof bytes);
            if (got == 0) {
                const char* given = place_given.load();
                lost_why = given ? given : link.peer_closed() ? "closed by the relay" : "a read error";
                break;
            }
            if (partial.size() == partial_at) partial_since = kxclock::ticks();
            partial.append(bytes, got);
            busy = true;
            // Every whole message is framed where it lies; the bytes handed over are cut off once a read.
            while (partial.size() - partial_at >= 4) {
                const char* head = partial.data() + partial_at;
                const uint32_t n = uint32_t(uint8_t(head[0])) | uint32_t(uint8_t(head[1])) << 8 |
                                   uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24;
                if (n > max_message) {
                    SDL_Log("NETWORK: the relay announced a message of %u bytes, over %u; closing", n, max_message);
                    lost_why = "a protocol fault (a message over the size limit)";
                    link.disconnect();
                    return false;
                }
                if (partial.size() - partial_at < 4 + size_t(n)) break;
                const std::string_view message(partial.data() + partial_at + 4, n);
                // The relay's last word before it closes the link: why, for the log line and the player's notice.
                if (message == "closing:quiet" || message == "closing:network") {
                    refused_full = true;
                    place_given = message == "closing:quiet"
                                      ? "the relay is full and gave this program's place to a newcomer (it had said "
                                        "nothing since the ping before the last)"
                                      : "the relay is full and gave this program's place to a newcomer of another "
                                        "network (this network holds the most places)";
                } else {
                    batch.emplace_back(partial, partial_at + 4, n);
                }
                batch_bytes += int64_t(n);
                partial_at += 4 + size_t(n);
                partial_since = kxclock::ticks();
            }
            partial.erase(0, partial_at);
            partial_at = 0;
        }
        if (!batch.empty()) {
            std::lock_guard<std::mutex> lock(inmutex);
            for (std::string& m : batch) inqueue.push_back(std::move(m));
            inqueue_bytes += batch_bytes;
            batch.clear();
            batch_bytes = 0;
        }
        // Signed: a clock that steps back a little (a test's capped clock) is no time passed.
        if (partial.size() > partial_at && int32_t(kxclock::ticks() - partial_since) > int32_t(RELAY_RECEIVE_TIMEOUT_MS)) {
            SDL_Log("NETWORK: a message from the relay stayed incomplete for %u ms; closing", RELAY_RECEIVE_TIMEOUT_MS);
            lost_why = "a time-out (a message stayed incomplete)";
            link.disconnect();
            return false;
        }
        // Everything queued goes in one send.
        std::vector<std::string> out;
        {
            std::lock_guard<std::mutex> lock(outmutex);
            out.swap(outqueue);
        }
        if (!out.empty()) {
            size_t total = 0;
            for (const std::string& m : out) total += 4 + m.size();
            std::string framed;
            framed.reserve(total);
            for (const std::string& m : out) {
                put_u32(framed, uint32_t(m.size()));
                framed += m;
            }
            if (!link.send(framed.data(), uint32_t(framed.size()))) {
                lost_why = "a write error";
                break;
            }
            busy = true;
        }
    }
    return link.connected();
}

void qtvserver::update(uint32_t time, uint32_t delta) {
    (void)time;
    if (linkup.load() && delta != 0) {
        qtv_timepassed += delta;
        if (qtv_timepassed > 30000) {
            SDL_Log("NETWORK: KEEPALIVE_FAILED\n");
            lost_why = "a time-out (no ping from the relay for 30 s)";
            netthread.stop();
            // A client without a running thread (never connected through it) still counts as gone.
            linkup = 0;
        }
    }
    // The queue is taken whole under one lock and parsed without it; what arrives meanwhile is taken the same way,
    // a few times at most, so that a flood never keeps the caller here.
    std::vector<std::string> batch;
    for (int round = 0; round < 4; ++round) {
        {
            std::lock_guard<std::mutex> lock(inmutex);
            batch.swap(inqueue);
        }
        if (batch.empty()) break;
        int64_t bytes = 0;
        for (const std::string& m : batch) bytes += int64_t(m.size());
        inqueue_bytes -= bytes;
        for (const std::string& m : batch) parsemsg(m);
        batch.clear();
    }
    if (qtv_gamequerystate == 2 && kxclock::ticks() - qtv_lastquerytime > RELAY_QUERY_PERIOD_MS) qtvserver_query(last_game_query);
    if (qtv_gamequerystate == 1 && !linkup.load()) {
        qtv_gamequerystate = 4;
        qtv_lastquerytime = kxclock::ticks();
    }
    if (!linkup.load()) {
        // One socket's close may delete others of the batch (a lobby client leaving closes all its sockets).
        std::vector<KeldraSocket::handle_t> gone;
        for (auto& port : sockets)
            for (auto& rec : port.second)
                if (rec.second.sock) gone.push_back(rec.second.sock->handle());
        const bool had = !sockets.empty();
        sockets.clear();
        peer_addresses.clear();
        KeldraSocket::CloseAll(gone);
        if (had && qtvserver_disconnectcallback) qtvserver_disconnectcallback();
    }
}

void qtvserver::send(const std::string& text) {
    sendmessage(text);
    ackstate = 1;
}

void qtvserver::sendmessage(const std::string& text) {
    std::lock_guard<std::mutex> lock(outmutex);
    outqueue.push_back(text);
}

void qtvserver::sendto(int localport, int client, int port, const void* data, int length) {
    char head[96];
    std::snprintf(head, sizeof head, "cmd:send,fp:%d,tc:%d,tp:%d|", localport, client, port);
    std::string text = head;
    if (length > 0 && data)
        text += StringEncoder::base64_encode(std::string(static_cast<const char*>(data), size_t(length)), false);
    send(text);
}

bool qtvserver::connectto(int localport, int client, int port, int timeout) {
    char text[96];
    std::snprintf(text, sizeof text, "cmd:connect,fp:%d,tc:%d,tp:%d", localport, client, port);
    send(text);
    const uint32_t start = kxclock::ticks();
    while (ackstate == 1 && kxclock::ticks() - start < uint32_t(timeout)) {
        update(kxclock::ticks(), 0);
        if (ackstate != 1) break;
        kxclock::delay(10);
    }
    return ackstate == 2;
}

void qtvserver::disconnectfrom(int client, int port) {
    char text[96];
    std::snprintf(text, sizeof text, "cmd:disconnect,fc:%d,fp:%d", client, port);
    send(text);
}

void qtvserver::registersocket(KeldraSocket* socket) {
    if (!socket) return;
    sockets[socket->localport][socket->peerclient] = kdsocket_t{socket, {}};
}

void qtvserver::unregistersocket(KeldraSocket* socket) {
    if (!socket) return;
    auto port = sockets.find(socket->localport);
    if (port == sockets.end()) return;
    auto rec = port->second.find(socket->peerclient);
    // The record may be a newer socket's, filed under the same key since: it is not this one's to remove.
    if (rec == port->second.end() || rec->second.sock != socket) return;
    port->second.erase(rec);
    if (port->second.empty()) sockets.erase(port);
}

int qtvserver::readbuffer(int port, int client, void* dst, int max) {
    auto p = sockets.find(port);
    if (p == sockets.end() || max <= 0 || !dst) return 0;
    auto rec = p->second.find(client);
    if (rec == p->second.end()) return 0;
    std::string& pending = rec->second.pending;
    const size_t n = std::min(size_t(max), pending.size());
    std::memcpy(dst, pending.data(), n);
    pending.erase(0, n);
    return int(n);
}

void qtvserver::parsemsg(const std::string& message) {
    if (message.rfind("gamelist:", 0) == 0) {
        const std::vector<std::string> entries = stringhelper::explode("|", message.substr(9));
        if (!entries.empty() && entries[0].rfind("error", 0) == 0) {
            qtv_gamequerystate = 4;
        } else {
            qtv_servergames.clear();
            for (const std::string& entry : entries) {
                std::map<std::string, std::string> game = split_fields(entry);
                auto nam = game.find("nam");
                if (nam != game.end()) nam->second = StringEncoder::base64_decode(nam->second);
                qtv_servergames.push_back(std::move(game));
            }
            qtv_gamequerystate = 3;
        }
        qtv_lastquerytime = kxclock::ticks();
        return;
    }
    if (message.rfind("ping:", 0) == 0) {
        std::string pong = message;
        pong[1] = 'o';
        sendmessage(pong);
        qtv_timepassed_max = std::max(qtv_timepassed_max, qtv_timepassed);
        SDL_Log("NETWORK: ANSWERING PING (%i/%i)\n", int(qtv_timepassed), int(qtv_timepassed_max));
        qtv_timepassed = 0;
        return;
    }
    const size_t bar = message.find('|');
    if (bar == std::string::npos) {
        if (message.rfind("ack:", 0) == 0) {
            ackstate = message.compare(4, std::string::npos, "ok") == 0 ? 2 : 3;
        } else if (message.rfind("lost:", 0) == 0) {
            // The relay could not keep a message of one of our connections: it ends the connection at both ends, and
            // its end follows at once; said here, so that the link's close has its cause in the log (a stranger who
            // floods a connection of his own loses it so too, and must not fill the log).
            const std::vector<std::string> at = stringhelper::explode(",", message.substr(5));
            KXLOG_REPEATED("NETWORK: the relay lost a message between relay client %d (port %d) and this program (port %d); "
                    "it ends that connection at both ends",
                    leading_int(at.size() > 0 ? at[0] : ""), leading_int(at.size() > 1 ? at[1] : ""),
                    leading_int(at.size() > 2 ? at[2] : ""));
            // Its socket's close is then the relay's doing, which the game tells apart from its peer leaving.
            const int other = leading_int(at.size() > 0 ? at[0] : "");
            auto port = sockets.find(leading_int(at.size() > 2 ? at[2] : ""));
            if (port != sockets.end() && other != 0) {
                auto rec = port->second.find(other);
                if (rec != port->second.end() && rec->second.sock) rec->second.sock->relay_lost = true;
            }
        } else if (message.rfind("disconnected:", 0) == 0) {
            const int client = leading_int(message.substr(13));
            peer_addresses.erase(client);
            std::vector<KeldraSocket::handle_t> gone;
            for (auto& port : sockets) {
                auto rec = port.second.find(client);
                if (rec != port.second.end() && rec->second.sock) gone.push_back(rec->second.sock->handle());
            }
            // The relay tells every client of every departure: only those that end connections of ours are news.
            if (gone.empty()) {
                KXLOG_REPEATED("NETWORK: DISCONNECTED: relay client %d has left; no connection of ours was to it",
                               client);
            } else {
                SDL_Log("NETWORK: DISCONNECTED\n");
                SDL_Log("NETWORK: relay client %d has left; %d connection(s) of ours to it closed", client,
                        int(gone.size()));
            }
            KeldraSocket::CloseAll(gone);
        }
        return;
    }
    int fc = 0, fp = 0, tp = 0;
    head_numbers(std::string_view(message).substr(0, bar), fc, fp, tp);
    const std::string_view body = std::string_view(message).substr(bar + 1);
    auto port = sockets.find(tp);
    if (body == "!connect!") {
        KeldraSocket* listener = nullptr;
        if (port != sockets.end()) {
            auto rec = port->second.find(0);
            if (rec != port->second.end()) listener = rec->second.sock;
        }
        if (listener) {
            // Known before the game protocol hears of the connection, so that it can hold off the address.
            const std::string address = head_address(std::string_view(message).substr(0, bar));
            if (address.empty()) peer_addresses.erase(fc);
            else peer_addresses[fc] = address;
            listener->OnAccept(fc, fp);
            return;
        }
        // Nothing listens here (a host that has left its game, say): the connection is ended at once, so that the
        // asker hears that nobody is there instead of waiting for an answer that never comes. Sent without touching
        // the command state, which only a connection request's acknowledgement may answer: a connect of ours under
        // way must not wait again for an answer it already had.
        KXLOG_REPEATED("NETWORK: relay client %d asked to connect to port %d, where nothing listens; refused", fc, tp);
        if (fc > 0) sendmessage("cmd:disconnect,fc:" + std::to_string(fc) + ",fp:" + std::to_string(fp));
        return;
    }
    // Data for a port where no socket is filed at all has nobody to read it: it is dropped rather than kept.
    if (port == sockets.end()) return;
    KeldraSocket* receiver = nullptr;
    auto own = port->second.find(fc);
    if (own != port->second.end() && own->second.sock) receiver = own->second.sock;
    const bool from_peer = receiver != nullptr;
    if (!receiver) {
        auto bound = port->second.find(0);
        if (bound != port->second.end()) receiver = bound->second.sock;
    }
    // Nobody could ever read it (no socket, or a listening one, which reads no data): it is dropped before it is
    // decoded, so that a flood costs no more than the look. A registered socket replaces the record anyway, and the
    // log must not become the slowest reader.
    if (!receiver || (!from_peer && !receiver->owner)) {
        KXLOG_REPEATED("NETWORK: data from client %d for port %d has no socket that reads it; dropped", fc, tp);
        return;
    }
    const std::string bytes = StringEncoder::base64_decode(std::string(body));
    if (bytes.empty()) {
        // An empty delivery ends the sender's connection: its own socket here closes, never the listening or
        // bound socket the port keeps for everybody, which any relay client could otherwise shut.
        if (from_peer && receiver->state == 2 && receiver->peerclient == fc && fc != 0) receiver->Aborted(0);
        return;
    }
    kdsocket_t& rec = port->second[fc];
    rec.pending += bytes;
    receiver->OnReceive(int(rec.pending.size()), fc, fp, tp);
}

std::string qtvserver::peeraddress(int client) const {
    auto it = peer_addresses.find(client);
    return it == peer_addresses.end() ? std::string() : it->second;
}

bool qtvserver_init(bool reconnect) { return qtvserver::init(reconnect); }

bool qtvserver_place_given() { return qtvserver::instance && qtvserver::instance->place_given.load() != nullptr; }

void qtvserver_update() {
    if (qtvserver::instance) qtvserver::instance->update(kxclock::ticks(), 0);
}

void qtvserver_sendinfo(const std::string& text) {
    qtvserver::init(false);
    qtvserver::instance->send("cmd:info," + text);
}

void qtvserver_query(const std::string& text) {
    qtvserver::init(false);
    last_game_query = text;
    if (kxclock::ticks() - qtv_lastquerytime <= RELAY_QUERY_PERIOD_MS) {
        qtv_gamequerystate = 2;
        return;
    }
    qtv_gamequerystate = 1;
    char head[64];
    std::snprintf(head, sizeof head, "cmd:query,plf:%d,str:", PlatformUtils::GetDeviceType());
    qtvserver::instance->send(head + text);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    qtv_servergames.clear();
    qtv_gamequerystate = 0;
    qtv_lastquerytime = 0;
    last_game_query.clear();
    qtv_timepassed = qtv_timepassed_max = 0;
    qtvserver_disconnectcallback = nullptr;
}));
} // namespace
