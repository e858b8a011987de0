// Two peers of a network game, each in a process of its own, start their game through the lobby and our relay
// server on the loopback address (the host seats the client, the client reports ready, the host starts, and each
// builds the game's own multiplayer galaxy of two human and six computer empires from the host's seed): over 60
// game days they replay the same turns, the game's own synchronisation check finds no difference and both end with
// the same world; a client whose world differs is caught by that check on both peers; a player without planets falls
// on the same tick on both.
#include "tests/support/lockstep_soak.h"
#include "tests/support/relay_process.h"

#include "kxlib/Tools/StringEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace lockstep_soak_test {
namespace {

using testsupport::soak_peer_result_t;

// The fields both peers must report alike: what the world is at the end and what replayed.
constexpr const char* SOAK_SHARED_FIELDS[] = {
    "hash",   "ticks", "days",  "turn",   "replays",  "records",    "answers", "planets",    "owned",    "empires",
    "computer", "fleets", "ships", "seat1", "seat2", "fleet1", "fleet1from", "fleet2", "fleet2from", "tax1",
    "tax1from", "tax2",  "tax2from"};

TEST(LockstepSoak, TwoProcessesPlaySixtyDaysThroughTheRelayAndEndWithTheSameWorld) {
    testsupport::soak_options_t options;
    // The host's player sets the fastest speed (16 time units a tick, 50 a day) on the first tick, in effect four
    // turns later: 60 days are 192 ticks. The host's synchronisation request goes out on the first tick past them
    // and its answers replay eight turns later.
    options.ticks = 210;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    const soak_peer_result_t& host = run.host;
    const soak_peer_result_t& client = run.client;
    for (const char* field : SOAK_SHARED_FIELDS)
        EXPECT_EQ(host.text(field), client.text(field)) << field << "\nhost:   " << host.line << "\nclient: " << client.line;

    EXPECT_GE(host.number("days"), 60);
    EXPECT_EQ(host.number("ticks"), 210);
    // Every tick is a turn step: turns 10 to 219 went by, and from turn 14 on each waited for both players' data.
    EXPECT_EQ(host.number("turn"), 220);
    EXPECT_GE(host.number("replays"), 200);
    // The lobby seated the host on seat 1 and the client on the seat its six computer players left empty; the world
    // is the game's own: the lobby's 80 planets, the two players and the six computer empires, their fleets.
    EXPECT_EQ(host.number("seat1"), 1);
    EXPECT_EQ(host.number("seat"), 1);
    EXPECT_EQ(client.number("seat"), host.number("seat2"));
    EXPECT_GE(client.number("seat"), 2);
    EXPECT_EQ(host.number("planets"), 80);
    EXPECT_GE(host.number("owned"), 8);
    EXPECT_EQ(host.number("empires"), 8);
    EXPECT_EQ(host.number("computer"), 6);
    EXPECT_GE(host.number("fleets"), 8);
    EXPECT_GE(host.number("ships"), 8);

    // Commands crossed in both directions: each peer replayed records of the other player's empire, and each
    // player's fleet order and tax change took effect on both.
    EXPECT_GT(host.number("foreign"), 0);
    EXPECT_GT(client.number("foreign"), 0);
    EXPECT_NE(host.text("fleet1"), host.text("fleet1from"));
    EXPECT_NE(host.text("fleet2"), host.text("fleet2from"));
    EXPECT_EQ(host.number("tax1"), host.number("tax1from") + 2);
    EXPECT_EQ(host.number("tax2"), host.number("tax2from") + 2);

    // The game's own check ran (the host's request and both answers replayed) and found the worlds alike.
    EXPECT_EQ(host.number("answers"), 2);
    EXPECT_EQ(host.number("desync"), 0);
    EXPECT_EQ(client.number("desync"), 0);
}

// A client runs one frame of two ticks, as a peer that ran late on a busy machine does, and replays two turns in it:
// each counts, so that both peers report the same replays (a count by frames would be one short on the client).
TEST(LockstepSoak, TwoTurnsReplayedInOneFrameCountAsTwo) {
    testsupport::soak_options_t options;
    options.ticks = 80;
    options.double_frame_at = 40;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.client.number("doubled"), 2) << "the frame replayed two turns\n" << run.client.line;
    EXPECT_EQ(run.host.number("doubled"), -1) << run.host.line;
    for (const char* field : {"hash", "ticks", "turn", "replays", "records"})
        EXPECT_EQ(run.host.text(field), run.client.text(field))
            << field << "\nhost:   " << run.host.line << "\nclient: " << run.client.line;
    EXPECT_GE(run.host.number("replays"), 70);
}

