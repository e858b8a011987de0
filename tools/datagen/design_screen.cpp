// The design screen's assets: the frame model with its wire frame, its six buttons (each a face as child 0 of its
// own container, showing its own cell of the shared face pictures) and the decoration of the opening; the hull
// models of the 24 hull types (the ships of hulls 5 to 11 in one variant per race digit), each with its slot
// markers "POD01".. as children; the button faces and the models' textures; the count buttons' picture (slot 19,
// "DESIGN_X.BMP"); the hit map "DES_MSK.RAW" whose colour keys lie under the buttons; and the item ring's stand-in
// model "bugos!.xvb".
//
// Layout: the frame model is placed as the research screen's background but larger (1.1 against 0.95), so one
// unit of its geometry spans some 1027 pixels of the 640 x 480 screen, x to the right and y downwards from the
// screen's centre (320, 240).
#include "sources_base/design/design_rules.h"
#include "sources_base/design/design_screen.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"
#include "tools/writers/raw_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;
using writers::xvb_child;
using writers::xvb_desc;

constexpr float des_pixels_per_unit = 1027;

vec3 des_at(float sx, float sy, float z = 0) {
    return {(sx - 320) / des_pixels_per_unit, (sy - 240) / des_pixels_per_unit, z};
}
float des_units(float pixels) { return pixels / des_pixels_per_unit; }

// A screen rectangle (left, top, width, height) with its hit-map key.
struct des_rect_t {
    float x, y, w, h;
    uint8_t key;
};
// Buttons 0 to 5 as the screen numbers them: new/accept, decrease, increase, derive/cancel, change/automatic,
// sell/clear. The four menu buttons stand in a row in the gap between the design list's panel and the data panel,
// so that they cover neither the list's last row nor the name field; the count buttons lie below the slot panel.
// Their hit-map keys are the menu zones' and the count zones' colour keys.
constexpr des_rect_t des_buttons[6] = {{4, 331, 42, 30, 2},   {505, 425, 44, 16, 1}, {560, 425, 44, 16, 6},
                                       {48, 331, 42, 30, 3},  {92, 331, 42, 30, 4},  {136, 331, 42, 30, 5}};

// The buttons stand out toward the camera (their faces 0.014 units), where the frame's scale shows some 3.5 % larger
// about the screen's centre (measured): a button's rectangle is given in screen pixels and drawn back by that much,
// so that its face falls on the hit map's key.
constexpr float des_button_lift = 0.014f, des_button_scale = 1.035f;
des_rect_t des_button_plane(const des_rect_t& r) {
    return {320 + (r.x - 320) / des_button_scale, 240 + (r.y - 240) / des_button_scale, r.w / des_button_scale,
            r.h / des_button_scale, r.key};
}

// The button faces' pictures share one layout: button b shows the cell at des_face_cells[b], as large as the
// button on the screen, so a face can carry its own button's label although the three pictures (browsing menu,
// editing menu, disabled) are shared by all six buttons.
constexpr int des_face_width = 256, des_face_height = 64;
constexpr des_rect_t des_face_cells[6] = {{1, 1, 42, 30, 0},   {179, 1, 44, 16, 0},  {179, 19, 44, 16, 0},
                                          {45, 1, 42, 30, 0},  {89, 1, 42, 30, 0},   {133, 1, 42, 30, 0}};
// A menu button's word keeps this far from its face's left and right edges.
constexpr int des_face_margin = 4;
// The words on the menu buttons, by button: in the browsing menu and in the editing menu; the disabled picture
// shows the browsing words greyed. Buttons 1 and 2 show a minus and a plus.
const char* const des_browsing_words[6] = {"New", "", "", "Derive", "Change", "Sell"};
const char* const des_editing_words[6] = {"Accept", "", "", "Cancel", "Auto", "Clear"};

// A box over the screen rectangle, lifted toward the camera.
void des_box(mesh_t& mesh, const des_rect_t& r, float depth, float lift, uint16_t m) {
    const vec3 c = des_at(r.x + r.w / 2, r.y + r.h / 2, lift);
    mesh.box(c, {des_units(r.w) / 2, des_units(r.h) / 2, depth}, m);
}

