/*
 * Runs the production stage on a small world and checks what it changes: the time left on a line's
 * head unit, the money taken, the order of the queue and where finished units go. A test fills a
 * planet's row with queue, calls Starmap_ProductionStage directly or through finish_next, then
 * reads the planet, the owner's money and the fleets. These live in global tables filled by SetUp,
 * so a test that walks through several cases calls SetUp again for each one. The last test calls
 * Legyart, which delivers units, without a queue.
 */
#include "sources_base/galaxy/starmap_production.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testsupport;

// The fixture world (planet 1 of the human empire 1, planet 2 of the computer empire 2, planet 3 free) at speed
// multiplier 4, both planets with a capacity of 100 on both lines and money to spare; design A is the warship
// (production time 600, price 1200), B the coloniser (300, 900), T the tank (100, 100) and U a space base (50, 500).
class Production : public world_test {
protected:
    static constexpr int A = fixture::HARCOS, B = fixture::KOLONIZALO, T = fixture::TANK;
    static constexpr int U = fixture::TERVEK + 1;

    void SetUp() override {
        world_test::SetUp();
        IdoSpeedSzorzo = 4;
        Nehezseg = 2;
        // The three empires get the same times and prices, so a difference between owners in a
        // test comes from the rules and not from the designs.
        for (int e = 1; e <= 3; ++e) {
            make_design(e, U, 5);
            Tervek[e][U].tUrbazis = 1;
            times(e, A, 600, 1200);
            times(e, B, 300, 900);
            times(e, T, 100, 100);
            times(e, U, 50, 500);
            Money[e] = 100000;
        }
        MoneyInit(true, 0);
        for (int p = 1; p <= 2; ++p) Bolygok[p].pTermelesKapacitas0 = Bolygok[p].pTermelesKapacitas1 = 100;
        for (int p = 1; p <= 3; ++p) Bolygok[p].pGyartas = pGyartas0;
    }
    static void times(int e, int d, int time, int price) {
        Tervek[e][d].tGyartasIdo = time;
        Tervek[e][d].tAr = price;
    }
    // Puts the designs with their quantities into row s of planet p from slot 0; the head starts its time.
    static void queue(int p, int s, std::vector<std::pair<int, int>> slots, bool repeatFirst = false) {
        // Needs at least one slot, since the first one's design gives the starting time, and at
        // most the four a row has. Slots not named keep what they held, and the tags are left as
        // they were.
        BolygoGyartasTipus& g = Bolygok[p].pGyartas;
        for (int k = 0; k < int(slots.size()); ++k) {
            g.pProdTerv[s][k] = int16_t(slots[k].first);
            g.pProdDarab[s][k] = uint8_t(slots[k].second);
        }
        g.pProdIsmetel[s][0] = repeatFirst;
        g.pProdHatra[s] = Tervek[Bolygok[p].pTulaj][slots[0].first].tGyartasIdo;
    }
    // Finishes the head unit of row s of planet p in the next stage.
    static void finish_next(int p, int s) {
        // One unit of time is less than a stage's advance, which is 12 for the human at this speed
        // and capacity, so the next stage completes the unit if the line can pay and isn't held
        // up.
        Bolygok[p].pGyartas.pProdHatra[s] = 1;
        Starmap_ProductionStage();
    }
    static std::vector<int> fleets_of(int owner) {
        std::vector<int> found;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (Flottak[f].fTulaj == owner) found.push_back(f);
        return found;
    }
};

// The advance is speed 4 x capacity 100 x 0.03 = 12, and the cost is the same share of the price:
// 12 / 600 x 1200 = 24. A computer empire playing alone gets three quarters of that at difficulty
// 1 (9) and double at difficulty 3 (24), paying in proportion. In a network game the difficulty
// changes nothing.
TEST_F(Production, RateAndCostFollowSpeedCapacityOwnerAndDifficulty) {
    const struct {
        const char* what;
        int planet, difficulty;
        bool network;
        int advance;
        double cost;
    } cases[] = {
        {"human", 1, 2, false, 12, 24.0},
        {"computer in a network game at difficulty 3", 2, 3, true, 12, 24.0},
        {"computer alone at difficulty 1", 2, 1, false, 9, 18.0},
        {"computer alone at difficulty 3", 2, 3, false, 24, 48.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Nehezseg = c.difficulty;
        MultiPlayerMode = c.network;
        queue(c.planet, 0, {{A, 1}});
        const int owner = Bolygok[c.planet].pTulaj;
        const double before = Money[owner];
        Starmap_ProductionStage();
        EXPECT_EQ(Bolygok[c.planet].pGyartas.pProdHatra[0], 600 - c.advance);
        EXPECT_NEAR(before - Money[owner], c.cost, 1e-9);
    }
}

// Design A costs 1200 / 600 = 2 per unit of time. On day 12 the rest of the month has room for all
// 600 units, so the full price is reserved; on day 30 just 150 units fit, which makes 300. The
// reserve counts the 600 from before the stage's own advance.
TEST_F(Production, TheProductionLimitReservesWhatTheHeadStillNeedsThisMonth) {
    const struct {
        int day;
        double limit;
    } cases[] = {{12, 600 * 2.0}, {30, 150 * 2.0}}; // on the last day one day of 50 units x 100 x 0.03
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        SetUp();
        Nap = c.day;
        MoneyHatar[3][1] = 77; // every empire's limit starts again
        queue(1, 0, {{A, 1}});
        Starmap_ProductionStage();
        EXPECT_DOUBLE_EQ(MoneyHatar[1][1], c.limit);
        EXPECT_EQ(MoneyHatar[3][1], 0.0);
    }
}

