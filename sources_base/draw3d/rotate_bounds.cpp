// Bounding volumes and face planes of the 3D engine; see the header.
#include "sources_base/draw3d/rotate_bounds.h"

#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>
#include <cstring>

// Measures a freshly loaded object tree and then rescales it to unit size, in two recursive
// passes. kilogasvizsgalat moves vertices into the root's frame and leaves a bounds block in the
// slots' worldmatrix and, for roots, in befoglalomatrix; boxujraszamol reads those blocks, divides
// by the half extents and rebuilds the slot matrices and face planes. They must run in that order
// and once per load, since both overwrite the vertices. Set elsobefoglalo before the first root,
// or earlier bounds are merged in.
matrix33 befoglalomatrix;
uint8_t elsobefoglalo;

namespace {

// Minimum and maximum per axis.
struct extents {
    float low[3], high[3];

    static extents at(const PONTTYPE& p) { return {{p.x, p.y, p.z}, {p.x, p.y, p.z}}; }
    void widen(const float* lo, const float* hi) {
        for (int axis = 0; axis < 3; ++axis) {
            if (lo[axis] < low[axis]) low[axis] = lo[axis];
            if (hi[axis] > high[axis]) high[axis] = hi[axis];
        }
    }
    // Rows of a bounds block: minimum, maximum, pivot.
    void write(matrix33& block, const PONTTYPE& pivot) const {
        const float at[3] = {pivot.x, pivot.y, pivot.z};
        for (int axis = 0; axis < 3; ++axis) {
            block[axis][0] = low[axis];
            block[axis][1] = high[axis];
            block[axis][2] = at[axis];
        }
    }
};

// The slot that holds the node in its parent, or null for a root (or an index outside the parent).
BoxType* parent_slot(XVBStruct* parent, int32_t index) {
    // A null answer makes the extents pass treat a box node as a root.
    if (!parent || index < 0 || index >= parent->hanybox || !parent->boxes) return nullptr;
    return &parent->boxes[index];
}

// The larger distance of the minimum and the maximum from the pivot, per axis.
void half_extents(const matrix33& block, float* half) {
    for (int axis = 0; axis < 3; ++axis)
        half[axis] = std::fmax(std::fabs(block[axis][0] - block[axis][2]), std::fabs(block[axis][1] - block[axis][2]));
}

void mesh_extents(XVOStruct* mesh, const PONTTYPE& p, const matrix33& m) {
    // Leaves a mesh without vertices with empty bounds at its pivot.
    extents e = extents::at(p);
    for (int i = 0; i < mesh->hanypont && mesh->vertices; ++i) {
        VertType& v = mesh->vertices[i];
        const float at[3] = {v.x, v.y, v.z};
        const PONTTYPE w = MatrixPlace(m, at, p);
        // The moved position replaces the loaded one, so a second pass would transform it again.
        v.x = w.x;
        v.y = w.y;
        v.z = w.z;
        // The first vertex replaces the seed; otherwise the pivot would count as part of the
        // shape.
        if (i == 0) e = extents::at(w);
        const float here[3] = {w.x, w.y, w.z};
        e.widen(here, here);
    }
    // A mesh without a parent slot is moved, but its bounds are stored nowhere.
    if (BoxType* slot = parent_slot(mesh->parent, mesh->parentmb)) e.write(slot->worldmatrix, p);
}

} // namespace

int kilogasvizsgalat(XVBStruct* node, PONTTYPE position, const matrix33* matrix) {
    if (!node || !matrix) return 0;
    const matrix33& m = *matrix;
    // A mesh is a different structure behind the same pointer type, so this test must come before
    // the box fields are read.
    if (XvIsMesh(node)) {
        mesh_extents(reinterpret_cast<XVOStruct*>(node), position, m);
        return 0;
    }
    extents e = extents::at(position);
    if (node->hanybox > 0 && node->boxes) {
        for (int i = 0; i < node->hanybox; ++i) {
            BoxType& slot = node->boxes[i];
            if (!slot.mesh) continue;
            matrix33 child;
            MultipleMatrix(&slot.basematrix, &m, &child);
            // The child writes its bounds into the slot named by its own parent and parentmb, and
            // the code below reads them from slot i, so those links must agree with the array.
            kilogasvizsgalat(slot.mesh, MatrixPlace(m, slot.pos, position), &child);
        }
        // Slot 0 seeds the extents whether or not it holds an object.
        for (int axis = 0; axis < 3; ++axis) {
            e.low[axis] = node->boxes[0].worldmatrix[axis][0];
            e.high[axis] = node->boxes[0].worldmatrix[axis][1];
        }
        for (int i = 1; i < node->hanybox; ++i) {
            const matrix33& block = node->boxes[i].worldmatrix;
            // An empty slot was not visited above, so its block holds no bounds from this pass.
            if (!node->boxes[i].mesh) continue;
            const float lo[3] = {block[0][0], block[1][0], block[2][0]}, hi[3] = {block[0][1], block[1][1], block[2][1]};
            e.widen(lo, hi);
        }
    }
    if (BoxType* slot = parent_slot(node->parent, node->parentmb)) {
        e.write(slot->worldmatrix, position);
    } else {
        // The first root replaces the old global bounds and clears the flag; later roots widen
        // them. The pivot column takes the position of the latest root either way.
        if (elsobefoglalo) {
            elsobefoglalo = 0;
        } else {
            const float lo[3] = {befoglalomatrix[0][0], befoglalomatrix[1][0], befoglalomatrix[2][0]};
            const float hi[3] = {befoglalomatrix[0][1], befoglalomatrix[1][1], befoglalomatrix[2][1]};
            e.widen(lo, hi);
        }
        e.write(befoglalomatrix, position);
    }
    // The next level is measured from the same position and matrix, not relative to this node.
    if (node->nextlevel) kilogasvizsgalat(node->nextlevel, position, matrix);
    return 0;
}

