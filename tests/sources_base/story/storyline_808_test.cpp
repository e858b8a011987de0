// The storyline chapters 808 to 818 through the real story check: the ground strike's outcome over the building
// values, the siege ship's hunger, the laboratory partnership's end, the self-destruct planet's battles and its
// income line from a keyed text, the deadly triangle, and the short chapters.
#include "sources_base/story/storyline_808.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_effects.h"
#include "sources_base/story/story_events.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/storyline_808_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Declared by hand at global scope, outside the unnamed namespace below; inside it, the line would
// declare a different function with internal linkage. The arguments are the three corners and then
// the tested point.
bool benne(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py);

namespace {

using namespace testsupport;

class Storyline808Test : public testing::Test {
protected:
    // Tests that loop over cases call SetUp again for each one, so it has to rebuild the whole
    // world and not rely on a TearDown in between.
    void SetUp() override {
        build_storyline_808_world();
        RandomInit(3);
    }
    void TearDown() override { Legacy_ResetAll(); }
};

// --- 808: the ground strike on planet 2 of empire 2 --------------------------------------------------------------

class Storyline808Strike : public Storyline808Test {
protected:
    // The base set-up runs first, because it builds the world that the design and the identifier
    // are written into. The chapter itself is started by each test, after its buildings stand.
    void SetUp() override {
        Storyline808Test::SetUp();
        // Empire 2's design 1 is a tank, so that the reinforcement can stand on its planet.
        make_design(2, 1, 19, {{17, 1}});
        st_vSet(5208, 2);
        st_bAddNewAzonosito(2, 8080);
    }
    static int hp(int type) { return EpuletekLeiro[type].HP; }
    // The two targets and enough other buildings (type 10) for a threshold above 0.
    static void build_targets() {
        targets = line_buildings(2, {14, 16});
        others.clear();
        int sum = 0;
        // The threshold works out as four fifths of the other buildings' value minus the targets'
        // value. Going on until the others exceed twice the targets by 50 keeps that difference
        // above 0, so "one below the threshold" is a real building value.
        while (sum <= 2 * (hp(14) + hp(16)) + 50) {
            others.push_back(line_buildings(2, {10})[0]);
            sum += hp(10);
        }
    }
    static int others_value() { return int(others.size()) * hp(10); }
    // Damages the other buildings by the amount in all, none below 1 hit point.
    static void damage_others(int amount) {
        for (int s : others) {
            // Each building takes as much as it can while keeping 1 hit point, and the rest moves
            // on. With 50 hit points each, an amount of 120 is spread as 49, 49 and 22.
            const int d = amount < hp(10) - 1 ? amount : hp(10) - 1;
            Epuletek[2][s].eDamage = d;
            amount -= d;
        }
        // Fails if the buildings were too few to take the whole amount, since the case would then
        // not test the value it names.
        ASSERT_EQ(amount, 0);
    }
    // Shared by the static helpers and rebuilt by build_targets for each case, so slots from an
    // earlier world are not reused.
    static inline std::vector<int> targets, others;
};

TEST_F(Storyline808Strike, TheOutcomeFollowsTheBuildingValueAgainstFourFifthsOfTheStart) {
    enum Outcome { NONE, SUCCESS, FAILURE };
    // The captured column varies without deciding anything: the outcome follows from the targets
    // and the value left. A standing target settles nothing, and the story goes on.
    const struct {
        const char* what;
        bool razeTargets, razeAll, captured;
        int belowThreshold; // the building value left: the threshold minus this (-1: undamaged)
        Outcome outcome;
    } cases[] = {
        {"targets razed, the rest whole", true, false, true, -1, SUCCESS},
        {"targets razed, exactly the threshold left", true, false, false, 0, SUCCESS},
        {"targets razed, one below the threshold", true, false, false, 1, FAILURE},
        {"everything razed", true, true, false, -1, FAILURE},
        {"a target standing", false, false, true, -1, NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        build_targets();
        side_start(808);
        const int ts = hp(14) + hp(16), vs = ts + others_value();
        // The start of the battle records the planet's building value in 8083 and the targets'
        // share in 8084. The end compares against these, so the razing and the damage have to come
        // after this call.
        line_ground_start(2);
        EXPECT_EQ(st_vGet(8083), vs);
        EXPECT_EQ(st_vGet(8084), ts);
        if (c.razeTargets)
            for (int s : targets) EpuletDelete(2, s);
        if (c.razeAll)
            for (int s : others) EpuletDelete(2, s);
        // Say the targets are worth 100 and the others 260. Then vs is 360 and the threshold (360
        // - 200) * 4 / 5 = 128. Damage of 132 leaves exactly 128 and still succeeds; damage of 133
        // leaves 127 and fails.
        const int threshold = ((vs - 2 * ts) * 4) / 5;
        if (c.belowThreshold >= 0) damage_others(others_value() - (threshold - c.belowThreshold));
        line_ground_end(2, c.captured ? EN : 2);
        // Whatever the outcome, the planet is empire 2's again.
        EXPECT_EQ(Bolygok[2].pTulaj, 2);
        EXPECT_EQ(line_running(808), c.outcome == NONE);
        EXPECT_EQ(side_messages(8081), c.outcome == SUCCESS ? 1 : 0);
        EXPECT_EQ(side_messages(8082), c.outcome == FAILURE ? 1 : 0);
        // Variable 8530 keeps the result after the chapter is over: 3 for success, 2 for failure,
        // 0 while it is undecided.
        EXPECT_EQ(st_vGet(8530), c.outcome == SUCCESS ? 3 : c.outcome == FAILURE ? 2 : 0);
        EXPECT_EQ(st_vGet(8082), c.outcome == SUCCESS ? 1 : 0);
        if (c.outcome == SUCCESS) {
            EXPECT_EQ(side_param(8081, 1), std::string(Birodalom_Nev[2]));
            EXPECT_EQ(side_param(8081, 2), std::string(Bolygok[1].pNev));
        }
        // A decided strike also has to stop the deadline counter, or its run-out could still
        // report on a story that has ended.
        if (c.outcome != NONE) {
            EXPECT_FALSE(st_szIsNowGoing(8081));
        }
    }
}

TEST_F(Storyline808Strike, WithoutAPlayerPlanetTheSuccessNamesNoPlanet) {
    build_targets();
    side_start(808);
    line_ground_start(2);
    for (int s : targets) EpuletDelete(2, s);
    // Planet 1 is the one the success message names in the test above. With it ownerless the
    // second parameter falls back to "--", and the success itself still counts.
    Bolygok[1].pTulaj = 0;
    line_ground_end(2, 2);
    EXPECT_EQ(side_param(8081, 2), "--");
    EXPECT_EQ(st_vGet(8530), 3);
}

TEST_F(Storyline808Strike, After153DaysABattleFindsTenMoreDefenders) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late);
        SetUp();
        build_targets();
        side_start(808);
        // The wait is split to pin the day: after 152 days variable 8080 is still 0, and day 153
        // sets it. The defenders are not placed until the battle starts.
        if (late) {
            side_days(152);
            EXPECT_EQ(st_vGet(8080), 0);
            side_day();
            EXPECT_EQ(st_vGet(8080), 1);
        }
        line_ground_start(2);
        // Design 1 of empire 2 is counted here, the one SetUp turned into a tank.
        EXPECT_EQ(line_stack(2, 1), late ? 10 : 0);
    }
}

