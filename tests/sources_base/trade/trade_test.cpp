#include "sources_base/trade/trade.h"
#include "sources_base/trade/trade_screen.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/save_stream.h"
#include "tests/support/story_probe.h"

#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/console.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_data.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/routines_designs.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include "tests/support/tutorial_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::record;
using testsupport::replay_turn;

// Twelve planets and three empires (1 the human player): empire 1 owns planets 1, 7 and 12, each with a working
// trade port, empire 2 owns planet 2. Every empire has the standard designs and a warship, a fighter and a tank
// at slots 41 to 43; the offer list is empty.
class Trade : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_legacy_world(12, 3);
        testsupport::install_fixture_designs(3);
        for (int p = 1; p <= 12; ++p) Bolygok[p].pTulaj = 0;
        for (int p : {1, 7, 12}) {
            Bolygok[p].pTulaj = 1;
            kikoto(p);
        }
        Bolygok[2].pTulaj = 2;
        for (int e = 1; e <= 3; ++e) {
            testsupport::make_design(e, HAJO, 5, {{17, 2}});
            testsupport::make_design(e, VADASZ, 2);
            testsupport::make_design(e, TANK, 19, {{17, 1}});
        }
        Money[1] = 100000.0;
        MoneyInit(true, 0);
    }
    void TearDown() override { Legacy_ResetAll(); }

    static constexpr int HAJO = 41, VADASZ = 42, TANK = 43;

    static void kikoto(int p) {
        const int s = EpuletNew(p, 50, true, 50.0f, 50.0f, 0);
        ASSERT_GT(s, 0);
        Epuletek[p][s].eEpIdo = 0;
        Epuletek[p][s].buildingState |= eAktiv;
    }

    // Puts empire e's design d on the exchange with the given stock and unit price; answers the slot.
    static int offer(int e, int d, int units, int price) {
        const int slot = TradeUjSlot();
        EXPECT_GE(slot, 0);
        TradeTervek[slot] = Tervek[e][d];
        TradeTervek[slot].tKamuDarab = units;
        TradeTervek[slot].tAr = price;
        TradeTervek[slot].tKamuBeadasiEv = Ev;
        TradeTervek[slot].tKamuBeadasiHonap = Honap;
        TradeTervek[slot].tKamuBeadasiNap = Nap;
        return slot;
    }

    // One game tick on a new day.
    static void nextDay() {
        Nap = Nap % 30 + 1;
        FRISSIT_Trade();
    }

    // Ships of empire e built from design d.
    static int ships(int e, int d) {
        int n = 0;
        for (int h = 1; h <= OsszHanyHajo; ++h) {
            const HajoTipus& hajo = Hajok[h];
            if (hajo.hFlotta > 0 && hajo.hFlotta <= OsszHanyFlotta && Flottak[hajo.hFlotta].fTulaj == e &&
                hajo.hTerv == d)
                ++n;
        }
        return n;
    }
};

// --- Prices and slots --------------------------------------------------------------------------------------------

TEST_F(Trade, FighterOffersCountFiveUnitsAsOne) {
    const int vadasz = offer(1, VADASZ, 15, 1000);
    const int hajo = offer(1, HAJO, 3, 1000);
    ASSERT_TRUE(TradeTervek[vadasz].tVadasz);
    struct {
        int slot, units, price;
    } const cases[] = {{vadasz, 1, 200}, {vadasz, 2, 400}, {vadasz, 3, 600},   {hajo, 3, 3000},
                       {41, 1, 0},       {-1, 1, 0},       {hajo, 5000000, INT32_MAX}};
    for (const auto& c : cases) EXPECT_EQ(TradeAr(c.slot, c.units), c.price) << c.slot << " x " << c.units;
}

