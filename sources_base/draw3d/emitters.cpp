// Face emitters of the legacy 3D engine; see the header.
#include "sources_base/draw3d/emitters.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/clipping.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/lighting.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>
#include <cstring>

// Turns the faces of one mesh into screen-space vertices in a shared buffer and draws them in
// batches of one material. An emission object holds the state of one call: for a face it makes
// room, the positions are transformed and the material bound, and the vertices are projected at
// once or clipped in camera space first. Positions shared by faces are transformed once per stamp;
// their points stay in the scratch, and a projected record is found again through a pointer into
// the buffer. Whatever restarts the buffer must therefore also step the stamp.
_D3DTLVERTEX tlvd[TLVD_SIZE];
int32_t hvv = 0;
int32_t aktmat = -1;
int32_t stamp = 0;

namespace {

constexpr uint32_t PROP_NOCULL = 0x20 | 0x40, PROP_PICK_EMITTERS = 0x80, PROP_FOG_EMITTERS = 0x2000,
                   PROP_ENVMAP = 0x4000, PROP_PINNED = 0x80000, PROP_CUT_EMITTERS = 0x1000000,
                   PROP_FLATDEPTH = 0x2000000, PROP_NOTEST_EMITTERS = 0x8000000;
// Shares VertType's clipcode with CLIP_NEAR (0x20), so it needs a bit of its own. While it is set,
// v.projected points to the record made in this draw.
constexpr int32_t PROJECTED = 0x40;
constexpr uint32_t GL_LINE_LIST = 1, GL_TRIANGLE_LIST_EMITTERS = 4;
// A face adds three vertices, and its clip one more triangle.
constexpr int face_room = 6;

// One emitter call: the node, the mesh and the buffer's fill state.
struct emission {
    spsorttype* node;
    XVOStruct* mesh;
    PONTTYPE* scratch;
    vertexnormal* normals;
    vertexuv* uvs;
    uint32_t properties;
    // Numerator of the projected depth: with zbm, a point at depth zbm gets z 0; flat-depth nodes
    // use 1.
    float depthscale;
    bool prescaled;      // x and y of M and the position carry clipmulhor and clipmulver
    uint32_t primitive;
    bool batch_extras;   // depth pinning and self-illumination after each batch
    bool picking;        // the pick test after each batch (with property 0x80)
    bool selfbinding = false; // faces bind the second texture of their material
    bool shadow = false;      // a shadow receiver: shadow-map coordinates as the second pair, the shadow twins
    int fill = 0;
    int batch = 0;       // where the open batch starts
    PONTTYPE camera{};   // the camera in the mesh's frame, for back-face culling

    emission(spsorttype* n, XVOStruct* m, PONTTYPE* s, vertexnormal* nl, vertexuv* u, bool pre, uint32_t prim,
             bool extras)
        : node(n), mesh(m), scratch(s), normals(nl), uvs(u), properties(n->properties),
          depthscale(n->properties & PROP_FLATDEPTH ? 1.0f : zbm), prescaled(pre), primitive(prim),
          batch_extras(extras), picking(prim == 4) {
        if (prescaled)
            for (int c = 0; c < 3; ++c) {
                // The node record itself is scaled, so the same record must not go to a second
                // prescaled emission without being placed again: the factors would multiply twice.
                node->matrix[0][c] *= clipmulhor;
                node->matrix[1][c] *= clipmulver;
            }
        if (prescaled) {
            node->origin.x *= clipmulhor;
            node->origin.y *= clipmulver;
        }
        // Inverted after the scaling, so matrix and origin carry the same factors and these cancel
        // out of the camera point.
        matrix33 inverse;
        InvertMatrix2(&node->matrix, &inverse);
        rotatepointmatrix(&node->origin, &camera, &inverse);
    }

    // The camera lies on the front side of the face's plane.
    bool front(const FaceType& f) const {
        if (properties & PROP_NOCULL) return true;
        return f.nx * camera.x + f.ny * camera.y + f.nz * camera.z + f.d < 0;
    }

