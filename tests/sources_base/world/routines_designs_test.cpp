/*
 * Checks the routines that create, copy, compare, compute, generate and delete unit designs, and
 * the radar tables. A design is a hull with item slots and counts; TervUjraSzamol turns these into
 * figures such as price, strength and type, so it has to run after the hull or items change. The
 * type also tells whether a table slot is in use, with -1 for free. Deleting a design reaches into
 * fleets, planet bases, production queues and the design screen's sorted list. Radar ranges are
 * kept in tables that GetENRadarKifejlesztve refreshes.
 */
#include "sources_base/world/routines_designs.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/trade/trade.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_units.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_test.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace testsupport;

// Adds nothing to world_test and just gives these tests a suite name of their own.
class Designs : public world_test {};

// --- Slots, clearing, copying ------------------------------------------------------------------------------------

TEST_F(Designs, ANewDesignTakesTheLowestFreeSlotElseGrowsTheTable) {
    // Slots 2 and 4 are freed by hand, and slot 2 gets leftovers to show that TervNew wipes the
    // old name and the link to the design it was derived from.
    Tervek[2][2].tTipus = -1;
    Tervek[2][4].tTipus = -1;
    Tervek[2][2].tUpgradeMire = 3;
    std::strcpy(Tervek[2][2].tNev, "old");
    int d = TervNew(2, 0);
    EXPECT_EQ(d, 2);
    EXPECT_STREQ(Tervek[2][2].tNev, "");
    EXPECT_EQ(Tervek[2][2].tUpgradeMire, 0);
    // 0 as second argument of TervNew stands for the owner's own race; another value, like the 7
    // further down, is stored as given.
    EXPECT_EQ(Tervek[2][2].tEredetiTulaj, PlayerFaj[2]);
    EXPECT_EQ(Tervek[2][2].tTipus, -1) << "free until its figures are computed";
    EXPECT_EQ(TervNew(2, 0), 2) << "so it is handed out again";
    TervUjraSzamol(2, 2, false, true);
    EXPECT_EQ(TervNew(2, 7), 4);
    EXPECT_EQ(Tervek[2][4].tEredetiTulaj, 7);
    // Set by hand so that slot 4 no longer counts as free. The 11 calls below then append slots 7
    // to 17. The table holds 10, so slot 11 makes it grow to 11 + 10 = 21, and the existing
    // designs must survive the move.
    Tervek[2][4].tTipus = 1;

    ASSERT_EQ(OsszHanyTervLefoglalva[2], 10);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(TervNew(2, 0), 7 + i);
    EXPECT_EQ(OsszHanyTerv[2], 17);
    EXPECT_EQ(OsszHanyTervLefoglalva[2], 21) << "grown to count + 10 when the 11th slot was needed";
    EXPECT_STREQ(Tervek[2][fixture::HARCOS].tNev, "Design 1") << "the table keeps its designs";
}

TEST_F(Designs, TheLocalPlayersTableResizesTheTransferAndSortArraysWithIt) {
    // The table is sized to the count plus 10: 30 gives 40, and later 6 gives 16, because 40 - 6
    // leaves 34 spare slots.
    OsszHanyTerv[EN] = 30;
    TervekReallocate();
    EXPECT_EQ(OsszHanyTervLefoglalva[EN], 40);
    ASSERT_NE(StarmapTransferDarab[0], nullptr);
    ASSERT_NE(StarmapTransferDarab[1], nullptr);
    ASSERT_NE(DesignRendezo, nullptr);
    // Index 41 is the last of 40 + 2 entries. Writing there shows that these arrays grew with the
    // table; one left at a smaller size would be overrun.
    StarmapTransferDarab[0][41] = 1; // count + 10 + 2 entries
    DesignRendezo[41] = 1;
    // More than 10 spare slots shrink the table again.
    OsszHanyTerv[EN] = 6;
    TervekReallocate();
    EXPECT_EQ(OsszHanyTervLefoglalva[EN], 16);
}

