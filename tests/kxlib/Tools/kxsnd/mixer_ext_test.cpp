/*
 * Runs the mixer one pass at a time: FakeAudioDevice opens it without hardware, and each
 * device.mix() returns the samples of one pass. Sample channels play chunks held in memory, and a
 * chunk's replication value tells how often a stored sample is repeated to fill the device's rate
 * and sides. Music channels read on from their stream while they play, each with its own volumes,
 * fade and hook. Sample fades and expiry follow the clock, music fades count passes. Channels,
 * switches and callbacks are shared by the whole process, so tests put back what they change.
 */
#include "kxlib/Tools/kxsnd/mixer_ext.h"

#include "tests/support/audio_fixtures.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fake_clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kxmixer;
using testsupport::FakeAudioDevice;

namespace {

Mix_Chunk* load_chunk(const std::string& file) {
    // The final 1 lets the loader close the stream. The file's bytes are needed only during the
    // load, so callers can pass a temporary string.
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
}

// The low byte g is the number of device samples that one stored sample fills, both sides counted.
// On a stereo device, mono at the device's rate has g = 2 and mono at half the rate has g = 4.
Uint32 g_of(const Mix_Chunk* c) { return c->replication & 0xFF; }
Uint32 h_of(const Mix_Chunk* c) { return (c->replication >> 8) & 0xFF; }

// Music keeps reading its stream: the fixture keeps both and frees them in order.
struct music_file {
    explicit music_file(std::string bytes) : bytes(std::move(bytes)) {
        // this-> is needed: the plain name means the parameter, which has already been moved from.
        // The stream reads straight from the member, so the string must stay unchanged while the
        // music lives.
        rw = SDL_RWFromConstMem(this->bytes.data(), int(this->bytes.size()));
        music = Mix_LoadMUS_RW(rw);
    }
    ~music_file() {
        // The music goes before the stream it reads from. The pointer is null after a refused
        // load, or when a test has freed the music itself.
        Mix_FreeMusic(music);
        SDL_RWclose(rw);
    }
    std::string bytes;
    SDL_RWops* rw = nullptr;
    Mix_Music* music = nullptr;
};

// from and to are sample indexes, not frames: frame f starts at 2 * f on a stereo device. By
// default the whole buffer is searched.
bool any_nonzero(const std::vector<Sint16>& v, size_t from = 0, size_t to = SIZE_MAX) {
    for (size_t i = from; i < v.size() && i < to; ++i)
        if (v[i] != 0) return true;
    return false;
}

// A mono ramp 1, 2, 3 ... that is easy to follow through replication.
std::vector<Sint16> ramp(int n, int start = 1) {
    std::vector<Sint16> v;
    for (int i = 0; i < n; ++i) v.push_back(Sint16(start + i));
    return v;
}

// The mixer's callback takes nothing but the channel number, so its results are kept in globals,
// and tests reset them before they count.
int finished_channel = -1;
int finished_calls = 0;
void on_channel_finished(int channel) {
    finished_channel = channel;
    ++finished_calls;
}

int music_finished_channel = -1;
void on_music_finished(int channel) { music_finished_channel = channel; }

void constant_hook(void* data, Uint8* stream, int len) {
    // The pointer carries the sample value itself and is not an address to read from. len is in
    // bytes, so there are len / 2 samples.
    const Sint16 v = Sint16(reinterpret_cast<intptr_t>(data));
    auto* out = reinterpret_cast<Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) out[i] = v;
}

} // namespace

TEST(MixerDevice, PassLengthIsWholeMillisecondsOfOneBuffer) {
    EXPECT_EQ(ms_per_step, 0);
    {
        FakeAudioDevice device;
        // One buffer of 1024 frames at 44100 Hz lasts 23.2 ms, cut to 23.
        EXPECT_EQ(ms_per_step, 23);
        int freq = 0, channels = 0;
        Uint16 format = 0;
        EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
        EXPECT_EQ(freq, 44100);
        EXPECT_EQ(format, AUDIO_S16LSB);
        EXPECT_EQ(channels, 2);
        // A second open with the same format only counts up.
        EXPECT_EQ(open_without_device(22050, AUDIO_S16LSB, 2, 512), 0);
        // The answer is the number of times the device has been opened, and null pointers are
        // allowed where a value is not wanted. The second open asked for 22050 Hz, yet the pass
        // length stays that of the first.
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 2);
        EXPECT_EQ(ms_per_step, 23);
        // The first close takes the count from 2 to 1 and leaves the mixer running with its 8
        // channels. Only the last close, made when the fake device goes, sets the pass length back
        // to 0.
        Mix_CloseAudio();
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(Mix_AllocateChannels(-1), 8);
    }
    EXPECT_EQ(ms_per_step, 0);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST(MixerDevice, ReportsVersionAndOnlyOggVorbisSupport) {
    const SDL_version* v = Mix_Linked_Version();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->major, 1);
    EXPECT_EQ(v->minor, 2);
    EXPECT_EQ(v->patch, 13);
    struct {
        int flag;
        const char* error;
    } const cases[] = {
        {MIX_INIT_FLAC, "Mixer not built with FLAC support"},
        {MIX_INIT_MOD, "Mixer not built with MOD support"},
        {MIX_INIT_MP3, "Mixer not built with MP3 support"},
        {MIX_INIT_FLUIDSYNTH, "Mixer not built with FluidSynth support"},
    };
    for (const auto& c : cases) {
        SDL_ClearError();
        // Only the requested bit is compared, because the result may also name formats that are
        // ready already.
        EXPECT_EQ(Mix_Init(c.flag) & c.flag, 0);
        EXPECT_STREQ(SDL_GetError(), c.error);
    }
    EXPECT_EQ(Mix_Init(MIX_INIT_OGG), MIX_INIT_OGG);
    Mix_Quit();
}

