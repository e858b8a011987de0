// The data generator's mesh archives: spheres, lofted hulls, boxes and rings put together into the models the
// screens load, with materials naming the generated textures. See assets3d.h.
//
// Scale: a model's root entry is written with extents of 1024, and its geometry's largest half-size is F. The
// loader then keeps F as the model's size factor, so a model added to a scene at size s has a largest half-size
// of s x F in the scene's units (x 1024 in positions); F is chosen per family below to suit the sizes the
// screens ask for. The loader merges positions closer than 0.001 as written, so no family is made so small that its
// details come that close. A root with more than two frames is not rescaled by the loader: its geometry is written at
// the size it is drawn (the production panel), and so is one whose first of several children is a container (the
// sky sphere): such geometry is in the scene's units for a size of 1.
#include "sources_base/ground_battle/grwar.h"
#include "tools/datagen/assets3d.h"
#include "tools/datagen/control_bar.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace datagen {
namespace {

using namespace mesh_builder;

// --- The families ----------------------------------------------------------------------------------------------

model_t planet(const std::string& base, const std::string& texture, float transparency, float factor = 4) {
    mesh_t mesh;
    mesh.sphere({0, 0, 0}, {1, 1, 1}, 16, 24, false, mesh.material("surface"));
    return single(base, mesh, factor, {{"surface", texture, "", transparency}});
}

model_t sphere_model(const std::string& base, const std::string& texture, float factor, float transparency) {
    mesh_t mesh;
    mesh.sphere({0, 0, 0}, {1, 1, 1}, 12, 16, false, mesh.material("shell"));
    return single(base, mesh, factor, {{"shell", texture, "", transparency}});
}

// The galaxy's sky sphere: two child containers, each holding one inward sphere (the stars, then a thin
// nebula just inside them).
model_t sky_sphere() {
    model_t model{"gomb", {}};
    model.add_root(container({"egbolt", "kod"}));
    const struct {
        const char *name, *texture;
        float radius, transparency;
    } layers[] = {{"egbolt", "egbolt.bmp", 1.0f, 0}, {"kod", "kod.bmp", 0.97f, 0.5f}};
    for (const auto& layer : layers) {
        mesh_t mesh;
        mesh.sphere({0, 0, 0}, {layer.radius, layer.radius, layer.radius}, 12, 24, true, mesh.material(layer.name));
        mesh.scale(1.5f); // the root has two containers: the loader does not rescale it, see the top
        model.add_container(layer.name, container({std::string(layer.name) + "m"}));
        model.add_mesh(std::string(layer.name) + "m", mesh);
        model.add_material({layer.name, layer.texture, "", layer.transparency});
    }
    return model;
}

// The production panel: a plate with eight rows of four button groups ("Group08" .. "Group39"), each group a
// container holding its button; 31 frames slide it in (0 to 12) and out (17 to 30).
model_t production_panel() {
    model_t model{"gyartas", {}};
    // The ship and the tank under construction stand behind the panel at its upper left and right: the plate
    // keeps to the middle so that they show beside it.
    constexpr float width = 0.20f, height = 0.22f, hidden_offset = 0.8f;
    std::vector<std::string> children = {"plate"};
    mesh_t plate;
    plate.box({0, 0, 0}, {width, height, 0.01f}, plate.material("plate"));
    model.add_mesh("plate", plate);
    model.add_material({"plate", "panel.bmp", "", 0});
    for (int g = 8; g < 40; ++g) {
        const int row = (g - 8) / 8, column = (g - 8) % 8; // four rows of eight on the plate
        char name[16];
        std::snprintf(name, sizeof name, "Group%02d", g);
        children.push_back(name);
        mesh_t button;
        const bool lamp = column % 4 >= 2;
        const float x = -width + 0.05f + float(column) * (2 * width - 0.1f) / 7, y = -height + 0.06f + float(row) * (2 * height - 0.12f) / 3;
        button.box({x, y, -0.02f}, lamp ? vec3{0.012f, 0.012f, 0.01f} : vec3{0.02f, 0.015f, 0.012f}, button.material(name));
        const std::string mesh_name = std::string(name) + "b";
        model.add_container(name, container({mesh_name}));
        model.add_mesh(mesh_name, button);
        model.add_material({name, lamp ? "gyart_gr.bmp" : "gyart_gr_2.bmp", "", 0});
    }
    xvb_desc root = container(children);
    constexpr int frames = 31;
    root.frameword = frames;
    // Children sit at the hidden place; frame f moves them up by the slide's progress (frame 0 is the base).
    for (xvb_child& c : root.children) c.pos[1] = hidden_offset;
    for (int f = 0; f < frames; ++f) {
        const float progress = f <= 12 ? float(f) / 12 : f <= 16 ? 1.0f : std::max(0.0f, 1 - float(f - 16) / 14);
        for (size_t c = 0; c < root.children.size(); ++c) {
            const float key[21] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -hidden_offset * progress, 0};
            root.keys.insert(root.keys.end(), std::begin(key), std::end(key));
        }
    }
    model.add_root(root);
    return model;
}

