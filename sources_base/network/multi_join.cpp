// A player entering a running game: the host's admission and the lock-step side; see the header.
#include "sources_base/network/multi_join.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/keldra_socket.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"

#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

uint32_t MultiPlayer_JoinAskedAt = 0;
int32_t MultiPlayer_JoinAsker = 0;
int32_t JoiningPlayerReady = 0;
MultiJoinRuleState MultiJoinRule;

namespace {

// The parts of the join rule by their names here.
using held_off_t = MultiJoinHeldOff;
held_off_t (&held_off)[MULTI_JOIN_RULE_HELD] = MultiJoinRule.heldOff;
bool& paused = MultiJoinRule.paused;
uint32_t& paused_until = MultiJoinRule.pausedUntil;
int& pauses_in_row = MultiJoinRule.pausesInRow;
// A join being ended: the seated program's link closes on the way, which is no leaving of its own.
bool ending_join = false;

// The program the host has seated for its join (MultiPlayer_ClientJoinNo its empire), and what the seat held before.
struct joiner_t {
    int16_t client = 0;
    int relay = 0;
    char name[LOBBY_NAME_SIZE] = {};
    bool returning = false;
    bool asked = false;   // its question is put to the host
    uint32_t seatedAt = 0;
    int16_t seatClient = -2;
    char seatAddress[LOBBY_ADDRESS_SIZE] = {};
};
joiner_t joiner;
// The player let in (a newcomer, or one back by his key) until his program has taken his empire: its data of the turn
// he joins at has come. Past MULTI_JOINER_TAKE_MS without it he is dropped, and the game goes on.
struct taking_t {
    int16_t client = 0;
    int relay = 0;
    int empire = 0;
    int32_t turn = 0;
    uint32_t since = 0;
    char name[LOBBY_NAME_SIZE] = {};
};
taking_t taking;
// Every peer: the empire of the join announced (record 2) was known by a key then: its player comes back.
bool join_was_keyed = false;

bool holds_at(const held_off_t& h, uint32_t now) { return h.client != 0 && int32_t(h.until - now) > 0; }

// The pause after the in_row'th question in a row that ended without the join (0: the first).
uint32_t pause_ms(int in_row) {
    uint32_t ms = Multi_Waits.join_pause_ms;
    for (int i = 0; i < in_row && ms < Multi_Waits.join_hold_off_ms; ++i) ms *= 2;
    return std::min(ms, Multi_Waits.join_hold_off_ms);
}

// The question ended without the join: logged, and the machine that asked is held off.
void question_ended(const char* how) {
    const uint32_t now = kxclock::ticks();
    const int client = MultiPlayer_JoinAsker ? MultiPlayer_JoinAsker : joiner.relay;
    SDL_Log("NETWORK: the join of relay client %d for empire %d %s; it may ask again in %u s", client,
            int(MultiPlayer_ClientJoinNo), how, unsigned(Multi_Waits.join_hold_off_ms / 1000));
    MultiPlayer_JoinAsker = 0;
    pauses_in_row =
        paused && int32_t(now - paused_until) < int32_t(Multi_Waits.join_hold_off_ms) ? pauses_in_row + 1 : 0;
    paused = true;
    paused_until = now + pause_ms(pauses_in_row);
    if (client == 0) {
        Multi_SendJoinRule();
        return;
    }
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
    *at = {client, now + Multi_Waits.join_hold_off_ms};
    // Every peer holds the rule: a new host after a host change keeps it.
    Multi_SendJoinRule();
}

// The join ends without the program: the seat gets back what it held, and a hold begun is cancelled at the next
// step (the join record with empire 0).
void end_seat() {
    const int e = MultiPlayer_ClientJoinNo;
    if (e >= 1 && e <= 8 && joiner.client != 0 && PlayerHanyasKliens[e] == joiner.client) {
        PlayerHanyasKliens[e] = joiner.seatClient;
        std::memcpy(PlayerIPAddr[e], joiner.seatAddress, sizeof joiner.seatAddress);
    }
    MultiPlayer_ClientJoinNo = 0;
    MultiPlayer_JoinLockUnlocked = 1;
    MultiPlayer_JoinAsker = 0;
    JoiningPlayerReady = 0;
    joiner = joiner_t{};
}

// Removes the seated program, told the reason; a newcomer's question that ends so holds his machine off.
void remove_joiner(int reason, const char* how) {
    const int e = MultiPlayer_ClientJoinNo;
    if (!SuperVisor || e == 0) return;
    if (joiner.returning) {
        SDL_Log("NETWORK: the return of %.10s (relay client %d) to empire %d %s", joiner.name, joiner.relay, e, how);
    } else {
        question_ended(how);
    }
    const int16_t client = e >= 1 && e <= 8 ? PlayerHanyasKliens[e] : int16_t(0);
    end_seat();
    ending_join = true;
    if (client > 0) MultiKickClient(client, reason);
    ending_join = false;
}

QTV_AT_START(Legacy_RegisterReset([] {
    MultiPlayer_JoinAskedAt = 0;
    MultiPlayer_JoinAsker = 0;
    JoiningPlayerReady = 0;
    for (held_off_t& h : held_off) h = held_off_t{};
    paused = false;
    paused_until = 0;
    pauses_in_row = 0;
    ending_join = false;
    joiner = joiner_t{};
    taking = taking_t{};
    join_was_keyed = false;
}));

// Copies at most size - 1 characters of a field that may lack its NUL, and terminates.
void join_text(char* to, size_t size, const char* from, size_t from_size) {
    const size_t n = strnlen(from, from_size);
    const size_t k = n < size - 1 ? n : size - 1;
    std::memcpy(to, from, k);
    // The rest is cleared, as the host's lobby stores a name: a longer old entry must not stay behind the end.
    std::memset(to + k, 0, size - k);
}

// The empire a newcomer without a key may join for: the first that is played by the computer, still in the game,
// and never a human's (no key is known for it).
int free_empire() {
    for (int e = 1; e <= ProgramPlayers && e <= 8; ++e)
        if (PlayerKi[e] != 1 && BirodalomEl[e] && !SeatKeys_Held(e)) return e;
    return 0;
}

bool battle_on() {
    return __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ && __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__;
}

// A refusal of a program that asks to enter the running game, logged.
int refused(int reason, int relay_client, const char* name, const char* why) {
    Multi_LogRefusal("NETWORK: relay client %d (%.10s) asks to enter the running game: %s; refused (reason %d)",
                     relay_client, name, why, reason);
    return reason;
}

// Whether the empire is played now: the host's own, or one on a link of its own.
bool played_now(int e) {
    return PlayerKi[e] == 1 && (e == EN || (PlayerHanyasKliens[e] > 0 && MultiLink_Connected(PlayerHanyasKliens[e])));
}

} // namespace

