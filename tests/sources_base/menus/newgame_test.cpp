#include "sources_base/menus/newgame.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/ground_battle/grwar_scene.h"
#include "sources_base/ground_battle/utkeresg.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/campaign_setup.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/inter_tables.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_buildings.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/campaign_maps.h"
#include "tests/support/legacy_files.h"
#include "tests/support/legacy_world.h"
#include "tests/support/world_hash.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::AssertionCapture;

// Eight players (empire 1 the human one, races 1 to 4 in turn, player 5 of race 5) and 18 empires in the rules and
// the synthetic templates; multiplayer and skirmish games generate their galaxy.
class NewGame : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        // The new game reads the message clip list of the local race; its absence is an internal check.
        for (int race : {1, 3, 5}) data.write("dataraw/text/uzenetanim_" + std::to_string(race) + ".txt", "\r\n");
        // A campaign's galaxy is its story map.
        testsupport::write_campaign_maps(data);
        ConfigFile.Clear();
        testsupport::install_newgame_templates();
        ProgramPlayers = 8;
        ProgramPlayers2 = 18;
        EN = 1;
        for (int e = 1; e <= 18; ++e) {
            PlayerKi[e] = e == 1 ? 1 : 2;
            PlayerFaj[e] = uint8_t(e == 5 ? 5 : (e - 1) % 4 + 1);
        }
    }
    void TearDown() override {
        ConfigFile.Clear();
        Legacy_ResetAll();
    }

    testsupport::LegacyDataDir data;

    static void config(const char* name, const char* value) {
        ConfigFile.names[ConfigFile.mut] = name;
        ConfigFile.values[ConfigFile.mut] = value;
        ++ConfigFile.mut;
    }
    static void skirmish(int computers, int planets, int population = 0, int level = 0) {
        HanyGepiJatekos = computers;
        ScrirmishPlanetNumber = planets;
        ScrirmishPopulation = population;
        ScrirmishTechicalLevel = level;
        ScrirmishStartingMoney = 30000;
    }
    static int living(int from, int to) {
        int n = 0;
        for (int e = from; e <= to; ++e) n += BirodalomEl[e] ? 1 : 0;
        return n;
    }
    static std::vector<int> owned_by(int empire) {
        std::vector<int> found;
        for (int p = 1; p <= std::min(HanyBolygo, 200); ++p)
            if (Bolygok[p].pTulaj == empire) found.push_back(p);
        return found;
    }
    static std::vector<int> fleets_of(int owner) {
        std::vector<int> found;
        for (int f = 1; f <= OsszHanyFlotta; ++f)
            if (Flottak[f].fTulaj == owner) found.push_back(f);
        return found;
    }
    // No locked or visible invention of the empire that its developed prerequisites would raise: the availability
    // has been recomputed since the last development.
    static bool settled(int e) {
        const auto developed = [e](int p) { return p >= 1 && p <= 192 && Talalmanyok[p].rProjectAllapot[e] == 5; };
        for (int n = 1; n <= 192; ++n) {
            const TalalmanyTipus& t = Talalmanyok[n];
            const int s = t.rProjectAllapot[e];
            const int p[3] = {t.rNeeded[1], t.rNeeded[2], t.rNeeded[3]};
            const bool any = developed(p[0]) || developed(p[1]) || developed(p[2]) || (!p[0] && !p[1] && !p[2]);
            const bool all = (!p[0] || developed(p[0])) && (!p[1] || developed(p[1])) && (!p[2] || developed(p[2]));
            if ((s == 1 && any) || (s == 2 && all)) return false;
        }
        return true;
    }
    static std::vector<uint8_t> invention_states() {
        std::vector<uint8_t> states;
        for (const TalalmanyTipus& t : Talalmanyok)
            states.insert(states.end(), t.rProjectAllapot, t.rProjectAllapot + 19);
        return states;
    }
    static bool reported(const AssertionCapture& capture, const char* condition) {
        for (const auto& r : capture.reports())
            if (r.condition == condition) return r.file == "sources_base/qtvmain";
        return false;
    }
};

TEST(SkirmishTechnologyLevels, CountInventionsOfEachLevel) {
    int counts[4] = {};
    for (int n = 1; n <= 192; ++n) {
        ASSERT_LE(ScirmishTalalmanyFejlesztes[n], 3) << n;
        ++counts[ScirmishTalalmanyFejlesztes[n]];
    }
    EXPECT_EQ(ScirmishTalalmanyFejlesztes[0], 0);
    EXPECT_EQ(counts[1], 30);
    EXPECT_EQ(counts[2], 41);
    EXPECT_EQ(counts[3], 33);
    EXPECT_EQ(counts[0], 88);
    // One of each level, by hand.
    EXPECT_EQ(ScirmishTalalmanyFejlesztes[162], 1);
    EXPECT_EQ(ScirmishTalalmanyFejlesztes[171], 2);
    EXPECT_EQ(ScirmishTalalmanyFejlesztes[177], 3);
    EXPECT_EQ(ScirmishTalalmanyFejlesztes[192], 0);
}

