// The sound of the video entity: the hook's delay of silence, running dry and starting the delay again, blocks
// queued from the decoder's sound, the hook's installation by play and its removal by stop, and stop waiting
// for a hook call in progress. The hook is called directly, as the mixer's audio thread would call it.
#include "kxlib/Game/videoentity.h"

#include "interface/SDL_ffmpeg.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/scoped_thread.h"
#include "tests/support/video_entity_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using testsupport::VideoClip;
using testsupport::video_entity_test;

namespace {

uint32_t frame_of(int16_t left, int16_t right) { return uint16_t(left) | uint32_t(uint16_t(right)) << 16; }

// A block of n sample frames numbered from first (frame k holds k + 1 in both halves, so none is silent).
std::unique_ptr<videoentity::audioblock_t> numbered_block(uint32_t first, uint32_t n) {
    auto b = std::make_unique<videoentity::audioblock_t>(n);
    for (uint32_t i = 0; i < n; ++i) (*b)[i] = frame_of(int16_t(first + i + 1), int16_t(first + i + 1));
    return b;
}

// One call of the hook for n sample frames.
std::vector<uint32_t> pull(videoentity& e, size_t n) {
    std::vector<uint32_t> out(n, 0xDEADBEEF);
    videoentity::soundhook(&e, reinterpret_cast<uint8_t*>(out.data()), int(n * 4));
    return out;
}

// The index of the first frame that is not silent, or -1.
long first_sound(const std::vector<uint32_t>& frames) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != 0) return long(i);
    return -1;
}

using VideoSound = video_entity_test;

TEST_F(VideoSound, TheHookIsSilentForTheDelayThenPlaysTheQueueInOrder) {
    const struct {
        int32_t delay;
        long first;
    } cases[] = {{3675, 3675}, {0, 0}, {1, 1}, {-5, 0}};
    for (const auto& c : cases) {
        videoentity e;
        e.sounddelay = c.delay;
        e.audioqueue.push_back(numbered_block(0, 3000));
        e.audioqueue.push_back(numbered_block(3000, 3000));
        const std::vector<uint32_t> out = pull(e, 4096);
        ASSERT_EQ(first_sound(out), c.first) << c.delay;
        // Blocks play back to back, from their first frame.
        for (long i = c.first; i < 4096; ++i)
            ASSERT_EQ(out[size_t(i)], frame_of(int16_t(i - c.first + 1), int16_t(i - c.first + 1))) << c.delay;
    }
}

TEST_F(VideoSound, AQueueThatRunsDryIsSilentToTheEndOfTheCallAndTheDelayStartsAgain) {
    videoentity e;
    e.sounddelay = 10;
    e.audioqueue.push_back(numbered_block(0, 100));
    std::vector<uint32_t> out = pull(e, 200);
    EXPECT_EQ(first_sound(out), 10);
    EXPECT_EQ(out[109], frame_of(100, 100));
    for (size_t i = 110; i < 200; ++i) ASSERT_EQ(out[i], 0u) << i;
    EXPECT_EQ(e.delaycount, 0u);

    // Nothing queued: silence, whatever the buffer held.
    out = pull(e, 50);
    EXPECT_EQ(first_sound(out), -1);

    e.audioqueue.push_back(numbered_block(100, 100));
    out = pull(e, 50);
    EXPECT_EQ(first_sound(out), 10);
    EXPECT_EQ(out[10], frame_of(101, 101));
}

TEST_F(VideoSound, TheHookDoesNothingWhileStopping) {
    videoentity e;
    e.audioqueue.push_back(numbered_block(0, 10));
    SDL_AtomicSet(&e.stopping, 1);
    const std::vector<uint32_t> out = pull(e, 8);
    EXPECT_EQ(out[0], 0xDEADBEEFu) << "the stream is left as it was";
    EXPECT_EQ(e.audioqueue.size(), 1u);
}

