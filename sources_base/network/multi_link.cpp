// Game connections and their framing; see the header.
#include "sources_base/network/multi_link.h"
#include "sources_base/network/discovery.h"
#include "sources_base/network/irc.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_migrate.h"
#include "sources_base/network/multi_ping.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/tutorial_events.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_transport.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"

#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"

#include <SDL_log.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

MultiPlayer* MultiList[MULTI_LIST_SIZE];
int MultiListNum = 0;
MultiPlayer* MultiPendingLinks[MULTI_PENDING_SIZE];
MultiPlayer* MultiServer = nullptr;
KeldraSocket* multi_listening_socket = nullptr;
int16_t MultiClientNextID = 1;
int32_t Reconnecting = 0;
int32_t ReconnectIdNum = 0;
int32_t KellMultiplayerBezaras = 0;
std::string last_conn_ip;
const MultiLinkTap* MultiLink_Tap = nullptr;
multi_waits_t Multi_Waits;

namespace {

constexpr int DISCONNECT = 99;

// When this client last greeted a host: its answer is due within MULTI_HOST_ANSWER_MS.
uint32_t host_greeted_at = 0;

// The host has answered the client's greeting (its hello and the build's digest came): the link reads items or
// game packets.
bool host_answered(const MultiPlayer& link) {
    return link.state == MultiLinkState::item_header || link.state == MultiLinkState::item_body ||
           link.state == MultiLinkState::item_dropped || link.IsGameStarted();
}

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((uint32_t(v) >> (8 * i)) & 0xff));
}


// A disconnect with its reason, padded with zeros to the size the receiver's framing expects.
std::vector<uint8_t> disconnect_packet(int reason, size_t size) {
    std::vector<uint8_t> out;
    put16(out, DISCONNECT);
    put16(out, reason);
    out.resize(size, 0);
    return out;
}

// The first empty slot of MultiList, or the next one past the used ones; -1 when all 16 are taken.
int free_slot() {
    for (int i = 0; i < MultiListNum; ++i)
        if (!MultiList[i]) return i;
    return MultiListNum < MULTI_LIST_SIZE ? MultiListNum : -1;
}

// Refuses an accepted connection with a reason the client's first framing (the 10-byte hello) reads.
void refuse(KeldraSocket* socket, int reason) {
    const std::vector<uint8_t> packet = disconnect_packet(reason, 10);
    socket->SendData(int(packet.size()), packet.data());
    socket->Close();
    delete socket;
}

bool dumps_on() { return QTV_LOGGING; }

char base36(int v) { return "0123456789abcdefghijklmnopqrstuvwxyz"[((v % 36) + 36) % 36]; }

// The greeting's seven bytes as text (for the log and the notice on the screen).
std::string greeting_text(const uint8_t* chunk) {
    std::string text;
    for (int i = 0; i < 7; ++i) text += chunk[i] >= 32 && chunk[i] < 127 ? char(chunk[i]) : '?';
    return text;
}

