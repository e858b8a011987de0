// The multiplayer game modes, driven through the real story check: started by the replayed record 101, the owner
// changes, counters and arrivals reported through the story engine's hooks, the alarm bought with record 102; two
// peers of different local empires replaying the same records end with the same shared world.
#include "sources_base/story/multi_modes.h"

#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/side_story_world.h"
#include "tests/support/story_harness.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace testsupport;

class MultiModes : public testing::Test {
protected:
    void SetUp() override { build(1); }
    void TearDown() override {
        info.reset();
        Legacy_ResetAll();
    }
    // The side stories' world seen by the local empire, with planets 4 (120, 120) and 5 (280, 120) unowned.
    void build(int local) {
        info.reset();
        build_side_story_world();
        HanyBolygo = HanyBolygo2 = 5;
        Bolygok[4] = Bolygok[3];
        Bolygok[5] = Bolygok[3];
        std::snprintf(Bolygok[4].pNev, sizeof Bolygok[4].pNev, "Planet 4");
        std::snprintf(Bolygok[5].pNev, sizeof Bolygok[5].pNev, "Planet 5");
        Bolygok[4].px = 120, Bolygok[4].py = 120;
        Bolygok[5].px = 280, Bolygok[5].py = 120;
        BirodalomHanyBolygo[2] = 1;
        EN = ENGRAFIKA = local;
        info = std::make_unique<StoryGameInfo>(std::vector<std::pair<int, std::string>>{
            {10011, "Hold %s"},   {10012, "You hold %s: %s days"}, {10013, "%s held: %s days"},
            {10021, "Time %s"},   {10022, "Yours %s: %s"},          {10023, "Theirs %s: %s"},
            {10031, "Three bases"}, {10032, "%s %s at %s"}, {10033, "%s %s at %s"}, {10034, "%s %s at %s"},
            {10051, "%s"}});
    }
    // The host's record 101 replayed, begun by the next top-level check.
    static void start_mode(int id) {
        replay_turn({record(101, 1, {i32(id)})});
        MULTIGET_Story();
        Story_Check(true);
    }
    static std::string last_log() { return static_cast<const char*>(Szovegek[7]); }
    static std::string line(int id) {
        const auto l = StoryGameInfo::shown(id);
        return l ? l->text : "<none>";
    }
    std::unique_ptr<StoryGameInfo> info;
};

// A change of owner in the check in which the counter runs out counts the new holder's first day at once.
TEST_F(MultiModes, HoldThePlanetCountsTheNewHoldersFirstDayAtOnce) {
    st_bAddNewAzonosito(3, 10011);
    start_mode(ST_MODE_HOLD);
    ASSERT_TRUE(st_Story(ST_MODE_HOLD, 0));
    EXPECT_EQ(line(10011), "Hold Planet 3");
    Bolygok[3].pTulaj = 2;
    Story_Special(10, 2, 3);
    EXPECT_EQ(line(10011), "<none>");
    EXPECT_EQ(line(10013), "Planet 3 held: 150 days");
    Bolygok[3].pTulaj = uint8_t(EN);
    side_day();
    EXPECT_EQ(line(10013), "<none>");
    EXPECT_EQ(line(10012), "You hold Planet 3: 149 days");
    EXPECT_EQ(st_vGet(10011), EN);

    // A hold time of 2 set by the scenario: the holder wins at the second run-out.
    build(1);
    st_bAddNewAzonosito(3, 10011);
    st_vSet(10010, 2);
    start_mode(ST_MODE_HOLD);
    Bolygok[3].pTulaj = uint8_t(EN);
    Story_Special(10, EN, 3);
    side_day();
    EXPECT_TRUE(st_Story(ST_MODE_HOLD, 0));
    side_day();
    EXPECT_FALSE(st_Story(ST_MODE_HOLD, 0));
    EXPECT_EQ(last_log(), "AMAZING! YOU ARE THE WINNER!");
    EXPECT_EQ(StoryGameInfo::count(), 0) << "the mode's lines go with it";
}

