// The shadow passes and the auxiliary walks of the 3D engine; see the header.
#include "sources_base/draw3d/rotate_scene_passes.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/shadow.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Bits of the properties word that every walk hands down. for_each_child merges it anew for each
// child, so a bit set at the root reaches a mesh only where the inheritmask of every entry on the
// way lets it through, or where an entry sets it itself.
constexpr uint32_t PROP_COLLECT = 0x400, PROP_NOPRUNE = 0x10000, PROP_LINETARGET = 0x100000,
                   PROP_CASTS = 0x400000, PROP_RECEIVES = 0x800000;

// The step limit ends the walk even if a detail chain loops back on itself. The node must not be
// null; the callers test their tree first.
XVBStruct* finest(XVBStruct* node) {
    for (int i = 0; i < XV_MAX_DETAIL_STEPS && XvNextLevel(node); ++i)
        node = XvNextLevel(node);
    return node;
}

// A visible child with a node, placed statically: its properties, position matrix and origin.
struct placed_child {
    // Borrowed from the container's boxes array, not owned.
    BoxType* entry;
    matrix33 matrix;
    PONTTYPE origin;
    uint32_t properties;
};

// Shared descent of the walks: it works out each child's placement and properties, then hands them
// to visit, which does the recursion. A visit that returns true ends the loop, so the remaining
// siblings are not seen.
template <class Visit> void for_each_child(XVBStruct* container, const matrix33& m, const PONTTYPE& p,
                                           uint32_t properties, Visit&& visit) {
    for (int i = 0; i < container->hanybox && container->boxes; ++i) {
        BoxType& e = container->boxes[i];
        if ((e.hidden & 1) || !e.mesh) continue;
        // Bits in inheritmask come from the parent, the others from the entry. With parent
        // 0xC00000, mask 0x400000 and entry 0x400 the child gets 0x400000 | 0x400 = 0x400400: the
        // parent's 0x800000 is outside the mask and is lost.
        placed_child c{&e, {}, {}, (properties & e.inheritmask) | (e.properties & ~e.inheritmask)};
        if (e.relative & 1) {
            // MultipleMatrix applies its first argument first: the entry's own matrix, then the
            // parent's.
            MultipleMatrix(&e.matrix, &m, &c.matrix);
            c.origin = MatrixPlace(m, e.pos, p);
        } else {
            // A child that is not relative ignores the parent's matrix and origin, yet its
            // properties were still merged with the parent's above.
            std::memcpy(c.matrix, e.matrix, sizeof c.matrix);
            c.origin = PONTTYPE{e.pos[0], e.pos[1], e.pos[2], 0};
        }
        if (visit(c)) return;
    }
}

// The mesh's positions placed by M and p; faces whose indices lie outside them are skipped by the callers.
std::vector<PONTTYPE> placed_positions(const XVOStruct* mesh, const matrix33& m, const PONTTYPE& p) {
    // A count of zero or less gives an empty list, and face_in then refuses every face, so such a
    // mesh yields no triangles.
    std::vector<PONTTYPE> out(size_t(mesh->hanypont > 0 ? mesh->hanypont : 0));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = MatrixPlace(m, &mesh->vertices[i].x, p);
    return out;
}

bool face_in(const FaceType& f, size_t count) { return f.a < count && f.b < count && f.c < count; }

// The length of the row sums of M: the size the pruning tests compare with.
float row_sum_length(const matrix33& m) {
    // The row sums are the matrix applied to (1,1,1), so the result is how far that corner of a
    // unit cube lands from the node's origin: about 1.73 for the identity, about 3.46 for a
    // uniform scale of 2.
    const PONTTYPE d{m[0][0] + m[0][1] + m[0][2], m[1][0] + m[1][1] + m[1][2], m[2][0] + m[2][1] + m[2][2], 0};
    return vektorhossz(&d);
}

// The shadow-map pixel of a mesh position.
void map_pixel(const matrix33& m, const PONTTYPE& p, const VertType& v, float& x, float& y) {
    // The third row is not used: the projection runs straight along z, without perspective. With
    // shadowzoom 2 and shadowkp.x 128 a placed x of 10 falls on pixel 148. Casting and receiving
    // both come through here, which keeps the shadow and its lookup aligned.
    x = (m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + p.x) * shadowzoom + shadowkp.x;
    y = (m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + p.y) * shadowzoom + shadowkp.y;
}

