#include "sources_base/colony/colony_economy.h"
#include "tests/support/story_probe.h"

#include "sources_base/colony/colony_autobuild.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/espionage/spy_screen.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/colony_world.h"
#include "tests/support/exit_check.h"
#include "tests/support/legacy_files.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::building;
using testsupport::buildings;
using testsupport::clear_buildings;
using testsupport::draws_since;
using testsupport::peek_draws;

// The fixture world: planet 1 of empire 1 (the local, human player), planet 2 of empire 2 (a computer player),
// planet 3 free; three planets in play, in month 4 so that autobuild works.
class Economy : public testsupport::world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        Honap = 4;
    }

    static PlanetTally operate(int p) {
        PlanetTally tally{};
        Colony_BuildingOperation(p, tally);
        return tally;
    }
    // The problem targets of planet p after its building operation.
    static EconomyPass targets(int p) {
        EconomyPass pass{};
        Colony_BuildingOperation(p, pass.tally);
        Colony_ProblemTargets(p, pass);
        return pass;
    }
    static bool active(int p, int s) { return (Epuletek[p][s].buildingState & eAktiv) != 0; }
    static uint8_t state(int p, int s) { return Epuletek[p][s].buildingState; }
    // The ticker templates shown since the reset, oldest first.
    static std::vector<int> ticker() {
        std::vector<int> numbers;
        for (int i = 1; i <= UzenetekDbHistory; ++i) numbers.push_back(ScrollUzenetekHistory[i].szam);
        return numbers;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Building operation

TEST_F(Economy, OutputsFollowEfficiencyAndHealth) {
    struct Case {
        int type, damage, efficiency;
        int output;
        int energy; // the planet's production: 600 of the hub plus the case's plant
    } cases[] = {
        {4, 0, 100, 9000, 600},   // a healthy food factory
        {4, 50, 100, 4500, 600},  // at half health half
        {5, 0, 100, 18000, 600},
        {52, 0, 100, 600, 1200},  // a healthy fusion plant
        {52, 50, 100, 300, 900},  // at half health half its energy
        {52, 0, 0, 0, 600},       // efficiency 0 yields nothing
        {55, 0, 150, 3000, 3600},
        {2, 0, 100, 1, 600},      // an unscaled type counts its buildings
    };
    Bolygok[1].pLakossag = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        clear_buildings(1);
        building(1, 1);
        const int s = building(1, c.type, true, c.damage);
        Epuletek[1][s].eModosito = uint8_t(c.efficiency);
        const PlanetTally t = operate(1);
        EXPECT_TRUE(active(1, s));
        EXPECT_EQ(t.output[c.type], c.output);
        EXPECT_EQ(t.active[c.type], 1);
        EXPECT_EQ(Bolygok[1].pAramTermeles, c.energy);
    }
}

TEST_F(Economy, PopulationZeroRunsNothingYetShowsTheFullDemand) {
    Bolygok[1].pLakossag = 0;
    buildings(1, {1, 52, 2, 4});
    const PlanetTally t = operate(1);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_FALSE(active(1, s)) << s;
        EXPECT_TRUE(state(1, s) & eNincsEmber) << s;
    }
    EXPECT_EQ(Bolygok[1].pEmberIgeny, 500 + 300 + 150 + 300);
    EXPECT_EQ(Bolygok[1].pAramTermeles, 0);
    EXPECT_EQ(Bolygok[1].pAramIgeny, 100 + 300);
    EXPECT_EQ(t.output[2], 1); // a house counts while idle
    EXPECT_EQ(t.output[4], 0);
    EXPECT_EQ(HanyEpulet[1], 4);
}

TEST_F(Economy, ShortagesIdleTheLowestPriorityFirstAndLaterSlotsWithinALevel) {
    // Hub (level 0, 500 workers), two spy centres (level 5, 100 workers and 250 energy each), a bank (level 6,
    // 3000 workers, 100 energy): 3700 workers and the hub's 600 energy exactly.
    buildings(1, {1, 26, 26, 49});
    struct Case {
        int population, hubDamage;
        bool spyA, spyB, bank;
        uint8_t bankFlag, spyBFlag;
    } cases[] = {
        {3700, 0, true, true, true, 0, 0},            // exactly enough of both runs everything
        {3699, 0, true, true, false, eNincsEmber, 0}, // one worker short: the bank goes
        {699, 0, true, false, false, eNincsEmber, eNincsEmber},
        {100000, 50, true, false, false, eNincsAram, eNincsAram}, // 300 energy: 250 for the first spy centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.population);
        Bolygok[1].pLakossag = c.population;
        Epuletek[1][1].eDamage = c.hubDamage * 500;
        operate(1);
        EXPECT_TRUE(active(1, 1));
        EXPECT_EQ(active(1, 2), c.spyA);
        EXPECT_EQ(active(1, 3), c.spyB);
        EXPECT_EQ(active(1, 4), c.bank);
        EXPECT_EQ(state(1, 4) & (eNincsEmber | eNincsAram), c.bankFlag);
        EXPECT_EQ(state(1, 3) & (eNincsEmber | eNincsAram), c.spyBFlag);
        EXPECT_EQ(Bolygok[1].pEmberIgeny, 3700);
        EXPECT_EQ(Bolygok[1].pAramIgeny, 600);
    }
}

TEST_F(Economy, DamageIdlesHousesButNeverDefenceBuildings) {
    Bolygok[1].pLakossag = 100000;
    const int hub = building(1, 1);
    const int house = building(1, 2, true, 51);
    const int fortress = building(1, 32, true, 90);
    const PlanetTally t = operate(1);
    EXPECT_TRUE(active(1, hub));
    EXPECT_FALSE(active(1, house));
    EXPECT_TRUE(state(1, house) & eTooDamaged);
    EXPECT_TRUE(active(1, fortress));
    EXPECT_FALSE(state(1, fortress) & eTooDamaged);
    EXPECT_EQ(Epuletek[1][fortress].eMennyireMukodik, 25);
    EXPECT_EQ(Bolygok[1].pEmberIgeny, 500 + 1000); // the damaged house asks for nobody
    EXPECT_EQ(t.output[2], 1);                      // yet houses count while idle
    EXPECT_EQ(t.idle[2], 1);
}