// The control bar under the radar map (control_bar.h): a plate with the six camera buttons standing out of its
// face, each a block whose face shows its pictogram. Child k of the root is the button the screens press as k; the
// root's frames 0 to 10 take a button in, so that the sub-mesh of a pressed button shows its frame.
model_t control_buttons() {
    namespace bar = control_bar;
    model_t model{"kezel", {}};
    std::vector<std::string> children(6);
    std::vector<vec3> places(6);
    const auto g = [](float scene) { return scene / bar::unit; }; // the root is not rescaled: see control_bar.h
    for (const bar::button_t& b : bar::buttons) {
        const std::string name = "gomb" + std::to_string(int(b.action));
        children[size_t(b.action)] = name;
        mesh_t mesh;
        const uint16_t side = mesh.material("szel"), face = mesh.material(name);
        // Built round the child's own place, so that the scene's sort of its children by their places draws the
        // buttons after the plate they stand on.
        const float x0 = -g(bar::button_half), x1 = g(bar::button_half), y0 = x0, y1 = x1;
        const float front = g(bar::button_height) / 2, back = -front;
        const vec3 inside{0, 0, 0};
        const auto at = [](float x, float y, float z, float u, float v) { return corner_t{{x, y, z}, u, v}; };
        // The face towards the camera (+z), the picture upright: its top row along the smaller y.
        mesh.quad(at(x0, y0, front, 0, 0), at(x1, y0, front, 1, 0), at(x1, y1, front, 1, 1), at(x0, y1, front, 0, 1),
                  inside, face);
        mesh.quad(at(x0, y0, front, 0, 0), at(x1, y0, front, 1, 0), at(x1, y0, back, 1, 1), at(x0, y0, back, 0, 1), inside, side);
        mesh.quad(at(x0, y1, front, 0, 0), at(x1, y1, front, 1, 0), at(x1, y1, back, 1, 1), at(x0, y1, back, 0, 1), inside, side);
        mesh.quad(at(x0, y0, front, 0, 0), at(x0, y1, front, 1, 0), at(x0, y1, back, 1, 1), at(x0, y0, back, 0, 1), inside, side);
        mesh.quad(at(x1, y0, front, 0, 0), at(x1, y1, front, 1, 0), at(x1, y1, back, 1, 1), at(x1, y0, back, 0, 1), inside, side);
        places[size_t(b.action)] = {g(b.x), g(b.y), g(bar::bar_half_d + bar::button_height / 2)};
        model.add_mesh(name, mesh);
        model.add_material({name, b.texture, "", 0});
    }
    // The plate is drawn after its buttons (the last child) and the screens draw the bar without a depth test: its
    // face leaves the buttons' places open, so that it does not cover them.
    children.push_back("lap");
    mesh_t plate;
    const uint16_t lap = plate.material("lap");
    const float w = g(bar::bar_half_w), h = g(bar::bar_half_h), d = g(bar::bar_half_d);
    const auto face_part = [&](float x0, float y0, float x1, float y1) {
        const auto at = [&](float x, float y) { return corner_t{{x, y, d}, (x + w) / (2 * w), (y + h) / (2 * h)}; };
        plate.quad(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), {0, 0, 0}, lap);
    };
    const float band_top = g(bar::buttons[0].y - bar::button_half), band_bottom = g(bar::buttons[0].y + bar::button_half);
    face_part(-w, -h, w, band_top);
    face_part(-w, band_bottom, w, h);
    float left = -w;
    for (const bar::button_t& b : bar::buttons) {
        face_part(left, band_top, g(b.x - bar::button_half), band_bottom);
        left = g(b.x + bar::button_half);
    }
    face_part(left, band_top, w, band_bottom);
    {
        const auto at = [&](float x, float y, float z, float u, float v) { return corner_t{{x, y, z}, u, v}; };
        const vec3 inside{0, 0, 0};
        plate.quad(at(-w, -h, -d, 0, 0), at(w, -h, -d, 1, 0), at(w, h, -d, 1, 1), at(-w, h, -d, 0, 1), inside, lap);
        plate.quad(at(-w, -h, d, 0, 0), at(w, -h, d, 1, 0), at(w, -h, -d, 1, 1), at(-w, -h, -d, 0, 1), inside, lap);
        plate.quad(at(-w, h, d, 0, 0), at(w, h, d, 1, 0), at(w, h, -d, 1, 1), at(-w, h, -d, 0, 1), inside, lap);
        plate.quad(at(-w, -h, d, 0, 0), at(-w, h, d, 1, 0), at(-w, h, -d, 1, 1), at(-w, -h, -d, 0, 1), inside, lap);
        plate.quad(at(w, -h, d, 0, 0), at(w, h, d, 1, 0), at(w, h, -d, 1, 1), at(w, -h, -d, 0, 1), inside, lap);
    }
    model.add_mesh("lap", plate);
    model.add_material({"lap", "panel.bmp", "", 0});
    model.add_material({"szel", "gyart_gr.bmp", "", 0});

    xvb_desc root = container(children);
    for (size_t c = 0; c < places.size(); ++c) {
        root.children[c].pos[0] = places[c].x;
        root.children[c].pos[1] = places[c].y;
        root.children[c].pos[2] = places[c].z;
    }
    root.frameword = bar::press_frames;
    for (int f = 0; f < bar::press_frames; ++f)
        for (size_t c = 0; c < children.size(); ++c) {
            const float in = c < 6 ? -g(bar::press_depth) * float(f) / float(bar::press_frames - 1) : 0;
            const float key[21] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, in};
            root.keys.insert(root.keys.end(), std::begin(key), std::end(key));
        }
    model.add_root(root);
    return model;
}