TEST_F(VideoSound, FillAudioQueuesWholeSampleFramesOfTheLastStep) {
    videoentity e;
    e.context = SDL_ffmpeg_alloc_context();
    ASSERT_EQ(SDL_ffmpeg_extend_audio_buffer(e.context, 64), 0);
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::memcpy(e.context->audio_buffer, bytes, sizeof bytes);
    const struct {
        int bytes;
        size_t blocks;
    } cases[] = {{0, 0}, {3, 0}, {10, 1}};
    for (const auto& c : cases) {
        e.audioqueue.clear();
        e.context->audio_bytes = c.bytes;
        e.fill_audio();
        ASSERT_EQ(e.audioqueue.size(), c.blocks) << c.bytes;
    }
    const videoentity::audioblock_t& block = *e.audioqueue.front();
    ASSERT_EQ(block.size(), 2u) << "the odd bytes are left out";
    EXPECT_EQ(block[0], 0x04030201u);
    EXPECT_EQ(block[1], 0x08070605u);
}

class VideoSoundPlaying : public video_entity_test {
  protected:
    void SetUp() override {
        video_entity_test::SetUp();
        VideoClip clip;
        clip.container = "matroska";
        clip.frames = 50;
        clip.audio = "pcm_s16le";
        clip.audio_samples = 44100 * 2;
        write_clip("sound.mkv", clip);
    }
    void TearDown() override {
        kxmixer::Mix_HookMusic(nullptr, nullptr);
        video_entity_test::TearDown();
    }
};

TEST_F(VideoSoundPlaying, PlayHooksTheDecodedSoundInAfterTheDelayAndStopUnhooksIt) {
    videoentity& e = load(R"({"videofile": "sound.mkv", "bufferqueuelength": 8})");
    ASSERT_TRUE(e.isPlaying());
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData(), &e);
    ASSERT_TRUE(testsupport::wait_until([&] {
        SDL_LockMutex(e.audiomutex);
        const bool queued = !e.audioqueue.empty();
        SDL_UnlockMutex(e.audiomutex);
        return queued;
    }));
    const std::vector<uint32_t> out = pull(e, 3675 + 4);
    for (size_t i = 0; i < 3675; ++i) ASSERT_EQ(out[i], 0u) << i;
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(out[3675 + size_t(s)], frame_of(testsupport::clip_sample(s, 0), testsupport::clip_sample(s, 1)))
            << s;

    e.stop();
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData(), nullptr);
    EXPECT_TRUE(e.audioqueue.empty());
    EXPECT_EQ(e.audioblock, nullptr);
}

TEST_F(VideoSoundPlaying, WithoutPlayAudioNothingIsDecodedQueuedOrHooked) {
    videoentity& e = load(R"({"videofile": "sound.mkv", "playaudio": 0})");
    ASSERT_TRUE(e.isPlaying());
    EXPECT_EQ(e.context->flags & SDL_FFMPEG_DECODE_AUDIO, 0);
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData(), nullptr);
    for (int i = 0; i < 5; ++i) e.render(float2(0, 0), float2(1, 1), 0, 1);
    EXPECT_TRUE(e.audioqueue.empty());
}

TEST_F(VideoSoundPlaying, StopLeavesAnotherOwnersHookInPlace) {
    videoentity& e = load(R"({"videofile": "sound.mkv"})");
    int other = 0;
    kxmixer::Mix_HookMusic([](void*, Uint8*, int) {}, &other);
    e.stop();
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData(), &other);
}

TEST_F(VideoSoundPlaying, StopWaitsForAHookCallInProgress) {
    videoentity& e = load(R"({"videofile": "sound.mkv"})");
    ASSERT_TRUE(e.isPlaying());
    // As if the audio thread were inside the hook.
    SDL_AtomicSet(&e.inhook, 1);
    std::atomic<bool> stopped{false};
    // Should a check fail, the hook call ends, so that the stop returns and its thread is joined.
    testsupport::scoped_thread_t stopper(
        [&] {
            e.stop();
            stopped = true;
        },
        [&] { SDL_AtomicSet(&e.inhook, 0); });
    ASSERT_TRUE(testsupport::wait_until([&] { return SDL_AtomicGet(&e.stopping) == 1; }));
    // A stop that did not wait would end within this look; one that waits cannot, however loaded the machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stopped.load());
    SDL_AtomicSet(&e.inhook, 0);
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(SDL_AtomicGet(&e.stopping), 0);
    EXPECT_TRUE(e.audioqueue.empty());
}

} // namespace
