// The mixing pass with 16 sample channels and 4 music channels busy, over one second of 44.1 kHz stereo audio
// in 1024-frame buffers. fraction_of_realtime is the CPU time one second of audio costs (aim: at most 0.02).
#include "bench/goal.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "tests/support/audio_fixtures.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace kxmixer;

namespace {

constexpr int rate = 44100;
constexpr int buffer_frames = 1024;

// A hook as the video entity's sound or the external source would be: it copies frames into the buffer.
void copy_hook(void* data, Uint8* stream, int len) {
    const auto* frames = static_cast<const std::vector<Sint16>*>(data);
    SDL_memcpy(stream, frames->data(), size_t(len));
}

struct scene_t {
    std::vector<std::string> files; // music streams read from these while playing
    std::vector<SDL_RWops*> streams;
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> music;
    std::vector<Sint16> hook_frames = std::vector<Sint16>(buffer_frames * 2, 1200);
    bool ogg = false;

    Mix_Music* load_music(const std::string& bytes) {
        files.push_back(bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(files.back().data(), int(files.back().size()));
        streams.push_back(rw);
        Mix_Music* m = Mix_LoadMUS_RW(rw);
        music.push_back(m);
        return m;
    }

    scene_t() {
        files.reserve(8);
        open_without_device(rate, AUDIO_S16LSB, 2, buffer_frames);
        Mix_AllocateChannels(16);
        // Stored three ways: stereo (g = 1), mono (g = 2) and mono at half rate (g = 4), one second each.
        const std::string wavs[3] = {
            testsupport::make_wav(testsupport::tone(rate, 2, rate, 440, 6000), 2, rate),
            testsupport::make_wav(testsupport::tone(rate, 1, rate, 550, 6000), 1, rate),
            testsupport::make_wav(testsupport::tone(rate / 2, 1, rate / 2, 330, 6000), 1, rate / 2),
        };
        for (int c = 0; c < 16; ++c) {
            const std::string& w = wavs[c % 3];
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(w.data(), int(w.size())), 1);
            chunks.push_back(chunk);
            Mix_Volume2(c, 100 - c, 60 + c); // per-side volumes
            Mix_PlayChannelTimed(c, chunk, -1, -1);
        }
        // Two Ogg Vorbis streams (Tremor decodes them while mixing), one WAVE stream and one hook.
        const std::string ogg_file = testsupport::make_ogg(10000, 2, rate, 220);
        ogg = !ogg_file.empty();
        const std::string wav_music = testsupport::make_wav(testsupport::tone(rate * 10, 2, rate, 110, 5000), 2, rate);
        for (int m = 0; m < 2; ++m) Mix_PlayMusic2(load_music(ogg ? ogg_file : wav_music), -1, m);
        Mix_PlayMusic2(load_music(wav_music), -1, 2);
        Mix_VolumeMusic2(90, 110, 1);
        Mix_HookMusic2(copy_hook, &hook_frames, 3);
        Mix_VolumeMusic2(100, 80, 3);
        music_state[0].level_wanted = 1;
    }

    ~scene_t() {
        Mix_HookMusic2(nullptr, nullptr, 3);
        for (Mix_Music* m : music) Mix_FreeMusic(m);
        for (SDL_RWops* rw : streams) SDL_RWclose(rw);
        for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
};

void BM_MixingPassOneSecond(benchmark::State& state) {
    scene_t scene;
    if (!scene.ogg) state.SetLabel("no Ogg fixture tool: WAVE music instead");
    std::vector<Uint8> buffer(buffer_frames * 4);
    for (auto _ : state) {
        // 44100 frames: 43 whole buffers and one of 68 frames.
        for (int pass = 0; pass < rate / buffer_frames; ++pass) mix_pass(nullptr, buffer.data(), int(buffer.size()));
        mix_pass(nullptr, buffer.data(), (rate % buffer_frames) * 4);
        benchmark::DoNotOptimize(buffer.data());
    }
    // One iteration is one second of audio: seconds of CPU per iteration is the fraction of real time.
    state.counters["fraction_of_realtime"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixingPassOneSecond)->Unit(benchmark::kMillisecond);
QTV_BENCH_GOAL("BM_MixingPassOneSecond", "fraction_of_realtime", at_most, 0.02, "", "mixing pass, 16 + 4 channels, CPU / real time");

} // namespace
