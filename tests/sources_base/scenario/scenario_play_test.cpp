// Every single scenario of the generated set played headless in the program's own main loop (tests/support/playtest),
// twice: a player who gives no orders loses it when its time runs out, and a scripted player wins it before then.
// At the start the goal's targets stand where the scenario's text puts them: the planet to take on the player's
// border and known to it, the raiders, the hive or the battle group coming at the player's worlds, the empire that
// must fall at war with it, free worlds enough for the planets to settle.
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

bool generated_set_missing() {
    return !std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp");
}

testsupport::playtest_options_t scenario_options(const char* key, int days) {
    testsupport::playtest_options_t o;
    o.scenario = key;
    o.days = days;
    o.set = QTV_GENERATED_SET;
    return o;
}

float distance(float x1, float y1, float x2, float y2) { return std::hypot(x1 - x2, y1 - y2); }

// The foreign planet nearest the player's home, 0 none.
int nearest_foreign_planet() {
    const int home = testsupport::playtest_home();
    int best = 0;
    float nearest = 1e30f;
    for (int p = 1; p <= HanyBolygo; ++p) {
        if (Bolygok[p].pTulaj == 0 || Bolygok[p].pTulaj == EN) continue;
        const float d = distance(Bolygok[p].px, Bolygok[p].py, Bolygok[home].px, Bolygok[home].py);
        if (d < nearest) nearest = d, best = p;
    }
    return best;
}

int planets_of(int empire) {
    int n = 0;
    for (int p = 1; p <= HanyBolygo; ++p) n += Bolygok[p].pTulaj == empire;
    return n;
}

int free_planets() { return planets_of(0); }

bool at_war(int empire) {
    return Viszony[EN][empire].vSzovetsegiAllapot == 1 && Viszony[empire][EN].vSzovetsegiAllapot == 1;
}

struct scenario_run_t {
    testsupport::playtest_result_t result;
    std::vector<std::string> start_failures; // what the start's checks found wrong
};

using start_check_t = std::function<void(std::vector<std::string>&)>;

// Plays the scenario with the player and its script, and runs the start's checks on the first day.
scenario_run_t play_scenario(const char* key, int days, testsupport::playtest_player_t player,
                             std::function<void(int)> script, start_check_t check) {
    scenario_run_t run;
    testsupport::playtest_options_t o = scenario_options(key, days);
    o.player = player;
    o.script = [&](int day) {
        if (day == 0 && check) check(run.start_failures);
        if (script) script(day);
    };
    run.result = testsupport::play_headless(o);
    return run;
}

// A player who gives no orders loses when the time of goal 371 runs out, on that day, or sooner when its empire has
// fallen: a hundred days after it held no planet. Answers the run.
testsupport::playtest_result_t expect_lost_when_time_runs_out(const char* key, int limit) {
    SCOPED_TRACE(key);
    int limit_seen = 0;
    const scenario_run_t run = play_scenario(key, limit + 30, testsupport::playtest_player_t::idle, nullptr,
                                             [&](std::vector<std::string>&) { limit_seen = st_vGet(3711); });
    EXPECT_TRUE(run.result.started);
    if (!run.result.started) return run.result;
    EXPECT_EQ(limit_seen, limit) << "the goal's time limit";
    EXPECT_EQ(run.result.outcome, testsupport::playtest_outcome_t::lost);
    if (run.result.planets_gone >= 0 && run.result.planets_gone + 100 < limit)
        EXPECT_NEAR(run.result.days, run.result.planets_gone + 100, 1) << "fell when its countdown ran out";
    else
        EXPECT_EQ(run.result.days, limit) << "lost on the day its time ran out";
    return run.result;
}

