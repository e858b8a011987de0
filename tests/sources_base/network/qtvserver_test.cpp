/*
 * Drives the relay client from both sides: text messages go straight into its parser, and a fake
 * relay records what it sends and supplies the answers to connects. Sockets are filed by local
 * port and then by the peer's client number, with client 0 standing for the listening or bound
 * socket that serves everybody. Most rules checked here follow from that lookup: who gets data,
 * whom an empty delivery closes, and what a departure or a lost link ends. Time comes from a fake
 * clock and from the milliseconds passed to update. The relay client is a shared instance, so each
 * test starts and ends with a full reset.
 */
#include "sources_base/network/qtvserver.h"

#include "sources_base/network/keldra_socket.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_relay.h"
#include "tests/support/log_capture.h"

#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// An owner that keeps what its socket tells it.
class RelayTestOwner : public SocketOwner {
public:
    void OnReceive(int length, void* bytes) override {
        received.emplace_back(static_cast<const char*>(bytes), size_t(length));
        // Reads one byte past the reported length, which relies on the receive buffer carrying a
        // zero after the data. The flag describes the latest delivery only.
        terminated = static_cast<const char*>(bytes)[length] == 0;
    }
    void OnCloseSocket() override { ++closes; }
    void OnDeleteSocket() override { ++deletes; }
    std::vector<std::string> received;
    bool terminated = false;
    int closes = 0;
    int deletes = 0;
};

class RelayClient : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    // Runs before the fixture's members are destroyed, so the fake clock and relay still exist
    // during the reset.
    void TearDown() override { Legacy_ResetAll(); }
    void parse(const std::string& m) { qtvserver::instance->parsemsg(m); }
    static std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

    testsupport::FakeClock clock{100000};
    testsupport::FakeRelay relay;
};

TEST_F(RelayClient, TheGameListIsReplacedOrKeptOnAnError) {
    // Games are separated by |, fields by commas, and a key from its value by a colon. The name
    // arrives in base64, an empty name leaves no entry, and id:7:8:9 keeps only the 7.
    parse("gamelist:nfr:3,nam:" + b64("Anna") + ",lng:1|nfr:2,nam:,lng:2|id:7:8:9");
    ASSERT_EQ(qtv_servergames.size(), 3u);
    EXPECT_EQ(qtv_servergames[0], (std::map<std::string, std::string>{{"nfr", "3"}, {"nam", "Anna"}, {"lng", "1"}}));
    EXPECT_EQ(qtv_servergames[1].count("nam"), 0u);
    EXPECT_EQ(qtv_servergames[2].at("id"), "7");
    EXPECT_EQ(qtv_gamequerystate, 3);
    EXPECT_EQ(qtv_lastquerytime, 100000u);
    clock.advance(10);
    // An error sets state 4 and keeps the old three games, yet still counts as an answer for the
    // query time. An empty list is a valid answer instead: state 3 and no games.
    parse("gamelist:error,no database");
    EXPECT_EQ(qtv_gamequerystate, 4);
    EXPECT_EQ(qtv_servergames.size(), 3u);
    EXPECT_EQ(qtv_lastquerytime, 100010u);
    parse("gamelist:");
    EXPECT_EQ(qtv_gamequerystate, 3);
    EXPECT_TRUE(qtv_servergames.empty());
}

TEST_F(RelayClient, PingsAreAnsweredAndTheirAbsenceClosesTheLink) {
    qtvserver::instance->update(0, 20000);
    parse("ping:42");
    EXPECT_EQ(relay.take_sent(), std::vector<std::string>{"pong:42"});
    // The ping sets the silence back to 0, while the maximum keeps the longest silence seen,
    // 20000.
    EXPECT_EQ(qtv_timepassed, 0u);
    EXPECT_EQ(qtv_timepassed_max, 20000u);
    EXPECT_EQ(qtvserver::instance->ackstate, 0) << "a pong is no command";
    qtvserver::instance->update(0, 0); // waits and paused frames do not count
    // Exactly 30000 ms of silence is still tolerated; the one further millisecond below takes the
    // link down.
    qtvserver::instance->update(0, 30000);
    EXPECT_EQ(qtvserver::instance->linkup.load(), 1);
    qtvserver::instance->update(0, 1);
    EXPECT_EQ(qtvserver::instance->linkup.load(), 0);
}

