/*
 * Checks how ping round trips are timed, averaged and turned into speed changes. The first fixture
 * sets up a running game with two human empires: SendPing opens a cycle, the fake clock moves on,
 * and ReceivePong or a further SendPing ends it. Results are read from PingTimes, the mean and the
 * log of sent records. The second fixture adds a fake relay and link objects, so that ping and
 * answer travel as bytes. The state is global and is reset around each test.
 */
#include "sources_base/network/multi_ping.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PingSpeed : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        Multi_SendLog.clear();
        EN = 1;
        SuperVisor = true;
        MultiPlayerMode = GameStarted = true;
        ProgramPlayers = 4;
        // The value 1 makes an empire human. Only empires 1 and 2 are, so a single pong from
        // empire 2 completes a cycle.
        for (int e = 1; e <= 18; ++e) PlayerKi[e] = e <= 2 ? 1 : 2;
        Multiplayer_speed = 1;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // One cycle answered by empire 2 after ms.
    void answered_cycle(uint32_t ms) {
        // LastPingID must be read after SendPing, because a pong that carries an earlier ID is
        // ignored.
        SendPing();
        clock.advance(ms);
        ReceivePong(2, LastPingID);
    }
    // The speeds sent as record 1027, in order.
    static std::vector<int> speeds_sent() {
        std::vector<int> out;
        // The speed is the low 16 bits of the record, low byte first.
        for (const MultiSendRecord& r : Multi_SendLog)
            if (r.type == 1027 && r.data.size() == 4) out.push_back(r.data[0] | (r.data[1] << 8));
        return out;
    }

    testsupport::FakeClock clock{5000};
};

TEST_F(PingSpeed, SlowAnswersRaiseTheMeanAndTheSpeedStepsUpAfterTheThirdCycle) {
    const struct {
        int mean;
        std::vector<int> sent;
    } cycles[] = {{233, {}}, {388, {}}, {491, {2}}};
    // The expected means fit two thirds of the old mean plus a third of the answer, each rounded
    // down: 233, then 155 + 233 = 388, then 258 + 233 = 491.
    for (const auto& c : cycles) {
        answered_cycle(700);
        EXPECT_EQ(CheckPingStat_MeanValue(), c.mean);
        EXPECT_EQ(speeds_sent(), c.sent) << "the speed changes only at the replay of record 1027";
        EXPECT_EQ(PingTimes[2], 0) << "the statistics took the answer";
    }
    EXPECT_EQ(Multi_SendLog.back().empire, 1);
}

TEST_F(PingSpeed, AMeanBelowTheBandStepsDownOneSpeedOnly) {
    Multiplayer_speed = 3;
    answered_cycle(1170); // mean 390: below 400, not below 200
    EXPECT_EQ(CheckPingStat_MeanValue(), 390);
    EXPECT_EQ(speeds_sent(), std::vector<int>{2});
}

TEST_F(PingSpeed, ASingleHumanDropsStraightToSpeedOne) {
    PlayerKi[2] = 2;
    Multiplayer_speed = 5;
    SendPing();
    EXPECT_TRUE(speeds_sent().empty()) << "the first ping has no cycle before it";
    // With no other human to wait for, the second ping closes the first cycle with a mean of 0,
    // and the speed goes from 5 to 1 in one step.
    SendPing();
    EXPECT_EQ(CheckPingStat_MeanValue(), 0);
    EXPECT_EQ(speeds_sent(), std::vector<int>{1});
}

TEST_F(PingSpeed, AnUnansweredPingCountsAsAMillionCappedForTheMean) {
    DEBUGX = true;
    SendPing();
    clock.advance(300);
    SendPing(); // forced: empire 2 never answered
    // The missing answer enters the statistics as 1000000 but the mean as 5000, and 5000 / 3 gives
    // 1666.
    EXPECT_EQ(CheckPingStat_MeanValue(), 5000 / 3);
    EXPECT_EQ(speeds_sent(), std::vector<int>{6}) << "1666 is above every band up to speed 6's";
    EXPECT_STREQ(Szovegek[7], "Ping statistics: min -1 max 1000000 (forced)");
    EXPECT_EQ(SzovegSzin[7], 3);
    DEBUGX = false;
}

TEST_F(PingSpeed, AnOldPongIsIgnored) {
    SendPing();
    const int old = LastPingID;
    clock.advance(100);
    SendPing();
    // A negative entry means the answer is still outstanding; the pong turns it into the elapsed
    // milliseconds.
    const int32_t out = PingTimes[2];
    ASSERT_LT(out, 0);
    clock.advance(50);
    ReceivePong(2, old);
    EXPECT_EQ(PingTimes[2], out);
    ReceivePong(2, LastPingID);
    EXPECT_EQ(LastPingCheck, LastPingID) << "the answer completed the cycle";
}

TEST_F(PingSpeed, PongsFromOutsideTheEightPlayersChangeNothing) {
    PlayerKi[3] = 1; // still out after empire 2 answers: the cycle stays open
    SendPing();
    const int32_t out = PingTimes[2];
    for (const int e : {0, -1, 9, 18, 30000}) ReceivePong(e, LastPingID);
    EXPECT_EQ(PingTimes[2], out);
    EXPECT_EQ(LastPingCheck, 0);
    // A second answer to the same ping would add the time again: the round trip is taken once.
    clock.advance(80);
    ReceivePong(2, LastPingID);
    // Empire 3 still owes its answer, so the 80 stays readable here; a completed cycle would have
    // set it back to 0.
    EXPECT_EQ(PingTimes[2], 80);
    clock.advance(80);
    ReceivePong(2, LastPingID);
    EXPECT_EQ(PingTimes[2], 80);
}

// The ping on the host's links and the client's answer through the framing.
class PingLinks : public PingSpeed {
protected:
    static KeldraSocket* socket_of(int client) {
        auto* s = new KeldraSocket;
        s->state = 2;
        s->localport = MULTI_HOST_PORT;
        s->peerclient = client;
        s->peerport = 105200;
        qtvserver::instance->registersocket(s);
        return s;
    }
    MultiPlayer* game_link(int16_t id, bool started) {
        MultiPlayer* link = new MultiPlayer(socket_of(100 + id));
        link->id = id;
        link->slot = int16_t(MultiListNum);
        if (started) link->StartGame();
        MultiList[MultiListNum++] = link;
        return link;
    }
    testsupport::FakeRelay relay;
};

TEST_F(PingLinks, TheHostPingsEachHumanOnItsGameLinkAndTakesTheAnswer) {
    ProgramPlayers = 4;
    PlayerKi[3] = 1;
    // Ties each empire to the id of the link that carries its messages: empire 2 to link 4, empire
    // 3 to link 5.
    PlayerHanyasKliens[2] = 4;
    PlayerHanyasKliens[3] = 5;
    MultiPlayer* two = game_link(4, true);
    game_link(5, false); // still in the lobby's framing: no ping
    // Throws away whatever the link setup sent, so that the count below covers the ping alone.
    relay.take_data();
    SendPing();
    const auto sent = relay.take_data();
    ASSERT_EQ(sent.size(), 1u);
    // The explicit length 6 is needed because the message contains zero bytes.
    EXPECT_EQ(sent[0].bytes, std::string("\x28\x00\x01\x00\x01\x00", 6));
    EXPECT_LT(PingTimes[3], 0) << "empire 3 was asked in its turn, its link could not carry it";
    clock.advance(120);
    const uint8_t pong[6] = {41, 0, 1, 0, 2, 0};
    two->OnReceive(6, const_cast<uint8_t*>(pong));
    EXPECT_EQ(PingTimes[2], 120);
}

} // namespace
