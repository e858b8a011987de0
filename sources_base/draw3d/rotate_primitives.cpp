// The free primitives of the 3D engine: each brings the render state into its form through the cache, converts
// the vertex alpha to the blending in use and hands the vertices to gl_draw_tlv, which copies them. See rotate.h.
#include "sources_base/draw3d/rotate.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_check.h"
#include "sources_base/world/legacy_reset.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Draws free-standing textured strips, points, lines and triangles outside the meshes, either from
// vertices already on the screen or, in polygons3d, from world positions that are rotated, cut at
// the near plane and projected here. The drawing functions set their render states before they
// look at the vertex pointer, so a call with null still changes the states. What the vertex alpha
// means differs by function: a transparency in line3, polygon and polygonsfader, an opacity in
// line2d and polygons, and ignored in pixel. polygon, polygons and polygonsfader rewrite the
// caller's colours in place, so an array must be refilled before it is drawn again. The work lists
// are shared statics, which a legacy reset empties together with the fader texture.
textureDescriptor_* fadertexture = nullptr;

namespace {

constexpr const char* ModulRotatePrimitives = "sources_base/rotate";

// Indexed draws address at most 65536 vertices, and work arrays come from the scratch stack: long lists are
// drawn in pieces of this many primitives.
constexpr int strips_per_draw = 2048;
constexpr int points_per_draw = 4096;
// A full piece holds 24576 corners, and clipping adds at most two vertices per triangle, so the
// total stays at or below 40960 and fits 16-bit indices.
constexpr int triangles_per_draw = 8192;

uint32_t alpha_rotate_primitives(uint32_t c) {
    return c >> 24;
}
uint32_t with_alpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | a << 24; }
// Each colour byte c x f / 256, alpha 255: how additive drawing folds the alpha into the colour.
uint32_t scaled_rotate_primitives(uint32_t c, uint32_t f) {
    uint32_t out = 0xFF000000u;
    // Dividing by 256 keeps the arithmetic in integers but never quite reaches full strength: a
    // byte of 255 with f = 255 gives 254. The products are masked per byte first, so no channel
    // spills into its neighbour.
    for (int shift = 0; shift < 24; shift += 8) out |= (((c >> shift) & 0xFF) * f / 256) << shift;
    return out;
}
uint32_t inverted_alpha(uint32_t c) {
    return with_alpha(c, 255 - alpha_rotate_primitives(c));
}

