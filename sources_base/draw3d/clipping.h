// The legacy 3D engine's node visibility and polygon clipping: children culled by their bounding sphere against
// the side planes of the view and classified by the corners of their box against the near plane, and triangles
// clipped at the near plane or at a building's cut height, at most one triangle appended per clip. Legacy
// thread.
#pragma once

#include <cstdint>

struct _D3DTLVERTEX;
struct BoxType;
struct spsorttype;

// While a triangle is clipped its vertices carry camera-space x, y, z and the clip code (32: behind the near
// plane) as an integer in rhw.
constexpr int32_t CLIP_NEAR = 32;
int32_t clipcode(const _D3DTLVERTEX* v);
void setclipcode(_D3DTLVERTEX* v, int32_t code);

// Side-plane test of a relatively placed child; sets its node matrix, culled and must-clip bytes.
void lathatosagvizsgalat(const spsorttype* parent, spsorttype* child, const BoxType* slot);
// Near-plane classification of a child by the eight corners of its box.
void merrelogkibeallit(const spsorttype* parent, spsorttype* child, const BoxType* slot);

// Clip the triangle at buffer[first .. first + 2]; an appended triangle goes to buffer[*fill ..] and *fill grows
// by 3. codes collects the codes of the vertices made. Answer the triangles appended (0 or 1).
int clippolygon(_D3DTLVERTEX* buffer, int32_t plane, int first, int* fill, int32_t* codes);
int shadowclippolygon(_D3DTLVERTEX* buffer, int32_t plane, int first, int* fill, int32_t* codes);
// At the cut plane: what lies below the node's cut height goes.
int clippolygonvagashatar(_D3DTLVERTEX* buffer, int first, int* fill, const spsorttype* node, int32_t* codes);

// The vertex where the edge a-b meets the plane (out may be a).
void cliptlvertex(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, int32_t plane, int32_t* codes);
void shadowcliptlvertex(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, int32_t plane,
                        int32_t* codes);
void cliptlvertexvh(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, float height, int32_t* codes);
// The cut value of a camera-space point as the emitters hold it: its first world coordinate in the camera's
// rotation frame.
float vagasertek(const _D3DTLVERTEX* v);
