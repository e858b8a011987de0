/*
 * Exercises the fleet table: naming and creation, orders and routes, deletion, merging, sending
 * colonisers, the recount and the distance searches. Fleets, ships, tank stacks and way points sit
 * in global tables indexed from 1, and a deleted record is marked free for later reuse. An index
 * can thus come to mean another fleet, so deletion and merging also have to repair orders,
 * selection and open views that hold it. Per-owner totals are kept beside the tables and must
 * change in step with them. The last test plays a random script twice and compares hashes, which
 * holds only if the operations depend on nothing but the tables and the random streams.
 */
#include "sources_base/world/routines_fleets.h"

#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;

class Fleets : public testsupport::world_test {
protected:
    // The points of a fleet's route, in order.
    static std::vector<std::pair<float, float>> route(int f) {
        std::vector<std::pair<float, float>> points;
        // The chain starts at fWaypoint and is linked through next. A 0 ends it and -1 marks a
        // free entry, so w > 0 stops at either. The fleet's current target is held in fCelX and
        // fCelY and is not part of the chain.
        for (int w = Flottak[f].fWaypoint; w > 0; w = Waypointek[w].next) points.emplace_back(Waypointek[w].x, Waypointek[w].y);
        return points;
    }
};

// --- Creation ----------------------------------------------------------------------------------------------------

TEST_F(Fleets, DefaultNamesAreNumberedPastTheOwnersNamesInIndexOrder) {
    FlottaNew("-Fleet 3", 1, 0, 0, 0, 0); // the owner's count becomes 1
    FlottaNew("-Fleet 3", 2, 0, 0, 0, 0); // another owner's names do not count
    // The number starts at the owner's fleet count with the new fleet included. Here that is 2,
    // which no fleet of empire 1 uses. For the next fleet it is 3, which clashes and moves on to
    // 4.
    int f = FlottaNew(AlapFlottaNev, 1, 0, 0, 0, 0);
    EXPECT_STREQ(Flottak[f].fNev, "-Fleet 2");
    f = FlottaNew(AlapFlottaNev, 1, 0, 0, 0, 0); // N = 3 is taken by the first fleet
    EXPECT_STREQ(Flottak[f].fNev, "-Fleet 4");
    EXPECT_EQ(OsszHanySajatFlotta[1], 3);
    EXPECT_EQ(OsszHanySajatFlotta[2], 1);
}

TEST_F(Fleets, NumberingIsOnePassSoANameTakenEarlierInTheTableIsNotSeenAgain) {
    // Creation order matters: the clash with 4 sits before the clash with 3 in the table. Both
    // fleets end up with the same name, so a fleet's name cannot serve as its key.
    FlottaNew("-Fleet 4", 1, 0, 0, 0, 0);
    FlottaNew("-Fleet 3", 1, 0, 0, 0, 0);
    int f = FlottaNew(AlapFlottaNev, 1, 0, 0, 0, 0); // N = 3 -> 4 at fleet 2; fleet 1 was passed already
    EXPECT_STREQ(Flottak[f].fNev, "-Fleet 4");
}

TEST_F(Fleets, ANewFleetIsKnownToItsOwnerOnlyAndLongNamesAreCut) {
    int f = FlottaNew("A name of more than twenty characters", 2, 77, 5, 6, 30);
    // The name keeps twenty characters, and the last of them is the space after "than".
    EXPECT_STREQ(Flottak[f].fNev, "A name of more than ");
    EXPECT_EQ(Flottak[f].fTulaj, 2);
    EXPECT_EQ(Flottak[f].fAzonosito, 77);
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(Flottak[f].fLathato[e], e == 2 ? 1 : 0) << e;
    EXPECT_EQ(Flottak[f].fFlags, fNeveLatszik);
    EXPECT_FLOAT_EQ(Flottak[f].fx, 5.0f);
    EXPECT_FLOAT_EQ(Flottak[f].fy, 6.0f);
    // Seven bytes are the six characters and the terminating zero. A name in the default form is
    // reported as not showing although the fNeveLatszik flag is still set, so the flag alone does
    // not decide it.
    std::memcpy(Flottak[f].fNev, "-Fleet", 7);
    EXPECT_FALSE(FlottaNevLatszik(f));
}

TEST_F(Fleets, SpeedArgumentsBecomeRelativeAndAbsoluteSpeeds) {
    // The argument is a percentage, divided by 100. Zero selects the default of 0.06. Values up to
    // and including 1 set the relative speed only, and larger ones set both: 1.0 gives 0.01 and no
    // absolute speed, 1.5 gives 0.015 twice.
    struct Case {
        float speed, relative, absolute;
    } cases[] = {{0.0f, 0.06f, 0.0f}, {1.0f, 0.01f, 0.0f}, {0.5f, 0.005f, 0.0f}, {30.0f, 0.3f, 0.3f}, {1.5f, 0.015f, 0.015f}};
    for (const Case& c : cases) {
        int f = FlottaNew("x", 1, 0, 0, 0, c.speed);
        EXPECT_FLOAT_EQ(Flottak[f].fSebesseg, c.relative) << c.speed;
        EXPECT_FLOAT_EQ(Flottak[f].fAbszolutSebesseg, c.absolute) << c.speed;
    }
}

