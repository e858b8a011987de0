// The galaxy map's camera: glides onto points and units and back, the overviews' framing, panning inside the
// square, edge scrolling in 4:3 and 16:9 windows, the camera buttons and the mini map, and the planet close-up.
#include "sources_base/galaxy/starmap_camera.h"

#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/star3d.h"
#include "sources_base/galaxy/star3d_pick.h"
#include "sources_base/galaxy/star3d_product.h"
#include "sources_base/galaxy/star3d_radar.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_input.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_zones.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/galaxy_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The camera code keeps its whole state in globals, so each test starts from a full reset, with
// screen 2 current, zoom 300 and pitch -0.95, and reads the results straight from those globals.
// Expected values such as "zoom back to 300" refer to this start.
class GalaxyCamera : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        EN = 1;
        testsupport::galaxy_planets(4);
        testsupport::galaxy_camera();
        AktKep = 2;
        StarmapZoom = 300;
        StarmapPitch = -0.95f;
        // The edge scrolling test overwrites the window size, so it is kept here for TearDown;
        // otherwise later tests would run in that test's last window shape.
        window_w = QTV_WIDTH;
        window_h = QTV_HEIGHT;
    }
    void TearDown() override {
        QTV_WIDTH = window_w;
        QTV_HEIGHT = window_h;
        Legacy_ResetAll();
    }
    // Runs the frame step's glide to its end.
    static void glide() {
        // The glides checked here take 4 or 8 frames, so the limit of 20 only matters for a glide
        // that fails to end: the test then fails on its checks and does not hang.
        for (int i = 0; i < 20 && TargetMozogj; ++i) Mozgasd();
    }
    // Fakes the mouse state of one frame over the given zone and runs the screen's step. With
    // press and release both false the button counts as still held from an earlier call; a release
    // clears the held flags, and only a left release sets Mouse_Felenged_Bal.
    static void call(int zone, bool press, bool release = false, bool left = true) {
        Mouse_Bal = !release && left;
        Mouse_Jobb = !release && !left;
        Mouse_Gomb = !release;
        Mouse_Lenyom = press;
        Mouse_Felenged = release;
        Mouse_Felenged_Bal = release && left;
        AktIkon2 = zone;
        Starmap_Main();
        // Press and release last one frame, so they are cleared for whatever runs next. The held
        // flags stay as set: after a press Mouse_Gomb remains true until a call with release.
        Mouse_Lenyom = Mouse_Felenged = Mouse_Felenged_Bal = false;
    }
    int window_w = 0, window_h = 0;
};

// The second unit zoom starts while the first is still in effect. The view to return to must be
// the one from before the first, (12, -34) at zoom 300, and not the first unit's (100, -50).
TEST_F(GalaxyCamera, ZoomingOntoAUnitTwiceStillReturnsToTheFirstView) {
    StarmapXStart = 12;
    StarmapYStart = -34;
    StarmapRotate = 0.5f;
    StarmapBeZoomol(100, 50, 590);
    EXPECT_TRUE(StarmapZoomMode);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
    EXPECT_EQ(TargetFrame, 8);
    EXPECT_FLOAT_EQ(TargetXStart, 100);
    // The camera's y runs against the map's y: a unit at y 50 is centred with a start of -50.
    EXPECT_FLOAT_EQ(TargetYStart, -50);
    glide();
    StarmapBeZoomol(-80, 20, 590);
    glide();
    StarmapKiZoomol();
    EXPECT_FALSE(StarmapZoomMode);
    EXPECT_FLOAT_EQ(TargetXStart, 12);
    EXPECT_FLOAT_EQ(TargetYStart, -34);
    EXPECT_FLOAT_EQ(TargetZoom, 300);
    EXPECT_FLOAT_EQ(TargetRotate, 0.5f);
}

