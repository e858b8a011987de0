// The galaxy map's 2D layers as drawn: the problem ranking, what the long and short panels show of own and foreign
// planets and fleets, the production panel's slide and the info-off panel, the pop-up rows and frames, the
// transfer list, the production texts, the message log and its clip, the last order and the radial ring flag.
#include "sources_base/galaxy/starmap_layers.h"

#include "sources_base/design/design.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_info.h"
#include "sources_base/galaxy/starmap_prodinput.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_sell.h"
#include "sources_base/galaxy/starmap_transfer.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/story/story.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_units.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_world.h"
#include "tests/support/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using texts_t = std::vector<testsupport::drawn_text_t>;

// Shared fixture. The layers take their state from globals, so a test sets those globals, runs a
// layer and checks one of two outputs: the texts read back from the recorded glyph draws
// (texts_of), or the rounded panels left in the fade queue (panels). A test that needs nothing but
// the queue or a global calls the layer directly, without texts_of.
class StarmapLayers : public ::testing::Test {
  protected:
    // The window size found after SetUp's resets. SetUp then overwrites the globals with 640 x
    // 480, so TearDown needs these two values to put the size back.
    int window_w = 0, window_h = 0;
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        testsupport::build_world_fixture(3);
        AktKep = SCREEN_GALAXY_MAP;
        // With KilepesElott set and KilepesElott2 clear, layers 3 and 4 draw no text at all, as
        // the leaving-frame test checks. Both must start false or the other tests would read back
        // nothing.
        KilepesElott = KilepesElott2 = false;
        // The font as the start-up leaves it: its loading would pump the game's frame (and its ticks).
        Kepek[84].loaded = true;
        // Short labels that the font reads back: (2, 2, n) "Ln", (2, 3, n) "Sn", (2, 4, n) "Gn".
        for (int n = 1; n <= 18; ++n) testsupport::string_entry(2, 2, n, ("L" + std::to_string(n)).c_str());
        for (int n = 1; n <= 13; ++n) testsupport::string_entry(2, 3, n, ("S" + std::to_string(n)).c_str());
        for (int n = 1; n <= 4; ++n) testsupport::string_entry(2, 4, n, ("G" + std::to_string(n)).c_str());
        // The default selection: mode 1 looks at the planet in AktPlanet, and planet 1 is the
        // player's own. Fleet tests switch StarmapMode to 2 and set AktFleet, and foreign-planet
        // tests change AktPlanet alone.
        AktPlanet = 1;
        StarmapMode = 1;
        // A 4:3 window: the layers restore the clip rectangle from the window's size.
        window_w = QTV_WINDOW_WIDTH;
        window_h = QTV_WINDOW_HEIGHT;
        QTV_WINDOW_WIDTH = 640;
        QTV_WINDOW_HEIGHT = 480;
    }
    void TearDown() override {
        QTV_WINDOW_WIDTH = window_w;
        QTV_WINDOW_HEIGHT = window_h;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // Runs fn on the legacy thread with its draws recorded and turns the glyphs back into strings
    // with position, font and colour. The texts come back in drawing order, on which the tests
    // that compare whole lists rely.
    static texts_t texts_of(const std::function<void()>& fn) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(fn));
    }
    // Returns the first text that equals the string exactly, so a prefix does not match and among
    // duplicates the earliest drawn wins. The pointer leads into the vector passed in: called on a
    // temporary result, it may be used only within the same expression.
    static const testsupport::drawn_text_t* find(const texts_t& texts, const std::string& text) {
        for (const auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    static bool shows(const texts_t& texts, const std::string& text) { return find(texts, text) != nullptr; }
    static std::vector<std::string> strings(const texts_t& texts) {
        std::vector<std::string> out;
        for (const auto& t : texts) out.push_back(t.text);
        return out;
    }
    // The vertex colour of a text in palette colour c at full brightness.
    static uint32_t colour(int c) {
        // Draws a letter and reads its colour back, so that the tests compare with what the text
        // routine really produces and not with a fixed number. The result is the full-brightness
        // colour only while KiirStrSzinSzorzo is 100, which is one reason why tests check that the
        // layers put it back.
        const texts_t t = texts_of([c] { KiirStr("X", 0, 0, 5, 2, 4, c); });
        return t.empty() ? 0 : t[0].colour;
    }
    // The fill rows of the queued rounded panels: the middle row (x + 1, y + 4, w - 2, h - 8) of each.
    struct panel_t {
        // The position and size of the whole panel, not of the fill row it is worked out from.
        // Pass 2 marks the pop-up frames that are drawn after layer 3.
        int x, y, w, h, pass;
    };
    // Finds panels by the shape of three neighbouring queue entries. For the panel 162 x 52 at (5,
    // 423) they are a row of height 1 at (9, 424), one of height 2 at y 425 and the body 160 x 44
    // at (6, 427); the body gives the panel back as x 6 - 1, y 427 - 4, width 160 + 2, height 44 +
    // 8.
    static std::vector<panel_t> panels() {
        std::vector<panel_t> out;
        // The bound i + 2 keeps all three reads inside the queue, also with fewer than three
        // entries. The queue is not emptied here: a test sets actfadecount to 0 before it runs a
        // layer, or panels of an earlier run would be counted again.
        for (int i = 0; i + 2 < actfadecount; ++i) {
            const FadeTipus& a = fade[i];
            const FadeTipus& b = fade[i + 1];
            const FadeTipus& c = fade[i + 2];
            // A rounded panel's first three rows: 1 high at y + 1, 2 high at y + 2, the body from y + 4.
            if (a.height == 1 && b.height == 2 && c.y == a.y + 3 && b.y == a.y + 1 && c.x == a.x - 3)
                out.push_back({int(c.x) - 1, int(c.y) - 4, int(c.width) + 2, int(c.height) + 8, c.pass});
        }
        return out;
    }
    // Makes a fleet named "Fleet" at (50, 50) and returns its index in Flottak. The tests then
    // write the unit counters straight into that record, so the numbers they expect on screen are
    // the ones they set.
    static int planet_fleet(int owner) {
        const int f = FlottaNew("Fleet", owner, 0, 50, 50, 30.0f);
        return f;
    }
};

// --- Problem ranking -------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, ProblemsRankByWeightKeepingProblemOrderAmongEqualsAndOnlyTheTopFour) {
    struct weight_t {
        int problem, weight;
    };
    // Weights are in units of 10000 per percent, and 100000 (10 %) is the lowest that ranks: 99999
    // is left out. In the second case problems 4 and 8 pass that limit but fall behind four
    // heavier ones. With DEBUGX the limit is off, so after 4 and 5 the weightless problems 1 and 2
    // fill the list up to four.
    struct {
        std::vector<weight_t> weights;
        bool debug;
        std::vector<int> ranked;
    } const cases[] = {
        {{{7, 150000}, {3, 150000}, {5, 150000}}, false, {3, 5, 7}},
        {{{1, 200000}, {2, 300000}, {4, 120000}, {6, 500000}, {8, 110000}, {9, 400000}}, false, {6, 9, 2, 1}},
        {{{1, 200000}, {2, 300000}, {4, 120000}, {6, 500000}, {19, 900000}}, false, {19, 6, 2, 1}},
        {{{4, 100000}, {5, 99999}}, false, {4}},
        {{{4, 100000}, {5, 99999}}, true, {4, 5, 1, 2}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ranked));
        // Each case names just the problems that have a weight. Without the clearing, the weights
        // of the case before would still be ranked.
        std::fill(std::begin(Bolygok[1].pProblemak), std::end(Bolygok[1].pProblemak), 0);
        for (const auto& w : c.weights) Bolygok[1].pProblemak[w.problem] = w.weight;
        DEBUGX = c.debug;
        StarmapProblemaRendez();
        // The ranking counts from 1 and entry 0 stays 0, hence the k + 1 below.
        EXPECT_EQ(ProblemaRendezo[0], 0);
        // The count must be right before the entries are compared; past it the array may hold what
        // an earlier ranking left there.
        ASSERT_EQ(ProblemaHanyKiirt, int(c.ranked.size()));
        for (size_t k = 0; k < c.ranked.size(); ++k) EXPECT_EQ(ProblemaRendezo[k + 1], c.ranked[k]) << k;
    }
    DEBUGX = false;
}

