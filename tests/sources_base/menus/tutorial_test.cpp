// The tutorial: script parsing and stepping, keywords, events and restrictions, the text window, recordings and
// the demo overlay's timing, on scripts written by the tests and a small fixture world.
#include "sources_base/menus/tutorial.h"

#include "sources_base/draw2d/grafika_fader.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/game_setups.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The code under test keeps its state in globals, so they are reset before and after each test. A
// test writes a script with start(), which begins the run at once, and then drives it by hand with
// ticks(). Nothing advances between those calls, which is why sub-tick counts can be checked
// exactly.
class TutorialScript : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture();
        AktKep = SCREEN_GALAXY_MAP;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // Starts the run on the script text as "tutorial/main/script/t.tut".
    void start(const std::string& text, int chapter = 0) {
        // The file has to exist before TutorialStart. A second start() in the same test overwrites
        // the script and begins a new run, while the world and the money carry over from the
        // first.
        files.write("dataraw/tutorial/main/script/t.tut", text);
        TutorialStart("t", chapter);
    }
    // n sub-ticks of the scheduler's tutorial part.
    static void ticks(int n) {
        // The counter moves after the update and only while the run is not paused. A script that
        // reaches WAITFOREVENT therefore stops TutorialCounter in that same sub-tick.
        for (int i = 0; i < n; ++i) {
            TutorialFrissit();
            if (!TutorialPaused) ++TutorialCounter;
        }
    }
    // The characters typed into the window, row by row, blanks trimmed at the ends of rows.
    static std::string window_text() {
        // Each cell holds the character in [0] and its colour in [1]. For an all-blank row
        // find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase empties the line and
        // the row is skipped. Rows "ab" and "c" with a blank one between them give "ab|c".
        std::string all;
        for (auto& row : TKTomb) {
            std::string line;
            for (auto& cell : row) line += char(cell[0]);
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) all += (all.empty() ? "" : "|") + line;
        }
        return all;
    }

    testsupport::LegacyDataDir files;
};

TEST_F(TutorialScript, KeywordsMatchAnyCaseAndABlankAfterTheBracketEndsTheRun) {
    start(R"(<type "Hi"> <COUNT 5>)");
    ticks(1);
    // The echoes are stored newest first: [0] belongs to COUNT, where the run now waits, and [1]
    // to the command before it.
    EXPECT_STREQ(TutorialLastCommands[1], "TYPE ...");
    EXPECT_TRUE(TutorialActive);

    // With a blank after the bracket the command is no longer recognised, so the run ends as at an
    // unknown keyword and no text is queued.
    start(R"(< TYPE "Hi"> <COUNT 5>)");
    ticks(1);
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(TKQueueLen, 0);
}

TEST_F(TutorialScript, CommentsHideCommandsAndAnOpenCommentEndsTheRun) {
    start("/* <GIVE MONEY 500> */ <COUNT 3>");
    // Money is read after start() and before the first sub-tick, so the difference comes from
    // script commands alone.
    const double money = Money[1];
    ticks(1);
    EXPECT_STREQ(TutorialLastCommands[0], "WAIT FOR COUNTER 3");
    EXPECT_DOUBLE_EQ(Money[1], money);

    // COUNT 0 does not hold the run, so the same sub-tick goes on to the open comment.
    start("<COUNT 0> /* never closed <END>");
    ticks(1);
    EXPECT_FALSE(TutorialActive);
}

TEST_F(TutorialScript, SeekChapterFindsTheFirstMarkerThatStartsWithItsText) {
    // Chapter 1's text is found at the start of chapter 10's marker.
    start("<SEEKCHAPTER> <GIVE MONEY 1> <Chapter 10> <GIVE MONEY 10> <COUNT 999>", 1);
    const double money = Money[1];
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 10);

    // A failed search differs from reaching the end normally: the read position stands at the end
    // of the script, yet the run stays active even after three sub-ticks.
    start("<SEEKCHAPTER> <Chapter 2> <GIVE MONEY 5>", 7);
    ticks(3);
    EXPECT_TRUE(TutorialActive) << "no marker: the run stands at the end without running anything";
    EXPECT_EQ(TutorialPufferPtr, TutorialPufferLength);
}

