// Transcoding of compressed PVR data (our PVRTC and ETC1 decoders on hand-made blocks, DXT through libsquish)
// and the conversion of surfaces into GL pixel data with its 16-bit error diffusion.
#include "kxlib/kx3d/texture_transcode.h"

#include "kxlib/kx3d/etc1.h"
#include "kxlib/kx3d/pvrtc.h"
#include "kxlib/kx3d/texture.h"
#include "tests/support/surface_ptr.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <squish.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::surface_ptr;

surface_ptr surface_of(int w, int h, Uint32 format, const std::vector<uint8_t>& bytes) {
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
    const int row = w * SDL_BYTESPERPIXEL(format);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, bytes.data() + y * row, size_t(row));
    return s;
}

struct converted_t {
    bool ok = false;
    std::vector<uint8_t> pixels;
    uint32_t format = 0, type = 0, bytes_per_texel = 0;
};

converted_t convert(SDL_Surface* s, bool reduce16) {
    converted_t c;
    unsigned char* pixels = nullptr;
    c.ok = kx3d::texture_t::convert_to_gl_format(s, reduce16, &pixels, &c.format, &c.type, &c.bytes_per_texel);
    if (pixels) {
        c.pixels.assign(pixels, pixels + size_t(s->w) * s->h * c.bytes_per_texel);
        delete[] pixels;
    }
    return c;
}

