/*
 * Tests the engine object SE directly, below the game's records: loading, playing, volume, release
 * and what happens to bad handles. A load returns an integer whose range tells the kind: waves
 * count from 0, streams from SE_FIRST_STREAM, and the single music track is SE_MUSIC_HANDLE. Later
 * calls take a pointer to that integer and find the slot from it, while the tests look past it at
 * the slot tables, the library's channels and its categories. Slots outlive playback, so a sound
 * goes when it is released, when Poll collects it after a marked play, or at DeInit.
 */
#include "sources_base/sound/soundenginemain.h"

#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/shell/qtvmain.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Starts the engine alone, without InitMainSound, so no game record takes a slot and the first
// load of a kind gets that kind's first handle.
class SoundEngineTest : public testsupport::LegacySoundFixture {
protected:
    void SetUp() override {
        LegacySoundFixture::SetUp();
        write_sound("dataraw/sounds/ingame/click1.ogg", click_frames);
        write_sound("dataraw/voice.ogg", 2000);
        write_sound("mfx/menu.ogg", 44100);
        SE.Init(nullptr, 44100);
    }

    // Loads and returns the handle. It begins at -1, so a load that fails to write one shows up as
    // a value outside all three ranges.
    int load(const char* name, int flags = 0) {
        int h = -1;
        EXPECT_EQ(SE.LoadWave(name, flags, &h), SE_OK) << name;
        return h;
    }
    int status(int h) {
        int s = 0;
        SE.GetStatus(&h, &s);
        return s;
    }
    // The library sound behind a wave or stream handle.
    kxsnd::sound_t* sound_of(int h) {
        // Stream slots are numbered from 0 again, hence the subtraction. The music handle must not
        // be passed here, as it would be taken for a stream slot.
        if (h >= SE_FIRST_STREAM) return SE.Streams[h - SE_FIRST_STREAM]->SoundRef;
        return SE.Waves[h]->SoundRef;
    }
};

} // namespace

// A missing file still takes a slot, so "nothing.wav" serves to fill the table. NumWaves counts
// the slots issued so far, free ones included: it stays at 101 after slot 7 is released and after
// the next load, which scans for the first free slot, takes it again.
TEST_F(SoundEngineTest, HandlesTellTheKindAndSlotsAreReusedFirstFree) {
    for (int i = 0; i < 100; ++i) ASSERT_EQ(load("nothing.wav"), i);
    EXPECT_EQ(load("nothing.wav"), 100); // the 101st wave
    EXPECT_EQ(SE.NumWaves, 101);

    int seven = 7;
    SE.ReleaseWave(&seven);
    EXPECT_EQ(seven, 7); // the caller's variable is left alone
    EXPECT_EQ(SE.WaveInUse[7], 0);
    EXPECT_EQ(load("nothing.wav"), 7);
    EXPECT_EQ(SE.NumWaves, 101);

    EXPECT_EQ(load("voice.wav", SE_LOAD_STREAM), SE_FIRST_STREAM);
    EXPECT_EQ(load("voice.wav", SE_LOAD_STREAM), SE_FIRST_STREAM + 1);
    EXPECT_EQ(load("mfx/menu.ogg", SE_LOAD_MUSIC), SE_MUSIC_HANDLE);
    EXPECT_EQ(assertions, 0);
}

// There is one music slot, so a second load gives the same handle and must drop the track before
// it. The new track is loaded but not started.
TEST_F(SoundEngineTest, LoadingMusicAgainReplacesTheTrack) {
    ASSERT_EQ(load("mfx/menu.ogg", SE_LOAD_MUSIC), SE_MUSIC_HANDLE);
    // An extra reference, taken to watch the engine let go of the old track: once the second load
    // has dropped its own, the count is down to this one.
    resptr<kxsnd::sound_t> first = SE.Music->SoundRef;
    int music = SE_MUSIC_HANDLE;
    SE.Play(&music, 0);
    EXPECT_EQ(status(music), 2);

    EXPECT_EQ(load("mfx/menu.ogg", SE_LOAD_MUSIC), SE_MUSIC_HANDLE);
    EXPECT_NE(static_cast<kxsnd::sound_t*>(SE.Music->SoundRef), static_cast<kxsnd::sound_t*>(first));
    EXPECT_EQ(first->get_ref_count(), 1); // only this test holds the first track now
    first = nullptr;                      // and with it the track goes, off its channel
    for (int c = kxsnd::first_music_channel; c < kxsnd::channel_count; ++c) EXPECT_FALSE(kxsnd::channel_playing(c));
    EXPECT_EQ(status(music), 1);

    SE.ReleaseWave(&music);
    EXPECT_EQ(SE.Music, nullptr);
}

