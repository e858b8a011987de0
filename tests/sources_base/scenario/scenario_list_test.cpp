// The scenario menu's list: the fixed set of description files read, sorted by difficulty and title behind the
// skirmish entry, a missing file listed with the defaults, a second entry of a listed registry name dropped, and
// the keywords of a description file.
#include "sources_base/scenario/scenario_list.h"

#include "sources_base/world/file.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/legacy_files.h"
#include "tools/writers/scenario_menu_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScenarioListTest : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override { Legacy_ResetAll(); }

    void description(const std::string& file, const std::string& title, int difficulty, int race = 2) const {
        writers::scenario_description_t d;
        d.title = title;
        d.difficulty = difficulty;
        d.race = race;
        d.picture = "pic\\" + file + ".bmp";
        d.desc = {"First line of " + title};
        data.write("dataraw/scenario/" + file + ".dsc", writers::scenario_description_file(d));
    }
    static const ScenarioDescription* listed(const char* key) {
        for (int i = 0; i < ScenarioListMut; ++i)
            if (ScenarioList[i]->key.CompareNoCase(key) == 0) return ScenarioList[i];
        return nullptr;
    }

    testsupport::LegacyDataDir data;
};

// Thirteen of the fourteen files, with titles of both cases, equal titles and difficulties outside 1 to 4.
TEST_F(ScenarioListTest, FourteenFilesListSortedBehindTheSkirmishEntry) {
    const struct {
        const char* file;
        const char* title;
        int difficulty;
    } files[] = {
        {"attack", "Assault", 2},    {"espion", "espionage", 2}, {"hands", "Espionage", 2},
        {"intruders", "Intruders", 1}, {"lightheart", "Zeta", 1}, {"neighbors", "alpha", 1},
        {"protect", "Protect", 4},   {"ring", "Ring", 3},        {"scylla", "Ring", 3},
        {"snowball", "Snowball", 0}, {"spying", "Spying", 3},    {"swarm", "Swarm", 5},
        {"tactical", "Tactical", -1},
    }; // "quick.dsc" is missing
    for (const auto& f : files) description(f.file, f.title, f.difficulty);

    ASSERT_EQ(LoadScenarioList(), 15);
    EXPECT_TRUE(ScenarioListLoaded);
    // Difficulty first; then the title in byte order with case; an equal title read later goes in front.
    const char* const expected[] = {"",          "tactical", "quick",  "snowball", "intruders", "lightheart",
                                    "neighbors", "attack",   "hands",  "espion",   "scylla",    "ring",
                                    "spying",    "protect",  "swarm"};
    ASSERT_EQ(ScenarioListMut, 15);
    for (int i = 0; i < 15; ++i) EXPECT_STREQ(ScenarioList[i]->key, expected[i]) << "entry " << i;

    const ScenarioDescription& skirmish = *ScenarioList[0];
    EXPECT_EQ(skirmish.skirmish, 1);
    EXPECT_STREQ(skirmish.title, "Skirmish");
    EXPECT_STREQ(skirmish.picture, "..\\scenario\\pic\\spwar\\c30068.bmp");

    const ScenarioDescription& attack = *listed("attack");
    EXPECT_STREQ(attack.title, "Assault");
    EXPECT_STREQ(attack.file, "scenario\\attack.scn");
    EXPECT_STREQ(attack.picture, "..\\scenario\\pic\\attack.bmp");
    EXPECT_STREQ(attack.desc[0], "First line of Assault");
    EXPECT_EQ(attack.race, 2);
    EXPECT_EQ(attack.skirmish, 0);

    // The missing file: listed with the defaults.
    const ScenarioDescription& quick = *listed("quick");
    EXPECT_STREQ(quick.title, "");
    EXPECT_STREQ(quick.picture, "");
    EXPECT_STREQ(quick.file, "scenario\\quick.scn");
    EXPECT_EQ(quick.difficulty, 0);
    EXPECT_EQ(quick.race, 1);

    // A second file of a listed registry name, in other case, is dropped; the first one read stays.
    description("ATTACK", "Other", 0);
    EXPECT_FALSE(LoadScenarioDescription("scenario\\ATTACK.dsc"));
    EXPECT_EQ(ScenarioListMut, 15);
    EXPECT_STREQ(listed("attack")->title, "Assault");
    // Asked again, the list only answers its count.
    EXPECT_EQ(LoadScenarioList(), 15);
}

TEST_F(ScenarioListTest, TheLocalisedSkirmishTitleWinsWhenItIsNotEmpty) {
    Stringek[((19 - 1) * STRING_GROUPS + (5 - 1)) * STRING_ITEMS + (1 - 1)] = "Escarmouche";
    ASSERT_EQ(LoadScenarioList(), 15);
    EXPECT_STREQ(ScenarioList[0]->title, "Escarmouche");
}

