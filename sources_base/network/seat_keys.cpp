// The seats' keys of a network game; see the header.
#include "sources_base/network/seat_keys.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"

#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/stdh/log_file.h"

#include <SDL_log.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

uint8_t SeatGameId[SEAT_GAME_ID_SIZE];
uint8_t SeatPublicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
bool SeatKeyHeld[SEAT_KEY_SEATS];
char SeatKeyName[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];

namespace {

constexpr char STORE_MAGIC[8] = {'Q', 'T', 'V', 's', 'e', 'a', 't', '1'};
// The magic, the game's id, the seat, the player's name and the key's length; then the key.
constexpr size_t STORE_HEAD = sizeof STORE_MAGIC + SEAT_GAME_ID_SIZE + 4 + LOBBY_NAME_SIZE + 2;
// The store keeps this many keys, the newest (a few games' worth); a player comes back to a game that still runs.
constexpr int STORE_KEYS_KEPT = 64;

// A challenge the host sent, with the name of the program that asked.
struct challenge_t {
    int16_t client = 0; // 0: a free entry
    int relay = 0;
    uint8_t nonce[SEAT_NONCE_SIZE] = {};
    uint32_t sentAt = 0;
    bool answered = false; // its claim came: the decision on it is the caller's
    char name[LOBBY_NAME_SIZE] = {};
};
challenge_t challenges[MULTI_LIST_SIZE];

QTV_AT_START(Legacy_RegisterReset([] {
    SeatKeys_Clear();
    for (challenge_t& c : challenges) c = challenge_t{};
}));

challenge_t* challenge_of(int16_t client) {
    for (challenge_t& c : challenges)
        if (c.client != 0 && c.client == client) return &c;
    return nullptr;
}

std::string hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// "<folder><game>-<seat>.key": a key a seat, so that programs sharing one user data folder keep each its own.
std::string store_path(const std::string& folder, const uint8_t* game, int empire) {
    return folder + hex(game, SEAT_GAME_ID_SIZE) + "-" + std::to_string(empire) + ".key";
}

// A name of at most 10 characters from a field that may lack its NUL; the rest of the entry cleared.
void name_text(char (&to)[LOBBY_NAME_SIZE], const char* from, size_t size) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from, strnlen(from, std::min(size, sizeof to - 1)));
}

// The name without the spaces around it.
std::string trimmed(const char* name) {
    std::string s(name, strnlen(name, LOBBY_NAME_SIZE - 1));
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string text_of(const uint8_t* bytes, size_t n) { return std::string(reinterpret_cast<const char*>(bytes), n); }

bool player_seat(int e) { return e >= 1 && e <= 8; }

// The record as the wire carries it.
std::vector<uint8_t> keys_record(int empire, const std::string& privateKey) {
    std::vector<uint8_t> out(SEAT_KEYS_RECORD_SIZE, 0);
    std::memcpy(out.data() + offsetof(SeatKeysRecord, game), SeatGameId, SEAT_GAME_ID_SIZE);
    le_put32(out.data() + offsetof(SeatKeysRecord, empire), empire);
    const size_t n = std::min(privateKey.size(), size_t(SEAT_PRIVATE_KEY_MAX));
    le_put16(out.data() + offsetof(SeatKeysRecord, privateLength), int16_t(n));
    std::memcpy(out.data() + offsetof(SeatKeysRecord, privateKey), privateKey.data(), n);
    for (int e = 1; e < SEAT_KEY_SEATS; ++e) {
        out[offsetof(SeatKeysRecord, held) + size_t(e)] = SeatKeyHeld[e] ? 1 : 0;
        std::memcpy(out.data() + offsetof(SeatKeysRecord, publicKey) + size_t(e) * SEAT_PUBLIC_KEY_SIZE,
                    SeatPublicKey[e], SEAT_PUBLIC_KEY_SIZE);
        std::memcpy(out.data() + offsetof(SeatKeysRecord, names) + size_t(e) * LOBBY_NAME_SIZE, SeatKeyName[e],
                    LOBBY_NAME_SIZE);
    }
    return out;
}

// A key for the seat: its public half kept, its private half answered (empty when none could be made).
std::string make_key(int e) {
    std::string privateKey, publicKey;
    if (!StringEncoder::ecdsa_make_key(privateKey, publicKey) || publicKey.size() != SEAT_PUBLIC_KEY_SIZE ||
        privateKey.size() > size_t(SEAT_PRIVATE_KEY_MAX)) {
        SDL_Log("NETWORK: no key could be made for seat %d", e);
        return {};
    }
    std::memcpy(SeatPublicKey[e], publicKey.data(), SEAT_PUBLIC_KEY_SIZE);
    SeatKeyHeld[e] = true;
    name_text(SeatKeyName[e], PlayerNev[e], sizeof PlayerNev[e]);
    return privateKey;
}

// Oldest files beyond the kept games' count go.
void prune_store(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".key") files.push_back({entry.last_write_time(ec), entry.path()});
    if (int(files.size()) <= STORE_KEYS_KEPT) return;
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i + STORE_KEYS_KEPT < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

} // namespace

