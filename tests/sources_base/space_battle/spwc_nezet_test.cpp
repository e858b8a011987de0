#include "sources_base/space_battle/spwc.h"

#include "sources_base/galaxy/star3d.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/legacy_files.h"
#include "tests/support/space_battle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace testsupport;

constexpr float kPi = 3.14159265358979f;

class BattleView : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        combat_slot();
        s.sceneScale = 0.0004f;
        s.latszik = true;
        s.entryPending = false;
    }
    void TearDown() override { Legacy_ResetAll(); }
    SpwC& s = spw[0];
};

// Brightness 0 within starmapszorzo e^-1.2 of the galaxy's scale, 1 from e^1.8 on.
TEST_F(BattleView, TheGalaxyBrightensWithTheCameraDistance) {
    starmapszorzo = 2.0f;
    const struct {
        float factor, want;
    } cases[] = {{std::exp(-1.3f), 0}, {std::exp(-1.2f), 0}, {1, 0.4f}, {std::exp(1.8f), 1}, {std::exp(3.0f), 1}};
    for (const auto& c : cases) EXPECT_NEAR(SpwCGalaxisFenyesseg(2.0f * c.factor), c.want, 1e-5) << c.factor;
    EXPECT_EQ(SpwCGalaxisFenyesseg(0), 0.0f);
}

// A flight back to the standard view turns the shorter way round, whichever side of 0 the yaws lie.
TEST_F(BattleView, AViewFlightTurnsTheShorterWay) {
    const struct {
        float from, to;
    } cases[] = {{0.1f, 2 * kPi - 0.1f}, {2 * kPi - 0.1f, 0.1f}, {-0.1f, 0.1f}, {1, 1 + kPi - 0.01f}, {-7, 3}};
    for (const auto& c : cases) {
        s.kameraSzog[0] = c.from;
        s.targetYaw = c.to;
        s.followSelection = false;
        s.NezetVisszaAllitSet();
        EXPECT_LE(std::fabs(s.endYaw - s.startYaw), kPi + 1e-4f) << c.from << " to " << c.to;
        const float d = std::remainder(c.to - c.from, 2 * kPi);
        EXPECT_NEAR(s.endYaw - s.startYaw, d, 1e-4f) << c.from << " to " << c.to;
        EXPECT_TRUE(s.viewMoving);
    }
}

TEST_F(BattleView, AFlightEndsOnItsViewAndTheEntryFlightFadesTheBattleIn) {
    s.nowMs = 1000;
    s.kameraTav = 400;
    s.targetDistance = 40;
    s.targetPivot = {1, 2, 3, 0};
    s.entryFlight = true;
    s.nezetFade = 80; // 4 seconds
    s.NezetVisszaAllitSet();
    s.nowMs = 3000;
    s.NezetVisszaAllitas();
    EXPECT_GT(spacewarelfade, 0.0f);
    EXPECT_LT(spacewarelfade, 1.0f);
    EXPECT_GT(s.kameraTav, 40.0f);
    EXPECT_LT(s.kameraTav, 400.0f);
    s.nowMs = 5000;
    s.NezetVisszaAllitas();
    EXPECT_FALSE(s.viewMoving);
    EXPECT_FALSE(s.entryFlight);
    EXPECT_EQ(spacewarelfade, 1.0f);
    // The flight ends on its view at the galaxy's scale, then the scene is enlarged to the battle's.
    EXPECT_NEAR(s.sceneScale, 1.0f, 1e-5f);
    EXPECT_NEAR(s.kameraTav, 40.0f * 2500, 1.0f);
    EXPECT_NEAR(s.kameraForgaspont.z, 3.0f * 2500, 0.1f);
}

