// Wrapped text side by side with SDL2_ttf's own wrapped rendering, each on its own font object opened from
// Debian's fonts-dejavu-core: a 177-character message at 12 points and a 1.5 kB paragraph at 16 points.
#include "bench/goal.h"
#include "bench/side_by_side.h"
#include "kxlib/SDL_ttf/ttf_wrapped.h"
#include "tests/support/text_samples.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Renders the same text with both libraries in every iteration and compares their times. The two
// benchmarks only choose the text, size and box; wrapped opens the fonts, hands one closure for
// each side to side_by_side, and cleans up. The goals at the end read the "ratio" counter that
// side_by_side leaves in the state.
const char* const font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void wrapped(benchmark::State& state, const std::string& text, int size, int width, int height) {
    if (TTF_Init() != 0) {
        state.SkipWithError("the font library did not start");
        return;
    }
    // A font object caches its glyphs, so with a shared one the side that ran first would warm the
    // cache for the other.
    TTF_Font* ours_font = TTF_OpenFont(font_file, size);
    TTF_Font* peer_font = TTF_OpenFont(font_file, size);
    if (!ours_font || !peer_font) {
        // Falls through to the clean-up below, so a font that did open is still closed and the
        // library shut down.
        state.SkipWithError("fonts-dejavu-core is missing");
    } else {
        const SDL_Color white = {255, 255, 255, 255};
        benchsupport::side_by_side(
            state,
            [&] {
                SDL_Surface* s = TTF_RenderUTF8_8Bit_Wrapped(ours_font, text.c_str(), width, height,
                                                             TTF_WRAPPED_MULTILINE, TTF_WRAPPED_TOP, 0, 0, 0, 0,
                                                             nullptr, 0, nullptr);
                benchmark::DoNotOptimize(s);
                SDL_FreeSurface(s);
            },
            [&] {
                // The peer takes only a wrap width, while ours is also given the box height.
                SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(peer_font, text.c_str(), white, Uint32(width));
                benchmark::DoNotOptimize(s);
                SDL_FreeSurface(s);
            });
    }
    // Fonts must be closed before TTF_Quit, which tears down the library they belong to.
    if (ours_font) TTF_CloseFont(ours_font);
    if (peer_font) TTF_CloseFont(peer_font);
    TTF_Quit();
}

void BM_WrappedMessage12pt(benchmark::State& state) { wrapped(state, testsupport::sample_message(), 12, 320, 120); }
void BM_WrappedParagraph16pt(benchmark::State& state) { wrapped(state, testsupport::sample_paragraph(), 16, 480, 720); }

} // namespace

// Manual time is needed because side_by_side reports each iteration itself, as the sum of both
// renderings.
BENCHMARK(BM_WrappedMessage12pt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrappedParagraph16pt)->UseManualTime()->Unit(benchmark::kMicrosecond);
QTV_BENCH_GOAL("BM_WrappedMessage12pt", "ratio", at_most, 1.5, "", "wrapped text, 177 characters at 12 pt / SDL2_ttf");
QTV_BENCH_GOAL("BM_WrappedParagraph16pt", "ratio", at_most, 1.5, "", "wrapped text, 1.5 kB paragraph at 16 pt / SDL2_ttf");
