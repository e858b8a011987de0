// The colony screen's 2D layers as drawn: the strike buttons' charge bars, the battle buttons a network game hides,
// the building list that waits 300 ms, the attack caption in the language's order, the people and energy
// balances, the planet's renaming box, the building panel's build button frames and the landing's captions beside
// the picture box.
#include "sources_base/colony/colony_layers.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_scaffolds.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/colony/colony_zones.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ground_battle.h"
#include "tests/support/string_table.h"
#include "tests/support/tlv_draws.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Shows a foreign planet by default, so the tests about our own planet switch AktPlanet to 1
// first. Each helper call draws one layer afresh, and tests may look at its quads and its texts in
// separate runs.
class ColonyLayers : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        build_ground_world();
        for (int slot : {1, 2, 17, 84}) Kepek[slot].loaded = true; // pictures as the screen's entry leaves them
        AktBrushok = ColonyBrushok;
        AktKep = SCREEN_COLONY;
        AktPlanet = 2; // empire 2's; the local player is empire 1
        // The expected coordinates are pixels of a 640 x 480 window, so the size must be set
        // before standard_view.
        QTV_WINDOW_WIDTH = 640;
        QTV_WINDOW_HEIGHT = 480;
        standard_view();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Planet 2's battlefield, as the array starts at planet 1.
    static WF& field() { return Warfare[1]; }
    // Fills a slot by hand with just the fields set here; flags and strikes are left to the test.
    // The reference points into the battlefield, which keeps the unit.
    static WF_Tank& unit(int side, uint32_t kinds) {
        WF_Tank& t = *field().Tanks[size_t(field().NewUnitSlot())];
        t.side = t.origside = side;
        t.planet = 2;
        t.weaponkinds = kinds;
        t.gridx = t.gridy = 100;
        return t;
    }
    // Whether a quad of the size was drawn with its top left at (x, y).
    static bool quad(const std::vector<TlvDraw>& draws, float x, float y, float w, float h) {
        // Vertex 3 is the bottom right corner. Exact comparison works because the expected corners
        // are whole pixels.
        for (const TlvDraw& d : draws)
            if (d.vertices.size() == 4 && d.vertices[0].x == x && d.vertices[0].y == y && d.vertices[3].x == x + w &&
                d.vertices[3].y == y + h)
                return true;
        return false;
    }
    static std::vector<TlvDraw> layer(void (*fn)()) { return tlv_draws(drawn(fn)); }
    static std::vector<drawn_text_t> texts(void (*fn)()) { return drawn_texts(run_as_legacy_thread(fn)); }
    static bool shows(const std::vector<drawn_text_t>& all, const std::string& text) {
        for (const auto& t : all)
            if (t.text == text) return true;
        return false;
    }
};

TEST_F(ColonyLayers, AStrikeChargeFillsItsShareOfTheThirtyOnePixelBar) {
    WF_Tank& carrier = unit(1, WF_WeaponBit[12] | WF_WeaponBit[13]);
    // The carrier needs a strike left as well as the weapon bits: launching one uses it up.
    carrier.minelayers = 1;
    const struct {
        // The width is charge * 31 / full, cut to whole pixels. Kind 0 is full at 200: 100 gives
        // 15.5, so 15. Kind 1 is full at 300: 299 gives 30.9, so 30, and the bar looks whole only
        // when the strike is ready.
        int kind, charge, x, width;
    } cases[] = {{0, 100, 344, 15}, {0, 200, 344, 31}, {0, 0, 344, 0}, {1, 150, 377, 15}, {1, 299, 377, 30}};
    for (const auto& c : cases) {
        // Clears both kinds, so that the previous case's charge can't supply the bar looked for.
        field().strikecharge[0][0] = field().strikecharge[0][1] = 0;
        field().strikecharge[0][c.kind] = c.charge;
        const auto draws = layer(ColonyGfx2D_1);
        EXPECT_TRUE(quad(draws, float(c.x), 427, 31, 5)) << c.charge;
        // At charge 0 this expects a quad of width 0: the fill is still sent to be drawn, on top
        // of the 31 pixel backing checked above.
        EXPECT_TRUE(quad(draws, float(c.x), 427, float(c.width), 5)) << c.charge;
        EXPECT_TRUE(quad(draws, float(c.x), 443, 31, 31)) << "the button, " << c.charge;
    }
}

