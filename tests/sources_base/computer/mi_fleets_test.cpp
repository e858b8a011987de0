#include "sources_base/computer/mi.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace mi_fleets_test {
namespace {

namespace fixture = testsupport::fixture;

// The fixture world (planet 1 of the human empire 1 at (100, 100), planet 2 of computer empire 2 at (300,
// 100), planet 3 free at (200, 300)) with empire 2 at war with empire 3, difficulty 4, a month after the
// start.
class MiFleets : public testsupport::world_test {
  protected:
    void SetUp() override {
        world_test::SetUp();
        for (auto& row : Viszony)
            for (ViszonyTipus& r : row)
                r = testsupport::fresh_relation();
        Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 1;
        BirodalomHanyBolygo[1] = BirodalomHanyBolygo[2] = 1;
        Nehezseg = 4;
        Honap = 4;
    }

    // A fleet without ships whose totals are set by hand: value = strength (hit points 1), one unit.
    static int fleet(int owner, float x, float y, int32_t value, float speed = 0.3f) {
        const int f = FlottaNew("Test", owner, 0, x, y, 0.0f);
        FlottaTipus& fl = Flottak[f];
        fl.fOsszEro = value;
        fl.fOsszHP = 1;
        fl.fHanyHajo = 1;
        fl.fSebesseg = speed;
        for (int e = 1; e <= 18; ++e)
            fl.fLathato[e] = 1;
        return f;
    }

    static void expect_order(int f, int move, int kind, float x, float y = 0.0f) {
        EXPECT_EQ(Flottak[f].fMozgasTipus, move) << "fleet " << f;
        EXPECT_EQ(Flottak[f].fCelTipus, kind) << "fleet " << f;
        EXPECT_NEAR(Flottak[f].fCelX, x, 1e-3) << "fleet " << f;
        EXPECT_NEAR(Flottak[f].fCelY, y, 1e-3) << "fleet " << f;
    }