int boxujraszamol(XVBStruct* node, const matrix33* bounds) {
    if (!node || !bounds) return 0;
    const matrix33& b = *bounds;
    float h[3];
    half_extents(b, h);
    // A flat axis keeps its coordinate instead of dividing by zero.
    for (float& half : h)
        if (half == 0) half = 1;
    if (XvIsMesh(node)) {
        auto* mesh = reinterpret_cast<XVOStruct*>(node);
        for (int i = 0; i < mesh->hanypont && mesh->vertices; ++i) {
            VertType& v = mesh->vertices[i];
            // Puts the pivot at 0 and the farther side at distance 1. With minimum -1, maximum 5
            // and pivot 1, the vertex 5 becomes 1 and -1 becomes -0.5.
            v.x = (v.x - b[0][2]) / h[0];
            v.y = (v.y - b[1][2]) / h[1];
            v.z = (v.z - b[2][2]) / h[2];
        }
        // The scaling can differ per axis and so tilt the faces; planes must be computed from the
        // new positions.
        CalcCullPoints(mesh);
        return 0;
    }
    if (node->hanybox <= 0 || !node->boxes) return 0;
    for (int i = 0; i < node->hanybox; ++i) {
        BoxType& slot = node->boxes[i];
        if (!slot.mesh) continue;
        const matrix33& own = slot.worldmatrix;
        float hs[3];
        // Zeros are left in here: a child flat along an axis gets scale 0 there, while its own
        // pass divides by 1.
        half_extents(own, hs);
        std::memset(slot.basematrix, 0, sizeof slot.basematrix);
        for (int axis = 0; axis < 3; ++axis) {
            // A child of half extent 2 in a node of half extent 4 gets scale 0.5; this undoes the
            // child's own division, so its size in the parent is kept.
            slot.basematrix[axis][axis] = hs[axis] / h[axis];
            slot.pos[axis] = (own[axis][2] - b[axis][2]) / h[axis];
        }
        // matrix is derived from basematrix and has to be rebuilt whenever that changes.
        MultipleMatrix(&slot.basematrix, &slot.rotmatrix, &slot.matrix);
        // The child's block is read before the child's own pass can change its slot.
        matrix33 block;
        std::memcpy(block, own, sizeof block);
        boxujraszamol(slot.mesh, &block);
    }
    if (node->nextlevel) boxujraszamol(node->nextlevel, bounds);
    return 0;
}

void CalcCullPoints(XVOStruct* mesh) {
    if (!mesh || !mesh->faces || !mesh->vertices) return;
    for (int i = 0; i < mesh->hanyface; ++i) {
        FaceType& f = mesh->faces[i];
        // A face that names a vertex beyond the array is skipped and keeps its old plane.
        if (f.a >= mesh->hanypont || f.b >= mesh->hanypont || f.c >= mesh->hanypont) continue;
        const VertType& a = mesh->vertices[f.a];
        const VertType& b = mesh->vertices[f.b];
        const VertType& c = mesh->vertices[f.c];
        const PONTTYPE ab{b.x - a.x, b.y - a.y, b.z - a.z, 0}, ac{c.x - a.x, c.y - a.y, c.z - a.z, 0};
        PONTTYPE n;
        vektormul(&ab, &ac, &n);
        normalizevektor(&n);
        f.nx = n.x;
        f.ny = n.y;
        f.nz = n.z;
        // With a = (0, 0, 2), b = (1, 0, 2) and c = (0, 1, 2) the normal is (0, 0, 1) and d = 2. A
        // point p is on the normal's side when normal . p exceeds d.
        f.d = n.x * a.x + n.y * a.y + n.z * a.z;
    }
}

void kozeppont(const PONTTYPE* points, PONTTYPE* out) {
    if (!points || !out) return;
    float x = 0, y = 0, z = 0;
    // Reads eight points without a count, so the array must hold that many.
    for (int i = 0; i < 8; ++i) {
        x += points[i].x;
        y += points[i].y;
        z += points[i].z;
    }
    out->x = x / 8;
    out->y = y / 8;
    out->z = z / 8;
}

float befoglalogombsugar(const matrix33* matrix) {
    if (!matrix) return 0;
    float sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // Entries off the diagonal are ignored, so the matrix must be a pure scale. A diagonal of
        // 3, 4, 0 gives sqrt(36 + 64) = 10.
        const float d = 2 * std::fabs((*matrix)[axis][axis]);
        sum += d * d;
    }
    return std::sqrt(sum);
}

namespace {
// After a reset the bounds are zero and the flag is clear, so a pass started without setting the
// flag would merge the origin into its result.
QTV_AT_START(Legacy_RegisterReset([] {
    std::memset(befoglalomatrix, 0, sizeof befoglalomatrix);
    elsobefoglalo = 0;
}));
} // namespace