TEST(LockstepSoak, AClientWhoseWorldDiffersIsCaughtByTheGamesOwnSynchronisationCheck) {
    testsupport::soak_options_t options;
    options.ticks = 30;
    options.skew = true;
    options.early_synch = true;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.host.number("answers"), 2) << run.host.line;
    // Each peer names the other's empire as the one whose answer differed.
    EXPECT_EQ(run.host.number("desync"), run.client.number("seat")) << run.host.line;
    EXPECT_EQ(run.client.number("desync"), run.host.number("seat")) << run.client.line;
    EXPECT_GE(run.client.number("seat"), 2) << run.client.line;
    EXPECT_NE(run.host.text("hash"), run.client.text("hash"));
}

// A third process connects while the game runs, at the given tick: the host seats it on a computer player's seat,
// holds the game at the agreed turn until it is ready and accepted, sends it the game state, and from the turn of
// the join on the three replay the same turns: all end at the same tick with the same world, three human empires
// among the eight, and the game's own synchronisation check finds no difference.
void third_joins(int join_at) {
    testsupport::soak_options_t options;
    options.ticks = 210;
    options.join = true;
    options.join_at = join_at;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    for (const char* field : {"hash", "ticks", "turn", "planets", "owned", "empires", "computer", "fleets", "ships",
                              "humans", "desync"}) {
        EXPECT_EQ(run.host.text(field), run.client.text(field))
            << field << "\n" << run.host.line << "\n" << run.client.line;
        EXPECT_EQ(run.host.text(field), run.joiner.text(field))
            << field << "\n" << run.host.line << "\n" << run.joiner.line;
    }
    EXPECT_EQ(run.host.number("ticks"), 210);
    EXPECT_EQ(run.host.number("humans"), 3);
    EXPECT_EQ(run.host.number("computer"), 5);
    EXPECT_EQ(run.host.number("desync"), 0);
    const int joined = run.joiner.number("seat");
    EXPECT_GE(joined, 2);
    EXPECT_NE(joined, run.host.number("seat"));
    EXPECT_NE(joined, run.client.number("seat"));
    // The newcomer's own command took effect (on every peer: the worlds are the same), when it came in early enough
    // to give one.
    if (join_at < options.ticks / 2) {
        EXPECT_GE(run.joiner.number("joinedtaxfrom"), 0) << run.joiner.line;
        EXPECT_EQ(run.joiner.number("joinedtax"), (run.joiner.number("joinedtaxfrom") + 3) % 8) << run.joiner.line;
    }
    // Accepted at the tick of the join, the newcomer replays from eleven turns later on.
    EXPECT_GE(run.joiner.number("replays"), options.ticks - join_at - 15) << "the newcomer played from its join on";
}

TEST(LockstepSoak, AThirdProcessJoinsTheRunningGameAndTheThreeEndWithTheSameWorld) { third_joins(30); }
// The join falls between the host's synchronisation request of day 60 and its answers, after the economy passes
// have counted a trade port of a computer empire: the newcomer decides on that count and checks those answers as
// the others do.
TEST(LockstepSoak, AThirdProcessJoinsAtTheEndOfTheGameAndTheThreeEndWithTheSameWorld) { third_joins(185); }

