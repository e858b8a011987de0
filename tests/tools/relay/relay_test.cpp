#include "tools/relay/relay.h"
#include "tests/support/relay_process.h"
#include "tests/support/scoped_thread.h"
#include "tests/support/time_scale.h"

#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string relay_frame(const std::string& m) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(m.size()) >> (8 * i)) & 0xff));
    return out + m;
}
// The messages waiting for a client, unframed.
std::vector<std::string> relay_messages(qtvrelay::relay_t& r, int32_t c) {
    const std::string out = r.take_output(c);
    std::vector<std::string> list;
    for (size_t at = 0; at + 4 <= out.size();) {
        const uint32_t n = uint32_t(uint8_t(out[at])) | uint32_t(uint8_t(out[at + 1])) << 8 |
                           uint32_t(uint8_t(out[at + 2])) << 16 | uint32_t(uint8_t(out[at + 3])) << 24;
        list.push_back(out.substr(at + 4, n));
        at += 4 + n;
    }
    return list;
}
void relay_bytes(qtvrelay::relay_t& r, int32_t c, const std::string& bytes) {
    r.receive(c, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
void relay_say(qtvrelay::relay_t& r, int32_t c, const std::string& m) { relay_bytes(r, c, relay_frame(m)); }

TEST(Relay, EachClientGetsItsIdFirstAsFourBareBytes) {
    qtvrelay::relay_t r;
    EXPECT_EQ(r.connect(), 1);
    EXPECT_EQ(r.connect(), 2);
    EXPECT_EQ(r.take_output(2), std::string("\x02\0\0\0", 4));
}

TEST(Relay, ConnectsAreForwardedAndAcknowledgedOrRefused) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), client = r.connect();
    r.take_output(host);
    r.take_output(client);
    relay_say(r, client, "cmd:connect,fp:105200,tc:1,tp:5200");
    EXPECT_EQ(relay_messages(r, client), std::vector<std::string>{"ack:ok"});
    EXPECT_EQ(relay_messages(r, host), std::vector<std::string>{"fc:2,fp:105200,tp:5200|!connect!"});
    for (const char* bad : {"cmd:connect,fp:1,tc:9,tp:5200", "cmd:connect,fp:1,tc:2,tp:5200", "cmd:connect,fp:x,tc:1,tp:5200",
                            "cmd:connect,fp:1,tp:5200", "cmd:connect,fp:1,tc:99999999999,tp:5200"}) {
        SCOPED_TRACE(bad);
        relay_say(r, client, bad);
        EXPECT_EQ(relay_messages(r, client), std::vector<std::string>{"ack:refused"});
        EXPECT_TRUE(relay_messages(r, host).empty());
    }
}

// A connection request reaches its target with the address the relay sees its sender at.
TEST(Relay, AConnectRequestTellsItsTargetTheSendersAddressByAMarkThatHidesIt) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect("127.0.0.1"), client = r.connect("127.0.0.2"), neighbour = r.connect("127.0.0.2");
    const int32_t other = r.connect("127.0.0.3");
    for (int32_t c : {host, client, neighbour, other}) r.take_output(c);
    const std::string mark = r.address_mark("127.0.0.2");
    ASSERT_EQ(mark.size(), 16u);
    EXPECT_EQ(mark.find_first_not_of("0123456789abcdef"), std::string::npos) << mark;
    relay_say(r, client, "cmd:connect,fp:105200,tc:1,tp:5200");
    EXPECT_EQ(relay_messages(r, host), std::vector<std::string>{"fc:2,fp:105200,tp:5200,fa:" + mark + "|!connect!"});
    // One address, one mark; another address, another; the address itself goes nowhere.
    relay_say(r, neighbour, "cmd:connect,fp:105201,tc:1,tp:5200");
    relay_say(r, other, "cmd:connect,fp:105202,tc:1,tp:5200");
    const std::vector<std::string> heard = relay_messages(r, host);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "fc:3,fp:105201,tp:5200,fa:" + mark + "|!connect!");
    EXPECT_EQ(heard[1], "fc:4,fp:105202,tp:5200,fa:" + r.address_mark("127.0.0.3") + "|!connect!");
    EXPECT_NE(r.address_mark("127.0.0.3"), mark);
    for (const std::string& m : heard) EXPECT_EQ(m.find("127.0.0"), std::string::npos) << m;
    // A relay of its own keys its own marks: a mark tells nothing across relays, nor an address tried against it.
    qtvrelay::relay_t second;
    EXPECT_NE(second.address_mark("127.0.0.2"), mark);
    EXPECT_EQ(r.address_mark(""), "");
}

// Data goes to its client, or with client 0 only to the sender's own game: the clients at the other end of a
// connection its target accepted by sending data back along it. Neither a host waiting in its lobby nor a client
// that was only named in a connect hears a stranger's; and only base64 goes.
TEST(Relay, DataGoesToItsClientOrToTheSendersGameAndOnlyAsBase64) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect(), c = r.connect(), d = r.connect();
    relay_say(r, b, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, a, "cmd:connect,fp:105201,tc:3,tp:5201");
    relay_say(r, d, "cmd:info,nfr:3,nam:QQ==,lng:1,plf:12");
    for (int32_t x : {a, b, c, d}) r.take_output(x);
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|aGk=");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:5,tp:6|aGk="});
    EXPECT_TRUE(relay_messages(r, c).empty());
    const auto heard = [&r](const std::vector<int32_t>& clients) {
        std::vector<int32_t> out;
        for (int32_t x : clients)
            for (const std::string& m : relay_messages(r, x))
                if (m.rfind("fc:", 0) == 0 && m.find("tp:5202|") != std::string::npos) out.push_back(x);
        return out;
    };
    // Nothing accepted yet: a broadcast reaches nobody, the waiting host and the clients named in connects among
    // them.
    for (int32_t sender : {a, b, c, d}) {
        SCOPED_TRACE(sender);
        relay_say(r, sender, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
        EXPECT_TRUE(heard({a, b, c, d}).empty());
    }
    // Data from a target at another port than the connection's, or to another port of its connector, accepts
    // nothing.
    relay_say(r, a, "cmd:send,fp:5201,tc:2,tp:105200|eQ==");
    relay_say(r, a, "cmd:send,fp:5200,tc:2,tp:105201|eQ==");
    relay_say(r, b, "cmd:send,fp:105200,tc:1,tp:5200|eQ==");
    for (int32_t x : {a, b}) r.take_output(x);
    relay_say(r, b, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_TRUE(heard({a, b, c, d}).empty());
    // The host answers along the connection: both ends now hear each other's broadcasts, and only they.
    relay_say(r, a, "cmd:send,fp:5200,tc:2,tp:105200|eQ==");
    r.take_output(b);
    relay_say(r, b, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(heard({a, b, c, d}), std::vector<int32_t>{a});
    relay_say(r, a, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(heard({a, b, c, d}), std::vector<int32_t>{b}) << "c never accepted a's connect";
    // Ended, the connection carries no more broadcasts.
    relay_say(r, b, "cmd:disconnect,fc:1,fp:5200");
    r.take_output(a);
    relay_say(r, a, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_TRUE(heard({a, b, c, d}).empty());
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|!connect!");
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|a|b");
    relay_say(r, a, "cmd:send,fp:5,tc:2|aGk=");
    EXPECT_TRUE(relay_messages(r, b).empty());
}

// Two connections between the same clients (the game's port and the host-change port): a broadcast reaches the
// other once, and still when one of them ends; a client that goes takes its connections with it.
TEST(Relay, ABroadcastReachesAPeerOnceWhileAnyAcceptedConnectionLasts) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), player = r.connect(), third = r.connect();
    relay_say(r, player, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, host, "cmd:connect,fp:105201,tc:2,tp:5201");
    relay_say(r, third, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, host, "cmd:send,fp:5200,tc:2,tp:105200|eQ==");
    relay_say(r, player, "cmd:send,fp:5201,tc:1,tp:105201|eQ==");
    relay_say(r, host, "cmd:send,fp:5200,tc:3,tp:105200|eQ==");
    for (int32_t x : {host, player, third}) r.take_output(x);
    relay_say(r, host, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(relay_messages(r, player), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    EXPECT_EQ(relay_messages(r, third), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    relay_say(r, host, "cmd:disconnect,fc:2,fp:105200");
    r.take_output(player);
    relay_say(r, host, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(relay_messages(r, player), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    r.take_output(third);
    r.disconnect(host);
    r.take_output(player);
    r.take_output(third);
    relay_say(r, player, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    relay_say(r, third, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_TRUE(relay_messages(r, player).empty());
    EXPECT_TRUE(relay_messages(r, third).empty());
}

// A client's going is told to those it shared a connection with (either end, accepted or not yet), once each, and to
// nobody else: a notice to every client would cost a message to each for each departure.
TEST(Relay, AGoneClientIsToldOnlyToThoseItSharedAConnectionWith) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), player = r.connect(), asker = r.connect(), stranger = r.connect();
    const int32_t called = r.connect();
    relay_say(r, player, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, host, "cmd:send,fp:5200,tc:2,tp:105200|eQ==");
    relay_say(r, host, "cmd:connect,fp:105201,tc:2,tp:5201");
    relay_say(r, asker, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, host, "cmd:connect,fp:105201,tc:5,tp:5201");
    for (int32_t x : {host, player, asker, stranger, called}) r.take_output(x);
    r.disconnect(host);
    EXPECT_EQ(relay_messages(r, player), std::vector<std::string>{"disconnected:1"}) << "two connections, one notice";
    EXPECT_EQ(relay_messages(r, asker), std::vector<std::string>{"disconnected:1"}) << "a connection not yet accepted";
    EXPECT_EQ(relay_messages(r, called), std::vector<std::string>{"disconnected:1"}) << "the target of its connect";
    EXPECT_TRUE(relay_messages(r, stranger).empty());
    // A connection that ended before is no longer shared.
    relay_say(r, asker, "cmd:connect,fp:105200,tc:2,tp:5200");
    relay_say(r, asker, "cmd:disconnect,fc:2,fp:5200");
    r.take_output(player);
    r.disconnect(asker);
    EXPECT_TRUE(relay_messages(r, player).empty());
}

TEST(Relay, AGoneClientIsAnnouncedAndADisconnectEndsThePeersSocket) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect();
    relay_say(r, b, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, a, "cmd:connect,fp:105201,tc:2,tp:5201");
    r.take_output(a);
    r.take_output(b);
    // The accepting end closes its socket of the connection: the connecting end hears it at its port.
    relay_say(r, a, "cmd:disconnect,fc:2,fp:105200");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:0,tp:105200|"});
    // Their other connection lasts: b hears that a went.
    r.disconnect(a);
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"disconnected:1"});
    EXPECT_EQ(r.clients(), 1u);
}

// A disconnect ends a connection of the sender's own: a client that has none with the named end (a bare relay
// client naming the host's listening port, or a peer naming another's connection) is not heard, and a connection
// ends once.
TEST(Relay, ADisconnectReachesOnlyTheOtherEndOfTheSendersOwnConnection) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), stranger = r.connect(), client = r.connect(), other = r.connect();
    relay_say(r, client, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, other, "cmd:connect,fp:105201,tc:3,tp:5201");
    for (int32_t x : {host, stranger, client, other}) r.take_output(x);
    for (const char* forged : {"cmd:disconnect,fc:1,fp:5200", "cmd:disconnect,fc:1,fp:5201",
                               "cmd:disconnect,fc:1,fp:5202", "cmd:disconnect,fc:3,fp:105200",
                               "cmd:disconnect,fc:3,fp:5201"}) {
        SCOPED_TRACE(forged);
        relay_say(r, stranger, forged);
        EXPECT_TRUE(relay_messages(r, host).empty());
        EXPECT_TRUE(relay_messages(r, client).empty());
    }
    // The other peer's connection is to the client's 5201, not to the host.
    relay_say(r, other, "cmd:disconnect,fc:1,fp:5200");
    EXPECT_TRUE(relay_messages(r, host).empty());
    relay_say(r, client, "cmd:disconnect,fc:1,fp:5200");
    EXPECT_EQ(relay_messages(r, host), std::vector<std::string>{"fc:3,fp:0,tp:5200|"});
    relay_say(r, client, "cmd:disconnect,fc:1,fp:5200");
    relay_say(r, host, "cmd:disconnect,fc:3,fp:105200");
    EXPECT_TRUE(relay_messages(r, host).empty()) << "the connection has ended";
    EXPECT_TRUE(relay_messages(r, client).empty()) << "the connection has ended";
    // The accepting end of the other connection closes it.
    relay_say(r, client, "cmd:disconnect,fc:4,fp:105201");
    EXPECT_EQ(relay_messages(r, other), std::vector<std::string>{"fc:3,fp:0,tp:105201|"});
}

// An empty delivery means a closed connection to the receiver: a send with no data is never forwarded.
TEST(Relay, ASendWithoutDataIsNotForwarded) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), stranger = r.connect();
    r.take_output(host);
    r.take_output(stranger);
    for (const char* empty : {"cmd:send,fp:1,tc:1,tp:5200|", "cmd:send,fp:1,tc:1,tp:5201|",
                              "cmd:send,fp:5202,tc:0,tp:5202|"}) {
        SCOPED_TRACE(empty);
        relay_say(r, stranger, empty);
        EXPECT_TRUE(relay_messages(r, host).empty());
    }
}

