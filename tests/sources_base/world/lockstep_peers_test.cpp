// A network game of two to six peers in one process, their turn packets handed from link to link where the
// transport will carry them: the host forwards each client the whole turn, its own records as the host took them,
// a command of turn 20 replays at turn 24 on every peer, a client paces its ticks by the host's data held ahead,
// the waiting indicator switches on after 5 s (1 s while a join is announced), a player whose link is gone is
// replaced, a host change takes the turns the new host lacked only as the old host sealed them (whatever liars among
// their holders say), and every peer replays the same turns, so that the worlds they build are the same.
#include "sources_base/diplomacy/diplomac_messages.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lockstep_peers_test {
namespace {

using testsupport::Bytes;
using testsupport::lockstep_peers_t;

// A record no receiver takes: it changes nothing and shows where it travelled. Its field is the sender's mark.
constexpr int MARK = 1500;

void send_mark(int mark) {
    int32_t m = mark;
    Multi_Send(MARK, EN, 4, &m, 0);
}

// The marks among records.
std::vector<int> marks(const std::vector<Bytes>& records) {
    std::vector<int> out;
    for (const Bytes& r : records) {
        if (r.size() < 12 || (r[0] | r[1] << 8) != MARK) continue;
        int32_t m;
        std::memcpy(&m, r.data() + 6, 4);
        out.push_back(m);
    }
    return out;
}

// A turn packet's data without the signature or seal it ends with; false for a packet of no turn.
bool turn_data_of(int type, Bytes& data) {
    if (type == MULTI_PACKET_SIGNED_TURN) {
        if (data.size() < size_t(MULTI_SIGNATURE_SIZE)) return false;
        data.resize(data.size() - MULTI_SIGNATURE_SIZE);
        return true;
    }
    if (type == MULTI_PACKET_SEALED_TURN || type == MULTI_PACKET_SEALED_WHOLE_TURN) {
        size_t n = 0;
        if (!Multi_ReadSeal(data.data(), data.size(), &n, nullptr)) return false;
        data.resize(n);
        return true;
    }
    return type == MULTI_PACKET_TURN || type == MULTI_PACKET_WHOLE_TURN;
}

// The records of the turn packets of a turn that travelled from one peer to another.
std::vector<Bytes> travelled(const lockstep_peers_t& peers, int from, int to, int turn) {
    std::vector<Bytes> records;
    for (const auto& p : peers.packets()) {
        if (p.from != from || p.to != to || p.bytes.size() < 10) continue;
        const int type = p.bytes[0] | p.bytes[1] << 8;
        int32_t t;
        std::memcpy(&t, p.bytes.data() + 6, 4);
        if (t != turn) continue;
        Bytes data(p.bytes.begin() + 10, p.bytes.end());
        if (!turn_data_of(type, data)) continue;
        const std::vector<Bytes> r = testsupport::records_in_replay_order(data);
        records.insert(records.end(), r.begin(), r.end());
    }
    return records;
}

const testsupport::replayed_turn_t* replay_of(const lockstep_peers_t& peers, int peer, int turn) {
    for (const auto& r : peers.replays(peer))
        if (r.turn == turn) return &r;
    return nullptr;
}

class LockstepPeers : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
    }
    void TearDown() override { Legacy_ResetAll(); }

    testsupport::FakeClock clock{100000};
};

TEST_F(LockstepPeers, AClientGetsTheWholeTurnWithItsOwnRecordsAsTheHostTookThem) {
    lockstep_peers_t peers(3);
    ASSERT_TRUE(peers.run_to(20));
    for (int p = 0; p < 3; ++p) peers.as(p, [p] { send_mark(100 * (p + 1)); });
    ASSERT_TRUE(peers.run_to(26));
    // Every peer's commands of turn 20 are the data of turn 24, which each client gets whole.
    for (int client = 1; client <= 2; ++client) {
        SCOPED_TRACE(testing::Message() << "client peer " << client);
        std::vector<int> got = marks(travelled(peers, 0, client, 24));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<int>{100, 200, 300}));
    }
    // The host hears each client's own data only.
    EXPECT_EQ(marks(travelled(peers, 1, 0, 24)), std::vector<int>{200});
    EXPECT_EQ(marks(travelled(peers, 2, 0, 24)), std::vector<int>{300});
}

// Every turn the host sends goes under its seat's seal over the turn's bytes, carrying each client's signature over
// its share as it came; every share a client sends is signed by its seat. Each client keeps the seal with the turn;
// a seal that does not fit the bytes is no seal.
TEST_F(LockstepPeers, TheHostSealsEveryTurnItSendsAndEachClientSignsItsShare) {
    lockstep_peers_t peers(3);
    for (int turn = 14; turn < 30; ++turn) {
        ASSERT_TRUE(peers.run_to(turn));
        for (int p = 0; p < 3; ++p) peers.as(p, [&] { send_mark(100000 * EN + turn); });
    }
    int sealed = 0, signed_shares = 0;
    for (const auto& p : peers.packets()) {
        const int type = p.bytes[0] | p.bytes[1] << 8;
        int32_t turn;
        std::memcpy(&turn, p.bytes.data() + 6, 4);
        Bytes data(p.bytes.begin() + 10, p.bytes.end());
        SCOPED_TRACE(testing::Message() << "turn " << turn << " from peer " << p.from << " to peer " << p.to);
        if (p.from == 0) {
            ASSERT_EQ(type, MULTI_PACKET_SEALED_TURN);
            MultiTurnSeal seal;
            size_t n = 0;
            ASSERT_TRUE(Multi_ReadSeal(data.data(), data.size(), &n, &seal));
            data.resize(n);
            EXPECT_EQ(seal.signer, 1);
            EXPECT_TRUE(SeatKeys_SignedBy(1, SeatKeys_TurnText(turn, 1, data.data(), data.size()), seal.signature));
            Bytes changed = data;
            if (changed.empty()) changed.push_back(0);
            else changed.back() ^= 1;
            EXPECT_FALSE(SeatKeys_SignedBy(1, SeatKeys_TurnText(turn, 1, changed.data(), changed.size()), seal.signature));
            EXPECT_FALSE(SeatKeys_SignedBy(1, SeatKeys_TurnText(turn + 1, 1, data.data(), data.size()), seal.signature));
            // The clients' share signatures, over each one's records in the turn.
            EXPECT_EQ(seal.shares, (1u << 2) | (1u << 3));
            for (int e = 2; e <= 3; ++e) {
                Bytes share;
                for (const Bytes& r : testsupport::records_in_replay_order(data))
                    if ((r[2] | r[3] << 8) == e) testsupport::append(share, r);
                EXPECT_TRUE(SeatKeys_SignedBy(e, SeatKeys_ShareText(turn, e, share.data(), share.size()), seal.share[e]))
                    << "empire " << e;
            }
            ++sealed;
        } else {
            ASSERT_EQ(type, MULTI_PACKET_SIGNED_TURN);
            ASSERT_GE(data.size(), size_t(MULTI_SIGNATURE_SIZE));
            const Bytes signature(data.end() - MULTI_SIGNATURE_SIZE, data.end());
            data.resize(data.size() - MULTI_SIGNATURE_SIZE);
            const int e = p.from + 1;
            EXPECT_TRUE(SeatKeys_SignedBy(e, SeatKeys_ShareText(turn, e, data.data(), data.size()), signature.data()));
            EXPECT_FALSE(SeatKeys_SignedBy(1, SeatKeys_ShareText(turn, e, data.data(), data.size()), signature.data()))
                << "another seat's key";
            ++signed_shares;
        }
    }
    EXPECT_GT(sealed, 20);
    EXPECT_GT(signed_shares, 20);
    for (int p = 1; p < 3; ++p)
        peers.as(p, [&] {
            const MultiGameFullData* held = datarecv_list[(Multi_ido + 1) % 100];
            ASSERT_TRUE(held && held->ido == Multi_ido + 1 && held->complete);
            EXPECT_EQ(held->seal.signer, 1) << "peer " << p << " keeps the seal";
        });
}

TEST_F(LockstepPeers, ACommandOfTurnTwentyReplaysAtTurnTwentyFourOnEveryPeerInOneOrder) {
    for (const int n : {2, 3}) {
        SCOPED_TRACE(testing::Message() << n << " peers");
        Legacy_ResetAll();
        lockstep_peers_t peers(n);
        ASSERT_TRUE(peers.run_to(20));
        // Sent in the order host, last client, ..., so that the replay's order (empires from the highest down) is
        // not the order of sending.
        for (int p = 0; p < n; ++p) peers.as(p, [p] { send_mark(100 * (p + 1)); });
        peers.as(1, [] { send_mark(201); });
        ASSERT_TRUE(peers.run_to(27));
        std::vector<int> expected;
        for (int p = n - 1; p >= 0; --p) {
            expected.push_back(100 * (p + 1));
            if (p == 1) expected.push_back(201);
        }
        for (int p = 0; p < n; ++p) {
            SCOPED_TRACE(testing::Message() << "peer " << p);
            for (int t = 20; t <= 26; ++t) {
                const testsupport::replayed_turn_t* r = replay_of(peers, p, t);
                ASSERT_NE(r, nullptr) << "turn " << t;
                EXPECT_EQ(marks(r->records), t == 24 ? expected : std::vector<int>{}) << "turn " << t;
            }
        }
    }
}

