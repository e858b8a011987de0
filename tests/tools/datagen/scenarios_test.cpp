// The generated single scenarios: their descriptions list in the menu with their pictures and default best times,
// and each scenario file holds what its goal needs: empires with home planets and buildings, fleets with ships,
// the goal's story objects, in lines that end CR LF.
#include "tools/datagen/assets3d.h"
#include "tools/datagen/datagen.h"

#include "sources_base/scenario/scenario_list.h"
#include "sources_base/world/legacy_reset.h"
#include "tests/support/legacy_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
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
    EXPECT_EQ(generated, 5);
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
        EXPECT_GE(planets, 12);
        EXPECT_GE(owners.size(), 2u) << "two empires or more hold planets";
        EXPECT_GE(buildings, 13 * int(owners.size()));
        EXPECT_GE(stories, 1);
        for (int e : owners) {
            EXPECT_TRUE(alive_owners.count(e)) << "empire " << e << " holds planets and lives";
            EXPECT_TRUE(fleet_owners.count(e)) << "empire " << e << " has a fleet";
        }
    }
    EXPECT_EQ(scenarios, 5);
}

} // namespace
