// The trade screen: the offer lists with their windows and selection, the keys, the destination list, the buy
// zone's gate, the exchange's hooks and the selection's follow-up, the ticker queue, the shipments listed, the
// production price by the design's race, the model file per hull and the model's swing.
#include "sources_base/trade/trade_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/Spwartab.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::hold;
using testsupport::press;
using testsupport::release;

// Tests the trade screen through the globals it works on. A test fills exchange slots with
// offer(), selects one, sends input as a mouse zone through act() or as a key through key(), and
// reads the selection, quantity, destination or queue back. Drawing is checked by the texts it
// puts out. SetUp leaves the screen already open with money in hand, so a test that needs the
// opening, another screen or an empty purse sets that itself.
class TradeScreen : public ::testing::Test {
  protected:
    testsupport::FakeClock clock_;

    void SetUp() override {
        // The resets come before the world and screen values, which would otherwise be at risk of
        // being wiped again.
        Legacy_ResetAll();
        qtv_bridge_reset();
        testsupport::build_world_fixture(3);
        Money[1] = 100000.0;
        MoneyInit(true, 0);
        AktKep = SCREEN_TRADE;
        traKINYITVA = true;
        // Frame 50 with traKINYITVA set is the fully opened room, the same pair that entry without
        // an animation gives.
        traframe = 50;
        Multi_SendLog.clear();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // An offer of kind 1 (ship) or 2 (tank) in the next slot.
    static int offer(int kind, const char* name, int units = 5, int price = 100) {
        // Slots are handed out in call order from 0, ships and tanks sharing one table, and the
        // return value is the slot, not the row in a list. No upper bound is checked here.
        const int slot = TradeHanyTradeCuccVan++;
        TervTipus& t = TradeTervek[slot];
        t = TervTipus{};
        std::snprintf(t.tNev, sizeof t.tNev, "%s", name);
        t.tTipus = int16_t(kind);
        t.tKamuDarab = units;
        t.tAr = price;
        t.tAlap = kind == 1 ? 5 : 19;
        t.tEredetiTulaj = 1;
        return slot;
    }
    static void act(int zone) {
        // The zone is set just for one Trade_Main call and then put to -30, so that a later call
        // does not act on it again.
        AktIkon2 = zone;
        Trade_Main();
        AktIkon2 = -30;
    }
    static void key(int k) { TradeKeyboardHandler(k, 0, true); }
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    static bool shows(const std::vector<testsupport::drawn_text_t>& texts, const std::string& text) {
        // A part of a drawn line is enough for a match, so searched names must not be contained in
        // one another.
        for (const auto& t : texts)
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TradeScreen, NineOffersShowAWindowOfEightAndDownFromRow7MovesIt) {
    for (int i = 0; i < 9; ++i)
        offer(1, ("Ship " + std::to_string(i)).c_str());
    offer(2, "Tank");
    TradeSelectShip(7);
    EXPECT_EQ(TradeWhichVehicle, 7);
    EXPECT_EQ(TradeVehiclePos[0], 0);
    key(40);
    EXPECT_EQ(TradeWhichVehicle, 8);
    // The window moves only as far as the selection needs: row 8 in a window of eight rows puts
    // the first row at 8 - 7 = 1.
    EXPECT_EQ(TradeVehiclePos[0], 1) << "rows 1 to 8";
    key(40);
    EXPECT_EQ(TradeWhichVehicle, 8) << "the last row stays";
    EXPECT_EQ(TradeVehiclePos[0], 1);
    for (int i = 0; i < 8; ++i)
        key(38);
    EXPECT_EQ(TradeWhichVehicle, 0);
    EXPECT_EQ(TradeVehiclePos[0], 0) << "rows 0 to 7";
    // Right switches to the tank list with the row held inside it.
    key(39);
    EXPECT_EQ(TradeWhichVehicleType, 1);
    EXPECT_EQ(TradeWhichVehicle, 0);
    // Row and slot differ here: the tank is row 0 of its own list but slot 9 of the table, after
    // the nine ships.
    EXPECT_EQ(TradeAktualisCucc, 9);
    key(37);
    EXPECT_EQ(TradeWhichVehicleType, 0);
}

TEST_F(TradeScreen, EntryFromAnOverlayScreenIsOpenAtOnceAndLeavingForOneKeepsTheFrame) {
    KELLKINYITASDEFAULT = true;
    const struct {
        int from;
        bool animated;
    } cases[] = {{SCREEN_MESSAGES, false}, {SCREEN_HELP, false}, {SCREEN_OPTIONS, false}, {SCREEN_GALAXY_MAP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Trade_Belep judges the opening by the screen the player came from; on leaving, AktKep
        // below names the screen he goes to.
        OldKep = c.from;
        AktKep = SCREEN_TRADE;
        testsupport::run_as_legacy_thread([] { Trade_Belep(); });
        EXPECT_EQ(traKINYITVA, !c.animated);
        EXPECT_EQ(traframe, c.animated ? 0.0f : 50.0f);
        // Time is held while the opening animation runs; an entry that is open at once needs no
        // such pause.
        EXPECT_EQ(IdoPauseMertAtlepesAlattVan, c.animated);
        EXPECT_EQ(TradeWhichVehicle, TRADE_NINCS);
        // Blanked so that a loaded picture afterwards can only come from Trade_Kilep.
        Kepek[53] = KEPLEIROTIPUS{};
        AktKep = c.from;
        testsupport::run_as_legacy_thread([] { Trade_Kilep(); });
        EXPECT_EQ(Kepek[53].loaded, !c.animated);
        EXPECT_FALSE(traKINYITVA);
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    }
}

TEST_F(TradeScreen, AClickOnAnEmptyListDoesNothingAndTheOtherKeepsItsSelection) {
    offer(2, "Tank A");
    offer(2, "Tank B");
    // The rows begin at y 63 and are 11 pixels high, so y 76 is row (76 - 63) / 11 = 1, the second
    // tank.
    press(400, 63 + 11 + 2);
    act(36);
    EXPECT_EQ(TradeWhichVehicleType, 1);
    EXPECT_EQ(TradeWhichVehicle, 1);
    EXPECT_EQ(TradeVehicleMennyiOsszesen, 5);
    // This point would be row 0 of the ship list, which has no offers, so the tank selection must
    // survive.
    press(150, 63 + 2);
    act(35);
    EXPECT_EQ(TradeWhichVehicleType, 1);
    EXPECT_EQ(TradeWhichVehicle, 1);
}

TEST_F(TradeScreen, QuantityStaysWithinZeroAndTheUnitsOffered) {
    offer(1, "Ship", 2);
    TradeSelectShip(0);
    key(109);
    EXPECT_EQ(TradeVehicleMennyi, 0);
    key(107);
    key(107);
    key(107);
    // Three presses against two units offered: the third has no effect, just as minus had none at
    // 0.
    EXPECT_EQ(TradeVehicleMennyi, 2);
    press(160, 220);
    act(25);
    EXPECT_EQ(TradeVehicleMennyi, 1);
    // The right button lowers it on every held frame.
    Mouse_Lenyom = false;
    // The left button is taken up first so that the right one alone is tested. From 1, the first
    // frame reaches 0 and the second has to stay there.
    Mouse_Jobb = true;
    act(25);
    act(25);
    EXPECT_EQ(TradeVehicleMennyi, 0);
}

TEST_F(TradeScreen, AReleaseOutsideTheDestinationListKeepsTheLastHoveredPlanet) {
    TradeCheat = true; // every owned planet counts as a port
    Bolygok[3].pTulaj = 1;
    AktEtaDays = 27;
    press(400, 240);
    act(27);
    ASSERT_TRUE(SelectDestinationMode);
    // The list opens 12 pixels right of the press and one 13-pixel row above it, here at 412, 227.
    EXPECT_EQ(traSelectX, 412);
    EXPECT_EQ(traSelectY, 240 - 13);
    hold(traSelectX + 5, traSelectY + 13 + 2); // row 1: planet 3
    act(27);
    EXPECT_EQ(traSelected, 1);
    hold(20, 20);
    act(27);
    // Outside the list no row is lit, but the planet last hovered is remembered apart from the
    // row, and the release takes that one. The days shown for it are copied to AktEtaDays2 at the
    // same time.
    EXPECT_EQ(traSelected, -1);
    release(20, 20);
    act(27);
    EXPECT_FALSE(SelectDestinationMode);
    EXPECT_EQ(TradeSelectedPlanet, 3);
    EXPECT_EQ(AktEtaDays2, 27);
    // A destination lost is cleared on the next frame.
    Bolygok[3].pTulaj = 2;
    CheckKivalasztottTradePortosBolygoNemElfoglaltak();
    EXPECT_EQ(TradeSelectedPlanet, -1);
}

TEST_F(TradeScreen, TheBuyZoneNeedsADestinationAQuantityAndTheMoney) {
    const int slot = offer(1, "Ship", 5, 1000);
    Trade_MouseInit();
    TradeSelectShip(0);
    TradeCheat = true;
    // The zones follow the state only when Trade_MouseInit2 runs, so it is called again after each
    // change. A selected offer alone opens the quantity zone 25, but not BUY.
    Trade_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(25));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(28));
    TradeSelectedPlanet = 1;
    Trade_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(28)) << "quantity 0";
    TradeVehicleMennyi = 3;
    Trade_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(28));
    // Three units at 1000 cost 3000: one less closes the zone, and exactly 3000 opens it again.
    Money[1] = 2999;
    MoneyInit(true, 0);
    Trade_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(28));
    Money[1] = 3000;
    MoneyInit(true, 0);
    AktEtaDays2 = 30;
    press(260, 220);
    act(28);
    // BUY sends a purchase message instead of booking the shipment on the spot; the record holds
    // the slot, the quantity, the planet and the days from AktEtaDays2.
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_TRADE_VASARLAS);
    TradeSzallitasTipus r{};
    // The size must match before the bytes are copied into the record.
    ASSERT_EQ(Multi_SendLog[0].data.size(), sizeof r);
    std::memcpy(&r, Multi_SendLog[0].data.data(), sizeof r);
    EXPECT_EQ(r.Slot, slot);
    EXPECT_EQ(r.Darab, 3);
    EXPECT_EQ(r.Bolygo, 1);
    EXPECT_EQ(r.HatraNap, 30);
    // Closed or closing: every zone off.
    traBECSUKAS = true;
    Trade_MouseInit2();
    for (int z : {25, 27, 33, 35, 36})
        EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(z)) << z;
}

