/*
 * Plays sounds through the channel table and checks which channel each one gets, loses or shares.
 * Channels 0 to 7 are the mixer's sample channels, and 8 to 11 are its music channels 0 to 3, used
 * by sounds started here with flag 2. The links run both ways: the table names the sound and its
 * category, the sound lists its channels, and the category lists its channels in the order they
 * were started. The fixture supplies a clock, a device that mixes on request and a count of failed
 * assertions.
 */
#include "kxlib/Tools/kxsnd/kxsnd.h"

#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/Tools/kxsnd/sound.h"
#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kxsnd::channelcategories;
using kxsnd::sound_t;

namespace {

class ChannelTable : public testsupport::SoundFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, since the files below are put into what it prepares.
        SoundFixture::SetUp();
        put_file("wave.wav", constant_wav(44100, 1000)); // one second
        // 100 samples are far fewer than one device buffer, so a single pass plays this sound to
        // its end.
        put_file("blip.wav", constant_wav(100, 1000));
        put_file("song.wav", constant_wav(44100, 1000));
    }

    // A new sound started one clock step after the previous one.
    int start(std::unique_ptr<sound_t>& s, const char* file, int flags, const char* category) {
        // The search takes the oldest sound's channel when none is free. The clock step gives each
        // sound its own start time, so which one is oldest is never a tie.
        clock.advance(10);
        s = std::make_unique<sound_t>(file, 100, 0, flags, string_hash_t(category));
        return s->play(0, -1);
    }

    static void set_category(const char* name, uint32_t maximum, uint32_t priority) {
        // Indexing creates the category if it does not exist yet. A maximum of 0 sets no limit:
        // "speech" below holds three channels with it.
        kxsnd::category_t& c = kxsnd::categories[string_hash_t(name)];
        c.maximum = maximum;
        c.priority = priority;
    }
};

} // namespace

TEST_F(ChannelTable, VolumeAndPanBecomeTwoCappedSides) {
    struct {
        // Volume is in percent of 128, and pan lowers the side it moves away from. Volume 50 with
        // pan -50 gives 64 on the left and half of that, 32, on the right. A volume of -1 counts
        // as full.
        int channel, volume, pan, right, left;
    } const cases[] = {
        {3, 50, 0, 64, 64},   {3, 50, 100, 64, 0},   {3, 50, -50, 32, 64}, {3, -1, 0, 128, 128},
        {3, 0, 100, 0, 0},    {3, 100, -100, 0, 128}, {10, 50, 100, 64, 0},
    };
    for (const auto& c : cases) {
        kxsnd::mix_vol(c.channel, c.volume, c.pan);
        EXPECT_EQ(channelcategories[c.channel].rightvol, c.right) << c.volume << "% pan " << c.pan;
        EXPECT_EQ(channelcategories[c.channel].leftvol, c.left) << c.volume << "% pan " << c.pan;
    }
    // The last case used channel 10, which is the mixer's music channel 10 - 8 = 2.
    EXPECT_EQ(kxmixer::music_state[2].volume_right, 64);
    EXPECT_EQ(kxmixer::music_state[2].volume_left, 0);
    // Above 100 % the record keeps the product; the mixer caps each side at 128.
    kxsnd::mix_vol(9, 128, 0);
    // 128 x 128 / 100 is 163.84, truncated to 163.
    EXPECT_EQ(channelcategories[9].rightvol, 163);
    EXPECT_EQ(kxmixer::music_state[1].volume_right, 128);
    // A reserved channel is left alone.
    kxsnd::reserve_mixer_channel(5);
    kxsnd::mix_vol(5, 0, 0);
    EXPECT_EQ(channelcategories[5].rightvol, 128);
    kxsnd::free_reserved_mixer_channel(5);
}

TEST_F(ChannelTable, TheMixerHearsTheSidesAndMutingSilencesEverySound) {
    std::unique_ptr<sound_t> s;
    ASSERT_EQ(start(s, "wave.wav", 0, "default"), 0);
    // Pan 100 silences the left side. Each frame holds the left sample first, so only out[1] is
    // heard.
    s->setpan(100);
    std::vector<int16_t> out = device.mix(1);
    EXPECT_EQ(out[0], 0);    // left
    EXPECT_EQ(out[1], 1000); // right
    EXPECT_FALSE(kxsnd::muted());
    kxsnd::mute_all();
    EXPECT_TRUE(kxsnd::muted());
    EXPECT_EQ(channelcategories[0].rightvol, 0);
    EXPECT_EQ(channelcategories[0].leftvol, 0);
    EXPECT_EQ(device.mix(1), (std::vector<int16_t>{0, 0}));
    kxsnd::unmute_all();
    // The pan survives muting: the left side stays at 0 instead of both sides coming back at full
    // volume.
    EXPECT_EQ(device.mix(1), (std::vector<int16_t>{0, 1000}));
}

