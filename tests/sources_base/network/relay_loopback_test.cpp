// The relay client against our relay server in its own process on the loopback address, with a peer of the
// test's own as the game's host.
#include "sources_base/network/multi_link.h"

#include "sources_base/menus/mainscr.h"
#include "sources_base/network/multi_migrate.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/main.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/greeting.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/relay_process.h"
#include "tests/support/scoped_thread.h"

#include "kxlib/Game/game.h"
#include "kxlib/stdh/clock.h"
#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Time that moves only when the test moves it; a wait of the code under test sleeps for real (the network thread's
// period), so that no time passes behind the test's back.
class StillClock : public kxclock::source_t {
public:
    StillClock() { kxclock::set_source(this); }
    ~StillClock() override { kxclock::set_source(nullptr); }
    uint32_t ticks() override { return now.load(); }
    void delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::atomic<uint32_t> now{100000};
};

class RelayLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        saved_address = qtv_serveraddress;
        saved_port = qtv_serverport;
    }
    void TearDown() override {
        Legacy_ResetAll();
        game::unregisterScreen(string_hash_t("serverrefresh"));
        qtv_serveraddress = saved_address;
        qtv_serverport = saved_port;
    }
    // Runs the client's update until the condition holds.
    static bool pump_until(const std::function<bool()>& done) {
        return testsupport::wait_until([&] {
            qtvserver_update();
            return done();
        });
    }
    static std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

    std::string saved_address;
    int32_t saved_port = 0;
    // Set by a test whose client's network thread must see it until the client is gone (in TearDown).
    std::optional<StillClock> still_clock;
};

// The network thread takes from the send queue under its lock; so does the test.
bool relay_queue_sent() {
    std::lock_guard<std::mutex> lock(qtvserver::instance->outmutex);
    return qtvserver::instance->outqueue.empty();
}

TEST_F(RelayLoopback, AClientJoinsAHostChatsAndSeesItGo) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    auto host = std::make_unique<testsupport::RelayPeer>(relay.port());
    ASSERT_NE(host->id(), 0);
    ASSERT_TRUE(qtvserver_init(false));
    const std::string me = std::to_string(qtvserver::instance->myid);
    ASSERT_NE(me, "0");
    ASSERT_NE(me, std::to_string(host->id()));

    MultiPlayerMode = true;
    const MultiError joined = MultiConnectClient(("client_" + std::to_string(host->id())).c_str(), true);
    ASSERT_EQ(joined.error, 0);
    std::string m;
    ASSERT_TRUE(host->receive_starting("fc:", m));
    // With the mark of the address the relay sees, sixteen hex digits, and not the address.
    const std::string head = "fc:" + me + ",fp:105200,tp:5200,fa:";
    ASSERT_EQ(m.substr(0, head.size()), head) << m;
    ASSERT_EQ(m.size(), head.size() + 16 + std::string("|!connect!").size()) << m;
    EXPECT_EQ(m.substr(head.size(), 16).find_first_not_of("0123456789abcdef"), std::string::npos) << m;
    EXPECT_EQ(m.substr(head.size() + 16), "|!connect!") << m;
    ASSERT_TRUE(host->receive_starting("fc:", m));
    EXPECT_EQ(m, "fc:" + me + ",fp:105200,tp:5200|" + b64(testsupport::greeting(false, false, 0)));

    // The host greets the client with id 2; the client takes it and says its player's name under it.
    ASSERT_TRUE(host->send("cmd:send,fp:5200,tc:" + me + ",tp:105200|" + b64(testsupport::greeting(false, true, 2))));
    ASSERT_TRUE(pump_until([] { return MultiServer && MultiServer->id == 2 && MultiServer->state == MultiLinkState::item_header; }));
    ASSERT_TRUE(pump_until([] { return relay_queue_sent(); }));
    ASSERT_TRUE(host->receive_starting("fc:", m));
    EXPECT_EQ(m, "fc:" + me + ",fp:105200,tp:5200|" + b64(std::string("\x09\0\x0b\0\0\0\x02\0Player\0\0\0\0\0", 19)));

    SendLine("hi");
    ASSERT_TRUE(pump_until([] { return relay_queue_sent(); }));
    ASSERT_TRUE(host->receive_starting("fc:", m));
    EXPECT_EQ(m, "fc:" + me + ",fp:105200,tp:5200|" + b64(std::string("\x01\0\x03\0\0\0\x02\0hi\0", 11)));

    // A game-phase ping from the host after the start item is answered at once with the own empire.
    EN = 2;
    ASSERT_TRUE(host->send("cmd:send,fp:5200,tc:" + me + ",tp:105200|" +
                           b64(std::string("\x1f\0\x01\0\0\0\0\0\x01\x28\0\x09\0\0\0", 15))));
    ASSERT_TRUE(pump_until([] { return MultiServer->IsGameStarted() && relay_queue_sent(); }));
    ASSERT_TRUE(host->receive_starting("fc:", m));
    EXPECT_EQ(m, "fc:" + me + ",fp:105200,tp:5200|" + b64(std::string("\x29\0\x09\0\x02\0", 6)));

    // The host's program goes: the relay tells the client, whose link closes.
    host.reset();
    ASSERT_TRUE(pump_until([] { return MultiServer->closed == 1; }));
}