TEST_F(TradeScreen, TheSelectionFollowsItsSlotAndAWithdrawnOrSoldOutOfferIsDropped) {
    offer(1, "A");
    offer(1, "B");
    const int c = offer(1, "C");
    TradeSelectShip(2);
    ASSERT_EQ(TradeAktualisCucc, c);
    TradeTervek[0].tTipus = -1; // an offer before it is withdrawn
    FRISSIT_Trade2();
    // A withdrawn offer keeps its slot but no longer counts as a row, so C moves from row 2 to row
    // 1 while its slot stays 2. TradeVehicleOld moves along with it, so the shift does not look
    // like a new selection.
    EXPECT_EQ(TradeWhichVehicle, 1);
    EXPECT_EQ(KeresAktualisTervSorszamat(), c);
    EXPECT_EQ(TradeVehicleOld, 1) << "no reload";
    // Served orders: the stock shown follows and the quantity starts again from 0 (no second order stands ready),
    // a sold-out offer is dropped.
    TradeVehicleMennyi = 5;
    TradeTervek[c].tKamuDarab = 2;
    Trade_VasarlasFrissit(c);
    EXPECT_EQ(TradeVehicleMennyiOsszesen, 2);
    EXPECT_EQ(TradeVehicleMennyi, 0);
    EXPECT_EQ(TradeActVehiclePrice, TradeAr(c, 1));
    TradeTervek[c].tTipus = -1;
    Trade_VasarlasFrissit(c);
    EXPECT_EQ(TradeWhichVehicle, TRADE_NINCS);
    EXPECT_EQ(TradeVehicleMennyi, 0);
    // A withdrawal of another slot leaves the selection alone.
    TradeSelectShip(0);
    Trade_AjanlatMegszunt(c);
    EXPECT_EQ(TradeWhichVehicle, 0);
    // With slots 0 and 2 withdrawn, row 0 is B in slot 1, so this withdrawal is the one that hits
    // the selection.
    Trade_AjanlatMegszunt(1);
    EXPECT_EQ(TradeWhichVehicle, TRADE_NINCS);
}

