// The screens a player uses, played as a user plays them on the generated data set, in this process: the program's
// own start-up and main loop, input only as platform events, the tables read back between frames. The galaxy map
// opens over the player's home when a campaign starts and when a saved game is loaded from the menu or by the
// start-up argument, and stays there while the player leaves the pointer alone. An offer composed on the diplomacy
// screen shows its own text. Another head clicked on the race choice shows that race's description.
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_new/main.h"
#include "tests/support/game_player.h"
#include "tests/support/legacy_host.h"
#include "tests/support/user_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace screens_play_gl_test {
namespace {

namespace fs = std::filesystem;

using testsupport::click_zone_until;
using testsupport::on_map;
using testsupport::open_scenario_panel;
using testsupport::open_single_player_ring;
using testsupport::player_t;
using testsupport::point_t;
using testsupport::program_here_t;
using testsupport::read_frame;
using testsupport::save_screenshot;
using testsupport::zone_point;

// The planet the map's selection starts on when it is the player's (a campaign's home), else the player's first.
int home_planet() {
    if (AktPlanet >= 1 && AktPlanet <= HanyBolygo && Bolygok[AktPlanet].pTulaj == EN) return AktPlanet;
    for (int p = 1; p <= HanyBolygo; ++p)
        if (Bolygok[p].pTulaj == EN) return p;
    return 0;
}

bool home_in_view() {
    const int home = home_planet();
    return home > 0 && on_map(Bolygok[home].px, Bolygok[home].py).found();
}

std::string camera() {
    const int home = home_planet();
    return "camera at (" + std::to_string(StarmapXStart) + ", " + std::to_string(StarmapYStart) + "), zoom " +
           std::to_string(StarmapZoom) + "; home " + std::to_string(home) + " at (" +
           std::to_string(home > 0 ? Bolygok[home].px : 0) + ", " + std::to_string(home > 0 ? Bolygok[home].py : 0) +
           ")";
}

class ScreensPlay : public testsupport::program_here_test_t {
  protected:
    void TearDown() override {
        program_here_test_t::TearDown();
        user_data.reset();
    }

    // The program started again in this process with that configuration and those arguments, and with a saved game
    // in its user data folder when one is given.
    void restart(const std::string& config, std::vector<std::string> arguments = {}, const std::string& slot_file = "",
                 const std::vector<uint8_t>& slot_bytes = {}) {
        player.reset();
        host.reset();
        Legacy_ResetAll();
        std::vector<char*> args;
        std::string program = "qtv";
        args.push_back(program.data());
        for (std::string& a : arguments) args.push_back(a.data());
        argc_ = int(args.size());
        argv_ = args.data();
        host = std::make_unique<testsupport::LegacyHost>(100000, config);
        host->recording = false;
        host->gl_frames = true;
        host->window_width = 640;
        host->window_height = 480;
        testsupport::link_tree(QTV_DATA_DIR, host->folder.dir.path());
        testsupport::link_tree(std::string(QTV_GENERATED_SET), host->folder.dir.path());
        // The folder before goes first: it puts back the folder it found when it goes.
        user_data.reset();
        user_data = std::make_unique<testsupport::UserDataFolder>();
        if (!slot_file.empty()) user_data->write(slot_file, slot_bytes);
        const int started = host->init();
        argc_ = 0;
        argv_ = nullptr;
        ASSERT_EQ(started, 1);
        player = std::make_unique<player_t>(*host);
    }

    // The map shows the home now and still after a few seconds of the player's hands off the pointer.
    void expect_home_stays_in_view(const std::string& when) {
        EXPECT_TRUE(home_in_view()) << when << ": " << camera();
        player->frames(60);
        EXPECT_TRUE(home_in_view()) << when << ", a while later: " << camera();
        save_screenshot(read_frame(), "_" + when);
    }

    std::unique_ptr<testsupport::UserDataFolder> user_data;
};

// A campaign as a player starts one: the single-player ring, its campaign ring, the first race's head clicked twice
// and the normal difficulty.
TEST_F(ScreensPlay, ACampaignFromTheMenusOpensTheGalaxyMapOverTheHomePlanet) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(60);
    ASSERT_TRUE(open_single_player_ring(*player)) << "the single-player ring";
    player->frames(60);
    ASSERT_TRUE(click_zone_until(*player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(click_zone_until(*player, 14, [] { return FajValasztasFajKivalasztva; })) << "the first race";
    ASSERT_TRUE(player->until([] { return MainKorokTavolsag <= 1.333f; }, 400));
    ASSERT_TRUE(click_zone_until(*player, 19, [] { return FajValasztasStartGame; })) << "the normal difficulty";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 2000));
    ASSERT_EQ(CampaignType, 1);
    expect_home_stays_in_view("campaign_from_the_menus");
}