    static int danger(int f) {
        float d = 0.0f;
        int t = 0;
        return CheckVeszelyesHely(f, Flottak[f].fx, Flottak[f].fy, 20.0f, false, &d, &t);
    }
};

// --- Danger ------------------------------------------------------------------------------------------------------

TEST_F(MiFleets, AThreatCountsByValueAgainstTheDifficultyDiscount) {
    struct Case {
        int nehezseg;
        int32_t own, threat;
        int expected;
    };
    // 100 x 0.9 = 90 and 100 x 0.7 = 70 are the thresholds.
    const Case cases[] = {{4, 89, 100, 2}, {4, 90, 100, 0}, {3, 89, 100, 2}, {3, 91, 100, 0},
                          {2, 69, 100, 2}, {2, 70, 100, 0}, {1, 80, 100, 0}, {1, 60, 100, 2}};
    for (const Case& c : cases) {
        Nehezseg = c.nehezseg;
        const int f = fleet(2, 300, 100, c.own);
        const int g = fleet(3, 310, 100, c.threat);
        float d = 0.0f;
        int t = 0;
        EXPECT_EQ(CheckVeszelyesHely(f, 300, 100, 20, false, &d, &t), c.expected)
            << c.nehezseg << " " << c.own << " " << c.threat;
        EXPECT_EQ(t, g);
        EXPECT_FLOAT_EQ(d, 10.0f);
        FlottaDelete(f);
        FlottaDelete(g);
    }
}

TEST_F(MiFleets, TreatiesDecideWhoThreatensAndFromHowFar) {
    struct Case {
        uint8_t allapot;
        float tav;
        int expected;
    };
    // Reach 20 at equal speed: war counts within 20, ceasefire, peace and no treaty within 10 (which is close
    // danger at equal speed), pacts never.
    const Case cases[] = {{1, 19, 2}, {1, 21, 0}, {2, 9, 3}, {2, 11, 0}, {3, 9, 3},
                          {3, 11, 0}, {0, 9, 3},  {4, 1, 0}, {5, 1, 0}};
    const int f = fleet(2, 300, 100, 1);
    for (const Case& c : cases) {
        Viszony[2][3].vSzovetsegiAllapot = c.allapot;
        const int g = fleet(3, 300 + c.tav, 100, 100);
        EXPECT_EQ(danger(f), c.expected) << int(c.allapot) << " at " << c.tav;
        FlottaDelete(g);
    }
}

TEST_F(MiFleets, TheSpeedDifferenceStretchesOrShrinksTheReach) {
    struct Case {
        float threatSpeed, tav;
        int expected;
    };
    // Own speed 0.3: faster by 0.1 (class 0) reaches 36, slower by 0.1 (class 10) 6.
    const Case cases[] = {{0.4f, 35, 2}, {0.4f, 37, 0}, {0.2f, 5, 2}, {0.2f, 7, 0}, {0.3f, 19, 2}};
    const int f = fleet(2, 300, 100, 1);
    for (const Case& c : cases) {
        const int g = fleet(3, 300, 100 + c.tav, 100, c.threatSpeed);
        EXPECT_EQ(danger(f), c.expected) << c.threatSpeed << " at " << c.tav;
        FlottaDelete(g);
    }
    EXPECT_EQ(mi_speed_class(0.3f, 0.4f), 0);
    EXPECT_EQ(mi_speed_class(0.3f, 0.3f), 5);
    EXPECT_EQ(mi_speed_class(0.4f, 0.3f), 10);
    EXPECT_EQ(mi_speed_class(5.0f, 0.0f), 10);
    EXPECT_EQ(mi_speed_class(0.0f, 5.0f), 0);
}

TEST_F(MiFleets, EmpiresWithoutPlanetsOrFarFromTheirOnlyPlanetAreNeverInDanger) {
    const int f = fleet(2, 300, 100, 1);
    fleet(3, 305, 100, 100);
    EXPECT_EQ(danger(f), 3);
    BirodalomHanyBolygo[2] = 0;
    EXPECT_EQ(danger(f), 0);

    // One planet: only within 20 (sum of the coordinate differences) of it.
    BirodalomHanyBolygo[2] = 1;
    const int far = fleet(2, 330, 100, 1);
    fleet(3, 335, 100, 100);
    EXPECT_EQ(danger(far), 0);
    BirodalomHanyBolygo[2] = 2;
    EXPECT_EQ(danger(far), 3);
}

TEST_F(MiFleets, InvisibleStoryAndEngagedFleetsAreNoThreat) {
    const int f = fleet(2, 300, 100, 1);
    const int g = fleet(3, 310, 100, 100);
    EXPECT_EQ(danger(f), 2);
    Flottak[g].fLathato[2] = 0;
    EXPECT_EQ(danger(f), 0);
    Flottak[g].fLathato[2] = 1;
    Flottak[g].fFlags |= fCsataban;
    EXPECT_EQ(danger(f), 0);
    Flottak[g].fFlags = 0;
    Flottak[g].fAzonosito = 77;
    EXPECT_EQ(danger(f), 0);
    // A damaged owner beyond the empires is skipped, not read past the relations.
    Flottak[g].fAzonosito = 0;
    Flottak[g].fTulaj = 40;
    EXPECT_EQ(danger(f), 0);
    EXPECT_FALSE(CheckVeszelyesVonal(f, 300, 100, 20));
    Flottak[g].fTulaj = 3;
    EXPECT_TRUE(CheckVeszelyesVonal(f, 300, 100, 20));
    EXPECT_FALSE(CheckVeszelyesVonal(f, 250, 100, 20)); // only the destination counts
}

TEST_F(MiFleets, AnglesAreClampedAndDegenerateAnglesAreZero) {
    const int f = fleet(2, 0, 0, 1);
    EXPECT_NEAR(BezartSzog(f, 10, 0, 0, 10), 90.0f, 1e-3);
    EXPECT_NEAR(BezartSzog(f, 10, 0, -10, 0), 171.89f, 0.01);
    EXPECT_NEAR(BezartSzog(f, 10, 0, 20, 0), 8.11f, 0.01);
    EXPECT_EQ(BezartSzog(f, 0, 0, 10, 0), 0.0f);
    EXPECT_EQ(BezartSzog(f, 10, 0, 0.0005f, 0), 0.0f);
}

TEST_F(MiFleets, SafetyWeightJoinsItsPiecesWithoutJumps) {
    // Own radar 30: full weight within 10 of home, then falling; the enemy (radar 40) has a planet at (0, 0).
    RadarHatotav2[2][1] = 30.0f;
    RadarHatotavSzorzo[2] = 1.0f;
    RadarHatotav2[3][1] = 40.0f;
    RadarHatotavSzorzo[3] = 1.0f;
    Bolygok[2].px = 1000;
    Bolygok[2].py = 0;
    Bolygok[3].pTulaj = 3;
    Bolygok[3].px = Bolygok[3].py = 0;
    struct Case {
        float x, expected;
    };
    const Case cases[] = {
        {995, 10000 + 0.5f * (995 - 130) + 28 * 40},
        {980, 10000 - 6 * (20 - 10) + 0.5f * (980 - 130) + 28 * 40},
        {960, 10000 - (10 * (40 - 30) + 4 * 30) + 0.5f * (960 - 130) + 28 * 40},
        {40, 10000 - (10 * (960 - 30) + 4 * 30) + 16 * 40},
        {100, 10000 - (10 * (900 - 30) + 4 * 30) + 4 * (100 - 50) + 20 * 40},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MenekulesSuly(0, 2, 3, c.x, 0), c.expected, 0.05) << c.x;
    // No planet at all: 10^5 away.
    EXPECT_NEAR(MenekulesSuly(0, 4, 5, 0, 0), 10000 - 10 * 100000.0f + 0.5f * 100000, 1);
}

// --- Flight ------------------------------------------------------------------------------------------------------

TEST_F(MiFleets, AFleetInDangerFleesStraightAwayFromTheThreat) {
    const int f = fleet(2, 300, 100, 10);
    fleet(3, 312, 100, 100);
    EXPECT_EQ(MenekulesHaKell(f, 0, 0), 2);
    expect_order(f, 1, 0, 290, 100);

    // Close danger from a moving threat: 3, and only directions of 140 degrees and more.
    const int h = fleet(2, 300, 100, 10);
    const int g = fleet(3, 302, 100, 100);
    FlottaMozgat(g, 1, 0, 400, 100);
    EXPECT_EQ(MenekulesHaKell(h, 0, 0), 3);
    EXPECT_GE(BezartSzog(h, 302, 100, Flottak[h].fCelX, Flottak[h].fCelY), 140.0f);
}

TEST_F(MiFleets, OnEasierDifficultiesAFleetInDangerIsStoppedOnEveryNinthDayMultiple) {
    struct Case {
        int nehezseg, ido;
        bool stopped;
    };
    const Case cases[] = {{1, 2700, true}, {1, 2701, false}, {2, 2700, true},  {2, 2750, false},
                          {3, 2700, true}, {3, 2750, false}, {4, 2700, false}, {4, 3600, false}};
    for (const Case& c : cases) {
        Nehezseg = c.nehezseg;
        Ido = c.ido;
        const int f = fleet(2, 300, 100, 10);
        const int g = fleet(3, 312, 100, 1000);
        FlottaMozgat(f, 1, 0, 500, 500);
        const int r = MenekulesHaKell(f, 0, 0);
        if (c.stopped) {
            EXPECT_EQ(r, 0) << c.nehezseg << " " << c.ido;
            expect_order(f, 0, 0, 0, 0);
        } else {
            EXPECT_EQ(r, 2) << c.nehezseg << " " << c.ido;
            expect_order(f, 1, 0, 290, 100);
        }
        FlottaDelete(f);
        FlottaDelete(g);
    }
}

TEST_F(MiFleets, NearTheMainFleetOrAheadOfTheThreatTheFleetKeepsItsCourse) {
    const int f = fleet(2, 300, 100, 10);
    fleet(3, 312, 100, 100);
    MiFoFlotta[2] = fleet(2, 315, 100, 10);
    FlottaMozgat(f, 1, 1, 1, 0);
    EXPECT_EQ(MenekulesHaKell(f, 1, 1), 0);
    expect_order(f, 1, 1, 1);

    // Heading for planet 1 (200 away); the threat 212 away from it: 5 or more further, the fleet goes on.
    MiFoFlotta[2] = 0;
    EXPECT_EQ(MenekulesHaKell(f, 1, 1), 0);
    expect_order(f, 1, 1, 1);
    // A moving threat only 2 further away: it flees.
    const int g = fleet(3, 298, 110, 100);
    FlottaMozgat(g, 1, 0, 0, 0);
    Flottak[g].fx = 302;
    Flottak[g].fy = 100;
    EXPECT_NE(MenekulesHaKell(f, 1, 1), 0);
    EXPECT_EQ(Flottak[f].fCelTipus, 0);
}

TEST_F(MiFleets, AThreatOnTheFleetsOwnPositionSendsItToTheOrigin) {
    const int f = fleet(2, 300, 100, 10);
    const int g = fleet(3, 300, 100, 100);
    FlottaMozgat(g, 1, 0, 0, 0);
    EXPECT_EQ(MenekulesHaKell(f, 0, 0), 3);
    expect_order(f, 1, 0, 0, 0);
}

TEST_F(MiFleets, ANearbyOwnFleetServesAsRefugeAndBothFollowEachOther) {
    const int f = fleet(2, 300, 100, 10);
    const int menedek = fleet(2, 296, 100, 10);
    fleet(3, 312, 100, 100);
    EXPECT_EQ(MenekulesHaKell(f, 0, 0), 2);
    expect_order(f, 1, 2, float(menedek));
    expect_order(menedek, 1, 2, float(f));
    EXPECT_TRUE(Flottak[menedek].fFlags & fSpecAtiranyitott);
    EXPECT_FALSE(Flottak[f].fFlags & fSpecAtiranyitott);
}

TEST_F(MiFleets, AFleeingColoniserRecordsItsPlanetForColonisationToAvoid) {
    const int f = fleet(2, 300, 100, 1);
    const int g = fleet(3, 305, 100, 100);
    FlottaMozgat(g, 1, 0, 0, 0);
    FlottaMozgat(f, 1, 1, 3, 0);
    Flottak[f].fFlags |= fSpecKolonizalo;
    EXPECT_EQ(MenekulesHaKell(f, 1, 3), 3);
    EXPECT_EQ(MiUtolsoSzarKolonizalas[2], 3);
}

TEST_F(MiFleets, IdleFleetsGatherButNeverWithTheMainFleet) {
    const int f = fleet(2, 100, 300, 5);
    const int fo = fleet(2, 110, 300, 50);
    MiFoFlotta[2] = fo;
    EXPECT_EQ(MenekulesHaKell(f, 0, 0), 0);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 0);

