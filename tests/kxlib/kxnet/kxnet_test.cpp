/*
 * Checks the byte forms and failure behaviour of the message buffer, the TCP client, the TCP
 * listener and the UDP socket. The buffer is tested in memory; the sockets exchange real traffic
 * over loopback, the client mostly with an in-process peer that sends and receives raw bytes, so
 * the wire format is checked independently of the client's own code. SDL_net has to be started
 * before a socket is opened and stopped after the sockets are closed, which is why the standalone
 * tests that open sockets keep them in an inner block. Waits for network events have limits, so a
 * lost connection fails a test instead of hanging it.
 */
#include "kxlib/kxnet/kxnet.h"

#include "tests/support/bounded_wait.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_peer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bytes_t = std::vector<uint8_t>;
using testsupport::LoopbackPeer;

namespace {

// Builds the bytes by shifting, so the expected wire form is the same whatever the byte order of
// the host.
bytes_t le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

bytes_t cat(std::initializer_list<bytes_t> parts) {
    bytes_t out;
    for (const bytes_t& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A client socket connected to an in-process peer on 127.0.0.1.
class Loopback : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so tests may rely on a connected client
    // and an accepted peer.
    void SetUp() override {
        ASSERT_EQ(SDLNet_Init(), 0);
        ASSERT_NE(peer.port(), 0);
        connect_fresh();
    }
    // The client is closed first, because its socket belongs to SDL_net and must be gone before
    // SDLNet_Quit.
    void TearDown() override {
        client.disconnect();
        SDLNet_Quit();
    }
    // Gives the test a new connection with nothing left over from the last one. The disconnect is
    // needed because connect refuses a socket that is already connected. Connecting before
    // accepting works on one thread, since the system completes the connection in the listener's
    // backlog.
    void connect_fresh() {
        client.disconnect();
        ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.accept());
    }

    LoopbackPeer peer;
    kxnet::tcp::socket_t client;
};

} // namespace

// ---- buffer

TEST(BufferedData, WireFormsAreLengthPrefixedLittleEndian) {
    // Strings and byte vectors carry a 4 byte length; plain values and hashes go out bare, so the
    // reader has to know the order and the types.
    kxnet::buffered_data_t b;
    b.send_pod<unsigned int>(0x04030201u);
    b.send_string("ab");
    b.send_cstring(nullptr);
    b.send_cstring("c");
    b.send_binary({0x09});
    b.send_hash(string_hash_t("x"));
    const bytes_t expected = {0x01, 0x02, 0x03, 0x04,                 // value
                              0x02, 0x00, 0x00, 0x00, 'a', 'b',       // string
                              0x00, 0x00, 0x00, 0x00,                 // null C string
                              0x01, 0x00, 0x00, 0x00, 'c',            // C string
                              0x01, 0x00, 0x00, 0x00, 0x09,           // byte vector
                              0x88, 0x1d, 0x78, 0x00};                // hash of "x", no text
    EXPECT_EQ(b.get_data(), expected);

    EXPECT_EQ(b.recv_pod<unsigned int>(), 0x04030201u);
    EXPECT_EQ(b.recv_string(), "ab");
    // The null C string was written as length 0, so it reads back as an empty string and cannot be
    // told from one.
    EXPECT_EQ(b.recv_string(), "");
    EXPECT_EQ(b.recv_string(), "c");
    EXPECT_EQ(b.recv_binary(), bytes_t{0x09});
    // The hash travels as a plain 4 byte value, so it can be read as an unsigned int.
    EXPECT_EQ(b.recv_pod<unsigned int>(), 0x781d88u);
    EXPECT_EQ(b.get_read_position(), expected.size());
    b.reset_recv_pointer();
    EXPECT_EQ(b.recv_pod<unsigned int>(), 0x04030201u);
}

