// The trade screen played as a user plays it on the generated data set, in this process: the program's own start-up
// and main loop, input only as platform events, the tables read back between frames. The home colony is opened from
// the galaxy map by the top bar's screen menu and a trade port built there (its building list held open, the port
// chosen, set on free ground); once it stands and the exchange offers a design, the trade screen is opened the same
// way: the offer clicked in its list, one unit added with "+", the destination chosen from the list that opens while
// the button is held on "To" (its tooltip says so) and BUY clicked. The shipment is listed on the screen with its
// planet, days and design, the price is paid, and when its days are out the units stand at the home in a design the
// player has received. In Silent Ledger and in a campaign.
#include "sources_base/colony/colony3d.h"
#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_show.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/design/design.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/trade/trade.h"
#include "sources_base/trade/trade_screen.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace trade_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_on;
using testsupport::zone_point;

using TradePlay = testsupport::program_here_test_t;

constexpr int trade_port_invention = 131, trade_port_building = 50;

// Days on the galaxy map at the top speed until the condition holds; true when it did within the days.
bool days_until(player_t& player, const std::function<bool()>& done, int days) {
    const int32_t start = Ido;
    while (GameStarted && (Ido - start) / 50 < days) {
        player.frames(1, testsupport::days_frame_ms);
        if (done()) return true;
        testsupport::playtest_keep_game_running();
    }
    return done();
}

void open_by_menu(player_t& player, testsupport::LegacyHost& host, int screen) {
    ASSERT_TRUE(testsupport::choose_in_screen_menu(player, screen)) << "screen " << screen << " in the menu";
    ASSERT_TRUE(host.frames_until([screen] { return AktKep == screen && !Atlepes; }, 600)) << "screen " << AktKep;
}

// The trade port built on the home colony by pointer: the building list opened by a press on the picture box,
// the port chosen by moving over it and letting go, the pointer moved over the ground to a cell the screen shows
// free, and a click there.
void build_trade_port(player_t& player, testsupport::LegacyHost& host, int home) {
    ASSERT_NO_FATAL_FAILURE(open_by_menu(player, host, SCREEN_COLONY));
    ASSERT_EQ(AktPlanet, home);
    player.frames(20);
    player.press({98, 88});
    const bool listed =
        player.sweep(110, 71 + 14, 120, 13, 4, 16, [] { return colSelected == trade_port_invention; });
    player.frames(20);
    player.release();
    ASSERT_TRUE(listed) << "the trade port in the building list";
    ASSERT_TRUE(host.frames_until([] { return ColonyBuildMode; }, 50));
    const int before = HanyEpuletLefoglalva[home];
    // Over the ground shown, then, the view moved on by the pointer held at an edge, over the next.
    const auto scan = [&player](point_t& at) {
        for (int y = 160; y <= 400; y += 20)
            for (int x = 60; x <= 580; x += 20) {
                at = {x, y};
                player.move(at);
                player.frames(2);
                if (Epitheto && !InvalidBuildingPosition && AktBGridXSarga == AktBGridX && AktBGridYSarga == AktBGridY)
                    return true;
            }
        return false;
    };
    static const point_t edges[] = {{639, 240}, {320, 479}, {0, 240}, {320, 20}};
    bool free = false;
    point_t at;
    for (int step = 0; step < 12 && !(free = scan(at)); ++step) {
        player.move(edges[step % 4]);
        player.frames(10 + 10 * (step / 4));
    }
    ASSERT_TRUE(free) << "free ground for the trade port";
    player.click(at);
    ASSERT_TRUE(host.frames_until([&] { return HanyEpuletLefoglalva[home] > before; }, 200)) << "the build started";
    EXPECT_EQ(Epuletek[home][HanyEpuletLefoglalva[home]].eTipus, trade_port_building);
    save_screenshot(read_frame(), "_trade_port_started");
}

