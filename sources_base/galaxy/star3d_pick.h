// Picking on the galaxy map: the planet or fleet under a pointer position, with repeated clicks stepping through
// the units that overlap there; the point of the galaxy plane under a screen point; and the reset of the map's
// held keys. Legacy thread only.
#pragma once

#include <cstdint>

// The held keys of the galaxy map (set by its keyboard handler).
extern bool KeyboardZoomKi, KeyboardZoomBe, KeyboardPitchFel, KeyboardPitchLe, KeyboardRotateBal, KeyboardRotateJobb;
extern int32_t KeyboardZoomKi2, KeyboardZoomBe2;

// The squared distance in logical pixels between the screen point and the map position as the camera shows it; a
// position behind the camera is out of reach (the largest float).
float Tavolsag(float sx, float sy, float x, float y);
// The squared distance in logical pixels between the screen point and planet p (1 to the planets in play) as the map
// shows it: its star's point, its body on the orbit (0 on it) and its name (0 on it).
float PlanetPickDistance(float sx, float sy, int p);
// The same for fleet f (in use): its point, its mark as drawn (0 on it) and its written name (0 on it).
float FleetPickDistance(float sx, float sy, int f);
// The fleet (kind 2) or planet (kind 1) under the pointer, 0 and kind 0 for none. current is the selection code of
// what is selected or targeted now (a fleet index, a negated planet index, 0): a click on a crowded spot with that
// unit current picks the next lower-ranked one. skipActiveFleet leaves out AktFleet; hostileOnly keeps to foreign,
// unfriendly fleets and owned foreign, unfriendly planets.
int SelectNearestUnit(float sx, float sy, float scale, int current, int* kind, bool skipActiveFleet, bool hostileOnly);
// The nearest planet of the local empire within the pick radius (found 1), or 0 (found 0).
int SelectNearestPlanet(float sx, float sy, float scale, int* found);
// The map position where the line of sight through the logical screen point meets the galaxy plane.
void get_pos(double sx, double sy, float* x, float* y);
// The same for an offset from the screen's centre (320, 240).
void get_radarpos(double dx, double dy, float* x, float* y);
// Truncation toward zero.
int ftoi(float value);
// Releases every held galaxy-map key.
void StarmapResetKeyboardAndMouse();
