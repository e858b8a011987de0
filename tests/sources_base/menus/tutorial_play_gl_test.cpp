// The tutorial played from the main menu on the generated data set, in process as a user plays it: the tutorial
// ring and a chapter chosen with the pointer, the chapter's window typing its text over the galaxy map (its
// translucent frame and light text at the window's place in the picture drawn on Mesa), and every task of each of
// the five chapters done with the keys and the pointer, until the chapter goes back to the main menu; nothing the
// chapter asks for is missing from the set. One CTest entry a chapter. The demo started by its program
// argument, touring on, each screen's closing plate over it. QTV_TUTORIAL_SHOT and QTV_DEMO_SHOT name PNG files for a
// frame of each, QTV_DEMO_SCREEN_SHOT and QTV_DEMO_CLOSING_SHOT for the last screen of the tour and its closing.
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/galaxy/starmap_screen.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/research/research.h"
#include "sources_base/research/research_screen.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/main.h"
#include "tests/support/game_player.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/missing_data.h"
#include "tests/support/temp_dir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tutorial_play_gl_test {
namespace {

namespace fs = std::filesystem;

int window_x(int x) { return QTV_VIRTUAL_POSX + (x * QTV_VIRTUAL_WIDTH + 639) / 640; }
int window_y(int y) { return QTV_VIRTUAL_POSY + (y * QTV_VIRTUAL_HEIGHT + 479) / 480; }

// The texts the screens looked up that a player could not read, by section, group and item (section 0: the keyed
// texts, by group and number): empty, or only a number where a word belongs. The game's thread notes them.
std::mutex unreadable_lock;
std::set<std::string> unreadable_texts;

void note_looked_up_text(int section, int group, int item, const CString& text) {
    // The humorous design names are tried by owner, hull and variant, then fall back to the hull's invention.
    if (section == KEYED_TEXT_SECTION && group == 59) return;
    const std::string s(static_cast<const char*>(text));
    const bool blank = s.find_first_not_of(" \t\r\n") == std::string::npos;
    const bool number = !blank && s.find_first_not_of("0123456789 +-.,") == std::string::npos;
    if (!blank && !number) return;
    std::lock_guard<std::mutex> hold(unreadable_lock);
    unreadable_texts.insert(std::to_string(section) + "/" + std::to_string(group) + "/" + std::to_string(item) +
                            " \"" + s + "\"");
}

std::string unreadable_report() {
    std::lock_guard<std::mutex> hold(unreadable_lock);
    std::string report;
    for (const std::string& t : unreadable_texts) report += t + "\n";
    return report;
}

class TutorialPlay : public ::testing::Test {
  protected:
    // The step of the frames while the player reads what the chapter types and shows.
    static constexpr uint32_t reading_ms = 250;