// Planet time: each player keeps what is left of his budget across changes of holder; the last day wins.
TEST_F(MultiModes, PlanetTimeSpendsEachHoldersOwnBudget) {
    st_bAddNewAzonosito(3, 10021);
    st_vSet(10020, 3);
    start_mode(ST_MODE_TIME);
    EXPECT_EQ(line(10021), "Time Planet 3");
    Bolygok[3].pTulaj = 2;
    Story_Special(10, 2, 3);
    EXPECT_EQ(line(10023), "Theirs Planet 3: 3");
    side_day();
    EXPECT_EQ(st_vGet(10043), 2);
    EXPECT_EQ(line(10023), "Theirs Planet 3: 2");
    Bolygok[3].pTulaj = uint8_t(EN);
    Story_Special(10, EN, 3);
    EXPECT_EQ(line(10023), "<none>");
    EXPECT_EQ(line(10022), "Yours Planet 3: 3");
    side_day();
    Bolygok[3].pTulaj = 2;
    Story_Special(10, 2, 3);
    EXPECT_EQ(line(10023), "Theirs Planet 3: 2") << "empire 2's budget kept";
    EXPECT_EQ(st_vGet(10042), 2);
    side_day();
    EXPECT_TRUE(st_Story(ST_MODE_TIME, 0));
    side_day();
    EXPECT_FALSE(st_Story(ST_MODE_TIME, 0));
    EXPECT_EQ(last_log(), "Empire 2 is the winner!");
}

// The alarm of three bases: the nearest fleet of another player decides the word and colour of the base's line.
TEST_F(MultiModes, ThreeBasesAlarmByDistance) {
    const struct {
        int distance;
        const char* line; // "" none
        int colour;
        bool visible;
    } cases[] = {{49, "Empire 2 RED at Planet 1", 6, true},
                 {50, "Empire 2 YELLOW at Planet 1", 3, true},
                 {80, "Empire 2 GREEN at Planet 1", 7, false},
                 {110, "", 0, false}};
    for (const auto& c : cases) {
        build(1);
        st_bAddNewAzonosito(1, 10031);
        st_bAddNewAzonosito(4, 10032);
        st_bAddNewAzonosito(5, 10033);
        start_mode(ST_MODE_BASES);
        ASSERT_TRUE(st_Story(ST_MODE_BASES, 0));
        EXPECT_EQ(line(10031), "Three bases");
        const int enemy = fleet_with_ships(2, 100.0f + float(c.distance), 100, {fixture::HARCOS});
        const uint16_t flags = Flottak[enemy].fFlags;
        const double money = MoneyMennyi(EN, 0);
        replay_turn({record(102, EN, {i32(10031)})});
        MULTIGET_Story();
        EXPECT_DOUBLE_EQ(MoneyMennyi(EN, 0), money - 20000);
        side_day();
        const auto shown = StoryGameInfo::shown(10032);
        if (*c.line) {
            ASSERT_TRUE(shown) << c.distance;
            EXPECT_EQ(shown->text, c.line);
            EXPECT_EQ(shown->colour, c.colour);
        } else {
            EXPECT_FALSE(shown) << c.distance;
        }
        // Shown to the local player alone: the shared fleet table, which the computer players read, stays as it was.
        EXPECT_EQ(MultiModes_AlarmShows(enemy), c.visible) << c.distance;
        EXPECT_EQ(Flottak[enemy].fFlags, flags) << c.distance;
        EXPECT_FALSE(StoryGameInfo::shown(10033)) << "a base the player does not own has no line";
    }
}

TEST_F(MultiModes, ThreeBasesAreWonByOwningAllThree) {
    st_bAddNewAzonosito(3, 10031);
    st_bAddNewAzonosito(4, 10032);
    st_bAddNewAzonosito(5, 10033);
    start_mode(ST_MODE_BASES);
    Bolygok[3].pTulaj = Bolygok[4].pTulaj = 2;
    Story_Special(10, 2, 4);
    EXPECT_TRUE(st_Story(ST_MODE_BASES, 0));
    Bolygok[5].pTulaj = 2;
    Story_Special(10, 2, 5);
    EXPECT_FALSE(st_Story(ST_MODE_BASES, 0));
    EXPECT_EQ(last_log(), "Empire 2 is the winner!");
}

