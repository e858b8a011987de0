// The library's PNG decoder: the accepted subset, each refusal with its one log line, transparency, split data
// chunks and the bounds that keep damaged and hostile files from reading or writing past the buffers.
#include "kxlib/SDL_image/kximage.h"

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writer.h"
#include "tests/support/surface_ptr.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::make_png;
using testsupport::png_chunk_t;
using testsupport::png_deflate;
using testsupport::png_file;
using testsupport::png_filter_rows;
using testsupport::png_header_data;

namespace {

using testsupport::surface_ptr;

// Closes the stream whether or not the load worked, so the decoder must not close it itself. The
// bytes are only borrowed by the memory stream and have to live until that close.
surface_ptr load_png(const std::string& bytes) {
    // SDL refuses a memory stream of no bytes; the library's vector stream takes them.
    SDL_RWops* rw = bytes.empty() ? AssetHelper::RWFromVector(new std::vector<unsigned char>, 0, 0, true)
                                  : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    surface_ptr s(kximage::IMG_LoadPNG_RW(rw));
    if (rw) SDL_RWclose(rw);
    return s;
}

// The surface's pixels, rows tightly packed.
std::vector<uint8_t> pixels_of(const SDL_Surface* s) {
    // Copying row by row drops the padding at the end of each surface row. For a 24-bit image 7
    // pixels wide, a row has 21 bytes of pixels in a pitch of 24, and comparing the raw memory
    // would take in 3 bytes that mean nothing.
    const size_t row = size_t(s->w) * s->format->BytesPerPixel;
    std::vector<uint8_t> out(row * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + y * row, static_cast<const uint8_t*>(s->pixels) + y * s->pitch, row);
    return out;
}

// A linear congruential generator, so the same seed gives the same bytes on each run and a failure
// can be repeated. Unsigned arithmetic wraps as intended. The byte comes from bits 16 to 23,
// because the lowest bits of such a generator repeat after a short period.
std::vector<uint8_t> pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        v[i] = uint8_t(seed >> 16);
    }
    return v;
}

// A PNG whose one data chunk holds the given bytes, after a valid header for a w x h image of the type.
std::string with_data(uint32_t w, uint32_t h, uint8_t type, const std::string& idat) {
    // No palette chunk is written, even for type 3; the case of the missing palette relies on
    // that.
    return png_file({{"IHDR", png_header_data(w, h, 8, type)}, {"IDAT", idat}, {"IEND", ""}});
}

} // namespace

TEST(PngDecoder, EveryColourTypeAndFilterDecodesToItsSurfaceLayout) {
    const uint32_t w = 7, h = 5; // odd sizes: surface rows are padded, decoded rows are not
    // The five row filters of PNG: none, sub, up, average and Paeth. The image has five rows,
    // enough to use each of them.
    const std::vector<int> all_filters = {0, 1, 2, 3, 4};
    const struct {
        // The PNG colour type: 0 is grey, 2 is RGB and 6 is RGB with alpha. Grey gives an 8-bit
        // surface, which has no colour masks.
        uint8_t type;
        uint32_t channels;
        int bits;
        uint32_t rmask, amask;
    } cases[] = {
        {0, 1, 8, 0, 0},
        {2, 3, 24, 0x000000FFu, 0},
        {6, 4, 32, 0x000000FFu, 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The seed differs by type, so a decoder that handed back an earlier image's pixels would
        // be noticed.
        const std::vector<uint8_t> pixels = pattern(size_t(w) * h * c.channels, c.type + 1);
        surface_ptr s = load_png(make_png(pixels, w, h, c.type, all_filters));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, int(w));
        EXPECT_EQ(s->h, int(h));
        EXPECT_EQ(s->format->BitsPerPixel, c.bits);
        EXPECT_EQ(s->format->Rmask, c.rmask);
        EXPECT_EQ(s->format->Amask, c.amask);
        if (c.channels > 1) {
            EXPECT_EQ(s->format->Gmask, 0x0000FF00u);
            EXPECT_EQ(s->format->Bmask, 0x00FF0000u);
        }
        // PNG is lossless, so the bytes must match exactly, with no margin.
        EXPECT_EQ(pixels_of(s.get()), pixels);
    }
}

