// Stand-in for the 3D engine's beams and flares until they land: the beam and the flare record their calls and
// keep what they were given, so that tests read the drawn points back.
#pragma once

#include "sources_base/3drout.h"

#include <vector>

struct textureDescriptor_;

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
