// The words a newcomer reads on the screens met at a game's start and end, played as a user plays them on the
// generated data set, in this process: the program's own start-up and main loop, input only as platform events, the
// frame read back from GL and the tables read between frames. The messages screen opened at a campaign's start, for
// each race, says that no message has come yet and how one is announced. The chat line takes its 52 characters and
// shows them all, with nothing pulsing over them. A storyline that loses the game while the player still holds his
// planets says so: its message opens the messages screen and is typed out there, and the log names the story and the
// message before the empire falls. An attack ordered by a right click reads whole in the fleet's row of the
// information screen, and the version line (V) stands clear of the galaxy map's short panel. The information screen's
// chart buttons and the design screen's menu buttons show their words whole on them, the design screen's also in the
// picture the options screen keeps of it.
#include "sources_base/design/design_screen.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/messages/messages.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_check.h"
#include "sources_base/world/routines_fate.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/routines.h"
#include "tests/support/game_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/playtest/playtest.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace words_play_gl_test {
namespace {

using testsupport::click_zone_until;
using testsupport::gl_share;
using testsupport::open_single_player_ring;
using testsupport::read_frame;
using testsupport::save_screenshot;

using WordsPlay = testsupport::program_here_test_t;

// A newcomer's start-up settings: no developer mode, so no developer's lines on the screens.
constexpr const char* newcomer = "sound=0\n";

// A campaign as a player starts one from the main menu: the single-player ring, its campaign ring, the race's head
// (0 to 2) clicked until it is chosen, the difficulty of zone 18 (the hard one); up to its galaxy map.
void start_campaign(testsupport::player_t& player, testsupport::LegacyHost& host, int head) {
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player.frames(60);
    ASSERT_TRUE(open_single_player_ring(player)) << "the single-player ring";
    player.frames(60);
    ASSERT_TRUE(click_zone_until(player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(click_zone_until(player, 14 + head, [head] { return LastKijelolt == head; })) << "head " << head;
    ASSERT_TRUE(click_zone_until(player, 14 + head, [] { return FajValasztasFajKivalasztva; })) << "head " << head;
    ASSERT_TRUE(player.until([] { return MainKorokTavolsag <= 1.333f; }, 400));
    ASSERT_TRUE(click_zone_until(player, 18, [] { return FajValasztasStartGame; })) << "a difficulty";
    ASSERT_TRUE(host.frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000));
}

// The text colour 2 of the bitmap font (white) as the frame shows it.
bool white(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// Colour 34 (a light blue: red 0x7f, green 0xc8, blue 0xff).
bool light_blue(int r, int g, int b) { return r > 90 && r < 170 && g > 165 && g < 235 && b > 225; }

// The messages screen opened by M at a campaign's start, for each race: no message has come yet, and the list says
// so in its top row (a title and two lines under it, as a message's row) instead of leaving its panel empty.
TEST_F(WordsPlay, TheMessagesScreenAtACampaignsStartSaysNoMessageHasComeYet) {
    for (int head = 0; head < 3; ++head) {
        SCOPED_TRACE("head " + std::to_string(head));
        restart(newcomer);
        ASSERT_NO_FATAL_FAILURE(start_campaign(*player, *host, head));
        player->frames(10);
        ASSERT_EQ(UzenetekSzama, 0) << "a campaign's start queues no message";
        player->type("m");
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesKINYITVA; }, 400));
        player->frames(10);
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_messages_at_start_" + std::to_string(PlayerFaj[EN]));
        // The words of the table, and where the list draws them: the title in the top row, the two lines under it.
        EXPECT_STREQ(GetString(10, 2, 1), "No messages yet");
        EXPECT_STREQ(GetString(10, 2, 2), "A new one is announced");
        EXPECT_STREQ(GetString(10, 2, 3), "on the top bar.");
        const int y = 217;
        EXPECT_GT(gl_share(frame, 3, y, 3 + 15 * 8, y + 9, light_blue), 0.08) << "the title";
        EXPECT_GT(gl_share(frame, 3, y + 13, 3 + 22 * 6, y + 19, white), 0.08) << "the first line";
        EXPECT_GT(gl_share(frame, 3, y + 23, 3 + 15 * 6, y + 29, white), 0.08) << "the second line";
        player->key(SDLK_F2);
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400));
    }
}