    const int tars = fleet(2, 100, 315, 5);
    fleet(2, 100, 285, 5); // as near, but later: the earlier wins
    EXPECT_EQ(MenekulesHaKell(f, 0, 0), 1);
    expect_order(f, 1, 2, float(tars));
    expect_order(tars, 1, 2, float(f));
    EXPECT_TRUE(Flottak[tars].fFlags & fSpecAtiranyitott);

    // A partner of only colonisers does not keep the flag; a story fleet is never handled.
    const int g = fleet(2, 200, 300, 5);
    const int telepes = fleet(2, 205, 300, 5);
    Flottak[telepes].fHanyKolonizalo = 1;
    EXPECT_EQ(MenekulesHaKell(g, 0, 0), 1);
    EXPECT_FALSE(Flottak[telepes].fFlags & fSpecAtiranyitott);
    Flottak[g].fAzonosito = 5;
    FlottaMozgat(g, 0, 0, 0, 0);
    EXPECT_EQ(MenekulesHaKell(g, 0, 0), 0);
    EXPECT_EQ(Flottak[g].fMozgasTipus, 0);
}

// --- The empire to attack and war --------------------------------------------------------------------------------

class MiWar : public MiFleets {
  protected:
    void SetUp() override {
        MiFleets::SetUp();
        for (int e = 1; e <= 3; ++e) {
            BirodalomTamadhat[e] = 1;
            for (int l = 1; l <= 3; ++l)
                BirodalomIsmeri[e][l] = 1;
        }
        Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 3;
        Bolygok[3].pTulaj = 3;
        BirodalomHanyBolygo[3] = 1;
        for (int p = 1; p <= 3; ++p)
            Bolygok[p].pFelderites[2] = 1;
        MiFoFlotta[2] = fleet(2, 300, 100, 100);
        Flottak[MiFoFlotta[2]].fOsszTankEro = 50;
    }
};

