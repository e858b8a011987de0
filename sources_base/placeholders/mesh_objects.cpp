// Stand-in for the mesh hierarchies; see the header.
#include "sources_base/placeholders/mesh_objects.h"

#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <cstdlib>
#include <cstring>

// Builds, copies, resets and frees trees whose nodes are either containers or meshes, both passed
// around as XVBStruct pointers. Bit 0 of obj marks a mesh, and the recursive helpers test it
// before they treat a node as a container. A mesh is a single block with its arrays inside, while
// a container has separate blocks for itself, its slots and its keys. Copying, freeing and
// clearing record one call and then recurse through the private helpers, so a whole tree leaves
// one such entry in the call log.
XVBStruct* (*LoadXVBx_Source)(const char* name) = nullptr;

namespace {

constexpr size_t animation_key_size = 84;

// Reads obj through the container type even when the node is a mesh, so both structs must keep obj
// at the same place. Null answers false, so callers check for null themselves.
bool is_mesh(const XVBStruct* node) { return node && (node->obj & 1); }

// Rounds up to a multiple of 8: 13 gives 20 with the low three bits cleared, which is 16, and 16
// stays 16.
size_t align8(size_t n) { return (n + 7) & ~size_t(7); }

struct mesh_counts {
    int positions, uvs, normals, faces, materials, frames, vertices;
};

// One block: header, positions, faces, per-frame data, normals, texture coordinates, edge flags, material pointers.
XVOStruct* alloc_mesh(const mesh_counts& n) {
    // The offsets are summed before anything is allocated, so that one calloc holds the header and
    // every array and one free releases them. Rounding each part up to 8 keeps the next one
    // aligned.
    size_t size = align8(sizeof(XVOStruct));
    const size_t at_vertices = size;
    size += align8(sizeof(VertType) * size_t(n.positions));
    const size_t at_faces = size;
    size += align8(sizeof(FaceType) * size_t(n.faces));
    const size_t at_frames = size;
    // Six floats per vertex and frame: 2 frames of 100 vertices take 4 * 6 * 2 * 100 = 4800 bytes.
    size += align8(sizeof(float) * 6 * size_t(n.frames) * size_t(n.vertices));
    const size_t at_normals = size;
    size += align8(sizeof(vertexnormal) * size_t(n.normals));
    const size_t at_uvs = size;
    size += align8(sizeof(vertexuv) * size_t(n.uvs));
    const size_t at_edges = size;
    size += align8(size_t(n.faces));
    const size_t at_materials = size;
    size += sizeof(XVMStruct*) * size_t(n.materials);
    // The zeroed block leaves the material slots and nextlevel null, which FreeXVOx relies on to
    // skip them.
    char* block = static_cast<char*>(std::calloc(1, size));
    auto* mesh = reinterpret_cast<XVOStruct*>(block);
    mesh->obj = 1;
    mesh->numframes = n.frames;
    mesh->hanyvertex = n.vertices;
    mesh->hanypont = n.positions;
    mesh->hanyuv = n.uvs;
    mesh->hanynormal = n.normals;
    mesh->hanyface = n.faces;
    mesh->hanymaterial = n.materials;
    mesh->vertices = reinterpret_cast<VertType*>(block + at_vertices);
    mesh->faces = reinterpret_cast<FaceType*>(block + at_faces);
    // Without frames this part has no size and its offset equals that of the normals, so the
    // pointer is null instead.
    mesh->framedata = n.frames > 0 ? reinterpret_cast<float*>(block + at_frames) : nullptr;
    mesh->normals = reinterpret_cast<vertexnormal*>(block + at_normals);
    mesh->uvs = reinterpret_cast<vertexuv*>(block + at_uvs);
    mesh->edges = reinterpret_cast<uint8_t*>(block + at_edges);
    mesh->materials = reinterpret_cast<XVMStruct**>(block + at_materials);
    return mesh;
}

XVMStruct* copy_material(const XVMStruct* m) {
    if (!m) return nullptr;
    auto* copy = static_cast<XVMStruct*>(std::malloc(sizeof(XVMStruct)));
    *copy = *m;
    // The copy belongs to its new mesh even if the source was not owned, so FreeXVOx releases it.
    copy->owned = 1;
    return copy;
}

XVOStruct* clone_mesh(const XVOStruct* mesh, XVBStruct* parent, int index) {
    // The top bit of numframes is masked off only for sizing; the header copy below carries the
    // source's numframes over unchanged.
    const mesh_counts n{mesh->hanypont, mesh->hanyuv,       mesh->hanynormal,          mesh->hanyface,
                        mesh->hanymaterial, mesh->numframes & 0x7FFFFFFF, mesh->hanyvertex};
    XVOStruct* copy = alloc_mesh(n);
    // The header but the array pointers, then the arrays.
    XVOStruct arrays = *copy;
    *copy = *mesh;
    // The header copy has just replaced the array pointers with the source's. Putting the new
    // block's pointers back keeps the two meshes from sharing arrays.
    copy->materials = arrays.materials;
    copy->vertices = arrays.vertices;
    copy->faces = arrays.faces;
    copy->framedata = arrays.framedata;
    copy->normals = arrays.normals;
    copy->uvs = arrays.uvs;
    copy->edges = arrays.edges;
    std::memcpy(copy->vertices, mesh->vertices, sizeof(VertType) * size_t(n.positions));
    std::memcpy(copy->faces, mesh->faces, sizeof(FaceType) * size_t(n.faces));
    if (copy->framedata && mesh->framedata)
        std::memcpy(copy->framedata, mesh->framedata, sizeof(float) * 6 * size_t(n.frames) * size_t(n.vertices));
    std::memcpy(copy->normals, mesh->normals, sizeof(vertexnormal) * size_t(n.normals));
    std::memcpy(copy->uvs, mesh->uvs, sizeof(vertexuv) * size_t(n.uvs));
    std::memcpy(copy->edges, mesh->edges, size_t(n.faces));
    for (int i = 0; i < n.materials; ++i) copy->materials[i] = copy_material(mesh->materials[i]);
    copy->parent = parent;
    copy->parentmb = index;
    copy->fenyvaltozik = 0;
    // A further detail level stands in the same slot, so it gets the same parent and index.
    copy->nextlevel = mesh->nextlevel ? clone_mesh(mesh->nextlevel, parent, index) : nullptr;
    return copy;
}

XVBStruct* clone_node(XVBStruct* node, XVBStruct* parent, int index) {
    if (!node) return nullptr;
    if (is_mesh(node))
        return reinterpret_cast<XVBStruct*>(clone_mesh(reinterpret_cast<XVOStruct*>(node), parent, index));
    auto* copy = static_cast<XVBStruct*>(std::malloc(sizeof(XVBStruct)));
    *copy = *node;
    copy->parent = parent;
    copy->parentmb = index;
    copy->walked = 0;
    // The masked frame count times the slots times the key size: 10 frames and 3 slots give 10 * 3
    // * 84 = 2520 bytes.
    const size_t keys = size_t(node->numframes & 0x7FFFFFFF) * size_t(node->hanybox) * animation_key_size;
    // Cleared first, because the struct copy brought the source's pointer along and both nodes
    // would otherwise free the same keys.
    copy->framedata = nullptr;
    if (node->framedata && keys) {
        copy->framedata = std::malloc(keys);
        std::memcpy(copy->framedata, node->framedata, keys);
    }
    copy->boxes = nullptr;
    if (node->hanybox > 0) {
        copy->boxes = static_cast<BoxType*>(std::malloc(sizeof(BoxType) * size_t(node->hanybox)));
        std::memcpy(copy->boxes, node->boxes, sizeof(BoxType) * size_t(node->hanybox));
        for (int i = 0; i < node->hanybox; ++i) {
            BoxType& slot = copy->boxes[i];
            slot.hidden = 0;
            slot.lightcount = 0;
            // The light list stays with the source; a shared pointer would be freed once for each
            // tree.
            slot.lights = nullptr;
            slot.mesh = clone_node(node->boxes[i].mesh, copy, i);
        }
    }
    copy->nextlevel = clone_node(node->nextlevel, parent, index);
    return copy;
}

void free_node(XVBStruct* node, bool deep) {
    if (!node) return;
    if (is_mesh(node)) {
        // A mesh goes as a whole whatever deep says, and FreeXVOx follows its detail chain itself.
        FreeXVOx(reinterpret_cast<XVOStruct*>(node));
        return;
    }
    for (int i = 0; i < node->hanybox; ++i) {
        BoxType& slot = node->boxes[i];
        free2(slot.lights);
        slot.lightcount = 0;
        // Without deep the models in the slots stay allocated, and whoever holds them must free
        // them.
        if (deep) {
            free_node(slot.mesh, true);
            slot.mesh = nullptr;
        }
    }
    free_node(node->nextlevel, deep);
    std::free(node->framedata);
    std::free(node->boxes);
    // The id is given up while the node's memory is still valid.
    xvbp_unbind(node);
    std::free(node);
}

void clear_node(XVBStruct* node, bool deep) {
    // Without deep nothing at all is cleared, not even the node's own slots.
    if (!node || is_mesh(node) || !deep) return;
    for (int i = 0; i < node->hanybox; ++i) {
        BoxType& slot = node->boxes[i];
        free2(slot.lights);
        slot.lightcount = 0;
        slot.hidden = 0;
        clear_node(slot.mesh, true);
    }
    node->walked = 0;
    clear_node(node->nextlevel, true);
}

} // namespace

