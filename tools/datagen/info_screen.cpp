// The information screen's assets: the frame model "vector/info/info.xvb" with the children the screen
// addresses (child 1 the buttons, the small spheres and the ornaments; child 3 the eight race heads with
// their faces), the selected-chart marker and the triangle marker, the rows' planet models, the chart and
// star-log button faces, the race heads' faces ("textures/diplomac/1a.bmp" ..) and the planet surfaces the
// rows show
// ("textures/starmap/p1.bmp" ..).
//
// Layout: the frame lies turned up by a quarter turn about x, so its x runs to the right of the screen, its
// -z down the screen and its +y toward the eye; K units of the screen's pixels make one unit of its geometry.
// A button's place along z is its rest place of the press animation (the screen moves it there from its rest
// coordinate), its face is drawn back at its place on the screen.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;
using writers::xvb_child;
using writers::xvb_desc;

constexpr float infogen_k = 1153; // pixels of the screen per unit of the frame's geometry
constexpr float infogen_cy = 254; // the frame's origin on the screen (its place is 15 units below the centre)
constexpr float infogen_fov = 600; // the 3D engine's focal length: the eye's distance from the screen, in pixels

// A point lifted toward the eye by L units is nearer it by L * K of the FOV pixels the frame's plane is away (at the
// plane's scale): it shows larger by FOV / (FOV - L * K), farther from the screen's centre (320, 240). A button's face
// lifted by 0.02 showed 4 % larger, the right column's outer edge 12 pixels right of its place, past the screen's edge.
float infogen_m(float lift) {
    return infogen_fov / (infogen_fov - lift * infogen_k);
}

// The point of the geometry at that lift that shows at (sx, sy) on the screen.
vec3 infogen_at(float sx, float sy, float lift) {
    const float m = infogen_m(lift);
    return {(sx - 320) / m / infogen_k, lift, -(240 + (sy - 240) / m - infogen_cy) / infogen_k};
}

// How far below their places the star-log arrows stand while the charts show: off the screen.
constexpr float infogen_arrows_away = 2;

float infogen_px(float pixels) {
    return pixels / infogen_k;
}

uint32_t infogen_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// A flat plate facing the eye (+y) that shows over the screen rectangle (its face, half its thickness nearer), its
// centre shifted back by the node's place. Thin: the sides of a button right of the screen's centre show toward it,
// and a thicker one's showed its word squeezed beside it.
void infogen_plate(mesh_t& mesh, float x, float y, float w, float h, float lift, uint16_t m,
                   vec3 place = {0, 0, 0}) {
    constexpr float half_thickness = 0.0004f;
    const float face = lift + half_thickness, grown = infogen_m(face);
    const vec3 c = infogen_at(x + w / 2, y + h / 2, face) - vec3{0, half_thickness, 0} - place;
    mesh.box(c, {infogen_px(w) / grown / 2, half_thickness, infogen_px(h) / grown / 2}, m);
}

// One node of the frame: a container with its children (nodes or meshes), placed in its parent.
using infogen_node_t = node_t;

infogen_node_t infogen_mesh_node(const std::string& name, mesh_t mesh, vec3 pos = {0, 0, 0}) {
    infogen_node_t n{name, pos, true, std::move(mesh), {}};
    return n;
}

// A tiny mesh where a child must exist but shows nothing of its own.
mesh_t infogen_dot(const char* material = "frame") {
    mesh_t m;
    m.box({0, -0.05f, 0}, {0.0005f, 0.0005f, 0.0005f}, m.material(material));
    return m;
}

// A button: a node at its rest place along z holding its face (child 0) over the screen rectangle.
// The button faces' textures by material name.
std::vector<std::string> infogen_faces;

