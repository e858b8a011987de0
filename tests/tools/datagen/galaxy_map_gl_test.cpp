// The galaxy map's generated sheets read back from GL: every frame that the screen's brush set cuts from them
// holds a picture, and a fleet's mark lies where a click on it reaches the fleet.
#include "tools/datagen/datagen.h"

#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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
    {"dataraw/screen/star_ico_bmp.pvr", 9, 0, 0, -49, -49, 49, 49, 14, 28},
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

INSTANTIATE_TEST_SUITE_P(Gl, GalaxyMapPicturesGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
