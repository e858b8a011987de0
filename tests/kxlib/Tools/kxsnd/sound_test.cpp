/*
 * Checks how sound_t loads, plays, fades, mixes and lets go of sounds, down to the sample values
 * that reach the output. A test puts files in place, builds a sound_t, which loads at once, then
 * calls play() and compares the returned channel with the shared channelcategories table, the
 * category sets and the kxmixer state. Samples take table channels from 0, while streams and
 * external sources start at 9, which is music channel 1 in kxmixer. Output is pulled by hand
 * through device.mix(), so fades and queues advance only when a test asks. The last test instead
 * runs a real audio thread on SDL's dummy driver.
 */
#include "kxlib/Tools/kxsnd/sound.h"

#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/log_capture.h"
#include "tests/support/sound_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using kxsnd::channelcategories;
using kxsnd::sound_t;

namespace {

// The two constant files make mixed output predictable: at full volume each output sample equals
// the file's value, and several channels simply add up.
class Sounds : public testsupport::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        put_file("sfx/boom.wav", constant_wav(22050, 2000)); // half a second
        put_file("music/theme.wav", constant_wav(44100, 3000));
        // With music channel 0 taken, the first stream lands on music channel 1. Table numbers are
        // 8 higher, which is why the tests expect 9.
        kxsnd::reserve_music_channel(0); // as the legacy engine does, for the video's audio
    }

    static sound_t* on(int channel) { return channelcategories[channel].sound; }
};

// Packs each left/right pair of 16-bit samples into one 32-bit value, so a whole stereo frame can
// be compared at once with what was queued. The copy goes through memcpy because reading int16_t
// storage through a uint32_t pointer would break the aliasing rules.
std::vector<uint32_t> frames_of(const std::vector<int16_t>& samples) {
    std::vector<uint32_t> frames(samples.size() / 2);
    std::memcpy(frames.data(), samples.data(), frames.size() * 4);
    return frames;
}

} // namespace

TEST_F(Sounds, AMissingFilePlaysNothingAndRegistersNoChannel) {
    sound_t s("sfx/missing.wav", 100, 0, 0, string_hash_t("default"));
    EXPECT_EQ(s.play(0, -1), -1);
    EXPECT_TRUE(s.channels.empty());
    for (const auto& c : channelcategories) EXPECT_EQ(c.sound, nullptr);
    // A channel is recorded in three places: the sound, the global table and the category. A
    // failed play must leave no trace in any of them.
    EXPECT_TRUE(kxsnd::categories[string_hash_t("default")].channels.empty());
    EXPECT_EQ(s.getduration(), 0.0f);

    sound_t stream("music/missing.ogg", 100, 0, 2, string_hash_t("stream"));
    EXPECT_EQ(stream.play(0, -1), -1);
    EXPECT_EQ(stream.stream.rw, nullptr);
}

TEST_F(Sounds, ADamagedFileIsLoggedOnceAndPlaysNothing) {
    // Thirty bytes end before a WAV file's sample data can begin, since the RIFF header and the
    // format chunk alone take 36.
    put_file("sfx/cut.wav", constant_wav(100, 1).substr(0, 30));
    // The Ogg signature is right but what follows is no valid page, so the file fails while being
    // parsed, after it has been opened.
    put_file("music/cut.ogg", "OggS" + std::string(64, '\x7f'));
    testsupport::LogCapture log;
    sound_t wave("sfx/cut.wav", 100, 0, 0, string_hash_t("default"));
    sound_t stream("music/cut.ogg", 100, 0, 2, string_hash_t("stream"));
    // Counted before any play(), which shows that the message comes from loading.
    EXPECT_EQ(log.count("data file sfx/cut.wav is damaged"), 1);
    EXPECT_EQ(log.count("data file music/cut.ogg is damaged"), 1);
    EXPECT_EQ(wave.play(0, -1), -1);
    EXPECT_EQ(stream.play(0, -1), -1);
    EXPECT_EQ(stream.stream.rw, nullptr); // the file was closed again
}

