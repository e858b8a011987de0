// The scenario and skirmish panel: opening, the list and its scroll bar, the skirmish options, the texts it draws,
// starting the selected entry and the highscore-name entry.
#include "sources_base/menus/scenario_panel.h"

#include "sources_base/menus/game_setups.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/asset_folder.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class ScenarioPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
    }
    void TearDown() override {
        ScenarioList = nullptr;
        ScenarioListMut = 0;
        Legacy_ResetAll();
    }

    // A stub list of n entries: entry 0 the skirmish entry (race 4), the others scenarios of race 3.
    void stub_list(int n) {
        entries.assign(size_t(n), ScenarioDescription{});
        pointers.clear();
        for (int i = 0; i < n; ++i) {
            ScenarioDescription& d = entries[size_t(i)];
            d.title = (i == 0 ? std::string("Skirmish") : "Scenario " + std::to_string(i)).c_str();
            d.key = ("scen" + std::to_string(i)).c_str();
            d.file = ("scenario\\scen" + std::to_string(i) + ".scn").c_str();
            d.race = i == 0 ? 4 : 3;
            d.difficulty = 1 + i % 4;
            d.skirmish = i == 0 ? 1 : 0;
        }
        for (ScenarioDescription& d : entries) pointers.push_back(&d);
        ScenarioList = pointers.data();
        ScenarioListMut = n;
    }
    static void text(int group, int item, const char* value) {
        Stringek[((15 - 1) * STRING_GROUPS + (group - 1)) * STRING_ITEMS + (item - 1)] = value;
    }
    // The panel fully open on its picture, as the tick leaves it.
    static void opened() {
        ScenarioGombraRanyomtak("");
        ScenarioValasztasNyitottsag = 100;
        ScenarioKepNyitottsag = 100;
    }
    static void click(int zone, int x, int y) {
        Mouse_x = x;
        Mouse_y = y;
        Mouse_Lenyom = Mouse_Gomb = true;
        AktIkon2 = zone;
        ScenarioPanelMain();
        Mouse_Lenyom = Mouse_Gomb = false;
        AktIkon2 = -30;
    }
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const testsupport::drawn_text_t& t : testsupport::drawn_texts(testsupport::run_as_legacy_thread([] {
                 ScenarioPanelGfx2D_2();
             })))
            out.push_back(t.text);
        return out;
    }
    static bool shows(const std::vector<std::string>& all, const std::string& s) {
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    static bool contains(const std::vector<std::string>& all, const std::string& s) {
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(s) != std::string::npos; });
    }

    std::vector<ScenarioDescription> entries;
    std::vector<ScenarioDescription*> pointers;
    testsupport::asset_folder_t folder;
    testsupport::FakeClock clock;
};

TEST_F(ScenarioPanel, SkirmishDefaultsAndTheirNearMaximumSwitch) {
    stub_list(3);
    opened();
    EXPECT_EQ(SelectedScirmishRace, 4);
    auto options = [] {
        return std::vector<int>{SelectedScenarioComputerPlayers, SelectedScenarioDifficulty,
                                SelectedScenarioNumberOfPlanets, SelectedScenarioTechnologyLevel,
                                SelectedScenarioStartingMoney, SelectedScenarioPopulation};
    };
    EXPECT_EQ(options(), (std::vector<int>{3, 2, 2, 2, 2, 2}));
    HACK_NearMaxScenario = true;
    InitScirmishValtozok();
    EXPECT_EQ(options(), (std::vector<int>{7, 3, 4, 3, 5, 3}));
    HACK_NearMaxScenario = false;

    // A scenario selected: the options stay; the skirmish entry selected again: every option back to its default.
    click(26, 40, 450);
    click(23, 440, 65 + 15 + 3);
    EXPECT_EQ(SelectedScenario, 1);
    EXPECT_EQ(SelectedScenarioComputerPlayers, 6);
    ScenarioHighScoreMode = true;
    click(23, 440, 66);
    EXPECT_EQ(SelectedScenario, 0);
    EXPECT_FALSE(ScenarioHighScoreMode);
    EXPECT_EQ(options(), (std::vector<int>{3, 2, 2, 2, 2, 2}));
}

