// The scene walk, render state, triangle pick and depth pinning of the 3D engine; see the header.
#include "sources_base/draw3d/rotate_walk.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3drout.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/clipping.h"
#include "sources_base/draw3d/emitters.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/lighting.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/rotate_particles.h"
#include "sources_base/draw3d/shadow.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/shell/console.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"

#include <cmath>
#include <cstring>

// Size threshold for the first step down a detail chain; level_of_detail raises it for each
// further step.
int32_t valtashatar = 1600;
// Non-zero keeps the alpha test off in renderstateallitas, even for textures with alpha.
uint8_t shiti740 = 0;
// Borrowed pointers to lights owned by tree entries, copied by light_child; the list must not be
// read after those entries are gone.
FenyforrasTipus* mainfenylista[MAIN_LIGHTS];
int32_t mainhanyfeny = 0;
// One-shot request: while it is set, the first child found with lights supplies mainfenylista, and
// light_child clears it.
uint8_t beginrender = 0;
int32_t maxszamlalo = 0;
int32_t objectkirajzolt = 0;

namespace {

// Tested on the merged word of each record. 0x800000 is the same bit for which Kockarecshadow
// fills in the shadow-map coordinates that a receiver needs.
constexpr uint32_t PROP_DEPTHTEST = 0x2, PROP_DEPTHWRITE = 0x4, PROP_ALPHABLEND = 0x8, PROP_OVERDRAW = 0x10,
                   PROP_WIRE = 0x40, PROP_PICK_ROTATE_WALK = 0x80, PROP_ALPHATEXTURE = 0x200,
                   PROP_NOTEXTURE = 0x800, PROP_RELIGHT = 0x1000, PROP_FOG_ROTATE_WALK = 0x2000,
                   PROP_CUT_ROTATE_WALK = 0x8000, PROP_BACKTOFRONT = 0x20000, PROP_OWNLIGHTS = 0x40000,
                   PROP_RECEIVER = 0x800000, PROP_CUT2 = 0x1000000, PROP_FINEST = 0x4000000,
                   PROP_NOCLIP = 0x8000000, PROP_LEVELLIMIT = 0x10000000;
constexpr uint32_t GL_GREATER_ = 0x0204;
constexpr int KEY_FLOATS = 21; // two matrices and a position

float next_size(XVBStruct* node) {
    return XvIsMesh(node) ? XvAsMesh(node)->nextsize : node->nextsize;
}

// Outer x middle x inner, applied inner first.
void product3(const matrix33& outer, const matrix33& middle, const matrix33& inner, matrix33& out) {
    matrix33 tail;
    MultipleMatrix(&inner, &middle, &tail);
    MultipleMatrix(&tail, &outer, &out);
}

// A node whose origin's screen circle does not hold the pick point takes no part in picking, nor its subtree.
void pick_pretest(spsorttype* r) {
    const float z = r->origin.z;
    const float k = double(zbm) > std::fabs(double(z)) ? fov / -zbm : fov / -z;
    const float dx = clickpoint.x - (xcenter + r->origin.x * k), dy = clickpoint.y - (ycenter + r->origin.y * k);
    // projectedsize is a squared pixel radius, so squares are compared without a root: an offset
    // of 30 and 40 gives 2500, which lies outside a size of 1600. The test must see the value
    // before Kocka multiplies it by 4.
    if (dx * dx + dy * dy > r->projectedsize) r->properties &= ~PROP_PICK_ROTATE_WALK;
}

XVBStruct* level_of_detail(const spsorttype* r) {
    XVBStruct* n = r->node;
    const int limit = (r->properties & PROP_LEVELLIMIT) ? maxlevelszint : 10;
    float threshold = float(valtashatar);
    for (int level = 0; XvNextLevel(n) && level < XV_MAX_DETAIL_STEPS; ++level) {
        if (!(r->properties & PROP_FINEST)) {
            const float size = next_size(n);
            if (!(threshold < r->projectedsize * size * size) || !(level < limit)) break;
        }
        n = XvNextLevel(n);
        threshold *= 30;
    }
    return n;
}

using face_output = void (*)(spsorttype*, int, VertType*, PONTTYPE*, vertexnormal*, vertexuv*, FaceType*, XVOStruct*);

// The faces once more in opaque black, a little nearer, over what the face output just drew.
void black_overdraw() {
    // Works in place on tlvd and hvv as the face output left them, so it has to follow that output
    // directly, before another mesh refills the buffer.
    setrenderstate_TEXTUREHANDLE(nulltexture);
    setrenderstate_ZWRITE(true);
    for (int i = 0; i < hvv && i < TLVD_SIZE; ++i) {
        _D3DTLVERTEX& v = tlvd[i];
        v.z = float(double(v.z) * 0.95);
        // rhw is kept in step with the new depth: 0.8 becomes 0.76, with rhw 0.24.
        v.rhw = 1 - v.z;
        v.diffuse = 0xFF000000u;
    }
    gl_draw_tlv(4, tlvd, hvv, hvv, nullptr);
}

void draw_mesh(spsorttype* r, XVOStruct* mesh) {
    ++stamp;
    // The mesh's own flag asks for one relighting and is used up here; PROP_RELIGHT asks for it on
    // every draw.
    aktfenyvaltozik = (mesh->fenyvaltozik | int32_t(r->properties & PROP_RELIGHT)) != 0;
    mesh->fenyvaltozik = 0;
    ++objectkirajzolt;
    ++osszhanykirajzoltobject;
    const uint8_t a = opacitybyte(r, mesh);
    // Repeats the opacity in all four bytes: 0x80 becomes 0x80808080.
    rgbac = uint32_t(a) * 0x01010101u;
    osszhanyvertex += mesh->hanyvertex;
    osszhanyface += mesh->hanyface;
    // A frame stack without room has reported it; the mesh is left out of this frame.
    auto* scratch = static_cast<PONTTYPE*>(stmalloc(sizeof(PONTTYPE) * size_t(mesh->hanypont > 0 ? mesh->hanypont : 1)));
    if (!scratch) return;
    aktmat = -1;
    fenyekszamolasa(mesh->vertices, mesh->normals, mesh->hanynormal, r, mesh, a);
    renderstateallitas(r, mesh, a);
    // Read only now, because renderstateallitas may clear the fog bit and set the alpha texture
    // bit in r->properties.
    const uint32_t p = r->properties;
    const bool unclipped = (p & PROP_NOCLIP) || (!r->clipneeded && !(r->nearclip & 0x20));
    const auto emit = [&](face_output fn) {
        fn(r, mesh->hanyface, mesh->vertices, scratch, mesh->normals, mesh->uvs, mesh->faces, mesh);
    };
    // The first match wins: a cut mesh is drawn by the cutting output even if it is also wire or a
    // receiver, and the black overdraw belongs to the plain output alone.
    if (p & (PROP_CUT_ROTATE_WALK | PROP_CUT2)) {
        emit(vagashatarkirak);
    } else if (p & PROP_WIRE) {
        emit(wirekirak);
    } else if ((p & PROP_RECEIVER) && lehetarnyek) {
        // The enable and disable enclose just this output, so the state does not carry over to the
        // next mesh.
        KXL_glEnable(0xDEADBEEF);
        emit(unclipped ? shadowkirak2 : shadowkirak);
        KXL_glDisable(0xDEADBEEF);
    } else {
        emit(unclipped ? kirak2 : kirak);
        if ((p & PROP_OVERDRAW) && hvv > 0) black_overdraw();
    }
    stfree(scratch);
}

// The child's record from its entry: its place, matrices, frame, fade and node (not its lights).
void fill_record(const spsorttype* r, const XVBStruct* container, int index, BoxType& e, spsorttype& s) {
    s.entry = &e;
    // Only entry and culled are set for a hidden child. The record comes from raw frame stack
    // memory, so its other fields hold nothing usable and culled must be checked before they are
    // read.
    if (e.hidden & 1) {
        s.culled = 1;
        return;
    }
    s.nearclip = 0;
    s.testfrustum = r->testfrustum;
    s.clipneeded = r->clipneeded;
    s.properties = (r->properties & e.inheritmask) | (e.properties & ~e.inheritmask);
    s.lights = nullptr;
    s.lightcount = 0;
    s.projectedsize = 0;
    s.culled = 0;
    // A cut height of 0 in the entry means that the parent's is used.
    const float cut = e.cutheight != 0 ? e.cutheight : r->cutheight;
    if (e.relative & 1) {
        s.frame = e.frame != -1 ? e.frame : r->frame;
        s.origin = MatrixPlace(r->matrix, e.pos, r->origin);
        // The top bit is not part of the frame count.
        const int frames = container->numframes & 0x7FFFFFFF;
        if (s.frame >= 0 && frames != 0 && container->framedata) {
            const auto* keys = static_cast<const float*>(container->framedata);
            // Keys are stored frame by frame, one per box. With 4 boxes, frame 2 of box 1 starts
            // at float (2 * 4 + 1) * 21 = 189.
            const auto key = [&](int frame) { return keys + (size_t(frame) * size_t(container->hanybox) + size_t(index)) * KEY_FLOATS; };
            // The frame number carries 8 fraction bits: 640 means frame 2 and t = 128 / 256 = 0.5.
            const int f = s.frame >> 8;
            float t = float(s.frame & 255) / 256;
            // Both keys start as the last one, so a frame number at or past the end holds the
            // final pose: there is no wrap to the start and no read beyond the table.
            const float *k0 = key(frames - 1), *k1 = k0;
            if (f < frames - 1) {
                k0 = key(f);
                k1 = key(f + 1);
            } else {
                t = 0;
            }
            float k[KEY_FLOATS];
            for (int i = 0; i < KEY_FLOATS; ++i) k[i] = k0[i] + (k1[i] - k0[i]) * t;
            matrix33 a, b;
            std::memcpy(a, k, sizeof a);
            // Within a key, floats 0 to 8 are the matrix, 9 to 17 the rotation and 18 to 20 the
            // position.
            std::memcpy(b, k + 9, sizeof b);
            const float* first = key(0) + 18;
            // The key position counts as a shift from frame 0, so at frame 0 the child stands
            // exactly at e.pos. With e.pos 5, first key 2 and current key 3 it stands at 6.
            const float local[3] = {e.pos[0] + (k[18] - first[0]), e.pos[1] + (k[19] - first[1]),
                                    e.pos[2] + (k[20] - first[2])};
            s.origin = MatrixPlace(r->matrix, local, r->origin);
            product3(r->rotmatrix, b, e.rotmatrix, s.rotmatrix);
            // The key's matrix over e.rotmatrix takes the place of e.matrix, which an animated
            // child does not use.
            product3(r->matrix, a, e.rotmatrix, s.matrix);
            // An animated child skips the visibility test below, so nothing is known about its
            // place in the view: it is always kept, and clipping is asked for.
            s.testfrustum = 0;
            s.clipneeded = 1;
            s.culled = 0;
        } else {
            s.node = e.mesh;
            // In this branch s.matrix is left to lathatosagvizsgalat, which also decides on
            // culling; the rotation is worked out only for a child that stays.
            lathatosagvizsgalat(r, &s, &e);
            if (!s.culled) MultipleMatrix(&e.rotmatrix, &r->rotmatrix, &s.rotmatrix);
        }
        if (!s.culled) {
            s.cutheight = cut;
            // The opaque parts multiply: a parent fade of 0.5 and a transparency of 0.2 give 1 -
            // 0.5 * 0.8 = 0.6.
            s.fade = 1 - (1 - r->fade) * (1 - e.transparency);
            s.node = e.mesh;
        }
    } else {
        // Placed in camera space: neither the parent's placement nor the camera applies.
        s.frame = e.frame;
        s.fade = e.transparency;
        s.node = e.mesh;
        s.testfrustum = 0;
        s.clipneeded = 1;
        std::memcpy(s.matrix, e.matrix, sizeof s.matrix);
        std::memcpy(s.rotmatrix, e.rotmatrix, sizeof s.rotmatrix);
        s.origin = PONTTYPE{e.pos[0], e.pos[1], e.pos[2], 0};
        s.cutheight = cut;
    }
    // Written back in camera space for culled children too; a hidden one returned earlier and
    // keeps its old centre.
    e.center = s.origin;
}

// Farthest first (the smallest z); ties and culled records keep their places.
void back_to_front(spsorttype* records, int count) {
    // Origins at z -5, -20, -10 end up as -20, -10, -5. Whole records are swapped, so a record's
    // index no longer matches its box and the drawing loop must go through s.entry.
    for (int p = 0; p < count; ++p) {
        if (records[p].culled) continue;
        int best = p;
        for (int q = p + 1; q < count; ++q)
            if (!records[q].culled && records[q].origin.z < records[best].origin.z) best = q;
        if (best != p) std::swap(records[p], records[best]);
    }
}

void light_child(const spsorttype* r, spsorttype& s, BoxType& e, FenyforrasTipus** list) {
    // Inherited lights go in first, so when NODE_LIGHTS is reached it is the entry's own that are
    // dropped. Lights of colour 0 take no place, and PROP_OWNLIGHTS shuts out the parent's list.
    int count = 0;
    if (!(s.properties & PROP_OWNLIGHTS))
        for (int i = 0; i < r->lightcount && r->lights; ++i)
            if (r->lights[i] && r->lights[i]->color != 0 && count < NODE_LIGHTS) list[count++] = r->lights[i];
    for (int i = 0; i < e.lightcount && e.lights; ++i) {
        FenyforrasTipus& light = e.lights[i];
        if (count >= NODE_LIGHTS || light.color == 0) continue;
        // The entry's lights are given in the parent's frame.
        if (light.type == 1) rotatepointmatrix(&light.dir, &light.turneddir, &r->rotmatrix);
        // The list points at the entry's own light, so nodes further down that inherit it carry
        // the turneddir worked out here and do not turn it again.
        list[count++] = &light;
    }
    // The array belongs to the caller, so s.lights is valid only as long as that array lives.
    s.lights = list;
    s.lightcount = count;
    if (beginrender && count > 0) {
        // Up to NODE_LIGHTS pointers are copied, so MAIN_LIGHTS must not be the smaller of the
        // two.
        for (int i = 0; i < count; ++i) mainfenylista[i] = list[i];
        mainhanyfeny = count;
        beginrender = 0;
    }
}

void draw_container(spsorttype* r, XVBStruct* container) {
    const int count = container->hanybox;
    if (count <= 0 || !container->boxes) return;
    auto* records = static_cast<spsorttype*>(stmalloc(sizeof(spsorttype) * size_t(count)));
    if (!records) return;
    // All records are filled before any child is drawn, since sorting needs every origin. They
    // stay on the frame stack while Kocka recurses into the children.
    for (int i = 0; i < count; ++i) fill_record(r, container, i, container->boxes[i], records[i]);
    if (r->properties & PROP_BACKTOFRONT) back_to_front(records, count);
    for (int i = 0; i < count; ++i) {
        spsorttype& s = records[i];
        BoxType& e = *s.entry;
        if (!s.culled) {
            const uint32_t colour = DebugData[DEBUG_BOX] ? 0x80FFFFFFu : e.framecolor;
            if (colour) kijeloles(&s.matrix, &s.origin, colour);
            FenyforrasTipus* lights[NODE_LIGHTS];
            // Done even for a child without a node, so such a child can still supply the main
            // light list.
            light_child(r, s, e, lights);
            if (s.node) {
                // An origin at or behind the eye is treated as 0.001 in front of it, which avoids
                // a division by zero and a negative scale and makes the node count as very large.
                const float k = s.origin.z > -0.001f ? fov / 0.001f : fov / -s.origin.z;
                const PONTTYPE d{s.matrix[0][0] + s.matrix[0][1] + s.matrix[0][2],
                                 s.matrix[1][0] + s.matrix[1][1] + s.matrix[1][2],
                                 s.matrix[2][0] + s.matrix[2][1] + s.matrix[2][2], 0};
                const float length = vektorhossz(&d);
                // Squared pixel radius, as the pick test and the detail choice expect: with fov
                // 500, z -10 and length 2, k is 50 and the size is 100 * 100 = 10000.
                s.projectedsize = length * length * k * k;
                Kocka(&s);
            }
            // Particles and lines need no node, but they are dropped with a culled child.
            if (e.particlecount) Particle(e.particles, e.particlecount, &s.rotmatrix, &s.origin, s.properties);
            if (e.linecount) Lines(e.lines, e.linecount);
        }
        // Screens draw their 2D layers from callbacks of empty, hidden or culled children too.
        if (e.renderother) e.renderother();
    }
    stfree(records);
}

void pin_depth(int first, int last) {
    // The range excludes last and is cut to the buffer: -3 to 2 pins vertices 0 and 1.
    for (int i = first < 0 ? 0 : first; i < last && i < TLVD_SIZE; ++i) tlvd[i].z = tlvd[i].rhw = 0.5f;
}

// A drawn vertex back in camera space, from its screen point and depth value.
PONTTYPE unproject(const _D3DTLVERTEX& v) {
    // Depth 0 gives -zbm, 0.5 gives -2 * zbm, and 1 would divide by zero, which is why pontteszt
    // skips such vertices first.
    const float w = -zbm / (1 - v.z);
    return {cam.x - (v.x - xcenter) / (fov / w), cam.y - (v.y - ycenter) / (fov / w), w + cam.z, 0};
}

} // namespace

