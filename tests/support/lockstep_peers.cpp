// Peers of a network game in one process; see the header.
#include "tests/support/lockstep_peers.h"

#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/Tools/StringEncoder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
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
    bool started = false, connected = false, network = false, host = false, waiting = false, becoming = false;
    int32_t change_turn = INT32_MIN, change_old_host = 0, change_conflict = 0;
    uint32_t change_stand_ins = 0, change_liars = 0, departed_hosts = 0;
    uint32_t changes_to_log = 0;
    std::string change_cause, liar_causes[9];
    SeatOwnKeys keys{};
    uint64_t made = 0, checked = 0;
    int64_t cpu_ns = 0, swapped_at = 0;
    int32_t speed = 0, machines = 0, server_empire = 1;
    int16_t clients[19] = {};
    int32_t join_lock = 0, join_unlocked = 0, join_client = 0, join_ido = -1, join_ki = 0;
    int32_t old_ido = 0;
    // Client ids the peer holds links to. While it hosts, an id is the peer number itself, so
    // deliver can use it as an index.
    std::vector<int> links;
    bool server_link = false;
    std::vector<replayed_turn_t> replays;
    // Until join_later sets this, PlayerKi is one table shared by all peers and is left out of the
    // swap.
    bool own_seats = false;
    uint8_t seats[19] = {};

    ~state_t() {
        // Frees only the turns this state holds. After a swap in the slots are null, because the
        // globals own the turns then.
        for (MultiGameFullData*& t : ring) delete t;
    }
};

// Decodes a copy of the turn and cuts out one record per index entry, in index order. That order
// need not be the byte order: offsets 40, 0, 12 in 60 bytes give bytes 40 to 59, then 0 to 11,
// then 12 to 39.
std::vector<std::vector<uint8_t>> records_in_replay_order(const std::vector<uint8_t>& data) {
    MultiGameFullData turn;
    turn.data = data;
    turn.Decomp();
    std::vector<std::vector<uint8_t>> records;
    for (size_t i = 0; i < turn.index.size(); ++i) {
        const size_t from = size_t(turn.index[i].offset);
        // The record runs to the next one in the data, or to the end.
        size_t to = data.size();
        // Strictly greater, so a record does not end at its own start; two entries with the same
        // offset get the same bytes.
        for (const MultiIndexTipus& other : turn.index)
            if (size_t(other.offset) > from) to = std::min(to, size_t(other.offset));
        records.emplace_back(data.begin() + long(from), data.begin() + long(to));
    }
    return records;
}

lockstep_peers_t::lockstep_peers_t(int peers, int program_players, bool keyed)
    : cut_(size_t(peers), false), lost_(size_t(peers), false), sent_out_(size_t(peers), false),
      left_(size_t(peers), false), quiet_(size_t(peers), false), keyed_(keyed) {
    if (peers < 2 || peers > 8 || program_players < peers || program_players > 8)
        throw std::invalid_argument("2 to 8 peers of at most 8 players");
    ProgramPlayers = program_players;
    // With 3 peers, empires 1 to 3 get 1 and empires 4 to 18 get 2.
    for (int e = 1; e <= 18; ++e) PlayerKi[e] = e <= peers ? 1 : 2;
    for (int e = 1; e <= peers; ++e) std::snprintf(PlayerNev[e], sizeof PlayerNev[e], "Peer%d", e);
    // Every seat's program made its key pair and the game knows each public half, as a start leaves them.
    SeatKeys_Clear();
    const std::string game = StringEncoder::random_bytes(SEAT_GAME_ID_SIZE);
    // Bounded by both sizes, so a shorter result is not read past its end. All peers share this
    // one game id.
    std::memcpy(SeatGameId, game.data(), std::min(game.size(), sizeof SeatGameId));
    for (int p = 0; p < peers; ++p) {
        auto* s = new state_t;
        // Peers count from 0 and empires from 1: peer p plays empire p + 1 throughout.
        s->en = p + 1;
        std::string secret, public_key;
        if (!StringEncoder::ed25519_make_key(secret, public_key)) throw std::runtime_error("no seat key");
        s->keys.made = true;
        std::memcpy(s->keys.secret, secret.data(), SEAT_SECRET_KEY_SIZE);
        std::memcpy(s->keys.publicKey, public_key.data(), SEAT_PUBLIC_KEY_SIZE);
        std::memcpy(SeatPublicKey[p + 1], public_key.data(), SEAT_PUBLIC_KEY_SIZE);
        // The public half is stored either way; keyed decides only whether the game counts it as
        // held.
        SeatKeyHeld[p + 1] = keyed;
        // A seat's client id is its peer number. With 3 peers, empires 1 to 3 get 0, 1 and 2, and
        // the other entries get -1.
        for (int e = 0; e < 19; ++e) s->clients[e] = int16_t(e >= 1 && e <= peers ? e - 1 : -1);
        s->host = p == 0;
        // The links form a star: peer 0 has one to each client, and a client has only its link to
        // the server.
        if (p == 0)
            for (int c = 1; c < peers; ++c) s->links.push_back(c);
        s->server_link = p != 0;
        // Stored before the start below, since swapping a peer in looks its state up in peers_.
        peers_.push_back(s);
        as(p, [&] {
            ServerBirodalom = 1;
            MultiStartGame(false);
        });
    }
    // send_raw appends to this list and delivers all of it, so packets left from the starts would
    // travel with its first one.
    MultiLink_Sent.clear();
}