// Asking for 4 bytes when 2 remain copies those 2, leaves the rest of the destination untouched
// and returns false. A caller that ignores the result has a partly filled value.
TEST(BufferedData, ShortReadCopiesWhatIsThereAndStopsAtTheEnd) {
    kxnet::buffered_data_t b;
    b.send("\x11\x22", 2);
    uint8_t out[4] = {0, 0, 0, 0};
    EXPECT_FALSE(b.recv(out, 4));
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0x22);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(b.get_read_position(), 2u);
    // At the end of the data a value reads as 0, which looks the same as a stored 0.
    EXPECT_EQ(b.recv_pod<unsigned int>(), 0u);

    b.reset_recv_pointer();
    EXPECT_TRUE(b.recv(nullptr, 1)); // skips without copying
    EXPECT_EQ(b.get_read_position(), 1u);
}

TEST(BufferedData, LengthBeyondTheBytesGivesAnEmptyResultWithoutReserving) {
    // A length that the data cannot hold, however large, is refused before any storage is sized to it.
    for (uint32_t announced : {3u, 0xFFFFFFFFu}) {
        kxnet::buffered_data_t b;
        // Four length bytes and two data bytes make the 6. The temporary vector lives until the
        // end of this statement, long enough for send to take its bytes.
        b.send(cat({le32(announced), {'a', 'b'}}).data(), 6);
        EXPECT_EQ(b.recv_string(), "") << announced;
        // A refused length moves the position to the end, so the leftover bytes cannot be mistaken
        // for the next length.
        EXPECT_EQ(b.get_read_position(), 6u);
        b.reset_recv_pointer();
        EXPECT_TRUE(b.recv_binary().empty()) << announced;
        EXPECT_EQ(b.get_read_position(), 6u);
    }
}

// Clearing must leave the object itself alone: two references share it, and resetting the count or
// the factory along with the data would break the other holder.
TEST(BufferedData, ClearEmptiesInPlaceAndKeepsTheReferences) {
    resptr<kxnet::buffered_data_t> a;
    a.create();
    resptr<kxnet::buffered_data_t> b(static_cast<kxnet::buffered_data_t*>(a));
    a->send_string("abc");
    // Moves the read position to 4, so that its return to 0 is really tested.
    a->recv_pod<unsigned int>();
    a->clear();
    EXPECT_EQ(a->get_ref_count(), 2);
    EXPECT_TRUE(a->get_data().empty());
    EXPECT_EQ(a->get_read_position(), 0u);
    EXPECT_STREQ(a->get_factory()->get_type_name(), "kxnet::buffered_data_t");
    EXPECT_TRUE(a->is_derived_from_type<resource_base_t>());
}

// ---- TCP client

TEST_F(Loopback, FramedBufferIsSentAsLengthPlusOneThenTheBytes) {
    kxnet::buffered_data_t five, none;
    five.send("\x01\x02\x03\x04\x05", 5);
    ASSERT_TRUE(client.send(&five));
    ASSERT_TRUE(client.send(&none));
    EXPECT_EQ(peer.recv(13), (bytes_t{0x06, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, // 5 bytes
                                      0x01, 0x00, 0x00, 0x00}));                          // empty
    EXPECT_EQ(client.get_bytes_sent(), 13u);
    // The cast picks the buffer overload of send for a null argument.
    EXPECT_FALSE(client.send(static_cast<const kxnet::buffered_data_t*>(nullptr)));
}