// A build's digest as hex (for the log and the notice on the screen).
std::string digest_text(const uint8_t* digest) {
    std::string text;
    char hex[3];
    for (int i = 0; i < MULTI_BUILD_DIGEST_SIZE; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

// Whether the relay client is the machine of a player the peer becoming host waits for: a human seat other than
// its own, still held by a client, whose address the lobby noted.
bool returning_machine(int relay_client) {
    for (int e = 1; e <= ProgramPlayers && e <= 8 && relay_client > 0; ++e)
        if (e != EN && PlayerKi[e] == 1 && PlayerHanyasKliens[e] > 0 && force_atoi(PlayerIPAddr[e]) == relay_client)
            return true;
    return false;
}

void close_pending(int at, const char* why) {
    MultiPlayer* link = MultiPendingLinks[at];
    MultiPendingLinks[at] = nullptr;
    if (!link) return;
    if (!link->closed)
        KXLOG_REPEATED("NETWORK: the connection of relay client %d %s; closed",
                       link->socket ? int(link->socket->peerclient) : 0, why);
    delete link;
}

// When each relay client's connections began to wait for their greeting, kept a while after its last one: a relay
// client that connects again and again keeps its first place in the order of who makes room, so that it goes before
// a newcomer instead of making the newcomer the one that waited longest.
struct relay_client_wait_t {
    int client = 0; // 0: a free entry
    uint32_t since = 0, last = 0;
};
relay_client_wait_t relay_client_waits[4 * MULTI_PENDING_SIZE];

// The relay client's entry, made (its wait beginning now) when it has none; the least recently seen one is reused
// when all are taken.
relay_client_wait_t& relay_client_wait(int client, uint32_t now) {
    relay_client_wait_t* found = nullptr;
    relay_client_wait_t* reuse = &relay_client_waits[0];
    for (relay_client_wait_t& w : relay_client_waits) {
        // Signed: a clock that steps back a little is no time passed.
        if (w.client != 0 && int32_t(now - w.last) > int32_t(MULTI_RELAY_CLIENT_KEPT_MS)) w.client = 0;
        if (client != 0 && w.client == client) found = &w;
        if (reuse->client != 0 && (w.client == 0 || int32_t(w.last - reuse->last) < 0)) reuse = &w;
    }
    if (found) return *found;
    *reuse = relay_client_wait_t{client, now, now};
    return *reuse;
}

// Holds an accepted connection until its greeting, then its player's name, comes. A relay client has one waiting at
// most (its newer one replaces it and waits for its greeting no longer than it would have), and with every place
// taken the relay client that began to wait longest ago makes room.
MultiPlayer* hold_pending(KeldraSocket* socket) {
    MultiExpirePendingLinks();
    const uint32_t now = kxclock::ticks();
    uint32_t accepted = now;
    int at = -1;
    for (int i = 0; i < MULTI_PENDING_SIZE; ++i) {
        MultiPlayer* link = MultiPendingLinks[i];
        if (link && link->socket && link->socket->peerclient == socket->peerclient) {
            accepted = link->acceptedAt;
            close_pending(i, link->stage == MultiLinkStage::waiting_name ? "was replaced by a newer one before it said a name"
                                               : "was replaced by a newer one before it greeted");
        }
        if (!MultiPendingLinks[i] && at < 0) at = i;
    }
    relay_client_wait(socket->peerclient, now).last = now;
    if (at < 0) {
        const auto since = [now](int i) {
            const MultiPlayer* link = MultiPendingLinks[i];
            return relay_client_wait(link->socket ? link->socket->peerclient : 0, now).since;
        };
        at = 0;
        for (int i = 1; i < MULTI_PENDING_SIZE; ++i)
            if (int32_t(since(i) - since(at)) < 0) at = i;
        close_pending(at, MultiPendingLinks[at]->stage == MultiLinkStage::waiting_name ? "made room for a newer one before it said a name"
                                                             : "made room for a newer one before it greeted");
    }
    MultiPlayer* link = new MultiPlayer(socket);
    link->stage = MultiLinkStage::waiting_greeting;
    link->acceptedAt = accepted;
    link->id = -1;
    MultiPendingLinks[at] = link;
    return link;
}

// What answers the lobby: what its player chooses (a seat, which is a race and a colour, or a picture), Ready and
// the answer to the start. A name comes by itself, and a chat line answers nothing: a program that only chats holds no
// seat past the silent seat's limit.
bool spoken_item(int type) {
    return type == LOBBY_ITEM_SEAT || type == LOBBY_ITEM_PICTURE || type == LOBBY_ITEM_READY ||
           type == LOBBY_ITEM_JOIN_READY || type == LOBBY_ITEM_START_ACK;
}

// Where the host says that it refused a peer: the lobby's chat before the game, the message log in it.
void host_notice(const std::string& text) {
    if (GameStarted) AddSzoveg(CString(text.c_str()), 6);
    else Start_NewChatText(text.c_str(), 1);
}

} // namespace

std::vector<uint8_t> Multi_Greeting(bool reconnect, bool with_id, int16_t id) {
    const char* identity = Multi_ProtocolIdentity();
    std::vector<uint8_t> out(identity, identity + 7);
    out.push_back(reconnect ? 1 : 0);
    if (with_id) put16(out, id);
    out.insert(out.end(), MultiBuildDigest, MultiBuildDigest + MULTI_BUILD_DIGEST_SIZE);
    return out;
}

const char* Multi_ProtocolIdentity() {
    static const char identity[8] = {'Q', 'T', 'V', 'p', base36(MULTI_WIRE_VERSION), base36(SAVE_VERSION / 36),
                                     base36(SAVE_VERSION), 0};
    return identity;
}

// --- Links ---------------------------------------------------------------------------------------------------------

MultiPlayer::MultiPlayer(KeldraSocket* s) : socket(s) {
    if (socket) socket->owner = this;
    heardAt = kxclock::ticks();
    // A client's link to its host, and the peer becoming host, expect the hello that carries a client id.
    if ((!SuperVisor && !Reconnecting) || (Reconnecting && SuperVisorLesz)) chunckLength = 10;
}

MultiPlayer::~MultiPlayer() {
    if (socket) {
        KeldraSocket* s = socket;
        socket = nullptr;
        s->owner = nullptr;
        s->Close();
        delete s;
    }
}

bool MultiPlayer::Send(const void* bytes, int length) {
    if (!socket || !socket->isValid()) return false;
    socket->SendData(length, bytes);
    return true;
}

void MultiPlayer::StartGame() {
    state = MultiLinkState::game_header;
    buffer.clear();
    buffered = 0;
    chunckLength = 6;
}

void MultiPlayer::SetChunckLength(int n) {
    if (n <= 0 || n < buffered) {
        faulty("a chunk length", n, buffered);
        return;
    }
    chunckLength = n;
}

void MultiPlayer::drop(int reason) {
    drop_reason = reason;
    KellMultiplayerBezaras = 1;
    state = MultiLinkState::dead;
}

void MultiPlayer::faulty(const char* what, int a, int b) {
    KXLOG_REPEATED("NETWORK: faulty packet from link %d (%s %d, %d in state %d); the link is closed", int(id), what, a,
                   b, int(state));
    // The peer becoming host drops a faulty reconnection as a host drops a faulty client: the fault is that link's,
    // never the new host's own.
    if (SuperVisor || SuperVisorLesz) {
        drop(MULTI_REASON_KICKED_FAULTY);
        return;
    }
    KellMultiplayerBezaras = 1;
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = MULTI_REASON_HOST_FAULTY;
    state = MultiLinkState::dead;
}

void MultiPlayer::OnReceive(int length, void* bytes) {
    if (length <= 0 || !bytes) return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (MultiPlayerMode) Multi_DumpDelivery(p, length);
    if (parsing) SDL_Log("NETWORK: internal check: a delivery nested in another on link %d", int(id));
    parsing = true;
    KellMultiplayerBezaras = 0;
    size_t left = size_t(length);
    while (state != MultiLinkState::dead && !KellMultiplayerBezaras && size_t(buffered) + left >= size_t(chunckLength)) {
        const size_t n = size_t(chunckLength);
        if (buffered == 0) {
            const uint8_t* chunk = p;
            p += n;
            left -= n;
            ReceiveData(chunk);
        } else {
            const size_t need = n - size_t(buffered);
            buffer.insert(buffer.end(), p, p + need);
            p += need;
            left -= need;
            buffered = 0;
            std::vector<uint8_t> chunk;
            chunk.swap(buffer);
            ReceiveData(chunk.data());
        }
    }
    if (left > 0 && state != MultiLinkState::dead && !KellMultiplayerBezaras) {
        buffer.insert(buffer.end(), p, p + left);
        buffered += int(left);
    }
    parsing = false;
    const int close = KellMultiplayerBezaras;
    KellMultiplayerBezaras = 0;
    if (!close && stage == MultiLinkStage::arriving) {
        // Last: the lobby may refuse the newcomer, which deletes this link; then it takes what the link sent.
        stage = MultiLinkStage::listed;
        char name[24] = "";
        int port = 0;
        if (socket) socket->GetPeerName(name, int(sizeof name), port);
        if (!GameStarted) {
            wait_flag[0] = 1;
            Start_ClientArrived(id, name);
        } else {
            Start_ClientJoined(id, name);
            HandleSendFullData();
        }
        // The running game's admission first, as the lobby's pump took a claim before the other items of a read.
        Multi_TakeJoinItems();
        ReceiveStartData();
        return;
    }
    if (!close) return;
    // Last: dropping deletes this link.
    if (SuperVisor || SuperVisorLesz) {
        MultiDropLink(this, drop_reason ? drop_reason : MULTI_REASON_KICKED_FAULTY);
    } else {
        MultiCloseClient(true);
        ExitToMainScreen();
        AktKep = 15;
        Atlepes = true;
    }
}

void MultiPlayer::ReceiveData(const uint8_t* chunk) {
    if (MultiPlayerMode) Multi_DumpChunk(int(state), chunckLength, chunk);
    switch (state) {
    case MultiLinkState::dead:
        return;
    case MultiLinkState::hello:
        read_hello(chunk);
        return;
    case MultiLinkState::build_digest:
        read_build_digest(chunk);
        return;
    case MultiLinkState::item_header:
        read_item_header(chunk);
        return;
    case MultiLinkState::item_body:
        read_item_body(chunk);
        return;
    case MultiLinkState::item_dropped:
        incoming = MultiItem{};
        expect(MultiLinkState::item_header, 8);
        return;
    case MultiLinkState::game_header:
        read_game_header(chunk);
        return;
    case MultiLinkState::turn_body:
    case MultiLinkState::whole_turn_body:
    case MultiLinkState::wait_names:
    case MultiLinkState::wait_vector:
    case MultiLinkState::join_record:
    case MultiLinkState::seat_key:
    case MultiLinkState::join_rule:
    case MultiLinkState::removals:
        read_game_body(chunk);
        return;
    }
}

void MultiPlayer::expect(MultiLinkState next, int length) {
    state = next;
    SetChunckLength(length);
}

void MultiPlayer::read_disconnect(const uint8_t* chunk) {
    // Only a host throws a peer out: a client's disconnect would set the host's own reason.
    if (SuperVisor || SuperVisorLesz) {
        faulty("a disconnect from a client", le_get16(chunk + 2), 0);
        return;
    }
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = le_get16(chunk + 2);
    // A program of another build hears why only here: the host told it.
    if (YouAreDisconnectedReason == MULTI_REASON_VERSION)
        SDL_Log("NETWORK: the host refused this program: the game runs another version of it");
    else
        SDL_Log("NETWORK: the host ended this program's link with reason %d: %s", int(YouAreDisconnectedReason),
                YouAreDisconnectedReason >= 1 && YouAreDisconnectedReason <= MULTI_REASON_LAST
                    ? static_cast<const char*>(GetString(18, 4, YouAreDisconnectedReason))
                    : "an unknown reason");
}

void MultiPlayer::read_hello(const uint8_t* chunk) {
    if (le_get16(chunk) == DISCONNECT) {
        read_disconnect(chunk);
        return;
    }
    if (!greeting_ok(chunk)) return;
    hello.assign(chunk, chunk + chunckLength);
    expect(MultiLinkState::build_digest, MULTI_BUILD_DIGEST_SIZE);
}

void MultiPlayer::read_build_digest(const uint8_t* chunk) {
    if (!build_ok(chunk)) return;
    std::vector<uint8_t> greeting;
    greeting.swap(hello);
    take_greeting(greeting);
}

void MultiPlayer::take_greeting(const std::vector<uint8_t>& greeting) {
    const uint8_t* chunk = greeting.data();
    const bool reconnection = chunk[7] != 0;
    const bool takes_id = (!Reconnecting && !SuperVisor && reconnectMark != -1) || reconnectMark == 1;
    if (takes_id && greeting.size() >= 10) {
        const int16_t claimed = le_get16(chunk + 8);
        if (reconnectMark == 1) {
            if (!reconnection_ok(claimed)) return;
            if (IsPending() && !admit(true)) return;
            if (++ReconnectIdNum >= ProgramMachines) wait_flag[1] = 1;
        }
        const bool first_link = reconnectMark == 0;
        reconnectMark = 0;
        id = claimed;
        if (id >= MultiClientNextID) MultiClientNextID = int16_t(id + 1);
        if (first_link && !reconnection && !SuperVisor && !SuperVisorLesz) introduce_self();
    } else if (IsPending()) {
        // A host takes only first connections; a reconnection goes to the peer becoming host.
        if (reconnection) {
            faulty("a greeting's reconnection flag", chunk[7], 0);
            return;
        }
        if (!introduce()) return;
    }
    // A first connection goes on to pre-game items, a reconnection (a host change) straight to the game's packets.
    if (reconnection) expect(MultiLinkState::game_header, 6);
    else expect(MultiLinkState::item_header, 8);
}

void MultiPlayer::read_item_header(const uint8_t* chunk) {
    if (le_get16(chunk) == DISCONNECT) {
        read_disconnect(chunk);
        return;
    }
    const int16_t type = le_get16(chunk);
    const int32_t length = le_get32(chunk + 2);
    const int16_t sender = le_get16(chunk + 6);
    if (length <= 0 || length > MULTI_ITEM_MAX) {
        faulty("an item length", length, type);
        return;
    }
    // The host relays items with their sender: a client may only speak for itself.
    if (SuperVisor && sender != id) {
        faulty("an item sender", sender, id);
        return;
    }
    const bool unnamed = stage == MultiLinkStage::waiting_name;
    // A link that has not said who plays on it gives its name first, in a name's size: what comes before it is
    // nobody's yet, and is dropped.
    if (unnamed && type == LOBBY_ITEM_NAME && length > LOBBY_NAME_SIZE) {
        faulty("a name's length", length, type);
        return;
    }
    // Queued once whole: the lobby may take items while a body is still on its way.
    incoming = MultiItem{};
    incoming.type = type;
    incoming.length = length;
    incoming.sender = sender;
    // An item the lobby never takes would wait here for good (and on every client it was relayed to): its body is
    // read past and dropped.
    if (type != LOBBY_ITEM_JOIN_TAKEN && !Start_TakesItem(type, !SuperVisor)) {
        KXLOG_REPEATED("NETWORK: item %d of %d bytes from %d is no lobby item; dropped", int(type), int(length),
                       int(sender));
        expect(MultiLinkState::item_dropped, length);
        return;
    }
    if (unnamed && type != LOBBY_ITEM_NAME) {
        KXLOG_REPEATED("NETWORK: item %d from relay client %d before its name; dropped", int(type),
                       socket ? int(socket->peerclient) : 0);
        expect(MultiLinkState::item_dropped, length);
        return;
    }
    if (queued_bytes() + size_t(length) > MULTI_QUEUE_MAX) {
        faulty("items queued past their cap", length, int(items.size()));
        return;
    }
    expect(MultiLinkState::item_body, length);
}

void MultiPlayer::read_item_body(const uint8_t* chunk) {
    items.push_back(std::move(incoming));
    incoming = MultiItem{};
    itemCapacity = std::max<int>(itemCapacity, int(items.capacity()));
    itemCount = int(items.size());
    MultiItem& item = items.back();
    item.bytes.assign(chunk, chunk + item.length);
    // What a client sends is the host's business: even a chat line reaches the others only as the lobby passes it on
    // (a seat's lines that it takes, in a line's size).
    if (SuperVisor && spoken_item(item.type)) {
        heardAt = kxclock::ticks();
        quietWarned = false;
    }
    const bool named = stage == MultiLinkStage::waiting_name && item.type == LOBBY_ITEM_NAME;
    // The game-phase framing starts after the item that takes the newcomer into the game.
    if (item.type == LOBBY_ITEM_JOIN_TAKEN) StartGame();
    else expect(MultiLinkState::item_header, 8);
    if (named && !admit(false)) return;
    // Until the lobby has seated a named link, what it sent waits on it: its name would find no seat.
    if (stage == MultiLinkStage::arriving) return;
    Multi_TakeJoinItems();
    ReceiveStartData();
}

void MultiPlayer::read_game_header(const uint8_t* chunk) {
    const int type = le_get16(chunk);
    const int word = le_get16(chunk + 2);
    const int sender = le_get16(chunk + 4);
    switch (type) {
    case DISCONNECT:
        read_disconnect(chunk);
        return;
    case 20:
        if (!SuperVisor) {
            if (word >= 1 && word <= ProgramPlayers && word <= 18) {
                PlayerKi[word] = 2;
                --ProgramMachines;
            } else {
                KXLOG_REPEATED("NETWORK: empire %d to become a computer player is no player's; dropped", word);
            }
        }
        return;
    case MULTI_PACKET_TURN:
    case MULTI_PACKET_SIGNED_TURN:
    case MULTI_PACKET_SEALED_TURN:
    case MULTI_PACKET_WHOLE_TURN:
    case MULTI_PACKET_SEALED_WHOLE_TURN:
        if (word < 4) {
            faulty("a turn packet length", word, type);
            return;
        }
        packetSender = int16_t(sender);
        packetLength = int16_t(word);
        header.assign(chunk, chunk + 6);
        expect(type == MULTI_PACKET_WHOLE_TURN || type == MULTI_PACKET_SEALED_WHOLE_TURN ? MultiLinkState::whole_turn_body
                                                                                     : MultiLinkState::turn_body,
               word);
        return;
    case MULTI_PACKET_WAIT_NAMES:
    case MULTI_PACKET_WAIT_VECTOR:
    case MULTI_PACKET_JOIN_RECORD:
        if ((type == MULTI_PACKET_WAIT_NAMES && word < 1) || (type == MULTI_PACKET_WAIT_VECTOR && word != 9) ||
            (type == MULTI_PACKET_JOIN_RECORD && word != MULTI_JOIN_RECORD_SIZE)) {
            faulty("a packet length", word, type);
            return;
        }
        header.assign(chunk, chunk + 6);
        expect(type == MULTI_PACKET_WAIT_NAMES    ? MultiLinkState::wait_names
               : type == MULTI_PACKET_WAIT_VECTOR ? MultiLinkState::wait_vector
                                                  : MultiLinkState::join_record,
               word);
        return;
    case MULTI_PACKET_SEAT_KEY:
        // Only the host gives a seat its key.
        if (SuperVisor || SuperVisorLesz || word != SEAT_KEY_PACKET_SIZE) {
            faulty("a seat key packet", word, type);
            return;
        }
        expect(MultiLinkState::seat_key, word);
        return;
    case MULTI_PACKET_JOIN_RULE:
    case MULTI_PACKET_REMOVALS:
        // Only the host sends its rule.
        if (SuperVisor || SuperVisorLesz ||
            word != (type == MULTI_PACKET_JOIN_RULE ? MULTI_JOIN_RULE_SIZE : LOBBY_REMOVALS_PACKET_SIZE)) {
            faulty("a host's rule packet", word, type);
            return;
        }
        expect(type == MULTI_PACKET_JOIN_RULE ? MultiLinkState::join_rule : MultiLinkState::removals, word);
        return;
    case 40: {
        std::vector<uint8_t> pong;
        put16(pong, 41);
        put16(pong, word);
        put16(pong, EN);
        Send(pong.data(), int(pong.size()));
        return;
    }
    case 41:
        if (sender >= 1 && sender <= 8) ReceivePong(sender, word);
        else KXLOG_REPEATED("NETWORK: a pong names empire %d; dropped", sender);
        return;
    default:
        faulty("a packet type", type, word);
        return;
    }
}

void MultiPlayer::read_game_body(const uint8_t* chunk) {
    if (state == MultiLinkState::join_record) {
        Multi_ReceiveJoinRecord(chunk);
    } else if (state == MultiLinkState::seat_key) {
        SeatKeys_TakePacket(chunk, chunckLength);
    } else if (state == MultiLinkState::join_rule) {
        Multi_TakeJoinRule(chunk, kxclock::ticks());
    } else if (state == MultiLinkState::removals) {
        if (!Start_TakeRemovals(chunk, chunckLength)) {
            faulty("a removals packet", chunk[0], chunckLength);
            return;
        }
    } else {
        std::vector<uint8_t> packet = header;
        packet.insert(packet.end(), chunk, chunk + chunckLength);
        // The host reads the sender from the link, never from the packet.
        Multi_ReceivePacket(id, packet.data(), packet.size());
    }
    expect(MultiLinkState::game_header, 6);
}

bool MultiPlayer::greeting_ok(const uint8_t* chunk) {
    const char* identity = Multi_ProtocolIdentity();
    if (std::memcmp(chunk, identity, 7) == 0) return true;
    other_build(greeting_text(chunk), identity);
    return false;
}

bool MultiPlayer::build_ok(const uint8_t* digest) {
    if (std::memcmp(digest, MultiBuildDigest, MULTI_BUILD_DIGEST_SIZE) == 0) return true;
    // The identity is the same: the builds' digests tell them apart.
    other_build(digest_text(digest), digest_text(MultiBuildDigest));
    return false;
}

void MultiPlayer::other_build(const std::string& theirs, const std::string& ours) {
    Multi_LogRefusal("NETWORK: relay client %d greets as %s, this program is %s; the link is closed",
            socket ? int(socket->peerclient) : 0, theirs.c_str(), ours.c_str());
    if (SuperVisor || SuperVisorLesz) {
        host_notice("A player of another version of the game (" + theirs + ", this game " + ours + ") was refused.");
        drop(MULTI_REASON_VERSION);
        return;
    }
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = MULTI_REASON_VERSION;
    KellMultiplayerBezaras = 1;
    state = MultiLinkState::dead;
}

bool MultiPlayer::reconnection_ok(int16_t claimed) {
    // Only the machine that held the seat takes it back, by the relay address the lobby noted for it (the relay
    // names the sender of every message, which no client can forge), and only once.
    const int from = socket ? socket->peerclient : 0;
    int seat = 0;
    for (int e = 1; e <= ProgramPlayers && e <= 8 && !seat; ++e)
        if (e != EN && PlayerKi[e] == 1 && claimed > 0 && PlayerHanyasKliens[e] == claimed) seat = e;
    const char* why = nullptr;
    if (!seat) why = "names no player of this game";
    else if (from <= 0 || force_atoi(PlayerIPAddr[seat]) != from) why = "comes from another machine than the seat's";
    for (int i = 0; i < MultiListNum && !why; ++i)
        if (MultiList[i] && MultiList[i] != this && !MultiList[i]->closed && MultiList[i]->id == claimed)
            why = "names a seat that is back already";
    if (!why) return true;
    KXLOG_REPEATED("NETWORK: a reconnection from relay client %d naming client %d (empire %d) %s; refused", from,
                   int(claimed), seat, why);
    drop(MULTI_REASON_KICKED_FAULTY);
    return false;
}

bool MultiPlayer::admit(bool reconnect) {
    int at = free_slot();
    // In a running game a link that has proved nothing holds none that another needs.
    if (!reconnect && SuperVisor && GameStarted) at = Multi_MakeRoomInARunningGame(this);
    if (at < 0) {
        Multi_LogRefusal("NETWORK: relay client %d greeted, but all %d links are taken; refused",
                         socket ? int(socket->peerclient) : 0, MULTI_LIST_SIZE);
        drop(MULTI_REASON_FULL);
        return false;
    }
    for (MultiPlayer*& link : MultiPendingLinks)
        if (link == this) link = nullptr;
    stage = MultiLinkStage::listed;
    slot = int16_t(at);
    MultiList[at] = this;
    MultiListNum = std::max(MultiListNum, at + 1);
    if (reconnect) {
        const std::vector<uint8_t> h = Multi_Greeting(true, false, 0);
        Send(h.data(), int(h.size()));
        return true;
    }
    stage = MultiLinkStage::arriving;
    return true;
}

bool MultiPlayer::introduce() {
    // A slot may come free before the name does, but a greeting that finds none now has no prospect of one (in a
    // running game, a link that has proved nothing makes room for it as its name comes).
    if (free_slot() < 0 && !Multi_UnprovedLinkBesides(this)) {
        Multi_LogRefusal("NETWORK: relay client %d greeted, but all %d links are taken; refused",
                         socket ? int(socket->peerclient) : 0, MULTI_LIST_SIZE);
        drop(MULTI_REASON_FULL);
        return false;
    }
    stage = MultiLinkStage::waiting_name;
    greetedAt = kxclock::ticks();
    id = GetNextClientID();
    const std::vector<uint8_t> h = Multi_Greeting(false, true, id);
    Send(h.data(), int(h.size()));
    return true;
}

void MultiPlayer::introduce_self() {
    char name[LOBBY_NAME_SIZE];
    Start_OwnName(name);
    std::vector<uint8_t> item;
    put16(item, LOBBY_ITEM_NAME);
    put32(item, LOBBY_NAME_SIZE);
    put16(item, id);
    item.insert(item.end(), name, name + LOBBY_NAME_SIZE);
    Send(item.data(), int(item.size()));
}

size_t MultiPlayer::queued_bytes() const {
    size_t n = 0;
    for (const MultiItem& item : items) n += item.bytes.size();
    return n;
}

void MultiPlayer::OnCloseSocket() {
    // A link that never greeted was nobody's: it goes with the pending list.
    if (IsPending()) {
        closed = 1;
        return;
    }
    if (!GameStarted) {
        closed = 1;
        // Last: a client's lobby leaves for the menu when its host has gone, which deletes this link.
        if (KapcsolatEl) Start_ClientDeleted(id);
        return;
    }
    if (SuperVisor || SuperVisorLesz) {
        closed = 1;
        if (id > 0) SeatKeys_Forget(id);
        // A returning player whose link ends while the new host waits for the others has not come back: he may try
        // again, and if he does not, the wait's end hands his empire on as any absent player's.
        if (SuperVisorLesz) {
            if (ReconnectIdNum > 1) --ReconnectIdNum;
            if (ReconnectIdNum < ProgramMachines) wait_flag[1] = 0;
            return;
        }
        int empire = 0;
        // Only the first eight empires are players: their data is what the turn tables index. A link without a
        // client id of its own (a reconnection whose hello never came or was refused) was nobody's.
        for (int e = 1; e <= ProgramPlayers && e <= 8 && !empire && id > 0; ++e)
            if (PlayerHanyasKliens[e] == id) empire = e;
        if (empire) {
            if (empire == MultiPlayer_ClientJoinNo) {
                Multi_JoinerLeft();
            } else {
                SDL_Log("NETWORK: the link of %.10s (empire %d, relay client %d) %s; the empire leaves the game",
                        PlayerNev[empire], empire, socket ? int(socket->peerclient) : 0,
                        socket && socket->relay_lost ? "was closed by the relay, which lost a message of it"
                                                     : "closed");
                for (int t = datarecv_lasts[empire] + 1; t <= Multi_ido + 6; ++t)
                    Multi_ReceiveGameData(MultiGameData(empire, 0, nullptr), t);
                for (int i = 1; i <= 8; ++i)
                    if (PlayerPicKonvert[i] == id) PlayerPicKonvert[i] = -1;
                SendClientLeaving(empire);
                if (DEBUGLEHET) AddSzoveg(CString(PlayerNev[empire]) + " leaving the game.", 6);
            }
        }
        HandleSendFullData();
        wait_flag[0] = 1;
        return;
    }
    closed = 1;
    // The relay cut the link to a host that is still there: a host change would be this player's alone, and playing
    // on alone a world of his own. He leaves for the menu instead; the host keeps his empire for his key.
    if (socket && socket->relay_lost && !YouAreDisconnected) {
        SDL_Log("NETWORK: the relay lost a message of this program's link to the host (relay client %d) and closed "
                "it; the game is left, to be joined again",
                int(socket->peerclient));
        YouAreDisconnected = 1;
        YouAreDisconnectedReason = MULTI_REASON_RELAY_LOST_LINK;
    }
    Multi_HostLost();
}

bool MultiPlayer::Newgame_Get_Ptr(int16_t type, int16_t& sender, void** bytes, int* length) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].type != type) continue;
        MultiItem item = std::move(items[i]);
        items.erase(items.begin() + std::ptrdiff_t(i));
        itemCount = int(items.size());
        sender = item.sender;
        if (length) *length = item.length;
        if (bytes) {
            *bytes = std::malloc(item.bytes.size() + 1);
            if (*bytes) std::memcpy(*bytes, item.bytes.data(), item.bytes.size());
        }
        return true;
    }
    return false;
}

