// The espionage and trade screens' assets. Espionage ("vector/spy/", "textures/spy/"): the dossier "spybck2.xvb"
// (child 0 the wire globe, child 1 its own page with six leaves, children 2 and 3 the translucent panel backings),
// the ring "spybck2a.xvb" of twelve places (each: child 0 the name anchor under the figure, child 1 holding the
// figure as its child 0), the centre page "spybck2b.xvb", the face frame "kor.xvb" (child 0 the face), the twelve
// status squares "negyzet0.xvb" .. "negyzetb.xvb", the sixteen figure textures and the 35 status icons. Trade
// ("vector/trade/", "textures/trade/"): the exchange room "tozs1bck.xvb" (sub-mesh 0 the wire globe, 1 the eight
// button meshes, 2 the list frames, 3 the back wall, 4 the floor).
//
// Layout: every model is built facing the eye (x right, y down the screen, z toward the eye); K pixels of the screen make one
// unit of its geometry at its place and size in the scene.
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

uint32_t spytr_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// A plate facing the eye over a rectangle given in pixels around the model's origin (the engine's y runs down the
// screen, as the screen's does).
void spytr_plate(mesh_t& mesh, float k, float x, float y, float w, float h, float z, uint16_t m,
                 float half_depth = 0.002f) {
    mesh.box({(x + w / 2) / k, (y + h / 2) / k, z}, {w / 2 / k, h / 2 / k, half_depth}, m);
}

using spytr_node_t = node_t;

spytr_node_t spytr_mesh(const std::string& name, mesh_t mesh, vec3 pos = {0, 0, 0}) {
    return spytr_node_t{name, pos, true, std::move(mesh), {}};
}
spytr_node_t spytr_group(const std::string& name, std::vector<spytr_node_t> children, vec3 pos = {0, 0, 0}) {
    return spytr_node_t{name, pos, false, {}, std::move(children)};
}

// A tiny mesh where a child must exist but shows nothing of its own.
mesh_t spytr_dot(const char* material) {
    mesh_t m;
    m.box({0, 0, 0}, {0.0005f, 0.0005f, 0.0005f}, m.material(material));
    return m;
}

// The model of a root node's children with its materials; the corners pin the extent to one unit each way.
model_t spytr_model(const std::string& base, std::vector<spytr_node_t> children,
                    const std::vector<material_t>& materials) {
    model_t model{base, {}};
    mesh_t corners;
    for (float s : {-1.0f, 1.0f})
        corners.box({s, s, s}, {0.0005f, 0.0005f, 0.0005f}, corners.material(materials.front().name));
    children.push_back(spytr_mesh("sarok", corners));
    xvb_desc d = container({});
    for (const spytr_node_t& c : children) {
        write_node(model, c);
        xvb_child child{c.name};
        child.pos[0] = c.pos.x;
        child.pos[1] = c.pos.y;
        child.pos[2] = c.pos.z;
        d.children.push_back(child);
    }
    model.add_root(d);
    for (const material_t& m : materials)
        model.add_material(m);
    return model;
}

// --- Espionage
// -----------------------------------------------------------------------------------------------------

constexpr float SPYTR_DOSSZIE_K = 425; // the dossier: size 0.45 at 1250 from the eye
constexpr float SPYTR_GYURU_K = 553;   // the ring: size 0.75 at 1600
constexpr float SPYTR_LAP_K = 224;     // the centre page: size 0.303 at 1600
constexpr float SPYTR_KOR_K = 128;     // the face frame: size 0.173 at 1600

