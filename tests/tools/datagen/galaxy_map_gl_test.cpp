// The galaxy map's generated sheets read back from GL: every frame that the screen's brush set cuts from them
// holds a picture, a fleet's mark lies where a click on it reaches the fleet, and every icon cell the radial menu and
// the bottom bar draw shows a pictogram of its action, not a number.
#include "tools/datagen/datagen.h"

#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class GalaxyMapPicturesGl : public testsupport::gl_device_test {};

// A brush of the galaxy map's set: its sheet, frame 1's source rectangle, the frame steps and frames per row
// (doubled where the size is negative), and the frames the screen draws.
struct brush_case_t {
    const char* sheet;
    int brush, x, y, w, h, step_x, step_y, per_row, frames;
};
constexpr brush_case_t brushes[] = {
    {"dataraw/screen/star_w_bmp.pvr", 1, 0, 0, 38, 37, 38, 37, 1, 1},
    {"dataraw/screen/star_w_bmp.pvr", 2, 40, 0, 38, 28, 38, 28, 1, 1},
    {"dataraw/screen/star_w_bmp.pvr", 3, 88, 2, 43, 40, 43, 40, 1, 1},
    {"dataraw/screen/kijelol_bmp.pvr", 4, 0, 0, 33, 27, 34, 27, 4, 4},
    // The fleet marks: a column an owner (brush 5's last one the meteors), a row for each of the running light's 48
    // steps.
    {"dataraw/screen/star_pl_bmp.pvr", 5, 0, 0, 30, 22, 30, 22, 17, 17 * 48},
    {"dataraw/screen/star_pl2_bmp.pvr", 7, 0, 0, 15, 11, 15, 11, 16, 16 * 48},
    {"dataraw/screen/_tar_r_bmp.pvr", 8, 0, 0, 165, 165, 165, 165, 16, 16},
    // The icon cells 1 to 14: the radial menu's actions and the bottom bar's buttons (no screen draws another).
    {"dataraw/screen/star_ico_bmp.pvr", 9, 0, 0, -49, -49, 49, 49, 14, 14},
    {"dataraw/screen/fuv6_bmp.pvr", 10, 0, 0, 200, 140, 200, 140, 1, 1},
    {"dataraw/screen/star_w_bmp.pvr", 11, 132, 2, 40, 40, 40, 40, 1, 1},
};

} // namespace

TEST_P(GalaxyMapPicturesGl, EveryFrameOfTheScreensBrushesHoldsAPicture) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_galaxy_map_pictures(out));
    for (const brush_case_t& b : brushes) {
        const testsupport::texture_pixels_t sheet =
            testsupport::read_texture_file(testsupport::read_file(dir.file(b.sheet)), b.sheet);
        ASSERT_FALSE(sheet.rgba.empty()) << b.sheet;
        const int across = b.w < 0 ? 2 : 1, down = b.h < 0 ? 2 : 1;
        for (int f = 1; f <= b.frames; ++f) {
            const int x = (b.x + b.step_x * ((f - 1) % b.per_row)) * across;
            const int y = (b.y + b.step_y * ((f - 1) / b.per_row)) * down;
            const int w = std::abs(b.w) * across, h = std::abs(b.h) * down;
            ASSERT_LE(x + w, int(sheet.width)) << "brush " << b.brush << " frame " << f;
            ASSERT_LE(y + h, int(sheet.height)) << "brush " << b.brush << " frame " << f;
            int drawn = 0;
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) drawn += sheet.alpha(i, j) > 128;
            EXPECT_GE(drawn, w * h / 40) << "brush " << b.brush << " frame " << f;
        }
    }
}

// The map draws a fleet's mark with the fleet's point in one pixel of the frame (brush 5 at (sx - 14, sy - 10),
// brush 7 at (sx - 7, sy - 5)), and an order takes the fleet under a click within 7.5 pixels of its point at the
// farthest zoom: every solid pixel of the mark lies within 6 pixels of that pixel's middle, so that a click on any
// of them (the point anywhere in its pixel) reaches the fleet. Only the running light's dim dot lies outside.
TEST_P(GalaxyMapPicturesGl, EveryFleetMarkLiesWithinTheReachOfAnOrderOnIt) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_galaxy_map_pictures(out));
    struct mark_t {
        const char* sheet;
        int w, h, per_row, frames;
        float px, py;
    } const marks[] = {
        {"dataraw/screen/star_pl_bmp.pvr", 30, 22, 17, 17 * 48, 14.5f, 10.5f},
        {"dataraw/screen/star_pl2_bmp.pvr", 15, 11, 16, 16 * 48, 7.5f, 5.5f},
    };
    for (const mark_t& m : marks) {
        const testsupport::texture_pixels_t sheet =
            testsupport::read_texture_file(testsupport::read_file(dir.file(m.sheet)), m.sheet);
        ASSERT_FALSE(sheet.rgba.empty()) << m.sheet;
        for (int f = 1; f <= m.frames; ++f) {
            const int x0 = m.w * ((f - 1) % m.per_row), y0 = m.h * ((f - 1) / m.per_row);
            float farthest = 0;
            for (int j = 0; j < m.h; ++j)
                for (int i = 0; i < m.w; ++i)
                    if (sheet.alpha(x0 + i, y0 + j) > 128)
                        farthest = std::max(farthest, std::hypot(i + 0.5f - m.px, j + 0.5f - m.py));
            ASSERT_LE(farthest, 6.0f) << m.sheet << " frame " << f;
        }
    }
}