TEST_F(TradeScreen, TheTickerQueueHoldsAtMost99Lines) {
    TozsdeScrollLoad();
    TozsdeScroll(0, 50);
    // 50 and 60 lines would make 110; the queue stops at 99 and drops the rest, as it does with
    // the single line below.
    TozsdeScroll(0, 60);
    EXPECT_EQ(ScrollQueueLength, 99);
    TozsdeScroll(3, 1);
    EXPECT_EQ(ScrollQueueLength, 99);
    // A line scrolls across and leaves the queue.
    std::snprintf(ScrollSorok[0], sizeof ScrollSorok[0], "%s", "Exchange open");
    AktKep = SCREEN_GALAXY_MAP; // it runs on every screen
    int ticks = 0;
    // The tick limit ends the loop if the line never leaves the queue.
    while (ScrollQueueLength == 99 && ticks < 5000) {
        FRISSIT_Trade2();
        ++ticks;
    }
    EXPECT_EQ(ScrollQueueLength, 98);
    EXPECT_NEAR(ticks, (13 * 6 + 640) / 0.8, 2);
    // Entry without a trade-port planet queues the notice twice.
    TozsdeScrollLoad();
    testsupport::run_as_legacy_thread([] { Trade_Belep(); });
    EXPECT_EQ(ScrollQueueLength, 2);
}