// A running game of two through the real relay, this program the client: it reads nothing for a while (its parser
// is behind, so its network thread stops reading) while the host sends on their link, past the host's share of its
// output. The relay ends the link at both ends, saying why; the client leaves for the menu told so (reason 30)
// rather than taking it for the host's leaving, which would have it play on alone.
TEST_F(RelayLoopback, AGameLinkTheRelayEndsForALostMessageIsLeftForTheMenuNotTakenForTheHostLeaving) {
    // The client reads again only once its parser has caught up, and answers no ping before: only a hang may take
    // so long that the relay drops it for reading or saying nothing.
    constexpr int hang_ms = 10 * 60 * 1000;
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, hang_ms, hang_ms, 0, hang_ms);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    testsupport::RelayPeer host(relay.port());
    ASSERT_NE(host.id(), 0);
    ASSERT_TRUE(qtvserver_init(false));
    const std::string me = std::to_string(qtvserver::instance->myid);
    MultiPlayerMode = true;
    ASSERT_EQ(MultiConnectClient(("client_" + std::to_string(host.id())).c_str(), true).error, 0);
    const std::string to_me = "cmd:send,fp:5200,tc:" + me + ",tp:105200|";
    ASSERT_TRUE(host.send(to_me + b64(testsupport::greeting(false, true, 2))));
    // The start item: the link reads game packets from here.
    ASSERT_TRUE(host.send(to_me + b64(std::string("\x1f\0\x01\0\0\0\0\0\x01", 9))));
    ASSERT_TRUE(pump_until([] { return MultiServer && MultiServer->IsGameStarted(); }));
    ProgramPlayers = 2;
    EN = 2;
    PlayerKi[1] = PlayerKi[2] = 1;
    PlayerHanyasKliens[1] = 0;
    PlayerHanyasKliens[2] = 2;
    std::strcpy(PlayerNev[1], "Kate");
    ServerBirodalom = 1;
    SuperVisor = false;
    GameStarted = KapcsolatEl = true;

    // Packets the client drops as it reads them (no empire 0 becomes a computer player), 750 kB a message.
    std::string packets;
    for (int i = 0; i < 125000; ++i) packets.append("\x14\0\0\0\0\0", 6);
    const std::string flood = to_me + b64(packets);
    const std::string lost = "lost:" + me + ",105200,5200";
    bool told = false;
    std::string m;
    testsupport::LogCapture log;
    for (int i = 0; i < 200 && !told; ++i) {
        ASSERT_TRUE(host.send(flood)) << i;
        while (!told && host.receive(m, 1)) told = m == lost;
    }
    if (!told) told = host.receive_starting(lost, m);
    ASSERT_TRUE(told) << "the relay never ended the link";
    ASSERT_TRUE(host.receive_starting("fc:" + me + ",fp:0,tp:5200|", m)) << "the host's end of the link ends too";

    ASSERT_TRUE(pump_until([] { return !MultiServer || MultiServer->closed; }));
    Multi_HandleHostLost();
    EXPECT_EQ(log.count("NETWORK: the relay lost a message between relay client " + std::to_string(host.id()) +
                        " (port 5200) and this program (port 105200); it ends that connection at both ends"),
              1);
    EXPECT_EQ(log.count("NETWORK: the relay lost a message of this program's link to the host (relay client " +
                        std::to_string(host.id()) + ") and closed it; the game is left, to be joined again"),
              1);
    EXPECT_EQ(YouAreDisconnectedReason, MULTI_REASON_RELAY_LOST_LINK);
    EXPECT_EQ(AktKep, SCREEN_MAIN_MENU);
    EXPECT_FALSE(GameStarted);
    EXPECT_FALSE(SuperVisor) << "no host change";
    EXPECT_EQ(log.count("NETWORK: host change"), 0);
}

