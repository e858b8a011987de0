// What a scenario tells the player, played as a user plays it on the generated data set: the program's own start-up
// and main loop in this process (tests/support/game_player), input only as platform events, and the words read back
// as the game draws them (tests/support/drawn_words). From the main menu the scenario's goal is read in the scenario
// menu beside the portrait of the player's race; on the galaxy map the player's planets carry his race's empire and
// the enemy's planet the name of the empire to fall; the countdown turns to days two months before the end; left to
// itself the scenario is lost when its time is out, the messages screen says that time is up and what was missing,
// and once it is left the general defeat's card (no fallen empire) and the main menu follow.
#include "sources_base/galaxy/star3d_show.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_new/cutscene.h"
#include "tests/support/drawn_words.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace scenario_words_play_gl_test {
namespace {

using testsupport::drawn_words_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using ScenarioWords = testsupport::program_here_test_t;

// What the player must read in one scenario.
struct scenario_words_t {
    const char* key;
    const char* race;        // under the portrait
    const char* goal[2];     // the description's goal lines
    const char* own_empire;  // the owner of the player's planets
    const char* rival;       // the owner of the enemy's home, known from the start; null: none known
    int days;                // the time limit
    bool defends;            // the player defends his home (the defender's orders once a day), else gives none
    // What the time-up message says, from the world the end left standing.
    std::function<std::string()> time_up;
};

// The planets an empire holds.
int planets_of(int empire) {
    int n = 0;
    for (int p = 1; p <= HanyBolygo; ++p) n += Bolygok[p].pTulaj == empire;
    return n;
}

// Frames with the words read, until the condition holds on what the last whole frame drew; true when it did.
bool until_drawn(testsupport::program_here_t& here, const std::function<bool(const drawn_words_t&)>& done, int n) {
    const drawn_words_t words;
    for (int i = 0; i < n; ++i) {
        here.player->frames(1, testsupport::wait_frame_ms);
        if (done(words)) return true;
    }
    return false;
}

// The planet's star clicked where the map shows it, the radar map bringing the camera over it first when it is out
// of view: the planet selected, its short panel shown.
void select_planet(testsupport::program_here_t& here, int planet) {
    const float px = Bolygok[planet].px, py = Bolygok[planet].py;
    if (!testsupport::on_map(px, py).found()) {
        const point_t radar{int(std::lround(274 + 92 * (0.5f - px / 600))),
                            int(std::lround(388 + 65 * (0.5f + py / 600)))};
        here.player->click(radar);
        ASSERT_TRUE(here.player->until([&] { return testsupport::on_map(px, py).found() && !TargetMozogj; }, 100))
            << Bolygok[planet].pNev << " brought into view";
    }
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == planet); ++i)
        here.player->click(testsupport::on_map(px, py));
    ASSERT_EQ(AktPlanet, planet) << Bolygok[planet].pNev << " selected";
}

