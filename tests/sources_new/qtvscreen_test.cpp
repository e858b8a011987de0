// The game screen driven by a scripted fake legacy game: the lock-step hand-over per frame, the first frame
// without pointer, the idle loop, suspension, the legacy game's quit and the shut-down that joins the thread.
#include "sources_base/shell/qtv_toolbar.h"
#include "sources_new/qtvscreen.h"

#include "kxlib/Game/game.h"
#include "kxlib/Game/videoentity.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/material.h"
#include "kxlib/kx3d/model.h"
#include "kxlib/kx3d/shader_program.h"
#include "kxlib/kx3d/state_block.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kxres/kxres.h"
#include "sources_base/draw2d/qtv_common_new.h"
#include "sources_new/cutscene.h"
#include "sources_new/postrenderscreen.h"
#include "sources_new/qtv_commands.h"
#include "sources_new/qtv_lockstep.h"
#include "tests/support/assertion_capture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/exit_check.h"
#include "tests/support/game_fixture.h"
#include "tests/support/kx3d_builders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

// What the main thread executed: the numbers of the marker records, in order.
std::vector<int> executed_marks;
void record_mark(qtv_command_t& c) { executed_marks.push_back(int(c.paramlist[0])); }

// The scripted legacy game. Each frame runs the script (default: two batches handed over, then a third that ends
// with the swap); when qtv_running is cleared it ends with the exit command, as the legacy game does.
namespace fake {
std::function<void(int frame)> script;
std::thread::id main_thread;
std::atomic<int> overlaps{0}; // steps at which both threads ran outside idle mode
int inits = 0, terminates = 0;
bool init_on_main = false;
std::atomic<bool> release_idle{false};

void queue_mark(int n) {
    qtv_command_t c(record_mark);
    c.paramlist[0] = uint64_t(n);
    qtv_pushcommand(c);
}
void check() {
    if (qtv_lockstep::running_threads() != 1 && !qtv_idle_mode) ++overlaps;
}
void standard_frame(int frame) {
    queue_mark(frame * 10 + 1);
    qtv_flushcommands();
    check();
    queue_mark(frame * 10 + 2);
    qtv_flushcommands();
    check();
    queue_mark(frame * 10 + 3);
}

int init() {
    ++inits;
    init_on_main = std::this_thread::get_id() == main_thread;
    return 1;
}
void update() {
    for (int frame = 1; qtv_running; ++frame) {
        check();
        (script ? script : standard_frame)(frame);
        qtv_pushcommand(qtv_command_t(command_SwapBuffers));
        qtv_flushcommands();
    }
    qtv_pushcommand(qtv_command_t(command_ExitGame));
    qtv_flushcommands();
}
int terminate() {
    ++terminates;
    return 0;
}
} // namespace fake

class GameScreen : public testsupport::game_frame_test {
protected:
    void SetUp() override {
        game_frame_test::SetUp();
        qtv_bridge_reset();
        executed_marks.clear();
        fake::script = nullptr;
        fake::main_thread = std::this_thread::get_id();
        fake::overlaps = 0;
        fake::inits = fake::terminates = 0;
        fake::init_on_main = false;
        fake::release_idle = false;
        saved = qtvscreen::legacygame;
        qtvscreen::legacygame = {fake::init, fake::update, fake::terminate};
    }
    void TearDown() override {
        fake::release_idle = true;
        game_frame_test::TearDown(); // unregisters the game screen, which ends the fake game
        qtvscreen::legacygame = saved;
        qtv_bridge_reset();
        // A test that drew the bars leaves them as the process had them: not started.
        qtv_toolbar_initialised = false;
    }

    qtvscreen* start() {
        auto* s = new qtvscreen;
        game::registerScreen(s, "qtv", 0);
        game::activateScreen(string_hash_t("qtv"), 0);
        return s;
    }
    void frame() { game::run_frame(nullptr); }
    postrenderscreen* postrender() {
        return static_cast<postrenderscreen*>(game::getScreen(string_hash_t("postrender")));
    }

    qtv_legacy_game_t saved{};
    testsupport::AssertionCapture assertions;
};

TEST_F(GameScreen, StartsTheLegacyGameOnTheMainThreadAndItsThreadWaitsForTheFirstFrame) {
    qtvscreen* screen = start();
    // The shadow target waits for the first shadow pass.
    EXPECT_FALSE(screen->shadowtarget);
    EXPECT_EQ(fake::inits, 1);
    EXPECT_TRUE(fake::init_on_main);
    EXPECT_TRUE(qtv_running);
    EXPECT_TRUE(qtv_lockstep::started());
    EXPECT_TRUE(executed_marks.empty());
    EXPECT_EQ(sdl_width, 800);
    EXPECT_EQ(sdl_touch_height, 600);
    EXPECT_EQ(qtv_executor, &qtv_gl_executor);
    for (const char* name : {"matchmaking", "connecting", "postrender"}) ASSERT_TRUE(game::getScreen(string_hash_t(name)));
    EXPECT_FALSE(game::getScreen(string_hash_t("matchmaking"))->isActive());
    EXPECT_FALSE(game::getScreen(string_hash_t("connecting"))->isActive());
    EXPECT_TRUE(postrender()->isActive());
}

