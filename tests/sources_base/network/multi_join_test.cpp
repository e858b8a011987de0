// A player joining a running game: the join record (packet 32) on a client, its wire form, the removal of the
// newcomer, and over three peers of one game the hold at the agreed turn, the release that feeds the newcomer in,
// the empire turning human on every peer at the same replayed turn, and a cancelled join.
#include "sources_base/network/multi_join.h"

#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/le_bytes.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/legacy_world.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace multi_join_test {
namespace {

using testsupport::Bytes;
using testsupport::lockstep_peers_t;

// The state a newcomer for the empire is sent: the saved game's block with its length word and header.
void join_state(int empire, Bytes& state) {
    const uint8_t* block = GetSavedGame(empire);
    ASSERT_NE(block, nullptr);
    state.assign(block, block + 8 + le_get32(block));
}

class JoinRecord : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        ProgramPlayers = 4;
        EN = 1;
        std::strcpy(PlayerNev[3], "computer");
        std::strcpy(PlayerIPAddr[3], "-");
        PlayerHanyasKliens[3] = -1;
        PlayerPicKonvert[3] = -1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static Bytes record_bytes(int32_t empire, const char* name, size_t name_bytes, int16_t client, int16_t picture,
                              const char* address, size_t address_bytes) {
        Bytes r(72, 0);
        std::memcpy(r.data(), &empire, 4);
        std::memcpy(r.data() + 4, name, name_bytes);
        std::memcpy(r.data() + 16, &client, 2);
        std::memcpy(r.data() + 18, &picture, 2);
        std::memcpy(r.data() + 20, address, address_bytes);
        return r;
    }
};

TEST_F(JoinRecord, TheHostBuildsTheRecordAsTheWireCarriesIt) {
    std::strcpy(PlayerNev[3], "Newcomer");
    PlayerHanyasKliens[3] = 0x0102;
    PlayerPicKonvert[3] = 5;
    std::strcpy(PlayerIPAddr[3], "10.0.0.7");
    uint8_t out[72];
    std::memset(out, 0xee, sizeof out);
    Multi_BuildJoinRecord(3, out);
    Bytes want(72, 0);
    const uint8_t head[] = {0x03, 0x00, 0x00, 0x00, 'N', 'e', 'w', 'c', 'o', 'm', 'e', 'r', 0, 0, 0, 0,
                            0x02, 0x01, 0x05, 0x00, '1', '0', '.', '0', '.', '0', '.', '7'};
    std::memcpy(want.data(), head, sizeof head);
    EXPECT_EQ(Bytes(out, out + 72), want);
    Multi_BuildJoinRecord(0, out);
    EXPECT_EQ(Bytes(out, out + 72), Bytes(72, 0)) << "a cancelled join carries only its empire, 0";
}

TEST_F(JoinRecord, AClientStoresTheNewcomersSeatAndAnEmptyRecordOnlyEndsTheJoin) {
    const Bytes r = record_bytes(3, "Newcomer", 9, 4, 6, "10.0.0.7", 9);
    Multi_ReceiveJoinRecord(r.data());
    EXPECT_STREQ(PlayerNev[3], "Newcomer");
    EXPECT_STREQ(PlayerIPAddr[3], "10.0.0.7");
    EXPECT_EQ(PlayerHanyasKliens[3], 4);
    EXPECT_EQ(PlayerPicKonvert[3], 6);
    EXPECT_EQ(MultiPlayerJoinKi, 3);
    std::strcpy(PlayerNev[3], "computer");
    const Bytes cancel = record_bytes(0, "Other", 6, 9, 9, "x", 2);
    Multi_ReceiveJoinRecord(cancel.data());
    EXPECT_EQ(MultiPlayerJoinKi, 0);
    EXPECT_STREQ(PlayerNev[3], "computer");
    EXPECT_EQ(PlayerHanyasKliens[3], 4);
}