    void SetUp() override {
        {
            std::lock_guard<std::mutex> hold(unreadable_lock);
            unreadable_texts.clear();
        }
        TextLookupWatcher = note_looked_up_text;
        const fs::path generated = QTV_GENERATED_SET;
        if (!fs::exists(generated / "datagen.stamp"))
            GTEST_SKIP() << "no generated set at " << generated << ": CTest's fixture generated_set writes it";
        const testsupport::gl_request_t request = testsupport::gl_request_runs_here(testsupport::gl_request_t::gl30)
                                                      ? testsupport::gl_request_t::gl30
                                                      : testsupport::gl_request_t::gl21;
        context = std::make_unique<testsupport::gl_context_t>(request, 640, 480);
        if (!context->ok()) {
            if (std::getenv("QTV_REQUIRE_GL")) FAIL() << context->error();
            GTEST_SKIP() << context->error();
        }
        kx3d::initialise(context->window());
        kx3d::resize(640, 480);
        kx3d::shader_program_t::m_platform_include.clear();
        kx3d::material_t::reset_pass_ordinals();
        lean = std::make_unique<testsupport::lean_frames_t>(host);
        Legacy_ResetAll();
        host = std::make_unique<testsupport::LegacyHost>(100000, "sound=0\n");
        host->recording = false;
        host->gl_frames = true;
        host->window_width = 640;
        host->window_height = 480;
        testsupport::link_tree(QTV_DATA_DIR, host->folder.dir.path());
        testsupport::link_tree(generated.string(), host->folder.dir.path());
        // The demo as the program starts it: from its command-line argument, not from a flag set here.
        char program[] = "qtv", demo_argument[] = "demomode";
        char* args[] = {program, demo_argument};
        argc_ = demo ? 2 : 0;
        argv_ = demo ? args : nullptr;
        const int started = host->init();
        argc_ = 0;
        argv_ = nullptr;
        ASSERT_EQ(started, 1);
    }
    void TearDown() override {
        host.reset();
        lean.reset();
        TextLookupWatcher = nullptr;
        if (context && context->ok()) {
            kx3d::invalidate();
            kx3d::terminate();
            kx3d::material_t::reset_pass_ordinals();
            kx3d::shader_program_t::m_platform_include.clear();
        }
        context.reset();
        Legacy_ResetAll();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host->frame());
    }
    // From the main menu, at rest: the tutorial ring, then the chapter's ring; the chapter's world on the galaxy
    // map with the run going.
    void start_chapter(int chapter) {
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400));
        frames(10);
        const MouseSzovegTipus& zone = MouseSzoveg[12 + 30];
        click(zone.x + zone.szelesseg / 2, zone.y + zone.magassag / 2);
        ASSERT_TRUE(host->frames_until([] { return Mode_Tutorial_Valasztas && MainKorokTavolsag == 1; }, 400));
        frames(5);
        const PONTTYPE ring = MainGetMeshCenter(&MainKorok[chapter - 1].szoveg);
        click(int(ring.x), int(ring.y));
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && TutorialActive; }, 600))
            << AktKep;
        EXPECT_STREQ(tutorialactpath, "main/");
        EXPECT_EQ(TutorialDefaultChapter, chapter);
    }
    // Frames of a quarter second (the player reads) until the run waits for the player's task with that event, its
    // words typed out.
    void wait_for_task(int event) {
        ASSERT_TRUE(host->frames_until([event] { return TutorialPaused && TutorialEvent == event; }, 1200, reading_ms))
            << "the run waits for event " << event << ", not " << TutorialEvent << " (screen " << AktKep << ")";
        frames(5);
    }
    // The chapter's last words stay up, then the run ends in the main menu with nothing missing from the set.
    void finish_chapter() {
        ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && !TutorialActive && !TutorialPaused; },
                                       2400, reading_ms))
            << "the chapter went back to the menu; it waits for event " << TutorialEvent << " on screen " << AktKep;
        EXPECT_EQ(testsupport::missing_data_report(log.lines()), "");
        EXPECT_EQ(unreadable_report(), "") << "texts the screens looked up that are empty or a bare number";
    }
    // The zone clicked where the hit test takes it (zone n of the current screen): its rectangle's middle, or a
    // pixel of its key in the screen's hit map.
    void click_zone(int n) {
        const testsupport::point_t p = testsupport::zone_point(n);
        ASSERT_TRUE(p.found()) << "zone " << n;
        click(p.x, p.y);
    }
    // The player's design of that name (the first), 0 when there is none.
    static int design_named(const char* name) {
        for (int d = 1; d <= OsszHanyTerv[EN]; ++d)
            if (std::strncmp(Tervek[EN][d].tNev, name, sizeof Tervek[EN][d].tNev) == 0) return d;
        return 0;
    }
    // A click on the design's row of the design list.
    void select_design(int design) {
        for (int row = 0; row < 20 && AktTerv != design; ++row) {
            key(SDLK_DOWN);
        }
        ASSERT_EQ(AktTerv, design);
    }
    void move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = window_x(x);
        e.motion.y = window_y(y);
        QTV_MainCallBack(&e);
    }
    void button(bool down, uint8_t which = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        QTV_MainCallBack(&e);
    }
    void click(int x, int y, uint8_t which = SDL_BUTTON_LEFT) {
        move(x, y);
        frames(3);
        button(true, which);
        frames(3);
        button(false, which);
        frames(4);
    }
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        QTV_MainCallBack(&e);
        frames(2);
        e.type = SDL_KEYUP;
        QTV_MainCallBack(&e);
        frames(2);
    }

    // The frame as GL holds it (rows from the bottom); written as a PNG when the variable names a file.
    static std::vector<uint8_t> read_frame(const char* shot_variable) {
        std::vector<uint8_t> rgba = testsupport::read_frame();
        if (const char* shot = std::getenv(shot_variable)) testsupport::save_frame_png(rgba, shot);
        return rgba;
    }

    bool demo = false; // started as the self-playing demo
    testsupport::LogCapture log;
    std::unique_ptr<testsupport::gl_context_t> context;
    std::unique_ptr<testsupport::LegacyHost> host;
    std::unique_ptr<testsupport::lean_frames_t> lean;
};

