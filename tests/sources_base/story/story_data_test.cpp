// The story data files: each line rule with a valid and a faulty line, the completion of the fleet counts, and the
// operations that apply the tables.
#include "sources_base/story/story_data.h"

#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_fleets.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds single text lines to the story data parsers and reads the global tables back, then calls
// the operations that use those tables to make fleets, designs, garrisons and buildings. The
// tables and their counters are global, so a test that tries several lines in a loop calls
// StoryData_Clear before each one, or records of the previous case would be counted too. Faults in
// a line are seen through the captured assertions, compared by the text of the failed condition,
// so rewording a condition in the parser breaks the test that names it.
class StoryDataFiles : public testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        testsupport::build_world_fixture();
        // Difficulty 2 selects the second of the four counts on a fleet line, and it raises a
        // value of 10 to 13; the expected numbers of the tests below rest on it.
        Nehezseg = 2;
    }
    void TearDown() override { Legacy_ResetAll(); }

    // The conditions reported while reading.
    std::vector<std::string> reported() const {
        // The texts are copied in the order they were raised, so a list compared with the result
        // checks order and number as well. Reports pile up until checks.clear().
        std::vector<std::string> r;
        for (const auto& a : checks.reports()) r.push_back(a.condition);
        return r;
    }
    static std::vector<int> row(int record, int difficulty) {
        // Difficulties run from 1 to 4 but the table counts from 0. The result holds the nine
        // story levels, level 1 first.
        const auto& db = StoryFlottaData[record].db[difficulty - 1];
        return std::vector<int>(std::begin(db), std::end(db));
    }

    testsupport::AssertionCapture checks;
};

TEST_F(StoryDataFiles, CountsBetweenTheGivenLevelsAreInterpolatedAndTheEndsCopied) {
    // A level line holds for the lines after it, and a later one may go back to a lower level.
    // Lines with the same object and design fill one record, so the four count lines make two
    // records.
    for (const char* line : {"level 1", "8021 DESTROYER 2 0 0 0", "level 5", "8021 DESTROYER 10 4 0 0", "level 1",
                             "8022 3 -1 1 1 1", "level 5", "8022 3 4 1 1 1"})
        ParseFlottaData(line);
    // Completion has to wait until all lines are read, since a gap can only be filled once the
    // levels on both sides are known. For difficulty 1, 2 at level 1 and 10 at level 5 give steps
    // of 2 (4, 6, 8), and levels 6 to 9 repeat the 10.
    StoryData_CompleteFlotta();
    ASSERT_EQ(StoryFlottaDataMut, 2);
    EXPECT_EQ(StoryFlottaData[0].design, -3); // DESTROYER is design index 3
    EXPECT_EQ(row(0, 1), (std::vector<int>{2, 4, 6, 8, 10, 10, 10, 10, 10}));
    EXPECT_EQ(row(0, 2), (std::vector<int>{0, 1, 2, 3, 4, 4, 4, 4, 4}));
    // A count of -1 is not given: the one count, at level 5, holds at every level.
    EXPECT_EQ(row(1, 1), (std::vector<int>(9, 4)));
    EXPECT_TRUE(reported().empty());
}

TEST_F(StoryDataFiles, DesignWordsGiveAStoryDesignIdOrADesignIndex) {
    // A positive result is a story design id, a negative one a negated design index, and plain
    // numbers pass through unchanged. Words match in either letter case. An unknown word gives 0,
    // yet its record is kept.
    const struct {
        const char* line;
        int design;
    } cases[] = {
        {"8021 HOSHAJO(9) 1 1 1 1", 1},  {"8021 hoshajo(5) 1 1 1 1", -3}, {"8021 Hoshajo+17 1 1 1 1", 9},
        {"8021 fighter3 1 1 1 1", -12},  {"8021 SZALLITO 1 1 1 1", -8},   {"8021 57 1 1 1 1", 57},
        {"8021 -4 1 1 1 1", -4},         {"8021 UNKNOWN 1 1 1 1", 0},
        // Past the 32-bit range a number stops where its negation still holds.
        {"8021 -99999999999 1 1 1 1", -INT_MAX}, {"8021 99999999999 1 1 1 1", INT_MAX},
    };
    for (const auto& c : cases) {
        StoryData_Clear();
        ParseFlottaData(c.line);
        ASSERT_EQ(StoryFlottaDataMut, 1) << c.line;
        EXPECT_EQ(StoryFlottaData[0].design, c.design) << c.line;
    }
}

