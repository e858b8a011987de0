#include "sources_base/sound/routines_music.h"

#include "sources_base/menus/tutorial.h"
#include "sources_base/sound/sound.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Music is on and a track "plays" (a handle without an engine behind it), so PlayMusicGlobal only queues the
// track to follow, which shows the track and its loop flag without sound.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        MUSIC = true;
        Zene.Handle = 12345;
        EN = 1;
    }
    void TearDown() override {
        Zene.Handle = -1;
        MUSIC = false;
        Legacy_ResetAll();
    }
    static bool queued(int track) { return std::strcmp(KovetkezoZene, ZeneNevek[track]) == 0; }
};

TEST_F(Music, RaceOneHearsItsGroupInACycle) {
    PlayerFaj[1] = 1;
    presentation_random_seed(7);
    PlayMusicMain(false, false);
    const int first = ZeneEppenJatszott;
    ASSERT_GE(first, 6);
    ASSERT_LE(first, 8);
    EXPECT_TRUE(queued(first));
    EXPECT_FALSE(KovetkezoZeneLoopolt); // the strategic music does not loop
    int expected = first;
    for (int i = 0; i < 4; ++i) {
        ZeneEppenJatszott = 0; // the track ended: asked for again
        PlayMusicMain(false, false);
        expected = expected == 8 ? 6 : expected + 1;
        EXPECT_EQ(ZeneEppenJatszott, expected);
    }
}

TEST_F(Music, FirstPickByRace) {
    struct Case {
        int race, low, high;
    } cases[] = {{1, 6, 8}, {3, 9, 11}, {5, 3, 5}, {2, 9, 9}, {7, 9, 9}};
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 5; ++seed) {
            ZeneEppenJatszott = ZeneRegiMainZene = 0;
            PlayerFaj[1] = uint8_t(c.race);
            presentation_random_seed(unsigned(seed));
            // A pick is presentation: the C generator that rules draw from stays where it was.
            c_srand(11);
            const int next = c_rand();
            c_srand(11);
            PlayMusicMain(false, false);
            EXPECT_EQ(c_rand(), next);
            EXPECT_GE(ZeneEppenJatszott, c.low) << c.race;
            EXPECT_LE(ZeneEppenJatszott, c.high) << c.race;
        }
    }
}

TEST_F(Music, StrategicMusicPlayingIsLeftAlone) {
    ZeneEppenJatszott = 4;
    ZeneRegiMainZene = 4;
    PlayMusicMain(false, false);
    EXPECT_EQ(ZeneEppenJatszott, 4);
    EXPECT_STREQ(KovetkezoZene, "");
}

TEST_F(Music, MenuMusicLoopsAndForgetsTheStrategicTrack) {
    ZeneRegiMainZene = 7;
    PlayMusicMenu(false, false);
    EXPECT_EQ(ZeneEppenJatszott, 12);
    EXPECT_TRUE(queued(12));
    EXPECT_TRUE(KovetkezoZeneLoopolt);
    EXPECT_EQ(ZeneRegiMainZene, 0);
    PlayerFaj[1] = 2;
    PlayMusicMain(false, false);
    EXPECT_EQ(ZeneEppenJatszott, 9); // a new pick, not the track after 7
}

TEST_F(Music, BattleMusicLoops) {
    for (int i = 0; i < 10; ++i) {
        PlayMusicGrWar(false, false);
        EXPECT_GE(ZeneEppenJatszott, 13);
        EXPECT_LE(ZeneEppenJatszott, 15);
        EXPECT_TRUE(KovetkezoZeneLoopolt);
    }
    testsupport::FakeClock clock;
    for (uint32_t t : {0u, 1u, 2u, 1000u, 0x40000000u}) {
        clock.set(t);
        PlayMusicSpWar(false, false);
        EXPECT_EQ(ZeneEppenJatszott, 16 + int((t * 7u) % 3u)) << t;
        EXPECT_TRUE(KovetkezoZeneLoopolt);
    }
}

TEST_F(Music, DemoAlwaysPlaysTrackOne) {
    SelfPlaying = true;
    PlayerFaj[1] = 1;
    PlayMusicMain(false, false);
    EXPECT_EQ(ZeneEppenJatszott, 1);
    PlayMusicMain(false, false);
    EXPECT_EQ(ZeneEppenJatszott, 1);
    SelfPlaying = false;
}

} // namespace
