#include "sources_base/network/multi_link.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/world/multipl_turns.h"

#include "sources_base/galaxy/starmap_multi.h"

#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/fake_clock.h"
#include "tests/support/link_tap.h"
#include "tests/support/lockstep_peers.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"

#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace multipl_turns_test {
namespace {

using namespace testsupport;

// The turn data of a turn packet sent on the stand-in's links.
Bytes packet_records(const Bytes& packet) { return Bytes(packet.begin() + 10, packet.end()); }
int packet_turn(const Bytes& packet) {
    int32_t t;
    std::memcpy(&t, packet.data() + 6, 4);
    return t;
}

class TurnEngine : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        LinkTap_Clear();
        LinkTap_Install();
        EN = 1;
        ProgramPlayers = 8;
        for (int e = 1; e <= 18; ++e) PlayerKi[e] = 2;
        PlayerKi[1] = 1;
    }
    void TearDown() override {
        Legacy_ResetAll();
        LinkTap_Clear();
    }

    // Three human players: the host (empire 1) and the clients of empires 2 (link 1) and 3 (link 2).
    static void three_players(int own) {
        EN = own;
        PlayerKi[2] = PlayerKi[3] = 1;
        PlayerHanyasKliens[1] = 0;
        PlayerHanyasKliens[2] = 1;
        PlayerHanyasKliens[3] = 2;
        SuperVisor = own == 1;
        ServerBirodalom = 1;
        std::strcpy(PlayerNev[2], "A");
        std::strcpy(PlayerNev[3], "B");
        MultiStartGame(false);
        if (SuperVisor) MultiLink_Clients = {1, 2};
        else MultiLink_Server = true;
    }

    // Steps until the turn is reached (each step that finds the current turn whole replays it), 200 at most.
    static void steps_to(int turn) {
        for (int i = 0; i < 200 && Multi_ido < turn; ++i) MultiSendPackets();
    }

    FakeClock clock{100000};
};

// --- Records -------------------------------------------------------------------------------------------------------

TEST_F(TurnEngine, ARecordIsWrittenByteForByte) {
    GameStarted = true;
    const int32_t x = 1000;
    const struct {
        const char* what;
        void (*send)(const int32_t&);
        Bytes bytes;
    } cases[] = {
        {"one int field", [](const int32_t& v) { Multi_Send(7, 3, 4, &v, 0); },
         {0x07, 0x00, 0x03, 0x00, 0x04, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00}},
        {"no fields", [](const int32_t&) { Multi_Send(1026, 2, 0); }, {0x02, 0x04, 0x02, 0x00, 0x00, 0x00}},
        {"empire 65537 as the word 1", [](const int32_t&) { Multi_Send(5, 65537, 0); },
         {0x05, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        new_data.Clear();
        c.send(x);
        EXPECT_EQ(new_data.current.data, c.bytes);
    }
}

// A record longer than a player's share of a turn could never be handed over: the merged turn the host forwards
// would outgrow its length word.
TEST_F(TurnEngine, NoRecordIsWrittenOutsideAGameNorOneThatCannotBeWrittenWhole) {
    const std::vector<uint8_t> big(40000, 1);
    Multi_Send(7, 1, 0);
    EXPECT_TRUE(new_data.current.data.empty()) << "no game runs";
    GameStarted = true;
    Multi_Send(7, 1, 40000, big.data(), 0);
    Multi_Send(7, 1, -3, big.data(), 0);
    Multi_Send(7, 1, 31990, big.data(), 0);
    const int most = int(MULTI_SAJAT_KORLAT) - 8;
    Multi_Send(7, 1, most + 1, big.data(), 0);
    EXPECT_TRUE(new_data.current.data.empty());
    Multi_Send(7, 1, most, big.data(), 0);
    EXPECT_EQ(new_data.current.data.size(), MULTI_SAJAT_KORLAT);
}

TEST_F(TurnEngine, TheIndexGrowsByFiftyEntries) {
    std::vector<Bytes> records(51, record(7, 1));
    MultiGameFullData& turn = replay_turn({});
    for (size_t n = 1; n <= records.size(); ++n) {
        append(turn.data, records[n - 1]);
        if (n != 1 && n != 50 && n != 51) continue;
        turn.decomposed = false;
        turn.Decomp();
        EXPECT_EQ(turn.indexCapacity, n <= 50 ? 50 : 100) << n << " records";
        turn.FreeIndex();
    }
}

TEST_F(TurnEngine, TakesByTypeAndSearchesByRangeInAnyOrderFindTheFirstUntakenRecord) {
    replay_turn({record(25, 1, {i32(1)}), record(21, 1, {i32(2)}), record(25, 1, {i32(3)}), record(1020, 1)});
    int empire = 0, length = 0;
    int32_t value = 0;
    EXPECT_EQ(Multi_GetNextTipus(20, 29), 25);
    ASSERT_TRUE(Multi_Get(21, &empire, &length, 4, &value, nullptr));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Multi_GetNextTipus(20, 29), 25);
    ASSERT_TRUE(Multi_Get(25, &empire, &length, 4, &value, nullptr));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Multi_GetNextTipus(20, 29), 25);
    EXPECT_EQ(Multi_GetNextTipus(21, 21), -1);
    ASSERT_TRUE(Multi_Get(25, &empire, &length, 4, &value, nullptr));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(Multi_Get(25, &empire, &length, 4, &value, nullptr));
    EXPECT_EQ(Multi_GetNextTipus(20, 29), -1);
    EXPECT_EQ(Multi_GetNextTipus(1, 32767), 1020);
}

// --- Replay turn ---------------------------------------------------------------------------------------------------