TEST_F(MiWar, TheEmpireToAttackIsTheLeastLikedInReach) {
    EXPECT_EQ(MI_KitAkarTamadni(2), 1); // equal scores: the lowest number
    Viszony[2][1].vSzovetsegiAllapot = 4;
    EXPECT_EQ(MI_KitAkarTamadni(2), 3);
    Viszony[2][1].vSzovetsegiAllapot = 3;
    // The story shields the local player from empire 2.
    StoryAdat.Protection[2 - 1] = 1;
    EXPECT_EQ(MI_KitAkarTamadni(2), 3);
    MultiPlayerMode = true;
    EXPECT_EQ(MI_KitAkarTamadni(2), 1);
    MultiPlayerMode = false;
    StoryAdat.Protection[2 - 1] = 0;
    // Out of reach: the planet's defence above the main fleet's ground strength (x 1.2 from difficulty 3).
    Bolygok[1].pTankEro = 45;
    EXPECT_EQ(MI_KitAkarTamadni(2), 3);
    Bolygok[1].pTankEro = 42;
    EXPECT_EQ(MI_KitAkarTamadni(2), 1);
    Bolygok[1].pTankEro = 45;
    Nehezseg = 2;
    EXPECT_EQ(MI_KitAkarTamadni(2), 1);
    // A main fleet of the target four times as strong keeps it off.
    MiFoFlotta[1] = fleet(1, 100, 100, 404);
    EXPECT_EQ(MI_KitAkarTamadni(2), 3);
    // Already at war: nobody.
    Viszony[2][3].vSzovetsegiAllapot = 1;
    EXPECT_EQ(MI_KitAkarTamadni(2), 0);
}

TEST_F(MiWar, AWarIsDeclaredOnOneDrawIn720) {
    BirodalomTamadhat[1] = 0;
    BirodalomMiotaIsmeri[2][3] = -1;
    Nehezseg = 2;
    auto seed_for = [](bool one) {
        for (uint32_t s = 1;; ++s) {
            RandSeed[10] = s;
            if ((testsupport::peek_draw(10, 1, 720) == 1) == one) return s;
        }
    };
    const uint32_t hit = seed_for(true), miss = seed_for(false);

    RandSeed[10] = miss;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 3);
    // Not yet known long enough: no draw at all.
    BirodalomMiotaIsmeri[2][3] = 0;
    RandSeed[10] = hit;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 3);
    EXPECT_EQ(RandSeed[10], hit);
    BirodalomMiotaIsmeri[2][3] = -1;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 1);
}