// However far the pan goes, the pivot stays two cells inside the battle area on every axis.
TEST_F(BattleView, ThePivotStaysTwoCellsInsideTheArea) {
    for (int k = 0; k < 40; ++k) SpaceWar_Move(1e6f, -1e6f);
    for (int k = 0; k < 200; ++k) s.SpaceWarFrissit2();
    EXPECT_LE(s.kameraForgaspont.y, s.bounds[1] - 2 * s.cellSize[0] + 1e-3f);
    EXPECT_GE(s.kameraForgaspont.y, s.bounds[0] + 2 * s.cellSize[0] - 1e-3f);
    EXPECT_LE(s.kameraForgaspont.z, s.bounds[3] - 2 * s.cellSize[1] + 1e-3f);
    EXPECT_GE(s.kameraForgaspont.z, s.bounds[2] + 2 * s.cellSize[1] - 1e-3f);
    EXPECT_LE(s.kameraForgaspont.x, s.bounds[5] - 2 * s.cellSize[2] + 1e-3f);
    EXPECT_GE(s.kameraForgaspont.x, s.bounds[4] + 2 * s.cellSize[2] - 1e-3f);
}

TEST_F(BattleView, AWindowCornerScrollsOffTheDiagonal) {
    int a, b;
    SpaceWar_AutoscrollCel(0, 0, 800, 600, &a, &b);
    EXPECT_EQ(a, -21);
    EXPECT_EQ(b, -24);
    SpaceWar_AutoscrollCel(799, 599, 800, 600, &a, &b);
    EXPECT_EQ(a, 21);
    EXPECT_EQ(b, 24);
    SpaceWar_AutoscrollCel(400, 599, 800, 600, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 30);
    SpaceWar_AutoscrollCel(400, 300, 800, 600, &a, &b);
    EXPECT_EQ(a * a + b * b, 0);
}

// Holding Up keeps tilting the view; Right turns it one step per key event.
TEST_F(BattleView, HeldKeysTiltButTurnOneStepPerEvent) {
    AktKep = 11;
    s.kameraSzog[1] = -0.8f;
    SpaceWarKeyboardHandler(38, 0, true);
    SpaceWarKeyboardHandler(39, 0, true);
    const float pitch = s.kameraSzog[1], yaw = s.kameraSzog[0];
    for (int k = 0; k < 3; ++k) FRISSIT_SpaceWar2();
    EXPECT_NEAR(s.kameraSzog[1], pitch - 3.0f / 250, 1e-5f);
    EXPECT_NEAR(s.kameraSzog[0], yaw + 1.0f / 60, 1e-5f);
    SpaceWarKeyboardHandler(38, 0, false);
    EXPECT_EQ(s.pitchInput, 0.0f);
}

// Keypad + and - zoom while they are held, from the step of the press on: a step a key event alone, a
// twenty-fifth of the distance, was too little to see, and a key held without the system's repeat gave one. The
// system's repeats of the held key add nothing; the zoom stops when it is let go, and never goes past 400.
TEST_F(BattleView, AHeldZoomKeyZoomsUntilLetGo) {
    AktKep = 11;
    const auto held = [&](int key, int steps, bool repeats, float from = 200) {
        s.kameraTav = from;
        SpaceWarKeyboardHandler(key, 0, true);
        for (int k = 0; k < steps; ++k) {
            if (repeats && k % 4 == 3) SpaceWarKeyboardHandler(key, 0, true);
            FRISSIT_SpaceWar2();
        }
        SpaceWarKeyboardHandler(key, 0, false);
        const float let_go = s.kameraTav;
        for (int k = 0; k < 50; ++k) FRISSIT_SpaceWar2();
        EXPECT_EQ(s.kameraTav, let_go) << "let go, the view stands";
        return let_go;
    };
    const float second = held(107, 100, false);
    EXPECT_LT(second, 200 / 2.5f) << "a second of keypad + comes well over twice as close";
    EXPECT_EQ(held(107, 100, true), second) << "repeats of the held key";
    EXPECT_LT(held(107, 10, false), 200 * 0.9f) << "a tap of a tenth of a second";
    EXPECT_GT(held(109, 100, false, 100), 100 * 2.5f) << "keypad - goes out as far";
    EXPECT_EQ(held(109, 1000, false), 400.0f);
}

