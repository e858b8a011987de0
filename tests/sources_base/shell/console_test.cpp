/*
 * Drives the in-game console with typed lines and checks what each does to the global game state.
 * A line goes through the fixture's run() into ExecuteString, and the effects are read back from
 * the on-screen message log, from Multi_SendLog, where outgoing network commands are recorded, and
 * from the world tables. Since that state is global, each test starts from a reset and a freshly
 * built three-empire world, and loops clear the log before a line whose message or silence they
 * check. A second fixture adds another human player and the host role, under which typed lines
 * also become chat and cheats are refused.
 */
#include "sources_base/network/multi_link.h"
#include "sources_base/shell/console.h"
#include "tests/support/fake_relay.h"
#include "tests/support/story_probe.h"

#include "kxlib/Multiplatform/DataManager.h"
#include "sources_base/diplomacy/diplomac_state.h"

#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/frame_driver.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/messages/messages.h"
#include "sources_base/research/research.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_data.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/colony_terrain.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"
#include "tests/support/video_probe.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The fixture world (empire 1 the local player, 2 and 3 computer players) with debugging allowed, planet 2 and
// a fleet of empire 2 current.
class Console : public ::testing::Test {
protected:
    // The reset must come first: the state lives in globals, so values of an earlier test would
    // otherwise leak in. The current planet and fleet are chosen last because they refer to the
    // world just built; AktFleet takes the index that fleet_with_ships returns for a fleet at (50,
    // 60).
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture(3);
        DEBUGLEHET = true;
        AktPlanet = 2;
        AktFleet = testsupport::fleet_with_ships(2, 50, 60, {testsupport::fixture::HARCOS});
    }
    // Resets again on the way out, so that tests outside this fixture do not inherit the debugging
    // flag or the changed world.
    void TearDown() override { Legacy_ResetAll(); }

    // Runs one line; answers the text as the interpreter left it.
    static std::string run(const char* text) {
        // ExecuteString gets a writable copy because it may edit the line in place, as it does
        // when it cuts "story 12/3" down to "story 12". Text beyond 199 characters would be
        // truncated here before the interpreter saw it.
        char line[200];
        std::snprintf(line, sizeof line, "%s", text);
        ExecuteString(line);
        return line;
    }
    // The newest line of the on-screen message log (the first line after clear_log lands there unshifted).
    static std::string last_message() { return static_cast<const char*>(Szovegek[7]); }
    // Texts and colours are parallel arrays, so slot 7 here belongs to the line that
    // last_message() returns.
    static int last_colour() { return SzovegSzin[7]; }
    // Looks at slot 7 alone, so it tells something about a command only if the slot was empty
    // beforehand, after a reset or clear_log().
    static bool no_message() { return Szovegek[7].IsEmpty(); }
    // Clears both arrays together; a text or colour left by the previous line could otherwise
    // satisfy the next expectation.
    static void clear_log() {
        for (CString& line : Szovegek) line = "";
        for (int32_t& colour : SzovegSzin) colour = 0;
    }
    // The terminating zero is included because the texts are sent with it: bytes("debug") has six
    // elements, not five.
    static std::vector<uint8_t> bytes(const char* text) { return {text, text + std::strlen(text) + 1}; }
};

// The keyword is recognised by its first three letters in either case, and the number is read from
// index 4. In "kil 3" that index holds the digit itself, in "kill 3" the blank before it, which is
// skipped, and in "killer 3" the letter 'e', which yields 0.
TEST_F(Console, KillAndItsShortFormsKillTheEmpireNamedFromTheFifthCharacter) {
    for (const char* line : {"kill 3", "kil 3", "KIL 3", "killer 3"}) {
        SCOPED_TRACE(line);
        // Revived on each pass, since the line before has already killed it.
        BirodalomEl[3] = 1;
        run(line);
        if (std::strcmp(line, "killer 3") == 0) {
            // Its fifth character is no digit or blank: it reads 0, which names no empire.
            EXPECT_EQ(BirodalomEl[3], 1);
            EXPECT_EQ(last_message(), Console_NoSuchEmpire);
        } else {
            EXPECT_EQ(BirodalomEl[3], 0);
        }
    }
}

TEST_F(Console, LinesReachTheServiceTheyName) {
    AktTerv = 4;
    StarmapMode = 1;
    // "ANIM n" plays the video that keyed text n of group 6 names.
    StrTab[0].id = 6 * 65536 + 3;
    // The id of this entry packs the group into the upper 16 bits and the text number into the
    // lower ones: 6 * 65536 + 3 = 393219, which "ANIM 3" finds as text 3 of group 6.
    StrTab[0].text = "misc/end_victory.bik";
    StrTabMut = 1;
    EXPECT_EQ(testsupport::videos_opened([] { run("ANIM 3"); }), std::vector<std::string>{"misc/end_victory.bik"});
    // Without a number, the name that follows.
    EXPECT_EQ(testsupport::videos_opened([] { run("ANIM misc/end_gameover.bik"); }),
              std::vector<std::string>{"misc/end_gameover.bik"});
    // "des" hides "destroy", and "desynch": the current planet is destroyed, its owner gone and hidden from all.
    for (const char* line : {"destroy", "desynch"}) {
        SCOPED_TRACE(line);
        // Both values are restored on each pass, because "destroy" has already set the owner to 0
        // and the exploration to -1 when "desynch" runs.
        Bolygok[2].pTulaj = 2;
        Bolygok[2].pFelderites[1] = 1;
        run(line);
        EXPECT_EQ(Bolygok[2].pTulaj, 0);
        EXPECT_EQ(Bolygok[2].pFelderites[1], -1);
    }
    // Emptied so that the size check counts what "r2" sends and nothing from the lines above. "r2"
    // is a command of its own, apart from "r", which develops inventions directly.
    Multi_SendLog.clear();
    run("r2");
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 49);
    EXPECT_EQ(Multi_SendLog[0].empire, 1);
}

