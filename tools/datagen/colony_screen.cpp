// The colony screen's assets: the terrain description "colony/TerepLeiro.txt" (two skies, one terrain descriptor
// per surface type), the skies "egbolt1.xvb" and "egbolt2.xvb", the fog plane "fogalap.xvb", the road pieces
// "ut1.xvb" .. "ut9.xvb" and the status markers "villam.xvb", "ember.xvb", "kereszt.xvb" ("vector/colony/"); the
// terrain "terep1.xvb" ("vector/colony/terrainobj/") with its rocks "tt", trees "fak", water "VIZ" and lakes
// "tavak"; their textures: the skies with their water ("v" for the first letter), the ground, rocks, trees and water
// of every surface type ("textures/colony/terrainmap/<surface>/"), the selection marker, the shadow map, the snow
// flake, the sun and its aura, the road and the markers; and every descriptor's picture "terep<s>.bmp" (the
// radar's background) and its generated map "colony/gen_maps/<i>.map" (heights and blocking of the terrain).
//
// Layout: the terrain and the flat pieces are built in the model's x-y plane with the model's z as the vertical,
// which the scene turns into the world's vertical; their faces are written on both sides, so that the turn's
// direction does not decide whether they are seen from above.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;

uint32_t colgen_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// Every face again with the other winding: the piece shows from both sides.
void colgen_both_sides(mesh_t& mesh) {
    const size_t n = mesh.faces.size();
    for (size_t i = 0; i < n; ++i) {
        xvo_face f = mesh.faces[i];
        std::swap(f.b, f.c);
        mesh.faces.push_back(f);
    }
}

// The heights are rule data (the colony maps carry them), so they come from integer arithmetic of our own, not
// from the C library's sin and cos, whose last bits differ between libraries: the same bytes on every machine.
// Fixed point: Q16 for coordinates and angles (radians), Q30 for the sine's value.
constexpr int64_t COLGEN_Q16 = 1 << 16, COLGEN_Q30 = int64_t(1) << 30;
constexpr int64_t COLGEN_PI_Q16 = 205887, COLGEN_HALF_PI_Q16 = 102944, COLGEN_TWO_PI_Q16 = 411775;

// sin(a) in Q30 for an angle a in Q16: a reduced to -pi/2..pi/2, then the Taylor series to x^9 in Horner form
// (error below 2e-7 there).
int64_t colgen_sin_q30(int64_t a) {
    a %= COLGEN_TWO_PI_Q16;
    if (a > COLGEN_PI_Q16) a -= COLGEN_TWO_PI_Q16;
    if (a < -COLGEN_PI_Q16) a += COLGEN_TWO_PI_Q16;
    if (a > COLGEN_HALF_PI_Q16) a = COLGEN_PI_Q16 - a;
    if (a < -COLGEN_HALF_PI_Q16) a = -COLGEN_PI_Q16 - a;
    const int64_t x = a << 14, x2 = (x * x) >> 30;
    int64_t t = COLGEN_Q30 - x2 / 72;
    t = COLGEN_Q30 - ((x2 * t) >> 30) / 42;
    t = COLGEN_Q30 - ((x2 * t) >> 30) / 20;
    t = COLGEN_Q30 - ((x2 * t) >> 30) / 6;
    return (x * t) >> 30;
}

int64_t colgen_cos_q30(int64_t a) { return colgen_sin_q30(a + COLGEN_HALF_PI_Q16); }

// The ground's height at (x, y) in -1..1: low rolling hills,
// 0.012 sin(3.1 x + 0.4) cos(2.3 y - 0.7) + 0.006 sin(7 x y).
float colgen_height(float x, float y) {
    const int64_t qx = std::llround(double(x) * COLGEN_Q16), qy = std::llround(double(y) * COLGEN_Q16);
    const int64_t a = (qx * 203162) / COLGEN_Q16 + 26214; // 3.1 x + 0.4
    const int64_t b = (qy * 150733) / COLGEN_Q16 - 45875; // 2.3 y - 0.7
    const int64_t c = 7 * ((qx * qy) / COLGEN_Q16);      // 7 x y
    const int64_t hills = (colgen_sin_q30(a) * colgen_cos_q30(b)) >> 30;
    // 0.012 = 12 / 1000 and 0.006 = 6 / 1000 of the Q30 values; one exact conversion to float at the end.
    const int64_t h = (12 * hills + 6 * colgen_sin_q30(c)) / 1000;
    return float(h) / float(COLGEN_Q30);
}