// Nothing selected shows the fighter model; a selected ship its family and class; a gun its building.
TEST_F(BattleView, TheSmallModelFollowsTheSelection) {
    s.selectkisinfourhajo();
    EXPECT_EQ(kisinfotipus, 5000);
    const int i = combat_ship(s, 1, {60, 60, 5, 0}, 3);
    s.urhajok[i].kijelolt = true;
    s.selectkisinfourhajo();
    EXPECT_EQ(kisinfotipus, s.urhajok[i].faj * 12 + 3);
}

// The panel and the weapon buttons follow a pick while the battle is paused: the animation step sums the selection
// up (only the tick did, and a ship picked while paused showed once the battle ran on), and the statistics' rules
// are left to the tick: no side's strength moves.
TEST_F(BattleView, TheSelectionsSummaryFollowsAPickWhileNoTickRuns) {
    AktKep = 11;
    s.jatekos = EN = 1;
    const int mine = armed_ship(s, 1, {60, 60, 5, 0}, 0, 3);
    s.kijelol(mine);
    ASSERT_NE(s.infoUtolso, mine) << "no tick has summed the pick up";
    FRISSIT_SpaceWar2();
    EXPECT_EQ(s.infoDarab, 1);
    EXPECT_EQ(s.infoUtolso, mine);
    EXPECT_EQ(s.groupWeapons[0], 3) << "the lasers' button";
    EXPECT_EQ(s.weaponCategoryState[0], 7) << "all fire";
    s.urhajok[mine].fegyverKapcsolo = 0;
    FRISSIT_SpaceWar2();
    EXPECT_EQ(s.weaponCategoryState[0], 6) << "all hold their fire";
    EXPECT_EQ(s.oldalak[1].ero, 0) << "the strengths are the tick's";
}