    void close_batch() {
        // The order matters: depth pinning has to come before the draw, while the
        // self-illumination pass overwrites the diffuse colours and sets aktmat to -1, so it
        // follows the draw and the pick test.
        if (fill > batch) {
            const int count = fill - batch;
            if (batch_extras && (properties & PROP_PINNED)) (shadow ? shadownozbmbeallit : nozbmbeallit)(batch, fill);
            gl_draw_tlv(primitive, tlvd + batch, count, count, nullptr);
            if (picking && (properties & PROP_PICK_EMITTERS))
                (shadow ? shadowpontteszt : pontteszt)(tlvd + batch, count, mesh);
            if (batch_extras && !shadow && mesh->hanymaterial > 0 && mesh->materials[0] &&
                mesh->materials[0]->selftexture)
                selfillumkirak(&aktmat, node, mesh, batch, fill);
        }
        batch = fill;
    }

    // A face of another material closes the batch and binds its own.
    void material(const FaceType& f) {
        if (f.material == aktmat) return;
        // Closed before aktmat changes, because the self-illumination of the open batch still
        // reads the old material.
        close_batch();
        aktmat = f.material;
        if (selfbinding) changeaktmatarialself(aktmat, properties, mesh);
        else changeaktmatarial(aktmat, properties, mesh);
    }

    // Room for one more face (of up to room vertices): a full buffer is drawn and started again. The positions'
    // projections held in it go with it, so the next draw stamp makes every position transform afresh.
    void room(int needed = face_room) {
        // With the default of 6, a fill of 5994 still fits and 5997 flushes. Call this before
        // transforming the face's positions: a restart steps the stamp, and points transformed
        // earlier would keep pointers to records about to be overwritten.
        if (fill + needed <= TLVD_SIZE) return;
        close_batch();
        fill = batch = 0;
        ++stamp;
    }

    void finish() {
        close_batch();
        // Counts only what the buffer holds since its last restart, not all the vertices of a
        // large mesh.
        hvv = fill;
    }

    uint8_t fog(float z, int32_t own) const {
        // Depths outside the table use its nearest end. The smaller of the table's and the own
        // value wins: 200 and 128 give 128, and an own value of 255 leaves the table's.
        long depth = std::lround(-z);
        depth = depth < 0 ? 0 : depth >= FOG_TABLE_SIZE ? FOG_TABLE_SIZE - 1 : depth;
        const int table = globalfogtable[depth];
        return uint8_t(table < own ? table : own);
    }

    // Camera space to the screen, in place.
    void project(_D3DTLVERTEX& v) const {
        const float w = -v.z;
        // mulhor is 600 * zoom / clipmulhor, so the factor already in x cancels and both branches
        // give the same screen point. For y, mulhor * mulhorver is mulver.
        if (prescaled) {
            v.x = v.x * mulhor / w + xcenter;
            v.y = v.y * mulhor / w * mulhorver + ycenter;
        } else {
            v.x = v.x * fov / w + xcenter;
            v.y = v.y * fov / w + ycenter;
        }
        // With zbm 100, depth 200 gives z 0.5 and rhw 0.5. This overwrites the clip code kept in
        // rhw, so a vertex is projected once, and only after clipping.
        v.z = 1 - depthscale / w;
        v.rhw = 1 - v.z;
    }