TEST(MixerDevice, OpensTheRealDeviceThroughSdlMixerAndRunsThePassOnIt) {
    // SDL picks its driver when the audio subsystem starts, so the dummy driver is chosen before
    // that.
    testsupport::use_dummy_audio_driver();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << SDL_GetError();
    EXPECT_NE(audio_device(), 0u);
    EXPECT_EQ(ms_per_step, 23);
    // 2205 frames at 44100 Hz last 50 ms.
    const std::string wav = testsupport::make_wav(testsupport::tone(2205, 2, 44100, 440, 8000), 2, 44100);
    Mix_Chunk* chunk = load_chunk(wav);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(Mix_PlayChannelTimed(0, chunk, 0, -1), 0);
    // SDL's audio thread plays the 50 ms chunk to its end.
    EXPECT_TRUE(testsupport::wait_until([] { return Mix_Playing(0) == 0; }));
    Mix_FreeChunk(chunk);

    // Starting music over a fade-out waits for it while the device runs ...
    const std::string song = testsupport::make_wav(testsupport::tone(44100, 2, 44100, 220, 8000), 2, 44100);
    music_file first(song), second(song);
    // The loop count -1 repeats the song without end, so the fade-out alone can finish it.
    ASSERT_EQ(Mix_PlayMusic2(first.music, -1, 1), 0);
    ASSERT_EQ(Mix_FadeOutMusic2(50, 1), 1);
    EXPECT_EQ(Mix_PlayMusic2(second.music, -1, 1), 0);
    EXPECT_EQ(Mix_FadingMusic2(1), MIX_NO_FADING);
    EXPECT_EQ(Mix_PlayingMusic2(1), 1);
    // ... and not while it is paused (the application in the background), which would never end the fade.
    ASSERT_EQ(Mix_FadeOutMusic2(5000, 1), 1);
    SDL_PauseAudioDevice(audio_device(), 1);
    EXPECT_EQ(Mix_PlayMusic2(first.music, -1, 1), 0);
    EXPECT_EQ(Mix_FadingMusic2(1), MIX_NO_FADING);
    // The device runs again before the channel is halted and the mixer closed.
    SDL_PauseAudioDevice(audio_device(), 0);
    Mix_HaltMusic2(1);
    Mix_CloseAudio();
    EXPECT_EQ(audio_device(), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(ChunkLoading, MonoAndLowRateFilesAreStoredSmallAndReplicated) {
    FakeAudioDevice device;
    struct {
        int channels, rate;
        Uint32 g, bytes; // for 4410 frames of the file
    } const cases[] = {
        {2, 44100, 1, 4410 * 4},
        {1, 44100, 2, 4410 * 2},
        {1, 22050, 4, 4410 * 2},
    };
    // A stereo frame takes 4 bytes and a mono one 2. The file at 22050 Hz keeps its 4410 samples:
    // 4410 x 4 / 2 sides = 8820 device frames, or 0.2 s, which is also 4410 / 22050.
    for (const auto& c : cases) {
        Mix_Chunk* chunk = load_chunk(testsupport::make_wav(testsupport::tone(4410, c.channels, c.rate, 300, 9000),
                                                            c.channels, c.rate));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(g_of(chunk), c.g) << c.channels << " channels at " << c.rate;
        EXPECT_EQ(h_of(chunk), 2u);
        EXPECT_EQ(chunk->alen, c.bytes);
        EXPECT_EQ(chunk->volume_right, 128);
        EXPECT_EQ(chunk->volume_left, 128);
        // The duration is the file's, however it is stored.
        EXPECT_NEAR(Mix_GetChunkDuration(chunk), 4410.0 / c.rate, 1e-3);
        Mix_FreeChunk(chunk);
    }
}

TEST(ChunkLoading, SwitchesChooseMonoStorageAndTheRateLimit) {
    FakeAudioDevice device;
    const std::string stereo = testsupport::make_wav(testsupport::tone(441, 2, 44100, 300, 9000), 2, 44100);
    const std::string mono = testsupport::make_wav(testsupport::tone(441, 1, 44100, 300, 9000), 1, 44100);

    // The switch is read while the chunk loads, so it is set back right after the load, before a
    // failed assertion could leave the test and pass it on to others.
    KXlib_Mixer_Wav_forcemono = 1;
    Mix_Chunk* forced = load_chunk(stereo);
    KXlib_Mixer_Wav_forcemono = 0;
    ASSERT_NE(forced, nullptr);
    // 441 stereo frames are folded to 441 mono samples of 2 bytes, each filling both sides of a
    // frame.
    EXPECT_EQ(g_of(forced), 2u);
    EXPECT_EQ(forced->alen, 441u * 2);

    KXlib_Mixer_Wav_allowmono = 0;
    Mix_Chunk* widened = load_chunk(mono);
    KXlib_Mixer_Wav_allowmono = 1;
    ASSERT_NE(widened, nullptr);
    // With mono storage off, the same 441 samples are stored twice, once for each side, so nothing
    // is left to repeat.
    EXPECT_EQ(g_of(widened), 1u);
    EXPECT_EQ(widened->alen, 441u * 4);

    // 44100 Hz is above the limit, so the sound is stored at half the rate. Together with mono
    // storage that gives g = 4, while the duration stays at 10 ms.
    KXlib_Mixer_Wav_freqLimit = 30000;
    Mix_Chunk* limited = load_chunk(mono);
    KXlib_Mixer_Wav_freqLimit = 100000;
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(g_of(limited), 4u);
    EXPECT_NEAR(Mix_GetChunkDuration(limited), 0.01, 1e-3);

    for (Mix_Chunk* c : {forced, widened, limited}) Mix_FreeChunk(c);
}

TEST(ChunkLoading, OggVorbisSamplesDecodeThroughTremor) {
    const std::string ogg = testsupport::make_ogg(1000, 1, 22050, 440);
    ASSERT_FALSE(ogg.empty()) << "the Ogg fixture tool did not run";
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(ogg);
    ASSERT_NE(chunk, nullptr) << SDL_GetError();
    // The Ogg file is mono at 22050 Hz, half the device's rate, so it is stored like a wave file
    // of that kind.
    EXPECT_EQ(g_of(chunk), 4u);
    EXPECT_NEAR(Mix_GetChunkDuration(chunk), 1.0, 0.01);
    Mix_FreeChunk(chunk);
}

TEST(ChunkLoading, BadInputGivesNoChunkAndAClearError) {
    SDL_ClearError();
    EXPECT_EQ(Mix_LoadWAV_RW(nullptr, 1), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Mix_LoadWAV_RW with NULL src");

    const std::string wav = testsupport::make_wav({1, 2, 3, 4}, 2, 44100);
    // The stream is fine, but without an open device there is no format to convert the sound to.
    EXPECT_EQ(load_chunk(wav), nullptr);
    EXPECT_STREQ(SDL_GetError(), "Audio device hasn't been opened");

    FakeAudioDevice device;
    // A data chunk claiming 2 GiB of an 8-byte sound.
    std::string huge = wav;
    const size_t data = huge.find("data");
    ASSERT_NE(data, std::string::npos);
    // The size field follows the four letters of the tag and has its low byte first, so these
    // bytes read 0x7FFFFFF0 = 2147483632. The loader has to compare that with the 8 bytes really
    // present.
    huge.replace(data + 4, 4, std::string("\xF0\xFF\xFF\x7F", 4));
    struct {
        std::string bytes;
        const char* error; // null: any error text
    } const cases[] = {
        {huge, "WAVE chunk \"data\" claims 2147483632 bytes, the file holds 8 after it"},
        {"MThd\0\0\0\6", "Unrecognized sound file type"},
        {"RI", "Unrecognized sound file type"},
        {wav.substr(0, 30), nullptr},                       // header cut short
        {"OggS" + std::string(200, '\x55'), nullptr},      // not a Vorbis stream
        {"FORM" + std::string(40, '\0'), "Audio device hasn't been opened"}, // SDL2_mixer's own device only
    };
    for (const auto& c : cases) {
        // Each case starts with an empty error, so the text found afterwards belongs to its own
        // load.
        SDL_ClearError();
        EXPECT_EQ(load_chunk(c.bytes), nullptr) << c.bytes.substr(0, 4);
        if (c.error)
            EXPECT_STREQ(SDL_GetError(), c.error);
        else
            EXPECT_STRNE(SDL_GetError(), "");
    }
}

TEST(SampleChannels, AMonoChunkSoundsOnOneSideWithEachStoredSampleFeedingAWholeFrame) {
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(ramp(8, 1000), 1, 44100));
    ASSERT_NE(chunk, nullptr);
    // The right side is 0 and the left 128. The 8 stored samples fill 8 frames, so the second half
    // of the 16 frames, from sample 16 on, has to be silent.
    Mix_Volume2(0, 0, 128);
    ASSERT_EQ(Mix_PlayChannelTimed(0, chunk, 0, -1), 0);
    const std::vector<Sint16> out = device.mix(16);
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(out[size_t(2 * f)], 1000 + f) << "left of frame " << f;
        EXPECT_EQ(out[size_t(2 * f + 1)], 0) << "right of frame " << f;
    }
    EXPECT_FALSE(any_nonzero(out, 16));
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, VolumesOfChannelAndChunkMultiply) {
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav({1280, 1280}, 2, 44100));
    ASSERT_NE(chunk, nullptr);
    // A side given as -1 keeps its volume. The chunk lowers only the right side and the channel
    // only the left, so each output sample shows one of the two: 320 on the left and 640 on the
    // right.
    EXPECT_EQ(Mix_VolumeChunk2(chunk, 64, -1), 128);
    EXPECT_EQ(Mix_Volume2(1, 128, 32), 128);
    ASSERT_EQ(Mix_PlayChannelTimed(1, chunk, 0, -1), 1);
    const std::vector<Sint16> out = device.mix(1);
    EXPECT_EQ(out[0], 1280 * 32 / 128);  // left: 32 x 128 / 128
    EXPECT_EQ(out[1], 1280 * 64 / 128);  // right: 128 x 64 / 128
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, VolumeCallsAnswerThePreviousLouderSideAndRefuseBadChannels) {
    FakeAudioDevice device;
    // The answer is the louder side as it was before the call: 128 at first, then 90, then 128
    // again after 200 was capped. Passing -1 for both sides only asks.
    EXPECT_EQ(Mix_Volume2(2, 40, 90), 128);
    EXPECT_EQ(Mix_Volume2(2, 200, -1), 90);   // capped at 128; the left side stays
    EXPECT_EQ(Mix_Volume2(2, -1, -1), 128);
    Mix_Volume2(-1, 64, 64);
    EXPECT_EQ(Mix_Volume2(-1, 32, 32), 64);   // the average of the previous volumes
    EXPECT_EQ(Mix_Volume2(8, 10, 10), 0);     // past the last channel
    // Below -1 would index before the table: refused, nothing changes.
    EXPECT_EQ(Mix_Volume2(-2, 0, 0), 0);
    EXPECT_EQ(Mix_Volume2(-1000, 0, 0), 0);
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    EXPECT_EQ(Mix_VolumeChunk2(nullptr, 1, 1), -1);
}