void Multi_PrepareJoin(int empire, int turn) {
    MultiPlayerJoinIdo = turn;
    MultiPlayerJoinKi = empire;
    // Every peer alike: a player taking his own empire back is known by its key already; a newcomer's is made later.
    join_was_keyed = SeatKeys_Held(empire);
}

void Multi_KickJoiningPlayer() {
    if (MultiPlayer_ClientJoinNo == 0 || (MultiPlayer_JoinLock != 0 && MultiPlayer_JoinLockUnlocked)) return;
    remove_joiner(MULTI_REASON_JOINER_REMOVED, "was refused by the host");
}

int Multi_JoinDecision(int relay_client, const char* name, SeatClaim claim, int empire, int* seat, bool* returning,
                       uint32_t now) {
    *seat = 0;
    *returning = false;
    char why[96];
    if (claim == SeatClaim::wrong) {
        std::snprintf(why, sizeof why, "its key for empire %d is not the empire's", empire);
        return refused(MULTI_REASON_SEAT_KEY_WRONG, relay_client, name, why);
    }
    if (claim == SeatClaim::proved) {
        if (played_now(empire)) {
            std::snprintf(why, sizeof why, "it holds the key of empire %d, which is still played on its link", empire);
            return refused(MULTI_REASON_EMPIRE_PLAYED, relay_client, name, why);
        }
        if (!BirodalomEl[empire]) {
            std::snprintf(why, sizeof why, "it holds the key of empire %d, which has fallen", empire);
            return refused(LOBBY_REFUSE_NO_JOIN_SEAT, relay_client, name, why);
        }
        if (MultiPlayer_ClientJoinNo != 0) {
            // A newcomer's question gives way to a player who takes his own empire back; a join under way does not.
            if (joiner.client == 0 || joiner.returning || MultiPlayer_JoinLock != 0)
                return refused(MULTI_REASON_JOIN_BUSY, relay_client, name, "another player's join is under way");
            SDL_Log("NETWORK: the join of relay client %d for empire %d gives way to a player taking his own empire "
                    "back",
                    joiner.relay, int(MultiPlayer_ClientJoinNo));
            const int16_t client = PlayerHanyasKliens[MultiPlayer_ClientJoinNo];
            end_seat();
            ending_join = true;
            MultiKickClient(client, MULTI_REASON_JOIN_BUSY);
            ending_join = false;
        }
        if (battle_on()) return refused(LOBBY_REFUSE_BATTLES, relay_client, name, "a battle is on");
        *seat = empire;
        *returning = true;
        return 0;
    }
    if (const int e = SeatKeys_EmpireNamed(name)) {
        std::snprintf(why, sizeof why, "it is named like the player of empire %d without his key", e);
        return refused(MULTI_REASON_SEAT_KEY_MISSING, relay_client, name, why);
    }
    if (Multi_JoinHeldOff(relay_client, now)) return MULTI_REASON_JOIN_HELD_OFF;
    if (Multi_JoinPaused(relay_client, now)) return MULTI_REASON_JOIN_PAUSED;
    if (MultiPlayer_ClientJoinNo != 0)
        return refused(MULTI_REASON_JOIN_BUSY, relay_client, name, "another player's join is under way");
    const int e = free_empire();
    if (!e) return refused(LOBBY_REFUSE_NO_JOIN_SEAT, relay_client, name, "no empire that had no human is free");
    if (battle_on()) return refused(LOBBY_REFUSE_BATTLES, relay_client, name, "a battle is on");
    *seat = e;
    return 0;
}