TEST_F(TutorialScript, CountIsAbsoluteFromTheRunStart) {
    start("<COUNT 100> <GIVE MONEY 7> <COUNT 100000>");
    const double money = Money[1];
    // COUNT compares with Counter, which the test moves by hand; ticks() itself raises only
    // TutorialCounter. With 200 added, the count of 100 is already passed, while 100000 holds the
    // run.
    Counter += 200;
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 7) << "a count already passed does not wait";

    // The 200 added during the first run does not count here, because the wait is measured from
    // this run's start. Money stays at +7 after the first sub-tick and reaches +14 only once
    // Counter has moved by 4.
    start("<COUNT 4> <GIVE MONEY 7> <COUNT 100000>");
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 7);
    Counter += 4;
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 14);
}

TEST_F(TutorialScript, NumbersAreReadFromTheKeywordOnwards) {
    struct Case {
        const char* script;
        int x, y;
    } cases[] = {
        {"<AT 1.5 30> <COUNT 9999>", 1, 30},
        {"<AT 100 -20> <COUNT 9999>", 100, -20},
    };
    // In "1.5 30" the fraction is dropped together with its point, so the 5 is not taken for the
    // second number: x is 1 and y is 30. A minus sign belongs to the number.
    for (const Case& c : cases) {
        start(c.script);
        ticks(1);
        EXPECT_EQ(TKTargetX, c.x) << c.script;
        EXPECT_EQ(TKTargetY, c.y) << c.script;
    }
    // Without its own number GIVE MONEY books the next one further down the script.
    start("<GIVE MONEY> free text <COUNT 250>");
    // The number search does not stop at the closing bracket. It runs through the free text to the
    // 250 of COUNT, which is booked as money; COUNT then reads the same 250 for its own wait.
    const double money = Money[1];
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 250);
    EXPECT_STREQ(TutorialLastCommands[1], "GIVING THE PLAYER SOME MONEY250");
}

TEST_F(TutorialScript, GetIntSkipsWholeNumbersAndKeepsTheDigits) {
    // The second argument says how many whole numbers to skip first: skipping 12 leaves -7.
    // Getintnumber keeps the text of the number last read, sign included.
    EXPECT_EQ(GetInt("AT 12 -7", 1), -7);
    EXPECT_STREQ(Getintnumber, "-7");
    EXPECT_EQ(GetInt("x 3.9", 0), 3);
    EXPECT_EQ(GetInt("none", 0), 0);
    // At most 29 characters of a number are kept, so the 37-digit text is cut to the 29 digits of
    // the other one and both give the same value. The two calls may run in either order; each
    // leaves 29 characters behind for the next check.
    EXPECT_EQ(GetInt("1234567890123456789012345678901234567", 0), GetInt("12345678901234567890123456789", 0));
    EXPECT_EQ(std::strlen(Getintnumber), 29u);
}

TEST_F(TutorialScript, WaitForEventNamesAreCaseBlindAndPauseTheRun) {
    start(R"(<WAITFOREVENT "BUILD A SMALL HOUSE"> <GIVE MONEY 3> <COUNT 9999>)");
    ticks(1);
    // The event name is turned into a number, here 19, which TutorialCheckEvent is later called
    // with. During the wait the run is paused and also not active, so both flags have to be looked
    // at.
    EXPECT_EQ(TutorialEvent, 19);
    EXPECT_TRUE(TutorialPaused);
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(Bolygok[1].pLazadasTiltva, 1) << "the player's planets may not rebel during the wait";
}

TEST_F(TutorialScript, OnlyTheAwaitedEventResumes) {
    start(R"(<WAITFOREVENT "build a fusion plant"> <GIVE MONEY 3> <COUNT 9999>)");
    ticks(1);
    const double money = Money[1];
    // Event 19 is reported while 20 is awaited. It is ignored rather than remembered, and the run
    // stays paused through five more sub-ticks.
    TutorialCheckEvent(19);
    ticks(5);
    EXPECT_TRUE(TutorialPaused);
    EXPECT_EQ(TutorialEvent, 20);
    // The awaited event makes the run active at once, but the commands behind the wait are carried
    // out only by the next sub-tick.
    TutorialCheckEvent(20);
    EXPECT_TRUE(TutorialActive);
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 3);
}