std::vector<uint16_t> as_u16(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

std::string le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A PVRTC block: modulation word, then colour word.
std::string pvrtc_block(uint32_t modulation, uint32_t colours) {
    return le32(modulation) + le32(colours);
}

std::vector<uint8_t> decode_pvrtc(const std::string& blocks, bool two_bit, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out(size_t(w) * h * 4, 0xCD);
    pvrtc::decompress(blocks.data(), two_bit, w, h, out.data());
    return out;
}

const uint8_t* texel(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t x, uint32_t y) {
    return rgba.data() + (size_t(y) * w + x) * 4;
}

std::vector<uint8_t> rgba(const uint8_t* p) {
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

// ---- surfaces -------------------------------------------------------------------------------------------

TEST(SurfaceConversion, FlatGreyReducedTo565DiffusesItsErrorsRightAndDown) {
    // Grey 128 in 5-6-5: red and blue 16 (16 x 255 / 31 = 131, error -3), green 32 (129, error -1).
    surface_ptr s = surface_of(2, 2, SDL_PIXELFORMAT_RGB24, std::vector<uint8_t>(12, 128));
    const converted_t c = convert(s.get(), true);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.format, GLenum(GL_RGB));
    EXPECT_EQ(c.type, GLenum(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(c.bytes_per_texel, 2u);
    // Worked by hand: texel (1, 0) gets 7/16 of (-3, -1): (126, 127) -> 15, 31; texel (0, 1) gets 5/16 of
    // (-3, -1) and 3/16 of (3, 2): (127, 128) -> 15, 32; texel (1, 1) (130, 128) -> 16, 32.
    EXPECT_EQ(as_u16(c.pixels), (std::vector<uint16_t>{0x8410, 0x7BEF, 0x7C0F, 0x8410}));
}

TEST(SurfaceConversion, FourByteSurfacesReduceTo4444WithDiffusion) {
    surface_ptr s = surface_of(1, 1, SDL_PIXELFORMAT_ABGR8888, {0xFF, 0x88, 0x00, 0x40}); // R, G, B, A in memory
    const converted_t c = convert(s.get(), true);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.format, GLenum(GL_RGBA));
    EXPECT_EQ(c.type, GLenum(GL_UNSIGNED_SHORT_4_4_4_4));
    EXPECT_EQ(as_u16(c.pixels), (std::vector<uint16_t>{0xF804}));
}

TEST(SurfaceConversion, ByteOutputReordersChannelsToRgbaWhateverTheMasks) {
    const struct {
        const char* name;
        Uint32 format;
        std::vector<uint8_t> in;
        uint32_t gl_format;
        std::vector<uint8_t> out;
    } cases[] = {
        // ARGB8888 is B, G, R, A in memory on a little-endian machine.
        {"argb8888", SDL_PIXELFORMAT_ARGB8888, {3, 2, 1, 4}, GL_RGBA, {1, 2, 3, 4}},
        {"abgr8888", SDL_PIXELFORMAT_ABGR8888, {1, 2, 3, 4}, GL_RGBA, {1, 2, 3, 4}},
        {"bgr24", SDL_PIXELFORMAT_BGR24, {3, 2, 1}, GL_RGB, {1, 2, 3}},
        {"rgb24", SDL_PIXELFORMAT_RGB24, {1, 2, 3}, GL_RGB, {1, 2, 3}},
        // No alpha mask: the fourth byte is padding, so the texel is opaque.
        {"xrgb8888", SDL_PIXELFORMAT_RGB888, {3, 2, 1, 0x55}, GL_RGBA, {1, 2, 3, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surface_ptr s = surface_of(1, 1, c.format, c.in);
        const converted_t r = convert(s.get(), false);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.format, c.gl_format);
        EXPECT_EQ(r.type, GLenum(GL_UNSIGNED_BYTE));
        EXPECT_EQ(r.pixels, c.out);
    }
}

TEST(SurfaceConversion, EightBitSurfacesBecomeAlphaTexturesOfTheirBytes) {
    surface_ptr s(SDL_CreateRGBSurface(0, 3, 2, 8, 0, 0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = uint8_t(10 * y + x);
    const converted_t c = convert(s.get(), true);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.format, GLenum(GL_ALPHA));
    EXPECT_EQ(c.type, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_EQ(c.pixels, (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
}

TEST(SurfaceConversion, SixteenBitSurfacesInAnotherLayoutAreConvertedNotCopied) {
    const struct {
        const char* name;
        Uint32 format;
        uint16_t in;
        uint32_t gl_format, gl_type;
        uint16_t out;
    } cases[] = {
        {"rgba4444 as it is", SDL_PIXELFORMAT_RGBA4444, 0x1234, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0x1234},
        {"rgb565 as it is", SDL_PIXELFORMAT_RGB565, 0xF81F, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0xF81F},
        // Opaque red in 1-5-5-5 is 0xFC00; copied raw it would read as 4-4-4-4 (15, 12, 0, 0).
        {"argb1555", SDL_PIXELFORMAT_ARGB1555, 0xFC00, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0xF00F},
        {"rgb555", SDL_PIXELFORMAT_RGB555, 0x001F, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0x001F},
        {"bgr565", SDL_PIXELFORMAT_BGR565, 0x001F, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0xF800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surface_ptr s = surface_of(1, 1, c.format, {uint8_t(c.in), uint8_t(c.in >> 8)});
        const converted_t r = convert(s.get(), false);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.format, c.gl_format);
        EXPECT_EQ(r.type, c.gl_type);
        EXPECT_EQ(as_u16(r.pixels), std::vector<uint16_t>{c.out});
    }
}

TEST(SurfaceConversion, RefusesNullSurfacesWithNullPixels) {
    unsigned char* pixels = reinterpret_cast<unsigned char*>(1);
    EXPECT_FALSE(kx3d::texture_t::convert_to_gl_format(nullptr, false, &pixels, nullptr, nullptr, nullptr));
    EXPECT_EQ(pixels, nullptr);
    // Every out pointer may be null.
    surface_ptr s = surface_of(1, 1, SDL_PIXELFORMAT_RGB24, {1, 2, 3});
    EXPECT_TRUE(kx3d::texture_t::convert_to_gl_format(s.get(), false, nullptr, nullptr, nullptr, nullptr));
}

// ---- ETC1 -----------------------------------------------------------------------------------------------

TEST(Etc1Decoder, IndividualAndDifferentialBlocksWithTheirModifiers) {
    // Individual colours (R 0xF / 0x0, G 0x0 / 0xF, B 0x8 / 0x8), tables 1 and 6, not flipped: left columns
    // from the first colour. Index bits, column by column: texel (0, 0) 00 (+5), (0, 1) 01 (+17), (0, 2) 10
    // (-5), (0, 3) 11 (-17); the right half all 00 with table 6 (+33).
    const uint8_t individual[8] = {0xF0, 0x0F, 0x88, 0b00111000, 0x00, 0x0C, 0x00, 0x0A};
    std::vector<uint8_t> out(4 * 4 * 4);
    etc1::unpack_image(4, 4, individual, out.data());
    EXPECT_EQ(rgba(texel(out, 4, 0, 0)), (std::vector<uint8_t>{255, 5, 141, 255}));
    EXPECT_EQ(rgba(texel(out, 4, 0, 1)), (std::vector<uint8_t>{255, 17, 153, 255}));
    EXPECT_EQ(rgba(texel(out, 4, 0, 2)), (std::vector<uint8_t>{250, 0, 131, 255}));
    EXPECT_EQ(rgba(texel(out, 4, 0, 3)), (std::vector<uint8_t>{238, 0, 119, 255}));
    EXPECT_EQ(rgba(texel(out, 4, 3, 3)), (std::vector<uint8_t>{33, 255, 169, 255}));

    // Differential, flipped: base (10, 20, 30) in 5 bits, second (10 - 2, 20 + 3, 30 + 0); table 0 both;
    // all indices 00 (+2). Top two rows from the first colour, bottom two from the second.
    const uint8_t differential[8] = {uint8_t(10 << 3 | 6), uint8_t(20 << 3 | 3), uint8_t(30 << 3 | 0), 0b00000011, 0, 0, 0, 0};
    etc1::unpack_image(4, 4, differential, out.data());
    const auto five = [](int v) { return uint8_t(v << 3 | v >> 2); };
    EXPECT_EQ(rgba(texel(out, 4, 3, 1)), (std::vector<uint8_t>{uint8_t(five(10) + 2), uint8_t(five(20) + 2),
                                                               uint8_t(five(30) + 2), 255}));
    EXPECT_EQ(rgba(texel(out, 4, 0, 2)), (std::vector<uint8_t>{uint8_t(five(8) + 2), uint8_t(five(23) + 2),
                                                               uint8_t(five(30) + 2), 255}));
}

TEST(Etc1Decoder, PartialBlocksWriteOnlyTheImage) {
    // A 6 x 2 image takes two blocks side by side; nothing past its 6 x 2 texels is written.
    const uint8_t blocks[16] = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0, 0x44, 0x44, 0x44, 0, 0, 0, 0, 0};
    std::vector<uint8_t> out(6 * 2 * 4 + 8, 0xCD);
    etc1::unpack_image(6, 2, blocks, out.data());
    EXPECT_EQ(rgba(texel(out, 6, 3, 1)), (std::vector<uint8_t>{138, 138, 138, 255}));
    EXPECT_EQ(rgba(texel(out, 6, 5, 1)), (std::vector<uint8_t>{70, 70, 70, 255}));
    EXPECT_EQ(out[6 * 2 * 4], 0xCD);
}

// ---- PVRTC ----------------------------------------------------------------------------------------------

// Colour words: bit 0 the mode, bits 1-15 colour A, bits 16-31 colour B (top bit: opaque).
constexpr uint32_t black_a_white_b = 0xFFFF8000u;       // A opaque black, B opaque white
constexpr uint32_t black_a_white_b_mode1 = 0xFFFF8001u;

TEST(PvrtcDecoder, FourBitModulationBlendsInEighths) {
    // 2 x 2 blocks all alike (the smallest image), texels (0..3, 0) with values 0, 1, 2, 3.
    const std::string block = pvrtc_block(0b11100100, black_a_white_b);
    const std::vector<uint8_t> out = decode_pvrtc(block + block + block + block, false, 8, 8);
    const uint8_t expected[4] = {0, 96, 159, 255}; // 0, 3/8, 5/8 and 8/8 of 255, rounded
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(rgba(texel(out, 8, x, 0)), (std::vector<uint8_t>{expected[x], expected[x], expected[x], 255})) << x;
        EXPECT_EQ(rgba(texel(out, 8, x + 4, 4)), rgba(texel(out, 8, x, 0))) << x;
    }
    EXPECT_EQ(rgba(texel(out, 8, 0, 1)), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(PvrtcDecoder, PunchThroughModeHalvesAndClearsAlpha) {
    // Mode bit set: values 0, 1, 2, 3 mean 0, 4/8, 4/8 with alpha 0, and 8/8.
    const std::string block = pvrtc_block(0b11100100, black_a_white_b_mode1);
    const std::vector<uint8_t> out = decode_pvrtc(block + block + block + block, false, 8, 8);
    EXPECT_EQ(rgba(texel(out, 8, 1, 0)), (std::vector<uint8_t>{128, 128, 128, 255}));
    EXPECT_EQ(rgba(texel(out, 8, 2, 0)), (std::vector<uint8_t>{128, 128, 128, 0}));
    EXPECT_EQ(rgba(texel(out, 8, 3, 0)), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(PvrtcDecoder, TranslucentColoursCarryTheirAlpha) {
    // Colour B translucent: alpha 7 of 3 bits (14 of 15), R 15, G 0, B 8 of 4 bits; modulation all B.
    const uint32_t b = (7u << 12 | 15u << 8 | 0u << 4 | 8u) << 16;
    const std::string block = pvrtc_block(0xFFFFFFFFu, b | 0x8000u);
    const std::vector<uint8_t> out = decode_pvrtc(block + block + block + block, false, 8, 8);
    // 4 -> 5 bits: 15 -> 31 (255), 8 -> 17 (140); alpha 14 / 15 of 255 = 238.
    EXPECT_EQ(rgba(texel(out, 8, 5, 6)), (std::vector<uint8_t>{255, 0, 140, 238}));
}

TEST(PvrtcDecoder, BlocksLieInTwiddledOrderAndColoursBlendBetweenBlockCentres) {
    // 16 x 8 at 4 bpp: 4 x 2 blocks. File order of block (x, y): (0,0) (0,1) (1,0) (1,1) (2,0) (2,1) (3,0) (3,1).
    // Each block's B colour is opaque grey 4 x its file index (5 bits), modulation all B.
    std::string blocks;
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t g = 4 * i;
        blocks += pvrtc_block(0xFFFFFFFFu, (0x8000u | g << 10 | g << 5 | g) << 16 | 0x8000u);
    }
    const std::vector<uint8_t> out = decode_pvrtc(blocks, false, 16, 8);
    const auto grey = [](uint32_t v5) { return uint8_t((v5 * 255 * 2 + 31) / 62); };
    const uint32_t file_index[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    for (uint32_t by = 0; by < 2; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx) {
            // At a block's centre its own colour has all the weight.
            const uint8_t* p = texel(out, 16, bx * 4 + 2, by * 4 + 2);
            EXPECT_EQ(p[1], grey(4 * file_index[by][bx])) << bx << "," << by;
        }
    // Halfway between the centres of blocks (0, 0) and (1, 0): the mean of 0 and 8 (5 bits), i.e. 4.
    EXPECT_EQ(texel(out, 16, 4, 2)[0], grey(4));
}

TEST(PvrtcDecoder, TwoBitBlocksDirectAndInterpolatedModulation) {
    // Direct mode: one bit per texel of 8 x 4, here only texel (1, 0) set.
    std::string direct = pvrtc_block(0b10, black_a_white_b);
    std::vector<uint8_t> out = decode_pvrtc(direct + direct + direct + direct, true, 16, 8);
    EXPECT_EQ(texel(out, 16, 0, 0)[0], 0);
    EXPECT_EQ(texel(out, 16, 1, 0)[0], 255);

    // Interpolated mode: stored values on the checkerboard, rows 0 and 2 all 3 (8/8), rows 1 and 3 all 0.
    // Texel (1, 0) is not stored; its neighbours are 8 left and right, 0 above (row 3, wrapped) and below.
    const struct {
        const char* name;
        uint32_t bits;
        uint8_t expected;
    } cases[] = {
        {"all four", 0x00FF00FEu, 128},   // (8 + 8 + 0 + 0 + 2) / 4 = 4 eighths
        {"horizontal", 0x00EF00FFu, 255}, // (8 + 8 + 1) / 2 = 8
        {"vertical", 0x00FF00FFu, 0},     // (0 + 0 + 1) / 2 = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string block = pvrtc_block(c.bits, black_a_white_b_mode1);
        out = decode_pvrtc(block + block + block + block, true, 16, 8);
        EXPECT_EQ(texel(out, 16, 1, 0)[0], c.expected);
        EXPECT_EQ(texel(out, 16, 0, 0)[0], 255); // stored
        EXPECT_EQ(texel(out, 16, 1, 1)[0] + texel(out, 16, 3, 1)[0], 0); // stored
    }
}

TEST(PvrtcDecoder, LevelsBelowTheMinimumReadTheirFourBlocksAndWriteOnlyTheirTexels) {
    const std::string block = pvrtc_block(0xFFFFFFFFu, black_a_white_b);
    std::vector<uint8_t> out(4 + 4, 0xCD);
    pvrtc::decompress((block + block + block + block).data(), true, 1, 1, out.data());
    EXPECT_EQ(rgba(out.data()), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(out[4], 0xCD);
}

// ---- transcoding ----------------------------------------------------------------------------------------

TEST(PvrTranscoding, LevelBytesCountTheMinimumBlock) {
    EXPECT_EQ(kx3d::pvr_level_bytes(kx3d::pvr_pvrtc_4bpp_rgb, 2, 2), 32u); // 8 x 8 x 4 / 8
    EXPECT_EQ(kx3d::pvr_level_bytes(kx3d::pvr_pvrtc_2bpp_rgba, 1, 1), 32u); // 16 x 8 x 2 / 8
    EXPECT_EQ(kx3d::pvr_level_bytes(kx3d::pvr_etc1, 1, 1), 8u);
    EXPECT_EQ(kx3d::pvr_level_bytes(kx3d::pvr_dxt5, 8, 4), 32u);
    EXPECT_EQ(kx3d::pvr_level_bytes(kx3d::pvr_etc2_rgb, 4, 4), 0u); // not transcoded
}

TEST(PvrTranscoding, EachImageOfEachLevelBecomesRgba8888) {
    // A 2 x 2 PVRTC 4 bpp level reads 32 bytes and writes 16.
    const std::string block = pvrtc_block(0xFFFFFFFFu, black_a_white_b);
    const std::string level = block + block + block + block;
    std::vector<unsigned char> source(level.begin(), level.end()), out;
    ASSERT_TRUE(kx3d::transcode_pvr_data(kx3d::pvr_pvrtc_4bpp_rgba, source, 2, 2, 1, 1, 1, out));
    EXPECT_EQ(out, std::vector<unsigned char>(16, 255));

    // DXT5 of two surfaces and two levels, compared with libsquish's own decoding of each image.
    std::vector<uint8_t> image(8 * 8 * 4);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    std::vector<unsigned char> large(64), small(16);
    squish::CompressImage(image.data(), 8, 8, large.data(), squish::kDxt5 | squish::kColourRangeFit);
    squish::CompressImage(image.data(), 4, 4, small.data(), squish::kDxt5 | squish::kColourRangeFit);
    // Level 0 of both surfaces, then level 1 of both.
    std::vector<unsigned char> dxt = large;
    dxt.insert(dxt.end(), large.begin(), large.end());
    dxt.insert(dxt.end(), small.begin(), small.end());
    dxt.insert(dxt.end(), small.begin(), small.end());
    ASSERT_TRUE(kx3d::transcode_pvr_data(kx3d::pvr_dxt5, dxt, 8, 8, 2, 2, 1, out));
    ASSERT_EQ(out.size(), size_t(2 * 8 * 8 * 4 + 2 * 4 * 4 * 4));
    std::vector<unsigned char> expected(8 * 8 * 4);
    squish::DecompressImage(expected.data(), 8, 8, dxt.data(), squish::kDxt5);
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 256), expected);
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 256, out.begin() + 512), expected);
    expected.resize(64);
    squish::DecompressImage(expected.data(), 4, 4, small.data(), squish::kDxt5);
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 512, out.begin() + 576), expected);
}

TEST(PvrTranscoding, RefusesDataShorterThanTheBlocksTheDecodersRead) {
    std::vector<unsigned char> out;
    // DXT1 of 8 x 8 in two levels needs 32 + 8 bytes.
    EXPECT_FALSE(kx3d::transcode_pvr_data(kx3d::pvr_dxt1, std::vector<unsigned char>(39), 8, 8, 2, 1, 1, out));
    EXPECT_TRUE(kx3d::transcode_pvr_data(kx3d::pvr_dxt1, std::vector<unsigned char>(40), 8, 8, 2, 1, 1, out));
    // ETC1 of 6 x 4 counts 12 bytes but reads two 8-byte blocks.
    EXPECT_FALSE(kx3d::transcode_pvr_data(kx3d::pvr_etc1, std::vector<unsigned char>(12), 6, 4, 1, 1, 1, out));
    EXPECT_TRUE(kx3d::transcode_pvr_data(kx3d::pvr_etc1, std::vector<unsigned char>(16), 6, 4, 1, 1, 1, out));
    // PVRTC needs powers of two; unknown formats are not transcoded.
    EXPECT_FALSE(kx3d::transcode_pvr_data(kx3d::pvr_pvrtc_4bpp_rgb, std::vector<unsigned char>(256), 12, 8, 1, 1, 1, out));
    EXPECT_FALSE(kx3d::transcode_pvr_data(kx3d::pvr_etc2_rgb, std::vector<unsigned char>(256), 4, 4, 1, 1, 1, out));
}

TEST(PvrTranscoding, DitheringTablesByChannel) {
    EXPECT_EQ(std::vector<int>(kx3d::comp_shift_565, kx3d::comp_shift_565 + 4), (std::vector<int>{3, 2, 3, 0}));
    EXPECT_EQ(std::vector<int>(kx3d::comp_div_565, kx3d::comp_div_565 + 4), (std::vector<int>{31, 63, 31, 0}));
    EXPECT_EQ(std::vector<int>(kx3d::comp_shift_4444, kx3d::comp_shift_4444 + 4), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(std::vector<int>(kx3d::comp_div_4444, kx3d::comp_div_4444 + 4), (std::vector<int>{15, 15, 15, 15}));
}
