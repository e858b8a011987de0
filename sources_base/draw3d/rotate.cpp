// The camera, the point transform, near-plane clipping and the vertex fog helpers; see rotate.h. The primitives
// are in rotate_primitives, the archive reader in rotate_xv.
#include "sources_base/draw3d/rotate.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns world points into camera space and then onto the screen, through a camera kept in globals.
// CameraRotate or CameraRotate2 fills cmatrix, forg and cam, and the point transforms and the
// screen ray read them, so a camera has to be set before points are converted. Depth in camera
// space is negative in front of the eye. Edges are cut against zclip while z is still that depth;
// project_vertex then overwrites z with a depth value, so clipping has to come first.
PONTTYPE kamerapont, forgaspont, elforgatas;
matrix33 cmatrix;
PONTTYPE forg, cam;
PONTTYPE kocka1[8], kocka2[8];

float fov = 600.0f;
float zbm = 100.0f;
float fxn = 0, fyn = 0, fzn = 0;
// Tied to zbm by hand: 100 x 1.05 = 105. No function here recomputes it, so code that changes zbm
// must set this as well.
float zclip = -105.0f;
const float zclipadd = -0.0001f;

rotate3d_t Rotate3DData;

namespace {

float& coord(PONTTYPE& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
float coord(const PONTTYPE& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

const PONTTYPE view_box[8] = {
    {-1024, -1024, 1024, 3},  {1024, -1024, 1024, 3},  {1024, 1024, 1024, 3},  {-1024, 1024, 1024, 15},
    {-1024, -1024, -1024, 15}, {1024, -1024, -1024, 3}, {1024, 1024, -1024, 15}, {-1024, 1024, -1024, 15},
};

// The corners through the camera: copied whole (fourth words kept), then x, y, z = cmatrix x (p - forg) - cam.
void transform_corners(const PONTTYPE* in, PONTTYPE* out, bool wide) {
    // Working on a copy lets in and out be the same array.
    PONTTYPE copy[8];
    std::memcpy(copy, in, sizeof copy);
    for (int i = 0; i < 8; ++i) {
        const float dx = copy[i].x - forg.x, dy = copy[i].y - forg.y, dz = copy[i].z - forg.z;
        if (wide) {
            for (int r = 0; r < 3; ++r) {
                // The differences were taken before this loop, so overwriting copy[i] axis by axis
                // does not disturb the later rows.
                const double v = double(cmatrix[r][0]) * dx + double(cmatrix[r][1]) * dy + double(cmatrix[r][2]) * dz;
                coord(copy[i], r) = float(v - double(coord(cam, r)));
            }
        } else {
            PONTTYPE d{dx, dy, dz, 0}, turned;
            rotatepointmatrix(&d, &turned, &cmatrix);
            copy[i].x = turned.x - cam.x;
            copy[i].y = turned.y - cam.y;
            copy[i].z = turned.z - cam.z;
        }
    }
    std::memcpy(out, copy, sizeof copy);
}

// A fraction as 16.16; saturated, and 0 for an invalid one (an edge that does not cross the plane).
int32_t fixed_16_16(float t) {
    const double f = double(t) * 65536.0;
    // NaN differs from itself. It arises as 0 / 0 when both ends of an edge lie exactly on the
    // near plane.
    if (!(f == f)) return 0;
    // An edge parallel to the plane gives an infinite fraction, and converting an out-of-range
    // double to an integer is undefined, hence the clamp. In range, 0.25 becomes 16384.
    return int32_t(std::clamp(f, -2147483648.0, 2147483647.0));
}

uint32_t lerp_colour(uint32_t a, uint32_t b, int32_t f) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // The product needs 64 bits, as f may be saturated. Halfway (f = 32768) from 100 to 200
        // gives 100 + 100 x 32768 / 65536 = 150. The top byte is blended like the colours.
        out |= (uint32_t(ca + (cb - ca) * f / 65536) & 0xFF) << shift;
    }
    return out;
}

// With zclip = -105, an edge from z = -205 to z = -5 crosses at 100 / 200 = 0.5. Ends of equal
// depth divide by zero.
float crossing(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b) { return (zclip - a->z) / (b->z - a->z); }

} // namespace

