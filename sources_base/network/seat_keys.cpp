// The seats' keys of a network game; see the header.
#include "sources_base/network/seat_keys.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/legacy_codes.h"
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
#include <map>

// Lets a host know the seats of a network game by Ed25519 keys, and lets a player who left prove
// which empire is his. At a start the clients offer public halves; the host gathers them in one
// table and sends each other human seat a record of it, which the client holds until it enters the
// game and then stores on disk. On a join the host sends a nonce, the program answers with a
// signed claim, and the host checks it against the table. Turn signatures use the same table, so
// it must be filled before anything is stored, sent or signed.
uint8_t SeatGameId[SEAT_GAME_ID_SIZE];
// Indexed by seat number. An entry counts where SeatKeyHeld is true for the same seat, which is
// why the claim and turn checks ask SeatKeys_Held before they verify with it.
uint8_t SeatPublicKey[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE];
bool SeatKeyHeld[SEAT_KEY_SEATS];
// The player's name as it stood when the seat's key was recorded, which SeatKeys_EmpireNamed
// searches. It is written through name_text, so the last byte of an entry stays NUL.
char SeatKeyName[SEAT_KEY_SEATS][LOBBY_NAME_SIZE];
// This program's own side: its key pair, the public halves offered to it as host, the record
// waiting for entry and the marks of the Join link. SeatKeys_Clear leaves it alone, so whoever
// gives up the own key must reset made as well.
SeatOwnKeys SeatOwn;

