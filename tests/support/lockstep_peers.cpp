// Peers of a network game in one process; see the header.
#include "tests/support/lockstep_peers.h"

#include "sources_base/placeholders/multipl.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace testsupport {

// Everything of the turn engine that differs between peers, and what the engine reads of the peer's own.
struct lockstep_peers_t::state_t {
    int en = 0;
    MultiGameComposer composer;
    MultiGameFullData* ring[100] = {};
    int32_t ido = 0, replay_ido = 0, lasts[9] = {}, sents[9] = {}, flags[10] = {};
    bool block = false;
    uint32_t wait_time = 0;
    std::string wait_message = "-";
    uint8_t wait_vect[10] = {};
    int32_t wait_vect_enabled = 0, ok = -1;
    bool started = false, connected = false, network = false, host = false, waiting = false;
    int32_t speed = 0, machines = 0, server_empire = 0;
    int16_t clients[19] = {};
    int32_t join_lock = 0, join_unlocked = 0, join_client = 0, join_ido = -1, join_ki = 0;
    int32_t old_ido = 0;
    std::vector<int> links;
    bool server_link = false;
    std::vector<replayed_turn_t> replays;

    ~state_t() {
        for (MultiGameFullData*& t : ring) delete t;
    }
};

std::vector<std::vector<uint8_t>> records_in_replay_order(const std::vector<uint8_t>& data) {
    MultiGameFullData turn;
    turn.data = data;
    turn.Decomp();
    std::vector<std::vector<uint8_t>> records;
    for (size_t i = 0; i < turn.index.size(); ++i) {
        const size_t from = size_t(turn.index[i].offset);
        // The record runs to the next one in the data, or to the end.
        size_t to = data.size();
        for (const MultiIndexTipus& other : turn.index)
            if (size_t(other.offset) > from) to = std::min(to, size_t(other.offset));
        records.emplace_back(data.begin() + long(from), data.begin() + long(to));
    }
    return records;
}

lockstep_peers_t::lockstep_peers_t(int peers, int program_players) : cut_(size_t(peers), false) {
    if (peers < 2 || peers > 3 || program_players < peers) throw std::invalid_argument("2 or 3 peers");
    ProgramPlayers = program_players;
    for (int e = 1; e <= 18; ++e) PlayerKi[e] = e <= peers ? 1 : 2;
    for (int e = 1; e <= peers; ++e) std::snprintf(PlayerNev[e], sizeof PlayerNev[e], "Peer%d", e);
    for (int p = 0; p < peers; ++p) {
        auto* s = new state_t;
        s->en = p + 1;
        for (int e = 0; e < 19; ++e) s->clients[e] = int16_t(e >= 1 && e <= peers ? e - 1 : -1);
        s->host = p == 0;
        if (p == 0)
            for (int c = 1; c < peers; ++c) s->links.push_back(c);
        s->server_link = p != 0;
        peers_.push_back(s);
        as(p, [&] {
            ServerBirodalom = 1;
            MultiStartGame(false);
        });
    }
    MultiLink_Sent.clear();
}

lockstep_peers_t::~lockstep_peers_t() {
    for (state_t* s : peers_) delete s;
}

void lockstep_peers_t::swap_in(int peer) {
    if (current_ != -1) throw std::logic_error("a peer is swapped in already");
    current_ = peer;
    state_t& s = *peers_[size_t(peer)];
    EN = s.en;
    new_data = s.composer;
    std::copy(std::begin(s.ring), std::end(s.ring), std::begin(datarecv_list));
    std::fill(std::begin(s.ring), std::end(s.ring), nullptr);
    Multi_ido = s.ido;
    datarecv_ido = s.replay_ido;
    std::copy(std::begin(s.lasts), std::end(s.lasts), datarecv_lasts);
    std::copy(std::begin(s.sents), std::end(s.sents), datarecv_sents);
    std::copy(std::begin(s.flags), std::end(s.flags), wait_flag);
    SocketBlock = s.block;
    last_wait_time = s.wait_time;
    last_waitfor_message = s.wait_message;
    std::copy(std::begin(s.wait_vect), std::end(s.wait_vect), last_waitfor_vect);
    last_waitfor_vect_enabled = s.wait_vect_enabled;
    last_ok = s.ok;
    GameStarted = s.started;
    KapcsolatEl = s.connected;
    MultiPlayerMode = s.network;
    SuperVisor = s.host;
    WaitingForVector.enabled = s.waiting;
    Multiplayer_speed = s.speed;
    ProgramMachines = s.machines;
    ServerBirodalom = s.server_empire ? s.server_empire : 1;
    std::copy(std::begin(s.clients), std::end(s.clients), PlayerHanyasKliens);
    MultiPlayer_JoinLock = s.join_lock;
    MultiPlayer_JoinLockUnlocked = s.join_unlocked;
    MultiPlayer_ClientJoinNo = s.join_client;
    MultiPlayerJoinIdo = s.join_ido;
    MultiPlayerJoinKi = s.join_ki;
    OldIdo = s.old_ido;
    MultiLink_Clients.clear();
    if (!cut_[size_t(peer)])
        for (int c : s.links)
            if (!cut_[size_t(c)]) MultiLink_Clients.push_back(c);
    MultiLink_Server = s.server_link && !cut_[size_t(peer)];
    MultiLink_Sent.clear();
}