TEST_F(Designs, ClearingKeepsNameHullAndRaceOfOrigin) {
    TervTipus& terv = Tervek[1][fixture::HARCOS];
    // tLathato is set to 0 because its cleared value is 1, while the other fields set here go back
    // to 0.
    terv.tLathato = 0;
    terv.tNemLehetModositani = terv.tEltuntetniHaNincs = 1;
    terv.tKamuDarab = terv.tKamuBeadasiEv = 5;
    terv.tStorySzin = 3;
    TervClear(1, fixture::HARCOS);
    EXPECT_EQ(terv.tLathato, 1);
    EXPECT_EQ(terv.tNemLehetModositani, 0);
    EXPECT_EQ(terv.tKamuDarab, 0);
    EXPECT_EQ(terv.tKamuBeadasiEv, 0);
    EXPECT_EQ(terv.tStorySzin, 0);
    EXPECT_EQ(terv.tPodTalalmany[1], 0);
    EXPECT_EQ(terv.tPodDarab[1], 0);
    EXPECT_STREQ(terv.tNev, "Design 1");
    EXPECT_EQ(terv.tAlap, 5);
    // Slot 0 reaches DesignTervTervezett, the design being edited, instead of an entry of the
    // table.
    TervClear(1, 0);
    EXPECT_EQ(DesignTervTervezett.tLathato, 1);
}

TEST_F(Designs, CopiesGoBetweenSlotsTheEditedDesignAndExchangeOffers) {
    // Source comes before target, and 0 on either side is the edited design. The warship goes out
    // to it here and comes back into slot 6.
    TervCopy(1, fixture::HARCOS, 0);
    EXPECT_STREQ(DesignTervTervezett.tNev, "Design 1");
    TervCopy(1, 0, 6);
    EXPECT_EQ(Tervek[1][6].tPodTalalmany[1], 17);
    // A negative number names an exchange offer, so -3 is TradeTervek[3]. One side has to be an
    // offer and the other a design slot, in either direction.
    TradeTervCopy(1, fixture::TANK, -3);
    EXPECT_EQ(TradeTervek[3].tAlap, 19);
    TradeTervCopy(1, -3, 2);
    EXPECT_EQ(Tervek[1][2].tAlap, 19);
    TradeTervCopy(1, -41, 2); // no such offer
    TradeTervCopy(1, 3, 4);   // neither form
    EXPECT_EQ(Tervek[1][4].tAlap, 19);
    TervCopy2(1, &Tervek[1][fixture::VADASZ], 3);
    EXPECT_EQ(Tervek[1][3].tAlap, 2);
}

TEST_F(Designs, EqualityIgnoresNamesAndFigures) {
    TervCopy(1, fixture::HARCOS, 6);
    std::strcpy(Tervek[1][6].tNev, "Other name");
    Tervek[1][6].tAr = 1;
    // Hull 5 has four slots, so what stands in slot 9 must not matter. The count in slot 1 does:
    // changing it from 2 to 1 makes the designs differ.
    Tervek[1][6].tPodTalalmany[9] = 33; // beyond the slot count
    EXPECT_TRUE(TervEqual(1, fixture::HARCOS, 6));
    Tervek[1][6].tPodDarab[1] = 1;
    EXPECT_FALSE(TervEqual(1, fixture::HARCOS, 6));
    // One side 0 or below compares the other slot with the edited design; both below answers false.
    TervCopy(1, fixture::HARCOS, 0);
    EXPECT_TRUE(TervEqual(1, 0, fixture::HARCOS));
    EXPECT_TRUE(TervEqual(1, fixture::HARCOS, -5));
    EXPECT_FALSE(TervEqual(1, 0, 0));
    EXPECT_TRUE(TervEqual1(1, fixture::HARCOS, &DesignTervTervezett));
    EXPECT_FALSE(TervEqual2(1, &Tervek[1][fixture::HARCOS], &Tervek[1][fixture::TANK]));
}

TEST_F(Designs, EmptyingClearsTheItemOfSlotsWithoutCount) {
    TervTipus& terv = Tervek[1][fixture::HARCOS];
    // Item 33 with count 0 looks fitted but adds no piece, so its item number is cleared. Slot 1
    // with two of item 17 is left alone.
    terv.tPodTalalmany[2] = 33;
    terv.tPodDarab[2] = 0;
    TervClearEmpty(1, fixture::HARCOS);
    EXPECT_EQ(terv.tPodTalalmany[2], 0);
    EXPECT_EQ(terv.tPodTalalmany[1], 17);
}

