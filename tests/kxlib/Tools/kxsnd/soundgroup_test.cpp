/*
 * Runs sound groups end to end: JSON text is loaded into a soundgroup_t, the group is played, and
 * the result is read back from its samples, the channel table or the mixer. Play calls return the
 * channel used, or -1 when nothing starts, and the tests rely on channels being handed out from 0
 * upwards. The clock and the window size are globals that the group reads, so tests change them
 * directly to move time on or reshape the screen. Loading again replaces the sample list, while
 * other fields keep their values unless a key sets them; the category falls back to its default.
 */
#include "kxlib/Tools/kxsnd/soundgroup.h"

#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/Tools/kxsnd/mixer_ext.h"
#include "kxlib/kx3d/kx3d.h"
#include "tests/support/sound_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using kxsnd::soundgroup_t;

namespace {

class SoundGroups : public testsupport::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) put_file(name, constant_wav(44100, 1000));
        // The clock counts milliseconds: the interval test sets 0.5 seconds and is let through
        // once 500 has been added.
        game::acttime = 10000;
        // A square window makes x and y count equally in the distance rule, so 0.5 along either
        // axis gives the same volume.
        kx3d::m_window_width = 800;
        kx3d::m_window_height = 800;
    }
    void TearDown() override {
        // These globals outlive the fixture, so they are put back to zero for whichever test runs
        // next.
        kx3d::m_window_width = kx3d::m_window_height = 0;
        game::acttime = 0;
        SoundFixture::TearDown();
    }

    // A parse failure is reported with its text but does not stop the test, which then goes on
    // with a null document.
    static resptr<JSONValue> json(const char* text) {
        resptr<JSONValue> v = JSON::Parse(text);
        EXPECT_NE(static_cast<JSONValue*>(v), nullptr) << text;
        return v;
    }

    // The file name of the sample that plays on a channel (the chunks are shared by file).
    static const kxsnd::sound_chunk_t* chunk_on(int channel) {
        const kxsnd::sound_t* s = kxsnd::channelcategories[channel].sound;
        return s ? static_cast<kxsnd::sound_chunk_t*>(s->chunk) : nullptr;
    }
};

} // namespace

// A sample without tags is loaded under each selector here; a tagged one needs at least one tag
// that fits. "e?" fits "en" in "en,de" but not "fr", and the empty selector fits no tag.
TEST_F(SoundGroups, TaggedSamplesAreChosenByTheSelectorPattern) {
    soundgroup_t g;
    const auto doc = json(R"({"samples": ["a.wav", "b.wav|en,de", "c.wav|fr"]})");
    struct {
        const char* selector;
        std::vector<std::string> files;
    } const cases[] = {
        {"e?", {"a.wav", "b.wav"}},
        {"fr", {"a.wav", "c.wav"}},
        {"*", {"a.wav", "b.wav", "c.wav"}},
        {"it", {"a.wav"}},
        {"", {"a.wav"}},
    };
    for (const auto& c : cases) {
        // The same group is reloaded for each selector, so a list that matches exactly also shows
        // that load drops the previous samples.
        g.load(doc, c.selector);
        std::vector<std::string> files;
        for (const auto& sample : g.samples) files.push_back(sample->chunk->get_name().c_str());
        EXPECT_EQ(files, c.files) << "selector " << c.selector;
    }
}