// This program hosts a lobby; a returning player's first connect gives up before the relay's answer, and he connects
// again from the same port and greets there. The host answers the greeting with his client id on the newer
// connection, nothing it does ends that connection at the player's end, and his name on it takes a slot.
TEST_F(RelayLoopback, APlayersSecondConnectionFromTheSamePortIsAnsweredAndKept) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    ASSERT_TRUE(qtvserver_init(false));
    const std::string host = std::to_string(qtvserver::instance->myid);
    MultiPlayerMode = true;
    KapcsolatEl = true;
    EN = 1;
    ProgramPlayers = 4;
    for (int e = 1; e <= 18; ++e) PlayerKi[e] = 2;
    ASSERT_EQ(MultiConnectServer().error, 0);
    testsupport::RelayPeer player(relay.port());
    ASSERT_NE(player.id(), 0);
    const std::string link = "fp:105200,tc:" + host + ",tp:5200";
    ASSERT_TRUE(player.send("cmd:connect," + link));
    ASSERT_TRUE(player.send("cmd:connect," + link));
    const std::vector<uint8_t> greeting = Multi_Greeting(false, false, 0);
    ASSERT_TRUE(player.send("cmd:send," + link + "|" + b64(std::string(greeting.begin(), greeting.end()))));
    const std::string from_host = "fc:" + host + ",fp:5200,tp:105200|", ended = "fc:" + host + ",fp:0,tp:105200|";
    std::string answer;
    bool cut = false;
    ASSERT_TRUE(pump_until([&] {
        std::string m;
        while (player.receive(m, 20)) {
            cut |= m == ended;
            if (m.rfind(from_host, 0) == 0 && m != ended && answer.empty())
                answer = StringEncoder::base64_decode(m.substr(from_host.size()));
        }
        return cut || !answer.empty();
    })) << "the host answered nothing";
    EXPECT_FALSE(cut) << "the host ended the player's connection";
    const std::vector<uint8_t> hello = Multi_Greeting(false, true, 1);
    EXPECT_EQ(answer, std::string(hello.begin(), hello.end()));
    // The player's name under that id takes the link a slot.
    const std::string name("\x09\0\x0b\0\0\0\x01\0Zed\0\0\0\0\0\0\0\0", 19);
    ASSERT_TRUE(player.send("cmd:send," + link + "|" + b64(name)));
    ASSERT_TRUE(pump_until([] { return MultiListNum == 1; }));
    ASSERT_NE(MultiList[0]->socket, nullptr);
    EXPECT_EQ(qtvserver::instance->sockets[MULTI_HOST_PORT][player.id()].sock, MultiList[0]->socket);
}