namespace {

// An array without a closing NUL, so sizeof gives exactly the 8 bytes written at the head of the
// file.
constexpr char STORE_MAGIC[8] = {'Q', 'T', 'V', 's', 'e', 'a', 't', '2'};
// The magic, the game's id, the seat, the player's name, the seats' held marks and public keys; then the secret.
constexpr size_t STORE_SIZE = sizeof STORE_MAGIC + SEAT_GAME_ID_SIZE + 4 + LOBBY_NAME_SIZE + SEAT_KEY_SEATS +
                              SEAT_KEY_SEATS * SEAT_PUBLIC_KEY_SIZE + SEAT_SECRET_KEY_SIZE;
// The store keeps the keys of this many games the player played, the newest (a player comes back to a game that
// still runs). Only a game's start or its join state puts a key there, so no host can crowd a played game out.
constexpr int STORE_GAMES_KEPT = 64;

// A challenge the host sent, with the name of the program that asked.
struct challenge_t {
    int16_t client = 0; // 0: a free entry
    // The relay id the challenge was sent to. SeatKeys_CheckClaim builds the text it expects from
    // this value, not from anything the claim says.
    int relay = 0;
    // Good for one claim: SeatKeys_CheckClaim takes a copy and wipes this one before it looks at
    // the signature.
    uint8_t nonce[SEAT_NONCE_SIZE] = {};
    // The caller's clock at sending, in the unit of MULTI_NAME_MS. It may wrap, so it is compared
    // by subtraction.
    uint32_t sentAt = 0;
    bool answered = false; // its claim came: the decision on it is the caller's
    char name[LOBBY_NAME_SIZE] = {};
    bool newKey = false; // a newcomer's claim carried the public half he made, proved on this link
    uint8_t newPublic[SEAT_PUBLIC_KEY_SIZE] = {};
};
// One entry a client: SeatKeys_Challenge takes the client's old entry before a free one. With all
// entries in use a further client gets no challenge until SeatKeys_Forget or the expiry frees one.
challenge_t challenges[MULTI_LIST_SIZE];
// Host: the newcomers' keys proved with their claims, by client id, until they are let in or go.
std::map<int16_t, std::string> newcomer_keys;

// Brings the whole state back to that of a fresh program. SeatOwn, the challenges and the
// newcomers' keys are named one by one because SeatKeys_Clear empties the game's table alone; new
// state in this file needs its own line here.
QTV_AT_START(Legacy_RegisterReset([] {
    SeatKeys_Clear();
    SeatKeys_SignaturesMade = SeatKeys_SignaturesChecked = 0;
    SeatOwn = SeatOwnKeys{};
    for (challenge_t& c : challenges) c = challenge_t{};
    newcomer_keys.clear();
}));

// Null when the client has no open challenge. Client 0 finds nothing either, since 0 marks a free
// entry.
challenge_t* challenge_of(int16_t client) {
    for (challenge_t& c : challenges)
        if (c.client != 0 && c.client == client) return &c;
    return nullptr;
}

// Two lowercase digits a byte, the form unhex reads back: byte 10 becomes "0a". File names are
// built from it, so a change of case or width would lose the keys already stored.
std::string hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// The bytes of 2n hex digits; false for any other text.
bool unhex(const std::string& text, uint8_t* out, size_t n) {
    // The length is checked first, so the digit loop below cannot read past the end of the text.
    if (text.size() != 2 * n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[2 * i + size_t(k)];
            // Uppercase digits give -1 and fail, as hex never writes them. For "a3" the digits are
            // 10 and 3, and v ends as 10 * 16 + 3 = 163.
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        // Bytes are written as they are decoded, so after a false answer the buffer may be partly
        // filled and must not be used.
        out[i] = uint8_t(v);
    }
    return true;
}

// "<folder><game>-<seat>.key": a key a seat, so that programs sharing one user data folder keep each its own.
std::string store_path(const std::string& folder, const uint8_t* game, int empire) {
    return folder + hex(game, SEAT_GAME_ID_SIZE) + "-" + std::to_string(empire) + ".key";
}

// A name of at most 10 characters from a field that may lack its NUL; the rest of the entry cleared.
void name_text(char (&to)[LOBBY_NAME_SIZE], const char* from, size_t size) {
    std::memset(to, 0, sizeof to);
    // Copies at most one byte less than the entry holds and stops at a NUL or at the field's end,
    // whichever comes first. With the clearing above, the result ends in NUL even when the field
    // has none.
    std::memcpy(to, from, strnlen(from, std::min(size, sizeof to - 1)));
}

// The name without the spaces around it.
std::string trimmed(const char* name) {
    // The read is bounded to the longest name an entry can hold, so a longer text is compared by
    // its beginning alone.
    std::string s(name, strnlen(name, LOBBY_NAME_SIZE - 1));
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Takes the length from the caller, not from a NUL: keys, nonces and signatures may contain zero
// bytes.
std::string text_of(const uint8_t* bytes, size_t n) { return std::string(reinterpret_cast<const char*>(bytes), n); }

// The bounds check before a seat number from the wire indexes the tables. Seat 0 fails it,
// although the tables have an entry 0.
bool player_seat(int e) { return e >= 1 && e <= 8; }

bool all_zero(const uint8_t* bytes, size_t n) {
    return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

// Appends the number as 4 bytes through le_put32. The signed texts and the key file share this
// form, so changing it would break both signatures and stored files.
void put_word(std::string& to, int32_t v) {
    uint8_t word[4];
    le_put32(word, v);
    to += text_of(word, 4);
}

// Answers 0 while there is no relay client. The value goes into the signed texts, so both ends
// must see the same id for a signature to verify.
int own_relay() { return qtvserver::instance ? int(qtvserver::instance->myid) : 0; }

// The relay client of this client's host, as its relay link stamps what the host sends.
int host_relay() { return MultiServer && MultiServer->socket ? int(MultiServer->socket->peerclient) : 0; }

// The secret half as the key pair made it: its seed gives its public half again (a damaged file does not).
bool secret_whole(const std::string& secret, const uint8_t* publicKey) {
    // The size comes first because the comparison below reads the last 32 of the 64 bytes, where
    // the secret half repeats the public one.
    if (secret.size() != size_t(SEAT_SECRET_KEY_SIZE)) return false;
    if (std::memcmp(secret.data() + SEAT_SECRET_KEY_SIZE - SEAT_PUBLIC_KEY_SIZE, publicKey, SEAT_PUBLIC_KEY_SIZE) != 0)
        return false;
    // The comparison above covers the public part alone. Signing a fixed text and verifying it
    // against the public half also shows damage in the seed, which that comparison cannot see.
    const std::string probe = "QTV seat key probe";
    return StringEncoder::ed25519_verify(text_of(publicKey, SEAT_PUBLIC_KEY_SIZE), probe,
                                         StringEncoder::ed25519_sign(secret, probe));
}

// The record as the wire carries it: the game's id, the receiving seat, the seats' public keys and names.
std::vector<uint8_t> keys_record(int empire) {
    // Starts as zeros, so whatever the loop does not fill, such as entry 0 of each array, goes out
    // as zeros.
    std::vector<uint8_t> out(SEAT_KEYS_RECORD_SIZE, 0);
    std::memcpy(out.data() + offsetof(SeatKeysRecord, game), SeatGameId, SEAT_GAME_ID_SIZE);
    le_put32(out.data() + offsetof(SeatKeysRecord, empire), empire);
    // The whole table goes into each record, not just the receiver's key: a client stores all of
    // it, and later checks a host's challenge against the signer's key in it.
    for (int e = 1; e < SEAT_KEY_SEATS; ++e) {
        out[offsetof(SeatKeysRecord, held) + size_t(e)] = SeatKeyHeld[e] ? 1 : 0;
        std::memcpy(out.data() + offsetof(SeatKeysRecord, publicKey) + size_t(e) * SEAT_PUBLIC_KEY_SIZE,
                    SeatPublicKey[e], SEAT_PUBLIC_KEY_SIZE);
        std::memcpy(out.data() + offsetof(SeatKeysRecord, names) + size_t(e) * LOBBY_NAME_SIZE, SeatKeyName[e],
                    LOBBY_NAME_SIZE);
    }
    return out;
}

// This program's seat gets a key pair of its own (kept in memory until the game's id comes with the start or the
// join state); false with a log line when none could be made.
bool make_own_key() {
    std::string secret, publicKey;
    // Both sizes are checked because the copies below take fixed lengths out of the strings.
    if (!StringEncoder::ed25519_make_key(secret, publicKey) || secret.size() != size_t(SEAT_SECRET_KEY_SIZE) ||
        publicKey.size() != size_t(SEAT_PUBLIC_KEY_SIZE)) {
        SDL_Log("NETWORK: no key could be made for this program's seat: it cannot take its empire back later");
        SeatOwn.made = false;
        return false;
    }
    std::memcpy(SeatOwn.secret, secret.data(), SEAT_SECRET_KEY_SIZE);
    std::memcpy(SeatOwn.publicKey, publicKey.data(), SEAT_PUBLIC_KEY_SIZE);
    SeatOwn.made = true;
    return true;
}

std::string own_secret() { return text_of(SeatOwn.secret, SEAT_SECRET_KEY_SIZE); }

// The game's keys recorded for a game: every seat's public half, and the seat's own name.
void adopt_record(const uint8_t* record) {
    // The caller must have checked the record's size, as SeatKeys_Take does; nothing here looks at
    // it again.
    std::memcpy(SeatGameId, record + offsetof(SeatKeysRecord, game), SEAT_GAME_ID_SIZE);
    for (int s = 1; s < SEAT_KEY_SEATS; ++s) {
        SeatKeyHeld[s] = record[offsetof(SeatKeysRecord, held) + size_t(s)] != 0;
        std::memcpy(SeatPublicKey[s], record + offsetof(SeatKeysRecord, publicKey) + size_t(s) * SEAT_PUBLIC_KEY_SIZE,
                    SEAT_PUBLIC_KEY_SIZE);
        // Names from the wire pass through name_text because a sent field may lack its NUL.
        name_text(SeatKeyName[s],
                  reinterpret_cast<const char*>(record + offsetof(SeatKeysRecord, names) + size_t(s) * LOBBY_NAME_SIZE),
                  LOBBY_NAME_SIZE);
    }
}

// Oldest games beyond the kept games' count go, every seat's file of each.
void prune_store(const std::filesystem::path& folder) {
    std::error_code ec;
    // Each game's newest file time. A game played from several seats counts once, and a fresh file
    // of one seat keeps the others' files too.
    std::map<std::string, std::filesystem::file_time_type> newest;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Temporary files end in ".new" and a process number, so they are passed over here and
        // another program's half-written key is not removed.
        if (entry.path().extension() != ".key") continue;
        // The id's 32 hex digits at the head of the name group the files of one game, whatever the
        // seat after them.
        const std::string game = entry.path().filename().string().substr(0, 2 * SEAT_GAME_ID_SIZE);
        const auto when = entry.last_write_time(ec);
        auto [at, fresh] = newest.emplace(game, when);
        if (!fresh && at->second < when) at->second = when;
        files.push_back(entry.path());
    }
    if (int(newest.size()) <= STORE_GAMES_KEPT) return;
    // The time is put first in the pair so that the sort runs from oldest to newest; equal times
    // fall back to the id.
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> games;
    for (const auto& [game, when] : newest) games.push_back({when, game});
    std::sort(games.begin(), games.end());
    // Written as a sum because the sizes are unsigned. With 66 games, i = 0 and 1 pass (64 and 65
    // are below 66), so the two oldest go and 64 stay.
    for (size_t i = 0; i + STORE_GAMES_KEPT < games.size(); ++i)
        for (const auto& path : files)
            if (path.filename().string().rfind(games[i].second, 0) == 0) std::filesystem::remove(path, ec);
}

// The client leaves the game it was entering, told why: the reason its main menu shows.
void leave_refusing(int reason) {
    // A reason set earlier stands: the player is told the first cause, not one that followed from
    // it.
    if (!YouAreDisconnected) {
        YouAreDisconnected = 1;
        YouAreDisconnectedReason = reason;
    }
    // When called out of the link's own parser, the link must not be closed under it. It is marked
    // dead and the flag is set instead, and the function returns without changing the screen.
    if (MultiServer && MultiServer->IsParsing()) {
        // The link is closed once the delivery it parses is done.
        KellMultiplayerBezaras = 1;
        MultiServer->state = MultiLinkState::dead;
        return;
    }
    MultiCloseClient(true);
    ExitToMainScreen();
    AktKep = SCREEN_MAIN_MENU;
    Atlepes = true;
}

// Why a challenge of the held game is not its host's on this link, empty when it is.
std::string challenge_fault(const uint8_t* record, const SeatKept& kept) {
    // Reads what the challenge says of itself. The two stamped relay ids serve the log text alone;
    // the signature is checked against the ids this link really has.
    const int signer = le_get32(record + offsetof(SeatChallengeRecord, signer));
    const int stamped_host = le_get32(record + offsetof(SeatChallengeRecord, hostRelay));
    const int stamped_client = le_get32(record + offsetof(SeatChallengeRecord, clientRelay));
    const uint8_t* signature = record + offsetof(SeatChallengeRecord, signature);
    if (signer == 0 || all_zero(signature, SEAT_SIGNATURE_SIZE)) return "it is signed by no seat";
    // The range check must stand before the index into held, since the signer's number comes from
    // the wire.
    if (!player_seat(signer) || !kept.held[signer]) return "its signer, seat " + std::to_string(signer) + ", has no key";
    const std::string text =
        SeatKeys_ChallengeText(record, record + offsetof(SeatChallengeRecord, nonce), signer, host_relay(), own_relay());
    // The text is rebuilt with this link's own ids. A challenge signed for clients 7 and 12 but
    // received on a link between 9 and 12 fails here, and the next test then names both pairs in
    // the log.
    if (StringEncoder::ed25519_verify(text_of(kept.publicKey[signer], SEAT_PUBLIC_KEY_SIZE), text,
                                      text_of(signature, SEAT_SIGNATURE_SIZE)))
        return {};
    if (stamped_host != host_relay() || stamped_client != own_relay())
        return "it was made for relay clients " + std::to_string(stamped_host) + " and " +
               std::to_string(stamped_client) + ", this link is between " + std::to_string(host_relay()) + " and " +
               std::to_string(own_relay());
    return "its signature is not seat " + std::to_string(signer) + "'s";
}

} // namespace

// --- The host ------------------------------------------------------------------------------------------------------

void SeatKeys_TakeOffered(int16_t sender, const uint8_t* record, int length) {
    const int seat = Start_SeatOf(sender);
    // A record that is missing or of another size gives -1, so nothing is read from it and the
    // tests below still have a value to work on.
    const int e = record && length == SEAT_PUBLIC_RECORD_SIZE ? le_get32(record) : -1;
    // The first matching case gives the reason. An offer counts during the start, before the game
    // runs, and for the sender's own seat; a client cannot offer a key for another's.
    const char* why = !record || length != SEAT_PUBLIC_RECORD_SIZE ? "of another size"
                      : !StartNowStarting || GameStarted         ? "outside the start"
                      : !seat || e != seat                       ? "for another seat than its own"
                                                                 : nullptr;
    if (why) {
        KXLOG_REPEATED("NETWORK: a seat's public key from client %d (seat %d, %d bytes) %s; dropped", int(sender), seat,
                       length, why);
        return;
    }
    // Kept aside, not put into the table: SeatKeys_IssueAtStart clears the table first and then
    // picks the offers up. A second offer of the same seat replaces the first.
    SeatOwn.offered[seat] = true;
    std::memcpy(SeatOwn.offeredKey[seat], record + offsetof(SeatPublicRecord, publicKey), SEAT_PUBLIC_KEY_SIZE);
}

// Must run after the clients' offers have come in, as a seat without one starts unkeyed. That does
// not fail the start: false means that no game id or no own key could be made.
bool SeatKeys_IssueAtStart() {
    SeatKeys_Clear();
    const std::string id = StringEncoder::random_bytes(SEAT_GAME_ID_SIZE);
    if (id.size() != SEAT_GAME_ID_SIZE || !make_own_key()) {
        SDL_Log("NETWORK: the kernel gives no random bytes: the game starts without seat keys");
        SeatKeys_Clear();
        return false;
    }
    std::memcpy(SeatGameId, id.data(), SEAT_GAME_ID_SIZE);
    std::string unkeyed;
    for (int e = 1; e <= std::min<int>(ProgramPlayers, 8); ++e) {
        if (!Start_HumanSeat(e)) continue;
        // The host's own seat takes the pair just made, another human seat the half its program
        // offered. If seat 3 offered none, it stays unheld and the log line ends in "no key came
        // for seat 3".
        const uint8_t* key = e == EN ? SeatOwn.publicKey : SeatOwn.offered[e] ? SeatOwn.offeredKey[e] : nullptr;
        if (!key) {
            unkeyed += " " + std::to_string(e);
            continue;
        }
        std::memcpy(SeatPublicKey[e], key, SEAT_PUBLIC_KEY_SIZE);
        SeatKeyHeld[e] = true;
        name_text(SeatKeyName[e], PlayerNev[e], sizeof PlayerNev[e]);
    }
    // Stands after the loop because SeatKeys_Store writes the whole table, not just the own key.
    SeatKeys_Store(SeatGameId, EN, PlayerNev[EN], own_secret());
    // A second loop, because each record carries all seats' keys. Sent from the first loop, the
    // record for seat 2 would lack the key of seat 4.
    for (int e = 1; e <= std::min<int>(ProgramPlayers, 8); ++e) {
        if (e == EN || !Start_HumanSeat(e)) continue;
        const std::vector<uint8_t> record = keys_record(e);
        Newgame_Send(LOBBY_ITEM_SEAT_KEYS, 0, int(record.size()), record.data(), PlayerHanyasKliens[e]);
    }
    // The offers are used up; left standing, they could be taken for keys of the next start.
    for (bool& offered : SeatOwn.offered) offered = false;
    SDL_Log("NETWORK: game %s: each human seat is known by the key its program made%s%s",
            hex(SeatGameId, SEAT_GAME_ID_SIZE).c_str(), unkeyed.empty() ? "" : "; no key came for seat",
            unkeyed.c_str());
    return true;
}

void SeatKeys_SendToJoiner(int empire, int16_t client, bool newKey) {
    if (!player_seat(empire)) return;
    if (newKey) {
        // The key SeatKeys_CheckClaim proved and set aside for this client. It replaces the key
        // the seat had, so from here on the newcomer's signature counts for the empire.
        const auto it = newcomer_keys.find(client);
        if (it != newcomer_keys.end() && it->second.size() == size_t(SEAT_PUBLIC_KEY_SIZE)) {
            std::memcpy(SeatPublicKey[empire], it->second.data(), SEAT_PUBLIC_KEY_SIZE);
            SeatKeyHeld[empire] = true;
            name_text(SeatKeyName[empire], PlayerNev[empire], sizeof PlayerNev[empire]);
            // Tells the programs in the game of the seat's new key; they take it in
            // SeatKeys_TakePacket and can then check the newcomer's signatures.
            uint8_t packet[SEAT_KEY_PACKET_SIZE] = {};
            le_put32(packet, empire);
            std::memcpy(packet + offsetof(SeatKeyPacket, publicKey), SeatPublicKey[empire], SEAT_PUBLIC_KEY_SIZE);
            std::memcpy(packet + offsetof(SeatKeyPacket, name), SeatKeyName[empire], LOBBY_NAME_SIZE);
            Multi_SendFromServer(MULTI_PACKET_SEAT_KEY, SEAT_KEY_PACKET_SIZE, packet, empire);
        } else {
            SDL_Log("NETWORK: the newcomer for empire %d offered no key: nobody can take that empire back", empire);
        }
    }
    // Dropped whether or not it was used, so that a later client with the same id cannot inherit
    // the key.
    newcomer_keys.erase(client);
    // Built after the table has changed: the joiner's program drops a record in which its seat
    // does not carry its own key.
    const std::vector<uint8_t> record = keys_record(empire);
    Newgame_Send(LOBBY_ITEM_SEAT_KEYS, 0, int(record.size()), record.data(), client);
}

bool SeatKeys_Held(int empire) { return player_seat(empire) && SeatKeyHeld[empire]; }

// Spaces around the name and the case of letters do not count: " Red " finds "red". The lowest
// seat wins when two match; 0 means none, also for a null or blank name.
int SeatKeys_EmpireNamed(const char* name) {
    const std::string wanted = name ? trimmed(name) : std::string();
    if (wanted.empty()) return 0;
    for (int e = 1; e < SEAT_KEY_SEATS; ++e)
        if (SeatKeyHeld[e] && strcasecmp(trimmed(SeatKeyName[e]).c_str(), wanted.c_str()) == 0) return e;
    return 0;
}

void SeatKeys_Challenge(int16_t client, int relayClient, uint32_t now) {
    // Random for each challenge, so that a claim signed for an earlier one does not verify against
    // this one.
    const std::string nonce = StringEncoder::random_bytes(SEAT_NONCE_SIZE);
    challenge_t* at = challenge_of(client);
    for (challenge_t& c : challenges)
        if (!at && c.client == 0) at = &c;
    // Without an entry or a full nonce nothing is sent, and an entry the client already had stays
    // as it was.
    if (!at || nonce.size() != SEAT_NONCE_SIZE) {
        SDL_Log("NETWORK: no challenge could be sent to relay client %d", relayClient);
        return;
    }
    *at = challenge_t{};
    // The entry was emptied just before, so a repeated challenge also drops the answered mark and
    // the name noted for the earlier one.
    at->client = client;
    at->relay = relayClient;
    at->sentAt = now;
    std::memcpy(at->nonce, nonce.data(), SEAT_NONCE_SIZE);
    uint8_t record[SEAT_CHALLENGE_RECORD_SIZE] = {};
    std::memcpy(record, SeatGameId, SEAT_GAME_ID_SIZE);
    std::memcpy(record + offsetof(SeatChallengeRecord, nonce), at->nonce, SEAT_NONCE_SIZE);
    le_put32(record + offsetof(SeatChallengeRecord, hostRelay), own_relay());
    le_put32(record + offsetof(SeatChallengeRecord, clientRelay), relayClient);
    // Signed by this host's seat: a program that played the game knows its public half.
    if (SeatOwn.made && SeatKeys_Held(EN) &&
        std::memcmp(SeatPublicKey[EN], SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE) == 0) {
        // The record goes out even when no signature could be made. Its signer then stays 0, which
        // a program that holds a key of this game refuses, while a newcomer's program does not
        // look at it.
        const std::string signature = StringEncoder::ed25519_sign(
            own_secret(), SeatKeys_ChallengeText(SeatGameId, at->nonce, EN, own_relay(), relayClient));
        if (signature.size() == size_t(SEAT_SIGNATURE_SIZE)) {
            le_put32(record + offsetof(SeatChallengeRecord, signer), EN);
            std::memcpy(record + offsetof(SeatChallengeRecord, signature), signature.data(), SEAT_SIGNATURE_SIZE);
        }
    }
    Newgame_Send(LOBBY_ITEM_SEAT_CHALLENGE, 0, SEAT_CHALLENGE_RECORD_SIZE, record, client);
}

// Needs an open challenge: false tells the caller that the name belongs to no client being asked.
bool SeatKeys_NoteName(int16_t client, const char* name) {
    challenge_t* c = challenge_of(client);
    if (!c || !name) return false;
    std::memset(c->name, 0, sizeof c->name);
    std::memcpy(c->name, name, strnlen(name, sizeof c->name - 1));
    return true;
}

// Either output may be null when the caller wants just the answer. The name is empty until
// SeatKeys_NoteName has run.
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
    // Set before the signature is looked at, so a wrong claim uses the challenge up as well. A
    // claim of the wrong size returned above and leaves the challenge open.
    c->answered = true;
    uint8_t nonce[SEAT_NONCE_SIZE];
    std::memcpy(nonce, c->nonce, SEAT_NONCE_SIZE);
    std::memset(c->nonce, 0, SEAT_NONCE_SIZE);
    // The seat the program claims, or 0 for a newcomer. It is reported to the caller before
    // anything is proved, so the verdict must be read along with it.
    const int e = le_get32(record);
    if (empire) *empire = e;
    // Built from the host's own values: its game id, its nonce and the relay id it challenged. The
    // claim adds the seat number alone, so a signature made for another game or link does not fit.
    const std::string text = SeatKeys_ClaimText(SeatGameId, nonce, e, own_relay(), c->relay);
    const std::string signature = text_of(record + offsetof(SeatClaimRecord, signature), SEAT_SIGNATURE_SIZE);
    const uint8_t* offered = record + offsetof(SeatClaimRecord, publicKey);
    if (e == 0) {
        // Every program of this build makes a key to join with: a newcomer without one could never be known by it.
        if (all_zero(offered, SEAT_PUBLIC_KEY_SIZE)) return SeatClaim::no_key;
        // The newcomer's key signs this link's claim: one passed on from another link is no key of his.
        if (!StringEncoder::ed25519_verify(text_of(offered, SEAT_PUBLIC_KEY_SIZE), text, signature))
            return SeatClaim::new_key_wrong;
        // Kept until SeatKeys_SendToJoiner gives the newcomer a seat; no seat's key changes here.
        newcomer_keys[client] = text_of(offered, SEAT_PUBLIC_KEY_SIZE);
        while (newcomer_keys.size() > size_t(MULTI_LIST_SIZE)) newcomer_keys.erase(newcomer_keys.begin());
        return SeatClaim::none;
    }
    // Negative and too large numbers fail in SeatKeys_Held before they can index the table. A seat
    // above ProgramPlayers is unknown even if a key stands there.
    if (!SeatKeys_Held(e) || e > ProgramPlayers) return SeatClaim::unknown;
    return StringEncoder::ed25519_verify(text_of(SeatPublicKey[e], SEAT_PUBLIC_KEY_SIZE), text, signature)
               ? SeatClaim::proved
               : SeatClaim::wrong;
}