void blend_normal() { setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
void blend_additive() { setrenderstate_BLEND(GL_ONE, GL_ONE); }
void blend(bool additive) {
    if (additive)
        blend_additive();
    else
        blend_normal();
}
void blend_darkening() { setrenderstate_BLEND(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); }

void bind_rotate_primitives(textureDescriptor_* texture) {
    setrenderstate_TEXTUREHANDLE(texture ? texture->get_d3dt()->texture : nulltexture);
}

// Fog off, depth writes off, the depth test as asked.
void free_primitive_state(bool depth_test) {
    setrenderstate_FOG(false);
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(depth_test);
}

// The low byte of the integer part of a float (the strip's vertical flag); saturated for huge values.
uint8_t flag_byte(float v) {
    if (!(v == v)) return 0;
    // The clamp comes before the cast because converting a float outside the int64 range is
    // undefined. Examples: 0.5 gives 0, 1.9 gives 1, 256 gives 0 and -1 gives 255.
    return uint8_t(int64_t(std::clamp(double(v), -1e18, 1e18)));
}

void strip_vertex(_D3DTLVERTEX& q, float x, float y, float depth, uint32_t colour, float u, float v) {
    // Depth is a camera-space z, negative in front of the eye. At depth -zbm the value is 0 and
    // rhw 1; at -2 zbm both are 0.5, so farther points get a larger depth value.
    const float value = 1 - zbm / -depth;
    q = _D3DTLVERTEX{x, y, value, 1 - value, colour, 0, u, v, 0, 0};
}

// Heap copies of polygons3d: the camera-space vertices with room for the clipped ones, and the index list.
std::vector<_D3DTLVERTEX>& world_vertices() {
    static std::vector<_D3DTLVERTEX> list;
    return list;
}
std::vector<uint16_t>& world_indices() {
    static std::vector<uint16_t> list;
    return list;
}
std::vector<_D3DTLVERTEX>& line_vertices() {
    static std::vector<_D3DTLVERTEX> list;
    return list;
}

void emit_world_triangles(const _D3DTLVERTEX* input, int count, int mode) {
    std::vector<_D3DTLVERTEX>& v = world_vertices();
    std::vector<uint16_t>& index = world_indices();
    v.assign(input, input + count);
    // Room for twice the input covers the worst case of five vertices for every three, so the list
    // does not reallocate while clipped vertices are appended.
    v.reserve(size_t(count) * 2);
    index.clear();
    for (_D3DTLVERTEX& p : v) {
        PONTTYPE q{p.x, p.y, p.z, 0};
        RotatePoint(&q, &q);
        p.x = q.x;
        p.y = q.y;
        p.z = q.z;
    }
    // Appends the point where the edge from one vertex to the other meets the near plane and
    // answers its index. The result starts as a copy of the first vertex, so a field that clip
    // leaves alone keeps that vertex's value.
    auto add = [&](const _D3DTLVERTEX& from, const _D3DTLVERTEX& to) {
        _D3DTLVERTEX out = from;
        clip(&from, &to, &out);
        v.push_back(out);
        return uint16_t(v.size() - 1);
    };
    for (int t = 0; t + 2 < count; t += 3) {
        const uint16_t corner[3] = {uint16_t(t), uint16_t(t + 1), uint16_t(t + 2)};
        int near[3], nears = 0, far = -1;
        for (int k = 0; k < 3; ++k) {
            // Larger z is nearer to the eye or behind it, so corners above zclip are the ones to
            // cut away. A triangle with all three there adds no indices and vanishes.
            if (v[corner[k]].z > zclip)
                near[nears++] = k;
            else
                far = k;
        }
        if (nears == 0) {
            index.insert(index.end(), corner, corner + 3);
        } else if (nears == 1) {
            // One corner is cut off and a four-sided piece remains, drawn as two triangles. Taking
            // the other two corners in cyclic order from the cut one keeps the original winding.
            const uint16_t cv = corner[near[0]], cu = corner[(near[0] + 1) % 3], cw = corner[(near[0] + 2) % 3];
            const _D3DTLVERTEX pv = v[cv], pu = v[cu], pw = v[cw];
            const uint16_t p = add(pv, pu), q = add(pv, pw);
            index.insert(index.end(), {p, cu, cw, cw, q, p});
        } else if (nears == 2) {
            // Only the far corner survives. The two new points take the slots of the corners they
            // replace, so the winding is kept here too.
            uint16_t out[3] = {corner[0], corner[1], corner[2]};
            const _D3DTLVERTEX pf = v[corner[far]], pg = v[corner[near[0]]], ph = v[corner[near[1]]];
            out[near[0]] = add(pf, pg);
            out[near[1]] = add(pf, ph);
            index.insert(index.end(), out, out + 3);
        }
    }
    // Projection has to wait until the clipping above is done, since that works on camera-space
    // positions. Corners that were cut away are still in the list and pass through here, but no
    // index refers to them.
    for (_D3DTLVERTEX& p : v) {
        project_vertex(&p);
        if (mode == 1 || mode == 2) p.diffuse = with_alpha(p.diffuse, 255);
        if (mode == 3) p.diffuse = scaled_rotate_primitives(p.diffuse, alpha_rotate_primitives(p.diffuse));
    }
    osszhanyegyebface += int32_t(index.size() / 3);
    gl_draw_tlv(GL_TRIANGLES, v.data(), int(v.size()), int(index.size()), index.data());
}

} // namespace

