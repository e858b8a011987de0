// The frame loop on a recording GL and a fake clock: the smoothed delta, pacing, pause bookkeeping, render on
// demand, on-screen lines, the frame bracket and the loop's end.
#include "kxlib/Game/game.h"

#include "kxlib/Game/screen.h"
#include "kxlib/stdh/clock.h"
#include "tests/support/game_fixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using FrameLoop = testsupport::game_frame_test;
using testsupport::gl_call;
using testsupport::recording_screen;
using strings = std::vector<std::string>;

// FrameLoop as a running loop makes them: the smoothed delta settled at 16 ms, the clock's time taken.
void settle(uint32_t now) {
    game::rawacttime = now;
    game::lastdelta = 16 * 256;
}

TEST_F(FrameLoop, FirstFrameClampsTheWholeTickCountToTheLongestDelta) {
    clock.set(123456);
    game::run_frame(nullptr);
    EXPECT_EQ(game::lastdelta, 4932u);
    EXPECT_EQ(game::actdelta, 19u);
    EXPECT_EQ(game::acttime, 19u);
    EXPECT_EQ(game::rawtime, 123456u);
    EXPECT_EQ(game::framecounter, 1u);
}

TEST_F(FrameLoop, FramesOfSixteenAndSeventeenMillisecondsKeepTheDeltaAtSixteen) {
    settle(clock.ticks());
    for (int frame = 0; frame < 40; ++frame) {
        clock.advance(frame % 2 ? 17 : 16);
        game::run_frame(nullptr);
        EXPECT_EQ(game::actdelta, 16u) << "frame " << frame;
    }
    EXPECT_EQ(game::acttime, 40u * 16u);
}

TEST_F(FrameLoop, RawDeltasAreClampedBeforeSmoothing) {
    struct step {
        uint32_t frame_ms;
        uint32_t lastdelta;
    };
    // From 4266: a 1 ms frame counts as 1066 / 256 ms, a stall of 2 s as 100 ms, each moving one 32nd.
    const step steps[] = {{1, 4266 - 100}, {2000, 4266 + 666}};
    for (const step& st : steps) {
        game::rawacttime = clock.ticks();
        game::lastdelta = 4266;
        clock.advance(st.frame_ms);
        game::run_frame(nullptr);
        EXPECT_EQ(game::lastdelta, st.lastdelta) << st.frame_ms;
        EXPECT_EQ(game::actdelta, st.lastdelta / 256) << st.frame_ms;
    }
}

TEST_F(FrameLoop, WithoutSmoothingTheActiveTimeFollowsTheClockLessPauses) {
    game::smooth_factor = 0;
    game::run_frame(nullptr);
    EXPECT_EQ(game::acttime, 1000u);
    clock.advance(7);
    game::run_frame(nullptr);
    EXPECT_EQ(game::actdelta, 7u);
    game::setactive(false);
    clock.advance(500);
    game::run_frame(nullptr);
    game::setactive(true);
    clock.advance(5);
    game::run_frame(nullptr);
    EXPECT_EQ(game::sumpausetime, 500u);
    EXPECT_EQ(game::acttime, 1012u);
    EXPECT_EQ(game::rawacttime, game::rawtime - 500u);
}

TEST_F(FrameLoop, PausedApplicationUpdatesNoScreenAndItsActiveTimeStandsStill) {
    add("s", 0);
    settle(clock.ticks());
    clock.advance(16);
    game::run_frame(nullptr);
    const uint32_t before = game::acttime;
    log.clear();
    game::setactive(false);
    for (int i = 0; i < 3; ++i) {
        clock.advance(16);
        game::run_frame(nullptr);
    }
    EXPECT_EQ(game::acttime, before);
    EXPECT_EQ(calls("update").size(), 0u);
    EXPECT_EQ(calls("render").size(), 3u);
    game::setactive(true);
    clock.advance(16);
    game::run_frame(nullptr);
    EXPECT_EQ(game::sumpausetime, 48u);
    EXPECT_EQ(game::actdelta, 16u);
    EXPECT_EQ(calls("update").size(), 1u);
}