bool MultiPlayer::Newgame_Get(int16_t type, int16_t& sender, void* out, int capacity, int* length) {
    for (size_t i = 0; i < items.size();) {
        if (items[i].type != type) {
            ++i;
            continue;
        }
        MultiItem item = std::move(items[i]);
        items.erase(items.begin() + std::ptrdiff_t(i));
        itemCount = int(items.size());
        if (item.length > capacity) {
            KXLOG_REPEATED("NETWORK: item %d of %d bytes from %d is larger than its %d-byte buffer; dropped", int(type),
                           int(item.length), int(item.sender), capacity);
            continue;
        }
        sender = item.sender;
        if (length) *length = item.length;
        if (out) std::memcpy(out, item.bytes.data(), size_t(item.length));
        return true;
    }
    return false;
}

// --- Connecting and closing ----------------------------------------------------------------------------------------

MultiError MultiConnectServer() {
    SuperVisor = true;
    multi_listening_socket = new KeldraSocket;
    if (!multi_listening_socket->Create(1)) return {2, 0};
    if (!multi_listening_socket->Bind(MULTI_HOST_PORT)) return {3, 0};
    if (!multi_listening_socket->Listen()) return {4, 0};
    return {};
}

MultiError MultiConnectClientHelper(const char* address, bool first) {
    SuperVisor = false;
    KeldraSocket* socket = new KeldraSocket;
    delete MultiServer;
    MultiServer = new MultiPlayer(socket);
    last_conn_ip = address ? address : "";
    if (!socket->Connect(last_conn_ip.c_str(), first ? MULTI_HOST_PORT : MULTI_CLIENT_PORT, MULTI_CONNECT_TIMEOUT_MS))
        return {5, socket->lasterror};
    if (first) {
        const std::vector<uint8_t> h = Multi_Greeting(false, false, 0);
        MultiServer->Send(h.data(), int(h.size()));
        host_greeted_at = kxclock::ticks();
        MultiCloseListeningSocket();
        multi_listening_socket = new KeldraSocket;
        if (!multi_listening_socket->Create(1)) return {2, 0};
        if (!multi_listening_socket->Bind(MULTI_CLIENT_PORT)) return {3, 0};
        if (!multi_listening_socket->Listen()) return {4, 0};
    }
    return {};
}

