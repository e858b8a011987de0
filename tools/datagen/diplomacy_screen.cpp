// The diplomacy screen's assets: the background with its wire ball and the ring parts under child 1, the heads,
// the six head frames whose child 0 carries the race picture, the tube and the ring whose child 0 shows the
// ruler's animation; the race pictures of an empire that refuses calls ("1b.bmp" .. "8b.bmp"; the a pictures are
// the information screen's faces) and the models' textures; and the three text files of offers, answers and
// answers to counter-offers.
//
// Scale as on the research screen: at the background's size one unit of its geometry spans some 1027 pixels of
// the 640 x 480 screen about its centre (320, 250); the heads, frames, tube and ring are sized by their factors
// to the pixel sizes the screen's hit tests and panels expect.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/mesh_builder.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace {

using namespace mesh_builder;

constexpr float dip_pixels_per_unit = 1027;

uint32_t dip_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

float dip_units(float pixels) { return pixels / dip_pixels_per_unit; }

// A flat quad facing the camera (+z), centred, with the whole texture on it.
void dip_plate(mesh_t& m, vec3 c, float hw, float hh, uint16_t mat) {
    const corner_t a{{c.x - hw, c.y - hh, c.z}, 0, 0}, b{{c.x + hw, c.y - hh, c.z}, 1, 0},
        cc{{c.x + hw, c.y + hh, c.z}, 1, 1}, d{{c.x - hw, c.y + hh, c.z}, 0, 1};
    m.quad(a, b, cc, d, {c.x, c.y, c.z - 1}, mat);
}

// A ring in the screen's plane (built about y, then turned to face the camera), moved to the centre c.
mesh_t dip_ring(float inner, float outer, float thickness, uint16_t (*mat)(mesh_t&), vec3 c = {0, 0, 0}) {
    mesh_t m;
    m.ring(inner, outer, thickness, 32, mat(m));
    m.turn_x();
    for (xvo_vertex& v : m.vertices) v.x += c.x, v.y += c.y, v.z += c.z;
    return m;
}

std::vector<file_t> dip_models() {
    std::vector<file_t> out;
    const std::string folder = "vector/diplomac/";

    // The background: child 0 the wire ball, child 1 the ring parts 0 to 9, child 2 the back plate.
    {
        model_t model{"dipbck8", {}};
        mesh_t wire;
        wire.sphere({0, dip_units(-20), -0.2f}, {dip_units(150), dip_units(150), dip_units(150)}, 12, 18, false,
                    wire.material("wire"));
        model.add_mesh("w", wire);
        std::vector<std::string> parts;
        for (int i = 0; i < 10; ++i) {
            const float r = dip_units(float(70 + 12 * (i % 4) + (i >= 4 ? 8 : 0)));
            mesh_t part = dip_ring(r, r + dip_units(6), dip_units(4), [](mesh_t& m) { return m.material("ring"); },
                                   {0, dip_units(-10), -0.01f * float(i % 4)});
            const std::string n = "r" + std::to_string(i);
            model.add_mesh(n, part);
            parts.push_back(n);
        }
        model.add_container("g", container(parts));
        mesh_t back;
        back.box({0, dip_units(-10), -0.3f}, {dip_units(330), dip_units(250), 0.005f}, back.material("metal"));
        model.add_mesh("b", back);
        model.add_root(container({"w", "g", "b"}));
        model.add_material({"wire", "dipdrot.bmp", "", 0.5f});
        model.add_material({"ring", "dipgyuru.bmp", "", 0});
        model.add_material({"metal", "dipmetal.bmp", "", 0});
        add(out, folder, model);
    }
    // The heads.
    {
        mesh_t head;
        head.sphere({0, 0, 0}, {1, 1, 1}, 12, 16, false, head.material("head"));
        add(out, folder, single("golya", head, 0.6f, {{"head", "dipfej.bmp", "", 0}}));
    }
    // The frames: child 0 the race picture, child 1 the border.
    for (int i = 1; i <= 6; ++i) {
        model_t model{"negyzet" + std::to_string(i), {}};
        mesh_t plate, border;
        dip_plate(plate, {0, 0, 0.05f}, 0.66f, 1.0f, plate.material("race"));
        const uint16_t m = border.material("frame");
        border.box({0, 1.0f, 0}, {0.8f, 0.08f, 0.08f}, m);
        border.box({0, -1.0f, 0}, {0.8f, 0.08f, 0.08f}, m);
        border.box({0.74f, 0, 0}, {0.08f, 1.0f, 0.08f}, m);
        border.box({-0.74f, 0, 0}, {0.08f, 1.0f, 0.08f}, m);
        const float k = 0.75f / 1.08f;
        plate.scale(k);
        border.scale(k);
        model.add_mesh("p", plate);
        model.add_mesh("b", border);
        model.add_root(container({"p", "b"}));
        model.add_material({"race", "1a.bmp", "", 0});
        model.add_material({"frame", "dipmetal.bmp", "", 0});
        add(out, folder, model);
    }
    // The tube: children 0 and 1 two rings that spin against each other.
    {
        model_t model{"tube", {}};
        model.add_mesh("a", dip_ring(0.8f, 1.0f, 0.1f, [](mesh_t& m) { return m.material("ring"); }));
        model.add_mesh("b", dip_ring(0.55f, 0.7f, 0.1f, [](mesh_t& m) { return m.material("ring"); }));
        model.add_root(container({"a", "b"}));
        model.add_material({"ring", "dipgyuru.bmp", "", 0});
        add(out, folder, model);
    }
    // The ring: child 0 the screen the ruler's animation plays on.
    {
        model_t model{"kor", {}};
        mesh_t screen;
        dip_plate(screen, {0, 0, 0}, 0.5f, 0.5f, screen.material("screen"));
        model.add_mesh("s", screen);
        model.add_mesh("r", dip_ring(0.62f, 0.72f, 0.06f, [](mesh_t& m) { return m.material("ring"); }));
        model.add_root(container({"s", "r"}));
        model.add_material({"screen", "dipkor.bmp", "", 0});
        model.add_material({"ring", "dipgyuru.bmp", "", 0});
        add(out, folder, model);
    }
    return out;
}