TEST_F(StoryDataFiles, ObjectWordsTakeTheirConditionAndLinesWithoutAnObjectAreIgnored) {
    // The number before the slash is the story that must run, the one after it the object. Leading
    // blanks are allowed here, unlike in value lines.
    const struct {
        const char* line;
        int records, feltetel, object;
    } cases[] = {
        {"  801/8011 3 1 1 1 1", 1, 801, 8011},
        {"801/-8040 3 1 1 1 1", 1, 801, -8040},
        {"801/-2147483648 3 1 1 1 1", 1, 801, -INT_MAX},
        {"0/8011 3 1 1 1 1", 0, 0, 0}, // without a condition story there is no object
        {"8011", 0, 0, 0},             // nothing follows the object
        {"", 0, 0, 0},
        {"; a note", 0, 0, 0},
    };
    for (const auto& c : cases) {
        StoryData_Clear();
        ParseFlottaData(c.line);
        ASSERT_EQ(StoryFlottaDataMut, c.records) << c.line;
        // With no record counted, entry 0 is not part of the table and says nothing about the
        // line.
        if (c.records) {
            EXPECT_EQ(StoryFlottaData[0].feltetel, c.feltetel) << c.line;
            EXPECT_EQ(StoryFlottaData[0].object, c.object) << c.line;
        }
    }
    EXPECT_TRUE(reported().empty());
}

TEST_F(StoryDataFiles, AShortLineAndACountGivenTwiceAreReported) {
    ParseFlottaData("8021 3 1 2");
    // After the second and the third count.
    EXPECT_EQ(reported(), (std::vector<std::string>(2, "l==3 || s.GetLength()")));
    EXPECT_EQ(StoryFlottaData[0].db[2][0], 0); // the missing counts read as 0
    // Drops the two reports of the short line, so that the count below belongs to the second line
    // alone.
    checks.clear();
    ParseFlottaData("8021 3 5 5 5 5");
    // All four counts are reported, including the two that were missing: they were stored as 0,
    // not as the -1 that marks a count not given. Without a level line both lines go to level 1.
    EXPECT_EQ(reported().size(), 4u);
    EXPECT_EQ(reported()[0], "StoryFlottaData[elozo].db[l][akt_flotta_level-1]==-1");
    EXPECT_EQ(StoryFlottaData[0].db[0][0], 5); // the later line holds
}

// A level outside 1 to 9 has no column: the level line is reported and its counts are dropped, not written past the
// record.
TEST_F(StoryDataFiles, CountsOfALevelOutsideTheTableAreDroppedAfterTheReport) {
    // The single report comes from the level line; the count line after it is dropped without one
    // of its own.
    for (const char* level : {"level 0", "LEVEL 10", "level -3"}) {
        StoryData_Clear();
        checks.clear();
        ParseFlottaData(level);
        ParseFlottaData("8021 3 1 1 1 1");
        EXPECT_EQ(reported(), (std::vector<std::string>{"akt_flotta_level>=1 && akt_flotta_level<=9"})) << level;
        EXPECT_EQ(StoryFlottaDataMut, 0) << level;
    }
}

// A record appended to the table starts empty, whatever a previous game's table held in its place.
TEST_F(StoryDataFiles, AnAppendedRecordKeepsNothingOfAnEarlierGame) {
    // Fills entry 0 with three pods and a nonzero faj. The design read after the clear takes the
    // same entry and names no pods, so anything not reset would show up in it.
    ParseDesignData("40 \"Old long design\" II 3 5 17/2 18/2 19/2");
    ParseBuildingData("8010 52 40");
    StoryData_Clear();
    ParseDesignData("41 \"New\" NN 0 Tank1");
    ASSERT_EQ(StoryDesignDataMut, 1);
    const StoryDesignDataTipus& d = StoryDesignData[0];
    EXPECT_STREQ(d.nev, "New");
    EXPECT_EQ(d.hanypod, 0);
    for (int p = 0; p <= ST_MAX_POD; ++p) EXPECT_EQ(d.podTalalmany[p] + d.podDarab[p], 0) << p;
    EXPECT_EQ(d.faj, 0);
}

