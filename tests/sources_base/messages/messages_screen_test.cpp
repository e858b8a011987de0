// The messages screen: the console's phases, the way in and back, re-entry in mid-dialogue, the clips and ambient
// sounds of a speaker, the typewriter's speed and its bounds, automatic and replayed answers, the scrolling text
// window, the list, the zones and the keys.
#include "sources_base/messages/messages_screen.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/messages/messages.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_host.h"
#include "tests/support/message_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;
using testsupport::kind_line;

// The tests drive the screen through its global state: they queue messages, call enter(), set
// mouse or timing variables by hand and then call the screen's own steps. Nothing advances by
// itself, so a test that needs the console open or the text typed must call unfolded() or
// type_out() first.
class MessagesScreen : public ::testing::Test {
protected:
    // The order matters. The reset comes first because it would wipe the values set below, and the
    // message files must be on disk before NEWGAME_Messages, which reads the kinds and the clip
    // list. EN picks the clip list, so it is set before that call too.
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
        // With the unfolding animation off, entering does not start at frame 0. Tests of the
        // animation switch it back on before enter().
        KELLKINYITASDEFAULT = false;
        EN = 1;
        PlayerFaj[1] = 1;
        Ido = 1000;
        AktKep = SCREEN_GALAXY_MAP;
        testsupport::write_message_fixtures(data);
        // Kind 43: a dialogue whose block 01 offers a single answer, which ends it.
        std::vector<std::string> kinds = testsupport::fixture_kind_lines();
        // The whole kinds file is written again with the extra line, since a write to the same
        // path replaces the fixture's version.
        kinds.push_back(kind_line(43, true, false, false, "Lone envoy", "", ""));
        data.write("dataraw/uzenetek/uzenetek.txt", crlf_lines(kinds) + "\r\n");
        // Block 00's line names part 01 and next block 01. Block 01's only answer names part 02
        // and next block -1, which ends the dialogue.
        data.write("dataraw/uzenetek/msg0043.txt",
                   crlf_lines({"00 opening", "- 01 01 (opening)", "01 only", "- 02 -1 The only answer"}) + "\r\n");
        // TE marks a part of the other party and EN one of the player; the 10 before it is the
        // typing speed.
        data.write("dataraw/uzenetek/txt0043.txt",
                   crlf_lines({"01 0000 10 TE", "- Hello there.", "02 0000 10 EN", "- Goodbye."}) + "\r\n");
        NEWGAME_Messages();
    }
    void TearDown() override {
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    // OldKep must hold the screen the player comes from while Messages_Belep runs, because the way
    // back is worked out there. Afterwards it becomes the messages screen, as if a frame had
    // passed since the switch.
    static void enter(int from) {
        OldKep = from;
        AktKep = SCREEN_MESSAGES;
        Messages_Belep();
        Messages_MouseInit();
        Messages_MouseInit2();
        OldKep = SCREEN_MESSAGES;
    }
    // The target screen is set before Messages_Kilep, so the leaving code already sees where the
    // player goes.
    static void leave(int to) {
        AktKep = to;
        Messages_Kilep();
    }
    // One pass of Messages_Main with the zone under the mouse. The buttons are released and the
    // zone cleared afterwards, so a test must press again before the next act(). The zone is
    // handed over directly, whether or not it is switched on.
    static void act(int zone) {
        AktIkon2 = zone;
        Messages_Main();
        AktIkon2 = -30;
        Mouse_Lenyom = Mouse_Lenyom_Bal = false;
    }
    // The console unfolded, as the animation leaves it.
    static void unfolded() {
        // Frame 30 is where the console stops once a message is shown; without a message it stops
        // at 15.
        mesKINYITVA = true;
        mesframe = 30;
    }
    // Opens the message in list row offset 0 (the only or the oldest one in the window) with a click.
    static void click_list(int y = 360) {
        // The default y of 360 lies in the lowest list row, which MesListaNegyed maps to offset 0.
        // A message must already be queued, and enter() must have run.
        Mouse_x = 50;
        Mouse_y = y;
        Mouse_Lenyom = true;
        act(3);
    }
    static void type_out() {
        // The bound turns a typewriter that makes no progress into a failure instead of an endless
        // loop. ASSERT_TRUE leaves only this helper, so the calling test goes on after a failure
        // here.
        for (int i = 0; i < 20000 && !KiirtaMar; ++i) MesIroLepes();
        ASSERT_TRUE(KiirtaMar);
    }
    // ParbeszLength is -1 while there is no text; without the lower bound of 0 that would convert
    // to a huge string length.
    static std::string text() { return std::string(ParbeszPlace, size_t(std::max(int(ParbeszLength), 0))); }

    testsupport::LegacyDataDir data;
};