    void set_fog_alpha(_D3DTLVERTEX& v, uint8_t f) const { v.specular = (v.specular & 0x00FFFFFF) | uint32_t(f) << 24; }
};

// A position's point in the frame of the mesh: the stored one, or with vertex animation the frame's.
PONTTYPE position_of(const XVOStruct* mesh, const VertType* positions, int i, int32_t frame) {
    // The top bit of numframes is not part of the count. Fewer than three frames, a negative frame
    // or no frame data mean the stored position.
    const int frames = mesh->numframes & 0x7FFFFFFF;
    if (frame < 0 || frames < 3 || !mesh->framedata) return PONTTYPE{positions[i].x, positions[i].y, positions[i].z, 0};
    // frame counts in 1/256 of a key: 640 is key 2 with t = 128 / 256 = 0.5, halfway to key 3.
    // From the last key on, that key is held.
    const int f = frame / 256;
    const float* data = mesh->framedata;
    const int stride = mesh->hanyvertex;
    // A key holds hanyvertex records of six floats, of which the first three are the position; the
    // 64-bit product keeps large meshes from overflowing.
    const auto at = [&](int k) { return data + (int64_t(k) * stride + i) * 6; };
    if (f < frames - 1) {
        const float t = float(frame % 256) / 256;
        const float *a = at(f), *b = at(f + 1);
        return PONTTYPE{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, 0};
    }
    const float* last = at(frames - 1);
    return PONTTYPE{last[0], last[1], last[2], 0};
}

// The camera-space point of position i, transformed once per mesh draw; the near bit when near is set.
const PONTTYPE& transformed(emission& e, VertType* positions, int i, bool near, bool animate) {
    VertType& v = positions[i];
    // A new stamp clears both clip bits, which drops a projection cached in an earlier draw. near
    // and animate count only in the call that does the transform; later calls get the stored
    // point.
    if (v.stamp != stamp) {
        v.stamp = stamp;
        v.clipcode = 0;
        const PONTTYPE p = position_of(e.mesh, positions, i, animate ? e.node->frame : -1);
        PONTTYPE c;
        rotatepointmatrix(&p, &c, &e.node->matrix);
        c.x += e.node->origin.x;
        c.y += e.node->origin.y;
        c.z += e.node->origin.z;
        e.scratch[i] = c;
        if (near && -c.z < zbmc) v.clipcode |= CLIP_NEAR;
    }
    return e.scratch[i];
}

// The vertex of one corner with its texture coordinates and colours; x, y, z in camera space.
_D3DTLVERTEX corner_vertex(const emission& e, const PONTTYPE& c, int normal, int uv, const VertType* position) {
    _D3DTLVERTEX out{};
    if (e.shadow && position) {
        out.tu2 = position->s;
        out.tv2 = position->t;
    }
    out.x = c.x;
    out.y = c.y;
    out.z = c.z;
    out.tu1 = e.uvs[uv].u;
    out.tv1 = e.uvs[uv].v;
    out.diffuse = e.normals[normal].color;
    out.specular = e.normals[normal].color2;
    return out;
}

// Appends a corner projected, or copied from the buffer record that holds its projection in this draw.
void emit_projected(emission& e, VertType* positions, int p, int normal, int uv) {
    VertType& v = positions[p];
    _D3DTLVERTEX& out = tlvd[e.fill];
    const PONTTYPE& c = e.scratch[p];
    out = corner_vertex(e, c, normal, uv, &v);
    // Screen x, y, z, rhw and the fog alpha belong to the position, so a corner shared by faces
    // copies them; the colours and texture coordinates belong to the corner and were just set.
    // transformed() must have run for p in this draw.
    if ((v.clipcode & PROJECTED) && v.projected) {
        const auto* cached = static_cast<const _D3DTLVERTEX*>(v.projected);
        out.x = cached->x;
        out.y = cached->y;
        out.z = cached->z;
        out.rhw = cached->rhw;
        if (e.properties & PROP_FOG_EMITTERS) e.set_fog_alpha(out, uint8_t(cached->specular >> 24));
    } else {
        e.project(out);
        if (e.properties & PROP_FOG_EMITTERS) e.set_fog_alpha(out, e.fog(c.z, v.fog));
        v.clipcode |= PROJECTED;
        // The pointer stays usable because later faces append after this record until room()
        // restarts the buffer.
        v.projected = &out;
    }
    ++e.fill;
}

void corners(const FaceType& f, int (&p)[3], int (&n)[3], int (&t)[3]) {
    p[0] = f.a, p[1] = f.b, p[2] = f.c;
    n[0] = f.na, n[1] = f.nb, n[2] = f.nc;
    t[0] = f.ta, t[1] = f.tb, t[2] = f.tc;
}

} // namespace

