// How a game ends, played as a user plays it on the generated data set: the program's own start-up and main loop in
// this process (tests/support/game_player), input only as platform events where the player acts. A campaign player
// who has lost every planet sees the days left counted down on the screen a day at a time, and when they are out
// the empire falls: the defeat's videos are asked for and the main menu comes back. A scenario whose time runs out is
// lost the same way, and one whose goal is reached is won with the victory's videos. Every video the game asks for
// leaves its line in the log, which the tests read.
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/console.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/options_screen.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/space_battle/spacewar_battles.h"
#include "sources_base/space_battle/spacewar_result.h"
#include "sources_base/story/story.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_fate.h"
#include "sources_new/cutscene.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game_end_play_gl_test {
namespace {

using testsupport::player_t;
using testsupport::point_t;
using testsupport::read_frame;
using testsupport::save_screenshot;

using GameEnd = testsupport::program_here_test_t;

// The top speed's icon in the top bar.
constexpr point_t top_speed{61, 10};

void keep_going(player_t& player) { testsupport::keep_game_going_by_input(player); }

// The line the game logs for a video it asks for, by its legacy name.
std::string video_line(const std::string& legacy_name) {
    return "video " + qtv_video_path(legacy_name) + " (" + legacy_name + "):";
}

// The captured log's lines from the first that holds the text on ("" when none does).
std::vector<std::string> lines_from(const testsupport::LogCapture& log, const std::string& text) {
    const std::vector<std::string> all = log.lines();
    auto at = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return {at, all.end()};
}

// Whether the lines hold each text in order, each in a later line than the one before.
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    auto at = lines.begin();
    for (const std::string& text : texts) {
        at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Empty when the log, from its first video line on, asks for the video and then the end card, and then shows the
// main menu; else what is missing, with those lines.
std::string videos_then_menu(const testsupport::LogCapture& log, const std::string& video, const std::string& card) {
    const std::vector<std::string> after = lines_from(log, "video ");
    if (in_order(after, {video_line(video), video_line(card), "screen shown: 15 (main menu)"})) return {};
    return video + ", then " + card + ", then the main menu, not in the log's lines from the first video on:\n" +
           joined(after);
}

int days_since(int32_t start) { return int((Ido - start) / 50); }

// The calendar days since the day of a moment: the day changes it has seen.
int day_changes_since(int32_t moment) { return int(Ido / 50 - moment / 50); }

// The game played on at the top speed, a frame for three game ticks, until it has ended and the main menu shows, or
// the days have passed; after each frame the watcher sees the world. True when the main menu came.
bool play_to_the_end(player_t& player, testsupport::LegacyHost& host, int32_t start, int days,
                     const std::function<void()>& watch) {
    while (GameStarted && days_since(start) < days) {
        player.frames(1, testsupport::days_frame_ms);
        if (watch) watch();
        keep_going(player);
    }
    return host.frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600);
}

// The share of the countdown's two lines (x 10 to 250, y 30 to 62 of the logical screen) drawn in their colour.
double countdown_share(const std::vector<uint8_t>& rgba) {
    return testsupport::gl_share(rgba, 10, 30, 250, 62, [](int r, int g, int b) { return r > 180 && g > 180 && b < 120; });
}

// The developer's console (debug mode on): Return opens its line, the command is typed, Return runs it.
void console(player_t& player, const std::string& command) {
    player.key(SDLK_RETURN);
    ASSERT_TRUE(IOMode) << "the console's line is open";
    player.type(command);
    player.key(SDLK_RETURN);
}

// A campaign from the developer's quick start loses its planets to the developer's console. The day's count finds
// it without planets: the screen says the empire falls in 99 days, and the number falls by one every day (the
// options screen, opened on the way, does not carry the lines). When the days are out the empire falls: the race's
// defeat video and the end card are asked for, and the main menu comes back.
TEST_F(GameEnd, ALostCampaignCountsDownItsDaysOnTheScreenThenFallsToTheDefeatAndTheMainMenu) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    const testsupport::LogCapture log;
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(20);
    ASSERT_EQ(CampaignType, 1);
    std::vector<int> own;
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == EN) own.push_back(p);
    ASSERT_FALSE(own.empty());

    // The first selected on the map, each further one with Page Down (the next planet of the player), and the
    // console's command that takes the selected planet from its owner.
    const int first = own.front();
    for (int i = 0; i < 4 && !(StarmapMode == 1 && AktPlanet == first); ++i) {
        const point_t at = testsupport::on_map(Bolygok[first].px, Bolygok[first].py);
        ASSERT_TRUE(at.found()) << Bolygok[first].pNev << " is in view";
        player->click(at);
    }
    for (size_t lost = 0; lost < own.size(); ++lost) {
        if (lost > 0) player->key(SDLK_PAGEDOWN);
        const int planet = AktPlanet;
        ASSERT_TRUE(StarmapMode == 1 && std::find(own.begin(), own.end(), planet) != own.end()) << "planet " << planet;
        ASSERT_EQ(Bolygok[planet].pTulaj, EN) << Bolygok[planet].pNev;
        console(*player, "ddelp");
        ASSERT_EQ(Bolygok[planet].pTulaj, 0) << Bolygok[planet].pNev << " is lost";
    }
    const int32_t lost = Ido;
    // The countdown on each day the frames show (at the top speed a frame passes up to two days), with the day
    // changes since the loss; the first day's and a middle day's frames, and the options screen once.
    std::vector<std::pair<int, int>> countdown;
    int last_day = 0;
    double shown_share = -1, options_share = -1;
    const bool ended = play_to_the_end(*player, *host, lost, 130, [&] {
        if (!GameStarted || day_changes_since(lost) == last_day) return;
        last_day = day_changes_since(lost);
        if (BirodalomHanyBolygo[EN] != 0) return;
        countdown.emplace_back(last_day, BirodalomVisszaSzamlalas[EN]);
        if (AktKep != SCREEN_GALAXY_MAP || Atlepes) return;
        if (countdown.size() == 1) save_screenshot(read_frame(), "_countdown_first");
        if (shown_share < 0 && countdown.size() >= 25) {
            const std::vector<uint8_t> map = read_frame();
            save_screenshot(map, "_countdown");
            shown_share = countdown_share(map);
            player->key(SDLK_ESCAPE);
            // The options screen shows the map it was opened over, kept, darkened to half once it has faded in.
            if (host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes && OptionsFelfadeles >= 100; },
                                   200)) {
                player->frames(5);
                const std::vector<uint8_t> options = read_frame();
                save_screenshot(options, "_countdown_options");
                options_share = countdown_share(options);
            }
            player->key(SDLK_ESCAPE);
            host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 200);
        }
    });
    const int fell = day_changes_since(lost);
    ASSERT_TRUE(ended) << "the main menu after the fall; screen " << AktKep << ", day " << fell;
    player->frames(30);
    save_screenshot(read_frame(), "_countdown_menu");
    EXPECT_FALSE(GameStarted);
    EXPECT_FALSE(BirodalomEl[EN]) << "the empire fell";
    EXPECT_EQ(fell, 100) << "on the hundredth day after the loss";

    // The number shown fell by one a day from 99 after the first day to 1 on the last.
    ASSERT_GE(countdown.size(), 40u) << "most days seen";
    EXPECT_LE(countdown.front().first, 2);
    EXPECT_GE(countdown.back().first, 98);
    for (const auto& [day, left] : countdown) EXPECT_EQ(left, 100 - day) << "day " << day;
    EXPECT_GT(shown_share, 0.02) << "the countdown's lines on the galaxy map";
    EXPECT_LT(options_share, shown_share / 4) << "none over the options screen";

    // The defeat: the race's video and the end card, then the main menu.
    const int race = PlayerFaj[EN];
    ASSERT_GE(race, 1);
    ASSERT_LE(race, 8);
    EXPECT_EQ(videos_then_menu(log, Anim_Meghalas_Nev[race], "misc/end_gameover.bik"), "");
}