TEST_F(FrameLoop, SetActiveReportsOnlyChangesToEveryScreen) {
    add("on", 0);
    add("off", 1, false);
    log.clear();
    game::setactive(true);
    EXPECT_TRUE(log.empty());
    game::setactive(false);
    game::setactive(false);
    EXPECT_EQ(log, (strings{"on:appStateChanged(0)", "off:appStateChanged(0)"}));
    EXPECT_EQ(game::lastpausetime, clock.ticks());
}

// Advances one millisecond at every reading, as a real clock does for code that watches it.
class ticking_clock : public kxclock::source_t {
  public:
    ticking_clock() { kxclock::set_source(this); }
    ~ticking_clock() override { kxclock::set_source(nullptr); }
    uint32_t ticks() override { return now++; }
    void delay(uint32_t ms) override { now += ms; }
    uint32_t now = 5000;
};

TEST_F(FrameLoop, PacingKeepsFramesApart) {
    struct pacing_case {
        uint32_t flags;
        int32_t custom_ms;
        uint32_t at_least; // 0: not paced
    };
    const pacing_case cases[] = {
        {game::flag_30fps, 0, 33},
        {0, 20, 20},
        {game::flag_30fps | game::flag_no_vsync, 0, 0},
        {game::flag_no_vsync, 20, 0},
    };
    for (const pacing_case& c : cases) {
        ticking_clock ticking;
        game::kxgameflags = c.flags;
        game::custom_ms = c.custom_ms;
        game::pacetime = 0;
        std::vector<uint32_t> starts;
        for (int i = 0; i < 4; ++i) {
            game::run_frame(nullptr);
            starts.push_back(game::rawtime);
        }
        for (size_t i = 1; i < starts.size(); ++i) {
            if (c.at_least)
                EXPECT_GE(starts[i] - starts[i - 1], c.at_least) << c.flags << " " << c.custom_ms;
            else
                EXPECT_LT(starts[i] - starts[i - 1], 16u) << c.flags << " " << c.custom_ms;
        }
    }
}

TEST_F(FrameLoop, SwapThatReturnsAtOnceIsHeldToTheRefreshRate) {
    struct refresh_case {
        int32_t refresh_hz;
        uint32_t frame_ms;  // how long a frame takes before its swap returns
        uint32_t frames;
        uint32_t span_ms;   // from the first frame's end to the last's
    };
    const refresh_case cases[] = {
        {0, 2, 61, 1000},   // refresh unknown: 60 a second
        {60, 2, 61, 1000},  // a swap that returns at once
        {75, 1, 76, 1000},
        {60, 17, 61, 1020}, // the swap waited for the display: nothing more is added
        {60, 40, 11, 400},  // slow frames are not held
    };
    for (const refresh_case& c : cases) {
        game::swapdeadline = 0;
        const uint32_t first = clock.ticks() + c.frame_ms;
        for (uint32_t i = 0; i < c.frames; ++i) {
            clock.advance(c.frame_ms);
            game::paceSwap(c.refresh_hz);
        }
        // The last frame is held until its deadline only when it came early; its end is the clock's time.
        EXPECT_NEAR(double(clock.ticks() - first), double(c.span_ms), double(c.frame_ms) + 1)
            << c.refresh_hz << " Hz, " << c.frame_ms << " ms frames";
    }
}

TEST_F(FrameLoop, HiddenAndPausedFramesSleep) {
    game::activeRender = false;
    game::setactive(false);
    game::kxgameflags = game::flag_no_vsync;
    const uint32_t before = clock.ticks();
    game::run_frame(nullptr);
    // 100 ms for pacing a hidden, paused application, 33 for the frame not rendered.
    EXPECT_EQ(clock.ticks() - before, 133u);
    EXPECT_EQ(gl.count(), 0u);
}

