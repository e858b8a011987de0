// Two to eight peers of a network game in one process: a host and its clients, each with its own turn engine and
// seat key (the game knowing every seat's public half, as a start leaves it), on
// one thread that plays the legacy thread's turn steps and the main thread's network poll in turn. The engine's
// state is global, so each peer's is swapped in for its step and out after it. The turn packets travel where the
// transport will: what a peer's engine hands the links (MultiLink_Sent of the link tap) is taken after its step and
// given to the receiving peer's Multi_ReceivePacket, from the link it came on. Time is the tests' FakeClock.
//
// The world tables are shared by the peers (the game's state cannot be held twice in one process): every replay
// runs the receivers on them, and each peer's replayed turns are kept (records in replay order) so that a test can
// compare what the peers replayed and play each peer's turns into a world of its own afterwards.
#pragma once

#include "sources_base/world/multipl.h"
#include "tests/support/link_tap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// One replayed turn as a peer replayed it: its number and its records in replay order (each record whole).
struct replayed_turn_t {
    int turn;
    std::vector<std::vector<uint8_t>> records;
    bool operator==(const replayed_turn_t&) const = default;
};

// The records of turn data in the order a replay takes them (empires from the highest down, each in send order).
std::vector<std::vector<uint8_t>> records_in_replay_order(const std::vector<uint8_t>& data);

// Plays a peer's replayed turn into the world as the peer replayed it: its records through the receivers, a join
// taking effect at it, then the turn's replay. The world must be set up as that peer's was.
void play_replayed_turn(const replayed_turn_t& turn);

class lockstep_peers_t {
  public:
    // Peer 0 is the host of empire 1; peer k the client of empire k + 1 on the host's link k. Every peer's
    // empire is human (PlayerKi 1) among ProgramPlayers empires; each peer starts its engine (MultiStartGame).
    // Two to eight peers, among at most eight players. Unkeyed, no seat has a key (a game that started without
    // keys): nothing is signed.
    explicit lockstep_peers_t(int peers, int program_players = 4, bool keyed = true);
    ~lockstep_peers_t();
    lockstep_peers_t(const lockstep_peers_t&) = delete;
    lockstep_peers_t& operator=(const lockstep_peers_t&) = delete;

    int count() const { return int(peers_.size()); }

    // Runs fn with the peer's engine swapped in (its EN, turn, links and the rest).
    template <typename F> void as(int peer, F&& fn) {
        swap_in(peer);
        fn();
        swap_out(peer);
    }
    // One turn step of the peer (MultiSendPackets), then the packets it sent delivered. Answers whether the peer
    // moved on to its next turn.
    bool step(int peer);
    // Steps every peer in order, once.
    void round();
    // Rounds until every peer's current turn is at least the turn, at most max_rounds; true when reached.
    bool run_to(int turn, int max_rounds = 1000);

    // A peer's engine values, read without swapping it in.
    int turn(int peer) const;
    // The processor time the peer's engine took so far (its steps and the packets it took), this thread's.
    double cpu_seconds(int peer) const;
    // The signatures the peer made and checked so far.
    uint64_t signatures_made(int peer) const;
    uint64_t signatures_checked(int peer) const;
    int replayed(int peer) const;
    int32_t old_ido(int peer) const;
    bool blocked(int peer) const;
    bool waiting_for(int peer, int empire);
    int32_t lasts(int peer, int sender) const;
    // The turns the peer replayed, in order.
    const std::vector<replayed_turn_t>& replays(int peer) const;
    // Every packet that travelled: from peer, to peer, the bytes.
    struct packet_t {
        int from, to;
        std::vector<uint8_t> bytes;
    };
    const std::vector<packet_t>& packets() const { return packets_; }

    // Cuts the link between the host and the client peer: nothing travels either way and the host sees no socket.
    void cut(int client_peer);
    // What the host sends the client peer is lost on the way until the host leaves; the client's own data still
    // reaches the host, so the host merges turns that this client never gets.
    void lose_host_packets(int client_peer);
    // What the host sends a client peer goes through fn on the way (a host who lies to one client), until the host
    // leaves; fn may change the bytes. Null: as sent.
    void rewrite_host_packets(std::function<void(int to, std::vector<uint8_t>& bytes)> fn) { rewrite_ = std::move(fn); }

    // Bytes a peer sends of its own accord, as a hostile peer would: to a client id, or to the host (-1); they
    // travel as the engine's packets do.
    void send_raw(int from, int client, const std::vector<uint8_t>& bytes);

    // The host's program goes (again after an earlier change: every host that went is gone): it steps no more and
    // nothing reaches it. Every other peer changes hosts as the
    // host change does, on its turn engine: the lowest remaining peer becomes host and keeps its turns
    // (Multi_HostChangeRing), the others come back to it and send it the turns they hold (MultiSendAllFullData),
    // then it takes over (Multi_HostChangeTakeOver) and the game goes on. With `returning`, each peer that comes
    // back is handed to it first (a hostile peer may send what it likes to the new host then, with send_raw).
    void host_leaves(const std::function<void(int peer)>& returning = {});
    // The client peer, coming back to a new host, sends none of the turns it holds: only what the test sends for it
    // (a liar's made-up turns, say).
    void send_no_turns_back(int client_peer) { quiet_[size_t(client_peer)] = true; }
    int host() const { return host_; }
    bool gone(int peer) const { return left_[size_t(peer)]; }
    // The host sent the client peer out, as its network does with a player the host change names
    // (Multi_HostChangeLiars): the link is cut, and the host gives his turns to come empty data and sends his leaving.
    bool sent_out(int peer) const { return sent_out_[size_t(peer)]; }

    // The client peer joins the running game later: its empire is a computer player's whose seat has no key, the seats
    // (PlayerKi) become each peer's own (a join changes them at different moments on each), and the peer does not
    // step. It enters when the host first sends it a turn (the host's release): as the game state item that precedes
    // that turn would, it takes the host's seats and turn, its seat's key becomes the game's, and it starts its engine
    // for a join.
    void join_later(int client_peer);
    bool entered(int peer) const;
    int32_t machines(int peer) const;
    uint8_t seat(int peer, int empire) const;

  private:
    struct state_t;
    static void transfer(state_t& s, bool in);
    void swap_in(int peer);
    void swap_out(int peer);
    void deliver(int from);
    void note_replay(int peer, int before);
    void send_out_liars();

    std::vector<state_t*> peers_;
    std::vector<packet_t> packets_;
    std::vector<bool> cut_;
    std::vector<bool> lost_;
    std::function<void(int to, std::vector<uint8_t>& bytes)> rewrite_;
    std::vector<bool> sent_out_;
    int current_ = -1;
    int host_ = 0;
    std::vector<bool> left_;
    std::vector<bool> quiet_;
    bool keyed_ = true;
    int joining_ = -1;
    bool entered_ = true;
    void enter(int peer);
};

} // namespace testsupport