TEST(PngDecoder, PaletteImagesExpandThroughThePaletteAndItsTransparency) {
    const std::string palette("\x10\x20\x30" "\x40\x50\x60" "\x70\x80\x90", 9);
    const std::vector<uint8_t> indices = {0, 1, 2, 1, 0, 2};

    // No transparency, or a transparency chunk of only 255: 24-bit.
    for (const std::string& trns : {std::string(), std::string("\xFF\xFF", 2)}) {
        surface_ptr s = load_png(make_png(indices, 3, 2, 3, {0}, palette, trns));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->BitsPerPixel, 24);
        // Each index is replaced by its three palette bytes, so index 1 gives 40 50 60. An alpha
        // of 255 throughout adds nothing and does not widen the surface.
        EXPECT_EQ(pixels_of(s.get()),
                  (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0x40, 0x50, 0x60,
                                        0x10, 0x20, 0x30, 0x70, 0x80, 0x90}));
    }
    // One value below 255: 32-bit with that alpha; entries the chunk does not reach stay opaque.
    surface_ptr s = load_png(make_png(indices, 3, 2, 3, {0}, palette, std::string("\xFF\x7F", 2)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->BitsPerPixel, 32);
    // The one value of 7F for index 1 turns the whole image to 32 bits, so pixels of the other
    // indices carry an alpha too, FF.
    EXPECT_EQ(s->format->Amask, 0xFF000000u);
    EXPECT_EQ(pixels_of(s.get()),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x7F, 0x70, 0x80, 0x90, 0xFF,
                                    0x40, 0x50, 0x60, 0x7F, 0x10, 0x20, 0x30, 0xFF, 0x70, 0x80, 0x90, 0xFF}));
}

TEST(PngDecoder, TransparencyChunkOfAnRgbImageIsIgnored) {
    const std::vector<uint8_t> pixels = pattern(4 * 3 * 3, 9);
    // For an RGB image this chunk names one transparent colour as three 16-bit values, here 1, 2
    // and 3. The explicit length of 6 keeps the zero bytes, which would otherwise end the string.
    surface_ptr s = load_png(make_png(pixels, 4, 3, 2, {1, 4}, "", std::string("\0\1\0\2\0\3", 6)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->BitsPerPixel, 24);
    EXPECT_EQ(pixels_of(s.get()), pixels);
}

TEST(PngDecoder, SplitDataChunksWithOtherChunksBetweenDecodeAsOneStream) {
    const uint32_t w = 16, h = 16;
    const std::vector<uint8_t> pixels = pattern(size_t(w) * h * 4, 5);
    const std::string z = png_deflate(png_filter_rows(pixels, w, h, 4, {4, 3, 2}));
    // The cuts fall wherever a third ends, with no regard to the structure of the compressed
    // stream, so the pieces decode only when joined. The last piece takes what the division leaves
    // over.
    const size_t third = z.size() / 3;
    // The PNG standard wants the data chunks next to each other. This decoder is looser: it passes
    // over the text chunk and carries on with the same stream.
    surface_ptr s = load_png(png_file({{"IHDR", png_header_data(w, h, 8, 6)},
                                   {"gAMA", std::string("\0\0\xB1\x8F", 4)},
                                   {"IDAT", z.substr(0, third)},
                                   {"tEXt", std::string("Comment\0split", 13)},
                                   {"IDAT", z.substr(third, third)},
                                   {"IDAT", z.substr(2 * third)},
                                   {"IEND", ""}}));
    ASSERT_TRUE(s);
    EXPECT_EQ(pixels_of(s.get()), pixels);
}

TEST(PngDecoder, DecodesFromTheStreamPositionAndLeavesTheStreamOpen) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4};
    const std::string bytes = "junk" + make_png(pixels, 2, 2, 0);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_RWseek(rw, 4, RW_SEEK_SET);
    // The check reads the signature and then puts the stream back at position 4. Without that, the
    // load below would start in the wrong place.
    EXPECT_EQ(kximage::IMG_isPNG(rw), 1);
    EXPECT_EQ(SDL_RWtell(rw), 4);
    surface_ptr s(kximage::IMG_LoadPNG_RW(rw));
    ASSERT_TRUE(s);
    EXPECT_EQ(pixels_of(s.get()), pixels);
    EXPECT_EQ(SDL_RWseek(rw, 0, RW_SEEK_SET), 0); // still open
    // The stream is back at position 0, where the four extra bytes stand instead of the signature.
    EXPECT_EQ(kximage::IMG_isPNG(rw), 0);
    SDL_RWclose(rw);
    EXPECT_EQ(kximage::IMG_isPNG(nullptr), 0);
    EXPECT_EQ(kximage::IMG_LoadPNG_RW(nullptr), nullptr);
    EXPECT_EQ(kximage::IMG_InitPNG(), 0);
    kximage::IMG_QuitPNG();
}

