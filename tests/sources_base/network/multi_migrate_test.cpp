// The host change as one peer lives it, over the relay client on a made-up link with the test's clock: the other
// peers' part (an accepted connection, a hello, an answer to a connect, or nothing at all) is what the relay
// delivers while the peer waits.
#include "sources_base/network/multi_migrate.h"

#include "kxlib/Tools/StringEncoder.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/lobby.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/greeting.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace {

// Relay client ids of the machines: empire 1 the old host, 2 and 4 clients (link ids 1 and 2).
constexpr int RELAY_OF_2 = 77, RELAY_OF_4 = 88;

class HostChange : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        relay.emplace(true, RELAY_OF_4);
    }
    void TearDown() override {
        clock.on_delay = nullptr;
        MultiCloseClient(false);
        MultiCloseServer(-1, false);
        Legacy_ResetAll();
        relay.reset();
    }

    // A running game of four empires, humans 1 (the host, Kate), 2 and 4 (3 a computer), seen from empire own,
    // whose link to the host has the client id its empire was given.
    void game_as(int own, bool empire4_human = true) {
        ProgramPlayers = 4;
        EN = own;
        GameStarted = KapcsolatEl = MultiPlayerMode = true;
        SuperVisor = false;
        ServerBirodalom = 1;
        Multi_ido = 20;
        const int16_t ids[5] = {-2, 0, 1, -2, 2};
        for (int e = 1; e <= 4; ++e) {
            PlayerKi[e] = e == 3 || (e == 4 && !empire4_human) ? 2 : 1;
            PlayerHanyasKliens[e] = PlayerKi[e] == 1 ? ids[e] : int16_t(-2);
        }
        std::strcpy(PlayerNev[1], "Kate");
        std::snprintf(PlayerIPAddr[2], sizeof PlayerIPAddr[2], "client_%d", RELAY_OF_2);
        std::snprintf(PlayerIPAddr[4], sizeof PlayerIPAddr[4], "client_%d", RELAY_OF_4);
        PlayerPicKonvert[1] = 0;
        PlayerPicKonvert[2] = ids[2];
        MultiServer = new MultiPlayer(nullptr);
        MultiServer->id = ids[own];
        MultiServer->StartGame();
        // Every client listens on 5201 from its first connection.
        multi_listening_socket = new KeldraSocket;
        multi_listening_socket->Create(1);
        multi_listening_socket->Bind(MULTI_CLIENT_PORT);
        multi_listening_socket->Listen();
        relay->take_sent();
    }
    // The machine of the relay client connects to this peer's 5201 and greets as the client id's player coming back.
    void comes_back(int relay_client, int16_t id) {
        const std::string from = "fc:" + std::to_string(relay_client) + ",fp:105201,tp:5201|";
        relay->deliver(from + "!connect!");
        relay->deliver(from + StringEncoder::base64_encode(testsupport::greeting(true, true, id), false));
    }
    static void host_goes() {
        Multi_HostLost();
        Multi_HandleHostLost();
    }
    static bool listens_on(int port) { return multi_listening_socket && multi_listening_socket->localport == port; }
    // The new host's answer to a reconnection, from its machine, on this player's link to its 5201.
    static std::string answer_of(int relay_client) {
        const std::vector<uint8_t> answer = Multi_Greeting(true, false, 0);
        return "fc:" + std::to_string(relay_client) + ",fp:5201,tp:105201|" +
               StringEncoder::base64_encode(std::string(answer.begin(), answer.end()), false);
    }
    // A reconnection from the relay client: its connection to this player's 5201 and, unless only the connection,
    // its hello naming client id 2 (empire 4's).
    static std::string hello_from(int relay_client) {
        const std::vector<uint8_t> hello = Multi_Greeting(true, true, 2);
        return "fc:" + std::to_string(relay_client) + ",fp:105201,tp:5201|" +
               StringEncoder::base64_encode(std::string(hello.begin(), hello.end()), false);
    }
    static std::string connect_from(int relay_client) {
        return "fc:" + std::to_string(relay_client) + ",fp:105201,tp:5201|!connect!";
    }

    testsupport::FakeClock clock{100000};
    std::optional<testsupport::FakeRelay> relay;
};

