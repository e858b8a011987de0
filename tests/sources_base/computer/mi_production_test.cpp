/*
 * Drives the computer empire's production and colonisation steps on a small world and checks the
 * orders, sales and fleet movements they leave in the global tables. MiProduction builds the
 * world; MiScrapping and MiColonisation derive from it and change only what their cases need. The
 * two steps share state: FRISSIT_MI_KOLONIZALAS sets VanUresBolygo, which FRISSIT_MI_GYARTAS reads
 * when it decides on a colony ship, while the production step counts the ships. Random choices
 * come from stream 10, so tests pin or replay RandSeed[10].
 */
#include "sources_base/computer/mi.h"

#include "sources_base/design/design.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/diplomacy_world.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

namespace mi_production_test {
namespace {

namespace fixture = testsupport::fixture;

// Computer empire 2 owns planets 2 (its main planet, at (300, 100)) and 4 (at (400, 400)); its computer
// designs are the fixture's fighter (hull 2), warship (hull 5), colony ship (13), terraformer (14) and tank
// (19). Planets 3 (at (200, 300)) and 5 (at (500, 100)) are free. Both lines of both planets have capacity.
class MiProduction : public testsupport::world_test {
  protected:
    // Some tests call this again inside a loop, so that each case starts from the base world and
    // not from the fleets and orders of the case before.
    void SetUp() override {
        world_test::SetUp();
        HanyBolygo = HanyBolygo2 = 5;
        Bolygok[4].pTulaj = 2;
        Bolygok[4].px = Bolygok[4].py = 400;
        Bolygok[5].pTulaj = 0;
        Bolygok[5].px = 500;
        Bolygok[5].py = 100;
        for (int p : {2, 4})
            Bolygok[p].pTermelesKapacitas0 = Bolygok[p].pTermelesKapacitas1 = 100;
        // Ownership is written straight into pTulaj, so the empire's planet count has to be set by
        // hand to match it.
        BirodalomHanyBolygo[2] = 2;
        MiFoBolygo[2] = 2;
        MiVeszelyAllapot[2] = 1;
        MiTervMutato[2][2] = fixture::VADASZ;
        MiTervMutato[2][5] = fixture::HARCOS;
        MiTervMutato[2][13] = fixture::KOLONIZALO;
        MiTervMutato[2][14] = fixture::TERRAFORMALO;
        MiTervMutato[2][19] = fixture::TANK;
    }

    static void expect_ship_line(int p, int a, int na, int b) {
        const BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        EXPECT_EQ(g.pProdTerv[0][0], a) << "planet " << p;
        EXPECT_EQ(g.pProdDarab[0][0], na) << "planet " << p;
        EXPECT_EQ(g.pProdTerv[0][1], b) << "planet " << p;
        EXPECT_EQ(g.pProdIsmetel[0][0], 0);
        EXPECT_EQ(g.pProdFlottaba[0][0], 0);
        EXPECT_EQ(g.pProdHatra[0], Tervek[2][a].tGyartasIdo) << "planet " << p;
        EXPECT_EQ(g.pProdKesz[0], 0);
    }

