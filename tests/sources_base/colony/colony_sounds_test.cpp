/*
 * Checks the colony sound tables and the two functions that pick from them, one for entering a
 * surface and one for occasional sounds while it is shown. The picks are table indexes and partly
 * random, so the tests check ranges, sets and rough frequencies, not single values. The last test
 * makes sure that picking sounds does not disturb the generator behind random().
 */
#include "sources_base/colony/colony_sounds.h"

#include "sources_base/sound/sound.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class ColonySounds : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // A fixed seed makes the random picks repeat from run to run, so the frequency bounds
        // below do not pass one time and fail the next.
        presentation_random_seed(7);
    }
    void TearDown() override { Legacy_ResetAll(); }
};

TEST_F(ColonySounds, TheTablesNameEverySoundWithItsVolumeAndLoopMarks) {
    // A sample of entries, not the whole tables. It takes both ends of numbered runs, such as 17
    // and 26 for Forestbird 01 to 10, so a name missing or doubled in between shows up as a shift.
    const struct {
        const Hang* table;
        int entry;
        const char* name;
        int volume;
        unsigned flags;
    } cases[] = {
        {Colony_Hangok, 0, "colony/Build-Building1.wav", 100, 0},
        {Colony_Hangok, 1, "colony/Build-Building1.wav", 100, 0},
        {Colony_Hangok, 2, "colony/st/Firebuild01.wav", 100, 6},
        {Colony_Hangok, 7, "colony/Cracking5.wav", 80, 0},
        {Colony_Hangok, 11, "colony/Desertbird-03.wav", 70, 0},
        {Colony_Hangok, 16, "colony/st/F-Crickets-atmos-3.wav", 37, 6},
        {Colony_Hangok, 17, "colony/Forestbird-01.wav", 70, 0},
        {Colony_Hangok, 18, "colony/Forestbird-2.wav", 70, 0},
        {Colony_Hangok, 26, "colony/Forestbird-10.wav", 70, 0},
        {Colony_Hangok, 27, "colony/Forestbird-night01.wav", 70, 0},
        {Colony_Hangok, 36, "colony/Forestbird-night10.wav", 70, 0},
        {Colony_Hangok, 39, "groundwar/Rain3.wav", 80, 4},
        {Colony_Hangok, 43, "colony/st/Icy-atmos-1.wav", 80, 6},
        {Colony_Hangok, 52, "colony/Rockbird-04.wav", 70, 0},
        {Colony_Hangok, 57, "colony/st/Volcanic-atmos2.wav", 80, 6},
        {Colony_Villamok, 0, "Groundwar/Thunder01.wav", 75, 0},
        {Colony_Villamok, 5, "Groundwar/Thunder06.wav", 75, 0},
        {Colony_Villamok, 6, "Groundwar/Thunder-BGR-1.wav", 75, 0},
        {Colony_Villamok, 8, "Groundwar/Thunder-BGR-3.wav", 75, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Hang& h = c.table[c.entry];
        // Compares the text and not the pointers, and upper and lower case count: "groundwar/" in
        // one table and "Groundwar/" in the other are different names here.
        EXPECT_STREQ(h.Name, c.name);
        EXPECT_EQ(h.VolumePercent, c.volume);
        EXPECT_EQ(h.Flags, c.flags);
        EXPECT_EQ(h.Handle, -1);
    }
}

// Every surface greets with its own wind; a desert in the rain plays both.
TEST_F(ColonySounds, EntrySoundsFollowTheSurfaceAndTheRain) {
    // Bounds are inclusive. Surface 3 in the rain gives two picks, 12 to 13 and then 37 to 39, but
    // for surface 1 the rain's pick comes first and 53 to 55 second. Surface 0 has no sound of its
    // own, so it gives only the rain's pick, or none.
    const struct {
        int felszin;
        bool rain;
        int count, first_low, first_high, second_low, second_high;
    } cases[] = {
        {3, true, 2, 12, 13, 37, 39}, {6, false, 1, 12, 13, 0, 0}, {2, false, 1, 53, 55, 0, 0},
        {1, true, 2, 37, 39, 53, 55}, {4, false, 1, 56, 57, 0, 0}, {7, false, 1, 43, 43, 0, 0},
        {0, false, 0, 0, 0, 0, 0},    {0, true, 1, 37, 39, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.felszin << " " << c.rain);
        // Repeated because a single random pick could fall inside the range by luck.
        for (int draw = 0; draw < 20; ++draw) {
            // Refilled with -1 for each draw, so a slot that is counted but never written fails
            // its lower bound.
            int chosen[2] = {-1, -1};
            ASSERT_EQ(Colony_EntrySoundChoices(c.felszin, c.rain, chosen), c.count);
            if (c.count > 0) {
                EXPECT_GE(chosen[0], c.first_low);
                EXPECT_LE(chosen[0], c.first_high);
            }
            if (c.count > 1) {
                EXPECT_GE(chosen[1], c.second_low);
                EXPECT_LE(chosen[1], c.second_high);
            }
        }
    }
}

TEST_F(ColonySounds, AmbientSoundsAreRareAndOfTheSurface) {
    const struct {
        int felszin;
        std::set<int> allowed;
    } cases[] = {
        {1, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
        {9, {49, 50, 51, 52}},
        {6, {8, 9, 10, 11}},
        {7, {3, 4, 5, 6, 7, 44, 45, 46}},
        {4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.felszin);
        int played = 0;
        for (int i = 0; i < 20000; ++i) {
            const int s = Colony_AmbientSoundChoice(c.felszin);
            // A negative choice means that no sound is due in this pass, by far the usual result.
            if (s < 0) continue;
            ++played;
            EXPECT_TRUE(c.allowed.count(s)) << s;
        }
        if (c.allowed.empty()) {
            EXPECT_EQ(played, 0);
        } else {
            // 4 in 1000 of 20000 passes: 80 expected.
            EXPECT_GT(played, 40);
            // With 80 expected, the spread is about 9, the square root of 80, so both 40 and 140
            // lie more than four spreads away.
            EXPECT_LT(played, 140);
        }
    }
}

TEST_F(ColonySounds, TheDrawsLeaveTheSharedGeneratorAlone) {
    RandomInit(5);
    const int expected = random(1000);
    // Seeded again with the same value, so random(1000) must give the first number once more. Any
    // draw taken from this generator in the loop would move it on, and the final check would then
    // see a later number.
    RandomInit(5);
    int chosen[2];
    for (int i = 0; i < 100; ++i) {
        Colony_EntrySoundChoices(3, true, chosen);
        Colony_AmbientSoundChoice(7);
    }
    EXPECT_EQ(random(1000), expected);
}

} // namespace