// The scripted player wins before the time runs out, in a world whose targets the start's checks find in place.
void expect_won(const char* key, int limit, testsupport::playtest_player_t player, std::function<void(int)> script,
                start_check_t check) {
    SCOPED_TRACE(key);
    const scenario_run_t run = play_scenario(key, limit, player, std::move(script), std::move(check));
    ASSERT_TRUE(run.result.started);
    for (const std::string& failure : run.start_failures) ADD_FAILURE() << failure;
    EXPECT_EQ(run.result.outcome, testsupport::playtest_outcome_t::won)
        << "after " << run.result.days << " days\n" << testsupport::playtest_table(run.result);
    EXPECT_LT(run.result.days, limit);
}

void expect_striker_wins(const char* key, int limit, start_check_t check) {
    expect_won(key, limit, testsupport::playtest_player_t::striker, nullptr, std::move(check));
}

void expect_explorer_wins(const char* key, int limit, start_check_t check) {
    expect_won(key, limit, testsupport::playtest_player_t::explorer, nullptr, std::move(check));
}

void expect_trader_wins(const char* key, int limit, start_check_t check) {
    expect_won(key, limit, testsupport::playtest_player_t::trader, nullptr, std::move(check));
}

void check(std::vector<std::string>& failures, bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
}

// The planet to take: the story planet of goal 362, by its name, an enemy's, on the player's border, known to it.
start_check_t planet_to_take(const char* name) {
    return [name](std::vector<std::string>& f) {
        const int p = st_bBinding(3621);
        check(f, p > 0 && std::string(Bolygok[p].pNev) == name, std::string("the target is ") + name);
        if (p <= 0) return;
        const int holder = Bolygok[p].pTulaj;
        check(f, holder != 0 && holder != EN, "the target is held by another empire");
        check(f, p == nearest_foreign_planet(), "the target is the enemy planet nearest the player");
        check(f, Bolygok[p].pFelderites[EN] > 0, "the player knows the target");
        check(f, at_war(holder), "the holders are at war with the player");
    };
}

// The fleet to destroy: goal 363's, an enemy's at war with the player, attacking the player's home (or, outer,
// another of its planets) from where the text says.
start_check_t fleet_coming(bool outer, float at_least_days) {
    return [=](std::vector<std::string>& f) {
        const int g = testsupport::playtest_story_fleet(3631);
        check(f, g > 0, "the fleet to destroy exists");
        if (g <= 0) return;
        const FlottaTipus& fl = Flottak[g];
        check(f, fl.fTulaj != EN && at_war(fl.fTulaj), "it is the enemy's, at war with the player");
        const int target = int(fl.fCelX), home = testsupport::playtest_home();
        check(f, fl.fMozgasTipus == 2 && fl.fCelTipus == 1 && Bolygok[target].pTulaj == EN,
              "it attacks a planet of the player");
        check(f, outer ? target != home : target == home, outer ? "an outer colony" : "the player's home");
        const float days = distance(fl.fx, fl.fy, Bolygok[target].px, Bolygok[target].py) / (0.06f * 0.3f * 50);
        check(f, days >= at_least_days, "it arrives after " + std::to_string(int(at_least_days)) + " days or more");
    };
}

// The empire to fall: goal 361's first, the world's second empire (its race's number).
start_check_t empire_to_fall(int empire) {
    return [=](std::vector<std::string>& f) {
        check(f, st_vGet(3611) == empire, "the goal names the empire");
        check(f, BirodalomEl[empire] && planets_of(empire) > 0, "the empire lives and holds planets");
        check(f, at_war(empire), "it is at war with the player");
    };
}

start_check_t planets_to_settle() {
    return [](std::vector<std::string>& f) {
        const int needed = st_vGet(3681) + 1 - planets_of(EN);
        check(f, needed > 0, "the player must settle more planets");
        check(f, free_planets() >= 2 * needed, "free planets for twice that");
    };
}

start_check_t money_to_make() {
    return [](std::vector<std::string>& f) {
        check(f, st_vGet(3671) > MoneyMennyi(EN, 0) * 2, "the player must more than double its money");
    };
}