// --- The host ------------------------------------------------------------------------------------------------------

bool SeatKeys_IssueAtStart() {
    SeatKeys_Clear();
    const std::string id = StringEncoder::random_bytes(SEAT_GAME_ID_SIZE);
    if (id.size() != SEAT_GAME_ID_SIZE) {
        SDL_Log("NETWORK: the kernel gives no random bytes: the game starts without seat keys");
        return false;
    }
    std::memcpy(SeatGameId, id.data(), SEAT_GAME_ID_SIZE);
    std::string privateKeys[SEAT_KEY_SEATS];
    for (int e = 1; e <= std::min<int>(ProgramPlayers, 8); ++e)
        if (Start_HumanSeat(e) && (privateKeys[e] = make_key(e)).empty()) {
            SeatKeys_Clear();
            return false;
        }
    for (int e = 1; e <= std::min<int>(ProgramPlayers, 8); ++e) {
        if (!SeatKeyHeld[e]) continue;
        if (e == EN) {
            SeatKeys_Store(SeatGameId, e, PlayerNev[e], privateKeys[e]);
            continue;
        }
        const std::vector<uint8_t> record = keys_record(e, privateKeys[e]);
        Newgame_Send(LOBBY_ITEM_SEAT_KEYS, 0, int(record.size()), record.data(), PlayerHanyasKliens[e]);
    }
    SDL_Log("NETWORK: game %s: a key for each human seat", hex(SeatGameId, SEAT_GAME_ID_SIZE).c_str());
    return true;
}

void SeatKeys_SendToJoiner(int empire, int16_t client, bool newKey) {
    if (!player_seat(empire)) return;
    std::string privateKey;
    if (newKey) {
        privateKey = make_key(empire);
        uint8_t packet[SEAT_KEY_PACKET_SIZE] = {};
        le_put32(packet, empire);
        std::memcpy(packet + offsetof(SeatKeyPacket, publicKey), SeatPublicKey[empire], SEAT_PUBLIC_KEY_SIZE);
        std::memcpy(packet + offsetof(SeatKeyPacket, name), SeatKeyName[empire], LOBBY_NAME_SIZE);
        if (SeatKeyHeld[empire]) Multi_SendFromServer(MULTI_PACKET_SEAT_KEY, SEAT_KEY_PACKET_SIZE, packet, empire);
    }
    const std::vector<uint8_t> record = keys_record(empire, privateKey);
    Newgame_Send(LOBBY_ITEM_SEAT_KEYS, 0, int(record.size()), record.data(), client);
}

bool SeatKeys_Held(int empire) { return player_seat(empire) && SeatKeyHeld[empire]; }

int SeatKeys_EmpireNamed(const char* name) {
    const std::string wanted = name ? trimmed(name) : std::string();
    if (wanted.empty()) return 0;
    for (int e = 1; e < SEAT_KEY_SEATS; ++e)
        if (SeatKeyHeld[e] && strcasecmp(trimmed(SeatKeyName[e]).c_str(), wanted.c_str()) == 0) return e;
    return 0;
}

