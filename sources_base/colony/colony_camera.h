// The colony camera's movement: the held keys with their speeds and limits, the interpolated camera of touch
// control, edge scrolling, two-finger gestures and the step along the screen's axes in the current heading.
// Legacy thread only.
#pragma once

#include <cstdint>

struct sGestureData;

// Camera keys held (the colony keyboard sets them; entry and the keyboard reset clear them).
extern bool ColonyTurnLeft, ColonyTurnRight, ColonyTurnUp, ColonyTurnDown, ColonyZoomIn, ColonyZoomOut;
// Speeds of the key camera, per 10 ms; they keep their values between screens.
extern float RotateSpeed, ZoomSpeed, PitchSpeed;
// The position the view held the camera at to keep it inside the terrain, -1 when it did not; the next move starts
// from there.
extern float ColonyRealXPos, ColonyRealYPos;

// The limits the camera is held within.
constexpr float COLONY_ZOOM_MIN = -1100, COLONY_ZOOM_MAX = 240;
constexpr double COLONY_PITCH_LOWEST = -1.4922565104551517; // -85.5 degrees
constexpr float COLONY_PITCH_HIGHEST = -0.05f;

// Moves the camera by dx along the screen's horizontal axis and dy along its vertical one, in the current heading.
void Colony_Move(int dx, int dy);
// One step; the closer the camera, the smaller the step. Always true.
bool Colony_Move0(int dx, int dy);
// Edge scrolling; every 10 ms pass outside screen changes, for any screen.
void Colony_Autoscroll();
// One two-finger gesture on the colony screen.
void ColonyGestureHandler(const sGestureData& gesture);
// The held keys' step with its limits, every 10 ms whatever the screen.
void Colony_CameraKeyStep();
// The interpolated camera of touch control, every 10 ms after the key step; only on the colony screen outside
// screen changes, with gestures and their interpolation configured.
void Colony_CameraInterpolatedStep();