// The host's lobby stored the name on a cleared entry: the client's entry must hold the same bytes, end and all.
TEST_F(JoinRecord, AShorterNameClearsTheRestOfTheEntryAsOnTheHost) {
    const Bytes r = record_bytes(3, "Bob", 4, 4, 6, "1.2.3.4", 8);
    Multi_ReceiveJoinRecord(r.data());
    char want[sizeof PlayerNev[3]] = {'B', 'o', 'b'};
    EXPECT_EQ(std::memcmp(PlayerNev[3], want, sizeof want), 0) << "no \"uter\" of \"computer\" behind the end";
}

TEST_F(JoinRecord, AnEmpireOutsideThePlayersIsDropped) {
    MultiPlayerJoinKi = 0;
    for (const int32_t e : {-1, 5, 9, 19, 30000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(e);
        const Bytes r = record_bytes(e, "Evil", 5, 7, 7, "1.2.3.4", 8);
        Multi_ReceiveJoinRecord(r.data());
        EXPECT_EQ(MultiPlayerJoinKi, 0);
    }
    for (int e = 0; e < 19; ++e) EXPECT_STRNE(PlayerNev[e], "Evil") << e;
}

TEST_F(JoinRecord, TextsWithoutTheirEndAreCutAndTerminated) {
    const std::string name(12, 'N'), address(50, 'A');
    const Bytes r = record_bytes(3, name.data(), 12, 4, 6, address.data(), 50);
    // The tables after the seat's entries: what an unterminated copy would run into.
    std::strcpy(PlayerNev[4], "Four");
    std::strcpy(PlayerIPAddr[4], "4.4.4.4");
    Multi_ReceiveJoinRecord(r.data());
    EXPECT_EQ(std::string(PlayerNev[3]), std::string(10, 'N'));
    EXPECT_EQ(std::string(PlayerIPAddr[3]), std::string(49, 'A'));
    EXPECT_STREQ(PlayerNev[4], "Four");
    EXPECT_STREQ(PlayerIPAddr[4], "4.4.4.4");
}

TEST_F(JoinRecord, PacketThirtyTwoOnAClientsLinkReachesTheSeatTables) {
    testsupport::FakeRelay relay;
    auto* s = new KeldraSocket;
    s->state = 2;
    s->localport = 105200;
    s->peerclient = 50;
    s->peerport = 5200;
    qtvserver::instance->registersocket(s);
    MultiServer = new MultiPlayer(s);
    MultiServer->id = 2;
    MultiServer->StartGame();
    GameStarted = true;
    Bytes p = {32, 0, 72, 0, 0x12, 0x34};
    const Bytes r = record_bytes(3, "Newcomer", 9, 4, 6, "10.0.0.7", 9);
    p.insert(p.end(), r.begin(), r.end());
    MultiServer->OnReceive(int(p.size()), p.data());
    EXPECT_STREQ(PlayerNev[3], "Newcomer");
    EXPECT_EQ(MultiServer->state, MultiLinkState::game_header) << "the link reads the next packet";
}

// The host's rule of who may ask travels as the time left of each part, since the peers' clocks differ: a client
// holds it on its own clock, what ended is not sent, and a time past the longest wait the rule has is a faulty
// record's, bounded.
TEST_F(JoinRecord, TheHostsJoinRuleTravelsAsTimeLeftAndAPeerHoldsItOnItsOwnClock) {
    MultiJoinRule.heldOff[0] = {7, 1000 + 200000};
    MultiJoinRule.heldOff[3] = {9, 500};
    MultiJoinRule.heldOff[5] = {11, 1000 + 20000};
    MultiJoinRule.paused = true;
    MultiJoinRule.pausedUntil = 1000 + 5000;
    MultiJoinRule.pausesInRow = 2;
    uint8_t record[MULTI_JOIN_RULE_SIZE];
    Multi_BuildJoinRule(1000, record);
    EXPECT_EQ(le_get32(record), 5000) << "the pause's time left";
    EXPECT_EQ(le_get32(record + 4), 2);
    EXPECT_EQ(record[8], 2) << "the machine whose hold ended is not sent";
    EXPECT_EQ(le_get32(record + 12), 7);
    EXPECT_EQ(le_get32(record + 16), 200000);
    EXPECT_EQ(le_get32(record + 20), 11);
    EXPECT_EQ(le_get32(record + 24), 20000);

    Multi_ClearJoinRule();
    EXPECT_FALSE(Multi_JoinHeldOff(7, 1000));
    EXPECT_FALSE(Multi_JoinPaused(8, 1000));
    // Another peer, whose clock reads otherwise.
    Multi_TakeJoinRule(record, 4000000);
    EXPECT_TRUE(Multi_JoinHeldOff(7, 4000000 + 199999));
    EXPECT_FALSE(Multi_JoinHeldOff(7, 4000000 + 200000));
    EXPECT_TRUE(Multi_JoinHeldOff(11, 4000000 + 19999));
    EXPECT_FALSE(Multi_JoinHeldOff(9, 4000000));
    EXPECT_TRUE(Multi_JoinPaused(8, 4000000 + 4999));
    EXPECT_FALSE(Multi_JoinPaused(8, 4000000 + 5000));
    EXPECT_EQ(Multi_JoinRuleHeld(4000000), 2);
    EXPECT_EQ(Multi_JoinRulePauseLeft(4000000), 5);
    EXPECT_EQ(MultiJoinRule.pausesInRow, 2) << "the next pause doubles as on the old host";

    // A record of times no host keeps: each bounded by the hold-off, the longest wait of the rule.
    le_put32(record + 16, INT32_MAX);
    le_put32(record, INT32_MAX);
    le_put32(record + 4, 1 << 30);
    Multi_TakeJoinRule(record, 0);
    EXPECT_FALSE(Multi_JoinHeldOff(7, Multi_Waits.join_hold_off_ms));
    EXPECT_FALSE(Multi_JoinPaused(8, Multi_Waits.join_hold_off_ms));
    EXPECT_LE(MultiJoinRule.pausesInRow, 32);
    // A count past the record's room reads its room only.
    record[8] = 200;
    Multi_TakeJoinRule(record, 0);
    EXPECT_LE(Multi_JoinRuleHeld(0), MULTI_JOIN_RULE_HELD);
}

// Packets 42 and 43 are the host's to send: on a client's link they reach the rule and the removals, from a client
// (or faulty) they close the link.
TEST_F(JoinRecord, TheHostsRuleAndRemovalsOnAClientsLinkAreKeptAndFromAClientTheyCloseIt) {
    testsupport::FakeRelay relay;
    auto* s = new KeldraSocket;
    s->state = 2;
    s->localport = 105200;
    s->peerclient = 50;
    s->peerport = 5200;
    qtvserver::instance->registersocket(s);
    MultiServer = new MultiPlayer(s);
    MultiServer->id = 2;
    MultiServer->StartGame();
    GameStarted = true;
    Bytes p = {42, 0, uint8_t(MULTI_JOIN_RULE_SIZE), 0, 0, 0};
    Bytes rule(MULTI_JOIN_RULE_SIZE, 0);
    le_put32(rule.data(), 3000);
    rule[8] = 1;
    le_put32(rule.data() + 12, 104);
    le_put32(rule.data() + 16, 60000);
    p.insert(p.end(), rule.begin(), rule.end());
    Bytes removals(LOBBY_REMOVALS_PACKET_SIZE, 0);
    removals[0] = 2;
    std::memcpy(removals.data() + 4, "10.0.0.7", 8);
    std::memcpy(removals.data() + 4 + LOBBY_REMOVAL_ADDRESS_SIZE, "fd00::9", 7);
    p.insert(p.end(), {43, 0, uint8_t(LOBBY_REMOVALS_PACKET_SIZE & 0xff), uint8_t(LOBBY_REMOVALS_PACKET_SIZE >> 8), 0, 0});
    p.insert(p.end(), removals.begin(), removals.end());
    const uint32_t now = kxclock::ticks();
    MultiServer->OnReceive(int(p.size()), p.data());
    EXPECT_EQ(MultiServer->state, MultiLinkState::game_header) << "the link reads the next packet";
    EXPECT_TRUE(Multi_JoinHeldOff(104, now + 1000));
    EXPECT_TRUE(Multi_JoinPaused(105, now + 1000));
    EXPECT_TRUE(Start_AddressHeldOff("10.0.0.7"));
    EXPECT_TRUE(Start_AddressHeldOff("fd00::9"));
    EXPECT_EQ(Start_RemovalCount(), 2);
    // The same again adds nothing; a count past the packet's room is a faulty packet.
    removals[0] = LOBBY_REMOVALS_PER_PACKET + 1;
    Bytes bad = {43, 0, uint8_t(LOBBY_REMOVALS_PACKET_SIZE & 0xff), uint8_t(LOBBY_REMOVALS_PACKET_SIZE >> 8), 0, 0};
    bad.insert(bad.end(), removals.begin(), removals.end());
    MultiServer->OnReceive(int(bad.size()), bad.data());
    EXPECT_EQ(MultiServer, nullptr) << "the link is closed";
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_HOST_FAULTY);
    EXPECT_EQ(Start_RemovalCount(), 2);

    // A client sending the host a rule: its link is closed.
    Legacy_ResetAll();
    SuperVisor = true;
    GameStarted = true;
    auto* c = new KeldraSocket;
    c->state = 2;
    c->localport = MULTI_HOST_PORT;
    c->peerclient = 104;
    c->peerport = 105200;
    qtvserver::instance->registersocket(c);
    MultiPlayer* link = new MultiPlayer(c);
    link->id = 4;
    link->StartGame();
    MultiList[0] = link;
    MultiListNum = 1;
    relay.take_data();
    Bytes forged = {42, 0, uint8_t(MULTI_JOIN_RULE_SIZE), 0, 2, 0};
    forged.insert(forged.end(), rule.begin(), rule.end());
    link->OnReceive(int(forged.size()), forged.data());
    EXPECT_FALSE(Multi_JoinHeldOff(104, kxclock::ticks() + 1000)) << "a client's word is no rule";
    EXPECT_EQ(MultiList[0], nullptr) << "the link is closed";
}

