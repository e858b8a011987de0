// A player is known by his seat, not by the name he sends. When a network game starts, the host makes each human
// seat a signing key of its own and sends it to that seat's program alone, which keeps it in the user data folder
// under the game's id, where a restarted program finds it again; every peer keeps the game's id and each seat's
// public key with the game. A program that takes an empire back in the running game signs the host's challenge with
// that empire's key: any later host, which never saw the key, checks the signature by the public key every peer
// holds, and a signature made for another host's challenge (a stranger's game listed under a friend's name) is of no
// use to anyone. A newcomer let in for an empire that had no human is given a key the same way.
#pragma once

#include "sources_base/network/lobby.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SEAT_GAME_ID_SIZE = 16;
constexpr int SEAT_PUBLIC_KEY_SIZE = 65; // an uncompressed P-256 point
constexpr int SEAT_PRIVATE_KEY_MAX = 128;
constexpr int SEAT_NONCE_SIZE = 32;
constexpr int SEAT_SIGNATURE_SIZE = 64;
constexpr int SEAT_KEY_SEATS = 9; // entries 1 to 8, as the seats; 0 unused

// Every peer's, with the game: its id and each seat's public key (none for a seat no human has played), and the name
// its player had when the seat was given its key (the empire's own name goes when he leaves).
extern uint8_t SeatGameId[SEAT_GAME_ID_SIZE];
extern uint8_t SeatPublicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
extern bool SeatKeyHeld[SEAT_KEY_SEATS];
extern char SeatKeyName[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];

// Item LOBBY_ITEM_SEAT_KEYS, the host's to one program: the game's id, the receiving seat's own private key (none for
// a returning player, whose program keeps his), every seat's public key and its player's name. Little-endian,
// carried whole.
struct SeatKeysRecord {
    uint8_t game[SEAT_GAME_ID_SIZE];
    int32_t empire;          // the receiving seat
    uint16_t privateLength;  // 0: the record carries no private key
    uint8_t privateKey[SEAT_PRIVATE_KEY_MAX];
    uint8_t held[SEAT_KEY_SEATS];
    uint8_t unused;
    uint8_t publicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
    char names[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];
};
static_assert(sizeof(SeatKeysRecord) == 844);
static_assert(offsetof(SeatKeysRecord, empire) == 16);
static_assert(offsetof(SeatKeysRecord, privateLength) == 20);
static_assert(offsetof(SeatKeysRecord, privateKey) == 22);
static_assert(offsetof(SeatKeysRecord, held) == 150);
static_assert(offsetof(SeatKeysRecord, publicKey) == 160);
static_assert(offsetof(SeatKeysRecord, names) == 745);
constexpr int SEAT_KEYS_RECORD_SIZE = int(sizeof(SeatKeysRecord));

// Item LOBBY_ITEM_SEAT_CHALLENGE, the host's to a program that asks to enter the running game: the game's id (by which
// the program finds its key) and a fresh nonce its signature must cover.
struct SeatChallengeRecord {
    uint8_t game[SEAT_GAME_ID_SIZE];
    uint8_t nonce[SEAT_NONCE_SIZE];
};
static_assert(sizeof(SeatChallengeRecord) == 48);
static_assert(offsetof(SeatChallengeRecord, nonce) == 16);
constexpr int SEAT_CHALLENGE_RECORD_SIZE = int(sizeof(SeatChallengeRecord));

// Item LOBBY_ITEM_SEAT_CLAIM, the program's answer: the empire whose key it holds for that game and its signature of
// the challenge; empire 0 (and no signature) when it holds none.
struct SeatClaimRecord {
    int32_t empire;
    uint8_t signature[SEAT_SIGNATURE_SIZE];
};
static_assert(sizeof(SeatClaimRecord) == 68);
static_assert(offsetof(SeatClaimRecord, signature) == 4);
constexpr int SEAT_CLAIM_RECORD_SIZE = int(sizeof(SeatClaimRecord));