TEST_F(Economy, OnlyHumanOwnersKeepBuildingsSwitchedOff) {
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        Bolygok[p].pLakossag = 100000;
        building(p, 1);
        const int s = building(p, 4);
        Epuletek[p][s].buildingState |= eKikapcsolva;
        operate(p);
        const bool human = p == 1;
        EXPECT_EQ((state(p, s) & eKikapcsolva) != 0, human);
        EXPECT_EQ(active(p, s), !human);
    }
}

TEST_F(Economy, MarkMinus1651StopsTheFactoriesAndLeavesTheirWorkersToTheLevel) {
    // Level 5 may use 4000 of its 4100 workers: without the mark the factory takes them and the spy centre idles.
    for (bool mark : {false, true}) {
        SCOPED_TRACE(mark);
        clear_buildings(1);
        Bolygok[1].pSpecials[1] = int16_t(mark ? -1651 : 0);
        Bolygok[1].pLakossag = 4500;
        buildings(1, {1, 19, 26});
        operate(1);
        EXPECT_EQ(active(1, 2), !mark);
        EXPECT_EQ(active(1, 3), mark);
        EXPECT_EQ(Bolygok[1].pEmberIgeny, 4600);
    }
}

TEST_F(Economy, AnIdleBuildingKeepsWhatItTookWhenItLastRan) {
    Bolygok[1].pLakossag = 100000;
    buildings(1, {1, 4});
    Epuletek[1][2].eDamage = 2500;
    operate(1);
    EXPECT_EQ(Epuletek[1][2].eMennyireMukodik, 192);
    Epuletek[1][2].buildingState |= eKikapcsolva;
    Epuletek[1][2].eDamage = 0;
    const PlanetTally t = operate(1);
    EXPECT_FALSE(active(1, 2));
    EXPECT_EQ(Epuletek[1][2].eMennyireMukodik, 192);
    EXPECT_EQ(Epuletek[1][2].eMennyiEmber, 300);
    EXPECT_EQ(t.output[4], 0); // a food factory does not count while idle
}

// ---------------------------------------------------------------------------------------------------------------
// The frame of the pass and the totals

TEST_F(Economy, AnAllPlanetsPassRebuildsTheTotals) {
    PlayerKi[10] = 2;
    Bolygok[3].pTulaj = 10; // an empire above 8: no spy places and no trade-port count
    for (int p : {1, 2, 3}) {
        Bolygok[p].pLakossag = 1000000;
        buildings(p, {1, 55, 55, 14, 14, 15, 8, 8, 26, 50, 28, 32});
        building(p, 16, false); // a lab under construction counts in the totals only
    }
    buildings(1, {55, 55, 55});
    for (int i = 0; i < 14; ++i) building(1, 26);
    TalalmanyEroHP[113] = 7;
    TalalmanyEroHP[117] = 11;
    StoryAdat.BaseLabLevel[1] = 5;
    StoryAdat.LabShareEmpire = 2;
    HanyKemKozpontBolygonkent[2][2] = 3;
    FRISSIT_Planet(false, 0);

    EXPECT_EQ(LaborSzint[1][1], 2 + 2);     // its own two ship labs and those of the shared empire 2
    EXPECT_EQ(LaborSzint[1][2], 5 + 1 + 1); // the story bonus, its own and the shared tank lab
    EXPECT_EQ(LaborSzint[2][1], 2);
    EXPECT_EQ(LaborSzint[10][1], 2);
    EXPECT_EQ(LaborSzintOsszes[1][3], 1);
    EXPECT_EQ(LaborSzint[1][3], 0);
    EXPECT_EQ(HanyKemLehet[1], 12); // 1 + 15 spy centres, capped
    EXPECT_EQ(HanyKemLehetOsszesen[1], 16);
    EXPECT_EQ(HanyKemLehet[2], 2);
    EXPECT_EQ(HanyKemKozpontBolygonkent[2][2], 4); // added to what earlier passes counted
    EXPECT_EQ(HanyTradePortVan[1], 1);
    for (int p : {1, 2, 3}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(BolygoMennyiTuzoltosag[p], 17);
        EXPECT_EQ(BolygoMennyiFoldiEro[p], TalalmanyokrEro[113] + TalalmanyokrEro[117]);
        EXPECT_EQ(BolygoMennyiIonGunEro[p], 7);
        EXPECT_EQ(BolygoMennyiErodEro[p], 11);
    }
    for (int p = 4; p <= 200; ++p) ASSERT_EQ(BolygoMennyiTuzoltosag[p], 1) << p;
    for (int e = 9; e <= 18; ++e) EXPECT_EQ(LaborSzint[e][2], e == 10 ? 1 : 0) << e;
    EXPECT_EQ(HanyKemLehet[8], 1); // empires without planets keep the base

    // In a multiplayer game there is neither bonus nor shared labs.
    MultiPlayerMode = true;
    FRISSIT_Planet(false, 0);
    EXPECT_EQ(LaborSzint[1][1], 2);
    EXPECT_EQ(LaborSzint[1][2], 1);
}

TEST_F(Economy, AOnePlanetCallLeavesEveryEmpireTotalAsItWas) {
    buildings(1, {1, 14, 26, 50, 28, 32, 8});
    buildings(2, {1, 15});
    FRISSIT_Planet(false, 0);
    building(1, 14);
    building(1, 8);
    struct Snapshot {
        std::vector<char> bytes;
        Snapshot() {
            auto add = [this](const void* p, size_t n) {
                bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
            };
            add(LaborSzint, sizeof LaborSzint);
            add(LaborSzintOsszes, sizeof LaborSzintOsszes);
            add(HanyKemLehet, sizeof HanyKemLehet);
            add(HanyKemLehetOsszesen, sizeof HanyKemLehetOsszesen);
            add(HanyKemKozpontBolygonkent, sizeof HanyKemKozpontBolygonkent);
            add(HanyTradePortVan, sizeof HanyTradePortVan);
            add(BolygoMennyiFoldiEro, sizeof BolygoMennyiFoldiEro);
            add(BolygoMennyiErodEro, sizeof BolygoMennyiErodEro);
            add(BolygoMennyiIonGunEro, sizeof BolygoMennyiIonGunEro);
            add(BolygoMennyiTuzoltosag, sizeof BolygoMennyiTuzoltosag);
            add(&GlobalisMoralCSokkentoBarkacs, sizeof GlobalisMoralCSokkentoBarkacs);
        }
    };
    GlobalisMoralCSokkentoBarkacs = 50;
    GlobalisMoralCSokkentoBarkacsSebesseg = 10;
    const Snapshot before;
    FRISSIT_Planet(false, 1);
    EXPECT_TRUE(Snapshot().bytes == before.bytes);
    EXPECT_EQ(HanyEpulet[1], 9); // the planet itself is recounted
    FRISSIT_Planet(false, 0);
    EXPECT_FALSE(Snapshot().bytes == before.bytes);
    EXPECT_EQ(GlobalisMoralCSokkentoBarkacs, 40);
}