std::vector<file_t> spytr_spy_models() {
    std::vector<file_t> out;
    const std::string dir = "vector/spy/";
    {
        const float k = SPYTR_DOSSZIE_K;
        // The middle of the opened pages, where the ring of figures, their names and the centre page stand, lies
        // deeper than the ring's visible half (1050 units from the eye): at the dossier's own depth of 650 the pages
        // hid every figure. The model reaches one unit each way at most, so only the middle goes back; it is widened
        // by its depth to keep its place on the screen, and the outer parts of the pages stay where they were.
        const float deep = -0.9f, widening = (650 - deep * 0.45f * 1024) / 650, middle = 204;
        mesh_t lapok;
        const uint16_t bor = lapok.material("bor"), papir = lapok.material("papir");
        // The middle reaches 4 pixels under the outer parts, so that no gap shows where they meet.
        spytr_plate(lapok, k / widening, -middle - 4, -238, 2 * middle + 8, 476, deep - 0.01f, bor);
        spytr_plate(lapok, k / widening, -middle - 4, -228, middle - 2, 456, deep, papir);
        spytr_plate(lapok, k / widening, 6, -228, middle - 2, 456, deep, papir);
        // The cover's outer parts stop short of the paper's inner edge: their dark edge line would show there.
        spytr_plate(lapok, k, -316, -238, 316 - middle - 8, 476, -0.04f, bor);
        spytr_plate(lapok, k, middle + 8, -238, 316 - middle - 8, 476, -0.04f, bor);
        // Thin, so that their inner edges, which the eye sees from the middle, show no dark side.
        spytr_plate(lapok, k, -306, -228, 306 - middle, 456, -0.03f, papir, 0.00002f);
        spytr_plate(lapok, k, middle, -228, 306 - middle, 456, -0.03f, papir, 0.00002f);
        mesh_t gomb;
        gomb.sphere({0, 0, 0}, {0.14f, 0.14f, 0.14f}, 8, 12, false, gomb.material("drot"));
        std::vector<spytr_node_t> levelek;
        for (int i = 0; i < 6; ++i) {
            mesh_t level;
            spytr_plate(level, k, 10 + 4 * i, -220 + 3 * i, 290, 440, -0.02f + 0.002f * float(i),
                        level.material(i == 0 ? "borito" : "papir"));
            levelek.push_back(spytr_mesh("level" + std::to_string(i), level));
        }
        mesh_t bal, jobb;
        spytr_plate(bal, k, -314, 8, 172, 217, -0.01f, bal.material("panel"));
        spytr_plate(jobb, k, 144, 8, 172, 217, -0.01f, jobb.material("panel"));
        std::vector<spytr_node_t> gyerekek;
        gyerekek.push_back(spytr_mesh("gomb", gomb));
        gyerekek.push_back(spytr_group("sajat", std::move(levelek)));
        gyerekek.push_back(spytr_group("bal", {spytr_mesh("balp", spytr_dot("bor")), spytr_mesh("balh", bal)}));
        gyerekek.push_back(spytr_group("jobb", {spytr_mesh("jobbh", jobb)}));
        gyerekek.push_back(spytr_mesh("lapok", lapok));
        add(out, dir,
            spytr_model("spybck2", std::move(gyerekek),
                        {{"bor", "dosszie.bmp", "", 0},
                         {"papir", "papir.bmp", "", 0},
                         {"borito", "borito.bmp", "", 0},
                         {"drot", "drot.bmp", "", 0.5f},
                         {"panel", "panel.bmp", "", 0.6f}}));
    }
    {
        // Twelve places on a circle of 250 scene units; place 5 stands in front at rest. The engine turns the ring
        // by its angle r from the eye's right toward its back, so place i stands at the angle 5 - i twelfths from the
        // front: the place the screen fades in as the front one, where 12 r / 2 pi + i - 5 is a whole turn, is the one
        // nearest the eye (with the opposite order the visible places stood at the back behind the pages, and the
        // current spy was turned to the front, faded out).
        const float k = SPYTR_GYURU_K, r = 0.325f;
        std::vector<spytr_node_t> helyek;
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * 3.14159265f * float(i - 5) / 12;
            mesh_t alak, talp, tabla;
            const uint16_t m = alak.material("alak");
            alak.box({0, 0, 0}, {24 / k, 44 / k, 12 / k}, m);
            alak.sphere({0, -62 / k, 0}, {16 / k, 18 / k, 16 / k}, 6, 10, false, m);
            talp.ring(20 / k, 34 / k, 4 / k, 16, talp.material("talp"));
            // The name is written additively in light letters, six pixels a letter, centred two pixels right of
            // this plate's centre: the dark plate keeps it readable over the pages and the bright base.
            spytr_plate(tabla, k, -44, -6, 92, 12, 0, tabla.material("tabla"));
            const std::string n = "hely" + std::to_string(i);
            helyek.push_back(spytr_group(n,
                                         {spytr_mesh(n + "n", tabla, {0, 62 / k, 40 / k}),
                                          spytr_group(n + "a", {spytr_mesh(n + "f", alak),
                                                                spytr_mesh(n + "t", talp, {0, 46 / k, 0})})},
                                         {-r * std::sin(a), 0, r * std::cos(a)}));
        }
        add(out, dir,
            spytr_model("spybck2a", std::move(helyek), {{"alak", "1_a.bmp", "", 0}, {"talp", "drot.bmp", "", 0}, {"tabla", "nevtabla.bmp", "", 0}}));
    }
    {
        const float k = SPYTR_LAP_K;
        mesh_t lap, keret;
        spytr_plate(lap, k, -80, -80, 160, 160, 0, lap.material("lap"));
        spytr_plate(keret, k, -86, -86, 172, 172, -0.01f, keret.material("keret"));
        add(out, dir,
            spytr_model("spybck2b",
                        {spytr_mesh("lap", lap), spytr_mesh("keret", keret), spytr_mesh("rejtett2", spytr_dot("lap")),
                         spytr_mesh("rejtett3", spytr_dot("lap"))},
                        {{"lap", "lap.bmp", "", 0}, {"keret", "dosszie.bmp", "", 0}}));
    }
    {
        const float k = SPYTR_KOR_K;
        mesh_t arc;
        spytr_plate(arc, k, -45, -45, 90, 90, 0.01f, arc.material("arc"));
        add(out, dir, spytr_model("kor", {spytr_mesh("arc", arc)}, {{"arc", "kor.bmp", "", 0}}));
    }
    static const char* const negyzetek[12] = {"negyzet0", "negyzet1", "negyzet2", "negyzet3", "negyzet4", "negyzet5",
                                              "negyzet6", "negyzet7", "negyzet8", "negyzet9", "negyzeta", "negyzetb"};
    for (const char* n : negyzetek) {
        mesh_t ikon;
        ikon.box({0, 0, 0}, {0.6f, 0.6f, 0.01f}, ikon.material("ikon"));
        // A material names at most 15 characters of its texture ("spy_status_0.bmp" would be cut to "….bm"); the
        // screen puts each square's status picture on it anyway.
        add(out, dir, spytr_model(n, {spytr_mesh(std::string(n) + "l", ikon)}, {{"ikon", "010000.bmp", "", 0}}));
    }
    return out;
}

