// The colony screen's flat pictures: "COLONY_X.BMP" (picture slot 17, drawn at twice the resolution) with the
// building panel, the radar frame, the battle and building buttons (two or three frames each: plain, lit, mixed)
// and the build button's lighting and pulse frames, all where the screen's brush table cuts them; and "ZAJ.BMP"
// (slot 2) with the jammed radar's four noise frames.
#include "sources_base/colony/colony_layers.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace datagen {
namespace {

// The panel picture's size in picture pixels (twice the screen's).
constexpr int COLPIC_W = 1280, COLPIC_H = 960;

constexpr uint32_t colpic_rgba(int r, int g, int b, int a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// What a button shows; frame 2 lit, frame 3 half lit.
enum class colpic_icon { repair, demolish, destruct, fighter, capital, detonate0, detonate1, mines, retreat, power,
                         stop };

void colpic_icon_draw(canvas_t& c, int x, int y, int s, colpic_icon icon, uint32_t ink) {
    const int m = s / 2;
    switch (icon) {
    case colpic_icon::repair: // a wrench: a bar and a ring
        c.fill(x + s / 4, y + m - s / 16, s / 2, s / 8, ink);
        c.disc(float(x + s / 4), float(y + m), float(s) / 7, ink);
        break;
    case colpic_icon::demolish: // a cross
        for (int i = s / 5; i < s - s / 5; ++i) {
            c.fill(x + i, y + i, s / 10, s / 10, ink);
            c.fill(x + s - i - s / 10, y + i, s / 10, s / 10, ink);
        }
        break;
    case colpic_icon::destruct:
    case colpic_icon::detonate0:
    case colpic_icon::detonate1: // a blast: a disc and its spikes
        c.disc(float(x + m), float(y + m), float(s) / (icon == colpic_icon::detonate1 ? 4 : 5), ink);
        c.fill(x + m - 1, y + s / 8, 3, s - s / 4, ink);
        c.fill(x + s / 8, y + m - 1, s - s / 4, 3, ink);
        break;
    case colpic_icon::fighter: // a small delta
        for (int i = 0; i < s / 2; ++i) c.fill(x + m - i / 2, y + s / 4 + i, i + 1, 1, ink);
        break;
    case colpic_icon::capital: // a long hull
        c.fill(x + s / 6, y + m - s / 10, s - s / 3, s / 5, ink);
        c.fill(x + s / 3, y + m - s / 5, s / 3, s / 10, ink);
        break;
    case colpic_icon::mines: // three mines
        for (int k = 0; k < 3; ++k) c.disc(float(x + s / 4 + k * s / 4), float(y + m + (k % 2) * s / 8), float(s) / 10, ink);
        break;
    case colpic_icon::retreat: // an arrow up
        for (int i = 0; i < s / 3; ++i) c.fill(x + m - i, y + s / 5 + i, 2 * i + 1, 1, ink);
        c.fill(x + m - s / 10, y + s / 5 + s / 3, s / 5, s / 3, ink);
        break;
    case colpic_icon::power: // a ring with a bar
        c.disc(float(x + m), float(y + m), float(s) / 3.5f, ink);
        c.disc(float(x + m), float(y + m), float(s) / 5, colpic_rgba(20, 30, 40));
        c.fill(x + m - 2, y + s / 6, 5, m - s / 6, ink);
        break;
    case colpic_icon::stop:
        c.fill(x + s / 4, y + s / 4, s / 2, s / 2, ink);
        break;
    }
}

// A button brush: each frame a bevelled square with its icon; frame 2 glows, frame 3 half.
void colpic_button(canvas_t& c, int brush, colpic_icon icon) {
    const BrushTipus& b = ColonyBrushok[brush];
    const int s = 2 * std::abs(b.width);
    const int frames = std::max(b.frames_per_row, 1);
    for (int f = 0; f < frames; ++f) {
        const int x = 2 * (b.source_x + b.step_x * f), y = 2 * b.source_y;
        const int lit = f == 1 ? 2 : f == 2 ? 1 : 0;
        c.bevel(x, y, s, s, colpic_rgba(60 + 40 * lit, 80 + 40 * lit, 100 + 30 * lit),
                colpic_rgba(20, 28 + 10 * lit, 40 + 10 * lit));
        c.frame(x, y, s, s, colpic_rgba(140, 190, 230, 200), 2);
        colpic_icon_draw(c, x, y, s, icon, lit ? colpic_rgba(255, 240, 150) : colpic_rgba(200, 220, 240));
    }
}

void colpic_panel(canvas_t& c, int brush, uint32_t top, uint32_t bottom) {
    const BrushTipus& b = ColonyBrushok[brush];
    const int x = 2 * b.source_x, y = 2 * b.source_y, w = 2 * std::abs(b.width), h = 2 * std::abs(b.height);
    c.bevel(x, y, w, h, top, bottom);
    c.frame(x + 4, y + 4, w - 8, h - 8, colpic_rgba(90, 170, 230, 200), 2);
}

// The build button: 40 frames that light up, then 10 of a pulse.
void colpic_build_button(canvas_t& c) {
    const int w = 2 * COLONY_BUILD_W, h = 2 * COLONY_BUILD_H;
    const auto face = [&](int x, int y, float light) {
        const int l = int(light * 150);
        c.bevel(x, y, w, h, colpic_rgba(40 + l / 2, 60 + l, 40 + l / 3), colpic_rgba(15, 25 + l / 3, 15));
        c.frame(x, y, w, h, colpic_rgba(120, 200 + l / 3, 120), 2);
        c.fill(x + w / 2 - 20, y + h / 2 - 3, 40, 6, colpic_rgba(200, 255, 200, 120 + l / 2));
    };
    for (int f = 0; f < 40; ++f)
        face(2 * (COLONY_BUILD_FRAMES_X + COLONY_BUILD_W * (f / 8)), 2 * COLONY_BUILD_H * (f % 8), float(f) / 39);
    for (int p = 0; p < 10; ++p)
        face(2 * COLONY_PULSE_X, 2 * (COLONY_PULSE_Y + COLONY_BUILD_H * p), 0.7f + 0.3f * float(p) / 9);
}

std::string colpic_panels() {
    canvas_t c(COLPIC_W, COLPIC_H);
    colpic_panel(c, 12, colpic_rgba(40, 60, 80), colpic_rgba(12, 20, 32));
    colpic_panel(c, 13, colpic_rgba(50, 65, 85), colpic_rgba(15, 22, 35));
    // The building panel's preview window and its figure rows. The screen draws the panel after the turning model
    // of the window, so the window is dark glass: clear in the middle, where the model stands, darker to its rim.
    const BrushTipus& panel = ColonyBrushok[12];
    const int wx = 2 * (panel.source_x + 27), wy = 2 * (panel.source_y + 22), ww = 2 * 143, wh = 2 * 97;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            const float u = 2 * (float(x) + 0.5f) / float(ww) - 1, v = 2 * (float(y) + 0.5f) / float(wh) - 1;
            const float rim = std::clamp(std::max(std::fabs(u), std::fabs(v)) * 1.25f - 0.25f, 0.0f, 1.0f);
            c.set(wx + x, wy + y, colpic_rgba(5, 10, 16, int(40 + 180 * rim * rim)));
        }
    for (int row = 0; row < 3; ++row)
        c.fill(2 * (panel.source_x + 172), 2 * (panel.source_y + 40 + 31 * row), 2 * 48, 2 * 14,
               colpic_rgba(20, 40, 60));
    const struct {
        int brush;
        colpic_icon icon;
    } buttons[] = {{1, colpic_icon::repair},     {2, colpic_icon::demolish},  {19, colpic_icon::destruct},
                   {20, colpic_icon::fighter},   {21, colpic_icon::capital},  {24, colpic_icon::detonate0},
                   {25, colpic_icon::detonate1}, {26, colpic_icon::mines},    {27, colpic_icon::retreat},
                   {29, colpic_icon::power},     {30, colpic_icon::stop}};
    for (const auto& b : buttons) colpic_button(c, b.brush, b.icon);
    colpic_build_button(c);
    return c.pvr();
}

// Four frames of green-grey static.
std::string colpic_noise() {
    const BrushTipus& b = ColonyBrushok[31];
    canvas_t c(2 * b.step_x, 2 * b.step_y);
    random_t random(5151);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int v = int(random.below(200));
            c.set(x, y, colpic_rgba(v / 3, v, v / 2));
        }
    return c.pvr();
}

} // namespace

bool write_colony_panels(output_t& out) {
    return out.write("dataraw/screen/colony_x_bmp.pvr", colpic_panels()) &&
           out.write("dataraw/screen/zaj_bmp.pvr", colpic_noise());
}

} // namespace datagen