TEST_F(Storyline808Strike, OnlyOtherSidesGoMadAndTheBattleEndCalmsEveryUnit) {
    build_targets();
    side_start(808);
    // Warfare is indexed by planet number minus one, so entry 1 is the field of planet 2.
    WF& field = Warfare[1];
    for (int k = 0; k < 12; ++k) {
        WF_Tank& t = *field.Tanks[size_t(field.NewUnitSlot())];
        // Even k gives a unit of empire 2 and odd k one of the player, six each. The original side
        // is set as well, so that no unit looks as if it had changed sides.
        t.side = t.origside = k % 2 ? EN : 2;
    }
    line_ground_start(2);
    EXPECT_EQ(StoryAdat.StoryBattlePlanet, 2);
    EXPECT_EQ(StoryAdat.NoAttackRecord, 1);
    int mad = 0;
    for (int s = 0; s < field.TankNum(); ++s) {
        const WF_Tank* t = field.Unit(s);
        if (!t || !(t->tankflags & TF_MADNESS)) continue;
        EXPECT_NE(t->GetSide(), EN);
        ++mad;
    }
    // Which units go mad is not fixed, so the test asks for at least one. Without this line the
    // loop above would also pass if none did.
    EXPECT_GT(mad, 0);
    line_ground_end(2, 2);
    // The end of the battle has to clear the flag on every unit left on the field, whichever side
    // it is on.
    for (int s = 0; s < field.TankNum(); ++s)
        if (const WF_Tank* t = field.Unit(s)) {
            EXPECT_FALSE(t->tankflags & TF_MADNESS) << s;
        }
    EXPECT_EQ(StoryAdat.StoryBattlePlanet, 0);
}