class DemoPlayGl : public TutorialPlay {
  protected:
    void SetUp() override {
        demo = true;
        TutorialPlay::SetUp();
    }
};

// What the tutorial's text window holds, row after row.
std::string typed_text() {
    std::string typed;
    for (const auto& row : TKTomb)
        for (const auto& cell : row) typed += char(cell[0]);
    return typed;
}

// Chapter 1 as a player plays it: the chapter's world is the generated one, its window types over the galaxy map,
// and the tasks are done with the keys and the pointer: the colony and back, then the home fleet sent far out.
TEST_F(TutorialPlay, Chapter1TheGalaxyMapAndAFleetOrder) {
    start_chapter(1);
    // The chapter plays on its own world: the planets of its generated scenario, the player's home first.
    std::ifstream chapter_file(fs::path(QTV_GENERATED_SET) / "dataraw/tutorial/scn/tutorial1.scn", std::ios::binary);
    std::string line, home_name;
    int planets = 0;
    while (std::getline(chapter_file, line)) {
        planets += line == "PLANET\r";
        if (home_name.empty() && line.rfind(" pNev ", 0) == 0) home_name = line.substr(6, line.size() - 7);
    }
    ASSERT_GT(planets, 0) << "the generated chapter world";
    EXPECT_EQ(HanyBolygo, planets);
    EXPECT_STREQ(Bolygok[1].pNev, home_name.c_str());
    EXPECT_EQ(Bolygok[1].pTulaj, EN);

    // The chapter types its texts and waits for the colony.
    wait_for_task(7);
    EXPECT_NE(typed_text().find("F3"), std::string::npos) << "the task is typed out before the wait: " << typed_text();
    const std::vector<uint8_t> rgba = read_frame("QTV_TUTORIAL_SHOT");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int x0 = int(TKActX), y0 = int(TKActY);
    // The window's frame: a dark blue tint over its whole area; its text: light pixels on the typed rows.
    const double frame = testsupport::gl_share(rgba, x0, y0, x0 + 235, y0 + 75,
                                           [](int r, int, int b) { return b >= r && b > 20 && r < 200; });
    const double text = testsupport::gl_share(rgba, x0, y0 + 40, x0 + 239, y0 + 77,
                                          [](int r, int g, int b) { return r + g + b > 450; });
    EXPECT_GE(frame, 0.6) << "the tutorial window's frame";
    EXPECT_GT(text, 0.02) << "the typed text";

    key(SDLK_F3);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
    wait_for_task(26);
    key(SDLK_F2);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes; }, 600)) << AktKep;
    // The fleet order: the home fleet selected by the script, a right click far out on the map.
    wait_for_task(21);
    ASSERT_EQ(StarmapMode, 2) << "the script selected the fleet";
    const int fleet = AktFleet;
    ASSERT_EQ(Flottak[fleet].fTulaj, EN);
    click(600, 150, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(host->frames_until([] { return TutorialEvent != 21; }, 200)) << "the order reached beyond the radar";
    EXPECT_NE(Flottak[fleet].fMozgasTipus, 0) << "the fleet was given its course";
    finish_chapter();
}