// A race's picture: a coloured field with a stylised face and the race's number; the b picture is darkened and
// crossed out (the empire refuses the player's calls).
std::string dip_race_picture(int race, bool refuses) {
    static const uint32_t colours[8] = {dip_rgba(70, 120, 200), dip_rgba(80, 190, 120), dip_rgba(200, 170, 70),
                                        dip_rgba(170, 220, 60), dip_rgba(210, 80, 60),  dip_rgba(140, 90, 200),
                                        dip_rgba(90, 200, 200), dip_rgba(220, 120, 180)};
    canvas_t c(64, 96);
    const uint32_t base = colours[race - 1];
    c.gradient(0, 0, 64, 96, base, dip_rgba(10, 20, 40));
    c.disc(32, 38, 20, dip_rgba(230, 220, 200));
    c.disc(24, 34, 3, dip_rgba(20, 20, 30));
    c.disc(40, 34, 3, dip_rgba(20, 20, 30));
    c.fill(24, 48, 16, 3, dip_rgba(60, 30, 30));
    c.label(0, 66, 64, 28, std::to_string(race), 22, dip_rgba(255, 255, 255));
    c.frame(0, 0, 64, 96, dip_rgba(0, 90, 130), 2);
    if (refuses) {
        c.fill(0, 0, 64, 96, dip_rgba(0, 0, 0, 120));
        for (int i = 0; i < 60; ++i) {
            c.fill(2 + i, 4 + i * 3 / 2, 3, 3, dip_rgba(200, 30, 30));
            c.fill(59 - i, 4 + i * 3 / 2, 3, 3, dip_rgba(200, 30, 30));
        }
    }
    return c.pvr();
}

std::string dip_pattern(uint32_t a, uint32_t b, int cells) {
    canvas_t c(64, 64);
    c.fill(0, 0, 64, 64, a);
    const int step = 64 / cells;
    for (int k = 0; k < 64; k += step) {
        c.fill(k, 0, 1, 64, b);
        c.fill(0, k, 64, 1, b);
    }
    return c.pvr();
}

std::vector<file_t> dip_pictures() {
    const std::string folder = "textures/diplomac/";
    std::vector<file_t> out;
    // The a pictures are the information screen's race faces (its step writes them); the b ones are this screen's.
    for (int r = 1; r <= 8; ++r)
        out.push_back({texture_path(folder, std::to_string(r) + "b.bmp"), dip_race_picture(r, true)});
    out.push_back({texture_path(folder, "dipdrot.bmp"), dip_pattern(dip_rgba(20, 60, 90), dip_rgba(120, 220, 255), 8)});
    out.push_back({texture_path(folder, "dipgyuru.bmp"), dip_pattern(dip_rgba(60, 110, 160), dip_rgba(20, 50, 90), 4)});
    out.push_back({texture_path(folder, "dipmetal.bmp"), dip_pattern(dip_rgba(30, 40, 60), dip_rgba(50, 70, 95), 4)});
    out.push_back({texture_path(folder, "dipfej.bmp"), dip_pattern(dip_rgba(90, 140, 200), dip_rgba(200, 230, 255), 2)});
    {
        canvas_t c(64, 64);
        c.gradient(0, 0, 64, 64, dip_rgba(10, 40, 70), dip_rgba(0, 10, 20));
        c.disc(32, 32, 20, dip_rgba(60, 140, 200, 160));
        out.push_back({texture_path(folder, "dipkor.bmp"), c.pvr()});
    }
    return out;
}