// A space station: a hub, a wheel and spokes; the three kinds differ in their wheels and towers.
model_t station(const std::string& base, int kind) {
    mesh_t mesh;
    const uint16_t m = mesh.material("hull");
    mesh.loft({{-0.6f, 0, 0, 0}, {-0.45f, 0.18f, 0.18f, 0}, {0.45f, 0.18f, 0.18f, 0}, {0.6f, 0, 0, 0}}, 8, m);
    mesh.ring(0.55f + 0.1f * float(kind), 0.75f + 0.1f * float(kind), 0.08f, 24, m);
    for (int s = 0; s < 4; ++s) {
        const float a = pi / 2 * float(s) + pi / 4;
        const float r = 0.36f + 0.05f * float(kind);
        mesh.box({r * std::cos(a), 0, r * std::sin(a)}, {0.2f * std::fabs(std::cos(a)) + 0.03f, 0.03f, 0.2f * std::fabs(std::sin(a)) + 0.03f}, m);
    }
    if (kind >= 2) mesh.box({0, 0.5f, 0}, {0.06f, 0.3f, 0.06f}, m);
    return single(base, mesh, 0.05f, {{"hull", "urbazis.bmp", "", 0}});
}

// A warship of a race and class: a lofted hull (the race gives its cross-section, the class its length and
// bulk) with wings and engines; the nose points along -x, the top along -z and the wings span y, as the battle
// poses a ship (its mesh's third axis is the up it banks about): a ship built with its top along -y stood on a
// wing tip, a thin upright stroke seen from the camera above the grid.
model_t ship(const std::string& base, int race, int ship_class, float factor) {
    mesh_t mesh;
    const std::string texture = "hull" + std::to_string(race) + ".bmp";
    const uint16_t m = mesh.material("hull");
    const int sides = 4 + 2 * (race % 3);            // 4, 6 or 8 sided hulls
    const float bulk = 0.24f + 0.06f * float(ship_class) + 0.02f * float(race % 4);
    const float flat = race % 2 ? 0.6f : 1.0f;       // flat or round hulls
    mesh.loft({{-1.0f, 0, 0, 0},
               {-0.7f, bulk * 0.5f, bulk * 0.4f * flat, 0},
               {-0.2f, bulk, bulk * 0.8f * flat, 0},
               {0.5f, bulk * (0.9f + 0.1f * float(race % 2)), bulk * 0.7f * flat, -0.02f * float(ship_class)},
               {0.8f, bulk * 0.6f, bulk * 0.5f * flat, 0}},
              sides, m);
    // Wings, a bridge tower (from the cruiser on), engines at the back. The wings reach most of the way to the
    // ship's radius, so that a ship framed with its whole fleet still shows a ship's outline and not a stroke.
    const float span = 0.6f + 0.1f * float(ship_class) + 0.05f * float(race % 3);
    mesh.box({0.2f, 0, 0}, {0.3f, 0.03f, span}, m);
    if (ship_class >= 2) mesh.box({0.3f, -bulk * 0.8f * flat - 0.06f, 0}, {0.12f, 0.08f, 0.05f}, m);
    const int engines = 1 + ship_class % 3;
    for (int e = 0; e < engines; ++e) {
        const float z = (float(e) - float(engines - 1) / 2) * bulk * 0.9f;
        mesh.loft({{0.75f, 0.06f, 0.06f, 0}, {1.0f, 0.09f, 0.09f, 0}}, 6, mesh.material("engine"), z);
    }
    mesh.turn_x();
    return single(base, mesh, factor, {{"hull", texture, "", 0}, {"engine", "lov.bmp", "", 0}});
}