// A grid of n x n cells over the rectangle, heights from the function, texture repeated `repeat` times.
void colgen_grid(mesh_t& mesh, float x0, float y0, float x1, float y1, int n, float repeat, float (*height)(float, float),
                 uint16_t m) {
    const uint16_t first = uint16_t(mesh.vertices.size());
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = x0 + (x1 - x0) * float(i) / float(n), y = y0 + (y1 - y0) * float(j) / float(n);
            mesh.vertex({x, y, height ? height(x, y) : 0}, {0, 0, 1}, repeat * float(i) / float(n),
                        repeat * float(j) / float(n));
        }
    const auto at = [&](int i, int j) { return uint16_t(first + j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            mesh.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), m});
            mesh.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1), m});
        }
}

// --- Models -------------------------------------------------------------------------------------------------------

model_t colgen_sky(const std::string& base, const std::string& texture) {
    mesh_t mesh;
    mesh.sphere({0, 0, 0}, {1, 1, 1}, 12, 24, true, mesh.material("sky"));
    return single(base, mesh, 0.6f, {{"sky", texture, "", 0}});
}

model_t colgen_flat(const std::string& base, const std::string& texture, float half_x, float half_y, float factor) {
    mesh_t mesh;
    colgen_grid(mesh, -half_x, -half_y, half_x, half_y, 1, 1, nullptr, mesh.material("plate"));
    // A thin rim keeps the extent from being flat.
    mesh.box({0, 0, 0.001f}, {half_x * 0.001f, half_y * 0.001f, 0.001f}, 0);
    colgen_both_sides(mesh);
    return single(base, mesh, factor, {{"plate", texture, "", 0}});
}

// Where the terrain's rocks (with their size) and trees stand, in the model's x-y (-1..1).
struct colgen_spot_t {
    float x, y, size;
};
struct colgen_scatter_t {
    std::vector<colgen_spot_t> rocks, trees;
};

colgen_scatter_t colgen_scatter() {
    colgen_scatter_t out;
    random_t random(5150);
    for (int i = 0; i < 14; ++i) {
        const float x = float(random.unit()) * 1.6f - 0.8f, y = float(random.unit()) * 1.6f - 0.8f;
        out.rocks.push_back({x, y, 0.006f + 0.006f * float(random.unit())});
    }
    for (int i = 0; i < 40; ++i) {
        const float x = float(random.unit()) * 1.7f - 0.85f, y = float(random.unit()) * 1.7f - 0.85f;
        out.trees.push_back({x, y, 0.012f});
    }
    return out;
}

// The water surface "VIZ1" and the lakes "tavak", in the model's x-y.
struct colgen_area_t {
    float x0, y0, x1, y1;
};
constexpr colgen_area_t colgen_water[2] = {{0.35f, -0.75f, 0.7f, -0.4f}, {-0.7f, 0.4f, -0.45f, 0.65f}};