TEST(PngDecoder, EachRefusalLogsItsOneMessage) {
    const std::vector<uint8_t> grey = {1, 2, 3, 4};
    // Valid data for a 2 x 2 grey image, shared by the cases so that each file is wrong only in
    // the point it names.
    const std::string good_data = png_deflate(png_filter_rows(grey, 2, 2, 1, {0}));
    std::string header_13 = png_header_data(2, 2, 8, 0);
    const struct {
        // The files refused for a header field end right after the header, as the refusal needs
        // nothing that follows it. A width of zero is reported like a header that was never seen.
        const char* name;
        // The unread count is the stated chunk length less the 13 bytes of a header: 14 gives 1
        // and 12 gives -1. A 2 x 2 grey image inflates to 2 * (1 + 2) = 6 bytes, a filter byte
        // before each row, so 5 bytes are a mismatch. In the filter case the second row starts
        // with 5, one past the last defined filter.
        std::string file;
        // Compared as a whole, numbers included. The Zlib numbers are the library's own codes: 0
        // is Z_OK, -3 is Z_DATA_ERROR for bytes that are no zlib stream, and -5 is Z_BUF_ERROR for
        // a stream that ends early.
        const char* message;
    } cases[] = {
        {"not a png", std::string("\x89PNX\r\n\x1a\n", 8) + std::string(20, 'x'), "Error: File not a PNG"},
        {"empty", "", "Error: File not a PNG"},
        {"16-bit", png_file({{"IHDR", png_header_data(2, 2, 16, 0)}}), "Error: Unsupported PNG bit depth"},
        {"compression", png_file({{"IHDR", png_header_data(2, 2, 8, 0, 0, 1)}}), "Error: Unknown PNG compression"},
        {"filter method", png_file({{"IHDR", png_header_data(2, 2, 8, 0, 0, 0, 1)}}),
         "Error: Unknown PNG filter method"},
        {"interlaced", png_file({{"IHDR", png_header_data(2, 2, 8, 6, 1)}}),
         "Error: Loader does not support interlacing"},
        {"grey with alpha", png_file({{"IHDR", png_header_data(2, 2, 8, 4)}}),
         "Error: Unsupported PNG colour type (4)"},
        {"header of 14 bytes", png_file({{"IHDR", header_13 + "x"}, {"IDAT", good_data}, {"IEND", ""}}),
         "Error: Unknown error while parsing chunk IHDR. 1 unread."},
        {"header of 12 bytes",
         png_file({{"IHDR", header_13}, {"IDAT", good_data}, {"IEND", ""}}, {12}),
         "Error: Unknown error while parsing chunk IHDR. -1 unread."},
        {"zero width", png_file({{"IHDR", png_header_data(0, 2, 8, 0)}}), "Error: Missing PNG header chunk"},
        {"data before the header", png_file({{"IDAT", good_data}, {"IHDR", header_13}, {"IEND", ""}}),
         "Error: Missing PNG header chunk"},
        {"no data", png_file({{"IHDR", header_13}, {"IEND", ""}}), "Error: Problem inflating png data: Zlib Error 0"},
        {"data cut short", with_data(2, 2, 0, good_data.substr(0, good_data.size() - 6)),
         "Error: Problem inflating png data: Zlib Error -5"},
        {"not zlib", with_data(2, 2, 0, "abcdefgh"), "Error: Problem inflating png data: Zlib Error -3"},
        {"rows too short", with_data(2, 2, 0, png_deflate(std::string("\0\1\2\0\3", 5))),
         "Error: Image size and data mismatch"},
        {"unknown row filter", with_data(2, 2, 0, png_deflate(std::string("\0\1\2\5\3\4", 6))),
         "Error: Unknown scanline filter"},
        {"palette missing", with_data(2, 2, 3, good_data), "Error: Palette chunk not found"},
        {"palette cut short", png_file({{"IHDR", png_header_data(2, 2, 8, 3)}, {"PLTE", "abc"}}, {-1, 30}),
         "Error: Missing palette data"},
        {"data chunk cut short", png_file({{"IHDR", header_13}, {"IDAT", good_data}}, {-1, 0x7FFFFFFF}),
         "Error: Missing image data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        surface_ptr s = load_png(c.file);
        EXPECT_FALSE(s);
        // Has to be an ASSERT, because the next line reads the first entry. The failure text
        // checks for an empty log for the same reason.
        ASSERT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(log.lines()[0], c.message);
    }
}

TEST(PngDecoder, HeaderSizesBeyondTheCapAreRefusedBeforeAnythingIsAllocated) {
    // The first width times 4 bytes a pixel is 2^32, which wraps to 0 in 32 bits, so a size check
    // done in 32 bits would let it through. The second is the largest height the field can hold.
    // The third is one column more than 16384 x 16384.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{0x40000000u, 1}, {1, 0xFFFFFFFFu}, {16385, 16384}}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(load_png(with_data(w, h, 6, png_deflate(std::string(64, '\0')))));
        ASSERT_EQ(log.lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(log.lines()[0].rfind("Error: PNG image too large", 0), 0u) << log.lines()[0];
    }
}

TEST(PngDecoder, InflatingStopsAtTheSizeTheHeaderImplies) {
    // 8 MiB of zeros compress to about 8 KiB; a 1 x 1 image needs 4 bytes of them.
    const std::string bomb = png_deflate(std::string(size_t(8) << 20, '\0'), 1);
    testsupport::LogCapture log;
    EXPECT_FALSE(load_png(with_data(1, 1, 2, bomb)));
    ASSERT_EQ(log.lines().size(), 1u);
    // The stream has not ended when the four bytes are full, and that gives the same message as
    // too few bytes.
    EXPECT_EQ(log.lines()[0], "Error: Image size and data mismatch");
}

TEST(PngDecoder, OversizedTransparencyAndOutOfRangeIndicesStayInsideTheTables) {
    const std::string palette("\x10\x20\x30" "\x40\x50\x60", 6); // two entries
    // A transparency chunk far longer than the palette's six bytes, and indices past the palette.
    const std::string trns = std::string("\x80\x81\x82\x83\x84\x85", 6) + std::string(300, '\x01');
    // With two palette entries, 0 and 1 are in range, 2 is the first index past the end and 255 is
    // the highest a byte can hold.
    const std::vector<uint8_t> indices = {0, 1, 2, 255};
    testsupport::LogCapture log;
    surface_ptr s = load_png(make_png(indices, 4, 1, 3, {0}, palette, trns));
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s->format->BitsPerPixel, 32);
    // Indices 0 and 1 take their alpha from the first two transparency bytes, 80 and 81. Indices 2
    // and 255 give four zeros, transparent black; the third byte, 82, does not reach index 2.
    EXPECT_EQ(pixels_of(s.get()), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0x81, 0, 0, 0,
                                                         0, 0, 0, 0, 0}));

    // Transparency before the palette has no table to fill: the image stays 24-bit.
    const std::string z = png_deflate(png_filter_rows(indices, 4, 1, 1, {0}));
    s = load_png(png_file({{"IHDR", png_header_data(4, 1, 8, 3)}, {"tRNS", "\x01\x02"}, {"PLTE", palette}, {"IDAT", z},
                       {"IEND", ""}}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->BitsPerPixel, 24);
    // Had the two alpha values been applied, the surface would be 32-bit. Indices past the palette
    // still give black, now in three bytes.
    EXPECT_EQ(pixels_of(s.get()), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0, 0, 0, 0}));
}