// A small craft or projectile: a short lofted body of the given sides.
model_t craft(const std::string& base, int sides, float thickness, const std::string& texture, float factor) {
    mesh_t mesh;
    mesh.loft({{-1, 0, 0, 0}, {-0.3f, thickness, thickness, 0}, {0.6f, thickness, thickness, 0}, {1, 0, 0, 0}}, sides,
              mesh.material("body"));
    return single(base, mesh, factor, {{"body", texture, "", 0}});
}

// --- The ground battle's units ------------------------------------------------------------------------------------
//
// The battle adds a unit's chassis and turret with AddToSceneGenesis, the rules' factor (GrWarChassisFactor,
// GrWarTankTurretFactor) times the model's extents. These models are built in the battlefield's units (a cell is
// 8192 / 200 across) in the unit's own axes: x across, y forward (the way it drives and aims), z up; a chassis's
// origin is its pivot, TankPivotAdder above the ground, a turret's its foot, which the battle stands on the chassis at
// GrWarTurretSeat. The root's extent is chosen so that the factor brings the geometry back to that size: a chassis
// covers about its shadow's square (TankShadowSize) whatever its factor. Such an extent is not 1024, so the loader
// leaves the size factor at 1 and the screens that show a unit at a size of their own (the picture box, the fleet
// panels) get that size, as they do a building's.
model_t at_battle_size(const std::string& base, mesh_t mesh, float factor, const std::vector<material_t>& materials) {
    const float h = mesh.largest_half_size();
    // The loader scales the geometry by the extent, the factor scales that, and the scene's positions are the
    // battlefield's over 1024: 0.5 x extent x factor x 1024 = h.
    return single(base, mesh, 0.5f, materials, h / (512 * factor));
}

// A ground unit of a chassis (0 wheeled, 1 tracked, 2 hover, 3 mega tracked, 4 mine layer): a hull from what it
// runs on up to the turret's seat, a bumper at its front and, for the mine layer, the mine rack at its back; its
// edges shaded round, so that the light of a view from any side reaches the faces it shows.
model_t tank(const std::string& base, int chassis) {
    mesh_t mesh;
    const uint16_t m = mesh.material("body");
    const float s = TankShadowSize[chassis], ground = -TankPivotAdder[chassis], seat = GrWarTurretSeat[2];
    const float length = 0.88f * s, width = 0.7f * s;
    const auto hull = [&](float bottom, float half_width) {
        mesh.box({0, 0, (bottom + seat) / 2}, {half_width, length, (seat - bottom) / 2}, m, 1);
        mesh.box({0, length + 0.06f * s, bottom + 3}, {half_width * 0.8f, 0.06f * s, 2.5f}, m, 1);
    };
    if (chassis == 0) {
        const vec3 wheel{0.09f * s, 0.14f * s, 5.5f};
        for (int w = 0; w < 6; ++w)
            mesh.box({w < 3 ? wheel.x - width : width - wheel.x, 0.6f * length * float(w % 3 - 1), ground + wheel.z}, wheel, m, 1);
        hull(ground + 5, width - 2 * wheel.x);
    } else if (chassis == 2) {
        // A plate that hovers three units up, on a pad at each corner.
        for (int k = 0; k < 4; ++k)
            mesh.box({k & 1 ? 0.7f * width : -0.7f * width, k & 2 ? 0.7f * length : -0.7f * length, ground + 6},
                     {0.12f * s, 0.12f * s, 3}, m, 1);
        mesh.box({0, 0, ground + 9}, {width, length, 1.5f}, m, 1);
        hull(ground + 10, width * 0.8f);
    } else {
        const float track = chassis == 3 ? 0.14f * s : 0.1f * s;
        for (float x : {track - width, width - track}) mesh.box({x, 0, ground + 6}, {track, length, 6}, m, 1);
        hull(ground + 4, width - 2 * track + 2);
        if (chassis == 4) mesh.box({0, -length - 0.08f * s, ground + 7}, {0.5f * width, 0.08f * s, 3}, m, 1);
    }
    return at_battle_size(base, mesh, GrWarChassisFactor(chassis), {{"body", "tank.bmp", "", 0}});
}