void Multi_JoinSeated(int16_t client, int relay_client, const char* name, int empire, bool returning, uint32_t now) {
    if (empire < 1 || empire > 8) return;
    joiner = joiner_t{};
    joiner.client = client;
    joiner.relay = relay_client;
    join_text(joiner.name, sizeof joiner.name, name ? name : "", LOBBY_NAME_SIZE);
    joiner.returning = returning;
    joiner.seatedAt = now;
    joiner.seatClient = PlayerHanyasKliens[empire];
    std::memcpy(joiner.seatAddress, PlayerIPAddr[empire], sizeof joiner.seatAddress);
    PlayerHanyasKliens[empire] = client;
    MultiPlayer_ClientJoinNo = empire;
    MultiPlayer_JoinLock = 0;
    MultiPlayer_JoinLockUnlocked = 0;
    MultiPlayer_JoinAsker = 0;
    JoiningPlayerReady = 0;
    if (returning)
        SDL_Log("NETWORK: relay client %d (%.10s) holds the key of empire %d: seated to take it back once its game "
                "is ready",
                relay_client, joiner.name, empire);
    else
        SDL_Log("NETWORK: relay client %d (%.10s) holds no key of this game: seated for empire %d, the host is "
                "asked once its game is ready",
                relay_client, joiner.name, empire);
}

void Multi_JoinerReady(uint32_t now) {
    if (!SuperVisor || MultiPlayer_ClientJoinNo == 0 || joiner.client == 0 || MultiPlayer_JoinLock != 0) return;
    if (joiner.returning) {
        Multi_LetJoinerIn();
        return;
    }
    if (!joiner.asked) Multi_JoinAsked(joiner.relay, MultiPlayer_ClientJoinNo, now);
}

bool Multi_JoinQuestionOpen() {
    return SuperVisor && MultiPlayer_ClientJoinNo != 0 && joiner.client != 0 && joiner.asked &&
           MultiPlayer_JoinLock == 0;
}

void Multi_LetJoinerIn() {
    const int e = MultiPlayer_ClientJoinNo;
    if (!SuperVisor || e < 1 || e > 8 || joiner.client == 0 || MultiPlayer_JoinLock != 0) return;
    if (!joiner.returning && !joiner.asked) return;
    // The game goes on ten turns, then stops until the newcomer is fed in: released at once, as he is ready.
    MultiPlayer_JoinLock = Multi_ido + 10;
    MultiPlayer_JoinLockUnlocked = 1;
    const int32_t join_turn = Multi_ido + 11;
    int32_t seat32 = e;
    Multi_Send(2, EN, 4, &seat32, 4, &join_turn, 0);
    MultiPlayer_JoinAsker = 0;
    taking = taking_t{joiner.client, joiner.relay, e, join_turn, kxclock::ticks(), {}};
    std::memcpy(taking.name, joiner.name, sizeof taking.name);
    if (joiner.returning)
        SDL_Log("NETWORK: %.10s (relay client %d) takes his empire %d back at turn %d", joiner.name, joiner.relay, e,
                int(join_turn));
    else
        SDL_Log("NETWORK: the host lets %.10s (relay client %d) in for empire %d at turn %d", joiner.name,
                joiner.relay, e, int(join_turn));
}

