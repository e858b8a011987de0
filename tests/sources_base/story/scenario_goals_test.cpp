// The goals of single scenarios, driven through the real story check: started as a scenario file queues them, days
// passing, battles and arrivals reported through the story engine's hooks.
#include "sources_base/story/scenario_goals.h"

#include "sources_base/messages/messages.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/log_capture.h"
#include "tests/support/side_story_world.h"
#include "tests/support/story_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

class ScenarioGoals : public testing::Test {
protected:
    void SetUp() override {
        info.reset(); // the working folder of the last set-up goes first
        build_side_story_world();
        info = std::make_unique<StoryGameInfo>(std::vector<std::pair<int, std::string>>{
            {3616, "%s: no planet, no fleet"},
            {3617, "%s: no planet, 1 fleet left"},
            {3618, "%s: no planet, %s fleets left"},
            {3711, "%s years left"},
            {3712, "%s months left"},
            {3713, "%s days left"}});
    }
    void TearDown() override {
        info.reset();
        Legacy_ResetAll();
    }
    // The goal queued as a scenario file queues it, begun by the next top-level check.
    static void start_goal(int story) {
        StartStory(story, false);
        Story_Check(true);
        ASSERT_TRUE(st_Story(story, 0)) << story;
    }
    // Won: the story ended with its history entry and the game was left for the main menu.
    static bool won(int story) { return !st_Story(story, 0) && HistoryVodor.isElem(story) && !GameStarted; }
    static bool lost() { return BirodalomEl[EN] == 0; }
    std::unique_ptr<StoryGameInfo> info;
};

// Goal 371 counts the days left down in months up to two years (540 days read 2 years rounded up) and in the whole
// years surely left beyond, the last two months in days (a month passes in a few seconds at the top speed); one day
// left shows nothing, none loses the game.
TEST_F(ScenarioGoals, Goal371CountsDownInYearsMonthsAndDays) {
    const struct {
        int left;
        int shown; // template id, 0 none
        const char* text;
    } cases[] = {{1081, 3711, "3 years left"}, {1080, 3711, "2 years left"}, {721, 3711, "2 years left"},
                 {720, 3712, "24 months left"}, {540, 3712, "18 months left"}, {361, 3712, "13 months left"},
                 {360, 3712, "12 months left"},
                 {61, 3712, "3 months left"}, {60, 3713, "60 days left"},  {31, 3713, "31 days left"},
                 {30, 3713, "30 days left"},  {2, 3713, "2 days left"}};
    for (const auto& c : cases) {
        SetUp();
        st_vSet(3711, c.left + 1);
        start_goal(371);
        EXPECT_EQ(StoryGameInfo::count(), 0) << "nothing before the first day";
        side_day();
        ASSERT_EQ(st_szGet(3711), c.left);
        const auto line = StoryGameInfo::shown(c.shown);
        ASSERT_TRUE(line) << c.left;
        EXPECT_EQ(line->text, c.text) << c.left;
        EXPECT_EQ(StoryGameInfo::count(), 1) << "the earlier line goes";
        EXPECT_EQ(st_vGet(3712), c.shown - 3710);
    }
    // From 3 days: 2 days shows, 1 day shows nothing, and the run-out loses the game.
    SetUp();
    st_vSet(3711, 3);
    start_goal(371);
    side_day();
    EXPECT_EQ(StoryGameInfo::shown(3713)->text, "2 days left");
    side_day();
    EXPECT_EQ(st_szGet(3711), 1);
    EXPECT_EQ(StoryGameInfo::count(), 0);
    EXPECT_EQ(st_vGet(3712), 3) << "the variable keeps the last template";
    EXPECT_FALSE(lost());
    side_day();
    EXPECT_TRUE(lost());
    EXPECT_TRUE(st_Story(371, 0)) << "a lost goal ends the game, not the story";
}