// --- Figures ----------------------------------------------------------------------------------------------------

TEST_F(Designs, FiguresAddTheHullAndEveryItemTimesItsCount) {
    // Invention n takes 10 + n to build and costs 100 + n in this world. Hull invention 5 with two
    // of item 17 gives a time of 15 + 2 * 27 = 69 and a price of 105 + 2 * 117 = 339.
    const TervTipus& terv = Tervek[1][fixture::HARCOS];
    EXPECT_EQ(terv.tTipus, 1);
    EXPECT_EQ(terv.tAlapTalalmany, 5);
    EXPECT_EQ(terv.tHanyPod, 4);
    EXPECT_EQ(terv.tGyartasIdo, (10 + 5) + 2 * (10 + 17));
    EXPECT_EQ(terv.tAr, (100 + 5) + 2 * (100 + 17));
    EXPECT_EQ(terv.tEro, 2 * 10);
    EXPECT_EQ(terv.tHP, 10);
    EXPECT_EQ(terv.tMaxTank, 1);
    // Empire 1's race is 2: ships go 0.02 faster.
    EXPECT_FLOAT_EQ(terv.tSebesseg, 0.08f);
    EXPECT_FLOAT_EQ(Tervek[2][fixture::HARCOS].tSebesseg, 0.06f);
    EXPECT_EQ(Tervek[1][fixture::KOLONIZALO].tKolonizalo, 1);
    EXPECT_EQ(Tervek[1][fixture::TERRAFORMALO].tTerraformalo, 1);
    EXPECT_EQ(Tervek[1][fixture::VADASZ].tVadasz, 1);
    EXPECT_EQ(Tervek[1][fixture::TANK].tTipus, 2);
    EXPECT_FLOAT_EQ(Tervek[1][fixture::TANK].tSebesseg, 0.03f);
}

// The hulls' roles reach every design on them: a space base (hulls 15 to 17) is a station, the mobile base (18) a
// movable one, a warship neither; and a station built on a planet's line joins the planet's bases, where a ship
// would join a fleet.
TEST_F(Designs, SpaceBaseHullsAreStationsAndOneBuiltJoinsThePlanet) {
    const struct {
        int hull;
        uint8_t station, movable;
    } cases[] = {{15, 1, 0}, {16, 1, 0}, {17, 1, 0}, {18, 0, 1}, {5, 0, 0}, {11, 0, 0}};
    for (const auto& c : cases) {
        TervTipus& t = Tervek[2][fixture::HARCOS];
        // The station and movable flags are derived, so changing the hull alone would leave the
        // old ones in the slot until TervUjraSzamol has run.
        t.tAlap = c.hull;
        TervUjraSzamol(2, fixture::HARCOS, false, true);
        EXPECT_EQ(t.tUrbazis, c.station) << c.hull;
        EXPECT_EQ(t.tUrbazisMozgathato, c.movable) << c.hull;
    }
    TervTipus& base = Tervek[2][fixture::HARCOS];
    base.tAlap = 15;
    TervUjraSzamol(2, fixture::HARCOS, false, true);
    const int planet = 1;
    // The planet goes to empire 2, whose design is built. Legyart gets type and flags as separate
    // arguments, so they must come from figures computed for the new hull. The base lands in
    // pSpBase[1], as the list starts at 1.
    Bolygok[planet].pTulaj = 2;
    Bolygok[planet].pSpBaseHany = 0;
    const int fleets = OsszHanyFlotta;
    Legyart(2, planet, 0, fixture::HARCOS, 1, 0, true, base.tTipus, base.tVadasz, base.tUrbazis, false, false);
    EXPECT_EQ(Bolygok[planet].pSpBaseHany, 1);
    EXPECT_EQ(Bolygok[planet].pSpBase[1], fixture::HARCOS);
    EXPECT_EQ(OsszHanyFlotta, fleets) << "no fleet made for it";
}

TEST_F(Designs, WithoutPriceTheHullPriceStaysButItemsAreStillAdded) {
    // With false as last argument the price in the slot stands in for the hull's: 1000 + 234 =
    // 1234. The result therefore depends on what the slot held before the call.
    Tervek[2][fixture::HARCOS].tAr = 1000;
    TervUjraSzamol(2, fixture::HARCOS, false, false);
    EXPECT_EQ(Tervek[2][fixture::HARCOS].tAr, 1000 + 2 * 117);
}