TEST_F(RelayLoopback, AConnectToNobodyIsRefusedAndLeavesNothing) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    ASSERT_TRUE(qtvserver_init(false));
    MultiPlayerMode = true;
    EXPECT_EQ(MultiConnectClient("client_999", true).error, 5);
    EXPECT_EQ(MultiServer, nullptr);
    EXPECT_TRUE(qtvserver::instance->sockets.empty());
}

// Requests answered in turn, each once the network thread has taken it out and brought its answer in: every one
// is answered, none is lost or taken for another's. (How quickly is bench_relay's BM_ClientRoundTrip.)
TEST_F(RelayLoopback, RequestsInTurnAreEachAnswered) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay.port();
    ASSERT_TRUE(qtvserver_init(false));
    for (int i = 0; i < 20; ++i) {
        qtvserver::instance->send("cmd:connect,fp:1,tc:999,tp:1");
        ASSERT_TRUE(pump_until([] { return qtvserver::instance->ackstate != 1; })) << i;
        EXPECT_EQ(qtvserver::instance->ackstate, 3) << i;
    }
}

// A client that stops reading while another floods it: the relay keeps of the flood only the flooder's share of
// its output, then drops the sleeper once its socket has taken nothing for the stall limit (the others hear that
// it went, the flooder among them by a connection of theirs) and serves the rest as before.
TEST_F(RelayLoopback, AClientThatStopsReadingIsDroppedAndTheOthersAreStillServed) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 2000);
    ASSERT_NE(relay.port(), 0);
    testsupport::RelayPeer sleeper(relay.port()), flooder(relay.port());
    ASSERT_NE(sleeper.id(), 0);
    ASSERT_NE(flooder.id(), 0);
    // 750 kB a message, base64 on the way: past the flooder's share and every socket buffer after some dozens.
    const std::string payload = b64(std::string(750000, 'x'));
    const std::string gone = "disconnected:" + std::to_string(sleeper.id());
    std::string message;
    // They share a connection: the flooder hears the sleeper's going.
    ASSERT_TRUE(sleeper.send("cmd:connect,fp:105200,tc:" + std::to_string(flooder.id()) + ",tp:5200"));
    bool dropped = false;
    for (int i = 0; i < 200 && !dropped; ++i) {
        ASSERT_TRUE(flooder.send("cmd:send,fp:1,tc:" + std::to_string(sleeper.id()) + ",tp:1|" + payload)) << i;
        // A look that finds nothing costs nothing: the drop is heard as soon as it is made.
        while (!dropped && flooder.receive(message, 1)) dropped = message == gone;
    }
    if (!dropped) dropped = flooder.receive_starting(gone, message);
    EXPECT_TRUE(dropped) << "the sleeping client was never dropped";
    testsupport::RelayPeer late(relay.port());
    ASSERT_NE(late.id(), 0);
    ASSERT_TRUE(late.send("cmd:send,fp:1,tc:" + std::to_string(flooder.id()) + ",tp:1|aGk="));
    EXPECT_TRUE(flooder.receive_starting("fc:" + std::to_string(late.id()) + ",fp:1,tp:1|aGk=", message));
}

// A relay of the test's own that answers the client's first message with a length over the cap: the client gives
// the link up rather than allocating for it. The announcement waits for that message, so the link is up when the
// client's start returns, whichever thread runs first.
TEST_F(RelayLoopback, AMessageOverTheCapEndsTheLink) {
    testsupport::LoopbackPeer relay_end;
    ASSERT_NE(relay_end.port(), 0);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay_end.port();
    std::atomic<bool> announced{false};
    testsupport::scoped_thread_t relay(
        [&] {
            if (!relay_end.accept() || !relay_end.send({3, 0, 0, 0})) return;
            const std::vector<uint8_t> length = relay_end.recv(4);
            if (length.size() != 4) return;
            relay_end.recv(size_t(length[0]) | size_t(length[1]) << 8 | size_t(length[2]) << 16);
            announced = relay_end.send({0xff, 0xff, 0xff, 0xff});
        },
        [&] { relay_end.shutdown(); });
    testsupport::LogCapture log;
    ASSERT_TRUE(qtvserver_init(false));
    EXPECT_EQ(qtvserver::instance->myid, 3);
    qtvserver::instance->send("cmd:query,plf:12,str:");
    ASSERT_TRUE(pump_until([] { return qtvserver::instance->linkup.load() == 0; }));
    EXPECT_TRUE(announced);
    EXPECT_EQ(log.count("over 3145728"), 1);
    EXPECT_EQ(log.count("the relay link is closed: a protocol fault"), 1);
}

