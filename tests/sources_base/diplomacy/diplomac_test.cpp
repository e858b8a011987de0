#include "sources_base/diplomacy/diplomac.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/video_probe.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diplomac_test {
namespace {

// Three computer empires (empire 1 the human player) with one planet each: planet 1 at (0, 0), planet 2 at
// (300, 0), planet 3 at (0, 300), so every pair lies 300 or more apart and distance takes nothing off. Every relation
// record stands as a new game leaves it.
class Relations : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        ProgramPlayers = ProgramPlayers2 = 3;
        HanyBolygo = 3;
        for (int e = 1; e <= 3; ++e) {
            BirodalomEl[e] = 1;
            PlayerKi[e] = e == 1 ? 1 : 2;
            PlayerFaj[e] = 1;
            BirodalomVisszaSzamlalas[e] = 100;
            Bolygok[e].pTulaj = uint8_t(e);
        }
        Bolygok[2].px = 300.0f;
        Bolygok[3].py = 300.0f;
        for (auto& sor : Viszony)
            for (ViszonyTipus& r : sor) r = fresh();
    }
    void TearDown() override { Legacy_ResetAll(); }

    static ViszonyTipus fresh() { return testsupport::fresh_relation(); }
    // The empire's power is its planet's ground strength + 1.
    static void power(int e, int ero) { Bolygok[e].pTankEro = ero - 1; }
    // A fleet of the empire with this ship strength.
    static void fleet(int e, int ero) {
        const int f = ++OsszHanyFlotta;
        Flottak[f] = {};
        Flottak[f].fTulaj = uint8_t(e);
        Flottak[f].fOsszEro = ero;
    }
};

TEST_F(Relations, PowerRelationFollowsTheLogarithmOfThePowerRatio) {
    struct Case {
        int k, l;          // power of empire 1 and 2
        int kView, lView;  // vEroviszony of 1 towards 2 and of 2 towards 1
    } const cases[] = {
        {1, 1, 5000, 5000},
        {5, 1, 0, 9999},  // the float ratio 0.2 lies just above a fifth
        {10, 1, 0, 10000},
        {2, 1, 2847, 7153},
    };
    for (const Case& c : cases) {
        SetUp();
        power(1, c.k);
        power(2, c.l);
        FRISSIT_Viszony();
        EXPECT_FLOAT_EQ(BirodalomEro[1], float(c.k));
        EXPECT_EQ(Viszony[1][2].vEroviszony, c.kView) << c.k << ":" << c.l;
        EXPECT_EQ(Viszony[2][1].vEroviszony, c.lView) << c.k << ":" << c.l;
    }
    // Equal powers and nothing else on the record: the relation stays at 5000.
    SetUp();
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vViszony, 5000);
    EXPECT_EQ(Viszony[2][1].vViszony, 5000);
}

TEST_F(Relations, PowerCountsPopulationStrengthCapacityAndFleets) {
    Bolygok[1].pLakossag = 5999;           // 2
    Bolygok[1].pTankEro = 7;               // + 7 + 3 fortresses
    BolygoMennyiErodEro[1] = 3;
    Bolygok[1].pTermelesKapacitas0 = 150;  // + (150 + 250) / 200 = 2
    Bolygok[1].pTermelesKapacitas1 = 250;
    fleet(1, 20);
    Flottak[1].fOsszTankEro = 4;
    FRISSIT_Viszony();
    EXPECT_FLOAT_EQ(BirodalomEro[1], 1.0f + 2 + 10 + 2 + 20 + 4);
    EXPECT_FLOAT_EQ(BirodalomUrEro[1], 20.0f);
    EXPECT_EQ(BirodalomHanyBolygo[1], 1);
    EXPECT_EQ(BirodalomHanyBolygo[2], 1);
}