TEST_F(Designs, ArmourAddsItsShareOfTheHitPointsSummedBeforeAnyBonus) {
    // Empire 1 (race 2): hull 5 has four slots.
    Talalmanyok[17].rHP = 90; // hull 10 + laser 90 = 100 before the bonuses
    // Both shares are taken from the same 100 and added, giving 245; one on top of the other would
    // give 100 * 1.45 * 2 = 290. The count of 3 for item 54 does not multiply its share. In the
    // strength, 25 % of 10 is 2.5 and counts as 2.
    make_design(1, 7, 5, {{17, 1}, {51, 1}, {54, 3}, {37, 1}});
    // +45 % and +100 % of 100, once per slot whatever its count; +25 % of the strength 10.
    EXPECT_EQ(Tervek[1][7].tHP, 100 + 45 + 100);
    EXPECT_EQ(Tervek[1][7].tEro, 10 + 2);
}

TEST_F(Designs, EnginesRadarsAndCloakingSetTheirFields) {
    // Empire 2 has no speed bonus from its race, so a design without an engine stands at 0.06. The
    // radar field holds a level: item 33 gives 1 and item 36 gives 4.
    struct Case {
        int item;
        float speed;
        int radar, cloaking;
    } cases[] = {{57, 0.08f, 0, 0}, {61, 0.16f, 0, 0}, {33, 0.06f, 1, 0}, {36, 0.06f, 4, 0}, {56, 0.06f, 0, 1}};
    for (const Case& c : cases) {
        make_design(2, 7, 5, {{c.item, 1}});
        EXPECT_FLOAT_EQ(Tervek[2][7].tSebesseg, c.speed) << c.item;
        EXPECT_EQ(Tervek[2][7].tRadar, c.radar) << c.item;
        EXPECT_EQ(Tervek[2][7].tFleetCloaking, c.cloaking) << c.item;
    }
    // The last engine slot wins.
    make_design(2, 7, 5, {{61, 1}, {58, 1}});
    // Engines are neither added up nor compared: 61 alone gives 0.16, but 58 stands in the later
    // slot and sets 0.10.
    EXPECT_FLOAT_EQ(Tervek[2][7].tSebesseg, 0.10f);
}

TEST_F(Designs, AnExchangeOfferIsRecomputedInPlace) {
    TradeTervek[5] = Tervek[2][fixture::HARCOS];
    TradeTervek[5].tEro = 0;
    // With true as third argument, 5 is an index into TradeTervek instead of the empire's own
    // table. The zeroed strength comes back as 2 * 10 = 20.
    TervUjraSzamol(2, 5, true, true);
    EXPECT_EQ(TradeTervek[5].tEro, 20);
}

// --- Automatic designs --------------------------------------------------------------------------------------------

TEST_F(Designs, AnAutomaticSlotTakesTheHeaviestWeightAndTheLaterInventionOnTies) {
    // Empire 2 (race 3, hull 5: a drive, a radar and a laser slot of 3): lasers 17 and 18 developed, equally
    // weighted; no drive or radar is.
    make_design(2, 7, 5);
    TervAutoDesign(2, 7, 0);
    EXPECT_EQ(Tervek[2][7].tPodTalalmany[1], 0);
    EXPECT_EQ(Tervek[2][7].tPodTalalmany[3], 18);
    EXPECT_EQ(Tervek[2][7].tPodDarab[3], 3) << "the slot's maximum below the laser's own limit";
    // rFajTipus is indexed by race, so entry 3 applies to empire 2. Weight 5 puts laser 17 ahead
    // of 18, and its limit of 2 is below the slot's 3.
    Talalmanyok[17].rFajTipus[3] = 5;
    Talalmanyok[17].rMaxDarab = 2;
    TervAutoDesign(2, 7, 0);
    EXPECT_EQ(Tervek[2][7].tPodTalalmany[3], 17);
    EXPECT_EQ(Tervek[2][7].tPodDarab[3], 2) << "the item's limit below the slot's maximum";
}

