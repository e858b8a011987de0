/*
 * Checks that ships and tanks can be added, removed and moved while the totals of fleets, planets
 * and empires keep up. Ships are single entries of Hajok; tanks and carried fighters are stacks in
 * Tankok, keyed by owner and design, where a positive owner is a fleet and a negative one a
 * planet. The tests set up a small world, call the routines and read the global tables. Changes
 * can also reach the transfer markers of the star map, the log of sent commands and the
 * battlefields in Warfare. Where a change must be refused, WorldHash is compared before and after.
 */
#include "sources_base/world/routines_units.h"

#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

class Units : public world_test {
protected:
    // The stack of owner and design, 0 when none.
    static int stack_of(int owner, int design) {
        // Entries are numbered from 1, which leaves 0 free to mean none. Planet 1 is asked for as
        // owner -1.
        for (int k = 1; k <= OsszHanyTank; ++k)
            if (Tankok[k].kTerv == design && Tankok[k].kTulaj == owner) return k;
        return 0;
    }
    static int units_of(int owner, int design) {
        // Counts one stack only, which is enough as long as additions for the same owner and
        // design join a single stack.
        int k = stack_of(owner, design);
        return k ? Tankok[k].kDarab : 0;
    }
};

// --- Ships -------------------------------------------------------------------------------------------------------

TEST_F(Units, AShipAddsItsDesignsFiguresToTheFleet) {
    int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS, fixture::KOLONIZALO, fixture::TERRAFORMALO});
    const TervTipus& harcos = Tervek[1][fixture::HARCOS];
    EXPECT_EQ(Flottak[f].fHanyHajo, 3);
    // The strength comes from HARCOS alone, whereas tHP is summed over all three ships.
    EXPECT_EQ(Flottak[f].fOsszEro, harcos.tEro);
    EXPECT_EQ(Flottak[f].fOsszHP, harcos.tHP + Tervek[1][fixture::KOLONIZALO].tHP + Tervek[1][fixture::TERRAFORMALO].tHP);
    EXPECT_EQ(Flottak[f].fMaxTank, 1);
    EXPECT_EQ(Flottak[f].fHanyKolonizalo, 1);
    EXPECT_EQ(Flottak[f].fHanyTerraformalo, 1);
    // The same ships are counted a second time per empire, in tables indexed by the owner.
    EXPECT_EQ(OsszHanyKolonizalo[1], 1);
    EXPECT_EQ(OsszHanyTerraformalo[1], 1);
}

TEST_F(Units, ANewShipTakesTheHighestFreeEntryAndTheTableGrowsByAHundred) {
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    // Fills the first hundred entries exactly, so that the next ship is the one that makes the
    // table grow.
    for (int i = 0; i < 100; ++i) HajoNew(f, fixture::HARCOS);
    EXPECT_EQ(MAXHANYHAJO, 100);
    HajoNew(f, fixture::HARCOS);
    EXPECT_EQ(MAXHANYHAJO, 200);
    EXPECT_EQ(OsszHanyHajo, 101);
    Hajok[3].hCsata = 5;
    HajoDelete(3);
    HajoDelete(7);
    // Entries 3 and 7 are both free, and the new ship goes to 7, the higher one. The search for a
    // free entry thus runs from the end of the table.
    HajoNew(f, fixture::VADASZ);
    EXPECT_EQ(Hajok[7].hTerv, fixture::VADASZ);
    EXPECT_EQ(Hajok[7].hCsata, 0);
    // Entry 3 is still free, so a ship wrongly created for fleet 0 would turn up there.
    HajoNew(0, fixture::HARCOS);
    EXPECT_EQ(Hajok[3].hTerv, SZABAD_TERV) << "no ship for fleet 0";
}