TEST_F(LockstepPeers, TurnsTenToThirteenPassAndFourteenWaitsForAMissingPlayer) {
    lockstep_peers_t peers(3);
    // Client 2 never steps: its data of turn 14 never comes.
    for (int r = 0; r < 20; ++r) {
        peers.step(0);
        peers.step(1);
    }
    for (int p = 0; p <= 1; ++p) {
        SCOPED_TRACE(testing::Message() << "peer " << p);
        EXPECT_EQ(peers.turn(p), 14);
        EXPECT_TRUE(peers.blocked(p));
    }
    EXPECT_TRUE(peers.replays(0).empty()) << "turns 10 to 13 carry no data and pass without a replay";
    for (int r = 0; r < 5; ++r) peers.round();
    for (int p = 0; p < 3; ++p) EXPECT_GT(peers.turn(p), 14) << "peer " << p;
}

// Lead: the host's turns held by the client from the replayed one on. One held delays the next tick by 20 ms,
// three or more advance it by 20 ms, two leave it.
TEST_F(LockstepPeers, AClientPacesItsTicksByTheHostsDataHeldAhead) {
    lockstep_peers_t peers(3);
    ASSERT_TRUE(peers.run_to(16));
    int delayed = 0, advanced = 0;
    // The client steps often at times and seldom at others, so that it holds the host's data far ahead or just
    // the turn it replays.
    for (int r = 0; r < 120; ++r) {
        const int client_steps = (r / 20) % 2 == 0 ? 3 : 1;
        peers.step(0);
        peers.step(2);
        for (int k = 0; k < client_steps; ++k) {
            const int t = peers.turn(1), lead = ((peers.lasts(1, 0) - t + 100) % 100) + 1;
            const int32_t before = peers.old_ido(1);
            if (!peers.step(1)) continue;
            const int32_t change = peers.old_ido(1) - before;
            EXPECT_EQ(change, lead <= 1 ? 20 : lead > 2 ? -20 : 0) << "turn " << t << ", lead " << lead;
            delayed += change > 0;
            advanced += change < 0;
        }
    }
    EXPECT_GT(delayed, 0);
    EXPECT_GT(advanced, 0);
    // The host does not pace itself.
    peers.as(0, [] { OldIdo = 0; });
    peers.round();
    EXPECT_EQ(peers.old_ido(0), 0);
}

TEST_F(LockstepPeers, TheWaitingIndicatorSwitchesOnAfterFiveSecondsOrAfterOneDuringAJoin) {
    struct Case {
        bool join;
        uint32_t before_ms, after_ms;
    };
    for (const Case c : {Case{false, 5000, 5001}, Case{true, 1000, 1001}}) {
        SCOPED_TRACE(c.join ? "join announced" : "no join");
        Legacy_ResetAll();
        lockstep_peers_t peers(3);
        if (c.join) peers.as(0, [] { MultiPlayerJoinIdo = 40; });
        // Client 2 stops: the host and client 1 block on turn 14.
        for (int r = 0; r < 20; ++r) {
            peers.step(0);
            peers.step(1);
        }
        ASSERT_TRUE(peers.blocked(0));
        clock.advance(c.before_ms);
        peers.step(0);
        EXPECT_FALSE(peers.waiting_for(0, 3));
        clock.advance(c.after_ms - c.before_ms);
        peers.step(0);
        EXPECT_TRUE(peers.waiting_for(0, 3)) << "the host waits for empire 3";
        EXPECT_FALSE(peers.waiting_for(0, 2)) << "empire 2's data is here";
        EXPECT_FALSE(peers.waiting_for(0, 1)) << "the host's own";
        if (!c.join) {
            // The client shows the host's wait list once its own wait is long enough.
            clock.advance(5001);
            peers.step(1);
            EXPECT_TRUE(peers.waiting_for(1, 3));
            EXPECT_FALSE(peers.waiting_for(1, 1));
        }
    }
}

TEST_F(LockstepPeers, APlayerWhoseLinkIsGoneIsReplacedAndLeavesOnEveryPeer) {
    lockstep_peers_t peers(3);
    ASSERT_TRUE(peers.run_to(16));
    peers.cut(2);
    for (int r = 0; r < 10; ++r) {
        peers.step(0);
        peers.step(1);
    }
    ASSERT_TRUE(peers.blocked(0));
    clock.advance(1001);
    for (int r = 0; r < 20; ++r) {
        peers.step(0);
        peers.step(1);
    }
    EXPECT_GT(peers.turn(0), 20) << "the game goes on without the player";
    // Record 1028 for empire 3, replayed on the host and the remaining client in the same turn.
    int left_on[2] = {0, 0};
    for (int p = 0; p <= 1; ++p)
        for (const auto& r : peers.replays(p))
            for (const Bytes& record : r.records)
                if ((record[0] | record[1] << 8) == MULTI_PLAYER_LEAVING) left_on[p] = r.turn;
    EXPECT_GT(left_on[0], 0);
    EXPECT_EQ(left_on[0], left_on[1]);
}

// A client sends turn data of its own making for a turn to come: a mark of its own and a record that is damaged,
// acts for another empire, or makes the data longer than a player's share of a turn. The honest peers replay that
// turn alike and without any of it (a peer used to keep the records before a damaged one, and each cut the turn at
// its own place), no turn the host forwards outgrows the length a receiver reads (a client used to leave the game
// at a forwarded turn of 33,010 bytes), and the game goes on.
TEST_F(LockstepPeers, AHostileClientsTurnDataIsDroppedWholeAlikeOnTheHonestPeers) {
    const struct {
        const char* what;
        Bytes bad;
    } cases[] = {
        {"a damaged record", Bytes{0xdc, 0x05, 3, 0, 0x10, 0, 1, 2}},
        {"the host's empire", testsupport::record(MARK, 1, {testsupport::i32(888)})},
        {"one record of 31990 bytes", testsupport::record(9, 3, {Bytes(31990, 7)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        lockstep_peers_t peers(3);
        ASSERT_TRUE(peers.run_to(20));
        const int turn = peers.turn(2) + 5;
        peers.send_raw(2, -1, testsupport::turn_packet(3, turn, {testsupport::record(MARK, 3, {testsupport::i32(777)}), c.bad}));
        ASSERT_TRUE(peers.run_to(turn + 6)) << "the game goes on";
        const auto* host = replay_of(peers, 0, turn);
        const auto* client = replay_of(peers, 1, turn);
        ASSERT_TRUE(host && client);
        EXPECT_EQ(*host, *client);
        EXPECT_TRUE(marks(host->records).empty());
        for (const auto& p : peers.packets()) {
            if (p.bytes.size() < 6) continue;
            const int type = p.bytes[0] | p.bytes[1] << 8, length = int16_t(p.bytes[2] | p.bytes[3] << 8);
            if (type == MULTI_PACKET_TURN || type == MULTI_PACKET_WHOLE_TURN) {
                EXPECT_GE(length, 4) << p.from << ">" << p.to;
            }
        }
    }
}

// The host goes while the players' commands are on their way, one client a step or more behind the others so that
// the host's turns reached the clients at different moments (the one becoming host, or the last): the peers left
// change hosts, and every one of them replays the same turns with each command once (none of its own sent back to
// it), and the game goes on with every command given.
TEST_F(LockstepPeers, AfterTheHostLeavesTheRestReplayTheSameTurnsWithEachCommandOnce) {
    struct Case {
        int n, leave, lag, lagger;
    };
    std::vector<Case> cases;
    for (const int n : {3, 4})
        for (const int leave : {24, 31})
            for (const int lag : {2, 3})
                for (const int lagger : {1, n - 1}) cases.push_back({n, leave, lag, lagger});
    for (const auto& [n, leave, lag, lagger] : cases) {
        SCOPED_TRACE(testing::Message() << n << " peers, the host leaves at turn " << leave << ", peer " << lagger
                                        << " steps once in " << lag << " rounds");
        Legacy_ResetAll();
        lockstep_peers_t peers(n, 6);
        int sent[4] = {}, round = 0;
        std::vector<std::pair<int, int>> sent_after_change; // the mark and the turn it was given at
        bool changed = false;
        const auto play_round = [&] {
            for (int p = 0; p < n; ++p) {
                if (peers.gone(p) || (p == lagger && round % lag != 0)) continue;
                peers.as(p, [&] {
                    const int mark = EN * 100000 + sent[p]++;
                    send_mark(mark);
                    if (changed) sent_after_change.emplace_back(mark, int(Multi_ido));
                });
                peers.step(p);
            }
            ++round;
        };
        while (peers.turn(0) < leave && round < 1000) play_round();
        peers.host_leaves();
        changed = true;
        EXPECT_EQ(peers.host(), 1);
        for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) play_round();
        ASSERT_GE(peers.turn(1), 70) << "the game went on";
        // Every peer left replayed the same turns, each command at most once, and holds every turn as the new host
        // sent it.
        for (int p = 1; p < n; ++p) {
            int32_t out_of_step = 0;
            peers.as(p, [&] { out_of_step = Multi_HostChangeConflict; });
            EXPECT_EQ(out_of_step, 0) << "peer " << p << " is out of step";
            std::vector<int> seen;
            for (const auto& r : peers.replays(p))
                for (int m : marks(r.records)) seen.push_back(m);
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "peer " << p << " replayed a command twice";
            if (p == 1) continue;
            const auto& a = peers.replays(1);
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            ASSERT_GE(common, 50u);
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin())) << "peer " << p;
        }
        // The commands given after the change were all replayed, but those of the last turns, still on their way.
        std::vector<int> replayed;
        for (const auto& r : peers.replays(1))
            for (int m : marks(r.records)) replayed.push_back(m);
        const int last = peers.replays(1).back().turn;
        int missing = 0;
        for (const auto& [mark, turn] : sent_after_change)
            if (turn + 8 < last) missing += std::find(replayed.begin(), replayed.end(), mark) == replayed.end();
        EXPECT_EQ(missing, 0);
    }
}

