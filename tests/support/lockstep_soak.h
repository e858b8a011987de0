// A network game of two to four peers in processes of their own through our relay server on the loopback address:
// the relay and the peers (the program lockstep_soak_peer) started as children, the host first, each client given
// the host's relay client id; each peer's closing line read and taken apart. Shared by the soak tests and their
// benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The relay ids of a running game's programs, for a test that speaks to them through the relay itself.
struct soak_ids_t {
    int relay_port = 0;
    int relay_pid = 0;
    int host = 0;
    std::vector<int> clients; // the honest clients', in the order they were started
    int hostile = 0;          // the hostile client's, 0 none
};

struct soak_options_t {
    int ticks = 210;          // game ticks each peer plays (16 time units a tick at the fastest speed: 50 a day)
    int clients = 1;          // honest clients, 1 to 4
    bool skew = false;        // the first client's world differs from the host's in one planet
    bool early_synch = false; // the host's synchronisation check falls due within a few ticks
    // A third peer joins the running game once the host reports it runs; with host_leaves_at, once the first client
    // has become host, finding the game in the relay's list under that client's name.
    bool join = false;
    int join_at = 0;          // the tick at which the host's game waits for the joiner, started then (0: tick 30)
    bool garbage = false;     // a hostile peer connects to the running game and sends garbage; the host refuses it
    // A hostile client is seated besides the honest ones: it floods the lobby with items no lobby takes, and in the
    // game sends turn data of its own making (see the peer program); the host refuses whoever tries to join.
    bool hostile = false;
    bool only_host_time = false; // the lobby lets only the host change the time
    int host_leaves_at = 0;      // the host's program goes at this tick (0 never); the clients change hosts
    // Then the programs that host after it go too, one after another: the one that hosts after k changes at the k-th
    // tick of these (k from 1).
    std::vector<int> next_hosts_leave_at;
    int relay_stall_ms = 0;      // the relay drops a client that reads nothing this long (0: the relay's own limit)
    int relay_ping_ms = 10000;   // the relay's ping period
    // Past this tick (0 never) the first client runs one frame of two ticks that replays two turns ("doubled").
    int double_frame_at = 0;
    // Every peer takes all planets from one player after this tick (0 never), with 10 days left on its countdown: the
    // host's (loser 0) or the first client's (loser 1). That player's peer leaves the game when its empire falls and
    // reports then.
    int lose_at = 0;
    int loser = 1;
    // Run once the host reports that its game runs; what it answers (empty when all went as it expected) is kept.
    std::function<std::string(const soak_ids_t&)> while_running;
};

// One peer's closing line: "key=value" fields (see the peer program).
struct soak_peer_result_t {
    std::map<std::string, std::string> fields;
    std::string line;
    int number(const std::string& key) const;
    const std::string& text(const std::string& key) const;
};

struct soak_run_t {
    std::string error; // empty when every peer reported
    soak_peer_result_t host, client, joiner, hostile;
    std::vector<soak_peer_result_t> clients; // every honest client's that played to the end; client is the first
    std::vector<soak_peer_result_t> gone;    // the "left" lines of the clients (and joiner) that went as hosts
    std::string while_running;               // what while_running answered
    bool relay_up = false;                    // the relay still gave a new client its id after the game
    double seconds = 0;                      // from the relay's start to every result
};

soak_run_t run_lockstep_soak(const std::string& relay_program, const soak_options_t& options);

} // namespace testsupport