void line3(_D3DTLVERTEX* vertices, textureDescriptor_* texture, int n, bool depth_test, bool additive) {
    free_primitive_state(depth_test);
    blend(additive);
    bind_rotate_primitives(texture);
    if (!vertices) return;
    // Each pair of vertices gives two opposite corners of an upright rectangle, which is widened
    // to four vertices.
    for (int first = 0; first < n; first += strips_per_draw) {
        const int strips = std::min(strips_per_draw, n - first);
        auto* out = static_cast<_D3DTLVERTEX*>(stmalloc(sizeof(_D3DTLVERTEX) * 4 * size_t(strips)));
        if (!out) return;
        auto* index = static_cast<uint16_t*>(stmalloc(sizeof(uint16_t) * 6 * size_t(strips)));
        if (!index) {
            stfree(out);
            return;
        }
        for (int i = 0; i < strips; ++i) {
            const _D3DTLVERTEX& a = vertices[2 * (first + i)];
            const _D3DTLVERTEX& b = vertices[2 * (first + i) + 1];
            _D3DTLVERTEX* q = out + 4 * i;
            strip_vertex(q[0], b.x, a.y, b.z, a.diffuse, b.tu1, 0);
            strip_vertex(q[1], b.x, b.y, b.z, a.diffuse, b.tu1, 1);
            strip_vertex(q[2], a.x, a.y, a.z, b.diffuse, a.tu1, 0);
            strip_vertex(q[3], a.x, b.y, a.z, b.diffuse, a.tu1, 1);
            // A nonzero flag in the first vertex's tv1 turns the texture by a quarter: u then runs
            // along y from a.tu1 to b.tu1, and v runs along x, from 0 at b.x to 1 at a.x.
            if (flag_byte(a.tv1) != 0) {
                q[0].tu1 = a.tu1, q[0].tv1 = 0;
                q[1].tu1 = b.tu1, q[1].tv1 = 0;
                q[2].tu1 = a.tu1, q[2].tv1 = 1;
                q[3].tu1 = b.tu1, q[3].tv1 = 1;
            }
            for (int k = 0; k < 4; ++k)
                q[k].diffuse =
                    additive
                        ? scaled_rotate_primitives(q[k].diffuse, 255 - alpha_rotate_primitives(q[k].diffuse))
                        : inverted_alpha(q[k].diffuse);
            const uint16_t base = uint16_t(4 * i);
            // The two triangles share the diagonal between the second and third vertex and wind in
            // opposite directions, so culling by winding would drop one of them.
            const uint16_t strip[6] = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1),
                                       uint16_t(base + 2), uint16_t(base + 3)};
            std::copy(strip, strip + 6, index + 6 * i);
        }
        osszhanyegyebface += 2 * strips;
        gl_draw_tlv(GL_TRIANGLES, out, 4 * strips, 6 * strips, index);
        // The scratch memory is a stack, so the block taken last is given back first. This can
        // follow the draw directly because the vertices have been copied by then.
        stfree(index);
        stfree(out);
    }
}

void pixel(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive) {
    free_primitive_state(depth_test);
    blend(additive);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    if (!vertices) return;
    for (int first = 0; first < n; first += points_per_draw) {
        const int points = std::min(points_per_draw, n - first);
        auto* out = static_cast<_D3DTLVERTEX*>(stmalloc(sizeof(_D3DTLVERTEX) * size_t(points)));
        if (!out) return;
        for (int i = 0; i < points; ++i) {
            const _D3DTLVERTEX& p = vertices[first + i];
            // Positions are cut to whole pixels towards zero, 10.7 becoming 10, and the colour is
            // drawn at full opacity whatever alpha it came with.
            out[i] = _D3DTLVERTEX{std::trunc(p.x), std::trunc(p.y), p.z, p.rhw, with_alpha(p.diffuse, 255), 0, 0, 0,
                                  0, 0};
        }
        osszhanyegyebface += points;
        gl_draw_tlv(GL_POINTS, out, points, points, nullptr);
        stfree(out);
    }
}

