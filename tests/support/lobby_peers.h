// A host and its clients in the set-up lobby, in one process: each peer's lobby state (seats, options, flags,
// chat, pictures, links, the host's removals and join rule as the peer holds them, the random streams, the working
// folder) is swapped in for its turn and out after it. The peers' game links are real (MultiPlayer on emulated
// sockets); what a peer's sockets hand the relay client is taken from the fake relay after its turn and fed to the
// receiving peer's link, as the relay would, until nothing more travels. Peer 0 is the host (relay client 50); peer k
// the client on relay client 100 + k.
#pragma once

#include "tests/support/fake_relay.h"
#include "tests/support/temp_dir.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class lobby_peers_t {
  public:
    // The host enters the lobby (named hostName); no client is connected yet.
    explicit lobby_peers_t(const std::string& hostName = "Hosty");
    ~lobby_peers_t();
    lobby_peers_t(const lobby_peers_t&) = delete;
    lobby_peers_t& operator=(const lobby_peers_t&) = delete;

    // A new client peer (named name, with picture as its "mypic.bmp" when not empty) connects to the host and
    // enters the lobby, the relay naming the address it sees the peer at when one is given; answers its peer number.
    // With keysOf, its user data folder holds the seats' keys that earlier peer kept (that player's program started
    // again).
    int connect(const std::string& name, const std::string& picture = "", const std::string& address = "",
                int keysOf = -1);
    // The relay client of a peer, and the address the relay names for a relay client's connection requests.
    static int relay_client(int peer);
    void set_address(int relayClient, const std::string& address);
    // A relay user (relay client relayClient, no peer of the test) connects to the host's game port and says nothing.
    void connect_silent(int relayClient);
    // Such a relay user connects and greets as a program of this build does; answers the client id the host's hello
    // gave it, -1 when it gave none. What the host sends it goes nowhere.
    int16_t greet(int relayClient);
    // That relay user sends the host a pre-game item under the client id (its name, 9; Ready, 33; ...).
    void send_item(int relayClient, int16_t id, int type, const std::string& payload);
    // The claim a newcomer's program of this build makes for that relay user: a key pair of its own, its public half
    // and its signature over the claim of the host's last challenge to him ("" when he was sent none).
    std::string newcomer_claim(int relayClient) const;
    // Runs fn with the peer's state swapped in, then delivers what travelled.
    void as(int peer, const std::function<void()>& fn);
    // Every peer's scheduler pump once (FRISSIT_Start), host first.
    void pump();
    // The client's link to the host closes (the host sees the connection go).
    void drop(int client);
    int count() const { return int(peers_.size()); }
    // The peer's own folder (its "mypic.bmp" and received "extpic%d.bmp").
    const std::string& folder(int peer) const;
    // The relay "cmd:info," texts the peer sent, oldest first.
    const std::vector<std::string>& infos(int peer) const;
    // The pre-game items delivered, in order: from peer, to peer, item type, and the bytes of the delivery.
    struct item_t {
        int from, to, type;
        size_t bytes = 0;
    };
    const std::vector<item_t>& items() const { return items_; }
    // Every delivery's bytes as the relay carried them, to peers and to relay users alike, in order.
    const std::vector<std::string>& carried() const { return carried_; }
    // Whether the host sent the peer a disconnect with the reason.
    bool kicked(int peer, int reason) const;
    // How many times the host sent the relay user (no peer of the test) a disconnect with the reason.
    int told(int relayClient, int reason) const;

  private:
    struct state_t;
    void run(int peer, const std::function<void()>& fn);
    void swap_in(int peer);
    void swap_out(int peer);
    void deliver();

    FakeRelay relay_{true, 50};
    std::vector<std::unique_ptr<state_t>> peers_;
    std::vector<std::vector<uint8_t>> pristine_;
    std::vector<std::pair<int, std::string>> pending_; // (from peer, relay message)
    std::string home_;
    std::string user_data_;
    std::vector<item_t> items_;
    std::vector<std::string> carried_;
    std::vector<std::pair<int, std::string>> kicks_; // (to peer, bytes) of the host's disconnects
    std::vector<std::pair<int, std::string>> stranger_kicks_; // (to relay client, bytes): to relay users
    std::vector<std::pair<int, std::string>> challenges_;     // (to relay client, record): to relay users
};

} // namespace testsupport