// Follows the first phase with nothing queued: 15 frames in 45 sub-ticks, three sub-ticks a frame
// on average. The pause for the transition is set on entry and released once the console stands
// open.
TEST_F(MessagesScreen, AnEmptyQueueOpensTheConsoleToFrameFifteenAndStops) {
    KELLKINYITASDEFAULT = true;
    enter(SCREEN_GALAXY_MAP);
    EXPECT_EQ(mesframe, 0);
    EXPECT_FALSE(mesKINYITVA);
    EXPECT_TRUE(IdoPauseMertAtlepesAlattVan);
    EXPECT_TRUE(KiirtaMar) << "nothing to type";
    FRISSIT_Messages2();
    EXPECT_EQ(mesframe, 0) << "not before the first drawn frame";
    // Stands in for the first drawn frame. The count of 45 sub-ticks starts here, which is why the
    // call above left the frame at 0.
    ELINDULT1 = true;
    for (int i = 0; i < 44; ++i) FRISSIT_Messages2();
    EXPECT_LT(mesframe, 15);
    FRISSIT_Messages2();
    EXPECT_EQ(mesframe, 15) << "45 sub-ticks";
    // The sub-tick step counts the frames; the open state and the end of the pause are checked
    // after this drawing step.
    Messages3DUpdate();
    EXPECT_TRUE(mesKINYITVA);
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
    // Far more sub-ticks than the phase needs: with KELLKINYITAS2 false the console must not run
    // on to frame 30.
    for (int i = 0; i < 300; ++i) FRISSIT_Messages2();
    EXPECT_EQ(mesframe, 15);
    EXPECT_FALSE(KELLKINYITAS2);
    EXPECT_EQ(ParbeszLength, -1) << "no text";
}

// The second phase starts with the click that opens a message. The sub-tick that reaches frame 30
// raises MessagesKellKepMentes, and the next Messages3DUpdate makes the capture and lowers the
// flag again, so the picture is taken a single time.
TEST_F(MessagesScreen, ShowingAMessageUnfoldsToThirtyAndTakesTheStillPictureOnce) {
    NewMessage(12, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    EXPECT_TRUE(KELLKINYITAS2);
    for (int i = 0; i < 44; ++i) FRISSIT_Messages2();
    EXPECT_LT(mesframe, 30);
    EXPECT_FALSE(MessagesKellKepMentes);
    FRISSIT_Messages2();
    EXPECT_EQ(mesframe, 30);
    EXPECT_TRUE(MessagesKellKepMentes);
    Messages3DUpdate();
    EXPECT_FALSE(MessagesKellKepMentes);
    EXPECT_TRUE(Kepek[54].loaded) << "the unfolded console captured into slot 54";
}

// Coming from help or options, the way back leads to the screen that stood before those, not to
// help or options themselves. The snapshot in slot 53 goes with that final target: research and
// design have one here, galaxy map and colony none. For example, options opened from design gives
// a snapshot and a return to design.
TEST_F(MessagesScreen, TheWayInAndBack) {
    struct case_t {
        int from, help_return, options_return;
        bool snapshot;
        int back;
    };
    const case_t cases[] = {{SCREEN_RESEARCH, 0, 0, true, SCREEN_RESEARCH},
                            {SCREEN_GALAXY_MAP, 0, 0, false, SCREEN_GALAXY_MAP},
                            {SCREEN_HELP, SCREEN_COLONY, 0, false, SCREEN_COLONY},
                            {SCREEN_OPTIONS, 0, SCREEN_DESIGN, true, SCREEN_DESIGN}};
    for (const case_t& c : cases) {
        // Empties the slot left by the row before. The galaxy map row follows the research row, so
        // a leftover snapshot would look as if it had been taken again.
        UnLoadKep(53);
        HelpElottiScreen = c.help_return;
        OptionsElottiKep = c.options_return;
        // Cleared so that the value checked below can come only from this row's click.
        AktKepKell = 0;
        enter(c.from);
        EXPECT_EQ(Kepek[53].loaded, c.snapshot) << c.from;
        EXPECT_EQ(MessagesElottiScreen, c.back) << c.from;
        // act() does not ask whether a zone is on, so the zone's state is checked separately
        // before it is used.
        ASSERT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(7)) << c.from;
        Mouse_x = 20;
        act(7);
        EXPECT_EQ(AktKepKell, c.back) << c.from;
        leave(c.back);
        EXPECT_FALSE(mesKINYITVA);
    }
}