void line2d(_D3DTLVERTEX* vertices, int n, bool depth_test, bool additive) {
    free_primitive_state(depth_test);
    setrenderstate_ALPHABLEND(true);
    blend(additive);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    if (!vertices || n <= 0) return;
    osszhanyegyebface += n;
    if (!additive) {
        gl_draw_tlv(GL_LINES, vertices, 2 * n, 2 * n, nullptr);
        return;
    }
    // Additive lines add their colour scaled by the opacity; the caller's array is left as it is.
    std::vector<_D3DTLVERTEX>& out = line_vertices();
    out.assign(vertices, vertices + 2 * size_t(n));
    for (_D3DTLVERTEX& v : out)
        v.diffuse = scaled_rotate_primitives(v.diffuse, alpha_rotate_primitives(v.diffuse));
    gl_draw_tlv(GL_LINES, out.data(), 2 * n, 2 * n, nullptr);
}

void polygon(_D3DTLVERTEX* vertices) {
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(false);
    blend_normal();
    setrenderstate_TEXTUREHANDLE(nulltexture);
    if (!vertices) return;
    // Transparency becomes the opacity that normal blending expects: an alpha of 0 turns into 255.
    // The caller's array is changed, so a second call on the same vertices would turn it back.
    for (int i = 0; i < 3; ++i) vertices[i].diffuse = inverted_alpha(vertices[i].diffuse);
    gl_draw_tlv(GL_TRIANGLES, vertices, 3, 3, nullptr);
}

// Here n counts triangles, three vertices each. No texture is bound, so the one set last, for
// example by setactivetexture, stays in use. Only mode 1 touches the colours; modes 0 and 2 hand
// them on as they are.
void polygons(_D3DTLVERTEX* vertices, int n, int mode) {
    free_primitive_state(true);
    setrenderstate_ALPHABLEND(true);
    if (mode == 0) blend_normal();
    if (mode == 1) blend_additive();
    if (mode == 2) blend_darkening();
    if (!vertices || n <= 0) return;
    if (mode == 1)
        for (int i = 0; i < 3 * n; ++i)
            vertices[i].diffuse =
                scaled_rotate_primitives(vertices[i].diffuse, alpha_rotate_primitives(vertices[i].diffuse));
    gl_draw_tlv(GL_TRIANGLES, vertices, 3 * n, 3 * n, nullptr);
}

void polygonsfader(_D3DTLVERTEX* vertices, int n, bool additive) {
    free_primitive_state(false);
    setrenderstate_ALPHABLEND(true);
    blend(additive);
    bind_rotate_primitives(fadertexture);
    if (!vertices || n <= 0) return;
    for (int i = 0; i < 3 * n; ++i) {
        const uint32_t c = vertices[i].diffuse;
        vertices[i].diffuse =
            additive ? scaled_rotate_primitives(c, 255 - alpha_rotate_primitives(c)) : inverted_alpha(c);
    }
    gl_draw_tlv(GL_TRIANGLES, vertices, 3 * n, 3 * n, nullptr);
}

// Here count is a number of vertices, not triangles, and one or two left over at the end are not
// drawn. Mode 0 selects no blending and keeps what was set before. Modes 1 and 2 ignore the vertex
// alpha, while mode 3 adds the colour scaled by it.
void polygons3d(_D3DTLVERTEX* vertices, int count, int mode) {
    if (count < 0) LEGACY_REPORT("sizeof(D3DTLVERTEX)*hanyp>=0", ModulRotatePrimitives);
    if (mode == 1 || mode == 3) blend_additive();
    if (mode == 2) blend_darkening();
    free_primitive_state(true);
    setrenderstate_ALPHABLEND(true);
    if (!vertices || count <= 0) return;
    // The step is a multiple of three, so no triangle is split between pieces: 30000 vertices go
    // out as 24576 and then 5424.
    for (int first = 0; first + 2 < count; first += 3 * triangles_per_draw)
        emit_world_triangles(vertices + first, std::min(3 * triangles_per_draw, count - first), mode);
}

void setactivetexture(textureDescriptor_* texture) {
    bind_rotate_primitives(texture);
}

namespace {
// The lists live inside functions and are built on first use, so this does not depend on the order
// in which static objects are initialised.
QTV_AT_START(Legacy_RegisterReset([] {
    fadertexture = nullptr;
    world_vertices().clear();
    world_indices().clear();
    line_vertices().clear();
}));
} // namespace