TEST_F(Trade, FortyLiveOffersBlockNewOnesAndAFreedSlotIsReused) {
    for (int i = 0; i < 40; ++i) offer(2, HAJO, 1, 100);
    EXPECT_EQ(TradeUjSlot(), -1);
    DestoryerATradereTutorialhoz();
    EXPECT_EQ(TradeHanyTradeCuccVan, 40);
    // The tutorial offer leaves its fields on empire 1's design 3 even when the list is full.
    EXPECT_EQ(Tervek[1][3].tKamuDarab, 5);
    // A tick that would offer finds no room: nothing is drawn for an offer.
    IdoSpeedSzorzo = 2001;
    const uint32_t stream = RandSeed[11];
    TradeOldNap = Nap;
    FRISSIT_Trade();
    EXPECT_EQ(RandSeed[11], stream);

    TradeTervek[17].tTipus = -1;
    Tervek[1][3].tAr = 901;
    DestoryerATradereTutorialhoz();
    EXPECT_EQ(TradeHanyTradeCuccVan, 40);
    const TervTipus& t = TradeTervek[17];
    EXPECT_STREQ(t.tNev, "Invention 5");
    EXPECT_EQ(t.tAr, 450);
    EXPECT_EQ(t.tKamuDarab, 5);
    EXPECT_EQ(t.tKamuBeadasiNap, Nap);
}

TEST_F(Trade, AnOfferIsWithdrawnFrom181DaysOn) {
    // A full list, all offered 180 days ago; every withdrawal draw succeeds at this speed.
    for (int i = 0; i < 40; ++i) {
        const int slot = offer(2, HAJO, 1, 100);
        TradeTervek[slot].tKamuBeadasiEv = Ev - 1;
        TradeTervek[slot].tKamuBeadasiHonap = Honap + 6;
    }
    IdoSpeedSzorzo = 501;
    TradeOldNap = Nap - 1;
    FRISSIT_Trade();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(TradeTervek[i].tTipus, 1) << i;
    TradeSelectShip(39); // the screen's selection goes with its offer
    nextDay();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(TradeTervek[i].tTipus, -1) << i;
    EXPECT_EQ(TradeWhichVehicle, TRADE_NINCS);
}

// --- Shipments ---------------------------------------------------------------------------------------------------

TradeSzallitasTipus shipment(int planet, int days, int slot, int units, int price) {
    TradeSzallitasTipus sz{};
    sz.Bolygo = planet;
    sz.HatraNap = days;
    sz.Slot = slot;
    sz.Darab = units;
    sz.Ar = price;
    return sz;
}

TEST_F(Trade, AShipmentArrivesOnTheDayItsCountReachesZero) {
    TradeSzallitasTipus sz = shipment(1, 25, 0, 3, 900);
    // A race-2 seller's copy of the warship empire 1 (race 2) owns at 41.
    sz.Terv = Tervek[1][HAJO];
    sz.Terv.tAr = 300;
    std::strcpy(sz.Terv.tNev, "Offer");
    TradeSzallitas[1][0] = sz;
    TradeHanySzallitas[1] = 1;
    TradeOldNap = Nap;
    for (int day = 1; day <= 24; ++day) nextDay();
    ASSERT_EQ(TradeHanySzallitas[1], 1);
    EXPECT_EQ(TradeSzallitas[1][0].HatraNap, 1);
    const int designs = OsszHanyTerv[1];
    nextDay();
    EXPECT_EQ(TradeHanySzallitas[1], 0);
    // Empire 1's own warship at 41 is equal to the copy: its units are built with it, no design is added.
    EXPECT_EQ(OsszHanyTerv[1], designs);
    EXPECT_EQ(ships(1, HAJO), 3);
    ASSERT_EQ(Story_SpecialLog.size(), 1u);
    EXPECT_EQ(Story_SpecialLog[0].v[0], 19);
    EXPECT_EQ(Story_SpecialLog[0].v[2], HAJO);
}

