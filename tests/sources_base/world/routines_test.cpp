/*
 * Checks global game state and the functions that change it: the start-up settings store, the
 * random streams, the money books of the empires, and the game clock with its speed, pause and
 * autosave. Since all of these live in globals, each test sets the globals it needs, calls one or
 * a few functions, then reads both the answer and the globals back. Expected numbers are written
 * out as exact values, so a change in rounding, draw order or booking order shows up as a failure.
 * Refused input is checked twice over: the answer given, and the state left untouched.
 */
#include "sources_base/world/routines.h"

#include "sources_base/menus/tutorial.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_data_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The aliases ConfigStore, Streams and GameTime give each group of tests a suite name of its own
// on this one fixture. The reset before a test removes what earlier tests left in the globals, and
// the one after keeps this test's values from reaching later ones.
class Routines : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }
};

// --- Start-up settings "init/config" ------------------------------------------------------------------------------

using ConfigStore = Routines;

// The carriage return after ENG must go while the blank in " FRA" must stay. Four entries result:
// "lang", "lang ", "url" and "empty". The line without an equals sign is not counted, and "url" is
// split at its first equals sign only, so its value keeps the second.
TEST_F(ConfigStore, ValuesAreTakenAsWrittenAroundTheFirstEquals) {
    testsupport::TempDir dir;
    dir.write("config", "lang=ENG\r\nlang = FRA\nurl=a=b\nno equals here\nempty=\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_EQ(ConfigFile.mut, 4);
    EXPECT_STREQ(ConfigFile.GetParam("lang", "none"), "ENG");
    // A blank around "=" belongs to the name and the value.
    EXPECT_STREQ(ConfigFile.GetParam("lang ", "none"), " FRA");
    EXPECT_STREQ(ConfigFile.GetParam("url", "none"), "a=b");
    EXPECT_STREQ(ConfigFile.GetParam("empty", "none"), "");
}

// Names are compared with their blanks, so "lang " does not answer for "lang" and the caller gets
// its default.
TEST_F(ConfigStore, ABlankBeforeTheEqualsHidesTheNameFromItsQuery) {
    testsupport::TempDir dir;
    dir.write("config", "lang = ENG\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_STREQ(ConfigFile.GetParam("lang", "none"), "none");
}

// The lookup answers with the earlier line, so adding a second line for a name further down a
// settings file changes nothing.
TEST_F(ConfigStore, TheFirstOfTwoEqualNamesWinsAndNamesIgnoreCase) {
    testsupport::TempDir dir;
    dir.write("config", "STARTSCREEN=4\nstartscreen=7\nDifficulty=3\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_STREQ(ConfigFile.GetParam("startscreen", "2"), "4");
    EXPECT_STREQ(ConfigFile.GetParam("DIFFICULTY", "2"), "3");
}

// Stripping works from the end of the line and stops at the first byte that stays. In "x \t\r\n"
// it takes the newline, the carriage return and the tab, then stops at the blank. In the third
// line byte 127 stops it at once, so the 5 at the front of the value is not reached.
TEST_F(ConfigStore, TrailingControlBytesAndHighBytesAreStripped) {
    testsupport::TempDir dir;
    dir.write("config", std::string("a=x \t\r\n") + "b=y\xe9\xe9\n" + "c=\x05z\x7f\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_STREQ(ConfigFile.GetParam("a", ""), "x ") << "the blank stays, the tab below it goes";
    EXPECT_STREQ(ConfigFile.GetParam("b", ""), "y");
    EXPECT_STREQ(ConfigFile.GetParam("c", ""), "\x05z\x7f") << "127 and inner control bytes stay";
}

// A piece holds at most 499 characters. "long=" takes 5 of them, which leaves 494 of the 600 v for
// the value; the other 106 form a piece without an equals sign and are dropped. The second line is
// cut exactly before "x=1", which therefore becomes an entry.
TEST_F(ConfigStore, ALineLongerThanTheBufferArrivesInPieces) {
    testsupport::TempDir dir;
    const std::string value(600, 'v');
    dir.write("config", "long=" + value + "\n" + std::string(499, 'w') + "x=1\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_EQ(std::string(ConfigFile.GetParam("long", "")), std::string(494, 'v'));
    // The second line's first piece (499 w) holds no "=", its rest is a line of its own.
    EXPECT_STREQ(ConfigFile.GetParam("x", "none"), "1");
    EXPECT_EQ(ConfigFile.mut, 2);
}

// A failed Read leaves an empty store that can still be queried. A null default comes back as an
// empty string, so callers may compare or copy the answer without a null check.
TEST_F(ConfigStore, AMissingFileLeavesEveryReaderItsDefault) {
    EXPECT_FALSE(ConfigFile.Read("/nonexistent/init/config"));
    EXPECT_EQ(ConfigFile.mut, 0);
    EXPECT_STREQ(ConfigFile.GetParam("lang", "none"), "none");
    EXPECT_STREQ(ConfigFile.GetParam("lang", nullptr), "");
    EXPECT_TRUE(ConfigFile.IsParam("sound", "")) << "an absent name has the empty value";
    // With the name absent, the value compared is the empty one, so asking for "0" is false: a
    // missing setting does not count as switched off.
    EXPECT_FALSE(ConfigFile.IsParam("sound", "0"));
}

TEST_F(ConfigStore, IsParamComparesTheValueWithoutCase) {
    testsupport::TempDir dir;
    dir.write("config", "sound=Off\nmusic=0\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_TRUE(ConfigFile.IsParam("SOUND", "off"));
    EXPECT_TRUE(ConfigFile.IsParam("music", "0"));
    EXPECT_FALSE(ConfigFile.IsParam("music", "1"));
}

// The table has room for k0 to k29. k30 and k31 are dropped with a report, yet Read still answers
// true, so its answer alone does not tell that the file was taken in full.
TEST_F(ConfigStore, ThirtyEntriesAreKeptAndTheOverflowIsReported) {
    testsupport::TempDir dir;
    std::string text;
    for (int i = 0; i < 32; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    dir.write("config", text);
    testsupport::AssertionCapture checks;
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    EXPECT_EQ(ConfigFile.mut, 30);
    EXPECT_STREQ(ConfigFile.GetParam("k29", ""), "29");
    EXPECT_STREQ(ConfigFile.GetParam("k30", "none"), "none");
    ASSERT_FALSE(checks.reports().empty());
    // The condition, function and file texts of the report are part of the expected behaviour:
    // rewording the check or renaming its source label breaks this test.
    EXPECT_EQ(checks.reports()[0].condition, "mut<30");
    EXPECT_EQ(checks.reports()[0].function, "Read");
    EXPECT_EQ(checks.reports()[0].file, "../sources_base/routines");
}

// The other tests of the store count on starting with no entries, which holds only while
// Legacy_ResetAll clears this store as well.
TEST_F(ConfigStore, TheTestResetEmptiesTheStore) {
    testsupport::TempDir dir;
    dir.write("config", "lang=ENG\n");
    ASSERT_TRUE(ConfigFile.Read(dir.file("config").c_str()));
    Legacy_ResetAll();
    EXPECT_EQ(ConfigFile.mut, 0);
    EXPECT_STREQ(ConfigFile.GetParam("lang", "none"), "none");
}

// --- Random streams ----------------------------------------------------------------------------------------------

using Streams = Routines;

// The answer is low plus the draw modulo the width of the range, and the draw is bits 16 to 30 of
// the new state. State 3630171347 gives 22624, and 22624 % 100 = 24; state 2302728435 gives 2368,
// hence 68.
TEST_F(Streams, ZeroStateGivesDocumentedSequence) {
    RandSeed[4] = 0;
    EXPECT_EQ(rndold(4, 0, 99), 24);
    EXPECT_EQ(RandSeed[4], 3630171347u);
    EXPECT_EQ(rndold(4, 0, 99), 68);
    EXPECT_EQ(RandSeed[4], 2302728435u);

    // rndlog is the same draw; the caller's file and line do not enter it.
    RandSeed[7] = 0;
    EXPECT_EQ(rndlog(7, 0, 99, "a.cpp", 1), 24);
    EXPECT_EQ(rndlog(7, 0, 99, "b.cpp", 2), 68);
    EXPECT_EQ(RandSeed[7], 2302728435u);
}

// The state moves even though the answer is forced. Skipping the draw for an empty range would
// shift every later number of that stream.
TEST_F(Streams, AnEmptyRangeAnswersLowAndStillAdvances) {
    RandSeed[3] = 0;
    EXPECT_EQ(rndold(3, 5, 4), 5);
    EXPECT_EQ(RandSeed[3], 3630171347u);
}

TEST_F(Streams, EachStreamAdvancesAlone) {
    // All states start equal, so a draw that touched a neighbouring stream would show as a value
    // other than 0.
    for (uint32_t& s : RandSeed) s = 0;
    rndold(14, 0, 9);
    for (int s = 0; s <= 20; ++s) EXPECT_EQ(RandSeed[s], s == 14 ? 3630171347u : 0u) << s;
}

// The width INT_MAX - INT_MIN + 1 is 2^32, which is 0 in 32 bits, the same width as the empty
// range 5 to 4. The two must still be told apart: here the draw is added to low, there low itself
// is the answer.
TEST_F(Streams, TheWidestRangeWrapsWithoutOverflow) {
    RandSeed[0] = 0;
    // The draw of state 3630171347 is (0xd86004d3 >> 16) & 0x7fff = 22624, taken modulo 2^32.
    EXPECT_EQ(rndold(0, INT_MIN, INT_MAX), INT_MIN + 22624);
    RandSeed[0] = 0;
    // The first draw modulo 100 is 24 again, and -50 + 24 = -26: a negative low shifts the result
    // without changing the draw.
    EXPECT_EQ(rndold(0, -50, 49), -26);
}

TEST_F(Streams, RandomInitZeroesEveryStreamWhateverTheSeed) {
    for (int seed : {0, 1, 12345, -7}) {
        // Each stream gets a different value other than zero first, so one that RandomInit passes
        // over cannot look reset by chance.
        for (int s = 0; s <= 20; ++s) RandSeed[s] = 0xdeadbeefu + uint32_t(s);
        RandomInit(seed);
        for (int s = 0; s <= 20; ++s) EXPECT_EQ(RandSeed[s], 0u) << "seed " << seed << " stream " << s;
    }
}

// Because the streams start from zero under any seed, the seed makes a difference only to draws
// from the C generator.
TEST_F(Streams, TwoNewGamesWithDifferentSeedsDrawAlike) {
    std::vector<int> first, second;
    RandomInit(1);
    for (int i = 0; i < 50; ++i) first.push_back(rndold(1, 0, 1000));
    RandomInit(99);
    for (int i = 0; i < 50; ++i) second.push_back(rndold(1, 0, 1000));
    EXPECT_EQ(first, second);
}

// The C generator is our own code of the C library's sequence: the values rand() gives after srand(1) (and after
// srand(0), which acts as 1), whatever C library the program was built with.
TEST_F(Streams, TheCGeneratorGivesTheCLibrarySequence) {
    const int after_one[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                             424238335,  719885386, 1649760492, 596516649,  1189641421};
    for (int seed : {1, 0}) {
        SCOPED_TRACE(seed);
        // RandomInit also seeds the C generator, which is why c_rand can be checked directly after
        // it.
        RandomInit(seed);
        for (int v : after_one) EXPECT_EQ(c_rand(), v);
    }
    c_srand(1);
    // A limit of 0 has to return before drawing: the next call still receives the first number of
    // the sequence, 1804289383, and the one after it the second.
    EXPECT_EQ(random(0), 0) << "nothing drawn";
    EXPECT_EQ(random(1000), 1804289383 % 1000);
    EXPECT_EQ(random(7), 846930886 % 7);
    CLibraryGenerator own(1);
    EXPECT_EQ(own.next(), 1804289383);
    // The two calls of random used up the first two numbers, so the shared generator stands at the
    // third, although the separate one has just drawn its first.
    EXPECT_EQ(c_rand(), 1681692777) << "a generator of one's own leaves the rules' one alone";
}

// Presentation draws come from a generator of their own: a seed repeats them, and neither the streams nor the C
// generator that rules draw from move.
TEST_F(Streams, PresentationDrawsMoveNeitherTheStreamsNorTheCGenerator) {
    // The first RandomInit only serves to learn which number comes next. The second rewinds the
    // generator to the same place, so that any draw taken in between by the presentation side
    // would change what c_rand gives below.
    RandomInit(5);
    const int next = c_rand();
    RandomInit(5);
    presentation_random_seed(21);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(presentation_random(7));
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
    // Limits of 0 and below answer 0 instead of dividing by them.
    EXPECT_EQ(presentation_random(0), 0);
    EXPECT_EQ(presentation_random(-3), 0);
    EXPECT_EQ(c_rand(), next);
    for (uint32_t stream : RandSeed) EXPECT_EQ(stream, 0u);
    presentation_random_seed(21);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(presentation_random(7));
    EXPECT_EQ(again, first);
}

// The table runs from 0 to 20, so -1 and 21 are the nearest indices outside it. The caller gets
// the low end of its range, here 3, and one report is made for each call.
TEST_F(Streams, AStreamOutsideTheTableIsReportedAndTouchesNothing) {
    testsupport::AssertionCapture checks;
    for (int s : {-1, 21}) EXPECT_EQ(rndold(s, 3, 9), 3);
    EXPECT_EQ(checks.reports().size(), 2u);
    for (uint32_t s : RandSeed) EXPECT_EQ(s, 0u);
}

// Candidates are offered one after another and the last one answered with true is the choice.
// Weight 3 is accepted at a total of 3, weight 0 never, and weight 1 with a chance of 1 in 4,
// which leaves 3 in 4 for the first.
TEST_F(Streams, WeightsThreeZeroOneNeverPickTheSecond) {
    int picked[3] = {0, 0, 0};
    const int weights[3] = {3, 0, 1};
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        RndClass chooser(9);
        int last = -1;
        for (int c = 0; c < 3; ++c)
            if (chooser.Next(weights[c])) last = c;
        ASSERT_NE(last, -1) << "the first candidate with a weight always answers true";
        ++picked[last];
    }
    EXPECT_EQ(picked[1], 0);
    // The spread of such a share over 4000 rounds is about 0.007, so the margin of 0.03 is over
    // four times that.
    EXPECT_NEAR(picked[0] / double(rounds), 0.75, 0.03);
    EXPECT_NEAR(picked[2] / double(rounds), 0.25, 0.03);
}

// The global functions and the class are two forms of one method. Starting two streams from the
// same state must give equal answers and an equal end state, so code can be moved from one form to
// the other without changing the game's numbers.
TEST_F(Streams, TheGlobalChoiceAndTheChooserDrawTheSameNumbers) {
    const int weights[] = {5, 0, 2, 7, 1, 0, 3};
    std::vector<bool> global, chooser;
    RandSeed[5] = 0;
    RndInitValasztas();
    for (int w : weights) global.push_back(RndValasztas(5, w));
    // The counter includes the two candidates of weight 0, while the sum of weights is 5 + 0 + 2 +
    // 7 + 1 + 0 + 3 = 18.
    EXPECT_EQ(RndHanyadik, 7);
    EXPECT_EQ(RndOsszEsely, 18);
    const uint32_t after = RandSeed[5];

    RandSeed[11] = 0;
    RndClass own(2);
    // SetBlokk replaces the stream given to the constructor: the draws advance stream 11, not 2.
    own.SetBlokk(11);
    for (int w : weights) chooser.push_back(own.Next(w));
    EXPECT_EQ(global, chooser);
    EXPECT_EQ(RandSeed[11], after);
    EXPECT_EQ(own.hanyadik, 7);
    EXPECT_EQ(own.osszEsely, 18);
    EXPECT_FALSE(global[1]);
    EXPECT_FALSE(global[5]);
}

// With a total of 0 there is nothing to draw from, so the answer must be false without a division
// by it. The weight 1 that follows is the whole total and is accepted for certain.
TEST_F(Streams, AWeightZeroWithNothingOfferedYetIsNotPicked) {
    RndClass chooser(0);
    EXPECT_FALSE(chooser.Next(0));
    EXPECT_TRUE(chooser.Next(1));
}

// --- Money -------------------------------------------------------------------------------------------------------

class Money_ : public Routines {
protected:
    // Areas count from 1. The leading 0 in the array lines the arguments up with that numbering,
    // and index 0 of the table is left alone.
    void sliders(int e, double a, double b, double c, double d, double f) {
        const double v[6] = {0, a, b, c, d, f};
        for (int k = 1; k <= 5; ++k) MoneyTeruletCsuszka[e][k] = v[k];
    }
    // Money is set to the sum of areas 1 to 3 only, as areas 4 and 5 are kept beside the total.
    // Tests that fill the areas by other means must keep this sum themselves.
    void areas(int e, double a, double b, double c, double d = 0, double f = 0) {
        const double v[6] = {0, a, b, c, d, f};
        for (int k = 1; k <= 5; ++k) MoneyTeruletenkent[e][k] = v[k];
        Money[e] = a + b + c;
    }
};

// All five sliders are divided by the sum of the first three, so share 5 can reach 1 on its own.
// Cutting 1/1/1 gives 0.33 three times, and the missing hundredth goes to area 1; with 0/1/2 it
// goes to area 2, since area 1 has no slider there.
TEST_F(Money_, SharesFollowTheSlidersCutToHundredths) {
    struct Case {
        double slider[5];
        double share[5];
    };
    const Case cases[] = {
        {{40, 40, 20, 10, 10}, {0.4, 0.4, 0.2, 0.1, 0.1}},
        {{1, 1, 1, 0, 0}, {0.34, 0.33, 0.33, 0, 0}},
        {{0, 1, 2, 1, 3}, {0, 0.34, 0.66, 0.33, 1}},
        {{0, 0, 5, 0, 0}, {0, 0, 1, 0, 0}},
        // Sliders 1 to 3 summing to 0 would divide by zero: the default sliders' shares.
        {{0, 0, 0, 7, 7}, {0.4, 0.4, 0.2, 0.1, 0.1}},
        {{-5, 2, 3, 0, 0}, {0.4, 0.4, 0.2, 0.1, 0.1}},
    };
    for (const Case& c : cases) {
        // One call computes the shares of all empires, so every row is filled and the first and
        // last empire are checked, where a loop bound off by one would show.
        for (int e = 1; e <= 18; ++e) sliders(e, c.slider[0], c.slider[1], c.slider[2], c.slider[3], c.slider[4]);
        MoneyTeruletSzorzoCalculate();
        for (int e : {1, 18})
            for (int k = 1; k <= 5; ++k)
                EXPECT_NEAR(MoneyTeruletSzorzo[e][k], c.share[k - 1], 1e-12)
                    << "sliders " << c.slider[0] << "/" << c.slider[1] << "/" << c.slider[2] << " share " << k;
    }
}

// The default shares stand in for the result only. Writing the defaults back into the sliders
// would make the second run differ in its input and would override the player's setting.
TEST_F(Money_, ZeroSlidersGiveTheSameSharesOnEveryRun) {
    sliders(3, 0, 0, 0, 0, 0);
    MoneyTeruletSzorzoCalculate();
    const double first = MoneyTeruletSzorzo[3][1];
    MoneyTeruletSzorzoCalculate();
    EXPECT_EQ(MoneyTeruletSzorzo[3][1], first);
    EXPECT_EQ(MoneyTeruletCsuszka[3][1], 0) << "the sliders themselves stay as the player set them";
}

TEST_F(Money_, InitResetsSlidersAndSpreadsTheMoney) {
    Money[4] = 1000;
    MoneyHatar[4][0] = 55;
    MoneyHatar[4][2] = 12;
    // The sliders are reset before the money is spread, so 1000 is split by 0.4/0.4/0.2 into
    // 400/400/200. Areas 4 and 5 get 100 each on top, and the limits, including the lower limit at
    // index 0, return to 0.
    MoneyInit(true, 4);
    const double expected[6] = {0, 400, 400, 200, 100, 100};
    const double csuszka[6] = {0, 40, 40, 20, 10, 10};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(MoneyTeruletCsuszka[4][k], csuszka[k]);
        EXPECT_NEAR(MoneyTeruletenkent[4][k], expected[k], 1e-9) << k;
        EXPECT_EQ(MoneyHatar[4][k], 0) << k;
    }
    EXPECT_EQ(MoneyHatar[4][0], 0);
    EXPECT_EQ(MoneyTeruletCsuszka[5][1], 0) << "only empire 4 was asked for";

    // Without reset the sliders and the lower limit stay.
    sliders(6, 1, 1, 2, 0, 0);
    Money[6] = 100;
    MoneyHatar[6][0] = 10;
    // Sliders 1/1/2 give the shares 0.25/0.25/0.5, so area 3 receives 50 of the 100.
    MoneyInit(false, 6);
    EXPECT_NEAR(MoneyTeruletenkent[6][3], 50, 1e-9);
    EXPECT_EQ(MoneyHatar[6][0], 10);
}

TEST_F(Money_, IncomeToAreaZeroIsSpreadByShare) {
    // With this value the income is booked as it stands; the value 2, used further down, makes it
    // subject to the difficulty.
    PlayerKi[2] = 1;
    MoneyInit(true, 2);
    EXPECT_TRUE(MoneyHozzaadOld(2, 0, 100));
    const double expected[6] = {0, 40, 40, 20, 10, 10};
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(MoneyTeruletenkent[2][k], expected[k], 1e-9) << k;
    EXPECT_NEAR(Money[2], 100, 1e-9) << "areas 4 and 5 are beside the money";

    // Income for a named area goes there in full, without being split, and raises the total by the
    // same amount.
    EXPECT_TRUE(MoneyHozzaadLog(2, 3, 5, "caller.cpp", 12));
    EXPECT_NEAR(MoneyTeruletenkent[2][3], 25, 1e-9);
    EXPECT_NEAR(Money[2], 105, 1e-9);
}

// Area 3 is short by 50 - 20 = 30. The others may give only what lies above their limits, 20 and
// 10, which covers it exactly, so the cost is still accepted.
TEST_F(Money_, ACostBeyondTheAreaTakesTheOthersSpare) {
    areas(1, 100, 100, 20);
    MoneyHatar[1][1] = 80;
    MoneyHatar[1][2] = 90;
    EXPECT_TRUE(MoneyHozzaadOld(1, 3, -50));
    EXPECT_NEAR(MoneyTeruletenkent[1][1], 80, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][2], 90, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][3], 0, 1e-9);
    EXPECT_NEAR(Money[1], 170, 1e-9);
}

// Now 40 is missing against a spare of 30. The check has to come before any booking, since a
// refused cost must leave the areas and the total as they were.
TEST_F(Money_, ACostBeyondTheAreaAndTheSpareBooksNothing) {
    areas(1, 100, 100, 20);
    MoneyHatar[1][1] = 80;
    MoneyHatar[1][2] = 90;
    EXPECT_FALSE(MoneyHozzaadOld(1, 3, -60));
    EXPECT_EQ(MoneyTeruletenkent[1][1], 100);
    EXPECT_EQ(MoneyTeruletenkent[1][2], 100);
    EXPECT_EQ(MoneyTeruletenkent[1][3], 20);
    EXPECT_EQ(Money[1], 220);
}

// Unlike a cost on a named area, one on area 0 is booked even when the money does not cover it, so
// false does not mean that nothing happened here. The 200 missing from 300 end up as debts in the
// shares 0.4/0.4/0.2.
TEST_F(Money_, CostAboveTheMoneyOnAreaZeroIsBookedYetAnswersFalse) {
    MoneyInit(true, 1);
    areas(1, 120, 120, 60);
    EXPECT_FALSE(MoneyHozzaadOld(1, 0, -500));
    EXPECT_NEAR(MoneyTeruletenkent[1][1], -80, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][2], -80, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][3], -40, 1e-9);
    EXPECT_NEAR(Money[1], -200, 1e-9);
}

TEST_F(Money_, ACostOnAreaZeroTakesTheSpareThenTheRestByMoney) {
    MoneyInit(true, 1);
    areas(1, 100, 50, 50);
    MoneyHatar[1][1] = 60;
    MoneyHatar[1][2] = 50;
    MoneyHatar[1][3] = 40;
    // Spare 40 + 0 + 10 = 50 goes first; the other 50 comes from 60/50/40 in proportion.
    EXPECT_TRUE(MoneyHozzaadOld(1, 0, -100));
    EXPECT_NEAR(MoneyTeruletenkent[1][1], 60 - 20, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][2], 50 - 50.0 * 50 / 150, 1e-9);
    EXPECT_NEAR(MoneyTeruletenkent[1][3], 40 - 50.0 * 40 / 150, 1e-9);
    EXPECT_NEAR(Money[1], 100, 1e-9);
}