// A machine without a sound device opens none: its sounds are not damaged files, and a missing one is still missing.
TEST_F(Sounds, WithoutAnOpenDeviceASoundFileIsNotCalledDamaged) {
    // Must come before the sounds are built, because loading happens in the constructor and that
    // is where a file would be reported.
    testsupport::close_audio_device();
    testsupport::LogCapture log;
    sound_t wave("sfx/boom.wav", 100, 0, 0, string_hash_t("default"));
    sound_t stream("music/theme.wav", 100, 0, 2, string_hash_t("stream"));
    sound_t missing("sfx/never-there.wav", 100, 0, 0, string_hash_t("default"));
    EXPECT_EQ(wave.play(0, -1), -1);
    EXPECT_EQ(stream.play(0, -1), -1);
    EXPECT_EQ(log.count("is damaged"), 0);
    EXPECT_EQ(log.count("data file sfx/never-there.wav not found"), 1);
}

TEST_F(Sounds, AMissingFileIsLoggedOnceWithTheFoldersLookedIn) {
    testsupport::LogCapture log;
    // Music that is not playing is asked for again every frame.
    for (int frame = 0; frame < 3; ++frame) {
        sound_t stream("music/never-there.ogg", 100, 0, 2, string_hash_t("stream"));
        sound_t wave("sfx/never-there.wav", 100, 0, 0, string_hash_t("default"));
        EXPECT_EQ(stream.play(0, -1), -1);
    }
    // Every pass built new objects, so the memory of what was already reported has to live outside
    // sound_t.
    EXPECT_EQ(log.count("data file music/never-there.ogg not found; looked in /"), 1);
    EXPECT_EQ(log.count("data file sfx/never-there.wav not found; looked in /"), 1);
}

TEST_F(Sounds, SoundsOfOneFileShareTheChunkAndAreCountedTogether) {
    sound_t a("sfx/boom.wav", 100, 0, 0, string_hash_t("default"));
    sound_t b("sfx/boom.wav", 70, 0, 0, string_hash_t("default"));
    ASSERT_NE(static_cast<kxsnd::sound_chunk_t*>(a.chunk), nullptr);
    EXPECT_EQ(static_cast<kxsnd::sound_chunk_t*>(a.chunk), static_cast<kxsnd::sound_chunk_t*>(b.chunk));
    ASSERT_EQ(a.play(0, -1), 0);
    ASSERT_EQ(a.play(0, -1), 1);
    ASSERT_EQ(b.play(0, -1), 2);
    // With false only the sound's own channels count; with true, those of all sounds on the same
    // chunk do: 2 + 1 = 3. Stopping a therefore leaves a shared count of 1.
    EXPECT_EQ(a.getnumplaying(false), 2);
    EXPECT_EQ(b.getnumplaying(false), 1);
    EXPECT_EQ(a.getnumplaying(true), 3);
    EXPECT_EQ(b.getnumplaying(true), 3);
    EXPECT_NEAR(a.getduration(), 0.5f, 1e-4);
    a.stop(0);
    EXPECT_TRUE(a.channels.empty());
    EXPECT_EQ(b.getnumplaying(true), 1);
}

TEST_F(Sounds, APlayingStreamIsStoppedBeforeItPlaysAgain) {
    sound_t s("music/theme.wav", 100, 0, 1 | 2, string_hash_t("stream"));
    // Loading as a stream adds 4 to the 1 | 2 passed in.
    EXPECT_EQ(s.flags, 1u | 2u | 4u);
    ASSERT_EQ(s.play(0, -1), 9);
    clock.advance(100);
    const int again = s.play(0, -1);
    ASSERT_GE(again, 9);
    // Exact equality matters here: the earlier channel must be gone from the set, whichever
    // channel the second start gets.
    EXPECT_EQ(s.channels, std::set<int>{again});
    EXPECT_EQ(s.getnumplaying(false), 1);
    EXPECT_TRUE(device.mix().at(0) != 0);
    EXPECT_EQ(kxmixer::Mix_PlayingMusic2(again - 8), 1);
}

