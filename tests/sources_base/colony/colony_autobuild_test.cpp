#include "sources_base/colony/colony_autobuild.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "tests/support/colony_world.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_test.h"

#include "tests/support/colony_terrain.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

using testsupport::building;
using testsupport::buildings;
using testsupport::clear_buildings;

TEST(AutoBuildProgrammes, AreReadFromTheirTenFiles) {
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    std::string sixty = ":Many\r\n:1\r\n:2\r\n";
    for (int i = 0; i < 60; ++i) sixty += ":BANK\r\n";
    data.write_text("autobld1.txt", ":Title\r:10\r:25\r:POWER_PLANTS\r:SPY_CENTRE\r:END\r:GUN\r"); // CR only
    data.write_text("autobld2.txt", "comment\r\n:Title\r\n: 12\r\n:30\r\nnot a line\r\n:GUN\r\n:GUN \r\n:gun\r\n"
                                    ":NOT_A_GROUP\r\n:TRADE_PORT\r\n:END\r\n");
    data.write_text("autobld3.txt", ":T\r\n:5\r\n:6\r\n:BANK\r\n:BANK"); // no ":END", no last line end
    data.write_text("autobld4.txt", ":Only a title\r\n");
    data.write_text("autobld5.txt", sixty);
    data.write_text("autobld10.txt", ":Ten\r\n:7\r\n:8\r\n:HANGAR\r\n:END\r\n");
    testsupport::LogCapture log;
    INIT_AutoBuild();

    struct Case {
        int programme;
        int threshold, weight;
        std::vector<int> list;
    } cases[] = {
        {1, 10, 25, {1, 13}},   // nothing after ":END"
        {2, 12, 30, {9, 16}},   // comments, a trailing space, another case and an unknown keyword are skipped
        {3, 5, 6, {15, 15}},    // read to the end of the file
        {4, 0, 0, {}},
        {5, 1, 2, std::vector<int>(50, 15)}, // at most 50 wishes
        {6, 0, 0, {}},          // missing
        {10, 7, 8, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programme);
        EXPECT_EQ(AutoBuildProblemaAlsoSzazalek[c.programme], c.threshold);
        EXPECT_EQ(AutoBuildEgyebSzazalek[c.programme], c.weight);
        EXPECT_EQ(testsupport::autobuild_wishes(c.programme), c.list);
    }
    // The two files that end before their ":END" line say so; a missing one and a full list do not.
    EXPECT_EQ(log.count("INIT_AutoBuild"), 2);
    EXPECT_EQ(log.count("autobld3.txt"), 1);
    EXPECT_EQ(log.count("autobld4.txt"), 1);

    // Read again, a list is emptied first.
    data.write_text("autobld1.txt", ":T\r:1\r:2\r:END\r");
    INIT_AutoBuild();
    EXPECT_EQ(testsupport::autobuild_wishes(1), std::vector<int>{});
    Legacy_ResetAll();
}

// Planet 1 of the local empire 1 (a human player) and planet 2 of the computer empire 2, with programme 1 at
// priority 2, in month 4; every building type invented by both.
class AutoBuild : public testsupport::world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        Honap = 4;
        for (int p : {1, 2}) {
            Bolygok[p].pLakossag = 100000;
            Bolygok[p].pAutoBuild = 1;
            Bolygok[p].pPrioritas = 2;
        }
        for (int e : {1, 2})
            for (int t = 1; t <= 55; ++t) testsupport::develop(e, EpuletekLeiro[t].Talalmany);
        AutoBuildProblemaAlsoSzazalek[1] = 10;
        AutoBuildEgyebSzazalek[1] = 30;
    }

    // The candidate step of planet p with the given problem targets (stored values equal to them unless set).
    AutoBuildCandidate candidate(int p, std::vector<std::pair<int, int>> problems = {}) {
        pass.tally = PlanetTally{};
        Colony_BuildingOperation(p, pass.tally);
        for (const auto& [problem, points] : problems) {
            pass.targets[problem] = points;
            Bolygok[p].pProblemak[problem] = points * 10000;
        }
        pass.candidates[Bolygok[p].pTulaj] = AutoBuildCandidate{};
        AutoBuild_Candidate(p, pass);
        return pass.candidates[Bolygok[p].pTulaj];
    }
    static void wishes(std::initializer_list<int> groups) {
        int j = 1;
        for (int g : groups) AutoBuildEgyebEpitendok[1][j++] = g;
        AutoBuildEgyebEpitendok[1][j] = 0;
    }

    EconomyPass pass{};
};