void SeatKeys_Challenge(int16_t client, int relayClient, uint32_t now) {
    const std::string nonce = StringEncoder::random_bytes(SEAT_NONCE_SIZE);
    challenge_t* at = challenge_of(client);
    for (challenge_t& c : challenges)
        if (!at && c.client == 0) at = &c;
    if (!at || nonce.size() != SEAT_NONCE_SIZE) {
        SDL_Log("NETWORK: no challenge could be sent to relay client %d", relayClient);
        return;
    }
    *at = challenge_t{};
    at->client = client;
    at->relay = relayClient;
    at->sentAt = now;
    std::memcpy(at->nonce, nonce.data(), SEAT_NONCE_SIZE);
    uint8_t record[SEAT_CHALLENGE_RECORD_SIZE];
    std::memcpy(record, SeatGameId, SEAT_GAME_ID_SIZE);
    std::memcpy(record + offsetof(SeatChallengeRecord, nonce), at->nonce, SEAT_NONCE_SIZE);
    Newgame_Send(LOBBY_ITEM_SEAT_CHALLENGE, 0, SEAT_CHALLENGE_RECORD_SIZE, record, client);
}

bool SeatKeys_NoteName(int16_t client, const char* name) {
    challenge_t* c = challenge_of(client);
    if (!c || !name) return false;
    std::memset(c->name, 0, sizeof c->name);
    std::memcpy(c->name, name, strnlen(name, sizeof c->name - 1));
    return true;
}

bool SeatKeys_Challenged(int16_t client, int* relayClient, std::string* name) {
    const challenge_t* c = challenge_of(client);
    if (!c) return false;
    if (relayClient) *relayClient = c->relay;
    if (name) *name = c->name;
    return true;
}

SeatClaim SeatKeys_CheckClaim(int16_t client, const uint8_t* record, int length, int* empire) {
    if (empire) *empire = 0;
    challenge_t* c = challenge_of(client);
    // One answer a challenge: a second one would let a program try signatures against one nonce.
    if (!c || c->answered || !record || length != SEAT_CLAIM_RECORD_SIZE) return SeatClaim::no_challenge;
    c->answered = true;
    uint8_t nonce[SEAT_NONCE_SIZE];
    std::memcpy(nonce, c->nonce, SEAT_NONCE_SIZE);
    std::memset(c->nonce, 0, SEAT_NONCE_SIZE);
    const int e = le_get32(record);
    if (empire) *empire = e;
    if (e == 0) return SeatClaim::none;
    if (!SeatKeys_Held(e) || e > ProgramPlayers) return SeatClaim::unknown;
    const std::string digest = SeatKeys_ClaimDigest(SeatGameId, nonce, e);
    const bool ok = StringEncoder::ecdsa_verify(text_of(SeatPublicKey[e], SEAT_PUBLIC_KEY_SIZE), digest,
                                                text_of(record + offsetof(SeatClaimRecord, signature),
                                                        SEAT_SIGNATURE_SIZE));
    return ok ? SeatClaim::proved : SeatClaim::wrong;
}

std::vector<int16_t> SeatKeys_ExpiredChallenges(uint32_t now) {
    std::vector<int16_t> late;
    for (challenge_t& c : challenges)
        // Signed: a clock that steps back a little is no time passed. An answered challenge waits for its decision.
        if (c.client != 0 && !c.answered && int32_t(now - c.sentAt) > int32_t(MULTI_NAME_MS)) {
            late.push_back(c.client);
            c = challenge_t{};
        }
    return late;
}

void SeatKeys_Forget(int16_t client) {
    if (challenge_t* c = challenge_of(client)) *c = challenge_t{};
}

// --- A client ------------------------------------------------------------------------------------------------------

