// The galaxy map's keys and gestures: held and counted zoom, turning and tilting with their bounds, stepping
// through own planets and fleets, the fleet list's choice, the coloniser key, the developer keys (single player
// for world changes), the gestures' camera, and the selection's repair when a planet is destroyed.
#include "sources_base/galaxy/starmap_keys.h"

#include "sources_base/colony/colony_elements.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/colony/colony_surface_fx.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_multi.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/camera_interpolators.h"
#include "tests/support/galaxy_scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Codes for the handler's first argument. Typed characters travel in the second argument with code
// 0, which is why plus exists both as a key that can be held and as a typed equals sign.
enum : int { PAGE_BACK = 33, PAGE_FORWARD = 34, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, PLUS = 107 };

// Runs the keyboard and gesture handlers on a map of ten planets. A key press mostly just records
// what is held or counted, and the camera moves when ticks are run, so the tests combine the two.
class GalaxyKeys : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        testsupport::galaxy_planets(10);
        AktKep = 2;
        StarmapZoom = 300;
        StarmapPitch = -0.95f;
        Multi_SendLog.clear();
    }
    void TearDown() override { Legacy_ResetAll(); }
    // As a member it is created before SetUp and destroyed after TearDown, so it spans the whole
    // test, including both resets.
    testsupport::kept_camera_interpolators interpolators;
    static void key(int code, bool pressed = true) { StarmapKeyboardHandler(code, 0, pressed); }
    static void character(char c) { StarmapKeyboardHandler(0, c, true); }
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) StarmapKeyboardDoModifies();
    }
    // Repeats the expected zoom step by step, since each step is a fiftieth of what is left to
    // 640: from 300 the first adds 6.8 and the second, from 306.8, adds 6.664. A closed formula
    // would round differently.
    static float zoom_steps(float z, int n, bool in) {
        for (int i = 0; i < n; ++i) z += (in ? 1 : -1) * (640 - z) / 10 / 5;
        return z;
    }
};

TEST_F(GalaxyKeys, ATypedEqualsSignZoomsInTwentySteps) {
    character('=');
    EXPECT_EQ(KeyboardZoomBe2, 20);
    // Five ticks more than the 20 counted steps; the surplus must not move the zoom.
    ticks(25);
    EXPECT_FLOAT_EQ(StarmapZoom, zoom_steps(300, 20, true));
    EXPECT_EQ(KeyboardZoomBe2, 0);

    // Keypad plus cancels the counted steps and zooms while held.
    StarmapZoom = 300;
    // Two counted steps and three held ones make the five expected below. The three ticks after
    // the key is let go must add nothing.
    character('=');
    ticks(2);
    key(PLUS);
    EXPECT_EQ(KeyboardZoomBe2, 0);
    ticks(3);
    key(PLUS, false);
    ticks(3);
    EXPECT_FLOAT_EQ(StarmapZoom, zoom_steps(300, 5, true));
    // The two typed counters are independent: a minus does not cancel the steps still owed to the
    // equals sign.
    character('=');
    character('-');
    EXPECT_EQ(KeyboardZoomBe2, 20);
    EXPECT_EQ(KeyboardZoomKi2, 20);
}

// Each bound is approached with a step that would pass it: 579 + 61 / 50 = 580.22 is held at 580,
// and 3 - 637 / 50 = -9.74 is held at 2.
TEST_F(GalaxyKeys, ZoomTurnAndTiltKeepTheirBounds) {
    StarmapZoom = 579;
    KeyboardZoomBe = true;
    ticks(1);
    EXPECT_FLOAT_EQ(StarmapZoom, 580);
    KeyboardZoomBe = false;
    KeyboardZoomKi = true;
    StarmapZoom = 3;
    ticks(1);
    EXPECT_FLOAT_EQ(StarmapZoom, 2);
    KeyboardZoomKi = false;

    // A tick turns by 0.02, so 0.01 falls to -0.01 and wraps to just under a full turn.
    StarmapRotate = 0.01f;
    key(LEFT);
    ticks(1);
    EXPECT_NEAR(StarmapRotate, 6.2831853f - 0.01f, 1e-5f);
    key(LEFT, false);
    key(RIGHT);
    StarmapRotate = 6.27f;
    ticks(1);
    EXPECT_NEAR(StarmapRotate, 6.29f - 6.2831854f, 1e-5f);
    key(RIGHT, false);

    key(UP);
    // Far more ticks than the tilt needs, so the result is the bound itself, about 0.01 short of a
    // quarter turn.
    ticks(300);
    EXPECT_FLOAT_EQ(StarmapPitch, -1.560795f);
    key(UP, false);
    key(DOWN);
    ticks(300);
    EXPECT_FLOAT_EQ(StarmapPitch, -0.2f);
}