// The entries are freed as they are listed, so the caller gets each late client once and must act
// on it. The subtraction also holds across a wrap of the clock: sent at 4294967280 and asked at
// 16, it gives 32.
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

// Frees the client's entry for another challenge; without an entry it does nothing.
void SeatKeys_Forget(int16_t client) {
    if (challenge_t* c = challenge_of(client)) *c = challenge_t{};
}

// --- A client ------------------------------------------------------------------------------------------------------

void SeatKeys_NewLobby() {
    // With recordTaken cleared, SeatKeys_Take accepts a record again; without this the next game's
    // keys would be dropped as a second record.
    SeatOwn.made = SeatOwn.recordHeld = SeatOwn.recordTaken = false;
    for (bool& offered : SeatOwn.offered) offered = false;
}

void SeatKeys_OfferAtStart() {
    // Stops where SuperVisor is set: the host makes its pair in SeatKeys_IssueAtStart. If no key
    // can be made nothing is sent, and the host counts the seat as unkeyed.
    if (SuperVisor || !make_own_key()) return;
    uint8_t record[SEAT_PUBLIC_RECORD_SIZE];
    le_put32(record, EN);
    std::memcpy(record + offsetof(SeatPublicRecord, publicKey), SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE);
    Newgame_Send(LOBBY_ITEM_SEAT_PUBLIC, GetMyID(), SEAT_PUBLIC_RECORD_SIZE, record, -1);
}

