// Camera-space and screen lines, selection brackets, circles and line lists of the 3D engine; see the header.
#include "sources_base/draw3d/rotate_lines.h"

#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Draws lines, selection brackets, circles, textured strips and flares as screen vertices handed
// to gl_draw_tlv. Input comes in three forms: line3d, line3d2 and the brackets take camera-space
// points, cut them at the near plane and project them; line3d3 and kor take screen x and y with a
// camera depth; the strip, the flare and Lines start from world points and need the camera set
// beforehand. The drawing functions set the render states they depend on and do not restore them,
// so the next drawer must set its own.
_D3DTLVERTEX vertex_at(const PONTTYPE& p, uint32_t colour) {
    _D3DTLVERTEX v{};
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.diffuse = colour;
    return v;
}

// Both ends in camera space: nothing when both lie on the eye's side of the near plane, else cut there and drawn.
void camera_line(_D3DTLVERTEX a, _D3DTLVERTEX b) {
    if (a.z > zclip && b.z > zclip) return;
    // clip writes into this copy while still reading the untouched ends a and b.
    _D3DTLVERTEX v[2] = {a, b};
    if (a.z > zclip)
        clip(&a, &b, &v[0]);
    else if (b.z > zclip)
        clip(&a, &b, &v[1]);
    // Must follow the cut: past this call z is a depth value and can no longer be compared with
    // zclip.
    project_vertex(&v[0]);
    project_vertex(&v[1]);
    gl_draw_tlv(1, v, 2, 2, nullptr);
}

// The edge clipper of one screen limit: outside tells whether a coordinate lies beyond it.
template <class Outside> void edge_clip(_D3DTLVERTEX* a, _D3DTLVERTEX* b, float _D3DTLVERTEX::*axis, float limit,
                                        Outside outside) {
    // Ends beyond the same limit blank the line. A line that misses the screen diagonally is
    // caught by a later edge, since the clippers run one after another.
    const bool a_out = outside(a->*axis), b_out = outside(b->*axis);
    if (a_out && b_out) {
        clearline(a, b);
    } else if (a_out) {
        const _D3DTLVERTEX outer = *a;
        // Cuts from the inner end outwards, so the new end takes specular and rhw from the visible
        // one. For a limit of 1 with b at 11 and a at -9 the fraction is -10 / -20 = 0.5.
        clipl(b, &outer, a, (limit - b->*axis) / (outer.*axis - b->*axis));
    } else if (b_out) {
        const _D3DTLVERTEX outer = *b;
        clipl(a, &outer, b, (limit - a->*axis) / (outer.*axis - a->*axis));
    }
}

// A world point in camera space, projected: screen x, y, depth value and rhw; the projection scale is answered.
float project_world(const PONTTYPE& p, _D3DTLVERTEX& v) {
    PONTTYPE c;
    RotatePoint(&p, &c);
    // The fourth word of a world point carries its colour.
    v = vertex_at(c, p.w);
    // The scale is pixels per world unit at this depth, about 2 at z = -300 with fov = 600;
    // callers size their offsets with it. There is no near-plane cut here.
    const float w = -(c.z + zclipadd), s = fov / w;
    v.x = c.x * s + xcenter;
    v.y = c.y * s + ycenter;
    v.z = 1 - zbm / w;
    v.rhw = 1 - v.z;
    return s;
}

// The additive state of beams and flares with the record's texture (name 0 without one).
void effect_state(textureDescriptor_* texture) {
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    // Additive sprites are tested against the depth buffer but not written to it, so overlapping
    // ones add up instead of hiding each other.
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(true);
    setrenderstate_FOG(false);
    setrenderstate_ALPHABLEND(true);
    setrenderstate_TEXTUREHANDLE(texture ? texture->get_d3dt()->texture : 0);
}

struct offset2 {
    float x, y;
};

// The 2D direction from a to b, (0, 0) for equal points.
offset2 direction(const _D3DTLVERTEX& a, const _D3DTLVERTEX& b) {
    const float x = b.x - a.x, y = b.y - a.y, l = std::sqrt(x * x + y * y);
    // Coinciding points would otherwise divide by zero.
    return l > 0 ? offset2{x / l, y / l} : offset2{0, 0};
}

} // namespace

