// Stand-in for the 3D engine's bounding volumes and culling planes until they land: the face planes are computed
// as the real pass does (the loaders and the emitters need them), the extents pass answers the root's own extents
// about its reference point and the normalisation pass leaves the model as it is. The two passes are recorded.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>

struct XVBStruct;
struct XVOStruct;

// Per axis (row): minimum, maximum and the reference coordinate of the last extents pass of a root.
extern matrix33 befoglalomatrix;
// Set by the caller before an extents pass: the bounds are still empty.
extern uint8_t elsobefoglalo;

// The extents pass over a freshly loaded tree placed at position with matrix. The stand-in takes the matrix's
// diagonal as the half extents about the position. Answers 0.
int kilogasvizsgalat(XVBStruct* node, PONTTYPE position, const matrix33* matrix);
// The normalisation pass against the node's bounds block; the stand-in changes nothing. Answers 0.
int boxujraszamol(XVBStruct* node, const matrix33* bounds);
// The centre of eight points (x, y, z).
void kozeppont(const PONTTYPE* points, PONTTYPE* out);
// Every face's unit plane normal (b - a) x (c - a) and distance normal . a; a normal shorter than 0.00001 is kept
// as it is.
void CalcCullPoints(XVOStruct* mesh);