void SeatKeys_Take(const uint8_t* record, int length) {
    // A record that is missing or of another size gives seat 0, for which mine stays null and no
    // key is compared.
    const int e = record && length == SEAT_KEYS_RECORD_SIZE ? le_get32(record + offsetof(SeatKeysRecord, empire)) : 0;
    const bool starting = StartNowStarting && !StartRejoinMode;
    const bool joining = StartRejoinMode && YouAreReadyToJoin;
    const uint8_t* mine = player_seat(e) ? record + offsetof(SeatKeysRecord, publicKey) + size_t(e) * SEAT_PUBLIC_KEY_SIZE
                                         : nullptr;
    // The own seat's public half in the record must be this program's key: the one it made, or for a player back in
    // his empire the one it keeps.
    bool own_key = false;
    // This covers a start and a newcomer's join, where the pair was made in memory a moment ago. A
    // returning player has made none and is matched against his file below.
    if (mine && SeatOwn.made) own_key = std::memcmp(mine, SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE) == 0;
    if (mine && !own_key && joining) {
        SeatKept kept;
        char name[LOBBY_NAME_SIZE];
        Start_OwnName(name);
        own_key = SeatKeys_Load(record, name, &kept) == SeatKeyFile::found && kept.empire == e &&
                  std::memcmp(mine, kept.publicKey[e], SEAT_PUBLIC_KEY_SIZE) == 0;
    }
    // The order matters: the size is settled before the record is read, and the seat is compared
    // with EN before it serves as an index into the held marks.
    const char* why = !record || length != SEAT_KEYS_RECORD_SIZE    ? "of another size"
                      : GameStarted || (!starting && !joining)      ? "that comes with no start or join of this program's"
                      : SeatOwn.recordTaken                         ? "after the one of this game"
                      : e != EN                                     ? "for another seat"
                      : !record[offsetof(SeatKeysRecord, held) + size_t(e)] || !own_key ? "without this program's key"
                                                                    : nullptr;
    if (why) {
        SDL_Log("NETWORK: a seat keys record of %d bytes for seat %d %s; dropped", length, e, why);
        return;
    }
    // Only set aside: the table changes in SeatKeys_CommitAtEntry. recordTaken outlasts that step,
    // so a second record for the same game is refused even after the first was used.
    std::memcpy(SeatOwn.record, record, SEAT_KEYS_RECORD_SIZE);
    SeatOwn.recordHeld = SeatOwn.recordTaken = true;
}