bool Multi_JoinMovesTo(int empire) {
    const int e = MultiPlayer_ClientJoinNo;
    if (!SuperVisor || e < 1 || e > 8 || joiner.client == 0 || joiner.returning || MultiPlayer_JoinLock != 0 ||
        empire < 1 || empire > 8 || empire > ProgramPlayers || empire == e || PlayerKi[empire] == 1 ||
        !BirodalomEl[empire] || SeatKeys_Held(empire))
        return false;
    char address[LOBBY_ADDRESS_SIZE];
    std::memcpy(address, PlayerIPAddr[e], sizeof address);
    PlayerHanyasKliens[e] = joiner.seatClient;
    std::memcpy(PlayerIPAddr[e], joiner.seatAddress, sizeof joiner.seatAddress);
    joiner.seatClient = PlayerHanyasKliens[empire];
    std::memcpy(joiner.seatAddress, PlayerIPAddr[empire], sizeof joiner.seatAddress);
    PlayerHanyasKliens[empire] = joiner.client;
    std::memcpy(PlayerIPAddr[empire], address, sizeof address);
    MultiPlayer_ClientJoinNo = empire;
    return true;
}

const char* Multi_JoinerName() { return joiner.client != 0 ? joiner.name : ""; }
bool Multi_JoinerReturning() { return joiner.client != 0 && joiner.returning; }

void Multi_JoinAsked(int relay_client, int empire, uint32_t now) {
    MultiPlayer_JoinAskedAt = now;
    MultiPlayer_JoinAsker = relay_client;
    joiner.asked = true;
    SDL_Log("NETWORK: relay client %d asks to join the running game for empire %d; refused unless let in within %u s",
            relay_client, empire, unsigned(Multi_Waits.join_question_ms / 1000));
}

void Multi_ExpireJoinQuestion(uint32_t now) {
    if (!SuperVisor) return;
    if (taking.client != 0) {
        const int e = taking.empire;
        const bool taken = e >= 1 && e <= 8 && PlayerKi[e] == 1 && datarecv_lasts[e] >= taking.turn;
        if (taken || !MultiLink_Connected(taking.client)) {
            taking = taking_t{};
        } else if (int32_t(now - taking.since) > int32_t(Multi_Waits.joiner_take_ms)) {
            // Let in, he holds the game (its turns wait for his data) without playing it: the game goes on without
            // him, as when any player's link ends, and his program is told why.
            SDL_Log("NETWORK: %.10s (relay client %d), let in for empire %d, has not taken it within %u s; his link is "
                    "closed and the game goes on",
                    taking.name, taking.relay, e, unsigned(Multi_Waits.joiner_take_ms / 1000));
            AddSzoveg(CString(FillTemplate(GetString(18, 5, 16), taking.name).c_str()), 6);
            const int16_t client = taking.client;
            taking = taking_t{};
            MultiKickClient(client, MULTI_REASON_NO_ANSWER);
        }
    }
    for (const int16_t client : SeatKeys_ExpiredChallenges(now)) {
        SDL_Log("NETWORK: client %d did not answer the challenge for its seat's key within %u s; its link is closed",
                int(client), unsigned(MULTI_NAME_MS / 1000));
        MultiKickClient(client, MULTI_REASON_NO_ANSWER);
    }
    if (MultiPlayer_ClientJoinNo == 0) return;
    char how[96];
    std::snprintf(how, sizeof how, "was not answered within %u s and is refused",
                  unsigned(Multi_Waits.join_question_ms / 1000));
    // A hold that waits for the host's release (the join asked about while the game stood) ends as a question does.
    if (MultiPlayer_JoinLock != 0) {
        if (!MultiPlayer_JoinLockUnlocked &&
            int32_t(now - MultiPlayer_JoinAskedAt) > int32_t(Multi_Waits.join_question_ms))
            remove_joiner(MULTI_REASON_JOINER_REMOVED, how);
        return;
    }
    if (joiner.client == 0) return;
    // Signed: a clock that steps back a little is no time passed.
    if (joiner.asked) {
        if (int32_t(now - MultiPlayer_JoinAskedAt) > int32_t(Multi_Waits.join_question_ms))
            remove_joiner(MULTI_REASON_JOINER_REMOVED, how);
        return;
    }
    if (int32_t(now - joiner.seatedAt) <= int32_t(Multi_Waits.join_question_ms)) return;
    std::snprintf(how, sizeof how, "ended as its game did not say Ready within %u s",
                  unsigned(Multi_Waits.join_question_ms / 1000));
    remove_joiner(MULTI_REASON_NO_ANSWER, how);
}