// Names are lower-cased, backslashes become slashes, and the text from the extension on is
// replaced by ".ogg". Looking for ".mp2" first would turn x.mp2.wav into x.ogg. A name with
// neither extension keeps its ending, so nothing is added to NoExtension.
TEST_F(SoundEngineTest, NamesAreMappedToLowerCaseOggFiles) {
    struct {
        const char* given;
        const char* mapped;
    } const cases[] = {
        {"Sounds\\Colony\\Speech\\Move\\H_soldier1_01.WAV", "sounds/colony/speech/move/h_soldier1_01.ogg"},
        {"x.mp2.wav", "x.mp2.ogg"}, // ".wav" is looked for first
        {"a.mp2b", "a.ogg"},        // whatever follows the extension goes
        {"voice.wav.bak", "voice.ogg"},
        {"mfx/menu.ogg", "mfx/menu.ogg"},
        {"NoExtension", "noextension"},
    };
    for (const auto& c : cases) {
        const char* mapped = SE_GetRealName(c.given);
        ASSERT_NE(mapped, nullptr) << c.given;
        EXPECT_STREQ(mapped, c.mapped) << c.given;
    }
}

// Waves and streams get "dataraw/" put in front unless the name already begins with it, as the
// message voice shows. The first stream has no file behind it, yet its slot keeps the mapped name.
TEST_F(SoundEngineTest, WavesAndStreamsAreLoadedUnderDataraw) {
    const int stream = load("Sounds\\Colony\\Speech\\Move\\H_soldier1_01.WAV", SE_LOAD_STREAM);
    EXPECT_STREQ(SE.GetStreamName(0), "dataraw/sounds/colony/speech/move/h_soldier1_01.ogg");
    const int message = load("dataraw/messagesounds/1/m01.wav", SE_LOAD_STREAM);
    EXPECT_STREQ(SE.GetStreamName(message - SE_FIRST_STREAM), "dataraw/messagesounds/1/m01.ogg");

    // The interface click is found as dataraw/sounds/ingame/click1.ogg and plays.
    int click = load("sounds/ingame/Click1.wav");
    SE.Play(&click, 0);
    EXPECT_EQ(status(click), 2);
    // So does a stream of an existing file.
    int voice = load("Voice.WAV", SE_LOAD_STREAM);
    SE.Play(&voice, 0);
    EXPECT_EQ(status(voice), 2);
    EXPECT_EQ(status(stream), 1);
}

// One .ogg file, asked for by its .wav name, plays through a wave handle and a stream handle at
// the same time.
TEST_F(SoundEngineTest, AnOggVorbisFilePlaysAsWaveAndStream) {
    const std::string ogg = testsupport::make_ogg(200, 2, 44100, 440.0);
    // Without an encoder there is nothing to play, so the test is skipped, not failed.
    if (ogg.empty()) GTEST_SKIP() << "no Ogg encoder for fixtures";
    dir.write("dataraw/sounds/tone.ogg", ogg);
    int wave = load("sounds/tone.wav");
    int stream = load("sounds/tone.wav", SE_LOAD_STREAM);
    SE.Play(&wave, 0);
    SE.Play(&stream, 0);
    EXPECT_EQ(status(wave), 2);
    EXPECT_EQ(status(stream), 2);
}

// Loading succeeds without a file, and Play reports SE_OK as well. Callers therefore learn of a
// missing sound only from the status, which stays at 1.
TEST_F(SoundEngineTest, AFileThatCannotBeReadStillGivesASilentHandle) {
    int h = load("sounds/missing.wav");
    EXPECT_EQ(h, 0);
    EXPECT_EQ(SE.Play(&h, 0), SE_OK);
    EXPECT_EQ(status(h), 1);
    int s = load("sounds/missing.wav", SE_LOAD_STREAM);
    EXPECT_EQ(s, SE_FIRST_STREAM);
    SE.Play(&s, 0);
    EXPECT_EQ(status(s), 1);
}