MultiError MultiConnectClient(const char* address, bool first) {
    const MultiError r = MultiConnectClientHelper(address, first);
    if (r.error) {
        MultiCloseInfoSocket(false);
        MultiCloseClient(false);
    }
    return r;
}

void NewConnectionAccepted(KeldraSocket* socket) {
    if (!socket) return;
    if (!SuperVisor) {
        if (!(Reconnecting && SuperVisorLesz)) {
            socket->Close();
            delete socket;
            return;
        }
        // The peer becoming host waits only for the machines of the players who are to come back.
        if (!returning_machine(socket->peerclient)) {
            KXLOG_REPEATED("NETWORK: relay client %d is no returning player's machine; its connection is refused",
                           int(socket->peerclient));
            refuse(socket, MULTI_REASON_KICKED_FAULTY);
            return;
        }
        MultiPlayer* link = hold_pending(socket);
        link->reconnectMark = 1;
        link->newgamePermit = 0;
        return;
    }
    // The client id and the hello follow the greeting (introduce), the slot and the seat the player's name (admit);
    // in a running game the program's claim to a seat decides whether it may enter, and what it is told if not: its
    // build is checked first, and a player taking his own empire back is not held off by another's question.
    hold_pending(socket);
}

int16_t GetNextClientID() {
    for (int e = 1; e <= ProgramPlayers && e <= 18; ++e)
        if (PlayerHanyasKliens[e] >= MultiClientNextID && PlayerHanyasKliens[e] < INT16_MAX)
            MultiClientNextID = int16_t(PlayerHanyasKliens[e] + 1);
    const auto held = [](int16_t id) {
        for (int e = 1; e <= 18; ++e)
            if (PlayerHanyasKliens[e] == id) return true;
        for (const MultiPlayer* link : MultiList)
            if (link && link->id == id) return true;
        for (const MultiPlayer* link : MultiPendingLinks)
            if (link && link->id == id) return true;
        return false;
    };
    for (int tries = 0; tries < INT16_MAX; ++tries) {
        if (MultiClientNextID < 1 || MultiClientNextID == INT16_MAX) MultiClientNextID = 1;
        if (!held(MultiClientNextID)) return MultiClientNextID++;
        ++MultiClientNextID;
    }
    return MultiClientNextID;
}

