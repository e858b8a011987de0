// The mesh builder of the data generator: meshes made of spheres, boxes, lofted hulls and rings, their materials,
// and the archive of a model with its root hierarchy, as the screens' model families put them together (see the
// scale notes at the top of meshes.cpp).
#pragma once

#include "sources_base/draw3d/xvwrite.h"
#include "tools/datagen/assets3d.h"
#include "tools/writers/xv_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace mesh_builder {

using writers::xvb_child;
using writers::xvb_desc;
using writers::xvo_desc;
using writers::xvo_face;
using writers::xvo_vertex;

constexpr float pi = 3.14159265358979f;

struct vec3 {
    float x, y, z;
};
inline vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator*(vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline vec3 normalised(vec3 a) {
    const float l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1 / l) : vec3{0, 0, 1};
}

struct corner_t {
    vec3 p;
    float u, v;
};

// One mesh under construction: its vertices, faces and material names.
struct mesh_t {
    std::vector<xvo_vertex> vertices;
    std::vector<xvo_face> faces;
    std::vector<std::string> materials;

    uint16_t material(const std::string& name) {
        const auto found = std::find(materials.begin(), materials.end(), name);
        if (found != materials.end()) return uint16_t(found - materials.begin());
        materials.push_back(name);
        return uint16_t(materials.size() - 1);
    }

    uint16_t vertex(vec3 p, vec3 n, float u, float v) {
        vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return uint16_t(vertices.size() - 1);
    }

    // A flat triangle facing away from the point inside (the engine draws the side its normal points to).
    void triangle(corner_t a, corner_t b, corner_t c, vec3 inside, uint16_t m) {
        vec3 n = cross(b.p - a.p, c.p - a.p);
        if (dot(n, (a.p + b.p + c.p) * (1.0f / 3) - inside) < 0) {
            std::swap(b, c);
            n = n * -1;
        }
        n = normalised(n);
        const uint16_t i = vertex(a.p, n, a.u, a.v), j = vertex(b.p, n, b.u, b.v), k = vertex(c.p, n, c.u, c.v);
        faces.push_back({i, j, k, m});
    }

    void quad(corner_t a, corner_t b, corner_t c, corner_t d, vec3 inside, uint16_t m) {
        triangle(a, b, c, inside, m);
        triangle(a, c, d, inside, m);
    }

    // A smooth sphere of rings x segments quads with its poles on the y axis, its texture wrapped once around;
    // inward turns its faces and normals to the inside (a sky).
    void sphere(vec3 centre, vec3 radius, int rings, int segments, bool inward, uint16_t m) {
        const uint16_t first = uint16_t(vertices.size());
        for (int i = 0; i <= rings; ++i) {
            const float theta = pi * float(i) / float(rings);
            for (int j = 0; j <= segments; ++j) {
                const float phi = 2 * pi * float(j) / float(segments);
                const vec3 unit{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                const vec3 p = centre + vec3{unit.x * radius.x, unit.y * radius.y, unit.z * radius.z};
                vertex(p, inward ? unit * -1 : unit, float(j) / float(segments), float(i) / float(rings));
            }
        }
        const auto at = [&](int i, int j) { return uint16_t(first + i * (segments + 1) + j); };
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                // (i, j), (i, j + 1), (i + 1, j) runs counter-clockwise seen from outside.
                const uint16_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
                if (inward) {
                    if (i > 0) faces.push_back({a, d, b, m});
                    if (i < rings - 1) faces.push_back({b, d, c, m});
                } else {
                    if (i > 0) faces.push_back({a, b, d, m});
                    if (i < rings - 1) faces.push_back({b, c, d, m});
                }
            }
    }