TEST_F(RelayClient, AQueryWithinFiveSecondsOfTheLastAnswerIsDeferred) {
    qtv_lastquerytime = clock.ticks() - 4000;
    qtvserver_query("first");
    // A deferred query is held in a single place, so the later text replaces the earlier one and
    // only one command goes out.
    qtvserver_query("latest");
    EXPECT_EQ(qtv_gamequerystate, 2);
    EXPECT_TRUE(relay.take_sent().empty());
    // 4000 + 1001 = 5001 ms since the last answer, just past the five seconds, so the next update
    // sends the waiting query.
    clock.advance(1001);
    qtvserver::instance->update(0, 16);
    EXPECT_EQ(qtv_gamequerystate, 1);
    EXPECT_EQ(relay.take_sent(), std::vector<std::string>{"cmd:query,plf:12,str:latest"});
    // Losing the link while the query is unanswered ends it in state 4, so that it does not stay
    // pending.
    relay.set_up(false);
    qtvserver::instance->update(0, 16);
    EXPECT_EQ(qtv_gamequerystate, 4);
}

TEST_F(RelayClient, ConnectRegistersTheOutgoingPortAndKeepsItOnlyWhenAccepted) {
    KeldraSocket a;
    // The answer is queued first because Connect waits for it before it returns.
    relay.deliver("ack:ok");
    EXPECT_EQ(a.Connect("client_17", 5200, 4000), 1);
    // The outgoing port is the target port plus 100000, here 5200 + 100000 = 105200, and the
    // client number is taken from the end of client_17. A bare number such as 18 works too.
    EXPECT_EQ(relay.take_sent(), std::vector<std::string>{"cmd:connect,fp:105200,tc:17,tp:5200"});
    EXPECT_EQ(a.state, 2);
    ASSERT_EQ(qtvserver::instance->sockets.count(105200), 1u);
    EXPECT_EQ(qtvserver::instance->sockets[105200].at(17).sock, &a);

    // Only the exact text ack:ok accepts. A trailing space or an empty answer counts as a refusal,
    // and the port registered for the attempt is removed again.
    for (const char* answer : {"ack:refused", "ack:ok ", "ack:"}) {
        SCOPED_TRACE(answer);
        KeldraSocket b;
        relay.deliver(answer);
        EXPECT_EQ(b.Connect("18", 5201, 4000), 0);
        EXPECT_EQ(b.state, 1);
        EXPECT_EQ(qtvserver::instance->sockets.count(105201), 0u);
    }
    KeldraSocket c; // no answer: the time-out
    EXPECT_EQ(c.Connect("19", 5201, 30), 0);
    EXPECT_EQ(qtvserver::instance->sockets.count(105201), 0u);
}

TEST_F(RelayClient, ClosingSendsOneDisconnectAndForgetsTheSocket) {
    KeldraSocket a;
    relay.deliver("ack:ok");
    ASSERT_EQ(a.Connect("client_5", 5200, 4000), 1);
    relay.take_sent();
    a.Close();
    a.Close();
    EXPECT_EQ(relay.take_sent(), std::vector<std::string>{"cmd:disconnect,fc:5,fp:5200"});
    EXPECT_TRUE(qtvserver::instance->sockets.empty());
}

TEST_F(RelayClient, DataReachesItsSocketWithATerminatorAndEmptyDataCloses) {
    // Declared outside the block so that it outlives the socket, whose destruction reports to it
    // through OnDeleteSocket.
    RelayTestOwner owner;
    {
        KeldraSocket a;
        a.owner = &owner;
        relay.deliver("ack:ok");
        ASSERT_EQ(a.Connect("client_5", 5200, 4000), 1);
        // The zero byte in the middle shows that the length, not a terminator, decides how much is
        // delivered.
        parse("fc:5,fp:5200,tp:105200|" + b64(std::string("ab\0c", 4)));
        ASSERT_EQ(owner.received.size(), 1u);
        EXPECT_EQ(owner.received[0], std::string("ab\0c", 4));
        EXPECT_TRUE(owner.terminated);
        parse("fc:5,fp:5200,tp:105200|");
        EXPECT_EQ(owner.closes, 1);
        EXPECT_EQ(a.state, 4);
    }
    EXPECT_EQ(owner.deletes, 1);
}

// The relay that could not keep a message of a connection says so and then ends it: the log names the connection
// and the socket closes as its peer's end closes it.
TEST_F(RelayClient, AMessageTheRelayLostIsLoggedAndItsConnectionCloses) {
    RelayTestOwner owner;
    KeldraSocket a;
    a.owner = &owner;
    relay.deliver("ack:ok");
    ASSERT_EQ(a.Connect("client_5", 5200, 4000), 1);
    testsupport::LogCapture log;
    parse("lost:5,5200,105200");
    // The sender's port is 0 here although the connection was made to 5200: the socket is found by
    // its own port and the peer's client number.
    parse("fc:5,fp:0,tp:105200|");
    EXPECT_EQ(log.count("NETWORK: the relay lost a message between relay client 5 (port 5200) and this program (port "
                        "105200); it ends that connection at both ends"),
              1);
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(a.state, 4);
}