TEST_F(ScenarioPanel, ArrowsMoveWithinTheirRangesAndRowsSelect) {
    stub_list(3);
    opened();
    for (int i = 0; i < 6; ++i) click(30, 152, 447);
    EXPECT_EQ(SelectedScenarioDifficulty, 4);
    for (int i = 0; i < 6; ++i) click(29, 115, 447);
    EXPECT_EQ(SelectedScenarioDifficulty, 1);
    for (int i = 0; i < 9; ++i) click(25, 77, 409);
    EXPECT_EQ(SelectedScirmishRace, 8);
    for (int i = 0; i < 9; ++i) click(36, 377, 447);
    EXPECT_EQ(SelectedScenarioStartingMoney, 5);

    // A click below the last entry selects nothing; the selected row again keeps the picture.
    click(23, 440, 65 + 15 * 10);
    EXPECT_EQ(SelectedScenario, 0);
    click(23, 440, 66);
    EXPECT_EQ(ScenarioKepNyitottsagCel, 100);
    click(23, 440, 81);
    EXPECT_EQ(ScenarioKepNyitottsagCel, 0); // the picture closes before the new entry shows
    // Highscore toggle and back.
    click(39, 310, 450);
    EXPECT_TRUE(ScenarioHighScoreMode);
    click(22, 530, 450);
    EXPECT_TRUE(Mode_Scenario_Valasztas_Becsukas);
    EXPECT_EQ(MaxMainKorok, 3);
}

TEST_F(ScenarioPanel, TheScrollBarAndItsThumbByListLength) {
    struct Case {
        int count;
        bool full;
    };
    for (const Case c : {Case{1, true}, Case{23, true}, Case{30, false}}) {
        SCOPED_TRACE(c.count);
        stub_list(c.count);
        opened();
        float h = 0, t = 0;
        ScenarioScrollThumb(&h, &t);
        if (c.full) {
            EXPECT_FLOAT_EQ(h, 364);
        } else {
            EXPECT_NEAR(h, 23.00023f / 30 * 364, 0.01);
        }
        EXPECT_FLOAT_EQ(t, 0);
        // Dragging to the bottom: the last 23 rows, or the start when they all fit.
        Mouse_Gomb = true;
        Mouse_y = 470;
        AktIkon2 = 28;
        ScenarioPanelMain();
        Mouse_Gomb = false;
        EXPECT_EQ(ScenarioStart, c.full ? 0 : 7);
        EXPECT_TRUE(Mouse_Megfogva);
        Mouse_Megfogva = false;
        if (!c.full) {
            ScenarioScrollThumb(&h, &t);
            EXPECT_NEAR(t + h, 364, 0.1);
        }
    }
    // Opening on a key selects that entry in highscore mode, its rows in view.
    stub_list(30);
    ScenarioGombraRanyomtak("SCEN29");
    EXPECT_EQ(SelectedScenario, 29);
    EXPECT_EQ(ScenarioStart, 7);
    EXPECT_TRUE(ScenarioHighScoreMode);
}

TEST_F(ScenarioPanel, TextsShowTheComputerCountPlusOneAndWholeDays) {
    text(2, 5, "Empires: %d");
    text(2, 16, "days");
    text(2, 17, "empty");
    text(2, 15, "Best of %s");
    stub_list(2);
    opened();
    SelectedScenarioComputerPlayers = 2;
    EXPECT_TRUE(shows(texts(), "Empires: 3"));
    SelectedScenarioComputerPlayers = 7;
    EXPECT_TRUE(shows(texts(), "Empires: 8"));

    // The highscore table of a scenario: 4999 units are 99 whole days, a time of 0 an empty place.
    entries[1].highscore_time[0] = 4999;
    entries[1].highscore_name[0] = "Ann";
    SelectedScenario = SelectedScenarioOld = 1;
    ScenarioHighScoreMode = true;
    const std::vector<std::string> all = texts();
    EXPECT_TRUE(shows(all, "Best of Scenario 1"));
    EXPECT_TRUE(shows(all, "Ann"));
    EXPECT_TRUE(contains(all, "99 days"));
    EXPECT_EQ(std::count(all.begin(), all.end(), "empty"), 9);

    // A text with a stray conversion is not a printf format.
    text(2, 5, "%s%s%n %d");
    SelectedScenario = SelectedScenarioOld = 0;
    ScenarioHighScoreMode = false;
    SelectedScenarioComputerPlayers = 1;
    EXPECT_TRUE(contains(texts(), "2%n")); // the first conversion takes the value, the next are dropped
}

