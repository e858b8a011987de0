// The legacy 3D engine's shadow map: one pass that views the scene along a fixed light direction into the shadow
// render target, drawing the casters and giving every vertex of the receiving meshes its coordinates in the map.
// The colony screen runs it before a frame whose shadows are out of date. Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

extern uint8_t lehetarnyek;        // shadows possible for the walk
extern PONTTYPE fenyegyenes;       // the light direction, (1, 1, 1) / sqrt(3) after a pass
extern PONTTYPE ffe;               // derived from it for the shadow walk
extern PONTTYPE shadowkp;          // the map's centre in its drawing units, (128, 128, 0)
extern float shadowzoom;           // map units per world unit, 1 / 32
extern matrix33 shadowinvmatrix;   // the transposed light-view rotation
extern void* fzbuffer;
extern void* fbuffer;

// One shadow pass; with shadows off nothing happens, not even a change of render target. The camera is the
// screen's own again afterwards.
void rendershadowmap();
// The shadow-map coordinates of a point in light view: ((x shadowzoom + 128) / 256, (y shadowzoom + 128) / 256).
void shadow_map_coordinates(const PONTTYPE* lightview, float* s, float* t);