TEST_F(RelayClient, DataWithoutAReaderIsDroppedNotKept) {
    parse("fc:9,fp:1,tp:777|" + b64("unread"));
    EXPECT_TRUE(qtvserver::instance->sockets.empty());
    KeldraSocket a;
    relay.deliver("ack:ok");
    ASSERT_EQ(a.Connect("client_5", 5200, 4000), 1);
    // The port is known but client 6 has no connection on it, so the data is dropped and no entry
    // is made for that client.
    parse("fc:6,fp:1,tp:105200|" + b64("from a stranger"));
    EXPECT_EQ(qtvserver::instance->sockets[105200].count(6), 0u);
}

TEST_F(RelayClient, DatagramsAnswerTheLastSenderAndBroadcastToClientZero) {
    RelayTestOwner owner;
    DatagramSocket d;
    d.owner = &owner;
    d.Create(2);
    d.Bind(5202);
    // Receiving a datagram records its sender in lastclient, which SendToLast then uses as its
    // target.
    parse("fc:31,fp:5202,tp:5202|" + b64("who"));
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(d.lastclient, 31);
    relay.take_sent();
    d.SendToLast("me", 2);
    d.SendBroadcast("all", 3);
    const auto data = relay.take_data();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].head, "fp:5202,tc:31,tp:5202");
    EXPECT_EQ(data[1].head, "fp:5202,tc:0,tp:5202");
    EXPECT_EQ(data[1].bytes, "all");
}

TEST_F(RelayClient, ADisconnectedClientsSocketsCloseOnEveryPort) {
    RelayTestOwner owner;
    KeldraSocket listener;
    listener.Create(1);
    listener.Bind(5200);
    listener.Listen();
    KeldraSocket a, b, other;
    for (KeldraSocket* s : {&a, &b, &other}) s->owner = &owner;
    a.state = b.state = other.state = 2;
    a.localport = 5200;
    a.peerclient = 8;
    b.localport = 5201;
    b.peerclient = 8;
    other.localport = 5200;
    other.peerclient = 9;
    // Listener, a and other share port 5200 and differ only in the client they are filed under, so
    // a departure has to pick by client and search every port.
    for (KeldraSocket* s : {&a, &b, &other}) qtvserver::instance->registersocket(s);
    relay.take_sent();
    testsupport::LogCapture log;
    parse("disconnected:8");
    // The log says who left and what it ended; departures of others, which the relay tells everybody, are counted.
    EXPECT_EQ(log.count("NETWORK: relay client 8 has left; 2 connection(s) of ours to it closed"), 1);
    for (int c = 100; c < 120; ++c) parse("disconnected:" + std::to_string(c));
    // Twenty unrelated departures leave just five lines, so a busy relay does not fill the log.
    EXPECT_EQ(log.count("has left; no connection of ours was to it"), 5);
    EXPECT_EQ(owner.closes, 2);
    EXPECT_EQ(a.state, 4);
    EXPECT_EQ(b.state, 4);
    EXPECT_EQ(other.state, 2);
    // One disconnect goes out for each closed socket. The port is 0 because these sockets were set
    // up by hand without a peerport.
    EXPECT_EQ(relay.take_sent(),
              (std::vector<std::string>{"cmd:disconnect,fc:8,fp:0", "cmd:disconnect,fc:8,fp:0"}));
}

TEST_F(RelayClient, ALostLinkClosesEverySocketOnceAndCallsBack) {
    RelayTestOwner owner;
    int calls = 0;
    qtvserver_disconnectcallback = [&calls] { ++calls; };
    KeldraSocket a;
    a.owner = &owner;
    relay.deliver("ack:ok");
    ASSERT_EQ(a.Connect("client_5", 5200, 4000), 1);
    relay.set_up(false);
    qtvserver::instance->update(0, 16);
    // The second update finds the link still down and must neither close the socket nor call back
    // again.
    qtvserver::instance->update(0, 16);
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(calls, 1);
    // The callback holds a reference to the local counter, so it has to be cleared before the test
    // returns.
    qtvserver_disconnectcallback = nullptr;
}