TEST_F(Fleets, TheHighestFreeRecordIsReusedBeforeTheTableGrows) {
    // Fills records 1 to 10 without a gap, so that a later index shows whether a record was reused
    // or appended.
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(FlottaNew("x", 2, 0, 0, 0, 0), i);
    FlottaDelete(5);
    EXPECT_EQ(FlottaNew("x", 2, 0, 0, 0, 0), 5);
    // With 3 and 5 both free, 5 is handed out first, then 3, and only then does the table grow to
    // 11. The order in which they were freed does not show here; the next test line but one
    // settles it by index.
    FlottaDelete(3);
    FlottaDelete(5);
    EXPECT_EQ(FlottaNew("x", 2, 0, 0, 0, 0), 5);
    EXPECT_EQ(FlottaNew("x", 2, 0, 0, 0, 0), 3);
    EXPECT_EQ(FlottaNew("x", 2, 0, 0, 0, 0), 11);
    // Three deletions and four creations after the first ten leave eleven, so reuse keeps the
    // owner's count right.
    EXPECT_EQ(OsszHanySajatFlotta[2], 11);
}

TEST_F(Fleets, TheTableGrowsByAHundredAndKeepsItsRecords) {
    ASSERT_EQ(MAXHANYFLOTTA, 100);
    // The x position equals the index, which lets a record be recognised after the table has
    // grown: fleet 37 must still stand at 37.
    for (int i = 1; i <= 101; ++i) FlottaNew("x", 1 + i % 3, 0, float(i), 0, 0);
    EXPECT_EQ(MAXHANYFLOTTA, 200);
    EXPECT_EQ(OsszHanyFlotta, 101);
    EXPECT_FLOAT_EQ(Flottak[37].fx, 37.0f);
}

// --- Orders and way points ---------------------------------------------------------------------------------------

TEST_F(Fleets, Order13OnAStandingOrFollowingFleetBecomesAMove) {
    int standing = FlottaNew("a", 1, 0, 0, 0, 0);
    int follower = FlottaNew("b", 1, 0, 0, 0, 0);
    FlottaMozgat(follower, 1, 2, float(standing), 0);
    for (int f : {standing, follower}) {
        // Neither fleet is moving to a point, so there is no route to extend. Order 13 is stored
        // as order 1 towards planet 3, and no way point is taken from the pool.
        FlottaMozgat(f, 13, 1, 3.0f, 0.0f);
        EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
        EXPECT_EQ(Flottak[f].fCelTipus, 1);
        EXPECT_FLOAT_EQ(Flottak[f].fCelX, 3.0f);
        EXPECT_EQ(Flottak[f].fWaypoint, 0);
    }
}

TEST_F(Fleets, Orders13And14AppendWayPointsToAFleetMovingToAPoint) {
    int f = FlottaNew("a", 1, 0, 0, 0, 0);
    FlottaMozgat(f, 1, 0, 10, 0);
    FlottaMozgat(f, 13, 0, 20, 0);
    // Order 14 appends a point just as 13 does and also marks the fleet as patrolling. The current
    // target stays at 10, and only the chain behind it grows.
    FlottaMozgat(f, 14, 0, 30, 5);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
    EXPECT_FLOAT_EQ(Flottak[f].fCelX, 10.0f);
    EXPECT_EQ(route(f), (std::vector<std::pair<float, float>>{{20, 0}, {30, 5}}));
    EXPECT_TRUE(Flottak[f].fFlags & fJaror);
    // A new order frees the route and ends the patrol.
    FlottaMozgat(f, 1, 0, 1, 1);
    EXPECT_EQ(Flottak[f].fWaypoint, 0);
    EXPECT_FALSE(Flottak[f].fFlags & fJaror);
    // The route used pool entries 1 and 2. Both must read -1 afterwards, or they would stay lost
    // to later routes.
    EXPECT_EQ(Waypointek[1].next, -1);
    EXPECT_EQ(Waypointek[2].next, -1);
}

TEST_F(Fleets, AWayPointForAStandingFleetIsAMoveToIt) {
    int f = FlottaNew("a", 1, 0, 0, 0, 0);
    // With no target to follow on from, the point goes straight into fCelX and fCelY and no chain
    // is built.
    FlottaAddWaypoint(f, 7, 8);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
    EXPECT_FLOAT_EQ(Flottak[f].fCelX, 7.0f);
    EXPECT_FLOAT_EQ(Flottak[f].fCelY, 8.0f);
    EXPECT_EQ(Flottak[f].fWaypoint, 0);
}

TEST_F(Fleets, ARouteIsFollowedWayPointByWayPointThenTheFleetStops) {
    int f = FlottaNew("a", 1, 0, 0, 0, 0);
    FlottaMozgat(f, 1, 0, 10, 0);
    FlottaAddWaypoint(f, 20, 0);
    FlottaAddWaypoint(f, 30, 0);
    // Each call takes the head of the chain as the new target and frees its entry. The targets
    // therefore run 10, 20, 30, and the third call finds the chain empty and stops the fleet.
    FlottaTovabbMozgat(f);
    EXPECT_FLOAT_EQ(Flottak[f].fCelX, 20.0f);
    FlottaTovabbMozgat(f);
    EXPECT_FLOAT_EQ(Flottak[f].fCelX, 30.0f);
    EXPECT_EQ(Flottak[f].fWaypoint, 0);
    FlottaTovabbMozgat(f);
    EXPECT_EQ(Flottak[f].fMozgasTipus, 0);
    // The freed entries are handed out again before the pool grows.
    EXPECT_EQ(GetFreeWaypoint(), 1);
    // Two entries were used at the peak, and reusing entry 1 leaves that mark where it was.
    EXPECT_EQ(OsszHanyWaypoint, 2);
}