namespace {

void unclipped(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
               vertexuv* uvs, FaceType* facelist, XVOStruct* mesh, bool shadow) {
    if (!node || !mesh || !positions || !scratch || !normals || !uvs || !facelist) return;
    // Not prescaled, so the node's matrix and origin stay as they are: without clipping, the plain
    // fov projection is enough.
    emission e(node, mesh, scratch, normals, uvs, false, GL_TRIANGLE_LIST_EMITTERS, true);
    e.shadow = shadow;
    for (int i = 0; i < faces; ++i) {
        const FaceType& f = facelist[i];
        if (!e.front(f)) continue;
        e.room();
        e.material(f);
        int p[3], n[3], t[3];
        corners(f, p, n, t);
        for (int k = 0; k < 3; ++k) {
            transformed(e, positions, p[k], false, false);
            emit_projected(e, positions, p[k], n[k], t[k]);
        }
    }
    e.finish();
}

void near_clipped(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                  vertexuv* uvs, FaceType* facelist, XVOStruct* mesh, bool shadow) {
    if (!node || !mesh || !positions || !scratch || !normals || !uvs || !facelist) return;
    emission e(node, mesh, scratch, normals, uvs, true, GL_TRIANGLE_LIST_EMITTERS, true);
    e.shadow = shadow;
    // Flat-depth nodes set no near bits, so behind stays 0 and their faces go straight to
    // projection.
    const bool near = !(e.properties & PROP_FLATDEPTH);
    // The corners' clip codes carry no bit but 0x20, so planes matters through that bit alone.
    const int32_t planes = node->testfrustum ? ~0 : node->nearclip;
    for (int i = 0; i < faces; ++i) {
        const FaceType& f = facelist[i];
        if (!e.front(f)) continue;
        e.room();
        int p[3], n[3], t[3];
        corners(f, p, n, t);
        int behind = 0;
        for (int k = 0; k < 3; ++k) {
            transformed(e, positions, p[k], near, !shadow);
            behind += (positions[p[k]].clipcode & CLIP_NEAR) != 0;
        }
        // Dropped before material(), so that an unseen face neither closes the batch nor binds a
        // texture.
        if (behind == 3) continue;
        e.material(f);
        if (behind == 0) {
            for (int k = 0; k < 3; ++k) emit_projected(e, positions, p[k], n[k], t[k]);
            continue;
        }
        // Some corner behind: clip in camera space, then project what the clip leaves.
        const int first = e.fill;
        // These records stay out of the projection cache: they are still in camera space and the
        // clip may move them. A position shared with other faces keeps its own projected record,
        // if it has one.
        for (int k = 0; k < 3; ++k) {
            _D3DTLVERTEX& out = tlvd[e.fill++];
            out = corner_vertex(e, e.scratch[p[k]], n[k], t[k], &positions[p[k]]);
            setclipcode(&out, positions[p[k]].clipcode & CLIP_NEAR);
            if (e.properties & PROP_FOG_EMITTERS) e.set_fog_alpha(out, e.fog(out.z, positions[p[k]].fog));
        }
        int32_t codes = 0;
        (shadow ? shadowclippolygon : clippolygon)(tlvd, planes, first, &e.fill, &codes);
        // Covers the three records in place and the triangle the clip may have appended.
        for (int v = first; v < e.fill; ++v) {
            if (e.properties & PROP_FOG_EMITTERS) e.set_fog_alpha(tlvd[v], e.fog(tlvd[v].z, 255));
            e.project(tlvd[v]);
        }
    }
    e.finish();
}

} // namespace

void kirak2(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
            vertexuv* uvs, FaceType* facelist, XVOStruct* mesh) {
    unclipped(node, faces, positions, scratch, normals, uvs, facelist, mesh, false);
}

void kirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals, vertexuv* uvs,
           FaceType* facelist, XVOStruct* mesh) {
    near_clipped(node, faces, positions, scratch, normals, uvs, facelist, mesh, false);
}

void shadowkirak2(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                  vertexuv* uvs, FaceType* facelist, XVOStruct* mesh) {
    unclipped(node, faces, positions, scratch, normals, uvs, facelist, mesh, true);
}

void shadowkirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                 vertexuv* uvs, FaceType* facelist, XVOStruct* mesh) {
    near_clipped(node, faces, positions, scratch, normals, uvs, facelist, mesh, true);
}

void vagashatarkirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
                     vertexuv* uvs, FaceType* facelist, XVOStruct* mesh) {
    if (!node || !mesh || !positions || !scratch || !normals || !uvs || !facelist) return;
    emission e(node, mesh, scratch, normals, uvs, true, GL_TRIANGLE_LIST_EMITTERS, false);
    e.selfbinding = (e.properties & PROP_ENVMAP) != 0;
    const bool near = !(e.properties & PROP_NOTEST_EMITTERS);
    for (int i = 0; i < faces; ++i) {
        const FaceType& f = facelist[i];
        if (!e.front(f)) continue;
        // The cut may add a triangle and the near clip one more to each.
        e.room(12);
        int p[3], n[3], t[3];
        corners(f, p, n, t);
        int behind = 0;
        for (int k = 0; k < 3; ++k) {
            transformed(e, positions, p[k], near, false);
            behind += (positions[p[k]].clipcode & CLIP_NEAR) != 0;
        }
        if (behind == 3) continue;
        e.material(f);
        const int first = e.fill;
        // Gathers the near bits of the corners and of the vertices the cut makes, so that the near
        // clip is skipped when nothing is behind.
        int32_t codes = 0;
        for (int k = 0; k < 3; ++k) {
            _D3DTLVERTEX& out = tlvd[e.fill++];
            out = corner_vertex(e, e.scratch[p[k]], n[k], t[k], &positions[p[k]]);
            const int32_t code = positions[p[k]].clipcode & CLIP_NEAR;
            setclipcode(&out, code);
            codes |= code;
            // Set before clipping, so the fog sits in the top byte of specular and is interpolated
            // with it along a cut edge.
            e.set_fog_alpha(out, e.fog(out.z, positions[p[k]].fog));
            if (e.properties & PROP_ENVMAP) envszamol(&normals[n[k]], &positions[p[k]], &e.camera, &out, node);
        }
        // At worst the cut turns 3 records into 6, then each of the two triangles grows by 3 at
        // the near plane: 12 in all, the room asked for above.
        int triangles = 1;
        if (e.properties & PROP_CUT_EMITTERS)
            triangles += clippolygonvagashatar(tlvd, first, &e.fill, node, &codes);
        // The cut has to run first: its appended triangle starts at first + 3, directly after the
        // original, and the index first + 3 * k depends on that.
        if (codes & CLIP_NEAR)
            for (int k = 0; k < triangles; ++k) clippolygon(tlvd, CLIP_NEAR, first + 3 * k, &e.fill, nullptr);
        for (int v = first; v < e.fill; ++v) e.project(tlvd[v]);
    }
    e.finish();
}

void wirekirak(spsorttype* node, int faces, VertType* positions, PONTTYPE* scratch, vertexnormal* normals,
               vertexuv* uvs, FaceType* facelist, XVOStruct* mesh) {
    if (!node || !mesh || !positions || !scratch || !normals || !uvs || !facelist) return;
    emission e(node, mesh, scratch, normals, uvs, false, GL_LINE_LIST, false);
    // Each position is projected once per draw into the scratch: screen x, y and z.
    const auto screen = [&](int i) -> const PONTTYPE& {
        VertType& v = positions[i];
        // The scratch changes meaning here: transformed() leaves a camera-space point, which the
        // screen point then replaces under the same stamp.
        if (v.stamp != stamp) {
            transformed(e, positions, i, false, false);
            _D3DTLVERTEX projected{};
            projected.x = e.scratch[i].x;
            projected.y = e.scratch[i].y;
            projected.z = e.scratch[i].z;
            e.project(projected);
            e.scratch[i] = PONTTYPE{projected.x, projected.y, projected.z, 0};
        }
        return e.scratch[i];
    };
    // Bit 0 the edge c-a, bit 1 a-b, bit 2 b-c.
    static const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
    for (int i = 0; i < faces; ++i) {
        const FaceType& f = facelist[i];
        // Three edges of two ends make 6 vertices, which is the default room.
        e.room();
        e.material(f);
        int p[3], n[3], t[3];
        corners(f, p, n, t);
        // Without an edge table all three edges are drawn. Flags of 5 draw c-a and b-c.
        const uint8_t flags = mesh->edges ? mesh->edges[i] : 7;
        for (int edge = 0; edge < 3; ++edge) {
            if (!(flags & (1 << edge))) continue;
            for (int end : edges[edge]) {
                const PONTTYPE& s = screen(p[end]);
                _D3DTLVERTEX& out = tlvd[e.fill++];
                out = corner_vertex(e, s, n[end], t[end], nullptr);
                out.rhw = 1 - out.z;
                out.specular |= 0xFF000000u;
            }
        }
    }
    e.finish();
}

void selfillumkirak(int32_t* currentMaterial, const spsorttype* node, const XVOStruct* mesh, int first, int last) {
    if (!node || first < 0 || last > TLVD_SIZE || last <= first) return;
    changeaktmatarialself(currentMaterial ? *currentMaterial : -1, node->properties, mesh);
    if (currentMaterial) *currentMaterial = -1;
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    // The buffer keeps this colour, so a later redraw of these vertices no longer has the lit one.
    for (int i = first; i < last; ++i) tlvd[i].diffuse = rgbac;
    gl_draw_tlv(GL_TRIANGLE_LIST_EMITTERS, tlvd + first, last - first, last - first, nullptr);
    if (node->properties & PROP_BLEND) setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else setrenderstate_BLEND(GL_ONE, GL_ONE);
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    // The buffer's contents stay; an hvv of 0 marks it as empty.
    hvv = 0;
    aktmat = -1;
    stamp = 0;
}));
} // namespace