// Entry while no planet counts as a trade port says what the player has: none, one being built, or one that stands
// idle (no energy, or switched off); a working port queues nothing.
TEST_F(TradeScreen, EntryWithoutAWorkingTradePortSaysWhyTheExchangeIsShut) {
    // Each reason gets its own text, so that the queued line shows which one was chosen.
    testsupport::string_entry(8, 4, 1, "needs a port");
    testsupport::string_entry(8, 4, 2, "port idle");
    testsupport::string_entry(8, 4, 3, "port being built");
    const int home = 1;
    ASSERT_EQ(Bolygok[home].pTulaj, EN);
    const struct {
        const char* what;
        int build_days;    // -1: no port
        bool active;
        const char* line;  // nullptr: nothing queued
    } cases[] = {{"no port", -1, false, "needs a port"},
                 {"a port being built", 12, false, "port being built"},
                 {"a built port without energy", 0, false, "port idle"},
                 {"a working port", 0, true, nullptr}};
    for (const auto& c : cases) {
        OldReallocate(&Epuletek[home], int(sizeof(EpuletTipus)), &HanyEpuletBlokk[home], 10);
        // Without a port the count is 0 although entry 1 is still filled in below, so the count
        // decides whether a building exists. Buildings are numbered from 1.
        HanyEpuletLefoglalva[home] = c.build_days < 0 ? 0 : 1;
        Epuletek[home][1] = {};
        Epuletek[home][1].eTipus = 50;
        // A port with days left is being built; at 0 it stands, and buildingState then tells a
        // working port from an idle one.
        Epuletek[home][1].eEpIdo = std::max(0, c.build_days);
        Epuletek[home][1].buildingState = c.active ? eAktiv : 0;
        TozsdeScrollLoad();
        testsupport::run_as_legacy_thread([] { Trade_Belep(); });
        if (!c.line) {
            EXPECT_EQ(ScrollQueueLength, 0) << c.what;
            continue;
        }
        ASSERT_EQ(ScrollQueueLength, 2) << c.what;
        // The queue is read from index 1 and holds line numbers, not texts; the clamp keeps a
        // wrong number from reading outside the ten lines.
        EXPECT_STREQ(ScrollSorok[std::clamp<int>(ScrollQueue[1], 0, 9)], c.line) << c.what;
        EXPECT_EQ(ScrollQueue[2], ScrollQueue[1]) << c.what;
    }
}

TEST_F(TradeScreen, TenOfTwelveShipmentsAreListed) {
    TradeHanySzallitas[1] = 12;
    for (int i = 0; i < 12; ++i) {
        TradeSzallitasTipus& s = TradeSzallitas[1][i];
        s = TradeSzallitasTipus{};
        s.Bolygo = 1;
        s.HatraNap = 5;
        s.Darab = 1;
        std::snprintf(s.Terv.tNev, sizeof s.Terv.tNev, "Cargo %c", char('A' + i));
    }
    // At 0 the shipments' panel has slid in completely, so its rows are drawn where they can be
    // read.
    TRADExa = 0;
    const auto texts = texts_of([] { TradeGfx2D_2(); });
    EXPECT_TRUE(shows(texts, "Cargo A"));
    EXPECT_TRUE(shows(texts, "Cargo J"));
    EXPECT_FALSE(shows(texts, "Cargo K"));
    EXPECT_FALSE(shows(texts, "Cargo L"));
}