TEST_F(ChannelTable, ANinthWaveTakesTheChannelOfTheOldest) {
    std::unique_ptr<sound_t> waves[9];
    // Free channels are handed out from the lowest up, so sound i lands on channel i.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(start(waves[i], "wave.wav", 0, "default"), i);
    EXPECT_EQ(start(waves[8], "wave.wav", 0, "default"), 0);
    EXPECT_EQ(channelcategories[0].sound, waves[8].get());
    EXPECT_TRUE(waves[0]->channels.empty());
    EXPECT_FALSE(waves[0]->playing());
    // Channel 0 has moved to the end of the category's list because its new sound is the youngest.
    EXPECT_EQ(kxsnd::categories[string_hash_t("default")].channels,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(ChannelTable, ALimitedCategoryReusesItsChannelWhileOthersAreFree) {
    kxsnd::reserve_music_channel(0);
    set_category("music", 1, 1);
    std::unique_ptr<sound_t> first, second;
    ASSERT_EQ(start(first, "song.wav", 2, "music"), 9);
    // The category may hold one channel, so its second song takes 9 from the first although 10 and
    // 11 are free.
    EXPECT_EQ(start(second, "song.wav", 2, "music"), 9);
    EXPECT_EQ(channelcategories[9].sound, second.get());
    EXPECT_EQ(channelcategories[10].category, nullptr);
    EXPECT_EQ(channelcategories[11].category, nullptr);
}

TEST_F(ChannelTable, TheReservedMusicChannelIsNeverTaken) {
    kxsnd::reserve_music_channel(0);
    std::unique_ptr<sound_t> streams[4];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(start(streams[i], "song.wav", 2, "stream"), 9 + i);
    // With channel 8 reserved, three music channels are left for four streams.
    EXPECT_EQ(start(streams[3], "song.wav", 2, "stream"), 9); // the oldest of 9 to 11
    EXPECT_EQ(channelcategories[8].category, nullptr);
    EXPECT_EQ(kxmixer::Mix_PlayingMusic2(0), 0);
    // Stopping, pausing and resuming leave it alone too.
    kxsnd::stop_channel(8, 0);
    kxsnd::pause_channel(8);
    EXPECT_EQ(kxmixer::Mix_PausedMusic2(0), 1); // never started: not active
    kxsnd::free_reserved_music_channel(0);
    EXPECT_FALSE(channelcategories[8].reserved);
}

TEST_F(ChannelTable, ALowerPriorityFindsNoChannelAmongHigherOnes) {
    kxsnd::reserve_music_channel(0);
    set_category("speech", 0, 5);
    std::unique_ptr<sound_t> held[3], newcomer;
    for (auto& s : held) ASSERT_GE(start(s, "song.wav", 2, "speech"), 9);
    // "stream" was given no priority here and ranks below the 5 of "speech", so no channel may be
    // taken from it. The failed start leaves no link behind.
    EXPECT_EQ(start(newcomer, "song.wav", 2, "stream"), -1);
    EXPECT_TRUE(newcomer->channels.empty());
    // The other way round a higher priority takes the oldest.
    set_category("urgent", 0, 9);
    EXPECT_EQ(start(newcomer, "song.wav", 2, "urgent"), 9);
}

TEST_F(ChannelTable, AFinishedChannelIsFreedByTheNextSearchAndOfferedFirst) {
    std::unique_ptr<sound_t> waves[9];
    ASSERT_EQ(start(waves[0], "wave.wav", 0, "default"), 0);
    ASSERT_EQ(start(waves[1], "blip.wav", 0, "default"), 1);
    for (int i = 2; i < 8; ++i) ASSERT_EQ(start(waves[i], "wave.wav", 0, "default"), i);
    device.mix(); // the blip ends
    EXPECT_EQ(channelcategories[1].sound, waves[1].get()); // still linked until a search
    // The ended blip's channel 1 is preferred to taking channel 0 from the oldest sound, which is
    // still playing.
    EXPECT_EQ(start(waves[8], "wave.wav", 0, "default"), 1);
    EXPECT_TRUE(waves[1]->channels.empty());
    EXPECT_EQ(channelcategories[0].sound, waves[0].get()); // the oldest keeps playing
}

TEST_F(ChannelTable, StoppingPausingAndResumingChannels) {
    kxsnd::reserve_music_channel(0);
    std::unique_ptr<sound_t> wave, song;
    ASSERT_EQ(start(wave, "wave.wav", 0, "default"), 0);
    ASSERT_EQ(start(song, "song.wav", 2, "stream"), 9);

    kxsnd::pause_channel(0);
    kxsnd::pause_channel(9);
    EXPECT_EQ(kxmixer::Mix_Paused(0), 1);
    EXPECT_EQ(kxmixer::Mix_PausedMusic2(1), 1);
    EXPECT_TRUE(kxsnd::channel_playing(0)); // paused counts as playing
    EXPECT_TRUE(kxsnd::channel_playing(9));
    kxsnd::resume_channel(0);
    kxsnd::resume_channel(9);
    EXPECT_EQ(kxmixer::Mix_Paused(0), 0);
    EXPECT_EQ(kxmixer::Mix_PausedMusic2(1), 0);

    // A fade-out first; a channel already fading halts at once.
    kxsnd::stop_channel(9, 500);
    EXPECT_EQ(kxmixer::Mix_FadingMusic2(1), kxmixer::MIX_FADING_OUT);
    // The links between table and sound are cut as soon as the fade-out starts, while the mixer
    // still plays the music to the end of the fade.
    EXPECT_EQ(channelcategories[9].sound, nullptr);
    EXPECT_TRUE(song->channels.empty());
    kxsnd::stop_channel(9, 500);
    EXPECT_EQ(kxmixer::Mix_PlayingMusic2(1), 0);

    // Outside the table nothing happens.
    kxsnd::stop_channel(12, 0);
    // The table ends at channel 11, so 12, 40 and the negative numbers must not be used as an
    // index.
    kxsnd::stop_channel(-1, 0);
    kxsnd::pause_channel(40);
    kxsnd::resume_channel(-3);

    // An empty category stops nothing; a category stops all of its own.
    kxsnd::stop_channels(string_hash_t("nothing here"), 0);
    EXPECT_TRUE(kxsnd::channel_playing(0));
    kxsnd::stop_channels(string_hash_t("default"), 0);
    EXPECT_FALSE(kxsnd::channel_playing(0));
    EXPECT_TRUE(kxsnd::categories[string_hash_t("default")].channels.empty());
}

TEST_F(ChannelTable, CategoryVolumeReachesEverySoundOfTheCategory) {
    std::unique_ptr<sound_t> a, b, other;
    ASSERT_EQ(start(a, "wave.wav", 0, "effects"), 0);
    ASSERT_EQ(start(b, "wave.wav", 0, "effects"), 1);
    ASSERT_EQ(start(other, "wave.wav", 0, "default"), 2);
    // 50 % is 64 on each side for both effects. Channel 2 belongs to "default" and keeps 128.
    kxsnd::set_volume(string_hash_t("effects"), 50);
    EXPECT_EQ(channelcategories[0].rightvol, 64);
    EXPECT_EQ(channelcategories[1].leftvol, 64);
    EXPECT_EQ(channelcategories[2].rightvol, 128);

    // Clearing also stops the sounds and unlinks the table, so no channel keeps a pointer to a
    // category that is gone.
    kxsnd::clear_categories();
    EXPECT_TRUE(kxsnd::categories.empty());
    for (int c = 0; c < kxsnd::channel_count; ++c) {
        EXPECT_EQ(channelcategories[c].category, nullptr);
        EXPECT_FALSE(kxsnd::channel_playing(c));
    }
}

TEST_F(ChannelTable, StartingTwiceOrWithBrokenLinksIsReported) {
    EXPECT_EQ(assertions, 0);
    // The bare index expression is enough to create a category, and that makes the second
    // initialise report an assertion.
    kxsnd::categories[string_hash_t("default")];
    kxsnd::initialise(); // a category already exists
    EXPECT_EQ(assertions, 1);

    // A record naming a sound without a category breaks the table's rule; the search reports it and goes on.
    std::unique_ptr<sound_t> wave;
    ASSERT_EQ(start(wave, "wave.wav", 0, "default"), 0);
    // Both ends of the category link are cut by hand while the record still names the sound. The
    // search has to report this once and still return channel 0.
    channelcategories[0].category = nullptr;
    kxsnd::categories[string_hash_t("default")].channels.clear();
    EXPECT_EQ(kxsnd::findchannel(kxsnd::categories[string_hash_t("default")], false), 0);
    EXPECT_EQ(assertions, 2);
}

TEST_F(ChannelTable, WithoutTheMixerThePlatformPlayerIsUsed) {
    // The status must change before the sound is constructed: the sound is given flags 0, and its
    // constructor turns them into flag_platform because there is no mixer.
    kxsnd::sdl_mixer_status = 2;
    EXPECT_FALSE(kxsnd::sdl_mixer_available());
    sound_t s("wave.wav", 100, 0, 0, string_hash_t("default"));
    EXPECT_EQ(s.flags, uint32_t(sound_t::flag_platform));
    ASSERT_NE(static_cast<kxsnd::sound_minav_t*>(s.minav), nullptr);
    // The desktop's platform player has no items, so nothing plays.
    EXPECT_EQ(s.play(0, -1), -1);
    EXPECT_FALSE(kxsnd::channel_playing(0));
    EXPECT_EQ(s.getduration(), 0.0f);
    EXPECT_EQ(s.getactlevel(), 0.0f);
    s.setpan(50);
    EXPECT_EQ(s.pan, 0); // platform items have no pan
}