TEST_F(Designs, AutomaticDesignsFollowTheRaceTables) {
    // Race 4 (empire 3) on hull 9: slot 5 takes armour and torpedoes, slot 7 the guns 22 to 28. Variant 0:
    // torpedoes allowed (table B); 26..29 always lose 100.
    for (int n : {50, 66, 27, 22}) develop(3, n);
    Talalmanyok[50].rFajTipus[4] = 10;
    Talalmanyok[66].rFajTipus[4] = 50;
    Talalmanyok[27].rFajTipus[4] = 90;
    Talalmanyok[22].rFajTipus[4] = 0;
    make_design(3, 7, 9);
    // In slot 5 torpedo 66 with weight 50 beats armour 50 with weight 10. In slot 7 gun 27 falls
    // to 90 - 100 = -10 and loses to gun 22 with 0. Variant 1 turns both results round.
    TervAutoDesign(3, 7, 0);
    EXPECT_EQ(Tervek[3][7].tPodTalalmany[5], 66);
    EXPECT_EQ(Tervek[3][7].tPodTalalmany[7], 22);
    // Variant 1 (not a tank hull): 26..29 keep their weight, torpedoes are banned for race 4.
    TervAutoDesign(3, 7, 1);
    EXPECT_EQ(Tervek[3][7].tPodTalalmany[5], 50);
    EXPECT_EQ(Tervek[3][7].tPodTalalmany[7], 27);
}

TEST_F(Designs, ASlotNothingFitsStaysEmptyWithTheCountOfInventionZero) {
    // Slot 1 of hull 5 takes drives only, and no drive is developed.
    make_design(2, 7, 5, {{17, 2}});
    // Slot 1 starts with two of item 17 so that the emptying can be seen. A count is still worked
    // out for invention 0, so an empty slot is known by its item, not by its count.
    TervAutoDesign(2, 7, 0);
    EXPECT_EQ(Tervek[2][7].tPodTalalmany[1], 0);
    EXPECT_EQ(Tervek[2][7].tPodDarab[1], std::min(1, int(Talalmanyok[0].rMaxDarab)));
}

TEST_F(Designs, TheLocalPlayerFittingLaser18OnHull5ReportsTutorialEvent11) {
    make_design(1, 7, 5);
    // The probe has to exist before TervAutoDesign runs, as the event is raised during that call.
    testsupport::TutorialEventProbe laser(11);
    TervAutoDesign(1, 7, 0);
    ASSERT_EQ(Tervek[1][7].tPodTalalmany[3], 18);
    EXPECT_TRUE(laser.reported());
}

TEST_F(Designs, ANewHullGetsAnAutomaticDesignNamedAfterItsInvention) {
    int before = OsszHanyTerv[2];
    // The second argument is an invention, not a hull number. Invention 5 belongs to a hull, so a
    // design is appended and filled: three of laser 18 at strength 15 give 45. Invention 17 has no
    // hull, and the table stays as it is.
    TervezAutomatikus(2, 5);
    ASSERT_EQ(OsszHanyTerv[2], before + 1);
    const TervTipus& terv = Tervek[2][before + 1];
    EXPECT_STREQ(terv.tNev, "Invention 5");
    EXPECT_EQ(terv.tAlap, 5);
    EXPECT_EQ(terv.tTipus, 1);
    EXPECT_EQ(terv.tPodTalalmany[3], 18);
    EXPECT_EQ(terv.tEro, 3 * 15);
    TervezAutomatikus(2, 17); // no hull has it
    EXPECT_EQ(OsszHanyTerv[2], before + 1);
}

// --- Deleting designs ---------------------------------------------------------------------------------------------

