// The colony screen's generated panel picture and radar noise read back from GL: every frame that the screen's
// brush table and its build button cut from them holds a picture; and the picture of every generated terrain
// descriptor, which the radar shows as its background.
#include "sources_base/colony/colony_layers.h"
#include "sources_base/colony/colony_terrain.h"
#include "sources_base/world/legacy_reset.h"
#include "tools/datagen/datagen.h"

#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/legacy_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The tests write generated pictures into a temporary folder, read them back through a GL device
// as RGBA pixels and examine the rectangles that the brush table or the build button's constants
// cut out. The suite runs once for each GL request listed at the end.
class ColonyPanelsGl : public testsupport::gl_device_test {};

struct colpan_rect_t {
    int x, y, w, h; // in picture pixels
};

// Counts the pixels whose alpha is above 128. The rectangle is not clipped here, so it has to lie
// inside the sheet.
int colpan_drawn(const testsupport::texture_pixels_t& sheet, const colpan_rect_t& r) {
    int drawn = 0;
    for (int j = r.y; j < r.y + r.h; ++j)
        for (int i = r.x; i < r.x + r.w; ++i) drawn += sheet.alpha(i, j) > 128;
    return drawn;
}

} // namespace

TEST_P(ColonyPanelsGl, EveryBrushFrameAndBuildButtonFrameHoldsAPicture) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_colony_panels(out));
    const auto sheet_of = [&](const char* name) {
        return testsupport::read_texture_file(testsupport::read_file(dir.file(name)), name);
    };
    const testsupport::texture_pixels_t panels = sheet_of("dataraw/screen/colony_x_bmp.pvr");
    const testsupport::texture_pixels_t noise = sheet_of("dataraw/screen/zaj_bmp.pvr");
    // An empty pixel buffer stops the test here, before any frame is counted in it.
    ASSERT_FALSE(panels.rgba.empty());
    ASSERT_FALSE(noise.rgba.empty());
    int brushes = 0;
    // Entry 0 is passed over, and brushes that cut from other pictures are left out of the count.
    for (int n = 1; n < COLONY_BRUSHOK; ++n) {
        const BrushTipus& b = ColonyBrushok[n];
        if (b.picture != COLONY_PANEL_PICTURE && b.picture != 2) continue;
        const testsupport::texture_pixels_t& sheet = b.picture == 2 ? noise : panels;
        // A negative width or height means that the brush's numbers on that axis are in units of
        // two picture pixels. A width of -20 with source_x 10 gives x 20 and w 40; the sign itself
        // is dropped by std::abs.
        const int across = b.width < 0 ? 2 : 1, down = b.height < 0 ? 2 : 1;
        // Noise brushes are checked for four frames whatever their row length, panel brushes for
        // one row. The lower limit of 1 makes sure that a brush with frames_per_row 0 still has
        // its single frame checked.
        const int frames = b.picture == 2 ? 4 : std::max(b.frames_per_row, 1);
        for (int f = 1; f <= frames; ++f) {
            // At least 1, because the column and row below are found by dividing by it.
            const int per_row = std::max(b.frames_per_row, 1);
            // Frames count from 1, so f - 1 splits into column and row: with two frames to a row,
            // frame 3 is column 0 of row 1.
            const colpan_rect_t r{(b.source_x + b.step_x * ((f - 1) % per_row)) * across,
                                  (b.source_y + b.step_y * ((f - 1) / per_row)) * down, std::abs(b.width) * across,
                                  std::abs(b.height) * down};
            // These are assertions, not expectations, because counting past the sheet's edge would
            // read pixels that do not exist.
            ASSERT_LE(r.x + r.w, int(sheet.width)) << "brush " << n << " frame " << f;
            ASSERT_LE(r.y + r.h, int(sheet.height)) << "brush " << n << " frame " << f;
            // A frame passes when at least half of its pixels are drawn, which leaves room for
            // transparent edges and gaps.
            EXPECT_GE(colpan_drawn(sheet, r), r.w * r.h / 2) << "brush " << n << " frame " << f;
        }
        ++brushes;
    }
    // Pins the number of brushes examined, so a table change that makes the filter above skip
    // brushes cannot pass unnoticed. Adding or removing a brush on these two pictures means
    // changing this number.
    EXPECT_EQ(brushes, 14);
    // Frames 0 to 39 fill columns of eight from the top down: frame 19 is column 2, row 3. Frames
    // 40 to 49 stand in one column of their own, starting at COLONY_PULSE_Y. The constants are in
    // half pixels of the picture, hence the factor 2 throughout.
    for (int f = 0; f < 50; ++f) {
        const colpan_rect_t r = f < 40 ? colpan_rect_t{2 * (COLONY_BUILD_FRAMES_X + COLONY_BUILD_W * (f / 8)),
                                                       2 * COLONY_BUILD_H * (f % 8), 2 * COLONY_BUILD_W,
                                                       2 * COLONY_BUILD_H}
                                       : colpan_rect_t{2 * COLONY_PULSE_X, 2 * (COLONY_PULSE_Y + COLONY_BUILD_H * (f - 40)),
                                                       2 * COLONY_BUILD_W, 2 * COLONY_BUILD_H};
        ASSERT_LE(r.y + r.h, int(panels.height)) << "build frame " << f;
        EXPECT_GE(colpan_drawn(panels, r), r.w * r.h / 2) << "build frame " << f;
    }
}