// The target's y is the planet's y negated: a planet at (300, 100) gives the target (300, -100).
// Code that sets a map target has to keep this flip.
TEST_F(Console, KozepreCentresTheMapOnTheSelectedPlanet) {
    StarmapMode = 1; // planet 2 at (300, 100)
    run("kozepre");
    EXPECT_TRUE(TargetMozogj);
    EXPECT_EQ(TargetFrame, 8);
    EXPECT_FLOAT_EQ(TargetXStart, 300);
    EXPECT_FLOAT_EQ(TargetYStart, -100);
}

TEST_F(Console, MegismerMakesTheEmpireAContact) {
    run("megismer "); // the blank is part of the keyword; no number meets empire 0
    EXPECT_EQ(KigyujtPlayerek(), 0);
    run("megismer 2");
    EXPECT_EQ(BirodalomIsmeri[1][2], 1);
    // Read before KigyujtPlayerek is called again, so that it shows the contact as the command
    // left it and not as a fresh gathering by the test would.
    EXPECT_EQ(GetPlayerNr(0), 2);
    EXPECT_EQ(KigyujtPlayerek(), 1);
}

// Two letters are enough for the keyword and the number starts at index 3: '5' in "sm 5", but 'l'
// in "smile", which reads as 0. Such a line still queues a message, of kind 0. An expiry of 0
// stands for none.
TEST_F(Console, SmQueuesAMessageThatNeverExpires) {
    const struct {
        const char* line;
        int kind;
    } cases[] = {{"sm 5", 5}, {"smile", 0}}; // "smile": no number at the fourth character
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // With the count at zero the new message lands in Uzenetek[0], where the checks below look
        // for it.
        UzenetekSzama = 0;
        run(c.line);
        ASSERT_EQ(UzenetekSzama, 1);
        EXPECT_EQ(Uzenetek[0].Fajta, c.kind);
        EXPECT_EQ(Uzenetek[0].Lejarat, 0);
    }
}

TEST_F(Console, CsekkReportsTheMessageFilesAndKeccsDoesNothing) {
    testsupport::LegacyDataDir data;
    data.write("dataraw/text/uzenetanim_" + std::to_string(EN) + ".txt", "Kind 0007\r\n01 !talk\r\n");
    // The list has to be loaded after the file is written. Its one entry, kind 0007, has neither a
    // MSG nor a TXT file in the temporary folder, which is what the report then names as 7.
    ReadUzenetAnimLista();
    const std::string report = data.dir.file("faj_" + std::to_string(EN) + "_messages_errors.txt");
    const uint64_t before = testsupport::WorldHash();
    // "keccs" runs before "csekk", because the latter creates the report whose absence is checked
    // here.
    run("keccs");
    EXPECT_FALSE(std::ifstream(report).good());
    run("csekk");
    EXPECT_EQ(testsupport::read_file(report), "Report on missing filenames:\n\nNo MSG or TXT file for uzenet: 7\n");
    // Taken after both lines, so neither the silent command nor the report may touch the world.
    EXPECT_EQ(testsupport::WorldHash(), before);
}

// These are near misses. "debugx" shows that "debug" is not matched by its beginning as "kil" is,
// "megismer" lacks the blank that belongs to its keyword, and the empty line must pass through
// without effect.
TEST_F(Console, LinesThatMatchNothingDoNothing) {
    const uint64_t before = testsupport::WorldHash();
    Multi_SendLog.clear();
    const std::vector<std::string> videos = testsupport::videos_opened([] {
        for (const char* line : {"debugx", "megismer", "hello", "", "exception"}) run(line);
    });
    EXPECT_TRUE(videos.empty());
    EXPECT_TRUE(Multi_SendLog.empty()); // no command went to the game
    for (size_t i = 0; i < std::size(DebugData); ++i) EXPECT_EQ(DebugData[i], 0) << i;
    EXPECT_TRUE(no_message());
    EXPECT_FALSE(DEBUGX);
    EXPECT_EQ(testsupport::WorldHash(), before);
}

// In single player a refused line leaves no trace: no message is sent, whereas the multiplayer
// fixture sees its lines go out as chat.
TEST_F(Console, WithoutDebuggingASinglePlayerLineIsDropped) {
    DEBUGLEHET = false;
    run("kil 3");
    run("debug");
    EXPECT_EQ(BirodalomEl[3], 1);
    EXPECT_FALSE(DEBUGX);
    EXPECT_TRUE(Multi_SendLog.empty());
}

