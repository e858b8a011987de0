// The galaxy map's interface pictures: the sheets its brush set `StarmapBrushok` cuts from (picture slots 1, 28,
// 29, 30, 33, 34 and 97): fleet icons in their owners' colours with their running light, blink and virus marks, the
// radial menu's and the buttons' icon cells (each a pictogram of its action), the wormhole and meteor marks and the
// panel picture.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/control_bar.h"
#include "tools/datagen/datagen.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// --- The icon cells ----------------------------------------------------------------------------------------------
//
// A round button with a pictogram of what it does, drawn in a cell of 98 x 98 (the map shows it at 49 x 49): the
// radial menu's actions and the bottom bar's buttons, by the cell the screen draws for each.

constexpr float icon_side = 98, icon_face = 43;

// Drawing in a cell's own coordinates (0 to 98 from its top left), clipped to the button's face.
struct icon_pen_t {
    canvas_t& c;
    float x0, y0;

    bool on_face(float x, float y) const {
        const float dx = x - x0 - icon_side / 2, dy = y - y0 - icon_side / 2;
        return dx * dx + dy * dy <= icon_face * icon_face;
    }
    void area(float left, float top, float right, float bottom, const std::function<bool(float, float)>& inside,
              uint32_t colour) const {
        c.shape(int(std::floor(x0 + left)) - 1, int(std::floor(y0 + top)) - 1, int(std::ceil(x0 + right)) + 1,
                int(std::ceil(y0 + bottom)) + 1,
                [&](float x, float y) { return on_face(x, y) && inside(x - x0, y - y0); }, colour);
    }
    void disc(float cx, float cy, float r, uint32_t colour) const {
        area(cx - r, cy - r, cx + r, cy + r,
             [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
    }
    // The ring between the radii.
    void ring(float cx, float cy, float inner, float outer, uint32_t colour) const {
        area(cx - outer, cy - outer, cx + outer, cy + outer,
             [=](float x, float y) {
                 const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                 return d <= outer * outer && d >= inner * inner;
             },
             colour);
    }
    void polygon(std::initializer_list<canvas_t::point_t> corners, uint32_t colour) const {
        std::vector<canvas_t::point_t> points(corners);
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const canvas_t::point_t& p : points) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        area(left, top, right, bottom,
             [&points](float x, float y) {
                 bool in = false;
                 for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                     const canvas_t::point_t &a = points[i], &b = points[j];
                     if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
                 }
                 return in;
             },
             colour);
    }
    void rect(float x, float y, float w, float h, uint32_t colour) const {
        polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, colour);
    }
    void line(float ax, float ay, float bx, float by, float width, uint32_t colour) const {
        const float half = width / 2, dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
        area(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half,
             [=](float x, float y) {
                 const float t = std::clamp(length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0f, 0.0f, 1.0f);
                 const float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
                 return ex * ex + ey * ey <= half * half;
             },
             colour);
    }
    // An arrow from a to b: a shaft of the width and a head of three widths at b.
    void arrow(float ax, float ay, float bx, float by, float width, uint32_t colour) const {
        const float dx = bx - ax, dy = by - ay, length = std::sqrt(dx * dx + dy * dy);
        const float ux = dx / length, uy = dy / length, head = 2.6f * width;
        line(ax, ay, bx - ux * head, by - uy * head, width, colour);
        polygon({{bx, by},
                 {bx - ux * head * 1.3f - uy * head, by - uy * head * 1.3f + ux * head},
                 {bx - ux * head * 1.3f + uy * head, by - uy * head * 1.3f - ux * head}},
                colour);
    }
};

constexpr uint32_t icon_ink = 0xE8F0FFFF, icon_shade = 0x8094B8FF, icon_dark = 0x101828FF, icon_gold = 0xFFD040FF,
                   icon_red = 0xF04838FF, icon_green = 0x58C860FF, icon_sea = 0x3C88E0FF, icon_olive = 0x9CB860FF,
                   icon_track = 0x485830FF, icon_panel = 0x4A88E8FF, icon_purple = 0xB070FFFF;

