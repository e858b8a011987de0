// The software side of the legacy 3D engine: the colour adder, the block release and the triangle rasteriser.
#include "sources_base/draw3d/3drout.h"

#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

PONTTYPE P(float x, float y, float z, uint32_t w = 0) { return PONTTYPE{x, y, z, w}; }

class SoftwareDraw3D : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(SoftwareDraw3D, TheColourAdderAndTheBlockRelease) {
    uint32_t colour = 0xAA10F0FE;
    const SZINTYPE add = 0x00F00F01;
    addcolor(&colour, &add);
    EXPECT_EQ(colour, 0xAAFFFFFFu); // every byte saturates (254 + 1 included); the top byte is kept
    colour = 0x00102030;
    const SZINTYPE small = 0x00010203;
    addcolor(&colour, &small);
    EXPECT_EQ(colour, 0x00112233u);

    int* block = static_cast<int*>(std::malloc(16));
    free2(block);
    EXPECT_EQ(block, nullptr);
    free2(block); // null: nothing
    semmi();
}

TEST_F(SoftwareDraw3D, SoftwareRasteriserFillsAndTestsWithinItsBuffers) {
    constexpr int w = 8, h = 8;
    std::vector<uint16_t> colours(w * h, 0);
    std::vector<float> depths(w * h, -100.0f);
    const PONTTYPE a = P(1, 1, -10), b = P(6, 1, -10), c = P(1, 6, -10);
    EXPECT_FALSE(fillpoly(&a, &b, &c, colours.data(), depths.data(), w, h, false));
    EXPECT_EQ(fff, 0xFFFF);
    EXPECT_EQ(colours[2 * w + 2], 0xFFFF); // inside
    EXPECT_EQ(depths[2 * w + 2], -10.0f);
    EXPECT_EQ(colours[6 * w + 6], 0);      // outside
    // The same triangle again, farther away, would be hidden: the test answers true; nearer it would not.
    const PONTTYPE fa = P(1, 1, -20), fb = P(6, 1, -20), fc = P(1, 6, -20);
    EXPECT_TRUE(fillpoly(&fa, &fb, &fc, colours.data(), depths.data(), w, h, true));
    const PONTTYPE na = P(1, 1, -5), nb = P(6, 1, -5), nc = P(1, 6, -5);
    EXPECT_FALSE(fillpoly(&na, &nb, &nc, colours.data(), depths.data(), w, h, true));
    // Pixels beyond the buffers are skipped, not written.
    const PONTTYPE oa = P(-50, -50, 0), ob = P(60, -50, 0), oc = P(-50, 60, 0);
    EXPECT_FALSE(fillpoly(&oa, &ob, &oc, colours.data(), depths.data(), w, h, false));
    EXPECT_EQ(depths[0], 0.0f);
    const PONTTYPE outside = P(8, 0, 1);
    EXPECT_FALSE(ppix(&outside, false));
    // The recursive fill writes the centroids of a triangle into the same buffers.
    std::fill(colours.begin(), colours.end(), uint16_t(0));
    std::fill(depths.begin(), depths.end(), -100.0f);
    fillpolyr(&a, &b, &c);
    EXPECT_EQ(colours[int(8 / 3.0f) * w + int(8 / 3.0f)], 0xFFFF);
}

} // namespace