TEST_F(Trade, ADeliveredDesignIsHiddenKeepsItsRaceAndOnePrice) {
    // A design empire 1 does not have: the tank of race 3's empire 2.
    TradeSzallitasTipus sz = shipment(7, 0, 0, 2, 0);
    sz.Terv = Tervek[2][TANK];
    sz.Terv.tAr = 777;
    const int16_t faj = sz.Terv.tEredetiTulaj;
    MegerkezikSzallitmany(1, sz);
    const int d = OsszHanyTerv[1];
    ASSERT_EQ(d, TANK + 1);
    const TervTipus& t = Tervek[1][d];
    EXPECT_EQ(t.tLathato, 0);
    EXPECT_EQ(t.tEltuntetniHaNincs, 1);
    EXPECT_EQ(t.tEredetiTulaj, faj);
    EXPECT_EQ(t.tAr, 777);
    // A second delivery finds the design and leaves its price as it is.
    MegerkezikSzallitmany(1, sz);
    EXPECT_EQ(OsszHanyTerv[1], d);
    EXPECT_EQ(Tervek[1][d].tAr, 777);
}

TEST_F(Trade, ALostDestinationGoesToTheHighestTradePortElseItIsRefunded) {
    TradeSzallitasTipus sz = shipment(1, 10, 0, 1, 5000);
    sz.Terv = Tervek[1][HAJO];
    TradeSzallitas[1][0] = sz;
    TradeSzallitas[1][1] = shipment(7, 10, 0, 1, 700);
    TradeHanySzallitas[1] = 2;
    TradeOldNap = Nap;
    Bolygok[1].pTulaj = 2;
    FRISSIT_Trade();
    EXPECT_EQ(TradeSzallitas[1][0].Bolygo, 12);
    EXPECT_EQ(TradeSzallitas[1][1].Bolygo, 7);

    // Planet 7 loses its port but stays empire 1's: its shipment keeps its destination.
    Epuletek[7][1].buildingState = 0;
    FRISSIT_Trade();
    EXPECT_EQ(TradeSzallitas[1][1].Bolygo, 7);

    // Planets 7 and 12 are taken too: no port is left, both are refunded.
    const double money = MoneyMennyi(1, 0);
    Bolygok[7].pTulaj = Bolygok[12].pTulaj = 2;
    FRISSIT_Trade();
    EXPECT_EQ(TradeHanySzallitas[1], 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), money + 5700.0);
}

// Cheat mode set on one peer before a multiplayer game (the console refuses it during one) must not make that
// peer redirect a shipment the others refund.
TEST_F(Trade, CheatModeOfOnePeerLeavesTheMultiplayerExchangeAlone) {
    Bolygok[3].pTulaj = 1; // no trade port
    TradeSzallitas[1][0] = shipment(7, 10, 0, 1, 700);
    TradeHanySzallitas[1] = 1;
    TradeOldNap = Nap;
    for (int p : {1, 7, 12}) Bolygok[p].pTulaj = 2;
    MultiPlayerMode = true;
    DEBUGX = TradeCheat = true;
    const double money = MoneyMennyi(1, 0);
    FRISSIT_Trade();
    EXPECT_EQ(TradeHanySzallitas[1], 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), money + 700.0);
}

// --- New offers --------------------------------------------------------------------------------------------------

TEST_F(Trade, RandomOffersFollowTheirDrawsAndTanksCarryNoRole) {
    for (int e = 1; e <= 3; ++e) {
        testsupport::make_design(e, 44, 13); // colony ship
        testsupport::make_design(e, 45, 14); // terraformer
    }
    IdoSpeedSzorzo = 2001; // every tick attempts a random offer
    int tanks = 0, offers = 0;
    for (int tick = 0; tick < 400; ++tick) {
        TradeHanyTradeCuccVan = 0;
        for (TervTipus& t : TradeTervek) t = {};
        FRISSIT_Trade();
        if (TradeHanyTradeCuccVan == 0) continue;
        ++offers;
        const TervTipus& t = TradeTervek[0];
        ASSERT_GT(t.tTipus, 0);
        EXPECT_STREQ(t.tNev, Talalmanyok[t.tAlapTalalmany].rNev);
        EXPECT_EQ(t.tKamuKills, 0);
        EXPECT_EQ(t.tStorySzin, 0);
        if (t.tTipus == 2) {
            ++tanks;
            EXPECT_FALSE(t.tVadasz || t.tKolonizalo || t.tTerraformalo || t.tUrbazisMozgathato);
        }
        EXPECT_TRUE(t.tKamuDarab >= 1 && t.tKamuDarab <= (t.tVadasz ? 15 : 3)) << t.tKamuDarab;
    }
    EXPECT_GT(offers, 100);
    EXPECT_GT(tanks, 10);
}