TEST_F(ColonyLayers, ANetworkBattleWeTakeNoPartInHidesTheBattleButtons) {
    Bolygok[2].pHarcbanAll = 1;
    // One unit meets the conditions of all the buttons in the table at once, so whatever
    // disappears in the second pass does so because of the network mode alone.
    WF_Tank& own = unit(1, WF_WeaponBit[2] | 0x40u | WF_WeaponBit[12] | WF_WeaponBit[13]);
    own.minelayers = 1;
    own.tankflags |= TF_SELECTED | TF_GRIDMOVE;
    const struct {
        const char* button;
        float x;
        bool single, network;
    } buttons[] = {
        {"retreat", 410, true, false},   {"detonate", 245, true, false},  {"mine laying", 212, true, false},
        {"capital ship", 377, true, false}, {"fighters", 344, true, true}, {"stop", 311, true, true},
    };
    for (const bool network : {false, true}) {
        MultiPlayerMode = network;
        const auto draws = layer(ColonyGfx2D_1);
        for (const auto& b : buttons)
            EXPECT_EQ(quad(draws, b.x, 443, 31, 31), network ? b.network : b.single)
                << b.button << (network ? " (network)" : " (single)");
    }
    // Our own network battle shows them again.
    __X__X__X__GrWar_MultiCsata_folyamatban__X__X__X__ = 1;
    __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 2;
    field().present[1] = 1;
    EXPECT_TRUE(quad(layer(ColonyGfx2D_1), 410, 443, 31, 31));
    // Both planet numbers are now 0 and thus equal; a plain comparison of the two would take that
    // for our own battle.
    AktPlanet = __X__X__X__GrWar_MultiCsata_bolygo__X__X__X__ = 0; // no planet shown: no battle of ours
    EXPECT_FALSE(ColonyBattleControlsShown());
}

TEST_F(ColonyLayers, TheBuildingListShowsNothingUntil300MillisecondsHavePassed) {
    FakeClock clock(5000);
    ColonySelectEpuletMode = true;
    SelectBuildingMikorVoltLenyomas = 5000;
    Epulet_Terulet_Nev[1] = "AREA";
    colSelectX = 100;
    colSelectY = 100;
    colSelectSz = 4;
    colSelectMa = 3;
    // The limit is strict: at exactly 300 ms the list is still closed, and it opens at 301.
    for (const uint32_t after : {0u, 300u, 301u}) {
        clock.set(5000 + after);
        // The count of fades carries over between draws, so it is cleared to make sure that a fade
        // seen below came from this one.
        actfadecount = 0;
        layer(ColonyGfx2D_1);
        const bool open = after > 300;
        // The two layers must agree: the first starts the list's fade and the fourth writes its
        // texts, both judging by the same clock.
        EXPECT_EQ(actfadecount > 0, open) << after;
        EXPECT_EQ(shows(texts(ColonyGfx2D_4), "AREA"), open) << after;
    }
    EXPECT_EQ(FaderHanyadikMenet, 1);
}

TEST_F(ColonyLayers, TheAttackCaptionNamesTheOwnerFirstInLanguageFour) {
    // The slash between the two places shows which name was filled in first. The format is the
    // same for both languages, so the order can come only from the arguments.
    string_entry(3, 2, 6, "%s/%s");
    Birodalom_Nev[2] = "OWNER";
    std::strcpy(Bolygok[2].pNev, "WORLD");
    KellTamadasSzovegKiiras = true;
    TamadasSzovegCounter = 60;
    for (const auto& [lang, caption] : {std::pair{4, "OWNER/WORLD"}, {0, "WORLD/OWNER"}}) {
        Lang = lang;
        const auto all = texts(ColonyGfx2D_2);
        EXPECT_TRUE(shows(all, caption)) << lang;
    }
    EXPECT_EQ(KiirStrSzinSzorzo, 100);
}

// While the player's landed units wait on a foreign planet, the picture box covers the view's left (x 0 to 222):
// the landing's captions (the planet attacked, the retreat, how to set the units down) are written whole right of
// it (they began at x 200 and 220, their first words under the box).
TEST_F(ColonyLayers, TheLandingsCaptionsStartRightOfThePictureBox) {
    string_entry(3, 2, 3, "RETREATING");
    string_entry(3, 2, 4, "PLACE THEM");
    string_entry(3, 2, 6, "%s/%s");
    Birodalom_Nev[2] = "OWNER";
    std::strcpy(Bolygok[2].pNev, "WORLD");
    KellTamadasSzovegKiiras = true;
    TamadasSzovegCounter = 60;
    Bolygok[2].pHarcbanAll = 1;
    // Retreat flags are indexed by empire number less one, so this is the local player's.
    field().retreat[0] = 1;
    unit(1, 0).tankflags |= TF_WAITING;
    // Checked first, because the limit at x 223 means something only while the box really covers x
    // 0 to 222.
    ASSERT_TRUE(quad(layer(ColonyGfx2D_3), 0, 18, 223, 153)) << "the picture box";
    // The captions are spread over two layers, so both lists are joined before the search.
    std::vector<drawn_text_t> all = texts(ColonyGfx2D_1);
    for (const drawn_text_t& t : texts(ColonyGfx2D_2)) all.push_back(t);
    for (const char* caption : {"RETREATING", "PLACE THEM", "WORLD/OWNER"}) {
        const drawn_text_t* found = nullptr;
        for (const drawn_text_t& t : all)
            if (t.text == caption) found = &t;
        // Stops here when a caption wasn't drawn, since the next check reads through the pointer.
        ASSERT_NE(found, nullptr) << caption;
        EXPECT_GE(found->x, 223) << caption << " begins under the picture box";
    }
}