void line3d(PONTTYPE a, PONTTYPE b, uint32_t colour) {
    // Fog and alpha blending are not set here, so the values last in force apply.
    setrenderstate_ZTEST(true);
    setrenderstate_ZWRITE(true);
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    camera_line(vertex_at(a, colour), vertex_at(b, colour));
}

void line3d2(PONTTYPE a, PONTTYPE b) {
    setrenderstate_ZTEST(true);
    setrenderstate_ZWRITE(false);
    setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    setrenderstate_FOG(false);
    setrenderstate_ALPHABLEND(true);
    // Each end takes its colour from its own fourth word, so the line can run from one colour to
    // another.
    camera_line(vertex_at(a, a.w), vertex_at(b, b.w));
}

void line3d3(PONTTYPE a, PONTTYPE b, uint32_t colour) {
    setrenderstate_ZTEST(false);
    setrenderstate_ZWRITE(false);
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    // Additive blending with factors of one ignores alpha, so opacity has to be multiplied into
    // the colour beforehand.
    _D3DTLVERTEX v[2] = {vertex_at(a, opaque_colour(colour)), vertex_at(b, opaque_colour(colour))};
    for (_D3DTLVERTEX& e : v) {
        // x and y are already on the screen; the camera depth alone is converted. At z = -200 with
        // zbm = 100 it becomes 0.5. The depth must not be 0.
        e.z = 1 - zbm / -e.z;
        e.rhw = 1 - e.z;
    }
    gl_draw_tlv(1, v, 2, 2, nullptr);
}

void line3dsz(PONTTYPE a, PONTTYPE b, uint32_t colour) {
    PONTTYPE p, q;
    // Draws the first and last 15 percent of the edge and leaves the middle 70 percent open, which
    // makes the corner brackets. ujpont does not write the fourth words of p and q; line3d takes
    // its colour separately.
    ujpont(&a, &b, &p, 0.15f);
    ujpont(&b, &a, &q, 0.15f);
    line3d(a, p, colour);
    line3d(q, b, colour);
}