// Entering pauses the game and leaving puts back the earlier state, here running. SetUp has the
// animation off, so the frame stays at 15 and no transition pause is left behind.
TEST_F(MessagesScreen, LeavingDrawsNoFramesWithoutTheAnimationAndRestoresThePause) {
    IdoPause = false;
    enter(SCREEN_GALAXY_MAP);
    EXPECT_TRUE(IdoPause);
    leave(SCREEN_GALAXY_MAP);
    EXPECT_FALSE(IdoPause);
    EXPECT_EQ(mesframe, 15) << "no closing frames";
    EXPECT_FALSE(IdoPauseMertAtlepesAlattVan);
}

// Leaves while block 02's answers are open and enters again. The text must be rebuilt from the
// recorded choices, parts 1 and 2: part 01 stands there at once and only part 02 is typed once
// more.
TEST_F(MessagesScreen, ReEntryInMidDialogueShowsTheEarlierPartsAndRetypesTheLastWithItsAnswers) {
    NewMessage(42, 0);
    SetParamStr(1, "Vega");
    SetParamStr(2, "the fleet");
    enter(SCREEN_GALAXY_MAP);
    click_list();
    ASSERT_EQ(AktValasztasok, 3);
    // The length with part 01 alone, taken before the answer appends part 02. It is the position
    // where typing must resume after re-entry.
    const int first_part = ParbeszLength;
    type_out();
    MessagesKeyboardHandler(0, 'a', true); // "Tell me about ...": part 02, block 02
    ASSERT_EQ(UzenetPlaybackek[0][0], 2);
    ASSERT_EQ(AktValasztasok, 3);
    const std::string whole = text();
    leave(SCREEN_GALAXY_MAP);

    // Text length and answers are spoiled on purpose, so the checks below pass only if entering
    // rebuilds both.
    ParbeszLength = -1;
    AktValasztasok = 0;
    enter(SCREEN_GALAXY_MAP);
    EXPECT_TRUE(KELLKINYITAS2);
    EXPECT_EQ(text(), whole);
    EXPECT_EQ(ParbeszTyperPtr, first_part) << "the earlier part counts as typed, the last is typed again";
    EXPECT_FALSE(KiirtaMar);
    EXPECT_EQ(AktValasztasok, 3) << "block 02's answers reopen";
    EXPECT_EQ(Valasztasok[1].Reszlet, -1);
}