TEST_F(Trade, ASellerWithFortyDesignsOrFewerOffersNothing) {
    for (int e = 1; e <= 3; ++e) OsszHanyTerv[e] = 40;
    IdoSpeedSzorzo = 2001;
    for (int tick = 0; tick < 20; ++tick) FRISSIT_Trade();
    EXPECT_EQ(TradeHanyTradeCuccVan, 0);
}

TEST_F(Trade, AStoryOfferSkipsKnownHullsAndRestartsItsCountdown) {
    // Story design: empire 9's design 41 of hull 5 (invention 5, which empire 1 has developed: known).
    testsupport::install_fixture_designs(9);
    testsupport::make_design(9, 41, 5, {{17, 1}});
    // The one trade design of the story data, of hull 5, made for empire 9 already as its design 41: the known hull
    // is passed over in the first five tries only, and the design found is not made again.
    ParseDesignData("\"Story trader\" II 0 5 17/1");
    ASSERT_EQ(StoryDesignDataMut, 1);
    Tervek[9][41].tStorySzin = ST_ELSO_AUTO_TERV;
    IdoSpeedSzorzo = 0; // no random offer
    StoryAdat.TraderTimer = -1;
    FRISSIT_Trade();
    EXPECT_EQ(OsszHanyTerv[9], 41);
    EXPECT_GE(StoryAdat.TraderTimer, 120 * 50);
    EXPECT_LE(StoryAdat.TraderTimer, 200 * 50);
    ASSERT_EQ(TradeHanyTradeCuccVan, 1);
    EXPECT_STREQ(TradeTervek[0].tNev, "Invention 5");
    EXPECT_EQ(TradeTervek[0].tKamuDarab, 1);
    EXPECT_GE(TradeTervek[0].tAr, Tervek[9][41].tAr * 80 / 100 - 1);
    EXPECT_LE(TradeTervek[0].tAr, Tervek[9][41].tAr * 120 / 100);

    // A hull whose required invention a human player lacks is never offered.
    TradeHanyTradeCuccVan = 0;
    StoryDesignData[0].alap = 21; // needs invention 146, which no human player has
    StoryAdat.TraderTimer = -1;
    FRISSIT_Trade();
    EXPECT_EQ(TradeHanyTradeCuccVan, 0);
}

// --- Lock-step ---------------------------------------------------------------------------------------------------

TEST_F(Trade, TwoRunsFromOneSeedMakeTheSameOffersWhateverTheCLibraryGenerator) {
    for (int e = 1; e <= 3; ++e) testsupport::make_design(e, 44, 13);
    const auto run = [](unsigned cseed) {
        for (uint32_t& s : RandSeed) s = 0;
        std::srand(cseed);
        TradeHanyTradeCuccVan = 0;
        for (TervTipus& t : TradeTervek) t = {};
        OldEtaHonap = -1;
        IdoSpeedSzorzo = 150;
        for (int tick = 0; tick < 3000; ++tick) {
            if (tick % 20 == 0) Nap = Nap % 30 + 1;
            if (tick % 600 == 0) Honap = Honap % 12 + 1;
            Ido += IdoSpeedSzorzo;
            FRISSIT_Trade();
        }
        return testsupport::WorldHash({"TradeTervek", "TradeHanyTradeCuccVan", "RandSeed"});
    };
    const int ev = Ev, honap = Honap, nap = Nap;
    const uint64_t first = run(1);
    const int eta = AktEtaDays;
    EXPECT_GT(TradeHanyTradeCuccVan, 3);
    Ev = ev, Honap = honap, Nap = nap;
    EXPECT_EQ(run(12345), first);
    EXPECT_TRUE(AktEtaDays >= 20 && AktEtaDays <= 39);
    EXPECT_TRUE(eta >= 20 && eta <= 39);
}