// The host's program goes two ticks after its players' last commands, while they are still on their way (the host's
// own among them: the fastest speed and no pause, again): the clients left change hosts through the relay (the
// lowest of them hosts, the others come back to it with the turns they hold) and play to the end of the month,
// none of them left out. All end with the same shared world, each client's commands taken once (its planet's tax
// raised by two, not four), the old host's empire a computer player's, the new host the host on every peer.
void host_goes(int clients) {
    testsupport::soak_options_t options;
    options.ticks = 110;
    options.clients = clients;
    options.host_leaves_at = 14;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(int(run.clients.size()), clients);
    std::string lines;
    for (const auto& c : run.clients) lines += "\n" + c.line;
    const soak_peer_result_t& first = run.clients[0];
    for (const auto& c : run.clients)
        // (How many replays each counted is left out: the new host replays what it catches up on in one frame.)
        for (const char* field : {"hash", "ticks", "days", "turn", "owned", "empires", "computer", "fleets", "ships",
                                  "humans", "host", "seat1", "tax1", "fleet1"})
            EXPECT_EQ(first.text(field), c.text(field)) << field << lines;
    EXPECT_EQ(first.number("ticks"), 110) << lines;
    EXPECT_GE(first.number("days"), 30) << lines;
    EXPECT_EQ(first.number("humans"), clients) << lines;
    EXPECT_EQ(first.number("computer"), 8 - clients) << "the old host's empire went to the computer" << lines;
    EXPECT_NE(first.number("host"), first.number("seat1")) << lines;
    for (int k = 2; k <= clients + 1; ++k) {
        const std::string tax = "tax" + std::to_string(k);
        EXPECT_EQ(first.number(tax), first.number(tax + "from") + 2) << tax << lines;
        EXPECT_NE(first.text("fleet" + std::to_string(k)), first.text("fleet" + std::to_string(k) + "from")) << lines;
    }
}

TEST(LockstepSoak, WhenTheHostGoesTheTwoClientsChangeHostsAndEndTheMonthWithTheSameWorld) { host_goes(2); }
TEST(LockstepSoak, WhenTheHostGoesTheThreeClientsChangeHostsAndEndTheMonthWithTheSameWorld) { host_goes(3); }