TEST_F(ScenarioGoals, ThresholdsMustBeExceeded) {
    // 367: money; 368: planets; 374: a treaty with a listed empire.
    const double money = MoneyMennyi(EN, 0);
    ASSERT_GT(money, 10);
    st_vSet(3671, int(money));
    start_goal(367);
    side_days(2);
    EXPECT_TRUE(st_Story(367, 0)) << "money equal to the threshold";
    Money[EN] += 1;
    MoneyInit(false, EN);
    ASSERT_GT(MoneyMennyi(EN, 0), money);
    EXPECT_TRUE(st_Story(367, 0)) << "won only at the next day";
    side_day();
    EXPECT_TRUE(won(367));

    SetUp();
    BirodalomHanyBolygo[EN] = 5;
    st_vSet(3681, 5);
    start_goal(368);
    side_days(2);
    EXPECT_TRUE(st_Story(368, 0)) << "exactly the threshold";
    BirodalomHanyBolygo[EN] = 6;
    side_day();
    EXPECT_TRUE(won(368));

    SetUp();
    st_vSet(3741, 4);
    st_vSet(3742, 3);
    Viszony[EN][3].vSzovetsegiAllapot = 4;
    Viszony[EN][4].vSzovetsegiAllapot = 3;
    start_goal(374);
    side_days(2);
    EXPECT_TRUE(st_Story(374, 0)) << "a non-aggression pact";
    Viszony[EN][3].vSzovetsegiAllapot = 5;
    side_day();
    EXPECT_TRUE(won(374));
}

TEST_F(ScenarioGoals, Goal366EndsAfterItsDaysWithNoOutcome) {
    st_vSet(3661, 90);
    start_goal(366);
    side_days(89);
    EXPECT_TRUE(st_Story(366, 0));
    side_day();
    EXPECT_FALSE(st_Story(366, 0));
    EXPECT_TRUE(HistoryVodor.isElem(366));
    EXPECT_TRUE(GameStarted) << "no victory";
    EXPECT_FALSE(lost()) << "no defeat";
}

TEST_F(ScenarioGoals, PlanetFleetAndEmpireGoals) {
    // 362: the player takes the planet.
    st_bAddNewAzonosito(2, 3621);
    start_goal(362);
    side_day();
    EXPECT_TRUE(st_Story(362, 0));
    Bolygok[2].pTulaj = uint8_t(EN);
    side_day();
    EXPECT_TRUE(won(362));

    // 363: the fleet is destroyed.
    SetUp();
    const int raiders = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
    Flottak[raiders].fAzonosito = 3631;
    start_goal(363);
    side_day();
    EXPECT_TRUE(st_Story(363, 0));
    FlottaDelete(raiders);
    side_day();
    EXPECT_TRUE(won(363));

    // 364: a fleet of the player arrives, before any day passes.
    SetUp();
    st_bAddNewAzonosito(3, 3641);
    start_goal(364);
    side_player_visit(3);
    EXPECT_TRUE(won(364));

    // 370: the protected empire falls.
    SetUp();
    st_vSet(3701, 2);
    start_goal(370);
    side_day();
    EXPECT_FALSE(lost());
    BirodalomEl[2] = 0;
    side_day();
    EXPECT_TRUE(lost());
}

TEST_F(ScenarioGoals, Goal372ForbidsRetreatAndIsDecidedByTheFirstBattle) {
    const int escort = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    Flottak[escort].fAzonosito = 3721;
    const int enemy = fleet_with_ships(2, 110, 100, {fixture::HARCOS});
    start_goal(372);
    side_battle_start(escort, enemy);
    EXPECT_EQ(StoryAdat.NoComputerRetreat, 1);
    EXPECT_EQ(StoryAdat.NoPlayerRetreat, 1);
    side_battle_end({escort, enemy}, 2);
    EXPECT_TRUE(lost()) << "the fleet still exists";

    SetUp();
    const int target = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
    Flottak[target].fAzonosito = 3721;
    const int player = fleet_with_ships(EN, 290, 100, {fixture::HARCOS});
    start_goal(372);
    side_battle_start(player, target);
    side_battle_end({player, target}, EN, {target});
    EXPECT_TRUE(won(372));
}