TEST_F(Sounds, AFadingMusicChannelIsFreeForTheNextStreamWhichReplacesIt) {
    sound_t first("music/theme.wav", 100, 0, 2, string_hash_t("stream"));
    sound_t second("music/theme.wav", 100, 0, 2, string_hash_t("stream"));
    ASSERT_EQ(first.play(0, -1), 9);
    // A fading stop gives up the table entry at once, although kxmixer goes on sounding the
    // channel until the fade ends.
    first.stop(1000);
    EXPECT_EQ(kxmixer::Mix_FadingMusic2(1), kxmixer::MIX_FADING_OUT);
    EXPECT_TRUE(kxsnd::channel_playing(9)); // still sounding, but free in the table
    EXPECT_FALSE(first.playing());
    // No device runs the fade here, so the start halts it rather than waiting for it.
    EXPECT_EQ(second.play(0, -1), 9);
    EXPECT_EQ(kxmixer::Mix_FadingMusic2(1), kxmixer::MIX_NO_FADING);
    EXPECT_TRUE(second.playing());
}

TEST_F(Sounds, TheFrameLoopsMusicReachesFullVolumeOnBothSides) {
    kxsnd::category_t& c = kxsnd::categories[string_hash_t("kxlibmusic")];
    c.maximum = 1;
    c.priority = 100;
    sound_t music("music/theme.wav", 100, 0, 7, string_hash_t("kxlibmusic"));
    const int channel = music.play(500, 128);
    ASSERT_EQ(channel, 9);
    // A play volume may exceed 100. Scaled like the others it would give 128 x 128 / 100 = 163,
    // but the channel holds 128, the mixer's maximum.
    EXPECT_EQ(music.playvol, 128);
    EXPECT_EQ(music.calcvol(), 128);
    EXPECT_EQ(kxmixer::music_state[1].volume_right, 128);
    EXPECT_EQ(kxmixer::music_state[1].volume_left, 128);
    EXPECT_EQ(kxmixer::Mix_FadingMusic2(1), kxmixer::MIX_FADING_IN);
}

TEST_F(Sounds, VolumeChainsPlayDistanceAndCategoryVolumesAndResendsAtOnce) {
    sound_t s("sfx/boom.wav", 80, 0, 0, string_hash_t("effects"));
    ASSERT_EQ(s.play(0, -1), 0);
    EXPECT_EQ(s.playvol, 80);
    s.setvol(50);
    // The argument is a percentage of the sound's own volume: 80 x 50 / 100 = 40.
    EXPECT_EQ(s.playvol, 40);
    EXPECT_EQ(channelcategories[0].rightvol, 51); // 128 x 40 / 100
    // These two are written directly, so the channel needs a resend to pick them up. setvol(-1)
    // below does that and keeps the play volume of 40: 128 x 12 / 100 = 15, rounded down.
    s.distancevol = 60;
    kxsnd::categories[string_hash_t("effects")].volume = 50;
    EXPECT_EQ(s.calcvol(), 12); // 40 x 60 x 50 / 10000
    s.setvol(-1);
    EXPECT_EQ(channelcategories[0].leftvol, 15);
    s.setpan(-100);
    EXPECT_EQ(channelcategories[0].rightvol, 0);
    EXPECT_EQ(channelcategories[0].leftvol, 15);
    // Panning fully left mutes the right side and leaves the left at 15, so the one mixed frame is
    // 2000 x 15 / 128 = 234 and 0.
    EXPECT_EQ(device.mix(1), (std::vector<int16_t>{int16_t(2000 * 15 / 128), 0}));
}