    // Replacing the whole structure empties both lines and also clears the redirection and the
    // progress, so the next production step sees the planet as new.
    static void idle(int p) { Bolygok[p].pGyartas = {}; }
};

TEST_F(MiProduction, IdleLinesGetFightersTimesThreeAndAWarshipAndDeliverToTheMainPlanet) {
    // The redirections and the finished count start with stale values on purpose. The step has to
    // overwrite them: the main planet ends with 0, the other planet with the main planet's number,
    // 2.
    Bolygok[4].pGyartas.pAtiranyitas = 9;
    Bolygok[2].pGyartas.pAtiranyitas = 4;
    Bolygok[2].pGyartas.pProdKesz[0] = 2;
    FRISSIT_MI_GYARTAS(2);
    expect_ship_line(2, fixture::VADASZ, 3, fixture::HARCOS);
    expect_ship_line(4, fixture::VADASZ, 3, fixture::HARCOS);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdDarab[0][1], 1);
    EXPECT_EQ(Bolygok[2].pGyartas.pAtiranyitas, 0);
    EXPECT_EQ(Bolygok[4].pGyartas.pAtiranyitas, 2);
    for (int p : {2, 4}) {
        EXPECT_EQ(Bolygok[p].pGyartas.pProdTerv[1][0], fixture::TANK);
        EXPECT_EQ(Bolygok[p].pGyartas.pProdDarab[1][0], 1);
        EXPECT_EQ(Bolygok[p].pGyartas.pProdHatra[1], Tervek[2][fixture::TANK].tGyartasIdo);
    }
    // Nothing of the other planets or empires is touched.
    EXPECT_EQ(Bolygok[1].pGyartas.pProdTerv[0][0], 0);
    EXPECT_EQ(Bolygok[3].pGyartas.pProdTerv[0][0], 0);
}

// The two lines of a planet are judged separately. An item at the head of planet 4's ship line
// keeps even its free second slot from being filled, yet the idle tank line beside it still gets
// its tank.
TEST_F(MiProduction, ABusyLineOrAPlanetWithoutCapacityIsLeftAlone) {
    Bolygok[4].pGyartas.pProdTerv[0][0] = fixture::SZALLITO;
    Bolygok[4].pGyartas.pProdHatra[0] = 7;
    Bolygok[2].pTermelesKapacitas0 = 0;
    Bolygok[2].pTermelesKapacitas1 = 0;
    FRISSIT_MI_GYARTAS(2);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[0][0], fixture::SZALLITO);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[0][1], 0);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdHatra[0], 7);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdTerv[0][0], 0);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdTerv[1][0], 0);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[1][0], fixture::TANK);
}

// An empty planet worth colonising sets a goal of one colony ship for the whole empire. Built and
// queued ships both count towards it, and only the main planet takes the order; planet 4 builds
// its usual ships.
TEST_F(MiProduction, TheMainPlanetBuildsALoneColonyShipWhileEmptyPlanetsAreWorthIt) {
    VanUresBolygo[2] = 1;
    FRISSIT_MI_GYARTAS(2);
    expect_ship_line(2, fixture::KOLONIZALO, 1, 0);
    expect_ship_line(4, fixture::VADASZ, 3, fixture::HARCOS);
    EXPECT_EQ(MiGyarthatoCuccok[2][3].Cel, 1);

    // One queued: the target is met.
    idle(2);
    // Planet 4 still holds its order from the first run, so its line stays busy and only planet 2
    // chooses again. The colony ship waits in the third slot, which shows that the count looks
    // beyond the head of the line.
    Bolygok[4].pGyartas.pProdTerv[0][2] = fixture::KOLONIZALO;
    FRISSIT_MI_GYARTAS(2);
    expect_ship_line(2, fixture::VADASZ, 3, fixture::HARCOS);
    // One built: met as well.
    idle(2);
    // Clearing planet 4 removes the queued colony ship, so the one in the fleet below must meet
    // the goal alone.
    idle(4);
    testsupport::fleet_with_ships(2, 0, 0, {fixture::KOLONIZALO});
    FRISSIT_MI_GYARTAS(2);
    EXPECT_EQ(MiGyarthatoCuccok[2][3].NormalDarab, 1);
    expect_ship_line(2, fixture::VADASZ, 3, fixture::HARCOS);
}

TEST_F(MiProduction, InDangerTheColonyShipComesOnlyOnADrawOfOneInThree) {
    VanUresBolygo[2] = 1;
    MiVeszelyAllapot[2] = 3;
    for (bool egy : {true, false}) {
        idle(2);
        idle(4);
        // Steps through seeds until the next draw from 1 to 3 is a 1 for the first pass and
        // anything else for the second, so both outcomes are tested without depending on luck.
        RandSeed[10] = 1;
        while ((testsupport::peek_draw(10, 1, 3) == 1) != egy)
            ++RandSeed[10];
        const uint32_t seed = RandSeed[10];
        FRISSIT_MI_GYARTAS(2);
        if (egy)
            expect_ship_line(2, fixture::KOLONIZALO, 1, 0);
        else
            expect_ship_line(2, fixture::VADASZ, 3, fixture::HARCOS);
        // A draw for each idle ship line, the main planet's and the other's.
        RandSeed[10] = seed;
        // Two draws made by hand give the seed expected afterwards. The step is then repeated from
        // the same starting seed, with both planets idle again because the first run filled their
        // lines.
        rndold(10, 1, 3);
        rndold(10, 1, 3);
        const uint32_t after = RandSeed[10];
        RandSeed[10] = seed;
        idle(2);
        idle(4);
        FRISSIT_MI_GYARTAS(2);
        EXPECT_EQ(RandSeed[10], after);
    }
}

