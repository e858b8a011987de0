// Small models of the legacy 3D engine for tests: a cube mesh, a two-level detail chain and containers with
// named children, built with the mesh allocators so that the engine can copy and free them like loaded models,
// and put into the mesh cache as if loaded.
#pragma once

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/mesh_objects.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A cube of half size h about the origin: 8 corners, 12 faces (two per side), one material, extents h.
inline XVOStruct* cube_mesh(float h = 1) {
    static const uint16_t faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                          {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    XVOStruct* mesh = AllocXVO(8, 12, 1, 0);
    for (int i = 0; i < 8; ++i) {
        mesh->vertices[i].x = (i == 1 || i == 2 || i == 5 || i == 6) ? h : -h;
        mesh->vertices[i].y = (i == 2 || i == 3 || i == 6 || i == 7) ? h : -h;
        mesh->vertices[i].z = i < 4 ? h : -h;
    }
    for (int f = 0; f < 12; ++f) {
        mesh->faces[f].a = faces[f][0];
        mesh->faces[f].b = faces[f][1];
        mesh->faces[f].c = faces[f][2];
    }
    mesh->extent[0] = mesh->extent[1] = mesh->extent[2] = h;
    return mesh;
}

// A cube whose next level of detail is a smaller, coarser one (a single face).
inline XVOStruct* lod_chain() {
    XVOStruct* fine = cube_mesh(1);
    fine->nextsize = 50;
    XVOStruct* coarse = AllocXVO(3, 1, 1, 0);
    coarse->faces[0] = FaceType{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    coarse->extent[0] = coarse->extent[1] = coarse->extent[2] = 1;
    fine->nextlevel = coarse;
    return fine;
}

// A detail chain of levels meshes, each switching to the next at nextsize 1; level n holds n + 1 faces, so the
// faces a walk counts tell the level it drew. The chain is freed with its first mesh.
inline XVOStruct* detail_chain(int levels) {
    XVOStruct* chain = nullptr;
    for (int level = levels - 1; level >= 0; --level) {
        XVOStruct* mesh = AllocXVO(3, level + 1, 0, 0);
        mesh->nextsize = 1;
        mesh->nextlevel = chain;
        chain = mesh;
    }
    return chain;
}

// A container holding the given children (null for a null box) under the given slot names, with the slot
// settings of a loaded hierarchy. The container owns its children.
inline XVBStruct* named_container(const std::vector<std::pair<std::string, XVBStruct*>>& children,
                                  float ex = 1, float ey = 1, float ez = 1) {
    XVBStruct* node = CreateXVBx();
    node->extent[0] = ex;
    node->extent[1] = ey;
    node->extent[2] = ez;
    for (const auto& [name, child] : children) {
        matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const int i = AddToXVB(&base, node, reinterpret_cast<XVOStruct*>(child));
        std::strncpy(node->boxes[i].name, name.c_str(), sizeof node->boxes[i].name - 1);
        node->boxes[i].inheritmask = 0xFFFAFFFF;
    }
    return node;
}

// Puts a model into the mesh cache as the first load of VectorDir + name leaves it (nothing handed out yet), so
// that LoadBox hands out the model and then copies of it without reading an archive. The cache owns the model.
inline void cache_model(const char* name, XVBStruct* model) {
    auto* entry = new objnamstruct;
    entry->path = std::string(VectorDir) + name;
    entry->items.push_back(model);
    entry->next = obj.head;
    obj.head = entry;
}

// The entries of the mesh cache.
inline int cache_entries() {
    int n = 0;
    for (const objnamstruct* e = obj.head; e; e = e->next) ++n;
    return n;
}

inline XVBStruct* as_node(XVOStruct* mesh) { return reinterpret_cast<XVBStruct*>(mesh); }
inline XVOStruct* as_mesh(XVBStruct* node) { return reinterpret_cast<XVOStruct*>(node); }

} // namespace testsupport