// --- Saved state -------------------------------------------------------------------------------------------------

// Offers in slots 0 to 2 (slot 1 withdrawn), two shipments of empire 1 and one of empire 3.
void fill_exchange() {
    for (TervTipus& t : TradeTervek) t = {};
    std::memset(TradeSzallitas, 0, sizeof TradeSzallitas);
    std::memset(TradeHanySzallitas, 0, sizeof TradeHanySzallitas);
    TradeTervek[0] = Tervek[1][41];
    TradeTervek[0].tKamuDarab = 2;
    TradeTervek[1].tTipus = -1;
    TradeTervek[2] = Tervek[2][43];
    TradeHanyTradeCuccVan = 3;
    TradeSzallitas[1][0] = shipment(7, 12, 0, 1, 100);
    TradeSzallitas[1][1] = shipment(12, 39, 2, 3, 300);
    TradeSzallitas[3][0] = shipment(2, 1, 0, 2, 50);
    TradeHanySzallitas[1] = 2;
    TradeHanySzallitas[3] = 1;
    TradeOldNap = 17;
}

const std::initializer_list<const char*> EXCHANGE = {"TradeTervek", "TradeHanyTradeCuccVan", "TradeHanySzallitas",
                                                     "TradeSzallitas", "TradeOldNap"};

TEST_F(Trade, TheExchangeReloadsByteIdentically) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    fill_exchange();
    const uint64_t saved = testsupport::WorldHash(EXCHANGE);
    testsupport::save_stream_write();
    ASSERT_TRUE(Trade_Save(2));
    const std::vector<uint8_t> stream = testsupport::save_stream_bytes();
    Legacy_ResetAll();
    testsupport::save_stream_read(stream);
    ASSERT_TRUE(Trade_Save(1));
    EXPECT_EQ(testsupport::save_stream_position(), stream.size());
    EXPECT_EQ(testsupport::WorldHash(EXCHANGE), saved);
    // Saved again, the stream is the same bytes.
    testsupport::save_stream_write();
    ASSERT_TRUE(Trade_Save(2));
    EXPECT_EQ(testsupport::save_stream_bytes(), stream);
}

TEST_F(Trade, ADamagedExchangeIsRefusedWhole) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    struct Case {
        const char* name;
        void (*damage)();
        const char* log;
    };
    const Case cases[] = {
        {"41 offers", [] { TradeHanyTradeCuccVan = 41; }, "offer count 41 is out of range"},
        {"negative offers", [] { TradeHanyTradeCuccVan = -1; }, "offer count -1 is out of range"},
        {"51 shipments", [] { TradeHanySzallitas[3] = 51; }, "shipment count 51 is out of range"},
        {"negative shipments", [] { TradeHanySzallitas[3] = -2; }, "shipment count -2 is out of range"},
        {"shipments of no empire", [] { TradeHanySzallitas[0] = 1; }, "shipment count 1 is out of range"},
        {"destination 0", [] { TradeSzallitas[1][1].Bolygo = 0; }, "shipment destination 0 is out of range"},
        {"destination 201", [] { TradeSzallitas[1][1].Bolygo = 201; }, "shipment destination 201 is out of range"},
        {"no units", [] { TradeSzallitas[3][0].Darab = 0; }, "shipment units 0 is out of range"},
        {"negative days", [] { TradeSzallitas[3][0].HatraNap = -1; }, "shipment days -1 is out of range"},
        {"day 31", [] { TradeOldNap = 31; }, "day last handled 31 is out of range"},
    };
    for (const Case& c : cases) {
        fill_exchange();
        c.damage();
        testsupport::save_stream_write();
        // The stream is written raw: counts as they are, records as many as they name (within the tables).
        LoadSaveVariable(&TradeHanyTradeCuccVan, 4, 2);
        const int offers = std::clamp(int(TradeHanyTradeCuccVan), 0, 40);
        LoadSaveVariable(TradeTervek, offers * int(sizeof(TervTipus)), 2);
        LoadSaveVariable(TradeHanySzallitas, int(sizeof TradeHanySzallitas), 2);
        for (int e = 1; e <= 18; ++e)
            LoadSaveVariable(TradeSzallitas[e], std::clamp(int(TradeHanySzallitas[e]), 0, 50) * 152, 2);
        LoadSaveVariable(&TradeOldNap, 4, 2);
        fill_exchange();
        TradeSzallitas[1][0].HatraNap = 5; // the state a refused load must keep
        const uint64_t before = testsupport::WorldHash(EXCHANGE);
        testsupport::save_stream_read(testsupport::save_stream_bytes());
        testsupport::LogCapture log;
        EXPECT_FALSE(Trade_Save(1)) << c.name;
        EXPECT_EQ(testsupport::WorldHash(EXCHANGE), before) << c.name;
        EXPECT_EQ(log.count(c.log), 1) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
    // A short stream.
    fill_exchange();
    testsupport::save_stream_write();
    Trade_Save(2);
    {
        std::vector<uint8_t> cut = testsupport::save_stream_bytes();
        cut.resize(cut.size() - 3);
        testsupport::save_stream_read(cut);
    }
    testsupport::LogCapture log;
    EXPECT_FALSE(Trade_Save(1));
    EXPECT_EQ(log.count("the day last handled is missing"), 1);
}