// The host goes, and a hostile client comes back to the new host with whole turns of its own making for the turns
// around the change, before the turns it really holds: records of the old host, of the new host and of the other
// client, and the new host's leaving, each a command nobody gave. Nothing of it is replayed but the sender's own
// share, and every peer left replays the same turns with each honest command once (the new host's of the turns
// before the change among them), and the old host's empire goes to the computer.
TEST_F(LockstepPeers, AHostileClientsWholeTurnsDuringAHostChangeReplaceNothingAndSplitNoWorld) {
    for (const int n : {3, 4}) {
        SCOPED_TRACE(testing::Message() << n << " peers");
        Legacy_ResetAll();
        lockstep_peers_t peers(n, 6);
        const int hostile = n - 1, hostile_empire = n;
        int sent[4] = {}, round = 0;
        std::vector<std::pair<int, int>> honest; // the mark and the turn it was given at
        const auto play_round = [&] {
            for (int p = 0; p < n; ++p) {
                if (peers.gone(p)) continue;
                if (p != hostile)
                    peers.as(p, [&] {
                        const int mark = EN * 100000 + sent[p]++;
                        send_mark(mark);
                        if (p != 0) honest.emplace_back(mark, int(Multi_ido));
                    });
                peers.step(p);
            }
            ++round;
        };
        while (peers.turn(0) < 30 && round < 1000) play_round();
        peers.host_leaves([&](int p) {
            if (p != hostile) return;
            for (int t = peers.turn(p) - 6; t <= peers.turn(p) + 6; ++t) {
                std::vector<Bytes> records;
                for (int e = 1; e <= n; ++e)
                    records.push_back(testsupport::record(
                        MARK, e, {testsupport::i32(e == hostile_empire ? 800000 + t : 900000 + 1000 * e + t)}));
                records.push_back(testsupport::record(MULTI_PLAYER_LEAVING, 1, {testsupport::i32(2)}));
                Bytes made_up = testsupport::turn_packet(hostile_empire, t, {}, MULTI_PACKET_WHOLE_TURN);
                for (const Bytes& r : records) testsupport::append(made_up, r);
                const int length = int(made_up.size()) - 6;
                made_up[2] = uint8_t(length & 0xff);
                made_up[3] = uint8_t(length >> 8);
                peers.send_raw(p, -1, made_up);
            }
        });
        EXPECT_EQ(peers.host(), 1);
        for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) play_round();
        ASSERT_GE(peers.turn(1), 70) << "the game went on";
        const int last = peers.replays(1).back().turn;
        for (int p = 1; p < n; ++p) {
            SCOPED_TRACE(testing::Message() << "peer " << p);
            std::vector<int> seen;
            bool old_host_left = false;
            for (const auto& r : peers.replays(p))
                for (const Bytes& record : r.records) {
                    for (int m : marks({record})) seen.push_back(m);
                    if (record.size() >= 12 && (record[0] | record[1] << 8) == MULTI_PLAYER_LEAVING) {
                        int32_t e;
                        std::memcpy(&e, record.data() + 6, 4);
                        EXPECT_TRUE(e == 1) << "the leaving of empire " << e << " replayed at turn " << r.turn;
                        old_host_left |= e == 1;
                    }
                }
            EXPECT_TRUE(old_host_left) << "the old host's empire went to the computer";
            for (int m : seen) EXPECT_LT(m, 900000) << "a made-up record was replayed";
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a command replayed twice";
            int missing = 0;
            for (const auto& [mark, turn] : honest)
                if (turn + 8 < last) missing += !std::binary_search(seen.begin(), seen.end(), mark);
            EXPECT_EQ(missing, 0) << "honest commands lost";
            if (p == 1) continue;
            const auto& a = peers.replays(1);
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            ASSERT_GE(common, 50u);
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
        }
    }
}

// The host goes, then the new host, then the next: three host changes in a row among five players, each while the
// players' commands are on their way. Every peer still in the game at a change logs it at one turn, the same on
// every one of them (the turn the new host's record of the old host's leaving replays; each peer finds its host gone
// at a turn of its own), every peer left replays the same turns with each command once, and the game goes on.
TEST_F(LockstepPeers, TwoAndThreeHostChangesInARowAreEachLoggedAtOneTurnOnEveryPeer) {
    for (const int changes : {2, 3}) {
        SCOPED_TRACE(testing::Message() << changes << " host changes");
        Legacy_ResetAll();
        const int n = 5;
        lockstep_peers_t peers(n, 6);
        int sent[n] = {};
        const auto play_round = [&] {
            for (int p = 0; p < n; ++p) {
                if (peers.gone(p)) continue;
                peers.as(p, [&] { send_mark(EN * 100000 + sent[p]++); });
                peers.step(p);
            }
        };
        testsupport::LogCapture log;
        for (int change = 0; change < changes; ++change) {
            for (int r = 0; r < 1000 && peers.turn(peers.host()) < 30 + 15 * change; ++r) play_round();
            peers.host_leaves();
            EXPECT_EQ(peers.host(), change + 1);
        }
        for (int r = 0; r < 400 && peers.turn(peers.host()) < 100; ++r) play_round();
        ASSERT_GE(peers.turn(peers.host()), 100) << "the game went on";
        // Each change's lines: the old host's empire and the turns it was logged at.
        std::map<int, std::vector<int>> logged;
        for (const std::string& line : log.lines()) {
            const size_t at = line.find("NETWORK: host change at turn ");
            const size_t empire = line.find("(empire ");
            if (at == std::string::npos || empire == std::string::npos) continue;
            logged[std::atoi(line.c_str() + empire + 8)].push_back(std::atoi(line.c_str() + at + 29));
        }
        ASSERT_EQ(int(logged.size()), changes);
        for (int change = 0; change < changes; ++change) {
            SCOPED_TRACE(testing::Message() << "change " << change + 1);
            const std::vector<int>& turns = logged[change + 1];
            EXPECT_EQ(int(turns.size()), n - 1 - change) << "every peer in the game logs it";
            for (int t : turns) EXPECT_EQ(t, turns.front());
        }
        for (int p = changes; p < n; ++p) {
            SCOPED_TRACE(testing::Message() << "peer " << p);
            int32_t out_of_step = 0;
            peers.as(p, [&] { out_of_step = Multi_HostChangeConflict; });
            EXPECT_EQ(out_of_step, 0);
            EXPECT_FALSE(peers.sent_out(p));
            std::vector<int> seen;
            for (const auto& r : peers.replays(p))
                for (int m : marks(r.records)) seen.push_back(m);
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a command replayed twice";
            const auto& a = peers.replays(changes);
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            ASSERT_GE(common, 80u);
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
        }
    }
}

// A whole turn as a returning client sends it to the new host: without a seal, or under the seal given (a liar's
// made-up records under the seal of the turn he holds).
Bytes whole_turn_packet(int sender, int turn, const Bytes& data, const MultiTurnSeal* seal = nullptr) {
    Bytes p = testsupport::turn_packet(sender, turn, {}, seal ? MULTI_PACKET_SEALED_WHOLE_TURN : MULTI_PACKET_WHOLE_TURN);
    testsupport::append(p, data);
    if (seal) Multi_AppendSeal(p, *seal);
    const int length = int(p.size()) - 6;
    p[2] = uint8_t(length & 0xff);
    p[3] = uint8_t(length >> 8);
    return p;
}

// Forged marks: far above every honest one (empire * 100000 + a count).
constexpr int FORGED = 900000;

// A turn's data with the marks of the empires rewritten as forged ones, and the record added (none when empty).
Bytes forged_copy(const Bytes& data, std::initializer_list<int> empires, const Bytes& added = {}) {
    Bytes out;
    for (Bytes r : testsupport::records_in_replay_order(data)) {
        const int type = r[0] | r[1] << 8, empire = int16_t(r[2] | r[3] << 8);
        if (type == MARK && r.size() >= 12 && std::find(empires.begin(), empires.end(), empire) != empires.end()) {
            int32_t m;
            std::memcpy(&m, r.data() + 6, 4);
            m = FORGED + m % 100000;
            std::memcpy(r.data() + 6, &m, 4);
        }
        testsupport::append(out, r);
    }
    testsupport::append(out, added);
    return out;
}