// "s" is the short form of "story". Both lines start their story at once, so two stories are
// running when "win" ends one of them.
TEST_F(Console, StoryLinesReachTheStoryEngine) {
    StarmapMode = 1;
    run("story 12");
    run("s 7");
    for (int id : {12, 7}) {
        EXPECT_TRUE(st_Story(id, 0)) << id;
        EXPECT_TRUE(st_StoryStart(id)) << id; // started at once, its set-up still to run
    }
    // Story 12 has to be running for this. Winning takes it out of the running stories, puts it
    // into HistoryVodor and pairs it with 1 in VegzesVodor.
    run("win 12");
    EXPECT_FALSE(st_Story(12, 0));
    EXPECT_TRUE(HistoryVodor.isElem(12));
    EXPECT_EQ(VegzesVodor.GetDual(12), 1);
    run("dcounter 9");
    EXPECT_EQ(st_szGet(9), 1);
    run("dnames"); // the three stars make one group
    EXPECT_EQ(st_vGet(500), 1);
}

// The number behind the slash is stored first and the line is ended at the slash; what remains is
// handled as an ordinary "story 12". The returned text shows the cut because run() hands back the
// edited buffer.
TEST_F(Console, StoryWithASlashSetsTheSkipNumberAndCutsTheLine) {
    EXPECT_EQ(run("story 12/3"), "story 12");
    EXPECT_EQ(Story_SkipFirst, 3);
    EXPECT_TRUE(st_Story(12, 0));
}

// "jump 2" takes 100 off a running counter: 500 becomes 400, while 60 would fall to -40 and is
// held at 1. Values of -1 and 0 do not count as running and stay as they are, so a jump never
// wakes a stopped counter.
TEST_F(Console, JumpShortensRunningCountersButNeverBelowOne) {
    sHanySzamlalo = 4;
    sSzamlalok[1] = {5, 60};
    sSzamlalok[2] = {6, 500};
    sSzamlalok[3] = {7, -1};
    sSzamlalok[4] = {8, 0};
    run("jump 2");
    EXPECT_EQ(sSzamlalok[1].ido, 1);
    EXPECT_EQ(sSzamlalok[2].ido, 400);
    EXPECT_EQ(sSzamlalok[3].ido, -1);
    EXPECT_EQ(sSzamlalok[4].ido, 0);
    // The number is larger than a 32-bit integer can hold. It must still act as a very long jump,
    // ending at 1, and not wrap round into a negative one that would lengthen the counter.
    run("jump 99999999999");
    EXPECT_EQ(sSzamlalok[2].ido, 1);
}

TEST_F(Console, MoneyIsBookedAsIncomeOfTheLocalEmpire) {
    const double before = Money[1];
    run("m 500");
    EXPECT_DOUBLE_EQ(Money[1], before + 500);
}