TEST_F(TutorialScript, TheTimerEventArrivesAfter1600SubTicksEvenWhileTheGameIsPaused) {
    start(R"(<WAITFOREVENT "15masodperc"> <COUNT 9999>)");
    // This sub-tick only reaches the wait and is not part of the 1600. After it, 1599 sub-ticks
    // leave the run paused and one more releases it.
    ticks(1);
    SetIdoPause(true, false);
    ticks(1599);
    EXPECT_TRUE(TutorialPaused);
    ticks(1);
    EXPECT_TRUE(TutorialActive);
}

TEST_F(TutorialScript, PolledEventsCompareWithTheBaselineOfTheWait) {
    // Planet 3 is handed over before the wait begins, so together with planet 1 the baseline is 2.
    // Only planet 2, taken during the wait, lifts the count above it and raises the event.
    Bolygok[3].pTulaj = 1;
    start(R"(<WAITFOREVENT "colonizeaplanet"> <COUNT 9999>)");
    ticks(1);
    EXPECT_EQ(TutorialBirtokoltBolygokSzama, 2);
    ticks(3);
    EXPECT_TRUE(TutorialPaused) << "planets owned before the wait do not count";
    Bolygok[2].pTulaj = 1;
    ticks(1);
    EXPECT_TRUE(TutorialActive);
}

TEST_F(TutorialScript, AssaultFleetTanksButNotFightersRaiseTheTransferEvent) {
    const int fleet = testsupport::fleet_with_ships(1, 100, 100, {testsupport::fixture::SZALLITO});
    // The event is tied to the fleet's name and to its number of tanks. The 5 fighters do not
    // count and 3 tanks are too few; the fourth tank raises it.
    std::strcpy(Flottak[fleet].fNev, "Assault Fleet");
    TankNew(fleet, testsupport::fixture::VADASZ, 5);
    TankNew(fleet, testsupport::fixture::TANK, 3);
    start(R"(<WAITFOREVENT "transfer tanks"> <COUNT 9999>)");
    ticks(3);
    EXPECT_TRUE(TutorialPaused) << "3 tanks and fighters are not enough";
    TankNew(fleet, testsupport::fixture::TANK, 1);
    ticks(1);
    EXPECT_TRUE(TutorialActive);
}

TEST_F(TutorialScript, RestrictionsFollowTheirKeywordsAndStopLiftsThem) {
    start("<DISABLE ALL SCREENS> <DISABLE BUILDING 59> <DISABLE BUILDING 60> <SPY MISSION 2> <DISABLE SPLITFLEET>"
          "<DISABLE COLONY> <DISABLE NEW SPIES> <COUNT 9999>");
    ticks(1);
    // DISABLE ALL SCREENS leaves the options screen open, so the expected flag is false for that
    // index alone.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(KepernyokLetiltva[i], i != SCREEN_OPTIONS) << i;
    EXPECT_TRUE(TutorialEpuletekLetiltva[59]);
    EXPECT_EQ(TutorialSpyMelyikLehet, 2);
    EXPECT_TRUE(TutorialSplitDisabled);
    EXPECT_TRUE(TutorialDisableHajokEladasa) << "ship sale is banned from the run's start";
    TutorialStop(true);
    // -1 means that no single spy mission is prescribed; while the run lasted the value was the 2
    // from the script.
    EXPECT_EQ(TutorialSpyMelyikLehet, -1);
    for (bool f : KepernyokLetiltva) EXPECT_FALSE(f);
    for (bool f : TutorialEpuletekLetiltva) EXPECT_FALSE(f);
    EXPECT_FALSE(TutorialSplitDisabled || TutorialColonyMindenLetiltvaKiveveAPageupot || TutorialUjKemekLetiltva ||
                 TutorialDisableHajokEladasa);
}