// The host goes after what he sent to some clients (the new host, peer 1, among them) was lost on the way: they
// lack his last turns, which the other clients hold whole, under the old host's seal, and send the new host as they
// come back. A hostile client among those may send versions of its own making under that seal, or make up turns the
// old host never merged. A version is the old host's turn only under his valid seal: one whose records differ from
// what he signed (the new host's share, another holder's, a player's who held the turns unfinished or did not come
// back, a pause or a leaving added) is his maker's proof of a lie, and he is sent out; a version the honest holders
// hold gives the old host's records (and those of a player who does not come back), also when another returning
// player held the turns unfinished, and with none the turns go on without the old host's records. A whole turn
// without a seal, or made up after what the old host merged, counts for nothing and proves nothing. Either way no
// honest peer replays a made-up record, the honest peers that play on replay the same turns, and nobody is out of
// step.
TEST_F(LockstepPeers, TheNewHostTakesTheTurnsItLackedOnlyAsTheReturningPlayersHeldThem) {
    enum class Forgery {
        none,
        old_host,
        old_and_new_host,
        old_and_other,
        pause,
        made_up_later,
        made_up_unfinished,
        other_holder,
        stand_in_pause,
        stand_in_leaving,
        old_host_pauses,
    };
    struct Case {
        const char* what;
        int n;
        int forger;             // the hostile client peer, -1 none
        Forgery forgery;
        std::vector<int> lost;  // the client peers the host's last turns are lost to
        int stays_away;         // a client peer that does not come back, -1 none
        bool idle;              // the clients give no commands: their shares are empty, easy to make up
        bool stops;             // the change stops out of step
        bool sent_out;          // the new host sends the hostile client out
        bool paused;            // every honest peer replays a pause
    };
    const Case cases[] = {
        {"two clients hold the lost turns", 4, -1, Forgery::none, {1}, -1, false, false, false, false},
        {"one holds them, and a player who does not come back", 4, -1, Forgery::none, {1}, 3, false, false, false,
         false},
        {"a forgery of the old host's records beside an honest holder, its maker first to return", 4, 2,
         Forgery::old_host, {1}, -1, false, false, true, false},
        {"a forgery of the old host's records beside an honest holder, its maker second to return", 4, 3,
         Forgery::old_host, {1}, -1, false, false, true, false},
        {"a forgery of the new host's own share", 3, 2, Forgery::old_and_new_host, {1}, -1, false, false, true, false},
        {"a pause in the old host's name, the only version", 3, 2, Forgery::pause, {1}, -1, false, false, true, false},
        {"one holds the lost turns, another held them unfinished", 4, -1, Forgery::none, {1, 3}, -1, false, false,
         false, false},
        {"a forgery of the share of a player who held the turns unfinished, the only version", 4, 2,
         Forgery::old_and_other, {1, 3}, -1, false, false, true, false},
        {"turns made up after the last the old host can have merged", 3, 2, Forgery::made_up_later, {}, -1, true, false,
         false, false},
        {"a turn made up whole by a player who sent it unfinished", 4, 2, Forgery::made_up_unfinished, {}, -1, true,
         false, false, false},
        {"a forgery of the other holder's share, its maker first to return", 4, 2, Forgery::other_holder, {1}, -1,
         false, false, true, false},
        {"a forgery of the other holder's share, its maker second to return", 4, 3, Forgery::other_holder, {1}, -1,
         false, false, true, false},
        {"a pause in the name of a player who does not come back, the only version", 4, 2, Forgery::stand_in_pause,
         {1}, 3, false, false, true, false},
        {"the new host's leaving in the name of a player who does not come back", 4, 2, Forgery::stand_in_leaving,
         {1}, 3, false, false, true, false},
        {"the old host's own pause in the turns the new host lacked, held by two", 4, -1, Forgery::old_host_pauses,
         {1}, -1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        lockstep_peers_t peers(c.n, 6);
        const auto honest = [&](int p) { return !peers.gone(p) && p != c.forger && p != c.stays_away; };
        int sent[4] = {}, round = 0;
        // A player who holds back its data: the hostile client, or the last client (lagging behind).
        bool forger_waits = false, last_lags = false, host_pauses = false;
        const auto play_round = [&] {
            for (int p = 0; p < c.n; ++p) {
                if (peers.gone(p) || (p == c.stays_away && peers.host() != 0)) continue;
                if ((p == c.forger && forger_waits) || (p == c.n - 1 && last_lags)) continue;
                if (p != c.forger && (p == 0 || !c.idle))
                    peers.as(p, [&] { send_mark(EN * 100000 + sent[p]++); });
                if (p == 0 && host_pauses)
                    peers.as(p, [] {
                        const uint8_t on = 1;
                        Multi_Send(MULTI_PAUSE, EN, 1, &on, 0);
                    });
                peers.step(p);
            }
            ++round;
        };
        while (peers.turn(0) < 30 && round < 1000) play_round();
        const int lost_from = peers.turn(1);
        for (int p : c.lost) peers.lose_host_packets(p);
        last_lags = c.forgery == Forgery::made_up_unfinished;
        // Until nobody can go on: the others replay every turn the host merged, the last one five turns ahead of the
        // new host's.
        for (int r = 0; r < 12; ++r) {
            host_pauses = c.forgery == Forgery::old_host_pauses && r < 2;
            play_round();
        }
        host_pauses = false;
        if (c.stays_away >= 0) peers.cut(c.stays_away);
        const int stand_in = c.stays_away + 1, other_holder = c.forger == 2 ? 4 : 3;
        peers.host_leaves([&](int p) {
            if (p != c.forger || c.forgery == Forgery::made_up_later || c.forgery == Forgery::made_up_unfinished) return;
            // Every turn the hostile client holds whole, changed, before its own whole turns.
            std::vector<Bytes> packets;
            peers.as(p, [&] {
                for (int t = Multi_ido - 5; t <= Multi_ido + 4; ++t) {
                    const MultiGameFullData* turn = datarecv_list[((t % 100) + 100) % 100];
                    if (!turn || turn->ido != t || !turn->complete) continue;
                    const Bytes pause = testsupport::record(MULTI_PAUSE, 1, {Bytes{1}});
                    Bytes data;
                    switch (c.forgery) {
                    case Forgery::old_and_new_host: data = forged_copy(turn->data, {1, 2}); break;
                    case Forgery::old_and_other: data = forged_copy(turn->data, {1, 4}); break;
                    case Forgery::pause: data = forged_copy(turn->data, {}, pause); break;
                    case Forgery::other_holder: data = forged_copy(turn->data, {other_holder}); break;
                    case Forgery::stand_in_pause:
                        data = forged_copy(turn->data, {}, testsupport::record(MULTI_PAUSE, stand_in, {Bytes{1}}));
                        break;
                    case Forgery::stand_in_leaving:
                        data = forged_copy(turn->data, {},
                                           testsupport::record(MULTI_PLAYER_LEAVING, stand_in, {testsupport::i32(2)}));
                        break;
                    default: data = forged_copy(turn->data, {1}); break;
                    }
                    packets.push_back(whole_turn_packet(EN, t, data, &turn->seal));
                }
            });
            ASSERT_FALSE(packets.empty());
            for (const Bytes& packet : packets) peers.send_raw(p, -1, packet);
        });
        ASSERT_EQ(peers.host(), 1);
        if (c.forgery == Forgery::made_up_later) {
            // The hostile client holds back its data while the others hand theirs over past the last turn the old
            // host can have merged; then it sends those turns whole with records of the old host's, the other
            // players' shares empty as they are.
            forger_waits = true;
            for (int r = 0; r < 4; ++r) play_round();
            const int from = peers.turn(c.forger) + 5;
            for (int t = from; t < from + 4; ++t)
                peers.send_raw(c.forger, -1,
                               whole_turn_packet(c.forger + 1, t, testsupport::record(MARK, 1, {testsupport::i32(FORGED + t)})));
            forger_waits = false;
        }
        if (c.forgery == Forgery::made_up_unfinished) {
            // The old host could merge no turn past the lagging player's last: the hostile client, back with its
            // share of the next turn sent as the unfinished turn it was, sends that turn whole with records of the
            // old host's, every other share empty as it is (or will be).
            int turn = 0;
            peers.as(c.n - 1, [&] { turn = last_ok + 4 + 1; });
            peers.send_raw(c.forger, -1,
                           whole_turn_packet(c.forger + 1, turn,
                                             testsupport::record(MARK, 1, {testsupport::i32(FORGED + turn)})));
            last_lags = false;
        }
        for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) play_round();
        int32_t conflict = 0;
        peers.as(1, [&] { conflict = Multi_HostChangeConflict; });
        EXPECT_EQ(conflict != 0, c.stops) << "out of step at turn " << conflict;
        if (c.stops) {
            EXPECT_LT(peers.replays(1).back().turn, conflict) << "the new host replayed a turn it could not settle";
        } else {
            EXPECT_GE(peers.turn(1), 70) << "the game went on";
        }
        if (c.forger >= 0) {
            EXPECT_EQ(peers.sent_out(c.forger), c.sent_out);
        }
        for (int p = 1; p < c.n; ++p) {
            if (!honest(p)) continue;
            SCOPED_TRACE(testing::Message() << "peer " << p);
            EXPECT_FALSE(peers.sent_out(p));
            int32_t held_otherwise = 0;
            peers.as(p, [&] { held_otherwise = Multi_HostChangeConflict; });
            if (p > 1) {
                EXPECT_EQ(held_otherwise, 0) << "out of step at turn " << held_otherwise;
            }
            std::vector<int> seen;
            bool paused = false;
            for (const auto& r : peers.replays(p))
                for (const Bytes& record : r.records) {
                    for (int m : marks({record})) seen.push_back(m);
                    const int type = record[0] | record[1] << 8;
                    paused |= type == MULTI_PAUSE;
                    if (type == MULTI_PLAYER_LEAVING && record.size() >= 10) {
                        int32_t e;
                        std::memcpy(&e, record.data() + 6, 4);
                        EXPECT_TRUE(e == 1 || e == stand_in || (c.sent_out && e == c.forger + 1))
                            << "the leaving of empire " << e << " at turn " << r.turn;
                    }
                }
            EXPECT_EQ(paused, c.paused);
            for (int m : seen) EXPECT_LT(m, FORGED) << "a made-up record was replayed";
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a command replayed twice";
            // One world: what two honest peers replayed is the same as far as both went.
            const auto& a = peers.replays(1);
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
        }
        if (c.forgery == Forgery::none || c.forgery == Forgery::old_host || c.forgery == Forgery::other_holder ||
            c.forgery == Forgery::old_host_pauses) {
            // The old host's commands of the turns the new host lacked, and those of the player who stayed away,
            // replayed as the holders held them.
            std::set<int> empires;
            for (const auto& r : peers.replays(1))
                if (r.turn >= lost_from)
                    for (int m : marks(r.records)) empires.insert(m / 100000);
            EXPECT_TRUE(empires.count(1)) << "the old host's records";
            if (c.stays_away >= 0) {
                EXPECT_TRUE(empires.count(c.stays_away + 1)) << "the absent player's records";
            }
        }
    }
}