infogen_node_t infogen_button(const std::string& name, float rest, float x, float y, float w, float h,
                              vec3 parent, const std::string& texture = "infogomb") {
    const vec3 place = parent + vec3{0, 0, rest / 1024};
    mesh_t face;
    if (std::find(infogen_faces.begin(), infogen_faces.end(), texture) == infogen_faces.end())
        infogen_faces.push_back(texture);
    infogen_plate(face, x, y, w, h, 0.02f, face.material(texture), place);
    infogen_node_t n{name, {0, 0, rest / 1024}, false, {}, {}};
    n.children.push_back(infogen_mesh_node(name + "f", std::move(face)));
    return n;
}

// The bounds of the meshes under a node placed at `at`, as the model's loader takes them.
struct infogen_bounds_t {
    vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void take(const infogen_node_t& n, vec3 at) {
        const vec3 here = at + n.pos;
        if (n.is_mesh) {
            for (const xvo_vertex& v : n.mesh.vertices) {
                const vec3 p = here + vec3{v.x, v.y, v.z};
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            return;
        }
        for (const infogen_node_t& c : n.children) take(c, here);
    }
    // The loader's half size about a node's place: the farther of the bounds on each axis.
    vec3 half(vec3 pivot) const {
        return {std::max(std::fabs(lo.x - pivot.x), std::fabs(hi.x - pivot.x)),
                std::max(std::fabs(lo.y - pivot.y), std::fabs(hi.y - pivot.y)),
                std::max(std::fabs(lo.z - pivot.z), std::fabs(hi.z - pivot.z))};
    }
};

// The right column's container (its charts, its star-log arrows) with the frame's animation, frames 0 to 75 as the
// screen plays them: the arrows come up at frame 60. The loader scales every child to its share of its container's
// size and places it in those units, and a key is taken as it stands: the child's scale (its share, per axis, which a
// unit scale would make the container's whole size), its turn (none) and its place relative to frame 0's, in the
// container's units.
void infogen_animate_right_column(model_t& model, const infogen_node_t& right) {
    constexpr int frames = 76;
    infogen_bounds_t all, child[2];
    for (int c = 0; c < 2; ++c) {
        child[c].take(right.children[size_t(c)], {0, 0, 0});
        all.take(right.children[size_t(c)], {0, 0, 0});
    }
    const vec3 h = all.half({0, 0, 0});
    xvb_desc d = container({});
    d.children = {xvb_child{right.children[0].name}, xvb_child{right.children[1].name}};
    d.children[1].pos[2] = right.children[1].pos.z;
    d.frameword = frames;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c) {
            const vec3 share = child[c].half(right.children[size_t(c)].pos);
            const float key[18] = {share.x / h.x, 0, 0, 0, share.y / h.y, 0, 0, 0, share.z / h.z,
                                   1,             0, 0, 0, 1,             0, 0, 0, 1};
            d.keys.insert(d.keys.end(), std::begin(key), std::end(key));
            d.keys.insert(d.keys.end(), {0, 0, c == 1 && f >= 60 ? infogen_arrows_away / h.z : 0});
        }
    const std::string name = model.prefixed(right.name, ".xvb");
    for (xv_entry& e : model.entries)
        if (e.name == name) e.data = writers::xvb_entry(d);
}