TEST_F(Relations, TreatyStatesCapTheRelation) {
    struct Case {
        int state, story, expected;
    } const cases[] = {
        {1, 10000, 3000}, // war: at most 3000
        {2, 10000, 5000}, // ceasefire: at most 5000
        {4, 0, 4000},     // non-aggression pact: at least 4000
        {5, 0, 7000},     // alliance: at least 7000
        {3, 10000, 9999}, // peace: no cap (the story part ages to 9999 first)
        {0, 0, 1},        // no treaty: no cap
    };
    for (const Case& c : cases) {
        SetUp();
        Viszony[1][2].vSzovetsegiAllapot = uint8_t(c.state);
        Viszony[1][2].vStoryViszony = int16_t(c.story);
        FRISSIT_Viszony();
        EXPECT_EQ(Viszony[1][2].vViszony, c.expected) << "state " << c.state;
    }
}

TEST_F(Relations, ComponentsAgeTowardTheirRestingValues) {
    struct Case {
        int state, regi, expected;
    } const cases[] = {
        {1, 6000, 5000}, // war: -8, capped at 5000
        {1, 3000, 2996}, // war: -8, +4 toward 5000
        {5, 3000, 5000}, // alliance: raised to 5000
        {4, 5000, 5002}, // pact: +6, then 4 back
        {3, 5100, 5096},
        {0, 9000, 5000},
    };
    for (const Case& c : cases) {
        SetUp();
        Viszony[1][2].vSzovetsegiAllapot = uint8_t(c.state);
        Viszony[1][2].vRegiHaboruk = int16_t(c.regi);
        FRISSIT_Viszony();
        EXPECT_EQ(Viszony[1][2].vRegiHaboruk, c.expected) << "state " << c.state << " from " << c.regi;
    }

    SetUp();
    ViszonyTipus& r = Viszony[1][2];
    r.vMegbizhatatlan = 1000;
    r.vLebukottKemek = 3;
    r.vDiplomTulSokszorZavartal = 7;
    r.vBaratiBeszelgetes = r.vNyomasgyakorlas = r.vTartalekBeszelgetes = r.vUdvozlesek = r.vMasokrolBeszeles = 12;
    r.vAlapDiplomViszony = 4000;
    r.vErzekeltEro = 4000;
    r.vSzivessegEgyenleg = 12000;
    FRISSIT_Viszony();
    EXPECT_EQ(r.vMegbizhatatlan, 995);
    EXPECT_EQ(r.vLebukottKemek, 0);
    EXPECT_EQ(r.vDiplomTulSokszorZavartal, 2);
    EXPECT_EQ(r.vMasokrolBeszeles, 7);
    EXPECT_EQ(r.vAlapDiplomViszony, 4003);
    EXPECT_EQ(r.vErzekeltEro, 4004);
    EXPECT_EQ(r.vSzivessegEgyenleg, 11999); // outside 0..10000: only drifts
    // 4003 at equal power, then the favours: + 0.3 x 6999.
    EXPECT_EQ(r.vDiplomViszony, 6102);
    // 5000 - 0.5 x 995 + 0.5 x (6102 - 5000) = 5053.5.
    EXPECT_EQ(r.vViszony, 5053);
    // The other direction is untouched by these components.
    EXPECT_EQ(Viszony[2][1].vViszony, 5000);
}

TEST_F(Relations, DiplomaticStandingWeighsMoreForTheStronger) {
    Viszony[1][2].vAlapDiplomViszony = 4003;   // ages to 4006
    Viszony[2][1].vAlapDiplomViszony = 4003;
    power(1, 4);                               // ratio 4 limited to 1.5; the other way 0.25 limited to 0.5
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vDiplomViszony, 5000 - 1491);
    EXPECT_EQ(Viszony[2][1].vDiplomViszony, 5000 - 497);
}

TEST_F(Relations, DistanceCountsOnlyBelowTheAverageOf300) {
    Bolygok[2].px = 150.0f; // planets 1 and 2 150 apart: 2500
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vTavolsag, 2500);
    EXPECT_EQ(Viszony[1][2].vViszony, 5000 - 1250);
    EXPECT_EQ(Viszony[1][3].vTavolsag, 5000);
    EXPECT_EQ(Viszony[2][3].vTavolsag, 7500); // 150 + 300 apart
    // Without planets the distance is 0, which counts as -2500.
    SetUp();
    PlayerKi[3] = 1; // a human empire: it outlives its planet
    Bolygok[3].pTulaj = 0;
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][3].vTavolsag, 0);
    EXPECT_EQ(Viszony[1][3].vViszony, 2500);
    EXPECT_EQ(Viszony[3][1].vViszony, 2500);
}