std::string spytr_texture(int w, int h, uint32_t top, uint32_t bottom, uint32_t frame) {
    canvas_t c(w, h);
    c.gradient(0, 0, w, h, top, bottom);
    if (frame) c.frame(0, 0, w, h, frame, 2);
    return c.pvr();
}

// A figure's coat: a body colour per kind with a lighter collar.
std::string spytr_figura(int kind) {
    random_t random(uint64_t(7000 + kind));
    const int r = 60 + int(random.below(160)), g = 60 + int(random.below(160)), b = 60 + int(random.below(160));
    canvas_t c(64, 64);
    c.gradient(0, 0, 64, 64, spytr_rgba(r, g, b), spytr_rgba(r / 3, g / 3, b / 3));
    c.fill(0, 0, 64, 10, spytr_rgba(std::min(255, r + 60), std::min(255, g + 60), std::min(255, b + 60)));
    c.disc(32, 36, 6, spytr_rgba(230, 220, 180));
    return c.pvr();
}

// A status icon: 0 ready (green), 1 wounded (red cross), 2 missing (grey question), 3.. the travelling frames.
std::string spytr_statusz(int i) {
    canvas_t c(32, 32);
    c.fill(0, 0, 32, 32, spytr_rgba(10, 20, 30));
    if (i == 0) {
        c.disc(16, 16, 10, spytr_rgba(60, 220, 80));
    } else if (i == 1) {
        c.fill(13, 5, 6, 22, spytr_rgba(230, 40, 40));
        c.fill(5, 13, 22, 6, spytr_rgba(230, 40, 40));
    } else if (i == 2) {
        c.disc(16, 16, 10, spytr_rgba(130, 130, 130));
        c.fill(14, 8, 4, 10, spytr_rgba(20, 20, 20));
        c.fill(14, 21, 4, 4, spytr_rgba(20, 20, 20));
    } else {
        const float a = 2 * 3.14159265f * float(i - 3) / 32;
        c.disc(16, 16, 11, spytr_rgba(30, 70, 120));
        c.disc(16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 4, spytr_rgba(250, 210, 60));
    }
    c.frame(0, 0, 32, 32, spytr_rgba(90, 140, 200), 1);
    return c.pvr();
}