TEST_F(Economy, TheGlobalReducerEasesTowardsZero) {
    struct Case {
        int value, speed, expected;
    } cases[] = {{50, 10, 40}, {5, 10, 0}, {-50, 10, -40}, {-5, 10, 0}, {0, 10, 0}};
    for (const Case& c : cases) {
        GlobalisMoralCSokkentoBarkacs = c.value;
        GlobalisMoralCSokkentoBarkacsSebesseg = c.speed;
        FRISSIT_Planet(false, 0);
        EXPECT_EQ(GlobalisMoralCSokkentoBarkacs, c.expected) << c.value;
    }
}

TEST_F(Economy, ProductionCapacityFollowsFactoriesAndTheImprover) {
    struct Case {
        bool improver;
        int capacity0, capacity1;
    } cases[] = {{false, 330, 165}, {true, 495, 247}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.improver);
        clear_buildings(1);
        Bolygok[1].pLakossag = 100000;
        Bolygok[1].pGazdagsag = 33;
        buildings(1, {1, 55, 19});        // ship factory: 10 x 100
        building(1, 21, true, 50);         // tank factory at half health: 500
        if (c.improver) building(1, 25);
        FRISSIT_Planet(false, 1);
        EXPECT_EQ(Bolygok[1].pTermelesKapacitas0, c.capacity0);
        EXPECT_EQ(Bolygok[1].pTermelesKapacitas1, c.capacity1);
    }
}

TEST_F(Economy, TheMonthlyPassIsTheDailyPassOfDayOne) {
    for (int p : {1, 2}) {
        Bolygok[p].pLakossag = 50000;
        Bolygok[p].pAdo = 2;
        Bolygok[p].pSpecials[1] = -8010; // the population stands still
        buildings(p, {1, 55});
    }
    const double money = Money[1];
    for (int nap : {7, 13, 19, 25}) {
        Nap = nap;
        FRISSIT_Planet(true, 0);
        EXPECT_EQ(Bolygok[1].pOldTax, 0) << nap;
    }
    EXPECT_EQ(Bolygok[1].pAktGDP, 4 * 100);
    EXPECT_EQ(Bolygok[1].pAktTax, 4 * 100 * 2 * 5);
    Honap = 5;
    Nap = 1;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Bolygok[1].pOldGDP, 500);
    EXPECT_EQ(Bolygok[1].pOldTax, 5000);
    EXPECT_EQ(Bolygok[1].pAktTax, 0);
    EXPECT_EQ(FullGDP[1], 500);
    EXPECT_EQ(FullTax[1], 5000);
    EXPECT_EQ(FullTax[2], 5000);
    EXPECT_DOUBLE_EQ(Money[1], money + 5000);
    EXPECT_EQ(TaxIncomeThisYear[1], 5000);
    // The next month's first pass starts the totals again.
    Honap = 6;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(FullTax[1], 1000);
    EXPECT_EQ(TaxIncomeThisYear[1], 6000);
}

TEST_F(Economy, GdpAndTaxByTaxLevelAndMarks) {
    struct Case {
        int tax, mark;
        int gdp, accrued;
    } cases[] = {
        {0, 0, 100, 0},     // no tax, yet GDP
        {3, 0, 100, 1500},
        {3, 3120, 110, 1650},
        {3, -3140, 0, 0},   // no accrual
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        Bolygok[1].pLakossag = 50000;
        Bolygok[1].pAdo = uint8_t(c.tax);
        Bolygok[1].pSpecials[1] = int16_t(c.mark);
        Bolygok[1].pAktGDP = Bolygok[1].pAktTax = 0;
        clear_buildings(1);
        buildings(1, {1, 55});
        Nap = 7;
        FRISSIT_Planet(true, 0);
        EXPECT_EQ(Bolygok[1].pAktGDP, c.gdp);
        EXPECT_EQ(Bolygok[1].pAktTax, c.accrued);
    }
    // Mark -3140 still pays out what was accrued before.
    Bolygok[1].pAktTax = 700;
    Nap = 1;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Bolygok[1].pOldTax, 700);
    EXPECT_EQ(FullTax[1], 700);
}

TEST_F(Economy, TheNewYearClosesTheIncomesAndTellsOnlyTheLocalPlayer) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", testsupport::crlf_lines({"0020 Taxes: %1", "0021 Trade: %1"}));
    for (int p : {1, 2}) {
        Bolygok[p].pAdo = 0;
        buildings(p, {1, 55});
        Bolygok[p].pAktTax = 100;
    }
    TaxIncomeThisYear[1] = 1000;
    TradeIncomeThisYear[1] = 300;
    TaxIncomeThisYear[2] = 2000;
    Ev = 2328;
    Honap = 1;
    Nap = 1;
    FRISSIT_Planet(true, 0);
    // The payout of day 1 counts in the old year.
    EXPECT_EQ(TaxIncomeLastYear[1], 1000 + 100);
    EXPECT_EQ(TaxIncomeThisYear[1], 0);
    EXPECT_EQ(TradeIncomeLastYear[1], 300);
    EXPECT_EQ(TradeIncomeThisYear[1], 0);
    EXPECT_EQ(TaxIncomeLastYear[2], 2000 + 100);
    EXPECT_EQ(ticker(), (std::vector<int>{20, 21}));
    EXPECT_STREQ(ScrollUzenetekHistory[1].szoveg, "Taxes: 1100");
    EXPECT_STREQ(ScrollUzenetekHistory[2].szoveg, "Trade: 300");
}

