// What the two turn harnesses share: a keyed game of humans whose every seat this process can sign for, and a
// record that no receiver takes, to fill a turn with.
#pragma once

#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/network/seat_keys.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// One record of the empire: a mark no receiver takes.
inline std::vector<uint8_t> turn_mark(int empire, int value) {
    std::vector<uint8_t> r = {0xdc, 0x05, uint8_t(empire), 0, 4, 0};
    for (int i = 0; i < 4; ++i) r.push_back(uint8_t(value >> (8 * i)));
    r.insert(r.end(), {0, 0});
    return r;
}

// Every seat 1 to humans given a key pair, the game knowing each public half under the game id of id_byte, this
// peer holding its own (own); secret[e] the seat's secret half, for the harness to sign as that seat. False when the
// kernel gave no random bytes.
inline bool key_every_seat(int humans, int own, uint8_t id_byte, std::string secret[]) {
    std::memset(SeatGameId, id_byte, sizeof SeatGameId);
    for (int e = 1; e <= humans; ++e) {
        std::string public_key;
        if (!StringEncoder::ed25519_make_key(secret[e], public_key)) return false;
        std::memcpy(SeatPublicKey[e], public_key.data(), SEAT_PUBLIC_KEY_SIZE);
        SeatKeyHeld[e] = true;
    }
    SeatOwn.made = true;
    std::memcpy(SeatOwn.secret, secret[own].data(), SEAT_SECRET_KEY_SIZE);
    std::memcpy(SeatOwn.publicKey, SeatPublicKey[own], SEAT_PUBLIC_KEY_SIZE);
    return true;
}

} // namespace fuzz