void Multi_LogRefusal(const char* format, ...) {
    static kxlog::budget_t budget(MULTI_REFUSAL_LOG_BURST, MULTI_REFUSAL_LOG_REFILL_MS);
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    kxlog::write_budgeted(budget, kxclock::ticks(), "%s", text);
}

void MultiKickClient(int id, int reason) {
    // A link that parses its own delivery now (the lobby refusing what it sent) goes once that is done.
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->id == id && MultiList[i]->IsParsing()) {
            MultiList[i]->DropOnceParsed(reason);
            return;
        }
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        if (!link || link->id != id) continue;
        const std::vector<uint8_t> packet = disconnect_packet(reason, link->newgamePermit ? 8 : 6);
        link->Send(packet.data(), int(packet.size()));
    }
    MultiCloseServer(int16_t(id), true);
}

void MultiDropLink(MultiPlayer* link, int reason) {
    if (!link) return;
    // A peer whose greeting is not answered yet reads the hello's size: 10 bytes from a host, 8 from a new host.
    const size_t size = link->stage == MultiLinkStage::waiting_greeting ? (SuperVisor ? 10 : 8) : link->newgamePermit ? 8 : 6;
    const std::vector<uint8_t> packet = disconnect_packet(reason, size);
    link->Send(packet.data(), int(packet.size()));
    for (MultiPlayer*& waiting : MultiPendingLinks)
        if (waiting == link) {
            waiting = nullptr;
            delete link;
            return;
        }
    for (int i = 0; i < MultiListNum; ++i) {
        if (MultiList[i] != link) continue;
        if (link->socket && link->socket->isValid() && !link->closed) link->OnCloseSocket();
        MultiList[i] = nullptr;
        delete link;
        while (MultiListNum > 0 && !MultiList[MultiListNum - 1]) --MultiListNum;
        return;
    }
    // Not a listed link: its socket closes, and the link goes with the listing that holds it.
    if (link->socket) link->socket->Close();
    link->closed = 1;
}