TEST_F(MiWar, AnEmpireWithoutPlanetsDeclaresWarAtOnceAndWarsWithTheDeadEnd) {
    BirodalomTamadhat[1] = 0;
    BirodalomMiotaIsmeri[2][3] = -1;
    BirodalomHanyBolygo[2] = 0;
    RandSeed[10] = 1;
    while (testsupport::peek_draw(10, 1, 720) == 1)
        ++RandSeed[10];
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 1);
    BirodalomEl[3] = 0;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Viszony[2][3].vSzovetsegiAllapot, 0);
    EXPECT_EQ(Viszony[3][2].vSzovetsegiAllapot, 0);
}

// --- Targets and orders ------------------------------------------------------------------------------------------

// Empire 2 at war with empire 3, which owns planet 3 explored by empire 2; the main fleet of three warships
// with one tank (ground strength 10) stands at (250, 100).
class MiTargets : public MiFleets {
  protected:
    void SetUp() override {
        MiFleets::SetUp();
        Nehezseg = 2;
        BirodalomTamadhat[2] = BirodalomTamadhat[3] = 1;
        Bolygok[3].pTulaj = 3;
        Bolygok[3].pFelderites[2] = 1;
        BirodalomHanyBolygo[3] = 1;
        M = testsupport::fleet_with_ships(2, 250, 100, {fixture::HARCOS, fixture::HARCOS, fixture::HARCOS});
        TankNew(M, fixture::TANK, 1);
        MiFoFlotta[2] = M;
        MiFoBolygo[2] = 2;
    }
    int M = 0;
};

TEST_F(MiTargets, NoTargetIsChosenInTheFirstMonth) {
    ASSERT_EQ(Flottak[M].fOsszTankEro, 10);
    Honap = 3;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_NE(Flottak[M].fMozgasTipus, 2);
    Honap = 4;
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 1, 3);
}

TEST_F(MiTargets, APlanetDefendedBeyondTheGroundStrengthIsNoTarget) {
    Bolygok[3].pTankEro = 11;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_NE(Flottak[M].fMozgasTipus, 2);
    // Unless the empire has no planet: any known enemy planet then.
    BirodalomHanyBolygo[2] = 0;
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 1, 3);
}

TEST_F(MiTargets, GuardedEmpiresPlanetsAreSparedUntilTheyAreAmongTheStrongest) {
    Bolygok[3].pTulaj = 5;
    BirodalomEl[5] = 1;
    ProgramPlayers = 5;
    Viszony[2][5].vSzovetsegiAllapot = 1;
    BirodalomEro[2] = 10;
    BirodalomEro[5] = 5;
    StoryAdat.ProtectEmpire5 = 1;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_NE(Flottak[M].fMozgasTipus, 2);
    BirodalomEro[5] = 20; // now the strongest: no guard
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 1, 3);
}

TEST_F(MiTargets, AnEnemyFleetCarryingTanksAgainstAnOwnPlanetIsHuntedFromFurther) {
    // Equal speed (class 5): range 20 without tanks, 100 with them, 200 when it menaces a planet.
    ASSERT_GT(Flottak[M].fOsszEro, 10);
    const int g = fleet(3, 250, 250, 10, Flottak[M].fSebesseg);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_NE(Flottak[M].fCelTipus, 2); // 150 / 3 = 50 beyond 20
    Flottak[g].fOsszTankEro = 100;
    Bolygok[3].pTankEro = 1000; // no planet target
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 2, float(g)); // 50 within 100

    // 390 away: 130 after the division; only the menace doubles the range to 200.
    FlottaMozgat(M, 0, 0, 0, 0);
    Flottak[g].fx = 250;
    Flottak[g].fy = 490;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fMozgasTipus, 1);
    FlottaMozgat(g, 2, 1, 2, 0);
    FlottaMozgat(M, 0, 0, 0, 0);
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 2, float(g));
}

TEST_F(MiTargets, OnTheEasiestDifficultyTheMainFleetAttacksOnTheDaysADrawOf50Hits) {
    Nehezseg = 1;
    FlottaMozgat(M, 1, 0, 250, 100); // moving: no scouting order, whose draw would mix in
    RandSeed[10] = 4242;
    // The fleet step draws nothing else here: the expected days follow from the stream alone.
    std::vector<int> napok;
    for (int nap = 1; nap <= 200; ++nap)
        if (rndold(10, 1, 50) == 1) napok.push_back(nap);
    ASSERT_FALSE(napok.empty());
    RandSeed[10] = 4242;
    int elso = 0;
    for (int nap = 1; nap <= 200 && elso == 0; ++nap) {
        FRISSIT_MI_FLOTTAK(2);
        if (Flottak[M].fMozgasTipus == 2)
            elso = nap;
        else
            EXPECT_EQ(Flottak[M].fCelTipus, 0) << nap; // scouting in the meantime
    }
    EXPECT_EQ(elso, napok[0]);
    expect_order(M, 2, 1, 3);
}