// --- Long planet panel -----------------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheLongPanelShowsWhatTheSatellitesAndOwnershipReveal) {
    // The close-up runs from the saved zoom to 600, so these values stand for its end, (600 - 300)
    // / 300 = 1, where the panel is drawn at full brightness.
    BackupStarmapZoom = 300;
    StarmapZoom = 600;
    Bolygok[1].pProblemak[3] = 200000;
    Bolygok[2].pSpecials[1] = 0;
    // Each step up reveals more. Planet 2 differs from planet 3 by label 3; satellite level 1 adds
    // label 5 and level 2 adds label 12. The own planet shows all 18 labels with no satellite
    // there.
    struct {
        int planet, satellite;
        std::vector<int> labels;
    } const cases[] = {
        {3, 0, {1, 2, 4, 13}},
        {2, 0, {1, 2, 3, 4, 13}},
        {2, 1, {1, 2, 3, 4, 5, 13}},
        {2, 2, {1, 2, 3, 4, 5, 12, 13}},
        {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const auto& c : cases) {
        // The trace number packs both values: 21 is planet 2 with satellite level 1.
        SCOPED_TRACE(c.planet * 10 + c.satellite);
        AktPlanet = c.planet;
        Bolygok[c.planet].pMuholdak[EN] = uint8_t(c.satellite);
        // The ranking has to run first. The panel takes its problem rows from it, and AktPlanet
        // has just changed, so the old ranking would belong to another planet.
        const texts_t texts = texts_of([] {
            StarmapProblemaRendez();
            StarmapHosszuInfoKiir(320, 34);
        });
        // Checks presence and absence together: a label that should be hidden fails the test just
        // as a missing one does.
        for (int n = 1; n <= 18; ++n) EXPECT_EQ(shows(texts, "L" + std::to_string(n)), std::count(c.labels.begin(), c.labels.end(), n) == 1) << n;
        // The brightness factor is a global shared by all text drawing. If the panel left it
        // dimmed, whatever is drawn next would be dimmed too.
        EXPECT_EQ(KiirStrSzinSzorzo, 100);
    }
    // The own planet's problem row: the percentage, "%" and the name.
    AktPlanet = 1;
    // Problem 3 still has the weight 200000 from the top of the test, which makes 200000 / 10000 =
    // 20 in the percentage text.
    Problemak_Nev[3] = "Hunger";
    const texts_t texts = texts_of([] {
        StarmapProblemaRendez();
        StarmapHosszuInfoKiir(320, 34);
    });
    EXPECT_TRUE(shows(texts, "20"));
    EXPECT_TRUE(shows(texts, "Hunger"));
}

TEST_F(StarmapLayers, TheLongPanelWaitsForTheCloseUpAndFadesInFromAFifth) {
    BackupStarmapZoom = 300;
    // The limit lies at 80 % of the way from 300 to 600, which is 540, and is exclusive: at 540
    // nothing is drawn, at 541 the panel is there but dim, at 600 it has its full colour.
    struct {
        float zoom;
        bool shown;
    } const cases[] = {{300, false}, {540, false}, {541, true}, {600, true}};
    const uint32_t full = colour(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        StarmapZoom = c.zoom;
        const texts_t texts = texts_of([] { StarmapHosszuInfoKiir(320, 34); });
        const auto* name = find(texts, "Planet 1");
        ASSERT_EQ(name != nullptr, c.shown);
        if (!name) continue;
        if (c.zoom == 600)
            EXPECT_EQ(name->colour, full);
        else
            EXPECT_NE(name->colour, full) << "about 20 % bright just past the threshold";
    }
    // The colony screen shows it whatever the zoom.
    StarmapZoom = 0;
    // On this screen the panel does not depend on the close-up, so even zoom 0, far below the
    // limit, must show the name.
    AktKep = SCREEN_COLONY;
    EXPECT_TRUE(shows(texts_of([] { StarmapHosszuInfoKiir(320, 34); }), "Planet 1"));
}

TEST_F(StarmapLayers, TheSpecialLineStepsEveryThirtyTicksSkippingEmptyEntries) {
    BackupStarmapZoom = 300;
    StarmapZoom = 600;
    AktPlanet = 2;
    Bolygok[2].pSpecials[2] = 7;
    Bolygok[2].pSpecials[4] = 9;
    Counter = 1000;
    // Entries 1 and 3 are empty. The line stays on the empty entry 1 until 30 ticks have passed,
    // then steps over empty ones: to entry 2 (7) at 1030, past entry 3 to entry 4 (9) at 1060, and
    // round again to entry 2 at 1090.
    struct {
        int counter, shown;
    } const cases[] = {{1000, 0}, {1029, 0}, {1030, 7}, {1060, 9}, {1090, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        Counter = c.counter;
        const texts_t texts = texts_of([] { StarmapHosszuInfoKiir(320, 34); });
        // The special's text is the info string; with no info strings loaded the row shows "- Error -" or
        // nothing: only the count of texts after the label tells the entry apart from an empty one.
        const auto* label = find(texts, "L13");
        ASSERT_NE(label, nullptr);
        // Compares addresses inside the same vector. L13 is the last label a foreign planet shows,
        // so if the label is not the last text drawn, a value stands after it.
        const bool value = &texts.back() != label;
        EXPECT_EQ(value, c.shown != 0);
    }
}

// --- Short panel -----------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, AForeignFleetShowsUnitsFromRadarTwoAndSpeedFromThree) {
    // Fighters are included in the ship counter, so 5 ships of which 2 are fighters are shown as 3
    // and 2. The ground units appear as count/capacity, 3/4, and the speed is multiplied by 100:
    // 1.25 becomes 125.
    const int f = planet_fleet(2);
    Flottak[f].fHanyHajo = 5;
    Flottak[f].fHanyVadasz = 2;
    Flottak[f].fHanyTank = 3;
    Flottak[f].fMaxTank = 4;
    Flottak[f].fSebesseg = 1.25f;
    StarmapMode = 2;
    AktFleet = f;
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // The world is not reset between passes, so the inventions 33, 34 and 35 add up and every
        // pass keeps what the earlier ones developed.
        if (level >= 1) testsupport::develop(1, 32 + level);
        const texts_t texts = texts_of([] { StarmapRovidInfoKiir(50, 424, 0); });
        EXPECT_TRUE(shows(texts, "Fleet"));
        EXPECT_EQ(shows(texts, "S7:3 S8:2 S9:3/4"), level >= 2);
        EXPECT_EQ(shows(texts, "S13: 125"), level >= 3);
        EXPECT_FALSE(shows(texts, "S3")) << "no order line for a foreign fleet";
    }
    // A meteor never shows its units.
    Flottak[f].fFlags |= fMeteor;
    // Level 3 is still in force from the loop, so it is the meteor flag alone that hides the units
    // here.
    EXPECT_FALSE(shows(texts_of([] { StarmapRovidInfoKiir(50, 424, 0); }), "S7:3 S8:2 S9:3/4"));
    // An own fleet shows its order.
    Flottak[f].fTulaj = 1;
    Flottak[f].fFlags = 0;
    EXPECT_TRUE(shows(texts_of([] { StarmapRovidInfoKiir(50, 424, 0); }), "S3"));
}

// The row holds 19 characters. "Ships:3 Fighters:2 Ground:3/4" has 29 and is replaced by the short
// labels of entries 10 to 12, "Sh:3 Fi:2 Gr:3/4", which has 16.
TEST_F(StarmapLayers, ALongUnitLineFallsBackToShortLabelsThenDropsTheCapacity) {
    const int f = planet_fleet(1);
    Flottak[f].fHanyHajo = 5;
    Flottak[f].fHanyVadasz = 2;
    Flottak[f].fHanyTank = 3;
    Flottak[f].fMaxTank = 4;
    StarmapMode = 2;
    AktFleet = f;
    testsupport::string_entry(2, 3, 7, "Ships");
    testsupport::string_entry(2, 3, 8, "Fighters");
    testsupport::string_entry(2, 3, 9, "Ground");
    testsupport::string_entry(2, 3, 10, "Sh");
    testsupport::string_entry(2, 3, 11, "Fi");
    testsupport::string_entry(2, 3, 12, "Gr");
    EXPECT_TRUE(shows(texts_of([] { StarmapRovidInfoKiir(50, 424, 0); }), "Sh:3 Fi:2 Gr:3/4"));
    // Now even the short form is too long: "Sh:3 Fi:2 Gr:300/4000" has 21 characters. Without the
    // capacity it has 16 and fits.
    Flottak[f].fHanyTank = 300;
    Flottak[f].fMaxTank = 4000;
    EXPECT_TRUE(shows(texts_of([] { StarmapRovidInfoKiir(50, 424, 0); }), "Sh:3 Fi:2 Gr:300"));
}

