// The tutorial played from the main menu on the generated data set, in process as a user plays it: the tutorial
// ring and its first chapter chosen with the pointer, the chapter's window typing its text over the galaxy map
// (its translucent frame and light text at the window's place in the picture drawn on Mesa), and the chapter's
// first task done with its key: the colony is entered and the script goes on. The demo started by its program
// argument, touring on, each screen's closing plate over it. QTV_TUTORIAL_SHOT and QTV_DEMO_SHOT name PNG files for a
// frame of each, QTV_DEMO_SCREEN_SHOT and QTV_DEMO_CLOSING_SHOT for the last screen of the tour and its closing.
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/menus/mainscr3d.h"
#include "sources_base/menus/mainscr_rings.h"
#include "sources_base/menus/tutorial.h"
#include "sources_base/shell/event_handling.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/mouse.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/inter.h"
#include "sources_new/main.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/shader_program.h"
#include "tests/support/gl_context.h"
#include "tests/support/legacy_host.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tutorial_play_gl_test {
namespace {

namespace fs = std::filesystem;

int window_x(int x) { return QTV_VIRTUAL_POSX + (x * QTV_VIRTUAL_WIDTH + 639) / 640; }
int window_y(int y) { return QTV_VIRTUAL_POSY + (y * QTV_VIRTUAL_HEIGHT + 479) / 480; }

class TutorialPlay : public ::testing::Test {
  protected:
    void SetUp() override {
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
    void move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = window_x(x);
        e.motion.y = window_y(y);
        QTV_MainCallBack(&e);
    }
    void button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        QTV_MainCallBack(&e);
    }
    void click(int x, int y) {
        move(x, y);
        frames(3);
        button(true);
        frames(3);
        button(false);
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
        std::vector<uint8_t> rgba(640 * 480 * 4);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (const char* shot = std::getenv(shot_variable)) {
            std::vector<uint8_t> rows(rgba.size());
            for (int y = 0; y < 480; ++y)
                std::copy_n(&rgba[size_t(479 - y) * 640 * 4], 640 * 4, &rows[size_t(y) * 640 * 4]);
            std::ofstream(shot, std::ios::binary) << testsupport::make_png(rows, 640, 480, 6);
        }
        return rgba;
    }

    bool demo = false; // started as the self-playing demo
    std::unique_ptr<testsupport::gl_context_t> context;
    std::unique_ptr<testsupport::LegacyHost> host;
};

class DemoPlayGl : public TutorialPlay {
  protected:
    void SetUp() override {
        demo = true;
        TutorialPlay::SetUp();
    }
};

// The share of a rectangle of the logical screen (read back from GL, rows from the bottom) whose pixels pass.
double tutorial_gl_share(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1,
                         const std::function<bool(int, int, int)>& test) {
    int passed = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = &rgba[(size_t(479 - y) * 640 + size_t(x)) * 4];
            passed += test(p[0], p[1], p[2]);
            ++all;
        }
    return double(passed) / double(all);
}

