// Game starts: the campaign of the race choice, the developer file, the local set-ups and the race text box.
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/game_setups.h"

#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/video_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared ground for the game starts: the globals are reset before and after each test, and the
// starts see a temporary asset folder and a clock that stands still. Both members are constructed
// before SetUp and destroyed after TearDown, so the resets run while they exist.
class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The developer file under its exact name, backslash and all.
    void developer_file(const std::string& text) { folder.write("init\\init", text); }

    static std::vector<int64_t> stories() {
        // The stories queued to begin after the next story check.
        const std::vector<int32_t> queued = StartVodor.Azonositok();
        // Widened to 64 bits so that the result compares directly with the int64_t vectors the
        // tests expect.
        return std::vector<int64_t>(queued.begin(), queued.end());
    }

    testsupport::asset_folder_t folder;
    // Deliberately no multiple of 50, so that rounding down (to 123450) can be told from taking
    // the tick count as it is (123457).
    testsupport::FakeClock clock{123457};
};

TEST_F(GameStart, TheCampaignTakesTheChosenRaceAndDifficultyAndPlaysItsIntro) {
    // The race choice counts from 0 and maps to the odd empires: 0, 1, 2 become 1, 3, 5. The
    // difficulty choice does not rise with its index: 0 gives 1, 1 gives 4 and 2 gives 2.
    struct Case {
        int race, choice, difficulty, empire;
        const char* intro;
    };
    for (const Case c : {Case{0, 0, 1, 1, "intro_human.bik"}, Case{1, 2, 2, 3, "intro_politikus.bik"},
                         Case{2, 1, 4, 5, "intro_brutal.bik"}}) {
        SCOPED_TRACE(c.intro);
        Legacy_ResetAll();
        // Both conditions of a start: one has been asked for, and the spread has reached 100. The
        // end of this test takes away one at a time.
        FajValasztasStartGame = true;
        FajVSzetnyilas = 100;
        FajValasztasSelectedRace = c.race;
        FajValasztasNehezsegiSzint = c.choice;
        const std::vector<std::string> videos = testsupport::videos_opened([] { CampaignGameStart(); });
        EXPECT_EQ(Nehezseg, c.difficulty);
        EXPECT_EQ(EN, c.empire);
        EXPECT_EQ(PlayerKi[c.empire], 1);
        EXPECT_EQ(ProgramPlayers, 8);
        EXPECT_EQ(ProgramPlayers2, 18);
        EXPECT_EQ(PlayerFaj[16], 3);
        EXPECT_STREQ(PlayerNev[2], static_cast<const char*>(Faj_Nev[2]));
        // A fatal check, because back() on an empty vector is undefined. Only the last video
        // opened has to be the race's intro; others may come before it.
        ASSERT_FALSE(videos.empty());
        EXPECT_EQ(videos.back(), c.intro);
        // Without a developer file: story 400, and the clocks at the tick count rounded down to 50 ms.
        EXPECT_EQ(stories(), std::vector<int64_t>{400});
        EXPECT_EQ(OldIdo, 123450);
        EXPECT_EQ(OldIdo2, 123450);
        EXPECT_TRUE(ProgramNowStarting);
        // The local game's turns run from turn 10.
        EXPECT_TRUE(GameStarted && KapcsolatEl && SuperVisor);
        EXPECT_EQ(Multi_ido, 10);
    }
    EXPECT_EQ(SetupFejlesztoiMag(), 123457); // the seed is the tick count

    // Not yet at full spread, or no start running: nothing happens.
    Legacy_ResetAll();
    // Each call lacks one condition, first the full spread and then the request. Neither may start
    // a game, so the single check after both is enough.
    FajValasztasStartGame = true;
    FajVSzetnyilas = 99;
    CampaignGameStart();
    FajValasztasStartGame = false;
    FajVSzetnyilas = 100;
    CampaignGameStart();
    EXPECT_FALSE(GameStarted);
}

TEST_F(GameStart, TheDeveloperStoryAndSeedReplaceTheUsualOnes) {
    developer_file("story=412\nrnd=77\n");
    FajValasztasStartGame = true;
    FajVSzetnyilas = 100;
    FajValasztasSelectedRace = 0;
    // ReadDebugData is not called here, so the campaign start has to read the file by itself. The
    // queue must then hold 412 alone, not 412 beside the usual 400.
    CampaignGameStart();
    EXPECT_EQ(stories(), std::vector<int64_t>{412});
    EXPECT_EQ(SetupFejlesztoiMag(), 77);
}