// Every goal that loses the game says why, on the day it loses it as before: the reason's message (its kind and its
// values: the days, the empire, planet or fleet still standing, the credits or planets held against those needed)
// comes with the fall, the log says the goal, its reason and the message, and the game ends with the messages screen
// asked for, where the reason is read before the defeat's videos.
TEST_F(ScenarioGoals, ALostGoalSaysWhyOnTheDayItIsLost) {
    const auto name = [](int e) { return std::string(static_cast<const char*>(Birodalom_Nev[e])); };
    const struct {
        const char* what;
        std::function<void()> set_up; // the goals begun
        int days;                     // the day the game is lost
        int kind;
        std::function<std::vector<std::string>()> values;
        const char* logged; // in the goal's line
    } cases[] = {
        {"371 alone", [] { st_vSet(3711, 5), start_goal(371); }, 5, 3711, [] { return std::vector<std::string>{"5"}; },
         "time is up after 5 days"},
        {"371 with an empire to fall that holds a planet",
         [] {
             st_vSet(3611, 2), st_vSet(3711, 5), start_goal(361), start_goal(371);
             BirodalomHanyBolygo[2] = 1;
         },
         5, 3712, [&] { return std::vector<std::string>{"5", name(2), "1"}; }, "still stand, holding 1 planets"},
        {"371 with an empire to fall that holds none",
         [] {
             st_vSet(3611, 2), st_vSet(3711, 5), start_goal(361), start_goal(371);
             BirodalomHanyBolygo[2] = 0;
         },
         5, 3713, [&] { return std::vector<std::string>{"5", name(2)}; }, "hold no planet but have not fallen yet"},
        {"371 with a planet to take",
         [] { st_bAddNewAzonosito(2, 3621), st_vSet(3711, 5), start_goal(362), start_goal(371); }, 5, 3714,
         [&] { return std::vector<std::string>{"5", Bolygok[2].pNev, name(2)}; }, " is held by "},
        {"371 with a fleet to destroy",
         [] {
             const int raiders = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
             std::snprintf(Flottak[raiders].fNev, sizeof Flottak[raiders].fNev, "Hive Swarm");
             Flottak[raiders].fAzonosito = 3631;
             st_vSet(3711, 5), start_goal(363), start_goal(371);
         },
         5, 3715, [] { return std::vector<std::string>{"5", "Hive Swarm"}; }, "the Hive Swarm still exists"},
        {"371 with money to make",
         [] { st_vSet(3671, 900000), st_vSet(3711, 5), start_goal(367), start_goal(371); }, 5, 3716,
         [] { return std::vector<std::string>{"5", std::to_string(int64_t(MoneyMennyi(EN, 0))), "900000"}; },
         "more than 900000 needed"},
        {"371 with planets to hold",
         [] {
             BirodalomHanyBolygo[EN] = 1;
             st_vSet(3681, 6), st_vSet(3711, 5), start_goal(368), start_goal(371);
         },
         5, 3717, [] { return std::vector<std::string>{"5", "1", "6"}; }, "1 planets held, more than 6 needed"},
        {"370, the empire that had to stand",
         [] {
             st_vSet(3701, 2), start_goal(370);
             BirodalomEl[2] = 0;
         },
         1, 3701, [&] { return std::vector<std::string>{name(2)}; }, " fell"},
        {"373, the invention developed",
         [] {
             st_vSet(3731, 2), st_vSet(3732, 5), start_goal(373);
             Talalmanyok[5].rProjectAllapot[2] = 5;
         },
         1, 3731,
         [&] {
             const std::string invention(Talalmanyok[5].rNev, strnlen(Talalmanyok[5].rNev, 19));
             return std::vector<std::string>{name(2), invention};
         },
         " developed "},
        {"375, too few planets", [] { st_vSet(3751, 2), st_vSet(3752, 4), start_goal(375), Bolygok[2].pTulaj = 0; },
         1, 3751, [&] { return std::vector<std::string>{name(2), std::to_string(BirodalomHanyBolygo[EN]), "4"}; },
         "more than 4 needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const LogCapture log;
        c.set_up();
        side_days(c.days - 1);
        EXPECT_FALSE(lost()) << "not before its day";
        const std::vector<std::string> values = c.values();
        side_day();
        ASSERT_TRUE(lost()) << "lost on its day";
        ASSERT_GT(UzenetekSzama, 0);
        const MessageUzenetTipus& m = Uzenetek[UzenetekSzama - 1];
        EXPECT_EQ(m.Fajta, c.kind);
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(std::string(m.Param[k + 1], strnlen(m.Param[k + 1], sizeof m.Param[k + 1])), values[k]) << k + 1;
        EXPECT_EQ(m.Megnezve, 0) << "waiting to be read";
        EXPECT_EQ(log.count("the game is lost: "), 1);
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(log.count("falls, holding "), 1);
        EXPECT_EQ(log.count("the game is lost (message " + std::to_string(c.kind)), 2) << "the story's and the fall's";
        EXPECT_TRUE(DefeatVideosWaiting) << "the videos wait for the messages screen";
        EXPECT_EQ(AktKepKell, SCREEN_MESSAGES);
        EXPECT_EQ(DefeatReasonKind, 0) << "the reason is spent by the fall";
        EXPECT_FALSE(GameStarted) << "the game is over";
    }
    // Goal 372: the battle ends and the fleet still exists.
    SetUp();
    const LogCapture log;
    const int escort = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
    std::snprintf(Flottak[escort].fNev, sizeof Flottak[escort].fNev, "Royal Barge");
    Flottak[escort].fAzonosito = 3721;
    const int enemy = fleet_with_ships(2, 110, 100, {fixture::HARCOS});
    start_goal(372);
    side_battle_start(escort, enemy);
    side_battle_end({escort, enemy}, 2);
    ASSERT_TRUE(lost());
    ASSERT_GT(UzenetekSzama, 0);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3721);
    EXPECT_STREQ(Uzenetek[UzenetekSzama - 1].Param[1], "Royal Barge");
    EXPECT_EQ(log.count("a battle ended and the Royal Barge still exists"), 1);
    EXPECT_TRUE(DefeatVideosWaiting);
}