// Centring shares the 8 frame glide and the flipped y of a unit zoom but replaces only the centre,
// and it leaves StarmapZoomMode off.
TEST_F(GalaxyCamera, CentringKeepsZoomRotationAndPitch) {
    StarmapRotate = 1;
    StarmapKozepreAllit(30, 40);
    EXPECT_TRUE(TargetMozogj);
    EXPECT_EQ(TargetFrame, 8);
    EXPECT_FLOAT_EQ(TargetXStart, 30);
    EXPECT_FLOAT_EQ(TargetYStart, -40);
    EXPECT_FLOAT_EQ(TargetZoom, 300);
    EXPECT_FLOAT_EQ(TargetRotate, 1);
    EXPECT_FLOAT_EQ(TargetPitch, -0.95f);
    EXPECT_FALSE(StarmapZoomMode);
}

TEST_F(GalaxyCamera, TheOverviewsFrameTheKnownPlanets) {
    // Planets 1 and 2 are known by exploration and planet 3 by its owner, so the known ones span
    // -100 to 100 and the centre is 0. Planet 4 at 250 would pull the centre off 0 if it were
    // counted.
    const float xs[4] = {-100, 0, 100, 250};
    for (int p = 1; p <= 4; ++p) {
        Bolygok[p].px = xs[p - 1];
        Bolygok[p].py = 0;
        Bolygok[p].pFelderites[1] = p <= 2 ? 1 : 0;
    }
    Bolygok[3].pTulaj = 1; // owned counts as known; planet 4 is neither
    StarmapSetTopView();
    EXPECT_TRUE(TargetMozogj);
    EXPECT_FLOAT_EQ(TargetXStart, 0);
    EXPECT_FLOAT_EQ(TargetYStart, 0);
    EXPECT_FLOAT_EQ(TargetZoom, 412.5f / 1.7f);
    EXPECT_FLOAT_EQ(TargetPitch, -1.560795f);
    EXPECT_FLOAT_EQ(StarmapMaxKiZoom, TargetZoom);

    // The top view has just set this flag; clearing it lets the next check show what the side view
    // does by itself.
    TargetMozogj = false;
    StarmapSetSideView();
    EXPECT_FALSE(TargetMozogj) << "the side view leaves the start to its button";
    EXPECT_FLOAT_EQ(TargetZoom, 412.5f / 1.5f);
    EXPECT_FLOAT_EQ(TargetPitch, -0.95f);

    // Nothing known: only rotation and pitch (and the zoom the side view keeps).
    for (int p = 1; p <= 4; ++p) Bolygok[p].pFelderites[1] = Bolygok[p].pTulaj = 0;
    // 77 is a mark that no framing of these planets gives, so finding it again proves that the
    // target centre was not written. The zoom of 300 expected below is the camera's own, in place
    // of the 275 that the earlier side view had set.
    TargetXStart = 77;
    StarmapSetTopView();
    EXPECT_FALSE(TargetMozogj);
    EXPECT_FLOAT_EQ(TargetXStart, 77);
    StarmapSetSideView();
    EXPECT_FLOAT_EQ(TargetZoom, 300);
    EXPECT_FLOAT_EQ(TargetXStart, 77);
}

TEST_F(GalaxyCamera, PanningShrinksTheStepUntilItFits) {
    StarmapZoom = 0;
    StarmapRotate = 0;
    // 4.5 step units of 0.85 fit before the border.
    StarmapXStart = -300 + 0.85f * 4.5f;
    // A positive step lowers the start. From -296.175 a step of 5 would reach -300.425, past the
    // border, while a step of 4 ends at -299.575.
    Starmap_Move(7, 0);
    EXPECT_NEAR(StarmapXStart, -300 + 0.85f * 0.5f, 1e-4f) << "7, 6 and 5 refused, 4 made";
    // Only 0.425 is left before the border, less than one step unit of 0.85, so even the smallest
    // whole step is refused.
    EXPECT_FALSE(Starmap_Move0(1, 0));
    // A camera already outside the square cannot pan either way: the call still ends.
    StarmapYStart = 400;
    const float x = StarmapXStart;
    // Taking 1 off again and again never lands on zero for these values: 0.5 passes over it, and
    // NaN and infinity do not change at all. The shrinking has to end for them too.
    Starmap_Move(-0.5f, 0.5f);
    Starmap_Move(NAN, INFINITY);
    EXPECT_FLOAT_EQ(StarmapXStart, x);
    EXPECT_FLOAT_EQ(StarmapYStart, 400);
}