// The words beside each button of the column, and their colour: a formation's name while they are offered; the
// weapon group's name, and whether the selection's weapons of it hold their fire (the ring's red cross said it
// without a word); the retreat's name.
TEST_F(BattleView, EachButtonsWordsSayWhatItIsAndWhetherItsWeaponsHoldTheirFire) {
    Stringek[(11 - 1) * STRING_GROUPS * STRING_ITEMS + (43 - 1)] = "hold fire";
    Stringek[(11 - 1) * STRING_GROUPS * STRING_ITEMS + (44 - 1)] = "some hold fire";
    std::snprintf(fegyvernevek[0].nev, sizeof fegyvernevek[0].nev, "Lasers");
    std::snprintf(fegyvernevek[9].nev, sizeof fegyvernevek[9].nev, "Retreat");
    std::snprintf(felallasnevek[2], sizeof felallasnevek[2], "Wedge");
    const struct {
        const char* name;
        bool formations;
        int button, state;
        const char* words;
        int colour;
    } cases[] = {
        {"a formation", true, 2, 7, "Wedge", 1},
        {"the chosen formation", true, 0, 7, nullptr, FORMATION_CHOSEN_COLOUR},
        {"weapons that fire", false, 0, 7, "Lasers", WEAPON_FIRE_COLOUR},
        {"some hold fire", false, 0, 3, "Lasers: some hold fire", WEAPON_SOME_HOLD_COLOUR},
        {"all hold fire", false, 0, 6, "Lasers: hold fire", WEAPON_HOLD_COLOUR},
        {"the retreat", false, 9, 7, "Retreat", WEAPON_FIRE_COLOUR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.felallasValasztas = c.formations;
        s.valasztottFelallas = 0;
        s.weaponCategoryState[c.button] = c.state;
        if (c.words) {
            EXPECT_EQ(SpwButtonWords(s, c.button), c.words);
        }
        EXPECT_EQ(SpwButtonWordsColour(s, c.button), c.colour);
        const std::string words = SpwButtonWords(s, c.button);
        EXPECT_EQ(ButtonWordsWidth(words), int(words.size()) * BUTTON_WORDS_CELL + BUTTON_WORDS_GAP)
            << "the button's zone takes its words in";
    }
    EXPECT_EQ(ButtonWordsWidth(""), 0);
    // A text table without the words: the group's name alone.
    Stringek[(11 - 1) * STRING_GROUPS * STRING_ITEMS + (43 - 1)] = "";
    s.felallasValasztas = false;
    s.weaponCategoryState[0] = 6;
    EXPECT_EQ(SpwButtonWords(s, 0), "Lasers");
}

TEST_F(BattleView, CloakedEnemiesNeverShowOnTheRadarOwnCloakedShipsDo) {
    EN = 1;
    s.jatekos = 1;
    const int own = combat_ship(s, 1, {64, 64, 5, 0}), enemy = combat_ship(s, 2, {66, 64, 5, 0});
    float x, y;
    EXPECT_TRUE(SpwRadarPont(s, s.urhajok[enemy], 1, &x, &y));
    s.urhajok[enemy].cloaked = s.urhajok[own].cloaked = true;
    EXPECT_FALSE(SpwRadarPont(s, s.urhajok[enemy], 1, &x, &y));
    EXPECT_TRUE(SpwRadarPont(s, s.urhajok[own], 1, &x, &y));
    // While the radar comes up the points are spread ten times out: a ship off centre leaves the rectangle.
    s.urhajok[own].pos.y = 100;
    EXPECT_FALSE(SpwRadarPont(s, s.urhajok[own], 0, &x, &y));
}

// --- Retreat window ------------------------------------------------------------------------------------------------

class RetreatWindow : public BattleView {
protected:
    void SetUp() override {
        BattleView::SetUp();
        data = std::make_unique<LegacyDataDir>();
        data->write_text("txt11.txt", text_table_file({{11, 1, 1, "Retreat all ships!!"}}));
        StringRead("txt11.txt");
        SPWRetreatWindow = true;
        EN = 3;
    }
    std::unique_ptr<LegacyDataDir> data;
};

TEST_F(RetreatWindow, ATwentyCharacterTitleGivesA132PixelPanel) {
    data->write_text("txt11.txt", text_table_file({{11, 1, 1, "Retreat all ships!!!"}}));
    StringRead("txt11.txt");
    WriteRetreatWindow();
    EXPECT_EQ(RetreatWindowXSize, 22);
    EXPECT_EQ(RetreatWindowXSize * 6, 132);
    EXPECT_EQ(400 + RetreatWindowXSize * 3, 466);
}

TEST_F(RetreatWindow, ThePointersPlaceChoosesWhatTheReleaseDoes) {
    const struct {
        int x, y, choice;
    } cases[] = {{401, 394, 1}, {401, 406, 1}, {401, 407, 0}, {401, 408, 2}, {401, 420, 2}, {401, 421, 0},
                 {400, 400, 0}, {531, 400, 1}, {532, 400, 0}, {401, 393, 0}};
    for (const auto& c : cases) EXPECT_EQ(RetreatWindowChoice(c.x, c.y, 22), c.choice) << c.x << ',' << c.y;
    EXPECT_EQ(RetreatWindowChoiceDrawn(401, 407, 20), 0);
    EXPECT_EQ(RetreatWindowChoiceDrawn(401, 420, 20), 2);
}

TEST_F(RetreatWindow, ReleasingOnTheFirstChoiceOrdersTheRetreatElsewhereOrPausedNothing) {
    RetreatWindowXSize = 22;
    const struct {
        int x, y;
        bool paused;
        size_t orders;
    } cases[] = {{450, 400, false, 1}, {450, 412, false, 0}, {100, 100, false, 0}, {450, 400, true, 0}};
    for (const auto& c : cases) {
        Multi_SendLog.clear();
        SPWRetreatWindow = true;
        Mouse_x = c.x, Mouse_y = c.y;
        TutorialPaused = c.paused;
        HandleRetreatWindow();
        EXPECT_FALSE(SPWRetreatWindow);
        ASSERT_EQ(Multi_SendLog.size(), c.orders) << c.x << ',' << c.y;
        if (c.orders) {
            EXPECT_EQ(Multi_SendLog[0].type, 114);
            EXPECT_EQ(Multi_SendLog[0].empire, 3);
        }
    }
}

} // namespace