TEST_F(TutorialPlay, TheFirstChapterTeachesTheColonyFromTheMainMenu) {
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_MAIN_MENU && MainKorokTavolsag == 1; }, 400));
    frames(10);
    // The main menu's tutorial ring (its zone 12), then, with the rings at rest again, chapter 1's label.
    const MouseSzovegTipus& zone = MouseSzoveg[12 + 30];
    click(zone.x + zone.szelesseg / 2, zone.y + zone.magassag / 2);
    ASSERT_TRUE(host->frames_until([] { return Mode_Tutorial_Valasztas && MainKorokTavolsag == 1; }, 400));
    frames(5);
    const PONTTYPE chapter1 = MainGetMeshCenter(&MainKorok[0].szoveg);
    click(int(chapter1.x), int(chapter1.y));
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_GALAXY_MAP && !Atlepes && TutorialActive; }, 600))
        << AktKep;
    EXPECT_STREQ(tutorialactpath, "main/");
    EXPECT_EQ(TutorialDefaultChapter, 1);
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
    ASSERT_TRUE(host->frames_until([] { return TutorialPaused && TutorialEvent == 7; }, 3000));
    frames(5);
    std::string typed;
    for (const auto& row : TKTomb)
        for (const auto& cell : row) typed += char(cell[0]);
    EXPECT_NE(typed.find("F3"), std::string::npos) << "the task is typed out before the wait: " << typed;
    const std::vector<uint8_t> rgba = read_frame("QTV_TUTORIAL_SHOT");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int x0 = int(TKActX), y0 = int(TKActY);
    // The window's frame: a dark blue tint over its whole area; its text: light pixels on the typed rows.
    const double frame = tutorial_gl_share(rgba, x0, y0, x0 + 235, y0 + 75,
                                           [](int r, int, int b) { return b >= r && b > 20 && r < 200; });
    const double text = tutorial_gl_share(rgba, x0, y0 + 40, x0 + 239, y0 + 77,
                                          [](int r, int g, int b) { return r + g + b > 450; });
    EXPECT_GE(frame, 0.6) << "the tutorial window's frame";
    EXPECT_GT(text, 0.02) << "the typed text";

    // The task: F3 opens a colony, the event resumes the script and it types on.
    key(SDLK_F3);
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_COLONY && !Atlepes; }, 600)) << AktKep;
    ASSERT_TRUE(host->frames_until([] { return TutorialPaused && TutorialEvent == 26; }, 3000))
        << "the script went on to its next wait";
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
    EXPECT_GE(tutorial_gl_share(rgba, 120, 100, 520, 200, [](int r, int, int b) { return b > 40 && b > r + 20; }), 0.8)
        << "the plate's picture";
    EXPECT_GT(tutorial_gl_share(rgba, 100, 60, 540, 420, [](int r, int g, int b) { return r + g + b > 450; }), 0.02)
        << "the picture's frame and label";
    ASSERT_TRUE(host->frames_until([] { return AktKep == SCREEN_RESEARCH && !Atlepes; }, 2000)) << AktKep;
    EXPECT_GT(Ido, day) << "game time ran";
}

// Each screen of the tour, once its opening effect is over, stands free of the plate; when the demo leaves it the
// closing plate comes in over the middle of the screen, whatever the screen's scene (it stays hidden behind the
// scene when the depth test is left on).
TEST_F(DemoPlayGl, EveryScreenOfTheTourShowsItsClosingPlate) {
    const int tour[] = {SCREEN_GALAXY_MAP, SCREEN_RESEARCH, SCREEN_DESIGN, SCREEN_INFORMATION, SCREEN_GALAXY_MAP};
    for (int screen : tour) {
        ASSERT_TRUE(host->frames_until([&] { return AktKep == screen && !Atlepes && DemoMode_Mode == 3; }, 4000))
            << screen;
        frames(20);
        const std::vector<uint8_t> before = read_frame("QTV_DEMO_SCREEN_SHOT");
        ASSERT_TRUE(host->frames_until([] { return DemoMode_Mode == 2 && DemoMode_FrameKilepes <= 19; }, 4000))
            << screen;
        ASSERT_EQ(AktKep, screen);
        const std::vector<uint8_t> closing = read_frame("QTV_DEMO_CLOSING_SHOT");
        // The plate's label across the middle of the screen: light pixels that the screen did not have there.
        const auto light = [](int r, int g, int b) { return r + g + b > 450; };
        const double label = tutorial_gl_share(closing, 200, 225, 440, 258, light);
        const double screen_before = tutorial_gl_share(before, 200, 225, 440, 258, light);
        EXPECT_LT(screen_before, 0.02) << "the opening plate is gone from screen " << screen << " once it has played";
        EXPECT_GE(label, screen_before + 0.15) << "the closing plate's label over screen " << screen;
        ASSERT_TRUE(host->frames_until([] { return DemoMode_Mode != 2; }, 4000)) << screen;
    }
}

} // namespace
} // namespace tutorial_play_gl_test