TEST_F(NewGame, SameSeedAndSettingsGiveTheSameWorld) {
    struct Case {
        int type, difficulty;
    } cases[] = {{3, 2}, {0, 1}, {2, 1}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        uint64_t hashes[2];
        for (uint64_t& hash : hashes) {
            SetUp();
            skirmish(3, 120, 1, 1);
            InitNewGame(4242, c.type, c.type == 0 ? 2 : 0, c.difficulty);
            hash = testsupport::WorldHash();
        }
        EXPECT_EQ(hashes[0], hashes[1]);
    }
    // The world did change: a fresh world hashes differently.
    SetUp();
    const uint64_t fresh = testsupport::WorldHash();
    skirmish(3, 120, 1, 1);
    InitNewGame(4242, 3, 0, 2);
    EXPECT_NE(testsupport::WorldHash(), fresh);
}

TEST_F(NewGame, PresentationDrawsBeforeTheSetUpDoNotChangeTheWorld) {
    skirmish(5, 80, 2);
    InitNewGame(7, 3, 0, 2);
    const uint64_t first = testsupport::WorldHash();
    SetUp();
    for (int i = 0; i < 37; ++i) random(1000);
    rndold(1, 0, 10); // a stream moved by an earlier game is restarted by the set-up
    skirmish(5, 80, 2);
    InitNewGame(7, 3, 0, 2);
    EXPECT_EQ(testsupport::WorldHash(), first);
}

TEST_F(NewGame, CampaignWithoutAConfiguredCampaignBecomesASkirmish) {
    config("campaign", "0");
    InitNewGame(1, 0, 0, 2);
    EXPECT_EQ(CampaignType, 0);
    EXPECT_EQ(HanyGepiJatekos, 7);
    EXPECT_EQ(ScrirmishPlanetNumber, 80);
    EXPECT_EQ(HanyBolygo, 80);
    EXPECT_EQ(HanyBolygo2, 80);
    EXPECT_GE(BirodalomBolygo[1], 1); // the galaxy was generated
    for (int e = 1; e <= 18; ++e) EXPECT_EQ(Money[e], 50000.0) << e;
    // All eight players stay: one human and seven computer players; every empire without a planet, the traders
    // and pirates among them, is out once the computer players are set up.
    EXPECT_EQ(living(1, 8), 8);
    EXPECT_EQ(living(9, 18), 0);
    EXPECT_EQ(StartVodor.count, 0);
    // A skirmish runs no campaign set-up: no storyline variables, no protection switches.
    EXPECT_EQ(st_vSearch(4001), 0);
    EXPECT_EQ(StoryAdat.ProtectEmpire1 + StoryAdat.ProtectEmpire5, 0);
}

TEST_F(NewGame, CampaignTypeComesFromTheCallerOrTheConfiguration) {
    struct Case {
        const char* configured; // nullptr: no entry
        int campaign, expectedType, expectedEN;
    } cases[] = {
        {nullptr, 2, 2, 3}, {"3", 0, 3, 5}, {"1", 0, 1, 1}, {"9", 0, 1, 1}, {nullptr, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campaign);
        SetUp();
        if (c.configured) config("campaign", c.configured);
        InitNewGame(1, 0, c.campaign, 2);
        EXPECT_EQ(CampaignType, c.expectedType);
        EXPECT_EQ(EN, c.expectedEN);
        EXPECT_EQ(PlayerKi[EN], 1);
        EXPECT_EQ(HangLejatszasKell, c.expectedType);
    }
}

TEST_F(NewGame, CampaignTypeTwoMakesEmpireThreeThePlayers) {
    InitNewGame(1, 0, 2, 2);
    EXPECT_EQ(EN, 3);
    EXPECT_EQ(PlayerKi[1], 2);
    EXPECT_EQ(PlayerKi[3], 1);
    // The story starts with 400.
    EXPECT_EQ(StartVodor.Azonositok(), std::vector<int32_t>{400}); // queued for the first story check
    // A campaign has no galaxy of its own: it comes with the story map, the player's home first.
    const int map = st_vGet(4002);
    EXPECT_TRUE(map == 530 || map == 550 || map == 640) << map;
    EXPECT_EQ(HanyBolygo, 1 + int(testsupport::campaign_map_ids(2).size()));
    EXPECT_EQ(Bolygok[1].pTulaj, 3);
}

