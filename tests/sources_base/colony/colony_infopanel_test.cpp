// The colony screen's selection box as drawn: a working building's efficiency and yield, a finished idle one, one
// under construction with its progress, the mafia's names, a fortress's turrets, one and several units, and the
// planet's renaming given up when something is selected.
#include "sources_base/colony/colony_infopanel.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/design/design_rules.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/ground_battle.h"
#include "tests/support/legacy_host.h"
#include "tests/support/string_table.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Each test sets up planet 1 and the selection, draws the whole box at (50, 424) and judges it by
// the texts and quads that come out. Expected positions are therefore written as that origin plus
// an offset.
class ColonyInfoPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        build_ground_world();
        Kepek[84].loaded = true; // the font, as the start-up leaves it
        // Every entry's text is its own number, so finding "T16" proves which entry was drawn. The
        // entries set below replace some of these with formats, whose leading letter tells the
        // values apart.
        for (int n = 11; n <= 28; ++n) string_entry(3, 2, n, ("T" + std::to_string(n)).c_str());
        string_entry(3, 2, 12, "EFF%");
        string_entry(3, 2, 29, "R%d");
        string_entry(3, 2, 30, "M%d");
        string_entry(3, 2, 31, "S%d");
        string_entry(3, 2, 32, "G%d");
        string_entry(3, 2, 33, "N%d");
        AktPlanet = 1;
        // Mode 2 shows the selected building; the tests of units switch to mode 1.
        ColonyInfoMod = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    static std::vector<drawn_text_t> texts() {
        return drawn_texts(run_as_legacy_thread([] { ColonyKisInfo(50, 424); }));
    }
    // Matches the whole text and returns the first hit. The pointer leads into the caller's
    // vector, so keep that vector alive and unchanged while using it.
    static const drawn_text_t* find(const std::vector<drawn_text_t>& all, const std::string& text) {
        for (const auto& t : all)
            if (t.text == text) return &t;
        return nullptr;
    }
    // Draws a letter in the given colour number and reads back the colour it got, so the tests can
    // name colour numbers without knowing their actual values.
    static uint32_t colour(int c) {
        const auto t = drawn_texts(run_as_legacy_thread([c] { KiirStr("X", 0, 0, 5, 1, 4, c); }));
        return t.empty() ? 0 : t[0].colour;
    }
    // The filled share of the 50-pixel stripe at (x, y): the bar inside it is 48 x share wide; -1 when none.
    static int stripe(int x, int y) {
        // The bar sits one pixel inside the stripe and is three pixels high. Vertex 0 is its top
        // left and vertex 3 its bottom right, so their x distance is the width.
        for (const TlvDraw& d : tlv_draws(drawn([] { ColonyKisInfo(50, 424); })))
            if (d.vertices.size() == 4 && d.vertices[0].x == float(x + 1) && d.vertices[0].y == float(y + 1) &&
                d.vertices[3].y == float(y + 4))
                return int(d.vertices[3].x - d.vertices[0].x);
        return -1;
    }
    // Puts an undamaged building on planet 1 and selects it, since the box shows only what
    // AktEpulet points to. It stays idle until a test sets eAktiv.
    static int building(int type, bool built) {
        const int b = EpuletNew(1, type, built, 40, 40, 0);
        AktEpulet = b;
        return b;
    }
};

TEST_F(ColonyInfoPanel, AWorkingBuildingShowsItsEfficiencyAndYield) {
    const struct {
        int type, efficiency; // eMennyireMukodik
        const char* percent;
        // 256 stands for full efficiency, so 128 gives 128 * 100 / 256 = 50%. The colour number
        // changes with it, from 35 to 6.
        int colour;
    } cases[] = {{2, 256, "100%", 35}, {2, 128, "50%", 6}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        // Starts the second case in a fresh world, without the first case's building on the same
        // site.
        SetUp();
        const int slot = building(c.type, true);
        EpuletTipus& b = Epuletek[1][slot];
        b.buildingState |= eAktiv;
        b.eMennyireMukodik = int16_t(c.efficiency);
        const auto all = texts();
        const drawn_text_t* label = find(all, "EFF");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->y, 424 + 15);
        const drawn_text_t* e = find(all, c.percent);
        ASSERT_TRUE(e) << c.percent;
        EXPECT_EQ(e->colour, colour(c.colour));
        // Characters are 6 pixels wide: "100%" starts at 74, while "50%", one character shorter,
        // starts at 80.
        EXPECT_EQ(e->x, 50 + 6 * 4 + 6 * (4 - int(std::strlen(c.percent)))); // right-aligned in 4 places
        ASSERT_TRUE(find(all, "T13"));
        EXPECT_EQ(stripe(50 + 48, 424 + 24), 48); // whole
    }
}