// The reverse of the framing: the size is the announced value minus one. 0 would give a size below
// zero and is refused, and the limit plus 2 stands for a message one byte too large. A bad frame
// also drops the connection, as the start of the next frame can no longer be found.
TEST_F(Loopback, ReceivedFramesFillTheBufferOrFail) {
    struct Case {
        const char* what;
        bytes_t wire;
        bool ok;
        bytes_t data;
    };
    const Case cases[] = {
        {"value 1 is an empty buffer", le32(1), true, {}},
        {"value 4 carries 3 bytes", cat({le32(4), {'a', 'b', 'c'}}), true, {'a', 'b', 'c'}},
        {"value 0 never occurs", le32(0), false, {}},
        {"a frame over the limit", le32(kxnet::max_message_size + 2), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for every case, since a refused frame leaves the client disconnected. It also
        // starts the received counter from 0 again.
        connect_fresh();
        kxnet::buffered_data_t b;
        // Old contents that a successful receive has to replace, not append to.
        b.send("\x99\x98", 2);
        b.recv_pod<uint8_t>(); // a read position to be reset
        ASSERT_TRUE(peer.send(c.wire));
        EXPECT_EQ(client.recv(&b), c.ok);
        EXPECT_EQ(client.connected(), c.ok);
        if (c.ok) {
            EXPECT_EQ(b.get_data(), c.data);
            EXPECT_EQ(b.get_read_position(), 0u);
            EXPECT_EQ(client.get_bytes_received(), c.wire.size());
        }
    }
}

// Unlike framed buffers, these lengths are sent as they are, without the plus one, so an empty
// string is the word 0. The two forms must not be mixed between sender and receiver.
TEST_F(Loopback, StringsHashesAndBytesGoOutAsLengthAndBytes) {
    EXPECT_TRUE(client.send_string(""));
    EXPECT_TRUE(client.send_string("abc"));
    EXPECT_TRUE(client.send_cstring(nullptr));
    EXPECT_TRUE(client.send_cstring("d"));
    EXPECT_TRUE(client.send_binary({0xfe, 0xff}));
    EXPECT_TRUE(client.send_hash(string_hash_t("x")));
    EXPECT_TRUE(client.send_pod<unsigned int>(0xa1b2c3d4u));
    const bytes_t expected = {0x00, 0x00, 0x00, 0x00,                 // empty string: the length only
                              0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c',  //
                              0x00, 0x00, 0x00, 0x00,                 // null C string
                              0x01, 0x00, 0x00, 0x00, 'd',            //
                              0x02, 0x00, 0x00, 0x00, 0xfe, 0xff,     //
                              0x88, 0x1d, 0x78, 0x00,                 // hash of "x"
                              0xd4, 0xc3, 0xb2, 0xa1};
    EXPECT_EQ(peer.recv(expected.size()), expected);
    EXPECT_EQ(client.get_bytes_sent(), expected.size());
}

// Everything is sent in one go, so a read that takes a byte too many or too few would spoil the
// next length. The final 7 arrives intact only if each read stopped exactly at its end.
TEST_F(Loopback, ReceivedStringsAndBytesStopAtTheirLength) {
    ASSERT_TRUE(peer.send(cat({le32(0), le32(2), {'h', 'i'}, le32(3), {1, 2, 3}, le32(7)})));
    EXPECT_EQ(client.recv_string(), ""); // length 0 reads nothing further
    EXPECT_EQ(client.recv_string(), "hi");
    EXPECT_EQ(client.recv_binary(), (bytes_t{1, 2, 3}));
    EXPECT_EQ(client.recv_pod<unsigned int>(), 7u);
    EXPECT_TRUE(client.connected());
    // The two strings take 4 and 4 + 2 bytes, the byte vector 4 + 3 and the value 4: 21 in all.
    EXPECT_EQ(client.get_bytes_received(), 4u + 6u + 7u + 4u);
}

// Both readers share the limit, so each length is tried on recv_string and on recv_binary. The
// limit itself is still allowed: that case also ends disconnected, but because the peer closed,
// and must log nothing.
TEST_F(Loopback, LengthsOverTheLimitDisconnectWithOneLogLine) {
    struct Case {
        const char* what;
        uint32_t announced;
        bool over;
    };
    const Case cases[] = {
        {"just over", kxnet::max_message_size + 1, true},
        {"largest value", 0xFFFFFFFFu, true},
        {"at the limit: accepted, then the peer's close ends the read", kxnet::max_message_size, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind = 0; kind < 2; ++kind) {
            // Every pass ends with the client disconnected, so each one needs its own connection.
            connect_fresh();
            testsupport::LogCapture log;
            ASSERT_TRUE(peer.send(le32(c.announced)));
            peer.close_connection(); // bounded either way: only the limit logs
            if (kind == 0)
                EXPECT_EQ(client.recv_string(), "");
            else
                EXPECT_TRUE(client.recv_binary().empty());
            EXPECT_FALSE(client.connected());
            EXPECT_EQ(log.count("over the limit"), c.over ? 1 : 0);
        }
    }
}

// Two of the five announced bytes arrive before the close. The partial text is dropped, so a
// caller does not see "ab" as if it were the whole string.
TEST_F(Loopback, ShortStringFromAClosingPeerIsEmpty) {
    ASSERT_TRUE(peer.send(cat({le32(5), {'a', 'b'}})));
    peer.close_connection();
    EXPECT_EQ(client.recv_string(), "");
    EXPECT_FALSE(client.connected());
}

// A close is noticed only by reading: check reports the socket as readable, and the read that
// finds no data returns 0 and disconnects. Once disconnected, the counter is back at 0 and check
// returns false, so totals have to be read before that.
TEST_F(Loopback, PeerCloseDisconnectsAndResetsTheCounters) {
    ASSERT_TRUE(peer.send(le32(5)));
    EXPECT_EQ(client.recv_pod<unsigned int>(), 5u);
    peer.close_connection();
    EXPECT_TRUE(client.check(10000)); // the close is readable
    EXPECT_EQ(client.recv_pod<unsigned int>(), 0u);
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.get_bytes_received(), 0u);
    EXPECT_FALSE(client.check(0));
}