TEST_F(TutorialScript, StopPutsTheDeveloperSwitchesBack) {
    // The starting values are the opposite of what the two commands set. If they were equal, a
    // stop that restored nothing would pass as well. They must be set before start(), so that the
    // run finds them as the state to return to.
    DebugData[DEBUG_AI_OFF] = 0;
    DebugData[DEBUG_BATTLE] = 1;
    DebugData[DEBUG_OVERRUN] = 0;
    start("<DISABLE AI> <DISABLE OVERRUN> <COUNT 9999>");
    ticks(1);
    EXPECT_EQ(DebugData[DEBUG_AI_OFF], 1);
    EXPECT_EQ(DebugData[DEBUG_BATTLE], 0);
    EXPECT_EQ(DebugData[DEBUG_OVERRUN], 1);
    TutorialStop(true);
    EXPECT_EQ(DebugData[DEBUG_AI_OFF], 0);
    EXPECT_EQ(DebugData[DEBUG_BATTLE], 1);
    EXPECT_EQ(DebugData[DEBUG_OVERRUN], 0);
}

TEST_F(TutorialScript, RestartKeepsRestrictionsEchoesAndWindow) {
    start(R"(<DISABLE PRODUCTION> <TYPE "ab"> <WAITFORTEXT> <RESTART>)");
    // Two characters at 0.15 a sub-tick need about 14 sub-ticks, so 30 are enough to finish the
    // text, pass WAITFORTEXT and restart.
    ticks(30);
    EXPECT_TRUE(TutorialProductionDisabled);
    EXPECT_NE(window_text().find("ab"), std::string::npos);
    // The round after the restart adds its own echoes in front, so "RESTARTING..." may stand in
    // any slot and all of them are searched.
    bool restarted = false;
    for (auto& e : TutorialLastCommands) restarted |= std::strcmp(e, "RESTARTING...") == 0;
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(TutorialActive);
}

TEST_F(TutorialScript, ARestartWithoutAWaitGoesRoundOncePerSubTick) {
    start("<GIVE MONEY 1> <RESTART>");
    const double money = Money[1];
    // Without a wait the script could circle endlessly inside one update. RESTART therefore ends
    // the sub-tick's work: one sub-tick books 1, three book 3.
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 1);
    ticks(2);
    EXPECT_DOUBLE_EQ(Money[1], money + 3);
}

TEST_F(TutorialScript, TheRunEndsAfterItsLastCommandAndAtUnknownKeywords) {
    start("<GIVE MONEY 1>");
    ticks(1);
    EXPECT_FALSE(TutorialActive);

    // An unknown keyword is not skipped: the run ends there, and the command behind it books
    // nothing.
    start("<NOSUCHTHING> <GIVE MONEY 1>");
    const double money = Money[1];
    ticks(1);
    EXPECT_FALSE(TutorialActive);
    EXPECT_DOUBLE_EQ(Money[1], money);
}

TEST_F(TutorialScript, ReturnToMainMenuAndQuitEndTheRunOrderly) {
    start("<RETURNTOMAINMENU> <GIVE MONEY 1>");
    ticks(1);
    EXPECT_FALSE(TutorialActive);
    EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);

    // The flag is set by hand, so that its being false afterwards can only come from QUIT.
    qtv_running = true;
    start("<QUIT>");
    ticks(1);
    EXPECT_FALSE(TutorialActive);
    EXPECT_FALSE(qtv_running) << "QUIT asks for the normal shut-down";
    qtv_running = false;
}

TEST_F(TutorialScript, TimeNeitherWaitsNorChangesAnything) {
    start("<TIME 5 30> <GIVE MONEY 2> <COUNT 9999>");
    const double money = Money[1];
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 2);
    // TIME is accepted as a known keyword, but it leaves the target time at 0 and the next command
    // runs in the same sub-tick.
    EXPECT_EQ(TutorialTargetTime, 0);
}

TEST_F(TutorialScript, LongEchoesAreCutTo49Characters) {
    start(R"(<SET MAIN BOLYGONEV "A planet with a rather long name indeed"> <COUNT 9999>)");
    ticks(1);
    // The fixed words take 29 characters, which leaves 20 for the name: 29 + 20 = 49. Only the
    // echo is cut; the planet's name itself is kept whole.
    EXPECT_EQ(std::string(TutorialLastCommands[1]), std::string("SETTING MAIN BOLYGO NAME TO: A planet with a rath"));
    EXPECT_STREQ(Tutorial_MainBolygoNeve, "A planet with a rather long name indeed");
}

