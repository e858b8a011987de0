// The generated interface pictures read back from GL as the renderer loads them: every frame of the shared
// brushes that the screens draw is covered in both layouts of the sheet, every pointer cell holds a picture, and
// the panels' corner mask is opaque inside the corner and clear outside it.
#include "tools/datagen/datagen.h"

#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PicturesGl : public testsupport::gl_device_test {
protected:
    void SetUp() override {
        gl_device_test::SetUp();
        datagen::output_t out(dir.path());
        ASSERT_TRUE(datagen::write_pictures(out));
    }
    testsupport::texture_pixels_t read(const std::string& name) const {
        return testsupport::read_texture_file(testsupport::read_file(dir.file(name)), name);
    }
    testsupport::TempDir dir;
};

// A brush frame in picture pixels: the brush tables' source rectangles, doubled where their sizes are negative.
struct frame_case_t {
    const char* sheet;
    const char* what;
    int x, y, w, h;
};
constexpr frame_case_t frames[] = {
    // Without the toolbar.
    {"dataraw/screen/brushok_orig_bmp.pvr", "top bar (3)", 0, 0, 1050, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "research lamp (5), frame 1", 0, 80, 80, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "research lamp (5), frame 3", 172, 80, 80, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "pause lit (8)", 2, 40, 30, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "speed 3 lit (11)", 102, 40, 46, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "pause unlit (12)", 154, 40, 30, 40},
    {"dataraw/screen/brushok_orig_bmp.pvr", "speed 3 unlit (15)", 254, 40, 46, 40},
    // With the toolbar.
    {"dataraw/screen/brushok_bmp.pvr", "top bar (3)", 0, 0, 1050, 40},
    {"dataraw/screen/brushok_bmp.pvr", "research lamp (5), frame 2", 114, 80, 42, 36},
    {"dataraw/screen/brushok_bmp.pvr", "pause lit (8)", 0, 40, 58, 40},
    {"dataraw/screen/brushok_bmp.pvr", "speed 3 unlit (15)", 406, 40, 58, 40},
    {"dataraw/screen/brushok_bmp.pvr", "last of 16 to 19", 638, 40, 58, 40},
};

} // namespace

TEST_P(PicturesGl, EveryDrawnBrushFrameIsCoveredInBothLayouts) {
    for (const frame_case_t& f : frames) {
        const testsupport::texture_pixels_t sheet = read(f.sheet);
        ASSERT_FALSE(sheet.rgba.empty()) << f.sheet;
        ASSERT_GE(int(sheet.width), f.x + f.w) << f.sheet;
        int clear = 0;
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x) clear += sheet.alpha(x, y) != 255;
        EXPECT_EQ(clear, 0) << f.sheet << ": " << f.what;
    }
}

TEST_P(PicturesGl, EveryPointerCellHoldsAPictureAndTheCornerMaskRoundsInward) {
    const testsupport::texture_pixels_t pointer = read("dataraw/screen/mouse_bmp.pvr");
    ASSERT_EQ(pointer.width, 200u);
    ASSERT_EQ(pointer.height, 800u);
    for (int phase = 0; phase < 40; ++phase)
        for (int kind = 0; kind < 10; ++kind) {
            int opaque = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) opaque += pointer.alpha(kind * 20 + x, phase * 20 + y) > 128;
            EXPECT_GE(opaque, 20) << "kind " << kind << " phase " << phase;
        }

    const testsupport::texture_pixels_t mask = read("dataraw/textures/starmap/kerekit_bmp.pvr");
    ASSERT_EQ(mask.width, 64u);
    EXPECT_EQ(mask.alpha(0, 63), 255); // the inside of the corner
    EXPECT_EQ(mask.alpha(63, 0), 0);   // the panel's outer corner
    EXPECT_EQ(mask.alpha(5, 5), 255);  // within the radius of (0, 1)
    EXPECT_FALSE(read("dataraw/textures/starmap/laservago_bmp.pvr").rgba.empty());
}

// The picture the window shows while the game loads ("start.png" finds it as "start.pvr"): opaque,
// dark at its edges and lit where its title is written.
TEST_P(PicturesGl, TheLoadingPictureIsOpaqueAndShowsItsTitle) {
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_loading_picture(out));
    const testsupport::texture_pixels_t picture = read("start.pvr");
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 360u);
    const auto brightness = [&](int x, int y) {
        const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + size_t(x)) * 4];
        return int(p[0]) + p[1] + p[2];
    };
    int lit_in_title = 0, transparent = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            transparent += picture.alpha(x, y) != 255;
            if (y >= 115 && y < 165 && x >= 120 && x < 520) lit_in_title += brightness(x, y) > 500;
        }
    EXPECT_EQ(transparent, 0);
    EXPECT_GT(lit_in_title, 2000);
    EXPECT_LT(brightness(0, 359), 60);
}

INSTANTIATE_TEST_SUITE_P(Gl, PicturesGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