void SeatKeys_CommitAtEntry() {
    // Without a record the table is emptied, so that no key of an earlier game is taken for one of
    // this game.
    if (!SeatOwn.recordHeld) {
        SDL_Log("NETWORK: this game came without its seats' keys: this program cannot take its empire back later");
        SeatKeys_Clear();
        SeatOwn.made = false;
        return;
    }
    SeatOwn.recordHeld = false;
    // Must precede the comparison below, which needs the game's key for the own seat in the table.
    adopt_record(SeatOwn.record);
    char name[LOBBY_NAME_SIZE];
    Start_OwnName(name);
    // A player back in his empire takes his kept key up again, with the seats' keys as the game has them now.
    if (!SeatOwn.made || std::memcmp(SeatOwn.publicKey, SeatPublicKey[EN], SEAT_PUBLIC_KEY_SIZE) != 0) {
        SeatKept kept;
        // The file can have gone since SeatKeys_Take found it. The seats' keys stay adopted, so
        // others' signatures can still be checked, but this program cannot sign.
        if (SeatKeys_Load(SeatGameId, name, &kept) != SeatKeyFile::found || kept.empire != EN) {
            SDL_Log("NETWORK: the key of seat %d is not in the user data folder any more", int(EN));
            SeatOwn.made = false;
            return;
        }
        std::memcpy(SeatOwn.secret, kept.secret.data(), SEAT_SECRET_KEY_SIZE);
        // Taken from the table, which SeatKeys_Take has already matched with the kept key.
        // SeatKeys_SignAsOwnSeat compares these two halves before it signs.
        std::memcpy(SeatOwn.publicKey, SeatPublicKey[EN], SEAT_PUBLIC_KEY_SIZE);
        SeatOwn.made = true;
    }
    // Written again for a returning player too, because seats may have changed hands since his
    // file was made.
    SeatKeys_Store(SeatGameId, EN, name, own_secret());
}