TEST_F(TutorialScript, GiveFleetsNeedAPlanetOfThePlayer) {
    start("<GIVE KOLONIZALO FLEET> <GIVE KILLER FLEET 1> <COUNT 9999>");
    const int fleets = OsszHanyFlotta;
    ticks(1);
    ASSERT_GT(OsszHanyFlotta, fleets);
    // AktFleet points to the fleet given last, so the name is that of the second command.
    EXPECT_STREQ(Flottak[AktFleet].fNev, "Terminator");
    EXPECT_FLOAT_EQ(Flottak[AktFleet].fx, 120);
    EXPECT_EQ(StarmapMode, 2);

    // No planet of the player among planets 1 to count - 1: nowhere to put them, nothing happens.
    Bolygok[1].pTulaj = 0;
    const int before = OsszHanyFlotta;
    int named_before = 0;
    // Slots whose fTulaj is not 255 are counted instead of relying on OsszHanyFlotta, since that
    // total may grow without a fleet being given.
    for (int f = 1; f <= OsszHanyFlotta; ++f) named_before += Flottak[f].fTulaj != 255;
    start("<GIVE KOLONIZALO FLEET> <GIVE KILLER FLEET 1> <COUNT 9999>");
    ticks(1);
    int named_after = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f) named_after += Flottak[f].fTulaj != 255;
    EXPECT_GE(OsszHanyFlotta, before);
    EXPECT_EQ(named_after, named_before);
}

TEST_F(TutorialScript, FailedScenarioLoadIsReported) {
    files.write("dataraw/tutorial/scn/tutorial2.scn", "EN 1\r\nplanet\r\npazon\r\n");
    EXPECT_FALSE(ElinditTutorial(2));
    EXPECT_FALSE(TutorialActive) << "no script runs on a half-loaded game";
    EXPECT_STREQ(ScenarioLoadReport, "Scenario load failed:Error in line 3: Insufficent parameter");
}

// --- Text window ----------------------------------------------------------------------------------------------------

TEST_F(TutorialScript, ThirtyCharactersTakeTwoSecondsAtTheDefaultRate) {
    const std::string text = "abcdefghij abcdefghij abcdefgh";
    ASSERT_EQ(text.size(), 30u);
    start("<TYPE \"" + text + "\"> <WAITFORTEXT> <GIVE MONEY 1> <COUNT 9999>");
    const double money = Money[1];
    int subticks = 0;
    // The queue is filled only by the first sub-tick, so the condition has to be tested after it.
    // The bound of 1000 keeps a run that never finishes typing from hanging the test. 30
    // characters / 0.15 = 200 sub-ticks.
    do {
        ticks(1);
        ++subticks;
    } while (TKQueueLen > 0 && subticks < 1000);
    // 0.15 characters a sub-tick; the line breaks in front scroll with the first character.
    EXPECT_NEAR(subticks, 200, 1);
    EXPECT_EQ(window_text(), text);
    EXPECT_DOUBLE_EQ(Money[1], money) << "WAITFORTEXT holds until the last character is typed";
    // The wait notices the empty queue only in the sub-tick after the last character, so the money
    // arrives one later.
    ticks(1);
    EXPECT_DOUBLE_EQ(Money[1], money + 1);
}