TEST_F(MiTargets, AnUncomfortableTargetMakesTheMainFleetFetchTanksFirst) {
    // Defence 8: 1.5 x 8 and 2 x 8 exceed the ground strength 10, so the fleet is not comfortable. Planet 2
    // holds five tanks; the fleet (capacity 3, one tank) is 50 away from it.
    Bolygok[3].pTankEro = 8;
    TankNew(-2, fixture::TANK, 5);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(MiMennyiIdeigTartATankPakoloFazis[2], 300);
    expect_order(M, 1, 1, 2);

    // Loaded full: the phase ends and the attack goes ahead.
    Flottak[M].fx = 300;
    FlottaMozgat(M, 0, 0, 0, 0);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fHanyTank, 3);
    EXPECT_EQ(MiMennyiIdeigTartATankPakoloFazis[2], 0);
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 2, 1, 3);
}

// --- Tanks -------------------------------------------------------------------------------------------------------

TEST_F(MiTargets, TheMainFleetLoadsTheBestTanksOfANearbyPlanetAndLeavesItsWorstForThem) {
    Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 3;
    const int jobb = testsupport::make_design(2, 7, 20, {{17, 1}});
    Flottak[M].fx = 310;
    TankNew(-2, fixture::TANK, 5);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fHanyTank, 3);
    EXPECT_EQ(Bolygok[2].pHanyTank, 3);

    // Full hold, better tanks on the planet: three of the worst go down, three of the best come up.
    TankNew(-2, jobb, 3);
    FRISSIT_MI_FLOTTAK(2);
    int jobbak = 0, rosszak = 0;
    for (int k = 1; k <= OsszHanyTank; ++k)
        if (Tankok[k].kTerv != SZABAD_TERV && Tankok[k].kTulaj == M)
            (Tankok[k].kTerv == jobb ? jobbak : rosszak) += Tankok[k].kDarab;
    EXPECT_EQ(jobbak, 3);
    EXPECT_EQ(rosszak, 0);
    EXPECT_EQ(Bolygok[2].pHanyTank, 6);
}

TEST_F(MiTargets, AGroundBattleOnTheNearestPlanetStopsTheExchange) {
    Flottak[M].fx = 310;
    TankNew(-2, fixture::TANK, 5);
    Bolygok[2].pHarcbanAll = 1;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fHanyTank, 1);
}

TEST_F(MiTargets, AfterAFlightAllTanksAreUnloadedAndNoneLoadedFor60Days) {
    Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 1;
    Bolygok[3].pTankEro = 1000;
    Nehezseg = 4; // no stopping instead of fleeing
    TankNew(M, fixture::TANK, 1);
    Flottak[M].fx = 305;
    const int g = fleet(3, 315, 100, 1000000);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fMozgasTipus, 1); // fled
    EXPECT_EQ(Flottak[M].fHanyTank, 0);
    EXPECT_EQ(Bolygok[2].pHanyTank, 2);
    EXPECT_EQ(MiMennyiIdeigNemPakolhatFelTankot[2], 60);

    FlottaDelete(g);
    FlottaMozgat(M, 0, 0, 0, 0);
    for (int nap = 1; nap < 60; ++nap) {
        FRISSIT_MI_FLOTTAK(2);
        ASSERT_EQ(Flottak[M].fHanyTank, 0) << nap;
    }
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(MiMennyiIdeigNemPakolhatFelTankot[2], 0);
    EXPECT_EQ(Flottak[M].fHanyTank, 2);
}

TEST_F(MiTargets, WithoutAnOwnPlanetWithin30TheFleeingFleetKeepsItsTanks) {
    Flottak[M].fx = 340;
    Nehezseg = 4;
    BirodalomHanyBolygo[2] = 2;
    fleet(3, 350, 100, 1000000);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(Flottak[M].fHanyTank, 1);
    EXPECT_EQ(MiMennyiIdeigNemPakolhatFelTankot[2], 0);
}

// --- Orders of the other fleets and of an idle main fleet --------------------------------------------------------

TEST_F(MiTargets, OtherFleetsJoinTheMainFleetButColonisersAndFollowersOnTheirWayDoNot) {
    Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 3;
    const int g = fleet(2, 0, 0, 5);
    const int telepes = fleet(2, -100, 0, 5);
    FlottaMozgat(telepes, 1, 1, 3, 0);
    Flottak[telepes].fFlags |= fSpecKolonizalo;
    const int koveto = fleet(2, -200, 0, 5);
    FlottaMozgat(koveto, 1, 0, 50, 50);
    Flottak[koveto].fFlags |= fSpecAtiranyitott;
    const int csak = fleet(2, -300, 0, 0);
    Flottak[csak].fHanyKolonizalo = 1;
    FRISSIT_MI_FLOTTAK(2);
    expect_order(g, 1, 2, float(M));
    EXPECT_TRUE(Flottak[g].fFlags & fSpecAtiranyitott);
    expect_order(telepes, 1, 1, 3);
    expect_order(koveto, 1, 0, 50, 50);
    expect_order(csak, 1, 2, float(M));
    EXPECT_FALSE(Flottak[csak].fFlags & fSpecAtiranyitott);
}

