/*
 * Drives a telescreen from announcement to connection, for the most part without its listener
 * thread. Datagrams are handed to receive directly, or sent over loopback and taken by
 * listen_pass, which also ages entries out. render maps window rows to servers and turns a noted
 * touch into a connect, whose outcome arrives later in connectState, so the tests poll for it. The
 * window height and announcePort are shared globals that the fixture puts back after each test.
 */
#include "kxlib/Game/telescreen.h"

#include "kxlib/Game/game.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The octets go in as bytes in network order, so the last one is the fourth byte in memory on any
// machine; the port is stored as given.
IPaddress sender(uint8_t last_octet, uint16_t port) {
    IPaddress a{};
    const uint8_t octets[4] = {10, 0, 0, last_octet};
    std::memcpy(&a.host, octets, 4);
    a.port = port;
    return a;
}

// A datagram is four bytes of port in the machine's own byte order, the name, and a zero: 7000 and
// probe make 4 + 5 + 1 = 10 bytes.
std::vector<uint8_t> announcement(int32_t port, const std::string& name, bool terminated = true) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &port, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    if (terminated) bytes.push_back(0);
    return bytes;
}

void send_to_loopback(uint16_t port, const std::vector<uint8_t>& bytes) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    ::close(s);
}

class Telescreen : public testing::Test {
protected:
    void SetUp() override {
        height_ = game::m_logical_window_height;
        game::m_logical_window_height = 100;
    }
    void TearDown() override {
        game::m_logical_window_height = height_;
        telescreen::announcePort = 9997;
    }
    void announce(telescreen& t, const std::string& name, uint8_t octet, int32_t port, uint32_t now) {
        const auto bytes = announcement(port, name);
        t.receive(bytes.data(), int(bytes.size()), sender(octet, 4000), now);
    }

    uint32_t height_ = 0;
};

// The name is the key: the third announcement overwrites entry 0 in place. The port kept is the
// announced 7200, not the 4000 it was sent from.
TEST_F(Telescreen, AnnouncementsOfOneNameKeepOneEntryWithTheLatestSender) {
    telescreen t;
    announce(t, "probe", 1, 7000, 10);
    announce(t, "other", 2, 7100, 20);
    announce(t, "probe", 3, 7200, 30);
    ASSERT_EQ(t.servers.size(), 2u);
    EXPECT_EQ(t.servers[0].name, "probe");
    EXPECT_EQ(t.servers[0].port, 7200);
    EXPECT_EQ(t.servers[0].time, 30u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&t.servers[0].address.host)[3], 3);
}

// The size bounds the name when no zero ends it, here 8 - 4 = 4 letters; 3 bytes can't even hold
// the port.
TEST_F(Telescreen, TheNameEndsWithTheDatagramAndShortDatagramsAreIgnored) {
    telescreen t;
    const auto open = announcement(5, "abcd", false);
    t.receive(open.data(), int(open.size()), sender(1, 1), 1);
    const uint8_t tiny[3] = {1, 2, 3};
    t.receive(tiny, 3, sender(2, 1), 2);
    ASSERT_EQ(t.servers.size(), 1u);
    EXPECT_EQ(t.servers[0].name, "abcd");
}

// listen_pass returns true when the caller should pause. Its first pass opens the socket, so it
// has to come before the sending. At 5999 the entry is 999 ms old and stays; at 6000 it is 1000
// and goes.
TEST_F(Telescreen, AnEntryAgesOutAtTheFirstPassASecondAfterItsLastAnnouncement) {
    testsupport::FakeClock clock(5000);
    telescreen::announcePort = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
    telescreen t;
    EXPECT_FALSE(t.listen_pass()); // the socket just opened: no pause
    send_to_loopback(telescreen::announcePort, announcement(7000, "probe"));
    ASSERT_TRUE(testsupport::wait_until([&] {
        t.listen_pass();
        return !t.servers.empty();
    }));
    EXPECT_EQ(t.servers[0].time, 5000u);
    EXPECT_EQ(t.servers[0].port, 7000);
    clock.set(5999);
    EXPECT_TRUE(t.listen_pass()); // an ageing pass, then a pause
    EXPECT_EQ(t.servers.size(), 1u);
    clock.set(6000);
    EXPECT_TRUE(t.listen_pass());
    EXPECT_TRUE(t.servers.empty());
}