TEST_F(Economy, WeatherAndBackgroundSpareThePlanetSelectedOnTheMap) {
    // Two descriptors; of ten backgrounds only the last fits the second one's codes 4 and 7.
    testsupport::LegacyDataDir folder;
    std::vector<testsupport::background_paragraph> hatterek(10);
    hatterek[9].match = {7};
    std::vector<testsupport::descriptor_paragraph> terepek(2);
    terepek[1].codes = {4, 7};
    testsupport::load_terrain(folder, hatterek, terepek);
    StarmapMode = 1;
    AktPlanet = 1;
    for (int p : {1, 2, 3}) {
        Bolygok[p].pFelszin = 2;
        Bolygok[p].pMap = 1;
        BolygoInfoAdd(p, 1910, false); // rain every time
        battlefield_of(p)->weather = 1;
        battlefield_of(p)->background = 3;
    }
    Bolygok[2].pFelszin = 1; // no weather on its surface
    Bolygok[3].pMap = 2;     // no such descriptor: the background stays
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(battlefield_of(1)->weather, 1);
    EXPECT_EQ(battlefield_of(1)->background, 3);
    EXPECT_EQ(battlefield_of(2)->weather, 0);
    EXPECT_EQ(battlefield_of(2)->background, 9);
    EXPECT_EQ(battlefield_of(3)->weather, 2); // unowned, still treated
    EXPECT_EQ(battlefield_of(3)->background, 3);
    EXPECT_EQ(lasthatter, 9);
}

// ---------------------------------------------------------------------------------------------------------------
// Problems, morale and revolt

TEST_F(Economy, AColonyWithoutProblemsReachesMorale980) {
    Bolygok[1].pLakossag = 500;
    Bolygok[1].pAdo = 0;
    Ev = 2327;
    Honap = 4; // the date term of the tax problem: (2327 + 4 + 1) x 3 mod 7 - 3 < 0
    buildings(1, {1, 52});
    const EconomyPass pass = targets(1);
    for (int i = 1; i <= 19; ++i) EXPECT_EQ(pass.targets[i], 0) << i;
    Nap = 7;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Bolygok[1].pHangulat, 980);
    EXPECT_EQ(BolygoNeededMoral[1], 980);
}

TEST_F(Economy, ProblemTargets) {
    struct Case {
        const char* name;
        int problem;
        int race, tax, population, mark;
        std::vector<int> types;
        int target;
        int draws; // of stream 3
    } cases[] = {
        {"no hub", 12, 1, 0, 500, 0, {52}, 10, 1},
        {"self-destruct, fear 20", 11, 1, 0, 500, 0, {1, 43}, 10, 1},
        {"self-destruct, fear 40", 11, 3, 0, 500, 0, {1, 43}, 20, 1},
        {"self-destruct, fear 5", 11, 6, 0, 500, 0, {1, 43}, 2, 1},
        {"self-destruct, no fear", 11, 7, 0, 500, 0, {1, 43}, 0, 1},
        {"electricity: ample production", 1, 1, 0, 5000, 0, {1, 2}, 0, 0}, // the hub's 600 cover 100
        {"electricity: no production", 1, 1, 0, 5000, 0, {2}, 40, 1},
        {"food at the reference ratio", 2, 1, 0, 6000, 0, {1}, 20, 0},
        {"food, half kept by mark 204", 2, 1, 0, 3000, 204, {1}, 20, 0},
        {"living space", 3, 1, 0, 5000, 0, {1}, 10, 0},
        {"hospitals", 4, 1, 0, 6000, 0, {1}, 10, 0},
        {"stadium needed", 13, 1, 0, 33000, 0, {1}, 20, 0},
        {"high taxes, level 7", 19, 1, 7, 250000, 0, {1}, 43 * 2 + 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_buildings(1);
        BolygoTipus& b = Bolygok[1];
        b.pFaj = uint8_t(c.race);
        b.pAdo = uint8_t(c.tax);
        b.pLakossag = c.population;
        b.pSpecials[1] = int16_t(c.mark);
        for (int t : c.types) building(1, t);
        Ev = 2327;
        Honap = 5; // date term (2327 + 5 + 1) x 3 mod 7 - 3 = 3
        const uint32_t before = RandSeed[3];
        const EconomyPass pass = targets(1);
        EXPECT_EQ(pass.targets[c.problem], c.target);
        EXPECT_EQ(draws_since(3, before), c.draws);
    }
}

TEST_F(Economy, APopulationBelowZeroKeepsEveryTargetWithinItsRow) {
    // A ratio below 0 sends the curve past any integer: the target is cut to the row's max before it converts.
    Bolygok[1].pLakossag = -5000;
    buildings(1, {1, 2, 4, 6});
    const EconomyPass pass = targets(1);
    for (int i = 1; i <= 19; ++i) {
        EXPECT_GE(pass.targets[i], 0) << i;
        EXPECT_LE(pass.targets[i], ProblemakLeiro[i][PROBLEMA_MAX]) << i;
    }
}

TEST_F(Economy, FoodMarksFeedTheStoryAndHalvingShrinksBothShares) {
    Bolygok[1].pLakossag = 1000;
    building(1, 1);
    struct Case {
        int mark, second;
        int halved;
        int loss;
    } cases[] = {{200, 0, 0, 500}, {204, 0, 0, 2500}, {202, 1491, 0, 625}, {202, 0, 1, 625}, {0, 1491, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        StoryAdat.ProblemLossSum = 0;
        StoryAdat.HalvedPlanet = c.halved;
        Bolygok[1].pSpecials[1] = int16_t(c.mark);
        Bolygok[1].pSpecials[2] = int16_t(c.second);
        targets(1);
        EXPECT_EQ(StoryAdat.ProblemLossSum, c.loss);
    }
}

TEST_F(Economy, DuringAnEpidemicAmpleHospitalsCarryMark101) {
    StoryAdat.VirusActive = 1;
    building(1, 1);
    Bolygok[1].pLakossag = 3000; // 7500 / 2 = 3750 covers them
    targets(1);
    EXPECT_TRUE(BolygoInfoIs(1, 101));
    Bolygok[1].pLakossag = 4000;
    targets(1);
    EXPECT_FALSE(BolygoInfoIs(1, 101));
    // Without an epidemic the mark is left as it is.
    StoryAdat.VirusActive = 0;
    BolygoInfoAdd(1, 101, false);
    targets(1);
    EXPECT_TRUE(BolygoInfoIs(1, 101));
}

TEST_F(Economy, StoredProblemValuesMoveTowardsTheirTargetsAtTheirSpeeds) {
    // Problem 6 (step 50): the target of a kidnapped family member of kind 1 is 20 points.
    CsaladtagElrabolvaKi[1] = 1;
    Bolygok[1].pLakossag = 500;
    Bolygok[1].pAdo = 0;
    buildings(1, {1, 52});
    struct Case {
        int stored, expected;
    } cases[] = {
        {190000, 192500}, // close: 50 x 50
        {120000, 132500}, // below 0.66: 250 x 50
        {0, 62500},       // far below: 25 times as fast
        {500000, 437500}, // above twice the target: 1250 x 50
    };
    Nap = 7;
    for (const Case& c : cases) {
        Bolygok[1].pProblemak[6] = c.stored;
        FRISSIT_Planet(true, 0);
        EXPECT_EQ(Bolygok[1].pProblemak[6], c.expected) << c.stored;
    }
    // A weightless problem moves but leaves morale alone.
    CsaladtagElrabolvaKi[1] = 0;
    Bolygok[1].pProblemak[6] = 0;
    Bolygok[1].pProblemak[5] = 1000000;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Bolygok[1].pProblemak[5], 1000000 - 1250 * 10);
    EXPECT_EQ(Bolygok[1].pHangulat, 980);
}

TEST_F(Economy, InfectedPlanetsNeedMoreHospitalsAndCountTheInfectionDown) {
    // 15000 people and two running hospitals: C = 22500, h = 11250, q = 0; the countdown falls by 1 on r <= 74.
    Bolygok[1].pLakossag = 15000;
    Bolygok[1].pVirusIdo = 50;
    BolygoInfoAdd(1, 100, false);
    StoryAdat.VirusActive = 1;
    buildings(1, {1, 6, 6});
    int fell = 0, stayed = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandSeed[3] = seed * 7919u;
        const int r = peek_draws(3, 1, 1, 100)[0];
        const int before = Bolygok[1].pVirusIdo;
        targets(1);
        EXPECT_EQ(Bolygok[1].pVirusIdo, before - (r <= 74 ? 1 : 0)) << r;
        (r <= 74 ? fell : stayed)++;
    }
    EXPECT_GT(fell, 0);
    EXPECT_GT(stayed, 0);
    // The last point of the countdown ends the infection.
    Bolygok[1].pVirusIdo = 1;
    Bolygok[1].pLakossag = 1000; // h / pop = 11: q = 11
    targets(1);
    EXPECT_EQ(Bolygok[1].pVirusIdo, 0);
    EXPECT_FALSE(BolygoInfoIs(1, 100));
    EXPECT_EQ(StoryAdat.VirusActive, 0);
}

