// The generated single scenarios: their descriptions list in the menu with their pictures and default best times,
// and each scenario file holds what its goal needs: empires with home planets and buildings, fleets with ships,
// the goal's story objects, in lines that end CR LF.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/menus/game_setups.h"
#include "sources_base/scenario/scenario_file.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "tests/support/legacy_files.h"
#include "tests/support/scenario_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::map<std::string, std::string> generated_scenario_files() {
    std::map<std::string, std::string> files;
    for (const datagen::file_t& f : datagen::scenario_files()) files[f.path] = f.bytes;
    return files;
}

// The lines of a CR LF text; false when a line feed stands alone (the reader would join the lines).
bool crlf_split(const std::string& text, std::vector<std::string>& lines) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t cr = text.find('\r', at);
        const std::string line = text.substr(at, cr == std::string::npos ? std::string::npos : cr - at);
        if (line.find('\n') != std::string::npos) return false;
        lines.push_back(line);
        if (cr == std::string::npos) break;
        if (cr + 1 >= text.size() || text[cr + 1] != '\n') return false;
        at = cr + 2;
    }
    return true;
}

TEST(GeneratedScenarios, TheMenuListsThemWithTheirPicturesAndDefaultBestTimes) {
    const std::map<std::string, std::string> files = generated_scenario_files();
    Legacy_ResetAll();
    testsupport::LegacyDataDir data;
    for (const auto& [path, bytes] : files) data.write(path, bytes);
    ASSERT_EQ(LoadScenarioList(), 15);
    int generated = 0;
    for (int i = 1; i < ScenarioListMut; ++i) {
        const ScenarioDescription& d = *ScenarioList[i];
        if (d.title.IsEmpty()) continue;
        ++generated;
        SCOPED_TRACE(std::string(d.title));
        EXPECT_GE(d.difficulty, 1);
        EXPECT_LE(d.difficulty, 4);
        EXPECT_TRUE(d.race == 1 || d.race == 3 || d.race == 5) << "a race the loading picture shows";
        EXPECT_FALSE(d.desc[0].IsEmpty());
        const std::string key(d.key);
        EXPECT_STREQ(d.picture, ("..\\scenario\\pic\\" + key + ".bmp").c_str());
        EXPECT_EQ(files.count(datagen::texture_path("scenario/pic/", key + ".bmp")), 1u) << "its picture";
        EXPECT_EQ(files.count("dataraw/scenario/" + key + ".scn"), 1u) << "its scenario file";
        EXPECT_GT(d.highscore_time[0], 0) << "a default best time";
        EXPECT_FALSE(d.highscore_name[0].IsEmpty());
    }
    EXPECT_EQ(generated, 14) << "one for each fixed name";
    UnLoadScenarioList();
    Legacy_ResetAll();
}

// What a goal story checks at its first check must be in the file: its variables, story planet or story fleet.
TEST(GeneratedScenarios, EachFileHoldsItsEmpiresFleetsAndTheObjectsOfItsGoal) {
    const std::map<std::string, std::vector<std::string>> goal_objects = {
        {"story 361", {"vSet 3611 "}},  {"story 362", {" pAzon 3621"}},  {"story 363", {" fAzonosito 3631"}},
        {"story 367", {"vSet 3671 "}},  {"story 368", {"vSet 3681 "}},  {"story 371", {"vSet 3711 "}},
    };
    int scenarios = 0;
    for (const auto& [path, bytes] : generated_scenario_files()) {
        if (path.size() < 4 || path.substr(path.size() - 4) != ".scn") continue;
        ++scenarios;
        SCOPED_TRACE(path);
        std::vector<std::string> lines;
        ASSERT_TRUE(crlf_split(bytes, lines)) << "every line ends CR LF";
        std::set<int> owners, alive_owners, fleet_owners;
        int planets = 0, buildings = 0, stories = 0;
        bool fleet_open = false, fleet_has_ships = false;
        for (const std::string& line : lines) {
            if (line == "PLANET") ++planets;
            if (line == "   BUILDING") ++buildings;
            if (line.rfind(" pTulaj ", 0) == 0) owners.insert(std::stoi(line.substr(8)));
            if (line.rfind("FLEET ", 0) == 0) {
                EXPECT_TRUE(!fleet_open || fleet_has_ships) << "a fleet without ships before " << line;
                fleet_open = true;
                fleet_has_ships = false;
                fleet_owners.insert(std::stoi(line.substr(line.rfind(' ') + 1)));
            }
            if (line.rfind(" fShip ", 0) == 0) fleet_has_ships = true;
            if (line.rfind("BirodalomEl ", 0) == 0) {
                std::istringstream values(line.substr(12));
                int v = 0;
                for (int e = 1; values >> v; ++e)
                    if (v) alive_owners.insert(e);
            }
            if (line.rfind("story ", 0) == 0) {
                ++stories;
                const auto goal = goal_objects.find(line);
                ASSERT_NE(goal, goal_objects.end()) << "a goal story: " << line;
                for (const std::string& object : goal->second) {
                    bool found = false;
                    for (const std::string& other : lines) found = found || other.rfind(object, 0) == 0;
                    EXPECT_TRUE(found) << line << " needs " << object;
                }
            }
        }
        EXPECT_TRUE(fleet_has_ships) << "the last fleet has ships";
        // The smallest world is a ring of eight planets, all held; every empire's home has its ten buildings.
        EXPECT_GE(planets, 8);
        EXPECT_GE(owners.size(), 2u) << "two empires or more hold planets";
        EXPECT_GE(buildings, 10 * int(owners.size()));
        EXPECT_GE(stories, 1);
        for (int e : owners) {
            EXPECT_TRUE(alive_owners.count(e)) << "empire " << e << " holds planets and lives";
            EXPECT_TRUE(fleet_owners.count(e)) << "empire " << e << " has a fleet";
        }
    }
    EXPECT_EQ(scenarios, 14);
}