TEST_F(Storyline808Strike, EveryDayTheOwnersBuildingsOf32To35GoAndTheBattleTakes28To31) {
    // The types are the edges of two ranges and their neighbours: 32 and 35 go with the day, 28
    // and 31 with the battle, while 27 and 36 lie just outside and stay.
    const std::vector<int> slots = line_buildings(2, {32, 35, 36, 28, 31, 27});
    side_start(808);
    side_day();
    // Listed in the order of the slots above. A removed building leaves type 0 in its slot, so the
    // remembered slot numbers stay usable.
    const int kept_after_day[] = {0, 0, 36, 28, 31, 27};
    for (size_t k = 0; k < slots.size(); ++k) EXPECT_EQ(Epuletek[2][slots[k]].eTipus, kept_after_day[k]) << k;
    line_ground_start(2);
    EXPECT_EQ(Epuletek[2][slots[3]].eTipus, 0);
    EXPECT_EQ(Epuletek[2][slots[4]].eTipus, 0);
    EXPECT_EQ(Epuletek[2][slots[5]].eTipus, 27);
}

TEST_F(Storyline808Strike, TheDeadlineEndsTheStrikeAndOnlyAnAcceptedOfferHearsOfIt) {
    for (int accepted : {0, 1}) {
        SCOPED_TRACE(accepted);
        SetUp();
        // Set before the start and after SetUp, which would wipe it. The same value is then the
        // expected number of messages: 0 without an accepted offer, 1 with one.
        st_vSet(8089, accepted);
        side_start(808);
        // Protection is indexed by empire number minus one, so entry 1 is empire 2.
        EXPECT_TRUE(StoryAdat.Protection[1]);
        side_counter_now(8081);
        EXPECT_FALSE(line_running(808));
        EXPECT_EQ(side_messages(8083), accepted);
        // The protection lasted exactly as long as the story.
        EXPECT_FALSE(StoryAdat.Protection[1]);
    }
}

// --- 809: the siege ship -----------------------------------------------------------------------------------------

class Storyline808Siege : public Storyline808Test {
protected:
    // The three bases. They are bound before side_start(809), which hands them to empire 13.
    void SetUp() override {
        Storyline808Test::SetUp();
        st_bAddNewAzonosito(4, 8091);
        st_bAddNewAzonosito(5, 8092);
        st_bAddNewAzonosito(6, 8093);
    }
};

TEST_F(Storyline808Siege, TheShipStandsTwentyFiveUnitsOutAndTheBasesGoToEmpire13) {
    side_start(809);
    ASSERT_TRUE(line_running(809));
    for (int p : {4, 5, 6}) EXPECT_EQ(Bolygok[p].pTulaj, 13) << p;
    // Identifier 8099 is bound to planet 1, the besieged planet, and the same number names the
    // counter behind the hunger.
    EXPECT_EQ(st_bBinding(8099), 1);
    const int f = st_fSearch(8091, 1);
    ASSERT_TRUE(FlottaHasznalt(f));
    EXPECT_EQ(Flottak[f].fTulaj, 13);
    EXPECT_NEAR(Flottak[f].fx, 100.0f, 1.0f);
    EXPECT_NEAR(Flottak[f].fy, 125.0f, 1.0f);
    for (int id : {8092, 8093, 8094}) EXPECT_TRUE(st_fSearch(id, 1)) << id;
}

TEST_F(Storyline808Siege, ThePopulationDropsByTheDifficultyEveryFiveDaysButNeverAt1000OrLess) {
    // The loss is 10 at difficulty 1 and 50 at difficulty 4. The limit is tested before the
    // subtraction: 1001 is above 1000 and drops to 991, which then stays, while 1000 is never
    // touched.
    const struct {
        int difficulty, population, after5, after10;
    } cases[] = {
        {1, 1011, 1001, 991}, {1, 1001, 991, 991}, {1, 1000, 1000, 1000}, {1, 900, 900, 900}, {4, 1060, 1010, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.population);
        SetUp();
        Nehezseg = c.difficulty;
        Bolygok[1].pLakossag = c.population;
        side_start(809);
        side_days(4);
        EXPECT_EQ(Bolygok[1].pLakossag, c.population);
        side_day();
        EXPECT_EQ(Bolygok[1].pLakossag, c.after5);
        side_days(5);
        EXPECT_EQ(Bolygok[1].pLakossag, c.after10);
        // The counter keeps running even in the cases where nothing was taken, so a population
        // that grows again would be hit again.
        EXPECT_TRUE(st_szIsNowGoing(8099));
    }
}

