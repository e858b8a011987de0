// The legacy 3D engine's mesh hierarchies and mesh objects: hierarchy (".xvb") and mesh (".xvo") entries of the
// open mesh archive read into containers and meshes with their chains of lower-detail models, duplicate vertex
// data merged, the bounds of a fresh model, deep copies, release, and the re-reading of animation and vertex data
// when an archive is replaced while the game runs. Legacy thread; the archive reader holds one archive at a time.
#pragma once

#include "sources_base/draw3d/3dsystem.h"

#include <cstdint>

// Set by a caller before a load to skip the bounds pass of the new root; cleared by every load.
extern uint8_t nemkellboxszamolas;

// Opens the archive of name, loads its root hierarchy entry (named name), marks it a loaded root, runs the bounds
// pass and closes the archive. Null when the root entry is missing or damaged.
XVBStruct* LoadXVBx(const char* name, const char* prefix, bool flag1, void* parent, int index, bool flag2, bool flag3);
// The container of the hierarchy entry name of the open archive with its children (prefix + child name + ".xvb",
// else ".xvo") and its next-detail level; null when the entry is missing or damaged. The flags go to the
// material loader.
XVBStruct* LoadXVB(const char* name, const char* prefix, bool flag1, XVBStruct* parent, int index, bool flag2,
                   bool flag3);
// The mesh of the mesh entry name of the open archive with its materials and next-detail mesh; null when the
// entry is missing or damaged.
XVOStruct* LoadObject(const char* name, const char* prefix, bool flag1, XVBStruct* parent, int index, bool flag2,
                      bool flag3);
// Merges positions closer than 0.001, equal normals (when mergeNormals) and equal texture coordinates of a mesh
// of more than 2 faces, and remaps its faces.
void optimizeobject(XVOStruct* mesh, bool mergeNormals);
// The bounds pass of a fresh root: its half extents (and its scale when they were the default 1024) from its
// contents.
void BoxUjraszamol(XVBStruct* root);
// A deep copy of a container or mesh tree with the given parent and slot index; null for null. Texture records
// stay shared, materials are new; slots lose their light lists and hidden marks.
XVBStruct* cloneXVB(XVBStruct* node, XVBStruct* parent, int index);
// Re-read the animation keys of a container, or the vertex data of a mesh (a container goes to its keys), from
// the open archive. A reload whose counts no longer match the node is refused and changes nothing.
void ReloadXVBAnimData(XVBStruct* container);
void ReloadObjectVertexData(XVBStruct* node);
// A new empty container: extents 1024, scale 1, nothing below it.
XVBStruct* CreateXVBx();
// Readies a kept model for reuse: with deep every slot loses its light list and becomes unhidden, recursively,
// and the walk markers are cleared; without deep nothing changes.
void ClearXVBx(XVBStruct* container, bool deep);
// Frees a container (or a mesh): its slots' light lists; with deep the models in its slots; its next-detail chain
// always; its keys, slots and itself. Every container freed loses its id.
void FreeXVBx(XVBStruct* container, bool deep);
// Frees a mesh, its owned materials and its next-detail chain; null does nothing.
void FreeXVOx(XVOStruct* mesh);
// Clears every link to node in tree (slots and detail links), tree itself excepted.
void NULLXVB(XVBStruct* tree, XVBStruct* node);
// The container when it is a root loaded from an archive, else null.
XVBStruct* GetXVBRoot(XVBStruct* container);

// A blank mesh of one block with every count equal to vertices (normals (1, 0, 0), fog 255, stamps -1, edge flags
// 7) and one new owned empty material per material slot; for models built in code.
XVOStruct* AllocXVO(int vertices, int faces, int materials, int frames);