// What a generated scenario file says, read off its lines for the load test to find in the world.
struct GeneratedScenarioPlan {
    std::vector<std::string> planet_names;
    std::vector<int> planet_owners;
    std::set<int> fleet_owners, alive, stories;
};

GeneratedScenarioPlan generated_scenario_plan(const std::string& bytes) {
    GeneratedScenarioPlan plan;
    std::vector<std::string> lines;
    crlf_split(bytes, lines);
    for (const std::string& line : lines) {
        if (line == "PLANET") plan.planet_names.emplace_back(), plan.planet_owners.push_back(0);
        if (line.rfind(" pNev ", 0) == 0) plan.planet_names.back() = line.substr(6);
        if (line.rfind(" pTulaj ", 0) == 0) plan.planet_owners.back() = std::stoi(line.substr(8));
        if (line.rfind("FLEET ", 0) == 0) plan.fleet_owners.insert(std::stoi(line.substr(line.rfind(' ') + 1)));
        if (line.rfind("story ", 0) == 0) plan.stories.insert(std::stoi(line.substr(6)));
        if (line.rfind("BirodalomEl ", 0) == 0) {
            std::istringstream values(line.substr(12));
            int v = 0;
            for (int e = 1; values >> v; ++e)
                if (v) plan.alive.insert(e);
        }
    }
    return plan;
}

// The goals begin at the next story check; a day later a countdown shows its line, and a goal reached wins the game.
void goals_take_effect(const std::string& stem, const GeneratedScenarioPlan& plan) {
    LoadGameInfo();
    Story_Check(true);
    for (int id : plan.stories) EXPECT_TRUE(st_Story(id, 0)) << "goal " << id << " begun";
    const auto day = [] {
        IdoSpeedSzorzo = 50;
        Ido += 51;
        FRISSIT_Story();
    };
    if (stem == "swarm.scn") {
        day();
        ASSERT_EQ(GameInfoMut, 1) << "the countdown of 360 days";
        EXPECT_STREQ(GameInfo[0].szoveg, "Months left: 12");
    }
    if (stem == "lightheart.scn") {
        GameStarted = true;
        day();
        EXPECT_TRUE(st_Story(367, 0)) << "not rich enough yet";
        Money[EN] += 200000;
        MoneyInit(false, EN);
        day();
        EXPECT_FALSE(st_Story(367, 0));
        EXPECT_TRUE(HistoryVodor.isElem(367)) << "the goal reached";
        EXPECT_FALSE(GameStarted) << "the game won and left";
    }
}

