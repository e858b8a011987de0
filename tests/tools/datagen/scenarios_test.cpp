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
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/legacy_files.h"
#include "tests/support/playtest/playtest.h"
#include "tests/support/scenario_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// The words of the scenario menu's description, as the menu lists them (the entry of the registry name).
struct menu_words_t {
    int race = 0;
    std::string all;  // every description line, joined by blanks
    std::string goal; // from the line that begins "Goal:" to the end
};

menu_words_t menu_words(const std::string& key) {
    menu_words_t words;
    for (int i = 0; i < ScenarioListMut; ++i) {
        const ScenarioDescription& d = *ScenarioList[i];
        if (key != static_cast<const char*>(d.key)) continue;
        words.race = d.race;
        bool goal = false;
        for (const CString& line : d.desc) {
            const std::string text = static_cast<const char*>(line);
            if (text.empty()) continue;
            goal = goal || text.rfind("Goal:", 0) == 0;
            words.all += (words.all.empty() ? "" : " ") + text;
            if (goal) words.goal += (words.goal.empty() ? "" : " ") + text;
        }
    }
    return words;
}

// Whether the text holds the name as a word of its own (not inside a longer word).
bool names(const std::string& text, const std::string& name) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '\''; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !letter(text[at - 1])) && (end >= text.size() || !letter(text[end]))) return true;
    }
    return false;
}

const char* const number_words[] = {"zero", "one", "two", "three", "four", "five", "six",
                                    "seven", "eight", "nine", "ten", "eleven", "twelve"};

// The number as the goal words may say it: in figures or, up to twelve, in words.
bool says_number(const std::string& text, int n) {
    return names(text, std::to_string(n)) || (n >= 0 && n <= 12 && names(text, number_words[n]));
}

// The worlds the words say the player starts with, a number said in words before "world" or "worlds" with at most
// one word between ("One poor world"); -1 when they say none. Counts of other things ("one small cluster") pass.
int worlds_said(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        std::string plain;
        for (char c : w)
            if (std::isalpha(static_cast<unsigned char>(c))) plain += char(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(plain);
    }
    for (size_t at = 0; at < words.size(); ++at)
        for (int n = 1; n <= 12; ++n) {
            if (words[at] != number_words[n]) continue;
            for (size_t next = at + 1; next <= at + 2 && next < words.size(); ++next)
                if (words[next] == "world" || words[next] == "worlds") return n;
        }
    return -1;
}

// A setting's name as the planet panel writes it (a name table's entry without its marker).
std::string panel_name(const CString& name) {
    std::string text = static_cast<const char*>(name);
    if (!text.empty() && text[0] == '-') text.erase(0, 1);
    return text;
}

int story_fleet_of(int id) {
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        if (FlottaHasznalt(f) && Flottak[f].fAzonosito == id) return f;
    return 0;
}

