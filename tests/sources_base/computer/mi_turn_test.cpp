/*
 * Checks the daily turn of the computer-played empires: a test lays out a small world, calls
 * FRISSIT_MI or FRISSIT_MI_KEMKEDES and reads the outcome back from global tables. Those tables
 * are shared state, so the fixtures rebuild them before a test, and the planet and spy helpers
 * write straight into them. The fixtures stack: one adds an empty spy list and a spying budget,
 * the next narrows the choice of missions so that frequencies can be measured. Loops reuse one
 * world, so whatever a case depends on must be set again in its pass. The final test plays whole
 * days twice and compares world hashes.
 */
#include "sources_base/computer/mi.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/computer_galaxy.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace mi_turn_test {
namespace {

// Twelve planets and four empires (1 the human player, 2 to 4 computer players of race 2, 3, 4, difficulty 2, a
// month into the game), every planet free; the tests hand planets out.
class MiTurn : public ::testing::Test {
  protected:
    // The reset has to come before the build, because the world lives in globals that an earlier
    // test may have changed. The planets are then emptied, so a test sees only the owners it
    // assigns itself.
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 4);
        for (int p = 1; p <= 12; ++p) {
            Bolygok[p].pTulaj = 0;
            Bolygok[p].pLakossag = 0;
            // Wealth 100 is the lowest value of class 3 (99 is still class 2), a middle class for
            // planets whose wealth a test does not care about.
            Bolygok[p].pGazdagsag = 100;
        }
        for (auto& row : Viszony)
            for (ViszonyTipus& r : row) r = testsupport::fresh_relation();
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b) BirodalomIsmeri[a][b] = 1;
        // Danger state 1 is the baseline; tests that need another state set it themselves just
        // before the turn.
        for (int e = 1; e <= 4; ++e) MiVeszelyAllapot[e] = 1;
        Nehezseg = 2;
        Honap = 4;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Gives planet p to empire e with its ship capacity, population and wealth.
    static BolygoTipus& planet(int p, int e, int ships, int population, int wealth = 100) {
        // Returns the planet by reference so that a caller can set one more field in the same
        // statement. Tank capacity (pTermelesKapacitas1) is not touched here and keeps its value
        // from one loop pass to the next.
        BolygoTipus& b = Bolygok[p];
        b.pTulaj = uint8_t(e);
        b.pTermelesKapacitas0 = ships;
        b.pLakossag = population;
        b.pGazdagsag = wealth;
        return b;
    }
};

// --- Main planet -------------------------------------------------------------------------------------------------

TEST_F(MiTurn, AnEmpireWithoutPlanetsHasNoMainPlanet) {
    // A stale main planet is planted first, so the 0 expected below proves that the turn clears
    // the entry and does not merely leave it unset.
    MiFoBolygo[2] = 5;
    FRISSIT_MI();
    EXPECT_EQ(MiFoBolygo[2], 0);
}

// With no population a planet's value is its ship capacity. Planet 1 is worth 100, so 350 leads by
// exactly 250 and changes nothing, while 351 leads by 251 and takes over. The margin protects only
// a main planet the empire still owns: with none, or with planet 3 in foreign hands, the best
// planet wins at once.
TEST_F(MiTurn, TheMainPlanetChangesOnlyForMoreThan250ValuePoints) {
    struct Case {
        int current, other_ships, main;
        const char* why;
    } cases[] = {
        {1, 350, 1, "a better planet within 250 points keeps the main planet"},
        {1, 351, 2, "251 points more make the better planet the main planet"},
        {0, 10, 1, "no main planet yet: the best planet"},
        {3, 100, 1, "a main planet lost to another empire is replaced"},
    };
    // Empire 3's planet 3 has the highest capacity of all, 500, so a choice that ignored ownership
    // would show up in every case.
    for (const Case& c : cases) {
        planet(1, 2, 100, 0);
        planet(2, 2, c.other_ships, 0);
        planet(3, 3, 500, 0);
        MiFoBolygo[2] = c.current;
        FRISSIT_MI();
        EXPECT_EQ(MiFoBolygo[2], c.main) << c.why;
    }
}