TEST_F(NewGame, DeveloperStartStoryReplacesTheCampaignsFirstStory) {
    DebugData[DEBUG_START_STORY] = 512;
    InitNewGame(1, 0, 1, 2);
    EXPECT_EQ(StartVodor.Azonositok(), std::vector<int32_t>{512});
}

TEST_F(NewGame, DifficultyIsTakenInRangeOrFromTheConfiguration) {
    struct Case {
        const char* configured;
        int previous, passed, expected;
    } cases[] = {
        {nullptr, 3, 5, 2}, {nullptr, 3, 0, 2}, {"3", 1, 0, 3}, {"4", 1, 1, 1},
        {"7", 1, 0, 2},     {"-1", 3, 0, 3},    {nullptr, 4, -2, 4}, {"x", 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.passed << " after " << c.previous);
        SetUp();
        if (c.configured) config("Difficulty", c.configured);
        Nehezseg = c.previous;
        InitNewGame(1, 1, 0, c.passed);
        EXPECT_EQ(Nehezseg, c.expected);
    }
}

TEST_F(NewGame, HowLongEmpiresHaveKnownEachOtherDependsOnTheDifficulty) {
    PlayerKi[2] = 1; // a second human player, as in multiplayer
    const int expected[5][2] = {{}, {1800, 1800}, {1800, 1800}, {300, 300}, {600, 0}}; // {computer j, human j}
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        InitNewGame(1, 2, 0, d);
        for (int e = 1; e <= 18; ++e) {
            for (int j = 1; j <= 18; ++j) {
                const bool human = j <= 2;
                ASSERT_EQ(BirodalomMiotaIsmeri[e][j], expected[d][human ? 1 : 0]) << e << " knows " << j;
                ASSERT_EQ(BirodalomIsmeri[e][j], j == e || j == 10 ? 1 : 0) << e << " knows " << j;
            }
        }
    }
}

TEST_F(NewGame, MoneyDependsOnPlayerDifficultyAndSkirmish) {
    struct Case {
        int type, difficulty;
        double human, computer;
    } cases[] = {{1, 1, 125000, 50000}, {1, 2, 80000, 50000}, {1, 3, 50000, 50000}, {3, 1, 30000, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << "/" << c.difficulty);
        SetUp();
        skirmish(7, 40);
        InitNewGame(1, c.type, 0, c.difficulty);
        EXPECT_EQ(Money[1], c.human);
        EXPECT_EQ(Money[2], c.computer);
        EXPECT_EQ(Money[18], c.computer);
    }
}

TEST_F(NewGame, SkirmishRemovesComputerPlayersDownToTheChosenCount) {
    struct Case {
        int computers, removed;
        const char* failedCheck; // nullptr: none
    } cases[] = {
        {3, 4, nullptr}, {7, 0, nullptr}, {1, 6, nullptr}, {0, 7, "HanyGepiJatekos>0"},
        {9, 0, "HanyGepiJatekos<=8-1"}, {-5, 7, "HanyGepiJatekos>0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computers);
        SetUp();
        skirmish(c.computers, 80);
        AssertionCapture capture;
        InitNewGame(99, 3, 0, 2);
        EXPECT_TRUE(BirodalomEl[1]) << "the human player stays";
        EXPECT_EQ(living(1, 8), 8 - c.removed);
        if (c.failedCheck) {
            EXPECT_TRUE(reported(capture, c.failedCheck));
        } else {
            EXPECT_TRUE(capture.reports().empty());
        }
    }
}

TEST_F(NewGame, SkirmishAtLevelZeroDevelopsEveryAvailableLevelZeroInvention) {
    skirmish(7, 80, 0, 0);
    InitNewGame(1, 3, 0, 4);
    for (int e : {1, 2}) {
        // At difficulty 4 the computer players use level 1.
        const int level = e == 1 ? 0 : 1;
        for (int n = 1; n <= 192; ++n) {
            if (n == 83 || n == 89 || n == 124 || n == 159) continue; // set by later steps
            const uint8_t own = Talalmanyok0[n].rProjectAllapot[PlayerFaj[e]];
            const bool develops = own == 5 || (own > 0 && ScirmishTalalmanyFejlesztes[n] <= level);
            ASSERT_EQ(Talalmanyok[n].rProjectAllapot[e] == 5, develops) << "empire " << e << " invention " << n;
        }
        EXPECT_TRUE(settled(e)) << e;
    }
}

TEST_F(NewGame, CampaignComputerEmpiresGetTheirHeadStartByDifficulty) {
    const std::vector<int> expected[5] = {{}, {}, {153}, {6, 18, 22, 153}, {6, 18, 22, 153, 146, 162}};
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        SetUp();
        // On the galaxy of no story map: the head start alone.
        std::filesystem::remove_all(data.dir.path() + "/dataraw/scenario");
        InitNewGame(1, 0, 1, d);
        // Every computer empire has the head start of the difficulty on top of its race's templates; the human
        // player has none.
        for (int e = 1; e <= 18; ++e) {
            for (int n : expected[4]) {
                const bool head_start =
                    e != 1 && std::find(expected[d].begin(), expected[d].end(), n) != expected[d].end();
                const bool from_template = Talalmanyok0[n].rProjectAllapot[PlayerFaj[e]] == 5;
                EXPECT_EQ(Talalmanyok[n].rProjectAllapot[e] == 5, head_start || from_template) << e << "/" << n;
            }
        }
    }
}