// Colour 3 of the bitmap font (yellow), the chat line's.
bool yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 90; }
// Colour 6 (red), the top bar's pulsing hint of a message waiting.
bool red(int r, int g, int b) { return r > 110 && g < 60 && b < 60; }

// The chat line (Return opens it; in a game of one the developer mode allows it) typed by a player while a message
// waits, whose hint pulses on the top bar where the line is typed: the line keeps its 52 characters, every one of
// them drawn, and the hint waits while the line is open (it pulsed over the letters). Once the line is closed the
// hint is back.
TEST_F(WordsPlay, TheChatLineShowsAllItTakesWithNothingOverIt) {
    restart("sound=0\ndebugmode=1\ncampaign=1\n");
    ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
    player->click({61, 10});
    ASSERT_TRUE(host->frames_until([] { return VanUzenet() && AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 4000,
                                   testsupport::days_frame_ms))
        << "a message of the campaign's first year";
    player->click({10, 10});
    ASSERT_TRUE(IdoPause) << "paused";
    // The most of a colour a span of frames shows in the line's place: the hint's pulse (about 0.6 s) fits in it.
    const auto most = [&](const std::function<bool(int, int, int)>& colour, int x0, int x1) {
        double m = 0;
        for (int i = 0; i < 50; ++i) {
            player->frames(1);
            m = std::max(m, gl_share(read_frame(), x0, 6, x1, 13, colour));
        }
        return m;
    };
    EXPECT_GT(most(red, 268, 592), 0.05) << "the hint before the line opens";

    player->key(SDLK_RETURN);
    ASSERT_TRUE(IOMode && IOAzonosito == 1) << "the chat line is open";
    const std::string typed = "Ana, the fleet at Fennex waits for your word on the attack";
    ASSERT_GT(typed.size(), 52u);
    player->type(typed);
    player->frames(2);
    EXPECT_EQ(std::string(EnterChatText), typed.substr(0, 52)) << "the line takes 52 characters";
    save_screenshot(read_frame(), "_chat_full");
    EXPECT_EQ(most(red, 268, 592), 0) << "nothing pulses over the line";
    EXPECT_GT(most(yellow, 274, 274 + 6 * 8), 0.1) << "its first letters";
    EXPECT_GT(most(yellow, 274 + 6 * 44, 274 + 6 * 52 - 1), 0.1) << "its last letters";

    player->key(SDLK_ESCAPE);
    ASSERT_FALSE(IOMode);
    EXPECT_GT(most(red, 268, 592), 0.05) << "the hint after the line closed";
}

// The developer's console (debug mode on): Return opens its line, the command is typed, Return runs it.
void console(testsupport::player_t& player, const std::string& command) {
    player.key(SDLK_RETURN);
    ASSERT_TRUE(IOMode && IOAzonosito == 1) << "the console's line is open";
    player.type(command);
    player.key(SDLK_RETURN);
}

// The text the messages screen types, as the player reads it.
std::string typed_text() { return testsupport::messages_typed_text(); }

int planets_held() {
    int n = 0;
    for (int p = 1; p <= HanyBolygo; ++p) n += Bolygok[p].pTulaj == EN;
    return n;
}

// Whether the log holds a line with the text.
bool logged(const testsupport::LogCapture& log, const std::string& text) {
    for (const std::string& l : log.lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// A chapter of the third campaign lost while the player holds his planets, its counter run out by the developer's
// console: chapter 832's deadline with empire 13 still armed (message 8321, the fall three days later) and chapter
// 840's deadline with too few colonies (message 8409, the fall a day later through story 406). The message opens the
// messages screen as it comes and is typed out there: the player reads why the game is lost. He goes back to the
// map; when the empire falls, still holding its planets, the log has said which story lost the game with which
// message, and says that the empire falls and what it held; the defeat's videos and the main menu follow.
TEST_F(WordsPlay, AStorylinesDefeatIsReadOnTheMessagesScreenAndLoggedBeforeTheFall) {
    const struct {
        int chapter, counter, kind;
        const char* heading;
        const char* words; // what the typed text says
    } cases[] = {
        {832, 8321, 8321, "Too late", "our empire will not survive it. This war is lost."},
        {840, 8400, 8409, "The empire falls", "The rebellion has spread to every world. Our empire is lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        restart("sound=0\ndebugmode=1\ncampaign=3\n");
        const testsupport::LogCapture log;
        ASSERT_EQ(testsupport::quick_start_from_menu(*player, *host), "");
        player->frames(10);
        ASSERT_EQ(CampaignType, 3);
        ASSERT_NO_FATAL_FAILURE(console(*player, "story " + std::to_string(c.chapter)));
        ASSERT_TRUE(st_Story(c.chapter, 0)) << "the chapter runs";
        // Its first check (on the next tick) starts its counters; then its deadline is brought to the next day.
        player->click({61, 10});
        const int32_t from = Ido;
        ASSERT_TRUE(host->frames_until([from] { return Ido >= from + 100; }, 400, testsupport::wait_frame_ms));
        ASSERT_NO_FATAL_FAILURE(console(*player, "dcounter " + std::to_string(c.counter)));
        // The message comes on the counter's day and opens the screen, which types it out. The screen keeps
        // pictures of the window as it opens (the map behind it, then the unfolded console): every draw of those
        // frames goes through.
        here.lean.reset();
        const auto typed = [] { return AktKep == SCREEN_MESSAGES && !Atlepes && mesframe == 30 && KiirtaMar; };
        host->frames_until([&] { return typed() || !GameStarted; }, 3000, testsupport::wait_frame_ms);
        ASSERT_TRUE(typed()) << "the messages screen with the text typed; screen " << AktKep << ", days "
                             << (Ido - from) / 50;
        here.lean = std::make_unique<testsupport::lean_frames_t>(host);
        EXPECT_EQ(UAktUzenetFajta, c.kind);
        EXPECT_NE(typed_text().find(c.words), std::string::npos) << typed_text();
        EXPECT_GT(planets_held(), 0);
        player->frames(4);
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, "_defeat_" + std::to_string(c.chapter));
        EXPECT_GT(gl_share(frame, 220, 22, 549, 60, white), 0.02) << "the text in the window";
        EXPECT_TRUE(logged(log, "Story " + std::to_string(c.chapter) + ": the game is lost (message " +
                                    std::to_string(c.kind) + ", \"" + c.heading + "\")"));

        // Back to the map: the empire falls a few days on, still holding its planets, and the game ends. The
        // messages screen opens again then, keeping pictures of the window: every draw goes through.
        here.lean.reset();
        player->key(SDLK_F2);
        int held = -1;
        for (int i = 0; i < 4000 && GameStarted; ++i) {
            held = planets_held();
            player->frames(1, testsupport::days_frame_ms);
            if (GameStarted && !Atlepes && AktKepKell == 0 && AktKep == SCREEN_MESSAGES) player->key(SDLK_F2);
        }
        ASSERT_FALSE(GameStarted) << "the game ended";
        EXPECT_GT(held, 0) << "the empire held planets when it fell";
        EXPECT_FALSE(BirodalomEl[EN]);
        EXPECT_TRUE(logged(log, "The player's empire " + std::to_string(EN) + " falls, holding " +
                                    std::to_string(held) + " planets: the game is lost (message " +
                                    std::to_string(c.kind) + ", \"" + c.heading + "\")"))
            << "the fall names its reason";
        // The reason comes last before the cards: the messages screen opens on it again and types it out, and
        // no video plays while it is read.
        ASSERT_TRUE(host->frames_until([&] { return typed() && UAktUzenetFajta == c.kind; }, 3000,
                                       testsupport::wait_frame_ms))
            << "the reason on the messages screen; screen " << AktKep;
        EXPECT_NE(typed_text().find(c.words), std::string::npos) << typed_text();
        EXPECT_FALSE(logged(log, "misc/end_gameover")) << "no card before it is read";
        save_screenshot(read_frame(), "_defeat_reason_" + std::to_string(c.chapter));
        player->key(SDLK_F2);
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !Atlepes; }, 600));
        EXPECT_TRUE(logged(log, "misc/end_gameover"));
    }
}