// The longest texts of the short panel, in the words of the generated text set, each drawn whole within the
// panel's box: a row's glyphs from its x for its length, one row under the other, the words of each line read
// back whole from its rows. Lines of the field's 19 characters keep their usual rows; a longer one is cut into
// rows (an order after its word) and the rows close up.
TEST_F(StarmapLayers, EveryTextOfTheShortPanelStaysWholeInsideItsBox) {
    testsupport::string_entry(2, 3, 1, "Pop");
    testsupport::string_entry(2, 3, 2, "Morale");
    testsupport::string_entry(2, 3, 3, "Awaiting orders");
    testsupport::string_entry(2, 3, 4, "a point");
    testsupport::string_entry(2, 3, 5, "Moving");
    testsupport::string_entry(2, 3, 6, "Attacking");
    testsupport::string_entry(2, 3, 7, "Ships");
    testsupport::string_entry(2, 3, 8, "Fighters");
    testsupport::string_entry(2, 3, 9, "Troops");
    testsupport::string_entry(2, 3, 10, "S");
    testsupport::string_entry(2, 3, 11, "F");
    testsupport::string_entry(2, 3, 12, "T");
    testsupport::string_entry(2, 3, 13, "Speed");
    Birodalom_Nev[1] = "Solarian Federation";
    Birodalom_Nev[2] = "Kra'hen Hegemony";
    Moral_Nev[5] = "Content";
    // Hundreds select the morale name, so 550 shows Moral_Nev[5]. The status line test uses 50 in
    // the same way to get Moral_Nev[0].
    Bolygok[1].pHangulat = 550;
    const int own = planet_fleet(1), other = planet_fleet(2);
    Flottak[own].fHanyHajo = 12;
    Flottak[own].fHanyTank = 14;
    Flottak[own].fMaxTank = 20;
    Flottak[own].fSebesseg = 0.06f;
    // The box that the first layer draws under the panel: (5, 423), 162 x 52.
    const int x0 = 5, y0 = 423, x1 = 5 + 162, y1 = 423 + 52;
    // The mode is 1 for a planet and 2 for a fleet. The order is 0 waiting, 1 moving or 2
    // attacking; the target kind is 1 for a planet, 2 for a fleet and 0 for a point in space. In
    // the planet cases a target name that is not empty serves as the own planet's new name.
    struct {
        const char* name;
        int mode;
        const char* fleet_name;
        int order, target_kind;
        const char* target_name;
        std::vector<std::string> lines;
        // Tells whether every line fits its row. "Attacking:Strike Group 1" has 24 characters and
        // is parted after the order, as the 14 of the name fit a row. "Ardent Reach Station" has
        // 20 and would not, so that line is cut at the last blank that fits: "Moving:Ardent Reach"
        // has exactly 19. A name without a blank is cut hard after 19.
        bool usual_rows;
    } const cases[] = {
        {"waiting", 2, "Fleet 1", 0, 0, "",
         {"Fleet 1", "Solarian Federation", "Awaiting orders", "S:12 F:0 T:14/20", "Speed: 6"}, true},
        {"attacking a fleet", 2, "Fleet 1", 2, 2, "Strike Group 1",
         {"Fleet 1", "Solarian Federation", "Attacking:", "Strike Group 1", "S:12 F:0 T:14/20", "Speed: 6"}, false},
        {"moving to a planet of 20 letters", 2, "Twenty Letters Fleet", 1, 1, "Ardent Reach Station",
         {"Twenty Letters", "Fleet", "Solarian Federation", "Moving:Ardent Reach", "Station", "S:12 F:0 T:14/20",
          "Speed: 6"},
         false},
        {"a name of 20 letters without a blank", 2, "TwentyLettersNoBlank", 1, 0, "",
         {"TwentyLettersNoBlan", "k", "Solarian Federation", "Moving:a point", "S:12 F:0 T:14/20", "Speed: 6"}, false},
        {"an own planet", 1, "", 0, 0, "",
         {"Planet 1", "Solarian Federation", "Pop: 1010 (+0)", "Morale: Content"}, true},
        {"an own planet of 20 letters", 1, "", 0, 0, "Ardent Reach Station",
         {"Ardent Reach", "Station", "Solarian Federation", "Pop: 1010 (+0)", "Morale: Content"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StarmapMode = c.mode;
        AktFleet = own;
        AktPlanet = 1;
        std::snprintf(Flottak[own].fNev, sizeof Flottak[own].fNev, "%s", c.fleet_name);
        Flottak[own].fMozgasTipus = int16_t(c.order);
        Flottak[own].fCelTipus = int16_t(c.target_kind);
        // fCelX holds the index of the target as a float when the target is a fleet or a planet:
        // the other fleet for kind 2, otherwise planet 2. For a point in space the 2 is just a
        // coordinate.
        Flottak[own].fCelX = float(c.target_kind == 2 ? other : 2);
        // Both possible targets get the name; the order's target kind decides which of the two
        // records the panel reads.
        std::snprintf(Flottak[other].fNev, sizeof Flottak[other].fNev, "%s", c.target_name);
        std::snprintf(Bolygok[2].pNev, sizeof Bolygok[2].pNev, "%s", c.target_name);
        const char* planet_name = c.mode == 1 && *c.target_name ? c.target_name : "Planet 1";
        std::snprintf(Bolygok[1].pNev, sizeof Bolygok[1].pNev, "%s", planet_name);
        const texts_t texts = texts_of([] { StarmapRovidInfoKiir(50, 424, 0); });
        std::vector<std::string> lines;
        int bottom = y0;
        for (const auto& t : texts) {
            const int w = int(t.text.size()) * testsupport::bitmap_fonts[t.font].width;
            const int h = testsupport::bitmap_fonts[t.font].height;
            EXPECT_GE(t.x, x0) << t.text;
            EXPECT_LE(t.x + w, x1) << t.text;
            EXPECT_GE(t.y, y0) << t.text;
            EXPECT_LE(t.y + h, y1) << t.text;
            // The main lines only (the planet's small figures stand left of them).
            if (t.x != 50) continue;
            // The variable bottom starts at the box's upper edge and moves down with each main
            // line, so a row that overlaps the one before or comes out of order fails. Touching is
            // allowed.
            EXPECT_GE(int(t.y), bottom) << t.text << " under the row before";
            bottom = int(t.y) + h;
            lines.push_back(t.text);
        }
        EXPECT_EQ(lines, c.lines);
        if (c.usual_rows) {
            // The rows are measured from 424, the y passed to the panel. A fleet fills all five
            // usual rows and a planet the first four, so the list of usual rows is cut to the
            // number of rows drawn.
            std::vector<int> ys;
            for (const auto& t : texts)
                if (t.x == 50) ys.push_back(int(t.y) - 424);
            const std::vector<int> usual = {3, 15, 24, 33, 42};
            EXPECT_EQ(ys, std::vector<int>(usual.begin(), usual.begin() + long(ys.size())));
        }
    }
}

TEST_F(StarmapLayers, TheOwnPlanetsStatusLineCyclesMoraleAndProblemsEveryThirtyTicks) {
    Moral_Nev[0] = "Calm";
    for (int p : {2, 4, 6}) Problemak_Nev[p] = ("P" + std::to_string(p)).c_str();
    Bolygok[1].pHangulat = 50;
    Bolygok[1].pProblemak[2] = 300000;
    Bolygok[1].pProblemak[4] = 200000;
    Bolygok[1].pProblemak[6] = 150000;
    Counter = 0;
    // Picks the status line out of the panel by its content, either the morale name or a
    // percentage with a problem. An empty string means that neither was drawn and shows up as such
    // in the failed comparison.
    const auto status = [] {
        const texts_t texts = texts_of([] {
            StarmapProblemaRendez();
            StarmapRovidInfoKiir(50, 424, 0);
        });
        for (const auto& t : texts)
            if (t.text.find("Calm") != std::string::npos || t.text.find("% P") != std::string::npos) return t.text;
        return std::string();
    };
    // Morale and three problems make four places of 30 ticks each, so the cycle takes 120 ticks.
    // At 180, which is 120 + 60, the third place is shown again, the second problem "20% P4".
    struct {
        int counter;
        const char* line;
    } const cases[] = {{0, "S2: Calm"}, {30, "30% P2"}, {60, "20% P4"}, {90, "15% P6"}, {120, "S2: Calm"}, {150, "30% P2"},
                       {180, "20% P4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        Counter = c.counter;
        EXPECT_EQ(status(), c.line);
    }
    // The ranking shrinks below the line shown: back to morale.
    Bolygok[1].pProblemak[4] = Bolygok[1].pProblemak[6] = 0;
    // One tick after 180 no new step is due, so the line still points at the second problem, while
    // the ranking now holds a single one. The place has to fall back to morale and not show an
    // entry that is no longer ranked.
    Counter = 181;
    EXPECT_EQ(status(), "S2: Calm");
    // No problem above 10 %: morale all the time.
    Bolygok[1].pProblemak[2] = 90000;
    // 90000 is 9 % and does not rank, so with an empty ranking each further step of 30 ticks ends
    // at morale again.
    for (int t : {210, 240, 270}) {
        Counter = t;
        EXPECT_EQ(status(), "S2: Calm");
    }
}

TEST_F(StarmapLayers, AForeignPlanetSeenWithASatelliteShowsRichnessFitnessAndPopulation) {
    AktPlanet = 2;
    Bolygok[2].pLakossag = 1020;
    const auto texts_now = [] { return texts_of([] { StarmapRovidInfoKiir(50, 424, 0); }); };
    texts_t texts = texts_now();
    EXPECT_FALSE(shows(texts, "S1: 1020 (+0)"));
    EXPECT_EQ(texts.size(), 2u) << "name and owner";
    // Nothing else changes between the two draws, so the added lines come from the satellite
    // alone.
    Bolygok[2].pMuholdak[EN] = 1;
    texts = texts_now();
    EXPECT_TRUE(shows(texts, "S1: 1020 (+0)"));
    EXPECT_TRUE(shows(texts, "Invention 15")) << "the satellite kind's invention";
    EXPECT_FALSE(shows(texts, "S2: ")) << "never its morale";
}

// --- Frames and slides -----------------------------------------------------------------------------------------

TEST_F(StarmapLayers, SlideRowsArriveTwoFramesApartAndLeaveBottomFirst) {
    // Stands for the production panel sliding in. Each call below sets the frame number by hand,
    // so the result belongs to exactly that frame whatever was drawn before.
    StarmapPModeIn = true;
    StarmapPDir = 1;
    // The left column's x per row and frame: 11 once arrived.
    const auto left_x = [](int frame) {
        StarmapPFrame = frame;
        // Layer 2 appends to the queue, so without this reset the panels of earlier frames would
        // be found as well and the row numbers below would no longer fit.
        actfadecount = 0;
        StarmapGfx2D_2();
        std::vector<int> xs;
        for (const panel_t& p : panels())
            if (p.w == 120 && p.x < 320) xs.push_back(p.x);
        return xs;
    };
    // The rows arrive at frames 6, 8, 10 and 12. Checking the frame before as well proves that the
    // row is still moving then and has not arrived early.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int arrival = 6 + 2 * row;
        EXPECT_LT(left_x(arrival - 1).at(size_t(row)), 11);
        EXPECT_EQ(left_x(arrival).at(size_t(row)), 11);
    }
    // At frame 0 all four rows stand 130 to the left of their place, 11 - 130 = -119. The slide
    // value checked next is the one this call leaves behind, so the two checks must stay together.
    EXPECT_EQ(left_x(0), (std::vector<int>{-119, -119, -119, -119}));
    EXPECT_FLOAT_EQ(StarmapInfoOffHoltart, 0);
    // Sliding out: frame 17 is f 13 with everything in place; frame 19 (f 11) moves the bottom row only.
    StarmapPDir = 0;
    EXPECT_EQ(left_x(17), (std::vector<int>{11, 11, 11, 11}));
    // At f 11 the bottom row, which needs f 12, has already left, while the third, which needs f
    // 10, still stands. The slide value follows the same count: 11 of 12.
    const std::vector<int> out = left_x(19);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[2], 11);
    EXPECT_LT(out[3], 11);
    EXPECT_FLOAT_EQ(StarmapInfoOffHoltart, 11.0f / 12);
}

// Each call of the width helper draws a frame and so moves the width by one pixel. The number of
// calls matters here: an extra call would shift the numbers that follow.
TEST_F(StarmapLayers, TheInfoOffPanelWidensForProductionAndNarrowsForTheTransferOnePixelAFrame) {
    const auto width = [] {
        actfadecount = 0;
        StarmapGfx2D_2();
        for (const panel_t& p : panels())
            if (p.y == 380 && p.h == 30) return p.w;
        return 0;
    };
    StarmapProductMode = true;
    // The panel grows from 176 to 187 in eleven frames; the further call after the loop shows that
    // it stops there.
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(width(), 176 + i);
    EXPECT_EQ(width(), 187);
    StarmapProductMode = false;
    StarmapTransferMode = true;
    TargetZoom = StarmapZoom = 400;
    StarmapInfoOffLastZoom = 0;
    // The transfer starts from the width the production left, so it takes 21 frames from 187 down
    // to 166, and one more call proves the stop.
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(width(), 187 - i);
    EXPECT_EQ(width(), 166);
    // Closed with no zoom running: the slide value stays as layer 1 left it and no panel is drawn.
    StarmapTransferMode = false;
    StarmapInfoOffHoltart = 0;
    TargetZoom = StarmapZoom = StarmapInfoOffLastZoom = 200;
    // Lets one frame pass after the close without checking it; the next frame must draw no panel,
    // which the helper reports as 0.
    width();
    EXPECT_EQ(width(), 0);
    EXPECT_FLOAT_EQ(StarmapInfoOffHoltart, 0);
}

TEST_F(StarmapLayers, TheAutomaticBuildingPopUpHasSevenRowsForRaceFive) {
    StarmapSelectAutoBuild = true;
    smSelectX = 100;
    smSelectY = 100;
    smSelected = -1;
    for (int n = 0; n <= 10; ++n) AutoBuild_Nev[n] = ("A" + std::to_string(n)).c_str();
    // The frame's height is 13 per row plus 4: 7 * 13 + 4 = 95 for race 5 and 9 * 13 + 4 = 121 for
    // the other.
    struct {
        int race, rows, height;
    } const cases[] = {{5, 7, 95}, {1, 9, 121}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        PlayerFaj[EN] = uint8_t(c.race);
        const texts_t texts = texts_of([] { StarmapGfx2D_4(); });
        EXPECT_EQ(int(texts.size()), c.rows);
        actfadecount = 0;
        StarmapGfx2D_2();
        const std::vector<panel_t> p = panels();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].h, c.height);
        EXPECT_EQ(p[0].pass, 2) << "drawn after layer 3";
    }
    // The pass number is a global too. If the pop-up left it at 2, panels queued afterwards would
    // be drawn late, above the texts of layer 3.
    EXPECT_EQ(FaderHanyadikMenet, 1);
}