    // A box of flat faces; with round above 0 each corner's normal leans towards the corner by that much, so that
    // a parallel light from almost any side lights a part of every face (a gradient, as on a rounded edge).
    void box(vec3 centre, vec3 half, uint16_t m, float round = 0) {
        const auto corner = [&](int k, float u, float v) {
            return corner_t{centre + vec3{k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z}, u, v};
        };
        static const int sides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        const size_t first = vertices.size();
        for (const auto& s : sides) quad(corner(s[0], 0, 0), corner(s[1], 1, 0), corner(s[2], 1, 1), corner(s[3], 0, 1), centre, m);
        if (round <= 0) return;
        const auto sign = [](float d) { return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f; };
        for (size_t i = first; i < vertices.size(); ++i) {
            xvo_vertex& v = vertices[i];
            const vec3 n = normalised(vec3{v.nx, v.ny, v.nz} +
                                      vec3{sign(v.x - centre.x), sign(v.y - centre.y), sign(v.z - centre.z)} * round);
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
        }
    }

    // A hull lofted along x through sections (x, half-width along z, half-height along y, centre height) of the
    // given sides, closed at both ends; flat faces, the plating's texture running along the hull.
    struct section_t {
        float x, width, height, y;
    };
    void loft(const std::vector<section_t>& sections, int sides, uint16_t m, float z = 0) {
        const float length = sections.back().x - sections.front().x;
        const auto ring_point = [&](const section_t& s, int k) {
            const float a = 2 * pi * float(k) / float(sides) + pi / float(sides);
            return corner_t{{s.x, s.y + s.height * std::cos(a), z + s.width * std::sin(a)},
                            (s.x - sections.front().x) / length, float(k) / float(sides)};
        };
        for (size_t i = 0; i + 1 < sections.size(); ++i) {
            const section_t &s = sections[i], &t = sections[i + 1];
            const vec3 inside{(s.x + t.x) / 2, (s.y + t.y) / 2, z};
            for (int k = 0; k < sides; ++k) {
                const corner_t a = ring_point(s, k), b = ring_point(s, k + 1), c = ring_point(t, k + 1), d = ring_point(t, k);
                if (s.width > 0 && t.width > 0)
                    quad(a, b, c, d, inside, m);
                else if (s.width > 0)
                    triangle(a, b, c, inside, m);
                else
                    triangle(a, c, d, inside, m);
            }
        }
        for (const section_t* end : {&sections.front(), &sections.back()}) {
            if (end->width <= 0) continue;
            const vec3 inside{end == &sections.front() ? end->x + length * 0.01f : end->x - length * 0.01f, end->y, z};
            const corner_t centre{{end->x, end->y, z}, 0.5f, 0.5f};
            for (int k = 0; k < sides; ++k) triangle(centre, ring_point(*end, k), ring_point(*end, k + 1), inside, m);
        }
    }

    // A flat ring around the y axis (a station's wheel) of the given thickness.
    void ring(float inner, float outer, float thickness, int segments, uint16_t m) {
        for (int j = 0; j < segments; ++j) {
            const float a0 = 2 * pi * float(j) / float(segments), a1 = 2 * pi * float(j + 1) / float(segments);
            const auto at = [&](float r, float a, float y) {
                return corner_t{{r * std::cos(a), y, r * std::sin(a)}, float(j) / float(segments), r == inner ? 0.0f : 1.0f};
            };
            const float h = thickness / 2;
            const vec3 mid{(inner + outer) / 2 * std::cos((a0 + a1) / 2), 0, (inner + outer) / 2 * std::sin((a0 + a1) / 2)};
            quad(at(inner, a0, h), at(outer, a0, h), at(outer, a1, h), at(inner, a1, h), mid, m);
            quad(at(inner, a0, -h), at(outer, a0, -h), at(outer, a1, -h), at(inner, a1, -h), mid, m);
            quad(at(outer, a0, -h), at(outer, a1, -h), at(outer, a1, h), at(outer, a0, h), mid, m);
            quad(at(inner, a0, -h), at(inner, a1, -h), at(inner, a1, h), at(inner, a0, h), mid * 2.0f, m);
        }
    }

    // A quarter turn about x ((x, y, z) to (x, -z, y)), points and normals: a shape built flat in the xz plane
    // comes to face the camera.
    void turn_x() {
        for (xvo_vertex& v : vertices) {
            v = {v.x, -v.z, v.y, v.nx, -v.nz, v.ny, v.u, v.v};
        }
    }