std::vector<file_t> spytr_spy_pictures() {
    const std::string dir = "textures/spy/";
    std::vector<file_t> out;
    out.push_back({texture_path(dir, "dosszie.bmp"),
                   spytr_texture(128, 128, spytr_rgba(110, 60, 30), spytr_rgba(60, 30, 15), spytr_rgba(40, 20, 10))});
    // The paper has no edge line: a page is made of a deep middle and outer parts that meet without a seam.
    out.push_back({texture_path(dir, "papir.bmp"), spytr_texture(128, 128, spytr_rgba(235, 225, 195),
                                                                   spytr_rgba(205, 190, 150), 0)});
    out.push_back({texture_path(dir, "borito.bmp"), spytr_texture(128, 128, spytr_rgba(130, 40, 30),
                                                                    spytr_rgba(80, 20, 15), spytr_rgba(220, 190, 90))});
    out.push_back({texture_path(dir, "drot.bmp"),
                   spytr_texture(32, 32, spytr_rgba(80, 200, 255), spytr_rgba(30, 90, 160), spytr_rgba(160, 230, 255))});
    out.push_back({texture_path(dir, "panel.bmp"),
                   spytr_texture(32, 32, spytr_rgba(20, 40, 70), spytr_rgba(10, 20, 40), spytr_rgba(40, 80, 130))});
    out.push_back({texture_path(dir, "lap.bmp"), spytr_texture(128, 128, spytr_rgba(240, 235, 215),
                                                                 spytr_rgba(210, 200, 170), spytr_rgba(120, 40, 30))});
    out.push_back({texture_path(dir, "nevtabla.bmp"),
                   spytr_texture(64, 16, spytr_rgba(30, 24, 20), spytr_rgba(14, 10, 8), spytr_rgba(90, 70, 45))});
    out.push_back({texture_path(dir, "kor.bmp"),
                   spytr_texture(64, 64, spytr_rgba(60, 90, 120), spytr_rgba(20, 30, 50), spytr_rgba(200, 200, 220))});
    for (int i = 1; i <= 16; ++i)
        out.push_back({texture_path(dir, std::to_string(i) + "_a.bmp"), spytr_figura(i)});
    out.push_back({texture_path(dir, "spy_status_0.bmp"), spytr_statusz(0)});
    out.push_back({texture_path(dir, "spy_status_2.bmp"), spytr_statusz(1)});
    out.push_back({texture_path(dir, "spy_status_3.bmp"), spytr_statusz(2)});
    for (int f = 0; f < 32; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "0100%02d.bmp", f);
        out.push_back({texture_path(dir, name), spytr_statusz(3 + f)});
    }
    return out;
}

// --- Trade
// ---------------------------------------------------------------------------------------------------------

constexpr float SPYTR_TOZSDE_K = 1087; // the room: size 1.15 at 1250 from the eye
constexpr float SPYTR_TOZSDE_CENTRE_Y = 255; // where the room's centre shows on the screen

