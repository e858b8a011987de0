// Stand-in for the bounding volumes and culling planes; see the header.
#include "sources_base/placeholders/bounds.h"

#include "sources_base/3dsystem.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

#include <cstring>

// Gives loaded meshes box extents, a centre of eight points and face planes without walking a node
// tree. The extents pass leaves its result in the shared matrix below, which holds the last root's
// values until the next pass or a reset. The normalisation pass only records its call, and the
// plane pass writes into the mesh's own faces.
matrix33 befoglalomatrix;
uint8_t elsobefoglalo;

int kilogasvizsgalat(XVBStruct* node, PONTTYPE position, const matrix33* matrix) {
    Placeholder_Record("kilogasvizsgalat");
    if (!node || !matrix) return 0;
    const float at[3] = {position.x, position.y, position.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The sign is dropped so that a negative diagonal entry still puts the minimum below the
        // maximum: position 5 with entry -2 gives 3, 7 and 5.
        const float half = (*matrix)[axis][axis] < 0 ? -(*matrix)[axis][axis] : (*matrix)[axis][axis];
        befoglalomatrix[axis][0] = at[axis] - half;
        befoglalomatrix[axis][1] = at[axis] + half;
        befoglalomatrix[axis][2] = at[axis];
    }
    elsobefoglalo = 0;
    return 0;
}

int boxujraszamol(XVBStruct*, const matrix33*) {
    Placeholder_Record("boxujraszamol");
    return 0;
}

void kozeppont(const PONTTYPE* points, PONTTYPE* out) {
    if (!points || !out) return;
    float x = 0, y = 0, z = 0;
    for (int i = 0; i < 8; ++i) {
        x += points[i].x;
        y += points[i].y;
        z += points[i].z;
    }
    out->x = x / 8;
    out->y = y / 8;
    out->z = z / 8;
}

void CalcCullPoints(XVOStruct* mesh) {
    if (!mesh) return;
    for (int i = 0; i < mesh->hanyface; ++i) {
        FaceType& f = mesh->faces[i];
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
        // Corner a lies on the plane, so its dot product with the unit normal is the plane's
        // distance: a face at z = 2 with normal (0, 0, 1) gets 2.
        f.d = n.x * a.x + n.y * a.y + n.z * a.z;
    }
}

namespace {
const bool registered = (Legacy_RegisterReset([] {
                             std::memset(befoglalomatrix, 0, sizeof befoglalomatrix);
                             elsobefoglalo = 0;
                         }),
                         true);
} // namespace