TEST_F(Fleets, APatrolWithOneWayPointShuttlesBetweenTheArrivalPointAndIt) {
    int f = FlottaNew("a", 1, 0, 0, 0, 0);
    FlottaMozgat(f, 1, 0, 10, 0);
    FlottaMozgat(f, 14, 0, 20, 0);
    // The fleet is first heading for 10 with 20 on its route, so from the first arrival on the
    // targets alternate.
    const float expected[] = {20, 10, 20, 10, 20};
    for (float next : expected) {
        // Arrival at the current target.
        Flottak[f].fx = Flottak[f].fCelX;
        Flottak[f].fy = Flottak[f].fCelY;
        // On a patrol the point just reached goes back onto the route as the next one is taken.
        // Arriving at 10 makes 20 the target and leaves 10 as the single way point, so the route
        // neither runs dry nor grows.
        FlottaTovabbMozgat(f);
        EXPECT_EQ(Flottak[f].fMozgasTipus, 1);
        EXPECT_FLOAT_EQ(Flottak[f].fCelX, next);
        EXPECT_EQ(route(f).size(), 1u);
    }
    // After five legs the pool has still used one entry, since the entry freed on each leg serves
    // for the point put back.
    EXPECT_EQ(OsszHanyWaypoint, 1);
}

TEST_F(Fleets, ThePoolAllocates510AtFirstAndGrowsIn510StepsKeepingItsEntries) {
    EXPECT_EQ(AllocWaypoint, 0);
    EXPECT_EQ(Waypointek, nullptr);
    ASSERT_EQ(GetFreeWaypoint(), 1);
    EXPECT_EQ(AllocWaypoint, 510);
    // The next value of 0 claims the entry. Left at -1 it would count as free, and the loop below
    // would be given entry 1 again.
    Waypointek[1] = {4.0f, 5.0f, 0};
    for (int i = 2; i <= 507; ++i) {
        ASSERT_EQ(GetFreeWaypoint(), i);
        Waypointek[i].next = 0; // in use
    }
    EXPECT_EQ(AllocWaypoint, 510);
    // Growth comes a little before the block is full: entry 507 still fits the first 510, while
    // 508 brings the second step. The contents of entry 1 must survive the move.
    EXPECT_EQ(GetFreeWaypoint(), 508);
    EXPECT_EQ(AllocWaypoint, 1020);
    EXPECT_FLOAT_EQ(Waypointek[1].x, 4.0f);
    EXPECT_EQ(Waypointek[1].next, 0);
}

TEST_F(Fleets, ClearingAChainStopsAtAFreeEntryAndSurvivesALoop) {
    for (int i = 1; i <= 4; ++i) {
        int w = GetFreeWaypoint();
        // Writing 0 claims the entry, so that the next round receives the one after it.
        Waypointek[w].next = 0;
    }
    Waypointek[1].next = 2;
    Waypointek[2].next = 1; // a damaged route that loops
    Waypointek[3].next = 0;
    // Clear writes -1 into each entry as it passes. Going from 1 to 2 and back to 1 it meets its
    // own mark and stops, so the loop ends without a counter. Entry 3 is not linked to the chain
    // and stays in use.
    Waypointek[1].Clear();
    EXPECT_EQ(Waypointek[1].next, -1);
    EXPECT_EQ(Waypointek[2].next, -1);
    EXPECT_EQ(Waypointek[3].next, 0);
}

TEST_F(Fleets, AColonisationTripIsCancelledByANewOrder) {
    int f = fleet_with_ships(1, 0, 0, {fixture::KOLONIZALO});
    EXPECT_EQ(OsszHanyKolonizalo[1], 1);
    // A fleet made up of the coloniser alone is sent as it is, so its own index comes back. The
    // coloniser leaves the count of available ones, which falls from 1 to 0.
    EXPECT_EQ(DeleteKolonizalo(f, 3), f);
    EXPECT_EQ(OsszHanyKolonizalo[1], 0);
    EXPECT_TRUE(IndultEKolonizalo(1, 3));
    // Even an order to stand still counts as a new order. It clears the trip flag and puts the
    // coloniser back into the count, so the planet no longer has one on its way.
    FlottaMozgat(f, 0, 0, 0, 0);
    EXPECT_EQ(OsszHanyKolonizalo[1], 1);
    EXPECT_FALSE(Flottak[f].fFlags & fSpecKolonizalo);
    EXPECT_FALSE(IndultEKolonizalo(1, 3));
}

TEST_F(Fleets, RedirectedBitStaysOnlyForAComputerFleetWithOtherUnits) {
    int human = fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    int mixed = fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::KOLONIZALO});
    int colonisers = fleet_with_ships(2, 0, 0, {fixture::KOLONIZALO});
    for (int f : {human, mixed, colonisers}) {
        // The bit is set before the order because it is the order that decides whether it
        // survives: of the three, only the mixed fleet of empire 2 keeps it.
        Flottak[f].fFlags |= fSpecAtiranyitott;
        FlottaMozgat(f, 1, 0, 5, 5);
    }
    EXPECT_FALSE(Flottak[human].fFlags & fSpecAtiranyitott);
    EXPECT_TRUE(Flottak[mixed].fFlags & fSpecAtiranyitott);
    EXPECT_FALSE(Flottak[colonisers].fFlags & fSpecAtiranyitott);
}