// Two separate reasons to wait, one on each planet: empire 1 has 10 where a stage costs 24, and
// planet 2 has money but a ground battle. Neither line may advance, and no money may move.
TEST_F(Production, ALineWaitsForMoneyAndDuringAGroundBattle) {
    queue(1, 0, {{A, 1}});
    queue(2, 0, {{A, 1}});
    Money[1] = 10;
    MoneyInit(true, 1);
    Bolygok[2].pHarcbanAll = 1;
    const uint64_t money = WorldHash({"Money", "MoneyTeruletenkent"});
    Starmap_ProductionStage();
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 600);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdHatra[0], 600);
    EXPECT_EQ(WorldHash({"Money", "MoneyTeruletenkent"}), money);
}

TEST_F(Production, AFinishedRepeatingSlotJoinsTheQueueAgainBehindTheRest) {
    queue(1, 0, {{A, 2}, {B, 1}}, true);
    // Planet 1 is shown in the open panel with a ship model, so a finished unit must also ask for
    // the old model to go and the next one to come.
    AktPlanet = 1;
    PrVanShip = true;
    StarmapProductMode = true;
    finish_next(1, 0);
    const BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    EXPECT_EQ(g.pProdKesz[0], 1);
    // The next unit starts with its full time. The head had 1 left and the stage offered 12, but
    // the surplus isn't carried over.
    EXPECT_EQ(g.pProdHatra[0], 600); // the second A starts
    EXPECT_TRUE(PrShipRemove);
    EXPECT_TRUE(PrShipAdd);
    ASSERT_EQ(fleets_of(1).size(), 1u);
    const int f = fleets_of(1)[0];
    EXPECT_EQ(Flottak[f].fx, Bolygok[1].px);

    // This is the second of two, so the slot is complete and the repeat mark sends it to the back
    // with its full quantity.
    finish_next(1, 0);
    // [A x2 repeat, B] became [B, A x2 repeat] with A's tag following it.
    EXPECT_EQ(g.pProdTerv[0][0], B);
    EXPECT_EQ(g.pProdTerv[0][1], A);
    EXPECT_EQ(g.pProdDarab[0][1], 2);
    EXPECT_EQ(g.pProdIsmetel[0][1], 1);
    EXPECT_EQ(g.pProdTerv[0][2], 0);
    EXPECT_EQ(g.pProdTerv[0][3], 0);
    EXPECT_EQ(g.pProdCimke[0][0], 2);
    EXPECT_EQ(g.pProdCimke[0][1], 1);
    EXPECT_EQ(g.pProdKesz[0], 0);
    EXPECT_EQ(g.pProdHatra[0], 300);
    // Both ships gathered in the fleet that took the first.
    EXPECT_EQ(fleets_of(1).size(), 1u);
    // The second ship joined the fleet that BolygoUtolsoKozeliFlotta holds for the planet, instead
    // of founding a new one.
    EXPECT_EQ(Flottak[f].fHanyHajo, 2);
    EXPECT_EQ(BolygoUtolsoKozeliFlotta[1], f);
}

