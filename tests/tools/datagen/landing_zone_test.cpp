// The landing zone's outline tiles: one texture per tile, a band on each side that faces free ground and a spot
// in a free inner corner, black elsewhere.
#include "tools/datagen/assets3d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The brightness of the 64 x 64 RGBA tile's texel (the PVR header is 52 bytes, rows from the top); grey, its
// alpha the same.
int landing_zone_alpha(const std::string& file, int x, int y) {
    const size_t at = 52 + (size_t(y) * 64 + size_t(x)) * 4;
    EXPECT_EQ(file[at], file[at + 3]);
    return uint8_t(file[at]);
}

TEST(GeneratedLandingZone, FourteenTilesMarkTheSidesThatFaceTheZone) {
    const std::vector<datagen::file_t> files = datagen::landing_zone_files();
    ASSERT_EQ(files.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(files[size_t(i)].path, "dataraw/textures/colony/landz" + std::to_string(i + 1) + "_bmp.pvr");
        ASSERT_EQ(files[size_t(i)].bytes.size(), 52u + 64 * 64 * 4) << i;
        EXPECT_EQ(landing_zone_alpha(files[size_t(i)].bytes, 32, 32), 0) << "the middle stays clear: " << i;
    }
    // Tile 1: free ground only towards -y (v = 0, the top rows).
    EXPECT_GT(landing_zone_alpha(files[0].bytes, 32, 0), 200);
    EXPECT_EQ(landing_zone_alpha(files[0].bytes, 32, 63), 0);
    EXPECT_EQ(landing_zone_alpha(files[0].bytes, 0, 32), 0);
    // Tile 9: only the diagonal at +x -y is free: a spot in the corner u = 0, v = 0.
    EXPECT_GT(landing_zone_alpha(files[8].bytes, 0, 0), 200);
    EXPECT_EQ(landing_zone_alpha(files[8].bytes, 32, 0), 0);
    EXPECT_EQ(landing_zone_alpha(files[8].bytes, 63, 63), 0);
    // The set's texture list carries them.
    int found = 0;
    for (const datagen::file_t& f : datagen::texture_files()) found += f.path.find("/landz") != std::string::npos;
    EXPECT_EQ(found, 14);
}

} // namespace