// The first live offer of the exchange the money covers a unit of, with its list (0 ships, 1 tanks) and row.
struct offer_t {
    int slot = -1, list = 0, row = 0;
};
offer_t affordable_offer() {
    int rows[2] = {0, 0};
    for (int slot = 0; slot < TradeHanyTradeCuccVan; ++slot) {
        const int kind = TradeTervek[slot].tTipus;
        if (kind < 1 || kind > 2) continue;
        if (TradeAr(slot, 1) <= MoneyMennyi(EN, 0)) return {slot, kind - 1, rows[kind - 1]};
        ++rows[kind - 1];
    }
    return {};
}

// The design of the local player that the delivery gave: the copy of the offer (its name), hidden from his lists.
int delivered_design(const TervTipus& offer) {
    for (int d = 41; d <= OsszHanyTerv[EN]; ++d)
        if (Tervek[EN][d].tTipus == offer.tTipus && std::strncmp(Tervek[EN][d].tNev, offer.tNev, 22) == 0) return d;
    return 0;
}

void buy_and_receive(player_t& player, testsupport::LegacyHost& host, const std::string& where) {
    const int home = testsupport::playtest_home();
    ASSERT_GT(home, 0);
    ASSERT_NO_FATAL_FAILURE(build_trade_port(player, host, home));
    ASSERT_NO_FATAL_FAILURE(open_by_menu(player, host, SCREEN_GALAXY_MAP));
    ASSERT_TRUE(days_until(player, [home] { return SearchBuilding(home, trade_port_building, true) > 0; }, 400))
        << where << ": the trade port stands and works";
    ASSERT_TRUE(days_until(player, [] { return affordable_offer().slot >= 0; }, 400))
        << where << ": an offer the money covers";

    ASSERT_NO_FATAL_FAILURE(open_by_menu(player, host, SCREEN_TRADE));
    ASSERT_TRUE(player.until([] { return traKINYITVA && !traBECSUKAS; }, 400)) << "the room open";
    player.move({320, 300});
    player.frames(10);
    save_screenshot(read_frame(), "_trade_" + where);
    offer_t offer = affordable_offer();
    ASSERT_GE(offer.slot, 0);
    // The offer clicked in its list (the window shows eight rows from its first).
    const int zone = offer.list == 0 ? 35 : 36;
    ASSERT_TRUE(zone_on(zone));
    const int row = offer.row - TradeVehiclePos[offer.list];
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 8);
    player.click({offer.list == 0 ? 150 : 392, 63 + 11 * row + 5});
    ASSERT_TRUE(player.until([&] { return TradeWhichVehicleType == offer.list && TradeAktualisCucc == offer.slot; }, 50))
        << where << ": the offer selected";
    const TervTipus bought = TradeTervek[offer.slot];
    // One unit more with "+".
    ASSERT_TRUE(zone_on(26));
    player.click(zone_point(26));
    ASSERT_TRUE(player.until([] { return TradeVehicleMennyi == 1; }, 20)) << where << ": one unit";
    // The destination: the tooltip over "To", the list held open and let go on the home.
    ASSERT_TRUE(zone_on(27));
    const std::string tooltip = MouseSzoveg[27 + 30].szoveg;
    EXPECT_EQ(tooltip.find("Hold the button"), 0u) << "the tooltip says how the list is worked: " << tooltip;
    player.press(zone_point(27));
    ASSERT_TRUE(player.until([] { return SelectDestinationMode; }, 20)) << "the destination list opens while held";
    const bool lit = player.sweep(traSelectX + 4, traSelectY, 120, 13, 1, 12,
                                  [home] { return TradeSelectedPlanetTemp == home && traSelected >= 0; });
    save_screenshot(read_frame(), "_trade_" + where + "_destinations");
    player.release();
    ASSERT_TRUE(lit) << where << ": the home in the destination list";
    ASSERT_TRUE(player.until([home] { return TradeSelectedPlanet == home && !SelectDestinationMode; }, 20));
    // BUY.
    ASSERT_TRUE(player.until([] { return zone_on(28); }, 20)) << where << ": BUY offered";
    const int32_t price = TradeAr(offer.slot, 1);
    const double money = MoneyMennyi(EN, 0);
    player.click(zone_point(28));
    ASSERT_TRUE(player.until([] { return TradeHanySzallitas[EN] == 1; }, 50)) << where << ": the shipment";
    const TradeSzallitasTipus shipment = TradeSzallitas[EN][0];
    EXPECT_EQ(shipment.Bolygo, home);
    EXPECT_EQ(shipment.Darab, 1);
    EXPECT_EQ(shipment.Ar, price);
    EXPECT_GE(shipment.HatraNap, 19);
    EXPECT_EQ(std::strncmp(shipment.Terv.tNev, bought.tNev, 22), 0);
    EXPECT_LE(MoneyMennyi(EN, 0), money - price + 0.5) << "the price paid";
    EXPECT_EQ(TradeVehicleMennyi, 0) << "the quantity starts again from none";
    EXPECT_FALSE(zone_on(28)) << "no BUY for a second order";
    // The shipments' panel slides in and lists it: the planet, its days, the design and the unit.
    ASSERT_TRUE(player.until([] { return TRADExa == 0.0f; }, 200)) << "the shipments' panel";
    player.frames(20);
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_trade_" + where + "_bought");
    EXPECT_GT(testsupport::gl_share(frame, 270, 316, 600, 327,
                                    [](int r, int g, int b) { return r > 120 && g > 120 && b > 120; }),
              0.03)
        << where << ": the shipment's row";

    // Its days out, the units stand at the home in the design received.
    ASSERT_NO_FATAL_FAILURE(open_by_menu(player, host, SCREEN_GALAXY_MAP));
    ASSERT_TRUE(days_until(player, [] { return TradeHanySzallitas[EN] == 0; }, 60)) << where << ": delivered";
    const int design = delivered_design(bought);
    ASSERT_GT(design, 0) << where << ": the design received";
    EXPECT_EQ(Tervek[EN][design].tLathato, 0) << "hidden from the player's lists";
    EXPECT_GE(HanyHajoVanATervbol(EN, 0, design), 1) << where << ": the unit delivered";
}