TEST_F(MiTargets, AMainFleetWithoutShipsGoesHomeAndAnIdleOneScoutsNearTheCentre) {
    Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 3;
    Flottak[M].fx = 0; // too far to gather with
    const int ures = FlottaNew("Empty", 2, 0, 250, 100, 0.0f);
    MiFoFlotta[2] = ures;
    FRISSIT_MI_FLOTTAK(2);
    expect_order(ures, 1, 1, 2);

    // Planet 2 and the fleet at (15, 15), cell (11, 11); the centre too. The cells two steps away are to be
    // scouted; the first of the nearest is (9, 11), whose corner is (-60, 0).
    MiFoFlotta[2] = M;
    FlottaMozgat(M, 0, 0, 0, 0);
    Bolygok[2].px = Bolygok[2].py = 15;
    MiBirodalomKozeppontX[2] = MiBirodalomKozeppontY[2] = 15;
    Flottak[M].fx = Flottak[M].fy = 15;
    FRISSIT_MI_FLOTTAK(2);
    expect_order(M, 1, 0, -60, 0);
    EXPECT_EQ(MiFelderitesRacs[2][11][11], 2);
    EXPECT_EQ(MiFelderitesRacs[2][10][12], 2);
    EXPECT_EQ(MiFelderitesRacs[2][9][11], 1);
    EXPECT_EQ(MiFelderitesRacs[2][13][13], 1);
    EXPECT_EQ(MiFelderitesRacs[2][14][11], 0);
    // Visited: the fleet's own cell turns to 2 and the next cell is taken, (9, 10) now the nearest.
    Flottak[M].fx = -60;
    Flottak[M].fy = 0;
    FlottaMozgat(M, 0, 0, 0, 0);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(MiFelderitesRacs[2][9][11], 2);
    expect_order(M, 1, 0, -60, -30);
}

TEST_F(MiTargets, TheDesignRefitTimerRunsOutIntoARefit) {
    MiMennyiIdeigNemLehetTervUpgrade[2] = 2;
    MiMennyiIdeigNemPakolhatFelTankot[2] = 5;
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[2], 1);
    EXPECT_EQ(MiTervMutato[2][5], 0);
    FRISSIT_MI_FLOTTAK(2);
    EXPECT_EQ(MiMennyiIdeigNemLehetTervUpgrade[2], 0);
    EXPECT_GT(MiTervMutato[2][5], 0);
    EXPECT_EQ(MiMennyiIdeigNemPakolhatFelTankot[2], 3);
}

// --- Golden log of the orders ------------------------------------------------------------------------------------

struct OrderRow {
    int nap, fleet, move, kind;
    float x, y;
    bool operator==(const OrderRow& o) const {
        return nap == o.nap && fleet == o.fleet && move == o.move && kind == o.kind && std::fabs(x - o.x) < 1e-3f &&
               std::fabs(y - o.y) < 1e-3f;
    }
};

void PrintTo(const OrderRow& r, std::ostream* os) {
    *os << "{day " << r.nap << ", fleet " << r.fleet << ", " << r.move << ", " << r.kind << ", " << r.x << ", " << r.y
        << "}";
}