class MultiModesFlag : public MultiModes {
protected:
    // Empire 1's fleet reaches the planet (index).
    static int reach(int fleet, int planet) {
        FlottaMozgat(fleet, 1, 1, float(planet), 0);
        side_arrive_fleet(fleet);
        return fleet;
    }
};

TEST_F(MultiModesFlag, CapturesScoreMoreEachTime) {
    start_mode(ST_MODE_FLAG);
    ASSERT_TRUE(st_Story(ST_MODE_FLAG, 0));
    ASSERT_EQ(st_bSearch(10051, 1), 4) << "nearest empire 1";
    ASSERT_EQ(st_bSearch(10052, 1), 5) << "nearest empire 2";
    EXPECT_STREQ(Bolygok[4].pNev, "Base 1");
    EXPECT_STREQ(Bolygok[5].pNev, "Base 2");
    const int design = st_vGet(10051);
    ASSERT_GT(design, 0);
    EXPECT_STREQ(Tervek[1][design].tNev, "Flag Carrier");
    EXPECT_EQ(Tervek[1][design].tLathato, 0);
    EXPECT_EQ(line(10051), "Empire 1:    0/0     Empire 2:    0/0  ");

    const int f = fleet_with_ships(1, 100, 100, {fixture::HARCOS});
    const int expected[] = {250, 550, 900};
    for (int k = 0; k < 3; ++k) {
        reach(f, 5);
        EXPECT_EQ(st_vGet(10053), 1);
        EXPECT_EQ(last_log(), "You have the flag of Empire 2!");
        reach(f, 4);
        EXPECT_EQ(st_vGet(10053), 0);
        EXPECT_EQ(last_log(), "TOUCHDOWN!!!");
        EXPECT_EQ(st_vGet(10055), expected[k]);
        EXPECT_EQ(st_vGet(10057), k + 1);
    }
    EXPECT_EQ(Flottak[f].fHanyHajo, 1) << "each carrier left at the base";
    EXPECT_EQ(line(10051), "Empire 1:  900/3     Empire 2:    0/0  ");
    reach(f, 5);
    EXPECT_EQ(line(10051), "Empire 1:  900/3 F   Empire 2:    0/0  ");
}

// The carrier's fleet wiped out in a battle against the other flag empire: the flag returns and each scores what
// the other lost.
TEST_F(MultiModesFlag, ABattleScoresTheLossesAndALostCarrierReturnsTheFlag) {
    start_mode(ST_MODE_FLAG);
    const int f = fleet_with_ships(1, 100, 100, {fixture::HARCOS});
    reach(f, 5);
    ASSERT_EQ(st_vGet(10053), 1);
    const int enemy = fleet_with_ships(2, 280, 120, {fixture::HARCOS});
    CTF_value[1] = 120; // what empire 1's fleet lost
    CTF_value[2] = 45;  // what empire 2's fleet lost
    EN = 2;
    side_battle_end({f, enemy}, 2, {f});
    EXPECT_EQ(st_vGet(10053), 0);
    EXPECT_EQ(st_vGet(10055), 45);
    EXPECT_EQ(st_vGet(10056), 120);
    EXPECT_EQ(last_log(), "Your flag has been returned!");
    EXPECT_EQ(line(10051), "Empire 1:   45/0     Empire 2:  120/0  ");
}