// A message can be seen and in progress at once, when its replay is left before the end. Entering
// then shows the complete dialogue, typed from the first character, with no answers and marked as
// ended.
TEST_F(MessagesScreen, ReEntryAfterAFinishedDialogueRetypesItWholeWithoutAnswers) {
    NewMessage(43, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    type_out();
    Melyikvalaszfolottvanazeger(); // the single answer
    type_out();
    ASSERT_EQ(Uzenetek[0].Megnezve, 1);
    const std::string whole = text();
    // Opened again for its replay and left before it ends: it is in progress.
    click_list();
    // The seen message counts as in progress again as soon as its replay opens, which makes the
    // next entry restore it.
    ASSERT_EQ(FolyamatbanU, 43);
    leave(SCREEN_GALAXY_MAP);
    enter(SCREEN_GALAXY_MAP);
    EXPECT_EQ(text(), whole);
    EXPECT_EQ(ParbeszTyperPtr, 0);
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_EQ(ParbeszedVege, 1);
}

// Melyikvalaszfolottvanazeger takes a lone answer by itself, but not while text is being typed.
// Choosing an answer with next block -1 first sets ParbeszedVegeJon; ParbeszedVege and the seen
// mark follow when the last part has been typed.
TEST_F(MessagesScreen, ASingleAnswerIsTakenAndAFinishedDialogueReplaysItsRecordedAnswers) {
    NewMessage(43, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    ASSERT_EQ(AktValasztasok, 1);
    Melyikvalaszfolottvanazeger();
    EXPECT_EQ(AktValasztasok, 1) << "not before the text is fully shown";
    type_out();
    Melyikvalaszfolottvanazeger();
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_EQ(ParbeszedVegeJon, 1);
    EXPECT_NE(text().find("Goodbye."), std::string::npos);
    type_out();
    EXPECT_EQ(Uzenetek[0].Megnezve, 1);
    EXPECT_EQ(ParbeszedVege, 1);
    EXPECT_EQ(FolyamatbanU, -1);
    EXPECT_EQ(VoltUjUzenet, -1);
    // The first element is the count: the opening part 1 and the chosen part 2.
    ASSERT_EQ(UzenetPlaybackek[0][0], 2);

    // Opened again: the recorded answer is taken as its part is shown; the list is not extended.
    click_list();
    // The replay starts with part 01 alone. PlayBackValtozo then moves from 0 to 1 as the recorded
    // part 2 is matched with the answer's part and shown.
    ASSERT_EQ(AktValasztasok, 1);
    EXPECT_EQ(text().find("Goodbye."), std::string::npos);
    type_out();
    Melyikvalaszfolottvanazeger();
    EXPECT_EQ(PlayBackValtozo, 1);
    EXPECT_NE(text().find("Goodbye."), std::string::npos);
    EXPECT_EQ(UzenetPlaybackek[0][0], 2);
}

// Entry 1 is the opening part, so the comparison starts with entry 2. With a count of 3 the index
// goes from 0 to 2 and must stay there.
TEST_F(MessagesScreen, AReplayStopsAtTheRecordedCount) {
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    // Seen, with a recorded answer that no answer of the block shows.
    Uzenetek[0].Megnezve = 1;
    UzenetPlaybackek[0][0] = 3;
    UzenetPlaybackek[0][1] = 1;
    UzenetPlaybackek[0][2] = 77;
    UzenetPlaybackek[0][3] = 78;
    type_out();
    // Fifty passes stand for fifty frames. Without the limit at the recorded count the index would
    // go on growing past the entries set above.
    for (int frame = 0; frame < 50; ++frame) Melyikvalaszfolottvanazeger();
    EXPECT_EQ(PlayBackValtozo, 2) << "entries 2 and 3 compared, no further";
    EXPECT_EQ(AktValasztasok, 3) << "nothing matched";
}

// The letters a, b and c stand for answers 0, 1 and 2. A key is ignored while the text is being
// typed and when its answer does not exist.
TEST_F(MessagesScreen, KeysChooseAnswersOnlyOnceTheTextIsShown) {
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    MessagesKeyboardHandler(0, 'b', true);
    EXPECT_EQ(ParbeszedVegeJon, 0) << "still typing";
    type_out();
    MessagesKeyboardHandler(0, 'd', true); // a fourth answer does not exist
    EXPECT_EQ(AktValasztasok, 3);
    MessagesKeyboardHandler(0, 'b', true); // "Goodbye.": part 03, the dialogue ends after it
    EXPECT_EQ(ParbeszedVegeJon, 1);
    EXPECT_EQ(AktValasztasok, 0);
    EXPECT_FALSE(KiirtaMar);
    EXPECT_NE(text().find("Farewell"), std::string::npos);
    // The choice is recorded behind the opening part, so part 3 stands in entry 2.
    EXPECT_EQ(UzenetPlaybackek[0][2], 3);
}

// The mark is set by hand after the block was entered, as entering a block works the marks out
// anew. Text and answers must both stay as they were.
TEST_F(MessagesScreen, ABlockedAnswerCannotBeApplied) {
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    type_out();
    Valasztasok[0].Tiltott = 1;
    const std::string before = text();
    MessagesKeyboardHandler(0, 'a', true);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(AktValasztasok, 3);
}

// The clip line names no speaker number, so UzenetFaj is 0 and the message's override decides.
// Override 13 replaces the listed clip and makes speaker 12 the one whose ambient row, 7, is
// played.
TEST_F(MessagesScreen, AnOverriddenSpeakerPlaysTheStockClipAndItsAmbientSound) {
    data.write("dataraw/text/uzenetanim_1.txt", crlf_lines({"Clips", "Kind 0042", "01 !misc/race_02_loop !wait", ""}));
    // SetUp has already loaded the fixture's clip list, so the new one must be read explicitly.
    // The override below must follow NewMessage, since a new message starts without one.
    ReadUzenetAnimLista();
    NewMessage(42, 0);
    SetMessageFajOverride(13);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    ASSERT_TRUE(MesKellAnimInditas);
    EXPECT_EQ(UzenetFaj, 0) << "no speaker number in the clip list";
    EXPECT_EQ(MesFajOverride(), 13);
    const auto batches = testsupport::run_as_legacy_thread([] { StartAnim(); });
    std::string opened;
    // The recorded call carries the address of the file name as an integer in its first argument.
    // If several clips were opened, the last name is kept.
    for (const auto& batch : batches)
        for (const auto& c : batch)
            if (c.name == "OpenBink") opened = reinterpret_cast<const char*>(uintptr_t(c.p[0]));
    EXPECT_EQ(opened, "misc/scorpus_loop.bik");
    EXPECT_EQ(MesAlienBeszelo(), 12);
    EXPECT_EQ(MesAlienHangSor(12), 7);
    EXPECT_TRUE(Translating);
    EXPECT_EQ(AnimAkt, 0);
    StopHalkAlienHang();
    EXPECT_FALSE(Translating);
}

// Several speakers share a row, for example 10, 12 and 15 use row 7, and -1 means no speaker and
// no row. When no number is given, the speaker is taken from the talking clip's name.
TEST_F(MessagesScreen, SpeakerNumbersChooseTheAmbientRow) {
    struct case_t {
        int speaker, row;
    };
    const case_t cases[] = {{-1, -1}, {1, 14}, {2, 12}, {3, 6}, {4, 6}, {5, 4},  {6, 4},  {7, 5},  {8, 11},
                            {9, 10},  {10, 7}, {11, 18}, {12, 7}, {13, 3}, {14, 3}, {15, 7}, {17, 15}, {19, 13}};
    for (const case_t& c : cases) EXPECT_EQ(MesAlienHangSor(c.speaker), c.row) << c.speaker;
    // The clip's name decides for the local empires 1, 3 and 5: "trader" is tested after "pirate".
    std::snprintf(AnimFile[0], sizeof AnimFile[0], "aliens/pirate_trader_loop");
    EXPECT_EQ(MesAlienBeszelo(), 9);
    // The clip name is unchanged, but for local empire 2 it says nothing about the speaker.
    EN = 2;
    EXPECT_EQ(MesAlienBeszelo(), -1);
    // Set while the empire is still 2 and the clip name gives no speaker, so 17 can come only from
    // this number.
    UzenetFaj = 17;
    EXPECT_EQ(MesAlienBeszelo(), 17) << "the clip list's number wins";
}

// Clip 0 is the talking clip and 2 the end clip. With no clip opened, finishing the first goes
// straight to 2, and a second call leaves it there.
TEST_F(MessagesScreen, TheWaitingClipGoesToTheEndClipWhenNoneOpens) {
    AnimAkt = 0;
    testsupport::run_as_legacy_thread([] { VegeAzElsoAnimnak(); });
    EXPECT_EQ(AnimAkt, 2);
    testsupport::run_as_legacy_thread([] { VegeAzElsoAnimnak(); });
    EXPECT_EQ(AnimAkt, 2) << "only from the talking clip";
}

// Speed 10 is stored as 10/165, about 0.0606, and comes out as half of that in seconds, 30.3 ms a
// character. Ten characters need 303 ms, so 310 ms pay for ten and not for an eleventh.
TEST_F(MessagesScreen, SpeedTenTypesAboutThirtyMillisecondsACharacterAndAClickHurriesIt) {
    testsupport::FakeClock clock(5000);
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    type_out();
    MessagesKeyboardHandler(0, 'a', true); // part 02 at speed 10
    ASSERT_FLOAT_EQ(ParbeszTyperPtrNovelo, 10.0f / 165.0f);
    const int before = ParbeszTyperPtr;
    // Drops the time gathered so far, so that the 310 ms added below are all the typewriter may
    // spend.
    MsgOldTime = kxclock::ticks();
    MsgElteltMp = 0;
    clock.advance(310); // ten characters of 30.3 ms
    testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); });
    EXPECT_EQ(ParbeszTyperPtr - before, 10);

    // A left click in zone 0 while text is being typed cuts the time a character to 0.001 and ends
    // the speech.
    Mouse_Lenyom_Bal = true;
    Mouse_x = 300;
    Mouse_y = 100;
    act(0);
    EXPECT_FLOAT_EQ(ParbeszTyperPtrNovelo, 0.001f);
    EXPECT_FALSE(MesHangIndult);
}

