// A player is known by his seat, not by the name he sends. Each seat's program makes its own Ed25519 key pair as it
// takes the seat (at the common start, or as a newcomer asks to join the running game), keeps the secret half in the
// user data folder under the game's id and sends only the public half: no private key ever leaves the program that
// made it, and no host knows another player's. Every peer keeps the game's id and each seat's public key with the
// game; the program keeps them with its own key too, so that started again it knows the seats of its game. A program
// that takes its empire back in the running game answers only its own game's challenge, signed by a seat of that game
// over both relay client ids as the relay stamps them (the host's and its own), and signs its claim over the same:
// a challenge or a claim passed on through another link (a stranger's game listed under a friend's name) proves
// nothing there.
#pragma once

#include "sources_base/network/lobby.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SEAT_GAME_ID_SIZE = 16;
constexpr int SEAT_PUBLIC_KEY_SIZE = 32; // Ed25519
constexpr int SEAT_SECRET_KEY_SIZE = 64; // libsodium's: the seed, then the public half
constexpr int SEAT_NONCE_SIZE = 32;
constexpr int SEAT_SIGNATURE_SIZE = 64;
constexpr int SEAT_KEY_SEATS = 9; // entries 1 to 8, as the seats; 0 unused

// Every peer's, with the game: its id and each seat's public key (none for a seat no human has played, or whose
// program sent none), and the name its player had when the seat was keyed (the empire's own name goes when he leaves).
extern uint8_t SeatGameId[SEAT_GAME_ID_SIZE];
extern uint8_t SeatPublicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
extern bool SeatKeyHeld[SEAT_KEY_SEATS];
extern char SeatKeyName[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];

// This program's own: the key pair of the seat it takes, the host's keys record waiting for the start or the join
// state that it comes with, how it entered its host's game, and on the host the public halves the seats' programs
// offered for the start. Plain bytes, so that a test's peers in one process each keep their own.
struct SeatOwnKeys {
    bool made;                                      // a key pair of this program's seat
    uint8_t secret[SEAT_SECRET_KEY_SIZE];
    uint8_t publicKey[SEAT_PUBLIC_KEY_SIZE];
    bool recordHeld;                                // the host's keys record, until the seed or the join state
    bool recordTaken;                               // one keys record a game
    uint8_t record[420];                            // SEAT_KEYS_RECORD_SIZE
    bool fromJoin;                                  // the link was made from the Join list
    bool listedOwn;                                 // and the row chosen listed a game this program holds a key of
    uint8_t listedGame[SEAT_GAME_ID_SIZE];
    bool challengeSeen;                             // the one challenge of the link
    bool offered[SEAT_KEY_SEATS];                   // host: the seat's program sent its public half for the start
    uint8_t offeredKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
};
extern SeatOwnKeys SeatOwn;

// Item LOBBY_ITEM_SEAT_PUBLIC, a client's to its host as it answers the start: its seat and the public half of the key
// pair it made for it. Little-endian, carried whole.
struct SeatPublicRecord {
    int32_t empire;
    uint8_t publicKey[SEAT_PUBLIC_KEY_SIZE];
};
static_assert(sizeof(SeatPublicRecord) == 36);
static_assert(offsetof(SeatPublicRecord, publicKey) == 4);
constexpr int SEAT_PUBLIC_RECORD_SIZE = int(sizeof(SeatPublicRecord));

// Item LOBBY_ITEM_SEAT_KEYS, the host's to one program with the seed or the join state: the game's id, the receiving
// seat, every seat's public key and its player's name. No private key: none ever crosses the relay.
struct SeatKeysRecord {
    uint8_t game[SEAT_GAME_ID_SIZE];
    int32_t empire; // the receiving seat
    uint8_t held[SEAT_KEY_SEATS];
    uint8_t unused;
    uint8_t publicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
    char names[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];
    uint8_t tail[3];
};
static_assert(sizeof(SeatKeysRecord) == 420);
static_assert(offsetof(SeatKeysRecord, empire) == 16);
static_assert(offsetof(SeatKeysRecord, held) == 20);
static_assert(offsetof(SeatKeysRecord, publicKey) == 30);
static_assert(offsetof(SeatKeysRecord, names) == 318);
constexpr int SEAT_KEYS_RECORD_SIZE = int(sizeof(SeatKeysRecord));
static_assert(sizeof(SeatOwnKeys::record) == SEAT_KEYS_RECORD_SIZE);