TEST_F(TurnEngine, ASinglePlayerCommandReplaysInTheSameStep) {
    SingleStartGame();
    PlayerKi[2] = 1;
    steps_to(20);
    ASSERT_EQ(Multi_ido, 20);
    SendClientLeaving(2);
    MultiSendPackets();
    EXPECT_EQ(PlayerKi[2], 2) << "record 1028 was replayed";
    EXPECT_EQ(Multi_ido, 21);
    EXPECT_EQ(datarecv_ido, 20);
    EXPECT_TRUE(new_data.current.data.empty());
}

TEST_F(TurnEngine, ANetworkCommandOfTurn20ReplaysAtTurn24OnTheHostAndOnAClient) {
    for (const int own : {1, 2}) {
        SCOPED_TRACE(own == 1 ? "host" : "client");
        SetUp();
        three_players(own);
        PlayerKi[4] = 1; // the empire the host lets leave; no player's data is waited for: ProgramPlayers stops at 3
        ProgramPlayers = 3;
        // A client gives the leaving of its own empire only (the host refuses any other's, and so does the client).
        const int leaving = own == 1 ? 4 : own;
        // The links bring the other players' empty data of every turn as it is needed; a client's host sends it
        // the turn with its own share in it, as the host took it.
        SocketHandleProc_Hook = [] {
            if (!SuperVisor) {
                const int t = Multi_ido;
                Bytes own;
                if (const MultiGameFullData* f = datarecv_list[t % 100]; f && f->ido == t)
                    for (int i = 0; i < f->contributionCount; ++i)
                        if (f->contributions[i].empire == EN)
                            own.assign(f->data.begin() + f->contributions[i].start,
                                       f->data.begin() + f->contributions[i].end);
                const Bytes merged = turn_packet(1, t, {own});
                Multi_ReceivePacket(0, merged.data(), merged.size());
                return;
            }
            for (const int t : {Multi_ido, Multi_ido + 4}) {
                Multi_ReceivePacket(1, turn_packet(2, t, {}).data(), turn_packet(2, t, {}).size());
                Multi_ReceivePacket(2, turn_packet(3, t, {}).data(), turn_packet(3, t, {}).size());
            }
        };
        for (int i = 0; i < 100 && Multi_ido < 20; ++i) {
            SocketHandleProc();
            MultiSendPackets();
        }
        ASSERT_EQ(Multi_ido, 20);
        SendClientLeaving(leaving);
        for (int t = 20; t < 24; ++t) {
            SocketHandleProc();
            MultiSendPackets();
            EXPECT_EQ(PlayerKi[leaving], 1) << "turn " << t;
        }
        ASSERT_EQ(Multi_ido, 24);
        SocketHandleProc();
        MultiSendPackets();
        EXPECT_EQ(PlayerKi[leaving], 2);
        EXPECT_EQ(datarecv_ido, 24);
        SocketHandleProc_Hook = nullptr;
    }
}

TEST_F(TurnEngine, TurnsTenToThirteenPassAndFourteenWaitsForEveryHumanPlayer) {
    three_players(1);
    for (int i = 0; i < 10; ++i) MultiSendPackets();
    EXPECT_EQ(Multi_ido, 14);
    EXPECT_TRUE(SocketBlock);
    // Empire 2's data alone does not do.
    const Bytes a = turn_packet(2, 14, {});
    Multi_ReceivePacket(1, a.data(), a.size());
    MultiSendPackets();
    EXPECT_TRUE(SocketBlock);
    const Bytes b = turn_packet(3, 14, {});
    Multi_ReceivePacket(2, b.data(), b.size());
    MultiSendPackets();
    EXPECT_FALSE(SocketBlock);
    EXPECT_EQ(Multi_ido, 15);
    EXPECT_EQ(datarecv_ido, 14);
}

TEST_F(TurnEngine, TheReplayCallsEveryModuleForItsRecords) {
    // One record of each receiver's range, with no fields: each module takes it (and drops it as malformed).
    const int types[] = {31, 300, 41, 1, 20, 1020, 2000, 51, 61, 71, 91, 101, 81, 110, 1100};
    MultiGameFullData& turn = replay_turn({});
    for (const int t : types) append(turn.data, record(t, 1));
    turn.Decomp();
    Multi_ReplayTurn();
    int left = 0;
    for (const MultiIndexTipus& entry : turn.index) left += entry.tipus != -1;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Multi_GetNextTipus(1, 32767), -1);
}

TEST_F(TurnEngine, AfterAReplayTheTurnsFiveAndTenBackAreGoneAndTheStockCountsCompleteTurnsAhead) {
    SingleStartGame();
    for (int t = 10; t <= 30; ++t) GetFullDataByIdo(t)->complete = true;
    Multi_ido = 20;
    MultiSendPackets();
    EXPECT_EQ(datarecv_list[15], nullptr);
    EXPECT_EQ(datarecv_list[10], nullptr);
    EXPECT_NE(datarecv_list[16], nullptr);
    EXPECT_EQ(Multi_GetStockSize(21), 10);
    EXPECT_EQ(Multi_GetStockSize(31), 0);
}

// --- Forwarding ----------------------------------------------------------------------------------------------------