TEST_F(Designs, DeletingADesignDeletesUnitsOfDerivedDesignsButOnlyTheExactOrders) {
    make_design(2, 7, 5); // derived from the warship
    // This link makes design 7 a derived one, so its units go with the warship's and fleet f ends
    // up empty and freed. Empire 3's fleet uses the same number in its own table and keeps its
    // ship.
    Tervek[2][7].tUpgradeMire = fixture::HARCOS;
    int f = fleet_with_ships(2, 0, 0, {fixture::HARCOS, 7});
    int keep = fleet_with_ships(2, 0, 0, {fixture::KOLONIZALO});
    int foreign = fleet_with_ships(3, 0, 0, {fixture::HARCOS});
    Bolygok[2].pSpBaseHany = 3;
    Bolygok[2].pSpBase[1] = 7;
    Bolygok[2].pSpBase[2] = fixture::VADASZ;
    Bolygok[2].pSpBase[3] = fixture::HARCOS;
    BolygoGyartasTipus& gy = Bolygok[2].pGyartas;
    // Counts 1 to 4 and repeats 0 to 3 tell the orders apart after the shift. Both warship orders
    // go and the rest closes up: design 7 with count 2 first, the tank with count 4 second.
    const int16_t queue[4] = {fixture::HARCOS, 7, fixture::HARCOS, fixture::TANK};
    for (int k = 0; k < 4; ++k) {
        gy.pProdTerv[0][k] = queue[k];
        gy.pProdDarab[0][k] = uint8_t(k + 1);
        gy.pProdIsmetel[0][k] = uint8_t(k);
    }
    // The front order is partly done when it is removed. Its successor must start afresh with its
    // own building time, or the old progress would be credited to another design.
    gy.pProdHatra[0] = 3;
    gy.pProdKesz[0] = 2;

    TervDelete(2, fixture::HARCOS, 0, true);
    EXPECT_EQ(Flottak[f].fTulaj, SZABAD_FLOTTA);
    EXPECT_EQ(Flottak[keep].fTulaj, 2);
    EXPECT_EQ(Flottak[foreign].fHanyHajo, 1);
    EXPECT_EQ(Bolygok[2].pSpBaseHany, 1);
    EXPECT_EQ(Bolygok[2].pSpBase[1], fixture::VADASZ);
    EXPECT_EQ(Bolygok[2].pSpBase[2], 0);
    EXPECT_EQ(gy.pProdTerv[0][0], 7);
    EXPECT_EQ(gy.pProdTerv[0][1], fixture::TANK);
    EXPECT_EQ(gy.pProdTerv[0][2], 0);
    EXPECT_EQ(gy.pProdDarab[0][0], 2);
    EXPECT_EQ(gy.pProdDarab[0][1], 4);
    EXPECT_EQ(gy.pProdIsmetel[0][1], 3);
    EXPECT_EQ(gy.pProdHatra[0], Tervek[2][7].tGyartasIdo);
    EXPECT_EQ(gy.pProdKesz[0], 0);
    EXPECT_EQ(Tervek[2][fixture::HARCOS].tTipus, -1);
}

TEST_F(Designs, DeletingWithAFleetTouchesOnlyThatFleetsUnits) {
    int f = fleet_with_ships(2, 0, 0, {fixture::HARCOS, fixture::KOLONIZALO});
    int g = fleet_with_ships(2, 0, 0, {fixture::HARCOS});
    TankNew(f, fixture::TANK, 2);
    TankNew(-2, fixture::TANK, 2);
    Bolygok[2].pSpBaseHany = 1;
    Bolygok[2].pSpBase[1] = fixture::TANK;
    Bolygok[2].pGyartas.pProdTerv[1][0] = fixture::TANK;
    // With a fleet as third argument the deletion stays inside that fleet. The planet's two tanks,
    // the base entry and the queued order of the same design are kept.
    TervDelete(2, fixture::TANK, f, true);
    EXPECT_EQ(Flottak[f].fHanyTank, 0);
    EXPECT_EQ(Bolygok[2].pHanyTank, 2);
    EXPECT_EQ(Bolygok[2].pSpBaseHany, 1);
    EXPECT_EQ(Bolygok[2].pGyartas.pProdTerv[1][0], fixture::TANK);
    EXPECT_EQ(Tervek[2][fixture::TANK].tTipus, 2) << "the slot is freed only after a full delete";
    TervDelete(2, fixture::HARCOS, g, false);
    EXPECT_EQ(Flottak[g].fTulaj, SZABAD_FLOTTA) << "an emptied fleet goes";
    EXPECT_EQ(Flottak[f].fHanyHajo, 2);
}