// Value is ship capacity plus population / 20: 400000 / 20 = 20000, 10 + 2000 / 20 = 110, and 100
// + 0 = 100. Planet 1 loses its place despite the highest value, and the 10 points between the
// other two come from population alone.
TEST_F(MiTurn, AMainPlanetWithoutShipCapacityGivesWayAndPopulationCountsOneTwentieth) {
    planet(1, 2, 0, 400000); // value 20000, but no ship capacity
    planet(2, 2, 10, 2000);  // value 110
    planet(3, 2, 100, 0);    // value 100
    MiFoBolygo[2] = 1;
    FRISSIT_MI();
    EXPECT_EQ(MiFoBolygo[2], 2);
}

// --- Planet programmes -------------------------------------------------------------------------------------------

TEST_F(MiTurn, HalfThePlanetsOfThePoorestClassesGetTheProductionProgramme) {
    // Wealth classes 5, 1, 3, 2, 4: with five planets the quota is two, for the planets of classes 1 and 2.
    const int wealth[] = {150, 74, 100, 99, 149};
    // A tank_planet of 0 means that no planet builds tanks. The column other is the programme
    // expected on the three planets outside the quota; those inside it get programme 3 in both
    // cases.
    struct Case {
        int tank_planet;
        int other;
        const char* why;
    } cases[] = {{0, 6, "ships but no tanks"}, {1, 2, "a planet builds tanks"}};
    for (const Case& c : cases) {
        // Tank capacity goes back to 0 on all five planets before one is chosen, so each case has
        // exactly the tank builders it names.
        for (int i = 0; i < 5; ++i) planet(i + 1, 2, 10, 1000, wealth[i]).pTermelesKapacitas1 = 0;
        if (c.tank_planet) Bolygok[c.tank_planet].pTermelesKapacitas1 = 5;
        FRISSIT_MI();
        // Planets 2 and 4, with wealth 74 and 99, are the two poorest and take the quota of 5 / 2
        // = 2.
        const std::vector<int> expected = {c.other, 3, c.other, 3, c.other};
        std::vector<int> got;
        for (int p = 1; p <= 5; ++p) got.push_back(Bolygok[p].pAutoBuild);
        EXPECT_EQ(got, expected) << c.why;
    }
}

TEST_F(MiTurn, PriorityTaxGroundDefenceAndSpyCentresOverrideTheProgramme) {
    HanyKemLehetOsszesen[2] = 12; // no spy centre wanted
    // Worth 5000 + 6000 / 20 = 5300 against 10 + 30000 / 20 = 1510, so planet 1 is the main planet
    // by far more than the 250-point margin.
    planet(1, 2, 5000, 6000);     // the main planet
    // One unit of tank capacity makes 2 the ordinary programme here instead of 6, so a 9 below can
    // only come from the need for ground defence.
    planet(2, 2, 10, 30000).pTermelesKapacitas1 = 1;
    // The revolt counter is above zero, which forces planet 2's tax to 0 while the calm main
    // planet is taxed at 3.
    BolygoMennyiIdejeLazad[2] = 3;
    // Ground defence at danger 1: 6 x (30000 - 10000) / 5000 = 24 needed, 9 x 4 = 36 from danger 2; race 3's
    // military programme is 9.
    struct Case {
        int danger, ground, priority, programme;
    } cases[] = {
        {1, 24, 3, 2}, {1, 23, 3, 9}, {2, 35, 3, 9}, {3, 36, 2, 2},
    };
    // The first two cases sit on either side of the need of 24; the last two do the same for 36,
    // across danger states 2 and 3. Priority falls from 3 to 2 only at danger 3.
    for (const Case& c : cases) {
        MiVeszelyAllapot[2] = c.danger;
        BolygoMennyiFoldiEro[2] = c.ground;
        FRISSIT_MI();
        EXPECT_EQ(Bolygok[2].pPrioritas, c.priority) << "danger " << c.danger;
        EXPECT_EQ(Bolygok[2].pAutoBuild, c.programme) << "danger " << c.danger << ", ground " << c.ground;
        EXPECT_EQ(Bolygok[2].pAdo, 0) << "in revolt";
        EXPECT_EQ(Bolygok[1].pAdo, 3);
    }
    // A population of 10000 or less never asks for ground defence.
    planet(2, 2, 10, 10000);
    // At exactly 10000 people the formula gives 9 x 0 / 5000 = 0, so even a ground force of 0 is
    // enough and the ordinary programme 2 returns.
    BolygoMennyiFoldiEro[2] = 0;
    MiVeszelyAllapot[2] = 2;
    FRISSIT_MI();
    EXPECT_EQ(Bolygok[2].pAutoBuild, 2);
    // Well-equipped laboratories turn the production programme off.
    LaborSzintOsszes[2][1] = 19;
    // With two planets of equal wealth the quota of one goes to planet 1. Its programme 2 below
    // therefore shows that the laboratories have cancelled programme 3.
    LaborSzintOsszes[2][2] = LaborSzintOsszes[2][3] = 11;
    FRISSIT_MI();
    EXPECT_EQ(Bolygok[1].pAutoBuild, 2);
}