// An empty delivery ends a connection: it closes the connected socket of its sender at that port, never the
// listening or bound socket the port has for everybody (the game's 5200 and 5201, discovery's 5202).
TEST_F(RelayClient, AnEmptyDeliveryClosesOnlyItsSendersConnectedSocket) {
    RelayTestOwner owner;
    KeldraSocket host, client;
    for (KeldraSocket* l : {&host, &client}) {
        l->owner = &owner;
        l->Create(1);
        l->Bind(l == &host ? 5200 : 5201);
        l->Listen();
    }
    DatagramSocket discovery;
    discovery.owner = &owner;
    discovery.Create(2);
    discovery.Bind(5202);
    KeldraSocket accepted;
    accepted.owner = &owner;
    accepted.state = 2;
    accepted.localport = 5200;
    accepted.peerclient = 8;
    accepted.peerport = 105200;
    qtvserver::instance->registersocket(&accepted);
    // Client 9 has no connection here, and client 8 has one, but on port 5200 only. Client 0 is
    // the number the shared sockets are filed under, so a plain lookup of the sender would find
    // the listener itself.
    for (const char* forged : {"fc:9,fp:0,tp:5200|", "fc:9,fp:0,tp:5201|", "fc:9,fp:0,tp:5202|", "fc:8,fp:0,tp:5201|",
                               "fc:8,fp:0,tp:5202|", "fc:0,fp:0,tp:5200|"}) {
        SCOPED_TRACE(forged);
        parse(forged);
        EXPECT_EQ(owner.closes, 0);
        EXPECT_EQ(host.state, 3);
        EXPECT_EQ(client.state, 3);
        EXPECT_EQ(discovery.state, 2);
        EXPECT_EQ(accepted.state, 2);
    }
    parse("fc:8,fp:0,tp:5200|");
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(accepted.state, 4);
    EXPECT_EQ(host.state, 3);
    // The three are still filed for everybody, where connection requests and datagrams find them.
    for (int port : {5200, 5201, 5202}) EXPECT_EQ(qtvserver::instance->sockets[port][0].sock != nullptr, true) << port;
}

// A connection request for a port where nothing listens (a host that left its game) is ended at once: the asker
// hears that nobody is there. The answer leaves a connect of this program's own under way as it stood.
TEST_F(RelayClient, AConnectRequestReachesOnlyAListenerAndElsewhereIsEndedAtOnce) {
    // Stands for a connect still waiting for its answer; the disconnect sent below must not
    // overwrite that state.
    qtvserver::instance->ackstate = 2;
    parse("fc:4,fp:105200,tp:5200|!connect!");
    EXPECT_TRUE(qtvserver::instance->sockets.empty());
    EXPECT_EQ(relay.take_sent(), std::vector<std::string>{"cmd:disconnect,fc:4,fp:105200"});
    EXPECT_EQ(qtvserver::instance->ackstate, 2);
}

// A connection request names the mark of the address the relay sees its sender at: kept for that client (a malformed
// one, an address in the clear among them, is no mark) until the relay says it left or the link goes.
TEST_F(RelayClient, AConnectRequestTellsTheMarkOfTheAddressItsSenderIsSeenAt) {
    KeldraSocket listener;
    listener.Create(1);
    listener.Bind(5200);
    listener.Listen();
    const std::pair<const char*, const char*> cases[] = {
        {"fc:4,fp:105200,tp:5200,fa:0123456789abcdef|!connect!", "0123456789abcdef"},
        {"fc:4,fp:105200,tp:5200,fa:ffffffff00000000|!connect!", "ffffffff00000000"},
        {"fc:4,fp:105200,tp:5200|!connect!", ""},
        {"fc:4,fp:105200,tp:5200,fa:|!connect!", ""},
        // An address in the clear is no mark, nor a mark of another length or of other digits.
        {"fc:4,fp:105200,tp:5200,fa:127.0.0.2|!connect!", ""},
        {"fc:4,fp:105200,tp:5200,fa:0123456789abcde|!connect!", ""},
        {"fc:4,fp:105200,tp:5200,fa:0123456789abcdef0|!connect!", ""},
        {"fc:4,fp:105200,tp:5200,fa:0123456789ABCDEF|!connect!", ""},
        {"fc:4,fp:105200,tp:5200,fa:0123456789abcdeg|!connect!", ""},
    };
    for (const auto& [message, address] : cases) {
        SCOPED_TRACE(message);
        // Gives client 4 a valid mark before each case, so an empty result proves that the later
        // request removed it. A mark is exactly 16 digits from 0-9 and a-f in lower case.
        parse("fc:4,fp:105200,tp:5200,fa:9999999999999999|!connect!");
        parse(message);
        EXPECT_EQ(qtvserver::instance->peeraddress(4), address);
    }
    parse("fc:5,fp:105200,tp:5200,fa:3333333333333333|!connect!");
    parse("disconnected:5");
    EXPECT_EQ(qtvserver::instance->peeraddress(5), "");
    // Client 4 has no mark at this point because the last case above was malformed, not because
    // client 5 left.
    EXPECT_EQ(qtvserver::instance->peeraddress(4), "");
    // Sets a fresh mark, so that the empty result after the update can only come from the lost
    // link.
    parse("fc:4,fp:105200,tp:5200,fa:2222222222222222|!connect!");
    relay.set_up(false);
    qtvserver::instance->update(0, 16);
    EXPECT_EQ(qtvserver::instance->peeraddress(4), "");
}

} // namespace