// Difficulty 3 turns 100 into 160, and multiplayer halves that to 80, which brings the area to
// 240.
TEST_F(Money_, ComputerIncomeFollowsTheDifficultyAndIsHalvedInMultiplayer) {
    MoneyInit(true, 0);
    PlayerKi[9] = 2;
    Nehezseg = 3;
    EXPECT_TRUE(MoneyHozzaadOld(9, 1, 100));
    EXPECT_NEAR(MoneyTeruletenkent[9][1], 160, 1e-9);
    MultiPlayerMode = true;
    EXPECT_TRUE(MoneyHozzaadOld(9, 1, 100));
    EXPECT_NEAR(MoneyTeruletenkent[9][1], 240, 1e-9);
    // Costs are never scaled.
    EXPECT_TRUE(MoneyHozzaadOld(9, 1, -40));
    EXPECT_NEAR(MoneyTeruletenkent[9][1], 200, 1e-9);
}

// Spendable for area 1 is its own 100 plus what the others hold above their limits, 50 - 20 and 30
// - 0, so 160. The lower limit at index 0 then caps this at the total less that limit.
TEST_F(Money_, SpendableMoneyCountsTheOthersSpareWithinTheLowerLimit) {
    MoneyInit(true, 1);
    areas(1, 100, 50, 30);
    MoneyHatar[1][2] = 20;
    EXPECT_NEAR(MoneyMennyi(1, 1), 100 + 30 + 30, 1e-9);
    EXPECT_NEAR(MoneyMennyi(1, 0), 180, 1e-9);
    MoneyHatar[1][0] = 50;
    EXPECT_NEAR(MoneyMennyi(1, 1), 130, 1e-9) << "180 less the lower limit 50";
    MoneyTeruletCsuszka[1][3] = 0;
    MoneyTeruletSzorzoCalculate();
    EXPECT_EQ(MoneyMennyi(1, 3), 0) << "an area without a share spends nothing";
    // MoneyMennyi2 reads the plain amount of the area, without spare, shares or limits.
    EXPECT_EQ(MoneyMennyi2(1, 2), 50);
    EXPECT_EQ(MoneyHozzaad2(1, 2, 7), 57);
    EXPECT_EQ(Money[1], 180) << "MoneyHozzaad2 leaves the total alone";
}