// The host forwards a turn once every player's data of it is here, whole: each client gets its own share back as
// the host took it, so that every peer replays the same records.
TEST_F(TurnEngine, TheHostForwardsEachClientTheWholeTurnOnceEveryPlayersDataIsHere) {
    three_players(1);
    GameStarted = true;
    Multi_Send(7, 1, 0); // the host's command of turn 10, for turn 14
    MultiSendPackets();
    const Bytes a = turn_packet(2, 14, {record(8, 2)});
    const Bytes b = turn_packet(3, 14, {record(9, 3)});
    Multi_ReceivePacket(1, a.data(), a.size());
    EXPECT_TRUE(MultiLink_Sent.empty()) << "empire 3's data is still missing";
    EXPECT_FALSE(Multi_IsArrived(14));
    Multi_ReceivePacket(2, b.data(), b.size());
    ASSERT_EQ(MultiLink_Sent.size(), 2u);
    Bytes whole = record(7, 1);
    append(whole, record(8, 2));
    append(whole, record(9, 3));
    for (const MultiLinkPacket& p : MultiLink_Sent) {
        EXPECT_EQ(packet_turn(p.bytes), 14);
        EXPECT_EQ(p.bytes[0], MULTI_PACKET_TURN);
        EXPECT_EQ(p.bytes[4], 1) << "sent as the host's empire";
        EXPECT_EQ(packet_records(p.bytes), whole) << "to link " << p.client;
    }
    EXPECT_EQ(MultiLink_Sent[0].client, 1);
    EXPECT_EQ(MultiLink_Sent[1].client, 2);
    EXPECT_TRUE(Multi_IsArrived(14));
}

// A client hands its data over and replays the host's merged turn as it stands, its own share as the host took it:
// a share the host refused (here a command only the host gives) is refused on the client too.
TEST_F(TurnEngine, AClientReplaysTheHostsMergedTurnWithItsOwnShareAsTheHostTookIt) {
    three_players(2);
    GameStarted = true;
    Multi_Send(8, 2, 0);
    MultiSendPackets();
    ASSERT_EQ(MultiLink_Sent.size(), 1u);
    EXPECT_EQ(MultiLink_Sent[0].client, -1);
    EXPECT_EQ(MultiLink_Sent[0].bytes, turn_packet(2, 14, {record(8, 2)}));
    EXPECT_FALSE(Multi_IsArrived(14)) << "the own data alone completes nothing";
    // The host's merged data: its own record, empire 3's, and empire 2's share as it took it (empty).
    const Bytes merged = turn_packet(1, 14, {record(7, 1), record(9, 3)});
    Multi_ReceivePacket(0, merged.data(), merged.size());
    EXPECT_TRUE(Multi_IsArrived(14));
    Bytes expected = record(7, 1);
    append(expected, record(9, 3));
    EXPECT_EQ(datarecv_list[14]->data, expected) << "the own record stays out of the replay";
    // A command of its own that the host would refuse does not even go out.
    LinkTap_Clear();
    LinkTap_Install();
    MultiLink_Server = true;
    int32_t speed = 6;
    Multi_Send(MULTI_NETWORK_SPEED, 2, 4, &speed, 0);
    MultiSendPackets();
    ASSERT_EQ(MultiLink_Sent.size(), 1u);
    EXPECT_EQ(MultiLink_Sent[0].bytes, turn_packet(2, 15, {}));
}

// --- Pacing and waiting --------------------------------------------------------------------------------------------