TEST_F(Storyline808Siege, ALostPlanetSendsTheShipAwayAndStopsTheSiege) {
    side_start(809);
    // The siege looks at the owner when its five-day counter runs out, hence the wait of five
    // days.
    Bolygok[1].pTulaj = 2;
    side_days(5);
    EXPECT_FALSE(st_szIsNowGoing(8099));
    const int f = st_fSearch(8091, 1);
    // Two results are accepted: the fleet is already gone, or it still exists and has a movement
    // order.
    EXPECT_TRUE(!f || Flottak[f].fMozgasTipus != 0);
}

TEST_F(Storyline808Siege, WithoutAPlayerPlanetTheStoryEndsAtOnce) {
    Bolygok[1].pTulaj = 0;
    side_start(809);
    EXPECT_FALSE(line_running(809));
    EXPECT_FALSE(st_fSearch(8091, 1));
}

TEST_F(Storyline808Siege, TheStoryEndsWhenEmpire13HoldsNoBaseAfterAGroundBattle) {
    side_start(809);
    // The player takes the bases one at a time. The story has to survive the first two battles and
    // end with the third.
    for (int p : {4, 5}) {
        line_ground_end(p, EN);
        EXPECT_TRUE(line_running(809)) << p;
    }
    line_ground_end(6, EN);
    EXPECT_FALSE(line_running(809));
}

// --- 810: the laboratory partnership with empire 3 ---------------------------------------------------------------

class Storyline808Lab : public Storyline808Test {
protected:
    void SetUp() override {
        Storyline808Test::SetUp();
        // Chooses empire 3 as the partner before the chapter starts. SetUp is called again inside
        // loops, so the choice is renewed along with the world.
        st_vSet(8109, 3);
    }
};

TEST_F(Storyline808Lab, TheOfferNamesBothSidesAndItsExpiryIsARefusal) {
    side_start(810);
    ASSERT_EQ(side_messages(6601), 1);
    EXPECT_EQ(side_param(6601, 1), std::string(Birodalom_Nev[3]));
    EXPECT_EQ(side_param(6601, 2), std::string(PlayerNev[EN]));
    // Entry 2 stands for empire 3. The protection begins with the offer, and the refusal has to
    // lift it again.
    EXPECT_TRUE(StoryAdat.Protection[2]);
    Story_MessageElevules(6601);
    EXPECT_FALSE(line_running(810));
    EXPECT_EQ(st_vGet(8101), 1);
    EXPECT_FALSE(StoryAdat.Protection[2]);
}

// With every other empire at war with the player there is nobody to offer the partnership: the chapter ends
// instead of speaking for empire 0.
TEST_F(Storyline808Test, WithoutAPeacefulEmpireTheLaboratoryChapterEnds) {
    // Covers empires 2 to 10, so no possible partner is left. Variable 8109 is not preset in this
    // fixture, and it has to stay at 0.
    for (int e = 2; e <= 10; ++e) st_SetHaborusViszony(EN, e);
    side_start(810);
    EXPECT_FALSE(line_running(810));
    EXPECT_EQ(side_messages(6601), 0);
    EXPECT_EQ(st_vGet(8109), 0);
}

TEST_F(Storyline808Lab, TheWarningAndTheWarTestFollowTheSameRunOut) {
    for (bool war : {false, true}) {
        SCOPED_TRACE(war);
        SetUp();
        side_start(810);
        Story_MessageSelected(6601, 2);
        EXPECT_EQ(StoryAdat.LabShareEmpire, 3);
        EXPECT_EQ(st_vGet(8100), 1);
        st_vSet(6700, 1);
        if (war)
            st_SetHaborusViszony(EN, 3);
        else
            st_SetSemlegesViszony(EN, 3);
        // A single run-out does two things: it sends the warning 6701 in both cases and then tests
        // for war. At war it also sends 6711, ends the sharing and closes the story; at peace the
        // counter starts again.
        side_counter_now(6011);
        EXPECT_EQ(side_messages(6701), 1);
        EXPECT_EQ(st_vGet(6701), 1);
        EXPECT_EQ(side_messages(6711), war ? 1 : 0);
        EXPECT_EQ(st_vGet(8102), war ? 1 : 0);
        EXPECT_EQ(StoryAdat.LabShareEmpire, war ? 0 : 3);
        EXPECT_EQ(line_running(810), !war);
        if (!war) {
            EXPECT_TRUE(st_szIsNowGoing(6011));
        }
    }
}