void Kocka(spsorttype* r) {
    if (!r) return;
    ++osszhanybox;
    if (r->properties & PROP_PICK_ROTATE_WALK) pick_pretest(r);
    // Scaled after the pick test and before the detail choice. The record itself is changed, so
    // projectedsize has to be set again before another call with it.
    r->projectedsize *= 4;
    if (!r->node) return;
    XVBStruct* n = level_of_detail(r);
    ++osszhanylathatobox;
    if (XvIsMesh(n))
        draw_mesh(r, XvAsMesh(n));
    else
        draw_container(r, n);
}

void renderstateallitas(spsorttype* r, const XVOStruct* mesh, uint8_t a) {
    if (!r || !mesh) return;
    if (a < 255) {
        setrenderstate_ALPHABLEND(true);
        r->properties &= ~PROP_FOG_ROTATE_WALK; // translucent objects are never fogged
    }
    // The first material alone decides the texture state for the whole mesh.
    const XVMStruct* material = mesh->hanymaterial > 0 && mesh->materials ? mesh->materials[0] : nullptr;
    textureDescriptor_* texture = material && material->texture ? material->texture->get_d3dt() : nullptr;
    if (texture && texture->alpha) r->properties |= PROP_ALPHATEXTURE;
    const uint32_t p = r->properties;
    setrenderstate_ZTEST(p & PROP_DEPTHTEST);
    setrenderstate_ZWRITE(p & PROP_DEPTHWRITE);
    if (p & PROP_ALPHABLEND)
        setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_TEXTUREHANDLE((p & PROP_NOTEXTURE) || !texture ? nulltexture : texture->texture);
    // This choice has the last word on blending: a fogged mesh is drawn unblended, any other
    // blended. A translucent mesh lands in the second branch because its fog bit was cleared
    // above.
    if (p & PROP_FOG_ROTATE_WALK) {
        setrenderstate_FOG(true);
        // The colour is sent only when it differs from the cached one.
        if (renderstate_FOGCOLOR != fogszin) {
            renderstate_FOGCOLOR = fogszin;
            KXL_glFogColor(fogszin);
        }
        setrenderstate_ALPHABLEND(false);
    } else {
        setrenderstate_FOG(false);
        setrenderstate_ALPHABLEND(true);
    }
    const bool alphatest = (p & PROP_ALPHATEXTURE) && !shiti740;
    setrenderstate_ALPHATEST(alphatest);
    // Only the cache records the alpha function; no command carries it.
    renderstate_ALPHAFUNC = int32_t(alphatest ? GL_GREATER_ : GL_ALWAYS);
}

