// Chapters 804 to 807 through the real story check: empire 10's attack fleets and the one signal when its offensive
// is broken, the empty chapter, the infiltrated planet's search, spreading, cleaning and loss, and the meeting's
// fleet inspection, battle and escort bonus.
#include "sources_base/story/storyline_801.h"

#include "sources_base/messages/messages.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/story/story_scripts.h"
#include "sources_base/story/story_setup.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_records.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/storyline_801_world.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Holds the running sum of what st_Signal(804, 2) returned in each story check. It stands at
// namespace scope so that the capture-free block pushed in SetUp can reach it, and because it
// outlives every fixture object, SetUp sets it back to 0.
int Storyline804Signals = 0;

// --- 804 ---------------------------------------------------------------------------------------------------------

class Storyline804Test : public testing::Test {
protected:
    // The world comes first, since the identifiers are then attached to its planets. Planet 8
    // carries 8040, planet 3 carries 8041 and planet 7 carries 8042, and the tests below switch
    // between planet number and identifier by this mapping.
    void SetUp() override {
        build_storyline_world();
        RandomInit(3);
        // The offensive's planets: 8, 3 and 7, handed to empire 10 by the chapter set-up.
        st_bAddNewAzonosito(8, 8040);
        st_bAddNewAzonosito(3, 8041);
        st_bAddNewAzonosito(7, 8042);
        Storyline804Signals = 0;
        // The block adds the signal's value on each run instead of setting a flag, so a signal
        // raised in two checks would leave 2 here. That is how a test can tell "once" from "at
        // least once".
        st_TestBlocks[ST_FAMILY_EVERY].push_back([] { Storyline804Signals += st_Signal(804, 2); });
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Runs the chapter's set-up directly and then one story check, so a test sees the state after
    // the first check, with the opening fleets already on their way.
    static void start() {
        StartStory(804, true);
        StoryInit804();
        Story_Check(true);
    }
    // Counts the fleets that carry identifier 8049. The test for a used record comes first,
    // because a freed fleet record may still hold an old identifier. The same number also names a
    // counter (st_szGet) and a variable (st_vGet), which are separate from the fleets' identifier.
    static int attack_fleets() {
        int n = 0;
        for (int f = 1; f <= OsszHanyFlotta; ++f) n += FlottaHasznalt(f) && Flottak[f].fAzonosito == 8049;
        return n;
    }
};

TEST_F(Storyline804Test, TheOffensiveOpensWithTwoFleetsAgainstThePlayer) {
    start();
    for (int id : {8040, 8041}) {
        const int f = st_fSearch(id);
        ASSERT_TRUE(FlottaHasznalt(f)) << id;
        EXPECT_EQ(Flottak[f].fTulaj, 10);
        EXPECT_EQ(Flottak[f].fMozgasTipus, 2);
        // With this kind of movement fCelX holds the index of the target and not a coordinate,
        // hence the cast before it is used as a planet number.
        EXPECT_EQ(Bolygok[int(Flottak[f].fCelX)].pTulaj, EN);
    }
    EXPECT_EQ(st_szGet(8044), 100);
    EXPECT_EQ(st_szGet(8045), 500);
    EXPECT_EQ(st_szGet(8046), 350);
    EXPECT_EQ(st_szGet(8049), 3);
}

// Planet 3 is the one behind counter 8045. Once it is the player's, the run-out of 8045 sends
// nothing and does not restart the counter, while 8044 still sends one fleet and goes on with 1000
// days.
TEST_F(Storyline804Test, APlanetEmpire10HasLostSendsNoMoreAttackFleets) {
    start();
    // The owner is written directly, with no ground battle end, so the loss has to be noticed when
    // the counter runs out.
    Bolygok[3].pTulaj = uint8_t(EN);
    side_counter_now(8045);
    EXPECT_EQ(attack_fleets(), 0);
    EXPECT_FALSE(st_szIsNowGoing(8045));
    side_counter_now(8044);
    EXPECT_EQ(attack_fleets(), 1);
    EXPECT_EQ(st_szGet(8044), 1000);
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fAzonosito == 8049) {
            EXPECT_EQ(Flottak[f].fTulaj, 10);
            EXPECT_EQ(Flottak[f].fMozgasTipus, 2);
        }
}

