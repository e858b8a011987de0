// A hostile peer against honest ones, every program in a process of its own through our relay server: a client
// seated in the game floods the lobby with items no lobby takes and sends turn data of its own making (another
// empire's commands, another's leaving, damaged and oversized records, commands only the host gives, nine packets
// for one turn, a turn a hundred ahead); a bare relay client closes others' connections and listeners, sends empty
// deliveries, and stops reading while another floods it. The honest peers end with one shared world in which none
// of it happened, every listener still answers, and the relay still serves.
#include "tests/support/greeting.h"
#include "tests/support/lockstep_soak.h"
#include "tests/support/relay_process.h"

#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostile_peer_test {
namespace {

std::string b64(const std::string& s) { return StringEncoder::base64_encode(s, false); }

// The next data message from the client at the port, decoded; empty when none came in time.
std::string data_from(testsupport::RelayPeer& peer, int client, int from_port, int to_port) {
    std::string message;
    const std::string head = "fc:" + std::to_string(client) + ",fp:" + std::to_string(from_port) + ",tp:" +
                             std::to_string(to_port) + "|";
    if (!peer.receive_starting(head, message, 20000)) return "";
    return StringEncoder::base64_decode(message.substr(head.size()));
}

// The relay client's tricks while the game runs; what did not go as an honest game needs it, in words.
std::string relay_tricks(const testsupport::soak_ids_t& ids) {
    std::string failed;
    const std::string host = std::to_string(ids.host), client = std::to_string(ids.clients.at(0));
    testsupport::RelayPeer bare(ids.relay_port);
    if (bare.id() == 0) return "no relay link for the bare client";
    // Disconnects for others' connections and listeners, and empty deliveries to them.
    for (const std::string& m :
         {"cmd:disconnect,fc:" + host + ",fp:5200", "cmd:disconnect,fc:" + host + ",fp:5201",
          "cmd:disconnect,fc:" + host + ",fp:5202", "cmd:disconnect,fc:" + client + ",fp:5201",
          "cmd:disconnect,fc:" + client + ",fp:105200", "cmd:send,fp:1,tc:" + host + ",tp:5200|",
          "cmd:send,fp:1,tc:" + host + ",tp:5202|", "cmd:send,fp:1,tc:" + client + ",tp:5201|",
          "cmd:send,fp:1,tc:" + client + ",tp:105200|"})
        if (!bare.send(m)) failed += "the relay refused a message; ";
    // A client that stops reading while another floods it is dropped.
    {
        testsupport::RelayPeer sleeper(ids.relay_port), flooder(ids.relay_port);
        const std::string payload = b64(std::string(750000, 'z')), gone = "disconnected:" + std::to_string(sleeper.id());
        std::string message;
        // They share a connection: the flooder hears the sleeper's going.
        if (!sleeper.send("cmd:connect,fp:105200,tc:" + std::to_string(flooder.id()) + ",tp:5200"))
            failed += "no connect sent; ";
        bool dropped = false;
        for (int i = 0; i < 200 && !dropped && flooder.send("cmd:send,fp:1,tc:" + std::to_string(sleeper.id()) + ",tp:1|" + payload); ++i)
            while (!dropped && flooder.receive(message, 1)) dropped = message == gone;
        if (!dropped && !flooder.receive_starting(gone, message)) failed += "the sleeping client was not dropped; ";
    }
    // The host's game listener answers a newcomer's greeting (the host then refuses him) ...
    if (!bare.send("cmd:connect,fp:105200,tc:" + host + ",tp:5200") ||
        !bare.send("cmd:send,fp:105200,tc:" + host + ",tp:5200|" + b64(testsupport::greeting(false, false, 0))))
        failed += "no connect sent; ";
    if (data_from(bare, ids.host, 5200, 105200).rfind(Multi_ProtocolIdentity(), 0) != 0) failed += "the host's 5200 does not greet; ";
    // ... the client's host-change listener takes a connection (and closes it: no host change is under way) ...
    if (!bare.send("cmd:connect,fp:105201,tc:" + client + ",tp:5201")) failed += "no connect sent; ";
    std::string message;
    if (!bare.receive_starting("fc:" + client + ",fp:0,tp:105201|", message, 20000))
        failed += "the client's 5201 takes no connection; ";
    // ... and the host's discovery socket answers.
    if (!bare.send("cmd:send,fp:5202,tc:" + host + ",tp:5202|" + b64(std::string("where", 6)))) failed += "no query sent; ";
    if (data_from(bare, ids.host, 5202, 5202) != std::string("started", 8)) failed += "the host's 5202 does not answer; ";
    return failed;
}

TEST(HostilePeer, NothingItForgesOrBreaksChangesTheHonestPeersSharedWorld) {
    testsupport::soak_options_t options;
    options.ticks = 120;
    options.hostile = true;
    options.only_host_time = true;
    options.while_running = relay_tricks;
    options.relay_stall_ms = 4000;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.while_running, "");
    EXPECT_TRUE(run.relay_up) << "the relay still serves";
    const testsupport::soak_peer_result_t& host = run.host;
    const testsupport::soak_peer_result_t& client = run.client;
    const std::string lines = "\nhost:    " + host.line + "\nclient:  " + client.line + "\nhostile: " + run.hostile.line;
    for (const char* field : {"hash", "ticks", "turn", "replays", "records", "owned", "empires", "computer", "fleets",
                              "ships", "humans", "host", "netspeed", "paused", "speed", "tax1", "tax2", "fleet1",
                              "fleet2"})
        EXPECT_EQ(host.text(field), client.text(field)) << field << lines;
    EXPECT_EQ(host.number("ticks"), 120) << lines;
    EXPECT_EQ(run.hostile.number("forged"), 10) << lines;
    // No raise of the host's tax but its own two, the host still the host and human, the time as the host set it.
    EXPECT_EQ(host.number("tax1"), host.number("tax1from") + 2) << lines;
    EXPECT_EQ(client.number("tax2"), client.number("tax2from") + 2) << lines;
    EXPECT_EQ(host.number("host"), host.number("seat1")) << lines;
    EXPECT_EQ(host.number("humans"), 3) << lines;
    EXPECT_EQ(host.number("netspeed"), 1) << lines;
    EXPECT_EQ(host.number("paused"), 0) << lines;
    EXPECT_EQ(host.number("speed"), 3) << lines;
    EXPECT_EQ(host.number("desync"), 0) << lines;
    EXPECT_EQ(client.number("desync"), 0) << lines;
    // The host refused each share of turn data alone, the repeats and the turn far ahead, and the lobby items; none
    // of those reached the honest client.
    EXPECT_GE(host.number("shares"), 8) << lines;
    EXPECT_GE(host.number("repeats"), 8) << lines;
    EXPECT_GE(host.number("far"), 1) << lines;
    // 2000 items, their log lines counted: the last written is the 1024th.
    EXPECT_EQ(host.number("items"), 1024) << lines;
    EXPECT_EQ(client.number("items"), 0) << lines;
    EXPECT_EQ(client.number("shares"), 0) << lines;
}