TEST_F(GameScreen, TheCutSceneEntityHasTheVideoMaterialLoaded) {
    qtvscreen* s = start();
    ASSERT_TRUE(s->video);
    ASSERT_TRUE(s->video->material);
    EXPECT_EQ(s->video->material, kxres::get_resource<kx3d::material_t>(std::string("render/video.material"), 0));
}

TEST_F(GameScreen, AllBatchesUpToTheSwapRunInOneFrame) {
    start();
    frame();
    EXPECT_EQ(executed_marks, (std::vector<int>{11, 12, 13}));
    frame();
    EXPECT_EQ(executed_marks, (std::vector<int>{11, 12, 13, 21, 22, 23}));
    EXPECT_EQ(qtv_frame_counter, 2u);
}

// No shipped program samples the noise plasma: frames that do not draw one make no plasma; the first draw of a
// program that samples it makes it (128 x 128 with its mipmaps), once.
TEST_F(GameScreen, TheNoisePlasmaIsMadeByTheFirstDrawThatSamplesIt) {
    qtvscreen* s = start();
    frame();
    frame();
    const uint32_t noise = kx3d::get_texture_ordinal(string_hash_t("KX3D_TEXTURE_NOISE"), 1);
    EXPECT_FALSE(s->noisetexture);
    EXPECT_EQ(gl.count("GenerateMipmap"), 0u);
    EXPECT_EQ(kx3d::ic.textures[noise], kx3d::m_white_texture);

    const auto program = testsupport::make_program({testsupport::make_variation(7, 0x1)});
    program->m_variations[0].uniforms = {testsupport::make_uniform(GL_SAMPLER_2D, 1, 1, noise)};
    const auto state = testsupport::make_stateblock();
    kx3d::set_shader_program(program);
    kx3d::set_stateblock(state);
    ASSERT_TRUE(kx3d::commit());
    ASSERT_TRUE(s->noisetexture);
    EXPECT_EQ(s->noisetexture->m_width, 128);
    EXPECT_EQ(gl.count("GenerateMipmap"), 1u);
    EXPECT_EQ(kx3d::ic.textures[noise], s->noisetexture);
    const kx3d::texture_t* made = s->noisetexture;
    frame();
    EXPECT_EQ(s->noisetexture, made);
    EXPECT_EQ(gl.count("GenerateMipmap"), 1u);
    kx3d::invalidate();
}

TEST_F(GameScreen, NoPointerAndNoToolbarsInTheFirstFrame) {
    start();
    qtv_toolbar_initialised = true; // bars without pictures: each drawing moves their fades on
    // The fades as the bars' start leaves them, whatever an earlier run of the bars moved them to.
    for (qtv_toolbar_left_entry& e : qtv_toolbar_left_entries) e.normalalpha = e.pressedalpha = 0;
    frame();
    EXPECT_FALSE(postrender()->drawpointer);
    EXPECT_EQ(qtv_toolbar_left_entries[1].normalalpha, 0.0f);
    frame();
    EXPECT_TRUE(postrender()->drawpointer);
    EXPECT_FLOAT_EQ(qtv_toolbar_left_entries[1].normalalpha, 0.05f);
}

TEST_F(GameScreen, TheTwoThreadsNeverRunAtOnceOutsideIdleMode) {
    start();
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_EQ(qtv_lockstep::running_threads(), 1);
    }
    EXPECT_EQ(fake::overlaps, 0);
    EXPECT_TRUE(assertions.reports().empty());
}

TEST_F(GameScreen, TerminateEndsTheGameJoinsTheThreadAndLeavesTheSemaphoresClean) {
    start();
    frame();
    game::unregisterScreen(string_hash_t("qtv"));
    EXPECT_FALSE(qtv_lockstep::started());
    EXPECT_TRUE(qtv_finished);
    EXPECT_EQ(fake::terminates, 1);
    EXPECT_EQ(qtv_executor, &qtv_headless_executor);
    EXPECT_FALSE(qtvscreen::instance);
    // A second game screen alternates as cleanly as the first.
    executed_marks.clear();
    game::unregisterScreen(string_hash_t("postrender"));
    game::unregisterScreen(string_hash_t("connecting"));
    game::unregisterScreen(string_hash_t("matchmaking"));
    start();
    frame();
    EXPECT_EQ(executed_marks, (std::vector<int>{11, 12, 13}));
    EXPECT_TRUE(assertions.reports().empty());
}

TEST_F(GameScreen, TerminateBeforeAnyFrameStillEndsTheGame) {
    start();
    game::unregisterScreen(string_hash_t("qtv"));
    EXPECT_FALSE(qtv_lockstep::started());
    EXPECT_TRUE(qtv_finished);
    EXPECT_EQ(fake::terminates, 1);
}