std::string param(const MessageUzenetTipus& m, int k) { return std::string(m.Param[k], strnlen(m.Param[k], sizeof m.Param[k])); }

// Every goal that wins the game says why, on the day it wins it as before: the reason's message (its kind and its
// values: what was taken, destroyed, reached, held or made against what was needed), the log says the goal, its
// reason and the message, and the game ends with the messages screen asked for, where the reason is read before
// the victory's videos.
TEST_F(ScenarioGoals, AWonGoalSaysWhyOnTheDayItIsWon) {
    const auto name = [](int e) { return std::string(static_cast<const char*>(Birodalom_Nev[e])); };
    const struct {
        const char* what;
        int story;
        std::function<void()> set_up; // the goal begun
        std::function<void()> day_one; // after the first day (the goal reached by the second), or none: by the first
        int kind;
        std::function<std::vector<std::string>()> values;
        const char* logged; // in the goal's line
    } cases[] = {
        {"360, the fleet manned", 360,
         [] {
             const int f = fleet_with_ships(EN, 100, 100, {fixture::HARCOS});
             std::snprintf(Flottak[f].fNev, sizeof Flottak[f].fNev, "Lost Crown");
             Flottak[f].fAzonosito = 3601;
             start_goal(360);
         },
         nullptr, 3609, [] { return std::vector<std::string>{"Lost Crown"}; }, "the Lost Crown has an owner"},
        {"361, the empire fallen", 361, [] { st_vSet(3611, 2), start_goal(361), BirodalomEl[2] = 0; }, nullptr, 3619,
         [&] { return std::vector<std::string>{name(2)}; }, " fell"},
        {"361, two empires fallen", 361,
         [] { st_vSet(3611, 2), st_vSet(3612, 3), start_goal(361), BirodalomEl[2] = BirodalomEl[3] = 0; }, nullptr,
         3615, [&] { return std::vector<std::string>{name(2)}; }, " and the "},
        {"362, the planet taken", 362, [] { st_bAddNewAzonosito(2, 3621), start_goal(362); },
         [] { Bolygok[2].pTulaj = uint8_t(EN); }, 3629, [] { return std::vector<std::string>{Bolygok[2].pNev}; },
         " is taken"},
        {"363, the fleet destroyed", 363,
         [] {
             const int raiders = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
             std::snprintf(Flottak[raiders].fNev, sizeof Flottak[raiders].fNev, "Hive Swarm");
             Flottak[raiders].fAzonosito = 3631;
             start_goal(363);
         },
         [] { FlottaDelete(st_fSearch(3631)); }, 3639, [] { return std::vector<std::string>{"Hive Swarm"}; },
         "the Hive Swarm is destroyed"},
        {"364, the planet held", 364, [] { st_bAddNewAzonosito(3, 3641), start_goal(364); },
         [] { Bolygok[3].pTulaj = uint8_t(EN); }, 3649, [] { return std::vector<std::string>{Bolygok[3].pNev}; },
         " is held"},
        {"365, the planet explored", 365, [] { st_bAddNewAzonosito(3, 3651), start_goal(365); }, nullptr, 3659,
         [] { return std::vector<std::string>{Bolygok[3].pNev}; }, " is explored"},
        {"367, the money made", 367, [] { st_vSet(3671, 10), start_goal(367); }, nullptr, 3679,
         [] { return std::vector<std::string>{std::to_string(int64_t(MoneyMennyi(EN, 0))), "10"}; },
         "more than 10 needed"},
        {"368, the planets held", 368, [] { BirodalomHanyBolygo[EN] = 3, st_vSet(3681, 2), start_goal(368); }, nullptr,
         3689, [] { return std::vector<std::string>{"3", "2"}; }, "3 planets held, more than 2 needed"},
        {"369, the people", 369,
         [] { st_bAddNewAzonosito(1, 3691), st_vSet(3691, 1000), Bolygok[1].pLakossag = 1500, start_goal(369); },
         nullptr, 3699, [] { return std::vector<std::string>{Bolygok[1].pNev, "1500", "1000"}; },
         " has 1500 people, more than 1000 needed"},
        {"374, the alliance", 374,
         [] { st_vSet(3741, 3), start_goal(374), Viszony[EN][3].vSzovetsegiAllapot = 5; }, nullptr, 3749,
         [&] { return std::vector<std::string>{name(3)}; }, "allied with the "},
        {"375, planets enough", 375,
         [] {
             BirodalomHanyBolygo[EN] = 3;
             st_vSet(3751, 2), st_vSet(3752, 2), start_goal(375), Bolygok[2].pTulaj = 0;
         },
         nullptr, 3689, [] { return std::vector<std::string>{"3", "2"}; }, "3 planets held, more than 2 needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const LogCapture log;
        c.set_up();
        if (c.day_one) {
            side_day();
            EXPECT_TRUE(st_Story(c.story, 0)) << "not before its day";
            c.day_one();
        }
        const std::vector<std::string> values = c.values();
        side_day();
        ASSERT_TRUE(won(c.story)) << "won on its day";
        EXPECT_FALSE(lost());
        ASSERT_GT(UzenetekSzama, 0);
        const MessageUzenetTipus& m = Uzenetek[UzenetekSzama - 1];
        EXPECT_EQ(m.Fajta, c.kind);
        for (size_t k = 0; k < values.size(); ++k) EXPECT_EQ(param(m, int(k) + 1), values[k]) << k + 1;
        EXPECT_EQ(m.Megnezve, 0) << "waiting to be read";
        EXPECT_EQ(log.count("Scenario goal " + std::to_string(c.story) + ": the game is won: "), 1);
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(log.count("wins, holding "), 1);
        EXPECT_EQ(log.count("the game is won (message " + std::to_string(c.kind)), 2) << "the story's and the victory's";
        EXPECT_TRUE(VictoryVideosWaiting) << "the videos wait for the messages screen";
        EXPECT_EQ(AktKepKell, SCREEN_MESSAGES);
        EXPECT_EQ(VictoryReasonKind, 0) << "the reason is spent by the victory";
    }
    // Goal 372: the battle ends and the fleet is gone.
    SetUp();
    const LogCapture log;
    const int target = fleet_with_ships(2, 300, 100, {fixture::HARCOS});
    Flottak[target].fAzonosito = 3721;
    const int player = fleet_with_ships(EN, 290, 100, {fixture::HARCOS});
    start_goal(372);
    side_battle_start(player, target);
    side_battle_end({player, target}, EN, {target});
    ASSERT_TRUE(won(372));
    ASSERT_GT(UzenetekSzama, 0);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3729);
    EXPECT_EQ(log.count("the fleet to destroy is gone"), 1);
    EXPECT_TRUE(VictoryVideosWaiting);
    // Leaving the screen plays the scenario's victory videos and asks for the main menu.
    VictoryVideosAfterMessages();
    EXPECT_FALSE(VictoryVideosWaiting);
    EXPECT_EQ(AktKepKell, SCREEN_MAIN_MENU);
}