TEST_F(Sounds, PauseResumeStopAndClearWorkOnEveryChannelOfTheSound) {
    sound_t s("sfx/boom.wav", 100, 0, 1, string_hash_t("default"));
    ASSERT_EQ(s.play(0, -1), 0);
    ASSERT_EQ(s.play(0, -1), 1);
    s.pause();
    EXPECT_TRUE(s.paused);
    // Passing -1 asks for the number of paused channels, here both of the sound's.
    EXPECT_EQ(kxmixer::Mix_Paused(-1), 2);
    EXPECT_EQ(device.mix(1), (std::vector<int16_t>{0, 0}));
    s.resume();
    EXPECT_FALSE(s.paused);
    // Two channels of 2000 add up to 4000 on each side.
    EXPECT_EQ(device.mix(1), (std::vector<int16_t>{4000, 4000}));

    // The sound forgets its channels as soon as the fade starts. Channel 0 thus counts as free and
    // is handed out again below, though no mixing has run to finish the fade.
    s.stop(300); // fades out
    EXPECT_EQ(kxmixer::Mix_FadingChannel(0), kxmixer::MIX_FADING_OUT);
    EXPECT_TRUE(s.channels.empty());
    EXPECT_FALSE(s.playing());

    // clear() detaches the sound but keeps it loaded: it plays again (on the lowest free channel).
    ASSERT_EQ(s.play(0, -1), 0);
    s.clear();
    EXPECT_EQ(on(0), nullptr);
    EXPECT_EQ(kxmixer::Mix_Playing(0), 0);
    EXPECT_EQ(s.volume, 100);
    EXPECT_GE(s.play(0, -1), 0);
}

TEST_F(Sounds, LevelIsMeasuredOnlyForMusicChannelsFromThePassAfterTheFirstRequest) {
    sound_t wave("sfx/boom.wav", 100, 0, 0, string_hash_t("default"));
    ASSERT_EQ(wave.play(0, -1), 0);
    EXPECT_EQ(wave.getactlevel(), 0.0f);

    // A constant file would not do here: the level is a peak-to-peak span, which is zero when all
    // samples are equal.
    put_file("music/tone.wav", testsupport::make_wav(testsupport::tone(44100, 2, 44100, 441, 3000), 2, 44100));
    sound_t music("music/tone.wav", 100, 0, 2, string_hash_t("stream"));
    ASSERT_EQ(music.play(0, 50), 9); // volume 64 on both sides
    // The first request returns 0 and only raises level_wanted; the next mixing pass does the
    // measuring. Without the mix() call in between, the second request would have nothing to
    // report.
    EXPECT_EQ(music.getactlevel(), 0.0f);
    EXPECT_EQ(kxmixer::music_state[1].level_wanted, 1);
    device.mix();
    // Peak to peak 3000 of 65535 at half volume, scaled back by the channel's volume.
    EXPECT_NEAR(music.getactlevel(), 6000.0f / 65535.0f, 0.002f);
}

TEST_F(Sounds, OggVorbisStreamsPlayAndKnowTheirDuration) {
    const std::string ogg = testsupport::make_ogg(1000, 2, 44100, 330);
    ASSERT_FALSE(ogg.empty());
    put_file("music/tune.ogg", ogg);
    sound_t tune("music/tune.ogg", 100, 0, 2, string_hash_t("stream"));
    EXPECT_NEAR(tune.getduration(), 1.0f, 0.01f);
    ASSERT_EQ(tune.play(0, -1), 9);
    const std::vector<int16_t> out = device.mix();
    // Vorbis is lossy, so the peak is checked instead of exact samples.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 1000);
    // As a sample, the same file decodes whole.
    sound_t sample("music/tune.ogg", 100, 0, 0, string_hash_t("default"));
    EXPECT_NEAR(sample.getduration(), 1.0f, 0.01f);
    EXPECT_EQ(sample.play(0, -1), 0);
}