TEST_F(Relations, AllianceSystemRewardsSharedFriendsAndTreaties) {
    // Two living empires: exactly 5000, whatever a dead third's records say.
    BirodalomEl[3] = 0;
    Viszony[1][3].vViszony = Viszony[2][3].vViszony = 9000;
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vSzovetsegiRendszer, 5000);

    SetUp();
    Viszony[1][3].vViszony = Viszony[2][3].vViszony = 8500;           // + 3500 x 3500 / 7000 = 1750
    Viszony[1][3].vSzovetsegiAllapot = Viszony[2][3].vSzovetsegiAllapot = 5; // + 2 x 250 x 2 = 1000
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vSzovetsegiRendszer, 7750);
    EXPECT_EQ(Viszony[2][1].vSzovetsegiRendszer, 7750);

    SetUp();
    Viszony[1][3].vViszony = 8500;                       // one likes 3, the other hates it
    Viszony[2][3].vViszony = 1500;
    Viszony[1][3].vSzovetsegiAllapot = 5;                // and they stand on opposite sides
    Viszony[2][3].vSzovetsegiAllapot = 1;
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vSzovetsegiRendszer, 5000 - 1750 - 1000);
}

TEST_F(Relations, PlanetlessComputerEmpiresDieAfterTheirCountdown) {
    struct Case {
        bool withFleet;
        int diesOnRun;
    } const cases[] = {{false, 5}, {true, 100}};
    for (const Case& c : cases) {
        SetUp();
        Bolygok[2].pTulaj = 0;
        if (c.withFleet) fleet(2, 10);
        for (int run = 1; run < c.diesOnRun; ++run) {
            FRISSIT_Viszony();
            ASSERT_TRUE(BirodalomEl[2]) << "run " << run;
        }
        FRISSIT_Viszony();
        EXPECT_FALSE(BirodalomEl[2]) << "fleet " << c.withFleet;
        // Dead, it takes part in no relation pass: its records stay as they were.
        Viszony[1][2].vMegbizhatatlan = 100;
        FRISSIT_Viszony();
        EXPECT_EQ(Viszony[1][2].vMegbizhatatlan, 100);
    }

    // A planet regained resets the countdown.
    SetUp();
    Bolygok[2].pTulaj = 0;
    fleet(2, 10);
    for (int run = 0; run < 50; ++run) FRISSIT_Viszony();
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 50);
    Bolygok[2].pTulaj = 2;
    FRISSIT_Viszony();
    EXPECT_EQ(BirodalomVisszaSzamlalas[2], 100);
}

