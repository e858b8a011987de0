// RenderText on the recording GL in counting mode: a cache miss (layout, 8-bit rendering, packing into the
// RGBA4444 group and the texture upload, with the font already open) and a cache hit (the key lookup and the
// copy), for a one-line label and a wrapped paragraph, with DejaVu Sans from fonts-dejavu-core. The recorder
// does not copy the upload, so a real driver's upload is not part of the miss.
#include "kxlib/Multiplatform/PlatformUtils.h"

#include "tests/support/asset_folder.h"
#include "tests/support/font_fixture.h"
#include "tests/support/gl_recorder.h"

#include <benchmark/benchmark.h>

namespace {

struct text_case_t {
    const char* text;
    int width, height, size;
    unsigned flags;
};

const text_case_t cases[] = {
    {"Colony founded", 128, 16, 12, 0},
    {"The fleet reached the outer belt after a long voyage. Its scouts report two habitable worlds, "
     "an abandoned outpost and strong signs of an unknown species moving between the moons.",
     256, 128, 12, 0x20},
};

void run(benchmark::State& state, bool hit) {
    const text_case_t& c = cases[state.range(0)];
    testsupport::recorded_device_t device;
    testsupport::asset_folder_t folder;
    if (!testsupport::copy_font(folder, "font.ttf")) {
        state.SkipWithError("fonts-dejavu-core is missing");
        return;
    }
    device.gl.keep_calls = false;
    PlatformUtils::ClearFonts();
    PlatformUtils::fonttexture out;
    PlatformUtils::RenderText(out, c.text, c.width, c.height, c.size, c.flags, "font.ttf", 0, 0);
    if (!out.texture) state.SkipWithError("the text did not render");
    for (auto _ : state) {
        if (!hit) PlatformUtils::ClearTextCache();
        PlatformUtils::RenderText(out, c.text, c.width, c.height, c.size, c.flags, "font.ttf", 0, 0);
        benchmark::DoNotOptimize(out.channel);
    }
    state.counters["texels"] = double(c.width) * c.height;
    out = PlatformUtils::fonttexture();
    PlatformUtils::ShutdownFonts();
    PlatformUtils::ClearFonts();
}

void BM_RenderTextMiss(benchmark::State& state) {
    run(state, false);
}
void BM_RenderTextHit(benchmark::State& state) {
    run(state, true);
}

// 0: a one-line label in 128 x 16; 1: a wrapped paragraph in 256 x 128.
BENCHMARK(BM_RenderTextMiss)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTextHit)->Arg(0)->Arg(1);

} // namespace