// The output a client has not read stays the relay's until it is written: the cap counts all of it, and a client
// whose output its socket takes nothing of for the stall limit is dropped.
TEST(Relay, OutputIsTakenOnlyAsItIsWrittenAndAClientThatWritesNothingAwayIsDropped) {
    qtvrelay::relay_t r;
    r.set_clock(1000);
    const int32_t reader = r.connect(), writer = r.connect();
    EXPECT_EQ(r.output(reader), std::string("\x01\0\0\0", 4));
    r.written(reader, 2);
    EXPECT_EQ(r.output(reader), std::string("\0\0", 2));
    r.written(reader, 2);
    EXPECT_TRUE(r.output(reader).empty());
    r.written(writer, 4);
    const std::string big(60000, 'A');
    for (int sent = 0; sent < 400; ++sent) relay_say(r, writer, "cmd:send,fp:1,tc:1,tp:1|" + big);
    EXPECT_TRUE(r.take_dropped().empty()) << "one sender alone does not drop its receiver";
    EXPECT_LE(r.output_held(reader), qtvrelay::max_output);
    // Half a batch written keeps the reader in: the time counts from its last progress.
    r.set_clock(1000 + 14000);
    r.written(reader, r.output(reader).size() / 2);
    r.set_clock(1000 + 14000 + 14999);
    r.check_stalls();
    EXPECT_TRUE(r.take_dropped().empty());
    r.set_clock(1000 + 14000 + 15001);
    r.check_stalls();
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{reader});
    EXPECT_FALSE(r.has_output(reader)) << "its output is let go";
}

// A receiver that reads slowly while one client floods it: the flood keeps at most its share of the receiver's
// output (the rest is shed), the others' messages are all kept, in their order, and the writer serves the senders
// in turn, so that an honest message is not stuck behind the flood's megabytes.
TEST(Relay, OneSenderCannotFillAnothersQueue) {
    qtvrelay::relay_t r;
    const int32_t receiver = r.connect(), flooder = r.connect(), honest = r.connect();
    for (int32_t x : {receiver, flooder, honest}) r.take_output(x);
    const std::string big(100000, 'F');
    for (int i = 0; i < 200; ++i) {
        relay_say(r, flooder, "cmd:send,fp:9,tc:1,tp:5200|" + big);
        if (i % 20 == 0) relay_say(r, honest, "cmd:send,fp:105200,tc:1,tp:5200|" + std::to_string(1000 + i));
    }
    EXPECT_TRUE(r.take_dropped().empty());
    EXPECT_LE(r.output_held(receiver), qtvrelay::max_share + qtvrelay::write_batch + 4096);
    EXPECT_GT(r.shed(receiver), 100u);
    // The first batch written holds the honest sender's first message, though the flood queued before it.
    const std::string first(r.output(receiver));
    EXPECT_NE(first.find("fc:3,fp:105200,tp:5200|1000"), std::string::npos);
    std::vector<std::string> honest_got;
    for (const std::string& m : relay_messages(r, receiver))
        if (m.rfind("fc:3,", 0) == 0) honest_got.push_back(m.substr(m.find('|') + 1));
    std::vector<std::string> expected;
    for (int i = 0; i < 200; i += 20) expected.push_back(std::to_string(1000 + i));
    EXPECT_EQ(honest_got, expected);
    // The largest message a client may send goes whole when its sender has nothing waiting.
    relay_say(r, flooder, "cmd:send,fp:9,tc:1,tp:5200|" + std::string(qtvrelay::max_message - 100, 'G'));
    EXPECT_GT(r.output_held(receiver), qtvrelay::max_message - 100);
}

// Many senders filling a receiver's output: the largest one's messages make room, never another's, and the
// receiver stays.
TEST(Relay, AFullOutputShedsTheLargestSendersMessages) {
    qtvrelay::relay_t r;
    const int32_t receiver = r.connect();
    std::vector<int32_t> flooders;
    for (int i = 0; i < 6; ++i) flooders.push_back(r.connect());
    const int32_t honest = r.connect();
    r.take_output(receiver);
    const std::string big(200000, 'F');
    for (int round = 0; round < 30; ++round)
        for (int32_t f : flooders) relay_say(r, f, "cmd:send,fp:9,tc:1,tp:5200|" + big);
    for (int i = 0; i < 10; ++i) relay_say(r, honest, "cmd:send,fp:105200,tc:1,tp:5200|" + std::to_string(i));
    EXPECT_TRUE(r.take_dropped().empty());
    EXPECT_LE(r.output_held(receiver), qtvrelay::max_output);
    int honest_got = 0;
    for (const std::string& m : relay_messages(r, receiver)) honest_got += m.rfind("fc:8,", 0) == 0;
    EXPECT_EQ(honest_got, 10);
}

