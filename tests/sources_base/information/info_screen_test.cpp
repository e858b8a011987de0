// The information screen: the budget triangle, the lower limit slider and bar, the commands 91, 92 and 25
// with their checks, the saved block and its range checks, the list of planets and fleets, the problems and
// the warning light, the rows and large views as drawn, the zones and their gates, entry and the sub-tick,
// leaving by a click on a model, and the race heads.
#include "sources_base/information/info_multi.h"
#include "sources_base/information/info_screen.h"

#include "sources_base/draw3d/rotate.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/log_capture.h"
#include "tests/support/mesh_fixtures.h"
#include "tests/support/mouse_buttons.h"
#include "tests/support/save_stream.h"
#include "tests/support/turn_data.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using testsupport::hold;
using testsupport::press;
using testsupport::release;

// Copies the raw 8 bytes of the double into a record field, the form in which budget and limit
// commands carry their numbers.
testsupport::Bytes info_f64(double v) {
    testsupport::Bytes b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// The screen lives in global variables, so the world is reset before and after each test. The
// tests build on planet 1 belonging to empire 1, planet 2 to empire 2 and planet 3 being free,
// with empire 1 as the local player.
class InfoScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        testsupport::build_world_fixture(3);
        // Cleared last, so that a test can count the commands it sends itself from zero.
        Multi_SendLog.clear();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // Runs one frame of the screen as if the pointer were on the given zone, without the pointer's
    // own zone search. The button state and position come from the press, hold or release before
    // it. Afterwards AktIkon2 goes back to -30, which is none of the zones used here.
    static void act(int zone) {
        AktIkon2 = zone;
        Info_Main();
        AktIkon2 = -30;
    }
    static bool on(int zone) { return Mouse_Szoveg_OnOff_Lekerdez(zone); }
    // Reads the sent bytes back as doubles through memcpy, which needs no alignment. Bytes left
    // over after the last whole 8 are ignored, so tests that care about the number of fields check
    // the size of the result.
    static std::vector<double> doubles(const MultiSendRecord& r) {
        std::vector<double> v(r.data.size() / 8);
        std::memcpy(v.data(), r.data.data(), v.size() * 8);
        return v;
    }
    static std::vector<int32_t> ints(const MultiSendRecord& r) {
        std::vector<int32_t> v(r.data.size() / 4);
        std::memcpy(v.data(), r.data.data(), v.size() * 4);
        return v;
    }
    // The screen open on the local player's empire, its list built, without a scene.
    static void open_screen() {
        // Sets by hand the state that a finished opening leaves: frame 45 and full brightness. The
        // empire must be chosen before the list is built at the end, because the list is made for
        // InfoSelected.
        AktKep = SCREEN_INFORMATION;
        infoKINYITVA = true;
        infoBECSUKAS = false;
        infoframe = 45;
        infoFelfadeles = 100;
        InfoSelected = EN;
        Info_ChartMode = true;
        Info_StarLogMode = false;
        FeltoltBolygoFlottaTomb();
    }
    static std::vector<testsupport::drawn_text_t> texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    // A part of a drawn text is enough for a match, so an expected number or name may stand inside
    // a longer line.
    static bool shows(const std::vector<testsupport::drawn_text_t>& texts, const std::string& text) {
        for (const auto& t : texts)
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// --- Budget
// ------------------------------------------------------------------------------------------------------

TEST_F(InfoScreen, TheTriangleStartsAndResetsAtItsTwoPositions) {
    // Zero is neither of the two positions, so a call that set nothing would show.
    InfoTriX = InfoTriY = 0;
    Info_InitializeTriangleToStartPosition();
    EXPECT_EQ(InfoTriX, 309);
    EXPECT_EQ(InfoTriY, 70);
    Info_InitializeTriangleToMidPosition();
    EXPECT_EQ(InfoTriX, 319);
    EXPECT_EQ(InfoTriY, 68);
    // A new game's chart reset puts it at the start.
    InitializeInfoCharts();
    EXPECT_EQ(InfoTriX, 309);
    EXPECT_EQ(InfoTriY, 70);
}

TEST_F(InfoScreen, ADragInsideSendsProductionAutoBuildAndResearchInThatOrder) {
    // The top edge lies at y 50 and the height is sqrt(2700), about 51.96. A press at y 70
    // therefore gives production 20 / 51.96, about 0.385.
    press(300, 70);
    Info_HaromszogKezel();
    EXPECT_TRUE(InfoHaromszogMegfogva);
    EXPECT_TRUE(Mouse_Megfogva);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_INFO_BUDGET);
    EXPECT_EQ(Multi_SendLog[0].empire, 1);
    const std::vector<double> f = doubles(Multi_SendLog[0]);
    ASSERT_EQ(f.size(), 3u);
    const double h = std::sqrt(2700.0);
    EXPECT_NEAR(f[0], 20 / h, 1e-4) << "production: the distance from the top edge over the height";
    // Left of the middle: farther from the right edge, so automatic building (the top-left corner) gets more.
    EXPECT_GT(f[1], f[2]);
    // Shares under 0.03 are sent as 0, so this makes sure that research is a real share here and
    // not a cut one.
    EXPECT_GT(f[2], 0.03);
    EXPECT_EQ(InfoTriX, 300);
    EXPECT_EQ(InfoTriY, 70);
}

TEST_F(InfoScreen, DraggingBeyondTheEdgesLandsInsideAndSmallSharesAreSentAsZero) {
    // The drag has to begin with a press inside; the hold calls below only continue it. A hold
    // without a drag is ignored.
    press(319, 70);
    Info_HaromszogKezel();
    const struct { int x, y, want_y; } cases[] = {{319, 20, 51}, {319, 50, 51}, {319, 300, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // The triangle runs from y 50 down to its vertex at about 102, so positions above it land
        // on 51 and positions below it on 101, the outermost whole pixels inside.
        hold(c.x, c.y);
        Info_HaromszogKezel();
        EXPECT_EQ(InfoTriY, c.want_y);
    }
    // At the bottom vertex both side edges are near: x is pushed inside, research and automatic building get
    // 0.
    const std::vector<double> bottom = doubles(Multi_SendLog.back());
    EXPECT_GT(bottom[0], 0.9);
    EXPECT_EQ(bottom[1], 0.0);
    EXPECT_EQ(bottom[2], 0.0);
    EXPECT_NEAR(InfoTriX, 319, 1);
    // One pixel below the top edge production is under 0.03: exactly 0.
    hold(319, 51);
    // The share would be 1 / 51.96, about 0.019, which is below the limit of 0.03.
    Info_HaromszogKezel();
    EXPECT_EQ(doubles(Multi_SendLog.back())[0], 0.0);
    // A drag far to the left is pushed back inside horizontally.
    hold(200, 60);
    Info_HaromszogKezel();
    EXPECT_GE(InfoTriX, 271);
    // The left edge runs from the bottom vertex at (319, 102) to the corner at (271.9, 50), so at
    // y 60 it passes x 281 or so. One pixel is added to x because InfoTriX holds whole pixels.
    EXPECT_GE(PontEgyenesTavolsaga(319, 50 + std::sqrt(2700.0f), 271.9f, 50, float(InfoTriX) + 1, 60), 0.0f);
}

TEST_F(InfoScreen, APressOutsideIsRejectedAndARightPressResetsToTheMiddle) {
    InfoTriX = 309;
    InfoTriY = 70;
    // At y 95 the left edge has already come in to about x 313, so x 272 is well outside although
    // it would be near the corner at the top.
    press(272, 95); // left of the left edge, low down
    Info_HaromszogKezel();
    EXPECT_TRUE(Multi_SendLog.empty());
    EXPECT_FALSE(InfoHaromszogMegfogva);
    // A rejected press must not capture the mouse either, or the movement after it would count as
    // a drag.
    EXPECT_FALSE(Mouse_Megfogva);
    EXPECT_EQ(InfoTriX, 309);
    EXPECT_EQ(InfoTriY, 70);
    // Held without a press and without a drag: nothing.
    hold(319, 70);
    Info_HaromszogKezel();
    EXPECT_TRUE(Multi_SendLog.empty());
    // A right press inside: the middle, sent at once.
    press(330, 60, false);
    Info_HaromszogKezel();
    EXPECT_EQ(InfoTriX, 319);
    EXPECT_EQ(InfoTriY, 68);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    const std::vector<double> f = doubles(Multi_SendLog[0]);
    // The middle is at y 68, so production gets 18 / 51.96, about 0.346, and the two other shares
    // divide the rest evenly.
    EXPECT_NEAR(f[1], f[2], 1e-6) << "the middle splits the two top corners alike";
    // A release ends the drag and restarts the highlight, sending nothing.
    open_screen();
    press(319, 70);
    act(29);
    // Counted after the press has sent its own command, so the comparison below sees only what the
    // release adds.
    const size_t sent = Multi_SendLog.size();
    release(319, 70);
    act(29);
    EXPECT_FALSE(InfoHaromszogMegfogva);
    EXPECT_EQ(InfoHaromszogNovelo, 0.0f);
    EXPECT_EQ(Multi_SendLog.size(), sent);
}

// Positions left of 280 and right of 380 are held at the ends, 0 and 200 000. The rounding gets
// coarser as the limit grows: 300 and 14 500 are possible values, but from 15 000 on the cases
// fall on whole thousands.
TEST_F(InfoScreen, TheLimitSliderSendsZeroTo200000InSteps) {
    const struct {
        int x, limit;
    } cases[] = {{250, 0},     {280, 0},     {281, 300},    {309, 14500},
                 {310, 15000}, {311, 16000}, {380, 200000}, {500, 200000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Info_LimitErtek(c.x), c.limit);
    }
    // 15 300 before the rounding to thousands: sent as 15 000.
    hold(310, 212);
    Info_LimitKezel();
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_INFO_LIMIT);
    EXPECT_EQ(doubles(Multi_SendLog[0]), std::vector<double>{15000});
    EXPECT_TRUE(Mouse_Megfogva);
    // Only for the local player's own empire.
    open_screen();
    Info_MouseInit();
    // Info_MouseInit lays out the zones and Info_MouseInit2 switches them on or off for the
    // current state. The second call has to be repeated after InfoSelected changes, or the old
    // switches would stay.
    Info_MouseInit2();
    EXPECT_TRUE(on(32));
    InfoSelected = 2;
    Info_MouseInit2();
    EXPECT_FALSE(on(32));
    EXPECT_FALSE(on(26));
}

// The cases come in pairs around a step: 649 to 650 adds one near the bottom, 176 500 to 176 550
// adds one near the top. The full 200 000 lights 99 steps. Negative limits and NaN light none, so
// a bad value cannot give a wild number of steps to draw.
TEST_F(InfoScreen, TheLimitBarLightsByALogarithmicScale) {
    const struct {
        double limit;
        int steps;
    } cases[] = {{0, 0},       {649, 1},     {650, 2}, {176500, 95},
                 {176550, 96}, {200000, 99}, {-5, 0},  {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(Info_LimitVonalak(c.limit), c.steps);
    }
}

// --- Commands
// ----------------------------------------------------------------------------------------------------

TEST_F(InfoScreen, TheBudgetCommandSetsThreeSlidersAndZeroesSpyingAndUpgrade) {
    // Five values other than 0 first, so that the zeros checked below can only come from the
    // command.
    for (int a = 1; a <= 5; ++a)
        MoneyTeruletCsuszka[2][a] = 0.2;
    testsupport::replay_turn(
        {testsupport::record(MULTI_INFO_BUDGET, 2, {info_f64(0.5), info_f64(0), info_f64(0)}),
         testsupport::record(MULTI_INFO_LIMIT, 2, {info_f64(0)})});
    // Set after the records are loaded and before they are carried out: the replay only makes them
    // ready, and MULTIGET_Info applies them.
    MoneyHatar[2][0] = 500;
    MULTIGET_Info();
    EXPECT_EQ(MoneyTeruletCsuszka[2][1], 0.5);
    EXPECT_EQ(MoneyTeruletCsuszka[2][2], 0.0);
    EXPECT_EQ(MoneyTeruletCsuszka[2][3], 0.0);
    EXPECT_EQ(MoneyTeruletCsuszka[2][4], 0.0);
    EXPECT_EQ(MoneyTeruletCsuszka[2][5], 0.0);
    EXPECT_EQ(MoneyHatar[2][0], 0.0);
    // -1 says that no record of types 91 to 99 is waiting any more.
    EXPECT_EQ(Multi_GetNextTipus(91, 99), -1);
}

// A bad record is dropped whole. In "share above 1" the first share, 0.5, is valid, yet slider 1
// has to stay at 0.2. NaN needs its own cases because it compares false with both ends of a range,
// so a plain test for too small or too large would let it through.
TEST_F(InfoScreen, HostileBudgetAndLimitCommandsAreDroppedAndUnknownTypesDoNotStopTheReplay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        testsupport::Bytes record;
    } cases[] = {
        {"NaN share", testsupport::record(91, 2, {info_f64(nan), info_f64(0.2), info_f64(0.2)})},
        {"negative share", testsupport::record(91, 2, {info_f64(-0.1), info_f64(0.2), info_f64(0.2)})},
        {"share above 1", testsupport::record(91, 2, {info_f64(0.5), info_f64(1.5), info_f64(0.2)})},
        {"infinite share", testsupport::record(91, 2, {info_f64(0.5), info_f64(0.2), info_f64(INFINITY)})},
        {"two fields", testsupport::record(91, 2, {info_f64(0.5), info_f64(0.2)})},
        {"short field", testsupport::record(91, 2, {info_f64(0.5), info_f64(0.2), testsupport::i32(1)})},
        {"negative limit", testsupport::record(92, 2, {info_f64(-1)})},
        {"limit above 200000", testsupport::record(92, 2, {info_f64(200001)})},
        {"NaN limit", testsupport::record(92, 2, {info_f64(nan)})},
        {"no such empire", testsupport::record(92, 40, {info_f64(100)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The values are set again in each round, so that one accepted record could not hide the
        // result of the next.
        for (int a = 1; a <= 5; ++a)
            MoneyTeruletCsuszka[2][a] = 0.2;
        MoneyHatar[2][0] = 700;
        testsupport::LogCapture log;
        testsupport::replay_turn({c.record});
        MULTIGET_Info();
        for (int a = 1; a <= 5; ++a)
            EXPECT_EQ(MoneyTeruletCsuszka[2][a], 0.2);
        EXPECT_EQ(MoneyHatar[2][0], 700.0);
        EXPECT_EQ(Multi_GetNextTipus(91, 99), -1) << "the record is taken";
    }
    // A type of the range that nothing sends is taken and dropped; the replay goes on past it.
    testsupport::replay_turn({testsupport::record(95, 2, {testsupport::i32(1)}),
                              testsupport::record(92, 2, {info_f64(1234)}), testsupport::record(99, 3)});
    // One call has to get through the unknown types on both sides of the valid limit; stopping at
    // type 95 would leave 1234 unset.
    MULTIGET_Info();
    EXPECT_EQ(MoneyHatar[2][0], 1234.0);
    EXPECT_EQ(Multi_GetNextTipus(91, 99), -1);
}

TEST_F(InfoScreen, APlanetSettingFromTheListGoesOutAsCommand25OfTheLargeViewsPlanet) {
    open_screen();
    ASSERT_GT(HanyBolygoFlotta, 0);
    // The list is an array of pairs, first the kind (0 planet, 1 fleet) and then the number, so
    // element 1 is the number of the first planet.
    ASSERT_EQ(BolygoFlottaTomb[0], 0);
    const int planet = BolygoFlottaTomb[1];
    InfoNagyKiirFlotta(0, 0, 0); // nothing for no fleet
    Info_MouseInit();
    press(100, 250);
    // A press on the first row opens the large view of its entry. The settings zones are switched
    // on only by the Info_MouseInit2 that follows.
    act(9);
    ASSERT_TRUE(Info_NagyInfoMode);
    Info_MouseInit2();
    EXPECT_TRUE(on(26) && on(27) && on(28));
    EXPECT_TRUE(on(37));
    // The lowest enabled zone under the pointer acts: the settings lie inside zone 37.
    Mouse_x = 140;
    Mouse_y = 370;
    // Mouse_Darabol returns the zone number plus 30. Zone 27 wins here although the point is in 37
    // as well.
    EXPECT_EQ(Mouse_Darabol(), 27 + 30);
    // Press on the tax zone: the list opens beside the pointer; moving onto item 5 and releasing sends it.
    press(140, 360);
    act(26);
    EXPECT_TRUE(InfoSelectTax);
    // The list opens 12 pixels right of the press and 20 above it: 140 + 12 = 152 and 360 - 20 =
    // 340.
    EXPECT_EQ(infoSelectX, 152);
    EXPECT_EQ(infoSelectY, 340);
    // Items are 13 pixels high, so 67 pixels below the list's top is item 67 / 13 = 5.
    hold(200, 340 + 13 * 5 + 2);
    act(26);
    EXPECT_EQ(infosmSelected, 5);
    const size_t before = Multi_SendLog.size();
    release(200, 340 + 13 * 5 + 2);
    act(26);
    EXPECT_FALSE(InfoSelectTax);
    ASSERT_EQ(Multi_SendLog.size(), before + 1);
    EXPECT_EQ(Multi_SendLog.back().type, MULTI_PLANET_SETTING);
    // The command carries the planet, the kind of setting and the chosen item, in this order.
    EXPECT_EQ(ints(Multi_SendLog.back()), (std::vector<int32_t>{planet, INFO_SETTING_TAX, 5}));
    // The priority list counts its items from 1; a release off the list sends nothing.
    press(140, 385);
    act(28);
    // The list starts at 385 - 20 = 365. The pointer is 14 pixels below that, which is index 1,
    // and counted from 1 this gives item 2.
    hold(200, 365 + 13 * 1 + 1);
    act(28);
    EXPECT_EQ(infosmSelected, 2);
    hold(500, 10);
    act(28);
    release(500, 10);
    act(28);
    EXPECT_FALSE(InfoSelectPriority);
    EXPECT_EQ(Multi_SendLog.size(), before + 1);
    // The automatic-building list has seven items for race 5.
    PlayerFaj[1] = 5;
    press(140, 372);
    act(27);
    // The seven items have the numbers 0 to 6, so index 7 lies just under the list and selects
    // nothing (-1), while index 6 below is the last one.
    hold(200, 352 + 13 * 7 + 1);
    act(27);
    EXPECT_EQ(infosmSelected, -1);
    hold(200, 352 + 13 * 6 + 1);
    act(27);
    EXPECT_EQ(infosmSelected, 6);
}

TEST_F(InfoScreen, TheGalaxyReceiverTakesASettingOnlyForTheSendersOwnPlanetAndInRange) {
    Bolygok[1].pAdo = 3;
    // Three records to refuse: the sender does not own planet 1, the value 200 is out of range,
    // and planet 999 does not exist. The tax of 3 has to survive them.
    testsupport::replay_turn(
        {testsupport::record(MULTI_PLANET_SETTING, 2,
                             {testsupport::i32(1), testsupport::i32(8), testsupport::i32(6)}),
         testsupport::record(MULTI_PLANET_SETTING, 1,
                             {testsupport::i32(1), testsupport::i32(8), testsupport::i32(200)}),
         testsupport::record(MULTI_PLANET_SETTING, 1,
                             {testsupport::i32(999), testsupport::i32(8), testsupport::i32(2)})});
    MULTIGET_Starmap();
    EXPECT_EQ(Bolygok[1].pAdo, 3);
    // The same change as in the first refused record, but sent by the owner, so only the sender
    // decides between the two outcomes.
    testsupport::replay_turn({testsupport::record(
        MULTI_PLANET_SETTING, 1, {testsupport::i32(1), testsupport::i32(8), testsupport::i32(6)})});
    MULTIGET_Starmap();
    EXPECT_EQ(Bolygok[1].pAdo, 6);
}

// --- Saved block
// -------------------------------------------------------------------------------------------------

std::vector<uint32_t> info_record_sizes(const std::vector<uint8_t>& s) {
    // The stream is a row of records, each a 4-byte length followed by that many bytes. The walk
    // jumps from length to length and collects them.
    std::vector<uint32_t> out;
    for (size_t at = 0; at + 4 <= s.size();) {
        uint32_t n;
        std::memcpy(&n, s.data() + at, 4);
        out.push_back(n);
        at += 4 + n;
    }
    return out;
}

// The offset of record i's bytes in the stream.
size_t info_record_at(const std::vector<uint8_t>& s, int i) {
    // Skips i whole records and then the length of record i itself, so the result points at the
    // data. Records count from 0, and the caller has to pass an index that the stream holds.
    size_t at = 0;
    for (int k = 0; k < i; ++k) {
        uint32_t n;
        std::memcpy(&n, s.data() + at, 4);
        at += 4 + n;
    }
    return at + 4;
}

TEST_F(InfoScreen, TheSavedBlockHoldsNineteenRecordsAndReloadsIdentically) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    // The values differ from those after a reset, so a field that is not saved or not loaded shows
    // up after the round trip.
    Info_SelectedChart = 7;
    InfoTriX = 330;
    InfoTriY = 80;
    InfoMaxTervekPtr = 2;
    InfoMaxTervek = 11;
    Info_ChartMode = false;
    Info_StarLogMode = true;
    for (int i = 0; i < 30; ++i)
        Info_AddStarLog("A line of the log", 3, "", "");
    StarLogPointer = 4;
    InfoSelected = 2;
    BolygoFlottaPointer = 1;
    InfoBolygoFlottaSelected = 2;
    HanyBolygoFlotta = 5;
    InfoCharts[3][2][10] = 42;
    InfoChartsSmoothed[9][7][54] = 17;
    testsupport::save_stream_write();
    ASSERT_TRUE(Info_Save(2));
    // The large records are whole arrays: 10 kinds x 8 empires x 55 samples x 4 bytes make 17 600
    // for the raw and again for the smoothed charts, and 200 log lines of 44 bytes make 8800.
    EXPECT_EQ(info_record_sizes(testsupport::save_stream_bytes()),
              (std::vector<uint32_t>{4, 4, 4, 4, 4, 4, 1, 1, 1, 4, 4, 4, 4, 4, 4, 4, 17600, 17600, 8800}));
    const std::vector<uint8_t> saved = testsupport::save_stream_bytes();
    // Kept in local variables because the reset that follows clears the counters.
    const int32_t lines = StarlogHanysorfeltoltve, entries = StarlogHanyszoveg;

    // Without this reset the old values would still be in memory and the load would prove nothing.
    // Info_Save(1) reads the block, Info_Save(2) writes it.
    Legacy_ResetAll();
    testsupport::save_stream_read(saved);
    ASSERT_TRUE(Info_Save(1));
    EXPECT_EQ(Info_SelectedChart, 7);
    EXPECT_EQ(InfoTriX, 330);
    EXPECT_EQ(InfoTriY, 80);
    EXPECT_EQ(InfoMaxTervekPtr, 2);
    EXPECT_EQ(InfoMaxTervek, 11);
    EXPECT_FALSE(Info_ChartMode);
    EXPECT_TRUE(Info_StarLogMode);
    EXPECT_EQ(StarlogHanysorfeltoltve, lines);
    EXPECT_EQ(StarlogHanyszoveg, entries);
    EXPECT_EQ(StarLogPointer, 4);
    EXPECT_EQ(InfoSelected, 2);
    EXPECT_EQ(BolygoFlottaPointer, 1);
    EXPECT_EQ(InfoCharts[3][2][10], 42.0f);
    EXPECT_EQ(InfoChartsSmoothed[9][7][54], 17.0f);
    // Saving again and comparing the bytes also covers the fields that are not checked one by one
    // above.
    testsupport::save_stream_write();
    ASSERT_TRUE(Info_Save(2));
    // The list length is rebuilt at entry; everything else comes back byte for byte.
    std::vector<uint8_t> again = testsupport::save_stream_bytes(), expected = saved;
    const size_t lista = info_record_at(saved, 14);
    // Record 14 is the list length, saved as 5. It is 0 after loading, so the expected stream gets
    // a 0 there too.
    std::memset(expected.data() + lista, 0, 4);
    EXPECT_EQ(again, expected);
}

TEST_F(InfoScreen, ASavedBlockWithAValueOutOfRangeIsRefusedWholeAndChangesNothing) {
    const testsupport::AssertionCapture stream_checks; // a damaged record is reported as an internal check
    for (int i = 0; i < 20; ++i)
        Info_AddStarLog("Twenty entries", 3, "", "");
    // The position cases depend on this number. The view shows 16 lines, so with 60 lines the last
    // valid position is 44 and 45 is refused; 185 is past the end even of a full log, where 184 is
    // the last.
    ASSERT_EQ(StarlogHanysorfeltoltve, 60) << "three lines an entry";
    testsupport::save_stream_write();
    ASSERT_TRUE(Info_Save(2));
    const std::vector<uint8_t> good = testsupport::save_stream_bytes();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int32_t nan_bits;
    // The bits of the NaN are carried in an int32_t, so that the table can hold damaged integers
    // and floats in one column.
    std::memcpy(&nan_bits, &nan, 4);
    const struct {
        const char* what;
        int record;
        size_t offset;
        int32_t value;
        int bytes;
    } cases[] = {
        {"chart 10", 0, 0, 10, 4},
        {"chart -1", 0, 0, -1, 4},
        {"chart offset", 1, 0, 3, 4},
        {"point x", 2, 0, 1000, 4},
        {"point y", 3, 0, -7, 4},
        {"design lines", 5, 0, -1, 4},
        {"mode byte 2", 6, 0, 2, 1},
        {"star log lines", 9, 0, 201, 4},
        {"empire shown 0", 11, 0, 0, 4},
        {"empire shown 9", 11, 0, 9, 4},
        {"star log position past the lines", 15, 0, 45, 4},
        {"star log position 185", 15, 0, 185, 4},
        {"negative star log position", 15, 0, -1, 4},
        {"NaN chart sample", 16, 400, nan_bits, 4},
        {"star log colour", 18, 44 * 199, 43, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // Overwrites a single value inside a good stream, so nothing else can cause the refusal.
        // The mode byte takes only the first byte of the value, which is 2 on a little-endian
        // machine.
        std::memcpy(bad.data() + info_record_at(bad, c.record) + c.offset, &c.value, size_t(c.bytes));
        // Valid values that differ from the saved ones. They must still be there after the
        // refusal, which shows that the block is checked to its end before anything is taken over;
        // the last case sits in the last record.
        Info_SelectedChart = 4;
        InfoTriX = 311;
        StarLogPointer = 2;
        testsupport::save_stream_read(bad);
        testsupport::LogCapture log;
        EXPECT_FALSE(Info_Save(1));
        EXPECT_EQ(Info_SelectedChart, 4);
        EXPECT_EQ(InfoTriX, 311);
        EXPECT_EQ(StarLogPointer, 2);
    }
    // A short stream.
    testsupport::save_stream_read(std::vector<uint8_t>(good.begin(), good.end() - 100));
    testsupport::LogCapture log;
    // The missing 100 bytes belong to the last record, so the earlier records read well and must
    // still not be applied: the chart stays at the 4 set in the loop.
    EXPECT_FALSE(Info_Save(1));
    EXPECT_EQ(Info_SelectedChart, 4);
    // A log line without its end byte is cut inside its field.
    std::vector<uint8_t> open_line = good;
    // Fills the 36 text bytes of the last log line, which begin 8 bytes into its 44, so that no
    // end byte is left. Loading accepts the line but sets byte 35 to 0.
    std::memset(open_line.data() + info_record_at(open_line, 18) + 44 * 199 + 8, 'x', 36);
    testsupport::save_stream_read(open_line);
    ASSERT_TRUE(Info_Save(1));
    EXPECT_EQ(StarLog[199].szoveg[35], 0);
}

// --- List, problems, warning light
// -------------------------------------------------------------------------------

TEST_F(InfoScreen, TheListHoldsPlanetsFirstAndNeverARedirectedFleet) {
    const int a = testsupport::fleet_with_ships(1, 10, 10, {testsupport::fixture::HARCOS});
    const int b = testsupport::fleet_with_ships(1, 20, 20, {testsupport::fixture::HARCOS});
    const int c = testsupport::fleet_with_ships(2, 30, 30, {testsupport::fixture::HARCOS});
    // Fleet b belongs to empire 1 as well, so only this flag can keep it out of the list.
    Flottak[b].fFlags |= fSpecAtiranyitott;
    InfoSelected = 1;
    FeltoltBolygoFlottaTomb();
    ASSERT_EQ(HanyBolygoFlotta, 2);
    // Two pairs: planet 1 as (0, 1) and fleet a as (1, a).
    EXPECT_EQ((std::vector<int32_t>(BolygoFlottaTomb, BolygoFlottaTomb + 4)),
              (std::vector<int32_t>{0, 1, 1, a}));
    // A foreign empire: its unexplored planet and its unseen fleet are left out, unless a tutorial runs.
    InfoSelected = 2;
    FeltoltBolygoFlottaTomb();
    EXPECT_EQ(HanyBolygoFlotta, 0);
    // An empty list has no array at all, so code that reads BolygoFlottaTomb has to look at
    // HanyBolygoFlotta first.
    EXPECT_EQ(BolygoFlottaTomb, nullptr);
    // Index 1 is the local player: what counts is what empire 1 has explored and sees, not what
    // empire 2 knows of itself.
    Bolygok[2].pFelderites[1] = 1;
    Flottak[c].fLathato[1] = 1;
    FeltoltBolygoFlottaTomb();
    EXPECT_EQ(HanyBolygoFlotta, 2);
    Bolygok[2].pFelderites[1] = 0;
    Flottak[c].fLathato[1] = 0;
    TutorialActive = true;
    FeltoltBolygoFlottaTomb();
    EXPECT_EQ(HanyBolygoFlotta, 2);
    // Redirected: never, even in the tutorial.
    Flottak[c].fFlags |= fSpecAtiranyitott;
    FeltoltBolygoFlottaTomb();
    EXPECT_EQ(HanyBolygoFlotta, 1);
}

// The empire panel's count of known planets and fleets agrees with the list under it: the local player's own are
// all known, explored or not; another empire's only as far as explored and seen.
TEST_F(InfoScreen, TheKnownCountOfTheOwnEmpireAgreesWithItsList) {
    const int own = testsupport::fleet_with_ships(1, 10, 10, {testsupport::fixture::HARCOS});
    const int foreign = testsupport::fleet_with_ships(2, 30, 30, {testsupport::fixture::HARCOS});
    // The marks for explored and seen are taken away from the player's own planet and fleet, and
    // both have to be counted all the same.
    Bolygok[1].pFelderites[1] = 0;
    Flottak[own].fLathato[1] = 0;
    open_screen();
    ASSERT_EQ(HanyBolygoFlotta, 2);
    const auto known = [](int s) {
        // Started at -1, so that a count left unwritten cannot pass for a 0.
        int planets = -1, fleets = -1;
        known_planets_and_fleets(s, planets, fleets);
        return std::pair<int, int>(planets, fleets);
    };
    EXPECT_EQ(known(1), std::make_pair(1, 1));
    EXPECT_EQ(known(2), std::make_pair(0, 0));
    Bolygok[2].pFelderites[1] = 1;
    Flottak[foreign].fLathato[1] = 1;
    EXPECT_EQ(known(2), std::make_pair(1, 1));
}

TEST_F(InfoScreen, TheRedLightFollowsTheWorstProblemAndTheMorale) {
    // The light goes on from a problem of 510 000 upwards, or when the morale is under 200. Either
    // one is enough: in the fifth case the problem is small and the morale of 0 lights it alone.
    const struct {
        int32_t problem;
        int32_t hangulat;
        bool light;
    } cases[] = {{510000, 500, true}, {509999, 500, false}, {0, 199, true},
                 {0, 200, false},     {99999, 0, true},     {600000, 900, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.problem << " " << c.hangulat);
        std::fill(std::begin(Bolygok[1].pProblemak), std::end(Bolygok[1].pProblemak), 0);
        Bolygok[1].pProblemak[7] = c.problem;
        Bolygok[1].pHangulat = c.hangulat;
        EXPECT_EQ(VanNagyProblema(1), c.light);
    }
}

TEST_F(InfoScreen, ProblemsAreOrderedByValueWithTiesInProblemOrderAndAtMostFour) {
    int32_t* p = Bolygok[1].pProblemak;
    std::fill(p, p + 20, 0);
    // Six problems reach 100 000 and compete for four places: 19, 5 and 11 lead, then 2 and 6 tie
    // at 200 000 and the lower number takes the last place. Problem 15 qualifies but finds no
    // room.
    p[2] = 200000;
    p[5] = 700000;
    p[6] = 200000;
    p[9] = 99999; // not severe enough
    p[11] = 300000;
    p[15] = 100000;
    p[19] = 900000;
    InfoProblemaRendez(1);
    EXPECT_EQ(InfoProblemaHanyKiirt, 4);
    EXPECT_EQ(std::vector<int32_t>(InfoProblemaRendezo + 1, InfoProblemaRendezo + 5),
              (std::vector<int32_t>{19, 5, 11, 2}));
    // The order is kept from element 1 on; element 0 is not a place in it.
    EXPECT_EQ(InfoProblemaRendezo[0], 0);
    // In developer mode every problem competes, zeros included.
    std::fill(p, p + 20, 0);
    DEBUGX = true;
    InfoProblemaRendez(1);
    EXPECT_EQ(InfoProblemaHanyKiirt, 4);
    // With equal values the problem number decides. The result starts at 1, so problem 0 does not
    // compete even here.
    EXPECT_EQ(std::vector<int32_t>(InfoProblemaRendezo + 1, InfoProblemaRendezo + 5),
              (std::vector<int32_t>{1, 2, 3, 4}));
}

// --- Panels as drawn
// ---------------------------------------------------------------------------------------------

TEST_F(InfoScreen, TwoBusyProductionLinesAlternateEvery30Ticks) {
    open_screen();
    std::snprintf(Tervek[1][1].tNev, sizeof Tervek[1][1].tNev, "Alpha");
    std::snprintf(Tervek[1][2].tNev, sizeof Tervek[1][2].tNev, "Beta");
    Tervek[1][1].tGyartasIdo = 100;
    Tervek[1][2].tGyartasIdo = 0; // a zero production time shows no progress instead of dividing by it
    BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    g.pProdTerv[0][0] = 1;
    g.pProdHatra[0] = 50;
    g.pProdTerv[1][0] = 2;
    g.pProdHatra[1] = 10;
    const struct {
        int counter;
        const char* shown;
    } cases[] = {
        {0, "Beta - 0%"}, {29, "Beta - 0%"}, {30, "Alpha - 50%"}, {59, "Alpha - 50%"}, {60, "Beta - 0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        Counter = c.counter;
        EXPECT_TRUE(shows(texts_of([] { KirakBolygoInfo(70, 249, 1); }), c.shown));
    }
    // Only line 1 busy: shown all the time.
    g.pProdTerv[0][0] = 0;
    Counter = 30;
    EXPECT_TRUE(shows(texts_of([] { KirakBolygoInfo(70, 249, 1); }), "Beta - 0%"));
}

TEST_F(InfoScreen, ADesignListOfTwelveScrolledByThreeShowsDesignsFourToTwelve) {
    open_screen();
    std::vector<int> designs;
    for (int d = 1; d <= 12; ++d) {
        testsupport::make_design(1, d, 5);
        std::snprintf(Tervek[1][d].tNev, sizeof Tervek[1][d].tNev, "Type%c", char('A' + d - 1));
    }
    // Thirteen ships of twelve designs: the last design is there twice, so its line ends with (2).
    const int f = testsupport::fleet_with_ships(1, 10, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12});
    // The panel has nine design lines, so with three skipped it shows 4 to 12, and 12 - 9 = 3 is
    // also the last position the arrow may reach.
    InfoMaxTervekPtr = 3;
    const auto texts = texts_of([f] { InfoNagyKiirFlotta(61, 253, f); });
    // Drawing the fleet counts the designs. The arrow below takes its limit from this number, so
    // the drawing has to come first.
    EXPECT_EQ(InfoMaxTervek, 12);
    for (int d = 1; d <= 12; ++d) {
        SCOPED_TRACE(d);
        const std::string line = std::string("Type") + char('A' + d - 1) + (d == 12 ? " (2)" : " (1)");
        EXPECT_EQ(shows(texts, line), d >= 4) << line;
    }
    // The down arrow stops at the last nine.
    Info_NagyInfoMode = true;
    press(299, 455);
    for (int i = 0; i < 5; ++i)
        act(31);
    EXPECT_EQ(InfoMaxTervekPtr, 3);
}

TEST_F(InfoScreen, AForeignPlanetWithoutSatellitesShowsNameAndOwnerOnly) {
    open_screen();
    Bolygok[2].pLakossag = 4321;
    // The satellites are indexed by the empire that looks, here the local player 1. Without one
    // the population stays hidden.
    Bolygok[2].pMuholdak[1] = 0;
    const auto hidden = texts_of([] { KirakBolygoInfo(70, 249, 2); });
    EXPECT_TRUE(shows(hidden, "Planet 2"));
    EXPECT_FALSE(shows(hidden, "4321"));
    Bolygok[2].pMuholdak[1] = 1;
    EXPECT_TRUE(shows(texts_of([] { KirakBolygoInfo(70, 249, 2); }), "4321"));
    // A free planet of surface 9 reads its race's liking of surface 1 (the table has eight surfaces).
    Bolygok[3].pFaj = 2;
    Bolygok[3].pFelszin = 9;
    FajBolygoViszony[2][1] = 77;
    EXPECT_TRUE(shows(texts_of([] { KirakBolygoInfo(70, 249, 3); }), "77%"));
    // Morale beyond the name table and settings beyond theirs draw without reading past them.
    Bolygok[1].pHangulat = 5000;
    Bolygok[1].pAdo = 200;
    Bolygok[1].pAutoBuild = 250;
    Bolygok[1].pFelszin = 0;
    EXPECT_FALSE(texts_of([] { InfoNagyKiirBolygo(61, 253, 1); }).empty());
}

TEST_F(InfoScreen, FormatsFromTheTextTableTakeOnlyFittingArguments) {
    EXPECT_EQ(InfoFormaz("%d planets, %d fleets", {3, 4}), "3 planets, 4 fleets");
    EXPECT_EQ(InfoFormaz("To %s", {"Terra"}), "To Terra");
    // A placeholder is filled only when the next argument has its type. The number 5 does not fit
    // %s, and %n and %x are not supported, so the text stays as written instead of reading or
    // writing memory through a wrong argument.
    EXPECT_EQ(InfoFormaz("%s and %n %x", {5}), "%s and %n %x");
    // With the arguments used up, the remaining placeholders are kept as plain text.
    EXPECT_EQ(InfoFormaz("%d %d %d", {1}), "1 %d %d");
    EXPECT_EQ(InfoFormaz("100%% %+d", {7}), "100% +7");
    EXPECT_EQ(InfoFormaz(nullptr, {}), "");
}

// --- Zones, entry, sub-tick
// --------------------------------------------------------------------------------------

TEST_F(InfoScreen, AnEmptyListEnablesNoRowAndTheStarLogNeedsAScenario) {
    open_screen();
    InfoSelected = 3; // owns no planet and no fleet
    FeltoltBolygoFlottaTomb();
    ASSERT_EQ(HanyBolygoFlotta, 0);
    Info_MouseInit();
    Info_MouseInit2();
    for (int z = 9; z <= 12; ++z)
        EXPECT_FALSE(on(z)) << z;
    // The table keeps zone n at n + 30. A height of 0 leaves the zone with no area for the pointer
    // to hit.
    EXPECT_EQ(MouseSzoveg[33 + 30].magassag, 0);
    EXPECT_FALSE(on(14));
    EXPECT_FALSE(on(15));
    ScenarioDescriptor scenario;
    MainScenarioDescriptor = &scenario;
    Info_MouseInit2();
    EXPECT_TRUE(on(15));
    // The descriptor is a local variable, so the global pointer has to be cleared before the test
    // ends and TearDown runs.
    MainScenarioDescriptor = nullptr;
    // The heads: known and alive only.
    BirodalomIsmeri[1][2] = 1;
    BirodalomIsmeri[1][3] = 1;
    // Empire 3 is known but dead and empire 4 was never met, so each fails one of the two
    // conditions, while empire 2 meets both.
    BirodalomEl[3] = 0;
    Info_MouseInit2();
    EXPECT_TRUE(on(2));
    EXPECT_FALSE(on(3));
    EXPECT_FALSE(on(4));
}

TEST_F(InfoScreen, EntryFromAnOverlayScreenIsOpenAtOnceAndOtherwiseOpensOverTime) {
    testsupport::run_as_legacy_thread([] {
        // The previous screen decides how the entry looks: from the messages the screen stands
        // open at frame 45 at once, while from the galaxy map it starts at frame 0 with the game
        // time paused.
        OldKep = SCREEN_MESSAGES;
        AktKep = SCREEN_INFORMATION;
        Info_Belep();
    });
    EXPECT_TRUE(infoKINYITVA);
    EXPECT_EQ(infoframe, 45.0f);
    EXPECT_EQ(infoFelfadeles, 100.0f);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    EXPECT_EQ(InfoSelected, 1);
    EXPECT_EQ(Info_SelectedChart, 0);
    testsupport::run_as_legacy_thread([] {
        OldKep = SCREEN_GALAXY_MAP;
        Info_Belep();
    });
    EXPECT_FALSE(infoKINYITVA);
    EXPECT_EQ(infoframe, 0.0f);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
    infoELINDULT = true;
    int ticks = 0;
    // The bound of 1000 ends the loop if the screen never opens. 45 frames at 0.3 take 150
    // sub-ticks, and one more or less is allowed for the rounding of the float sum.
    while (!infoKINYITVA && ticks < 1000) {
        FRISSIT_Info2();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 150, 1) << "0.3 frames a sub-tick";
    EXPECT_EQ(infoframe, 45.0f);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    // Star log and back: 100 sub-ticks each way.
    Info_StarLogMode = true;
    Info_ChartMode = false;
    // From 45 to 75 are 30 frames, 100 sub-ticks at 0.3. The one to spare absorbs rounding, and
    // the frame must stop at exactly 75.
    for (int i = 0; i < 101; ++i)
        FRISSIT_Info2();
    EXPECT_EQ(infoframe, 75.0f);
}

TEST_F(InfoScreen, LeavingForAnOverlayScreenKeepsItsPictureAndPlaysNoClosing) {
    KELLKINYITASDEFAULT = true;
    for (int to : {SCREEN_MESSAGES, SCREEN_HELP, SCREEN_OPTIONS}) {
        SCOPED_TRACE(to);
        testsupport::run_as_legacy_thread([to] {
            OldKep = SCREEN_GALAXY_MAP;
            AktKep = SCREEN_INFORMATION;
            Info_Belep();
            // Entering from the map starts the opening animation, so the finished state is set by
            // hand here.
            infoKINYITVA = true;
            infoframe = 45;
            // The new screen has to be set before Info_Kilep, which chooses by it between leaving
            // at once and the closing animation.
            AktKep = to;
            Info_Kilep();
        });
        EXPECT_EQ(AktKep, to);
        EXPECT_FALSE(infoKINYITVA);
        EXPECT_FALSE(infoBECSUKAS);
        EXPECT_EQ(infoframe, 45.0f) << "no closing animation";
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
        EXPECT_FALSE(KilepesElott);
        EXPECT_TRUE(infoKELLKINYITAS);
    }
}

TEST_F(InfoScreen, TheLargeViewClosesWhenItsEntryLeavesTheList) {
    open_screen();
    const int f = testsupport::fleet_with_ships(1, 10, 10, {testsupport::fixture::HARCOS});
    FeltoltBolygoFlottaTomb();
    ASSERT_EQ(HanyBolygoFlotta, 2);
    // Rows are 56 pixels apart, so this point is in the second row, where the fleet stands after
    // the one planet.
    press(100, 249 + 56 + 5);
    act(10);
    ASSERT_TRUE(Info_NagyInfoMode);
    EXPECT_EQ(Info_NagyInfoKivalasztott, f);
    EXPECT_EQ(Info_NagyInfoKivalasztottTip, 1);
    FRISSIT_Info2();
    EXPECT_TRUE(Info_NagyInfoMode);
    Flottak[f].fFlags |= fSpecAtiranyitott;
    // The sub-tick looks for the entry in the list, so setting the flag alone is not enough: the
    // list has to be built again first.
    FeltoltBolygoFlottaTomb();
    FRISSIT_Info2();
    EXPECT_FALSE(Info_NagyInfoMode);
    // Choosing another head reloads nothing for the head already shown.
    open_screen();
    act(1);
    EXPECT_EQ(InfoSelected, 1);
    // A position other than 0 would be lost if the click on the same head built the list from its
    // start again.
    BolygoFlottaPointer = 1;
    act(1);
    EXPECT_EQ(BolygoFlottaPointer, 1);
}

TEST_F(InfoScreen, TheScrollbarAndArrowsKeepTheListPositionInRange) {
    open_screen();
    for (int i = 0; i < 6; ++i)
        testsupport::fleet_with_ships(1, 10, 10, {testsupport::fixture::HARCOS});
    FeltoltBolygoFlottaTomb();
    ASSERT_EQ(HanyBolygoFlotta, 7);
    // Seven entries in four rows leave the positions 0 to 3. Points above and below the bar are
    // held at these ends.
    const struct { int y, pointer; } cases[] = {{266, 0}, {300, 0}, {370, 2}, {469, 3}, {600, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        press(299, c.y);
        act(34);
        EXPECT_EQ(BolygoFlottaPointer, c.pointer);
        EXPECT_FALSE(KellMatrixCsere) << "the scrollbar does not shift orientations";
    }
    press(299, 455);
    // The list is already at its last position, so the down arrow must not move it.
    act(31);
    EXPECT_EQ(BolygoFlottaPointer, 3);
    press(299, 250);
    act(30);
    EXPECT_EQ(BolygoFlottaPointer, 2);
    // A step of the arrow moves the entries to other rows, so their models' orientations have to
    // move along; MatrixCsereMire is false for the step up.
    EXPECT_TRUE(KellMatrixCsere);
    EXPECT_FALSE(MatrixCsereMire);
    // Holding an arrow moves the list once per press.
    hold(299, 250);
    act(30);
    EXPECT_EQ(BolygoFlottaPointer, 2);
    // The star-log arrows: one line per frame while held, only with more than 16 lines.
    for (int i = 0; i < 5; ++i)
        Info_AddStarLog("Line", 3, "", "");
    ASSERT_EQ(StarlogHanysorfeltoltve, 15);
    act(35);
    EXPECT_EQ(StarLogPointer, 0) << "16 lines or fewer do not scroll";
    for (int i = 0; i < 2; ++i)
        Info_AddStarLog("Line", 3, "", "");
    // Seven entries make 21 lines, of which 16 are visible. Ten frames of scrolling therefore stop
    // at 21 - 16 = 5.
    for (int i = 0; i < 10; ++i)
        act(35);
    EXPECT_EQ(StarLogPointer, 5);
    act(36);
    EXPECT_EQ(StarLogPointer, 4);
}

TEST_F(InfoScreen, TheRightPanelButtonsChooseAChartOrTheStarLog) {
    open_screen();
    // Chart and button numbers part after the fifth: button 5 belongs to the star log, so the
    // charts 5 to 9 use the buttons 6 to 10.
    const struct { int zone, chart, button; } cases[] = {{16, 0, 0}, {20, 4, 4}, {21, 5, 6}, {25, 9, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        press(360, 290);
        act(c.zone);
        EXPECT_EQ(Info_SelectedChart, c.chart);
        EXPECT_EQ(InfoMelyikGombot, c.button);
        EXPECT_TRUE(InfoGombNew);
    }
    press(360, 435);
    act(15);
    EXPECT_TRUE(Info_StarLogMode);
    EXPECT_FALSE(Info_ChartMode);
    EXPECT_EQ(InfoMelyikGombot, 5);
    // The press animation: depths 7, 10, 3, 0.
    InfoGombFrame = 0;
    std::vector<int> depths;
    for (int i = 0; i < 4; ++i) {
        // One call is one frame of the animation: the button goes down over two frames and comes
        // back over the next two.
        LekezelGombok();
        depths.push_back(InfoGombFrame);
    }
    EXPECT_EQ(depths, (std::vector<int>{7, 10, 3, 0}));
    press(600, 435);
    act(14);
    EXPECT_FALSE(Info_StarLogMode);
    EXPECT_TRUE(Info_ChartMode);
    // Holding a button that asks for the press every frame keeps it down.
    for (int i = 0; i < 3; ++i) {
        // The press is asked for again before each frame, so the depth stays at 10 and does not go
        // on to 3 and 0.
        InfoGombNyom(17);
        LekezelGombok();
    }
    EXPECT_EQ(InfoGombFrame, 10);
}

TEST_F(InfoScreen, TheDeveloperViewHasItsOwnZonesForTheLimitAndThePairOfEmpires) {
    open_screen();
    InfoKellenekOldDolgok = true;
    // The number of players bounds the grid of empires: x chooses the first and y the second, and
    // points beyond the grid are held at 1 or 3.
    ProgramPlayers = 3;
    Info_MouseInit();
    EXPECT_EQ(MouseSzovegSzam, 5);
    Mouse_x = 430;
    Mouse_y = 300;
    EXPECT_EQ(Mouse_Darabol(), 5 + 30);
    const struct {
        int x, y, bir1, bir2;
    } cases[] = {{430, 300, 1, 1}, {470, 320, 2, 3}, {600, 500, 3, 3}, {100, 100, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        press(c.x, c.y);
        act(5);
        EXPECT_EQ(Info_Bir1, c.bir1);
        EXPECT_EQ(Info_Bir2, c.bir2);
    }
    press(330, 320);
    act(4);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_INFO_LIMIT);
    EXPECT_EQ(doubles(Multi_SendLog[0]), std::vector<double>{25000});
    EXPECT_TRUE(Mouse_Megfogva);
    // The normal zones' per-frame gates change nothing here.
    Mouse_Szoveg_On(4);
    Info_MouseInit2();
    EXPECT_TRUE(on(4));
}

// --- Leaving by a model, heads
// -----------------------------------------------------------------------------------

TEST_F(InfoScreen, AClickOnAModelLeavesForTheGalaxyMapOrTheColony) {
    open_screen();
    const int f = testsupport::fleet_with_ships(1, 10, 10, {testsupport::fixture::HARCOS});
    FeltoltBolygoFlottaTomb();
    ASSERT_EQ(HanyBolygoFlotta, 2);
    CreateMainXVB();
    // The centre of the projection has to be set before the models' places on the screen are
    // calculated.
    xcenter = 320;
    ycenter = 240;
    // Puts an empty object where the model of a list row would stand and projects its position as
    // the screen does. The clicks below are thus aimed at calculated points and not at fixed
    // pixels.
    const auto place = [](meshid* h, int row, float* sx, float* sy) {
        AddNullBox(mainxvb, h);
        SetRelative(h, false);
        MoveObj(h, -310, 40 + 59.0f * float(row), -650);
        PONTTYPE p{}, s{};
        GetObjPos(h, &p);
        p.x *= 1024;
        p.y *= 1024;
        p.z *= 1024;
        TransformPoint(&p, &s);
        *sx = s.x;
        *sy = s.y;
    };
    float sx, sy, tx, ty;
    place(&InfoBF[0].bolygoMesh, 0, &sx, &sy);
    place(&InfoBF[1].flottaMesh, 1, &tx, &ty);
    const int px = int(sx), py = int(sy), fx = int(tx), fy = int(ty);
    // If both models fell on the same height, a click could not tell the planet from the fleet.
    ASSERT_NE(py, fy);

    // The third argument false means the right button: on a planet it leads to the colony, while
    // the left button leads to the galaxy map.
    press(px, py, false);
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, SCREEN_COLONY);
    EXPECT_EQ(AktPlanetKell, 1);

    // The wanted screen is cleared before each click, so that an earlier result cannot pass for a
    // new one.
    AktKepKell = 0;
    // The target is a square reaching 20 pixels each way. This point is about 27 pixels from the
    // centre along the diagonal, so a circle of 20 would miss it.
    press(px + 19, py - 19, true);
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
    EXPECT_EQ(StarmapMode, 1);
    EXPECT_TRUE(TargetMozogj) << "the camera glides to the planet";

    AktKepKell = 0;
    press(int(std::ceil(sx + 20)), py, true); // the edge is outside
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, 0);

    AktKepKell = 0;
    press(fx, fy, false); // a right click on a fleet does nothing
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, 0);
    press(fx, fy, true);
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, SCREEN_GALAXY_MAP);
    EXPECT_EQ(AktFleet, f);
    EXPECT_EQ(StarmapMode, 2);
    EXPECT_TRUE(KellSelect);

    // Not in the large view.
    AktKepKell = 0;
    // The large view covers the rows, so the same right click that opened the colony above has to
    // do nothing now.
    Info_NagyInfoMode = true;
    press(px, py, false);
    CheckIfNeedAtlepesToStarmap();
    EXPECT_EQ(AktKepKell, 0);
    FreeMainXVB();
}

TEST_F(InfoScreen, UnknownHeadsAreHiddenAndADeadEmpiresHeadIsRed) {
    using testsupport::as_node;
    using testsupport::cube_mesh;
    using testsupport::named_container;
    // The frame's child 3 holds the heads: child m, its child 1, the face as its child 0.
    std::vector<std::pair<std::string, XVBStruct*>> heads;
    for (int m = 0; m <= 8; ++m)
        heads.push_back(
            {"fej", named_container(
                        {{"talp", nullptr}, {"fej", named_container({{"arc", as_node(cube_mesh())}})}})});
    XVBStruct* frame =
        named_container({{"a", nullptr}, {"b", nullptr}, {"c", nullptr}, {"fejek", named_container(heads)}});
    CreateMainXVB();
    AddToScene(frame, mainxvb, 1, &InfoMainMesh);
    // The heads in the model are not in the order of the empires: empire 1 is child 7, empire 2 is
    // child 5, and so on.
    static constexpr int sorrend[8] = {7, 5, 4, 2, 3, 1, 6, 8};
    // Walks down from the frame for the given number of steps: four reach the face, which carries
    // the lights, and three reach the node above it, which is the one hidden or shown.
    const auto face = [&](int l, int depth) {
        meshid h = InfoMainMesh, c;
        const int path[4] = {3, sorrend[l - 1], 1, 0};
        for (int i = 0; i < depth; ++i) {
            EXPECT_TRUE(GetSubMeshid(&h, &c, path[i]));
            h = c;
        }
        return h;
    };
    for (int l = 1; l <= 8; ++l)
        InfoFejek[l].fejMesh = face(l, 4);
    BirodalomIsmeri[1][2] = 1;
    BirodalomEl[3] = 0;
    BirodalomIsmeri[1][3] = 1;
    InfoSelected = 1;
    UnhideIsmertFajFejeket();
    for (int l = 1; l <= 8; ++l) {
        meshid node = face(l, 3);
        // Empire 3 is dead but known, so its head stays visible; the red light is what tells it
        // from a living one.
        EXPECT_EQ(scene_slot(&node)->hidden, (l == 2 || l == 3) ? 0 : 1) << l;
    }
    RarakFenyekFejekre();
    ASSERT_TRUE(InfoFejek[3].fenyVan[1]);
    const lightid& red = InfoFejek[3].fenyek[1];
    // The colour keeps red in the lowest byte, so this is red 200 with green and blue at 50. The
    // mask leaves the top byte out of the comparison.
    EXPECT_EQ(scene_slot(&red.mesh)->lights[red.index].color & 0xFFFFFF, 200u | 50u << 8 | 50u << 16);
    EXPECT_TRUE(InfoFejek[1].fenyVan[0]) << "the shown empire's head carries the selection light";
    EXPECT_FALSE(InfoFejek[1].fenyVan[1]);
    // The lights hang on the heads in the scene, so they are taken off while the frame is still
    // there, and no slot may stay marked as lit.
    DeInitFejFenyek();
    for (const InfoFejTipus& f : InfoFejek)
        for (bool v : f.fenyVan)
            EXPECT_FALSE(v);
    // The scene holds a copy: the model is the test's.
    RemoveFromScene(&InfoMainMesh);
    FreeXVBx(frame, true);
    FreeMainXVB();
}

} // namespace
