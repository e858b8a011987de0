// The typed image loader: our PNG and JPEG entries, SDL2_image's BMP and TGA, the type hint and the refusals.
#include "kxlib/SDL_image/kximage.h"

#include "tests/support/image_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_writer.h"
#include "tests/support/surface_ptr.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::surface_ptr;

// A memory stream that counts its closes.
struct counted_stream_t {
    // Stays owned by the test: the wrapper's close leaves it open, so one inner stream can serve a
    // second wrapper, and the test closes it at the end.
    SDL_RWops* inner;
    int closes = 0;
};

// Wraps state.inner in a stream whose callbacks forward to it. SDL takes plain function pointers,
// so the lambdas capture nothing and find state through hidden.unknown.data1; state must therefore
// outlive the wrapper and stay at its address.
SDL_RWops* counted(counted_stream_t& state) {
    SDL_RWops* rw = SDL_AllocRW();
    rw->hidden.unknown.data1 = &state;
    rw->size = [](SDL_RWops* c) { return SDL_RWsize(static_cast<counted_stream_t*>(c->hidden.unknown.data1)->inner); };
    rw->seek = [](SDL_RWops* c, Sint64 o, int w) {
        return SDL_RWseek(static_cast<counted_stream_t*>(c->hidden.unknown.data1)->inner, o, w);
    };
    rw->read = [](SDL_RWops* c, void* p, size_t s, size_t n) {
        return SDL_RWread(static_cast<counted_stream_t*>(c->hidden.unknown.data1)->inner, p, s, n);
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) { return size_t(0); };
    rw->close = [](SDL_RWops* c) {
        ++static_cast<counted_stream_t*>(c->hidden.unknown.data1)->closes;
        // A stream's close has to free the stream itself; the pointer is dead afterwards and only
        // the count in state remains.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// The stream reads straight from bytes, which must last until the call returns; a temporary
// argument does. Passing 1 for freesrc leaves the closing to the loader, and the returned pointer
// owns the surface or is null on a refusal.
surface_ptr load_typed(const std::string& bytes, const char* type) {
    return surface_ptr(kximage::IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, type));
}

// An uncompressed 24-bit TGA, bottom row first as the format stores it by default.
std::string tiny_tga() {
    // The 18 header bytes start as zero, which leaves no image id, no colour map and the high
    // bytes of both sides at 0.
    std::string t(18, '\0');
    t[2] = 2;  // uncompressed true colour
    t[12] = 2; // width 2
    t[14] = 1; // height 1
    t[16] = 24;
    return t + std::string("\x03\x02\x01" "\x06\x05\x04", 6); // BGR texels
}

} // namespace

TEST(TypedImageLoader, PngGoesThroughOurDecoder) {
    // SDL2_image would decode grey with alpha; ours refuses it with its own message.
    const std::string grey_alpha = testsupport::make_png({1, 2, 3, 4}, 2, 1, 4);
    testsupport::LogCapture log;
    EXPECT_FALSE(load_typed(grey_alpha, "png"));
    EXPECT_EQ(log.count("Error: Unsupported PNG colour type (4)"), 1);

    // The hint names no format, yet the image loads: the content decides for a PNG. The one
    // pixel's third sample, 30, sits at byte 2, so the samples lie in red, green, blue order.
    surface_ptr s = load_typed(testsupport::make_png({10, 20, 30}, 1, 1, 2), "whatever");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->BitsPerPixel, 24);
    EXPECT_EQ(static_cast<const uint8_t*>(s->pixels)[2], 30);
}

TEST(TypedImageLoader, BmpAndTgaGoThroughSdlImage) {
    SDL_Surface* bmp_src = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(bmp_src, nullptr);
    SDL_FillRect(bmp_src, nullptr, SDL_MapRGB(bmp_src->format, 9, 8, 7));
    std::vector<char> buffer(4096);
    // Two rows of 9 bytes, padded to 12 each, plus the headers stay far below 4096.
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(bmp_src, out, 0), 0);
    // Saved with freedst 0, the stream is still open here and its position is the length of the
    // file.
    const std::string bmp(buffer.data(), size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(bmp_src);

    surface_ptr b = load_typed(bmp, nullptr);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->w, 3);
    EXPECT_EQ(b->h, 2);

    // TGA has no magic: only the type hint picks it, in any case.
    for (const char* hint : {"tga", "TGA"}) {
        surface_ptr t = load_typed(tiny_tga(), hint);
        ASSERT_TRUE(t) << hint;
        EXPECT_EQ(t->w, 2);
        Uint8 r, g, b8;
        // The read takes four bytes where a 24-bit texel has three, so the mask drops the byte of
        // the next texel. The first texel's bytes 3, 2, 1 must come out as red 1 and blue 3.
        SDL_GetRGB(*reinterpret_cast<const Uint32*>(t->pixels) & 0xFFFFFF, t->format, &r, &g, &b8);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(b8, 3);
    }
    EXPECT_FALSE(load_typed(tiny_tga(), "png"));
}