TEST_F(Fleets, AnOrderWaitsForAFleetWithoutStoryIdentifierOnly) {
    int plain = FlottaNew("a", 2, 0, 0, 0, 0);
    // The third argument is the story identifier, and 0 means that the fleet has none. With 12 the
    // order is not applied and the fleet stays standing.
    int story = FlottaNew("b", 2, 12, 0, 0, 0);
    FlottaMozgatHaNincsAzonosito(plain, 1, 1, 2, 0);
    FlottaMozgatHaNincsAzonosito(story, 1, 1, 2, 0);
    EXPECT_EQ(Flottak[plain].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[story].fMozgasTipus, 0);
}

// --- Deletion and merging ----------------------------------------------------------------------------------------

TEST_F(Fleets, DeletingAFleetStopsItsFollowersAndAttackersOnly) {
    int target = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    int other = FlottaNew("o", 1, 0, 0, 0, 0);
    int follower = FlottaNew("f", 1, 0, 0, 0, 0);
    int attacker = FlottaNew("a", 1, 0, 0, 0, 0);
    int elsewhere = FlottaNew("e", 1, 0, 0, 0, 0);
    // Order 1 with target kind 2 follows a fleet and order 2 attacks it. Both store the target's
    // index in fCelX.
    FlottaMozgat(follower, 1, 2, float(target), 0);
    FlottaMozgat(attacker, 2, 2, float(target), 0);
    FlottaMozgat(elsewhere, 2, 2, float(other), 0);
    // The freed index may soon belong to another fleet. Orders that still pointed at it would then
    // chase a stranger, so they are cancelled here.
    FlottaDelete(target);
    EXPECT_EQ(Flottak[target].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Flottak[follower].fMozgasTipus, 0);
    EXPECT_EQ(Flottak[attacker].fMozgasTipus, 0);
    EXPECT_EQ(Flottak[elsewhere].fMozgasTipus, 2);
}

TEST_F(Fleets, DeletingAComputerFleetFreesItsUnitsAndCountsOnce) {
    int f = fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::HARCOS});
    TankNew(f, fixture::TANK, 1);
    ASSERT_EQ(OsszHanySajatFlotta[2], 1);
    FlottaDelete(f); // the last ship deletes the fleet from within
    // The fleet is freed by the deletion nested in its last ship, while the outer call is still
    // running. The owner's count may drop only once between them, from 1 to 0 and not to -1.
    EXPECT_EQ(OsszHanySajatFlotta[2], 0);
    EXPECT_EQ(Flottak[f].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Hajok[1].hTerv, SZABAD_TERV);
    EXPECT_EQ(Hajok[2].hTerv, SZABAD_TERV);
    EXPECT_EQ(Tankok[1].kTerv, SZABAD_TERV);
    // A free record and a wormhole end are left alone.
    FlottaDelete(f);
    EXPECT_EQ(OsszHanySajatFlotta[2], 0);
    int wormhole = FlottaNew("w", 0, 0, 0, 0, 0);
    Flottak[wormhole].fFlags |= fWormhole;
    FlottaDelete(wormhole);
    // Owner 0 is the value the record was created with, and a freed record would read
    // SZABAD_FLOTTA.
    EXPECT_EQ(Flottak[wormhole].fTulaj, 0);
}

TEST_F(Fleets, DeletingTheSelectedFleetClosesItsViewsAndRenameEntry) {
    int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS});
    int g = FlottaNew("g", 1, 0, 0, 0, 0);
    AktFleet = f;
    IOMode = true;
    // This value marks the entry that renames the fleet. The next test has another entry open, and
    // IOMode must then stay on.
    IOAzonosito = 22;
    StarmapFleetMode = StarmapFleetObjLoaded = StarmapFleetCalculated = true;
    AktKep = 2;
    StarmapTransferMode = StarmapTransferObjLoaded = true;
    StarmapTransferFlotta1 = g;
    // The deleted fleet sits in the second slot of the transfer view, so comparing the first slot
    // alone would leave the view open on a free record.
    StarmapTransferFlotta2 = f;
    StarmapZoomMode = true; // the camera zoomed onto the fleet
    LastZoom = 77;
    // Views are closed through their flags: the mode, loaded and calculated flags go off and the
    // unload flag goes on. The camera is sent back to the zoom kept in LastZoom.
    FlottaDelete(f);
    EXPECT_FALSE(IOMode);
    EXPECT_FALSE(StarmapFleetMode);
    EXPECT_TRUE(StarmapFleetUnload);
    EXPECT_FALSE(StarmapFleetObjLoaded);
    EXPECT_FALSE(StarmapFleetCalculated);
    EXPECT_FALSE(StarmapTransferMode);
    EXPECT_TRUE(StarmapTransferUnload);
    EXPECT_FALSE(StarmapTransferObjLoaded);
    EXPECT_FALSE(StarmapZoomMode); // and glides back
    EXPECT_TRUE(TargetMozogj);
    EXPECT_FLOAT_EQ(TargetZoom, 77);
}