// --- Buy orders --------------------------------------------------------------------------------------------------

Bytes body(const TradeSzallitasTipus& sz) {
    const auto* p = reinterpret_cast<const uint8_t*>(&sz);
    return Bytes(p, p + sizeof sz);
}

class TradeOrder : public Trade {
protected:
    void SetUp() override {
        Trade::SetUp();
        slot = offer(2, HAJO, 3, 1000);
    }
    TradeSzallitasTipus order(int units = 3) const {
        TradeSzallitasTipus sz = shipment(7, 25, slot, units, TradeAr(slot, units));
        sz.Terv = TradeTervek[slot];
        return sz;
    }
    int slot = 0;
};

TEST_F(TradeOrder, AnOrderForTheLastUnitsSellsOutAndTheNextIsRefused) {
    const double money = MoneyMennyi(1, 0);
    int row = 0;
    for (int i = 0; i < slot; ++i) row += TradeTervek[i].tTipus == TradeTervek[slot].tTipus;
    if (TradeTervek[slot].tTipus == 1) TradeSelectShip(row);
    else TradeSelectTank(row);
    ASSERT_NE(TradeWhichVehicle, TRADE_NINCS);
    TradeSzallitasTipus sz = order();
    sz.Ar = -5; // the receiver charges its own price
    replay_turn({record(81, 1, {body(sz)}), record(81, 1, {body(order(1))})});
    MULTIGET_Trade();
    ASSERT_EQ(TradeHanySzallitas[1], 1);
    EXPECT_EQ(TradeSzallitas[1][0].Ar, 3000);
    EXPECT_EQ(TradeSzallitas[1][0].HatraNap, 25);
    EXPECT_EQ(TradeSzallitas[1][0].Bolygo, 7);
    EXPECT_EQ(TradeTervek[slot].tTipus, -1);
    EXPECT_EQ(TradeTervek[slot].tKamuDarab, 0);
    EXPECT_DOUBLE_EQ(MoneyMennyi(1, 0), money - 3000.0);
    EXPECT_EQ(TradeWhichVehicle, TRADE_NINCS) << "the screen drops the sold-out selection";
}

