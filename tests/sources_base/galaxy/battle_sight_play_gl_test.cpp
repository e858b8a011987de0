// The battles a scenario's goal leads the player to, met in play on the generated set, in process on Mesa as a player
// meets them (tests/support/game_player): the scenario started from its menu, the fleet picked and sent by clicks on
// the galaxy map, the game run at the top speed. The first landings of The Ring of Seven and Scylla Passage open on
// the colony screen for the player to command (they were settled at once, "overrun by our troops"); Last Stand's
// Battle Group over the home meets the home fleet in a battle (it parked there and nothing happened); a landing and
// a space battle settled at once are told on the messages screen with why and what each side lost, as the world lost
// it.
#include "sources_base/galaxy/battle_news.h"
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/texts_builtin.h"
#include "tests/support/game_player.h"
#include "tests/support/playtest/playtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace battle_sight_play_gl_test {
namespace {

using namespace testsupport;

std::string planet_name(int p) { return std::string(Bolygok[p].pNev, strnlen(Bolygok[p].pNev, sizeof Bolygok[p].pNev)); }

int planet_named(const std::string& name) {
    for (int p = 1; p <= HanyBolygo; ++p)
        if (planet_name(p) == name) return p;
    return 0;
}

// The ticker's lines of the history, oldest first.
std::vector<std::string> ticker_lines() {
    std::vector<std::string> out;
    for (int i = 1; i <= std::min(int(UzenetekDbHistory), 10); ++i)
        out.emplace_back(ScrollUzenetekHistory[i].szoveg, strnlen(ScrollUzenetekHistory[i].szoveg, 56));
    return out;
}

int waiting_units(const WF& field) {
    int n = 0;
    for (int s = 0; s < field.TankNum(); ++s)
        if (const WF_Tank* t = field.Unit(s); t && t->side == EN && (t->tankflags & TF_WAITING)) ++n;
    return n;
}

class BattleSight : public program_here_test_t {
  protected:
    int day() const { return (Ido - start_) / 50; }

    void start(const char* key, const char* name) {
        ASSERT_EQ(start_scenario_from_menu(*player, *host, key), "") << name << " started from the scenario menu";
        start_ = Ido;
        home = playtest_home();
        ASSERT_GT(home, 0);
    }

    // "Last Stand" from the scenario menu: fleet, the player's only fleet (the home fleet), and its Battle Group.
    void start_last_stand(int& group) {
        ASSERT_NO_FATAL_FAILURE(start("tactical", "Last Stand"));
        const std::vector<int> fleets = playtest_player_fleets();
        ASSERT_EQ(fleets.size(), 1u) << "the home fleet";
        fleet = fleets[0];
        group = playtest_story_fleet(3631);
        ASSERT_GT(group, 0) << "the Battle Group";
    }

    // The player's fleet that carries troops, picked by clicks on the galaxy map and sent against the planet by a
    // right click on it, the radar map first clicked where the planet lies when the view does not show it.
    void attack_with_the_troops(int target) {
        for (int f : playtest_player_fleets())
            if (fleet == 0 || Flottak[f].fHanyTank > Flottak[fleet].fHanyTank) fleet = f;
        ASSERT_GT(fleet, 0);
        ASSERT_GT(Flottak[fleet].fHanyTank, 0) << "the fleet carries troops";
        ASSERT_NO_FATAL_FAILURE(select_fleet_by_clicks(*player, fleet));
        point_t aim = on_map(Bolygok[target].px, Bolygok[target].py);
        if (!aim.found()) {
            player->click({int(std::lround(274 + 92 * (0.5f - Bolygok[target].px / 600))),
                           int(std::lround(388 + 65 * (0.5f + Bolygok[target].py / 600)))});
            // The camera glides there and follows on a while.
            float last[3] = {};
            player->until(
                [&] {
                    const float now[3] = {StarmapXStart, StarmapYStart, StarmapZoom};
                    const bool same = std::equal(std::begin(now), std::end(now), std::begin(last));
                    std::copy(std::begin(now), std::end(now), std::begin(last));
                    return same && !TargetMozogj;
                },
                400);
            aim = on_map(Bolygok[target].px, Bolygok[target].py);
        }
        save_screenshot(read_frame(), "_aim");
        ASSERT_TRUE(aim.found()) << planet_name(target) << " in view";
        ASSERT_EQ(AktFleet, fleet) << "the fleet still picked";
        player->click(aim, SDL_BUTTON_RIGHT);
        ASSERT_EQ(Flottak[fleet].fMozgasTipus, 2) << "an attack: the right click at " << aim.x << ", " << aim.y;
        ASSERT_EQ(int(Flottak[fleet].fCelX), target) << "on " << planet_name(target);
    }

