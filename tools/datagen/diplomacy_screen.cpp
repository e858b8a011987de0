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

// A race's picture of an empire that refuses the player's calls: the race's head as every screen shows it (the race
// choice, the messages' speakers, the a picture), darkened and crossed out.
std::string dip_race_picture(int race) {
    canvas_t c(64, 64);
    paint_race_head(c, race, 0, 0, 64, false, 0);
    c.fill(0, 0, 64, 64, dip_rgba(0, 0, 0, 120));
    c.stroke({6, 6}, {58, 58}, 5, dip_rgba(200, 30, 30));
    c.stroke({58, 6}, {6, 58}, 5, dip_rgba(200, 30, 30));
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
        out.push_back({texture_path(folder, std::to_string(r) + "b.bmp"), dip_race_picture(r)});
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

// A key with its third number (the offer's mood, or an answer's yes or no) and, when given, its fourth (the reason).
std::string dip_key(int kind, int topic, int third, int fourth = -1) {
    char k[32];
    if (fourth < 0)
        std::snprintf(k, sizeof k, "#%03d/%03d/%03d", kind, topic, third);
    else
        std::snprintf(k, sizeof k, "#%03d/%03d/%03d/%03d", kind, topic, third, fourth);
    return k;
}

// The screen asks for an offer by its kind, topic and mood: the sender's standing towards the addressee. Treaties
// and talk have three moods (0 the sender is clearly the stronger, 1 allies or a balance of power, 2 the addressee
// is clearly the stronger); exchanges, demands and gifts seven (0 allies; 1 to 3 at peace and 4 to 6 at war or in a
// ceasefire, each with the sender stronger, evenly matched, weaker). The mood sets the tone of the greeting.
constexpr int dip_talk_moods = 3, dip_item_moods = 7;

const char* dip_talk_greeting(int mood) {
    static const char* const greetings[dip_talk_moods] = {"#1#, hear us: ", "#1#, ", "Honoured #1#, "};
    return greetings[mood];
}

const char* dip_item_greeting(int mood) {
    static const char* const greetings[dip_item_moods] = {
        "Our #1# allies, ", "#1#, hear us: ", "#1#, ", "Honoured #1#, ",
        "#1#, even at war, hear us: ", "#1#, even in this war, ", "Honoured #1#, though our peoples are at war, "};
    return greetings[mood];
}

// Offers: treaty proposals (kind 0, topics 0 to 8), exchanges (1), demands (2), gifts (3), talk (6, 0 to 9), each
// under every mood the screen and the computer players compose it with.
std::string dip_offers() {
    static const char* const treaty[9] = {
        "we declare that a state of ceasefire shall hold between our empires.",
        "let us end this war. We propose peace between our peoples.",
        "we have had enough of you. From this day our empires are at war.",
        "we propose a pact of non-aggression between our empires.",
        "the pact between us is no longer of use to us. We end it.",
        "our peoples stand together. We propose an alliance.",
        "the alliance between us is over.",
        "join us in the war against the #2#. Together we shall win.",
        "let our merchants trade freely. We propose a trade agreement.",
    };
    // Talk by its effect on the ruler addressed: 0, 2 and 9 friendly, 1 and 3 pressure (3 on the spies he caught), 4
    // the harshest pressure, 6 against another empire, 8 the yearly greeting, 5 and 7 none.
    static const char* const talk[10] = {
        "greetings from our people. We wish you a long and happy rule.",
        "our patience with your empire is wearing thin.",
        "our people admire the works of your empire.",
        "your spies are caught among us. Call them home.",
        "you had better think twice before you cross our borders.",
        "the stars are quiet today.",
        "beware of the #2#. They are not to be trusted.",
        "our fleets are the finest in the galaxy.",
        "on the anniversary of your rule we send you our best wishes for your #2# year.",
        "our pact has served us both well.",
    };
    // A demand's wording by the sender's standing: stronger, evenly matched or allied, weaker.
    const auto demand = [](int mood) {
        if (mood == 1 || mood == 4) return "we demand #2#. Refuse at your peril.";
        if (mood == 3 || mood == 6) return "we must ask you for #2#. We would be most grateful.";
        return "we ask you for #2#.";
    };
    std::vector<std::string> l = {"; Offers of the player and of the other empires, by kind, topic and mood", ""};
    const auto offer = [&l](const std::string& key, const std::string& text) { l.insert(l.end(), {key, "- " + text, ""}); };
    for (int t = 0; t < 9; ++t)
        for (int m = 0; m < dip_talk_moods; ++m) offer(dip_key(0, t, m), std::string(dip_talk_greeting(m)) + treaty[t]);
    for (int t = 0; t < 10; ++t)
        for (int m = 0; m < dip_talk_moods; ++m) offer(dip_key(6, t, m), std::string(dip_talk_greeting(m)) + talk[t]);
    for (int m = 0; m < dip_item_moods; ++m) {
        const std::string g = dip_item_greeting(m);
        // Two wordings of an exchange: the screen picks one of the texts under a key.
        l.insert(l.end(), {dip_key(1, 0, m), "- " + g + "we offer you #2# in exchange for #3#.", "- Do we have a deal?", ""});
        offer(dip_key(1, 0, m), g + "what would you say to #2# for #3#?");
        offer(dip_key(2, 0, m), g + demand(m));
        offer(dip_key(3, 0, m), g + (m >= 4 ? "accept #2# as a sign of our goodwill." : "please accept #2# as a token of our friendship."));
    }
    return dip_lines(l);
}

// Answers, by kind, topic, yes or no and reason. A key the file lacks falls back on the general answers "A" + yes or
// no + "/" + reason, which every answer finds: the reasons of a yes are 0 (the sender is clearly the stronger),
// 1 (allies) and 2 (otherwise); of a no 0 (distrust), 1 (the sender is the weaker), 2 (no reason given), 3 (spies
// caught), 4 (bad relations) and 5 (war or ceasefire). Talk and the ends of treaties have replies of their own.
std::string dip_answers() {
    std::vector<std::string> l = {"; Answers, by kind, topic, yes or no and reason", ""};
    static const char* const yes[3] = {"#1#, we accept. We know the strength of your fleets.",
                                       "#1#, gladly. What are allies for?", "#1#, we agree to your proposal."};
    static const char* const no[6] = {"#1#, we do not trust your word. Our answer is no.",
                                      "#1#, you are too weak to ask that of us.",
                                      "#1#, your proposal does not interest us.",
                                      "#1#, your spies are caught among us too often. Our answer is no.",
                                      "#1#, relations between us are too poor for that.",
                                      "#1#, not while our peoples are at war."};
    for (int r = 0; r < 3; ++r) {
        char a[16];
        std::snprintf(a, sizeof a, "A001/%03d", r);
        l.insert(l.end(), {a, std::string("- ") + yes[r], ""});
    }
    for (int r = 0; r < 6; ++r) {
        char a[16];
        std::snprintf(a, sizeof a, "A000/%03d", r);
        l.insert(l.end(), {a, std::string("- ") + no[r], ""});
    }
    // A declaration of war or the end of a pact or an alliance is taken note of, not agreed to.
    static const struct {
        int topic;
        const char* text;
    } ends[] = {{2, "#1#, so be it. You will regret this war."},
                {4, "#1#, so be it. The pact is ended."},
                {6, "#1#, so be it. The alliance is ended."}};
    for (const auto& e : ends)
        for (int r = 0; r < 3; ++r) l.insert(l.end(), {dip_key(0, e.topic, 1, r), std::string("- ") + e.text, ""});
    static const char* const talk[10] = {
        "#1#, thank you. Our people greet yours.",
        "#1#, we take note of your words.",
        "#1#, your kind words honour us.",
        "#1#, we know nothing of any spies.",
        "#1#, we hear your warning.",
        "#1#, may they stay so.",
        "#1#, we shall keep an eye on them.",
        "#1#, we shall see about that.",
        "#1#, thank you for your kind wishes.",
        "#1#, may it serve us long.",
    };
    for (int t = 0; t < 10; ++t)
        for (int r = 0; r < 3; ++r) l.insert(l.end(), {dip_key(6, t, 1, r), std::string("- ") + talk[t], ""});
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
