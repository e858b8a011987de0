/*
 * Tests what designs are worth and how they are sold, refitted, changed and named, first by direct
 * calls and then by turn records. The world lives in global arrays: each test sets prices, units
 * and money there and reads the results back. A command test hands its record to replay_turn and
 * then calls MULTIGET_Design, which applies it. Refused commands are checked by hashing the world
 * before and after, so a half-applied command shows up too.
 */
#include "sources_base/design/design.h"
#include "tests/support/story_probe.h"

#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"
#include "tests/support/world_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace design_test {
namespace {

using testsupport::Bytes;
using testsupport::i32;
using testsupport::record;
using testsupport::replay_turn;
namespace fixture = testsupport::fixture;

constexpr int D = fixture::HARCOS;    // the design the tests value, sell and change (hull 5)
constexpr int O = fixture::SZALLITO;  // an older version of it
constexpr int T = fixture::TANK;

Bytes bytes(const TervTipus& t) {
    Bytes b(sizeof t);
    std::memcpy(b.data(), &t, sizeof t);
    return b;
}

// The fixture world (empire 1 the human player, 2 and 3 computer players) with D priced 400 and O, its older
// version, priced 300.
class DesignTrade : public testsupport::world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        price(1, D, 400);
        price(1, O, 300);
        // This link puts O in D's family: counts, values and refits asked for D take in O's units,
        // while those asked for O leave D's out.
        Tervek[1][O].tUpgradeMire = D;
    }
    static void price(int e, int d, int ar) { Tervek[e][d].tAr = ar; }
    // Appends a stack of n units and returns its index, which equals the raised OsszHanyTank. A
    // positive owner is a fleet, a negative one a planet, so -1 means planet 1.
    static int stack(int owner, int design, int n) {
        const int k = ++OsszHanyTank;
        Tankok[k] = {int16_t(owner), int16_t(design), n};
        return k;
    }
    // Empire 1's money: the whole budget, spendable on area 0.
    static void money(double x) {
        // Total and shares are written together so that they agree. Tests that sit one unit below
        // a price depend on the exact amount.
        Money[1] = x;
        MoneyTeruletenkent[1][1] = x;
        MoneyTeruletenkent[1][2] = MoneyTeruletenkent[1][3] = 0;
        for (int k = 0; k <= 5; ++k) MoneyHatar[1][k] = 0;
    }
};

// The sale price of a unit at 1000 reveals the divisor: 500 means 2, 100 means 10 and 2000 means
// 0.5. The double price needs the story flag, hull 5 and the local empire's origin together;
// changing just the hull or just the origin brings back 500.
TEST_F(DesignTrade, SaleDivisorByDesignKindAndStoryId) {
    struct Case {
        const char* what;
        int hull, fighter, story, origin, buyBack, expected; // the sale price of one unit at 1000
    } const cases[] = {
        {"ordinary", 5, 0, 0, 1, 0, 500},
        {"fighter", 2, 1, 0, 1, 0, 100},
        {"story design 1800", 5, 0, 1800, 1, 0, 0},
        {"story design 1800, fighter", 2, 1, 1800, 1, 0, 0},
        {"story design 1700", 5, 0, 1700, 1, 0, 500},
        {"story design 3000", 5, 0, 3000, 1, 0, 500},
        {"story design 2345", 5, 0, 2345, 1, 0, 500},
        {"story design 2301", 5, 0, 2301, 1, 0, 500},
        {"story design 2339", 5, 0, 2339, 1, 0, 0},
        {"buy-back, hull 5 of the local empire", 5, 0, 0, 1, 1, 2000},
        {"buy-back, hull 6", 6, 0, 0, 1, 1, 500},
        {"buy-back, hull 5 of another origin", 5, 0, 0, 2, 1, 500},
    };
    // The world is not rebuilt between cases, so each pass has to write all the inputs, the story
    // flag included.
    for (const Case& c : cases) {
        TervTipus& t = Tervek[1][D];
        t.tAr = 1000;
        t.tAlap = c.hull;
        t.tVadasz = uint8_t(c.fighter);
        t.tStorySzin = c.story;
        t.tEredetiTulaj = int16_t(c.origin);
        StoryAdat.DoubleSaleKind5 = c.buyBack;
        EXPECT_EQ(CsokkentettTervAr(1, D), c.expected) << c.what;
    }
    EXPECT_LT(GetTervEladasOszto(1, 9999), 0.0f); // no such design: nothing to sell
}