// A message on a connection that the relay cannot keep (its sender over its share of a slow reader's output, or the
// largest sender of a full output) does not go missing: the connection ends at both ends, each told "lost:" first
// and then the end itself, ahead of what still waits, so that neither reads on past a gap or waits on a connection
// the other has given up; what no connection carries (a flood at an unused port) is shed as before.
TEST(Relay, AMessageOnAConnectionThatCannotBeKeptEndsTheConnectionAtBothEnds) {
    struct case_t {
        const char* name;
        size_t host_bytes;  // what the host sends the client along their connection
        int flooders;       // strangers sending the client 3 MB each at a port no connection uses
    } cases[] = {{"the host over its share", qtvrelay::max_share + (1u << 20), 0},
                 {"the host the largest sender of a full output", qtvrelay::max_share - (100u << 10), 5}};
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.name);
        qtvrelay::relay_t r;
        const int32_t host = r.connect("10.0.0.1"), client = r.connect("10.0.1.1");
        std::vector<int32_t> flooders;
        for (int i = 0; i < k.flooders; ++i) flooders.push_back(r.connect("10.0.2." + std::to_string(i + 1)));
        relay_say(r, client, "cmd:connect,fp:105200,tc:1,tp:5200");
        relay_say(r, host, "cmd:send,fp:5200,tc:2,tp:105200|aGk=");
        r.take_output(host);
        r.take_output(client);
        const std::string piece(100000, 'T');
        for (size_t sent = 0; sent < k.host_bytes; sent += piece.size())
            relay_say(r, host, "cmd:send,fp:5200,tc:2,tp:105200|" + piece);
        const std::string flood((3u << 20) - 4096, 'F');
        for (int32_t f : flooders) relay_say(r, f, "cmd:send,fp:9,tc:2,tp:7000|" + flood);
        EXPECT_TRUE(r.take_dropped().empty());
        const std::vector<std::string> heard = relay_messages(r, client);
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard[0], "lost:1,5200,105200");
        EXPECT_EQ(heard[1], "fc:1,fp:0,tp:105200|") << "the end of the connection, before the data that waited";
        EXPECT_EQ(relay_messages(r, host),
                  (std::vector<std::string>{"lost:2,105200,5200", "fc:2,fp:0,tp:5200|"}));
        // The connection is gone: a later end of it by either side tells nobody again.
        relay_say(r, host, "cmd:disconnect,fc:2,fp:105200");
        relay_say(r, client, "cmd:disconnect,fc:1,fp:5200");
        EXPECT_TRUE(relay_messages(r, client).empty());
        EXPECT_TRUE(relay_messages(r, host).empty());
    }
}

// The end of a connection reaches the other end however much its sender has sent that reader besides: a peer that
// never heard it would wait on the connection for good.
TEST(Relay, TheEndOfAConnectionIsNeverShed) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), client = r.connect();
    relay_say(r, client, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, host, "cmd:send,fp:5200,tc:2,tp:105200|aGk=");
    r.take_output(host);
    r.take_output(client);
    // The host fills its share of the client's output at a port no connection uses, to the last few bytes (a message
    // shorter than the end is shed), and then ends the connection.
    const std::string piece(100000, 'T');
    while (r.shed(client) == 0) relay_say(r, host, "cmd:send,fp:5999,tc:2,tp:7000|" + piece);
    for (const uint64_t shed = r.shed(client); r.shed(client) == shed;) relay_say(r, host, "cmd:send,fp:1,tc:2,tp:7|aGk=");
    relay_say(r, host, "cmd:disconnect,fc:2,fp:105200");
    const std::vector<std::string> heard = relay_messages(r, client);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "fc:1,fp:0,tp:105200|") << "after the data it followed";
}

TEST(Relay, TheGameListHoldsTheHostsInfoAndFollowsTheSearch) {
    qtvrelay::relay_t r;
    const int32_t host = r.connect(), other = r.connect(), asker = r.connect();
    r.take_output(asker);
    relay_say(r, host, "cmd:info,nfr:3,nam:QW5uYQ==,lng:1,plf:12");
    relay_say(r, other, "cmd:info,nfr:1,nam:Qm9i,lng:2,plf:12");
    relay_say(r, asker, "cmd:query,plf:12,str:");
    EXPECT_EQ(relay_messages(r, asker),
              std::vector<std::string>{"gamelist:id:1,lng:1,nam:QW5uYQ==,nfr:3,plf:12|id:2,lng:2,nam:Qm9i,nfr:1,plf:12"});
    relay_say(r, asker, "cmd:query,plf:12,str:ann");
    EXPECT_EQ(relay_messages(r, asker), std::vector<std::string>{"gamelist:id:1,lng:1,nam:QW5uYQ==,nfr:3,plf:12"});
    // The host leaves its game: the game is no longer listed, found by name or not; hosting again lists it again.
    relay_say(r, host, "cmd:info,nam:,stat:0");
    relay_say(r, asker, "cmd:query,plf:12,str:ann");
    EXPECT_EQ(relay_messages(r, asker), std::vector<std::string>{"gamelist:"});
    relay_say(r, asker, "cmd:query,plf:12,str:");
    EXPECT_EQ(relay_messages(r, asker), std::vector<std::string>{"gamelist:id:2,lng:2,nam:Qm9i,nfr:1,plf:12"});
    relay_say(r, host, "cmd:info,nfr:2,nam:QW5uYQ==,lng:1,plf:12");
    relay_say(r, asker, "cmd:query,plf:12,str:");
    EXPECT_EQ(relay_messages(r, asker),
              std::vector<std::string>{
                  "gamelist:id:1,lng:1,nam:QW5uYQ==,nfr:2,plf:12,stat:0|id:2,lng:2,nam:Qm9i,nfr:1,plf:12"});
}

TEST(Relay, AnOversizedMessageDropsTheClient) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect();
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    r.receive(a, huge, 4);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{a});
    r.receive(b, huge, 3);
    EXPECT_TRUE(r.take_dropped().empty()) << "three bytes of a length are no message yet";
}

// What a client announces for the game list is kept only in short fields of plain characters, so many of them; the
// list an asker gets stays within the game client's cap however many hosts announce.
TEST(Relay, WhatAClientAnnouncesIsBoundedAndTheGameListFitsTheClientsCap) {
    qtvrelay::limits_t many;
    many.clients = many.clients_per_address = many.clients_per_network = 4000;
    qtvrelay::relay_t r(many);
    const int32_t host = r.connect(), asker = r.connect();
    r.take_output(asker);
    std::string info = "cmd:info,nfr:3,nam:QW5uYQ==,big:" + std::string(5000, 'x') + ",bar:a|b,Up:1,col:a:b";
    for (int i = 0; i < 100; ++i) info += ",k" + std::to_string(i) + ":" + std::to_string(i);
    relay_say(r, host, info);
    relay_say(r, asker, "cmd:query,plf:12,str:");
    const std::vector<std::string> answer = relay_messages(r, asker);
    ASSERT_EQ(answer.size(), 1u);
    const std::map<std::string, std::string> kept = qtvrelay::fields(answer[0].substr(9));
    EXPECT_EQ(kept.size(), 1 + qtvrelay::max_info_fields) << "the id and sixteen fields";
    EXPECT_EQ(kept.at("nfr"), "3");
    EXPECT_EQ(kept.at("nam"), "QW5uYQ==");
    for (const char* refused : {"big", "bar", "Up", "col"}) EXPECT_EQ(kept.count(refused), 0u) << refused;
    // Thousands of hosts, each with its sixteen longest fields: the answer stays far within the client's cap.
    std::vector<int32_t> hosts;
    for (int h = 0; h < 3000; ++h) {
        hosts.push_back(r.connect());
        std::string full = "cmd:info,nfr:1";
        for (int f = 0; f < 20; ++f) full += ",f" + std::to_string(f) + ":" + std::string(qtvrelay::max_info_value, 'v');
        relay_say(r, hosts.back(), full);
    }
    relay_say(r, asker, "cmd:query,plf:12,str:");
    const std::vector<std::string> lists = relay_messages(r, asker);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_LE(lists[0].size(), qtvrelay::max_game_list + 9);
    EXPECT_LT(lists[0].size(), size_t(3u << 20));
    EXPECT_GT(std::count(lists[0].begin(), lists[0].end(), '|'), 100) << "as many hosts as fit";
}