TEST_F(Storyline804Test, IdleFleetsOnTheOffensivesPlanetsAreSentAgainstThePlayerEveryThreeDays) {
    start();
    // An idle fleet of empire 10 on planet 8040 without tanks, and one with tanks: the first goes for the player's
    // nearest fleet, the second for a planet of the player.
    const int own = fleet_with_ships(EN, 500, 380, {fixture::HARCOS});
    const int idle = fleet_with_ships(10, Bolygok[8].px, Bolygok[8].py, {fixture::HARCOS});
    const int carrier = fleet_with_ships(10, Bolygok[3].px, Bolygok[3].py, {fixture::SZALLITO});
    // The tank is the one thing that sets the second fleet apart from the first in role: with it
    // aboard, the fleet is sent to a planet instead of a fleet.
    ASSERT_TRUE(TankNew(carrier, fixture::TANK, 1));
    side_counter_now(8049);
    EXPECT_EQ(st_szGet(8049), 3);
    // Both fleets were made without a story identifier, so finding 8049 on them shows that the
    // run-out picked them up.
    EXPECT_EQ(Flottak[idle].fAzonosito, 8049);
    EXPECT_EQ(Flottak[idle].fMozgasTipus, 2);
    // Here fCelX is a fleet index, while for the carrier below it is a planet index. The movement
    // type is 2 in both cases, so it does not tell the two apart.
    EXPECT_EQ(int(Flottak[idle].fCelX), own);
    EXPECT_EQ(Flottak[carrier].fAzonosito, 8049);
    EXPECT_EQ(Flottak[carrier].fMozgasTipus, 2);
    EXPECT_EQ(Bolygok[int(Flottak[carrier].fCelX)].pTulaj, EN);
}

// The three planets fall one after another. After 8 and 3 the count is still 0, and the fall of 7
// brings it to 1.
TEST_F(Storyline804Test, TheBrokenOffensiveIsSignalledOnceAfterAGroundBattle) {
    start();
    const int attacker = fleet_with_ships(EN, 0, 0, {fixture::HARCOS});
    storyline_ground_battle_end(attacker, 8, true, EN);
    storyline_ground_battle_end(attacker, 3, true, EN);
    EXPECT_EQ(Storyline804Signals, 0) << "planet 8042 is still empire 10's";
    storyline_ground_battle_end(attacker, 7, true, EN);
    EXPECT_EQ(Storyline804Signals, 1);
    // Identifier 8044 is bound to planet 7, the planet whose fall completed the defeat.
    EXPECT_EQ(st_bBinding(8044), 7);
    EXPECT_EQ(st_vGet(8049), 1);
    // Planet 8 goes back to empire 10 and falls a second time, so all three planets are lost once
    // more. The count has to stay at 1.
    Bolygok[8].pTulaj = 10;
    storyline_ground_battle_end(attacker, 8, true, EN);
    EXPECT_EQ(Storyline804Signals, 1);
    EXPECT_TRUE(st_Story(804, 0)) << "the story never ends itself";
}

// There is no fixture here, so the test builds and resets the world itself. EXPECT is used rather
// than ASSERT, which would return early and skip the reset.
TEST(Storyline805Test, TheEmptyChapterEndsOnItsFirstCheck) {
    build_storyline_world();
    side_start(805);
    EXPECT_FALSE(st_Story(805, 0));
    Legacy_ResetAll();
}

// --- 806 ---------------------------------------------------------------------------------------------------------