TEST_F(DesignTrade, FamilyCountsValuesAndSellsByPlace) {
    const int a = testsupport::fleet_with_ships(1, 0, 0, {D, D, D, O, O});
    const int b = testsupport::fleet_with_ships(1, 0, 0, {D});
    testsupport::fleet_with_ships(2, 0, 0, {D, D}); // empire 2's own design D: not empire 1's
    // Fleet a holds three D and two O, worth 3 x 400 + 2 x 300 = 1800, or 900 on sale. Place 0
    // means everywhere and adds fleet b's single D.
    EXPECT_EQ(HanyHajoVanATervbol(1, a, D), 5);
    EXPECT_EQ(TervHajoinakAra(1, a, D), 1800);
    EXPECT_EQ(TervHajoinakCsokkentettAra(1, a, D), 900);
    EXPECT_EQ(HanyHajoVanATervbol(1, 0, D), 6);
    EXPECT_EQ(HanyHajoVanATervbol(1, b, O), 0);
    EXPECT_EQ(HanyHajoVanATervbol(1, a, O), 2); // O's own family: O only

    price(1, T, 50);
    stack(a, T, 3);
    stack(-1, T, 5);
    stack(-2, T, 7); // planet 2 is empire 2's
    // The unit in pSpBase counts for place 0 but not for place -1, so everywhere gives 3 + 5 + 1 =
    // 9 and planet 1 alone gives 5.
    Bolygok[1].pSpBase[1] = int16_t(T);
    Bolygok[1].pSpBaseHany = 1;
    struct Case {
        int place, count;
    } const cases[] = {{0, 9}, {a, 3}, {-1, 5}, {b, 0}, {-2, 0}, {-3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(HanyHajoVanATervbol(1, c.place, T), c.count) << "place " << c.place;
        EXPECT_EQ(TervHajoinakAra(1, c.place, T), 50 * c.count) << "place " << c.place;
    }
}

// The arguments are the number of units, the new unit price and the old total value. Four units at
// 500 make 2000, less than 2400, so nothing is due; at 1500 they make 6000, and 2 x (6000 - 4000)
// = 4000. The last result would not fit in 32 bits and stops at INT32_MAX.
TEST_F(DesignTrade, RefitPriceIsTwiceTheRiseAndNeverARefund) {
    EXPECT_EQ(TervAtalakitasAra(4, 500, 2400), 0);
    EXPECT_EQ(TervAtalakitasAra(4, 1500, 4000), 4000);
    EXPECT_EQ(TervAtalakitasAra(0, 1500, 0), 0);
    EXPECT_EQ(TervAtalakitasAra(100000, 100000, 0), INT32_MAX);
}

// Two functions with nearly equal names take opposite ends of the chain.
// TervAzOsszesHajotAtalalitja is given the target and pulls older versions up to it;
// TervAzOsszesHajorolAtalalitja is given the starting design and moves its units on to the
// successor.
TEST_F(DesignTrade, RefitsMoveUnitsAlongTheVersionChain) {
    const int a = testsupport::fleet_with_ships(1, 0, 0, {D, O});
    const int b = testsupport::fleet_with_ships(1, 0, 0, {O});
    Tervek[1][fixture::TERRAFORMALO].tUpgradeMire = T;
    const int k = stack(-1, fixture::TERRAFORMALO, 2);
    TervAzOsszesHajotAtalalitja(1, a, D);
    EXPECT_EQ(HanyHajoVanATervbol(1, a, O), 0);
    EXPECT_EQ(HanyHajoVanATervbol(1, b, O), 1); // another fleet
    TervAzOsszesHajotAtalalitja(1, 0, T);
    EXPECT_EQ(Tankok[k].kTerv, T);

    // From a design to its successor, on a planet: the battlefield's units follow.
    Tervek[1][T].tUpgradeMire = fixture::KOLONIZALO;
    WF& field = Warfare[0];
    // A battlefield unit holds its own design number besides the one in Tankok, so a refit has to
    // update both or they would disagree.
    WF_Tank& unit = *field.Tanks[size_t(field.NewUnitSlot())];
    unit.side = 1;
    unit.terv = T;
    TervAzOsszesHajorolAtalalitja(1, -1, T);
    EXPECT_EQ(Tankok[k].kTerv, fixture::KOLONIZALO);
    EXPECT_EQ(unit.terv, fixture::KOLONIZALO);

    // No successor: nothing changes, not even the fleet totals.
    Flottak[a].fOsszEro = 12345;
    const uint64_t before = testsupport::WorldHash();
    TervAzOsszesHajorolAtalalitja(1, 0, D);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

// --- Commands ---------------------------------------------------------------------------------------------------

Bytes change(int mode, int design, const TervTipus& r, bool keep) {
    // The fields go in the order mode, design, design image, keep. Modes 1 and 2 create a design
    // here and mode 3 changes the named one; keep decides whether the old version stays beside a
    // new one.
    return record(MULTI_DESIGN_TERV, 1, {i32(mode), i32(design), bytes(r), Bytes{uint8_t(keep ? 1 : 0)}});
}

TEST_F(DesignTrade, ChangeInPlaceIsPaidForOrDroppedWhole) {
    // Four units worth 4000 (two of D, two of its older version) rise to 1500 each: 2 x (6000 - 4000).
    price(1, D, 1000);
    price(1, O, 1000);
    const int a = testsupport::fleet_with_ships(1, 0, 0, {D, D, O, O});
    TervTipus r = Tervek[1][D];
    r.tAr = 1500;
    std::strcpy(r.tNev, "Changed");
    money(3999);
    const uint64_t before = testsupport::WorldHash();
    replay_turn({change(3, D, r, false)});
    MULTIGET_Design();
    EXPECT_EQ(testsupport::WorldHash(), before);

    money(4000);
    replay_turn({change(3, D, r, false)});
    MULTIGET_Design();
    EXPECT_DOUBLE_EQ(Money[1], 0.0);
    EXPECT_STREQ(Tervek[1][D].tNev, "Changed");
    EXPECT_EQ(HanyHajoVanATervbol(1, a, O), 0); // the older version's units were refitted
    // D's count includes its older versions and would be 4 without any refit; it is the zero for O
    // that shows the units moved.
    EXPECT_EQ(HanyHajoVanATervbol(1, a, D), 4);

    // A fall in price costs nothing and refunds nothing.
    r.tAr = 100;
    replay_turn({change(3, D, r, false)});
    MULTIGET_Design();
    EXPECT_DOUBLE_EQ(Money[1], 0.0);
    EXPECT_EQ(Tervek[1][D].tAr, 100);
}

// Finished work keeps its value in money. With 400 of 1000 left, 600 are done; when the price goes
// from 1000 to 2000 they count for 600 x 1000 / 2000 = 300, leaving 700. From 2000 to 1000 they
// count for 1200, more than the whole, so the remainder stops at 0. A new price of 0, by which
// nothing can be divided, also gives 0.
TEST_F(DesignTrade, QueuedWorkIsCreditedAtTheOldPrice) {
    struct Case {
        int from, to, expected;
    } const cases[] = {{1000, 2000, 700}, {2000, 1000, 0}, {1000, 1000, 400}, {1000, 0, 0}};
    for (const Case& c : cases) {
        SetUp();
        Tervek[1][D].tAr = c.from;
        Tervek[1][D].tGyartasIdo = 1000;
        BolygoGyartasTipus& gy = Bolygok[1].pGyartas;
        gy.pProdTerv[0][0] = int16_t(D);
        gy.pProdHatra[0] = 400;
        // The second queue builds another design with the same remainder, to show that the credit
        // stays with the changed one.
        gy.pProdTerv[1][0] = int16_t(T);
        gy.pProdHatra[1] = 400;
        TervTipus r = Tervek[1][D];
        r.tAr = c.to;
        replay_turn({change(3, D, r, false)});
        MULTIGET_Design();
        EXPECT_EQ(gy.pProdHatra[0], c.expected) << c.from << " to " << c.to;
        EXPECT_EQ(gy.pProdHatra[1], 400);
    }
}

// No units are refitted when the old version is kept, so the change succeeds without money
// although the price doubles. Planned production does move to the new version, whether it named D
// or the older O.
TEST_F(DesignTrade, ChangeWithKeepMakesANewVersion) {
    const int a = testsupport::fleet_with_ships(1, 0, 0, {D, O});
    Tervek[1][D].tGyartasIdo = 1000;
    Bolygok[1].pGyartas.pProdTerv[0][0] = int16_t(O);
    Bolygok[1].pGyartas.pProdTerv[0][2] = int16_t(D);
    Bolygok[1].pGyartas.pProdHatra[0] = 400;
    TervTipus r = Tervek[1][D];
    r.tAr = 800; // from 400
    std::strcpy(r.tNev, "Version 2");
    money(0);
    replay_turn({change(3, D, r, true)});
    MULTIGET_Design();
    const int n = OsszHanyTerv[1];
    EXPECT_STREQ(Tervek[1][n].tNev, "Version 2");
    EXPECT_EQ(Tervek[1][D].tLathato, 0);
    EXPECT_EQ(Tervek[1][D].tNemLehetModositani, 1);
    EXPECT_EQ(Tervek[1][D].tEltuntetniHaNincs, 1);
    EXPECT_EQ(Tervek[1][D].tUpgradeMire, n);
    EXPECT_EQ(Tervek[1][O].tUpgradeMire, n); // the chain leads to the newest
    // O now points straight at the new version, so D's family shrinks to its own unit while the
    // new version's family takes in both.
    EXPECT_EQ(HanyHajoVanATervbol(1, a, D), 1); // units keep their designs
    EXPECT_EQ(HanyHajoVanATervbol(1, a, n), 2);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdTerv[0][0], n);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdTerv[0][2], n);
    EXPECT_EQ(Bolygok[1].pGyartas.pProdHatra[0], 700); // 1000 - 600 x 400 / 800
    EXPECT_DOUBLE_EQ(Money[1], 0.0);
}