TEST(SampleChannels, ALoopEndingAtABufferEdgePlaysEveryRepetition) {
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(testsupport::tone(1024, 2, 44100, 441, 5000), 2, 44100));
    ASSERT_NE(chunk, nullptr);
    // The loop count 2 means two repetitions after the first play. The chunk is exactly one buffer
    // of 1024 frames long, so each pass holds one whole play and the fourth is silent.
    ASSERT_EQ(Mix_PlayChannelTimed(0, chunk, 2, -1), 0);
    const std::vector<Sint16> first = device.mix();
    for (int pass = 1; pass < 3; ++pass) EXPECT_EQ(device.mix(), first) << "repetition " << pass;
    EXPECT_FALSE(any_nonzero(device.mix()));
    EXPECT_EQ(Mix_Playing(0), 0);
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, ShortLoopsPlayBackToBackWithinOneBufferWhenReplicated) {
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(ramp(100), 1, 44100)); // g = 2
    ASSERT_NE(chunk, nullptr);
    // Three repetitions make four plays of 100 frames. They fill frames 0 to 399 without a gap,
    // and the output is silent from sample 800 on.
    ASSERT_EQ(Mix_PlayChannelTimed(0, chunk, 3, -1), 0);
    const std::vector<Sint16> out = device.mix();
    for (int f = 0; f < 400; ++f) {
        ASSERT_EQ(out[size_t(2 * f)], 1 + f % 100) << "frame " << f;
        ASSERT_EQ(out[size_t(2 * f + 1)], 1 + f % 100) << "frame " << f;
    }
    EXPECT_FALSE(any_nonzero(out, 800));
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, HalfRateChunksContinueExactlyAcrossBuffersThatEndMidSample) {
    // 1023-frame buffers end in the middle of a g = 4 sample; the next pass goes on from there.
    FakeAudioDevice device(44100, AUDIO_S16LSB, 2, 1023);
    const int stored = 3000;
    // A buffer of 1023 frames takes 2046 samples, and 2046 / 4 = 511.5, so the second pass has to
    // start halfway through stored sample 511. Losing that phase would shift everything after it.
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(ramp(stored), 1, 22050));
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(g_of(chunk), 4u);
    // SDL's rate conversion smooths the ramp: compare with the stored samples themselves.
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    // A stored mono sample takes 2 bytes and lasts two frames, so about 3000 of them need some
    // 6000 frames. Eight passes give 8184 and reach the silence after the end.
    const int frames_stored = int(chunk->alen / 2);
    ASSERT_EQ(Mix_PlayChannelTimed(0, chunk, 0, -1), 0);
    std::vector<Sint16> all;
    for (int pass = 0; pass < 8; ++pass) {
        const std::vector<Sint16> out = device.mix();
        all.insert(all.end(), out.begin(), out.end());
    }
    // Frames 2k and 2k + 1 both come from stored sample k.
    for (int i = 0; i < frames_stored * 2; ++i) {
        ASSERT_EQ(all[size_t(2 * i)], s[i / 2]) << "frame " << i;
        ASSERT_EQ(all[size_t(2 * i + 1)], s[i / 2]) << "frame " << i;
    }
    EXPECT_FALSE(any_nonzero(all, size_t(frames_stored) * 4));
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, FadesFollowTheClockPerSideAndRestoreTheVolumes) {
    testsupport::FakeClock clock(5000);
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(std::vector<Sint16>(2 * 44100, 1280), 2, 44100));
    ASSERT_NE(chunk, nullptr);
    // The sides get different volumes, which shows that each one fades towards its own and not
    // towards a common level.
    Mix_Volume2(0, 128, 64);
    ASSERT_EQ(Mix_FadeInChannelTimed(0, chunk, -1, 100, -1), 0);
    EXPECT_EQ(Mix_FadingChannel(0), MIX_FADING_IN);
    clock.advance(50);
    std::vector<Sint16> out = device.mix(1);
    EXPECT_EQ(out[0], 1280 * 32 / 128); // left: 64 x 50 / 100
    EXPECT_EQ(out[1], 1280 * 64 / 128); // right: 128 x 50 / 100
    // 101 ms have now passed, more than the 100 of the fade, so the next pass ends it and uses the
    // full volumes.
    clock.advance(51);
    out = device.mix(1);
    EXPECT_EQ(Mix_FadingChannel(0), MIX_NO_FADING);
    EXPECT_EQ(out[0], 1280 * 64 / 128);
    EXPECT_EQ(out[1], 1280);

    // The result is the number of channels that began to fade, so asking again during the fade
    // gives 0.
    EXPECT_EQ(Mix_FadeOutChannel(0, 200), 1);
    EXPECT_EQ(Mix_FadeOutChannel(0, 200), 0); // already fading out
    // 150 of the 200 ms are gone and 50 are left: 128 x 50 / 200 = 32.
    clock.advance(150);
    out = device.mix(1);
    EXPECT_EQ(out[1], 1280 * 32 / 128); // right: 128 x 50 / 200
    clock.advance(51);
    // The counter is cleared and the callback set just before the last pass, so the one call
    // counted comes from the finished fade-out.
    finished_calls = 0;
    Mix_ChannelFinished(on_channel_finished);
    device.mix(1);
    EXPECT_EQ(Mix_Playing(0), 0);
    EXPECT_EQ(finished_calls, 1);
    EXPECT_EQ(Mix_Volume2(0, -1, -1), 128); // the volumes from before the fade-in
    // The callback is shared by all channels and outlives the device, so it is taken off again.
    Mix_ChannelFinished(nullptr);

    // Halting while fading puts the volumes back at once.
    ASSERT_EQ(Mix_FadeInChannelTimed(0, chunk, -1, 100, -1), 0);
    Mix_HaltChannel(0);
    EXPECT_EQ(Mix_Volume2(0, -1, -1), 128);
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, ExpiryPauseAndTheFinishedCallback) {
    testsupport::FakeClock clock(100);
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav(std::vector<Sint16>(2 * 4410, 500), 2, 44100));
    ASSERT_NE(chunk, nullptr);
    finished_channel = -1;
    finished_calls = 0;
    Mix_ChannelFinished(on_channel_finished);

    // The chunk starts at 100 and expires at 140. The pause lasts 1000 ms and moves the expiry to
    // 1140, so the sound is still heard at 1100 and ends in the pass at 1141.
    ASSERT_EQ(Mix_PlayChannelTimed(3, chunk, -1, 40), 3);
    Mix_Pause(3);
    EXPECT_EQ(Mix_Paused(3), 1);
    EXPECT_FALSE(any_nonzero(device.mix()));
    EXPECT_EQ(Mix_Playing(3), 1); // paused still counts as playing
    clock.advance(1000);
    Mix_Resume(3); // the expiry moves on by the paused time
    EXPECT_TRUE(any_nonzero(device.mix()));
    clock.advance(41);
    device.mix();
    EXPECT_EQ(Mix_Playing(3), 0);
    EXPECT_EQ(finished_channel, 3);

    // A chunk that runs out calls back once.
    finished_calls = 0;
    // Channel -1 asks for the first free one. The 4410 frames run out during the fifth pass, and
    // the sixth shows that the callback does not come again.
    ASSERT_EQ(Mix_PlayChannelTimed(-1, chunk, 0, -1), 0);
    for (int i = 0; i < 6; ++i) device.mix();
    EXPECT_EQ(finished_calls, 1);
    Mix_ChannelFinished(nullptr);
    Mix_FreeChunk(chunk);
}

