// Lines and effects of the 3D engine that are not meshes: camera-space lines with near-plane clipping, screen lines
// at a camera depth, the short brackets of a selection marker, circles, additive textured beams and flares, and the
// line lists of scene entries and of the scene, clipped at the near plane and at the edges of the logical screen.
// Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstddef>
#include <cstdint>

struct _D3DTLVERTEX;
struct textureDescriptor_;

// One segment of a line list, in world coordinates; colours are bytes R, G, B, A with A a transparency (0
// opaque); a start colour of 0 leaves the segment out.
struct VONALTYPE {
    float start[3];
    uint32_t startcolor;
    float end[3];
    uint32_t endcolor;
};
static_assert(sizeof(VONALTYPE) == 32);
static_assert(offsetof(VONALTYPE, end) == 16);

// A camera-space line, normally blended, with depth test and writes; cut at the near plane.
void line3d(PONTTYPE a, PONTTYPE b, uint32_t colour);
// The same with each end's colour in its fourth word, without depth writes, fog off.
void line3d2(PONTTYPE a, PONTTYPE b);
// A line between screen points at their camera depths, additive, without depth test; the colour's alpha is a
// transparency.
void line3d3(PONTTYPE a, PONTTYPE b, uint32_t colour);
// The two end stubs of a camera-space line, 15 % of its length each.
void line3dsz(PONTTYPE a, PONTTYPE b, uint32_t colour);
// The corner brackets of the cube of half size 1 placed by matrix at position (camera space).
void kijeloles(const matrix33* matrix, const PONTTYPE* position, uint32_t colour);
// n screen lines around the centre, the first point at (c.x, c.y + r).
void kor(PONTTYPE centre, float radius, int n, uint32_t colour);
// An additive textured beam along count + 1 world points (each point's fourth word its colour), half width
// thickness at each point's depth, the texture's v running from start over span; nothing when count is 0.
void kiralyvonalhuzo(const PONTTYPE* points, float thickness, int count, float textureScale, float textureOffset,
                     textureDescriptor_* texture);
// An additive textured square of half size size at a world point (its fourth word the colour); nothing when the
// point is not in front of the eye.
void kiralyflarerajzolo(const PONTTYPE* point, float size, textureDescriptor_* texture);
// A colour whose alpha byte is a transparency (0 opaque) as an opaque colour: each of R, G, B x (255 - A) / 256.
uint32_t opaque_colour(uint32_t colour);
// out = a + (b - a) t (x, y, z); answers out.z.
float ujpont(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out, float t);

// Draws a line list with the camera alone, additive, with depth test.
void Lines(VONALTYPE* lines, int count);
// Clip a projected segment at x = 1, x = 639, y = 1 and y = 639; a segment wholly outside is emptied.
void lineleftclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b);
void linerightclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b);
void lineupclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b);
void linedownclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b);
// Both vertices at (0, 0), depth and rhw 0.5, black, without specular.
void clearline(_D3DTLVERTEX* a, _D3DTLVERTEX* b);