TEST_F(Units, ShipsAddedTogetherTakeTheEntriesThatOneByOneWouldTake) {
    struct table_t {
        std::vector<std::pair<int, int>> ships; // design and fleet of every entry
        int count = 0, room = 0, fleet_ships = 0;
        bool operator==(const table_t&) const = default;
    };
    // A table of 100 entries with three free ones among them, then 205 more ships: the holes, then the end, growing
    // the table three times.
    const auto fill = [](bool together) {
        // The lambda runs twice, and the tables can be compared entry by entry only if both runs
        // start from the same freshly built world.
        Legacy_ResetAll();
        build_world_fixture();
        const int f = FlottaNew("f", 1, 0, 0, 0, 0);
        for (int i = 0; i < 100; ++i) HajoNew(f, fixture::HARCOS);
        for (int hole : {3, 7, 50}) HajoDelete(hole);
        if (together)
            AddShips(f, fixture::VADASZ, 205);
        else
            for (int i = 0; i < 205; ++i) HajoNew(f, fixture::VADASZ);
        table_t t{{}, OsszHanyHajo, MAXHANYHAJO, Flottak[f].fHanyHajo};
        for (int h = 1; h <= OsszHanyHajo; ++h) t.ships.emplace_back(Hajok[h].hTerv, Hajok[h].hFlotta);
        return t;
    };
    const table_t one_by_one = fill(false);
    // 100 - 3 + 205 = 302 ships: three go into the holes and 202 into entries 101 to 302. That
    // takes room for 400.
    EXPECT_EQ(one_by_one.count, 302);
    EXPECT_EQ(one_by_one.room, 400);
    EXPECT_EQ(one_by_one.fleet_ships, 302);
    EXPECT_TRUE(fill(true) == one_by_one);
}

TEST_F(Units, RemovingAShipRemovesTheTanksOverCapacityButNoFighters) {
    // The carrier sets the capacity; 7 tanks over it remain once it leaves.
    Tervek[2][fixture::SZALLITO].tMaxTank = 9;
    Tervek[2][fixture::HARCOS].tMaxTank = 2;
    int f = fleet_with_ships(2, 0, 0, {fixture::SZALLITO, fixture::HARCOS});
    make_design(2, 7, 19, {{17, 1}}); // a second tank design
    TankNew(f, fixture::VADASZ, 3);
    TankNew(f, fixture::TANK, 5);
    TankNew(f, 7, 4);
    ASSERT_EQ(Flottak[f].fHanyTank, 9);
    // Entry 1 is the carrier. Without it the capacity drops from 9 + 2 to 2, so 7 of the 9 tanks
    // must go: the whole stack of 5, which was added first, then 2 of the 4 of design 7. The three
    // VADASZ are not part of fHanyTank and stay.
    HajoDelete(1);
    EXPECT_EQ(Flottak[f].fHanyTank, 2);
    EXPECT_EQ(units_of(f, fixture::TANK), 0);
    EXPECT_EQ(units_of(f, 7), 2);
    EXPECT_EQ(units_of(f, fixture::VADASZ), 3);
}

TEST_F(Units, AComputerFleetVanishesWithItsLastShip) {
    int f = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    HajoDelete(1);
    // The fleet of empire 2 is freed at once, without any command being sent.
    EXPECT_EQ(Flottak[f].fTulaj, SZABAD_FLOTTA);
    EXPECT_TRUE(Multi_SendLog.empty());
}

TEST_F(Units, AHumanFleetStaysEmptyAndSendsCommand27) {
    int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    HajoDelete(1);
    // For empire 1 the emptied fleet is not freed on the spot. It keeps its owner, and a command
    // carrying its number goes out instead.
    EXPECT_EQ(Flottak[f].fTulaj, 1);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 27);
    EXPECT_EQ(Multi_SendLog[0].empire, EN);
    // The payload is the fleet number in four bytes, lowest first. Writing it as one byte and
    // three zeros holds only while f is below 256.
    const std::vector<uint8_t> bytes = {uint8_t(f), 0, 0, 0};
    EXPECT_EQ(Multi_SendLog[0].data, bytes);
}

TEST_F(Units, NoCommand27ForAFleetOfTheOpenTransferViewOrASpecialFleet) {
    int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    int g = fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    // These three settings together make f a fleet of the open transfer view, which a player may
    // empty for a moment without losing it.
    AktKep = 2;
    StarmapTransferMode = true;
    StarmapTransferFlotta2 = f;
    HajoDelete(1);
    // g is not named in the transfer pair, so here the flag alone has to hold the command back.
    Flottak[g].fFlags |= fMeteor;
    HajoDelete(2);
    EXPECT_TRUE(Multi_SendLog.empty());
    EXPECT_EQ(Flottak[g].fTulaj, 1);
}