TEST_F(FrameLoop, RenderOnDemandRendersExactlyTheFramesAskedFor) {
    add("s", 0);
    game::renderOnDemand = true;
    // At its start value every frame renders, in this mode too.
    game::run_frame(nullptr);
    game::run_frame(nullptr);
    EXPECT_EQ(calls("render").size(), 2u);
    EXPECT_EQ(game::renderRequestCounter, -1);

    game::renderRequestCounter = 0;
    game::demandRender(2);
    log.clear();
    uint32_t before = clock.ticks();
    for (int i = 0; i < 4; ++i) game::run_frame(nullptr);
    EXPECT_EQ(calls("render").size(), 2u);
    EXPECT_EQ(calls("update").size(), 4u);
    EXPECT_EQ(clock.ticks() - before, 2u * 33u);
    EXPECT_EQ(game::renderRequestCounter, 0);

    // A lower demand does not cut a higher one; outside the mode nothing changes.
    game::demandRender(3);
    game::demandRender(1);
    EXPECT_EQ(game::renderRequestCounter, 3);
    game::renderOnDemand = false;
    game::demandRender(9);
    EXPECT_EQ(game::renderRequestCounter, 3);
}

TEST_F(FrameLoop, OnScreenLineLivesAtLeastOneFrame) {
    struct line_case {
        uint32_t lifetime;
        int frames;
    };
    const line_case cases[] = {{0, 1}, {16, 1}, {17, 2}, {100, 7}};
    for (const line_case& c : cases) {
        settle(clock.ticks());
        game::printlns.clear();
        game::println("hello", c.lifetime, 0x1F);
        int frames = 0;
        while (!game::printlns.empty() && frames < 100) {
            clock.advance(16);
            game::run_frame(nullptr);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.lifetime;
    }
}

TEST_F(FrameLoop, OnScreenLinesAreDrawnOneUnderTheOther) {
    game::println("one", 1000, 0x1F);
    game::println("two", 1000, 0x2E);
    game::run_frame(nullptr);
    const size_t with_lines = gl.take().size();
    game::printlns.clear();
    game::run_frame(nullptr);
    const size_t without = gl.take().size();
    EXPECT_GT(with_lines, without);
}

TEST_F(FrameLoop, FrameBeginClearsWithTheClearColourUnlessAsked) {
    game::clearColor = float4(0.25f, 0.5f, 0.75f, 1.0f);
    game::renderBegin();
    game::renderBegin(); // already open: nothing
    std::vector<testsupport::gl_call_t> calls_made = gl.take();
    EXPECT_EQ(game::renderstate, 1);
    EXPECT_EQ(std::count(calls_made.begin(), calls_made.end(), gl_call("ClearColor", 0.25f, 0.5f, 0.75f, 1.0f)),
              1);
    EXPECT_EQ(std::count(calls_made.begin(), calls_made.end(),
                         gl_call("Clear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)),
              1);
    game::renderEnd();
    game::renderEnd(); // already closed: nothing
    EXPECT_EQ(game::renderstate, 0);

    game::kxgameflags = game::flag_no_clear;
    gl.reset();
    game::renderBegin();
    game::renderEnd();
    EXPECT_EQ(gl.count("Clear"), 0u);
}

TEST_F(FrameLoop, CallbacksBracketTheFramesWork) {
    static std::vector<std::string>* journal = nullptr;
    journal = &log;
    game::begin_callback = [] { journal->push_back("begin"); };
    game::end_callback = [] { journal->push_back("end"); };
    add("s", 0);
    log.clear();
    game::run_frame(nullptr);
    EXPECT_EQ(log, (strings{"begin", "s:update", "s:render", "end"}));
    journal = nullptr;
}

TEST_F(FrameLoop, ExitDuringAnUpdateLetsTheFrameRenderBeforeTheShutDown) {
    recording_screen* s = add("s", 0);
    s->hook = [](recording_screen&, const std::string& call) {
        if (call == "update") game::exitloop();
    };
    log.clear();
    game::run();
    EXPECT_EQ(log, (strings{"s:update", "s:render", "s:deactivate", "s:terminate"}));
    EXPECT_EQ(game::framecounter, 1u);
    EXPECT_TRUE(game::screens.empty());
}

} // namespace