// The flag carriers are the same design on every peer: their race of origin does not follow the local player, so
// the designs' sums of the desynchronisation check and the shared world agree.
TEST_F(MultiModesFlag, PeersHoldTheSameFlagCarriers) {
    uint64_t shared[2] = {};
    int32_t sums[2][3] = {};
    for (int local : {1, 2}) {
        build(local);
        start_mode(ST_MODE_FLAG);
        ASSERT_TRUE(st_Story(ST_MODE_FLAG, 0));
        SynchStruct snapshot = {};
        snapshot.Save();
        for (int e = 1; e <= 2; ++e) sums[local - 1][e] = snapshot.terv[e];
        shared[local - 1] = SharedWorldHash();
    }
    EXPECT_EQ(sums[0][1], sums[1][1]);
    EXPECT_EQ(sums[0][2], sums[1][2]);
    EXPECT_EQ(shared[0], shared[1]);
}

TEST_F(MultiModesFlag, ColonisingABaseIsUndoneOnEveryPeer) {
    for (int local : {1, 2}) {
        build(local);
        start_mode(ST_MODE_FLAG);
        Bolygok[5].pTulaj = 1;
        Story_Special(10, 1, 5);
        EXPECT_EQ(Bolygok[5].pTulaj, 0) << local;
        EXPECT_EQ(last_log(), local == 1 ? "You cannot colonize Base 2!" : "") << local;
    }
}

// Two peers of different local empires replay the same records: the host's mode and two purchases of the alarm.
// Empire 3, whose alarm it is on peer 3, owns the first base with empire 2's fleet close by; peer 1's offer waits
// unanswered in its inbox. Every shared table is the same on both (no table left out); the offer, the alarm's lines
// and the fleets it shows are each peer's own.
TEST_F(MultiModes, PeersReplayingTheSameRecordsKeepTheSameWorld) {
    uint64_t shared[2] = {};
    std::map<std::string, uint64_t> tables[2];
    double money[2][3] = {};
    int enemy = 0;
    for (int local : {1, 3}) {
        build(local);
        // Planets 3 to 7 unowned: the bases are drawn among them on the shared stream.
        HanyBolygo = HanyBolygo2 = 7;
        for (int p = 6; p <= 7; ++p) {
            Bolygok[p] = Bolygok[3];
            std::snprintf(Bolygok[p].pNev, sizeof Bolygok[p].pNev, "Planet %d", p);
            Bolygok[p].px = float(60 * p), Bolygok[p].py = float(400 - 40 * p);
        }
        replay_turn({record(101, 1, {i32(ST_MODE_BASES)})});
        MULTIGET_Story();
        Story_Check(true);
        const int base = st_bSearch(10031, 1);
        ASSERT_GE(base, 3);
        Bolygok[base].pTulaj = 3;
        enemy = fleet_with_ships(2, Bolygok[base].px + 30, Bolygok[base].py, {fixture::HARCOS});
        side_days(3);
        replay_turn({record(102, 3, {i32(10031)}), record(102, 2, {i32(10031)})});
        MULTIGET_Story();
        side_days(60);
        Story_Special(10, 2, 4);
        ASSERT_TRUE(st_Story(ST_MODE_BASES, 0));
        for (int k = 0; k < 3; ++k) EXPECT_GE(st_bSearch(10031 + k, 1), 3);
        const int slot = local == 1 ? 0 : 1;
        for (int e = 1; e <= 3; ++e) money[slot][e - 1] = MoneyMennyi(e, 0);
        // What is each player's own: the offer in peer 1's inbox (peer 3 bought), the alarm's line and its fleet.
        EXPECT_EQ(UzenetekSzama, local == 1 ? 1 : 0) << local;
        EXPECT_EQ(StoryGameInfo::shown(10032).has_value(), local == 3) << local;
        EXPECT_EQ(MultiModes_AlarmShows(enemy), local == 3) << local;
        shared[slot] = SharedWorldHash();
        tables[slot] = WorldHashByName(true);
    }
    EXPECT_EQ(shared[0], shared[1]) << "tables that differ: " << WorldHashDifference(tables[0], tables[1]);
    for (int e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(money[0][e], money[1][e]);
    EXPECT_LT(money[0][1], money[0][0] - 15000) << "both buyers charged";
}

} // namespace