// "Quick Strike" started from the scenario menu and left to itself: on the day its 180 days are out the scenario is
// lost. The messages screen opens on why, typed out: the time is up and Ardent Reach is still the Iberons'; the log
// says so and no video plays while the player reads. He leaves the screen: the general defeat video and the end card
// are asked for, and the main menu comes back.
TEST_F(GameEnd, ALostScenarioEndsWithTheDefeatsVideosAndTheMainMenu) {
    const testsupport::LogCapture log;
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    // The scenario's time is counted from its start, as its best times are.
    const int32_t start = scenario_kezdesi_ido;
    player->click(top_speed);
    // The messages screen keeps pictures of the window as it opens: every draw of the end's frames goes through.
    here.lean.reset();
    while (GameStarted && days_since(start) < 200) {
        player->frames(1, testsupport::days_frame_ms);
        keep_going(*player);
    }
    ASSERT_FALSE(GameStarted) << "the game ended";
    EXPECT_EQ(days_since(start), 180) << "lost when its time ran out";
    EXPECT_FALSE(BirodalomEl[EN]);
    const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
    ASSERT_TRUE(host->frames_until(typed, 3000, testsupport::wait_frame_ms))
        << "the messages screen; screen " << AktKep;
    EXPECT_EQ(UAktUzenetFajta, 3714);
    const std::string words = testsupport::messages_typed_text();
    EXPECT_NE(words.find("Our 180 days are over, and Ardent Reach is not ours: the Iberon Empire hold it. The scenario "
                         "is lost."),
              std::string::npos)
        << words;
    EXPECT_EQ(log.count("Scenario goal 371: the game is lost: time is up after 180 days; Ardent Reach is held by the "
                        "Iberon Empire"),
              1);
    // The screen's speaker talks in a clip of his own; the defeat's cards wait.
    EXPECT_EQ(log.count(video_line(Anim_Meghalas_Altalanos_Nev)), 0) << "no defeat card while the reason is read";
    EXPECT_EQ(log.count(video_line("misc/end_gameover.bik")), 0);
    save_screenshot(read_frame(), "_lost_reason");
    player->key(SDLK_F2);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) << AktKep;
    EXPECT_EQ(videos_then_menu(log, Anim_Meghalas_Altalanos_Nev, "misc/end_gameover.bik"), "");
}