TEST_F(HostChange, TheLowestHumanHostsAndEmpireFourReconnectsToItOn5201WithItsOldId) {
    game_as(4);
    std::strcpy(PlayerNev[2], "Lena");
    testsupport::LogCapture log;
    // Empire 2's machine answers the connect to its 5201, and the reconnection's hello.
    clock.on_delay = [&] {
        if (relay->count_sent("cmd:connect,") > 0 && qtvserver::instance->ackstate == 1) relay->deliver("ack:ok");
        if (relay->count_sent("cmd:send,fp:105201,tc:77,tp:5201|") > 0 && MultiServer && MultiServer->state == MultiLinkState::hello)
            relay->deliver(answer_of(RELAY_OF_2));
    };
    host_goes();
    EXPECT_EQ(ServerBirodalom, 2);
    EXPECT_EQ(PlayerHanyasKliens[2], 0);
    EXPECT_EQ(PlayerHanyasKliens[1], -2);
    EXPECT_EQ(PlayerPicKonvert[1], -1) << "the old host's picture is free";
    EXPECT_EQ(Reconnecting, 0);
    EXPECT_FALSE(SuperVisor);
    ASSERT_NE(MultiServer, nullptr);
    EXPECT_EQ(MultiServer->id, 2);
    bool connected = false, hello = false;
    for (const std::string& m : relay->take_sent()) {
        connected |= m == "cmd:connect,fp:105201,tc:77,tp:5201";
        if (m.rfind("cmd:send,fp:105201,tc:77,tp:5201|", 0) == 0)
            hello |= StringEncoder::base64_decode(m.substr(m.find('|') + 1)) == testsupport::greeting(true, true, 2);
    }
    EXPECT_TRUE(connected);
    EXPECT_TRUE(hello) << "the reconnection hello with flag 1 and the old id 2";
    EXPECT_FALSE(YouAreDisconnected);
    EXPECT_EQ(log.count("NETWORK: the host went at this player's turn 20: Kate (empire 1) left, Lena (empire 2) is to "
                        "host"),
              1);
    // This peer's own turn is no turn of the change: the clients run up to four turns apart (one change was logged at
    // 4404 on one peer and 4400 on another). The change's turn is logged as the old host's leaving replays.
    EXPECT_EQ(log.count("NETWORK: host change at turn"), 0);
}

TEST_F(HostChange, AClientThatReachesNoNewHostInThreeTriesLeavesWithReason9) {
    game_as(4);
    host_goes();
    EXPECT_EQ(YouAreDisconnected, 1);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_NO_NEW_HOST);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_TRUE(Atlepes);
    EXPECT_FALSE(MultiPlayerMode);
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(MultiServer, nullptr);
}

// Empire 4's link to the new host ends before the new host has answered its hello, or no answer comes: it tries the
// new host again and comes back, or after three tries leaves with reason 9. It never takes the host's part itself,
// which would have it play on alone while the others play on.
TEST_F(HostChange, AClientCutOffFromTheNewHostTriesItAgainAndFailingThatLeavesWithReason9) {
    struct Case {
        const char* what;
        int cuts;       // the tries whose link the new host's end closes before its answer
        bool answers;   // the new host answers a hello that is not cut off
        bool back;
    } cases[] = {
        {"cut off once, then taken back", 1, true, true},
        {"cut off twice, then taken back", 2, true, true},
        {"cut off every time", 3, true, false},
        {"never answered", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        game_as(4);
        std::strcpy(PlayerNev[2], "Lena");
        int connects = 0, handled = 0;
        std::vector<std::string> sent;
        clock.on_delay = [&] {
            for (std::string& m : relay->take_sent()) {
                if (m.rfind("cmd:connect,fp:105201,tc:77,tp:5201", 0) == 0) {
                    ++connects;
                    relay->deliver("ack:ok");
                }
                sent.push_back(std::move(m));
            }
            const bool hello = std::any_of(sent.begin(), sent.end(), [](const std::string& m) {
                return m.rfind("cmd:send,fp:105201,tc:77,tp:5201|", 0) == 0;
            });
            if (!hello || handled == connects || !MultiServer || MultiServer->state != MultiLinkState::hello) return;
            handled = connects;
            sent.clear();
            if (connects <= c.cuts) relay->deliver("fc:77,fp:5201,tp:105201|");
            else if (c.answers) relay->deliver(answer_of(RELAY_OF_2));
        };
        testsupport::LogCapture log;
        host_goes();
        // The game goes on: what the relay brings meanwhile is handled at the next network pass.
        clock.delay(20);
        qtvserver_update();
        Multi_HandleHostLost();
        clock.on_delay = nullptr;
        EXPECT_FALSE(SuperVisor) << "this player took the host's part";
        EXPECT_EQ(ServerBirodalom, 2);
        EXPECT_EQ(connects, c.back ? c.cuts + 1 : 3);
        EXPECT_EQ(log.count("NETWORK: Lena (empire 2), the new host, did not take this player back"),
                  c.back ? c.cuts : 3);
        if (c.back) {
            EXPECT_EQ(YouAreDisconnected, 0);
            ASSERT_NE(MultiServer, nullptr);
            EXPECT_EQ(MultiServer->state, MultiLinkState::game_header);
            EXPECT_EQ(MultiServer->id, 2);
            EXPECT_TRUE(GameStarted);
            EXPECT_EQ(Reconnecting, 0);
            continue;
        }
        EXPECT_EQ(YouAreDisconnected, 1);
        EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_NO_NEW_HOST);
        EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
        EXPECT_FALSE(GameStarted);
        EXPECT_EQ(MultiServer, nullptr);
    }
}