// A ground turret (a file name of the turret table). The tanks' turrets (rows 0 to 8) are a foot plate, a housing
// and one to three barrels along +y, their reach 250 x the row's turret size (the rules' sizes keep their
// proportions: a light gun is smaller than the mega gun); the strike pods (17, 18) a flat box with a dish on a mast.
// The building turrets (9 to 16) stand on their buildings: built with their top along -y and stood along +z at a
// size factor, as the colony view stands its models.
model_t turret(const std::string& name, int row) {
    mesh_t mesh;
    const uint16_t m = mesh.material("body");
    const std::string base = name.substr(0, name.rfind('.'));
    if (row >= 9 && row <= 16) {
        mesh.box({0, 0, 0}, {0.45f, 0.1f, 0.45f}, m);
        mesh.box({0.05f, -0.2f, 0}, {0.35f, 0.12f, 0.3f}, m);
        const int barrels = 1 + row % 3;
        for (int b = 0; b < barrels; ++b)
            mesh.box({-0.55f, -0.2f, 0.12f * float(b) - 0.06f * float(barrels - 1)}, {0.4f, 0.03f, 0.03f}, m);
        mesh.stand_top_on_z();
        return single(base, mesh, 0.5f, {{"body", "tank.bmp", "", 0}});
    }
    if (row >= 17) {
        const float k = 14;
        mesh.box({0, 0, 0.15f * k}, {k, k, 0.15f * k}, m, 1);
        mesh.box({0, 0, 0.45f * k}, {0.08f * k, 0.08f * k, 0.15f * k}, m, 1);
        mesh.box({0, 0.1f * k, 0.65f * k}, {0.6f * k, 0.6f * k, 0.05f * k}, m, 1);
    } else {
        const float t = 250 * TankToronySize[0][row];
        mesh.box({0, 0, 0.06f * t}, {0.3f * t, 0.3f * t, 0.06f * t}, m, 1);
        mesh.box({0, -0.05f * t, 0.22f * t}, {0.24f * t, 0.26f * t, 0.1f * t}, m, 1);
        const int barrels = 1 + row % 3;
        for (int b = 0; b < barrels; ++b)
            mesh.box({(0.12f * float(b) - 0.06f * float(barrels - 1)) * t, 0.6f * t, 0.22f * t}, {0.045f * t, 0.4f * t, 0.045f * t}, m, 1);
    }
    return at_battle_size(base, mesh, GrWarTankTurretFactor(0, row), {{"body", "tank.bmp", "", 0}});
}

// A rough rock: a sphere whose points are pushed in and out.
model_t meteor() {
    mesh_t mesh;
    mesh.sphere({0, 0, 0}, {1, 0.8f, 0.9f}, 8, 12, false, mesh.material("rock"));
    for (xvo_vertex& v : mesh.vertices) {
        const float bump = 0.8f + 0.3f * std::sin(v.x * 7 + v.y * 3) * std::cos(v.z * 5 - v.y * 2);
        v.x *= bump;
        v.y *= bump;
        v.z *= bump;
    }
    return single("meteor", mesh, 0.5f, {{"rock", "meteor.bmp", "", 0}});
}

// The main menu's galaxy: a flat disc carrying the spiral picture, seen through.
model_t galaxy_disc() {
    mesh_t mesh;
    const uint16_t m = mesh.material("galaxy");
    const corner_t a{{-1, 0, -1}, 0, 0}, b{{1, 0, -1}, 1, 0}, c{{1, 0, 1}, 1, 1}, d{{-1, 0, 1}, 0, 1};
    mesh.quad(a, b, c, d, {0, 1, 0}, m);
    mesh.quad(a, b, c, d, {0, -1, 0}, m);
    return single("galaxy", mesh, 1, {{"galaxy", "galaxy.bmp", "", 0.3f}});
}

// A flat picture facing the camera (+z), width x height, textured whole. Camera space runs y down the screen,
// so the picture's top row (v = 0) goes to -y.
model_t picture(const std::string& base, float width, float height, const std::string& texture, float factor) {
    mesh_t mesh;
    const corner_t a{{-width, -height, 0}, 0, 0}, b{{width, -height, 0}, 1, 0}, c{{width, height, 0}, 1, 1},
        d{{-width, height, 0}, 0, 1};
    mesh.quad(a, b, c, d, {0, 0, -1}, mesh.material("picture"));
    return single(base, mesh, factor, {{"picture", texture, "", 0}});
}