// A time of zero a character would never use up the elapsed time, so a shortest time applies and
// 100 ms finish the part. The second half gives a backlog of 400,000,000 ms, about 4.6 days, which
// must not remain after the text is out.
TEST_F(MessagesScreen, ASpeedOfZeroOrAStalledClockNeverHangsTheTypewriter) {
    testsupport::FakeClock clock(5000);
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    ParbeszTyperPtrNovelo = 0;
    MsgOldTime = kxclock::ticks();
    clock.advance(100);
    testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); });
    EXPECT_TRUE(KiirtaMar) << "the whole part at the shortest time a character";
    // Days behind: the backlog is dropped once the text is out.
    ParbeszTyperPtr = 0;
    KiirtaMar = false;
    MsgOldTime = kxclock::ticks() - 400000000u;
    testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); });
    EXPECT_TRUE(KiirtaMar);
    EXPECT_EQ(MsgElteltMp, 0);
}

// The window holds twelve line ends: with 12 the first line shown stays 0, with 13 it becomes 1.
// The text is placed directly and marked as typed, so nothing but the window's position changes
// while drawing.
TEST_F(MessagesScreen, TheThirteenthLineEndScrollsTheWindowByOneLine) {
    enter(SCREEN_GALAXY_MAP);
    unfolded();
    for (int ends : {12, 13}) {
        std::string t;
        for (int l = 0; l < ends; ++l) t += "line\r";
        std::memcpy(ParbeszPlace, t.data(), t.size());
        ParbeszLength = int(t.size());
        ParbeszTyperPtr = ParbeszLength;
        ParbeszKezdoSor = 0;
        KiirtaMar = true;
        testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); });
        EXPECT_EQ(ParbeszKezdoSor, ends - 12) << ends;
        EXPECT_LE(MsgY, 12);
    }
}