#define SCENARIO_TEST(name)                                                                                          \
    TEST(ScenarioPlay, name) {                                                                                       \
        if (generated_set_missing())                                                                                 \
            GTEST_SKIP() << "no generated set at " << QTV_GENERATED_SET << ": CTest's fixture generated_set writes it"; \
        name##_body();                                                                                               \
    }

void BorderAssault_body() {
    // The raiders do not wait to be attacked: within the first year a player who gives no orders sees their fleet
    // and fights them.
    const testsupport::playtest_result_t waited = expect_lost_when_time_runs_out("attack", 360);
    EXPECT_GE(waited.first_enemy_fleet, 0) << "an enemy fleet came into sight";
    EXPECT_LT(waited.first_enemy_fleet, 360);
    const auto first = [](int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
    const int battle = first(waited.first_space_battle, waited.first_ground_battle);
    EXPECT_GE(battle, 0) << "a battle came";
    EXPECT_LT(battle, 360);
    expect_striker_wins("attack", 360, planet_to_take("Kethis Gate"));
}
SCENARIO_TEST(BorderAssault)

void QuietNeighbours_body() {
    expect_lost_when_time_runs_out("neighbors", 540);
    expect_explorer_wins("neighbors", 540, planets_to_settle());
}
SCENARIO_TEST(QuietNeighbours)

void RingOfSeven_body() {
    expect_lost_when_time_runs_out("ring", 540);
    expect_striker_wins("ring", 540, empire_to_fall(7));
}
SCENARIO_TEST(RingOfSeven)

void SwarmTide_body() {
    expect_lost_when_time_runs_out("swarm", 360);
    expect_striker_wins("swarm", 360, fleet_coming(false, 60));
}
SCENARIO_TEST(SwarmTide)

void SilentLedger_body() {
    expect_lost_when_time_runs_out("espion", 720);
    expect_trader_wins("espion", 720, money_to_make());
}
SCENARIO_TEST(SilentLedger)

void ManyHands_body() {
    expect_lost_when_time_runs_out("hands", 540);
    expect_explorer_wins("hands", 540, planets_to_settle());
}
SCENARIO_TEST(ManyHands)

void Intruders_body() {
    expect_lost_when_time_runs_out("intruders", 360);
    expect_striker_wins("intruders", 360, fleet_coming(true, 10));
}
SCENARIO_TEST(Intruders)

void LightHearts_body() {
    expect_lost_when_time_runs_out("lightheart", 540);
    expect_trader_wins("lightheart", 540, money_to_make());
}
SCENARIO_TEST(LightHearts)

void ShieldLine_body() {
    expect_lost_when_time_runs_out("protect", 540);
    expect_explorer_wins("protect", 540, planets_to_settle());
}
SCENARIO_TEST(ShieldLine)

void QuickStrike_body() {
    expect_lost_when_time_runs_out("quick", 180);
    expect_striker_wins("quick", 180, planet_to_take("Ardent Reach"));
}
SCENARIO_TEST(QuickStrike)

void ScyllaPassage_body() {
    expect_lost_when_time_runs_out("scylla", 720);
    expect_striker_wins("scylla", 720, empire_to_fall(8));
}
SCENARIO_TEST(ScyllaPassage)

void Snowball_body() {
    expect_lost_when_time_runs_out("snowball", 720);
    expect_explorer_wins("snowball", 720, planets_to_settle());
}
SCENARIO_TEST(Snowball)

void QuietEyes_body() {
    expect_lost_when_time_runs_out("spying", 540);
    expect_trader_wins("spying", 540, money_to_make());
}
SCENARIO_TEST(QuietEyes)

void LastStand_body() {
    expect_lost_when_time_runs_out("tactical", 360);
    expect_striker_wins("tactical", 360, fleet_coming(false, 60));
}
SCENARIO_TEST(LastStand)

} // namespace