// Each scenario of the menu loaded as the menu starts it, its words read against the names its world carries: the
// player's portrait is his race and his empire's name his race's; every race the description names has an empire in
// the world; the goal names the empire to fall as its planets name it (an empire is named by its number, its people
// and fleets by its race: the two agree), the planet to take by its name, the fleet to destroy by the name the map
// shows and its owner by its race, and the amount, the planet count and the days as the goal counts them.
TEST(GeneratedScenarios, EachScenariosWordsNameWhatItsWorldShows) {
    const std::vector<datagen::file_t> scenario_set = datagen::scenario_files();
    int checked = 0;
    for (const datagen::file_t& scn : scenario_set) {
        if (scn.path.size() < 4 || scn.path.substr(scn.path.size() - 4) != ".scn") continue;
        const std::string key = scn.path.substr(scn.path.rfind('/') + 1, scn.path.size() - scn.path.rfind('/') - 5);
        SCOPED_TRACE(key);
        ++checked;
        Legacy_ResetAll();
        testsupport::ScenarioFolder folder;
        for (const datagen::file_t& f : scenario_set) folder.data.write(f.path, f.bytes);
        for (int race = 1; race <= 14; ++race)
            folder.data.write("dataraw/text/uzenetanim_" + std::to_string(race) + ".txt", "\r\n");
        datagen::output_t out(folder.data.dir.path());
        ASSERT_TRUE(datagen::write_texts(out));
        StringReadAll();
        ASSERT_GT(LoadScenarioList(), 1);
        const menu_words_t words = menu_words(key);
        UnLoadScenarioList();
        ASSERT_FALSE(words.goal.empty()) << "the description says the goal";
        testsupport::install_newgame_templates();
        ASSERT_TRUE(Betolt_Scenario(("scenario\\" + key + ".scn").c_str())) << ScenarioLoadReport;

        // The player: the portrait the menu shows, his empire's race and its name.
        EXPECT_EQ(words.race, PlayerFaj[EN]) << "the portrait is the player's race";
        const std::string own_race = static_cast<const char*>(Faj_Nev[PlayerFaj[EN]]);
        EXPECT_EQ(std::string(Birodalom_Nev[EN]).rfind(own_race, 0), 0u)
            << Birodalom_Nev[EN] << " is not the " << own_race << " empire";
        // Every planet and fleet of an empire is of the race the empire's name names.
        for (int p = 1; p <= HanyBolygo; ++p) {
            const int owner = Bolygok[p].pTulaj;
            if (owner < 1 || owner > 8) continue;
            EXPECT_EQ(Bolygok[p].pFaj, PlayerFaj[owner]) << Bolygok[p].pNev;
            const std::string race = static_cast<const char*>(Faj_Nev[Bolygok[p].pFaj]);
            EXPECT_EQ(std::string(Birodalom_Nev[owner]).rfind(race, 0), 0u)
                << Bolygok[p].pNev << " of the " << Birodalom_Nev[owner];
        }
        // A race the description names lives in the world.
        for (int race = 1; race <= 8; ++race) {
            const bool named = names(words.all, static_cast<const char*>(Faj_Nev[race])) ||
                               names(words.all, static_cast<const char*>(Faj_Nev_Tobbes[race])) ||
                               names(words.all, static_cast<const char*>(Birodalom_Nev[race]));
            if (named) {
                EXPECT_TRUE(BirodalomEl[race] && PlayerFaj[race] == race) << "the words name race " << race;
            }
        }

        // The worlds the words give the player are the planets it holds.
        if (const int said = worlds_said(words.all); said > 0) {
            int held = 0;
            for (int p = 1; p <= HanyBolygo; ++p) held += Bolygok[p].pTulaj == EN;
            EXPECT_EQ(held, said) << words.all;
        }

        bool goal_named = false;
        for (int id : {361, 362, 363, 367, 368, 371}) {
            if (!st_Story(id, 0) && !StartVodor.isElem(id)) continue;
            SCOPED_TRACE("goal " + std::to_string(id));
            if (id == 361) {
                for (int v = 3611; v <= 3617; ++v) {
                    const int e = st_vGet(v);
                    if (e < 1 || e > 18) continue;
                    EXPECT_TRUE(BirodalomEl[e]) << "the empire to fall lives";
                    EXPECT_TRUE(names(words.goal, static_cast<const char*>(Birodalom_Nev[e])))
                        << words.goal << " does not name the " << Birodalom_Nev[e];
                    for (int p = 1; p <= HanyBolygo; ++p)
                        if (Bolygok[p].pTulaj == e) goal_named = true;
                }
            }
            if (id == 362) {
                const int p = st_bBinding(3621);
                ASSERT_GT(p, 0);
                EXPECT_TRUE(names(words.goal, Bolygok[p].pNev)) << words.goal << " does not name " << Bolygok[p].pNev;
                const int owner = Bolygok[p].pTulaj;
                ASSERT_GE(owner, 1);
                EXPECT_TRUE(names(words.all, static_cast<const char*>(Faj_Nev[PlayerFaj[owner]])) ||
                            names(words.all, static_cast<const char*>(Faj_Nev_Tobbes[PlayerFaj[owner]])))
                    << "the words name the holders, the " << Faj_Nev_Tobbes[PlayerFaj[owner]];
                goal_named = true;
            }
            if (id == 363) {
                const int f = story_fleet_of(3631);
                ASSERT_GT(f, 0);
                EXPECT_TRUE(names(words.goal, Flottak[f].fNev)) << words.goal << " does not name " << Flottak[f].fNev;
                EXPECT_TRUE(Flottak[f].fFlags & fNeveLatszik) << "the map shows its name";
                const int race = PlayerFaj[Flottak[f].fTulaj];
                EXPECT_TRUE(names(words.all, static_cast<const char*>(Faj_Nev[race])) ||
                            names(words.all, static_cast<const char*>(Faj_Nev_Tobbes[race])))
                    << "the words name its owners, the " << Faj_Nev_Tobbes[race];
                goal_named = true;
            }
            if (id == 367) {
                EXPECT_TRUE(says_number(words.goal, st_vGet(3671)) && names(words.goal, "more than")) << words.goal;
                goal_named = true;
                // How the treasury grows, in the planet panel's own words for the settings the money player gives.
                const std::string tax = "Tax rate " + panel_name(AdoMertek_Nev[testsupport::playtest_money_hint.tax]);
                const std::string programme =
                    "Building " + panel_name(AutoBuild_Nev[testsupport::playtest_money_hint.programme]);
                EXPECT_NE(words.all.find("Taxes and trade fill the treasury"), std::string::npos) << words.all;
                EXPECT_NE(words.all.find(tax), std::string::npos) << words.all << "\nnot: " << tax;
                EXPECT_NE(words.all.find(programme), std::string::npos) << words.all << "\nnot: " << programme;
            }
            if (id == 368) {
                EXPECT_TRUE(says_number(words.goal, st_vGet(3681)) && names(words.goal, "more than")) << words.goal;
                goal_named = true;
            }
            if (id == 371) {
                EXPECT_TRUE(names(words.goal, std::to_string(st_vGet(3711)) + " days")) << words.goal;
            }
        }
        EXPECT_TRUE(goal_named) << "a goal the words name";
        Legacy_ResetAll();
    }
    EXPECT_EQ(checked, 14);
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