// --- Camera ------------------------------------------------------------------------------------------------------

void CameraRotate(PONTTYPE eye, PONTTYPE target, float, PONTTYPE* in, PONTTYPE* out) {
    forg = eye;
    // The eye itself is the origin, so nothing is left to subtract after the rotation.
    cam = PONTTYPE{};
    PONTTYPE d{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0};
    normalizevektor(&d);
    // The side vector is the cross product with this axis, so the view direction must not run
    // parallel to it: the product would vanish.
    const PONTTYPE reference{1, 0, 0, 0};
    PONTTYPE s, u;
    vektormul(&d, &reference, &s);
    normalizevektor(&s);
    vektormul(&d, &s, &u);
    normalizevektor(&u);
    // The negated view direction as third row makes depths in front negative: a target 10 units
    // from the eye lands at z = -10.
    const float rows[3][3] = {{s.x, s.y, s.z}, {-u.x, -u.y, -u.z}, {-d.x, -d.y, -d.z}};
    std::memcpy(cmatrix, rows, sizeof cmatrix);
    if (in && out) transform_corners(in, out, false);
}

// The pivot itself lands at -offset, because offset is subtracted after the turn. The corners take
// the double-precision path here.
void CameraRotate2(PONTTYPE pivot, PONTTYPE offset, float ax, float ay, float az, PONTTYPE* in, PONTTYPE* out) {
    cam = offset;
    forg = pivot;
    CreateMatrix(ax, ay, az, &cmatrix);
    if (in && out) transform_corners(in, out, true);
}

// --- Point transform ---------------------------------------------------------------------------------------------

void RotatePoint(const PONTTYPE* in, PONTTYPE* out) {
    PONTTYPE d{in->x - forg.x, in->y - forg.y, in->z - forg.z, 0}, turned;
    rotatepointmatrix(&d, &turned, &cmatrix);
    out->x = turned.x - cam.x;
    out->y = turned.y - cam.y;
    out->z = turned.z - cam.z;
}

void TransformPoint(const PONTTYPE* in, PONTTYPE* out) {
    // At z = -600 with fov = 600 the scale is 1, so x = 50 lands 50 pixels right of xcenter. The
    // depth must not be 0, and a positive one mirrors the point.
    const float s = fov / -in->z;
    const float x = in->x * s + xcenter, y = in->y * s + ycenter;
    out->x = x;
    out->y = y;
}

void RotateAndTransformPoint(const PONTTYPE* in, PONTTYPE* out) {
    PONTTYPE q;
    RotatePoint(in, &q);
    TransformPoint(&q, out);
    out->z = q.z;
}

float TransformTav(float d, float z) { return d * fov / -z; }

// Projected size, not depth, changes linearly along the screen image, so the size of a 20-unit
// length is interpolated and turned back into a depth. With fov = 600, z1 = -100, z2 = -300 and t
// = 0.5 the sizes 120 and 40 give 80, hence z = -150 and the fraction 0.25. The depths must differ
// and be non-zero.
float vonalmetszespont3d(float z1, float z2, float t) {
    const float a = 20 * fov / -z1, b = 20 * fov / -z2;
    const float s = a + (b - a) * t;
    const float z = -fov / (s / 20);
    return (z - z1) / (z2 - z1);
}

void SikMetszespont(const PONTTYPE* screen, float value, PONTTYPE* out) {
    matrix33 inverse;
    InvertMatrix(&cmatrix, &inverse);
    PONTTYPE world[2];
    const float depths[2] = {1, 10};
    for (int i = 0; i < 2; ++i) {
        // Undoes TransformPoint and RotatePoint in reverse order for two depths on the line
        // through the eye. Positive depths lie behind the eye; the line is extended from them, so
        // a plane in front is met at a negative u.
        const float k = depths[i];
        const PONTTYPE p{(screen->x - xcenter) / (fov / -k) + cam.x, (screen->y - ycenter) / (fov / -k) + cam.y,
                         cam.z + k, 0};
        rotatepointmatrix(&p, &world[i], &inverse);
        world[i].x += forg.x;
        world[i].y += forg.y;
        world[i].z += forg.z;
    }
    float d = world[1].x - world[0].x;
    // The ray is taken to run towards lower first coordinates, never parallel to the plane.
    if (d > -0.01f) d = -0.01f;
    const float u = (value - world[0].x) / d;
    out->x = value;
    out->y = world[0].y + (world[1].y - world[0].y) * u;
    out->z = world[0].z + (world[1].z - world[0].z) * u;
}

