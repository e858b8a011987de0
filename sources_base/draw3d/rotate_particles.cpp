// Particles of the scene tree; see the header.
#include "sources_base/draw3d/rotate_particles.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/ddutil.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/draw3d/particles.h"
#include "sources_base/draw3d/rotate.h"
#include "sources_base/draw3d/rotate_lines.h"
#include "sources_base/draw3d/rotate_walk.h"
#include "sources_base/draw3d/textures.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <cmath>
#include <vector>

int32_t parttick = 0;

namespace {

constexpr uint32_t GL_POINT_LIST = 0, GL_TRIANGLE_LIST_ROTATE_PARTICLES = 4;
// Four vertices a square must stay within the 16-bit indices.
constexpr int MAX_SQUARES = 16383;

// The per-particle helpers are inlined into the emitters' loops: a galaxy's backdrop calls them thousands of times a
// frame.
[[gnu::always_inline]] inline PONTTYPE camera_point(const matrix33& m, const PONTTYPE& p, const float* v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2] + p.x,
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2] + p.y,
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] + p.z, 0};
}

// A camera-space point projected with scale s into v: screen position, depth value and rhw, the colour made opaque.
// Written field by field where it goes: a vertex made aside and copied in stalls on the copy's wide loads.
[[gnu::always_inline]] inline void project_into(_D3DTLVERTEX& v, const PONTTYPE& c, float s, uint32_t colour) {
    v = _D3DTLVERTEX{};
    v.x = c.x * s + xcenter;
    v.y = c.y * s + ycenter;
    v.z = 1 - zbm / -(c.z + zclipadd);
    v.rhw = 1 - v.z;
    v.diffuse = opaque_colour(colour);
}

_D3DTLVERTEX projected(const PONTTYPE& c, float s, uint32_t colour) {
    _D3DTLVERTEX v;
    project_into(v, c, s, colour);
    return v;
}

[[gnu::always_inline]] inline float scale_at(const PONTTYPE& c) { return fov / -(c.z + zclipadd); }

bool outside_view(const PONTTYPE& c, float r) {
    return -c.x * clipmulbal > -c.z + r * clipmulbalz || c.x * clipmuljobb > -c.z + r * clipmuljobbz ||
           -c.y * clipmulfel > -c.z + r * clipmulfelz || c.y * clipmulle > -c.z + r * clipmullez;
}

void point_states() {
    setrenderstate_FOG(false);
    setrenderstate_ZWRITE(false);
    setrenderstate_ZTEST(true);
    setrenderstate_BLEND(GL_ONE, GL_ONE);
    setrenderstate_TEXTUREHANDLE(nulltexture);
    setrenderstate_ALPHABLEND(true);
}

void draw_points(const _D3DTLVERTEX* points, int count) {
    point_states();
    if (count > 0) gl_draw_tlv(GL_POINT_LIST, points, count, count, nullptr);
}

void draw_points(const std::vector<_D3DTLVERTEX>& points) { draw_points(points.data(), int(points.size())); }

// The same from vertices written in place in the batch.
void draw_points(const tlv_room_t& room, int count) {
    point_states();
    gl_draw_tlv_room(room, GL_POINT_LIST, count, count, nullptr);
}

// Room the emitters fill and hand to the command queue, kept from call to call: a galaxy's backdrop emits thousands
// of vertices every frame, which growing a fresh list vertex by vertex made a good part of the frame. Only the point
// and square emitters use them, and neither calls back into the scene walk while filling.
template <typename T>
class scratch_room {
public:
    T* at_least(size_t n) {
        if (n > room.size()) room.resize(n);
        return room.data();
    }

private:
    std::vector<T> room;
};
scratch_room<_D3DTLVERTEX> point_room, square_vertex_room;
scratch_room<uint16_t> square_index_room;

void mesh_emitter(const PARTICLESTYPE& e, const matrix33& m, const PONTTYPE& p, uint32_t properties,
                  spsorttype& record) {
    if (!e.mesh) return;
    std::vector<_D3DTLVERTEX> points;
    for (int i = 0; i < e.count; ++i) {
        const PARTICLETYPE& q = e.particles[i];
        if (q.size == 0) continue;
        const PONTTYPE c = camera_point(m, p, q.pos);
        const float s = scale_at(c);
        if (!(s * q.size > 2)) {
            points.push_back(projected(c, s, q.color));
            continue;
        }
        if (outside_view(c, q.size)) continue;
        const PONTTYPE axis{q.vel[0], q.vel[1], q.vel[2], 0};
        matrix33 turn;
        CreateMatrix2(&axis, q.angle, &turn);
        MultipleMatrix(&turn, &cmatrix, &record.rotmatrix);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) record.matrix[r][k] = record.rotmatrix[r][k] * q.size;
        record.origin = c;
        record.node = e.mesh;
        record.testfrustum = 0;
        record.fade = float(q.color >> 24) / 256;
        record.frame = int32_t(256 * q.age);
        record.properties = properties | 0x1000;
        record.lights = mainfenylista;
        record.lightcount = mainhanyfeny;
        record.cutheight = 0;
        record.clipneeded = 1;
        record.nearclip = 0;
        record.culled = 0;
        // One record serves the call: its projected size goes on growing by 4 per mesh drawn.
        Kocka(&record);
    }
    draw_points(points);
}

