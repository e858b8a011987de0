// The diplomacy screen's race pictures read back from GL: each race's picture is the race's face as the scenario
// panel shows it (the information screen's heads wear the same), and the picture of an empire that refuses the
// player's calls is that face darkened and crossed out, with nothing else drawn on it (it carried the race's number).
#include "tools/datagen/datagen.h"

#include "tests/support/gl_context.h"
#include "tests/support/gl_texture_read.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

class DiplomacyPicturesGl : public testsupport::gl_device_test {};

testsupport::texture_pixels_t picture(const testsupport::TempDir& dir, const std::string& name) {
    return testsupport::read_texture_file(testsupport::read_file(dir.file(name)), name);
}

// How far (x, y) lies from the nearer diagonal of a square of the side, in pixels.
float from_diagonals(int x, int y, int side) {
    const float u = float(x) + 0.5f, v = float(y) + 0.5f, s = float(side);
    return std::min(std::abs(u - v), std::abs(u + v - s)) / std::sqrt(2.0f);
}

} // namespace

TEST_P(DiplomacyPicturesGl, EachRacesPictureIsItsFaceAndARefusingEmpiresIsThatFaceCrossedOut) {
    testsupport::TempDir dir;
    datagen::output_t out(dir.path());
    ASSERT_TRUE(datagen::write_diplomacy_screen(out));
    ASSERT_TRUE(datagen::write_info_screen(out));
    ASSERT_TRUE(datagen::write_game_start(out));
    testsupport::texture_pixels_t faces[9];
    for (int race = 1; race <= 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        const std::string n = std::to_string(race);
        const testsupport::texture_pixels_t head = picture(dir, "dataraw/textures/main/fejek3/" + n + "a_bmp.pvr");
        const testsupport::texture_pixels_t face = picture(dir, "dataraw/textures/diplomac/" + n + "a_bmp.pvr");
        const testsupport::texture_pixels_t crossed = picture(dir, "dataraw/textures/diplomac/" + n + "b_bmp.pvr");
        ASSERT_FALSE(head.rgba.empty());
        ASSERT_FALSE(face.rgba.empty());
        ASSERT_FALSE(crossed.rgba.empty());
        EXPECT_TRUE(face.rgba == head.rgba) << "the race's face as the scenario panel shows it";
        ASSERT_EQ(crossed.width, face.width);
        ASSERT_EQ(crossed.height, face.height);
        // Off the cross every pixel is the face's, darkened; on it the red of the cross.
        int darkened = 0, off = 0, red = 0, on = 0;
        for (int y = 0; y < int(face.height); ++y)
            for (int x = 0; x < int(face.width); ++x) {
                const uint8_t* a = &face.rgba[(size_t(y) * face.width + size_t(x)) * 4];
                const uint8_t* b = &crossed.rgba[(size_t(y) * face.width + size_t(x)) * 4];
                const float d = from_diagonals(x, y, int(face.width));
                if (d > 5) {
                    ++off;
                    bool same = true;
                    for (int c = 0; c < 3; ++c) same = same && std::abs(b[c] - a[c] * 135 / 255) <= 2;
                    darkened += same;
                } else if (d < 1.5f && x > 8 && x < int(face.width) - 8) {
                    ++on;
                    red += b[0] > 150 && b[1] < 60 && b[2] < 60;
                }
            }
        EXPECT_EQ(darkened, off) << "nothing but the darkened face off the cross";
        EXPECT_EQ(red, on) << "the cross";
        faces[race] = face;
    }
    for (int a = 1; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b) EXPECT_FALSE(faces[a].rgba == faces[b].rgba) << "races " << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(Gl, DiplomacyPicturesGl,
                         testing::Values(testsupport::gl_request_t::gl30, testsupport::gl_request_t::gl21),
                         testsupport::gl_request_name);
