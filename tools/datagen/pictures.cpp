// The interface pictures of the legacy screens: the shared brush sheet (picture slot 14) in its two layouts, the
// pointer pictures (slot 91), and the corner mask and glow of the translucent panels.
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_new/main.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace datagen {

namespace {

// Wide enough for the doubled top bar (525 logical pixels, 1050 in the picture).
constexpr int sheet_width = 2048, sheet_height = 128;

// A brush's frame in picture pixels: a negative size means the picture holds it at twice the resolution.
struct picture_rect_t {
    int x, y, w, h;
};
picture_rect_t brush_frame(const BrushTipus& b, int frame) {
    const int across = b.width < 0 ? 2 : 1, down = b.height < 0 ? 2 : 1;
    const int per_row = std::max(b.frames_per_row, 1);
    const int sx = b.source_x + b.step_x * ((frame - 1) % per_row);
    const int sy = b.source_y + b.step_y * ((frame - 1) / per_row);
    return {sx * across, sy * down, std::abs(b.width) * across, std::abs(b.height) * down};
}

int frame_count(const BrushTipus& b) { return std::max(b.frames_per_row, 1); }

// The pause and speed buttons: pause, then speeds 1 to 3.
const char* const speed_labels[4] = {"II", "\u25B6", "\u25B6\u25B6", "\u25B6\u25B6\u25B6"};

// The shared sheet of one layout. Brushes 1, 2 and 7 (plain sizes) lie where the doubled brushes are and no
// screen draws them: they are left out.
std::string brush_sheet(const BrushTipus (&table)[BRUSHOK_SZAMA]) {
    canvas_t sheet(sheet_width, sheet_height);
    // 3: the top bar behind the money, date and speed row.
    for (int f = 1; f <= frame_count(table[3]); ++f) {
        const picture_rect_t r = brush_frame(table[3], f);
        sheet.bevel(r.x, r.y, r.w, r.h, 0x2A3C5CFF, 0x0C1426FF);
        sheet.fill(r.x, r.y + r.h - 3, r.w, 2, 0x3FA8FFB0);
    }
    // 4 to 6: the research lamp, frame 1 no research chosen, 2 unavailable, 3 running.
    const uint32_t lamps[3] = {0xFFB030FF, 0x707070FF, 0x40E060FF};
    for (int n : {6, 4, 5}) {
        for (int f = 1; f <= frame_count(table[n]); ++f) {
            const picture_rect_t r = brush_frame(table[n], f);
            sheet.bevel(r.x, r.y, r.w, r.h, 0x34405AFF, 0x141A28FF);
            const float radius = std::min(r.w, r.h) * 0.3f;
            sheet.disc(r.x + r.w / 2.0f, r.y + r.h / 2.0f, radius + 2, 0x000000C0);
            sheet.disc(r.x + r.w / 2.0f, r.y + r.h / 2.0f, radius, lamps[(f - 1) % 3]);
        }
    }
    // 8 to 11 lit, 12 to 15 unlit, 16 to 19 pressed: pause and the three speeds.
    struct look_t {
        int first;
        uint32_t top, bottom, text;
    };
    const look_t looks[3] = {{8, 0x2E6FB8FF, 0x123A70FF, 0xFFFFFFFF},
                             {12, 0x283448FF, 0x10161FFF, 0x8C98A8FF},
                             {16, 0xC08020FF, 0x6A4010FF, 0xFFF0C0FF}};
    for (const look_t& look : looks)
        for (int i = 0; i < 4; ++i) {
            const picture_rect_t r = brush_frame(table[look.first + i], 1);
            sheet.bevel(r.x, r.y, r.w, r.h, look.top, look.bottom);
            sheet.label(r.x, r.y, r.w, r.h, speed_labels[i], r.h * 2 / 3, look.text);
        }
    return sheet.pvr();
}

// True inside the triangle (a, b, c).
bool inside(float px, float py, const std::array<float, 6>& t) {
    const auto side = [&](int i, int j) {
        return (t[j] - t[i]) * (py - t[i + 1]) - (t[j + 1] - t[i + 1]) * (px - t[i]);
    };
    const float d1 = side(0, 2), d2 = side(2, 4), d3 = side(4, 0);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The pointer pictures: a 20 x 20 cell for each kind (columns 0 to 9) and animation phase (rows 0 to 39). Kinds 0
// and 1 are arrows pointing from the cell's corner, the others rings around its centre that pulse with the phase.
std::string pointer_pictures() {
    constexpr int cell = 20, kinds = 10, phases = 40;
    canvas_t picture(cell * kinds, cell * phases);
    const uint32_t ring_colours[8] = {0x60D0FFFF, 0xFFD040FF, 0x60FF80FF, 0xFF6060FF,
                                      0xC080FFFF, 0xFFFFFFFF, 0x40A0FFFF, 0xFF9040FF};
    const std::array<float, 6> outline = {0.0f, 0.0f, 0.0f, 17.0f, 12.5f, 12.5f};
    const std::array<float, 6> arrow = {1.0f, 2.5f, 1.0f, 14.5f, 10.0f, 11.0f};
    for (int phase = 0; phase < phases; ++phase)
        for (int kind = 0; kind < kinds; ++kind) {
            const int left = kind * cell, top = phase * cell;
            if (kind < 2) {
                const uint32_t body = kind == 0 ? 0xFFFFFFFF : 0x80E0FFFF;
                for (int y = 0; y < cell; ++y)
                    for (int x = 0; x < cell; ++x) {
                        if (inside(x + 0.5f, y + 0.5f, arrow))
                            picture.fill(left + x, top + y, 1, 1, body);
                        else if (inside(x + 0.5f, y + 0.5f, outline))
                            picture.fill(left + x, top + y, 1, 1, 0x000000FF);
                    }
                continue;
            }
            const float pulse = 0.5f + 0.5f * std::sin(phase * 2.0f * 3.14159265f / phases);
            const float radius = 6.0f + 2.0f * pulse;
            const uint32_t colour = ring_colours[kind - 2];
            picture.disc(left + 10.0f, top + 10.0f, radius + 1.0f, 0x000000C0);
            picture.disc(left + 10.0f, top + 10.0f, radius, colour);
            // The ring's middle is cut out again.
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (std::hypot(x + 0.5f - 10.0f, y + 0.5f - 10.0f) < radius - 2.0f)
                        picture.set(left + x, top + y, 0);
            picture.disc(left + 10.0f, top + 10.0f, 1.5f, colour);
        }
    return picture.pvr();
}

// The rounded panels' corner mask: the panel's corner maps to the texture's (1, 0), the inside of the corner to
// (0, 1), so the quarter disc about (0, 1) is opaque.
std::string corner_mask() {
    constexpr int side = 64;
    canvas_t mask(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (x + 0.5f) / side, v = (y + 0.5f) / side;
            const float coverage = std::clamp((1.0f - std::hypot(u, 1.0f - v)) * side + 0.5f, 0.0f, 1.0f);
            if (coverage > 0) mask.fill(x, y, 1, 1, 0xFFFFFF00 | uint32_t(std::lround(coverage * 255)));
        }
    return mask.pvr();
}

// The laser's glow: white, fading from the centre.
std::string glow() {
    constexpr int side = 64;
    canvas_t picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float r = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f) / (side / 2.0f);
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            if (a > 0) picture.fill(x, y, 1, 1, 0xFFFFFF00 | uint32_t(std::lround(a * a * 255)));
        }
    return picture.pvr();
}

} // namespace