// The main menu's ring: a flat wheel facing the camera.
model_t menu_ring() {
    mesh_t mesh;
    mesh.ring(0.8f, 1.0f, 0.05f, 32, mesh.material("ring"));
    mesh.turn_x();
    // Placed at size 0.7 and 800 units apart: a factor of 0.35 makes a ring of about 250 units.
    return single("korke1", mesh, 0.35f, {{"ring", "korgyuru.bmp", "", 0}});
}

// The campaign's race choice: fifteen meshes in one container, in the order the menu addresses them: the three
// races' figures (0 to 2, race 1, race 2, race 0), six plates that frame the closed model (3 to 8) and each race's
// two rings (9 to 14). Positions are the engine's position units / 1024, the geometry in the same units: the groups
// stand at the races' home points, each figure 100 units in front of its rings.
model_t race_choice() {
    model_t model{"kezdo_", {}};
    constexpr float u = 1.0f / 1024;
    const float home[3][3] = {{0, -336.90625f, -37.570969f}, {0, -0.8712315f, -37.570969f}, {0, 334.71591f, -37.884827f}};
    const int figure_race[3] = {1, 2, 0}; // sub-meshes 0, 1, 2 are the figures of races 1, 2, 0
    std::vector<xvb_child> children;
    auto child = [&](const std::string& name, const float (&p)[3]) {
        xvb_child c{name};
        for (int k = 0; k < 3; ++k) c.pos[k] = p[k] * u;
        children.push_back(c);
    };
    for (int n = 0; n < 3; ++n) {
        const int race = figure_race[n];
        mesh_t figure;
        const uint16_t m = figure.material("figure" + std::to_string(race));
        figure.sphere({0, -30 * u, 0}, {22 * u, 22 * u, 22 * u}, 10, 14, false, m);
        figure.box({0, 25 * u, 0}, {26 * u, 32 * u, 14 * u}, m);
        const std::string name = "f" + std::to_string(n);
        model.add_mesh(name, figure);
        model.add_material({"figure" + std::to_string(race), "load" + std::to_string(race + 1) + ".bmp", "", 0});
        const float p[3] = {home[race][0], home[race][1], home[race][2] + 100};
        child(name, p);
    }
    // The plates stand on the three axes, as far out as the outer groups: the model's box is a cube, so that its
    // size is the same along every axis.
    const float plates[6][3] = {{-420, 0, 0}, {420, 0, 0}, {0, -420, 0}, {0, 420, 0}, {0, 0, -420}, {0, 0, 420}};
    for (int n = 3; n <= 8; ++n) {
        mesh_t plate;
        plate.box({0, 0, 0}, {20 * u, 20 * u, 4 * u}, plate.material("plate"));
        const std::string name = "p" + std::to_string(n);
        model.add_mesh(name, plate);
        child(name, plates[n - 3]);
    }
    model.add_material({"plate", "meteor.bmp", "", 0});
    for (int n = 9; n <= 14; ++n) {
        const int race = (n - 9) / 2, inner = (n - 9) % 2;
        const float radius = inner ? 50 : 64;
        mesh_t ring;
        const uint16_t m = ring.material("ring");
        ring.ring(radius * 0.82f * u, radius * u, 6 * u, 32, m);
        ring.box({radius * 0.91f * u, 0, 0}, {8 * u, 5 * u, 8 * u}, m); // a notch that shows the spin
        ring.turn_x();
        const std::string name = "r" + std::to_string(n);
        model.add_mesh(name, ring);
        child(name, home[race]);
    }
    model.add_material({"ring", "korgyuru.bmp", "", 0});
    xvb_desc root = container({});
    root.children = children;
    model.add_root(root);
    return model;
}

} // namespace