// A face toward the camera over the rectangle, showing the cell of the face pictures (half a texel in from its
// edges, so that the filtering takes nothing of the cells beside it).
void des_face(mesh_t& mesh, const des_rect_t& r, const des_rect_t& cell, float lift, uint16_t m) {
    const vec3 c = des_at(r.x + r.w / 2, r.y + r.h / 2, lift);
    const float w = des_units(r.w) / 2 - 0.001f, h = des_units(r.h) / 2 - 0.001f;
    const float u0 = (cell.x + 0.5f) / des_face_width, u1 = (cell.x + cell.w - 0.5f) / des_face_width;
    const float v0 = (cell.y + 0.5f) / des_face_height, v1 = (cell.y + cell.h - 0.5f) / des_face_height;
    const corner_t a{{c.x - w, c.y - h, c.z}, u0, v0}, b{{c.x + w, c.y - h, c.z}, u1, v0},
        cc{{c.x + w, c.y + h, c.z}, u1, v1}, d{{c.x - w, c.y + h, c.z}, u0, v1};
    mesh.quad(a, b, cc, d, {c.x, c.y, c.z - 1}, m);
}

// A thin frame of four bars around a screen rectangle.
void des_frame(mesh_t& mesh, const des_rect_t& r, float bar, float lift, uint16_t m) {
    des_box(mesh, {r.x - bar, r.y - bar, r.w + 2 * bar, bar, 0}, 0.006f, lift, m);
    des_box(mesh, {r.x - bar, r.y + r.h, r.w + 2 * bar, bar, 0}, 0.006f, lift, m);
    des_box(mesh, {r.x - bar, r.y, bar, r.h, 0}, 0.006f, lift, m);
    des_box(mesh, {r.x + r.w, r.y, bar, r.h, 0}, 0.006f, lift, m);
}

const std::vector<material_t> des_frame_materials = {
    {"metal", "desmetal.bmp", "", 0},
    {"wire", "desdrot.bmp", "", 0.5f},
    {"face", "des_panel1.bmp", "", 0},
    {"cover", "desfedo.bmp", "", 0},
    {"plate", "deslap.bmp", "", 0.35f},
};

// A container holding one mesh (and nothing else) at a position.
std::string des_holder(model_t& model, const std::string& name, const mesh_t& mesh) {
    model.add_container(name, container({name + "m"}));
    model.add_mesh(name + "m", mesh);
    return name;
}

std::vector<file_t> des_frame_model() {
    model_t model{"desbck", {}};
    std::vector<xvb_child> root;
    const auto tiny = [](mesh_t& m) { m.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, m.material("metal")); };

    // 0: the wire frame: a grid of thin bars over the whole screen, at its rest place 200 units toward the camera.
    {
        mesh_t wire;
        const uint16_t m = wire.material("wire");
        for (int i = 0; i <= 8; ++i) {
            const float x = 20 + 75 * float(i);
            des_box(wire, {x, 20, 2, 440, 0}, 0.002f, 0, m);
        }
        for (int i = 0; i <= 6; ++i) {
            const float y = 20 + 73 * float(i);
            des_box(wire, {20, y, 600, 2, 0}, 0.002f, 0, m);
        }
        xvb_child c{des_holder(model, "w", wire)};
        c.pos[2] = 200.0f / 1024;
        root.push_back(c);
    }
    // 1 to 5: hidden at set-up.
    for (int i = 1; i <= 5; ++i) {
        mesh_t m;
        tiny(m);
        root.push_back(xvb_child{des_holder(model, "h" + std::to_string(i), m)});
    }
    // 6: the buttons, each a container whose child 0 is its face.
    {
        std::vector<std::string> buttons;
        for (int b = 0; b < 6; ++b) {
            const std::string name = "b" + std::to_string(b);
            mesh_t face;
            const des_rect_t r = des_button_plane(des_buttons[b]);
            des_face(face, r, des_face_cells[b], des_button_lift, face.material("face"));
            mesh_t body;
            des_box(body, r, 0.006f, 0.006f, body.material("metal"));
            model.add_mesh(name + "f", face);
            model.add_mesh(name + "m", body);
            model.add_container(name, container({name + "f", name + "m"}));
            buttons.push_back(name);
        }
        model.add_container("g", container(buttons));
        root.push_back(xvb_child{"g"});
    }
    // 7: the cover over the middle while the screen opens and closes.
    {
        mesh_t cover;
        des_box(cover, {140, 70, 360, 300, 0}, 0.004f, 0.03f, cover.material("cover"));
        root.push_back(xvb_child{des_holder(model, "c", cover)});
    }
    // 8: the frame itself: bars around the list, the slot panel, the data panels and the top strip, and the hull's
    // platform.
    {
        mesh_t frame;
        const uint16_t m = frame.material("metal");
        for (const des_rect_t& r : {des_rect_t{5, 92, 124, 234, 0}, des_rect_t{499, 92, 136, 234, 0},
                                    des_rect_t{5, 365, 174, 72, 0}, des_rect_t{471, 365, 166, 72, 0},
                                    des_rect_t{160, 22, 320, 57, 0}})
            des_frame(frame, r, 3, 0, m);
        const uint16_t p = frame.material("plate");
        des_box(frame, {180, 400, 280, 14, 0}, 0.01f, -0.05f, p);
        des_box(frame, {0, 328, 182, 36, 0}, 0.004f, -0.01f, m);
        root.push_back(xvb_child{des_holder(model, "f", frame)});
    }
    xvb_desc d = container({});
    d.children = root;
    model.add_root(d);
    for (const material_t& m : des_frame_materials) model.add_material(m);
    std::vector<file_t> out;
    add(out, "vector/design/screen/", model);
    return out;
}