TEST_F(StoryDataFiles, DesignLinesReadTheirFieldsAndQuotedOnesTakeAutomaticIds) {
    // Shows what the reader tolerates: blanks before the id, a comma after it, a small-letter
    // marker, blanks around the slash, and commas or blanks between pods. Pods are stored from
    // index 1, so index 2 is the 18 / 1 pair.
    ParseDesignData("  101, \"Vigil Lancer\"  ii 11 HDestroyer 17/2 18 / 1,13/1");
    ParseDesignData("\"Tally Skiff\" NN 0 5 17/1");
    ParseFlottaData("D \"Brass Courier\" II 0 Corvette");
    ASSERT_EQ(StoryDesignDataMut, 3);
    const StoryDesignDataTipus& d = StoryDesignData[0];
    EXPECT_EQ(d.id, 101);
    EXPECT_STREQ(d.nev, "Vigil Lancer");
    EXPECT_EQ(d.lathato, 1);
    EXPECT_EQ(d.faj, 11);
    EXPECT_EQ(d.alap, 6);
    ASSERT_EQ(d.hanypod, 3);
    EXPECT_EQ(d.podTalalmany[2], 18);
    EXPECT_EQ(d.podDarab[2], 1);
    EXPECT_EQ(StoryDesignData[1].id, 10000);
    EXPECT_EQ(StoryDesignData[1].lathato, 0);
    EXPECT_EQ(StoryDesignData[2].id, 10001); // on across the fleet file's design lines
    // Holds the next automatic id: it starts at 10000 and two quoted lines have taken one each.
    // The explicit id 101 does not move it.
    EXPECT_EQ(StoryDesignElsoTerv, 10002);
    EXPECT_TRUE(reported().empty());
}

TEST_F(StoryDataFiles, FaultyDesignLinesAreReportedAndNothingIsWrittenPastARecord) {
    // A null check means the line is skipped in silence. Of the reported faults, those that leave
    // no valid hull drop the design, while a bad name length, marker or pod is reported and the
    // record still counts.
    const struct {
        const char* line;
        const char* check;
        int records;
    } cases[] = {
        {"0 \"Zero\" II 0 5", nullptr, 0},
        {"x \"Letter\" II 0 5", nullptr, 0},
        {"42 \"Unclosed II 0 5", "i>=1 && i<s.GetLength() && s[i]=='\"'", 0}, // the rest is the name: no hull
        {"42 \"A name of more than twenty letters\" II 0 5", "sr.GetLength()<=20", 1},
        {"42 \"Marker\" XX 0 5", "0", 1},
        {"42 \"Hull\" II 0 Submarine", "DesignStrKonv[r].name", 0},
        {"42 \"Hull\" II 0 99", "alap>=1 && alap<=23", 0},
        {"42 \"Pod\" II 0 5 17", "i<s.GetLength() && s[i]=='/'", 1},
        {"42 \"Pod\" II 0 5 300/1", "talalmany>=0 && talalmany<=192", 1},
        {"42 \"Pods\" II 0 5 1/1 2/1 3/1 4/1 5/1 6/1 7/1 8/1 9/1 10/1 11/1 12/1 13/1",
         "StoryDesignData[StoryDesignDataMut].hanypod<=12", 1},
    };
    for (const auto& c : cases) {
        StoryData_Clear();
        checks.clear();
        ParseDesignData(c.line);
        EXPECT_EQ(StoryDesignDataMut, c.records) << c.line;
        // One copy of the reports: iterators into two temporaries would compare unrelated vectors.
        const std::vector<std::string> reports = reported();
        // The expected report only has to be among those raised, since one faulty line may cause
        // several.
        if (c.check) EXPECT_NE(std::find(reports.begin(), reports.end(), c.check), reports.end()) << c.line;
        else EXPECT_TRUE(reports.empty()) << c.line;
    }
    // The long name is cut to 20 characters; the thirteenth pod is not kept.
    StoryData_Clear();
    ParseDesignData("42 \"A name of more than twenty letters\" II 0 5 1/1 2/1 3/1 4/1 5/1 6/1 7/1 8/1 9/1 10/1 11/1 "
                    "12/1 13/1");
    // The blank after "than" is the twentieth character and is kept.
    EXPECT_STREQ(StoryDesignData[0].nev, "A name of more than ");
    EXPECT_EQ(StoryDesignData[0].hanypod, 12);
}