void SeatKeys_TakePacket(const uint8_t* packet, int length) {
    if (!packet || length != SEAT_KEY_PACKET_SIZE) return;
    const int e = le_get32(packet);
    // The own seat is refused: another key there would no longer match the pair in SeatOwn, and
    // this program could not sign its turns.
    if (!player_seat(e) || e > ProgramPlayers || e == EN) {
        KXLOG_REPEATED("NETWORK: a seat key for empire %d; dropped", e);
        return;
    }
    std::memcpy(SeatPublicKey[e], packet + offsetof(SeatKeyPacket, publicKey), SEAT_PUBLIC_KEY_SIZE);
    name_text(SeatKeyName[e], reinterpret_cast<const char*>(packet + offsetof(SeatKeyPacket, name)), LOBBY_NAME_SIZE);
    SeatKeyHeld[e] = true;
    // Kept with the own key: a program started again knows the newcomer's seat too (he may host later).
    if (SeatOwn.made && SeatKeys_Held(EN)) {
        char name[LOBBY_NAME_SIZE];
        Start_OwnName(name);
        SeatKeys_Store(SeatGameId, EN, name, own_secret());
    }
}

void SeatKeys_AnswerChallenge(const uint8_t* record, int length) {
    // A challenge is answered once a link, on a link entered from Join and before any lobby data
    // has come. Anything else is logged and dropped, and the player stays where he is.
    const char* why = !record || length != SEAT_CHALLENGE_RECORD_SIZE ? "of another size"
                      : SuperVisor || GameStarted                    ? "in a game under way"
                      : !SeatOwn.fromJoin                            ? "on a link not made from Join"
                      : StartFirstDataArrived                        ? "in a lobby"
                      : SeatOwn.challengeSeen                        ? "after the link's first one"
                                                                     : nullptr;
    if (why) {
        SDL_Log("NETWORK: a seat challenge (%d bytes) from relay client %d %s; not answered", length, host_relay(), why);
        return;
    }
    // Marked before the answer is worked out, so the refusals below use up the link's one
    // challenge too.
    SeatOwn.challengeSeen = true;
    const uint8_t* game = record;
    const uint8_t* nonce = record + offsetof(SeatChallengeRecord, nonce);
    const std::string game_hex = hex(game, SEAT_GAME_ID_SIZE);
    char name[LOBBY_NAME_SIZE];
    Start_OwnName(name);
    SeatKept kept;
    // Three ways lead on: a kept key claims its empire, no key makes a newcomer, and a damaged
    // file ends the join. Going on as a newcomer in that last case would hide from the player why
    // his empire is not his.
    const SeatKeyFile file = SeatKeys_Load(game, name, &kept);
    if (file == SeatKeyFile::damaged) {
        SDL_Log("NETWORK: the key this program kept of game %s is damaged (in %s): it cannot take its empire back; "
                "not answered",
                game_hex.c_str(), SeatKeys_Folder().c_str());
        leave_refusing(MULTI_REASON_SEAT_KEY_DAMAGED);
        return;
    }
    // Starts as zeros, which is seat 0 with no key. If no pair can be made below, it is sent like
    // that and the host answers it with no_key.
    uint8_t claim[SEAT_CLAIM_RECORD_SIZE] = {};
    if (file == SeatKeyFile::found) {
        // The host must show that it is a seat of the kept game before the kept secret signs
        // anything for it.
        if (const std::string fault = challenge_fault(record, kept); !fault.empty()) {
            SDL_Log("NETWORK: the challenge of relay client %d names game %s, this program's, but %s: it is not that "
                    "game's host; not answered",
                    host_relay(), game_hex.c_str(), fault.c_str());
            leave_refusing(MULTI_REASON_NOT_YOUR_GAME);
            return;
        }
        const std::string signature = StringEncoder::ed25519_sign(
            kept.secret, SeatKeys_ClaimText(game, nonce, kept.empire, host_relay(), own_relay()));
        le_put32(claim, kept.empire);
        // The copy is bounded by what was returned. A short or empty signature leaves zeros behind
        // it, and the host then finds the claim wrong.
        std::memcpy(claim + offsetof(SeatClaimRecord, signature), signature.data(),
                    std::min(signature.size(), size_t(SEAT_SIGNATURE_SIZE)));
        SDL_Log("NETWORK: this program holds the key of empire %d of game %s and shows it", kept.empire,
                game_hex.c_str());
    } else if (SeatOwn.listedOwn && std::memcmp(SeatOwn.listedGame, game, SEAT_GAME_ID_SIZE) != 0) {
        // The row chosen listed this program's game; the host challenges for another.
        SDL_Log("NETWORK: relay client %d listed game %s, this program's, and challenges for game %s; not answered",
                host_relay(), hex(SeatOwn.listedGame, SEAT_GAME_ID_SIZE).c_str(), game_hex.c_str());
        leave_refusing(MULTI_REASON_NOT_YOUR_GAME);
        return;
    } else if (make_own_key()) {
        // A newcomer: the key pair he made for the seat he asks for, proved on this link.
        const std::string signature =
            StringEncoder::ed25519_sign(own_secret(), SeatKeys_ClaimText(game, nonce, 0, host_relay(), own_relay()));
        std::memcpy(claim + offsetof(SeatClaimRecord, signature), signature.data(),
                    std::min(signature.size(), size_t(SEAT_SIGNATURE_SIZE)));
        // A newcomer sends his public half along, since the host has no entry to check him
        // against; a returning player leaves this field zero.
        std::memcpy(claim + offsetof(SeatClaimRecord, publicKey), SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE);
    }
    Newgame_Send(LOBBY_ITEM_SEAT_CLAIM, GetMyID(), SEAT_CLAIM_RECORD_SIZE, claim, -1);
}