TEST(SampleChannels, PlayingRefusesNullAndShortChunksAndReservedChannelsStayOutOfTheSearch) {
    FakeAudioDevice device;
    SDL_ClearError();
    EXPECT_EQ(Mix_PlayChannelTimed(0, nullptr, 0, -1), -1);
    EXPECT_STREQ(SDL_GetError(), "Tried to play a NULL chunk");
    Sint16 one = 1;
    // Two bytes are one 16-bit sample, while a stereo frame needs four, so there is no whole frame
    // to play.
    Mix_Chunk* tiny = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(&one), 2); // half a stereo frame
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->replication, 1u);
    EXPECT_EQ(Mix_PlayChannelTimed(0, tiny, 0, -1), -1);
    EXPECT_STREQ(SDL_GetError(), "Tried to play a chunk with a bad frame");
    EXPECT_EQ(Mix_FadeInChannelTimed(0, nullptr, 0, 10, -1), -1);
    Mix_FreeChunk(tiny);

    Mix_Chunk* chunk = load_chunk(testsupport::make_wav({1, 1, 2, 2}, 2, 44100));
    ASSERT_NE(chunk, nullptr);
    // Channels 0 and 1 are now kept out of the search, which therefore starts at 2.
    EXPECT_EQ(Mix_ReserveChannels(2), 2);
    EXPECT_EQ(Mix_PlayChannelTimed(-1, chunk, -1, -1), 2);
    // Of the three channels left, 0 and 1 are reserved and 2 is playing, so the search finds none.
    // Channel 5 no longer exists.
    Mix_AllocateChannels(3);
    SDL_ClearError();
    EXPECT_EQ(Mix_PlayChannelTimed(-1, chunk, -1, -1), -1);
    EXPECT_STREQ(SDL_GetError(), "No free channels available");
    EXPECT_EQ(Mix_PlayChannelTimed(5, chunk, 0, -1), -1); // no such channel
    // Freeing a chunk stops every channel that plays it.
    Mix_FreeChunk(chunk);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