// --- The text files ------------------------------------------------------------------------------------------------

std::string dip_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

std::string dip_key(int kind, int topic) {
    char k[32];
    std::snprintf(k, sizeof k, "#%03d/%03d", kind, topic);
    return k;
}

// Offers: treaty proposals (kind 0, topics 0 to 8), exchanges (1), demands (2), gifts (3), talk (6, 0 to 9).
std::string dip_offers() {
    static const char* const treaty[9] = {
        "#1#, we declare that a state of ceasefire shall hold between our empires.",
        "#1#, let us end this war. We propose peace between our peoples.",
        "#1#, we have had enough of you. From this day our empires are at war.",
        "#1#, we propose a pact of non-aggression between our empires.",
        "#1#, the pact between us is no longer of use to us. We end it.",
        "#1#, our peoples stand together. We propose an alliance.",
        "#1#, the alliance between us is over.",
        "#1#, join us in the war against the #2#. Together we shall win.",
        "#1#, let our merchants trade freely. We propose a trade agreement.",
    };
    static const char* const talk[10] = {
        "#1#, greetings from our people. We wish you a long and happy rule.",
        "#1#, we would like to know more of your people and its customs.",
        "#1#, you had better think twice before you cross our borders.",
        "#1#, what do you think of the balance of power in the galaxy?",
        "#1#, our scientists would welcome an exchange of ideas with yours.",
        "#1#, the stars are quiet today.",
        "#1#, beware of the #2#. They are not to be trusted.",
        "#1#, our fleets are the finest in the galaxy.",
        "#1#, on the anniversary of your rule we send you our best wishes for your #2# year.",
        "#1#, our pact has served us both well.",
    };
    std::vector<std::string> l = {"; Offers of the player and of the other empires", ""};
    for (int t = 0; t < 9; ++t) l.insert(l.end(), {dip_key(0, t), std::string("- ") + treaty[t], ""});
    for (int t = 0; t < 10; ++t) l.insert(l.end(), {dip_key(6, t), std::string("- ") + talk[t], ""});
    l.insert(l.end(), {dip_key(1, 0), "- #1#, we offer you #2# in exchange for #3#.", "- Do we have a deal?", ""});
    l.insert(l.end(), {dip_key(1, 0), "- #1#, what would you say to #2# for #3#?", ""});
    l.insert(l.end(), {dip_key(2, 0), "- #1#, we demand #2#. Refuse at your peril.", ""});
    l.insert(l.end(), {dip_key(3, 0), "- #1#, please accept #2# as a token of our friendship.", ""});
    return dip_lines(l);
}

std::string dip_answers() {
    std::vector<std::string> l = {"; Answers, by kind, topic, acceptance and reason", ""};
    for (int kind : {0, 1, 2, 3, 6}) {
        l.insert(l.end(), {dip_key(kind, 0) + "/001", "- #1#, we accept. #2# #3#", ""});
        l.insert(l.end(), {dip_key(kind, 0) + "/000", "- #1#, we refuse. Our answer is no.", ""});
    }
    l.insert(l.end(), {"A001/002", "- #1#, we agree to your proposal.", ""});
    l.insert(l.end(), {"A000/002", "- #1#, your proposal does not interest us.", ""});
    for (int v = 0; v <= 9; ++v) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "A001/%03d", v);
        std::snprintf(b, sizeof b, "A000/%03d", v);
        l.insert(l.end(), {a, "- #1#, so be it.", "", b, "- #1#, certainly not.", ""});
    }
    return dip_lines(l);
}

std::string dip_counter_answers() {
    return dip_lines({"; Answers to counter-offers", "", dip_key(0, 0),
                      "- #1# would accept, but only for #2# and #3#. What do you say?", ""});
}

} // namespace

bool write_diplomacy_screen(output_t& out) {
    std::vector<file_t> files = dip_models();
    for (file_t& f : dip_pictures()) files.push_back(std::move(f));
    files.push_back({"dataraw/diplomac/ajanlat.eng", dip_offers()});
    files.push_back({"dataraw/diplomac/valaszok.eng", dip_answers()});
    files.push_back({"dataraw/diplomac/viszontv.eng", dip_counter_answers()});
    return write_files(out, files);
}

} // namespace datagen