// SE_GetRealName answers nullptr for 604 characters, and the load has to cope with that: it treats
// the name as a file that cannot be read and still gives a silent handle of the right kind.
TEST_F(SoundEngineTest, ANameTheLegacyRuleRefusesIsAnUnreadableFile) {
    const std::string name = std::string(600, 'a') + ".wav";
    EXPECT_EQ(SE_GetRealName(name.c_str()), nullptr);
    int wave = load(name.c_str());
    int stream = load(name.c_str(), SE_LOAD_STREAM);
    int music = load(name.c_str(), SE_LOAD_MUSIC);
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(stream, SE_FIRST_STREAM);
    EXPECT_EQ(music, SE_MUSIC_HANDLE);
    for (int* h : {&wave, &stream, &music}) {
        SE.Play(h, 1);
        EXPECT_EQ(status(*h), 1);
    }
    // Empty but not nullptr: the slot is in use, while nullptr is the answer for a free one.
    EXPECT_STREQ(SE.GetStreamName(0), "");
    EXPECT_EQ(log.count("sound name too long"), 3);
}

// The volume lives in the wave, not in the channel. Set before playing, it waits there until Play
// finds a channel; set during playback, it reaches the channel as well.
TEST_F(SoundEngineTest, VolumeIsStoredAndAppliedAtTheNextPlay) {
    int h = load("sounds/ingame/Click1.wav");
    SE.SetVolume(&h, 64);
    EXPECT_EQ(SE.Waves[h]->Volume, 64);
    EXPECT_TRUE(sound_of(h)->channels.empty()); // not playing: nothing else happens

    SE.Play(&h, 0);
    const int channel = *sound_of(h)->channels.begin();
    EXPECT_EQ(kxsnd::channelcategories[channel].rightvol, 64); // 64 of 128 is 50 percent of the mixer's 128
    SE.SetVolume(&h, 128);
    EXPECT_EQ(kxsnd::channelcategories[channel].rightvol, 128); // playing: applied at once
}

// For music the level goes to the category instead of a channel, in percent: 115 x 100 / 128 =
// 89.8, cut to 89. SE.Music keeps the 115 unconverted.
TEST_F(SoundEngineTest, MusicVolumeSetsTheMusicCategory) {
    int music = load("mfx/menu.ogg", SE_LOAD_MUSIC);
    SE.SetVolume(&music, 115);
    EXPECT_EQ(kxsnd::categories[string_hash_t("music")].volume, 89);
    EXPECT_EQ(SE.Music->Volume, 115);
}

// The switch works where volumes are stored, so whatever is asked for, 100 or 128, arrives as 0
// for the wave and for the music category.
TEST_F(SoundEngineTest, DisabledSoundStoresEveryVolumeAsZero) {
    HACK_DisableSound = true;
    int h = load("sounds/ingame/Click1.wav");
    int music = load("mfx/menu.ogg", SE_LOAD_MUSIC);
    SE.SetVolume(&h, 100);
    SE.SetVolume(&music, 128);
    EXPECT_EQ(SE.Waves[h]->Volume, 0);
    EXPECT_EQ(kxsnd::categories[string_hash_t("music")].volume, 0);
}

// The music category admits one sound at a time. The first music channel is reserved, so the music
// itself must land on the one after it.
TEST_F(SoundEngineTest, InitPreparesTheCategoriesAndReservesTheVideoChannel) {
    const kxsnd::category_t& category = kxsnd::categories[string_hash_t("music")];
    EXPECT_EQ(category.maximum, 1u);
    EXPECT_EQ(category.priority, 1u);
    // Checked with count before the lines below use [], which would create a missing category and
    // hide its absence.
    ASSERT_EQ(kxsnd::categories.count(string_hash_t("stream")), 1u);
    EXPECT_EQ(kxsnd::categories[string_hash_t("stream")].maximum, 0u);
    EXPECT_EQ(kxsnd::categories[string_hash_t("stream")].volume, 100);
    EXPECT_TRUE(kxsnd::channelcategories[kxsnd::first_music_channel].reserved);

    int music = load("mfx/menu.ogg", SE_LOAD_MUSIC);
    SE.Play(&music, 0);
    EXPECT_EQ(*SE.Music->SoundRef->channels.begin(), kxsnd::first_music_channel + 1);
}

