// The screens a player uses, played as a user plays them on the generated data set, in this process: the program's
// own start-up and main loop, input only as platform events, the tables read back between frames. The galaxy map
// opens over the player's home when a campaign starts and when a saved game is loaded from the menu or by the
// start-up argument, and stays there while the player leaves the pointer alone. An offer composed on the diplomacy
// screen shows its own text. Another head clicked on the race choice shows that race's description. The design
// screen's menu buttons each say what they do, stand clear of the design list and the name field, and each gives
// its order by a click. The research screen's start is refused on the button's face with the reason in the
// information lines, or starts a research that the screen counts down; each research area button's face names its
// area, also after the ring of areas turned. A chat line keeps every key typed, also when all of them come while one
// slow frame is drawn. A warning that slows the fastest speed says so under the speed icons.
#include "sources_base/design/design.h"
#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac_menu.h"
#include "sources_base/diplomacy/diplomac_screen.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/fajvalasztas.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/scenario_panel.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/keyboard.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/options.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/screens.h"
#include "sources_base/shell/scroll.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/texts_builtin.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_new/main.h"
#include "tests/support/game_player.h"
#include "tests/support/legacy_host.h"
#include "tests/support/user_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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
using testsupport::zone_on;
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

    // A campaign started by key from the main menu of a program started with the campaign chosen, up to its galaxy
    // map.
    void start_campaign_by_key() {
        ASSERT_NO_FATAL_FAILURE(restart("sound=0\ndebugmode=1\ncampaign=1\n"));
        const std::string started = testsupport::quick_start_from_menu(*player, *host);
        ASSERT_TRUE(started.empty()) << started;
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

// The race choice opened and the description typed out for the first head; the pointer moved onto another head,
// with no press: the box types that race's description instead (the text follows the pointer over the heads); a
// click then picks the head under the pointer.
TEST_F(ScreensPlay, ThePointerOnAnotherHeadOfTheRaceChoiceShowsThatRacesDescriptionAndAClickPicksIt) {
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
        ASSERT_TRUE(player->until([head] { return zone_on(14 + head); }, 200)) << "head " << head;
        player->move(zone_point(14 + head));
        ASSERT_TRUE(player->until([head] { return LastKijelolt == head && FajInfoQueueLen == 0; }, 2000))
            << "head " << head;
        ASSERT_FALSE(FajValasztasFajKivalasztva) << "the pointer over another head only shows it";
        player->frames(4);
        const std::string now = race_description();
        save_screenshot(read_frame(), "_race_description_" + std::to_string(head));
        for (const std::string& before : seen) EXPECT_NE(now, before) << "head " << head << " shows:\n" << now;
        EXPECT_NE(now.find(head == 1 ? "SHINARI" : "KRA'HEN"), std::string::npos) << now;
        seen.push_back(now);
    }
    player->click(zone_point(16));
    EXPECT_TRUE(player->until([] { return FajValasztasFajKivalasztva; }, 20)) << "a click picks the head";
    EXPECT_EQ(FajValasztasSelectedRace, 2);
}