// The special design is chosen only when the normal ones, built plus queued, outnumber the special
// ones. So 4 against 3 gives a special, 3 against 3 a normal, 2 + 2 against 3 a special, and 0
// against 0 a normal.
TEST_F(MiProduction, NormalAndSpecialWarshipsAlternate) {
    const int spec = testsupport::make_design(2, 7, 5, {{17, 1}});
    MiTervMutatoSpec[2][5] = int16_t(spec);
    struct Case {
        int normal, normalQueued, special;
        int expected;
    };
    const Case cases[] = {
        {4, 0, 3, spec}, {3, 0, 3, fixture::HARCOS}, {2, 2, 3, spec}, {0, 0, 0, fixture::HARCOS}};
    for (const Case& c : cases) {
        SetUp();
        // The world has just been rebuilt, so the design is made again with the same arguments;
        // the number kept in spec then refers to it in every case.
        testsupport::make_design(2, 7, 5, {{17, 1}});
        MiTervMutatoSpec[2][5] = int16_t(spec);
        for (int i = 0; i < c.normal; ++i)
            testsupport::fleet_with_ships(2, 0, 0, {fixture::HARCOS});
        for (int i = 0; i < c.special; ++i)
            testsupport::fleet_with_ships(2, 0, 0, {spec});
        // Planet 2's line is busy with the queued ones.
        Bolygok[2].pGyartas.pProdTerv[0][0] = fixture::SZALLITO;
        for (int i = 0; i < c.normalQueued; ++i)
            Bolygok[2].pGyartas.pProdTerv[0][1 + i] = fixture::HARCOS;
        FRISSIT_MI_GYARTAS(2);
        EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[0][1], c.expected)
            << c.normal << "+" << c.normalQueued << " vs " << c.special;
    }
}

// Ten tanks on a planet is the limit and nine is still below it. The limit holds for each planet,
// not for the empire: planet 2 orders another although the empire already has 10 + 9 = 19. TankNew
// takes the planet as a negative number.
TEST_F(MiProduction, APlanetHoldingTenTanksOrdersNoMore) {
    TankNew(-4, fixture::TANK, 10);
    TankNew(-2, fixture::TANK, 9);
    FRISSIT_MI_GYARTAS(2);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[1][0], 0);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdTerv[1][0], fixture::TANK);
    EXPECT_EQ(MiGyarthatoCuccok[2][6].NormalDarab, 19);
    EXPECT_EQ(MiGyarthatoCuccok[2][6].NormalSorban, 0); // counted before today's orders
}

TEST_F(MiProduction, TheShownPlanetsProductionPanelIsToldToRefresh) {
    AktPlanet = 4;
    PrVanShip = PrVanTank = true;
    StarmapProductMode = true;
    FRISSIT_MI_GYARTAS(2);
    EXPECT_TRUE(PrShipRemove && PrShipAdd && PrTankRemove && PrTankAdd);
    PrShipRemove = PrShipAdd = PrTankRemove = PrTankAdd = false;
    AktPlanet = 1;
    // Planet 4 must be idle again so that it really receives new orders; otherwise the flags would
    // stay down simply because nothing changed, and not because another planet is shown.
    idle(4);
    FRISSIT_MI_GYARTAS(2);
    EXPECT_FALSE(PrShipRemove || PrShipAdd || PrTankRemove || PrTankAdd);
}

// --- Scrapping ---------------------------------------------------------------------------------------------------

class MiScrapping : public MiProduction {
  protected:
    // A hull-5 design of the given strength and hit points (power sqrt(ero x hp)) and speed.
    static int design(int d, int32_t ero, int32_t hp, float speed) {
        // Callers pass equal strength and hit points so that the power is easy to read: 25 and 25
        // give sqrt(625) = 25.
        testsupport::make_design(2, d, 5);
        Tervek[2][d].tEro = ero;
        Tervek[2][d].tHP = hp;
        Tervek[2][d].tSebesseg = speed;
        return d;
    }
};