TEST_F(JoinRecord, TheHostRemovesAHeldNewcomerWithReasonEight) {
    testsupport::FakeRelay relay;
    SuperVisor = true;
    auto* s = new KeldraSocket;
    s->state = 2;
    s->localport = MULTI_HOST_PORT;
    s->peerclient = 104;
    s->peerport = 105200;
    qtvserver::instance->registersocket(s);
    MultiPlayer* link = new MultiPlayer(s);
    link->id = 4;
    link->newgamePermit = 0;
    link->StartGame();
    MultiList[0] = link;
    MultiListNum = 1;
    PlayerHanyasKliens[3] = 4;
    MultiPlayer_ClientJoinNo = 3;
    MultiPlayer_JoinLock = 110;
    MultiPlayer_JoinLockUnlocked = 1;
    relay.take_data();
    Multi_KickJoiningPlayer();
    EXPECT_TRUE(relay.take_data().empty()) << "a released join is no longer held";
    EXPECT_EQ(MultiPlayer_ClientJoinNo, 3);
    MultiPlayer_JoinLockUnlocked = 0;
    Multi_KickJoiningPlayer();
    const auto sent = relay.take_data();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, std::string("\x63\x00\x08\x00\x00\x00", 6));
    EXPECT_EQ(MultiList[0], nullptr);
    EXPECT_EQ(MultiPlayer_ClientJoinNo, 0);
    EXPECT_EQ(MultiPlayer_JoinLockUnlocked, 1);
}