// "Quick Strike" from the scenario menu: the fleet with the tanks selected on the map and sent against Ardent Reach
// by a right click. The galaxy map's short panel shows the order in rows ("Attacking:", "Ardent Reach"); V shows the
// version line under the panel's last row, not over it. F9: the information screen's row of the fleet reads the
// order in rows too, each whole: the field of 19 characters cut it ("Attacking:Ardent Rea").
TEST_F(WordsPlay, AnAttackReadsWholeInTheFleetsRowsAndTheVersionLineStandsClear) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    const int target = st_bBinding(3621);
    ASSERT_GT(target, 0);
    ASSERT_STREQ(Bolygok[target].pNev, "Ardent Reach");
    int fleet = 0;
    for (int f : testsupport::playtest_player_fleets())
        if (fleet == 0 || Flottak[f].fHanyTank > Flottak[fleet].fHanyTank) fleet = f;
    ASSERT_GT(fleet, 0);
    ASSERT_NO_FATAL_FAILURE(testsupport::select_fleet_by_clicks(*player, fleet));
    const testsupport::point_t aim = testsupport::on_map(Bolygok[target].px, Bolygok[target].py);
    ASSERT_TRUE(aim.found()) << "Ardent Reach is in view";
    player->click(aim, SDL_BUTTON_RIGHT);
    ASSERT_EQ(Flottak[fleet].fMozgasTipus, 2) << "an attack";
    ASSERT_EQ(int(Flottak[fleet].fCelX), target);
    EXPECT_STREQ(GetString(2, 3, 6), "Attacking");

    // The version line for a second: below the short panel's rows (they end above y 472), in its colour 3; nothing
    // of that colour over the rows under the fleet's name (which is in it).
    player->frames(10);
    player->type("v");
    const std::vector<uint8_t> map = read_frame();
    save_screenshot(map, "_version_over_the_panel");
    EXPECT_GT(gl_share(map, 10, 472, 129, 478, yellow), 0.05) << "the version line";
    EXPECT_EQ(gl_share(map, 50, 436, 129, 471, yellow), 0) << "none of it over the panel's rows";

    player->key(SDLK_F9);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_INFORMATION && !Atlepes && infoKINYITVA; }, 400));
    player->frames(60);
    int row = -1;
    for (int i = 0; i < HanyBolygoFlotta; ++i)
        if (BolygoFlottaTomb[2 * i] == 1 && BolygoFlottaTomb[2 * i + 1] == fleet) row = i - BolygoFlottaPointer;
    ASSERT_GE(row, 0) << "the fleet's row";
    ASSERT_LT(row, 4) << "in view";
    const std::vector<uint8_t> info = read_frame();
    save_screenshot(info, "_information_fleet_row");
    // The rows of the fleet's panel at x 70, y 249 + 56 row: the order's word and its target each on a row of its
    // own under the owner, nothing of the order right of the target's name (the cut line ran to 19 characters).
    const int y = 249 + 56 * row;
    const auto lit = [](int r, int g, int b) { return r + g + b > 3 * 110; };
    EXPECT_GT(gl_share(info, 70, y + 19, 70 + 10 * 6 - 1, y + 23, lit), 0.04) << "Attacking:";
    EXPECT_GT(gl_share(info, 70, y + 26, 70 + 12 * 6 - 1, y + 30, lit), 0.04) << "Ardent Reach";
    EXPECT_EQ(gl_share(info, 70 + 13 * 6, y + 21, 70 + 20 * 6, y + 31, lit), 0) << "nothing right of them";
}