// The host's program goes two ticks after its players' last commands, then the new host's, and with three changes the
// next one's: host changes in a row through the relay, each new host a client of the one before. (The relay's lobby
// seats three players from one address beside the host, so for three changes a newcomer joins after the first and
// plays on with the last client.) Every program logs each change it lives through at one turn, the same in every
// program (the one that went after it too): the turn the new host's record of the old host's leaving replays,
// where each program finds its host gone at a turn of its own (two programs used to log one change at turns 4404
// and 4400). The two players left end with one world, both human, each one's commands taken once.
void hosts_go(int changes) {
    testsupport::soak_options_t options;
    options.clients = 3;
    options.host_leaves_at = 14;
    options.join = changes == 3;
    // Each next host goes some ticks after the change before (the newcomer in, when one joins).
    for (int k = 1; k < changes; ++k) options.next_hosts_leave_at.push_back((options.join ? 40 : 14) + 30 * k);
    options.ticks = options.next_hosts_leave_at.back() + 50;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(int(run.gone.size()), changes - 1);
    std::vector<const soak_peer_result_t*> left;
    for (const auto& c : run.clients) left.push_back(&c);
    if (options.join && !run.joiner.line.empty()) left.push_back(&run.joiner);
    ASSERT_EQ(int(left.size()), 2);
    std::string lines = "\nhost: " + run.host.line;
    for (const auto& g : run.gone) lines += "\n" + g.line;
    for (const soak_peer_result_t* c : left) lines += "\n" + c->line;
    // Each change (by the empire of the host that left) and the turns the programs logged it at.
    std::map<int, std::vector<int>> logged;
    std::vector<const soak_peer_result_t*> programs = {&run.host};
    for (const auto& g : run.gone) programs.push_back(&g);
    programs.insert(programs.end(), left.begin(), left.end());
    for (const soak_peer_result_t* p : programs) {
        std::istringstream changed(p->text("changes"));
        std::string one;
        while (std::getline(changed, one, ','))
            if (one != "-") logged[std::atoi(one.substr(one.find(':') + 1).c_str())].push_back(std::atoi(one.c_str()));
    }
    ASSERT_EQ(int(logged.size()), changes) << lines;
    // The programs in the game at each change: three clients, then (a newcomer in after the first) three, then two.
    const std::vector<int> present = changes == 2 ? std::vector<int>{3, 2} : std::vector<int>{3, 3, 2};
    std::vector<std::vector<int>> by_turn;
    for (const auto& [empire, turns] : logged) by_turn.push_back(turns);
    std::sort(by_turn.begin(), by_turn.end());
    for (size_t k = 0; k < by_turn.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "change " << k + 1);
        EXPECT_EQ(int(by_turn[k].size()), present[k]) << lines;
        for (int t : by_turn[k]) EXPECT_EQ(t, by_turn[k].front()) << lines;
    }
    const soak_peer_result_t& first = *left[0];
    for (const char* field : {"hash", "ticks", "days", "turn", "owned", "empires", "computer", "fleets", "ships",
                              "humans", "host"})
        EXPECT_EQ(first.text(field), left[1]->text(field)) << field << lines;
    EXPECT_EQ(first.number("ticks"), options.ticks) << lines;
    EXPECT_EQ(first.number("humans"), 2) << lines;
    // The players left who played from the start (a player who went is the computer's, which sets his taxes).
    for (const soak_peer_result_t* c : left)
        for (int player = 2; player <= 4; ++player) {
            const std::string tax = "tax" + std::to_string(player);
            if (c->number("seat" + std::to_string(player)) != c->number("seat")) continue;
            EXPECT_EQ(first.number(tax), first.number(tax + "from") + 2) << tax << lines;
        }
}

TEST(LockstepSoak, TwoHostChangesInARowAreLoggedAtOneTurnByEveryProgramAndEndInOneWorld) { hosts_go(2); }
TEST(LockstepSoak, ThreeHostChangesInARowAreLoggedAtOneTurnByEveryProgramAndEndInOneWorld) { hosts_go(3); }

// The host's program goes; the two clients change hosts, and the new host lists the game again under its own name:
// a newcomer finds it in the relay's list of games (the list Join shows), connects to it, is held at the agreed turn
// and let in, and plays on with the two, its own command taken. The three end with the same world, three human
// empires among the eight.
TEST(LockstepSoak, AfterAHostChangeANewcomerFindsTheGameUnderTheNewHostsNameAndJoinsIt) {
    testsupport::soak_options_t options;
    options.ticks = 150;
    options.clients = 2;
    options.host_leaves_at = 14;
    options.join = true;
    options.join_at = 40;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    ASSERT_EQ(run.clients.size(), 2u);
    const std::string lines = "\n" + run.clients[0].line + "\n" + run.clients[1].line + "\n" + run.joiner.line;
    for (const soak_peer_result_t* peer : {&run.clients[1], &run.joiner})
        for (const char* field : {"hash", "ticks", "turn", "owned", "empires", "computer", "fleets", "ships", "humans",
                                  "host", "desync"})
            EXPECT_EQ(run.clients[0].text(field), peer->text(field)) << field << lines;
    // The newcomer's own command took effect, on its old host's empire too: the new host waits for its data.
    EXPECT_EQ(run.joiner.number("joinedtax"), (run.joiner.number("joinedtaxfrom") + 3) % 8) << lines;
    EXPECT_EQ(run.joiner.number("ticks"), 150) << lines;
    EXPECT_EQ(run.joiner.number("humans"), 3) << "the two players and the newcomer" << lines;
    EXPECT_EQ(run.joiner.number("computer"), 5) << lines;
    EXPECT_EQ(run.joiner.number("host"), run.clients[0].number("seat")) << "the new host let the newcomer in" << lines;
    EXPECT_NE(run.joiner.number("seat"), run.clients[0].number("seat")) << lines;
    EXPECT_NE(run.joiner.number("seat"), run.clients[1].number("seat")) << lines;
    EXPECT_EQ(run.joiner.number("desync"), 0) << lines;
}