// Inventions the old host's diplomacy trades in: his own, and empire 3's.
constexpr int OLD_HOSTS_INVENTION = 31, EMPIRE3S_INVENTION = 30;

// The diplomacy world of n empires, every one a player's: the old host (empire 1) has developed an invention, empire
// 3 another, and the old host holds a spy of empire 3's captive.
void host_change_world(int n) {
    testsupport::build_diplomacy_world(n);
    for (int e = 1; e <= n; ++e) PlayerKi[e] = 1;
    testsupport::develop(1, OLD_HOSTS_INVENTION);
    testsupport::develop(3, EMPIRE3S_INVENTION);
    OsszHanyKem[3] = 1;
    Kemek[3][1] = KemTipus{};
    Kemek[3][1].sStatusz = 4;
    Kemek[3][1].sCelFaj = 1;
}

// The world each peer's replayed turns build from the same start (host_change_world), up to the last turn all of
// them replayed: the shared world's hash, one a peer.
std::vector<uint64_t> worlds_built(const lockstep_peers_t& peers, const std::vector<int>& which, int n) {
    int last = INT32_MAX;
    for (int p : which) last = std::min(last, peers.replays(p).back().turn);
    std::vector<uint64_t> hashes;
    for (int p : which) {
        Legacy_ResetAll();
        host_change_world(n);
        SingleStartGame();
        for (const auto& r : peers.replays(p)) {
            if (r.turn > last) break;
            testsupport::play_replayed_turn(r);
        }
        hashes.push_back(testsupport::SharedWorldHash());
    }
    return hashes;
}

// Rounds of a game of host changes: each peer still playing gives a mark and what `command` gives as it, then
// steps.
struct change_rounds_t {
    lockstep_peers_t& peers;
    std::function<void(int peer)> command;
    std::set<int> away;
    int sent[8] = {};
    void play() {
        for (int p = 0; p < peers.count(); ++p) {
            if (peers.gone(p) || away.count(p) || peers.sent_out(p)) continue;
            peers.as(p, [&] {
                send_mark(EN * 100000 + sent[p]++);
                if (command) command(p);
            });
            peers.step(p);
        }
    }
};

template <typename T> Bytes bytes_of(const T& t) {
    Bytes b(sizeof t);
    std::memcpy(b.data(), &t, sizeof t);
    return b;
}

// The yes of `from` to what `to` asked of it.
DiplomaciaiValaszTipus yes_to(int from, int to, int kind, int item, int value) {
    DiplomaciaiValaszTipus v{};
    v.Kitol = from;
    v.Kinek = to;
    v.IgenVagyNem = 1;
    v.Tipus = kind;
    v.Data1 = item;
    v.Data2 = value;
    v.Data3 = v.Data4 = v.Data5 = -1;
    return v;
}

// Five or six human players; what the old host (peer 0) sends the new host (peer 1) is lost in his last turns, which
// the three or four others replay and hold whole: the new host lacks five of them. What the old host did in those
// turns (a pause, the game or the network speed, a diplomatic message, a gift, an answer, a spy's fate, the leaving
// of a player he lost) the holders hold alike, and the new host replays it with them: nobody is out of step or sent
// out, every peer replays the old host's record at the same turn, and the world each peer's turns build is the same.
// (Each holder used to drop his version for that record, and every holder left out of step; only the new host
// played on.)
TEST_F(LockstepPeers, WhatTheOldHostDidInTheTurnsTheNewHostLackedIsReplayedByEveryPeerAlike) {
    struct Row {
        const char* what;
        int type;             // the old host's record
        bool six;             // six players only: one of them leaves
        std::function<void()> old_host_does;
        std::function<bool()> acted; // the record's mark on the world built from the turns
    };
    const auto send_struct = [](int type, const auto& t) { Multi_Send(type, EN, int(sizeof t), &t, 0); };
    const Row rows[] = {
        {"the pause", MULTI_PAUSE, false,
         [] {
             const uint8_t on = 1;
             Multi_Send(MULTI_PAUSE, EN, 1, &on, 0);
         },
         [] { return IdoPause; }},
        {"the game speed", MULTI_GAME_SPEED, false,
         [] {
             const int32_t speed = 2;
             Multi_Send(MULTI_GAME_SPEED, EN, 4, &speed, 0);
         },
         [] { return IdoSpeed == 2; }},
        {"the network speed", MULTI_NETWORK_SPEED, false,
         [] {
             const int32_t speed = 2;
             Multi_Send(MULTI_NETWORK_SPEED, EN, 4, &speed, 0);
         },
         [] { return Multiplayer_speed == 2; }},
        {"a diplomatic message", MULTI_DIPLOMACY_UZENET, false,
         [&] {
             send_struct(MULTI_DIPLOMACY_UZENET,
                         testsupport::message(1, 3, DIP_KOVETELES, DIP_TALALMANY, EMPIRE3S_INVENTION));
         },
         [] { return PendingOfferSet[1][3] && PendingOffer[1][3].Tipus == DIP_KOVETELES; }},
        {"a gift", MULTI_DIPLOMACY_UZENET, false,
         [&] {
             send_struct(MULTI_DIPLOMACY_UZENET,
                         testsupport::message(1, 3, DIP_AJANDEK, DIP_TALALMANY, OLD_HOSTS_INVENTION));
         },
         [] { return PendingOfferSet[1][3] && PendingOffer[1][3].Tipus == DIP_AJANDEK; }},
        {"an answer to empire 3's demand", MULTI_DIPLOMACY_VALASZ, false,
         [&] {
             send_struct(MULTI_DIPLOMACY_VALASZ, yes_to(1, 3, DIP_KOVETELES, DIP_TALALMANY, OLD_HOSTS_INVENTION));
         },
         [] { return Talalmanyok[OLD_HOSTS_INVENTION].rProjectAllapot[3] == 5; }},
        {"a captive spy's fate", MULTI_SPY_SORS, false, [] { Spy_SendCommand(MULTI_SPY_SORS, {4, 3, 1}); },
         [] { return Kemek[3][1].sStatusz == 0; }},
        {"the leaving of a player he lost", MULTI_PLAYER_LEAVING, true, {}, [] { return PlayerKi[6] == 2; }},
    };
    for (const Row& row : rows)
        for (const int n : {5, 6}) {
            if (row.six && n != 6) continue;
            SCOPED_TRACE(testing::Message() << row.what << ", " << n << " players");
            Legacy_ResetAll();
            host_change_world(n);
            lockstep_peers_t peers(n, n);
            const int leaver = row.six ? n - 1 : -1;
            bool host_does = false, demanded = false;
            change_rounds_t rounds{peers, [&](int p) {
                                       if (p == 0 && host_does && row.old_host_does) row.old_host_does();
                                       // Empire 3 demands the old host's invention, for his answer to come.
                                       if (p == 2 && !demanded && Multi_ido >= 20) {
                                           send_struct(MULTI_DIPLOMACY_UZENET,
                                                       testsupport::message(3, 1, DIP_KOVETELES, DIP_TALALMANY,
                                                                            OLD_HOSTS_INVENTION));
                                           demanded = true;
                                       }
                                   },
                                   {}};
            for (int r = 0; r < 1000 && peers.turn(0) < 30; ++r) rounds.play();
            peers.lose_host_packets(1);
            if (leaver >= 0) {
                // A player's link to the old host closes: he gives the player's turns to come empty data and sends
                // his leaving, which lands in the turns the new host lacks.
                peers.cut(leaver);
                rounds.away.insert(leaver);
                peers.as(0, [&] {
                    for (int t = datarecv_lasts[n] + 1; t <= Multi_ido + 6; ++t)
                        Multi_ReceiveGameData(MultiGameData(n, 0, nullptr), t);
                    SendClientLeaving(n);
                });
            }
            // Until nobody can go on: the others replay every turn the old host merged, five the new host lacks.
            for (int r = 0; r < 12; ++r) {
                host_does = r < 2;
                rounds.play();
            }
            host_does = false;
            const int lacked_from = peers.turn(1);
            int holders = 0;
            for (int p = 2; p < n; ++p) holders += p != leaver && peers.replayed(p) >= lacked_from + 4;
            ASSERT_GE(holders, 3) << "three or four hold the turns the new host lacks";
            peers.host_leaves();
            for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) rounds.play();
            EXPECT_GE(peers.turn(1), 70) << "the game went on";
            if (peers.turn(1) < 70) continue;
            std::vector<int> playing;
            for (int p = 1; p < n; ++p)
                if (p != leaver) playing.push_back(p);
            int replayed_at = 0;
            for (int p : playing) {
                SCOPED_TRACE(testing::Message() << "peer " << p);
                int32_t out_of_step = 0;
                peers.as(p, [&] { out_of_step = Multi_HostChangeConflict; });
                EXPECT_EQ(out_of_step, 0);
                EXPECT_FALSE(peers.sent_out(p));
                // The old host's record, at one turn on every peer.
                int at = 0;
                for (const auto& r : peers.replays(p))
                    for (const Bytes& record : r.records)
                        if ((record[0] | record[1] << 8) == row.type && (record[2] | record[3] << 8) == 1 && !at)
                            at = r.turn;
                EXPECT_GE(at, lacked_from) << "replayed in a turn the new host lacked";
                if (p == playing.front()) replayed_at = at;
                EXPECT_EQ(at, replayed_at);
                const auto& a = peers.replays(playing.front());
                const auto& b = peers.replays(p);
                const size_t common = std::min(a.size(), b.size());
                ASSERT_GE(common, 50u);
                EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
            }
            const std::vector<uint64_t> worlds = worlds_built(peers, playing, n);
            for (size_t i = 1; i < worlds.size(); ++i) EXPECT_EQ(worlds[i], worlds[0]) << "peer " << playing[i];
            EXPECT_TRUE(row.acted()) << "the old host's record acted in the world built";
        }
}