TEST_F(Console, NumbersOutsideTheTablesAreRefusedInColourSix) {
    // Two kinds of range are checked. "kill", "megismer", "seten", "setgfx" and "xchg" are refused
    // for a number in the line; "dgazd", "dlakossag", "ddelp", "destroy", "ddelf" and "dgo" are
    // refused because the current planet or fleet is out of range, whatever number was typed.
    const struct {
        const char* line;
        int planet, fleet;
        const char* message;
    } cases[] = {
        {"kill 19", 2, 0, Console_NoSuchEmpire},
        {"kill -1", 2, 0, Console_NoSuchEmpire},
        {"megismer 19", 2, 0, Console_NoSuchEmpire},
        {"seten 9", 2, 0, Console_NoSuchEmpire},
        {"setgfx 0", 2, 0, Console_NoSuchEmpire},
        {"xchg 1 201", 2, 0, Console_NoSuchPlanet},
        {"dgazd 5", 0, 0, Console_NoSuchPlanet},
        {"dlakossag 5", 300, 0, Console_NoSuchPlanet},
        {"ddelp", -4, 0, Console_NoSuchPlanet},
        {"destroy", 201, 0, Console_NoSuchPlanet},
        {"ddelf", 2, 99, Console_NoSuchFleet},
        {"dgo", 2, -1, Console_NoSuchFleet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        AktPlanet = c.planet;
        // A fleet of 0 in the table means that AktFleet is left as it stands.
        if (c.fleet) AktFleet = c.fleet;
        // The hash is taken after the current planet and fleet are set, so that only the command's
        // own changes could alter it.
        const uint64_t before = testsupport::WorldHash();
        clear_log();
        run(c.line);
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(last_colour(), 6);
        EXPECT_EQ(testsupport::WorldHash(), before);
        EXPECT_EQ(EN, 1);
    }
}

// The population commands draw their +-300 from the C generator, which every peer seeds alike; the game's random
// streams are left alone.
TEST_F(Console, PopulationCommandsDrawTheirSpreadFromTheCGenerator) {
    Bolygok[2].pTulaj = 1;
    const struct {
        const char* line;
        int base;
    } cases[] = {{"dlakossag 5000", 5000}, {"dgenciv 7000", 7000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c_srand(1234);
        // The test draws the number the command will draw, then seeds again so that the command
        // gets the same one. The spread runs from -300 to 299, so "dlakossag 5000" gives 4700 to
        // 5299. An additional draw from the C generator ahead of this one in the command would
        // break the match.
        const int expected = c.base + c_rand() % 600 - 300;
        c_srand(1234);
        const uint32_t stream1 = RandSeed[1];
        run(c.line);
        EXPECT_EQ(Bolygok[2].pLakossag, expected);
        // The spread is not taken from the new game's stream (the civil buildings then choose on the story's).
        EXPECT_EQ(RandSeed[1], stream1);
    }
}

// Planet 1 starts at x = 100 and planet 2 at x = 300. After the swap "xchg 1" lacks its second
// number, and planet 1 staying at 300 shows that it neither swapped back nor took a default
// partner.
TEST_F(Console, XchgSwapsTwoPlanetsOnlyWhenBothNumbersAreRead) {
    run("xchg 1 2");
    EXPECT_EQ(Bolygok[1].px, 300.0f);
    EXPECT_EQ(Bolygok[2].px, 100.0f);
    run("xchg 1");
    EXPECT_EQ(Bolygok[1].px, 300.0f);
}

TEST_F(Console, FileNamesAllowOnlyLettersDigitsUnderscoreAndDash) {
    // The formation commands are dropped without a message unless slot 0 is active, so without
    // this line a bad name would give no refusal to check.
    spw[0].aktiv = true;
    const struct {
        const char* line;
        bool accepted;
    } cases[] = {
        {"spwsave good_Name-1", true},  {"spwsave ../x", false},   {"spwsave a/b", false},
        {"spwsave a.b", false},          {"spwsave ", false},       {"spwload %s%n", false},
        {"savetut ../../tut", false},    {"savetut rec_1", true},   {"mp2 %s%s%s", false},
        {"mp2 intro", true},             {"ctut ..", false},        {"ctut lesson-2", true},
        {"spwsave aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}, // 65 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        clear_log();
        // Each case starts with no tutorial and no recording. Otherwise the "ctut" and "savetut"
        // lines that pass would leave flags which make a later "savetut" be refused for another
        // reason than its name.
        TutorialStop(true);
        tutorialactpath[0] = 0;
        TutorialMouseSave = false;
        run(c.line);
        // A formation name that passes reaches the file (no "SPACEWAR" folder here: an error of saving).
        const bool formation = !no_message() && last_message().find("felallas") != std::string::npos;
        // Each command leaves its own trace when its name passes: a "felallas" message for the
        // formation commands, TutorialMouseSave for "savetut", tutorialactpath for "ctut" and
        // TutorialKellMp2 for "mp2". A refused name may leave none of the four.
        const bool passed_on = formation || TutorialMouseSave || tutorialactpath[0] || TutorialKellMp2[0];
        EXPECT_EQ(passed_on, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(last_message(), Console_BadFileName);
            EXPECT_EQ(last_colour(), 6);
        }
        TutorialKellMp2[0] = 0;
    }
}

TEST_F(Console, FormationFilesReportTheirOutcome) {
    // The user data folder with a file where its "spacewar" folder would go first, then without it.
    testsupport::TempHome home;
    DataManager::Terminate();
    const std::string folder = home.dir.file(".palevanegames/qtv/spacewar");
    // A plain file of this name keeps the folder from being created, which makes the first save
    // fail. Once it is removed, the same command can create the folder and write wedge.bin.
    home.dir.write(".palevanegames/qtv/spacewar", "");
    ASSERT_TRUE(spw[0].InitSpaceWar());
    spw[0].aktiv = true;
    run("spwsave wedge");
    // Each result is copied at once, because the next command puts its own line into the same log
    // slot.
    const std::string refused = last_message();
    const int refusedColour = last_colour();
    ASSERT_EQ(std::remove(folder.c_str()), 0);
    run("spwsave wedge");
    const std::string saved = last_message();
    const int savedColour = last_colour();
    const bool written = std::ifstream(folder + "/wedge.bin").good();
    // On the editor's board the saved file is found; another name is not.
    spacewareditormode = true;
    run("spwload wedge");
    const std::string loaded = last_message();
    run("spwload other");
    // Both the editor flag and DataManager are put back before the checks, so that the temporary
    // home's state does not outlast this test.
    spacewareditormode = false;
    DataManager::Terminate();
    EXPECT_EQ(refused, "Error saving felallas wedge");
    EXPECT_EQ(refusedColour, 6);
    EXPECT_EQ(saved, "felallas wedge saved");
    EXPECT_EQ(savedColour, 7);
    EXPECT_TRUE(written);
    EXPECT_EQ(loaded, "felallas wedge loaded");
    EXPECT_EQ(last_message(), "Error loading felallas other");
    EXPECT_EQ(last_colour(), 6);
}

// Two conditions are tried in turn: first both slots are active but slot 1 is shown, then slot 0
// is shown but inactive. Either one drops the line in silence, without a refusal in colour 6.
TEST_F(Console, FormationCommandsNeedTheShownSlotZeroActive) {
    AktSpaceWar = 1;
    spw[0].aktiv = spw[1].aktiv = true;
    run("spwload wedge");
    AktSpaceWar = 0;
    spw[0].aktiv = false;
    run("spwsave wedge");
    EXPECT_TRUE(no_message());
}

TEST_F(Console, TutorialToolsStartAndRefuseRecording) {
    // The typed name is set between a fixed beginning and ending: "intro" becomes
    // "Ncom_tutpintro.mp2". Nothing plays yet; the flag checked below asks for it when recording
    // starts.
    run("mp2 intro");
    EXPECT_STREQ(TutorialKellMp2, "Ncom_tutpintro.mp2");
    EXPECT_TRUE(TutorialKellMp2InditasRecordinghoz);
    EXPECT_EQ(last_message(), "The following file will be played while recording: Ncom_tutpintro.mp2");

    run("savetut first");
    EXPECT_TRUE(TutorialMouseSave);
    EXPECT_STREQ(TutorialMouseSaveFilename, "tutorial/saved/first.mou");
    EXPECT_EQ(last_message(), "Started tutorial recording. SHIFT + L.CLICK + R.CLICK to stop.");
    TutorialMouseSave = true;
    run("savetut second");
    EXPECT_EQ(last_message(), "Already recording tutorial!");
    EXPECT_EQ(last_colour(), 6);
    // Recording is switched off before the next try, so that the refusal comes from the active
    // tutorial and not from the recording check above.
    TutorialMouseSave = false;
    TutorialActive = true;
    run("savetut second");
    EXPECT_EQ(last_message(), "Cannot record because tutorial is already active!");
    // A refused recording must leave the file name of the first one alone, so the checks have to
    // come before the name is stored.
    EXPECT_STREQ(TutorialMouseSaveFilename, "tutorial/saved/first.mou");
    TutorialActive = false;

    // "ctut" stores the name as a folder, with a slash appended, so that file names can be added
    // to it directly.
    run("ctut lesson1");
    EXPECT_STREQ(tutorialactpath, "lesson1/");
    EXPECT_TRUE(TutorialActive);
    EXPECT_TRUE(TutorialKellCounterKirakas);
}

// Each line runs twice, taking its entry from 0 to 1 and back. For the battle, overrun, research
// and AI switches the entry means "off", so the message shows the opposite value: entry 1 prints
// "Battle: 0".
TEST_F(Console, SwitchesFlipAndShowTheirState) {
    const struct {
        const char* line;
        int entry;
        const char* message; // null: none
    } cases[] = {
        {"dbattle", DEBUG_BATTLE, "Battle: 0"}, // inverse: the battles are now off
        {"dgrbattle", DEBUG_GRBATTLE, "Battle: 0"},
        {"doverrun", DEBUG_OVERRUN, "SP Overrun: 0"},
        {"dgroverrun", DEBUG_GROVERRUN, "GR Overrun: 0"},
        {"dresearch", DEBUG_RESEARCH, "ResearchNeeded: 0"},
        {"dai", DEBUG_AI_OFF, "AI: 0"},
        {"dscenario", DEBUG_SCENARIO, "SaveScenario: 1"},
        {"dspeed", DEBUG_SPEED, "speed booster: 1"},
        {"dscenedit", DEBUG_SCENEDIT, "scenario edit: 1"},
        {"dero", DEBUG_ERO, nullptr},
        {"dspwar", DEBUG_SPWAR, nullptr},
        {"dirany", DEBUG_IRANY, nullptr},
        {"diranyfull", DEBUG_IRANYFULL, nullptr},
        {"dmouse", DEBUG_MOUSE, nullptr},
        {"dbox", DEBUG_BOX, nullptr},
        {"dmeasurements", DEBUG_MEASURE, nullptr}, // "dmea" is enough
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        clear_log();
        run(c.line);
        EXPECT_EQ(DebugData[c.entry], 1);
        // Entries without a message are compared with the empty string, which holds because the
        // log was cleared before the line ran.
        EXPECT_EQ(last_message(), c.message ? c.message : "");
        run(c.line);
        EXPECT_EQ(DebugData[c.entry], 0);
    }
    const bool green = KellZold;
    run("zold");
    EXPECT_NE(KellZold, green);
    run("shadow");
    EXPECT_EQ(last_message(), "Shadow of Obstacles: 1");
    const bool radar = OptionsKellRadarRange; // shows the new value, whatever the default
    run("radarrange");
    EXPECT_EQ(last_message(), radar ? "RadarRange: 0" : "RadarRange: 1");
}

// The order matters for "ddip" without a number: the entry still holds 7 from the line before, so
// 0 proves that the command wrote the random setting and did not just leave the entry alone.
TEST_F(Console, ForcedOutcomesShowTheirValue) {
    const struct {
        const char* line;
        int entry, value;
        const char* message;
    } cases[] = {
        {"ddip 1", DEBUG_DIP, 1, "Dip valasz:1 = no"},
        {"ddip 7", DEBUG_DIP, 7, "Dip valasz:7 = yes"},
        {"ddip", DEBUG_DIP, 0, "Dip valasz:0 = rnd"},
        {"dkem 3", DEBUG_KEM, 3, "Kem eredmeny:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        run(c.line);
        EXPECT_EQ(DebugData[c.entry], c.value);
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(last_colour(), 7);
    }
}

TEST_F(Console, DesignColourNeedsThreeParts) {
    // The colours of the story designs 9990 to 9998, which the story data lists.
    for (int d = 9990; d <= 9998; ++d) ParseDesignColorData((std::to_string(d) + " 1,2,3").c_str());
    run("tervcolor 10,20");
    EXPECT_TRUE(no_message());
    // The first number goes into the lowest byte: 1,2,3 is packed as 3 * 65536 + 2 * 256 + 1 =
    // 197121. Finding that value unchanged shows that a colour with two parts is dropped whole,
    // not applied in part.
    EXPECT_EQ(st_GetTervSzin(9990), (3 << 16) | (2 << 8) | 1);
    run("tervcolor 10,20,30");
    EXPECT_EQ(last_message(), "Terv color: 10, 20, 30");
    // One command recolours the whole range of nine designs, so checking 9990 alone would miss a
    // loop that stops early.
    for (int d = 9990; d <= 9998; ++d) EXPECT_EQ(st_GetTervSzin(d), (30 << 16) | (20 << 8) | 10) << d;
}

TEST_F(Console, DebugTogglesCheatModeAndTellsEveryone) {
    run("debug");
    EXPECT_TRUE(DEBUGX);
    EXPECT_EQ(rotatedebug, 1);
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 1021);
    EXPECT_EQ(Multi_SendLog[0].empire, 1);
    EXPECT_EQ(Multi_SendLog[0].data, bytes("enabled cheat mode"));
    run("DEBUG");
    EXPECT_FALSE(DEBUGX);
    EXPECT_EQ(Multi_SendLog[1].data, bytes("disabled cheat mode"));
}

// Four messages come from four lines: "allweapons" sends two, the command and a notice for the
// players, and "dmulti 0" sends none. Numbers travel as four bytes with the lowest first, so 3
// goes out as 03 00 00 00.
TEST_F(Console, CommandsForEveryPeerGoOutAsGameCommands) {
    run("allweapons");
    run("dmulti 3");
    run("dmulti 0");
    run("dgy");
    ASSERT_EQ(Multi_SendLog.size(), 4u);
    EXPECT_EQ(Multi_SendLog[0].type, 117);
    EXPECT_TRUE(Multi_SendLog[0].data.empty());
    EXPECT_EQ(Multi_SendLog[1].type, 1021);
    EXPECT_EQ(Multi_SendLog[1].data, bytes("added all weapons"));
    EXPECT_EQ(Multi_SendLog[2].type, 1027);
    EXPECT_EQ(Multi_SendLog[2].data, (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Multi_SendLog[3].type, 1039);
    EXPECT_EQ(Multi_SendLog[3].data, (std::vector<uint8_t>{0x02, 0x00, 0x00, 0x00}));
}

TEST_F(Console, SetenTakesOverOnlyAComputerEmpire) {
    run("seten 2");
    EXPECT_EQ(EN, 2);
    // In PlayerKi 1 marks a human and 2 a computer player. "seten" swaps the two roles, so the
    // empire left behind is played by the computer from then on.
    EXPECT_EQ(PlayerKi[1], 2);
    EXPECT_EQ(PlayerKi[2], 1);
    EXPECT_EQ(last_message(), "You have changed your race");
    EXPECT_GT(MiTervMutato[1][5], 0); // the computer designs empire 1's developed hull
    clear_log();
    AktTervMutato = 5;
    run("seten 2"); // now human: no change, no message, but the design screen is told again
    EXPECT_EQ(EN, 2);
    EXPECT_TRUE(no_message());
    EXPECT_EQ(AktTervMutato, 1) << "the design screen's list starts over";
    run("setgfx 3");
    EXPECT_EQ(EN, 3);
    // Unlike "seten", "setgfx" changes EN without swapping the roles: empire 3 is still marked as
    // a computer player.
    EXPECT_EQ(PlayerKi[3], 2);
    EXPECT_EQ(last_message(), "You have changed your race gfx");
}

TEST_F(Console, ResearchAllDevelopsWhatIsOpenExceptPriority99) {
    // All states are zeroed first, so that the event count below comes from the inventions
    // prepared here and from no others.
    for (int i = 1; i <= 192; ++i) Talalmanyok[i].rProjectAllapot[1] = 0;
    Talalmanyok[20].rProjectAllapot[1] = 3;
    Talalmanyok[20].rMiPrioritas[1] = 1;
    Talalmanyok[21].rProjectAllapot[1] = 1;
    Talalmanyok[21].rMiPrioritas[1] = 0;
    Talalmanyok[22].rProjectAllapot[1] = 3;
    Talalmanyok[22].rMiPrioritas[1] = 99;
    Talalmanyok[23].rProjectAllapot[1] = 5;
    // Kept out by its priority, raised by the recomputation once its prerequisites are developed.
    Talalmanyok[24].rProjectAllapot[1] = 1;
    Talalmanyok[24].rMiPrioritas[1] = 99;
    Talalmanyok[24].rNeeded[1] = 20;
    Talalmanyok[24].rNeeded[2] = 21;
    Talalmanyok[24].rNeeded[3] = 0;
    run("r");
    EXPECT_EQ(Talalmanyok[20].rProjectAllapot[1], 5);
    EXPECT_EQ(Talalmanyok[21].rProjectAllapot[1], 5);
    EXPECT_EQ(Talalmanyok[22].rProjectAllapot[1], 3);
    // Two events, for inventions 20 and 21. Invention 23 was already at state 5 and is not
    // reported again, and 22 and 24 are held back by priority 99; the priority 0 of invention 21
    // does not hold it back.
    EXPECT_EQ(StoryProbe_Count(14), 2);
    EXPECT_EQ(Talalmanyok[24].rProjectAllapot[1], 3);
}

// State 5 means developed. The first "dres" also sets the time spent to the full 250, so state and
// progress agree. The second goes to state 1 with no time spent; it does not bring back the
// earlier state 3.
TEST_F(Console, DresTogglesTheSelectedInvention) {
    ResearchTalalmany = 30;
    Talalmanyok[30].rProjectAllapot[1] = 3;
    Talalmanyok[30].rKutatasIdo = 250.0f;
    run("dres");
    EXPECT_EQ(Talalmanyok[30].rProjectAllapot[1], 5);
    EXPECT_EQ(Talalmanyok[30].rKutatasAktIdo[1], 250);
    run("dres");
    EXPECT_EQ(Talalmanyok[30].rProjectAllapot[1], 1);
    EXPECT_EQ(Talalmanyok[30].rKutatasAktIdo[1], 0);
}

TEST_F(Console, DdelpClearsTheCurrentPlanet) {
    run("ddelp");
    const BolygoTipus& b = Bolygok[2];
    EXPECT_EQ(b.pTulaj, 0);
    EXPECT_STREQ(b.pNev, "n/a");
    EXPECT_EQ(b.px, -300.0f);
    EXPECT_EQ(b.py, -300.0f);
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(b.pFelderites[e], -1);
}

TEST_F(Console, DgoPutsAMovingFleetAtItsTarget) {
    // This fleet of another empire is the target of the third case, where its index stands in
    // fCelX.
    const int other = testsupport::fleet_with_ships(3, 400, 410, {testsupport::fixture::HARCOS});
    const struct {
        int kind;
        float x, y;
        float expect_x, expect_y;
    } cases[] = {
        {0, 12, 34, 12, 34},           // a point
        {1, 3, 0, 200, 300},           // a planet: planet 3
        {2, float(other), 0, 400, 410}, // a fleet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FlottaTipus& f = Flottak[AktFleet];
        // Moved back to (1, 1) on each pass, so that the position reached in the previous case
        // cannot pass for the new one.
        f.fx = f.fy = 1;
        f.fMozgasTipus = 1;
        f.fCelTipus = int16_t(c.kind);
        // What fCelX holds depends on fCelTipus: a coordinate for 0, a planet number for 1, a
        // fleet index for 2. In the second case 3 is therefore planet 3, which lies at (200, 300),
        // and fCelY plays no part.
        f.fCelX = c.x;
        f.fCelY = c.y;
        run("dgo");
        EXPECT_EQ(f.fx, c.expect_x);
        EXPECT_EQ(f.fy, c.expect_y);
    }
    // The target fleet at (400, 410) is still set, so fx staying at 1 shows that a standing fleet
    // is left where it is even when it has a target.
    Flottak[AktFleet].fMozgasTipus = 0;
    Flottak[AktFleet].fx = 1;
    run("dgo");
    EXPECT_EQ(Flottak[AktFleet].fx, 1);
}

// The local empire's own entry decides for the whole planet. Planet 1 holds 5 there, so the
// entries of empires 1 and 2 drop to 0 while that of empire 9 is kept; planet 2 holds -1 and is
// skipped, including empire 2's 7.
TEST_F(Console, DfelejtForgetsOnlyPlanetsTheLocalEmpireStillSees) {
    Bolygok[1].pFelderites[1] = 5;
    Bolygok[1].pFelderites[2] = 7;
    Bolygok[1].pFelderites[9] = 7;
    Bolygok[2].pFelderites[1] = -1;
    Bolygok[2].pFelderites[2] = 7;
    run("dfelejt");
    EXPECT_EQ(Bolygok[1].pFelderites[1], 0);
    EXPECT_EQ(Bolygok[1].pFelderites[2], 0);
    EXPECT_EQ(Bolygok[1].pFelderites[9], 7);
    EXPECT_EQ(Bolygok[2].pFelderites[2], 7);
}

TEST_F(Console, DregenGivesOwnedPlanetsTheirRacesFavouriteType) {
    const int race = PlayerFaj[1];
    for (int t = 1; t <= 8; ++t) FajBolygoViszony[race][t] = 10 * t % 70; // type 6 scores 60, the best
    testsupport::LegacyDataDir folder;
    // The terrain has to be loaded before "dregen", which picks a map for the new surface. With
    // one descriptor per surface the choice is fixed: surface 6 must get map 5.
    testsupport::load_terrain(folder, {}, testsupport::one_descriptor_per_surface());
    run("dregen");
    EXPECT_EQ(Bolygok[1].pFelszin, 6);
    EXPECT_EQ(Bolygok[1].pGazdagsag, 100);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Bolygok[p].pMap, Bolygok[p].pFelszin - 1) << p; // the new surfaces
    // Owners stay; the owned planets are built up again as home planets, the free one is left alone.
    const int owners[] = {0, 1, 2, 0};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Bolygok[p].pTulaj, owners[p]);
        EXPECT_EQ(HanyEpulet[p], owners[p] ? 10 : 0);
        if (owners[p]) {
            EXPECT_GE(Bolygok[p].pLakossag, 10900);
        }
    }
}

TEST_F(Console, DszShowsTheSampleLines) {
    run("dsz");
    const std::pair<const char*, int> expected[] = {{"elso", 7}, {"masodik", 3}, {"piros", 6}, {"feher", 2},
                                                    {"utolso", 8}};
    // The sample has five lines and the newest stands in slot 7, so the first one has moved up to
    // slot 3. An empty slot 2 shows that no sixth line was written.
    EXPECT_TRUE(Szovegek[2].IsEmpty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Szovegek[3 + i], expected[i].first);
        EXPECT_EQ(SzovegSzin[3 + i], expected[i].second);
    }
}