TEST_F(Fleets, AnotherTextEntryOrAnotherScreenKeepsItsState) {
    int f = FlottaNew("f", 1, 0, 0, 0, 0);
    AktFleet = f;
    IOMode = true;
    IOAzonosito = 131;
    // The fleet is selected and also stands in the transfer view, so only the different screen
    // explains why view and camera are left alone.
    AktKep = 3;
    StarmapTransferMode = true;
    StarmapTransferFlotta1 = f;
    StarmapZoomMode = true;
    FlottaDelete(f);
    EXPECT_TRUE(IOMode);
    EXPECT_TRUE(StarmapTransferMode);
    EXPECT_TRUE(StarmapZoomMode); // the galaxy map's camera stays on the fleet
    EXPECT_FALSE(TargetMozogj);
}

TEST_F(Fleets, MergingMovesUnitsRedirectsFollowersAndTakesTheSelection) {
    int a = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    int b = fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::VADASZ});
    TankNew(b, fixture::TANK, 1);
    // The default name marks the receiving fleet as unnamed, so the merge may take over the
    // other's name. The extra byte copies the terminating zero.
    std::memcpy(Flottak[a].fNev, AlapFlottaNev, AlapFlottaNev.GetLength() + 1);
    std::strcpy(Flottak[b].fNev, "Strike group");
    Flottak[b].fAzonosito = 9;
    Flottak[b].fRadar = 40.0f;
    int follower = FlottaNew("f", 1, 0, 0, 0, 0);
    FlottaMozgat(follower, 2, 2, float(b), 0);
    // Set after the order, since an order to a human player's fleet clears this bit. That it
    // survives the merge shows that the follower is given its new target without losing its other
    // state.
    Flottak[follower].fFlags |= fSpecAtiranyitott;
    AktFleet = b;
    StarmapTransferFlotta1 = b;

    // The first fleet receives and the second is dissolved. Everything that names the second, such
    // as orders, the selection and the transfer view, must move to the first, because the second
    // index becomes free.
    FlottaOsszevon(a, b);
    EXPECT_EQ(Flottak[b].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(OsszHanySajatFlotta[2], 1);
    EXPECT_EQ(Flottak[a].fHanyHajo, 3);
    EXPECT_EQ(Flottak[a].fHanyTank, 1);
    // The two HARCOS ships count 20 each and the VADASZ 15, which makes 55. The tank is not part
    // of this sum.
    EXPECT_EQ(Flottak[a].fOsszEro, 20 + 20 + 15);
    EXPECT_STREQ(Flottak[a].fNev, "Strike group");
    EXPECT_TRUE(Flottak[a].fFlags & fNeveLatszik);
    EXPECT_EQ(Flottak[a].fAzonosito, 9);
    EXPECT_FLOAT_EQ(Flottak[a].fRadar, 40.0f);
    EXPECT_EQ(Flottak[follower].fMozgasTipus, 2);
    EXPECT_EQ(int(Flottak[follower].fCelX), a);
    EXPECT_TRUE(Flottak[follower].fFlags & fSpecAtiranyitott);
    EXPECT_EQ(AktFleet, a);
    EXPECT_EQ(StarmapTransferFlotta1, a);
    for (int h = 1; h <= OsszHanyHajo; ++h) EXPECT_EQ(Hajok[h].hFlotta, a);
}

TEST_F(Fleets, MergingAFleetIntoItselfOrOutsideTheTableDoesNothing) {
    int a = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    // Valid indices run from 1 to OsszHanyFlotta. Merging a fleet with itself would delete the
    // fleet that should receive the units, so it must be refused as well, and the hash shows that
    // nothing moved.
    uint64_t before = WorldHash();
    FlottaOsszevon(a, a);
    FlottaOsszevon(a, 0);
    FlottaOsszevon(0, a);
    FlottaOsszevon(a, OsszHanyFlotta + 1);
    EXPECT_EQ(WorldHash(), before);
}

TEST_F(Fleets, MergingTheTwoFleetsOfTheTransferViewClosesIt) {
    int a = FlottaNew("a", 1, 0, 0, 0, 0);
    int b = FlottaNew("b", 1, 0, 0, 0, 0);
    StarmapTransferMode = StarmapTransferObjLoaded = StarmapTransferCalculated = true;
    // The view holds the pair in the opposite order to the merge call, so the match must not
    // depend on which side a fleet is on.
    StarmapTransferFlotta1 = b;
    StarmapTransferFlotta2 = a;
    StarmapZoomMode = true;
    // After the merge both sides of the view would show the same fleet, with nothing left to
    // transfer between them, so it is closed rather than redirected.
    FlottaOsszevon(a, b);
    EXPECT_FALSE(StarmapTransferMode);
    EXPECT_TRUE(StarmapTransferUnload);
    EXPECT_FALSE(StarmapTransferCalculated);
    EXPECT_TRUE(StarmapZoomMode); // the galaxy map's camera stays where it is
    EXPECT_FALSE(TargetMozogj);
}

// --- Colonisers and recount --------------------------------------------------------------------------------------