// The terrain: the ground, a few rocks and trees, a water surface and two lakes; each child a mesh of its own.
model_t colgen_terrain() {
    model_t model{"terep1", {}};
    mesh_t ground;
    colgen_grid(ground, -1, -1, 1, 1, 32, 16, colgen_height, ground.material("ground"));
    colgen_both_sides(ground);

    const colgen_scatter_t scatter = colgen_scatter();
    mesh_t rocks, trees;
    const uint16_t rock = rocks.material("rock"), wood = trees.material("tree");
    for (const colgen_spot_t& r : scatter.rocks) {
        const float x = r.x, y = r.y, s = r.size;
        rocks.box({x, y, colgen_height(x, y) - s}, {s, s * 1.3f, s}, rock);
    }
    for (const colgen_spot_t& t : scatter.trees) {
        const float x = t.x, y = t.y;
        const float h = colgen_height(x, y);
        // A cone standing on the ground (+z is up): a lofted trunk of sections along x, its x turned to z.
        mesh_t tree;
        tree.loft({{0, 0.012f, 0.012f, 0}, {0.04f, 0.0f, 0.0f, 0}}, 6, tree.material("tree"));
        for (xvo_vertex& v : tree.vertices) v = {x + v.y, y + v.z, h + v.x, v.ny, v.nz, v.nx, v.u, v.v};
        for (xvo_face f : tree.faces) {
            f.a = uint16_t(f.a + trees.vertices.size());
            f.b = uint16_t(f.b + trees.vertices.size());
            f.c = uint16_t(f.c + trees.vertices.size());
            f.material = wood;
            trees.faces.push_back(f);
        }
        trees.vertices.insert(trees.vertices.end(), tree.vertices.begin(), tree.vertices.end());
    }
    colgen_both_sides(trees);
    mesh_t water;
    const colgen_area_t& w = colgen_water[0];
    colgen_grid(water, w.x0, w.y0, w.x1, w.y1, 4, 2, nullptr, water.material("water"));
    colgen_both_sides(water);
    mesh_t lake1, lake2;
    const colgen_area_t& l = colgen_water[1];
    colgen_grid(lake1, l.x0, l.y0, l.x1, l.y1, 2, 1, nullptr, lake1.material("water"));
    colgen_grid(lake2, l.x0, l.y0, l.x1, l.y1, 2, 1, nullptr, lake2.material("water"));
    for (xvo_vertex& v : lake2.vertices) v.z -= 0.002f;
    colgen_both_sides(lake1);
    colgen_both_sides(lake2);

    model.add_root(container({"ground", "tt1", "fak1", "VIZ1", "tavak"}));
    model.add_mesh("ground", ground);
    model.add_mesh("tt1", rocks);
    model.add_mesh("fak1", trees);
    model.add_mesh("VIZ1", water);
    model.add_container("tavak", container({"to1", "to2"}));
    model.add_mesh("to1", lake1);
    model.add_mesh("to2", lake2);
    for (const material_t& m : std::vector<material_t>{{"ground", "terep.bmp", "", 0},
                                                        {"rock", "ko.bmp", "", 0},
                                                        {"tree", "fa.bmp", "", 0},
                                                        {"water", "viz.bmp", "", 0.4f}})
        model.add_material(m);
    return model;
}

// A road piece of n cells: a flat strip n cells long and one wide, sized so that the scene size the roads are
// added at makes it n cells of 41.79 units.
model_t colgen_road(int n) {
    static const float sizes[9] = {0.022515f,  0.04298318f, 0.06345136f, 0.08391955f, 0.1043877f,
                                   0.1248559f, 0.1453241f,  0.1657923f,  0.1862605f};
    const float half_length = float(n) * 41.79f / 2;
    return colgen_flat("ut" + std::to_string(n), "ut.bmp", 1.0f, 1.0f / float(n),
                       half_length / (1024.0f * sizes[n - 1]));
}

model_t colgen_marker(const std::string& base, int kind) {
    mesh_t mesh;
    const uint16_t m = mesh.material("marker");
    switch (kind) {
    case 0: // a zigzag bolt
        mesh.box({-0.5f, 0.1f, 0}, {0.4f, 0.08f, 0.08f}, m);
        mesh.box({0.1f, -0.05f, 0}, {0.3f, 0.08f, 0.08f}, m);
        mesh.box({0.6f, 0.1f, 0}, {0.3f, 0.08f, 0.08f}, m);
        break;
    case 1: // a figure: head and body
        mesh.sphere({-0.7f, 0, 0}, {0.25f, 0.25f, 0.25f}, 6, 8, false, m);
        mesh.box({0.2f, 0, 0}, {0.6f, 0.3f, 0.2f}, m);
        break;
    default: // a cross
        mesh.box({0, 0, 0}, {0.9f, 0.2f, 0.2f}, m);
        mesh.box({-0.3f, 0, 0}, {0.2f, 0.7f, 0.2f}, m);
        break;
    }
    const char* textures[3] = {"villam.bmp", "ember.bmp", "kereszt.bmp"};
    return single(base, mesh, 0.5f, {{"marker", textures[kind], "", 0}});
}

