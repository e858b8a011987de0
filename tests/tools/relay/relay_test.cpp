#include "tools/relay/relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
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

// Data goes to its client, or with client 0 to the clients the sender shares a connection with (its own game) and
// the hosts whose games wait to be found, never to every relay client, and only as base64.
TEST(Relay, DataGoesToItsClientOrToTheSendersGameAndOnlyAsBase64) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect(), b = r.connect(), c = r.connect(), d = r.connect();
    relay_say(r, b, "cmd:connect,fp:105200,tc:1,tp:5200");
    relay_say(r, a, "cmd:connect,fp:105201,tc:3,tp:5201");
    for (int32_t x : {a, b, c, d}) r.take_output(x);
    relay_say(r, a, "cmd:send,fp:5,tc:2,tp:6|aGk=");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:5,tp:6|aGk="});
    EXPECT_TRUE(relay_messages(r, c).empty());
    relay_say(r, a, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(relay_messages(r, b), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    EXPECT_EQ(relay_messages(r, c), std::vector<std::string>{"fc:1,fp:5202,tp:5202|eA=="});
    EXPECT_TRUE(relay_messages(r, a).empty());
    EXPECT_TRUE(relay_messages(r, d).empty()) << "a client of no connection with the sender hears no broadcast";
    relay_say(r, d, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    for (int32_t x : {a, b, c}) EXPECT_TRUE(relay_messages(r, x).empty()) << x;
    // A host waiting in its lobby hears a query of anybody's; once its game runs, no more.
    relay_say(r, d, "cmd:info,nfr:3,nam:QQ==,lng:1,plf:12");
    relay_say(r, c, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_EQ(relay_messages(r, d), std::vector<std::string>{"fc:3,fp:5202,tp:5202|eA=="});
    EXPECT_EQ(relay_messages(r, a), std::vector<std::string>{"fc:3,fp:5202,tp:5202|eA=="});
    EXPECT_TRUE(relay_messages(r, b).empty());
    relay_say(r, d, "cmd:info,nam:,stat:1");
    relay_say(r, c, "cmd:send,fp:5202,tc:0,tp:5202|eA==");
    EXPECT_TRUE(relay_messages(r, d).empty());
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

// The output a client has not read stays the relay's until it is written: the cap counts all of it, and a client
// whose output its socket takes nothing of for the stall limit is dropped.
TEST(Relay, OutputIsTakenOnlyAsItIsWrittenAndAClientThatWritesNothingAwayIsDropped) {
    qtvrelay::relay_t r(15000);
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
    qtvrelay::relay_t r;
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

TEST(Relay, PingsReachEveryClient) {
    qtvrelay::relay_t r;
    const int32_t a = r.connect();
    r.take_output(a);
    r.ping();
    EXPECT_EQ(relay_messages(r, a), std::vector<std::string>{"ping:1"});
}

} // namespace