// A campaign started by key before the pointer was ever moved, saved from the in-game menu, loaded from it and
// loaded again by the start-up argument of a new run: each time the map opens over the home and stays there.
TEST_F(ScreensPlay, ACampaignStartedByKeyAndItsSaveLoadedBothWaysOpenOverTheHomePlanet) {
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    const testsupport::UserDataFolder& saves = *user_data;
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
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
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

// --- The design screen's buttons ---------------------------------------------------------------------------------

// The four menu buttons by their zones in the browsing menu and in the editing menu: new/accept, derive/cancel,
// change/automatic, sell/clear. A button's zone is keyed in the screen's hit map, which alone says where it is hit.
constexpr int browsing_zones[4] = {1, 2, 3, 4}, editing_zones[4] = {5, 6, 7, 8};

struct box_t {
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1; // inclusive
    bool empty() const { return x1 < x0; }
    bool meets(int x, int y, int w, int h) const {
        return !empty() && x0 < x + w && x < x1 + 1 && y0 < y + h && y < y1 + 1;
    }
};

// Where the zone's colour key lies in the hit map, over the whole map.
box_t key_box(int zone) {
    box_t b;
    const int key = MouseSzoveg[zone + 30].szin;
    if (key == 0 || !MouseIkonKep || MouseIkonKepSzelesseg != 640) return b;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (MouseIkonKep[y * 640 + x] == key)
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

int brightness(const std::vector<uint8_t>& rgba, int x, int y) {
    const uint8_t* p = &rgba[(size_t(479 - y) * 640 + size_t(x)) * 4];
    return p[0] + p[1] + p[2];
}

// The strokes a face shows inside the box: the pixels well above the face's own median brightness, the box's edge
// of two pixels left out (a face's frame).
struct ink_t {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    int count() const { return int(std::count(on.begin(), on.end(), 1)); }
};

ink_t ink_in(const std::vector<uint8_t>& rgba, const box_t& b) {
    ink_t ink;
    ink.w = b.x1 - b.x0 - 3;
    ink.h = b.y1 - b.y0 - 3;
    if (ink.w <= 0 || ink.h <= 0) return {};
    std::vector<int> levels;
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x) levels.push_back(brightness(rgba, b.x0 + 2 + x, b.y0 + 2 + y));
    std::vector<int> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    for (const int l : levels) ink.on.push_back(l > median + 150 ? 1 : 0);
    return ink;
}

// How unlike two faces' strokes are: the share of the strokes of either that the other lacks, at the best of the
// small shifts between them (a box a pixel off shows the same face a pixel off).
double unlike(const ink_t& a, const ink_t& b) {
    double best = 1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int differ = 0, either = 0;
            for (int y = 0; y < a.h; ++y)
                for (int x = 0; x < a.w; ++x) {
                    const int bx = x + dx, by = y + dy;
                    const bool p = a.on[size_t(y * a.w + x)];
                    const bool q = bx >= 0 && by >= 0 && bx < b.w && by < b.h && b.on[size_t(by * b.w + bx)];
                    differ += p != q;
                    either += p || q;
                }
            best = std::min(best, either > 0 ? double(differ) / either : 0.0);
        }
    return best;
}

std::string box_text(const box_t& b) {
    return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ") to (" + std::to_string(b.x1) + ", " +
           std::to_string(b.y1) + ")";
}

// The panels' dark blue or the black behind them, not a button's face.
bool unlit(int r, int g, int b) { return r < 30 && g < 80 && b < 110 && r + g + b < 170; }