TEST_F(TurnEngine, AClientPacesItsTicksByTheHostsDataHeldAhead) {
    const struct {
        int lead;
        int shift;
    } cases[] = {{1, 20}, {2, 0}, {3, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        SetUp();
        three_players(2);
        MultiSendPackets(); // turn 10 passes; the own data of turn 14 goes out
        Multi_ido = 14;
        for (int t = 14; t < 14 + c.lead; ++t) {
            const Bytes p = turn_packet(1, t, {});
            Multi_ReceivePacket(0, p.data(), p.size());
        }
        OldIdo = 5000;
        MultiSendPackets();
        ASSERT_EQ(datarecv_ido, 14);
        EXPECT_EQ(OldIdo, 5000 + c.shift);
    }
}

TEST_F(TurnEngine, TheHostDoesNotPaceItself) {
    three_players(1);
    for (int t = 14; t < 20; ++t)
        for (const int e : {2, 3}) Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
    steps_to(15);
    OldIdo = 5000;
    MultiSendPackets();
    EXPECT_EQ(OldIdo, 5000);
}

TEST_F(TurnEngine, TheWaitingIndicatorSwitchesOnAfterFiveSecondsOrOneDuringAJoin) {
    for (const bool join : {false, true}) {
        SCOPED_TRACE(join ? "join" : "no join");
        SetUp();
        three_players(1);
        // Empire 3's player keeps his link but sends nothing.
        for (int t = 14; t < 30; ++t) Multi_ReceiveGameData(MultiGameData(2, 0, nullptr), t);
        steps_to(14);
        MultiSendPackets();
        ASSERT_TRUE(SocketBlock);
        if (join) MultiPlayerJoinIdo = 40;
        const uint32_t limit = join ? 1000 : 5000;
        clock.advance(limit);
        MultiSendPackets();
        EXPECT_FALSE(WaitingForVector[3]);
        clock.advance(1);
        MultiSendPackets();
        EXPECT_TRUE(WaitingForVector[3]);
        EXPECT_FALSE(WaitingForVector[2]) << "its data is here";
        EXPECT_FALSE(WaitingForVector[1]) << "the host's own";
        EXPECT_EQ(last_waitfor_message, std::string(PlayerNev[3]));
    }
}

TEST_F(TurnEngine, APlayerWhoseLinkIsGoneIsReplacedAfterASecondAndLeavesOnEveryPeer) {
    three_players(1);
    for (int t = 14; t < 40; ++t) Multi_ReceiveGameData(MultiGameData(2, 0, nullptr), t);
    steps_to(14);
    MultiSendPackets();
    ASSERT_TRUE(SocketBlock);
    MultiLink_Clients = {1}; // empire 3's link dropped
    clock.advance(1001);
    MultiSendPackets();
    EXPECT_EQ(datarecv_lasts[3], 20);
    // Its record 1028 goes out with the host's data of the next turn, 15, and replays at 19.
    steps_to(19);
    ASSERT_EQ(Multi_ido, 19);
    EXPECT_EQ(PlayerKi[3], 1);
    steps_to(20);
    EXPECT_EQ(PlayerKi[3], 2);
}

// --- Game starts ---------------------------------------------------------------------------------------------------

TEST_F(TurnEngine, ANetworkGameStartsAtTurnTenWithEveryForwardingMarkAtThirteen) {
    Multi_ido = 77;
    Multiplayer_speed = 4;
    datarecv_list[3] = new MultiGameFullData;
    MultiStartGame(false);
    EXPECT_EQ(Multi_ido, 10);
    EXPECT_EQ(Multiplayer_speed, 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(datarecv_lasts[i], 0);
        EXPECT_EQ(datarecv_sents[i], 13);
    }
    EXPECT_EQ(datarecv_list[3], nullptr);
    EXPECT_TRUE(GameStarted && KapcsolatEl && MultiPlayerMode);
    EXPECT_FALSE(SocketBlock);
    EXPECT_EQ(MultiPlayerJoinIdo, -1);
    EXPECT_EQ(new_data.current.id, 1);
}

// The developer file and the console of a single-player game set switches that act on the peer that holds them
// alone: a network game, started or joined, begins without them, keeping only the configuration's logging.
TEST_F(TurnEngine, ANetworkGameStartedOrJoinedBeginsWithoutTheDeveloperSwitchesOfTheGameBefore) {
    const struct {
        const char* how;
        void (*start)();
        bool cleared;
    } cases[] = {
        {"started", [] { MultiStartGame(false); }, true},
        {"joined", [] { MultiStartGame(true); }, true},
        {"a local game", [] { SingleStartGame(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DebugData[DEBUG_AI_OFF] = 1;
        DebugData[DEBUG_SPEED] = 100;
        DebugData[DEBUG_DIP] = 2;
        DebugData[DEBUG_KEM] = 1;
        DebugData[DEBUG_BATTLE] = DebugData[DEBUG_GROVERRUN] = 1;
        DebugData[DEBUG_RESEARCH] = 1;
        DebugData[DEBUG_START_STORY] = 820;
        DebugData[DEBUG_RND] = 1234;
        DebugData[DEBUG_SINGLELOG] = 1;
        DebugData[DEBUG_LOGLEVEL] = 3;
        c.start();
        for (int i : {int(DEBUG_AI_OFF), int(DEBUG_SPEED), int(DEBUG_DIP), int(DEBUG_KEM), int(DEBUG_BATTLE),
                      int(DEBUG_GROVERRUN), int(DEBUG_RESEARCH), int(DEBUG_START_STORY), int(DEBUG_RND)})
            EXPECT_EQ(DebugData[i] == 0, c.cleared) << "switch " << i;
        EXPECT_EQ(DebugData[DEBUG_SINGLELOG], 1);
        EXPECT_EQ(DebugData[DEBUG_LOGLEVEL], 3);
    }
}

// After a host change no turn waits for the old host; a newcomer who then joins on his empire (the first free
// seat) has a link of his own: his data is waited for like any player's, so that a command of his that comes after
// the others' is replayed, not dropped with a turn already complete.
TEST_F(TurnEngine, ANewcomerOnTheOldHostsEmpireIsWaitedForAfterAHostChange) {
    three_players(2);
    Multi_ido = 30;
    SuperVisorLesz = true;
    PlayerHanyasKliens[1] = -2;
    PlayerHanyasKliens[2] = 0;
    ServerBirodalom = 2;
    Multi_HostChangeRing(true, 1);
    const bool back[9] = {true, true, true, true, true, true, true, true, true};
    Multi_HostChangeTakeOver(1, back);
    MultiLink_Clients = {2, 3};
    const auto share = [](int link, int empire, int turn, const Bytes& records) {
        const Bytes packet = turn_packet(empire, turn, {records});
        if (link == 0) Multi_ReceiveGameData(MultiGameData(empire, records.size(), records.data()), turn);
        else Multi_ReceivePacket(link, packet.data(), packet.size());
    };
    // The old host gone: a turn is whole with the two players' data.
    share(0, 2, 36, record(9, 2, {i32(1)}));
    share(2, 3, 36, record(9, 3, {i32(1)}));
    ASSERT_NE(datarecv_list[36], nullptr);
    EXPECT_TRUE(datarecv_list[36]->complete);
    // The newcomer on empire 1, on link 3, once his join has taken effect.
    PlayerHanyasKliens[1] = 3;
    PlayerKi[1] = 1;
    share(0, 2, 37, record(9, 2, {i32(2)}));
    share(2, 3, 37, record(9, 3, {i32(2)}));
    ASSERT_NE(datarecv_list[37], nullptr);
    EXPECT_FALSE(datarecv_list[37]->complete) << "the turn waits for the newcomer";
    share(3, 1, 37, record(9, 1, {i32(2)}));
    EXPECT_TRUE(datarecv_list[37]->complete);
    EXPECT_EQ(datarecv_list[37]->contributionCount, 3) << "the newcomer's share is in the turn";
}

TEST_F(TurnEngine, AJoiningPlayerKeepsItsTurnAndHoldsEmptyDataAround) {
    EN = 2;
    Multi_ido = 300;
    MultiStartGame(true);
    EXPECT_EQ(Multi_ido, 300);
    EXPECT_EQ(datarecv_lasts[0], 290);
    EXPECT_EQ(datarecv_lasts[2], 303);
    EXPECT_NE(GetFullDataByIdo(297), nullptr);
}

TEST_F(TurnEngine, ALocalGameStartsTheDateAndTheTurns) {
    Multi_ido = 77;
    SingleStartGame();
    EXPECT_TRUE(GameStarted);
    EXPECT_TRUE(KapcsolatEl);
    EXPECT_TRUE(SuperVisor);
    EXPECT_FALSE(MultiPlayerMode);
    EXPECT_EQ(ServerBirodalom, 1);
    EXPECT_EQ(Multi_ido, 10);
    EXPECT_EQ(datarecv_sents[1], 10);
    MultiSendPackets();
    EXPECT_EQ(Multi_ido, 11) << "the first turn replays at once";
}

// --- Faults --------------------------------------------------------------------------------------------------------

TEST_F(TurnEngine, TheHostTakesTheSenderFromTheLinkAndDropsAPacketThatNamesAnother) {
    three_players(1);
    const struct {
        const char* what;
        int link;
        Bytes packet;
    } dropped[] = {
        {"another empire", 1, turn_packet(3, 14, {record(9, 3)})},
        {"an empire out of range", 1, turn_packet(300, 14, {record(9, 3)})},
        {"a link of no player", 7, turn_packet(2, 14, {record(9, 3)})},
        {"a length that does not match", 1, [] {
             Bytes p = turn_packet(2, 14, {record(9, 2)});
             p[2] = 40;
             return p;
         }()},
        {"no head", 1, Bytes{10, 0, 4}},
        {"no turn", 1, Bytes{10, 0, 2, 0, 2, 0, 0, 0}},
    };
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.what);
        Multi_ReceivePacket(c.link, c.packet.data(), c.packet.size());
        EXPECT_EQ(datarecv_list[14], nullptr);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(datarecv_lasts[i], 0);
    }
    const Bytes good = turn_packet(2, 14, {record(9, 2)});
    Multi_ReceivePacket(1, good.data(), good.size());
    ASSERT_NE(datarecv_list[14], nullptr);
    EXPECT_EQ(datarecv_lasts[2], 14);
    EXPECT_EQ(datarecv_list[14]->contributions[0].empire, 2);
}

// A client's turn data is taken only when every record in it acts for the empire seated on its link and is one a
// client may give: one record that fails drops the whole data of that client for that turn (taken as empty, so
// that the turn still completes), with one log line, and no other peer ever sees it.
TEST_F(TurnEngine, TheHostDropsAClientsWholeTurnDataWhenOneRecordFailsItsChecks) {
    const Bytes good = record(9, 2, {i32(5)});
    const struct {
        const char* what;
        Bytes record;
        bool only_host_times; // only the host may change the time
        bool taken;
    } cases[] = {
        {"the host's planet tax", record(25, 1, {i32(1), i32(8), i32(2)}), false, false},
        {"the other client's command", record(9, 3, {i32(5)}), false, false},
        {"an empire out of range", record(9, 300, {i32(5)}), false, false},
        {"another empire's leaving", record(1028, 2, {i32(1)}), false, false},
        {"its own leaving", record(1028, 2, {i32(2)}), false, true},
        {"a player joining", record(2, 2, {i32(4), i32(30)}), false, false},
        {"the game mode", record(101, 2, {i32(1001)}), false, false},
        {"the synchronisation request", record(1026, 2), false, false},
        {"the network speed", record(1027, 2, {i32(6)}), false, false},
        {"the game speed, free to all", record(1030, 2, {i32(3)}), false, true},
        {"the game speed, the host's", record(1030, 2, {i32(3)}), true, false},
        {"the pause, the host's", record(1031, 2, {Bytes{1}}), true, false},
        {"a damaged record", Bytes{9, 0, 2, 0, 9, 0, 1}, false, false},
        {"more than a player's share", record(9, 2, {Bytes(MULTI_SAJAT_KORLAT, 1)}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        three_players(1);
        OnlyServerCanModifyTime = c.only_host_times;
        testsupport::LogCapture log;
        const Bytes packet = turn_packet(2, 14, {good, c.record});
        Multi_ReceivePacket(1, packet.data(), packet.size());
        MultiGameFullData* turn = datarecv_list[14];
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(datarecv_lasts[2], 14) << "the client's data of the turn is there, empty or not";
        ASSERT_EQ(turn->contributionCount, 1);
        EXPECT_EQ(turn->contributions[0].empire, 2);
        Bytes expected = good;
        append(expected, c.record);
        EXPECT_EQ(turn->data, c.taken ? expected : Bytes{});
        EXPECT_EQ(log.count("all of it is dropped"), c.taken ? 0 : 1);
    }
}

// A client that holds a turn whole and gets it from its host again (a new host sends on the turns around its
// change) plays on only when the host's turn replays as the one held: the same records in another order of the
// shares are the same turn, a record more or less is another, and that client is out of step, whether the turn
// comes as a turn or whole.
TEST_F(TurnEngine, AClientThatHoldsATurnOtherwiseThanItsHostSentItIsOutOfStep) {
    const Bytes host = record(8, 1, {i32(1)}), own = record(8, 2, {i32(2)}), other = record(8, 3, {i32(3)});
    const Bytes made_up = record(1031, 1, {Bytes{1}});
    const struct {
        const char* what;
        std::vector<Bytes> again;
        int type;
        bool out_of_step;
    } cases[] = {
        {"the same turn", {host, own, other}, MULTI_PACKET_TURN, false},
        {"its shares in another order", {other, host, own}, MULTI_PACKET_TURN, false},
        {"the same turn whole", {own, other, host}, MULTI_PACKET_WHOLE_TURN, false},
        {"a record more", {host, made_up, own, other}, MULTI_PACKET_TURN, true},
        {"a record more, whole", {host, own, other, made_up}, MULTI_PACKET_WHOLE_TURN, true},
        {"a record less", {host, other}, MULTI_PACKET_TURN, true},
        {"nothing", {}, MULTI_PACKET_WHOLE_TURN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        three_players(2);
        Multi_ReceiveGameData(MultiGameData(2, own.size(), own.data()), 14);
        const Bytes merged = turn_packet(1, 14, {host, own, other});
        Multi_ReceivePacket(0, merged.data(), merged.size());
        ASSERT_TRUE(datarecv_list[14] && datarecv_list[14]->complete);
        testsupport::LogCapture log;
        Bytes again = turn_packet(1, 14, {}, c.type);
        for (const Bytes& r : c.again) append(again, r);
        const Bytes length = i16(int(again.size()) - 6);
        std::copy(length.begin(), length.end(), again.begin() + 2);
        Multi_ReceivePacket(0, again.data(), again.size());
        EXPECT_EQ(Multi_HostChangeConflict, c.out_of_step ? 14 : 0);
        EXPECT_EQ(log.count("turn 14 is held here otherwise than the host sent it"), c.out_of_step ? 1 : 0);
        // The turn held stays as it was.
        EXPECT_EQ(datarecv_list[14]->data, packet_records(merged));
    }
}

// Every peer indexes a turn one sender's data at a time and drops a sender's data whole when a record fails: the
// host drops a share with another empire's record in it and takes the others; a client replays the host's merged
// data alone, every empire's records in it, its own as the host took them, and its own data stays out.
TEST_F(TurnEngine, EveryPeerIndexesEachSendersDataWholeOrNotAtAll) {
    three_players(1);
    const Bytes own = record(9, 2), forged = record(9, 1);
    Bytes own_data = own;
    append(own_data, forged);
    Multi_ReceiveGameData(MultiGameData(2, own_data.size(), own_data.data()), 14);
    const Bytes host = record(8, 1), other = record(8, 3), echo = record(8, 2);
    Multi_ReceiveGameData(MultiGameData(1, host.size(), host.data()), 14);
    Multi_ReceiveGameData(MultiGameData(3, other.size(), other.data()), 14);
    MultiGameFullData* turn = datarecv_list[14];
    ASSERT_TRUE(turn && turn->complete);
    testsupport::LogCapture log;
    turn->Decomp();
    std::vector<std::pair<int, int>> indexed;
    for (const MultiIndexTipus& e : turn->index) indexed.emplace_back(e.tipus, e.empire);
    EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{8, 3}, {8, 1}}));
    EXPECT_EQ(log.count("the data of sender 2 for turn 14"), 1);

    SetUp();
    three_players(2);
    Multi_ReceiveGameData(MultiGameData(2, own_data.size(), own_data.data()), 15);
    const Bytes merged = turn_packet(1, 15, {host, echo, other});
    Multi_ReceivePacket(0, merged.data(), merged.size());
    ASSERT_TRUE(datarecv_list[15]->complete);
    datarecv_list[15]->Decomp();
    indexed.clear();
    for (const MultiIndexTipus& e : datarecv_list[15]->index) indexed.emplace_back(e.tipus, e.empire);
    EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{8, 3}, {8, 2}, {8, 1}}));

    // Merged data with a damaged record is dropped whole, on every client alike.
    SetUp();
    three_players(2);
    const Bytes damaged = turn_packet(1, 16, {host, Bytes{9, 0, 3, 0, 0x10, 0, 1}});
    Multi_ReceivePacket(0, damaged.data(), damaged.size());
    ASSERT_TRUE(datarecv_list[16]->complete);
    testsupport::LogCapture log2;
    datarecv_list[16]->Decomp();
    EXPECT_TRUE(datarecv_list[16]->index.empty());
    EXPECT_EQ(log2.count("the data of sender 0 for turn 16"), 1);
}