std::vector<file_t> colgen_models() {
    std::vector<file_t> out;
    add(out, "vector/colony/", colgen_sky("egbolt1", "egbolt1.bmp"));
    add(out, "vector/colony/", colgen_sky("egbolt2", "egbolt2.bmp"));
    add(out, "vector/colony/", colgen_flat("fogalap", "fogalap.bmp", 1, 1, 0.6f));
    for (int n = 1; n <= 9; ++n) add(out, "vector/colony/", colgen_road(n));
    add(out, "vector/colony/", colgen_marker("villam", 0));
    add(out, "vector/colony/", colgen_marker("ember", 1));
    add(out, "vector/colony/", colgen_marker("kereszt", 2));
    add(out, "vector/colony/terrainobj/", colgen_terrain());
    return out;
}

// --- Textures -----------------------------------------------------------------------------------------------------

// A noisy texture around a colour, with darker blotches.
std::string colgen_noise(int size, int r, int g, int b, int spread, uint64_t seed, int alpha = 255) {
    canvas_t c(size, size);
    random_t random(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int d = int(random.below(uint32_t(2 * spread + 1))) - spread;
            const auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
            c.set(x, y, colgen_rgba(clamp(r + d), clamp(g + d), clamp(b + d), alpha));
        }
    for (int i = 0; i < size / 4; ++i)
        c.disc(float(random.below(uint32_t(size))), float(random.below(uint32_t(size))),
               2 + float(random.below(uint32_t(size / 8 + 1))), colgen_rgba(r / 2, g / 2, b / 2, 60));
    return c.pvr();
}

// A sky: a gradient from the zenith to the horizon band, with clouds.
std::string colgen_sky_texture(uint32_t top, uint32_t bottom, uint64_t seed) {
    canvas_t c(128, 128);
    c.gradient(0, 0, 128, 128, top, bottom);
    random_t random(seed);
    for (int i = 0; i < 30; ++i)
        c.disc(float(random.below(128)), float(20 + random.below(70)), 4 + float(random.below(8)),
               colgen_rgba(255, 255, 255, 50));
    return c.pvr();
}

// A round glow of the colour, transparent at its edge.
std::string colgen_glow(int size, int r, int g, int b, float core) {
    canvas_t c(size, size);
    const float h = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - h, float(y) + 0.5f - h) / h;
            const float a = d >= 1 ? 0 : d < core ? 1 : (1 - d) / (1 - core);
            c.set(x, y, colgen_rgba(r, g, b, int(255 * a)));
        }
    return c.pvr();
}

// The ground colour of the surfaces by type: 1 forest, 2 rock, 3 desert, 4 volcanic, 5 jungle, 6 sand, 7 ice,
// 8 barren, 9 crater.
constexpr int colgen_grounds[9][3] = {{70, 120, 50},  {120, 115, 105}, {200, 170, 110}, {90, 50, 40},  {50, 110, 60},
                                      {210, 190, 140}, {225, 235, 245}, {140, 120, 100}, {110, 100, 100}};

// The picture of surface type s's terrain descriptor ("terep<s>.bmp"): the entry puts it into picture slot 1, where the
// radar's background cuts its 100 x 100 pixels. The ground from above: the surface's colour with a grain, darker
// patches of trees and rocks, and a lake.
std::string colgen_map_picture(int s) {
    const int* g = colgen_grounds[s - 1];
    canvas_t c(100, 100);
    random_t random(600 + uint64_t(s));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int d = int(random.below(29)) - 14;
            c.set(x, y, colgen_rgba(std::clamp(g[0] + d, 0, 255), std::clamp(g[1] + d, 0, 255),
                                    std::clamp(g[2] + d, 0, 255)));
        }
    for (int i = 0; i < 24; ++i) {
        const float x = float(random.below(100)), y = float(random.below(100)), r = 1.5f + float(random.below(4));
        c.disc(x, y, r, colgen_rgba(g[0] * 3 / 5, g[1] * 3 / 5, g[2] * 3 / 5, 200));
    }
    c.disc(float(20 + random.below(60)), float(20 + random.below(60)), 7, colgen_rgba(40, 90, 150));
    return c.pvr();
}

