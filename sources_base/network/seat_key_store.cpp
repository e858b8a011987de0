// The seats' keys kept in the user data folder; see the header.
#include "sources_base/network/seat_key_store.h"

#include "sources_base/save/loadsave.h"
#include "sources_base/world/le_bytes.h"

#include "kxlib/Tools/StringEncoder.h"

#include <SDL_log.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

constexpr char STORE_MAGIC[8] = {'Q', 'T', 'V', 's', 'e', 'a', 't', '2'};
// The magic, the game's id, the seat, the player's name, the seats' held marks and public keys; then the secret.
constexpr size_t STORE_SIZE = sizeof STORE_MAGIC + SEAT_GAME_ID_SIZE + 4 + LOBBY_NAME_SIZE + SEAT_KEY_SEATS +
                              SEAT_KEY_SEATS * SEAT_PUBLIC_KEY_SIZE + SEAT_SECRET_KEY_SIZE;
// The store keeps the keys of this many games the player played, the newest (a player comes back to a game that
// still runs). Only a game's start or its join state puts a key there, so no host can crowd a played game out.
constexpr int STORE_GAMES_KEPT = 64;

std::string store_text(const uint8_t* bytes, size_t n) { return std::string(reinterpret_cast<const char*>(bytes), n); }

bool store_seat(int e) { return e >= 1 && e <= 8; }

void store_word(std::string& to, int32_t v) {
    uint8_t word[4];
    le_put32(word, v);
    to += store_text(word, 4);
}

// "<folder><game>-<seat>.key": a key a seat, so that programs sharing one user data folder keep each its own.
std::string store_path(const std::string& folder, const uint8_t* game, int empire) {
    return folder + SeatKeys_GameHex(game) + "-" + std::to_string(empire) + ".key";
}

// The secret half as the key pair made it: its seed gives its public half again (a damaged file does not).
bool secret_whole(const std::string& secret, const uint8_t* publicKey) {
    if (secret.size() != size_t(SEAT_SECRET_KEY_SIZE)) return false;
    if (std::memcmp(secret.data() + SEAT_SECRET_KEY_SIZE - SEAT_PUBLIC_KEY_SIZE, publicKey, SEAT_PUBLIC_KEY_SIZE) != 0)
        return false;
    const std::string probe = "QTV seat key probe";
    return StringEncoder::ed25519_verify(store_text(publicKey, SEAT_PUBLIC_KEY_SIZE), probe,
                                         StringEncoder::ed25519_sign(secret, probe));
}

// Oldest games beyond the kept games' count go, every seat's file of each.
void prune_store(const std::filesystem::path& folder) {
    std::error_code ec;
    std::map<std::string, std::filesystem::file_time_type> newest;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".key") continue;
        const std::string game = entry.path().filename().string().substr(0, 2 * SEAT_GAME_ID_SIZE);
        const auto when = entry.last_write_time(ec);
        auto [at, fresh] = newest.emplace(game, when);
        if (!fresh && at->second < when) at->second = when;
        files.push_back(entry.path());
    }
    if (int(newest.size()) <= STORE_GAMES_KEPT) return;
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> games;
    for (const auto& [game, when] : newest) games.push_back({when, game});
    std::sort(games.begin(), games.end());
    for (size_t i = 0; i + STORE_GAMES_KEPT < games.size(); ++i)
        for (const auto& path : files)
            if (path.filename().string().rfind(games[i].second, 0) == 0) std::filesystem::remove(path, ec);
}

} // namespace

std::string SeatKeys_Folder() {
    constexpr size_t direct = 8; // ":direct:"
    const std::string folder = GetSavePath() ? GetSavePath() : "";
    if (folder.size() <= direct + 1) return {};
    return folder.substr(direct) + "seats/";
}

std::string SeatKeys_GameHex(const uint8_t* game) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < size_t(SEAT_GAME_ID_SIZE); ++i) {
        std::snprintf(two, sizeof two, "%02x", game[i]);
        out += two;
    }
    return out;
}

bool SeatKeys_Keep(const uint8_t* game, int empire, const char* name, const bool (&held)[SEAT_KEY_SEATS],
                   const uint8_t (&publicKey)[SEAT_KEY_SEATS][SEAT_PUBLIC_KEY_SIZE], const std::string& secret) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game || !store_seat(empire) || secret.size() != size_t(SEAT_SECRET_KEY_SIZE)) {
        SDL_Log("NETWORK: the key of seat %d is not kept: no user data folder", empire);
        return false;
    }
    ::mkdir(folder.c_str(), 0700);
    std::string bytes(STORE_MAGIC, sizeof STORE_MAGIC);
    bytes += store_text(game, SEAT_GAME_ID_SIZE);
    store_word(bytes, empire);
    char player[LOBBY_NAME_SIZE] = {};
    if (name) std::memcpy(player, name, strnlen(name, LOBBY_NAME_SIZE - 1));
    bytes.append(player, LOBBY_NAME_SIZE);
    for (int e = 0; e < SEAT_KEY_SEATS; ++e) bytes += char(held[e] ? 1 : 0);
    for (int e = 0; e < SEAT_KEY_SEATS; ++e) bytes += store_text(publicKey[e], SEAT_PUBLIC_KEY_SIZE);
    bytes += secret;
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
            SeatKeys_GameHex(game).c_str());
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
        uint8_t bytes[STORE_SIZE + 1];
        const size_t n = std::fread(bytes, 1, sizeof bytes, f);
        std::fclose(f);
        const uint8_t* at = bytes + sizeof STORE_MAGIC;
        kept_t k;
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
            k.key.secret = store_text(at, SEAT_SECRET_KEY_SIZE);
            k.key.empire = e;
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
    for (const kept_t& k : kept)
        if (!mine && name && k.player == name) mine = &k;
    if (!mine) return damaged ? SeatKeyFile::damaged : SeatKeyFile::none;
    if (out) *out = mine->key;
    return SeatKeyFile::found;
}

bool SeatKeys_HasFileOf(const uint8_t* game) {
    const std::string folder = SeatKeys_Folder();
    if (folder.empty() || !game) return false;
    std::error_code ec;
    for (int e = 1; e <= 8; ++e)
        if (std::filesystem::exists(store_path(folder, game, e), ec)) return true;
    return false;
}
