/*
 * Checks the colony screen's frame helpers: the mouse latch, the two camera glides, the camera's
 * bound and the lookup of the active building. Most of the traffic runs through globals: a test
 * sets the inputs, calls the helper and reads back the globals or the result. Because these
 * globals outlive a test, the fixture resets them both before and after each one, and the expected
 * numbers count on that start.
 */
#include "sources_base/colony/colony_frame.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/ground_battle.h"

#include <gtest/gtest.h>

namespace {

class ColonyFrame : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(ColonyFrame, TheButtonsAreLatchedAsPressedHeldAndReleased) {
    // The rows are consecutive frames, not separate cases: an edge comes from comparing a row with
    // the one before. The left button is down in rows 0 and 1, so only row 0 reports a press, and
    // row 2 reports the release.
    const struct {
        bool left, right;
        bool pressed_left, released_left, pressed_right, released_right;
    } frames[] = {
        {true, false, true, false, false, false},  {true, true, false, false, true, false},
        {false, true, false, true, false, false},  {false, false, false, false, false, true},
        {false, false, false, false, false, false},
    };
    int n = 0;
    for (const auto& f : frames) {
        Mouse_Bal = f.left;
        Mouse_Jobb = f.right;
        Mouse_x = 10 + n;
        Mouse_y = 20 + n;
        ColonyMouse();
        EXPECT_EQ(mousebal, f.left) << n;
        EXPECT_EQ(mousejobb, f.right) << n;
        EXPECT_EQ(mouseballenyom, f.pressed_left) << n;
        EXPECT_EQ(mousebalelenged, f.released_left) << n;
        EXPECT_EQ(mousejobblenyom, f.pressed_right) << n;
        EXPECT_EQ(mousejobbelenged, f.released_right) << n;
        EXPECT_EQ(mousex, 10 + n);
        EXPECT_EQ(mouseyelozo, 20 + n);
        ++n;
    }
}

TEST_F(ColonyFrame, TheGlidesHalveTheDistanceAndEnd) {
    ColMozogj = true;
    ColTargetX = 100;
    ColTargetY = -100;
    // Two steps are allowed: 0 to 50, then 50 to 75. The glide ends by its count, short of the
    // target 100.
    ColTFrame = 2;
    SetMovement();
    EXPECT_EQ(ColonyXStart, 50);
    EXPECT_EQ(ColonyYStart, -50);
    EXPECT_TRUE(ColMozogj);
    SetMovement();
    EXPECT_EQ(ColonyXStart, 75);
    EXPECT_FALSE(ColMozogj);
    SetMovement();
    EXPECT_EQ(ColonyXStart, 75) << "no glide, no step";

    TransfRot = true;
    ColonyTargetZoom = 400;
    ColonyTargetPitch = -1;
    // One step here covers a quarter, not half: 400 gives 100 and -1 gives -0.25.
    TransformRotation();
    EXPECT_EQ(ColonyZoom, 100);
    EXPECT_EQ(ColonyPitch, -0.25f);
    // 21 calls in all, yet the counter stops at 15: the calls after the end change nothing.
    for (int i = 0; i < 20; ++i) TransformRotation();
    EXPECT_FALSE(TransfRot);
    EXPECT_EQ(TransfRotFrame, 15);
}

TEST_F(ColonyFrame, TheEyeIsHeldInsideTheBoundAlongTheLineFromTheFocus) {
    const struct {
        PONTTYPE eye, focus, want_eye, want_focus;
    } cases[] = {
        // Inside: nothing moves.
        {{-50, 100, 200, 0}, {0, 0, 0, 0}, {-50, 100, 200, 0}, {0, 0, 0, 0}},
        // Beyond +x: the eye meets x = 3900 on the line from the focus, the focus follows.
        {{-50, 4900, 500, 0}, {0, 3800, 400, 0}, {-50, 3900, 409.0909f, 0}, {0, 2800, 309.0909f, 0}},
        // Beyond -z.
        {{-50, 0, -4000, 0}, {0, 0, -3000, 0}, {-50, 0, -3900, 0}, {0, 0, -2900, 0}},
        // Straight along z beyond +z: x keeps its value.
        {{-50, 10, 4000, 0}, {0, 10, 3000, 0}, {-50, 10, 3900, 0}, {0, 10, 2900, 0}},
    };
    // In the second case the line climbs 100 in z over 1100 in x, so at 3900 z is 400 + 100 * 100
    // / 1100 = 409.09. The focus then shifts by the eye's own displacement, -1000 and -90.91,
    // which keeps the view direction.
    for (const auto& c : cases) {
        PONTTYPE eye = c.eye, focus = c.focus;
        MaximizeCamera(&eye, &focus, 3900);
        EXPECT_FLOAT_EQ(eye.x, c.want_eye.x);
        EXPECT_NEAR(eye.y, c.want_eye.y, 0.01f);
        EXPECT_NEAR(eye.z, c.want_eye.z, 0.01f);
        EXPECT_NEAR(focus.y, c.want_focus.y, 0.01f);
        EXPECT_NEAR(focus.z, c.want_focus.z, 0.01f);
    }
}

TEST_F(ColonyFrame, TheActiveBuildingIsTheSelectedOneOrTheSelectedTurretsBuilding) {
    AktPlanet = 3;
    AktEpulet = 4;
    EXPECT_EQ(GetAktEpulet(), 4);
    AktEpulet = 0;
    EXPECT_EQ(GetAktEpulet(), 0) << "nothing selected";
    testsupport::build_ground_world();
    // Battlefields are indexed from 0 while planets count from 1.
    WF& field = Warfare[AktPlanet - 1];
    const int unit = field.AddTank(testsupport::ground::KEREKES, 10000, 1, -1, false, 60, 60);
    ASSERT_NE(field.Unit(unit), nullptr);
    field.Unit(unit)->tankflags |= TF_SELECTED;
    EXPECT_EQ(GetAktEpulet(), 0) << "a unit of no building";
    field.Unit(unit)->building = 6; // a turret of building 6
    EXPECT_EQ(GetAktEpulet(), 6);
    AktEpulet = 2;
    EXPECT_EQ(GetAktEpulet(), 2) << "the selected building comes first";
    // The turret is still selected on planet 3's field, but planet 0 has no battlefield to search.
    AktPlanet = 0;
    AktEpulet = 0;
    EXPECT_EQ(GetAktEpulet(), 0) << "no planet";
}

} // namespace