// A packet for a turn far from the current one is dropped: one for a turn a hundred ahead used to take the ring
// entry of a turn to come, whose data could then never be filed, and the game stopped there.
TEST_F(TurnEngine, APacketForATurnOutsideTheWindowIsDroppedAndTheGameGoesOn) {
    three_players(1);
    for (const int turn : {14 + 100, 14 + MULTI_TURN_WINDOW + 1, 10 - MULTI_TURN_WINDOW - 1, -100}) {
        SCOPED_TRACE(turn);
        const Bytes far = turn_packet(2, turn, {record(9, 2)});
        Multi_ReceivePacket(1, far.data(), far.size());
        EXPECT_EQ(datarecv_list[((turn % 100) + 100) % 100], nullptr);
    }
    for (int t = 14; t <= 20; ++t)
        for (int e : {2, 3}) {
            const Bytes p = turn_packet(e, t, {});
            Multi_ReceivePacket(e - 1, p.data(), p.size());
        }
    steps_to(20);
    EXPECT_EQ(Multi_ido, 20) << "the game went on";
}

// One share of a turn a sender: nine packets of one client for one turn used to fill the table, so that the
// host's own and the other client's data of that turn were refused and the turn never came whole.
TEST_F(TurnEngine, DataOfASenderOutOfRangeAndASendersSecondDataOfATurnAreRefused) {
    three_players(1);
    Multi_ReceiveGameData(MultiGameData(9, 0, nullptr), 14);
    Multi_ReceiveGameData(MultiGameData(-1, 0, nullptr), 14);
    EXPECT_EQ(datarecv_list[14], nullptr);
    const Bytes r = record(9, 2);
    const Bytes packet = turn_packet(2, 14, {r});
    testsupport::LogCapture log;
    for (int i = 0; i < 9; ++i) Multi_ReceivePacket(1, packet.data(), packet.size());
    EXPECT_EQ(log.count("sent turn 14 again"), 8);
    const Bytes own = record(9, 1), other = record(9, 3);
    Multi_ReceiveGameData(MultiGameData(1, own.size(), own.data()), 14);
    const Bytes theirs = turn_packet(3, 14, {other});
    Multi_ReceivePacket(2, theirs.data(), theirs.size());
    MultiGameFullData* turn = datarecv_list[14];
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->contributionCount, 3);
    EXPECT_EQ(turn->data.size(), 3 * r.size());
    EXPECT_TRUE(turn->complete);
    // Each client got the whole turn once, its first share in it and the repeats nowhere.
    std::vector<Bytes> to_2, to_3;
    for (const MultiLinkPacket& p : MultiLink_Sent)
        if (packet_turn(p.bytes) == 14) (p.client == 1 ? to_2 : to_3).push_back(packet_records(p.bytes));
    ASSERT_EQ(to_2.size(), 1u);
    ASSERT_EQ(to_3.size(), 1u);
    Bytes expected = r;
    append(expected, own);
    append(expected, other);
    EXPECT_EQ(to_2[0], expected);
    EXPECT_EQ(to_3[0], expected);
}

