// Stand-in for the 3D engine's scene walk until it lands: the depth pinning of emitted vertices (as the walk does
// it) and the mouse pick of drawn triangles (recorded, no hit). Each call is recorded.
#pragma once

#include <cstdint>

struct _D3DTLVERTEX;
struct XVOStruct;

// Sets z and rhw of the emitted vertices tlvd[first .. last - 1] to 0.5.
void nozbmbeallit(int first, int last);
void shadownozbmbeallit(int first, int last);
// Tests the triangles of a drawn batch against the pick point.
void pontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
void shadowpontteszt(_D3DTLVERTEX* vertices, int count, XVOStruct* mesh);