TEST_F(SoundGroups, KeysFillTheFieldsAndAbsentOnesLeaveThem) {
    soundgroup_t g;
    // Values are converted rather than rejected when the JSON type differs: 75.9 is cut to 75, the
    // string "-30" becomes a number, and any of 1, "1", true or 2 switches a flag on.
    g.load(json(R"({"category": "ambient", "volume": 75.9, "pan": "-30", "min_interval": 0.25, "loop": 1,
                    "muteoffscreen": "1", "streaming": 0, "random": true, "singleplay": 2,
                    "range": "0.2, 0.8", "maxminvol": "90,10", "samples": ["a.wav", ""]})"),
           "");
    EXPECT_EQ(unsigned(g.category), string_hash_t::compute("ambient"));
    EXPECT_EQ(g.volume, 75);
    EXPECT_EQ(g.pan, -30);
    EXPECT_FLOAT_EQ(g.min_interval, 0.25f);
    EXPECT_TRUE(g.loop);
    EXPECT_TRUE(g.muteoffscreen);
    EXPECT_FALSE(g.streaming);
    EXPECT_TRUE(g.random);
    EXPECT_TRUE(g.singleplay);
    EXPECT_FLOAT_EQ(g.nearrange, 0.2f);
    EXPECT_FLOAT_EQ(g.farrange, 0.8f);
    EXPECT_FLOAT_EQ(g.nearvol, 90.0f);
    EXPECT_FLOAT_EQ(g.farvol, 10.0f);
    ASSERT_EQ(g.samples.size(), 1u); // the empty name is ignored
    // The group's loop and singleplay settings are handed to each sample as flags, and the exact
    // comparison shows that no other flag comes along.
    EXPECT_EQ(g.samples[0]->flags, uint32_t(kxsnd::sound_t::flag_loop | kxsnd::sound_t::flag_single));
    EXPECT_EQ(g.samples[0]->volume, 75);
    EXPECT_EQ(g.samples[0]->pan, -30);

    // A range of one number, null keys and a missing category: the fields stay, the category is "default".
    g.load(json(R"({"range": "0.5", "maxminvol": 7, "volume": null, "loop": null})"), "");
    EXPECT_FLOAT_EQ(g.nearrange, 0.2f);
    EXPECT_FLOAT_EQ(g.farrange, 0.8f);
    EXPECT_FLOAT_EQ(g.farvol, 10.0f);
    EXPECT_EQ(g.volume, 75);
    EXPECT_TRUE(g.loop);
    EXPECT_EQ(unsigned(g.category), string_hash_t::compute("default"));
    EXPECT_TRUE(g.samples.empty());

    // Not an object: nothing but the samples changes.
    g.addsample("a.wav");
    // The sample added just before gives this load something to remove; an array at the top level
    // still empties the list, as does a null document.
    g.load(json(R"(["a.wav"])"), "");
    EXPECT_TRUE(g.samples.empty());
    g.load(resptr<JSONValue>(), "");
    EXPECT_EQ(g.volume, 75);
}

TEST_F(SoundGroups, TheMinimumIntervalIsHonoured) {
    soundgroup_t g;
    g.load(json(R"({"min_interval": 0.5, "samples": ["a.wav"]})"), "");
    EXPECT_EQ(g.play(0, -1, nullptr, nullptr), 0);
    // At 300 ms the play is refused. At 500 ms it is allowed, so the limit itself counts as
    // elapsed, and the refused try did not restart the wait, or only 200 ms would have passed. The
    // first sound still holds channel 0, hence channel 1.
    game::acttime += 300;
    EXPECT_EQ(g.play(0, -1, nullptr, nullptr), -1);
    game::acttime += 200;
    EXPECT_EQ(g.play(0, -1, nullptr, nullptr), 1);
    soundgroup_t empty;
    EXPECT_EQ(empty.play(0, -1, nullptr, nullptr), -1);
}

TEST_F(SoundGroups, SamplesPlayInTurnOrAtRandomWithoutTouchingTheSharedGenerator) {
    soundgroup_t g;
    g.load(json(R"({"samples": ["a.wav", "b.wav"]})"), "");
    const kxsnd::sound_chunk_t* a = g.samples[0]->chunk;
    const kxsnd::sound_chunk_t* b = g.samples[1]->chunk;
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 0);
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 1);
    // The third play wraps round to the first sample, so three channels carry a, b, a.
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 2);
    EXPECT_EQ(chunk_on(0), a);
    EXPECT_EQ(chunk_on(1), b);
    EXPECT_EQ(chunk_on(2), a);

    // Random picks come from the group's own generator: the C library's sequence stays where it was.
    g.load(json(R"({"random": 1, "samples": ["a.wav", "b.wav", "c.wav"]})"), "");
    // Seeding twice with one value makes the first rand() result known in advance. If play drew
    // from the C library, the rand() after the loop would return a later number of the sequence.
    std::srand(4242);
    const int expected = std::rand();
    std::srand(4242);
    std::set<const kxsnd::sound_chunk_t*> picked;
    // With even picks, the chance that forty rounds miss one of three samples is below one in a
    // million.
    for (int i = 0; i < 40; ++i) {
        const int c = g.play(0, -1, nullptr, nullptr);
        ASSERT_GE(c, 0);
        picked.insert(chunk_on(c));
        // Stopping after each round frees the channel, so the plays do not pile up.
        g.stop(0);
    }
    EXPECT_EQ(std::rand(), expected);
    EXPECT_EQ(picked.size(), 3u);
}