    // Days at the top speed, a battle that opens started as a player starts it, until done holds; true when it did.
    bool play_until(const std::function<bool()>& done, int days) {
        while (GameStarted && day() < days) {
            playtest_keep_game_running();
            player->frames(1, days_frame_ms);
            if (done()) return true;
        }
        return false;
    }

    // The messages screen opened by its key, the message in the slot picked in its list: the text it types, as the
    // player reads it.
    std::string read_message(int slot, const std::string& shot) {
        here.lean.reset();
        player->type("m");
        EXPECT_TRUE(player->until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesKINYITVA; }, 400))
            << "the messages screen";
        player->frames(10);
        const int row = 3 - (slot - AktUzenetPointer);
        EXPECT_TRUE(row >= 0 && row <= 3) << "the message's row in the list's window";
        player->click({60, 217 + 45 * row + 10});
        EXPECT_TRUE(player->until([] { return KiirtaMar && ParbeszLength > 0 && ParbeszTyperPtr >= ParbeszLength; }, 4000))
            << "its text typed out";
        save_screenshot(read_frame(), shot);
        return messages_typed_text();
    }

    void expect_the_first_landing_opens(const char* key, const char* name, const std::string& first);

    int home = 0, fleet = 0;

  private:
    int32_t start_ = 0;
};

// The first planet the goal leads the player to (the enemy's nearest his home) holds a garrison no more than five
// times weaker than his troops: his fleet sent against it by pointer lands them, and the colony screen opens on the
// planet with his units waiting to be set down, paused; a right click sets them down on the field. (Both planets
// were taken at once, out of his sight: "overrun by our troops", nothing landed, nothing to command.)
void BattleSight::expect_the_first_landing_opens(const char* key, const char* name, const std::string& first) {
    ASSERT_NO_FATAL_FAILURE(start(key, name));
    const int target = planet_named(first);
    ASSERT_GT(target, 0) << first;
    ASSERT_NE(Bolygok[target].pTulaj, EN);
    ASSERT_NO_FATAL_FAILURE(attack_with_the_troops(target));
    const int troops = Flottak[fleet].fHanyTank;
    save_screenshot(read_frame(), std::string("_") + key + "_order");
    ASSERT_TRUE(play_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 200))
        << "the landing on " << first << " opens on the colony screen (day " << day() << ", " << first
        << " held by empire " << int(Bolygok[target].pTulaj) << ")";
    EXPECT_EQ(AktPlanet, target);
    EXPECT_EQ(GetWarfareStatus(target), 1) << "its ground battle undecided";
    const std::vector<std::string> ticker = ticker_lines();
    EXPECT_EQ(std::find(ticker.begin(), ticker.end(), first + " was overrun by our troops"), ticker.end());
    WF& field = Warfare[target - 1];
    const int waiting = waiting_units(field);
    EXPECT_GT(waiting, 0) << "the player's units wait in their transporters";
    EXPECT_LE(waiting, troops);
    player->frames(20);
    save_screenshot(read_frame(), std::string("_") + key + "_landing");
    player->click({360, 260}, SDL_BUTTON_RIGHT);
    EXPECT_EQ(waiting_units(field), 0) << "the right click sets every waiting unit down";
}