bool write_pictures(output_t& out) {
    // The two layouts of the shared brushes come from the game's own table: the toolbar's from program start,
    // the plain one as the start-up sets it without the toolbar. The tables and the slot name are put back.
    BrushTipus saved[BRUSHOK_SZAMA];
    std::memcpy(saved, Brushok, sizeof saved);
    char saved_name[sizeof Kepek[14].file_name];
    std::memcpy(saved_name, Kepek[14].file_name, sizeof saved_name);
    const bool saved_toolbar = QTV_TOOLBAR;

    const std::string toolbar_sheet = brush_sheet(Brushok);
    QTV_TOOLBAR = false;
    HACK_SetBrushok();
    const std::string plain_sheet = brush_sheet(Brushok);

    std::memcpy(Brushok, saved, sizeof saved);
    std::memcpy(Kepek[14].file_name, saved_name, sizeof saved_name);
    QTV_TOOLBAR = saved_toolbar;

    return out.write("dataraw/screen/brushok_bmp.pvr", toolbar_sheet) &&
           out.write("dataraw/screen/brushok_orig_bmp.pvr", plain_sheet) &&
           out.write("dataraw/screen/mouse_bmp.pvr", pointer_pictures()) &&
           out.write("dataraw/textures/starmap/kerekit_bmp.pvr", corner_mask()) &&
           out.write("dataraw/textures/starmap/laservago_bmp.pvr", glow());
}

} // namespace datagen
