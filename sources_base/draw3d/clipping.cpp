// Node visibility and polygon clipping of the legacy 3D engine; see the header.
#include "sources_base/draw3d/clipping.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"

#include <cmath>
#include <cstring>

namespace {

// Decides which scene nodes are visible and cuts triangles in camera space, where the view runs
// along negative z. A child node passes a sphere test against the four side planes, then gets its
// matrix and a corner test against the near plane; the outcome stays in the node. The triangle
// clippers share one template that takes an outside test and an edge routine, and work in place in
// the caller's buffer. They rely on plane values from the frame setup and on clip codes held in
// rhw until projection.
constexpr uint32_t PROP_NOTEST_CLIPPING = 0x10000 | 0x8000000;

// The colour of a clipped vertex: each byte a + c (b - a) / 256, the division truncating toward zero.
uint32_t mix_colour(uint32_t a, uint32_t b, int c) {
    uint32_t out = 0;
    // With c = 128, a byte 10 mixed toward 7 gives 10 + (-384 / 256) = 9.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        out |= uint32_t(ca + c * (cb - ca) / 256) << shift;
    }
    return out;
}

// The point at t along a-b: position, the texture pairs asked for and colours.
_D3DTLVERTEX edge_point(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, float t, bool both_pairs) {
    _D3DTLVERTEX v = *a;
    v.x = a->x + t * (b->x - a->x);
    v.y = a->y + t * (b->y - a->y);
    v.z = a->z + t * (b->z - a->z);
    v.tu1 = a->tu1 + t * (b->tu1 - a->tu1);
    v.tv1 = a->tv1 + t * (b->tv1 - a->tv1);
    if (both_pairs) {
        v.tu2 = a->tu2 + t * (b->tu2 - a->tu2);
        v.tv2 = a->tv2 + t * (b->tv2 - a->tv2);
    }
    const int c = int(std::lround(256 * t));
    v.diffuse = mix_colour(a->diffuse, b->diffuse, c);
    v.specular = mix_colour(a->specular, b->specular, c);
    return v;
}

// v comes by value and is complete before out is written, so out may be the same record as a. A
// point exactly at depth zbmc counts as in front.
void finish(_D3DTLVERTEX* out, _D3DTLVERTEX v, int32_t* codes) {
    const int32_t code = -v.z < zbmc ? CLIP_NEAR : 0;
    setclipcode(&v, code);
    if (codes) *codes |= code;
    *out = v;
}

void near_point(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, bool both_pairs, int32_t* codes) {
    // With zbmc 105, a.z -55 and b.z -155, t is 50 / 100 = 0.5. The ends lie on opposite sides of
    // the plane, so the divisor is not zero.
    _D3DTLVERTEX v = edge_point(a, b, (a->z + zbmc) / (a->z - b->z), both_pairs);
    // The exact plane depth replaces the interpolated one, so rounding cannot mark the new vertex
    // as behind again.
    v.z = -zbmc;
    finish(out, v, codes);
}

// One clipper over the outside test and the edge routine of its plane.
template <typename Outside, typename Edge>
int clip_triangle(_D3DTLVERTEX* buffer, int first, int* fill, Outside outside, Edge edge) {
    _D3DTLVERTEX* v = buffer + first;
    const bool out[3] = {outside(v[0]), outside(v[1]), outside(v[2])};
    const int count = out[0] + out[1] + out[2];
    if (count == 0) return 0;
    if (count == 3) {
        // Nothing is left, but the three records stay: collapsed to one point they cover no area,
        // and the z of zclip keeps the later division by depth away from zero.
        for (int i = 0; i < 3; ++i) {
            v[i].x = v[i].y = 0;
            v[i].z = zclip;
            setclipcode(&v[i], 0);
        }
        return 0;
    }
    if (count == 2) {
        const int inside = !out[0] ? 0 : !out[1] ? 1 : 2;
        for (int i = 0; i < 3; ++i)
            if (i != inside) edge(&v[i], &v[i], &v[inside]);
        return 0;
    }
    // One outside: O, with its partners P (first edge) and Q (second edge).
    static const int partners[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int o = out[0] ? 0 : out[1] ? 1 : 2;
    const int p = partners[o][0], q = partners[o][1];
    _D3DTLVERTEX* added = buffer + *fill;
    // The O-P cut is made first, since the next line overwrites O with the O-Q cut. The quad left
    // is then (OQ, P, Q) in place plus (OP, OQ, P) appended; the caller must have three free
    // records at *fill.
    edge(&added[0], &v[o], &v[p]);
    edge(&v[o], &v[o], &v[q]);
    added[1] = v[o];
    added[2] = v[p];
    *fill += 3;
    return 1;
}

} // namespace

int32_t clipcode(const _D3DTLVERTEX* v) {
    int32_t code;
    std::memcpy(&code, &v->rhw, sizeof code);
    return code;
}