TEST_F(Sounds, AnExternalSourceDelaysAfterAnUnderrunWithoutLosingFrames) {
    sound_t ext(":external:", 100, 0, 0, string_hash_t("stream"));
    // The name alone selects this mode: 0 was passed in, and loading set all three bits.
    EXPECT_EQ(ext.flags, 8u | 2u | 4u);
    ASSERT_NE(ext.external.data, nullptr);
    ASSERT_EQ(ext.play(0, -1), 9);
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData2(1), ext.external.data.get());

    ext.external.set_delay(100);
    std::vector<uint32_t> queued(300);
    // Frames hold 1 to 300 on both sides, so each is distinct and none can be mistaken for
    // silence. Exact comparison works because volume 100 becomes the full 128; a lower one would
    // round the smallest samples to 0.
    for (size_t i = 0; i < queued.size(); ++i) queued[i] = 0x00010001u * uint32_t(i + 1);
    ext.external.fill_audio(queued.data(), unsigned(queued.size() * 4));
    // The 500 frames split into 100 of delay, the 300 queued and 100 of underrun.
    const std::vector<uint32_t> out = frames_of(device.mix(500));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[size_t(i)], 0u) << i;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(out[size_t(100 + i)], queued[size_t(i)]) << i;
    for (int i = 400; i < 500; ++i) ASSERT_EQ(out[size_t(i)], 0u) << i; // underrun

    // After the underrun the delay applies again before the next queued frame.
    ext.external.fill_audio(queued.data(), 8);
    // fill_audio() counts bytes, so 8 bytes are two frames, and 102 frames cover the renewed delay
    // plus both.
    const std::vector<uint32_t> again = frames_of(device.mix(102));
    EXPECT_EQ(again[99], 0u);
    EXPECT_EQ(again[100], queued[0]);
    EXPECT_EQ(again[101], queued[1]);

    ext.stop(0);
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData2(1), nullptr);
    // Stopping unhooks the source and empties its queue but keeps data, so the object still exists
    // to be read here.
    EXPECT_EQ(ext.external.data->queued, 0);
}

TEST_F(Sounds, AnExternalSourceThatNeverPlayedLeavesOtherHooksAlone) {
    int video = 0;
    kxmixer::Mix_HookMusic2([](void*, Uint8*, int) {}, &video, 0); // as the video entity's sound does
    {
        sound_t ext(":external:", 100, 0, 0, string_hash_t("stream"));
        // Neither this stop nor the destructor at the end of the scope may clear a hook that the
        // source did not install.
        ext.stop(0);
    }
    EXPECT_EQ(kxmixer::Mix_GetMusicHookData2(0), &video);
    // The hook holds the address of a local variable, so it is removed before that goes out of
    // scope.
    kxmixer::Mix_HookMusic2(nullptr, nullptr, 0);
}

TEST_F(Sounds, AnExternalQueueKeepsWholeFramesAndDropsTheOldestBeyondItsLimit) {
    kxsnd::sound_external_t ext;
    const uint32_t frames[4] = {1, 2, 3, 4};
    ext.fill_audio(frames, 16); // no data yet: nothing
    ext.init(1);                // 1 ms: at most 44 frames
    // 44100 frames a second x 1 ms = 44.1, rounded down.
    EXPECT_EQ(ext.data->queuelimit, 44u);
    ext.fill_audio(frames, 6); // one frame; the last two bytes are ignored
    EXPECT_EQ(ext.data->queued, 1);
    // Three bytes hold no whole frame, and a null buffer is ignored whatever its size, so the
    // count stays at 1.
    ext.fill_audio(frames, 3);
    ext.fill_audio(nullptr, 16);
    EXPECT_EQ(ext.data->queued, 1);

    std::vector<uint32_t> big(50, 9);
    ext.fill_audio(big.data(), 200); // 51 queued: over the limit, kept until the next fill
    EXPECT_EQ(ext.data->queued, 51);
    // Whole blocks are dropped: without the one-frame block 50 frames remain, still over 44, so
    // the block of 50 goes too and only the 4 new frames are left.
    ext.fill_audio(frames, 16);      // the oldest go first
    EXPECT_EQ(ext.data->queued, 4);
    ASSERT_EQ(ext.data->queue.size(), 1u);
    EXPECT_EQ((*ext.data->queue.front())[0], 1u);

    kxsnd::sound_external_t unlimited;
    // Zero means no limit, stored as the largest unsigned value.
    unlimited.init(0);
    EXPECT_EQ(unlimited.data->queuelimit, 0xFFFFFFFFu);
    EXPECT_EQ(unlimited.play(9, 100, 0), 9);
    kxsnd::sound_external_t none;
    // Without init() there is no data to hook up, so play() fails.
    EXPECT_EQ(none.play(9, 100, 0), -1);
}