namespace {
int effect_runs = 0, effect_done = 0;
// The effect changes the buffer in place. len is in bytes, and flipping the sign makes its work
// easy to see in the output.
void invert_effect(int, void* stream, int len, void*) {
    ++effect_runs;
    auto* s = static_cast<Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) s[i] = Sint16(-s[i]);
}
void effect_removed(int, void*) { ++effect_done; }
} // namespace

TEST(SampleChannels, EffectsWorkOnACopyAndLeaveWhenTheChannelFinishes) {
    FakeAudioDevice device;
    Mix_Chunk* chunk = load_chunk(testsupport::make_wav({100, 200, 100, 200}, 2, 44100));
    ASSERT_NE(chunk, nullptr);
    effect_runs = effect_done = 0;
    EXPECT_EQ(Mix_RegisterEffect(0, invert_effect, effect_removed, nullptr), 1);
    // Channel 9 is past the last of the 8 channels, so nothing is registered.
    EXPECT_EQ(Mix_RegisterEffect(9, invert_effect, nullptr, nullptr), 0);
    ASSERT_EQ(Mix_PlayChannelTimed(0, chunk, 0, -1), 0);
    // The chunk is two frames long and ends within this pass, so the effect runs once and is then
    // removed, which calls effect_removed. That is why unregistering it afterwards finds nothing.
    const std::vector<Sint16> out = device.mix(2);
    EXPECT_EQ(out, (std::vector<Sint16>{-100, -200, -100, -200}));
    EXPECT_EQ(reinterpret_cast<const Sint16*>(chunk->abuf)[0], 100); // the chunk itself is untouched
    EXPECT_EQ(effect_runs, 1);
    EXPECT_EQ(effect_done, 1); // the chunk ended: its effects were removed
    EXPECT_EQ(Mix_UnregisterEffect(0, invert_effect), 0);
    Mix_FreeChunk(chunk);
}

