// The galaxy map's interface pictures: the sheets its brush set `StarmapBrushok` cuts from (picture slots 1, 28,
// 29, 30, 33, 34 and 97): fleet icons in their owners' colours with their running light, blink and virus marks, the
// radial menu's icon cells, the wormhole and meteor marks and the panel picture.
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace datagen {

namespace {

// One brush of the screen's set: the source rectangle of frame 1, the size (negative: the picture holds it at
// twice the resolution), the frame steps and frames per row, and how many frames the screen draws from it.
struct brush_t {
    int x, y, w, h, step_x, step_y, per_row, frames;
};

struct rect_t {
    int x, y, w, h;
};

rect_t frame_rect(const brush_t& b, int frame) {
    const int across = b.w < 0 ? 2 : 1, down = b.h < 0 ? 2 : 1;
    const int per_row = std::max(b.per_row, 1);
    return {(b.x + b.step_x * ((frame - 1) % per_row)) * across, (b.y + b.step_y * ((frame - 1) / per_row)) * down,
            std::abs(b.w) * across, std::abs(b.h) * down};
}

// The picture that holds every frame of the brushes.
canvas_t sheet_for(std::initializer_list<brush_t> brushes) {
    int w = 1, h = 1;
    for (const brush_t& b : brushes)
        for (int f = 1; f <= b.frames; ++f) {
            const rect_t r = frame_rect(b, f);
            w = std::max(w, r.x + r.w);
            h = std::max(h, r.y + r.h);
        }
    return canvas_t(w, h);
}

// Eighteen empires' colours, then a grey for the rest.
uint32_t owner_colour(int n) {
    static const uint32_t colours[18] = {0x3F8CFFFF, 0xFF4040FF, 0x40D060FF, 0xFFD040FF, 0xC060FFFF, 0x40E0E0FF,
                                         0xFF8030FF, 0xF0F0F0FF, 0xA0A0FFFF, 0xFF80C0FF, 0x80FF40FF, 0xC0A060FF,
                                         0x6080A0FF, 0xE0E080FF, 0x80C0FFFF, 0xFF6090FF, 0x60A060FF, 0xB0B0B0FF};
    return n >= 0 && n < 18 ? colours[n] : 0x909090FF;
}

// A small ship: a wedge pointing right in the colour, outlined in black.
void ship(canvas_t& c, const rect_t& r, uint32_t colour) {
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const float u = (x + 0.5f) / r.w, v = (y + 0.5f) / r.h;
            const float half = 0.5f * (1.0f - u);
            const float d = std::abs(v - 0.5f);
            if (d < half - 0.08f && u > 0.08f)
                c.set(r.x + x, r.y + y, colour);
            else if (d < half && u > 0.02f)
                c.set(r.x + x, r.y + y, 0x000000FF);
        }
}

// A ring mark that pulses with the frame.
void ring(canvas_t& c, const rect_t& r, uint32_t colour, int frame, int frames) {
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
    const float radius = std::min(r.w, r.h) * (0.3f + 0.15f * std::sin(frame * 6.2831853f / frames));
    c.disc(cx, cy, radius * 1.3f, colour);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < radius) c.set(x, y, 0);
}

// A round icon button with a number: the radial menu's and the buttons' icon cells.
void icon(canvas_t& c, const rect_t& r, int cell) {
    const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, radius = std::min(r.w, r.h) * 0.45f;
    const uint32_t hue = owner_colour(cell % 18);
    c.disc(cx, cy, radius + 1.5f, 0x000000C0);
    c.disc(cx, cy, radius, 0x1A2840FF);
    c.disc(cx, cy - radius * 0.15f, radius * 0.8f, (hue & 0xFFFFFF00) | 0x50);
    c.label(r.x, r.y, r.w, r.h, std::to_string(cell), r.h / 2, 0xFFFFFFFF);
}

// The fleet marks: the map draws frame column + step x (frames a row) with the step of its running light, 48 steps
// (rows). A ship or rock lies within 6 pixels of the fleet's point (the middle of the pixel the map puts it on), so
// that a click anywhere on it is within the reach of an order's pick (7.5 pixels at the farthest zoom); the running
// light, a dim white dot, circles outside it.
constexpr int fleet_mark_steps = 48;
constexpr float fleet_mark_reach = 6.0f;

// A ship in the colour, outlined in black, pointing right, every pixel within the reach of (cx, cy).
void fleet_ship(canvas_t& c, const rect_t& r, float cx, float cy, uint32_t colour) {
    const auto inside = [&](float x, float y, float reach) {
        const float back = cx - 0.7f * reach, tip = cx + reach;
        return x >= back && x <= tip && std::abs(y - cy) <= 0.7f * reach * (tip - x) / (tip - back);
    };
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            if (inside(px, py, fleet_mark_reach - 1.2f))
                c.set(r.x + x, r.y + y, colour);
            else if (inside(px, py, fleet_mark_reach))
                c.set(r.x + x, r.y + y, 0x000000FF);
        }
}

// A meteor's rock, within the same reach.
void fleet_rock(canvas_t& c, const rect_t& r, float cx, float cy) {
    c.disc(r.x + cx, r.y + cy, fleet_mark_reach - 1.0f, 0x8A6A4AFF);
    c.disc(r.x + cx - 1.5f, r.y + cy - 1.5f, 2.0f, 0xB09070FF);
}