std::vector<file_t> infogen_frame() {
    model_t model{"info", {}};
    infogen_node_t root{"root", {}, false, {}, {}};

    // 0: the frame's plate behind the panels, with the darker wells of the list, the charts and the empire
    // panel.
    mesh_t plate;
    const uint16_t metal = plate.material("frame"), well = plate.material("well");
    infogen_plate(plate, 0, 135, 640, 345, -0.03f, metal);
    infogen_plate(plate, 8, 242, 300, 232, -0.02f, well);
    infogen_plate(plate, 340, 262, 296, 212, -0.02f, well);
    infogen_plate(plate, 130, 140, 380, 95, -0.02f, well);
    infogen_plate(plate, 255, 30, 130, 100, -0.02f, well);
    // The budget triangle's outline: three bars from corner to corner.
    const uint16_t gold = plate.material("gold");
    const float tri[3][2] = {{265, 48}, {376, 48}, {320, 111}};
    for (int k = 0; k < 3; ++k) {
        const vec3 a = infogen_at(tri[k][0], tri[k][1], -0.015f),
                   b = infogen_at(tri[(k + 1) % 3][0], tri[(k + 1) % 3][1], -0.015f);
        const vec3 n = normalised(cross(b - a, {0, 1, 0})) * infogen_px(1.5f);
        plate.quad({a - n, 0, 0}, {b - n, 1, 0}, {b + n, 1, 1}, {a + n, 0, 1}, a + vec3{0, -1, 0}, gold);
    }
    // The corners that pin the geometry's extent to one unit each way.
    for (float s : {-1.0f, 1.0f})
        plate.box({s, s, s}, {0.0005f, 0.0005f, 0.0005f}, metal);
    root.children.push_back(infogen_mesh_node("plate", plate));

    // 1: buttons, spheres and ornaments.
    infogen_node_t buttons{"gombok", {0, 0, 0}, false, {}, {}};
    const vec3 here{0, 0, 0};
    buttons.children.resize(20);
    infogen_faces.clear();
    buttons.children[0] = infogen_button("g0", -817.299f, 290, 450, 18, 19, here, "info_le");
    static constexpr float left_rest[5] = {594.882f, 363.387f, 133.056f, -98.439f, -321.221f};
    for (int j = 0; j < 5; ++j)
        buttons.children[size_t(1 + j)] =
            infogen_button("g" + std::to_string(1 + j), left_rest[j], 350, float(283 + 27 * j), 45, 20, here,
                           "info_b" + std::to_string(j + 1));
    buttons.children[6] = infogen_button("g6", -638.109f, 350, 430, 45, 20, here, "info_b6");
    {
        // 7: the right column (child 0: charts 5 to 9 and the charts-mode button) and the star-log arrows
        // (child 1).
        infogen_node_t right{"g7", {0, 0, 0}, false, {}, {}};
        infogen_node_t charts{"g70", {0, 0, 0}, false, {}, {}};
        charts.children.resize(7);
        charts.children[0] = infogen_mesh_node("g700", infogen_dot());
        static constexpr float right_rest[5] = {668.1f, 407.482f, 148.175f, -112.444f, -363.252f};
        static constexpr int child_of_chart[5] = {6, 1, 2, 3, 4};
        for (int j = 0; j < 5; ++j)
            charts.children[size_t(child_of_chart[j])] =
                infogen_button("g70" + std::to_string(child_of_chart[j]), right_rest[j], 588,
                               float(283 + 27 * j), 45, 20, here, "info_r" + std::to_string(j + 1));
        charts.children[5] = infogen_button("g705", -720.005f, 588, 430, 45, 20, here, "info_j6");
        // The star-log arrows stand below the screen, and the frame's animation brings them up once the star log
        // comes (frame 60 of the change from 45 to 75): over the charts they covered the first chart button's end
        // ("INVEN") and the charts-mode button's place.
        infogen_node_t arrows{"g71", {0, 0, -infogen_arrows_away}, false, {}, {}};
        arrows.children.push_back(infogen_mesh_node("g710", infogen_dot()));
        arrows.children.push_back(infogen_button("g711", 720.23f, 621, 274, 18, 19, here, "info_fel"));
        arrows.children.push_back(infogen_button("g712", -703.135f, 621, 431, 18, 19, here, "info_le"));
        right.children.push_back(std::move(charts));
        right.children.push_back(std::move(arrows));
        buttons.children[7] = std::move(right);
    }
    buttons.children[8] = infogen_mesh_node("g8", infogen_dot());
    buttons.children[9] = infogen_button("g9", 907.497f, 290, 247, 18, 19, here, "info_fel");
    // 10 to 13: the small spheres at the frame's corners, seen while the screen opens.
    static constexpr float spheres[4][2] = {{140, 150}, {500, 150}, {20, 470}, {620, 470}};
    for (int s = 0; s < 4; ++s) {
        mesh_t ball;
        const vec3 c = infogen_at(spheres[s][0], spheres[s][1], 0.01f);
        ball.sphere(c, {infogen_px(9), infogen_px(9), infogen_px(9)}, 8, 12, false, ball.material("glow"));
        infogen_node_t n{"g" + std::to_string(10 + s), {0, 0, 0}, false, {}, {}};
        n.children.push_back(infogen_mesh_node("g" + std::to_string(10 + s) + "m", std::move(ball)));
        buttons.children[size_t(10 + s)] = std::move(n);
    }
    // 14 to 19: ornaments the screen hides.
    for (int c = 14; c < 20; ++c) {
        mesh_t m;
        infogen_plate(m, float(30 * c), 20, 12, 12, 0, m.material("frame"));
        buttons.children[size_t(c)] =
            c == 15 || c == 16 || c == 17
                ? infogen_button("g" + std::to_string(c), -638.109f, float(30 * c), 20, 12, 12, here)
                : infogen_mesh_node("g" + std::to_string(c), std::move(m));
    }
    root.children.push_back(std::move(buttons));

    // 2: a strip under the heads.
    mesh_t strip;
    infogen_plate(strip, 30, 40, 580, 92, -0.025f, strip.material("well"));
    root.children.push_back(infogen_mesh_node("strip", strip));

    // 3: the heads, child m of empire l (the screen's order 7, 5, 4, 2, 3, 1, 6, 8): a pedestal (child 0) and
    // the head (child 1) with its face (its child 0).
    static constexpr int empire_of_child[9] = {0, 6, 4, 5, 3, 2, 7, 1, 8};
    static constexpr int name_x[8] = {41, 97, 157, 214, 382, 439, 496, 552};
    infogen_node_t heads{"fejek", {0, 0, 0}, false, {}, {}};
    for (int m = 0; m <= 8; ++m) {
        const int l = empire_of_child[m];
        const float x = l > 0 ? float(name_x[l - 1] + 23) : 0, y = 80;
        mesh_t pedestal, face;
        infogen_plate(pedestal, x - 24, y + 26, 48, 8, 0, pedestal.material("frame"));
        const vec3 centre = infogen_at(x, y, 0.02f), radius{infogen_px(20), infogen_px(12), infogen_px(26)};
        face.sphere(centre, radius, 10, 14, false, face.material("face"));
        // The race's face picture is laid on the head as seen from the eye: its poles lie along the eye's line
        // (+y), and the sphere's own wrap showed the eye a pole with the picture's seam running from it.
        for (writers::xvo_vertex& v : face.vertices) {
            v.u = 0.5f + (v.x - centre.x) / (2 * radius.x);
            v.v = 0.5f - (v.z - centre.z) / (2 * radius.z);
        }
        infogen_node_t head{"fej" + std::to_string(m), {0, 0, 0}, false, {}, {}};
        infogen_node_t top{"fej" + std::to_string(m) + "f", {0, 0, 0}, false, {}, {}};
        top.children.push_back(infogen_mesh_node("fej" + std::to_string(m) + "a", std::move(face)));
        head.children.push_back(infogen_mesh_node("fej" + std::to_string(m) + "p", std::move(pedestal)));
        head.children.push_back(std::move(top));
        heads.children.push_back(std::move(head));
    }
    root.children.push_back(std::move(heads));

    xvb_desc d = container({});
    for (const infogen_node_t& c : root.children) {
        write_node(model, c);
        d.children.push_back(xvb_child{c.name});
    }
    infogen_animate_right_column(model, root.children[1].children[7]);
    model.add_root(d);
    for (const material_t& m : std::vector<material_t>{{"frame", "infoalap.bmp", "", 0},
                                                       {"well", "infomely.bmp", "", 0},
                                                       {"gold", "infoarany.bmp", "", 0},
                                                       {"glow", "infogolyo.bmp", "", 0.3f},
                                                       {"face", "1a.bmp", "", 0}})
        model.add_material(m);
    for (const std::string& f : infogen_faces)
        model.add_material({f, f + ".bmp", "", 0});

    std::vector<file_t> out;
    add(out, "vector/info/", model);
    // The selected-chart marker: a thin square frame; the triangle marker: a small pyramid.
    mesh_t square;
    const uint16_t s = square.material("mark");
    for (int k = 0; k < 4; ++k) {
        const float a = k < 2 ? (k == 0 ? -1.0f : 1.0f) : 0, b = k < 2 ? 0 : (k == 2 ? -1.0f : 1.0f);
        square.box({a, b, 0}, {k < 2 ? 0.08f : 1.08f, k < 2 ? 1.08f : 0.08f, 0.08f}, s);
    }
    add(out, "vector/info/", single("negyzet1", square, 1, {{"mark", "infogolyo.bmp", "", 0.2f}}));
    mesh_t pyramid;
    pyramid.loft({{-1, 0, 0, 0}, {1, 1, 1, 0}}, 3, pyramid.material("mark"));
    add(out, "vector/info/", single("hszog0", pyramid, 1, {{"mark", "infogolyo.bmp", "", 0}}));
    // The rows' planets (row 1's is the meshes step's, sized for the galaxy map's panel): one sphere whose child 0
    // takes the surface, some 50 pixels across in its row.
    for (int k : {0, 2, 3}) {
        mesh_t planet;
        planet.sphere({0, 0, 0}, {1, 1, 1}, 12, 18, false, planet.material("surface"));
        add(out, "vector/info/",
            single("bolygo_" + std::to_string(k), planet, 0.5f, {{"surface", "p1.bmp", "", 0}}));
    }
    return out;
}

