// Stand-in for the 3D engine's scene walk until it lands: the depth pinning of emitted vertices (as the walk does
// it), the mouse pick of drawn triangles (no hit) and the shadow walks (nothing drawn). Each call is recorded.
#pragma once

#include "sources_base/3drout.h"

#include <cstdint>

struct _D3DTLVERTEX;
struct spsorttype;
struct XVBStruct;
struct XVOStruct;

// Sets z and rhw of the emitted vertices tlvd[first .. last - 1] to 0.5.
void nozbmbeallit(int first, int last);
void shadownozbmbeallit(int first, int last);
// Tests the triangles of a drawn batch against the pick point.
void pontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
void shadowpontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
// The shadow walks: the casters drawn into the shadow map, and the receivers' shadow-map coordinates.
void Kockashadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
void Kockarecshadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// The drawing walk of a node record's subtree, the vertex-dump walk and the line-pick walk.
void Kocka(spsorttype* record);
void Kocka2(const matrix33* matrix, const matrix33* camera, const PONTTYPE* position, XVBStruct* tree, int flag,
            float value, int level, uint32_t properties);
void Kocka3(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties);
// The walk's counter, reset every frame, and the flag that the frame's main light list is still to be filled.
extern int32_t maxszamlalo;
extern uint8_t beginrender;
extern int32_t mainhanyfeny;
// The record the last Kocka call was given (tests read the root record).
extern spsorttype Kocka_Record;