TEST_F(Economy, AnInfectedPlanetWithoutPeopleEndsItsInfectionAfterTheDraw) {
    Bolygok[1].pLakossag = 0;
    Bolygok[1].pVirusIdo = 200;
    BolygoInfoAdd(1, 100, false);
    StoryAdat.VirusActive = 1;
    buildings(1, {1, 6});
    const uint32_t before = RandSeed[3];
    const EconomyPass pass = targets(1);
    EXPECT_EQ(draws_since(3, before), 2); // the infection's draw and problem 12's (no hub runs without people)
    EXPECT_EQ(Bolygok[1].pVirusIdo, 0);
    EXPECT_FALSE(BolygoInfoIs(1, 100));
    EXPECT_EQ(StoryAdat.VirusActive, 0);
    EXPECT_EQ(pass.targets[4], 0);
}

TEST_F(Economy, InfectionRaisesTheWeightOfHospitals) {
    Bolygok[1].pLakossag = 500;
    Bolygok[1].pVirusIdo = 100;
    buildings(1, {1, 52});
    Nap = 7;
    FRISSIT_Planet(true, 1);
    EXPECT_EQ(ProblemakLeiro[4][PROBLEMA_LEPES], 200);
    EXPECT_EQ(ProblemakLeiro[4][PROBLEMA_SULY], 400);
    Bolygok[1].pVirusIdo = 0;
    FRISSIT_Planet(true, 1);
    EXPECT_EQ(ProblemakLeiro[4][PROBLEMA_LEPES], 10);
    EXPECT_EQ(ProblemakLeiro[4][PROBLEMA_SULY], 100);
}

TEST_F(Economy, ReducersAndMarksLowerMoraleInSinglePlayerOnly) {
    Bolygok[1].pLakossag = 500;
    Bolygok[1].pAdo = 0;
    buildings(1, {1, 52});
    struct Case {
        bool multiplayer;
        int reducer, speed, global, mark;
        int morale, reducerAfter;
    } cases[] = {
        {false, 300, 100, 0, 0, 780, 200},     // the reducer eases towards 0 first
        {false, 100, 50, 20, 2331, 810, 150},  // towards 200 with mark 2331, and the global reducer
        {false, 0, 0, 0, -8060, 190, 0},
        {false, 2000, 0, 0, 0, 0, 2000},       // cut to 0
        {true, 300, 100, 0, -8060, 980, 300},  // multiplayer: no reducers, no marks
    };
    Nap = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reducer);
        MultiPlayerMode = c.multiplayer;
        Bolygok[1].pMoralCSokkentoBarkacs = c.reducer;
        Bolygok[1].pMoralCSokkentoBarkacsSebesseg = c.speed;
        GlobalisMoralCSokkentoBarkacs = c.global;
        GlobalisMoralCSokkentoBarkacsSebesseg = 0;
        Bolygok[1].pSpecials[1] = int16_t(c.mark);
        FRISSIT_Planet(true, 1);
        EXPECT_EQ(Bolygok[1].pHangulat, c.morale);
        EXPECT_EQ(Bolygok[1].pMoralCSokkentoBarkacs, c.reducerAfter);
    }
}