// Silent Ledger's planets start with no building programme, and its words say to give them Trade: the home's panel
// (opened by its name field) sets it from its list, or the port would stand without the power plants it needs.
void home_to_the_trade_programme(player_t& player, testsupport::LegacyHost& host) {
    const int home = testsupport::playtest_home();
    ASSERT_GT(home, 0);
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == home); ++i) {
        const point_t h = testsupport::on_map(Bolygok[home].px, Bolygok[home].py);
        ASSERT_TRUE(h.found()) << "the home planet is in view";
        player.click(h);
    }
    ASSERT_EQ(AktPlanet, home);
    player.click(testsupport::zone_point(8));
    ASSERT_TRUE(host.frames_until([] { return StarmapPlanetInfoMod; }, 100)) << "the planet's panel";
    player.frames(30);
    player.press(testsupport::zone_point(94));
    // The programmes 0 to 8 in rows of 13 pixels; 8 is Trade.
    EXPECT_TRUE(player.sweep(smSelectX, smSelectY, 120, 13, 1, 9, [] { return smSelected == 8; }));
    player.release();
    EXPECT_EQ(Bolygok[home].pAutoBuild, 8) << "the Trade programme";
    player.click(testsupport::zone_point(9));
    ASSERT_TRUE(host.frames_until([] { return !StarmapPlanetInfoMod; }, 100));
}

TEST_F(TradePlay, SilentLedgersPlayerBuildsATradePortAndBuysADesignByPointer) {
    const std::string started = testsupport::start_scenario_from_menu(*player, *host, "espion");
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_NO_FATAL_FAILURE(home_to_the_trade_programme(*player, *host));
    buy_and_receive(*player, *host, "silent_ledger");
}

TEST_F(TradePlay, ACampaignsPlayerBuildsATradePortAndBuysADesignByPointer) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    buy_and_receive(*player, *host, "campaign");
}

} // namespace
} // namespace trade_play_gl_test