// A ship seen from above pointing along (dx, dy) (a unit direction), its length about 2 x size: a hull with swept
// wings and a cockpit.
void icon_ship(const icon_pen_t& pen, float cx, float cy, float size, float dx, float dy, uint32_t colour) {
    const auto at = [&](float along, float across) {
        return canvas_t::point_t{cx + dx * along * size - dy * across * size, cy + dy * along * size + dx * across * size};
    };
    pen.polygon({at(1.0f, 0), at(-0.4f, 0.75f), at(-0.8f, 0.75f), at(-0.55f, 0.2f), at(-0.9f, 0.18f),
                 at(-0.9f, -0.18f), at(-0.55f, -0.2f), at(-0.8f, -0.75f), at(-0.4f, -0.75f)},
                colour);
    const canvas_t::point_t cockpit = at(0.25f, 0);
    pen.disc(cockpit.x, cockpit.y, 0.16f * size, icon_sea);
}

// A tank from the side, facing right: tracks, hull, turret and gun; size 1 spans some 60 x 34 pixels.
void icon_tank(const icon_pen_t& pen, float cx, float cy, float k) {
    const auto x = [&](float v) { return cx + v * k; };
    const auto y = [&](float v) { return cy + v * k; };
    pen.polygon({{x(-30), y(4)}, {x(30), y(4)}, {x(26), y(16)}, {x(-26), y(16)}}, icon_track);
    for (int w = 0; w < 5; ++w) pen.disc(x(-20 + 10 * float(w)), y(10), 4.2f * k, 0x28301CFF);
    pen.polygon({{x(-26), y(4)}, {x(28), y(4)}, {x(22), y(-6)}, {x(-22), y(-6)}}, icon_olive);
    pen.polygon({{x(-12), y(-6)}, {x(12), y(-6)}, {x(8), y(-16)}, {x(-8), y(-16)}}, icon_olive);
    pen.line(x(8), y(-12), x(34), y(-16), 5 * k, icon_olive);
}

// A planet: a sphere of the colour with a lit side.
void icon_planet(const icon_pen_t& pen, float cx, float cy, float r, uint32_t colour) {
    pen.disc(cx, cy, r, colour);
    pen.disc(cx - r * 0.35f, cy - r * 0.35f, r * 0.45f, 0xFFFFFF30);
}

// A satellite: a body between two solar panels with an antenna, over a planet's rim.
void icon_satellite(const icon_pen_t& pen, bool eye) {
    pen.disc(49, 132, 50, icon_sea);
    pen.disc(30, 118, 22, 0x58C86070);
    for (float side : {-1.0f, 1.0f}) {
        pen.line(49 + side * 9, 46, 49 + side * 15, 46, 3, icon_shade);
        const float x = side < 0 ? 12 : 64;
        pen.rect(x, 38, 22, 16, icon_panel);
        for (float g : {7.3f, 14.6f}) pen.line(x + g, 38, x + g, 54, 1.6f, 0x203868FF);
        pen.line(x, 46, x + 22, 46, 1.6f, 0x203868FF);
    }
    pen.line(49, 34, 49, 22, 3, icon_shade);
    pen.disc(49, 20, 4, icon_ink);
    if (eye) {
        // A lens of two circles: the spy satellite's eye.
        pen.area(27, 33, 71, 59,
                 [](float x, float y) {
                     const float a = (x - 49) * (x - 49) + (y - 64) * (y - 64);
                     const float b = (x - 49) * (x - 49) + (y - 28) * (y - 28);
                     return a <= 28 * 28 && b <= 28 * 28;
                 },
                 icon_ink);
        pen.disc(49, 46, 9, icon_sea);
        pen.disc(49, 46, 4.5f, icon_dark);
    } else {
        pen.rect(38, 36, 22, 20, icon_gold);
        pen.rect(42, 40, 14, 12, 0xC09020FF);
    }
}

// A factory: a saw-tooth roof over a hall with windows, a smoking chimney.
void icon_factory(const icon_pen_t& pen) {
    pen.rect(62, 22, 9, 30, icon_shade);
    pen.disc(70, 16, 5, 0xB0B8C8C0);
    pen.disc(77, 10, 4, 0xB0B8C8A0);
    for (int t = 0; t < 3; ++t) {
        const float x = 16 + 22 * float(t);
        pen.polygon({{x, 52}, {x, 36}, {x + 22, 52}}, icon_ink);
    }
    pen.rect(16, 52, 66, 24, icon_ink);
    for (int w = 0; w < 3; ++w) pen.rect(22 + 21 * float(w), 58, 12, 9, icon_dark);
}