    // A quarter turn about x that brings a top built along -y to +z, where the colony view stands its models.
    void stand_top_on_z() {
        for (xvo_vertex& v : vertices) v = {v.x, v.z, -v.y, v.nx, v.nz, -v.ny, v.u, v.v};
    }

    void scale(float k) {
        for (xvo_vertex& v : vertices) {
            v.x *= k;
            v.y *= k;
            v.z *= k;
        }
    }

    float largest_half_size() const {
        float m = 0;
        for (const xvo_vertex& v : vertices) m = std::max({m, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        return m;
    }
};

// A material: the texture, an optional second (reflection) texture and the transparency.
struct material_t {
    std::string name, texture, second;
    float transparency = 0;
};

inline std::vector<uint8_t> mesh_entry(const mesh_t& mesh) {
    xvo_desc d;
    const float h = mesh.largest_half_size();
    std::fill(std::begin(d.extent), std::end(d.extent), h > 0 ? h : 1);
    d.materials = mesh.materials;
    d.vertices = mesh.vertices;
    d.faces = mesh.faces;
    return writers::xvo_entry(d);
}

// One model's archive under construction: the root hierarchy entry is named as the screens request it, every
// other entry gets the archive's prefix (the base name and '-').
struct model_t {
    std::string base; // e.g. "b00"
    std::vector<xv_entry> entries;

    std::string prefixed(const std::string& short_name, const char* extension) const {
        std::string name = base + "-" + short_name + extension;
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    void add_mesh(const std::string& name, const mesh_t& mesh) { entries.push_back({prefixed(name, ".xvo"), mesh_entry(mesh)}); }
    void add_container(const std::string& name, const xvb_desc& d) { entries.push_back({prefixed(name, ".xvb"), writers::xvb_entry(d)}); }
    void add_material(const material_t& m) {
        entries.push_back({prefixed(m.name, ".xvm"), writers::xvm_entry(m.name, m.texture, m.second, m.transparency)});
    }
    void add_root(const xvb_desc& d) { entries.insert(entries.begin(), {base + ".xvb", writers::xvb_entry(d)}); }
};

inline xvb_desc container(const std::vector<std::string>& children, float extent = 1024) {
    xvb_desc d;
    std::fill(std::begin(d.extent), std::end(d.extent), extent);
    for (const std::string& c : children) d.children.push_back(xvb_child{c});
    return d;
}

// A model of one mesh child "m" scaled to the size factor, with its materials, under a root of the extent given.
inline model_t single(const std::string& base, mesh_t mesh, float factor, const std::vector<material_t>& materials,
                      float extent = 1024) {
    model_t model{base, {}};
    mesh.scale(factor / mesh.largest_half_size());
    model.add_root(container({"m"}, extent));
    model.add_mesh("m", mesh);
    for (const material_t& m : materials) model.add_material(m);
    return model;
}

// One node of a model's hierarchy: a mesh, or a container of nodes at their places in it.
struct node_t {
    std::string name;
    vec3 pos{0, 0, 0};
    bool is_mesh = false;
    mesh_t mesh;
    std::vector<node_t> children;
};

// Writes the node as entries of the model: a mesh as itself, a container after its children (depth first).
inline void write_node(model_t& model, const node_t& n) {
    if (n.is_mesh) {
        model.add_mesh(n.name, n.mesh);
        return;
    }
    writers::xvb_desc d = container({});
    for (const node_t& c : n.children) {
        write_node(model, c);
        writers::xvb_child child{c.name};
        child.pos[0] = c.pos.x;
        child.pos[1] = c.pos.y;
        child.pos[2] = c.pos.z;
        d.children.push_back(child);
    }
    model.add_container(n.name, d);
}

inline void add(std::vector<file_t>& out, const std::string& folder, const model_t& model) {
    const std::vector<uint8_t> bytes = xv_archive(model.entries);
    out.push_back({"dataraw/" + folder + model.base + ".xv", std::string(bytes.begin(), bytes.end())});
}

} // namespace mesh_builder
} // namespace datagen