// Connections that keep their places (each has said a word) are bounded in all and from one address: a refused one
// gets no id (the program closes it), and a client that goes frees its place.
TEST(Relay, ConnectionsAreBoundedInAllAndFromOneAddress) {
    qtvrelay::limits_t limits;
    limits.clients = 5;
    limits.clients_per_address = 2;
    qtvrelay::relay_t r(limits);
    const std::pair<const char*, bool> steps[] = {{"10.0.0.1", true},  {"10.0.0.1", true}, {"10.0.0.1", false},
                                                  {"10.0.0.2", true},  {"10.0.0.3", true}, {"10.0.0.2", true},
                                                  {"10.0.0.4", false}, {"10.0.0.1", false}};
    std::vector<int32_t> ids;
    for (const auto& [address, taken] : steps) {
        SCOPED_TRACE(std::string(address) + " after " + std::to_string(ids.size()));
        const int32_t id = r.connect(address);
        EXPECT_EQ(id != 0, taken);
        if (id) ids.push_back(id);
        if (id) relay_say(r, id, "cmd:query,plf:12,str:");
    }
    EXPECT_EQ(r.clients(), 5u);
    // The first client of 10.0.0.1 goes: its address may connect again, and the relay is full once more.
    r.disconnect(ids[0]);
    const int32_t again = r.connect("10.0.0.1");
    ASSERT_NE(again, 0);
    EXPECT_EQ(r.take_output(again).size(), 4u) << "its id";
    relay_say(r, again, "cmd:query,plf:12,str:");
    EXPECT_EQ(r.connect("10.0.0.4"), 0);
    EXPECT_EQ(r.connect("10.0.0.1"), 0);
}