// The ink of a button's word: brighter than the button's face (and than the frame around the button) as the
// information screen lights them.
bool ink(int r, int g, int b) { return r + g + b >= 48; }

double mean_level(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
            sum += p[0] + p[1] + p[2];
        }
    return sum / double((x1 - x0 + 1) * (y1 - y0 + 1));
}

// "Quick Strike", F9: the information screen's ten chart buttons (zones 16 to 25: the left column at x 350, the right
// one at x 588, 45 x 20 each) each show their word whole on their face, where the pointer takes them: its ink stands
// inside the zone, clear of the zone's edges (a word cut by its face, or by the screen's edge, reaches them) and of
// the frame beside it. The right column's stood some 12 pixels right of its zones, cut at the screen's edge
// ("INVEN"), its first button under the star log's up arrow, and "RELATION" was cut by its face at both ends. The
// star log (zone 15) brings its two arrows up to their zones (35 and 36), where the charts showed none.
TEST_F(WordsPlay, TheInformationScreensChartButtonsShowTheirWordsWholeOnThem) {
    restart(newcomer);
    ASSERT_EQ(testsupport::start_scenario_from_menu(*player, *host, "quick"), "");
    player->key(SDLK_F9);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_INFORMATION && !Atlepes && infoKINYITVA; }, 400));
    player->frames(60);
    ASSERT_TRUE(Info_ChartMode) << "the charts show";
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_information_chart_buttons");
    for (int zone = 16; zone <= 25; ++zone) {
        const int x0 = zone <= 20 ? 350 : 588, y0 = 283 + 27 * ((zone - 16) % 5), x1 = x0 + 44, y1 = y0 + 19;
        SCOPED_TRACE("zone " + std::to_string(zone) + " at " + std::to_string(x0) + ", " + std::to_string(y0));
        ASSERT_TRUE(testsupport::zone_on(zone)) << "the pointer takes the button";
        EXPECT_GT(gl_share(frame, x0 + 3, y0 + 3, x1 - 3, y1 - 3, ink), 0.08) << "its word on its face";
        EXPECT_EQ(gl_share(frame, x0, y0, x0 + 2, y1, ink), 0) << "ink at its left edge";
        EXPECT_EQ(gl_share(frame, x1 - 2, y0, x1, y1, ink), 0) << "ink at its right edge";
        EXPECT_EQ(gl_share(frame, std::min(x1 + 1, 639), y0, std::min(x1 + 6, 639), y1, ink), 0) << "ink right of it";
        EXPECT_EQ(gl_share(frame, x0 - 6, y0, x0 - 1, y1, ink), 0) << "ink left of it";
    }

    ASSERT_TRUE(testsupport::zone_on(15)) << "the star log's button";
    player->click(testsupport::zone_point(15));
    ASSERT_TRUE(Info_StarLogMode);
    ASSERT_TRUE(host->frames_until([] { return infoframe >= 75; }, 400)) << infoframe;
    player->frames(2);
    const std::vector<uint8_t> log = read_frame();
    save_screenshot(log, "_information_star_log");
    // Where the arrows' faces stand (inside their zones of 18 x 19, beside the frame's edge at x 640).
    for (const int y : {274, 431}) {
        SCOPED_TRACE("the arrow at y " + std::to_string(y));
        const double charts = mean_level(frame, 624, y + 3, 636, y + 15), star_log = mean_level(log, 624, y + 3, 636, y + 15);
        EXPECT_GT(star_log, charts + 8) << "its face over the star log, and none over the charts";
    }
}