TEST_F(BattleSight, TheRingOfSevensFirstLandingOpensForThePlayer) {
    expect_the_first_landing_opens("ring", "The Ring of Seven", "Phaux");
}

TEST_F(BattleSight, ScyllaPassagesFirstLandingOpensForThePlayer) {
    expect_the_first_landing_opens("scylla", "Scylla Passage", "Deldor");
}

// Last Stand at the top speed: the Battle Group reaches the home, where the home fleet keeps its post, and the
// battle opens by the home with both (it parked over the home, no battle and no word: the home fleet stood 15 off,
// where a fleet no longer counts as the planet's guard, and a fleet without troops lands nothing).
TEST_F(BattleSight, LastStandsBattleGroupMeetsTheHomeFleetByTheHome) {
    int group = 0;
    ASSERT_NO_FATAL_FAILURE(start_last_stand(group));
    // Days pass until a battle opens, or the group has stood over the home for ten days without one.
    int parked = -1;
    const auto over_home = [&] {
        return FlottaHasznalt(group) && Flottak[group].fMozgasTipus == 0 &&
               std::abs(Flottak[group].fx - Bolygok[home].px) + std::abs(Flottak[group].fy - Bolygok[home].py) < 6;
    };
    for (int i = 0; i < 20000 && GameStarted && day() < 200 && !(AktKep == SCREEN_SPACE_BATTLE && !Atlepes); ++i) {
        player->frames(1, catch_up_frame_ms);
        if (AktKep == SCREEN_GALAXY_MAP && !Atlepes) playtest_keep_game_running();
        if (over_home() && parked < 0) parked = day();
        if (parked >= 0 && day() > parked + 10) break;
    }
    ASSERT_EQ(AktKep, SCREEN_SPACE_BATTLE) << "a battle opened (day " << day() << "; the group over the home since day "
                                           << parked << ")";
    const SpwC& s = *AktSpaceWarp;
    bool own = false, theirs = false;
    for (int k = 0; k < s.flottaDarab; ++k) {
        own = own || s.flottak[k].flotta == fleet;
        theirs = theirs || s.flottak[k].flotta == group;
    }
    EXPECT_TRUE(theirs) << "the Battle Group fights";
    EXPECT_TRUE(own) << "the home fleet fights";
    EXPECT_EQ(s.bolygo, home) << "by the home";
    EXPECT_TRUE(IdoPause) << "the battle opens paused";
    ASSERT_TRUE(player->until([&] { return s.latszik && !s.entryFlight && !s.entryPending; }, 200))
        << "the flight into the battle ends";
    player->frames(10);
    save_screenshot(read_frame(), "_last_stand_battle_group");
}