// The race description box as the player reads it: its rows' letters, a row a line.
std::string race_description() {
    std::string s;
    for (const auto& row : FajInfoTomb) {
        std::string line;
        for (const FajInfoCella& c : row) line += c.c ? c.c : ' ';
        const size_t end = line.find_last_not_of(' ');
        if (end != std::string::npos) s += line.substr(0, end + 1) + "\n";
    }
    return s;
}

// The race choice opened and the description typed out for the first head; another head clicked once: the box
// types that race's description instead.
TEST_F(ScreensPlay, ClickingAnotherHeadOnTheRaceChoiceShowsThatRacesDescription) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(60);
    ASSERT_TRUE(open_single_player_ring(*player)) << "the single-player ring";
    player->frames(60);
    ASSERT_TRUE(click_zone_until(*player, 13, [] { return Mode_Fajvalasztas; })) << "the campaign ring";
    ASSERT_TRUE(player->until([] { return FajVKINYITVA && LastKijelolt == 0 && FajInfoQueueLen == 0; }, 2000));
    player->frames(4);
    const std::string first = race_description();
    save_screenshot(read_frame(), "_race_description_first");
    std::vector<std::string> seen{first};
    for (const int head : {1, 2}) {
        ASSERT_TRUE(click_zone_until(*player, 14 + head, [head] { return LastKijelolt == head; })) << "head " << head;
        ASSERT_FALSE(FajValasztasFajKivalasztva) << "one click on another head only shows it";
        ASSERT_TRUE(player->until([] { return FajInfoQueueLen == 0; }, 2000));
        player->frames(4);
        const std::string now = race_description();
        save_screenshot(read_frame(), "_race_description_" + std::to_string(head));
        for (const std::string& before : seen) EXPECT_NE(now, before) << "head " << head << " shows:\n" << now;
        EXPECT_NE(now.find(head == 1 ? "SHINARI" : "KRA'HEN"), std::string::npos) << now;
        seen.push_back(now);
    }
}

// A campaign started by key before the pointer was ever moved, saved from the in-game menu, loaded from it and
// loaded again by the start-up argument of a new run: each time the map opens over the home and stays there.
TEST_F(ScreensPlay, ACampaignStartedByKeyAndItsSaveLoadedBothWaysOpenOverTheHomePlanet) {
    ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\ncampaign=1\n"));
    const testsupport::UserDataFolder& saves = *user_data;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(10);
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 400));
    ASSERT_EQ(CampaignType, 1);
    expect_home_stays_in_view("campaign_by_key");

    // Saved from the in-game menu: Escape, its save button, Return for the offered title.
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    const int slot = SaveAktivSlot;
    player->click(zone_point(2));
    ASSERT_TRUE(IOMode) << "the title entry is open";
    player->key(SDLK_RETURN);
    const std::string file = "save" + std::to_string(slot) + ".sav";
    ASSERT_TRUE(saves.exists(file));

    // Loaded from the menu.
    player->frames(10);
    player->click(zone_point(1));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400)) << AktKep;
    expect_home_stays_in_view("loaded_from_the_menu");

    // Loaded by the start-up argument of a new run.
    const std::vector<uint8_t> bytes = saves.read(file);
    ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\n", {"LOAD" + std::to_string(slot)}, file, bytes));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 400))
        << AktKep;
    expect_home_stays_in_view("loaded_at_start_up");
}

// Whether the error line's text is drawn in the bar at the top of the screen.
bool notice_drawn(const std::vector<uint8_t>& rgba) {
    return testsupport::gl_share(rgba, 281, 5, 593, 16, [](int r, int g, int b) { return r + g + b > 300; }) > 0.005;
}