// Each call breaks one bound, two by the empire and two by the area, and the count of 4 shows that
// none of them passes unreported.
TEST_F(Money_, AnEmpireOrAreaOutsideTheTablesIsReportedAndBooksNothing) {
    testsupport::AssertionCapture checks;
    EXPECT_FALSE(MoneyHozzaadOld(19, 1, 10));
    EXPECT_FALSE(MoneyHozzaadOld(1, 6, 10));
    EXPECT_EQ(MoneyMennyi2(-1, 1), 0);
    EXPECT_EQ(MoneyHozzaad2(1, 7, 5), 0);
    EXPECT_EQ(checks.reports().size(), 4u);
    EXPECT_EQ(Money[1], 0);
}

// --- Game time and speed -----------------------------------------------------------------------------------------

using GameTime = Routines;

// A day has 50 units, a month 30 days or 1500 units, and a year 12 months or 18000 units. Month
// and day count from 1 and are lowered by one in the sum, the year is not, so the first day of
// year 1 is 18000 rather than 0.
TEST_F(GameTime, DatesConvertToTimeUnitsAndBack) {
    EXPECT_EQ(DatumToIdo(1, 1, 1, 0), 18000);
    EXPECT_EQ(DatumToIdo(3, 7, 15, 20), 3 * 18000 + 6 * 1500 + 14 * 50 + 20);
    EXPECT_EQ(Ido2Honap(18000 + 1500 * 11), 12);
    EXPECT_EQ(Ido2Nap(49), 1);
    EXPECT_EQ(Ido2Nap(50), 2);
    // This is the last unit of a month: one more would carry into day 1 of month 6, so it catches
    // a conversion that rounds.
    const int t = DatumToIdo(2210, 5, 30, 49);
    EXPECT_EQ(Ido2Ev(t), 2210);
    EXPECT_EQ(Ido2Honap(t), 5);
    EXPECT_EQ(Ido2Nap(t), 30);
}