void play(testsupport::program_here_t& here, const scenario_words_t& s) {
    auto& player = *here.player;
    auto& host = *here.host;
    const testsupport::LogCapture log;

    // The scenario menu: the goal beside the portrait of the player's race, named under it.
    ASSERT_EQ(testsupport::choose_scenario_in_menu(player, host, s.key), "");
    std::string panel;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        panel = w.lines();
        return w.shows(s.goal[0]) && w.shows(s.goal[1]) && w.shows(s.race);
    }, 60)) << "the menu shows:\n" << panel;
    save_screenshot(read_frame(), std::string("_") + s.key + "_goal");

    // The galaxy map at its opening camera, the player's race and empire.
    player.click(testsupport::zone_point(21));
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200));
    const int32_t start = scenario_kezdesi_ido;
    player.frames(20);
    save_screenshot(read_frame(), std::string("_") + s.key + "_map");
    const int home = testsupport::playtest_home();
    ASSERT_GT(home, 0);
    ASSERT_NO_FATAL_FAILURE(select_planet(here, home));
    std::string shown;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        shown = w.within(0, 400, 200, 480);
        return shown.find(Bolygok[home].pNev) != std::string::npos && shown.find(s.own_empire) != std::string::npos;
    }, 30)) << "the home's panel: " << shown;

    // The enemy's home, which the goal names, as the map names it.
    if (s.rival) {
        int enemy = 0;
        for (int p = 1; p <= HanyBolygo && !enemy; ++p)
            if (Bolygok[p].pTulaj != 0 && Bolygok[p].pTulaj != EN && Bolygok[p].pFelderites[EN] > 0) enemy = p;
        ASSERT_GT(enemy, 0) << "an enemy planet known from the start";
        ASSERT_NO_FATAL_FAILURE(select_planet(here, enemy));
        EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
            shown = w.within(0, 400, 200, 480);
            return shown.find(Bolygok[enemy].pNev) != std::string::npos && shown.find(s.rival) != std::string::npos;
        }, 30)) << "the enemy planet's panel: " << shown;
        save_screenshot(read_frame(), std::string("_") + s.key + "_enemy");
    }

    // Played on at the top speed: two months before the end the countdown counts days.
    const auto days_since = [start] { return int((Ido - start) / 50); };
    testsupport::playtest_defender_t defender;
    int last_day = -1;
    const auto next_frame = [&] {
        player.frames(1, testsupport::days_frame_ms);
        testsupport::keep_game_going_by_input(player);
        if (s.defends && GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes && days_since() != last_day) {
            last_day = days_since();
            defender.day();
        }
    };
    while (GameStarted && days_since() < s.days - 62) next_frame();
    ASSERT_TRUE(GameStarted);
    // The days shown, and the days the scenario has left by the days passed (the story counts on its own tick: a day
    // either way).
    std::string countdown;
    int shown_days = 0, left = 0;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        next_frame();
        if (AktKep != SCREEN_GALAXY_MAP || Atlepes) return false;
        left = s.days - days_since();
        countdown = w.within(0, 30, 300, 62);
        const size_t at = countdown.find("Days left: ");
        shown_days = at == std::string::npos ? 0 : std::atoi(countdown.c_str() + at + 11);
        return left <= 58 && !countdown.empty();
    }, 600)) << "the countdown: " << countdown;
    EXPECT_GT(shown_days, 0) << "days, not months: " << countdown;
    EXPECT_LE(std::abs(shown_days - left), 1) << countdown << " with " << left << " days left";
    save_screenshot(read_frame(), std::string("_") + s.key + "_countdown");

    // The time runs out: the game ends on its last day, the messages screen opens on why.
    here.lean.reset();
    while (GameStarted && days_since() <= s.days) next_frame();
    ASSERT_FALSE(GameStarted);
    const std::string time_up = s.time_up();
    EXPECT_EQ(days_since(), s.days) << "lost when its time ran out";
    const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
    ASSERT_TRUE(host.frames_until(typed, 3000, testsupport::wait_frame_ms)) << "the messages screen; " << AktKep;
    const std::string read = testsupport::messages_typed_text();
    EXPECT_NE(read.find(time_up), std::string::npos) << read << "\nnot: " << time_up;
    EXPECT_EQ(log.count("Scenario goal 371: the game is lost: time is up after " + std::to_string(s.days) + " days"), 1);
    save_screenshot(read_frame(), std::string("_") + s.key + "_time_up");

    // Leaving it: the general defeat's card, the end card and the main menu.
    player.key(SDLK_F2);
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) << AktKep;
    EXPECT_EQ(log.count("video " + qtv_video_path(Anim_Meghalas_Altalanos_Nev)), 1) << "the general defeat's card";
    EXPECT_EQ(log.count("video " + qtv_video_path("misc/end_gameover.bik")), 1);
    player.frames(30);
    save_screenshot(read_frame(), std::string("_") + s.key + "_menu");
}

// The Ring of Seven: a Kra'hen player; the Cheblon Clans must fall, and do not.
TEST_F(ScenarioWords, TheRingOfSevenNamesTheCheblonClansAndSaysWhyItIsLost) {
    play(here, {"ring", "Kra'hen", {"Goal: the Cheblon Clans must fall", "within 540 days."}, "Kra'hen Empire",
                "Cheblon Clans", 540, false, [] {
                    const int held = planets_of(7);
                    return held ? "Our 540 days are over, and the Cheblon Clans still stand: they hold " +
                                      std::to_string(held) + " planets. The scenario is lost."
                                : std::string("Our 540 days are over, and the Cheblon Clans still stand. They hold no "
                                              "planet, but their fleets fly on");
                }});
}