TEST_F(NewGame, PlayersKnowOfEachOthersDevelopedInventionsBothWays) {
    Talalmanyok[50].rProjectAllapot[2] = 5;
    Talalmanyok[50].rProjectAllapot[6] = 5;
    Talalmanyok[51].rProjectAllapot[3] = 5;
    const std::vector<uint8_t> before = invention_states();
    InitAdvancedTalalmanyok(1);
    EXPECT_EQ(Talalmanyok[50].rKemkedeshezIsmeri[2][6], 1);
    EXPECT_EQ(Talalmanyok[50].rKemkedeshezIsmeri[6][2], 1);
    EXPECT_EQ(Talalmanyok[50].rKemkedeshezIsmeri[2][3], 0);
    EXPECT_EQ(Talalmanyok[51].rKemkedeshezIsmeri[3][2], 0);
    EXPECT_EQ(invention_states(), before) << "a single-player game without head start develops nothing";
}

TEST_F(NewGame, TheBuiltInResearchTreeStartsEachRaceWithItsTechnologies) {
    Inter_BuiltinTemplates();
    PlayerFaj[10] = 8;
    PlayerFaj[11] = 9;
    PlayerFaj[12] = 14;
    InitNewGame(1, NEWGAME_SCENARIO, 0, 2);
    // Empire 1 is of race 1: the starting ships, weapons, radar, base, tank, its gun and the mine, and the basic
    // buildings.
    for (int n : {1, 5, 13, 14, 15, 17, 33, 77, 145, 161, 170, 81, 82, 84, 86, 87, 88, 90, 97, 98, 99, 100, 102, 105,
                  113, 117, 129, 130, 131, 132})
        EXPECT_EQ(Talalmanyok[n].rProjectAllapot[1], 5) << n;
    EXPECT_EQ(Talalmanyok[2].rProjectAllapot[1], 3) << "its one prerequisite, 1, is developed";
    EXPECT_EQ(Talalmanyok[3].rProjectAllapot[1], 1) << "neither 2 nor 7 is developed";
    EXPECT_EQ(Talalmanyok[80].rProjectAllapot[1], 2) << "77 is developed, 59 is not: visible";
    // The paralyser by race: 1 and 3 may research it, 2, 4, 5, 8 and the races from 9 may not.
    struct Row {
        int empire, race, state;
    };
    for (const Row& r : {Row{1, 1, 1}, Row{3, 3, 1}, Row{2, 2, 0}, Row{4, 4, 0}, Row{5, 5, 0}, Row{10, 8, 0},
                         Row{11, 9, 0}, Row{12, 14, 0}}) {
        ASSERT_EQ(PlayerFaj[r.empire], r.race);
        EXPECT_EQ(Talalmanyok[26].rProjectAllapot[r.empire], r.state) << r.race;
    }
    // Inventions that need the empty record 192 exist for nobody.
    for (int n : {12, 177, 179, 180, 183})
        for (int e = 1; e <= 18; ++e) EXPECT_EQ(Talalmanyok[n].rProjectAllapot[e], 0) << n << "/" << e;
}

TEST_F(NewGame, InventionsStartFromTheTemplatesOfEachRace) {
    InitNewGame(1, 1, 0, 3);
    for (int n = 1; n <= 192; ++n) {
        if (n == 89 || n == 124 || n == 159) {
            EXPECT_EQ(Talalmanyok[n].rProjectAllapot[3], 0);
            continue;
        }
        // The race's template, with locked and visible states raised by the recomputation of the new game.
        for (int e = 1; e <= 18; ++e) {
            const int own = Talalmanyok0[n].rProjectAllapot[PlayerFaj[e]];
            const int state = Talalmanyok[n].rProjectAllapot[e];
            if (own == 1 || own == 2)
                ASSERT_TRUE(state >= own && state <= 3) << n << "/" << e << ": " << state;
            else
                ASSERT_EQ(state, own) << n << "/" << e;
        }
    }
    for (int e = 1; e <= 18; ++e) EXPECT_TRUE(settled(e)) << e;
    EXPECT_EQ(Talalmanyok[147].rNeeded[2], 7);
    // Strength x hit points, rooted: 10 x 1, 15 x 2 and 25 x 3 by the built-in tables.
    EXPECT_EQ(TalalmanyEroHP[1], 3);
    EXPECT_EQ(TalalmanyEroHP[2], 5);
    EXPECT_EQ(TalalmanyEroHP[3], 8);
}