TEST_F(Economy, MoraleBelow200BuildsUpToARevoltAtThe31stPass) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", testsupport::crlf_lines({"0008 %1 revolts", "0009 %1 is restless"}));
    Bolygok[1].pLakossag = 500;
    buildings(1, {1, 52});
    Nap = 7;
    std::vector<int> warnings;
    for (int pass = 1; pass <= 30; ++pass) {
        Bolygok[1].pHangulat = 199;
        const int shown = UzenetekDbHistory;
        FRISSIT_Planet(true, 1);
        if (UzenetekDbHistory > shown) warnings.push_back(BolygoMennyiIdejeLazad[1]);
    }
    EXPECT_EQ(warnings, (std::vector<int>{5, 10, 15, 20, 25}));
    EXPECT_EQ(Bolygok[1].pTulaj, 1);
    EXPECT_EQ(StoryProbe_Count(14), 0);
    Bolygok[1].pHangulat = 199;
    FRISSIT_Planet(true, 1);
    EXPECT_EQ(Bolygok[1].pTulaj, 10); // nobody else is known: the planet becomes independent
    EXPECT_EQ(BolygoMennyiIdejeLazad[1], 0);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 21);
    EXPECT_EQ(Story_SpecialLog[0].v[1], 1);
    EXPECT_EQ(ticker().back(), 8);
}

TEST_F(Economy, TheRebellionCounterFollowsMorale) {
    struct Case {
        int morale, before, after;
    } cases[] = {{99, 3, 5}, {150, 3, 4}, {250, 3, 3}, {300, 3, 2}, {300, -4, -5}, {450, 7, 0}};
    Bolygok[2].pLakossag = 500;
    buildings(2, {1, 52});
    Nap = 7;
    for (const Case& c : cases) {
        Bolygok[2].pHangulat = c.morale;
        BolygoMennyiIdejeLazad[2] = c.before;
        FRISSIT_Planet(true, 2);
        EXPECT_EQ(BolygoMennyiIdejeLazad[2], c.after) << c.morale;
    }
    // A single-player ground battle stops it; a blocked planet never rebels.
    Bolygok[2].pHangulat = 50;
    BolygoMennyiIdejeLazad[2] = 3;
    Bolygok[2].pHarcbanAll = 1;
    FRISSIT_Planet(true, 2);
    EXPECT_EQ(BolygoMennyiIdejeLazad[2], 3);
    MultiPlayerMode = true;
    Bolygok[2].pHangulat = 50;
    FRISSIT_Planet(true, 2);
    EXPECT_EQ(BolygoMennyiIdejeLazad[2], 5);
    Bolygok[2].pLazadasTiltva = 1;
    Bolygok[2].pHangulat = 50;
    FRISSIT_Planet(true, 2);
    EXPECT_EQ(BolygoMennyiIdejeLazad[2], 5);
}

// ---------------------------------------------------------------------------------------------------------------
// Population

TEST_F(Economy, AMonthsPopulationChangeIsPulledTowardsItsTarget) {
    struct Case {
        int morale, surface, race;
        bool hub, water;
        int mark;
        int target; // the month's target change
    } cases[] = {
        {900, 1, 1, true, false, 0, 450},   // race 1 likes forests: f = 1.5
        {950, 2, 2, true, false, 0, 300},   // rounded down to 900, f = 1
        {500, 2, 2, true, false, 0, 60},
        {400, 2, 2, true, false, 0, 0},
        {300, 1, 1, true, false, 0, -60},   // below 400 the surface no longer matters
        {0, 1, 1, true, false, 0, -240},
        {900, 2, 2, true, true, 0, 330},    // a running water plant adds 0.1
        {900, 2, 2, false, false, 0, 300},  // without a running hub no growth
        {900, 2, 2, true, false, -8010, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.morale);
        clear_buildings(1);
        BolygoTipus& b = Bolygok[1];
        b.pHangulat = c.morale;
        b.pFelszin = uint8_t(c.surface);
        b.pFaj = uint8_t(c.race);
        b.pLakossag = 50000;
        b.pLakossagUtolsoValtozas = 100000; // far beyond any target: cut back to it
        b.pSpecials[1] = int16_t(c.mark);
        buildings(1, {55, 55});
        if (c.hub) building(1, 1);
        if (c.water) building(1, 9);
        const PlanetTally t = operate(1);
        // The month's draws, in order: the pull (overshooting, so cut), the cut's jitter, the population's jitter.
        RandSeed[3] = 12345u;
        const std::vector<int> draws = peek_draws(3, 3, -30, 30);
        const int cut = draws[1];
        const int jitter = peek_draws(3, 3, -10, 10)[2];
        Colony_Population(1, t);
        int change = c.target + cut;
        if (!c.hub && change > 0) change = 0;
        const int expected = c.mark == -8010 ? 0 : change + jitter;
        EXPECT_EQ(b.pLakossagUtolsoValtozas, expected);
        EXPECT_EQ(b.pLakossag, 50000 + expected);
        EXPECT_EQ(draws_since(3, 12345u), c.mark == -8010 ? 2 : 3);
    }
}