TEST_F(TradeScreen, TheProductionPriceFollowsTheDesignsRace) {
    const int slot = offer(1, "Ship");
    TervTipus& t = TradeTervek[slot];
    t.tAlapTalalmany = 5;
    t.tHanyPod = 1;
    // Pods are numbered from 1, so a single pod sits at index 1. The expected price is 1000 for
    // the hull plus 2 * 100 for the pods, 1200.
    t.tPodTalalmany[1] = 17;
    t.tPodDarab[1] = 2;
    Talalmanyok[5].rGyartasAr = 1000;
    Talalmanyok[17].rGyartasAr = 100;
    t.tEredetiTulaj = 1;
    EXPECT_EQ(TradeTervGyartasAr(slot), 1200);
    t.tEredetiTulaj = 5; // race 5 pays about 70 percent
    // The reduction applies to each part before the sum: 1000 becomes 700 and 100 becomes 70,
    // giving 840.
    EXPECT_EQ(TradeTervGyartasAr(slot), 700 + 2 * 70);
    t.tVadasz = 1;
    // A design with tVadasz set costs a fifth of the whole sum, 840 / 5 = 168.
    EXPECT_EQ(TradeTervGyartasAr(slot), (700 + 2 * 70) / 5);
    t.tEredetiTulaj = 300; // a damaged race reads as none
    t.tVadasz = 0;
    EXPECT_EQ(TradeTervGyartasAr(slot), 1200);
}

TEST_F(TradeScreen, TheModelFileFollowsThePerHullTable) {
    const struct {
        int hull;
        const char* dir;
        float factor;
    } cases[] = {{1, "vector/talalmanyok/", 1},  {4, "vector/talalmanyok/", 1},   {5, "vector/spacewar/", 1},
                 {11, "vector/spacewar/", 1},    {12, "vector/design/alapok/", 2}, {14, "vector/design/alapok/", 2},
                 {15, "vector/talalmanyok/", 1}, {19, "vector/talalmanyok/", 0.5f}, {25, "vector/spacewar/", 1}};
    // The hulls chosen include both sides of the changes of folder, such as 4 and 5, 11 and 12, 14
    // and 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hull);
        const TradeModellFajl f = TradeModellNeve(c.hull, 2);
        EXPECT_STREQ(f.vector_dir, c.dir);
        EXPECT_EQ(f.szorzo, c.factor);
    }
    EXPECT_EQ(TradeModellNeve(1, 2).nev, "vad1.xvb");
    EXPECT_EQ(TradeModellNeve(3, 2).nev, "vad4.xvb");
    EXPECT_EQ(TradeModellNeve(13, 2).nev, "kolonizalo.xvb");
    EXPECT_EQ(TradeModellNeve(7, 2).nev, std::string(tipusnevek[2][1].nev)) << "ship class (7 - 5) / 2";
    EXPECT_EQ(TradeModellNeve(25, 3).nev, std::string(tipusnevek[3][0].nev));
    // Hull 0 has no model, which shows as an empty file name.
    EXPECT_TRUE(TradeModellNeve(0, 2).nev.empty());
}

TEST_F(TradeScreen, AReversedSwingLoadsTheNextModelOnlyAtAQuarterTurn) {
    offer(1, "A");
    const int b = offer(1, "B");
    TradeSelectShip(0);
    RanyomtakValamire(); // the first selection loads at once
    EXPECT_EQ(traOldTervmut, 0);
    // The model swings in, part of the way.
    TradeAlap.szog = 1.5707963f;
    TradeAlap.celszog = 0;
    for (int i = 0; i < 10; ++i)
        TradeAlapLenget();
    // Ten steps of 0.05 have taken 0.5 off the quarter turn of 1.5708.
    EXPECT_NEAR(TradeAlap.szog, 1.0707963f, 1e-5);
    // A second selection reverses it.
    TradeSelectShip(1);
    RanyomtakValamire();
    EXPECT_FALSE(TradeAlap.megerkezett);
    EXPECT_FLOAT_EQ(TradeAlap.celszog, 1.5707963f);
    int ticks = 0;
    // The exact comparison works because the swing ends on its target value itself; the 0.5
    // already covered takes ten steps back. TradeAlapCsere runs before each step to show that it
    // keeps the old model until then.
    while (TradeAlap.szog != TradeAlap.celszog && ticks < 100) {
        TradeAlapCsere();
        EXPECT_EQ(traOldTervmut, 0) << "not before the quarter turn";
        TradeAlapLenget();
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    // At the quarter turn the same call now loads B and marks the swing as arrived.
    TradeAlapCsere();
    EXPECT_TRUE(TradeAlap.megerkezett);
    EXPECT_EQ(traOldTervmut, b);
}

} // namespace