// The numbers stay clear of the limit whether the tenth is taken of the other ships or of all of
// them. Two ships of 25 make 50, below both 61 and 66; two of 35 make 70, above both 61 and 68.
// The third case repeats the first a day earlier and must sell nothing.
TEST_F(MiScrapping, OnDay20TheSlowestClassIsSoldWhenItIsATenthOfThePower) {
    struct Case {
        int nap;
        int32_t slow;
        bool sold;
    };
    // Two slow ships of power 25 (or 35) form the slowest class: 50 against 600 + 10 is sold, 70 is kept.
    const Case cases[] = {{20, 25, true}, {20, 35, false}, {19, 25, false}};
    for (const Case& c : cases) {
        SetUp();
        const int lassu = design(7, c.slow, c.slow, 0.05f);
        const int gyors = design(8, 600, 600, 0.10f);
        const int allo = design(9, 10, 10, 0.0f); // class 0: counted in the total, never the slowest
        const int a = testsupport::fleet_with_ships(2, 0, 0, {lassu});
        // A story fleet's ship counts in the power but is never sold.
        const int story = testsupport::fleet_with_ships(2, 0, 0, {lassu});
        Flottak[story].fAzonosito = 3;
        testsupport::fleet_with_ships(2, 0, 0, {gyors, allo});
        // Colony ships and bases are never weighed: a slow colony ship is not the slowest class.
        Tervek[2][fixture::KOLONIZALO].tSebesseg = 0.01f;
        Tervek[2][fixture::KOLONIZALO].tEro = Tervek[2][fixture::KOLONIZALO].tHP = 1;
        const int telepes = testsupport::fleet_with_ships(2, 0, 0, {fixture::KOLONIZALO});
        Nap = c.nap;
        // The sale is booked as income over the budget areas (a computer's income by its difficulty factor).
        const double penz = Money[2];
        const int ar = CsokkentettTervAr(2, lassu);
        FRISSIT_MI_GYARTAS(2);
        EXPECT_EQ(Flottak[telepes].fHanyHajo, 1);
        EXPECT_EQ(Flottak[story].fHanyHajo, 1) << c.nap << " " << c.slow;
        if (c.sold) {
            // The fleet's only ship is sold, so the emptied fleet passes to the free owner.
            EXPECT_EQ(Flottak[a].fTulaj, SZABAD_FLOTTA);
            EXPECT_GT(ar, 0);
            // Exactly one ship's price is expected. If the story fleet's ship of the same design
            // were sold too, the gain would be twice this.
            EXPECT_NEAR(Money[2] - penz, ar * NehezsegPenzSzorzo[Nehezseg], 1e-6);
        } else {
            EXPECT_EQ(Flottak[a].fHanyHajo, 1) << c.nap << " " << c.slow;
            EXPECT_NEAR(Money[2], penz, 1e-6);
        }
    }
}

// --- Colonisation ------------------------------------------------------------------------------------------------

class MiColonisation : public MiProduction {
  protected:
    // Planet 4 becomes free, so the empire keeps only its main planet, with its centre on the same
    // point. Day 11 of month 4 is neither in the first month nor day 10, so the search for empty
    // planets runs only when a colony ship exists.
    void SetUp() override {
        MiProduction::SetUp();
        Bolygok[4].pTulaj = 0;
        BirodalomHanyBolygo[2] = 1;
        MiBirodalomKozeppontX[2] = 300;
        MiBirodalomKozeppontY[2] = 100;
        Honap = 4;
        Nap = 11;
    }
    // A coloniser fleet of empire 2 at planet 2, counted by the production step.
    int coloniser(std::initializer_list<int> more = {}) {
        const int f = testsupport::fleet_with_ships(2, 300, 100, {fixture::KOLONIZALO});
        for (int d : more)
            HajoNew(f, d);
        // The order matters: the fleets are recounted after the extra ships have joined, and then
        // the production step counts the empire's ships for the colonisation step that the test
        // calls next.
        FlottakUjraSzamol();
        FRISSIT_MI_GYARTAS(2);
        return f;
    }
    static void explore(std::initializer_list<int> planets) {
        for (int p : planets)
            Bolygok[p].pFelderites[2] = 1;
    }
};

