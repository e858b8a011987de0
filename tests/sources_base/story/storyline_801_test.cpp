// Chapters 801 and 802 through the real story check: the doomed planet's deadline by difficulty, the colonist ships
// loaded at the doomed planet and unloaded one per arrival, the clean-up of ships lost since, and the threatened
// planet's choice, spy search and the quake makers' fleet.
#include "sources_base/story/storyline_801.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/storyline_801_world.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Planets of the fixture world the chapters use.
constexpr int Doomed801 = 6, Refuge801 = 7, Free801 = 3, Home801 = 4, Other801 = 5;

// Story 801 is driven from outside through messages, fleet arrivals and passing days, and judged
// by its messages, planets and ships. Message, counter, variable and planet info numbers are
// separate sets: 8001 is a counter, a variable and a planet info here.
class Storyline801Test : public testing::Test {
protected:
    void SetUp() override {
        build_storyline_world();
        CampaignType = 2;
        // A fixed seed makes the random choices the same on every run.
        RandomInit(3);
        // Both bindings have to exist before the story starts, because it ends on its first check
        // when the refuge planet is missing.
        st_bAddNewAzonosito(Doomed801, 8010);
        st_bAddNewAzonosito(Refuge801, 8011);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static bool running() { return st_Story(801, 0); }
    // Story 801 begun and its message read: the colonist designs exist.
    static void started_and_read() {
        // Starting alone is not enough: the designs are there once message 5001 has been read. A
        // failed assertion here leaves only this helper, not the test that called it.
        side_start(801);
        ASSERT_TRUE(running());
        Story_MessageMegnezes(5001);
        ASSERT_GT(StoryAdat.Story801Design1, 0);
        ASSERT_GT(StoryAdat.Story801Design2, 0);
    }
    // Sends a new fleet of the player to a planet and completes the arrival at once, which is when
    // the story loads or unloads. The fleet is returned as it stands afterwards, with its ships
    // possibly changed to another design.
    static int fleet_to(int planet, std::initializer_list<int> designs) {
        const int f = fleet_with_ships(EN, 0, 0, designs);
        // Cleared so that the flag, if found set later, can only come from the story.
        Flottak[f].fFlags = uint16_t(Flottak[f].fFlags & ~fNeveLatszik); // an ordinary fleet shows no name
        FlottaMozgat(f, 1, 1, float(planet), 0);
        side_arrive_fleet(f);
        return f;
    }
    // Loading shows as a change of design, from Story801Design1 to Story801Design2, and unloading
    // on an owned planet as the change back. Counting by design therefore tells how many ships are
    // loaded.
    static int ships_of(int f, int design) {
        int n = 0;
        for (int s = 1; s <= OsszHanyHajo; ++s) n += Hajok[s].hFlotta == f && Hajok[s].hTerv == design;
        return n;
    }
    // Both colonist ships loaded in one fleet at the doomed planet.
    static int loaded_fleet() {
        const int d1 = StoryAdat.Story801Design1;
        const int f = fleet_to(Doomed801, {d1, d1});
        return f;
    }
};

TEST_F(Storyline801Test, TheDeadlineFollowsTheDifficultyAndTheUnreadMessageBringsItTheNextDay) {
    // Indexed by difficulty, so entry 0 is only a filler.
    const int days[5] = {0, 1200, 1000, 1000, 600};
    for (int level = 1; level <= 4; ++level) {
        // The world is built anew for each level, and the difficulty is set before the story
        // starts because the deadline is taken from it.
        SetUp();
        Nehezseg = level;
        started_and_read();
        EXPECT_EQ(st_szGet(8001), days[level]) << level;
        EXPECT_EQ(st_szGet(8002), days[level] + 200) << level;
    }
    // At difficulty 4 the planet explodes on day 600, with nothing loaded: message 8009.
    SetUp();
    Nehezseg = 4;
    started_and_read();
    // One day short of the deadline nothing may have happened yet. The single day after it makes
    // 600 and frees the planet from owner 16.
    side_days(599);
    EXPECT_EQ(side_messages(8009), 0);
    EXPECT_EQ(Bolygok[Doomed801].pTulaj, 16);
    side_day();
    EXPECT_EQ(side_messages(8009), 1);
    EXPECT_EQ(Bolygok[Doomed801].pTulaj, 0);
    EXPECT_EQ(Bolygok[Refuge801].pBarat, 0);
    EXPECT_TRUE(running()) << "the story ends through counters 8002 and 8003";

    // Unread, message 5001 expires: the explosion comes one day later.
    SetUp();
    side_start(801);
    // No deadline of hundreds of days applies here: expiry itself does nothing visible, and the
    // next day's check brings the explosion.
    Story_MessageElevules(5001);
    EXPECT_EQ(side_messages(8009), 0);
    side_day();
    EXPECT_EQ(side_messages(8009), 1);
    EXPECT_EQ(Bolygok[Doomed801].pTulaj, 0);
}

TEST_F(Storyline801Test, TheColonistDesignsComeFromTheirTemplates) {
    started_and_read();
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        const TervTipus& t = Tervek[EN][loaded ? StoryAdat.Story801Design2 : StoryAdat.Story801Design1];
        EXPECT_EQ(t.tTipus, 1);
        // The loaded design is the hidden one. Apart from this and tStorySzin, the fields compared
        // here are the same for both designs.
        EXPECT_EQ(t.tLathato, loaded ? 0 : 1);
        EXPECT_EQ(t.tNemLehetModositani, 1);
        EXPECT_EQ(t.tEltuntetniHaNincs, 1);
        EXPECT_EQ(t.tEredetiTulaj, 6);
        EXPECT_EQ(t.tAlap, 12);
        EXPECT_EQ(t.tAlapTalalmany, 12);
        EXPECT_EQ(t.tKolonizalo, 0);
        if (!loaded) {
            EXPECT_EQ(t.tMaxTank, 1);
        }
        EXPECT_EQ(t.tStorySzin, loaded ? 9999 : 9998);
        EXPECT_EQ(t.tHanyPod, 0);
    }
}