std::vector<file_t> mesh_files() {
    std::vector<file_t> out;
    const std::string starmap = "vector/starmap/", spacewar = "vector/spacewar/";
    for (int type = 0; type < 8; ++type)
        add(out, starmap, planet("b" + std::to_string(type) + "0", "bolygo" + std::to_string(type + 1) + ".bmp", 0));
    add(out, starmap, planet("felhoo_0", "felho.bmp", 0.4f));
    add(out, starmap, sky_sphere());
    add(out, starmap, sphere_model("rrange", "radarg.bmp", 1, 0.8f));
    add(out, starmap, sphere_model("rrang2", "radarg.bmp", 1, 0.8f));
    add(out, starmap, production_panel());
    add(out, starmap, control_buttons());
    // The info panel's turning planet, drawn at 0.029 some 1100 units away.
    add(out, "vector/info/", planet("bolygo_1", "bolygo1.bmp", 0, 1.5f));
    const char* stations[4] = {"ur_kurbazis", "ur_urbazis", "ur_nehezur", "ur_murbazis"};
    for (int k = 0; k < 4; ++k) {
        add(out, "vector/talalmanyok/", station(stations[k], k));
        add(out, spacewar, station(stations[k], k));
    }
    // The ship classes of each race: "romb", "freg", "cirk", "flag" + race x 10. The battle loads them without the
    // bounds pass and places each at its class's size, which its rules and markers take as the ship's half-size:
    // a factor of 1 makes the model that large, so that the camera framing a whole fleet shows its ships.
    const char* classes[4] = {"romb", "freg", "cirk", "flag"};
    for (int race = 1; race <= 8; ++race)
        for (int c = 0; c < 4; ++c)
            add(out, spacewar, ship(classes[c] + std::to_string(race * 10), race, c, 1));
    add(out, spacewar, ship("flagship7_0", 7, 3, 1));
    add(out, spacewar, ship("zault", 5, 1, 1));
    add(out, spacewar, ship("kolonizalo", 1, 2, 1));
    add(out, spacewar, ship("terra2", 2, 2, 1));
    add(out, spacewar, [] {
        mesh_t cube;
        cube.box({0, 0, 0}, {1, 1, 1}, cube.material("hull"));
        return single("kocka", cube, 0.5f, {{"hull", "hull8.bmp", "", 0}});
    }());
    // The model panels' fighters and ground units.
    for (int v = 1; v <= 4; ++v)
        add(out, "vector/talalmanyok/", craft("vad" + std::to_string(v), 3 + v % 2, 0.25f, "hull" + std::to_string(v) + ".bmp", 0.5f));
    const char* chassis[5] = {"kerekes", "kozepes", "lebego", "lanctalp", "aknarako"};
    for (int c = 0; c < 5; ++c) add(out, "vector/colony/", tank(chassis[c], c));
    // The ground battle's turrets (one model per file name of the turret table), projectiles, strike beams and
    // fighter, shrapnel, paralysis cage, manipulation halo, mine and transporter.
    for (int row = 0; row < 19; ++row)
        if (row != 14) add(out, "vector/colony/", turret(TankToronyModelNev(row), row));
    const std::string colony = "vector/colony/";
    add(out, colony, craft("rocket", 6, 0.15f, "flare.bmp", 0.5f));
    add(out, colony, craft("laser", 4, 0.08f, "flare.bmp", 0.5f));
    add(out, colony, craft("paralyze", 5, 0.3f, "flare.bmp", 0.5f));
    for (int i = 1; i <= 5; ++i) add(out, colony, craft("biglaser" + std::to_string(i), 6, 0.05f, "flare.bmp", 0.5f));
    add(out, colony, craft("vad", 3, 0.25f, "tank.bmp", 0.5f));
    add(out, colony, craft("manipulator", 6, 0.1f, "flare.bmp", 0.5f));
    add(out, colony, craft("lightshot", 4, 0.3f, "flare.bmp", 0.5f));
    add(out, colony, craft("heavyshot", 6, 0.4f, "flare.bmp", 0.5f));
    add(out, colony, craft("megashot", 8, 0.5f, "flare.bmp", 0.5f));
    for (int i = 1; i <= 3; ++i) add(out, colony, craft("repesz" + std::to_string(i), 3 + i, 0.6f, "tank.bmp", 0.5f));
    add(out, colony, [] {
        mesh_t cage;
        const uint16_t m = cage.material("cage");
        for (int k = 0; k < 4; ++k) cage.ring(0.9f, 1.0f, 0.05f, 16, m), cage.turn_x();
        return single("racs2", cage, 0.5f, {{"cage", "flare.bmp", "", 0.3f}});
    }());
    add(out, colony, [] {
        mesh_t halo;
        halo.ring(0.8f, 1.0f, 0.1f, 24, halo.material("halo"));
        return single("manipulated", halo, 0.5f, {{"halo", "star.bmp", "", 0.3f}});
    }());
    // The mine and the transporter stand with their top along +z, as the units do (the battle gives them the base
    // turn alone).
    add(out, colony, [] {
        mesh_t mine;
        const uint16_t m = mine.material("body");
        mine.sphere({0, 0, 0}, {1, 0.35f, 1}, 6, 10, false, m);
        mine.box({0, -0.4f, 0}, {0.15f, 0.1f, 0.15f}, m, 1);
        mine.stand_top_on_z();
        return single("akna", mine, 0.5f, {{"body", "tank.bmp", "", 0}});
    }());
    add(out, colony, [] {
        // A lander that hangs the unit in its open frame, clear of the largest chassis and its turret: two side
        // rails and two cross beams round the unit in a craft's ochre, an engine at each corner with its glow under
        // it, in the battlefield's units; it hovers 20 above the ground point of the unit it carries and is added at
        // GrWarTransporterSize (the largest half is that size times the size factor, the scene's positions the
        // battlefield's over 1024). A deck over the unit, in the units' own dark plating, hid the unit from the
        // camera above: a dark box stood where a tank was landing.
        mesh_t ship;
        const uint16_t m = ship.material("hull"), glow = ship.material("glow");
        for (const float side : {-36.0f, 36.0f}) ship.box({side, 0, 27}, {5, 48, 3}, m, 1);
        for (const float end : {-46.0f, 46.0f}) ship.box({0, end, 27}, {36, 3, 3}, m, 1);
        for (int k = 0; k < 4; ++k) {
            const float x = k & 1 ? 36.0f : -36.0f, y = k & 2 ? 48.0f : -48.0f;
            ship.box({x, y, 22}, {6, 6, 8}, m, 1);
            ship.box({x, y, 12}, {4, 4, 2}, glow, 1);
        }
        return single("hordozo", ship, ship.largest_half_size() / (GrWarTransporterSize * 1024),
                      {{"hull", "hordozo.bmp", "", 0}, {"glow", "flare.bmp", "", 0.3f}});
    }());
    for (int v = 1; v <= 4; ++v) add(out, spacewar, craft("vad" + std::to_string(v), 3 + v % 2, 0.25f, "hull" + std::to_string(v) + ".bmp", 0.5f));
    for (int l = 1; l <= 5; ++l) add(out, spacewar, craft("lov" + std::to_string(l), 4, 0.15f, "lov.bmp", 0.05f));
    for (const char* name : {"ion01", "mezon", "torpedo", "antimat", "paral", "manipul", "raketa"})
        add(out, spacewar, craft(name, 6, 0.2f, "lov.bmp", 0.05f));
    add(out, spacewar, meteor());
    add(out, "vector/main/", meteor());
    add(out, "vector/main/", galaxy_disc());
    // The main menu's loading picture halves and ring carousel with its label plates (the labels' pictures are
    // set by the menu).
    add(out, "vector/main/", picture("loadi1", 1, 0.75f, "load1.bmp", 1));
    add(out, "vector/main/", picture("loadi2", 1, 0.75f, "load1.bmp", 1));
    add(out, "vector/main/", menu_ring());
    add(out, "vector/main/", race_choice());
    for (int i = 0; i <= 9; ++i)
        add(out, "vector/main/", picture("szrke" + std::to_string(i), 1, 0.25f, "cimke.bmp", 0.7f));
    // The space battle's own models: the fighter and its info model, the close planets and their cloud shell,
    // debris, the ships' plates, the planet-hit ring and the weapon buttons' icon, clock and bar.
    for (const char* name : {"vad10", "vad11"}) add(out, spacewar, craft(name, 3, 0.25f, "hull3.bmp", 0.5f));
    // The battle's fighter craft in the plating of each race, as the ships of their owner's designs wear it.
    for (int race = 1; race <= 8; ++race)
        add(out, spacewar, craft("vad10_" + std::to_string(race), 3, 0.25f, "hull" + std::to_string(race) + ".bmp", 0.5f));
    for (int type = 0; type < 8; ++type)
        add(out, starmap, planet("b" + std::to_string(type) + "2", "bolygo" + std::to_string(type + 1) + ".bmp", 0));
    add(out, spacewar, planet("bolygo3", "felho.bmp", 0.4f));
    for (int d = 1; d <= 3; ++d) add(out, spacewar, craft("darab" + std::to_string(d), 2 + d, 0.5f, "meteor.bmp", 0.5f));
    add(out, spacewar, picture("lap", 1, 1, "lap.bmp", 0.5f));
    add(out, spacewar, [] {
        mesh_t mesh;
        mesh.ring(0.8f, 1.0f, 0.02f, 32, mesh.material("ring"));
        return single("karika", mesh, 1, {{"ring", "karika.bmp", "", 0}});
    }());
    add(out, spacewar, picture("ora", 1, 1, "ora.bmp", 1));
    add(out, spacewar, picture("no", 1, 1, "no.bmp", 1));
    for (int i = 0; i < 10; ++i) add(out, spacewar, picture("ikon" + std::to_string(i), 1, 1, "ikon.bmp", 1));
    return out;
}

bool write_meshes(output_t& out) { return write_files(out, mesh_files()); }

} // namespace datagen