// A second argument of 1 to Play marks the sound for release when it ends. Poll frees a slot only
// if it is marked, has ended, and was not halted by Stop; the four sounds differ in these points.
TEST_F(SoundEngineTest, PollReleasesFinishedSoundsMarkedForRelease) {
    int keep = load("sounds/ingame/Click1.wav");
    int release = load("sounds/ingame/Click1.wav");
    int stopped = load("voice.wav", SE_LOAD_STREAM);
    int finished = load("voice.wav", SE_LOAD_STREAM);
    SE.Play(&keep, 0);
    SE.Play(&release, 1);
    SE.Play(&stopped, 1);
    SE.Play(&finished, 1);
    SE.Stop(&stopped);

    SE.Poll(0); // the wave and the stream still playing stay
    EXPECT_EQ(SE.WaveInUse[release], 1);
    EXPECT_EQ(SE.StreamInUse[finished - SE_FIRST_STREAM], 1);

    // Enough for both lengths, 1000 frames of click and 2000 of voice.
    device.mix(2048); // both files end
    EXPECT_EQ(status(release), 1);
    SE.Poll(0);
    EXPECT_EQ(SE.WaveInUse[keep], 1);                             // no release mark
    EXPECT_EQ(SE.WaveInUse[release], 0);                          // finished
    EXPECT_EQ(SE.StreamInUse[stopped - SE_FIRST_STREAM], 1);      // halted by Stop: survives
    EXPECT_EQ(SE.StreamInUse[finished - SE_FIRST_STREAM], 0);     // ended by itself
    EXPECT_EQ(assertions, 0);

    // Playing it again removes the trace of the earlier Stop, so this time the stream is collected
    // once it has ended.
    SE.Play(&stopped, 1); // played again it is an ordinary stream once more
    device.mix(2048);
    SE.Poll(0);
    EXPECT_EQ(SE.StreamInUse[stopped - SE_FIRST_STREAM], 0);
}

// Restart on an idle sound must not start it.
TEST_F(SoundEngineTest, RestartActsOnlyOnAPlayingSound) {
    int h = load("sounds/ingame/Click1.wav");
    SE.Restart(&h);
    EXPECT_EQ(status(h), 1);
    EXPECT_TRUE(sound_of(h)->channels.empty());

    SE.Play(&h, 1);
    device.mix(click_frames / 2);
    // At frame 500 of 1000. Without the restart the sound would be over 510 frames later; with it,
    // it is then at 510 and ends during the last mix.
    SE.Restart(&h);
    // Play set the release mark, and Restart takes it away, so Poll would not collect this wave
    // after it ends.
    EXPECT_FALSE(SE.Waves[h]->AutoRelease);
    device.mix(click_frames / 2 + 10);
    EXPECT_EQ(status(h), 2); // started again from the beginning, so it is not over yet
    device.mix(click_frames / 2);
    EXPECT_EQ(status(h), 1);
}

// The duplicate copies volume and release mark and refers to the same chunk of samples, so no file
// is read twice, but it has a slot and a playback state of its own.
TEST_F(SoundEngineTest, ADuplicateSharesTheSamplesButPlaysOnItsOwn) {
    int src = load("sounds/ingame/Click1.wav");
    SE.SetVolume(&src, 57);
    SE.Play(&src, 1);
    int dup = -1;
    EXPECT_EQ(SE.Duplicate(&src, &dup), SE_OK);
    EXPECT_EQ(dup, 1);
    EXPECT_EQ(SE.Waves[dup]->Volume, 57);
    EXPECT_TRUE(SE.Waves[dup]->AutoRelease);
    EXPECT_EQ(static_cast<kxsnd::sound_chunk_t*>(sound_of(dup)->chunk),
              static_cast<kxsnd::sound_chunk_t*>(sound_of(src)->chunk));

    SE.Play(&dup, 0);
    EXPECT_EQ(status(dup), 2);
    SE.Stop(&src);
    EXPECT_EQ(status(src), 1);
    EXPECT_EQ(status(dup), 2);

    // Stopping and playing the duplicate afterwards shows that the shared samples can still be
    // started from the beginning once the source is gone.
    SE.ReleaseWave(&src); // the samples stay alive for the duplicate
    SE.Stop(&dup);
    SE.Play(&dup, 0);
    EXPECT_EQ(status(dup), 2);
}