TEST_F(JoinRecord, AJoiningClientEntersTheGameAtTheTurnOfTheStateItIsSent) {
    testsupport::build_legacy_world(12, 3);
    EN = 1;
    Multi_ido = 111;
    PlayerKi[3] = 1;
    int owned = 0;
    for (int p = 1; p <= 12; ++p)
        if (Bolygok[p].pTulaj == 3) owned = p;
    ASSERT_GT(owned, 0);
    Bytes state;
    ASSERT_NO_FATAL_FAILURE(join_state(3, state));
    Legacy_ResetAll();
    Multi_SendLog.clear();
    MultiPlayerMode = true;
    Start_EnterRunningGame(state.data(), int(state.size()));
    EXPECT_EQ(EN, 3);
    EXPECT_EQ(Multi_ido, 111) << "the joining player keeps the game's turn";
    EXPECT_TRUE(GameStarted && MultiPlayerMode && KapcsolatEl);
    EXPECT_EQ(PlayerKi[3], 1);
    EXPECT_EQ(datarecv_lasts[3], 114) << "its own empty data up to three turns ahead";
    EXPECT_EQ(AktPlanet, owned);
    ASSERT_FALSE(Multi_SendLog.empty());
    EXPECT_EQ(Multi_SendLog.back().type, MULTI_TAKE_OVER);
    EXPECT_EQ(Multi_SendLog.back().empire, 3);
}