// What the player sees of the menu's four buttons: each where its zone is hit, beside and not over the design
// list, its scroll bar and the name field, and each with strokes of its own on its face (a word), unlike the other
// three's; the strokes are returned by button.
std::vector<ink_t> expect_worded_buttons(const int (&zones)[4], const std::string& menu) {
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_design_" + menu);
    // No face drawn over the list's panel under its last row (below the selection frame's lowest place) or behind
    // the name.
    EXPECT_GT(testsupport::gl_share(frame, 8, 321, 125, 325, unlit), 0.7)
        << menu << ": the list's panel under its last row";
    EXPECT_GT(testsupport::gl_share(frame, 62, 374, 158, 384, unlit), 0.7) << menu << ": the name field";
    std::vector<ink_t> inks;
    for (int i = 0; i < 4; ++i) {
        const int zone = zones[i];
        const std::string name = menu + " button " + std::to_string(i) + " (zone " + std::to_string(zone) + ")";
        EXPECT_TRUE(zone_on(zone)) << name;
        const box_t b = key_box(zone);
        EXPECT_FALSE(b.empty()) << name << " keyed in the hit map";
        for (const int other : {9, 10, 86}) {
            const MouseSzovegTipus& z = MouseSzoveg[other + 30];
            EXPECT_FALSE(b.meets(z.x, z.y, z.szelesseg, z.magassag))
                << name << " at " << box_text(b) << " over zone " << other << " at (" << z.x << ", " << z.y << "), "
                << z.szelesseg << " x " << z.magassag;
        }
        inks.push_back(ink_in(frame, b));
        const ink_t& ink = inks.back();
        const double share = ink.on.empty() ? 0 : double(ink.count()) / double(ink.on.size());
        EXPECT_GT(share, 0.04) << name << ": strokes on its face at " << box_text(b);
        EXPECT_LT(share, 0.5) << name << ": strokes on its face at " << box_text(b);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(unlike(inks[size_t(i)], inks[size_t(j)]), 0.3)
                << menu << " buttons " << i << " and " << j << " show the same face";
    return inks;
}

// The number of the local player's list position holding a design that can be derived, changed and sold and has
// units to sell; 0 when none.
int sellable_position() {
    for (int p = 1; p <= AktHanyTerv; ++p) {
        const int d = DesignRendezo[p];
        const TervTipus& t = Tervek[EN][d];
        const int hull = Alapok[std::clamp(int(t.tAlap), 0, 24)].aTalalmany;
        const bool fixed = hull >= 0 && hull <= 192 && (Talalmanyok[hull].rHajotestFix & 1);
        if (!fixed && !t.tNemLehetModositani && HanyHajoVanATervbol(EN, 0, d) > 0) return p;
    }
    return 0;
}

int equipped_slots(const TervTipus& t) {
    int n = 0;
    for (int s = 1; s <= 12; ++s) n += t.tPodTalalmany[s] != 0;
    return n;
}

// The design screen of a campaign's first day at the camera it opens with. The four buttons of the list's menu and
// of the editing menu each say what they do on their faces and stand in the gap between the design list and the data
// panel; a click on each gives its order: a new design on the hull chosen from the pop-up, derived and changed
// designs started, the equipment filled and cleared, the edited design cancelled and accepted (the list grows
// by it), and a design's units sold from the sell pop-up (the design leaves the list).
TEST_F(ScreensPlay, TheDesignScreensFourButtonsSayWhatTheyDoAndEachGivesItsOrder) {
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    player->key(SDLK_F5);
    const auto settled = [] { return AktKep == SCREEN_DESIGN && !Atlepes && desKINYITVA && AddZoomDes == 0; };
    ASSERT_TRUE(host->frames_until(settled, 400)) << AktKep;
    player->frames(4);
    save_screenshot(read_frame(), "_design_opened");
    // The list's position chosen by the arrow keys, a row a key.
    const auto choose = [&](int position) {
        for (int i = 0; i < AktHanyTerv && AktTervMutato != position; ++i)
            player->key(AktTervMutato < position ? SDLK_DOWN : SDLK_UP);
    };

    // A design that can be derived, changed and sold, chosen in the list by the arrow keys.
    const int position = sellable_position();
    ASSERT_GT(position, 0) << "a design of the player's with units";
    choose(position);
    ASSERT_EQ(AktTervMutato, position);
    const int sold = AktTerv;
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(2) && zone_on(3) && zone_on(4); }, 400));
    const std::vector<ink_t> browsing = expect_worded_buttons(browsing_zones, "browsing");

    // Derive, then Cancel.
    player->click(zone_point(2));
    ASSERT_EQ(DesignTervezesMod, 2) << "derive";
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(5); }, 400));
    const std::vector<ink_t> editing = expect_worded_buttons(editing_zones, "editing");
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(unlike(browsing[size_t(i)], editing[size_t(i)]), 0.3)
            << "button " << i << " says the same in both menus";
    const int listed = AktHanyTerv;
    player->click(zone_point(6));
    EXPECT_EQ(DesignTervezesMod, 0) << "cancel";

    // Change, then Cancel.
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(3); }, 400));
    player->click(zone_point(3));
    ASSERT_EQ(DesignTervezesMod, 3) << "change";
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(6); }, 400));
    player->click(zone_point(6));
    EXPECT_EQ(DesignTervezesMod, 0) << "cancel";

    // New: pressed, the hull pop-up's first row taken, released.
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(1); }, 400));
    player->press(zone_point(1));
    ASSERT_TRUE(DesigndSelectAlapMode) << "the hull pop-up";
    player->move({dSelectX + 20, dSelectY + 6});
    player->frames(3);
    ASSERT_GT(dSelected, 0) << "a hull under the pointer";
    player->release();
    ASSERT_EQ(DesignTervezesMod, 1) << "new";
    player->key(SDLK_RETURN); // the name as offered

    // Automatic, Clear, Automatic, Accept.
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(7); }, 400));
    player->click(zone_point(7));
    EXPECT_GT(equipped_slots(DesignTervTervezett), 0) << "automatic equipment";
    player->click(zone_point(8));
    EXPECT_EQ(equipped_slots(DesignTervTervezett), 0) << "equipment cleared";
    player->click(zone_point(7));
    player->click(zone_point(5));
    EXPECT_EQ(DesignTervezesMod, 0) << "accept";
    EXPECT_TRUE(player->until([&] { return AktHanyTerv == listed + 1; }, 400)) << "the accepted design listed";

    // Sell: pressed, its pop-up's line taken, released.
    const int at = TervRendezoKeres(sold);
    ASSERT_GT(at, 0);
    choose(at);
    ASSERT_EQ(AktTerv, sold);
    ASSERT_TRUE(host->frames_until([&] { return settled() && zone_on(4); }, 400));
    player->press(zone_point(4));
    ASSERT_TRUE(DesigndSelectDeleteMode) << "the sell pop-up";
    player->move({dSelectX + 12, dSelectY + 6});
    player->frames(3);
    ASSERT_EQ(dSelected, 1) << "the sell line under the pointer";
    player->release();
    EXPECT_TRUE(player->until([&] { return HanyHajoVanATervbol(EN, 0, sold) == 0; }, 400)) << "the units sold";
    EXPECT_EQ(TervRendezoKeres(sold), 0) << "the sold design left the list";
    save_screenshot(read_frame(), "_design_after_orders");
}