TEST_F(GalaxyKeys, CameraKeysAreIgnoredInTheCloseUpAUnitZoomAndTheFleetList) {
    // One mode at a time is switched on and then off again, so each is shown to block the keys by
    // itself.
    for (bool* mode : {&StarmapPlanetInfoMod, &StarmapZoomMode, &StarmapFleetMode}) {
        *mode = true;
        key(PLUS);
        character('=');
        EXPECT_FALSE(KeyboardZoomBe);
        EXPECT_EQ(KeyboardZoomBe2, 0);
        *mode = false;
    }
}

TEST_F(GalaxyKeys, PageKeysStepThroughOwnKnownPlanets) {
    for (int p = 1; p <= 10; ++p) Bolygok[p].pFelderites[1] = 1;
    Bolygok[4].pTulaj = Bolygok[7].pTulaj = 1;
    Bolygok[9].pTulaj = 1;
    Bolygok[9].pFelderites[1] = 0; // own but unknown: skipped
    // Set by hand, because this count, and not the planets' owners, decides below whether the keys
    // look for own planets.
    BirodalomHanyBolygo[1] = 3;
    StarmapMode = 1;
    AktPlanet = 1;
    // Backwards from 1 the search wraps to 10, passes 9 as unknown and stops at 7. Forwards from 7
    // it wraps again and reaches 4.
    key(PAGE_BACK);
    EXPECT_EQ(AktPlanet, 7);
    EXPECT_TRUE(TargetMozogj);
    EXPECT_FLOAT_EQ(TargetXStart, Bolygok[7].px);
    // The camera's vertical axis runs opposite to the map's, hence the changed sign.
    EXPECT_FLOAT_EQ(TargetYStart, -Bolygok[7].py);
    key(PAGE_FORWARD);
    EXPECT_EQ(AktPlanet, 4);

    // With no own planet only Shift steps, to any known planet.
    BirodalomHanyBolygo[1] = 0;
    key(PAGE_FORWARD);
    EXPECT_EQ(AktPlanet, 4);
    KeyShift = true;
    key(PAGE_FORWARD);
    EXPECT_EQ(AktPlanet, 5);
    // Nothing known at all: the search ends without a change.
    for (int p = 1; p <= 10; ++p) Bolygok[p].pFelderites[1] = 0;
    key(PAGE_FORWARD);
    EXPECT_EQ(AktPlanet, 5);
    KeyShift = false;

    // An open menu or panel holds the keys.
    BirodalomHanyBolygo[1] = 3;
    for (int p = 1; p <= 10; ++p) Bolygok[p].pFelderites[1] = 1;
    StarmapSelectTax = true;
    key(PAGE_FORWARD);
    EXPECT_EQ(AktPlanet, 5);
}

// The foreign fleet between the two own ones is skipped, and the search wraps at both ends.
TEST_F(GalaxyKeys, PageKeysStepThroughOwnFleets) {
    const int a = FlottaNew("A", 1, 0, 10, 20, 0.0f);
    FlottaNew("B", 2, 0, 0, 0, 0.0f);
    const int c = FlottaNew("C", 1, 0, 30, 40, 0.0f);
    StarmapMode = 2;
    AktFleet = a;
    ASSERT_GT(OsszHanySajatFlotta[1], 0);
    key(PAGE_FORWARD);
    EXPECT_EQ(AktFleet, c);
    EXPECT_FLOAT_EQ(TargetXStart, 30);
    key(PAGE_FORWARD);
    EXPECT_EQ(AktFleet, a);
    key(PAGE_BACK);
    EXPECT_EQ(AktFleet, c);
}