TEST_F(TutorialScript, ColourCodesTypeNothingAndColourWhatFollows) {
    start(R"(<TYPE "#C5#ab#V#c"> <COUNT 9999>)");
    ticks(400);
    EXPECT_EQ(window_text(), "abc");
    // The newest line stands in row 7. #C5# sets colour 5 for what follows, and #V# adds 64 to it,
    // so "c" has 69. The codes themselves occupy no cells.
    EXPECT_EQ(TKTomb[7][0][1], 5);
    EXPECT_EQ(TKTomb[7][1][1], 5);
    EXPECT_EQ(TKTomb[7][2][1], 5 + 64) << "blinking";
}

TEST_F(TutorialScript, WordsWrapAndLongWordsBreakAtColumn40) {
    // 35 + 1 + 8 = 44 characters do not fit into 40 columns, so the second word moves to a new row
    // whole. The 45 letters fit into no row: 40 fill one and 5 go to the next. All 90 characters
    // need 600 sub-ticks, well within 2000.
    start("<TYPE \"" + std::string(35, 'a') + " bbbbbbbb " + std::string(45, 'w') + "\"> <COUNT 9999>");
    ticks(2000);
    EXPECT_EQ(window_text(), std::string(35, 'a') + "|bbbbbbbb|" + std::string(40, 'w') + "|wwwww");
}

TEST_F(TutorialScript, TheFrameIsCutAtTheScreenEdge) {
    start("<AT 500 100> <COUNT 9999>");
    // The window travels to its target over several sub-ticks; the frame is measured once it has
    // arrived.
    ticks(300);
    EXPECT_FLOAT_EQ(TKActX, 500);
    // The frame adds its pieces to the shared fade list. Emptying the list first means that the
    // smallest left and the largest right edge below belong to the frame alone.
    actfadecount = 0;
    TutorialKeretFrissit();
    ASSERT_GT(actfadecount, 0);
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < actfadecount; ++i) {
        left = std::min(left, fade[i].x);
        right = std::max(right, fade[i].x + fade[i].width);
    }
    // The frame begins 5 in front of the text at 500 and is 144 wide, so it ends at 639.
    EXPECT_FLOAT_EQ(left, 495);
    EXPECT_FLOAT_EQ(right - left, 144);
}

TEST_F(TutorialScript, NarrationLengthPacesTheTyping) {
    files.write("dataraw/mfx/tutorial/n.mp2", std::string(8000, '\0'));
    // PLAYWAV stands in front of TYPE, so the length of the narration is known when the text is
    // queued. Only the file's size matters here, so zero bytes are enough.
    start(R"(<PLAYWAV "n.mp2"> <TYPE "0123456789"> <COUNT 9999>)");
    ticks(1);
    EXPECT_EQ(Tutorial_LastMp2_Length, 8000);
    EXPECT_FLOAT_EQ(Tutorial_Szoveg_Counter_Novelo, 10.0f);
}

// --- Recordings -----------------------------------------------------------------------------------------------------

std::string mou_bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(TutorialScript, RecordsAre13BytesOr33WithKeys) {
    MouseKeyboardAllapotTomb[0] = {};
    // The two low bytes differ, so the expected bytes 02 01 prove that the low byte is written
    // first.
    MouseKeyboardAllapotTomb[0].x = 0x0102;
    MouseKeyboardAllapotTomb[0].y = 3;
    MouseKeyboardAllapotTomb[0].bal = true;
    MouseKeyboardAllapotTomb[0].modifiers = 2;
    MouseKeyboardAllapotTomb[1] = {};
    MouseKeyboardAllapotTomb[1].keys_recorded = true;
    MouseKeyboardAllapotTomb[1].keys[0] = 65;
    MouseKeyboardAllapotTomb[1].key_kinds[0] = 1;
    uint8_t out[100];
    // The count takes 4 bytes. A record is x and y with 4 bytes each and five single bytes, 13 in
    // all; with keys come 4 kinds and four 4-byte keys, 20 more. 4 + 13 + 33 = 50.
    ASSERT_EQ(TutorialWriteMouse(out, sizeof out, 2), 4 + 13 + 33);
    const std::vector<uint8_t> expected = {
        0x02, 0, 0, 0,                                    // two records
        0x02, 0x01, 0, 0, 0x03, 0, 0, 0, 0, 1, 0, 2, 0,   // x, y, any, left, right, modifiers, no keys
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,            // keys present
        1, 0, 0, 0, 65, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 50), expected);
    // Clearing the table first makes sure that the values checked below come from the parsed bytes
    // and not from the setup.
    for (auto& r : MouseKeyboardAllapotTomb) r = {};
    EXPECT_EQ(TutorialParseMouse(out, 50), 2);
    EXPECT_EQ(MouseKeyboardAllapotTomb[0].x, 0x0102);
    EXPECT_TRUE(MouseKeyboardAllapotTomb[0].bal);
    EXPECT_EQ(MouseKeyboardAllapotTomb[1].keys[0], 65);
}