// --- The research screen's start ---------------------------------------------------------------------------------

// The research screen at rest: open, the area's models zoomed in and the ring still.
bool research_settled() {
    return AktKep == SCREEN_RESEARCH && !Atlepes && resKINYITVA && TalalmanyDir == 0 && !ForgatasAlatt;
}

// The zones of the area buttons (the ring's sectors and the buttons beside it) by area.
constexpr int area_zones[13] = {0, 12, 16, 9, 11, 5, 6, 10, 8, 7, 14, 15, 13};

// Where the list beside the models writes the row of an area's slot (1 to 16): the left panel holds slots 1 to 8.
point_t list_row(int slot) { return {slot <= 8 ? 10 : 507, 86 + 10 * ((slot - 1) % 8)}; }

// The invention chosen as a player chooses it: its area's button, then its row in the list.
void choose_invention(player_t& player, int invention) {
    const int area = (invention - 1) / 16 + 1, slot = (invention - 1) % 16 + 1;
    ASSERT_TRUE(click_zone_until(player, area_zones[area], [area] { return ResearchTerulet == area; })) << area;
    ASSERT_TRUE(player.until(research_settled, 600));
    const point_t row = list_row(slot);
    for (int i = 0; i < 5 && ResearchTalalmany != invention; ++i) player.click({row.x + 30, row.y + 3});
    ASSERT_EQ(ResearchTalalmany, invention);
}

// The start/stop button's green START face as the frame shows it about the button's key: the box of its green
// pixels.
box_t green_face(const std::vector<uint8_t>& frame, const box_t& key) {
    box_t b;
    for (int y = std::max(key.y0 - 16, 0); y <= std::min(key.y1 + 16, 479); ++y)
        for (int x = std::max(key.x0 - 16, 0); x <= std::min(key.x1 + 16, 639); ++x) {
            const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
            if (p[1] > 60 && p[1] > p[0] + 30 && p[1] > p[2] + 30)
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    return b;
}

// The pointer over nothing that shows a tooltip, clear of the faces it would cover.
constexpr point_t aside{110, 250};

// The percentage the list shows for the invention (blank at 0 and 100).
long shown_percent(int invention) {
    const int need = TeljesKutatas(EN, invention);
    return need > 0 ? std::lround(double(Talalmanyok[invention].rKutatasAktIdo[EN]) * 100.0 / need) : 0;
}

// How wide the strokes spread: the columns from the first with ink to the last.
int ink_width(const ink_t& ink) {
    int first = ink.w, last = -1;
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x)
            if (ink.on[size_t(y * ink.w + x)]) first = std::min(first, x), last = std::max(last, x);
    return last - first + 1;
}

// The strokes of the list's percentage of the invention in the tens' and in the units' place.
std::pair<int, int> percent_digits(const std::vector<uint8_t>& frame, int invention) {
    const point_t row = list_row((invention - 1) % 16 + 1);
    const int cw = CharXMeret[2], x = row.x + 17 * cw;
    const ink_t ink = ink_in(frame, {x - 2, row.y - 4, x + 2 * cw + 1, row.y + CharYMeret[2] + 3});
    int tens = 0, units = 0;
    for (int y = 0; y < ink.h; ++y)
        for (int c = 0; c < ink.w; ++c) (c < cw ? tens : units) += ink.on[size_t(y * ink.w + c)];
    return {tens, units};
}