// The list has two columns, so up and down move by 2 and left and right by 1. With five entries,
// down from 4 would give 6 and is refused.
TEST_F(GalaxyKeys, TheFleetListChoiceMovesByRowsAndIsClamped) {
    StarmapFleetMode = true;
    StarmapInfoHanyHely = 5;
    FlottaInf.resize(5);
    ActInfoItem2 = 4;
    key(DOWN);
    EXPECT_EQ(ActInfoItem2, 4);
    key(UP);
    EXPECT_EQ(ActInfoItem2, 2);
    EXPECT_EQ(ActInfoItem, 2);
    key(LEFT);
    EXPECT_EQ(ActInfoItem2, 1);

    // Scrolling follows by whole rows.
    StarmapInfoHanyHely = 12;
    FlottaInf.resize(12);
    ActInfoItem2 = 7;
    StarmapTransferKezdet = 0;
    // The choice moves from 7 to 8, beyond the rows shown from 0, so the start advances by one row
    // of two entries.
    key(RIGHT);
    EXPECT_EQ(StarmapTransferKezdet, 2);
    key(UP);
    key(UP);
    EXPECT_EQ(ActInfoItem2, 4);
    // The start is placed below the choice; one key press brings it back by a single row.
    StarmapTransferKezdet = 6;
    key(UP);
    EXPECT_EQ(StarmapTransferKezdet, 4);
}

TEST_F(GalaxyKeys, TheColoniserKeySendsOneRequest) {
    StarmapMode = 1;
    AktPlanet = 3;
    // The request is made with one coloniser in stock.
    OsszHanyKolonizalo[1] = 1;
    character('c');
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_COLONISE);
    // Two 32-bit fields with the low byte first: planet 3 and kind 1.
    EXPECT_EQ(Multi_SendLog[0].data, (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0}));
    character('c');
    EXPECT_EQ(Multi_SendLog.size(), 1u) << "a request in flight";
    // The in-flight flag is cleared so that the planet's owner is the only reason left to refuse.
    StarmapKolonizaloElkuldve = false;
    Bolygok[3].pTulaj = 2;
    character('c');
    EXPECT_EQ(Multi_SendLog.size(), 1u) << "an owned planet";
}

// The same keys are tried first in multiplayer, where the world must stay as it was, and then in
// single player.
TEST_F(GalaxyKeys, CheatKeysChangeTheWorldOnlyInSinglePlayer) {
    DEBUGX = true;
    StarmapMode = 1;
    AktPlanet = 2;
    Bolygok[2].pTulaj = 1;
    Bolygok[2].pLakossag = 5;
    MultiPlayerMode = true;
    character('l');
    EXPECT_EQ(Bolygok[2].pLakossag, 5);
    MultiPlayerMode = false;
    character('l');
    EXPECT_EQ(Bolygok[2].pLakossag, 10005);

    // Scenario editing moves the planet in single player only.
    DebugData[DEBUG_SCENEDIT] = 1;
    const float y = Bolygok[2].py;
    MultiPlayerMode = true;
    key(UP);
    EXPECT_FLOAT_EQ(Bolygok[2].py, y);
    // With scenario editing on, the arrow key must not start a tilt either, even when the move is
    // refused.
    EXPECT_FALSE(KeyboardPitchFel);
    MultiPlayerMode = false;
    key(UP);
    EXPECT_FLOAT_EQ(Bolygok[2].py, y - 5);
}

// Planet 2 is the source and planet 6 is busy, so planet 5 is the only one to receive a command.
TEST_F(GalaxyKeys, HomeCopiesTheProductionToIdleOwnPlanetsAsCommands) {
    DEBUGX = true;
    EN = 1;
    testsupport::panel_designs(1, 1);
    Tervek[1][2].tGyartasIdo = 40;
    for (int p : {2, 5, 6}) Bolygok[p].pTulaj = 1;
    Bolygok[6].pGyartas.pProdTerv[1][0] = 1; // busy
    BolygoGyartasTipus& g = Bolygok[2].pGyartas;
    g.pProdTerv[0][0] = 2;
    g.pProdHatra[0] = 7;
    // The source redirects to planet 5, the very planet that receives the copy, so the field must
    // be cleared in the command.
    g.pAtiranyitas = 5;
    AktPlanet = 2;
    key(36);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, MULTI_PRODUCTION_RECORD);
    ASSERT_EQ(Multi_SendLog[0].data.size(), 4u + 64u);
    int32_t planet;
    BolygoGyartasTipus sent;
    // The command is a 4-byte planet number followed by the 64-byte record; copying the bytes out
    // avoids reading them through a misaligned pointer.
    std::memcpy(&planet, Multi_SendLog[0].data.data(), 4);
    std::memcpy(&sent, Multi_SendLog[0].data.data() + 4, 64);
    EXPECT_EQ(planet, 5);
    EXPECT_EQ(sent.pProdTerv[0][0], 2);
    EXPECT_EQ(sent.pProdHatra[0], 40) << "the time restarts";
    EXPECT_EQ(sent.pAtiranyitas, 0) << "no redirect onto itself";
}