void pontteszt(_D3DTLVERTEX* v, int count, XVOStruct* mesh) {
    if (!v) return;
    // Vertices are taken in threes; one or two left over at the end are ignored.
    for (int i = 0; i < count / 3; ++i) {
        const _D3DTLVERTEX &a = v[3 * i], &b = v[3 * i + 1], &c = v[3 * i + 2];
        if (!benne(a.x, a.y, b.x, b.y, c.x, c.y, clickpoint.x, clickpoint.y)) continue;
        // A vertex at depth 1 lies at infinity: nothing to hit there.
        if (a.z == 1 || b.z == 1 || c.z == 1) continue;
        PONTTYPE ray[2];
        // Both points lie on the far side of the eye from the drawn faces, whose depth from
        // unproject is negative. They still fix the same line through cam and the pointer, and
        // only that line is needed.
        const float steps[2] = {1, 10};
        for (int j = 0; j < 2; ++j)
            ray[j] = PONTTYPE{cam.x - (clickpoint.x - xcenter) / (fov / steps[j]),
                              cam.y - (clickpoint.y - ycenter) / (fov / steps[j]), steps[j] + cam.z, 0};
        PONTTYPE hit;
        if (!metszespont(unproject(a), unproject(b), unproject(c), ray[0], ray[1], &hit)) continue;
        // The ray's line meets a face's plane behind the eye too: such a point is not under the pointer (the sky
        // dome's faces won every pick that way, and the ground cell under the pointer was lost).
        if (!(hit.z < cam.z)) continue;
        // In front of the eye a larger z is nearer: with -50 held, a hit at -20 replaces it and
        // one at -80 does not. The held value carries over from mesh to mesh, so it must be put
        // back to a far depth before a new pick.
        if (!(hit.z > clickpoint3df[2])) continue;
        clickpoint3df[0] = hit.x;
        clickpoint3df[1] = hit.y;
        clickpoint3df[2] = hit.z;
        matrix33 back;
        // Undoes the camera turn; adding forg then gives the world point, while w keeps its old
        // value.
        InvertMatrix(&cmatrix, &back);
        PONTTYPE world;
        rotatepointmatrix(&hit, &world, &back);
        clickpoint3d = PONTTYPE{world.x + forg.x, world.y + forg.y, world.z + forg.z, clickpoint3d.w};
        clickobjectxvo = mesh;
        // Counts the triples in v, starting again at 0 with each call.
        clickfaceindex = i;
    }
}

void shadowpontteszt(_D3DTLVERTEX* v, int count, XVOStruct* mesh) { pontteszt(v, count, mesh); }

void nozbmbeallit(int first, int last) { pin_depth(first, last); }
void shadownozbmbeallit(int first, int last) { pin_depth(first, last); }

// Hands the given flag back unchanged; the other arguments have no effect.
bool tlvcheck(int, int, bool flag, spsorttype*) { return flag; }
bool shadowtlvcheck(int, int, bool flag, spsorttype*) { return flag; }

namespace {
// Repeats the starting values from the top of the file; a global added there needs its line here
// too, or it keeps its old value through a reset.
QTV_AT_START(Legacy_RegisterReset([] {
    valtashatar = 1600;
    shiti740 = 0;
    std::memset(mainfenylista, 0, sizeof mainfenylista);
    mainhanyfeny = 0;
    beginrender = 0;
    maxszamlalo = 0;
    objectkirajzolt = 0;
}));
} // namespace