void cast_mesh(XVOStruct* mesh, const matrix33& m, const PONTTYPE& p) {
    const int count = mesh->hanypont > 0 ? mesh->hanypont : 0;
    // At least one element is requested even for an empty mesh, so the size is never zero.
    auto* vertices = static_cast<_D3DTLVERTEX*>(stmalloc(sizeof(_D3DTLVERTEX) * size_t(count > 0 ? count : 1)));
    if (!vertices) return;
    auto* indices = static_cast<uint16_t*>(stmalloc(sizeof(uint16_t) * 3 * size_t(mesh->hanyface > 0 ? mesh->hanyface : 1)));
    if (!indices) {
        stfree(vertices);
        return;
    }
    for (int i = 0; i < count; ++i) {
        _D3DTLVERTEX& v = vertices[i];
        map_pixel(m, p, mesh->vertices[i], v.x, v.y);
        // One depth and one grey for all vertices: with depth test, depth write and blending off
        // below, overlapping triangles repaint the same value and their order does not matter.
        v.z = v.rhw = 0.5f;
        v.diffuse = 0x80808080u;
        v.specular = 0;
        v.tu1 = v.tv1 = v.tu2 = v.tv2 = 0;
    }
    // Counts only the faces kept, so the index list stays packed. If the second of three faces is
    // refused, the third takes places 3 to 5 and six indices are drawn.
    int faces = 0;
    for (int i = 0; i < mesh->hanyface; ++i) {
        const FaceType& f = mesh->faces[i];
        // A face naming a position the mesh does not have is left out of the map.
        if (!face_in(f, size_t(count))) continue;
        indices[3 * faces] = f.a;
        indices[3 * faces + 1] = f.b;
        indices[3 * faces + 2] = f.c;
        ++faces;
    }
    // These states are not put back afterwards; whatever draws next has to set its own.
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(false);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    setrenderstate_ALPHABLEND(false);
    setrenderstate_FOG(false);
    if (faces > 0) gl_draw_tlv(4, vertices, count, faces * 3, indices);
    stfree(indices);
    stfree(vertices);
}

// The nearest hit of the line on the mesh's faces, by squared distance from egyenes1; a tie keeps the earlier.
void line_hits(const XVOStruct* mesh, const matrix33& m, const PONTTYPE& p) {
    const std::vector<PONTTYPE> at = placed_positions(mesh, m, p);
    for (int i = 0; i < mesh->hanyface; ++i) {
        const FaceType& f = mesh->faces[i];
        if (!face_in(f, at.size())) continue;
        PONTTYPE h;
        // metszespont finds where the line meets the face's plane; benne3d then keeps the point
        // only if it lies within the triangle.
        if (!metszespont(at[f.a], at[f.b], at[f.c], egyenes1, egyenes2, &h)) continue;
        if (!benne3d(at[f.a], at[f.b], at[f.c], h)) continue;
        const float d = ponttavnegyzet(&h, &egyenes1);
        // The globals carry the best hit from mesh to mesh, so the result is the nearest of the
        // whole walk. Nothing here clears egyenesmetszes, so a hit left from an earlier walk still
        // competes until it is zeroed.
        if (!egyenesmetszes || ponttavnegyzet(&egyenesmetszespont, &egyenes1) > d) {
            egyenesmetszes = 1;
            egyenesmetszespont = h;
        }
    }
}

} // namespace

void Kockashadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties) {
    if (!matrix || !position || !tree) return;
    if (XvIsMesh(tree)) {
        if (properties & PROP_CASTS) cast_mesh(XvAsMesh(tree), *matrix, *position);
        return;
    }
    for_each_child(tree, *matrix, *position, properties, [](const placed_child& c) {
        Kockashadow(&c.matrix, &c.origin, c.entry->mesh, c.properties);
        return false;
    });
}

// Every level is filled because the drawing walk picks one by size only when it draws; whichever
// it takes must already hold its coordinates. A null tree simply runs no loop.
void Kockarecshadow(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties) {
    if (!matrix || !position) return;
    int level = 0;
    for (XVBStruct* node = tree; node && level < XV_MAX_DETAIL_STEPS; node = XvNextLevel(node), ++level) {
        if (!XvIsMesh(node)) {
            for_each_child(node, *matrix, *position, properties, [](const placed_child& c) {
                Kockarecshadow(&c.matrix, &c.origin, c.entry->mesh, c.properties);
                return false;
            });
            continue;
        }
        if (!(properties & PROP_RECEIVES)) continue;
        XVOStruct* mesh = XvAsMesh(node);
        for (int i = 0; i < mesh->hanypont; ++i) {
            // The coordinates are written into the mesh itself, so they belong to the placement
            // visited last.
            VertType& v = mesh->vertices[i];
            float x, y;
            map_pixel(*matrix, *position, v, x, y);
            // Map pixels to texture coordinates: pixel 148 becomes 148 / 256 = 0.578125.
            v.s = x / 256;
            v.t = y / 256;
        }
    }
}