XVBStruct* LoadXVBx(const char* name, const char*, bool, void*, int, bool, bool) {
    Placeholder_Record("LoadXVBx");
    XVBStruct* model = LoadXVBx_Source && name ? LoadXVBx_Source(name) : nullptr;
    // A mesh root is left unmarked, since its memory is laid out as XVOStruct and not as a
    // container.
    if (model && !is_mesh(model)) model->loadedroot = 1;
    return model;
}

XVBStruct* cloneXVB(XVBStruct* node, XVBStruct* parent, int index) {
    Placeholder_Record("cloneXVB");
    return clone_node(node, parent, index);
}

void FreeXVBx(XVBStruct* node, bool deep) {
    Placeholder_Record("FreeXVBx", deep);
    free_node(node, deep);
}

void ClearXVBx(XVBStruct* node, bool deep) {
    Placeholder_Record("ClearXVBx", deep);
    clear_node(node, deep);
}

// The zeroed node has obj 0, so it counts as a container, and it has no slots or keys, so FreeXVBx
// can take it at once.
XVBStruct* CreateXVBx() {
    Placeholder_Record("CreateXVBx");
    auto* node = static_cast<XVBStruct*>(std::calloc(1, sizeof(XVBStruct)));
    node->extent[0] = node->extent[1] = node->extent[2] = 1024.0f;
    node->sizefactor = 1.0f;
    return node;
}

XVOStruct* AllocXVO(int vertices, int faces, int materials, int frames) {
    XVOStruct* mesh = alloc_mesh({vertices, vertices, vertices, faces, materials, frames, vertices});
    for (int i = 0; i < vertices; ++i) {
        mesh->vertices[i].fog = 255;
        mesh->vertices[i].stamp = -1;
        mesh->normals[i].x = 1.0f;
    }
    std::memset(mesh->edges, 7, size_t(faces));
    for (int i = 0; i < materials; ++i) {
        mesh->materials[i] = static_cast<XVMStruct*>(std::calloc(1, sizeof(XVMStruct)));
        mesh->materials[i]->owned = 1;
    }
    return mesh;
}

void FreeXVOx(XVOStruct* mesh) {
    if (!mesh) return;
    for (int i = 0; i < mesh->hanymaterial; ++i)
        if (mesh->materials[i] && mesh->materials[i]->owned) std::free(mesh->materials[i]);
    // The materials and the next level are reached through the mesh's own block, so that block is
    // freed last.
    FreeXVOx(mesh->nextlevel);
    std::free(mesh);
}

namespace {
const bool registered = (Legacy_RegisterReset([] { LoadXVBx_Source = nullptr; }), true);
} // namespace