TEST_F(DesignTrade, NewDesignsAreCreatedAndSelectedOnTheLocalScreen) {
    TervTipus r = Tervek[1][D];
    std::strcpy(r.tNev, "Fresh");
    AktKep = SCREEN_DESIGN;
    // Taken before the commands run: new designs are appended, so the two land at n and n + 1.
    const int n = OsszHanyTerv[1] + 1;
    replay_turn({change(1, 0, r, false), change(2, D, r, false)});
    MULTIGET_Design();
    EXPECT_STREQ(Tervek[1][n].tNev, "Fresh");
    EXPECT_STREQ(Tervek[1][n + 1].tNev, "Fresh"); // equal to an existing design: created all the same
    EXPECT_EQ(AktTerv, n + 1);
    ASSERT_GT(AktTervMutato, 0);
    EXPECT_EQ(DesignRendezo[AktTervMutato], n + 1) << "the list was rebuilt and the new design selected in it";

    // Another empire's command leaves the local list alone.
    AktHanyTerv = 0;
    replay_turn({record(MULTI_DESIGN_TERV, 2, {i32(1), i32(0), bytes(r), Bytes{0}})});
    MULTIGET_Design();
    EXPECT_EQ(AktHanyTerv, 0);
    EXPECT_STREQ(Tervek[2][OsszHanyTerv[2]].tNev, "Fresh");
}