TEST_F(TurnEngine, OwnRecordsPastTheTurnLimitWaitForTheNextTurn) {
    SingleStartGame();
    const std::vector<uint8_t> field(5000, 7);
    for (int i = 0; i < 5; ++i) Multi_Send(7, 1, 1000, field.data(), 0);
    Multi_Send(8, 1, 5000, field.data(), 0);
    const size_t record_size = 4 + 2 + 1000 + 2;
    ASSERT_LT(3 * record_size, MULTI_SAJAT_KORLAT);
    ASSERT_GT(4 * record_size, MULTI_SAJAT_KORLAT);
    MultiSendPackets();
    ASSERT_NE(datarecv_list[10], nullptr);
    EXPECT_EQ(datarecv_list[10]->data.size(), 3 * record_size);
    MultiSendPackets();
    EXPECT_EQ(datarecv_list[11]->data.size(), 2 * record_size);
    // A record longer than the limit is never written.
    MultiSendPackets();
    EXPECT_TRUE(datarecv_list[12]->data.empty());
    EXPECT_TRUE(new_data.current.data.empty());
}

// --- A host change: the turns the new host lacked ------------------------------------------------------------------

// The new host (empire 2) of a change whose old host (empire 1) left, with the returning players 3, 4 and 5 on links
// 2, 3 and 4; every seat has a key the game knows. What they send of a turn of the change goes to Multi_ReceivePacket
// as it would come, and the turn is settled as the new host takes over.
class HeldTurns : public TurnEngine {
protected:
    void SetUp() override {
        TurnEngine::SetUp();
        EN = 2;
        ProgramPlayers = 5;
        for (int e = 1; e <= 5; ++e) {
            PlayerKi[e] = 1;
            PlayerHanyasKliens[e] = int16_t(e - 1);
        }
        SuperVisor = false;
        ServerBirodalom = 1;
        MultiStartGame(false);
        std::memset(SeatGameId, 7, sizeof SeatGameId);
        for (int e = 1; e <= 5; ++e) {
            std::string public_key;
            ASSERT_TRUE(StringEncoder::ed25519_make_key(secret[e], public_key));
            std::memcpy(SeatPublicKey[e], public_key.data(), SEAT_PUBLIC_KEY_SIZE);
            SeatKeyHeld[e] = true;
        }
        SeatOwn.made = true;
        std::memcpy(SeatOwn.secret, secret[2].data(), SEAT_SECRET_KEY_SIZE);
        std::memcpy(SeatOwn.publicKey, SeatPublicKey[2], SEAT_PUBLIC_KEY_SIZE);
        turn = Multi_ido + 2;
        MultiLink_Clients = {2, 3, 4};
    }