void MultiCloseServer(int16_t id, bool cleanup) {
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        if (!link || (id != -1 && link->id != id)) continue;
        if (id != -1 && link->socket && link->socket->isValid() && !link->closed) link->OnCloseSocket();
        MultiList[i] = nullptr;
        delete link;
    }
    while (MultiListNum > 0 && !MultiList[MultiListNum - 1]) --MultiListNum;
    if (id == -1) {
        MultiExpirePendingLinks(true);
        MultiCloseListeningSocket();
        if (cleanup) SocketCleanUp();
    }
}

void MultiCloseClient(bool cleanup) {
    delete MultiServer;
    MultiServer = nullptr;
    MultiCloseListeningSocket();
    if (cleanup) SocketCleanUp();
}

void MultiCloseListeningSocket() {
    if (!multi_listening_socket) return;
    multi_listening_socket->Close();
    delete multi_listening_socket;
    multi_listening_socket = nullptr;
}

void MultiHandleClosure() {
    if (!KapcsolatEl) return;
    Multi_HandleHostLost();
    MultiExpirePendingLinks();
    MultiGiveUpSilentHost();
    if (GameStarted) Multi_ExpireJoinQuestion(kxclock::ticks());
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->closed) {
            delete MultiList[i];
            MultiList[i] = nullptr;
        }
}