void SeatKeys_EnteringFromJoin(const std::string& listedGame) {
    SeatOwn.fromJoin = true;
    SeatOwn.challengeSeen = false;
    // The id is decoded first, so listedGame is filled whenever listedOwn is true.
    // SeatKeys_AnswerChallenge reads it under that mark alone.
    SeatOwn.listedOwn = unhex(listedGame, SeatOwn.listedGame, SEAT_GAME_ID_SIZE) && SeatKeys_HoldsListed(listedGame);
}

// For links made in another way. With fromJoin false a challenge is dropped, so
// SeatKeys_EnteringFromJoin must run before one can arrive.
void SeatKeys_NotFromJoin() {
    SeatOwn.fromJoin = SeatOwn.listedOwn = SeatOwn.challengeSeen = false;
}

// --- Turns ---------------------------------------------------------------------------------------------------------

namespace {
// The purpose is part of the signed text, so a signature for a turn does not pass for a share with
// the same turn, seat and data. The 8 in the reserve is two 4-byte numbers: "QTV turn" with 10
// bytes of data gives 8 + 16 + 8 + 10 = 42.
std::string turn_text(const char* purpose, int turn, int seat, const uint8_t* data, size_t size) {
    std::string text = purpose;
    text.reserve(text.size() + SEAT_GAME_ID_SIZE + 8 + size);
    text += text_of(SeatGameId, SEAT_GAME_ID_SIZE);
    put_word(text, turn);
    put_word(text, seat);
    // Null or empty data adds nothing; the text then ends with the seat.
    if (data && size) text += text_of(data, size);
    return text;
}
} // namespace

std::string SeatKeys_TurnText(int turn, int signer, const uint8_t* data, size_t size) {
    return turn_text("QTV turn", turn, signer, data, size);
}

std::string SeatKeys_ShareText(int turn, int empire, const uint8_t* data, size_t size) {
    return turn_text("QTV turn share", turn, empire, data, size);
}

uint64_t SeatKeys_SignaturesMade = 0;
uint64_t SeatKeys_SignaturesChecked = 0;

bool SeatKeys_SignAsOwnSeat(const std::string& text, uint8_t* signature) {
    // The own pair must match the table's key for EN, since the others verify with that one. A
    // signature from any other pair would be refused by all of them.
    if (!SeatOwn.made || !SeatKeys_Held(EN) ||
        std::memcmp(SeatPublicKey[EN], SeatOwn.publicKey, SEAT_PUBLIC_KEY_SIZE) != 0)
        return false;
    // Counted before the result is seen, so a signing that fails counts too.
    ++SeatKeys_SignaturesMade;
    const std::string made = StringEncoder::ed25519_sign(own_secret(), text);
    if (made.size() != size_t(SEAT_SIGNATURE_SIZE)) return false;
    std::memcpy(signature, made.data(), SEAT_SIGNATURE_SIZE);
    return true;
}

bool SeatKeys_SignedBy(int seat, const std::string& text, const uint8_t* signature) {
    // A seat without a key has signed nothing; this returns before the counter, which counts real
    // verifications.
    if (!SeatKeys_Held(seat)) return false;
    ++SeatKeys_SignaturesChecked;
    return StringEncoder::ed25519_verify(text_of(SeatPublicKey[seat], SEAT_PUBLIC_KEY_SIZE), text,
                                         text_of(signature, SEAT_SIGNATURE_SIZE));
}

// --- The Join list ---------------------------------------------------------------------------------------------------

std::string SeatKeys_ListedId() {
    // The id the host shows in its Join row. It is empty when the own seat has no key or the table
    // holds no game, so no row claims an id its host could not sign for.
    return SeatKeys_Held(EN) && !all_zero(SeatGameId, SEAT_GAME_ID_SIZE) ? hex(SeatGameId, SEAT_GAME_ID_SIZE) : "";
}

bool SeatKeys_HoldsListed(const std::string& listedGame) {
    uint8_t game[SEAT_GAME_ID_SIZE];
    if (!unhex(listedGame, game, SEAT_GAME_ID_SIZE)) return false;
    const std::string folder = SeatKeys_Folder();
    if (folder.empty()) return false;
    std::error_code ec;
    // Looks for the files without opening them, so a damaged one counts as held. Whether the key
    // is usable is decided by SeatKeys_Load once the host's challenge comes.
    for (int e = 1; e <= 8; ++e)
        if (std::filesystem::exists(store_path(folder, game, e), ec)) return true;
    return false;
}

// --- The store -----------------------------------------------------------------------------------------------------

std::string SeatKeys_Folder() {
    constexpr size_t direct = 8; // ":direct:"
    const std::string folder = GetSavePath() ? GetSavePath() : "";
    // The first 8 characters are cut off without being compared. ":direct:/data/" gives
    // "/data/seats/"; a path with at most one character after the prefix counts as no folder.
    if (folder.size() <= direct + 1) return {};
    return folder.substr(direct) + "seats/";
}