// Item LOBBY_ITEM_SEAT_CHALLENGE, the host's to a program that asks to enter the running game: the game's id (by which
// the program finds its key), a fresh nonce its claim must cover, the relay client ids of the host and of the program
// as the host's relay link stamps them, and the signature of the host's seat (signer) over all of it (SeatKeys_
// ChallengeText). A host without a key of its own sends signer 0 and no signature: nobody takes an empire back then.
struct SeatChallengeRecord {
    uint8_t game[SEAT_GAME_ID_SIZE];
    uint8_t nonce[SEAT_NONCE_SIZE];
    int32_t signer;
    int32_t hostRelay;
    int32_t clientRelay;
    uint8_t signature[SEAT_SIGNATURE_SIZE];
};
static_assert(sizeof(SeatChallengeRecord) == 124);
static_assert(offsetof(SeatChallengeRecord, nonce) == 16);
static_assert(offsetof(SeatChallengeRecord, signer) == 48);
static_assert(offsetof(SeatChallengeRecord, hostRelay) == 52);
static_assert(offsetof(SeatChallengeRecord, clientRelay) == 56);
static_assert(offsetof(SeatChallengeRecord, signature) == 60);
constexpr int SEAT_CHALLENGE_RECORD_SIZE = int(sizeof(SeatChallengeRecord));

// Item LOBBY_ITEM_SEAT_CLAIM, the program's answer: the empire whose key it holds for that game and its signature over
// the claim (SeatKeys_ClaimText); or empire 0 for a program that holds none, with the public half of the key pair it
// made to join with and the signature of that pair's secret half over the claim (a program whose key could not be
// made sends all zeros, and is refused).
struct SeatClaimRecord {
    int32_t empire;
    uint8_t signature[SEAT_SIGNATURE_SIZE];
    uint8_t publicKey[SEAT_PUBLIC_KEY_SIZE];
};
static_assert(sizeof(SeatClaimRecord) == 100);
static_assert(offsetof(SeatClaimRecord, signature) == 4);
static_assert(offsetof(SeatClaimRecord, publicKey) == 68);
constexpr int SEAT_CLAIM_RECORD_SIZE = int(sizeof(SeatClaimRecord));

// Game-phase packet MULTI_PACKET_SEAT_KEY, the host's to the other clients as a newcomer is let in: the public key his
// program made for his seat, and his name.
constexpr int MULTI_PACKET_SEAT_KEY = 33;
struct SeatKeyPacket {
    int32_t empire;
    uint8_t publicKey[SEAT_PUBLIC_KEY_SIZE];
    char name[LOBBY_NAME_SIZE];
    uint8_t unused;
};
static_assert(sizeof(SeatKeyPacket) == 48);
static_assert(offsetof(SeatKeyPacket, publicKey) == 4);
static_assert(offsetof(SeatKeyPacket, name) == 36);
constexpr int SEAT_KEY_PACKET_SIZE = int(sizeof(SeatKeyPacket));

// --- The host ------------------------------------------------------------------------------------------------------

// The public half a seat's program sent as it answered the start (item LOBBY_ITEM_SEAT_PUBLIC), kept for the keys
// record; dropped with a log line outside the start or from another seat.
void SeatKeys_TakeOffered(int16_t sender, const uint8_t* record, int length);
// The start of a network game: a new game id, the host's own key pair, and each client seat's public half as its
// program offered it; every client is sent the keys record (item LOBBY_ITEM_SEAT_KEYS, before the seed), and the
// host keeps its own key in the store. False (with a log line) when the game starts without keys (nobody can take an
// empire back then).
bool SeatKeys_IssueAtStart();
// A program is let in for the empire: a newcomer's seat takes the public key his claim carried (kept by
// SeatKeys_CheckClaim), which every peer learns (packet MULTI_PACKET_SEAT_KEY to the clients but him); he, and a
// returning player alike, is sent the keys record before the join state.
void SeatKeys_SendToJoiner(int empire, int16_t client, bool newKey);
// Whether the empire's player is known by a key.
bool SeatKeys_Held(int empire);
// The keyed empire whose player had the name (letter case and spaces around it aside), 0 none.
int SeatKeys_EmpireNamed(const char* name);
// A program asks to enter the running game: it is sent a challenge signed by this host's seat, to be answered within
// MULTI_NAME_MS. relayClient is its relay client as the host's relay link stamps it.
void SeatKeys_Challenge(int16_t client, int relayClient, uint32_t now);
// The newcomer's name item, kept with his challenge until his claim is decided; false when he has none.
bool SeatKeys_NoteName(int16_t client, const char* name);
// The open challenge of the client: its relay client and the name it sent; false when it has none.
bool SeatKeys_Challenged(int16_t client, int* relayClient, std::string* name);
// How a claim stands against the client's challenge (which it ends).
enum class SeatClaim {
    no_challenge, // the client was sent none (or answered it already): its claim is faulty
    none,         // the program holds no key for this game: a newcomer, whose new key is kept for his seat
    no_key,       // a newcomer without a key of his own (all zeros): he is refused
    unknown,      // it names an empire no key is known for
    wrong,        // its signature is not that empire's key's over this link's claim
    new_key_wrong, // a newcomer's new key does not sign this link's claim
    proved,       // it holds the empire's key
};
SeatClaim SeatKeys_CheckClaim(int16_t client, const uint8_t* record, int length, int* empire);
// The challenges unanswered in time; their links are dropped by the caller. Answers their client ids.
std::vector<int16_t> SeatKeys_ExpiredChallenges(uint32_t now);
// The client's challenge, if any, is forgotten (its link went).
void SeatKeys_Forget(int16_t client);

