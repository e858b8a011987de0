/*
 * Drives the message ticker from the queueing of a line to its drawing. ScrollUzenet and the
 * template versions put lines into a queue and a history of ten each, and FRISSIT_Scroll2, called
 * once per sub-tick, takes the front line into UzenetSzoveg, slides it in, rests it and slides it
 * out. An error line set by ScrollHibaUzenet holds the ticker and keeps the queue waiting. The
 * tests share these globals, so each starts from a reset, and a queued line is not on the ticker
 * until at least one step has run.
 */
#include "sources_base/shell/scroll.h"

#include "kxlib/Tools/kxsnd/sound.h"
#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/sound/sound.h"
#include "sources_base/sound/soundenginemain.h"
#include "sources_base/sound/speech.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/legacy_sound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Runs on screen 2, where the ticker moves but gives way to unseen messages. A test that resets
// the globals in its middle has to set AktKep again.
class Ticker : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        AktKep = 2;
        Kepek[84].loaded = true; // the font, as the start-up leaves it
    }
    // The texts a drawing function draws.
    static std::vector<testsupport::drawn_text_t> texts_of(void (*drawing)()) {
        return testsupport::drawn_texts(testsupport::run_as_legacy_thread(drawing));
    }
    void TearDown() override {
        qtv_bridge_reset(); // drawings made outside a legacy thread stay queued
        Legacy_ResetAll();
    }

    // Queue and history are both 1-based: entries run from 1 to the count inclusive. The line now
    // on the ticker is no longer in the queue.
    static std::vector<std::string> queue() {
        std::vector<std::string> lines;
        for (int i = 1; i <= UzenetekDb; ++i) lines.emplace_back(ScrollUzenetek[i].szoveg);
        return lines;
    }
    static std::vector<std::string> history() {
        std::vector<std::string> lines;
        for (int i = 1; i <= UzenetekDbHistory; ++i) lines.emplace_back(ScrollUzenetekHistory[i].szoveg);
        return lines;
    }
    // One step is one sub-tick, a hundredth of a second, so steps(300) is three seconds.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) FRISSIT_Scroll2();
    }
};

// The size and offsets are fixed because the record is saved as it stands. The number lies in
// bytes 56 to 59, lowest byte first, and the importance flag in byte 60. Each byte of 0x01020304
// is different, so a changed byte order would show. The 56 bytes in front leave room for 53
// characters and their terminator.
TEST_F(Ticker, RecordKeepsItsSavedLayout) {
    EXPECT_EQ(sizeof(ScrollUzenetTipus), 64u);
    ScrollUzenetTipus r{};
    r.szam = 0x01020304;
    r.fontos = 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    EXPECT_EQ(bytes[56], 0x04);
    EXPECT_EQ(bytes[59], 0x01);
    EXPECT_EQ(bytes[60], 0x01);
}

// The two tables overflow in opposite ways. The full queue refuses the newest ordinary line, while
// the history drops its oldest to take it in.
TEST_F(Ticker, EleventhOrdinaryLineIsDroppedButKeptInTheHistory) {
    for (int i = 1; i <= 11; ++i) ScrollUzenet(("line " + std::to_string(i)).c_str(), 1, false, false);
    EXPECT_EQ(UzenetekDb, 10);
    EXPECT_EQ(queue().back(), "line 10");
    ASSERT_EQ(UzenetekDbHistory, 10);
    EXPECT_EQ(history().front(), "line 2"); // the oldest went
    EXPECT_EQ(history().back(), "line 11");
}

TEST_F(Ticker, ImportantLineReplacesTheLastOfAFullQueue) {
    for (int i = 1; i <= 10; ++i) ScrollUzenet(("line " + std::to_string(i)).c_str(), 1, false, false);
    ScrollUzenet("urgent", 1, true, false);
    ASSERT_EQ(UzenetekDb, 10);
    EXPECT_EQ(queue().front(), "urgent");
    EXPECT_EQ(queue().back(), "line 9");
}