TEST_F(DesignTrade, SaleCreditsTheReducedValueAndOffersTheDesign) {
    Tervek[1][fixture::VADASZ].tAr = 1000;
    Tervek[1][fixture::VADASZ].tVadasz = 1;
    // The literal 5 has to be the index fixture::VADASZ stands for, or the sale would find no
    // units. Seven fighters at a tenth of 1000 bring 700.
    testsupport::fleet_with_ships(1, 0, 0, {5, 5, 5, 5, 5, 5, 5});
    money(0);
    Story_SpecialLog.clear();
    // The fields are design, kind and place. Kind 2 sells the units and gives up the design; kind
    // 1 scraps units without payment and leaves the design.
    replay_turn({record(MULTI_DESIGN_ELADAS, 1, {i32(fixture::VADASZ), i32(2), i32(0)})});
    // Read between replay_turn and MULTIGET_Design, so that the later comparison shows a draw made
    // while the sale is applied.
    const uint32_t seed = RandSeed[11];
    MULTIGET_Design();
    EXPECT_DOUBLE_EQ(Money[1], 700.0);
    EXPECT_EQ(HanyHajoVanATervbol(1, 0, fixture::VADASZ), 0);
    EXPECT_EQ(Tervek[1][fixture::VADASZ].tTipus, -1);
    ASSERT_EQ(TradeHanyTradeCuccVan, 1);
    const TervTipus& offer = TradeTervek[0];
    EXPECT_EQ(offer.tKamuDarab, 7);
    EXPECT_EQ(offer.tEltuntetniHaNincs, 1);
    EXPECT_EQ(offer.tKamuBeadasiEv, Ev);
    EXPECT_GE(offer.tAr, 1100);
    EXPECT_LE(offer.tAr, 1300);
    EXPECT_NE(RandSeed[11], seed);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 23);
    EXPECT_EQ(Story_SpecialLog[0].v[3], 7);
}

