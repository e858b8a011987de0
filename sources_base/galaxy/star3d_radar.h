// The galaxy map's radar display: every frame one circle per radar source of the local player and his allies, a
// ring of marks on each, the marks inside other circles removed so that only the outline of the covered area is
// drawn, translucent spheres for the circles not swallowed by others; and the small radar map of the lower panel.
// Rebuilt from nothing every frame, nothing saved. Legacy thread only.
#pragma once

#include <cstdint>

struct RadarKorTipus {
    float x, y;       // centre on the map
    float radius;     // reach in map units
    uint8_t removed;  // 1: inside others, not shown
    uint16_t first;   // its first mark
    uint16_t last;    // its last mark
    int16_t source;   // the planet number, or minus the fleet number
};
struct RadarPontTipus {
    float x, y;
    int16_t circle;   // 0: removed
    int16_t source;
};

constexpr int MAX_RADAR_KOR = 400;
constexpr int MAX_RADAR_PONT = 4000;

extern RadarKorTipus RadarKorok[MAX_RADAR_KOR + 1];   // 1 to HanyRadarKor
extern int32_t HanyRadarKor;
extern RadarPontTipus RadarPontok[MAX_RADAR_PONT + 1]; // 1 to HanyRadarPont
extern int32_t HanyRadarPont;
// Circles 1 to StarmapRadarFlottaHatar come from planets, the rest from fleets; the planet circles' marks are the
// first StarmapRadarFlottaHatarParticle.
extern int32_t StarmapRadarFlottaHatar, StarmapRadarFlottaHatarParticle;
// 1, fading to 0 as the camera closes in on a planet (zoom 580 to 590).
extern float StarmapRadarRangeAtlatszosagSzorzoBolygoBezoomolasMiatt;
// The map points at the corners of the view, kept while the battle fade runs.
extern float lastfrom1[2], lastto1[2], lastfrom2[2], lastto2[2];

// Rebuilds circles, marks, the radar particles and the spheres.
void RadarRangeKi();
// Adds a circle with its ring of 16, 24 or 32 marks (by radius); nothing once 400 circles exist.
void RadarRangeReszKi(int source, float x, float y, float radius);
// Adds a mark; nothing once 4000 exist.
void AddRadarParticle(int source, int circle, float x, float y);
// Removes the marks and circles inside others, fills the radar particles and shows and places the spheres.
void CopyRadarParticles();
// The circles the last CopyRadarParticles compared with all the others, 0 when the circles and marks came as in the
// call before and it kept what that one removed.
long StarmapRadarCircleTests();
// The radar map of the lower panel: fleets, planets and the outline of the view.
void GFX_StarmapRadar();