// The host's synchronisation request replays before the join and the answers to it after: the newcomer compares
// them with the snapshot every other peer took, and finds no difference where there is none.
TEST_F(JoinRecord, AnswersToASnapshotTakenBeforeTheJoinFindNoDifferenceOnTheNewcomer) {
    testsupport::build_legacy_world(12, 3);
    EN = 1;
    PlayerKi[1] = PlayerKi[2] = 1;
    SingleStartGame();
    Multi_SendLog.clear();
    testsupport::play_replayed_turn({11, {testsupport::record(MULTI_SYNCH_REQUEST, 1)}});
    ASSERT_FALSE(Multi_SendLog.empty());
    ASSERT_EQ(Multi_SendLog.back().type, MULTI_SYNCH_ANSWER);
    const Bytes answer = Multi_SendLog.back().data;
    PlayerKi[3] = 1;
    Bytes state;
    ASSERT_NO_FATAL_FAILURE(join_state(3, state));

    Legacy_ResetAll();
    MultiPlayerMode = true;
    Start_EnterRunningGame(state.data(), int(state.size()));
    ASSERT_EQ(EN, 3);
    SingleStartGame();
    testsupport::play_replayed_turn(
        {15, {testsupport::record(MULTI_SYNCH_ANSWER, 1, {answer}), testsupport::record(MULTI_SYNCH_ANSWER, 2, {answer})}});
    EXPECT_EQ(Desync, 0);
}

// --- Three peers: host (empire 1), a client (2) and the newcomer (3) ------------------------------------------------

int packet_type(const Bytes& b) { return b.size() >= 6 ? b[0] | b[1] << 8 : -1; }
int32_t packet_word(const Bytes& b, size_t at) {
    int32_t v = 0;
    if (b.size() >= at + 4) std::memcpy(&v, b.data() + at, 4);
    return v;
}

class JoinPeers : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 3);
        start_hash = testsupport::WorldHash();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The host accepts the newcomer for empire 3 at its current turn, as the lobby does.
    static void accept(lockstep_peers_t& peers) {
        peers.as(0, [] {
            MultiPlayer_ClientJoinNo = 3;
            MultiPlayer_JoinLock = Multi_ido + 10;
            MultiPlayer_JoinLockUnlocked = 0;
            int32_t seat = 3, turn = Multi_ido + 11;
            Multi_Send(MULTI_JOIN, EN, 4, &seat, 4, &turn, 0);
            Multi_JoinAsked(104, 3, kxclock::ticks());
        });
    }
    // Every entered peer sets its planets' tax now and then, so that the turns carry commands.
    static void play(lockstep_peers_t& peers, int to) {
        for (int turn = peers.turn(0); turn < to; ++turn) {
            peers.run_to(turn, 200);
            for (int p = 0; p < peers.count(); ++p) {
                if (!peers.entered(p)) continue;
                peers.as(p, [&] {
                    if ((turn + p) % 5 != 0) return;
                    for (int planet = 1; planet <= 6; ++planet) {
                        if (Bolygok[planet].pTulaj != EN) continue;
                        int32_t pl = planet, setting = 8, value = (turn / 5 + EN) % 8;
                        Multi_Send(MULTI_PLANET_SETTING, EN, 4, &pl, 4, &setting, 4, &value, 0);
                    }
                });
            }
        }
        peers.run_to(to, 200);
    }
    // The world each peer's replays of the turns first to last build from the same start.
    std::vector<uint64_t> worlds(const lockstep_peers_t& peers, int n, int first, int last, bool joined) {
        std::vector<uint64_t> hashes;
        for (int p = 0; p < n; ++p) {
            Legacy_ResetAll();
            testsupport::build_legacy_world(12, 3);
            for (int e = 1; e <= 3; ++e) PlayerKi[e] = e < 3 || joined ? 1 : 2;
            SingleStartGame();
            int played = 0;
            for (const auto& r : peers.replays(p)) {
                if (r.turn < first || r.turn > last) continue;
                testsupport::play_replayed_turn(r);
                ++played;
            }
            EXPECT_EQ(played, last - first + 1) << "peer " << p;
            hashes.push_back(testsupport::WorldHash());
        }
        return hashes;
    }

    testsupport::FakeClock clock{100000};
    uint64_t start_hash = 0;
};

