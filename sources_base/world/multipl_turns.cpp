// The lock-step turns; see the header.
#include "sources_base/world/multipl_turns.h"

#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/irc.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_join.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include "kxlib/stdh/clock.h"

#include <SDL_log.h>

#include <algorithm>
#include <climits>
#include <cstring>

bool GameStarted = false;
bool KapcsolatEl = false;
bool MultiPlayerMode = false;
bool SuperVisor = false;

bool IsPlayersEmpire(int e) {
    return MultiPlayerMode ? EmberiBirodalom(e) : e >= 1 && e <= 18 && e == EN;
}
bool OnlyServerCanModifyTime = false;
int32_t Multiplayer_speed = 0;
int32_t ProgramMachines;
int32_t ServerBirodalom;
int32_t __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
int32_t __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__[9];
int32_t __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__;
int16_t PlayerHanyasKliens[19];

int32_t Multi_ido = 0;
int32_t datarecv_lasts[9];
int32_t datarecv_sents[9];
int32_t wait_flag[10];
bool SocketBlock = false;
uint32_t last_wait_time;
std::string last_waitfor_message = "-";
uint8_t last_waitfor_vect[10];
int32_t last_waitfor_vect_enabled;
int32_t MultiPlayer_JoinLock;
int32_t MultiPlayer_JoinLockUnlocked;
int32_t MultiPlayer_ClientJoinNo;
int32_t MultiPlayerJoinIdo = -1;
int32_t MultiPlayerJoinKi;
WaitingForVectorClass WaitingForVector;
int32_t last_ok = -1;
int32_t Multi_HostChangeTurn = INT32_MIN;
int32_t Multi_HostChangeOldHost = 0;
uint32_t Multi_HostChangeStandIns = 0;
int32_t Multi_HostChangeLastTurn = INT32_MIN;
int32_t Multi_HostChangeConflict = 0;
std::string Multi_HostChangeConflictCause;
uint32_t Multi_HostChangeLiars = 0;