TEST(MusicChannels, WaveAndOggMusicPlayOnTheirOwnChannelsAndAreBothHeard) {
    const std::string ogg = testsupport::make_ogg(1000, 2, 44100, 440);
    ASSERT_FALSE(ogg.empty());
    FakeAudioDevice device;
    // Each music_file gets its own copy of the bytes and its own stream, so the two songs can
    // stand at different positions.
    music_file a(ogg), b(ogg);
    music_file w(testsupport::make_wav(testsupport::tone(44100, 1, 44100, 220, 8000), 1, 44100));
    ASSERT_NE(a.music, nullptr);
    ASSERT_NE(w.music, nullptr);
    EXPECT_EQ(Mix_GetMusicType(a.music), MUS_OGG);
    EXPECT_EQ(Mix_GetMusicType(w.music), MUS_WAV);
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_NONE);
    EXPECT_NEAR(Mix_GetMusicDuration(a.music), 1.0, 0.01);
    EXPECT_EQ(Mix_GetMusicDuration(w.music), 0.0);
    EXPECT_EQ(Mix_GetMusicDuration(nullptr), 0.0);

    // Alone, channel 1 fills the buffer; with channel 2 (the scratch path) the two add up.
    ASSERT_EQ(Mix_PlayMusic2(a.music, -1, 1), 0);
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_OGG);
    const std::vector<Sint16> alone = device.mix();
    EXPECT_TRUE(any_nonzero(alone));
    // Channel 1 goes back to the start so that both songs play the same samples. The sum is then
    // twice the first pass, limited to 16 bits, with a tolerance of 1 for rounding.
    Mix_RewindMusic2(1);
    ASSERT_EQ(Mix_PlayMusic2(b.music, -1, 2), 0);
    const std::vector<Sint16> both = device.mix();
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(both[i], std::clamp(2 * alone[i], -32768, 32767), 1) << i;

    ASSERT_EQ(Mix_PlayMusic2(w.music, 0, 3), 0);
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_WAV); // the highest channel with music
    EXPECT_EQ(Mix_PlayingMusic2(3), 1);
}

TEST(MusicChannels, LoopsCountPlaysAndEndWithTheFinishedHook) {
    FakeAudioDevice device;
    // 1024 frames: exactly one buffer.
    music_file w(testsupport::make_wav(std::vector<Sint16>(2048, 1000), 2, 44100));
    ASSERT_NE(w.music, nullptr);
    music_finished_channel = -1;
    Mix_HookMusicFinished2(on_music_finished, 2);
    ASSERT_EQ(Mix_PlayMusic2(w.music, 1, 2), 0); // 1 means one play
    // The first pass uses up all 1024 frames. The second finds nothing more to play, stays silent,
    // frees the channel and calls the hook with its number.
    EXPECT_TRUE(any_nonzero(device.mix()));
    EXPECT_FALSE(any_nonzero(device.mix()));
    EXPECT_EQ(Mix_PlayingMusic2(2), 0);
    EXPECT_EQ(music_finished_channel, 2);

    // The loop count -1 plays without end: five passes need the file five times over.
    ASSERT_EQ(Mix_PlayMusic2(w.music, -1, 2), 0);
    for (int pass = 0; pass < 5; ++pass) EXPECT_TRUE(any_nonzero(device.mix())) << pass;
    EXPECT_EQ(Mix_PlayingMusic2(2), 1);
    Mix_HaltMusic2(2);
    EXPECT_EQ(Mix_PlayingMusic2(2), 0);
    Mix_HookMusicFinished2(nullptr, 2);
}

TEST(MusicChannels, FadesCountPassesAndAFinishedFadeOutHalts) {
    FakeAudioDevice device;
    music_file w(testsupport::make_wav(std::vector<Sint16>(2 * 44100, 12800), 2, 44100));
    ASSERT_NE(w.music, nullptr);
    // 100 ms in 23 ms passes: 4 steps in, ceil(100 / 23) = 5 steps out.
    ASSERT_EQ(Mix_FadeInMusic2(w.music, 0, 100, 0), 0);
    EXPECT_EQ(Mix_FadingMusic2(0), MIX_FADING_IN);
    std::vector<Sint16> levels;
    // mix(1) asks for a single frame but still counts as a whole pass, so each call moves the fade
    // on by one step. Step 1 of 4 gives 12800 / 4 = 3200.
    for (int pass = 0; pass < 5; ++pass) levels.push_back(device.mix(1)[0]);
    EXPECT_EQ(levels, (std::vector<Sint16>{3200, 6400, 9600, 12800, 12800}));
    EXPECT_EQ(Mix_FadingMusic2(0), MIX_NO_FADING);

    music_finished_channel = -1;
    Mix_HookMusicFinished2(on_music_finished, 0);
    EXPECT_EQ(Mix_FadeOutMusic2(100, 0), 1);
    levels.clear();
    for (int pass = 0; pass < 6; ++pass) levels.push_back(device.mix(1)[0]);
    // 128 x 4 / 5 is 102.4, cut to 102, and 12800 x 102 / 128 = 10200.
    EXPECT_EQ(levels, (std::vector<Sint16>{10200, 7600, 5100, 2500, 0, 0})); // 128 x 4/5, 3/5 ... truncated
    EXPECT_EQ(Mix_PlayingMusic2(0), 0);
    EXPECT_EQ(music_finished_channel, 0);
    Mix_HookMusicFinished2(nullptr, 0);

    // A fade-in shorter than one pass has no steps; the music is still heard at full volume.
    ASSERT_EQ(Mix_FadeInMusic2(w.music, 0, 10, 0), 0);
    device.mix(1);
    EXPECT_EQ(device.mix(1)[0], 12800);
}