// A game won because every rival fell says who fell last; one no rival was seen to fall says that none is left; a
// campaign won because every empire left is an ally says so. A network game asks for no messages screen.
TEST_F(ScenarioGoals, AVictoryOverEveryRivalSaysWhoFellLast) {
    const auto fall_of_all_rivals = [] {
        for (int e = 1; e <= 8; ++e)
            if (e != EN && BirodalomEl[e]) BirodalomMeghal(e);
    };
    {
        const LogCapture log;
        ASSERT_TRUE(GameStarted);
        fall_of_all_rivals();
        ASSERT_FALSE(GameStarted) << "won";
        ASSERT_GT(UzenetekSzama, 0);
        const MessageUzenetTipus& m = Uzenetek[UzenetekSzama - 1];
        EXPECT_EQ(m.Fajta, 9201);
        int last = 0;
        for (int e = 1; e <= 8; ++e) last = e != EN ? e : last;
        EXPECT_EQ(param(m, 1), static_cast<const char*>(Birodalom_Nev[last]));
        EXPECT_TRUE(VictoryVideosWaiting);
        EXPECT_EQ(AktKepKell, SCREEN_MESSAGES);
        EXPECT_EQ(log.count("the game is won (message 9201"), 1);
    }
    // No rival fell in this game: every one was gone from the start.
    SetUp();
    for (int e = 1; e <= 8; ++e)
        if (e != EN) BirodalomEl[e] = 0;
    MegnyeresEllenoriz();
    ASSERT_FALSE(GameStarted);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 9203);
    // A campaign of allies.
    SetUp();
    CampaignType = 1;
    for (int e = 1; e <= 18; ++e)
        if (e != EN) Viszony[EN][e].vSzovetsegiAllapot = 5;
    MegnyeresEllenoriz();
    ASSERT_FALSE(GameStarted);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 9202);
    EXPECT_TRUE(VictoryVideosWaiting);
    // A network game: no message, the videos at once.
    SetUp();
    MultiPlayerMode = true;
    const int before = UzenetekSzama;
    fall_of_all_rivals();
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(UzenetekSzama, before);
    EXPECT_FALSE(VictoryVideosWaiting);
    MultiPlayerMode = false;
}