TEST_F(DesignTrade, SaleEdgeCases) {
    // The story buys hull-5 designs back: twice the value, no offer, no story event.
    {
        SetUp();
        Tervek[1][D].tAr = 1000;
        Tervek[1][D].tEredetiTulaj = 1;
        StoryAdat.DoubleSaleKind5 = 1;
        testsupport::fleet_with_ships(1, 0, 0, {D});
        money(0);
        Story_SpecialLog.clear();
        replay_turn({record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), i32(0)})});
        MULTIGET_Design();
        EXPECT_DOUBLE_EQ(Money[1], 2000.0);
        EXPECT_EQ(TradeHanyTradeCuccVan, 0);
        EXPECT_TRUE(Story_SpecialLog.empty());
    }
    // Every exchange slot taken: the sale stands, no offer.
    {
        SetUp();
        // All 40 slots are marked as taken, and the last one is compared byte by byte because an
        // offer forced in could overwrite it.
        TradeHanyTradeCuccVan = 40;
        for (TervTipus& t : TradeTervek) t.tTipus = 1;
        const TervTipus last = TradeTervek[39];
        testsupport::fleet_with_ships(1, 0, 0, {D});
        money(0);
        replay_turn({record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), i32(0)})});
        MULTIGET_Design();
        EXPECT_DOUBLE_EQ(Money[1], 200.0);
        EXPECT_EQ(std::memcmp(&TradeTervek[39], &last, sizeof last), 0);
    }
    // One fleet's units scrapped: no money, the design and the other fleet's units stay.
    {
        SetUp();
        const int a = testsupport::fleet_with_ships(1, 0, 0, {D, D});
        const int b = testsupport::fleet_with_ships(1, 0, 0, {D});
        money(0);
        replay_turn({record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(1), i32(a)})});
        MULTIGET_Design();
        EXPECT_DOUBLE_EQ(Money[1], 0.0);
        EXPECT_EQ(HanyHajoVanATervbol(1, b, D), 1);
        EXPECT_EQ(Tervek[1][D].tTipus, 1);
        EXPECT_EQ(TradeHanyTradeCuccVan, 0);
    }
    // A place without units: nothing credited, no offer, the design still goes.
    {
        SetUp();
        money(0);
        replay_turn({record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), i32(0)})});
        MULTIGET_Design();
        EXPECT_DOUBLE_EQ(Money[1], 0.0);
        EXPECT_EQ(TradeHanyTradeCuccVan, 0);
        EXPECT_EQ(Tervek[1][D].tTipus, -1);
    }
}