// The five calls return SE_OK even for a handle that names no slot, so the return value tells a
// caller nothing; the assertion count does. The handle variable is not changed either. One valid
// wave is loaded to show that no bad handle is redirected to slot 0.
TEST_F(SoundEngineTest, HandlesOutsideTheirRangesAreReportedAndPlayNothing) {
    int wave = load("sounds/ingame/Click1.wav");
    ASSERT_EQ(wave, 0);
    struct {
        int handle;
        const char* why;
    } const cases[] = {
        {5, "wave slot never issued"},
        {SE_FIRST_STREAM + 3, "stream slot never issued"},
        {-1, "no sound"},
        {-7, "negative"},
        {SE_MUSIC_HANDLE + 1, "beyond the music"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const int before = assertions;
        int h = c.handle;
        EXPECT_EQ(SE.Play(&h, 1), SE_OK);
        EXPECT_EQ(SE.Stop(&h), SE_OK);
        EXPECT_EQ(SE.SetVolume(&h, 10), SE_OK);
        EXPECT_EQ(SE.Restart(&h), SE_OK);
        EXPECT_EQ(SE.ReleaseWave(&h), SE_OK);
        EXPECT_EQ(h, c.handle);
        // Compares before and after the five calls together, so it asks for at least one report
        // per handle, not for one from each call.
        EXPECT_GT(assertions, before);
    }
    EXPECT_GT(log.count("names no sound slot"), 0);
    // GetStatus takes every handle from the music up as the music.
    int beyond = SE_MUSIC_HANDLE + 1;
    // Taken anew, because here the count must stand still: a handle beyond the music reads as the
    // music, and with none loaded the answer is 1.
    const int before = assertions;
    EXPECT_EQ(status(beyond), 1);
    EXPECT_EQ(assertions, before);
    EXPECT_EQ(SE.WaveInUse[0], 1);       // nothing else was touched
    EXPECT_EQ(SE.GetStreamName(3), nullptr);
    // Passes by returning: a negative slot number must not be used as an index.
    SE.DeleteStream(-1);
}

// A slot that was issued and then released is treated more gently than one never issued: calls on
// it do nothing and raise no assertion. Old handles can therefore still be stopped or released a
// second time.
TEST_F(SoundEngineTest, AReleasedHandleIsNoSound) {
    int h = load("sounds/ingame/Click1.wav");
    int s = load("voice.wav", SE_LOAD_STREAM);
    int kept_h = h, kept_s = s;
    SE.ReleaseWave(&h);
    SE.ReleaseWave(&s);
    for (int* stale : {&kept_h, &kept_s}) {
        SE.SetVolume(stale, 50);
        SE.Play(stale, 0);
        EXPECT_EQ(status(*stale), 1);
        SE.Restart(stale);
        SE.Stop(stale);
        SE.ReleaseWave(stale);
    }
    int dup = -1;
    // The source slot 0 is free, so the duplicate is placed in that very slot. It has no samples
    // and stays silent.
    SE.Duplicate(&kept_h, &dup); // a silent duplicate, released like any other
    EXPECT_EQ(dup, 0);
    SE.Play(&dup, 0);
    EXPECT_EQ(status(dup), 1);
    EXPECT_EQ(assertions, 0);
    // None of the calls on old handles may have put a sound on a channel.
    for (const auto& c : kxsnd::channelcategories) EXPECT_EQ(c.sound, nullptr);
}

// Streams and music are refused with an assertion, yet the result is still SE_OK. A caller can
// tell from dst, which keeps its -1, and no wave slot is used up.
TEST_F(SoundEngineTest, OnlyWavesAreDuplicated) {
    int s = load("voice.wav", SE_LOAD_STREAM);
    int music = load("mfx/menu.ogg", SE_LOAD_MUSIC);
    for (int* src : {&s, &music}) {
        int dst = -1;
        const int before = assertions;
        EXPECT_EQ(SE.Duplicate(src, &dst), SE_OK);
        EXPECT_EQ(dst, -1);
        EXPECT_GT(assertions, before);
    }
    EXPECT_EQ(SE.NumWaves, 0);
}

// Kinds are told apart by number alone, so wave slot SE_FIRST_STREAM would read as the first
// stream, and one stream too many as the music. A full table must refuse the load, leave the
// handle at -1 and keep its size.
TEST_F(SoundEngineTest, FullSlotTablesRefuseALoadInsteadOfCollidingWithTheNextRange) {
    struct {
        int slots;
        int flags;
    } const kinds[] = {{SE_FIRST_STREAM, 0}, {SE_MUSIC_HANDLE - SE_FIRST_STREAM, SE_LOAD_STREAM}};
    for (const auto& k : kinds) {
        // Drops the tables of SetUp or of the previous round before prepared ones are put in their
        // place.
        SE.DeInit();
        // Every slot in use (empty objects are enough for the scan).
        void* table = std::calloc(size_t(k.slots), sizeof(void*));
        auto* inuse = static_cast<unsigned char*>(std::malloc(size_t(k.slots)));
        std::fill(inuse, inuse + k.slots, 1);
        if (k.flags) {
            SE.Streams = static_cast<SE_Stream**>(table);
            SE.StreamInUse = inuse;
            SE.NumStreams = k.slots;
        } else {
            SE.Waves = static_cast<SE_Wave**>(table);
            SE.WaveInUse = inuse;
            SE.NumWaves = k.slots;
        }
        const int before = assertions;
        int h = -1;
        EXPECT_EQ(SE.LoadWave("voice.wav", k.flags, &h), SE_OUT_OF_MEMORY);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(k.flags ? SE.NumStreams : SE.NumWaves, k.slots);
        EXPECT_GT(assertions, before);
        std::fill(inuse, inuse + k.slots, 0); // nothing to delete
    }
}

// GetStreamName and DeleteStream take slot numbers from 0, not handles. Deleting slot 0 leaves its
// neighbour's slot and handle as they are, and the next load fills the gap.
TEST_F(SoundEngineTest, StreamSlotsAreNamedAndDeletedBySlotNumber) {
    load("voice.wav", SE_LOAD_STREAM);
    const int second = load("Sub\\Other.MP2", SE_LOAD_STREAM);
    EXPECT_STREQ(SE.GetStreamName(1), "dataraw/sub/other.ogg");
    SE.DeleteStream(0);
    EXPECT_EQ(SE.StreamInUse[0], 0);
    EXPECT_EQ(SE.GetStreamName(0), nullptr);
    EXPECT_EQ(SE.StreamInUse[second - SE_FIRST_STREAM], 1);
    EXPECT_EQ(load("voice.wav", SE_LOAD_STREAM), SE_FIRST_STREAM);
}

// The three kinds are playing when DeInit is called, so it has to take them off their channels
// too; a channel must not be left pointing to a sound the engine has given up.
TEST_F(SoundEngineTest, DeInitReleasesEverything) {
    int h = load("sounds/ingame/Click1.wav");
    int s = load("voice.wav", SE_LOAD_STREAM);
    int m = load("mfx/menu.ogg", SE_LOAD_MUSIC);
    for (int* x : {&h, &s, &m}) SE.Play(x, 0);
    SE.DeInit();
    EXPECT_EQ(SE.NumWaves, 0);
    EXPECT_EQ(SE.NumStreams, 0);
    EXPECT_EQ(SE.Waves, nullptr);
    EXPECT_EQ(SE.Streams, nullptr);
    EXPECT_EQ(SE.Music, nullptr);
    for (const auto& c : kxsnd::channelcategories) EXPECT_EQ(c.sound, nullptr);
}