// The oldest message stands in the lowest row at y 352 and the next one 45 pixels higher at 307.
// Fifty time units make a day, and days and months count from 1, so 10 full months and 4 full days
// give month 11, day 5.
TEST_F(MessagesScreen, TheListStandsBottomAlignedWithItsHeadingsAndDates) {
    Ido = 3 * 12 * 30 * 50 + 10 * 30 * 50 + 4 * 50; // year 3, month 11, day 5 in units
    NewMessage(12, 0);
    SetParamStr(2, "Orion");
    NewMessage(7, 0);
    enter(SCREEN_GALAXY_MAP);
    const auto texts = testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); }));
    auto at = [&](const std::string& s) -> const testsupport::drawn_text_t* {
        for (const auto& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    };
    ASSERT_NE(at("Automatic"), nullptr) << "the newer message in row 2";
    EXPECT_EQ(at("Automatic")->y, 307);
    ASSERT_NE(at("Report from Orion"), nullptr);
    EXPECT_EQ(at("Report from Orion")->y, 352);
    EXPECT_EQ(at("Report from Orion")->x, 3);
    // Two rows: a click on an empty top row chooses nothing, the bottom rows choose offsets 1 and 0.
    EXPECT_EQ(MesListaNegyed(230), -1);
    // 230 and 280 lie in the two empty upper rows, while 100 lies above the list; all three choose
    // nothing.
    EXPECT_EQ(MesListaNegyed(280), -1);
    EXPECT_EQ(MesListaNegyed(320), 1);
    EXPECT_EQ(MesListaNegyed(360), 0);
    EXPECT_EQ(MesListaNegyed(100), -1);
}

