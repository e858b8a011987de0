// The colony camera: the held keys' speeds and limits, edge scrolling from the window's edges and corners, the
// gestures with and without interpolation, and the move along the screen's axes from the held position.
#include "sources_base/colony/colony_camera.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ColonyCamera : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        QTV_WIDTH = 800;
        QTV_HEIGHT = 600;
        AktKep = SCREEN_COLONY;
        ColonyXStart = ColonyYStart = ColonyRotate = 0;
        ColonyZoom = 200; // a step of 1 moves 0.85
        ColonyPitch = -0.5f;
    }
    void TearDown() override { Legacy_ResetAll(); }
    static sGestureData gesture(float pan_x, float pan_y, float pinch, float twist) {
        return {0, 0, pan_x, pan_y, pinch, twist, 2};
    }
};

TEST_F(ColonyCamera, HeldZoomInSettlesNearNinePointSixThreeAndStopsAt240) {
    ColonyZoom = -1100;
    ColonyZoomIn = true;
    float last = ColonyZoom;
    for (int i = 0; i < 60; ++i) {
        Colony_CameraKeyStep();
        if (i == 59) {
            EXPECT_NEAR(ColonyZoom - last, 11.33f, 0.01f); // s + 1.7 per pass
        }
        last = ColonyZoom;
    }
    EXPECT_NEAR(ZoomSpeed, 9.633f, 0.01f);
    for (int i = 0; i < 100; ++i) Colony_CameraKeyStep();
    EXPECT_EQ(ColonyZoom, COLONY_ZOOM_MAX);
    // Released, the speed decays and the zoom stays within its limits.
    ColonyZoomIn = false;
    ColonyZoomOut = true;
    for (int i = 0; i < 400; ++i) Colony_CameraKeyStep();
    EXPECT_EQ(ColonyZoom, COLONY_ZOOM_MIN);
}

TEST_F(ColonyCamera, PitchAndTurnKeysStopAtTheirLimits) {
    const struct {
        bool* key;
        float pitch;
    } cases[] = {{&ColonyTurnUp, -1.4922565f}, {&ColonyTurnDown, -0.05f}};
    for (const auto& c : cases) {
        Legacy_ResetAll();
        ColonyPitch = -0.5f;
        *c.key = true;
        for (int i = 0; i < 500; ++i) Colony_CameraKeyStep();
        EXPECT_EQ(ColonyPitch, c.pitch);
        EXPECT_LE(std::fabs(PitchSpeed), 0.02f);
    }
    // Turning is not wrapped and its speed is held at 0.02 before the decay.
    Legacy_ResetAll();
    ColonyTurnLeft = true;
    for (int i = 0; i < 200; ++i) Colony_CameraKeyStep();
    EXPECT_LT(ColonyRotate, -3.5f);
    EXPECT_NEAR(RotateSpeed, -0.02f * 0.9f, 1e-6f);
}

TEST_F(ColonyCamera, EdgeTargetsAreNormalisedInTwoSteps) {
    const struct {
        int x, y;
        int tx, ty;
    } cases[] = {
        {0, 0, -21, -24}, {799, 599, 21, 24}, {0, 300, -30, 0}, {400, 595, 0, 30}, {400, 300, 0, 0}, {8, 300, 0, 0},
    };
    for (const auto& c : cases) {
        int tx = 99, ty = 99;
        SpaceWar_AutoscrollCel(c.x, c.y, QTV_WIDTH, QTV_HEIGHT, &tx, &ty);
        EXPECT_EQ(tx, c.tx) << c.x << "," << c.y;
        EXPECT_EQ(ty, c.ty) << c.x << "," << c.y;
    }
}

TEST_F(ColonyCamera, TheCornerScrollsByFiveAndTheEdgeBySixPerPass) {
    const struct {
        int x, y;
        int speed_x, speed_y;
        float step_x, step_y; // view moves per pass once settled
    } cases[] = {{0, 0, -25, -25, 5 * 0.85f, 5 * 0.85f}, {0, 300, -30, 0, 6 * 0.85f, 0}};
    for (const auto& c : cases) {
        xSpeed = ySpeed = 0;
        ColonyXStart = ColonyYStart = 0;
        Mouse_Phys_x = c.x;
        Mouse_Phys_y = c.y;
        for (int i = 0; i < 10; ++i) Colony_Autoscroll();
        EXPECT_EQ(xSpeed, c.speed_x);
        EXPECT_EQ(ySpeed, c.speed_y);
        const float x = ColonyXStart, y = ColonyYStart;
        Colony_Autoscroll();
        EXPECT_NEAR(ColonyXStart - x, c.step_x, 1e-3f);
        EXPECT_NEAR(ColonyYStart - y, c.step_y, 1e-3f);
    }
}