TEST_F(AutoBuild, AColonyWithoutAHubAsksForOneFirst) {
    building(1, 2);
    const AutoBuildCandidate c = candidate(1, {{2, 90}});
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.score, 2000000000);
    EXPECT_EQ(c.planet, 1);
    // A hub under construction: nothing else is proposed meanwhile.
    building(1, 1, false);
    EXPECT_EQ(candidate(1, {{2, 90}}).score, 0);
}

TEST_F(AutoBuild, TheThresholdFollowsThePriority) {
    buildings(1, {1, 55});
    struct Case {
        int priority, points;
        bool proposes;
    } cases[] = {
        {1, 15, true}, {1, 14, false}, // 10 x 1.5
        {2, 10, true}, {2, 9, false},
        {3, 6, true},  {3, 5, false},  // 10 x 0.66, truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority * 100 + c.points);
        Bolygok[1].pPrioritas = uint8_t(c.priority);
        Bolygok[1].pAutoBuildOsszegyultPrioritas = 0;
        const AutoBuildCandidate k = candidate(1, {{2, c.points}});
        EXPECT_EQ(k.type, c.proposes ? 5 : 0); // the best food factory invented
        if (c.proposes) {
            const int l = c.priority == 1 ? 15 : c.priority == 3 ? 6 : 10;
            EXPECT_EQ(k.score, c.points * 10000 / l * (10 * c.priority + 20));
        }
    }
    // The stored value and the target must both reach the threshold.
    Bolygok[1].pPrioritas = 2;
    pass.targets[2] = 9;
    Bolygok[1].pProblemak[2] = 500000;
    pass.candidates[1] = AutoBuildCandidate{};
    AutoBuild_Candidate(1, pass);
    EXPECT_EQ(pass.candidates[1].score, 0);
}

TEST_F(AutoBuild, AThresholdBelowOneCountsAsOne) {
    buildings(1, {1, 55});
    struct Case {
        int threshold, priority;
    } cases[] = {{0, 2}, {1, 3}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        AutoBuildProblemaAlsoSzazalek[1] = c.threshold;
        Bolygok[1].pPrioritas = uint8_t(c.priority);
        Bolygok[1].pAutoBuildOsszegyultPrioritas = 0;
        const AutoBuildCandidate k = candidate(1, {{2, 3}});
        EXPECT_EQ(k.type, 5);
        EXPECT_EQ(k.score, 30000 * (10 * c.priority + 20));
    }
}

TEST_F(AutoBuild, TheWishListWalkStopsAtTheFirstUnmetInventedWish) {
    wishes({1, 13, 13}); // POWER_PLANTS, SPY_CENTRE, SPY_CENTRE
    struct Case {
        int plants;
        int type;
    } cases[] = {
        {0, 0},  // stops at the power plants, which the list cannot build
        {1, 26}, // stops at the second spy centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plants);
        clear_buildings(1);
        buildings(1, {1, 26});
        for (int i = 0; i < c.plants; ++i) building(1, 55);
        const AutoBuildCandidate k = candidate(1);
        EXPECT_EQ(k.type, c.type);
        EXPECT_EQ(k.score, c.type ? 30 * 10000 / 10 * 40 : 0);
    }
}

TEST_F(AutoBuild, AnEmpireWithATradePortPassesOverTradePortWishes) {
    buildings(1, {1, 55, 55});
    struct Case {
        std::vector<int> list;
        int previousPorts;
        int type;
    } cases[] = {
        {{16, 13}, 0, 50},
        {{16, 13}, 1, 26},
        {{16}, 1, 50}, // the last entry is still taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.size() * 10 + c.previousPorts);
        int j = 1;
        for (int g : c.list) AutoBuildEgyebEpitendok[1][j++] = g;
        AutoBuildEgyebEpitendok[1][j] = 0;
        pass.previousTradePorts[1] = c.previousPorts;
        EXPECT_EQ(candidate(1).type, c.type);
    }
}

