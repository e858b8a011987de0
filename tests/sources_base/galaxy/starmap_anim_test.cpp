// The galaxy map's animation tick and screen switch: the clocks and the radial menu's frame, panels that may no
// longer stay open, the release of held game time, the touch camera with fake interpolators, and the two-stage
// postponed screen change with the battle's override.
#include "sources_base/galaxy/starmap_anim.h"

#include "sources_base/galaxy/star3d_effects.h"
#include "sources_base/galaxy/star3d_fleetinfo.h"
#include "sources_base/galaxy/star3d_frame.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/star3d_tanksinfo.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/camera_interpolators.h"
#include "tests/support/galaxy_scene.h"

#include <gtest/gtest.h>

namespace {

// Shared start for the tests: the game state is global, so it is reset before and after each one.
// The scene is the galaxy map (AktKep 2) at zoom 300, with planet 1 owned by the local player EN
// and planet 2 by empire 2.
class GalaxyAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        testsupport::galaxy_planets(4);
        AktKep = 2;
        StarmapZoom = 300;
        Bolygok[1].pTulaj = 1;
        Bolygok[2].pTulaj = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives both
    // resets.
    testsupport::kept_camera_interpolators interpolators;
    // Drives FRISSIT_Starmap2 alone; the postponed screen change lives in FRISSIT_Starmap3, which
    // its test calls directly.
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) FRISSIT_Starmap2();
    }
};

TEST_F(GalaxyAnimation, TheClocksRunOnlyOnTheGalaxyMap) {
    // Fewer than the ten ticks that follow, so the check for 0 also proves that the countdown
    // stops there instead of going negative.
    StarmapLastCommandTime = 3;
    ticks(10);
    EXPECT_EQ(StarmapCounter, 10);
    EXPECT_EQ(lehetlepniakijelolesforgasban, 10);
    EXPECT_FLOAT_EQ(futofeny, 10);
    // Ten ticks of 1/150 each; the tolerance absorbs the rounding of repeated float additions.
    EXPECT_NEAR(PlanetRotate, 0.06666667f, 1e-6f);
    EXPECT_NEAR(smkeringeto, 0.002f, 1e-7f);
    EXPECT_EQ(StarmapLastCommandTime, 0);
    EXPECT_FLOAT_EQ(InfoAlapRotation, 0) << "no info panel shown";
    StarmapTanksInfo = true;
    ticks(1);
    EXPECT_NEAR(InfoAlapRotation, 0.01f, 1e-7f);
    // Off the galaxy map the counter must stay at 10 + 1 = 11, although five more ticks are made.
    AktKep = 3;
    ticks(5);
    EXPECT_EQ(StarmapCounter, 11);
}

TEST_F(GalaxyAnimation, TheRadialMenuOpensToFiftyAndClosesToZero) {
    RopIkonFazis = 1;
    ticks(49);
    EXPECT_FLOAT_EQ(RopIkonFrame, 49);
    // One frame a tick would reach 54 here; the frame is held at 50. Closing is checked likewise:
    // 60 ticks from 50 must end at 0, not -10.
    ticks(5);
    EXPECT_FLOAT_EQ(RopIkonFrame, 50);
    RopIkonFazis = 2;
    ticks(60);
    EXPECT_FLOAT_EQ(RopIkonFrame, 0);
}