// A dome over buildings on the ground: the colony.
void icon_dome(const icon_pen_t& pen) {
    pen.rect(10, 64, 78, 10, 0xA07848FF);
    pen.rect(30, 46, 10, 18, icon_shade);
    pen.rect(43, 36, 12, 28, icon_ink);
    pen.rect(58, 50, 10, 14, icon_shade);
    const auto upper = [](float inner, float outer) {
        return [=](float x, float y) {
            const float d = (x - 49) * (x - 49) + (y - 64) * (y - 64);
            return y <= 64 && d <= outer * outer && d >= inner * inner;
        };
    };
    pen.area(17, 32, 81, 64, upper(0, 30), 0x80E0FF50);
    pen.area(17, 32, 81, 64, upper(27, 31), 0x90E8FFFF);
}

// A warning triangle with its mark.
void icon_warning(const icon_pen_t& pen, float cx, float cy, float k) {
    pen.polygon({{cx, cy - 14 * k}, {cx + 15 * k, cy + 12 * k}, {cx - 15 * k, cy + 12 * k}}, icon_gold);
    pen.line(cx, cy - 6 * k, cx, cy + 3 * k, 3.6f * k, icon_dark);
    pen.disc(cx, cy + 8 * k, 2 * k, icon_dark);
}

// A virus: a ball with knobbed spikes all round.
void icon_virus(const icon_pen_t& pen, float cx, float cy, float r) {
    const float d = 0.70710678f;
    const float directions[8][2] = {{1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}, {0, -1}, {d, -d}};
    for (const auto& v : directions) {
        pen.line(cx, cy, cx + v[0] * r * 1.45f, cy + v[1] * r * 1.45f, 3.5f, icon_green);
        pen.disc(cx + v[0] * r * 1.5f, cy + v[1] * r * 1.5f, 4, icon_green);
    }
    pen.disc(cx, cy, r, icon_green);
    pen.disc(cx - r * 0.3f, cy - r * 0.2f, r * 0.25f, 0x306820FF);
    pen.disc(cx + r * 0.35f, cy + r * 0.3f, r * 0.2f, 0x306820FF);
}