// --- Pop-up rows -----------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheDesignMenuListsRecordZeroThenTheRowsListedDesignsGreyingBasesWithoutRoom) {
    StarmapProductSelectMode = true;
    smSelectX = 50;
    smSelectY = 60;
    smSelectMa = 20;
    smSelected = -1;
    std::snprintf(Tervek[1][0].tNev, sizeof Tervek[1][0].tNev, "None");
    // Type 2 puts design 4 into the ground-unit list, and the others are ships. Design 3 is then
    // hidden and design 6 made a base, so that each rule of the menu has one design to show it.
    for (int d = 1; d <= 6; ++d) Tervek[1][d].tTipus = d == 4 ? 2 : 1;
    Tervek[1][3].tLathato = 0;
    Tervek[1][6].tUrbazis = 1;
    StarmapProductSelectTerulet = 0;
    EXPECT_EQ(strings(texts_of([] { StarmapGfx2D_4(); })),
              (std::vector<std::string>{"None", "Design 1", "Design 2", "Design 5", "Design 6"}));
    StarmapProductSelectTerulet = 1;
    EXPECT_EQ(strings(texts_of([] { StarmapGfx2D_4(); })), (std::vector<std::string>{"None", "Design 4"}));
    // Seven bases and one queued in the ship row: every base design grey.
    StarmapProductSelectTerulet = 0;
    Bolygok[1].pSpBaseHany = 7;
    // The first index is the production area, 0 for ships, and the second the place in its queue.
    // The queued base counts together with the seven that stand, so design 6 turns grey; design 5
    // is no base and keeps its colour.
    Bolygok[1].pGyartas.pProdTerv[0][2] = 6;
    const uint32_t grey = colour(1), yellow = colour(3);
    const texts_t texts = texts_of([] { StarmapGfx2D_4(); });
    EXPECT_EQ(find(texts, "Design 6")->colour, grey);
    EXPECT_EQ(find(texts, "Design 5")->colour, yellow);
}