void Kocka2(const matrix33* matrix, const matrix33* rotation, const PONTTYPE* position, XVBStruct* tree, int flag,
            float fade, int frame, uint32_t properties) {
    if (!matrix || !rotation || !position || !tree) return;
    XVBStruct* node = finest(tree);
    if (!XvIsMesh(node)) {
        for_each_child(node, *matrix, *position, properties, [&](const placed_child& c) {
            const BoxType& e = *c.entry;
            if (e.relative & 1) {
                matrix33 turned;
                MultipleMatrix(&e.rotmatrix, rotation, &turned);
                // A frame of -1 in the entry means that the parent's frame goes on down.
                Kocka2(&c.matrix, &turned, &c.origin, e.mesh, flag, 1 - (1 - fade) * (1 - e.transparency),
                       e.frame != -1 ? e.frame : frame, c.properties);
            } else {
                Kocka2(&c.matrix, &e.rotmatrix, &c.origin, e.mesh, 0, e.transparency, e.frame, c.properties);
            }
            return false;
        });
        return;
    }
    if (!(properties & PROP_COLLECT)) return;
    XVOStruct* mesh = XvAsMesh(node);
    // Summed in 64 bits, so the test against INT32_MAX sees the true total and not a wrapped one.
    const int64_t total = int64_t(hanyscenevertex) + (mesh->hanypont > 0 ? mesh->hanypont : 0);
    // realloc is never asked for zero bytes, which could free the list and return null. If it
    // fails, the old list and hanyscenevertex stay as they were and remain usable.
    void* grown = total > INT32_MAX ? nullptr : std::realloc(scenevertexlist, sizeof(scenevertex) * size_t(total ? total : 1));
    if (!grown) {
        SDL_Log("Kocka2: no room for %lld scene vertices", static_cast<long long>(total));
        return;
    }
    scenevertexlist = grown;
    // Taken before the count is raised, so it points at the first new slot: with 100 entries held
    // and a mesh of 8 positions, slots 100 to 107 are filled and the count becomes 108.
    auto* entries = static_cast<scenevertex*>(scenevertexlist) + hanyscenevertex;
    hanyscenevertex = int32_t(total);
    InvertMatrix2(matrix, &mesh->invmatrix);
    mesh->worldposition = *position;
    for (int i = 0; i < mesh->hanypont; ++i) {
        const PONTTYPE w = MatrixPlace(*matrix, &mesh->vertices[i].x, *position);
        // Each entry names its mesh and position index; with the mesh's invmatrix and
        // worldposition a world point can be taken back to mesh coordinates.
        entries[i] = scenevertex{w.x, w.y, w.z, mesh, i};
    }
}

void Kocka3(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties) {
    if (!matrix || !position || !tree) return;
    // The node is treated as a ball of row_sum_length around its origin, and its whole subtree
    // goes with it. A node whose content reaches further out needs PROP_NOPRUNE.
    if (!(properties & PROP_NOPRUNE) &&
        pontegyenestavolsag(&egyenes1, &egyenes2, position) > row_sum_length(*matrix))
        return;
    XVBStruct* node = finest(tree);
    if (!XvIsMesh(node)) {
        for_each_child(node, *matrix, *position, properties, [](const placed_child& c) {
            Kocka3(&c.matrix, &c.origin, c.entry->mesh, c.properties);
            return false;
        });
        return;
    }
    if (properties & PROP_LINETARGET) line_hits(XvAsMesh(node), *matrix, *position);
}

bool Kocka4(const matrix33* matrix, const PONTTYPE* position, XVBStruct* tree, uint32_t properties,
            const PONTTYPE* a, const PONTTYPE* b) {
    if (!matrix || !position || !tree || !a || !b || !(properties & PROP_CASTS)) return false;
    if (!(properties & PROP_NOPRUNE) &&
        (pontegyenestavolsag(a, b, position) > row_sum_length(*matrix) ||
         ponttavnegyzet(a, position) > ponttavnegyzet(b, position)))
        return false;
    XVBStruct* node = finest(tree);
    if (XvIsMesh(node)) {
        const XVOStruct* mesh = XvAsMesh(node);
        const std::vector<PONTTYPE> at = placed_positions(mesh, *matrix, *position);
        for (int i = 0; i < mesh->hanyface; ++i) {
            const FaceType& f = mesh->faces[i];
            if (!face_in(f, at.size())) continue;
            PONTTYPE h;
            if (!metszespont(at[f.a], at[f.b], at[f.c], *a, *b, &h) || !benne3d(at[f.a], at[f.b], at[f.c], h))
                continue;
            const float ah = ponttavnegyzet(a, &h);
            return !(ah > ponttavnegyzet(b, &h) || ah == 0);
        }
        return false;
    }
    bool blocked = false;
    for_each_child(node, *matrix, *position, properties, [&](const placed_child& c) {
        // A child that is directly a mesh is given the casting bit, so it passes the gate at the
        // top of the recursive call; a container child must bring the bit itself.
        const uint32_t own = c.properties | (XvIsMesh(c.entry->mesh) ? PROP_CASTS : 0);
        blocked = Kocka4(&c.matrix, &c.origin, c.entry->mesh, own, a, b);
        // Returning the result stops the siblings at the first child that blocks.
        return blocked;
    });
    return blocked;
}

void Kocka5(const matrix33*, const PONTTYPE*, XVBStruct*, uint32_t) {}