TEST_F(NewGame, HostileTemplateValuesStayInRange) {
    Talalmanyok0[1].rHP = -50;            // no root of a negative product
    Talalmanyok0[2].rHP = 2000000000;     // beyond an int when multiplied
    PlayerFaj[4] = 200;                   // a race outside the template table
    InitNewGame(1, 1, 0, 3);
    EXPECT_EQ(TalalmanyEroHP[1], 0);
    EXPECT_EQ(TalalmanyEroHP[2], 173205);
    for (int n = 1; n <= 192; ++n) ASSERT_EQ(Talalmanyok[n].rProjectAllapot[4], 0) << n;
}

TEST_F(NewGame, EveryEmpireGetsTheTemplateDesignsWithItsRace) {
    InitNewGame(1, 1, 0, 2);
    for (int e = 1; e <= 18; ++e) {
        // The computer players add their own designs after the templates and adopt (and rename) those from 41 up.
        ASSERT_GE(OsszHanyTerv[e], 46);
        ASSERT_GE(OsszHanyTervLefoglalva[e], 46);
        for (int d = 1; d <= 46; ++d) {
            if (d <= 40 || e == EN) {
                ASSERT_EQ(std::string(Tervek[e][d].tNev), "Template " + std::to_string(d));
            }
            ASSERT_EQ(Tervek[e][d].tEredetiTulaj, PlayerFaj[e]);
            ASSERT_EQ(Tervek[e][d].tAlap, Tervek0[d].tAlap);
        }
    }
}

TEST_F(NewGame, SkirmishEmpiresStartWithFleetsAndTradersWander) {
    skirmish(7, 80);
    InitNewGame(1, 3, 0, 2);
    for (int e = 1; e <= 8; ++e) {
        SCOPED_TRACE(e);
        const auto own = fleets_of(e);
        ASSERT_EQ(own.size(), 1u);
        const FlottaTipus& f = Flottak[own[0]];
        const int home = BirodalomBolygo[e];
        EXPECT_EQ(f.fx, Bolygok[home].px);
        EXPECT_EQ(f.fy, Bolygok[home].py - 15.0f);
        // Three warships, two more for the human player at difficulty 2; 8 + 2 tanks.
        EXPECT_EQ(f.fHanyHajo, e == 1 ? 5 : 3);
        EXPECT_EQ(f.fHanyTank, 10);
        if (e == 1) {
            EXPECT_STREQ(f.fNev, "Conqueror");
        }
    }
    EXPECT_EQ(AktPlanet, BirodalomBolygo[1]);
    const auto traders = fleets_of(9);
    ASSERT_EQ(traders.size(), 8u);
    const char* names[] = {"Blackwing", "Thornfly", "Seveneyes", "Pergan", nullptr, nullptr, nullptr, "Zenit"};
    for (int i = 0; i < 8; ++i) {
        const FlottaTipus& f = Flottak[traders[i]];
        EXPECT_EQ(f.fAzonosito, 10001 + i);
        if (names[i]) {
            EXPECT_STREQ(f.fNev, names[i]);
        }
        EXPECT_EQ(f.fFlags & fNeveLatszik, 0);
        EXPECT_EQ(f.fHanyHajo, 1);
        EXPECT_GE(f.fx, -250.0f);
        EXPECT_LE(f.fx, 250.0f);
        EXPECT_GE(f.fy, -250.0f);
        EXPECT_LE(f.fy, 250.0f);
    }
}

TEST_F(NewGame, MultiplayerEmpireFiveHasOneWarshipLess) {
    HanyBolygo = 40;
    PlayerKi[5] = 1;
    for (int e = 1; e <= 8; ++e) BirodalomEl[e] = 1;
    InitNewGame(1, 2, 0, 1);
    EXPECT_EQ(Flottak[fleets_of(5).at(0)].fHanyHajo, 2);
    EXPECT_EQ(Flottak[fleets_of(1).at(0)].fHanyHajo, 3); // no extra ships in multiplayer
    EXPECT_EQ(Flottak[fleets_of(2).at(0)].fHanyHajo, 3);
    EXPECT_EQ(owned_by(1).size(), 1u);                   // no easy head start in multiplayer
}