TEST_F(Console, McmEndsTheProgramAtOnce) {
    // The line ends the process, so it runs in a child and the remaining tests go on. The
    // "threadsafe" style starts that child afresh instead of continuing from a fork of a process
    // that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run("mcm"), ::testing::ExitedWithCode(0), "");
}

// --- Multiplayer ---------------------------------------------------------------------------------------------

class MultiplayerConsole : public Console {
protected:
    // The base set-up must run first, since its reset would wipe the values set here. Client 4
    // ties empire 2 to the link that the kick test builds with the same id, and the race name is
    // what "/kick zorgons" is matched against.
    void SetUp() override {
        Console::SetUp();
        MultiPlayerMode = true;
        SuperVisor = true;
        PlayerKi[2] = 1; // a second human player
        PlayerHanyasKliens[2] = 4;
        Faj_Nev[PlayerFaj[2]] = "Zorgons";
    }
};

// Cheat mode changes the exchange's rules (any planet a trade port) on the peer that sets it: refused.
TEST_F(MultiplayerConsole, LinesGoOutAsChatAndDebugIsRefused) {
    run("debug");
    // The one message is the typed line itself as chat (1020). A second one, of type 1021, would
    // mean that cheat mode had been announced and so switched on.
    ASSERT_EQ(Multi_SendLog.size(), 1u);
    EXPECT_EQ(Multi_SendLog[0].type, 1020);
    EXPECT_EQ(Multi_SendLog[0].data, bytes("debug"));
    EXPECT_FALSE(DEBUGX);
    EXPECT_EQ(rotatedebug, 0);
    EXPECT_EQ(last_message(), Console_NotInMultiplayer);
}