TEST_F(Sounds, SoundsAreCreatedThroughCountedReferences) {
    resptr<sound_t> s;
    s.create(std::string("sfx/boom.wav"), 80, -20, 1, string_hash_t(std::string("effects")));
    EXPECT_EQ(s->volume, 80);
    EXPECT_EQ(s->pan, -20);
    EXPECT_EQ(s->flags, 1u);
    EXPECT_EQ(unsigned(s->category), string_hash_t::compute("effects"));
    // The sound has no factory of its own: it answers as the root type.
    EXPECT_EQ(unsigned(s->get_type_hash()), unsigned(resource_base_t::get_static_type_hash()));
    ASSERT_EQ(s->play(0, -1), 0);
    s = nullptr; // the last reference stops it
    EXPECT_EQ(on(0), nullptr);
    EXPECT_EQ(kxmixer::Mix_Playing(0), 0);

    resptr<sound_t> empty;
    empty.create();
    EXPECT_EQ(unsigned(empty->category), string_hash_t::compute("default"));
    EXPECT_EQ(empty->play(0, -1), -1);
}

TEST_F(Sounds, OnARealDeviceTheAudioThreadFeedersAndCallersShareTheMixer) {
    kxmixer::Mix_CloseAudio(); // the fixture's fake device gives way to SDL's dummy driver
    // The driver has to be chosen before SDL_InitSubSystem(), which is what opens it.
    testsupport::use_dummy_audio_driver();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(kxmixer::Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024), 0) << SDL_GetError();
    put_file("music/tone.wav", testsupport::make_wav(testsupport::tone(44100, 2, 44100, 441, 3000), 2, 44100));
    {
        sound_t song("music/tone.wav", 100, 0, 1 | 2, string_hash_t("stream"));
        sound_t boom("sfx/boom.wav", 100, 0, 1, string_hash_t("default"));
        sound_t ext;
        ext.load(":external:", 100, 0, 0, string_hash_t("stream"), 50);
        ASSERT_GE(song.play(0, -1), 9);
        ASSERT_GE(boom.play(0, -1), 0);
        ASSERT_GE(ext.play(0, -1), 9);

        // One thread feeds the external source while this one changes volumes and asks for levels; the audio
        // thread mixes all of it.
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            // Each block is 441 frames, or 10 ms of sound, pushed after a pause of about 2 ms, so
            // the queue can fill faster than it is played.
            const std::vector<uint32_t> frames(441, 0x01000100u);
            while (!done) {
                ext.external.fill_audio(frames.data(), unsigned(frames.size() * 4));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        int step = 0;
        // EXPECT, not ASSERT: an early return would destroy a joinable std::thread, which ends the
        // program. Volume stays within 40 to 99 and pan within -100 to 99, and a level above 0
        // proves that the audio thread has measured the song.
        EXPECT_TRUE(testsupport::wait_until([&] {
            song.setvol(40 + (++step % 60));
            boom.setpan(step % 200 - 100);
            return song.getactlevel() > 0.0f;
        }));
        done = true;
        // The feeder uses ext by reference, so it must finish before ext is stopped and destroyed.
        feeder.join();
        song.stop(0);
        ext.stop(0);
        boom.stop(0);
    }
    // The sounds went out of scope above, so none of them still refers to the mixer when it
    // closes.
    kxmixer::Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