TEST_F(Units, AWormholeDeviceShipClearsTheFlagEvenWhenAnotherRemains) {
    make_design(1, 28, 5);
    int f = fleet_with_ships(1, 0, 0, {28, 28});
    EXPECT_TRUE(Flottak[f].fFlags & fSpecWormholeDeploy);
    HajoDelete(1);
    EXPECT_FALSE(Flottak[f].fFlags & fSpecWormholeDeploy);
}

TEST_F(Units, MovingAShipLeavesTanksAndEmptiedFleetBehindAndSetsTheMarkers) {
    int a = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    int b = FlottaNew("b", 2, 0, 0, 0, 0);
    int c = FlottaNew("c", 2, 0, 0, 0, 0);
    TankNew(a, fixture::TANK, 1);
    StarmapTransferFlotta1 = a;
    StarmapTransferFlotta2 = b;
    AktFleet = c;
    // Both fleets belong to the transfer pair, so only the first marker is set. The second one
    // stands for a change that crosses the border of the pair.
    HajoAtpakol(1, b); // within the pair
    EXPECT_TRUE(StarmapTransferValtozott);
    EXPECT_FALSE(StarmapTransferValtozott2);
    EXPECT_FALSE(StarmapAktFlottaValtozott);
    // This is a computer fleet, which HajoDelete would free together with its last ship. Moving
    // the ship away keeps the fleet, and its tank stays in it.
    EXPECT_EQ(Flottak[a].fTulaj, 2);
    EXPECT_EQ(Flottak[a].fHanyHajo, 0);
    EXPECT_EQ(Flottak[a].fHanyTank, 1);
    EXPECT_EQ(Flottak[b].fHanyHajo, 1);
    // The ship still has entry 1: a move changes its fleet, not its place in the table.
    HajoAtpakol(1, c); // leaves the pair, reaches the selected fleet
    EXPECT_TRUE(StarmapTransferValtozott2);
    EXPECT_TRUE(StarmapAktFlottaValtozott);
}

// --- Tanks -------------------------------------------------------------------------------------------------------

// The tanks standing on the planet's battlefield.
int tanks_on(int planet) {
    int n = 0;
    // Battlefields are indexed from 0 and planets from 1. Unit can answer null, and one unit may
    // stand for several tanks, so mennyi is summed instead of counting units.
    for (int u = 0; u < Warfare[planet - 1].hanytank; ++u)
        if (const WF_Tank* t = Warfare[planet - 1].Unit(u)) n += t->mennyi;
    return n;
}

TEST_F(Units, OnlyPlanetsOneTo200HaveABattlefield) {
    // -1 is how the tank calls write planet 1 as an owner. battlefield_of takes the plain planet
    // number and has to refuse that form.
    for (const int planet : {-1, 0, 201}) EXPECT_EQ(battlefield_of(planet), nullptr) << planet;
    for (const int planet : {1, 200}) {
        ASSERT_NE(battlefield_of(planet), nullptr) << planet;
        // The battlefield stores the number from 1 to 200, not its own index, which is one lower.
        EXPECT_EQ(battlefield_of(planet)->planet, planet);
    }
}

TEST_F(Units, TanksOnAPlanetStandOnItsBattlefieldToo) {
    // A unit of the owner waiting for the rearrangement shows that it ran for the owner.
    WF_Tank& waiting = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())];
    waiting.side = Bolygok[1].pTulaj;
    // Any value other than -1 would do: the rearrangement sets it to -1, which is what the test
    // looks for.
    waiting.pinned = 5;
    ASSERT_TRUE(TankNew(-1, fixture::TANK, 3));
    EXPECT_EQ(Bolygok[1].pHanyTank, 3);
    // One tank: sqrt(tEro x tHP) = sqrt(10 x 10).
    EXPECT_EQ(Bolygok[1].pTankEro, 30);
    EXPECT_EQ(tanks_on(1), 3);
    EXPECT_EQ(waiting.pinned, -1);
    TankDelete(-1, fixture::TANK, 5); // more than the stack holds
    EXPECT_EQ(stack_of(-1, fixture::TANK), 0);
    // Asking for 5 of 3 tanks takes away 3, so the counts end at 0 and not at -2.
    EXPECT_EQ(Bolygok[1].pHanyTank, 0);
    EXPECT_EQ(Bolygok[1].pTankEro, 0);
    EXPECT_EQ(tanks_on(1), 0); // every tank of the planet left its battlefield
}