void MultiExpirePendingLinks(bool everyone) {
    const uint32_t now = kxclock::ticks();
    for (int i = 0; i < MULTI_PENDING_SIZE; ++i) {
        MultiPlayer* link = MultiPendingLinks[i];
        if (!link) continue;
        // Signed: a clock that steps back a little is no time passed.
        const bool unnamed = link->stage == MultiLinkStage::waiting_name;
        const bool late = unnamed ? int32_t(now - link->greetedAt) > int32_t(MULTI_NAME_MS)
                                            : int32_t(now - link->acceptedAt) > int32_t(MULTI_GREETING_MS);
        const char* why = unnamed ? (late ? "greeted and said no name in time" : "greeted and said no name")
                                            : late ? "sent no greeting in time" : "never greeted";
        if (everyone || late || link->closed) close_pending(i, why);
    }
}

bool MultiLink_HostNeverAnswered() {
    // A relay link that went down ends every connection: that says nothing of the host.
    return !SuperVisor && MultiServer && !host_answered(*MultiServer) && qtvserver::instance &&
           qtvserver::instance->linkup.load();
}

void MultiGiveUpSilentHost() {
    if (SuperVisor || GameStarted || Reconnecting || !MultiPlayerMode) return;
    MultiPlayer* link = MultiServer;
    if (!link || link->closed || !link->socket || link->socket->state != 2 || host_answered(*link)) return;
    // Signed: a clock that steps back a little is no time passed.
    if (int32_t(kxclock::ticks() - host_greeted_at) <= int32_t(MULTI_HOST_ANSWER_MS)) return;
    SDL_Log("NETWORK: the host (relay client %d) has not answered in %u s: nobody hosts that game any more; the "
            "connection is given up",
            int(link->socket->peerclient), unsigned(MULTI_HOST_ANSWER_MS / 1000));
    // Last: the lobby leaves, which deletes the link and its socket.
    link->socket->OnClose(0);
}

void ExitToMainScreen() {
    if (MultiPlayerMode) {
        // Only a client that has a relay link tells it; leaving opens no new connection.
        if (qtvserver::instance) qtvserver::instance->send("cmd:info,nam:,stat:0");
        MultiCloseInfoSocket(false);
        if (SuperVisor) MultiCloseServer(-1, true);
        else MultiCloseClient(true);
        MultiPlayerMode = false;
    }
    KapcsolatEl = false;
    GameStarted = false;
    Desync = 0;
    TutorialPaused = false;
    TutorialActive = false;
    WaitingForVector.Disable();
}

void ExitToIrc() {
    if (SuperVisor) {
        Irc_StopGame();
        MultiCloseServer(-1, false);
    } else {
        MultiCloseClient(false);
    }
    Irc_JoinLastChannel();
    if (MultiInfoSender) MultiOpenInfoSocket(2);
    KapcsolatEl = false;
    GameStarted = false;
}

void LogonStartScreen(bool host, bool multiplayer) {
    SuperVisor = host;
    SuperVisorLesz = false;
    MultiPlayerMode = multiplayer;
    GameStarted = false;
    KapcsolatEl = true;
    Reconnecting = 0;
    YouAreDisconnected = 0;
    if (IrcEntered) {
        if (host) Irc_StartGame();
        Irc_PartLastChannel();
    }
    if (multiplayer && host) MultiOpenInfoSocket(0);
    if (multiplayer) Start_Init();
}

void LogMultiInfo() {}

// --- Dump files ----------------------------------------------------------------------------------------------------

void Multi_DumpDelivery(const uint8_t* bytes, int length) {
    if (!dumps_on()) return;
    FILE* f = std::fopen("recvdump.!", "a");
    if (!f) return;
    std::fprintf(f, "- %d - ", length);
    if (length <= 500) {
        for (int i = 0; i < length; ++i) std::fprintf(f, " %02X", bytes[i]);
    } else {
        std::fprintf(f, "First 250 bytes:\n");
        for (int i = 0; i < 250; ++i) std::fprintf(f, " %02X", bytes[i]);
        std::fprintf(f, "\nLast 250 bytes:\n");
        for (int i = length - 250; i < length; ++i) std::fprintf(f, " %02X", bytes[i]);
    }
    std::fprintf(f, "\n");
    std::fclose(f);
}

void Multi_DumpChunk(int state, int chunckLength, const uint8_t* bytes) {
    if (!dumps_on()) return;
    FILE* f = std::fopen("hexdump.!", "a");
    if (!f) return;
    std::fprintf(f, "%3d %3d", state, chunckLength);
    if (chunckLength < 500)
        for (int i = 0; i < chunckLength; ++i) std::fprintf(f, " %02X", bytes[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
}

// --- Pre-game items ------------------------------------------------------------------------------------------------

void Newgame_Send(int16_t type, int16_t sender, int length, const void* bytes, int key) {
    if (!MultiPlayerMode) return;
    if (length < 0 || (length > 0 && !bytes)) {
        SDL_Log("NETWORK: internal check: item %d of %d bytes", int(type), length);
        return;
    }
    std::vector<uint8_t> item;
    put16(item, type);
    put32(item, length);
    put16(item, sender);
    item.insert(item.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    if (SuperVisor) {
        for (int i = 0; i < MultiListNum; ++i) {
            MultiPlayer* link = MultiList[i];
            if (link && link->socket && link->newgamePermit && (key == -1 || link->id == key))
                link->Send(item.data(), int(item.size()));
        }
    } else if (MultiServer && MultiServer->socket && MultiServer->newgamePermit) {
        MultiServer->Send(item.data(), int(item.size()));
    }
}

bool Newgame_GetI32(int16_t type, int16_t& sender, int32_t& value) {
    uint8_t bytes[4];
    int length = 0;
    while (Newgame_Get(type, sender, bytes, 4, &length)) {
        if (length == 4) {
            value = le_get32(bytes);
            return true;
        }
        KXLOG_REPEATED("NETWORK: item %d of %d bytes; dropped", int(type), length);
    }
    return false;
}

bool Newgame_Get(int16_t type, int16_t& sender, void* buffer, int capacity, int* length) {
    if (!MultiPlayerMode) return false;
    if (SuperVisor) {
        for (int i = 0; i < MultiListNum; ++i) {
            MultiPlayer* link = MultiList[i];
            if (!link) continue;
            while (link->Newgame_Get(type, sender, buffer, capacity, length))
                if (sender != 0) return true;
        }
        return false;
    }
    if (!MultiServer) return false;
    while (MultiServer->Newgame_Get(type, sender, buffer, capacity, length))
        if (sender != GetMyID()) return true;
    return false;
}

bool Newgame_Get_Ptr(int16_t type, int16_t& sender, void** bytes, int* length) {
    if (!MultiPlayerMode) return false;
    if (SuperVisor) {
        for (int i = 0; i < MultiListNum; ++i) {
            MultiPlayer* link = MultiList[i];
            if (!link) continue;
            while (link->Newgame_Get_Ptr(type, sender, bytes, length)) {
                if (sender != 0) return true;
                if (bytes) std::free(*bytes);
            }
        }
        return false;
    }
    if (!MultiServer) return false;
    while (MultiServer->Newgame_Get_Ptr(type, sender, bytes, length)) {
        if (sender != GetMyID()) return true;
        if (bytes) std::free(*bytes);
    }
    return false;
}

int Newgame_IsAny() {
    if (SuperVisor) {
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i] && MultiList[i]->itemCount > 0) return (i + 1) * 10000 + MultiList[i]->itemCount;
        return 0;
    }
    return MultiServer ? MultiServer->itemCount : 0;
}

void SetNewgamePermit(int empire) {
    if (empire == -1) {
        for (int i = 0; i < MultiListNum; ++i)
            if (MultiList[i]) MultiList[i]->newgamePermit = 0;
        if (MultiServer) MultiServer->newgamePermit = 0;
        return;
    }
    if (empire < 1 || empire > 18) return;
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->id == PlayerHanyasKliens[empire]) MultiList[i]->newgamePermit = 0;
}