TEST_F(NewGame, EasyDifficultyGivesThePlayerASecondDevelopedPlanet) {
    skirmish(7, 80);
    InitNewGame(1, 3, 0, 1);
    const int p1 = BirodalomBolygo[1];
    const std::vector<int> own = owned_by(1);
    ASSERT_EQ(own.size(), 2u);
    const int p2 = own[0] == p1 ? own[1] : own[0];
    EXPECT_EQ(Bolygok[p1].pGazdagsag, 150);
    EXPECT_EQ(Bolygok[p2].pGazdagsag, 125);
    EXPECT_EQ(Bolygok[p1].pLakossag, 15916);
    EXPECT_EQ(Bolygok[p2].pLakossag, 15140);
    // A home planet's ten, the civil and power buildings of its population, then the head start's.
    EXPECT_EQ(HanyEpulet[p1], 10 + 3 + 5);
    EXPECT_EQ(HanyEpulet[p2], 1 + 11); // a further planet's one, then the head start's
    EXPECT_EQ(Talalmanyok[83].rProjectAllapot[1], 5);
    EXPECT_EQ(Bolygok[p2].pAutoBuild, 1);
    EXPECT_EQ(Bolygok[p2].pPrioritas, 2);
    EXPECT_EQ(Bolygok[p2].pAdo, 3);
}

TEST_F(NewGame, SkirmishPopulationOneWithSixtyOnePlanetsGivesThreePlanetsEach) {
    skirmish(7, 61, 1);
    InitNewGame(1, 3, 0, 3);
    for (int e = 1; e <= 8; ++e) {
        SCOPED_TRACE(e);
        std::vector<int> own;
        for (int p = 1; p <= 61; ++p)
            if (Bolygok[p].pTulaj == e) own.push_back(p);
        ASSERT_EQ(own.size(), 3u);
        const int home = BirodalomBolygo[e];
        EXPECT_GE(Bolygok[home].pLakossag, 11700);
        EXPECT_LE(Bolygok[home].pLakossag, 12300);
        // The further planets in the order they were colonised, each the free planet nearest the home then.
        int second = 0, third = 0;
        for (int p : own)
            if (p != home) (second ? third : second) = p;
        ASSERT_TRUE(second && third);
        const auto distance = [home](int p) {
            return std::hypot(Bolygok[p].px - Bolygok[home].px, Bolygok[p].py - Bolygok[home].py);
        };
        if (distance(third) < distance(second)) std::swap(second, third);
        EXPECT_GE(Bolygok[second].pLakossag, 23000 * 80 / 100);
        EXPECT_LE(Bolygok[second].pLakossag, 23000 * 120 / 100);
        EXPECT_GE(Bolygok[third].pLakossag, 18000 * 80 / 100);
        EXPECT_LE(Bolygok[third].pLakossag, 18000 * 120 / 100);
        EXPECT_EQ(Bolygok[second].pFaj, PlayerFaj[e]);
    }
    // Every planet of an empire got the civil buildings of its population.
    for (int p = 1; p <= 61; ++p) {
        if (Bolygok[p].pTulaj) {
            EXPECT_GT(HanyEpulet[p], 1) << p;
        }
    }
}

TEST_F(NewGame, LargeStartingPopulationIsCappedUnlessTheEmpireHasInventionNinetyThree) {
    skirmish(7, 80, 3);
    for (int r = 0; r <= 18; ++r) Talalmanyok0[93].rProjectAllapot[r] = 3;
    Talalmanyok0[93].rProjectAllapot[PlayerFaj[2]] = 5; // races 2: empires 2 and 6
    InitNewGame(1, 3, 0, 3);
    // 80 / (7 + 3) = 8 planets each, home base 51000.
    const int home1 = BirodalomBolygo[1], home2 = BirodalomBolygo[2];
    EXPECT_GE(Bolygok[home1].pLakossag, 31700);
    EXPECT_LE(Bolygok[home1].pLakossag, 32300);
    EXPECT_GE(Bolygok[home2].pLakossag, 50700);
    EXPECT_LE(Bolygok[home2].pLakossag, 51300);
}