// Chapter 2: the colony, its planets stepped through with the keys, its tax changed with its button.
TEST_F(TutorialPlay, Chapter2TheColonyItsPlanetsAndItsTax) {
    start_chapter(2);
    wait_for_task(7);
    key(SDLK_F3);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
    wait_for_task(27);
    key(SDLK_PAGEDOWN);
    wait_for_task(36);
    const int planet = AktPlanet, tax = Bolygok[planet].pAdo;
    // The planet-name panel opens the planet's information, where the tax arrows are.
    click_zone(4);
    ASSERT_TRUE(host->frames_until([] { return ColonyPlanetInfoMod; }, 200)) << "the planet's information opened";
    // The window, at rest, leaves the arrows it asks for in view: its frame covers neither of them.
    ASSERT_TRUE(host->frames_until([] { return TKActX == float(TKTargetX) && TKActY == float(TKTargetY); }, 400))
        << "the window glides to its place";
    frames(3);
    read_frame("QTV_TUTORIAL_TAX_SHOT");
    const int wx = int(TKActX) - 5, wy = int(TKActY) - 5, ww = std::min(250, 640 - wx), wh = 90;
    for (const int arrow : {23, 24}) {
        const MouseSzovegTipus& z = MouseSzoveg[arrow + 30];
        ASSERT_TRUE(testsupport::zone_on(arrow)) << "tax arrow zone " << arrow << " takes the pointer";
        const bool overlap = z.x < wx + ww && wx < z.x + z.szelesseg && z.y < wy + wh && wy < z.y + z.magassag;
        EXPECT_FALSE(overlap) << "the window (" << wx << ", " << wy << ", " << ww << " x " << wh
                              << ") covers tax arrow zone " << arrow << " at (" << z.x << ", " << z.y << ")";
    }
    click_zone(24);
    ASSERT_TRUE(host->frames_until([] { return TutorialEvent != 36; }, 200)) << "the tax button was taken";
    EXPECT_NE(Bolygok[planet].pAdo, tax) << "the tax changed";
    finish_chapter();
}

// Chapter 3: the script opens the research screen, where an area button and a list entry choose the cannon
// turret; then the design screen, where the destroyer is changed and fitted with the quad laser the chapter gave.
TEST_F(TutorialPlay, Chapter3ResearchAndDesign) {
    start_chapter(3);
    wait_for_task(8);
    EXPECT_EQ(Talalmanyok[18].rProjectAllapot[EN], 5) << "the chapter develops the quad laser";
    ASSERT_EQ(AktKep, SCREEN_RESEARCH);
    // The turrets' button (zone 15, its place in the screen's hit map), then the cannon turret's entry, the list's
    // second row.
    click(150, 458);
    ASSERT_TRUE(host->frames_until([] { return ResearchTerulet == 11 && TalalmanyDir == 0; }, 600));
    frames(20);
    click(40, 99);
    ASSERT_TRUE(host->frames_until([] { return TutorialEvent != 8; }, 200)) << "the cannon turret was chosen";
    EXPECT_EQ(ResearchTalalmany, 162);
    // The design screen: the destroyer chosen in the list, changed (Enter), fitted automatically and kept.
    wait_for_task(11);
    ASSERT_EQ(AktKep, SCREEN_DESIGN);
    const int destroyer = design_named("Destroyer");
    ASSERT_GT(destroyer, 0);
    select_design(destroyer);
    key(SDLK_RETURN);
    frames(20);
    click_zone(7);
    ASSERT_TRUE(host->frames_until([] { return TutorialEvent != 11; }, 400)) << "the quad laser was fitted";
    click_zone(5);
    wait_for_task(26);
    key(SDLK_F2);
    finish_chapter();
}

// Chapter 4: an empire the chapter makes known, so that the diplomacy screen opens; the script shows the
// espionage and trade screens, and the player goes back to the map.
TEST_F(TutorialPlay, Chapter4OtherEmpires) {
    start_chapter(4);
    wait_for_task(40);
    EXPECT_TRUE(BirodalomIsmeri[EN][2]) << "the chapter gave the player a contact";
    key(SDLK_F6);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_DIPLOMACY && !Atlepes; }, 600)) << AktKep;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_ESPIONAGE && !Atlepes; }, 1200, reading_ms))
        << AktKep;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_TRADE && !Atlepes; }, 1200, reading_ms))
        << AktKep;
    wait_for_task(26);
    key(SDLK_F2);
    finish_chapter();
}

// Chapter 5: the information and messages screens shown by the script, the way back to the map, a pause and the
// clock running again.
TEST_F(TutorialPlay, Chapter5KeepingTrackAndTime) {
    start_chapter(5);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_INFORMATION && !Atlepes; }, 1200, reading_ms))
        << AktKep;
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MESSAGES && !Atlepes; }, 1200, reading_ms))
        << AktKep;
    wait_for_task(26);
    key(SDLK_F2);
    ASSERT_TRUE(host->frames_until([] { return TutorialEvent == 34 && IdoPause; }, 1200, reading_ms)) << "the game paused";
    ASSERT_TRUE(host->frames_until([] { return !IdoPause; }, 1200, reading_ms)) << "and running again";
    finish_chapter();
}