// A human empire without planets counts down one a day from 100, as its screens show, and falls on the hundredth
// run, whether or not it still has a fleet: the local player with the defeat's videos and the way to the main menu,
// another human seat of a network game (empire 2 here, as the other peer sees it) without them.
TEST_F(Relations, APlanetlessHumanEmpireCountsDownAndFallsAtZero) {
    const struct {
        const char* what;
        int empire;
        bool withFleet;
        std::vector<std::string> videos;
    } cases[] = {
        {"the local player, no fleet", 1, false, {"misc/altalanos_elvesztes.bik", "misc/end_gameover.bik"}},
        {"the local player with a fleet", 1, true, {"misc/altalanos_elvesztes.bik", "misc/end_gameover.bik"}},
        {"another human seat", 2, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlayerKi[c.empire] = 1;
        Bolygok[c.empire].pTulaj = 0;
        if (c.withFleet) fleet(c.empire, 10);
        GameStarted = true;
        AktKep = 2;
        for (int run = 1; run < 100; ++run) {
            FRISSIT_Viszony();
            ASSERT_TRUE(BirodalomEl[c.empire]) << "run " << run;
            ASSERT_EQ(BirodalomVisszaSzamlalas[c.empire], 100 - run) << "run " << run;
        }
        const int e = c.empire;
        EXPECT_EQ(testsupport::videos_opened([] { FRISSIT_Viszony(); }), c.videos);
        EXPECT_FALSE(BirodalomEl[e]);
        EXPECT_EQ(BirodalomVisszaSzamlalas[e], 0);
        const bool local = e == EN;
        EXPECT_EQ(AktKepKell, local ? 15 : 0) << "the main menu after the defeat";
        EXPECT_EQ(GameStarted, !local) << "the game was left";
    }
}

TEST_F(Relations, DangerStatesFollowWarsSpacePowerAndPlanets) {
    struct Case {
        const char* what;
        bool war;
        int ownSpace, enemySpace, planets, expected;
    } const cases[] = {
        {"peace", false, 0, 0, 3, 1},
        {"war, weaker enemy", true, 50, 10, 3, 2},
        {"war, equal enemy", true, 10, 10, 3, 2},
        {"war, stronger enemy", true, 10, 50, 3, 3},
        {"war, stronger enemy, two planets", true, 10, 50, 2, 4},
        {"peace, no planet", false, 0, 0, 0, 5},
        {"war, weaker enemy, no planet", true, 50, 10, 0, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        HanyBolygo = 6;
        Bolygok[1].pTulaj = 0;
        for (int i = 0; i < c.planets; ++i) Bolygok[4 + i].pTulaj = 1;
        if (c.war) Viszony[1][2].vSzovetsegiAllapot = 1;
        fleet(1, c.ownSpace);
        fleet(2, c.enemySpace);
        FRISSIT_Viszony();
        EXPECT_EQ(MiVeszelyAllapot[1], c.expected) << c.what;
    }
}

TEST_F(Relations, PactPartnersLearnEachOthersInventions) {
    Talalmanyok[7].rProjectAllapot[2] = 5;
    Talalmanyok[8].rProjectAllapot[2] = 3;
    Talalmanyok[9].rProjectAllapot[1] = 5;
    Viszony[1][2].vSzovetsegiAllapot = 4;
    FRISSIT_Viszony();
    EXPECT_EQ(Talalmanyok[7].rKemkedeshezIsmeri[1][2], 1);
    EXPECT_EQ(Talalmanyok[8].rKemkedeshezIsmeri[1][2], 0);
    EXPECT_EQ(Talalmanyok[9].rKemkedeshezIsmeri[2][1], 0); // 2's view of 1 is peace
}

TEST_F(Relations, DamagedComponentsAreClampedAndTheRunIsRepeatable) {
    Viszony[1][2].vStoryViszony = -30000;
    Viszony[1][2].vMegbizhatatlan = 32000;
    Viszony[2][1].vAlapDiplomViszony = -32000;
    Bolygok[3].pTankEro = -5; // a power of -4: no logarithm of it
    FRISSIT_Viszony();
    EXPECT_EQ(Viszony[1][2].vViszony, 0);
    EXPECT_EQ(Viszony[1][2].vStoryViszony, 0);
    EXPECT_EQ(Viszony[1][2].vMegbizhatatlan, 10000);
    EXPECT_EQ(Viszony[2][1].vDiplomViszony, 0);
    EXPECT_EQ(Viszony[3][1].vEroviszony, 10000);

    const uint64_t egyszer = (FRISSIT_Viszony(), testsupport::WorldHash());
    SetUp();
    Viszony[1][2].vStoryViszony = -30000;
    Viszony[1][2].vMegbizhatatlan = 32000;
    Viszony[2][1].vAlapDiplomViszony = -32000;
    Bolygok[3].pTankEro = -5;
    FRISSIT_Viszony();
    FRISSIT_Viszony();
    EXPECT_EQ(testsupport::WorldHash(), egyszer);
}

} // namespace
} // namespace diplomac_test