TEST_F(Storyline801Test, OneShipLoadedLeavesTheSecondToLoadAndTwoExplodeThePlanetAtOnce) {
    started_and_read();
    const int d1 = StoryAdat.Story801Design1, d2 = StoryAdat.Story801Design2;
    const int first = fleet_to(Doomed801, {d1});
    EXPECT_EQ(ships_of(first, d2), 1);
    EXPECT_EQ(side_messages(8002), 1);
    // Variable 8019 counts the groups still to be loaded, from 1 here to 0 after the second. The
    // 6800 people left on the planet are that second group.
    EXPECT_EQ(st_vGet(8019), 1);
    EXPECT_EQ(Bolygok[Doomed801].pLakossag, 6800);
    EXPECT_TRUE(Flottak[first].fFlags & fNeveLatszik);
    // The loaded ship is not loaded again; a second fleet brings the last one.
    FlottaMozgat(first, 1, 1, float(Doomed801), 0);
    side_arrive_fleet(first);
    EXPECT_EQ(st_vGet(8019), 1);
    // Two empty ships arrive but one group remains, so one ship has to stay empty.
    const int second = fleet_to(Doomed801, {d1, d1});
    EXPECT_EQ(ships_of(second, d2), 1) << "only as many as are still to load";
    EXPECT_EQ(st_vGet(8019), 0);
    EXPECT_EQ(side_messages(8008), 1);
    // The last loading does not wait for the deadline: the planet is lost, the refuge passes to
    // the player and counter 8001 is stopped in the same step.
    EXPECT_EQ(Bolygok[Doomed801].pTulaj, 0);
    EXPECT_EQ(Bolygok[Refuge801].pTulaj, EN);
    EXPECT_TRUE(BolygoInfoIs(Refuge801, 8001));
    EXPECT_FALSE(st_szIsNowGoing(8001));
}