TEST_F(AutoBuild, LabWishesKeepTheThreeKindsBalanced) {
    buildings(1, {1, 55, 55});
    wishes({5});
    struct Case {
        int ship, tank, building;
        int type;
    } cases[] = {{0, 0, 0, 14}, {10, 5, 9, 15}, {10, 5, 4, 16}, {10, 6, 5, 16}, {10, 6, 7, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tank * 10 + c.building);
        pass.previousLabTotal[1][1] = c.ship;
        pass.previousLabTotal[1][2] = c.tank;
        pass.previousLabTotal[1][3] = c.building;
        EXPECT_EQ(candidate(1).type, c.type);
    }
    // Twelve spy places are enough.
    wishes({13});
    pass.previousSpyTotal[1] = 11;
    EXPECT_EQ(candidate(1).type, 26);
    pass.previousSpyTotal[1] = 12;
    EXPECT_EQ(candidate(1).type, 0);
}

TEST_F(AutoBuild, AColonyShortOfEnergyAsksForThePowerPlantItCanBuild) {
    buildings(1, {1, 49, 50}); // 800 energy needed, 600 made
    wishes({14});
    AutoBuildCandidate k = candidate(1, {{2, 90}});
    EXPECT_EQ(k.type, 55);
    EXPECT_EQ(k.score, 1000000 * 40);
    // One of that type already building: nothing.
    building(1, 55, false);
    EXPECT_EQ(candidate(1).score, 0);
    // Only the fusion plant invented: that one.
    clear_buildings(1);
    buildings(1, {1, 49, 50});
    for (int inv : {133, 134, 135}) Talalmanyok[inv].rProjectAllapot[1] = 3;
    EXPECT_EQ(candidate(1).type, 52);
    // No power plant invented: nothing to propose, and no building of type 0.
    Talalmanyok[132].rProjectAllapot[1] = 3;
    k = candidate(1, {{2, 90}});
    EXPECT_EQ(k.score, 0);
    EXPECT_EQ(k.type, 0);
}

TEST_F(AutoBuild, RecreationScoresShrinkWithTheFacilitiesAlreadyRunning) {
    buildings(1, {1, 55});
    EXPECT_EQ(candidate(1, {{10, 20}}).type, 10); // equal scores: the earlier group (the park) keeps it
    building(1, 10);
    const AutoBuildCandidate k = candidate(1, {{10, 20}});
    EXPECT_EQ(k.type, 11); // the park's score is halved, the bar's is not
    EXPECT_EQ(k.score, 200000 / 10 * 40);
}

TEST_F(AutoBuild, APlanetWithoutProgrammeOrPriorityProposesNothingYetWaits) {
    struct Case {
        int programme, priority, year, month;
    } cases[] = {{0, 2, 2328, 1}, {1, 0, 2328, 1}, {11, 2, 2328, 1}, {255, 2, 2328, 1}, {1, 2, 2327, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programme * 10 + c.priority);
        Bolygok[1].pAutoBuild = uint8_t(c.programme);
        Bolygok[1].pPrioritas = uint8_t(c.priority);
        Ev = c.year;
        Honap = c.month;
        Bolygok[1].pAutoBuildOsszegyultPrioritas = 99;
        EXPECT_EQ(candidate(1).score, 0); // not even the hub it lacks
        EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, 100);
        candidate(1);
        EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, 100);
    }
}

TEST_F(AutoBuild, TheAccumulatedPriorityWeighsTheScore) {
    buildings(1, {1, 55});
    struct Case {
        int accumulated, factor;
    } cases[] = {{99, 40 + 5}, {39, 40 + 2}, {-1000, 0}, {-400, 40 - 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accumulated);
        Bolygok[1].pAutoBuildOsszegyultPrioritas = c.accumulated;
        EXPECT_EQ(candidate(1, {{2, 20}}).score, 20000 * c.factor);
    }
}