void setclipcode(_D3DTLVERTEX* v, int32_t code) { std::memcpy(&v->rhw, &code, sizeof code); }

void lathatosagvizsgalat(const spsorttype* parent, spsorttype* child, const BoxType* slot) {
    if (!parent || !child || !slot) return;
    if (!parent->clipneeded || (child->properties & PROP_NOTEST_CLIPPING)) {
        MultipleMatrix(&slot->matrix, &parent->matrix, &child->matrix);
        child->culled = 0;
        return;
    }
    child->testfrustum = 0;
    child->clipneeded = 1;
    const float x = child->origin.x, y = child->origin.y, z = child->origin.z, r = slot->worldsize;
    // With clipmulbal 1 and clipmulbalz 1.414, a sphere of radius 100 at x -300, z -100 is
    // outside: 300 > 100 + 141.4.
    const bool outside = -x * clipmulbal > -z + r * clipmulbalz || x * clipmuljobb > -z + r * clipmuljobbz ||
                         -y * clipmulfel > -z + r * clipmulfelz || y * clipmulle > -z + r * clipmullez;
    if (outside) {
        child->culled = 1;
        child->clipneeded = 0;
        child->nearclip = 0;
        return;
    }
    MultipleMatrix(&slot->matrix, &parent->matrix, &child->matrix);
    merrelogkibeallit(parent, child, slot);
}

void merrelogkibeallit(const spsorttype*, spsorttype* child, const BoxType*) {
    if (!child) return;
    int behind = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const float s[3] = {corner & 4 ? -1.0f : 1.0f, corner & 2 ? -1.0f : 1.0f, corner & 1 ? -1.0f : 1.0f};
        // Row 2 holds the z part of the box's half axes, so the three signs pick one corner.
        const float z = child->matrix[2][0] * s[0] + child->matrix[2][1] * s[1] + child->matrix[2][2] * s[2] +
                        child->origin.z;
        if (-z < zbmc) {
            child->nearclip |= 0x20;
            ++behind;
        }
    }
    child->culled = 0;
    child->clipneeded = behind > 0;
    // All corners behind culls the node only if 0x20 is the sole bit among the low six of
    // nearclip; the sum stops at 2 because more makes no difference.
    if (behind == 8) {
        int bits = 0;
        for (int bit = 0; bit < 6 && bits < 2; ++bit) bits += (child->nearclip >> bit) & 1;
        if (bits == 1) {
            child->culled = 1;
            child->clipneeded = 0;
        }
    }
}

void cliptlvertex(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, int32_t, int32_t* codes) {
    near_point(out, a, b, false, codes);
}

void shadowcliptlvertex(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, int32_t, int32_t* codes) {
    near_point(out, a, b, true, codes);
}

float vagasertek(const _D3DTLVERTEX* v) {
    // The emitters' x and y carry clipmulhor and clipmulver; the reciprocals take these out before
    // the first row of the inverse camera matrix is applied.
    return invcmatrix[0][0] * v->x * clipdivhor + invcmatrix[0][1] * v->y * clipdivver + invcmatrix[0][2] * v->z +
           forg.x;
}

void cliptlvertexvh(_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, float height, int32_t* codes) {
    // One end is below the height and the other is not, so vb - va is not zero. z is interpolated
    // here, so the new vertex may lie behind the near plane, which codes reports.
    const float va = vagasertek(a), vb = vagasertek(b);
    finish(out, edge_point(a, b, (height - va) / (vb - va), false), codes);
}

int clippolygon(_D3DTLVERTEX* buffer, int32_t plane, int first, int* fill, int32_t* codes) {
    return clip_triangle(
        buffer, first, fill, [plane](const _D3DTLVERTEX& v) { return (clipcode(&v) & plane) != 0; },
        [plane, codes](_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b) {
            cliptlvertex(out, a, b, plane, codes);
        });
}

int shadowclippolygon(_D3DTLVERTEX* buffer, int32_t plane, int first, int* fill, int32_t* codes) {
    return clip_triangle(
        buffer, first, fill, [plane](const _D3DTLVERTEX& v) { return (clipcode(&v) & plane) != 0; },
        [plane, codes](_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b) {
            shadowcliptlvertex(out, a, b, plane, codes);
        });
}

int clippolygonvagashatar(_D3DTLVERTEX* buffer, int first, int* fill, const spsorttype* node, int32_t* codes) {
    const float height = node ? node->cutheight : 0;
    return clip_triangle(
        buffer, first, fill, [height](const _D3DTLVERTEX& v) { return vagasertek(&v) < height; },
        [height, codes](_D3DTLVERTEX* out, const _D3DTLVERTEX* a, const _D3DTLVERTEX* b) {
            cliptlvertexvh(out, a, b, height, codes);
        });
}