TEST_F(Units, TankStrengthIsTruncatedAfterEachAddition) {
    Tervek[1][fixture::TANK].tEro = 3;
    Tervek[1][fixture::TANK].tHP = 3; // sqrt(9) = 3 exactly
    make_design(1, 7, 19);
    Tervek[1][7].tEro = 2;
    Tervek[1][7].tHP = 1; // sqrt(2) = 1.414...
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    TankNew(f, 7, 1);
    // Added in a call of its own, since truncation happens per addition. The total goes from 0 +
    // 1.414 to 1, then 1 + 1.414 to 2, then 2 + 3 to 5.
    TankNew(f, 7, 1);
    TankNew(f, fixture::TANK, 1);
    EXPECT_EQ(Flottak[f].fOsszTankEro, 1 + 1 + 3);
    EXPECT_EQ(Flottak[f].fHanyTank, 3);
}

TEST_F(Units, AShipDesignOnAPlanetIsRefusedAndOnAFleetIsCarried) {
    uint64_t before = WorldHash();
    EXPECT_FALSE(TankNew(-1, fixture::VADASZ, 2));
    // Gives the answer of TankNew without adding anything. The hash below covers both calls.
    EXPECT_FALSE(TankIsOk(-1, fixture::VADASZ, 2));
    EXPECT_EQ(WorldHash(), before);
    EXPECT_EQ(tanks_on(1), 0);

    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    ASSERT_TRUE(TankNew(f, fixture::VADASZ, 2));
    const TervTipus& vadasz = Tervek[1][fixture::VADASZ];
    // Carried fighters count as ships and not as tanks. Their figures enter the general totals and
    // the fighter totals alike, so a change to one must be made to the other.
    EXPECT_EQ(Flottak[f].fHanyHajo, 2);
    EXPECT_EQ(Flottak[f].fHanyVadasz, 2);
    EXPECT_EQ(Flottak[f].fOsszEro, 2 * vadasz.tEro);
    EXPECT_EQ(Flottak[f].fOsszVadaszEro, 2 * vadasz.tEro);
    EXPECT_EQ(Flottak[f].fOsszHP, 2 * vadasz.tHP);
    EXPECT_EQ(Flottak[f].fOsszVadaszHP, 2 * vadasz.tHP);
    EXPECT_EQ(Flottak[f].fHanyTank, 0);
}

TEST_F(Units, AdditionsJoinTheLastStackOfThePairElseTheLastFreeEntry) {
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    TankNew(f, fixture::TANK, 1);  // entry 1
    TankNew(f, fixture::VADASZ, 1); // entry 2
    TankNew(-1, fixture::TANK, 1); // entry 3
    // Joins entry 1 instead of opening a fourth, since that entry already has this owner and
    // design: 1 + 4 = 5.
    TankNew(f, fixture::TANK, 4);
    EXPECT_EQ(Tankok[1].kDarab, 5);
    TankDelete(f, fixture::TANK, 5);
    TankDelete(f, fixture::VADASZ, 1);
    // Entries 1 and 2 are free by now, but the planet's own stack in entry 3 comes first.
    TankNew(-1, fixture::TANK, 1);
    EXPECT_EQ(Tankok[3].kDarab, 2);
    // No stack of this pair is left, so a free entry is taken: 2 and not 1. The table length stays
    // 3, as it counts freed entries in between as well.
    TankNew(f, fixture::VADASZ, 1);
    EXPECT_EQ(stack_of(f, fixture::VADASZ), 2) << "the last free entry";
    EXPECT_EQ(OsszHanyTank, 3);
}

