// The seats' keys this program keeps in the user data folder: a file a seat of a game ("seats/<game>-<seat>.key",
// readable by this user alone), holding the seat's secret half, its player's name and the game's public keys as the
// game had them. The newest STORE_GAMES_KEPT games are kept. What crosses the wire is seat_keys' business: it calls
// the store as a game starts or is entered and as a host's challenge is answered.
#pragma once

#include "sources_base/network/lobby.h"

#include <cstdint>
#include <string>

constexpr int SEAT_GAME_ID_SIZE = 16;
constexpr int SEAT_PUBLIC_KEY_SIZE = 32; // Ed25519
constexpr int SEAT_SECRET_KEY_SIZE = 64; // libsodium's: the seed, then the public half
constexpr int SEAT_KEY_SEATS = 9;        // entries 1 to 8, as the seats; 0 unused

// "<user data folder>/seats/"; empty when there is no user data folder.
std::string SeatKeys_Folder();
// The game's id as 32 hex digits: the name its files carry and the id its host lists.
std::string SeatKeys_GameHex(const uint8_t* game);
// What the store holds of one seat of a game: the seat, the secret half, and the seats' public keys as the game
// had them when it was kept.
struct SeatKept {
    int empire = 0;
    std::string secret;
    bool held[SEAT_KEY_SEATS] = {};
    uint8_t publicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE] = {};
};
// Keeps the seat's secret key for the game with its player's name and the game's public keys; false (with a log
// line) when it could not be written. Older games beyond the kept count go, every seat of each.
bool SeatKeys_Keep(const uint8_t* game, int empire, const char* name, const bool (&held)[SEAT_KEY_SEATS],
                   const uint8_t (&publicKey)[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE], const std::string& secret);
enum class SeatKeyFile {
    none,    // no key of the game
    damaged, // a file of the game that is not whole or not a key of ours (logged with its path)
    found,
};
// The seat this program holds for the game: its only one, or of several (players who share the user data folder) the
// one kept under the name.
SeatKeyFile SeatKeys_Load(const uint8_t* game, const char* name, SeatKept* kept);
// Whether the store has a file of any seat of the game, whole or not.
bool SeatKeys_HasFileOf(const uint8_t* game);