TEST(PngDecoder, AFileWithoutItsEndChunkStillDecodesWhenItsDataAreComplete) {
    const std::vector<uint8_t> grey = {9, 8, 7, 6};
    // Filter 2 stores the difference from the row above, modulo 256, and takes the row above the
    // first as zeros. The second row, 7 and 6 under 9 and 8, is stored as 254 and 254, and the
    // addition wraps back to 7 and 6.
    surface_ptr s = load_png(png_file({{"IHDR", png_header_data(2, 2, 8, 0)},
                                   {"IDAT", png_deflate(png_filter_rows(grey, 2, 2, 1, {2}))}}));
    ASSERT_TRUE(s);
    EXPECT_EQ(pixels_of(s.get()), grey);
}

TEST(PngDecoder, StringCompareStopsAtTheFirstZeroAndComparesSignedBytes) {
    // An end of the first string counts as a match, so a prefix such as IH equals IHDR, and an
    // empty first string equals a full name.
    const struct {
        const char* a;
        const char* b;
        // Only the sign of the first difference is returned, as -1 or 1. As signed bytes, 0x89 is
        // -119 and sorts below 0x10; an unsigned comparison would give 1.
        int result;
    } cases[] = {
        {"IHDR", "IHDR", 0}, {"IDAT", "IHDR", -1}, {"IHDR", "IDAT", 1}, {"IH", "IHDR", 0},
        {"", "IEND", 0},     {"\x89PNG", "\x10PNG", -1}, // 0x89 is negative as a signed char
    };
    for (const auto& c : cases)
        EXPECT_EQ(kximage::img_png_str_compare(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(PngDecoder, PaethPicksTheNearestOfLeftUpAndUpperLeft) {
    const struct {
        // The arguments are left, up and upper left. The estimate is p = a + b - c, and the result
        // is whichever argument is nearest to p. Ties go to a first, then b, then c; encoders
        // assume this order, so another one would decode to wrong pixels. The estimate can leave
        // the byte range, as -255 does below, so it needs int arithmetic.
        int a, b, c, result;
    } cases[] = {
        {10, 20, 15, 15},   // p = 15: pc = 0
        {10, 10, 10, 10},   // all tie: a
        {50, 60, 100, 50},  // p = 10: pa 40, pb 50, pc 90
        {100, 30, 20, 100}, // p = 110: pa 10
        {20, 100, 10, 100}, // p = 110: pb 10
        {0, 0, 255, 0},     // p = -255: pa and pb tie: a
        {30, 60, 0, 60},    // p = 90: pb 30 against pa 60 and pc 90
    };
    for (const auto& c : cases)
        EXPECT_EQ(kximage::img_png_paeth(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}