TEST_F(TutorialScript, DamagedRecordingsLoadNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"count beyond the bytes", {5, 0, 0, 0, 1, 2, 3}},
        {"negative count", {0xff, 0xff, 0xff, 0xff}},
        {"count over 50,000", {0x51, 0xc3, 0, 0}},
        {"keys cut off", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9}},
    };
    for (const Case& c : cases) {
        // Each case goes through the parser directly and then through a script. The bytes c3 51
        // make 50001, one over the limit; in the last case the record announces keys but only 1 of
        // their 20 bytes follows. For the empty case data() may be null, with size 0.
        EXPECT_EQ(TutorialParseMouse(c.bytes.data(), int(c.bytes.size())), -1) << c.what;
        files.write("dataraw/tutorial/t/bad.mou", mou_bytes(c.bytes));
        start(R"(<PLAYMOUSE "bad.mou"> <WAITFORMOUSE> <GIVE MONEY 1> <COUNT 9999>)");
        const double money = Money[1];
        ticks(1);
        // -1 means that no replay is running, so WAITFORMOUSE passes in the same sub-tick instead
        // of holding the script forever.
        EXPECT_EQ(TutorialActMouseAllapot, -1) << c.what;
        EXPECT_DOUBLE_EQ(Money[1], money + 1) << c.what << ": nothing to wait for";
    }
}

// Recordings are saved under "tutorial/saved/" relative to the working directory, so these tests
// move into the temporary data directory.
class TutorialRecording : public TutorialScript {
protected:
    void SetUp() override {
        TutorialScript::SetUp();
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // Writing any file creates the folder the recording is saved into.
        files.write("tutorial/saved/.keep", "");
        ASSERT_EQ(chdir(files.dir.path().c_str()), 0);
    }
    void TearDown() override {
        // The old directory is restored here because the member files is destroyed only after
        // TearDown; by then the process must no longer stand inside the temporary directory.
        ASSERT_EQ(chdir(cwd), 0);
        TutorialScript::TearDown();
    }
    char cwd[4096] = {};
};