// Empire 4's first connection to the new host is slow: the new host has it, and then its second one from the same
// port, with the hello on the second; or its link ends after its hello and it comes back on a new one. Either way
// the new host takes it back on the link that greeted last, and empire 4 plays on, no stand-in.
TEST_F(HostChange, TheNewHostTakesBackAReturningPlayerOnHisLaterConnection) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> steps; // what the relay brings at each look of the new host's wait
        bool no_disconnect; // the new host says nothing that would end the returning player's links
    } cases[] = {
        {"two connections, the hello on the second",
         {{connect_from(RELAY_OF_4)}, {connect_from(RELAY_OF_4), hello_from(RELAY_OF_4)}}, true},
        {"the link ends after its hello, a new one greets",
         {{connect_from(RELAY_OF_4), hello_from(RELAY_OF_4), "fc:88,fp:105201,tp:5201|"},
          {connect_from(RELAY_OF_4), hello_from(RELAY_OF_4)}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        game_as(2);
        size_t step = 0;
        clock.on_delay = [&] {
            if (!MultiPlayerReconnectingMode || step >= c.steps.size()) return;
            for (const std::string& m : c.steps[step]) relay->deliver(m);
            ++step;
        };
        host_goes();
        EXPECT_EQ(step, c.steps.size()) << "the wait ended before the player was back";
        EXPECT_TRUE(SuperVisor);
        int links = 0;
        for (int i = 0; i < MultiListNum; ++i) {
            if (!MultiList[i]) continue;
            ++links;
            EXPECT_EQ(MultiList[i]->id, 2);
            EXPECT_EQ(MultiList[i]->state, MultiLinkState::game_header);
            ASSERT_NE(MultiList[i]->socket, nullptr);
            EXPECT_EQ(qtvserver::instance->sockets[MULTI_CLIENT_PORT][RELAY_OF_4].sock, MultiList[i]->socket);
        }
        EXPECT_EQ(links, 1);
        EXPECT_EQ(Multi_HostChangeStandIns, 0u);
        EXPECT_LT(datarecv_lasts[4], Multi_ido + 6) << "empire 4 plays on";
        if (c.no_disconnect) {
            EXPECT_EQ(relay->count_sent("cmd:disconnect,fc:88,"), 0);
        }
    }
}

TEST_F(HostChange, TheNewHostWaitsTenSecondsDropsWhoDidNotComeBackAndListensOn5200) {
    game_as(2);
    std::strcpy(PlayerNev[2], "Lena");
    const uint32_t start = clock.ticks();
    host_goes();
    EXPECT_GE(clock.ticks() - start, 10000u);
    EXPECT_STREQ(Szovegek[7], "Player was unable to reconnect!!!!!!");
    EXPECT_TRUE(SuperVisor);
    EXPECT_FALSE(SuperVisorLesz);
    EXPECT_EQ(MultiPlayerReconnectingMode, 0);
    EXPECT_TRUE(listens_on(MULTI_HOST_PORT)) << "new players are accepted again";
    // The relay lists the game again, under the new host's name, as the lobby announced it: a player who left or a
    // newcomer finds it in Join.
    const std::vector<std::string> sent = relay->take_sent();
    const auto announce = std::find_if(sent.begin(), sent.end(),
                                       [](const std::string& m) { return m.rfind("cmd:info,nfr:", 0) == 0; });
    ASSERT_NE(announce, sent.end());
    EXPECT_NE(announce->find(",nam:" + StringEncoder::base64_encode("Lena", false) + ","), std::string::npos)
        << *announce;
    // Empty data for the dropped player, and no turn waits for the old host: the turns go on without them.
    EXPECT_GE(datarecv_lasts[4], Multi_ido + 6);
    EXPECT_EQ(Multi_HostChangeOldHost, 1);
    EXPECT_EQ(Multi_HostChangeStandIns, 1u << 4);
    EXPECT_EQ(Reconnecting, 0);
}

TEST_F(HostChange, TheNewHostTakesBackTheClientWhoseHelloArrives) {
    game_as(2);
    bool sent = false;
    clock.on_delay = [&] {
        if (sent || !MultiPlayerReconnectingMode) return;
        sent = true;
        comes_back(RELAY_OF_4, 2);
    };
    const uint32_t start = clock.ticks();
    host_goes();
    EXPECT_LT(clock.ticks() - start, 1000u) << "the wait ends with the last hello";
    ASSERT_EQ(MultiListNum, 1);
    ASSERT_NE(MultiList[0], nullptr);
    EXPECT_EQ(MultiList[0]->id, 2);
    EXPECT_EQ(MultiList[0]->state, MultiLinkState::game_header) << "game-phase framing";
    EXPECT_STRNE(Szovegek[7], "Player was unable to reconnect!!!!!!");
    EXPECT_LT(datarecv_lasts[4], Multi_ido + 6) << "empire 4 plays on";
    EXPECT_TRUE(SuperVisor);
}

// A relay user who is nobody's seat connects to the new host first and names empire 4's client id: it is refused
// and counts for nothing, so the wait goes on until empire 4's own machine comes back and takes its seat.
TEST_F(HostChange, AStrangersHelloNamingAnotherSeatIsRefusedAndTheSeatsPlayerGetsItBack) {
    game_as(2);
    const std::string hello = StringEncoder::base64_encode(testsupport::greeting(true, true, 2), false);
    int step = 0;
    clock.on_delay = [&] {
        if (!MultiPlayerReconnectingMode) return;
        if (step == 0) {
            relay->deliver("fc:99,fp:105201,tp:5201|!connect!");
            relay->deliver("fc:99,fp:105201,tp:5201|" + hello);
        } else if (step == 3) {
            relay->deliver("fc:88,fp:105201,tp:5201|!connect!");
            relay->deliver("fc:88,fp:105201,tp:5201|" + hello);
        }
        ++step;
    };
    host_goes();
    EXPECT_GT(step, 3) << "the stranger's hello did not end the wait";
    int links = 0;
    for (int i = 0; i < MultiListNum; ++i) {
        if (!MultiList[i]) continue;
        ++links;
        EXPECT_EQ(MultiList[i]->id, 2);
        ASSERT_NE(MultiList[i]->socket, nullptr);
        EXPECT_EQ(MultiList[i]->socket->peerclient, RELAY_OF_4) << "the seat went to its own machine";
    }
    EXPECT_EQ(links, 1);
    bool refused = false;
    for (const testsupport::FakeRelay::Data& d : relay->take_data())
        refused |= d.head.find("tc:99,") != std::string::npos && d.bytes.size() >= 4 &&
                   uint8_t(d.bytes[0]) == 99 && uint8_t(d.bytes[2]) == MULTI_REASON_KICKED_FAULTY;
    EXPECT_TRUE(refused) << "the stranger is told it was refused";
    EXPECT_LT(datarecv_lasts[4], Multi_ido + 6) << "empire 4 plays on";
    EXPECT_TRUE(SuperVisor);
}

// Relay users who are no returning player's machine connect to the new host during the change, more of them than it
// has links, and say nothing (the relay tells every client who left, and relay ids are in the game list): each is
// refused at once, so the returning player still finds room and takes his seat back.
TEST_F(HostChange, SilentStrangersAtTheNewHostTakeNoRoomFromTheReturningPlayer) {
    game_as(2);
    const std::string hello =
        StringEncoder::base64_encode(testsupport::greeting(true, true, 2), false);
    int step = 0;
    clock.on_delay = [&] {
        if (!MultiPlayerReconnectingMode) return;
        if (step == 0) {
            for (int c = 200; c < 200 + MULTI_LIST_SIZE + 1; ++c)
                relay->deliver("fc:" + std::to_string(c) + ",fp:105201,tp:5201|!connect!");
        } else if (step == 1) {
            relay->deliver("fc:88,fp:105201,tp:5201|!connect!");
            relay->deliver("fc:88,fp:105201,tp:5201|" + hello);
        }
        ++step;
    };
    host_goes();
    EXPECT_GT(step, 1);
    int links = 0;
    for (int i = 0; i < MultiListNum; ++i) {
        if (!MultiList[i]) continue;
        ++links;
        EXPECT_EQ(MultiList[i]->id, 2);
        ASSERT_NE(MultiList[i]->socket, nullptr);
        EXPECT_EQ(MultiList[i]->socket->peerclient, RELAY_OF_4);
    }
    EXPECT_EQ(links, 1);
    for (MultiPlayer* waiting : MultiPendingLinks) EXPECT_EQ(waiting, nullptr);
    EXPECT_LT(datarecv_lasts[4], Multi_ido + 6) << "empire 4 plays on";
    EXPECT_TRUE(SuperVisor);
}

// A faulty packet on a reconnection while the host change runs closes that link only: the peer becoming host stays
// host and the game goes on without the sender.
TEST_F(HostChange, AFaultyPacketDuringTheChangeClosesThatLinkAndTheNewHostPlaysOn) {
    game_as(2);
    bool sent = false;
    clock.on_delay = [&] {
        if (sent || !MultiPlayerReconnectingMode) return;
        sent = true;
        relay->deliver("fc:88,fp:105201,tp:5201|!connect!");
        relay->deliver("fc:88,fp:105201,tp:5201|" +
                       StringEncoder::base64_encode(testsupport::greeting(true, true, 2), false));
        relay->deliver("fc:88,fp:105201,tp:5201|" + StringEncoder::base64_encode(std::string("\xff\xff\xff\x7f\x03\x00", 6), false));
    };
    host_goes();
    qtvserver_update();
    EXPECT_TRUE(sent);
    EXPECT_EQ(YouAreDisconnected, 0) << "reason " << YouAreDisconnectedReason;
    EXPECT_TRUE(SuperVisor);
    EXPECT_EQ(ServerBirodalom, 2);
    EXPECT_TRUE(GameStarted);
    EXPECT_TRUE(listens_on(MULTI_HOST_PORT));
    for (int i = 0; i < MultiListNum; ++i) EXPECT_EQ(MultiList[i], nullptr) << "the faulty link is closed";
    bool told = false;
    for (const testsupport::FakeRelay::Data& d : relay->take_data())
        told |= d.head.find("tc:88,") != std::string::npos && d.bytes.size() >= 4 && uint8_t(d.bytes[0]) == 99 &&
                uint8_t(d.bytes[2]) == MULTI_REASON_KICKED_FAULTY;
    EXPECT_TRUE(told) << "the sender is told why";
}

TEST_F(HostChange, TheLastPlayerLeftHostsHimselfAndTheOldHostsEmpireGoesToTheComputer) {
    game_as(2, false);
    std::strcpy(PlayerNev[2], "Lena");
    GetFullDataByIdo(Multi_ido + 2);
    testsupport::LogCapture log;
    host_goes();
    EXPECT_STREQ(Szovegek[7], "Kate (server) left the game, now you are the only one in.");
    EXPECT_EQ(log.count("NETWORK: host change at turn 20: Kate (empire 1) left, Lena (empire 2) hosts now"), 1);
    EXPECT_EQ(relay->count_sent("cmd:info,nfr:"), 1) << "the game is listed again";
    EXPECT_TRUE(SuperVisor);
    EXPECT_EQ(ServerBirodalom, 2);
    EXPECT_EQ(PlayerKi[1], 2);
    EXPECT_EQ(ProgramMachines, 1);
    EXPECT_EQ(datarecv_sents[3], Multi_ido - 4);
    ASSERT_NE(GetFullDataByIdo(Multi_ido + 2), nullptr);
    EXPECT_TRUE(GetFullDataByIdo(Multi_ido + 2)->complete);
    EXPECT_TRUE(listens_on(MULTI_HOST_PORT));
    EXPECT_EQ(MultiServer, nullptr);
}

// The seats' key pairs of a game of five, as each seat's program made them; this peer holds its own.
struct game_keys_t {
    std::string secret[6];
    void make(int own) {
        SeatKeys_Clear();
        std::memset(SeatGameId, 7, sizeof SeatGameId);
        for (int e = 1; e <= 5; ++e) {
            std::string public_key;
            ASSERT_TRUE(StringEncoder::ed25519_make_key(secret[e], public_key));
            std::memcpy(SeatPublicKey[e], public_key.data(), SEAT_PUBLIC_KEY_SIZE);
            SeatKeyHeld[e] = true;
        }
        SeatOwn.made = true;
        std::memcpy(SeatOwn.secret, secret[own].data(), SEAT_SECRET_KEY_SIZE);
        std::memcpy(SeatOwn.publicKey, SeatPublicKey[own], SEAT_PUBLIC_KEY_SIZE);
    }
    // The seat's seal over the turn's data as signed (the data sent may be other bytes).
    MultiTurnSeal seal(int signer, int turn, const testsupport::Bytes& signed_data) const {
        MultiTurnSeal seal;
        seal.signer = signer;
        const std::string signature = StringEncoder::ed25519_sign(
            secret[signer], SeatKeys_TurnText(turn, signer, signed_data.data(), signed_data.size()));
        std::memcpy(seal.signature, signature.data(), std::min(signature.size(), sizeof seal.signature));
        return seal;
    }
};

// Returning players come back with a turn the new host did not hold whole, each with his version of it, which the
// new host believes only under the old host's seal. Empire 4 alone, his version holding a pause in the old host's
// name under his seal: it is the old host's turn, and the turn goes on with it, nobody told anything. Empire 4 alone,
// his version holding the pause under a seal the old host made over the turn without it: the seal proves a lie, so
// the version is dropped, the turn goes on without the old host's records, and empire 4 is sent out, told why, while
// the new host plays on. Empire 4 alone, his version carrying no seal: nothing in it counts, and nothing proves a lie.
// Empires 3 and 4, in versions that differ and both carry the old host's valid seal (he signed two turns before he
// went): the one whose signature is lowest is the turn, nobody is sent out and the game goes on. Empires 3, 4 and 5,
// of whom 5 holds the old host's records otherwise under his seal: 5 alone is sent out, told why, the turn holds the
// old host's records as 3 and 4 held them, and the new host plays on.
TEST_F(HostChange, TheNewHostBelievesAVersionOnlyUnderTheOldHostsSealAndSendsOutWhoseSealFails) {
    constexpr int RELAY_OF_3 = 66, RELAY_OF_5 = 55;
    enum class Holders { pause, forged_pause, unsealed, two, three };
    for (const Holders holders :
         {Holders::pause, Holders::forged_pause, Holders::unsealed, Holders::two, Holders::three}) {
        SCOPED_TRACE(holders == Holders::pause          ? "one version with a pause"
                     : holders == Holders::forged_pause ? "one version with a pause the seal is not over"
                     : holders == Holders::unsealed     ? "one version without a seal"
                     : holders == Holders::two          ? "two versions that differ, each under the old host's seal"
                                                        : "three versions, one of which differs from its seal");
        TearDown();
        SetUp();
        game_as(2);
        game_keys_t keys;
        keys.make(2);
        const bool others = holders == Holders::two || holders == Holders::three;
        if (others) {
            PlayerKi[3] = 1;
            PlayerHanyasKliens[3] = 3;
            std::snprintf(PlayerIPAddr[3], sizeof PlayerIPAddr[3], "client_%d", RELAY_OF_3);
        }
        std::strcpy(PlayerNev[4], "Bo");
        if (holders == Holders::three) {
            ProgramPlayers = 5;
            PlayerKi[5] = 1;
            PlayerHanyasKliens[5] = 4;
            std::strcpy(PlayerNev[5], "Liar");
            std::snprintf(PlayerIPAddr[5], sizeof PlayerIPAddr[5], "client_%d", RELAY_OF_5);
        }
        const int turn = Multi_ido + 2;
        // This player's own share of the turn went to the old host, who merged it and sent it on to the others
        // alone.
        Multi_ReceiveGameData(MultiGameData(2, 0, nullptr), turn);
        const auto version = [&](int sender, const testsupport::Bytes& old_hosts, const testsupport::Bytes& signed_as,
                                 bool sealed = true) {
            testsupport::Bytes p = testsupport::turn_packet(
                sender, turn, {old_hosts}, sealed ? MULTI_PACKET_SEALED_WHOLE_TURN : MULTI_PACKET_WHOLE_TURN);
            if (sealed) Multi_AppendSeal(p, keys.seal(1, turn, signed_as));
            const int length = int(p.size()) - 6;
            p[2] = uint8_t(length & 0xff);
            p[3] = uint8_t(length >> 8);
            return StringEncoder::base64_encode(std::string(p.begin(), p.end()), false);
        };
        const auto mark = [](int m) { return testsupport::record(1500, 1, {testsupport::i32(m)}); };
        const testsupport::Bytes pause = testsupport::record(MULTI_PAUSE, 1, {testsupport::Bytes{1}});
        bool sent = false;
        clock.on_delay = [&] {
            if (sent || !MultiPlayerReconnectingMode) return;
            sent = true;
            comes_back(RELAY_OF_4, 2);
            relay->deliver("fc:88,fp:105201,tp:5201|" +
                           (holders == Holders::pause          ? version(4, pause, pause)
                            : holders == Holders::forged_pause ? version(4, pause, {})
                            : holders == Holders::unsealed     ? version(4, pause, pause, false)
                                                               : version(4, mark(1), mark(1))));
            if (!others) return;
            comes_back(RELAY_OF_3, 3);
            const testsupport::Bytes thirds = mark(holders == Holders::two ? 2 : 1);
            relay->deliver("fc:66,fp:105201,tp:5201|" + version(3, thirds, thirds));
            if (holders != Holders::three) return;
            comes_back(RELAY_OF_5, 4);
            relay->deliver("fc:55,fp:105201,tp:5201|" + version(5, mark(2), mark(1)));
        };
        testsupport::LogCapture log;
        host_goes();
        EXPECT_TRUE(sent);
        std::set<std::string> told;
        for (const testsupport::FakeRelay::Data& d : relay->take_data())
            if (d.bytes.size() >= 4 && uint8_t(d.bytes[0]) == 99 && uint8_t(d.bytes[2]) == MULTI_REASON_OUT_OF_STEP)
                told.insert(d.head.substr(d.head.find("tc:"), 6));
        EXPECT_EQ(Multi_HostChangeConflict, 0);
        EXPECT_EQ(told, holders == Holders::forged_pause ? std::set<std::string>{"tc:88,"}
                        : holders == Holders::three      ? std::set<std::string>{"tc:55,"}
                                                         : std::set<std::string>{});
        EXPECT_EQ(YouAreDisconnected, 0);
        EXPECT_TRUE(SuperVisor);
        EXPECT_TRUE(GameStarted);
        const MultiGameFullData* held = GetFullDataByIdo(turn);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(held->complete);
        // Of the old host's two signed turns, the one whose signature is lowest.
        testsupport::Bytes lowest = mark(1);
        if (holders == Holders::two) {
            const MultiTurnSeal a = keys.seal(1, turn, mark(1)), b = keys.seal(1, turn, mark(2));
            if (std::memcmp(b.signature, a.signature, sizeof a.signature) < 0) lowest = mark(2);
        }
        const testsupport::Bytes expected = holders == Holders::pause   ? pause
                                            : holders == Holders::two   ? lowest
                                            : holders == Holders::three ? mark(1)
                                                                        : testsupport::Bytes{};
        EXPECT_EQ(held->data, expected) << "the old host's records as his seal proves them";
        EXPECT_EQ(held->seal.signer == 1, !expected.empty()) << "the turn goes out under the old host's seal it is";
        // The player sent out leaves the game on every peer: the new host's next turn says so.
        const int sent_out = holders == Holders::forged_pause ? 4 : holders == Holders::three ? 5 : 0;
        const testsupport::Bytes left = testsupport::record(MULTI_PLAYER_LEAVING, 2, {testsupport::i32(sent_out)});
        EXPECT_EQ(std::search(new_data.current.data.begin(), new_data.current.data.end(), left.begin(), left.end()) !=
                      new_data.current.data.end(),
                  sent_out != 0);
        if (holders == Holders::forged_pause) {
            EXPECT_EQ(log.count("NETWORK: Bo (empire 4) sent turn " + std::to_string(turn) +
                                " whole under a seal that is not the old host's (its signature is not empire 1's over "
                                "it); he is sent out of the game"),
                      1);
        }
        if (holders == Holders::unsealed) {
            EXPECT_EQ(log.count("Multi_HostChange: the whole turn " + std::to_string(turn) +
                                " from empire 4 carries no seal: nothing in it is taken"),
                      1);
        }
        if (holders == Holders::two) {
            EXPECT_EQ(log.count("Multi_HostChange: turn " + std::to_string(turn) +
                                " is held in versions that differ, each under a valid seal of a host that left; the "
                                "one whose signature is lowest is the turn, on every peer"),
                      1);
        }
        if (holders == Holders::three) {
            EXPECT_EQ(log.count("NETWORK: Liar (empire 5) sent turn " + std::to_string(turn) +
                                " whole under a seal that is not the old host's (its signature is not empire 1's over "
                                "it); he is sent out of the game"),
                      1);
        }
    }
}

// After the change a returning player holds a turn whole as the old host merged it; the new host sends it on
// otherwise (most of the holders held it so, or it sent this player out): the player, who would replay another turn
// than the others, leaves out of step alone, told why, and the log names the turn.
TEST_F(HostChange, AReturningPlayerWhoHoldsATurnOtherwiseThanTheNewHostSendsItLeavesOutOfStep) {
    game_as(4);
    const int turn = Multi_ido + 2;
    const testsupport::Bytes own = testsupport::record(1500, 4, {testsupport::i32(4)});
    Multi_ReceiveGameData(MultiGameData(4, own.size(), own.data()), turn);
    const testsupport::Bytes merged =
        testsupport::turn_packet(1, turn, {testsupport::record(MULTI_PAUSE, 1, {testsupport::Bytes{1}}), own});
    Multi_ReceivePacket(MultiServer->id, merged.data(), merged.size());
    ASSERT_TRUE(GetFullDataByIdo(turn)->complete);
    // The new host answers the reconnection while the player waits for it.
    clock.on_delay = [&] {
        if (relay->count_sent("cmd:connect,") > 0 && qtvserver::instance->ackstate == 1) relay->deliver("ack:ok");
        if (relay->count_sent("cmd:send,fp:105201,tc:77,tp:5201|") > 0 && MultiServer && MultiServer->state == MultiLinkState::hello)
            relay->deliver(answer_of(RELAY_OF_2));
    };
    host_goes();
    ASSERT_NE(MultiServer, nullptr);
    ASSERT_TRUE(SuperVisor == false && GameStarted);
    // Then the turn as the new host settled it: without the old host's pause that this player holds.
    const testsupport::Bytes settled = testsupport::turn_packet(2, turn, {own});
    relay->deliver("fc:77,fp:5201,tp:105201|" +
                   StringEncoder::base64_encode(std::string(settled.begin(), settled.end()), false));
    testsupport::LogCapture log;
    qtvserver_update();
    MultiHandleClosure();
    EXPECT_EQ(YouAreDisconnected, 1);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_OUT_OF_STEP);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(log.count("NETWORK: the game ends out of step after the host change: turn " + std::to_string(turn) +
                        " is held here otherwise than the host sent it"),
              1);
}