// Camera-facing squares of one draw call, each showing one frame of the texture's frame grid (the whole texture when
// it has none); the free-primitive counter grows by 2 per square.
class sprite_squares {
public:
    // Room for up to count squares at once: a galaxy's backdrop draws thousands a frame. The vertices are written in
    // place in the batch; where the batch cannot hold them, into a room of our own that the draw copies.
    explicit sprite_squares(int count) {
        const size_t n = size_t(count < 0 ? 0 : count < MAX_SQUARES ? count : MAX_SQUARES);
        in_batch = gl_tlv_room(int(4 * n));
        vertices = in_batch.vertices ? in_batch.vertices : square_vertex_room.at_least(4 * n);
        indices = square_index_room.at_least(6 * n);
        room = int(n);
    }
    bool full() const { return squares >= room; }
    [[gnu::always_inline]] void add(const _D3DTLVERTEX& centre, float half, const textureDescriptor_* texture,
                                    int frame) {
        float u = 0, v = 0, w = 1, h = 1;
        if (texture && texture->framecount > 0 && texture->frames) {
            const int f = frame < 0 ? 0 : frame > texture->framecount - 1 ? texture->framecount - 1 : frame;
            u = texture->frames[2 * f];
            v = texture->frames[2 * f + 1];
            w = texture->framewidth;
            h = texture->frameheight;
        }
        const float corners[4][4] = {{-half, -half, u, v}, {-half, half, u, v + h}, {half, half, u + w, v + h},
                                     {half, -half, u + w, v}};
        const uint16_t base = uint16_t(4 * squares);
        _D3DTLVERTEX* out = vertices + base;
        // Field by field: the centre was just written so, and a whole-vertex copy of it stalls on its wide loads.
        for (const auto& k : corners) {
            out->x = centre.x + k[0];
            out->y = centre.y + k[1];
            out->z = centre.z;
            out->rhw = centre.rhw;
            out->diffuse = centre.diffuse;
            out->specular = centre.specular;
            out->tu1 = k[2];
            out->tv1 = k[3];
            out->tu2 = centre.tu2;
            out->tv2 = centre.tv2;
            ++out;
        }
        uint16_t* index = indices + 6 * squares;
        for (const int k : {0, 2, 3, 0, 2, 1}) *index++ = uint16_t(base + k);
        ++squares;
        osszhanyegyebface += 2;
    }
    void draw() const {
        if (in_batch.vertices)
            gl_draw_tlv_room(in_batch, GL_TRIANGLE_LIST_ROTATE_PARTICLES, 4 * squares, 6 * squares, indices);
        else if (squares > 0)
            gl_draw_tlv(GL_TRIANGLE_LIST_ROTATE_PARTICLES, vertices, 4 * squares, 6 * squares, indices);
    }

private:
    tlv_room_t in_batch;
    _D3DTLVERTEX* vertices = nullptr;
    uint16_t* indices = nullptr;
    int room = 0, squares = 0;
};

void textured_emitter(const PARTICLESTYPE& e, const matrix33& m, const PONTTYPE& p) {
    setrenderstate_FOG(false);
    setrenderstate_ALPHABLEND(true);
    setrenderstate_ZTEST(true);
    if (e.blend == 99) {
        setrenderstate_ZWRITE(true);
        setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        setrenderstate_ZWRITE(false);
        setrenderstate_BLEND(GL_ONE, GL_ONE);
    }
    textureDescriptor_* texture = e.texture->get_d3dt();
    setrenderstate_TEXTUREHANDLE(texture->texture);
    sprite_squares squares(e.count);
    for (int i = 0; i < e.count && !squares.full(); ++i) {
        const PARTICLETYPE& q = e.particles[i];
        if (q.color == 0 || !(q.size > 0)) continue;
        const PONTTYPE c = camera_point(m, p, q.pos);
        if (!(c.z < zclip)) continue;
        const float s = scale_at(c);
        squares.add(projected(c, s, q.color), s * q.size, texture, int(q.age));
    }
    squares.draw();
}