// The first case meets every condition and gets programme 7. Each later one breaks a single
// condition: 12 allowed spies, a population of 7000 instead of more than 7000, a centre already
// standing, race 5, or an empire number above 8.
TEST_F(MiTurn, SpyCentresAreBuiltOnlyByPlayerEmpiresNotOfRaceFive) {
    struct Case {
        int empire, race, allowed_spies, population, centres, programme;
    } cases[] = {
        {2, 2, 11, 7001, 0, 7}, {2, 2, 12, 7001, 0, 2}, {2, 2, 11, 7000, 0, 2},
        {2, 2, 11, 7001, 1, 2}, {2, 5, 11, 7001, 0, 2}, {9, 2, 11, 7001, 0, 2},
    };
    // Empire 9 has to be inside the rules and alive, or its case would pass merely because its
    // turn never ran.
    ProgramPlayers2 = 9;
    for (const Case& c : cases) {
        for (int e : {2, 9}) {
            BirodalomEl[e] = 1;
            PlayerKi[e] = 2;
            BirodalomMIzik[e] = 1;
        }
        PlayerFaj[c.empire] = uint8_t(c.race);
        // The spy tables are written only for empires 1 to 8, here and for the centres below.
        if (c.empire <= 8) HanyKemLehetOsszesen[c.empire] = c.allowed_spies;
        for (int p = 1; p <= 12; ++p) Bolygok[p].pTulaj = 0;
        planet(1, c.empire, 0, c.population, 160); // the quota of one goes to the first planet
        // No ship capacity keeps the fallback at 2 instead of 6, and 7001 people stay below the
        // 10000 above which ground defence would be wanted.
        planet(2, c.empire, 0, c.population, 160);
        if (c.empire <= 8) HanyKemKozpontBolygonkent[c.empire][2] = c.centres;
        FRISSIT_MI();
        EXPECT_EQ(Bolygok[2].pAutoBuild, c.programme)
            << "empire " << c.empire << " race " << c.race << " allowed " << c.allowed_spies << " population "
            << c.population << " centres " << c.centres;
    }
}

// --- Budget and control ------------------------------------------------------------------------------------------