TEST_F(StarmapLayers, ThePlanetListShowsShipProgressCappedAtNinetyNineWithALeadingBlank) {
    StarmapSelectPlanet = true;
    smSelectX = 50;
    smSelectY = 60;
    smSelectMa = 10;
    smSelected = -1;
    Bolygok[3].pTulaj = 1;
    // With a building time of 100 the remaining time reads as a percentage: 0 left would be 100 %,
    // which is capped at 99, and 95 left gives 5 %. Planet 2 belongs to someone else and does not
    // appear.
    Tervek[1][1].tGyartasIdo = 100;
    Bolygok[1].pGyartas.pProdTerv[0][0] = 1;
    Bolygok[1].pGyartas.pProdHatra[0] = 0; // complete, not yet delivered
    Bolygok[3].pGyartas.pProdTerv[0][0] = 1;
    Bolygok[3].pGyartas.pProdHatra[0] = 95;
    const texts_t texts = texts_of([] { StarmapGfx2D_4(); });
    // The one-digit percent's leading blank shows as a step of one character.
    EXPECT_EQ(strings(texts), (std::vector<std::string>{"Planet 1", "99%-Design 1", "Planet 3", "5%-Design 1"}));
    EXPECT_FLOAT_EQ(find(texts, "5%-Design 1")->x - find(texts, "99%-Design 1")->x, 6);
    int n = 0, m = 0;
    StarmapPlanetListWidths(&n, &m);
    // The widths are the longest texts of the two columns in characters: "Planet 1" has 8 and
    // "99%-Design 1" has 12.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(m, 12);
}

TEST_F(StarmapLayers, PriorityRowsStartAtLevelOneAndTaxRowsFollowThePointer) {
    for (int i = 0; i <= 7; ++i) AdoMertek_Nev[i] = ("T" + std::to_string(i)).c_str();
    for (int i = 0; i <= 3; ++i) BolygoPrioritas_Nev[i] = ("P" + std::to_string(i)).c_str();
    smSelectX = 10;
    smSelectY = 20;
    smSelected = 2;
    StarmapSelectPriority = true;
    texts_t texts = texts_of([] { StarmapGfx2D_4(); });
    // Name 0 exists but gets no row, so the row number and the priority level are the same and
    // smSelected 2 marks "P2".
    EXPECT_EQ(strings(texts), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(find(texts, "P2")->colour, colour(6));
    EXPECT_EQ(find(texts, "P3")->colour, colour(3));
    // The first pop-up has to be closed before the next opens, or layer 4 could write the rows of
    // both and the count of 8 would not hold.
    StarmapSelectPriority = false;
    StarmapSelectTax = true;
    texts = texts_of([] { StarmapGfx2D_4(); });
    EXPECT_EQ(texts.size(), 8u);
    // Eight rows 13 pixels apart: 7 * 13 = 91 from the first to the last.
    EXPECT_FLOAT_EQ(find(texts, "T7")->y - find(texts, "T0")->y, 91);
}

// --- Production texts ------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, ProductionRowsShowUnitsStillToComeWithFightersCountedFiveAPiece) {
    StarmapProductMode = true;
    // In pProdTerv and pProdDarab the first index is the area and the second the place in the
    // queue. pProdKesz and pProdHatra have one value per area and here belong to the order in
    // front.
    BolygoGyartasTipus& g = Bolygok[1].pGyartas;
    Tervek[1][5].tVadasz = 1;
    Tervek[1][5].tAr = 40;
    Tervek[1][1].tAr = 70;
    Tervek[1][1].tGyartasIdo = 100;
    g.pProdTerv[0][0] = 1;
    // Of 5 ordered ships 2 are done, so the row shows 3 and asks 3 * 70 = 210 for them.
    g.pProdDarab[0][0] = 5;
    g.pProdKesz[0] = 2;
    g.pProdHatra[0] = 50;
    g.pProdTerv[0][1] = 5;
    // Fighters are ordered in groups of five: the row shows 3 * 5 = 15 units, but the price is
    // counted per group, 3 * 40 = 120.
    g.pProdDarab[0][1] = 3;
    Bolygok[1].pTermelesKapacitas0 = 12;
    const texts_t texts = texts_of([] { StarmapProductionTexts(); });
    EXPECT_TRUE(shows(texts, "3"));
    EXPECT_TRUE(shows(texts, "$210"));
    EXPECT_TRUE(shows(texts, "15"));
    EXPECT_TRUE(shows(texts, "$120"));
    EXPECT_TRUE(shows(texts, "12"));
    // Half of the building time is left, 50 of 100, so the progress bar covers 38 of its 76
    // pixels.
    EXPECT_FLOAT_EQ(PrShipTrans, 38.0f / 76);
    // The ground-unit row has no capacity: its text in red.
    const auto* none = find(texts, "G2");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->colour, colour(6));
}

TEST_F(StarmapLayers, APlanetNameOfThirteenCharactersUsesTheSmallerFont) {
    StarmapProductMode = true;
    // The two names lie on both sides of the limit: 12 characters keep the larger font, 13 change
    // to the smaller.
    struct {
        const char* name;
        int font;
    } const cases[] = {{"Twelve chars", 3}, {"Thirteen char", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::snprintf(Bolygok[1].pNev, sizeof Bolygok[1].pNev, "%s", c.name);
        const texts_t texts = texts_of([] { StarmapProductionTexts(); });
        const auto* name = find(texts, c.name);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->font, c.font);
    }
}

// --- Transfer list ---------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheTransferListPutsShipsBeforeFightersBeforeGroundUnitsAndCountsEveryEntry) {
    // Beyond the table's spare room, so that the transfer buffers are made.
    for (int d = 7; d <= 20; ++d) testsupport::make_design(1, d, 5);
    for (int d = 10; d <= 20; ++d) Tervek[1][d].tTipus = 1;
    // The layer under test reads these buffers and the next line writes to them, so a missing one
    // must end the test here.
    ASSERT_NE(StarmapTransferDarab[0], nullptr);
    // Clears both sides, so that the list holds just the designs given a count below.
    for (int d = 0; d <= 20; ++d) StarmapTransferDarab[0][d] = StarmapTransferDarab[1][d] = 0;
    Tervek[1][5].tVadasz = 1;
    Tervek[1][4].tTipus = 2;
    Tervek[1][9].tTipus = 2;
    const int a = planet_fleet(1), b = planet_fleet(1);
    // Designs 1, 6 and 7 are ships, 5 is the fighter, 4 and 9 are ground units. The two ground
    // units get a higher and a lower number on purpose: in plain number order design 4 would come
    // before 5.
    for (int d : {1, 6, 7, 5, 4, 9}) StarmapTransferDarab[0][d] = 2;
    // Design 1 is now on both sides. It must still take a single row, so the number of rows stays
    // at 6.
    StarmapTransferDarab[1][1] = 1;
    StarmapTransferFlotta1 = a;
    StarmapTransferFlotta2 = b;
    StarmapTransferMode = true;
    StarmapTransferObjLoaded = true;
    // Four of four places are taken. That is what turns the ground-unit counts on this side red,
    // one for design 4 and one for design 9.
    Flottak[a].fMaxTank = 4;
    Flottak[a].fHanyTank = 4;
    const texts_t texts = texts_of([] { StarmapTransferTexts(); });
    EXPECT_EQ(StarmapTransferHanyHely, 6);
    std::vector<std::string> left;
    for (const auto& t : texts)
        if (t.text.rfind("Design", 0) == 0 && t.x < 300) left.push_back(t.text);
    EXPECT_EQ(left, (std::vector<std::string>{"Design 1", "Design 6", "Design 7", "Design 5", "Design 4", "Design 9"}));
    // Side 1 is full: its ground-unit counts are red, its ship counts grey.
    int red = 0;
    for (const auto& t : texts)
        if (t.text == "2" && t.colour == colour(6)) ++red;
    EXPECT_EQ(red, 2);
    // A ground-unit transfer lists the ground units only.
    StarmapTransferTankMode = true;
    StarmapTransferFlotta2 = -1;
    texts_of([] { StarmapTransferTexts(); });
    // Of the six designs with a count, 4 and 9 remain.
    EXPECT_EQ(StarmapTransferHanyHely, 2);
}

// --- Layer 3: log, rename field, clip ----------------------------------------------------------------------------