// The program started with the demo argument in a home without saved games plays itself, with no input, on a
// populated galaxy: from the main menu to the galaxy map, whose opening effect shows the overlay plate with its picture, then on to research, the game clock running.
TEST_F(DemoPlayGl, TheDemoArgumentOpensTheGalaxyMapAndToursOn) {
    EXPECT_TRUE(SelfPlaying);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && DemoMode_Mode == 1; }, 800))
        << AktKep;
    EXPECT_TRUE(TutorialActive || TutorialPaused);
    EXPECT_STREQ(tutorialactpath, "demo/");
    // The user folder of the test's home was empty: the tour runs on the set's world all the same.
    EXPECT_GE(HanyBolygo, 40) << "the demo's galaxy has its planets";
    int own = 0;
    for (int p = 1; p <= std::min(HanyBolygo, 200); ++p) own += Bolygok[p].pTulaj == EN;
    EXPECT_GE(own, 1);
    const int32_t day = Ido;
    ASSERT_TRUE(host->frames_until([] { return DemoMode_Frame >= 10; }, 400));
    const std::vector<uint8_t> rgba = read_frame("QTV_DEMO_SHOT");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Halfway through the opening the plate stands over the middle of the map: its picture's blue ground, light
    // frame and label.
    EXPECT_GE(testsupport::gl_share(rgba, 120, 100, 520, 200, [](int r, int, int b) { return b > 40 && b > r + 20; }), 0.8)
        << "the plate's picture";
    EXPECT_GT(testsupport::gl_share(rgba, 100, 60, 540, 420, [](int r, int g, int b) { return r + g + b > 450; }), 0.02)
        << "the picture's frame and label";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_RESEARCH && !Atlepes; }, 2000)) << AktKep;
    EXPECT_GT(Ido, day) << "game time ran";
}

// Each screen of the tour, once its opening effect is over, stands free of the plate; when the demo leaves it the
// closing plate comes in over the middle of the screen, whatever the screen's scene (it stays hidden behind the
// scene when the depth test is left on).
// The clock's step of a frame while the tour runs on by itself: five of the scheduler's sub-ticks, so that each
// screen's stay and its plates take a fifth of the frames to draw.
constexpr uint32_t tour_frame_ms = 100;

TEST_F(DemoPlayGl, EveryScreenOfTheTourShowsItsClosingPlate) {
    const int tour[] = {SCREEN_GALAXY_MAP, SCREEN_RESEARCH, SCREEN_DESIGN, SCREEN_INFORMATION, SCREEN_GALAXY_MAP};
    for (int screen : tour) {
        ASSERT_TRUE(host->frames_until([&] { return AktKep == screen && !Atlepes && DemoMode_Mode == 3; }, 1000,
                                       tour_frame_ms))
            << screen;
        frames(20);
        const std::vector<uint8_t> before = read_frame("QTV_DEMO_SCREEN_SHOT");
        ASSERT_TRUE(host->frames_until([] { return DemoMode_Mode == 2 && DemoMode_FrameKilepes <= 19; }, 1000,
                                       tour_frame_ms))
            << screen;
        ASSERT_EQ(AktKep, screen);
        const std::vector<uint8_t> closing = read_frame("QTV_DEMO_CLOSING_SHOT");
        // The plate's label across the middle of the screen: light pixels that the screen did not have there.
        const auto light = [](int r, int g, int b) { return r + g + b > 450; };
        const double label = testsupport::gl_share(closing, 200, 225, 440, 258, light);
        const double screen_before = testsupport::gl_share(before, 200, 225, 440, 258, light);
        EXPECT_LT(screen_before, 0.02) << "the opening plate is gone from screen " << screen << " once it has played";
        EXPECT_GE(label, screen_before + 0.15) << "the closing plate's label over screen " << screen;
        ASSERT_TRUE(host->frames_until([] { return DemoMode_Mode != 2; }, 1000, tour_frame_ms)) << screen;
    }
    EXPECT_EQ(testsupport::missing_data_report(log.lines()), "");
    EXPECT_EQ(unreadable_report(), "") << "texts the tour's screens looked up that are empty or a bare number";
}

} // namespace
} // namespace tutorial_play_gl_test