    std::string secret[6];
    int turn = 0;

public:
    // What a row sends, made as the players' programs make it.
    MultiTurnSeal seal_of(const Bytes& data, int signer = 1) const {
        MultiTurnSeal seal;
        seal.signer = signer;
        const std::string s = StringEncoder::ed25519_sign(secret[signer], SeatKeys_TurnText(turn, signer, data.data(),
                                                                                           data.size()));
        std::memcpy(seal.signature, s.data(), sizeof seal.signature);
        return seal;
    }
    std::string share_signature(int empire, const Bytes& share) const {
        return StringEncoder::ed25519_sign(secret[empire], SeatKeys_ShareText(turn, empire, share.data(), share.size()));
    }
    // The old host's merged turn as he sent it: his record and one of each other empire's.
    static Bytes merged(int old_hosts_mark) {
        Bytes data = record(1500, 1, {i32(old_hosts_mark)});
        for (int e = 2; e <= 5; ++e) append(data, record(1500, e, {i32(e)}));
        return data;
    }
    // The body's length set and the packet handed in on the empire's link.
    void deliver(int empire, Bytes packet) const {
        const int length = int(packet.size()) - 6;
        packet[2] = uint8_t(length & 0xff);
        packet[3] = uint8_t(length >> 8);
        Multi_ReceivePacket(empire - 1, packet.data(), packet.size());
    }
    // A returning player's version of the turn: under the seal given, or none.
    void version(int empire, const Bytes& data, const MultiTurnSeal* seal) const {
        Bytes p = turn_packet(empire, turn, {data}, seal ? MULTI_PACKET_SEALED_WHOLE_TURN : MULTI_PACKET_WHOLE_TURN);
        if (seal) Multi_AppendSeal(p, *seal);
        deliver(empire, p);
    }
    // A returning player's own share of the turn, signed by his seat or not.
    void share(int empire, const Bytes& data, bool signed_by_seat) const {
        Bytes p = turn_packet(empire, turn, {data}, signed_by_seat ? MULTI_PACKET_SIGNED_TURN : MULTI_PACKET_TURN);
        if (signed_by_seat) {
            const std::string s = share_signature(empire, data);
            p.insert(p.end(), s.begin(), s.end());
        }
        deliver(empire, p);
    }
};