// The relay of the test's own sends a ping and the start of a second in one piece, and the rest only when the test
// says. While the parser is a whole cap behind, the network thread reads nothing; the incomplete message then waits
// for this side, however long, and the link stays up; once the parser catches up the rest arrives and is answered.
TEST_F(RelayLoopback, AMessageLeftIncompleteWhileTheParserIsBehindDoesNotTimeOut) {
    testsupport::LoopbackPeer relay_end;
    ASSERT_NE(relay_end.port(), 0);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay_end.port();
    StillClock& clock = still_clock.emplace();
    std::atomic<bool> rest{false}, answered{false};
    testsupport::scoped_thread_t relay(
        [&] {
            if (!relay_end.accept() || !relay_end.send({3, 0, 0, 0})) return;
            if (!relay_end.send({6, 0, 0, 0, 'p', 'i', 'n', 'g', ':', '1', 6, 0, 0, 0, 'p', 'i'})) return;
            if (!testsupport::wait_until([&] { return rest.load(); })) return;
            if (!relay_end.send({'n', 'g', ':', '2'})) return;
            for (;;) {
                const std::vector<uint8_t> length = relay_end.recv(4);
                if (length.size() != 4) return;
                const std::vector<uint8_t> text = relay_end.recv(size_t(length[0]));
                if (std::string(text.begin(), text.end()) == "pong:2") {
                    answered = true;
                    return;
                }
            }
        },
        [&] { relay_end.shutdown(); });
    testsupport::LogCapture log;
    ASSERT_TRUE(qtvserver_init(false));
    qtvserver* client = qtvserver::instance;
    // The first ping is framed and queued: the start of the second, read with it, waits in the network thread.
    ASSERT_TRUE(testsupport::wait_until([&] { return client->inqueue_bytes.load() >= 6; }));
    client->inqueue_bytes += qtvserver::inqueue_cap;
    const uint64_t ticks = client->netthread.get_ticks();
    clock.now += RELAY_RECEIVE_TIMEOUT_MS + 5000;
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return client->netthread.get_ticks() >= ticks + 3 || client->linkup.load() == 0; }));
    EXPECT_EQ(client->linkup.load(), 1) << "the link is closed while the parser is behind";
    EXPECT_EQ(log.count("stayed incomplete"), 0);
    client->inqueue_bytes -= qtvserver::inqueue_cap;
    rest = true;
    EXPECT_TRUE(pump_until([&] { return answered.load() || client->linkup.load() == 0; }));
    EXPECT_TRUE(answered);
    EXPECT_EQ(client->linkup.load(), 1);
}

// Whatever ends the relay link, the log says why: here the relay closes it.
TEST_F(RelayLoopback, TheRelayClosingTheLinkIsLoggedAsSuch) {
    testsupport::LoopbackPeer relay_end;
    ASSERT_NE(relay_end.port(), 0);
    qtv_serveraddress = "127.0.0.1";
    qtv_serverport = relay_end.port();
    testsupport::scoped_thread_t relay(
        [&] {
            if (relay_end.accept() && relay_end.send({3, 0, 0, 0})) relay_end.close_connection();
        },
        [&] { relay_end.shutdown(); });
    testsupport::LogCapture log;
    qtvserver_init(false);
    ASSERT_TRUE(pump_until([] { return qtvserver::instance->linkup.load() == 0; }));
    EXPECT_EQ(log.count("NETWORK: CLOSING SOCKET"), 1);
    EXPECT_EQ(log.count("the relay link is closed: closed by the relay"), 1);
}