TEST_F(DesignTrade, RefitCommandChargesForTheRise) {
    // Two units of O (300) become D (400): 2 x (800 - 600).
    const int a = testsupport::fleet_with_ships(1, 0, 0, {O, O});
    money(399);
    // Lowered by hand so that its later state comes from the command: a refused refit leaves it
    // down, a paid one raises it.
    StarmapAktFlottaValtozott = false;
    const uint64_t before = testsupport::WorldHash();
    replay_turn({record(MULTI_DESIGN_ATALAKITAS, 1, {i32(O), i32(a)})});
    MULTIGET_Design();
    EXPECT_EQ(testsupport::WorldHash(), before);
    EXPECT_FALSE(StarmapAktFlottaValtozott);

    money(400);
    replay_turn({record(MULTI_DESIGN_ATALAKITAS, 1, {i32(O), i32(a)})});
    MULTIGET_Design();
    EXPECT_DOUBLE_EQ(Money[1], 0.0);
    EXPECT_EQ(HanyHajoVanATervbol(1, a, O), 0);
    EXPECT_EQ(HanyHajoVanATervbol(1, a, D), 2);
    EXPECT_TRUE(StarmapAktFlottaValtozott);
}

// Each record breaks one rule and must be used up without effect, since peers that disagreed about
// it would end up with different worlds. In the place field 0 is everywhere, positive numbers are
// fleets and negative ones planets, so -201 asks for planet 201. The last three cases are bad only
// inside the design image, so its contents must be checked as well.
TEST_F(DesignTrade, BadRecordsAreDroppedAlikeOnEveryPeer) {
    TervTipus r = Tervek[1][D];
    TervTipus hull = r;
    hull.tAlap = 99;
    TervTipus slot = r;
    slot.tPodTalalmany[3] = 200;
    TervTipus successor = r;
    successor.tUpgradeMire = 500;
    struct Case {
        const char* what;
        Bytes rec;
    } const cases[] = {
        {"no empire", record(MULTI_DESIGN_ELADAS, 0, {i32(D), i32(2), i32(0)})},
        {"short field", record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), Bytes{0, 0}})},
        {"design beyond the table", record(MULTI_DESIGN_ELADAS, 1, {i32(99), i32(2), i32(0)})},
        {"design 0", record(MULTI_DESIGN_ATALAKITAS, 1, {i32(0), i32(0)})},
        {"fleet beyond the table", record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), i32(5000)})},
        {"planet beyond the table", record(MULTI_DESIGN_ATALAKITAS, 1, {i32(O), i32(-201)})},
        {"mode 0", change(0, D, r, false)},
        {"change of design 0", change(3, 0, r, false)},
        {"hull 99", change(1, 0, hull, false)},
        {"invention 200", change(1, 0, slot, false)},
        {"successor beyond the table", change(1, 0, successor, false)},
    };
    for (const Case& c : cases) {
        const uint64_t before = testsupport::WorldHash();
        testsupport::LogCapture log;
        // The trailing record shows that handling goes on after a bad one: both are logged, and
        // nothing of types 51 to 59 stays pending.
        replay_turn({c.rec, record(54, 1, {i32(1)})});
        MULTIGET_Design();
        EXPECT_EQ(testsupport::WorldHash(), before) << c.what;
        EXPECT_EQ(log.count("MULTIGET_Design"), 2) << c.what; // the record and the unused type 54
        EXPECT_EQ(Multi_GetNextTipus(51, 59), -1) << c.what;
    }
}

// A sale draws its offer price at random, so the runs can agree only from equal starting worlds;
// hence SetUp and the same fleet before the second play.
TEST_F(DesignTrade, SameTurnSameWorld) {
    testsupport::fleet_with_ships(1, 0, 0, {D, D, O});
    auto play = [] {
        money(10000);
        TervTipus r = Tervek[1][D];
        r.tAr = 900;
        replay_turn({change(3, D, r, false), record(MULTI_DESIGN_ELADAS, 1, {i32(D), i32(2), i32(0)})});
        MULTIGET_Design();
        return testsupport::WorldHash();
    };
    const Bytes saved(reinterpret_cast<const uint8_t*>(Tervek[1]),
                      reinterpret_cast<const uint8_t*>(Tervek[1] + OsszHanyTerv[1] + 1));
    const uint64_t first = play();
    SetUp();
    testsupport::fleet_with_ships(1, 0, 0, {D, D, O});
    EXPECT_EQ(play(), first);
}