// The records of a turn as a multiset: how often each record is in it.
std::map<Bytes, int> record_counts(const Bytes& data) {
    std::map<Bytes, int> counts;
    for (const Bytes& r : testsupport::records_in_replay_order(data)) ++counts[r];
    return counts;
}

// Three to six human players; the new host (peer 1) is one to five turns behind: what the old host sent it in his
// last turns was lost, while the holders got those turns whole under his seal (five is the most: the old host merges
// no turn without the new host's share, which goes four turns ahead). In those turns the old host acts (a pause, the
// game speed, an answer to empire 3's demand, a gift, a spy's fate, the leaving of a player he lost). Then he goes,
// and the liars among the holders come back with what they made up: the old host's record added, dropped or changed,
// a record of a player who did not come back (a stand-in) added, dropped or changed, their own share changed in the
// version, or a second version of their own share signed by their own seat. A lone holder lies, or one of two, or
// two of three or four. Whatever they say, nothing they made up replays on any honest peer, no honest peer is sent
// out or out of step, every liar is sent out with the words that prove it (a seal that is not the old host's, or his
// own two signatures), every honest peer replays the same turns and builds the same world, and where an honest
// player held the old host's turns his record replays on every honest peer at one turn; held by the liar alone, the
// turns go on without it on every honest peer.
TEST_F(LockstepPeers, NothingALiarMakesUpOfTheTurnsTheNewHostLackedReplaysAndNoHonestPeerLeaves) {
    enum class Act { pause, speed, answer, gift, spy, leaving };
    enum class Lie { add_old, drop_old, change_old, add_stand_in, drop_stand_in, change_stand_in, own, own_twice, none };
    enum class Holders { lone, two, many }; // the liars' company: alone, beside one honest holder, beside several
    struct Row {
        const char* what;
        int n, behind;
        Holders holders;
        std::vector<int> liars; // client peers
        std::vector<Lie> lies;  // each liar's
        Act act;
        bool stand_in;          // a holder does not come back (the last peer, cut as the old host goes)
    };
    const Row rows[] = {
        {"3 players, 1 behind, a lone holder adds a pause", 3, 1, Holders::lone, {2}, {Lie::add_old}, Act::pause, false},
        {"3 players, 2 behind, a lone holder changes the speed", 3, 2, Holders::lone, {2}, {Lie::change_old}, Act::speed,
         false},
        {"3 players, 3 behind, a lone holder changes his own share", 3, 3, Holders::lone, {2}, {Lie::own}, Act::gift,
         false},
        {"3 players, 5 behind, a lone holder signs his share twice", 3, 5, Holders::lone, {2}, {Lie::own_twice},
         Act::answer, false},
        {"3 players, 4 behind, nobody lies", 3, 4, Holders::lone, {}, {}, Act::spy, false},
        {"4 players, 1 behind, one of two holders drops a spy's fate", 4, 1, Holders::two, {2}, {Lie::drop_old},
         Act::spy, false},
        {"4 players, 4 behind, one of two holders changes the answer", 4, 4, Holders::two, {3}, {Lie::change_old},
         Act::answer, false},
        {"4 players, 5 behind, one of two holders adds a gift", 4, 5, Holders::two, {2}, {Lie::add_old}, Act::gift,
         false},
        {"4 players, 3 behind, one of two holders signs his share twice", 4, 3, Holders::two, {3}, {Lie::own_twice},
         Act::pause, false},
        {"4 players, 2 behind, a lone holder beside a player who lacks the turns drops the speed", 4, 2, Holders::lone,
         {3}, {Lie::drop_old}, Act::speed, false},
        {"5 players, 1 behind, two of three holders change the pause alike", 5, 1, Holders::many, {2, 4},
         {Lie::change_old, Lie::change_old}, Act::pause, false},
        {"5 players, 3 behind, two of three holders add a gift alike", 5, 3, Holders::many, {3, 4},
         {Lie::add_old, Lie::add_old}, Act::gift, false},
        {"5 players, 5 behind, two of three holders lie about their own shares", 5, 5, Holders::many, {2, 3},
         {Lie::own, Lie::own_twice}, Act::spy, false},
        {"5 players, 2 behind, two of three holders drop the answer", 5, 2, Holders::many, {2, 3},
         {Lie::drop_old, Lie::drop_old}, Act::answer, false},
        {"5 players, 4 behind, one of two holders adds a pause of a stand-in", 5, 4, Holders::two, {2},
         {Lie::add_stand_in}, Act::speed, true},
        {"6 players, 5 behind, one of two holders changes a stand-in's records", 6, 5, Holders::two, {3},
         {Lie::change_stand_in}, Act::leaving, true},
        {"6 players, 3 behind, two of three holders drop a stand-in's records", 6, 3, Holders::many, {2, 4},
         {Lie::drop_stand_in, Lie::drop_stand_in}, Act::gift, true},
        {"6 players, 1 behind, two of three holders change whom the leaving names", 6, 1, Holders::many, {2, 3},
         {Lie::change_old, Lie::change_old}, Act::leaving, false},
        {"6 players, 3 behind, a lone holder adds the leaving of a player in the game", 6, 3, Holders::lone, {4},
         {Lie::add_old}, Act::leaving, false},
        {"6 players, 2 behind, a lone holder adds a pause of a stand-in", 6, 2, Holders::lone, {2},
         {Lie::add_stand_in}, Act::pause, true},
    };
    const auto send_struct = [](int type, const auto& t) { Multi_Send(type, EN, int(sizeof t), &t, 0); };
    struct act_t {
        int type;
        std::function<void()> does;
        std::function<bool()> acted;
    };
    const auto act_of = [&](Act act) -> act_t {
        switch (act) {
        case Act::pause:
            return {MULTI_PAUSE,
                    [] {
                        const uint8_t on = 1;
                        Multi_Send(MULTI_PAUSE, EN, 1, &on, 0);
                    },
                    [] { return IdoPause; }};
        case Act::speed:
            return {MULTI_GAME_SPEED,
                    [] {
                        const int32_t speed = 2;
                        Multi_Send(MULTI_GAME_SPEED, EN, 4, &speed, 0);
                    },
                    [] { return IdoSpeed == 2; }};
        case Act::answer:
            return {MULTI_DIPLOMACY_VALASZ,
                    [&] {
                        send_struct(MULTI_DIPLOMACY_VALASZ,
                                    yes_to(1, 3, DIP_KOVETELES, DIP_TALALMANY, OLD_HOSTS_INVENTION));
                    },
                    [] { return Talalmanyok[OLD_HOSTS_INVENTION].rProjectAllapot[3] == 5; }};
        case Act::gift:
            return {MULTI_DIPLOMACY_UZENET,
                    [&] {
                        send_struct(MULTI_DIPLOMACY_UZENET,
                                    testsupport::message(1, 3, DIP_AJANDEK, DIP_TALALMANY, OLD_HOSTS_INVENTION));
                    },
                    [] { return PendingOfferSet[1][3] && PendingOffer[1][3].Tipus == DIP_AJANDEK; }};
        case Act::spy:
            return {MULTI_SPY_SORS, [] { Spy_SendCommand(MULTI_SPY_SORS, {4, 3, 1}); },
                    [] { return Kemek[3][1].sStatusz == 0; }};
        case Act::leaving: break;
        }
        return {MULTI_PLAYER_LEAVING, {}, [] { return PlayerKi[6] == 2; }};
    };
    const auto record_type = [](const Bytes& r) { return r[0] | r[1] << 8; };
    const auto record_empire = [](const Bytes& r) { return int(int16_t(r[2] | r[3] << 8)); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Legacy_ResetAll();
        host_change_world(row.n);
        lockstep_peers_t peers(row.n, row.n);
        const act_t act = act_of(row.act);
        // The leaving's player is lost to the old host before his last turns; a stand-in goes with the old host.
        const int leaver = row.act == Act::leaving ? row.n - 1 : -1;
        const int stand_in = row.stand_in ? row.n - 1 : -1;
        std::vector<int> holders;
        for (int p = 2; p < row.n; ++p)
            if (p != leaver && (row.holders != Holders::lone ||
                                std::find(row.liars.begin(), row.liars.end(), p) != row.liars.end() ||
                                (row.liars.empty() && p == 2) || p == stand_in))
                holders.push_back(p);
        const auto liar_index = [&](int p) {
            const auto at = std::find(row.liars.begin(), row.liars.end(), p);
            return at == row.liars.end() ? -1 : int(at - row.liars.begin());
        };
        const auto honest = [&](int p) { return p >= 1 && liar_index(p) < 0 && p != leaver && p != stand_in; };
        bool host_does = false, demanded = false;
        change_rounds_t rounds{peers, [&](int p) {
                                   if (p == 0 && host_does && act.does) act.does();
                                   if (p == 2 && !demanded && Multi_ido >= 20) {
                                       send_struct(MULTI_DIPLOMACY_UZENET,
                                                   testsupport::message(3, 1, DIP_KOVETELES, DIP_TALALMANY,
                                                                        OLD_HOSTS_INVENTION));
                                       demanded = true;
                                   }
                               },
                               {}};
        for (int r = 0; r < 1000 && peers.turn(0) < 30; ++r) rounds.play();
        ASSERT_EQ(peers.turn(0), 30);
        for (int p = 1; p < row.n; ++p)
            if (std::find(holders.begin(), holders.end(), p) == holders.end()) peers.lose_host_packets(p);
        if (leaver >= 0) {
            peers.cut(leaver);
            rounds.away.insert(leaver);
            peers.as(0, [&] {
                for (int t = datarecv_lasts[leaver + 1] + 1; t <= Multi_ido + 6; ++t)
                    Multi_ReceiveGameData(MultiGameData(leaver + 1, 0, nullptr), t);
                SendClientLeaving(leaver + 1);
            });
        }
        const int lacked_from = peers.turn(1) + 4;
        // Rounds until the new host lacks `behind` turns, which every holder holds whole.
        const auto whole = [&](int p, int t) {
            bool held = false;
            peers.as(p, [&] {
                const MultiGameFullData* e = datarecv_list[t % 100];
                held = e && e->ido == t && e->complete && e->seal.signer == 1;
            });
            return held;
        };
        const auto lacking = [&] {
            int lacked = 0;
            while (!whole(1, lacked_from + lacked) && whole(holders.front(), lacked_from + lacked)) ++lacked;
            return lacked;
        };
        for (int r = 0; r < 20 && lacking() < row.behind; ++r) {
            host_does = r == 0;
            rounds.play();
        }
        host_does = false;
        ASSERT_EQ(lacking(), row.behind) << "turns the new host lacks";
        for (int h : holders) ASSERT_TRUE(whole(h, lacked_from + row.behind - 1)) << "holder peer " << h;
        if (stand_in >= 0) {
            peers.cut(stand_in);
            rounds.away.insert(stand_in);
        }
        // What the liars make up, turn by turn: the true turn and the records added to it.
        std::map<int, Bytes> truth;
        std::vector<std::pair<int, Bytes>> added; // the turn, a made-up record
        testsupport::LogCapture log;
        // A liar sends only what he made up; a lone holder who signs his share twice also the turns as he holds
        // them (his other signature is in their seal).
        for (size_t i = 0; i < row.liars.size(); ++i)
            if (!(row.lies[i] == Lie::own_twice && row.holders == Holders::lone)) peers.send_no_turns_back(row.liars[i]);
        peers.host_leaves([&](int p) {
            const int li = liar_index(p);
            if (li < 0) return;
            const Lie lie = row.lies[size_t(li)];
            const int own_empire = p + 1, stand_in_empire = stand_in + 1;
            std::vector<Bytes> packets;
            peers.as(p, [&] {
                for (int t = lacked_from; t < lacked_from + row.behind; ++t) {
                    const MultiGameFullData* turn = datarecv_list[t % 100];
                    ASSERT_TRUE(turn && turn->ido == t && turn->complete);
                    truth[t] = turn->data;
                    Bytes forged;
                    Bytes own_share;
                    for (Bytes r : testsupport::records_in_replay_order(turn->data)) {
                        const int type = record_type(r), empire = record_empire(r);
                        const bool the_act = type == act.type && empire == 1;
                        const bool stand_ins = empire == stand_in_empire && type == MARK;
                        if ((lie == Lie::drop_old && the_act) || (lie == Lie::drop_stand_in && stand_ins)) continue;
                        if ((lie == Lie::change_old && the_act) || (lie == Lie::change_stand_in && stand_ins) ||
                            ((lie == Lie::own || lie == Lie::own_twice) && empire == own_empire && type == MARK)) {
                            if (type == MULTI_PLAYER_LEAVING) r[6] = 2; // the new host's empire instead
                            else r[6] ^= 0x55;
                        }
                        if (empire == own_empire) testsupport::append(own_share, r);
                        if (lie != Lie::own_twice) testsupport::append(forged, r);
                    }
                    if (lie == Lie::add_old && t == lacked_from)
                        testsupport::append(forged, row.act == Act::leaving
                                                        ? testsupport::record(MULTI_PLAYER_LEAVING, 1, {testsupport::i32(2)})
                                                        : testsupport::record(MULTI_PAUSE, 1, {Bytes{1}}));
                    if (lie == Lie::add_stand_in && t == lacked_from)
                        testsupport::append(forged, testsupport::record(MULTI_PAUSE, stand_in_empire, {Bytes{1}}));
                    if (lie == Lie::own_twice) {
                        // A second share of his own, signed by his own seat.
                        uint8_t signature[MULTI_SIGNATURE_SIZE];
                        ASSERT_TRUE(SeatKeys_SignAsOwnSeat(
                            SeatKeys_ShareText(t, own_empire, own_share.data(), own_share.size()), signature));
                        Bytes p10 = testsupport::turn_packet(own_empire, t, {own_share}, MULTI_PACKET_SIGNED_TURN);
                        p10.insert(p10.end(), signature, signature + MULTI_SIGNATURE_SIZE);
                        const int length = int(p10.size()) - 6;
                        p10[2] = uint8_t(length & 0xff);
                        p10[3] = uint8_t(length >> 8);
                        packets.push_back(p10);
                        forged = own_share;
                    } else {
                        packets.push_back(whole_turn_packet(own_empire, t, forged, &turn->seal));
                    }
                    const std::map<Bytes, int> was = record_counts(lie == Lie::own_twice ? Bytes{} : turn->data);
                    for (const auto& [r, k] : record_counts(forged)) {
                        const auto at = was.find(r);
                        if (lie == Lie::own_twice ? record_counts(turn->data).count(r) == 0
                                                  : at == was.end() || at->second < k)
                            added.emplace_back(t, r);
                    }
                }
            });
            for (const Bytes& packet : packets) peers.send_raw(p, -1, packet);
        });
        ASSERT_EQ(peers.host(), 1);
        for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) rounds.play();
        EXPECT_GE(peers.turn(1), 70) << "the game went on";
        if (peers.turn(1) < 70) continue;
        for (size_t i = 0; i < row.liars.size(); ++i) {
            const int liar = row.liars[i];
            SCOPED_TRACE(testing::Message() << "liar peer " << liar);
            EXPECT_TRUE(peers.sent_out(liar));
            const std::string words = row.lies[i] == Lie::own_twice
                                          ? "his signature proves it; he leaves the game"
                                          : "whole under a seal that is not the old host's";
            EXPECT_GE(log.count("Multi_HostChange: empire " + std::to_string(liar + 1) + " "), 1);
            EXPECT_GE(log.count(words), 1) << words;
        }
        std::vector<int> playing;
        for (int p = 1; p < row.n; ++p)
            if (honest(p)) playing.push_back(p);
        // The old host's turns are replayed as he merged them when an honest player, or a liar who lied only about
        // his own signature, held them.
        const bool true_turns = std::any_of(holders.begin(), holders.end(), [&](int h) {
            const int li = liar_index(h);
            return h != stand_in && (li < 0 || row.lies[size_t(li)] == Lie::own_twice);
        });
        int replayed_at = -1;
        for (int p : playing) {
            SCOPED_TRACE(testing::Message() << "peer " << p);
            int32_t out_of_step = 0;
            peers.as(p, [&] { out_of_step = Multi_HostChangeConflict; });
            EXPECT_EQ(out_of_step, 0);
            EXPECT_FALSE(peers.sent_out(p));
            int at = 0;
            for (const auto& r : peers.replays(p)) {
                std::map<Bytes, int> counts;
                for (const Bytes& record : r.records) {
                    ++counts[record];
                    for (int m : marks({record})) EXPECT_LT(m, FORGED);
                    if (record_type(record) == act.type && record_empire(record) == 1 && r.turn >= lacked_from && !at)
                        at = r.turn;
                }
                for (const auto& [t, made_up] : added) {
                    if (t != r.turn) continue;
                    const std::map<Bytes, int> was = record_counts(truth[t]);
                    const auto w = was.find(made_up);
                    EXPECT_LE(counts[made_up], w == was.end() ? 0 : w->second)
                        << "a made-up record was replayed at turn " << t;
                }
            }
            if (true_turns) {
                EXPECT_GE(at, lacked_from) << "the old host's record, in a turn the new host lacked";
            } else {
                EXPECT_EQ(at, 0) << "the old host's record, held by the liar alone";
            }
            if (replayed_at < 0) replayed_at = at;
            EXPECT_EQ(at, replayed_at);
            const auto& a = peers.replays(playing.front());
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            ASSERT_GE(common, 50u);
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
        }
        const std::vector<uint64_t> worlds = worlds_built(peers, playing, row.n);
        for (size_t i = 1; i < worlds.size(); ++i) EXPECT_EQ(worlds[i], worlds[0]) << "peer " << playing[i];
        if (true_turns) {
            EXPECT_TRUE(act.acted()) << "the old host's record acted in the world built";
        }
    }
}