// With 5 planets an exploration level of 0 is enough; with 6 the level must be 1. A level of -1
// does not count even with 5 planets.
TEST_F(MiColonisation, FewPlanetsKeepEmptyPlanetsWorthItEvenUnexplored) {
    struct Case {
        int nap, honap, planets;
        int16_t felderites;
        bool expected;
    };
    // The search runs in the first month, on day 10 or with a colony ship.
    const Case cases[] = {{11, 3, 5, 0, true},   {11, 3, 6, 0, false}, {11, 3, 6, 1, true},
                          {11, 3, 5, -1, false}, {11, 4, 5, 0, false}, {10, 4, 5, 0, true}};
    for (const Case& c : cases) {
        Nap = c.nap;
        Honap = c.honap;
        BirodalomHanyBolygo[2] = c.planets;
        // Cleared for each case, so that a 1 left by the case before cannot pass for a result.
        VanUresBolygo[2] = 0;
        for (int p : {3, 4, 5})
            Bolygok[p].pFelderites[2] = c.felderites;
        FRISSIT_MI_KOLONIZALAS(2);
        EXPECT_EQ(VanUresBolygo[2], c.expected ? 1 : 0) << c.nap << "/" << c.honap << " " << c.planets;
    }
}

// Distances from (300, 100): planet 5 at (500, 100) is 200 away, planet 4 at (400, 400) is
// sqrt(100² + 300²) = 316. Planet 3 would be second at 224, so it also shows that unexplored
// planets are passed over when the second coloniser goes to planet 4.
TEST_F(MiColonisation, TheNearestExploredPlanetGetsTheColoniserAndOnTheWayItIsNotChosenAgain) {
    explore({4, 5});
    const int f = coloniser();
    FRISSIT_MI_KOLONIZALAS(2);
    // Planet 3 (unexplored) is never chosen; planet 5 at 200 beats planet 4 at 316 whatever the draws.
    EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[f].fCelTipus, 1);
    // With target type 1 the X field holds the number of the target planet, not a coordinate.
    EXPECT_EQ(int(Flottak[f].fCelX), 5);
    EXPECT_TRUE(Flottak[f].fFlags & fSpecKolonizalo);
    EXPECT_EQ(VanUresBolygo[2], 1);

    // The first fleet is still on its way to planet 5, so the second one must take the next best
    // planet.
    const int g = coloniser();
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(int(Flottak[g].fCelX), 4);
}

TEST_F(MiColonisation, ANewColonyFleetTakesTheVisibilityAndReturnsFromADangerousDestination) {
    explore({5});
    const int f = coloniser({fixture::HARCOS});
    Flottak[f].fLathato[7] = 1;
    FRISSIT_MI_KOLONIZALAS(2);
    // The colony ship leaves the warship behind in f and travels in a fleet of its own. That fleet
    // is found as the only other one owned by empire 2.
    int nf = 0;
    for (int g = 1; g <= OsszHanyFlotta; ++g)
        if (g != f && Flottak[g].fTulaj == 2) nf = g;
    ASSERT_GT(nf, 0);
    EXPECT_EQ(int(Flottak[nf].fCelX), 5);
    EXPECT_EQ(Flottak[nf].fLathato[7], 1);

    // A strong enemy at the destination: the coloniser joins its fleet again.
    FlottaOsszevon(f, nf);
    Viszony[2][3].vSzovetsegiAllapot = 1;
    const int ellenseg = FlottaNew("Enemy", 3, 0, 500, 100, 0.0f);
    // The enemy fleet is given no ships, so its totals are written directly, and only after
    // coloniser(), which recounts the fleets. It must also be visible to empire 2, which the next
    // line sets.
    Flottak[ellenseg].fOsszEro = Flottak[ellenseg].fOsszHP = 100000;
    Flottak[ellenseg].fLathato[2] = 1;
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(Flottak[f].fHanyHajo, 2);
    // Both ships must be in f and every other fleet slot must be free, so no empty or split-off
    // fleet is left behind.
    for (int g = 1; g <= OsszHanyFlotta; ++g)
        if (g != f && g != ellenseg) {
            EXPECT_EQ(Flottak[g].fTulaj, SZABAD_FLOTTA) << g;
        }
}