// A message begun and not finished within the limit drops its client, the time counted from its first bytes
// however slowly more come; a silent client, or one whose messages each finish in time, stays.
TEST(Relay, AMessageLeftUnfinishedPastItsLimitDropsItsClient) {
    const std::string whole = relay_frame("pong:1"), body = relay_frame("cmd:send,fp:1,tc:1,tp:1|" + std::string(500, 'A'));
    struct case_t {
        const char* name;
        std::vector<std::pair<uint64_t, std::string>> deliveries; // (time, bytes)
        bool dropped;
    };
    const case_t cases[] = {
        {"silent", {}, false},
        {"two bytes of a length", {{10000, std::string("\x10\0", 2)}}, true},
        {"a length and part of the body", {{10000, body.substr(0, 100)}}, true},
        {"more bytes, never the whole",
         {{10000, body.substr(0, 100)}, {10500, body.substr(100, 100)}, {10999, body.substr(200, 100)}}, true},
        {"whole messages", {{10000, whole + whole}, {10900, whole}}, false},
        {"one finished late in the limit, the next begun with it",
         {{10000, body.substr(0, 100)}, {10600, body.substr(100) + body.substr(0, 10)}}, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        qtvrelay::limits_t limits;
        limits.unfinished_ms = 1000;
        qtvrelay::relay_t r(limits);
        r.set_clock(10000);
        const int32_t id = r.connect();
        for (const auto& [at, bytes] : c.deliveries) {
            r.set_clock(at);
            relay_bytes(r, id, bytes);
        }
        r.set_clock(11000);
        r.check_stalls();
        EXPECT_TRUE(r.take_dropped().empty()) << "within the limit";
        r.set_clock(11001);
        r.check_stalls();
        EXPECT_EQ(r.take_dropped(), c.dropped ? std::set<int32_t>{id} : std::set<int32_t>{});
        if (c.dropped) {
            EXPECT_EQ(r.input_held(), 0u) << "its bytes are let go";
        }
    }
}

// A client that says no word past the quiet limit, since it came or since its last word, is dropped with one line
// naming it; one that speaks within it stays, one with a message under way is left to that message's own limit, and
// messages that are no word (empty ones, junk, an answer to no ping) count for nothing. The relay pings every 100 ms.
TEST(Relay, AClientThatSaysNothingPastTheQuietLimitIsDroppedAndNamed) {
    const std::string pong = relay_frame("pong:1");
    const std::string empty = relay_frame(""), junk = relay_frame("hello") + relay_frame("pong:99");
    struct case_t {
        const char* name;
        std::vector<std::pair<uint64_t, std::string>> deliveries; // (time, bytes)
        uint64_t last;                                            // the last moment it is kept
        const char* why;                                          // the log's words, null: kept for good here
    };
    const case_t cases[] = {
        {"silent", {}, 11000, "since it came"},
        {"answers a ping, then nothing", {{10500, pong}}, 11500, "since its last message"},
        {"answers every ping",
         {{10500, pong},
          {11400, relay_frame("pong:10")},
          {12300, relay_frame("pong:19")},
          {13200, relay_frame("pong:28")}},
         14200,
         "since its last"},
        {"a message under way", {{10900, pong.substr(0, 5)}}, 11900, nullptr},
        {"empty messages", {{10300, empty}, {10600, empty}, {10900, empty}}, 11000, "since it came"},
        {"junk and an answer to no ping", {{10300, junk}, {10900, junk}}, 11000, "since it came"},
        {"a ping answered twice", {{10500, pong}, {11000, pong}, {11400, pong}}, 11500, "since its last message"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        qtvrelay::limits_t limits;
        limits.quiet_ms = 1000;
        limits.unfinished_ms = 5000;
        qtvrelay::relay_t r(limits);
        r.set_clock(10000);
        const int32_t id = r.connect("10.0.0.7");
        r.take_output(id);
        for (uint64_t t = 10000; t <= c.last + 100; t += 100) {
            r.set_clock(t);
            r.ping();
            for (const auto& [at, bytes] : c.deliveries)
                if (at > t - 100 && at <= t) relay_bytes(r, id, bytes);
            testing::internal::CaptureStderr();
            r.check_stalls();
            const std::string log = testing::internal::GetCapturedStderr();
            const std::set<int32_t> dropped = r.take_dropped();
            if (t <= c.last || !c.why) {
                ASSERT_TRUE(dropped.empty()) << t;
                continue;
            }
            EXPECT_EQ(dropped, std::set<int32_t>{id}) << t;
            EXPECT_NE(log.find("client " + std::to_string(id) + " from 10.0.0.7 said nothing for 1000 ms " + c.why),
                      std::string::npos)
                << log;
            break;
        }
    }
}

// Over a limit of connections, in all or from one address, a newcomer takes the place of a client that does not keep
// its own: one that has said no word (what a game program says) since the ping before the last. Of those, the relay
// takes one of the address that holds the most places (of the newcomer's own over that address's limit), and there
// the one quiet longest, since its last word or since it came; one that came since the ping before the last has had
// no ping to answer and gives way last, only to a newcomer of a network holding no more places than its own. With
// every place kept the newcomer is refused: a real program in a lobby or a game, which answers every ping, never
// loses its place. The relay pings every 10 s; the newcomer comes at 95 s.
TEST(Relay, ANewcomerOverALimitTakesAPlaceNotKeptOfTheAddressHoldingTheMost) {
    enum class does_t {
        nothing,
        empty,          // an empty message as it comes and every 20 s
        junk,           // a message that is no word as it comes and every 20 s
        answers,        // answers every ping it was sent, half a second later
        answered_until, // the same until 50 s, then nothing
        query_once,     // asks for the game list as it comes, then nothing
    };
    struct member_t {
        const char* address;
        int arrives_s;
        does_t does;
    };
    struct case_t {
        const char* name;
        std::vector<member_t> members;
        const char* newcomer;
        int goes; // the member whose place the newcomer takes, -1: refused
    };
    using enum does_t;
    const char *A = "10.0.0.1", *B = "10.0.0.2", *C = "10.0.0.3", *D = "10.0.0.4", *E = "10.0.0.5";
    const char *F = "10.0.9.1", *G = "10.0.9.2"; // another network
    const case_t cases[] = {
        {"silent clients: the first of the address that holds the most",
         {{B, 0, nothing}, {A, 1, nothing}, {A, 2, nothing}, {A, 3, nothing}, {B, 4, nothing}, {C, 5, nothing}},
         D,
         1},
        {"empty messages are no word",
         {{B, 0, empty}, {A, 1, empty}, {A, 2, empty}, {A, 3, empty}, {B, 4, empty}, {C, 5, empty}}, D, 1},
        {"junk is no word",
         {{B, 0, junk}, {A, 1, junk}, {A, 2, junk}, {A, 3, junk}, {B, 4, junk}, {C, 5, junk}},
         D,
         1},
        {"players keep theirs: the stranger's address gives up one, though another's was quiet longer",
         {{E, 0, nothing}, {A, 1, empty}, {A, 2, empty}, {A, 3, empty}, {C, 4, answers}, {D, 5, answers}}, B, 1},
        {"in the address, the one quiet longest: one that came before another's last word",
         {{A, 0, answered_until}, {A, 30, nothing}, {A, 60, empty},
          {B, 1, answers}, {C, 2, answers}, {D, 3, answers}},
         E, 1},
        {"in the address, the one quiet longest: a last word before another came",
         {{A, 0, answered_until}, {A, 60, nothing}, {A, 70, empty},
          {B, 1, answers}, {C, 2, answers}, {D, 3, answers}},
         E, 0},
        {"a word since the ping before the last keeps a place",
         {{A, 85, query_once}, {B, 0, answers}, {B, 1, answers}, {C, 2, answers}, {C, 3, answers}, {D, 4, nothing}},
         E,
         5},
        {"a word before the ping before the last does not",
         {{A, 75, query_once}, {B, 0, answers}, {B, 1, answers}, {C, 2, answers}, {C, 3, answers}, {D, 4, answers}},
         E,
         0},
        {"everyone answers the pings: the newcomer is refused",
         {{A, 0, answers}, {A, 1, answers}, {A, 2, answers}, {B, 3, answers}, {C, 4, answers}, {D, 5, answers}},
         E,
         -1},
        // A friend of another network who came since the ping before the last has had no ping to answer yet.
        {"a newcomer yet to say a word keeps his place against a busier network's newcomer",
         {{F, 90, nothing}, {A, 0, answers}, {A, 1, answers}, {B, 2, answers}, {B, 3, answers}, {C, 4, answers}},
         D,
         -1},
        {"a newcomer of his network takes a place of the busier network before his",
         {{F, 90, nothing}, {A, 0, answers}, {A, 1, answers}, {B, 2, answers}, {B, 3, answers}, {C, 4, answers}},
         G,
         1},
        {"one silent since before the ping before the last gives way whatever his network",
         {{F, 5, nothing}, {A, 0, answers}, {A, 1, answers}, {B, 2, answers}, {B, 3, answers}, {C, 4, answers}},
         D,
         0},
        {"a newcomer yet to say a word gives way to one of a network holding as many, when nothing else does",
         {{A, 0, answers}, {A, 1, answers}, {B, 2, answers}, {B, 3, answers}, {C, 4, answers}, {C, 90, nothing}},
         D,
         5},
        {"an address at its limit gives up a place of its own only",
         {{B, 0, nothing}, {A, 1, answers}, {A, 2, answers}, {A, 3, empty}}, A, 3},
        {"an address at its limit whose clients all keep their places is refused",
         {{B, 0, nothing}, {A, 1, answers}, {A, 2, answers}, {A, 3, answers}}, A, -1},
    };
    const std::vector<std::string> no_words = {"hello",        "pong:",        "pong:99",
                                           "pong:1x",      "pong:-1",      "cmd:query",
                                           "cmd:info,",    "cmd:info,id:7", "cmd:info,Up:1",
                                           "cmd:send,fp:1,tc:2,tp:1|",     "cmd:send,fp:1,tc:2,tp:1|!connect!",
                                           "cmd:send,fp:x,tc:2,tp:1|aGk=", "cmd:connect,fp:x,tc:1,tp:1",
                                           "cmd:disconnect,fc:0,fp:1",     std::string("\0\x01\xff", 3)};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        qtvrelay::limits_t limits;
        limits.clients = 6;
        limits.clients_per_address = 3;
        limits.quiet_ms = 600000;
        qtvrelay::relay_t r(limits);
        std::vector<int32_t> ids(c.members.size(), 0);
        size_t next_junk = 0;
        for (int t = 0; t < 95000; t += 500) {
            r.set_clock(uint64_t(t));
            for (size_t i = 0; i < c.members.size(); ++i) {
                const member_t& m = c.members[i];
                if (m.arrives_s * 1000 == t) {
                    ids[i] = r.connect(m.address);
                    ASSERT_NE(ids[i], 0) << i;
                }
            }
            if (t > 0 && t % 10000 == 0) r.ping();
            for (size_t i = 0; i < c.members.size(); ++i) {
                const member_t& m = c.members[i];
                const int since = t - m.arrives_s * 1000;
                if (since < 0) continue;
                // A ping is answered when it was sent since the member came.
                const bool answer = t % 10000 == 500 && since > 500;
                if ((m.does == empty || m.does == junk) && since % 20000 == 0)
                    relay_say(r, ids[i], m.does == empty ? std::string() : no_words[next_junk++ % no_words.size()]);
                if ((m.does == answers || (m.does == answered_until && t <= 50500)) && answer)
                    relay_say(r, ids[i], "pong:" + std::to_string(t / 10000));
                if (m.does == query_once && since == 0) relay_say(r, ids[i], "cmd:query,plf:12,str:");
                r.take_output(ids[i]);
            }
            ASSERT_TRUE(r.take_dropped().empty()) << "at " << t << " ms: nobody goes before the newcomer";
        }
        r.set_clock(95000);
        testing::internal::CaptureStderr();
        const int32_t newcomer = r.connect(c.newcomer);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::set<int32_t> dropped = r.take_dropped();
        if (c.goes < 0) {
            EXPECT_EQ(newcomer, 0);
            EXPECT_TRUE(dropped.empty());
            EXPECT_NE(log.find("refused"), std::string::npos) << log;
            continue;
        }
        EXPECT_NE(newcomer, 0);
        EXPECT_EQ(dropped, std::set<int32_t>{ids[size_t(c.goes)]});
        const std::string named = "client " + std::to_string(ids[size_t(c.goes)]) + " from " +
                                  c.members[size_t(c.goes)].address + " (";
        EXPECT_NE(log.find(named), std::string::npos) << log;
        EXPECT_TRUE(log.find("dropped for a newcomer") != std::string::npos ||
                    log.find("gives way to a newcomer") != std::string::npos)
            << log;
    }
}

TEST(Relay, TheNetworkOfAnAddressIsItsSlash24OrItsSlash64) {
    const std::pair<const char*, const char*> cases[] = {
        {"10.1.2.3", "10.1.2"},
        {"10.1.2.250", "10.1.2"},
        {"127.0.10.7", "127.0.10"},
        {"::ffff:10.1.2.3", "10.1.2"},
        {"2001:db8:0:1:2:3:4:5", "2001:db8:0:1::/64"},
        {"2001:db8:0:1::9", "2001:db8:0:1::/64"},
        {"2001:db8::1", "2001:db8:0:0::/64"},
        {"::1", "0:0:0:0::/64"},
        {"client_3", "client_3"},
        {"", ""},
    };
    for (const auto& [address, network] : cases) EXPECT_EQ(qtvrelay::network_of(address), network) << address;
}

// One network holds so many places at most: past that, a newcomer of it takes the place of one of its own that keeps
// none (silent through the pings), then, with every place kept, of the one quiet longest of the address that holds the most there when that
// holds two more than the newcomer's own; otherwise he is refused. Other networks are served throughout.
TEST(Relay, ConnectionsAreBoundedByNetworkAndTheNetworksBusiestAddressGivesWayFirst) {
    qtvrelay::limits_t limits;
    limits.clients_per_network = 6;
    limits.quiet_ms = 600000;
    qtvrelay::relay_t r(limits);
    r.set_clock(1000);
    std::vector<int32_t> a, b;
    // Five of 10.0.0.1 that answer the pings, one of 10.0.0.2 that says nothing through two of them.
    for (int i = 0; i < 5; ++i) a.push_back(r.connect("10.0.0.1"));
    const int32_t silent = r.connect("10.0.0.2");
    for (const uint64_t at : {1200, 1500}) {
        r.set_clock(at);
        r.ping();
        for (int32_t id : a) relay_say(r, id, "pong:" + std::to_string(at == 1200 ? 1 : 2));
        for (int32_t id : a) r.take_output(id);
        r.take_output(silent);
    }
    r.set_clock(2000);
    testing::internal::CaptureStderr();
    // The silent one goes first, though the other address holds more.
    const int32_t c1 = r.connect("10.0.0.3");
    EXPECT_NE(c1, 0);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{silent});
    r.disconnect(silent);
    relay_say(r, c1, "cmd:query,plf:12,str:");
    // Every place kept: 10.0.0.1 holds five, the newcomer's address one; the one of 10.0.0.1 quiet longest goes.
    r.set_clock(3000);
    relay_say(r, a[0], "cmd:query,plf:12,str:");
    const int32_t c2 = r.connect("10.0.0.3");
    EXPECT_NE(c2, 0);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{a[1]}) << "the quietest of the busiest address";
    r.disconnect(a[1]);
    relay_say(r, c2, "cmd:query,plf:12,str:");
    // Now 10.0.0.1 holds four, 10.0.0.3 two: one more of 10.0.0.3 still gets one; then they are even (3, 3) and the
    // next is refused, as is another of 10.0.0.1.
    const int32_t c3 = r.connect("10.0.0.3");
    EXPECT_NE(c3, 0);
    for (int32_t gone : r.take_dropped()) r.disconnect(gone);
    relay_say(r, c3, "cmd:query,plf:12,str:");
    EXPECT_EQ(r.connect("10.0.0.3"), 0);
    EXPECT_EQ(r.connect("10.0.0.1"), 0);
    EXPECT_TRUE(r.take_dropped().empty());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("gives way to a newcomer from 10.0.0.3"), std::string::npos) << log;
    EXPECT_NE(log.find("refused: its network 10.0.0 holds 6"), std::string::npos) << log;
    // Another network is not bound by this one's.
    EXPECT_NE(r.connect("10.0.1.1"), 0);
}