void point_emitter(const PARTICLESTYPE& e, const matrix33& m, const PONTTYPE& p) {
    // Written in place in the batch; where the batch cannot hold them, into a room of our own that the draw copies.
    const tlv_room_t in_batch = gl_tlv_room(e.count);
    _D3DTLVERTEX* points =
        in_batch.vertices ? in_batch.vertices : point_room.at_least(size_t(e.count > 0 ? e.count : 0));
    int n = 0;
    for (int i = 0; i < e.count; ++i) {
        const PARTICLETYPE& q = e.particles[i];
        const PONTTYPE c = camera_point(m, p, q.pos);
        if (c.z < zclip) project_into(points[n++], c, scale_at(c), q.color);
    }
    osszhanyvertex += n;
    if (in_batch.vertices)
        draw_points(in_batch, n);
    else
        draw_points(points, n);
}

} // namespace

float ParticleFrissit(PARTICLETYPE* particles, int count) {
    ++parttick;
    float size = 0;
    for (int i = 0; particles && i < count; ++i) {
        PARTICLETYPE& q = particles[i];
        q.age += 0.7f;
        if (q.color == 0) continue;
        for (int k = 0; k < 3; ++k) {
            q.pos[k] += q.vel[k];
            q.vel[k] *= q.damping;
        }
        q.intensity = q.intensity * q.fadefactor - q.fadestep;
        // An intensity outside 0..1 would make a transparency outside the byte.
        float t = (1 - q.intensity) * 255;
        t = t < 0 ? 0 : t > 255 ? 255 : t;
        q.color = (q.color & 0x00FFFFFFu) | uint32_t(t) << 24;
        if (q.intensity < 0.01f) {
            q.intensity = 0;
            q.color = 0;
        }
        const int phase = presentation_random(q.flickerrange) / 1000;
        size = q.basesize + q.basesize * std::sin(float(parttick) * q.flickerspeed + float(phase)) * q.flickeramount;
        q.size = size;
    }
    return size;
}

void Particle(PARTICLESTYPE* list, int count, const matrix33* rotation, const PONTTYPE* origin, uint32_t properties) {
    // A galaxy's backdrop is thousands of particles a frame, for a screen a headless run does not have.
    if (!list || !rotation || !origin || !gl_draws_read()) return;
    spsorttype record{};
    record.projectedsize = 3147076.0f;
    for (int i = 0; i < count; ++i) {
        const PARTICLESTYPE& e = list[i];
        if (!e.particles || e.count <= 0) continue;
        if (e.meshflag & 1)
            mesh_emitter(e, *rotation, *origin, properties, record);
        else if (e.texture)
            textured_emitter(e, *rotation, *origin);
        else
            point_emitter(e, *rotation, *origin);
    }
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] { parttick = 0; }));
} // namespace

void ParticleOwner::Draw() {
    if (!gl_draws_read()) return;
    setrenderstate_FOG(false);
    setrenderstate_ALPHABLEND(true);
    setrenderstate_ZTEST(true);
    setrenderstate_ZWRITE(blendMode == 2);
    if (blendMode == 0)
        setrenderstate_BLEND(GL_ONE, GL_ONE);
    else if (blendMode == 1)
        setrenderstate_BLEND(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    else
        setrenderstate_BLEND(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    textureDescriptor_* t = texture ? texture->get_d3dt() : nullptr;
    setrenderstate_TEXTUREHANDLE(t ? t->texture : nulltexture);
    sprite_squares squares(count);
    for (int i = 0; i < count && !squares.full(); ++i) {
        const struct Particle* q = particles[i];
        if (!q || q->kind == 4 || !(q->size > 0)) continue;
        PONTTYPE c;
        RotatePoint(&q->pos, &c);
        const float s = scale_at(c);
        const auto byte = [](int32_t v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        const uint32_t transparency = byte(q->fade);
        const uint32_t colour = byte(q->red) | byte(q->green) << 8 | byte(q->blue) << 16 | transparency << 24;
        // Additive and darkening lists fade by the colour itself; a normally blended one by its alpha.
        const uint32_t shown = blendMode == 2 ? (colour & 0x00FFFFFFu) | (255 - transparency) << 24 : colour;
        _D3DTLVERTEX centre = projected(c, s, colour);
        if (blendMode == 2) centre.diffuse = shown;
        squares.add(centre, s * q->size, t, q->age);
    }
    squares.draw();
}
