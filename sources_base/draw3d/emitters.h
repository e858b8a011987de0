// The legacy 3D engine's face emitters: a visible mesh's faces turned into screen-space vertices in the engine's
// vertex buffer and drawn as triangle (or line) lists, one batch per run of faces of one material; back faces
// culled, faces clipped at the near plane, vertex animation, and the additive self-illumination pass. Legacy
// thread.
#pragma once

#include <cstdint>

struct _D3DTLVERTEX;
struct FaceType;
struct PONTTYPE;
struct spsorttype;
struct VertType;
struct vertexnormal;
struct vertexuv;
struct XVOStruct;

// The vertex buffer every emitter fills from position 0. A batch is drawn (and the buffer started again) before
// a face could run past its end, so meshes of any size are drawn whole.
constexpr int TLVD_SIZE = 6000;
extern _D3DTLVERTEX tlvd[TLVD_SIZE];
// The vertices filled by the last emitter call (the outline pass redraws them).
extern int32_t hvv;
// The material bound for the faces being emitted; -1 before each mesh.
extern int32_t aktmat;
// The mesh draw: a position whose stamp equals it was already transformed in this draw. The walk steps it.
extern int32_t stamp;

// Each takes the node record, the face count, the positions, a camera-space scratch of one point per position
// (from the scratch stack), the normals, texture coordinates and faces, and the mesh.
// Near clipping, vertex animation and the self-illumination pass.
void kirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
           vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);
// No clipping: nodes wholly in front of the near plane.
void kirak2(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
            vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);
// The shadow receivers' twins of kirak2 and kirak: every vertex carries its position's shadow-map coordinates as
// the second texture pair; the shadow twins of depth pinning and picking, no self-illumination; shadowkirak clips
// both pairs and uses the stored positions (no vertex animation).
void shadowkirak2(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                  vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);
void shadowkirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                 vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);
// Buildings under construction and reflecting meshes: every face clipped at the node's cut height (property
// 0x1000000) and the near plane, with fog, and environment-mapped texture coordinates with property 0x4000.
void vagashatarkirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                     vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);
// The visible edges of every face as lines; no culling, no clipping.
void wirekirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
               vertexuv* uvs, FaceType* facelist, XVOStruct* mesh);

// Draws tlvd[first .. last - 1] again with the second texture of the current material, additively in the node's
// opacity; aktmat becomes -1 so that the next face binds its own texture again.
void selfillumkirak(int32_t* currentMaterial, const spsorttype* node, const XVOStruct* mesh, int first, int last);