TEST_F(GalaxyAnimation, AForeignPlanetSlidesTheProductionPanelOut) {
    // Cheat mode excuses a foreign planet but not a selected fleet: mode 2 closes the panel even
    // though planet 1 is the player's own.
    const struct {
        const char* name;
        int mode, planet;
        bool debug, closes;
    } cases[] = {
        {"own planet", 1, 1, false, false},
        {"foreign planet", 1, 2, false, true},
        {"foreign planet in cheat mode", 1, 2, true, false},
        {"a fleet selected", 2, 1, false, true},
        {"a fleet selected in cheat mode", 2, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, and a closing case leaves the slide, its frame and the
        // time hold set, so each is put back by hand.
        StarmapProductMode = true;
        StarmapPModeIn = false;
        StarmapPFrame = 0;
        IdoPauseMertAtlepesAlattVan = false;
        StarmapMode = c.mode;
        AktPlanet = c.planet;
        DEBUGX = c.debug;
        ticks(1);
        EXPECT_EQ(StarmapProductMode, !c.closes);
        EXPECT_EQ(StarmapPModeIn, c.closes);
        if (!c.closes) continue;
        EXPECT_EQ(StarmapPDir, 0);
        // The frame was 0 before the tick, so 17 shows that this same tick both started the slide
        // and set its frame.
        EXPECT_EQ(StarmapPFrame, 17);
        EXPECT_TRUE(IdoPauseMertAtlepesAlattVan) << "held while the panel slides";
    }
}

TEST_F(GalaxyAnimation, AGroundBattleClosesTheTransferPanelAndZoomsBack) {
    AktPlanet = 1;
    StarmapTransferMode = StarmapTransferObjLoaded = true;
    StarmapZoomMode = true;
    LastZoom = 123;
    // A control tick: the panel survives it, so the closing below can only come from pHarcbanAll.
    ticks(1);
    EXPECT_TRUE(StarmapTransferMode) << "no battle yet";
    Bolygok[1].pHarcbanAll = 1;
    ticks(1);
    EXPECT_FALSE(StarmapTransferMode);
    EXPECT_FALSE(StarmapZoomMode);
    // Closing hands the remembered LastZoom to the target.
    EXPECT_FLOAT_EQ(TargetZoom, 123);
}

TEST_F(GalaxyAnimation, HeldGameTimeIsReleasedWhenNothingMovesAnyMore) {
    // Each flag is tested by itself: any one of them must be enough to keep game time held, and
    // the first tick after it drops must release it.
    const struct {
        const char* name;
        bool* busy;
    } cases[] = {{"glide", &TargetMozogj}, {"slide", &StarmapPModeIn}, {"close-up zoom", &StarmapPlanetInfoZoomMod},
                 {"screen entry", &IdoPauseMertBelepesVan}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StarmapMode = 1;
        AktPlanet = 1;
        IdoPauseMertAtlepesAlattVan = true;
        *c.busy = true;
        ticks(1);
        EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
        *c.busy = false;
        ticks(1);
        EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    }
}

TEST_F(GalaxyAnimation, TheTouchCameraRunsOnlyWithGestureInterpolation) {
    // Fake interpolators: no deceleration, so each keeps its speed.
    MoveX_Interpolator.Setup(1000, 0, 0, 0, 0, 0, 0, 0);
    MoveY_Interpolator.Setup(1000, 0, 0, 0, 0, 0, 0, 0);
    Zoom_Interpolator.Setup(1000, 0, 0, 0, 0, 0, 0, 0);
    Rotate_Interpolator.Setup(1000, 0, 0, 0, 0, 0, 0, 0);
    Zoom_Interpolator.SetValue(300);
    Rotate_Interpolator.SetValue(0);
    // With speed 30 one tick moves the zoom by 1, from 300 to 301.
    MoveX_Interpolator.SetTargetSpeed(2);
    Zoom_Interpolator.SetTargetSpeed(30);

    ControlConfig.gesture_enabled = false;
    ControlConfig.gesture_interpolation = true;
    ticks(1);
    // The interpolator itself is checked, not just the camera: had it advanced unseen, the next
    // tick would give 302 instead of 301.
    EXPECT_FLOAT_EQ(Zoom_Interpolator.GetValue(), 300) << "gestures off: not advanced";
    EXPECT_FLOAT_EQ(StarmapXStart, 0);

    ControlConfig.gesture_enabled = true;
    ticks(1);
    EXPECT_FLOAT_EQ(StarmapZoom, 301);
    // The pan uses the zoom already stepped to 301, so zoom comes first: -2 x 299 / 600 x 0.85 is
    // about -0.847. The closer the zoom is to 600, the smaller the step.
    EXPECT_FLOAT_EQ(StarmapXStart, -2 * (600 - 301) / 600.0f * 0.85f);

    StarmapZoomMode = true;
    ticks(1);
    EXPECT_FLOAT_EQ(StarmapZoom, 301) << "a unit zoom holds the touch camera";
}

TEST_F(GalaxyAnimation, APostponedScreenChangeFollowsOneCallAfterThePanelIsGone) {
    // An open transfer panel keeps the request for screen 5 waiting in the first stage.
    StarmapTransferMode = true;
    starmaphovaleptovabb = 5;
    FRISSIT_Starmap3();
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(starmaphovaleptovabb, 5);
    StarmapTransferMode = false;
    // With the panel gone, this call only moves the 5 to the second stage; the next one writes it
    // to AktKepKell and clears the stage.
    FRISSIT_Starmap3();
    EXPECT_EQ(AktKepKell, 0);
    EXPECT_EQ(starmaphovaleptovabb2, 5);
    FRISSIT_Starmap3();
    EXPECT_EQ(AktKepKell, 5);
    EXPECT_EQ(starmaphovaleptovabb2, 0);

    // A running space battle overrides both stages.
    AktKepKell = 0;
    // Both stages are filled with different screens, so 11 can come from neither, and both must be
    // emptied or a stale request would later replace the battle screen.
    starmaphovaleptovabb = 4;
    starmaphovaleptovabb2 = 6;
    spacewarbanvanbarkacs = 1;
    FRISSIT_Starmap3();
    EXPECT_EQ(AktKepKell, 11);
    EXPECT_EQ(starmaphovaleptovabb, 0);
    EXPECT_EQ(starmaphovaleptovabb2, 0);

    // Other screens leave it alone.
    AktKepKell = 0;
    // The battle flag is still set from above, so only the changed screen can keep AktKepKell at
    // 0.
    AktKep = 3;
    FRISSIT_Starmap3();
    EXPECT_EQ(AktKepKell, 0);
}

} // namespace