// The entry puts the planet's terrain descriptor's picture into picture slot 1, and the radar's background (brush
// 28) cuts its top left 100 x 100 pixels: every descriptor of the generated description names a generated picture at
// least that large, opaque and not of one colour.
TEST_P(ColonyPanelsGl, EveryTerrainDescriptorsPictureHoldsTheRadarsBackground) {
    testsupport::LegacyDataDir folder;
    datagen::output_t out(folder.dir.path());
    // The files have to be on disk before InitHatterekEsTerepek fills the descriptors from them.
    ASSERT_TRUE(datagen::write_colony_screen(out));
    Legacy_ResetAll();
    InitHatterekEsTerepek();
    ASSERT_GT(hanyterep, 0);
    const BrushTipus& radar = ColonyBrushok[28];
    // The rectangle below is taken from this brush, so the test stops if the brush no longer cuts
    // from slot 1.
    ASSERT_EQ(radar.picture, 1);
    for (int i = 0; i < hanyterep; ++i) {
        // "terep1.bmp" is the picture file "dataraw/screen/terep1_bmp.pvr".
        std::string file = Terepek[i].backgroundPicture;
        // The cast to uint8_t matters because std::tolower is undefined for negative values, which
        // a plain char can hold.
        for (char& ch : file) ch = ch == '.' ? '_' : char(std::tolower(uint8_t(ch)));
        file = "dataraw/screen/" + file + ".pvr";
        SCOPED_TRACE(file);
        const testsupport::texture_pixels_t picture =
            testsupport::read_texture_file(testsupport::read_file(folder.dir.file(file)), file);
        ASSERT_FALSE(picture.rgba.empty());
        ASSERT_GE(int(picture.width), radar.source_x + radar.width);
        ASSERT_GE(int(picture.height), radar.source_y + radar.height);
        std::set<uint32_t> colours;
        int opaque = 0;
        for (int y = radar.source_y; y < radar.source_y + radar.height; ++y)
            for (int x = radar.source_x; x < radar.source_x + radar.width; ++x) {
                // Four bytes a pixel, row after row: in a picture 128 wide, the pixel at x 3, y 2
                // starts at byte (2 * 128 + 3) * 4 = 1036.
                const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + size_t(x)) * 4];
                // Alpha stays out of the packed value, so pixels that differ only in opacity count
                // as one colour.
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                opaque += p[3] == 255;
            }
        EXPECT_EQ(opaque, radar.width * radar.height);
        EXPECT_GT(colours.size(), 10u);
    }
    FreeHatterekEsTerepek();
    Legacy_ResetAll();
}

INSTANTIATE_TEST_SUITE_P(Gl, ColonyPanelsGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