TEST_F(StarmapLayers, TheLogSitsBelowTheInformationLinesAndItsOldestLineFades) {
    for (int i = 0; i < 8; ++i) {
        Szovegek[i] = ("Line" + std::to_string(i)).c_str();
        SzovegSzin[i] = 3;
    }
    // Equal times mean that no scroll step is due, so the log stands still while its position is
    // measured.
    AktIdo = UtolsoSzovegIdo = 1000;
    SzovegEltolas = 0;
    const auto log_y = [] {
        const texts_t texts = texts_of([] { StarmapGfx2D_3(); });
        const auto* first = find(texts, "Line1");
        return first ? first->y : -1.0f;
    };
    const float y0 = log_y();
    GameInfoStruct info[1];
    info[0].szoveg = "Info";
    info[0].szam = 2;
    // GameInfo points to a local array here, so the pointer and the count must be cleared before
    // the test ends; until then every draw of layer 3 reads through it.
    GameInfo = info;
    GameInfoMut = 1;
    EXPECT_FLOAT_EQ(log_y(), y0 + 10) << "one information line moves the log down by 10";
    GameInfo = nullptr;
    GameInfoMut = 0;
    // Line 0 at 90 % while nothing has scrolled; line 1 at full brightness.
    const texts_t texts = texts_of([] { StarmapGfx2D_3(); });
    ASSERT_NE(find(texts, "Line0"), nullptr);
    // Both lines were given the same palette colour 3, so a difference can only come from the
    // fading.
    EXPECT_NE(find(texts, "Line0")->colour, find(texts, "Line1")->colour);
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
}

// An empire without planets gets the countdown at the top left (the chrome's two lines in the large font) where the
// game's objectives and the log are written, and the note why a rule slowed the game stands under the speed icons:
// each text keeps a rectangle of its own, the objectives and the log below the countdown.
TEST_F(StarmapLayers, TheObjectivesAndTheLogStandBelowTheCountdownAndTheSpeedNoteAboveIt) {
    testsupport::string_entry(18, 2, 2, "Falls in %d days");
    testsupport::string_entry(18, 2, 3, "Lost");
    testsupport::string_entry(18, 2, 10 + SPEED_DROP_NEW_MESSAGE, "Slower");
    for (int i = 0; i < 8; ++i) {
        Szovegek[i] = ("Line" + std::to_string(i)).c_str();
        SzovegSzin[i] = 3;
    }
    SzovegEltolas = 0;
    AktIdo = UtolsoSzovegIdo = 1000;
    GameInfoStruct info[2];
    info[0].szoveg = "Months left: 5";
    info[0].szam = 2;
    info[1].szoveg = "Hold Kethis";
    info[1].szam = 2;
    GameInfo = info;
    GameInfoMut = 2;
    // This is the state that brings the countdown: the empire is alive, owns no planet and has 40
    // days left. The number goes into the text entry above as "Falls in 40 days".
    EN = 1;
    BirodalomEl[EN] = 1;
    BirodalomHanyBolygo[EN] = 0;
    BirodalomVisszaSzamlalas[EN] = 40;
    // A message slowed the fastest speed a moment ago.
    IdoSpeed = 3;
    SetIdoLelassit(SPEED_DROP_NEW_MESSAGE);
    // If the speed had not dropped, there would be no note to place, and the search for it further
    // down would fail with a less clear message.
    ASSERT_EQ(IdoSpeed, 1);

    // In the frame's order: the map's layers, then the chrome's over them.
    const texts_t texts = texts_of([] {
        StarmapGfx2D_3();
        GFX_AllandoCallBack2();
    });
    GameInfo = nullptr;
    GameInfoMut = 0;
    // The rectangle of a text as drawn: from the top left of its first glyph, the font's cells.
    struct box_t {
        std::string text;
        float x0, y0, x1, y1;
    };
    std::vector<box_t> boxes;
    for (const char* t : {"Slower", "Lost", "Falls in 40 days", "Months left: 5", "Hold Kethis", "Line1", "Line7"}) {
        const testsupport::drawn_text_t* d = find(texts, t);
        ASSERT_NE(d, nullptr) << t << " among: " << testing::PrintToString(strings(texts));
        const testsupport::bitmap_font_t& f = testsupport::bitmap_fonts[d->font];
        boxes.push_back({t, d->x, d->y, d->x + float(f.step_x * int(d->text.size())), d->y + float(f.height)});
    }
    // Compares every pair once. Two rectangles are apart when one ends before the other begins in
    // at least one direction, and shared edges count as apart.
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const bool apart = boxes[a].x1 <= boxes[b].x0 || boxes[b].x1 <= boxes[a].x0 ||
                               boxes[a].y1 <= boxes[b].y0 || boxes[b].y1 <= boxes[a].y0;
            EXPECT_TRUE(apart) << boxes[a].text << " (y " << boxes[a].y0 << " to " << boxes[a].y1 << ") over "
                               << boxes[b].text << " (y " << boxes[b].y0 << " to " << boxes[b].y1 << ")";
        }
    EXPECT_LT(boxes[0].y1, boxes[1].y0) << "the speed note above the countdown";
    EXPECT_LE(boxes[2].y1, boxes[3].y0) << "the objectives below the countdown";
}

TEST_F(StarmapLayers, TheLogScrollsOnceEveryHundredMillisecondsAndFollowsAClockThatWentBack) {
    for (int i = 0; i < 8; ++i) Szovegek[i] = ("Line" + std::to_string(i)).c_str();
    const auto at = [](int t) { AktIdo = t; };
    at(1000);
    UtolsoSzovegIdo = 1000;
    SzovegEltolas = 0;
    for (int step = 1; step <= 9; ++step) {
        // 101 and not 100, because a step needs more than 100 ms since the last one. Each pass
        // therefore brings exactly one step.
        at(AktIdo + 101);
        texts_of([] { StarmapGfx2D_3(); });
        EXPECT_EQ(SzovegEltolas, step);
    }
    // The clock has not moved since the last step, so drawing the same moment again must not
    // scroll.
    texts_of([] { StarmapGfx2D_3(); });
    EXPECT_EQ(SzovegEltolas, 9) << "at most once per 100 ms";
    at(AktIdo + 101);
    texts_of([] { StarmapGfx2D_3(); });
    EXPECT_EQ(SzovegEltolas, 0) << "the tenth step drops the oldest line";
    // The offset goes back to 0 and the lines move up one place in the same step, so the text that
    // was in entry 7 is now in entry 6.
    EXPECT_EQ(std::string(Szovegek[6]), "Line7");
    // A loaded game's clock lies behind: the reference follows it, the log keeps scrolling.
    at(50);
    texts_of([] { StarmapGfx2D_3(); });
    EXPECT_EQ(UtolsoSzovegIdo, 50);
    // 151 is 101 after the new reference of 50, so the next step is due. Had the reference stayed
    // at the old time, the log would stand still until the clock had caught up.
    at(151);
    texts_of([] { StarmapGfx2D_3(); });
    EXPECT_EQ(SzovegEltolas, 1);
}

TEST_F(StarmapLayers, TheWindowsClipIsRestoredOverTheSideMarginsOfAWideWindow) {
    QTV_WINDOW_WIDTH = 1920;
    QTV_WINDOW_HEIGHT = 1080;
    texts_of([] { StarmapGfx2D_3(); });
    // At a height of 480 this window is about 853 wide. The 640 of the map lie in the middle and
    // leave 106 whole pixels on each side, so the clip goes from -106 to 639 + 106 = 745, which is
    // 852 columns.
    EXPECT_EQ(HatarX1, -106);
    EXPECT_EQ(HatarX2, 745);
    EXPECT_EQ(HatarXm, 852);
    EXPECT_EQ(HatarY1, 0);
    EXPECT_EQ(HatarYm, 480);
}

TEST_F(StarmapLayers, NothingButTheRankingIsDrawnForTheBareLeavingFrame) {
    KilepesElott = true;
    // Gives the log something to write, and planet 1 is selected as well, so an empty result is
    // not due to a lack of content.
    Szovegek[3] = "Line3";
    EXPECT_TRUE(texts_of([] {
                    StarmapGfx2D_3();
                    StarmapGfx2D_4();
                }).empty());
    // The second flag lifts the block again although the first is still set.
    KilepesElott2 = true;
    EXPECT_FALSE(texts_of([] { StarmapGfx2D_3(); }).empty());
}

// --- Layer 1 ---------------------------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheLastOrderIsRedForAnAttackAndFadesWithItsTime) {
    StarmapLastCommandString = "Go";
    // The colour depends on the kind of order: 2 is written in colour 6, and the other kinds tried
    // in colour 7. A time of 100 means full brightness, so the colours can be compared directly.
    struct {
        int mod, time, c;
    } const cases[] = {{2, 100, 6}, {1, 100, 7}, {13, 100, 7}};
    for (const auto& c : cases) {
        StarmapLastCommandMod = c.mod;
        StarmapLastCommandTime = c.time;
        const texts_t texts = texts_of([] { StarmapGfx2D_1(); });
        ASSERT_NE(find(texts, "Go"), nullptr);
        EXPECT_EQ(find(texts, "Go")->colour, colour(c.c));
    }
    // At half the time the text is still there but darker, and at 0 it is gone. The brightness
    // factor must be back at 100 in between.
    StarmapLastCommandTime = 50;
    EXPECT_NE(find(texts_of([] { StarmapGfx2D_1(); }), "Go")->colour, colour(7));
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
    StarmapLastCommandTime = 0;
    EXPECT_EQ(find(texts_of([] { StarmapGfx2D_1(); }), "Go"), nullptr);
}

