// The messages screen's assets: the console model "vector/messages/messbck.xv" with the children the screen
// addresses (0 and 3 the list buttons with their moving pieces, 1 the list panel, 2 the text panel, 4 the answer
// panel, 5 the clip window with its cover), its textures in "textures/messages/" and the interlace pattern
// "finalinter.bmp" drawn over the clip. (The picture behind the console, slot 53, is a capture of a game screen.)
//
// Layout: with the screen's camera, the console's place and its size 0.9, one unit of the model's geometry spans
// some 840 pixels of the 640 x 480 screen, x to the right and y downwards from the point (347, 248).
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;

constexpr float mes_ppu = 840, mes_origin_x = 347, mes_origin_y = 248;

vec3 mes_at(float sx, float sy, float z = 0) { return {(sx - mes_origin_x) / mes_ppu, (sy - mes_origin_y) / mes_ppu, z}; }
float mes_units(float pixels) { return pixels / mes_ppu; }

constexpr uint32_t mes_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// A plate over a screen rectangle, in front of the console's plane by lift (toward the camera), its geometry
// shifted back by the container's place.
void mes_plate(mesh_t& mesh, float x, float y, float w, float h, float lift, float depth, uint16_t m,
               vec3 shift = {0, 0, 0}) {
    const vec3 c = mes_at(x + w / 2, y + h / 2, lift) - shift;
    mesh.box(c, {mes_units(w) / 2, mes_units(h) / 2, depth}, m);
}

// A child of the console: its grandchildren (containers of one mesh each, at their places) and its own mesh.
struct mes_child_t {
    mesh_t own;
    std::vector<std::pair<vec3, mesh_t>> grandchildren;
};

const std::vector<material_t> mes_materials = {
    {"metal", "messmetal.bmp", "", 0},
    {"panel", "messpanel.bmp", "", 0},
    {"button", "messgomb.bmp", "", 0},
    {"cover", "messcover.bmp", "", 0},
    {"glass", "messpanel.bmp", "", 0.4f},
};

