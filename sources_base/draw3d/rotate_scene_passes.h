// Walks of the 3D engine's scene tree that draw nothing of the scene itself: the shadow map's casting and receiving
// passes, the scene vertex list, the pick line, the segment test and the empty walk. Children are placed as the
// drawing walk places them statically, without levels of detail by size, view-volume test, animation or lights.
// Legacy thread.
#pragma once

#include "sources_base/draw3d/3drout.h"

#include <cstdint>

struct XVBStruct;

// Draws the casting meshes (bit 0x400000) of the node's subtree into the current target as flat grey triangles at
// their shadow-map pixels; the node's detail chain is not followed.
void Kockashadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// Gives every vertex of the receiving meshes (bit 0x800000) its shadow-map coordinates, on every detail level.
void Kockarecshadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// Appends the world positions of the marked meshes (bit 0x400) to the scene vertex list; each such mesh keeps the
// inverse of its placement and its origin. The rotation, flag, fade and frame travel down the tree unused.
void Kocka2(const matrix33* matrix, const matrix33* rotation, const PONTTYPE* position, XVBStruct* tree, int flag,
            float fade, int frame, uint32_t properties);
// Updates the nearest hit of the pick line egyenes1-egyenes2 on the target meshes (bit 0x100000).
void Kocka3(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// Whether the segment a-b is blocked by a triangle of the nodes with bit 0x400000 (no caller in the game).
bool Kocka4(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties,
            const PONTTYPE* a, const PONTTYPE* b);
// Does nothing.
void Kocka5(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