TEST_F(Storyline801Test, AFleetWithBothShipsUnloadsOnePerArrivalAndKeepsItsNameUntilTheSecond) {
    started_and_read();
    const int f = loaded_fleet();
    // Read after loading and before the first landing, so both additions are measured from the
    // same number.
    const int before = Bolygok[Home801].pLakossag;
    FlottaMozgat(f, 1, 1, float(Home801), 0);
    side_arrive_fleet(f);
    EXPECT_EQ(side_messages(8004), 1);
    EXPECT_EQ(Bolygok[Home801].pLakossag, before + 8000);
    // Only one ship unloads per arrival, even with two loaded. The fleet has to be sent again, to
    // the same planet if need be, to land the other.
    EXPECT_EQ(ships_of(f, StoryAdat.Story801Design2), 1);
    EXPECT_TRUE(Flottak[f].fFlags & fNeveLatszik) << "both ships came in this fleet";
    EXPECT_TRUE(BolygoInfoIs(Home801, 8002));
    // The same planet again: the second group lands without a message.
    FlottaMozgat(f, 1, 1, float(Home801), 0);
    side_arrive_fleet(f);
    EXPECT_EQ(Bolygok[Home801].pLakossag, before + 8000 + 6800);
    // Still 1 in total, which is the message of the first landing.
    EXPECT_EQ(side_messages(8003) + side_messages(8004), 1);
    EXPECT_EQ(ships_of(f, StoryAdat.Story801Design1), 2);
    EXPECT_FALSE(Flottak[f].fFlags & fNeveLatszik);
    // Both entries are cleared once their ships have unloaded, while variable 8001 has counted the
    // two landings.
    EXPECT_EQ(st_vGet(8017) + st_vGet(8018), 0);
    EXPECT_EQ(st_vGet(8001), 2);
}

TEST_F(Storyline801Test, UnloadingOnAnUnownedPlanetColonisesItWithRace11AndUsesTheShipUp) {
    started_and_read();
    const int f = loaded_fleet();
    FlottaMozgat(f, 1, 1, float(Free801), 0);
    side_arrive_fleet(f);
    EXPECT_EQ(side_messages(8005), 1);
    EXPECT_EQ(Bolygok[Free801].pTulaj, EN);
    EXPECT_EQ(Bolygok[Free801].pFaj, 11);
    EXPECT_EQ(Bolygok[Free801].pLakossag, 8000);
    EXPECT_TRUE(BolygoInfoIs(Free801, 8001));
    EXPECT_GE(HanyEpulet[Free801], 5);
    // One ship is still loaded and no empty one is left. On a planet the player owns, the ship
    // would have gone back to the empty design instead.
    EXPECT_EQ(ships_of(f, StoryAdat.Story801Design2), 1);
    EXPECT_EQ(ships_of(f, StoryAdat.Story801Design1), 0) << "the ship is used up";
    // The colonised planet's number is kept in variable 8015.
    EXPECT_EQ(st_vGet(8015), Free801);
    // Another planet of the player afterwards: message 8003.
    FlottaMozgat(f, 1, 1, float(Other801), 0);
    side_arrive_fleet(f);
    EXPECT_EQ(side_messages(8003), 1);
}

TEST_F(Storyline801Test, AfterTheDeadlineTheShipsStillLoadedAreLostButAReusedShipIndexIsNotDeleted) {
    started_and_read();
    const int f = loaded_fleet();
    // Variables 8017 and 8018 hold the indexes of the loaded ships. An index can outlive its ship,
    // and that is the case this test builds.
    const int a = st_vGet(8017), b = st_vGet(8018);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The first ship is lost; its entry is reused by a ship of empire 2.
    const int keep = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    // The second ship is moved away first, so that deleting the first one leaves the second in a
    // fleet of its own and still loaded.
    HajoAtpakol(b, keep);
    HajoDelete(a);
    const int enemy = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    // Without the reuse the rest would prove nothing, so the test stops here if the new ship went
    // to another entry.
    ASSERT_EQ(Hajok[a].hFlotta, enemy) << "the fixture expects the freed entry to be reused";
    (void)f;
    side_counter_now(8002);
    EXPECT_EQ(side_messages(8010), 1) << "the second ship is still aboard";
    side_counter_now(8003);
    EXPECT_EQ(side_messages(8011), 1);
    EXPECT_FALSE(running());
    EXPECT_EQ(Hajok[a].hFlotta, enemy);
    // The clean-up has to look at what the entry holds now and not trust the stored index, or it
    // would delete a ship of another empire.
    EXPECT_EQ(Hajok[a].hTerv, fixture::HARCOS) << "empire 2's ship stays";
    EXPECT_EQ(Hajok[b].hTerv, SZABAD_TERV) << "the loaded ship is gone";
}