TEST_F(GameTime, SpeedFollowsTheSingleAndMultiplayerRules) {
    struct Case {
        const char* what;
        bool multi;
        int lobby;
        int locked;
        int speed;
        bool fromCommand;
        int idoSpeed, szorzo, battle;
    };
    // In a multiplayer game with lobby speed 4 only a command changes the speed; with lower lobby
    // speeds the lobby value wins over the requested one. The multipliers depend on the mode too:
    // speed 2 gives 4 alone but 8 in multiplayer. A single player speed of 5 is stored as it is,
    // with both multipliers at 1.
    const Case cases[] = {
        {"single 1", false, 1, 0, 1, false, 1, 1, 1},
        {"single 2", false, 1, 0, 2, false, 2, 4, 2},
        {"single 3", false, 1, 0, 3, false, 3, 16, 4},
        {"single locked", false, 1, 1, 3, false, 1, 1, 1},
        {"lobby 4 by command", true, 4, 0, 3, true, 3, 16, 4},
        {"lobby 4 by command 2", true, 4, 0, 2, true, 2, 8, 2},
        {"lobby 4 by the player", true, 4, 0, 3, false, 1, 1, 1},
        {"lobby 3 fixed", true, 3, 0, 1, true, 3, 16, 2},
        {"lobby 1 fixed", true, 1, 0, 3, false, 1, 4, 1},
        {"single out of range", false, 1, 0, 5, false, 5, 1, 1},
    };
    for (const Case& c : cases) {
        // Rows where the request is refused expect the reset values, so nothing of the previous
        // row may remain.
        Legacy_ResetAll();
        MultiPlayerMode = c.multi;
        ProgramSebesseg = c.lobby;
        nemlehetidotallitani = c.locked;
        SetIdoSpeed(c.speed, c.fromCommand);
        EXPECT_EQ(IdoSpeed, c.idoSpeed) << c.what;
        EXPECT_EQ(IdoSpeedSzorzo, c.szorzo) << c.what;
        EXPECT_EQ(IdoSpeedSzorzoBattle, c.battle) << c.what;
    }
}