int16_t GetMyID() {
    if (SuperVisor) return 0;
    return MultiServer ? MultiServer->id : 0;
}

void SendLine(const char* text) {
    if (GameStarted || StartNowStarting || !text || !*text) return;
    Newgame_Send(1, GetMyID(), int(std::strlen(text)) + 1, text, -1);
}

void MultiTemp() {}

// --- The links the turn engine sends on ----------------------------------------------------------------------------

namespace {
MultiPlayer* link_of(int client) {
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->id == client && !MultiList[i]->closed) return MultiList[i];
    return nullptr;
}
} // namespace

namespace {
static_assert(MULTI_SIGNATURE_SIZE == SEAT_SIGNATURE_SIZE);

// What the world asks of the network (world/multipl_transport.h): the links the turns go on, the seats' keys over
// the texts of a turn and a share, a join's hold, and the network's part of a game's start and end.
const MultiTransport network_transport = {
    [](int client) { return MultiLink_Connected(client); },
    [] { return MultiLink_ServerUp(); },
    [](int client, const std::vector<uint8_t>& packet) { MultiLink_SendToClient(client, packet); },
    [](const std::vector<uint8_t>& packet) { MultiLink_SendToServer(packet); },
    [](int seat) { return SeatKeys_Held(seat); },
    [](int signer, int turn, const uint8_t* data, size_t size, const uint8_t* signature) {
        return SeatKeys_SignedBy(signer, SeatKeys_TurnText(turn, signer, data, size), signature);
    },
    [](int empire, int turn, const uint8_t* data, size_t size, const uint8_t* signature) {
        return SeatKeys_SignedBy(empire, SeatKeys_ShareText(turn, empire, data, size), signature);
    },
    [](int turn, const uint8_t* data, size_t size, uint8_t* signature) {
        return SeatKeys_SignAsOwnSeat(SeatKeys_TurnText(turn, EN, data, size), signature);
    },
    [](int turn, const uint8_t* data, size_t size, uint8_t* signature) {
        return SeatKeys_SignAsOwnSeat(SeatKeys_ShareText(turn, EN, data, size), signature);
    },
    [](int turn) { return Multi_JoinHolds(turn); },
    [](int turn) { Multi_JoinTakesEffect(turn); },
    [] { MultiNetwork_GameStarts(); },
    [] {
        Start_AnnounceRunningGame();
        if (IrcEntered) {
            Irc_Disconnect(false);
            IrcEntered = false;
        }
    },
    [] { ExitToMainScreen(); },
};
QTV_AT_START(Multi_Transport = &network_transport);
} // namespace

bool MultiLink_Connected(int client) {
    if (MultiLink_Tap) return MultiLink_Tap->connected(client);
    const MultiPlayer* link = link_of(client);
    return link && link->socket && link->socket->isValid();
}

int MultiLink_FreeSlot() { return free_slot(); }

int MultiLink_RelayClientOf(int client) {
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && MultiList[i]->id == client && client > 0)
            return MultiList[i]->socket ? int(MultiList[i]->socket->peerclient) : 0;
    return 0;
}

bool MultiLink_ServerUp() {
    if (MultiLink_Tap) return MultiLink_Tap->server_up();
    return MultiServer && !MultiServer->closed && MultiServer->socket && MultiServer->socket->isValid();
}

bool MultiLink_SendToClient(int client, const std::vector<uint8_t>& packet) {
    if (MultiLink_Tap) return MultiLink_Tap->send_to_client(client, packet);
    MultiPlayer* link = link_of(client);
    return link && link->Send(packet.data(), int(packet.size()));
}

bool MultiLink_SendToServer(const std::vector<uint8_t>& packet) {
    if (MultiLink_Tap) return MultiLink_Tap->send_to_server(packet);
    return MultiLink_ServerUp() && MultiServer->Send(packet.data(), int(packet.size()));
}

void MultiNetwork_GameStarts() {
    // The developer switches a single-player game left (computer players off, forced answers, fleet speed ...)
    // would act on this peer alone; only the logging settings of the configuration stay. Cheat mode goes too: its
    // keys and its bent rules would change this peer's world alone, and "debug" cannot be typed in the game.
    for (int i = 0; i < int(std::size(DebugData)); ++i)
        if (i != DEBUG_LOG_OFF && i != DEBUG_SINGLELOG && i != DEBUG_LOGLEVEL) DebugData[i] = 0;
    DEBUGX = false;
    if (qtvserver::instance) qtvserver::instance->send("cmd:info,nam:,stat:1");
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] && !MultiList[i]->IsGameStarted()) MultiList[i]->StartGame();
    if (MultiServer && !MultiServer->IsGameStarted()) MultiServer->StartGame();
    SetNewgamePermit(-1);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    for (MultiPlayer*& link : MultiList) {
        delete link;
        link = nullptr;
    }
    MultiListNum = 0;
    for (MultiPlayer*& link : MultiPendingLinks) {
        delete link;
        link = nullptr;
    }
    for (relay_client_wait_t& wait : relay_client_waits) wait = relay_client_wait_t{};
    delete MultiServer;
    MultiServer = nullptr;
    delete multi_listening_socket;
    multi_listening_socket = nullptr;
    MultiClientNextID = 1;
    SuperVisorLesz = false;
    Reconnecting = 0;
    ReconnectIdNum = 0;
    YouAreDisconnected = YouAreDisconnectedReason = 0;
    KellMultiplayerBezaras = 0;
    last_conn_ip.clear();
    MultiLink_Tap = nullptr;
    kxlog::reset_repeated();
}));
} // namespace