TEST_F(Storyline801Test, WithNoShipLeftAboardCounter8002EndsTheStory) {
    started_and_read();
    side_counter_now(8002);
    // Nothing was loaded, so the story closes at the first of the two counters, without the
    // message or the wait for 8003.
    EXPECT_FALSE(running());
    EXPECT_EQ(side_messages(8010), 0);
}

TEST_F(Storyline801Test, AMissingRefugePlanetEndsTheStoryOnItsFirstCheck) {
    st_bRemoveAzonosito(8011);
    side_start(801);
    EXPECT_FALSE(running());
    EXPECT_EQ(side_messages(5001), 0);
}

// --- 802 ---------------------------------------------------------------------------------------------------------

class Storyline802Test : public testing::Test {
protected:
    void SetUp() override {
        build_storyline_world();
        CampaignType = 1;
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }
    static bool running() { return st_Story(802, 0); }
};

TEST_F(Storyline802Test, WithoutAPlayerPlanetOfMoreThanThreeBuildingsTheStoryEnds) {
    // Three buildings are one too few. The second half adds a fourth, and the same planet is then
    // chosen.
    storyline_buildings(Home801, {2, 2, 5});
    side_start(802);
    EXPECT_FALSE(running());
    EXPECT_EQ(side_messages(8020), 0);

    // A fresh world is needed, since the story has already ended in this one.
    SetUp();
    storyline_buildings(Home801, {2, 2, 5, 6});
    side_start(802);
    EXPECT_TRUE(running());
    EXPECT_EQ(st_bBinding(8020), Home801);
    EXPECT_EQ(side_messages(8020), 1);
    EXPECT_EQ(side_param(8020, 1), Bolygok[Home801].pNev);
    // Two counters run from the start: 1500 days on 8020 and 140 days on 8025.
    EXPECT_EQ(st_szGet(8020), 1500);
    EXPECT_EQ(st_szGet(8025), 140);
    EXPECT_TRUE(Bolygok[Home801].pLazadasTiltva && Bolygok[Home801].pMiFoglalasTiltva);
}

TEST_F(Storyline802Test, ASuccessfulSpyFindsTheNearestEmpireAndItsPlanet) {
    storyline_buildings(Home801, {2, 2, 5, 6});
    side_start(802);
    Story_MessageSelected(8020, 2);
    Kemek[EN][1].sTudas[1] = 9; // sure to succeed
    EXPECT_TRUE(storyline_spy_result(8021, true));
    // Variable 8029 holds the number of the empire found and binding 8021 one of its planets. The
    // tests below set both by hand to skip the spy mission.
    EXPECT_EQ(st_vGet(8029), 2);
    EXPECT_EQ(Bolygok[st_bBinding(8021)].pTulaj, 2);
    EXPECT_EQ(side_messages(8022), 1);
    EXPECT_EQ(st_szGet(8022), 30);
    // A caught spy reports nothing.
    EXPECT_FALSE(storyline_spy_result(8021, false));
}