lockstep_peers_t::~lockstep_peers_t() {
    for (state_t* s : peers_) delete s;
}

namespace {

// One value between the globals and a peer's saved state: into the globals when in, else back into the state.
template <typename T> void pass(T& global, T& saved, bool in) {
    if (in)
        global = saved;
    else
        saved = global;
}
// Arrays cannot be assigned whole, so they go element by element. For the ring this copies
// pointers, not turns.
template <typename T, size_t N> void pass(T (&global)[N], T (&saved)[N], bool in) {
    for (size_t i = 0; i < N; ++i) pass(global[i], saved[i], in);
}

} // namespace

// Every value of the engine a peer holds, in one list for both ways. The ring's turns change owner: whoever does
// not hold them has nulls.
void lockstep_peers_t::transfer(state_t& s, bool in) {
    pass(EN, s.en, in);
    pass(new_data, s.composer, in);
    pass(datarecv_list, s.ring, in);
    // After the copy both sides point at the same turns, so the giving side is nulled: the state
    // when swapping in, the globals when swapping out. Otherwise a turn could be deleted twice.
    std::fill(std::begin(in ? s.ring : datarecv_list), std::end(in ? s.ring : datarecv_list), nullptr);
    pass(Multi_ido, s.ido, in);
    pass(datarecv_ido, s.replay_ido, in);
    pass(datarecv_lasts, s.lasts, in);
    pass(datarecv_sents, s.sents, in);
    pass(wait_flag, s.flags, in);
    pass(SocketBlock, s.block, in);
    pass(last_wait_time, s.wait_time, in);
    pass(last_waitfor_message, s.wait_message, in);
    pass(last_waitfor_vect, s.wait_vect, in);
    pass(last_waitfor_vect_enabled, s.wait_vect_enabled, in);
    pass(last_ok, s.ok, in);
    pass(GameStarted, s.started, in);
    pass(KapcsolatEl, s.connected, in);
    pass(MultiPlayerMode, s.network, in);
    pass(SuperVisor, s.host, in);
    pass(SuperVisorLesz, s.becoming, in);
    pass(Multi_HostChangeTurn, s.change_turn, in);
    pass(Multi_HostChangeOldHost, s.change_old_host, in);
    pass(Multi_HostChangeStandIns, s.change_stand_ins, in);
    pass(Multi_DepartedHosts, s.departed_hosts, in);
    pass(Multi_HostChangesToLog, s.changes_to_log, in);
    pass(Multi_HostChangeLiarCause, s.liar_causes, in);
    pass(SeatOwn, s.keys, in);
    pass(SeatKeys_SignaturesMade, s.made, in);
    pass(SeatKeys_SignaturesChecked, s.checked, in);
    pass(Multi_HostChangeConflict, s.change_conflict, in);
    pass(Multi_HostChangeConflictCause, s.change_cause, in);
    pass(Multi_HostChangeLiars, s.change_liars, in);
    pass(WaitingForVector.enabled, s.waiting, in);
    pass(Multiplayer_speed, s.speed, in);
    pass(ProgramMachines, s.machines, in);
    pass(ServerBirodalom, s.server_empire, in);
    pass(PlayerHanyasKliens, s.clients, in);
    pass(MultiPlayer_JoinLock, s.join_lock, in);
    pass(MultiPlayer_JoinLockUnlocked, s.join_unlocked, in);
    pass(MultiPlayer_ClientJoinNo, s.join_client, in);
    pass(MultiPlayerJoinIdo, s.join_ido, in);
    pass(MultiPlayerJoinKi, s.join_ki, in);
    pass(OldIdo, s.old_ido, in);
    // Without seats of its own a peer must not touch PlayerKi here, or its unused zeroes would
    // overwrite the shared table.
    if (s.own_seats) pass(PlayerKi, s.seats, in);
}

