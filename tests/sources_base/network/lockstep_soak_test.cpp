// Two peers of a network game, each in a process of its own, play a galaxy of two human and sixteen computer
// empires through our relay server on the loopback address: over 60 game days they replay the same turns, the
// game's own synchronisation check finds no difference and both end with the same world; a client whose world
// differs is caught by that check on both peers.
#include "tests/support/lockstep_soak.h"

#include <gtest/gtest.h>

#include <string>

namespace lockstep_soak_test {
namespace {

using testsupport::soak_peer_result_t;

// The fields both peers must report alike: what the world is at the end and what replayed.
constexpr const char* SOAK_SHARED_FIELDS[] = {"hash",   "ticks",    "days",   "turn",  "replays", "records", "answers",
                                              "planets", "owned",   "empires", "computer", "fleets", "ships",  "fleet1",
                                              "fleet2",  "tax1",    "tax2"};

TEST(LockstepSoak, TwoProcessesPlaySixtyDaysThroughTheRelayAndEndWithTheSameWorld) {
    testsupport::soak_options_t options;
    // 60 days are 188 ticks; the host's synchronisation request goes out on the first tick past them and its
    // answers replay eight turns later.
    options.ticks = 200;
    const testsupport::soak_run_t run = testsupport::run_lockstep_soak(QTV_RELAY_PROGRAM, options);
    ASSERT_EQ(run.error, "");
    const soak_peer_result_t& host = run.host;
    const soak_peer_result_t& client = run.client;
    for (const char* field : SOAK_SHARED_FIELDS)
        EXPECT_EQ(host.text(field), client.text(field)) << field << "\nhost:   " << host.line << "\nclient: " << client.line;

    EXPECT_GE(host.number("days"), 60);
    EXPECT_EQ(host.number("ticks"), 200);
    // Every tick is a turn step: turns 10 to 209 went by, and from turn 14 on each waited for both players' data.
    EXPECT_EQ(host.number("turn"), 210);
    EXPECT_GE(host.number("replays"), 190);
    // The world is a real one: planets, sixteen computer empires, fleets of ships.
    EXPECT_EQ(host.number("planets"), 120);
    EXPECT_GE(host.number("owned"), 60);
    EXPECT_EQ(host.number("empires"), 18);
    EXPECT_EQ(host.number("computer"), 16);
    EXPECT_GE(host.number("fleets"), 20);
    EXPECT_GE(host.number("ships"), 38);

    // Commands crossed in both directions: each peer replayed records of the other player's empire, and each
    // player's fleet order and tax change took effect on both.
    EXPECT_GT(host.number("foreign"), 0);
    EXPECT_GT(client.number("foreign"), 0);
    EXPECT_NE(host.text("fleet1"), "100.000,100.000");
    EXPECT_NE(host.text("fleet2"), "500.000,380.000");
    EXPECT_EQ(host.number("tax1"), 4);
    EXPECT_EQ(host.number("tax2"), 4);

    // The game's own check ran (the host's request and both answers replayed) and found the worlds alike.
    EXPECT_EQ(host.number("answers"), 2);
    EXPECT_EQ(host.number("desync"), 0);
    EXPECT_EQ(client.number("desync"), 0);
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
    EXPECT_EQ(run.host.number("desync"), 2) << run.host.line;
    EXPECT_EQ(run.client.number("desync"), 1) << run.client.line;
    EXPECT_NE(run.host.text("hash"), run.client.text("hash"));
}

} // namespace
} // namespace lockstep_soak_test