std::vector<file_t> spytr_trade_models() {
    const float k = SPYTR_TOZSDE_K;
    std::vector<file_t> out;
    mesh_t gomb;
    gomb.sphere({0, 0, 0}, {40 / k, 40 / k, 40 / k}, 8, 12, false, gomb.material("drot"));
    std::vector<spytr_node_t> gombok;
    for (int i = 0; i < 12; ++i)
        gombok.push_back(spytr_mesh("gomb" + std::to_string(i), spytr_dot("fal")));
    // The lists' frames and the purchase row around the words the screen writes there (screen pixels; the room's
    // centre shows at (320, 255): it stands 15 below the eye's line, and y grows down the screen; frames placed from
    // (320, 225) showed 30 pixels low, the lists' headers and first row over the wall above them).
    mesh_t keretek, fal, padlo;
    const uint16_t keret = keretek.material("keret");
    static constexpr float teglalapok[3][4] = {{100, 40, 200, 114}, {342, 40, 200, 114}, {120, 186, 400, 50}};
    for (const auto& r : teglalapok)
        spytr_plate(keretek, k, r[0] - 320, r[1] - SPYTR_TOZSDE_CENTRE_Y, r[2], r[3], -0.01f, keret);
    spytr_plate(fal, k, -340, -240, 680, 480, -0.03f, fal.material("fal"));
    spytr_plate(padlo, k, -340, 160, 680, 80, -0.02f, padlo.material("padlo"));
    add(out, "vector/trade/",
        spytr_model("tozs1bck",
                    {spytr_mesh("gomb", gomb), spytr_group("gombok", std::move(gombok)), spytr_mesh("keretek", keretek),
                     spytr_mesh("fal", fal), spytr_mesh("padlo", padlo)},
                    {{"fal", "tozsde.bmp", "", 0},
                     {"drot", "tdrot.bmp", "", 0.5f},
                     {"keret", "tkeret.bmp", "", 0.4f},
                     {"padlo", "tpadlo.bmp", "", 0}}));
    return out;
}

std::vector<file_t> spytr_trade_pictures() {
    const std::string dir = "textures/trade/";
    std::vector<file_t> out;
    canvas_t fal(256, 128);
    fal.gradient(0, 0, 256, 128, spytr_rgba(40, 60, 90), spytr_rgba(10, 15, 30));
    for (int x = 0; x < 256; x += 32)
        fal.fill(x, 0, 2, 128, spytr_rgba(70, 100, 140));
    random_t random(4242);
    for (int i = 0; i < 40; ++i)
        fal.fill(int(random.below(250)), int(random.below(120)), 6, 2, spytr_rgba(120, 220, 140));
    out.push_back({texture_path(dir, "tozsde.bmp"), fal.pvr()});
    out.push_back({texture_path(dir, "tdrot.bmp"),
                   spytr_texture(32, 32, spytr_rgba(255, 200, 80), spytr_rgba(160, 100, 20), spytr_rgba(255, 240, 160))});
    out.push_back({texture_path(dir, "tkeret.bmp"),
                   spytr_texture(64, 32, spytr_rgba(20, 50, 90), spytr_rgba(10, 25, 50), spytr_rgba(90, 160, 230))});
    out.push_back({texture_path(dir, "tpadlo.bmp"),
                   spytr_texture(128, 32, spytr_rgba(70, 70, 80), spytr_rgba(30, 30, 40), spytr_rgba(110, 110, 120))});
    return out;
}

} // namespace

bool write_spy_screen(output_t& out) {
    std::vector<file_t> files = spytr_spy_models();
    for (file_t& f : spytr_spy_pictures())
        files.push_back(std::move(f));
    return write_files(out, files);
}

bool write_trade_screen(output_t& out) {
    std::vector<file_t> files = spytr_trade_models();
    for (file_t& f : spytr_trade_pictures())
        files.push_back(std::move(f));
    return write_files(out, files);
}

} // namespace datagen