bool Multi_JoinHeldOff(int relay_client, uint32_t now) {
    for (const held_off_t& h : held_off) {
        if (h.client != relay_client || relay_client == 0 || !holds_at(h, now)) continue;
        Multi_LogRefusal("NETWORK: relay client %d asked to join a moment ago and was refused; refused again for %d s",
                         relay_client, int(int32_t(h.until - now) + 999) / 1000);
        return true;
    }
    return false;
}

bool Multi_JoinPaused(int relay_client, uint32_t now) {
    if (!paused || int32_t(paused_until - now) <= 0) return false;
    Multi_LogRefusal("NETWORK: relay client %d asks to join right after a question that ended without the join; "
                     "refused for %d s more",
                     relay_client, int(int32_t(paused_until - now) + 999) / 1000);
    return true;
}

void Multi_JoinerLeft() {
    if (ending_join || MultiPlayer_ClientJoinNo == 0) return;
    if (joiner.returning)
        SDL_Log("NETWORK: the return of %.10s (relay client %d) to empire %d ended as its link closed", joiner.name,
                joiner.relay, int(MultiPlayer_ClientJoinNo));
    else
        question_ended("ended as its link closed before the answer");
    end_seat();
}

bool Multi_LinkProved(int16_t client) {
    if (client <= 0) return false;
    for (int e = 1; e <= ProgramPlayers && e <= 8; ++e)
        if (e != EN && PlayerKi[e] == 1 && PlayerHanyasKliens[e] == client) return true;
    return joiner.client == client && (joiner.returning || MultiPlayer_JoinLock != 0);
}

bool Multi_LinkAwaitsTheHost(int16_t client) {
    return client > 0 && joiner.client == client && !joiner.returning && MultiPlayer_JoinLock == 0;
}

namespace {

// The address the relay sees a link's program at (its mark), or its relay client when the relay names none.
std::string address_of_link(const MultiPlayer* link) {
    if (!link || !link->socket) return {};
    const int client = link->socket->peerclient;
    const std::string seen = qtvserver::instance ? qtvserver::instance->peeraddress(client) : std::string();
    return seen.empty() ? "client_" + std::to_string(client) : seen;
}

// A listed link of the running game whose program has proved nothing (the host's side).
bool unproved(const MultiPlayer* link) {
    return link && !link->closed && link->id > 0 && link->stage == MultiLinkStage::listed && !Multi_LinkProved(link->id);
}

// The listed links of the running game that have proved nothing, but the one given.
std::vector<MultiPlayer*> unproved_links(const MultiPlayer* but) {
    std::vector<MultiPlayer*> out;
    if (!SuperVisor || !GameStarted || SuperVisorLesz) return out;
    for (int i = 0; i < MultiListNum; ++i)
        if (MultiList[i] != but && unproved(MultiList[i])) out.push_back(MultiList[i]);
    return out;
}

// Drops a link that has proved nothing to make room, its program told that the game is busy with another's join.
void give_way(MultiPlayer* link, const char* why) {
    Multi_LogRefusal("NETWORK: relay client %d (address %s), which has proved nothing for %d s, %s; its link is "
                     "closed",
                     link->socket ? int(link->socket->peerclient) : 0, address_of_link(link).c_str(),
                     int(int32_t(kxclock::ticks() - link->acceptedAt) / 1000), why);
    MultiKickClient(link->id, MULTI_REASON_JOIN_BUSY);
}

} // namespace

bool Multi_UnprovedLinkBesides(const MultiPlayer* but) { return !unproved_links(but).empty(); }