// --- Hulls -------------------------------------------------------------------------------------------------------

// The slots a hull's markers stand for: the most any race's layout has.
int des_marker_count(int hull) {
    int n = 0;
    for (int race = 1; race <= 8; ++race) n = std::max(n, GetMaxPodok(race, hull));
    return std::clamp(n, 1, 12);
}

// A hull's body by its family: fighters, ships, stations, tanks.
mesh_t des_hull_mesh(int hull, uint16_t* m_out) {
    mesh_t mesh;
    const uint16_t m = mesh.material("hull");
    *m_out = m;
    if (hull >= 1 && hull <= 4) {
        mesh.loft({{-1, 0, 0, 0}, {-0.5f, 0.22f, 0.15f, 0}, {0.6f, 0.18f, 0.12f, 0}, {1, 0.05f, 0.05f, 0}}, 6, m);
        mesh.box({0.1f, 0, 0}, {0.3f, 0.03f, 0.8f}, m);
    } else if (hull >= 5 && hull <= 14) {
        const float bulk = 0.2f + 0.025f * float(hull - 5);
        mesh.loft({{-1, 0, 0, 0}, {-0.6f, bulk, bulk * 0.7f, 0}, {0.5f, bulk * 1.1f, bulk * 0.8f, 0}, {1, bulk * 0.6f, bulk * 0.5f, 0}},
                  8, m);
        mesh.box({0.3f, 0, 0}, {0.25f, 0.04f, 0.35f + 0.03f * float(hull - 5)}, m);
        mesh.box({-0.7f, -bulk * 0.6f, 0}, {0.15f, bulk * 0.5f, 0.05f}, m);
    } else if (hull >= 15 && hull <= 18) {
        mesh.ring(0.55f, 0.95f, 0.12f, 28, m);
        mesh.sphere({0, 0, 0}, {0.35f, 0.35f, 0.35f}, 10, 16, false, m);
        mesh.box({0, 0, 0}, {0.08f, 0.9f, 0.08f}, m);
    } else {
        mesh.box({0, 0.1f, 0}, {0.9f, 0.22f, 0.55f}, m);
        mesh.box({0, 0.35f, 0.6f}, {0.95f, 0.12f, 0.1f}, m);
        mesh.box({0, 0.35f, -0.6f}, {0.95f, 0.12f, 0.1f}, m);
        mesh.box({-0.1f, -0.2f, 0}, {0.35f, 0.14f, 0.3f}, m);
    }
    return mesh;
}

model_t des_hull_model(const std::string& base, int hull, const std::string& texture) {
    model_t model{base, {}};
    uint16_t m = 0;
    mesh_t body = des_hull_mesh(hull, &m);
    body.scale(0.9f / body.largest_half_size());
    model.add_mesh("m", body);
    std::vector<xvb_child> root = {xvb_child{"m"}};
    // The markers along the hull and around it, each a small sphere in a container at its place.
    const int n = des_marker_count(hull);
    for (int i = 1; i <= n; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "pod%02d", i);
        mesh_t marker;
        marker.sphere({0, 0, 0}, {0.07f, 0.07f, 0.07f}, 6, 10, false, marker.material("pod"));
        model.add_mesh(std::string(name) + "m", marker);
        model.add_container(name, container({std::string(name) + "m"}));
        xvb_child c{name};
        const float t = n > 1 ? float(i - 1) / float(n - 1) : 0.5f;
        const float a = float(i) * 2.4f;
        c.pos[0] = -0.75f + 1.5f * t;
        c.pos[1] = 0.25f * std::cos(a);
        c.pos[2] = 0.3f * std::sin(a);
        root.push_back(c);
    }
    xvb_desc d = container({});
    d.children = root;
    model.add_root(d);
    model.add_material({"hull", texture, "", 0});
    model.add_material({"pod", "despod.bmp", "", 0});
    return model;
}

std::string des_stem(const std::string& name) {
    std::string base = name.substr(0, name.rfind('.'));
    for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

std::vector<file_t> des_hulls() {
    std::vector<file_t> out;
    std::set<std::string> made;
    for (int hull = 1; hull <= 24; ++hull) {
        for (int race = 0; race <= 9; ++race) {
            if (race > 0 && !(hull >= 5 && hull <= 11)) break; // one model unless the name takes the race
            const DesAlapNev n = DesignAlapModelNeve(hull, race);
            if (!n.name[0]) continue;
            const std::string base = des_stem(n.name);
            if (!made.insert(base).second) continue;
            std::string texture = "despod.bmp";
            if (hull >= 5 && hull <= 14) texture = "hull" + std::to_string(std::clamp(race, 1, 8)) + ".bmp";
            if (hull >= 15 && hull <= 18) texture = "urbazis.bmp";
            if (hull >= 19) texture = "tankalap.bmp";
            if (hull <= 4) texture = "talalmany1.bmp";
            add(out, "vector/design/alapok/", des_hull_model(base, hull, texture));
        }
    }
    // The item ring's stand-in for an item without a model.
    mesh_t crystal;
    crystal.loft({{-1, 0, 0, 0}, {0, 0.5f, 0.5f, 0}, {1, 0, 0, 0}}, 5, crystal.material("body"));
    add(out, "vector/main/", single("bugos!", crystal, 0.6f, {{"body", "bugos.bmp", "", 0}}));
    return out;
}

// --- Pictures ----------------------------------------------------------------------------------------------------

uint32_t des_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// The face picture of one state: each button's cell a framed panel with its word, or the minus and plus of the
// count buttons.
std::string des_button_face(uint32_t top, uint32_t bottom, uint32_t edge, uint32_t ink, const char* const words[6]) {
    canvas_t c(des_face_width, des_face_height);
    for (int b = 0; b < 6; ++b) {
        const des_rect_t& r = des_face_cells[b];
        const int x = int(r.x), y = int(r.y), w = int(r.w), h = int(r.h);
        c.bevel(x, y, w, h, top, bottom);
        c.frame(x, y, w, h, edge, 1);
        if (b == 1 || b == 2) {
            c.fill(x + w / 2 - 6, y + h / 2 - 1, 12, 3, ink);
            if (b == 2) c.fill(x + w / 2 - 1, y + h / 2 - 6, 3, 12, ink);
        } else {
            // Smaller letters for a word too wide for the face, a margin inside its frame kept: "Change" and
            // "Accept" were as wide as their faces and cut by them.
            c.fitted_label(x + des_face_margin, y + 1, w - 2 * des_face_margin, h - 2, words[b], 12, ink);
        }
    }
    return c.pvr();
}

std::string des_plating(uint32_t base, uint32_t line, int cells, uint64_t seed) {
    return canvas_plating(base, line, cells, seed, 20);
}

// The count buttons: minus and plus, enabled (row 0) and disabled (row 1), 20 x 14 each.
std::string des_count_buttons() {
    canvas_t c(64, 32);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k) {
            const int x = 20 * k, y = 14 * row;
            const uint32_t top = row == 0 ? des_rgba(70, 150, 210) : des_rgba(70, 75, 85);
            const uint32_t bottom = row == 0 ? des_rgba(20, 60, 100) : des_rgba(35, 38, 45);
            const uint32_t ink = row == 0 ? des_rgba(230, 245, 255) : des_rgba(120, 120, 130);
            c.bevel(x, y, 20, 14, top, bottom);
            c.fill(x + 5, y + 6, 10, 2, ink);
            if (k == 1) c.fill(x + 9, y + 2, 2, 10, ink);
        }
    return c.pvr();
}