TEST_F(NewGame, EmpireWithoutAHomePlanetIsReportedAndPlanetZeroIsLeftAlone) {
    skirmish(7, 80, 1);
    HanyBolygo = 80;
    HanyBolygo2 = 80;
    for (int e = 1; e <= 8; ++e) BirodalomEl[e] = 1;
    testsupport::build_standin_galaxy();
    Bolygok[21].pTulaj = 0; // empire 3 has no planet
    const BolygoTipus before = Bolygok[0];
    AssertionCapture capture;
    InitScirmishBolygok();
    EXPECT_TRUE(reported(capture, "pl"));
    EXPECT_EQ(capture.reports().at(0).function, "InitScirmishBolygok");
    EXPECT_EQ(std::memcmp(&Bolygok[0], &before, sizeof before), 0);
    EXPECT_GT(Bolygok[1].pLakossag, 0);
}

TEST_F(NewGame, PopulationThreeWithMinusThreeComputerPlayersDoesNotDivideByZero) {
    skirmish(-3, 40, 3);
    HanyBolygo = HanyBolygo2 = 40;
    for (int e = 1; e <= 8; ++e) BirodalomEl[e] = 1;
    testsupport::build_standin_galaxy();
    InitScirmishBolygok();
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(owned_by(e).size(), 1u) << e;
    EXPECT_GT(Bolygok[1].pLakossag, 0);
}

TEST_F(NewGame, ResetBeforeLoadingLeavesAnEmptyWorldWithoutChecks) {
    PlayerKi[2] = 1; // two human players: only the load reset and multiplayer accept that
    AssertionCapture capture;
    InitNewGame(0, 5, 0, 0);
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_EQ(HanyBolygo, 0);
    EXPECT_EQ(OsszHanyFlotta, 0);
    EXPECT_EQ(Ev, 2327);
    EXPECT_EQ(Honap, 3);
    EXPECT_EQ(Nap, 12);
    EXPECT_EQ(Ido, DatumToIdo(2327, 3, 12, 0));
    EXPECT_EQ(IdoSpeed, 1);
    EXPECT_FALSE(IdoPause);
    EXPECT_TRUE(DiplomaciaEngedelyezve && SpyEngedelyezve && TradeEngedelyezve);

    capture.clear();
    InitNewGame(0, 1, 0, 0);
    EXPECT_TRUE(reported(capture, "NumberOfPlayers==1"));
}