// A connection that gives way to a newcomer is told why in a last message, which the relay's program sends before
// the close: "closing:quiet" for one that kept no place, "closing:network" for one the sharing by network took. One
// whose id has not gone out whole, or half of whose output is written, is closed without it (a word then would
// break its framing), as is one dropped for anything else.
TEST(Relay, AConnectionGivenWayToANewcomerIsToldWhy) {
    qtvrelay::limits_t limits;
    limits.clients = 3;
    limits.quiet_ms = 600000;
    qtvrelay::relay_t r(limits);
    r.set_clock(1000);
    const int32_t quiet = r.connect("10.0.0.1"), a = r.connect("10.0.0.2"), b = r.connect("10.0.0.3");
    // Two pings pass; a and b answer them, the first says nothing.
    const auto pings = [&](std::initializer_list<int32_t> answer, uint64_t from) {
        for (uint32_t ping = 1; ping <= 2; ++ping) {
            r.set_clock(from + ping * 1000);
            r.ping();
            for (int32_t id : answer) relay_say(r, id, "pong:" + std::to_string(ping));
        }
    };
    for (int32_t id : {quiet, a, b}) r.take_output(id);
    pings({a, b}, 1000);
    for (int32_t id : {quiet, a, b}) r.take_output(id);
    const int32_t c = r.connect("10.0.1.1");
    EXPECT_NE(c, 0);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{quiet});
    EXPECT_EQ(r.take_farewell(quiet), relay_frame("closing:quiet"));
    EXPECT_EQ(r.take_farewell(quiet), "") << "once";
    r.disconnect(quiet);
    relay_say(r, c, "cmd:query,plf:12,str:");
    r.take_output(c);
    // Every place kept: 10.0.0 holds two, the newcomer's network none; one of 10.0.0 goes by the sharing.
    const int32_t d = r.connect("10.0.2.1");
    EXPECT_NE(d, 0);
    const std::set<int32_t> shared = r.take_dropped();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(r.take_farewell(*shared.begin()), relay_frame("closing:network"));
    r.disconnect(*shared.begin());

    // Without a word: an id not yet gone out, and output half written.
    for (const bool id_out : {false, true}) {
        SCOPED_TRACE(id_out ? "half a message written" : "the id not written");
        qtvrelay::relay_t s(limits);
        s.set_clock(1000);
        const int32_t first = s.connect("10.0.0.1"), second = s.connect("10.0.0.2"), third = s.connect("10.0.0.3");
        s.take_output(second);
        s.take_output(third);
        if (id_out) s.take_output(first);
        for (uint32_t ping = 1; ping <= 2; ++ping) {
            s.set_clock(1000 + ping * 1000);
            s.ping();
            for (int32_t id : {second, third}) relay_say(s, id, "pong:" + std::to_string(ping));
            s.take_output(second);
            s.take_output(third);
        }
        if (id_out) {
            // The pings wait for the first: half of the first is written.
            ASSERT_GT(s.output(first).size(), 2u);
            s.written(first, 2);
        }
        EXPECT_NE(s.connect("10.0.1.1"), 0);
        EXPECT_EQ(s.take_dropped(), std::set<int32_t>{first});
        EXPECT_EQ(s.take_farewell(first), "");
    }
    // Another drop (a message over the cap) has none.
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    r.receive(d, huge, 4);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{d});
    EXPECT_EQ(r.take_farewell(d), "");
}

// Forty addresses in each of ten networks hold every place of the relay, each connection answering every ping (as a
// stranger's machines can): a household of four players behind one router in a network of its own still takes a
// fifth place for a friend, in the place of the one quiet longest of the network holding the most, and its game
// keeps its places; a newcomer of one of the full networks is refused. By address alone the household (four) would
// hold more than any of the forty (one each), and the friend would be refused.
TEST(Relay, WithEveryPlaceKeptAFullNetworkGivesWayToAHouseholdOfAnother) {
    qtvrelay::limits_t limits;
    limits.clients = 404;
    limits.quiet_ms = 600000;
    qtvrelay::relay_t r(limits);
    std::vector<int32_t> strangers;
    r.set_clock(1000);
    for (int net = 0; net < 10; ++net)
        for (int a = 0; a < 40; ++a)
            strangers.push_back(r.connect("10.1." + std::to_string(net) + "." + std::to_string(a + 1)));
    std::vector<int32_t> household;
    for (int i = 0; i < 4; ++i) household.push_back(r.connect("10.9.0.1"));
    for (int32_t id : strangers) ASSERT_NE(id, 0);
    for (int32_t id : household) ASSERT_NE(id, 0);
    EXPECT_EQ(r.clients(), 404u);
    // Everyone answers every ping; the household's game speaks besides.
    for (int ping = 1; ping <= 3; ++ping) {
        r.set_clock(1000 + uint64_t(ping) * 10000);
        r.ping();
        for (int32_t id : household) relay_say(r, id, "pong:" + std::to_string(ping));
        for (int32_t id : strangers) relay_say(r, id, "pong:" + std::to_string(ping));
        r.set_clock(1500 + uint64_t(ping) * 10000);
        for (int32_t id : household) relay_say(r, id, "cmd:query,plf:12,str:");
    }
    for (int32_t id : strangers) r.take_output(id);
    for (int32_t id : household) r.take_output(id);
    testing::internal::CaptureStderr();
    const int32_t fifth = r.connect("10.9.0.1");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(fifth, 0) << log;
    relay_say(r, fifth, "cmd:query,plf:12,str:");
    const std::set<int32_t> gone = r.take_dropped();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(std::count(strangers.begin(), strangers.end(), *gone.begin()), 1) << "a stranger's place";
    EXPECT_EQ(*gone.begin(), strangers[0]) << "of the full networks' connections, all as quiet, the oldest";
    EXPECT_NE(log.find("in its network 10.1.0) gives way to a newcomer from 10.9.0"), std::string::npos) << log;
    r.disconnect(*gone.begin());
    EXPECT_EQ(r.connect("10.1.3.77"), 0) << "a full network's newcomer";
    EXPECT_TRUE(r.take_dropped().empty());
}

// Six hundred connections from twenty addresses, under the limit of one address, each sending an empty message as
// it comes and every 20 s, and coming again whenever one is closed, over three minutes of the relay's clock with a
// ping every 10 s: a host who came before them keeps his place, and a player who comes among them gets one, finds
// the host's game in the list, connects and plays with him; the relay holds no more than its limit all the while.
TEST(Relay, EmptyMessagesFromTwentyAddressesKeepNoGameOut) {
    qtvrelay::limits_t limits;
    limits.clients = 512;
    qtvrelay::relay_t r(limits);
    struct flood_t {
        std::string address;
        int32_t id = 0;
        int came_s = 0;
    };
    std::vector<flood_t> flood;
    for (int a = 1; a <= 20; ++a)
        for (int i = 0; i < 30; ++i) flood.push_back({"10.1." + std::to_string(a) + ".1"});
    r.set_clock(0);
    const int32_t host = r.connect("10.9.0.1");
    ASSERT_NE(host, 0);
    r.take_output(host);
    relay_say(r, host, "cmd:info,nfr:3,nam:" + StringEncoder::base64_encode("Kate", false) + ",lng:0,plf:12");
    int32_t player = 0;
    bool connected = false;
    int refused = 0, data_to_player = 0, data_to_host = 0;
    // The relay closes the connections it gave up on; the flood connects again in their places.
    const auto close_dropped = [&](int s) {
        for (int32_t gone : r.take_dropped()) {
            ASSERT_NE(gone, host) << "the host lost his place at " << s << " s";
            ASSERT_NE(gone, player) << "the player lost his place at " << s << " s";
            r.disconnect(gone);
            for (flood_t& f : flood)
                if (f.id == gone) f.id = 0;
        }
    };
    for (int s = 1; s <= 200; ++s) {
        r.set_clock(uint64_t(s) * 1000);
        if (s % 10 == 0) r.ping();
        for (flood_t& f : flood) {
            if (f.id == 0) {
                f.id = r.connect(f.address);
                f.came_s = s;
                refused += f.id == 0;
                if (f.id != 0) relay_say(r, f.id, "");
            } else if ((s - f.came_s) % 20 == 0) {
                relay_say(r, f.id, "");
            }
        }
        close_dropped(s);
        ASSERT_EQ(r.clients(), limits.clients) << "the flood fills the relay at " << s << " s";
        if (s == 60) {
            player = r.connect("10.9.0.2");
            ASSERT_NE(player, 0) << "the player was refused";
            r.take_output(player);
            relay_say(r, player, "cmd:query,plf:12,str:");
        }
        // The two programs answer the ping they were sent a second ago; in the game they send data each second.
        for (int32_t program : {host, player}) {
            if (program == 0) continue;
            for (const std::string& m : relay_messages(r, program)) {
                if (m.rfind("ping:", 0) == 0) relay_say(r, program, "pong:" + m.substr(5));
                if (program == player && m.rfind("gamelist:", 0) == 0 && !connected) {
                    EXPECT_NE(m.find("id:" + std::to_string(host) + ",lng:0,nam:"), std::string::npos)
                        << m.substr(0, 200);
                    relay_say(r, player, "cmd:connect,fp:105200,tc:" + std::to_string(host) + ",tp:5200");
                }
                if (program == player && m == "ack:ok") connected = true;
                if (program == host && m.rfind("fc:" + std::to_string(player) + ",", 0) == 0) ++data_to_host;
                if (program == player && m.rfind("fc:" + std::to_string(host) + ",", 0) == 0) ++data_to_player;
            }
        }
        if (connected) {
            relay_say(r, host, "cmd:send,fp:5200,tc:" + std::to_string(player) + ",tp:105200|aGk=");
            relay_say(r, player, "cmd:send,fp:105200,tc:" + std::to_string(host) + ",tp:5200|aGk=");
        }
        for (const flood_t& f : flood)
            if (f.id != 0) r.take_output(f.id);
        r.check_stalls();
        close_dropped(s);
        ASSERT_LE(r.clients(), limits.clients);
    }
    EXPECT_TRUE(connected) << "the player never connected to the host's game";
    EXPECT_GT(data_to_host, 100);
    EXPECT_GT(data_to_player, 100);
    EXPECT_EQ(refused, 0) << "a newcomer was refused while the places were held by empty messages";
}