TEST_F(GalaxyKeys, GesturesMoveTheCameraOrFeedTheInterpolators) {
    ControlConfig.gesture_interpolation = false;
    RotationAllowed = true;
    StarmapRotate = 0.1f;
    sGestureData g{0, 0, 10, 0, 0.001f, 0.1f, 2};
    StarmapGestureHandler(g);
    // The gesture takes 0.2 off a rotation of 0.1, and the resulting -0.1 is wrapped into one
    // turn.
    EXPECT_NEAR(StarmapRotate, 6.2831853f - 0.1f, 1e-5f);
    // A fiftieth of the way to 640 is 6.8, and the factor 0.001 x 200 = 0.2 makes it 1.36, so the
    // zoom becomes 301.36.
    EXPECT_FLOAT_EQ(StarmapZoom, 300 + (640 - 300) / 10.0f / 5 * 0.001f * 200);
    EXPECT_GT(StarmapXStart, 0) << "the camera moves against the fingers";
    g.zoom = 100;
    StarmapGestureHandler(g);
    EXPECT_FLOAT_EQ(StarmapZoom, 580);

    ControlConfig.gesture_interpolation = true;
    // With interpolation on, the handler only sets speeds, so both interpolators start at rest to
    // make the new speed visible.
    MoveX_Interpolator.Setup(100, 0, 0, 0, 0, 0, 0, 0);
    Zoom_Interpolator.Setup(100, 0, 0, 0, 0, 0, 0, 0);
    const float x = StarmapXStart, zoom = StarmapZoom;
    g.zoom = 2;
    StarmapGestureHandler(g);
    EXPECT_FLOAT_EQ(MoveX_Interpolator.GetSpeed(), -1);
    EXPECT_FLOAT_EQ(Zoom_Interpolator.GetSpeed(), 8);
    EXPECT_FLOAT_EQ(StarmapXStart, x) << "the animation tick moves the camera";
    EXPECT_FLOAT_EQ(StarmapZoom, zoom);
}

// The function repairs the selection and leaves the planets' own data to others, so planet 2 is
// still marked as known and can be chosen again at the end.
TEST_F(GalaxyKeys, ADestroyedSelectedPlanetHandsTheSelectionOn) {
    for (int p : {2, 3, 5, 8}) Bolygok[p].pFelderites[1] = 1;
    Bolygok[3].pTulaj = Bolygok[5].pTulaj = 1;
    AktPlanet = 2;
    AktEpulet = 4;
    StarmapBolygoFelrobban(7);
    EXPECT_EQ(AktPlanet, 2) << "another planet: nothing changes";
    EXPECT_EQ(AktEpulet, 4);

    // In the close-up the selected planet's star size is set to 0 and kept aside. The hand-over
    // restores 9 to planet 2 and stores planet 5's 7; the array index is the planet's number minus
    // one.
    StarmapPlanetInfoMod = true;
    StarSize[1] = 0;
    StarSize[4] = 7;
    BackupStarSize = 9;
    StarmapBolygoFelrobban(2);
    EXPECT_EQ(AktPlanet, 5) << "the last known own planet";
    EXPECT_EQ(AktEpulet, 0);
    EXPECT_FLOAT_EQ(StarSize[1], 9);
    EXPECT_FLOAT_EQ(StarSize[4], 0);
    EXPECT_FLOAT_EQ(BackupStarSize, 7);

    // No own planet: the first known one.
    StarmapPlanetInfoMod = false;
    Bolygok[3].pTulaj = Bolygok[5].pTulaj = 0;
    StarmapBolygoFelrobban(5);
    EXPECT_EQ(AktPlanet, 2);
}

} // namespace