void kijeloles(const matrix33* matrix, const PONTTYPE* position, uint32_t colour) {
    if (!matrix || !position) return;
    // Corners of a cube reaching from -1 to 1, so the matrix's scale acts as half extents.
    // position has to be in camera space, because line3d cuts and projects what it gets.
    static const float cube[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                                     {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
    // Index pairs into the cube: the four edges at z = 1 and z = -1 are followed by the four that
    // join them.
    static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    PONTTYPE corners[8];
    for (int i = 0; i < 8; ++i) {
        const PONTTYPE c{cube[i][0], cube[i][1], cube[i][2], 0};
        rotatepointmatrix(&c, &corners[i], matrix);
        corners[i].x += position->x;
        corners[i].y += position->y;
        corners[i].z += position->z;
    }
    for (const auto& e : edges) line3dsz(corners[e[0]], corners[e[1]], colour);
}

void kor(PONTTYPE c, float r, int n, uint32_t colour) {
    const auto at = [&](int i) {
        // Point n is a full turn from point 0, so the last segment closes the circle. With n = 4
        // the points lie at (0, r), (r, 0), (0, -r) and (-r, 0) from the centre. The radius is in
        // screen pixels.
        const double a = 2 * M_PI * i / n;
        return PONTTYPE{c.x + r * float(std::sin(a)), c.y + r * float(std::cos(a)), c.z, 0};
    };
    for (int i = 0; i < n; ++i) line3d3(at(i), at(i + 1), colour);
}

void kiralyvonalhuzo(const PONTTYPE* points, float h, int count, float vspan, float vstart, textureDescriptor_* texture) {
    if (!points || count <= 0) return;
    // Four vertices a span must stay within the 16-bit indices.
    if (count > 16383) {
        SDL_Log("kiralyvonalhuzo: %d spans are more than one draw holds", count);
        return;
    }
    effect_state(texture);
    // count is the number of spans, so points must hold count + 1 entries.
    const int n = count + 1;
    std::vector<_D3DTLVERTEX> at(size_t(n), _D3DTLVERTEX{});
    std::vector<float> scale(static_cast<size_t>(n));
    for (int l = 0; l < n; ++l) scale[size_t(l)] = project_world(points[l], at[size_t(l)]);
    std::vector<offset2> off(static_cast<size_t>(n));
    const offset2 first = direction(at[0], at[1]);
    // Perpendicular to the first span, h world units long in pixels at that depth. A span running
    // right, (1, 0), gives an offset pointing to negative y.
    off[0] = {first.y * h * scale[0], -first.x * h * scale[0]};
    for (int l = 1; l < count; ++l) {
        const offset2 p = direction(at[size_t(l)], at[size_t(l - 1)]), nx = direction(at[size_t(l)], at[size_t(l + 1)]);
        const offset2 g{p.y, -p.x};
        // At a bend the offset follows the bisector of the directions to the two neighbours.
        offset2 q{(p.x + nx.x) / 2, (p.y + nx.y) / 2};
        const float ql = std::sqrt(q.x * q.x + q.y * q.y);
        if (ql > 0) q = {q.x / ql, q.y / ql};
        // For unit vectors the squared distance is 2 - 2 q . g, so below 2 means q leans towards
        // g, the side opposite to the first offset. Flipping it keeps the strip from twisting. For
        // points (0, 0), (1, 0), (1, 1) the bisector (-0.71, 0.71) becomes (0.71, -0.71).
        if ((q.x - g.x) * (q.x - g.x) + (q.y - g.y) * (q.y - g.y) < 2) q = {-q.x, -q.y};
        off[size_t(l)] = {q.x * h * scale[size_t(l)], q.y * h * scale[size_t(l)]};
    }
    const offset2 last = direction(at[size_t(count)], at[size_t(count - 1)]);
    // The direction here points backwards along the strip, so the signs are the reverse of those
    // at the first point.
    off[size_t(count)] = {-last.y * h * scale[size_t(count)], last.x * h * scale[size_t(count)]};

    std::vector<_D3DTLVERTEX> quads(static_cast<size_t>(4 * count));
    std::vector<uint16_t> indices(static_cast<size_t>(6 * count));
    const auto corner = [&](int k, float side, float u) {
        _D3DTLVERTEX v = at[size_t(k)];
        v.x += side * off[size_t(k)].x;
        v.y += side * off[size_t(k)].y;
        v.tu1 = u;
        // The texture runs along the strip by point number, not by length: with count = 4, vspan =
        // 2 and vstart = 0.5, point 1 gets 1.0.
        v.tv1 = float(k) / float(count) * vspan + vstart;
        return v;
    };
    for (int m = 0; m < count; ++m) {
        _D3DTLVERTEX* q = &quads[size_t(4 * m)];
        q[0] = corner(m, 1, 0);
        q[1] = corner(m, -1, 1);
        q[2] = corner(m + 1, 1, 0);
        q[3] = corner(m + 1, -1, 1);
        const uint16_t b = uint16_t(4 * m);
        // Two triangles sharing the diagonal from q[1] to q[2].
        const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
        std::copy(six, six + 6, &indices[size_t(6 * m)]);
    }
    gl_draw_tlv(4, quads.data(), 4 * count, 6 * count, indices.data());
}

void kiralyflarerajzolo(const PONTTYPE* p, float h, textureDescriptor_* texture) {
    if (!p) return;
    PONTTYPE c;
    RotatePoint(p, &c);
    // Written as a negation so that a NaN depth is rejected too, along with points beside or
    // behind the eye.
    if (!(c.z < 0)) return;
    effect_state(texture);
    _D3DTLVERTEX centre;
    // Half the edge in pixels: h = 5 at a scale of 2 gives a sprite 20 pixels wide. The offsets
    // are added on the screen, so it faces the viewer and has one depth throughout.
    const float e = h * project_world(*p, centre);
    const float corners[4][4] = {{-e, -e, 0, 0}, {-e, e, 0, 1}, {e, e, 1, 1}, {e, -e, 1, 0}};
    _D3DTLVERTEX v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = centre;
        v[i].x += corners[i][0];
        v[i].y += corners[i][1];
        v[i].tu1 = corners[i][2];
        v[i].tv1 = corners[i][3];
    }
    const uint16_t indices[6] = {0, 2, 3, 0, 2, 1};
    gl_draw_tlv(4, v, 4, 6, indices);
}

// Reads the top byte as transparency and darkens the colour by it, then sets the top byte to 255.
// With a top byte of 128, f = 127 and a channel of 200 becomes 200 x 127 / 256 = 99; a top byte of
// 255 gives black.
uint32_t opaque_colour(uint32_t colour) {
    // Byte by byte, written out: particle emitters make thousands a frame, and the loop was not unrolled.
    const uint32_t f = 255 - (colour >> 24);
    const uint32_t r = (colour & 0xFF) * f / 256, g = (colour >> 8 & 0xFF) * f / 256, b = (colour >> 16 & 0xFF) * f / 256;
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// Answers the new point's z as well; the fourth word of out is left as it was.
float ujpont(const PONTTYPE* a, const PONTTYPE* b, PONTTYPE* out, float t) {
    out->x = a->x + (b->x - a->x) * t;
    out->y = a->y + (b->y - a->y) * t;
    out->z = a->z + (b->z - a->z) * t;
    return out->z;
}

void Lines(VONALTYPE* lines, int count) {
    if (!lines || count <= 0) return;
    // Room for two vertices per line, the most that can be kept. It is released after drawing, so
    // a new early exit below must release it too.
    auto* v = static_cast<_D3DTLVERTEX*>(stmalloc(sizeof(_D3DTLVERTEX) * 2 * size_t(count)));
    if (!v) return;
    int k = 0;
    const auto camera_point = [](const float* p) {
        const PONTTYPE world{p[0], p[1], p[2], 0};
        PONTTYPE c;
        rotatepointmatrix(&world, &c, &cmatrix);
        // Unlike RotatePoint, this adds Kozeppont after the turn instead of using forg and cam, so
        // Kozeppont has to match the current camera.
        return PONTTYPE{c.x + Kozeppont.x, c.y + Kozeppont.y, c.z + Kozeppont.z, 0};
    };
    for (int i = 0; i < count; ++i) {
        const VONALTYPE& l = lines[i];
        // A start colour of 0 marks an entry to leave out, whatever its end colour is.
        if (l.startcolor == 0) continue;
        _D3DTLVERTEX& a = v[k];
        _D3DTLVERTEX& b = v[k + 1];
        a = vertex_at(camera_point(l.start), opaque_colour(l.startcolor));
        b = vertex_at(camera_point(l.end), opaque_colour(l.endcolor));
        if (!(a.z < zclip) && !(b.z < zclip)) continue; // wholly on the eye's side of the near plane
        // Advanced after the test, so the slots of a rejected line are used again by the next one.
        k += 2;
        // a and b refer to the output slots, so the cut needs copies of the old ends.
        const _D3DTLVERTEX from = a, to = b;
        if (a.z > zclip)
            clip(&from, &to, &a);
        else if (b.z > zclip)
            clip(&from, &to, &b);
        project_vertex(&a);
        project_vertex(&b);
        // These limits are in screen units and so apply after projection. A line blanked here
        // stays in the buffer and adds no light.
        lineleftclip(&a, &b);
        linerightclip(&a, &b);
        lineupclip(&a, &b);
        linedownclip(&a, &b);
    }
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_ZWRITE(true);
    setrenderstate_ZTEST(true);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    if (k > 0) gl_draw_tlv(1, v, k, k, nullptr);
    stfree(v);
}

void lineleftclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b) {
    edge_clip(a, b, &_D3DTLVERTEX::x, 1, [](float x) { return x < 1; });
}
void linerightclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b) {
    edge_clip(a, b, &_D3DTLVERTEX::x, 639, [](float x) { return x > 639; });
}
void lineupclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b) {
    edge_clip(a, b, &_D3DTLVERTEX::y, 1, [](float y) { return y < 1; });
}
// The lower edge takes the right edge's limit: the viewport clips what lies between 479 and 639.
void linedownclip(_D3DTLVERTEX* a, _D3DTLVERTEX* b) {
    edge_clip(a, b, &_D3DTLVERTEX::y, 639, [](float y) { return y > 639; });
}

void clearline(_D3DTLVERTEX* a, _D3DTLVERTEX* b) {
    for (_D3DTLVERTEX* v : {a, b}) {
        v->x = v->y = 0;
        // A mid-range depth and a colour of 0 turn the line into a single black point, so the
        // vertex count need not change.
        v->z = v->rhw = 0.5f;
        v->diffuse = v->specular = 0;
    }
}
