// A player joining a running game, the lock-step side; see the header.
#include "sources_base/network/multi_join.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include <SDL_log.h>

#include <cstring>

namespace {

// Copies at most size - 1 characters of a field that may lack its NUL, and terminates.
void join_text(char* to, size_t size, const char* from, size_t from_size) {
    const size_t n = strnlen(from, from_size);
    const size_t k = n < size - 1 ? n : size - 1;
    std::memcpy(to, from, k);
    // The rest is cleared, as the host's lobby stores a name: a longer old entry must not stay behind the end.
    std::memset(to + k, 0, size - k);
}

} // namespace

void Multi_PrepareJoin(int empire, int turn) {
    MultiPlayerJoinIdo = turn;
    MultiPlayerJoinKi = empire;
}

void Multi_KickJoiningPlayer() {
    if (!SuperVisor || MultiPlayer_JoinLock == 0 || MultiPlayer_JoinLockUnlocked) return;
    const int e = MultiPlayer_ClientJoinNo;
    if (e >= 1 && e <= 8) MultiKickClient(PlayerHanyasKliens[e], MULTI_REASON_JOINER_REMOVED);
    MultiPlayer_ClientJoinNo = 0;
    MultiPlayer_JoinLockUnlocked = 1;
}

void Multi_BuildJoinRecord(int empire, uint8_t out[MULTI_JOIN_RECORD_SIZE]) {
    std::memset(out, 0, MULTI_JOIN_RECORD_SIZE);
    le_put32(out, empire);
    if (empire < 1 || empire > 8) return;
    join_text(reinterpret_cast<char*>(out + 4), 12, PlayerNev[empire], sizeof PlayerNev[empire]);
    le_put16(out + 16, PlayerHanyasKliens[empire]);
    le_put16(out + 18, PlayerPicKonvert[empire]);
    join_text(reinterpret_cast<char*>(out + 20), 50, PlayerIPAddr[empire], sizeof PlayerIPAddr[empire]);
}

void ReceiveMultiJoinModify(const IngameStatuszValtozasTipus* record) {
    if (!record) return;
    const int e = record->empire;
    // The empire indexes the seat tables: only a player's seat, or 0 for a cancelled join.
    if (e != 0 && (e < 1 || e > ProgramPlayers || e > 8)) {
        SDL_Log("NETWORK: a join record names empire %d; dropped", e);
        return;
    }
    if (e != 0) {
        // Names are at most 10 characters, addresses 49: the wire's fields may come without their NUL.
        join_text(PlayerIPAddr[e], sizeof PlayerIPAddr[e], record->address, sizeof record->address);
        join_text(PlayerNev[e], sizeof PlayerNev[e], record->name, sizeof record->name);
        PlayerHanyasKliens[e] = record->client;
        PlayerPicKonvert[e] = record->picture;
    }
    MultiPlayerJoinKi = e;
}

void Multi_ReceiveJoinRecord(const uint8_t* bytes) {
    if (!bytes) return;
    IngameStatuszValtozasTipus record{};
    record.empire = le_get32(bytes);
    std::memcpy(record.name, bytes + 4, sizeof record.name);
    record.client = le_get16(bytes + 16);
    record.picture = le_get16(bytes + 18);
    std::memcpy(record.address, bytes + 20, sizeof record.address);
    ReceiveMultiJoinModify(&record);
}

bool Multi_JoinHolds(int turn) {
    if (!SuperVisor || MultiPlayer_JoinLock == 0 || MultiPlayer_JoinLock >= turn) return false;
    // The release runs for the current turn only; a look ahead (the stock count) just sees the hold.
    if (turn != Multi_ido || !MultiPlayer_JoinLockUnlocked) return true;
    const int e = MultiPlayer_ClientJoinNo;
    uint8_t record[MULTI_JOIN_RECORD_SIZE];
    Multi_BuildJoinRecord(e, record);
    Multi_SendFromServer(MULTI_PACKET_JOIN_RECORD, MULTI_JOIN_RECORD_SIZE, record, e);
    MultiPlayerJoinKi = e;
    if (e < 1 || e > 8) {
        MultiPlayer_JoinLock = 0;
        return true;
    }
    // The newcomer is fed the turns from five back: its own data of them is empty.
    datarecv_sents[e] = datarecv_lasts[e] = Multi_ido - 5;
    for (int t = Multi_ido - 4; t <= Multi_ido - 1; ++t) {
        MultiGameFullData* full = GetFullDataByIdo(t);
        if (!full) continue;
        full->complete = false;
        Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
    }
    if (MultiPlayerJoinIdo != Multi_ido || MultiPlayerJoinKi != e)
        SDL_Log("NETWORK: internal check: a join released at turn %d for empire %d, announced %d for %d", Multi_ido, e,
                MultiPlayerJoinIdo, MultiPlayerJoinKi);
    ReadyToJoinClient();
    MultiPlayer_JoinLock = 0;
    HandleSendFullData();
    return true;
}

void Multi_JoinTakesEffect(int turn) {
    if (turn != MultiPlayerJoinIdo) return;
    const int e = MultiPlayerJoinKi;
    if (e >= 1 && e <= ProgramPlayers && e <= 8) {
        if (PlayerKi[e] != 1) ++ProgramMachines;
        PlayerKi[e] = 1;
        // The newcomer seeds its C generator from the state it loads, which is this turn's: every peer already in
        // the game seeds from the same values here, before the turn's records draw.
        SaveGame_SeedCGenerator();
        SetIdoSpeed(1, true);
        SetIdoPause(false, true);
    }
    MultiPlayerJoinIdo = -1;
    MultiPlayerJoinKi = 0;
}
