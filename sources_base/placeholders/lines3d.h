// Stand-in for the 3D engine's lines, beams, flares and markers until they land: the beam and the flare record their
// calls and keep what they were given, so that tests read the drawn points back.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>
#include <vector>

struct textureDescriptor_;
struct VONALTYPE;

// An additive textured beam along spans + 1 points (each point's fourth word its colour); recorded with spans, the
// points kept in kiralyvonalhuzo_Pontok.
void kiralyvonalhuzo(const PONTTYPE* points, float thickness, int spans, float textureScale, float textureOffset,
                     textureDescriptor_* texture);
// An additive textured lens flare at the point; recorded, the point, size and texture kept.
void kiralyflarerajzolo(const PONTTYPE* point, float size, textureDescriptor_* texture);

extern std::vector<PONTTYPE> kiralyvonalhuzo_Pontok;
extern textureDescriptor_* kiralyvonalhuzo_Textura;
extern PONTTYPE kiralyflarerajzolo_Pont;
extern float kiralyflarerajzolo_Meret;
extern textureDescriptor_* kiralyflarerajzolo_Textura;
// Draws a list of 3D line segments with the current camera; recorded with the count.
void Lines(VONALTYPE* lines, int count);
// The selection marker of a node placed by matrix at origin (camera space); recorded with the colour.
void kijeloles(const matrix33* matrix, const PONTTYPE* origin, uint32_t colour);