// Game-phase packet MULTI_PACKET_SEAT_KEY, the host's to the other clients as a newcomer is let in: his seat's new
// public key and his name.
constexpr int MULTI_PACKET_SEAT_KEY = 33;
struct SeatKeyPacket {
    int32_t empire;
    uint8_t publicKey[SEAT_PUBLIC_KEY_SIZE];
    char name[LOBBY_NAME_SIZE];
};
static_assert(sizeof(SeatKeyPacket) == 80);
static_assert(offsetof(SeatKeyPacket, publicKey) == 4);
static_assert(offsetof(SeatKeyPacket, name) == 69);
constexpr int SEAT_KEY_PACKET_SIZE = int(sizeof(SeatKeyPacket));

// --- The host ------------------------------------------------------------------------------------------------------

// The start of a network game: a new game id and a key for each human seat; each client seat is sent its own
// (item LOBBY_ITEM_SEAT_KEYS, before the seed), the host keeps its own in the store. False (with a log line) when no
// key could be made: the game then starts without keys, and nobody can take an empire back.
bool SeatKeys_IssueAtStart();
// A newcomer is let in for an empire that had no human: a key made for it; every peer learns the public half (packet
// MULTI_PACKET_SEAT_KEY to the clients but the newcomer), and the newcomer is sent the keys record with his private
// half. A returning player is sent the record without one.
void SeatKeys_SendToJoiner(int empire, int16_t client, bool newKey);
// Whether the empire's player is known by a key.
bool SeatKeys_Held(int empire);
// The keyed empire whose player had the name (letter case and spaces around it aside), 0 none.
int SeatKeys_EmpireNamed(const char* name);
// A program asks to enter the running game: it is sent a challenge, to be answered within MULTI_NAME_MS.
void SeatKeys_Challenge(int16_t client, int relayClient, uint32_t now);
// The newcomer's name item, kept with his challenge until his claim is decided; false when he has none.
bool SeatKeys_NoteName(int16_t client, const char* name);
// The open challenge of the client: its relay client and the name it sent; false when it has none.
bool SeatKeys_Challenged(int16_t client, int* relayClient, std::string* name);
// How a claim stands against the client's challenge (which it ends).
enum class SeatClaim {
    no_challenge, // the client was sent none (or answered it already): its claim is faulty
    none,         // the program holds no key for this game
    unknown,      // it names an empire no key is known for
    wrong,        // its signature is not that empire's key's
    proved,       // it holds the empire's key
};
SeatClaim SeatKeys_CheckClaim(int16_t client, const uint8_t* record, int length, int* empire);
// The challenges unanswered in time; their links are dropped by the caller. Answers their client ids.
std::vector<int16_t> SeatKeys_ExpiredChallenges(uint32_t now);
// The client's challenge, if any, is forgotten (its link went).
void SeatKeys_Forget(int16_t client);

// --- A client ------------------------------------------------------------------------------------------------------

// The host's keys record: the game's id and the public keys taken, and a private key kept in the store.
void SeatKeys_Take(const uint8_t* record, int length);
// The host's packet of a newcomer's public key.
void SeatKeys_TakePacket(const uint8_t* packet, int length);
// The host's challenge: answered with the claim the store holds for that game (sent to the host).
void SeatKeys_AnswerChallenge(const uint8_t* record, int length);

// --- The store -----------------------------------------------------------------------------------------------------

// "<user data folder>/seats/"; empty when there is no user data folder.
std::string SeatKeys_Folder();
// Keeps the seat's private key for the game, with its player's name, readable by this user alone (a file a seat);
// false when it could not be written. The newest 64 keys are kept.
bool SeatKeys_Store(const uint8_t* game, int empire, const char* name, const std::string& privateKey);
// The seat and private key this program holds for the game: its only one, or of several (players who share the user
// data folder) the one kept under the name; false when there is none (files not of ours are passed over).
bool SeatKeys_Load(const uint8_t* game, const char* name, int* empire, std::string* privateKey);
// The digest a claim signs: the game's id, the host's nonce and the empire.
std::string SeatKeys_ClaimDigest(const uint8_t* game, const uint8_t* nonce, int empire);
// Every peer: the game's keys forgotten (a new game).
void SeatKeys_Clear();