// Important lines stand before the ordinary ones but keep their own order of arrival. The ordinary
// line being shown is cleared at once and not put back: the queue checked below has five entries
// and "shown" is not among them.
TEST_F(Ticker, ImportantLineJumpsTheQueueAndEndsTheOrdinaryLineShown) {
    ScrollUzenet("shown", 1, false, false);
    steps(1);
    ASSERT_STREQ(UzenetSzoveg, "shown");
    ScrollUzenet("a", 1, false, false);
    ScrollUzenet("b", 1, false, false);
    ScrollUzenet("c", 1, false, false);
    ScrollUzenet("first important", 1, true, false);
    ScrollUzenet("second important", 1, true, false);
    EXPECT_EQ(queue(), (std::vector<std::string>{"first important", "second important", "a", "b", "c"}));
    EXPECT_STREQ(UzenetSzoveg, "");
    steps(1);
    EXPECT_STREQ(UzenetSzoveg, "first important");
    EXPECT_TRUE(UzenetFontos);
    // An important line shown is not interrupted by another important one, only by the interrupt flag.
    ScrollUzenet("third important", 1, true, false);
    EXPECT_STREQ(UzenetSzoveg, "first important");
    // This line is itself an ordinary one, so it is the third flag that ends the important line on
    // the ticker.
    ScrollUzenet("now", 1, false, true);
    EXPECT_STREQ(UzenetSzoveg, "");
}

// A line counts as a duplicate when it is waiting in the queue or is the one on the ticker. The
// history takes it regardless.
TEST_F(Ticker, DuplicatesAreQueuedOnceButRecordedInTheHistory) {
    ScrollUzenet("same", 1, false, false);
    ScrollUzenet("same", 1, false, false);
    EXPECT_EQ(UzenetekDb, 1);
    EXPECT_EQ(UzenetekDbHistory, 2);
    steps(1);
    ScrollUzenet("same", 1, false, false); // now on the ticker
    EXPECT_EQ(UzenetekDb, 0);
}

TEST_F(Ticker, LinesAreCutTo53Characters) {
    const std::string longer(80, 'x');
    ScrollUzenet(longer.c_str(), 1, false, false);
    EXPECT_EQ(queue().front(), std::string(53, 'x'));
}

TEST_F(Ticker, NothingIsQueuedDuringATutorial) {
    // Each flag is tried alone and put back afterwards, so either one by itself has to block both
    // the queue and the history.
    for (bool* flag : {&TutorialActive, &TutorialPaused}) {
        *flag = true;
        ScrollUzenet("tutorial", 1, false, false);
        EXPECT_EQ(UzenetekDb, 0);
        EXPECT_EQ(UzenetekDbHistory, 0);
        *flag = false;
    }
}

// The rest position centres the line in a field of 53: 53 characters rest at 0, and 13 rest at
// -(53 - 13) / 2 = -20. UzenetSebesseg serves two purposes here: reaching 400 marks the arrival at
// rest, and after 400 steps it is a speed again, starting at 0.2.
TEST_F(Ticker, LineRestsCentredFor400StepsThenLeaves) {
    struct Case {
        int length;
        float rest;
    } cases[] = {{53, 0.0f}, {13, -20.0f}};
    for (const Case& c : cases) {
        Legacy_ResetAll();
        AktKep = 2;
        ScrollUzenet(std::string(size_t(c.length), 'a').c_str(), 1, false, false);
        int n = 0;
        do {
            FRISSIT_Scroll2();
            // The limit on n makes a line that never comes to rest fail the checks below instead
            // of hanging the test.
            ++n;
        } while (UzenetSebesseg < 400.0f && n < 10000);
        EXPECT_FLOAT_EQ(UzenetStart, c.rest) << c.length;
        EXPECT_FLOAT_EQ(UzenetHatar, c.rest);
        // The rest is checked from both sides: after 399 steps the line has not moved, and the
        // next step sets it going.
        steps(399);
        EXPECT_FLOAT_EQ(UzenetStart, c.rest);
        steps(1);
        EXPECT_GT(UzenetStart, c.rest);
        EXPECT_FLOAT_EQ(UzenetSebesseg, 0.2f);
        steps(1000);
        EXPECT_STREQ(UzenetSzoveg, ""); // scrolled out, queue empty
    }
}