TEST_F(GalaxyCamera, EdgeScrollingSettlesByDirectionInBothWindowShapes) {
    const struct {
        int w, h;
    } windows[] = {{1024, 768}, {1280, 720}};
    for (const auto& win : windows) {
        const struct {
            int x, y;
            float dx, dy; // the settled step of the centre (zoom 0, no rotation: 0.85 a step unit)
        } cases[] = {
            {win.w - 1, win.h - 1, -4 * 0.85f, -4 * 0.85f}, // corner toward positive: 20 / 5
            {0, 0, 5 * 0.85f, 5 * 0.85f},                   // corner toward negative: -25 / 5
            {win.w - 1, win.h / 2, -6 * 0.85f, 0},          // one edge: 30 / 5
            {win.w / 2, win.h / 2, 0, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << win.w << "x" << win.h << " at " << c.x << "," << c.y);
            // The expected steps hold for zoom 0, so the fixture's 300 has to go, and each case
            // has to start from the centre again.
            Legacy_ResetAll();
            QTV_WIDTH = win.w;
            QTV_HEIGHT = win.h;
            AktKep = 2;
            Mouse_Phys_x = c.x;
            Mouse_Phys_y = c.y;
            // Twenty calls let the scrolling speed settle, and only the step of the next call is
            // measured. At no more than 5.1 a call the camera moves under 108 units in all, so the
            // border at 300 cannot cut a step short.
            for (int i = 0; i < 20; ++i) Starmap_Autoscroll();
            const float x = StarmapXStart, y = StarmapYStart;
            Starmap_Autoscroll();
            EXPECT_NEAR(StarmapXStart - x, c.dx, 1e-4f);
            EXPECT_NEAR(StarmapYStart - y, c.dy, 1e-4f);
        }
    }
    // Held buttons, the close-up, a unit zoom and other screens stop it.
    Legacy_ResetAll();
    AktKep = 2;
    // With the cursor on the scrolling edge a free call would move the camera. A start that is
    // still 0 after both calls shows that the held button stopped the first and the unit zoom the
    // second.
    Mouse_Phys_x = 0;
    Mouse_Gomb = true;
    Starmap_Autoscroll();
    Mouse_Gomb = false;
    StarmapZoomMode = true;
    Starmap_Autoscroll();
    EXPECT_FLOAT_EQ(StarmapXStart, 0);
}