// A fade-out asked for while a fade runs carries its step over in proportion to the new length: from a fade-in
// (old - step + 1) x new / old, from a fade-out step x new / old.
TEST(MusicChannels, AFadeOutDuringAFadeCarriesItsStepOver) {
    FakeAudioDevice device;
    music_file w(testsupport::make_wav(std::vector<Sint16>(2 * 44100, 12800), 2, 44100));
    ASSERT_NE(w.music, nullptr);
    const struct {
        const char* name;
        bool fade_in;
        int first_ms, second_ms;
        std::vector<Sint16> before, after;
    } cases[] = {
        // In over 4 steps, 2 passed: out over 5 steps from (4 - 2 + 1) x 5 / 4 = 3.
        {"fading in", true, 100, 100, {3200, 6400}, {2500, 0, 0}},
        // Out over 5 steps, 2 passed: out over ceil(50 / 23) = 3 steps from 2 x 3 / 5 = 1.
        {"fading out", false, 100, 50, {10200, 7600}, {4200, 0, 0}},
    };
    // A fade-out at step n of m plays at (m - n) / m. Starting from step 3 of 5, the next pass is
    // step 4: 128 / 5 is cut to 25, which gives 2500. From step 1 of 3, it is step 2: 128 / 3 is
    // cut to 42, which gives 4200.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fade_in) {
            ASSERT_EQ(Mix_FadeInMusic2(w.music, -1, c.first_ms, 0), 0);
        } else {
            ASSERT_EQ(Mix_PlayMusic2(w.music, -1, 0), 0);
            ASSERT_EQ(Mix_FadeOutMusic2(c.first_ms, 0), 1);
        }
        std::vector<Sint16> levels;
        for (size_t pass = 0; pass < c.before.size(); ++pass) levels.push_back(device.mix(1)[0]);
        EXPECT_EQ(levels, c.before);
        ASSERT_EQ(Mix_FadeOutMusic2(c.second_ms, 0), 1);
        levels.clear();
        for (size_t pass = 0; pass < c.after.size(); ++pass) levels.push_back(device.mix(1)[0]);
        EXPECT_EQ(levels, c.after);
        EXPECT_EQ(Mix_PlayingMusic2(0), 0); // the finished fade-out halted the channel
    }
}

// Looping music restarts at music_loop_point (seconds) on music channel 0 only; other channels start over.
TEST(MusicChannels, LoopingMusicOnChannelZeroRestartsAtTheLoopPoint) {
    const std::string ogg = testsupport::make_ogg(1000, 2, 44100, 440);
    ASSERT_FALSE(ogg.empty());
    FakeAudioDevice device;
    const struct {
        int channel;
        int frames; // of the three plays
    } cases[] = {{0, 44100 + 2 * 22050}, {1, 3 * 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        music_file music(ogg);
        ASSERT_NE(music.music, nullptr);
        music_loop_point = 0.5;
        ASSERT_EQ(Mix_PlayMusic2(music.music, 2, c.channel), 0); // two restarts: three plays
        int passes = 0;
        // The bound of 200 stops a song that never ends. Channel 0 plays 88200 frames in about 87
        // passes, and channel 1 plays 132300 in about 130, so the two ways of looping cannot be
        // confused.
        while (Mix_PlayingMusic2(c.channel) && passes < 200) {
            device.mix();
            ++passes;
        }
        EXPECT_NEAR(passes, (c.frames + 1023) / 1024, 1);
    }
    // The loop point is a global and goes back to the start of the song for later tests.
    music_loop_point = 0;
}

TEST(MusicChannels, FadeOutAndStartRulesAtTheEdges) {
    // This call comes before the device is opened below.
    EXPECT_EQ(Mix_FadeOutMusic2(100, 0), 0); // no device
    FakeAudioDevice device;
    music_file w(testsupport::make_wav(std::vector<Sint16>(2 * 4410, 100), 2, 44100));
    ASSERT_NE(w.music, nullptr);
    EXPECT_EQ(Mix_FadeOutMusic2(100, 1), 0); // nothing on the channel
    ASSERT_EQ(Mix_PlayMusic2(w.music, -1, 2), 0);
    // A length of 0 ms has no steps: the channel is halted within the call, which still reports 1.
    EXPECT_EQ(Mix_FadeOutMusic2(0, 2), 1);    // at once
    EXPECT_EQ(Mix_PlayingMusic2(2), 0);
    SDL_ClearError();
    EXPECT_EQ(Mix_PlayMusic2(nullptr, 0, 0), -1);
    EXPECT_STREQ(SDL_GetError(), "music parameter was NULL");
    // There are four music channels, 0 to 3.
    EXPECT_EQ(Mix_PlayMusic2(w.music, 0, 4), -1); // no such music channel
    EXPECT_EQ(Mix_SetMusicPosition2(1, 0), -1);
    EXPECT_STREQ(SDL_GetError(), "Music isn't playing");
    // The position calls below need music on the channel. Wave music can play but cannot jump, so
    // the error now names the music type.
    ASSERT_EQ(Mix_PlayMusic2(w.music, 0, 1), 0);
    EXPECT_EQ(Mix_SetMusicPosition2(1, 0.5), -1);
    EXPECT_STREQ(SDL_GetError(), "Position not implemented for music type");
    // The start itself works, but moving to 0.5 s does not. The song that was on the channel
    // before is gone as well.
    EXPECT_EQ(Mix_FadeInMusicPos2(w.music, 0, 0, 1, 0.5), -1);
    EXPECT_EQ(Mix_PlayingMusic2(1), 0); // a failed start leaves the channel without music
}

TEST(MusicChannels, StartingOverAFadeOutNeverWaitsForAPausedDevice) {
    FakeAudioDevice device; // no SDL device runs: the fade-out can never finish by itself
    const std::string wav = testsupport::make_wav(std::vector<Sint16>(2 * 44100, 100), 2, 44100);
    music_file old_music(wav), new_music(wav);
    ASSERT_NE(old_music.music, nullptr);
    // The old song loops, so neither its own end nor the fade-out can clear the channel while no
    // pass runs.
    ASSERT_EQ(Mix_PlayMusic2(old_music.music, -1, 0), 0);
    ASSERT_EQ(Mix_FadeOutMusic2(5000, 0), 1);
    // Waiting for the fade would hang; the old music is halted and the new one starts.
    EXPECT_EQ(Mix_PlayMusic2(new_music.music, -1, 0), 0);
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_FadingMusic2(0), MIX_NO_FADING);
    // Freeing music that fades out does not wait either.
    ASSERT_EQ(Mix_PlayMusic2(old_music.music, -1, 1), 0);
    ASSERT_EQ(Mix_FadeOutMusic2(5000, 1), 1);
    Mix_FreeMusic(old_music.music);
    // The test has freed this music, so the pointer is cleared to keep the destructor from freeing
    // it again.
    old_music.music = nullptr;
    EXPECT_EQ(Mix_PlayingMusic2(1), 0);
    EXPECT_EQ(Mix_PlayingMusic2(0), 1);
}