// A slowdown that took the speed down is counted with its reason, for the view to tell; one at speed 1 already, or
// one that changed nothing, is not.
TEST_F(GameTime, SlowingDownIsSpeedOneAsAPlayerRequest) {
    SetIdoSpeed(3, false);
    SetIdoLelassit(SPEED_DROP_FLEET_APPROACHES);
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_EQ(IdoSpeedSzorzo, 1);
    EXPECT_EQ(SpeedDropCount, 1);
    EXPECT_EQ(SpeedDropReason, SPEED_DROP_FLEET_APPROACHES);
    SetIdoLelassit(SPEED_DROP_NEW_MESSAGE);
    EXPECT_EQ(SpeedDropCount, 1) << "already at speed 1";
    EXPECT_EQ(SpeedDropReason, SPEED_DROP_FLEET_APPROACHES);
    // Turning multiplayer on makes the slowdown, which counts as a player request, one that is
    // refused. The drop counter must then stand still as well.
    MultiPlayerMode = true;
    ProgramSebesseg = 4;
    SetIdoSpeed(3, true);
    SetIdoLelassit(SPEED_DROP_RESEARCH_DONE);
    EXPECT_EQ(IdoSpeed, 3) << "in a lobby-speed-4 game only a received command changes the speed";
    EXPECT_EQ(SpeedDropCount, 1);
}