// The commands that change the game are refused: those that would change this peer's world alone, and the
// cheats that would go out as game commands every peer replays (research, weapons, production, the network speed).
TEST_F(MultiplayerConsole, CommandsThatChangeTheGameAreRefused) {
    const uint64_t before = testsupport::WorldHash();
    for (const char* line : {"kil 3", "m 1000", "dres", "xchg 1 2", "dlakossag 5", "seten 2", "r", "jump 1", "r2",
                             "allweapons", "dgy", "dmulti 3", "spweditor", "ctut 1", "tervcolor 1 2"}) {
        SCOPED_TRACE(line);
        clear_log();
        // Both logs are emptied for each line, so a refusal or a sent command left by an earlier
        // one cannot be taken for this one's.
        Multi_SendLog.clear();
        run(line);
        EXPECT_EQ(last_message(), Console_NotInMultiplayer);
        EXPECT_EQ(last_colour(), 6);
        for (const auto& sent : Multi_SendLog) EXPECT_EQ(sent.type, 1020) << "only the line goes out, as chat";
    }
    EXPECT_EQ(testsupport::WorldHash(), before);
    EXPECT_EQ(EN, 1);
}

TEST_F(MultiplayerConsole, TheHostKicksByNumberRaceOrName) {
    const struct {
        const char* line;
        bool kicked;
        const char* message; // null: none
    } cases[] = {
        {"/kick 2", true, nullptr},
        {"/KILL   2", true, nullptr},
        {"/kick zorgons", true, nullptr},
        {"/kick empire 2", true, nullptr},
        {"/kick 1", false, "Cannot kick yourself."},
        {"/kick 3", false, "No such player."}, // a computer player
        {"/kick nobody", false, "No such player."},
    };
    // Kicking belongs to the host and not to the debugging commands, so it has to work with
    // debugging off.
    DEBUGLEHET = false;
    // The link of empire 2's client (id 4) over a relay of the test's own.
    testsupport::FakeRelay relay;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A successful kick empties MultiList[0], so the link is rebuilt then; after a refused one
        // the same link serves the next case. Its id 4 must equal PlayerHanyasKliens[2], or the
        // kicked empire would have no link to close.
        if (!MultiList[0]) {
            auto* socket = new KeldraSocket;
            socket->state = 2;
            socket->localport = 5200;
            socket->peerclient = 9;
            MultiList[0] = new MultiPlayer(socket);
            MultiList[0]->id = 4;
            MultiListNum = 1;
        }
        // Discards what the relay has recorded so far, so that the data read after the command
        // comes from this case alone.
        relay.take_sent();
        clear_log();
        Multi_SendLog.clear();
        run(c.line);
        const bool kicked = MultiList[0] == nullptr;
        EXPECT_EQ(kicked, c.kicked);
        const std::vector<testsupport::FakeRelay::Data> sent = relay.take_data();
        if (kicked) {
            ASSERT_EQ(sent.size(), 1u); // the disconnect with reason 2, in the lobby's framing
            // The length 8 is given because the bytes contain zeros; without it the string would
            // end after its first byte. The reason 2 stands lowest byte first from the third byte
            // on.
            EXPECT_EQ(sent[0].bytes, std::string("\x63\0\x02\0\0\0\0\0", 8));
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(last_message(), c.message ? c.message : "");
        for (const auto& r : Multi_SendLog) EXPECT_NE(r.type, 1020); // not sent as chat
    }
}

TEST_F(MultiplayerConsole, KickFromAPlayerAndClearlogWithLoggingOffAreChat) {
    DEBUGLEHET = false;
    // Without the host role "/kick 2" is no command at all, so it is passed on as ordinary chat
    // and no link is touched.
    SuperVisor = false;
    run("/kick 2");
    DebugData[DEBUG_LOG_OFF] = 1;
    run("/clearlog");
    // An entry of 1 means that logging is off, and "/clearlog" is then plain chat. Back at 0 the
    // same word, in capitals, goes out as command 1029 with no data.
    DebugData[DEBUG_LOG_OFF] = 0;
    run("/CLEARLOG");
    ASSERT_EQ(Multi_SendLog.size(), 3u);
    EXPECT_EQ(Multi_SendLog[0].type, 1020);
    EXPECT_EQ(Multi_SendLog[0].data, bytes("/kick 2"));
    EXPECT_EQ(Multi_SendLog[1].type, 1020);
    EXPECT_EQ(Multi_SendLog[2].type, 1029);
    EXPECT_TRUE(Multi_SendLog[2].data.empty());
    EXPECT_EQ(MultiListNum, 0); // nobody kicked
}

} // namespace