// Unfinished messages of many clients together stay within their budget: the client whose message began longest
// ago goes, and a client that sends a large message in pieces meanwhile keeps it.
TEST(Relay, UnfinishedMessagesTogetherStayWithinTheirBudget) {
    qtvrelay::limits_t limits;
    limits.input_held = 1u << 20;
    qtvrelay::relay_t r(limits);
    const std::string announced = relay_frame("cmd:send,fp:1,tc:1,tp:1|" + std::string(2u << 20, 'A'));
    std::vector<int32_t> hostile;
    for (int i = 0; i < 10; ++i) {
        r.set_clock(1000 + uint64_t(i));
        hostile.push_back(r.connect("10.0.0.9"));
        relay_bytes(r, hostile.back(), announced.substr(0, 300000));
        EXPECT_LE(r.input_held(), limits.input_held) << i;
    }
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>(hostile.begin(), hostile.begin() + 7)) << "the three newest fit";
    for (int i = 0; i < 7; ++i) r.disconnect(hostile[size_t(i)]);
    r.set_clock(2000);
    const int32_t honest = r.connect("10.0.0.1"), peer = r.connect("10.0.0.2");
    r.take_output(peer);
    const std::string payload(600000, 'B');
    const std::string message = relay_frame("cmd:send,fp:1,tc:" + std::to_string(peer) + ",tp:1|" + payload);
    for (size_t at = 0; at < message.size(); at += 65536) {
        relay_bytes(r, honest, message.substr(at, 65536));
        EXPECT_LE(r.input_held(), limits.input_held) << at;
    }
    EXPECT_EQ(r.take_dropped(), (std::set<int32_t>{hostile[7], hostile[8]}));
    EXPECT_EQ(relay_messages(r, peer),
              std::vector<std::string>{"fc:" + std::to_string(honest) + ",fp:1,tp:1|" + payload});
}

// Slow readers' output together stays within its budget: the reader whose output has waited longest goes, and a
// reader that keeps up is served throughout.
TEST(Relay, SlowReadersTogetherStayWithinTheOutputBudget) {
    qtvrelay::limits_t limits;
    limits.output_held = 8u << 20;
    qtvrelay::relay_t r(limits);
    r.set_clock(1000);
    const int32_t flooder = r.connect("10.0.0.9"), reader = r.connect("10.0.0.1"), writer = r.connect("10.0.0.2");
    for (int32_t x : {flooder, reader, writer}) r.take_output(x);
    const std::string payload(1u << 20, 'S');
    std::vector<int32_t> slow;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        r.set_clock(2000 + uint64_t(i));
        slow.push_back(r.connect("10.0.0.8"));
        for (int m = 0; m < 3; ++m)
            relay_say(r, flooder, "cmd:send,fp:1,tc:" + std::to_string(slow.back()) + ",tp:1|" + payload);
        EXPECT_LE(r.output_held(), limits.output_held);
        relay_say(r, writer, "cmd:send,fp:105200,tc:" + std::to_string(reader) + ",tp:5200|" + std::to_string(i));
        EXPECT_EQ(relay_messages(r, reader),
                  std::vector<std::string>{"fc:" + std::to_string(writer) + ",fp:105200,tp:5200|" + std::to_string(i)});
    }
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>(slow.begin(), slow.end() - 2)) << "the two newest fit";
    for (int32_t kept : {slow[6], slow[7]}) EXPECT_GT(r.output_held(kept), 3u << 20) << kept;
}

// Hundreds of announcers of the largest fields from one address, all before anybody else: the games of other
// addresses, announced after them, are still in the list, because the addresses take turns (each address's games
// in the order they came), and the list keeps within the game client's cap.
TEST(Relay, AnnouncersOfOneAddressCannotHideTheGamesOfOthers) {
    qtvrelay::limits_t many;
    many.clients = many.clients_per_address = many.clients_per_network = 1000;
    qtvrelay::relay_t r(many);
    const int32_t asker = r.connect("10.0.0.3");
    std::string full = "cmd:info,nfr:1";
    for (int f = 0; f < 20; ++f) full += ",f" + std::to_string(f) + ":" + std::string(qtvrelay::max_info_value, 'v');
    std::vector<int32_t> squatters;
    for (int i = 0; i < 400; ++i) {
        squatters.push_back(r.connect("10.0.0.66"));
        relay_say(r, squatters.back(), full);
    }
    const int32_t anna = r.connect("10.0.0.1"), bob = r.connect("10.0.0.2");
    relay_say(r, anna, "cmd:info,nfr:3,nam:QW5uYQ==,lng:1,plf:12");
    relay_say(r, bob, "cmd:info,nfr:1,nam:Qm9i,lng:2,plf:12");
    r.take_output(asker);
    relay_say(r, asker, "cmd:query,plf:12,str:");
    const std::vector<std::string> answer = relay_messages(r, asker);
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_EQ(answer[0].rfind("gamelist:", 0), 0u);
    EXPECT_LE(answer[0].size(), qtvrelay::max_game_list + 9);
    std::vector<std::string> entries;
    for (size_t at = 9; at <= answer[0].size();) {
        const size_t bar = std::min(answer[0].find('|', at), answer[0].size());
        entries.push_back(answer[0].substr(at, bar - at));
        at = bar + 1;
    }
    ASSERT_GT(entries.size(), 100u) << "as many as fit";
    EXPECT_LT(entries.size(), squatters.size()) << "the list is cut";
    EXPECT_EQ(entries[0].rfind("id:" + std::to_string(squatters[0]) + ",", 0), 0u);
    EXPECT_EQ(entries[1], "id:" + std::to_string(anna) + ",lng:1,nam:QW5uYQ==,nfr:3,plf:12");
    EXPECT_EQ(entries[2], "id:" + std::to_string(bob) + ",lng:2,nam:Qm9i,nfr:1,plf:12");
    EXPECT_EQ(entries[3].rfind("id:" + std::to_string(squatters[1]) + ",", 0), 0u);
}

TEST(Relay, PingsReachEveryClient) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect();
    r.take_output(a);
    r.ping();
    EXPECT_EQ(relay_messages(r, a), std::vector<std::string>{"ping:1"});
}

// The program itself, in a process of its own on a free loopback port, with bare peers of the test's.

// It takes so many connections from one address that have spoken and sends the next the id 0 (it has no place for
// it) before closing it, while another address is still served; when one of them goes, its address may connect
// again.
TEST(RelayProgram, ConnectionsFromOneAddressAreBounded) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    std::vector<std::unique_ptr<testsupport::RelayPeer>> held;
    std::string answer;
    for (size_t i = 0; i < qtvrelay::limits_t{}.clients_per_address; ++i) {
        held.push_back(std::make_unique<testsupport::RelayPeer>(relay.port()));
        ASSERT_NE(held.back()->id(), 0) << i;
        ASSERT_TRUE(held.back()->send("cmd:query,plf:12,str:"));
        ASSERT_TRUE(held.back()->receive_starting("gamelist:", answer)) << i;
    }
    testsupport::RelayPeer refused(relay.port());
    EXPECT_EQ(refused.id(), 0) << "one too many from 127.0.0.1";
    EXPECT_TRUE(refused.told_full()) << "the relay said it has no place";
    testsupport::RelayPeer other(relay.port(), "127.0.0.2");
    ASSERT_NE(other.id(), 0);
    std::string message;
    ASSERT_TRUE(held[0]->send("cmd:send,fp:1,tc:" + std::to_string(other.id()) + ",tp:1|aGk="));
    EXPECT_TRUE(other.receive_starting("fc:" + std::to_string(held[0]->id()) + ",fp:1,tp:1|aGk=", message));
    // Once the relay has told the client it shared a connection with that one went, its address has a place again.
    const int32_t gone = held.back()->id();
    ASSERT_TRUE(held.back()->send("cmd:connect,fp:105200,tc:" + std::to_string(other.id()) + ",tp:5200"));
    ASSERT_TRUE(other.receive_starting("fc:" + std::to_string(gone) + ",fp:105200,tp:5200,", message));
    held.pop_back();
    ASSERT_TRUE(other.receive_starting("disconnected:" + std::to_string(gone), message));
    testsupport::RelayPeer again(relay.port());
    EXPECT_NE(again.id(), 0);
}