TEST_F(Fleets, AColoniserOfABiggerFleetLeavesInAFleetOfItsOwn) {
    int f = fleet_with_ships(2, 40, 50, {fixture::HARCOS, fixture::KOLONIZALO});
    // The fleet has another ship, so the coloniser is split off into a new fleet at the same
    // position, and that fleet's index is returned. A fleet with nothing but the coloniser would
    // be sent itself.
    int sent = DeleteKolonizalo(f, 3);
    ASSERT_NE(sent, f);
    EXPECT_STREQ(Flottak[sent].fNev, "Colonization");
    EXPECT_EQ(Flottak[sent].fHanyHajo, 1);
    EXPECT_EQ(Flottak[sent].fHanyKolonizalo, 1);
    EXPECT_FLOAT_EQ(Flottak[sent].fx, 40.0f);
    EXPECT_EQ(Flottak[sent].fMozgasTipus, 1);
    EXPECT_EQ(Flottak[sent].fCelTipus, 1);
    EXPECT_EQ(int(Flottak[sent].fCelX), 3);
    EXPECT_TRUE(Flottak[sent].fFlags & fSpecKolonizalo);
    EXPECT_EQ(Flottak[f].fHanyHajo, 1);
    // The coloniser still exists in the new fleet, but one on its way is no longer available, so
    // the owner's count is 0.
    EXPECT_EQ(OsszHanyKolonizalo[2], 0);
    EXPECT_EQ(DeleteKolonizalo(f, 3), 0) << "no coloniser left";
}

TEST_F(Fleets, ATerraformerAlwaysLeavesInANewFleetAndTheOldFleetStays) {
    int f = fleet_with_ships(2, 0, 0, {fixture::TERRAFORMALO});
    DeleteTerraformalo(f, 2);
    EXPECT_EQ(Flottak[f].fTulaj, 2);
    // The old fleet keeps its record even with no ships left, so its index stays valid for the
    // caller.
    EXPECT_EQ(Flottak[f].fHanyHajo, 0);
    // Nothing was deleted before, so no free record exists and the new fleet must be the last one
    // in the table.
    int sent = OsszHanyFlotta;
    EXPECT_STREQ(Flottak[sent].fNev, "Terraformer");
    EXPECT_TRUE(Flottak[sent].fFlags & fSpecTerraformalo);
    EXPECT_EQ(OsszHanyTerraformalo[2], 0);
    // The question whether a trip to a planet is under way covers terraformers as well as
    // colonisers.
    EXPECT_TRUE(IndultEKolonizalo(2, 2));
}

TEST_F(Fleets, TheRecountRebuildsEveryTotalAndDropsUnitsOfMissingFleets) {
    int f = fleet_with_ships(1, 0, 0, {fixture::HARCOS, fixture::KOLONIZALO, fixture::VADASZ});
    TankNew(f, fixture::TANK, 2);
    TankNew(-1, fixture::TANK, 3);
    // The correct values are copied before the damage is done, so the recount is compared with
    // what the normal operations had built up.
    FlottaTipus expected = Flottak[f];
    BolygoTipus planet = Bolygok[1];
    Flottak[f].fHanyHajo = 99;
    Flottak[f].fOsszTankEro = 99;
    Bolygok[1].pHanyTank = 99;
    OsszHanyKolonizalo[1] = 7;
    // Appends a ship by hand whose fleet index lies one past the end of the table. The count must
    // be raised with it, or the recount would not reach the record.
    Hajok[OsszHanyHajo + 1] = {int16_t(OsszHanyFlotta + 1), fixture::HARCOS, 0, 0};
    ++OsszHanyHajo;
    FlottakUjraSzamol();
    // The whole record is compared, so the recount must restore the totals without disturbing
    // name, position or orders.
    EXPECT_EQ(std::memcmp(&Flottak[f], &expected, sizeof expected), 0);
    EXPECT_EQ(Bolygok[1].pHanyTank, planet.pHanyTank);
    EXPECT_EQ(Bolygok[1].pTankEro, planet.pTankEro);
    EXPECT_EQ(OsszHanyKolonizalo[1], 1);
    EXPECT_EQ(Hajok[OsszHanyHajo].hTerv, SZABAD_TERV);
}

// --- Searches ----------------------------------------------------------------------------------------------------