TEST_F(Ticker, EnteringLineStartsOffToTheRightAndSlowsDown) {
    ScrollUzenet("hello", 1, false, false);
    steps(1);
    // The speed is chosen so that a steady loss of 0.0146 a step ends at the rest position. Five
    // characters rest at -24, which is 29 from the start at -53, and the square root of 2 * 0.0146
    // * 29, about 0.92, is the same as the expression here.
    const float v0 = std::sqrt((5.0f + 53.0f) * 0.0146f);
    // Taking the line from the queue and its first move happen in the same step: the position
    // gains the full v0 and the speed is reduced afterwards.
    EXPECT_FLOAT_EQ(UzenetStart, -53.0f + v0);
    EXPECT_FLOAT_EQ(UzenetSebesseg, v0 - 0.0146f);
    EXPECT_EQ(UzenetekDb, 0);
}

TEST_F(Ticker, ErrorLineHoldsTheTickerForThreeSeconds) {
    ScrollUzenet("waiting", 1, false, false);
    ScrollHibaUzenet("Not enough money");
    EXPECT_STREQ(HibaUzenetSzoveg, "Not enough money");
    steps(299);
    EXPECT_STREQ(HibaUzenetSzoveg, "Not enough money");
    EXPECT_EQ(UzenetekDb, 1);
    // The 300th step clears the error line but does not yet take the next one. The waiting line
    // appears a step later.
    steps(1);
    EXPECT_STREQ(HibaUzenetSzoveg, "");
    steps(1);
    EXPECT_STREQ(UzenetSzoveg, "waiting");
}

// Screen 2 holds the line back while a message is unseen. Screens 10, 11 and 13 let it through, 11
// with and without multiplayer.
TEST_F(Ticker, WaitsForUnseenMessagesExceptOnTheExemptScreens) {
    NewMessage(1, 0); // an unseen message waits
    struct Case {
        int screen;
        bool multiplayer;
        bool waits;
    } cases[] = {{2, false, true}, {10, false, false}, {13, false, false}, {11, false, false}, {11, true, false}};
    for (const Case& c : cases) {
        // Both are emptied for each case. A "line" still on the ticker would make the new one a
        // duplicate, and the check would then read the earlier case's text.
        UzenetSzoveg[0] = 0;
        UzenetekDb = 0;
        AktKep = c.screen;
        MultiPlayerMode = c.multiplayer;
        ScrollUzenet("line", 1, false, false);
        steps(1);
        EXPECT_EQ(UzenetSzoveg[0] == 0, c.waits) << c.screen << " " << c.multiplayer;
    }
}

TEST_F(Ticker, PausesWhileTheChatLineIsTypedOrAScreenChanges) {
    ScrollUzenet("line", 1, false, false);
    IOMode = true;
    IOAzonosito = 1;
    steps(1);
    EXPECT_EQ(UzenetekDb, 1);
    // IOAzonosito keeps its value of 1 to the end, yet the last step takes the line, so the pause
    // depends on IOMode being on as well.
    IOMode = false;
    Atlepes = true;
    steps(1);
    EXPECT_EQ(UzenetekDb, 1);
    Atlepes = false;
    steps(1);
    EXPECT_EQ(UzenetekDb, 0);
}

// The spoken version plays through the voice helper, so it needs the sound engine over real files.
class SpokenTicker : public testsupport::LegacySoundFixture {};