// What the new host believes of a turn it lacked, step by step (settle_held_turn): the versions held only under the
// old host's valid seal (one that fails sends its holder out, one without counts for nothing), a player's own share
// only signed by his seat, a player who signed two shares of the turn sent out, and of versions that differ the one
// whose signature is lowest, the new host's own among them while it holds the turn whole and has not replayed it.
TEST_F(HeldTurns, TheNewHostSettlesATurnOfTheChangeByWhatTheSignaturesProve) {
    enum class Turn { shares, first, lowest };
    struct Row {
        const char* what;
        bool new_host_holds_first; // the new host holds the old host's first version whole
        std::function<void(HeldTurns&)> send;
        Turn expected;
        uint32_t shared; // Turn::shares: the empires whose own records the turn holds
        uint32_t liars;
    };
    const Bytes first = merged(100), second = merged(200);
    const auto own = [](int e) { return record(1500, e, {i32(e)}); };
    const auto shares = [&](HeldTurns& t) {
        for (int e = 3; e <= 5; ++e) t.share(e, own(e), true);
    };
    const Row rows[] = {
        {"no version held: the turn holds the signed shares alone", false, shares, Turn::shares, 0b111100, 0},
        {"a share not signed by its seat counts as empty", false,
         [&](HeldTurns& t) {
             t.share(3, own(3), false);
             t.share(4, own(4), true);
             t.share(5, own(5), true);
         },
         Turn::shares, 0b110100, 0},
        {"a version under the old host's seal: the turn is it", false,
         [&](HeldTurns& t) {
             const MultiTurnSeal seal = t.seal_of(first);
             t.version(3, first, &seal);
             t.share(4, own(4), true);
             t.share(5, own(5), true);
         },
         Turn::first, 0, 0},
        {"two versions that differ, each under the old host's seal: the lowest", false,
         [&](HeldTurns& t) {
             const MultiTurnSeal a = t.seal_of(first), b = t.seal_of(second);
             t.version(3, first, &a);
             t.version(4, second, &b);
             t.share(5, own(5), true);
         },
         Turn::lowest, 0, 0},
        {"a version under a seal that is not over it: its holder is sent out, the turn holds the shares", false,
         [&](HeldTurns& t) {
             const MultiTurnSeal forged = t.seal_of(first);
             t.version(3, second, &forged);
             t.share(4, own(4), true);
             t.share(5, own(5), true);
         },
         Turn::shares, 0b110100, 1u << 3},
        {"a version without a seal counts for nothing and proves nothing", false,
         [&](HeldTurns& t) {
             t.version(3, first, nullptr);
             t.share(4, own(4), true);
             t.share(5, own(5), true);
         },
         Turn::shares, 0b110100, 0},
        {"a player whose signed share is not the one the version's seal carries: sent out, the turn is the version",
         false,
         [&](HeldTurns& t) {
             MultiTurnSeal seal = t.seal_of(first);
             seal.shares = 1u << 4;
             const std::string s = t.share_signature(4, own(4));
             std::memcpy(seal.share[4], s.data(), MULTI_SIGNATURE_SIZE);
             t.version(3, first, &seal);
             t.share(4, record(1500, 4, {i32(44)}), true);
             t.share(5, own(5), true);
         },
         Turn::first, 0, 1u << 4},
        {"the new host holds the first version; a lower second replaces it, a higher one does not", true,
         [&](HeldTurns& t) {
             const MultiTurnSeal b = t.seal_of(second);
             t.version(3, second, &b);
             t.version(4, first, nullptr);
             t.share(5, own(5), true);
         },
         Turn::lowest, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        // What this peer held of the turn: its own share, or the old host's first version whole.
        Multi_ReceiveGameData(MultiGameData(2, own(2).size(), own(2).data()), turn);
        if (row.new_host_holds_first) {
            Bytes p = turn_packet(1, turn, {first}, MULTI_PACKET_SEALED_TURN);
            Multi_AppendSeal(p, seal_of(first));
            deliver(1, p);
            ASSERT_TRUE(GetFullDataByIdo(turn)->complete);
        }
        // The old host goes: this peer becomes host, the others come back with what they hold.
        PlayerHanyasKliens[1] = -2;
        PlayerHanyasKliens[2] = 0;
        ServerBirodalom = 2;
        SuperVisorLesz = true;
        Multi_HostChangeRing(true, 1);
        row.send(*this);
        const bool back[9] = {true, true, true, true, true, true, true, true, true};
        Multi_HostChangeTakeOver(1, back);
        EXPECT_EQ(Multi_HostChangeLiars, row.liars);
        // The network sends them out: their turns to come are empty.
        for (int e = 3; e <= 5; ++e)
            if (row.liars >> e & 1u)
                for (int t = datarecv_lasts[e] + 1; t <= Multi_ido + 6; ++t)
                    Multi_ReceiveGameData(MultiGameData(e, 0, nullptr), t);
        HandleSendFullData();
        const MultiGameFullData* held = GetFullDataByIdo(turn);
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(held->complete);
        Bytes expected;
        switch (row.expected) {
        case Turn::shares:
            for (int e = 2; e <= 5; ++e)
                if (row.shared >> e & 1u) append(expected, own(e));
            break;
        case Turn::first: expected = first; break;
        case Turn::lowest: {
            const MultiTurnSeal a = seal_of(first), b = seal_of(second);
            expected = std::memcmp(a.signature, b.signature, MULTI_SIGNATURE_SIZE) <= 0 ? first : second;
            break;
        }
        }
        EXPECT_EQ(records_in_replay_order(held->data), records_in_replay_order(expected));
        EXPECT_EQ(held->seal.signer, row.expected == Turn::shares ? 2 : 1) << "the seal the turn goes out under";
    }
}

} // namespace
} // namespace multipl_turns_test