TEST_F(TutorialRecording, ThreeHundredSubTicksRecordCount300AndReplay299) {
    TutorialStartMouseSave("walk");
    ASSERT_TRUE(TutorialMouseSave);
    // Each pass does what one sub-tick does while recording: advance the counter, then sample the
    // mouse. The rising x makes every sample recognisable in the replay.
    for (int i = 0; i < 300; ++i) {
        ++TutorialCounter;
        Mouse_Akt_x = 1000 + i;
        Mouse_Tutorial_Kezel();
    }
    TutorialStopMouseSave();
    EXPECT_FALSE(TutorialMouseSave);
    std::ifstream in(files.dir.file("tutorial/saved/walk.mou"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4u + 300u * 13u);
    // 0x012c is 300, low byte first. The length 4 is given because the text contains zero bytes,
    // at which a plain literal would end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x2c\x01\0\0", 4));

    files.write("dataraw/tutorial/t/walk.mou", bytes);
    start(R"(<PLAYMOUSE "walk.mou"> <WAITFORMOUSE> <GIVE MONEY 1> <COUNT 9999>)");
    std::vector<int> seen;
    const double money = Money[1];
    // The money is the sign that WAITFORMOUSE has passed, and 400 bounds the loop if it never
    // does. The mouse is handled before the script, so the replay can begin only in the pass after
    // PLAYMOUSE was read.
    for (int i = 0; i < 400 && Money[1] == money; ++i) {
        ++TutorialCounter;
        Mouse_Tutorial_Kezel();
        // Position 0 and the end position are left out, so a replay of 300 records is seen at
        // positions 1 to 299, which gives 299 values.
        if (TutorialActMouseAllapot > 0 && TutorialActMouseAllapot < TutorialActMouseAllapotMax)
            seen.push_back(Mouse_Akt_x);
        TutorialFrissit();
    }
    ASSERT_EQ(seen.size(), 299u);
    EXPECT_EQ(seen.front(), 1000) << "record 1 holds the first sampled sub-tick";
    EXPECT_DOUBLE_EQ(Money[1], money + 1) << "WAITFORMOUSE passed at the end of the replay";
}

TEST_F(TutorialRecording, FiveKeysInOneSubTickKeepTheFirstFourInTheFile) {
    TutorialStartMouseSave("keys");
    ++TutorialCounter;
    // This first sample comes before any key is pressed. The keys read after it are recorded in
    // record 1.
    Mouse_Tutorial_Kezel();
    for (int key : {'a', 'b', 'c', 'd', 'e'}) {
        // The keys are put straight into the ring buffer, as typing would do: write at fk_to, then
        // advance it with wrap-around.
        FKBuf[fk_to] = key;
        FKVirt[fk_to] = FKVIRT_CHAR;
        fk_to = (fk_to + 1) % FKBUF_SIZE;
    }
    // ReadNext takes one key per call from the buffer. The limit of four applies to the recording
    // only, so the fifth key still reaches the program.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ReadNext()) << "every key is delivered";
    ++TutorialCounter;
    Mouse_Tutorial_Kezel();
    TutorialStopMouseSave();
    std::ifstream in(files.dir.file("tutorial/saved/keys.mou"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4u + 13u + 33u) << "record 0 without keys, record 1 with them";
    // The offset skips the count, record 0 and the 13 leading bytes of record 1. What remains are
    // 4 kinds, all 0 for characters, and the four keys.
    const std::string keys = bytes.substr(4 + 13 + 13, 20);
    EXPECT_EQ(keys, std::string("\0\0\0\0a\0\0\0b\0\0\0c\0\0\0d\0\0\0", 20));
}

TEST_F(TutorialRecording, StartIsRefusedDuringARun) {
    start("<COUNT 9999>");
    TutorialStartMouseSave("no");
    EXPECT_FALSE(TutorialMouseSave);
}

// --- Demo overlay ---------------------------------------------------------------------------------------------------

TEST_F(TutorialScript, TheOpeningTakes250SubTicks) {
    // The overlay works only while SelfPlaying is set; mode 1 is the opening and mode 2 the
    // closing.
    SelfPlaying = true;
    DemoMode_Mode = 1;
    DemoMode_Frame = 0;
    int n = 0;
    while (DemoMode_Mode == 1 && n < 1000) {
        DemoMode_Frissit();
        ++n;
    }
    EXPECT_EQ(n, 250);
    EXPECT_EQ(DemoMode_Frame, 20);
}

TEST_F(TutorialScript, TheClosingHoldsTheEndPicturesLonger) {
    struct Case {
        const char* picture;
        int frames;
    } cases[] = {{"19_coming_soon.bmp", 10}, {"18_qtv.bmp", 10}, {"03_colony.bmp", 3}};
    SelfPlaying = true;
    for (const Case& c : cases) {
        std::strcpy(DemoMode_TexturaNev, c.picture);
        DemoMode_Mode = 2;
        DemoMode_FrameKilepes = 38;
        int subticks = 0;
        // The closing has two phases. DemoMode_Frissit first counts DemoMode_FrameKilepes down to
        // 0, taking 5 sub-ticks for each of the 38 steps, 190 in all, whatever the picture.
        while (DemoMode_FrameKilepes > 0 && subticks < 1000) {
            DemoMode_Frissit();
            ++subticks;
        }
        EXPECT_EQ(subticks, 190);
        int frames = 0;
        // Then DemoMode_Poll holds the picture for a number of calls that depends on its name, 10
        // for the two end pictures and 3 for the colony one, until the mode leaves 2.
        while (DemoMode_Mode == 2 && frames < 100) {
            DemoMode_Poll();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.picture;
    }
}

TEST_F(TutorialScript, WithoutTheDemoNoOverlayIsAdded) {
    SelfPlaying = false;
    // Mode 2 would otherwise let the closing run on; with SelfPlaying off, all three calls must
    // leave it as it is.
    DemoMode_Mode = 2;
    DemoMode_Init();
    DemoMode_Frissit();
    DemoMode_Poll();
    EXPECT_EQ(DemoMode_Mode, 2);
    EXPECT_FALSE(DemoMode_MainMeshIdKilepesBetolve);
}

} // namespace