// The host goes while a hostile client plays beside two honest ones: back with the new host, it sends whole turns
// of its own making for the turns around the change (the new host's tax raised in the new host's name, an honest
// client's leaving in the old host's name), then a packet no framing takes. The new host closes the hostile link
// alone and stays host; the two honest peers end with one world, each one's commands taken once, both human.
TEST(HostilePeer, AHostChangeTakesNothingForgedFromAReturningClientAndItsFaultyPacketClosesItsLinkAlone) {
    testsupport::soak_options_t options;
    options.ticks = 110;
    options.clients = 2;
    options.hostile = true;
    options.host_leaves_at = 14;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.clients.size(), 2u);
    const testsupport::soak_peer_result_t& a = run.clients[0];
    const testsupport::soak_peer_result_t& b = run.clients[1];
    const std::string lines = "\nclient:  " + a.line + "\nclient:  " + b.line + "\nhostile: " + run.hostile.line;
    EXPECT_EQ(run.hostile.number("dropped"), 1) << lines;
    // The players in seat order (the host's first): where the honest two stand among them depends on which client
    // the lobby seated first.
    std::vector<std::string> honest;
    for (int i = 2; i <= 4; ++i) {
        const int seat = a.number("seat" + std::to_string(i));
        if (seat == a.number("seat") || seat == b.number("seat")) honest.push_back(std::to_string(i));
    }
    ASSERT_EQ(honest.size(), 2u) << lines;
    for (const char* field : {"hash", "ticks", "turn", "owned", "empires", "computer", "fleets", "ships", "humans",
                              "host"})
        EXPECT_EQ(a.text(field), b.text(field)) << field << lines;
    for (const std::string& i : honest)
        for (const std::string& field : {"tax" + i, "fleet" + i}) EXPECT_EQ(a.text(field), b.text(field)) << field << lines;
    EXPECT_EQ(a.number("ticks"), 110) << lines;
    EXPECT_EQ(a.number("humans"), 2) << "the two honest players, neither made to leave" << lines;
    EXPECT_NE(a.number("host"), a.number("seat1")) << lines;
    for (const std::string& i : honest)
        EXPECT_EQ(a.number("tax" + i), a.number("tax" + i + "from") + 2) << "tax" << i << lines;
    EXPECT_EQ(a.number("desync"), 0) << lines;
    EXPECT_EQ(b.number("desync"), 0) << lines;
}

} // namespace
} // namespace hostile_peer_test