class Storyline806Test : public testing::Test {
protected:
    // The chapter is not started here, because the search looks at the buildings when counter 8069
    // runs out and each test has to place its own buildings before that.
    void SetUp() override {
        build_storyline_world();
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Planet 4 with eleven finished buildings: two of type 7, one of type 32, eight of type 2.
    static void syndicate_target() {
        storyline_buildings(4, {7, 7, 32, 2, 2, 2, 2, 2, 2, 2, 2});
    }
    // Goes over the occupied slots from 1 on. The mask leaves some non-zero flag value, and the
    // comparison turns it into 1, so each infiltrated building counts once.
    static int marked(int p) {
        int n = 0;
        for (int s = 1; s <= HanyEpuletLefoglalva[p]; ++s) n += (Epuletek[p][s].buildingState & eMaffia) != 0;
        return n;
    }
    // Expects the buildings of planet 4 to be in place. An ASSERT in a helper leaves just the
    // helper, so the calling test carries on even if the search bound another planet.
    static void found() {
        side_start(806);
        side_counter_now(8069);
        ASSERT_EQ(st_bBinding(8060), 4);
    }
    // Sets the flag byte of every type-7 building of planet 4: active, and infiltrated or not.
    static void type7(int clean) {
        for (int s = 1; s <= HanyEpuletLefoglalva[4]; ++s) {
            EpuletTipus& e = Epuletek[4][s];
            if (e.eTipus != 7) continue;
            // The whole byte is overwritten, which also removes a mark set earlier. The decrement
            // is reached for type-7 buildings alone, so the first ones become clean: with 1, the
            // first gets eAktiv and the second eAktiv and eMaffia.
            e.buildingState = uint8_t(eAktiv | (clean-- > 0 ? 0 : eMaffia));
        }
    }
};

// Two conditions are tried separately. Planet 4 has eleven buildings but none of type 7 or 32, and
// planet 5 has a type-7 building but ten in all. Either way the search starts another 90 days.
TEST_F(Storyline806Test, WithoutACandidateTheSearchComesBackEvery90Days) {
    storyline_buildings(4, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    side_start(806);
    side_counter_now(8069);
    EXPECT_EQ(st_bBinding(8060), 0);
    EXPECT_EQ(st_szGet(8069), 90);
    storyline_buildings(5, {7, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    side_counter_now(8069);
    EXPECT_EQ(st_szGet(8069), 90) << "ten buildings are not enough";
}

TEST_F(Storyline806Test, TheFoundPlanetIsMarkedAndTheSyndicateSpreads) {
    syndicate_target();
    found();
    // Of the eleven buildings the two of type 7 and the one of type 32 are taken at once; the
    // eight of type 2 are left for the spreading.
    EXPECT_EQ(marked(4), 3) << "types 7 and 32";
    EXPECT_EQ(side_messages(6820), 1);
    EXPECT_EQ(side_param(6820, 1), Bolygok[4].pNev);
    EXPECT_GE(st_szGet(8060), 20);
    EXPECT_LE(st_szGet(8060), 40);
    EXPECT_TRUE(Bolygok[4].pLazadasTiltva);
    EXPECT_FALSE(Bolygok[4].pMiFoglalasTiltva);
}

TEST_F(Storyline806Test, AtDifficulty4TwoBuildingsFallEvery20To30DaysUntilSeventyPercentThenThePlanetIsLost) {
    Nehezseg = 4;
    syndicate_target();
    found();
    int previous = marked(4);
    // With eleven slots the marks go 3, 5, 7, 9. The integer shares are 27, 45, 63 and 81 percent,
    // so the third round is the first to reach 70, and it starts counter 8061 in place of another
    // round.
    while (!st_szIsNowGoing(8061)) {
        side_counter_now(8060);
        // The cap of 11 covers a round in which fewer than two unmarked buildings are left.
        EXPECT_EQ(marked(4), std::min(previous + 2, 11));
        previous = marked(4);
        if (st_szIsNowGoing(8060)) {
            EXPECT_GE(st_szGet(8060), 20);
            EXPECT_LE(st_szGet(8060), 30);
            EXPECT_LT(100 * previous / HanyEpuletLefoglalva[4], 70);
        }
        ASSERT_LT(previous, 12);
    }
    EXPECT_GE(100 * marked(4) / HanyEpuletLefoglalva[4], 70);
    // Counter 8061 starts for 18 days in the tick of the spreading, which already counts as its first day.
    EXPECT_EQ(st_szGet(8061), 17);
    // Sixteen of the 17 remaining days pass without effect, and the single day after them brings
    // the loss. Splitting the wait pins the exact day.
    side_days(16);
    EXPECT_EQ(Bolygok[4].pTulaj, EN);
    side_day();
    EXPECT_EQ(side_messages(8062), 1);
    EXPECT_EQ(Bolygok[4].pTulaj, 10);
    // The loss also clears the marks and frees identifier 8060, so the later search starts from
    // nothing.
    EXPECT_EQ(marked(4), 0);
    EXPECT_EQ(st_bBinding(8060), 0);
    EXPECT_EQ(st_szGet(8069), 360) << "the second run a year later";
}

TEST_F(Storyline806Test, TwoActiveCleanType7BuildingsStopTheSyndicateOneDoesNot) {
    // With 117 already developed, the reward has to skip it and fall on 118, which tells "first
    // not developed" from "first of the list".
    develop(EN, 117);
    syndicate_target();
    found();
    // This has to follow found(), which marks both type-7 buildings. Done earlier, the marking
    // would overwrite the clean state.
    type7(1);
    side_day();
    EXPECT_TRUE(st_Story(806, 0));
    EXPECT_EQ(side_messages(8061), 0);
    type7(2);
    side_day();
    EXPECT_FALSE(st_Story(806, 0));
    EXPECT_EQ(side_messages(8061), 1);
    EXPECT_EQ(marked(4), 0);
    EXPECT_EQ(Talalmanyok[118].rProjectAllapot[EN], 5) << "the first of 117 to 120 not developed";
    EXPECT_EQ(side_param(8061, 1), Talalmanyok[118].rNev);
}

TEST_F(Storyline806Test, APlanetLeavingThePlayerEndsTheRunAndTheSecondRunIsTheLast) {
    syndicate_target();
    found();
    // Changing the owner is enough: the next daily check sees that the bound planet is no longer
    // the player's, sends 8068 and drops the binding.
    Bolygok[4].pTulaj = 2;
    side_day();
    EXPECT_EQ(side_messages(8068), 1);
    EXPECT_EQ(st_bBinding(8060), 0);
    EXPECT_EQ(st_vGet(8068), 0);
    EXPECT_TRUE(st_szIsNowGoing(8069));
    // The second run needs a new candidate, since planet 4 now belongs to empire 2. Planet 5 gets
    // eleven buildings, just above the limit of ten.
    storyline_buildings(5, {7, 32, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    side_counter_now(8069);
    ASSERT_EQ(st_bBinding(8060), 5);
    // The second run opens with message 8063 instead of 6820, whose count therefore stays at 1.
    // When this run ends too, the story closes instead of searching again.
    EXPECT_EQ(side_messages(8063), 1) << "the syndicate is back";
    EXPECT_EQ(side_messages(6820), 1);
    Bolygok[5].pTulaj = 2;
    side_day();
    EXPECT_EQ(side_messages(8068), 2);
    EXPECT_FALSE(st_Story(806, 0));
}

TEST_F(Storyline806Test, SpreadingOnAPlanetWithoutBuildingSlotsCountsNoShareAndGoesOn) {
    side_start(806);
    // The planet is bound by hand, since the search would not accept one without buildings. The
    // share of marked buildings would then be a division by zero slots; the round has to pass
    // without it, start neither the loss nor an error, and leave counter 8060 going.
    st_bAddNewAzonosito(6, 8060);
    ASSERT_EQ(HanyEpuletLefoglalva[6], 0);
    st_szStart(8060, 5);
    side_counter_now(8060);
    EXPECT_TRUE(st_szIsNowGoing(8060));
    EXPECT_FALSE(st_szIsNowGoing(8061));
}

// --- 807 ---------------------------------------------------------------------------------------------------------

class Storyline807Test : public testing::Test {
protected:
    // Design 7 becomes the hull-11 ship of the cases through its tAlapTalalmany, and design 8 the
    // fighter, which joins a fleet through TankNew and not HajoNew.
    void SetUp() override {
        build_storyline_world();
        RandomInit(3);
        make_design(EN, 7, 5);
        Tervek[EN][7].tAlapTalalmany = 11;
        make_design(EN, 8, 2);
        Tervek[EN][8].tVadasz = 1;
        Tervek[EN][8].tTipus = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The meeting agreed: planet 8070 chosen and counter 8071 running.
    static int agreed() {
        side_start(807);
        // The order is fixed, as each step builds on the one before: answer 4 leads over counter
        // 8078 to message 6841, and answer 3 to that leads over counter 8070 to the choice of an
        // ownerless planet.
        Story_MessageSelected(6840, 4);
        side_counter_now(8078);
        EXPECT_EQ(side_messages(6841), 1);
        Story_MessageSelected(6841, 3);
        side_counter_now(8070);
        const int p = st_bBinding(8070);
        EXPECT_TRUE(LetezoBolygo(p));
        EXPECT_EQ(Bolygok[p].pTulaj, 0);
        EXPECT_EQ(st_szGet(8071), 360);
        return p;
    }
};

TEST_F(Storyline807Test, TheMeetingAcceptsOnlyASmallFleetNearThePlanet) {
    // The cases sit on both sides of each limit. Six ships pass and seven do not, 20 fighters pass
    // and 21 do not, a distance of 19 passes and exactly 20 does not. Message 8072 answers a fleet
    // that is too large and 8071 one that is too far away.
    const struct {
        const char* what;
        int hull5, hull11, fighters, distance;
        int message; // 0: the ambush comes
        int lost = 0; // hull-11 ships the fleet lost before the meeting (their records stay, freed)
    } cases[] = {
        {"six hull-5 ships", 6, 0, 0, 0, 0},
        {"six hull-5 ships and a hull-11 one", 6, 1, 0, 0, 8072},
        {"six hull-11 ships", 0, 6, 20, 19, 0},
        {"21 fighters", 1, 0, 21, 0, 8072},
        {"exactly 20 away", 1, 0, 0, 20, 8071},
        {"six hull-5 ships that lost two hull-11 ones", 6, 0, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh world, because the story has ended or an ambush fleet is under
        // way after the previous one.
        SetUp();
        const int p = agreed();
        const int f = fleet_with_ships(EN, Bolygok[p].px + float(c.distance), Bolygok[p].py, {});
        for (int k = 0; k < c.lost; ++k) HajoNew(f, 7);
        for (int k = 0; k < c.hull5; ++k) HajoNew(f, fixture::HARCOS);
        for (int k = 0; k < c.hull11; ++k) HajoNew(f, 7);
        // The ships are deleted after all the others exist, so that no later HajoNew can reuse
        // their records. The freed records still name the fleet, and the inspection must not count
        // them: six ships remain, not eight.
        for (int s = 1, n = 0; s <= OsszHanyHajo && n < c.lost; ++s)
            if (Hajok[s].hFlotta == f && Hajok[s].hTerv == 7) HajoDelete(s), ++n;
        if (c.fighters) {
            ASSERT_TRUE(TankNew(f, 8, c.fighters));
        }
        side_counter_now(8071);
        const int ambush = st_fSearch(8070);
        if (c.message) {
            EXPECT_EQ(side_messages(c.message), 1);
            EXPECT_FALSE(FlottaHasznalt(ambush));
            EXPECT_FALSE(st_Story(807, 0));
            continue;
        }
        ASSERT_TRUE(FlottaHasznalt(ambush));
        EXPECT_EQ(Flottak[ambush].fTulaj, 10);
        EXPECT_EQ(Flottak[ambush].fMozgasTipus, 2);
        EXPECT_EQ(int(Flottak[ambush].fCelX), f);
    }
}

TEST_F(Storyline807Test, AfterTheAmbushTheEscortsComeAndLendTheirBattlesTheBonus) {
    const int p = agreed();
    const int f = fleet_with_ships(EN, Bolygok[p].px, Bolygok[p].py, {fixture::HARCOS});
    side_counter_now(8071);
    const int ambush = st_fSearch(8070);
    ASSERT_TRUE(FlottaHasznalt(ambush));
    // The player wins and the ambush fleet is the one destroyed, which brings message 8074.
    // LosingToTheAmbushEndsTheStory gives the same two fleets the opposite result.
    side_battle_end({f, ambush}, EN, {ambush});
    EXPECT_EQ(side_messages(8074), 1);
    Story_MessageSelected(8074, 5);
    EXPECT_EQ(st_szGet(8074), 60);
    side_counter_now(8074);
    EXPECT_EQ(side_messages(8075), 1);
    EXPECT_EQ(st_fSearch(8074), 0) << "an ordinary fleet of the player";
    // Without an escort ship the story ends when counter 8079 runs out; with one it waits another 30 days.
    // Story designs of the player lie from slot 40 on.
    make_design(EN, 41, 5, {{17, 1}});
    // The mark is set by hand because this design is made by the test and not by the story.
    Tervek[EN][41].tStorySzin = 7811;
    const int escort = fleet_with_ships(EN, 0, 0, {41});
    side_counter_now(8079);
    EXPECT_EQ(st_szGet(8079), 30);
    const int enemy = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    // Cleared first, so that the 10 expected below can come from nothing but the start of the
    // escort's battle.
    StoryAdat.BattleDamageBonus = 0;
    side_battle_start(escort, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 10);
    side_battle_start(f, enemy);
    EXPECT_EQ(StoryAdat.BattleDamageBonus, 0) << "a battle without the escort starts without the bonus";
    // With the escort's ships gone, the same run-out that gave 30 more days before now ends the
    // story.
    for (int s = 1; s <= OsszHanyHajo; ++s)
        if (Hajok[s].hFlotta == escort && Hajok[s].hTerv == 41) HajoDelete(s);
    side_counter_now(8079);
    EXPECT_FALSE(st_Story(807, 0));
}

TEST_F(Storyline807Test, LosingToTheAmbushEndsTheStory) {
    const int p = agreed();
    const int f = fleet_with_ships(EN, Bolygok[p].px, Bolygok[p].py, {fixture::HARCOS});
    side_counter_now(8071);
    const int ambush = st_fSearch(8070);
    // Empire 10 wins and the player's fleet is lost. The story ends with message 8079, and no
    // fleet may keep identifier 8070 afterwards.
    side_battle_end({f, ambush}, 10, {f});
    EXPECT_EQ(side_messages(8079), 1);
    EXPECT_FALSE(st_Story(807, 0));
    EXPECT_EQ(st_fSearch(8070), 0);
}

} // namespace