TEST_F(NewGame, SpiesAreRecruitedForEveryPlayerButRaceFive) {
    Kemek[2][3].sStatusz = 4;
    InitNewGame(1, 1, 0, 2);
    std::vector<int> recruited;
    for (int e = 1; e <= 8; ++e)
        if (OsszHanyKem[e] == 1 && Kemek[e][1].sStatusz == 1 && Kemek[e][1].sNev[0] != 0) recruited.push_back(e);
    EXPECT_EQ(recruited, (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(OsszHanyKem[5], 0);
    EXPECT_EQ(Kemek[2][3].sStatusz, 0);
    for (int k = 14; k <= 26; ++k) EXPECT_EQ(KemKuldetesek[k].Engedelyezve & 0xff, 0) << k;
    EXPECT_EQ(KemKuldetesek[1].Engedelyezve, 1);
}

TEST_F(NewGame, TheEconomysTotalsOfAnEarlierGameAreCleared) {
    HanyTradePortVan[3] = 2;
    HanyKemLehet[1] = 5;
    HanyKemKozpontBolygonkent[2][7] = 1;
    FullTax[4] = 9;
    TaxIncomeLastYear[2] = 3;
    BolygoMennyiTuzoltosag[6] = 17;
    InitNewGame(1, 1, 0, 2);
    EXPECT_EQ(HanyTradePortVan[3], 0);
    EXPECT_EQ(HanyKemLehet[1], 0);
    EXPECT_EQ(HanyKemKozpontBolygonkent[2][7], 0);
    EXPECT_EQ(FullTax[4], 0);
    EXPECT_EQ(TaxIncomeLastYear[2], 0);
    EXPECT_EQ(BolygoMennyiTuzoltosag[6], 0);
}

// The new game binds each battlefield to a planet; the world operations act on the field bound to their planet.
TEST_F(NewGame, ACaptureAndABuildingActOnTheBattlefieldBoundToTheirPlanet) {
    skirmish(7, 30);
    InitNewGame(1, 3, 0, 2);
    const int p = 12;
    for (WF& field : Warfare) {
        WF_Tank& turret = *field.Tanks[size_t(field.NewUnitSlot())]; // a building's turret of empire 2
        turret.tankflags |= TF_TURRET;
        turret.side = turret.origside = 2;
        field.selfdestruct = 4;
    }
    BolygoElfoglal(p, 1);
    for (const WF& field : Warfare) {
        SCOPED_TRACE(field.planet);
        const bool captured = field.planet == p;
        EXPECT_EQ(field.Tanks[0]->side, captured ? 1 : 2);
        EXPECT_EQ(field.Tanks[0]->origside, captured ? 1 : 2);
        EXPECT_EQ(field.selfdestruct, captured ? -1 : 4);
    }
    // A defence building's turrets stand on its own planet's field.
    const int s = EpuletNew(p, 32, true, 0, 0, 0);
    for (const WF& field : Warfare) {
        SCOPED_TRACE(field.planet);
        ASSERT_EQ(field.hanytank, field.planet == p ? 2 : 1);
        if (field.planet == p) {
            EXPECT_EQ(field.Tanks[1]->building, s);
        }
    }
}

TEST_F(NewGame, FieldsCamerasAndScreenStateStartFresh) {
    KepernyokLetiltva[6] = true;
    DiplomaciaEngedelyezve = false;
    skirmish(7, 30);
    InitNewGame(1, 3, 0, 2);
    EXPECT_FALSE(KepernyokLetiltva[6]);
    EXPECT_TRUE(DiplomaciaEngedelyezve);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Warfare[i].planet, i + 1);
        ASSERT_EQ(LandingZones[i].planet, i + 1);
        ASSERT_EQ(Warfare[i].endcountdown, -1);
        ASSERT_EQ(Warfare[i].scene->sparks.planet, i + 1);
        ASSERT_EQ(Warfare[i].scene->smoke.planet, i + 1);
    }
    EXPECT_FLOAT_EQ(Warfare[29].viewcamera[3], -0.785398185f);
    EXPECT_FLOAT_EQ(Warfare[30].viewcamera[3], -0.05f); // beyond the galaxy's planets: the field's own camera
    EXPECT_FLOAT_EQ(RadarHatotav2[4][7], 70.0f);
    EXPECT_FLOAT_EQ(RadarHatotav2Negyzet[4][3], 900.0f);
    EXPECT_EQ(StarmapMode, 1);
    EXPECT_EQ(AktTerv, 3);
    EXPECT_GE(StoryAdat.TraderTimer, 160 * 50);
    EXPECT_LE(StoryAdat.TraderTimer, 240 * 50);
    EXPECT_EQ(StoryAdat.TraderTimer % 50, 0);
    // Planet models are drawn within their ranges.
    for (int p = 1; p <= 30; ++p) {
        ASSERT_GE(Bolygok[p].szin >> 16, 128u);
        ASSERT_GE((Bolygok[p].szin >> 8) & 0xff, 128u);
        ASSERT_GE(Bolygok[p].szin & 0xff, 128u);
        ASSERT_GE(Bolygok[p].csillagmeret, 5);
        ASSERT_LE(Bolygok[p].csillagmeret, 9);
        ASSERT_GE(Bolygok[p].Dist, 20);
    }
    // The last step computes the first relations: every living empire has its power, planets and danger state.
    for (int e = 1; e <= ProgramPlayers2; ++e) {
        if (!BirodalomEl[e]) continue;
        EXPECT_GE(BirodalomEro[e], 1.0f) << e;
        EXPECT_GE(MiVeszelyAllapot[e], 1) << e;
        EXPECT_EQ(BirodalomVisszaSzamlalas[e], BirodalomHanyBolygo[e] > 0 ? 100 : 0) << e;
    }
}

} // namespace

// The menu's default skirmish (population setting 2, 60 planets: a home planet of 24000 people) builds the home
// planet up for its people, so that its morale holds and its population grows over the first months.
TEST_F(NewGame, ASkirmishHomePlanetIsBuiltUpForItsPeopleAndKeepsItsMorale) {
    skirmish(3, 60, 2);
    InitNewGame(12345, 3, 0, 2);
    const int home = BirodalomBolygo[1];
    ASSERT_GE(home, 1);
    int n[56] = {};
    for (int s = 1; s <= HanyEpuletLefoglalva[home]; ++s) ++n[std::clamp(int(Epuletek[home][s].eTipus), 0, 55)];
    const int people = Bolygok[home].pLakossag;
    EXPECT_GE(5000 + 7000 * n[2] + 12000 * n[3], people) << "housing";
    EXPECT_GE(5000 + 9000 * n[4] + 18000 * n[5], people) << "food";
    EXPECT_GE(7500 + 7500 * n[6], people) << "hospitals";
    EXPECT_GE(10000 + 10000 * n[7], people) << "police";
    const int start = people;
    for (int day = 0; day < 170; ++day) {
        if (++Nap > 30) Nap = 1, ++Honap;
        if (Nap % 6 != 1) continue;
        FRISSIT_Planet(true, 0);
        EXPECT_GE(Bolygok[home].pHangulat, 400) << Honap << "-" << Nap;
    }
    EXPECT_GT(Bolygok[home].pLakossag, start);
}