void lockstep_peers_t::swap_out(int peer) {
    state_t& s = *peers_[size_t(peer)];
    s.composer = new_data;
    std::copy(std::begin(datarecv_list), std::end(datarecv_list), std::begin(s.ring));
    std::fill(std::begin(datarecv_list), std::end(datarecv_list), nullptr);
    s.ido = Multi_ido;
    s.replay_ido = datarecv_ido;
    std::copy(std::begin(datarecv_lasts), std::end(datarecv_lasts), s.lasts);
    std::copy(std::begin(datarecv_sents), std::end(datarecv_sents), s.sents);
    std::copy(std::begin(wait_flag), std::end(wait_flag), s.flags);
    s.block = SocketBlock;
    s.wait_time = last_wait_time;
    s.wait_message = last_waitfor_message;
    std::copy(std::begin(last_waitfor_vect), std::end(last_waitfor_vect), s.wait_vect);
    s.wait_vect_enabled = last_waitfor_vect_enabled;
    s.ok = last_ok;
    s.started = GameStarted;
    s.connected = KapcsolatEl;
    s.network = MultiPlayerMode;
    s.host = SuperVisor;
    s.waiting = WaitingForVector.enabled;
    s.speed = Multiplayer_speed;
    s.machines = ProgramMachines;
    s.server_empire = ServerBirodalom;
    std::copy(std::begin(PlayerHanyasKliens), std::end(PlayerHanyasKliens), s.clients);
    s.join_lock = MultiPlayer_JoinLock;
    s.join_unlocked = MultiPlayer_JoinLockUnlocked;
    s.join_client = MultiPlayer_ClientJoinNo;
    s.join_ido = MultiPlayerJoinIdo;
    s.join_ki = MultiPlayerJoinKi;
    s.old_ido = OldIdo;
    current_ = -1;
}

void lockstep_peers_t::note_replay(int peer, int before) {
    state_t& s = *peers_[size_t(peer)];
    if (s.ido == before) return;
    // The replayed turn's data stays in the ring for five more turns; only its index is gone.
    const MultiGameFullData* t = s.ring[((before % 100) + 100) % 100];
    if (!t || t->ido != before || s.replay_ido != before) return;
    s.replays.push_back({before, records_in_replay_order(t->data)});
}

void lockstep_peers_t::deliver(int from) {
    // What a peer sends while it takes a packet (the host forwarding a turn) travels on in the same delivery.
    struct pending_t {
        int from;
        MultiLinkPacket packet;
    };
    std::vector<pending_t> queue;
    for (MultiLinkPacket& packet : MultiLink_Sent) queue.push_back({from, std::move(packet)});
    MultiLink_Sent.clear();
    for (size_t i = 0; i < queue.size(); ++i) {
        const int sender = queue[i].from;
        const std::vector<uint8_t> bytes = queue[i].packet.bytes;
        // A client sends to the host (-1); the host sends on the link of a client id, which is the client's peer.
        const int to = queue[i].packet.client < 0 ? 0 : queue[i].packet.client;
        if (to >= count() || cut_[size_t(sender)] || cut_[size_t(to)]) continue;
        packets_.push_back({sender, to, bytes});
        // The host hears a client on that client's link; a client hears the host on its one link.
        const int link = sender == 0 ? 0 : sender;
        swap_in(to);
        Multi_ReceivePacket(link, bytes.data(), bytes.size());
        std::vector<MultiLinkPacket> more;
        more.swap(MultiLink_Sent);
        swap_out(to);
        for (MultiLinkPacket& packet : more) queue.push_back({to, std::move(packet)});
    }
}

bool lockstep_peers_t::step(int peer) {
    const int before = peers_[size_t(peer)]->ido;
    swap_in(peer);
    MultiSendPackets();
    std::vector<MultiLinkPacket> sent;
    sent.swap(MultiLink_Sent);
    swap_out(peer);
    note_replay(peer, before);
    MultiLink_Sent.swap(sent);
    deliver(peer);
    return peers_[size_t(peer)]->ido != before;
}

void lockstep_peers_t::round() {
    for (int p = 0; p < count(); ++p) step(p);
}

bool lockstep_peers_t::run_to(int turn, int max_rounds) {
    for (int r = 0; r < max_rounds; ++r) {
        bool all = true;
        for (int p = 0; p < count(); ++p) all = all && peers_[size_t(p)]->ido >= turn;
        if (all) return true;
        round();
    }
    return false;
}

int lockstep_peers_t::turn(int peer) const { return peers_[size_t(peer)]->ido; }
int lockstep_peers_t::replayed(int peer) const { return peers_[size_t(peer)]->replay_ido; }
int32_t lockstep_peers_t::old_ido(int peer) const { return peers_[size_t(peer)]->old_ido; }
bool lockstep_peers_t::blocked(int peer) const { return peers_[size_t(peer)]->block; }
int32_t lockstep_peers_t::lasts(int peer, int sender) const { return peers_[size_t(peer)]->lasts[sender]; }
const std::vector<replayed_turn_t>& lockstep_peers_t::replays(int peer) const { return peers_[size_t(peer)]->replays; }

bool lockstep_peers_t::waiting_for(int peer, int empire) {
    bool waiting = false;
    as(peer, [&] { waiting = WaitingForVector[empire]; });
    return waiting;
}

void lockstep_peers_t::cut(int client_peer) { cut_[size_t(client_peer)] = true; }

} // namespace testsupport