TEST_F(JoinPeers, ANewcomerAcceptedAtTurn100IsHeldAt111ThenFedInAndEveryPeerMakesItHumanAt111) {
    const testsupport::LogCapture log;
    lockstep_peers_t peers(3, 4);
    peers.join_later(2);
    play(peers, 100);
    ASSERT_EQ(peers.turn(0), 100);
    accept(peers);
    play(peers, 111);
    for (int r = 0; r < 40; ++r) peers.round();
    EXPECT_EQ(peers.turn(0), 111) << "the host answers false for turn 111 until the release";
    EXPECT_TRUE(peers.blocked(0));
    ASSERT_FALSE(peers.replays(1).empty());
    EXPECT_EQ(peers.replays(1).back().turn, 110) << "nothing past the hold turn reaches the clients";
    EXPECT_FALSE(peers.entered(2));
    for (int p = 0; p < 2; ++p) EXPECT_EQ(peers.seat(p, 3), 2) << "peer " << p;

    peers.as(0, [] { MultiPlayer_JoinLockUnlocked = 1; });
    play(peers, 140);
    ASSERT_TRUE(peers.run_to(140));
    ASSERT_TRUE(peers.entered(2));

    std::vector<int> to_newcomer;
    int records_to_client = 0, records_to_newcomer = 0;
    for (const auto& p : peers.packets()) {
        if (p.from != 0) continue;
        if (packet_type(p.bytes) == MULTI_PACKET_JOIN_RECORD) {
            (p.to == 1 ? records_to_client : records_to_newcomer)++;
            ASSERT_EQ(p.bytes.size(), 78u);
            EXPECT_EQ(packet_word(p.bytes, 6), 3);
        }
        if (p.to == 2 && packet_type(p.bytes) == MULTI_PACKET_SEALED_TURN) to_newcomer.push_back(packet_word(p.bytes, 6));
    }
    EXPECT_EQ(records_to_client, 1);
    EXPECT_EQ(records_to_newcomer, 0);
    ASSERT_FALSE(to_newcomer.empty());
    EXPECT_EQ(to_newcomer.front(), 107) << "the newcomer is fed the turns from 107 on";

    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(peers.seat(p, 3), 1);
        EXPECT_EQ(peers.machines(p), 3);
        ASSERT_FALSE(peers.replays(p).empty());
        peers.as(p, [] { EXPECT_EQ(MultiPlayerJoinIdo, -1); });
    }
    EXPECT_EQ(peers.replays(2).front().turn, 111);
    // The join's end on every peer already in the game: the host and the client make the newcomer human.
    EXPECT_EQ(log.count(" is let in for empire 3 at turn 111"), 2);
    // The same turns from 111 on, on every peer, and so the same world.
    int last = peers.replays(2).back().turn;
    for (int p = 0; p < 2; ++p) last = std::min(last, peers.replays(p).back().turn);
    ASSERT_GE(last, 135);
    for (int p = 0; p < 2; ++p)
        for (const auto& r : peers.replays(p))
            if (r.turn >= 111 && r.turn <= last) {
                const auto& mine = peers.replays(2)[size_t(r.turn - 111)];
                EXPECT_EQ(r, mine) << "peer " << p << " turn " << r.turn;
            }
    const std::vector<uint64_t> hashes = worlds(peers, 3, 111, last, true);
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[0]);
    EXPECT_NE(hashes[0], start_hash) << "the commands changed the world";
}

