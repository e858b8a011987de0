// The scenario loader's driver: the keyword test, the value readers, line ends, error texts, the load modes and
// the end-of-file pass.
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/scenario/scenario_sections.h"

#include "kxlib/Tools/AssetHelper.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/log_capture.h"
#include "tests/support/scenario_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::scenario_text;

// Writes short scenario texts to disk, runs LoadScenario on them and checks the game's global
// tables afterwards. The fixture starts a new game before each test and resets everything after
// it, because planets, fleets, spies, designs and LoadErrorString are shared globals. Loads within
// one test build on what the last one left, so a test that needs a fresh start calls
// folder.new_game() again. Many tests plant an odd value first and look for it later, which shows
// whether a load stage ran or a line was taken. The keyword table and the value readers are tested
// without the fixture, as they need no file.
class ScenarioLoader : public ::testing::Test {
protected:
    void SetUp() override { folder.new_game(); }
    void TearDown() override { Legacy_ResetAll(); }

    // Mode 0 is the full scenario load; mode 1 is the campaign map load, which takes only some of
    // the keywords. The same t.scn serves each call, so a later load in a test reads the new text.
    bool load(const std::string& text, int mode = 0) { return LoadScenario(folder.write("t.scn", text).c_str(), mode); }

    testsupport::ScenarioFolder folder;
};

TEST(ScenarioKeywordTable, HoldsTheKeywordsOnceEachInTheirGroups) {
    const std::vector<ScenarioKeyword>& table = ScenarioKeywords();
    // The exact count and the two end names make a dropped or added keyword show up here, even
    // when no other test uses it.
    ASSERT_EQ(table.size(), 225u);
    EXPECT_STREQ(table.front().name, "Title");
    EXPECT_STREQ(table.back().name, "Nehezseg");
    // Compared without regard to case because the loader matches that way: two names that differ
    // only in case would compete for the same line.
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_STRCASENE(table[i].name, table[j].name);
}

TEST_F(ScenarioLoader, TheKeywordTestTakesCaseBlankAndCommaFormsAndNothingGluedToIt) {
    struct Case {
        const char* line;
        int expected;
    };
    // 77 means the keyword did not match, 0 that it matched but found no value. Commas and blanks
    // may stand before the keyword, yet only a blank or tab ends it: ",, EN\t5" gives 5, while
    // "EN,5" and "EN5" leave 77.
    const Case cases[] = {
        {"en 5", 5},           {",, EN\t5", 5},  {"EN", 0},     {"EN5", 77},         {"EN,5", 77},
        {"ENGRAFIKA 3", 77},   {"  eN 12", 12},  {"EN 5 6", 5}, {"eNincsAram 1", 77},
    };
    for (const Case& c : cases) {
        // Planted anew for each case, since no new game runs in between and the value of the
        // previous case would pass for a result.
        EN = 77;
        // Beside a line a keyword takes: a file of no scenario line at all is refused.
        ASSERT_TRUE(load(scenario_text({c.line, "Ev 2400"})));
        EXPECT_EQ(EN, c.expected) << c.line;
    }
}

TEST_F(ScenarioLoader, LongerKeywordsAreTheirOwn) {
    ProgramPlayers = 3;
    // Each line starts with the letters of a shorter keyword. Matching by prefix alone would
    // change ProgramPlayers from its planted 3, add a spy for empire 1 or create a fleet.
    ASSERT_TRUE(load(scenario_text({"ProgramPlayers2 9", "SPYTILTAS", "FLEETS 1 2 3", "tervredesignX"})));
    EXPECT_EQ(ProgramPlayers, 3);
    EXPECT_EQ(ProgramPlayers2, 9);
    EXPECT_EQ(OsszHanyKem[1], 0) << "SPY never takes a spytiltas line";
    EXPECT_FALSE(SpyEngedelyezve);
    EXPECT_EQ(OsszHanyFlotta, 0) << "FLEETS matches nothing";
}