// Scylla Passage: a Solarian player, who only defends his home; the Toluen Empire must fall, and does not.
TEST_F(ScenarioWords, ScyllaPassageNamesTheToluenEmpireAndSaysWhyItIsLost) {
    play(here, {"scylla", "Solarian", {"Goal: the Toluen Empire must fall", "within 720 days."},
                "Solarian Federation", "Toluen Empire", 720, true, [] {
                    const int held = planets_of(8);
                    return held ? "Our 720 days are over, and the Toluen Empire still stand: they hold " +
                                      std::to_string(held) + " planets. The scenario is lost."
                                : std::string("Our 720 days are over, and the Toluen Empire still stand. They hold no "
                                              "planet, but their fleets fly on");
                }});
}

// Silent Ledger: a Shinari player, who makes too little money.
TEST_F(ScenarioWords, SilentLedgerNamesTheShinariAndSaysWhyItIsLost) {
    play(here, {"espion", "Shinari", {"Goal: more than 125000 credits", "within 720 days."}, "Shinari Republic",
                nullptr, 720, false, [] {
                    return "Our 720 days are over. The treasury holds " + std::to_string(int64_t(MoneyMennyi(EN, 0))) +
                           " credits, and more than 125000 were needed. The scenario is lost.";
                }});
}

// The Ring of Seven played to its win with the striker's orders (its force with tanks sent against the Cheblons'
// planets, then their fleets in sight): once the Cheblons hold no planet, the galaxy map's list says what keeps them
// standing and the messages screen, opened with M on the new message, says why they have not fallen and what fells
// them; when they fall the game is won, and the messages screen opens on why, typed out, with no video while the
// player reads; leaving it, the general victory's video, the end card and the main menu follow.
TEST_F(ScenarioWords, TheRingOfSevenSaysWhatKeepsTheCheblonsStandingAndWhyItIsWon) {
    auto& player = *here.player;
    auto& host = *here.host;
    const testsupport::LogCapture log;
    ASSERT_EQ(testsupport::choose_scenario_in_menu(player, host, "ring"), "");
    player.click(testsupport::zone_point(21));
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200));
    const int32_t start = scenario_kezdesi_ido;
    const int cheblons = st_vGet(3611);
    ASSERT_STREQ(static_cast<const char*>(Birodalom_Nev[cheblons]), "Cheblon Clans");
    const auto days_since = [start] { return int((Ido - start) / 50); };
    // The message of what keeps them standing, unread; -1 none.
    const auto unread_reason = [] {
        for (int i = 0; i < std::min(int(UzenetekSzama), int(UZENET_MAX)); ++i)
            if (Uzenetek[i].Fajta >= 3616 && Uzenetek[i].Fajta <= 3618 && !Uzenetek[i].Elolvasva) return i;
        return -1;
    };
    testsupport::playtest_striker_t striker;
    int last_day = -1;
    const auto next_frame = [&] {
        player.frames(1, testsupport::days_frame_ms);
        testsupport::keep_game_going_by_input(player);
        // The striker reads its messages: the one the player is to read waits for him.
        if (GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes && days_since() != last_day && unread_reason() < 0) {
            last_day = days_since();
            striker.day();
        }
    };
    while (GameStarted && days_since() < 540 && unread_reason() < 0) next_frame();
    ASSERT_TRUE(GameStarted) << "still standing";
    ASSERT_EQ(BirodalomHanyBolygo[cheblons], 0) << "the Cheblons hold no planet";
    save_screenshot(read_frame(), "_ring_taken");

    // The galaxy map's list counts the fleets that keep them standing.
    int fleets = 0;
    for (int f = 1; f <= OsszHanyFlotta; ++f)
        fleets += FlottaHasznalt(f) && Flottak[f].fTulaj == cheblons && Flottak[f].fHanyHajo > 0;
    const std::string line = fleets == 0   ? "Cheblon Clans: no planet, no fleet"
                             : fleets == 1 ? "Cheblon Clans: no planet, 1 fleet left"
                                           : "Cheblon Clans: no planet, " + std::to_string(fleets) + " fleets left";
    std::string list;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        list = w.lines();
        return list.find(line) != std::string::npos;
    }, 60)) << "not " << line << " in:\n" << list;

    // M opens the messages screen; a click on the new message in its list types it out.
    const int slot = unread_reason();
    ASSERT_GE(slot, 0);
    const std::string days(Uzenetek[slot].Param[fleets > 0 ? 3 : 2]);
    // The messages screen keeps pictures of the window as it opens: every draw goes through from here.
    here.lean.reset();
    player.type("m");
    const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
    // The screen opens its window half way (frame 15) over the list; an opened message opens it whole.
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe >= 15; }, 600,
                                  testsupport::wait_frame_ms))
        << "the messages screen; " << AktKep;
    // The list shows four messages, the newest at the top.
    const int row = slot - AktUzenetPointer;
    ASSERT_TRUE(row >= 0 && row <= 3) << "slot " << slot << " in the list from " << AktUzenetPointer;
    player.click({60, UBAYSz + (3 - row) * 44 + 22});
    ASSERT_TRUE(host.frames_until([&] { return UAktUzenet == slot && typed(); }, 3000, testsupport::wait_frame_ms))
        << "the message typed out";
    const std::string read = testsupport::messages_typed_text();
    const std::string said = fleets == 0   ? "The Cheblon Clans hold no planet and no fleet now. Their empire falls in " +
                                               days + " days."
                             : fleets == 1 ? "The Cheblon Clans hold no planet now, but one of their fleets still flies"
                                           : "The Cheblon Clans hold no planet now, but " + std::to_string(fleets) +
                                               " of their fleets still fly";
    EXPECT_NE(read.find(said), std::string::npos) << read << "\nnot: " << said;
    if (fleets > 0) {
        EXPECT_NE(read.find("Left alone, they fall in " + days + " days"), std::string::npos) << read;
    }
    save_screenshot(read_frame(), "_ring_missing");
    player.key(SDLK_F2);
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 600)) << AktKep;

    // Played on to their fall: the victory's reason on the messages screen.
    while (GameStarted && days_since() < 540) next_frame();
    ASSERT_FALSE(GameStarted) << "the game ended";
    EXPECT_TRUE(BirodalomEl[EN]) << "won";
    EXPECT_FALSE(BirodalomEl[cheblons]);
    ASSERT_TRUE(host.frames_until(typed, 3000, testsupport::wait_frame_ms)) << "the messages screen; " << AktKep;
    const std::string won = testsupport::messages_typed_text();
    EXPECT_NE(won.find("The Cheblon Clans have fallen"), std::string::npos) << won;
    EXPECT_EQ(log.count("wins, holding "), 1);
    EXPECT_EQ(log.count("the game is won (message "), 1) << "the victory names its message";
    EXPECT_EQ(log.count("video " + qtv_video_path(Anim_Megnyeres_Altalanos_Nev)), 0) << "no video while it is read";
    save_screenshot(read_frame(), "_ring_won");
    player.key(SDLK_F2);
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) << AktKep;
    EXPECT_EQ(log.count("video " + qtv_video_path(Anim_Megnyeres_Altalanos_Nev)), 1) << "the general victory's video";
    EXPECT_EQ(log.count("video " + qtv_video_path("misc/end_victory.bik")), 1);
}