// One stage removes two slots: the finished A and then B, whose quantity is zero, so the line
// never stops at an empty order.
TEST_F(Production, AHeadOfQuantityZeroIsSkippedAndAFinishedSlotWithoutRepeatLeaves) {
    queue(1, 0, {{A, 1}, {B, 0}, {A, 3}});
    finish_next(1, 0);
    const BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    EXPECT_EQ(g.pProdTerv[0][0], A);
    EXPECT_EQ(g.pProdDarab[0][0], 3);
    EXPECT_EQ(g.pProdTerv[0][1], 0);
    const uint8_t tags[4] = {g.pProdCimke[0][0], g.pProdCimke[0][1], g.pProdCimke[0][2], g.pProdCimke[0][3]};
    // Each removal moves the freed tag to the end: 1 2 3 4 becomes 2 3 4 1 and then 3 4 1 2. The
    // four tags thus stay distinct.
    EXPECT_EQ(std::vector<int>(tags, tags + 4), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(g.pProdHatra[0], 600);
}

TEST_F(Production, SpaceBasesNeverMakeAFleetAndStopAtTen) {
    queue(1, 0, {{U, 3}});
    // The redirect is set to show that it has no hold on space bases: the finished one stays at
    // planet 1 and is entered from index 1.
    Bolygok[1].pGyartas.pAtiranyitas = 3;
    finish_next(1, 0);
    EXPECT_EQ(Bolygok[1].pSpBaseHany, 1);
    EXPECT_EQ(Bolygok[1].pSpBase[1], U);
    EXPECT_TRUE(fleets_of(1).empty());

    // With ten bases the line waits: no eleventh base, no time spent, no money taken.
    Bolygok[1].pSpBaseHany = MAX_URBAZIS;
    // At 12 a stage, 30 would be used up within three stages, so the five below would finish the
    // base if the line ran.
    Bolygok[1].pGyartas.pProdHatra[0] = 30;
    const double before = Money[1];
    for (int i = 0; i < 5; ++i) Starmap_ProductionStage();
    EXPECT_EQ(Bolygok[1].pSpBaseHany, MAX_URBAZIS);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 30);
    EXPECT_EQ(Money[1], before);
    // Any other delivery of an eleventh base is refused.
    Legyart(1, 1, 0, U, 1, 0, true, 1, false, true, false, false);
    EXPECT_EQ(Bolygok[1].pSpBaseHany, MAX_URBAZIS);
    // The count was set by hand without entering designs, so the last place is still 0 and a base
    // written there would show.
    EXPECT_EQ(Bolygok[1].pSpBase[MAX_URBAZIS], 0);
}

// With a redirect the second ship doesn't join the first one's fleet, as it would without one.
// Each gets its own fleet, already under way and marked as redirected.
TEST_F(Production, RedirectedShipsEachFormAFleetBoundForTheTarget) {
    queue(1, 0, {{A, 2}});
    Bolygok[1].pGyartas.pAtiranyitas = 2;
    finish_next(1, 0);
    finish_next(1, 0);
    const std::vector<int> fleets = fleets_of(1);
    ASSERT_EQ(fleets.size(), 2u);
    for (int f : fleets) {
        EXPECT_EQ(Flottak[f].fHanyHajo, 1);
        EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
        EXPECT_EQ(Flottak[f].fCelTipus, 1);
        EXPECT_EQ(Flottak[f].fCelX, 2.0f);
        EXPECT_TRUE(Flottak[f].fFlags & fSpecAtiranyitott);
    }
}

// A tank boards when its slot asks for it and a fleet close to the planet has room; if either is
// lacking it joins the planet's ground units. In all three cases the unit counts as delivered and
// its slot is emptied.
TEST_F(Production, GroundUnitsBoardANearbyFleetWithRoomOnlyWhenAsked) {
    const struct {
        const char* what;
        bool intoFleet, carrier;
        int inFleet, onPlanet;
    } cases[] = {
        {"asked, room", true, true, 1, 0},
        {"asked, no room", true, false, 0, 1},
        {"not asked", false, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The fleet lies 2 away from the planet on both axes. The transport can take a tank, the
        // coloniser can't.
        const int f = fleet_with_ships(1, Bolygok[1].px + 2, Bolygok[1].py + 2, {c.carrier ? fixture::SZALLITO : fixture::KOLONIZALO});
        Flottak[f].fMozgasTipus = 0;
        queue(1, 1, {{T, 1}});
        Bolygok[1].pGyartas.pProdFlottaba[1][0] = c.intoFleet;
        finish_next(1, 1);
        EXPECT_EQ(Flottak[f].fHanyTank, c.inFleet);
        EXPECT_EQ(Bolygok[1].pHanyTank, c.onPlanet);
        EXPECT_EQ(Bolygok[1].pGyartas.pProdTerv[1][0], 0);
    }
}

TEST_F(Production, LegyartDeliversFightersFiveForOneAndNothingForTypeMinusOne) {
    const int f = fleet_with_ships(1, 0, 0, {fixture::SZALLITO});
    Legyart(1, 1, f, fixture::VADASZ, 2, 0, true, 1, true, false, false, false);
    EXPECT_EQ(Flottak[f].fHanyVadasz, 10);
    // With the last argument true the quantity is taken as single fighters: 2 are added to the 10,
    // where the call before turned 2 into 10.
    Legyart(1, 1, f, fixture::VADASZ, 2, 0, true, 1, true, false, false, true);
    EXPECT_EQ(Flottak[f].fHanyVadasz, 12);
    const uint64_t before = WorldHash();
    // The eighth argument, -1, makes this a delivery of nothing. The hash over the world would
    // reveal a change anywhere in it, not just in the fleet.
    Legyart(1, 1, f, A, 1, 0, true, -1, false, false, false, false);
    EXPECT_EQ(WorldHash(), before);
}

} // namespace