// Each server has 32 rows, of which the first 16 answer and the rest hold -1. Server 3 starts at
// 96 and is cut off at 100; server 4 would start at 128 and gets none. A touch at y 40 falls on
// row 8 of server 1; the render after it connects and sets selection.x back to -1.
TEST_F(Telescreen, RowsBeyondTheWindowAreNotMappedAndATouchedRowConnects) {
    testsupport::LoopbackPeer peer;
    telescreen t;
    for (int i = 0; i < 5; ++i) announce(t, "s" + std::to_string(i), uint8_t(i), 7000 + i, 1);
    t.servers[1].address.host = htonl(INADDR_LOOPBACK);
    t.servers[1].port = peer.port() - 1; // the service listens one port above the announced one
    t.render();
    ASSERT_EQ(t.rows.size(), 100u);
    const struct {
        int row, server;
    } cases[] = {{0, 0}, {15, 0}, {16, -1}, {32, 1}, {47, 1}, {48, -1}, {96, 3}, {99, 3}};
    for (const auto& c : cases) EXPECT_EQ(t.rows[size_t(c.row)], c.server) << c.row;

    pointer_t press;
    press.type = pointer_down;
    press.pos = int2{20, 40};
    EXPECT_FALSE(t.touchEvent(press));
    t.render();
    EXPECT_EQ(t.host, "127.0.0.1");
    EXPECT_EQ(t.port, peer.port() - 1);
    EXPECT_EQ(t.selection.x, -1);
    ASSERT_TRUE(testsupport::wait_until([&] { return t.connectState.load() != telescreen::connect_pending; }));
    EXPECT_EQ(t.connectState.load(), telescreen::connect_open);
    EXPECT_TRUE(peer.accept());
    t.connect("", 0);
    EXPECT_EQ(t.connectState.load(), telescreen::connect_none);
    EXPECT_EQ(t.connected.load(), 0);
}

// connected is 1 as soon as a connect is asked for, even one that fails; connectState tells the
// outcome. The log names the port really tried, one above the given one.
TEST_F(Telescreen, AFailedConnectIsShownAndLogged) {
    telescreen t;
    testsupport::LogCapture log;
    const int port = testsupport::LoopbackPeer::free_port() - 1;
    t.connect("127.0.0.1", port);
    EXPECT_EQ(t.connected.load(), 1);
    ASSERT_TRUE(testsupport::wait_until([&] { return t.connectState.load() == telescreen::connect_failed; }));
    t.render(); // the screen stays drawn: the connect never held the frame
    EXPECT_EQ(log.count("telescreen: cannot connect to 127.0.0.1:" + std::to_string(port + 1)), 1);
}

TEST_F(Telescreen, TheListenerRunsFromInitialiseToTerminate) {
    telescreen::announcePort = testsupport::LoopbackPeer::free_port(SOCK_DGRAM);
    telescreen t;
    t.initialise();
    EXPECT_EQ(t.running.load(), 1);
    // Datagrams may be sent before the socket is open: repeat until one is taken.
    ASSERT_TRUE(testsupport::wait_until([&] {
        send_to_loopback(telescreen::announcePort, announcement(7000, "live"));
        // The listener thread changes servers at the same time, so here it is read under the
        // mutex.
        std::lock_guard lock(t.mutex);
        return !t.servers.empty();
    }));
    t.terminate();
    EXPECT_EQ(t.running.load(), 0);
    // terminate has joined the thread; destroying a std::thread that is still joinable would end
    // the process.
    EXPECT_FALSE(t.listener.joinable());
}

} // namespace