// Each generated file (the menu's scenarios and the tutorial's chapters) loads with the game's own loader over a new
// scenario game, by the name the game asks for, and the world then holds its planets with their owners and
// buildings, its living empires, fleets with ships and its goal.
TEST(GeneratedScenarios, EachLoadsWithTheGamesLoaderIntoTheWorldItDescribes) {
    std::map<std::string, std::string> files = generated_scenario_files();
    for (const datagen::file_t& f : datagen::tutorial_scenario_files()) files[f.path] = f.bytes;
    for (const datagen::file_t& f : datagen::story_gameinfo_files()) files[f.path] = f.bytes;
    int scenarios = 0, chapters = 0;
    for (const auto& [path, bytes] : files) {
        if (path.size() < 4 || path.substr(path.size() - 4) != ".scn") continue;
        SCOPED_TRACE(path);
        const bool chapter = path.rfind("dataraw/tutorial/scn/", 0) == 0;
        (chapter ? chapters : scenarios)++;
        testsupport::ScenarioFolder folder;
        for (const auto& [other, other_bytes] : files) folder.data.write(other, other_bytes);
        folder.new_game();
        LoadErrorString = "";
        const std::string stem = path.substr(path.rfind('/') + 1);
        const std::string name = chapter ? "tutorial/scn/" + stem : "scenario\\" + stem;
        ASSERT_TRUE(LoadScenario(name.c_str(), 0)) << static_cast<const char*>(LoadErrorString);
        EXPECT_STREQ(LoadErrorString, "");

        const GeneratedScenarioPlan plan = generated_scenario_plan(bytes);
        ASSERT_EQ(HanyBolygo, int(plan.planet_names.size())) << "a missing file loads as an empty one";
        for (int p = 1; p <= HanyBolygo; ++p) {
            EXPECT_STREQ(Bolygok[p].pNev, plan.planet_names[size_t(p - 1)].c_str()) << "planet " << p;
            EXPECT_EQ(Bolygok[p].pTulaj, plan.planet_owners[size_t(p - 1)]) << "planet " << p;
            if (Bolygok[p].pTulaj) {
                EXPECT_GT(HanyEpulet[p], 0) << "the buildings of planet " << p;
            }
        }
        EXPECT_EQ(Bolygok[1].pTulaj, EN) << "the player's home comes first";
        // The planet counts come with the file: until the first relations pass they gate planet stepping and
        // the fall notice.
        for (int e = 1; e <= 18; ++e) {
            int owned = 0;
            for (int owner : plan.planet_owners) owned += owner == e;
            EXPECT_EQ(BirodalomHanyBolygo[e], owned) << "the planet count of empire " << e;
        }
        for (int e : plan.alive) EXPECT_TRUE(EloBirodalom(e)) << "empire " << e;
        ASSERT_GE(plan.fleet_owners.size(), 2u);
        for (int e : plan.fleet_owners) {
            bool manned = false;
            for (int f = 1; f <= OsszHanyFlotta; ++f) manned = manned || (Flottak[f].fTulaj == e && Flottak[f].fHanyHajo > 0);
            EXPECT_TRUE(manned) << "a fleet of empire " << e << " with ships";
        }
        EXPECT_EQ(plan.stories.empty(), chapter) << "a scenario has a goal, a chapter none";
        for (int id : plan.stories) EXPECT_TRUE(st_Story(id, 0) || StartVodor.isElem(id)) << "story " << id;
        if (!chapter) goals_take_effect(stem, plan);
        Legacy_ResetAll();
    }
    EXPECT_EQ(scenarios, 14);
    EXPECT_EQ(chapters, 5);
}

} // namespace

// A tutorial chapter as the main menu sets it up: its new game brings no galaxy, starting fleets or traders of its
// own, so the world holds the fleets the chapter's file lists, by owner and position, and no other.
TEST(GeneratedScenarios, ATutorialChapterPlaysExactlyTheFleetsOfItsFile) {
    const std::vector<datagen::file_t> chapters = datagen::tutorial_scenario_files();
    ASSERT_EQ(chapters.size(), 5u);
    for (size_t n = 0; n < chapters.size(); ++n) {
        SCOPED_TRACE(chapters[n].path);
        using fleet_place_t = std::tuple<int, float, float>;
        std::vector<fleet_place_t> listed;
        std::vector<std::string> lines;
        crlf_split(chapters[n].bytes, lines);
        for (const std::string& line : lines) {
            if (line.rfind("FLEET ", 0) != 0) continue;
            std::istringstream fields(line.substr(6));
            float x = 0, y = 0;
            int owner = 0;
            char comma = 0;
            fields >> x >> comma >> y >> owner;
            listed.emplace_back(owner, x, y);
        }
        ASSERT_FALSE(listed.empty());

        testsupport::ScenarioFolder folder;
        for (const datagen::file_t& f : chapters) folder.data.write(f.path, f.bytes);
        for (int race = 1; race <= 14; ++race)
            folder.data.write("dataraw/text/uzenetanim_" + std::to_string(race) + ".txt", "\r\n");
        Legacy_ResetAll();
        testsupport::install_newgame_templates();
        ASSERT_TRUE(TutorialSetCampaignGameOptions(int(n) + 1));
        std::vector<fleet_place_t> held;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (Flottak[f].fTulaj != 255) held.emplace_back(Flottak[f].fTulaj, Flottak[f].fx, Flottak[f].fy);
        std::sort(listed.begin(), listed.end());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, listed);
        EXPECT_EQ(EN, 1);
        EXPECT_EQ(Bolygok[1].pTulaj, 1) << "the player's home";
        Legacy_ResetAll();
    }
}