// The white of a word on the design screen's button faces as the screen lights it: bright in every channel,
// unlike the faces' frames (a light blue in the browsing menu, a light green in the editing one, each short
// of one channel) and the panels.
bool word_white(int r, int g, int b) {
    return std::min({r, g, b}) > 175 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
}

// The design screen's four menu buttons stand in a row at y 331, 42 x 30 each, from x 4 and 44 apart.
struct design_button_t {
    int x0, y0, x1, y1; // inclusive
};
design_button_t design_button(int i) {
    return {4 + 44 * i, 331, 4 + 44 * i + 41, 360};
}

// Each of the four buttons' word stands whole on its face: its ink inside the button, clear of the button's
// edges (a word cut by its face, or pushed past the screen's edge, reaches them) and of the gaps beside it.
void expect_words_whole_on_the_design_buttons(const std::vector<uint8_t>& frame, const std::string& what) {
    for (int i = 0; i < 4; ++i) {
        const auto [x0, y0, x1, y1] = design_button(i);
        SCOPED_TRACE(what + ", button " + std::to_string(i) + " at " + std::to_string(x0) + ", " +
                     std::to_string(y0));
        EXPECT_GT(gl_share(frame, x0 + 3, y0 + 3, x1 - 3, y1 - 3, word_white), 0.04)
            << "its word on its face";
        EXPECT_EQ(gl_share(frame, x0, y0, x0 + 2, y1, word_white), 0) << "ink at its left edge";
        EXPECT_EQ(gl_share(frame, x1 - 2, y0, x1, y1, word_white), 0) << "ink at its right edge";
        EXPECT_EQ(gl_share(frame, x0, y0, x1, y0 + 2, word_white), 0) << "ink at its top edge";
        EXPECT_EQ(gl_share(frame, x0, y1 - 2, x1, y1, word_white), 0) << "ink at its bottom edge";
        EXPECT_EQ(gl_share(frame, std::max(x0 - 4, 0), y0, x0 - 1, y1, word_white), 0) << "ink left of it";
        EXPECT_EQ(gl_share(frame, x1 + 1, y0, x1 + 2, y1, word_white), 0) << "ink right of it";
    }
}