// What each cell shows, by the cell the screen draws for the action (1 to 14).
void icon_pictogram(const icon_pen_t& pen, int cell) {
    switch (cell) {
    case 1: // deploy a satellite
        icon_satellite(pen, false);
        break;
    case 2: // deploy a spy satellite: its body an eye
        icon_satellite(pen, true);
        break;
    case 3: // split the fleet: one ship, a fork, two ships
        icon_ship(pen, 24, 49, 13, 1, 0, icon_ink);
        pen.line(38, 49, 50, 49, 4, icon_gold);
        pen.arrow(49, 49, 64, 30, 4, icon_gold);
        pen.arrow(49, 49, 64, 68, 4, icon_gold);
        icon_ship(pen, 76, 27, 11, 1, 0, icon_ink);
        icon_ship(pen, 76, 71, 11, 1, 0, icon_ink);
        break;
    case 4: // ships from fleet to fleet: two ships facing, an arrow each way
        icon_ship(pen, 26, 38, 13, 1, 0, icon_ink);
        icon_ship(pen, 72, 38, 13, -1, 0, icon_ink);
        pen.arrow(30, 64, 70, 64, 4, icon_gold);
        pen.arrow(68, 64, 28, 64, 4, icon_gold);
        break;
    case 5: // the planet's ground units: a tank over a list
        icon_tank(pen, 46, 40, 0.95f);
        for (int row = 0; row < 2; ++row) pen.line(26, 66 + 10 * float(row), 72, 66 + 10 * float(row), 5, icon_shade);
        break;
    case 6: // terraform: a barren planet turning green, a sprout on it
        pen.disc(49, 56, 26, 0xA87848FF);
        pen.area(49, 28, 77, 84, [](float x, float y) { return (x - 49) * (x - 49) + (y - 56) * (y - 56) <= 26 * 26 && x > 49; },
                 icon_green);
        pen.disc(41, 48, 10, 0xFFFFFF28);
        pen.line(49, 31, 49, 16, 3.5f, icon_green);
        pen.polygon({{49, 20}, {36, 10}, {30, 14}, {40, 22}}, icon_green);
        pen.polygon({{49, 24}, {62, 14}, {68, 18}, {58, 26}}, icon_green);
        break;
    case 7: // colonise: a flag planted on a planet
        icon_planet(pen, 49, 66, 24, icon_sea);
        pen.disc(40, 72, 8, 0x58C86090);
        pen.line(47, 44, 47, 14, 3.5f, icon_ink);
        pen.polygon({{49, 14}, {74, 21}, {49, 30}}, icon_red);
        break;
    case 8: // the colony's surface
        icon_dome(pen);
        break;
    case 9: // production
        icon_factory(pen);
        break;
    case 10: // redirect the production: an arrow from one planet to another
        icon_planet(pen, 25, 68, 12, icon_sea);
        icon_planet(pen, 72, 30, 14, icon_green);
        pen.arrow(35, 58, 58, 38, 5, icon_gold);
        break;
    case 11: // warn the captain of the virus
        icon_virus(pen, 42, 56, 14);
        icon_warning(pen, 70, 30, 0.9f);
        break;
    case 12: // deploy the wormhole: a tunnel of rings
        pen.disc(49, 49, 32, 0x301850FF);
        for (int k = 0; k < 4; ++k) {
            const float r = 32 - 7.5f * float(k);
            pen.ring(49 + 2.5f * float(k), 49 - 1.5f * float(k), r - 3, r, k % 2 ? 0xE0B0FFFF : icon_purple);
        }
        pen.disc(57, 44, 5, icon_dark);
        break;
    case 13: // ground units between a fleet and a planet: a ship over a tank over the planet, an arrow each way
        icon_ship(pen, 40, 22, 11, 1, 0, icon_ink);
        pen.disc(49, 128, 48, icon_sea);
        icon_tank(pen, 38, 56, 0.62f);
        pen.arrow(72, 50, 72, 22, 4, icon_gold);
        pen.arrow(72, 36, 72, 68, 4, icon_gold);
        break;
    case 14: // the nova bomb: a bomb with a burning fuse
        pen.line(52, 36, 62, 26, 7, icon_shade);
        pen.line(62, 26, 70, 20, 2.5f, icon_gold);
        pen.polygon({{74, 8}, {77, 16}, {86, 17}, {79, 22}, {81, 31}, {74, 26}, {67, 31}, {69, 22}, {62, 17}, {71, 16}},
                    0xFF9030FF);
        pen.disc(74, 19, 3.5f, icon_gold);
        pen.disc(44, 58, 24, icon_shade);
        pen.disc(44, 58, 22, 0x383848FF);
        pen.disc(37, 51, 7, 0x70708CFF);
        break;
    default: break;
    }
}