// The seats' marks and keys come from the global table, not from the arguments, so the table must
// already hold the game named here.
bool SeatKeys_Store(const uint8_t* game, int empire, const char* name, const std::string& secret) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game || !player_seat(empire) || secret.size() != size_t(SEAT_SECRET_KEY_SIZE)) {
        SDL_Log("NETWORK: the key of seat %d is not kept: no user data folder", empire);
        return false;
    }
    ::mkdir(folder.c_str(), 0700);
    // The fields follow one another without padding, in the order SeatKeys_Load steps through. A
    // change to either must be made in both.
    std::string bytes(STORE_MAGIC, sizeof STORE_MAGIC);
    bytes += text_of(game, SEAT_GAME_ID_SIZE);
    put_word(bytes, empire);
    char player[LOBBY_NAME_SIZE] = {};
    // Copies at most one byte less than the field, so the name in the file ends in NUL and the
    // rest of the field is zero.
    if (name) std::memcpy(player, name, strnlen(name, LOBBY_NAME_SIZE - 1));
    bytes.append(player, LOBBY_NAME_SIZE);
    for (int e = 0; e < SEAT_KEY_SEATS; ++e) bytes += char(SeatKeyHeld[e] ? 1 : 0);
    for (int e = 0; e < SEAT_KEY_SEATS; ++e) bytes += text_of(SeatPublicKey[e], SEAT_PUBLIC_KEY_SIZE);
    bytes += secret;
    const std::string path = store_path(folder, game, empire);
    // Another program of this user may keep its own seat's key of the same game at the same moment.
    const std::string temp = path + ".new" + std::to_string(::getpid());
    // Written beside the real file and renamed over it, so a crash midway leaves the earlier key
    // whole. The mode keeps other users out from the moment the file exists.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A short write counts as failure, and fsync comes before the rename so that the new name does
    // not stand for bytes that never reached the disk.
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        SDL_Log("NETWORK: the key of seat %d could not be written to %s", empire, path.c_str());
        return false;
    }
    // Runs after the rename, so the game just stored is counted, and as the newest it stays.
    prune_store(folder);
    SDL_Log("NETWORK: the key of seat %d of game %s is kept in the user data folder", empire,
            hex(game, SEAT_GAME_ID_SIZE).c_str());
    return true;
}

SeatKeyFile SeatKeys_Load(const uint8_t* game, const char* name, SeatKept* out) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game) return SeatKeyFile::none;
    struct kept_t {
        std::string player;
        SeatKept key;
    };
    std::vector<kept_t> kept;
    bool damaged = false;
    for (int e = 1; e <= 8; ++e) {
        const std::string path = store_path(folder, game, e);
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        // One byte larger than a whole file: a longer file reads as STORE_SIZE + 1 bytes and fails
        // the size test instead of passing with its tail ignored.
        uint8_t bytes[STORE_SIZE + 1];
        const size_t n = std::fread(bytes, 1, sizeof bytes, f);
        std::fclose(f);
        const uint8_t* at = bytes + sizeof STORE_MAGIC;
        kept_t k;
        // The game and seat inside the file must agree with its name, so a file copied or renamed
        // to another seat is refused. The size test stands first because the others read from the
        // buffer.
        bool ok = n == STORE_SIZE && std::memcmp(bytes, STORE_MAGIC, sizeof STORE_MAGIC) == 0 &&
                  std::memcmp(at, game, SEAT_GAME_ID_SIZE) == 0 && le_get32(at + SEAT_GAME_ID_SIZE) == e;
        if (ok) {
            at += SEAT_GAME_ID_SIZE + 4;
            const char* player = reinterpret_cast<const char*>(at);
            k.player.assign(player, strnlen(player, LOBBY_NAME_SIZE - 1));
            at += LOBBY_NAME_SIZE;
            for (int s = 0; s < SEAT_KEY_SEATS; ++s) k.key.held[s] = at[s] != 0;
            at += SEAT_KEY_SEATS;
            std::memcpy(k.key.publicKey, at, sizeof k.key.publicKey);
            at += sizeof k.key.publicKey;
            k.key.secret = text_of(at, SEAT_SECRET_KEY_SIZE);
            k.key.empire = e;
            // A file in which the own seat is not marked held is refused as well, even if its
            // secret half is whole.
            ok = k.key.held[e] && secret_whole(k.key.secret, k.key.publicKey[e]);
        }
        if (!ok) {
            SDL_Log("NETWORK: %s is no whole seat key of ours; not used", path.c_str());
            damaged = true;
            continue;
        }
        kept.push_back(std::move(k));
    }
    // One key of the game is this program's whatever it is named now; of several (players who share the user data
    // folder) the one kept under its name.
    const kept_t* mine = kept.size() == 1 ? &kept[0] : nullptr;
    // Names are compared exactly here. With keys kept for "Red" and "Blue", the name "Blue" takes
    // the second and "Green" takes neither. If two carry the same name, the lower seat wins.
    for (const kept_t& k : kept)
        if (!mine && name && k.player == name) mine = &k;
    // A damaged file matters when no key could be chosen; beside a usable one it is just logged.
    if (!mine) return damaged ? SeatKeyFile::damaged : SeatKeyFile::none;
    if (out) *out = mine->key;
    return SeatKeyFile::found;
}

// Host and client each build this text themselves, so the order of the arguments is part of the
// protocol: the host's relay id comes before the client's on both sides.
std::string SeatKeys_ChallengeText(const uint8_t* game, const uint8_t* nonce, int signer, int hostRelay,
                                   int clientRelay) {
    std::string text = "QTV seat challenge";
    text += text_of(game, SEAT_GAME_ID_SIZE);
    text += text_of(nonce, SEAT_NONCE_SIZE);
    put_word(text, signer);
    put_word(text, hostRelay);
    put_word(text, clientRelay);
    return text;
}

std::string SeatKeys_ClaimText(const uint8_t* game, const uint8_t* nonce, int empire, int hostRelay, int clientRelay) {
    // Differs from the challenge's opening words, so a signed challenge cannot be handed back as a
    // claim, nor a claim as a challenge.
    std::string text = "QTV seat claim";
    text += text_of(game, SEAT_GAME_ID_SIZE);
    text += text_of(nonce, SEAT_NONCE_SIZE);
    put_word(text, empire);
    put_word(text, hostRelay);
    put_word(text, clientRelay);
    return text;
}

// Empties the game's table and nothing else. Own key pair, open challenges and newcomers' keys
// stay, which lets SeatKeys_IssueAtStart clear the table while the offers wait in SeatOwn.
void SeatKeys_Clear() {
    std::memset(SeatGameId, 0, sizeof SeatGameId);
    std::memset(SeatPublicKey, 0, sizeof SeatPublicKey);
    std::memset(SeatKeyName, 0, sizeof SeatKeyName);
    for (bool& held : SeatKeyHeld) held = false;
}