// --- Names ------------------------------------------------------------------------------------------------------

TEST_F(DesignTrade, NumberedNamesGoOneAboveTheHighestInUse) {
    // Cruiser X carries no number and is ignored, a bare Cruiser counts as 0, and a number in the
    // base takes part too, so Alpha7 gives Alpha8 with nothing else in use. The 19-character base
    // is cut to 12 characters to make room for its number.
    struct Case {
        const char* base;
        std::initializer_list<const char*> existing;
        const char* expected;
    } const cases[] = {
        {"Cruiser", {"Cruiser", "Cruiser3", "Cruiser X"}, "Cruiser4"},
        {"Cruiser", {}, "Cruiser"},
        {"Cruiser", {"Cruiser"}, "Cruiser1"},
        {"Alpha7", {}, "Alpha8"},
        {"Alpha7", {"Alpha12"}, "Alpha13"},
        {"Nineteen characters", {"Nineteen characters"}, "Nineteen cha1"},
        {"cruiser", {"Cruiser5"}, "cruiser"}, // case-sensitive
    };
    for (const Case& c : cases) {
        // Without a rebuild Cruiser3 would still be in its slot when the next case expects plain
        // Cruiser.
        SetUp();
        int d = 1;
        for (const char* name : c.existing) std::snprintf(Tervek[1][d++].tNev, sizeof(TervTipus::tNev), "%s", name);
        char out[sizeof(TervTipus::tNev)];
        DesignElnevez(1, c.base, out);
        EXPECT_STREQ(out, c.expected) << c.base;
    }
    // Free slots do not count; retired ones do.
    std::strcpy(Tervek[1][1].tNev, "Hawk5");
    Tervek[1][1].tTipus = -1;
    std::strcpy(Tervek[1][2].tNev, "Hawk2");
    Tervek[1][2].tLathato = 0;
    char out[sizeof(TervTipus::tNev)];
    DesignElnevez(1, "Hawk", out);
    EXPECT_STREQ(out, "Hawk3");
}

// The search tries the exact variant, the variant below, the entry without an owner and at last
// the invention's name. For owner 3, hull 5, variant 1 both 3051 and 3050 are missing, so 50
// supplies the name.
TEST_F(DesignTrade, PoeticNamesFallBackFromVariantToHullToInvention) {
    // The number is owner x 1000 + hull x 10 + variant, so 2071 is owner 2, hull 7, variant 1, and
    // 50 is hull 5 without an owner.
    auto key = [](int number) { return 59 * 65536 + number; };
    StrTab[0] = {key(50), CString("Hull five")};
    StrTab[1] = {key(2050), CString("Owner two, hull five")};
    StrTab[2] = {key(2071), CString("Owner two, hull seven, second")};
    StrTabMut = 3;
    struct Case {
        int owner, hull, variant;
        std::string expected;
    } const cases[] = {
        {2, 5, 0, "Owner two, hull five"},
        {2, 5, 1, "Owner two, hull five"}, // the variant below
        {2, 7, 1, "Owner two, hull seve"}, // cut to 20 characters
        {3, 5, 1, "Hull five"},
        {3, 6, 0, Talalmanyok[Alapok[6].aTalalmany].rNev},
    };
    for (const Case& c : cases) {
        char out[21];
        // Room for 20 characters and the terminator; the x filling makes a missing terminator show
        // up in the comparison.
        std::memset(out, 'x', sizeof out);
        DesignPoenosanElnevez(c.owner, c.hull, out, c.variant);
        EXPECT_EQ(std::string(out), c.expected) << c.owner << "/" << c.hull << "/" << c.variant;
    }
    // The string table is global, so it is emptied here to keep these names out of later tests.
    StrTabMut = -1;
    for (StrTabStruct& s : StrTab) s = {};
}

} // namespace
} // namespace design_test
