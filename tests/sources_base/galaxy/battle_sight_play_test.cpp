// The scenarios whose goal is won by battle, played headless from their start on the generated set
// (tests/support/playtest): the first battles the goal leads the player to are shown to him, not settled at once.
#include "sources_base/colony/colony_economy.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fleets.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace battle_sight_play_test {
namespace {

bool generated_set_missing() {
    return !std::filesystem::exists(std::filesystem::path(QTV_GENERATED_SET) / "datagen.stamp");
}

std::string planet_name(int p) { return std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)); }

// A fleet's weight in the overrun rule's ratio: the square root of its strength times its hit points.
double fleet_weight(int f) { return std::sqrt(double(float(Flottak[f].fOsszEro) * float(Flottak[f].fOsszHP)) + 0.1); }

bool goal(int story) { return st_Story(story, 0) || StartVodor.isElem(story); }

// What the start of the scenario holds against the overrun rule (a space battle whose ratio lies above 5 or below a
// fifth, a landing above 5, is settled at once): a line for each fault.
std::vector<std::string> first_battles_settled_at_once() {
    std::vector<std::string> faults;
    // Every empire's first fleet is its home fleet: it stands near enough to guard a planet of its own (a fleet
    // within 15 of a planet defends it). At 15 off, an attack on the home met no fleet: Last Stand's Battle Group,
    // without troops, parked over the home with no battle at all.
    std::set<int> seen;
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        const int e = Flottak[f].fTulaj;
        if (!FlottaHasznalt(f) || e < 1 || e > 8 || !seen.insert(e).second) continue;
        bool guards = false;
        for (int p = 1; p <= HanyBolygo; ++p)
            guards = guards || (Bolygok[p].pTulaj == e && SearchBolygohozKozeliFlotta(p, 15, true, true, false, false, 0) == f);
        if (!guards) faults.push_back("the home fleet of empire " + std::to_string(e) + " guards no planet");
    }
    int troops = 0, fleet = 0; // the player's fleet with the most troops; his strongest fleet
    for (int f = 1; f <= OsszHanyFlotta; ++f) {
        if (!FlottaHasznalt(f) || Flottak[f].fTulaj != EN) continue;
        if (troops == 0 || Flottak[f].fOsszTankEro > Flottak[troops].fOsszTankEro) troops = f;
        if (fleet == 0 || fleet_weight(f) > fleet_weight(fleet)) fleet = f;
    }
    if (fleet == 0) return {"the player has no fleet"};
    // The first planet the goal sends him to: the planet to take, or the empire to fall's planet nearest his home.
    int first = goal(362) ? st_bBinding(3621) : 0;
    if (goal(361)) {
        const int home = testsupport::playtest_home();
        float nearest = 1e30f;
        for (int p = 1; p <= HanyBolygo; ++p) {
            const float d = std::hypot(Bolygok[p].px - Bolygok[home].px, Bolygok[p].py - Bolygok[home].py);
            if (Bolygok[p].pTulaj == st_vGet(3611) && d < nearest) nearest = d, first = p;
        }
    }
    if (first > 0) {
        const double defence = double(Bolygok[first].pTankEro) + BolygoMennyiErodEro[first];
        const double ground = (Flottak[troops].fOsszTankEro + 0.1) / (defence + 0.1);
        if (ground > 5.0)
            faults.push_back("the landing on " + planet_name(first) + ": " + std::to_string(Flottak[troops].fOsszTankEro) +
                             " against " + std::to_string(int(defence)));
        if (const int guard = SearchBolygohozKozeliFlotta(first, 15, true, true, false, false, 0)) {
            const double space = fleet_weight(fleet) / (fleet_weight(guard) + 0.1);
            if (space > 5.0 || space < 0.2)
                faults.push_back("the battle with the guard of " + planet_name(first) + ": " + std::to_string(space));
        }
    }
    if (goal(363)) {
        const int target = testsupport::playtest_story_fleet(3631);
        const double space = target ? fleet_weight(fleet) / (fleet_weight(target) + 0.1) : 0;
        if (space > 5.0 || space < 0.2) faults.push_back("the battle with the fleet to destroy: " + std::to_string(space));
    }
    if (first == 0 && !goal(363)) faults.push_back("no battle goal");
    return faults;
}

// Each scenario whose goal is won by battle, on the first day of its game: the home fleets guard their homes, the
// first landing the goal leads the player to meets a defence no more than five times weaker than his troops (The
// Ring of Seven's and Scylla Passage's worlds held none, Quick Strike's target a fifth and less), the fleet that
// guards that planet and the fleet to destroy meet his within the ratio.
TEST(BattleSightPlay, TheFirstBattlesOfEveryBattleGoalAreShownToThePlayer) {
    if (generated_set_missing()) GTEST_SKIP() << "the generated set is not written";
    for (const char* key : {"attack", "ring", "swarm", "intruders", "quick", "scylla", "tactical"}) {
        SCOPED_TRACE(key);
        std::vector<std::string> faults;
        testsupport::playtest_options_t o;
        o.scenario = key;
        o.days = 1;
        o.set = QTV_GENERATED_SET;
        o.script = [&](int day) {
            if (day == 0) faults = first_battles_settled_at_once();
        };
        const testsupport::playtest_result_t r = testsupport::play_headless(o);
        ASSERT_TRUE(r.started);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
}

} // namespace
} // namespace battle_sight_play_test