// Volume is linear between the two ranges: 0.5 lies halfway from 0.1 to 0.9, so it is halfway from
// 100 to 20, which is 60. Nearer than 0.1 stays at 100 and beyond 0.9 stays at 20.
TEST_F(SoundGroups, DistanceVolumeFallsFromNearToFarAcrossTheScreen) {
    soundgroup_t g;
    g.load(json(R"({"range": "0.1,0.9", "maxminvol": "100,20", "samples": ["a.wav"]})"), "");
    // With an identity matrix the positions are already screen coordinates, with 0 at the centre.
    const float4x4 identity;
    struct {
        float x, y;
        int distancevol;
    } const cases[] = {
        {0.0f, 0.0f, 100}, {0.05f, 0.0f, 100}, {0.5f, 0.0f, 60}, {0.0f, -0.5f, 60}, {0.95f, 0.0f, 20},
        {3.0f, 3.0f, 20},
    };
    for (const auto& c : cases) {
        const float3 p(c.x, c.y, 0.5f);
        EXPECT_FALSE(g.set_distance_vol(&p, &identity));
        EXPECT_EQ(g.samples[0]->distancevol, c.distancevol) << c.x << ", " << c.y;
    }
    // A wide window counts y in units of the width.
    kx3d::m_window_width = 1600;
    // The window is now 1600 by 800, so y = 1 counts as 800 / 1600 = 0.5 and gives 60 again.
    const float3 up(0.0f, 1.0f, 0.5f);
    g.set_distance_vol(&up, &identity);
    EXPECT_EQ(g.samples[0]->distancevol, 60);
    // Without a position the distance rule gives full volume.
    g.set_distance_vol(nullptr, &identity);
    EXPECT_EQ(g.samples[0]->distancevol, 100);

    // The distance volume reaches the mixer.
    const float3 half(0.5f, 0.0f, 0.5f);
    // Play works out the distance volume from its own position argument, replacing the 100 left by
    // the call above. 76.8 is cut to 76.
    ASSERT_EQ(g.play(0, -1, &half, &identity), 0);
    EXPECT_EQ(kxsnd::channelcategories[0].rightvol, 76); // 128 x 60 / 100
}

TEST_F(SoundGroups, OffScreenPositionsAreMutedWhenAsked) {
    soundgroup_t g;
    // Looping keeps the sample alive, so a later silence can only come from the muting.
    g.load(json(R"({"muteoffscreen": 1, "loop": 1, "samples": ["a.wav"]})"), "");
    const float4x4 identity;
    const float3 onscreen(0.2f, 0.2f, 0.5f), left_of_screen(-1.5f, 0.0f, 0.5f);
    // The refused play takes no channel, which is why the next one still gets 0.
    EXPECT_EQ(g.play(0, -1, &left_of_screen, &identity), -1);
    ASSERT_EQ(g.play(0, -1, &onscreen, &identity), 0);
    EXPECT_TRUE(g.playing());
    g.updatepos(&onscreen, &identity);
    EXPECT_TRUE(g.playing());
    // Moving off screen ends the sound instead of turning it down: the mixer no longer counts the
    // channel as playing.
    g.updatepos(&left_of_screen, &identity);
    EXPECT_FALSE(g.playing());
    EXPECT_EQ(kxmixer::Mix_Playing(0), 0);
}

TEST_F(SoundGroups, GroupOperationsReachEverySample) {
    soundgroup_t g;
    g.load(json(R"({"loop": 1, "samples": ["a.wav", "b.wav"]})"), "");
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 0);
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 1);
    // Both channels are already sounding, so the new volume must reach them at once: 128 x 50 /
    // 100 = 64.
    g.setvol(50);
    EXPECT_EQ(g.volume, 50);
    EXPECT_EQ(kxsnd::channelcategories[0].rightvol, 64);
    EXPECT_EQ(kxsnd::channelcategories[1].leftvol, 64);
    g.setpan(100);
    EXPECT_EQ(kxsnd::channelcategories[1].leftvol, 0);
    g.pause();
    // Channel -1 asks the mixer about all channels, so the answer is a count of paused ones.
    EXPECT_EQ(kxmixer::Mix_Paused(-1), 2);
    g.resume();
    EXPECT_EQ(kxmixer::Mix_Paused(-1), 0);
    g.stop(0);
    EXPECT_FALSE(g.playing());
    ASSERT_EQ(g.play(0, -1, nullptr, nullptr), 0);
    // Clearing while a sample plays must also halt its channel, not just empty the list.
    g.clear();
    EXPECT_TRUE(g.samples.empty());
    EXPECT_EQ(kxmixer::Mix_Playing(-1), 0);
}