TEST_F(StoryDataFiles, ColourLinesNeedTheIdRightAfterTheLetterAndEachComponentKeepsToItsByte) {
    // The blank between letter and id makes this line no colour line, so only 12 and 13 are
    // stored. The letter itself may be small.
    ParseFlottaData("C 12 0,255,0");
    ParseFlottaData("C12 255,0,0");
    ParseFlottaData("c13 261, 0 ,0");
    EXPECT_EQ(StoryDesignColorDataMut, 2);
    // The first component sits in the lowest byte, the third in the highest. Of 261 only the low
    // eight bits stay, 261 - 256 = 5.
    EXPECT_EQ(st_GetTervSzin(12), 255);
    // 261 is not a byte: it does not spill into the second component.
    EXPECT_EQ(st_GetTervSzin(13), 5);
    EXPECT_EQ(st_GetTervSzin(14), 0);
    st_SetTervSzin(12, 1, 2, 3);
    // Setting a colour changes an existing record only: 14 has none and none is added, so the
    // count stays at 2.
    st_SetTervSzin(14, 1, 2, 3);
    EXPECT_EQ(st_GetTervSzin(12), (3 << 16) | (2 << 8) | 1);
    EXPECT_EQ(StoryDesignColorDataMut, 2);
}

TEST_F(StoryDataFiles, BuildingAndValueLinesWithTheirFaults) {
    ParseBuildingData("8010 52 10");
    ParseBuildingData("830/8301 34 0");
    ParseBuildingData("8010 0 10");
    ParseBuildingData("8010 56 10");
    ParseBuildingData("8010");
    ASSERT_EQ(StoryBuildingDataMut, 2);
    EXPECT_EQ(StoryBuildingData[1].feltetel, 830);
    EXPECT_EQ(StoryBuildingData[1].bolygo, 8301);
    // Type 0 raises the first report and type 56 the second; the line with an object alone is
    // ignored without one.
    EXPECT_EQ(reported(), (std::vector<std::string>{"r", "r>=1 && r<=55"}));
    ParseValueData("8021 5");
    // A value line must begin with its id: the leading blank drops this one, as the zero id and
    // the absent value drop the next two.
    ParseValueData(" 8022 5");
    ParseValueData("0 5");
    ParseValueData("8023");
    ASSERT_EQ(StoryValueDataMut, 1);
    EXPECT_EQ(StoryValueData[0].ertek, 5);
}

TEST_F(StoryDataFiles, FullTablesReportAndKeepTheirLimit) {
    // Each loop sends one line more than its table holds. The ids differ, because fleet lines with
    // the same object and design would share a record and never fill the table.
    for (int i = 1; i <= ST_MAX_FLOTTA_DATA + 1; ++i) ParseFlottaData((std::to_string(i) + " 3 1 1 1 1").c_str());
    for (int i = 1; i <= ST_MAX_VALUE_DATA + 1; ++i) ParseValueData((std::to_string(i) + " 1").c_str());
    for (int i = 1; i <= ST_MAX_BUILDING_DATA + 1; ++i) ParseBuildingData((std::to_string(i) + " 2 0").c_str());
    for (int i = 1; i <= ST_MAX_DESIGN_COLOR_DATA + 1; ++i) ParseDesignColorData((std::to_string(i) + " 1 1 1").c_str());
    for (int i = 1; i <= ST_MAX_DESIGN_DATA + 1; ++i) ParseDesignData((std::to_string(i) + " \"D\" II 0 5").c_str());
    EXPECT_EQ(StoryFlottaDataMut, ST_MAX_FLOTTA_DATA);
    EXPECT_EQ(StoryValueDataMut, ST_MAX_VALUE_DATA);
    EXPECT_EQ(StoryBuildingDataMut, ST_MAX_BUILDING_DATA);
    EXPECT_EQ(StoryDesignColorDataMut, ST_MAX_DESIGN_COLOR_DATA);
    EXPECT_EQ(StoryDesignDataMut, ST_MAX_DESIGN_DATA);
    int full = 0;
    // The limit stands here as text, while the loop above uses the constant; a change of the table
    // size has to be made in both places.
    for (const std::string& r : reported()) full += r == "StoryFlottaDataMut<400";
    EXPECT_EQ(full, 2); // the 400th record is reported as it is counted, the 401st as it is dropped
}

