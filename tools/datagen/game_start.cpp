// The game starts' assets: the eight race heads of the scenario panel, the skirmish entry's picture, and the three
// campaign races' information texts typed out in the race choice.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace datagen {

namespace {

// Each race's skin and eye colours: heads that tell the races apart at 64 pixels.
struct head_colours_t {
    uint32_t skin, eyes, back;
};
constexpr head_colours_t head_colours[8] = {
    {0xd8b08cffu, 0x2a4a8affu, 0x1c2c48ffu}, {0x7cb86cffu, 0xf0e040ffu, 0x1c3020ffu},
    {0xb0b8d0ffu, 0x202030ffu, 0x242838ffu}, {0xc86a4affu, 0x101010ffu, 0x3a1c14ffu},
    {0x8a7a6affu, 0xe02020ffu, 0x282018ffu}, {0x6ab0c8ffu, 0xffffffffu, 0x102830ffu},
    {0xc8a0d8ffu, 0x40c040ffu, 0x2a1c34ffu}, {0xa0a060ffu, 0x603010ffu, 0x262614ffu},
};

// A colour with its red, green and blue moved halfway to their grey.
uint32_t dimmed(uint32_t rgba) {
    const uint32_t r = rgba >> 24, g = rgba >> 16 & 0xff, b = rgba >> 8 & 0xff, grey = (r + g + b) / 3;
    const auto half = [grey](uint32_t c) { return (c + grey) / 4; };
    return half(r) << 24 | half(g) << 16 | half(b) << 8 | (rgba & 0xff);
}

std::string head(int race) { return race_head_picture(race, false); }

} // namespace

void paint_race_head(canvas_t& p, int race, float x, float y, float side, bool dim, float mouth) {
    const head_colours_t& c = head_colours[(race - 1) % 8];
    const auto tone = [dim](uint32_t rgba) { return dim ? dimmed(rgba) : rgba; };
    const float k = side / 64;
    p.gradient(int(x), int(y), int(side), int(side), tone(c.back), 0x000000ffu);
    p.frame(int(x), int(y), int(side), int(side), tone(0x4a6a90ffu), std::max(1, int(k)));
    p.disc(x + 32 * k, y + 36 * k, (20 - float(race % 3)) * k, tone(c.skin));
    const float spread = (6 + float(race % 4)) * k;
    p.disc(x + 32 * k - spread, y + 32 * k, 3.5f * k, tone(c.eyes));
    p.disc(x + 32 * k + spread, y + 32 * k, 3.5f * k, tone(c.eyes));
    p.fill(int(x + 26 * k), int(y + 45 * k), int(12 * k), std::max(1, int((2 + 4 * mouth) * k)), 0x000000c0u);
}

std::string race_head_picture(int race, bool dim) {
    canvas_t p(64, 64);
    paint_race_head(p, race, 0, 0, 64, dim, 0);
    return p.pvr();
}

namespace {

// The skirmish entry's picture: a star field with two fleets facing each other, in the brush's 380 x 238 corner.
std::string skirmish_picture() {
    canvas_t p(512, 256);
    p.gradient(0, 0, 380, 238, 0x0a1028ffu, 0x000000ffu);
    for (int i = 0; i < 160; ++i) {
        const float x = std::fmod(float(i) * 97.3f, 378), y = std::fmod(float(i) * 53.7f, 236);
        p.disc(x + 1, y + 1, 0.5f + float(i % 3) * 0.3f, 0xd0d8ffffu);
    }
    p.disc(300, 170, 46, 0x3a6ea8ffu);
    p.disc(290, 160, 40, 0x5a8ec8ffu);
    for (int k = 0; k < 5; ++k) {
        p.fill(40 + k * 18, 60 + k * 12, 14, 4, 0xe0a040ffu);
        p.fill(220 - k * 16, 40 + k * 14, 12, 4, 0x60c0ffffu);
    }
    p.frame(0, 0, 380, 238, 0x4a6a90ffu, 2);
    p.label(0, 196, 380, 40, "Skirmish", 28, 0xffffffffu);
    return p.pvr();
}

// Markers "Empire 01" to "Empire 03" (the campaign's races 1, 3 and 5) each before its quoted text; a carriage
// return starts a new line. Each heading is the empire's name as the game calls the empire once it is chosen.
std::string race_texts() {
    return "; The campaign races' information texts.\n"
           "Empire 01 \"THE SOLARIAN FEDERATION\r\rA stubborn people of traders and builders. Their colonies grow "
           "steadily and their factories never sleep.\"\n"
           "Empire 02 \"THE SHINARI REPUBLIC\r\rDiplomats first and soldiers second, they win more wars at the "
           "table than in space.\"\n"
           "Empire 03 \"THE KRA'HEN EMPIRE\r\rThey respect only strength. Their fleets are cheap, many and always "
           "hungry for a fight.\"\n";
}

} // namespace

std::vector<file_t> game_start_files() {
    std::vector<file_t> files;
    for (int race = 1; race <= 8; ++race)
        files.push_back({texture_path("textures/main/fejek3/", std::to_string(race) + "A.bmp"), head(race)});
    files.push_back({texture_path("scenario/pic/spwar/", "c30068.bmp"), skirmish_picture()});
    files.push_back({"dataraw/text/fajinfo.txt", race_texts()});
    return files;
}

bool write_game_start(output_t& out) { return write_files(out, game_start_files()); }

} // namespace datagen