int Multi_MakeRoomInARunningGame(MultiPlayer* newcomer) {
    std::vector<MultiPlayer*> links = unproved_links(newcomer);
    const std::string mine = address_of_link(newcomer);
    std::vector<MultiPlayer*> same;
    for (MultiPlayer* link : links)
        if (address_of_link(link) == mine) same.push_back(link);
    while (int(same.size()) >= MULTI_UNPROVED_PER_ADDRESS) {
        auto oldest = std::min_element(same.begin(), same.end(), [](const MultiPlayer* a, const MultiPlayer* b) {
            const bool wa = Multi_LinkAwaitsTheHost(a->id), wb = Multi_LinkAwaitsTheHost(b->id);
            if (wa != wb) return wb;
            return int32_t(a->acceptedAt - b->acceptedAt) < 0;
        });
        MultiPlayer* gone = *oldest;
        same.erase(oldest);
        links.erase(std::find(links.begin(), links.end(), gone));
        give_way(gone, "gives way to a newer connection of its address");
    }
    if (MultiLink_FreeSlot() >= 0 || links.empty()) return MultiLink_FreeSlot();
    std::map<std::string, int> held;
    for (const MultiPlayer* link : links) ++held[address_of_link(link)];
    const auto worse = [&held](const MultiPlayer* a, const MultiPlayer* b) {
        const bool wa = Multi_LinkAwaitsTheHost(a->id), wb = Multi_LinkAwaitsTheHost(b->id);
        if (wa != wb) return wb;
        const int ha = held[address_of_link(a)], hb = held[address_of_link(b)];
        if (ha != hb) return ha > hb;
        return int32_t(a->acceptedAt - b->acceptedAt) < 0;
    };
    give_way(*std::min_element(links.begin(), links.end(), worse), "gives way to a newcomer: every link is taken");
    return MultiLink_FreeSlot();
}


// --- A program asking to enter: its link, its items, and the game sent as it is let in ----------------------------

void Start_ClientJoined(int id, const char* address) {
    if (!MultiPlayerMode) return;
    // A name or an address the lobby's rules refuse is refused before anything; nobody is seated before his program
    // answers the challenge for a seat's key, and then his claim decides.
    if (Start_RefusedByRule(id, false)) return;
    // The relay client as the relay link stamps what it sends: the challenge is bound to it.
    const int relay = MultiLink_RelayClientOf(id);
    SeatKeys_Challenge(int16_t(id), relay ? relay : force_atoi(address), kxclock::ticks());
}

namespace {

// The address the host's link of the client id names its machine by.
void peer_name_of(int16_t id, char (&out)[LOBBY_ADDRESS_SIZE]) {
    out[0] = 0;
    for (int i = 0; i < MultiListNum; ++i) {
        MultiPlayer* link = MultiList[i];
        if (!link || link->id != id || !link->socket) continue;
        int port = 0;
        link->socket->GetPeerName(out, int(sizeof out), port);
    }
}

// Item 36 on the host of a running game: the program's claim decides whether it takes its own empire back, asks to
// join for one that had no human, or is refused.
void newcomer_claims(int16_t sender, const uint8_t* record, int length) {
    int relay = 0;
    std::string name;
    if (!SeatKeys_Challenged(sender, &relay, &name)) {
        KXLOG_REPEATED("NETWORK: client %d claims a seat unasked; its link is closed", int(sender));
        MultiKickClient(sender, MULTI_REASON_KICKED_FAULTY);
        return;
    }
    int empire = 0;
    const SeatClaim claim = SeatKeys_CheckClaim(sender, record, length, &empire);
    SeatKeys_Forget(sender);
    if (claim == SeatClaim::no_challenge) {
        KXLOG_REPEATED("NETWORK: relay client %d answers its challenge with %d bytes; its link is closed", relay, length);
        MultiKickClient(sender, MULTI_REASON_KICKED_FAULTY);
        return;
    }
    if (claim == SeatClaim::no_key) {
        Multi_LogRefusal("NETWORK: relay client %d (%.10s) asks to enter the running game without a key of its own; "
                         "refused (reason %d)",
                         relay, name.c_str(), int(MULTI_REASON_NO_SEAT_KEY));
        MultiKickClient(sender, MULTI_REASON_NO_SEAT_KEY);
        return;
    }
    if (claim == SeatClaim::new_key_wrong) {
        Multi_LogRefusal("NETWORK: relay client %d (%.10s) asks to enter the running game with a new key that does not "
                         "sign its claim on this link; refused (reason %d)",
                         relay, name.c_str(), int(MULTI_REASON_KICKED_FAULTY));
        MultiKickClient(sender, MULTI_REASON_KICKED_FAULTY);
        return;
    }
    const uint32_t now = kxclock::ticks();
    int seat = 0;
    bool returning = false;
    int reason = Multi_JoinDecision(relay, name.c_str(), claim, empire, &seat, &returning, now);
    // A name a player in the game has is refused to whoever does not show his empire's key.
    if (!reason && !returning && Start_NameRefusal(name.c_str(), name.size(), 0) == LOBBY_REFUSE_NAME_TAKEN) {
        Multi_LogRefusal("NETWORK: relay client %d (%.10s) asks to enter the running game under the name of a "
                         "player in it; refused (reason %d)",
                         relay, name.c_str(), int(LOBBY_REFUSE_NAME_TAKEN));
        reason = LOBBY_REFUSE_NAME_TAKEN;
    }
    if (reason) {
        MultiKickClient(sender, reason);
        return;
    }
    Multi_JoinSeated(sender, relay, name.c_str(), seat, returning, now);
    char address[LOBBY_ADDRESS_SIZE];
    peer_name_of(sender, address);
    join_text(PlayerIPAddr[seat], LOBBY_ADDRESS_SIZE, address, sizeof address);
    Start_SendIPAddrs();
    Start_SendAktStatusz();
    Start_SendPicturesTo(seat);
}

} // namespace

