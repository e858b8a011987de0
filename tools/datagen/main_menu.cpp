// The main menu's ring labels: one plate with its word per label name of every menu level, unselected (dim) and
// selected (lit), in the two folders the menu loads them from; and the loading picture the window shows while the
// game loads.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include "sources_base/menus/mainscr_rings.h"

#include <map>
#include <string>

namespace datagen {

namespace {

// The word each label shows, by its file name.
const std::map<std::string, std::string> label_words = {
    {"0_credits.bmp", "Credits"},     {"0_exitus!.bmp", "Quit"},          {"0_loadgam.bmp", "Load game"},
    {"0_multipl.bmp", "Multiplayer"}, {"0_singlep.bmp", "Single player"}, {"0_tutoria.bmp", "Tutorial"},
    {"0__camp.bmp", "Campaign"},      {"0__scenar.bmp", "Scenarios"},     {"0__back.bmp", "Back"},
    {"0___local.bmp", "Host"},        {"0___inet.bmp", "Join"},           {"fokozatok/easy.bmp", "Easy"},
    {"fokozatok/hard.bmp", "Hard"},   {"fokozatok/normal.bmp", "Normal"}, {"tutorial/part1.bmp", "1 Galaxy map"},
    {"tutorial/part2.bmp", "2 Colonies"}, {"tutorial/part3.bmp", "3 Research"}, {"tutorial/part4.bmp", "4 Empires"},
    {"tutorial/part5.bmp", "5 Time"},
};

std::string plate(const std::string& word, bool selected) {
    canvas_t c(256, 64);
    c.bevel(2, 8, 252, 48, selected ? 0x3a6ea8e0u : 0x1a2a40c0u, selected ? 0x1c3c66e0u : 0x0c1424c0u);
    c.frame(2, 8, 252, 48, selected ? 0xa0d8ffffu : 0x4a6a90ffu, 2);
    c.label(4, 10, 248, 44, word, 30, selected ? 0xffffffffu : 0x9ab4d0ffu);
    return c.pvr();
}

} // namespace

bool write_main_menu_labels(output_t& out) {
    bool ok = true;
    std::map<std::string, bool> done;
    for (int level = 0; level < 5; ++level)
        for (int ring = 0; ring < SzovegTexturaSzamok[level]; ++ring) {
            const std::string name = SzovegTexturaNevek[level][ring];
            if (done[name]) continue;
            done[name] = true;
            const auto word = label_words.find(name);
            const std::string text = word != label_words.end() ? word->second : name;
            ok = out.write(texture_path("textures/main/eng/unselected/", name), plate(text, false)) && ok;
            ok = out.write(texture_path("textures/main/eng/selected/", name), plate(text, true)) && ok;
        }
    return ok;
}

std::string loading_picture() {
    canvas_t c(640, 360);
    c.gradient(0, 0, 640, 360, 0x0a1430ffu, 0x000004ffu);
    // Stars from a fixed sequence, the same on every machine.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int i = 0; i < 260; ++i) {
        const float x = float(next(640)), y = float(next(360));
        const uint32_t shade = 0x60 + next(0x9f);
        c.disc(x, y, 0.6f + float(next(10)) / 10, shade << 24 | shade << 16 | 0xff00u | 0xffu);
    }
    // A planet low on the right, lit from the upper left.
    for (int r = 150; r > 0; r -= 2) {
        const uint32_t shade = uint32_t(0x30 + (150 - r) / 2);
        c.disc(520 - float(150 - r) / 3, 420 - float(150 - r) / 3, float(r), shade << 8 | (shade / 2) << 24 | (shade + 0x20) << 16 | 0xffu);
    }
    c.label(0, 110, 640, 60, "Quorvane Tessaral II", 44, 0xe8f0ffffu);
    c.label(0, 250, 640, 30, "Loading...", 20, 0x9ab4d0ffu);
    return c.pvr();
}

bool write_loading_picture(output_t& out) {
    // The frame's loading image is "start.png"; the lookup takes the PVR of the same name.
    return out.write("start.pvr", loading_picture());
}

} // namespace datagen