// The voice file is found from the race and the message number, written with four digits. With EN
// at 5 the folder is "brutal", so message 42 plays 0042.ogg. Message 20 is shown without a voice,
// which leaves one wave after both lines.
TEST_F(SpokenTicker, SpokenVersionByRaceExceptForSilentNumbers) {
    write_sound("dataraw/sounds/scroll/brutal/0042.ogg", 1000);
    write_sound("dataraw/sounds/scroll/brutal/0020.ogg", 1000);
    AktKep = 2;
    SOUND = true;
    KELLBESZED = true;
    EN = 5;
    ScrollUzenet("spoken", 42, false, false);
    ScrollUzenet("silent", 20, false, false);
    FRISSIT_Scroll2();
    // Pushes the first line past its end, so that the next step takes the second one without
    // hundreds of steps in between.
    UzenetStart = 100.0f; // scrolled out
    EN = 1;
    FRISSIT_Scroll2();
    ASSERT_EQ(SE.NumWaves, 1);
    ASSERT_TRUE(SE.Waves[0]->SoundRef && SE.Waves[0]->SoundRef->chunk);
    const char* loaded = SE.Waves[0]->SoundRef->chunk->get_name().c_str();
    EXPECT_STREQ(loaded ? loaded : "", "dataraw/sounds/scroll/brutal/0042.ogg");
    EXPECT_TRUE(SE.Waves[0]->AutoRelease);
}

TEST_F(Ticker, TemplatesFillTheirParametersFromUzenetTxt) {
    testsupport::LegacyDataDir data;
    data.write_text("uzenet.txt", testsupport::crlf_lines({"0003 %1 has died", "0019 %1 revolted to %2 and %1",
                                                          "0007 " + std::string(300, 'y') + "%1"}));
    // Calls 3 and 19 show the filling, 99 has no template and queues nothing. Only the first %1 of
    // a template is replaced, so the second one in template 19 stays as written. That line is
    // important and therefore ends up in front of the earlier "Empire 2".
    ScrollUzenetG1(3, "Empire 2", false, false);
    ScrollUzenetG2(19, "Alpha", "Beta", true, false);
    ScrollUzenetG1(99, "missing", false, false);
    // A template longer than any line buffer and a long parameter are bounded, then cut to 53.
    ScrollUzenetG1(7, std::string(500, 'z').c_str(), false, false);
    EXPECT_EQ(queue(), (std::vector<std::string>{"Alpha revolted to Beta and %1", "Empire 2 has died",
                                                 std::string(53, 'y')}));
    // The record keeps the template's number beside the filled text.
    EXPECT_EQ(ScrollUzenetek[1].szam, 19);
}

TEST_F(Ticker, MissingTemplateFileShowsNothing) {
    testsupport::LegacyDataDir data;
    ScrollUzenetG1(3, "x", false, false);
    EXPECT_EQ(UzenetekDbHistory, 0);
}

// A line matches when the given text is part of it, and the ones left close up in their order. The
// return value is 1 although two lines went, so it is not a count of removals.
TEST_F(Ticker, UzenetTorolRemovesEveryMatchingLine) {
    for (const char* t : {"Alpha lost", "Beta", "Alpha won", "Gamma"}) ScrollUzenet(t, 1, false, false);
    EXPECT_EQ(UzenetTorol("Alpha"), 1);
    EXPECT_EQ(queue(), (std::vector<std::string>{"Beta", "Gamma"}));
}

// The counts index tables of ten, so values outside that range have to be brought back before use.
// A history count of -3 is taken as empty, which makes the new line its first. The step and the
// drawing then go through both tables with the corrected counts.
TEST_F(Ticker, DamagedCountsFromASavedGameStayWithinTheTables) {
    UzenetekDb = 400;
    UzenetekDbHistory = -3;
    ScrollUzenet("after load", 1, false, false);
    EXPECT_LE(UzenetekDb, 10);
    EXPECT_EQ(UzenetekDbHistory, 1);
    steps(1);
    GFX_ScrollHistory();
    SUCCEED();
}