bool Multi_JoinTakesItems() { return MultiPlayerMode && SuperVisor && GameStarted; }

void Multi_TakeJoinItems() {
    if (!Multi_JoinTakesItems()) return;
    for (int rounds = 0; Newgame_IsAny() && rounds < 1000; ++rounds) {
        bool took = false;
        int16_t sender = 0;
        int length = 0;
        uint8_t claim[SEAT_CLAIM_RECORD_SIZE];
        while (Newgame_Get(LOBBY_ITEM_SEAT_CLAIM, sender, claim, int(sizeof claim), &length)) {
            took = true;
            newcomer_claims(sender, claim, length);
        }
        int32_t value = 0;
        if (Newgame_GetI32(LOBBY_ITEM_JOIN_READY, sender, value)) {
            took = true;
            if (MultiPlayer_ClientJoinNo != 0 && Start_SeatOf(sender) == MultiPlayer_ClientJoinNo) {
                JoiningPlayerReady = 1;
                Multi_JoinerReady(kxclock::ticks());
            }
        }
        // A name is kept with the program's challenge: it goes onto an empire only as the program is let in.
        char name[LOBBY_NAME_SIZE];
        while (Newgame_Get(LOBBY_ITEM_NAME, sender, name, LOBBY_NAME_SIZE, &length)) {
            took = true;
            name[std::clamp(length, 0, LOBBY_NAME_SIZE - 1)] = 0;
            SeatKeys_NoteName(sender, name);
        }
        // Items of other types are the lobby's: they wait for its pump.
        if (!took) break;
    }
}

void ReadyToJoinClient() {
    const int s = MultiPlayer_ClientJoinNo;
    if (!SuperVisor || s < 1 || s > LOBBY_SEATS) return;
    PlayerKi[s] = 1;
    ++ProgramMachines;
    // His keys before the state: a newcomer is given his empire's, a player back in his own keeps his.
    SeatKeys_SendToJoiner(s, PlayerHanyasKliens[s], !Multi_JoinerReturning());
    if (const uint8_t* state = GetSavedGame(s))
        Newgame_Send(LOBBY_ITEM_JOIN_STATE, 0, le_get32(state) + 8, state, PlayerHanyasKliens[s]);
    SetNewgamePermit(s);
    MultiPlayer_ClientJoinNo = 0;
}

namespace {
// The host's rule to its clients where it holds any: a game nobody was refused or removed from sends nothing.
void send_rule_held() {
    const uint32_t now = kxclock::ticks();
    if (Multi_JoinRuleHeld(now) > 0 || Multi_JoinRulePauseLeft(now) > 0) Multi_SendJoinRule();
    Start_SendRemovals();
}
} // namespace

void Multi_BuildJoinRule(uint32_t now, uint8_t out[MULTI_JOIN_RULE_SIZE]) {
    std::memset(out, 0, MULTI_JOIN_RULE_SIZE);
    const int32_t pause_left = paused && int32_t(paused_until - now) > 0 ? int32_t(paused_until - now) : 0;
    le_put32(out + offsetof(JoinRuleRecord, pauseLeftMs), pause_left);
    le_put32(out + offsetof(JoinRuleRecord, pausesInRow), pause_left > 0 ? pauses_in_row : 0);
    int n = 0;
    for (const held_off_t& h : held_off) {
        if (!holds_at(h, now) || n >= MULTI_JOIN_RULE_HELD) continue;
        uint8_t* entry = out + offsetof(JoinRuleRecord, heldOff) + size_t(n) * 8;
        le_put32(entry, h.client);
        le_put32(entry + 4, int32_t(h.until - now));
        ++n;
    }
    out[offsetof(JoinRuleRecord, held)] = uint8_t(n);
}