void clipl(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out, float t) {
    // The copy lets out be the same vertex as a.
    const _D3DTLVERTEX from = *a;
    out->x = from.x + (b->x - from.x) * t;
    out->y = from.y + (b->y - from.y) * t;
    out->z = from.z + (b->z - from.z) * t;
    out->tu1 = from.tu1 + (b->tu1 - from.tu1) * t;
    out->tv1 = from.tv1 + (b->tv1 - from.tv1) * t;
    out->diffuse = lerp_colour(from.diffuse, b->diffuse, fixed_16_16(t));
    // These two are taken from a unblended, so the order of the ends matters.
    out->specular = from.specular;
    out->rhw = from.rhw;
}

void clip(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out) {
    clipl(a, b, out, crossing(a, b));
    // Set exactly, so that rounding cannot leave the new point on the eye's side.
    out->z = zclip;
}

int clipvertex(const _D3DTLVERTEX* a, const _D3DTLVERTEX* b, _D3DTLVERTEX* out) {
    const float t = crossing(a, b);
    out->x = a->x + (b->x - a->x) * t;
    out->y = a->y + (b->y - a->y) * t;
    out->z = zclip;
    // Colour and texture coordinates of out are not written; the fraction lets the caller blend
    // them.
    return fixed_16_16(t);
}

void setfog(int r, int g, int b, _D3DTLVERTEX* v) {
    v->diffuse = uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
    // The diffuse top byte has just become 0, so setfog2 keeps a vertex's three colour bytes but
    // drops its fourth.
    v->specular = 128u << 24;
}

void setfog2(_D3DTLVERTEX* v) { setfog(int(v->diffuse & 0xFF), int(v->diffuse >> 8 & 0xFF), int(v->diffuse >> 16 & 0xFF), v); }

void Rotate3D() {
    const rotate3d_t& r = Rotate3DData;
    if (!r.in || !r.out) return;
    const PONTTYPE* c = r.corners;
    for (int i = 0; i < r.count; ++i) {
        const PONTTYPE p = r.in[i];
        for (int axis = 0; axis < 3; ++axis) {
            // Three nested blends: from corner 0 towards 1 by x, from there towards 2 by y, then
            // towards 3 by z. So (1, 0, 0) gives corner 1, and z = 1 gives corner 3 whatever x and
            // y are.
            const float q = coord(c[0], axis) + (coord(c[1], axis) - coord(c[0], axis)) * p.x;
            const float s = q + (coord(c[2], axis) - q) * p.y;
            coord(r.out[i], axis) = s + (coord(c[3], axis) - s) * p.z;
        }
    }
}

void project_vertex(_D3DTLVERTEX* v) {
    // The small addend keeps a depth of exactly 0 from dividing by zero.
    const float w = -(v->z + zclipadd);
    v->x = v->x * fov / w + xcenter;
    v->y = v->y * fov / w + ycenter;
    // Runs from 0 at distance zbm towards 1 far away; at w = 200 with zbm = 100 it is 0.5. The
    // vertex is changed in place, so project it once.
    v->z = 1 - zbm / w;
    v->rhw = 1 - v->z;
}

namespace {
void reset_camera() {
    kamerapont = forgaspont = elforgatas = forg = cam = PONTTYPE{};
    // cmatrix has no initial value of its own; this gives it one for zero angles.
    CreateMatrix(0, 0, 0, &cmatrix);
    std::memcpy(kocka1, view_box, sizeof kocka1);
    std::memcpy(kocka2, view_box, sizeof kocka2);
    fov = 600.0f;
    zbm = 100.0f;
    fxn = fyn = fzn = 0;
    zclip = -105.0f;
    Rotate3DData = rotate3d_t{};
}
QTV_AT_START(reset_camera(), Legacy_RegisterReset(reset_camera));
} // namespace