TEST_F(ColonyInfoPanel, AFactorysYieldGrowsWithTheProductionValueAHousesDoesNot) {
    // The yield's number follows the kind's symbol (a cell the test font reads as '?').
    const auto yield = [](int type) {
        Legacy_ResetAll();
        build_ground_world();
        Kepek[84].loaded = true;
        string_entry(3, 2, 13, "Y");
        AktPlanet = 1;
        ColonyInfoMod = 2;
        AktEpulet = EpuletNew(1, type, true, 40, 40, 0);
        EpuletTipus& b = Epuletek[1][AktEpulet];
        b.buildingState |= eAktiv;
        // With the modifier at 100 and full efficiency, the two kinds can differ only by their
        // base yield and the planet's richness.
        b.eModosito = 100;
        b.eMennyireMukodik = 256;
        std::string shown;
        for (const auto& t : drawn_texts(run_as_legacy_thread([] { ColonyKisInfo(0, 0); })))
            if (t.y == 32 && t.font == 2) shown = t.text.substr(1);
        return shown;
    };
    // Read before the lambda resets the world; this holds because build_ground_world sets up the
    // same planet again.
    const int richness = GetBolygoGazdagsag(1);
    EXPECT_EQ(yield(2), std::to_string(EpuletekLeiro[2].Termeles * 100));
    // Multiplies before dividing, because integer division drops the fraction and the order
    // decides the last digit.
    EXPECT_EQ(yield(19), std::to_string(EpuletekLeiro[19].Termeles * 100 * richness / 100));
}

TEST_F(ColonyInfoPanel, ABuildingUnderConstructionShowsItsProgress) {
    const int slot = building(2, false);
    EpuletTipus& b = Epuletek[1][slot];
    // eEpIdo counts down the time left: 3750 / 50 = 75 days remain, so 75 of 150 are done and the
    // bar is 48 * 75 / 150 = 24 wide.
    b.eEpIdo = 3750; // 150 construction days of 50 units: half done
    const auto all = texts();
    EXPECT_TRUE(find(all, "T16"));
    EXPECT_TRUE(find(all, "T17"));
    EXPECT_EQ(stripe(50 + 48, 424 + 33), 24); // 75 of 150
    b.eEpIdo = 1500; // 30 days left: 120 of 150
    // 1500 / 50 = 30 days remain. 48 * 0.8 is 38.4, cut to 38 whole pixels.
    EXPECT_EQ(stripe(50 + 48, 424 + 33), int(48 * 0.8f));
    // Finished but idle: texts 14 and, for a building with an output, 15.
    b.eEpIdo = 0;
    const auto idle = texts();
    EXPECT_TRUE(find(idle, "T14"));
    EXPECT_TRUE(find(idle, "T15"));
    EXPECT_FALSE(find(idle, "T16"));
}

TEST_F(ColonyInfoPanel, TheMafiasBuildingTakesItsMafiaName) {
    const int slot = building(2, true);
    EpuletTipus& b = Epuletek[1][slot];
    // The name is in place before the flag is set, so the first draw proves that the flag, not the
    // name's presence, switches the title.
    MaffiaNev[82 - 81] = "CASINO";
    EXPECT_FALSE(find(texts(), "CASINO"));
    b.buildingState |= eMaffia;
    EXPECT_TRUE(find(texts(), "CASINO"));
    // Nothing selected in building mode: nothing is drawn.
    AktEpulet = 0;
    EXPECT_TRUE(texts().empty());
}