// A hostile peer connects to the running game and sends garbage on its link and to the discovery port; the host
// refuses it as the waiting overlay's refuse does. The two players play on to the last tick and end with the same
// world, still the only humans, and the game's own check finds no difference.
TEST(LockstepSoak, APeerThatSendsGarbageIsRefusedAndTheTwoPlayOnWithTheSameWorld) {
    testsupport::soak_options_t options;
    options.ticks = 210;
    options.garbage = true;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    for (const char* field : SOAK_SHARED_FIELDS)
        EXPECT_EQ(run.host.text(field), run.client.text(field))
            << field << "\nhost:   " << run.host.line << "\nclient: " << run.client.line;
    EXPECT_EQ(run.host.number("ticks"), 210);
    EXPECT_EQ(run.host.number("humans"), 2);
    // Whether the host's refuse or the garbage itself ends the hostile link first depends on timing.
    EXPECT_LE(run.host.number("refused"), 1);
    EXPECT_EQ(run.host.number("desync"), 0);
    EXPECT_EQ(run.client.number("desync"), 0);
}

// A player of the network game loses every planet (each peer takes them from it before the same tick, as a
// conquest would, with ten days left on its countdown). The countdown runs alike on both peers, a day at a
// time, and ten days later the empire falls on the same tick on both, which held the same world at the ends
// of the ticks before (the loser's program leaves the game in the middle of the fall's tick; a client whose
// host fell may find it gone before it has ended those ticks, and then makes the host's empire a computer
// player's at once). The loser's own program leaves the game for the main menu with its defeat; the other
// plays on to its last tick. A client falls so, and so does the host (the client then hosts itself).
void player_falls(int loser) {
    testsupport::soak_options_t options;
    // 16 time units a tick: the ten days after the loss at tick 20 end near tick 52.
    options.ticks = 90;
    options.lose_at = 20;
    options.loser = loser;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    const soak_peer_result_t& gone = loser == 0 ? run.host : run.client;
    const soak_peer_result_t& stays = loser == 0 ? run.client : run.host;
    const std::string lines = "\nhost:   " + run.host.line + "\nclient: " + run.client.line;
    for (const char* field : {"victim", "lostday", "fell", "fellday"})
        EXPECT_EQ(run.host.text(field), run.client.text(field)) << field << lines;
    // The worlds at the ends of the ticks before the fall: the loser held every one; the ticks both held are alike.
    const auto held = [](const soak_peer_result_t& r) {
        std::map<int, std::string> hashes;
        std::istringstream list(r.text("hashes"));
        std::string entry;
        while (std::getline(list, entry, ','))
            if (const size_t colon = entry.find(':'); colon != std::string::npos)
                hashes[std::atoi(entry.substr(0, colon).c_str())] = entry.substr(colon + 1);
        return hashes;
    };
    const std::map<int, std::string> gone_held = held(gone), stays_held = held(stays);
    EXPECT_EQ(int(gone_held.size()), 5) << lines;
    EXPECT_TRUE(gone_held.count(gone.number("fell") - 1)) << lines;
    int alike = 0;
    for (const auto& [tick, hash] : stays_held) {
        const auto other = gone_held.find(tick);
        if (other == gone_held.end()) continue;
        EXPECT_EQ(hash, other->second) << "the world at the end of tick " << tick << lines;
        ++alike;
    }
    EXPECT_GE(alike, 1) << lines;
    EXPECT_EQ(gone.number("victim"), gone.number("seat")) << lines;
    EXPECT_GE(gone.number("lostday"), 1) << lines;
    EXPECT_EQ(gone.number("fellday") - gone.number("lostday"), 10) << "the countdown's ten days" << lines;
    EXPECT_EQ(stays.number("countdown"), 0) << lines;
    // The loser's program went back to the main menu out of the network game; the other plays on.
    EXPECT_EQ(gone.number("started"), 0) << lines;
    EXPECT_EQ(gone.number("next"), 15) << lines;
    EXPECT_EQ(gone.number("network"), 0) << lines;
    EXPECT_EQ(stays.number("started"), 1) << lines;
    EXPECT_EQ(stays.number("ticks"), 90) << lines;
    EXPECT_EQ(stays.number("desync"), 0) << lines;
}