// Three days of the fleet step; every order that changes a fleet's record is logged. Derived by hand:
// day 1 (the first month): no target; the standing main fleet scouts. Planet 2 at (300, 100) lies in cell (21, 14),
// so cells 19 and 20 of its 5 x 5 block are to be scouted; the fleet's cell (19, 14) is covered. With the centre
// cell (21, 14), cell (19, 13) scores sqrt(5) + 1/3, the least: its corner (240, 60). The other fleet follows the
// main fleet. Day 2: planet 3 of the enemy, undefended, is attacked. Day 3: a strong enemy fleet idles 5 east of
// the follower (close danger, downgraded to 2 for an idle threat): in state 2 with a fleet target the follower keeps
// nearest to the main fleet's direction among the directions at least 80 degrees off the threat: north, (0, 10).
TEST_F(MiTargets, GoldenLogOfIssuedMoveOrders) {
    Nehezseg = 4;
    Honap = 3;
    MiBirodalomKozeppontX[2] = 300;
    MiBirodalomKozeppontY[2] = 100;
    BirodalomHanyBolygo[2] = 2;
    const int G = fleet(2, 0, 0, 5, Flottak[M].fSebesseg);
    std::vector<OrderRow> log;
    auto snapshot = [] {
        std::vector<OrderRow> rows;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            rows.push_back({0, f, Flottak[f].fMozgasTipus, Flottak[f].fCelTipus, Flottak[f].fCelX, Flottak[f].fCelY});
        return rows;
    };
    for (int nap = 1; nap <= 3; ++nap) {
        if (nap == 2) Honap = 4;
        if (nap == 3) {
            const int E = fleet(3, 5, 0, 1000000, Flottak[M].fSebesseg);
            Flottak[E].fOsszHP = 1000000;
        }
        const std::vector<OrderRow> before = snapshot();
        FRISSIT_MI_FLOTTAK(2);
        const std::vector<OrderRow> after = snapshot();
        for (size_t i = 0; i < after.size(); ++i) {
            OrderRow r = after[i];
            r.nap = nap;
            OrderRow b = i < before.size() ? before[i] : OrderRow{};
            b.nap = nap;
            if (!(r == b)) log.push_back(r);
        }
    }
    const std::vector<OrderRow> golden = {
        {1, M, 1, 0, 240, 60},
        {1, G, 1, 2, float(M), 0},
        {2, M, 2, 1, 3, 0},
        {3, G, 1, 0, 0, 10},
    };
    EXPECT_EQ(log, golden);
}

// --- Determinism -------------------------------------------------------------------------------------------------

// Two computer empires with fleets, tanks, colonisers and a war over 40 days of their daily steps and the
// strategic tick.
uint64_t mi_scripted_run() {
    Legacy_ResetAll();
    testsupport::build_diplomacy_world(3);
    for (int p = 4; p <= 8; ++p) {
        Bolygok[p].px = float(40 * p);
        Bolygok[p].py = float(30 * (p % 3));
        Bolygok[p].pFelderites[2] = Bolygok[p].pFelderites[3] = 1;
    }
    Bolygok[3].pTulaj = 3;
    Bolygok[3].pTermelesKapacitas0 = Bolygok[2].pTermelesKapacitas0 = 100;
    Bolygok[3].pTermelesKapacitas1 = Bolygok[2].pTermelesKapacitas1 = 100;
    Honap = 4;
    Nehezseg = 4;
    for (int e = 1; e <= 3; ++e)
        BirodalomTamadhat[e] = 1;
    Viszony[2][3].vSzovetsegiAllapot = Viszony[3][2].vSzovetsegiAllapot = 1;
    BirodalomHanyBolygo[2] = BirodalomHanyBolygo[3] = 1;
    for (int e = 2; e <= 3; ++e) {
        MiTervMutato[e][2] = fixture::VADASZ;
        MiTervMutato[e][5] = fixture::HARCOS;
        MiTervMutato[e][13] = fixture::KOLONIZALO;
        MiTervMutato[e][19] = fixture::TANK;
        MiFoBolygo[e] = e;
        VanUresBolygo[e] = 1;
        const int f = testsupport::fleet_with_ships(e, Bolygok[e].px + 5, Bolygok[e].py,
                                                    {fixture::HARCOS, fixture::HARCOS});
        TankNew(f, fixture::TANK, 1);
        testsupport::fleet_with_ships(e, Bolygok[e].px - 5, Bolygok[e].py, {fixture::KOLONIZALO});
        testsupport::fleet_with_ships(e, Bolygok[e].px, Bolygok[e].py + 40, {fixture::HARCOS});
        TankNew(-e, fixture::TANK, 4);
    }
    RandSeed[10] = 777;
    IdoSpeedSzorzo = 16;
    const uint64_t start = testsupport::WorldHash();
    for (int nap = 1; nap <= 40; ++nap) {
        Nap = nap % 30 + 1;
        Ido += 50;
        FRISSIT_MI_SZAMOLAS();
        for (int e = 2; e <= 3; ++e) {
            FRISSIT_MI_GYARTAS(e);
            FRISSIT_MI_KOLONIZALAS(e);
            FRISSIT_MI_FLOTTAK(e);
        }
        for (int t = 0; t < 4; ++t) {
            ++Ido2;
            FRISSIT_Starmap();
        }
    }
    const uint64_t hash = testsupport::WorldHash();
    // The days did something: orders, queues and draws changed the world.
    EXPECT_NE(hash, start);
    EXPECT_NE(Bolygok[2].pGyartas.pProdTerv[0][0], 0);
    EXPECT_NE(RandSeed[10], 777u);
    Legacy_ResetAll();
    return hash;
}

TEST(MiFleetsDeterminism, TheSameScriptedDaysEndWithTheSameWorld) {
    const uint64_t first = mi_scripted_run();
    EXPECT_EQ(first, mi_scripted_run());
}

} // namespace
} // namespace mi_fleets_test