// The failing send closes the client by itself; no separate disconnect is needed.
TEST_F(Loopback, SendToAClosedPeerFailsAndDisconnects) {
    peer.close_connection();
    // The first sends may still be buffered locally; the reset shows within a few.
    EXPECT_TRUE(testsupport::wait_until([&] { return !client.send_pod<unsigned int>(1); }));
    EXPECT_FALSE(client.connected());
}

// A limit of 0 asks without waiting, while a larger one allows time for the data to arrive. Asking
// takes nothing from the stream, so the 42 can still be read, and an idle connection remains
// connected.
TEST_F(Loopback, CheckTellsWhetherDataIsWaiting) {
    EXPECT_FALSE(client.check(0));
    ASSERT_TRUE(peer.send(le32(42)));
    EXPECT_TRUE(client.check(10000));
    EXPECT_EQ(client.recv_pod<unsigned int>(), 42u);
    EXPECT_FALSE(client.check(0));
    EXPECT_TRUE(client.connected());
}

// A second connect is refused and leaves the first connection working, which the value sent
// afterwards proves.
TEST_F(Loopback, ConnectOnAConnectedSocketKeepsTheConnection) {
    EXPECT_FALSE(client.connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(peer.send(le32(3)));
    EXPECT_EQ(client.recv_pod<unsigned int>(), 3u);
}

TEST_F(Loopback, ConnectFailsWithoutAListenerOrToTheAnyAddress) {
    kxnet::tcp::socket_t other;
    EXPECT_FALSE(other.connect("127.0.0.1", LoopbackPeer::free_port()));
    EXPECT_FALSE(other.connected());
    // SDL2_net would open a listening socket for these hosts instead of connecting.
    EXPECT_FALSE(other.connect("0.0.0.0", LoopbackPeer::free_port()));
    // INADDR_NONE is the host that SDLNet_ResolveHost leaves behind when a name cannot be
    // resolved, so a failed lookup passed on to connect must fail here too.
    EXPECT_FALSE(other.connect(IPaddress{INADDR_NONE, 0}));
    EXPECT_FALSE(other.connected());
}

// Runs without SDLNet_Init, so these calls have to fail on the socket's own state before any
// network call. Sending zero bytes fails as well, so true from send also means there is a
// connection.
TEST(TcpSocket, UnconnectedSocketFailsEveryOperation) {
    kxnet::tcp::socket_t s;
    kxnet::buffered_data_t b;
    uint8_t byte = 0;
    EXPECT_FALSE(s.connected());
    EXPECT_FALSE(s.send(&byte, 1));
    EXPECT_FALSE(s.send(&byte, 0));
    EXPECT_FALSE(s.recv(&byte, 1));
    EXPECT_FALSE(s.check(0));
    EXPECT_FALSE(s.send(&b));
    EXPECT_FALSE(s.recv(&b));
    EXPECT_FALSE(s.send_string("a"));
    EXPECT_EQ(s.recv_pod<unsigned int>(), 0u);
    EXPECT_EQ(s.recv_string(), "");
    EXPECT_TRUE(s.recv_binary().empty());
}

// The network fuzz harness's way to its peer: connections left in the peer's backlog by earlier tries (one whose
// client closed it at once, as a connect interrupted by a signal does; one still open that sent an older try's tag)
// are passed over, and the connection that sent the tag is the one served. Without a tagged connection the take
// ends at its limit.
TEST(LoopbackPeerTagged, TheConnectionThatSentTheTagIsServedNotAStaleOneBeforeIt) {
    ASSERT_EQ(SDLNet_Init(), 0);
    {
        LoopbackPeer peer;
        ASSERT_NE(peer.port(), 0);
        // Declared after the peer, so these sockets are destroyed before it. Their connect order
        // below is their order in the peer's backlog, with the tagged one last.
        kxnet::tcp::socket_t closed_at_once, earlier_try, client;
        ASSERT_TRUE(closed_at_once.connect("127.0.0.1", peer.port()));
        closed_at_once.disconnect();
        ASSERT_TRUE(earlier_try.connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(earlier_try.send_pod<uint32_t>(1));
        ASSERT_TRUE(client.connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(client.send_pod<uint32_t>(2));

        // Skips the closed connection, which delivers no tag, and the one that sent 1, then keeps
        // the one that sent 2. The tag is used up here, so the exchange that follows starts clean
        // for both sides.
        ASSERT_TRUE(peer.accept_tagged(le32(2)));
        ASSERT_TRUE(peer.send(le32(77)));
        peer.close_connection();
        ASSERT_TRUE(client.check(30000)) << "the client was not served";
        EXPECT_EQ(client.recv_pod<uint32_t>(), 77u);
        EXPECT_TRUE(client.check(30000));
        EXPECT_EQ(client.recv_pod<uint32_t>(), 0u) << "the peer's close ends the client's read";
        EXPECT_FALSE(client.connected());
        // The earlier try was closed by the peer, not served.
        EXPECT_TRUE(earlier_try.check(30000));
        EXPECT_EQ(earlier_try.recv_pod<uint32_t>(), 0u);
        EXPECT_FALSE(earlier_try.connected());

        // The backlog is empty by now, so only the time limit can end this call.
        EXPECT_FALSE(peer.accept_tagged(le32(3), std::chrono::milliseconds(50)));
    }
    SDLNet_Quit();
}

// ---- listener and UDP

TEST(TcpServerSocket, AcceptsALoopbackClient) {
    ASSERT_EQ(SDLNet_Init(), 0);
    {
        kxnet::tcp::server_socket_t server;
        // A failed accept returns an unconnected socket, so callers test connected() instead of an
        // error code.
        EXPECT_FALSE(server.accept().connected()); // not open
        // Another program on the machine may take the free port between the look and the open: another is looked for.
        uint16_t port = 0;
        bool opened = false;
        // The port is stored as part of the call, so after the loop `port` is the one that was
        // opened, not one that failed.
        for (int tries = 0; tries < 20 && !opened; ++tries) opened = server.open(port = LoopbackPeer::free_port());
        ASSERT_TRUE(opened);
        // An open listener refuses to be opened again, even on its own port.
        EXPECT_FALSE(server.open(port));
        EXPECT_FALSE(server.accept().connected()); // nothing pending: does not wait

        kxnet::tcp::socket_t client;
        ASSERT_TRUE(client.connect("127.0.0.1", port));
        kxnet::tcp::socket_t accepted;
        // Accept does not wait, and the new connection may not be visible at once, so it is
        // polled. Each try replaces `accepted`, and an empty result does no harm to the later one.
        ASSERT_TRUE(testsupport::wait_until([&] {
            accepted = server.accept();
            return accepted.connected();
        }));
        EXPECT_TRUE(client.send_string("ping"));
        EXPECT_EQ(accepted.recv_string(), "ping");
        EXPECT_TRUE(accepted.send_pod<unsigned int>(9));
        EXPECT_EQ(client.recv_pod<unsigned int>(), 9u);
    }
    SDLNet_Quit();
}

TEST(UdpSocket, DatagramsToItselfOnLoopback) {
    ASSERT_EQ(SDLNet_Init(), 0);
    {
        kxnet::udp::socket_t s;
        // A sender host of 0 means that nothing was received; an unopened socket answers the same
        // way, even with no buffer.
        EXPECT_EQ(s.recv(nullptr).host, 0u);
        // Another program on the machine may take the free port between the look and the open: another is looked for.
        uint16_t port = 0;
        bool opened = false;
        // The free port is looked up for datagrams, because TCP and UDP ports are separate. The 8
        // is the largest datagram this socket can carry.
        for (int tries = 0; tries < 20 && !opened; ++tries) opened = s.open(port = LoopbackPeer::free_port(SOCK_DGRAM), 8);
        ASSERT_TRUE(opened);
        EXPECT_FALSE(s.open(port, 8));
        IPaddress self;
        // Fills host and port in network byte order, the form in which received sender addresses
        // are compared below.
        ASSERT_EQ(SDLNet_ResolveHost(&self, "127.0.0.1", port), 0);

        kxnet::buffered_data_t big, small, got;
        big.send("123456789", 9);
        small.send("abc", 3);
        // Nine bytes do not fit in the packet of eight. The send is refused as a whole, not
        // shortened, and the empty receive on the next line confirms that nothing went out.
        EXPECT_FALSE(s.send(&big, self)); // larger than the packet
        EXPECT_EQ(s.recv(&got).host, 0u); // nothing waiting: does not wait

        ASSERT_TRUE(s.send(&small, self));
        IPaddress from{0, 0};
        // Leaves old bytes and a moved read position in `got`, both of which the receive has to
        // clear.
        got.send("zz", 2);
        got.recv_pod<uint8_t>();
        ASSERT_TRUE(testsupport::wait_until([&] { return (from = s.recv(&got)).host != 0; }));
        EXPECT_EQ(from.host, self.host);
        EXPECT_EQ(from.port, self.port);
        EXPECT_EQ(got.get_data(), (bytes_t{'a', 'b', 'c'}));
        EXPECT_EQ(got.get_read_position(), 0u);

        ASSERT_TRUE(s.send(nullptr, self)); // an empty datagram
        // Only the sender's host tells an empty datagram from nothing waiting, since the buffer is
        // empty in either case.
        ASSERT_TRUE(testsupport::wait_until([&] { return s.recv(&got).host != 0; }));
        EXPECT_TRUE(got.get_data().empty());

        kxnet::udp::socket_t no_packet;
        // A packet size of 0 makes open fail, and the socket must then report itself as not
        // opened.
        EXPECT_FALSE(no_packet.open(LoopbackPeer::free_port(SOCK_DGRAM), 0));
        EXPECT_FALSE(no_packet.opened());
    }
    SDLNet_Quit();
}