// --- A client ------------------------------------------------------------------------------------------------------

// A new lobby: no key pair, keys record or offered key of an earlier game is this one's.
void SeatKeys_NewLobby();
// The start reached this program (item 4): it makes its seat's key pair and sends the host the public half.
void SeatKeys_OfferAtStart();
// The host's keys record, on this program's link to the host: held until the seed or the join state comes, and only
// while one is due (the start answered, or a join's Ready said), for this seat and its own key; any other is dropped
// with a log line.
void SeatKeys_Take(const uint8_t* record, int length);
// The seed or the join state came: the keys record held is the game's (its id, the seats' public keys), and the own
// key is kept in the store with them. Without one the game's keys are forgotten.
void SeatKeys_CommitAtEntry();
// The host's packet of a newcomer's public key.
void SeatKeys_TakePacket(const uint8_t* packet, int length);
// The host's challenge: answered with the claim this program may make, or refused with a log line and no answer
// (then the program leaves, told why: MULTI_REASON_NOT_YOUR_GAME, MULTI_REASON_SEAT_KEY_DAMAGED). Answered only on a
// link made from Join that has seen no lobby and no other challenge; a game whose key the program holds only with
// that game's challenge signed by a seat of it over this link's relay client ids.
void SeatKeys_AnswerChallenge(const uint8_t* record, int length);
// The Join list's row chosen (its host's listed game id, hex, "" none): the link about to be made is from Join.
void SeatKeys_EnteringFromJoin(const std::string& listedGame);
// A new link to a host that is not from Join (the lobby's own, the chat's): no challenge is answered on it.
void SeatKeys_NotFromJoin();

// --- Turns ---------------------------------------------------------------------------------------------------------

// The texts a host's merged turn and a player's share of one are signed over: the purpose, the game's id, the turn,
// the seat (the signing host's; the share's empire) and the bytes, so that no signature serves another game, turn or
// seat.
std::string SeatKeys_TurnText(int turn, int signer, const uint8_t* data, size_t size);
std::string SeatKeys_ShareText(int turn, int empire, const uint8_t* data, size_t size);
// Signs the text with this program's own seat key, the one the game knows for its seat; false when it holds none.
bool SeatKeys_SignAsOwnSeat(const std::string& text, uint8_t* signature);
// Whether the signature is the seat's over the text; false for a seat the game knows no key of.
bool SeatKeys_SignedBy(int seat, const std::string& text, const uint8_t* signature);
// The signatures this program made and checked with those two (what its turns cost it, counted).
extern uint64_t SeatKeys_SignaturesMade;
extern uint64_t SeatKeys_SignaturesChecked;

// --- The Join list ---------------------------------------------------------------------------------------------------

// The game id as the host lists it ("gid"): 32 hex digits; empty without keys.
std::string SeatKeys_ListedId();
// Whether this program holds a key of the listed game (its "gid" as listed).
bool SeatKeys_HoldsListed(const std::string& listedGame);

// --- The store -----------------------------------------------------------------------------------------------------

// "<user data folder>/seats/"; empty when there is no user data folder.
std::string SeatKeys_Folder();
// What the store holds of one seat of a game: the seat, the secret half, and the seats' public keys as the game
// had them when it was kept.
struct SeatKept {
    int empire = 0;
    std::string secret;
    bool held[SEAT_KEY_SEATS] = {};
    uint8_t publicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE] = {};
};
// Keeps the seat's secret key for the game with its player's name and the game's public keys (SeatKeyHeld,
// SeatPublicKey), readable by this user alone (a file a seat); false when it could not be written. The keys of the
// newest STORE_GAMES_KEPT games this user played are kept, every seat of each.
bool SeatKeys_Store(const uint8_t* game, int empire, const char* name, const std::string& secret);
enum class SeatKeyFile {
    none,    // no key of the game
    damaged, // a file of the game that is not whole or not a key of ours (logged with its path)
    found,
};
// The seat this program holds for the game: its only one, or of several (players who share the user data folder) the
// one kept under the name.
SeatKeyFile SeatKeys_Load(const uint8_t* game, const char* name, SeatKept* kept);
// The texts the signatures are made over, each with its purpose first, so that no signature of one serves as another.
std::string SeatKeys_ChallengeText(const uint8_t* game, const uint8_t* nonce, int signer, int hostRelay,
                                   int clientRelay);
std::string SeatKeys_ClaimText(const uint8_t* game, const uint8_t* nonce, int empire, int hostRelay, int clientRelay);
// Every peer: the game's keys forgotten (a new game).
void SeatKeys_Clear();