TEST_F(ColonyCamera, EdgeScrollingStopsOffTheScreenAndWaitsForButtonsTutorialAndTouch) {
    Mouse_Phys_x = Mouse_Phys_y = 0;
    Mouse_Gomb = true; // a held button aims at 0: the speeds come back
    xSpeed = ySpeed = -10;
    Colony_Autoscroll();
    EXPECT_EQ(xSpeed, -5);
    Mouse_Gomb = false;
    AktKep = SCREEN_GALAXY_MAP;
    Colony_Autoscroll();
    EXPECT_EQ(xSpeed, 0);
    EXPECT_EQ(ySpeed, 0);
    AktKep = SCREEN_COLONY;
    Belep = true;
    Colony_Autoscroll();
    EXPECT_EQ(xSpeed, 0);
    Belep = false;
    ColonyXStart = 0;
    for (bool* off : {&TutorialActive, &ControlConfig.gesture_enabled}) {
        *off = true;
        Colony_Autoscroll();
        EXPECT_EQ(xSpeed, 0);
        EXPECT_EQ(ColonyXStart, 0);
        *off = false;
    }
}

TEST_F(ColonyCamera, APinchAtTheFarthestZoomAddsItsShareAndTheKeyStepClampsIt) {
    ControlConfig.gesture_interpolation = false;
    for (const float p : {0.0f, 0.5f, -0.25f}) {
        ColonyZoom = -1100;
        ColonyGestureHandler(gesture(0, 0, p, 0));
        EXPECT_FLOAT_EQ(ColonyZoom, -1100 + 5856 * p) << p;
    }
    ColonyZoom = -1100;
    ColonyGestureHandler(gesture(0, 0, 1, 0));
    Colony_CameraKeyStep();
    EXPECT_EQ(ColonyZoom, COLONY_ZOOM_MAX);
}

TEST_F(ColonyCamera, TwistsTurnOnlyWhenAllowedAndStayWithinOneTurn) {
    ControlConfig.gesture_interpolation = false;
    ColonyRotate = 0.1f;
    ColonyGestureHandler(gesture(0, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(ColonyRotate, 0.1f);
    RotationAllowed = true;
    ColonyGestureHandler(gesture(0, 0, 0, 0.5f));
    EXPECT_NEAR(ColonyRotate, 0.1f - 1 + 2 * 3.14159265f, 1e-4f);
    ColonyRotate = 20;
    ColonyGestureHandler(gesture(0, 0, 0, 0));
    EXPECT_NEAR(ColonyRotate, 20 - 3 * 2 * 3.14159265f, 1e-4f);
    // A heading far out (or not a number) comes back within one turn instead of holding the pass.
    for (const float far : {-1e30f, NAN}) {
        ColonyRotate = far;
        ColonyGestureHandler(gesture(0, 0, 0, 0));
        EXPECT_GE(ColonyRotate, 0.0f);
        EXPECT_LT(ColonyRotate, 6.2831855f);
    }
}

TEST_F(ColonyCamera, GesturesFeedTheInterpolatorsThatTheInterpolatedStepFollows) {
    ControlConfig.gesture_enabled = ControlConfig.gesture_interpolation = true;
    RotationAllowed = true;
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Setup(1000, 0, 0, 0, 0, 0, 0, 0);
    ColonyGestureHandler(gesture(-100, 50, 2, 0.5f));
    EXPECT_FLOAT_EQ(MoveX_Interpolator.GetSpeed(), 10);
    EXPECT_FLOAT_EQ(MoveY_Interpolator.GetSpeed(), -5);
    EXPECT_FLOAT_EQ(Zoom_Interpolator.GetSpeed(), 8);
    EXPECT_FLOAT_EQ(Rotate_Interpolator.GetSpeed(), -4);
    EXPECT_EQ(ColonyXStart, 0); // nothing moves before the step
    Colony_CameraInterpolatedStep();
    EXPECT_FLOAT_EQ(ColonyZoom, Zoom_Interpolator.GetValue());
    EXPECT_FLOAT_EQ(ColonyRotate, Rotate_Interpolator.GetValue());
    EXPECT_NE(ColonyXStart, 0);
    // Off the screen, or without interpolation, the step leaves the camera alone.
    const float x = ColonyXStart;
    AktKep = SCREEN_GALAXY_MAP;
    Colony_CameraInterpolatedStep();
    AktKep = SCREEN_COLONY;
    ControlConfig.gesture_interpolation = false;
    Colony_CameraInterpolatedStep();
    EXPECT_EQ(ColonyXStart, x);
}

TEST_F(ColonyCamera, MovesFollowTheHeadingAndStartFromTheHeldPosition) {
    ColonyRotate = 3.14159265f / 2;
    Colony_Move(10, 0); // along the screen's x, turned a quarter: the camera's y
    EXPECT_NEAR(ColonyXStart, 0, 1e-4f);
    EXPECT_NEAR(ColonyYStart, -8.5f, 1e-4f);
    // Closer (higher zoom) gives smaller steps.
    ColonyRotate = 0;
    ColonyXStart = ColonyYStart = 0;
    ColonyZoom = 240;
    Colony_Move(0, 6);
    EXPECT_NEAR(ColonyYStart, -6 * (560.0f / 600) * 0.85f, 1e-4f);
    // The view held the camera: the move starts there, and the hold is used up.
    ColonyRealXPos = 100;
    ColonyRealYPos = 200;
    ColonyZoom = 200;
    Colony_Move(2, 0);
    EXPECT_NEAR(ColonyXStart, 100 - 1.7f, 1e-4f);
    EXPECT_EQ(ColonyYStart, 200);
    EXPECT_EQ(ColonyRealXPos, -1.0f);
    EXPECT_EQ(ColonyRealYPos, -1.0f);
}

} // namespace