// "Quick Strike" started from the scenario menu and played: the battles left to their automatic resolution (the
// console's switches), the home fleet with its tanks is selected and sent against Ardent Reach with a right click.
// It takes the planet well within the 180 days and the scenario is won: the messages screen opens on why, typed
// out (Ardent Reach is ours), the log says so and no video plays while the player reads. He leaves the screen: the
// general victory video and the end card are asked for, and the main menu comes back.
TEST_F(GameEnd, AWonScenarioEndsWithTheVictorysVideosAndTheMainMenu) {
    const testsupport::LogCapture log;
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    const int32_t start = scenario_kezdesi_ido;
    console(*player, "dbattle");
    console(*player, "dgrbattle");
    ASSERT_NE(DebugData[DEBUG_BATTLE], 0);
    ASSERT_NE(DebugData[DEBUG_GRBATTLE], 0);
    const int target = st_bBinding(3621);
    ASSERT_GT(target, 0);
    ASSERT_STREQ(Bolygok[target].pNev, "Ardent Reach");
    int fleet = 0;
    for (int f : testsupport::playtest_player_fleets())
        if (fleet == 0 || Flottak[f].fHanyTank > Flottak[fleet].fHanyTank) fleet = f;
    ASSERT_GT(fleet, 0);
    ASSERT_GT(Flottak[fleet].fHanyTank, 0) << "the fleet carries tanks";
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet));
    const point_t aim = testsupport::on_map(Bolygok[target].px, Bolygok[target].py);
    ASSERT_TRUE(aim.found()) << "Ardent Reach is in view";
    player->click(aim, SDL_BUTTON_RIGHT);
    EXPECT_EQ(Flottak[fleet].fMozgasTipus, 2) << "an attack";
    EXPECT_EQ(int(Flottak[fleet].fCelX), target);
    save_screenshot(read_frame(), "_won_order");

    player->click(top_speed);
    // The messages screen keeps pictures of the window as it opens: every draw of the end's frames goes through.
    here.lean.reset();
    while (GameStarted && days_since(start) < 180) {
        player->frames(1, testsupport::days_frame_ms);
        keep_going(*player);
    }
    ASSERT_FALSE(GameStarted) << "the game ended";
    EXPECT_LT(days_since(start), 180) << "won before its time ran out";
    EXPECT_TRUE(BirodalomEl[EN]);
    EXPECT_EQ(Bolygok[target].pTulaj, EN) << "Ardent Reach taken";
    const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
    ASSERT_TRUE(host->frames_until(typed, 3000, testsupport::wait_frame_ms))
        << "the messages screen; screen " << AktKep;
    EXPECT_EQ(UAktUzenetFajta, 3629);
    const std::string words = testsupport::messages_typed_text();
    EXPECT_NE(words.find("Ardent Reach is ours. The scenario is won."), std::string::npos) << words;
    EXPECT_EQ(log.count("Scenario goal 362: the game is won: Ardent Reach is taken"), 1);
    EXPECT_EQ(log.count("wins, holding "), 1);
    EXPECT_EQ(log.count("the game is won (message 3629, \"Victory\")"), 2) << "the goal's and the victory's";
    EXPECT_EQ(log.count(video_line(Anim_Megnyeres_Altalanos_Nev)), 0) << "no victory video while the reason is read";
    EXPECT_EQ(log.count(video_line("misc/end_victory.bik")), 0);
    save_screenshot(read_frame(), "_won_reason");
    player->key(SDLK_F2);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600)) << AktKep;
    save_screenshot(read_frame(), "_won_menu");
    EXPECT_EQ(videos_then_menu(log, Anim_Megnyeres_Altalanos_Nev, "misc/end_victory.bik"), "");
}

} // namespace
} // namespace game_end_play_gl_test