TEST_F(Fleets, AFleetAndAPlanetAtEqualDistanceAnswerTheFleet) {
    // Planet 1 stands at (100, 100).
    int f = FlottaNew("f", 1, 0, 100, 110, 0);
    // Starts at -1, a value that is not an answer, so each check proves that the kind was written,
    // including the 0 for nothing found.
    int kind = -1;
    // From y = 105 the fleet at 110 and the planet at 100 are both 5 away, and the fleet wins the
    // tie. From 104 the planet is 4 away and the fleet 6, so the planet wins.
    EXPECT_EQ(FindNearestUnit(100, 105, 0, 1000, 0, 0, &kind), f);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(FindNearestUnit(100, 104, 0, 1000, 0, 0, &kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(FindNearestUnit(100, 105, 0, 5, 0, 0, &kind), 0) << "strictly under the limit";
    EXPECT_EQ(kind, 0);
    // The fifth argument excludes one fleet, which leaves the planet as the nearest unit.
    EXPECT_EQ(FindNearestUnit(100, 105, 0, 1000, f, 0, &kind), 1);
    EXPECT_EQ(FindNearestUnit(100, 105, 3, 1000, 0, 0, &kind), 0) << "nothing of empire 3";
}

TEST_F(Fleets, SearchesWeighDistancesAsSpecified) {
    // From (0, 0): a fleet at (10, 0) and one at (0, 15). 2|dx| + |dy| prefers the second, |dx| + |dy| the first.
    int east = FlottaNew("e", 1, 0, 10, 0, 0);
    int north = FlottaNew("n", 1, 0, 0, 15, 0);
    int kind = 0;
    // With x doubled the fleet in the east is 20 away and the one in the north 15. Unweighted they
    // are 10 and 15, so the two searches give different answers from the same point.
    EXPECT_EQ(FindNearestUnit(0, 0, 1, 1000, 0, 1, &kind), north);
    EXPECT_EQ(FindNearestFleet(0, 0, 1, 1000, 0, &kind), east);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(FindNearestFleet(0, 0, 1, 1000, east, &kind), north);
    EXPECT_EQ(FindNearestPlanet(290, 110, 0, 1000, 0, &kind), 2);
    EXPECT_EQ(kind, 1);
    // Restricting the owner to empire 1 passes over the closer planet 2. Planet 1 is 190 away in x
    // alone, which is under the limit of 1000 but not under 100.
    EXPECT_EQ(FindNearestPlanet(290, 110, 1, 1000, 0, &kind), 1);
    EXPECT_EQ(FindNearestPlanet(290, 110, 1, 100, 0, &kind), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(Fleets, TheNearestColoniserSkipsFleetsOnATripAndKeepsTheFirstOfEqualDistances) {
    // With x doubled, (10, 0) and (0, 20) are both 20 away, so the tie goes to the lower index.
    // The fleet of empire 3 stands at the very spot and is still ignored.
    int first = fleet_with_ships(2, 10, 0, {fixture::KOLONIZALO, fixture::HARCOS});
    int second = fleet_with_ships(2, 0, 20, {fixture::KOLONIZALO});
    fleet_with_ships(3, 0, 0, {fixture::KOLONIZALO});
    EXPECT_EQ(FindNearestKolonizalo(0, 0, 2), first);
    // A fleet already on a trip is no longer on offer, so the second one is chosen.
    Flottak[first].fFlags |= fSpecKolonizalo;
    EXPECT_EQ(FindNearestKolonizalo(0, 0, 2), second);
    EXPECT_EQ(FindNearestTerraformalo(0, 0, 2), 0);
}

TEST_F(Fleets, TheNearestPlanetToAFleet) {
    int f = FlottaNew("f", 1, 0, 290, 100, 0);
    EXPECT_EQ(SearchFlottahozKozeliBolygo(f, 1000, false, false), 2);
    // The third argument restricts the search to planets of the fleet's own empire, which rules
    // out planet 2 only 10 away.
    EXPECT_EQ(SearchFlottahozKozeliBolygo(f, 1000, true, false), 1);
    EXPECT_EQ(SearchFlottahozKozeliBolygo(f, 10, false, false), 0) << "strictly under the limit";
    Bolygok[2].pHarcbanAll = 1;
    // The battle test is applied to the nearest planet after it has been chosen. A failure
    // therefore answers 0 and does not fall back to planet 1.
    EXPECT_EQ(SearchFlottahozKozeliBolygo(f, 1000, false, true), 0) << "no other planet is tried";
    int neutral = FlottaNew("n", 0, 0, 290, 100, 0);
    // A fleet without an owner gets no planet, although it stands just where the first fleet does.
    EXPECT_EQ(SearchFlottahozKozeliBolygo(neutral, 1000, false, false), 0);
}

TEST_F(Fleets, TheNearestFleetToAPlanet) {
    // Planet 2 of empire 2 stands at (300, 100).
    int far = fleet_with_ships(2, 310, 100, {fixture::HARCOS});
    // The distances to the planet are 10, 2, 5 and 0 in order of creation. The order matters,
    // because the search walks the table by index and its first candidate has an advantage over
    // later ones.
    int nearMoving = fleet_with_ships(2, 302, 100, {fixture::HARCOS});
    int standing = fleet_with_ships(2, 305, 100, {fixture::HARCOS});
    int foreign = fleet_with_ships(3, 300, 100, {fixture::HARCOS});
    // Both now move towards planet 2 itself, which still leaves them eligible for it.
    FlottaMozgat(far, 1, 1, 2, 0);
    FlottaMozgat(nearMoving, 1, 1, 2, 0);
    // The first fleet found may be replaced only by a standing one.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, true, false, false, 0), standing);
    FlottaMozgat(standing, 1, 1, 2, 0);
    // With all three moving, the first one found is kept: nearMoving and standing are closer but
    // may not replace it while they are under way.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, true, false, false, 0), far);
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, false, true, false, false, 0), foreign) << "a standing fleet";
    // A limit of 5 removes far at 10 and standing at exactly 5. The foreign fleet stands still at
    // distance 0 and replaces nearMoving.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 5, false, true, false, false, 0), foreign);
    // The last argument names a preferred fleet, which wins over the table order as long as it is
    // eligible and within the limit.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, true, false, false, nearMoving), nearMoving);
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 1, true, true, false, false, nearMoving), 0)
        << "the preferred fleet beyond the limit, and nothing else under it";
    FlottaMozgat(far, 1, 1, 3, 0);
    FlottaMozgat(nearMoving, 1, 1, 3, 0);
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, true, false, false, far), standing)
        << "bound elsewhere: not free to go";
    // With the fourth argument false, being bound for another planet no longer disqualifies a
    // fleet, so far is the first candidate again.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, false, false, false, 0), far);
    // Room for tanks: every fleet here has capacity 1 and no tank.
    TankNew(standing, fixture::TANK, 1);
    // The fifth argument asks for room for tanks. The fleet just loaded is full, so far is taken.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, false, true, false, 0), far);
    Flottak[far].fFlags |= fCsataban;
    // The sixth argument leaves out fleets in battle, which moves the choice on to nearMoving.
    // Once that one is on a colonisation trip, only the full fleet remains and the answer is 0.
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, false, true, true, 0), nearMoving);
    Flottak[nearMoving].fFlags |= fSpecKolonizalo;
    EXPECT_EQ(SearchBolygohozKozeliFlotta(2, 100, true, false, true, true, 0), 0);
}