// --- Pictures
// ----------------------------------------------------------------------------------------------------

// A button face, upside down: the frame's plates show their texture turned over top to bottom.
std::string infogen_face(const char* text, uint32_t top, uint32_t bottom, uint32_t ink) {
    canvas_t c(128, 64);
    c.bevel(0, 0, 128, 64, top, bottom);
    c.frame(0, 0, 128, 64, infogen_rgba(20, 30, 40), 3);
    // A margin inside the frame: a word too wide for the face was cut at both edges ("RELATION").
    c.fitted_label(10, 0, 108, 64, text, 26, ink);
    canvas_t m(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            m.set(x, 63 - y, c.at(x, y));
    return m.pvr();
}

std::string infogen_plating(uint32_t base, uint32_t line, int cells, uint64_t seed) {
    return canvas_plating(base, line, cells, seed, 15);
}

// A race's face: its head as the race choice and the messages' speakers show it.
std::string infogen_race_face(int race) { return race_head_picture(race, false); }

// A planet surface: bands and spots in the type's colours.
std::string infogen_surface(int type) {
    static const uint32_t colours[8][2] = {{infogen_rgba(60, 110, 200), infogen_rgba(70, 160, 80)},
                                           {infogen_rgba(190, 120, 60), infogen_rgba(120, 70, 40)},
                                           {infogen_rgba(220, 230, 240), infogen_rgba(150, 180, 210)},
                                           {infogen_rgba(80, 140, 60), infogen_rgba(40, 90, 40)},
                                           {infogen_rgba(200, 180, 110), infogen_rgba(160, 130, 80)},
                                           {infogen_rgba(150, 60, 40), infogen_rgba(220, 120, 40)},
                                           {infogen_rgba(100, 100, 110), infogen_rgba(60, 60, 70)},
                                           {infogen_rgba(140, 90, 170), infogen_rgba(80, 50, 120)}};
    canvas_t c(128, 64);
    random_t random(uint64_t(900 + type));
    c.gradient(0, 0, 128, 64, colours[type - 1][0], colours[type - 1][1]);
    for (int band = 0; band < 6; ++band)
        c.fill(0, int(random.below(64)), 128, 2 + int(random.below(4)),
               (colours[type - 1][1] & 0xFFFFFF00u) | 0x60u);
    for (int spot = 0; spot < 14; ++spot)
        c.disc(float(random.below(128)), float(random.below(64)), 2.0f + float(random.below(6)),
               (colours[type - 1][0] & 0xFFFFFF00u) | 0x90u);
    return c.pvr();
}

std::vector<file_t> infogen_pictures() {
    const std::string info = "textures/info/";
    std::vector<file_t> out;
    static const char* const labels[11] = {"TAX",    "PEOPLE", "PLANETS", "SPACE",    "GROUND", "LOG",
                                           "INVENT", "SPIES",  "BATTLES", "RELATION", "SCORE"};
    const uint32_t top = infogen_rgba(70, 120, 170), bottom = infogen_rgba(25, 45, 80),
                   ink = infogen_rgba(230, 240, 255);
    for (int b = 0; b < 6; ++b)
        out.push_back({texture_path(info, "info_b" + std::to_string(b + 1) + ".bmp"),
                       infogen_face(labels[b], top, bottom, ink)});
    for (int b = 0; b < 5; ++b)
        out.push_back({texture_path(info, "info_r" + std::to_string(b + 1) + ".bmp"),
                       infogen_face(labels[6 + b], top, bottom, ink)});
    out.push_back({texture_path(info, "info_fel.bmp"), infogen_face("^", top, bottom, ink)});
    out.push_back({texture_path(info, "info_le.bmp"), infogen_face("v", top, bottom, ink)});
    out.push_back({texture_path(info, "infogomb.bmp"), infogen_face("", top, bottom, ink)});
    out.push_back({texture_path(info, "infoarany.bmp"),
                   infogen_plating(infogen_rgba(230, 170, 60), infogen_rgba(255, 220, 120), 2, 34)});
    out.push_back(
        {texture_path(info, "info_ures.bmp"),
         infogen_face("", infogen_rgba(60, 70, 85), infogen_rgba(30, 35, 45), infogen_rgba(0, 0, 0))});
    out.push_back({texture_path(info, "info_j6.bmp"),
                   infogen_face("CHARTS", infogen_rgba(170, 130, 60), infogen_rgba(80, 55, 20),
                                infogen_rgba(255, 240, 210))});
    out.push_back({texture_path(info, "infoalap.bmp"),
                   infogen_plating(infogen_rgba(45, 60, 80), infogen_rgba(20, 28, 40), 4, 31)});
    out.push_back({texture_path(info, "infomely.bmp"),
                   infogen_plating(infogen_rgba(15, 22, 34), infogen_rgba(30, 45, 65), 8, 32)});
    out.push_back({texture_path(info, "infogolyo.bmp"),
                   infogen_plating(infogen_rgba(120, 200, 255), infogen_rgba(220, 240, 255), 2, 33)});
    out.push_back({texture_path(info, "p1.bmp"), infogen_surface(1)});
    out.push_back({texture_path(info, "1a.bmp"), infogen_race_face(1)});
    for (int r = 1; r <= 8; ++r)
        out.push_back(
            {texture_path("textures/diplomac/", std::to_string(r) + "a.bmp"), infogen_race_face(r)});
    for (int t = 1; t <= 8; ++t)
        out.push_back(
            {texture_path("textures/starmap/", "p" + std::to_string(t) + ".bmp"), infogen_surface(t)});
    return out;
}

} // namespace

bool write_info_screen(output_t& out) {
    std::vector<file_t> files = infogen_frame();
    for (file_t& f : infogen_pictures())
        files.push_back(std::move(f));
    return write_files(out, files);
}

} // namespace datagen