TEST_F(MiColonisation, AFleeingColoniserIsNotSent) {
    explore({5});
    const int f = coloniser();
    Viszony[2][3].vSzovetsegiAllapot = 1;
    // The enemy stands 3 units from the coloniser and far from planet 5, so here the danger is at
    // the start of the journey and not at its destination.
    const int ellenseg = FlottaNew("Enemy", 3, 0, 303, 100, 0.0f);
    Flottak[ellenseg].fOsszEro = Flottak[ellenseg].fOsszHP = 100000;
    Flottak[ellenseg].fLathato[2] = 1;
    Nehezseg = 4;
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_NE(Flottak[f].fCelTipus, 1);
    EXPECT_FALSE(Flottak[f].fFlags & fSpecKolonizalo);
}

TEST_F(MiColonisation, InANetworkGameEqualDistancesGoToTheFirstPlanetWithoutDraws) {
    explore({3, 4, 5});
    // Planets 3, 4 and 5 are now all exactly 200 from (300, 100), and the lowest number has to
    // win. The result and the untouched seed must be the same on every machine of a network game.
    Bolygok[3].px = 300;
    Bolygok[3].py = 300;
    Bolygok[4].px = 500;
    Bolygok[4].py = 100;
    MultiPlayerMode = true;
    const int f = coloniser();
    // Saved after coloniser(), whose production step may itself use the stream.
    const uint32_t seed = RandSeed[10];
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(int(Flottak[f].fCelX), 3);
    EXPECT_EQ(RandSeed[10], seed);
    MultiPlayerMode = false;
}

TEST_F(MiColonisation, TheDrawsOfSinglePlayerAreOnePerExploredCandidate) {
    explore({4, 5});
    MiUtolsoSzarKolonizalas[2] = 5; // excluded: no draw, but still worth colonising
    // With 6 planets the unexplored planet 3 no longer counts. Planet 4 is then the only candidate
    // that draws, which is why a single draw from 0 to 10 is replayed below.
    BirodalomHanyBolygo[2] = 6;
    const int f = coloniser();
    const uint32_t seed = RandSeed[10];
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(int(Flottak[f].fCelX), 4);
    RandSeed[10] = seed;
    rndold(10, 0, 10);
    const uint32_t after = RandSeed[10];
    EXPECT_EQ(VanUresBolygo[2], 1);
    // Cancels the journey so that the same coloniser can be sent again from the same seed.
    FlottaMozgat(f, 0, 0, 0, 0);
    RandSeed[10] = seed;
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(RandSeed[10], after);
}

// Colony ships and terraformers lose their use once no empty planet is left. Of the three ships in
// the fleet only the warship stays, and the terraformer queued on planet 4 is taken out while the
// item at the head of the line is kept.
TEST_F(MiColonisation, WhenTheLastEmptyPlanetIsTakenColonyShipsAndTerraformersGoTheSameDay) {
    BirodalomHanyBolygo[2] = 6;
    for (int p : {3, 4, 5})
        Bolygok[p].pTulaj = 3;
    const int f = coloniser({fixture::HARCOS, fixture::TERRAFORMALO});
    Bolygok[4].pTulaj = 2;
    Bolygok[4].pGyartas.pProdTerv[0][0] = fixture::SZALLITO;
    Bolygok[4].pGyartas.pProdTerv[0][1] = fixture::TERRAFORMALO;
    FRISSIT_MI_GYARTAS(2);
    // Starting from 1 makes this the run in which the last empty planet disappears; the fleet's
    // colony ship is what lets the search run on this date.
    VanUresBolygo[2] = 1;
    FRISSIT_MI_KOLONIZALAS(2);
    EXPECT_EQ(VanUresBolygo[2], 0);
    EXPECT_EQ(Flottak[f].fHanyHajo, 1);
    EXPECT_EQ(Flottak[f].fHanyKolonizalo, 0);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[0][1], 0);
    EXPECT_EQ(Bolygok[4].pGyartas.pProdTerv[0][0], fixture::SZALLITO);
}

} // namespace
} // namespace mi_production_test