TEST_F(Economy, ThePopulationNeverEndsAMonthBelow1100) {
    struct Case {
        int population, mark;
    } cases[] = {{1000, 0}, {300, -8010}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.population);
        BolygoTipus& b = Bolygok[1];
        b.pHangulat = 0;
        b.pLakossag = c.population;
        b.pLakossagUtolsoValtozas = 0;
        b.pSpecials[1] = int16_t(c.mark);
        Colony_Population(1, operate(1));
        EXPECT_GE(b.pLakossag, 1100);
        EXPECT_LE(b.pLakossag, 1200);
        EXPECT_EQ(b.pLakossagUtolsoValtozas, b.pLakossag - c.population);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Satellites, espionage knowledge and abandoned planets

TEST_F(Economy, RunningGunsShootSatellitesDownAtTheirOdds) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0013 Satellite lost over %1");
    struct Case {
        int gun, kind;
        int odds; // the draw from 1 to this must give 1
    } cases[] = {{28, 1, 20}, {31, 1, 5}, {28, 2, 240}, {31, 2, 60}, {30, 2, 90}};
    Bolygok[1].pLakossag = 100000;
    Bolygok[1].pLazadasTiltva = 1;
    Nap = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun * 10 + c.kind);
        clear_buildings(1);
        buildings(1, {1, 55, c.gun});
        int hits = 0;
        for (uint32_t seed = 1; seed <= 5000 && hits < 2; ++seed) {
            Bolygok[1].pMuholdak[1] = Bolygok[1].pMuholdak[3] = uint8_t(c.kind); // the owner's own as well
            RandSeed[3] = seed * 104729u;
            const std::vector<int> draws = peek_draws(3, 2, 1, c.odds);
            FRISSIT_Planet(true, 1);
            EXPECT_EQ(Bolygok[1].pMuholdak[1] == 0, draws[0] == 1);
            EXPECT_EQ(Bolygok[1].pMuholdak[3] == 0, draws[1] == 1);
            if (draws[0] == 1) ++hits;
        }
        EXPECT_EQ(hits, 2);
    }
    EXPECT_EQ(ticker().front(), 13); // only the local player's satellites are announced
}

TEST_F(Economy, IdleGunsShootNothing) {
    Bolygok[1].pLakossag = 100000;
    buildings(1, {1, 31}); // the gun needs 1200 energy, the hub gives 600
    Bolygok[1].pMuholdak[2] = 1;
    Nap = 7;
    const uint32_t before = RandSeed[3];
    FRISSIT_Planet(true, 1);
    EXPECT_EQ(draws_since(3, before), 0);
    EXPECT_EQ(Bolygok[1].pMuholdak[2], 1);
}

TEST_F(Economy, SatellitesRevealTheBuildingInventionsOfTheOwner) {
    building(1, 2);
    building(1, 3, false); // under construction counts too
    building(2, 4);
    Bolygok[1].pMuholdak[3] = 1;
    Nap = 7;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Talalmanyok[82].rKemkedeshezIsmeri[3][1], 1);
    EXPECT_EQ(Talalmanyok[83].rKemkedeshezIsmeri[3][1], 1);
    EXPECT_EQ(Talalmanyok[84].rKemkedeshezIsmeri[3][2], 0);
    // Empire 7 needs no satellite.
    EXPECT_EQ(Talalmanyok[82].rKemkedeshezIsmeri[7][1], 1);
    EXPECT_EQ(Talalmanyok[84].rKemkedeshezIsmeri[7][2], 1);
}

TEST_F(Economy, SpyingByOrOnEmpiresAbove8IsLeftOutOfTheKnowledgeMatrix) {
    PlayerKi[12] = 2;
    Bolygok[3].pTulaj = 12;
    building(3, 2);
    building(1, 3);
    Bolygok[3].pMuholdak[1] = 1;  // empire 1 watches an owner above 8
    Bolygok[1].pMuholdak[15] = 2; // an empire above 8 watches empire 1
    std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(Talalmanyok),
                                      reinterpret_cast<unsigned char*>(Talalmanyok) + sizeof Talalmanyok);
    Nap = 7;
    FRISSIT_Planet(true, 0);
    // Only what empire 7 learns of empire 1 changed.
    Talalmanyok[83].rKemkedeshezIsmeri[7][1] = 0;
    EXPECT_TRUE(std::memcmp(before.data(), Talalmanyok, sizeof Talalmanyok) == 0);
}

TEST_F(Economy, AColonyWithoutBuildingsIsGivenUp) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", "0005 %1 abandoned");
    struct Case {
        bool underConstruction, groundBattle;
        bool abandoned;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    Nap = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underConstruction);
        clear_buildings(1);
        Bolygok[1].pTulaj = 1;
        Bolygok[1].pHarcbanAll = c.groundBattle ? 1 : 0;
        if (c.underConstruction) building(1, 3, false);
        FRISSIT_Planet(true, 0);
        EXPECT_EQ(Bolygok[1].pTulaj == 0, c.abandoned);
    }
    EXPECT_EQ(ticker(), std::vector<int>{5});
}

// ---------------------------------------------------------------------------------------------------------------
// Construction, repair and damage from space

TEST_F(Economy, ConstructionNeedsFewerPassesWithRunningHubs) {
    struct Case {
        int hubs, race, type;
        int startTime, passes;
    } cases[] = {
        {1, 1, 2, 7500, 7},  // 6 x 1200 = 7200 is not enough
        {0, 1, 2, 7500, 25}, // 300 a pass
        {2, 1, 2, 7500, 4},  // 2100 a pass
        {0, 4, 3, 6666, 23}, // race 4: two thirds of 200 days
    };
    Bolygok[1].pLakossag = 100000;
    Bolygok[1].pLazadasTiltva = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hubs * 10 + c.race);
        clear_buildings(1);
        PlayerFaj[1] = uint8_t(c.race);
        for (int h = 0; h < c.hubs; ++h) building(1, 1);
        building(1, 55);
        const int s = building(1, c.type, false);
        EXPECT_EQ(Epuletek[1][s].eEpIdo, c.startTime);
        // A turret of the building waits on the battlefield until the building is announced finished.
        WF& field = Warfare[0];
        field.Free();
        WF_Tank* turret = field.Unit(field.NewUnitSlot());
        turret->tankflags |= TF_TURRET;
        turret->tankflags2 = TF2_OUT;
        turret->building = s;
        int passes = 0;
        while (Epuletek[1][s].eEpIdo > 0 && passes < 100) {
            EXPECT_TRUE(turret->tankflags2 & TF2_OUT) << "pass " << passes;
            Nap = 7;
            FRISSIT_Planet(true, 0);
            ++passes;
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_FALSE(turret->tankflags2 & TF2_OUT);
        field.Free();
        // The finished building was recounted at once and runs.
        EXPECT_TRUE(active(1, s));
    }
}