TEST_F(StoryDataFiles, TheFilesAreReadInTheirOrderAndQuotedIdsRunOnAcrossThem) {
    testsupport::LegacyDataDir data;
    data.write_text("fleet.txt", testsupport::crlf_lines({"8021 3 1 2 3 4", "D \"First\" II 0 5"}));
    data.write_text("designs.txt", testsupport::crlf_lines({"\"Second\" II 0 5", "C10001 1,2,3"}));
    data.write_text("values.txt", testsupport::crlf_lines({"8021 10"}));
    data.write_text("building.txt", testsupport::crlf_lines({"8010 52 0"}));
    ParseValueData("99 99"); // an earlier game's
    NEWGAME_Story();
    EXPECT_TRUE(reported().empty());
    // The fleet file is read before the design file, so "First" takes 10000 and "Second" 10001,
    // the id its colour line refers to.
    ASSERT_EQ(StoryDesignDataMut, 2);
    EXPECT_EQ(StoryDesignData[0].id, 10000);
    EXPECT_EQ(StoryDesignData[1].id, 10001);
    EXPECT_EQ(st_GetTervSzin(10001), (3 << 16) | (2 << 8) | 1);
    EXPECT_EQ(StoryFlottaDataMut, 1);
    EXPECT_EQ(StoryBuildingDataMut, 1);
    // The planted 99 is gone: 10 is the answer for an id without a value.
    EXPECT_EQ(st_GetValue(99), 10);
    EXPECT_EQ(st_GetValue(8021), 13);
}

TEST_F(StoryDataFiles, TheStoryLevelFollowsThePlayersPlanets) {
    // Pairs of planets and level. 1 and 2, 3 and 4, 8 and 9, 14 and 15, 23 and 24 stand on the two
    // sides of a step. No planets still gives level 1, and 200 stays at 9, so the level always has
    // a column in the fleet table.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {8, 4}, {9, 5}, {14, 6}, {15, 7}, {23, 8}, {24, 9}, {200, 9}};
    for (const auto& c : cases) {
        // Setting the stored planet count is enough; no planet changes its owner.
        BirodalomHanyBolygo[EN] = c[0];
        EXPECT_EQ(GetRndStoryLevel(), c[1]) << c[0];
    }
}

TEST_F(StoryDataFiles, AValueIsScaledForTheDifficultyAndAMissingOneIsTen) {
    ParseValueData("8021 10");
    // Indexed by difficulty minus 1. The missing 8022 gives 10 at each difficulty, so the default
    // is not scaled as a stored 10 is.
    const int expected[] = {20, 13, 13, 10};
    for (int n = 1; n <= 4; ++n) {
        Nehezseg = n;
        EXPECT_EQ(st_GetValue(8021), expected[n - 1]) << n;
        EXPECT_EQ(st_GetValue(8022), 10) << n;
    }
}

TEST_F(StoryDataFiles, AStoryDesignIsMadeOnceForAnEmpireAndHiddenAgain) {
    // Takes up empire 2's slots through 39, so that the story design lands at 40 or later, where a
    // story design is looked up.
    for (int d = testsupport::fixture::TERVEK + 1; d <= 39; ++d) testsupport::make_design(2, d, 5);
    ParseDesignData("101 \"Vigil\" II 0 5 17/2");
    const int designs = OsszHanyTerv[2];
    const int d = st_GetTerv(2, 101, 3);
    ASSERT_GE(d, 40);
    EXPECT_EQ(OsszHanyTerv[2], designs + 1);
    const TervTipus& t = Tervek[2][d];
    EXPECT_STREQ(t.tNev, "Vigil");
    // The design carries its story id here, which is how a later request can recognise it.
    EXPECT_EQ(t.tStorySzin, 101);
    EXPECT_EQ(t.tNemLehetModositani, 1);
    EXPECT_EQ(t.tAlap, 5);
    EXPECT_EQ(t.tPodTalalmany[1], 17);
    EXPECT_EQ(t.tPodDarab[1], 2);
    // The same slot and an unchanged design count show that the second request found the design
    // instead of making another.
    EXPECT_EQ(st_GetTerv(2, 101, 3), d);
    EXPECT_EQ(OsszHanyTerv[2], designs + 1);
    EXPECT_EQ(st_GetTerv(2, 102, 3), 3); // no such story design: the default
    // Removal clears the visible flag of the slot.
    st_RemoveTerv(2, 101);
    EXPECT_EQ(Tervek[2][d].tLathato, 0);
}