TEST_F(GameTime, PauseFollowsTheSingleAndMultiplayerRules) {
    SetIdoPause(true, false);
    EXPECT_TRUE(IdoPause);

    MultiPlayerMode = true;
    ProgramSebesseg = 4;
    IdoPause = false;
    SetIdoPause(true, false);
    EXPECT_FALSE(IdoPause);
    SetIdoPause(true, true);
    EXPECT_TRUE(IdoPause);

    ProgramSebesseg = 2;
    // The pause set above is still on at this point, so the call does not merely ignore the
    // request but clears the pause.
    SetIdoPause(true, true);
    EXPECT_FALSE(IdoPause) << "a fixed-speed multiplayer game is never paused";
}

// The function remembers the day it last saw, so asking uses the answer up: a second caller on the
// same day gets false.
TEST_F(GameTime, TheDayChangeIsReportedOnce) {
    Nap = 5;
    Honap = 3;
    EXPECT_TRUE(IdoNapValtozott());
    EXPECT_FALSE(IdoNapValtozott());
    Nap = 6;
    EXPECT_TRUE(IdoNapValtozott());
}

// The save is made inside IdoNapValtozott, on day 1 of months 1 and 7. The first rows vary the
// date, and the later ones each break one other condition on a date that would save.
TEST_F(GameTime, TheHalfYearlyAutosaveGoesToSlot24) {
    struct Case {
        const char* what;
        int honap, nap;
        bool tutorial, tutorialPaused, multi, option;
        bool saves;
        bool play = true; // the world came from a game set up or loaded
    };
    const Case cases[] = {
        {"month 1 day 1", 1, 1, false, false, false, true, true},
        {"month 7 day 1", 7, 1, false, false, false, true, true},
        {"month 4 day 1", 4, 1, false, false, false, true, false},
        {"month 7 day 2", 7, 2, false, false, false, true, false},
        {"tutorial", 7, 1, true, false, false, true, false},
        {"paused tutorial", 7, 1, false, true, false, true, false},
        {"multiplayer", 7, 1, false, false, true, true, false},
        {"option off", 7, 1, false, false, false, false, false},
        {"a reset no game filled", 7, 1, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        Legacy_ResetAll();
        testsupport::UserDataFolder folder;
        SaveGameFromPlay = c.play;
        Ev = 2212;
        Honap = c.honap;
        Nap = c.nap;
        // A remembered day of 30 differs from the days 1 and 2 used here, so each row counts as a
        // day change and a missing save is due to the row's own condition.
        OldNap = 30;
        TutorialActive = c.tutorial;
        TutorialPaused = c.tutorialPaused;
        MultiPlayerMode = c.multi;
        OptionsKellAutoSave = c.option;
        EN = 1;
        HanyBolygo = 2;
        // The player's empire needs a planet, because the autosave is skipped for an empire that
        // holds none.
        Bolygok[2].pTulaj = 1;
        EXPECT_TRUE(IdoNapValtozott()) << c.what;
        ASSERT_EQ(folder.exists("save24.sav"), c.saves) << c.what;
        if (!c.saves) continue;
        char title[31];
        int32_t year = 0, month = 0, day = 0, empire = 0, campaign = 0;
        ASSERT_TRUE(LoadTitle(24, title, &year, &month, &day, &empire, &campaign));
        EXPECT_EQ(std::string(title), "Autosave 2212 " + std::to_string(c.honap) + " 1") << c.what;
        EXPECT_EQ(month, c.honap);
    }
    Legacy_ResetAll();
}

// The one autosave slot is not given up for a game already lost: with no planet left (the empire's fall counting
// down) the last autosave stays, and the ticker and the log say why there is no new one.
TEST_F(GameTime, TheAutosaveKeepsTheLastOneWhileThePlayerHoldsNoPlanet) {
    Legacy_ResetAll();
    testsupport::UserDataFolder folder;
    SaveGameFromPlay = true;
    OptionsKellAutoSave = true;
    EN = 1;
    HanyBolygo = 3;
    const struct {
        int ev, honap, planets;
        const char* title; // the autosave slot's title afterwards
    } steps[] = {
        {2212, 1, 3, "Autosave 2212 1 1"},
        {2212, 7, 0, "Autosave 2212 1 1"},
        {2213, 1, 1, "Autosave 2213 1 1"},
    };
    // The steps share one folder and no reset runs between them: step 2 can only show that the old
    // save survives because step 1 wrote it, and step 3 that saving resumes once a planet is held
    // again.
    for (const auto& step : steps) {
        Ev = step.ev;
        Honap = step.honap;
        Nap = 1;
        OldNap = 30;
        for (int p = 1; p <= 3; ++p) Bolygok[p].pTulaj = p <= step.planets ? 1 : 2;
        // Clearing the message count for each step makes a count of 1 mean a message from this
        // step, not one left from the step before.
        UzenetekDbHistory = 0;
        testsupport::LogCapture log;
        EXPECT_TRUE(IdoNapValtozott());
        char title[31];
        int32_t year = 0, month = 0, day = 0, empire = 0, campaign = 0;
        ASSERT_TRUE(LoadTitle(24, title, &year, &month, &day, &empire, &campaign));
        EXPECT_EQ(std::string(title), step.title) << step.ev << " " << step.honap;
        const bool told = UzenetekDbHistory == 1 &&
                          std::string(ScrollUzenetekHistory[1].szoveg) == "No autosave: your empire holds no planet";
        EXPECT_EQ(told, step.planets == 0);
        EXPECT_EQ(log.count("Autosave: skipped on 2212 7 1, the player holds no planet"), step.planets == 0 ? 1 : 0);
    }
    Legacy_ResetAll();
}

// The halves used here are exact in a float, so they are true ties: 2.5 goes down to 2 and 3.5 up
// to 4, where adding a half and cutting would give 3 and 4. The value 8388607 is 2^23 - 1; from
// 2^23 on a float has no fraction left to round.
TEST_F(GameTime, Float2IntRoundsHalfToEven) {
    const struct {
        float x;
        int expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {0.4f, 0}, {0.6f, 1}, {1234.5f, 1234}, {0.0f, 0}, {8388607.0f, 8388607}};
    for (const auto& c : cases) EXPECT_EQ(float2int(c.x), c.expected) << c.x;
}

} // namespace