// A full relay that gives this program's place to a newcomer says so in its last message before the close: the log
// line says why, the relay counts as full, and the player reads that the server gave his place away (in the lobby,
// host or client, in place of a lost connection).
TEST_F(RelayLoopback, ARelayThatGivesThePlaceAwaySaysWhy) {
    const struct {
        const char* word;
        const char* logged;
    } cases[] = {
        {"closing:network", "the relay link is closed: the relay is full and gave this program's place to a newcomer of "
                            "another network (this network holds the most places)"},
        {"closing:quiet", "the relay link is closed: the relay is full and gave this program's place to a newcomer (it "
                          "had said nothing since the ping before the last)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Legacy_ResetAll();
        game::unregisterScreen(string_hash_t("serverrefresh"));
        testsupport::LoopbackPeer relay_end;
        ASSERT_NE(relay_end.port(), 0);
        qtv_serveraddress = "127.0.0.1";
        qtv_serverport = relay_end.port();
        const std::string word = c.word;
        std::atomic<bool> linked{false};
        testsupport::scoped_thread_t relay(
            [&] {
                if (!relay_end.accept() || !relay_end.send({3, 0, 0, 0})) return;
                // The last word once the program has its link: a close before that is no link at all.
                if (!testsupport::wait_until([&] { return linked.load(); })) return;
                std::vector<uint8_t> framed = {uint8_t(word.size()), 0, 0, 0};
                framed.insert(framed.end(), word.begin(), word.end());
                if (relay_end.send(framed)) relay_end.close_connection();
            },
            [&] { relay_end.shutdown(); });
        testsupport::LogCapture log;
        const bool up = qtvserver_init(false);
        EXPECT_FALSE(qtvserver_place_given());
        linked = true;
        ASSERT_TRUE(up);
        ASSERT_TRUE(pump_until([] { return qtvserver::instance->linkup.load() == 0; }));
        relay.join();
        EXPECT_TRUE(qtvserver_place_given());
        EXPECT_TRUE(qtvserver::instance->refused_full.load());
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(log.count("closed by the relay"), 0);
    }
}

// A relay with no place for this program sends it the id 0 and closes the link: the link is no link (the start
// answers so at once), the log says the relay is full, and the client keeps that the relay is full, which the
// online game list says in place of "could not be reached". A relay that closes before any id is unreachable.
TEST_F(RelayLoopback, ARelayThatSendsTheIdZeroIsFullAndTheLinkIsNotUp) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "the id 0" : "closed before an id");
        Legacy_ResetAll();
        game::unregisterScreen(string_hash_t("serverrefresh"));
        testsupport::LoopbackPeer relay_end;
        ASSERT_NE(relay_end.port(), 0);
        qtv_serveraddress = "127.0.0.1";
        qtv_serverport = relay_end.port();
        testsupport::scoped_thread_t relay(
            [&] {
                if (!relay_end.accept()) return;
                if (full) relay_end.send({0, 0, 0, 0});
                relay_end.close_connection();
            },
            [&] { relay_end.shutdown(); });
        testsupport::LogCapture log;
        EXPECT_FALSE(qtvserver_init(false));
        relay.join();
        EXPECT_EQ(qtvserver::instance->linkup.load(), 0);
        EXPECT_EQ(qtvserver::instance->refused_full.load(), full);
        EXPECT_EQ(log.count("the relay link is closed: the relay is full"), full ? 1 : 0);
        EXPECT_EQ(log.count("the relay link is closed: closed before the relay sent an id"), full ? 0 : 1);
    }
}

} // namespace