// The colour families a pictogram is drawn in, told apart on the button's dark blue face.
enum family_t { white, gold, blue, green, olive, red, brown, cyan, purple, orange, families };

bool in_family(family_t f, int r, int g, int b) {
    switch (f) {
    case white: return r > 200 && g > 200 && b > 200;
    case gold: return r > 200 && g > 160 && b < 110;
    case blue: return b > 170 && r < 110 && g > 90 && g < 190;
    case green: return g > 150 && r < 140 && b < 140 && g > r + 40;
    case olive: return r > 120 && r < 190 && g > 150 && g < 210 && b > 60 && b < 130 && g > b + 50;
    case red: return r > 200 && g < 110 && b < 100;
    case brown: return r > 130 && r < 200 && g > 90 && g < 150 && b < 100 && r > g + 30;
    case cyan: return g > 180 && b > 200 && r < 190 && r > 60;
    case purple: return r > 140 && b > 200 && g < 150;
    case orange: return r > 220 && g > 110 && g < 180 && b < 90;
    default: return false;
    }
}

// The button face at (u, v) of a cell's 98 x 98: what the pictogram covers differs from the face by this much.
bool on_face(int u, int v) { return (u - 48.5f) * (u - 48.5f) + (v - 48.5f) * (v - 48.5f) <= 40.0f * 40.0f; }

struct cell_look_t {
    int cell;
    const char* action;
    std::vector<family_t> families; // each covers some of the face
};

// Which cell shows which action (the screen's table of cells by action, and the bottom bar's cells 13 and 9), and the
// colours its pictogram must be drawn in: the satellite's solar panels, the tank's olive, the planet's blue and green,
// the colonist's red flag, the dome's glass, the factory's white hall, the redirect's arrow, the virus's green, the
// wormhole's purple, the bomb's burning fuse.
const cell_look_t cell_looks[] = {
    {1, "satellite", {blue, gold}},
    {2, "spy satellite", {blue, white}},
    {3, "split the fleet", {white, gold}},
    {4, "fleet to fleet", {white, gold}},
    {5, "the planet's ground units", {olive}},
    {6, "terraform", {brown, green}},
    {7, "colonise", {red, blue}},
    {8, "the colony's surface", {cyan, brown}},
    {9, "production", {white}},
    {10, "redirect the production", {blue, green, gold}},
    {11, "virus alert", {green, gold}},
    {12, "deploy the wormhole", {purple}},
    {13, "ground units to and from a fleet", {olive, white, gold, blue}},
    {14, "nova bomb", {orange}},
};

// Every cell the screen draws shows a pictogram in the colours of what its button does, a good part of its face
// covered (a number in the middle of a disc covers little of it and is drawn in one colour), and no two cells look
// alike: where they differ is a good part of the face.
TEST_P(GalaxyMapPicturesGl, EveryIconCellShowsAPictogramOfItsActionNotANumber) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_galaxy_map_pictures(out));
    const char* name = "dataraw/screen/star_ico_bmp.pvr";
    const testsupport::texture_pixels_t sheet = testsupport::read_texture_file(testsupport::read_file(dir.file(name)), name);
    ASSERT_GE(int(sheet.width), 14 * 98);
    ASSERT_GE(int(sheet.height), 98);
    const auto pixel = [&](int cell, int u, int v) {
        return &sheet.rgba[(size_t(v) * sheet.width + size_t(98 * (cell - 1) + u)) * 4];
    };
    // The face as the cells leave it: the colour most of the ring just inside the rim shows.
    const auto face_like = [](const uint8_t* p) {
        return std::abs(p[0] - 0x1A) + std::abs(p[1] - 0x28) + std::abs(p[2] - 0x40) < 60;
    };
    int face_pixels = 0;
    for (int v = 0; v < 98; ++v)
        for (int u = 0; u < 98; ++u) face_pixels += on_face(u, v);
    for (const cell_look_t& look : cell_looks) {
        SCOPED_TRACE(std::string("cell ") + std::to_string(look.cell) + ", " + look.action);
        int covered = 0, in[families] = {};
        for (int v = 0; v < 98; ++v)
            for (int u = 0; u < 98; ++u) {
                if (!on_face(u, v)) continue;
                const uint8_t* p = pixel(look.cell, u, v);
                covered += !face_like(p);
                for (int f = 0; f < families; ++f) in[f] += in_family(family_t(f), p[0], p[1], p[2]);
            }
        EXPECT_GT(covered, face_pixels / 6) << "the pictogram covers a good part of the face";
        for (family_t f : look.families) EXPECT_GT(in[f], face_pixels / 60) << "colour family " << int(f);
    }
    for (int a = 1; a <= 14; ++a)
        for (int b = a + 1; b <= 14; ++b) {
            int differ = 0;
            for (int v = 0; v < 98; ++v)
                for (int u = 0; u < 98; ++u) {
                    if (!on_face(u, v)) continue;
                    const uint8_t *p = pixel(a, u, v), *q = pixel(b, u, v);
                    differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90;
                }
            EXPECT_GT(differ, face_pixels / 8) << "cells " << a << " and " << b << " look alike";
        }
}

INSTANTIATE_TEST_SUITE_P(Gl, GalaxyMapPicturesGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