// The four zones take the pointer on the four buttons: each enabled, its colour key over the whole button.
void expect_design_buttons_keyed(int first_zone, const std::string& what) {
    for (int i = 0; i < 4; ++i) {
        const int zone = first_zone + i;
        const auto [x0, y0, x1, y1] = design_button(i);
        SCOPED_TRACE(what + ", zone " + std::to_string(zone));
        EXPECT_TRUE(testsupport::zone_on(zone)) << "enabled";
        ASSERT_TRUE(MouseIkonKep && MouseIkonKepSzelesseg == 640) << "the screen's hit map";
        int keyed = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                keyed += MouseIkonKep[y * 640 + x] == MouseSzoveg[zone + 30].szin;
        EXPECT_EQ(keyed, (x1 - x0 + 1) * (y1 - y0 + 1)) << "the pointer takes the whole button";
    }
}

// A campaign's design screen (F5): its menu buttons show their words whole where the pointer takes them, in
// the browsing menu (a design chosen by the arrow keys that can be derived, changed and sold: all four
// enabled) and in the editing one (after Derive). "Change" and "Accept" were as wide as their faces, cut by
// them. The options screen (O) shows the picture it keeps of the design screen behind its panels: the buttons
// there as the player left them; leaving started the hull's zoom-out, which drew the frame nearer the eye for
// that picture, its first button cut at the screen's edge ("ew"). Back from the options screen the buttons
// stand whole again.
TEST_F(WordsPlay, TheDesignScreensButtonsShowTheirWordsWholeOnThemAndBehindTheOptions) {
    restart(newcomer);
    ASSERT_NO_FATAL_FAILURE(start_campaign(*player, *host, 0));
    player->key(SDLK_F5);
    // Open, the hull shown and its zoom at rest.
    const auto settled = [] {
        return AktKep == SCREEN_DESIGN && !Atlepes && desKINYITVA && !desBECSUKAS && OldAlap == AktAlap &&
               AddZoomDes == 0 && AddZoomDirDes == 0;
    };
    ASSERT_TRUE(host->frames_until(settled, 400)) << AktKep;
    const auto browsing_enabled = [] {
        return testsupport::zone_on(1) && testsupport::zone_on(2) && testsupport::zone_on(3) &&
               testsupport::zone_on(4);
    };
    for (int i = 0; i < AktHanyTerv && !browsing_enabled(); ++i) {
        player->key(SDLK_DOWN);
        ASSERT_TRUE(host->frames_until(settled, 400)) << "the list's row " << AktTervMutato;
    }
    ASSERT_TRUE(browsing_enabled()) << "a design that can be derived, changed and sold";
    const std::vector<uint8_t> browsing = read_frame();
    save_screenshot(browsing, "_design_buttons_browsing");
    expect_design_buttons_keyed(1, "browsing");
    expect_words_whole_on_the_design_buttons(browsing, "browsing");

    player->type("o");
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 400)) << AktKep;
    const std::vector<uint8_t> kept = testsupport::kept_picture(53);
    ASSERT_FALSE(kept.empty()) << "a picture kept of the design screen";
    save_screenshot(kept, "_design_buttons_kept_for_the_options");
    expect_words_whole_on_the_design_buttons(kept, "kept for the options");
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until(settled, 400)) << AktKep;
    const std::vector<uint8_t> back = read_frame();
    save_screenshot(back, "_design_buttons_back_from_the_options");
    expect_words_whole_on_the_design_buttons(back, "back from the options");

    player->click(testsupport::zone_point(2));
    ASSERT_EQ(DesignTervezesMod, 2) << "derive";
    ASSERT_TRUE(host->frames_until([&] { return settled() && testsupport::zone_on(5); }, 400));
    const std::vector<uint8_t> editing = read_frame();
    save_screenshot(editing, "_design_buttons_editing");
    expect_design_buttons_keyed(5, "editing");
    expect_words_whole_on_the_design_buttons(editing, "editing");
}

} // namespace
} // namespace words_play_gl_test