TEST(LockstepSoak, AClientsEmpireWithoutPlanetsFallsAfterItsCountdownOnTheSameTickOnBothPeers) { player_falls(1); }
TEST(LockstepSoak, TheHostsEmpireWithoutPlanetsFallsAfterItsCountdownOnTheSameTickOnBothPeers) { player_falls(0); }

// A relay client floods the game's client with 6-byte messages at one of its ports, as fast as the loopback takes
// them, for 15 s while the two play 600 ticks through a relay that pings every second: the flood costs the client
// nothing but reading it, and no message of the game's link goes missing (the relay says so to both ends when one
// does, and ends the link). Both play every tick and end with one world. The ports: one no socket uses, the client's
// listening one (where a new host would connect) and its link's own, on which only the host's data is read.
void client_flooded_at(int port) {
    testsupport::soak_options_t options;
    options.ticks = 600;
    options.relay_ping_ms = 1000;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> sent{0};
    std::thread flooder;
    options.while_running = [&](const testsupport::soak_ids_t& ids) {
        flooder = std::thread([&stop, &sent, ids, port] {
            testsupport::RelayPeer flood(ids.relay_port, "127.0.0.9");
            if (flood.id() == 0) return;
            const std::string message = "cmd:send,fp:105999,tc:" + std::to_string(ids.clients[0]) +
                                        ",tp:" + std::to_string(port) + "|" +
                                        StringEncoder::base64_encode(std::string(6, 'F'), false);
            const int times = int((1u << 20) / (message.size() + 4));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!stop && std::chrono::steady_clock::now() < until && flood.send_repeated(message, times))
                sent += int64_t(times) * int64_t(message.size() + 4);
        });
        return std::string();
    };
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    stop = true;
    if (flooder.joinable()) flooder.join();
    ASSERT_EQ(run.error, "");
    const std::string lines = "\nhost:   " + run.host.line + "\nclient: " + run.client.line;
    EXPECT_GT(sent.load(), int64_t(10) << 20) << "the flood";
    EXPECT_EQ(run.host.number("ticks"), 600) << lines;
    EXPECT_EQ(run.client.number("ticks"), 600) << lines;
    EXPECT_EQ(run.host.number("humans"), 2) << "the client's empire stayed his" << lines;
    EXPECT_EQ(run.host.number("lost"), 0) << lines;
    EXPECT_EQ(run.client.number("lost"), 0) << lines;
    for (const char* field : {"hash", "ticks", "turn", "humans", "computer"})
        EXPECT_EQ(run.host.text(field), run.client.text(field)) << field << lines;
}

TEST(LockstepSoak, AClientFloodedWithSmallMessagesForAPortNoLinkUsesPlaysToTheEndWithTheHost) { client_flooded_at(7000); }
TEST(LockstepSoak, AClientFloodedWithSmallMessagesAtItsListeningPortPlaysToTheEndWithTheHost) { client_flooded_at(5201); }
TEST(LockstepSoak, AClientFloodedWithSmallMessagesAtItsLinksPortPlaysToTheEndWithTheHost) { client_flooded_at(105200); }

} // namespace
} // namespace lockstep_soak_test