TEST_F(HostChange, AKickedClientGoesToTheMainMenuInsteadOfChangingHosts) {
    game_as(4);
    YouAreDisconnected = 1;
    YouAreDisconnectedReason = MULTI_REASON_KICKED_BY_HOST;
    Multi_HostLost();
    EXPECT_TRUE(GameStarted) << "nothing happens inside the relay client's delivery";
    Multi_HandleHostLost();
    EXPECT_EQ(ServerBirodalom, 1);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_KICKED_BY_HOST);
}

// The relay that could not carry a message of the link to a host still there closes that link: the player leaves
// for the menu, told so and how to come back, and starts no host change of his own (in a game of two he would play
// on alone while the host hands his empire to the computer). The host's end with no word of the relay's before it is
// still the host leaving.
TEST_F(HostChange, ALinkToTheHostThatTheRelayClosedForALostMessageIsLeftNotTakenForTheHostLeaving) {
    constexpr int RELAY_OF_1 = 11;
    struct Case {
        const char* relay_says;
        bool lost;
    };
    for (const Case& c : {Case{"lost:11,5200,105200", true}, Case{"", false}}) {
        SCOPED_TRACE(c.relay_says);
        TearDown();
        SetUp();
        game_as(2, false);
        auto* socket = new KeldraSocket;
        relay->deliver("ack:ok");
        ASSERT_EQ(socket->Connect(("client_" + std::to_string(RELAY_OF_1)).c_str(), MULTI_HOST_PORT, 4000), 1);
        MultiServer->socket = socket;
        socket->owner = MultiServer;
        testsupport::LogCapture log;
        if (c.lost) relay->deliver(c.relay_says);
        relay->deliver("fc:" + std::to_string(RELAY_OF_1) + ",fp:0,tp:105200|");
        qtvserver_update();
        Multi_HandleHostLost();
        const int left = log.count("NETWORK: the relay lost a message of this program's link to the host (relay client "
                                   "11) and closed it; the game is left, to be joined again");
        if (c.lost) {
            EXPECT_EQ(left, 1);
            EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_RELAY_LOST_LINK);
            EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
            EXPECT_FALSE(GameStarted);
            EXPECT_FALSE(SuperVisor);
            EXPECT_EQ(ServerBirodalom, 1);
            EXPECT_EQ(PlayerKi[1], 1) << "the host's empire stays the host's";
            EXPECT_EQ(log.count("NETWORK: host change"), 0);
            EXPECT_STRNE(Szovegek[7], "Kate (server) left the game, now you are the only one in.");
        } else {
            EXPECT_EQ(left, 0);
            EXPECT_EQ(YouAreDisconnected, 0) << "reason " << YouAreDisconnectedReason;
            EXPECT_TRUE(SuperVisor);
            EXPECT_STREQ(Szovegek[7], "Kate (server) left the game, now you are the only one in.");
        }
    }
}

} // namespace