TEST_F(Storyline808Lab, TheTermEndsWithTheMessageOfThePartnerAndItsExpiryEndsTheStory) {
    side_start(810);
    Story_MessageSelected(6601, 2);
    side_counter_now(6602);
    EXPECT_EQ(side_messages(6602), 1);
    EXPECT_EQ(side_param(6602, 1), std::string(Birodalom_Nev[3]));
    // The sharing stops with the term itself, but the story waits for message 6602 to be dealt
    // with. Its expiry sends 6603 and ends the chapter.
    EXPECT_EQ(StoryAdat.LabShareEmpire, 0);
    EXPECT_EQ(st_vGet(8100), 0);
    EXPECT_TRUE(line_running(810));
    Story_MessageElevules(6602);
    EXPECT_EQ(side_messages(6603), 1);
    EXPECT_FALSE(line_running(810));
}

TEST_F(Storyline808Lab, ExpellingTheSuspectedScientistsBringsWarTenDaysLater) {
    side_start(810);
    Story_MessageSelected(6601, 2);
    Story_MessageSelected(6701, 2);
    side_counter_now(6701);
    // Either of two messages may come, so the test takes the one that did and requires that the
    // two together came exactly once.
    const int kind = side_messages(6702) ? 6702 : 6703;
    EXPECT_EQ(side_messages(6702) + side_messages(6703), 1);
    EXPECT_EQ(side_param(kind, 1), std::string(Birodalom_Nev[3]));
    Story_MessageSelected(kind, 2);
    // Nine days change nothing, and the tenth brings the message, the war and the end of the story
    // together.
    side_days(9);
    EXPECT_TRUE(line_running(810));
    side_day();
    EXPECT_EQ(side_messages(6709), 1);
    EXPECT_TRUE(st_HaborubanAllE(EN, 3));
    EXPECT_EQ(st_vGet(8102), 1);
    EXPECT_FALSE(line_running(810));
}

TEST_F(Storyline808Lab, ADeadPartnerEndsThePartnershipOnTheNextDay) {
    side_start(810);
    Story_MessageSelected(6601, 2);
    // Clearing the partner's entry is all that happens; the daily check has to notice it without
    // any message or counter.
    BirodalomEl[3] = 0;
    side_day();
    EXPECT_FALSE(line_running(810));
}

// --- 811, 813, 818 -----------------------------------------------------------------------------------------------

TEST_F(Storyline808Test, TheCheapMarketOfChapter813LastsItsYear) {
    side_start(813);
    EXPECT_EQ(StoryAdat.CheapMarket, 1);
    side_counter_now(8131);
    // The chapter that switched the cheap market on also switches it off at its end. Chapter 814,
    // tested below, leaves it on instead.
    EXPECT_EQ(StoryAdat.CheapMarket, 0);
    EXPECT_EQ(side_messages(8131), 1);
    EXPECT_FALSE(line_running(813));
}

TEST_F(Storyline808Test, Chapter811WaitsThirtyDays) {
    side_start(811);
    side_days(29);
    EXPECT_TRUE(line_running(811));
    side_day();
    EXPECT_FALSE(line_running(811));
}

TEST_F(Storyline808Test, Chapter818MarksAndEndsWithTheOutpost) {
    st_bAddNewAzonosito(3, 8160);
    Bolygok[3].pTulaj = 10;
    side_start(818);
    EXPECT_EQ(st_vGet(8189), 1);
    // Starting chapter 818 leaves 816 running too, and 818 then lives as long as that one. Ending
    // 816 by hand needs one more story check before 818 follows.
    EXPECT_TRUE(line_running(816));
    WIN(816, true);
    Story_Check(true);
    EXPECT_FALSE(line_running(818));
}

// --- 814: empire 10's planet with the self-destruct building -----------------------------------------------------

class Storyline808Rig : public Storyline808Test {
protected:
    void SetUp() override {
        Storyline808Test::SetUp();
        st_bAddNewAzonosito(3, 8140);
        side_start(814);
        // The buildings are placed after the chapter has started and the planet has changed hands.
        // The slot of the type-43 building is kept so that a case can raze exactly that one.
        machine = line_buildings(3, {43, 10})[0];
    }
    int machine = 0;
};

TEST_F(Storyline808Rig, ThePlanetGoesToEmpire10WithItsCountdownArmedByBattle) {
    EXPECT_EQ(Bolygok[3].pTulaj, 10);
    EXPECT_TRUE(st_szIsNowGoing(8140));
    line_ground_start(3);
    // Entry 2 is the field of planet 3. The start of the battle sets the countdown to 3000 and its
    // end sets it back to -1, so a later battle does not inherit a running one.
    EXPECT_EQ(Warfare[2].selfdestruct, 3000);
    line_ground_end(3, 10);
    EXPECT_EQ(Warfare[2].selfdestruct, -1);
}