// An old host who lies before he goes: he signs two or three versions of one turn (each holding a mark of his of
// its own) and sends them to different players, the new host among them or not. Every peer settles them by one rule,
// the version whose signature is lowest: the new host takes it of the versions the returning players hold and of
// its own, and a holder of another takes the new host's in its place while he has not replayed his own. Nobody is
// sent out, every peer that plays on replays that version and builds one world. A holder who replayed another
// version already cannot take it back: he alone leaves out of step. (The new host kept its own version, and the
// holder of a lower one left out of step, when the new host held the turn.)
TEST_F(LockstepPeers, VersionsOfOneTurnEachUnderTheDepartedHostsSealAreSettledAlikeByTheLowestSignature) {
    struct Row {
        const char* what;
        int n;
        bool new_host_lacks;     // the new host (peer 1) never got the turn
        std::vector<int> version; // by client peer 1 to n - 1: the version he is sent (0 the first, 1, 2)
        int lowest;              // the version made to have the lowest signature
        bool replayed;           // the holders replayed the turn before the host went
        std::vector<int> out_of_step;
    };
    const Row rows[] = {
        {"5 players, the new host lacks the turn, the lone holder of the second version holds the lowest", 5, true,
         {0, 0, 1, 0}, 1, false, {}},
        {"5 players, the new host lacks the turn, two holders of the second version, the first lowest", 5, true,
         {0, 1, 0, 1}, 0, false, {}},
        {"5 players, the new host lacks the turn, three versions, the third lowest", 5, true, {0, 0, 1, 2}, 2, false,
         {}},
        {"4 players, the new host holds the first version, a holder the lower second", 4, false, {0, 1, 0}, 1, false,
         {}},
        {"4 players, the new host holds the lowest, both holders the second", 4, false, {0, 1, 1}, 0, false, {}},
        {"4 players, the holders replayed their versions, the new host lacked the turn", 4, true, {0, 0, 1}, 0, true,
         {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Legacy_ResetAll();
        host_change_world(row.n);
        lockstep_peers_t peers(row.n, row.n);
        change_rounds_t rounds{peers, {}, {}};
        for (int r = 0; r < 1000 && peers.turn(0) < 30; ++r) rounds.play();
        ASSERT_EQ(peers.turn(0), 30);
        if (row.new_host_lacks) peers.lose_host_packets(1);
        // The first sealed turn the host sends from now on is the one he signs in versions: made from the turn as
        // he merged it, each with a mark of his more, chosen so that the row's version has the lowest signature.
        int lied = 0;
        std::vector<Bytes> versions;
        std::vector<MultiTurnSeal> seals;
        const auto sealed_as_old_host = [&](const Bytes& data, const MultiTurnSeal& shares) {
            MultiTurnSeal seal = shares;
            peers.as(0, [&] {
                EXPECT_TRUE(SeatKeys_SignAsOwnSeat(SeatKeys_TurnText(lied, 1, data.data(), data.size()),
                                                   seal.signature));
            });
            return seal;
        };
        const auto lower = [](const MultiTurnSeal& a, const MultiTurnSeal& b) {
            return std::memcmp(a.signature, b.signature, MULTI_SIGNATURE_SIZE) < 0;
        };
        const int count = *std::max_element(row.version.begin(), row.version.end()) + 1;
        peers.rewrite_host_packets([&](int to, std::vector<uint8_t>& bytes) {
            if (bytes.size() < 10 || (bytes[0] | bytes[1] << 8) != MULTI_PACKET_SEALED_TURN) return;
            int32_t t;
            std::memcpy(&t, bytes.data() + 6, 4);
            if (lied == 0) {
                lied = t;
                size_t size = 0;
                MultiTurnSeal seal;
                ASSERT_TRUE(Multi_ReadSeal(bytes.data() + 10, bytes.size() - 10, &size, &seal));
                versions.assign(1, Bytes(bytes.begin() + 10, bytes.begin() + 10 + long(size)));
                seals.assign(1, seal);
                for (int v = 1, mark = 0; v < count; ++v)
                    for (;;) {
                        Bytes data = versions[0];
                        testsupport::append(data, testsupport::record(MARK, 1, {testsupport::i32(700000 + ++mark)}));
                        const MultiTurnSeal made = sealed_as_old_host(data, seal);
                        // Each version past the first is lower than all before it or higher, as the row asks.
                        bool below = true;
                        for (const MultiTurnSeal& other : seals) below = below && lower(made, other);
                        bool above = true;
                        for (const MultiTurnSeal& other : seals) above = above && lower(other, made);
                        if (v == row.lowest ? below : above) {
                            versions.push_back(data);
                            seals.push_back(made);
                            break;
                        }
                    }
            }
            if (t != lied || row.version[size_t(to - 1)] == 0) return;
            const int v = row.version[size_t(to - 1)];
            Bytes p(bytes.begin(), bytes.begin() + 10);
            testsupport::append(p, versions[size_t(v)]);
            Multi_AppendSeal(p, seals[size_t(v)]);
            const int length = int(p.size()) - 6;
            p[2] = uint8_t(length & 0xff);
            p[3] = uint8_t(length >> 8);
            bytes = p;
        });
        const auto whole = [&](int p, int t) {
            bool held = false;
            peers.as(p, [&] {
                const MultiGameFullData* e = datarecv_list[t % 100];
                held = e && e->ido == t && e->complete && e->seal.signer == 1;
            });
            return held;
        };
        const int first_holder = row.new_host_lacks ? 2 : 1;
        const auto everyone_holds = [&] {
            if (lied == 0) return false;
            for (int p = first_holder; p < row.n; ++p)
                if (!whole(p, lied)) return false;
            return true;
        };
        for (int r = 0; r < 40 && !everyone_holds(); ++r) rounds.play();
        ASSERT_TRUE(everyone_holds()) << "every holder holds the turn he was sent";
        ASSERT_EQ(int(versions.size()), count);
        if (row.replayed) {
            // Until nobody can go on: the holders replay every turn the old host merged.
            for (int r = 0; r < 12; ++r) rounds.play();
            for (int p = first_holder; p < row.n; ++p) ASSERT_GT(peers.turn(p), lied) << "peer " << p << " replayed it";
        } else {
            for (int p = 1; p < row.n; ++p) ASSERT_LE(peers.turn(p), lied) << "peer " << p << " has not replayed it";
        }
        if (row.new_host_lacks) {
            ASSERT_FALSE(whole(1, lied));
        }
        peers.host_leaves();
        ASSERT_EQ(peers.host(), 1);
        for (int r = 0; r < 400 && peers.turn(1) < 70; ++r) rounds.play();
        EXPECT_GE(peers.turn(1), 70) << "the game went on";
        if (peers.turn(1) < 70) continue;
        const std::vector<Bytes> lowest = testsupport::records_in_replay_order(versions[size_t(row.lowest)]);
        std::vector<int> playing;
        for (int p = 1; p < row.n; ++p) {
            SCOPED_TRACE(testing::Message() << "peer " << p);
            EXPECT_FALSE(peers.sent_out(p));
            int32_t out_of_step = 0;
            peers.as(p, [&] { out_of_step = Multi_HostChangeConflict; });
            const bool leaves =
                std::find(row.out_of_step.begin(), row.out_of_step.end(), p) != row.out_of_step.end();
            EXPECT_EQ(out_of_step, leaves ? lied : 0);
            if (leaves) continue;
            playing.push_back(p);
            const testsupport::replayed_turn_t* replay = replay_of(peers, p, lied);
            ASSERT_NE(replay, nullptr);
            EXPECT_EQ(replay->records, lowest) << "the version whose signature is lowest";
            const auto& a = peers.replays(1);
            const auto& b = peers.replays(p);
            const size_t common = std::min(a.size(), b.size());
            ASSERT_GE(common, 50u);
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
        }
        const std::vector<uint64_t> worlds = worlds_built(peers, playing, row.n);
        for (size_t i = 1; i < worlds.size(); ++i) EXPECT_EQ(worlds[i], worlds[0]) << "peer " << playing[i];
    }
}

// The commands of three players on a small galaxy: each sets its planets' tax on turns of its own. Every peer
// replays the same turns, and a world played from each peer's turns is the same world.
TEST_F(LockstepPeers, EveryPeerReplaysTheSameTurnsAndBuildsTheSameWorld) {
    for (const int n : {2, 3}) {
        SCOPED_TRACE(testing::Message() << n << " peers");
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, n);
        const uint64_t start_hash = testsupport::WorldHash();
        lockstep_peers_t peers(n);
        for (int turn = 14; turn < 60; ++turn) {
            ASSERT_TRUE(peers.run_to(turn));
            for (int p = 0; p < n; ++p)
                peers.as(p, [&] {
                    if ((turn + p) % 7 != 0) return;
                    for (int planet = 1; planet <= 6; ++planet) {
                        if (Bolygok[planet].pTulaj != EN) continue;
                        int32_t pl = planet, setting = 8, value = (turn / 7 + EN) % 8;
                        Multi_Send(MULTI_PLANET_SETTING, EN, 4, &pl, 4, &setting, 4, &value, 0);
                    }
                });
        }
        ASSERT_TRUE(peers.run_to(66));
        const auto& first = peers.replays(0);
        ASSERT_GE(first.size(), 40u);
        for (int p = 1; p < n; ++p) {
            const auto& other = peers.replays(p);
            const size_t common = std::min(first.size(), other.size());
            ASSERT_GE(common, 40u);
            // Each peer's replays run from turn 14 on, one a turn.
            EXPECT_TRUE(std::equal(first.begin(), first.begin() + long(common), other.begin())) << "peer " << p;
        }
        // Each peer's turns played into the same starting world.
        std::vector<uint64_t> hashes;
        const int last = peers.replays(n - 1).back().turn;
        for (int p = 0; p < n; ++p) {
            Legacy_ResetAll();
            testsupport::build_legacy_world(12, n);
            for (int e = 1; e <= n; ++e) PlayerKi[e] = 1;
            SingleStartGame();
            for (const auto& r : peers.replays(p)) {
                if (r.turn > last) break;
                testsupport::play_replayed_turn(r);
            }
            hashes.push_back(testsupport::WorldHash());
        }
        for (int p = 1; p < n; ++p) EXPECT_EQ(hashes[size_t(p)], hashes[0]) << "peer " << p;
        EXPECT_NE(hashes[0], start_hash) << "the commands changed the world";
    }
}

} // namespace
} // namespace lockstep_peers_test