TEST_F(Units, AFullStackTablePlacesNothingAndAnswersFalse) {
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    // Written straight into the table, because TankNew would join all of these into one stack.
    for (int k = 1; k <= 1000; ++k) Tankok[k] = {int16_t(f), fixture::VADASZ, 1};
    OsszHanyTank = 1000;
    // The entries were set by hand, so the fleet totals have to be computed from them before the
    // hash is taken.
    FlottakUjraSzamol();
    WF_Tank& waiting = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())]; // shows a rearrangement
    waiting.side = Bolygok[1].pTulaj;
    waiting.pinned = 5;
    uint64_t before = WorldHash();
    EXPECT_FALSE(TankNew(-1, fixture::TANK, 2));
    EXPECT_FALSE(TankNew(f, fixture::TANK, 2));
    TankNewGrWar(-1, fixture::TANK, 2);
    EXPECT_EQ(WorldHash(), before);
    EXPECT_EQ(tanks_on(1), 0);
    EXPECT_EQ(waiting.pinned, 5) << "the planet's battle groups were not rearranged";
    // A design the fleet has a stack of still joins it.
    EXPECT_TRUE(TankNew(f, fixture::VADASZ, 1));
    // All thousand entries match this owner and design. That the last one grows to 2 shows which
    // stack an addition joins.
    EXPECT_EQ(Tankok[1000].kDarab, 2);
}

TEST_F(Units, MovingTanksKeepsTheSecondMarkerUnlessThePairBoundaryIsCrossed) {
    WF_Tank& waiting = *Warfare[0].Tanks[size_t(Warfare[0].NewUnitSlot())]; // shows the rearrangement
    waiting.side = Bolygok[1].pTulaj;
    int a = FlottaNew("a", 1, 0, 0, 0, 0);
    int b = FlottaNew("b", 1, 0, 0, 0, 0);
    TankNew(a, fixture::TANK, 3);
    StarmapTransferFlotta1 = a;
    StarmapTransferFlotta2 = b;
    // Adding the tanks above has touched the markers. Cleared here, they show only what the moves
    // do.
    StarmapTransferValtozott = StarmapTransferValtozott2 = false;
    TankAtpakol(a, b, fixture::TANK, 2);
    EXPECT_TRUE(StarmapTransferValtozott);
    EXPECT_FALSE(StarmapTransferValtozott2) << "the additions' markers are undone within the pair";
    EXPECT_EQ(units_of(a, fixture::TANK), 1);
    EXPECT_EQ(units_of(b, fixture::TANK), 2);
    // The planet is outside the pair, so this move sets the second marker, which the one before
    // left alone.
    TankAtpakol(b, -1, fixture::TANK, 2);
    EXPECT_TRUE(StarmapTransferValtozott2);
    EXPECT_EQ(Bolygok[1].pHanyTank, 2);
    EXPECT_EQ(Flottak[b].fHanyTank, 0);
    // Set only now, because the move onto the planet has already rearranged its units. The -1
    // below must then come from taking a tank away.
    waiting.pinned = 5;
    TankAtpakol(-1, a, fixture::TANK, 1);
    EXPECT_EQ(tanks_on(1), 1);
    EXPECT_EQ(waiting.pinned, -1);
    EXPECT_EQ(units_of(a, fixture::TANK), 2);
}

TEST_F(Units, MovingUnitsWhereTheyCannotStandMovesNothing) {
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    TankNew(f, fixture::VADASZ, 2);
    uint64_t before = WorldHash();
    // Whether the target can take the units must be settled before they leave the source, or the
    // two fighters would be lost.
    TankAtpakol(f, -1, fixture::VADASZ, 2);
    EXPECT_EQ(WorldHash(), before);
    // With the table full, a partial move has nowhere to go; a whole stack frees its own entry.
    int g = FlottaNew("g", 1, 0, 0, 0, 0);
    for (int k = OsszHanyTank + 1; k <= 1000; ++k) Tankok[k] = {int16_t(g), fixture::TANK, 1};
    OsszHanyTank = 1000;
    FlottakUjraSzamol();
    before = WorldHash();
    // One fighter stays behind and keeps f's entry in use, so g finds no free one for its new
    // stack.
    TankAtpakol(f, g, fixture::VADASZ, 1);
    EXPECT_EQ(WorldHash(), before);
    // Taking both empties f's entry, and g's stack can use it. The removal therefore has to come
    // before the addition, and the test for room has to count the entry about to be freed.
    TankAtpakol(f, g, fixture::VADASZ, 2);
    EXPECT_EQ(units_of(g, fixture::VADASZ), 2);
    EXPECT_EQ(units_of(f, fixture::VADASZ), 0);
}

} // namespace