// Answers are 11 pixels high: 441 still belongs to answer 0 and 442 to answer 1. A y over a place
// without an answer gives -1. The list part moves a window of four rows over seven messages, so
// the window's start can be at most 7 - 4 = 3.
TEST_F(MessagesScreen, AnswerQuartersAndTheListArrows) {
    AktValasztasok = 2;
    EXPECT_EQ(MesValaszNegyed(430), 0);
    EXPECT_EQ(MesValaszNegyed(441), 0);
    EXPECT_EQ(MesValaszNegyed(442), 1);
    EXPECT_EQ(MesValaszNegyed(455), -1) << "no third answer";
    EXPECT_EQ(MesValaszNegyed(420), -1);

    for (int i = 0; i < 7; ++i) NewMessage(12, 0);
    enter(SCREEN_GALAXY_MAP);
    AktUzenetPointer = 2;
    AktUzenet0to3 = 3;
    // Counts the sub-ticks since the last press; at 5 the arrows react again. The press resets it,
    // so the next one is ignored until the test sets it back.
    LenyomasValtozo = 5;
    Mouse_Lenyom = true;
    act(2); // older
    EXPECT_EQ(AktUzenetPointer, 1);
    // Row 3 with start 2 is message 5. With start 1 that message would be in row 4, outside the
    // window, so the selection is dropped.
    EXPECT_EQ(AktUzenet0to3, -1) << "the selected row moved out of the window";
    EXPECT_EQ(MesMelyikGomb, 3);
    Mouse_Lenyom = true;
    act(1);
    EXPECT_EQ(AktUzenetPointer, 1) << "within 5 sub-ticks of the last press";
    LenyomasValtozo = 5;
    // Row 0 with start 1 is message 1; moving the start to 2 pushes it out on the other side.
    AktUzenet0to3 = 0;
    Mouse_Lenyom = true;
    act(1); // newer
    EXPECT_EQ(AktUzenetPointer, 2);
    EXPECT_EQ(AktUzenet0to3, -1);
    AktUzenetPointer = 3;
    LenyomasValtozo = 5;
    Mouse_Lenyom = true;
    act(1);
    EXPECT_EQ(AktUzenetPointer, 3) << "the window holds the newest message";
}

// Zones 7 to 9 go on and off together in the table. Messages_MouseInit2 decides them from the
// current screen, the load-only options and the debug mode, and on the messages screen also from
// open answers and unfinished text.
TEST_F(MessagesScreen, TheWayBackIsBarredInABattleViewAndWhileAnswering) {
    enter(SCREEN_GALAXY_MAP);
    struct case_t {
        const char* what;
        int screen;
        bool load_only, debug, open;
    };
    const case_t cases[] = {
        {"space battle", SCREEN_SPACE_BATTLE, false, false, false},
        {"space battle in debug mode", SCREEN_SPACE_BATTLE, false, true, true},
        {"load-only options", SCREEN_OPTIONS, true, false, false},
        {"galaxy map", SCREEN_GALAXY_MAP, false, false, true},
    };
    for (const case_t& c : cases) {
        AktKep = c.screen;
        OptionsCsakLoadLehet = c.load_only;
        DEBUGX = c.debug;
        Messages_MouseInit2();
        for (int z = 7; z <= 9; ++z) EXPECT_EQ(Mouse_Szoveg_OnOff_Lekerdez(z), c.open) << c.what << " " << z;
    }
    // The switches left by the table are put back, so that below only the answers and the typing
    // state decide.
    DEBUGX = false;
    OptionsCsakLoadLehet = false;
    AktKep = SCREEN_MESSAGES;
    KiirtaMar = true;
    AktValasztasok = 2;
    Messages_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(7)) << "answers open";
    AktValasztasok = 0;
    KiirtaMar = false;
    Messages_MouseInit2();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(8)) << "still typing";
    KiirtaMar = true;
    Messages_MouseInit2();
    EXPECT_TRUE(Mouse_Szoveg_OnOff_Lekerdez(9));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(5));
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(10));
}

// No click is made. Opening the message, unfolding the console and marking it as seen all follow
// from the sub-tick step, within eleven calls.
TEST_F(MessagesScreen, AnAutomaticMessageIsShownByTheSubTickStep) {
    NewMessage(7, 0);
    enter(SCREEN_GALAXY_MAP);
    EXPECT_FALSE(KiirtaMar) << "an automatic message waits";
    for (int i = 0; i < 11; ++i) FRISSIT_Messages2();
    EXPECT_EQ(UAktUzenet, 0);
    EXPECT_EQ(VoltUjUzenet, 1);
    EXPECT_EQ(Uzenetek[0].Megnezve, 1);
    EXPECT_TRUE(KELLKINYITAS2);
}

} // namespace