TEST(ScenarioValueReaders, ConvertAsFarAsTheTextFormsANumber) {
    struct Case {
        const char* text;
        bool found;
        int value;
        const char* rest;
    };
    // The reader takes the whole run of digits and minus signs off the line but converts only its
    // valid start: "5-3 7" gives 5 and leaves " 7", and "--5" gives 0 yet counts as found. A plus
    // sign starts no number, so the default 9 is returned and the line stays as it was. 4294967297
    // is 2^32 + 1 and wraps to 1.
    const Case integers[] = {
        {"--5", true, 0, ""},  {"-", true, 0, ""},   {"5-3 7", true, 5, " 7"}, {"+5", false, 9, "+5"},
        {" ,,42,x", true, 42, ",x"}, {"", false, 9, ""}, {"x 3", false, 9, "x 3"},
        {"4294967297", true, 1, ""},
    };
    for (const Case& c : integers) {
        CString line(c.text);
        // Starts at 0, so a 9 afterwards shows that the reader itself wrote the default when it
        // found nothing.
        int value = 0;
        EXPECT_EQ(GetParam(line, value, 9), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(line, c.rest) << c.text;
    }
    struct RealCase {
        const char* text;
        bool found;
        float value;
        const char* rest;
    };
    // Conversion and consumption differ here: "1e3" converts to 1000, but only the "1" leaves the
    // line, and the "e3" left behind blocks the next read. "1.5.2" is the reverse: all of it is
    // consumed, though the value ends at 1.5.
    const RealCase reals[] = {
        {"1.5.2", true, 1.5f, ""}, {"1e3", true, 1000.0f, "e3"}, {"-2.25, 3", true, -2.25f, ", 3"},
        {"+5", false, 9.0f, "+5"},
    };
    for (const RealCase& c : reals) {
        CString line(c.text);
        float value = 0;
        EXPECT_EQ(GetParamF(line, value, 9.0f), c.found) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_STREQ(line, c.rest) << c.text;
    }
    // Both readers eat from the same line, so their order matters. The byte keeps the low eight
    // bits, 300 - 256 = 44, and the short then finds the -1.
    CString narrow("300 -1");
    unsigned char byte = 0;
    short word = 0;
    EXPECT_TRUE(GetParamB(narrow, byte, 0));
    EXPECT_TRUE(GetParamShort(narrow, word, 0));
    EXPECT_EQ(byte, 44);
    EXPECT_EQ(word, -1);
    // The float nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_STREQ(ftoa(1.005f), "1.00");
    EXPECT_STREQ(ftoa(-3.5f), "-3.50");
}

TEST_F(ScenarioLoader, AStrayWordEndsTheValuesOfItsLine) {
    // The 3 after the stray x must not slide into a later column: once a read fails, the rest of
    // the row, columns 2 to 18, gets the default 0.
    ASSERT_TRUE(load(scenario_text({"PlayerKi 1 x 3", "Money 1e3 5", "RandSeed 7"})));
    EXPECT_EQ(PlayerKi[1], 1);
    for (int e = 2; e <= 18; ++e) EXPECT_EQ(PlayerKi[e], 0) << e;
    EXPECT_EQ(Money[1], 1000.0) << "the exponent stays on the line and stops the row";
    for (int e = 2; e <= 18; ++e) EXPECT_EQ(Money[e], 0.0) << e;
}

TEST_F(ScenarioLoader, OnlyCarriageReturnsEndLines) {
    // EN converts its 4 from the start of the single long line; the other two keywords are then
    // only leftover text behind that value.
    ASSERT_TRUE(load(scenario_text({"EN 4", "Nehezseg 3", "Ev 2400"}, "\n")));
    EXPECT_EQ(EN, 4);
    EXPECT_NE(Ev, 2400) << "an LF-only file is one line";
    ASSERT_TRUE(load(scenario_text({"EN 4", "Nehezseg 3", "Ev 2400"}, "\r")));
    EXPECT_EQ(Ev, 2400);
    ASSERT_TRUE(load("EN 6\r\nEv 2401\r"));
    EXPECT_EQ(Ev, 2401) << "a carriage return alone ends the last line";
}

TEST_F(ScenarioLoader, TrailingControlAndHighBytesGoButSpacesStay) {
    // Trimming runs backwards from the end of the line and stops at the first byte it does not
    // remove. In "Cd  \t" the tab goes and the two spaces before it remain part of the name.
    ASSERT_TRUE(load(scenario_text({"planet", "pnev Ab\xe9\xe1", "planet", "pnev Cd  \t"})));
    EXPECT_STREQ(Bolygok[1].pNev, "Ab");
    EXPECT_STREQ(Bolygok[2].pNev, "Cd  ");
}

TEST_F(ScenarioLoader, ALineLongerThanTheBufferIsCutAndTheNextOneRead) {
    // Two limits apply in turn: the line buffer cuts the 700 letters, then the name field keeps 20
    // of them. The owner value shows that reading picks up again at the right place.
    ASSERT_TRUE(load(scenario_text({"planet", "pnev " + std::string(700, 'x'), "pTulaj 3"})));
    EXPECT_EQ(std::string(Bolygok[1].pNev), std::string(20, 'x'));
    EXPECT_EQ(Bolygok[1].pTulaj, 3);
}

TEST_F(ScenarioLoader, RedesignReequipsTheScenarioDesignsOfLivingEmpires) {
    // A scenario design of empire 2 stripped of its equipment; the redesign fits it out again.
    const std::string design = scenario_text({"BirodalomEl 1 1", "TERV 2", "tNev Bare",
                                              "tPodTalalmany 0 0 0 0 0 0 0 0 0 0 0 0",
                                              "tPodDarab 0 0 0 0 0 0 0 0 0 0 0 0"});
    ASSERT_TRUE(load(design));
    // Held as a copy, because the second load fills the same slot again. Scenario designs start at
    // slot 41 of their empire.
    const TervTipus bare = Tervek[2][41];
    folder.new_game();
    ASSERT_TRUE(load(design + scenario_text({"tervredesign"})));
    int fitted = 0;
    for (int s = 1; s <= 12; ++s) fitted += Tervek[2][41].tPodDarab[s];
    int before = 0;
    for (int s = 1; s <= 12; ++s) before += bare.tPodDarab[s];
    EXPECT_EQ(before, 0);
    EXPECT_GT(fitted, 0);
}

TEST_F(ScenarioLoader, AMissingValueStopsTheLoadWithTheLineNumber) {
    LoadErrorString = "";
    // The end pass would set this label to 1, so a 9 that survives shows that the failed load
    // never got there.
    Bolygok[5].pGyartas.pProdCimke[0][0] = 9;
    const std::string text = scenario_text({"planet", "pnev First", "", "planet", "pnev Second", "planet", "pazon"});
    EXPECT_FALSE(load(text));
    EXPECT_STREQ(LoadErrorString, "Error in line 7: Insufficent parameter");
    EXPECT_EQ(HanyBolygo, 3);
    EXPECT_STREQ(Bolygok[2].pNev, "Second");
    EXPECT_EQ(Bolygok[5].pGyartas.pProdCimke[0][0], 9) << "the end-of-file pass did not run";

    // The text is not cleared on success, so callers must go by the return value and not by
    // whether LoadErrorString is empty.
    ASSERT_TRUE(load(scenario_text({"EN 2"})));
    EXPECT_STREQ(LoadErrorString, "Error in line 7: Insufficent parameter") << "a good load keeps the old text";
}

TEST_F(ScenarioLoader, EachRequiredValueFailsItsLine) {
    struct Case {
        std::vector<std::string> lines;
        const char* error;
    };
    const Case cases[] = {
        {{"planet", "pTulaj 1", "pTank"}, "Error in line 3: Insufficent parameter"},
        {{"Fleet 1, 2"}, "Error in line 1: Insufficent parameter"},
        {{"Fleet 1 2 3", "fShip 1", "fAzon x"}, "Error in line 3: Insufficent parameter"},
        {{"Fleet 1 2 3", "fShip"}, "Error in line 2: Insufficent parameter"},
        {{"Fleet 1 2 3", "fTank"}, "Error in line 2: Insufficent parameter"},
        {{"Nehezseg"}, "Error in line 1: Insufficent parameter"},
        {{"Fleet 1 2 3", "fAzonosito 5", "", "", "Fleet 4 5 3"}, "Error in line 5: Last fleet empty"},
    };
    for (const Case& c : cases) {
        // A failed load keeps what it had read, so each case needs a new game; otherwise a fleet
        // left half built could change the next error.
        folder.new_game();
        std::string text;
        for (const std::string& line : c.lines) text += line + "\r\n";
        EXPECT_FALSE(load(text)) << c.error;
        EXPECT_STREQ(LoadErrorString, c.error);
    }
}

// A file that holds no scenario is refused with its reason before anything of the game changes: a missing, empty
// or blank file, bytes no text has, a file cut inside a line, and one whose lines no keyword takes. A good file
// ends every line, its last one too, with its line end.
TEST_F(ScenarioLoader, AFileThatHoldsNoScenarioIsRefusedAndChangesNothing) {
    const std::string good = scenario_text({"EN 2", "planet", "pnev First", "pTulaj 2", "Ev 2400"});
    // The garbage case gives its length because a zero byte would end the string early; it opens
    // with a valid EN line to show that the whole file is judged before any line is applied. The
    // first cut leaves "Ev 2", which would otherwise load as the year 2.
    const struct {
        const char* what;
        std::string text; // the file's bytes; "-" for no file
        const char* error;
    } cases[] = {
        {"missing", "-", "The scenario file is missing or empty"},
        {"empty", "", "The scenario file is missing or empty"},
        {"blank", " \r\n,,\t\r\n", "The scenario file is missing or empty"},
        {"binary garbage", std::string("EN 2\r\n\x01\x9c\0\x7f\x10\r\n", 12), "The scenario file is not a text file"},
        {"cut inside a line", good.substr(0, good.size() - 5),
         "The scenario file is cut short: its last line has no line end"},
        {"cut inside the first line", good.substr(0, 3),
         "The scenario file is cut short: its last line has no line end"},
        {"no line a keyword takes", scenario_text({"; a note", "Title-less text", "EN5"}),
         "The scenario file holds no scenario line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.new_game();
        // Marks for both ends of a load: the counts would change at its start, and this label
        // would become 3 in the end pass.
        Bolygok[150].pGyartas.pProdCimke[1][2] = 9;
        const int planets = HanyBolygo, designs = OsszHanyTerv[5];
        Ev = 2327;
        AssetHelper::reported_files.clear(); // each file is a run of its own
        // Made inside the loop so that each case counts its own messages from zero.
        testsupport::LogCapture log;
        if (std::string(c.text) == "-")
            EXPECT_FALSE(LoadScenario("scenario/none.scn", 0));
        else
            EXPECT_FALSE(load(c.text));
        EXPECT_STREQ(LoadErrorString, c.error);
        EXPECT_EQ(log.count("nothing loaded"), 1);
        EXPECT_EQ(HanyBolygo, planets) << "the load's start did not run";
        EXPECT_EQ(OsszHanyTerv[5], designs);
        EXPECT_EQ(Ev, 2327);
        EXPECT_EQ(Bolygok[150].pGyartas.pProdCimke[1][2], 9) << "nor the end pass";
    }
    EXPECT_TRUE(load(good));
    EXPECT_EQ(Ev, 2400);
}

TEST_F(ScenarioLoader, ACampaignMapTakesOnlyTheMapAndTheEmpireLines) {
    // Values that a full load would reset are planted here, so that the checks below can tell
    // "left alone" from "cleared and empty". The story variable 900 is the opposite case: it has
    // to disappear.
    OsszHanyKem[2] = 3;
    const int spies = OsszHanyKem[1];
    Viszony[2][3].vViszony = 7000;
    const int designs = OsszHanyTerv[4];
    EN = 1;
    st_vSet(900, 5);
    // Nehezseg without a value would stop a mode 0 load with an error; here the line is passed
    // over before its value is asked for. The same goes for the money, spy, design and fleet
    // lines.
    const std::string text = scenario_text({
        "EN 5", "Money 1 2 3", "SPY 1", "sNev Mole", "TERV 4", "tNev Ghost", "Fleet 1 2 3", "fShip 1", "Nehezseg",
        "BirodalomEl 1 0 1", "vSet 12 34", "szStart 44 3", "story 1234", "PLANET", "pnev Home", "pTulaj 1",
        "BUILDING", "eTipus 3", "planet", "pazon 777",
        // A mode-0 keyword loses its word and the rest goes on through the table: here it is a planet line.
        "EN planet",
    });
    ASSERT_TRUE(load(text, 1));
    EXPECT_EQ(EN, 1);
    EXPECT_EQ(OsszHanyKem[2], 3) << "spy counts are not reset";
    EXPECT_EQ(OsszHanyKem[1], spies);
    EXPECT_EQ(OsszHanyTerv[4], designs) << "design counts are not reset";
    EXPECT_EQ(Viszony[2][3].vViszony, 7000) << "relations are not reset";
    EXPECT_EQ(OsszHanyFlotta, 0);
    EXPECT_EQ(BirodalomEl[2], 0);
    EXPECT_EQ(BirodalomEl[3], 1);
    EXPECT_EQ(sHanyValtozo, 1) << "the story variables start afresh";
    EXPECT_EQ(st_vGet(12), 34);
    // Start values and story numbers are taken in this mode too, so a campaign map can set up its
    // own story.
    EXPECT_EQ(st_szGet(44), 3);
    EXPECT_TRUE(StartVodor.isElem(1234));
    // Two plain planet lines and the one behind "EN" make three.
    EXPECT_EQ(HanyBolygo, 3);
    EXPECT_EQ(HanyBolygo2, 3);
    EXPECT_STREQ(Bolygok[1].pNev, "Home");
    EXPECT_EQ(HanyEpulet[1], 1);
    // The pazon line follows the second planet line, so number 777 leads to planet 2.
    EXPECT_EQ(st_bBinding(777), 2);
}

TEST_F(ScenarioLoader, TheEndPassTidiesWhatTheFileLeft) {
    Lang = 1;
    const std::string text = scenario_text({
        "EN 2", "BirodalomEl 1 1", "SPY 1", "sFaj 11", "SPY 2", "sFaj 5", "SPY 2", "sFaj 6",
        "PLANET", "pTulaj 2", "BUILDING", "eTipus 30", "ex 20", "ey 20",
        "Fleet 1 2 2", "fWormhole 1", "Fleet 3 4 2", "fMeteor 1", "DUMMYFLEET",
    });
    ASSERT_TRUE(load(text));
    // Covers all 200 planets, although the file describes only one: the pass numbers the labels 1
    // to 4 in both rows of each.
    for (int p = 1; p <= 200; ++p)
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(Bolygok[p].pGyartas.pProdCimke[row][k], k + 1) << p;
    EXPECT_EQ(ENGRAFIKA, 2);
    // Spies are numbered within their empire in file order, so the two SPY 2 lines fill
    // Kemek[2][1] and Kemek[2][2]. The pass changes 11 to 4 and 5 to 7 but leaves 6 as it is.
    EXPECT_EQ(Kemek[1][1].sFaj, 4);
    EXPECT_EQ(Kemek[2][1].sFaj, 7);
    EXPECT_EQ(Kemek[2][2].sFaj, 6);
    // All fleets with an owner in the file name empire 2. Only the wormhole loses it; the meteor
    // fleet keeps it, and the dummy fleet takes a slot of its own as a free one.
    EXPECT_EQ(Flottak[1].fTulaj, 255) << "a wormhole fleet is free after the load";
    EXPECT_EQ(Flottak[2].fTulaj, 2);
    EXPECT_EQ(Flottak[3].fTulaj, 255);
    // A count of 2 would mean that putting the building up again had added a second one.
    EXPECT_EQ(HanyEpulet[1], 1) << "the building stands, put up again";
}

TEST_F(ScenarioLoader, WithheldInventionsStayWithheldByTheEmpiresOwnColumn) {
    // Invention n is withheld for column r when (7n + r) mod 5 is 0: invention 1 for empire 3.
    ASSERT_EQ(Talalmanyok0[1].rProjectAllapot[3], 0);
    // Guards the premise: column 4 must be open, or it could not serve as the control for the
    // withheld column 3.
    ASSERT_NE(Talalmanyok0[1].rProjectAllapot[4], 0);
    // The file tries to open invention 1 for columns 1 to 4 and to fill the spying rows of empires
    // 3 and 4. By the rule, (7 + 3) mod 5 is 0 and (7 + 4) mod 5 is 1, so only empire 3 is
    // overruled.
    const std::string text = scenario_text({
        "TALALMANY", "rProjectAllapot 5 5 5 5", "rKemkedeshezIsmeri 3 1 1 1 1 1 1 1 1",
        "rKemkedeshezIsmeri 4 1 1 1 1 1 1 1 1",
    });
    ASSERT_TRUE(load(text));
    EXPECT_EQ(Talalmanyok[1].rProjectAllapot[3], 0);
    EXPECT_EQ(Talalmanyok[1].rKemkedeshezIsmeri[3][5], 0);
    EXPECT_EQ(Talalmanyok[1].rKemkedeshezIsmeri[4][5], 1);
}

TEST_F(ScenarioLoader, ScenarioDesignsTakeTheirHullsNameOutsideEnglish) {
    Lang = 2;
    // Set before the load, because the design's name is copied from the invention table while the
    // file loads.
    std::snprintf(Talalmanyok[60].rNev, sizeof Talalmanyok[60].rNev, "%s", "Corvette hull");
    // One design qualifies and three fail one condition each: an empire that is not alive, a type
    // of -1 and a hull number beyond the table. The second TERV 2 goes to slot 42, so the two
    // designs of empire 2 do not overwrite each other.
    const std::string text = scenario_text({"BirodalomEl 1 1", "TERV 2", "tNev Own name", "tTipus 1",
                                            "tAlapTalalmany 60", "TERV 3", "tNev Dead empire", "tTipus 1",
                                            "tAlapTalalmany 60", "TERV 2", "tNev Free slot", "tTipus -1",
                                            "tAlapTalalmany 60", "TERV 1", "tNev Hostile", "tAlapTalalmany 4000"});
    ASSERT_TRUE(load(text));
    EXPECT_STREQ(Tervek[2][41].tNev, "Corvette hull");
    EXPECT_STREQ(Tervek[3][41].tNev, "Dead empire") << "empire 3 is not alive";
    EXPECT_STREQ(Tervek[2][42].tNev, "Free slot");
    EXPECT_STREQ(Tervek[1][41].tNev, "Hostile") << "a hull invention outside the table names nothing";
    Lang = 1;
}

} // namespace