void SeatKeys_Take(const uint8_t* record, int length) {
    if (!record || length != SEAT_KEYS_RECORD_SIZE) {
        KXLOG_REPEATED("NETWORK: a seat keys record of %d bytes; dropped", length);
        return;
    }
    const int e = le_get32(record + offsetof(SeatKeysRecord, empire));
    const int n = uint16_t(le_get16(record + offsetof(SeatKeysRecord, privateLength)));
    if (!player_seat(e) || n > SEAT_PRIVATE_KEY_MAX) {
        KXLOG_REPEATED("NETWORK: a seat keys record for seat %d with a key of %d bytes; dropped", e, n);
        return;
    }
    std::memcpy(SeatGameId, record + offsetof(SeatKeysRecord, game), SEAT_GAME_ID_SIZE);
    for (int s = 1; s < SEAT_KEY_SEATS; ++s) {
        SeatKeyHeld[s] = record[offsetof(SeatKeysRecord, held) + size_t(s)] != 0;
        std::memcpy(SeatPublicKey[s], record + offsetof(SeatKeysRecord, publicKey) + size_t(s) * SEAT_PUBLIC_KEY_SIZE,
                    SEAT_PUBLIC_KEY_SIZE);
        name_text(SeatKeyName[s],
                  reinterpret_cast<const char*>(record + offsetof(SeatKeysRecord, names) + size_t(s) * LOBBY_NAME_SIZE),
                  LOBBY_NAME_SIZE);
    }
    if (n > 0) {
        char name[LOBBY_NAME_SIZE];
        Start_OwnName(name);
        SeatKeys_Store(SeatGameId, e, name, text_of(record + offsetof(SeatKeysRecord, privateKey), size_t(n)));
    }
}

void SeatKeys_TakePacket(const uint8_t* packet, int length) {
    if (!packet || length != SEAT_KEY_PACKET_SIZE) return;
    const int e = le_get32(packet);
    if (!player_seat(e) || e > ProgramPlayers) {
        KXLOG_REPEATED("NETWORK: a seat key for empire %d; dropped", e);
        return;
    }
    std::memcpy(SeatPublicKey[e], packet + offsetof(SeatKeyPacket, publicKey), SEAT_PUBLIC_KEY_SIZE);
    name_text(SeatKeyName[e], reinterpret_cast<const char*>(packet + offsetof(SeatKeyPacket, name)), LOBBY_NAME_SIZE);
    SeatKeyHeld[e] = true;
}

void SeatKeys_AnswerChallenge(const uint8_t* record, int length) {
    if (!record || length != SEAT_CHALLENGE_RECORD_SIZE) {
        KXLOG_REPEATED("NETWORK: a seat challenge of %d bytes; dropped", length);
        return;
    }
    uint8_t claim[SEAT_CLAIM_RECORD_SIZE] = {};
    int empire = 0;
    std::string privateKey;
    const uint8_t* game = record;
    char name[LOBBY_NAME_SIZE];
    Start_OwnName(name);
    if (SeatKeys_Load(game, name, &empire, &privateKey)) {
        const std::string signature = StringEncoder::ecdsa_sign(
            privateKey, SeatKeys_ClaimDigest(game, record + offsetof(SeatChallengeRecord, nonce), empire));
        if (signature.size() == SEAT_SIGNATURE_SIZE) {
            le_put32(claim, empire);
            std::memcpy(claim + offsetof(SeatClaimRecord, signature), signature.data(), SEAT_SIGNATURE_SIZE);
            SDL_Log("NETWORK: this program holds the key of empire %d of game %s and shows it", empire,
                    hex(game, SEAT_GAME_ID_SIZE).c_str());
        }
    }
    Newgame_Send(LOBBY_ITEM_SEAT_CLAIM, GetMyID(), SEAT_CLAIM_RECORD_SIZE, claim, -1);
}

// --- The store -----------------------------------------------------------------------------------------------------

std::string SeatKeys_Folder() {
    constexpr size_t direct = 8; // ":direct:"
    const std::string folder = GetSavePath() ? GetSavePath() : "";
    if (folder.size() <= direct + 1) return {};
    return folder.substr(direct) + "seats/";
}

