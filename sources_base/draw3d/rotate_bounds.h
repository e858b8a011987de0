// Bounding volumes of the 3D engine: the two passes that bring a freshly loaded hierarchy into its normalised form
// (meshes about their own pivot with a largest extent of 1 per axis, each slot scaled and placed inside its
// parent, the root's half extents), the face planes used for back-face culling, and two box helpers.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct XVBStruct;
struct XVOStruct;

// Per axis (row): minimum, maximum and the pivot of the last extents pass over a root.
extern matrix33 befoglalomatrix;
// Set by the caller before an extents pass: the global bounds are still empty.
extern uint8_t elsobefoglalo;

// The extents pass: places the node at position with matrix, rewrites mesh positions into the root's frame and
// leaves each child's bounds block (minimum, maximum, pivot per axis) in its slot's worldmatrix; a root's bounds
// merge into befoglalomatrix. Answers 0; a null node does nothing.
int kilogasvizsgalat(XVBStruct* node, PONTTYPE position, const matrix33* matrix);
// The normalisation pass of a node against the bounds block that describes it. Answers 0.
int boxujraszamol(XVBStruct* node, const matrix33* bounds);
// Every face's unit plane normal (b - a) x (c - a) and distance normal . a; a normal shorter than 0.00001 is kept
// as it is.
void CalcCullPoints(XVOStruct* mesh);
// The mean of eight points (x, y, z).
void kozeppont(const PONTTYPE* points, PONTTYPE* out);
// The radius of the sphere around a box given by a scale matrix: |2 diagonal|.
float befoglalogombsugar(const matrix33* matrix);