// Goal 361 once the empire to fall holds no planet but stands on: one message says what keeps it standing (its
// fleets, the days until a worldless empire falls) and a line of the galaxy map's list counts its fleets day by day;
// a planet of its own again takes the line away, and losing it tells again; its fall wins and takes the line away.
TEST_F(ScenarioGoals, Goal361SaysWhatStillKeepsTheEmpireStanding) {
    const std::string cheblons = static_cast<const char*>(Birodalom_Nev[2]);
    std::vector<int> fleets;
    for (int k = 0; k < 3; ++k) fleets.push_back(fleet_with_ships(2, 300.0f + 10 * k, 100, {fixture::HARCOS}));
    st_vSet(3611, 2);
    start_goal(361);
    BirodalomHanyBolygo[2] = 1;
    side_day();
    EXPECT_EQ(StoryGameInfo::count(), 0) << "nothing while it holds a planet";
    const int before = UzenetekSzama;

    BirodalomHanyBolygo[2] = 0;
    BirodalomVisszaSzamlalas[2] = 80;
    const LogCapture log;
    side_day();
    ASSERT_EQ(UzenetekSzama, before + 1);
    const MessageUzenetTipus& told = Uzenetek[UzenetekSzama - 1];
    EXPECT_EQ(told.Fajta, 3618);
    EXPECT_EQ(param(told, 1), cheblons);
    EXPECT_EQ(param(told, 2), "3");
    EXPECT_EQ(param(told, 3), "80");
    EXPECT_EQ(log.count("hold no planet, but 3 fleets keep them standing"), 1);
    ASSERT_TRUE(StoryGameInfo::shown(3618));
    EXPECT_EQ(StoryGameInfo::shown(3618)->text, cheblons + ": no planet, 3 fleets left");
    EXPECT_TRUE(GameStarted) << "not won";

    // Two fleets destroyed: the line counts one, and nothing more is told.
    FlottaDelete(fleets[0]);
    FlottaDelete(fleets[1]);
    side_day();
    EXPECT_EQ(UzenetekSzama, before + 1);
    EXPECT_FALSE(StoryGameInfo::shown(3618));
    ASSERT_TRUE(StoryGameInfo::shown(3617));
    EXPECT_EQ(StoryGameInfo::shown(3617)->text, cheblons + ": no planet, 1 fleet left");
    EXPECT_EQ(StoryGameInfo::count(), 1);

    // A planet taken back, and lost again.
    BirodalomHanyBolygo[2] = 1;
    side_day();
    EXPECT_EQ(StoryGameInfo::count(), 0);
    BirodalomHanyBolygo[2] = 0;
    side_day();
    ASSERT_EQ(UzenetekSzama, before + 2);
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3617);

    // The last fleet gone: the empire falls in the days its count has left above 95.
    FlottaDelete(fleets[2]);
    BirodalomVisszaSzamlalas[2] = 98;
    side_day();
    ASSERT_TRUE(StoryGameInfo::shown(3616));
    EXPECT_EQ(StoryGameInfo::shown(3616)->text, cheblons + ": no planet, no fleet");

    BirodalomEl[2] = 0;
    side_day();
    EXPECT_TRUE(won(361));
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3619);
    EXPECT_EQ(StoryGameInfo::count(), 0) << "the line goes with the goal";
}

// A missing object is reported under the script's name at the first check; the goal runs on without it.
TEST_F(ScenarioGoals, AMissingObjectIsReportedAndTheGoalRunsOn) {
    AssertionCapture checks;
    start_goal(362);
    ASSERT_EQ(checks.reports().size(), 1u);
    EXPECT_EQ(checks.reports()[0].function, "st_Scen_include");
    EXPECT_EQ(checks.reports()[0].file, "sources_base/st_scen");
    side_days(3);
    EXPECT_TRUE(st_Story(362, 0)) << "never won without its planet";
    EXPECT_EQ(checks.reports().size(), 1u) << "reported once";

    // Goal 361 without a named empire is won at the first day.
    SetUp();
    start_goal(361);
    side_day();
    EXPECT_TRUE(won(361));
    EXPECT_EQ(Uzenetek[UzenetekSzama - 1].Fajta, 3614);
}

} // namespace
