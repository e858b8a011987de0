// The lock-step turns; see the header.
#include "sources_base/world/multipl_turns.h"

#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_transport.h"

#include "kxlib/stdh/clock.h"
#include "kxlib/stdh/log_file.h"

#include <SDL_log.h>

#include <algorithm>
#include <climits>
#include <cstring>

bool GameStarted = false;
bool KapcsolatEl = false;
bool MultiPlayerMode = false;
bool SuperVisor = false;
bool SuperVisorLesz = false;
const MultiTransport* Multi_Transport = nullptr;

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
uint32_t Multi_DepartedHosts = 0;
uint32_t Multi_HostChangesToLog = 0;
int32_t Multi_HostChangeConflict = 0;
std::string Multi_HostChangeConflictCause;
uint32_t Multi_HostChangeLiars = 0;
std::string Multi_HostChangeLiarCause[9];

namespace {

// The network's part, through the transport it registered: without one no link is up and no seat has a key.
bool link_connected(int client) { return Multi_Transport && Multi_Transport->connected(client); }
bool server_up() { return Multi_Transport && Multi_Transport->server_up(); }
void send_to_client(int client, const std::vector<uint8_t>& packet) {
    if (Multi_Transport) Multi_Transport->send_to_client(client, packet);
}
void send_to_server(const std::vector<uint8_t>& packet) {
    if (Multi_Transport) Multi_Transport->send_to_server(packet);
}
bool seat_keyed(int seat) { return Multi_Transport && Multi_Transport->seat_keyed(seat); }
bool turn_signed_by(int signer, int turn, const std::vector<uint8_t>& data, const uint8_t* signature) {
    return Multi_Transport && Multi_Transport->turn_signed_by(signer, turn, data.data(), data.size(), signature);
}
bool share_signed_by(int empire, int turn, const uint8_t* data, size_t size, const uint8_t* signature) {
    return Multi_Transport && Multi_Transport->share_signed_by(empire, turn, data, size, signature);
}
bool sign_turn(int turn, const std::vector<uint8_t>& data, uint8_t* signature) {
    return Multi_Transport && Multi_Transport->sign_turn(turn, data.data(), data.size(), signature);
}
bool sign_share(int turn, const std::vector<uint8_t>& data, uint8_t* signature) {
    return Multi_Transport && Multi_Transport->sign_share(turn, data.data(), data.size(), signature);
}
bool join_holds(int turn) { return Multi_Transport && Multi_Transport->join_holds(turn); }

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

bool in_host_change() { return Multi_HostChangeTurn != INT32_MIN; }

// The turns of the host change at the new host, whose shares count only signed: those its returning players hand on.
bool turn_of_change(int turn) { return in_host_change() && turn <= Multi_HostChangeTurn + MULTI_TURN_WINDOW; }

// A host of the game that left it in a host change and is not back: a seal of his is that of a turn he merged.
bool departed_host(int e) {
    return e >= 1 && e <= 8 && (Multi_DepartedHosts >> e & 1u) != 0 && PlayerHanyasKliens[e] < 0;
}

// Why the seal is not the signature of a host that merged the turn over its data, empty when it is: of a host of the
// game that left, or (current) of the host this peer plays with now.
std::string seal_fault(int turn, const std::vector<uint8_t>& data, const MultiTurnSeal& seal, bool current) {
    const int s = seal.signer;
    const std::string seat = "empire " + std::to_string(s);
    if (s < 1 || s > 8) return "it is signed by no seat";
    if (!departed_host(s) && !(current && s == ServerBirodalom))
        return "its signer, " + seat + (current ? ", is not the host" : ", is no host of the game that left");
    if (!seat_keyed(s)) return "its signer, " + seat + ", has no key";
    if (!turn_signed_by(s, turn, data, seal.signature)) return "its signature is not " + seat + "'s over it";
    return {};
}

// The turn cannot be replayed here as it stands: this peer holds it otherwise than its host sent it; taking either
// would leave a player replaying another turn than the rest. The turn never completes; the client leaves
// (Multi_HostChangeConflict).
bool out_of_step(const MultiGameFullData* full, const std::string& why) {
    if (Multi_HostChangeConflict != 0) return false;
    SDL_Log("Multi_HostChange: turn %d %s; the game is out of step", int(full->ido), why.c_str());
    Multi_HostChangeConflict = full->ido;
    Multi_HostChangeConflictCause = "turn " + std::to_string(full->ido) + " " + why;
    return false;
}

// A returning player whose signatures, or a seal that fails, prove he lied about a turn of the change: the new host's
// network sends him out (Multi_HostChangeLiars), the cause in words.
void found_liar(int empire, const std::string& why) {
    if (empire < 1 || empire > 8 || empire == EN) return;
    SDL_Log("Multi_HostChange: empire %d %s; he leaves the game", empire, why.c_str());
    if (!(Multi_HostChangeLiars >> empire & 1u)) Multi_HostChangeLiarCause[empire] = why;
    Multi_HostChangeLiars |= 1u << empire;
}

// Of two versions of one turn, each under a valid seal of a host that left (a host who signed two turns before he
// went), the one every peer takes, wherever it has not been replayed yet: the one whose signature is lowest.
bool settles_over(const MultiTurnSeal& a, const MultiTurnSeal& b) {
    return std::memcmp(a.signature, b.signature, MULTI_SIGNATURE_SIZE) < 0;
}

// The turn becomes a version of it: the data as the host that merged it sent it, under his seal, one contribution.
void become_version(MultiGameFullData* full, const std::vector<uint8_t>& data, const MultiTurnSeal& seal) {
    full->data = data;
    full->seal = seal;
    full->contributionCount = 1;
    full->contributions[0] = {0, 0, int32_t(full->data.size())};
    full->decomposed = false;
    full->FreeIndex();
}

// Whether the returning players' versions of the turn are to be settled: the new host of a change, with a version
// of the old host's turn held.
bool versions_to_settle(const MultiGameFullData* full) {
    const int old_host = Multi_HostChangeOldHost;
    return old_host >= 1 && old_host <= 8 && in_host_change() && !full->wholeReports.empty();
}

// A player of whom two signatures over different shares of the turn are here signed two versions of his share: his
// own signed share as he sent it now (checked as it came) and those the held versions' seals carry (checked here,
// only where they differ from another). His signature proves it: he is sent out.
void send_out_double_signers(const MultiGameFullData* full) {
    // Each version's records by empire: what its seal's share signatures are over.
    std::vector<std::vector<uint8_t>> version_shares[9];
    for (const MultiHeldVersion& v : full->wholeReports) {
        std::vector<uint8_t> shares[9];
        split_by_empire(v.data, shares);
        for (int e = 1; e <= 8; ++e) version_shares[e].push_back(std::move(shares[e]));
    }
    struct claim_t {
        const std::vector<uint8_t>* bytes;
        const uint8_t* signature;
        int proved; // 1 yes, 0 no, -1 not checked yet
    };
    for (int e = 1; e <= 8; ++e) {
        if (e == EN) continue;
        std::vector<claim_t> claims;
        std::vector<uint8_t> own;
        if (const MultiContribution* c = contribution_of(full, e); c && (full->seal.shares >> e & 1u)) {
            own = contribution_bytes(full, *c);
            claims.push_back({&own, full->seal.share[e], 1});
        }
        for (size_t v = 0; v < full->wholeReports.size(); ++v)
            if (full->wholeReports[v].seal.shares >> e & 1u)
                claims.push_back({&version_shares[e][v], full->wholeReports[v].seal.share[e], -1});
        const auto proved = [&](claim_t& c) {
            if (c.proved < 0)
                c.proved = share_signed_by(e, full->ido, c.bytes->data(), c.bytes->size(), c.signature) ? 1 : 0;
            return c.proved == 1;
        };
        bool twice = false;
        for (size_t i = 0; i < claims.size() && !twice; ++i)
            for (size_t j = i + 1; j < claims.size() && !twice; ++j)
                twice = *claims[i].bytes != *claims[j].bytes && proved(claims[i]) && proved(claims[j]);
        if (twice)
            found_liar(e, "signed two versions of his share of turn " + std::to_string(full->ido) +
                              ": his signature proves it");
    }
}

// The version the turn becomes: every held version is under a valid seal of a host that left (take_whole_turn
// keeps no other), so two honest holders hold the same; of versions that differ, the one every peer takes.
const MultiHeldVersion& version_every_peer_takes(const MultiGameFullData* full) {
    const MultiHeldVersion* taken = &full->wholeReports.front();
    bool differ = false;
    for (const MultiHeldVersion& v : full->wholeReports) {
        differ = differ || v.data != taken->data;
        if (settles_over(v.seal, taken->seal)) taken = &v;
    }
    if (differ)
        SDL_Log("Multi_HostChange: turn %d is held in versions that differ, each under a valid seal of a host that "
                "left; the one whose signature is lowest is the turn, on every peer",
                int(full->ido));
    return *taken;
}

// The new host, as a turn it did not hold whole becomes complete. What it believes is signed: a returning player's
// own share of it counted only with his seat's signature (Multi_ReceivePacket), and the versions the returning players
// held whole only under the seal of the host that left (take_whole_turn). A version is the turn as the old host merged
// it, which its holders replayed or will: the turn becomes it, with its seal, whatever the shares say (a lone holder
// can add, drop or change nothing in it). In steps: the versions to settle; a player who signed two versions of his
// own share is sent out; the version every peer takes; the turn becomes it. A turn of which no version is held is
// replayed without the old host's records, as nobody held it whole. Answers whether the turn may complete.
bool settle_held_turn(MultiGameFullData* full) {
    if (!versions_to_settle(full)) {
        full->wholeReports.clear();
        return true;
    }
    send_out_double_signers(full);
    const MultiHeldVersion& taken = version_every_peer_takes(full);
    become_version(full, taken.data, taken.seal);
    full->wholeReports.clear();
    return true;
}

// The gatherer's test of a turn: every awaited player's data is here, and around a host change what the returning
// players held of it is settled first, once every one of them who comes back is back (a player's share and a
// holder's version of one turn may come one after the other).
bool gathered(MultiGameFullData* full, int t) { return !SuperVisorLesz && everyone_here(t) && settle_held_turn(full); }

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

// A client, as its host sends a turn held here whole already (a new host sends on the turns around its change),
// under the seal given (checked; null none): a turn the host replays otherwise than this peer would leave it playing
// on in another world than the others. Two versions under valid seals of hosts that left are a host who signed two
// turns before he went: every peer takes the one whose signature is lowest, as the new host did, and so does this
// one while it has not replayed its own.
void check_held_turn(MultiGameFullData* full, const std::vector<uint8_t>& sent, const MultiTurnSeal* seal) {
    if (in_replay_order(full->data) == in_replay_order(sent)) {
        // The same bytes: a seal that came with them serves where none was held.
        if (seal && full->seal.signer == 0 && full->data == sent) full->seal = *seal;
        return;
    }
    if (seal && full->seal.signer != 0 && departed_host(seal->signer) && departed_host(full->seal.signer) &&
        full->ido >= Multi_ido && settles_over(*seal, full->seal)) {
        SDL_Log("Multi_HostChange: turn %d is held here and sent by the host in versions that differ, each under a "
                "valid seal of a host that left; the one whose signature is lowest, the host's, is taken",
                int(full->ido));
        become_version(full, sent, *seal);
        return;
    }
    out_of_step(full, "is held here otherwise than the host sent it");
}

// The seal a turn goes out under: the one it holds (of the host that left, whose turn it is; or this host's, made
// once), or this host's, made now over the turn as it stands with the shares' signatures as they came; null when
// this host's seat has no key.
const MultiTurnSeal* seal_to_send(MultiGameFullData* turn) {
    if (turn->seal.signer != 0) return &turn->seal;
    MultiTurnSeal made;
    made.signer = EN;
    if (!sign_turn(turn->ido, turn->data, made.signature)) return nullptr;
    for (int e = 1; e <= 8; ++e)
        if ((turn->seal.shares >> e & 1u) && has_contribution(turn, e)) {
            made.shares |= 1u << e;
            std::memcpy(made.share[e], turn->seal.share[e], MULTI_SIGNATURE_SIZE);
        }
    turn->seal = made;
    return &turn->seal;
}

// A share that came with its seat's signature: kept with the turn (as it came) until its seal is made.
void note_share_signature(int sender, int turn, const uint8_t* signature) {
    MultiGameFullData* full = GetFullDataByIdo(turn);
    if (!signature || !full || full->complete || has_contribution(full, sender) || sender < 1 || sender > 8) return;
    full->seal.shares |= 1u << sender;
    std::memcpy(full->seal.share[sender], signature, MULTI_SIGNATURE_SIZE);
}

// A client: the host's turn, merged or whole, under the seal given (checked; null none), which it is then held with.
void take_from_host(const MultiGameData& data, int turn, bool whole, const MultiTurnSeal* seal) {
    MultiGameFullData* held = datarecv_list[ring_slot(turn)];
    if (held && held->ido == turn && held->complete) {
        check_held_turn(held, data.data, seal);
        return;
    }
    if (whole) Multi_ReceiveFullGameData(data, turn);
    else Multi_ReceiveGameData(data, turn);
    MultiGameFullData* full = datarecv_list[ring_slot(turn)];
    if (full && full->ido == turn && full->complete) full->seal = seal ? *seal : MultiTurnSeal{};
}

bool has_link(int empire) {
    return PlayerHanyasKliens[empire] >= 0 && link_connected(PlayerHanyasKliens[empire]);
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
    if (!server_up()) return;
    new_data.HandOver(MULTI_SAJAT_KORLAT);
    MultiGameData& own = new_data.duplication;
    // What the host would refuse does not go: the share kept here (for a host change) is the one the host takes.
    if (const char* fault = Multi_ClientDataFault(own.data.data(), own.data.size(), EN)) {
        SDL_Log("Multi_SendOk: the own data of turn %d holds %s; all of it is dropped", turn, fault);
        own.data.clear();
    }
    // Signed by the own seat, so that after a host change the share counts as this player's own.
    uint8_t signature[MULTI_SIGNATURE_SIZE];
    const bool signed_share = sign_share(turn, own.data, signature);
    std::vector<uint8_t> body = turn_body(turn, own.data.data(), own.data.size());
    if (signed_share) body.insert(body.end(), signature, signature + MULTI_SIGNATURE_SIZE);
    const std::vector<uint8_t> packet =
        packet_of(signed_share ? MULTI_PACKET_SIGNED_TURN : MULTI_PACKET_TURN, EN, body);
    if (signed_share) note_share_signature(EN, turn, signature);
    Multi_ReceiveGameData(own, turn);
    send_to_server(packet);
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
        if (MultiPlayerMode && !gathers() && data.id == 0) check_held_turn(full, data.data, nullptr);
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
    if (!link_connected(client)) return;
    // The whole turn, the client's own share included: the client replays the turn as the host took it, so that
    // a share the host refused or stood in for is refused or stood in for on that client too.
    const MultiTurnSeal* seal = seal_to_send(turn);
    std::vector<uint8_t> body = turn_body(ido, turn->data.data(), turn->data.size());
    if (seal) Multi_AppendSeal(body, *seal);
    const int type = turn->resent ? (seal ? MULTI_PACKET_SEALED_WHOLE_TURN : MULTI_PACKET_WHOLE_TURN)
                                  : (seal ? MULTI_PACKET_SEALED_TURN : MULTI_PACKET_TURN);
    send_to_client(client, packet_of(type, EN, body));
}

void Multi_ReceiveFullGameData(const MultiGameData& data, int turn) {
    MultiGameFullData*& slot = datarecv_list[ring_slot(turn)];
    if (slot && slot->ido == turn && slot->complete && MultiPlayerMode && !gathers())
        check_held_turn(slot, data.data, nullptr);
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
    if (oldHost >= 1 && oldHost <= 8) Multi_DepartedHosts |= 1u << oldHost;
    if (oldHost >= 1 && oldHost <= 8) Multi_HostChangesToLog |= 1u << oldHost;
    int32_t last_whole = INT32_MIN;
    for (MultiGameFullData* turn : datarecv_list) {
        if (!turn) continue;
        turn->wholeReports.clear();
        if (turn->complete) {
            if (newHost) turn->resent = true;
            last_whole = std::max(last_whole, turn->ido);
            continue;
        }
        std::vector<uint8_t> own_bytes;
        const MultiContribution* own = contribution_of(turn, EN);
        if (own) own_bytes = contribution_bytes(turn, *own);
        const bool own_signed = own && (turn->seal.shares >> EN & 1u) != 0;
        MultiTurnSeal kept;
        if (own_signed) {
            kept.shares = 1u << EN;
            std::memcpy(kept.share[EN], turn->seal.share[EN], MULTI_SIGNATURE_SIZE);
        }
        turn->seal = kept;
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
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    for (std::string& cause : Multi_HostChangeLiarCause) cause.clear();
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
    if (!server_up()) return;
    // From five turns back: this player may have replayed up to four turns past the new host's current one (the old
    // host merged every turn the new host handed him), and the new host needs each of those it did not get.
    for (int t = Multi_ido - 5; t <= Multi_ido + 4; ++t) {
        const MultiGameFullData* turn = datarecv_list[ring_slot(t)];
        if (!turn || turn->ido != t) continue;
        // A turn not yet whole goes as this player's data only when it holds it: the data of a turn still to be
        // handed over goes with its own step, and an empty stand-in would complete the turn without it.
        if (!turn->complete && !has_contribution(turn, EN)) continue;
        // A whole turn goes under the seal it came with: only that shows the new host what the old host merged. The
        // own share goes with the own signature: only that makes it this player's.
        std::vector<uint8_t> body = turn_body(turn->ido, turn->data.data(), turn->data.size());
        int type = MULTI_PACKET_TURN;
        if (turn->complete) {
            type = turn->seal.signer != 0 ? MULTI_PACKET_SEALED_WHOLE_TURN : MULTI_PACKET_WHOLE_TURN;
            if (turn->seal.signer != 0) Multi_AppendSeal(body, turn->seal);
        } else if (turn->seal.shares >> EN & 1u) {
            type = MULTI_PACKET_SIGNED_TURN;
            body.insert(body.end(), turn->seal.share[EN], turn->seal.share[EN] + MULTI_SIGNATURE_SIZE);
        }
        send_to_server(packet_of(type, EN, body));
    }
}

void Multi_SendFromServer(int type, int length, const void* bytes, int except) {
    if (length < 0) return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const std::vector<uint8_t> packet = packet_of(type, MULTI_FROM_SERVER, std::vector<uint8_t>(b, b + length));
    for (int e = 1; e <= 8; ++e)
        if (e != EN && e != except && human_player(e) && has_link(e))
            send_to_client(PlayerHanyasKliens[e], packet);
}

bool Multi_IsArrived(int turn) {
    if (join_holds(turn)) return false;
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
    if (Multi_ido < MULTI_FIRST_AWAITED_TURN || arrived) {
        last_waitfor_message = "-";
        last_waitfor_vect_enabled = 0;
        SocketBlock = false;
        if (arrived) {
            pace();
            datarecv_ido = Multi_ido;
            if (MultiGameFullData* turn = datarecv_list[ring_slot(datarecv_ido)]) turn->Decomp();
            if (Multi_Transport) Multi_Transport->join_takes_effect(datarecv_ido);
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
    if (Multi_Transport) Multi_Transport->game_starts();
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
    SocketBlock = false;
    clear_join();
    Multi_HostChangeTurn = INT32_MIN;
    Multi_HostChangeOldHost = 0;
    Multi_HostChangeStandIns = 0;
    Multi_DepartedHosts = 0;
    Multi_HostChangesToLog = 0;
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    for (std::string& cause : Multi_HostChangeLiarCause) cause.clear();
    // The relay forgets the name as the game starts ("nam:,stat:1"): the host names the running game again.
    if (Multi_Transport) Multi_Transport->game_started();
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

// The new host holds the turn whole already, as a host that left sent it, and has not replayed it; a returning player
// sends a version of it under another valid seal of a host that left (a host who signed two turns before he went).
// The two are settled as every peer settles two versions: the one whose signature is lowest. Nobody has the new
// host's turn before it takes over, and a holder of another version takes the new host's in its place
// (check_held_turn).
void settle_with_held(MultiGameFullData* full, int sender, const std::vector<uint8_t>& version,
                      const MultiTurnSeal* seal) {
    if (SuperVisor || !seal || full->seal.signer == 0 || !departed_host(full->seal.signer)) return;
    if (in_replay_order(full->data) == in_replay_order(version) || !settles_over(*seal, full->seal)) return;
    if (!seal_fault(full->ido, version, *seal, false).empty()) return;
    SDL_Log("Multi_HostChange: turn %d is held here and by empire %d in versions that differ, each under a valid seal "
            "of a host that left; the one whose signature is lowest, his, is the turn, on every peer",
            int(full->ido), sender);
    become_version(full, version, *seal);
}

// A returning player's whole turn at the new host. Under a valid seal of the host that left it is his version of the
// turn, kept until the turn is complete (settle_held_turn, which makes the turn the old host's; of a turn held whole
// here already, settle_with_held), and its records of the sender's own empire are his share meanwhile; without a seal nothing in it
// counts (his share is empty); under a seal that fails it is made up, and he leaves the game.
void take_whole_turn(int sender, int turn, const uint8_t* bytes, size_t size, const MultiTurnSeal* seal) {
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
    if (!full) return;
    if (full->complete) {
        settle_with_held(full, sender, report, seal);
        return;
    }
    for (const MultiHeldVersion& held : full->wholeReports)
        if (held.holder == sender) {
            SDL_Log("Multi_ReceivePacket: empire %d sent turn %d whole again; dropped", sender, turn);
            return;
        }
    bool version = false;
    if (!seal) {
        SDL_Log("Multi_HostChange: the whole turn %d from empire %d carries no seal: nothing in it is taken", turn,
                sender);
    } else if (const std::string fault = seal_fault(turn, report, *seal, false); !fault.empty()) {
        found_liar(sender, "sent turn " + std::to_string(turn) + " whole under a seal that is not the old host's (" +
                               fault + ")");
        return;
    } else if (full->wholeReports.size() < MultiGameFullData::CONTRIBUTIONS) {
        full->wholeReports.push_back({sender, std::move(report), *seal});
        version = true;
    }
    if (has_contribution(full, sender)) return;
    std::vector<uint8_t> sender_share;
    if (version) sender_share = shares[sender];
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
    const bool whole = type == MULTI_PACKET_WHOLE_TURN || type == MULTI_PACKET_SEALED_WHOLE_TURN;
    const bool sealed = type == MULTI_PACKET_SEALED_TURN || type == MULTI_PACKET_SEALED_WHOLE_TURN;
    const bool share = type == MULTI_PACKET_TURN || type == MULTI_PACKET_SIGNED_TURN;
    if (!(whole || sealed || share) || body_length < 4) {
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
    const uint8_t* turn_data = body + 4;
    size_t turn_size = body_length - 4;
    const uint8_t* signature = nullptr;
    if (type == MULTI_PACKET_SIGNED_TURN) {
        if (turn_size < size_t(MULTI_SIGNATURE_SIZE)) {
            SDL_Log("Multi_ReceivePacket: the signed turn %d from link %d has no whole signature; dropped", int(turn),
                    client);
            return;
        }
        turn_size -= MULTI_SIGNATURE_SIZE;
        signature = turn_data + turn_size;
    }
    MultiTurnSeal seal;
    if (sealed && !Multi_ReadSeal(turn_data, turn_size, &turn_size, &seal)) {
        SDL_Log("Multi_ReceivePacket: the sealed turn %d from link %d has no whole seal; dropped", int(turn), client);
        return;
    }
    if (gathers()) {
        const int sender = empire_of_client(client);
        if (sender == 0 || sender != named_sender) {
            SDL_Log("Multi_ReceivePacket: turn %d from link %d names empire %d, the link's player is empire %d; "
                    "dropped",
                    int(turn), client, named_sender, sender);
            return;
        }
        if (!share && !whole) {
            SDL_Log("Multi_ReceivePacket: a host's sealed turn %d from empire %d; dropped", int(turn), sender);
            return;
        }
        if (whole) {
            // Only the turns a client held whole when the old host went: a whole turn holds every player's
            // records, which no client may speak for otherwise.
            if (Multi_HostChangeTurn == INT32_MIN || turn < Multi_HostChangeTurn - MULTI_TURN_WINDOW ||
                turn > Multi_HostChangeTurn + MULTI_TURN_WINDOW) {
                SDL_Log("Multi_ReceivePacket: a whole turn %d from empire %d outside a host change; dropped",
                        int(turn), sender);
                return;
            }
            take_whole_turn(sender, int(turn), turn_data, turn_size, sealed ? &seal : nullptr);
            return;
        }
        const MultiGameFullData* full = datarecv_list[ring_slot(int(turn))];
        if (full && full->ido == int(turn) && has_contribution(full, sender)) {
            SDL_Log("Multi_ReceivePacket: empire %d sent turn %d again; dropped", sender, int(turn));
            return;
        }
        if (const char* fault = Multi_ClientDataFault(turn_data, turn_size, sender)) {
            SDL_Log("Multi_ReceivePacket: the data of empire %d for turn %d holds %s; all of it is dropped", sender,
                    int(turn), fault);
            turn_size = 0;
            signature = nullptr;
        } else if (turn_of_change(int(turn)) &&
                   !(signature && share_signed_by(sender, int(turn), turn_data, turn_size, signature))) {
            // The new host lacked the old host's word for this share: only the player's own signature makes it his.
            KXLOG_REPEATED("Multi_HostChange: the data of empire %d for turn %d is %s; it is taken as empty", sender,
                           int(turn), signature ? "not signed by his seat" : "not signed");
            turn_size = 0;
            signature = nullptr;
        }
        note_share_signature(sender, int(turn), signature);
        Multi_ReceiveGameData(MultiGameData(sender, turn_size, turn_data), int(turn));
        return;
    }
    if (type == MULTI_PACKET_SIGNED_TURN) {
        SDL_Log("Multi_ReceivePacket: a player's signed turn %d from the host's link; dropped", int(turn));
        return;
    }
    const MultiTurnSeal* held_seal = nullptr;
    if (sealed) {
        const std::vector<uint8_t> merged(turn_data, turn_data + turn_size);
        if (const std::string fault = seal_fault(int(turn), merged, seal, true); !fault.empty())
            KXLOG_REPEATED("Multi_ReceivePacket: the seal of turn %d from the host is refused: %s; the turn is held "
                           "without it",
                           int(turn), fault.c_str());
        else
            held_seal = &seal;
    }
    take_from_host(MultiGameData(0, turn_size, turn_data), int(turn), whole, held_seal);
}

bool Multi_ReadSeal(const uint8_t* data, size_t size, size_t* turnSize, MultiTurnSeal* seal) {
    if (!data || size < sizeof(MultiSealFooter)) return false;
    const uint8_t* footer = data + size - sizeof(MultiSealFooter);
    const size_t count = footer[offsetof(MultiSealFooter, shares)];
    if (count > 8 || size - sizeof(MultiSealFooter) < count * sizeof(MultiSealShare)) return false;
    MultiTurnSeal read;
    read.signer = le_get32(footer + offsetof(MultiSealFooter, signer));
    std::memcpy(read.signature, footer + offsetof(MultiSealFooter, signature), MULTI_SIGNATURE_SIZE);
    const uint8_t* at = footer - count * sizeof(MultiSealShare);
    for (size_t i = 0; i < count; ++i, at += sizeof(MultiSealShare)) {
        const int e = at[offsetof(MultiSealShare, empire)];
        if (e < 1 || e > 8 || (read.shares >> e & 1u)) return false;
        read.shares |= 1u << e;
        std::memcpy(read.share[e], at + offsetof(MultiSealShare, signature), MULTI_SIGNATURE_SIZE);
    }
    if (turnSize) *turnSize = size - sizeof(MultiSealFooter) - count * sizeof(MultiSealShare);
    if (seal) *seal = read;
    return true;
}

void Multi_AppendSeal(std::vector<uint8_t>& to, const MultiTurnSeal& seal) {
    uint8_t count = 0;
    for (int e = 1; e <= 8; ++e) {
        if (!(seal.shares >> e & 1u)) continue;
        to.push_back(uint8_t(e));
        to.insert(to.end(), seal.share[e], seal.share[e] + MULTI_SIGNATURE_SIZE);
        ++count;
    }
    uint8_t footer[sizeof(MultiSealFooter)] = {};
    footer[offsetof(MultiSealFooter, shares)] = count;
    le_put32(footer + offsetof(MultiSealFooter, signer), seal.signer);
    std::memcpy(footer + offsetof(MultiSealFooter, signature), seal.signature, MULTI_SIGNATURE_SIZE);
    to.insert(to.end(), footer, footer + sizeof footer);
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
    Multi_DepartedHosts = 0;
    Multi_HostChangesToLog = 0;
    Multi_HostChangeConflict = 0;
    Multi_HostChangeConflictCause.clear();
    Multi_HostChangeLiars = 0;
    for (std::string& cause : Multi_HostChangeLiarCause) cause.clear();
    __X__X__X__SpWar_MultiCsata_folyamatban__X__X__X__ = 0;
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 0;
    for (int32_t& v : __X__X__X__SpWar_MultiCsata_vegetert__X__X__X__) v = 0;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0;
}));
} // namespace
