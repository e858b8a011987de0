// A network game of two peers in two processes through our relay server on the loopback address: the relay and
// the two peers (the program lockstep_soak_peer) started as children, the host first, the client given the
// host's relay client id; each peer's closing line read and taken apart. Shared by the soak test and its
// benchmark.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

struct soak_options_t {
    int ticks = 210;          // game ticks each peer plays (16 time units a tick at the fastest speed: 50 a day)
    bool skew = false;        // the client's world differs from the host's in one planet
    bool early_synch = false; // the host's synchronisation check falls due within a few ticks
    bool join = false;        // a third peer joins the running game once the host reports it runs
    bool garbage = false;     // a hostile peer connects to the running game and sends garbage; the host refuses it
};

// One peer's closing line: "key=value" fields (see the peer program).
struct soak_peer_result_t {
    std::map<std::string, std::string> fields;
    std::string line;
    int number(const std::string& key) const;
    const std::string& text(const std::string& key) const;
};

struct soak_run_t {
    std::string error; // empty when both peers reported
    soak_peer_result_t host, client, joiner;
    double seconds = 0; // from the relay's start to both results
};

soak_run_t run_lockstep_soak(const std::string& relay_program, const soak_options_t& options);

} // namespace testsupport