// A value of the planet panel's close-up chosen from its list: the list held open by its zone, the pointer swept
// over its rows of 13 pixels until the row is chosen, and let go.
void choose_in_panel_list(testsupport::player_t& player, int zone, int rows, int row) {
    player.press(testsupport::zone_point(zone));
    EXPECT_TRUE(player.sweep(smSelectX, smSelectY, 120, 13, 1, rows, [row] { return smSelected == row; }))
        << "row " << row << " of zone " << zone;
    player.release();
}

// Light Hearts: the scenario menu says how the treasury grows under the goal's story, in the planet panel's words.
// The player does what it says on his home's panel (the tax rate's list to High, the building programme's to Trade,
// each with its All button for every planet), and plays on: he settles the free worlds he knows as the explorer
// does, and the money player's orders keep the settings on the worlds settled since. Before the time is out the
// treasury passes the goal, and the messages screen says so, typed out.
TEST_F(ScenarioWords, LightHeartsSaysHowTheTreasuryGrowsAndIsWonByDoingSo) {
    auto& player = *here.player;
    auto& host = *here.host;
    const testsupport::LogCapture log;
    ASSERT_EQ(testsupport::choose_scenario_in_menu(player, host, "lightheart"), "");
    std::string panel;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        panel = w.lines();
        return w.shows("Taxes and trade fill the treasury:") && w.shows("settle free worlds, and on each planet's") &&
               w.shows("panel set Tax rate High, Building Trade.") && w.shows("Goal: more than 135000 credits");
    }, 60)) << "the menu shows:\n" << panel;
    save_screenshot(read_frame(), "_lightheart_hint");

    player.click(testsupport::zone_point(21));
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200));
    const int32_t start = scenario_kezdesi_ido;
    player.frames(20);
    const int home = testsupport::playtest_home();
    ASSERT_GT(home, 0);
    ASSERT_NO_FATAL_FAILURE(select_planet(here, home));
    player.click(testsupport::zone_point(8));
    ASSERT_TRUE(host.frames_until([] { return StarmapPlanetInfoMod; }, 100)) << "the planet's panel";
    player.frames(30);
    choose_in_panel_list(player, 90, 8, 4);
    player.click(testsupport::zone_point(91));
    choose_in_panel_list(player, 94, 9, 8);
    player.click(testsupport::zone_point(95));
    player.frames(5);
    for (int p = 1; p <= HanyBolygo; ++p) {
        if (Bolygok[p].pTulaj != EN) continue;
        EXPECT_EQ(Bolygok[p].pAdo, 4) << Bolygok[p].pNev << "'s tax rate";
        EXPECT_EQ(Bolygok[p].pAutoBuild, 8) << Bolygok[p].pNev << "'s programme";
    }
    std::string settings;
    EXPECT_TRUE(until_drawn(here, [&](const drawn_words_t& w) {
        settings = w.lines();
        return w.shows("Tax rate") && w.shows("High") && w.shows("Building") && w.shows("Trade");
    }, 30)) << "the panel shows:\n" << settings;
    save_screenshot(read_frame(), "_lightheart_panel");
    player.click(testsupport::zone_point(9));
    ASSERT_TRUE(host.frames_until([] { return !StarmapPlanetInfoMod; }, 100));

    const auto days_since = [start] { return int((Ido - start) / 50); };
    testsupport::playtest_trader_t trader;
    int last_day = -1;
    here.lean.reset();
    while (GameStarted && days_since() < 540) {
        player.frames(1, testsupport::days_frame_ms);
        testsupport::keep_game_going_by_input(player);
        if (GameStarted && AktKep == SCREEN_GALAXY_MAP && !Atlepes && days_since() != last_day) {
            last_day = days_since();
            trader.day();
        }
    }
    ASSERT_FALSE(GameStarted) << "the game ended";
    EXPECT_LT(days_since(), 540) << "won before the time ran out";
    EXPECT_TRUE(BirodalomEl[EN]);
    const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
    ASSERT_TRUE(host.frames_until(typed, 3000, testsupport::wait_frame_ms)) << "the messages screen; " << AktKep;
    const std::string read = testsupport::messages_typed_text();
    const std::string held = std::string(Uzenetek[UzenetekSzama - 1].Param[1]);
    EXPECT_GT(std::atoll(held.c_str()), 135000);
    EXPECT_NE(read.find("The treasury holds " + held + " credits, more than the 135000 we needed. The scenario is won."),
              std::string::npos)
        << read;
    EXPECT_EQ(log.count("Scenario goal 367: the game is won: " + held + " credits held, more than 135000 needed"), 1);
    save_screenshot(read_frame(), "_lightheart_won");
}

} // namespace
} // namespace scenario_words_play_gl_test