namespace {

int ring_slot(int turn) { return ((turn % 100) + 100) % 100; }

bool human_player(int e) { return e >= 1 && e <= 8 && e <= ProgramPlayers && PlayerKi[e] == 1; }

// A human player whose data a turn waits for. The host that left in a host change is waited for no more: his share
// of a turn can only come with a returning player's whole turn, and he goes to the computer a few turns later; a
// newcomer who joins on his empire has a link of his own and is waited for.
bool awaited(int e) {
    return human_player(e) &&
           !(Multi_HostChangeOldHost == e && Multi_HostChangeTurn != INT32_MIN && PlayerHanyasKliens[e] < 0);
}

// Whether every human player's data of turn t is here.
bool everyone_here(int t) {
    for (int e = 1; e <= 8; ++e)
        if (awaited(e) && datarecv_lasts[e] < t) return false;
    return true;
}

void put_u16(std::vector<uint8_t>& to, int v) {
    to.push_back(uint8_t(v & 0xff));
    to.push_back(uint8_t((v >> 8) & 0xff));
}

// A game-phase packet: the head and the body.
std::vector<uint8_t> packet_of(int type, int sender, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> p;
    p.reserve(6 + body.size());
    put_u16(p, type);
    put_u16(p, int(body.size()));
    put_u16(p, sender);
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// A turn packet's body: the u32 turn, then the turn data.
std::vector<uint8_t> turn_body(int turn, const uint8_t* a, size_t na) {
    std::vector<uint8_t> body(4);
    const uint32_t t = uint32_t(turn);
    std::memcpy(body.data(), &t, 4);
    body.insert(body.end(), a, a + na);
    return body;
}

// The empire whose player sits on the host's link of that client id, 0 none.
int empire_of_client(int client) {
    for (int e = 1; e <= 8; ++e)
        if (e != EN && human_player(e) && PlayerHanyasKliens[e] == client) return e;
    return 0;
}

// This peer gathers every player's data of a turn: the host, or the peer becoming host in a host change.
bool gathers() { return SuperVisor || SuperVisorLesz; }

// The contribution of the sender in the turn, null when it has none.
const MultiContribution* contribution_of(const MultiGameFullData* full, int sender) {
    for (int i = 0; i < full->contributionCount && i < MultiGameFullData::CONTRIBUTIONS; ++i)
        if (full->contributions[i].empire == sender) return &full->contributions[i];
    return nullptr;
}
bool has_contribution(const MultiGameFullData* full, int sender) { return contribution_of(full, sender) != nullptr; }

// The bytes of a contribution; empty when its range lies outside the data.
std::vector<uint8_t> contribution_bytes(const MultiGameFullData* full, const MultiContribution& c) {
    if (c.start < 0 || c.end < c.start || size_t(c.end) > full->data.size()) return {};
    return std::vector<uint8_t>(full->data.begin() + c.start, full->data.begin() + c.end);
}

// Adds the sender's share to a turn of a network game: its contribution entry and its bytes.
void add_share(MultiGameFullData* full, int sender, const uint8_t* bytes, size_t n) {
    const int32_t start = int32_t(full->data.size());
    full->contributions[full->contributionCount++] = {int16_t(sender), start, start + int32_t(n)};
    full->data.insert(full->data.end(), bytes, bytes + n);
}

// Turn data split by the empire of each record (1 to 8); false when a record is damaged or of no player's empire.
bool split_by_empire(const std::vector<uint8_t>& data, std::vector<uint8_t> (&shares)[9]) {
    for (std::vector<uint8_t>& share : shares) share.clear();
    for (size_t at = 0; at < data.size();) {
        const size_t end = Multi_RecordEnd(data.data(), data.size(), at);
        if (end == 0) return false;
        const int e = int16_t(uint16_t(data[at + 2] | (data[at + 3] << 8)));
        if (e < 1 || e > 8) return false;
        shares[e].insert(shares[e].end(), data.begin() + long(at), data.begin() + long(end));
        at = end;
    }
    return true;
}

bool stood_in(int e) { return e >= 1 && e <= 8 && (Multi_HostChangeStandIns >> e & 1u) != 0; }

bool in_host_change() { return Multi_HostChangeTurn != INT32_MIN; }

// The turn cannot be replayed here as it stands: the versions the returning players held of it disagree, or this
// peer holds it otherwise than its host sent it; taking any one of them would leave a player replaying another
// turn than the rest. The turn never completes; the network ends the game (Multi_HostChangeConflict).
bool out_of_step(const MultiGameFullData* full, const std::string& why) {
    if (Multi_HostChangeConflict != 0) return false;
    SDL_Log("Multi_HostChange: turn %d %s; the game is out of step", int(full->ido), why.c_str());
    Multi_HostChangeConflict = full->ido;
    Multi_HostChangeConflictCause = "turn " + std::to_string(full->ido) + " " + why;
    return false;
}

// Why a returning player's version of a turn cannot be the turn the old host merged, empty when it can. The old
// host merged this peer's share and every client's as they sent it (the holder's own among them), a client's only
// when it passed a client's checks (so a share of a player who did not come back holds nothing a client may not
// send), no share of an empire that gives none to the turn, and no share of his own that a host's turn may not hold
// (Multi_DepartedDataFault).
std::string version_fault(const MultiGameFullData* full, const std::vector<uint8_t> (&version)[9], int old_host,
                          int holder) {
    for (int e = 1; e <= 8; ++e) {
        const std::vector<uint8_t>& share = version[e];
        const MultiContribution* c = contribution_of(full, e);
        const std::string whose = "empire " + std::to_string(e) + "'s share";
        if (e == old_host) {
            if (const char* fault = Multi_DepartedDataFault(share.data(), share.size(), e))
                return std::string("holds, in the old host's share, ") + fault;
        } else if (!c) {
            if (!share.empty()) return "holds records of empire " + std::to_string(e) + ", who gives none to the turn";
        } else if (stood_in(e)) {
            if (const char* fault = Multi_ClientDataFault(share.data(), share.size(), e))
                return "holds, in " + whose + " (who did not come back), " + fault;
        } else if ((e == EN || e == holder) && share != contribution_bytes(full, *c)) {
            return "does not hold " + whose + " as he sent it";
        }
    }
    return {};
}

// The value that more than half of the voices hold, null when none does.
const std::vector<uint8_t>* majority_of(const std::vector<const std::vector<uint8_t>*>& voices) {
    for (const std::vector<uint8_t>* v : voices) {
        size_t alike = 0;
        for (const std::vector<uint8_t>* w : voices) alike += *w == *v;
        if (2 * alike > voices.size()) return v;
    }
    return nullptr;
}

std::string empires_named(const std::vector<int>& empires) {
    std::string names;
    for (size_t i = 0; i < empires.size(); ++i)
        names += (i == 0 ? "" : i + 1 == empires.size() ? " and " : ", ") + std::to_string(empires[i]);
    return names;
}

// A returning player who held or sent a turn of the change otherwise than it can have been merged, or otherwise than
// most of those who held it: the new host's network sends him out (Multi_HostChangeLiars).
void found_liar(int empire, int turn, const std::string& why) {
    if (empire < 1 || empire > 8 || empire == EN) return;
    SDL_Log("Multi_HostChange: empire %d %s turn %d; he leaves the game", empire, why.c_str(), turn);
    Multi_HostChangeLiars |= 1u << empire;
}

// The new host, as a turn it did not hold whole becomes complete: the returning players who held it whole sent it
// (which only the old host's merged turn could have made; an old host that goes in the middle of sending a turn on
// leaves some players holding it whole and others not). Nothing is signed: what this peer knows is its own share,
// and each returning player's word for his own (his share as he sends it now); the rest comes from the holders'
// versions. A version that cannot be the old host's turn (version_fault) is dropped. Of each share, the value more
// than half of its voices hold is taken: the voices are the versions left, and for a returning player who held no
// version his own word; where no value has more than half, a returning player's word stands, and a departed
// player's share (the old host's, or of a player who did not come back) cannot be taken without a split: the
// change stops out of step. Every player whose version or word differs from a value taken held or sent the turn
// otherwise than the others: he leaves, and the shares are weighed again without him, until none is left over. So
// with three holders or more one liar changes nothing for the others, whatever he lies about; two holders who
// disagree on a departed share stop the change. A turn no version is left of is replayed without the old host's
// records, as one nobody held whole. Answers whether the turn may complete.
bool settle_held_turn(MultiGameFullData* full) {
    // Once the change has stopped, no held turn is settled any more.
    if (Multi_HostChangeConflict != 0 && !full->wholeReports.empty()) return false;
    const int old_host = Multi_HostChangeOldHost;
    if (old_host < 1 || old_host > 8 || !in_host_change() || full->wholeReports.empty() ||
        has_contribution(full, old_host)) {
        full->wholeReports.clear();
        return true;
    }
    struct version_t {
        int holder;
        std::vector<uint8_t> share[9];
    };
    std::vector<version_t> versions;
    for (const auto& [reporter, data] : full->wholeReports) {
        version_t v{reporter, {}};
        if (!split_by_empire(data, v.share)) continue;
        if (const std::string fault = version_fault(full, v.share, old_host, reporter); !fault.empty()) {
            SDL_Log("Multi_HostChange: empire %d's version of turn %d %s; it is dropped", reporter, int(full->ido),
                    fault.c_str());
            found_liar(reporter, full->ido, "held a version that cannot be the old host's of");
            continue;
        }
        versions.push_back(std::move(v));
    }
    // The players who are no voice any more: their version or word differed from a value taken.
    uint32_t out = 0;
    std::vector<uint8_t> taken[9];
    for (bool again = !versions.empty(); again;) {
        again = false;
        std::vector<const version_t*> left;
        std::vector<int> holders;
        for (const version_t& v : versions)
            if (!(out >> v.holder & 1u)) {
                left.push_back(&v);
                holders.push_back(v.holder);
            }
        if (left.empty()) break;
        std::vector<uint8_t> words[9];
        bool has_word[9] = {};
        for (int e = 1; e <= 8; ++e) {
            const MultiContribution* c = contribution_of(full, e);
            if (e != old_host && !c) continue;
            const bool departed = e == old_host || stood_in(e);
            std::vector<const std::vector<uint8_t>*> voices;
            for (const version_t* v : left) voices.push_back(&v->share[e]);
            if (!departed && !(out >> e & 1u) && std::find(holders.begin(), holders.end(), e) == holders.end()) {
                words[e] = contribution_bytes(full, *c);
                has_word[e] = true;
                voices.push_back(&words[e]);
            }
            const std::vector<uint8_t>* value = majority_of(voices);
            if (!value && !departed && !(out >> e & 1u)) {
                // A returning player's share is his word unless most voices hold it otherwise.
                words[e] = contribution_bytes(full, *c);
                has_word[e] = true;
                value = &words[e];
            }
            if (!value)
                return out_of_step(full, "was held whole by empires " + empires_named(holders) +
                                             " in versions that pass every check and differ in empire " +
                                             std::to_string(e) + "'s share, none held by more than half of them");
            taken[e] = *value;
        }
        for (const version_t* v : left)
            for (int e = 1; e <= 8; ++e)
                if (v->share[e] != taken[e] && !(out >> v->holder & 1u)) {
                    found_liar(v->holder, full->ido,
                               "held empire " + std::to_string(e) + "'s share otherwise than most of those who held");
                    out |= 1u << v->holder;
                    again = true;
                }
        for (int e = 1; e <= 8; ++e)
            if (has_word[e] && words[e] != taken[e] && !(out >> e & 1u)) {
                found_liar(e, full->ido, "sent his share otherwise than most of those who held");
                out |= 1u << e;
                again = true;
            }
    }
    const bool any_left = std::any_of(versions.begin(), versions.end(),
                                      [out](const version_t& v) { return !(out >> v.holder & 1u); });
    if (any_left && full->contributionCount >= MultiGameFullData::CONTRIBUTIONS)
        return out_of_step(full, "has no room for the old host's share");
    full->wholeReports.clear();
    if (!any_left) {
        SDL_Log("Multi_HostChange: no version of turn %d is left; it is replayed without the old host's records",
                int(full->ido));
        return true;
    }
    // Every share as taken: the stand-ins' empty data gives way to what the holders hold of those players, a liar's
    // word to what the others hold of his share.
    std::vector<uint8_t> data;
    for (int i = 0; i < full->contributionCount; ++i) {
        MultiContribution& c = full->contributions[i];
        const std::vector<uint8_t> bytes =
            c.empire >= 1 && c.empire <= 8 ? taken[c.empire] : contribution_bytes(full, c);
        c.start = int32_t(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
        c.end = int32_t(data.size());
    }
    full->data = std::move(data);
    if (datarecv_lasts[old_host] < full->ido) datarecv_lasts[old_host] = full->ido;
    add_share(full, old_host, taken[old_host].data(), taken[old_host].size());
    return true;
}

// The gatherer's test of a turn: every awaited player's data is here, and around a host change what the returning
// players held of it is settled first.
bool gathered(MultiGameFullData* full, int t) { return everyone_here(t) && settle_held_turn(full); }

// A client's turn is complete with the host's merged data, which holds every player's share as the host took it,
// the client's own among them: only that is kept, and it is what this peer replays.
void keep_merged_only(MultiGameFullData* full) {
    const MultiContribution* merged = contribution_of(full, 0);
    if (!merged) return;
    full->data = contribution_bytes(full, *merged);
    full->contributionCount = 1;
    full->contributions[0] = {0, 0, int32_t(full->data.size())};
    full->wholeReports.clear();
}

// Turn data as a replay takes it: the records by empire, highest first, each empire's in the order sent; empty when
// a record is damaged (the replay drops all of that data then).
std::vector<uint8_t> in_replay_order(const std::vector<uint8_t>& data) {
    struct record_t {
        int16_t empire;
        size_t from, to;
    };
    std::vector<record_t> records;
    for (size_t at = 0; at < data.size();) {
        const size_t end = Multi_RecordEnd(data.data(), data.size(), at);
        if (end == 0) return {};
        records.push_back({int16_t(uint16_t(data[at + 2] | (data[at + 3] << 8))), at, end});
        at = end;
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const record_t& a, const record_t& b) { return a.empire > b.empire; });
    std::vector<uint8_t> out;
    out.reserve(data.size());
    for (const record_t& r : records) out.insert(out.end(), data.begin() + long(r.from), data.begin() + long(r.to));
    return out;
}

// A client, as its host sends a turn held here whole already (a new host sends on the turns around its change):
// a turn the host replays otherwise than this peer would leave it playing on in another world than the others.
void check_held_turn(const MultiGameFullData* full, const std::vector<uint8_t>& sent) {
    if (in_replay_order(full->data) != in_replay_order(sent))
        out_of_step(full, "is held here otherwise than the host sent it");
}

bool has_link(int empire) {
    return PlayerHanyasKliens[empire] >= 0 && MultiLink_Connected(PlayerHanyasKliens[empire]);
}

void clear_join() {
    MultiPlayer_JoinLock = MultiPlayer_JoinLockUnlocked = MultiPlayer_ClientJoinNo = 0;
    MultiPlayerJoinIdo = -1;
    MultiPlayerJoinKi = 0;
}

void clear_ring() {
    for (MultiGameFullData*& turn : datarecv_list) {
        delete turn;
        turn = nullptr;
    }
}

void delete_turn(int turn) {
    MultiGameFullData*& slot = datarecv_list[ring_slot(turn)];
    delete slot;
    slot = nullptr;
}

// The pace of a client follows the host's data held ahead: one turn held delays the next tick by 20 ms, three or
// more advance it by 20 ms.
void pace() {
    if (!MultiPlayerMode || SuperVisor) return;
    const int lead = ((datarecv_lasts[0] - Multi_ido + 100) % 100) + 1;
    if (lead <= 1) OldIdo += 20;
    else if (lead > 2) OldIdo -= 20;
}

// Host: the players the current turn waits for, sent to every client.
void send_wait_list() {
    std::string names;
    for (int m = 1; m <= 8; ++m) {
        const bool waits = awaited(m) && datarecv_lasts[m] < Multi_ido;
        last_waitfor_vect[m] = waits ? 1 : 0;
        if (!waits) continue;
        if (!names.empty()) names += ", ";
        names += PlayerNev[m];
    }
    Multi_SendFromServer(MULTI_PACKET_WAIT_NAMES, int(names.size() + 1), names.c_str(), 0);
    Multi_SendFromServer(MULTI_PACKET_WAIT_VECTOR, 9, last_waitfor_vect, 0);
    last_waitfor_message = names;
    last_waitfor_vect_enabled = 1;
}

} // namespace

bool WaitingForVectorClass::operator[](int e) const {
    if (!SocketBlock || !enabled || e < 1 || e > 8 || PlayerKi[e] != 1) return false;
    if (SuperVisor) return e != EN && awaited(e) && datarecv_lasts[e] < Multi_ido;
    if (last_waitfor_vect_enabled) return last_waitfor_vect[e] != 0;
    return e == ServerBirodalom;
}

MultiGameFullData* GetFullDataByIdo(int turn) {
    MultiGameFullData*& slot = datarecv_list[ring_slot(turn)];
    if (!slot) {
        slot = new MultiGameFullData;
        slot->ido = turn;
    }
    return slot->ido == turn ? slot : nullptr;
}

void Multi_SendOk(int turn) {
    if (MultiPlayerMode) turn += 4;
    if (SuperVisor || !MultiPlayerMode) {
        new_data.HandOver(MULTI_SAJAT_KORLAT);
        // The host's own share goes out inside its merged turn, which every peer replays as it stands: it is
        // checked once, here, as the host's replay would check it.
        if (MultiPlayerMode) {
            MultiGameData& own = new_data.duplication;
            if (const char* fault = Multi_ContributionFault(own.data.data(), own.data.size(), EN)) {
                SDL_Log("Multi_SendOk: the own data of turn %d holds %s; all of it is dropped", turn, fault);
                own.data.clear();
            }
        }
        Multi_ReceiveGameData(new_data.duplication, turn);
        return;
    }
    // A client without its link keeps its commands for the next step.
    if (!MultiLink_ServerUp()) return;
    new_data.HandOver(MULTI_SAJAT_KORLAT);
    MultiGameData& own = new_data.duplication;
    // What the host would refuse does not go: the share kept here (for a host change) is the one the host takes.
    if (const char* fault = Multi_ClientDataFault(own.data.data(), own.data.size(), EN)) {
        SDL_Log("Multi_SendOk: the own data of turn %d holds %s; all of it is dropped", turn, fault);
        own.data.clear();
    }
    const std::vector<uint8_t> packet =
        packet_of(MULTI_PACKET_TURN, EN, turn_body(turn, own.data.data(), own.data.size()));
    Multi_ReceiveGameData(own, turn);
    MultiLink_SendToServer(packet);
}

void Multi_ReceiveGameData(const MultiGameData& data, int turn) {
    // A local game's own data may carry any empire (a game starts before its empire is chosen): only a network
    // game keeps marks per sender.
    const bool marked = data.id >= 0 && data.id <= 8;
    if (MultiPlayerMode && !marked) {
        SDL_Log("Multi_ReceiveGameData: data of sender %d for turn %d; dropped", int(data.id), turn);
        return;
    }
    MultiGameFullData* full = GetFullDataByIdo(turn);
    if (!full) return;
    if (full->complete) {
        if (MultiPlayerMode && !gathers() && data.id == 0) check_held_turn(full, data.data);
        return;
    }
    // A network game files every sender's data apart, so that each is checked and cut out alone. One share a
    // sender a turn: the empty data a leaving player is given does not double what he sent.
    if (MultiPlayerMode &&
        (has_contribution(full, data.id) || full->contributionCount == MultiGameFullData::CONTRIBUTIONS))
        return;
    if (marked && datarecv_lasts[data.id] < turn) datarecv_lasts[data.id] = turn;
    if (MultiPlayerMode) add_share(full, data.id, data.data.data(), data.data.size());
    else full->data.insert(full->data.end(), data.data.begin(), data.data.end());
    bool done = false;
    if (!MultiPlayerMode) {
        done = true;
    } else if (gathers()) {
        done = gathered(full, turn);
    } else {
        // A client replays the host's merged turn: it is complete once that is here, whatever else is.
        done = has_contribution(full, 0);
    }
    if (done) {
        full->complete = true;
        wait_flag[0] = 1;
        if (MultiPlayerMode && !gathers()) keep_merged_only(full);
    }
    HandleSendFullData();
}

void HandleSendFullData() {
    if (!MultiPlayerMode || !SuperVisor) return;
    for (int t = Multi_ido - 9; t <= Multi_ido + 8; ++t) {
        MultiGameFullData* turn = datarecv_list[ring_slot(t)];
        if (!turn || turn->ido != t || turn->complete) continue;
        if (gathered(turn, t)) {
            turn->complete = true;
            wait_flag[0] = 1;
        }
    }
    int steps = 500;
    for (int l = 1; l <= 8; ++l) {
        if (l == EN || !human_player(l)) continue;
        for (;;) {
            // Nothing past the hold turn while the join may still be cancelled: a client that replayed the turn
            // the newcomer's empire turns human at could not take the cancel back.
            if (MultiPlayer_JoinLock != 0 && datarecv_sents[l] >= MultiPlayer_JoinLock) break;
            const int t = datarecv_sents[l] + 1;
            MultiGameFullData* turn = datarecv_list[ring_slot(t)];
            // A turn goes when it is whole here, the client's own share in it as it was taken: complete (as this
            // peer replays it: a player who became human after it was completed has no share of it), every
            // awaited player's data, or a whole turn of the old host's (a new host holds those up to
            // datarecv_lasts[0]).
            const bool held = turn && turn->ido == t;
            const bool whole = held && turn->complete;
            // Gathering settles what the returning players held of the turn; a turn that cannot be settled stays.
            if (!whole && datarecv_lasts[0] < t && !(held ? gathered(turn, t) : everyone_here(t))) break;
            if (--steps < 0) {
                LEGACY_REPORT("at most 500 forwarding steps", "multipl_turns.cpp");
                return;
            }
            datarecv_sents[l] = t;
            if (!turn || turn->ido != t) continue;
            if (!turn->complete) {
                turn->complete = true;
                wait_flag[0] = 1;
            }
            SendFullDataTo(turn, t, l);
        }
    }
}

void SendFullDataTo(MultiGameFullData* turn, int ido, int empire) {
    if (empire < 1 || empire > 8 || PlayerHanyasKliens[empire] < 0) return;
    const int client = PlayerHanyasKliens[empire];
    if (!MultiLink_Connected(client)) return;
    // The whole turn, the client's own share included: the client replays the turn as the host took it, so that
    // a share the host refused or stood in for is refused or stood in for on that client too.
    const int type = turn->resent ? MULTI_PACKET_WHOLE_TURN : MULTI_PACKET_TURN;
    MultiLink_SendToClient(client, packet_of(type, EN, turn_body(ido, turn->data.data(), turn->data.size())));
}

void Multi_ReceiveFullGameData(const MultiGameData& data, int turn) {
    MultiGameFullData*& slot = datarecv_list[ring_slot(turn)];
    if (slot && slot->ido == turn && slot->complete && MultiPlayerMode && !gathers()) check_held_turn(slot, data.data);
    if (slot && (slot->ido != turn || slot->complete)) return;
    delete slot;
    slot = new MultiGameFullData;
    slot->ido = turn;
    slot->complete = slot->resent = true;
    wait_flag[0] = 1;
    if (data.data.empty()) return;
    slot->data = data.data;
    if (datarecv_lasts[0] < turn) datarecv_lasts[0] = turn;
    HandleSendFullData();
}

void Multi_HostChangeRing(bool newHost, int oldHost) {
    int32_t last_whole = INT32_MIN, last_handed = INT32_MIN;
    for (MultiGameFullData* turn : datarecv_list) {
        if (!turn) continue;
        turn->wholeReports.clear();
        if (turn->complete) {
            if (newHost) turn->resent = true;
            last_whole = std::max(last_whole, turn->ido);
            last_handed = std::max(last_handed, turn->ido);
            continue;
        }
        std::vector<uint8_t> own_bytes;
        const MultiContribution* own = contribution_of(turn, EN);
        if (own) {
            own_bytes = contribution_bytes(turn, *own);
            last_handed = std::max(last_handed, turn->ido);
        }
        turn->data = std::move(own_bytes);
        turn->contributionCount = 0;
        if (own) turn->contributions[turn->contributionCount++] = {int16_t(EN), 0, int32_t(turn->data.size())};
        turn->decomposed = false;
        turn->FreeIndex();
    }
    if (!newHost) {
        // The new host's merged data starts afresh.
        datarecv_lasts[0] = 0;
        return;
    }
    // Whole turns are what the new host holds of the old host's data; a client that lags behind it may still need
    // any of the five turns before the current one.
    datarecv_lasts[0] = last_whole == INT32_MIN ? Multi_ido - 10 : last_whole;
    for (int e = 0; e < 9; ++e) datarecv_sents[e] = Multi_ido - 6;
    Multi_HostChangeTurn = Multi_ido;
    // The old host could merge no turn whose share of this peer he never had.
    Multi_HostChangeLastTurn = last_handed == INT32_MIN ? Multi_ido - 1 : last_handed;
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    Multi_HostChangeOldHost = oldHost >= 1 && oldHost <= 8 ? oldHost : 0;
    Multi_HostChangeStandIns = 0;
}

void Multi_HostChangeTakeOver(int oldHost, const bool back[9]) {
    const int players = std::clamp(ProgramPlayers, 0, 8);
    for (int e = 1; e <= players; ++e) {
        if (e == oldHost) {
            // No turn waits for the old host: his share of a turn comes with the returning players' whole turn,
            // and a turn nobody held whole is replayed without his records, as with empty data.
            SendClientLeaving(e);
            continue;
        }
        if (!(PlayerKi[e] == 1 && !back[e])) continue;
        Multi_HostChangeStandIns |= 1u << e;
        for (int t = Multi_ido - 10; t <= Multi_ido + 6; ++t) Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
        SendClientLeaving(e);
    }
    ProgramMachines = 0;
    for (int e = 1; e <= players; ++e) ProgramMachines += PlayerKi[e] == 1;
    SuperVisor = true;
    SuperVisorLesz = false;
    HandleSendFullData();
}

void MultiSendAllFullData() {
    if (!MultiLink_ServerUp()) return;
    // From five turns back: this player may have replayed up to four turns past the new host's current one (the old
    // host merged every turn the new host handed him), and the new host needs each of those it did not get.
    for (int t = Multi_ido - 5; t <= Multi_ido + 4; ++t) {
        const MultiGameFullData* turn = datarecv_list[ring_slot(t)];
        if (!turn || turn->ido != t) continue;
        // A turn not yet whole goes as this player's data only when it holds it: the data of a turn still to be
        // handed over goes with its own step, and an empty stand-in would complete the turn without it.
        if (!turn->complete && !has_contribution(turn, EN)) continue;
        MultiLink_SendToServer(packet_of(turn->complete ? MULTI_PACKET_WHOLE_TURN : MULTI_PACKET_TURN, EN,
                                      turn_body(turn->ido, turn->data.data(), turn->data.size())));
    }
}

void Multi_SendFromServer(int type, int length, const void* bytes, int except) {
    if (length < 0) return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const std::vector<uint8_t> packet = packet_of(type, MULTI_FROM_SERVER, std::vector<uint8_t>(b, b + length));
    for (int e = 1; e <= 8; ++e)
        if (e != EN && e != except && human_player(e) && has_link(e))
            MultiLink_SendToClient(PlayerHanyasKliens[e], packet);
}

bool Multi_IsArrived(int turn) {
    if (Multi_JoinHolds(turn)) return false;
    const MultiGameFullData* full = datarecv_list[ring_slot(turn)];
    return full && full->ido == turn && full->complete;
}

void Multi_GetFinished() {
    if (MultiGameFullData* turn = datarecv_list[ring_slot(datarecv_ido)]) turn->FreeIndex();
    delete_turn(datarecv_ido - 5);
    delete_turn(datarecv_ido - 10);
}

int Multi_GetStockSize(int first) {
    int n = 0;
    for (int t = first; t < first + 100 && Multi_IsArrived(t); ++t) ++n;
    return n;
}

void MultiSendPackets() {
    if (!KapcsolatEl || !GameStarted) return;
    if (Multi_ido != last_ok) {
        Multi_SendOk(Multi_ido);
        last_ok = Multi_ido;
    }
    delete_turn(Multi_ido + 50);
    const bool arrived = Multi_IsArrived(Multi_ido);
    if (SocketBlock && wait_flag[0] == 0 && !arrived) {
        if (last_wait_time == 0) return;
        const uint32_t waited = kxclock::ticks() - last_wait_time;
        const uint32_t limit = MultiPlayerJoinIdo > 0 ? MULTI_WAIT_SHOWN_JOINING_MS : MULTI_WAIT_SHOWN_MS;
        if (SuperVisor && MultiPlayerMode && waited > MULTI_GONE_PLAYER_CHECK_MS) {
            for (int i = 1; i <= 8; ++i) {
                if (i == EN || !awaited(i) || datarecv_lasts[i] >= Multi_ido || has_link(i)) continue;
                // The player has gone: empty data for the turns around, and his empire goes to the computer.
                for (int t = Multi_ido - 10; t <= Multi_ido + 6; ++t) {
                    MultiGameData empty;
                    empty.id = int16_t(i);
                    Multi_ReceiveGameData(empty, t);
                }
                SendClientLeaving(i);
            }
        }
        if (waited > limit) {
            last_wait_time = 0;
            WaitingForVector.Enable();
        }
        return;
    }
    WaitingForVector.Disable();
    if (Multi_ido < 14 || arrived) {
        last_waitfor_message = "-";
        last_waitfor_vect_enabled = 0;
        SocketBlock = false;
        if (arrived) {
            pace();
            datarecv_ido = Multi_ido;
            if (MultiGameFullData* turn = datarecv_list[ring_slot(datarecv_ido)]) turn->Decomp();
            Multi_JoinTakesEffect(datarecv_ido);
            Multi_ReplayTurn();
            Multi_GetFinished();
        }
        ++Multi_ido;
        return;
    }
    wait_flag[0] = 0;
    if (SuperVisor && MultiPlayerMode) send_wait_list();
    last_wait_time = kxclock::ticks();
    // A wait that begins at tick 0 still counts as begun.
    if (last_wait_time == 0) last_wait_time = 1;
    SocketBlock = true;
}

void MultiStartGame(bool join) {
    MultiNetwork_GameStarts();
    clear_ring();
    new_data.current.id = int16_t(EN);
    new_data.Clear();
    ProgramMachines = 0;
    for (int e = 1; e <= ProgramPlayers && e <= 18; ++e)
        if (PlayerKi[e] == 1) ++ProgramMachines;
    if (!join) {
        Multi_ido = 10;
        Multiplayer_speed = 1;
    }
    datarecv_ido = Multi_ido - 10;
    for (int i = 0; i < 9; ++i) {
        datarecv_lasts[i] = Multi_ido - 10;
        datarecv_sents[i] = Multi_ido + 3;
    }
    for (int32_t& f : wait_flag) f = 0;
    last_ok = -1;
    MultiPlayerMode = GameStarted = KapcsolatEl = true;
    // The relay forgets the name as the game starts ("nam:,stat:1"): the host names the running game again.
    Start_AnnounceRunningGame();
    SocketBlock = false;
    clear_join();
    Multi_HostChangeTurn = INT32_MIN;
    Multi_HostChangeOldHost = 0;
    Multi_HostChangeStandIns = 0;
    Multi_HostChangeLastTurn = INT32_MIN;
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    if (IrcEntered) {
        Irc_Disconnect(false);
        IrcEntered = false;
    }
    if (join) {
        new_data.Clear();
        for (int t = Multi_ido - 3; t <= Multi_ido + 3; ++t) Multi_ReceiveGameData(new_data.current, t);
    }
}

void SingleStartGame() {
    new_data.current.id = int16_t(EN);
    new_data.Clear();
    Multi_ido = 10;
    Multiplayer_speed = 1;
    datarecv_ido = 0;
    for (int e = 1; e <= 8; ++e) {
        datarecv_lasts[e] = 0;
        datarecv_sents[e] = 10;
    }
    clear_ring();
    for (int32_t& f : wait_flag) f = 0;
    last_ok = -1;
    ServerBirodalom = 1;
    SuperVisor = true;
    MultiPlayerMode = false;
    GameStarted = KapcsolatEl = true;
    SocketBlock = false;
    clear_join();
}

void SendClientLeaving(int empire) {
    int32_t e = empire;
    Multi_Send(MULTI_PLAYER_LEAVING, EN, 4, &e, 0);
}

namespace {

// A returning player's whole turn at the new host. It never replaces what is held: the sender's own records count
// as its share of the turn (checked as a share is, taken when it has none yet), and the rest is kept as the
// sender's version of the turn until the turn is complete (settle_held_turn, which weighs it against the others). A
// version is kept only of a turn the old host can have merged (this peer handed him its share of it, up to the last
// he can have merged), and only from a sender that did not send its share of the turn before as a turn it did not
// hold whole: any other is made up, and the old host's records in it are not taken.
void take_whole_turn(int sender, int turn, const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> report(bytes, bytes + size);
    std::vector<uint8_t> shares[9];
    if (!split_by_empire(report, shares)) {
        SDL_Log("Multi_ReceivePacket: the whole turn %d from empire %d holds a damaged record or one of no player; "
                "dropped",
                turn, sender);
        return;
    }
    // A turn replayed here is settled.
    if (turn < Multi_ido) return;
    MultiGameFullData* full = GetFullDataByIdo(turn);
    if (!full || full->complete) return;
    for (const auto& held : full->wholeReports)
        if (held.first == sender) {
            SDL_Log("Multi_ReceivePacket: empire %d sent turn %d whole again; dropped", sender, turn);
            return;
        }
    const MultiContribution* own = contribution_of(full, EN);
    if (has_contribution(full, sender)) {
        SDL_Log("Multi_HostChange: empire %d sent turn %d whole after its share of it, which it did not hold whole; the "
                "old host's records in it are not taken",
                sender, turn);
        return;
    }
    if (turn > Multi_HostChangeLastTurn) {
        SDL_Log("Multi_HostChange: the whole turn %d from empire %d comes after turn %d, the last the old host can "
                "have merged; his records in it are not taken",
                turn, sender, int(Multi_HostChangeLastTurn));
    } else if (!own) {
        SDL_Log("Multi_HostChange: the whole turn %d from empire %d is one whose share of this player the old host "
                "never had; his records in it are not taken",
                turn, sender);
    } else if (full->wholeReports.size() < 8) {
        full->wholeReports.emplace_back(sender, std::move(report));
    }
    std::vector<uint8_t>& sender_share = shares[sender];
    if (const char* fault = Multi_ClientDataFault(sender_share.data(), sender_share.size(), sender)) {
        SDL_Log("Multi_ReceivePacket: the data of empire %d for turn %d holds %s; all of it is dropped", sender, turn,
                fault);
        sender_share.clear();
    }
    Multi_ReceiveGameData(MultiGameData(sender, sender_share.size(), sender_share.data()), turn);
}

} // namespace

void Multi_ReceivePacket(int client, const uint8_t* bytes, size_t length) {
    if (!bytes || length < 6) {
        SDL_Log("Multi_ReceivePacket: a packet of %zu bytes from link %d has no head; dropped", length, client);
        return;
    }
    const int type = bytes[0] | (bytes[1] << 8);
    const size_t body_length = size_t(bytes[2] | (bytes[3] << 8));
    const int named_sender = bytes[4] | (bytes[5] << 8);
    if (body_length != length - 6) {
        SDL_Log("Multi_ReceivePacket: packet %d from link %d says %zu bytes and has %zu; dropped", type, client,
                body_length, length - 6);
        return;
    }
    const uint8_t* body = bytes + 6;
    if (type == MULTI_PACKET_WAIT_NAMES || type == MULTI_PACKET_WAIT_VECTOR) {
        if (SuperVisor) return;
        if (type == MULTI_PACKET_WAIT_NAMES)
            last_waitfor_message.assign(reinterpret_cast<const char*>(body),
                                        strnlen(reinterpret_cast<const char*>(body), body_length));
        else if (body_length == 9) {
            std::memcpy(last_waitfor_vect, body, 9);
            last_waitfor_vect_enabled = 1;
        }
        return;
    }
    if ((type != MULTI_PACKET_TURN && type != MULTI_PACKET_WHOLE_TURN) || body_length < 4) {
        SDL_Log("Multi_ReceivePacket: packet %d of %zu bytes from link %d is no turn; dropped", type, body_length,
                client);
        return;
    }
    int32_t turn = 0;
    std::memcpy(&turn, body, 4);
    // A turn far from the current one would take the ring entry of a turn to come and stop the game there.
    if (int64_t(turn) < int64_t(Multi_ido) - MULTI_TURN_WINDOW || int64_t(turn) > int64_t(Multi_ido) + MULTI_TURN_WINDOW) {
        SDL_Log("Multi_ReceivePacket: turn %d from link %d is not within %d turns of turn %d; dropped", int(turn),
                client, MULTI_TURN_WINDOW, int(Multi_ido));
        return;
    }
    int sender = 0;
    const uint8_t* turn_data = body + 4;
    size_t turn_size = body_length - 4;
    if (gathers()) {
        sender = empire_of_client(client);
        if (sender == 0 || sender != named_sender) {
            SDL_Log("Multi_ReceivePacket: turn %d from link %d names empire %d, the link's player is empire %d; "
                    "dropped",
                    int(turn), client, named_sender, sender);
            return;
        }
        if (type == MULTI_PACKET_WHOLE_TURN) {
            // Only the turns a client held whole when the old host went: a whole turn holds every player's
            // records, which no client may speak for otherwise.
            if (Multi_HostChangeTurn == INT32_MIN || turn < Multi_HostChangeTurn - MULTI_TURN_WINDOW ||
                turn > Multi_HostChangeTurn + MULTI_TURN_WINDOW) {
                SDL_Log("Multi_ReceivePacket: a whole turn %d from empire %d outside a host change; dropped",
                        int(turn), sender);
                return;
            }
            take_whole_turn(sender, int(turn), turn_data, turn_size);
            return;
        } else {
            const MultiGameFullData* full = datarecv_list[ring_slot(int(turn))];
            if (full && full->ido == int(turn) && has_contribution(full, sender)) {
                SDL_Log("Multi_ReceivePacket: empire %d sent turn %d again; dropped", sender, int(turn));
                return;
            }
            if (const char* fault = Multi_ClientDataFault(turn_data, turn_size, sender)) {
                SDL_Log("Multi_ReceivePacket: the data of empire %d for turn %d holds %s; all of it is dropped",
                        sender, int(turn), fault);
                turn_size = 0;
            }
        }
    }
    const MultiGameData data(sender, turn_size, turn_data);
    if (type == MULTI_PACKET_WHOLE_TURN) Multi_ReceiveFullGameData(data, int(turn));
    else Multi_ReceiveGameData(data, int(turn));
}

namespace {
// The empire a client's data is checked for, while Multi_ClientDataFault walks it.
int checked_empire = 0;

// Why one whole record may not come from a client: a command only the host gives, a change of the time only the
// host may make, another empire's leaving.
const char* client_record_fault(const uint8_t* data, size_t at, int type) {
    switch (type) {
    case MULTI_JOIN:
    case MULTI_STORY_START:
    case MULTI_SYNCH_REQUEST:
    case MULTI_NETWORK_SPEED: return "a command only the host gives";
    case MULTI_GAME_SPEED:
    case MULTI_PAUSE:
        return OnlyServerCanModifyTime ? "a change of the time, which only the host may make" : nullptr;
    case MULTI_PLAYER_LEFT: {
        // The first field, when it has four bytes: the leaving record's empire (the walk found the record whole).
        const int16_t length = int16_t(uint16_t(data[at + 4] | (data[at + 5] << 8)));
        int32_t leaving = 0;
        if (length == 4) std::memcpy(&leaving, data + at + 6, 4);
        return length != 4 || leaving != checked_empire ? "another empire's leaving" : nullptr;
    }
    default: return nullptr;
    }
}
} // namespace

const char* Multi_ClientDataFault(const uint8_t* data, size_t size, int empire) {
    if (size > MULTI_SAJAT_KORLAT) return "more than a player's share of a turn";
    checked_empire = empire;
    return Multi_ContributionFault(data, size, empire, client_record_fault);
}

namespace {
// Why one whole record of the old host's share, as the returning players pass it on, cannot be his: a host gives
// any command, but the leaving of a player only once he lost him, and a player who came back to the new host was
// not lost to him (a holder could otherwise take any player's empire away).
const char* departed_record_fault(const uint8_t* data, size_t at, int type) {
    if (type != MULTI_PLAYER_LEFT) return nullptr;
    const int16_t length = int16_t(uint16_t(data[at + 4] | (data[at + 5] << 8)));
    int32_t e = 0;
    if (length == 4) std::memcpy(&e, data + at + 6, 4);
    if (length != 4) return "a damaged leaving record";
    return e != checked_empire && human_player(e) && !stood_in(e) ? "the leaving of a player who is in the game"
                                                             : nullptr;
}
} // namespace

const char* Multi_DepartedDataFault(const uint8_t* data, size_t size, int empire) {
    if (size > MULTI_SAJAT_KORLAT) return "more than a player's share of a turn";
    checked_empire = empire;
    return Multi_ContributionFault(data, size, empire, departed_record_fault);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    GameStarted = KapcsolatEl = MultiPlayerMode = SuperVisor = OnlyServerCanModifyTime = false;
    Multiplayer_speed = 0;
    ProgramMachines = 0;
    ServerBirodalom = 0;
    for (int16_t& k : PlayerHanyasKliens) k = 0;
    Multi_ido = 0;
    for (int i = 0; i < 9; ++i) datarecv_lasts[i] = datarecv_sents[i] = 0;
    for (int32_t& f : wait_flag) f = 0;
    SocketBlock = false;
    last_wait_time = 0;
    last_waitfor_message = "-";
    for (uint8_t& v : last_waitfor_vect) v = 0;
    last_waitfor_vect_enabled = 0;
    clear_join();
    WaitingForVector.enabled = false;
    last_ok = -1;
    Multi_HostChangeTurn = INT32_MIN;
    Multi_HostChangeOldHost = 0;
    Multi_HostChangeStandIns = 0;
    Multi_HostChangeLastTurn = INT32_MIN;
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__) v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace
