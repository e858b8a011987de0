// The research screen's assets: the background model with its ring of area sectors, area buttons, button panel,
// laboratory indicators, wire ball and cover; the central ball; a model for every invention the screen shows
// (gadgets by area, the ships named after each race, the buildings and the first turret); the button faces and
// the models' textures; the hit map "RESE_MSK.RAW" whose colour keys lie under the buttons; and the invention
// information file "text/res_info.txt". (The picture behind the scene, slot 52, is a capture of a game screen.)
//
// Layout: with the screen's camera and the background's place and size, one unit of the background's geometry
// spans some 928 pixels of the 640 x 480 screen at the buttons' depth, x to the right and y downwards from
// (320, 252.5), the screen's centre with the background's rest place 3 units below it (measured on the drawn
// buttons, so that each falls on its hit-map key). The ball is sized to leave room for the inventions around it.
#include "sources_base/colony/colony3d.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/world/inter.h"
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

// With 887 pixels a unit and the centre at (320, 250) every button was drawn some 4.6 % farther from the centre
// and 2 pixels lower than its key: the START face's left end took no click.
constexpr float pixels_per_unit = 928, centre_y = 252.5f;

// A screen point as a point of the background's geometry.
vec3 at_screen(float sx, float sy, float z = 0) {
    return {(sx - 320) / pixels_per_unit, (sy - centre_y) / pixels_per_unit, z};
}
float units(float pixels) { return pixels / pixels_per_unit; }

// The five ring sectors (sector 0 in front) around an ellipse under the ball, and the other buttons, in screen
// pixels; each with the hit map's colour key.
struct spot_t {
    float x, y, w, h;
    uint8_t key;
};
constexpr float ring_x = 322, ring_y = 395, ring_rx = 80, ring_ry = 22;
// The place of a sector s (0 to 4, or between them) on the ellipse, sector 0 in front.
spot_t sector_at(float s) {
    static constexpr uint8_t keys[5] = {9, 16, 11, 5, 12};
    const float a = 1.5708f + 1.2566f * s;
    return {ring_x + ring_rx * std::cos(a), ring_y + ring_ry * std::sin(a), 44, 18, keys[int(s) % 5]};
}
spot_t sector(int s) { return sector_at(float(s)); }
// The ring's middle's children 0 to 5 are the buttons 100 to 105; each sector button's sector as the ring's tables
// start (-1: button 101, not used).
constexpr int sector_of_ring_child[6] = {0, -1, 1, 2, 3, 4};
constexpr spot_t tank_buttons[2] = {{150, 370, 56, 26, 14}, {150, 458, 56, 26, 15}};          // children 1, 3
constexpr spot_t building_buttons[4] = {{492, 370, 56, 26, 6}, {536, 414, 56, 26, 8},          // 301, 302
                                        {493, 456, 56, 26, 10}, {448, 409, 56, 26, 7}};        // 303, 304
constexpr spot_t special_button = {322, 395, 50, 22, 13};                                      // ring child 6
constexpr spot_t start_button = {50, 286, 80, 21, 17};
constexpr spot_t urgent_button = {46, 361, 73, 24, 18};

// A box of the screen rectangle, thickness d, in front of the plane by lift (toward the camera: +z), in the
// material.
void screen_box(mesh_t& mesh, const spot_t& s, float d, float lift, uint16_t m, vec3 shift = {0, 0, 0}) {
    const vec3 c = at_screen(s.x, s.y, lift) - shift;
    mesh.box(c, {units(s.w) / 2, units(s.h) / 2, d}, m);
}

// A textured face on a button, toward the camera.
void face(mesh_t& mesh, const spot_t& s, float lift, uint16_t m, vec3 shift) {
    const vec3 c = at_screen(s.x, s.y, lift) - shift;
    const float w = units(s.w) / 2 - 0.004f, h = units(s.h) / 2 - 0.004f;
    const corner_t a{{c.x - w, c.y - h, c.z}, 0, 0}, b{{c.x + w, c.y - h, c.z}, 1, 0}, cc{{c.x + w, c.y + h, c.z}, 1, 1},
        d{{c.x - w, c.y + h, c.z}, 0, 1};
    mesh.quad(a, b, cc, d, {c.x, c.y, c.z - 1}, m); // seen from the camera's side
}

// One child of a sub-mesh: a container holding a mesh, and optionally its own children (the faces).
struct part_t {
    std::string name;
    vec3 pos;
    mesh_t mesh;
    std::vector<std::pair<std::string, mesh_t>> children; // the faces, meshes addressed from 0
};

// A sub-mesh of the background: its position and its children (or one plain mesh when it has none).
struct sub_t {
    vec3 pos{0, 0, 0};
    mesh_t plain;
    std::vector<part_t> parts;
};

void add_part(model_t& model, const std::string& prefix, const part_t& p, std::vector<std::string>& names) {
    // The children (faces) first, as the screen addresses them from 0; the part's own mesh after them. A face is a
    // mesh of its own, not a container holding one: the screen changes the texture of the child it addresses, which
    // a container does not have (the start/stop and urgent buttons kept their first faces).
    const std::string container_name = prefix + p.name;
    std::vector<std::string> kids;
    for (const auto& [n, mesh] : p.children) {
        kids.push_back(container_name + n);
        model.add_mesh(container_name + n, mesh);
    }
    kids.push_back(container_name + "m");
    model.add_mesh(container_name + "m", p.mesh);
    xvb_desc d = container(kids);
    model.add_container(container_name, d);
    names.push_back(container_name);
}

// The ring's middle turns by its animation frames 70 to 119 (the screen shows frame 70 plus its ring frame, 0 to 49,
// ten frames a sector): the sector buttons ride along the ellipse, a fifth of the way round every ten frames, in
// the direction that brings sector 4 to the front as the ring frame grows, so that every face stays on the button of
// its area as the screen's tables turn (a ring that stood still showed each area's face over another area's
// button). Frames 0 to 69, which the middle takes from the background while the screen opens, stand still. Keys
// of the container's children, frame by frame: two identity matrices and the shift from frame 0.
void ring_turn_keys(xvb_desc& d) {
    constexpr int first = 70, frames = 50;
    d.frameword = first + frames;
    for (int f = 0; f < first + frames; ++f) {
        const float turn = f < first ? 0 : float(f - first) / 10; // in sectors
        for (size_t c = 0; c < d.children.size(); ++c) {
            vec3 t{0, 0, 0};
            if (c < 6 && sector_of_ring_child[c] >= 0) {
                const float s = float(sector_of_ring_child[c]);
                const spot_t from = sector_at(s), to = sector_at(s + turn);
                t = at_screen(to.x, to.y) - at_screen(from.x, from.y);
            }
            const float key[21] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, t.x, t.y, t.z};
            d.keys.insert(d.keys.end(), std::begin(key), std::end(key));
        }
    }
}

// A ring built flat about the y axis laid into the screen's plane as the ellipse of the selector, depth behind.
void lay_ring(mesh_t& mesh, float depth) {
    for (xvo_vertex& v : mesh.vertices) {
        v = {v.x + units(ring_x - 320), v.z * ring_ry / ring_rx + units(ring_y - centre_y), v.y + depth,
             v.nx, v.nz, v.ny, v.u, v.v};
    }
}

const std::vector<material_t> background_materials = {
    {"metal", "resmetal.bmp", "", 0},       {"ring", "resgyuru.bmp", "", 0},
    {"button", "resgomb.bmp", "", 0},       {"lab1", "reslabor1.bmp", "", 0},
    {"lab2", "reslabor2.bmp", "", 0},       {"lab3", "reslabor3.bmp", "", 0},
    {"wire", "resdrot.bmp", "", 0.55f},     {"cover", "resfedo.bmp", "", 0},
    {"face", "fejl_emp.bmp", "", 0},        {"urgent", "fejl_double.bmp", "", 0},
    {"blink", "resvillogo.bmp", "", 0.3f},
    {"area1", "resgomb01.bmp", "", 0},      {"area2", "resgomb02.bmp", "", 0},
    {"area3", "resgomb03.bmp", "", 0},      {"area4", "resgomb04.bmp", "", 0},
    {"area5", "resgomb05.bmp", "", 0},      {"area6", "resgomb06.bmp", "", 0},
    {"area7", "resgomb07.bmp", "", 0},      {"area8", "resgomb08.bmp", "", 0},
    {"area9", "resgomb09.bmp", "", 0},      {"area10", "resgomb10.bmp", "", 0},
    {"area11", "resgomb11.bmp", "", 0},     {"area12", "resgomb12.bmp", "", 0},
};

// The twelve areas' short names on their buttons' faces, so that the buttons read without a tooltip.
constexpr const char* area_labels[13] = {"",      "SHIPS",    "WEAPONS", "RADARS", "SHIELDS", "BOMBS",  "CIVIL",
                                         "LABS",  "MILITARY", "POWER",   "TANKS",  "TURRETS", "SPECIAL"};

// A button of an area: its box in the button material and, on the side toward the camera, a face with the area's
// name in a material of its own.
void area_button(mesh_t& mesh, const spot_t& s, float d, float lift, int area, vec3 shift = {0, 0, 0}) {
    screen_box(mesh, s, d, lift, mesh.material("button"), shift);
    face(mesh, s, lift + d + 0.0005f, mesh.material("area" + std::to_string(area)), shift);
}

// The background model: 17 sub-meshes as the screen addresses them by index.
std::vector<file_t> background() {
    model_t model{"resbck", {}};
    std::vector<sub_t> subs(17);
    const auto mat = [](mesh_t& m, const char* name) { return m.material(name); };

    // 0..2 and 5..7: the laboratory indicators, kinds 1 to 3 on the right (0..2) and on the left (5..7).
    for (int k = 0; k < 3; ++k) {
        for (int side = 0; side < 2; ++side) {
            mesh_t& m = subs[size_t(side == 0 ? k : 5 + k)].plain;
            const char* lab[3] = {"lab1", "lab2", "lab3"};
            // The plate fills the indicator's hot zone (55 x 50 from x 10 or 575, y 189, 245 or 297) as the
            // camera shows it: a plate of 44 x 40 left the zone's outer 10 pixels over the backdrop.
            static constexpr float zone_middle_y[3] = {214, 270, 322};
            // The plate, deeper than the lamp, is drawn some 6 pixels nearer the screen's middle than its place;
            // the lamp stands under the level the screen writes on it (at x 27 or 594, y 210 + 55 k).
            const vec3 lamp = at_screen(side == 0 ? 598 : 31.5f, float(214 + 55 * k), 0.02f);
            const vec3 plate = at_screen(side == 0 ? 608 : 31.5f, zone_middle_y[k], 0.008f);
            m.sphere(lamp, {units(14), units(14), units(6)}, 8, 12, false, mat(m, lab[k]));
            m.box(plate, {units(27), units(26), 0.004f}, mat(m, "metal"));
        }
    }
    // 3, 4, 8, 9: hidden by the screen; small plates.
    for (int s : {3, 4, 8, 9}) subs[size_t(s)].plain.box({0, 0, 0}, {0.01f, 0.01f, 0.01f}, mat(subs[size_t(s)].plain, "metal"));

    // 10: the tank buttons (children 1 and 3); the rest depths of the screen's button animation are the
    // children's places, their geometry brought back to the plane.
    {
        sub_t& sub = subs[10];
        sub.plain.box({0, 0, 0.05f}, {0.001f, 0.001f, 0.001f}, mat(sub.plain, "metal"));
        for (int child = 0; child < 4; ++child) {
            part_t p{"b" + std::to_string(child), {0, 0, 0}, {}, {}};
            if (child == 1 || child == 3) {
                const float rest = (child == 1 ? -6000.0f : -5300.0f) / 1024;
                p.pos = {0, 0, rest};
                area_button(p.mesh, tank_buttons[child / 2], 0.01f, 0.01f, child == 1 ? 10 : 11, p.pos);
            } else {
                p.mesh.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, mat(p.mesh, "metal"));
            }
            sub.parts.push_back(std::move(p));
        }
    }
    // 11: the ring's outer part (shown while the screen opens and closes); 13: its middle with the seven sector
    // buttons (children 0 to 6 for buttons 100 to 106; 101 unused, 106 the special inventions).
    {
        mesh_t& outer = subs[11].plain;
        outer.ring(units(ring_rx + 10), units(ring_rx + 30), 0.01f, 40, mat(outer, "ring"));
        lay_ring(outer, 0);
        sub_t& mid = subs[13];
        mid.plain.ring(units(ring_rx - 30), units(ring_rx + 25), 0.01f, 40, mat(mid.plain, "ring"));
        lay_ring(mid.plain, 0.02f);
        // The area of each sector button as the ring's table starts: 100 radars, 102 weapons, 103 shields and
        // drives, 104 bombs and bases, 105 spaceships.
        static constexpr int area_of_child[6] = {3, 0, 2, 4, 5, 1};
        for (int child = 0; child < 7; ++child) {
            part_t p{"g" + std::to_string(child), {0, 0, 0}, {}, {}};
            if (child == 6)
                area_button(p.mesh, special_button, 0.01f, 0.015f, 12);
            else if (sector_of_ring_child[child] >= 0)
                area_button(p.mesh, sector(sector_of_ring_child[child]), 0.008f, 0.015f, area_of_child[child]);
            else
                p.mesh.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, mat(p.mesh, "metal"));
            mid.parts.push_back(std::move(p));
        }
    }
    // 12: the building buttons (children 1 to 4 for 301 to 304), placed as the tank buttons.
    {
        sub_t& sub = subs[12];
        sub.plain.box({0, 0, 0.05f}, {0.001f, 0.001f, 0.001f}, mat(sub.plain, "metal"));
        static constexpr float rest[4] = {-3250, -3060, -2950, -3260};
        for (int child = 0; child < 5; ++child) {
            part_t p{"e" + std::to_string(child), {0, 0, 0}, {}, {}};
            if (child >= 1) {
                // Buttons 301 to 304: civilian buildings, military buildings, research buildings, power plants.
                static constexpr int area_of_button[4] = {6, 8, 7, 9};
                p.pos = {0, 0, rest[child - 1] / 1024};
                area_button(p.mesh, building_buttons[child - 1], 0.01f, 0.01f, area_of_button[child - 1], p.pos);
            } else {
                p.mesh.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, mat(p.mesh, "metal"));
            }
            sub.parts.push_back(std::move(p));
        }
    }
    // 14: the wire ball around the central ball.
    {
        mesh_t& wire = subs[14].plain;
        wire.sphere({0, 0, 0}, {0.13f, 0.13f, 0.13f}, 10, 16, false, mat(wire, "wire"));
        subs[14].pos = {0, 0, 200.0f / 1024};
        for (xvo_vertex& v : wire.vertices) v.y += units(-14);
    }
    // 15: the button panel at its rest place: child 0 the blinking strip, 1 the urgent button, 4 the start/stop
    // button, each button with its face as child 0.
    {
        sub_t& sub = subs[15];
        sub.pos = {0.0362f / 1024, -233.7681f / 1024, -8.6613f / 1024};
        const vec3 shift = sub.pos;
        screen_box(sub.plain, {48, 322, 92, 120, 0}, 0.01f, 0.0f, mat(sub.plain, "metal"), shift);
        for (int child = 0; child < 5; ++child) {
            part_t p{"p" + std::to_string(child), {0, 0, 0}, {}, {}};
            if (child == 0) {
                screen_box(p.mesh, {48, 322, 84, 6, 0}, 0.004f, 0.012f, mat(p.mesh, "blink"), shift);
            } else if (child == 1 || child == 4) {
                const spot_t& s = child == 1 ? urgent_button : start_button;
                screen_box(p.mesh, s, 0.008f, 0.012f, mat(p.mesh, "button"), shift);
                mesh_t f;
                face(f, s, 0.0205f, f.material(child == 1 ? "urgent" : "face"), shift);
                p.children.push_back({"f", std::move(f)});
            } else {
                p.mesh.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, mat(p.mesh, "metal"));
            }
            sub.parts.push_back(std::move(p));
        }
    }
    // 16: the cover while the screen opens: a dark plate over the middle.
    {
        mesh_t& cover = subs[16].plain;
        cover.box(at_screen(320, 250, 0.05f), {units(330), units(250), 0.005f}, mat(cover, "cover"));
    }

    std::vector<std::string> names;
    for (size_t i = 0; i < subs.size(); ++i) {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "s%02zu", i);
        sub_t& sub = subs[i];
        std::vector<std::string> kids;
        if (sub.plain.vertices.empty()) sub.plain.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, sub.plain.material("metal"));
        model.add_mesh(std::string(prefix) + "m", sub.plain);
        kids.push_back(std::string(prefix) + "m");
        // The parts are the sub-mesh's children in order, the plain mesh after them.
        std::vector<std::string> part_names;
        for (const part_t& p : sub.parts) add_part(model, prefix, p, part_names);
        xvb_desc d = container({});
        for (size_t k = 0; k < sub.parts.size(); ++k) {
            xvb_child c{part_names[k]};
            c.pos[0] = sub.parts[k].pos.x;
            c.pos[1] = sub.parts[k].pos.y;
            c.pos[2] = sub.parts[k].pos.z;
            d.children.push_back(c);
        }
        d.children.push_back(xvb_child{std::string(prefix) + "m"});
        if (i == 13) ring_turn_keys(d);
        model.add_container(prefix, d);
        names.push_back(prefix);
    }
    xvb_desc root = container({});
    for (size_t i = 0; i < subs.size(); ++i) {
        xvb_child c{names[i]};
        c.pos[0] = subs[i].pos.x;
        c.pos[1] = subs[i].pos.y;
        c.pos[2] = subs[i].pos.z;
        root.children.push_back(c);
    }
    model.add_root(root);
    for (const material_t& m : background_materials) model.add_material(m);

    std::vector<file_t> out;
    add(out, "vector/research/screen/", model);
    // The central ball.
    mesh_t ball;
    ball.sphere({0, 0, 0}, {1, 1, 1}, 14, 20, false, ball.material("ball"));
    add(out, "vector/research/screen/", single("focilabda", ball, 0.4f, {{"ball", "focilabda.bmp", "", 0}}));
    return out;
}

// A gadget standing for an invention: its shape by the area, its texture by the area.
model_t gadget(const std::string& base, int area, int slot) {
    mesh_t mesh;
    const uint16_t m = mesh.material("body");
    const float k = 0.7f + 0.05f * float(slot % 4);
    switch (area) {
    case 2: // weapons: a barrel on a block
        mesh.box({0.2f, 0, 0}, {0.35f, 0.3f, 0.3f}, m);
        mesh.loft({{-1, 0.12f * k, 0.12f * k, 0}, {0.1f, 0.12f * k, 0.12f * k, 0}}, 8, m);
        break;
    case 3: // radars: a dish on a mast
        mesh.loft({{-0.1f, 0.8f * k, 0.8f * k, 0}, {0.15f, 0.5f, 0.5f, 0}, {0.3f, 0.05f, 0.05f, 0}}, 12, m);
        mesh.box({0.6f, 0, 0}, {0.35f, 0.06f, 0.06f}, m);
        break;
    case 4: // shields and drives: a ring about a core
        mesh.ring(0.6f, 0.9f * k + 0.1f, 0.12f, 24, m);
        mesh.sphere({0, 0, 0}, {0.35f, 0.35f, 0.35f}, 8, 12, false, m);
        break;
    case 5: // bombs: a finned body
        mesh.loft({{-1, 0, 0, 0}, {-0.6f, 0.25f, 0.25f, 0}, {0.7f, 0.25f, 0.25f, 0}, {1, 0.1f, 0.1f, 0}}, 8, m);
        mesh.box({0.8f, 0, 0}, {0.1f, 0.4f, 0.02f}, m);
        mesh.box({0.8f, 0, 0}, {0.1f, 0.02f, 0.4f}, m);
        break;
    case 10: // tanks: a hull and a turret
        mesh.box({0, 0.1f, 0}, {0.9f, 0.25f, 0.55f}, m);
        mesh.box({-0.1f, -0.25f, 0}, {0.4f, 0.15f, 0.35f}, m);
        mesh.loft({{0.2f, 0.06f, 0.06f, -0.25f}, {1.0f, 0.06f, 0.06f, -0.25f}}, 6, m);
        break;
    case 11: // mines: a studded disc
        mesh.sphere({0, 0, 0}, {0.8f, 0.3f, 0.8f}, 8, 14, false, m);
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.0472f;
            mesh.box({0.7f * std::cos(a), -0.2f, 0.7f * std::sin(a)}, {0.08f, 0.15f, 0.08f}, m);
        }
        break;
    default: // special inventions and the rest: a crystal
        mesh.loft({{-1, 0, 0, 0}, {0, 0.5f * k, 0.5f * k, 0}, {1, 0, 0, 0}}, 6, m);
        break;
    }
    char texture[32];
    std::snprintf(texture, sizeof texture, "talalmany%d.bmp", area);
    return single(base, mesh, 0.6f, {{"body", texture, "", 0}});
}

// A ship as the research screen shows it: a lofted hull with wings, sized for the screen's small models.
model_t research_ship(const std::string& base, int race, int ship_class) {
    mesh_t mesh;
    const uint16_t m = mesh.material("hull");
    const float bulk = 0.2f + 0.06f * float(ship_class);
    mesh.loft({{-1, 0, 0, 0}, {-0.4f, bulk, bulk * 0.7f, 0}, {0.6f, bulk, bulk * 0.7f, 0}, {1, bulk * 0.5f, bulk * 0.4f, 0}},
              4 + 2 * (race % 3), m);
    mesh.box({0.2f, 0, 0}, {0.25f, 0.02f, 0.3f + 0.15f * float(ship_class)}, m);
    return single(base, mesh, 0.6f, {{"hull", "hull" + std::to_string(std::clamp(race, 1, 8)) + ".bmp", "", 0}});
}

// A colony building of the type: a block on its footprint with a smaller block on its roof and a band of windows
// ("_A_", made glass by the colony view), standing on z = 0 and growing towards +z as the colony view stands its
// models (model x along the ground grid's y, model y along its x). The colony view adds a model with the factor
// meshSize / 1024 / 1000 on the root's extent, so the extent is chosen per type for the block to cover 80 % of the
// footprint (a model several types share, such as "vv0.xvb", for the first of them); the research screen and the
// side panel's preview scale the model to sizes of their own.
model_t building(const std::string& base, int type) {
    const BuildingTipus& b = Building[std::clamp(type, 1, 55) - 1];
    const float cellsX = float(std::max(b.sizeY, 1)), cellsY = float(std::max(b.sizeX, 1));
    const float cells = std::max(cellsX, cellsY);
    const float hx = 0.8f * cellsX / cells, hy = 0.8f * cellsY / cells;
    const float h = 0.4f + 0.1f * float(type % 5);
    mesh_t body;
    const uint16_t wall = body.material("wall");
    body.box({0, 0, h / 2}, {hx, hy, h / 2}, wall);
    body.box({0.3f * float(type % 3 - 1) * hx, 0, h + 0.15f}, {0.3f * hx, 0.3f * hy, 0.15f}, wall);
    mesh_t windows;
    windows.box({hx, 0, h * 0.6f}, {0.02f, hy * 0.7f, h * 0.12f}, windows.material("glass"));
    const float k = 0.6f / body.largest_half_size();
    body.scale(k);
    windows.scale(k);
    // A grid cell is 8192 / 200 units of the ground; the block's half size hx x k becomes extent x k x hx x meshSize
    // / 1000 units there.
    const float wanted = 0.4f * cells * 8192 / 200;
    const float extent = wanted * 1000 / (std::max(hx, hy) * k * std::max(b.meshSize, 0.01f));
    model_t model{base, {}};
    model.add_root(container({"m", "_A_1"}, extent));
    model.add_mesh("m", body);
    model.add_mesh("_A_1", windows);
    model.add_material({"wall", "epulet.bmp", "", 0});
    model.add_material({"glass", "epulet.bmp", "", 0});
    return model;
}

// The archive's base name: the model's name without its extension, in lower case as the asset layer looks files
// up (the loader finds the entries whatever their case).
std::string stem(const std::string& name) {
    std::string base = name.substr(0, name.rfind('.'));
    for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

std::vector<file_t> invention_models() {
    std::vector<file_t> out;
    // Models the meshes step writes already (the stations, the space battle's craft) are left to it.
    std::set<std::string> written;
    for (const file_t& f : mesh_files()) written.insert(f.path);
    const auto add_new = [&](const std::string& folder, const model_t& model) {
        if (!written.count("dataraw/" + folder + model.base + ".xv")) add(out, folder, model);
    };
    std::set<std::string> made;
    for (int n = 1; n <= 192; ++n) {
        const char* name = TTeruletek[n - 1];
        const int area = (n - 1) / 16 + 1;
        if (!name || (n >= 5 && n <= 11) || (n >= 77 && n <= 80)) continue; // ships below; the stations exist
        const std::string base = stem(name);
        if (!made.insert(base).second) continue;
        add_new("vector/talalmanyok/", gadget(base, area, (n - 1) % 16 + 1));
    }
    // The ship classes as the screen names them: the race's digit, then 1.
    const char* classes[4] = {"romb", "freg", "cirk", "flag"};
    for (int race = 1; race <= 9; ++race)
        for (int c = 0; c < 4; ++c)
            add_new("vector/spacewar/", research_ship(classes[c] + std::to_string(race * 10 + 1), race, c));
    // The buildings (first and second names) and the first turret.
    for (int t = 1; t <= 55; ++t)
        for (const char* name : {Building[t - 1].meshName, Building[t - 1].previewMeshName})
            if (name && made.insert(stem(name)).second) add_new("vector/colony/", building(stem(name), t));
    if (const char* turret = TankToronyModelNev(0); turret && made.insert(stem(turret)).second)
        add_new("vector/colony/", gadget(stem(turret), 10, 1));
    return out;
}

// --- Pictures ----------------------------------------------------------------------------------------------------

std::string texture_name(const std::string& folder, const std::string& name) { return texture_path(folder, name); }

uint32_t rgba(int r, int g, int b, int a = 255) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a); }

std::string button_face(const char* text, uint32_t top, uint32_t bottom, uint32_t ink, int pixel_height = 20) {
    canvas_t c(128, 32);
    c.bevel(0, 0, 128, 32, top, bottom);
    c.frame(0, 0, 128, 32, rgba(20, 30, 40), 2);
    c.label(0, 0, 128, 32, text, pixel_height, ink);
    return c.pvr();
}

std::string plating(uint32_t base, uint32_t line, int cells, uint64_t seed) {
    return canvas_plating(base, line, cells, seed, 20);
}

std::string glow(uint32_t colour) {
    canvas_t c(32, 32);
    c.fill(0, 0, 32, 32, rgba(10, 10, 20));
    for (int r = 15; r > 0; --r) {
        const float t = float(r) / 15;
        const int a = int(255 * (1 - t));
        c.disc(16, 16, float(r), (colour & 0xFFFFFF00u) | uint32_t(a));
    }
    return c.pvr();
}

std::vector<file_t> pictures() {
    const std::string screen = "textures/research/screen/";
    std::vector<file_t> out = {
        {texture_name(screen, "fejl_start.bmp"), button_face("START", rgba(60, 170, 80), rgba(20, 80, 30), rgba(230, 255, 230))},
        {texture_name(screen, "fejl_stop.bmp"), button_face("STOP", rgba(190, 60, 50), rgba(90, 20, 15), rgba(255, 230, 220))},
        // Nothing to start (already developed, an earlier invention or a laboratory level missing): the button says
        // so, where a dimmed START read as a button that ignored the click; the information lines give the reason.
        {texture_name(screen, "fejl_emp.bmp"),
         button_face("CAN'T START", rgba(80, 85, 95), rgba(40, 42, 50), rgba(200, 200, 210), 15)},
        {texture_name(screen, "fejl_double_a.bmp"), button_face("URGENT", rgba(240, 180, 40), rgba(140, 90, 10), rgba(40, 20, 0))},
        {texture_name(screen, "fejl_double.bmp"), button_face("URGENT", rgba(90, 80, 60), rgba(45, 40, 30), rgba(200, 190, 160))},
        {texture_name(screen, "resmetal.bmp"), plating(rgba(70, 85, 105), rgba(30, 40, 55), 4, 1)},
        {texture_name(screen, "resgyuru.bmp"), plating(rgba(60, 110, 160), rgba(20, 50, 90), 8, 2)},
        {texture_name(screen, "resgomb.bmp"), plating(rgba(150, 160, 180), rgba(60, 70, 90), 2, 3)},
        {texture_name(screen, "resfedo.bmp"), plating(rgba(25, 30, 40), rgba(10, 12, 18), 8, 4)},
        {texture_name(screen, "resdrot.bmp"), plating(rgba(20, 60, 90), rgba(120, 220, 255), 8, 5)},
        {texture_name(screen, "resvillogo.bmp"), glow(rgba(120, 220, 255))},
        {texture_name(screen, "reslabor1.bmp"), glow(rgba(255, 120, 80))},
        {texture_name(screen, "reslabor2.bmp"), glow(rgba(120, 255, 120))},
        {texture_name(screen, "reslabor3.bmp"), glow(rgba(120, 160, 255))},
        {texture_name(screen, "focilabda.bmp"), plating(rgba(40, 120, 200), rgba(200, 240, 255), 4, 6)},
        {texture_name("textures/colony/", "epulet.bmp"), plating(rgba(150, 140, 120), rgba(70, 60, 50), 4, 7)},
    };
    static const uint32_t area_colours[13] = {0,
                                              rgba(120, 160, 220), rgba(220, 90, 70),  rgba(90, 210, 120),
                                              rgba(110, 170, 255), rgba(230, 170, 60), rgba(200, 200, 200),
                                              rgba(160, 120, 230), rgba(200, 80, 80),  rgba(240, 220, 90),
                                              rgba(140, 150, 90),  rgba(170, 130, 80), rgba(240, 120, 220)};
    for (int a = 1; a <= 12; ++a)
        out.push_back({texture_name("textures/talalmanyok/", "talalmany" + std::to_string(a) + ".bmp"),
                       plating(area_colours[a], rgba(30, 30, 40), 4, 10 + uint64_t(a))});
    for (int a = 1; a <= 12; ++a) {
        char name[24];
        std::snprintf(name, sizeof name, "resgomb%02d.bmp", a);
        canvas_t c(128, 52);
        c.bevel(0, 0, 128, 52, rgba(150, 160, 180), rgba(80, 90, 110));
        c.fill(0, 46, 128, 6, area_colours[a]);
        c.label(2, 4, 124, 40, area_labels[a], 24, rgba(20, 26, 40));
        out.push_back({texture_name(screen, name), c.pvr()});
    }
    return out;
}

// The hit map: each button's colour key under its place.
std::string hit_map() {
    std::vector<uint8_t> pixels(640 * 480, 0);
    const auto put = [&](const spot_t& s) {
        const int x0 = std::max(0, int(s.x - s.w / 2)), x1 = std::min(640, int(s.x + s.w / 2));
        const int y0 = std::max(0, int(s.y - s.h / 2)), y1 = std::min(480, int(s.y + s.h / 2));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[size_t(y) * 640 + size_t(x)] = s.key;
    };
    for (int s = 0; s < 5; ++s) put(sector(s));
    for (const spot_t& s : tank_buttons) put(s);
    for (const spot_t& s : building_buttons) put(s);
    put(special_button);
    // The start/stop and urgent buttons as their zones' rectangles stand.
    put({50, 286.5f, 80, 21, 17});
    put({46.5f, 361, 73, 24, 18});
    return writers::raw_hit_map_file(640, 480, 1, pixels);
}

// The information lines of inventions 1 to 189: blocks of four lines (the first not read), CR LF each: what the
// invention is, what it gives (a hull's strength and tank room, a building's workers and energy), and which
// laboratories its research needs, from the research tree the game starts with.
std::string information_file() {
    static const char* const kinds[13] = {"",
                                          "a spacecraft",
                                          "a ship's weapon or pod",
                                          "a sensor or electronic warfare device",
                                          "a shield or a drive",
                                          "a bomb, a torpedo or a space base",
                                          "a civilian building",
                                          "a research or production building",
                                          "a military building",
                                          "a trade building or a power plant",
                                          "a ground vehicle or its equipment",
                                          "a tank turret or a mine",
                                          "a special invention"};
    static const char* const laboratories[4] = {"", "physics", "chemistry", "biology"};
    std::string file;
    for (int n = 1; n <= 189; ++n) {
        const TalalmanyTipus& t = Talalmanyok0[n];
        const int area = (n - 1) / 16 + 1;
        std::string line[3];
        line[0] = std::string(invention_name(n)) + ": " + kinds[area] + ".";
        if (t.rEpuletTipus >= 1 && t.rEpuletTipus <= 55) {
            const EpuletLeiroTipus& b = EpuletekLeiro[t.rEpuletTipus];
            line[1] = "Built on a colony; at work it needs " + std::to_string(b.Ember) + " workers and " +
                      std::to_string(b.Energia) + " energy.";
        } else if (t.rHP > 0) {
            const auto count = [](int n, const char* one, const char* many) {
                return std::to_string(n) + " " + (n == 1 ? one : many);
            };
            line[1] = "It has " + count(t.rHP, "hit point", "hit points") +
                      (t.rMaxTank > 0 ? " and room for " + count(t.rMaxTank, "tank unit.", "tank units.") : ".");
        } else {
            line[1] = area <= 5 || area >= 10 ? "It is fitted to a design on the design screen." : "";
        }
        std::string needs;
        for (int k = 1; k <= 3; ++k) {
            if (t.rKutatasSzint[k] <= 0) continue;
            // The building that gives the level is named: the laboratory kinds are not the buildings' names.
            needs += std::string(needs.empty() ? "" : ", ") + laboratories[k] + " level " +
                     std::to_string(t.rKutatasSzint[k]) + " (build " + invention_name(96 + k) + ")";
        }
        line[2] = needs.empty() ? "No laboratory is needed to research it." : "Its research needs laboratories: " + needs + ".";
        file += "#" + std::to_string(n) + "\r\n";
        for (const std::string& l : line) file += l.substr(0, 179) + "\r\n";
    }
    return file;
}

} // namespace

bool write_research_screen(output_t& out) {
    std::vector<file_t> files = background();
    for (file_t& f : invention_models()) files.push_back(std::move(f));
    for (file_t& f : pictures()) files.push_back(std::move(f));
    files.push_back({"dataraw/screen/rese_msk.raw", hit_map()});
    files.push_back({"dataraw/text/res_info.txt", information_file()});
    return write_files(out, files);
}

} // namespace datagen
