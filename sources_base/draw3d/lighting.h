// The legacy 3D engine's vertex lighting: one colour per normal record of a mesh from the lights that reach the
// node and its opacity, kept in the normals until the mesh is marked for relighting; and the environment-mapping
// texture coordinates of an emitted vertex. Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct _D3DTLVERTEX;
struct spsorttype;
struct VertType;
struct vertexnormal;
struct XVOStruct;

// Non-zero when the mesh being drawn must be relit (set by the scene walk).
extern uint8_t aktfenyvaltozik;
// The transposed normal matrix of the node being lit.
extern matrix33 aktinvm;
// The drawn node's opacity byte in all four bytes of a colour word (set by the scene walk).
extern uint32_t rgbac;

// The opacity byte of a node: 255 - 255 t rounded to the nearest (ties to even), t the node's transparency or,
// when that is 0, the transparency of the mesh's first material.
uint8_t opacitybyte(const spsorttype* node, const XVOStruct* mesh);
// Lights the first count normal records of the mesh for the node (points is not read): colours are bytes R, G, B,
// A; the second colour is the specular one.
void fenyekszamolasa(const VertType* points, vertexnormal* normals, int count, const spsorttype* node,
                     const XVOStruct* mesh, uint8_t opacity);
// The environment-mapping texture coordinates of an emitted vertex: d = normalize(-camera - p), u = d.x - n.x,
// v = d.y - n.y, camera being the node's camera position in the mesh's own frame.
void envszamol(const vertexnormal* normal, const VertType* vertex, const PONTTYPE* camera, _D3DTLVERTEX* out,
               const spsorttype* node);