// The player of empire 3 comes back by its key: every peer in the game logs him back in his empire at the join's
// turn, none as let in.
TEST_F(JoinPeers, APlayerBackByHisKeyIsLoggedBackInHisEmpireOnEveryPeer) {
    const testsupport::LogCapture log;
    lockstep_peers_t peers(3, 4);
    peers.join_later(2);
    for (int p = 0; p < 2; ++p) peers.as(p, [] { SeatKeyHeld[3] = true; });
    play(peers, 100);
    accept(peers);
    play(peers, 111);
    peers.as(0, [] { MultiPlayer_JoinLockUnlocked = 1; });
    play(peers, 120);
    ASSERT_TRUE(peers.run_to(120));
    ASSERT_TRUE(peers.entered(2));
    EXPECT_EQ(log.count(" is back in his empire 3 at turn 111"), 2);
    EXPECT_EQ(log.count(" is let in for empire 3"), 0);
}

// What the peers hold alike, but for what differs by how this test builds the worlds: the new game the newcomer
// starts before its load fills from the program's data what the fixture world fills its own way (the inventions'
// template parts and the strengths made from them, the radar tables, the galaxy generator's start tables), and the
// newcomer sets its speed factor in network mode where the replayed worlds run without it.
uint64_t joined_world_hash() {
    return testsupport::SharedWorldHashExcept({"Talalmanyok", "TalalmanyEroHP", "Kemek", "RadarHatotav2",
                                               "RadarHatotav2Negyzet", "RadarHatotavSzorzo",
                                               "RadarHatotavSzorzoNegyzet", "BirodalomBolygo", "BolygoBirodalom",
                                               "IdoSpeedSzorzo"});
}

// The newcomer's world is the join state the host built at the release, loaded as the newcomer loads it, then its
// own replays; the host and the client play theirs from the game's start, the host building the state on the way.
TEST_F(JoinPeers, TheNewcomersWorldFromTheJoinStateEqualsTheOthersAfterTheJoin) {
    lockstep_peers_t peers(3, 4);
    peers.join_later(2);
    play(peers, 100);
    accept(peers);
    play(peers, 111);
    for (int r = 0; r < 40; ++r) peers.round();
    ASSERT_EQ(peers.replays(0).back().turn, 110) << "the host builds the state on the world of turn 110";
    peers.as(0, [] { MultiPlayer_JoinLockUnlocked = 1; });
    play(peers, 150);
    ASSERT_TRUE(peers.run_to(150));
    ASSERT_TRUE(peers.entered(2));
    int last = peers.replays(2).back().turn;
    for (int p = 0; p < 2; ++p) last = std::min(last, peers.replays(p).back().turn);
    ASSERT_GE(last, 140);

    Bytes state;
    std::vector<uint64_t> hashes;
    std::map<std::string, uint64_t> host_tables;
    for (int p = 0; p < 2; ++p) {
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 3);
        PlayerKi[1] = PlayerKi[2] = 1;
        PlayerKi[3] = 2;
        SingleStartGame();
        // An offer of player 1's waits for player 2's answer through the join.
        PendingOffer[1][2] = {0, 40, 1, 2, 4, 0, 1500, 0, 0, 0, 0, 0, 3};
        PendingOfferSet[1][2] = 1;
        for (const auto& r : peers.replays(p)) {
            if (r.turn > last) break;
            testsupport::play_replayed_turn(r);
            if (p == 0 && r.turn == 110) {
                // What the lobby does at the release: the empire human, the state built for it.
                PlayerKi[3] = 1;
                ++ProgramMachines;
                ASSERT_NO_FATAL_FAILURE(join_state(3, state));
            }
        }
        hashes.push_back(joined_world_hash());
        if (p == 0) host_tables = testsupport::WorldHashByName(true);
    }
    ASSERT_FALSE(state.empty());
    Legacy_ResetAll();
    MultiPlayerMode = true;
    Start_EnterRunningGame(state.data(), int(state.size()));
    ASSERT_EQ(EN, 3);
    EXPECT_EQ(PendingOfferSet[1][2], 1) << "the offer waiting at the join";
    EXPECT_EQ(PendingOffer[1][2].Data2, 1500);
    // The newcomer's own new game filled the planets past the galaxy's; the fixture world leaves them empty.
    for (int planet = BolygokSzama() + 1; planet <= 200; ++planet) Bolygok[planet] = BolygoTipus{};
    SingleStartGame();
    for (const auto& r : peers.replays(2))
        if (r.turn <= last) testsupport::play_replayed_turn(r);
    hashes.push_back(joined_world_hash());
    EXPECT_EQ(hashes[1], hashes[0]) << "the client already in the game";
    EXPECT_EQ(hashes[2], hashes[0]) << "the newcomer; tables that differ: "
                                    << testsupport::WorldHashDifference(host_tables, testsupport::WorldHashByName(true));
}