TEST(TypedImageLoader, FormatsNotCompiledInAreRefusedAndTheStreamIsClosedEveryTime) {
    // The explicit length 13 keeps the zero bytes; without it the string would end at the first of
    // them.
    const std::string gif = std::string("GIF89a\x01\0\x01\0\0\0\0", 13) + std::string(20, '\0');
    for (const auto& [bytes, type] : {std::pair<std::string, const char*>{gif, "gif"},
                                      {std::string("P6\n1 1\n255\n\1\2\3"), "pnm"},
                                      {std::string(40, 'z'), nullptr}}) {
        counted_stream_t state{SDL_RWFromConstMem(bytes.data(), int(bytes.size()))};
        EXPECT_EQ(kximage::IMG_LoadTyped_RW(counted(state), 1, type), nullptr);
        EXPECT_STREQ(SDL_GetError(), "Unsupported image format");
        // The loader has freed the wrapper by now, so only the count in state may be read.
        EXPECT_EQ(state.closes, 1);
        SDL_RWclose(state.inner);
    }
    // A decoded image closes it too; without freesrc it stays open.
    const std::string png = testsupport::make_png({5}, 1, 1, 0);
    counted_stream_t state{SDL_RWFromConstMem(png.data(), int(png.size()))};
    surface_ptr s(kximage::IMG_LoadTyped_RW(counted(state), 1, "png"));
    EXPECT_TRUE(s);
    EXPECT_EQ(state.closes, 1);
    SDL_RWops* kept = counted(state);
    // The first load moved the shared inner stream on, so it is rewound through the second wrapper
    // before that one is loaded.
    SDL_RWseek(kept, 0, RW_SEEK_SET);
    s.reset(kximage::IMG_LoadTyped_RW(kept, 0, "png"));
    EXPECT_TRUE(s);
    EXPECT_EQ(state.closes, 1);
    SDL_RWclose(kept);
    SDL_RWclose(state.inner);

    // A null stream gives null even with freesrc 1, where there is nothing to close.
    EXPECT_EQ(kximage::IMG_LoadTyped_RW(nullptr, 1, "png"), nullptr);
}

TEST(TypedImageLoader, SdlImageHeadersClaimingSidesAboveTheLimitAreRefusedBeforeHandOver) {
    constexpr uint32_t max = kximage::max_image_dimension;
    using testsupport::bmp8;
    using testsupport::bmp_core;
    using testsupport::icon;
    using testsupport::tga8;
    // A cursor of two directory entries: the first image whole, the second's header past the end of the file.
    std::string two_images = icon(2, 2, 2);
    testsupport::put_le16(two_images, 4, 2);
    // The 16-byte entry put in at 22 pushes the first image from 22 to 38, so the offset in the
    // first entry, at 6 + 12 = 18, has to follow.
    testsupport::put_le32(two_images, 18, 22 + 16);
    std::string second(16, '\0');
    // Offset 0x10000 lies far past the end of this small file.
    testsupport::put_le32(second, 12, 0x10000);
    two_images.insert(22, second);
    // Reported heights are magnitudes: -16385 reads 16385, and INT32_MIN reads 2147483648, which a
    // 32-bit int cannot hold. Icon and cursor headers store twice the height, so the cursor of
    // height 16384 / 2 + 1 = 8193 claims 16386.
    const struct {
        const char* what;
        std::string bytes;
        const char* type;
        const char* logged; // null: the image loads
    } cases[] = {
        {"BMP at the limit", bmp8(int32_t(max), 1), nullptr, nullptr},
        {"BMP top-down at the limit", bmp8(1, -int32_t(max)), nullptr, nullptr},
        {"BMP one wider", bmp8(int32_t(max) + 1, 1, false), nullptr, "BMP header claims 16385 x 1 pixels"},
        {"BMP one taller, top-down", bmp8(1, -int32_t(max) - 1, false), nullptr, "claims 1 x 16385 "},
        {"BMP of 16 GiB", bmp8(65536, 65536, false), nullptr, "BMP header claims 65536 x 65536"},
        {"BMP of 2^52 bytes", bmp8(0x4000000, 0x4000000, false), nullptr, "BMP header claims 67108864 x"},
        {"BMP, most negative height", bmp8(1, INT32_MIN, false), nullptr, "BMP header claims 1 x 2147483648"},
        {"old BMP header", bmp_core(40000, 1), nullptr, "BMP header claims 40000 x 1"},
        {"BMP cut short", std::string("BM") + std::string(20, '\0'), nullptr, "BMP header is cut short"},
        {"TGA at the limit", tga8(uint16_t(max), 1), "tga", nullptr},
        {"TGA one taller", tga8(1, uint16_t(max + 1), false), "tga", "TGA header claims 1 x 16385"},
        {"TGA of 4 GiB", tga8(65535, 65535, false), "tga", "TGA header claims 65535 x 65535"},
        {"TGA cut short", std::string(17, '\0'), "tga", "TGA header is cut short"},
        {"icon", icon(1, 2, 2), nullptr, nullptr},
        {"cursor", icon(2, 2, 2), nullptr, nullptr},
        {"icon one wider", icon(1, max + 1, 1), nullptr, "ICO header claims 16385 x 2"},
        {"cursor one taller", icon(2, 1, max / 2 + 1), nullptr, "CUR header claims 1 x 16386"},
        {"icon holding a huge PNG", icon(1, 100000, 1, true), nullptr, "ICO header claims 100000 x 1"},
        {"icon whose image header is cut short", icon(1, 2, 2).substr(0, 22 + 20), nullptr, "ICO header is cut short"},
        {"icon whose directory is cut short", icon(1, 2, 2).substr(0, 6 + 10), nullptr, "ICO header is cut short"},
        {"cursor of two images, the second's header past the end", two_images, nullptr, "CUR header is cut short"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps its counts apart from those before.
        testsupport::LogCapture log;
        surface_ptr s = load_typed(c.bytes, c.type);
        if (!c.logged) {
            EXPECT_TRUE(s) << c.what << ": " << SDL_GetError();
            EXPECT_TRUE(log.lines().empty()) << c.what;
            continue;
        }
        EXPECT_FALSE(s) << c.what;
        EXPECT_EQ(log.count(c.logged), 1) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
}