TEST_F(GalaxyCamera, TheMiniMapAimsTheCameraAndClampsToTheSquare) {
    // The mini map covers x 274 to 366 and y 388 to 453, on which the camera's start runs from 300
    // down to -300. For y 450 that is 300 - 62 * 600 / 65 = -272.3077. Points on the border give
    // the full 300, points beyond it are pulled to 299.9.
    const struct {
        int x, y;
        float tx, ty;
    } cases[] = {{274, 388, 300, 300}, {270, 384, 299.9f, 299.9f}, {366, 453, -300, -300}, {379, 450, -299.9f, -272.3077f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Mouse_x = c.x;
        Mouse_y = c.y;
        call(7, true);
        EXPECT_TRUE(TargetMozogj);
        EXPECT_EQ(TargetFrame, 4);
        EXPECT_NEAR(TargetXStart, c.tx, 1e-3f);
        EXPECT_NEAR(TargetYStart, c.ty, 1e-3f);
        EXPECT_FLOAT_EQ(TargetZoom, 300);
        EXPECT_TRUE(Mouse_Megfogva) << "dragging keeps aiming";
        // Cleared so that the next case has to set it by its own press.
        Mouse_Megfogva = false;
    }
}

TEST_F(GalaxyCamera, TheCameraButtonsHoldTheirKeysUntilTheRelease) {
    // Zones 5 and 6 serve two opposite movements, one for each mouse button, and show the same
    // button picture for both.
    const struct {
        int zone;
        bool left;
        bool* flag;
        int button;
    } cases[] = {
        {2, true, &KeyboardRotateJobb, 5}, {3, true, &KeyboardRotateBal, 2}, {5, true, &KeyboardZoomBe, 0},
        {5, false, &KeyboardZoomKi, 0},    {6, true, &KeyboardPitchFel, 3},  {6, false, &KeyboardPitchLe, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << (c.left ? " left" : " right"));
        // Any value but 0 would do: the press must restart the button's animation count.
        KezeloGombFrame = 7;
        call(c.zone, true, false, c.left);
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(MelyikGombot, c.button);
        EXPECT_EQ(GombFazis, 1);
        EXPECT_EQ(KezeloGombFrame, 0);
        call(c.zone, false, false, c.left);
        EXPECT_TRUE(*c.flag);
        call(c.zone, false, true, c.left);
        EXPECT_FALSE(*c.flag);
    }
    KeyboardRotateBal = true;
    call(2, true);
    EXPECT_FALSE(KeyboardRotateBal) << "one turning direction at a time";

    // Zones 4 and 1 aim at the side view and the top view, told apart by their pitch. For the side
    // view the button itself has to start the glide, since StarmapSetSideView does not.
    call(4, true);
    EXPECT_EQ(MelyikGombot, 1);
    EXPECT_TRUE(TargetMozogj);
    EXPECT_EQ(TargetFrame, 8);
    EXPECT_FLOAT_EQ(TargetPitch, -0.95f);
    call(1, true);
    EXPECT_EQ(MelyikGombot, 4);
    EXPECT_FLOAT_EQ(TargetPitch, -1.560795f);
}

TEST_F(GalaxyCamera, TheCloseUpZoomsInAndBackToTheCameraBeforeAUnitZoom) {
    AktPlanet = 2;
    StarmapMode = 1;
    // StarSize counts from 0 and planets from 1, so planet 2 has slot 1.
    StarSize[1] = 7;
    StarmapXStart = 10;
    StarmapYStart = 20;
    StarmapBeZoomol(Bolygok[2].px, Bolygok[2].py, 500);
    glide();
    StarmapProductMode = true;
    KeyboardZoomBe = true;
    // The approach is over when the call returns: the zoom stands at 599 and
    // StarmapPlanetInfoZoomMod is off again. The close-up also takes over the unit zoom's saved
    // view, so its own way back is zoom 300 and not the unit's 500.
    StarmapPlanetInfoBe();
    EXPECT_TRUE(StarmapPlanetInfoMod);
    EXPECT_FALSE(StarmapPlanetInfoZoomMod);
    EXPECT_FALSE(StarmapProductMode);
    EXPECT_FALSE(KeyboardZoomBe);
    EXPECT_FLOAT_EQ(StarmapZoom, 599);
    EXPECT_FLOAT_EQ(StarSize[1], 0) << "the planet itself is shown";
    EXPECT_FLOAT_EQ(BackupStarSize, 7);
    EXPECT_FALSE(StarmapZoomMode);
    EXPECT_FLOAT_EQ(BackupStarmapZoom, 300) << "the unit zoom's way back";
    EXPECT_FLOAT_EQ(StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt, 0);

    // Leads straight to the view from before the unit zoom, (10, 20) at 300, without a stop at the
    // unit, and gives the star its size back.
    StarmapPlanetInfoKi();
    EXPECT_FALSE(StarmapPlanetInfoMod);
    EXPECT_FLOAT_EQ(StarmapZoom, 300);
    EXPECT_NEAR(StarmapXStart, 10, 1e-3f);
    EXPECT_NEAR(StarmapYStart, 20, 1e-3f);
    EXPECT_FLOAT_EQ(StarSize[1], 7);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

// Unlike StarmapPlanetInfoKi, the checks here expect no camera already moved back: the zoom from
// before the close-up, 300, is handed on in LastZoom, and KellSelect is raised.
TEST_F(GalaxyCamera, LeavingTheCloseUpAtOnceMakesItsCameraTheWayBack) {
    AktPlanet = 1;
    StarSize[0] = 7;
    StarmapPlanetInfoBe();
    StarmapPlanetInfoOff();
    EXPECT_FALSE(StarmapPlanetInfoMod);
    EXPECT_TRUE(KellSelect);
    EXPECT_FLOAT_EQ(StarSize[0], 7);
    EXPECT_FLOAT_EQ(LastZoom, 300);
}

} // namespace