// The host refuses the held newcomer, or its clock runs out before it answers: the others learn of it only from what
// the host sends (the join record with empire 0 and the turns it forwards again), and every peer plays on alike.
TEST_F(JoinPeers, ANewcomerRemovedWhileHeldLeavesTheEmpireToTheComputerOnEveryPeer) {
    for (const bool timed_out : {false, true}) {
        SCOPED_TRACE(timed_out ? "the question's time ran out" : "the host refused");
        const testsupport::LogCapture log;
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 3);
        lockstep_peers_t peers(3, 4);
        peers.join_later(2);
        play(peers, 100);
        accept(peers);
        play(peers, 111);
        for (int r = 0; r < 10; ++r) peers.round();
        ASSERT_EQ(peers.turn(0), 111);
        if (timed_out) {
            clock.advance(MULTI_JOIN_QUESTION_MS);
            peers.as(0, [] { Multi_ExpireJoinQuestion(kxclock::ticks()); });
            for (int r = 0; r < 10; ++r) peers.round();
            ASSERT_EQ(peers.turn(0), 111) << "the question is still open";
            clock.advance(1);
            peers.as(0, [] { Multi_ExpireJoinQuestion(kxclock::ticks()); });
        } else {
            peers.as(0, [] { Multi_KickJoiningPlayer(); });
        }
        play(peers, 130);
        ASSERT_TRUE(peers.run_to(130)) << "the game goes on at the next step";
        EXPECT_FALSE(peers.entered(2));
        int cancels = 0;
        for (const auto& p : peers.packets())
            if (p.from == 0 && packet_type(p.bytes) == MULTI_PACKET_JOIN_RECORD) {
                ++cancels;
                EXPECT_EQ(p.to, 1);
                EXPECT_EQ(Bytes(p.bytes.begin() + 6, p.bytes.end()), Bytes(72, 0)) << "empire 0, nothing filled";
            }
        EXPECT_EQ(cancels, 1);
        // The question's end on every peer that knew of it: the host says why, the client that the join ended.
        EXPECT_EQ(log.count(std::string("NETWORK: the join of relay client 104 for empire 3 ") +
                            (timed_out ? "was not answered within 60 s and is refused" : "was refused by the host")),
                  1);
        EXPECT_EQ(log.count("NETWORK: the join announced for turn 111 ended without the newcomer"), 1);
        EXPECT_EQ(log.count("NETWORK: the join the host announced for turn 111 ended without the newcomer"), 1);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(peers.seat(p, 3), 2);
            EXPECT_EQ(peers.machines(p), 2);
            peers.as(p, [] {
                EXPECT_EQ(MultiPlayerJoinIdo, -1);
                EXPECT_EQ(MultiPlayerJoinKi, 0);
            });
        }
        const int last = std::min(peers.replays(0).back().turn, peers.replays(1).back().turn);
        const std::vector<uint64_t> hashes = worlds(peers, 2, 14, last, false);
        EXPECT_EQ(hashes[1], hashes[0]);
    }
}

} // namespace
} // namespace multi_join_test