TEST_F(ScenarioListTest, UnloadingFreesTheListAndTheNextBuildReadsTheFilesAnew) {
    description("ring", "Ring", 3);
    LoadScenarioList();
    UnLoadScenarioList();
    EXPECT_FALSE(ScenarioListLoaded);
    EXPECT_EQ(ScenarioList, nullptr);
    EXPECT_EQ(ScenarioListMut, 0);
    UnLoadScenarioList(); // nothing to free
    description("ring", "Ring of fire", 3);
    LoadScenarioList();
    EXPECT_STREQ(listed("ring")->title, "Ring of fire");
}

// One description file's lines, read into the entry of "scenario\case.dsc".
TEST_F(ScenarioListTest, DescriptionKeywords) {
    const struct {
        const char* what;
        std::string text;
        const char* title;
        int difficulty, race;
        const char* picture;
        std::vector<std::string> desc;
    } cases[] = {
        {"keywords in any case; a repeated one overrides; nothing trimmed",
         "TITLE First\r\nTitle  Second \r\nDifficulty  3\r\nRACE -2x\r\npic pic\\a b.bmp\r\n", " Second ", 3, -2,
         "..\\scenario\\pic\\a b.bmp", {}},
        {"a commented title and a keyword without a blank are skipped",
         ";title Hidden\r\ntitle\r\ndifficulty\r\nwhatever 5\r\n", "", 0, 1, "", {}},
        {"the keyword and a blank add an empty line; the keyword alone adds none",
         "desc one\r\ndesc\r\ndesc \r\ndesc three\r\n", "", 0, 1, "", {"one", "", "three"}},
        {"a value without digits gives 0; a sign is read", "difficulty x\r\nrace +4\r\n", "", 0, 4, "", {}},
        {"a value beyond 32 bits stays at the largest", "difficulty 99999999999\r\n", "", 2147483647, 1, "", {}},
        {"LF alone ends no line", "title A\ndifficulty 3\r\n", "A\ndifficulty 3", 0, 1, "", {}},
        {"ten description lines at most",
         "desc 1\r\ndesc 2\r\ndesc 3\r\ndesc 4\r\ndesc 5\r\ndesc 6\r\ndesc 7\r\ndesc 8\r\ndesc 9\r\ndesc 10\r\n"
         "desc 11\r\ntitle After",
         "After", 0, 1, "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Legacy_ResetAll();
        data.write("dataraw/scenario/case.dsc", c.text);
        LoadScenarioList();
        ASSERT_TRUE(LoadScenarioDescription("scenario\\case.dsc"));
        const ScenarioDescription* d = listed("case");
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->title, c.title);
        EXPECT_EQ(d->difficulty, c.difficulty);
        EXPECT_EQ(d->race, c.race);
        EXPECT_STREQ(d->picture, c.picture);
        for (int k = 0; k < SCENARIO_DESC_LINES; ++k)
            EXPECT_STREQ(d->desc[k], k < int(c.desc.size()) ? c.desc[size_t(k)].c_str() : "") << "line " << k;
    }
}

// The registry name drops every folder up to the last backslash; the scenario file keeps them.
TEST_F(ScenarioListTest, RegistryNameAndScenarioFileComeFromThePath) {
    LoadScenarioList();
    ASSERT_TRUE(LoadScenarioDescription("scenario\\extra\\Deep.v2.dsc"));
    const ScenarioDescription* d = listed("Deep");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->file, "scenario\\extra\\Deep.scn");
}

// Outside its callers' preconditions (a list, a "." after the first character) a description is reported and
// left out, never read into a missing list.
TEST_F(ScenarioListTest, ABrokenPreconditionIsReportedAndInsertsNothing) {
    testsupport::AssertionCapture checks;
    EXPECT_FALSE(LoadScenarioDescription("scenario\\ring.dsc"));
    EXPECT_EQ(ScenarioList, nullptr);
    EXPECT_EQ(checks.reports().size(), 1u);
    LoadScenarioList();
    checks.clear();
    for (const char* path : {"scenario\\ring", ".dsc", ""}) {
        EXPECT_FALSE(LoadScenarioDescription(path)) << path;
        EXPECT_EQ(ScenarioListMut, 15) << path;
    }
    EXPECT_EQ(checks.reports().size(), 3u);
}

// The highscore table of each entry is loaded as the list is built: here the defaults of "fabscr.txt".
TEST_F(ScenarioListTest, EachEntryCarriesItsHighscoreTable) {
    description("ring", "Ring", 3);
    data.write_text("fabscr.txt", writers::default_highscores_file({{"ring", "Vel", 12}, {"swarm", "Ot", 3}}));
    LoadScenarioList();
    EXPECT_EQ(listed("ring")->highscore_time[0], 600);
    EXPECT_STREQ(listed("ring")->highscore_name[0], "Vel");
    EXPECT_EQ(listed("ring")->highscore_time[1], 0);
    EXPECT_EQ(listed("swarm")->highscore_time[0], 150);
    EXPECT_EQ(ScenarioList[0]->highscore_time[0], 0); // the skirmish entry has none
}

} // namespace