TEST_F(TradeOrder, TheSentOrderIsWhatTheReceiverServes) {
    Tervek[2][HAJO].tAlapTalalmany = 5;
    TradeTervek[slot].tAlapTalalmany = 5;
    testsupport::TutorialEventProbe bought(39);
    EXPECT_FALSE(TradeVasarlasKuld(slot, 0, 7, 25));
    EXPECT_FALSE(TradeVasarlasKuld(slot + 1, 1, 7, 25));
    Money[1] = 1999.0;
    MoneyInit(true, 1);
    EXPECT_FALSE(TradeVasarlasKuld(slot, 2, 7, 25));
    EXPECT_TRUE(Multi_SendLog.empty());
    EXPECT_FALSE(bought.reported());

    ASSERT_TRUE(TradeVasarlasKuld(slot, 1, 7, 33));
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 81);
    EXPECT_EQ(Multi_SendLog[0].empire, 1);
    // Tutorial event 39 is reported on sending, before the order is applied.
    EXPECT_TRUE(bought.reported());
    ASSERT_EQ(Multi_SendLog[0].data.size(), 152u);
    replay_turn({record(81, 1, {Multi_SendLog[0].data})});
    MULTIGET_Trade();
    ASSERT_EQ(TradeHanySzallitas[1], 1);
    EXPECT_EQ(TradeSzallitas[1][0].HatraNap, 33);
    EXPECT_EQ(TradeSzallitas[1][0].Ar, 1000);
    EXPECT_EQ(TradeTervek[slot].tKamuDarab, 2);
}

TEST_F(TradeOrder, RefusedOrdersChangeNothing) {
    struct Case {
        const char* name;
        void (*prepare)(TradeSzallitasTipus&, int& empire);
        bool logged;
    };
    const Case cases[] = {
        {"50 shipments", [](TradeSzallitasTipus&, int&) { TradeHanySzallitas[1] = 50; }, false},
        {"destination lost", [](TradeSzallitasTipus&, int&) { Bolygok[7].pTulaj = 2; }, false},
        {"too little money",
         [](TradeSzallitasTipus&, int&) {
             Money[1] = 2999.0;
             MoneyInit(true, 1);
         },
         false},
        {"more units than offered", [](TradeSzallitasTipus& sz, int&) { sz.Darab = 4; }, false},
        {"withdrawn offer", [](TradeSzallitasTipus&, int&) { TradeTervek[0].tTipus = -1; }, false},
        {"another design in the slot", [](TradeSzallitasTipus& sz, int&) { sz.Terv.tPodDarab[1] = 1; },
         false},
        {"short record", [](TradeSzallitasTipus&, int&) {}, true},
        {"unused slot", [](TradeSzallitasTipus& sz, int&) { sz.Slot = 1; }, true},
        {"negative slot", [](TradeSzallitasTipus& sz, int&) { sz.Slot = -1; }, true},
        {"no planet", [](TradeSzallitasTipus& sz, int&) { sz.Bolygo = 13; }, true},
        {"planet 0", [](TradeSzallitasTipus& sz, int&) { sz.Bolygo = 0; }, true},
        {"no units", [](TradeSzallitasTipus& sz, int&) { sz.Darab = 0; }, true},
        {"negative units", [](TradeSzallitasTipus& sz, int&) { sz.Darab = -3; }, true},
        {"19 days", [](TradeSzallitasTipus& sz, int&) { sz.HatraNap = 19; }, true},
        {"40 days", [](TradeSzallitasTipus& sz, int&) { sz.HatraNap = 40; }, true},
        {"computer empire", [](TradeSzallitasTipus&, int& empire) { empire = 9; }, true},
        {"no empire", [](TradeSzallitasTipus&, int& empire) { empire = 0; }, true},
    };
    for (const Case& c : cases) {
        SetUp();
        TradeSzallitasTipus sz = order();
        int empire = 1;
        c.prepare(sz, empire);
        const int32_t shipments = TradeHanySzallitas[1];
        Bytes b = body(sz);
        if (std::strcmp(c.name, "short record") == 0) b.pop_back();
        const uint64_t before = testsupport::WorldHash();
        testsupport::LogCapture log;
        replay_turn({record(81, empire, {b})});
        MULTIGET_Trade();
        EXPECT_EQ(testsupport::WorldHash(), before) << c.name;
        EXPECT_EQ(TradeHanySzallitas[1], shipments) << c.name;
        EXPECT_EQ(log.lines().empty(), !c.logged) << c.name;
    }
}

} // namespace