bool Multi_PeersTakeGamePackets() { return GameStarted && datarecv_ido >= MULTI_FIRST_AWAITED_TURN; }

void Multi_SendJoinRule() {
    if (!SuperVisor || !Multi_PeersTakeGamePackets()) return;
    uint8_t record[MULTI_JOIN_RULE_SIZE];
    Multi_BuildJoinRule(kxclock::ticks(), record);
    Multi_SendFromServer(MULTI_PACKET_JOIN_RULE, MULTI_JOIN_RULE_SIZE, record, 0);
}

void Multi_TakeJoinRule(const uint8_t* record, uint32_t now) {
    if (!record) return;
    // Times beyond what the host keeps are a faulty record's: each is bounded by the longest wait it may be.
    const int32_t most = int32_t(std::min<uint32_t>(Multi_Waits.join_hold_off_ms, 24u * 3600u * 1000u));
    const int32_t pause_left = le_get32(record + offsetof(JoinRuleRecord, pauseLeftMs));
    const int32_t in_row = le_get32(record + offsetof(JoinRuleRecord, pausesInRow));
    paused = pause_left > 0;
    paused_until = now + uint32_t(std::clamp(pause_left, 0, most));
    pauses_in_row = std::clamp(in_row, 0, 32);
    for (held_off_t& h : held_off) h = held_off_t{};
    const int n = std::min<int>(record[offsetof(JoinRuleRecord, held)], MULTI_JOIN_RULE_HELD);
    for (int i = 0; i < n; ++i) {
        const uint8_t* entry = record + offsetof(JoinRuleRecord, heldOff) + size_t(i) * 8;
        const int32_t client = le_get32(entry), left = le_get32(entry + 4);
        if (client == 0 || left <= 0) continue;
        held_off[i] = {client, now + uint32_t(std::min(left, most))};
    }
}

void Multi_ClearJoinRule() {
    for (held_off_t& h : held_off) h = held_off_t{};
    paused = false;
    paused_until = 0;
    pauses_in_row = 0;
}

int Multi_JoinRuleHeld(uint32_t now) {
    int n = 0;
    for (const held_off_t& h : held_off) n += holds_at(h, now);
    return n;
}

int Multi_JoinRulePauseLeft(uint32_t now) {
    return paused && int32_t(paused_until - now) > 0 ? int((int32_t(paused_until - now) + 999) / 1000) : 0;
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
    if (e == 0) SDL_Log("NETWORK: the join the host announced for turn %d ended without the newcomer", MultiPlayerJoinIdo);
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
    // The newcomer's name goes onto his empire only now, on every peer alike (the join record, the state he loads):
    // a join that ended before changed no name.
    if (e >= 1 && e <= 8 && joiner.client != 0 && PlayerHanyasKliens[e] == joiner.client) {
        join_text(PlayerNev[e], sizeof PlayerNev[e], joiner.name, sizeof joiner.name);
        SDL_Log("NETWORK: %.10s (relay client %d) %s empire %d at turn %d", joiner.name, joiner.relay,
                joiner.returning ? "is back in his" : "is let in for", e, Multi_ido);
    }
    uint8_t record[MULTI_JOIN_RECORD_SIZE];
    Multi_BuildJoinRecord(e, record);
    Multi_SendFromServer(MULTI_PACKET_JOIN_RECORD, MULTI_JOIN_RECORD_SIZE, record, e);
    MultiPlayerJoinKi = e;
    if (e < 1 || e > 8) {
        SDL_Log("NETWORK: the join announced for turn %d ended without the newcomer", MultiPlayerJoinIdo);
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
    joiner = joiner_t{};
    MultiPlayer_JoinLock = 0;
    HandleSendFullData();
    // The player fed in holds the host's rule too, as every peer does.
    send_rule_held();
    return true;
}

void Multi_JoinTakesEffect(int turn) {
    if (SuperVisor && turn == MULTI_FIRST_AWAITED_TURN) send_rule_held();
    if (turn != MultiPlayerJoinIdo) return;
    const int e = MultiPlayerJoinKi;
    if (e >= 1 && e <= ProgramPlayers && e <= 8) {
        SDL_Log("NETWORK: %.10s %s empire %d at turn %d", PlayerNev[e],
                join_was_keyed ? "is back in his" : "is let in for", e, turn);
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