// The running light of a step: a dim white dot on an ellipse around the mark.
void running_light(canvas_t& c, const rect_t& r, float cx, float cy, float rx, float ry, int step) {
    const float a = step * 6.2831853f / fleet_mark_steps;
    c.disc(r.x + cx + rx * std::cos(a), r.y + cy + ry * std::sin(a), 1.3f, 0xFFFFFF70);
}

std::string fleet_icons() { // slot 28, brush 5: 30 x 22, 17 a row; frame owner + step x 17, meteors step x 17 + 17
    const brush_t b{0, 0, 30, 22, 30, 22, 17, 17 * fleet_mark_steps};
    canvas_t c = sheet_for({b});
    // Drawn at (sx - 14, sy - 10): the fleet's point lies in cell pixel (14, 10).
    const float cx = 14.5f, cy = 10.5f;
    for (int f = 1; f <= b.frames; ++f) {
        const rect_t r = frame_rect(b, f);
        const int column = (f - 1) % 17;
        if (column == 16)
            fleet_rock(c, r, cx, cy);
        else
            fleet_ship(c, r, cx, cy, owner_colour(column));
        running_light(c, r, cx, cy, 11.0f, 8.0f, (f - 1) / 17);
    }
    return c.pvr();
}

std::string small_fleet_icons() { // slot 29, brush 7: 15 x 11, 16 a row; frame owner + step x 16
    const brush_t b{0, 0, 15, 11, 15, 11, 16, 16 * fleet_mark_steps};
    canvas_t c = sheet_for({b});
    // Drawn at (sx - 7, sy - 5): the fleet's point lies in cell pixel (7, 5). No room for a running light.
    for (int f = 1; f <= b.frames; ++f) fleet_ship(c, frame_rect(b, f), 7.5f, 5.5f, owner_colour((f - 1) % 16));
    return c.pvr();
}

std::string marks() { // slot 30, brushes 4 and 6: 33 x 27, 4 frames, steps of 34
    const brush_t b{0, 0, 33, 27, 34, 27, 4, 4};
    canvas_t c = sheet_for({b});
    for (int f = 1; f <= b.frames; ++f) ring(c, frame_rect(b, f), 0x60FF60FF, f, b.frames);
    return c.pvr();
}

std::string icon_cells() { // slot 33, brush 9: 49 x 49 on screen from doubled cells, 14 a row
    const brush_t b{0, 0, -49, -49, 49, 49, 14, 42};
    canvas_t c = sheet_for({b});
    for (int f = 1; f <= b.frames; ++f) icon(c, frame_rect(b, f), f);
    return c.pvr();
}

std::string selection_rings() { // slot 34, brush 8: 165 x 165, 16 a row
    const brush_t b{0, 0, 165, 165, 165, 165, 16, 16};
    canvas_t c = sheet_for({b});
    for (int f = 1; f <= b.frames; ++f) ring(c, frame_rect(b, f), 0x60C0FFC0, f, b.frames);
    return c.pvr();
}

std::string unit_marks() { // slot 97, brushes 1, 2, 3 and 11
    const brush_t b1{0, 0, 38, 37, 38, 37, 1, 1}, b2{40, 0, 38, 28, 38, 28, 1, 1}, b3{88, 2, 43, 40, 43, 40, 1, 1},
        b11{132, 2, 40, 40, 40, 40, 1, 1};
    canvas_t c = sheet_for({b1, b2, b3, b11});
    const rect_t r1 = frame_rect(b1, 1), r2 = frame_rect(b2, 1), r3 = frame_rect(b3, 1), r11 = frame_rect(b11, 1);
    c.bevel(r1.x, r1.y, r1.w, r1.h, 0x30507AFF, 0x101C30FF);
    ship(c, {r1.x + 4, r1.y + 6, r1.w - 8, r1.h - 12}, 0x80C0FFFF);
    c.bevel(r2.x, r2.y, r2.w, r2.h, 0x30507AFF, 0x101C30FF);
    ship(c, {r2.x + 4, r2.y + 4, r2.w - 8, r2.h - 8}, 0xFFD060FF);
    ring(c, r3, 0xC080FFFF, 1, 4); // wormhole fleet
    c.disc(r11.x + r11.w / 2.0f, r11.y + r11.h / 2.0f, 14.0f, 0x8A6A4AFF); // meteor
    c.disc(r11.x + r11.w / 2.0f - 4, r11.y + r11.h / 2.0f - 4, 5.0f, 0xB09070FF);
    return c.pvr();
}

std::string panel_picture() { // slot 1, brush 10: 200 x 140
    canvas_t c(200, 140);
    c.bevel(0, 0, 200, 140, 0x223450FF, 0x0A1222FF);
    c.frame(3, 3, 194, 134, 0x3FA8FF90, 1);
    return c.pvr();
}

} // namespace

bool write_galaxy_map_pictures(output_t& out) {
    return out.write("dataraw/screen/fuv6_bmp.pvr", panel_picture()) &&
           out.write("dataraw/screen/star_pl_bmp.pvr", fleet_icons()) &&
           out.write("dataraw/screen/star_pl2_bmp.pvr", small_fleet_icons()) &&
           out.write("dataraw/screen/kijelol_bmp.pvr", marks()) &&
           out.write("dataraw/screen/star_ico_bmp.pvr", icon_cells()) &&
           out.write("dataraw/screen/_tar_r_bmp.pvr", selection_rings()) &&
           out.write("dataraw/screen/star_w_bmp.pvr", unit_marks());
}

} // namespace datagen