std::vector<file_t> colgen_textures() {
    std::vector<file_t> out;
    const std::string dir = "textures/colony/";
    const auto put = [&](const std::string& folder, const std::string& name, std::string bytes) {
        out.push_back({texture_path(folder, name), std::move(bytes)});
    };
    put(dir, "egbolt1.bmp", colgen_sky_texture(colgen_rgba(40, 90, 170), colgen_rgba(170, 200, 230), 11));
    put(dir, "vgbolt1.bmp", colgen_noise(64, 60, 110, 170, 12, 12));
    put(dir, "egbolt2.bmp", colgen_sky_texture(colgen_rgba(120, 60, 40), colgen_rgba(230, 170, 110), 13));
    put(dir, "vgbolt2.bmp", colgen_noise(64, 150, 100, 70, 12, 14));
    put(dir, "fogalap.bmp", colgen_noise(32, 120, 130, 140, 6, 15));
    put(dir, "epkij.bmp", colgen_glow(64, 80, 255, 120, 0.6f));
    put(dir, "shadowmap.bmp", colgen_noise(32, 255, 255, 255, 0, 16));
    put(dir, "hopehely.bmp", colgen_glow(16, 255, 255, 255, 0.3f));
    put(dir, "sun.bmp", colgen_glow(64, 255, 240, 200, 0.4f));
    put(dir, "sunaura.bmp", colgen_glow(128, 255, 200, 120, 0.05f));
    put(dir, "ut.bmp", colgen_noise(32, 90, 85, 80, 10, 17));
    put(dir, "villam.bmp", colgen_noise(8, 250, 220, 40, 4, 19));
    put(dir, "ember.bmp", colgen_noise(8, 80, 160, 250, 4, 20));
    put(dir, "kereszt.bmp", colgen_noise(8, 240, 60, 50, 4, 21));
    for (int s = 1; s <= 9; ++s) {
        const std::string folder = dir + "terrainmap/" + std::to_string(s) + "/";
        const int* g = colgen_grounds[s - 1];
        put(folder, "terep.bmp", colgen_noise(128, g[0], g[1], g[2], 14, 100 + uint64_t(s)));
        put(folder, "ko.bmp", colgen_noise(32, g[0] / 2 + 50, g[1] / 2 + 50, g[2] / 2 + 50, 20, 200 + uint64_t(s)));
        put(folder, "fa.bmp", colgen_noise(32, 30, 90 + 5 * s, 35, 16, 300 + uint64_t(s)));
        put(folder, "viz.bmp", colgen_noise(32, 40, 90, 150, 10, 400 + uint64_t(s)));
    }
    return out;
}

// --- Generated maps -----------------------------------------------------------------------------------------------

// The scene sets the terrain up so that model (x, y, z) stands at the world's (vertical, across, along) =
// (offset - 4096 z, 4096 y, 4096 x) (measured through the scene's vertex dump); the rules' grids span 8192 units.
constexpr float COLGEN_HALF = 4096.0f, COLGEN_SPAN = 8192.0f;

