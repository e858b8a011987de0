// The colony camera's movement; see the header.
#include "sources_base/colony/colony_camera.h"

#include "sources_base/colony/colony_screen.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/shell/finger_converter.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc_gfx.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>

// Moves the colony camera's heading, pitch, zoom and ground position from held keys, edge
// scrolling and gestures. The key step builds up speeds, caps them and lets them die away, and it
// also holds pitch and zoom inside their limits. The gesture handler either changes the camera at
// once or sets targets that the interpolated step turns into movement later. Scrolling and panning
// end in Colony_Move, which first takes over a position the view has held.
bool ColonyTurnLeft, ColonyTurnRight, ColonyTurnUp, ColonyTurnDown, ColonyZoomIn, ColonyZoomOut;
float RotateSpeed, ZoomSpeed, PitchSpeed;
float ColonyRealXPos = -1.0f, ColonyRealYPos = -1.0f;

namespace {

QTV_AT_START(Legacy_RegisterReset([] {
    ColonyTurnLeft = ColonyTurnRight = ColonyTurnUp = ColonyTurnDown = ColonyZoomIn = ColonyZoomOut = false;
    RotateSpeed = ZoomSpeed = PitchSpeed = 0;
    ColonyRealXPos = ColonyRealYPos = -1.0f;
}));

void colcam_limit(float& speed, double most) {
    if (std::fabs(speed) > most) speed = float(speed < 0 ? -most : most);
}

} // namespace

void Colony_CameraKeyStep() {
    if (ColonyTurnLeft) RotateSpeed -= 0.0035;
    if (ColonyTurnRight) RotateSpeed += 0.0035;
    if (ColonyZoomIn) ZoomSpeed += 1.7;
    if (ColonyZoomOut) ZoomSpeed -= 1.7;
    if (ColonyTurnUp) PitchSpeed -= 0.0025;
    if (ColonyTurnDown) PitchSpeed += 0.0025;
    // From rest, a held turn key gains 0.0035 a step against a loss of a tenth, so it runs into
    // this limit; a held zoom key levels off near 11.3 and a pitch key near 0.012, below theirs.
    colcam_limit(RotateSpeed, 0.02);
    colcam_limit(PitchSpeed, 0.02);
    colcam_limit(ZoomSpeed, 17);
    ColonyRotate += RotateSpeed;
    ColonyPitch += PitchSpeed;
    ColonyZoom += ZoomSpeed;
    // Damped after use, so the camera glides to rest once the key is released.
    RotateSpeed *= 0.9;
    ZoomSpeed *= 0.85;
    PitchSpeed *= 0.79;
    if (ColonyPitch < COLONY_PITCH_LOWEST) ColonyPitch = float(COLONY_PITCH_LOWEST);
    if (ColonyPitch > COLONY_PITCH_HIGHEST) ColonyPitch = COLONY_PITCH_HIGHEST;
    if (ColonyZoom > COLONY_ZOOM_MAX) ColonyZoom = COLONY_ZOOM_MAX;
    if (ColonyZoom < COLONY_ZOOM_MIN) ColonyZoom = COLONY_ZOOM_MIN;
}

void Colony_CameraInterpolatedStep() {
    if (AktKep != SCREEN_COLONY || Atlepes || Belep) return;
    if (!ControlConfig.gesture_enabled || !ControlConfig.gesture_interpolation) return;
    for (cValueInterpolator2* i : {&MoveX_Interpolator, &MoveY_Interpolator, &Zoom_Interpolator, &Rotate_Interpolator})
        i->Refresh(1.0f / 30);
    ColonyZoom = Zoom_Interpolator.GetValue();
    ColonyRotate = Rotate_Interpolator.GetValue();
    Colony_Move(int(MoveX_Interpolator.GetSpeed()), int(MoveY_Interpolator.GetSpeed()));
}

bool Colony_Move0(int a, int b) {
    const double r = ColonyRotate;
    const float u = float(std::cos(r) * a - std::sin(r) * b);
    const float v = float(std::cos(r) * b + std::sin(r) * a);
    // At zoom 200 the factor is 1; at the nearest zoom of 240 it is about 0.93 and at -1100 about
    // 3.17.
    const float f = (600 - ColonyZoom + 200) / 600;
    ColonyXStart -= u * f * 0.85;
    ColonyYStart -= v * f * 0.85;
    return true;
}

void Colony_Move(int dx, int dy) {
    if (ColonyRealXPos != -1.0f) {
        ColonyXStart = ColonyRealXPos;
        ColonyYStart = ColonyRealYPos;
        ColonyRealXPos = ColonyRealYPos = -1.0f;
    }
    // Colony_Move0 returns true, so each loop ends after one call with the full distance; the two
    // axes are applied one after the other.
    for (; dx != 0; dx += dx > 0 ? -1 : 1)
        if (Colony_Move0(dx, 0)) break;
    for (; dy != 0; dy += dy > 0 ? -1 : 1)
        if (Colony_Move0(0, dy)) break;
}

void Colony_Autoscroll() {
    if (ControlConfig.gesture_enabled || TutorialActive) return;
    if (AktKep != SCREEN_COLONY || Atlepes || Belep) {
        xSpeed = ySpeed = 0;
        return;
    }
    int tx = 0, ty = 0;
    if (!Mouse_Gomb) SpaceWar_AutoscrollCel(Mouse_Phys_x, Mouse_Phys_y, QTV_WIDTH, QTV_HEIGHT, &tx, &ty);
    // Both tests run in one pass, so a target that is no multiple of 5 is held from one side: at 5
    // with target 7 the speed goes to 10 and back to 5.
    if (xSpeed < tx) xSpeed += 5;
    if (xSpeed > tx) xSpeed -= 5;
    if (ySpeed < ty) ySpeed += 5;
    if (ySpeed > ty) ySpeed -= 5;
    if (xSpeed != 0 || ySpeed != 0) Colony_Move(xSpeed / 5, ySpeed / 5);
}

void ColonyGestureHandler(const sGestureData& g) {
    if (ControlConfig.gesture_interpolation) {
        MoveX_Interpolator.SetTargetSpeed(-0.1f * g.pan_x);
        MoveY_Interpolator.SetTargetSpeed(-0.1f * g.pan_y);
        if (RotationAllowed) Rotate_Interpolator.SetTargetSpeed(-8 * g.rotation);
        Zoom_Interpolator.SetTargetSpeed(4 * g.zoom);
        return;
    }
    if (RotationAllowed) {
        ColonyRotate -= 2 * g.rotation;
        // A heading beyond a few turns (or not a number) would keep the loop below from ever ending.
        if (!std::isfinite(ColonyRotate)) ColonyRotate = 0;
        // fmod keeps the sign and leaves less than one turn, so the loop then needs at most one
        // addition.
        if (ColonyRotate < -64 * KETPI_F) ColonyRotate = std::fmod(ColonyRotate, KETPI_F);
        while (ColonyRotate < 0) ColonyRotate += KETPI_F;
        ColonyRotate = float(std::fmod(double(ColonyRotate), 6.2831854820251465));
    }
    // Scales with the distance to 2560, so zooming is faster far out; the next key step applies
    // the limits.
    if (g.zoom != 0) ColonyZoom += ((2560 - ColonyZoom) / 10 / 5) * g.zoom * 80;
    Colony_Move(int(-g.pan_x), int(-g.pan_y));
}