TEST_F(ColonyInfoPanel, TheTurretsOfOneFortressShowTheFortress) {
    const int fort = EpuletNew(1, 32, true, 60, 60, 0);
    WF& field = Warfare[0];
    // Empties the battlefield first, so that the two turrets are the only units that can be
    // selected.
    field.Free();
    for (int i = 0; i < 2; ++i) {
        WF_Tank& t = *field.Tanks[size_t(field.NewUnitSlot())];
        t.side = 1;
        t.tankflags |= TF_TURRET | TF_SELECTED;
        // Both turrets carry the fortress's slot; this shared link lets the box show one building
        // instead of a count of units.
        t.building = fort;
    }
    ColonyInfoMod = 1;
    // A leftover building selection: drawing in unit mode must clear it to 0 and leave the mode
    // alone.
    AktEpulet = 7;
    const auto all = texts();
    EXPECT_TRUE(find(all, "T11"));
    EXPECT_EQ(stripe(50 + 48, 424 + 24), 48);
    EXPECT_EQ(ColonyInfoMod, 1);
    EXPECT_EQ(AktEpulet, 0);
}

TEST_F(ColonyInfoPanel, OneUnitShowsItsDesignOrdersAndEquipmentSeveralTheirCount) {
    WF& field = Warfare[0];
    field.Free();
    const int s = field.AddTank(ground::AKNA, 100, 1, -1, false, 50, 50);
    WF_Tank& u = *field.Unit(s);
    u.tankflags |= TF_SELECTED;
    u.mode = 1;
    u.firerange = 1;
    u.minesleft = 6;
    ColonyInfoMod = 1;
    auto all = texts();
    const drawn_text_t* name = find(all, Tervek[1][ground::AKNA].tNev);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->colour, colour(16));
    const drawn_text_t* order = find(all, "T24");
    ASSERT_TRUE(order);
    EXPECT_GE(order->x, 9); // centred in its field from x 9
    EXPECT_EQ(order->y, 465);
    // Only the row and the colour are checked, so the test doesn't depend on the empire's name.
    bool empire = false;
    for (const auto& t : all) empire |= t.y == 424 + 15 && t.colour == colour(16);
    EXPECT_TRUE(empire);
    EXPECT_TRUE(find(all, "T28"));
    EXPECT_TRUE(find(all, "R0")); // a range of 1 shows as 0
    EXPECT_TRUE(find(all, "M6"));
    // A second selected unit: the count and the first one's empire.
    const int s2 = field.AddTank(ground::LANCTALP, 100, 2, -1, false, 60, 60);
    field.Unit(s2)->tankflags |= TF_SELECTED;
    // Replacing the vector invalidates name and order, so neither may be used from here on.
    all = texts();
    EXPECT_TRUE(find(all, "N2"));
    EXPECT_FALSE(find(all, "T28"));
}

TEST_F(ColonyInfoPanel, SelectingSomethingGivesUpTheRenamingOfThePlanet) {
    // 15 characters and the terminator, matching IOMaxLen below.
    char edited[16] = "NEW NAME";
    std::strcpy(IOStringBackup, "OLD");
    IOString = edited;
    IOMaxLen = 15;
    IOMode = true;
    // 31 marks the entry as the planet's renaming. Only that one is cancelled by a selection, and
    // cancelling copies the backup into the edited buffer.
    IOAzonosito = 31;
    building(2, true);
    texts();
    EXPECT_FALSE(IOMode);
    EXPECT_STREQ(edited, "OLD");
    // Another entry stays open.
    IOMode = true;
    IOAzonosito = 21;
    std::strcpy(edited, "KEEP");
    texts();
    EXPECT_TRUE(IOMode);
    EXPECT_STREQ(edited, "KEEP");
    // The global still points at the local buffer, which ends with this test, so it is cleared
    // before TearDown runs.
    IOString = nullptr;
}

} // namespace