TEST_F(Economy, FireBrigadesRepairEveryStepAndTheyAreRecounted) {
    struct Case {
        int capacity, speed, damage;
        int after;
    } cases[] = {
        {17, 2, 10, 0},   // 10 x 2 taken off 10
        {17, 1, 100, 83},
        {1, 3, 100, 97},  // without a fire brigade 1 point a step, times the speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        clear_buildings(1);
        const int s = building(1, 2);
        Epuletek[1][s].eDamage = c.damage;
        BolygoMennyiTuzoltosag[1] = c.capacity;
        IdoSpeedSzorzo = c.speed;
        FRISSIT_Epuletek();
        EXPECT_EQ(Epuletek[1][s].eDamage, c.after);
        EXPECT_EQ(HanyEpulet[1], 1);
    }
}

TEST_F(Economy, AGroundBattleStopsTheRepairButNotTheRecount) {
    Bolygok[1].pLakossag = 100000;
    const int s = building(1, 1, true, 10);
    BolygoMennyiTuzoltosag[1] = 9;
    Bolygok[1].pHarcbanAll = 1;
    Epuletek[1][s].buildingState = 0;
    FRISSIT_Epuletek();
    EXPECT_EQ(Epuletek[1][s].eDamage, 5000);
    EXPECT_TRUE(active(1, s));
    // An undamaged planet without battle is left alone.
    Bolygok[1].pHarcbanAll = 0;
    Epuletek[1][s].eDamage = 0;
    Epuletek[1][s].buildingState = 0;
    FRISSIT_Epuletek();
    EXPECT_FALSE(active(1, s));
}

TEST_F(Economy, TheRepairPriceIsThePartOfTheBasePriceTheDamageTakes) {
    Talalmanyok[82].rGyartasAr = 1001;
    const int s = building(1, 2);
    struct Case {
        int damage, price;
    } cases[] = {{5000, 500}, {0, 0}, {10000, 1001}, {2500, 250}};
    for (const Case& c : cases) {
        Epuletek[1][s].eDamage = c.damage;
        EXPECT_EQ(EpuletJavitasAr(1, s), c.price) << c.damage;
    }
    EXPECT_EQ(EpuletJavitasAr(1, 99), 0);
    EXPECT_EQ(EpuletJavitasAr(0, 1), 0);
}

TEST_F(Economy, DamageFromSpaceDeletesABuildingAtItsHitPoints) {
    const int s = building(1, 28); // 10000 hit points, its turrets on the planet's battlefield
    const WF& field = Warfare[0];
    ASSERT_GT(field.hanytank, 0);
    EpuletDamageSnow(&Epuletek[1][s], 4000, s);
    EXPECT_EQ(Epuletek[1][s].eDamage, 4000);
    // The bombardment hits the building alone: its turrets keep their hit points.
    for (int u = 0; u < field.hanytank; ++u) {
        const WF_Tank& turret = *field.Tanks[size_t(u)];
        EXPECT_EQ(turret.hp[0], turret.fullhp) << u;
    }
    EpuletDamageSnow(&Epuletek[1][s], 6000, s);
    EXPECT_EQ(Epuletek[1][s].eTipus, 0);
    EXPECT_EQ(HanyEpulet[1], 0);
    // A building already at its hit points takes nothing more and stays.
    const int t = building(1, 28);
    Epuletek[1][t].eDamage = 10000;
    EpuletDamageSnow(&Epuletek[1][t], 100, t);
    EXPECT_EQ(Epuletek[1][t].eDamage, 10000);
    EXPECT_EQ(Epuletek[1][t].eTipus, 28);
}

// ---------------------------------------------------------------------------------------------------------------
// From the program's own start

// Run in a fresh process, without the test reset the program never calls: the colonies' morale must follow their
// problems, in single player and in multiplayer. Exits 0 when it does.
void economy_morale_from_program_start() {
    testsupport::build_colony_world(4, 2);
    bool moved = true;
    for (const bool multi : {false, true}) {
        MultiPlayerMode = multi;
        for (int pass = 0; pass < 3; ++pass) {
            Nap = 1 + 6 * pass;
            FRISSIT_Planet(true, 0);
        }
        for (int p = 1; p <= 4; ++p) {
            const int32_t m = Bolygok[p].pHangulat;
            if (m >= 0 && m <= 980) continue; // 980 is a colony without a problem
            std::fprintf(stderr, "%s: planet %d has morale %d\n", multi ? "multiplayer" : "single player", p, int(m));
            moved = false;
        }
    }
    std::fflush(stderr);
    _exit(moved ? 0 : 1);
}

TEST(EconomyAtProgramStart, MoraleFollowsTheProblemsWithoutATestReset) {
    EXPECT_EXIT_WITHIN(60, economy_morale_from_program_start(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Determinism

uint64_t sixty_daily_passes(uint32_t seed) {
    Legacy_ResetAll();
    testsupport::build_colony_world(24, 6);
    for (uint32_t& s : RandSeed) s = seed;
    Bolygok[3].pVirusIdo = 40;
    BolygoInfoAdd(3, 100, false);
    StoryAdat.VirusActive = 1;
    Bolygok[5].pMuholdak[2] = 1;
    Bolygok[7].pHangulat = 150;
    for (int pass = 0; pass < 60; ++pass) {
        Nap = 1 + 6 * (pass % 5);
        if (pass % 5 == 0) Honap = Honap % 12 + 1;
        FRISSIT_Planet(true, 0);
    }
    return testsupport::WorldHash();
}

TEST(EconomyDeterminism, SixtyDailyPassesOfTheSameWorldAreByteIdentical) {
    const uint64_t start = [] {
        Legacy_ResetAll();
        testsupport::build_colony_world(24, 6);
        for (uint32_t& s : RandSeed) s = 77;
        return testsupport::WorldHash();
    }();
    const uint64_t first = sixty_daily_passes(77);
    const std::vector<uint32_t> seeds(std::begin(RandSeed), std::end(RandSeed));
    const uint64_t second = sixty_daily_passes(77);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::equal(seeds.begin(), seeds.end(), std::begin(RandSeed)));
    EXPECT_NE(first, start);
    EXPECT_NE(sixty_daily_passes(78), first);
    Legacy_ResetAll();
}

} // namespace
