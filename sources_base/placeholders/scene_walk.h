// Stand-in for the 3D engine's shadow walks and auxiliary walks until they land: each call is recorded and draws
// or finds nothing.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>

struct XVBStruct;

// The shadow walks: the casters drawn into the shadow map, and the receivers' shadow-map coordinates.
void Kockashadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
void Kockarecshadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// The vertex-dump walk and the line-pick walk.
void Kocka2(const matrix33* matrix, const matrix33* camera, const PONTTYPE* position, XVBStruct* tree, int flag,
            float value, int level, uint32_t properties);
void Kocka3(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