// Scylla Passage's troops sent against Cormis, the Toluen home, which only its four troops of every home hold:
// the landing is settled at once, and the messages screen says why (far stronger, so settled at once), what it cost
// (the troops fallen of those that landed, the defenders fallen) and that the survivors are back aboard, which the
// fleet's troops read; and how to fight such landings (the options' switch). It read "Our troops landed on ... and
// took it from the Toluen Empire in a battle fought out of your sight.", and the troops seemed never to have landed.
TEST_F(BattleSight, ALandingSettledAtOnceSaysWhyAndCountsItsTroopsBackAboard) {
    ASSERT_NO_FATAL_FAILURE(start("scylla", "Scylla Passage"));
    const int target = planet_named("Cormis");
    ASSERT_GT(target, 0);
    const int defenders = Bolygok[target].pHanyTank;
    ASSERT_EQ(defenders, 4) << "a home's garrison";
    ASSERT_NO_FATAL_FAILURE(attack_with_the_troops(target));
    const int troops = Flottak[fleet].fHanyTank;
    ASSERT_TRUE(play_until([&] { return Bolygok[target].pTulaj == EN; }, 300))
        << "Cormis taken (day " << day() << ")";
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the game";
    const std::vector<std::string> ticker = ticker_lines();
    EXPECT_NE(std::find(ticker.begin(), ticker.end(), "Cormis was overrun by our troops"), ticker.end());
    int slot = -1;
    for (int i = 0; i < UzenetekSzama; ++i)
        if (Uzenetek[i].Fajta == BATTLE_NEWS_LANDING_WON && std::string(Uzenetek[i].Param[1]) == "Cormis") slot = i;
    ASSERT_GE(slot, 0) << "the message of Cormis taken";
    ASSERT_TRUE(FlottaHasznalt(fleet));
    const int back = Flottak[fleet].fHanyTank;
    const std::string text = read_message(slot, "_scylla_cormis_message");
    EXPECT_NE(text.find("Our troops were far stronger than the defence of Cormis: the landing was settled at once, "
                        "and we took it from the Toluen Empire."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Our troops fallen: " + std::to_string(troops - back) + " of " + std::to_string(troops) +
                        ". The rest are back aboard their fleet: Cormis holds none of them."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Its defenders fallen: " + std::to_string(defenders) + " of " + std::to_string(defenders) + "."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("To fight such landings yourself, switch off Skip lopsided ground battles on the options screen."),
              std::string::npos)
        << text;
    EXPECT_GT(back, 0) << "the survivors are back aboard";
}

// Last Stand with the battles settled at once (the console's switch, as the options' Space battles unseen): the
// Battle Group's battle with the home fleet by the home is told on the messages screen with why it was settled at
// once and what each side lost of its ships, as the world lost them (the group vanished from the map: it lost all
// its seven).
TEST_F(BattleSight, ASpaceBattleSettledAtOnceCountsTheShipsEachSideLost) {
    int group = 0;
    ASSERT_NO_FATAL_FAILURE(start_last_stand(group));
    const int ours = Flottak[fleet].fHanyHajo, theirs = Flottak[group].fHanyHajo;
    ASSERT_NO_FATAL_FAILURE(console_line(*player, "dbattle"));
    ASSERT_NE(DebugData[DEBUG_BATTLE], 0);
    const auto told = [] {
        for (int i = 0; i < UzenetekSzama; ++i)
            if (Uzenetek[i].Fajta == BATTLE_NEWS_SPACE_SETTLED) return true;
        return false;
    };
    ASSERT_TRUE(play_until(told, 200)) << "a battle settled at once and told (day " << day() << ")";
    ASSERT_TRUE(player->until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200));
    player->click({14, 10});
    ASSERT_TRUE(IdoPause) << "the pause icon holds the game";
    const int ours_left = FlottaHasznalt(fleet) ? Flottak[fleet].fHanyHajo : 0;
    const int theirs_left = FlottaHasznalt(group) ? Flottak[group].fHanyHajo : 0;
    int slot = -1;
    for (int i = 0; i < UzenetekSzama; ++i)
        if (Uzenetek[i].Fajta == BATTLE_NEWS_SPACE_SETTLED) slot = i;
    const bool won = std::string(Uzenetek[slot].Param[0]) == "won";
    const std::string text = read_message(slot, "_last_stand_settled_message");
    EXPECT_NE(text.find(std::string("The battle against the Iberon Empire was settled at once, out of your sight, and "
                                    "we ") + (won ? "won" : "lost") + " it."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Ships lost: ours " + std::to_string(ours - ours_left) + " of " + std::to_string(ours) +
                        ", theirs " + std::to_string(theirs - theirs_left) + " of " + std::to_string(theirs) + "."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Space battles are settled at once while Space battles unseen is on, on the options screen"),
              std::string::npos)
        << text;
    if (won) {
        EXPECT_FALSE(FlottaHasznalt(group)) << "the group that lost vanished from the map";
    }
}

} // namespace
} // namespace battle_sight_play_gl_test
