// The generated font picture read back from GL as the renderer loads it: each of the four fonts has a glyph in
// every cell that shows a character, blank cells and the picture outside the cells stay empty, and the cells
// kept for a Hungarian locale hold letters of their own.
#include "tools/datagen/datagen.h"

#include "tests/support/bitmap_text.h"
#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::bitmap_font_glyphs;
using testsupport::bitmap_fonts;

namespace {

class FontPictureGl : public testsupport::gl_device_test {};

struct cell_box_t {
    int left, top, w, h;
};
cell_box_t cell_box(int font, int cell) {
    const testsupport::bitmap_font_t& f = bitmap_fonts[font];
    return {cell % f.per_row * f.step_x, cell / f.per_row * f.step_y + f.first_row, f.width, f.height};
}

} // namespace

TEST_P(FontPictureGl, EveryFontHasAGlyphInEachCellThatShowsACharacter) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_bitmap_font(out));
    const std::string bytes = testsupport::read_file(dir.file("dataraw/screen/charset_bmp.pvr"));

    const testsupport::texture_pixels_t picture = testsupport::read_texture_file(bytes, "dataraw/screen/charset_bmp.pvr");
    ASSERT_EQ(picture.width, 256u);
    ASSERT_EQ(picture.height, 256u);

    const auto alpha = [&](int x, int y) { return picture.alpha(x, y); };
    const auto coverage = [&](const cell_box_t& b) {
        int sum = 0;
        for (int y = b.top; y < b.top + b.h; ++y)
            for (int x = b.left; x < b.left + b.w; ++x) sum += alpha(x, y);
        return sum;
    };
    const auto glyph = [&](const cell_box_t& b) {
        std::vector<uint8_t> g;
        for (int y = b.top; y < b.top + b.h; ++y)
            for (int x = b.left; x < b.left + b.w; ++x) g.push_back(alpha(x, y));
        return g;
    };

    std::vector<bool> in_cell(256 * 256, false);
    for (int font = 1; font <= 4; ++font) {
        for (int cell = 0; cell < 162; ++cell) {
            const cell_box_t b = cell_box(font, cell);
            for (int y = b.top; y < b.top + b.h; ++y)
                for (int x = b.left; x < b.left + b.w; ++x) in_cell[size_t(y) * 256 + size_t(x)] = true;
            const uint8_t byte = bitmap_font_glyphs[cell];
            // Spaces, and 0x7C where it only fills cells other than the one its byte reaches (cell 115).
            const bool blank = byte == 0x20 || (byte == 0x7C && cell != 115 && !(cell >= 111 && cell <= 114));
            if (blank)
                EXPECT_EQ(coverage(b), 0) << "font " << font << " cell " << cell;
            else
                EXPECT_GT(coverage(b), 255) << "font " << font << " cell " << cell << " byte " << int(byte);
        }
        // The double-acute letters (Hungarian cells 111 to 114) differ from their dieresis and circumflex kin
        // (cells 81, 84, 82, 85: Ö, ö, Ü, ü).
        const int kin[4] = {81, 84, 82, 85};
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(glyph(cell_box(font, 111 + i)), glyph(cell_box(font, kin[i]))) << "font " << font;
    }
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (!in_cell[size_t(y) * 256 + size_t(x)]) {
                ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gl, FontPictureGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
