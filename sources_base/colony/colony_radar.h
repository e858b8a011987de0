// The colony screen's radar in the lower right corner: the whole surface at two grid cells per pixel with the
// buildings, the ground battle's units and the outline of the ground the camera sees. Legacy thread only.
#pragma once

#include <cstdint>

// The radar square on the 640 x 480 screen, edges included.
constexpr int COLONY_RADAR_X1 = 522, COLONY_RADAR_Y1 = 362, COLONY_RADAR_X2 = 621, COLONY_RADAR_Y2 = 461;

// Noise frames shown so far while the radar is jammed.
extern int32_t radarzajcounter;

// An enemy jammer is on the shown planet's battlefield and the local player has no radar turret there.
bool ColonyRadarJammed();
// The radar's picture: the planet's terrain, or the next noise frame while jammed.
void ColonyRadarBackground();
// The radar's contents; the argument has no effect.
void DrawRadar(bool ownRadar);
// The world ground point (x, z) seen at the screen point (320 + dx, 240 + dy) with the last frame's camera.
void get_cradarpos(double dx, double dy, float* x, float* z);
// A world ground point on the radar.
void ColonyRadarPixel(float x, float z, float* px, float* py);