// A damaged saved game chosen on the in-game menu and loaded: the game stays, and the refusal stays in view while the
// player reads it, however long, until the player does something else on the menu.
TEST_F(ScreensPlay, ARefusedDamagedSaveKeepsItsNoticeUntilThePlayerGoesOn) {
    const std::vector<uint8_t> damaged{'V', 'E', 'R', 'S', '0', '0', '0', '2', 0, 'd', 'a', 'm', 'a', 'g', 'e', 'd'};
    ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\ncampaign=1\n", {}, "save3.sav", damaged));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    player->frames(10);
    player->key(SDLK_RETURN);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 400));
    const int32_t year = Ev;
    player->key(SDLK_ESCAPE);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_OPTIONS && !Atlepes; }, 200)) << AktKep;
    player->frames(20);
    player->click({450, 130 + 12 * 2 + 5});
    ASSERT_EQ(SaveAktivSlot, 3);
    player->click(zone_point(1));
    const std::string notice = "Slot 3: the saved game is damaged";
    ASSERT_EQ(std::string(HibaUzenetSzoveg), notice);
    EXPECT_EQ(AktKep, SCREEN_OPTIONS);
    EXPECT_EQ(Ev, year);
    // Ten seconds of the player reading, the pointer left alone.
    player->frames(200, testsupport::wait_frame_ms);
    EXPECT_EQ(std::string(HibaUzenetSzoveg), notice) << "the notice is still there";
    // The line blinks: it is drawn in the bar at the top within a few of its phases.
    std::vector<uint8_t> frame;
    EXPECT_TRUE(player->until([&] { return notice_drawn(frame = read_frame()); }, 40)) << "the notice drawn";
    save_screenshot(frame, "_damaged_save_notice");
    // Another slot chosen: the player went on.
    player->click({450, 130 + 12 * 1 + 5});
    ASSERT_EQ(SaveAktivSlot, 2);
    EXPECT_EQ(HibaUzenetSzoveg[0], 0) << HibaUzenetSzoveg;
    EXPECT_FALSE(player->until([&] { return notice_drawn(read_frame()); }, 40)) << "the notice gone";
}

// The middle of entry i of a laid-out menu of the diplomacy screen.
point_t menu_entry(int menu, int i) {
    const MenuElrendezes e = MenuElrendez(menu);
    const int rows = e.sorok > 0 ? e.sorok : 1;
    return {Menuk[menu].X + (i / rows) * e.oszlopszel + 8, Menuk[menu].Y + (i % rows) * e.sormagassag + e.sormagassag / 2 - 2};
}

std::string composed() {
    std::string s;
    for (int i = 0; i < KeszAjanlat.Hany && i < 5; ++i) s += std::string(KeszAjanlat.Sorok[i]) + " ";
    return s;
}

// "Quiet Neighbours" from the scenario menu, where the neighbours are known from the start: on the diplomacy screen
// the first neighbour is selected, the talk entry of the main menu held and its first topic released on; the offer
// composed shows its own text addressed to the neighbour, not the notice of a text that is missing.
TEST_F(ScreensPlay, AnOfferComposedOnTheDiplomacyScreenShowsItsOwnText) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU; }, 200));
    ASSERT_TRUE(open_scenario_panel(*player));
    int entry = -1;
    for (int i = 0; i < ScenarioListMut; ++i)
        if (std::strcmp(ScenarioList[i]->key, "neighbors") == 0) entry = i;
    ASSERT_GT(entry, 0) << "Quiet Neighbours in the list";
    player->click({500, 65 + 15 * entry + 7});
    ASSERT_TRUE(host->frames_until([&] { return SelectedScenarioOld == entry && ScenarioKepNyitottsag >= 100; }, 400));
    player->click(zone_point(21));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && GameStarted; }, 1200)) << AktKep;

    player->key(SDLK_F6);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_DIPLOMACY && !Atlepes && dipKINYITVA; }, 400)) << AktKep;
    ASSERT_TRUE(host->frames_until([] { return PlayerSelected >= 0 && Menuk[0].Nyitva && Menuk[0].Hany == 6; }, 400))
        << "a neighbour selected and the main menu open";
    player->frames(60);
    int talk = -1;
    for (int i = 0; i < Menuk[0].Hany; ++i)
        if (Menuk[0].Pontok[i].Almenu == 19) talk = i;
    ASSERT_GE(talk, 0) << "the talk entry";
    player->press(menu_entry(0, talk));
    ASSERT_TRUE(host->frames_until([] { return ActFomenu == 19 && Menuk[19].Nyitva && Menuk[19].Hany > 0; }, 100))
        << "the talk topics open";
    player->frames(4);
    player->move(menu_entry(19, 0));
    player->frames(4);
    player->release();
    ASSERT_TRUE(host->frames_until([] { return Keszazajanlat; }, 100)) << "an offer composed";
    player->frames(30);
    save_screenshot(read_frame(), "_diplomacy_offer");
    const std::string text = composed();
    EXPECT_EQ(text.find("Radio engineers"), std::string::npos) << text;
    EXPECT_EQ(text.find("sabotage"), std::string::npos) << text;
    // The text addresses the neighbour by its race's name.
    const std::string name(static_cast<const char*>(Faj_Nev[PlayerFaj[AktPlayerek[PlayerSelected].Birodalom]]));
    EXPECT_NE(text.find(name), std::string::npos) << text << " (to " << name << ")";
}

} // namespace
} // namespace screens_play_gl_test