TEST_F(Storyline802Test, TheQuakeMakersLeaveForGoodWhenNoFreePlanetLiesBeyond199) {
    // Planet 8, where the quake makers are based, is moved between the cases. From the second
    // position no free planet is far enough away, so the fleet has nowhere to go.
    const struct {
        float x, y;
        bool away;
    } cases[] = {{600, 400, false}, {300, 150, true}};
    for (const auto& c : cases) {
        SetUp();
        storyline_buildings(Home801, {2, 2, 5, 6});
        side_start(802);
        Bolygok[8].px = c.x, Bolygok[8].py = c.y;
        st_vSet(8029, 10);
        st_bAddNewAzonosito(8, 8021);
        // One day is left, so the next side_day sends the fleet out.
        st_szStart(8022, 1);
        side_day();
        const int f = st_fSearch(8020);
        ASSERT_TRUE(FlottaHasznalt(f)) << c.away;
        EXPECT_EQ(Flottak[f].fTulaj, 10);
        // Variable 8028 and the fEltunes flag have to agree: both are set when the fleet leaves
        // for good, and neither is when it has a planet to go to.
        EXPECT_EQ(st_vGet(8028), c.away ? 1 : 0);
        EXPECT_EQ((Flottak[f].fAllapot & fEltunes) != 0, c.away);
        if (!c.away) {
            EXPECT_NE(st_bBinding(8022), 0);
            // A fleet's target is a planet number stored in fCelX, not a coordinate, so it can be
            // compared with the binding directly.
            EXPECT_EQ(int(Flottak[f].fCelX), st_bBinding(8022));
        }
    }
}

TEST_F(Storyline802Test, TheQuakeMakersFightToTheEndAndTheirDefeatSavesThePlanet) {
    storyline_buildings(Home801, {2, 2, 5, 6});
    side_start(802);
    st_vSet(8029, 10);
    st_bAddNewAzonosito(8, 8021);
    st_szStart(8022, 1);
    side_day();
    const int quake = st_fSearch(8020);
    ASSERT_TRUE(FlottaHasznalt(quake));
    const int own = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    side_battle_start(own, quake);
    // Set when the battle starts, since neither side may break it off: it has to end with one
    // fleet beaten.
    EXPECT_EQ(StoryAdat.NoAttackRecord, 1);
    EXPECT_EQ(StoryAdat.NoComputerRetreat, 1);
    EXPECT_EQ(StoryAdat.NoPlayerRetreat, 1);
    side_battle_end({own, quake}, EN);
    EXPECT_FALSE(FlottaHasznalt(st_fSearch(8020)));
    // Victory marks variable 8022, reports with message 8024 and starts the 21 days until the
    // research reward.
    EXPECT_EQ(st_vGet(8022), 1);
    EXPECT_EQ(side_messages(8024), 1);
    EXPECT_EQ(st_szGet(8021), 21);
}

TEST_F(Storyline802Test, TakingThePlanetInTimeBringsTheResearchRewardThreeWeeksLater) {
    storyline_buildings(Home801, {2, 2, 5, 6});
    side_start(802);
    st_vSet(8029, 10);
    st_bAddNewAzonosito(8, 8021);
    // Thirty days are left, so the quake makers have not set out when the planet falls. Its
    // capture has to stop this counter, or they would still leave.
    st_szStart(8022, 30);
    const int attacker = fleet_with_ships(EN, 600, 400, {fixture::HARCOS});
    // Planet 8 is the one bound to 8021 above; it is taken by the player's fleet.
    storyline_ground_battle_end(attacker, 8, true, EN);
    EXPECT_EQ(side_messages(8024), 1);
    EXPECT_FALSE(st_szIsNowGoing(8022));
    EXPECT_EQ(st_szGet(8021), 21);
    // Read just before the reward, so the 25 is measured on top of whatever was there.
    const int bonus = StoryAdat.ResearchBonus;
    side_counter_now(8021);
    EXPECT_EQ(side_messages(8028), 1);
    EXPECT_EQ(StoryAdat.ResearchBonus, bonus + 25);
    EXPECT_EQ(Talalmanyok[183].rProjectAllapot[EN], 3);
    // Developed, the stabilisers avert the eruption; 15 days later the planet is saved and the story finishes.
    develop(EN, 183);
    // The invention takes effect at the next daily check. That stops the 1500-day counter 8020,
    // and a last wait of 15 days leads to the end.
    side_day();
    EXPECT_EQ(side_messages(8224), 1);
    EXPECT_FALSE(st_szIsNowGoing(8020));
    side_days(15);
    EXPECT_EQ(side_messages(8029), 1);
    EXPECT_FALSE(running());
}

} // namespace
