#include "tools/relay/relay.h"

#include <gtest/gtest.h>

#include <string>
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
void relay_say(qtvrelay::relay_t& r, int32_t c, const std::string& m) {
    const std::string f = relay_frame(m);
    r.receive(c, reinterpret_cast<const uint8_t*>(f.data()), f.size());
}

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

TEST(Relay, DataGoesToItsClientOrToEveryOtherAndOnlyAsBase64) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect(), c = r.connect();
    for (int32_t x : {a, b, c}) r.take_output(x);
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|aGk=");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:5,tp:6|aGk="});
    EXPECT_TRUE(relay_messages(r, c).empty());
    relay_say(r, a, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    EXPECT_EQ(relay_messages(r, c), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    EXPECT_TRUE(relay_messages(r, a).empty());
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|!connect!");
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|a|b");
    relay_say(r, a, "cmd:send,fp:5,tc:2|aGk=");
    EXPECT_TRUE(relay_messages(r, b).empty());
}

TEST(Relay, AGoneClientIsAnnouncedAndADisconnectEndsThePeersSocket) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect();
    relay_say(r, b, "cmd:connect,fp:105200,tc:1,tp:5200");
    r.take_output(a);
    r.take_output(b);
    // The accepting end closes its socket of the connection: the connecting end hears it at its port.
    relay_say(r, a, "cmd:disconnect,fc:2,fp:105200");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:0,tp:105200|"});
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

// The output a client has not read stays the relay's until it is written: the cap counts all of it.
TEST(Relay, OutputIsTakenOnlyAsItIsWrittenAndUnwrittenOutputDropsTheClient) {
    qtvrelay::relay_t r;
    const int32_t reader = r.connect(), writer = r.connect();
    EXPECT_EQ(r.output(reader), std::string("\x01\0\0\0", 4));
    r.written(reader, 2);
    EXPECT_EQ(r.output(reader), std::string("\0\0", 2));
    r.written(reader, 2);
    EXPECT_TRUE(r.output(reader).empty());
    r.written(writer, 4);
    const std::string big(60000, 'A');
    int sent = 0;
    for (; sent < 400 && r.take_dropped().empty(); ++sent) relay_say(r, writer, "cmd:send,fp:1,tc:1,tp:1|" + big);
    EXPECT_LT(sent, 400) << "the reader that writes nothing away is dropped";
    EXPECT_LE(r.output(reader).size(), qtvrelay::max_output);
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
    relay_say(r, host, "cmd:info,nam:,stat:0");
    relay_say(r, asker, "cmd:query,plf:12,str:ann");
    EXPECT_EQ(relay_messages(r, asker), std::vector<std::string>{"gamelist:"});
}

TEST(Relay, AnOversizedMessageOrUnreadOutputDropsTheClient) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect();
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    r.receive(a, huge, 4);
    EXPECT_EQ(r.take_dropped(), std::set<int32_t>{a});
    // b never reads: the broadcasts pile up until it is dropped.
    const int32_t c = r.connect();
    const std::string big(60000, 'A');
    for (int i = 0; i < 400 && r.take_dropped().empty(); ++i) relay_say(r, c, "cmd:send,fp:1,tc:2,tp:1|" + big);
    EXPECT_LE(r.take_output(b).size(), qtvrelay::max_output);
}

TEST(Relay, PingsReachEveryClient) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect();
    r.take_output(a);
    r.ping();
    EXPECT_EQ(relay_messages(r, a), std::vector<std::string>{"ping:1"});
}

} // namespace