// The last order's words stay left of the control bar, which the later layers draw from x 170 over the map: an
// order of 27 letters keeps its line, a longer one goes on in rows above it, cut at a blank, its last row in the
// line's place.
TEST_F(StarmapLayers, ALongLastOrderGoesOnInRowsAboveLeftOfTheControlBar) {
    StarmapLastCommandMod = 2;
    // The text starts at x 6 and takes 6 pixels per character: 27 characters end at 168, 28 would
    // end at 174, beyond 170. The first two orders have 22 and 26 characters and stay whole, while
    // the last two have 31 and are cut at a blank.
    struct {
        const char* order;
        std::vector<std::string> rows;
    } const cases[] = {
        {"Attacking Ardent Reach", {"Attacking Ardent Reach"}},
        {"Moving to a point in space", {"Moving to a point in space"}},
        {"Attacking Antarian Empire fleet", {"Attacking Antarian Empire", "fleet"}},
        {"Attacking Twenty Letters Planet", {"Attacking Twenty Letters", "Planet"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        StarmapLastCommandString = c.order;
        StarmapLastCommandTime = 100;
        std::vector<const testsupport::drawn_text_t*> rows;
        const texts_t texts = texts_of([] { StarmapGfx2D_1(); });
        // The x position and the font together pick out the rows of the order from everything else
        // layer 1 writes.
        for (const auto& t : texts)
            if (t.x == 6 && t.font == 2) rows.push_back(&t);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k]->text, c.rows[k]);
            EXPECT_LE(rows[k]->x + 6 * float(rows[k]->text.size()), 170) << rows[k]->text;
            // The last row keeps the usual place at y 412 and earlier ones go up by 9 each, so two
            // rows stand at 403 and 412.
            EXPECT_EQ(rows[k]->y, 412 - 9 * float(rows.size() - 1 - k)) << rows[k]->text;
        }
    }
    StarmapLastCommandTime = 0;
}

TEST_F(StarmapLayers, TheRingFlagNeedsTheButtonHeldAndTheCloseUpSlideStartsFromItsOwnZoom) {
    StarmapRopIkonMod = true;
    RopIkonFrame = 30;
    Mouse_Akt_Gomb = true;
    StarmapGfx2D_1();
    EXPECT_TRUE(StarmapVoltRopikonAlap);
    // Nothing but the button changes between the two calls, so the flag has to be worked out anew
    // in each frame and must not survive from the one before.
    Mouse_Akt_Gomb = false;
    StarmapGfx2D_1();
    EXPECT_FALSE(StarmapVoltRopikonAlap) << "released this frame: no ring icons";
    // The close-up from zoom 300: the slide rises at once, the panel waits for zoom 540.
    StarmapPlanetInfoMod = true;
    BackupStarmapZoom = 300;
    StarmapZoom = 450;
    actfadecount = 0;
    StarmapGfx2D_1();
    // The slide runs over the whole way of the zoom: (450 - 300) / (600 - 300) = 0.5. At that
    // point the long panel, 302 wide, must not be queued yet.
    EXPECT_FLOAT_EQ(StarmapInfoOffHoltart, 0.5f);
    for (const panel_t& p : panels()) EXPECT_NE(p.w, 302);
    // 570 is 90 % of the way and past the limit of 540, so the long panel and its boxes are due.
    StarmapZoom = 570;
    actfadecount = 0;
    StarmapGfx2D_1();
    int big = 0, boxes = 0;
    for (const panel_t& p : panels()) {
        // A comparison counts as 0 or 1, so both lines add up matching panels. The size 302 x 326
        // marks the long panel and the height 18 its settings boxes.
        big += p.w == 302 && p.h == 326;
        boxes += p.h == 18;
    }
    EXPECT_EQ(big, 1);
    EXPECT_EQ(boxes, 10) << "the own planet's settings boxes";
    AktPlanet = 2;
    actfadecount = 0;
    StarmapGfx2D_1();
    boxes = 0;
    for (const panel_t& p : panels()) boxes += p.h == 18;
    EXPECT_EQ(boxes, 0) << "a foreign planet has no settings";
}

