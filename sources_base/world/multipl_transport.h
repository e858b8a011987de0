// What the world asks of the network that carries a network game: the links the lock-step turns are sent on, the
// seats' keys that sign them, a join's hold on a turn, and the network's part of a game's start, its end and its
// texts. The network fills it in (network/multi_link registers it at start-up) and hands the turns what arrives
// (Multi_ReceivePacket): the world calls the network only through this and includes nothing of it. Unset, no link is
// up, nothing is sent and nothing is signed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MultiTransport {
    // Host: the link of the client id has a socket; client: its link to the host is up.
    bool (*connected)(int client);
    bool (*server_up)();
    // Host: a game-phase packet on the link of the client id; client: to the host.
    void (*send_to_client)(int client, const std::vector<uint8_t>& packet);
    void (*send_to_server)(const std::vector<uint8_t>& packet);
    // The seats' keys: whether the game knows the seat's; whether the signature is the signer's over a host's merged
    // turn (signer: the host's seat) or the empire's over its share of one; and this program's own seat's signature
    // over either (false when it holds no key of the game).
    bool (*seat_keyed)(int seat);
    bool (*turn_signed_by)(int signer, int turn, const uint8_t* data, size_t size, const uint8_t* signature);
    bool (*share_signed_by)(int empire, int turn, const uint8_t* data, size_t size, const uint8_t* signature);
    bool (*sign_turn)(int turn, const uint8_t* data, size_t size, uint8_t* signature);
    bool (*sign_share)(int turn, const uint8_t* data, size_t size, uint8_t* signature);
    // A join of the running game: whether its hold stops the turn; before a turn's replay, the newcomer's empire
    // turning human at the turn announced.
    bool (*join_holds)(int turn);
    void (*join_takes_effect)(int turn);
    // A network game starts: before the turn engine is reset (the links go over to the game's packets) and after
    // (the game listed as running, the chat left).
    void (*game_starts)();
    void (*game_started)();
    // The game is won or lost here and ends: the network game left (its links closed, the relay told) and stopped.
    void (*leave_game)();
};

// The network's, once it registered it; null before.
extern const MultiTransport* Multi_Transport;