TEST_F(ScenarioPanel, TheDifficultyBesideTheTitleIsTheChosenOneForASkirmish) {
    text(2, 6, "Difficulty");
    static const char* const names[5] = {"", "Easy", "Normal", "Hard", "Impossible"};
    for (int d = 1; d <= 4; ++d) std::snprintf(ScenarioNehezsegNevek[d], sizeof ScenarioNehezsegNevek[d], "%s", names[d]);
    stub_list(3);
    entries[0].difficulty = 0; // as the list builds the skirmish entry
    opened();
    const auto beside_title = [] {
        for (const testsupport::drawn_text_t& t : testsupport::drawn_texts(testsupport::run_as_legacy_thread([] {
                 ScenarioPanelGfx2D_2();
             })))
            if (t.x == 323 && t.y == 40) return t.text;
        return std::string("(nothing)");
    };
    const struct {
        int entry, chosen;
        std::string shown;
    } cases[] = {{0, 3, "Hard"}, {0, 1, "Easy"}, {2, 1, "Hard"}, {1, 4, "Normal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << ", chosen " << c.chosen);
        SelectedScenario = SelectedScenarioOld = c.entry;
        SelectedScenarioDifficulty = c.chosen;
        EXPECT_EQ(beside_title(), c.shown);
    }
}

TEST_F(ScenarioPanel, StartingASkirmishOrAScenario) {
    stub_list(2);
    opened();
    SelectedScirmishRace = 5;
    SelectedScenarioDifficulty = 3;
    SelectedScenarioNumberOfPlanets = 4;
    SelectedScenarioStartingMoney = 0;
    click(21, 440, 450);
    EXPECT_TRUE(Mode_Scenario_Vagy_Scirmish_Start);
    EXPECT_EQ(AktKep, 2);
    ScenarioStartSelected();
    EXPECT_EQ(EN, 5);
    EXPECT_EQ(Nehezseg, 4);
    EXPECT_EQ(ScrirmishPlanetNumber, 99);
    EXPECT_EQ(ScrirmishStartingMoney, 10000);

    // A scenario: its description joined into the star log's entry, its key and start time kept.
    Legacy_ResetAll();
    stub_list(2);
    entries[1].desc[0] = "Hold the line.";
    entries[1].desc[2] = "Then ";
    entries[1].desc[3] = "win";
    SelectedScenario = 1;
    folder.write("dataraw/scenario/scen1.scn", "EN 1\r\n");
    ScenarioStartSelected();
    ASSERT_NE(MainScenarioDescriptor, nullptr);
    EXPECT_EQ(MainScenarioDescriptor->text, "Hold the line. Then win ");
    EXPECT_STREQ(scenario_registry_name, "scen1");
    EXPECT_FALSE(ScenarioHibaUzenetVolt);

    // A scenario that fails to load: back to the menu with the notice.
    folder.write("dataraw/scenario/scen1.scn", "Fleet 1 2\r\n");
    AktKep = 2;
    ScenarioStartSelected();
    EXPECT_TRUE(ScenarioHibaUzenetVolt);
    EXPECT_EQ(AktKep, 15);
    EXPECT_STREQ(ScenarioLoadReport, "Scenario load failed:Error in line 1: Insufficent parameter");
}

TEST_F(ScenarioPanel, TheHighscoreNameEntry) {
    stub_list(3);
    std::snprintf(scenario_registry_name, sizeof scenario_registry_name, "%s", "scen2");
    scenario_score = 500;
    std::snprintf(MultiplayerNev, sizeof MultiplayerNev, "%s", "Commander");
    ScenarioOpenHighScoreEntry();
    EXPECT_EQ(SelectedScenario, 2);
    EXPECT_TRUE(ScenarioHighScoreMode);
    EXPECT_TRUE(EnterHighScoreNameMode);
    EXPECT_STREQ(HighScoreNev, "Commander");
    EXPECT_EQ(IOMaxLen, 20);
    // Escape does not close the panel under the entry; a blank name is refused.
    CancelScenarioValasztas();
    EXPECT_FALSE(Mode_Scenario_Valasztas_Becsukas);
    std::snprintf(HighScoreNev, sizeof HighScoreNev, "%s", "   ");
    ScenarioHighScoreEntered();
    EXPECT_TRUE(EnterHighScoreNameMode);
    EXPECT_FALSE(isRegKeyExists("scen2_crc"));
    std::snprintf(HighScoreNev, sizeof HighScoreNev, "%s", "  Ann ");
    ScenarioHighScoreEntered();
    EXPECT_STREQ(HighScoreNev, "Ann");
    EXPECT_FALSE(EnterHighScoreNameMode);
    // Added to the scenario's stored table, which the shown entry now holds.
    EXPECT_STREQ(getRegKey("scen2_name_00"), "Ann");
    EXPECT_STREQ(getRegKey("scen2_point_00"), "500");
    EXPECT_EQ(entries[2].highscore_time[0], 500);
    EXPECT_STREQ(entries[2].highscore_name[0], "Ann");
}

} // namespace