TEST_F(GameStart, TheCampaignScreenIsRequestedOnceTheStartAnimationEnds) {
    // The start screen differs from the current screen 15, so the request shows as a change of
    // AktKep. At spread 99 it must still be 15.
    STARTSCREEN = 2;
    AktKep = 15;
    FajValasztasStartGame = true;
    FajVSzetnyilas = 99;
    CheckCampaignGameStart();
    EXPECT_EQ(AktKep, 15);
    FajVSzetnyilas = 100;
    CheckCampaignGameStart();
    EXPECT_EQ(AktKep, 2);
    EXPECT_TRUE(Atlepes);
}

TEST_F(GameStart, TheDeveloperFileSetsItsSwitchesLineByLine) {
    struct Case {
        const char* text;
        int entry;
        int32_t before, after;
    };
    // The value before is chosen so that a write can be told from no write: a key without '='
    // leaves 5 alone, while "rnd=" turns 9 into 0. Keys match in either case, a number ends at its
    // first other character, and one too large is held at INT32_MAX. The AI key works in reverse:
    // 0 sets DEBUG_AI_OFF and 2 clears it.
    const Case cases[] = {
        {"AI=0\n", DEBUG_AI_OFF, 0, 1},
        {"ai=2\r\n", DEBUG_AI_OFF, 1, 0},
        {"story\n", DEBUG_START_STORY, 5, 5}, // no '=': ignored
        {"Story=17\r\n", DEBUG_START_STORY, 0, 17},
        {"rnd=\n", DEBUG_RND, 9, 0},
        {"rnd=12abc\n", DEBUG_RND, 0, 12},
        {"speed=1\n", DEBUG_SPEED, 0, 1},
        {"measure=1\nscenedit=1\n", DEBUG_MEASURE, 0, 1},
        {"scenedit=1\n", DEBUG_SCENEDIT, 0, 1},
        {"savescenario=1", DEBUG_SCENARIO, 0, 1},
        {"colour=3\nrnd=4\n", DEBUG_RND, 0, 4}, // unknown keys are skipped
        {"rnd=99999999999\n", DEBUG_RND, 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        developer_file(c.text);
        // DebugData is not reset between the cases, so the entry under test is preset each time.
        DebugData[c.entry] = c.before;
        ReadDebugData();
        EXPECT_EQ(DebugData[c.entry], c.after);
    }
    // Without the file nothing changes.
    std::remove("init\\init");
    DebugData[DEBUG_RND] = 3;
    ReadDebugData();
    EXPECT_EQ(DebugData[DEBUG_RND], 3);
}

TEST_F(GameStart, ASkirmishPlaysItsRaceAndTakesDifficultyThreeAsFour) {
    struct Case {
        int race, difficulty, played;
    };
    // Only 3 is changed, to 4; the difficulties 1, 2 and 4 pass through as given. The races cover
    // both ends of the range, 1 and 8.
    for (const Case c : {Case{5, 3, 4}, Case{2, 4, 4}, Case{1, 1, 1}, Case{8, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << ", difficulty " << c.difficulty);
        Legacy_ResetAll();
        SetScirmishGameOptions(c.race, 3, 1, 2, 60, 50000, c.difficulty, 2);
        EXPECT_EQ(EN, c.race);
        EXPECT_EQ(PlayerKi[c.race], 1);
        EXPECT_EQ(Nehezseg, c.played);
        EXPECT_EQ(HanyGepiJatekos, 3);
        EXPECT_EQ(ScrirmishPlanetNumber, 60);
        EXPECT_EQ(ScrirmishStartingMoney, 50000);
        EXPECT_EQ(NewgameRandomID, 1);
        EXPECT_TRUE(ProgramNowStarting);
        EXPECT_TRUE(GameStarted && KapcsolatEl && !MultiPlayerMode);
        EXPECT_EQ(Multi_ido, 10);
        EXPECT_EQ(new_data.current.id, c.race) << "the own turn data is the chosen empire's";
        // The reset at the top of each case matters here: without it the empire played in the case
        // before could still be marked with 1.
        for (int e = 1; e <= 8; ++e) {
            if (e != c.race) {
                EXPECT_NE(PlayerKi[e], 1);
            }
        }
    }
}

TEST_F(GameStart, AScenarioThatFailsToLoadIsReportedAndNotStarted) {
    folder.write("dataraw/scenario/broken.scn", "EN 1\r\n\r\nFleet 1 1 1\r\nFleet 2 2 1\r\n");
    folder.write("dataraw/scenario/good.scn", "EN 1\r\nPlayerFaj 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2\r\n");
    // The path is given relative to dataraw, under which the files were written.
    EXPECT_FALSE(Betolt_Scenario("scenario/broken.scn"));
    EXPECT_STREQ(ScenarioLoadReport, "Scenario load failed:Error in line 4: Last fleet empty");
    EXPECT_FALSE(ProgramNowStarting);

    Legacy_ResetAll();
    EXPECT_TRUE(Betolt_Scenario("scenario/good.scn"));
    EXPECT_STREQ(ScenarioLoadReport, "");
    EXPECT_EQ(EN, 1);
    // The file lists seventeen values, sixteen times 1 and then 2. They fill the array from index
    // 1, so the last one lands in [17].
    EXPECT_EQ(PlayerFaj[17], 2);
    EXPECT_TRUE(ProgramNowStarting);
    // Neither this value nor the countdown below is in the file: a loaded scenario needs them in
    // place all the same.
    EXPECT_EQ(Talalmanyok[147].rNeeded[2], 7);
    EXPECT_EQ(Warfare[0].endcountdown, -1);
}

TEST_F(GameStart, TheRaceZonesStandOnlyAtFullSpreadOnTheMenu) {
    AktKep = 15;
    Mode_Fajvalasztas = true;
    FajVKINYITVA = true;
    struct Case {
        float spread;
        bool chosen, zones;
    };
    // 99.9 shows that nearly open is not enough, and the last case that a chosen race removes the
    // zones even at full spread.
    for (const Case c : {Case{100, false, true}, Case{99.9f, false, false}, Case{50, false, false}, Case{100, true, false}}) {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread << (c.chosen ? ", a race chosen" : ""));
        FajVSzetnyilas = c.spread;
        FajValasztasFajKivalasztva = c.chosen;
        FajValasztasSelectedRace = c.chosen ? 1 : -1;
        // The zones are switched on first, so finding one off proves that the call switched it
        // off.
        for (int z = 14; z <= 16; ++z) Mouse_Szoveg_On(z);
        ForgatFajvalasztasDolgai();
        for (int z = 14; z <= 16; ++z) EXPECT_EQ(Mouse_Szoveg_OnOff_Lekerdez(z), c.zones) << "zone " << z;
    }
    // Not on the main menu: nothing is placed, the zones stay as they were.
    AktKep = 2;
    // Everything but the screen now favours the zones, and they start switched off. A call that
    // ignored AktKep would switch them on.
    FajVSzetnyilas = 100;
    FajValasztasFajKivalasztva = false;
    Mouse_Szoveg_Off_Range(14, 16);
    ForgatFajvalasztasDolgai();
    EXPECT_FALSE(Mouse_Szoveg_OnOff_Lekerdez(14));
}

// --- The race text box ---------------------------------------------------------------------------------------------

std::string row_text(int i) {
    // A row is built from all its cells and then loses its trailing blanks, so expectations need
    // no padding to the full width. Leading blanks stay and would show up in a comparison.
    std::string s;
    for (const FajInfoCella& c : FajInfoTomb[i]) s += c.c;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Adds a way to type a whole text into the race box. The rows fill from the bottom, so a short
// text ends in row 4 with empty rows above it.
class RaceText : public GameStart {
protected:
    // Runs the teleprinter until the queue is empty and answers the five rows.
    static std::vector<std::string> typed(const char* text) {
        std::snprintf(FajInfo[0], sizeof FajInfo[0], "%s", text);
        // Clears the rows and the queue before the text is queued, so nothing is left from an
        // earlier call in the same test.
        InitKiirInfoSzoveg();
        InfoBelerakSzoveg(0);
        // The limit keeps a queue that never empties from hanging the test; the rows compared
        // afterwards would then show the failure.
        for (int step = 0; step < 10000 && FajInfoQueueLen > 0; ++step) FrissitFajInfoSzoveg();
        std::vector<std::string> rows;
        for (int i = 0; i < FAJINFO_SOROK; ++i) rows.push_back(row_text(i));
        return rows;
    }
};

TEST_F(RaceText, WordsWrapAtTheLineEndAndLongWordsBreak) {
    const std::string a(45, 'a');
    // "bbbbbbbbbb" no longer fits after 46 columns: it starts the next line.
    EXPECT_EQ(typed((a + " bbbbbbbbbb").c_str()),
              (std::vector<std::string>{"", "", "", a, "bbbbbbbbbb"}));
    // A word longer than a line fills the line and goes on in the next.
    const std::string w(60, 'w');
    // "x" stays alone in its row because the long word starts on a new one, where it fills 50
    // columns and leaves 10 for the next.
    EXPECT_EQ(typed(("x " + w).c_str()), (std::vector<std::string>{"", "", "x", w.substr(0, 50), w.substr(50)}));
    const std::string v(55, 'v');
    // At the start of a row there is nothing to move away from, so 55 letters split into 50 and 5
    // without an empty row first.
    EXPECT_EQ(typed(v.c_str()), (std::vector<std::string>{"", "", "", v.substr(0, 50), v.substr(50)}));
}

TEST_F(RaceText, CarriageReturnsFeedLinesAndLeadingBlanksAreDropped) {
    // The first return ends the row of "one", and the second leaves an empty row before "two".
    EXPECT_EQ(typed("one\r\rtwo"), (std::vector<std::string>{"", "", "one", "", "two"}));
    EXPECT_EQ(typed("one\r   two"), (std::vector<std::string>{"", "", "", "one", "two"}));
    // '#' marks, and a letter between two of them, do not count towards a word's length: "#x#y" measures 2 and
    // starts in the last two columns (counted in full it would start the next line).
    const std::string a(47, 'a');
    // 47 letters and a blank use 48 of the 50 columns. The measured length of 2 fits, but the word
    // takes four cells, so "#x" fills the row and "#y" goes on in the next.
    const auto rows = typed((a + " #x#y").c_str());
    EXPECT_EQ(rows[3], a + " #x");
    EXPECT_EQ(rows[4], "#y");
}

TEST_F(RaceText, TheCounterStopsWhileClosingButLettersKeepFading) {
    std::snprintf(FajInfo[1], sizeof FajInfo[1], "%s", "abc");
    InitKiirInfoSzoveg();
    InfoBelerakSzoveg(1);
    FrissitFajInfoSzoveg();
    FrissitFajInfoSzoveg();
    // Two updates have typed one letter, which stands at full brightness in the first cell of the
    // bottom row.
    ASSERT_EQ(FajInfoSorPtr, 1);
    EXPECT_FLOAT_EQ(FajInfoTomb[4][0].fenyes, 1);
    Mode_Fajvalasztas_Becsukas = true;
    // Twenty more updates would type further letters if closing did not hold the counter. The
    // letter already shown still dims, from 1 to about 0.5.
    for (int i = 0; i < 20; ++i) FrissitFajInfoSzoveg();
    EXPECT_EQ(FajInfoSorPtr, 1);
    EXPECT_NEAR(FajInfoTomb[4][0].fenyes, 0.5f, 0.051f);
    // Restarting the text clears all five rows at once.
    InitKiirInfoSzoveg();
    for (int i = 0; i < FAJINFO_SOROK; ++i) EXPECT_EQ(row_text(i), "");
    EXPECT_EQ(FajInfoQueueLen, 0);
}

TEST_F(RaceText, TheTextsLoadBetweenTheirMarkersQuotes) {
    const std::string long_text(1500, 'x');
    folder.write("dataraw/text/fajinfo.txt", "Empire 01 \"First race\r\rtext.\"\nEmpire 03 \"" + long_text + "\"\n");
    // Old content in the slot whose marker is absent from the file, to prove that loading empties
    // it. Marker 01 belongs to index 0, so 02 is the one left out.
    std::strcpy(FajInfo[1], "stale");
    LoadFajInfoText();
    EXPECT_STREQ(FajInfo[0], "First race\r\rtext.");
    EXPECT_STREQ(FajInfo[1], ""); // no marker: an empty text
    EXPECT_EQ(std::strlen(FajInfo[2]), size_t(FAJINFO_MERET - 1)); // cut to the buffer
    InfoBelerakSzoveg(2);
    // Every character of the shortened text is queued, but not the terminating zero.
    EXPECT_EQ(FajInfoQueueLen, FAJINFO_MERET - 1);

    int at = -5;
    // The search begins at index 2, so the match at 1 is passed over and the one at 4 is found.
    // From 5 only "c" is left, which is no match.
    EXPECT_EQ(SearchText("abcabc", "bc", 2, 6, &at), 1);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(SearchText("abcabc", "bc", 5, 6, &at), 0);
    EXPECT_EQ(at, 4); // unchanged
    // The end limits the whole match, not just its start: "abc" begins at 0 but would run past the
    // end at 2.
    EXPECT_EQ(SearchText("abcabc", "abc", 0, 2, &at), 0);
}

} // namespace