// A campaign's home has no biology laboratory: the Large house, which needs one, is chosen on the research screen
// and its START pressed. Nothing starts, and the screen says why: the button's face reads other than START (it
// reads CAN'T START), the information lines name the laboratory level and the building that gives it, and the
// click says on the error line what is missing and what to build. Then an invention the home can research
// is chosen: the face reads START where its click is taken, a press starts it, the face turns to STOP and, as days
// pass, the list's percentage and the days left move on.
TEST_F(ScreensPlay, TheResearchScreensStartIsRefusedOnItsFaceOrCountsTheResearchDown) {
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    player->key(SDLK_F4);
    ASSERT_TRUE(player->until(research_settled, 600)) << AktKep;

    // Refused: a laboratory level missing.
    int refused = 0, startable = 0;
    for (int a = 1; a <= 192; ++a) {
        const std::string name(Talalmanyok[a].rNev, strnlen(Talalmanyok[a].rNev, sizeof Talalmanyok[a].rNev));
        if (name == "Large house") refused = a;
        if (!startable && Talalmanyok[a].rProjectAllapot[EN] == 3 && LaborokElegendok(EN, a)) startable = a;
    }
    ASSERT_GT(refused, 0);
    ASSERT_GT(startable, 0) << "an invention the home can research";
    ASSERT_EQ(Talalmanyok[refused].rProjectAllapot[EN], 3) << "the Large house is next in its line";
    ASSERT_LT(LaborSzint[EN][3], 1) << "the home has no biology laboratory";
    ASSERT_EQ(ResearchAktFejlesztett[EN], 0);
    // Where the screen takes the click on START, and the face within the button's edge.
    const box_t start_key = key_box(1);
    ASSERT_FALSE(start_key.empty());
    const box_t start_face{start_key.x0 + 3, start_key.y0 + 3, start_key.x1 - 3, start_key.y1 - 3};
    ASSERT_NO_FATAL_FAILURE(choose_invention(*player, refused));
    player->click(testsupport::zone_point(1));
    player->move(aside);
    const InfoSorTipus& reason = InfoSorok[2];
    ASSERT_TRUE(player->until([&] { return reason.hossz >= float(std::strlen(reason.szoveg)); }, 400));
    player->frames(4);
    EXPECT_EQ(ResearchAktFejlesztett[EN], 0) << "nothing started";
    EXPECT_EQ(Talalmanyok[refused].rProjectAllapot[EN], 3);
    EXPECT_FALSE(ButtonPressed) << "no command on its way";
    EXPECT_NE(std::string(reason.szoveg).find("biology level 1 (build Building lab)"), std::string::npos)
        << reason.szoveg;
    // The click says on the error line what is missing and what to build for it.
    EXPECT_EQ(std::string(HibaUzenetSzoveg), "Needs biology level 1, yours 0: build Building lab");
    std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_research_refused");
    const int reason_width = int(std::strlen(reason.szoveg)) * CharXMeret[2];
    EXPECT_GT(testsupport::gl_share(frame, 175, 54, 175 + reason_width, 54 + CharYMeret[2],
                                    [](int r, int g, int b) { return r + g + b > 450; }),
              0.1)
        << "the reason drawn";
    const ink_t cannot = ink_in(frame, start_face);

    // Started: the face reads START, then STOP.
    ASSERT_NO_FATAL_FAILURE(choose_invention(*player, startable));
    player->move(aside);
    player->frames(4);
    frame = read_frame();
    const ink_t start = ink_in(frame, start_face);
    // The face lies on the key: a click anywhere on it is a press.
    const box_t green = green_face(frame, start_key);
    EXPECT_TRUE(!green.empty() && green.x0 >= start_key.x0 && green.x1 <= start_key.x1 &&
                green.y0 >= start_key.y0 && green.y1 <= start_key.y1 &&
                green.x1 - green.x0 >= (start_key.x1 - start_key.x0) * 4 / 5)
        << "the START face drawn at " << box_text(green) << ", its key at " << box_text(start_key);
    // The refused face's writing is its own and longer than START: CAN'T START.
    EXPECT_GT(unlike(cannot, start), 0.5) << "the refused face and the START face read alike";
    EXPECT_GT(ink_width(cannot), ink_width(start) * 4 / 3)
        << "the refused face's writing spreads over " << ink_width(cannot) << " columns, START's over "
        << ink_width(start);
    const int days = ResearchHatraNapok(startable);
    ASSERT_GT(days, 10);
    ASSERT_TRUE(click_zone_until(*player, 1, [&] { return ResearchAktFejlesztett[EN] == startable; }))
        << "the start of " << Talalmanyok[startable].rNev;
    EXPECT_EQ(Talalmanyok[startable].rProjectAllapot[EN], 4);
    player->move(aside);
    ASSERT_TRUE(player->until([] { return KeszALenyomas; }, 100)) << "the button back up";
    player->frames(4);
    const ink_t stop = ink_in(read_frame(), start_face);
    EXPECT_GT(unlike(stop, start), 0.5) << "the STOP face and the START face read alike";
    EXPECT_GT(unlike(stop, cannot), 0.5) << "the STOP face and the refused face read alike";
    for (const ink_t* face : {&cannot, &start, &stop})
        EXPECT_GT(face->count(), 20) << "strokes on the face";

    // Days pass at the top speed: the list's percentage grows to two digits, the days left fall.
    player->key(SDLK_3);
    ASSERT_EQ(IdoSpeed, 3);
    ASSERT_TRUE(player->until([&] { return shown_percent(startable) >= 1; }, 400));
    const long first = shown_percent(startable);
    ASSERT_LT(first, 10);
    const auto [early_tens, early_units] = percent_digits(read_frame(), startable);
    ASSERT_TRUE(player->until([&] { return shown_percent(startable) >= 10; }, 400));
    frame = read_frame();
    save_screenshot(frame, "_research_counting");
    const auto [tens, units] = percent_digits(frame, startable);
    EXPECT_EQ(early_tens, 0) << first << "%: a single digit";
    EXPECT_GT(early_units, 5) << first << "% drawn";
    EXPECT_GT(tens, 5) << shown_percent(startable) << "%: two digits drawn";
    EXPECT_GT(units, 5) << shown_percent(startable) << "% drawn";
    EXPECT_LT(ResearchHatraNapok(startable), days);
    EXPECT_EQ(ResearchAktFejlesztett[EN], startable);
}