TEST_F(Designs, DeletingTheDesignShownOnTheDesignScreenMovesItsSelection) {
    // The count is raised just to get the sort table allocated, then set back to 6. The list below
    // runs from 6 down to 1, so position 5 is its last entry and the selection has to move up when
    // that one goes.
    OsszHanyTerv[1] = 30;
    TervekReallocate(); // allocates the sort table
    OsszHanyTerv[1] = 6;
    for (int i = 0; i < 6; ++i) DesignRendezo[i] = 6 - i;
    AktKep = 5;
    AktTerv = fixture::HARCOS;
    AktHanyTerv = 5;
    AktTervMutato = 5;
    TervDelete(1, fixture::HARCOS, 0, true);
    EXPECT_EQ(AktTervMutato, 4);
    EXPECT_EQ(AktTerv, DesignRendezo[4]) << "the design at the moved position of the rebuilt list";
    EXPECT_EQ(TervRendezoKeres(fixture::HARCOS), 0) << "the list was rebuilt without the deleted design";
    EXPECT_GT(AktHanyTerv, 0);
    // 0 serves as a marker: a rebuild would fill in a count above 0, as the check before showed,
    // so an untouched 0 proves that the list was left alone.
    AktHanyTerv = 0;
    DesignTervezesMod = 1;
    AktTerv = 2;
    TervDelete(1, 2, 0, true);
    EXPECT_EQ(AktHanyTerv, 0) << "not rebuilt while a design is being edited";
}

// --- Radar ------------------------------------------------------------------------------------------------------

TEST_F(Designs, RadarLevelsAndRangesFollowTheDevelopedRadars) {
    Talalmanyok[33].rProjectAllapot[3] = 1; // empire 3 without the radar array it starts with
    develop(2, 35);
    develop(1, 33);
    // The call refreshes the tables of all the empires checked here but returns the local player's
    // level. Radar 33 is level 1 with range 30; radar 35 is level 3, raised to 4 for empire 2,
    // with range 60. The squared tables must change along: 60 * 60 = 3600.
    EXPECT_EQ(GetENRadarKifejlesztve(), 1);
    EXPECT_FLOAT_EQ(RadarHatotav2[2][1], 60.0f) << "empire 2: level 3 + 1";
    EXPECT_FLOAT_EQ(RadarHatotav2Negyzet[2][1], 3600.0f);
    EXPECT_FLOAT_EQ(RadarHatotav2[1][1], 30.0f);
    EXPECT_FLOAT_EQ(RadarHatotav2[3][1], 0.0f);
    EXPECT_FLOAT_EQ(RadarHatotavSzorzo[1], 1.0f);
    EXPECT_FLOAT_EQ(RadarHatotavSzorzo[3], 1.5f);
    EXPECT_FLOAT_EQ(RadarHatotavSzorzoNegyzet[3], 2.25f);
    EXPECT_FLOAT_EQ(RadarHatotav2[0][1], 30.0f) << "row 0 copies the local player";
    EXPECT_FLOAT_EQ(RadarHatotavSzorzo[0], 1.0f);
    Viszony[3][1].vSzovetsegiAllapot = 5;
    // The tables are a snapshot, so the new alliance shows in the multiplier after another call.
    GetENRadarKifejlesztve();
    EXPECT_FLOAT_EQ(RadarHatotavSzorzo[3], 1.0f) << "allied with a human player";
}

TEST_F(Designs, TheStoryRadarBonusCountsOutsideMultiplayerOnlyAndNeverPassesTheTable) {
    develop(1, 36);
    // Radar 36 is level 4 and the bonus makes it 5, with range 70. In multiplayer the bonus is
    // left out and 4 comes back.
    StoryAdat.RadarBonus = 1;
    EXPECT_EQ(GetENRadarKifejlesztve(), 5);
    EXPECT_FLOAT_EQ(RadarHatotav2[1][1], 70.0f);
    MultiPlayerMode = true;
    EXPECT_EQ(GetENRadarKifejlesztve(), 4);
    MultiPlayerMode = false;
    EN = 2;
    develop(2, 36);
    // Empire 2 also has its own extra level, so 4 + 1 + 1 = 6. The range stays at the 70 of level
    // 5, because the lookup is held at the end of the table while the returned level is not.
    EXPECT_EQ(GetENRadarKifejlesztve(), 6);
    EXPECT_FLOAT_EQ(RadarHatotav2[2][1], 70.0f);
}

} // namespace