// exit() from a library (Xlib's on a lost display) while the legacy thread is parked, or from the legacy game while
// the main thread is parked: either ends the process with the code given.
TEST(LegacyThread, ExitWithEitherThreadParkedEndsTheProcess) {
    EXPECT_EXIT_WITHIN(20,
                       {
                           qtv_lockstep::start([] {});
                           std::exit(1);
                       },
                       1);
    EXPECT_EXIT_WITHIN(20,
                       {
                           qtv_lockstep::start([] { std::exit(2); });
                           qtv_lockstep::cycle();
                       },
                       2);
}

TEST_F(GameScreen, AMissingCoverIsSearchedForOnlyInTheFirstFrame) {
    const string_hash_t cover(std::string("gfx/cover.kxmodel"));
    start();
    EXPECT_FALSE(kxres::get_resource<kx3d::model_t>(cover, 0));
    frame();
    // Registered empty: later frames find it in the registry instead of searching the asset sources.
    const resptr<kx3d::model_t> registered = kxres::get_resource<kx3d::model_t>(cover, 0);
    ASSERT_TRUE(registered);
    frame();
    EXPECT_EQ(kxres::get_resource<kx3d::model_t>(cover, 0), registered);
}

TEST_F(GameScreen, AQuitOfTheLegacyGameEndsTheFrameLoop) {
    fake::script = [](int frame) {
        fake::standard_frame(frame);
        if (frame == 2) qtv_running = false; // the main menu's quit
    };
    start();
    frame();
    EXPECT_EQ(game::done, 0);
    frame();
    EXPECT_EQ(game::done, 1);
    EXPECT_FALSE(qtv_finished); // the exit command runs at the shut-down
    game::unregisterScreen(string_hash_t("qtv"));
    EXPECT_TRUE(qtv_finished);
    EXPECT_FALSE(qtv_lockstep::started());
}

TEST_F(GameScreen, WhileSuspendedNoBatchRuns) {
    start();
    frame();
    qtv_suspended = 1;
    qtv_continousplay = true;
    frame();
    EXPECT_EQ(executed_marks.size(), 3u);
    EXPECT_EQ(qtv_frame_counter, 1u);
    qtv_continousplay = false; // the cut-scene ended: the next frame releases the legacy game
    frame();
    EXPECT_EQ(executed_marks.size(), 6u);
    EXPECT_EQ(qtv_suspended, 0);
}

TEST_F(GameScreen, TheIdleLoopLetsBothThreadsRunAndShowsTheConnectingScreen) {
    fake::script = [](int frame) {
        if (frame != 2) return fake::standard_frame(frame);
        fake::queue_mark(21);
        qtv_start_idle_loop();
        // Connecting to the relay server: the main thread renders meanwhile.
        testsupport::wait_until([] { return fake::release_idle.load(); });
        qtv_stop_idle_loop();
        fake::check();
        fake::queue_mark(23);
    };
    start();
    screen* connecting = game::getScreen(string_hash_t("connecting"));
    frame();
    frame();
    EXPECT_EQ(executed_marks, (std::vector<int>{11, 12, 13, 21}));
    ASSERT_TRUE(testsupport::wait_until([] { return qtv_idle_mode.load(); }));
    for (int i = 0; i < 3; ++i) frame(); // frames go on while the legacy thread connects
    EXPECT_TRUE(connecting->isActive());
    EXPECT_EQ(executed_marks.size(), 4u);
    fake::release_idle = true;
    ASSERT_TRUE(testsupport::wait_until([] { return !qtv_idle_mode.load(); }));
    frame();
    EXPECT_EQ(executed_marks, (std::vector<int>{11, 12, 13, 21, 23}));
    EXPECT_EQ(connecting->fadeto, 0.0f); // fading out
    frame();
    EXPECT_EQ(executed_marks.size(), 8u); // strict alternation again
    EXPECT_EQ(fake::overlaps, 0);
    EXPECT_TRUE(assertions.reports().empty());
}

TEST_F(GameScreen, AWindowSizeChangeReachesTheLegacyLayout) {
    qtvscreen* s = start();
    kx3d::resize(1024, 768);
    s->screenSizeChanged(1024, 768);
    EXPECT_EQ(sdl_width, 1024);
    EXPECT_EQ(sdl_touch_height, 768);
    EXPECT_EQ(std::vector<int>({QTV_WINDOW_WIDTH, QTV_WINDOW_HEIGHT, QTV_VIRTUAL_POSX}),
              std::vector<int>({1024, 768, 0}));
}

TEST(CoverView, FollowsTheWindowAspect) {
    kx3d::resize(1024, 768);
    calculateView();
    // d = 4/3 x 3/4 x 3.73: the camera sits on the y axis at that distance.
    EXPECT_NEAR(qtv_cover_camera[3].y, 3.73f, 1e-5f);
    EXPECT_NEAR(qtv_cover_projection[0].x, 1.0f / std::tan(15.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(qtv_cover_projection[1].y, (1024.0f / 768.0f) / std::tan(15.0f * 3.14159265f / 180.0f), 1e-4f);
}

} // namespace