namespace {

// While the text is typed no answer is drawn. Afterwards the answers stand 11 pixels apart from y
// 434, their parameters filled in, and the mouse at y 445 selects the second one. Normal, selected
// and blocked answers have three different colours.
TEST_F(MessagesScreen, AnswersAreDrawnInTheirColoursOnceTheTextIsShown) {
    NewMessage(42, 0);
    SetParamStr(1, "Vega");
    SetParamStr(2, "the fleet");
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    auto draw = [] { return testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); })); };
    // The result points into the vector passed in, so the vector must outlive it. That is why the
    // texts compared further down are kept in a named variable.
    auto find = [](const std::vector<testsupport::drawn_text_t>& texts, const std::string& s) -> const testsupport::drawn_text_t* {
        for (const auto& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    };
    EXPECT_EQ(find(draw(), "Goodbye."), nullptr) << "not while typing";
    type_out();
    Valasztasok[2].Tiltott = 1;
    Mouse_x = 300;
    Mouse_y = 430 + 15; // over the second answer
    const auto texts = draw();
    const auto* first = find(texts, "Tell me about Vega.");
    const auto* second = find(texts, "Goodbye.");
    const auto* third = find(texts, "Ask the fleet");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->x, 220);
    EXPECT_EQ(first->y, 434);
    EXPECT_EQ(second->y, 445);
    EXPECT_EQ(third->y, 456);
    EXPECT_EQ(AktValasz0to3x, 1);
    EXPECT_NE(second->colour, first->colour) << "under the mouse";
    EXPECT_NE(third->colour, first->colour) << "blocked";
    EXPECT_NE(third->colour, second->colour);
}

// The day stands at x 45 behind a one-digit month and 6 pixels further right, at 51, behind a
// two-digit one. Both cases use the lowest row, whose date line is 13 pixels below its heading.
TEST_F(MessagesScreen, TheDateOfARowPlacesItsDayByTheMonthsDigits) {
    for (const bool two_digits : {false, true}) {
        // Each pass starts with an empty queue, and the reset also undoes what SetUp had set, so
        // those values are set again before the new game.
        Legacy_ResetAll();
        KELLKINYITASDEFAULT = false;
        EN = 1;
        NEWGAME_Messages();
        // The first creation time whose month has one or two digits as wanted.
        int t = 0;
        while ((Ido2Honap(t) >= 10) != two_digits) t += NAP_IDO * 30;
        // Stepping by whole months from 0 gives month 1 at once for one digit, and month 10 after
        // nine steps of 1,500 units for two.
        Ido = t;
        NewMessage(12, 0);
        enter(SCREEN_GALAXY_MAP);
        const auto texts = testsupport::drawn_texts(testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); }));
        const std::string day = std::to_string(Ido2Nap(t)), month = std::to_string(Ido2Honap(t));
        bool day_found = false, month_found = false;
        for (const auto& d : texts) {
            if (d.y != 352 + 13) continue;
            if (d.text == month && d.x == 33) month_found = true;
            if (d.text == day && d.x == (two_digits ? 51 : 45)) day_found = true;
        }
        EXPECT_TRUE(month_found) << two_digits;
        EXPECT_TRUE(day_found) << two_digits;
        leave(SCREEN_GALAXY_MAP);
    }
}

} // namespace

namespace {

// A part begins with a three-byte colour command, so at position 3 none of its letters has been
// typed and no clip may open. Once the typing is past the command, a single draw opens the clip
// and clears the request.
TEST_F(MessagesScreen, TheTalkingClipStartsWhenTheTypingReachesTheOtherPartysText) {
    NewMessage(42, 0);
    enter(SCREEN_GALAXY_MAP);
    click_list();
    unfolded();
    ASSERT_TRUE(MesKellAnimInditas);
    ParbeszTyperPtr = 3; // the part's colour command only
    // Sets the time base to now, so that the draw below adds practically no typed characters of
    // its own.
    MsgOldTime = kxclock::ticks();
    auto opened = [] {
        int n = 0;
        for (const auto& batch : testsupport::run_as_legacy_thread([] { MessagesGfx2D_2(); }))
            for (const auto& c : batch) n += c.name == "OpenBink";
        return n;
    };
    EXPECT_EQ(opened(), 0);
    EXPECT_TRUE(MesKellAnimInditas);
    ParbeszTyperPtr = 5;
    EXPECT_EQ(opened(), 1) << "the first typed character of the other party";
    EXPECT_FALSE(MesKellAnimInditas);
    EXPECT_EQ(AnimAkt, 0);
}

} // namespace
