// Stand-in for the 3D engine's mesh hierarchies until they land: the loader answers what a test source builds
// for the name (nothing by default), and the copy, release, reset and creation of containers and meshes work on
// the node types of the scene tree. Each call is recorded.
#pragma once

#include "sources_base/3dsystem.h"

// Loads the model of name from its archive under VectorDir; null when it is not there. The stand-in asks
// LoadXVBx_Source and marks what it answers as a loaded root.
XVBStruct* LoadXVBx(const char* name, const char* objectname, bool flag, void* parent, int index, bool a, bool b);
// Builds the model of a name for the stand-in loader (tests set it; null: no model is found).
extern XVBStruct* (*LoadXVBx_Source)(const char* name);
// A deep copy of a container or mesh tree with the given parent and slot index; null for null. Texture records
// stay shared; slots lose their light lists and hidden marks.
XVBStruct* cloneXVB(XVBStruct* node, XVBStruct* parent, int index);
// Frees a node: its slots' light lists; with deep the models in its slots; its next-detail chain always; its keys,
// slots and itself. Every container freed loses its id.
void FreeXVBx(XVBStruct* node, bool deep);
// Readies a kept model for reuse: with deep every slot loses its light list and becomes unhidden, recursively.
void ClearXVBx(XVBStruct* node, bool deep);
// A new empty container.
XVBStruct* CreateXVBx();

// A mesh of one block with every count equal to vertices (the arrays zeroed, normals (1, 0, 0), fog 255, stamps
// -1, edge flags 7) and one new owned material per material slot; for the loaders' stand-in and test fixtures.
XVOStruct* AllocXVO(int vertices, int faces, int materials, int frames);
// Frees a mesh, its owned materials and its next-detail chain.
void FreeXVOx(XVOStruct* mesh);