TEST_F(Storyline808Rig, TheBattleEndFollowsWhetherThePlanetWasLostAndTheMachineRazed) {
    // A razed machine decides first: the story ends with 8141 whoever holds the planet. If it
    // stands, 8140 reports that the player took the planet and 8142 that empire 10 kept it, and
    // the story goes on.
    const struct {
        bool lost, razed;
        int kind;
        bool running;
    } cases[] = {{false, false, 8140, true}, {false, true, 8141, false}, {true, false, 8142, true}, {true, true, 8141, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lost " << c.lost << " razed " << c.razed);
        SetUp();
        line_ground_start(3);
        if (c.razed) EpuletDelete(3, machine);
        line_ground_end(3, c.lost ? 10 : EN);
        for (int kind : {8140, 8141, 8142}) EXPECT_EQ(side_messages(kind), kind == c.kind ? 1 : 0) << kind;
        EXPECT_EQ(line_running(814), c.running);
        // Once the player holds the planet with its machine standing, counter 8140 has to stop.
        if (!c.lost && !c.razed) {
            EXPECT_FALSE(st_szIsNowGoing(8140));
        }
    }
}

TEST_F(Storyline808Rig, AnswerThreeLeavesTheMarketCheapAfterTheStoryEnded) {
    Story_MessageSelected(8140, 3);
    EXPECT_EQ(StoryAdat.CheapMarket, 1);
    side_counter_now(8140);
    EXPECT_FALSE(line_running(814));
    EXPECT_EQ(StoryAdat.CheapMarket, 1);
}

// The income line's keyed text comes from a data file: only a text with one plain %d is filled in and shown; the
// money comes whatever the text.
TEST_F(Storyline808Rig, TheMonthlyIncomeShowsItsLineOnlyWhenTheKeyedTextFitsOneNumber) {
    // The text serves as a format for a single int, so every other shape has to be rejected: a
    // different conversion, or a second one, would read an argument that was not passed. Even
    // "%08d" is refused, because just the plain form is accepted.
    const struct {
        const char* text;
        bool shown;
    } cases[] = {{"Sold for %d credits", true}, {"%s sold", false}, {"%n%d", false}, {"%d and %d", false},
                 {"%08d", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        // The first entry and the count are kept and put back at the end of the case, as the table
        // holds loaded texts that other code reads.
        const StrTabStruct first = StrTab[0];
        const int loaded = StrTabMut;
        // The key packs 5 into the upper part and 8140 into the lower 16 bits: 5 * 65536 + 8140 =
        // 335820. With the count set to 1 below, this is the one entry a lookup can find.
        StrTab[0].id = 5 * 65536 + 8140;
        StrTab[0].text = c.text;
        StrTabMut = 1;
        Story_MessageSelected(8140, 4);
        EXPECT_TRUE(st_szIsNowGoing(8141));
        const double money = Money[EN];
        // Counting the queued lines before and after shows whether a line appeared. The queue is
        // filled from 1, so the count is also the index of the newest line.
        const int queued = UzenetekDb;
        side_counter_now(8141);
        const double income = Money[EN] - money;
        EXPECT_GE(income, 10000);
        EXPECT_LE(income, 20000);
        EXPECT_EQ(UzenetekDb, queued + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(std::string(ScrollUzenetek[UzenetekDb].szoveg),
                      "Sold for " + std::to_string(int(income)) + " credits");
        }
        // The income counter starts again whether or not the text was usable.
        EXPECT_TRUE(st_szIsNowGoing(8141));
        StrTab[0] = first;
        StrTabMut = loaded;
    }
}

// --- 815: the deadly triangle of planets 4, 5 and 6 --------------------------------------------------------------

class Storyline808Triangle : public Storyline808Test {
protected:
    void SetUp() override {
        Storyline808Test::SetUp();
        // The corners have to be in place before side_start(815), which computes the triangle from
        // the planets' positions.
        const float corners[3][2] = {{400, 400}, {600, 400}, {500, 700}};
        for (int k = 0; k < 3; ++k) {
            Bolygok[4 + k].px = corners[k][0];
            Bolygok[4 + k].py = corners[k][1];
            st_bAddNewAzonosito(4 + k, 8150 + k);
        }
        side_start(815);
    }
    static int fleet_at(int owner, float x, float y) { return fleet_with_ships(owner, x, y, {fixture::HARCOS}); }
};

TEST_F(Storyline808Triangle, TheCornersGoToEmpire12HiddenAndTheTriangleShrinksAFifth) {
    for (int p : {4, 5, 6}) {
        EXPECT_EQ(Bolygok[p].pTulaj, 12) << p;
        EXPECT_EQ(Bolygok[p].pFelderites[EN], -1) << p;
    }
    EXPECT_EQ(StoryAdat.BermudaShown, 1);
    // Centre (500, 500): each corner moves a fifth of the way towards it.
    EXPECT_FLOAT_EQ(StoryAdat.BermudaX[0], 420.0f);
    EXPECT_FLOAT_EQ(StoryAdat.BermudaY[0], 420.0f);
    EXPECT_FLOAT_EQ(StoryAdat.BermudaX[2], 500.0f);
    // The centre is the mean of the corners, (400 + 400 + 700) / 3 = 500 for y, so this one
    // becomes 700 - 200 / 5 = 660. Its x already equals the centre's and does not move.
    EXPECT_FLOAT_EQ(StoryAdat.BermudaY[2], 660.0f);
}

TEST_F(Storyline808Triangle, APlayerFleetInsideVanishesAndTheMessageComesADayLater) {
    // Three fleets separate the two conditions: the player's inside is lost, the player's outside
    // stays, and empire 2's at the same point as the first stays as well.
    const int lost = fleet_at(EN, 500, 500), outside = fleet_at(EN, 100, 100), foreign = fleet_at(2, 500, 500);
    side_day();
    EXPECT_FALSE(FlottaHasznalt(lost));
    EXPECT_TRUE(FlottaHasznalt(outside));
    EXPECT_TRUE(FlottaHasznalt(foreign));
    EXPECT_EQ(side_messages(8151), 0);
    side_day();
    EXPECT_EQ(side_messages(8151), 1);
    // The next loss brings the counter-invention a day later; later losses bring nothing.
    const int second = fleet_at(EN, 500, 500);
    side_day();
    EXPECT_FALSE(FlottaHasznalt(second));
    side_day();
    EXPECT_EQ(side_messages(8152), 1);
    EXPECT_EQ(st_vGet(8152), 1);
    const int third = fleet_at(EN, 500, 500);
    // Three days leave more than enough time for a message that comes one day after a loss, so the
    // unchanged counts show that none was sent.
    side_days(3);
    EXPECT_FALSE(FlottaHasznalt(third));
    EXPECT_EQ(side_messages(8151), 1);
    EXPECT_EQ(side_messages(8152), 1);
}

TEST_F(Storyline808Triangle, AFleetOnAnEdgeFollowsThePointInTriangleTest) {
    const float* x = StoryAdat.BermudaX;
    const float* y = StoryAdat.BermudaY;
    // The midpoint of the edge from (420, 420) to (580, 420) is (500, 420). The test does not say
    // whether an edge belongs to the triangle, just that the story agrees with benne for the same
    // numbers.
    const float mx = (x[0] + x[1]) / 2, my = (y[0] + y[1]) / 2;
    const int f = fleet_at(EN, mx, my);
    side_day();
    EXPECT_EQ(FlottaHasznalt(f), !benne(x[0], y[0], x[1], y[1], x[2], y[2], mx, my));
}

TEST_F(Storyline808Triangle, TheDevelopedInventionOpensTheTriangleAndALostCornerEndsIt) {
    // Two losses, each with its delayed message, are needed before variable 8152 becomes 1. The
    // invention is set to developed after that, so the opening is tested in the order in which the
    // story reaches it.
    fleet_at(EN, 500, 500);
    side_day();
    side_day();
    fleet_at(EN, 500, 500);
    side_days(2);
    ASSERT_EQ(st_vGet(8152), 1);
    Talalmanyok[177].rProjectAllapot[EN] = 5;
    side_day();
    EXPECT_EQ(side_messages(8153), 1);
    EXPECT_EQ(st_vGet(8158), 0);
    for (int p : {4, 5, 6}) EXPECT_EQ(Bolygok[p].pFelderites[EN], 1) << p;
    const int safe = fleet_at(EN, 500, 500);
    side_day();
    EXPECT_TRUE(FlottaHasznalt(safe));
    // Planet 5 is one corner; losing any single corner through a ground battle is tested here by
    // this one, and it ends both the display and the chapter.
    line_ground_end(5, EN);
    EXPECT_EQ(StoryAdat.BermudaShown, 0);
    EXPECT_FALSE(line_running(815));
}

// --- 816: empire 10's outpost on planet 3 ------------------------------------------------------------------------

class Storyline808Outpost : public Storyline808Test {
protected:
    void SetUp() override {
        Storyline808Test::SetUp();
        st_bAddNewAzonosito(3, 8160);
        // The owner is set by hand before the start, as the outpost is expected to belong to
        // empire 10 already.
        Bolygok[3].pTulaj = 10;
        side_start(816);
    }
};

TEST_F(Storyline808Outpost, TheOutpostIsTheSiegeMastersPlanetToo) {
    EXPECT_EQ(st_bBinding(4031), 3);
    EXPECT_EQ(st_vGet(8161), 1);
    // Chapter 816 binds planet 3 to 4031 at its start, and the check gives chapter 403 the chance
    // to begin from that binding.
    Story_Check(true);
    EXPECT_TRUE(line_running(403));
}

TEST_F(Storyline808Outpost, TheOutpostFleetLeavesUnopposedOrThePlayerFightsIt) {
    for (bool fought : {false, true}) {
        SCOPED_TRACE(fought);
        SetUp();
        // Counter 8189 is set to a single day, so the next day sends the fleet out.
        st_szStart(8189, 1);
        side_day();
        const int f = st_fSearch(8185, 1);
        ASSERT_TRUE(FlottaHasznalt(f));
        EXPECT_EQ(Flottak[f].fTulaj, 10);
        EXPECT_EQ(st_vGet(8181), 1);
        if (!fought) {
            side_arrive_fleet(f);
            EXPECT_FALSE(line_running(816));
            // Unopposed, the fleet's arrival ends the chapter and variable 8181 keeps its 1. After
            // a battle the chapter waits for counter 5619, which raises the variable to 2.
            EXPECT_EQ(st_vGet(8181), 1);
            continue;
        }
        side_battle_end({fleet_with_ships(EN, 0, 0, {fixture::HARCOS}), f}, EN);
        EXPECT_EQ(side_messages(5615), 1);
        side_counter_now(5619);
        EXPECT_EQ(st_vGet(8181), 2);
        EXPECT_FALSE(line_running(816));
    }
}

TEST_F(Storyline808Outpost, ATakenOutpostEndsTheChapterOnceNoSiegeFleetIsLeft) {
    const int siege = fleet_with_ships(10, 0, 0, {fixture::HARCOS});
    Flottak[siege].fAzonosito = 4032;
    line_ground_end(3, EN);
    EXPECT_EQ(st_vGet(8161), 0);
    EXPECT_TRUE(line_running(816));
    FlottaDelete(siege);
    // The end is tested at the close of a ground battle, so deleting the siege fleet is followed
    // by another such call.
    line_ground_end(3, EN);
    EXPECT_FALSE(line_running(816));
}

// --- 817: the raider's first target ------------------------------------------------------------------------------

TEST_F(Storyline808Test, TheRaiderMakesForTheRefugeOnlyWhenTheControllerDidNotSendIt) {
    Bolygok[3].pTulaj = uint8_t(EN);
    st_bAddNewAzonosito(3, 8011);
    for (int sent : {0, 1}) {
        SCOPED_TRACE(sent);
        st_vSet(7250, sent);
        side_start(817);
        const int f = st_fSearch(8170, 1);
        ASSERT_TRUE(FlottaHasznalt(f));
        EXPECT_EQ(Flottak[f].fTulaj, 11);
        EXPECT_EQ(Flottak[f].fCelTipus, 1);
        // The exact target is required only when variable 7250 is 0. In the other case it is
        // enough that the raider goes for some planet of the player.
        if (!sent) {
            EXPECT_EQ(int(Flottak[f].fCelX), 3);
        }
        EXPECT_EQ(Bolygok[int(Flottak[f].fCelX)].pTulaj, EN);
        // SetUp is not repeated here. The story is closed and its fleet deleted so that the search
        // for 8170 in the next round finds the new raider and not the old one.
        WIN(817, false);
        FlottaDelete(f);
    }
}

// --- 817: empire 11's raider at the hardest difficulty -------------------------------------------------------------

TEST_F(Storyline808Test, AtTheHardestDifficultyEmpire11sPlanetsAreStrippedAndLeftOwnerless) {
    Nehezseg = 4;
    side_start(817);
    ASSERT_TRUE(line_running(817));
    // The planet is handed over after the chapter has started, so the stripping has to come from
    // the daily check: one day later the buildings are gone and the owner is 0.
    Bolygok[3].pTulaj = 11;
    line_buildings(3, {10, 20});
    side_day();
    EXPECT_EQ(Bolygok[3].pTulaj, 0);
    EXPECT_EQ(HanyEpulet[3], 0);
}

} // namespace