TEST_F(Fleets, SearchBuildingCountsFinishedBuildingsOfAType) {
    OldReallocate(&Epuletek[1], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[1], 10);
    // The entries are written straight into the table, so the count has to be set by hand to cover
    // all four.
    HanyEpuletLefoglalva[1] = 4;
    Epuletek[1][1] = {};
    Epuletek[1][1].eTipus = 7;
    Epuletek[1][1].buildingState = eAktiv;
    Epuletek[1][2] = Epuletek[1][1];
    Epuletek[1][2].buildingState = 0;
    Epuletek[1][3] = Epuletek[1][1];
    // Building time left over means the building is unfinished, and it is then counted in neither
    // mode. Of the three of type 7, two are finished and one of those is active.
    Epuletek[1][3].eEpIdo = 5;
    Epuletek[1][4] = Epuletek[1][1];
    Epuletek[1][4].eTipus = 8;
    EXPECT_EQ(SearchBuilding(1, 7, false), 2);
    EXPECT_EQ(SearchBuilding(1, 7, true), 1);
    EXPECT_EQ(SearchBuilding(1, 9, false), 0);
    // A planet index outside the table answers 0 and must not be used to reach into the building
    // lists.
    EXPECT_EQ(SearchBuilding(201, 7, false), 0);
}

// --- Determinism -------------------------------------------------------------------------------------------------

// A scripted game of world operations whose choices all come from the random streams.
uint64_t scripted_world_run() {
    // Both runs must start from the same tables and the same random streams. Without this the
    // second run would continue the streams and take other choices.
    Legacy_ResetAll();
    build_world_fixture();
    for (int step = 0; step < 400; ++step) {
        int owner = rndold(5, 1, 3);
        // Keeps the range at 1 to 1 when the table is empty, as the upper bound would otherwise
        // fall below the lower one.
        int f = rndold(5, 1, OsszHanyFlotta > 0 ? OsszHanyFlotta : 1);
        // Two of the ten values create fleets, so the tables tend to fill up while other steps
        // delete and merge. Each draw advances the stream, so adding or moving one changes all
        // later steps.
        switch (rndold(5, 0, 9)) {
        case 0:
        case 1:
            // The order in which these two draws are evaluated is left to the compiler. It is the
            // same for both runs of one build, but the resulting hash is not fit to be kept as a
            // constant.
            fleet_with_ships(owner, float(rndold(5, 0, 400)), float(rndold(5, 0, 400)),
                             {fixture::HARCOS, fixture::KOLONIZALO, fixture::VADASZ});
            break;
        case 2: HajoNew(f, rndold(5, 1, fixture::TERVEK)); break;
        // The first draw chooses between a fleet and a planet, which is passed as a negative
        // index.
        case 3: TankNew(rndold(5, 0, 1) ? f : -rndold(5, 1, 3), fixture::TANK, rndold(5, 1, 5)); break;
        // Order 14 makes patrols, so the script also takes way points from the pool and gives them
        // back.
        case 4: FlottaMozgat(f, rndold(5, 0, 1) ? 1 : 14, 0, float(rndold(5, 0, 400)), 0); break;
        case 5: FlottaTovabbMozgat(f); break;
        case 6: FlottaOsszevon(f, rndold(5, 1, OsszHanyFlotta)); break;
        case 7: DeleteKolonizalo(f, rndold(5, 1, 3)); break;
        case 8: HajoDelete(rndold(5, 1, OsszHanyHajo > 0 ? OsszHanyHajo : 1)); break;
        case 9: TervDelete(owner, rndold(5, 1, fixture::TERVEK), 0, false); break;
        }
    }
    // Recounting before the hash makes the rebuilt totals part of what is compared.
    FlottakUjraSzamol();
    GetENRadarKifejlesztve();
    return WorldHash();
}

TEST(WorldOperations, AScriptedWorldRunTwiceGivesIdenticalTableHashes) {
    Legacy_ResetAll();
    build_world_fixture();
    // Taken before the script so that two runs that both did nothing would not pass as equal.
    uint64_t untouched = WorldHash();
    uint64_t first = scripted_world_run();
    // Read between the runs, because the second one resets these counters before it rebuilds them.
    int fleets = OsszHanyFlotta, ships = OsszHanyHajo, stacks = OsszHanyTank, points = OsszHanyWaypoint;
    uint64_t second = scripted_world_run();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, untouched);
    EXPECT_EQ(OsszHanyFlotta, fleets);
    EXPECT_EQ(OsszHanyHajo, ships);
    EXPECT_EQ(OsszHanyTank, stacks);
    EXPECT_EQ(OsszHanyWaypoint, points);
    // These lower bounds make sure that the script left fleets, stacks and way points behind, so
    // that the hash comparison covers tables with real content.
    EXPECT_GT(fleets, 10);
    EXPECT_GT(stacks, 2);
    EXPECT_GT(points, 0);
    // This test does not use the fixture class, so it has to clear the globals itself.
    Legacy_ResetAll();
}

} // namespace