bool SeatKeys_Store(const uint8_t* game, int empire, const char* name, const std::string& privateKey) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game || !player_seat(empire) || privateKey.empty() ||
        privateKey.size() > size_t(SEAT_PRIVATE_KEY_MAX)) {
        SDL_Log("NETWORK: the key of seat %d is not kept: no user data folder", empire);
        return false;
    }
    ::mkdir(folder.c_str(), 0700);
    std::vector<uint8_t> bytes(STORE_MAGIC, STORE_MAGIC + sizeof STORE_MAGIC);
    bytes.insert(bytes.end(), game, game + SEAT_GAME_ID_SIZE);
    uint8_t word[4];
    le_put32(word, empire);
    bytes.insert(bytes.end(), word, word + 4);
    uint8_t player[LOBBY_NAME_SIZE] = {};
    if (name) std::memcpy(player, name, strnlen(name, LOBBY_NAME_SIZE - 1));
    bytes.insert(bytes.end(), player, player + LOBBY_NAME_SIZE);
    le_put16(word, int16_t(privateKey.size()));
    bytes.insert(bytes.end(), word, word + 2);
    bytes.insert(bytes.end(), privateKey.begin(), privateKey.end());
    const std::string path = store_path(folder, game, empire);
    // Another program of this user may keep its own seat's key of the same game at the same moment.
    const std::string temp = path + ".new" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        SDL_Log("NETWORK: the key of seat %d could not be written to %s", empire, path.c_str());
        return false;
    }
    prune_store(folder);
    SDL_Log("NETWORK: the key of seat %d of game %s is kept in the user data folder", empire,
            hex(game, SEAT_GAME_ID_SIZE).c_str());
    return true;
}

bool SeatKeys_Load(const uint8_t* game, const char* name, int* empire, std::string* privateKey) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game) return false;
    struct kept_t {
        int empire;
        std::string player, key;
    };
    std::vector<kept_t> kept;
    for (int e = 1; e <= 8; ++e) {
        const std::string path = store_path(folder, game, e);
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        uint8_t bytes[STORE_HEAD + SEAT_PRIVATE_KEY_MAX + 1];
        const size_t n = std::fread(bytes, 1, sizeof bytes, f);
        std::fclose(f);
        const uint8_t* at = bytes + sizeof STORE_MAGIC;
        const int stored = n >= STORE_HEAD ? le_get32(at + SEAT_GAME_ID_SIZE) : 0;
        const size_t length =
            n >= STORE_HEAD ? size_t(uint16_t(le_get16(at + SEAT_GAME_ID_SIZE + 4 + LOBBY_NAME_SIZE))) : 0;
        if (n < STORE_HEAD || std::memcmp(bytes, STORE_MAGIC, sizeof STORE_MAGIC) != 0 ||
            std::memcmp(at, game, SEAT_GAME_ID_SIZE) != 0 || stored != e || length == 0 ||
            length > size_t(SEAT_PRIVATE_KEY_MAX) || n != STORE_HEAD + length) {
            SDL_Log("NETWORK: %s is no seat key of ours; not used", path.c_str());
            continue;
        }
        const char* player = reinterpret_cast<const char*>(at + SEAT_GAME_ID_SIZE + 4);
        kept.push_back({e, std::string(player, strnlen(player, LOBBY_NAME_SIZE - 1)),
                        std::string(reinterpret_cast<const char*>(bytes + STORE_HEAD), length)});
    }
    // One key of the game is this program's whatever it is named now; of several (players who share the user data
    // folder) the one kept under its name.
    const kept_t* mine = kept.size() == 1 ? &kept[0] : nullptr;
    for (const kept_t& k : kept)
        if (!mine && name && k.player == name) mine = &k;
    if (!mine) return false;
    if (empire) *empire = mine->empire;
    if (privateKey) *privateKey = mine->key;
    return true;
}

std::string SeatKeys_ClaimDigest(const uint8_t* game, const uint8_t* nonce, int empire) {
    std::string message = "QTV seat claim";
    message += text_of(game, SEAT_GAME_ID_SIZE);
    message += text_of(nonce, SEAT_NONCE_SIZE);
    uint8_t word[4];
    le_put32(word, empire);
    message += text_of(word, 4);
    return StringEncoder::sha256_hash(message);
}

void SeatKeys_Clear() {
    std::memset(SeatGameId, 0, sizeof SeatGameId);
    std::memset(SeatPublicKey, 0, sizeof SeatPublicKey);
    std::memset(SeatKeyName, 0, sizeof SeatKeyName);
    for (bool& held : SeatKeyHeld) held = false;
}