TEST_F(Ticker, DrawsTheWindowOfTheLineClippedToTheTicker) {
    ScrollUzenet(std::string(53, 'a').c_str(), 1, false, false);
    while (UzenetSebesseg < 400.0f) FRISSIT_Scroll2();
    // The line is drawn at rest. The field is 52 cells of 6 pixels from x = 280, and its first
    // cell is the blank, so 51 of the 53 letters remain and the first stands at 286.
    const auto texts = texts_of(GFX_Scroll);
    ASSERT_EQ(texts.size(), 1u);
    const testsupport::drawn_text_t& r = texts[0];
    // A blank, then the line, cut to the field of 52: the first glyph drawn is the second cell.
    EXPECT_EQ(r.x, 286.0f);
    EXPECT_EQ(r.y, 7.0f);
    EXPECT_EQ(r.colour, 0xFF14A0A0u); // colour 33
    EXPECT_EQ(r.text, std::string(51, 'a'));
    // The clip rectangle is restored.
    EXPECT_EQ(HatarX1, 0);
    EXPECT_EQ(HatarX2, 639);
}

// The line is sampled before each block of ten steps. It is dark for sub-ticks 0 to 19, lit for 20
// to 39 and dark again for 40 to 59, so each phase shows in two samples.
TEST_F(Ticker, ErrorLineBlinksStartingInvisible) {
    ScrollHibaUzenet("Error");
    std::vector<bool> visible;
    for (int step = 0; step < 60; step += 10) {
        visible.push_back(!texts_of(GFX_Scroll).empty());
        steps(10);
    }
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true, true, false, false}));
}

// After its first second the line stays lit to its end: blinking all its time it was dark half of it, and frames
// slower than its phases could miss every lit one.
TEST_F(Ticker, ErrorLineStaysLitAfterItsFirstSecond) {
    ScrollHibaUzenet("Error");
    steps(100);
    for (int step = 100; step < 300; step += 10) {
        EXPECT_FALSE(texts_of(GFX_Scroll).empty()) << "sub-tick " << step;
        steps(10);
    }
    // The loop's last ten steps bring the total to 300, where a line this short ends. All samples
    // from 100 to 290 were taken while it still stood.
    EXPECT_STREQ(HibaUzenetSzoveg, "");
}

// A line longer than 20 characters stays 0.1 s more a character, the time to read it whole.
TEST_F(Ticker, ALongErrorLineStaysLongerByItsLength) {
    // The length beyond 20 adds ten sub-ticks a character: 21 characters give 310, and 53 give 300
    // + 33 * 10 = 630. No reset is needed between the cases, as each line has run out by the end
    // of its own.
    const struct {
        std::string text;
        int sub_ticks;
    } cases[] = {{std::string(20, 'a'), 300}, {std::string(21, 'a'), 310}, {std::string(53, 'a'), 630}};
    for (const auto& c : cases) {
        ScrollHibaUzenet(c.text.c_str());
        steps(c.sub_ticks - 1);
        EXPECT_EQ(std::string(HibaUzenetSzoveg), c.text) << c.text.size();
        steps(1);
        EXPECT_STREQ(HibaUzenetSzoveg, "") << c.text.size();
    }
}

TEST_F(Ticker, HistoryListIsDrawnLineByLine) {
    ScrollUzenet("one", 1, false, false);
    ScrollUzenet("two", 1, false, false);
    const auto texts = texts_of(GFX_ScrollHistory);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "two");
    // The list runs from the oldest line to the newest, so "two" is the second text. Its three
    // letters leave 51 free cells, half of them 153 pixels, which puts it at 421.
    EXPECT_EQ(texts[1].x, 268.0f + (54 - 3) * 6 / 2); // centred in its field of 54
    EXPECT_EQ(texts[1].y, 36.0f);
}

} // namespace