// A colour of an area button's face: the strip along its bottom, each area's own.
struct strip_t {
    int r = 0, g = 0, b = 0;
    bool operator==(const strip_t&) const = default;
    int distance(const strip_t& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// The area whose strip colour most pixels within the hit-map key show (closer than the colours lie to each other;
// at least ten pixels, a strip of a few rows), 0 when none.
int area_of_face(const std::vector<uint8_t>& frame, const box_t& key, const strip_t (&own)[13]) {
    int counts[13] = {};
    for (int y = std::max(key.y0, 0); y <= std::min(key.y1, 479); ++y)
        for (int x = std::max(key.x0, 0); x <= std::min(key.x1, 639); ++x) {
            const uint8_t* p = &frame[(size_t(479 - y) * 640 + size_t(x)) * 4];
            const strip_t seen{p[0], p[1], p[2]};
            for (int a = 1; a <= 12; ++a) counts[a] += seen.distance(own[a]) <= 12;
        }
    int best = 0;
    for (int a = 1; a <= 12; ++a)
        if (counts[a] >= 10 && counts[a] > counts[best]) best = a;
    return best;
}

std::string strip_text(const strip_t& s) {
    return "(" + std::to_string(s.r) + ", " + std::to_string(s.g) + ", " + std::to_string(s.b) + ")";
}

// The research screen's frame with the wire ball around the middle taken out for it: its lines cross the ring's
// faces.
std::vector<uint8_t> research_frame_without_wire(player_t& player) {
    HideObj(&ResWireGomb);
    player.frames(1, 0);
    std::vector<uint8_t> frame = read_frame();
    UnhideObj(&ResWireGomb);
    return frame;
}

// The strip colour of an area's face as the generated set holds it: the texture "resgomb<area>.bmp" (RGBA, 128 x 52
// after a PVR header of 52 bytes), a pixel of its strip along the bottom.
strip_t strip_of_face_texture(int area) {
    char name[64];
    std::snprintf(name, sizeof name, "/dataraw/textures/research/screen/resgomb%02d_bmp.pvr", area);
    std::ifstream in(std::string(QTV_GENERATED_SET) + name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = 52 + (size_t(49) * 128 + 64) * 4;
    if (bytes.size() != 52 + 128 * 52 * 4) return {};
    return {uint8_t(bytes[at]), uint8_t(bytes[at + 1]), uint8_t(bytes[at + 2])};
}

// Each research area button's face names its area, at the screen's opening camera and after the ring of five areas
// turned the chosen one to the front: a face is known by the colour of the strip along its bottom, each area's own
// (its face texture's), and the face within every area zone's hit-map key shows its area's colour. The ring's faces
// go round with their areas (the ring stood still while its tables turned, and five of the faces around the special
// inventions' button named other areas than the buttons they stood on). Spaceships and then Weapons are chosen by
// their buttons.
TEST_F(ScreensPlay, EveryResearchAreaButtonsFaceNamesItsAreaAsTheRingTurns) {
    strip_t own[13];
    for (int a = 1; a <= 12; ++a) {
        own[a] = strip_of_face_texture(a);
        ASSERT_FALSE(own[a] == strip_t{}) << "area " << a << "'s face texture";
        // Apart by more than twice the match's tolerance below, so that a face matches one area only.
        for (int b = 1; b < a; ++b) ASSERT_GT(own[a].distance(own[b]), 24) << "areas " << a << " and " << b << " alike";
    }
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    player->key(SDLK_F4);
    ASSERT_TRUE(player->until(research_settled, 600)) << AktKep;
    const auto expect_faces = [&](const std::string& when) {
        player->move(aside);
        player->frames(4);
        const std::vector<uint8_t> frame = research_frame_without_wire(*player);
        save_screenshot(frame, "_research_faces_" + when);
        for (int a = 1; a <= 12; ++a)
            EXPECT_EQ(area_of_face(frame, key_box(area_zones[a]), own), a)
                << when << ": the face on area " << a << "'s button (its own colour " << strip_text(own[a]) << ")";
    };
    expect_faces("opening");
    for (const int chosen : {1, 2}) {
        const box_t was = key_box(area_zones[chosen]);
        ASSERT_TRUE(click_zone_until(*player, area_zones[chosen], [chosen] { return ResearchTerulet == chosen; }));
        ASSERT_TRUE(player->until(research_settled, 600));
        ASSERT_EQ(forgastabla2[0], chosen) << "the chosen area turned to the front";
        const box_t now = key_box(area_zones[chosen]);
        ASSERT_FALSE(now.x0 == was.x0 && now.y0 == was.y0) << "the chosen area's key moved to the front sector";
        expect_faces("area_" + std::to_string(chosen));
    }
}

// A key as the platform sends it while the player types: Shift around a capital, the key's press, its character and
// its release; the legacy thread takes them with its next frame.
void type_key(char c) {
    const bool shifted = std::isupper(static_cast<unsigned char>(c)) != 0;
    const auto key = [](SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        QTV_MainCallBack(&e);
    };
    const SDL_Keycode sym = SDL_Keycode(std::tolower(static_cast<unsigned char>(c)));
    if (shifted) key(SDLK_LSHIFT, true);
    key(sym, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = c;
    QTV_MainCallBack(&text);
    key(sym, false);
    if (shifted) key(SDLK_LSHIFT, false);
}

// The chat line (Return opens it in a game; in a game of one the developer mode allows it) typed as a player types:
// every key reaches the line, whether the keys come a frame each or all while one slow frame is drawn.
TEST_F(ScreensPlay, EveryKeyOfAChatLineArrivesThoughAFrameIsSlow) {
    const std::string started = testsupport::quick_start_from_menu(*player, *host);
    ASSERT_TRUE(started.empty()) << started;
    player->frames(10);
    struct typing_t {
        const char* name;
        bool one_frame; // every key while one slow frame is drawn, else a key a frame
    } const typings[] = {{"a key a frame", false}, {"all in one slow frame", true}};
    for (const typing_t& t : typings) {
        player->key(SDLK_RETURN);
        ASSERT_TRUE(IOMode && IOAzonosito == 1) << t.name << ": the chat line is open";
        const std::string line = "hi Ana, Bo here";
        for (const char c : line) {
            type_key(c);
            if (!t.one_frame) player->frames(1);
        }
        player->frames(1, t.one_frame ? 500 : 20);
        player->frames(2);
        EXPECT_EQ(std::string(EnterChatText), line) << t.name;
        save_screenshot(read_frame(), t.one_frame ? "_chat_slow_frame" : "_chat_key_a_frame");
        player->key(SDLK_ESCAPE);
        ASSERT_FALSE(IOMode) << t.name;
        player->frames(4);
    }
}

// The fastest speed chosen on the top bar, and the days at it until a warning of the rules (a fleet in sight, a new
// message, a research done, a battle over) slows the game to normal speed, as the rules ask: the note under the
// speed icons says why while the slowed speed holds, and goes when the player takes the fastest speed again.
TEST_F(ScreensPlay, AWarningThatSlowsTheFastestSpeedSaysWhyOnTheScreen) {
    // A campaign: its stories send their messages in the first year.
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    player->frames(10);
    const point_t top_speed{61, 10};
    player->click(top_speed);
    ASSERT_EQ(IdoSpeed, 3);
    ASSERT_TRUE(host->frames_until([] { return IdoSpeed == 1; }, 1000, testsupport::days_frame_ms))
        << "no warning slowed the game: screen " << AktKep << ", speed " << IdoSpeed << ", paused " << IdoPause
        << ", day " << Ido / 50 << ", started " << GameStarted;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 400));
    player->frames(2);
    const std::string note = ScreensSpeedNote();
    ASSERT_FALSE(note.empty()) << "no word why the speed changed";
    EXPECT_EQ(note, std::string(GetString(18, 2, 10 + SpeedDropReason)));
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_speed_note");
    const int right = std::min(4 + 6 * int(note.size()), 639);
    EXPECT_GT(testsupport::gl_share(frame, 4, 22, right, 28, [](int r, int g, int b) { return r > 180 && g > 180 && b < 120; }),
              0.05)
        << "the note under the speed icons";

    // The fastest speed again: the note goes with the slowed speed, unless another warning came meanwhile.
    const int32_t drops = SpeedDropCount;
    player->click(top_speed);
    if (SpeedDropCount == drops) {
        EXPECT_EQ(IdoSpeed, 3);
        EXPECT_EQ(ScreensSpeedNote(), "") << "the note stays at the speed the player chose";
    } else {
        EXPECT_EQ(IdoSpeed, 1);
        EXPECT_NE(ScreensSpeedNote(), "") << "the next warning's note";
    }
}

// Orders with nothing to do say why on the ticker's error line, in the words of the text table: C (a coloniser to the
// selected free planet) with a fleet selected and with the player's own planet selected, and the design screen's New
// clicked and let go at once, on no hull of its pop-up.
TEST_F(ScreensPlay, CAndNewWithNothingToDoSayWhy) {
    ASSERT_NO_FATAL_FAILURE(start_campaign_by_key());
    player->frames(10);
    const auto said = [](const CString& words) { return std::string(HibaUzenetSzoveg) == std::string(words); };
    const int home = home_planet();
    int fleet = 0;
    for (int f = 1; f <= OsszHanyFlotta && !fleet; ++f)
        if (Flottak[f].fTulaj == EN && Flottak[f].fHanyHajo > 0) fleet = f;
    ASSERT_GT(home, 0);
    ASSERT_GT(fleet, 0);
    struct case_t {
        const char* name;
        bool fleet_selected;
        int words; // text (2, 4, n)
    } const cases[] = {{"a fleet selected", true, 20}, {"the home selected", false, 21}};
    for (const case_t& c : cases) {
        HibaUzenetSzoveg[0] = 0;
        for (int i = 0; i < 4 && !(c.fleet_selected ? StarmapMode == 2 && AktFleet == fleet
                                                     : StarmapMode == 1 && AktPlanet == home);
             ++i) {
            const point_t at = c.fleet_selected ? on_map(Flottak[fleet].fx, Flottak[fleet].fy)
                                                : on_map(Bolygok[home].px, Bolygok[home].py);
            ASSERT_TRUE(at.found()) << c.name;
            player->click(at);
        }
        player->type("c");
        player->frames(30);
        EXPECT_TRUE(said(GetString(2, 4, c.words))) << c.name << ": " << HibaUzenetSzoveg;
        const std::vector<uint8_t> frame = read_frame();
        save_screenshot(frame, std::string("_coloniser_key_") + (c.fleet_selected ? "fleet" : "home"));
        EXPECT_TRUE(notice_drawn(frame)) << c.name;
    }

    player->key(SDLK_F5);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_DESIGN && !Atlepes && desKINYITVA && AddZoomDes == 0 &&
                                               zone_on(1); },
                                   400));
    HibaUzenetSzoveg[0] = 0;
    player->click(zone_point(1));
    EXPECT_EQ(DesignTervezesMod, 0) << "no design started";
    EXPECT_TRUE(said(GetString(5, 3, 2))) << HibaUzenetSzoveg;
    player->frames(30);
    const std::vector<uint8_t> frame = read_frame();
    save_screenshot(frame, "_design_new_let_go");
    EXPECT_TRUE(notice_drawn(frame)) << "the design screen's ticker";
}

} // namespace
} // namespace screens_play_gl_test