std::vector<file_t> mes_console() {
    model_t model{"messbck", {}};
    std::vector<mes_child_t> children(6);
    const auto tiny = [](mesh_t& m) { m.box({0, 0, 0}, {0.001f, 0.001f, 0.001f}, m.material("metal")); };

    // 0 and 3: the list arrows, each a frame and its moving piece (grandchild 0) at the rest depth the screen's
    // press animation starts from.
    const float rests[2] = {-34.16870912f / 1024, -310.7129344f / 1024};
    const float arrow_y[2] = {189, 400};
    for (int k = 0; k < 2; ++k) {
        mes_child_t& c = children[k == 0 ? 0 : 3];
        mes_plate(c.own, 156, arrow_y[k] - 3, 21, 25, 0.004f, 0.003f, c.own.material("metal"));
        const vec3 place{0, 0, rests[k]};
        mesh_t piece;
        mes_plate(piece, 160, arrow_y[k], 13, 19, 0.012f, 0.004f, piece.material("button"), place);
        c.grandchildren.push_back({place, std::move(piece)});
    }
    // 1: the list panel; its grandchild 6 a glass strip.
    {
        mes_child_t& c = children[1];
        mes_plate(c.own, 0, 214, 160, 184, 0.002f, 0.003f, c.own.material("panel"));
        for (int g = 0; g < 7; ++g) {
            mesh_t m;
            if (g == 6)
                mes_plate(m, 2, 210, 154, 4, 0.006f, 0.002f, m.material("glass"));
            else
                tiny(m);
            c.grandchildren.push_back({{0, 0, 0}, std::move(m)});
        }
    }
    // 2: the text panel; its grandchild 7 a glass strip.
    {
        mes_child_t& c = children[2];
        mes_plate(c.own, 206, 14, 341, 164, 0.002f, 0.003f, c.own.material("panel"));
        for (int g = 0; g < 8; ++g) {
            mesh_t m;
            if (g == 7)
                mes_plate(m, 208, 178, 337, 4, 0.006f, 0.002f, m.material("glass"));
            else
                tiny(m);
            c.grandchildren.push_back({{0, 0, 0}, std::move(m)});
        }
    }
    // 4: the answer panel, itself a glass plate (grandchild 0).
    {
        mes_child_t& c = children[4];
        mes_plate(c.own, 206, 426, 348, 52, 0.001f, 0.002f, c.own.material("metal"));
        mesh_t m;
        mes_plate(m, 208, 428, 344, 48, 0.004f, 0.002f, m.material("glass"));
        c.grandchildren.push_back({{0, 0, 0}, std::move(m)});
    }
    // 5: the clip window's frame and its cover (grandchild 0), hidden while a clip plays.
    {
        mes_child_t& c = children[5];
        mes_plate(c.own, 195, 198, 346, 200, 0.001f, 0.002f, c.own.material("metal"));
        mesh_t cover;
        mes_plate(cover, 201, 204, 334, 188, 0.008f, 0.002f, cover.material("cover"));
        c.grandchildren.push_back({{0, 0, 0}, std::move(cover)});
    }

    xvb_desc root = container({});
    for (size_t i = 0; i < children.size(); ++i) {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "c%zu", i);
        mes_child_t& c = children[i];
        xvb_desc d = container({});
        for (size_t g = 0; g < c.grandchildren.size(); ++g) {
            const std::string name = std::string(prefix) + "g" + std::to_string(g);
            model.add_mesh(name + "m", c.grandchildren[g].second);
            model.add_container(name, container({name + "m"}));
            xvb_child child{name};
            child.pos[0] = c.grandchildren[g].first.x;
            child.pos[1] = c.grandchildren[g].first.y;
            child.pos[2] = c.grandchildren[g].first.z;
            d.children.push_back(child);
        }
        model.add_mesh(std::string(prefix) + "m", c.own);
        d.children.push_back(xvb_child{std::string(prefix) + "m"});
        model.add_container(prefix, d);
        root.children.push_back(xvb_child{prefix});
    }
    // The console's back plate behind the panels.
    mesh_t back;
    mes_plate(back, 0, 8, 640, 470, -0.004f, 0.004f, back.material("metal"));
    model.add_mesh("backm", back);
    root.children.push_back(xvb_child{"backm"});
    model.add_root(root);
    for (const material_t& m : mes_materials) model.add_material(m);
    std::vector<file_t> out;
    add(out, "vector/messages/", model);
    return out;
}

std::string mes_plating(uint32_t base, uint32_t line, int cells, uint64_t seed) {
    return canvas_plating(base, line, cells, seed, 15);
}

// Dark lines every other row, clear between: the overlay's pattern.
std::string mes_interlace() {
    canvas_t c(64, 64);
    for (int y = 0; y < 64; ++y) c.fill(0, y, 64, 1, y % 2 ? mes_rgba(0, 0, 0, 255) : mes_rgba(180, 220, 255, 120));
    return c.pvr();
}

} // namespace

bool write_messages_screen(output_t& out) {
    std::vector<file_t> files = mes_console();
    const std::string folder = "textures/messages/";
    files.push_back({texture_path(folder, "messmetal.bmp"), mes_plating(mes_rgba(55, 65, 80), mes_rgba(25, 30, 40), 4, 21)});
    files.push_back({texture_path(folder, "messpanel.bmp"), mes_plating(mes_rgba(20, 45, 70), mes_rgba(60, 110, 160), 8, 22)});
    files.push_back({texture_path(folder, "messgomb.bmp"), mes_plating(mes_rgba(140, 160, 190), mes_rgba(60, 70, 90), 2, 23)});
    files.push_back({texture_path(folder, "messcover.bmp"), mes_plating(mes_rgba(15, 20, 28), mes_rgba(40, 60, 80), 4, 24)});
    files.push_back({texture_path(folder, "finalinter.bmp"), mes_interlace()});
    return write_files(out, files);
}

} // namespace datagen
