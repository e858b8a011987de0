// Image and texture decoding: our PNG decoder side by side with SDL2_image's on the same 1024 x 1024 RGBA
// file (aim: at most 1.5 times its time), and the transcoding of DXT5 and PVRTC data to RGBA 8888, reported
// per megapixel (items are pixels).
#include "bench/goal.h"
#include "kxlib/SDL_image/kximage.h"
#include "kxlib/kx3d/texture_transcode.h"
#include "tests/support/png_writer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Times image decoding on input generated in the process from fixed seeds. Each benchmark hands
// its input, built once in a function-local static, to one of two shared loops: png_decode takes
// the loader as a template argument, and transcode takes a format and its blocks. The input is
// complete before the loop starts, so building it is not timed. Both loops stop with an error at
// the first failed decode.
constexpr uint32_t side = 1024;

// A picture that compresses like art does: smooth gradients with a little noise and soft alpha, every row
// Paeth-filtered (the dearest filter to undo).
const std::string& picture_png() {
    static const std::string png = [] {
        std::vector<uint8_t> pixels(size_t(side) * side * 4);
        uint32_t seed = 1;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The top four bits give 0 to 15, so the noise runs from -8 to 7; at x = 1023 red
                // could reach 255 + 7 = 262, hence the clamp.
                const int noise = int(seed >> 28) - 8;
                uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
                p[0] = uint8_t(std::clamp(int(x / 4) + noise, 0, 255));
                p[1] = uint8_t(std::clamp(int(y / 4) + noise, 0, 255));
                p[2] = uint8_t(std::clamp(int(128 + 100 * std::sin(x * 0.02) * std::cos(y * 0.03)) + noise, 0, 255));
                p[3] = uint8_t(std::clamp(int((x + y) / 8), 0, 255));
            }
        // Colour type 6 is RGBA with alpha, matching the four bytes written for each pixel.
        return testsupport::make_png(pixels, side, side, 6, {4});
    }();
    return png;
}

template <SDL_Surface* (*load)(SDL_RWops*)>
void png_decode(benchmark::State& state) {
    const std::string& png = picture_png();
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
        SDL_Surface* s = load(rw);
        // Closed before the result is checked, so a failed decode does not leak the stream; the
        // PNG bytes stay with the static string.
        SDL_RWclose(rw);
        if (!s) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(s->pixels);
        // Freed inside the loop: surfaces do not pile up, and both decoders' times include the
        // release.
        SDL_FreeSurface(s);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
    // Counts compressed bytes read, not the 4 MiB of decoded pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}

void BM_PngDecode_Ours(benchmark::State& state) {
    png_decode<kximage::IMG_LoadPNG_RW>(state);
}
void BM_PngDecode_SdlImage(benchmark::State& state) {
    png_decode<::IMG_LoadPNG_RW>(state);
}
BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_SdlImage)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_PngDecode_Ours", "cpu_time over BM_PngDecode_SdlImage", at_most, 1.5, "", "PNG decode, 1024 x 1024 RGBA / SDL2_image");

std::vector<unsigned char> random_bytes(size_t n) {
    std::vector<unsigned char> v(n);
    uint32_t seed = 7;
    for (unsigned char& b : v) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of this generator repeat after very few
        // steps.
        b = uint8_t(seed >> 16);
    }
    return v;
}

void transcode(benchmark::State& state, uint32_t format, const std::vector<unsigned char>& data) {
    // Declared outside the loop, so that storage it already holds can serve the next pass.
    std::vector<unsigned char> out;
    for (auto _ : state) {
        if (!kx3d::transcode_pvr_data(format, data, side, side, 1, 1, 1, out)) {
            state.SkipWithError("transcoding failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void BM_Transcode_Dxt5(benchmark::State& state) {
    // Real DXT5 blocks of a picture (squish's fast fit; the decoder's cost does not depend on the fit).
    static const std::vector<unsigned char> blocks = [] {
        std::vector<uint8_t> rgba(size_t(side) * side * 4);
        const std::vector<unsigned char> noise = random_bytes(rgba.size());
        // All four bytes of a pixel share a ramp over its column, each with its own noise of 0 to
        // 15: column 400 gives 100 to 115.
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint8_t((i / 4 % side) / 4 + (noise[i] & 15));
        // DXT5 packs 4 x 4 pixels into 16 bytes, one byte a pixel, so the output needs exactly
        // 1,048,576 bytes.
        std::vector<unsigned char> out(size_t(side) * side);
        squish::CompressImage(rgba.data(), int(side), int(side), out.data(), squish::kDxt5 | squish::kColourRangeFit);
        return out;
    }();
    transcode(state, kx3d::pvr_dxt5, blocks);
}

void BM_Transcode_Pvrtc4(benchmark::State& state) {
    // Four bits a pixel make 524,288 bytes.
    static const std::vector<unsigned char> blocks = random_bytes(size_t(side) * side / 2);
    transcode(state, kx3d::pvr_pvrtc_4bpp_rgba, blocks);
}

void BM_Transcode_Pvrtc2(benchmark::State& state) {
    // Two bits a pixel make 262,144 bytes, half the 4-bit input for the same picture size.
    static const std::vector<unsigned char> blocks = random_bytes(size_t(side) * side / 4);
    transcode(state, kx3d::pvr_pvrtc_2bpp_rgba, blocks);
}

void BM_Transcode_Etc1(benchmark::State& state) {
    static const std::vector<unsigned char> blocks = random_bytes(size_t(side) * side / 2);
    transcode(state, kx3d::pvr_etc1, blocks);
}

BENCHMARK(BM_Transcode_Dxt5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transcode_Pvrtc4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transcode_Pvrtc2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transcode_Etc1)->Unit(benchmark::kMillisecond);

} // namespace