// --- Sell and removal pop-ups ----------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheSellPopUpHasARefitRowOnlyForADesignWithANewerOneAndGreysADeniedRow) {
    const int f = testsupport::fleet_with_ships(1, 50, 50, {1, 1});
    AktFleet = f;
    StarmapMode = 2;
    StarmapFleetMode = StarmapSelectDeleteMode = true;
    FlottaInf.clear();
    // The pop-up belongs to an entry of this list, chosen by ActInfoItem2. The list is filled by
    // hand, since no layer that might build it has run.
    FlottaInf.push_back({1, 2, {}});
    ActInfoItem2 = 0;
    smSelectX = 200;
    smSelectY = 150;
    smSelected = 1;
    // 0 means that there is no newer design and leaves one row; 5 names the newer design and adds
    // the refit row.
    for (int upgrade : {0, 5}) {
        SCOPED_TRACE(upgrade);
        Tervek[1][1].tUpgradeMire = upgrade;
        const texts_t texts = texts_of([] { StarmapGfx2D_4(); });
        const int rows = upgrade ? 2 : 1;
        ASSERT_EQ(int(texts.size()), rows);
        for (int k = 1; k <= rows; ++k) {
            // Asks SellShipMehet itself whether the row is allowed, so the test ties the colour to
            // that answer and not to a fixed row. The refusal comes first: a refused row stays
            // grey even under the pointer.
            const int c = !SellShipMehet(k, 1, 1) ? 1 : k == smSelected ? 6 : 3;
            EXPECT_EQ(texts[size_t(k - 1)].colour, colour(c)) << k;
        }
        // The frame in the second pass, one 13-pixel row each.
        actfadecount = 0;
        texts_of([] { StarmapGfx2D_3(); });
        int frames = 0;
        for (const panel_t& p : panels())
            if (p.pass == 2) {
                ++frames;
                // One row gives 13 + 4 = 17 and two give 30. The frame begins 6 pixels left of the
                // rows, 200 - 6 = 194.
                EXPECT_EQ(p.h, 13 * rows + 4);
                EXPECT_EQ(p.w, SellShipHossz() * 6 + 10);
                EXPECT_EQ(p.x, 194);
            }
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(StarmapLayers, TheSpaceBaseRemovalRowOffersTheBasesSaleValue) {
    RemoveSpaceBase_Nev[1] = "Scrap %s for $%d";
    // Zone 103 belongs to base place 2, so the place is the zone less 101. The ten places end at
    // zone 110, and 111, used below, is the first one outside. The value 1 is the design that
    // stands there.
    Bolygok[1].pSpBase[2] = 1;
    AktIkon2 = 103;
    StarmapSelectRemoveSpaceBase = true;
    smSelectX = 100;
    smSelectY = 100;
    smSelected = 1;
    const std::string row = "Scrap Design 1 for $" + std::to_string(CsokkentettTervAr(1, 1));
    EXPECT_EQ(StarmapRemoveSpaceBaseText(), row);
    const texts_t texts = texts_of([] { StarmapGfx2D_4(); });
    ASSERT_EQ(strings(texts), (std::vector<std::string>{row}));
    EXPECT_EQ(texts[0].colour, colour(6));
    actfadecount = 0;
    StarmapGfx2D_2();
    const std::vector<panel_t> p = panels();
    ASSERT_EQ(p.size(), 1u);
    // The frame is as wide as the text at 6 pixels per character plus 10, and 13 + 4 = 17 high for
    // its single row.
    EXPECT_EQ(p[0].w, 6 * int(row.size()) + 10);
    EXPECT_EQ(p[0].h, 17);
    // A zone outside the ten bases, or a format that asks for something else, never reads past its arguments.
    AktIkon2 = 111;
    EXPECT_EQ(StarmapRemoveSpaceBaseText(), "");
    AktIkon2 = 103;
    RemoveSpaceBase_Nev[1] = "Scrap %s %s %n %d %d";
    // The name fills the first %s and the price the first %d. Whatever is left over, the second
    // %s, the %n and the second %d, stays in the text as plain characters.
    EXPECT_EQ(StarmapRemoveSpaceBaseText(), "Scrap Design 1 %s %n " + std::to_string(CsokkentettTervAr(1, 1)) + " %d");
}

// --- Rename field and debug overlay ----------------------------------------------------------------------------

TEST_F(StarmapLayers, TheRenameCursorStandsUnderItsPlaceOrUnderTheLastOne) {
    char text[32] = "Alpha";
    IOString = text;
    IOMode = true;
    IOAzonosito = 21;
    IOX = 100;
    IOY = 200;
    IOMaxLen = 20;
    IOCharSize = 2;
    IOColor = 3;
    AktIdo200 = true;
    // The cursor is a filled rectangle and no letter, so it cannot be found among the texts. It is
    // recognised in the raw draws by its top edge, 7 below the field's y of 200, and its height of
    // 2.
    const auto cursor_x = [] {
        const auto draws = testsupport::recorded_draws(testsupport::run_as_legacy_thread([] { StarmapGfx2D_3(); }));
        for (const auto& d : draws)
            if (d.vertices.size() >= 4 && d.vertices[0].y == 207 && d.vertices[2].y - d.vertices[0].y == 2)
                return int(d.vertices[0].x);
        return -1;
    };
    // Each place is 6 pixels wide: 3 gives 100 + 18 = 118 and 19 gives 214. The field takes 20
    // characters, so 19 is the last place, and a cursor at 25 is held there. The length of the
    // text, 5, does not limit it.
    struct {
        int cursor, x;
    } const cases[] = {{0, 100}, {3, 118}, {19, 214}, {25, 214}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        IOKurzor = c.cursor;
        EXPECT_EQ(cursor_x(), c.x);
    }
    AktIdo200 = false;
    EXPECT_EQ(cursor_x(), -1) << "the blink's off phase";
    // IOString points to a local array, so the field is closed and the pointer cleared before that
    // array goes away.
    IOMode = false;
    IOString = nullptr;
}

TEST_F(StarmapLayers, TheDebugOverlayListsTheRunningStoryCountersInDays) {
    DEBUGX = true;
    Nehezseg = 3;
    // The counters are numbered from 1, so this covers entries 1 to 3.
    sHanySzamlalo = 3;
    // A day has 50 units and the rest is dropped: 500 becomes 10, and 75 becomes 1.
    sSzamlalok[1] = {501, 500};
    sSzamlalok[2] = {502, -1};
    sSzamlalok[3] = {503, 75};
    const texts_t texts = texts_of([] { StarmapGfx2D_1(); });
    EXPECT_TRUE(shows(texts, "1 3")); // story level 1 (the player's one planet), difficulty 3
    ASSERT_NE(find(texts, "501 : 10"), nullptr);
    ASSERT_NE(find(texts, "503 : 1"), nullptr);
    EXPECT_FALSE(shows(texts, "502 : -1")) << "a stopped counter is left out";
    // The rows are 10 apart although a stopped counter lies between the two, so leaving one out
    // must not leave a gap.
    EXPECT_FLOAT_EQ(find(texts, "503 : 1")->y - find(texts, "501 : 10")->y, 10);
    DEBUGX = false;
    EXPECT_FALSE(shows(texts_of([] { StarmapGfx2D_1(); }), "0 3"));
}

// --- Traces of whole layers ----------------------------------------------------------------------------------

TEST_F(StarmapLayers, TheMainLayerDrawsThePanelsOfEachSelection) {
    Moral_Nev[5] = "Content";
    Bolygok[1].pHangulat = 550;
    Birodalom_Nev[1] = "Reds";
    Birodalom_Nev[2] = "Blues";
    // An own planet: the short panel's lines.
    EXPECT_EQ(strings(texts_of([] { StarmapGfx2D_3(); })),
              (std::vector<std::string>{"Planet 1", "Reds", "S1: 1010 (+0)", "S2: Content", "\x03:", "0%", "\x01:",
                                        "0%"}));
    // An own fleet on its way to planet 2.
    const int f = testsupport::fleet_with_ships(1, 50, 50, {1, 5});
    Flottak[f].fMozgasTipus = 1;
    Flottak[f].fCelTipus = 1;
    Flottak[f].fCelX = 2;
    Flottak[f].fSebesseg = 0.5f;
    StarmapMode = 2;
    AktFleet = f;
    // The unit numbers are taken from the fleet's own record, so the check holds whatever designs
    // 1 and 5 add to it. Fighters are taken off the ship count, and the speed of 0.5 appears as
    // 50.
    EXPECT_EQ(strings(texts_of([] { StarmapGfx2D_3(); })),
              (std::vector<std::string>{"Test", "Reds", "S5:Planet 2", "S7:" + std::to_string(Flottak[f].fHanyHajo - Flottak[f].fHanyVadasz) + " S8:" +
                                                                      std::to_string(Flottak[f].fHanyVadasz) + " S9:0/" + std::to_string(Flottak[f].fMaxTank),
                                        "S13: 50"}));
    // The production panel over the own planet: its name, the two rows' capacity and labels, the info-off label.
    StarmapMode = 1;
    StarmapProductMode = true;
    // Layer 3 runs alone here. The slide value that layers 1 and 2 would leave for it is therefore
    // set by hand to fully open, so that the info-off label is drawn.
    StarmapInfoOffHoltart = 1;
    Bolygok[1].pTermelesKapacitas0 = 7;
    const std::vector<std::string> production = strings(texts_of([] { StarmapGfx2D_3(); }));
    // Looks for the important texts without fixing their order or what else the production panel
    // writes.
    for (const char* s : {"Planet 1", "7", "G3", "G2", "G4"})
        EXPECT_NE(std::find(production.begin(), production.end(), s), production.end()) << s;
}

TEST_F(StarmapLayers, TheFirstTwoLayersQueueThePanelsOfEachScreenState) {
    // Runs layers 1 and 2 in the order of the frame, since layer 2 goes on from the slide value of
    // layer 1. Each panel becomes a line such as "5,423 162x52", in the order of queueing, so a
    // change in the drawing order fails too.
    const auto queued = [] {
        actfadecount = 0;
        StarmapGfx2D_1();
        StarmapGfx2D_2();
        std::vector<std::string> out;
        for (const panel_t& p : panels())
            out.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.w) + "x" +
                          std::to_string(p.h) + (p.pass == 2 ? " pass 2" : ""));
        return out;
    };
    // The map with a planet selected: the short panel's backdrop only.
    EXPECT_EQ(queued(), (std::vector<std::string>{"5,423 162x52"}));
    // The own planet's close-up at its end: the long panel's backdrop, the settings' ten dark boxes, the short
    // panel's backdrop and the info-off panel in place.
    StarmapPlanetInfoMod = true;
    BackupStarmapZoom = 300;
    StarmapZoom = 600;
    EXPECT_EQ(queued(), (std::vector<std::string>{"319,33 302x326", "399,288 102x18", "505,288 32x18", "541,288 22x18",
                                                  "567,288 22x18", "399,310 102x18", "505,310 32x18", "399,332 102x18",
                                                  "505,332 32x18", "541,332 22x18", "567,332 22x18", "5,423 162x52",
                                                  "445,380 176x30"}));
    // The production panel at rest with the tax pop-up open: the two side frames, the eight slots, the two boxes,
    // the pop-up's frame in the late pass and the info-off panel one pixel wider.
    StarmapPlanetInfoMod = false;
    StarmapProductMode = true;
    StarmapSelectTax = true;
    smSelectX = 100;
    smSelectY = 200;
    // The pop-up frame comes from the pointer values: x 100 - 6 = 94, y 200 - 2 = 198 and a height
    // of 8 * 13 + 4 = 108 for the eight tax rows.
    EXPECT_EQ(queued(),
              (std::vector<std::string>{"5,423 162x52", "5,80 190x292", "445,80 191x292", "11,125 120x60", "11,206 120x50",
                                        "11,261 120x50", "11,316 120x50", "511,125 120x60", "511,206 120x50",
                                        "511,261 120x50", "511,316 120x50", "32,86 76x35", "532,86 76x35",
                                        "94,198 130x108 pass 2", "445,380 177x30"}));
    // The ground-unit list: its close area at rest.
    StarmapProductMode = StarmapSelectTax = false;
    StarmapTanksInfo = true;
    // The info-off panel goes back from 177 to 176 in this one frame. These states build on each
    // other, so changing their order or adding a call would change the width.
    EXPECT_EQ(queued(), (std::vector<std::string>{"5,423 162x52", "445,380 176x30"}));
}

} // namespace