TEST_F(StoryDataFiles, ARandomTradeDesignIsDrawnOnStreamElevenAmongTheAutomaticIds) {
    ParseDesignData("\"Tally\" II 0 5");
    ParseDesignData("\"Ledger\" II 0 12");
    // Counts the draws of each id, to show that both can come up and not just the first.
    int seen[2] = {};
    for (int i = 0; i < 40; ++i) {
        int hull = 0;
        const int id = st_GetRandomTradeTerv(&hull);
        ASSERT_TRUE(id == 10000 || id == 10001);
        EXPECT_EQ(hull, id == 10000 ? 5 : 12);
        ++seen[id - 10000];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // Designs without a trade design are a fault of the file.
    StoryData_Clear();
    // An explicit id leaves the automatic counter at 10000, so there is no trade design to draw.
    // The answer is then 0 and the caller's hull is left untouched.
    ParseDesignData("42 \"Story\" II 0 5");
    int hull = -1;
    EXPECT_EQ(st_GetRandomTradeTerv(&hull), 0);
    EXPECT_EQ(hull, -1);
    EXPECT_EQ(reported(), (std::vector<std::string>{"StoryDesignElsoTerv>10000"}));
}

TEST_F(StoryDataFiles, AStoryFleetIsFilledFromTheFileAndItsScriptShipsAreThenSkipped) {
    ParseFlottaData("8021 3 1 2 3 4");
    StoryData_CompleteFlotta();
    const int f = st_fNewEx("", 2, 8021, 0, 0, 0);
    ASSERT_GT(f, 0);
    // Filling the fleet from the file stores its id here, and script additions under that id are
    // skipped: the 5 ships below change nothing. Addressing the fleet by its negated number gets
    // past this, which takes it from 2 to 3.
    EXPECT_EQ(DisableAddShip, 8021);
    EXPECT_EQ(Flottak[f].fHanyHajo, 2); // difficulty 2 at story level 1
    st_fAddShip(8021, 1, 5);
    EXPECT_EQ(Flottak[f].fHanyHajo, 2);
    st_fAddShip(-f, 1, 1);
    EXPECT_EQ(Flottak[f].fHanyHajo, 3);
    // A story fleet id without records leaves the script its own ships.
    const int g = st_fNewEx("", 2, 8022, 0, 0, 0);
    // Creating a fleet without records lifts the block again, so its script ships are added.
    EXPECT_EQ(DisableAddShip, 0);
    st_fAddShip(8022, 1, 2);
    EXPECT_EQ(Flottak[g].fHanyHajo, 2);
}

TEST_F(StoryDataFiles, ARecordWithAConditionAppliesOnlyWhileItsStoryRuns) {
    ParseFlottaData("801/8021 3 1 1 1 1");
    StoryData_CompleteFlotta();
    // The condition is tested when the fleet is made: story 801 is not running yet, so the fleet
    // exists but stays empty. The same call after the start gets the one ship.
    const int f = st_fNewEx("", 2, 8021, 0, 0, 0);
    EXPECT_EQ(Flottak[f].fHanyHajo, 0);
    StartStory(801, true);
    const int g = st_fNewEx("", 2, 8021, 0, 0, 0);
    EXPECT_EQ(Flottak[g].fHanyHajo, 1);
}

TEST_F(StoryDataFiles, AGarrisonAndBuildingsGoOnlyToABoundStoryPlanet) {
    // Design index 4, the fixture's tank.
    ParseFlottaData("-8040 -4 1 1 1 1");
    ParseFlottaData("level 2");
    // The counts are chosen to tell mistakes apart: level 1 would give 1 tank, another difficulty
    // at level 2 would give 3, and only level 2 with difficulty 2 gives 2. The negative object
    // marks a planet's garrison.
    ParseFlottaData("-8040 -4 3 2 3 3");
    StoryData_CompleteFlotta();
    ParseBuildingData("8040 2 0");
    // Until 8040 is bound to a planet, neither call may touch entry 0, which is no story planet;
    // the bytes are compared before and after.
    const BolygoTipus template_before = Bolygok[0];
    AutoAddtank(8040);
    AutoAddBuilding(8040);
    EXPECT_EQ(std::memcmp(&Bolygok[0], &template_before, sizeof template_before), 0);
    st_bAddNewAzonosito(2, 8040);
    AutoAddtank(8040);
    EXPECT_EQ(Bolygok[2].pHanyTank, 2); // story level 2's count, difficulty 2
    AutoAddBuilding(8040);
    // The population is checked as a range around 3000 plus the people of building type 2, from
    // 200 below to 1300 above, not as one exact number.
    EXPECT_GE(Bolygok[2].pLakossag, 3000 + EpuletekLeiro[2].Ember - 200);
    EXPECT_LE(Bolygok[2].pLakossag, 3000 + EpuletekLeiro[2].Ember + 1300);
}

} // namespace