// Sixteen networks hold thirty-two silent connections each, as many as the relay (set to 512 places) takes: a newcomer
// still gets its id and its answer, in the place of the first of them, which the relay closes.
TEST(RelayProgram, SilentConnectionsInNumbersLockNobodyOut) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 0, 0, {"--clients", "512"});
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    std::vector<std::unique_ptr<testsupport::RelayPeer>> silent;
    for (int network = 1; network <= 16; ++network) {
        const std::string from = "127.0." + std::to_string(network) + ".1";
        for (size_t i = 0; i < qtvrelay::limits_t{}.clients_per_address; ++i) {
            silent.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), from.c_str()));
            ASSERT_NE(silent.back()->id(), 0) << from << " " << i;
        }
    }
    testsupport::RelayPeer newcomer(relay.port(), "127.0.100.1");
    ASSERT_NE(newcomer.id(), 0) << "locked out";
    ASSERT_TRUE(newcomer.send("cmd:query,plf:12,str:"));
    std::string message;
    EXPECT_TRUE(newcomer.receive_starting("gamelist:", message));
    EXPECT_TRUE(silent.front()->ended()) << "the first silent connection made room";
}

// Twenty networks, thirty connections each, each sending an empty message as it comes, more than the relay (set to
// 512 places) takes: a program that came before them keeps its place and its answers, each of them past the relay's
// limit takes the place of another of theirs, and a newcomer gets its id and its answer.
TEST(RelayProgram, ConnectionsSendingEmptyMessagesInNumbersLockNobodyOut) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 0, 0, {"--clients", "512"});
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    testsupport::RelayPeer player(relay.port(), "127.0.1.1");
    ASSERT_NE(player.id(), 0);
    std::string message;
    ASSERT_TRUE(player.send("cmd:query,plf:12,str:"));
    ASSERT_TRUE(player.receive_starting("gamelist:", message));
    std::vector<std::unique_ptr<testsupport::RelayPeer>> flood;
    for (int network = 2; network <= 21; ++network) {
        const std::string from = "127.0." + std::to_string(network) + ".1";
        for (int i = 0; i < 30; ++i) {
            flood.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), from.c_str()));
            ASSERT_NE(flood.back()->id(), 0) << from << " " << i << ": refused";
            ASSERT_TRUE(flood.back()->send(""));
        }
    }
    testsupport::RelayPeer newcomer(relay.port(), "127.0.1.2");
    ASSERT_NE(newcomer.id(), 0) << "locked out";
    ASSERT_TRUE(newcomer.send("cmd:query,plf:12,str:"));
    EXPECT_TRUE(newcomer.receive_starting("gamelist:", message));
    // As many of them were closed as came past the limit (each made room before the next came).
    const int past = 600 + 2 - 512;
    int closed = 0;
    for (const auto& peer : flood) closed += peer->ended(1);
    EXPECT_EQ(closed, past);
    ASSERT_TRUE(player.send("cmd:query,plf:12,str:"));
    EXPECT_TRUE(player.receive_starting("gamelist:", message)) << "the program that came first lost its place";
}

// Forty addresses of ten networks hold all of the relay's places (set to 400), every connection having said a word
// and answering every ping (as a stranger's machines can): a newcomer of another network still gets its id and its
// answer, in the place of one of theirs, as does a second of his network; one more of theirs is refused and told
// the relay is full.
TEST(RelayProgram, ConnectionsOfFortyAddressesInTenNetworksAnsweringEveryPingLockNobodyOut) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 1000, 0, 0, 0, {"--clients", "400"});
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    std::vector<std::unique_ptr<testsupport::RelayPeer>> strangers;
    for (int network = 0; network < 10; ++network)
        for (int address = 1; address <= 4; ++address) {
            const std::string from = "127.0." + std::to_string(10 + network) + "." + std::to_string(address);
            for (int i = 0; i < 10; ++i) {
                strangers.push_back(std::make_unique<testsupport::RelayPeer>(relay.port(), from.c_str()));
                ASSERT_NE(strangers.back()->id(), 0) << from << " " << i;
                ASSERT_TRUE(strangers.back()->send("cmd:query,plf:12,str:"));
            }
        }
    // Every ping answered, from a thread of their own, as long as the test runs.
    std::atomic<bool> stop{false};
    std::atomic<int> ended{0}, told{0};
    testsupport::scoped_thread_t pinger(
        [&] {
            std::string m;
            std::vector<pollfd> fds;
            while (!stop) {
                fds.clear();
                for (const auto& peer : strangers) fds.push_back({peer->closed() ? -1 : peer->fd(), POLLIN, 0});
                if (poll(fds.data(), fds.size(), 50) <= 0) continue;
                int gone = 0;
                for (size_t i = 0; i < strangers.size(); ++i) {
                    testsupport::RelayPeer& peer = *strangers[i];
                    if (fds[i].revents && peer.receive(m, 100)) {
                        if (m.rfind("ping:", 0) == 0) peer.send("pong:" + m.substr(5));
                        else if (m == "closing:network") ++told;
                    }
                    gone += peer.closed();
                }
                ended = gone;
            }
        },
        [&] { stop = true; });
    // Two pings pass: every place is kept by a word since the ping before the last.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::string message;
    testsupport::RelayPeer newcomer(relay.port(), "127.0.1.1");
    ASSERT_NE(newcomer.id(), 0) << "locked out";
    ASSERT_TRUE(newcomer.send("cmd:query,plf:12,str:"));
    EXPECT_TRUE(newcomer.receive_starting("gamelist:", message));
    testsupport::RelayPeer second(relay.port(), "127.0.1.2");
    ASSERT_NE(second.id(), 0) << "the newcomer's neighbour was locked out";
    ASSERT_TRUE(second.send("cmd:query,plf:12,str:"));
    EXPECT_TRUE(second.receive_starting("gamelist:", message));
    testsupport::RelayPeer more(relay.port(), "127.0.13.9");
    EXPECT_EQ(more.id(), 0) << "a full network's newcomer";
    EXPECT_TRUE(more.told_full());
    const auto until = std::chrono::steady_clock::now() + testsupport::hang_limit(30);
    while (ended.load() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    pinger.join();
    EXPECT_EQ(ended.load(), 2) << "one of theirs for each newcomer";
    EXPECT_EQ(told.load(), 2) << "each told that the sharing by network took its place";
}

// The relay listens on IPv6 as well: a client of the IPv6 loopback gets its id and its answers.
TEST(RelayProgram, ItListensOnIPv6) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 0, 0, {"--bind", "::1"});
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start on ::1";
    const int fd = socket(AF_INET6, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_port = htons(uint16_t(relay.port()));
    addr.sin6_addr = in6addr_loopback;
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string query = relay_frame("cmd:query,plf:12,str:");
    ASSERT_EQ(send(fd, query.data(), query.size(), MSG_NOSIGNAL), ssize_t(query.size()));
    std::string got;
    const auto until = std::chrono::steady_clock::now() + testsupport::hang_limit(30);
    while (got.find("gamelist:") == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char bytes[256];
        const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
        if (n <= 0) break;
        got.append(bytes, size_t(n));
    }
    close(fd);
    ASSERT_GE(got.size(), 4u);
    EXPECT_NE(got.substr(0, 4), std::string(4, '\0')) << "an id";
    EXPECT_NE(got.find("gamelist:"), std::string::npos);
}

// A connection that says nothing is closed once the quiet limit has passed.
TEST(RelayProgram, AConnectionThatSaysNothingIsClosed) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 0, 500);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    testsupport::RelayPeer silent(relay.port());
    ASSERT_NE(silent.id(), 0);
    EXPECT_TRUE(silent.ended());
}

// A message announced at the largest size and left unfinished: once its limit passes, the program drops the
// client (the others hear it) and goes on serving.
TEST(RelayProgram, AMessageLeftUnfinishedIsDropped) {
    testsupport::RelayProcess relay(QTV_RELAY_PROGRAM, 10000, 0, 300);
    ASSERT_NE(relay.port(), 0) << "qtv-relay did not start";
    testsupport::RelayPeer hostile(relay.port()), watcher(relay.port(), "127.0.0.2"), friend_(relay.port());
    ASSERT_NE(hostile.id(), 0);
    ASSERT_NE(watcher.id(), 0);
    ASSERT_NE(friend_.id(), 0);
    // The watcher shares a connection with it, and so hears that it went.
    std::string message;
    ASSERT_TRUE(hostile.send("cmd:connect,fp:105200,tc:" + std::to_string(watcher.id()) + ",tp:5200"));
    ASSERT_TRUE(watcher.receive_starting("fc:" + std::to_string(hostile.id()) + ",fp:105200", message));
    std::string announced;
    for (int i = 0; i < 4; ++i) announced.push_back(char((qtvrelay::max_message >> (8 * i)) & 0xff));
    ASSERT_TRUE(hostile.send_bytes(announced + std::string(1u << 20, 'A')));
    EXPECT_TRUE(watcher.receive_starting("disconnected:" + std::to_string(hostile.id()), message));
    ASSERT_TRUE(friend_.send("cmd:send,fp:1,tc:" + std::to_string(watcher.id()) + ",tp:1|aGk="));
    EXPECT_TRUE(watcher.receive_starting("fc:" + std::to_string(friend_.id()) + ",fp:1,tp:1|aGk=", message));
}

} // namespace