std::vector<file_t> des_pictures() {
    const std::string screen = "textures/design/screen/";
    std::vector<file_t> out = {
        {texture_path(screen, "des_panel1.bmp"),
         des_button_face(des_rgba(40, 95, 150), des_rgba(15, 40, 75), des_rgba(150, 220, 255), des_rgba(255, 255, 255),
                         des_browsing_words)},
        {texture_path(screen, "des_panel2.bmp"),
         des_button_face(des_rgba(45, 130, 60), des_rgba(15, 60, 25), des_rgba(190, 255, 190), des_rgba(255, 255, 255),
                         des_editing_words)},
        {texture_path(screen, "des_panel3.bmp"),
         des_button_face(des_rgba(60, 62, 70), des_rgba(35, 36, 42), des_rgba(100, 100, 110), des_rgba(125, 125, 135),
                         des_browsing_words)},
        {texture_path(screen, "desmetal.bmp"), des_plating(des_rgba(75, 90, 110), des_rgba(30, 40, 55), 4, 201)},
        {texture_path(screen, "desdrot.bmp"), des_plating(des_rgba(20, 60, 90), des_rgba(120, 220, 255), 8, 202)},
        {texture_path(screen, "desfedo.bmp"), des_plating(des_rgba(25, 30, 40), des_rgba(10, 12, 18), 8, 203)},
        {texture_path(screen, "deslap.bmp"), des_plating(des_rgba(40, 90, 130), des_rgba(90, 170, 220), 2, 204)},
        {texture_path("textures/design/tankalapok/", "tankalap.bmp"), des_plating(des_rgba(120, 130, 90), des_rgba(50, 55, 35), 4, 206)},
        {texture_path("textures/design/urbazis/", "urbazis.bmp"), des_plating(des_rgba(150, 150, 165), des_rgba(60, 60, 75), 4, 207)},
        {texture_path("textures/main/", "bugos.bmp"), des_plating(des_rgba(220, 60, 200), des_rgba(90, 20, 80), 2, 208)},
        {"dataraw/screen/design_x_bmp.pvr", des_count_buttons()},
    };
    // The markers' texture where every hull's textures are looked for.
    for (const char* folder : {"textures/spacewar/", "textures/design/tankalapok/", "textures/design/urbazis/",
                               "textures/talalmanyok/"})
        out.push_back({texture_path(folder, "despod.bmp"), des_plating(des_rgba(200, 210, 220), des_rgba(90, 100, 110), 2, 205)});
    return out;
}

std::string des_hit_map() {
    std::vector<uint8_t> pixels(640 * 480, 0);
    for (const des_rect_t& r : des_buttons)
        for (int y = int(r.y); y < int(r.y + r.h) && y < 480; ++y)
            for (int x = int(r.x); x < int(r.x + r.w) && x < 640; ++x) pixels[size_t(y) * 640 + size_t(x)] = r.key;
    return writers::raw_hit_map_file(640, 480, 1, pixels);
}

} // namespace

bool write_design_screen(output_t& out) {
    std::vector<file_t> files = des_frame_model();
    for (file_t& f : des_hulls()) files.push_back(std::move(f));
    for (file_t& f : des_pictures()) files.push_back(std::move(f));
    files.push_back({"dataraw/screen/des_msk.raw", des_hit_map()});
    return write_files(out, files);
}

} // namespace datagen