TEST(MusicChannels, PausedMusicCountsAsPlayingAndReadsLevelZero) {
    FakeAudioDevice device;
    // Two frames hold the highest and the lowest 16-bit value, so the measured level is (32767 +
    // 32768) / 65535 = 1.
    music_file w(testsupport::make_wav({32767, 32767, -32768, -32768}, 2, 44100));
    ASSERT_NE(w.music, nullptr);
    ASSERT_EQ(Mix_PlayMusic2(w.music, -1, 1), 0);
    // The level is asked for before the pass that should measure it.
    music_state[1].level_wanted = 1;
    device.mix();
    EXPECT_FLOAT_EQ(music_state[1].level, 1.0f);
    Mix_PauseMusic2(1);
    EXPECT_EQ(Mix_PausedMusic2(1), 1);
    EXPECT_EQ(Mix_PlayingMusic2(1), 1);
    // Pausing sets the level to 0 at once, without waiting for another pass.
    EXPECT_EQ(music_state[1].level, 0.0f);
    EXPECT_FALSE(any_nonzero(device.mix()));
    Mix_ResumeMusic2(1);
    EXPECT_EQ(Mix_PausedMusic2(1), 0);
    EXPECT_TRUE(any_nonzero(device.mix()));
}

TEST(MusicChannels, VolumesAreKeptPerChannelAndNegativeOnesChangeNothing) {
    FakeAudioDevice device;
    // As with sample channels, the answer is the louder side before the call, and a side given as
    // -1 stays as it is.
    EXPECT_EQ(Mix_VolumeMusic2(40, 90, 1), 128);
    EXPECT_EQ(Mix_VolumeMusic2(-1, 50, 1), 90);
    EXPECT_EQ(music_state[1].volume_right, 40);
    EXPECT_EQ(music_state[1].volume_left, 90);
    EXPECT_EQ(Mix_VolumeMusic2(500, 500, 1), 90);
    EXPECT_EQ(music_state[1].volume_right, 128);
    // The calls without a channel number work on music channel 0. The other channels keep their
    // own volumes, as channel 2 shows.
    EXPECT_EQ(Mix_VolumeMusic(64), 128);
    EXPECT_EQ(music_state[0].volume_left, 64);
    EXPECT_EQ(music_state[2].volume_left, 128);
}

TEST(MusicChannels, HooksWriteDirectlyAtFullVolumeAndAreScaledPerSideOtherwise) {
    FakeAudioDevice device;
    Mix_HookMusic2(constant_hook, reinterpret_cast<void*>(intptr_t(1000)), 0);
    EXPECT_EQ(Mix_GetMusicHookData2(0), reinterpret_cast<void*>(intptr_t(1000)));
    EXPECT_EQ(device.mix(1), (std::vector<Sint16>{1000, 1000}));
    Mix_VolumeMusic2(64, 32, 0);
    // Right is 64 and left is 32, so 1000 becomes 250 on the left and 500 on the right.
    EXPECT_EQ(device.mix(1), (std::vector<Sint16>{250, 500}));
    // A second hook goes through the scratch buffer and adds.
    Mix_HookMusic2(constant_hook, reinterpret_cast<void*>(intptr_t(7)), 3);
    // Channel 3 is at full volume and adds its 7 to both sides: 250 + 7 and 500 + 7.
    EXPECT_EQ(device.mix(1), (std::vector<Sint16>{257, 507}));
    EXPECT_GE(musictemplength, 4);
    // Taking a hook off drops its data too, even though a pointer is passed along here.
    Mix_HookMusic2(nullptr, reinterpret_cast<void*>(intptr_t(7)), 3);
    EXPECT_EQ(Mix_GetMusicHookData2(3), nullptr);
    Mix_HookMusic(nullptr, nullptr);
    EXPECT_EQ(device.mix(1), (std::vector<Sint16>{0, 0}));
}

TEST(MusicChannels, LoadingRefusesBadStreams) {
    FakeAudioDevice device;
    SDL_ClearError();
    EXPECT_EQ(Mix_LoadMUS_RW(nullptr), nullptr);
    EXPECT_STREQ(SDL_GetError(), "RWops pointer is NULL");
    struct {
        std::string bytes;
        const char* error;
    } const cases[] = {
        {"Og", "Couldn't read from RWops"},
        {"ID3\x04", "Unrecognized music format"},
        {"OggS" + std::string(100, '\x11'), "Not an Ogg Vorbis audio stream"},
    };
    for (const auto& c : cases) {
        // The first case has just two bytes, too few to tell the format by. After a refusal the
        // destructor still closes the stream, with no music to free.
        music_file m(c.bytes);
        EXPECT_EQ(m.music, nullptr);
        EXPECT_STREQ(SDL_GetError(), c.error);
    }
    // MIDI has no player: it starts silently and plays until halted.
    music_file midi(std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    // The length of 14 is given because the header contains zero bytes, and the string would
    // otherwise end after the first four letters.
    ASSERT_NE(midi.music, nullptr);
    EXPECT_EQ(Mix_GetMusicType(midi.music), MUS_MID);
    ASSERT_EQ(Mix_PlayMusic2(midi.music, 0, 0), 0);
    EXPECT_FALSE(any_nonzero(device.mix()));
    EXPECT_EQ(Mix_PlayingMusic2(0), 1);
}
