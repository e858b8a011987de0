// The JPEG loader and the jpgd layer under it, on tiny JPEGs that libjpeg encodes here in the test.
#include "kxlib/SDL_image/jpgd.h"
#include "kxlib/SDL_image/kximage.h"

#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/surface_ptr.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::surface_ptr;

// The stream is closed here after the load, so the loader must leave it open. The surface outlives
// both the stream and, in some tests, the string it was read from, so it has to hold pixels of its
// own. A null result becomes an empty pointer, which the tests check as false.
surface_ptr load_jpeg(const std::string& bytes) {
    // SDL refuses a memory stream of no bytes; the library's vector stream takes them.
    SDL_RWops* rw = bytes.empty() ? AssetHelper::RWFromVector(new std::vector<unsigned char>, 0, 0, true)
                                  : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    surface_ptr s(kximage::IMG_LoadJPG_RW(rw));
    if (rw) SDL_RWclose(rw);
    return s;
}

// Rows are stepped by the pitch, which may be larger than the width times 4. The 4 bytes a pixel
// make this fit 32-bit surfaces only, and x and y are not checked. With a pitch of 64, pixel (2,
// 3) starts at byte 3 * 64 + 2 * 4 = 200.
const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

} // namespace

TEST(JpegLoader, GreyImageGivesTheLevelInRedGreenAndBlueWithOpaqueAlpha) {
    const std::string jpeg = testsupport::make_jpeg(std::vector<uint8_t>(16 * 8, 100), 16, 8, 1);
    surface_ptr s = load_jpeg(jpeg);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 16);
    EXPECT_EQ(s->h, 8);
    EXPECT_EQ(s->format->BitsPerPixel, 32);
    // On a little-endian machine these masks put red in byte 0, green in 1, blue in 2 and alpha in
    // 3, the order in which the tests index a pixel.
    EXPECT_EQ(s->format->Rmask, 0x000000FFu);
    EXPECT_EQ(s->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(s->format->Bmask, 0x00FF0000u);
    EXPECT_EQ(s->format->Amask, 0xFF000000u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = pixel(s.get(), x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            // JPEG is lossy, so even a flat grey image may come back one level off. The three
            // colour bytes must still equal each other exactly.
            EXPECT_NEAR(p[0], 100, 1);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(JpegLoader, ColourImageGivesRedGreenBlueAndOpaqueAlpha) {
    // Left half red, right half blue, in 8 x 8 blocks so that each block is flat.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            rgb.insert(rgb.end(), {uint8_t(left ? 200 : 20), 40, uint8_t(left ? 30 : 220)});
        }
    surface_ptr s = load_jpeg(testsupport::make_jpeg(rgb, 16, 8, 3));
    ASSERT_TRUE(s);
    // Both sample points lie inside their own half, away from the colour edge at x = 8. The margin
    // of 4 allows for rounding in the colour conversion and the quantised coefficients.
    const uint8_t* l = pixel(s.get(), 2, 3);
    const uint8_t* r = pixel(s.get(), 13, 3);
    EXPECT_NEAR(l[0], 200, 4);
    EXPECT_NEAR(l[1], 40, 4);
    EXPECT_NEAR(l[2], 30, 4);
    EXPECT_EQ(l[3], 255);
    EXPECT_NEAR(r[0], 20, 4);
    EXPECT_NEAR(r[2], 220, 4);
    EXPECT_EQ(r[3], 255);
}

TEST(JpegLoader, ReadsFromTheStreamPositionOfMemoryAndOtherStreams) {
    // The four bytes in front are no JPEG data, so a loader that went back to the start of the
    // stream would fail.
    const std::string jpeg = "head" + testsupport::make_jpeg(std::vector<uint8_t>(64, 50), 8, 8, 1);
    // An SDL memory stream is read in place.
    SDL_RWops* rw = SDL_RWFromConstMem(jpeg.data(), int(jpeg.size()));
    SDL_RWseek(rw, 4, RW_SEEK_SET);
    surface_ptr a(kximage::IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    ASSERT_TRUE(a);
    EXPECT_NEAR(pixel(a.get(), 0, 0)[0], 50, 1);

    // A file stream is read into a buffer of its own.
    testsupport::TempDir dir;
    dir.write("x.jpg", jpeg);
    rw = SDL_RWFromFile(dir.file("x.jpg").c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    SDL_RWseek(rw, 4, RW_SEEK_SET);
    surface_ptr b(kximage::IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    ASSERT_TRUE(b);
    // The last pixel of the 8 x 8 image, so the decode has to have reached the final row and
    // column.
    EXPECT_NEAR(pixel(b.get(), 7, 7)[1], 50, 1);

    // So is the library's vector stream.
    auto* bytes = new std::vector<unsigned char>(jpeg.begin() + 4, jpeg.end());
    // The leading bytes were left out of this copy, so the stream is read from position 0 without
    // a seek.
    rw = AssetHelper::RWFromVector(bytes, 0, 0, true);
    surface_ptr c(kximage::IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
    ASSERT_TRUE(c);
    EXPECT_NEAR(pixel(c.get(), 3, 3)[2], 50, 1);
}

TEST(JpegLoader, FailuresGiveNullWithoutAMessage) {
    const std::string good = testsupport::make_jpeg(std::vector<uint8_t>(16 * 16, 77), 16, 16, 1);
    // The same headers claiming 16000 x 12000 pixels, with the data of 16 x 16: the decode stops where the data
    // ends instead of decoding the missing rows.
    std::string huge = good.substr(0, good.size() - 40);
    // FF C0 starts the baseline frame header. The marker takes two bytes, the segment length two
    // and the sample precision one, so height and width begin at offset 5, each as two bytes with
    // the high one first: 2E E0 is 12000 and 3E 80 is 16000.
    const size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, std::string("\x2E\xE0\x3E\x80", 4));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a jpeg", std::string(100, 'x')},
        {"headers cut short", good.substr(0, 20)},
        // Good headers, image data cut off: the decode of the pixels fails and no half-made surface comes back.
        {"data cut short", good.substr(0, good.size() - 40)},
        {"a huge image cut short", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a logged line is counted against the input that
        // caused it.
        testsupport::LogCapture log;
        EXPECT_FALSE(load_jpeg(c.bytes));
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(kximage::IMG_LoadJPG_RW(nullptr), nullptr);
}

TEST(JpgdLayer, HeaderOnlyAllocatingAndCallerBufferCalls) {
    const std::string jpeg = testsupport::make_jpeg(std::vector<uint8_t>(24 * 16, 128), 24, 16, 1);
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
    const int size = int(jpeg.size());
    // Address 1 is a marker and not memory. Passed as the buffer, it asks for the sizes and the
    // component count alone, and the call returns it unchanged to signal success.
    unsigned char* const header_only = reinterpret_cast<unsigned char*>(uintptr_t(1));
    int w = 0, h = 0, comps = 0;

    EXPECT_EQ(jpgd::decompress_jpeg_image_from_memory(data, size, &w, &h, &comps, 4, header_only), header_only);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    // The count is that of the file, one for grey, and not the 4 components requested.
    EXPECT_EQ(comps, 1);

    for (int requested : {1, 3, 4}) {
        SCOPED_TRACE(requested);
        // A null buffer makes the call allocate the pixels. The caller owns them and has to
        // release them with free, not delete.
        unsigned char* pixels = jpgd::decompress_jpeg_image_from_memory(data, size, &w, &h, &comps, requested, nullptr);
        ASSERT_NE(pixels, nullptr);
        EXPECT_NEAR(pixels[0], 128, 1);
        // The last byte of the image. With 4 components it is index 24 * 16 * 4 - 1 = 1535, an
        // alpha byte, hence 255; with 1 or 3 it is a colour byte at the grey level.
        EXPECT_NEAR(pixels[size_t(w) * h * requested - 1], requested == 4 ? 255 : 128, 1);
        std::free(pixels);
    }
    // A caller's buffer needs width * height * requested components, here 1536 bytes, and comes
    // back as the result.
    std::vector<unsigned char> buffer(24 * 16 * 4, 0);
    EXPECT_EQ(decompress_jpeg_image_from_memory_c(data, size, &w, &h, &comps, 4, buffer.data()), buffer.data());
    // Pixel 100 is at x = 4, y = 4, since 4 * 24 + 4 = 100; the two bytes read are its green and
    // its alpha.
    EXPECT_NEAR(buffer[4 * 100 + 1], 128, 1);
    EXPECT_EQ(buffer[4 * 100 + 3], 255);

    // Two components are not an accepted request, and null data or a size of zero is refused in
    // the same way, with null.
    EXPECT_EQ(jpgd::decompress_jpeg_image_from_memory(data, size, &w, &h, &comps, 2, nullptr), nullptr);
    EXPECT_EQ(jpgd::decompress_jpeg_image_from_memory(nullptr, size, &w, &h, &comps, 4, nullptr), nullptr);
    EXPECT_EQ(jpgd::decompress_jpeg_image_from_memory(data, 0, &w, &h, &comps, 4, nullptr), nullptr);
}