TEST_F(ColonyLayers, TheBalancesShowTheirSignAndTurnRedWhenShort) {
    AktPlanet = 1; // our own, at peace
    Bolygok[1].pLakossag = 100;
    // 100 people against a need of 150 gives -50; 80 energy against 20 gives +60, with its plus
    // sign written out.
    Bolygok[1].pEmberIgeny = 150;
    Bolygok[1].pAramTermeles = 80;
    Bolygok[1].pAramIgeny = 20;
    const auto all = texts(ColonyGfx2D_2);
    const drawn_text_t *people = nullptr, *energy = nullptr;
    for (const auto& t : all) {
        // Searches for the part from the colon on, so that whatever label stands before it doesn't
        // matter. The row at y 406 tells the balances from other texts.
        if (t.y == 406 && t.text.find(":-50") != std::string::npos) people = &t;
        if (t.y == 406 && t.text.find(":+60") != std::string::npos) energy = &t;
    }
    ASSERT_TRUE(people);
    ASSERT_TRUE(energy);
    EXPECT_NE(people->colour, energy->colour); // colour 6 short, colour 1 enough
    // The preview's clip window is left for the pass's next drawing.
    EXPECT_EQ(HatarX1, 27);
    EXPECT_EQ(HatarY2, 136);
    EXPECT_EQ(xcenter, 98);
}

TEST_F(ColonyLayers, TheRenamingBoxShowsTheTextAndItsCursor) {
    char name[16] = "ABC";
    IOString = name;
    IOMode = true;
    IOAzonosito = 31;
    IOX = 200;
    IOY = 300;
    IOCharSize = 2;
    IOMaxLen = 15;
    IOColor = 3;
    // The cursor stands at character 1, under the B: one character width right of the text's start
    // and just below its line.
    IOKurzor = 1;
    IOGombnyomasraTorles = true;
    AktIdo200 = true;
    const auto draws = layer(ColonyGfx2D_4);
    // Taken from the font's own size tables, so the expected box follows the font. It reaches one
    // pixel beyond the text on each side, hence 199, 299 and the + 2.
    const float w = float(CharXMeret[2]), h = float(CharYMeret[2]);
    EXPECT_TRUE(quad(draws, 199, 299, 3 * w + 2, h + 2));
    EXPECT_TRUE(quad(draws, 200 + w, 300 + h, w, 2));
    EXPECT_TRUE(shows(texts(ColonyGfx2D_4), "ABC"));
    // The buffer is local to this test, so the global pointer must not outlive it.
    IOString = nullptr;
}

TEST_F(ColonyLayers, TheBuildButtonTakesItsLightingOrPulseFrame) {
    AktPlanet = 1;
    const struct {
        int build, pulse;
        float u, v; // the frame's top left in the picture, as a share of its 640 x 480 half-size
    } cases[] = {{0, -1, 158, 0}, {13, -1, 158 + 91, 5 * 23}, {39, -1, 158 + 4 * 91, 7 * 23}, {39, 4, 522, 184 + 4 * 23}};
    // Twice 640 x 480, so a position in half-size units divided by 640 or 480 is the texture
    // coordinate: u 249 gives 249 / 640 = 0.389.
    Kepek[17].width = 1280;
    Kepek[17].height = 960;
    for (const auto& c : cases) {
        BuildFrame = c.build;
        PulzalasFrame = c.pulse;
        bool found = false;
        for (const TlvDraw& d : layer(ColonyGfx2D_3))
            if (d.vertices.size() == 4 && d.vertices[0].x == 59 && d.vertices[0].y == 148) {
                found = true;
                EXPECT_NEAR(d.vertices[0].tu1, c.u / 640, 1e-5f) << c.build << "," << c.pulse;
                EXPECT_NEAR(d.vertices[0].tv1, c.v / 480, 1e-5f) << c.build << "," << c.pulse;
            }
        // Without this the test would pass with no button drawn, as the checks inside the loop
        // would never run.
        EXPECT_TRUE(found);
    }
}

} // namespace