namespace {
int64_t thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // CPU time of this thread, so time spent asleep is not counted. The seconds are widened to 64
    // bits before the multiplication.
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

// The globals have room for one peer, so each swap_in needs its swap_out before the next. It also
// empties the outgoing list: a caller must take what a peer sent before anyone else is swapped in.
void lockstep_peers_t::swap_in(int peer) {
    if (current_ != -1) throw std::logic_error("a peer is swapped in already");
    current_ = peer;
    state_t& s = *peers_[size_t(peer)];
    // Read before the transfer, while swap_out reads the clock after its own, so the copying both
    // ways counts towards the peer's time.
    s.swapped_at = thread_cpu_ns();
    transfer(*peers_[size_t(peer)], true);
    // The links as the peer sees them: a cut one has no socket.
    LinkTap_Install();
    MultiLink_Clients.clear();
    // A cut peer sees no links at all; any other peer merely misses the links to cut clients.
    if (!cut_[size_t(peer)])
        for (int c : s.links)
            if (!cut_[size_t(c)]) MultiLink_Clients.push_back(c);
    MultiLink_Server = s.server_link && !cut_[size_t(peer)];
    MultiLink_Sent.clear();
}

void lockstep_peers_t::swap_out(int peer) {
    state_t& s = *peers_[size_t(peer)];
    transfer(s, false);
    s.cpu_ns += thread_cpu_ns() - s.swapped_at;
    current_ = -1;
}

// Notes the turn that the peer has just completed, if its counter moved on. It reads the saved
// ring, so the peer must be swapped out.
void lockstep_peers_t::note_replay(int peer, int before) {
    state_t& s = *peers_[size_t(peer)];
    if (s.ido == before) return;
    // The replayed turn's data stays in the ring for five more turns; only its index is gone.
    const MultiGameFullData* t = s.ring[((before % 100) + 100) % 100];
    // The slot may hold another turn, or the turn may not have been replayed; then nothing is
    // noted.
    if (!t || t->ido != before || s.replay_ido != before) return;
    s.replays.push_back({before, records_in_replay_order(t->data)});
}

// Carries the packets in the outgoing list, sent by peer from, to their receivers first in, first
// out, until no answer is left. No peer may be swapped in, as each receiver is swapped in for its
// packet.
void lockstep_peers_t::deliver(int from) {
    // What a peer sends while it takes a packet (the host forwarding a turn) travels on in the same delivery.
    struct pending_t {
        int from;
        MultiLinkPacket packet;
    };
    std::vector<pending_t> queue;
    // Moved out first, because the swap_in for the first receiver clears the list.
    for (MultiLinkPacket& packet : MultiLink_Sent) queue.push_back({from, std::move(packet)});
    MultiLink_Sent.clear();
    for (size_t i = 0; i < queue.size(); ++i) {
        const int sender = queue[i].from;
        // Copied, since the queue grows below and may move its entries, and since rewrite_ may
        // change the bytes.
        std::vector<uint8_t> bytes = queue[i].packet.bytes;
        // A client sends to the host (-1); the host sends on the link of a client id, which is the client's peer.
        const int to = queue[i].packet.client < 0 ? host_ : queue[i].packet.client;
        // The count is tested first, as it guards the indexing after it. A cut at either end drops
        // the packet.
        if (to >= count() || left_[size_t(to)] || cut_[size_t(sender)] || cut_[size_t(to)]) continue;
        // One-way loss: what this client sends to the host still arrives.
        if (sender == host_ && lost_[size_t(to)]) continue;
        // Applied before the packet is recorded, so packets_ holds the bytes as they were
        // delivered.
        if (sender == host_ && to != host_ && rewrite_) rewrite_(to, bytes);
        packets_.push_back({sender, to, bytes});
        // The host hears a client on that client's link (the client id is its peer); a client hears the host on
        // its one link.
        const int link = to == host_ ? sender : 0;
        // The first packet to reach the joining peer lets it in; its game is started before it
        // takes that packet.
        if (to == joining_ && !entered_) enter(to);
        swap_in(to);
        // The join record is the link's to hand on; the rest are the turn engine's.
        const bool join_record = bytes.size() == 6 + MULTI_JOIN_RECORD_SIZE && bytes[0] == MULTI_PACKET_JOIN_RECORD && bytes[1] == 0;
        if (join_record) Multi_ReceiveJoinRecord(bytes.data() + 6);
        else Multi_ReceivePacket(link, bytes.data(), bytes.size());
        // Taken before the next swap_in can clear them, and queued with the receiver as their
        // sender.
        std::vector<MultiLinkPacket> more;
        more.swap(MultiLink_Sent);
        swap_out(to);
        for (MultiLinkPacket& packet : more) queue.push_back({to, std::move(packet)});
    }
}

// Runs one scheduler turn of the peer and delivers what it sent. Answers whether its turn counter
// moved, including by answers that reached it during the delivery.
bool lockstep_peers_t::step(int peer) {
    if (!entered(peer) || left_[size_t(peer)]) return false;
    const int before = peers_[size_t(peer)]->ido;
    swap_in(peer);
    MultiSendPackets();
    std::vector<MultiLinkPacket> sent;
    sent.swap(MultiLink_Sent);
    swap_out(peer);
    // After swap_out, which puts the ring back in the state, and before the delivery can change
    // it.
    note_replay(peer, before);
    MultiLink_Sent.swap(sent);
    deliver(peer);
    send_out_liars();
    return peers_[size_t(peer)]->ido != before;
}

// Closes the host's link to each player marked in its liar mask. It does nothing while the host is
// still taking over.
void lockstep_peers_t::send_out_liars() {
    state_t& host = *peers_[size_t(host_)];
    if (host.change_liars == 0 || !host.host || host.becoming) return;
    // A snapshot: swapping the host in and out below may add bits to the saved mask, and those
    // must wait.
    const uint32_t liars = host.change_liars;
    for (int p = 0; p < count(); ++p) {
        const int e = p + 1;
        // Bit e stands for empire e, so a mask of 8 means empire 3, which is peer 2.
        if (p == host_ || !(liars >> e & 1u) || cut_[size_t(p)]) continue;
        sent_out_[size_t(p)] = true;
        // Cut before the host is swapped in, so its link list already lacks him.
        cut_[size_t(p)] = true;
        // The host's side of a closed link, as the network's: empty data for the player's turns still to come,
        // and his leaving.
        swap_in(host_);
        // With his last turn 12 and the host at turn 10, this fills turns 13 to 16; if he is
        // already that far ahead, nothing is filled.
        for (int t = datarecv_lasts[e] + 1; t <= Multi_ido + 6; ++t)
            Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
        SendClientLeaving(e);
        HandleSendFullData();
        std::vector<MultiLinkPacket> sent;
        sent.swap(MultiLink_Sent);
        swap_out(host_);
        MultiLink_Sent.swap(sent);
        deliver(host_);
    }
    // Taking a liar's turns as empty may settle a turn that proves another: he goes at the next step.
    host.change_liars &= ~liars;
}

void lockstep_peers_t::round() {
    // Each step delivers at once, so a later peer already has what the earlier ones sent in this
    // round.
    for (int p = 0; p < count(); ++p) step(p);
}

bool lockstep_peers_t::run_to(int turn, int max_rounds) {
    for (int r = 0; r < max_rounds; ++r) {
        bool all = true;
        // Peers that left or have not entered do not hold this up, but a cut peer does. The check
        // comes before each round, so a goal already met runs none.
        for (int p = 0; p < count(); ++p) all = all && (!entered(p) || left_[size_t(p)] || peers_[size_t(p)]->ido >= turn);
        if (all) return true;
        round();
    }
    return false;
}

// This and the getters below read the saved state, so they are current only while the peer is
// swapped out.
int lockstep_peers_t::turn(int peer) const { return peers_[size_t(peer)]->ido; }
double lockstep_peers_t::cpu_seconds(int peer) const { return double(peers_[size_t(peer)]->cpu_ns) * 1e-9; }
uint64_t lockstep_peers_t::signatures_made(int peer) const { return peers_[size_t(peer)]->made; }
uint64_t lockstep_peers_t::signatures_checked(int peer) const { return peers_[size_t(peer)]->checked; }
int lockstep_peers_t::replayed(int peer) const { return peers_[size_t(peer)]->replay_ido; }
int32_t lockstep_peers_t::old_ido(int peer) const { return peers_[size_t(peer)]->old_ido; }
bool lockstep_peers_t::blocked(int peer) const { return peers_[size_t(peer)]->block; }
int32_t lockstep_peers_t::lasts(int peer, int sender) const { return peers_[size_t(peer)]->lasts[sender]; }
// Replays a noted turn on whatever the globals hold now. The records are joined in replay order
// and taken in as one piece of data; the turn must be decoded before a join takes effect and
// before it is replayed.
void play_replayed_turn(const replayed_turn_t& turn) {
    MultiGameData data;
    for (const std::vector<uint8_t>& record : turn.records)
        data.data.insert(data.data.end(), record.begin(), record.end());
    Multi_ReceiveGameData(data, turn.turn);
    datarecv_ido = turn.turn;
    GetFullDataByIdo(turn.turn)->Decomp();
    Multi_JoinTakesEffect(turn.turn);
    Multi_ReplayTurn();
    Multi_GetFinished();
}

const std::vector<replayed_turn_t>& lockstep_peers_t::replays(int peer) const { return peers_[size_t(peer)]->replays; }

bool lockstep_peers_t::waiting_for(int peer, int empire) {
    bool waiting = false;
    // Only the enabled flag of this vector is saved per peer, so the question is asked with the
    // peer's globals in place.
    as(peer, [&] { waiting = WaitingForVector[empire]; });
    return waiting;
}

// Cuts both directions, and nothing here restores the link. The loss below is one-way and ends
// when the host leaves.
void lockstep_peers_t::cut(int client_peer) { cut_[size_t(client_peer)] = true; }
void lockstep_peers_t::lose_host_packets(int client_peer) { lost_[size_t(client_peer)] = true; }

// Delivers the bytes as if peer from had sent them. A negative client addresses the host;
// otherwise it is the receiving peer's number.
void lockstep_peers_t::send_raw(int from, int client, const std::vector<uint8_t>& bytes) {
    MultiLink_Sent.push_back({client, bytes});
    deliver(from);
    send_out_liars();
}

// Plays a change of host: the lowest-numbered peer still connected takes over, the others bring it
// their turns one after another, and only then does it complete the takeover.
void lockstep_peers_t::host_leaves(const std::function<void(int peer)>& returning) {
    const int old = host_, old_empire = old + 1;
    left_[size_t(old)] = true;
    std::fill(lost_.begin(), lost_.end(), false);
    rewrite_ = nullptr;
    int next = -1;
    for (int p = 0; p < count() && next < 0; ++p)
        if (!left_[size_t(p)] && entered(p) && !cut_[size_t(p)]) next = p;
    if (next < 0) throw std::logic_error("nobody is left to host");
    host_ = next;
    // Every remaining peer's view of the seats, as the host change leaves them.
    for (int p = 0; p < count(); ++p) {
        if (left_[size_t(p)] || !entered(p)) continue;
        state_t& s = *peers_[size_t(p)];
        // When peer 0 leaves a game of three, peer 1 hosts: client ids become -2 for empire 1 and
        // 0 for empire 2, while empire 3 keeps 2.
        s.clients[old_empire] = -2;
        s.clients[next + 1] = 0;
        s.server_empire = next + 1;
        s.links.clear();
        s.server_link = p != next;
        if (p == next)
            for (int c = 0; c < count(); ++c)
                if (!left_[size_t(c)] && c != next && entered(c) && !cut_[size_t(c)]) s.links.push_back(c);
    }
    // The new host's ring is prepared before the others' turns reach it.
    as(next, [old_empire] {
        SuperVisorLesz = true;
        Multi_HostChangeRing(true, old_empire);
    });
    // The others come back with their turns, which the new host gathers as it waits.
    bool back[9] = {};
    // The old host's seat is marked from the start, since nobody will come back for it. With four
    // peers, peer 0 gone and peer 3 cut, empires 1 to 3 end up true and 4 false.
    for (int e = 0; e < 9; ++e) back[e] = e == old_empire;
    back[next + 1] = true;
    for (int p = 0; p < count(); ++p) {
        if (left_[size_t(p)] || p == next || !entered(p) || cut_[size_t(p)]) continue;
        // Called with no peer swapped in, so it can swap one in itself.
        if (returning) returning(p);
        swap_in(p);
        SuperVisor = false;
        Multi_HostChangeRing(false, old_empire);
        // A quiet peer sends no turns, yet is marked as back below.
        if (!quiet_[size_t(p)]) MultiSendAllFullData();
        std::vector<MultiLinkPacket> sent;
        sent.swap(MultiLink_Sent);
        swap_out(p);
        MultiLink_Sent.swap(sent);
        deliver(p);
        back[p + 1] = true;
    }
    swap_in(next);
    Multi_HostChangeTakeOver(old_empire, back);
    std::vector<MultiLinkPacket> sent;
    sent.swap(MultiLink_Sent);
    swap_out(next);
    MultiLink_Sent.swap(sent);
    deliver(next);
    // The returned turns may have marked liars, who can be sent out only once the takeover is
    // done.
    send_out_liars();
}

// Holds a client back until the first packet is delivered to it. Peer 0 is refused.
void lockstep_peers_t::join_later(int client_peer) {
    if (client_peer < 1 || client_peer >= count()) throw std::invalid_argument("a client peer joins");
    joining_ = client_peer;
    entered_ = false;
    PlayerKi[client_peer + 1] = 2;
    // A newcomer's seat: the game knows its key only as he is let in.
    SeatKeyHeld[client_peer + 1] = false;
    for (int p = 0; p < count(); ++p) {
        state_t& s = *peers_[size_t(p)];
        // Copied after the newcomer's seat was changed above, so each peer starts from that view;
        // from here on the swap keeps the peers' tables apart.
        std::copy(std::begin(PlayerKi), std::end(PlayerKi), std::begin(s.seats));
        s.own_seats = true;
        --s.machines;
    }
}

bool lockstep_peers_t::entered(int peer) const { return peer != joining_ || entered_; }
int32_t lockstep_peers_t::machines(int peer) const { return peers_[size_t(peer)]->machines; }
uint8_t lockstep_peers_t::seat(int peer, int empire) const {
    const state_t& s = *peers_[size_t(peer)];
    return s.own_seats ? s.seats[empire] : PlayerKi[empire];
}

// Starts the newcomer from the host's saved seats and turn, so the host must be swapped out.
void lockstep_peers_t::enter(int peer) {
    state_t& s = *peers_[size_t(peer)];
    const state_t& host = *peers_[size_t(host_)];
    std::copy(std::begin(host.seats), std::end(host.seats), std::begin(s.seats));
    const int32_t turn = host.ido;
    // Set before the start, so a packet delivered to this peer from here on does not enter it
    // again.
    entered_ = true;
    SeatKeyHeld[peer + 1] = keyed_;
    as(peer, [&] {
        // The turn is set first, so the start runs with the host's turn in place and not the
        // newcomer's initial 0.
        Multi_ido = turn;
        MultiStartGame(true);
    });
}

} // namespace testsupport
