// A player joining a running game, the lock-step side; see the header.
#include "sources_base/network/multi_join.h"

#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"

#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

uint32_t MultiPlayer_JoinAskedAt = 0;
int32_t MultiPlayer_JoinAsker = 0;

namespace {

// The machines whose question ended without the join, and until when they may not ask again.
struct held_off_t {
    int client = 0;
    uint32_t until = 0;
};
held_off_t held_off[16];
// Until when no machine may ask (the last question that ended without the join, and the pause after it), and how
// many such pauses came one soon after another.
bool paused = false;
uint32_t paused_until = 0;
int pauses_in_row = 0;
// A question being ended: the newcomer's link closes on the way, which is no leaving of his own.
bool ending_question = false;

bool holds_at(const held_off_t& h, uint32_t now) { return h.client != 0 && int32_t(h.until - now) > 0; }

// The pause after the in_row'th question in a row that ended without the join (0: the first).
uint32_t pause_ms(int in_row) {
    uint32_t ms = MULTI_JOIN_PAUSE_MS;
    for (int i = 0; i < in_row && ms < MULTI_JOIN_HOLD_OFF_MS; ++i) ms *= 2;
    return std::min(ms, MULTI_JOIN_HOLD_OFF_MS);
}

// The question ended without the join: logged, and the machine that asked is held off.
void question_ended(const char* how) {
    const uint32_t now = kxclock::ticks();
    const int client = MultiPlayer_JoinAsker;
    SDL_Log("NETWORK: the join of relay client %d for empire %d %s; it may ask again in %u s", client,
            int(MultiPlayer_ClientJoinNo), how, unsigned(MULTI_JOIN_HOLD_OFF_MS / 1000));
    MultiPlayer_JoinAsker = 0;
    pauses_in_row = paused && int32_t(now - paused_until) < int32_t(MULTI_JOIN_HOLD_OFF_MS) ? pauses_in_row + 1 : 0;
    paused = true;
    paused_until = now + pause_ms(pauses_in_row);
    if (client == 0) return;
    // Its own entry, else a free one, else the one that ends soonest.
    held_off_t* at = nullptr;
    for (held_off_t& h : held_off)
        if (h.client == client) at = &h;
    for (held_off_t& h : held_off)
        if (!at && !holds_at(h, now)) at = &h;
    if (!at) {
        at = &held_off[0];
        for (held_off_t& h : held_off)
            if (int32_t(h.until - at->until) < 0) at = &h;
    }
    *at = {client, now + MULTI_JOIN_HOLD_OFF_MS};
}

// Removes the held newcomer; the next step cancels the join.
void refuse_joiner(const char* how) {
    if (!SuperVisor || MultiPlayer_JoinLock == 0 || MultiPlayer_JoinLockUnlocked) return;
    const int e = MultiPlayer_ClientJoinNo;
    question_ended(how);
    ending_question = true;
    if (e >= 1 && e <= 8) MultiKickClient(PlayerHanyasKliens[e], MULTI_REASON_JOINER_REMOVED);
    ending_question = false;
    MultiPlayer_ClientJoinNo = 0;
    MultiPlayer_JoinLockUnlocked = 1;
}

QTV_AT_START(Legacy_RegisterReset([] {
    MultiPlayer_JoinAskedAt = 0;
    MultiPlayer_JoinAsker = 0;
    for (held_off_t& h : held_off) h = held_off_t{};
    paused = false;
    paused_until = 0;
    pauses_in_row = 0;
    ending_question = false;
}));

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

void Multi_KickJoiningPlayer() { refuse_joiner("was refused by the host"); }

void Multi_JoinAsked(int relay_client, int empire, uint32_t now) {
    MultiPlayer_JoinAskedAt = now;
    MultiPlayer_JoinAsker = relay_client;
    SDL_Log("NETWORK: relay client %d asks to join the running game for empire %d; refused unless let in within %u s",
            relay_client, empire, unsigned(MULTI_JOIN_QUESTION_MS / 1000));
}

void Multi_ExpireJoinQuestion(uint32_t now) {
    if (!SuperVisor || MultiPlayer_ClientJoinNo == 0 || MultiPlayer_JoinLock == 0 || MultiPlayer_JoinLockUnlocked)
        return;
    // Signed: a clock that steps back a little is no time passed.
    if (int32_t(now - MultiPlayer_JoinAskedAt) <= int32_t(MULTI_JOIN_QUESTION_MS)) return;
    char how[64];
    std::snprintf(how, sizeof how, "was not answered within %u s and is refused",
                  unsigned(MULTI_JOIN_QUESTION_MS / 1000));
    refuse_joiner(how);
}

bool Multi_JoinHeldOff(int relay_client, uint32_t now) {
    for (const held_off_t& h : held_off) {
        if (h.client != relay_client || relay_client == 0 || !holds_at(h, now)) continue;
        KXLOG_REPEATED("NETWORK: relay client %d asked to join a moment ago and was refused; refused again for %d s",
                       relay_client, int(int32_t(h.until - now) + 999) / 1000);
        return true;
    }
    return false;
}

bool Multi_JoinPaused(int relay_client, uint32_t now) {
    if (!paused || int32_t(paused_until - now) <= 0) return false;
    KXLOG_REPEATED("NETWORK: relay client %d asks to join right after a question that ended without the join; "
                   "refused for %d s more",
                   relay_client, int(int32_t(paused_until - now) + 999) / 1000);
    return true;
}

void Multi_JoinerLeft() {
    if (ending_question) return;
    question_ended("ended as its link closed before the answer");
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
        Start_JoinWithdrawn();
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
