// Decoding and converting a 640x480, 25 fps H.264 clip with a moving textured picture, on one core (the
// decoder's default of one thread). The clip loops, so every iteration is one frame; "realtime" is the speed
// as a multiple of the clip's own frame rate.
#include "bench/goal.h"
#include "interface/SDL_ffmpeg.h"

#include "tests/support/temp_dir.h"
#include "tests/support/video_clip_writer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int fps = 25;

const std::string& clip_path() {
    static testsupport::TempDir dir;
    static const std::string path = [] {
        testsupport::VideoClip clip;
        clip.width = 640;
        clip.height = 480;
        clip.frames = 100;
        clip.fps = fps;
        clip.moving = true;
        clip.audio = "aac";
        clip.audio_samples = 44100 * 4;
        const std::string p = dir.file("clip.mp4");
        const std::string error = testsupport::write_video_clip(p, clip);
        return error.empty() ? p : std::string();
    }();
    return path;
}

void decode(benchmark::State& state, int format, int flags) {
    const std::string& path = clip_path();
    SDL_ffmpeg_context* c = SDL_ffmpeg_alloc_context();
    c->filename = path.c_str();
    c->input = SDL_RWFromFile(path.c_str(), "rb");
    c->flags = flags;
    c->loop = 1;
    c->output_format = format;
    if (path.empty() || SDL_ffmpeg_open(c) != 0) {
        state.SkipWithError("the clip did not open");
        SDL_ffmpeg_free_context(c);
        return;
    }
    for (auto _ : state) {
        if (SDL_ffmpeg_get_next(c) != 0) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(c->output_buffer);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) / fps, benchmark::Counter::kIsRate);
    SDL_ffmpeg_free_context(c);
}

// What the video entity asks for: RGBA pictures and the sound.
void BM_VideoDecodeToRGBA(benchmark::State& state) {
    decode(state, SDL_FFMPEG_FORMAT_RGBA8888, SDL_FFMPEG_DECODE_VIDEO | SDL_FFMPEG_DECODE_AUDIO);
}
void BM_VideoDecodeToRGB24(benchmark::State& state) { decode(state, 0, SDL_FFMPEG_DECODE_VIDEO); }
// The YV12 path: planes only, the shader converts.
void BM_VideoDecodeOnly(benchmark::State& state) {
    decode(state, SDL_FFMPEG_FORMAT_UNCONVERTED, SDL_FFMPEG_DECODE_VIDEO);
}

} // namespace

BENCHMARK(BM_VideoDecodeToRGBA)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_VideoDecodeToRGBA", "realtime", at_least, 4, "x", "640 x 480 video decode and conversion, speed / real time");
BENCHMARK(BM_VideoDecodeToRGB24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoDecodeOnly)->Unit(benchmark::kMillisecond);