void icon(canvas_t& c, const rect_t& r, int cell) {
    const float cx = float(r.x) + icon_side / 2, cy = float(r.y) + icon_side / 2;
    const icon_pen_t pen{c, float(r.x), float(r.y)};
    c.shape(r.x, r.y, r.x + r.w - 1, r.y + r.h - 1,
            [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 47.0f * 47.0f; }, 0x000000C0);
    c.shape(r.x, r.y, r.x + r.w - 1, r.y + r.h - 1,
            [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 45.5f * 45.5f; }, 0x5A9CE0FF);
    pen.disc(49, 49, 44, 0x1A2840FF);
    pen.disc(49, 36, 34, 0xFFFFFF10);
    icon_pictogram(pen, cell);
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

// The screen draws cells 1 to 14 (the radial actions' and the buttons'): one row.
std::string icon_cells() { // slot 33, brush 9: 49 x 49 on screen from doubled cells, 14 a row
    const brush_t b{0, 0, -49, -49, 49, 49, 14, 14};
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

// --- The control bar's button faces (control_bar.h) ------------------------------------------------------------
//
// A square face of 64 x 64 texels, the picture upright on the model: the turns an arc with its arrow the way the map
// turns, the pitch the map's plane with an arrow up and down at its edge, the top view the map seen square from above
// with its stars, the side view the same map seen at a slant, the zoom a magnifier over a star.

constexpr int bar_face = 64;
constexpr uint32_t bar_ground = 0x1A2840FF, bar_rim = 0x5A9CE0FF, bar_ink = icon_ink, bar_gold = icon_gold;

canvas_t bar_button_face() {
    canvas_t c(bar_face, bar_face);
    c.gradient(0, 0, bar_face, bar_face, 0x22345AFF, 0x101A2CFF);
    c.frame(0, 0, bar_face, bar_face, bar_rim, 3);
    return c;
}

// An arc round (cx, cy) from angle a0 to a1 (radians, y down: a growing angle turns clockwise on the screen) with an
// arrow head at a1 pointing on along the turn.
void bar_arc_arrow(canvas_t& c, float cx, float cy, float r, float a0, float a1, uint32_t colour) {
    constexpr int steps = 24;
    const float width = 6;
    for (int i = 0; i < steps; ++i) {
        const float t0 = a0 + (a1 - a0) * float(i) / steps, t1 = a0 + (a1 - a0) * float(i + 1) / steps;
        c.stroke({cx + r * std::cos(t0), cy + r * std::sin(t0)}, {cx + r * std::cos(t1), cy + r * std::sin(t1)}, width, colour);
    }
    const float turn = a1 > a0 ? 1.0f : -1.0f;
    const float ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const float tx = -std::sin(a1) * turn, ty = std::cos(a1) * turn; // along the turn
    const float nx = std::cos(a1), ny = std::sin(a1);                 // outwards
    const float head = 11;
    c.polygon({{ex + tx * head, ey + ty * head}, {ex + nx * head * 0.8f, ey + ny * head * 0.8f},
               {ex - nx * head * 0.8f, ey - ny * head * 0.8f}},
              colour);
}

// A map's stars on the face at the places of a square seen from above, or seen at a slant (slant > 0 brings the far
// side in and down).
void bar_map(canvas_t& c, float slant) {
    const float top = 14 + 10 * slant, bottom = 50, half_bottom = 22, half_top = 22 - 10 * slant;
    c.polygon({{32 - half_top, top}, {32 + half_top, top}, {32 + half_bottom, bottom}, {32 - half_bottom, bottom}},
              0x3C88E0FF);
    c.polygon({{32 - half_top + 2, top + 2}, {32 + half_top - 2, top + 2}, {32 + half_bottom - 2, bottom - 2},
               {32 - half_bottom + 2, bottom - 2}},
              0x142850FF);
    const float stars[4][2] = {{0.25f, 0.3f}, {0.7f, 0.25f}, {0.45f, 0.65f}, {0.8f, 0.75f}};
    for (const auto& s : stars) {
        const float y = top + (bottom - top) * s[1], half = half_top + (half_bottom - half_top) * s[1];
        c.disc(32 - half + 2 * half * s[0], y, 2.6f, bar_gold);
    }
}

std::string bar_button_picture(control_bar::action_t action) {
    canvas_t c = bar_button_face();
    switch (action) {
    case control_bar::turn_anticlockwise: bar_arc_arrow(c, 32, 33, 17, 0.6f, -3.3f, bar_ink); break;
    case control_bar::turn_clockwise: bar_arc_arrow(c, 32, 33, 17, 2.55f, 6.45f, bar_ink); break;
    case control_bar::pitch:
        c.polygon({{10, 40}, {40, 40}, {50, 26}, {20, 26}}, 0x3C88E0FF); // the map's plane, tilted
        c.stroke({52, 14}, {52, 50}, 5, bar_ink);
        c.polygon({{52, 6}, {59, 17}, {45, 17}}, bar_ink);
        c.polygon({{52, 58}, {59, 47}, {45, 47}}, bar_ink);
        break;
    case control_bar::top_view: bar_map(c, 0); break;
    case control_bar::side_view: bar_map(c, 1); break;
    case control_bar::zoom:
        c.stroke({39, 39}, {53, 53}, 8, bar_ink);
        c.disc(27, 27, 17, bar_ink);
        c.disc(27, 27, 12.5f, 0x142850FF);
        c.stroke({19, 27}, {35, 27}, 4, bar_gold);
        c.stroke({27, 19}, {27, 35}, 4, bar_gold);
        break;
    }
    return c.pvr();
}

} // namespace

std::vector<file_t> control_bar_textures() {
    std::vector<file_t> out;
    for (const control_bar::button_t& b : control_bar::buttons)
        out.push_back({texture_path("textures/starmap/", b.texture), bar_button_picture(b.action)});
    return out;
}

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