// The map of the terrain "terep1" ("colony/gen_maps/<i>.map" of every descriptor): at each of the 50 x 50 height-map
// points the mesh ground's height in fixed point (height + 700, times 16), and in both blocking maps every 4 x 4
// block that a rock, a tree or the water covers; no height palette; v = 90 (the offset 200 - v = 110 where the
// scene puts the mesh).
std::string colgen_map() {
    uint8_t blocking[50][13] = {};
    int16_t heights[50][50];
    for (int hy = 0; hy < 50; ++hy)
        for (int hx = 0; hx < 50; ++hx) {
            const float across = (49.0f - float(hx)) / 49.0f * COLGEN_SPAN - COLGEN_HALF;
            const float along = float(hy) / 49.0f * COLGEN_SPAN - COLGEN_HALF;
            const float h = -COLGEN_HALF * colgen_height(along / COLGEN_HALF, across / COLGEN_HALF);
            heights[hy][hx] = int16_t(std::trunc((h + 700.0f) * 16.0f + 0.5f));
        }
    // The blocks under the model rectangle (x0..x1, y0..y1): grid column from the world's across (falling), row
    // from along, as the rules convert them.
    const auto block = [&](float x0, float y0, float x1, float y1) {
        const auto cell = [](float world_from_middle) {
            return (world_from_middle + COLGEN_SPAN / 2) * 99 / COLGEN_SPAN / 100 * 99 * 2;
        };
        const int c0 = int(std::floor(cell(-COLGEN_HALF * y1) / 4)), c1 = int(std::floor(cell(-COLGEN_HALF * y0) / 4));
        const int r0 = int(std::floor(cell(COLGEN_HALF * x0) / 4)), r1 = int(std::floor(cell(COLGEN_HALF * x1) / 4));
        for (int r = std::max(r0, 0); r <= std::min(r1, 49); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, 49); ++c)
                blocking[r][c / 4] = uint8_t(blocking[r][c / 4] | 3 << (2 * (c % 4)));
    };
    const colgen_scatter_t scatter = colgen_scatter();
    for (const colgen_spot_t& r : scatter.rocks)
        block(r.x - r.size, r.y - 1.3f * r.size, r.x + r.size, r.y + 1.3f * r.size);
    for (const colgen_spot_t& t : scatter.trees) block(t.x - t.size, t.y - t.size, t.x + t.size, t.y + t.size);
    for (const colgen_area_t& w : colgen_water) block(w.x0, w.y0, w.x1, w.y1);

    std::string bytes;
    const auto put = [&bytes](const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    put(blocking, sizeof blocking); // where buildings may not stand
    put(blocking, sizeof blocking); // where units may not drive
    bytes.append(2500, '\0');       // height indices: unused
    for (const auto& row : heights)
        for (int16_t h : row) {
            const uint16_t u = uint16_t(h);
            const char le[2] = {char(u & 0xFF), char(u >> 8)};
            bytes.append(le, 2);
        }
    const int32_t palette = 0;
    const float v = 90.0f;
    put(&palette, 4);
    put(&v, 4);
    return bytes;
}

// --- Texts --------------------------------------------------------------------------------------------------------

std::string colgen_description() {
    std::string t = "; the colony's skies and terrain descriptors\r\n";
    const struct {
        const char* sky;
        int fog[3];
    } skies[2] = {{"egbolt1.xvb", {150, 180, 210}}, {"egbolt2.xvb", {210, 160, 120}}};
    for (const auto& s : skies) {
        char para[256];
        std::snprintf(para, sizeof para, "[hatter]\r\n\"%s\"\r\n%d, %d, %d\r\n1\r\n1\r\n\r\n", s.sky, s.fog[0],
                      s.fog[1], s.fog[2]);
        t += para;
    }
    // One descriptor per surface type 0..8 (a planet of surface s takes type s - 1).
    for (int s = 0; s <= 8; ++s) {
        char para[512];
        std::snprintf(para, sizeof para,
                      "[felszin]\r\n%d\r\n1\r\n\"terep1.xvb\"\r\n\"fa.xvb\"\r\n\"ko.xvb\"\r\n\"terep%d.bmp\"\r\n0\r\n"
                      "\"viz.xvb\"\r\n\"unused\"\r\n100 100\r\n\"unused\"\r\n\r\n",
                      s, s + 1);
        t += para;
    }
    return t;
}

} // namespace

bool write_colony_screen(output_t& out) {
    std::vector<file_t> files = colgen_models();
    for (file_t& f : colgen_textures()) files.push_back(std::move(f));
    files.push_back({"dataraw/colony/terepleiro.txt", colgen_description()});
    for (int s = 1; s <= 9; ++s)
        files.push_back({"dataraw/screen/terep" + std::to_string(s) + "_bmp.pvr", colgen_map_picture(s)});
    for (int d = 0; d <= 8; ++d) files.push_back({"dataraw/colony/gen_maps/" + std::to_string(d) + ".map", colgen_map()});
    return write_files(out, files);
}

} // namespace datagen