TEST_F(MiTurn, TheBudgetSlidersFollowTheDangerState) {
    // The first four sliders of each row add up to 100, for example 0 + 40 + 30 + 30, and the last
    // two stay at 10. States 3 and 5 share a row. Empire 3 owns no planet here, so the sliders do
    // not depend on having one.
    struct Case {
        int danger;
        double sliders[6];
    } cases[] = {
        {1, {0, 40, 30, 30, 10, 10}},
        {2, {0, 50, 30, 20, 10, 10}},
        {3, {0, 80, 10, 10, 10, 10}},
        {5, {0, 80, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        MiVeszelyAllapot[3] = c.danger;
        FRISSIT_MI();
        for (int k = 0; k < 6; ++k) EXPECT_EQ(MoneyTeruletCsuszka[3][k], c.sliders[k]) << c.danger << " " << k;
    }
}

// Two separate conditions are tested: empire 1 is marked as computer-run but belongs to a human,
// and empire 3 is a computer player whose mark is off. Either one must be enough to skip the turn.
TEST_F(MiTurn, AHumanEmpireNeverRunsTheTurnNorAnEmpireTheComputerDoesNotPlay) {
    planet(1, 1, 100, 30000, 60);
    planet(2, 3, 100, 30000, 60);
    BirodalomMIzik[1] = 1;
    BirodalomMIzik[3] = 0;
    for (int e : {1, 3}) {
        // Marker values that a turn would overwrite: at danger 1 slider 1 would become 40, and the
        // empire's one planet would become its main planet.
        MoneyTeruletCsuszka[e][1] = 77;
        MiFoBolygo[e] = 0;
    }
    Bolygok[1].pAutoBuild = Bolygok[2].pAutoBuild = 1;
    FRISSIT_MI();
    for (int e : {1, 3}) {
        EXPECT_EQ(MoneyTeruletCsuszka[e][1], 77.0) << e;
        EXPECT_EQ(MiFoBolygo[e], 0) << e;
    }
    EXPECT_EQ(Bolygok[1].pAutoBuild, 1);
    EXPECT_EQ(Bolygok[2].pAutoBuild, 1);
}

// --- Espionage ---------------------------------------------------------------------------------------------------

class MiSpies : public MiTurn {
  protected:
    // The base set-up comes first because it rebuilds the world and would wipe the spy list and
    // the money set here. Area 4 of empire 2's money is the spying budget.
    void SetUp() override {
        MiTurn::SetUp();
        for (int e = 1; e <= 4; ++e) {
            OsszHanyKem[e] = 0;
            HanyKemLehet[e] = 12;
        }
        MoneyHozzaad2(2, 4, 100000);
    }
    // Spy s of empire 2 with its skills 1 and 2, experience and rank; at home and free.
    static KemTipus& spy(int s, int skill1, int skill2 = 1, int xp = 3000, int rank = 1) {
        // The slot is zeroed first, so no mission, target or undistributed points survive from the
        // spy an earlier loop pass left there.
        KemTipus& k = Kemek[2][s];
        std::memset(static_cast<void*>(&k), 0, sizeof k);
        k.sStatusz = 1;
        k.sTudas[1] = uint8_t(skill1);
        k.sTudas[2] = uint8_t(skill2);
        k.sXP = xp;
        k.sRang = uint8_t(rank);
        // The count only ever grows here. A loop that wants fewer spies in its next pass must set
        // OsszHanyKem to 0 itself.
        OsszHanyKem[2] = std::max(OsszHanyKem[2], s);
        return k;
    }
    static int on_duty() {
        int n = 0;
        // Status 3 means away on a mission and mission 13 is counter-intelligence; both are
        // checked so that a leftover mission number is not counted.
        for (int s = 1; s <= OsszHanyKem[2]; ++s) n += Kemek[2][s].sStatusz == 3 && Kemek[2][s].sKuldetes == 13;
        return n;
    }
};

TEST_F(MiSpies, TheLowestScoringSpiesGoOnCounterIntelligenceDuty) {
    // A spying budget below zero keeps the best agent at home, so a change in the budget could
    // only come from the duty itself.
    MoneyHozzaad2(2, 4, -1000000); // no mission for the best agent
    const double budget = MoneyMennyi2(2, 4);
    struct Case {
        int spies, counter;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {11, 4}};
    for (const Case& c : cases) {
        OsszHanyKem[2] = 0;
        // Spy s scores 2000 s / 2: the first ones are the weakest.
        for (int s = 1; s <= c.spies; ++s) spy(s, s, 1);
        FRISSIT_MI_KEMKEDES(2);
        EXPECT_EQ(on_duty(), c.counter) << c.spies << " spies";
        for (int s = 1; s <= c.counter; ++s) EXPECT_EQ(Kemek[2][s].sKuldetes, 13) << c.spies << " spies, spy " << s;
    }
    EXPECT_DOUBLE_EQ(MoneyMennyi2(2, 4), budget) << "counter-intelligence duty costs nothing";
}

TEST_F(MiSpies, ADeadSpyEndsTheDaysListAndAnAgentOnDutyComesHome) {
    MoneyHozzaad2(2, 4, -1000000);
    spy(1, 1);
    spy(2, 5).sSzetoszthato = 3;
    // Status 0 marks the spy as dead. The daily pass stops at this slot, so spy 4 keeps its 4
    // points although it is alive.
    spy(3, 9).sStatusz = 0;
    spy(4, 2).sSzetoszthato = 4;
    FRISSIT_MI_KEMKEDES(2);
    EXPECT_EQ(Kemek[2][1].sKuldetes, 13);
    EXPECT_EQ(Kemek[2][2].sSzetoszthato, 0);
    EXPECT_EQ(Kemek[2][2].sTudas[1] + Kemek[2][2].sTudas[3], 5 + 3) << "an agent raises skills 1 and 3";
    EXPECT_EQ(Kemek[2][4].sSzetoszthato, 4) << "behind the dead spy";
    // The weak spy becomes the stronger one: it is now an agent and leaves its duty.
    Kemek[2][1].sTudas[1] = 50;
    // The ranking is made afresh each day: spy 1 now has skill 50 against 8 at most for spy 2, so
    // the two swap roles.
    FRISSIT_MI_KEMKEDES(2);
    EXPECT_EQ(Kemek[2][1].sStatusz, 1);
    EXPECT_EQ(Kemek[2][1].sKuldetes, 0);
    EXPECT_EQ(Kemek[2][2].sKuldetes, 13);
}

// Three spies for two places means one dismissal. Spies 2 and 3 tie at 2500 experience, and the
// lower slot goes, although spy 1 has the lowest score.
TEST_F(MiSpies, TooManySpiesCostTheLeastExperiencedOne) {
    MoneyHozzaad2(2, 4, -1000000);
    HanyKemLehet[2] = 2;
    spy(1, 5, 1, 3000);
    spy(2, 6, 1, 2500);
    spy(3, 7, 1, 2500);
    FRISSIT_MI_KEMKEDES(2);
    EXPECT_EQ(Kemek[2][2].sStatusz, 0);
    EXPECT_EQ(Kemek[2][1].sStatusz, 3) << "the two lowest scores still serve on counter-intelligence";
    EXPECT_EQ(Kemek[2][3].sStatusz, 1);
}

// The limit is 2000: at 1999 the spy leaves for training mission 1 at level 2, at 2000 it stays
// home and costs nothing. The duration is multiplied by 50 because a day is 50 units of Ido.
TEST_F(MiSpies, ASpyOfLittleExperienceTrainsAndAnExperiencedOneNever) {
    MoneyHozzaad2(2, 4, -1000000); // no mission; training is still paid
    FullGDP[2] = 2000;             // level 2 is affordable
    for (int xp : {1999, 2000}) {
        OsszHanyKem[2] = 0;
        spy(1, 10, 1, xp);
        const double before = MoneyMennyi2(2, 4);
        FRISSIT_MI_KEMKEDES(2);
        if (xp < 2000) {
            EXPECT_EQ(Kemek[2][1].sKuldetes, 1);
            EXPECT_EQ(Kemek[2][1].sCel, 2);
            EXPECT_EQ(Kemek[2][1].sIdo, TrainingKuldetesIdo[2] * 50);
            EXPECT_DOUBLE_EQ(MoneyMennyi2(2, 4), before - TrainingKuldetesAr[2]);
        } else {
            EXPECT_EQ(Kemek[2][1].sStatusz, 1);
            EXPECT_DOUBLE_EQ(MoneyMennyi2(2, 4), before);
        }
    }
}

// Only missions 3 and 4 are open (the others need a rank the spy lacks) and both have the same chance.
class MiSpyMissions : public MiSpies {
  protected:
    void SetUp() override {
        MiSpies::SetUp();
        // Rank 20 is out of reach for the rank 1 spy used here; a test opens a single mission
        // again by lowering its MinRang.
        for (int j = 5; j <= 10; ++j) KemKuldetesek[j].MinRang = 20;
        KemKuldetesek[4] = KemKuldetesek[3];
        Nehezseg = 3; // the best agent is considered every day
        // Gives empires 3 and 4 a planet each, so that both exist as possible targets and the
        // relations decide between them.
        planet(3, 3, 10, 5000);
        planet(4, 4, 10, 5000);
    }
    // The best agent's day: its mission (0 none), the spying area's change.
    struct Day {
        int mission, target;
        double cost;
    };
    // Every call starts from the same position: one fresh spy, who as the only one is never put on
    // counter-intelligence, and a budget brought to exactly the given sum by adding the
    // difference. Without that, thousands of calls would drain the money and distort the
    // frequencies.
    static Day day(double budget = 100000) {
        OsszHanyKem[2] = 0;
        spy(1, 30);
        MoneyHozzaad2(2, 4, budget - MoneyMennyi2(2, 4));
        const double before = MoneyMennyi2(2, 4);
        FRISSIT_MI_KEMKEDES(2);
        const KemTipus& k = Kemek[2][1];
        return {k.sStatusz == 3 ? k.sKuldetes : 0, k.sCelFaj, before - MoneyMennyi2(2, 4)};
    }
};

TEST_F(MiSpyMissions, AtWarTheDoubleWeightedMissionIsChosenTwiceAsOften) {
    testsupport::develop(3, 40); // something to learn: mission 4 is possible
    // State 1 is war and 0 leaves an empire out of consideration, so empire 3 is the only target.
    for (int t : {1, 3, 4}) Viszony[2][t].vSzovetsegiAllapot = t == 3 ? 1 : 0;
    int counts[11] = {};
    for (int i = 0; i < 3000; ++i) {
        const Day d = day();
        ASSERT_EQ(d.target, 3);
        ++counts[d.mission];
    }
    EXPECT_EQ(counts[3] + counts[4], 3000);
    // A weight of 2 to 1 gives about 2000 and 1000 out of 3000 days. Chance moves the ratio by
    // roughly 0.08, so the tolerance of 0.25 is about three times that.
    EXPECT_NEAR(double(counts[3]) / counts[4], 2.0, 0.25);
}

TEST_F(MiSpyMissions, AgainstAnAllyOnlyMissionsFourAndEightAndMostAreCalledOff) {
    for (int t : {1, 3, 4}) Viszony[2][t].vSzovetsegiAllapot = t == 3 ? 5 : 0;
    // Undoes the rank barrier for mission 8 alone; mission 3 stays open as well, so its count of 0
    // below is due to the alliance (state 5).
    KemKuldetesek[8].MinRang = 1;
    testsupport::develop(3, 40); // something to learn and to steal
    int counts[11] = {}, cancelled = 0;
    for (int i = 0; i < 2000; ++i) {
        const Day d = day();
        ++counts[d.mission];
        if (d.mission == 0) {
            ++cancelled;
            // A mission that is called off is still paid for, although the spy ends the day at
            // home.
            EXPECT_DOUBLE_EQ(d.cost, 1000.0);
        } else {
            EXPECT_TRUE(d.mission == 4 || d.mission == 8) << d.mission;
            EXPECT_EQ(d.target, 3);
        }
    }
    EXPECT_EQ(counts[3], 0);
    // Accepts 1400 to 1560 cancelled days out of 2000, about four standard deviations to each side
    // of 0.74.
    EXPECT_NEAR(cancelled / 2000.0, 0.74, 0.04);
}

TEST_F(MiSpyMissions, TheBestAgentIsConsideredEveryDayFromDifficultyThreeAndOneDayIn300OnTheEasiest) {
    Viszony[2][3].vSzovetsegiAllapot = 1;
    for (int t : {1, 4}) Viszony[2][t].vSzovetsegiAllapot = 0;
    struct Case {
        int difficulty;
        // Bounds on the share of days with a mission. One day in 300 gives about 10 out of 3000 on
        // difficulty 1, where up to 24 are accepted; difficulty 2 must give between 15 and 60.
        double low, high;
    } cases[] = {{4, 1.0, 1.0}, {3, 1.0, 1.0}, {2, 0.005, 0.02}, {1, 0.0, 0.008}};
    for (const Case& c : cases) {
        Nehezseg = c.difficulty;
        int sent = 0;
        for (int i = 0; i < 3000; ++i) sent += day().mission != 0;
        EXPECT_GE(sent / 3000.0, c.low) << c.difficulty;
        EXPECT_LE(sent / 3000.0, c.high) << c.difficulty;
    }
}

TEST_F(MiSpyMissions, ANegativeSpyingBudgetHoldsTheBestAgentBackButAMissionMayOverdrawIt) {
    Viszony[2][3].vSzovetsegiAllapot = 1;
    EXPECT_EQ(day(100).mission, 3); // a mission costs 500
    // Must be read before the next call to day(), which sets the budget anew: 100 - 500 = -400.
    EXPECT_DOUBLE_EQ(MoneyMennyi2(2, 4), -400.0);
    EXPECT_EQ(day(-400).mission, 0);
    // Zero still counts as enough, since only a budget below zero blocks the mission.
    EXPECT_EQ(day(0).mission, 3);
}

TEST_F(MiSpies, DamagedCountsStayWithinTheTables) {
    OsszHanyKem[2] = 40; // more places than the table holds: twelve are managed, and one dismissed
    for (int s = 1; s <= 12; ++s) spy(s, s);
    OsszHanyKem[2] = 40;
    // Filling skill 1 from 12 to 255 and skill 3 from 0 to 255 takes 243 + 255 = 498 points, so
    // nearly all of them must be left over.
    Kemek[2][12].sSzetoszthato = 2000000000; // the skills stop at the byte's end
    MiFoBolygo[2] = 999;
    planet(1, 2, 100, 1000);
    FRISSIT_MI();
    int dismissed = 0;
    for (int s = 1; s <= 12; ++s) dismissed += Kemek[2][s].sStatusz == 0;
    // However far the count exceeds the places, one day dismisses one spy.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(Kemek[2][12].sTudas[1], 255);
    EXPECT_EQ(Kemek[2][12].sTudas[3], 255);
    EXPECT_GT(Kemek[2][12].sSzetoszthato, 0);
    EXPECT_EQ(MiFoBolygo[2], 1);
    FRISSIT_MI_KEMKEDES(9); // no spy table for computer-only empires
}

// --- The turn of the empires -------------------------------------------------------------------------------------

TEST_F(MiSpies, EspionageRunsOnlyForPlayerSlotsWhileSpyingIsEnabled) {
    planet(1, 2, 100, 1000);
    for (bool enabled : {true, false}) {
        SpyEngedelyezve = enabled;
        OsszHanyKem[2] = 0;
        // The two undistributed points serve as a probe: they drop to 0 only if the espionage pass
        // has run for this empire.
        spy(1, 5).sSzetoszthato = 2;
        FRISSIT_MI();
        EXPECT_EQ(Kemek[2][1].sSzetoszthato, enabled ? 0 : 2);
    }
    // Spying is switched on again so that the player slot is the only thing left that can stop the
    // pass.
    SpyEngedelyezve = true;
    ProgramPlayers = 1;
    spy(1, 5).sSzetoszthato = 2;
    FRISSIT_MI();
    EXPECT_EQ(Kemek[2][1].sSzetoszthato, 2) << "empire 2 is no player slot";
}

// --- Lock-step ---------------------------------------------------------------------------------------------------

// Days of the galaxy of 8 player and 10 computer empires as the scheduler runs them (relations, the computer
// players, the espionage pass, the computer diplomacy), from a freshly built world; the world hash at the end.
uint64_t miturn_days(int days, uint64_t* start) {
    Legacy_ResetAll();
    testsupport::build_computer_galaxy(60, true);
    *start = testsupport::WorldHash();
    for (int d = 0; d < days; ++d) {
        // One day is 50 units of Ido, while Nap runs from 1 to 30 and wraps: 30 % 30 + 1 = 1.
        Ido += 50;
        Nap = Nap % 30 + 1;
        FRISSIT_Viszony();
        FRISSIT_MI();
        FRISSIT_Spy();
        MI_DIPLOMACY();
    }
    // The hash has to be taken before the reset, which would otherwise erase the world it
    // describes.
    const uint64_t hash = testsupport::WorldHash();
    Legacy_ResetAll();
    return hash;
}

// Both runs share one process, so whatever the decisions draw on must come back with the reset and
// build. Comparing the start hashes separately tells a difference in the building of the world
// from one that arises during the days.
TEST(MiTurnLockStep, TheSameDaysFromTheSameWorldEndWithTheSameHash) {
    uint64_t start1 = 0, start2 = 0;
    const uint64_t first = miturn_days(20, &start1);
    const uint64_t second = miturn_days(20, &start2);
    EXPECT_EQ(start1, start2);
    EXPECT_NE(first, start1) << "the days changed the world";
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace mi_turn_test