TEST_F(AutoBuild, EachEmpireBuildsItsCandidateIfItCanPay) {
    testsupport::LegacyDataDir data;
    data.write_text("txt03.txt", testsupport::text_table_file({{3, 2, 8, "Built:"}, {3, 2, 9, "@"}}));
    StringRead("txt03.txt");
    DEBUGX = true;
    Money[1] = 1.0e6;
    MoneyInit(true, 1);
    buildings(1, {1, 55});
    buildings(2, {1, 55});
    const int price = Talalmanyok[131].rGyartasAr; // the trade port's invention
    Talalmanyok[130].rGyartasAr = 100000000;       // the bank's: beyond empire 2's money
    pass.candidates[1] = AutoBuildCandidate{50, 500, 1};
    pass.candidates[2] = AutoBuildCandidate{49, 500, 2};
    MoneyHatar[3][2] = 77; // empire 3 has no candidate: its limit goes
    Bolygok[1].pAutoBuildOsszegyultPrioritas = 60;
    const double area = MoneyMennyi2(1, 2);
    AutoBuild_Build(pass);

    EXPECT_EQ(Epuletek[1][3].eTipus, 50);
    EXPECT_GT(Epuletek[1][3].eEpIdo, 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi2(1, 2), area - price);
    EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, 0);
    EXPECT_EQ(HanyTradePortVan[1], 1);
    EXPECT_EQ(MoneyHatar[1][2], 0);
    EXPECT_STREQ(Szovegek[7], "Built:Invention 131@Planet 1");
    EXPECT_EQ(SzovegSzin[7], 3);

    EXPECT_EQ(BuildingSlots(2), 2); // the money is held back instead
    EXPECT_EQ(MoneyHatar[2][2], 100000000 + 100);
    EXPECT_EQ(MoneyHatar[3][2], 0);

    // No site found (a terrain blocked all over): the planet drops out for a long time.
    testsupport::LegacyDataDir folder;
    testsupport::terrain_map blocked;
    std::memset(blocked.buildBlocking, 0xff, sizeof blocked.buildBlocking);
    testsupport::load_terrain(folder, {}, {testsupport::descriptor_paragraph{}}, {blocked});
    pass.candidates[2] = AutoBuildCandidate{};
    pass.candidates[1] = AutoBuildCandidate{2, 500, 1};
    AutoBuild_Build(pass);
    EXPECT_EQ(Bolygok[1].pAutoBuildOsszegyultPrioritas, -1000);
    EXPECT_EQ(BuildingSlots(1), 3);
    EXPECT_EQ(MoneyHatar[1][2], 0);
}

TEST_F(AutoBuild, TheDailyPassBuildsAHubForANewColonyFirst) {
    AutoBuildProblemaAlsoSzazalek[1] = 1;
    Bolygok[3].pTulaj = 1; // a new colony of empire 1 with a house only
    Bolygok[3].pAutoBuild = 1;
    Bolygok[3].pPrioritas = 1;
    Bolygok[3].pLakossag = 5000;
    building(3, 2);
    buildings(1, {1, 55}); // planet 1 with a hub, short of everything else
    buildings(2, {1, 55});
    Nap = 7;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Epuletek[3][2].eTipus, 1);
    EXPECT_EQ(Bolygok[3].pAutoBuildOsszegyultPrioritas, 0);
    EXPECT_EQ(BuildingSlots(1), 2);
    EXPECT_EQ(BuildingSlots(2), 3); // empire 2 built on its only planet
}

TEST_F(AutoBuild, AnAbandonedCandidateGetsNothingBuilt) {
    buildings(1, {1, 55});
    Bolygok[2].pAutoBuild = 1; // planet 2 has no building at all: it proposes a hub, then is given up
    Nap = 7;
    FRISSIT_Planet(true, 0);
    EXPECT_EQ(Bolygok[2].pTulaj, 0);
    EXPECT_EQ(BuildingSlots(2), 0);
    EXPECT_EQ(MoneyHatar[2][2], 0);
}

} // namespace
